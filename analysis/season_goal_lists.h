#pragma once
// The season goal lists: one entry per played match of the league season
// being analysed (its two teams and full-time goals), which the forecast
// reads for its goal events and, by date, its exact scores; and the
// exact-score index of a score.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/season_calendar.h"
#include "analysis/season_filters.h"

namespace qd::analysis {

struct GoalListEntry {
    std::int32_t home = MatchFacts::no_team;  // SeasonGoalLists::team_names index; no_team: no value
    std::int32_t away = MatchFacts::no_team;
    double home_goals = 0;  // full-time goals as numbers (1.5 stays 1.5)
    double away_goals = 0;
};

// home_goal_list and away_goal_list side by side: entry k of both describes
// the same match. Entries in calendar order (stored row order, then match
// order); the count is wide.
struct SeasonGoalLists {
    // The season's team texts (shared with its calendar; never null).
    std::shared_ptr<const std::vector<std::string>> team_names = std::make_shared<const std::vector<std::string>>();
    std::vector<GoalListEntry> entries;

    std::size_t size() const { return entries.size(); }
    // Team texts of entry k; nullopt for a cell without value.
    std::optional<std::string_view> home_team(std::size_t k) const;
    std::optional<std::string_view> away_team(std::size_t k) const;
    // The index in team_names of a team text compared exactly (case-sensitive),
    // or MatchFacts::no_team: entries compare by it.
    std::int32_t team_id(std::string_view name) const;
};

// ContaGOL2012: every row of the calendar, matches 1..teams \ 2 (the season's
// own count) of each; a match is recorded when both full-time cells are
// numeric (numeric_goal) and it passes the date and "match in question"
// filters of `filters`.
SeasonGoalLists build_season_goal_lists(const SeasonCalendar& calendar, const SeasonFilters& filters);
// The same with the analysed pairs of `filters` already indexed for this
// calendar (used only when filters.match_in_question).
SeasonGoalLists build_season_goal_lists(const SeasonCalendar& calendar, const SeasonFilters& filters,
                                        const AnalysedPairs& pairs);

// NumeroEventoRisEsatti: 1..25 for the scores 1-0, 2-0, 2-1, 3-0, 3-1, 3-2,
// 4-0, 4-1, 4-2, 4-3, 0-1, 0-2, 1-2, 0-3, 1-3, 2-3, 0-4, 1-4, 2-4, 3-4, 0-0,
// 1-1, 2-2, 3-3, 4-4 (home goals first); 26 for any other score, a goal count
// above 4 or one that is not a whole number (1.5) included.
int exact_score_index(double home_goals, double away_goals);
// The same for whole goal counts.
int exact_score_index_whole(std::int64_t home_goals, std::int64_t away_goals);
// The event code of an exact-score index: index + 39 (40..65).
inline int exact_score_event_code(int index) { return index + 39; }

}  // namespace qd::analysis
