// Cup archives and the archive lookups: loading a large cup archive into its
// window, the list rebuild over many cup archives, the lookups called once
// per row by the betting and decomposition windows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "archives/archive_desc.h"
#include "archives/archive_list_panel.h"
#include "archives/archive_lookups.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "archives/ui/Form_coppa.h"
#include "platform/runtime/codepage.h"
#include "shell/mod_var.h"

namespace fs = std::filesystem;
using namespace qd::archives;

namespace {

// Times the loading of a cup archive into its window, the rebuild of the cup list, and the lookups
// that answer one row at a time. Folder gives a benchmark a temporary directory that lasts as long
// as the object; two living at once with the same tag would empty each other's files. cup_matches
// and write_league produce the contents, and LookupFolder joins them with the two list files. The
// single-query archive lookups make one call before timing starts, while the cold one forgets its
// data on each pass.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& tag)
    {
        path = fs::temp_directory_path() / ("qd_bench_cup_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string str() const { return path.string() + "/"; }
};

std::vector<CupMatch> cup_matches(int n)
{
    std::vector<CupMatch> out;
    // The fixed seed makes the window and the lookup benchmarks work on the same 5,000 matches in
    // every run.
    std::mt19937 rng(11);
    for (int i = 0; i < n; ++i) {
        CupMatch m;
        // Dates fall at random between serials 40000 and 42999, so the rows are not stored in date
        // order.
        m.date = qd::rt::from_serial(40000 + static_cast<int>(rng() % 3000));
        // Home names are unique and away names repeat every 97 rows: row 4000 is Team 4000 against
        // Club 23, because 4000 = 41 * 97 + 23. The cup lookups query exactly this pair.
        m.cells[0] = "Team " + std::to_string(i);
        m.cells[1] = "Club " + std::to_string(i % 97);
        m.cells[2] = std::to_string(rng() % 3);
        m.cells[3] = std::to_string(rng() % 3);
        m.cells[4] = std::to_string(rng() % 5);
        m.cells[5] = std::to_string(rng() % 5);
        m.cells[10] = "Gironi";
        m.cells[11] = "A";
        out.push_back(std::move(m));
    }
    return out;
}

// A 20-team league season with dates, every result filled.
void write_league(const std::string& folder, const std::string& file, const char* code, const char* season)
{
    create_league_database(fs::path(folder) / file, {code, season, 20, 38});
    OpenLeague league = apri(folder, file, 20);
    for (int d = 1; d <= 38; ++d) {
        MatchDay day{d, {}};
        // Every team plays once a day, since a covers offsets 0 to 9 and 19 - a covers 10 to 19.
        // Team 3-Team 14, the pair that the lookups ask for, occurs only on day 19 with a = 4: 23
        // % 20 = 3 and 34 % 20 = 14.
        for (int a = 0; a < 10; ++a) {
            Match m;
            m.home_team = "Team " + std::to_string((a + d) % 20);
            m.away_team = "Team " + std::to_string((19 - a + d) % 20);
            m.ft_home = std::to_string((a + d) % 4);
            m.ft_away = std::to_string((a * d) % 3);
            m.ht_home = "0";
            m.ht_away = "0";
            // Days are a week apart, from serial 44007 to 44266. The season text plays no part, so
            // both seasons written by LookupFolder carry the same dates.
            m.date = qd::rt::from_serial(44000 + 7 * d);
            day.matches.push_back(m);
        }
        league.write_match_day(day);
    }
}

}  // namespace

// The archive window's load: open, read 5,000 matches by date, fill the grid.
static void BM_cup_window_loads_5000_matches(benchmark::State& state)
{
    Folder folder("window");
    // The window is given only a file name below, so the folder has to be set here before it
    // loads.
    mod_var::archive_folder = folder.str();
    const std::string file = create_cup_archive(folder.str(), "Coppa Uefa", "2011/2012");
    {
        // The inner block ends the life of this connection before the window opens the same file.
        auto db = qd::db::Database::open(folder.path / file);
        add_cup_matches(db, cup_matches(5000));
    }
    auto* w = new qd::archives::ui::Form_coppa();
    for (auto _ : state) {
        w->carica_campionato(file);
        benchmark::DoNotOptimize(w->MSFlexGrid1->Rows());
    }
    w->Unload();
    // Deferred deletions wait for an event loop and none runs here, so they are delivered by hand,
    // before the directory is removed at the end of the function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_cup_window_loads_5000_matches)->Unit(benchmark::kMillisecond);

// The list rebuild over 300 cup archives: one shared read-only open each.
static void BM_cup_list_rebuild_300_archives(benchmark::State& state)
{
    Folder folder("list");
    // The 17 names and 30 seasons have no common factor, so no two of the 300 archives share both
    // name and season.
    for (int i = 1; i <= 300; ++i)
        create_desc_only_archive(folder.path / archive_file_name("cl", i),
                                 {"Coppa " + std::to_string(i % 17), std::to_string(1990 + i % 30) + "/" +
                                                                         std::to_string(1991 + i % 30), std::nullopt});
    for (auto _ : state) {
        auto r = refresh_archive_list(folder.str(), ArchiveKind::Cup);
        benchmark::DoNotOptimize(r.records.size());
    }
}
BENCHMARK(BM_cup_list_rebuild_300_archives)->Unit(benchmark::kMillisecond);

namespace {

// list.dat with 1,000 league records (22 seasons of the 45 leagues; the
// archives of the queried seasons exist) and list2.dat with 300 cup records.
struct LookupFolder {
    Folder folder{"lookups"};
    LookupFolder()
    {
        std::vector<LeagueListRecord> leagues;
        int n = 0;
        // Goes back one year for each pass through the catalogue. With 45 leagues, 22 full seasons
        // give 990 records and 1989/1990 supplies the last 10.
        for (int year = 2011; n < 1000; --year)
            for (const LeagueEntry& e : league_catalogue()) {
                // The outer condition is tested only between years, so the count must also be
                // checked within the catalogue.
                if (n == 1000) break;
                const std::string season = std::to_string(year) + "/" + std::to_string(year + 1);
                leagues.push_back({archive_file_name("ca", ++n), {std::string(e.code), season, "20"}, std::string(e.sort_key)});
            }
        // The archives that the lookups read: Italy A 2011/2012 (the first
        // record) and its previous season.
        write_league(folder.str(), leagues[0].file_name, "A", "2011/2012");
        // Index 45 is the first league again, one season earlier, because a season takes 45
        // records; another catalogue size would need another index.
        write_league(folder.str(), leagues[45].file_name, "A", "2010/2011");
        qd::rt::write_file_atomic(folder.str() + "list.dat", format_league_list(leagues, LeagueListForm::Sorted));

        std::vector<ArchiveListRecord> cups;
        for (int i = 1; i <= 300; ++i)
            cups.push_back({archive_file_name("cl", i), {"Competizione " + std::to_string(i), "2011/2012", std::nullopt}});
        // The wanted competition is the last of the 300 records, so a search from the front has to
        // pass the other 299.
        cups[299].desc.serie = "Uefa Champions League";
        const std::string cup = create_cup_archive(folder.str(), "Uefa Champions League", "2011/2012");
        // The record takes the name of the archive really created; the other cup records have no
        // file behind them.
        cups[299].file_name = cup;
        auto db = qd::db::Database::open(folder.path / cup);
        add_cup_matches(db, cup_matches(5000));
        qd::rt::write_file_atomic(folder.str() + "list2.dat", format_archive_list(cups));
    }
};

}  // namespace

static void BM_lookup_league_date(benchmark::State& state)
{
    LookupFolder fx;
    ArchiveLookups lookups(fx.folder.str());
    // The date is that of match day 20, serial 44140, a week after the queried match on day 19,
    // serial 44133.
    const LeagueDateQuery q{LeagueDateCopy::Betting, "2011/2012", qd::rt::from_serial(44000 + 7 * 20)};
    benchmark::DoNotOptimize(lookups.ottienidata("Ita - A", "Team 3-Team 14", q));  // builds the cache
    for (auto _ : state) benchmark::DoNotOptimize(lookups.ottienidata("Ita - A", "Team 3-Team 14", q));
}
BENCHMARK(BM_lookup_league_date)->Unit(benchmark::kMicrosecond);

static void BM_lookup_cup_date(benchmark::State& state)
{
    LookupFolder fx;
    ArchiveLookups lookups(fx.folder.str());
    // This pair exists in the archive, and the call fills the cache before timing; the loop then
    // asks for a pair that does not.
    benchmark::DoNotOptimize(lookups.ottienidata2("Champ. L.", "Team 4000-Club 23"));
    for (auto _ : state) benchmark::DoNotOptimize(lookups.ottienidata2("Champ. L.", "Nobody-Else"));  // the whole archive
}
BENCHMARK(BM_lookup_cup_date)->Unit(benchmark::kMicrosecond);

// A summary's thirteen date lookups on lookups that hold nothing yet (a
// printout after the archives changed): the lists and archives read once.
static void BM_lookup_13_dates_from_cold(benchmark::State& state)
{
    LookupFolder fx;
    ArchiveLookups lookups(fx.folder.str());
    const LeagueDateQuery q{LeagueDateCopy::Betting, "2011/2012", qd::rt::from_serial(44000 + 7 * 20)};
    for (auto _ : state) {
        // Dropping the held data inside the loop makes every iteration start cold.
        lookups.forget();
        // Even j asks the league seven times and odd j the cup six times.
        for (int j = 0; j < 13; ++j)
            benchmark::DoNotOptimize(j % 2 ? lookups.ottienidata2("Champ. L.", "Team 4000-Club 23")
                                           : lookups.ottienidata("Ita - A", "Team 3-Team 14", q));
    }
    // One league archive and one cup archive are expected however many iterations ran, so the
    // count must start again with each forget().
    if (lookups.reads().archives != 2) state.SkipWithError("the lookups did not read both archives once");
}
BENCHMARK(BM_lookup_13_dates_from_cold)->Unit(benchmark::kMillisecond);

static void BM_lookup_home_away_results(benchmark::State& state)
{
    LookupFolder fx;
    ArchiveLookups lookups(fx.folder.str());
    // Serial 44100 lies between match day 14, at 44098, and day 15, at 44105.
    const HomeAwaySettings s{false, "2011/2012", false, qd::rt::from_serial(44100), 3};
    benchmark::DoNotOptimize(lookups.ottieniGOL("Ita - A", "Team 3-Team 14", s));
    for (auto _ : state) benchmark::DoNotOptimize(lookups.ottieniGOL("Ita - A", "Team 3-Team 14", s));
}
BENCHMARK(BM_lookup_home_away_results)->Unit(benchmark::kMicrosecond);

static void BM_lookup_labels(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(OttieniSerieCompleta("Gal - I.L."));
        benchmark::DoNotOptimize(abbrevia_competizione("World Cup Qualification"));
    }
}
BENCHMARK(BM_lookup_labels)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
