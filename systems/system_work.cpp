#include "systems/system_work.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/runtime/error.h"
#include "systems/system_files.h"

namespace qd::systems {

namespace {

// The selected cells in one order, whatever order the grid showed them in.
void work_of(FootballSystemFile& f) {
    std::ranges::sort(f.cells, {}, [](const FootballSystemFile::Cell& c) {
        return std::tie(c.match, c.column, c.odds, c.schedule_code, c.schedule_number);
    });
}

// The groups by their ticks and kept-bet counts (the inputs, with the
// filter's outcome), the amounts by the lists' choices: the captions
// derived from the bets go. The filter's kept bets are numbered in the
// order of the rows: their counts stay in the groups.
template <class File>
void work_of_decomposition(File& f) {
    for (DecompositionGroup& g : f.groups) {
        DecompositionGroup kept;
        kept.filtered = g.filtered;
        kept.tick = g.tick;
        g = kept;
    }
    const DecompositionTotals& t = f.totals;
    DecompositionTotals kept;
    kept.stake_index = t.stake_index;
    kept.bonus_index = t.bonus_index;
    kept.tax_index = t.tax_index;
    kept.stabilisation_index = t.stabilisation_index;
    kept.currency_visible = t.currency_visible;
    kept.stake_list_visible = t.stake_list_visible;
    f.totals = kept;
    if (f.links)
        for (auto& bets : f.links->filtered) bets.clear();
}

// An event row's texts without the blanks that only align them ("  1,85"
// as the hand-over shows the odds, "1,85" after a column sort).
template <std::size_t N>
std::array<std::string, N> trimmed(std::array<std::string, N> row) {
    for (std::string& text : row) {
        const auto first = text.find_first_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
    return row;
}

void work_of(FootballDecompositionFile& f) {
    work_of_decomposition(f);
    // The event rows in one order, each with its bookmakers' odds.
    using Odds = std::array<FootballDecompositionFile::BookmakerOdds, kBookmakers>;
    const auto n = static_cast<std::size_t>(std::clamp(f.row_count(), 0, kFootballDecompositionRows));
    const bool odds = f.bookmakers.size() >= n;
    std::vector<std::pair<std::array<std::string, 9>, Odds>> rows;
    for (std::size_t i = 0; i < n; ++i) rows.emplace_back(trimmed(f.rows[i]), odds ? f.bookmakers[i] : Odds{});
    std::ranges::stable_sort(rows, {}, [](const auto& r) { return r.first; });
    for (std::size_t i = 0; i < n; ++i) {
        f.rows[i] = rows[i].first;
        if (odds) f.bookmakers[i] = rows[i].second;
    }
    f.bookmaker_file.reset();
}

void work_of(F1DecompositionFile& f) {
    work_of_decomposition(f);
    const auto n = static_cast<std::size_t>(std::clamp(f.row_count(), 0, kF1DecompositionRows));
    for (std::size_t i = 0; i < n; ++i) f.rows[i] = trimmed(f.rows[i]);
    std::sort(f.rows.begin(), f.rows.begin() + static_cast<std::ptrdiff_t>(n));  // the event rows in one order
}

}  // namespace

std::string system_work(SystemKind kind, std::string_view bytes) {
    try {
        switch (kind) {
        case SystemKind::FootballSystem: {
            FootballSystemFile f = parse_football_system(bytes);
            work_of(f);
            return write_football_system(f);
        }
        case SystemKind::FootballDecomposition: {
            FootballDecompositionFile f = parse_football_decomposition(bytes);
            work_of(f);
            return write_football_decomposition(f);
        }
        case SystemKind::F1System: return std::string(bytes);
        case SystemKind::F1Decomposition: {
            F1DecompositionFile f = parse_f1_decomposition(bytes);
            work_of(f);
            return write_f1_decomposition(f);
        }
        }
    } catch (const Error&) {
    }
    return std::string(bytes);
}

}  // namespace qd::systems
