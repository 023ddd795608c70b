#pragma once
// Double clicks as a user means them. The toolkit reports the second press of
// a quick pair as a double click to whatever lies under the pointer at that
// moment, also when the first press went to a button that closed its panel or
// window in between: the control uncovered would then act on a double click
// the user never aimed at it (a row editor opening, a list dropping open, a
// button beneath pressed).
//
// The rule: a control acts on a double click only when both presses of it
// fell on that control, at the same place. A lone second press (its first
// press fell elsewhere) does nothing at all, its release included.
//
// The rule holds for the whole application once installed. Every window
// (Form) and every control of this folder that takes double clicks installs
// it when created, and the program start installs it, so no window needs to
// do anything of its own.
class QEvent;
class QObject;

namespace qd::ui {

// Installs the rule on the running application (once; later calls do
// nothing). Does nothing before the application object exists.
void install_double_click_rule();

// Whether the rule is installed on the running application.
bool double_click_rule_installed();

}  // namespace qd::ui
