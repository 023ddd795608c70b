// The statistics grid display over 1,000,000 rows held in the row model, the
// chooser's set-up over the shared 45 x 27 archive folder, and the cup-match
// picker over an archive of 1,000 matches.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "analysis/chooser_model.h"
#include "analysis/cup_picker.h"
#include "analysis/grid_display.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "bench/league_fixture.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"

using namespace qd::analysis;

namespace {

// Measures the statistics grid over a million-row model, the chooser's set-up from a folder of
// archives, and the showing and ticking of cup matches. Source passes text and colours from the
// model to the grid cell by cell; it keeps only a reference, which holds because million_rows()
// returns a static object that outlives each grid. The grid benchmarks share that model and get it
// writable, so changes made by one remain for the next. The picker benchmarks each build and
// delete their own PickerFolder.
class Source : public qd::ui::FlexCellSource {
public:
    explicit Source(const StatisticsGridModel& m) : m_(m) {}
    void cell(int row, int col, Cell& out) const override
    {
        // Grid rows 0 and 1 are the fixed ones, so grid row 2 shows model row 0. A row below 2
        // would wrap to a huge index; the grid benchmark registers the source from row 2 on for
        // this reason.
        const std::size_t r = static_cast<std::size_t>(row - 2);
        out.text = m_.text(r, col);
        const CellColours c = m_.colours(r, col);
        out.has_back = out.has_fore = true;
        out.back = c.back;
        out.fore = c.fore;
    }
private:
    const StatisticsGridModel& m_;
};

StatisticsGridModel& million_rows()
{
    // The lambda runs on the first call only, so the benchmark that comes first pays for the
    // build, outside its timed loop.
    static StatisticsGridModel m = [] {
        StatisticsGridModel model;
        model.reserve(1000000);
        StatisticsRowInput in;
        for (int i = 0; i < 1000000; ++i) {
            in.home = "Home " + std::to_string(i % 500);
            in.away = "Away " + std::to_string((i * 7) % 500);
            in.match_number = i + 1;
            // Gives values from 0.0 to 99.9 in tenths; row 1 with k = 2 has (31 + 34) % 1000 = 65,
            // so 6.5.
            for (std::size_t k = 0; k < in.percentages.size(); ++k)
                in.percentages[k] = static_cast<float>((i * 31 + static_cast<int>(k) * 17) % 1000) / 10.0f;
            // The same input object serves every row, so without the clear row 1 would inherit the
            // odds of row 0. One row in a thousand has odds.
            in.odds.clear();
            if (i % 1000 == 0) in.odds = {{3, 1.85}};
            for (auto& g : in.goals) g = i % 3;
            model.add_row(in);
            // Must follow add_row, since the row index i does not exist before. Row 7 marks column
            // 9; as i is a multiple of 7, the columns used are 2, 9, 16 and so on up to 58.
            if (i % 7 == 0) model.set_happened(static_cast<std::size_t>(i), 2 + i % 63, true);
        }
        return model;
    }();
    return m;
}

void BM_grid_full_refill_1M(benchmark::State& state)
{
    StatisticsGridModel& m = million_rows();
    for (auto _ : state) {
        qd::ui::FlexGrid g;
        g.setCols(statistics_grid_columns);
        g.setFixedRows(2);
        m.refill();
        g.set_cell_source(std::make_shared<Source>(m), 2, 0, statistics_grid_columns - 1);
        // The two fixed rows come on top of the model's rows.
        g.setRows(static_cast<int>(m.size()) + 2);
        // Grid row 500,000 corresponds to model row 499,998.
        benchmark::DoNotOptimize(g.TextMatrix(500000, 30));
        // Read inside the loop because the grid is gone when the iteration ends.
        state.counters["grid_MB"] = static_cast<double>(g.memory_bytes()) / 1e6;
    }
    state.counters["model_MB"] = static_cast<double>(m.memory_bytes()) / 1e6;
}
BENCHMARK(BM_grid_full_refill_1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_grid_matches_in_play_1M(benchmark::State& state)
{
    StatisticsGridModel& m = million_rows();
    for (auto _ : state) {
        std::vector<std::uint32_t> shown;
        for (std::size_t r = 0; r < m.size(); ++r)
            if (m.in_play(r)) shown.push_back(static_cast<std::uint32_t>(r));
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_grid_matches_in_play_1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_grid_percentage_check_1M(benchmark::State& state)
{
    StatisticsGridModel& m = million_rows();
    for (auto _ : state) m.controllo_percentuale_massima();
}
BENCHMARK(BM_grid_percentage_check_1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_chooser_setup_1215_archives(benchmark::State& state)
{
    const std::string& folder = qd::bench::league_archive_fixture();
    for (auto _ : state) {
        // A new model per iteration makes each pass a complete set-up, including the reading of
        // the folder.
        ChooserModel m;
        campionati_tutti(m, setup_input_from_folder(folder));
        carica_combo_scelta_giornata(m);
        benchmark::DoNotOptimize(m.shift_entries.size());
    }
}
BENCHMARK(BM_chooser_setup_1215_archives)->Unit(benchmark::kMillisecond);

// A cup archive of 1,000 matches, the last 100 without results.
struct PickerFolder {
    std::filesystem::path dir;
    std::string file;
    PickerFolder()
    {
        dir = std::filesystem::temp_directory_path() / ("qd_bench_picker_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The returned file name is kept, since the picker and the write-back address the archive
        // by folder and name.
        file = qd::archives::create_cup_archive(dir.string() + "/", "Coppa", "2011/2012");
        qd::db::Database db = qd::db::Database::open(dir / file);
        std::vector<qd::archives::CupMatch> rows;
        for (int i = 0; i < 1000; ++i) {
            qd::archives::CupMatch c;
            // Ten matches share a day, so the 1,000 rows run from 1 September to 9 December 2011.
            c.date = qd::rt::from_serial(qd::rt::to_serial(qd::rt::Date{2011, 9, 1}) + i / 10);
            c.cells[0] = "Squadra " + std::to_string(i);
            c.cells[1] = "Ospite " + std::to_string(i);
            // The comma keeps both assignments under the condition, so rows 900 to 999 have
            // neither value.
            if (i < 900) c.cells[4] = std::string("1"), c.cells[5] = std::string("0");
            rows.push_back(c);
        }
        qd::archives::add_cup_matches(db, rows);
    }
    ~PickerFolder() { std::filesystem::remove_all(dir); }
};

void BM_picker_show_1000(benchmark::State& state)
{
    PickerFolder f;
    CupArchiveItem item{"Coppa", "2011/2012", f.file, false};
    for (auto _ : state) benchmark::DoNotOptimize(show_cup_archive(f.dir.string() + "/", item).rows.size());
}
BENCHMARK(BM_picker_show_1000)->Unit(benchmark::kMillisecond);

void BM_picker_tick_write_back_1000(benchmark::State& state)
{
    PickerFolder f;
    CupArchiveItem item{"Coppa", "2011/2012", f.file, false};
    ShownArchive shown = show_cup_archive(f.dir.string() + "/", item);
    bool on = true;
    for (auto _ : state) {
        // The tick flips on each pass, so consecutive write-backs never carry the same state for
        // row 500.
        shown.rows[500].ticked = on;
        on = !on;
        write_back_ticks(f.dir.string() + "/", f.file, shown.rows);
    }
}
BENCHMARK(BM_picker_tick_write_back_1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is constructed, so it must be set before; offscreen
    // lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
