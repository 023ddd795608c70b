#include "betting/remark_selections.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace qd::betting {

std::string match_key(std::string_view home, std::string_view away)
{
    std::string key;
    key.reserve(home.size() + away.size() + 1);
    key.append(home);
    key += '-';
    key.append(away);
    return key;
}

RemarkPlan remark_selections(std::span<const std::string> row_keys, std::span<const GridSelectedCell> selected_now,
                             std::span<const SavedSelectedCell> saved)
{
    RemarkPlan plan;
    plan.clear.assign(selected_now.begin(), selected_now.end());

    std::unordered_map<std::string_view, std::size_t> first_row;
    first_row.reserve(row_keys.size());
    for (std::size_t r = 0; r < row_keys.size(); ++r) first_row.try_emplace(row_keys[r], r);

    for (std::size_t i = 0; i < saved.size(); ++i) {
        const SavedSelectedCell& cell = saved[i];
        if (cell.column < 2 || cell.column > 64) continue;
        const auto it = first_row.find(cell.match_key);
        if (it == first_row.end())
            plan.missing.push_back(i);
        else
            plan.marks.push_back({it->second, i});
    }

    if (plan.missing.empty() && plan.marks.size() == selected_now.size()) {
        using Key = std::tuple<std::size_t, int, std::optional<std::string>>;
        std::vector<Key> before, after;
        before.reserve(selected_now.size());
        after.reserve(plan.marks.size());
        for (const GridSelectedCell& c : selected_now) before.emplace_back(c.row, c.column, c.odds_text);
        for (const RemarkPlan::Mark& m : plan.marks)
            after.emplace_back(m.row, saved[m.entry].column, saved[m.entry].odds_text);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        plan.same_as_restored = before == after;
    }
    return plan;
}

}  // namespace qd::betting
