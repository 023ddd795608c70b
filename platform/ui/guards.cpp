#include "platform/ui/guards.h"

#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QAbstractSlider>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMdiSubWindow>

namespace qd::ui {

namespace {
QPointer<QWidget> g_frozen;
bool g_frozen_any = false;  // a freeze is held (the window may since have been destroyed)
bool g_hourglass = false;
}  // namespace

bool LockWindowUpdate(QWidget* window) {
    if (!window) {
        const bool held = g_frozen_any;
        if (g_frozen) {
            g_frozen->setUpdatesEnabled(true);
            // What was exposed while frozen (a closing menu, a window shown
            // or moved) was not painted: once the pending events are handled,
            // the window and its controls are painted again whole.
            QTimer::singleShot(0, g_frozen.data(), [w = g_frozen] {
                if (w && w->isVisible() && w->updatesEnabled()) w->repaint();
            });
        }
        g_frozen = nullptr;
        g_frozen_any = false;
        return held;
    }
    if (g_frozen_any && g_frozen && g_frozen != window) return false;
    g_frozen = window;
    g_frozen_any = true;
    window->setUpdatesEnabled(false);
    return true;
}

QWidget* frozen_window() { return g_frozen_any ? g_frozen.data() : nullptr; }

RedrawFreeze::RedrawFreeze(QWidget* window) : frozen_(LockWindowUpdate(window)) {}

RedrawFreeze::~RedrawFreeze() { release(); }

void RedrawFreeze::release() {
    if (released_) return;
    released_ = true;
    mod_dichiarazioni::unlock_window_update();
}

void set_hourglass_pointer() {
    if (g_hourglass) return;
    g_hourglass = true;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void set_normal_pointer() {
    if (!g_hourglass) return;
    g_hourglass = false;
    QApplication::restoreOverrideCursor();
}

bool hourglass_shown() { return g_hourglass; }

HourglassPointer::HourglassPointer() { set_hourglass_pointer(); }
HourglassPointer::~HourglassPointer() { set_normal_pointer(); }

void do_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// ------------------------------------------------------------ commands

namespace {

// When each window was first shown, and last shown, on one clock with the
// beginnings of the commands: a window first shown after a command began was
// opened by it.
const char* const kShownAt = "qd_shown_at";
const char* const kShownAgainAt = "qd_shown_again_at";
std::uint64_t g_clock = 0;
// The beginnings of the commands running, the innermost last.
std::vector<std::uint64_t> g_commands;
std::uint64_t g_dropped = 0;
std::size_t g_handlers_running = 0;
std::uint64_t g_handlers_run = 0;
// The handlers run for a window other than its timers', kept on the window.
const char* const kHandlersRun = "qd_handlers_run";

// A focus change the gate held back while a command ran: the widget, whether
// it had the focus as it was last told, and why the focus moved.
struct HeldFocus {
    QPointer<QWidget> widget;
    bool told_focus;
    Qt::FocusReason reason;
};
std::vector<HeldFocus> g_held_focus;
// The control that had the focus when the outermost command running began.
QPointer<QWidget> g_focus_at_command_start;
bool g_focus_delivery_due = false;
bool g_delivering_focus = false;  // held changes are being told now
// The message boxes, input boxes and file choices shown since the start.
std::uint64_t g_boxes_shown = 0;
// The user's moves of the focus away from a box that keeps it, refused.
std::uint64_t g_refused_moves = 0;

// What counts as a window here: a top-level window, a child window's frame in
// the main window, a window of the program.
bool is_window(const QWidget* w) {
    return w->isWindow() || qobject_cast<const QMdiSubWindow*>(w) || qobject_cast<const Form*>(w);
}

// The window a press on `w` is for: the nearest window around it; a popup
// (a menu, a combo box's list) counts as part of the window that opened it.
const QWidget* window_of(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (!is_window(w)) continue;
        if (w->windowType() == Qt::Popup && w->parentWidget()) continue;
        return w;
    }
    return nullptr;
}

// The widget a shortcut belongs to.
const QWidget* shortcut_owner(const QObject* o) {
    if (const auto* a = qobject_cast<const QAction*>(o)) {
        for (const QObject* w : a->associatedObjects())
            if (const auto* widget = qobject_cast<const QWidget*>(w)) return widget;
    }
    for (; o; o = o->parent())
        if (const auto* widget = qobject_cast<const QWidget*>(o)) return widget;
    return nullptr;
}

bool is_press(const QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:  // text composed by an input method: keys by another way
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::DragEnter:  // a drop, from this program or another
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:  // the window system's close of a window, not the program's
        return e->spontaneous();
    default:
        return false;
    }
}

// A focus change that the user or the window system made, not the program:
// a press gives the focus to what it lands on before the press is handled
// (or dropped), and another window's activation (a window of another program,
// a message box) takes it from the window that had it.
bool outside_focus_change(const QEvent* e) {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(e)->reason();
    return reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// The window a widget belongs to is still loaded (a window of the program
// that was unloaded meanwhile is told no more).
bool in_loaded_window(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (const auto* f = qobject_cast<const Form*>(w)) return f->is_loaded();
    return true;
}

// Tells the widgets whose focus changes were held back what changed, once no
// command runs: a widget that had the focus and has it no more gets its
// FocusOut, one that had it not and has it now its FocusIn (the FocusOuts
// first, as when the focus moves); a change undone meanwhile (a message box
// shown and closed) is told nothing.
void deliver_held_focus() {
    g_focus_delivery_due = false;
    if (g_delivering_focus) return;  // the delivery under way tells them, in order
    g_delivering_focus = true;
    struct Done {
        ~Done() { g_delivering_focus = false; }
    } done;
    for (const bool out : {true, false}) {
        while (g_commands.empty()) {
            const auto it = std::ranges::find_if(g_held_focus, [out](const HeldFocus& h) { return h.told_focus == out; });
            if (it == g_held_focus.end()) break;
            const HeldFocus held = *it;
            g_held_focus.erase(it);
            QWidget* w = held.widget.data();
            if (!w || !in_loaded_window(w)) continue;
            const bool has_focus = QApplication::focusWidget() == w;
            if (has_focus == held.told_focus) continue;
            QFocusEvent e(has_focus ? QEvent::FocusIn : QEvent::FocusOut, held.reason);
            QCoreApplication::sendEvent(w, &e);
        }
        if (!g_commands.empty()) return;  // the rest once that command ends
    }
}

// Work waiting for the commands to end (when_no_command_runs).
struct WaitingTask {
    QPointer<QObject> context;
    std::function<void()> task;
};
std::vector<WaitingTask> g_waiting_tasks;
bool g_waiting_tasks_due = false;

void run_waiting_tasks() {
    g_waiting_tasks_due = false;
    while (g_commands.empty() && !g_waiting_tasks.empty()) {
        WaitingTask t = std::move(g_waiting_tasks.front());
        g_waiting_tasks.erase(g_waiting_tasks.begin());
        if (!t.context) continue;
        try {
            t.task();
        } catch (...) {
            // A task reports its own failures; nothing leaves the event loop.
        }
    }
}

// Posts `run` to the event loop once (`due` while it is posted); when a
// command runs by then, it is left for the end of that command.
void post_once_no_command_runs(bool& due, void (*run)()) {
    if (due) return;
    due = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [&due, run] {
        if (!g_commands.empty()) {
            due = false;  // again when that command ends
            return;
        }
        run();
    });
}

void run_waiting_tasks_later() {
    if (!g_waiting_tasks.empty()) post_once_no_command_runs(g_waiting_tasks_due, run_waiting_tasks);
}

void deliver_held_focus_later() {
    if (!g_held_focus.empty()) post_once_no_command_runs(g_focus_delivery_due, deliver_held_focus);
}

// The program's window a widget belongs to.
Form* form_around(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(const_cast<QWidget*>(w))) return f;
    return nullptr;
}

