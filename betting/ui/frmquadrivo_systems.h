#pragma once
// The football betting window's saved system: scrivi_dati as a struct of the
// football system file, gathered from the window, the analysis chooser and
// templist.dat, and the window's writer for the systems manager.
#include "systems/system_files.h"

namespace qd::betting::ui {

class frmquadrivo;

// The system the window holds now. Throws qd::Error when a part cannot be
// read (no working table, no analysis chooser).
systems::FootballSystemFile football_system_file(frmquadrivo& window);

// Registers the writer under "frmquadrivo" with the systems manager.
void register_frmquadrivo_system_writer();

}  // namespace qd::betting::ui
