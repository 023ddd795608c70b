#pragma once
// Rebuilding the catalogue list files from the archives of the folder.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_lists.h"

namespace qd::archives {

// An archive left out of the lists, and why: the error that stopped its
// reading, or (when none) an Italian text for the window to translate.
struct SkippedArchive {
    std::string file_name;
    std::exception_ptr error;
    std::string reason;
};

// The reason of an archive whose values the list file cannot hold.
inline constexpr const char* unlistable_value_reason = "un valore contiene virgolette o un a capo";

// What the folder holds, read with one open per archive. League archives in
// listing order (name without regard to case): list.dat and list_day.dat
// records side by side. An archive whose desc row (or, for a league, whose
// calendario) cannot be read is skipped whole.
struct CatalogueScan {
    std::vector<LeagueListRecord> leagues;
    std::vector<ListDayRecord> league_days;
    std::vector<ArchiveListRecord> cups;
    std::vector<ArchiveListRecord> f1;
    std::vector<SkippedArchive> skipped;
};

CatalogueScan scan_archive_folder(const std::string& folder);

struct CatalogueReport {
    std::vector<SkippedArchive> skipped;      // archives without a record
    std::vector<std::string> unwritten_files; // list files that could not be written (old copy kept)
    bool ok() const { return skipped.empty() && unwritten_files.empty(); }
};

// The archives of a report left out because a change a crash cut short
// waits to be undone in them and their folder cannot be written to undo it
// (db::DbErrorKind::Unfinished), by file name.
std::vector<std::string> archives_waiting_for_their_folder(const CatalogueReport& report);

// The archives named "<prefix>####.mdb" of `folder` that wait, as above:
// a change a crash cut short lies in their journal, and neither they nor
// their folder can be written to undo it (a reader undoes it wherever it
// can be written, so that none waits there). Read only: nothing is written.
// None when the folder cannot be listed.
std::vector<std::string> archives_waiting_in(const std::string& folder, std::string_view prefix);

// mod_var.build_archive_lists followed by mod_var.sort_archive_lists, in one
// pass: writes list.dat, list2.dat and list3.dat in their sorted form and
// list_day.dat in listing order, each file replaced whole; writes the default
// hnd.dat when none exists. Throws FileError when the folder cannot be listed.
CatalogueReport rebuild_catalogue_lists(const std::string& folder);

// The start's work on the archive folder: what the end of an earlier
// program cut short left of its own writes is removed while this process
// holds the folder (tidy_archive_folder: a creation's work file, a list's
// temporary copy), then the lists are rebuilt (an archive whose change a crash cut
// short is made whole as it is read, where its folder can be written).
CatalogueReport rebuild_catalogue_lists_at_start(const std::string& folder);

// The two steps apart, as files between them hold them: the build writes the
// lists in listing order with the league sort key quoted; the sort rewrites
// list.dat, list2.dat and list3.dat in place in their orders (a list that is
// missing or cannot be read is left as it is).
CatalogueReport build_archive_lists(const std::string& folder);
CatalogueReport sort_archive_lists(const std::string& folder);

}  // namespace qd::archives
