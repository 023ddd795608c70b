#pragma once
// League archive databases ca####.mdb: creation, the duplicate check, opening
// (date fields, team table, bound fields), match days as plain values, the
// league's counts, deletion, and the master list of team names drawtc.mdb.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"
#include "archives/league_layout.h"
#include "platform/db/db.h"

namespace qd::archives {

// The creation panel's four choices.
struct LeagueCreation {
    std::string code;    // desc.serie: codice_serie_desc of the chosen long name (empty: no value)
    std::string season;  // desc.stagione, "2012/2013"
    int teams = 0;       // T, 6..30 in the panel
    int match_days = 0;  // G, 6..50 in the panel
};

// All 9998 archive names are taken.
class ArchiveLimitError : public Error {
public:
    ArchiveLimitError();
};
// Message of ArchiveLimitError (Italian; the window translates it).
inline constexpr std::string_view archive_limit_message =
    "La quantità di campionati in archivio ha superato il limite consentito";

// Table definitions of a league archive as created (no date fields yet).
db::TableDef calendario_table_def(int teams);
db::TableDef squadre_table_def();

// Creates the league archive at `path` (which must not exist): calendario with
// ID and c1..c(3T+1) and G rows numbered 1..G, squadre empty, desc with its
// row. Either the whole file is created or, when a step fails, the partial
// file is removed and the error is thrown. Throws qd::Error for choices
// outside 2..99 teams / 1..999 match days or texts a list file cannot hold.
// `before_step` (tests) runs before each step; throwing from it fails that step.
enum class CreationStep { Create, Calendario, Squadre, Desc, Rows };
void create_league_database(const std::filesystem::path& path, const LeagueCreation& choice,
                            const std::function<void(CreationStep)>& before_step = {});

// frmcampionati.creazione_campionato: creates the next free ca####.mdb in
// `folder`, whole (create_archive_whole: built under a work name, then put
// in place), and rebuilds the catalogue lists. Returns the new file name and
// the report of the lists' rebuild (the window tells the user when a list
// could not be written). ArchiveLimitError when all names are taken (nothing
// created, lists not rebuilt); any other failure throws and leaves no
// partial file.
struct CreationResult {
    std::string file_name;
    CatalogueReport lists;
};
CreationResult creazione_campionato(const std::string& folder, const LeagueCreation& choice);

// frmcampionati.ctrl_becmp: true when no listed league archive has this code
// and season (exact comparisons). Reads list.dat; when the file does not
// exist, the archives of the folder themselves are looked at. A list.dat that
// exists but cannot be read throws (it is never taken as "no duplicate").
bool ctrl_becmp(const std::string& folder, std::string_view code, std::string_view season);

// The counts of an open league: team count T and number of match days G.
struct LeagueCounts {
    int teams = 0;
    std::int64_t match_days = 0;
    bool from_list_day = false;  // false: taken from the archive itself
};

// The league's list_day.dat record (first one with this code and season); when
// the file is missing, cannot be read or holds no such record, the team count
// of the archive's desc row and the row count of its calendario. Throws when
// the archive cannot be read either.
LeagueCounts league_counts(const std::string& folder, std::string_view file_name,
                           std::string_view code, std::string_view season);

// A league archive opened by frmcampionati.apri: the database, its two table
// recordsets and the field arrays bound to the calendar's current row.
// Arrays are 1-based like the window's: element 0 is unused.
struct OpenLeague {
    db::Database league_database;
    db::Recordset calendar_recordset;  // on calendario
    db::Recordset teams_recordset;     // on squadre, index "squadre"
    std::vector<db::Field> match_team_fields;       // 2a-1: c(6a-4) home, 2a: c(6a-3) away
    std::vector<db::Field> full_time_home_fields;   // a: c(6a-2)
    std::vector<db::Field> full_time_away_fields;   // a: c(6a-1)
    std::vector<db::Field> half_time_home_fields;   // a: c(6a)
    std::vector<db::Field> half_time_away_fields;   // a: c(6a+1)
    int teams = 0;    // T as given (odd counts included)
    int matches = 0;  // P = T / 2
    // The league's teams as squadre holds them after the opening: the names
    // found in the match days, in the order found. The standings rank these
    // (squadre itself may be out of date when the file cannot be written).
    std::vector<std::string> team_rows;
    // The archive and its folder could be written when it was opened, and
    // its disk had room for what the opening wrote: the opening and the
    // standings write only then (a full disk is read as a folder that cannot
    // be written).
    bool writable = false;

    // Match day `number` (row whose c1 is its number as text); nullopt when
    // there is no such row. Leaves calendar_recordset on that row.
    std::optional<MatchDay> read_match_day(int number);
    // Writes the matches of `day` (at most P) into the row of day.number in one
    // edit; an empty text is stored as " ", dates d1..dM as given (no value
    // for nullopt; fields the table lacks are skipped). false when the row
    // does not exist (nothing written).
    bool write_match_day(const MatchDay& day);
    // The team rows in the order of squadre's index (team_rows sorted).
    std::vector<std::string> team_names();
    // Rows of calendario.
    std::int64_t match_day_count();
};

// Appends the Date fields d1..dM to `calendario` when its last field is not a
// date field (M from the number K of its last field cK); returns M, 0 when the
// table already ends with a date field. Once in the life of an archive: on
// its first opening and before an update stores its rows.
int append_missing_date_fields(db::Database& database);

// frmcampionati.apri: opens folder/file_name (shared, read and write) with T
// teams (from league_counts); appends d1..dM when the last field of
// calendario is not a date field; rebuilds squadre from the match days: the
// distinct team names (not Null, not blank, compared without regard to case)
// of the match days in stored order until T names are found, each with
// cl1..cl17 = -1; binds the field arrays. Writes only what differs from what
// the file holds (squadre is rewritten when its rows are not those names with
// -1), and nothing when the file or its folder cannot be written or its disk
// is full: the league is then read as it is (no date fields, the team rows
// kept in team_rows).
OpenLeague apri(const std::string& folder, std::string_view file_name, int teams);

// Deletes the league archive and rebuilds the catalogue lists. Throws
// db::DbError when the file cannot be deleted (open elsewhere).
CatalogueReport delete_league_archive(const std::string& folder, std::string_view file_name);

// ---- master list of team names
inline constexpr std::string_view team_names_file = "drawtc.mdb";
// Creates drawtc.mdb in `folder` with its empty tables squadre (squadre Text,
// index "squadre") and schedine (data Date, index "data") when the file does
// not exist. Returns true when it created it.
bool ensure_team_names_database(const std::string& folder);

}  // namespace qd::archives
