#include <gtest/gtest.h>

#include <limits>

#include "platform/runtime/error.h"
#include "platform/runtime/text_format.h"

using namespace qd::rt;

namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(FormatNumber, patterns_in_use_with_decimal_comma_and_period_thousands) {
    const FormatCase cases[] = {
        {1234.5, "###,##0.00", "1.234,50"},
        {1234567.891, "###,##0.00", "1.234.567,89"},
        {0.5, "###,##0.00", "0,50"},
        {-1234.5, "###,##0.00", "-1.234,50"},
        {0, "###,##0.00", "0,00"},
        {999.995, "###,##0.00", "1.000,00"},
        {1e20, "###,##0.00", "100.000.000.000.000.000.000,00"},
        {5, "###,#0.00", "5,00"},
        {12345.678, "###,#0.00", "12.345,68"},
        {1234.56, "###,##0.0", "1.234,6"},
        {2.675, "##0.00", "2,68"},
        {-1, "##0.00", "-1,00"},
        {101, "##0.00", "101,00"},
        {2000, "##0.00", "2000,00"},
        {40, "#0.0", "40,0"},
        {0.04, "#0.0", "0,0"},
        {0.05, "#0.0", "0,1"},
        {3.14159, "#0.00", "3,14"},
        {7, "0000", "0007"},
        {12345, "0000", "12345"},
        {-7, "0000", "-0007"},
        {0.125, "0.00", "0,13"},
        {1.005, "0.00", "1,01"},
        {0.1 + 0.2, "0.0000000000000000", "0,3000000000000000"},
        {0, "0", "0"},
        {0, "#", ""},
        {5, "#", "5"},
        {0.4, "#", ""},
        {0, "##0", "0"},
        {123456, "##0", "123456"},
        {0.5, "###.00", ",50"},
        {1234.5, "###.00", "1234,50"},
        {1, "#.##", "1,"},
        {1.5, "#.##", "1,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(FormatNumber, rounds_half_away_from_zero) {
    const FormatCase cases[] = {
        {2.5, "0", "3"},      {-2.5, "0", "-3"},     {3.5, "0", "4"},
        {6.5, "0000", "0007"}, {7.5, "0000", "0008"}, {-0.005, "0.00", "-0,01"},
        {0.5, "0", "1"},      {9.995, "#0.00", "10,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_number(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(FormatNumber, a_negative_value_that_rounds_to_zero_has_no_minus) {
    EXPECT_EQ(format_number(-0.001, "0.00"), "0,00");
    EXPECT_EQ(format_number(-0.004, "###,##0.00"), "0,00");
    EXPECT_EQ(format_number(-0.0, "0.00"), "0,00");
    EXPECT_EQ(format_number(-0.4, "#"), "");
}

TEST(FormatNumber, single_values_round_from_their_seven_digits) {
    EXPECT_EQ(format_single(1.005f, "0.00"), "1,01");
    EXPECT_EQ(format_number(static_cast<double>(1.005f), "0.00"), "1,00");
    EXPECT_EQ(format_single(5.8275f, "###,##0.00"), "5,83");
    EXPECT_EQ(format_single(1234.5f, "###,##0.00"), "1.234,50");
}

TEST(FormatNumber, unknown_patterns_and_non_finite_values_are_errors) {
    for (const char* pattern : {"0.00;-0.00", "#,##0,", "abc", "0.0.0", "0.0,0", "€ 0.00"})
        EXPECT_THROW(format_number(1, pattern), qd::ConversionError) << pattern;
    EXPECT_THROW(format_number(std::numeric_limits<double>::infinity(), "0.00"), qd::ConversionError);
    EXPECT_EQ(format_number(1.5, ""), "1,5");
}

TEST(Cstr, doubles_show_up_to_15_significant_digits_with_decimal_comma) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {1.5, "1,5"},
        {0.5, "0,5"},
        {-0.5, "-0,5"},
        {100, "100"},
        {0, "0"},
        {1234567.891, "1234567,891"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {0.1 + 0.2, "0,3"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {1.5e16, "1,5E+16"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {-1e-10, "-1E-10"},
        {1e100, "1E+100"},
        {static_cast<double>(1.1f), "1,10000002384186"},  // a Single widened to Double
    };
    for (const auto& c : cases) EXPECT_EQ(cstr(c.value), c.expected) << c.value;
}

TEST(Cstr, singles_show_up_to_7_significant_digits) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {1.1f, "1,1"},          {5.8275f, "5,8275"},     {6.41025f, "6,41025"},
        {0.1695f, "0,1695"},    {4.0f, "4"},             {9999999.0f, "9999999"},
        {12345678.0f, "1,234568E+07"}, {-2.5f, "-2,5"},  {0.00001f, "1E-05"},
    };
    for (const auto& c : cases) EXPECT_EQ(cstr(c.value), c.expected) << c.value;
}

TEST(Str, has_a_leading_blank_a_period_and_no_zero_before_the_point) {
    EXPECT_EQ(str(3.5), " 3.5");
    EXPECT_EQ(str(-3.5), "-3.5");
    EXPECT_EQ(str(0.0), " 0");
    EXPECT_EQ(str(0.5), " .5");
    EXPECT_EQ(str(-0.5), "-.5");
    EXPECT_EQ(str(1e16), " 1E+16");
    EXPECT_EQ(str(1.1f), " 1.1");
    EXPECT_EQ(str(5LL), " 5");
    EXPECT_EQ(str(-5LL), "-5");
}

TEST(Cstr, whole_numbers_of_any_integer_type) {
    EXPECT_EQ(cstr(42), "42");
    EXPECT_EQ(cstr(-7L), "-7");
    EXPECT_EQ(cstr(static_cast<short>(3)), "3");
    EXPECT_EQ(cstr(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(str(3u), " 3");
}

}  // namespace
