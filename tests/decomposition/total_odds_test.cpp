// The total odds of a bet, in both decomposition windows alike: the product
// of the odds the rows show, rounded to the cent, a product exactly half-way
// between two cents going to the even cent, whatever the binary values of
// the odds and of their product.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decomposition/development.h"
#include "decomposition/f1_bets.h"
#include "decomposition/total_odds.h"

using namespace qd::decomposition;

namespace {

struct Case {
    std::vector<std::string> odds;  // as the rows show them
    float total;                    // the rounded product
};

// clang-format off
const Case kCases[] = {
    // Exact halves, exact in binary too.
    {{"1,50", "1,75"}, 2.62f},
    {{"1,50", "1,25"}, 1.88f},
    // Exact halves of decimals that have no exact binary value: the nearest
    // doubles and singles lie on either side of the half.
    {{"3,50", "3,51"}, 12.28f},
    {{"4,50", "4,55"}, 20.48f},
    {{"3,85", "3,90"}, 15.02f},
    {{"6,30", "5,85"}, 36.86f},
    {{"2,10", "2,15"}, 4.52f},
    {{"2,10", "2,05"}, 4.30f},
    {{"3,50", "4,50", "3,90"}, 61.42f},
    {{"3,50", "4,50", "6,30"}, 99.22f},
    // Near a half but not on it.
    {{"2,10", "1,85", "1,50"}, 5.83f},
    {{"1,01", "1,05", "1,10"}, 1.17f},
    {{"1,05", "1,05"}, 1.10f},
    {{"1,25", "1,25", "1,25", "1,25"}, 2.44f},
    // Thirteen events: the product's digits run to 26 decimals.
    {{"1,05", "1,10", "1,15", "1,20", "1,25", "1,30", "1,35", "1,40", "1,45", "1,50", "1,55", "1,60", "1,65"}, 43.57f},
    {{"1,25", "1,50", "1,60", "1,60", "1,60", "1,70", "1,75", "1,75", "1,80", "2,10", "2,50", "2,50", "2,50"}, 2361.56f},
};
// clang-format on

std::string describe(const Case& c) {
    std::string s;
    for (const std::string& o : c.odds) s += (s.empty() ? "" : " x ") + o;
    return s;
}

}  // namespace

TEST(TotalOdds, both_windows_round_the_decimal_product_half_to_even) {
    for (const Case& c : kCases) {
        const int k = static_cast<int>(c.odds.size());
        // The football window holds the odds as singles read from the rows.
        std::vector<EventRowInput> football;
        for (const std::string& o : c.odds) football.push_back({read_number(o), false});
        const GroupDevelopment dev = develop_group(football, k, {1.0, 0.0, 0.0});
        ASSERT_EQ(dev.table.size(), 1u) << describe(c);
        EXPECT_EQ(dev.table[0].odds, c.total) << "football: " << describe(c);
        // The Formula 1 window reads the rows' texts.
        std::vector<F1RowInput> f1;
        for (const std::string& o : c.odds) {
            F1RowInput r;
            r.code = "1";
            r.driver = "Driver";
            r.event = "Vittoria";
            r.odds = o;
            f1.push_back(r);
        }
        F1GroupTable t;
        develop_f1_group(t, f1, k, {"1,00", "0", "0"}, false);
        ASSERT_EQ(t.bets(), 1) << describe(c);
        EXPECT_EQ(t.at(1).total_odds, c.total) << "Formula 1: " << describe(c);
    }
}

TEST(TotalOdds, odds_in_any_order_give_the_same_total) {
    std::vector<DecimalOdds> odds;
    for (const char* o : {"3,51", "3,50", "4,55", "4,50"}) odds.push_back(*decimal_odds(o));
    const int a[] = {1, 2}, b[] = {2, 1}, c[] = {3, 4}, d[] = {4, 3};
    EXPECT_DOUBLE_EQ(rounded_total_odds(odds, a, odds[0].value * odds[1].value), 12.28);
    EXPECT_DOUBLE_EQ(rounded_total_odds(odds, b, odds[1].value * odds[0].value), 12.28);
    EXPECT_DOUBLE_EQ(rounded_total_odds(odds, c, odds[2].value * odds[3].value), 20.48);
    EXPECT_DOUBLE_EQ(rounded_total_odds(odds, d, odds[3].value * odds[2].value), 20.48);
}

TEST(TotalOdds, the_odds_texts_read_as_decimals) {
    struct Text {
        const char* text;
        bool plain;
        double value;
    };
    for (const Text t : {Text{"3,51", true, 3.51}, Text{" 3.51 ", true, 3.51}, Text{"200,00", true, 200.0},
                         Text{"7", true, 7.0}, Text{"", false, 0}, Text{"1e3", false, 0}, Text{"1,2,3", false, 0},
                         Text{". . . . .", false, 0}}) {
        const auto d = decimal_odds(t.text);
        EXPECT_EQ(d.has_value(), t.plain) << t.text;
        if (d) {
            EXPECT_DOUBLE_EQ(d->value, t.value) << t.text;
        }
    }
    // A single reads as the text the row shows.
    const DecimalOdds s = decimal_odds_of_single(3.51f);
    EXPECT_TRUE(s.exact);
    EXPECT_EQ(s.units, 351u);
    EXPECT_EQ(s.decimals, 2);
}