// A move of the focus that the user makes between the controls of a window.
bool user_move(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

const char* const kFocusKeeper = "qd_focus_keeper";

// Keeps the focus in its box while what the box holds is not acceptable
// (keep_focus_until_acceptable).
class FocusKeeper : public QObject {
public:
    FocusKeeper(QWidget* box, std::function<bool()> acceptable)
        : QObject(box), box_(box), acceptable_(std::move(acceptable)) {
        setObjectName(QString::fromLatin1(kFocusKeeper));
        // Installed after the box's own watchers, it sees the focus leaving
        // first: a refused move is none for them.
        box->installEventFilter(this);
    }
    void set_acceptable(std::function<bool()> acceptable) { acceptable_ = std::move(acceptable); }

    // Whether the box keeps the focus from `to` now.
    bool refuses(const QWidget* to) const {
        if (!to || to == box_ || !box_->isVisible() || !box_->isEnabled()) return false;
        const Form* form = form_around(box_);
        if (!form || !form->is_loaded() || form_around(to) != form) return false;
        if (const QAbstractButton* exit = form->exit_in_force(); exit && (to == exit || exit->isAncestorOf(to)))
            return false;
        try {
            return acceptable_ && !acceptable_();
        } catch (...) {
            return false;  // no answer: the focus goes as the user moved it
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (!user_move(reason) || !refuses(QApplication::focusWidget())) return false;
        ++g_refused_moves;
        // Back at once, told as an activation: the box never lost the
        // focus, so none of its focus handlers runs and its text, caret and
        // selection stay as the user left them.
        box_->setFocus(Qt::ActiveWindowFocusReason);
        return true;
    }

private:
    QWidget* box_;
    std::function<bool()> acceptable_;
};

FocusKeeper* focus_keeper_of(const QWidget* box) {
    return box ? dynamic_cast<FocusKeeper*>(box->findChild<QObject*>(kFocusKeeper, Qt::FindDirectChildrenOnly))
               : nullptr;
}

// The control a press on `w` gives the focus to: the first one at or above
// it that takes the focus by a click, within its window.
QWidget* click_focus_taker(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// A press or shortcut that would take the focus from a box that keeps it
// (its move already refused, for a mouse press): dropped with the move.
bool press_moves_kept_focus(QObject* watched, QEvent* e) {
    const FocusKeeper* keeper = focus_keeper_of(QApplication::focusWidget());
    if (!keeper) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return keeper->refuses(click_focus_taker(qobject_cast<QWidget*>(watched)));
    case QEvent::Shortcut:
        if (!keeper->refuses(shortcut_owner(watched))) return false;
        ++g_refused_moves;
        return true;
    default:
        return false;
    }
}

class CommandGate : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && is_window(w)) {
                // A window counts as opened when it is first shown; shown
                // again later, it stays the window it was.
                if (!w->property(kShownAt).isValid())
                    w->setProperty(kShownAt, QVariant::fromValue<qulonglong>(++g_clock));
                w->setProperty(kShownAgainAt, QVariant::fromValue<qulonglong>(++g_clock));
            }
            return false;
        }
        if (g_commands.empty() && !g_held_focus.empty() && !g_delivering_focus && tell_held_focus_first(watched, e))
            return true;
        if (type == QEvent::MouseMove) {
            // The moves of a held button whose press was dropped go with it
            // (a drag would move a list's or grid's current row), also once
            // the command has ended, until the button is released.
            if (!dropped_buttons_ || !qobject_cast<QWidget*>(watched)) return false;
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(e)->buttons();
            dropped_buttons_ &= held;  // a release that never came here
            return dropped_buttons_ ? drop(e) : false;
        }
        if (outside_focus_change(e)) return hold_focus(watched, static_cast<QFocusEvent*>(e));
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && !g_commands.empty() && !g_delivering_focus) {
            // The program's own move, told at once: the widget knows where
            // the focus is now, and nothing held for it is told again.
            std::erase_if(g_held_focus, [watched](const HeldFocus& h) { return h.widget == watched; });
        }
        if (!is_press(e)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget && type != QEvent::Shortcut) return false;  // the window system's side of the event
        if (type == QEvent::MouseButtonRelease) {
            // A release belongs to its press: it goes where its press went,
            // also into a command its press started, and nowhere when its
            // press was dropped.
            const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
            if (!(dropped_buttons_ & button)) return false;
            dropped_buttons_ &= ~button;
            return drop(e);
        }
        const bool mouse_press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        const Qt::MouseButton button = mouse_press ? static_cast<QMouseEvent*>(e)->button() : Qt::NoButton;
        if (press_moves_kept_focus(watched, e)) {
            dropped_buttons_ |= button;
            return drop(e);
        }
        if (g_commands.empty() || admitted(type == QEvent::Shortcut ? shortcut_owner(watched) : widget)) {
            dropped_buttons_ &= ~button;
            return false;
        }
        dropped_buttons_ |= button;
        return drop(e);
    }

