#pragma once
// The keys of the desktop the program comes from, in every window and panel
// of the program:
//
// - Escape presses the cancel of where the focus is: the button that leaves
//   the panel or window holding the focus without doing anything else
//   ("Annulla", "Esci", "Chiudi"), with the question its press asks where
//   work would be lost. In order: the cancel of the innermost panel around
//   the focus whose cancel shows (set_cancel_button); the exit of a panel
//   shown in the window's place (Form::set_panel_exit); the cancel of the
//   one panel of the window open with a cancel that can be pressed now (the
//   focus still on the command that opened it; also a window whose way out
//   is on the panel of commands shown for what it was opened to do); the
//   window's exit button (Form::set_exit_button) or its own cancel. A
//   cancel that is disabled now presses nothing; a window without one
//   ignores the key. The key is the window's shortcut, as a dialog's cancel is: it
//   comes before the focused control's own key handling, except where that
//   control takes Escape for itself (a list's label being edited, an open
//   list of a combo box, a pop-up menu). A held key's repeats press nothing.
// - The Menu key and Shift+F10 open the pop-up menu of the focused control
//   as a right click does: on a grid at its current cell, on a list at its
//   selected item (see FlexGrid and ListView), on a text box its own menu.
//   The window system's own keyboard menu event is replaced by this one, so
//   a key opens one menu.
//
// Presses made by these keys go through the same handlers and the same rule
// of commands (CommandScope in guards.h) as the clicks they stand for: a key
// that a running command does not let through presses nothing.
//
// The rule holds for the whole application once installed. Every window
// (Form) installs it when created and the program start installs it, so no
// window needs to do anything of its own beyond naming its cancel buttons.
#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

class QAbstractButton;
class QMenu;
class QScrollArea;
class QWidget;

namespace qd::ui {

// Installs the rule on the running application (once; later calls do
// nothing). Does nothing before the application object exists. Windows
// created before it was installed get it too.
void install_keyboard_rule();

// Whether the rule is installed on the running application.
bool keyboard_rule_installed();

// Names `button` the cancel of `scope`, a panel of a window or the window
// itself: Escape pressed with the focus inside the scope, while the scope
// shows, presses it. A later call for the same scope replaces it; nullptr
// removes it. A window that declared its exit (Form::set_exit_button,
// set_panel_exit) needs no cancel of its own for those.
void set_cancel_button(QWidget* scope, QAbstractButton* button);

// The button Escape presses with the focus on `focus` (a control, a panel,
// a window or a window's frame): see above. nullptr where Escape presses
// nothing. The button may be disabled or hidden now (then nothing is
// pressed).
QAbstractButton* cancel_in_force(const QWidget* focus);

// The original's PopupMenu: shows `menu` where the press that asks for it
// was made (see PressPlace): under the pointer for a click, at the grid's
// current cell or the list's selected item for the Menu key. Outside such a
// press, at the pointer.
void popup_menu(QMenu* menu);

// While one lives, the press a control is handling was made at `global`
// (screen coordinates): a pop-up menu its handlers open shows there. The
// grid and list controls set it around the events of their presses.
class PressPlace {
public:
    explicit PressPlace(const QPoint& global);
    ~PressPlace();
    PressPlace(const PressPlace&) = delete;
    PressPlace& operator=(const PressPlace&) = delete;

private:
    std::optional<QPoint> previous_;
};

// The focus of a panel of a window: when the panel closes with the focus in
// it, the focus goes back to the control that had it when the panel opened
// (the command that opened it), when that control still shows and can take
// it, at once or once the command that closed the panel has ended and gave
// it to no other control. With `takes_focus` the panel also takes the focus
// when it opens, once the command that opened it has ended, unless that
// command gave it to one of the panel's controls or the focus is in another
// window. Form::set_panel_exit and set_cancel_button (for a panel) call it.
void watch_panel_focus(QWidget* panel, bool takes_focus);

// The controls of `container` that Tab reaches now, in the order it reaches
// them: shown, enabled, taking the focus by Tab (a control that passes its
// focus on to another, as an editable combo box's text box, is none); the
// options of one group are one stop, the chosen option (the arrows move
// among them). A scrolling panel of a window whose content holds controls
// is no stop (the rule above gives it no focus by Tab).
QList<QWidget*> tab_stops(const QWidget* container);

// Cells that a press of the mouse edits (a link's admitted hit counts):
// `cells` stand in lines of `per_line` inside `strip`, which becomes one stop
// of Tab. With the focus on the strip the arrows move the current cell, Home
// and End go to the first and the last one, and Space or Return press it as a
// click on it does (`press` with its index, from 0; a held key's repeats
// press nothing). A dotted frame marks the current cell while the strip has
// the focus. A press of the mouse on a cell makes it current and gives the
// strip the focus.
void press_cells_by_keys(QWidget* strip, const QList<QWidget*>& cells, int per_line, std::function<void(int)> press);
// The current cell of such a strip (its index), -1 for another widget.
int current_cell(const QWidget* strip);

// What a key asks of a panel its window scrolls itself.
enum class ScrollKey { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
// A panel that its window scrolls by a bar of its own (the pyramid's sheet,
// a row at a time) becomes a stop of Tab that shows the focus; with the focus
// on it Up, Down, PageUp, PageDown, Home and End (with Ctrl too) call
// `scroll` with what they ask.
void scroll_by_keys(QScrollArea* area, std::function<void(ScrollKey)> scroll);

// Moves the focus to the next (or, with `next` false, the previous) of the
// tab stops of `container` after the control holding it, round from the
// last to the first; from outside the container, to its first (last) one.
// Brings the control into view in a scroll area around it. False, moving
// nothing, when the container has no tab stop.
bool move_focus_within(QWidget* container, bool next);

}  // namespace qd::ui
