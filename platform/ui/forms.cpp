#include "platform/ui/forms.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/enter_key.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"

#include "platform/ui/services.h"
#include "platform/ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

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

// A child window that was the active one is going: once control is back in
// the event loop, the window beneath it (of those shown, the one active most
// recently) becomes the active child again, its title drawn active and the
// keys going to it, as the client area does for a frame it closes itself.
// Frames hidden and deleted later by the program, or kept while their window
// is held, never tell the client area that they went. Nothing changes when
// another child became active meanwhile.
void activate_window_beneath_later(QMdiSubWindow* going) {
    QMdiArea* area = going ? going->mdiArea() : nullptr;
    if (!area || area->activeSubWindow() != going) return;
    QTimer::singleShot(0, area, [area = QPointer<QMdiArea>(area), going = QPointer<QMdiSubWindow>(going)] {
        if (!area) return;
        const QMdiSubWindow* active = area->activeSubWindow();
        if (active && active != going && active->isVisible()) return;
        const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (*it == going || !(*it)->isVisible()) continue;
            area->setActiveSubWindow(*it);
            return;
        }
    });
}
}  // namespace

Form::Form(const QString& name, QWidget* parent) : QWidget(parent) {
    // Every window's controls follow the rule of double clicks, and Enter
    // presses its focused button.
    install_double_click_rule();
    install_enter_key_rule();
    install_keyboard_rule();
    setObjectName(name);
    registry().push_back(this);
    notify_observer();
}

Form::~Form() { unregister(this); }

bool Form::run_unload(bool ask) {
    if (!loaded_) return true;
    if (unloading_ || asking_) return false;
    unloading_ = true;
    bool cancel = false;
    try {
        if (ask) Form_QueryUnload(cancel);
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
    close_unloaded();
    return true;
}

void Form::close_unloaded() {
    activate_window_beneath_later(mdi_frame_of(this));
    hide();
    if (auto* sub = mdi_frame_of(this)) sub->hide();
    delete_later();
}

void Form::delete_later() {
    // The window is deleted here alone: a window that asked to be deleted on
    // closing would otherwise be deleted by its close, held or not.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A deletion posted inside an event loop that runs within a handler of
    // this window (its message box, its do_events) would run in that loop,
    // under the handler: it waits for the last hold to end.
    if (holds_ > 0) {
        delete_when_released_ = true;
        // A frame closed by the program deletes itself on closing: it waits too.
        if (auto* sub = mdi_frame_of(this)) sub->setAttribute(Qt::WA_DeleteOnClose, false);
        return;
    }
    if (auto* sub = mdi_frame_of(this)) sub->deleteLater();  // deletes this window with it
    else deleteLater();
}

WindowHold::WindowHold(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<Form*>(w)) {
            form_ = f;
            ++f->holds_;
            return;
        }
    }
}

WindowHold::~WindowHold() {
    if (!form_) return;
    if (--form_->holds_ > 0 || !form_->delete_when_released_) return;
    form_->delete_when_released_ = false;
    form_->delete_later();
}

bool Form::may_leave() {
    if (!loaded_ || unloading_) return true;
    bool cancel = false;
    Form_QueryUnload(cancel);
    return !cancel;
}

bool Form::unload_after_asking() {
    if (!run_unload(false)) return false;
    close_unloaded();
    return true;
}

bool may_leave_all(const std::vector<Form*>& windows) {
    // Two windows holding the same kind of work (a decomposition and the
    // betting window under it) put one question.
    AnswerOnce once;
    std::vector<QPointer<Form>> asked(windows.rbegin(), windows.rend());
    for (const QPointer<Form>& f : asked)
        if (f && f->is_loaded() && !f->may_leave()) return false;
    return true;
}

bool unload_after_asking(const std::vector<Form*>& windows) {
    std::vector<QPointer<Form>> going(windows.rbegin(), windows.rend());
    for (const QPointer<Form>& f : going)
        if (f && f->is_loaded() && !f->unload_after_asking()) return false;
    return true;
}

bool leave_all(const std::vector<Form*>& windows) {
    return may_leave_all(windows) && unload_after_asking(windows);
}

bool Form::leave_by_closing() {
    if (!loaded_) return true;
    if (unloading_ || asking_) return false;
    asking_ = true;
    bool leave = false;
    try {
        leave = may_leave();
    } catch (...) {
        asking_ = false;
        throw;
    }
    asking_ = false;
    return leave && run_unload(false);
}

void Form::set_exit_button(QAbstractButton* exit, WhileExitDisabled while_disabled) {
    exit_button_ = exit;
    while_exit_disabled_ = while_disabled;
}

