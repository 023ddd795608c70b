// Figures to the hundredth: read from their texts and written back exactly,
// products rounded once, half to even, sums that stay at the largest figure
// instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/runtime/cents.h"

using qd::rt::Cents;

TEST(Cents, texts_of_every_size_to_the_cent) {
    struct Case {
        // The figure as a whole number of hundredths: 583 is 5,83.
        std::int64_t count;
        const char* amount;  // "###,##0.00"
        const char* plain;   // decimal comma, no thousands, no trailing zeros
        const char* file;    // "." as the decimal point
    };
    // The small negative figure checks that the sign survives a whole part of zero. Near 1.076.414
    // a single moves in steps of 0,125, so its ,06 would be lost.
    const Case cases[] = {
        {0, "0,00", "0", "0"},
        {5, "0,05", "0,05", "0.05"},
        {-50, "-0,50", "-0,5", "-0.5"},
        {583, "5,83", "5,83", "5.83"},
        {400, "4,00", "4", "4"},
        {1250, "12,50", "12,5", "12.5"},
        {123456, "1.234,56", "1234,56", "1234.56"},
        // Beyond the cents a single holds.
        {107641406, "1.076.414,06", "1076414,06", "1076414.06"},
        {13748346, "137.483,46", "137483,46", "137483.46"},
        {999999999999999, "9.999.999.999.999,99", "9999999999999,99", "9999999999999.99"},
    };
    for (const Case& c : cases) {
        const Cents v = Cents::of(c.count);
        EXPECT_EQ(qd::rt::amount_text(v), c.amount) << c.count;
        EXPECT_EQ(qd::rt::plain_text(v), c.plain) << c.count;
        EXPECT_EQ(qd::rt::file_text(v), c.file) << c.count;
        // Each text reads back as the same figure.
        EXPECT_EQ(qd::rt::parse_cents(c.amount), v) << c.amount;
        EXPECT_EQ(qd::rt::parse_cents(c.plain), v) << c.plain;
        // The flag is needed for this form: without it the point separates thousands and "5.83"
        // reads as 583 whole units.
        EXPECT_EQ(qd::rt::parse_cents(c.file, true), v) << c.file;
    }
}

TEST(Cents, a_text_is_read_exactly_and_rounded_once) {
    struct Case {
        const char* text;
        bool point_decimal;
        // Empty when the text is not a number or does not fit. Such a text is refused, never read
        // as zero or as the largest figure.
        std::optional<std::int64_t> count;
    };
    // A tie goes to the even cent: 0,125 gives 12 and 0,135 gives 14. Rounding must happen once,
    // on all the digits: 0,12500001 lies above the half and gives 13, but passing through 0,125
    // first would give 12.
    const Case cases[] = {
        {" 1.234,50 ", false, 123450},
        {"-3,5", false, -350},
        {",5", false, 50},
        {"12", false, 1200},
        // Beyond two decimals, once, half to even.
        {"0,1575", false, 16},
        {"0,125", false, 12},
        {"0,135", false, 14},
        {"0,12500001", false, 13},
        {"137483,465", false, 13748346},
        {"16,115", false, 1612},
        {"31,185", false, 3118},
        {"1076414.0625", true, 107641406},
        {"5.83", true, 583},
        // No such number.
        {"", false, std::nullopt},
        {"abc", false, std::nullopt},
        {"1,2,3", false, std::nullopt},
        {"1e3", false, std::nullopt},
        {"5.83", false, 58300},  // a thousands point
        {".5", false, std::nullopt},
        {"5,83", true, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Cents> v = qd::rt::parse_cents(c.text, c.point_decimal);
        // Must stop the test on a mismatch, since the count is read from both optionals below.
        ASSERT_EQ(v.has_value(), c.count.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->count(), *c.count) << c.text;
        }
    }
}

// The product of two counts of cents is in ten-thousandths, so scaled divides by 100 to return to
// cents. 2450 * 561157 / 100 is 13748346.5, a tie, which goes to the even 13748346.
TEST(Cents, products_round_once_half_to_even) {
    struct Case {
        // 128 bits hold the product of any two 64-bit counts, so nothing overflows before the
        // division.
        __int128 numerator;
        __int128 denominator;
        std::int64_t quotient;
    };
    // Ties behave alike on both sides of zero: 2.5 gives 2 and -2.5 gives -2, 3.5 gives 4 and -3.5
    // gives -4. The last case would be twice the 64-bit maximum and is held at that maximum.
    const Case cases[] = {
        {5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {11, 4, 3}, {9, 4, 2}, {1, 3, 0}, {2, 3, 1}, {-2, 3, -1},
        {static_cast<__int128>(std::numeric_limits<std::int64_t>::max()) * 4, 2, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qd::rt::divide_half_even(c.numerator, c.denominator), c.quotient)
            << static_cast<long long>(c.numerator) << " / " << static_cast<long long>(c.denominator);
    // 24,50 x 5.611,57 = 137.483,465.
    EXPECT_EQ(qd::rt::scaled(Cents::of(2450), Cents::of(561157), 100), Cents::of(13748346));
}

TEST(Cents, a_double_meant_to_the_cent_gives_its_cents) {
    EXPECT_EQ(qd::rt::nearest_cents(1076414.06), Cents::of(107641406));
    // The double sum is slightly above 0.3, and the nearest cent absorbs the difference.
    EXPECT_EQ(qd::rt::nearest_cents(0.1 + 0.2), Cents::of(30));
    EXPECT_EQ(qd::rt::nearest_cents(-2.5), Cents::of(-250));
    // 0.125 is exact in binary, so this is a true tie and goes to the even 12.
    EXPECT_EQ(qd::rt::nearest_cents(0.125), Cents::of(12));
    // Not a number, or a value beyond the range, gives no figure at all. Conversion does not stop
    // at the largest figure as sums do.
    EXPECT_FALSE(qd::rt::nearest_cents(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(qd::rt::nearest_cents(1e30));
}

TEST(Cents, sums_stay_at_the_largest_figure) {
    Cents c = Cents::largest();
    // Adding past the largest figure leaves it unchanged, where plain signed addition at the limit
    // of its type would be undefined.
    c += Cents::of(1);
    EXPECT_EQ(c, Cents::largest());
    EXPECT_EQ(Cents::largest() * 3, Cents::largest());
    EXPECT_EQ(Cents::of(-1) * 3, Cents::of(-3));
    // The limit applies to the result after the division by 100, which here is still far too
    // large.
    EXPECT_EQ(qd::rt::scaled(Cents::largest(), Cents::largest(), 100), Cents::largest());
}
