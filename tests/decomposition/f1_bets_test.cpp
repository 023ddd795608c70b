// The Formula 1 generators: enumeration, total odds, stakes and wins, won
// flags, fixed-width slots, counters, and stakes that a win check must not
// change once stabilised.
#include <gtest/gtest.h>

#include "decomposition/f1_bets.h"
#include "decomposition/f1_development.h"
#include "platform/runtime/error.h"

using namespace qd::decomposition;

namespace {

// Checks the Formula 1 bet generator along two routes: develop_f1_group on hand-made rows, which
// fills one F1GroupTable and returns the row counters and win extremes, and f1_model, which sets
// up a whole model and then runs calcolo_gruppi_int followed by f1_elabora_int. Bets and event
// rows are numbered from 1, while the input rows and the model's tables are indexed from 0,
// f1_tables[g] holding the bets of g + 2 rows. Odds and amounts go in as text with a decimal
// comma.
std::vector<F1RowInput> rows_with_odds(const std::vector<std::string>& odds) {
    std::vector<F1RowInput> rows;
    for (std::size_t i = 0; i < odds.size(); ++i) {
        F1RowInput r;
        r.code = "000" + std::to_string(i + 1);
        r.driver = "Driver " + std::to_string(i + 1);
        r.event = "Vittoria";
        r.odds = odds[i];
        rows.push_back(r);
    }
    return rows;
}

// A Formula 1 model of N drivers with every group developed.
DecompositionModel f1_model(const std::vector<std::string>& odds, const std::string& unit = "1,00",
                            const std::string& tax = "0") {
    DecompositionModel m(DecompositionKind::Formula1);
    for (std::size_t i = 0; i < odds.size(); ++i) {
        // The prefix is fixed and not padding to a width: driver 13 gets "00013", five characters,
        // which still fits a slot's code uncut.
        m.rows[i].lblcod = "000" + std::to_string(i + 1);
        m.rows[i].lbldesc = "Driver " + std::to_string(i + 1);
        m.rows[i].lblev = "Vittoria";
        m.rows[i].lblquote = odds[i];
    }
    m.frame2_tag = std::to_string(odds.size());
    m.cmbScomm_tag = unit;
    m.cmbbonus_text = "0";
    m.cmbtassap_text = tax;
    // Every group is ticked, even those larger than the number of drivers, so that a test can also
    // check that these come out with no bets.
    for (auto& g : m.groups) g.ticked = true;
    m.calcolo_gruppi_int();
    f1_elabora_int(m);
    return m;
}

}  // namespace

TEST(F1Generator, EnumeratesEveryGroupInLexicographicOrderWithItsCounters) {
    F1GroupTable t;
    const auto res = develop_f1_group(t, rows_with_odds({"2,00", "2,00", "2,00", "2,00"}), 2, {"1,00"}, false);
    ASSERT_EQ(t.bets(), 6);
    const std::vector<std::vector<int>> expected = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    for (std::int64_t n = 1; n <= 6; ++n) {
        const auto rows = t.rows_of(n);
        EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), expected[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(t.slot(n, 1).event_row, expected[static_cast<std::size_t>(n - 1)][0]);
    }
    // Each row lies in C(N - 1, k - 1) bets of the group.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(res.row_counts[static_cast<std::size_t>(r)], 3);

    // N = 3: (1,2) (1,3) (2,3) and (1,2,3); the larger groups have no bets.
    const DecompositionModel three = f1_model({"1,50", "2,00", "3,00"});
    EXPECT_EQ(three.f1_tables[0].bets(), 3);
    EXPECT_EQ(three.f1_tables[1].bets(), 1);
    for (int g = 2; g < kGroupCount; ++g) EXPECT_EQ(three.f1_tables[static_cast<std::size_t>(g)].bets(), 0) << g;
    // The first index is the group size and the second the row: row 2 lies in C(2, 2) = 1 bet of
    // three. Swapped indexes would give row 3 in the pairs, which is 2.
    EXPECT_EQ(three.event_group_counters[3][2], 1);

    // N = 13: 8,178 bets, the group of 13 one bet of every row.
    const DecompositionModel full = f1_model(std::vector<std::string>(13, "1,10"));
    std::int64_t total = 0;
    for (const auto& table : full.f1_tables) total += table.bets();
    // All subsets of 13 rows but the empty one and the 13 single rows: 8,192 - 1 - 13 = 8,178.
    EXPECT_EQ(total, 8178);
    EXPECT_EQ(full.f1_tables[11].bets(), 1);
    EXPECT_EQ(full.f1_tables[11].rows_of(1).size(), 13u);
    EXPECT_EQ(full.event_group_counters[7][13], 924);  // C(12, 6)
}

