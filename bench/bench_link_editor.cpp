// The link condition editor at the limits of the tables: 20 links of 50 full
// panels, the 20-row editor, and "Applica Filtro" over 20,000 bets.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/betting_rows.h"
#include "betting/bet_generation.h"
#include "betting/link_editor.h"
#include "betting/link_filter.h"

using namespace qd::betting;
using qd::bench::rows_with_counts;

namespace {

std::unique_ptr<LinkConditionTables> full_tables(int rows) {
    auto t = std::make_unique<LinkConditionTables>();
    reset_system_conditions(*t);
    std::mt19937 rng(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    t->link_panel_counts[0] = 20;
    for (int c = 1; c <= 20; ++c) {
        t->link_panel_counts[c] = 50;
        t->link_hold_range[c][0] = 20;
        t->link_hold_range[c][1] = 45;
        for (int d = 1; d <= 50; ++d) {
            t->has_admitted_hit_counts[c][d] = -1;
            t->has_admitted_run_lengths[c][d] = -1;
            int count = 0;
            for (int m = 1; m <= rows; ++m) {
                const int code = pick(0, 9) == 0 ? 0 : 3 + 5 * pick(0, 4);
                t->and_panel_events[c][d][m] = static_cast<std::int16_t>(code);
                if (code) ++count;
            }
            t->and_panel_event_counts[c][d] = static_cast<std::int16_t>(count);
            for (int k = 0; k <= rows; ++k) {
                t->admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                t->admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? (k + 1) * 10 : 500);
            }
        }
    }
    return t;
}

LinkEditorState decomposition_editor() {
    LinkEditorState s(LinkEditorVariant::FootballDecomposition);
    for (int r = 0; r < 20; ++r) {
        EditorLine line;
        line.caption = editor_item_text(3 + 5 * (r % 5));
        s.rows[static_cast<std::size_t>(r)] = row_from_line(s.variant, line);
    }
    return s;
}

}  // namespace

// "Elimina Link" on link 1 with 20 links of 50 panels (the 20-row editor moves most).
static void BM_DeleteLinkOneOfTwentyFull(benchmark::State& state) {
    const auto full = full_tables(20);
    auto t = std::make_unique<LinkConditionTables>();
    LinkEditorState s = decomposition_editor();
    for (auto _ : state) {
        state.PauseTiming();
        *t = *full;
        s.current_link = 1;
        state.ResumeTiming();
        command_delete_link(*t, s, true, 20);
        benchmark::DoNotOptimize(t->link_panel_counts[0]);
    }
}
BENCHMARK(BM_DeleteLinkOneOfTwentyFull)->Unit(benchmark::kMicrosecond);

// Drawing a stored panel of the 20-row editor, each row set again through its handler.
static void BM_DrawStoredTwentyRowPanel(benchmark::State& state) {
    auto t = full_tables(20);
    LinkEditorState s = decomposition_editor();
    s.current_link = 7;
    t->shown_and_panel[7] = t->current_and_panel[7] = 33;
    for (auto _ : state) {
        visualizza_matrice_esistente(*t, s, 20);
        benchmark::DoNotOptimize(s.chosen_event_count);
    }
}
BENCHMARK(BM_DrawStoredTwentyRowPanel)->Unit(benchmark::kMicrosecond);

// "Applica Filtro" of the betting editor: the default total, then the host's
// filter over 20,000 bets against 20 links of 50 panels.
static void BM_ApplyThroughTheEditor(benchmark::State& state) {
    const GeneratedBetList list = generate_bets(rows_with_counts({2, 2, 2, 2, 2, 5, 5, 5, 5, 1, 1, 1, 1}));
    auto full = full_tables(13);
    std::size_t kept = 0;
    for (auto _ : state) {
        for (int b = 0; b <= 50; ++b) full->admitted_link_totals(b) = kTotalNotAdmitted;
        default_admitted_total(*full);
        const auto passing = passing_bets(list, *full, FilterOptions{13, true});
        kept = passing.size();
        benchmark::DoNotOptimize(passing);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_ApplyThroughTheEditor)->Unit(benchmark::kMillisecond);

// The editor's own share of "Applica Filtro": the default total.
static void BM_DefaultAdmittedTotal(benchmark::State& state) {
    auto t = full_tables(13);
    for (auto _ : state) {
        for (int b = 0; b <= 50; ++b) t->admitted_link_totals(b) = kTotalNotAdmitted;
        default_admitted_total(*t);
        benchmark::DoNotOptimize(t->admitted_link_totals(20));
    }
}
BENCHMARK(BM_DefaultAdmittedTotal)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
