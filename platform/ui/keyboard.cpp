#include "platform/ui/keyboard.h"

#include "platform/ui/forms.h"
#include "platform/ui/guards.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QWidget>

#include <algorithm>

namespace qd::ui {

namespace {

constexpr const char* kHasKeys = "qd_keyboard_keys";
constexpr const char* kCancel = "qd_cancel_button";
constexpr const char* kScrolledByKeys = "qd_scrolled_by_keys";

// The cancel named for a scope, kept on the scope.
class CancelOf : public QObject {
public:
    CancelOf(QWidget* scope, QAbstractButton* button) : QObject(scope), button(button) {
        setObjectName(QString::fromLatin1(kCancel));
    }
    QPointer<QAbstractButton> button;
};

CancelOf* cancel_of(const QWidget* scope) {
    return scope ? scope->findChild<CancelOf*>(QString::fromLatin1(kCancel), Qt::FindDirectChildrenOnly) : nullptr;
}

QAbstractButton* declared_cancel(const QWidget* scope) {
    const CancelOf* c = cancel_of(scope);
    return c ? c->button.data() : nullptr;
}

std::optional<QPoint> g_press_place;

// The control of `window` (a window of the program, a dialog) holding the
// focus, nullptr when the focus is elsewhere.
QWidget* focus_in(const QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus)) ? focus : nullptr;
}

void press_cancel(QWidget* window) {
    auto* form = qobject_cast<Form*>(window);
    if (!form) return;
    if (QApplication::activePopupWidget()) return;  // a pop-up keeps its keys
    QWidget* focus = focus_in(form);
    const QPointer<QAbstractButton> cancel = cancel_in_force(focus ? focus : form);
    if (!cancel || !cancel->isEnabled() || !cancel->isVisible()) return;
    try {
        cancel->click();
    } catch (...) {
        // The button's handlers report their own failures; nothing leaves a
        // shortcut's slot.
    }
}

// The keyboard's context menu event for the focused control, where a text
// box shows its caret or at the control's middle.
void open_context_menu(QWidget* window) {
    if (QApplication::activePopupWidget()) return;
    QWidget* focus = focus_in(window);
    if (!focus) return;
    QRect at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint pos = at.isValid() && focus->rect().contains(at.center()) ? at.center() : focus->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos), QApplication::keyboardModifiers());
    try {
        QCoreApplication::sendEvent(focus, &e);
    } catch (...) {
        // As above.
    }
}

// A window that is no control of another window (a child window of the
// main window, a pop-up window): its keys are its own.
bool stands_alone(const QWidget* w) {
    if (w->isWindow()) return true;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const Form*>(p)) return false;
        if (p->isWindow()) break;
    }
    return true;
}

bool is_plain_escape(const QKeyEvent* k) {
    return k->key() == Qt::Key_Escape && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The window of the program that the control `w` belongs to.
Form* form_of(QObject* o) {
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(w)) return f;
    return nullptr;
}

// The window of the program holding the control `w`, as far as the window
// `w` lies in (a message box over a window is none of its controls).
const Form* window_holding(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<const Form*>(w)) return f;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// The control of the top-level window holding `w` that has the focus, or
// takes it back as that window is active again (a message box of a command
// shown over it has it meanwhile).
QWidget* focus_of_window(const QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    if (!w) return focus;
    if (!focus || focus->window() != w->window()) focus = w->window()->focusWidget();
    return focus;
}

// A control of a window kept from the keys by a panel over it (or in its
// place): neither it nor anything in it is the panel or holds it.
bool kept_from_keys(const QObject* o) {
    const auto* w = qobject_cast<const QWidget*>(o);
    const Form* form = w ? window_holding(w) : nullptr;
    const QWidget* panel = form ? form->panel_keeping_keys() : nullptr;
    return panel && w != panel && !panel->isAncestorOf(w) && !w->isAncestorOf(panel);
}

// A focus that is on no control of a window: nowhere, the main window, the
// client area, a window's frame.
bool on_no_control(const QWidget* focus) { return !focus || !window_holding(focus); }

// The focus of a window of the program: when it shows, and no control of it
// has the focus once the command that showed it has ended, its first control
// takes it (as one Tab would give it), or the first of the panel keeping its
// keys; when it goes with the focus in it, the focus goes back to the control
// of another window that opened it, once the command that closed it has
// ended, unless another window's control has it by then.
class WindowFocus : public QObject {
public:
    explicit WindowFocus(Form* form) : QObject(form), form_(form) { form->installEventFilter(this); }