TEST(F1Generator, TotalOddsStakesAndWinsFollowTheAmounts) {
    struct Case {
        std::vector<std::string> odds;
        std::string unit, bonus, tax;
        float total_odds, stake, win;
    };
    const Case cases[] = {
        // An exact half goes to the even digit.
        {{"1,50", "1,75"}, "1,00", "0", "0", 2.62f, 1.0f, 2.62f},
        {{"1,50", "1,25"}, "1,00", "0", "0", 1.88f, 1.0f, 1.88f},
        // Bonus on the win, tax on the stake only.
        {{"1,50", "2,00"}, "2,00", "10", "5", 3.0f, 2.1f, 6.6f},
        {{" 1,50 ", "2,00"}, "1,00", "0", "20", 3.0f, 1.2f, 3.0f},
    };
    for (const Case& c : cases) {
        F1GroupTable t;
        // The amounts go in the order unit, bonus, tax. Third case: odds 1,50 x 2,00 = 3,00; stake
        // 2,00 + 5% = 2,10; win 2,00 x 3,00 + 10% = 6,60, worked out on the stake before tax.
        const auto res = develop_f1_group(t, rows_with_odds(c.odds), 2, {c.unit, c.bonus, c.tax}, false);
        ASSERT_EQ(t.bets(), 1);
        EXPECT_FLOAT_EQ(t.at(1).total_odds, c.total_odds) << c.odds[0] << " " << c.odds[1];
        EXPECT_EQ(t.at(1).stake, qd::betting::BetStake::nearest(c.stake)) << c.tax;
        // With two rows the group has a single bet, so its win is both extremes. The expected
        // float is brought to the nearest cent because 2.62f is not exactly 2,62.
        EXPECT_EQ(*res.max_win, *qd::rt::nearest_cents(c.win));
        EXPECT_EQ(*res.min_win, *qd::rt::nearest_cents(c.win));
    }
}

TEST(F1Generator, ExtremesAreTheLargestAndSmallestWinOfTheGroup) {
    F1GroupTable t;
    // The three wins are 4,50, 3,00 and 6,00, so neither extreme is the first bet and the maximum
    // comes last.
    const auto res = develop_f1_group(t, rows_with_odds({"1,50", "3,00", "2,00"}), 2, {"1,00"}, false);
    EXPECT_EQ(*res.max_win, qd::rt::Cents::units(6));
    EXPECT_EQ(*res.min_win, qd::rt::Cents::units(3));
    // A win of 0 is a real minimum, not "not set".
    F1GroupTable z;
    // Odds of 0 make bets (1,2) and (1,3) win 0; only (2,3) pays 6,00.
    const auto zero = develop_f1_group(z, rows_with_odds({"0", "3,00", "2,00"}), 2, {"1,00"}, false);
    EXPECT_EQ(*zero.min_win, qd::rt::Cents());
    EXPECT_EQ(*zero.max_win, qd::rt::Cents::units(6));
}

TEST(F1Generator, WonFlagNeedsEveryRowOfTheBetWon) {
    auto rows = rows_with_odds({"2,00", "2,00", "2,00"});
    rows[0].won = rows[1].won = true;
    F1GroupTable t;
    develop_f1_group(t, rows, 2, {"1,00"}, false);
    // A won bet is marked -1, not 1; code that tests the flag against 1 would miss it.
    EXPECT_EQ(t.at(1).won_flag, -1);  // (1,2)
    EXPECT_EQ(t.at(2).won_flag, 0);   // (1,3)
    EXPECT_EQ(t.at(3).won_flag, 0);   // (2,3)
    rows[2].won = true;
    // The flags are set at development, so a row won later counts only once the group is developed
    // again.
    develop_f1_group(t, rows, 2, {"1,00"}, false);
    for (std::int64_t n = 1; n <= 3; ++n) EXPECT_EQ(t.at(n).won_flag, -1);
}

