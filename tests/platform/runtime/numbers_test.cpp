#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

using namespace qd::rt;

namespace {

struct ValCase {
    const char* text;
    double expected;
};

TEST(Val, reads_the_leading_number_with_a_period_and_skips_blanks) {
    const ValCase cases[] = {
        {"12abc", 12},     {" 3.5", 3.5},    {"85,90", 85},       {"", 0},
        {"abc", 0},        {"1 2", 12},      {"  -  3", -3},      {"+7", 7},
        {"- 3.25x", -3.25}, {".5", 0.5},     {"-.5", -0.5},       {"1.2.3", 1.2},
        {"1e3", 1000},     {"1E-2", 0.01},   {"2D2", 200},        {"1e", 1},
        {"1e+", 1},        {"3 e 2", 300},   {"\t\n42", 42},      {"--3", 0},
        {".", 0},          {"-", 0},         {"#TRUE#", 0},       {"0007", 7},
        {"1,234.5", 1},    {"12:30", 12},    {"1e-400", 0},       {"&H1F", 31},
        {"&hff", 255},     {"&O17", 15},     {"&HFFFF", -1},      {"&H8000", -32768},
        {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&", 0},         {"&Hxyz", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Val, overflow_is_a_conversion_error_not_a_silent_infinity) {
    EXPECT_THROW(val("1e400"), qd::ConversionError);
    EXPECT_THROW(val("&H123456789"), qd::ConversionError);
}

// Out of the Double range the size of the whole number decides, not the sign
// of its exponent: a long mantissa can overflow under a negative exponent and
// a long run of leading zeros can underflow under a positive one.
TEST(Val, out_of_range_numbers_overflow_or_underflow_by_their_whole_size) {
    const std::string ones(400, '1');
    const std::string zeros(400, '0');
    for (const std::string& big : {ones + "e-5", "-" + ones + "e-80", ones + "." + ones + "e-10", "0.00" + ones + "e400"}) {
        EXPECT_THROW(val(big), qd::ConversionError) << big.substr(0, 12);
        EXPECT_FALSE(parse_amount(big).has_value()) << big.substr(0, 12);
    }
    for (const std::string& tiny : {"0." + zeros + "1e5", "-." + zeros + "1e+70", std::string("1e-99999999999999999999")}) {
        EXPECT_EQ(val(tiny), 0.0) << tiny.substr(0, 12);
    }
    EXPECT_EQ(parse_amount("0," + zeros + "1e5"), 0.0);
    EXPECT_DOUBLE_EQ(val(ones.substr(0, 300) + "e-299"), 1.1111111111111111);
}

TEST(Val, reads_very_long_digit_runs) {
    const std::string zeros(500, '0');
    EXPECT_DOUBLE_EQ(val(zeros + "12.5"), 12.5);
}

TEST(ParseAmount, reads_decimal_comma_and_period_thousands) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.234,50", 1234.5}, {"-3,5", -3.5},       {"12", 12},          {" 2,00 ", 2},
        {"1.234.567,891", 1234567.891}, {",5", 0.5}, {"12,", 12},        {"+4", 4},
        {"0,00", 0},          {"1.5", 15},          {"1e3", 1000},
        {"", std::nullopt},   {"   ", std::nullopt}, {"abc", std::nullopt},
        {"1,2,3", std::nullopt}, {"1,5x", std::nullopt}, {".5", std::nullopt},
        {"5.", std::nullopt}, {"1..5", std::nullopt}, {"-", std::nullopt},
        {",", std::nullopt},  {"1 234", std::nullopt}, {"1e", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = parse_amount(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.expected) << '"' << c.text << '"';
        }
    }
}

TEST(CdblText, takes_the_amount_form_first_then_the_leading_number) {
    EXPECT_DOUBLE_EQ(cdbl_text("1.234,50"), 1234.5);
    EXPECT_DOUBLE_EQ(cdbl_text("2,5 euro"), 2.0);  // not an amount: Val
    EXPECT_DOUBLE_EQ(cdbl_text(""), 0.0);
}

TEST(Cint, rounds_halves_to_even) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    const Case cases[] = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},   {1.5, 2},
        {-0.5, 0},  {2.4, 2},   {2.6, 3},   {-2.6, -3}, {0.0, 0},   {1e15 + 0.5, 1000000000000000},
        {4503599627370497.0, 4503599627370497},  // above 2^52: already whole
        {40000.0, 40000},  // beyond the original 16 bits
        {3e9, 3000000000},  // beyond the original 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cint(c.value), c.expected) << c.value;
        EXPECT_EQ(clng(c.value), c.expected) << c.value;
    }
    EXPECT_DOUBLE_EQ(round_half_even(2.5), 2.0);
    EXPECT_DOUBLE_EQ(round_half_even(-3.5), -4.0);
}

TEST(Cint, values_outside_64_bits_or_not_finite_are_errors) {
    EXPECT_THROW(cint(1e19), qd::ConversionError);
    EXPECT_THROW(cint(-1e19), qd::ConversionError);
    EXPECT_THROW(cint(9223372036854775808.0), qd::ConversionError);
    EXPECT_THROW(cint(std::numeric_limits<double>::quiet_NaN()), qd::ConversionError);
    EXPECT_THROW(cint(std::numeric_limits<double>::infinity()), qd::ConversionError);
    EXPECT_EQ(cint(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(IntDiv, rounds_the_operands_half_to_even_then_truncates) {
    struct Case {
        double a, b;
        std::int64_t quotient, remainder;
    };
    const Case cases[] = {
        {5.5, 2, 3, 0},     // 6 \ 2
        {4.5, 2, 2, 0},     // 4 \ 2
        {7, 2, 3, 1},       {-7, 2, -3, -1},    {7, -2, -3, 1},
        {10, 2.5, 5, 0},    // 10 \ 2
        {10, 3.5, 2, 2},    // 10 \ 4
        {2.5, 3, 0, 2},     // 2 \ 3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int_div(c.a, c.b), c.quotient) << c.a << " \\ " << c.b;
        EXPECT_EQ(int_mod(c.a, c.b), c.remainder) << c.a << " Mod " << c.b;
    }
}

TEST(IntDiv, a_divisor_that_rounds_to_zero_is_an_error) {
    EXPECT_THROW(int_div(5, 0), qd::ConversionError);
    EXPECT_THROW(int_div(5, 0.5), qd::ConversionError);  // 0.5 rounds to 0
    EXPECT_THROW(int_mod(5, 0.4), qd::ConversionError);
    EXPECT_THROW(int_div(static_cast<double>(std::numeric_limits<std::int64_t>::min()), -1),
                 qd::ConversionError);
    EXPECT_EQ(int_mod(static_cast<double>(std::numeric_limits<std::int64_t>::min()), -1), 0);
}

TEST(IntAndFix, int_goes_down_and_fix_toward_zero) {
    EXPECT_DOUBLE_EQ(vb_int(2.7), 2);
    EXPECT_DOUBLE_EQ(vb_int(-2.3), -3);
    EXPECT_DOUBLE_EQ(vb_fix(-2.7), -2);
    EXPECT_DOUBLE_EQ(vb_fix(2.7), 2);
}

TEST(Single, keeps_single_precision) {
    EXPECT_EQ(to_single(1.1), 1.1f);
    EXPECT_NE(static_cast<double>(to_single(1.1)), 1.1);
}

}  // namespace
