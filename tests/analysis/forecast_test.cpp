// The forecast core: a team's profile from its counters, the 63 codes of a
// league row (by match day and by date) and of a cup row, the goal-list
// codes, the by-date exact scores, the market top-up, the cup counter pass and
// the grid cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include "analysis/cup_counter_pass.h"
#include "analysis/forecast.h"
#include "analysis/forecast_grid.h"
#include "analysis/forecast_pass.h"

using namespace qd::analysis;
using Mark = EventRowWrite::Mark;

namespace {

// Sets only the counters given, by number. The others keep the start value of TeamCounters, so the
// tests also cover how unset counters are read.
TeamCounters counters(Side side, const std::map<int, std::int64_t>& values)
{
    TeamCounters c(side);
    for (const auto& [n, v] : values) c.set_raw(n, v);
    return c;
}

// The stored row after one write over an empty row.
EventRow stored(const EventRowWrite& w)
{
    // After the merge a code that was left and one written as Null look the same, both empty.
    // Tests that have to tell them apart look at the mark of the write instead.
    EventRow row;
    merge(row, w);
    return row;
}

// The pairs are home goals and away goals of the match, also in an away team's list. {0, 2} there
// means the away team scored twice.
std::vector<ListedScore> scores(std::initializer_list<std::pair<double, double>> list)
{
    std::vector<ListedScore> out;
    for (const auto& [h, a] : list) out.push_back({h, a});
    return out;
}

// A profile with every result entry set so that the gate opens.
TeamProfile open_profile()
{
    // The gate is the 1X2 market: with its shares at 0 the other codes are not written. The
    // remaining entries stay 0 here, so a test sets just those it looks at.
    TeamProfile p;
    p.result = {50, 30, 20};
    return p;
}

}  // namespace

// ---- profile ------------------------------------------------------------------

TEST(TeamProfileTest, shares_of_each_entry_from_the_counters_of_the_venue)
{
    // The counters stand for ten home matches and four away ones. Exact score i is counter 36 + i
    // and half-time/full-time entry i is counter 17 + i, so cl37 fills exact_score[1] and cl18
    // fills ht_ft[1].
    const TeamCounters c = counters(Side::Home, {{8, 6}, {9, 3}, {10, 1}, {13, 1}, {14, 1}, {15, 2},
                                                 {18, 2}, {19, 1}, {21, 3}, {22, 2}, {25, 1}, {26, 1},
                                                 {28, 7}, {30, 3}, {31, 4}, {35, 1}, {36, 2}, {72, 6}, {73, 4},
                                                 {37, 5}, {62, 1}, {66, 1}, {71, 1}, {69, 2}, {68, 3}, {70, 1}});
    const TeamProfile home = team_profile(c, Side::Home);
    // 6, 3 and 1 of 10. The handicap below takes cl66, cl71 and cl69, in that order: 1, 1 and 2 of
    // 4 give 25, 25 and 50.
    EXPECT_EQ(home.result, (std::array<float, 3>{60, 30, 10}));
    EXPECT_EQ(home.handicap, (std::array<float, 3>{25, 25, 50}));
    EXPECT_EQ(home.ht_ft, (std::array<float, 10>{0, 20, 10, 0, 30, 20, 0, 0, 10, 10}));
    EXPECT_FLOAT_EQ(home.goal_band[0], 40);
    EXPECT_FLOAT_EQ(home.goal_band[4], 30);  // 4 goals or more: cl35 + cl36
    EXPECT_FLOAT_EQ(home.parity[0], 60);
    EXPECT_FLOAT_EQ(home.exact_score[1], 50);
    EXPECT_FLOAT_EQ(home.exact_score[26], 10);

    // The same counters read for the away side: the result now comes from cl13 to cl15, 1, 1 and 2
    // of 4, so the side passed in decides which set is used.
    const TeamProfile away = team_profile(c, Side::Away);
    EXPECT_EQ(away.result, (std::array<float, 3>{25, 25, 50}));
    EXPECT_EQ(away.handicap, (std::array<float, 3>{75, 25, 0}));  // cl68, cl70, cl67
}

TEST(TeamProfileTest, unset_counts_read_zero_empty_divisors_give_zero_and_large_counts_keep_their_share)
{
    struct Case {
        const char* what;
        std::map<int, std::int64_t> values;
        std::array<float, 3> result;
    };
    // 328 times 100 is 32800, past the 16-bit limit of 32767, and the last case has a sum of
    // 100000. Both must still give true shares: 328 of 400 is 82, and 30000 of 100000 is 30.
    const Case cases[] = {
        {"-1 counts as 0", {{8, -1}, {9, 1}, {10, 3}}, {0, 25, 75}},
        {"all unset", {}, {0, 0, 0}},
        {"a count over 327", {{8, 328}, {9, 0}, {10, 72}}, {82, 0, 18}},
        {"a sum over 32767", {{8, 30000}, {9, 30000}, {10, 40000}}, {30, 30, 40}},
    };
    for (const Case& c : cases) {
        const TeamProfile p = team_profile(counters(Side::Home, c.values), Side::Home);
        EXPECT_EQ(p.result, c.result) << c.what;
        // No goal or half-time counter is set in these cases, so the entries have to come out as
        // 0, not as a negative share of the unset counters.
        EXPECT_EQ(p.goal_band, (std::array<float, 5>{})) << c.what;
        EXPECT_EQ(p.ht_ft, (std::array<float, 10>{})) << c.what;
    }
}

