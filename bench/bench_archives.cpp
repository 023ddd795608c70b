// Catalogue lists over a realistic full archive folder: 1,500 archive files
// (1,000 league seasons, 300 cups, 200 Formula 1 / motorbike championships).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "archives/archive_desc.h"
#include "archives/catalogue_build.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "platform/db/db.h"

namespace fs = std::filesystem;
using namespace qd::archives;

namespace {

// Times three operations on one temporary folder of archives: rebuilding the catalogue lists,
// sorting and formatting lists scanned beforehand, and asking for the next free archive name. The
// first benchmark that calls folder() triggers the build, before its timed loop starts, and later
// ones get the same object. Nothing resets the folder between benchmarks, so whatever one leaves
// there is seen by the next.
constexpr int league_archives = 1000;
constexpr int cup_archives = 300;
constexpr int f1_archives = 200;

std::string season_of(int year) { return std::to_string(year) + "/" + std::to_string(year + 1); }

// The folder is built once per process (copies of one league template with
// their own desc rows) and removed at exit.
class ArchiveFolder {
public:
    ArchiveFolder()
    {
        // The process id keeps two simultaneous runs apart, and remove_all clears what an earlier
        // process with the same id may have left.
        path_ = fs::temp_directory_path() / ("qd-bench-archives-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
        const fs::path tmpl = path_ / "template.db";
        create_league_database(tmpl, {"A", "2000/2001", 20, 38});
        auto catalogue = league_catalogue();
        // The fixed seed repeats the same leagues and seasons on every run, which keeps timings
        // comparable.
        std::mt19937 rng(7);
        for (int i = 1; i <= league_archives; ++i) {
            const fs::path file = path_ / archive_file_name("ca", i);
            fs::copy_file(tmpl, file);
            qd::db::Database d = qd::db::Database::open(file);
            const LeagueEntry& e = catalogue[rng() % catalogue.size()];
            // The draw of 0 to 26 gives seasons from 1998/1999 to 2024/2025.
            d.execute("UPDATE \"desc\" SET serie = ?, stagione = ?",
                      {std::string(e.code), season_of(1998 + static_cast<int>(rng() % 27))});
        }
        // The template has to go, or the folder would hold one file more than the 1,500 archives
        // reported by the counter.
        fs::remove(tmpl);
        // The generator carries on from the league loop, so a change in the number of draws there
        // also changes the cups.
        for (int i = 1; i <= cup_archives; ++i)
            create_desc_only_archive(path_ / archive_file_name("cl", i),
                                     {"Coppa " + std::to_string(rng() % 40),
                                      season_of(1998 + static_cast<int>(rng() % 27)), std::nullopt});
        // Odd i makes a Formula 1 archive without a third value, even i a MotoGP one marked
        // "moto"; i = 31 gives Formula 1, 1991, the same as i = 1.
        for (int i = 1; i <= f1_archives; ++i)
            create_desc_only_archive(path_ / archive_file_name("f1", i),
                                     {i % 2 ? "Formula 1" : "MotoGP", std::to_string(1990 + i % 30),
                                      i % 2 ? std::optional<std::string>() : std::optional<std::string>("moto")});
    }
    ~ArchiveFolder() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }

private:
    fs::path path_;
};

const ArchiveFolder& folder()
{
    static ArchiveFolder f;
    return f;
}

void BM_rebuild_catalogue_lists(benchmark::State& state)
{
    const std::string dir = folder().str();
    for (auto _ : state) {
        CatalogueReport report = rebuild_catalogue_lists(dir);
        if (!report.ok()) state.SkipWithError("archives skipped");
        benchmark::DoNotOptimize(report);
    }
    state.counters["archives"] = league_archives + cup_archives + f1_archives;
}
BENCHMARK(BM_rebuild_catalogue_lists)->Unit(benchmark::kMillisecond);

void BM_sort_and_format_lists(benchmark::State& state)
{
    const CatalogueScan scan = scan_archive_folder(folder().str());
    for (auto _ : state) {
        // The sorts work in place, so without a fresh copy the second iteration would sort lists
        // already in order; the copying is part of the measured time.
        CatalogueScan copy = scan;
        sort_league_list(copy.leagues);
        sort_archive_list(copy.cups);
        sort_archive_list(copy.f1);
        std::string bytes = format_league_list(copy.leagues, LeagueListForm::Sorted) +
                            format_archive_list(copy.cups) + format_archive_list(copy.f1) +
                            format_list_day(copy.league_days);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_sort_and_format_lists)->Unit(benchmark::kMicrosecond);

void BM_next_free_archive_name(benchmark::State& state)
{
    const std::string dir = folder().str();
    for (auto _ : state) benchmark::DoNotOptimize(next_free_archive_name(dir));
}
BENCHMARK(BM_next_free_archive_name)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
