// Best-bookmaker development, reduction by minimum guarantee, and the link
// filter, win range and stabilisation of the reduced bets.
#include <benchmark/benchmark.h>

#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/development.h"
#include "decomposition/reduction.h"

using namespace qd::decomposition;

namespace {

// Times the decomposition steps on made-up data that is the same on each run. rows_of gives events
// with odds rising by 0.07, from 1.27 for row 1, and develop_group turns them into tables of bets.
// Those tables feed the bookmaker choice, the link filter and the stabilisation, while reduce and
// the win range take plain numbers. Inputs are mostly prepared before the loop, so what is built
// inside it is part of the measured cost.
std::vector<EventRowInput> rows_of(int n) {
    std::vector<EventRowInput> rows;
    for (int r = 1; r <= n; ++r) rows.push_back({1.2f + 0.07f * static_cast<float>(r), false});
    return rows;
}

// Spreads the odds from 1.10 to 1.32 without a random generator: event 1 with bookmaker 1 gives 10
// and so 1.20, event 2 with bookmaker 3 gives 23 % 23 = 0 and so 1.10. Steps of 3 modulo 23 do not
// repeat within ten bookmakers, so an event has one best price. Both indices start at 1.
BookmakerOdds ten_bookmakers(int n) {
    BookmakerOdds odds(n);
    for (int e = 1; e <= n; ++e)
        for (int b = 1; b <= kBookmakers; ++b)
            odds.set(e, b, 1.1f + 0.01f * static_cast<float>((e * 7 + b * 3) % 23), 0);
    return odds;
}

// 20,000 bets of 13 events (the first 20,000 of 13 of 17 rows) x 10
// bookmakers, the bonus names included.
void BM_best_bookmaker_20000_bets(benchmark::State& state) {
    const int n = 17;
    GroupTable table = develop_group(rows_of(n), 13, Amounts{}).table;  // 2,380 bets
    GroupTable big;
    while (big.size() < 20000) big.insert(big.end(), table.begin(), table.end());
    // Eight copies of 2,380 bets make 19,040, so the loop adds a ninth to reach 21,420 and the
    // surplus is cut here.
    big.resize(20000);
    const BookmakerOdds odds = ten_bookmakers(n);
    std::vector<int> entries(n + 1);
    // Each row maps to itself; the extra element is there because rows count from 1.
    for (int r = 0; r <= n; ++r) entries[static_cast<std::size_t>(r)] = r;
    std::array<std::string, kBookmakers> names{"Snai", "Match Point", "Strike", "Totosi", "Eurobet"};
    std::array<const GroupTable*, kGroupCount> groups{};
    // The group of 13 events sits at index 11; the other pointers stay null.
    groups[11] = &big;
    for (auto _ : state) {
        BestBookmakerPass pass = best_bookmaker_pass(groups, nullptr, odds, entries, names, 0.0);
        benchmark::DoNotOptimize(pass.win_max);
    }
    state.counters["bets"] = 20000;
}
BENCHMARK(BM_best_bookmaker_20000_bets)->Unit(benchmark::kMillisecond);

// "SVE" then "Annulla SVE" over a window model of 20,000 ticked bets: the
// pass into copies, then every bet given back its own odds.
void BM_best_bookmakers_on_and_off_20000_bets(benchmark::State& state) {
    const int n = 17;
    GroupTable table = develop_group(rows_of(n), 13, Amounts{}).table;
    DecompositionModel m;
    // A reference into the model, so filling big fills the group's own table.
    GroupTable& big = m.groups[11].table;
    while (big.size() < 20000) big.insert(big.end(), table.begin(), table.end());
    big.resize(20000);
    m.groups[11].ticked = true;
    // Set by hand to match the table, since filling the vector directly does not touch it.
    m.groups[11].count = 20000;
    const BookmakerOdds odds = ten_bookmakers(n);
    const std::array<std::string, kBookmakers> names{"Snai", "Match Point", "Strike", "Totosi", "Eurobet"};
    for (auto _ : state) {
        int saved = 0;
        // Switching off takes on.before, so on must outlive that call. Giving the bets back their
        // own odds also lets the next pass start from the same model.
        SveOutcome on = switch_best_bookmakers_on(m, {20000, &odds, names, 0, nullptr}, saved);
        switch_best_bookmakers_off(m, "0", &on.before);
        benchmark::DoNotOptimize(m.groups[11].table.data());
    }
    state.counters["bets"] = 20000;
}
BENCHMARK(BM_best_bookmakers_on_and_off_20000_bets)->Unit(benchmark::kMillisecond);

void BM_reduce(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), k = static_cast<int>(state.range(1)), g = static_cast<int>(state.range(2));
    std::size_t kept = 0;
    for (auto _ : state) {
        const std::vector<std::uint32_t> r = reduce(n, k, g);
        kept = r.size();
        benchmark::DoNotOptimize(r.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
}
// The arguments are n, k and g in that order. Before reduction the full groups hold 125,970, 8,008
// and 77,520 combinations.
BENCHMARK(BM_reduce)->Args({20, 8, 10})->Args({16, 6, 9})->Args({20, 7, 13})->Unit(benchmark::kMillisecond);

// 20,000 reduced bets of 8 of 20 rows against 20 links x 50 panels.
void BM_filter_reduced(benchmark::State& state) {
    GroupTable table = develop_group(rows_of(20), 8, Amounts{}).table;
    ReducedBets reduced;
    // Takes every fifth bet from number 1; the 20,000th is 99,996, inside the 125,970 bets of 8
    // out of 20 rows.
    for (std::uint32_t b = 1; reduced.size() < 20000; b += 5) reduced.push_back(b);
    qd::betting::LinkConditionTables t;
    qd::betting::reset_system_conditions(t);
    // Slot 0 holds the number of links, and slots 1 to 20 the number of panels in each.
    t.link_panel_counts[0] = 20;
    for (int c = 1; c <= 20; ++c) {
        t.link_panel_counts[static_cast<std::size_t>(c)] = 50;
        // The range covers every count that 50 panels can give.
        t.link_hold_range[static_cast<std::size_t>(c)] = {0, 50};
        for (int d = 1; d <= 50; ++d) {
            // The pattern varies with link and panel: link 1, panel 1 sets seven places (2, 5, up
            // to 20), while link 3 sets all places or none, depending on d.
            for (int v = 0; v <= 20; ++v)
                t.and_panel_events[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)][static_cast<std::size_t>(v)] =
                    static_cast<std::int16_t>((v * c + d) % 3 == 0 ? 5 : 0);
            t.has_admitted_hit_counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] = -1;
            t.has_admitted_run_lengths[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] = -1;
            // Only the values 0 to 4 are entered in slots of the same number, although a bet has
            // eight events.
            for (int j = 0; j <= 4; ++j) {
                t.admitted_hit_counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)][static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j);
                t.admitted_run_lengths[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)][static_cast<std::size_t>(j)] = static_cast<std::int16_t>(j);
            }
        }
    }
    // Lists each total from 0 to 20, the whole span that 20 links can reach.
    for (int h = 0; h <= 20; ++h) t.admitted_link_totals(h) = static_cast<std::int16_t>(h);
    for (auto _ : state) {
        // Built inside the loop, so preparing the filter from the tables counts in the timing.
        const DecompositionLinkFilter filter(t, 20);
        ReducedFilterResult r = filter_reduced(table, reduced, filter);
        benchmark::DoNotOptimize(r.kept.data());
        state.counters["kept"] = static_cast<double>(r.kept.size());
    }
}
BENCHMARK(BM_filter_reduced)->Unit(benchmark::kMillisecond);

