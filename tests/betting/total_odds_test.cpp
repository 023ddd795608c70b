// The decimal odds a bet's total odds are formed from: the texts the rows
// show, the singles the windows hold, the product in any order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "betting/total_odds.h"

using namespace qd::betting;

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

TEST(TotalOdds, a_single_its_seven_digits_do_not_give_back_is_no_exact_decimal) {
    struct Case {
        float value;
        bool exact;
    };
    const Case cases[] = {
        {3.51f, true},
        {1076414.0f, true},
        // Seven digits read "3,51" and "1076414": neither is this single.
        {std::nextafter(3.51f, 4.0f), false},
        {1076414.125f, false},
    };
    for (const Case& c : cases) {
        const DecimalOdds d = decimal_odds_of_single(c.value);
        EXPECT_EQ(d.exact, c.exact) << c.value;
        // What is no exact decimal counts by its value alone.
        if (!c.exact) EXPECT_EQ(d.value, static_cast<double>(c.value)) << c.value;
    }
}
