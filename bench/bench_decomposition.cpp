// Group development of a decomposition and its amount lists.
#include <benchmark/benchmark.h>

#include <random>

#include "betting/link_conditions.h"
#include "decomposition/combinations.h"
#include "decomposition/development.h"
#include "decomposition/link_filter.h"

using namespace qd::decomposition;

namespace {

std::vector<EventRowInput> twenty_rows() {
    std::vector<EventRowInput> rows;
    for (int r = 1; r <= 20; ++r) rows.push_back({1.2f + 0.07f * static_cast<float>(r), r % 3 != 0});
    return rows;
}

// All twelve groups of 20 rows: 988,095 bets with counters and extremes.
void BM_develop_all_groups_of_20(benchmark::State& state) {
    const auto rows = twenty_rows();
    const Amounts amounts{1.0, 5.0, 10.0};
    for (auto _ : state) {
        std::size_t bytes = 0, bets = 0;
        for (int k = 2; k <= 13; ++k) {
            GroupDevelopment dev = develop_group(rows, k, amounts);
            bets += dev.table.size();
            bytes += dev.table.size() * sizeof(BetRecord);
            benchmark::DoNotOptimize(dev.max_win);
        }
        state.counters["bets"] = static_cast<double>(bets);
        state.counters["record_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_develop_all_groups_of_20)->Unit(benchmark::kMillisecond);

// The largest group: 10 of 20 rows, 184,756 bets.
void BM_develop_largest_group(benchmark::State& state) {
    const auto rows = twenty_rows();
    for (auto _ : state) {
        GroupDevelopment dev = develop_group(rows, 10, {1.0, 0.0, 0.0});
        benchmark::DoNotOptimize(dev.table.data());
    }
}
BENCHMARK(BM_develop_largest_group)->Unit(benchmark::kMillisecond);

// The three lists of carica_quote: 23,440 items.
void BM_amount_lists(benchmark::State& state) {
    for (auto _ : state) {
        AmountLists lists = football_amount_lists();
        benchmark::DoNotOptimize(lists.unit_stakes.data());
    }
}
BENCHMARK(BM_amount_lists)->Unit(benchmark::kMillisecond);

}  // namespace

// --- link filter -------------------------------------------------------------------

// Every group of k of 20 rows as masks, read from memory like the bet tables.
class MaskTables : public BetRowMasks {
public:
    MaskTables() {
        for (int k = 2; k <= 13; ++k)
            for_each_combination(20, k, [&](std::uint32_t m, std::span<const int>) { masks_[k].push_back(m); });
    }
    std::int64_t bet_count(int k) const override { return static_cast<std::int64_t>(masks_[k].size()); }
    void row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const override {
        std::copy_n(masks_[k].begin() + first, count, out);
    }

private:
    std::array<std::vector<std::uint32_t>, 14> masks_;
};

const MaskTables& mask_tables() {
    static const MaskTables t;
    return t;
}

// `links` links of `panels` panels of 3..7 of the 20 rows, half the panels
// restricted by hits, half by runs, some by both; each link holds with at
// most three failing panels; totals from links - 2 up admitted.
qd::betting::LinkConditionTables mixed_links(int links, int panels) {
    qd::betting::LinkConditionTables t;
    qd::betting::reset_system_conditions(t);
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    t.link_panel_counts[0] = static_cast<std::int16_t>(links);
    for (int c = 1; c <= links; ++c) {
        t.link_panel_counts[c] = static_cast<std::int16_t>(panels);
        t.link_hold_range[c] = {static_cast<std::int16_t>(panels - 3), static_cast<std::int16_t>(panels)};
        for (int d = 1; d <= panels; ++d) {
            auto& ev = t.and_panel_events[c][d];
            std::fill(ev.begin(), ev.end(), 0);
            const int size = pick(3, 7);
            for (int i = 0; i < size; ++i) ev[static_cast<std::size_t>(pick(1, 20))] = 3;
            const int kind = d % 3;  // 0 hits, 1 runs, 2 both
            if (kind != 1) t.has_admitted_hit_counts[c][d] = -1;
            if (kind != 0) t.has_admitted_run_lengths[c][d] = -1;
            for (int k = 0; k <= 13; ++k) {
                t.admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(k <= 2 ? k : k == 3 ? 40 : 500);
                t.admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(k <= 2 ? k : 500);
            }
        }
    }
    for (int b = std::max(0, links - 2); b <= links; ++b) t.admitted_link_totals(b) = static_cast<std::int16_t>(b);
    return t;
}

std::int64_t run_groups(const qd::betting::LinkConditionTables& t, int k_from, int k_to) {
    std::vector<std::pair<int, std::int64_t>> groups;
    for (int k = k_from; k <= k_to; ++k) groups.emplace_back(k, group_count(20, k));
    const LinkFilterRun run = run_link_filter(t, 20, groups, mask_tables(), [](std::int64_t, std::int64_t) {});
    std::int64_t kept = 0;
    for (const auto& g : run.groups) kept += static_cast<std::int64_t>(g.kept.size());
    return kept;
}

// Groups 8 to 12 of 20 rows (772,616 bets), 5 links of 10 panels.
void BM_filter_groups_8_to_12_5x10(benchmark::State& state) {
    const auto t = mixed_links(5, 10);
    mask_tables();
    for (auto _ : state) state.counters["kept"] = static_cast<double>(run_groups(t, 8, 12));
}
BENCHMARK(BM_filter_groups_8_to_12_5x10)->Unit(benchmark::kMillisecond);

// All 988,095 bets, 20 links of 50 panels.
void BM_filter_all_groups_20x50(benchmark::State& state) {
    const auto t = mixed_links(20, 50);
    mask_tables();
    for (auto _ : state) state.counters["kept"] = static_cast<double>(run_groups(t, 2, 13));
}
BENCHMARK(BM_filter_all_groups_20x50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
