// Stake stabilisation of the decomposition windows and its undo: one attempt
// as a pure function, then whole series over small models with a scripted
// unit-stake list.
#include <gtest/gtest.h>

#include <limits>

#include "decomposition/bet_source.h"
#include "decomposition/development.h"
#include "tests/decomposition/stakes_fixture.h"

using namespace qd::decomposition;
using qd::test::FixtureBet;
using qd::test::set_group;
using qd::test::stakes_model;
using Outcome = StabilisationAttempt::Outcome;

namespace {

// The unit-stake list of the window and its messages. Selecting an entry does
// what the list's handler does to the bets: every bet of the groups with
// bets gets the generated stake and the win range is shown anew.
class ScriptedHost : public StabilisationHost {
public:
    ScriptedHost(DecompositionModel& m, std::vector<std::string> list, int index, StabilisationMode mode)
        : m_(m), list_(std::move(list)), index_(index), mode_(mode) {
        m_.cmbScomm_tag = list_[static_cast<std::size_t>(index_)];
    }
    std::vector<std::string> messages;
    std::vector<int> selections;

    void message(const std::string& italian) override { messages.push_back(italian); }
    int unit_stake_index() const override { return index_; }
    int unit_stake_count() const override { return static_cast<int>(list_.size()); }
    std::string unit_stake_text(int i) const override { return list_.at(static_cast<std::size_t>(i)); }
    void select_unit_stake(int i) override {
        selections.push_back(i);
        index_ = i;
        m_.cmbScomm_tag = list_.at(static_cast<std::size_t>(i));
        const BetStake s = generated_stake(m_);
        for (auto& g : m_.groups)
            if (g.ticked)
                for (auto& b : g.table) b.set_stake(s);
        for (auto& t : m_.f1_tables)
            for (auto& b : t.totals) b.stake = s;
        vincita_max_min(m_, true);
    }
    StabilisationMode mode() const override { return mode_; }

private:
    DecompositionModel& m_;
    std::vector<std::string> list_;
    int index_;
    StabilisationMode mode_;
};

// The win range and the reduced development as the windows install them.
class PanelHooks : public DecompositionHooks {
public:
    std::vector<std::string> calls;
    void win_range(DecompositionModel& m, bool filtered) override {
        calls.push_back(filtered ? "filtered" : "integral");
        if (filtered)
            vincita_max_min_filtrate(m, true);
        else
            vincita_max_min(m, true);
    }
    void win_range_reduced(DecompositionModel&, bool stabilised) override {
        calls.push_back(stabilised ? "reduced stabilised" : "reduced");
    }
    void stabilise_reduced(DecompositionModel&) override { calls.push_back("stabilise reduced"); }
};

std::vector<float> stakes_of(const DecompositionModel& m, int g) {
    std::vector<float> out;
    if (m.kind == DecompositionKind::Formula1)
        for (const auto& t : m.f1_tables[static_cast<std::size_t>(g)].totals) out.push_back(t.stake.single());
    else
        for (const auto& b : m.groups[static_cast<std::size_t>(g)].table) out.push_back(b.stake().single());
    return out;
}

// Stakes held to the cent, as a stabilisation gives them to the bets.
std::vector<BetStake> held(const std::vector<qd::rt::Cents>& stakes) {
    std::vector<BetStake> out;
    for (const qd::rt::Cents c : stakes) out.push_back(BetStake::cents(c));
    return out;
}
std::vector<qd::rt::Cents> cents_of(const std::vector<float>& stakes) {
    std::vector<qd::rt::Cents> out;
    for (const float s : stakes) out.push_back(*qd::rt::nearest_cents(s));
    return out;
}

const std::vector<std::string>& football_list() {
    static const std::vector<std::string> l = football_amount_lists().unit_stakes;
    return l;
}
const std::vector<std::string>& f1_list() {
    static const std::vector<std::string> l = f1_amount_lists().unit_stakes;
    return l;
}

}  // namespace

