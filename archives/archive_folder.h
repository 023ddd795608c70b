#pragma once
// File names in the archive folder: compared without regard to case (as on
// the original platform), listed in a fixed order, and kept inside the folder.
#include <string>
#include <string_view>
#include <vector>

namespace qd::archives {

// True when `name` matches a pattern of the folder listing: letters compared
// without regard to case, "*" any run of characters, "?" one character.
bool matches_file_pattern(std::string_view name, std::string_view pattern);

// Names (no folder) of the regular files of `folder` matching `pattern`, in
// listing order: by name without regard to case, then by the exact bytes.
// Throws FileError when the folder cannot be listed.
std::vector<std::string> list_folder(const std::string& folder, std::string_view pattern);

// Path of the file of `folder` whose name equals `name` without regard to case
// (the exact name when it exists, else the first other spelling found); the
// exact spelling folder/name when no such file exists. Throws FileError when
// `name` is not a bare file name (empty, ".", "..", or holding a separator).
std::string file_in_folder(const std::string& folder, std::string_view name);

// Whether such a file exists (any spelling).
bool file_exists_nocase(const std::string& folder, std::string_view name);

// The room an analysis's work files need at least on the archive folder's
// disk for them to be made there.
inline constexpr unsigned long long work_room_bytes = 16ull * 1024 * 1024;

// Whether the disk of `folder` has that room (true when it cannot be told).
bool folder_has_room_for_work(const std::string& folder);

// The folder of the analysis work databases (tmp.mdb): the archive folder,
// or, when this process cannot write there (a read-only disk or folder) or
// its disk is full (less than work_room_bytes free), a folder of the
// process's own, made once under the system's temporary folder
// (quadrivo-work-XXXXXX, readable by its user only, held by the process
// while it runs) and removed when the process ends, so that the archives of
// a read-only folder are analysed all the same. Throws FileError when that
// folder cannot be made either.
std::string work_folder(const std::string& archive_folder);

// The system's temporary folder (TMPDIR, else /tmp), where work folders are made.
std::string system_temp_folder();

// What programs ended by force (killed, a crash, the machine stopped) left in
// `temp_folder`: every work folder of this user's that no running program
// holds is removed with everything in it. A folder is such a work folder by
// its name and the mark its program put in it; a link, a folder of another
// user's, one without the mark, one a running program holds and one that
// cannot be removed are left as they are. Returns how many were removed.
int remove_abandoned_work_folders(const std::string& temp_folder);

// Lower case of ASCII letters (file names and patterns).
std::string ascii_lower(std::string_view text);

}  // namespace qd::archives
