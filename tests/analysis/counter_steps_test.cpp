// The three steps that credit one walked match to one club (venue and
// result, standings, handicap), the unset rule of the counters and the
// handicap setting.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "analysis/league_counter_pass.h"
#include "archives/catalogue_lists.h"
#include "tests/support/test_support.h"

using namespace qd::analysis;
using qd::archives::Cell;

namespace {

// Builds the score through a Match and MatchScore::of, so the reading of blanks, dashes and odd
// texts is tested along with the steps. Half time defaults to no value, which lets a case give the
// full-time result alone.
MatchScore score(Cell fh, Cell fa, Cell hh = std::nullopt, Cell ha = std::nullopt)
{
    qd::archives::Match m;
    m.ft_home = std::move(fh);
    m.ft_away = std::move(fa);
    m.ht_home = std::move(hh);
    m.ht_away = std::move(ha);
    return MatchScore::of(m);
}

// Every counter 1..112 of `after` equals `before` plus 1 for the counters in
// `plus_one`, and nothing else changed.
void expect_plus_one(const TeamCounters& before, const TeamCounters& after, const std::set<int>& plus_one)
{
    // Walks all counters, so a credit to a counter the case does not name fails as well. It
    // compares raw values, where an unset counter is -1 and its first credit gives 1 rather than
    // 0. The sets must therefore name only counters from cl18 on, which start at a real number.
    for (int n = 1; n <= counter_count; ++n) {
        const std::int64_t expected = before.raw(n) + (plus_one.count(n) ? 1 : 0);
        EXPECT_EQ(after.raw(n), expected) << "cl" << n;
    }
}

}  // namespace

// Raw -1 marks a counter that was never credited, while value() shows it as 0. Only cl1 to cl17
// have this state.
TEST(TeamCounters, unset_counters_take_the_first_increment_even_zero_and_read_as_zero_until_then)
{
    TeamCounters c(Side::Away);
    for (int n = 1; n <= 17; ++n) {
        EXPECT_EQ(c.raw(n), -1) << "cl" << n;
        EXPECT_EQ(c.value(n), 0) << "cl" << n;
    }
    // cl94 is the one exception among the later counters: it starts at 2 for this away club.
    for (int n = 18; n <= counter_count; ++n) EXPECT_EQ(c.raw(n), n == 94 ? 2 : 0) << "cl" << n;
    // Adding 0 still ends the unset state, so raw goes from -1 to 0. That keeps "credited with no
    // goals" apart from "never credited".
    c.add(6, 0);
    EXPECT_EQ(c.raw(6), 0);
    c.add(6, 2);
    // The first increment replaces the -1 instead of being added to it: 3 must give 3, not 2. cl6
    // was already set to 0, so its 2 is a plain addition.
    c.add(7, 3);
    EXPECT_EQ(c.raw(6), 2);
    EXPECT_EQ(c.raw(7), 3);
    c.add(20, 1);
    EXPECT_EQ(c.raw(20), 1);  // counters from cl18 on start at 0: a plain addition
}