TEST(StakeStabilisation, OneAttemptGivesStakesTotalsAndYields) {
    struct Case {
        const char* name;
        std::vector<double> odds;
        double total, unit;
        StabilisationMode mode;
        std::string tax;
        bool percent;
        Outcome outcome;
        std::vector<float> stakes;
        std::vector<std::string> texts;  // total tag, caption, vinmax, vinmin, resamax, resamin
        bool warning;
    };
    const auto N = StabilisationMode::Normal;
    const auto M3 = StabilisationMode::MultiplesOf3;
    const Case cases[] = {
        {"two bets at 5,00", {2, 3}, 10, 5, N, "0", false, Outcome::Stakes, {6.25f, 4.2f},
         {"10,45", "10,45", "12,60", "12,50", "20,57", "19,62"}, false},
        {"with 10 % tax", {2, 3}, 11, 5, N, "10", false, Outcome::Stakes, {5.7f, 3.8f},
         {"9,50", "10,45", "11,40", "11,40", "9,09", "9,09"}, false},
        {"Formula 1 yields end with %", {2.5f}, 2, 2, N, "0", true, Outcome::Stakes, {2.0f},
         {"2,00", "2,00", "5,00", "5,00", "150,00%", "150,00%"}, false},
        {"a stake below 1 asks for a raise", {2, 4}, 2, 1, N, "0", true, Outcome::Raise, {}, {}, false},
        {"multiples of 3 warn once", {2, 4, 6}, 3, 1, M3, "0", false, Outcome::Stakes, {3, 3, 3},
         {"9,00", "9,00", "18,00", "6,00", "100,00", "-33,33"}, true},
        {"multiples of 3, two bets", {2, 4}, 2, 1, M3, "0", true, Outcome::Stakes, {3, 3},
         {"6,00", "6,00", "12,00", "6,00", "100,00%", "0,00%"}, true},
        {"the target win does not exceed the total", {1, 1}, 2, 1, N, "0", false, Outcome::GiveUp, {}, {}, false},
        {"no total to pay", {2}, 0, 1, N, "0", false, Outcome::GiveUp, {}, {}, false},
        {"a bet of odds 0", {0, 5}, 2, 1, M3, "0", false, Outcome::GiveUp, {}, {}, false},
        {"large stakes round up by their last cent", {2, 3}, 2000, 1000, N, "0", false, Outcome::Stakes,
         {1250.0f, 833.35f}, {"2.083,35", "2.083,35", "2.500,05", "2.500,00", "20,00", "20,00"}, false},
    };
    for (const Case& c : cases) {
        const auto a = stabilisation_attempt(c.odds, c.total, c.unit, c.mode, c.tax, 0.0, c.percent);
        ASSERT_EQ(a.outcome, c.outcome) << c.name;
        if (c.outcome != Outcome::Stakes) continue;
        ASSERT_EQ(a.stakes.size(), c.stakes.size()) << c.name;
        EXPECT_EQ(a.stakes, cents_of(c.stakes)) << c.name;
        EXPECT_EQ((std::vector<std::string>{a.total_tag, a.total_caption, a.vinmax_caption, a.vinmin_caption,
                                            a.resamax_caption, a.resamin_caption}),
                  c.texts)
            << c.name;
        EXPECT_EQ(a.warning, c.warning) << c.name;
    }
}

