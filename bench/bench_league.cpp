// League standings and team-name completion.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "archives/league_database.h"
#include "archives/match_day_editor.h"
#include "archives/standings.h"

namespace fs = std::filesystem;
using namespace qd::archives;

namespace {

// A league archive of `teams` teams and `days` match days, every result filled.
struct LeagueFixture {
    // The process id keeps parallel runs apart, but two fixtures alive in one process would share
    // this folder, and the second would wipe the first.
    fs::path folder;
    std::string file = "ca0001.mdb";
    LeagueFixture(int teams, int days)
    {
        folder = fs::temp_directory_path() / ("qd_bench_league_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        create_league_database(folder / file, {"A", "2021/2022", teams, days});
        // Local to the constructor, so this handle is gone before a benchmark opens the archive
        // for itself.
        OpenLeague league = apri(folder.string() + "/", file, teams);
        // The fixed seed gives the same scores on each run, which keeps timings comparable.
        std::mt19937 rng(7);
        for (int d = 1; d <= days; ++d) {
            MatchDay day{d, {}};
            for (int a = 0; a < teams / 2; ++a) {
                Match m;
                // Pairs a with teams - 1 - a, then shifts both by d, so with an even number of
                // teams each plays once a day. With 30 teams on day 1, a = 0 gives Team 1 against
                // Team 0 and a = 14 gives Team 15 against Team 16.
                m.home_team = "Team " + std::to_string((a + d) % teams);
                m.away_team = "Team " + std::to_string((teams - 1 - a + d) % teams);
                m.ft_home = std::to_string(rng() % 5);
                m.ft_away = std::to_string(rng() % 5);
                day.matches.push_back(m);
            }
            league.write_match_day(day);
        }
    }
    ~LeagueFixture() { fs::remove_all(folder); }
};

}  // namespace

// Reading 30 teams x 50 match days from the open archive and computing.
static void BM_standings_30_teams_50_days_with_archive_read(benchmark::State& state)
{
    LeagueFixture fx(30, 50);
    // Opened outside the loop, so the timing covers reading and computing but not opening.
    OpenLeague league = apri(fx.folder.string() + "/", fx.file, 30);
    for (auto _ : state) {
        const auto days = read_match_days_for_standings(league, 50);
        auto rows = compute_standings(days, league.team_rows, 30);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_standings_30_teams_50_days_with_archive_read)->Unit(benchmark::kMillisecond);

// The same with the values stored into squadre, as the standings view does.
static void BM_standings_30_teams_50_days_read_compute_store(benchmark::State& state)
{
    LeagueFixture fx(30, 50);
    OpenLeague league = apri(fx.folder.string() + "/", fx.file, 30);
    for (auto _ : state) benchmark::DoNotOptimize(league_standings(league, 50));
}
BENCHMARK(BM_standings_30_teams_50_days_read_compute_store)->Unit(benchmark::kMillisecond);

// One keystroke's completion over a 20,000-name master list.
static void BM_completion_20000_names(benchmark::State& state)
{
    TeamNameList list;
    std::vector<std::string> names;
    // 7919 shares no factor with 20,000, so the products visit each number once in scrambled
    // order: 0, 7919, 15838, 3757. The names are therefore distinct but do not arrive sorted.
    for (int i = 0; i < 20000; ++i) names.push_back("Squadra " + std::to_string(i * 7919 % 20000));
    list.assign(names);
    int i = 0;
    for (auto _ : state) {
        // Changes the typed text at each call, from "squadra 10" to "squadra 1999", in lower case
        // against names stored with a capital.
        benchmark::DoNotOptimize(list.complete("squadra 1" + std::to_string(i++ % 1000)));
    }
}
BENCHMARK(BM_completion_20000_names)->Unit(benchmark::kMicrosecond);

// Loading the 20,000 names from drawtc.mdb once, when the window opens.
static void BM_master_list_load_20000_names(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("qd_bench_drawtc_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Has to run before the open below, which expects drawtc.mdb in this folder.
    ensure_team_names_database(folder.string());
    {
        // The block ends the writing handle and its list before the timed part opens the file
        // again.
        auto database = qd::db::Database::open(folder / "drawtc.mdb");
        TeamNameList list;
        std::vector<std::string> names;
        for (int i = 0; i < 20000; ++i) names.push_back("Squadra " + std::to_string(i));
        add_missing_team_names(database, list, names);
    }
    auto database = qd::db::Database::open(folder / "drawtc.mdb");
    for (auto _ : state) {
        // A new list each time, so each load starts from empty instead of adding to the last one.
        TeamNameList list;
        list.load(database);
        benchmark::DoNotOptimize(list.size());
    }
    // Closed by hand because the folder is deleted on the next line, before the destructor would
    // run.
    database.close();
    fs::remove_all(folder);
}
BENCHMARK(BM_master_list_load_20000_names)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
