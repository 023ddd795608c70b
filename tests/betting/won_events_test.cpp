// The won events of a football result: the known results as one table, the
// exclusivity of the event groups over every score, and the reading of goal
// cells from the archives.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "betting/won_events.h"
#include "shell/handicap.h"

using namespace qd::betting;

namespace {

// Turns the won codes into an ordered set so that results compare whole and print readably on
// failure. Codes 3..65 are asked one by one, so a code outside that range would go unnoticed here.
std::set<int> codes_of(WonCodes w)
{
    std::set<int> s;
    for (int c = 3; c <= 65; ++c)
        if (w.has(c)) s.insert(c);
    return s;
}

// The handicap counts in half goals: -2 on the home side takes one goal from the home team. A 2-1
// is then compared as 1-1 and wins code 10, while 5-0 becomes 4-0 and wins code 9.
constexpr WonEventsHandicap kDefault{true, -2};

// One row of the table: a result, the handicap it is played under and the codes expected. Rows
// that are not exact pin down a few codes and leave the others open, so they state just the rule
// their name speaks of.
struct KnownResult {
    const char* what;
    // Filled in the order home goals, away goals, half-time home, half-time away; nullopt stands
    // for a half-time figure that is not known.
    MatchResult result;
    WonEventsHandicap handicap;
    std::vector<int> won;      // exactly these, when `exact`
    bool exact;
    std::vector<int> not_won;  // none of these
};

}  // namespace

