#pragma once
// Every group of k of the rows 1..n, in lexicographic order of the ascending
// row lists (the first row changes slowest): for n = 4, k = 2 the order is
// (1,2) (1,3) (1,4) (2,3) (2,4) (3,4).
#include <array>
#include <cstdint>
#include <span>

namespace qd::decomposition {

// Rows of a decomposition (one bit each in a row mask).
inline constexpr int kMaxEventRows = 20;

// Calls fn(mask, rows) once per group: mask has bit r - 1 set for every row
// r of the group; rows lists the k rows ascending (valid during the call).
// Nothing is called when k < 1, k > n or n > 32. The third form also passes
// the position of the first row that changed since the previous group (0 for
// the first group), so that callers can keep prefix values.
template <class Fn>
void for_each_combination_from(int n, int k, Fn&& fn) {
    if (k < 1 || k > n || n > 32) return;
    std::array<int, 32> x{};
    std::uint32_t mask = 0;
    for (int j = 0; j < k; ++j) {
        x[static_cast<std::size_t>(j)] = j + 1;
        mask |= 1u << j;
    }
    int changed = 0;
    for (;;) {
        fn(mask, std::span<const int>(x.data(), static_cast<std::size_t>(k)), changed);
        int i = k - 1;
        while (i >= 0 && x[static_cast<std::size_t>(i)] == n - k + i + 1) --i;
        if (i < 0) return;
        for (int j = i; j < k; ++j) mask &= ~(1u << (x[static_cast<std::size_t>(j)] - 1));
        ++x[static_cast<std::size_t>(i)];
        mask |= 1u << (x[static_cast<std::size_t>(i)] - 1);
        for (int j = i + 1; j < k; ++j) {
            x[static_cast<std::size_t>(j)] = x[static_cast<std::size_t>(j - 1)] + 1;
            mask |= 1u << (x[static_cast<std::size_t>(j)] - 1);
        }
        changed = i;
    }
}

template <class Fn>
void for_each_combination(int n, int k, Fn&& fn) {
    for_each_combination_from(n, k, [&](std::uint32_t mask, std::span<const int> rows, int) { fn(mask, rows); });
}

}  // namespace qd::decomposition