QAbstractButton* Form::exit_button() const { return exit_button_.data(); }

void Form::set_panel_exit(QWidget* panel, QAbstractButton* exit) {
    std::erase_if(panel_exits_, [panel](const PanelExit& p) { return !p.panel || p.panel == panel; });
    if (panel && exit) {
        panel_exits_.push_back({panel, exit});
        watch_panel_focus(panel, true);
    }
}

const Form::PanelExit* Form::shown_panel_exit() const {
    for (const PanelExit& p : panel_exits_)
        if (p.panel && p.exit && p.panel->isVisibleTo(this)) return &p;
    return nullptr;
}

QWidget* Form::panel_in_force() const {
    const PanelExit* p = shown_panel_exit();
    return p ? p->panel.data() : nullptr;
}

void Form::set_panel_over(QWidget* panel, QAbstractButton* cancel) {
    if (!panel) return;
    std::erase_if(panels_over_, [panel](const QPointer<QWidget>& p) { return !p || p == panel; });
    panels_over_.push_back(panel);
    set_cancel_button(panel, cancel);
    watch_panel_focus(panel, true);
}

QWidget* Form::panel_keeping_keys() const {
    if (QWidget* p = panel_in_force()) return p;
    for (auto it = panels_over_.rbegin(); it != panels_over_.rend(); ++it)
        if (*it && (*it)->isVisibleTo(this)) return it->data();
    return nullptr;
}

QAbstractButton* Form::exit_in_force() const {
    const PanelExit* p = shown_panel_exit();
    return p ? p->exit.data() : exit_button_.data();
}

bool Form::focusNextPrevChild(bool next) {
    // A panel in the window's place, or over it, keeps Tab among its own
    // controls.
    if (QWidget* panel = panel_keeping_keys(); panel && move_focus_within(panel, next)) return true;
    return QWidget::focusNextPrevChild(next);
}

void Form::leave_by_exit() {
    if (!loaded_ || unloading_ || asking_ || exiting_) return;
    const QPointer<QAbstractButton> exit = exit_in_force();
    // An exit the user cannot press now (disabled, or hidden behind a panel
    // with no exit of its own) leaves the window as it is.
    if (!exit || !exit->isEnabled() || !exit->isVisibleTo(this)) return;
    exiting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{exiting_};
    // The button's own handler runs, as under the user's press.
    exit->click();
}

void Form::closeEvent(QCloseEvent* e) {
    if (!loaded_) {
        e->accept();
        return;
    }
    QAbstractButton* exit = exit_in_force();
    if (exit && (exit != exit_button_ || exit->isEnabled() || while_exit_disabled_ == WhileExitDisabled::Stay)) {
        // The exit's command unloads the window itself (its frame hidden,
        // the window deleted once control is back): the close is done when
        // it did; otherwise the window stays.
        run_handler(this, {}, [this] { leave_by_exit(); });
        if (loaded_) e->ignore();
        else e->accept();
        return;
    }
    // A command of the window, as its "Esci" is: a failing unload is
    // reported and the window stays.
    bool unloaded = false;
    run_handler(this, {}, [this, &unloaded] { unloaded = leave_by_closing(); });
    if (!unloaded) {
        e->ignore();
        return;
    }
    e->accept();
    activate_window_beneath_later(mdi_frame_of(this));
    delete_later();
}

const std::vector<Form*>& Forms() { return registry(); }

void set_loaded_forms_observer(std::function<void()> o) { observer() = std::move(o); }

Form* find_form(const QString& name) {
    for (Form* f : registry())
        if (f->objectName() == name) return f;
    return nullptr;
}

// ------------------------------------------------------------------ frames

QSize placed_extent(const QWidget* window);