    // The first control of `form` takes the focus, when none of its
    // controls shows with it; the window comes to the front unless another
    // window than the one of its opener is there.
    static void give_first_control(Form* form, const QWidget* opener) {
        if (!form || !form->is_loaded() || !form->isVisible()) return;
        const QWidget* focus = QApplication::focusWidget();
        const bool inside = focus && (focus == form || form->isAncestorOf(focus));
        if (inside && focus != form && focus->isVisible() && !focus->size().isEmpty()) return;
        const Form* opener_window = window_holding(opener);
        if (!inside && !on_no_control(focus) && window_holding(focus) != opener_window) return;
        if (QMdiSubWindow* frame = mdi_frame_of(form); frame && frame->mdiArea()) {
            const QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
            if (active && active != frame && active->isVisible() && active != mdi_frame_of(opener_window)) return;
            frame->mdiArea()->setActiveSubWindow(frame);
        }
        QWidget* panel = form->panel_keeping_keys();
        if (panel && move_focus_within(panel, true)) return;
        // A control the window gave the focus to itself as it was made (the
        // OK of a message) takes it when it shows.
        if (QWidget* own = form->focusWidget(); own && own != form && form->isAncestorOf(own) && own->isVisible() &&
                                                own->isEnabled() && !own->size().isEmpty()) {
            own->setFocus(Qt::OtherFocusReason);
            return;
        }
        move_focus_within(form, true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != form_) return false;
        if (e->type() == QEvent::Show) shown();
        else if (e->type() == QEvent::Hide) hidden();
        return false;
    }

private:
    bool holds(const QWidget* w) const { return w && form_ && (w == form_ || form_->isAncestorOf(w)); }

    void shown() {
        // The control the command that shows the window was started from, in
        // another window (a window shown again keeps the first one's when
        // that is gone).
        QWidget* origin = focus_when_command_began();
        if (!origin) origin = QApplication::focusWidget();
        if (origin && !holds(origin) && window_holding(origin)) opener_ = origin;
        when_no_command_runs(form_, [form = QPointer<Form>(form_), opener = opener_] { give_first_control(form, opener); });
    }

    void hidden() {
        const QWidget* focus = focus_of_window(form_);
        const QPointer<QWidget> opener = opener_;
        if (!opener) return;
        // The window that opened it may be shown again first (the focus on
        // one of its controls by then).
        if (!holds(focus) && !on_no_control(focus) && window_holding(focus) != window_holding(opener)) return;
        when_no_command_runs(opener, [opener] {
            if (!opener || !opener->isVisible() || !opener->isEnabled()) return;
            const QWidget* now = QApplication::focusWidget();
            const Form* own = window_holding(opener);
            if (!on_no_control(now) && window_holding(now) != own) return;
            if (QMdiSubWindow* frame = mdi_frame_of(own); frame && frame->mdiArea()) {
                const QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
                if (active && active != frame && active->isVisible()) return;
                frame->mdiArea()->setActiveSubWindow(frame);
            }
            opener->setFocus(Qt::OtherFocusReason);
        });
    }

    QPointer<Form> form_;
    QPointer<QWidget> opener_;
};

