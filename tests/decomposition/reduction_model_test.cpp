// The reduction over the window model: applying, re-applying after the unit
// stake changes, the link filter of the reduced bets, stabilising the
// reduced stakes (with raises through the model) and undoing each step.
#include "decomposition/reduction_model.h"

#include <gtest/gtest.h>

#include <optional>

#include "betting/link_conditions.h"
#include "decomposition/development.h"

namespace qd::decomposition {
namespace {

class ReductionModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        mod_var::reset_system_conditions();
        stakes = football_amount_lists().unit_stakes;
    }
    void TearDown() override { mod_var::reset_system_conditions(); }

    // N rows with the given odds, the groups of `ticked` sizes ticked.
    void load(const std::vector<const char*>& odds, std::initializer_list<int> ticked) {
        const int n = static_cast<int>(odds.size());
        for (int r = 0; r < n; ++r) {
            m.rows[static_cast<std::size_t>(r)].lblquote = odds[static_cast<std::size_t>(r)];
            m.rows[static_cast<std::size_t>(r)].load_id = r + 1;
        }
        m.frame2_tag = std::to_string(n);
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
        m.hooks = &hooks;
        for (int k : ticked) m.set_tick(k - 2, true);
        state.odds.resize(n);
        build_guarantee_list(m, state);
    }
    void choose(int k, int g) {
        for (std::size_t i = 0; i < state.choices.size(); ++i)
            if (state.choices[i].k == k && state.choices[i].g == g) state.choice = static_cast<int>(i + 1);
    }

    DecompositionModel m;
    ReductionState state;
    std::vector<std::string> stakes;
    ReductionHooks hooks{state, StabiliseRequest{&stakes, 18, ReducedStabilisationMode::Normal, {}}};
};

const std::vector<const char*> kNineEven = {"1,50", "1,50", "1,50", "1,50", "1,50", "1,50", "1,50", "1,50", "1,50"};

TEST_F(ReductionModelTest, apply_and_cancel_keep_the_counts_and_the_integral_total) {
    load(kNineEven, {3, 5, 7});
    ASSERT_EQ(state.choices.size(), 6u);
    const std::string integral = m.lblint12;
    choose(5, 7);
    ASSERT_TRUE(apply_reduction(m, state));
    EXPECT_EQ(state.reduced_bets.size(), 8u);
    EXPECT_EQ(m.groups[3].lblridotte, "8");
    EXPECT_EQ(m.lblridotte12, "8");
    EXPECT_TRUE(m.frame_rid_visible);
    EXPECT_TRUE(m.cmdsviluppo2_enabled);
    EXPECT_EQ(state.figures.total_caption, "8,00");
    // Every row's coverage is the share of the 8 kept bets holding it.
    EXPECT_EQ(m.lblperc[1], "62,5");  // row 1 in five of the eight
    EXPECT_EQ(m.label8_0, "Scommesse Ridotte N.  ");

    cancel_reduction(m, state);
    EXPECT_EQ(m.label8_0, "Scommesse Generate N. ");  // no link: not left reading "Ridotte"
    EXPECT_EQ(m.lblint12, integral);
    EXPECT_FALSE(m.frame_rid_visible);
    EXPECT_TRUE(state.reduced_bets.empty());
    EXPECT_EQ(m.lblridotte12, "");
    EXPECT_TRUE(marked_bets(m.groups[3].table).empty());
}

// "Integrali" counts the bets of the ticked groups under a reduction too:
// on six rows with the groups of 3 and 4 ticked, 20 + 15, not the 57 of
// every group.
TEST_F(ReductionModelTest, a_reduction_shows_the_integral_bets_of_the_ticked_groups) {
    load(std::vector<const char*>(6, "1,50"), {3, 4});
    ASSERT_EQ(m.lblint12, "35");
    choose(3, 4);
    ASSERT_TRUE(apply_reduction(m, state));
    EXPECT_EQ(m.lblint12, "35");
    cancel_reduction(m, state);
    EXPECT_EQ(m.lblint12, "35");
}

