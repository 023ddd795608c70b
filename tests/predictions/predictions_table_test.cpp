// Verdicts of a predictions row, the selection of the kept matches, their
// order, and the proposed triple bets.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "predictions/predictions_table.h"

using namespace qd::predictions;

namespace {

// Statistics-grid cells of one row: teams "Home"/"Away", every percentage
// empty except the ones given (grid column -> text).
std::vector<std::string> grid_row(const std::map<int, std::string>& percentages) {
    // Valid columns are 0 to 64, and the keys of the map are used as indexes without a check.
    std::vector<std::string> cells(65);
    cells[0] = "Home";
    cells[1] = "Away";
    for (const auto& [c, t] : percentages) cells[c] = t;
    return cells;
}

// Computes the whole row and returns one column. The threshold affects the sign; a home-scores
// value of 74 stays without a verdict even at threshold 70.
std::string verdict(const std::map<int, std::string>& percentages, PredictionColumn column, int threshold = 70) {
    return predictions_row(grid_row(percentages), "Ita - A", threshold)[column];
}

}  // namespace

TEST(ReadPercentage, leading_number_with_full_stop_only) {
    // A comma ends the number and a full stop is the decimal point, so 74,9 reads as 74 and
    // 1.234,5 as 1.234. Leading blanks are skipped, and text that does not start with a number
    // gives 0.
    const std::pair<const char*, double> cases[] = {
        {"74,9", 74}, {"74.9", 74.9}, {"  62", 62}, {"", 0}, {"abc", 0}, {"1.234,5", 1.234},
        {"100", 100}, {".5", 0.5}, {"7 5", 7},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(read_percentage(text), value) << text;
}

TEST(PredictionsRow, verdicts_at_their_boundaries) {
    // Each case fills only the columns its verdict needs; the rest read as 0. That is why an empty
    // row still gets 1X and 0/1G, the first of their equal candidates. The goal sum takes the
    // largest of columns 20, 21, 23, 24 and 25, with ties to the lower column: 45 in both 23 and
    // 24 gives 3G+, and 50 in both 24 and 25 gives 0/3G. Half-time/full-time also takes the first
    // largest, but 40 gives nothing and 41 does.
    struct Case {
        std::map<int, std::string> cells;
        PredictionColumn column;
        int threshold;
        const char* expected;
    } cases[] = {
        // sign: first of 1, X, 2 reaching the threshold, inclusive
        {{{2, "70"}}, col_sign, 70, "1"},
        {{{2, "69.9"}}, col_sign, 70, ""},
        {{{2, "62"}, {3, "20"}, {4, "18"}}, col_sign, 62, "1"},
        {{{2, "20"}, {3, "18"}, {4, "62"}}, col_sign, 62, "2"},
        {{{2, "61.9"}, {3, "20"}, {4, "18.1"}}, col_sign, 62, ""},
        {{{2, "70"}, {3, "80"}}, col_sign, 70, "1"},
        {{{3, "70,9"}}, col_sign, 71, ""},
        // double chance: largest, ties to the earlier
        {{{11, "50"}, {12, "50"}, {13, "40"}}, col_double_chance, 70, "1X"},
        {{{11, "40"}, {12, "50"}, {13, "50"}}, col_double_chance, 70, "12"},
        {{{13, "50"}}, col_double_chance, 70, "X2"},
        {{}, col_double_chance, 70, "1X"},
        // scores: above 74 SI, 20 or less NO
        {{{14, "74"}}, col_home_scores, 70, ""},
        {{{14, "74,9"}}, col_home_scores, 70, ""},
        {{{14, "74.9"}}, col_home_scores, 70, "SI"},
        {{{14, "20"}}, col_home_scores, 70, "NO"},
        {{{14, "20.1"}}, col_home_scores, 70, ""},
        {{{15, "75"}}, col_away_scores, 70, "SI"},
        {{{15, "12"}, {17, "88"}}, col_away_scores, 70, "NO"},
        // above 60
        {{{28, "60"}, {29, "60"}}, col_under_over, 70, ""},
        {{{28, "60.1"}}, col_under_over, 70, "UNDER"},
        {{{29, "61"}}, col_under_over, 70, "OVER"},
        {{{26, "60"}, {27, "60"}}, col_even_odd, 70, ""},
        {{{26, "61"}}, col_even_odd, 70, "PARI"},
        {{{27, "61"}}, col_even_odd, 70, "DISPARI"},
        {{{18, "60"}, {19, "60"}}, col_gg_ng, 70, ""},
        {{{18, "61"}}, col_gg_ng, 70, "GG"},
        {{{19, "61"}}, col_gg_ng, 70, "NG"},
        // goal sum
        {{{20, "30"}, {21, "25"}, {23, "45"}, {24, "55"}, {25, "45"}}, col_goal_sum, 70, "0/3G"},
        {{{20, "30"}, {21, "25"}, {23, "45"}, {24, "50"}, {25, "50"}}, col_goal_sum, 70, "0/3G"},
        {{{20, "30"}, {21, "25"}, {23, "45"}, {24, "40"}, {25, "50"}}, col_goal_sum, 70, "4G+"},
        {{{20, "30"}, {21, "35"}, {23, "20"}, {24, "35"}, {25, "10"}}, col_goal_sum, 70, "2G"},
        {{{20, "30"}, {21, "25"}, {23, "45"}, {24, "45"}, {25, "10"}}, col_goal_sum, 70, "3G+"},
        {{}, col_goal_sum, 70, "0/1G"},
        {{{22, "99"}}, col_goal_sum, 70, "0/1G"},  // 2/3G is not read
        // half-time/full-time: the first top value decides alone
        {{{30, "45"}, {34, "45"}}, col_half_full, 70, "1/1"},
        {{{34, "45"}, {30, "44"}}, col_half_full, 70, "X/X"},
        {{{38, "40"}}, col_half_full, 70, ""},
        {{{38, "41"}}, col_half_full, 70, "2/2"},
        {{{30, "38"}}, col_half_full, 70, ""},
    };
    for (const auto& c : cases) {
        // Lists the filled cells in the failure message, since the cases have no names.
        std::string cells;
        for (const auto& [col, text] : c.cells) cells += std::to_string(col) + "=" + text + " ";
        EXPECT_EQ(verdict(c.cells, c.column, c.threshold), c.expected) << "column " << c.column << ": " << cells;
    }
}

TEST(PredictionsRow, exact_scores_by_three_passes) {
    // Scores are written in the order they are taken, each after two blanks, and not in column
    // order: 20 in column 59, 18 in 60 and 12 in 39 give 0-0, 1-1, 1-0. With no percentages the
    // first three columns, 39 to 41, win. When 62, 63 and 64 tie at 9, the third place goes to 64,
    // so only two scores appear.
    struct Case {
        std::map<int, std::string> cells;
        const char* expected;
    } cases[] = {
        {{}, "  1-0  2-0  2-1"},
        // 15 for 2-0, 10 for 1-0, 2-1 and 3-0: the scan takes 2-1 and 3-0 after 2-0
        {{{40, "15"}, {39, "10"}, {41, "10"}, {42, "10"}}, "  2-0  2-1  3-0"},
        {{{59, "20"}, {60, "18"}, {39, "12"}}, "  0-0  1-1  1-0"},
        // "Altri" among the three highest takes a place and shows nothing
        {{{64, "30"}, {59, "20"}, {60, "18"}, {39, "12"}}, "  0-0  1-1"},
        {{{63, "9"}, {64, "9"}, {62, "9"}}, "  3-3  4-4"},
    };
    for (const auto& c : cases) EXPECT_EQ(verdict(c.cells, col_exact_scores), c.expected);
}

TEST(PredictionsRow, match_and_label_columns_and_no_date) {
    const auto row = predictions_row(grid_row({}), "C. Uefa", 70);
    EXPECT_EQ(row[col_match], "Home-Away");
    EXPECT_EQ(row[col_league], "C. Uefa");
    EXPECT_EQ(row[col_date], "");
    // a short grid row reads its missing cells as empty
    const std::vector<std::string> short_row = {"A", "B", "71"};
    // The row ends at column 2, whose 71 reaches the threshold; columns beyond the end must not be
    // read from the vector.
    EXPECT_EQ(predictions_row(short_row, "x", 70)[col_sign], "1");
}

TEST(SelectPredictions, threshold_is_inclusive_and_labels_decide_examination) {
    // One of the three percentages reaching the threshold is enough, but only in an examined row:
    // Eng - P.L. has 80 and is still left out, because its check gives 9. Cups are kept although
    // the check would answer 0 for them. Their names are matched as cut to ten characters, as in
    // "Europa Lea".
    std::vector<SelectionRow> rows = {
        {"", {"90", "0", "0"}},            // before any label: never examined
        {"Ita - A", {"70", "0", "0"}},     // day 10: kept
        {"Ita - A", {"69.9", "0", "0"}},   // below
        {"Eng - P.L.", {"0", "0", "80"}},  // day 9: not examined
        {"C. Uefa", {"0", "75", "0"}},     // cup: always
        {"Europa Lea", {"71", "0", "0"}},  // cup by its cut name
        {"World Cup ", {"71", "0", "0"}},
        {"Euro Quali", {"71", "0", "0"}},
        {"Ita - A", {"0", "0", "70"}},     // back to a known label
        {"", {"99", "0", "0"}},            // empty label again: never
    };
    // Counts how often each label is asked for, to show that answers are remembered within a run.
    std::map<std::string, int> calls;
    const LeagueCheck check = [&](const std::string& label) {
        ++calls[label];
        return label == "Ita - A" ? 10 : label == "Eng - P.L." ? 9 : 0;
    };
    EXPECT_EQ(select_predictions(rows, 70, check), (std::vector<std::size_t>{1, 4, 5, 6, 7, 8}));
    // once per distinct label within a run
    for (const auto& [label, count] : calls) EXPECT_EQ(count, 1) << label;
    // The loop above passes for labels that were never asked, so these two need their own check.
    // Ita - A has three rows, the last one after other labels, and is still asked once.
    EXPECT_EQ(calls.count("Ita - A"), 1u);
    EXPECT_EQ(calls.count("Eng - P.L."), 1u);
    EXPECT_EQ(calls.count(""), 0u);
}

TEST(SortPredictions, by_date_then_label_empty_dates_last) {
    // The match text is a single letter, so the sorted order can be read off as one word.
    auto row = [](const char* date, const char* label, const char* match) {
        PredictionRow r;
        r[col_date] = date;
        r[col_league] = label;
        r[col_match] = match;
        return r;
    };
    std::vector<PredictionRow> rows = {
        row("", "Ita - A", "e"),          row("02/01/2022", "Ita - A", "c"), row("15/12/2021", "Ita - B", "b"),
        row("02/01/2022", "Eng - P.L.", "d"), row("15/12/2021", "Eng - P.L.", "a"), row("", "C. Uefa", "f"),
    };
    // Dates compare by year, month and day: both December rows come first, then both January rows.
    // Within a date the label decides, so d (Eng - P.L.) precedes c (Ita - A), and the undated
    // rows follow the same rule at the end.
    sort_predictions(rows);
    std::string order;
    for (const auto& r : rows) order += r[col_match];
    // as text "02/01/2022" would come before "15/12/2021"
    EXPECT_EQ(order, "abdcfe");
}

namespace {

// Every row has a sign, cycling through 1, X and 2, but the other verdicts have gaps: UNDER on
// even rows, NG on every fourth. Row 0 has all three and row 1 only its sign, so a draw meets both
// full and partly empty rows.
std::vector<PredictionRow> bet_table(std::size_t n) {
    std::vector<PredictionRow> table(n);
    for (std::size_t i = 0; i < n; ++i) {
        table[i][col_match] = "m" + std::to_string(i);
        table[i][col_sign] = i % 3 == 0 ? "1" : i % 3 == 1 ? "X" : "2";
        if (i % 2 == 0) table[i][col_under_over] = "UNDER";
        if (i % 4 == 0) table[i][col_gg_ng] = "NG";
    }
    return table;
}

}  // namespace

TEST(MultipleBets, twenty_four_distinct_triples_twelve_of_each_type) {
    // Eight is the smallest table accepted. It offers 56 different triples for the 24 bets, so
    // repeats are likely unless the draw rules them out.
    for (std::size_t n : {8u, 9u, 30u}) {
        const auto table = bet_table(n);
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            std::mt19937_64 rng(seed);
            const auto bets = draw_multiple_bets(table, rng);
            ASSERT_EQ(bets.size(), 24u);
            // Sets of row numbers, so two bets over the same matches count as one even when their
            // legs come in a different order.
            std::set<std::set<std::size_t>> triples;
            int segno = 0;
            for (const auto& bet : bets) {
                std::set<std::size_t> legs;
                for (const auto& leg : bet.legs) {
                    // Must stop the test on failure, because the row is used as an index just
                    // below.
                    ASSERT_LT(leg.row, n);
                    legs.insert(leg.row);
                    const auto& r = table[leg.row];
                    // Without this check an empty event would equal an empty under/over or goal
                    // verdict and pass the comparison for the mixed type.
                    ASSERT_FALSE(leg.event.empty());
                    if (bet.type == BetType::Segno) {
                        EXPECT_EQ(leg.event, r[col_sign]);
                    } else {
                        EXPECT_TRUE(leg.event == r[col_sign] || leg.event == r[col_under_over] ||
                                    leg.event == r[col_gg_ng]);
                    }
                }
                EXPECT_EQ(legs.size(), 3u) << "a bet joins three different matches";
                triples.insert(legs);
                segno += bet.type == BetType::Segno;
            }
            EXPECT_EQ(triples.size(), 24u) << "no two bets over the same three matches";
            // With 24 bets in all, 12 of this type leave 12 for the other.
            EXPECT_EQ(segno, 12);
        }
    }
}