private:
    // A focus change from outside while a command runs reaches a window the
    // command may take presses in at once; any other widget is told once no
    // command runs, so that its focus handlers (LostFocus, GotFocus, a box's
    // editing finished) never start inside the command. The focus itself
    // moves as always.
    static bool hold_focus(QObject* watched, QFocusEvent* e) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (g_commands.empty() || !widget || admitted(widget)) return false;
        const auto it = std::ranges::find_if(g_held_focus, [widget](const HeldFocus& h) { return h.widget == widget; });
        if (it == g_held_focus.end())
            g_held_focus.push_back({widget, e->type() == QEvent::FocusOut, e->reason()});
        else if (moves_focus(e->reason()))
            it->reason = e->reason();  // a window's activation meanwhile leaves the move a move
        return true;
    }

    // Once no command runs, what was held is told before anything else the
    // user does reaches a window: the focus events that come next, a press,
    // a key, a pointer move. A focus event for a widget whose change was
    // held and is already so as it was last told (it lost the focus held
    // back and gets it back now, or got it held back and loses it now) is
    // not told again. Returns whether `e` is taken.
    bool tell_held_focus_first(QObject* watched, QEvent* e) {
        const QEvent::Type type = e->type();
        const bool focus = type == QEvent::FocusIn || type == QEvent::FocusOut;
        if (!focus && !is_press(e) && type != QEvent::MouseMove) return false;
        std::optional<bool> told_focus;  // of `watched`, when its change was held
        if (focus) {
            const auto it = std::ranges::find_if(g_held_focus, [watched](const HeldFocus& h) { return h.widget == watched; });
            if (it != g_held_focus.end()) {
                told_focus = it->told_focus;
                g_held_focus.erase(it);
            }
        }
        const QPointer<QObject> target(watched);
        const std::uint64_t boxes = g_boxes_shown;
        deliver_held_focus();
        if (focus) return told_focus && *told_focus == (type == QEvent::FocusIn);
        if (!target) return drop(e);  // its window went with a handler told
        if (g_boxes_shown != boxes && type != QEvent::MouseMove) {
            // A box showed meanwhile: the press was meant for what the user
            // saw before it.
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                dropped_buttons_ |= static_cast<QMouseEvent*>(e)->button();
            return drop(e);
        }
        return false;
    }

    // Whether a press on `target` may go on while the innermost command
    // runs: a window first shown since the command began (it created the
    // window or opened it for the first time), or the modal window the
    // command waits on now, shown by it (a dialog kept and shown again).
    static bool admitted(const QWidget* target) {
        const QWidget* window = window_of(target);
        if (!window) return false;
        const std::uint64_t began = g_commands.back();
        if (window->property(kShownAt).toULongLong() > began) return true;
        return window == QApplication::activeModalWidget() && window->property(kShownAgainAt).toULongLong() > began;
    }

    static bool drop(QEvent* e) {
        ++g_dropped;
        if (e->type() == QEvent::Close) {
            e->ignore();  // the window stays
            return true;
        }
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop) {
            e->ignore();  // the drop is refused
            return true;
        }
        e->accept();  // taken: not passed on to the widgets beneath
        return true;
    }

    Qt::MouseButtons dropped_buttons_;
};

