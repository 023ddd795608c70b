// League seasons of a search over 45 leagues x 27 seasons: reading every
// season once, then the counter pass and the season goal lists of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/league_counter_pass.h"
#include "analysis/league_lookups.h"
#include "analysis/season_calendar.h"
#include "analysis/team_counters.h"
#include "archives/catalogue_lists.h"
#include "bench/league_fixture.h"

using namespace qd::analysis;

namespace {

// Every league archive of the folder with its team count, in list.dat order.
std::vector<LeagueSeasonFile> fixture_files()
{
    const auto records = qd::archives::read_league_list(qd::bench::league_archive_fixture());
    std::vector<LeagueSeasonFile> files;
    if (!records) return files;
    for (int slot = 0; slot < qd::bench::fixture_leagues; ++slot)
        for (int season = 0; season < qd::bench::fixture_seasons; ++season) {
            const std::string newest = qd::bench::fixture_season(season);
            if (auto f = trova_nome_campionato(*records, slot, SeasonWanted::Current, newest)) files.push_back(*f);
        }
    return files;
}

const std::vector<SeasonCalendar>& all_calendars()
{
    static const std::vector<SeasonCalendar> calendars = [] {
        std::vector<SeasonCalendar> out;
        for (const LeagueSeasonFile& f : fixture_files())
            out.push_back(read_season_calendar(qd::bench::league_archive_fixture(), f.file_name, f.teams));
        return out;
    }();
    return calendars;
}

// The analysed matches of a season's match day 1, and a table of its clubs.
std::vector<AnalysedMatch> first_day(const SeasonCalendar& cal)
{
    std::vector<AnalysedMatch> out;
    for (const auto& m : cal.days().front().matches) out.push_back({*m.home_team, *m.away_team});
    return out;
}

CounterTable table_of(const std::vector<AnalysedMatch>& analysed)
{
    CounterTable t;
    t.rows().reserve(2 * analysed.size());
    for (const AnalysedMatch& m : analysed) {
        t.add_club(m.home_team, Side::Home);
        t.add_club(m.away_team, Side::Away);
    }
    return t;
}

}  // namespace

// 1,215 archives: one read-only open and one ordered read each.
static void BM_read_1215_league_seasons(benchmark::State& state)
{
    const std::string& folder = qd::bench::league_archive_fixture();
    const std::vector<LeagueSeasonFile> files = fixture_files();
    if (files.size() != 1215u) state.SkipWithError("fixture incomplete");
    try {
        for (auto _ : state) {
            std::size_t matches = 0;
            for (const LeagueSeasonFile& f : files) {
                const SeasonCalendar cal = read_season_calendar(folder, f.file_name, f.teams);
                matches += cal.days().size() * static_cast<std::size_t>(cal.matches_per_day());
            }
            benchmark::DoNotOptimize(matches);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    state.counters["seasons"] = static_cast<double>(files.size());
}
BENCHMARK(BM_read_1215_league_seasons)->Unit(benchmark::kMillisecond);

// Goal lists and counter pass of every season as an older season of its
// league, every club of the league in the table; once with "match in
// question" off and once on.
static void BM_counter_pass_and_goal_lists_1215_seasons(benchmark::State& state)
{
    const std::vector<SeasonCalendar>& calendars = all_calendars();
    std::vector<std::vector<AnalysedMatch>> analysed;
    for (const SeasonCalendar& cal : calendars) analysed.push_back(first_day(cal));
    std::int64_t walked = 0;
    for (auto _ : state) {
        walked = 0;
        for (std::size_t i = 0; i < calendars.size(); ++i) {
            for (bool in_question : {false, true}) {
                CounterTable table = table_of(analysed[i]);
                LeagueSeasonRequest request;
                request.season_number = 2;
                request.filters.match_in_question = in_question;
                request.filters.later_season = true;
                request.filters.analysed = analysed[i];
                const LeagueSeasonCounters out = count_league_season(calendars[i], request, table);
                walked += out.pass.walked_matches;
                benchmark::DoNotOptimize(out.goal_lists.entries.data());
            }
        }
    }
    state.counters["walked"] = static_cast<double>(walked);
}
BENCHMARK(BM_counter_pass_and_goal_lists_1215_seasons)->Unit(benchmark::kMillisecond);
// One pass's write of a 20-club table into squadre of a scratch tmp.mdb.
static void BM_store_counter_table_20_clubs(benchmark::State& state)
{
    std::string name = "qd_bench_tmp_counters_";
    name += std::to_string(::getpid());
    name += ".mdb";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
    qd::db::OpenOptions scratch;
    scratch.scratch = true;
    try {
        qd::db::Database work = qd::db::Database::create_fresh(file, scratch);
        work.create_table(counter_table_def(false));
        const CounterTable table = table_of(first_day(all_calendars().front()));
        for (auto _ : state) store_counter_table(work, table);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    qd::db::delete_database(file);
}
BENCHMARK(BM_store_counter_table_20_clubs)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
