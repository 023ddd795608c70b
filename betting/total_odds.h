#pragma once
// The one rule of a bet's total odds, whichever development (integral,
// filtered, reduced, on the best bookmakers), window (betting or
// decomposition), check or printout shows it: the decimal product of the odds
// the bet carries (with the multiple-bet bonus of its bookmaker, a factor
// (100 + p) / 100), rounded to the cent, a product exactly half-way between
// two cents going to the even one. "Exactly" is meant of the decimal odds
// the rows show: 3,50 x 3,51 is 12,285 and gives 12,28, although neither
// 3,51 nor 12,285 has an exact binary value (the nearest doubles would round
// it either way, and the nearest singles the other). The product is formed
// in double precision; only when it lies within its own rounding error of a
// half-cent (or of the total it is measured against) is it formed again
// exactly from the odds' decimal digits. The decomposition keeps a bet's
// total odds as the double nearest to that number of cents: a single would
// change a total of 100.000 or more (149.011,61 read back from its seven
// digits is 149.011,59375) and cannot hold every cent above 131.072. The
// betting windows' bet list keeps the single nearest to it, as its saved
// files always have.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/runtime/cents.h"

namespace qd::betting {

// The odds of one event row as a decimal number: `units` x 10^-decimals.
struct DecimalOdds {
    double value = 0.0;       // the nearest double
    std::uint64_t units = 0;  // its digits
    int decimals = 0;
    bool exact = false;       // false: the text was no plain decimal; only `value` counts
};

// The odds a row shows ("3,51", " 3.51 "): blanks around, digits, one decimal
// comma or point, digits. Nothing when the text is no plain decimal.
std::optional<DecimalOdds> decimal_odds(std::string_view text);
// Odds held as a double: their plain decimal when the text has one, else the
// double alone (not exact).
DecimalOdds decimal_odds(std::string_view text, double value);
// Odds held as a single: the decimal its short text gives (seven significant
// digits, as the row shows it).
DecimalOdds decimal_odds_of_single(float value);

// The multiple-bet bonus of `percent` as a factor of the product:
// (100 + percent) / 100, an exact decimal.
DecimalOdds bonus_factor(int percent);

// A bet's total odds: the product of the odds of `rows` (1-based positions
// in `odds`), given as `product` (the double product of their values, formed
// by the caller in any order), rounded to the cent, an exact half to the
// even cent.
double rounded_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product);
// The largest total odds a bet may have, as every figure the windows show
// to the cent: thirteen digits before the decimal comma.
inline constexpr rt::Cents kLargestTotalOdds = rt::Cents::of(999'999'999'999'999);
// A bet's total odds by the same rule, held to the cent exactly; nothing
// when they lie beyond kLargestTotalOdds (or the product is no number).
std::optional<rt::Cents> total_odds_cents(std::span<const DecimalOdds> odds, std::span<const int> rows, double product);
// The same product (unrounded) measured against `total`, a total to the
// cent such as rounded_total_odds gives: -1 below it, 0 equal, 1 above.
int compare_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product, double total);
int compare_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product, rt::Cents total);

}  // namespace qd::betting