// Every stabilised win is the stake times the total odds (with the bonus)
// worked out on the decimal figures and rounded once, an exact half to the
// even cent; the stake tax is paid on top of the stakes' sum and moves no
// win. Both modes give the stakes of the betting windows' rule.
TEST(StakeStabilisation, EveryWinIsTheStakeTimesTheTotalOddsToTheCent) {
    struct Case {
        const char* name;
        std::vector<double> odds;
        double total, unit;
        StabilisationMode mode;
        std::string tax;
        double bonus;
        std::vector<float> stakes;
        // total tag, caption, vinmax, vinmin, total possible win
        std::vector<std::string> texts;
    };
    const auto N = StabilisationMode::Normal;
    const auto M3 = StabilisationMode::MultiplesOf3;
    const Case cases[] = {
        // 24,50 x 5.611,57 = 137.483,465; 4,10 x 33.669,42 = 138.044,622.
        {"Normale, an exact half", {5611.57, 33669.42}, 14, 7, N, "0", 0, {24.5f, 4.1f},
         {"28,60", "28,60", "138.044,62", "137.483,46", "275.528,08"}},
        // At a tax of 5 the total to pay is 14,70: 23,35 x 5.611,57 =
        // 131.030,1595, 3,90 x 33.669,42 = 131.310,738; 27,25 to pay 28,6125.
        {"Normale, the stake tax on top", {5611.57, 33669.42}, 14.7, 7, N, "5", 0, {23.35f, 3.9f},
         {"27,25", "28,61", "131.310,74", "131.030,16", "262.340,90"}},
        // 3,00 x 33.669,42 = 101.008,26; 3,00 x 5.611,57 = 16.834,71.
        {"Multipli di 3", {5611.57, 33669.42}, 2, 1, M3, "0", 0, {3, 3},
         {"6,00", "6,00", "101.008,26", "16.834,71", "117.842,97"}},
        // 3,00 x 14,65 x 1,10 = 48,345 and 3,00 x 28,35 x 1,10 = 93,555.
        {"Multipli di 3, exact halves with a bonus of 10", {14.65, 28.35}, 2, 1, M3, "0", 10, {3, 3},
         {"6,00", "6,00", "93,56", "48,34", "141,90"}},
        // Total odds whose cents a single cannot hold: 3,00 x 1.076.414,06.
        {"Multipli di 3 past a single's cents", {1076414.06, 2152828.12}, 2, 1, M3, "0", 0, {3, 3},
         {"6,00", "6,00", "6.458.484,36", "3.229.242,18", "9.687.726,54"}},
    };
    for (const Case& c : cases) {
        const auto a = stabilisation_attempt(c.odds, c.total, c.unit, c.mode, c.tax, c.bonus, false);
        ASSERT_EQ(a.outcome, Outcome::Stakes) << c.name;
        EXPECT_EQ(a.stakes, cents_of(c.stakes)) << c.name;
        EXPECT_EQ((std::vector<std::string>{a.total_tag, a.total_caption, a.vinmax_caption, a.vinmin_caption, a.vinmaxott}),
                  c.texts)
            << c.name;
        // The same figures from the stakes as the bets hold them.
        const auto f = stabilised_figures(c.odds, held(a.stakes), c.tax, c.bonus, false);
        EXPECT_EQ((std::vector<std::string>{f.total_tag, f.total_caption, f.vinmax_caption, f.vinmin_caption, f.vinmaxott}),
                  c.texts)
            << c.name;
    }
    // Wins at a stabilised stake with a bonus: 1,00 x 14,65 x 1,10 =
    // 16,115 and 1,00 x 28,35 x 1,10 = 31,185, each to the even cent.
    const std::vector<double> odds{14.65, 28.35};
    const std::vector<BetStake> stakes{BetStake::of(10'000), BetStake::of(10'000)};
    const auto f = stabilised_figures(odds, stakes, "0", 10, false);
    EXPECT_EQ(f.vinmin_caption, "16,12");
    EXPECT_EQ(f.vinmax_caption, "31,18");
    EXPECT_EQ(f.vinmaxott, "47,30");
}

TEST(StakeStabilisation, NormalSeriesRaisesInMemoryAndWritesOnce) {
    // Formula 1: odds 2 and 4 at 1,00 need the unit stake 2,00.
    DecompositionModel m = stakes_model(DecompositionKind::Formula1);
    PanelHooks hooks;
    m.hooks = &hooks;
    ScriptedHost host(m, f1_list(), 0, StabilisationMode::Normal);
    set_group(m, 0, {{2, 1}, {4, 1}});
    set_group(m, 1, {{3, 1}}, false);  // unticked: keeps its stake
    vincita_max_min(m, true);
    const WinRangePanel before = m.panel;
    stabilise_stakes(m, host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.selections, std::vector<int>{1});
    EXPECT_EQ(stakes_of(m, 0), (std::vector<float>{3.0f, 1.5f}));
    // Formula 1 develops every group at the raised unit stake.
    EXPECT_EQ(stakes_of(m, 1), std::vector<float>{2.0f});
    EXPECT_EQ(m.panel.total_caption, "4,50");
    EXPECT_EQ(m.panel.total_tag, "4,50");
    EXPECT_EQ(m.panel.vinmin_caption, "6,00");
    EXPECT_EQ(m.panel.vinmax_caption, "6,00");
    EXPECT_EQ(m.panel.resamin_caption, "33,33%");
    EXPECT_EQ(m.panel.resamax_caption, "33,33%");
    EXPECT_EQ(m.panel.vinmaxott, "12,00");
    EXPECT_EQ(m.panel.resatotale, "166,67");
    // The ten texts are those of the first attempt, before any raise.
    EXPECT_EQ(m.stabilisation_saved_values[9], before.total_caption);
    EXPECT_EQ(m.stabilisation_saved_values[0], before.vinmin_caption);
    EXPECT_EQ(m.lblvalorescommessainiziale, "0");
    EXPECT_EQ(m.stabilisation(), Stabilisation::Normal);
    const StakeControls c = m.stake_controls();
    EXPECT_TRUE(c.cancel_stabilisation);
    EXPECT_FALSE(c.stabilise || c.unit_stake_list);
    EXPECT_EQ(c.unit_stake_caption, kVariableStakeCaption);
}

