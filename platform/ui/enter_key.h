#pragma once
// Return and the keypad's Enter on a focused button press it, in every window
// and panel of the program, as on the desktop the program comes from and in
// every desktop dialog: the key does what a click of the button does (the
// same handler, through the same rule of commands), once a press; a held
// key's repeats press nothing more. Space presses a focused button as ever.
//
// A button that answers the key itself is left to it: the buttons of the
// toolkit's dialogs (a message box's) and a panel's default button, which a
// text box beside it presses with its own Enter (the duplicate panel's
// "Conferma"). A key that a running command does not let through (see
// CommandScope in guards.h) presses nothing.
//
// The rule holds for the whole application once installed. Every window
// (Form) installs it when created and the program start installs it, so no
// window needs to do anything of its own.
class QPushButton;

namespace qd::ui {

// Installs the rule on the running application (once; later calls do
// nothing). Does nothing before the application object exists. Buttons
// created before it was installed get it too.
void install_enter_key_rule();

// Whether the rule is installed on the running application.
bool enter_key_rule_installed();

}  // namespace qd::ui
