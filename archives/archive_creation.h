#pragma once
// A new archive comes into the archive folder whole or not at all. It is
// built under a work name that no list, folder scan or numbering takes
// ("~create-cl0001.mdb.tmp"), flushed to the disk once whole, and only then
// given its own name, which it never takes from another file; the catalogue
// lists follow. A creation the end of the program cut short (a crash, a kill,
// a power cut) leaves either nothing under an archive's name, or the archive
// whole, which the next start lists. What it left under its work name is
// removed by the next start, which also removes the other leftovers of the
// program's own writes there: never an archive, never a file the program
// did not name.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/codepage.h"

namespace qd::archives {

// The name the archive `archive_name` is built under: "~create-<name>.tmp".
std::string creation_work_name(std::string_view archive_name);

// Makes the archive `file_name` of `folder`: `build` makes the database at
// the path it is given (a work name beside it, which does not exist) and
// closes it; the file is then flushed and renamed to `file_name`. Any
// failure removes what was built and rethrows, the archive named by
// `file_name` (a db::DbError whose subject was the work name names the
// archive instead); db::DbError database_exists when a file of that name
// exists. A work file that an earlier creation of the same name left is
// removed first.
void create_archive_whole(const std::string& folder, const std::string& file_name,
                          const std::function<void(const std::filesystem::path&)>& build);

// What the start's tidying of the archive folder removes
// (qd::rt::remove_interrupted_writes), the leftovers of the program's own
// writes there that the end of a program cut short:
//  - the work file of a creation (any "~create-<archive>.tmp", with its
//    journal and lock file);
//  - the journal of an archive that is gone (a deletion cut short between
//    the archive and its journal), and its lock file;
//  - the temporary copy of a list or settings file replaced whole
//    ("list2.dat.tmp"; list.dat, list2.dat, list3.dat, list_day.dat,
//    hnd.dat, maxsc.dat), a link of that name too.
// A lock file goes only while no process holds it. An archive, listed or
// not, and a file of a name the program does not make are kept.
rt::LeftoverRule archive_folder_leftovers(const std::string& folder);

// The start's tidying of the archive folder, done only while this process
// holds the folder (the lock the program holds for its whole run, else one
// of its own for the moment): never while another process (quadrivo-maker's
// apply) works there, nor where no lock can be taken. Returns the names
// removed.
std::vector<std::string> tidy_archive_folder(const std::string& folder);

}  // namespace qd::archives
