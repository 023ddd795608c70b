#pragma once
// The search work database tmp.mdb (search layout) and what the search loads
// into it: the analysed matches of a league season, by match day or by date
// window (apri_CAMP / apri_CAMP_DATA over a SeasonCalendar), and of a cup
// match (apri_COMPETIZIONE), with the earlier matches of the cup archive read
// once into plain rows for the cup counter pass.
//
//   TMP      "1", "2" Text (home, away), "3".."90" Single (percentages 3..65,
//            nothing 66..86, goals 87..90); by date also "id" (Long, auto)
//            with its index "id".
//   squadre  the team_counters (counter_table_def).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/league_counter_pass.h"
#include "analysis/season_calendar.h"
#include "analysis/team_counters.h"
#include "archives/league_layout.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::analysis {

inline constexpr std::string_view work_database_file = "tmp.mdb";
inline constexpr std::string_view search_table_name = "TMP";
inline constexpr int search_table_fields = 90;   // "1".."90"

db::TableDef search_table_def(bool by_date);

// One analysed match as loaded: its archive cells and the number of the
// match day (c1 of its calendar row; 0 for a cup match).
struct LoadedMatch {
    archives::Match match;
    std::int64_t match_day = 0;
};

// Whether a team cell names a team: a value that is not only blanks.
bool names_a_team(const archives::Cell& cell);

// apri_CAMP: the matches 1..T\2 of the calendar row whose c1 is the chosen
// match day, in match order; slots without both team names are left out.
// nullopt when the calendar has no such row.
std::optional<std::vector<LoadedMatch>> load_match_day(const SeasonCalendar& calendar, std::string_view match_day_text);

// apri_CAMP_DATA: every match of the calendar (rows in stored order, matches
// 1..T\2) dated from `date` to `date` + `extra_days`, with both team names.
// No date: no match.
std::vector<LoadedMatch> load_date_window(const SeasonCalendar& calendar, const std::optional<rt::Date>& date,
                                          int extra_days);

// The team rows of squadre for the analysed matches. By match day one row per
// team in match order (home, away), on side 1 when the team is the home team
// of an analysed match, else 2; by date two rows per match, home on side 1
// and away on side 2 (a team playing twice has two rows).
CounterTable team_rows_by_match_day(const std::vector<LoadedMatch>& matches);
CounterTable team_rows_by_date(const std::vector<LoadedMatch>& matches);

// The numeric value a goal cell stores in TMP ("87".."90"): a number or Null.
db::Value goal_value(const archives::Cell& cell);

// Creates tmp.mdb at `path` anew (scratch) with TMP and squadre, the TMP rows
// of `matches` and the team rows of `teams`, in one transaction. Throws
// db::DbError when the file cannot be made.
db::Database create_work_database(const std::filesystem::path& path, bool by_date,
                                  const std::vector<LoadedMatch>& matches, const CounterTable& teams);

// The work database of a search: one scratch file tmp.mdb whose two tables
// are emptied and refilled for every league and cup match (`renew`), so they
// hold one league or one cup match at a time; `remove` closes and deletes the
// file. The team rows are written by each counter pass (store_counter_table).
class WorkDatabase {
public:
    explicit WorkDatabase(std::filesystem::path path) : path_(std::move(path)) {}
    ~WorkDatabase();
    WorkDatabase(const WorkDatabase&) = delete;
    WorkDatabase& operator=(const WorkDatabase&) = delete;

    // TMP in the layout (by date or not) holding `matches`, squadre empty, in
    // one transaction. Throws db::DbError.
    db::Database& renew(bool by_date, const std::vector<LoadedMatch>& matches);
    db::Database& database() { return db_; }
    // Closes the database and deletes the file (also when another search
    // left it behind).
    void remove();

private:
    std::filesystem::path path_;
    db::Database db_;
    int layout_ = -1;  // -1 no tables yet, else by_date
};

// ---- cups -------------------------------------------------------------------

// What the search reads of a cup archive for one chosen match.
struct CupRead {
    std::optional<archives::Match> match;   // the archive row of (date, team A, team B); nullopt when none
    std::vector<archives::Match> earlier;   // every match dated strictly before the date, in stored order
};
// The cup archives of a search, each read once (read-only, one query without
// parameters): every row with its date, in stored order. A chosen match (its
// key: date, team A, team B as the index datapart compares them) and the
// matches dated strictly before it are then taken from the rows in memory.
class CupArchives {
public:
    explicit CupArchives(std::string folder) : folder_(std::move(folder)) {}
    // `with_match` false gives only the earlier matches (the season before).
    // Throws db::DbError when the archive cannot be read.
    CupRead read(std::string_view file_name, const rt::Date& date, std::string_view team_a, std::string_view team_b,
                 bool with_match = true);

private:
    struct Rows {
        std::vector<archives::Match> matches;
    };
    std::string folder_;
    std::vector<std::pair<std::string, Rows>> read_;
};

// The cup counter pass (iniz_classifica_COMPETIZIONE) over rows already read:
// each club of a row found in `table` (first row of that name) is credited on
// the side it played. Returns half_time_data_flag.
bool walk_cup_source(const std::vector<archives::Match>& rows, const HandicapRule& handicap, CounterTable& table);

}  // namespace qd::analysis
