#pragma once
// The Formula 1 betting window's saved system: scrivi_dati as a struct of the
// Formula 1 system file, gathered from the window, the grand-prix picker and
// the analysis table, and the window's writer for the systems manager.
#include "systems/system_files.h"

namespace qd::betting::ui {

class Form_f1g;

// The order of the analysis rows in the file, on the writer's and the
// reader's side alike: championship, then driver; rows tied in both keep the
// order the analysis appended them in (the table's stored order).
inline constexpr const char* kF1SystemRowOrder = "\"20\" ASC, \"2\" ASC";

// The system the window holds now. Throws qd::Error when a part cannot be
// read (no analysis table).
systems::F1SystemFile f1_system_file(Form_f1g& window);

// Registers the writer under "Form_f1g" with the systems manager.
void register_Form_f1g_system_writer();
// Registers the reopening of a Formula 1 system over the real windows
// (Form_f1g_reopen.cpp).
void register_Form_f1g_system_reader();

}  // namespace qd::betting::ui
