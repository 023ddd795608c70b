#pragma once
// Cup archive databases cl####.mdb: one file per competition and season.
//   archivio   one row per match: ID (Long, auto), data (Date), squadraA,
//              squadraB, risA1, risB1, risA, risB, risAs, risBs, risAr, risBr,
//              fase, gruppo (Text), analizza (Boolean). Indexes: ID (primary),
//              datapart (data, squadraA, squadraB; unique).
//   desc       one row: competition name, season, no value.
//   archivio2  dictionary of typed team names (squadra, index idxsquadra).
// Text fields refuse zero-length text: an absent value is always Null.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/league_layout.h"
#include "archives/offered_seasons.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::archives {

inline constexpr std::string_view cup_archive_prefix = "cl";
inline constexpr std::string_view f1_archive_prefix = "f1";

// Whether `name` is "<prefix>" followed by four digits and ".mdb" (letters
// compared without regard to case) and nothing else: the only names that
// are opened or deleted when they come from a list file.
bool is_archive_file_name(std::string_view name, std::string_view prefix);

// Fields of archivio in table order (ordinal 0 .. 14).
inline constexpr int cup_field_count = 15;
inline constexpr int cup_analysis_field = 14;
std::string_view cup_field_name(int ordinal);

db::TableDef cup_matches_table_def();  // archivio
db::TableDef cup_teams_table_def();    // archivio2

// One row of archivio.
struct CupMatch {
    std::int64_t id = 0;
    std::optional<rt::Date> date;
    // Fields 2..13 in order: squadraA, squadraB, risA1, risB1, risA, risB,
    // risAs, risBs, risAr, risBr, fase, gruppo.
    std::array<Cell, 12> cells;
    bool analizza = false;

    const Cell& team_a() const { return cells[0]; }
    const Cell& team_b() const { return cells[1]; }
    // Text of field 1..13 as the archive grid shows it: the date as
    // "dd/mm/yyyy", a text as stored, "" for no value.
    std::string shown(int field) const;
    bool operator==(const CupMatch&) const = default;
};

// Creates the cup archive at `path` (which must not exist) with its three
// tables and the desc row (name and season stored as given, an empty text as
// no value). Either the whole file is made or the partial file is removed and
// the error thrown.
void create_cup_database(const std::filesystem::path& path, std::string_view name, std::string_view season);

// Creates the next free cl####.mdb of `folder` (lowest number 1..9998 not in
// use, gaps first), whole (create_archive_whole), and returns its file name.
// ArchiveLimitError when all are taken (nothing created); other failures
// throw and leave no file.
std::string create_cup_archive(const std::string& folder, std::string_view name, std::string_view season);

// The matches ordered by date (Null first), then by ID.
std::vector<CupMatch> read_cup_matches(db::Database& database);
// One team's matches as team A (side 0) or team B (side 1), by date. The name
// is bound, never pasted into the SQL text.
enum class TeamSide { A, B };
std::vector<CupMatch> read_team_matches(db::Database& database, TeamSide side, std::string_view team);

// Adds matches in one transaction (ID given by the engine; `analizza` as
// given). Throws db::DbError (3022 for a key given twice) and adds none.
void add_cup_matches(db::Database& database, const std::vector<CupMatch>& matches);

// The integrity check: deletes every match whose date, team A or team B has
// no value, in one pass, and returns how many were deleted. A failure throws
// after deleting nothing.
std::int64_t delete_incomplete_matches(db::Database& database);

// Deletes the archive file. Throws FileError for a name other than
// cl####.mdb, db::DbError (file_in_use) while the archive is open elsewhere.
void delete_cup_archive(const std::string& folder, std::string_view file_name);

// The seasons of the creation window: 1990/1991 first, up to the season
// that begins in the year after `today` (never short of 2024/2025), oldest
// first. The default for `today` is the season that began this year from July
// on, the one that began last year before July; 0 when out of range.
inline constexpr int first_season_year = 1990;
int season_count(const rt::Date& today);
std::string season_text(int index);  // "1990/1991" for 0
int default_season_index(const rt::Date& today);

// The competitions offered by the creation window (index 2 lets the user type
// a name).
inline constexpr std::array<std::string_view, 3> offered_competitions = {"Coppa Uefa", "Uefa Champions League",
                                                                          "Altro"};

// The duplicate check of the creation window: true when no listed archive has
// exactly this name and season (case and blanks count).
struct ListedArchive {
    std::string name;
    std::string season;
};
bool no_listed_archive_like(const std::vector<ListedArchive>& listed, std::string_view name,
                            std::string_view season);

}  // namespace qd::archives
