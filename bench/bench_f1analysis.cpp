// Formula 1 analysis: standings, constructors and the season summary of a
// 40-driver, 20-grand-prix championship; the drivers' history analysis of 4
// grands prix with the previous season (archives of 1,000 rows); the result
// check of 160 entries without result; a championship shown in the picker.
// Run with the program's memory setting (keep_freed_memory).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "f1analysis/forecast.h"
#include "f1analysis/picker.h"
#include "f1analysis/points.h"
#include "f1analysis/standings.h"
#include "platform/runtime/memory.h"

namespace {

using namespace qd::archives;
using namespace qd::f1analysis;

// A season of `gps` grands prix of `n` drivers; the last `unraced` have no result.
std::string season(const std::string& folder, const char* name, int year, int gps, int n, int unraced = 0)
{
    const std::string file = create_f1_archive(folder, {name, std::nullopt, std::to_string(year)});
    qd::db::Database d = open_f1_archive(folder, file);
    std::vector<TypedEntry> list;
    for (int i = 1; i <= n; ++i) list.push_back({"Pilota " + std::to_string(i), "Team " + std::to_string(i % 10)});
    for (int g = 1; g <= gps; ++g) {
        // Grand prix 1 falls on 1 January, 2 on 10 January, 4 on 1 February. The dates of a season
        // are distinct, which the update below relies on to reach one race only.
        const qd::rt::Date date{year, 1 + (g - 1) / 3, 1 + ((g - 1) % 3) * 9};
        write_typed_grand_prix(d, {std::to_string(g), qd::rt::format_dmy(date), "Circuito " + std::to_string(g)}, list);
        // The entries are already written at this point, so an unraced grand prix keeps its
        // drivers but no positions. With 25 races and 3 unraced, races 23 to 25 are left so.
        if (g > gps - unraced) continue;
        qd::db::Transaction tx(d);
        // For 40 drivers both multipliers, 7 and 3, share no factor with n, so each of the two
        // columns holds every position from 1 to 40 once. In race 1 the second driver gets pos_a 9
        // and pos_p 5.
        for (int i = 0; i < n; ++i) {
            d.execute("UPDATE archivio SET pos_a = ?, pos_p = ? WHERE data = ? AND pilota = ?",
                      {std::to_string((i * 7 + g) % n + 1), std::to_string((i * 3 + g) % n + 1), date,
                       list[static_cast<std::size_t>(i)].driver});
        }
        tx.commit();
    }
    return file;
}

// A temporary folder, deleted with the object. The benchmarks declare it first, so a database
// opened in it is destroyed before the folder is.
struct Folder {
    QTemporaryDir dir;
    // The trailing slash is added here because the archive functions take the folder as plain
    // text, with file names given separately.
    std::string path() const { return dir.path().toStdString() + "/"; }
};

void BM_StandingsConstructorsAndSummary(benchmark::State& state)
{
    Folder f;
    const std::string file = season(f.path(), "Formula 1", 2011, 20, 40);
    qd::db::Database d = open_f1_archive(f.path(), file);
    for (auto _ : state) {
        // "Classifica Piloti": one read for both grids.
        std::vector<F1Row> rows = read_championship(d);
        benchmark::DoNotOptimize(driver_standings(rows, f1_points_table));
        benchmark::DoNotOptimize(constructor_standings(rows, false));
        // "Riepilogo" and the two other views: a read each.
        for (int view = 1; view <= 3; ++view) {
            // The rows are read again for each view, so a pass makes four reads of the
            // championship: one for the standings and three here.
            std::vector<F1Row> again = read_championship(d);
            benchmark::DoNotOptimize(season_summary(again, summary_view(view), f1_points_table));
        }
    }
}
BENCHMARK(BM_StandingsConstructorsAndSummary)->Unit(benchmark::kMillisecond);

void BM_ConfirmFourGrandsPrixWithPreviousSeason(benchmark::State& state)
{
    Folder f;
    std::vector<ArchiveListRecord> list;
    std::vector<ChosenGrandPrix> chosen;
    const char* names[] = {"Formula 1", "Motomondiale - MotoGP", "Motomondiale - 250", "Motomondiale - 125"};
    for (const char* name : names) {
        // The name separates the four championships in one folder and the year separates their
        // seasons, which gives eight archives. The 2010 seasons have all their results.
        const std::string prev = season(f.path(), name, 2010, 25, 40);
        const std::string cur = season(f.path(), name, 2011, 25, 40, 3);
        list.push_back({cur, {name, "2011", std::nullopt}});
        // The previous season is put in the list but not among the chosen grands prix; the list is
        // what the analysis is given to find it by.
        list.push_back({prev, {name, "2010", std::nullopt}});
        chosen.push_back({name, "2011", cur, "23", qd::rt::format_dmy(qd::rt::Date{2011, 8, 19}), "Circuito 23"});
    }
    for (auto _ : state) {
        AnalysisResult r = analyse_grands_prix(f.path(), chosen, true, list);
        // Writing the result file is timed together with the analysis.
        write_f1_analysis_file(f.path(), r.entries);
        // Four grands prix of 40 drivers make 160 entries. Any other number means the fixture and
        // the analysis no longer match, and the run is reported as an error instead of as a time.
        if (r.entries.size() != 160) state.SkipWithError("expected 160 entries");
    }
}
BENCHMARK(BM_ConfirmFourGrandsPrixWithPreviousSeason)->Unit(benchmark::kMillisecond);

void BM_ResultCheckWithoutResults(benchmark::State& state)
{
    Folder f;
    std::vector<ResultQuery> entries;
    for (int a = 0; a < 4; ++a) {
        const std::string file = season(f.path(), "Formula 1", 2008 + a, 25, 40, 1);
        // Race 25 is the one season() leaves without positions, so none of the 40 entries per
        // archive has a result and the check should answer false after going through them.
        for (int i = 1; i <= 40; ++i) entries.push_back({"Circuito 25", "Pilota " + std::to_string(i), file});
    }
    for (auto _ : state) {
        if (any_race_result(f.path(), entries, false)) state.SkipWithError("no result expected");
    }
}
BENCHMARK(BM_ResultCheckWithoutResults)->Unit(benchmark::kMillisecond);

void BM_ShowChampionshipInPicker(benchmark::State& state)
{
    Folder f;
    // Races 19 and 20 have no result, so the picker has both finished and open grands prix to
    // list.
    const std::string file = season(f.path(), "Formula 1", 2011, 20, 40, 2);
    qd::db::Database d = open_f1_archive(f.path(), file, false);
    for (auto _ : state) {
        GrandPrixListing l = grand_prix_listing(read_championship(d));
        // auto_tick is an optional index into l.rows, so it is tested before it is dereferenced; a
        // listing without it marks nothing.
        if (l.auto_tick) mark_chosen_grand_prix(d, l.rows[*l.auto_tick].circuit);
    }
}
BENCHMARK(BM_ShowChampionshipInPicker)->Unit(benchmark::kMillisecond);

}  // namespace


// The program's setting (shell/main.cpp): freed memory is kept for the next request.
int main(int argc, char** argv)
{
    // Called before anything else, so the setting covers the fixtures and every benchmark.
    qd::rt::keep_freed_memory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