TEST(ForecastCounters, a_team_is_forecast_from_its_row_on_the_side_it_plays)
{
    CounterTable t;
    t.add_club("Roma", Side::Away);
    t.add_club("Lazio", Side::Home);
    // The same club stands in the table twice, once for each side and in different letter case.
    // Row 0 is its away row and row 2 its home row.
    t.add_club("ROMA", Side::Home);
    // The lookup ignores letter case and prefers the row of the side the team plays on. If the
    // club has only a row for the other side, that one is used, and an unknown club gives a null
    // pointer. The pointers compared refer into the table, so it must not grow in between.
    EXPECT_EQ(forecast_counters(t, "roma", Side::Home), &t[2]);
    EXPECT_EQ(forecast_counters(t, "roma", Side::Away), &t[0]);
    EXPECT_EQ(forecast_counters(t, "Lazio", Side::Away), &t[1]);  // only row of that name
    EXPECT_EQ(forecast_counters(t, "Milan", Side::Home), nullptr);
}

// ---- league row ---------------------------------------------------------------

TEST(LeagueEventRow, codes_written_left_or_emptied_by_gate_half_time_flag_and_mode)
{
    // The two profiles differ so that a mix-up of sides shows. The home team's win is paired with
    // the away team's loss: code 6 is (40 + 50) / 2 = 45, and swapped sides would give (20 + 20) /
    // 2 = 20.
    TeamProfile h = open_profile(), a = open_profile();
    h.half_time = {40, 40, 20};
    a.half_time = {20, 30, 50};
    h.ht_ft[1] = 60;
    a.ht_ft[1] = 20;
    h.ht_ft[5] = 40;
    // Codes 21, 22 and 23 are the means 20, 30 and 55, and code 25 is 20 + 55 = 75. Entry 3 would
    // give 60 for code 24, but with matches listed the share from the lists replaces it, here 50.
    h.goal_band = {10, 20, 50, 70, 30};
    a.goal_band = {30, 40, 60, 50, 10};
    // Exact score 3 becomes code 42, 2-1. By match day it is the mean of 12 and 8, which is 10. By
    // date the profiles are ignored and the lists decide: 2 of the 4 listed entries are 2-1, so
    // 50.
    h.exact_score[3] = 12;
    a.exact_score[3] = 8;
    const auto lists = scores({{2, 1}, {0, 0}});
    const MatchGoalLists goals{lists, lists};

    struct Case {
        const char* what;
        TeamProfile home, away;
        bool half_time;
        ForecastMode mode;
        std::map<int, std::optional<float>> expect;  // nullopt: written as Null
        std::vector<int> left;
    };
    // A closed gate holds back the half-time codes too, even though half-time results are in the
    // data. Code 32, with 0 on both sides, is written as Null, while an exact score of 0, such as
    // code 40, is written as a value.
    const Case cases[] = {
        {"gate closed: only 1X2 written", TeamProfile{}, TeamProfile{}, true, ForecastMode::ByMatchDay,
         {{3, 0.f}, {4, 0.f}, {5, 0.f}}, {6, 9, 12, 15, 21, 24, 29, 31, 40, 65}},
        {"half time seen, by match day", h, a, true, ForecastMode::ByMatchDay,
         {{3, 35.f}, {4, 30.f}, {5, 35.f}, {6, 45.f}, {7, 35.f}, {8, 20.f}, {31, 40.f}, {32, std::nullopt},
          {35, 20.f}, {12, 65.f}, {13, 70.f}, {14, 65.f}, {21, 20.f}, {22, 30.f}, {23, 55.f}, {25, 75.f}, {26, 20.f},
          {24, 50.f}, {30, 50.f}, {42, 10.f}, {40, 0.f}},
         {}},
        {"no half-time result: half-time codes left", h, a, false, ForecastMode::ByMatchDay,
         {{3, 35.f}, {27, 0.f}}, {6, 7, 8, 31, 32, 35, 39}},
        {"by date: exact scores from the lists", h, a, true, ForecastMode::ByDate,
         {{42, 50.f}, {60, 50.f}, {40, 0.f}, {65, 0.f}}, {}},
    };
    for (const Case& c : cases) {
        const EventRowWrite w = league_event_row(c.home, c.away, c.half_time, goals, c.mode);
        for (const auto& [code, v] : c.expect) {
            // Null and Leave are different outcomes: Null empties what the row held before, Leave
            // keeps it. That matters when a later season's pass is merged over an earlier one.
            if (!v) {
                EXPECT_EQ(w.mark(code), Mark::Null) << c.what << " code " << code;
            } else {
                EXPECT_EQ(w.mark(code), Mark::Value) << c.what << " code " << code;
                EXPECT_FLOAT_EQ(w.value(code), *v) << c.what << " code " << code;
            }
        }
        for (int code : c.left) EXPECT_EQ(w.mark(code), Mark::Leave) << c.what << " code " << code;
    }
}

TEST(LeagueEventRow, every_code_is_written_when_the_gate_opens_with_half_time_and_lists)
{
    const auto lists = scores({{1, 1}});
    for (ForecastMode mode : {ForecastMode::ByMatchDay, ForecastMode::ByDate}) {
        const EventRowWrite w = league_event_row(open_profile(), open_profile(), true, {lists, lists}, mode);
        // A code written as Null passes as well. What is ruled out is a code left untouched, which
        // could keep a stale figure from an earlier pass.
        for (int code = kFirstEventCode; code <= kLastEventCode; ++code)
            EXPECT_NE(w.mark(code), Mark::Leave) << "code " << code;
    }
}