// The focus passing through a child window's frame: Qt gives the frame the
// focus when the user clicks the window's background, and, with some window
// systems (X11), when the program is activated again; the frame at once
// gives it back to the control that had it (with the reason
// OtherFocusReason). The control's FocusOut to its own frame, and its
// FocusIn from the frame that took the focus from it or got it by the
// activation, are no moves: they are told with the reason of an activation
// (ActiveWindowFocusReason), so that every focus handler reads them so. The
// focus moving to another window's frame, or on from a frame the program
// activated (Ctrl+F6, a window opened), stays a move.
class FocusThroughFrames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        auto* frame = qobject_cast<QMdiSubWindow*>(widget);
        bool through_frame = false;
        if (type == QEvent::FocusOut) {
            auto* to = qobject_cast<QMdiSubWindow*>(QApplication::focusWidget());
            if (to && to != widget && to->isAncestorOf(widget)) {
                bounce_ = {to, widget, false};
                through_frame = true;
            } else if (!(frame && bounce_.frame == frame)) {
                bounce_ = {};
            }
        } else if (frame) {
            if (bounce_.frame == frame) bounce_.by_activation = bounce_.by_activation || !moves_focus(reason);
            else bounce_ = {frame, nullptr, !moves_focus(reason)};
        } else {
            through_frame = bounce_.frame && bounce_.frame->isAncestorOf(widget) &&
                            (bounce_.from == widget || bounce_.by_activation);
            bounce_ = {};
        }
        if (!through_frame || !moves_focus(reason)) return false;
        QFocusEvent as_activation(type, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(widget, &as_activation);
        return true;
    }

