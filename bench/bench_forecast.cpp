// The forecasts:
//  (a) the forecast core of one league season: 15 rows, 750 goal-list
//      entries pooled, profiles, rows and grid cells;
//  (b) the cup pass of 20 cup matches, each over 2 archives of 1,000 earlier
//      rows, with the database (archives read, squadre and TMP written);
//  (c) the search of 45 leagues x 27 seasons with the real forecasts, their
//      TMP rows and grid cells, against the same search with the forecast
//      stubbed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

#include "analysis/cup_counter_pass.h"
#include "analysis/forecast_grid.h"
#include "analysis/forecast_pass.h"
#include "analysis/search_plan.h"
#include "analysis/search_run.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "bench/league_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace qd::analysis;

// The league and cup fixtures both name clubs through this function, numbered from 0, so the same
// number gives the same text wherever clubs are matched by name.
std::string club(int k) { return "Club numero " + std::to_string(k); }

// A league season of 30 clubs: 15 analysed matches, counters as after a
// season, and 750 listed matches.
struct LeagueSeasonData {
    std::vector<LoadedMatch> matches;
    // Two entries per match, home club first, in the order of matches.
    CounterTable counters;
    // Its entries refer to clubs by their index in team_names, not by name.
    SeasonGoalLists lists;
};

LeagueSeasonData league_season()
{
    // The fixed seed keeps the counters and goals the same from run to run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> small(0, 12), goals(0, 4);
    LeagueSeasonData d;
    for (int k = 0; k < 15; ++k) {
        LoadedMatch m;
        // Match k pairs clubs 2k and 2k + 1, so the 15 matches use each of the 30 clubs once:
        // match 3 is club 6 against club 7.
        m.match.home_team = club(2 * k);
        m.match.away_team = club(2 * k + 1);
        d.matches.push_back(m);
        for (int s = 0; s < 2; ++s) {
            const std::size_t i = d.counters.add_club(club(2 * k + s), s == 0 ? Side::Home : Side::Away);
            // Counters are numbered from 1. The side counter is left out so that a random number
            // does not replace the side handed to add_club.
            for (int n = 1; n <= counter_count; ++n)
                if (n != side_counter) d.counters[i].counters.set_raw(n, small(rng));
        }
    }
    std::vector<std::string> names;
    for (int k = 0; k < 30; ++k) names.push_back(club(k));
    d.lists.team_names = std::make_shared<const std::vector<std::string>>(names);
    // Match 0 is club 0 against 1, match 1 is club 1 against 8. A club never meets itself, as 6k +
    // 1 is not a multiple of 30, and each has 25 home and 25 away matches.
    for (int k = 0; k < 750; ++k)
        d.lists.entries.push_back({k % 30, (k * 7 + 1) % 30, static_cast<double>(goals(rng)), static_cast<double>(goals(rng))});
    return d;
}

void BM_forecast_core_league_season(benchmark::State& st)
{
    const LeagueSeasonData d = league_season();
    const auto mode = st.range(0) == 1 ? ForecastMode::ByMatchDay : ForecastMode::ByDate;
    std::size_t chars = 0;
    for (auto _ : st) {
        // A new forecast in each pass, sized by start() before use, so no result of the previous
        // pass is added to.
        LeagueForecast f;
        f.start(d.matches.size());
        forecast_league_season(f, {d.matches, d.counters, d.lists, true, mode, mode == ForecastMode::ByDate});
        benchmark::DoNotOptimize(f.rows.data());
        // The second argument adds the cell texts to the timing. Column c takes its value from
        // index c + 1 of the row, and the summed lengths keep the compiler from dropping the work.
        if (st.range(1) == 1)
            for (std::size_t k = 0; k < f.rows.size(); ++k)
                for (int c = first_percentage_column; c <= 64; ++c) chars += forecast_cell(c, f.rows[k][c + 1]).text.size();
    }
    benchmark::DoNotOptimize(chars);
}
// Three of the four combinations are run: both modes without cells, and the match day mode with
// them.
BENCHMARK(BM_forecast_core_league_season)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->ArgNames({"by_match_day", "grid_cells"})
    ->Unit(benchmark::kMicrosecond);

// ---- the cup pass with the database -------------------------------------------