// Ties code numbers to concrete scores, which the exclusivity test below cannot do for groups
// where it merely counts winners. For instance 2-1 after 0-1 at half time must win 37: away ahead
// at the break, home at the end.
TEST(WonEvents, known_results_win_exactly_their_events) {
    const std::vector<KnownResult> cases = {
        {"0-0 ht 0-0", {0, 0, 0, 0}, kDefault, {4, 7, 11, 12, 14, 17, 18, 20, 21, 25, 27, 29, 35, 60}, true, {}},
        {"2-1 ht 0-1", {2, 1, 0, 1}, kDefault, {3, 8, 10, 12, 13, 15, 16, 19, 23, 24, 25, 28, 30, 37, 42}, true, {}},
        {"5-0 no ht", {5, 0, std::nullopt, std::nullopt}, kDefault, {3, 9, 12, 13, 15, 18, 20, 24, 26, 28, 30, 65}, true, {}},
        {"4-4", {4, 4, std::nullopt, std::nullopt}, kDefault, {4, 11, 12, 14, 15, 16, 19, 24, 26, 27, 30, 64}, true, {}},
        {"0-4 is a named score", {0, 4, std::nullopt, std::nullopt}, kDefault, {56}, false, {65}},
        {"10-0 is another score", {10, 0, std::nullopt, std::nullopt}, kDefault, {65}, false, {40, 41, 43, 46}},
        {"total 0", {0, 0, std::nullopt, std::nullopt}, kDefault, {25, 27}, false, {}},
        {"total 3", {2, 1, std::nullopt, std::nullopt}, kDefault, {23, 24, 25, 28, 30}, false, {}},
        {"total 4", {3, 1, std::nullopt, std::nullopt}, kDefault, {24, 26, 27, 30}, false, {25}},
        {"away +1: 1-1", {1, 1, std::nullopt, std::nullopt}, {false, 2}, {11}, false, {9, 10}},
        {"away +1: 2-1", {2, 1, std::nullopt, std::nullopt}, {false, 2}, {10}, false, {9, 11}},
        {"away +1: 3-1", {3, 1, std::nullopt, std::nullopt}, {false, 2}, {9}, false, {10, 11}},
        {"home +0.5: 0-0", {0, 0, std::nullopt, std::nullopt}, {true, 1}, {9}, false, {10, 11}},
        {"home +0.5: 0-1", {0, 1, std::nullopt, std::nullopt}, {true, 1}, {11}, false, {9, 10}},
        {"away -1.5: 3-1", {3, 1, std::nullopt, std::nullopt}, {false, -3}, {9}, false, {10, 11}},
        {"one half-time goal missing", {1, 0, 1, std::nullopt}, kDefault, {3},
         false, {6, 7, 8, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
        {"half time 2-0, full time 2-2", {2, 2, 2, 0}, kDefault, {6, 32, 62}, false, {31, 33, 35}},
    };
    for (const auto& c : cases) {
        const auto got = codes_of(won_events(c.result, c.handicap));
        if (c.exact) {
            EXPECT_EQ(got, std::set<int>(c.won.begin(), c.won.end())) << c.what;
        }
        // Runs for exact rows too: the set comparison shows the whole difference, this loop names
        // the single code that is absent.
        for (int code : c.won) EXPECT_TRUE(got.count(code)) << c.what << " should win " << code;
        for (int code : c.not_won) EXPECT_FALSE(got.count(code)) << c.what << " should not win " << code;
    }
}

// Walks each score from 0-0 to 7-7, without a half-time score and with each of 64, for both
// handicap sides and each listed handicap value. The ASSERT forms leave the test at the first
// failure, which keeps one broken rule from printing thousands of lines.
TEST(WonEvents, groups_are_exclusive_over_every_score_and_handicap) {
    // Counts the won codes from first to last, both included; a group with exactly one winner
    // gives 1.
    const auto count = [](WonCodes w, int first, int last) {
        int n = 0;
        for (int c = first; c <= last; ++c) n += w.has(c) ? 1 : 0;
        return n;
    };
    for (const char* text : qd::shell::kHandicapValues) {
        for (bool home_side : {true, false}) {
            const auto rule = qd::analysis::handicap_rule(home_side ? "1" : "2", text);
            const WonEventsHandicap hc = won_events_handicap(rule);
            // Whole handicaps must give an even number of half goals and those with ".5" an odd
            // one. The check on code 10 further down relies on this parity.
            ASSERT_EQ(hc.half_goals % 2 != 0, std::string(text).find(".5") != std::string::npos) << text;
            for (int h = 0; h <= 7; ++h)
                for (int a = 0; a <= 7; ++a)
                    for (int half = -1; half < 64; ++half) {
                        // Both half-time fields start empty, and half == -1 leaves them so: that
                        // is the round without a half-time score.
                        MatchResult r{h, a, std::nullopt, std::nullopt};
                        if (half >= 0) {
                            // Values 0..63 pack the half-time score in base 8: 13 gives 1-5.
                            // Half-time goals may exceed the full-time ones here, since the groups
                            // are checked by the two results alone.
                            r.half_home = half / 8;
                            r.half_away = half % 8;
                        }
                        const WonCodes w = won_events(r, hc);
                        // The half-time figure appears packed in the message: "ht 13" means 1-5
                        // and "ht -1" means no half-time score.
                        const std::string at = std::to_string(h) + "-" + std::to_string(a) + " ht " +
                                               std::to_string(half) + " hc " + text + (home_side ? " home" : " away");
                        ASSERT_EQ(count(w, 3, 5), 1) << at;
                        // Each of these three codes covers two of the three full-time results, so
                        // two of them win together: a home win gives 12 and 13, a draw 12 and 14.
                        ASSERT_EQ(count(w, 12, 14), 2) << at;
                        // Comparing two bools with NE demands that exactly one of the pair wins;
                        // both or neither fails. The same holds for the pairs below.
                        ASSERT_NE(w.has(15), w.has(17)) << at;
                        ASSERT_NE(w.has(16), w.has(18)) << at;
                        ASSERT_NE(w.has(19), w.has(20)) << at;
                        ASSERT_NE(w.has(27), w.has(28)) << at;
                        ASSERT_NE(w.has(29), w.has(30)) << at;
                        // Named scores and the "other score" code 65 form one group: 4-4 wins 64
                        // alone, 5-0 wins 65 alone.
                        ASSERT_EQ(count(w, 40, 65), 1) << at;
                        ASSERT_EQ(count(w, 9, 11), 1) << at;
                        // An odd number of half goals moves one side to a half, which no whole
                        // score equals, so the handicap draw cannot win: 2-1 with -1.5 for the
                        // home side compares 0.5 with 1.
                        if (hc.half_goals % 2 != 0) {
                            ASSERT_FALSE(w.has(10)) << at;
                        }
                        // The handicap result is the plain result of the shifted score.
                        const double v = rule.goals;
                        // The handicap is added to the chosen side only. Halves are exact in a
                        // double, so the comparisons need no tolerance. With exactly one of 9..11
                        // won, checking 9 and 11 also settles that 10 wins on equality.
                        const double hh = home_side ? h + v : h, aa = home_side ? a : a + v;
                        ASSERT_EQ(w.has(9), hh > aa) << at;
                        ASSERT_EQ(w.has(11), hh < aa) << at;
                        // With a half-time score each of the two half-time groups has one winner,
                        // without it none.
                        const int halves = half >= 0 ? 1 : 0;
                        ASSERT_EQ(count(w, 6, 8), halves) << at;
                        ASSERT_EQ(count(w, 31, 39), halves) << at;
                        // The full-time part of a half-time/full-time code agrees with 3..5.
                        for (int c = 31; c <= 39; ++c)
                            if (w.has(c)) {
                                // Codes 31..39 run through the three full-time results within each
                                // half-time result, so the remainder by 3 gives the full-time
                                // part: 37 gives (37 - 31) % 3 = 0, hence code 3.
                                ASSERT_TRUE(w.has(3 + (c - 31) % 3)) << at;
                            }
                    }
        }
    }
}

// Covers Null, blank, dash, padded number and plain text, first cell by cell and then through a
// whole match.
TEST(WonEvents, goal_cells_read_as_the_archives_store_them) {
    using Cell = std::optional<std::string>;
    struct Case {
        Cell cell;
        std::optional<int> full, half;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt},
        {Cell(" "), std::nullopt, std::nullopt},
        {Cell(""), std::nullopt, std::nullopt},
        {Cell("-"), std::nullopt, std::nullopt},
        {Cell("0"), 0, 0},
        {Cell(" 3 "), 3, 3},
        {Cell("12"), 12, 12},
        {Cell("x"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_full_time_cell(c.cell), c.full) << (c.cell ? "'" + *c.cell + "'" : "Null");
        EXPECT_EQ(read_half_time_cell(c.cell), c.half) << (c.cell ? "'" + *c.cell + "'" : "Null");
    }
    // A half-time cell without result drops the half-time score, not the match.
    for (const Cell& blank : {Cell(" "), Cell("-"), Cell(""), Cell()}) {
        // The cells go in as full-time home, full-time away, half-time home, half-time away. The
        // half-time home cell holds a readable 1, yet it must be dropped as well, because half a
        // score supports no half-time event.
        const auto r = read_match_result(Cell("2"), Cell("1"), Cell("1"), blank);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->half_home.has_value());
        const auto w = won_events(*r, kDefault);
        for (int c : {6, 7, 8, 31, 32, 33, 34, 35, 36, 37, 38, 39}) EXPECT_FALSE(w.has(c)) << c;
        EXPECT_TRUE(w.has(3));
    }
    // A full-time cell without result: the match is not played.
    EXPECT_FALSE(read_match_result(Cell(" "), Cell("1"), Cell("0"), Cell("0")).has_value());
    // The same holds for the away cell and for Null instead of a blank.
    EXPECT_FALSE(read_match_result(Cell("1"), Cell(), Cell("0"), Cell("0")).has_value());
}

// Without the file the handicap is zero, so codes 9..11 fall on the same results as 3..5.
TEST(WonEvents, missing_handicap_file_reads_as_home_side_without_goals) {
    const auto hc = read_won_events_handicap("/nonexistent-folder-for-won-events");
    EXPECT_TRUE(hc.home_side);
    EXPECT_EQ(hc.half_goals, 0);
}

// ---- the statistics grid -------------------------------------------------

#include "betting/grid_verification.h"

namespace {

std::set<int> marked(WonCodes w) { return codes_of(w); }

}  // namespace

// The grid works from cell texts, and each part stands by itself: a half-time score alone still
// marks code 6, but no code of 31..39, which need the full-time result too.
TEST(GridVerification, rows_mark_the_events_their_goal_cells_support) {
    struct Case {
        const char* what;
        GridGoalCells row;
        WonEventsHandicap hc;
        std::vector<int> marks;  // exactly, apart from the handicap when hc_any
        bool hc_any;
    };
    const std::vector<Case> cases = {
        {"no goals", {"", "", "", ""}, kDefault, {}, false},
        {"half time only", {"", "", "1", "0"}, kDefault, {6}, false},
        {"league blank cells", {" ", " ", "1", "0"}, kDefault, {6}, false},
        {"2-1 without half time", {"2", "1", "", ""}, kDefault, {3, 12, 13, 15, 16, 19, 23, 24, 25, 28, 30, 42}, true},
        {"0-0 ht 0-0", {"0", "0", "0", "0"}, kDefault, {4, 7, 12, 14, 17, 18, 20, 21, 25, 27, 29, 35, 60}, true},
        {"5-0", {"5", "0", "", ""}, kDefault, {3, 12, 13, 15, 18, 20, 24, 26, 28, 30, 65}, true},
        {"one half-time cell", {"1", "1", "1", ""}, kDefault, {4, 12, 14, 15, 16, 19, 22, 23, 25, 27, 29, 61}, true},
    };
    for (const auto& c : cases) {
        auto got = marked(grid_happened_events(c.row, c.hc));
        if (c.hc_any) {
            int handicap_marks = 0;
            // erase returns how many elements it removed, so this counts the handicap marks and
            // takes them out in one step. The comparison below then sees the other codes alone:
            // 2-1 under the default loses its 10 here.
            for (int code : {9, 10, 11}) handicap_marks += got.erase(code) ? 1 : 0;
            EXPECT_EQ(handicap_marks, 1) << c.what;
        }
        EXPECT_EQ(got, std::set<int>(c.marks.begin(), c.marks.end())) << c.what;
    }
    // The handicap column by setting.
    struct Hc {
        WonEventsHandicap hc;
        const char *home, *away;
        int code;
    };
    // The first rows take one goal from the home side (2-1 counts as 1-1), the next give one to
    // the away side (1-0 counts as 1-1), the last take half a goal from the home side (0-0 counts
    // as -0.5 to 0, code 11).
    for (const Hc& h : std::vector<Hc>{{{true, -2}, "2", "1", 10}, {{true, -2}, "3", "1", 9}, {{true, -2}, "1", "1", 11},
                                       {{false, 2}, "1", "0", 10}, {{false, 2}, "2", "0", 9}, {{false, 2}, "0", "0", 11},
                                       {{true, -1}, "1", "0", 9}, {{true, -1}, "0", "0", 11}})
        EXPECT_TRUE(grid_happened_events({h.home, h.away, "", ""}, h.hc).has(h.code)) << h.home << "-" << h.away;
}

TEST(GridVerification, column_check_marks_only_the_sorted_event_and_general_check_every_event) {
    // The rows are picked to separate the keys: 1-0 is a named score, 5-0 is not, in 0-0 nobody
    // scores, and the last row has no goals at all.
    const std::vector<GridGoalCells> rows = {{"1", "0", "0", "0"}, {"5", "0", "", ""}, {"0", "0", "", ""},
                                             {"", "", "", ""}};
    // "segnaA" is the home team scoring (code 15), not the "A" of code 65.
    const auto segna = verify_grid_column(rows, "segnaA", kDefault);
    EXPECT_EQ(marked(segna[0]), std::set<int>{15});
    EXPECT_EQ(marked(segna[1]), std::set<int>{15});
    EXPECT_TRUE(segna[2].empty());
    const auto other = verify_grid_column(rows, "A", kDefault);
    EXPECT_TRUE(other[0].empty());
    EXPECT_EQ(marked(other[1]), std::set<int>{65});
    // A key of no event marks nothing; a translated caption is not a key.
    for (const char* key : {"", "Dispari", "segnaa"})
        for (const auto& m : verify_grid_column(rows, key, kDefault)) EXPECT_TRUE(m.empty()) << key;
    // Column check after the general check gives the column's marks alone.
    const auto general = verify_grid_general(rows, kDefault);
    // Key "X" stands for code 4, which among these rows only the 0-0 wins; both checks must agree
    // on it row by row.
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(verify_grid_column(rows, "X", kDefault)[r].has(4), general[r].has(4));
    EXPECT_TRUE(general[3].empty());
    // Every key names its own code.
    for (int code = 3; code <= 65; ++code) EXPECT_EQ(grid_event_of_key(grid_event_key(code)), code);
}

// The zero handicap of a missing file must still yield a handicap mark, and the half-time and
// score marks must not depend on the file.
TEST(GridVerification, missing_handicap_file_still_marks_every_code) {
    const auto hc = read_won_events_handicap("/nonexistent-folder-for-grid");
    const auto marks = verify_grid_general({{"2", "1", "1", "0"}}, hc);
    EXPECT_TRUE(marks[0].has(9));   // 2 + 0 > 1
    EXPECT_TRUE(marks[0].has(31));  // 1/1
    EXPECT_TRUE(marks[0].has(42));  // 2-1
}
