#include <gtest/gtest.h>

#include "platform/runtime/combinatorics.h"
#include "platform/runtime/error.h"

namespace {

using mod_dichiarazioni::combinations;
using mod_dichiarazioni::factorial;

TEST(Factorial, negative_is_zero_and_zero_is_one) {
    EXPECT_EQ(factorial(-1), 0);
    EXPECT_EQ(factorial(-5), 0);
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(5), 120);
    EXPECT_EQ(factorial(20), 2432902008176640000LL);
    EXPECT_THROW(factorial(21), qd::ConversionError);
}

TEST(Combinations, exact_in_64_bits) {
    struct Case {
        long long n, k;
        std::int64_t expected;
    };
    const Case cases[] = {
        {5, 2, 10},
        {13, 13, 1},
        {10, 5, 252},
        {49, 6, 13983816},
        {10, 0, 1},
        {40, 20, 137846528820LL},        // beyond the original 32-bit result
        {66, 33, 7219428434016265740LL},  // the largest middle value that fits in 64 signed bits
        {62, 31, 465428353255261088LL},   // 62! itself is far beyond 64 bits
        {5, 6, 0},                        // more than there are: none
        {5, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(combinations(c.n, c.k), c.expected) << "C(" << c.n << "," << c.k << ")";
}

TEST(Combinations, a_result_beyond_64_bits_is_an_error) {
    // C(67, 33) = 14226520737620288370 needs the 64th bit: an error for a signed
    // 64-bit result, never a wrapped value.
    EXPECT_THROW(combinations(67, 33), qd::ConversionError);
    EXPECT_THROW(combinations(100, 50), qd::ConversionError);
    EXPECT_EQ(combinations(100, 2), 4950);
    EXPECT_EQ(combinations(100, 98), 4950);
}

}  // namespace
