#pragma once
// Redraw freeze, hourglass pointer, yielding to pending window events, a
// guard that keeps a window's own commands disabled while long work runs, the
// rule that no press starts a second command while one runs, and the rule of
// which focus events are the user's moves of the focus.
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/forms.h"

class QAction;

namespace qd::ui {

// Freezes the redraw of one window (the original's LockWindowUpdate). As in
// the original, freezes are not counted: while one window is frozen a freeze
// of another window fails (returns false) and changes nothing; freezing the
// window that is already frozen succeeds; one release ends the freeze,
// whichever window it was on. nullptr releases.
bool LockWindowUpdate(QWidget* window);
// The window frozen now, nullptr when none.
QWidget* frozen_window();

// Scoped freeze: freezes `window` when constructed and releases the freeze
// (whichever window holds it) when destroyed, also when an exception leaves
// the scope, so that the redraw never stays frozen.
class RedrawFreeze {
public:
    explicit RedrawFreeze(QWidget* window);
    ~RedrawFreeze();
    RedrawFreeze(const RedrawFreeze&) = delete;
    RedrawFreeze& operator=(const RedrawFreeze&) = delete;
    bool frozen() const { return frozen_; }  // whether this freeze took effect
    // Releases now (the destructor then does nothing).
    void release();
private:
    bool frozen_ = false;
    bool released_ = false;
};

// The hourglass pointer (the original's Screen.MousePointer = vbHourglass and
// vbDefault). Not counted either: set_normal_pointer ends it at once.
void set_hourglass_pointer();
void set_normal_pointer();
bool hourglass_shown();

// Scoped hourglass: shown while the object lives, the normal pointer after.
class HourglassPointer {
public:
    HourglassPointer();
    ~HourglassPointer();
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
};

// Lets pending window events run (the original's DoEvents), so that progress
// bars move and the window repaints during a long loop. Input to windows that
// a BusyCommands guard disabled is not delivered; while a command runs, a
// user's press goes only where CommandScope lets it.
void do_events();

class QtUiServices;
template <class F>
bool run_handler(QWidget* parent, const QString& heading, F&& handler) noexcept;

// A command of a window runs while one lives. Every handler of a button, menu
// command, grid, list or box runs inside one: the one procedure that runs a
// handler, run_handler (platform/ui/services.h; shell/ui/handler_errors.h
// gives it the translated heading, and guarded() makes a slot of it), opens
// it for the window it is given, and nothing else may; so does every message
// box, input box and file choice while it waits for the user.
//
// While a command runs, a press of the user -- a mouse press, double click or
// release, a wheel turn, a key, a shortcut or text of an input method, a
// touch or a pen's press, a context menu, a drop (from this program or
// another), the window system's close of a window -- reaches only a window opened since the innermost command began
// (created by it, or shown by it for the first time): the message box, input
// box or file dialog it shows, a window it opened and waits on, a popup list
// inside those; and the modal window it shows and waits on. A window that was
// open before and is only hidden and shown again meanwhile is no such window.
// Any other press is dropped, so the second press of a double click, or a
// press on another control or on the main menus, that the window system
// delivers inside the command's event loops (do_events, a message box) starts
// no second command. The moves of a button whose press was dropped are
// dropped with it until its release, also after the command has ended, so a
// drag starts nothing either; a drop is refused. Timers, painting and the
// program's own events run as before.
//
// The focus moves meanwhile as always, but a focus change that the user or
// the window system made (a press gives the focus to what it lands on before
// the press is dropped; a window of another program, or the command's
// message box, takes it from the window that had it) is told to a window
// outside those at once only once no command runs: a control that lost the
// focus and has not got it back gets its FocusOut then, one that got it and
// still has it its FocusIn. So its focus handlers (LostFocus, GotFocus, a
// box's editing finished) never start inside the command, and a change
// undone meanwhile (a message box shown and closed) is told nothing. What was
// held is told before any later input is handled: the next press, key or
// pointer move after the command (one the window system queued behind it
// included) first lets the held changes be told, then goes where it goes; a
// press after which a told change showed a message box is dropped, as the
// user pressed on a screen that has changed since. The program's own focus
// moves (setFocus in a handler) are told at once.
//
// While it lives the command's window (the window `window` belongs to) is
// held as by WindowHold: unloading it meanwhile destroys it only once the
// command has returned.
class CommandScope {
public:
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
private:
    template <class F>
    friend bool run_handler(QWidget* parent, const QString& heading, F&& handler) noexcept;
    friend class QtUiServices;
    // `handler`: opened by run_handler for a window's handler (not by a box).
    CommandScope(QWidget* window, bool handler);
    WindowHold hold_;
    std::size_t depth_;
    bool handler_;
};

// Whether a command runs now (a CommandScope lives).
bool command_running();
// The control that had the focus when the command running now began (the
// button pressed, the grid clicked), whatever the command did with the focus
// since; nothing when no command runs or that control is gone.
QWidget* focus_when_command_began();
// Runs `task` once no command runs: from the event loop, as soon as it
// comes back there while no command runs (the command running now having
// ended, its handler returned); never once `context` is destroyed.
void when_no_command_runs(QObject* context, std::function<void()> task);
// Whether a window's handler runs now (run_handler's scope lives), and how
// many handlers run_handler has run since the program started (for tests:
// a press that ran a window's handler ran it through run_handler).
bool handler_running();
std::uint64_t handlers_run();
// The handlers run through run_handler for the window `widget` belongs to
// (the window a press on it is for) since the program started, other than
// those its timers started (for tests: a press on a control ran its own
// window's handler, not just any handler).
std::uint64_t handlers_run_for(const QWidget* widget);
// The presses dropped since the program started (for tests and logs).
std::uint64_t dropped_presses();

// A window losing or regaining the activation (the user switches to another
// program and back, a message box shows and closes), a menu or pop-up list
// opening over it, or the menu bar taking the keys, is not a control losing
// or getting the focus. Qt tells the control all the same (FocusOut and
// FocusIn with the reasons ActiveWindowFocusReason, PopupFocusReason,
// MenuBarFocusReason), and a line edit finishes its editing on that FocusOut;
// these run none of the controls' focus handlers (GotFocus, LostFocus, what a
// box does as the focus enters or leaves it: select its text, tidy it, put
// the caret at its start), so the text, the caret and the selection stay as
// the user left them. The handlers run when the focus really moves: a press,
// Tab, a shortcut, the program's setFocus.
//
// Whether a focus event of this reason moves the focus between controls.
bool moves_focus(Qt::FocusReason reason);
// Whether `e` is a FocusIn that gave the control the focus (GotFocus), a
// FocusOut that took it away (LostFocus).
bool focus_entered(const QEvent* e);
bool focus_left(const QEvent* e);

// A box that does not give up the focus while what it holds is not
// acceptable (`acceptable` answers, e.g. a date box holding no valid date):
// the user's move away from it to another control of its window (a press,
// Tab, a shortcut) gives the focus back to the box at once, unchanged, and
// the press or shortcut that moved it is dropped, so the command it would
// have started does not run on what the box holds. The window's way out
// (Form::exit_in_force) is let through. The window losing the activation, a
// pop-up or the menu bar taking the keys are no moves (moves_focus), nor is
// the program's own setFocus; a hidden or disabled box gives the focus up.
void keep_focus_until_acceptable(QWidget* box, std::function<bool()> acceptable);
// How many moves away from such boxes were refused since the program
// started (for tests and logs).
std::uint64_t refused_focus_moves();
namespace detail {
void watch_focus_leaving(QLineEdit* box);
bool finished_by_user(const QLineEdit* box);
}  // namespace detail

// Connects the editing finished of `box` (Enter, or the focus leaving it) to
// `slot`, run in `context`'s thread, except the one the box sends as its
// window loses the activation or a pop-up opens over it: that one is sent
// when the user leaves the box or presses Enter (the box itself sends one
// for each edit only).
template <class F>
QMetaObject::Connection on_editing_finished(QLineEdit* box, const QObject* context, F slot) {
    detail::watch_focus_leaving(box);
    return QObject::connect(box, &QLineEdit::editingFinished, context, [box, slot = std::move(slot)]() mutable {
        if (detail::finished_by_user(box)) slot();
    });
}

// Gives `control` the keyboard focus now; while it is disabled (a
// BusyCommands guard holds it), as soon as the guard enables it again. A
// later call, or the control hidden or deleted meanwhile, forgets it.
void set_focus_when_enabled(QWidget* control);

// Disables the commands of a window while long work runs and restores them
// when destroyed (also on an exception): every enabled button, combo box,
// list, grid and action inside `window` (and the extra widgets given) that
// was enabled is disabled; exactly those are enabled again afterwards. The
// control holding the focus (the button just pressed) gets it back; the
// focus does not move on to another control meanwhile, so a window that
// scrolls in its frame stays where the user sees it.
//
// The work may give the focus to a control it shows (a panel's grid) with
// set_focus_when_enabled: that control gets it once the guard has enabled
// it again, in place of the control that held it before.
class BusyCommands {
public:
    explicit BusyCommands(QWidget* window, const QList<QWidget*>& also = {});
    ~BusyCommands();
    BusyCommands(const BusyCommands&) = delete;
    BusyCommands& operator=(const BusyCommands&) = delete;
private:
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<QPointer<QAction>> actions_;
    QPointer<QWidget> focus_;
};

}  // namespace qd::ui

namespace mod_dichiarazioni {

// Ends the redraw freeze, whichever window holds it; true when one was held.
bool unlock_window_update();

}  // namespace mod_dichiarazioni