// A scrolling panel of a window whose content holds controls is no stop of
// Tab: its controls are, and it scrolls to the one reached; nor is one the
// user does not scroll (no scroll bar ever), nor one that shows nothing yet
// (a list whose rows come later). One that shows only texts to scroll
// through is a stop, and shows the focus (the skin marks it); so is one its
// window scrolls by the keys (scroll_by_keys). Judged as a window is polished
// and again before each Tab, as its content changes.
void settle_scroll_stop(QScrollArea* area) {
    constexpr const char* kTakesTab = "qd_takes_tab";
    if (area->property(kScrolledByKeys).toBool()) return;
    // Whether Tab may stop on it at all, as it was made.
    if (!area->property(kTakesTab).isValid()) area->setProperty(kTakesTab, (area->focusPolicy() & Qt::TabFocus) != 0);
    const QWidget* content = area->widget();
    const auto inside = content ? content->findChildren<QWidget*>() : QList<QWidget*>();
    const bool controls = std::ranges::any_of(inside, [](const QWidget* c) {
        return (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    });
    const bool fixed = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                       area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const auto* label = qobject_cast<const QLabel*>(content);
    const bool shows = content && ((label && !label->text().isEmpty()) ||
                                   std::ranges::any_of(inside, [content](const QWidget* c) {
                                       return !c->isHidden() && c->isVisibleTo(content);
                                   }));
    const bool stop = area->property(kTakesTab).toBool() && !controls && !fixed && shows;
    area->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
    area->setProperty("qd_tab_stop", stop);
}

// The scrolling panels of the window holding `w`, judged again.
void settle_scroll_stops(const QWidget* w) {
    if (const Form* form = window_holding(w))
        for (QScrollArea* area : form->findChildren<QScrollArea*>())
            if (form_of(area->parentWidget())) settle_scroll_stop(area);
}

// The chosen option of a group of options takes the group's stop of Tab.
void hold_tab_stop(QRadioButton* chosen) {
    QWidget* group = chosen->parentWidget();
    if (!chosen->autoExclusive() || !group) return;
    for (QRadioButton* o : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (!o->autoExclusive() || o->focusPolicy() == Qt::NoFocus) continue;
        const int policy = o == chosen ? (o->focusPolicy() | Qt::TabFocus) : (o->focusPolicy() & ~Qt::TabFocus);
        o->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
}

// Gives each window its keys as it is polished (before it first shows), and
// puts the window system's own keyboard menu event aside.
class KeyboardRule : public QObject {
public:
    using QObject::QObject;

    void take(QObject* o) const {
        if (auto* area = qobject_cast<QScrollArea*>(o); area && form_of(area->parentWidget())) {
            settle_scroll_stop(area);
            return;
        }
        // A group of options is one stop of Tab, on the option chosen: the
        // toolkit gives the stop to the option that last had the focus,
        // whichever is chosen (an option chosen by the program never had it).
        if (auto* option = qobject_cast<QRadioButton*>(o); option && !option->property(kHasKeys).toBool()) {
            option->setProperty(kHasKeys, true);
            QObject::connect(option, &QAbstractButton::toggled, option, [option](bool on) {
                if (on) hold_tab_stop(option);
            });
            if (option->isChecked()) hold_tab_stop(option);
            return;
        }
        const auto key = [](QWidget* window, const QKeySequence& seq, auto act) {
            auto* s = new QShortcut(seq, window);
            s->setContext(Qt::WidgetWithChildrenShortcut);
            s->setAutoRepeat(false);
            QObject::connect(s, &QShortcut::activated, window, [window, act] { act(window); });
        };
        // The toolkit's own dialogs the program opens (file and folder
        // choice, the name box, a message box) get the Menu key's menu too.
        if (auto* dialog = qobject_cast<QDialog*>(o); dialog && !dialog->property(kHasKeys).toBool()) {
            dialog->setProperty(kHasKeys, true);
            key(dialog, QKeySequence(Qt::Key_Menu), open_context_menu);
            key(dialog, QKeySequence(Qt::SHIFT | Qt::Key_F10), open_context_menu);
            return;
        }
        auto* form = qobject_cast<Form*>(o);
        if (!form || form->property(kHasKeys).toBool() || !stands_alone(form)) return;
        form->setProperty(kHasKeys, true);
        key(form, QKeySequence(Qt::Key_Escape), press_cancel);
        key(form, QKeySequence(Qt::Key_Menu), open_context_menu);
        key(form, QKeySequence(Qt::SHIFT | Qt::Key_F10), open_context_menu);
        new WindowFocus(form);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Polish:
            take(watched);
            return false;
        case QEvent::ShortcutOverride: {
            // Where Escape presses nothing, the window and its controls get
            // the key as if it were no shortcut (the About window closes on
            // any key).
            auto* key = static_cast<QKeyEvent*>(e);
            if (!is_plain_escape(key) || watched != QApplication::focusWidget()) return false;
            const Form* form = form_of(watched);
            if (!form || cancel_in_force(static_cast<QWidget*>(watched))) return false;
            key->accept();
            return true;
        }
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && watched == QApplication::focusWidget())
                settle_scroll_stops(static_cast<QWidget*>(watched));
            // While a panel keeps the keys, the window's other controls take
            // none.
            return kept_from_keys(watched);
        }
        case QEvent::Shortcut: {
            // Nor their Alt letters.
            if (kept_from_keys(watched)) return true;
            // An Alt letter gives its button the focus as it presses it, as on
            // the desktop the program comes from: the command begins from the
            // button (and the focus goes back to it when what it opens
            // closes). A box that keeps the focus keeps the press too.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (!button || button->hasFocus() || !button->isEnabled() || !button->isVisible() ||
                !(button->focusPolicy() & Qt::TabFocus) || !window_holding(button))
                return false;
            button->setFocus(Qt::ShortcutFocusReason);
            return !button->hasFocus();
        }
        case QEvent::ContextMenu:
            // The Menu key's menu comes from the key above, on every window
            // system alike.
            return e->spontaneous() && static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
        default:
            return false;
        }
    }
};

