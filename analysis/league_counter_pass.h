#pragma once
// The league counter pass: the past matches of one league season credited to
// the team_counters of the clubs of the analysed matches, through three steps
// per walked match (venue and result, standings, handicap), and the one call
// per league season that the search makes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/season_calendar.h"
#include "analysis/season_filters.h"
#include "analysis/season_goal_lists.h"
#include "analysis/team_counters.h"

namespace qd::analysis {

// ---- handicap setting ---------------------------------------------------

struct HandicapRule {
    Side side = Side::Home;  // the side that receives the handicap
    double goals = 0;        // h, held in single precision
};

// The setting from the two texts of hnd.dat: a side that reads as the number
// 1, or that is empty or not a number, is the home side; any other number the
// away side. The value is the number its text begins with ("." decimal
// point), 0 when it does not begin with one.
HandicapRule handicap_rule(std::string_view side_text, std::string_view value_text);
// hnd.dat of `folder`; a missing or unreadable file gives the home side with
// h = 0 (the plain result of the match).
HandicapRule read_handicap_rule(const std::string& folder);

enum class HandicapResult { One, Draw, Two };
// Home side: 1 when H + h > A, 2 when H + h < A, X when equal; away side: 1
// when H > A + h, 2 when H < A + h, X when equal.
HandicapResult handicap_result(std::int64_t home_goals, std::int64_t away_goals, const HandicapRule& rule);

// ---- the three steps, each for one club of a walked match -----------------
// `walked_side`: the side the club played in the walked match. Goal figures
// are the walked match's own (MatchScore).

// Venue update (the club played the walked match on its cl94 side):
// cl95/cl112, full- and half-time thresholds, half-time outcome,
// half-time/full-time outcome, full-time outcome counters and exact score.
// Returns true when the match has a half-time result (half_time_data_flag).
bool apply_venue(TeamCounters& club, Side walked_side, const MatchScore& score);
// Other-side update: cl112 and the all-match thresholds with home and away
// exchanged (cl104..cl109).
void apply_other_side(TeamCounters& club, const MatchScore& score);
// Standings cl1..cl17 (unset rule); nothing without a full-time result.
void apply_standings(TeamCounters& club, Side walked_side, const MatchScore& score);
// Handicap cl66..cl71; nothing without a full-time result.
void apply_handicap(TeamCounters& club, Side walked_side, const MatchScore& score, const HandicapRule& rule);

// ---- the pass -------------------------------------------------------------

// Upper match day U: the walked days are 1..U-1. The newest season
// (season_number 1): the chosen match day text read as a number and rounded
// (0 when it is not a number). An older season: every match day of a
// season in which each club meets every other twice, from the season's own
// team count (2T-2 days for an even T, 2T for an odd T), + 1.
std::int64_t upper_match_day(int season_number, std::string_view chosen_day_text, int season_teams);

// Called with (matches counted so far, progress total) after every counted
// match.
using PassProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct CounterPassResult {
    bool half_time_data_flag = false;  // a venue match with a half-time result was met
    std::int64_t walked_matches = 0;   // matches that counted
    std::int64_t progress_total = 0;   // (U - 1) x (teams \ 2)
};

// iniz_classifica_CAMP: for match days 1..U-1 (the row whose c1 is the day),
// matches 1..teams \ 2 of the season's own team count; each match that passes
// `filters` is credited to every row of `table` named like each of its clubs
// (jet_equal), each row by its own cl94: venue or other-side update, then
// standings and handicap. A club missing from the table is skipped and the
// other club still credited. Everything happens in memory.
CounterPassResult walk_league_season(const SeasonCalendar& calendar, std::int64_t upper_day,
                                     const SeasonFilters& filters, const HandicapRule& handicap,
                                     CounterTable& table, const PassProgress& progress = {});
// The same with the analysed pairs of `filters` already indexed for this
// calendar (used only when filters.match_in_question).
CounterPassResult walk_league_season(const SeasonCalendar& calendar, std::int64_t upper_day,
                                     const SeasonFilters& filters, const AnalysedPairs& pairs,
                                     const HandicapRule& handicap, CounterTable& table,
                                     const PassProgress& progress = {});

// ---- one league season of a search ----------------------------------------

struct LeagueSeasonRequest {
    int season_number = 1;        // 1 the league's newest season, 2 the one before ...
    std::string chosen_day_text;  // the chooser's match day of the league
    SeasonFilters filters;
    HandicapRule handicap;
};

struct LeagueSeasonCounters {
    CounterPassResult pass;
    SeasonGoalLists goal_lists;
};

// The season goal lists and the counter pass of one league season, over a
// calendar read once (read_season_calendar). `table` accumulates over the
// seasons of the league; the caller writes it into squadre once per pass
// (store_counter_table).
LeagueSeasonCounters count_league_season(const SeasonCalendar& calendar, const LeagueSeasonRequest& request,
                                         CounterTable& table, const PassProgress& progress = {});

}  // namespace qd::analysis
