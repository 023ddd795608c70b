#pragma once
// The search (frmquadrivo.Command6_Click without its window): for every
// planned league the first readable season's matches are loaded into a new
// tmp.mdb and appended to the statistics grid, and every season of the range
// runs the goal lists, the counter pass and the forecast over the same rows;
// then every chosen cup match found in its archive gets its own tmp.mdb, its
// grid row, its cup counter pass (and the season before's) and its forecast.
// The grid, the forecast, the progress display and the closing steps are
// reached through SearchSink, so the search runs without windows in tests.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/league_counter_pass.h"
#include "analysis/search_loading.h"
#include "analysis/search_plan.h"
#include "analysis/season_filters.h"
#include "analysis/season_goal_lists.h"
#include "analysis/team_counters.h"
#include "platform/db/db.h"

namespace qd::analysis {

// The grid rows of one league: data rows first .. first + count - 1 (0-based
// data rows: grid row = first + 2), the same indexes into the analysed matches.
struct LeagueBlock {
    int slot = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    bool operator==(const LeagueBlock&) const = default;
};

// What the forecast of one league season works on.
struct LeagueSeasonWork {
    const LeaguePlan& league;
    const SeasonPlan& season;
    bool later_season;                        // not the league's first season
    LeagueBlock block;                        // the league's grid rows
    const std::vector<LoadedMatch>& rows;     // TMP rows of the block, in order
    const CounterTable& counters;             // after this season's pass (squadre of `work`
                                              // holds them after the league's last season)
    const SeasonGoalLists& goal_lists;        // this season's
    bool half_time_data_flag;
    db::Database& work;                       // tmp.mdb of the league
};

// What the forecast of one cup match works on.
struct CupWork {
    const CupPlan& cup;
    std::size_t row;                          // its data row
    const LoadedMatch& match;
    const CounterTable& counters;
    bool half_time_data_flag;
    db::Database& work;
};

// The forecast's texts of one grid data row: columns 0, 1 (names as the grid
// shows them), 2..64 (percentages, "" for 0), 86..89 (goals).
struct ForecastRow {
    std::string home, away;
    std::array<std::string, 63> percentages;
    std::array<std::string, 4> goals;
};

// The row a forecast writes when no percentage is computed: the names cut as
// the grid shows them (grid_form) and the goal cells of the TMP row as text.
ForecastRow names_and_goals_row(const LoadedMatch& m);

class SearchSink {
public:
    virtual ~SearchSink() = default;
    // Progress and display.
    virtual void league_started(const LeaguePlan&) {}
    virtual void progress(std::int64_t done, std::int64_t total) {}
    // Lets pending window events run; called about every 30 ms.
    virtual void yield() {}
    // The grid: rows appended at the end with the full names in columns 0
    // and 1; one data row rewritten.
    virtual void append_rows(std::span<const AnalysedMatch> added) = 0;
    virtual void write_row(std::size_t data_row, const ForecastRow& row) = 0;
    // The forecasts (avvia_ricerca_CAMP / _DATA / _COMPETIZIONE). The
    // defaults write names_and_goals_row into the rows.
    virtual void forecast_league(const LeagueSeasonWork& work);
    // After the last season of a league that loaded rows, before its tmp.mdb
    // is closed: the league's rows have their final values.
    virtual void league_finished(const LeaguePlan&, const LeagueBlock&, db::Database& work) {}
    virtual void forecast_cup(const CupWork& work);
    // Closing steps, in order, after tmp.mdb of the search is deleted:
    // the working_table, the odds choice lists, the layout (skipped while a
    // saved system is reopened).
    virtual void build_working_table(std::vector<AnalysedMatch>& matches) {}
    virtual void fill_choice_lists() {}
    virtual void lay_out() {}
};

struct SearchOutcome {
    std::vector<AnalysedMatch> matches;   // one per grid data row, in grid order
    std::vector<LeagueBlock> blocks;      // one per league that added rows
    std::vector<std::string> unreadable;  // archives that could not be read
    std::vector<std::string> missing;     // league match days / cup matches not found
};

struct SearchOptions {
    std::string folder;           // the archive folder
    bool reopening = false;       // a saved system is being reopened: no lay_out
    std::chrono::milliseconds yield_every{30};
};

// Steps 4 to 12 of the search. Each step that fails is skipped and named in
// the outcome (unreadable archives, missing match days and cup matches); a
// failure to write tmp.mdb throws (db::DbError).
SearchOutcome run_search(const SearchPlan& plan, const SearchOptions& options, SearchSink& sink);

}  // namespace qd::analysis
