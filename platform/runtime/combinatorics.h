#pragma once
#include <cstdint>

namespace mod_dichiarazioni {

// factorial(n) for n >= 0; factorial(-1) = 0 and every negative n gives 0.
// Exact in 64 bits up to 20!; throws qd::ConversionError beyond.
std::int64_t factorial(long long n);

// Number of groups of k among n, exact in 64-bit arithmetic (multiplicative
// form, no factorial overflow). 0 when k < 0 or k > n. Throws
// qd::ConversionError when the result does not fit in 64 bits.
std::int64_t combinations(long long n, long long k);

}  // namespace mod_dichiarazioni
