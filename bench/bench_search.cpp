// The search over the shared archive folder of 45 leagues x 27 seasons:
//  (a) the search the chooser can ask: 45 leagues, both seasons, by match day
//      and by date, plus 50 cup matches (with the season before), forecast
//      stubbed;
//  (b) run_search with all 27 seasons of every league, forecast stubbed;
//  (c) the working table of 5,000 grid rows with each result filter.
// Archives are read and tmp.mdb written for real. Each run works in a folder
// of its own that links the shared archives, so tmp.mdb never lands in the
// shared folder.
#include <benchmark/benchmark.h>

// GCC 12 reports a false overlap in inlined std::string assignments here.
#pragma GCC diagnostic ignored "-Wrestrict"

#include <filesystem>
#include <random>
#include <unistd.h>

#include "analysis/search_plan.h"
#include "analysis/search_run.h"
#include "analysis/working_table.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "bench/league_fixture.h"
#include "platform/runtime/codepage.h"

namespace {

namespace fs = std::filesystem;
using namespace qd::analysis;

constexpr int kCupMatches = 50;
constexpr const char* kCup = "Coppa Italia";

// Grid and forecast that cost nothing: what is measured is the search.
struct StubSink : SearchSink {
    std::size_t rows = 0;
    void append_rows(std::span<const AnalysedMatch> added) override { rows += added.size(); }
    void write_row(std::size_t, const ForecastRow&) override {}
    void forecast_league(const LeagueSeasonWork&) override {}
    void forecast_cup(const CupWork&) override {}
};

// A cup of 2 seasons x 128 matches, every match with a result.
std::vector<qd::archives::CupMatch> cup_season(int first_year, std::mt19937& rng)
{
    std::vector<qd::archives::CupMatch> out;
    std::uniform_int_distribution<int> goals(0, 3);
    for (int k = 0; k < 128; ++k) {
        qd::archives::CupMatch m;
        m.date = qd::rt::from_serial(qd::rt::to_serial({first_year, 9, 1}) + k);
        m.cells[0] = "Club " + std::to_string(k % 32);
        m.cells[1] = "Club " + std::to_string((k * 7 + 5) % 32 == k % 32 ? (k + 1) % 32 : (k * 7 + 5) % 32);
        m.cells[2] = std::to_string(goals(rng));
        m.cells[3] = std::to_string(goals(rng));
        m.cells[4] = std::to_string(goals(rng) + 1);
        m.cells[5] = std::to_string(goals(rng));
        out.push_back(m);
    }
    return out;
}

// The run's own folder: links to the shared league archives and their lists,
// two cup archives, list2.dat and templist.dat of 50 matches.
const std::string& search_folder()
{
    static const std::string folder = [] {
        const std::string& shared = qd::bench::league_archive_fixture();
        const fs::path dir = fs::temp_directory_path() / ("qd_bench_search_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(shared)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("ca", 0) == 0 || name.rfind("list", 0) == 0) fs::create_symlink(e.path(), dir / name);
        }
        const std::string d = dir.string() + "/";
        std::mt19937 rng(45);
        std::vector<qd::archives::ArchiveListRecord> cups;
        std::vector<CupChoice> chosen;
        for (int s = 0; s < 2; ++s) {
            const std::string season = s == 0 ? "2025/2026" : "2024/2025";
            const std::string file = qd::archives::create_cup_archive(d, kCup, season);
            auto database = qd::db::Database::open(dir / file);
            const auto matches = cup_season(s == 0 ? 2025 : 2024, rng);
            qd::archives::add_cup_matches(database, matches);
            cups.push_back({file, {kCup, season, std::nullopt}});
            if (s == 0)
                for (int k = 0; k < kCupMatches; ++k) {
                    const auto& m = matches[static_cast<std::size_t>(60 + k)];
                    chosen.push_back({kCup, season, file, std::to_string(k + 1), qd::rt::format_dmy(*m.date),
                                      *m.cells[0], *m.cells[1]});
                }
        }
        qd::rt::write_file_atomic(d + "list2.dat", qd::archives::format_archive_list(cups));
        qd::rt::write_file_atomic(d + "templist.dat", format_cup_choices(chosen));
        return d;
    }();
    return folder;
}

struct FolderCleanup {
    ~FolderCleanup()
    {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("qd_bench_search_" + std::to_string(::getpid())), ec);
    }
} cleanup;

