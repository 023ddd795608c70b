#include "platform/ui/forms.h"

#include "platform/ui/services.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace qd::ui {

namespace {
std::vector<Form*>& registry() {
    static std::vector<Form*> r;
    return r;
}
std::function<void()>& observer() {
    static std::function<void()> o;
    return o;
}
void notify_observer() {
    // Called from constructors, destructors and close events: nothing leaves.
    if (!observer()) return;
    try {
        observer()();
    } catch (...) {
    }
}
void unregister(Form* f) {
    auto& r = registry();
    const auto it = std::remove(r.begin(), r.end(), f);
    if (it == r.end()) return;
    r.erase(it, r.end());
    notify_observer();
}
QPointer<QWidget> g_main_window;
QPointer<QWidget> g_client_area;
}  // namespace

Form::Form(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    registry().push_back(this);
    notify_observer();
}

Form::~Form() { unregister(this); }

bool Form::run_unload() {
    if (!loaded_) return true;
    if (unloading_) return false;
    unloading_ = true;
    bool cancel = false;
    try {
        Form_QueryUnload(cancel);
        if (!cancel) Form_Unload(cancel);
    } catch (...) {
        unloading_ = false;   // a later Unload may try again
        throw;
    }
    unloading_ = false;
    if (cancel) return false;
    loaded_ = false;
    unregister(this);
    emit Unloaded(objectName());
    return true;
}

bool Form::Unload() {
    if (!run_unload()) return false;
    hide();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->hide();
        sub->deleteLater();  // deletes this window with it
    } else {
        deleteLater();
    }
    return true;
}

void Form::closeEvent(QCloseEvent* e) {
    if (!loaded_) {
        e->accept();
        return;
    }
    // An event handler: a failing unload is reported and the window stays.
    bool unloaded = false;
    try {
        unloaded = run_unload();
    } catch (...) {
        report_current_exception(this);
    }
    if (!unloaded) {
        e->ignore();
        return;
    }
    e->accept();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->deleteLater();
    else deleteLater();
}

const std::vector<Form*>& Forms() { return registry(); }

void set_loaded_forms_observer(std::function<void()> o) { observer() = std::move(o); }

Form* find_form(const QString& name) {
    for (Form* f : registry())
        if (f->objectName() == name) return f;
    return nullptr;
}

void set_main_window(QWidget* main_window, QWidget* client_area) {
    g_main_window = main_window;
    g_client_area = client_area ? client_area : main_window;
}
void detach_children(QObject* window) {
    if (!window) return;
    for (QObject* child : window->findChildren<QObject*>()) {
        child->removeEventFilter(window);
        QObject::disconnect(child, nullptr, window, nullptr);
    }
}

QWidget* main_window() { return g_main_window.data(); }
QWidget* main_client_area() { return g_client_area.data(); }

Shape::Shape(QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::NoFrame);
}

void Shape::setBorderColor(const QColor& c) {
    border_ = c;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(border_);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------------ Like

namespace {
bool match_at(const QString& t, int ti, const QString& p, int pi) {
    while (pi < p.size()) {
        const QChar pc = p[pi];
        if (pc == '*') {
            while (pi < p.size() && p[pi] == '*') ++pi;
            if (pi == p.size()) return true;
            for (int k = ti; k <= t.size(); ++k)
                if (match_at(t, k, p, pi)) return true;
            return false;
        }
        if (ti >= t.size()) return false;
        const QChar tc = t[ti];
        if (pc == '?') {
            ++pi;
        } else if (pc == '#') {
            if (tc < '0' || tc > '9') return false;
            ++pi;
        } else if (pc == '[') {
            const int close = p.indexOf(']', pi + 1);
            if (close < 0) {  // no list: a plain '['
                if (tc != pc) return false;
                ++pi;
            } else {
                int k = pi + 1;
                bool negate = false;
                if (k < close && p[k] == '!') {
                    negate = true;
                    ++k;
                }
                bool in = false;
                for (; k < close; ++k) {
                    if (k + 2 < close && p[k + 1] == '-') {
                        if (tc >= p[k] && tc <= p[k + 2]) in = true;
                        k += 2;
                    } else if (p[k] == tc) {
                        in = true;
                    }
                }
                if (in == negate) return false;
                pi = close + 1;
            }
        } else {
            if (tc != pc) return false;
            ++pi;
        }
        ++ti;
    }
    return ti == t.size();
}
}  // namespace

bool title_matches(const QString& title, const QString& pattern) { return match_at(title, 0, pattern, 0); }

QWidget* find_window_by_title(const QString& pattern, bool case_sensitive) {
    const QString pat = case_sensitive ? pattern : pattern.toUpper();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->parentWidget()) continue;
        QString title = w->windowTitle().left(127);
        if (title.isEmpty()) continue;
        if (!case_sensitive) title = title.toUpper();
        if (title_matches(title, pat)) return w;
    }
    return nullptr;
}

void activate_or_launch(const QString& window_title, const QString& program_file) {
    if (QWidget* w = find_window_by_title(window_title, false)) {
        w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    start_program_in_folder(program_file);
}

}  // namespace qd::ui

namespace mod_dichiarazioni {

bool is_form_loaded(const QString& name) { return qd::ui::find_form(name) != nullptr; }

void center_in_main_window(QWidget* window) {
    QWidget* area = qd::ui::main_client_area();
    if (!window || !area) return;
    qd::ui::set_left_twips(window, qd::ui::scale_width_twips(area) / 2 - qd::ui::width_twips(window) / 2);
    qd::ui::set_top_twips(window, qd::ui::scale_height_twips(area) / 2 - qd::ui::height_twips(window) / 2);
}

void fit_shape_to_frame(QWidget* shape, const QWidget* frame) {
    if (!shape || !frame) return;
    qd::ui::set_left_twips(shape, 15);
    qd::ui::set_top_twips(shape, 15);
    qd::ui::set_width_twips(shape, qd::ui::width_twips(frame) - 15);
    qd::ui::set_height_twips(shape, qd::ui::height_twips(frame) - 15);
}

}  // namespace mod_dichiarazioni