private:
    struct Bounce {
        QPointer<QMdiSubWindow> frame;  // the frame that has the focus, or is giving it back
        QPointer<QWidget> from;         // the control it took the focus from
        bool by_activation = false;     // it got the focus by the program's activation
    };
    Bounce bounce_;
};

QPointer<FocusThroughFrames> g_focus_through_frames;

// Called first among the program's filters of the application's events: before
// the command gate, so the gate holds what this one tells.
void install_focus_through_frames() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (!g_focus_through_frames) g_focus_through_frames = new FocusThroughFrames(app);
    app->removeEventFilter(g_focus_through_frames);
    app->installEventFilter(g_focus_through_frames);
}

void install_command_gate() {
    static QPointer<CommandGate> gate;
    QCoreApplication* app = QCoreApplication::instance();
    if (gate || !app) return;
    gate = new CommandGate(app);
    app->installEventFilter(gate);
    install_focus_through_frames();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install_focus_through_frames)

namespace {
// The object that sent the signal whose slot runs now, for `receiver`.
struct SenderPeek : QObject {
    static QObject* of(const QObject* receiver) { return (receiver->*(&SenderPeek::sender))(); }
};
}  // namespace

CommandScope::CommandScope(QWidget* window, bool handler)
    : hold_(window), depth_(g_commands.size()), handler_(handler) {
    install_command_gate();
    if (g_commands.empty()) g_focus_at_command_start = QApplication::focusWidget();
    g_commands.push_back(++g_clock);
    if (!handler) ++g_boxes_shown;
    if (handler_) {
        ++g_handlers_running;
        ++g_handlers_run;
        // Counted for its window unless a timer of the window started it.
        QWidget* counted = window ? const_cast<QWidget*>(window_of(window)) : nullptr;
        if (counted && !qobject_cast<QTimer*>(SenderPeek::of(window)))
            counted->setProperty(kHandlersRun, counted->property(kHandlersRun).toULongLong() + 1);
    }
}

CommandScope::~CommandScope() {
    g_commands.resize(depth_);
    if (handler_) --g_handlers_running;
    if (!g_commands.empty()) return;
    try {
        deliver_held_focus_later();
        run_waiting_tasks_later();
    } catch (...) {
        // No room to post it: told when the next command ends.
    }
}

bool command_running() { return !g_commands.empty(); }

QWidget* focus_when_command_began() { return g_commands.empty() ? nullptr : g_focus_at_command_start.data(); }

void when_no_command_runs(QObject* context, std::function<void()> task) {
    if (!context || !task || !QCoreApplication::instance()) return;
    g_waiting_tasks.push_back({context, std::move(task)});
    if (g_commands.empty()) run_waiting_tasks_later();
}

bool handler_running() { return g_handlers_running > 0; }

std::uint64_t handlers_run() { return g_handlers_run; }

std::uint64_t handlers_run_for(const QWidget* widget) {
    const QWidget* window = widget ? window_of(widget) : nullptr;
    return window ? window->property(kHandlersRun).toULongLong() : 0;
}

std::uint64_t dropped_presses() { return g_dropped; }

void keep_focus_until_acceptable(QWidget* box, std::function<bool()> acceptable) {
    if (!box) return;
    install_command_gate();
    if (FocusKeeper* keeper = focus_keeper_of(box)) keeper->set_acceptable(std::move(acceptable));
    else new FocusKeeper(box, std::move(acceptable));
}

std::uint64_t refused_focus_moves() { return g_refused_moves; }

// ------------------------------------------------------------ focus

