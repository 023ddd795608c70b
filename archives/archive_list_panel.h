#pragma once
// The archive list of the cup and Formula 1 windows: the list file of the
// kind (list2.dat for cups, list3.dat for Formula 1 and motorbikes) rebuilt
// from the desc row of every archive of the folder, sorted by season
// (newest first) then name (case ignored), and read back to fill the list.
// One implementation for the four windows that show such a list.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"

namespace qd::archives {

enum class ArchiveKind { Cup, Formula1 };

// "list2.dat" / "list3.dat", "cl" / "f1".
std::string_view list_file_of(ArchiveKind kind);
std::string_view prefix_of(ArchiveKind kind);

// A name the creation window of the kind offers from its own list ("Coppa
// Uefa", "Motomondiale - MotoGP" ...; not the entry that lets the user type a
// name). Such a name is stored in Italian as offered and shown in the
// interface language; a name the user typed is shown as typed.
bool offered_archive_name(ArchiveKind kind, std::string_view name);

struct ArchiveListRefresh {
    std::vector<ArchiveListRecord> records;  // as written, in list order
    std::vector<SkippedArchive> skipped;     // archives left out, and why
    // Set when the list file could not be written (the error): it keeps its
    // former content, `records` still holds what the folder has.
    std::exception_ptr write_error;
};

// scrivi_lista + ordina_lista_archivi: every "<prefix>####.mdb" of the folder
// opened once (shared, read-only), its desc row read, the records sorted
// (season descending, then name ascending, both case-insensitive; a value
// missing sorts last in the season order, first in the name order as the
// database sorted them: sort_archive_list, the start's order too, so that
// the file changes only when an archive came or went) and the list file
// replaced whole where its bytes differ. An archive that
// cannot be opened or read is skipped. On a folder that cannot be written
// the list file is left as it is, unwritten and untried (write_error stays
// empty). Throws FileError when the folder cannot be listed, and then writes
// nothing.
ArchiveListRefresh refresh_archive_list(const std::string& folder, ArchiveKind kind);

// carica_griglia's source: the records of the list file in file order, each
// with its own four values (a #NULL# fourth value stays empty, never the
// previous record's). nullopt when the file does not exist; throws when it
// exists but cannot be read. Records whose file name is not "<prefix>####.mdb"
// are left out: nothing is opened or deleted by such a name.
std::optional<std::vector<ArchiveListRecord>> read_archive_list_records(const std::string& folder,
                                                                         ArchiveKind kind);

// Width of the season column after filling, twips. The archive windows
// narrow it to 1250 above 4 items and set it back to 1500 otherwise; the
// creation windows narrow it above 5 items and leave it otherwise.
enum class SeasonColumnRule { ArchiveWindow, CreationWindow };
inline constexpr double season_column_full = 1500;
inline constexpr double season_column_narrow = 1250;
double season_column_width(std::size_t items, SeasonColumnRule rule, double current_width);

}  // namespace qd::archives
