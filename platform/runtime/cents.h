#pragma once
// Figures held to the hundredth exactly: an amount of money in cents, a bet's
// total odds to the cent, a percentage to its hundredth (a bonus of 10,00 %).
// Every product of such figures is worked out on the whole numbers and
// rounded once, a value exactly half-way between two hundredths going to the
// even one; nothing passes through a binary fraction on the way.
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qd::rt {

class Cents {
public:
    constexpr Cents() = default;
    // The figure of `count` hundredths (cents).
    static constexpr Cents of(std::int64_t count) {
        Cents c;
        c.count_ = count;
        return c;
    }
    // A whole number of units (euros, odds, percent).
    static constexpr Cents units(std::int64_t whole) { return of(whole * 100); }
    constexpr std::int64_t count() const { return count_; }
    // The nearest double: for a yield, a comparison with a double, a chart.
    double value() const { return static_cast<double>(count_) / 100.0; }
    constexpr bool is_zero() const { return count_ == 0; }

    // Sums and differences stay at the largest figure held (largest())
    // rather than wrap.
    Cents& operator+=(Cents other);
    Cents& operator-=(Cents other);
    friend Cents operator+(Cents a, Cents b) { return a += b; }
    friend Cents operator-(Cents a, Cents b) { return a -= b; }
    friend Cents operator-(Cents a) { return Cents() - a; }
    // n times the figure (a unit stake over n bets).
    friend Cents operator*(Cents a, std::int64_t n);
    friend constexpr auto operator<=>(Cents, Cents) = default;

    static constexpr Cents largest() { return of(std::numeric_limits<std::int64_t>::max()); }

private:
    std::int64_t count_ = 0;
};

// numerator / denominator to the nearest whole number, an exact half going
// to the even one; the result stays within the 64-bit range (the nearest
// end of it). The denominator is above 0.
std::int64_t divide_half_even(__int128 numerator, __int128 denominator);

// a x b / divisor, rounded once, half to even (a x b worked out whole).
Cents scaled(Cents a, Cents b, std::int64_t divisor);

// The figure a double stands for, to the hundredth, half to even: for a
// value that was a decimal to the cent (an amount read by Val, a total odds
// kept as a double). Nothing for a value that is not finite or lies beyond
// the 64-bit range of hundredths.
std::optional<Cents> nearest_cents(double value);

// A decimal text read exactly: blanks around, an optional "-", digits with
// "." between groups of digits as thousands (the amount form "1.234,50"),
// one "," as the decimal separator, any number of decimals (beyond two they
// are rounded once, half to even: "0,1575" is 16 cents, "0,125" 12). With
// `point_decimal` "." is the decimal separator instead and there are no
// thousands ("5.83", a number as a file writes it). Nothing when the text is
// no such number or lies beyond the range.
std::optional<Cents> parse_cents(std::string_view text, bool point_decimal = false);

// The amount text "###,##0.00" of the exact figure: "1.076.414,06", "-0,50".
std::string amount_text(Cents c);
// The plain text: decimal comma, no thousands, no trailing zeros of the
// decimals ("5,83", "4", "12,5", "1076414,06"): the text a Single of the
// same figure has wherever a Single holds it (below 100.000,00 every
// figure to the cent), and the exact figure beyond.
std::string plain_text(Cents c);
// The plain text with "." as the decimal point ("5.83"), as a file's
// number is written.
std::string file_text(Cents c);

}  // namespace qd::rt
