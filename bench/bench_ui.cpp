// Grid fill cost: the statistics and archive windows fill grids of up to
// 1,000,000 rows x 4 columns through TextMatrix, with the redraw off as the
// windows do; then sort and restyle them. Memory is reported as counters
// (bytes held by texts and styles, and per cell).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <fstream>
#include <string>

#include "platform/ui/flex_grid.h"
#include "platform/ui/list_view.h"

namespace {

using namespace qd::ui;

// Texts as the windows write them: a match number, two team names, a
// percentage with the decimal comma.
// Resident memory of the process in MB (Linux), 0 elsewhere.
double rss_mb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

const QString kTeams[] = {"Juventus", "Inter", "Milan", "Napoli", "Roma", "Lazio", "Atalanta", "Fiorentina"};

void fill(FlexGrid& g, int rows) {
    g.setRedraw(false);
    g.setCols(4);
    g.setRows(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, kTeams[r % 8]);
        g.setTextMatrix(r, 2, kTeams[(r * 7 + 3) % 8]);
        g.setTextMatrix(r, 3, QString::number((r * 37) % 1000 / 10.0, 'f', 1).replace('.', ','));
    }
    g.setRedraw(true);
}

void BM_grid_fill_text_matrix(benchmark::State& state) {
    const int rows = int(state.range(0));
    std::size_t bytes = 0;
    double rss_growth = 0;
    for (auto _ : state) {
        const double before = rss_mb();
        FlexGrid g;
        fill(g, rows);
        bytes = g.memory_bytes();
        rss_growth = rss_mb() - before;  // texts, styles and the view's row sections
        benchmark::DoNotOptimize(g.TextMatrix(rows, 3));
    }
    state.counters["cells"] = double(rows) * 4;
    state.counters["MB"] = double(bytes) / (1024 * 1024);
    state.counters["rss_growth_MB"] = rss_growth;
    state.counters["bytes_per_cell"] = double(bytes) / (double(rows) * 4);
    state.SetItemsProcessed(state.iterations() * rows * 4);
}
BENCHMARK(BM_grid_fill_text_matrix)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_grid_add_item(benchmark::State& state) {
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FlexGrid g;
        g.setCols(4);
        g.setRows(1);
        for (int r = 1; r <= rows; ++r) g.AddItem(QString::number(r) + "\tJuventus\tInter\t45,5");
        benchmark::DoNotOptimize(g.Rows());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_grid_add_item)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_grid_sort_numeric(benchmark::State& state) {
    const int rows = int(state.range(0));
    FlexGrid g;
    fill(g, rows);
    for (auto _ : state) {
        g.sort_by_column(3, flexSortNumericDescending);
        g.sort_by_column(0, flexSortNumericAscending);
    }
    state.SetItemsProcessed(state.iterations() * rows * 2);
}
BENCHMARK(BM_grid_sort_numeric)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_grid_colour_every_row(benchmark::State& state) {
    const int rows = int(state.range(0));
    FlexGrid g;
    fill(g, rows);
    g.setRedraw(false);
    for (auto _ : state) {
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 4; ++c) g.set_cell_back_color(r, c, r % 2 ? QColor(224, 224, 224) : QColor(255, 255, 255));
    }
    state.counters["MB"] = double(g.memory_bytes()) / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * rows * 4);
}
BENCHMARK(BM_grid_colour_every_row)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_list_view_two_sorts(benchmark::State& state) {
    const int n = int(state.range(0));
    ListView lv;
    for (int c = 0; c < 4; ++c) lv.add_column(QString("x%1").arg(c), QString("c%1").arg(c), 1000);
    for (int i = 0; i < n; ++i) {
        ListItem* it = lv.add_item(QString::number(18 + i % 3));
        it->setSubItems(1, kTeams[i % 8]);
        it->setSubItems(2, QString("%1/%2").arg(2000 + i % 12).arg(2001 + i % 12));
        it->setSubItems(3, QString::number(i % 45 + 1));
    }
    for (auto _ : state) {
        lv.setSorted(false);
        lv.setSortKey(3);
        lv.setSortOrder(lvwAscending);
        lv.setSorted(true);
        lv.setSortKey(2);
        lv.setSortOrder(lvwDescending);
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_list_view_two_sorts)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
