#pragma once
// bkm2.dat in the program folder: the bookmaker names offered while a
// bookmaker name is typed in the odds entry.
#include <filesystem>
#include <string>
#include <vector>

namespace qd::decomposition {

// The ten names written into a missing bkm2.dat.
const std::vector<std::string>& default_bookmaker_names();

// Writes bkm2.dat with the ten default names when `file` does not exist (an
// existing file is never rewritten), then reads every record's name. A file
// that cannot be read to its end gives the names read before the failure;
// `complete` (when given) tells whether the whole file was read.
std::vector<std::string> load_bookmaker_names(const std::filesystem::path& file, bool* complete = nullptr);

}  // namespace qd::decomposition
