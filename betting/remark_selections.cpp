/*
 * Matches the saved cells of a football system to the rows now on the grid and returns a plan,
 * without touching the grid itself. Three passes run over the saved list, from the strictest fit
 * to the loosest: same odds, then other odds where the teams have several rows, then a fresh
 * placement. They share `placed`, which holds each entry's result, and `taken`, which holds the
 * cells already given out, so their order decides who gets a cell.
 */
#include "betting/remark_selections.h"

#include <map>
#include <set>
#include <unordered_map>
#include <utility>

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

    // The rows of each match key, in grid order.
    std::unordered_map<std::string_view, std::vector<std::size_t>> rows_of;
    rows_of.reserve(row_keys.size());
    for (std::size_t r = 0; r < row_keys.size(); ++r) rows_of[row_keys[r]].push_back(r);
    // The restore's selections by row and column.
    std::map<std::pair<std::size_t, int>, std::size_t> restored;
    // If a cell is listed twice, try_emplace keeps the index of the first.
    for (std::size_t i = 0; i < selected_now.size(); ++i)
        restored.try_emplace({selected_now[i].row, selected_now[i].column}, i);

    std::set<std::pair<std::size_t, int>> taken;
    std::vector<std::optional<RemarkPlan::Mark>> placed(saved.size());
    auto rows_for = [&](const SavedSelectedCell& cell) -> const std::vector<std::size_t>* {
        if (cell.column < 2 || cell.column > 64) return nullptr;
        const auto it = rows_of.find(cell.match_key);
        return it == rows_of.end() ? nullptr : &it->second;
    };
    // Keeps a restored selection on a row of the cell's teams that `fits`.
    auto keep = [&](std::size_t i, auto fits) {
        const std::vector<std::size_t>* rows = rows_for(saved[i]);
        if (placed[i] || !rows) return;
        for (std::size_t r : *rows) {
            const auto at = restored.find({r, saved[i].column});
            if (at == restored.end() || taken.contains(at->first) || !fits(selected_now[at->second])) continue;
            taken.insert(at->first);
            placed[i] = RemarkPlan::Mark{r, i, at->second};
            return;
        }
    };
    // Exact odds go first over the whole list. With 2,00 restored on row 0 and 1,80 on row 3, a
    // saved 2,00 gets row 0 even when a saved 1,50 of the same teams precedes it; the 1,50 then
    // takes row 3 in the next pass.
    for (std::size_t i = 0; i < saved.size(); ++i)
        keep(i, [&](const GridSelectedCell& now) { return now.odds_text == saved[i].odds_text; });
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (const auto* rows = rows_for(saved[i]); rows && rows->size() > 1) keep(i, [](const GridSelectedCell&) { return true; });
    // The rest placed anew: the first row of its teams free in its column.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (placed[i] || saved[i].column < 2 || saved[i].column > 64) continue;
        const std::vector<std::size_t>* rows = rows_for(saved[i]);
        if (!rows) {
            plan.missing.push_back(i);
            continue;
        }
        // The front row is the fallback when every row of the teams is taken in this column.
        std::size_t row = rows->front();
        for (std::size_t r : *rows)
            if (!taken.contains({r, saved[i].column})) {
                row = r;
                break;
            }
        taken.insert({row, saved[i].column});
        placed[i] = RemarkPlan::Mark{row, i};
    }
    std::size_t kept = 0;
    // `placed` is indexed by saved entry, so the marks come out in the saved list's order.
    for (const auto& m : placed)
        if (m) {
            plan.marks.push_back(*m);
            if (m->restored) ++kept;
        }
    // `taken` lets a restored cell be kept only once, so a count equal to selected_now.size()
    // means that no selection is left over.
    plan.same_as_restored = plan.missing.empty() && kept == plan.marks.size() && kept == selected_now.size();
    return plan;
}

}  // namespace qd::betting
