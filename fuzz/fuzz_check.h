#pragma once
// A property every input must keep; a broken one stops the fuzzer with the
// input saved as a finding.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define QD_FUZZ_CHECK(condition, what)                                               \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "broken property: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)

inline std::string_view fuzz_text(const unsigned char* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}
