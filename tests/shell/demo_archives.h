#pragma once
// A program folder's archives to show in windows: two league seasons with
// their last match days to play (France 2019/20 from match day 29, Germany
// from 30), the Champions League 2019/20 from its round of 16, and a
// Formula 1 championship with one grand prix run and one to come. Written
// through the archive code from the shared match data; the catalogue lists
// rebuilt as at start-up. Used by the layout audit and by the demo-archive
// tool of the screenshot script.
#include <string>

namespace qd::test {

// Writes the archives into `archive_folder` (it must exist). False (nothing
// or part written) when the shared match data are missing.
bool write_demo_archives(const std::string& archive_folder);

}  // namespace qd::test