QPointer<KeyboardRule>& installed_rule() {
    static QPointer<KeyboardRule> rule;
    return rule;
}

constexpr const char* kPanelFocus = "qd_panel_focus";

bool holds_focus(const QWidget* w) {
    const QWidget* focus = QApplication::focusWidget();
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

// The focus of a panel (watch_panel_focus).
class PanelFocus : public QObject {
public:
    PanelFocus(QWidget* panel, bool takes_focus) : QObject(panel), panel_(panel), takes_focus_(takes_focus) {
        setObjectName(QString::fromLatin1(kPanelFocus));
        panel->installEventFilter(this);
    }
    void set_takes_focus(bool on) { takes_focus_ = takes_focus_ || on; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != panel_) return false;
        if (e->type() == QEvent::Show) opened();
        else if (e->type() == QEvent::Hide) closed();
        return false;
    }

private:
    // The window the panel belongs to, with its frame: where the focus stays.
    QWidget* own_window() const {
        Form* form = form_of(panel_);
        if (!form) return panel_->window();
        QWidget* frame = mdi_frame_of(form);
        return frame ? frame : form;
    }
    bool in_own_window(const QWidget* w) const {
        const QWidget* own = own_window();
        return w && own && (w == own || own->isAncestorOf(w));
    }

    void opened() {
        QWidget* focus = QApplication::focusWidget();
        // The command that opens the panel may have hidden or disabled the
        // control it was started from (the development hides the amounts'
        // buttons while it shows): the focus went on to the next control,
        // and the panel's exit gives it back to the control pressed.
        if (QWidget* origin = focus_when_command_began();
            origin && in_own_window(origin) && !panel_->isAncestorOf(origin))
            focus = origin;
        opener_ = focus && !holds_focus(panel_) && in_own_window(focus) ? focus : nullptr;
        if (!takes_focus_) return;
        when_no_command_runs(this, [this] {
            if (!panel_ || !panel_->isVisible() || holds_focus(panel_)) return;
            const Form* form = form_of(panel_);
            if (form && form->panel_keeping_keys() != panel_) return;
            QWidget* focus = QApplication::focusWidget();
            if (focus && !in_own_window(focus)) return;
            move_focus_within(panel_, true);
        });
    }

    void closed() {
        QWidget* focus = focus_of_window(panel_);
        if (!focus || !panel_->isAncestorOf(focus) || !opener_ || panel_->isAncestorOf(opener_)) return;
        if (opener_->isVisible() && opener_->isEnabled()) {
            opener_->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The control that opened it waits for the command to enable it
        // again (a grid kept disabled while the panel was open): the focus
        // is taken off the panel now and given back then, unless the command
        // gave it to another control meanwhile.
        focus->clearFocus();
        when_no_command_runs(this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != own_window()) return;
            if (opener_ && opener_->isVisible() && opener_->isEnabled() && in_own_window(opener_))
                opener_->setFocus(Qt::OtherFocusReason);
        });
    }

    QPointer<QWidget> panel_;
    QPointer<QWidget> opener_;
    bool takes_focus_;
};

constexpr const char* kCellKeys = "qd_cell_keys";

// The dotted frame over the current cell of a strip of cells.
class CellMark : public QWidget {
public:
    explicit CellMark(QWidget* strip) : QWidget(strip) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect().adjusted(2, 2, -3, -3);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
    }
};

