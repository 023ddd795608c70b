// Bet generation, link filter, count and choice lists at the sizes of the
// betting window's limits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "bench/betting_rows.h"
#include "betting/bet_generation.h"
#include "betting/choice_lists.h"
#include "betting/link_filter.h"
#include "betting/selection.h"
#include "betting/stabilisation.h"

using namespace qd::betting;
using qd::bench::rows_with_counts;

// Exactly 20,000 bets (event counts 10, 10, 8, 5, 5) with texts, odds and win range.
static void BM_GenerateTwentyThousandBets(benchmark::State& state) {
    const auto rows = rows_with_counts({10, 10, 8, 5, 5});
    for (auto _ : state) {
        GeneratedBetList list = generate_bets(rows);
        const WinRange w = win_range(total_odds_range(list.bet_total_odds), qd::rt::Cents::units(1), qd::rt::Cents());
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_GenerateTwentyThousandBets)->Unit(benchmark::kMillisecond);

// The codes and odds texts of every one of 20,000 bets, made from the flat
// store as a printout or a saved system asks for them.
static void BM_TextsOfTwentyThousandBets(benchmark::State& state) {
    const GeneratedBetList list = generate_bets(rows_with_counts({10, 10, 8, 5, 5}));
    for (auto _ : state) {
        std::size_t chars = 0;
        for (std::size_t j = 0; j < list.size(); ++j)
            chars += list.bet_event_codes(j).size() + list.bet_odds_texts(j).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_TextsOfTwentyThousandBets)->Unit(benchmark::kMillisecond);

// 20,000 bets on 13 matches (2 x5, 5 x4, 1 x4) against 20 links of 50 panels
// testing hits and runs.
static void BM_FilterTwentyThousandBets(benchmark::State& state) {
    const GeneratedBetList list = generate_bets(rows_with_counts({2, 2, 2, 2, 2, 5, 5, 5, 5, 1, 1, 1, 1}));
    auto t = std::make_unique<LinkConditionTables>();
    reset_system_conditions(*t);
    std::mt19937 rng(13);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    t->link_panel_counts[0] = 20;
    for (int c = 1; c <= 20; ++c) {
        t->link_panel_counts[c] = 50;
        t->link_hold_range[c][0] = 20;
        t->link_hold_range[c][1] = 45;
        for (int d = 1; d <= 50; ++d) {
            t->has_admitted_hit_counts[c][d] = -1;
            t->has_admitted_run_lengths[c][d] = -1;
            for (int m = 1; m <= 13; ++m) {
                const int kind = pick(0, 9);
                t->and_panel_events[c][d][m] = static_cast<std::int16_t>(kind == 0 ? 0 : 3 + 5 * pick(0, 4));
            }
            for (int k = 0; k <= 13; ++k) {
                t->admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                t->admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? (k + 1) * 10 : 500);
            }
        }
    }
    for (int b = 0; b <= 20; ++b) t->admitted_link_totals(b) = static_cast<std::int16_t>(b % 2 ? b : 100);
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto passing = passing_bets(list, *t);
        kept = passing.size();
        benchmark::DoNotOptimize(passing);
    }
    state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_FilterTwentyThousandBets)->Unit(benchmark::kMillisecond);

// The count over 500 matches, from the rows and from the working table.
static void BM_CountFiveHundredMatches(benchmark::State& state) {
    std::vector<int> counts(500, 0);
    for (int i = 0; i < 500; i += 37) counts[static_cast<std::size_t>(i)] = 2;
    const auto rows = rows_with_counts(counts);
    for (auto _ : state) benchmark::DoNotOptimize(count_bets(rows));
}
BENCHMARK(BM_CountFiveHundredMatches)->Unit(benchmark::kMicrosecond);

static void BM_CountFiveHundredMatchesFromTheWorkingTable(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() /
        ("qd_bench_betting_tmp-" + std::to_string(::getpid()) + ".mdb");
    {
        qd::db::Database database = qd::db::Database::create_fresh(path, qd::db::OpenOptions{false, false, true});
        database.create_table(working_table_def());
        qd::db::Transaction tr(database);
        qd::db::Recordset rs = database.open_table(kWorkingTable);
        for (int i = 1; i <= 500; ++i) {
            rs.add_new();
            rs.set("1", "Casa");
            rs.set("2", "Ospiti");
            rs.set("171", i);
            if (i % 37 == 0) rs.set("87", "1,50");
            rs.update();
        }
        rs.close();
        tr.commit();
    }
    qd::db::Database database = qd::db::Database::open(path);
    qd::db::Recordset grid = database.open_select(kWorkingTable, "", "\"171\" ASC");
    for (auto _ : state) benchmark::DoNotOptimize(count_bets(database));
    grid.close();
    database.close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_CountFiveHundredMatchesFromTheWorkingTable)->Unit(benchmark::kMillisecond);

// The texts of the five choice lists (29,422 items), a list at a time.
static void BM_ChoiceListTexts(benchmark::State& state) {
    for (auto _ : state)
        for (ChoiceList list : kChoiceListOrder) benchmark::DoNotOptimize(choice_list_items(list));
}
BENCHMARK(BM_ChoiceListTexts)->Unit(benchmark::kMillisecond);

// Yield stabilisation of 20,000 bets. "Normale": a stake stays below 1 up to
// the fifth raise of the unit stake (six passes, then the refusal);
// "Multipli di 3": one pass with the rounding to multiples of 3.
static void BM_StabiliseTwentyThousandBets(benchmark::State& state) {
    // Total odds of long accumulators (the total to pay of N unit stakes is
    // below the stake factor only when the odds average more than N).
    std::vector<qd::rt::Cents> odds(19999, qd::rt::Cents::units(40000));
    odds.push_back(qd::rt::Cents::units(1'000'000'000));
    const auto n = static_cast<std::int64_t>(odds.size());
    for (auto _ : state) {
        StabilisationInput in;
        in.total_odds = &odds;
        in.unit_stake = qd::rt::Cents::units(1);
        in.total_to_pay = qd::rt::Cents::units(n);
        in.mode = state.range(0) == 0 ? StabilisationMode::Normal : StabilisationMode::MultiplesOf3;
        in.raise = [n](int index) {
            const qd::rt::Cents u = qd::rt::Cents::units(index + 1);
            return RaisedStake{u, u * n};
        };
        StabilisationResult r = stabilise(in);
        if (r.raises != (in.mode == StabilisationMode::Normal ? 5 : 0)) state.SkipWithError("unexpected raises");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_StabiliseTwentyThousandBets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