TEST(MultipleBets, mista_legs_without_other_verdicts_bet_the_sign_and_all_kinds_appear) {
    auto table = bet_table(8);
    // With both other verdicts cleared, a leg of either type can only bet the sign.
    for (auto& r : table) r[col_under_over].clear(), r[col_gg_ng].clear();
    std::mt19937_64 rng(7);
    for (const auto& bet : draw_multiple_bets(table, rng))
        for (const auto& leg : bet.legs) EXPECT_EQ(leg.event, table[leg.row][col_sign]);

    // with all three filled, a run's mista legs use each kind
    table = bet_table(8);
    for (auto& r : table) r[col_under_over] = "OVER", r[col_gg_ng] = "GG";
    // Signs vary from row to row, so they are gathered under one word and the set can reach
    // exactly three entries.
    std::set<std::string> seen;
    // A fixed seed makes the draw repeatable. The 12 mixed bets have 36 legs in which each kind
    // must turn up, so a change in how numbers are drawn can alter this result.
    std::mt19937_64 rng2(11);
    for (const auto& bet : draw_multiple_bets(table, rng2))
        if (bet.type == BetType::Mista)
            for (const auto& leg : bet.legs) seen.insert(leg.event == "OVER" || leg.event == "GG" ? leg.event : "sign");
    EXPECT_EQ(seen.size(), 3u);
}

