#pragma once
// Selection rows for the betting benchmarks: one match per count, each with
// that many events (codes 3, 8, 13 ...) at odds from 1.85 up.
#include <string>
#include <vector>

#include "betting/selection.h"

namespace qd::bench {

inline std::vector<betting::SelectionRow> rows_with_counts(const std::vector<int>& counts)
{
    std::vector<betting::SelectionRow> rows;
    int number = 0;
    for (int n : counts) {
        betting::SelectionRow r;
        r.match_number = ++number;
        r.home_team = "Squadra di casa " + std::to_string(number);
        r.away_team = "Squadra ospite " + std::to_string(number);
        for (int e = 0; e < n; ++e) r.events.push_back({3 + 5 * e, "1,85", 1.85f + 0.1f * static_cast<float>(e)});
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace qd::bench
