// Season goal lists: which played matches are listed, with which values, and
// the exact-score index of a score.
#include <gtest/gtest.h>

#include <set>

#include "analysis/season_goal_lists.h"

using namespace qd::analysis;
using qd::archives::Cell;
using qd::archives::Match;
using qd::archives::MatchDay;
using qd::rt::Date;

namespace {

// Club names are always present here; only the goal cells can lack a value. A match is undated
// unless a date is passed.
Match match(const char* home, const char* away, Cell fh, Cell fa, std::optional<Date> date = std::nullopt)
{
    Match m;
    m.home_team = home;
    m.away_team = away;
    m.ft_home = std::move(fh);
    m.ft_away = std::move(fa);
    m.date = date;
    return m;
}

// The defaulted comparison lets whole vectors be checked at once. Comparing the goals as exact
// doubles is fine because the values used, such as 1.5, have an exact binary form.
struct Listed {
    std::string home, away;
    double h, a;
    bool operator==(const Listed&) const = default;
};

std::vector<Listed> listed(const SeasonGoalLists& l)
{
    std::vector<Listed> out;
    for (std::size_t k = 0; k < l.size(); ++k)
        out.push_back({std::string(l.home_team(k).value_or("<none>")), std::string(l.away_team(k).value_or("<none>")),
                       l.entries[k].home_goals, l.entries[k].away_goals});
    return out;
}

}  // namespace

TEST(ExactScore, index_and_event_code_of_each_score)
{
    struct Case {
        double h, a;
        int index;
    };
    // Home wins up to 4 goals take 1 to 10, and the mirrored away win is 10 higher: 3-2 is 6 and
    // 2-3 is 16. Draws from 0-0 to 4-4 take 21 to 25. Everything else shares 26: a side above 4, a
    // fraction or a negative number.
    const Case cases[] = {
        {1, 0, 1},   {2, 0, 2},   {2, 1, 3},   {3, 0, 4},   {3, 1, 5},   {3, 2, 6},   {4, 0, 7},
        {4, 1, 8},   {4, 2, 9},   {4, 3, 10},  {0, 1, 11},  {0, 2, 12},  {1, 2, 13},  {0, 3, 14},
        {1, 3, 15},  {2, 3, 16},  {0, 4, 17},  {1, 4, 18},  {2, 4, 19},  {3, 4, 20},  {0, 0, 21},
        {1, 1, 22},  {2, 2, 23},  {3, 3, 24},  {4, 4, 25},  {5, 0, 26},  {0, 5, 26},  {5, 5, 26},
        {10, 1, 26}, {1.5, 0, 26}, {0, 0.5, 26}, {-1, 0, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "-" + std::to_string(c.a));
        EXPECT_EQ(exact_score_index(c.h, c.a), c.index);
    }
    // All three codes checked are the index plus 39: 6 gives 45, 26 gives 65 and 21 gives 60.
    EXPECT_EQ(exact_score_event_code(exact_score_index(3, 2)), 45);
    EXPECT_EQ(exact_score_event_code(exact_score_index(5, 0)), 65);
    EXPECT_EQ(exact_score_event_code(exact_score_index(0, 0)), 60);
}

TEST(SeasonGoalLists, lists_every_match_with_two_numeric_full_time_cells_in_calendar_order)
{
    // The rows are stored as days 2, 1, 3 to show that calendar order means row order and not the
    // order of the day numbers.
    const std::vector<MatchDay> days{
        {2, {match("Alfa", "Beta", "2", "1"), match("Gamma", "Delta", " ", " ")}},
        {1, {match("Beta", "Gamma", "1.5", "0"), match("Delta", "Alfa", "2 ", "-")}},
        {3, {match("Gamma", "Alfa", std::nullopt, "1"), match("Delta", "Beta", " 0", "3")}},
    };
    const SeasonGoalLists l = build_season_goal_lists(SeasonCalendar::from_match_days(4, days), {});
    // One match of each day survives. The blanks of Gamma-Delta, the dash of Delta-Alfa and the
    // missing home goals of Gamma-Alfa each drop their match, while " 0" with its leading space
    // reads as 0.
    EXPECT_EQ(listed(l), (std::vector<Listed>{{"Alfa", "Beta", 2, 1}, {"Beta", "Gamma", 1.5, 0}, {"Delta", "Beta", 0, 3}}));
    // A fractional result such as 1.5-0 is numeric, so it is listed, but it falls into the shared
    // index 26.
    EXPECT_EQ(exact_score_index(l.entries[1].home_goals, l.entries[1].away_goals), 26);
}