struct CupFolder {
    fs::path dir;
    // Index 0 is the season the chosen matches belong to, index 1 the one before it.
    std::string files[2];
    std::vector<qd::archives::CupMatch> chosen;
    ~CupFolder()
    {
        // With an error code, remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const CupFolder& cup_folder()
{
    // Built on the first call and kept until the program ends, so repeated runs of the benchmark
    // do not write the archives again.
    static const CupFolder folder = [] {
        CupFolder f;
        f.dir = fs::temp_directory_path() / ("qd_bench_forecast_" + std::to_string(::getpid()));
        fs::remove_all(f.dir);
        fs::create_directories(f.dir);
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> goals(0, 4);
        for (int s = 0; s < 2; ++s) {
            const std::string season = s == 0 ? "2025/2026" : "2024/2025";
            f.files[s] = qd::archives::create_cup_archive(f.dir.string() + "/", "Coppa", season);
            auto db = qd::db::Database::open(f.dir / f.files[s]);
            std::vector<qd::archives::CupMatch> matches;
            for (int k = 0; k < 1020; ++k) {
                qd::archives::CupMatch m;
                // One match a day. The older archive runs from 1 January 2020 to October 2022, the
                // newer starts on 1 January 2023, so all rows of the older one come before any
                // chosen match.
                m.date = qd::rt::from_serial(qd::rt::to_serial({s == 0 ? 2023 : 2020, 1, 1}) + k);
                m.cells[0] = club(k % 40);
                // Match 0 is club 0 against 3, match 1 is club 1 against 10. If the formula gave
                // the home club itself, the next club would be taken.
                m.cells[1] = club((k * 7 + 3) % 40 == k % 40 ? (k + 1) % 40 : (k * 7 + 3) % 40);
                for (int c = 2; c <= 5; ++c) m.cells[static_cast<std::size_t>(c)] = std::to_string(goals(rng));
                matches.push_back(m);
            }
            qd::archives::add_cup_matches(db, matches);
            // The last 20 matches, k = 1000 to 1019, so each has at least 1,000 earlier rows in
            // its own archive.
            if (s == 0) f.chosen.assign(matches.begin() + 1000, matches.end());
        }
        return f;
    }();
    return folder;
}

void BM_cup_pass_20_matches_2_archives_1000_rows(benchmark::State& st)
{
    const CupFolder& f = cup_folder();
    const std::string folder = f.dir.string() + "/";
    const fs::path work_path = f.dir / "tmp.mdb";
    for (auto _ : st) {
        WorkDatabase work_file(work_path);
        // Built anew in each pass but shared by its 20 matches, so anything it keeps between reads
        // helps within a pass and not across passes.
        CupArchives archives(folder);
        for (const auto& m : f.chosen) {
            const CupRead read = archives.read(f.files[0], *m.date, *m.cells[0], *m.cells[1]);
            // Only the earlier matches of this read are used; the match itself comes from the
            // first archive.
            const CupRead before = archives.read(f.files[1], *m.date, *m.cells[0], *m.cells[1], false);
            // The dereference relies on the read having found the match, which holds because the
            // chosen matches were stored in that archive.
            const LoadedMatch match{*read.match, 0};
            CounterTable table;
            // Home must be added first: the calls below take table[0] as the home club and
            // table[1] as the away club.
            table.add_club(*m.cells[0], Side::Home);
            table.add_club(*m.cells[1], Side::Away);
            auto& work = work_file.renew(false, {match});
            bool half_time = count_cup_matches(read.earlier, table[0], table[1], {});
            // The call stands to the left of || on purpose: the other way round, a true half_time
            // would skip it and the second archive would not be counted. Both calls add to the
            // same two table entries.
            half_time = count_cup_matches(before.earlier, table[0], table[1], {}) || half_time;
            store_counter_table(work, table);
            store_event_rows(work, {cup_forecast(match, table, half_time)}, false);
        }
        work_file.remove();
    }
}
BENCHMARK(BM_cup_pass_20_matches_2_archives_1000_rows)->Unit(benchmark::kMillisecond);

// ---- the search with real forecasts ----------------------------------------------

struct StubSink : SearchSink {
    // With empty bodies, what remains is the cost of run_search itself, the baseline for the run
    // with forecasts.
    void append_rows(std::span<const AnalysedMatch>) override {}
    void write_row(std::size_t, const ForecastRow&) override {}
    void forecast_league(const LeagueSeasonWork&) override {}
    void forecast_cup(const CupWork&) override {}
};

// What the betting window does, without its widgets: the forecast of every
// season, then the league's rows once into TMP and into grid cells.
struct ForecastSink : StubSink {
    LeagueForecast state;
    // Rows of the league's first season, copied because league_finished needs them after the
    // season's work object is gone.
    std::vector<LoadedMatch> matches;
    std::size_t chars = 0;
    void forecast_league(const LeagueSeasonWork& w) override
    {
        // The first season of a league resets the state and keeps its rows. Later seasons skip
        // this and are added to the same state, so resetting there would lose the earlier ones.
        if (!w.later_season) {
            state.start(w.rows.size());
            matches = w.rows;
        }
        forecast_league_season(state, {w.rows, w.counters, w.goal_lists, w.half_time_data_flag, ForecastMode::ByMatchDay, false});
    }
    void league_finished(const LeaguePlan&, const LeagueBlock&, qd::db::Database& work) override
    {
        store_event_rows(work, state.rows, false);
        // Row k of the forecast belongs to matches[k], so both must have the same length and
        // order. Columns after 64 are formatted without a value, since only those up to 64 are
        // read from the row.
        for (std::size_t k = 0; k < state.rows.size(); ++k) {
            chars += forecast_grid_row(matches[k], state.rows[k]).home.size();
            for (int c = first_percentage_column; c <= last_percentage_column; ++c)
                chars += forecast_cell(c, c <= 64 ? state.rows[k][c + 1] : std::nullopt).text.size();
        }
    }
};

ChooserState all_leagues(const std::string& folder)
{
    ChooserState state;
    const auto list = qd::archives::read_league_list(folder);
    for (const auto& r : *list) {
        const auto slot = qd::archives::league_code_index(r.desc.serie.value_or(""));
        // An archive with an unknown league code has no slot to fill. Of the others just the
        // season fixture_season(0) counts, so each league is ticked with one archive.
        if (!slot || r.desc.stagione != qd::bench::fixture_season(0)) continue;
        auto& l = state.leagues[static_cast<std::size_t>(*slot)];
        l.ticked = true;
        l.caption = std::string(qd::archives::league_catalogue()[static_cast<std::size_t>(*slot)].long_name);
        l.newest_archive = r.file_name;
        l.newest_season = *r.desc.stagione;
        l.team_count_tag = r.desc.squadre.value_or("");
        l.match_day_text = "10";
    }
    return state;
}

void BM_search_45_leagues_27_seasons_with_forecasts(benchmark::State& st)
{
    // Its own folder linking the shared archives, so tmp.mdb stays out of it.
    const std::string& shared = qd::bench::league_archive_fixture();
    const fs::path dir = fs::temp_directory_path() / ("qd_bench_forecast_search_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(shared)) {
        // rfind with position 0 tests for a prefix: names starting with "ca" or "list" are linked,
        // everything else in the shared folder is left out.
        const std::string name = e.path().filename().string();
        if (name.rfind("ca", 0) == 0 || name.rfind("list", 0) == 0) fs::create_symlink(e.path(), dir / name);
    }
    const std::string folder = dir.string() + "/";
    const SearchLists lists = read_search_lists(folder, false);
    SearchPlan plan = *plan_search(all_leagues(folder), lists, folder).plan;
    for (LeaguePlan& league : plan.leagues) {
        // The seasons planned from the ticked archives are replaced by every listed archive with
        // the league's code, numbered from 1 in list order.
        league.seasons.clear();
        const std::string code(qd::archives::league_catalogue()[static_cast<std::size_t>(league.slot)].code);
        int number = 0;
        for (const auto& r : lists.leagues)
            if (r.desc.serie == code) league.seasons.push_back({++number, r.file_name, qd::bench::fixture_teams});
    }
    for (auto _ : st) {
        // Both runs use the same plan, so the difference between their times is the cost of the
        // forecasts, their stored rows and cells.
        if (st.range(0) == 1) {
            ForecastSink sink;
            run_search(plan, {folder}, sink);
            benchmark::DoNotOptimize(sink.chars);
        } else {
            StubSink sink;
            run_search(plan, {folder}, sink);
        }
    }
    std::error_code ec;
    // This deletes the links, not the shared archives they point to, because remove_all does not
    // follow symbolic links.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_search_45_leagues_27_seasons_with_forecasts)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("forecasts")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
