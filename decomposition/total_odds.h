#pragma once
// The total odds of a bet in both decomposition windows: the product of its
// events' odds rounded to the cent, a product exactly half-way between two
// cents going to the even one. "Exactly" is meant of the decimal odds the
// rows show: 3,50 x 3,51 is 12,285 and gives 12,28, although neither 3,51
// nor 12,285 has an exact binary value (the nearest doubles would round it
// either way, and the nearest singles the other). The product is formed in
// double precision; only when it lies within its own rounding error of a
// half-cent is it formed again exactly from the odds' decimal digits.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qd::decomposition {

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

// The product of the odds of `rows` (1-based positions in `odds`), given as
// `product` (the double product of their values, formed by the caller in any
// order), rounded to the cent, an exact half to the even cent.
double rounded_total_odds(const std::vector<DecimalOdds>& odds, std::span<const int> rows, double product);

// The total odds as a bet record keeps them, a single: the rounded product,
// read back as its seven-digit text gives it beyond six significant digits.
float total_odds_single(double rounded);

}  // namespace qd::decomposition