// Every league ticked on match day 10 of its newest season, both seasons.
ChooserState chooser(bool by_match_day)
{
    ChooserState state;
    const auto list = qd::archives::read_league_list(search_folder());
    for (const auto& r : *list) {
        const auto slot = qd::archives::league_code_index(r.desc.serie.value_or(""));
        if (!slot || r.desc.stagione != qd::bench::fixture_season(0)) continue;
        auto& l = state.leagues[static_cast<std::size_t>(*slot)];
        l.ticked = true;
        l.caption = std::string(qd::archives::league_catalogue()[static_cast<std::size_t>(*slot)].long_name);
        l.newest_archive = r.file_name;
        l.newest_season = *r.desc.stagione;
        l.team_count_tag = r.desc.squadre.value_or("");
        l.match_day_text = "10";
    }
    state.analysed_season_index = 0;
    state.oldest_season_index = 1;
    state.by_match_day = by_match_day;
    // Match day 10 of the newest seasons: 20/08/2025 + 63 days.
    state.analysis_date_text = qd::rt::format_dmy(qd::rt::from_serial(qd::rt::to_serial({2025, 8, 20}) + 63));
    state.extra_days_text = "1";
    state.cups_ticked = true;
    state.cup_season_index = 1;
    return state;
}

void BM_search_45_leagues_two_seasons_and_50_cup_matches(benchmark::State& st)
{
    const std::string& folder = search_folder();
    const ChooserState state = chooser(st.range(0) == 1);
    std::size_t rows = 0;
    for (auto _ : st) {
        const SearchLists lists = read_search_lists(folder, true);
        const PlanResult planned = plan_search(state, lists, folder);
        StubSink sink;
        run_search(*planned.plan, {folder}, sink);
        rows = sink.rows;
    }
    st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_search_45_leagues_two_seasons_and_50_cup_matches)
    ->Arg(1)  // by match day
    ->Arg(0)  // by date
    ->ArgName("by_match_day")
    ->Unit(benchmark::kMillisecond);

void BM_run_search_45_leagues_27_seasons(benchmark::State& st)
{
    const std::string& folder = search_folder();
    ChooserState state = chooser(true);
    state.cups_ticked = false;
    const SearchLists lists = read_search_lists(folder, false);
    SearchPlan plan = *plan_search(state, lists, folder).plan;
    // Every season of every league, newest first (list.dat is sorted that way).
    for (LeaguePlan& league : plan.leagues) {
        league.seasons.clear();
        const std::string code(qd::archives::league_catalogue()[static_cast<std::size_t>(league.slot)].code);
        int number = 0;
        for (const auto& r : lists.leagues)
            if (r.desc.serie == code) league.seasons.push_back({++number, r.file_name, qd::bench::fixture_teams});
    }
    std::size_t rows = 0;
    for (auto _ : st) {
        StubSink sink;
        run_search(plan, {folder}, sink);
        rows = sink.rows;
    }
    st.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_run_search_45_leagues_27_seasons)->Unit(benchmark::kMillisecond);

void BM_working_table_5000_rows(benchmark::State& st)
{
    const auto filter = static_cast<ResultFilter>(st.range(0));
    std::vector<GridRowTexts> grid(5000);
    for (std::size_t r = 0; r < grid.size(); ++r) {
        grid[r][0] = std::string("Home ").append(std::to_string(r % 97));
        grid[r][1] = std::string("Away ").append(std::to_string(r % 89));
        for (int c = 2; c <= 64; ++c)
            grid[r][static_cast<std::size_t>(c)] = std::to_string((r + static_cast<std::size_t>(c)) % 100).append(",5");
        if (r % 3 != 0) {  // two rows in three have a result
            grid[r][86] = std::to_string(r % 4);
            grid[r][87] = std::to_string(r % 3);
            grid[r][88] = "0";
            grid[r][89] = "1";
        }
    }
    const fs::path path = fs::path(search_folder()) / "tmp.mdb";
    for (auto _ : st) {
        qd::db::OpenOptions scratch;
        scratch.scratch = true;
        auto work = qd::db::Database::create_fresh(path, scratch);
        build_working_table(work, grid);
        std::vector<AnalysedMatch> matches(grid.size());
        apply_result_filter(work, filter, matches);
    }
}
BENCHMARK(BM_working_table_5000_rows)
    ->Arg(static_cast<int>(ResultFilter::None))
    ->Arg(static_cast<int>(ResultFilter::WithoutResult))
    ->Arg(static_cast<int>(ResultFilter::WithResult))
    ->ArgName("filter")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
