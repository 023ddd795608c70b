#pragma once
// The football betting window's saved system: scrivi_dati as a struct of the
// football system file, gathered from the window, the analysis chooser and
// templist.dat, and the window's writer for the systems manager.
#include "systems/system_files.h"

namespace qd::betting::ui {

class frmquadrivo;
class SearchProgressView;

// The system the window holds now. Throws qd::Error when a part cannot be
// read (no working table, no analysis chooser).
systems::FootballSystemFile football_system_file(frmquadrivo& window);

// Registers the writer under "frmquadrivo" with the systems manager.
void register_frmquadrivo_system_writer();

// carica_dati_scommessa after the search: the rest of a parsed system laid
// over the fresh working table and window (rows, amounts, links, bets,
// buttons, the cells for verifica_partite_scommessa), every count, total,
// win and yield made from the selection and the bets as the window's own
// commands make them. The caller lays the window out. `progress` may be
// null. False when the stakes saved with a stabilisation were set aside
// (no stabilisation makes them): the bets carry the unit stake.
bool apply_saved_system(frmquadrivo& window, const systems::FootballSystemFile& file, SearchProgressView* progress);

// Registers the window's steps of the reopening of a football system.
void register_frmquadrivo_system_reader();

}  // namespace qd::betting::ui