// The keys of a strip of cells (press_cells_by_keys).
class CellKeys : public QObject {
public:
    CellKeys(QWidget* strip, const QList<QWidget*>& cells, int per_line, std::function<void(int)> press)
        : QObject(strip), strip_(strip), per_line_(std::max(1, per_line)), press_(std::move(press)),
          mark_(new CellMark(strip)) {
        setObjectName(QString::fromLatin1(kCellKeys));
        for (QWidget* c : cells) {
            cells_.push_back(c);
            c->installEventFilter(this);
        }
        mark_->hide();
        strip->setFocusPolicy(Qt::StrongFocus);
        strip->installEventFilter(this);
    }
    ~CellKeys() override { delete mark_.data(); }
    int current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == strip_) {
            if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut || e->type() == QEvent::Show)
                place_mark();
            if (e->type() == QEvent::KeyPress) return key(static_cast<QKeyEvent*>(e));
            return false;
        }
        const qsizetype at = cells_.indexOf(qobject_cast<QWidget*>(watched));
        if (at < 0) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            current_ = static_cast<int>(at);
            place_mark();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (at == current_) place_mark();
            break;
        default: break;
        }
        return false;
    }

private:
    bool key(QKeyEvent* k) {
        if ((k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
        const int n = static_cast<int>(cells_.size());
        if (n == 0) return false;
        int to = current_;
        switch (k->key()) {
        case Qt::Key_Left: to = std::max(0, current_ - 1); break;
        case Qt::Key_Right: to = std::min(n - 1, current_ + 1); break;
        case Qt::Key_Up: to = current_ - per_line_ >= 0 ? current_ - per_line_ : current_; break;
        case Qt::Key_Down: to = current_ + per_line_ < n ? current_ + per_line_ : current_; break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = n - 1; break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (k->modifiers() & Qt::ShiftModifier) return false;
            k->accept();
            if (!k->isAutoRepeat() && press_) {
                try {
                    press_(current_);
                } catch (...) {
                    // The press's handler reports its own failures; nothing
                    // leaves an event filter.
                }
            }
            return true;
        default: return false;
        }
        k->accept();
        current_ = to;
        place_mark();
        return true;
    }

    void place_mark() {
        if (!strip_ || !mark_) return;
        const QWidget* cell = current_ < cells_.size() ? cells_[current_].data() : nullptr;
        if (!cell || !strip_->hasFocus() || !cell->isVisibleTo(strip_)) {
            mark_->hide();
            return;
        }
        mark_->setGeometry(QRect(cell->mapTo(strip_, QPoint(0, 0)), cell->size()));
        mark_->raise();
        mark_->show();
        mark_->update();
    }

    QPointer<QWidget> strip_;
    QList<QPointer<QWidget>> cells_;
    int per_line_;
    std::function<void(int)> press_;
    QPointer<CellMark> mark_;
    int current_ = 0;
};

// The keys of a panel its window scrolls itself (scroll_by_keys).
class ScrollKeys : public QObject {
public:
    ScrollKeys(QScrollArea* area, std::function<void(ScrollKey)> scroll)
        : QObject(area), scroll_(std::move(scroll)) {
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !scroll_) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) != Qt::NoModifier) return false;
        ScrollKey to;
        switch (k->key()) {
        case Qt::Key_Up: to = ScrollKey::LineUp; break;
        case Qt::Key_Down: to = ScrollKey::LineDown; break;
        case Qt::Key_PageUp: to = ScrollKey::PageUp; break;
        case Qt::Key_PageDown: to = ScrollKey::PageDown; break;
        case Qt::Key_Home: to = ScrollKey::Top; break;
        case Qt::Key_End: to = ScrollKey::Bottom; break;
        default: return false;
        }
        try {
            scroll_(to);
        } catch (...) {
            // The window's handler reports its own failures.
        }
        return true;
    }

private:
    std::function<void(ScrollKey)> scroll_;
};

// Whether Tab stops at `w` (as the toolkit's own Tab chain judges it).
bool is_tab_stop(const QWidget* w, const QWidget* container) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(container) && container->isAncestorOf(w);
}

}  // namespace

void install_keyboard_rule() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed_rule()) return;
    auto* rule = new KeyboardRule(app);
    app->installEventFilter(rule);
    installed_rule() = rule;
    if (qobject_cast<QApplication*>(app))
        for (QWidget* w : QApplication::allWidgets())
            if (w->testAttribute(Qt::WA_WState_Polished)) rule->take(w);
}

bool keyboard_rule_installed() { return !installed_rule().isNull(); }

void watch_panel_focus(QWidget* panel, bool takes_focus) {
    if (!panel) return;
    if (auto* w = static_cast<PanelFocus*>(
            panel->findChild<QObject*>(QString::fromLatin1(kPanelFocus), Qt::FindDirectChildrenOnly)))
        w->set_takes_focus(takes_focus);
    else
        new PanelFocus(panel, takes_focus);
}