bool moves_focus(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

bool focus_entered(const QEvent* e) {
    return e && e->type() == QEvent::FocusIn && moves_focus(static_cast<const QFocusEvent*>(e)->reason());
}

bool focus_left(const QEvent* e) {
    return e && e->type() == QEvent::FocusOut && moves_focus(static_cast<const QFocusEvent*>(e)->reason());
}

namespace detail {
namespace {

const char* const kFocusLeavingWatch = "qd_focus_leaving_watch";

// Watches the events that come to a box: a line edit sends its editing
// finished either for Enter, while it has the focus, or inside its FocusOut,
// the last focus event it was given. Whether that FocusOut moved the focus
// away is kept until the box is given the focus or a key again. A line edit
// sends its editing finished once for each edit: the one it sent as its
// window lost the activation is owed to the box's handlers, and sent again
// when the user leaves the box or presses Enter (the line edit's own, should
// it send one then too, is not passed on twice).
class FocusLeavingWatch : public QObject {
public:
    explicit FocusLeavingWatch(QLineEdit* box) : QObject(box), box_(box) {
        setObjectName(QString::fromLatin1(kFocusLeavingWatch));
        box->installEventFilter(this);
    }
    // Whether an editing finished sent now is the user's; false also records
    // that it is owed.
    bool take_finished() {
        if (stays_) {
            owed_ = true;
            return false;
        }
        return !paid_;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        bool finished = false;
        switch (e->type()) {
        case QEvent::FocusOut:
            stays_ = !moves_focus(static_cast<QFocusEvent*>(e)->reason());
            finished = !stays_;
            break;
        case QEvent::FocusIn:
            stays_ = false;
            break;
        case QEvent::KeyPress: {
            stays_ = false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            finished = key == Qt::Key_Return || key == Qt::Key_Enter;
            break;
        }
        default:
            return false;
        }
        paid_ = false;
        if (finished && owed_) {
            owed_ = false;
            emit box_->editingFinished();
            paid_ = true;  // the line edit's own for this event is the same
        }
        return false;
    }

private:
    QLineEdit* box_;
    bool stays_ = false;  // the last FocusOut left the focus where it was
    bool owed_ = false;   // an editing finished was held back for that
    bool paid_ = false;   // sent for the event the box is being given
};

}  // namespace

static FocusLeavingWatch* focus_leaving_watch(const QLineEdit* box) {
    return box ? dynamic_cast<FocusLeavingWatch*>(
                     box->findChild<QObject*>(kFocusLeavingWatch, Qt::FindDirectChildrenOnly))
               : nullptr;
}

void watch_focus_leaving(QLineEdit* box) {
    if (box && !focus_leaving_watch(box)) new FocusLeavingWatch(box);
}

bool finished_by_user(const QLineEdit* box) {
    FocusLeavingWatch* watch = focus_leaving_watch(box);
    return !watch || watch->take_finished();
}

}  // namespace detail

namespace {
// The control the work of a BusyCommands guard gave the focus to while the
// guard kept it disabled.
QPointer<QWidget> g_focus_when_enabled;
}  // namespace

void set_focus_when_enabled(QWidget* control) {
    g_focus_when_enabled = nullptr;
    if (!control) return;
    if (control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
    else g_focus_when_enabled = control;
}

BusyCommands::BusyCommands(QWidget* window, const QList<QWidget*>& also) {
    // A disabled control with the focus passes it to the next control of the
    // chain, and a frame that scrolls its window brings that one into view:
    // the focus is taken off first and given back afterwards.
    QWidget* focus = window ? window->window()->focusWidget() : nullptr;
    const auto holds = [focus](QWidget* w) { return w && focus && (w == focus || w->isAncestorOf(focus)); };
    if (holds(window) || std::ranges::any_of(also, holds)) {
        focus_ = focus;
        focus->clearFocus();
    }
    auto take = [this](QWidget* w) {
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            widgets_.emplace_back(w);
        }
    };
    if (window) {
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* w : children) {
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w)) {
                // A line edit inside a combo box or spin box follows its owner.
                if (qobject_cast<QLineEdit*>(w) &&
                    (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
                    continue;
                take(w);
            }
        }
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->isEnabled()) {
                a->setEnabled(false);
                actions_.emplace_back(a);
            }
        }
    }
    for (QWidget* w : also) take(w);
}

BusyCommands::~BusyCommands() {
    for (auto& w : widgets_)
        if (w) w->setEnabled(true);
    for (auto& a : actions_)
        if (a) a->setEnabled(true);
    // The control the work gave the focus to, enabled again now.
    if (QWidget* wanted = g_focus_when_enabled.data(); wanted && wanted->isEnabled()) {
        g_focus_when_enabled = nullptr;
        if (wanted->isVisible()) {
            wanted->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Unless the work moved it on purpose.
    if (focus_ && focus_->isEnabled() && focus_->isVisible() && !focus_->window()->focusWidget())
        focus_->setFocus(Qt::OtherFocusReason);
}

}  // namespace qd::ui

namespace mod_dichiarazioni {

bool unlock_window_update() { return qd::ui::LockWindowUpdate(nullptr); }

}  // namespace mod_dichiarazioni