// A tick changed under a reduction leaves it in force; a saved
// decomposition names it as an item of the list its reader builds again:
// from the saved ticks with the groups of the pair ticked too (the list the
// window still shows is the one of the ticks when it was applied).
TEST_F(ReductionModelTest, a_reduction_under_changed_ticks_is_named_in_the_list_its_reader_builds) {
    struct Case {
        const char* what;
        int k, g;                   // the reduction applied on groups 3, 4 and 5 of five rows
        std::vector<int> unticked;  // then these groups unticked
        int item;                   // the item the file keeps
    };
    const Case cases[] = {
        {"ticks as applied", 3, 3, {}, 6},
        {"the fives unticked", 3, 3, {5}, 3},
        {"the fives unticked, the fours reduced on the fours", 4, 4, {5}, 1},
        {"the guarantee's group unticked", 3, 5, {5}, 3},
        {"the reduced group unticked", 4, 5, {4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m = DecompositionModel();
        state = ReductionState();
        load(std::vector<const char*>(5, "1,50"), {3, 4, 5});
        ASSERT_EQ(state.choices.size(), 6u);
        choose(c.k, c.g);
        ASSERT_TRUE(apply_reduction(m, state));
        for (int k : c.unticked) m.set_tick(k - 2, false);
        const std::optional<ReductionChoice> applied = applied_guarantee(state);
        ASSERT_TRUE(applied);
        EXPECT_EQ(std::make_pair(applied->k, applied->g), std::make_pair(c.k, c.g));
        std::array<bool, kGroupCount> ticks{};
        for (std::size_t g = 0; g < ticks.size(); ++g) ticks[g] = m.groups[g].ticked;
        EXPECT_EQ(saved_guarantee_item(m.n(), ticks, c.k, c.g), c.item);
    }
}

TEST_F(ReductionModelTest, the_heading_follows_the_translation_and_more_than_13_rows_refuse) {
    const Translate english = [](std::string_view it) { return "[" + std::string(it) + "]"; };
    load(kNineEven, {3, 5});
    choose(3, 5);
    ASSERT_TRUE(apply_reduction(m, state, english));
    EXPECT_EQ(m.label8_0, "[Scommesse Ridotte N.]  ");
    cancel_reduction(m, state, english);
    EXPECT_EQ(m.label8_0, "[Scommesse Generate N.] ");

    // 13 rows are the last the reduction takes; 14 leave everything as it was.
    for (const int n : {13, 14}) {
        m = DecompositionModel();
        state = ReductionState();
        load(std::vector<const char*>(static_cast<std::size_t>(n), "1,50"), {3, 4});
        choose(3, 4);
        ASSERT_GT(state.choice, 0) << n;
        const std::string heading = m.label8_0, integral = m.lblint12;
        EXPECT_EQ(apply_reduction(m, state), n <= 13) << n;
        EXPECT_EQ(state.reduction == ReductionMode::Applied, n <= 13) << n;
        if (n > 13) {
            EXPECT_TRUE(state.reduced_bets.empty());
            EXPECT_TRUE(marked_bets(m.groups[1].table).empty());
            EXPECT_EQ(m.label8_0, heading);
            EXPECT_EQ(m.lblint12, integral);
            EXPECT_EQ(m.lblridotte12, "");
        }
    }
}

TEST_F(ReductionModelTest, item_zero_applies_nothing_and_a_new_unit_stake_reapplies) {
    load(kNineEven, {3, 5, 7});
    EXPECT_FALSE(apply_reduction(m, state));
    choose(3, 5);
    ASSERT_TRUE(apply_reduction(m, state));
    const ReducedBets before = state.reduced_bets;
    m.cmbScomm_Click("2,00");  // the groups are developed again
    EXPECT_EQ(state.reduced_bets, before);
    EXPECT_EQ(marked_bets(m.groups[1].table), before);
    EXPECT_EQ(state.figures.total_caption, "26,00");
}

TEST_F(ReductionModelTest, links_filter_the_reduced_bets_and_switch_the_best_bookmakers_off) {
    load(kNineEven, {5, 7});
    for (int e = 1; e <= 9; ++e) state.odds.set(e, 1, 1.4f, 0), state.odds.set(e, 2, 1.6f, 0);
    ASSERT_TRUE(switch_sve_on(m, state, 162, 0, nullptr).switched_on);
    auto& t = betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    for (int v = 0; v <= 20; ++v) t.and_panel_events[1][1][static_cast<std::size_t>(v)] = 0;
    t.and_panel_events[1][1][8] = t.and_panel_events[1][1][9] = 3;
    t.has_admitted_hit_counts[1][1] = -1;
    t.admitted_hit_counts[1][1][1] = 1;
    t.admitted_link_totals(1) = 1;
    choose(5, 7);
    ASSERT_TRUE(apply_reduction(m, state));
    EXPECT_EQ(m.sve, SveMode::Off);
    EXPECT_EQ(m.stake_controls().sve_caption, "SVE");
    EXPECT_EQ(state.reduced_bets.size(), 4u);
    EXPECT_EQ(m.lblridotte12, "4");
    EXPECT_TRUE(m.groups[3].ticked);

    // No bet passes: the group is unticked and disabled, the total empty.
    t.admitted_hit_counts[1][1][1] = 500;
    reapply_reduction(m, state);
    EXPECT_TRUE(state.reduced_bets.empty());
    EXPECT_EQ(m.groups[3].lblridotte, "0");
    EXPECT_EQ(m.lblridotte12, "");
    EXPECT_FALSE(m.groups[3].ticked);
    EXPECT_FALSE(m.groups[3].enabled);
}

TEST_F(ReductionModelTest, stabilise_raise_and_cancel_through_the_model) {
    // Odds apart enough that the first unit stake leaves a stake below 1.
    load({"2,80", "3,10", "2,40", "3,00", "2,70", "2,20", "2,60", "3,00", "3,00"}, {3, 5});
    choose(3, 5);
    ASSERT_TRUE(apply_reduction(m, state));
    const std::string total_before = state.figures.total_caption;
    const ReducedStabilisation r = stabilise_reduced_bets(m, state, {&stakes, 18, ReducedStabilisationMode::Normal, {}});
    ASSERT_EQ(r.outcome, ReducedStabilisationOutcome::Stabilised);
    EXPECT_GT(r.raises, 0);
    EXPECT_EQ(m.cmbScomm_tag, stakes[static_cast<std::size_t>(18 + r.raises)]);
    EXPECT_EQ(m.stabilisation(), Stabilisation::Normal);
    EXPECT_EQ(m.stake_controls().unit_stake_caption, kVariableStakeCaption);
    // The reduced bets carry their own stakes; the panel shows their total.
    GroupTable& t = m.groups[1].table;
    qd::rt::Cents sum;
    for (std::uint32_t b : state.reduced_bets) sum += t[b - 1].stake().to_cents();
    EXPECT_EQ(state.figures.total_caption, qd::rt::amount_text(sum));
    EXPECT_EQ(m.stabilisation_saved_values[9], total_before);

    cancel_reduced_stabilisation(m, state, hooks.request());
    EXPECT_EQ(m.cmbScomm_tag, "1,00");
    EXPECT_EQ(m.stabilisation(), Stabilisation::None);
    EXPECT_EQ(m.stake_controls().unit_stake_caption, kUnitStakeCaption);
    EXPECT_EQ(state.figures.total_caption, total_before);
    EXPECT_EQ(marked_bets(m.groups[1].table), state.reduced_bets);
    for (std::uint32_t b : state.reduced_bets) EXPECT_EQ(m.groups[1].table[b - 1].stake(), BetStake::of(10'000));
}

TEST_F(ReductionModelTest, a_failed_stabilisation_brings_the_first_unit_stake_back) {
    // A stake stays below 1 through five raises.
    load({"3,20", "3,40", "1,90", "2,50", "4,00", "2,90", "2,30", "3,30", "3,70"}, {3, 5});
    choose(3, 5);
    ASSERT_TRUE(apply_reduction(m, state));
    const ReducedStabilisation r = stabilise_reduced_bets(m, state, {&stakes, 18, ReducedStabilisationMode::Normal, {}});
    EXPECT_EQ(r.outcome, ReducedStabilisationOutcome::Refused);
    EXPECT_EQ(r.raises, 5);
    EXPECT_EQ(m.cmbScomm_tag, "1,00");
    EXPECT_TRUE(m.lblvalorescommessainiziale.empty());
    EXPECT_EQ(m.stabilisation(), Stabilisation::None);
    EXPECT_TRUE(state.reduction == ReductionMode::Applied);
}

TEST_F(ReductionModelTest, cancelling_the_reduction_cancels_the_stabilisation_first) {
    load({"1,70", "1,70", "1,70", "1,70", "1,70", "1,70", "1,70", "1,70", "1,70"}, {5, 7});
    choose(5, 7);
    ASSERT_TRUE(apply_reduction(m, state));
    ASSERT_EQ(stabilise_reduced_bets(m, state, {&stakes, 18, ReducedStabilisationMode::Normal, {}}).outcome,
              ReducedStabilisationOutcome::Stabilised);
    cancel_reduction(m, state);
    EXPECT_EQ(m.stabilisation(), Stabilisation::None);
    EXPECT_EQ(m.stake_controls().unit_stake_caption, kUnitStakeCaption);
    EXPECT_EQ(state.reduction, ReductionMode::None);
}

}  // namespace
}  // namespace qd::decomposition
