// The predictions run (selection with the league check over real archives,
// rows, order, proposed bets) and the statistical pyramid at the sizes of
// their limits.
#include <benchmark/benchmark.h>

#include <random>

#include "archives/league_catalogue.h"
#include "bench/league_fixture.h"
#include "predictions/league_check.h"
#include "predictions/predictions_table.h"
#include "predictions/pyramid.h"

using namespace qd::predictions;

namespace {

// A statistics grid of `rows` matches sorted by a percentage, the labels of
// 45 leagues and a cup interleaved; every fifth row lies at the cup's label.
struct Grid {
    std::vector<std::vector<std::string>> cells;
    std::vector<SelectionRow> selection;
};

Grid make_grid(int rows) {
    Grid g;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pct(0, 999);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells(65);
        cells[0] = "Squadra di casa " + std::to_string(r);
        cells[1] = "Ospite " + std::to_string(r);
        for (int c = 2; c < 65; ++c) cells[c] = std::to_string(pct(rng) / 10) + "," + std::to_string(pct(rng) % 10);
        // 300 of the cup rows clear the threshold
        const bool cup = r % 5 == 0;
        cells[2] = cup && r / 5 < 300 ? "75,5" : "40,0";
        const std::string label = cup ? "C. Uefa" : std::string(qd::archives::league_grid_label(r % 45));
        g.selection.push_back({label, {cells[2], cells[3], cells[4]}});
        g.cells.push_back(std::move(cells));
    }
    return g;
}

void BM_PredictionsRun(benchmark::State& state) {
    const std::string& folder = qd::bench::league_archive_fixture();
    const std::vector<std::string> seasons(45, qd::bench::fixture_season(0));
    const Grid grid = make_grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const LeagueCheck check = [&](const std::string& label) { return ind_ult_giorn(folder, label, seasons); };
        const auto kept = select_predictions(grid.selection, threshold_alta, check);
        std::vector<PredictionRow> table;
        for (auto r : kept) table.push_back(predictions_row(grid.cells[r], grid.selection[r].label, threshold_alta));
        sort_predictions(table);
        std::mt19937_64 rng(42);
        if (table.size() >= min_rows_for_bets) benchmark::DoNotOptimize(draw_multiple_bets(table, rng));
        state.counters["kept"] = static_cast<double>(kept.size());
    }
}
BENCHMARK(BM_PredictionsRun)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Pyramid(benchmark::State& state) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pct(0, 100);
    std::vector<PyramidRow> rows;
    for (int i = 0; i < state.range(0); ++i) {
        PyramidRow r;
        r.home = "Casa " + std::to_string(i % 400);
        r.away = "Ospite " + std::to_string(i % 397);
        r.league_label = "Ita - A";
        r.match_number = i + 1;
        r.home_win = pct(rng), r.away_win = pct(rng), r.gg = pct(rng), r.ng = pct(rng), r.under = pct(rng),
        r.over = pct(rng);
        rows.push_back(std::move(r));
    }
    for (auto _ : state) benchmark::DoNotOptimize(pyramid_slots(rows));
}
BENCHMARK(BM_Pyramid)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