TEST(SeasonGoalLists, a_season_without_results_gives_empty_lists)
{
    const std::vector<MatchDay> days{{1, {match("Alfa", "Beta", " ", " "), match("Gamma", "Delta", "-", "-")}}};
    EXPECT_EQ(build_season_goal_lists(SeasonCalendar::from_match_days(4, days), {}).size(), 0u);
}

TEST(SeasonGoalLists, reads_the_matches_of_the_season_own_team_count_per_day)
{
    // 17 clubs: eight matches a row; a ninth slot of the row is not read.
    MatchDay day{1, {}};
    const char* homes[] = {"H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9"};
    const char* aways[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"};
    // All nine matches have a result, so the size of the lists depends only on how many slots are
    // read.
    for (int i = 0; i < 9; ++i) day.matches.push_back(match(homes[i], aways[i], "1", "1"));
    // The slots read are half the team count, rounded down: 17 gives 8 and 18 gives 9.
    EXPECT_EQ(build_season_goal_lists(SeasonCalendar::from_match_days(17, std::vector<MatchDay>{day}), {}).size(), 8u);
    EXPECT_EQ(build_season_goal_lists(SeasonCalendar::from_match_days(18, std::vector<MatchDay>{day}), {}).size(), 9u);
}

TEST(SeasonGoalLists, filters_by_date_and_by_the_match_in_question)
{
    // The dates sit just before, on and after 20 January 2011, and Delta-Gamma has none. "Beta
    // Club" contains "Beta" without being equal to it, and Beta-Alfa is the analysed pair
    // reversed.
    const std::vector<MatchDay> days{
        {1, {match("Alfa", "Beta", "1", "0", Date{2011, 1, 19}), match("Gamma", "Delta", "0", "0", Date{2011, 1, 20})}},
        {2, {match("Beta", "Alfa", "2", "2", Date{2011, 1, 26}), match("Delta", "Gamma", "3", "1")}},
        {3, {match("Alfa", "Beta Club", "4", "0", Date{2011, 1, 2}), match("Gamma", "Alfa", "1", "1", Date{2011, 2, 2})}},
    };
    const SeasonCalendar cal = SeasonCalendar::from_match_days(4, days);
    // No date stands for an analysis date that could not be read. The filter is still on then, so
    // the result is empty and not the whole season.
    auto by_date = [](std::optional<Date> d) {
        SeasonFilters f;
        f.by_date = true;
        f.analysis_date = d;
        return f;
    };
    // The analysed pair is ordered, home club first. The first season and a later one differ only
    // in the later_season flag.
    auto in_question = [](bool later) {
        SeasonFilters f;
        f.match_in_question = true;
        f.later_season = later;
        f.analysed = {{"Alfa", "Beta"}};
        return f;
    };
    struct Case {
        const char* name;
        SeasonFilters filters;
        std::vector<Listed> expected;
    };
    // With the date filter, 19 January and 2 January pass, in calendar order although the second
    // is earlier. For the match in question, Alfa-Beta and Alfa-Beta Club pass in a later season,
    // while Beta-Alfa does not because its sides are swapped.
    const Case cases[] = {
        {"by match day: the whole season", {},
         {{"Alfa", "Beta", 1, 0}, {"Gamma", "Delta", 0, 0}, {"Beta", "Alfa", 2, 2}, {"Delta", "Gamma", 3, 1},
          {"Alfa", "Beta Club", 4, 0}, {"Gamma", "Alfa", 1, 1}}},
        {"by date 20/01/2011: the day before, not the day itself, no undated match", by_date(Date{2011, 1, 20}),
         {{"Alfa", "Beta", 1, 0}, {"Alfa", "Beta Club", 4, 0}}},
        {"by date with an invalid date: empty", by_date(std::nullopt), {}},
        {"match in question, first season: empty", in_question(false), {}},
        {"match in question, later season: the same home and away clubs, names contained", in_question(true),
         {{"Alfa", "Beta", 1, 0}, {"Alfa", "Beta Club", 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(build_season_goal_lists(cal, c.filters)), c.expected);
    }
}

TEST(SeasonGoalLists, team_names_compare_exactly)
{
    // Two teams make one match a day, so this single match is the whole season.
    const std::vector<MatchDay> days{{1, {match("AC Milan", "Inter", "1", "0")}}};
    const SeasonGoalLists l = build_season_goal_lists(SeasonCalendar::from_match_days(2, days), {});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l.entries[0].home, l.team_id("AC Milan"));
    EXPECT_NE(l.entries[0].home, l.team_id("Ac Milan"));
    // A name the season does not hold gives the no_team value, so a lookup with different capitals
    // neither throws nor finds the similar club.
    EXPECT_EQ(l.team_id("Ac Milan"), MatchFacts::no_team);
}