TEST(MultipleBets, fewer_than_eight_matches_are_refused) {
    std::mt19937_64 rng(1);
    // Seven is the largest number refused, next to the eight accepted above.
    EXPECT_THROW(draw_multiple_bets(bet_table(7), rng), std::invalid_argument);
}

TEST(PredictionsPrintout, table_pages_of_thirty_without_repeats_or_gaps) {
    // Pages are half-open row ranges, so each starts where the one before ended. The heights
    // follow 500 twips plus 255 for each row: 755 for one, 1010 for two and 8150 for a full page
    // of thirty.
    struct Case {
        std::size_t matches;
        std::vector<std::pair<std::size_t, std::size_t>> pages;
        int last_height;
    } cases[] = {
        {2, {{0, 2}}, 1010},
        {30, {{0, 30}}, 8150},
        {31, {{0, 30}, {30, 31}}, 755},
        {60, {{0, 30}, {30, 60}}, 8150},
        {61, {{0, 30}, {30, 60}, {60, 61}}, 755},
    };
    for (const auto& c : cases) {
        const auto pages = predictions_table_pages(c.matches);
        // Has to stop on a mismatch, since the loop uses the same index for both lists and the
        // last page is read afterwards.
        ASSERT_EQ(pages.size(), c.pages.size()) << c.matches;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].first_row, c.pages[i].first);
            EXPECT_EQ(pages[i].end_row, c.pages[i].second);
            // Only the last page may be short; the ones before it are full and have the full
            // height.
            if (i + 1 < pages.size()) {
                EXPECT_EQ(pages[i].table_height_twips, 8150);
            }
        }
        EXPECT_EQ(pages.back().table_height_twips, c.last_height);
    }
}
