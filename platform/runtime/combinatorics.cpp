#include "platform/runtime/combinatorics.h"

#include <string>

#include "platform/runtime/error.h"

namespace mod_dichiarazioni {

std::int64_t factorial(long long n) {
    if (n < 0) return 0;
    if (n > 20) throw qd::ConversionError("Overflow: factorial of " + std::to_string(n));
    std::int64_t f = 1;
    for (long long i = 2; i <= n; ++i) f *= i;
    return f;
}

std::int64_t combinations(long long n, long long k) {
    if (k < 0 || n < 0 || k > n) return 0;
    if (k > n - k) k = n - k;
    // C(n, i+1) = C(n, i) * (n - i) / (i + 1), exact at every step; the
    // product is taken in 128 bits so only the result can overflow.
    unsigned __int128 c = 1;
    for (long long i = 0; i < k; ++i) {
        c = c * static_cast<unsigned __int128>(n - i) / static_cast<unsigned __int128>(i + 1);
        if (c > static_cast<unsigned __int128>(INT64_MAX))
            throw qd::ConversionError("Overflow: combinations of " + std::to_string(k) + " among " +
                                      std::to_string(n));
    }
    return static_cast<std::int64_t>(c);
}

}  // namespace mod_dichiarazioni