TEST(GoalListTail, codes_from_the_sides_that_have_listed_matches)
{
    struct Case {
        const char* what;
        std::vector<ListedScore> home, away;
        std::map<int, float> expect;
        std::vector<int> left;
    };
    // Code 19 takes for each team the mean of its shares of matches with a goal scored and with a
    // goal conceded, then the mean of the teams. In the both-score case home has 2/3 and 1/3,
    // giving 50, and away has 1/2 and 2/2, giving 75, so the code is 62.5.
    const Case cases[] = {
        {"home scored in 1 of 3", scores({{1, 0}, {0, 0}, {0, 2}}), scores({{1, 1}}),
         {{15, 33.3f}, {17, 66.7f}}, {}},
        {"home never scored", scores({{0, 0}, {0, 1}}), scores({{1, 1}}), {{15, 0.f}, {17, 100.f}}, {}},
        {"both-score rates", scores({{1, 0}, {2, 1}, {0, 0}}), scores({{1, 0}, {3, 2}}),
         {{19, 62.5f}, {20, 37.5f}}, {}},
        {"under rates cut to whole percentages", scores({{2, 1}, {3, 0}, {1, 0}}), scores({{1, 1}, {2, 2}}),
         {{29, 41.5f}, {30, 58.5f}, {24, 58.5f}}, {}},
        {"home team without home matches", {}, scores({{1, 0}, {0, 2}, {2, 1}}),
         {{16, 66.7f}, {18, 33.3f}, {19, 66.7f}, {20, 33.3f}, {29, 66.f}, {30, 34.f}, {24, 34.f}}, {15, 17}},
        {"away team without away matches", scores({{1, 0}, {0, 2}}), {},
         {{15, 50.f}, {17, 50.f}, {19, 50.f}, {29, 100.f}, {30, 0.f}}, {16, 18}},
        {"no listed match on either side", {}, {}, {{24, 60.f}}, {15, 16, 17, 18, 19, 20, 29, 30}},
    };
    // These two entries give code 24 its fallback of (70 + 50) / 2 = 60, which shows only when
    // neither team has listed matches. In the other cases code 24 equals code 30, the complement
    // of the under rate.
    TeamProfile h = open_profile(), a = open_profile();
    h.goal_band[3] = 70;
    a.goal_band[3] = 50;
    for (const Case& c : cases) {
        // Under rates are cut to whole percentages before they are averaged: 1 of 3 gives 33 and 1
        // of 2 gives 50, so code 29 is 41.5 and code 30 is 58.5. A team without listed matches is
        // left out of the mean, not counted as 0.
        const EventRowWrite w = league_event_row(h, a, false, {c.home, c.away}, ForecastMode::ByMatchDay);
        for (const auto& [code, v] : c.expect) {
            EXPECT_EQ(w.mark(code), Mark::Value) << c.what << " code " << code;
            EXPECT_FLOAT_EQ(w.value(code), v) << c.what << " code " << code;
        }
        for (int code : c.left) EXPECT_EQ(w.mark(code), Mark::Leave) << c.what << " code " << code;
    }
}

