// Combination order, group development, group counts and amount lists.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "decomposition/bookmaker_names.h"
#include "decomposition/combinations.h"
#include "decomposition/development.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "tests/support/test_support.h"

using namespace qd::decomposition;

namespace {

// Collects the combinations in the order they are visited and checks that both forms agree: row r
// is bit r - 1, so rows {1, 3} must come with mask 5. The rows are copied because a span does not
// own them.
std::vector<std::vector<int>> all_groups(int n, int k) {
    std::vector<std::vector<int>> out;
    for_each_combination(n, k, [&](std::uint32_t mask, std::span<const int> rows) {
        std::uint32_t from_rows = 0;
        for (int r : rows) from_rows |= 1u << (r - 1);
        EXPECT_EQ(mask, from_rows);
        out.emplace_back(rows.begin(), rows.end());
    });
    return out;
}

// All rows share one outcome; tests that need mixed outcomes fill the rows themselves.
std::vector<EventRowInput> rows_with_odds(std::initializer_list<float> odds, bool won = true) {
    std::vector<EventRowInput> rows;
    for (float o : odds) rows.push_back({o, won});
    return rows;
}

}  // namespace

TEST(Combinations, lexicographic_with_the_first_row_slowest) {
    using G = std::vector<std::vector<int>>;
    // The last row moves fastest. Tables are built in this order, so a bet's position in its table
    // depends on it.
    EXPECT_EQ(all_groups(4, 2), (G{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
    EXPECT_EQ(all_groups(4, 3), (G{{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}}));
    EXPECT_EQ(all_groups(3, 3), (G{{1, 2, 3}}));
    // More rows per bet than there are rows: the callback is not called, and this is no error.
    EXPECT_TRUE(all_groups(3, 4).empty());
    EXPECT_EQ(all_groups(20, 10).size(), 184756u);
}

TEST(Development, worked_example_gives_record_and_both_tags) {
    // The amounts are unit stake, tax and bonus in that order. 2,10 x 1,85 x 1,50 = 5,8275 is
    // recorded as 5,83, and the tax makes the stake 1,05.
    const GroupDevelopment dev = develop_group(rows_with_odds({2.10f, 1.85f, 1.50f}), 3, {1.0, 5.0, 10.0});
    ASSERT_EQ(dev.table.size(), 1u);
    EXPECT_EQ(state_string(dev.table[0]), fit_cell("#T#5,83#1,05"));
    // The win of the bet as shown: recorded odds 5,83 on the net stake 1, bonus 10 %.
    // 5,83 x 1,10 = 6,413: the win rounded once, to the cent.
    EXPECT_EQ(qd::rt::amount_text(dev.max_win), "6,41");
    EXPECT_EQ(dev.max_win, qd::rt::Cents::of(641));
    // With a single bet both extremes come from it.
    EXPECT_EQ(dev.min_win, dev.max_win);
}

TEST(Development, every_group_of_n_rows_with_counters_flags_and_extremes) {
    struct Case {
        int n, k;
    };
    // Small groups, a group using every row, the largest bet size of 13 and the full 20 rows.
    for (const Case c : {Case{4, 2}, Case{4, 3}, Case{5, 5}, Case{13, 13}, Case{20, 2}, Case{9, 4}}) {
        std::vector<EventRowInput> rows;
        // Odds of 1,25, 1,50, 1,75 and so on, exact in binary, so the expected products carry no
        // conversion error. Only row 2 has not happened.
        for (int r = 1; r <= c.n; ++r) rows.push_back({1.0f + 0.25f * static_cast<float>(r), r != 2});
        const GroupDevelopment dev = develop_group(rows, c.k, {2.0, 0.0, 0.0});
        ASSERT_EQ(static_cast<std::int64_t>(dev.table.size()), group_count(c.n, c.k));
        // A row is joined by k - 1 of the other n - 1 rows: with 4 rows and pairs each row is in 3
        // bets.
        for (int r = 1; r <= c.n; ++r)
            EXPECT_EQ(dev.row_counts[static_cast<std::size_t>(r)], group_count(c.n - 1, c.k - 1)) << c.n << "," << c.k;
        // Walks the table alongside the combinations, which checks that record i belongs to
        // combination i.
        std::size_t i = 0;
        for_each_combination(c.n, c.k, [&](std::uint32_t mask, std::span<const int>) {
            const BetRecord& bet = dev.table[i++];
            EXPECT_EQ(bet.rows(), mask);
            // Bit 1 stands for row 2, so a bet is won exactly when its mask leaves that bit out.
            EXPECT_EQ(bet.won(), (mask & 0b10u) == 0) << "row 2 alone has not happened";
        });
        // Odds rise with the row: the first bet has the smallest win, the last
        // the greatest, each on its total odds as recorded (to the cent).
        double first = 1.0, last = 1.0;
        // The first bet holds rows 1 to k, the last rows n - k + 1 to n. For pairs of 4 rows these
        // are 1,25 x 1,50 = 1,875 and 1,75 x 2,00 = 3,50.
        for (int j = 1; j <= c.k; ++j) {
            first *= 1.0 + 0.25 * j;
            last *= 1.0 + 0.25 * (c.n - c.k + j);
        }
        // The odds are rounded before the stake is applied, and this changes the result: 1,875
        // becomes 1,88 and the win 3,76, where the unrounded odds would give 3,75.
        first = qd::rt::round_half_even(first * 100) / 100;
        last = qd::rt::round_half_even(last * 100) / 100;
        EXPECT_EQ(dev.min_win, *qd::rt::nearest_cents(2.0 * first));
        EXPECT_EQ(dev.max_win, *qd::rt::nearest_cents(2.0 * last));
    }
    const GroupDevelopment n13 = develop_group(std::vector<EventRowInput>(13, {1.5f, true}), 13, {});
    // The number of rows comes first, then each row in two characters, with a blank after a single
    // digit. That is why 10 to 13 run together.
    EXPECT_EQ(event_string(n13.table.at(0)), "131 2 3 4 5 6 7 8 9 10111213");
}

TEST(Development, whole_rounded_odds_are_written_without_comma_and_equal_wins_keep_one_value) {
    const GroupDevelopment dev = develop_group(rows_with_odds({2.0f, 2.0f, 2.0f}), 2, {1.0, 0.0, 0.0});
    for (const BetRecord& bet : dev.table) EXPECT_EQ(state_string(bet), fit_cell("#T#4#1"));
    EXPECT_EQ(dev.min_win, qd::rt::Cents::units(4));
    EXPECT_EQ(dev.max_win, qd::rt::Cents::units(4));
}

// Wins of a million and more: the smallest win is the smallest bet's, not
// the starting value 999999.
TEST(Development, smallest_win_of_wins_all_above_999999_is_a_real_win) {
    // The three pairs win 1200000, 1500000 and 1800000, so a smallest win that started at 999999
    // would never be replaced.
    const GroupDevelopment dev = develop_group(rows_with_odds({1000.0f, 1200.0f, 1500.0f}), 2, {1.0, 0.0, 0.0});
    EXPECT_EQ(qd::rt::plain_text(dev.min_win), "1200000");
    EXPECT_EQ(qd::rt::plain_text(dev.max_win), "1800000");
    EXPECT_EQ(state_string(dev.table[0]), fit_cell("#T#1200000#1"));
}

TEST(Development, refuses_bad_inputs_before_building_anything) {
    // One fault at a time: zero odds, a bet larger than the number of rows, a negative stake, and
    // a tax that is not a number. The last needs its own check, because comparisons with NaN are
    // false.
    EXPECT_THROW(develop_group(rows_with_odds({2.0f, 0.0f, 1.5f}), 2, {}), qd::Error);
    EXPECT_THROW(develop_group(rows_with_odds({2.0f, 1.5f}), 3, {}), qd::Error);
    EXPECT_THROW(develop_group(rows_with_odds({2.0f, 1.5f}), 2, {-1.0, 0.0, 0.0}), qd::Error);
    EXPECT_THROW(develop_group(rows_with_odds({2.0f, 1.5f}), 2, {1.0, std::nan(""), 0.0}), qd::Error);
}

TEST(Development, progress_every_thousand_bets_and_won_refresh_changes_flags_only) {
    std::vector<std::int64_t> steps;
    std::vector<EventRowInput> rows(12, {1.7f, false});
    // Twelve rows give 792 bets of five and 924 of six. Both stay under a thousand, so no step is
    // reported.
    GroupDevelopment dev = develop_group(rows, 5, {}, [&](std::int64_t done, std::int64_t) { steps.push_back(done); });
    EXPECT_EQ(steps, (std::vector<std::int64_t>{}));  // 792 bets
    dev = develop_group(rows, 6, {}, [&](std::int64_t done, std::int64_t total) {
        steps.push_back(done);
        EXPECT_EQ(total, 924);
    });
    EXPECT_TRUE(steps.empty());
    std::vector<EventRowInput> twenty(20, {1.1f, false});
    develop_group(twenty, 4, {}, [&](std::int64_t done, std::int64_t) { steps.push_back(done); });
    // 20 rows give 4845 bets of four. The last 845 complete no thousand, so there is no closing
    // call at 4845.
    EXPECT_EQ(steps, (std::vector<std::int64_t>{1000, 2000, 3000, 4000}));

    // dev still holds the 924 bets of six from 12 rows, as the result for twenty rows was not
    // stored. The copy allows a comparison record by record.
    GroupTable before = dev.table;
    rows[0].won = rows[1].won = rows[2].won = rows[3].won = rows[4].won = rows[5].won = true;
    refresh_won_flags(dev.table, rows);
    std::size_t won = 0;
    for (std::size_t i = 0; i < dev.table.size(); ++i) {
        EXPECT_EQ(dev.table[i].rows(), before[i].rows());
        EXPECT_EQ(dev.table[i].odds(), before[i].odds());
        EXPECT_EQ(dev.table[i].stake(), before[i].stake());
        won += dev.table[i].won();
    }
    // A bet of six rows is won only if all six are, and just one combination lies wholly within
    // rows 1 to 6.
    EXPECT_EQ(won, 1u);  // only rows 1..6
}

TEST(GroupCounts, counts_and_totals_by_number_of_rows) {
    struct Case {
        int n;
        std::int64_t total;
    };
    for (const Case c : {Case{3, 4}, Case{13, 8178}, Case{14, 16368}, Case{20, 988095}}) {
        std::int64_t total = 0;
        // Sizes above n add 0, so the loop needs no upper limit of its own. For 14 rows the sum is
        // 16384 less 1 empty, 14 single and 1 full combination, which gives 16368.
        for (int k = 2; k <= 13; ++k) total += group_count(c.n, k);
        EXPECT_EQ(total, c.total) << c.n;
    }
    EXPECT_EQ(group_count(20, 10), 184756);
    EXPECT_EQ(group_count(3, 4), 0);
}

TEST(AmountLists, items_of_the_three_lists) {
    const AmountLists f = football_amount_lists();
    const AmountLists f1 = f1_amount_lists();
    struct Case {
        const char* what;
        // A reference, so the lists above must stay alive as long as the cases do.
        const std::vector<std::string>& list;
        std::size_t size;
        std::string first, last;
    };
    const Case cases[] = {
        {"unit stake", f.unit_stakes, 11518, "0,10", "2000,00"},
        {"bonus", f.bonuses, 11901, "0,00", "119,00"},
        {"tax", f.taxes, 21, "0", "20"},
        {"F1 unit stake", f1.unit_stakes, 2000, "1,00", "2000,00"},
        {"F1 bonus", f1.bonuses, 101, "0", "100"},
        {"F1 tax", f1.taxes, 21, "0", "20"},
    };
    for (const Case& c : cases) {
        // Stops the test on a wrong size, since front() and back() on an empty list are undefined.
        ASSERT_EQ(c.list.size(), c.size) << c.what;
        EXPECT_EQ(c.list.front(), c.first) << c.what;
        EXPECT_EQ(c.list.back(), c.last) << c.what;
    }
    EXPECT_EQ(f.unit_stakes[static_cast<std::size_t>(f.unit_stake_default)], "1,00");
    EXPECT_EQ(f.unit_stakes[17], "0,95");
    // 18 items run from 0,10 to 0,95, then 20 for each unit from 1 to 500, so the last step of
    // 0,05 ends at index 10017. From 501,00 on, 1500 items reach 2000,00, one per unit.
    EXPECT_EQ(f.unit_stakes[18 + 20 * 500 - 1], "500,95");
    EXPECT_EQ(f.unit_stakes[18 + 20 * 500], "501,00");
    EXPECT_EQ(f.bonuses[1], "0,01");
}

TEST(BookmakerNames, written_when_missing_read_unchanged_when_present) {
    qd::test::TempDir dir;
    const auto file = dir.path() / "bkm2.dat";
    bool complete = false;
    EXPECT_EQ(load_bookmaker_names(file, &complete), default_bookmaker_names());
    EXPECT_TRUE(complete);
    {
        // The block closes this stream before the file is written again. Binary mode keeps the CR
        // LF line ends visible for the comparison.
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.substr(0, 16), "\"Snai\"\r\n\"Match P");
    }
    const std::string own = "\"Bookie Uno\"\r\n\"Bookie Due\"\r\n";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before it is loaded.
    std::ofstream(file, std::ios::binary) << own;
    EXPECT_EQ(load_bookmaker_names(file), (std::vector<std::string>{"Bookie Uno", "Bookie Due"}));
    std::ifstream in(file, std::ios::binary);
    // Byte for byte the same: loading a file that exists must not add defaults or rewrite it.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), own);
}
