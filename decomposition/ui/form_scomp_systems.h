#pragma once
// The football decomposition window's saved system (scrivi_dati as a struct of
// the decomposition file) and its writer for the systems manager.
#include <filesystem>

#include "systems/system_files.h"

namespace qd::decomposition::ui {

class form_scomp;

// The decomposition the window holds now; `bkm3` is the program folder's
// bookmaker columns file, copied in when it exists.
systems::FootballDecompositionFile football_decomposition_file(const form_scomp& window,
                                                               const std::filesystem::path& bkm3);

// Registers the writer under "form_scomp" with the systems manager.
void register_form_scomp_system_writer();

}  // namespace qd::decomposition::ui
