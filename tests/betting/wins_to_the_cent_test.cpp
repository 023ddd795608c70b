// The one rule of a bet's figures, held to the cent: its total odds are the
// decimal product of its odds, an exact half going to the even cent; its win
// is the stake times the total odds (times 1 + bonus / 100), rounded once,
// half to even; a stake tax is paid on top of the stakes and never changes a
// win. Worked on bets whose cents a single cannot hold and on exact-half
// wins with a bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting/listed_wins.h"
#include "betting/total_odds.h"

using namespace qd::betting;
using qd::rt::Cents;

namespace {

Cents amount(const char* text) { return *qd::rt::parse_cents(text); }

std::optional<Cents> total_of(const std::vector<const char*>& texts) {
    std::vector<DecimalOdds> odds;
    std::vector<int> rows;
    double product = 1.0;
    for (const char* t : texts) {
        odds.push_back(*decimal_odds(t));
        rows.push_back(static_cast<int>(rows.size()) + 1);
        product *= odds.back().value;
    }
    return total_odds_cents(odds, rows, product);
}

}  // namespace

TEST(WinsToTheCent, total_odds_are_the_decimal_product_to_the_cent) {
    struct Case {
        std::vector<const char*> odds;
        const char* total;
    };
    const Case cases[] = {
        // 1.076.414,0625: a single holds 1.076.414,00 or 1.076.414,125.
        {{"1,50", "4,50", "1,75", "15,00", "45,00", "45,00", "3,00"}, "1.076.414,06"},
        {{"1,50", "4,50", "1,75", "15,00", "45,00", "45,00", "3,75"}, "1.345.517,58"},
        // 132.890,625 and 2.152.828,125: exact halves to the even cent.
        {{"3,75", "4,50", "5,25", "15,00", "100,00"}, "132.890,62"},
        {{"3,75", "4,50", "5,25", "15,00", "100,00", "16,20"}, "2.152.828,12"},
        {{"2,50", "12,00", "2,40"}, "72,00"},
        {{"1,50", "1,75", "45,00", "45,00", "45,00"}, "239.203,12"},
        {{"2,50", "3,125"}, "7,81"},
    };
    for (const Case& c : cases) EXPECT_EQ(total_of(c.odds), amount(c.total)) << c.total;
    // Beyond the largest total odds the windows show, none.
    EXPECT_EQ(total_of({"200,00", "200,00", "200,00", "200,00", "200,00", "200,00"}), std::nullopt);
    EXPECT_EQ(total_of({"100,00", "100,00", "100,00", "100,00", "100,00", "100,00", "9,99"}), amount("9.990.000.000.000,00"));
}

TEST(WinsToTheCent, a_win_is_stake_times_total_odds_rounded_once_half_to_even) {
    struct Case {
        const char* stake;
        const char* total_odds;
        const char* bonus;
        const char* win;
    };
    const Case cases[] = {
        {"1,00", "1.076.414,06", "0", "1.076.414,06"},
        {"24,50", "5.611,57", "0", "137.483,46"},  // 137.483,465
        {"3,00", "33.669,42", "0", "101.008,26"},
        {"5,00", "45.324,22", "0", "226.621,10"},
        {"1,00", "239.203,12", "0", "239.203,12"},
        {"1,00", "91.125,00", "0", "91.125,00"},
        {"2,50", "132.890,62", "0", "332.226,55"},
        // Exact halves with a bonus of 10 %: 16,115 and 31,185.
        {"1,00", "14,65", "10,00", "16,12"},
        {"1,00", "28,35", "10,00", "31,18"},
        {"0,10", "0,05", "0", "0,00"},     // 0,005
        {"0,10", "0,15", "0", "0,02"},     // 0,015
        {"2,00", "3,60", "5,00", "7,56"},  // 7,56 exactly
        {"1,15", "4,10", "0,25", "4,73"},  // 4,726789...
    };
    for (const Case& c : cases)
        EXPECT_EQ(bet_win(amount(c.stake), amount(c.total_odds), amount(c.bonus)), amount(c.win))
            << c.stake << " x " << c.total_odds << " bonus " << c.bonus;
}

TEST(WinsToTheCent, a_stake_tax_is_paid_on_top_of_the_stakes) {
    struct Case {
        const char* stakes;
        const char* tax;
        const char* total;
    };
    const Case cases[] = {
        {"24,00", "5", "25,20"},    {"1.234,00", "10", "1.357,40"}, {"0,10", "5", "0,10"},  // 0,105
        {"0,30", "5", "0,32"},      // 0,315
        {"12,00", "0", "12,00"},    {"988.095,00", "20", "1.185.714,00"},
    };
    for (const Case& c : cases) EXPECT_EQ(taxed_total(amount(c.stakes), amount(c.tax)), amount(c.total)) << c.stakes;
    // The tax moves no win: 91.125,00 at tax 5 stays 91.125,00.
    EXPECT_EQ(bet_win(amount("1,00"), amount("91.125,00")), amount("91.125,00"));
}

TEST(WinsToTheCent, listed_wins_add_up_exactly) {
    ListedWins w;
    for (int i = 0; i < 120; ++i) w.list(amount("1.076.414,06"));
    w.list(amount("0,01"));
    EXPECT_EQ(w.sum(), amount("129.169.687,21"));
    EXPECT_EQ(w.count(), 121);
}
