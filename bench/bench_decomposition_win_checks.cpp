// Win checks of a decomposition: the simulated check over the whole
// development of 20 rows, its winnings grid, the real check's lookups over
// league and cup archives, and the Formula 1 check.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>
#include <random>

#include <unistd.h>

#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "decomposition/development.h"
#include "decomposition/f1_bets.h"
#include "decomposition/ui/winnings_grid.h"
#include "decomposition/win_checks.h"
#include "platform/ui/flex_grid.h"

using namespace qd::decomposition;

namespace {

// Times the search for winning bets and the look-up of match results that decides which rows won.
// Bets are developed once into tables, a CheckInputs says which groups count and which rows won as
// a bit mask, and run_check turns the two into a list of winners that the grid can show. The
// look-up benchmark instead writes real archive files to a temporary folder and reads them back.
// Tables and inputs must be made for the same number of rows, since the counts are computed
// separately from the tables.
DecompositionBetTables develop_all(int n)
{
    std::vector<EventRowInput> rows;
    for (int r = 1; r <= n; ++r) rows.push_back({1.2f + 0.07f * static_cast<float>(r), false});
    DecompositionBetTables t;
    // Groups larger than n have no bets, so their slots are left as default tables.
    for (int k = 2; k <= 13 && k <= n; ++k) t[static_cast<std::size_t>(k - 2)] = develop_group(rows, k, {}).table;
    return t;
}

CheckInputs all_ticked(int n, DecompositionKind kind)
{
    CheckInputs in;
    in.kind = kind;
    // One bit per row: n = 20 gives 0xFFFFF. Shifting a 32-bit value by 32 is undefined in C++,
    // hence the separate case for n of 32 or more.
    in.won_rows = (n >= 32) ? ~0u : ((1u << n) - 1);
    for (int k = 2; k <= 13; ++k) {
        in.counts[static_cast<std::size_t>(k - 2)] = group_count(n, k);
        in.ticked[static_cast<std::size_t>(k - 2)] = true;
    }
    return in;
}

// N = 20, groups 2..13 ticked, every row won: 988,095 bets flagged, walked
// and listed.
void BM_simulated_check_all_won_20_rows(benchmark::State& state)
{
    DecompositionBetTables tables = develop_all(20);
    const CheckInputs in = all_ticked(20, DecompositionKind::Football);
    for (auto _ : state) {
        CheckResult r = run_check(tables, in);
        benchmark::DoNotOptimize(r.winners.data());
        state.counters["winners"] = static_cast<double>(r.count());
    }
}
BENCHMARK(BM_simulated_check_all_won_20_rows)->Unit(benchmark::kMillisecond);

// The winnings grid filled with those winners and its first screen read.
void BM_winnings_grid_of_all_winners(benchmark::State& state)
{
    DecompositionBetTables tables = develop_all(20);
    // The check runs once, outside the timing. Its result must outlive the grids made in the loop,
    // whose cell source is built on r.winners.
    const CheckResult r = run_check(tables, all_ticked(20, DecompositionKind::Football));
    for (auto _ : state) {
        qd::ui::FlexGrid grid;
        grid.setCols(3);
        // One row more than there are winners, because row 0 is kept for the heading: 988,095
        // winners make 988,096 rows.
        grid.setRows(static_cast<int>(r.count()) + 1);
        grid.set_cell_source(ui::winners_cell_source(r.winners), 1, 0, 2);
        for (int row = 1; row <= 40; ++row) benchmark::DoNotOptimize(grid.TextMatrix(row, 2));
        // Adds the winners list to the grid's own memory, so the figure covers the data behind the
        // cells too.
        state.counters["grid_MB"] = static_cast<double>(grid.memory_bytes() +
                                                        r.winners.size() * sizeof(Winner)) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_winnings_grid_of_all_winners)->Unit(benchmark::kMillisecond);

// Five league archives of 20 teams and 38 days, two cup archives of 125
// matches; 20 rows on the last match days, judged in one check.
struct ArchiveFolder {
    std::filesystem::path dir;
    std::vector<FootballCheckRow> rows;
    ArchiveFolder()
    {
        dir = std::filesystem::temp_directory_path() / ("qd_bench_wincheck_" + std::to_string(::getpid()));
        // Clears a folder left behind by an earlier process that had the same id, so that creation
        // starts from nothing.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string folder = dir.string() + "/";
        // The fixed seed makes the scores the same in every run.
        std::mt19937 rng(7);
        for (int a = 1; a <= 5; ++a) {
            const std::string file = "ca000" + std::to_string(a) + ".mdb";
            qd::archives::create_league_database(dir / file, {"XX1", "2021/2022", 20, 38});
            auto league = qd::archives::apri(folder, file, 20);
            league.league_database.begin();
            for (int d = 1; d <= 38; ++d) {
                qd::archives::MatchDay day{d, {}};
                for (int s = 0; s < 10; ++s) {
                    // Home teams take offsets 0 to 9 from d and away teams 19 down to 10, so all
                    // twenty teams play exactly once a day. On day 38 the first match is Team 18
                    // against Team 17.
                    const int h = (s + d) % 20, w = (19 - s + d) % 20;
                    day.matches.push_back({"Team " + std::to_string(h), "Team " + std::to_string(w),
                                           std::to_string(rng() % 4), std::to_string(rng() % 4), "0", "0",
                                           std::nullopt});
                }
                league.write_match_day(day);
            }
            // All 38 days of an archive, 380 matches, are written between this commit and the
            // begin above it.
            league.league_database.commit();
            for (int s = 0; s < 3; ++s) {
                FootballCheckRow r;
                // Repeats the pairing formula with d = 38, so these rows name matches that were
                // really written; change both places together. Day 18 has the same pairings, so
                // the teams alone don't identify a match and the day is given as well.
                r.home = "Team " + std::to_string((s + 38) % 20);
                r.away = "Team " + std::to_string((19 - s + 38) % 20);
                r.match_text = r.home + "-" + r.away;
                r.match_day = 38;
                r.archive_file = file;
                r.event_code = 3;
                rows.push_back(r);
            }
        }
        for (int c = 1; c <= 2; ++c) {
            const std::string file = "cl000" + std::to_string(c) + ".mdb";
            qd::archives::create_cup_database(dir / file, "Coppa", "2021/2022");
            auto db = qd::db::Database::open(dir / file);
            std::vector<qd::archives::CupMatch> ms;
            for (int i = 0; i < 125; ++i) {
                qd::archives::CupMatch m;
                // Forty matches fall in each month from September to November and the last five in
                // December. Days stay within 1 to 28, valid in any month: match 40 is on 13
                // October.
                m.date = qd::rt::Date{2021, 9 + i / 40, 1 + i % 28};
                // Home numbers run from 0 to 124 and away numbers from 1000 to 1124, so no club
                // appears twice in an archive.
                m.cells = {"Club " + std::to_string(i), "Club " + std::to_string(i + 1000), "0", "0", "1", "0",
                           {}, {}, {}, {}, "Gruppo", {}};
                ms.push_back(m);
            }
            qd::archives::add_cup_matches(db, ms);
            // The leagues have already supplied 15 rows. The first cup adds three and the second
            // stops after two, which gives exactly 20.
            for (int i = 0; i < 3 && rows.size() < 20; ++i) {
                FootballCheckRow r;
                r.home = "Club " + std::to_string(i * 40);
                r.away = "Club " + std::to_string(i * 40 + 1000);
                r.match_text = r.home + "-" + r.away;
                r.archive_file = file;
                // Copied from the match itself, so row and archive agree. The chosen matches are
                // 0, 40 and 80, one in each of three months.
                r.date = ms[static_cast<std::size_t>(i * 40)].date;
                r.event_code = 3;
                rows.push_back(r);
            }
        }
    }
    // The databases were locals of the constructor and are gone by now, so no file of the folder
    // is still held open here.
    ~ArchiveFolder() { std::filesystem::remove_all(dir); }
};

void BM_real_check_lookups_20_rows(benchmark::State& state)
{
    ArchiveFolder f;
    const std::string folder = f.dir.string() + "/";
    for (auto _ : state) {
        RowMarks m = look_up_football_rows(folder, f.rows, {});
        // A stopped look-up is reported as an error, so that its time isn't taken for that of a
        // full check.
        if (m.stop) state.SkipWithError("the fixture's rows must all have a result");
        benchmark::DoNotOptimize(m.won_rows);
    }
    state.counters["rows"] = static_cast<double>(f.rows.size());
}
BENCHMARK(BM_real_check_lookups_20_rows)->Unit(benchmark::kMillisecond);

// Formula 1: N = 13, all groups ticked, a filtered development of every
// third bet.
void BM_f1_check_13_rows_filtered(benchmark::State& state)
{
    std::vector<F1RowInput> rows;
    for (int r = 1; r <= 13; ++r) rows.push_back({"0001", "", "Driver " + std::to_string(r), "1,50", "Classificato", false});
    F1BetTables tables;
    for (int k = 2; k <= 13; ++k) develop_f1_group(tables[static_cast<std::size_t>(k - 2)], rows, k, {"1,00", "0", "0"}, false);
    CheckInputs in = all_ticked(13, DecompositionKind::Formula1);
    // Must follow all_ticked, which marks all thirteen rows as won. Only the highest of the
    // thirteen bits is cleared, so bets that include that row have a losing event.
    in.won_rows = 0x0FFF;  // twelve of thirteen rows won
    std::array<std::vector<std::uint32_t>, kGroupCount> lists;
    for (std::size_t g = 0; g < lists.size(); ++g) {
        // Bet numbers start at 1, so the lists run 1, 4, 7 and so on. The 78 bets of two rows
        // leave 26, the single bet of thirteen rows leaves itself, and the twelve lists add up to
        // 2,730.
        for (std::int64_t b = 1; b <= tables[g].bets(); b += 3) lists[g].push_back(static_cast<std::uint32_t>(b));
        in.filtered_counts[g] = static_cast<std::int64_t>(lists[g].size());
        in.filtered_size += in.filtered_counts[g];
    }
    // Only the address is stored, so lists has to stay alive and in place for as long as the
    // checks run.
    in.filtered_lists = &lists;
    for (auto _ : state) {
        CheckResult r = run_check(tables, in);
        benchmark::DoNotOptimize(r.winners.data());
        state.counters["winners"] = static_cast<double>(r.count());
    }
}
BENCHMARK(BM_f1_check_13_rows_filtered)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Created before the grid benchmark can make a FlexGrid. Qt takes the options it knows out of
    // argc and argv, and the benchmark library then parses what remains.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
