#include "platform/ui/keyboard.h"

#include "platform/ui/forms.h"
#include "platform/ui/guards.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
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

// The control of `form` holding the focus, nullptr when the focus is
// elsewhere.
QWidget* focus_in(const Form* form) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == form || form->isAncestorOf(focus)) ? focus : nullptr;
}

void press_cancel(Form* form) {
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
void open_context_menu(Form* form) {
    if (QApplication::activePopupWidget()) return;
    QWidget* focus = focus_in(form);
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

// Gives each window its keys as it is polished (before it first shows), and
// puts the window system's own keyboard menu event aside.
class KeyboardRule : public QObject {
public:
    using QObject::QObject;

    void take(QObject* o) const {
        // A scrolling panel of a window whose content holds controls is no
        // stop of Tab: its controls are, and it scrolls to the one reached;
        // nor is one the user does not scroll (no scroll bar ever). One that
        // shows only texts to scroll through is a stop, and shows the focus
        // (the skin marks it).
        if (auto* area = qobject_cast<QScrollArea*>(o); area && form_of(area->parentWidget())) {
            const auto inside = area->widget() ? area->widget()->findChildren<QWidget*>() : QList<QWidget*>();
            const bool controls = std::ranges::any_of(inside, [](const QWidget* c) {
                return (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
            });
            const bool fixed = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                               area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            if (controls || fixed) area->setFocusPolicy(Qt::NoFocus);
            else if (area->focusPolicy() & Qt::TabFocus) area->setProperty("qd_tab_stop", true);
            return;
        }
        auto* form = qobject_cast<Form*>(o);
        if (!form || form->property(kHasKeys).toBool() || !stands_alone(form)) return;
        form->setProperty(kHasKeys, true);
        const auto key = [form](const QKeySequence& seq, void (*act)(Form*)) {
            auto* s = new QShortcut(seq, form);
            s->setContext(Qt::WidgetWithChildrenShortcut);
            s->setAutoRepeat(false);
            QObject::connect(s, &QShortcut::activated, form, [form, act] { act(form); });
        };
        key(QKeySequence(Qt::Key_Escape), press_cancel);
        key(QKeySequence(Qt::Key_Menu), open_context_menu);
        key(QKeySequence(Qt::SHIFT | Qt::Key_F10), open_context_menu);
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
            if (form && form->panel_in_force() != panel_) return;
            QWidget* focus = QApplication::focusWidget();
            if (focus && !in_own_window(focus)) return;
            move_focus_within(panel_, true);
        });
    }

    void closed() {
        if (!holds_focus(panel_) || !opener_ || panel_->isAncestorOf(opener_)) return;
        if (opener_->isVisible() && opener_->isEnabled()) {
            opener_->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The control that opened it waits for the command to enable it
        // again (a grid kept disabled while the panel was open): the focus
        // is taken off the panel now and given back then, unless the command
        // gave it to another control meanwhile.
        QApplication::focusWidget()->clearFocus();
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

void popup_menu(QMenu* menu) {
    if (menu) menu->popup(g_press_place.value_or(QCursor::pos()));
}

PressPlace::PressPlace(const QPoint& global) : previous_(g_press_place) { g_press_place = global; }

PressPlace::~PressPlace() { g_press_place = previous_; }

QList<QWidget*> tab_stops(const QWidget* container) {
    QList<QWidget*> all;
    if (!container) return all;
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
