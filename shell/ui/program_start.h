#pragma once
// The start of the program: language step, splash window, main window.
#include <QString>

class frmSplash;

namespace qd::shell::ui {

// Start of the process: the program folder is `program_folder` (the
// executable's folder; tests give their own). Runs the language step, then
// creates and shows the splash window, which loads the main window.
frmSplash* start_program(const QString& program_folder);

// The start routine called by the splash window: folders, list.dat, the
// catalogue rebuild (mod_var::start_main_program_files), then the main window
// shown maximised.
void start_main_program();

}  // namespace qd::shell::ui
