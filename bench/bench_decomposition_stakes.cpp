// The Formula 1 development, the win ranges and the stake stabilisation of
// the decomposition windows, at their largest sizes.
#include <benchmark/benchmark.h>

#include "betting/link_conditions.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/development.h"
#include "decomposition/f1_development.h"
#include "decomposition/stake_stabilisation.h"
#include "decomposition/win_range.h"

using namespace qd::decomposition;

namespace {

// The win range as the windows install it.
class PanelHooks : public DecompositionHooks {
public:
    void win_range(DecompositionModel& m, bool filtered) override {
        if (filtered)
            vincita_max_min_filtrate(m, true);
        else
            vincita_max_min(m, true);
    }
};

// The unit-stake list of the football window; selecting an entry runs the
// list's handler on the model.
class ListHost : public StabilisationHost {
public:
    ListHost(DecompositionModel& m, int index) : m_(m), list_(football_amount_lists().unit_stakes), index_(index) {}
    void message(const std::string&) override { ++messages; }
    int unit_stake_index() const override { return index_; }
    int unit_stake_count() const override { return static_cast<int>(list_.size()); }
    std::string unit_stake_text(int i) const override { return list_[static_cast<std::size_t>(i)]; }
    void select_unit_stake(int i) override {
        index_ = i;
        m_.cmbScomm_Click(list_[static_cast<std::size_t>(i)]);
    }
    StabilisationMode mode() const override { return StabilisationMode::Normal; }
    void set_index(int i) { index_ = i; }
    int messages = 0;

private:
    DecompositionModel& m_;
    std::vector<std::string> list_;
    int index_;
};

// 20 football rows of the given odds, the groups in `ticked` developed at
// the unit stake of list entry `index`.
DecompositionModel football(const char* odds, std::initializer_list<int> ticked, PanelHooks& hooks, int index) {
    DecompositionModel m(DecompositionKind::Football);
    m.hooks = &hooks;
    for (int r = 0; r < 20; ++r) m.rows[static_cast<std::size_t>(r)].lblquote = odds;
    m.frame2_tag = "20";
    m.ridimensiona_quote();
    m.calcolo_gruppi_int();
    m.cmbScomm_tag = football_amount_lists().unit_stakes[static_cast<std::size_t>(index)];
    for (int g : ticked) m.set_tick(g, true);
    return m;
}

const std::initializer_list<int> kAllGroups = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Every group of 13 Formula 1 rows: 8,178 bets.
void BM_f1_develop_all_groups_of_13(benchmark::State& state) {
    DecompositionModel m(DecompositionKind::Formula1);
    for (int r = 0; r < 13; ++r) {
        EventRow& row = m.rows[static_cast<std::size_t>(r)];
        row.lblcod = "0" + std::to_string(100 + r);
        row.lbldesc = "Driver " + std::to_string(r);
        row.lblev = r % 2 ? "Non Classificato" : "Vittoria";
        row.lblquote = r % 2 ? "2,50" : "11,00";
    }
    m.frame2_tag = "13";
    m.cmbScomm_tag = "1,00";
    m.cmbbonus_text = "5";
    m.cmbtassap_text = "3";
    m.calcolo_gruppi_int();
    for (auto _ : state) {
        f1_elabora_int(m);
        benchmark::DoNotOptimize(m.f1_tables[5].totals.data());
    }
}
BENCHMARK(BM_f1_develop_all_groups_of_13)->Unit(benchmark::kMillisecond);

// The three option lists of the Formula 1 window: 2,122 items.
void BM_f1_option_lists(benchmark::State& state) {
    for (auto _ : state) {
        AmountLists l = f1_amount_lists();
        benchmark::DoNotOptimize(l.unit_stakes.data());
    }
}
BENCHMARK(BM_f1_option_lists)->Unit(benchmark::kMillisecond);

// Integral win range over all 988,095 bets of 20 rows.
void BM_win_range_integral_988095(benchmark::State& state) {
    PanelHooks hooks;
    DecompositionModel m = football("1,30", kAllGroups, hooks, 18);
    for (auto _ : state) {
        vincita_max_min(m, true);
        benchmark::DoNotOptimize(m.panel.vinmaxott.data());
    }
    state.counters["bets"] = std::stod(m.lblint12);
}
BENCHMARK(BM_win_range_integral_988095)->Unit(benchmark::kMillisecond);

// Filtered win range over 772,616 kept bets.
void BM_win_range_filtered_772616(benchmark::State& state) {
    PanelHooks hooks;
    DecompositionModel m = football("1,30", kAllGroups, hooks, 18);
    std::int64_t left = 772616;
    for (int g = 0; g < kGroupCount; ++g) {
        auto& list = m.filtered_bet_lists[static_cast<std::size_t>(g)];
        const auto size = static_cast<std::int64_t>(m.groups[static_cast<std::size_t>(g)].table.size());
        for (std::int64_t n = 1; n <= size && left > 0; ++n, --left) list.push_back(static_cast<std::uint32_t>(n));
        m.groups[static_cast<std::size_t>(g)].lblfiltrate = std::to_string(list.size());
    }
    m.lblfiltrate12 = "772616";
    for (auto _ : state) {
        vincita_max_min_filtrate(m, true);
        benchmark::DoNotOptimize(m.panel.vinmaxott.data());
    }
}
BENCHMARK(BM_win_range_filtered_772616)->Unit(benchmark::kMillisecond);

// Groups 9 to 11 of 20 rows of odds 4 (520,676 bets) from the unit stake
// 2,00: the stakes stay below 1 up to 2,20, so the stabilisation raises five
// times, then develops the groups at 2,25 and writes every stake back.
void BM_stabilisation_five_raises_520676(benchmark::State& state) {
    PanelHooks hooks;
    const int start = 38;  // 2,00
    DecompositionModel m = football("4,00", {7, 8, 9}, hooks, start);
    ListHost host(m, start);
    for (auto _ : state) {
        state.PauseTiming();
        m.leave_stabilised();
        if (host.unit_stake_index() != start) host.select_unit_stake(start);
        m.lblvalorescommessainiziale.clear();
        vincita_max_min(m, true);
        state.ResumeTiming();
        stabilise_stakes(m, host);
        if (host.unit_stake_index() != start + 5 || host.messages != 0) state.SkipWithError("not five raises");
    }
    state.counters["bets"] = std::stod(m.lblint12);
}
BENCHMARK(BM_stabilisation_five_raises_520676)->Unit(benchmark::kMillisecond);

// The undo over 988,095 bets at the same unit stake (no development).
void BM_undo_988095(benchmark::State& state) {
    PanelHooks hooks;
    DecompositionModel m = football("1,30", kAllGroups, hooks, 18);
    ListHost host(m, 18);
    for (auto _ : state) {
        state.PauseTiming();
        m.lblvalorescommessainiziale = "18";
        m.enter_stabilised(Stabilisation::Normal);
        state.ResumeTiming();
        cancel_stake_stabilisation(m, host);
        benchmark::DoNotOptimize(m.groups[8].table.data());
    }
}
BENCHMARK(BM_undo_988095)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
