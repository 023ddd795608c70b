// The total odds of a bet, in the betting windows' generation and in both
// decomposition windows alike: the product of the odds the rows show,
// rounded to the cent, a product exactly half-way between two cents going to
// the even cent, whatever the binary values of the odds and of their product.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "betting/bet_generation.h"
#include "decomposition/bookmakers.h"
#include "decomposition/development.h"
#include "decomposition/f1_bets.h"
#include "platform/runtime/numbers.h"

using namespace qd::decomposition;

namespace {

struct Case {
    std::vector<std::string> odds;  // as the rows show them
    double total;                   // the rounded product
};

// clang-format off
const Case kCases[] = {
    // Exact halves, exact in binary too.
    {{"1,50", "1,75"}, 2.62},
    {{"1,50", "1,25"}, 1.88},
    // Exact halves of decimals that have no exact binary value: the nearest
    // doubles and singles lie on either side of the half.
    {{"3,50", "3,51"}, 12.28},
    {{"4,50", "4,55"}, 20.48},
    {{"3,85", "3,90"}, 15.02},
    {{"6,30", "5,85"}, 36.86},
    {{"2,10", "2,15"}, 4.52},
    {{"2,10", "2,05"}, 4.30},
    {{"3,50", "4,50", "3,90"}, 61.42},
    {{"3,50", "4,50", "6,30"}, 99.22},
    // Near a half but not on it.
    {{"2,10", "1,85", "1,50"}, 5.83},
    {{"1,01", "1,05", "1,10"}, 1.17},
    {{"1,05", "1,05"}, 1.10},
    {{"1,25", "1,25", "1,25", "1,25"}, 2.44},
    // Thirteen events: the product's digits run to 26 decimals.
    {{"1,05", "1,10", "1,15", "1,20", "1,25", "1,30", "1,35", "1,40", "1,45", "1,50", "1,55", "1,60", "1,65"}, 43.57},
    {{"1,25", "1,50", "1,60", "1,60", "1,60", "1,70", "1,75", "1,75", "1,80", "2,10", "2,50", "2,50", "2,50"}, 2361.56},
    // The halves of a bet's total that a single would round the other way.
    {{"1,50", "1,30", "2,10"}, 4.10},
    {{"1,55", "1,65", "2,00"}, 5.12},
    {{"2,40", "1,55", "2,50", "1,65"}, 15.34},
    // Totals of 100.000 or more, which a single changes: kept to the cent.
    {{"2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50", "2,50"}, 149011.61},
    {{"1,50", "1,30", "2,10", "25,00", "45,00", "3,00", "11,00"}, 152026.88},
    {{"1,50", "1,30", "2,10", "25,00", "125,00", "11,00"}, 140765.62},
    {{"1,50", "1,30", "2,10", "45,00", "175,00", "13,00"}, 419225.62},
};
// clang-format on

std::string describe(const Case& c) {
    std::string s;
    for (const std::string& o : c.odds) s += (s.empty() ? "" : " x ") + o;
    return s;
}

}  // namespace

TEST(TotalOdds, every_window_rounds_the_decimal_product_half_to_even) {
    for (const Case& c : kCases) {
        const int k = static_cast<int>(c.odds.size());
        // The football window holds the odds as singles read from the rows.
        std::vector<EventRowInput> football;
        for (const std::string& o : c.odds) football.push_back({read_number(o), false});
        const GroupDevelopment dev = develop_group(football, k, {1.0, 0.0, 0.0});
        ASSERT_EQ(dev.table.size(), 1u) << describe(c);
        EXPECT_EQ(dev.table[0].odds(), c.total) << "football: " << describe(c);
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
        // The betting windows hold the bet's total odds to the cent.
        std::vector<float> singles;
        for (const std::string& o : c.odds) singles.push_back(read_number(o));
        EXPECT_EQ(qd::betting::bet_total_odds_of(singles), *qd::rt::nearest_cents(c.total)) << "betting: " << describe(c);
    }
}

// The best-bookmaker development records a bet's total odds by the same
// rule: the decimal product of the chosen bookmaker's odds (with its
// multiple-bet bonus), to the cent, an exact half to the even cent; a
// bookmaker replaces the one chosen only when its product is above the total
// recorded, decimal for decimal.
TEST(TotalOdds, the_best_bookmaker_records_the_total_of_the_same_rule) {
    for (const Case& c : kCases) {
        const int n = static_cast<int>(c.odds.size());
        BookmakerOdds odds(n);
        std::vector<int> row_to_entry{0};
        for (int e = 1; e <= n; ++e) {
            odds.set(e, 1, *qd::rt::parse_amount(c.odds[static_cast<std::size_t>(e - 1)]), 0);  // as the box reads it
            odds.set(e, 2, 1.01, 0);
            row_to_entry.push_back(e);
        }
        const BestBookmaker b = best_bookmaker((std::uint32_t{1} << n) - 1, odds, row_to_entry, {});
        EXPECT_EQ(b.total, c.total) << describe(c);
        EXPECT_EQ(b.bookmaker, 1) << describe(c);
    }

    struct Choice {
        const char* what;
        std::vector<std::vector<double>> quotes;  // bookmaker 1, 2, ... : odds per entry
        std::array<std::string, 10> names;
        double total;
        int bookmaker;
    };
    std::array<std::string, 10> snai{};
    snai[1] = "Snai";
    const Choice choices[] = {
        // 2,00 x 1,20 x 2,50 x 2,55 x 1,05 = 16,065.
        {"a bonus of 5 % on an exact half", {{1.01, 1.01, 1.01, 1.01}, {2.00, 1.20, 2.50, 2.55}}, snai, 16.06, 2},
        // 1,43 and 1,10 x 1,30 are the same decimal, whatever their doubles.
        {"equal decimal products keep the lower bookmaker", {{1.43, 1.00}, {1.10, 1.30}}, {}, 1.43, 1},
        // 1,60 x 2,56 = 4,096 is below the 4,10 recorded for 1,50 x 2,73 = 4,095.
        {"a product below the total recorded", {{1.50, 2.73}, {1.60, 2.56}}, {}, 4.10, 1},
    };
    for (const Choice& c : choices) {
        const int n = static_cast<int>(c.quotes[0].size());
        BookmakerOdds odds(n);
        std::vector<int> row_to_entry{0};
        for (int e = 1; e <= n; ++e) row_to_entry.push_back(e);
        for (std::size_t b = 0; b < c.quotes.size(); ++b)
            for (int e = 1; e <= n; ++e) odds.set(e, static_cast<int>(b + 1), c.quotes[b][static_cast<std::size_t>(e - 1)], 0);
        const BestBookmaker b = best_bookmaker((std::uint32_t{1} << n) - 1, odds, row_to_entry, c.names);
        EXPECT_EQ(b.total, c.total) << c.what;
        EXPECT_EQ(b.bookmaker, c.bookmaker) << c.what;
    }
}