TEST(GoalListTail, rounding_halves_away_from_zero_and_complements_stay_within_a_tenth)
{
    // 6.25 has an exact binary form, so this is a true half. Rounding halves to even would give
    // 6.2.
    EXPECT_FLOAT_EQ(tenth(6.25), 6.3f);
    EXPECT_FLOAT_EQ(tenth(41.5), 41.5f);
    EXPECT_FLOAT_EQ(tenth_single(33.333332f), 33.3f);
    // 1 in 7: 14.2857 -> 14.3 and 85.7143 -> 85.7.
    const auto home = scores({{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    // Only the home list is filled, so codes 15 and 17 rest on the 1 match in 7 where the home
    // team scored.
    const EventRowWrite w = league_event_row(open_profile(), open_profile(), false, {home, {}}, ForecastMode::ByMatchDay);
    EXPECT_FLOAT_EQ(w.value(15), 14.3f);
    EXPECT_FLOAT_EQ(w.value(17), 85.7f);
}

TEST(GoalListTail, one_decimal_rounding_matches_the_runtime_format_for_every_share_of_up_to_400_matches)
{
    // Compares the arithmetic rounding with the formatted one over 80600 pairs of k and n. The
    // values must be equal to the last bit, so a faster rounding can't drift from the text form
    // unnoticed.
    for (int n = 1; n <= 400; ++n)
        for (int k = 0; k <= n; ++k) {
            const double d = static_cast<double>(k) / n * 100;
            ASSERT_EQ(tenth(d), tenth_formatted(d)) << k << "/" << n;
            // Halves arise because some codes are the mean of two shares. The complement further
            // down is checked in single precision, where 100 - f brings a rounding of its own.
            ASSERT_EQ(tenth(d / 2), tenth_formatted(d / 2)) << k << "/" << n << " halved";
            const float f = static_cast<float>(d);
            ASSERT_EQ(tenth_single(f), tenth_single_formatted(f)) << k << "/" << n;
            ASSERT_EQ(tenth_single(100 - f), tenth_single_formatted(100 - f)) << k << "/" << n << " complement";
        }
    // Further values at or near a rounding edge, plus a tiny one, one above 1000 and zero. 0.04999
    // has to fall to 0 while 0.05 sits on the edge itself.
    for (double d : {0.05, 0.15, 0.25, 1.45, 2.675, 99.95, 0.04999, 1234.55, 1e-7, 0.0})
        EXPECT_EQ(tenth(d), tenth_formatted(d)) << d;
}

TEST(GoalListIndexTest, lists_of_seasons_pool_and_names_match_exactly)
{
    // Seasons pool simply by adding their matches to one index. The index keeps a home and an away
    // record for a team, so one match feeds the home record of the first name and the away record
    // of the second.
    GoalListIndex index;
    index.add("Roma", "Lazio", 2, 1);
    index.add("Lazio", "Roma", 0, 0);
    index.add("Roma", "Milan", 1, 1);
    EXPECT_EQ(index.home_matches("Roma").matches, 2);
    // scored counts matches with a goal, not goals: Roma's 2-1 and 1-1 give 2, although it scored
    // three times.
    EXPECT_EQ(index.home_matches("Roma").scored, 2);
    EXPECT_EQ(index.home_matches("Roma").conceded, 2);
    EXPECT_EQ(index.away_matches("Roma").matches, 1);
    EXPECT_EQ(index.away_matches("Roma").unders, 1);
    // Unlike the counter lookup, names in the goal lists must agree in letter case, so a team
    // spelled differently simply has no matches.
    EXPECT_EQ(index.home_matches("ROMA").matches, 0);
    const MatchGoalLists m = match_goal_lists(index, "Roma", "Milan");
    EXPECT_EQ(m.home_team_home.matches, 2);
    // The index follows the profile's exact scores, so entry i belongs to code 39 + i: 3 is code
    // 42 and 22 is code 61.
    EXPECT_EQ(m.home_team_home.exact[3], 1);  // 2-1
    EXPECT_EQ(m.home_team_home.exact[22], 1); // 1-1
    EXPECT_EQ(m.away_team_away.matches, 1);
}

TEST(ExactScoresByDate, shares_of_each_score_among_the_home_and_away_matches_listed)
{
    struct Case {
        const char* what;
        std::vector<ListedScore> home, away;
        std::map<int, float> expect;  // codes not named are 0 when written
        bool written;
    };
    // The two lists are pooled, not averaged by team. In the first case 1-0 occurs in 2 of 3
    // entries, giving 66.7, where the mean of the teams' shares, 50 and 100, would be 75.
    const Case cases[] = {
        {"two home and one away match", scores({{1, 0}, {2, 2}}), scores({{1, 0}}),
         {{40, 200.f / 3}, {62, 100.f / 3}}, true},
        {"5-1 and 0-5 are other scores, 3-2 its own", scores({{5, 1}, {0, 5}}), scores({{3, 2}}),
         {{65, 200.f / 3}, {45, 100.f / 3}}, true},
        {"only the away team listed", {}, scores({{0, 0}, {1, 1}, {1, 1}}), {{60, 100.f / 3}, {61, 200.f / 3}}, true},
        {"neither listed", {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        const EventRowWrite w = league_event_row(open_profile(), open_profile(), false, {c.home, c.away}, ForecastMode::ByDate);
        float sum = 0;
        for (int code = 40; code <= 65; ++code) {
            // With a listed match the 26 codes are written together, zeros included. With none
            // they are all left, so the row keeps what it had.
            EXPECT_EQ(w.mark(code), c.written ? Mark::Value : Mark::Leave) << c.what << " code " << code;
            const auto it = c.expect.find(code);
            // This runs for unwritten codes too, so value() has to read 0 for a code that was
            // left.
            EXPECT_NEAR(w.value(code), it == c.expect.end() ? 0.f : it->second, 1e-4) << c.what << " code " << code;
            sum += w.value(code);
        }
        if (c.written) {
            EXPECT_NEAR(sum, 100, 1e-3) << c.what;
        }
    }
}

TEST(EventRowMerge, a_later_pass_replaces_what_it_writes_and_keeps_the_rest)
{
    EventRow row;
    row[6] = 40.f;
    row[31] = 12.f;
    row[15] = 55.f;
    EventRowWrite w;
    // Three outcomes are set up: code 3 gets a value, code 31 is emptied although it held 12, and
    // codes 6 and 15, not mentioned in the write, keep theirs. Code 4 was empty before and stays
    // so.
    w.set(3, 50.f);
    w.set_null(31);
    merge(row, w);
    EXPECT_EQ(row[3], 50.f);
    EXPECT_EQ(row[6], 40.f);
    EXPECT_EQ(row[31], std::nullopt);
    EXPECT_EQ(row[15], 55.f);
    EXPECT_EQ(row[4], std::nullopt);
}

// ---- market top-up ------------------------------------------------------------

TEST(NormaliseMarkets, largest_member_of_a_group_short_of_100_becomes_100)
{
    struct Case {
        const char* what;
        std::map<int, std::optional<float>> before, after;
    };
    // The largest member is raised to 100 and the others are not scaled: 40, 30, 20 becomes 100,
    // 30, 20, so the group no longer adds up to 100. On a tie the first member wins, and a group
    // that reaches 100 already is untouched.
    const Case cases[] = {
        {"1X2 short of 100", {{3, 40.f}, {4, 30.f}, {5, 20.f}}, {{3, 100.f}, {4, 30.f}, {5, 20.f}}},
        {"equal thirds: the first", {{3, 33.3f}, {4, 33.3f}, {5, 33.3f}}, {{3, 100.f}, {4, 33.3f}, {5, 33.3f}}},
        {"draw and away equal and largest", {{3, 20.f}, {4, 35.f}, {5, 35.f}}, {{3, 20.f}, {4, 100.f}, {5, 35.f}}},
        {"exactly 100 stays", {{3, 50.f}, {4, 30.f}, {5, 20.f}}, {{3, 50.f}, {4, 30.f}, {5, 20.f}}},
        {"handicap judged on its own", {{3, 50.f}, {4, 30.f}, {5, 20.f}, {9, 45.f}, {10, 25.f}, {11, 20.f}},
         {{3, 50.f}, {9, 100.f}, {10, 25.f}, {11, 20.f}}},
        {"half time never written stays empty", {{3, 60.f}, {4, 40.f}, {5, 0.f}},
         {{6, std::nullopt}, {7, std::nullopt}, {8, std::nullopt}}},
        {"a member without value first: nothing changes", {{3, 60.f}, {4, 40.f}, {5, 0.f}, {15, std::nullopt}, {16, 30.f}, {17, std::nullopt}, {18, 40.f}},
         {{15, std::nullopt}, {16, 30.f}, {18, 40.f}}},
        {"double chance judged on its own sums", {{3, 40.f}, {4, 20.f}, {5, 10.f}, {12, 60.f}, {13, 50.f}, {14, 30.f}},
         {{3, 100.f}, {12, 60.f}, {13, 50.f}, {14, 30.f}}},
        {"1X2 all 0: nothing", {{3, 0.f}, {4, 0.f}, {5, 0.f}, {9, 10.f}}, {{3, 0.f}, {9, 10.f}}},
    };
    for (const Case& c : cases) {
        EventRow row;
        for (const auto& [code, v] : c.before) row[code] = v;
        // The row is changed in place. The double-chance codes keep their values when code 3 is
        // raised, so they no longer equal the sums of the 1X2 codes they came from.
        normalise_markets(row);
        for (const auto& [code, v] : c.after) EXPECT_EQ(row[code], v) << c.what << " code " << code;
    }
}

// ---- cup row ------------------------------------------------------------------

TEST(CupEventRow, shares_of_both_teams_derived_codes_and_gates)
{
    // Home team: 2 home matches, 2-1 (half time 1-0) and 0-0 (0-0).
    const TeamCounters home = counters(Side::Home, {{8, 1}, {9, 1}, {10, -1}, {63, 1}, {64, 1}, {18, 1}, {22, 1},
                                                    {27, 1}, {28, 1}, {29, 1}, {30, 1}, {31, 1}, {33, 1}, {34, 1},
                                                    {72, 1}, {73, 1}, {39, 1}, {57, 1}, {66, 1}, {69, 1}});
    // Away team: 1 away match lost 4-3 (half time 2-0): 7 goals.
    const TeamCounters away = counters(Side::Away, {{15, 1}, {65, 1}, {18, 1}, {27, 1}, {28, 1}, {34, 1}, {36, 1},
                                                    {73, 1}, {46, 1}, {67, 1}});
    // The teams are passed as pointers, and null stands for a team without counters. The home
    // team's unset loss counter, -1, has to read as 0 or its shares would not be 50, 50 and 0.
    struct Case {
        const char* what;
        const TeamCounters* home;
        const TeamCounters* away;
        bool half_time;
        std::map<int, std::optional<float>> expect;
        std::vector<int> left;
    };
    // Cup shares are halved even when only one team is known: the home team won 1 of 2, so code 3
    // is 50 / 2 = 25. With both it is (50 + 100) / 2 = 75. Codes 15 and 17 are halved the same
    // way, unlike in a league row, where a lone goal list counts in full.
    const Case cases[] = {
        {"neither team counted", nullptr, nullptr, true, {{3, 0.f}, {4, 0.f}, {5, 0.f}}, {6, 9, 12, 15, 19, 29, 31, 40}},
        {"only the home team", &home, nullptr, true,
         {{3, 25.f}, {4, 25.f}, {5, 0.f}, {15, 25.f}, {17, 25.f}}, {}},
        {"both teams", &home, &away, true,
         {{3, 75.f}, {4, 25.f}, {5, 0.f}, {6, 75.f}, {7, 25.f}, {8, 0.f}, {9, 75.f}, {11, 25.f},
          {31, 75.f}, {32, std::nullopt}, {35, 25.f}, {12, 100.f}, {13, 75.f}, {14, 25.f},
          {15, 75.f}, {16, 75.f}, {17, 25.f}, {18, 25.f}, {19, 75.f}, {20, 25.f},
          {21, 25.f}, {22, 0.f}, {23, 25.f}, {24, 75.f}, {25, 50.f}, {26, 50.f}, {27, 25.f}, {28, 75.f},
          {29, 25.f}, {30, 75.f}, {42, 25.f}, {49, 50.f}, {60, 25.f}, {65, 0.f}},
         {}},
        {"no half-time result", &home, &away, false, {{3, 75.f}}, {6, 7, 8, 31, 35, 39}},
    };
    for (const Case& c : cases) {
        // The half-time flag comes from the caller and not from the counters. In the last case
        // half-time counters are set, yet codes 6 to 8 and 31 to 39 are left because the flag is
        // false.
        const EventRowWrite w = cup_event_row(c.home, c.away, c.half_time);
        for (const auto& [code, v] : c.expect) {
            if (!v) {
                EXPECT_EQ(w.mark(code), Mark::Null) << c.what << " code " << code;
            } else {
                EXPECT_EQ(w.mark(code), Mark::Value) << c.what << " code " << code;
                EXPECT_FLOAT_EQ(w.value(code), *v) << c.what << " code " << code;
            }
        }
        for (int code : c.left) EXPECT_EQ(w.mark(code), Mark::Leave) << c.what << " code " << code;
    }
}

TEST(CupEventRow, all_goalless_matches_give_no_scoring_and_all_under)
{
    // Goalless draws are the edge where the scoring counters stay unset. They have to give a
    // written 0 for codes 15 and 16, with 100 on the other side, and not an empty code.
    const TeamCounters h = counters(Side::Home, {{8, -1}, {9, 2}, {29, 2}, {30, 2}, {31, 2}, {72, 2}, {57, 2}});
    const TeamCounters a = counters(Side::Away, {{14, 1}, {29, 1}, {30, 1}, {31, 1}, {72, 1}, {57, 1}});
    const EventRow row = stored(cup_event_row(&h, &a, false));
    const std::map<int, float> expect{{4, 100.f}, {15, 0.f}, {16, 0.f}, {17, 100.f}, {18, 100.f}, {19, 0.f},
                                      {20, 100.f}, {21, 100.f}, {29, 100.f}, {30, 0.f}, {60, 100.f}};
    for (const auto& [code, v] : expect) EXPECT_EQ(row[code], v) << "code " << code;
}

// ---- cup counter pass ---------------------------------------------------------

namespace {

// Goals are passed as the text cells of an archive. Half-time cells left out are empty optionals,
// which is a different thing from a cell holding a blank.
qd::archives::Match cup_match(const char* home, const char* away, qd::archives::Cell fh, qd::archives::Cell fa,
                              qd::archives::Cell hh = std::nullopt, qd::archives::Cell ha = std::nullopt)
{
    qd::archives::Match m;
    m.home_team = home;
    m.away_team = away;
    m.ft_home = std::move(fh);
    m.ft_away = std::move(fa);
    m.ht_home = std::move(hh);
    m.ht_away = std::move(ha);
    return m;
}

// Team A is counted at home and team B away. A test makes a new pair when it needs fresh counters,
// because counting only adds to what is there.
struct CupPair {
    CounterRow a{"Inter", TeamCounters(Side::Home)};
    CounterRow b{"Porto", TeamCounters(Side::Away)};
};

}  // namespace

TEST(CupCounterPass, goal_cells_read_as_numbers_and_blank_cells_are_no_result)
{
    struct Case {
        const char* what;
        qd::archives::Match row;
        std::map<int, std::int64_t> team_a;  // counters of team A after the row
    };
    // The home side gives up one goal. At 10-9 that makes 9-9, a handicap draw, which is why the
    // first case expects cl71 and not cl66.
    const HandicapRule rule{Side::Home, -1};
    // Compared as text, "10" would sort before "9" and the win would turn into a loss. "01" in the
    // same way has to be read as 1 to land on the 1-1 counter, cl58, instead of the one for other
    // scores, cl62. A dash still counts the row in cl95 and cl112, but gives no result.
    const Case cases[] = {
        {"10 beats 9", cup_match("Inter", "Celtic", "10", "9"), {{8, 1}, {3, 1}, {6, 10}, {36, 1}, {96, 1}, {62, 1}, {71, 1}}},
        {"a dash is no result", cup_match("Inter", "Celtic", "-", "0"), {{2, -1}, {27, 0}, {96, 0}, {95, 1}, {112, 1}}},
        {"blank cells give no handicap outcome", cup_match("Inter", "Celtic", " ", " "), {{66, 0}, {69, 0}, {71, 0}, {2, -1}}},
        {"a leading zero is still the score", cup_match("Inter", "Celtic", "01", "1"), {{58, 1}, {62, 0}, {9, 1}}},
        {"half time 10-9 read as numbers", cup_match("Inter", "Celtic", "10", "9", "10", "9"), {{63, 1}, {18, 1}, {26, 0}}},
    };
    for (const Case& c : cases) {
        CupPair p;
        const bool ht = count_cup_matches({c.row}, p.a, p.b, rule);
        for (const auto& [n, v] : c.team_a) EXPECT_EQ(p.a.counters.raw(n), v) << c.what << " cl" << n;
        // The return value tells whether a half-time result was seen, which the cup row later
        // needs as its flag.
        EXPECT_EQ(ht, c.row.ht_home.has_value()) << c.what;
        // Porto plays in none of these rows, so its counters must equal untouched ones.
        EXPECT_EQ(p.b.counters, TeamCounters(Side::Away)) << c.what;
    }
}

TEST(CupCounterPass, each_team_counted_at_its_own_venue_or_the_other_and_both_in_a_meeting)
{
    CupPair p;
    const std::vector<qd::archives::Match> rows{
        cup_match("Inter", "Celtic", "2", "1", "1", "0"),  // A at home: venue
        cup_match("Celtic", "Inter", "0", "0", "0", "0"),  // A away: other side
        cup_match("porto", "inter", "1", "3"),            // B at home (other side), A away
        cup_match("Ajax", "Celtic", "5", "0", "1", "0"),  // neither
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    // The callback reports rows done and rows in total for each row, including the one where
    // neither team plays, so it runs four times and ends at 4 of 4.
    const bool ht = count_cup_matches(rows, p.a, p.b, {}, [&](std::int64_t d, std::int64_t t) { seen.emplace_back(d, t); });
    EXPECT_TRUE(ht);
    // Inter has one match at its own venue and three overall. Porto is the away team of the pair
    // and its only match is at home, so its venue count, cl95, stays 0 while cl112 is 1.
    EXPECT_EQ(p.a.counters.raw(95), 1);
    EXPECT_EQ(p.a.counters.raw(112), 3);
    EXPECT_EQ(p.a.counters.raw(63), 1);
    EXPECT_EQ(p.a.counters.raw(2), 3);
    EXPECT_EQ(p.a.counters.raw(13), 1);  // won away at Porto
    EXPECT_EQ(p.b.counters.raw(10), 1);  // lost at home to Inter
    EXPECT_EQ(p.b.counters.raw(95), 0);
    EXPECT_EQ(p.b.counters.raw(112), 1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), std::make_pair(std::int64_t{4}, std::int64_t{4}));

    // A second archive adds to the same counters.
    count_cup_matches(rows, p.a, p.b, {});
    EXPECT_EQ(p.a.counters.raw(2), 6);
    EXPECT_EQ(p.a.counters.raw(112), 6);
}

TEST(CupCounterPass, progress_bar_grows_by_the_frame_width_divided_by_the_rows)
{
    // The width is rounded first and the division then drops the remainder: 1000 / 7 is 142.86 and
    // gives 142. With more rows than units of width the step is 0, and no rows at all also gives 0
    // instead of a division by zero.
    EXPECT_EQ(progress_bar_step(1000, 7), 142);
    EXPECT_EQ(progress_bar_step(6, 7), 0);
    EXPECT_EQ(progress_bar_step(1000.5, 1), 1000);  // halves to even
    EXPECT_EQ(progress_bar_step(1001.5, 1), 1002);
    EXPECT_EQ(progress_bar_step(1000, 0), 0);
}

// ---- grid cells ---------------------------------------------------------------

TEST(ForecastCellTest, text_and_colours_at_the_threshold_edges)
{
    struct Case {
        int column;
        std::optional<float> value;
        const char* text;
        std::uint32_t fore, back;
    };
    // Blue starts at 75 and red at 90, but columns 11 to 13, the double chance, turn blue only
    // from 80. A value of 0 or none shows no text, while 0.04 shows "0,0", since the blank is
    // decided before rounding.
    const Case cases[] = {
        {2, 75.f, "75,0", colour_blue, 0xEAEAFD},
        {2, 74.9f, "74,9", colour_black, 0xEAEAFD},
        {2, 90.f, "90,0", colour_red, 0xEAEAFD},
        {2, 0.f, "", colour_black, 0xEAEAFD},
        {2, std::nullopt, "", colour_black, 0xEAEAFD},
        {2, 0.04f, "0,0", colour_black, 0xEAEAFD},
        {5, 62.5f, "62,5", colour_black, 0xFFE0C0},
        {8, 10.f, "10,0", colour_black, 0xC0FFC0},
        {11, 85.f, "85,0", colour_blue, 0xFFFFC0},   // double chance: blue from 80
        {12, 79.9f, "79,9", colour_black, 0xFFFFC0},
        {13, 90.f, "90,0", colour_red, 0xFFFFC0},
        {14, 1.f, "1,0", colour_black, 0xEAEAFD},
        {18, 1.f, "1,0", colour_black, 0xFFE0C0},
        {27, 1.f, "1,0", colour_black, 0xC0FFC0},
        {29, 1.f, "1,0", colour_black, 0xFFFFC0},
        {38, 1.f, "1,0", colour_black, 0xEAEAFD},
        {39, 1.f, "1,0", colour_black, 0xFFE0C0},
        {83, std::nullopt, "", colour_black, 0xFFE0C0},
    };
    for (const Case& c : cases) {
        const ForecastCell cell = forecast_cell(c.column, c.value);
        EXPECT_EQ(cell.text, c.text) << "column " << c.column;
        EXPECT_EQ(cell.fore, c.fore) << "column " << c.column;
        EXPECT_EQ(cell.back, c.back) << "column " << c.column;
    }
    // 80 is blue in this column under the usual thresholds. It stays black here, so the thresholds
    // passed in replace them.
    EXPECT_EQ(forecast_cell(2, 80.f, {85, 95}).fore, colour_black);  // thresholds passed in
}

// ---- league season passes -----------------------------------------------------

namespace {

SeasonGoalLists goal_lists(std::initializer_list<std::tuple<const char*, const char*, double, double>> matches)
{
    std::vector<std::string> names;
    // The distinct names are gathered first because the entries hold ids instead of names.
    // team_id() looks a name up in team_names, so that list has to be in place before the entries
    // are built.
    for (const auto& [h, a, hg, ag] : matches)
        for (const char* name : {h, a})
            if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    SeasonGoalLists l;
    l.team_names = std::make_shared<const std::vector<std::string>>(names);
    for (const auto& [h, a, hg, ag] : matches) l.entries.push_back({l.team_id(h), l.team_id(a), hg, ag});
    return l;
}

LoadedMatch analysed(const char* home, const char* away)
{
    LoadedMatch m;
    m.match.home_team = home;
    m.match.away_team = away;
    return m;
}

}  // namespace

TEST(LeagueSeasonPass, later_seasons_keep_the_half_time_flag_pool_the_lists_and_missing_teams_give_nothing)
{
    const std::vector<LoadedMatch> matches{analysed("Roma", "Lazio"), analysed("Ghost", "Milan")};
    // Rows 0, 1 and 2 below are Roma, lazio and Milan in the order added. "Ghost" has no row on
    // purpose.
    CounterTable table;
    table.add_club("Roma", Side::Home);
    table.add_club("lazio", Side::Away);  // found whatever the letter case
    table.add_club("Milan", Side::Away);
    // Season 1: Roma won and led its one home match; Lazio and Milan lost
    // their away match.
    for (auto [row, n] : {std::pair{0, 8}, {0, 63}, {1, 15}, {1, 65}, {2, 15}, {2, 65}})
        table[static_cast<std::size_t>(row)].counters.add(n, 1);
    LeagueForecast f;
    f.start(matches.size());
    forecast_league_season(f, {matches, table, goal_lists({{"Roma", "Milan", 1, 0}}), true, ForecastMode::ByMatchDay});
    // Roma won its one home match and Lazio lost its one away match, so code 3 is (100 + 100) / 2.
    // Code 6 follows in the same way from cl63 and cl65.
    EXPECT_EQ(f.rows[0][3], 100.f);
    EXPECT_EQ(f.rows[0][6], 100.f);
    EXPECT_EQ(f.rows[0][15], 100.f);
    // Row 2: no counters for "Ghost": half of Milan's away loss share, not
    // Roma's figures of the row before.
    EXPECT_EQ(f.rows[1][3], 50.f);
    EXPECT_EQ(f.rows[1][4], 0.f);
    EXPECT_EQ(f.rows[1][6], 50.f);

    // Season 2 has no half-time result of its own: its pass still writes the
    // half-time codes, from the counters of both seasons.
    table[0].counters.add(9, 1);
    table[0].counters.add(64, 1);
    // The flag passed is false, yet the half-time codes change, so the flag raised by the first
    // season is remembered in f. The new goal list joins the old: Roma scored in 1 of 2 home
    // matches, which gives 50.
    forecast_league_season(f, {matches, table, goal_lists({{"Roma", "Inter", 0, 0}}), false, ForecastMode::ByMatchDay});
    EXPECT_EQ(f.rows[0][3], 75.f);
    EXPECT_EQ(f.rows[0][6], 75.f);
    EXPECT_EQ(f.rows[0][7], 25.f);
    EXPECT_EQ(f.rows[0][15], 50.f) << "Roma's home matches of both seasons";
}

TEST(LeagueSeasonPass, by_date_rows_are_topped_up_only_when_the_match_in_question_is_analysed)
{
    const std::vector<LoadedMatch> matches{analysed("Roma", "Lazio")};
    CounterTable table;
    table.add_club("Roma", Side::Home);
    table.add_club("Lazio", Side::Away);
    // Two wins and two losses give Roma 50 and 50. Lazio has a row but no counts, so it adds 0 and
    // the mean leaves 25, 0 and 25, a group short of 100.
    table[0].counters.add(8, 2);
    table[0].counters.add(10, 2);
    const SeasonGoalLists lists = goal_lists({{"Roma", "Lazio", 2, 1}});
    for (bool normalise : {false, true}) {
        LeagueForecast f;
        f.start(1);
        forecast_league_season(f, {matches, table, lists, false, ForecastMode::ByDate, normalise});
        // 1X2 from Roma alone: 25, 0, 25; the first of the largest tops up.
        EXPECT_EQ(f.rows[0][3], normalise ? 100.f : 25.f);
        EXPECT_EQ(f.rows[0][5], 25.f);
        // The match is in Roma's home list and in Lazio's away list, so 2-1 is 2 of 2 entries. The
        // exact scores reach 100 without a top-up, whichever way the flag is set.
        EXPECT_EQ(f.rows[0][42], 100.f) << "2-1, the one listed match";
    }
}

TEST(ForecastGridRowTest, names_cut_past_15_characters_percentages_with_one_decimal_and_goals_as_stored)
{
    // A shortened name is 14 characters and a point, so it takes no more room than a whole name of
    // 15.
    LoadedMatch m;
    m.match.home_team = "ABCDEFGHIJKLMNO";   // 15: whole
    m.match.away_team = "ABCDEFGHIJKLMNOP";  // 16: 14 and a point
    m.match.ft_home = "2";
    m.match.ft_away = " ";
    m.match.ht_home = "1";
    EventRow row;
    row[3] = 62.5f;
    row[4] = 0.f;
    row[40] = 1234.56f;
    const ForecastRow r = forecast_grid_row(m, row);
    EXPECT_EQ(r.home, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(r.away, "ABCDEFGHIJKLMN.");
    // Percentage i belongs to code 3 + i, so entry 37 is code 40. The 0 in code 4 and the empty
    // code 5 both show as blank text, and the large value proves the point between thousands and
    // the comma before the decimal.
    EXPECT_EQ(r.percentages[0], "62,5");
    EXPECT_EQ(r.percentages[1], "");
    EXPECT_EQ(r.percentages[2], "");
    EXPECT_EQ(r.percentages[37], "1.234,6");
    // The order is full time home and away, then half time home and away. A cell holding only a
    // blank and a missing cell both come out empty.
    EXPECT_EQ(r.goals, (std::array<std::string, 4>{"2", "", "1", ""}));
}