namespace {
const char* const kWindowScroll = "qd_window_scroll";

QScrollArea* scroll_of(const QWidget* window) {
    QWidget* viewport = window ? window->parentWidget() : nullptr;
    auto* sa = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return sa && sa->objectName() == QLatin1String(kWindowScroll) ? sa : nullptr;
}

// What the frame adds around the window: borders and title bar.
QSize frame_borders(const QMdiSubWindow* sub) {
    const QMargins m = sub->contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The frame's size for a window of at least `least`: where one dimension
// is cut to the client area, the other makes room for the scroll bar.
QSize frame_size_for(const QMdiSubWindow* sub, const QSize& asked, const QSize& least) {
    QSize base = least + frame_borders(sub);
    if (const QMdiArea* mdi = sub->mdiArea()) {
        const QSize area = mdi->contentsRect().size();
        const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sub);
        const bool tall = base.height() > area.height(), wide = base.width() > area.width();
        if (tall) base.rwidth() += bar;
        if (wide) base.rheight() += bar;
    }
    return asked.expandedTo(base);
}

// The frame's rectangle cut to the client area; with `move_inside` also
// moved into it (a window's opening; later moves are the window's own).
QRect within_client_area(const QRect& r, const QMdiSubWindow* sub, bool move_inside = true) {
    const QMdiArea* area = sub->mdiArea();
    if (!area) return r;
    // The area's inside (its viewport, laid out or not yet).
    const QSize room = area->contentsRect().size();
    QRect out = r;
    out.setWidth(std::min(r.width(), room.width()));
    out.setHeight(std::min(r.height(), room.height()));
    if (!move_inside) return out;
    out.moveLeft(std::clamp(r.x(), 0, std::max(0, room.width() - out.width())));
    out.moveTop(std::clamp(r.y(), 0, std::max(0, room.height() - out.height())));
    return out;
}
}  // namespace

QMdiSubWindow* mdi_frame_of(const QWidget* window) {
    if (!window) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    if (QScrollArea* sa = scroll_of(window)) return qobject_cast<QMdiSubWindow*>(sa->parentWidget());
    return nullptr;
}