TEST(F1Generator, SlotTextsAreFixedWidthSnapshotsOfTheRows) {
    auto rows = rows_with_odds({"1,50", "2,00"});
    rows[1].event = "Non Classificato";
    rows[1].driver = "Kimi Räikkönen";
    rows[1].code = "1234567";
    F1GroupTable t;
    develop_f1_group(t, rows, 2, {"1,00"}, false);
    const f1_bet_slot s = t.slot(1, 2);
    EXPECT_EQ(s.event, "Non Classificat");
    EXPECT_EQ(s.code, "12345");
    EXPECT_EQ(s.odds, "2,00  ");
    // The width of 100 counts characters, not UTF-8 bytes: the name has 14 characters but 16
    // bytes, and 86 blanks fill the rest.
    EXPECT_EQ(s.driver, "Kimi Räikkönen" + std::string(86, ' '));
    // Series and bet type were left unset in the rows, and an empty text still fills its whole
    // width with blanks.
    EXPECT_EQ(s.series, std::string(25, ' '));
    EXPECT_EQ(s.bet_type, std::string(10, ' '));
    EXPECT_EQ(s.event_row, 2);
    F1BetTables tables;
    tables[0] = t;
    EXPECT_EQ(trova_tipo(tables, 1, 1, 0), "");
    // The rows changed later do not change the bets already written.
    rows[1].event = "Podio";
    F1GroupTable other;
    develop_f1_group(other, rows, 2, {"1,00"}, false);
    EXPECT_EQ(t.slot(1, 2).event, "Non Classificat");
}

TEST(F1Generator, FailingInputsLeaveTheTableAsItWas) {
    F1GroupTable t;
    develop_f1_group(t, rows_with_odds({"1,50", "2,00"}), 2, {"1,00"}, false);
    const qd::betting::BetStake stake = t.at(1).stake;
    EXPECT_THROW(develop_f1_group(t, rows_with_odds({"1,50", "2,00"}), 2, {""}, false), qd::Error);
    EXPECT_THROW(develop_f1_group(t, rows_with_odds({"1,50", "2,00"}), 2, {"1,00", "x"}, false), qd::Error);
    // A group of 3 asked of 2 rows throws here, whereas the model route simply leaves groups
    // larger than its rows without bets.
    EXPECT_THROW(develop_f1_group(t, rows_with_odds({"1,50", "2,00"}), 3, {"1,00"}, false), qd::Error);
    EXPECT_EQ(t.at(1).stake, stake);
    EXPECT_EQ(t.bets(), 1);
}

TEST(F1Generator, AWinCheckAfterAStabilisationKeepsStakesAndCounters) {
    DecompositionModel m = f1_model({"1,50", "2,00", "3,00", "4,00"}, "2,00", "5");
    // Stakes of a stabilisation.
    for (auto& t : m.f1_tables[0].totals) t.stake = qd::betting::BetStake::of(35'000);
    m.enter_stabilised(Stabilisation::Normal);
    const auto counters = m.event_group_counters;
    m.rows[0].won = m.rows[1].won = true;
    // Checked twice, since counters added to at each check, or a stake recomputed from the
    // amounts, would then differ from the saved values.
    for (int check = 0; check < 2; ++check) ASSERT_TRUE(f1_refresh_ticked_groups(m));
    for (const auto& t : m.f1_tables[0].totals) EXPECT_EQ(t.stake, qd::betting::BetStake::of(35'000));
    EXPECT_EQ(m.f1_tables[0].at(1).won_flag, -1);
    EXPECT_EQ(m.event_group_counters, counters);
    // Unticked groups are not refreshed; a fresh development while stabilised
    // gives the unit stake with its tax.
    f1_elabora_int(m);
    // 2,00 plus 5% is 2,10, held as 21'000 ten-thousandths; the 35'000 set above is 3,50, which
    // these amounts cannot give, so the two origins of a stake stay distinguishable.
    for (const auto& t : m.f1_tables[0].totals) EXPECT_EQ(t.stake, qd::betting::BetStake::of(21'000));
    EXPECT_EQ(m.event_group_counters, counters);
}
