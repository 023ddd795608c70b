// Result checks: won events, bet judging, lookups in league and cup archives,
// grid verification at its size goal, the Formula 1 check.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <unistd.h>

#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "betting/f1_win_check.h"
#include "betting/grid_verification.h"
#include "betting/win_check.h"
#include "betting/won_events.h"
#include "platform/db/db.h"

using namespace qd::betting;
namespace ar = qd::archives;

namespace {

constexpr WonEventsHandicap kDefault{true, -2};

// 20,000 bets over 20 matches, each bet's codes drawn from two events per match
// (one won, one lost), plus a bet that wins.
struct JudgeFixture {
    BetCodeTable bets;
    std::vector<WonCodes> won;
    std::vector<qd::rt::Cents> odds;
    JudgeFixture()
    {
        std::mt19937 rng(7);
        std::vector<std::string> codes(20000);
        for (auto& s : codes)
            for (int m = 0; m < 20; ++m) s += EventCatalogue::two_digits(rng() % 2 ? 3 : 4);
        codes.back() = std::string(40, '0');
        for (int m = 0; m < 20; ++m) codes.back().replace(static_cast<std::size_t>(m) * 2, 2, "03");
        bets = read_bet_codes(codes, 20);
        won.assign(21, WonCodes{});
        for (int p = 1; p <= 20; ++p) won[static_cast<std::size_t>(p)] = won_events({1, 0, 0, 0}, kDefault);
        odds.assign(codes.size(), qd::rt::Cents::of(150));
    }
};

std::filesystem::path bench_dir(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() / ("qd_bench_win_check_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

static void BM_JudgeTwentyThousandBetsOfTwentyMatches(benchmark::State& state)
{
    static const JudgeFixture f;
    for (auto _ : state) {
        auto r = judge_bets(f.bets, f.won, f.odds, {}, "2,00", "0");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_JudgeTwentyThousandBetsOfTwentyMatches)->Unit(benchmark::kMillisecond);

static void BM_WonEventsEveryScoreToTenEveryHandicap(benchmark::State& state)
{
    for (auto _ : state) {
        std::uint64_t acc = 0;
        for (int v = -10; v <= 10; ++v) {
            if (v == 0) continue;
            for (int h = 0; h <= 10; ++h)
                for (int a = 0; a <= 10; ++a) acc ^= won_events({h, a, h / 2, a / 2}, {true, v}).bits();
        }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_WonEventsEveryScoreToTenEveryHandicap)->Unit(benchmark::kMicrosecond);

// 20 matches in play: 4 in each of 5 league archives (day 12, teams on day 11
// for one of them) and 2 in each of 2 cup archives of 500 matches.
static void BM_LookupsOfTwentyMatches(benchmark::State& state)
{
    const auto dir = bench_dir("lookups");
    const std::string folder = dir.string();
    std::vector<CheckedMatch> matches;
    int position = 0;
    for (int l = 0; l < 5; ++l) {
        const std::string file = "ca000" + std::to_string(l + 1) + ".mdb";
        ar::create_league_database(dir / file, {"ITA", "2021/2022", 20, 38});
        ar::OpenLeague league = ar::apri(folder, file, 20);
        for (int d = 1; d <= 38; ++d) {
            ar::MatchDay day{d, {}};
            for (int i = 0; i < 10; ++i)
                day.matches.push_back({"Team" + std::to_string(i) + "d" + std::to_string(d),
                                       "Team" + std::to_string(i + 10) + "d" + std::to_string(d), "2", "1", "1", "1",
                                       std::nullopt});
            league.write_match_day(day);
        }
        for (int i = 0; i < 4; ++i)
            matches.push_back({++position, position, "Team" + std::to_string(i) + "d" + std::to_string(i == 0 ? 11 : 12),
                               "Team" + std::to_string(i + 10) + "d" + std::to_string(i == 0 ? 11 : 12), 12, file,
                               "L", std::nullopt});
    }
    for (int c = 0; c < 2; ++c) {
        const std::string file = "cl000" + std::to_string(c + 1) + ".mdb";
        ar::create_cup_database(dir / file, "Cup", "2011/2012");
        auto database = qd::db::Database::open(dir / file);
        std::vector<ar::CupMatch> rows;
        for (int i = 0; i < 500; ++i) {
            ar::CupMatch m;
            m.date = qd::rt::Date{2011, 9 + i / 125, 1 + i % 28};
            m.cells[0] = "Home" + std::to_string(i);
            m.cells[1] = "Away" + std::to_string(i);
            m.cells[2] = std::string("0");
            m.cells[3] = std::string("1");
            m.cells[4] = std::string("2");
            m.cells[5] = std::string("2");
            rows.push_back(m);
        }
        ar::add_cup_matches(database, rows);
        for (int k = 0; k < 2; ++k) {
            const int i = 100 + 300 * k;
            matches.push_back({++position, position, "Home" + std::to_string(i), "Away" + std::to_string(i), 0, file, "C",
                               rows[static_cast<std::size_t>(i)].date});
        }
    }
    for (auto _ : state) {
        auto r = look_up_matches(folder, matches, kDefault);
        if (!r.missing.empty()) state.SkipWithError("a match was not found");
        benchmark::DoNotOptimize(r);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LookupsOfTwentyMatches)->Unit(benchmark::kMillisecond);

static void BM_GridGeneralCheckOfAMillionRows(benchmark::State& state)
{
    std::vector<GridGoalCells> rows(1000000);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {std::to_string(i % 6), std::to_string(i % 4), i % 3 ? std::to_string(i % 2) : "", "0"};
    for (auto _ : state) {
        GridMarks reset(rows.size());  // every event cell back to its colours
        benchmark::DoNotOptimize(reset);
        auto marks = verify_grid_general(rows, kDefault);
        benchmark::DoNotOptimize(marks);
    }
}
BENCHMARK(BM_GridGeneralCheckOfAMillionRows)->Unit(benchmark::kMillisecond);

// 40 drivers in play in 10 archives (4 each), 20,000 bets over them.
static void BM_F1CheckFortyDriversTwentyThousandBets(benchmark::State& state)
{
    const auto dir = bench_dir("f1");
    const std::string folder = dir.string();
    for (int a = 0; a < 10; ++a) {
        const std::string file = "f1000" + std::to_string(a) + ".mdb";
        ar::create_f1_database(dir / file, {std::string("F1"), std::string("2012"), std::nullopt});
        auto database = qd::db::Database::open(dir / file);
        database.begin();
        for (int gp = 0; gp < 20; ++gp)
            for (int d = 0; d < 24; ++d)
                database.execute("INSERT INTO archivio (gpn, circuito, pilota, pos_p, pos_a) VALUES (?, ?, ?, ?, ?)",
                                 {std::to_string(gp), "Circuit" + std::to_string(gp), "Driver" + std::to_string(d),
                                  std::to_string(d + 1), std::to_string(d + 1)});
        database.commit();
    }
    std::mt19937 rng(3);
    std::vector<std::string> codes(20000);
    for (auto& s : codes)
        for (int p = 0; p < 40; ++p) s += EventCatalogue::two_digits(rng() % 2 ? 4 : 7);
    const std::vector<qd::rt::Cents> odds(codes.size(), qd::rt::Cents::units(2));
    for (auto _ : state) {
        std::vector<WonCodes> flags(41);
        for (int d = 0; d < 40; ++d) {
            const auto f = find_f1_positions(folder, "f1000" + std::to_string(d % 10) + ".mdb", "Circuit5",
                                             "Driver" + std::to_string(d % 24));
            flags[static_cast<std::size_t>(d) + 1] = judge_f1(f.positions.start, f.positions.arrival);
        }
        auto r = judge_bets(read_bet_codes(codes, 40), flags, odds, {}, "1,00", "0");
        benchmark::DoNotOptimize(r);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_F1CheckFortyDriversTwentyThousandBets)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