// Each case names the full set of counters that one match must raise, starting from fresh
// counters.
TEST(VenueStep, credits_exactly_the_counters_of_the_walked_result)
{
    struct Case {
        const char* name;
        Side side;  // the club's side, in its analysed match and in the walked match
        MatchScore score;
        std::set<int> plus_one;
        bool half_time;
    };
    // cl95 and cl112 rise for every walked match, even without a result. cl92 depends on the side:
    // a home club needs more than one goal, an away club more than none. So 3-1 credits it for
    // both clubs, 1-2 does not for the home club, and 1-0 does not for the away club.
    const Case cases[] = {
        {"home 3-1, half time 1-1", Side::Home, score("3", "1", "1", "1"),
         {95, 112, 96, 104, 98, 106, 110, 111, 64, 21, 27, 28, 92, 34, 35, 72, 41}, true},
        {"away club of the same match: one goal away is more than 0", Side::Away, score("3", "1", "1", "1"),
         {95, 112, 96, 104, 98, 106, 110, 111, 64, 21, 27, 28, 92, 34, 35, 72, 41}, true},
        {"no result: only the walked counters", Side::Home, score(" ", " "), {95, 112}, false},
        {"dash and no value are blank too", Side::Home, score("-", std::nullopt, "-", "-"), {95, 112}, false},
        {"2-0 with blank half time: no half-time counter", Side::Home, score("2", "0", "-", "-"),
         {95, 112, 98, 106, 110, 27, 30, 92, 32, 33, 72, 38}, false},
        {"one half-time cell blank is no half-time result", Side::Home, score("0", "0", "1", " "),
         {95, 112, 29, 30, 31, 72, 57}, false},
        {"0-0 at half time and full time", Side::Home, score("0", "0", "0", "0"),
         {95, 112, 64, 22, 29, 30, 31, 72, 57}, true},
        {"10-2 compares as numbers and is another score", Side::Home, score("10", "2"),
         {95, 112, 96, 104, 98, 106, 99, 107, 110, 111, 27, 28, 92, 34, 36, 72, 62}, false},
        {"away club trailed at half time 2-1, 2-2 at the end", Side::Away, score("2", "2", "2", "1"),
         {95, 112, 102, 65, 19, 98, 106, 99, 107, 110, 111, 27, 28, 92, 34, 35, 72, 59}, true},
        {"home club led at half time 3-0, 3-3 at the end", Side::Home, score("3", "3", "3", "0"),
         {95, 112, 100, 108, 102, 63, 19, 96, 104, 97, 105, 98, 106, 99, 107, 110, 111, 27, 28, 92, 34, 35, 72,
          60},
         true},
        {"home club scoring one goal is not more than one", Side::Home, score("1", "2", "0", "2"),
         {95, 112, 99, 107, 103, 65, 26, 110, 111, 27, 28, 33, 34, 73, 49}, true},
        {"away club scoring nothing: no cl92", Side::Away, score("1", "0"), {95, 112, 110, 27, 30, 31, 73, 37},
         false},
        {"a goal cell holding 1.5 is no whole-number result", Side::Home, score("1.5", "0"), {95, 112}, false},
        {"a goal typed with a trailing blank counts", Side::Home, score("2 ", "1"),
         {95, 112, 98, 106, 110, 111, 27, 28, 92, 33, 34, 73, 39}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TeamCounters before(c.side);
        TeamCounters after = before;
        // The step returns whether the match has a half-time result, which needs both cells: "1"
        // with a blank gives false, 0-0 gives true.
        EXPECT_EQ(apply_venue(after, c.side, c.score), c.half_time);
        expect_plus_one(before, after, c.plus_one);
    }
}

// Runs all 64 results from 0-0 to 7-7, so that no score falls between two counters or into two
// that exclude each other.
TEST(VenueStep, every_venue_match_with_a_result_has_one_exact_score_and_its_goal_sum_bands)
{
    for (int h = 0; h <= 7; ++h)
        for (int a = 0; a <= 7; ++a) {
            SCOPED_TRACE(std::to_string(h) + "-" + std::to_string(a));
            TeamCounters c(Side::Home);
            apply_venue(c, Side::Home, score(std::to_string(h), std::to_string(a)));
            std::int64_t exact = 0;
            // These 26 counters are the 25 scores from 0-0 to 4-4 plus cl62 for all others. All
            // start at 0, so the raw sum is the number of credits, and it must be one.
            for (int n = 37; n <= 62; ++n) exact += c.raw(n);
            EXPECT_EQ(exact, 1);
            // One side above four goals is enough for cl62: 5-0 belongs there, 4-4 does not.
            EXPECT_EQ(c.raw(62), h <= 4 && a <= 4 ? 0 : 1);
            const int t = h + a;
            // The bands overlap: cl33 takes sums of 2 and 3, cl34 every sum from 3 up. A 2-1
            // therefore raises both, while a 4-3 raises cl34 and cl36.
            const std::set<int> bands = t <= 1 ? std::set<int>{31}
                                        : t == 2 ? std::set<int>{32, 33}
                                        : t == 3 ? std::set<int>{33, 34}
                                        : t <= 6 ? std::set<int>{34, 35}
                                                 : std::set<int>{34, 36};
            for (int n = 31; n <= 36; ++n) EXPECT_EQ(c.raw(n), bands.count(n) ? 1 : 0) << "cl" << n;
            // A sum of 0 counts as even, so 0-0 raises cl72.
            EXPECT_EQ(c.raw(72), t % 2 == 0 ? 1 : 0);
            EXPECT_EQ(c.raw(73), t % 2 == 1 ? 1 : 0);
        }
}

TEST(OtherSideStep, counts_all_matches_from_the_analysed_match_point_of_view)
{
    struct Case {
        const char* name;
        MatchScore score;
        std::set<int> plus_one;
    };
    // Goals of the walked match's home side go to the odd counters here, those of its away side to
    // the even ones: 3-1 raises cl105 and cl107, and 3-3 adds cl104 and cl106. Half time is judged
    // separately, so 0-4 at the break raises cl108 even when the final score has no value. cl95
    // does not move, unlike in the venue step.
    const Case cases[] = {
        {"lost 1-3 away without half time: the home side's goals count as the opponent's",
         score("3", "1"), {112, 105, 107}},
        {"no result: walked only", score(" ", "-"), {112}},
        {"3-3 with half time 3-0", score("3", "3", "3", "0"), {112, 105, 104, 107, 106, 109}},
        {"half time 0-4 without full time", score(std::nullopt, std::nullopt, "0", "4"), {112, 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The step takes no side, so both kinds of club must get identical credits from the same
        // score.
        for (Side side : {Side::Home, Side::Away}) {
            const TeamCounters before(side);
            TeamCounters after = before;
            apply_other_side(after, c.score);
            expect_plus_one(before, after, c.plus_one);
        }
    }
}

TEST(StandingsStep, first_counted_matches_set_exactly_their_counters)
{
    using Values = std::array<std::int64_t, 17>;
    // Unset, as the raw value shows it. Expecting U rather than 0 checks that the step left a
    // counter alone instead of adding 0 to it.
    constexpr std::int64_t U = -1;
    struct Case {
        const char* name;
        Side side;
        MatchScore score;
        Values expected;
    };
    // Position i holds cl(i+1): points, matches, wins, draws, defeats, goals for and against, then
    // the same split for home (cl8 to cl12) and away (cl13 to cl17). An away club beaten 2-0 gets
    // cl2, cl5 and cl15 at 1, goals 0 and 2 in cl6, cl7, cl16 and cl17, and keeps its points
    // unset, since a defeat adds nothing to cl1.
    const Case cases[] = {
        {"home club, 0-0", Side::Home, score("0", "0"), {1, 1, U, 1, U, 0, 0, U, 1, U, 0, 0, U, U, U, U, U}},
        {"away club beaten 2-0", Side::Away, score("2", "0"), {U, 1, U, U, 1, 0, 2, U, U, U, U, U, U, U, 1, 0, 2}},
        {"home club winning 10-2", Side::Home, score("10", "2"), {3, 1, 1, U, U, 10, 2, 1, U, U, 10, 2, U, U, U, U, U}},
        {"away club beaten 10-2", Side::Away, score("10", "2"), {U, 1, U, U, 1, 2, 10, U, U, U, U, U, U, U, 1, 2, 10}},
        {"away club winning 1-3", Side::Away, score("1", "3"), {3, 1, 1, U, U, 3, 1, U, U, U, U, U, 1, U, U, 3, 1}},
        {"home club beaten 1-3", Side::Home, score("1", "3"), {U, 1, U, U, 1, 1, 3, U, U, 1, 1, 3, U, U, U, U, U}},
        {"away club, 2-2", Side::Away, score("2", "2"), {1, 1, U, 1, U, 2, 2, U, U, U, U, U, U, 1, U, 2, 2}},
        {"blank cells", Side::Home, score(" ", " "), {U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U}},
        {"dashes", Side::Away, score("-", "-"), {U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U}},
        {"no value", Side::Home, score(std::nullopt, std::nullopt), {U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamCounters club(c.side);
        apply_standings(club, c.side, c.score);
        Values got{};
        for (int n = 1; n <= 17; ++n) got[static_cast<std::size_t>(n - 1)] = club.raw(n);
        EXPECT_EQ(got, c.expected);
        // The standings step must leave the counters after cl17 at their starting values,
        // including the 2 in cl94.
        for (int n = 18; n <= counter_count; ++n) EXPECT_EQ(club.raw(n), TeamCounters(c.side).raw(n)) << "cl" << n;
    }
}

// Over 0-2, 1-3 and 1-1 the club concedes 2 + 3 + 1 = 6 and scores 0 + 1 + 1 = 2. Only the draw
// brings a point, and without a win cl3 and cl8 stay unset.
TEST(StandingsStep, goals_conceded_at_home_add_up_over_defeats_and_draws)
{
    TeamCounters club(Side::Home);
    for (const MatchScore& s : {score("0", "2"), score("1", "3"), score("1", "1")}) apply_standings(club, Side::Home, s);
    EXPECT_EQ(club.raw(12), 6);
    EXPECT_EQ(club.raw(11), 2);
    EXPECT_EQ(club.raw(1), 1);
    EXPECT_EQ(club.raw(3), -1);
    EXPECT_EQ(club.raw(8), -1);
    EXPECT_EQ(club.raw(2), 3);
}

TEST(HandicapSetting, texts_of_the_file_give_the_side_and_the_goals)
{
    struct Case {
        const char* side;
        const char* value;
        Side expected_side;
        double expected_goals;
    };
    // A side text that is no number, such as "abc", means home, while a number other than 1 means
    // away, even 0 or 3. The goals are read from the leading part of the text: "-2.5abc" gives
    // -2.5, and "x1", which starts with no number, gives 0.
    const Case cases[] = {
        {"1", "-1", Side::Home, -1.0},     {"2", "-1.5", Side::Away, -1.5}, {"2", "0.5", Side::Away, 0.5},
        {"", "-1", Side::Home, -1.0},      {"abc", "2", Side::Home, 2.0},   {"3", "2", Side::Away, 2.0},
        {"0", "4.5", Side::Away, 4.5},     {"1", "", Side::Home, 0.0},      {"1", "x1", Side::Home, 0.0},
        {"1", "-2.5abc", Side::Home, -2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " / " + c.value);
        const HandicapRule r = handicap_rule(c.side, c.value);
        EXPECT_EQ(r.side, c.expected_side);
        EXPECT_EQ(r.goals, c.expected_goals);
    }
}

// The two defaults differ: without a file the handicap is 0, while the default file contents give
// the home side -1.
TEST(HandicapSetting, a_missing_file_means_home_side_and_no_handicap_not_the_window_default)
{
    qd::test::TempDir dir;
    HandicapRule r = read_handicap_rule(dir.str());
    EXPECT_EQ(r.side, Side::Home);
    EXPECT_EQ(r.goals, 0.0);
    EXPECT_EQ(handicap_result(1, 0, r), HandicapResult::One);  // the plain result

    {
        // The inner block closes the stream, so the text is on disk before the file is read again.
        // Binary mode keeps the \r\n exactly as written.
        std::ofstream f(dir.path() / "hnd.dat", std::ios::binary);
        // The goals stand in quotes here, and the reader must drop them to get -1.5.
        f << "2\r\n\"-1.5\"\r\n";
    }
    r = read_handicap_rule(dir.str());
    EXPECT_EQ(r.side, Side::Away);
    EXPECT_EQ(r.goals, -1.5);

    {
        // Opening the file again truncates it, so nothing of the away -1.5 setting remains.
        std::ofstream f(dir.path() / "hnd.dat", std::ios::binary);
        f << qd::archives::default_handicap_bytes();
    }
    r = read_handicap_rule(dir.str());
    EXPECT_EQ(r.side, Side::Home);
    EXPECT_EQ(r.goals, -1.0);
}

TEST(HandicapStep, result_on_either_side_with_whole_and_half_values)
{
    struct Case {
        Side side;
        double h;
        int home, away;
        HandicapResult expected;
    };
    using R = HandicapResult;
    // The handicap is added to the goals of the side it names, then the two totals are compared.
    // Home -1 turns 1-0 into 0-0, a draw; away 2 turns 3-1 into 3-3, also a draw; away 4.5 leaves
    // 5-0 a home win but turns 4-0 into 4-4.5.
    const Case cases[] = {
        {Side::Home, -1, 2, 0, R::One},  {Side::Home, -1, 1, 0, R::Draw}, {Side::Home, -1, 1, 1, R::Two},
        {Side::Home, -1, 0, 0, R::Two},  {Side::Home, -1, 0, 1, R::Two},  {Side::Away, -1, 1, 1, R::One},
        {Side::Away, -1, 0, 1, R::Draw}, {Side::Away, -1, 0, 2, R::Two},  {Side::Home, 0.5, 0, 0, R::One},
        {Side::Home, 0.5, 0, 1, R::Two}, {Side::Away, -1.5, 1, 0, R::One}, {Side::Away, 2, 3, 1, R::Draw},
        {Side::Home, 0, 2, 2, R::Draw},  {Side::Away, 4.5, 5, 0, R::One},  {Side::Away, 4.5, 4, 0, R::Two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.home) + "-" + std::to_string(c.away) + " h " + std::to_string(c.h) +
                     (c.side == Side::Home ? " home" : " away"));
        EXPECT_EQ(handicap_result(c.home, c.away, HandicapRule{c.side, c.h}), c.expected);
    }
}

TEST(HandicapStep, each_result_goes_to_its_counter_for_the_home_and_the_away_club)
{
    struct Case {
        MatchScore score;
        int home_counter, away_counter;
    };
    // With home -1 the three scores become 1-0, 0-0 and -1-0, so each outcome occurs once.
    const HandicapRule rule{Side::Home, -1};
    const Case cases[] = {
        {score("2", "0"), 66, 67},  // 1
        {score("1", "0"), 71, 70},  // X
        {score("0", "0"), 69, 68},  // 2
    };
    for (const Case& c : cases) {
        for (Side side : {Side::Home, Side::Away}) {
            const TeamCounters before(side);
            TeamCounters after = before;
            apply_handicap(after, side, c.score, rule);
            // One match credits a single counter per club, and home and away clubs use different
            // ones for the same outcome.
            expect_plus_one(before, after, {side == Side::Home ? c.home_counter : c.away_counter});
        }
    }
    // Not played yet: nothing under any setting.
    for (const MatchScore& s : {score(" ", " "), score("-", "-"), score(std::nullopt, std::nullopt)}) {
        TeamCounters c(Side::Home);
        // With a handicap of 0, a blank score misread as 0-0 would count as a draw and raise cl71.
        apply_handicap(c, Side::Home, s, HandicapRule{Side::Away, 0});
        expect_plus_one(TeamCounters(Side::Home), c, {});
    }
}

TEST(HandicapStep, a_value_that_is_not_whole_never_gives_a_handicap_draw)
{
    // Goals are whole, so adding a half can never make the totals equal. Halves are exact in
    // binary floating point, so no rounding can produce a false draw either.
    for (double h : {-4.5, -3.5, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5, 3.5, 4.5})
        for (Side side : {Side::Home, Side::Away})
            for (int a = 0; a <= 9; ++a)
                for (int b = 0; b <= 9; ++b)
                    EXPECT_NE(handicap_result(a, b, HandicapRule{side, h}), HandicapResult::Draw);
}
