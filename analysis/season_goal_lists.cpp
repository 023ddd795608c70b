/*
 * Collects the full-time scores of a season that pass the filters, and maps a score to its
 * exact-result index. Both public builders end in build(), which walks the calendar's facts day by
 * day, so entries keep the stored order. Entries carry team ids, which home_team and away_team
 * resolve through the name list shared with the calendar.
 */
#include "analysis/season_goal_lists.h"

#include <array>

namespace qd::analysis {

std::optional<std::string_view> SeasonGoalLists::home_team(std::size_t k) const
{
    // k is not checked and must be below entries.size().
    const std::int32_t id = entries[k].home;
    if (id < 0) return std::nullopt;
    return std::string_view((*team_names)[static_cast<std::size_t>(id)]);
}

std::optional<std::string_view> SeasonGoalLists::away_team(std::size_t k) const
{
    const std::int32_t id = entries[k].away;
    if (id < 0) return std::nullopt;
    return std::string_view((*team_names)[static_cast<std::size_t>(id)]);
}

// Compares exact text from the start of the list; an unknown name gives no_team.
std::int32_t SeasonGoalLists::team_id(std::string_view name) const
{
    for (std::size_t i = 0; i < team_names->size(); ++i)
        if ((*team_names)[i] == name) return static_cast<std::int32_t>(i);
    return MatchFacts::no_team;
}

namespace {

SeasonGoalLists build(const SeasonCalendar& calendar, const SeasonFilters& filters, const AnalysedPairs* pairs)
{
    SeasonGoalLists lists;
    lists.team_names = calendar.shared_team_names();
    // These early returns leave the team names set but no entries.
    if (filters.by_date && !filters.analysis_date) return lists;
    if (filters.match_in_question && !filters.later_season) return lists;
    const std::int64_t limit = filters.by_date ? rt::to_serial(*filters.analysis_date) : 0;
    // A pair table passed in while the rule is off is ignored, so every pair counts.
    if (!filters.match_in_question) pairs = nullptr;
    else if (!pairs) return lists;
    std::size_t slots = 0;
    for (std::size_t p = 0; p < calendar.days().size(); ++p) slots += calendar.facts(p).size();
    lists.entries.reserve(slots);

    for (std::size_t p = 0; p < calendar.days().size(); ++p) {
        for (const MatchFacts& f : calendar.facts(p)) {
            if (!f.ft_numeric) continue;
            // The no_date test is needed because no_date is the smallest 64-bit value and would
            // pass as earlier than any limit. A match on the analysis date itself is left out.
            if (filters.by_date && (f.date_serial == MatchFacts::no_date || f.date_serial >= limit)) continue;
            if (pairs && !pairs->allows(f.home, f.away)) continue;
            lists.entries.push_back({f.home, f.away, f.ft_home_value, f.ft_away_value});
        }
    }
    return lists;
}

}  // namespace

SeasonGoalLists build_season_goal_lists(const SeasonCalendar& calendar, const SeasonFilters& filters)
{
    // The pair table is built only when build() will consult it; in the other cases it either
    // ignores pairs or returns before using them.
    if (!filters.match_in_question || !filters.later_season) return build(calendar, filters, nullptr);
    const AnalysedPairs pairs(calendar, filters.analysed);
    return build(calendar, filters, &pairs);
}

SeasonGoalLists build_season_goal_lists(const SeasonCalendar& calendar, const SeasonFilters& filters,
                                        const AnalysedPairs& pairs)
{
    return build(calendar, filters, &pairs);
}

namespace {

// Index by [home][away] for scores up to 4-4.
constexpr std::array<std::array<int, 5>, 5> score_index{{
    {21, 11, 12, 14, 17},
    {1, 22, 13, 15, 18},
    {2, 3, 23, 16, 19},
    {4, 5, 6, 24, 20},
    {7, 8, 9, 10, 25},
}};

}  // namespace

// Home wins take 1 to 10, away wins 11 to 20 and draws 21 to 25: 2-1 gives 3, 1-2 gives 13 and 1-1
// gives 22. A side with more than 4 goals or a negative count gives 26.
int exact_score_index_whole(std::int64_t home_goals, std::int64_t away_goals)
{
    if (home_goals < 0 || home_goals > 4 || away_goals < 0 || away_goals > 4) return 26;
    return score_index[static_cast<std::size_t>(home_goals)][static_cast<std::size_t>(away_goals)];
}

int exact_score_index(double home_goals, double away_goals)
{
    // The range is tested before the cast, so the conversion to int cannot overflow. A value such
    // as 1.5 is not whole and leads to 26.
    auto whole = [](double g) { return g >= 0 && g <= 4 && g == static_cast<double>(static_cast<int>(g)); };
    if (!whole(home_goals) || !whole(away_goals)) return 26;
    return exact_score_index_whole(static_cast<std::int64_t>(home_goals), static_cast<std::int64_t>(away_goals));
}

}  // namespace qd::analysis