namespace {
const char* const kNormalGeometry = "qd_normal_geometry";    // the frame's last place in its normal state
const char* const kPendingGeometry = "qd_pending_geometry";  // the place it takes when next restored

// Follows a frame's state: the place it had in its normal state is noted as
// it is maximised or minimised, and a place set for it meanwhile is taken as
// soon as it is restored.
class FrameStateWatch : public QObject {
public:
    explicit FrameStateWatch(QMdiSubWindow* sub) : QObject(sub), sub_(sub) {
        sub->installEventFilter(this);
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (now & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
            const QRect pending = sub_->property(kPendingGeometry).toRect();
            if (!pending.isValid()) return;
            sub_->setProperty(kPendingGeometry, QRect());
            sub_->setGeometry(within_client_area(pending, sub_, false));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Seen before the frame changes its state: its geometry is still
        // the one of the state it leaves.
        if (watched == sub_ && e->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(e);
            const Qt::WindowStates now = sub_->windowState();
            const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized;
            if (!change->isOverride() && !(change->oldState() & sized) && (now & sized))
                sub_->setProperty(kNormalGeometry, sub_->geometry());
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QMdiSubWindow* sub_;
};

// The scroll area between a frame and its window: closing the frame closes
// the window (which may refuse), and the frame shows the window's title.
class WindowScroll : public SteadyScrollArea {
public:
    explicit WindowScroll(QWidget* window) : window_(window) {
        setWindowTitle(window->windowTitle());
        window->installEventFilter(this);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (window_ && !window_->close()) {
            e->ignore();
            return;
        }
        e->accept();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_ && e->type() == QEvent::WindowTitleChange) setWindowTitle(window_->windowTitle());
        return SteadyScrollArea::eventFilter(watched, e);
    }

private:
    QPointer<QWidget> window_;
};
}  // namespace

SteadyScrollArea::SteadyScrollArea(QWidget* parent) : QScrollArea(parent) {}

bool SteadyScrollArea::focusNextPrevChild(bool next) {
    // The focus leaves a control that was just hidden: the program moves it,
    // not the user's Tab, and the content stays where the user left it.
    if (const QWidget* from = QApplication::focusWidget(); from && !from->isVisible())
        return QWidget::focusNextPrevChild(next);
    return QScrollArea::focusNextPrevChild(next);
}

QWidget* window_in_frame(const QMdiSubWindow* sub) {
    auto* sa = sub ? qobject_cast<QScrollArea*>(sub->widget()) : nullptr;
    return sa && sa->objectName() == QLatin1String(kWindowScroll) ? sa->widget() : nullptr;
}

void place_in_frame(QMdiSubWindow* sub, QWidget* window) {
    if (!sub || !window || scroll_of(window)) return;
    auto* sa = new WindowScroll(window);
    sa->setObjectName(kWindowScroll);
    sa->setFrameShape(QFrame::NoFrame);
    // The focus stays among the window's own controls: a control hidden
    // with the focus in it (an editor's Annulla) passes the focus on to
    // another control of the window, never to the scroll area around it,
    // where the window's keys (its Esc) would no longer reach it.
    sa->setFocusPolicy(Qt::NoFocus);
    sa->setWidgetResizable(true);
    sa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area shows the window's own background.
    sa->setBackgroundRole(QPalette::Window);
    sa->viewport()->setAutoFillBackground(false);
    // Placing the window in the scroll area shows it: a window not shown yet
    // stays hidden until its own Show.
    const bool hidden = window->isHidden();
    // The scroll area sizes its window to its own viewport: the size the
    // window asks for is taken first.
    window->setMinimumSize(asked_size(window));
    sa->setWidget(window);
    if (hidden) window->hide();
    sub->setWidget(sa);
    new FrameStateWatch(sub);
}

QRect normal_frame_geometry(const QMdiSubWindow* sub) {
    if (!sub) return {};
    if (!sub->isMaximized() && !sub->isMinimized()) return sub->geometry();
    const QRect pending = sub->property(kPendingGeometry).toRect();
    if (pending.isValid()) return pending;
    const QRect normal = sub->property(kNormalGeometry).toRect();
    return normal.isValid() ? normal : sub->geometry();
}

void set_normal_frame_geometry(QMdiSubWindow* sub, const QRect& r) {
    if (!sub || !r.isValid()) return;
    if (!sub->isMaximized() && !sub->isMinimized()) {
        sub->setProperty(kPendingGeometry, QRect());
        sub->setGeometry(within_client_area(r, sub, false));
        return;
    }
    sub->setProperty(kPendingGeometry, r);
}

void WindowPlace::keep(QWidget* window) {
    if (kept_ || !window) return;
    const QMdiSubWindow* sub = mdi_frame_of(window);
    frame_ = sub ? normal_frame_geometry(sub) : window->geometry();
    least_ = window->minimumSize();
    kept_ = true;
}

void WindowPlace::give_back(QWidget* window) {
    if (!kept_ || !window) return;
    kept_ = false;
    window->setMinimumSize(least_);
    if (QMdiSubWindow* sub = mdi_frame_of(window))
        set_normal_frame_geometry(sub, frame_);
    else
        window->setGeometry(frame_);
}

// The extent of a window's shown controls placed by position (no layout):
// their bounding rectangle with the left and top margin repeated right and
// below.
QSize placed_extent(const QWidget* window) {
    if (window->layout()) return QSize(0, 0);
    int right = 0, bottom = 0, left = INT_MAX, top = INT_MAX;
    for (QObject* o : window->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        const QRect g = w->geometry();
        right = std::max(right, g.right() + 1);
        bottom = std::max(bottom, g.bottom() + 1);
        left = std::min(left, std::max(0, g.left()));
        top = std::min(top, std::max(0, g.top()));
    }
    if (left == INT_MAX) return QSize(0, 0);
    return QSize(right + std::min(left, 16), bottom + std::min(top, 16));
}

QSize asked_size(const QWidget* window) {
    // In its frame the window's size is the scroll area's doing: what it asked
    // for is kept as its minimum size.
    const bool own_size = window->testAttribute(Qt::WA_Resized) && !scroll_of(window);
    QSize s = own_size ? window->size() : QSize(0, 0);
    s = s.expandedTo(placed_extent(window));
    s = s.expandedTo(window->minimumSize());
    const QSize hint = window->sizeHint();
    if (hint.isValid()) s = s.expandedTo(hint);
    return s;
}

void fit_window_frame(QWidget* window, bool keep_frame_size) {
    QMdiSubWindow* sub = mdi_frame_of(window);
    if (!sub) return;
    const QSize asked = asked_size(window);
    window->setMinimumSize(asked);
    if (sub->isMaximized() || sub->isMinimized()) return;
    const QRect r(sub->pos(), frame_size_for(sub, keep_frame_size ? sub->size() : QSize(0, 0), asked));
    sub->setGeometry(within_client_area(r, sub));
}

void grow_window_frame_to_content(QWidget* window) {
    QMdiSubWindow* sub = mdi_frame_of(window);
    if (!sub || !window->isVisible() || sub->isMaximized() || sub->isMinimized()) return;
    const QSize asked = asked_size(window);
    if (asked.width() <= window->minimumWidth() && asked.height() <= window->minimumHeight()) return;
    // A window centred in the client area stays centred as it grows.
    const QMdiArea* mdi = sub->mdiArea();
    const QRect area = mdi ? QRect(QPoint(0, 0), mdi->contentsRect().size()) : QRect();
    const QPoint off = sub->geometry().center() - area.center();
    const bool centred = mdi && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
    fit_window_frame(window, true);
    if (centred && !sub->isMaximized()) {
        QRect r = sub->geometry();
        r.moveCenter(area.center());
        sub->move(std::clamp(r.x(), 0, std::max(0, area.width() - r.width())),
                  std::clamp(r.y(), 0, std::max(0, area.height() - r.height())));
    }
}

void step_off_open_windows(QMdiSubWindow* sub) {
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area) return;
    const int step = std::max(1, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    const QSize room = area->viewport()->size();
    // Another frame's title bar met: the two tops less than a title bar
    // apart, the two frames side by side over some width.
    const auto meets = [sub, step](const QMdiSubWindow* other) {
        if (other == sub || !other->isVisible()) return false;
        const int overlap = std::min(sub->x() + sub->width(), other->x() + other->width()) - std::max(sub->x(), other->x());
        return std::abs(other->y() - sub->y()) < step && overlap > step;
    };
    for (int guard = 0; guard < 16; ++guard) {
        bool met = false;
        for (QMdiSubWindow* other : area->subWindowList())
            if (meets(other)) met = true;
        if (!met) return;
        const QPoint next = sub->pos() + QPoint(step, step);
        if (next.x() + sub->width() > room.width() || next.y() + sub->height() > room.height()) return;
        sub->move(next);
    }
}

void set_window_frame_rect(QMdiSubWindow* sub, QWidget* window, const QRect& r) {
    if (!sub || !window) return;
    // The size asked for the frame, less its borders, is the least the
    // window keeps; its layout's own hint still counts.
    // A dimension the frame keeps (a move, or a frame cut to the client area
    // moved again) keeps the window's least size in it.
    const QSize borders = frame_borders(sub);
    QSize least = (r.size() - borders).expandedTo(QSize(0, 0));
    const bool keep_width = r.width() == sub->width(), keep_height = r.height() == sub->height();
    if (keep_width) least.setWidth(window->minimumWidth());
    if (keep_height) least.setHeight(window->minimumHeight());
    const QSize hint = window->sizeHint().expandedTo(QSize(0, 0));
    least = least.expandedTo(hint);
    // A frame cut to the client area in one dimension shows a scroll bar
    // across the other: an asked frame size (often one measured earlier)
    // holds that bar beside the window, so the window does not grow by it.
    if (const QMdiArea* mdi = sub->mdiArea()) {
        const QSize area = mdi->contentsRect().size();
        const int bar = sub->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sub);
        if (!keep_width && least.height() + borders.height() > area.height())
            least.setWidth(std::max(least.width() - bar, hint.width()));
        if (!keep_height && least.width() + borders.width() > area.width())
            least.setHeight(std::max(least.height() - bar, hint.height()));
    }
    window->setMinimumSize(least);
    if (!sub->isMaximized() && !sub->isMinimized()) {
        // The frame holds the whole window where the client area has room.
        sub->setGeometry(within_client_area(QRect(r.topLeft(), frame_size_for(sub, r.size(), least)), sub, false));
    }
    // Window code often sizes the window first and moves its controls after:
    // once it is done, the window grows to hold the controls it shows.
    if (!window->property("qd_extent_pending").toBool()) {
        window->setProperty("qd_extent_pending", true);
        QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
            if (!w) return;
            w->setProperty("qd_extent_pending", false);
            QMdiSubWindow* frame = mdi_frame_of(w);
            const QSize least = w->minimumSize().expandedTo(placed_extent(w));
            if (!frame || least == w->minimumSize()) return;
            w->setMinimumSize(least);
            if (frame->isMaximized() || frame->isMinimized()) return;
            frame->setGeometry(
                within_client_area(QRect(frame->pos(), frame_size_for(frame, frame->size(), least)), frame, false));
        });
    }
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
    // Placing a frame may grow it to the window's least size (a window
    // sized while hidden): then it is centred again at the size it took.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize before = qd::ui::window_frame(window)->size();
        qd::ui::set_left_twips(window, qd::ui::scale_width_twips(area) / 2 - qd::ui::width_twips(window) / 2);
        qd::ui::set_top_twips(window, qd::ui::scale_height_twips(area) / 2 - qd::ui::height_twips(window) / 2);
        const QSize after = qd::ui::window_frame(window)->size();
        if (after.width() <= before.width() && after.height() <= before.height()) break;
    }
}

void fit_shape_to_frame(QWidget* shape, const QWidget* frame) {
    if (!shape || !frame) return;
    qd::ui::set_left_twips(shape, 15);
    qd::ui::set_top_twips(shape, 15);
    qd::ui::set_width_twips(shape, qd::ui::width_twips(frame) - 15);
    qd::ui::set_height_twips(shape, qd::ui::height_twips(frame) - 15);
}

}  // namespace mod_dichiarazioni