void set_cancel_button(QWidget* scope, QAbstractButton* button) {
    if (!scope) return;
    if (button && !qobject_cast<Form*>(scope)) watch_panel_focus(scope, false);
    if (CancelOf* c = cancel_of(scope)) {
        if (button) c->button = button;
        else delete c;
        return;
    }
    if (button) new CancelOf(scope, button);
}

QAbstractButton* cancel_in_force(const QWidget* focus) {
    const QWidget* w = focus;
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(w)) w = window_in_frame(frame);
    for (; w; w = w->parentWidget()) {
        if (const auto* form = qobject_cast<const Form*>(w)) {
            // A panel in the window's place.
            if (form->panel_in_force()) return form->exit_in_force();
            // A panel open in the window with a cancel that can be pressed
            // now, the focus outside it (on the command that opened it): the
            // panel goes first. More than one such panel: none of them.
            QAbstractButton* open = nullptr;
            bool several = false;
            for (const CancelOf* c : form->findChildren<CancelOf*>(QString::fromLatin1(kCancel))) {
                const auto* scope = qobject_cast<const QWidget*>(c->parent());
                QAbstractButton* b = c->button.data();
                if (!scope || scope == form || !b || !scope->isVisible() || !b->isVisible() || !b->isEnabled()) continue;
                several = several || (open && open != b);
                open = b;
            }
            if (open && !several) return open;
            if (QAbstractButton* exit = form->exit_in_force()) return exit;
            return declared_cancel(form);
        }
        // The innermost panel with a cancel shown decides, its cancel
        // pressable or not.
        if (QAbstractButton* b = declared_cancel(w); b && w->isVisible() && b->isVisible()) return b;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void press_cells_by_keys(QWidget* strip, const QList<QWidget*>& cells, int per_line, std::function<void(int)> press) {
    if (!strip) return;
    delete strip->findChild<CellKeys*>(QString::fromLatin1(kCellKeys), Qt::FindDirectChildrenOnly);
    new CellKeys(strip, cells, per_line, std::move(press));
}

void scroll_by_keys(QScrollArea* area, std::function<void(ScrollKey)> scroll) {
    if (!area) return;
    area->setProperty(kScrolledByKeys, true);
    area->setProperty("qd_tab_stop", true);
    area->setFocusPolicy(Qt::StrongFocus);
    new ScrollKeys(area, std::move(scroll));
}

int current_cell(const QWidget* strip) {
    const CellKeys* keys =
        strip ? strip->findChild<CellKeys*>(QString::fromLatin1(kCellKeys), Qt::FindDirectChildrenOnly) : nullptr;
    return keys ? keys->current() : -1;
}

void popup_menu(QMenu* menu) {
    if (menu) menu->popup(g_press_place.value_or(QCursor::pos()));
}

PressPlace::PressPlace(const QPoint& global) : previous_(g_press_place) { g_press_place = global; }

PressPlace::~PressPlace() { g_press_place = previous_; }

QList<QWidget*> tab_stops(const QWidget* container) {
    QList<QWidget*> all;
    if (!container) return all;
    settle_scroll_stops(container);
    auto* start = const_cast<QWidget*>(container);
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if (is_tab_stop(w, container)) all.push_back(w);
    // The options of one group are one stop: the chosen one, else the first.
    const auto option = [](const QWidget* w) {
        auto* r = qobject_cast<const QRadioButton*>(w);
        return r && r->autoExclusive() ? r : nullptr;
    };
    QList<QWidget*> stops;
    for (QWidget* w : all) {
        if (const QRadioButton* r = option(w)) {
            const auto same_group = [&](const QWidget* o) { return option(o) && o->parentWidget() == r->parentWidget(); };
            const bool chosen_in_group = std::ranges::any_of(all, [&](const QWidget* o) {
                return same_group(o) && option(o)->isChecked();
            });
            if (chosen_in_group ? !r->isChecked() : std::ranges::any_of(stops, same_group)) continue;
        }
        stops.push_back(w);
    }
    return stops;
}

bool move_focus_within(QWidget* container, bool next) {
    const QList<QWidget*> stops = tab_stops(container);
    if (stops.isEmpty()) return false;
    QWidget* focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < stops.size() && focus; ++i)
        if (stops[i] == focus || stops[i]->isAncestorOf(focus)) at = i;
    const qsizetype n = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    QWidget* target = stops[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* p = target->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(target))
            area->ensureWidgetVisible(target);
    return true;
}

}  // namespace qd::ui