TEST(StakeStabilisation, GivingUpRestoresTheFirstUnitStakeInEveryVariant) {
    // Odds 2, 4 and 6 stay below 1 for five raises; every variant ends at
    // the first unit stake with the marker blank and one message.
    struct Variant {
        DecompositionKind kind;
        bool filtered;
        int first;
        int expected_last_tried;
    };
    const Variant variants[] = {{DecompositionKind::Football, false, 18, 23},
                                {DecompositionKind::Football, true, 18, 23},
                                {DecompositionKind::Formula1, false, 0, 5},
                                {DecompositionKind::Formula1, true, 0, 5}};
    for (const Variant& v : variants) {
        DecompositionModel m = stakes_model(v.kind);
        PanelHooks hooks;
        m.hooks = &hooks;
        const auto& list = v.kind == DecompositionKind::Formula1 ? f1_list() : football_list();
        ScriptedHost host(m, list, v.first, StabilisationMode::Normal);
        // Formula 1 needs bets that no raise of 1 can lift: ten of odds 2 and
        // one of odds 200 (the stake of the last stays below 1 up to 6,00).
        std::vector<FixtureBet> bets = {{2, 1}, {4, 1}, {6, 1}};
        if (v.kind == DecompositionKind::Formula1) {
            bets.assign(10, {2, 1});
            bets.push_back({200, 1});
        }
        set_group(m, 0, bets);
        if (v.filtered) {
            const auto n = static_cast<std::int32_t>(bets.size());
            m.groups[0].lblfiltrate = std::to_string(n);
            for (std::int32_t i = 1; i <= n; ++i) m.filtered_bet_lists[0].push_back(i);
            m.lblfiltrate12 = std::to_string(n);
            vincita_max_min_filtrate(m, true);
        } else {
            vincita_max_min(m, true);
        }
        const auto stakes = stakes_of(m, 0);
        const WinRangePanel before = m.panel;
        stabilise_stakes(m, host);
        const std::string name = std::string(v.kind == DecompositionKind::Formula1 ? "F1" : "football") +
                                 (v.filtered ? " filtered" : " integral");
        EXPECT_EQ(host.messages, std::vector<std::string>{qd::betting::kStabilisationRefused}) << name;
        EXPECT_TRUE(host.selections.empty()) << name;  // the list never moved
        EXPECT_EQ(host.unit_stake_index(), v.first) << name;
        EXPECT_TRUE(m.lblvalorescommessainiziale.empty()) << name;
        EXPECT_EQ(stakes_of(m, 0), stakes) << name;
        EXPECT_EQ(m.panel.total_caption, before.total_caption) << name;
        EXPECT_FALSE(m.stabilised()) << name;
        EXPECT_FALSE(m.stake_controls().cancel_stabilisation) << name;
    }
}

TEST(StakeStabilisation, ARetryAtTheLastUnitStakeEnds) {
    DecompositionModel m = stakes_model(DecompositionKind::Formula1);
    PanelHooks hooks;
    m.hooks = &hooks;
    // A list whose last entry still leaves a stake below 1.
    ScriptedHost host(m, {"1,00", "1,25"}, 1, StabilisationMode::Normal);
    set_group(m, 0, {{2, 1.25f}, {4, 1.25f}, {6, 1.25f}});
    vincita_max_min(m, true);
    stabilise_stakes(m, host);
    EXPECT_EQ(host.messages, std::vector<std::string>{qd::betting::kStabilisationRefused});
    EXPECT_EQ(host.unit_stake_index(), 1);
    EXPECT_TRUE(m.lblvalorescommessainiziale.empty());
}

