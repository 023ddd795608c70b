// The Formula 1 betting core at the window's sizes: the largest generation
// 13 drivers allow under 20,000 bets, its link filter, and the reads of a
// table of 1,000 driver entries (grid refill, count, code check).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "betting/f1_betting.h"
#include "betting/link_filter.h"
#include "f1analysis/forecast.h"

using namespace qd;
using namespace qd::betting;

namespace {

// Nine drivers with three events and four with one: 3^9 = 19,683 bets (no
// product of counts 1..4 over 13 drivers is 20,000 itself).
std::vector<F1Entry> thirteen_drivers() {
    std::vector<F1Entry> out;
    for (int d = 0; d < 13; ++d) {
        F1Entry e;
        e.entry = d + 1;
        e.driver = "Pilota " + std::to_string(d);
        e.team = "Scuderia";
        // Codes start at 0 while entry numbers start at 1; both are distinct for each driver.
        e.code = d;
        // Drivers 0 to 8 get 1.50, 1.75 and 2.00 in the first three places, the others just 1.50
        // in the first. The remaining places keep the default of F1Entry.
        for (int c = 0; c < (d < 9 ? 3 : 1); ++c) e.odds[static_cast<std::size_t>(c)] = 1.5f + 0.25f * static_cast<float>(c);
        out.push_back(e);
    }
    return out;
}

// A database file in the temp folder that lives as long as the object. The process id in its name
// keeps benchmarks running at the same time apart.
struct Table {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("qd_bench_f1_betting-" + std::to_string(::getpid()) + ".mdb");
    db::Database db;
    Table() {
        db = db::Database::create_fresh(path, db::OpenOptions{.scratch = true});
        db.create_table(f1analysis::f1_analysis_table_def());
        // One transaction spans the 1,000 inserts, so they are committed once and not row by row.
        db::Transaction tr(db);
        db::Recordset rs = db.open_table("TMP");
        for (int i = 1; i <= 1000; ++i) {
            rs.add_new();
            rs.set("2", "Pilota " + std::to_string(i));
            // Text with a decimal comma: row 7 gets "7,50" and row 100 gets "0,50".
            rs.set("4", std::to_string(i % 100) + ",50");
            rs.set("16", i);
            rs.set("17", i);
            rs.set("20", i % 2 ? "Formula 1" : "Moto GP");
            // Rows 80, 160 and so on to 960 get this value, 12 in all; in the others the column is
            // left unset.
            if (i % 80 == 0) rs.set("12", 1.75);
            rs.update();
        }
        rs.close();
        tr.commit();
    }
    ~Table() {
        // The database is closed before its file is removed.
        db.close();
        std::filesystem::remove(path);
    }
};

}  // namespace

static void BM_F1GenerateThirteenDrivers(benchmark::State& state) {
    const auto entries = thirteen_drivers();
    for (auto _ : state) benchmark::DoNotOptimize(generate_f1_bets(entries));
}
BENCHMARK(BM_F1GenerateThirteenDrivers)->Unit(benchmark::kMillisecond);

static void BM_F1FilterTwentyLinksFiftyPanels(benchmark::State& state) {
    const GeneratedBetList list = generate_f1_bets(thirteen_drivers()).list;
    auto t = std::make_unique<LinkConditionTables>();
    reset_system_conditions(*t);
    // A fixed seed gives the same conditions on every run with the same standard library, so times
    // can be compared.
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Element 0 takes the number of links, 20; elements 1 to 20 take the panels of each link.
    t->link_panel_counts[0] = 20;
    for (int c = 1; c <= 20; ++c) {
        t->link_panel_counts[c] = 50;
        t->link_hold_range[c] = {20, 45};
        for (int d = 1; d <= 50; ++d) {
            t->has_admitted_hit_counts[c][d] = -1;
            t->has_admitted_run_lengths[c][d] = -1;
            // pick includes both bounds, so 0 comes up once in five: about four cells in five get
            // an event from 4 to 6, the rest 0.
            for (int m = 1; m <= 13; ++m) t->and_panel_events[c][d][m] = static_cast<std::int16_t>(pick(0, 4) ? pick(4, 6) : 0);
            // About two thirds of the slots get a value that follows k, the rest 500. For k = 3
            // that is a hit count of 3 and a run length of 40.
            for (int k = 0; k <= 13; ++k) {
                t->admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                t->admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? (k + 1) * 10 : 500);
            }
        }
    }
    // Odd totals are stored as themselves, even ones, 0 included, as 100, which is more than the
    // 20 links can reach.
    for (int b = 0; b <= 20; ++b) t->admitted_link_totals(b) = static_cast<std::int16_t>(b % 2 ? b : 100);
    for (auto _ : state) benchmark::DoNotOptimize(passing_bets(list, *t, FilterOptions{13, true}));
}
BENCHMARK(BM_F1FilterTwentyLinksFiftyPanels)->Unit(benchmark::kMillisecond);

static void BM_F1ReadThousandEntriesInGridOrder(benchmark::State& state) {
    Table t;
    const F1Query q = f1_grid_query(4, false, false);
    for (auto _ : state) {
        // The query is opened again in each pass, because a recordset that has been read to its
        // end has no rows left to give.
        db::Recordset rs = t.db.open_query(q.sql, q.params);
        benchmark::DoNotOptimize(read_f1_entries(rs));
    }
}
BENCHMARK(BM_F1ReadThousandEntriesInGridOrder)->Unit(benchmark::kMillisecond);

static void BM_F1CountAndCodeCheckThousandEntries(benchmark::State& state) {
    Table t;
    for (auto _ : state) {
        benchmark::DoNotOptimize(count_f1_bets(t.db));
        // Row 500 holds 500 in both columns 16 and 17 under the name "Pilota 500", so the code
        // asked for is present under a driver other than the one passed.
        benchmark::DoNotOptimize(f1_code_holders(t.db, 500, "Pilota 7"));
    }
}
BENCHMARK(BM_F1CountAndCodeCheckThousandEntries)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
