// Formula 1 archives: loading a championship into the archive window, copying
// a grand prix, and the detail views (by circuit, by driver) over 30 seasons.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"

namespace {

using namespace qd::archives;

// Names count from 1 and teams cycle through ten labels, so driver 12 is "Pilota 12" of "Team 2".
// The detail views ask for that name, so their seasons need at least 12 drivers.
std::vector<TypedEntry> drivers(int n)
{
    std::vector<TypedEntry> out;
    for (int i = 1; i <= n; ++i) out.push_back({"Pilota " + std::to_string(i), "Team " + std::to_string(i % 10)});
    return out;
}

// A season of `gps` grands prix of `n` drivers with arrival positions; returns its file.
std::string season(const std::string& folder, int year, int gps, int n)
{
    const std::string file = create_f1_archive(folder, {"Formula 1", std::nullopt, std::to_string(year)});
    qd::db::Database d = open_f1_archive(folder, file);
    const std::vector<TypedEntry> list = drivers(n);
    for (int g = 1; g <= gps; ++g) {
        // Three dates a month, on days 1, 10 and 19: grand prix 20 falls on 10 July. Each grand
        // prix needs its own date, because write_position finds its rows by date and driver.
        const qd::rt::Date date{year, 1 + (g - 1) / 3, 1 + ((g - 1) % 3) * 9};
        write_typed_grand_prix(d, {std::to_string(g), qd::rt::format_dmy(date), "Circuito " + std::to_string(g)}, list);
        qd::db::Transaction tx(d);
        // Since 7 shares no factor with the 30 or 26 drivers used here, the positions of a race
        // are a permutation of 1 to n. With n = 30 and g = 1, the first driver gets 2 and the
        // second 9; a multiple of 7 for n would give ties.
        for (int i = 0; i < n; ++i)
            write_position(d, date, list[static_cast<std::size_t>(i)].driver, PositionKind::Arrival,
                           std::to_string((i * 7 + g) % n + 1));
        tx.commit();
    }
    return file;
}

void BM_f1_window_load_championship(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    mod_var::archive_folder = folder;
    season(folder, 2011, 25, 30);
    auto services = std::make_shared<qd::ui::ScriptedUiServices>();
    // Declared before the window, so the scripted services are still in place when the window is
    // destroyed.
    qd::ui::ScopedServices scope(services);
    qd::archives::ui::Form_f1 w;
    for (auto _ : state) w.ListView1_Click();   // integrity check, read in order, grid fill
    state.counters["rows"] = w.grid_data_rows();
}
BENCHMARK(BM_f1_window_load_championship)->Unit(benchmark::kMillisecond);

void BM_f1_copy_grand_prix(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string file = season(folder, 2011, 1, static_cast<int>(state.range(0)));
    qd::db::Database d = open_f1_archive(folder, file);
    qd::rt::Date date{2011, 3, 1};
    std::int64_t serial = qd::rt::to_serial(date);
    for (auto _ : state) {
        state.PauseTiming();   // the editor's provisional row is stored before the copy
        const std::int64_t id = add_provisional_row(d, date);
        state.ResumeTiming();
        // Each copy takes the next day, starting at 2 March 2011, so no two copies share a date
        // with each other or with the season's only race on 1 January.
        ++serial;
        copy_newest_grand_prix(d, {"2", qd::rt::format_dmy(qd::rt::from_serial(serial)), "Copia"}, id);
    }
}
BENCHMARK(BM_f1_copy_grand_prix)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_f1_detail_views_30_seasons(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    std::vector<std::string> files;
    for (int y = 1990; y < 2020; ++y) files.push_back(season(folder, y, 20, 26));
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const std::string& f : files) {
            // Opening is part of the measured time: each pass opens all 30 archives anew.
            qd::db::Database d = open_f1_archive(folder, f);
            rows += load_f1_rows(d, {F1View::Kind::Circuit, "Circuito 7"}).rows.size();
            rows += load_f1_rows(d, {F1View::Kind::Driver, "Pilota 12"}).rows.size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_f1_detail_views_30_seasons)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, which is when Qt loads its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
