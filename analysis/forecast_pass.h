#pragma once
// The forecast passes of a search over plain rows: a league's rows rewritten
// season after season from the counters accumulated so far and the goal
// lists pooled so far (avvia_ricerca_CAMP / avvia_ricerca_CAMP_DATA), the cup
// match's row (avvia_ricerca_COMPETIZIONE), and the write of the rows into
// TMP of tmp.mdb.
#include <array>
#include <cstddef>
#include <vector>

#include "analysis/forecast.h"
#include "analysis/search_loading.h"
#include "platform/db/db.h"

namespace qd::analysis {

// What the forecast of one league keeps from season to season.
struct LeagueForecast {
    std::vector<EventRow> rows;   // one per analysed match, in TMP order
    GoalListIndex goals;          // the goal lists of the seasons done so far
    bool half_time = false;       // some season's pass met a half-time result
    // Per row, the counter rows of its home and away team (-1: none), found
    // in the first season: the counter table keeps its rows over the seasons.
    std::vector<std::array<std::ptrdiff_t, 2>> counter_rows;

    // A new league of `rows` analysed matches: every code without value.
    void start(std::size_t row_count);
};

struct LeagueSeasonInput {
    const std::vector<LoadedMatch>& matches;  // the analysed matches, in TMP order
    const CounterTable& counters;             // after this season's counter pass
    const SeasonGoalLists& goal_lists;        // this season's
    bool half_time = false;                   // this season's pass met a half-time result
    ForecastMode mode = ForecastMode::ByMatchDay;
    bool normalise = false;                   // by date, only the match in question analysed
};

// One season pass: pools the goal lists and the half-time flag into `state`,
// then rewrites every row from its home team's home counters and its away
// team's away counters (a team without counters contributes nothing).
void forecast_league_season(LeagueForecast& state, const LeagueSeasonInput& input);

// The cup match's row from the counters of team A (home) and team B (away).
EventRow cup_forecast(const LoadedMatch& match, const CounterTable& counters, bool half_time);

// Writes fields "3".."65" of the TMP rows of `work` (stored order; by date
// in the order of "id") from `rows`, in one transaction. Throws db::DbError.
void store_event_rows(db::Database& work, const std::vector<EventRow>& rows, bool by_date);

}  // namespace qd::analysis
