#pragma once
// Double clicks as a user means them. The toolkit reports the second press of
// a quick pair as a double click to whatever lies under the pointer at that
// moment, also when the first press went to a button that closed its panel or
// window in between: the control uncovered would then act on a double click
// the user never aimed at it (a row editor opening, a list dropping open, a
// button beneath pressed).
//
// The rule: a control acts on a double click only when both presses of it
// fell on that control, at the same place: no farther apart on either axis
// than the toolkit's double-click distance, as the toolkit itself measures.
// A second press elsewhere is one of three kinds:
// - on another control that was on screen all along, beside the one pressed
//   first (the next button; a grid tells its own cells apart): a plain press of that
//   control, which acts on it as on any click;
// - on the same control farther off than a double click allows: a plain press
//   as well;
// - on a control the first press uncovered or brought up (the control first
//   pressed went away: its panel or window closed, hid or was deleted; or
//   what lies there now was shown, or what lay there hidden, since the first
//   press): nothing at all, its release included. The user aimed at what lay
//   there before.
//
// The rule holds for the whole application once installed. Every window
// (Form) and every control of this folder that takes double clicks installs
// it when created, and the program start installs it, so no window needs to
// do anything of its own.
class QEvent;
class QObject;
class QPoint;

namespace qd::ui {

// Installs the rule on the running application (once; later calls do
// nothing). Does nothing before the application object exists.
void install_double_click_rule();

// Whether the rule is installed on the running application.
bool double_click_rule_installed();

// Whether a second press at `second` (global) is near enough to the first at
// `first` to make a double click: each axis moved no more than the
// double-click distance of the style hints.
bool within_double_click_distance(const QPoint& first, const QPoint& second);

}  // namespace qd::ui