TEST(StakeStabilisation, OnlyKeptBetsOfTickedGroupsAreWritten) {
    DecompositionModel m = stakes_model(DecompositionKind::Football, "5,00");
    PanelHooks hooks;
    m.hooks = &hooks;
    ScriptedHost host(m, football_list(), 98, StabilisationMode::Normal);  // 5,00
    ASSERT_EQ(m.cmbScomm_tag, "5,00");
    set_group(m, 0, {{2, 5}, {9, 5}, {3, 5}});
    set_group(m, 1, {{2, 5}}, true, false);  // ticked, nothing kept: disabled
    set_group(m, 2, {{2, 5}}, false);
    m.groups[0].lblfiltrate = "2";
    m.filtered_bet_lists[0] = {1, 3};
    m.lblfiltrate12 = "2";
    vincita_max_min_filtrate(m, true);
    ASSERT_EQ(m.panel.total_caption, "10,00");
    stabilise_stakes(m, host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(stakes_of(m, 0), (std::vector<float>{6.25f, 5.0f, 4.2f}));
    EXPECT_EQ(stakes_of(m, 1), std::vector<float>{5.0f});
    EXPECT_EQ(stakes_of(m, 2), std::vector<float>{5.0f});
    EXPECT_EQ(m.panel.total_caption, "10,45");
    EXPECT_EQ(m.panel.vinmaxott, "25,10");
    EXPECT_EQ(m.panel.resatotale, "140,19");
    EXPECT_EQ(m.panel.resamax_caption, "20,57");  // no "%" in the football window
    EXPECT_EQ(qd::decomposition::state_string(m.groups[0].table[2]).substr(0, 10), "#F#3#4,2  ");
}

TEST(StakeStabilisation, MultiplesOfThreeWarnOnceAndApply) {
    DecompositionModel m = stakes_model(DecompositionKind::Football);
    PanelHooks hooks;
    m.hooks = &hooks;
    ScriptedHost host(m, football_list(), 18, StabilisationMode::MultiplesOf3);
    set_group(m, 0, {{2, 1}, {4, 1}, {6, 1}});
    vincita_max_min(m, true);
    stabilise_stakes(m, host);
    EXPECT_EQ(host.messages, std::vector<std::string>{qd::betting::kStabilisationWarning});
    EXPECT_EQ(stakes_of(m, 0), (std::vector<float>{3, 3, 3}));
    EXPECT_EQ(m.panel.total_caption, "9,00");
    EXPECT_EQ(m.panel.vinmin_caption, "6,00");
    EXPECT_EQ(m.panel.vinmax_caption, "18,00");
    EXPECT_EQ(m.panel.resamin_caption, "-33,33");
    EXPECT_EQ(m.panel.resamax_caption, "100,00");
    EXPECT_EQ(m.panel.vinmaxott, "36,00");
    EXPECT_EQ(m.panel.resatotale, "300,00");
}

TEST(StakeStabilisation, UndoBringsBackTheUnitStakeTheTextsAndGeneratedStakes) {
    struct Case {
        DecompositionKind kind;
        bool links, reduced;
        std::string win_range;
    };
    const Case cases[] = {{DecompositionKind::Football, false, false, "integral"},
                          {DecompositionKind::Football, true, false, "filtered"},
                          {DecompositionKind::Football, false, true, "reduced"},
                          {DecompositionKind::Formula1, false, false, "integral"},
                          {DecompositionKind::Formula1, true, false, "filtered"}};
    for (const Case& c : cases) {
        mod_var::reset_system_conditions();
        if (c.links) qd::betting::link_condition_tables().link_panel_counts[0] = 1;
        DecompositionModel m = stakes_model(c.kind, "1,00", "5");
        PanelHooks hooks;
        m.hooks = &hooks;
        const auto& list = c.kind == DecompositionKind::Formula1 ? f1_list() : football_list();
        const int first = c.kind == DecompositionKind::Formula1 ? 0 : 18;
        ScriptedHost host(m, list, first, StabilisationMode::Normal);
        set_group(m, 0, {{4, 1.05f}, {6, 1.05f}});
        set_group(m, 1, {{6, 1.05f}}, true, false);  // ticked, disabled: also gets the stake
        vincita_max_min(m, true);
        const WinRangePanel before = m.panel;
        stabilise_stakes(m, host);
        ASSERT_TRUE(m.stabilised());
        ASSERT_FALSE(host.selections.empty());  // raised at least once
        ASSERT_NE(stakes_of(m, 1), std::vector<float>{1.05f});
        m.frame_rid_visible = c.reduced;
        hooks.calls.clear();
        cancel_stake_stabilisation(m, host);
        const std::string name = (c.kind == DecompositionKind::Formula1 ? "F1 " : "football ") + c.win_range;
        EXPECT_EQ(host.unit_stake_index(), first) << name;
        EXPECT_TRUE(m.lblvalorescommessainiziale.empty()) << name;
        const StakeControls controls = m.stake_controls();
        EXPECT_EQ(controls.unit_stake_caption, "Importo Unitario Scommessa           ") << name;
        EXPECT_TRUE(controls.stabilise && m.command13_enabled && controls.unit_stake_list) << name;
        EXPECT_FALSE(controls.cancel_stabilisation) << name;
        EXPECT_FALSE(m.stabilised()) << name;
        EXPECT_EQ(stakes_of(m, 0), (std::vector<float>{1.05f, 1.05f})) << name;
        EXPECT_EQ(stakes_of(m, 1), std::vector<float>{1.05f}) << name;
        ASSERT_FALSE(hooks.calls.empty()) << name;
        EXPECT_EQ(hooks.calls.back(), c.win_range) << name;
        if (c.win_range == "integral") {
            // The win range after the undo is the one before the stabilisation.
            EXPECT_EQ(m.panel.vinmaxott, before.vinmaxott) << name;
            EXPECT_EQ(m.panel.resatotale, before.resatotale) << name;
            EXPECT_EQ(m.panel.total_caption, before.total_caption) << name;
        }
        if (c.win_range == "reduced") {
            // Without a win range of its own the ten texts stay as restored.
            EXPECT_EQ(m.panel.total_caption, before.total_caption) << name;
        }
    }
    mod_var::reset_system_conditions();
}

// A stabilisation saved with a decomposition and entered again on the same
// bets, developed anew at the unit stake it ended on: the stakes and every
// figure are those "Stabilizza Resa" gave, worked out again in memory by
// its rule whatever stakes the file keeps, with no raise and no message; at
// a unit stake no stabilisation takes without a raise, nothing changes.
TEST(StakeStabilisation, ASavedStabilisationIsEnteredAgainAsItWasMade) {
    enum class Saved { Stakes, None, TooFew };
    struct Case {
        const char* name;
        DecompositionKind kind;
        std::vector<FixtureBet> bets;  // group 0
        bool filtered;
        std::string tax;
        StabilisationMode mode;
        Saved saved;
    };
    const auto F = DecompositionKind::Football;
    const auto F1 = DecompositionKind::Formula1;
    const auto N = StabilisationMode::Normal;
    const auto M3 = StabilisationMode::MultiplesOf3;
    const std::vector<FixtureBet> raised = {{4, 1}, {5, 1}, {4.5f, 1}};  // needs raises from 1,00
    const std::vector<FixtureBet> even = {{4.5f, 1}, {5.2f, 1}, {4.8f, 1}, {5.9f, 1}};
    const Case cases[] = {
        {"football, raised, kept stakes", F, raised, false, "0", N, Saved::Stakes},
        {"football, raised, no stakes kept", F, raised, false, "0", N, Saved::None},
        {"football, tax 3, no stakes kept", F, even, false, "3", N, Saved::None},
        {"football, filtered, kept stakes", F, even, true, "3", N, Saved::Stakes},
        {"football, filtered, no stakes kept", F, even, true, "3", N, Saved::None},
        {"football, multiples of 3, no stakes kept", F, even, false, "0", M3, Saved::None},
        {"Formula 1, raised, kept stakes", F1, raised, false, "3", N, Saved::Stakes},
        {"Formula 1, raised, no stakes kept", F1, raised, false, "0", N, Saved::None},
        {"Formula 1, filtered, no stakes kept", F1, even, true, "0", N, Saved::None},
        // Bets that the unit stake they are developed at (the first, 1,00)
        // cannot stabilise without a raise.
        {"a unit stake no stabilisation takes", F, raised, false, "0", N, Saved::TooFew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& list = c.kind == DecompositionKind::Formula1 ? f1_list() : football_list();
        const int first = c.kind == DecompositionKind::Formula1 ? 0 : 18;
        // The bets as the window develops them at the unit stake of `index`.
        auto developed = [&](DecompositionModel& m, ScriptedHost& host) {
            set_group(m, 0, c.bets);
            set_group(m, 1, {{5, 1}}, false);  // unticked: walked by none
            host.select_unit_stake(host.unit_stake_index());
            if (c.filtered) {
                m.groups[0].lblfiltrate = "3";
                m.filtered_bet_lists[0] = {1, 2, 4};
                m.lblfiltrate12 = "3";
                vincita_max_min_filtrate(m, true);
            }
        };
        DecompositionModel made = stakes_model(c.kind, list[static_cast<std::size_t>(first)], c.tax);
        PanelHooks hooks;
        made.hooks = &hooks;
        ScriptedHost host(made, list, first, c.mode);
        developed(made, host);
        host.selections.clear();
        stabilise_stakes(made, host);
        ASSERT_TRUE(made.stabilised());
        // The raised rows did raise the unit stake.
        if (c.bets.size() == raised.size()) EXPECT_FALSE(host.selections.empty());

        const int at = c.saved == Saved::TooFew ? first : host.unit_stake_index();
        DecompositionModel again = stakes_model(c.kind, list[static_cast<std::size_t>(at)], c.tax);
        PanelHooks again_hooks;
        again.hooks = &again_hooks;
        ScriptedHost again_host(again, list, at, c.mode);
        developed(again, again_host);
        again.lblvalorescommessainiziale = made.lblvalorescommessainiziale;
        const WinRangePanel unit = again.panel;
        const std::vector<float> unit_stakes = stakes_of(again, 0);
        again_host.selections.clear();
        const Stabilisation mode = c.mode == M3 ? Stabilisation::MultiplesOf3 : Stabilisation::Normal;
        ASSERT_EQ(made.stabilisation(), mode);
        const bool entered = restore_stabilisation(again, again_host, mode);
        EXPECT_TRUE(again_host.messages.empty());
        EXPECT_TRUE(again_host.selections.empty());
        if (c.saved == Saved::TooFew) {
            EXPECT_FALSE(entered);
            EXPECT_EQ(stakes_of(again, 0), unit_stakes);
            EXPECT_EQ(again.panel.total_caption, unit.total_caption);
            EXPECT_FALSE(again.stabilised());
            continue;
        }
        ASSERT_TRUE(entered);
        EXPECT_EQ(stakes_of(again, 0), stakes_of(made, 0));
        EXPECT_EQ(stakes_of(again, 1), stakes_of(made, 1));
        for (auto field : {&WinRangePanel::total_caption, &WinRangePanel::total_tag, &WinRangePanel::vinmin_caption,
                           &WinRangePanel::vinmax_caption, &WinRangePanel::resamin_caption,
                           &WinRangePanel::resamax_caption, &WinRangePanel::vinmaxott, &WinRangePanel::resatotale})
            EXPECT_EQ(again.panel.*field, made.panel.*field);
        EXPECT_EQ(again.stabilisation(), mode);
        EXPECT_FALSE(again.stabilised_on_best_bookmakers());
        const StakeControls shown = again.stake_controls();
        EXPECT_EQ(shown.unit_stake_caption, kVariableStakeCaption);
        EXPECT_TRUE(shown.cancel_stabilisation);
        EXPECT_FALSE(shown.stabilise || shown.unit_stake_list);
    }
}

// Stakes read from a file are taken only when a stabilisation can have made
// them: each positive and to the cent, their total to pay with the tax no
// more than the windows show to the cent.
TEST(StakeStabilisation, OnlyStakesAStabilisationMakesAreTaken) {
    // The stakes as a bet holds them (the nearest ten-thousandth); nothing
    // for a figure no bet can hold at all (not finite, beyond the range).
    const auto groups = [](std::vector<double> g0, std::vector<double> g1 = {}) -> std::optional<GroupStakes> {
        GroupStakes s;
        for (const double v : g0) {
            if (!BetStake::nearest(v)) return std::nullopt;
            s[0].push_back(*BetStake::nearest(v));
        }
        for (const double v : g1) {
            if (!BetStake::nearest(v)) return std::nullopt;
            s[1].push_back(*BetStake::nearest(v));
        }
        return s;
    };
    struct Case {
        const char* what;
        std::optional<GroupStakes> stakes;
        double tax;
        bool taken;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"stakes of a stabilisation", groups({1.05f, 2.35f, 13.85f}, {3.0f, 6.0f}), 3, true},
        {"no stakes at all", groups({}), 0, true},
        {"a total below the largest shown", groups({1'000'000.0f}, {9'999'000'000'000.0f}), 0, true},
        {"a total past the largest shown", groups({1'000'000.0f}, {10'000'000'000'000.0f}), 0, false},
        {"a total the tax takes past it", groups({9'000'000'000'000.0f}), 20, false},
        {"3e38", groups({3e38f, 2.0f}), 0, false},
        {"1e30", groups({1e30f}), 0, false},
        {"0", groups({0.0f, 2.0f}), 0, false},
        {"1e-7", groups({1e-7f, 2.0f}), 0, false},
        {"negative", groups({2.0f}, {-1.5f}), 0, false},
        {"off the cent", groups({2.354f}), 0, false},
        {"a cent", groups({0.01f}), 0, true},
        {"NaN", groups({nan}), 0, false},
        {"infinite", groups({inf}), 0, false},
        // A stake tax no list holds makes no stabilisation.
        {"a tax NaN", groups({1.05f, 2.35f}), std::numeric_limits<double>::quiet_NaN(), false},
        {"a tax of -1", groups({1.05f, 2.35f}), -1, false},
    };
    for (const Case& c : cases) {
        if (!c.stakes) {
            EXPECT_FALSE(c.taken) << c.what << ": no bet holds it";
            continue;
        }
        EXPECT_EQ(stakes_a_stabilisation_makes(*c.stakes, c.tax), c.taken) << c.what;
    }
}

// Stabilised stakes beyond what a Single holds to the cent are held exactly
// by the bets of both windows, and every figure is formed from them; a
// stake beyond what a bet record holds is refused with its own message,
// the bets and the panel left as they were.
TEST(StakeStabilisation, LargeStakesAreHeldToTheCentOrRefusedWhole) {
    using qd::rt::Cents;
    struct Case {
        const char* what;
        DecompositionKind kind;
        std::string unit;  // the one entry of the unit-stake list
        float odds2;       // the second bet's odds (the first's are 2)
        bool held;
        std::vector<BetStake> stakes;
        std::vector<std::string> texts;  // total caption, least win, greatest win, total possible win
    };
    const auto cents = [](std::int64_t c) { return BetStake::cents(Cents::of(c)); };
    const Case cases[] = {
        // Odds 2 and 3 at 100.000.000,00 each: 125.000.000,00 and
        // 83.333.333,35 (to the five cents above), cents a Single cannot hold.
        {"football, stakes past a Single's cents", DecompositionKind::Football, "100000000,00", 3, true,
         {cents(12'500'000'000), cents(8'333'333'335)}, {"208.333.333,35", "250.000.000,00", "250.000.000,05", "500.000.000,05"}},
        {"Formula 1, the same", DecompositionKind::Formula1, "100000000,00", 3, true,
         {cents(12'500'000'000), cents(8'333'333'335)}, {"208.333.333,35", "250.000.000,00", "250.000.000,05", "500.000.000,05"}},
        // Odds 2 and 1.000 at 3.000.000,00 each: the first stake would be
        // 751.500.000,00, past 687.194.767,35.
        {"football, a stake beyond the record", DecompositionKind::Football, "3000000,00", 1000, false, {}, {}},
        {"Formula 1, the same", DecompositionKind::Formula1, "3000000,00", 1000, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecompositionModel m = stakes_model(c.kind, c.unit);
        PanelHooks hooks;
        m.hooks = &hooks;
        ScriptedHost host(m, {c.unit}, 0, StabilisationMode::Normal);
        set_group(m, 0, {{2, 1}, {c.odds2, 1}});
        host.select_unit_stake(0);
        const WinRangePanel before = m.panel;
        const std::vector<BetStake> unit_stakes = BetSource(m).size(0) == 2
                                                      ? std::vector<BetStake>{BetSource(m).stake(0, 1), BetSource(m).stake(0, 2)}
                                                      : std::vector<BetStake>{};
        stabilise_stakes(m, host);
        const BetSource bets(m);
        const std::vector<BetStake> now{bets.stake(0, 1), bets.stake(0, 2)};
        if (!c.held) {
            EXPECT_EQ(host.messages, std::vector<std::string>{kStakeBeyond});
            EXPECT_EQ(m.stabilisation(), Stabilisation::None);
            EXPECT_EQ(now, unit_stakes);
            EXPECT_EQ(m.panel.total_caption, before.total_caption);
            EXPECT_EQ(m.panel.vinmaxott, before.vinmaxott);
            continue;
        }
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(m.stabilisation(), Stabilisation::Normal);
        EXPECT_EQ(now, c.stakes);
        EXPECT_EQ((std::vector<std::string>{m.panel.total_caption, m.panel.vinmin_caption, m.panel.vinmax_caption,
                                            m.panel.vinmaxott}),
                  c.texts);
        // The figures again from the stakes as the bets hold them.
        stabilised_win_range(m);
        EXPECT_EQ((std::vector<std::string>{m.panel.total_caption, m.panel.vinmin_caption, m.panel.vinmax_caption,
                                            m.panel.vinmaxott}),
                  c.texts);
    }
}