// The win range over 184,756 reduced bets (k = g = 10 of 20).
void BM_reduced_win_range(benchmark::State& state) {
    ReducedWinRangeInput in;
    // The odds repeat every 97 bets, from 1.5 up to about 13.98.
    for (int i = 0; i < 184756; ++i) in.bets.push_back({1.5f + static_cast<float>(i % 97) * 0.13f, qd::betting::BetStake::of(10'500)});
    in.n = 184756;
    in.unit_stake = 1.0;
    in.tax_percent = 5;
    in.bonus_percent = 10;
    for (auto _ : state) {
        ReducedWinRange r = reduced_win_range(in);
        benchmark::DoNotOptimize(r.win_max);
    }
}
BENCHMARK(BM_reduced_win_range)->Unit(benchmark::kMillisecond);

// A stabilisation that raises the unit stake five times, each raise
// developing group 8 of 20 rows again and reducing it (g = 10).
void BM_stabilise_five_raises(benchmark::State& state) {
    const auto rows = rows_of(20);
    const std::vector<std::string> stakes = football_amount_lists().unit_stakes;
    for (auto _ : state) {
        ReducedStabilisationInput in;
        // Odds far apart keep one stake below 1 through every raise.
        in.odds = {2.0f, 3.0f, 4.5f};
        in.position = in.first_position = 18;
        in.unit_stake = 1.0;
        // Three stakes at a unit of 1.0; the raise below returns u * 3.0 to keep the same
        // proportion.
        in.total_to_pay = 3.0;
        int raises = 0;
        // The callback captures in by reference while being stored in it, so it is valid only
        // within this pass. raises starts from zero each time, so the counter shows the raises of
        // one stabilisation and not a running sum.
        in.raise = [&](int p) -> std::optional<ReducedRaise> {
            ++raises;
            // p indexes the stake list directly and must be a valid position in it.
            const double u = read_number(stakes[static_cast<std::size_t>(p)]);
            // The group is developed and reduced for its cost alone; the values handed back are
            // the new stake, the new total and the unchanged odds.
            GroupDevelopment dev = develop_group(rows, 8, Amounts{u, 0, 0});
            const ReducedBets kept = mark_reduced(dev.table, reduce(20, 8, 10));
            benchmark::DoNotOptimize(kept.data());
            return ReducedRaise{u, u * 3.0, in.odds};
        };
        ReducedStabilisation r = stabilise_reduced(in);
        benchmark::DoNotOptimize(r.outcome);
        state.counters["raises"] = raises;
    }
}
BENCHMARK(BM_stabilise_five_raises)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
