// Group development of a decomposition and its amount lists.
#include <benchmark/benchmark.h>

#include "decomposition/development.h"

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

BENCHMARK_MAIN();
