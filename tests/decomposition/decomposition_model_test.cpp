// The window model: group counts, event-row strings, the tick and amount
// chains (with a recording stand-in for the later steps) and the coverage.
#include <gtest/gtest.h>

#include "betting/link_conditions.h"
#include "decomposition/decomposition_model.h"

using namespace qd::decomposition;

namespace {

// Records the chain steps and lets a test script what the link filter does.
class RecordingHooks : public DecompositionHooks {
public:
    // Steps in the order the model ran them. Tests compare the whole list, or clear it first so
    // that only the next action shows.
    std::vector<std::string> calls;
    // The three callbacks are empty unless a test sets them. Each is tested before use because
    // calling an empty std::function throws.
    std::function<void(DecompositionModel&)> on_filter;
    std::function<void(DecompositionModel&)> on_cancel_stabilisation;
    std::function<void(DecompositionModel&)> on_develop_all_f1;

    void cancel_stabilisation(DecompositionModel& m) override {
        calls.push_back("cancel_stabilisation");
        if (on_cancel_stabilisation) on_cancel_stabilisation(m);
    }
    void link_filter(DecompositionModel& m) override {
        calls.push_back("link_filter");
        if (on_filter) on_filter(m);
    }
    // The flag is folded into the name, so a comparison of the log also tells which kind of win
    // range ran.
    void win_range(DecompositionModel&, bool filtered) override {
        calls.push_back(filtered ? "win_range_filtered" : "win_range");
    }
    void cancel_best_bookmakers(DecompositionModel&) override { calls.push_back("cancel_best_bookmakers"); }
    void guarantee_list(DecompositionModel&) override { calls.push_back("guarantee_list"); }
    void recompute_reduction(DecompositionModel&) override { calls.push_back("recompute_reduction"); }
    void develop_all_f1(DecompositionModel& m) override {
        calls.push_back("develop_all_f1");
        if (on_develop_all_f1) on_develop_all_f1(m);
    }
    void development_failed(DecompositionModel&, int g, const std::exception&) override {
        calls.push_back("development_failed " + std::to_string(g));
    }
    // Matches whole names: counting "win_range" leaves out "win_range_filtered", and a failure is
    // found only with its group, as in "development_failed 0".
    std::size_t count(const std::string& name) const { return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name)); }
};

class ModelTest : public ::testing::Test {
protected:
    // links() writes to tables that belong to no model and outlive a test, so the conditions are
    // reset on both sides of each test.
    void SetUp() override { mod_var::reset_system_conditions(); }
    void TearDown() override { mod_var::reset_system_conditions(); }

    // N rows with odds 1,50 2,00 2,50 ... and the amounts' defaults.
    void load(DecompositionModel& m, int n) {
        // Integer division gives the whole part and the parity of r + 1 the decimals: r = 0 gives
        // 1 and ",50", r = 1 gives 2 and ",00", r = 2 gives 2 and ",50".
        for (int r = 0; r < n; ++r) {
            EventRow& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Home" + std::to_string(r + 1) + "-Away" + std::to_string(r + 1);
            row.lblcod = std::to_string(100 + r);
            row.lblPalinsesto = "...";
            row.lblquote = "  " + std::to_string(1 + (r + 1) / 2) + ((r + 1) % 2 ? ",50" : ",00");
            row.load_id = r + 1;
        }
        // The row count travels as text in this tag, so it is set before the sizing, string and
        // group count calls below.
        m.frame2_tag = std::to_string(n);
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
        // Attached last, so loading cannot add steps to the log. The fixture owns the hooks and
        // outlives the models local to a test.
        m.hooks = &hooks;
    }
    // Sets a count shared by all models, not one of a single model; it stays in force until
    // something resets it.
    static void links(int count) { qd::betting::link_condition_tables().link_panel_counts[0] = static_cast<std::int16_t>(count); }
    RecordingHooks hooks;
};

}  // namespace

TEST_F(ModelTest, group_counts_and_unavailable_groups) {
    DecompositionModel m;
    load(m, 3);
    // groups[g] holds the bets of g + 2 rows: 3 rows give 3 pairs in groups[0] and one triple in
    // groups[1], hence the total "4".
    EXPECT_EQ(m.groups[0].count, 3);
    EXPECT_EQ(m.groups[1].count, 1);
    EXPECT_EQ(m.lblint12, "4");
    // These groups need 4 to 13 rows, more than the 3 loaded, so they count 0 and are disabled.
    for (int g = 2; g < 12; ++g) {
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].count, 0);
        EXPECT_FALSE(m.groups[static_cast<std::size_t>(g)].enabled);
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].lblsvil, "...");
    }
    EXPECT_EQ(m.groups[0].lblsvil, "Si");
    DecompositionModel m20;
    load(m20, 20);
    // The sum of the combinations of 20 rows taken 2 to 13 at a time, the sizes that the twelve
    // groups cover.
    EXPECT_EQ(m20.lblint12, "988095");
}

TEST_F(ModelTest, event_row_strings_and_load_order_copy) {
    DecompositionModel m;
    load(m, 3);
    EXPECT_EQ(m.event_strings[2], "#...#101#Home2-Away2####  2,00#2");
    // Rows are numbered from 1 here; entry 0 is filler, so that an index equals its row number.
    EXPECT_EQ(m.row_map, (std::vector<int>{0, 1, 2, 3}));
    std::swap(m.rows[0], m.rows[1]);
    // Moves the map along with the swapped rows: the event loaded first now stands in row 2. The
    // call with 1 has to keep this entry, where load() passed 0 and got the identity map.
    m.row_map[1] = 2;
    m.carica_strPartite(1);
    // The last field is the position in the list and not the load number: the event loaded second
    // ends in #1 once it stands first. The original list still has the event loaded first at 1.
    EXPECT_EQ(m.event_strings[1], "#...#101#Home2-Away2####  2,00#1");
    EXPECT_EQ(m.event_strings_original[1], "#...#100#Home1-Away1####  1,50#1");
    EXPECT_EQ(m.row_map[1], 2);
}

TEST_F(ModelTest, tick_and_untick_develop_the_group_then_refresh_once) {
    DecompositionModel m;
    load(m, 3);
    m.set_tick(0, true);
    EXPECT_EQ(m.groups[0].table.size(), 3u);
    EXPECT_EQ(m.groups[0].lblsvil, "Si");
    EXPECT_TRUE(m.groups[0].cmdtipovis);
    // Only ticked groups count: 3 pairs, no longer the 4 bets of all groups that loading shows.
    EXPECT_EQ(m.lblint12, "3");
    EXPECT_TRUE(m.cmdfiltro_enabled);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"win_range", "guarantee_list"}));
    // Row 1 is in 2 of the 3 pairs, 2 / 3 = 66,7 per cent.
    EXPECT_EQ(m.lblperc[1], "66,7");

    hooks.calls.clear();
    // A filtered count and an empty table are planted so that the untick visibly has to clear the
    // one and rebuild the other.
    m.groups[0].lblfiltrate = "2";
    m.groups[0].table.clear();
    m.set_tick(0, false);
    EXPECT_EQ(m.groups[0].table.size(), 3u) << "an untick develops its group too";
    EXPECT_EQ(m.groups[0].lblsvil, "No");
    EXPECT_FALSE(m.groups[0].cmdtipovis);
    EXPECT_EQ(m.groups[0].lblfiltrate, "");
    // With no group ticked there is no total to divide by, so totals and coverage go blank instead
    // of showing zero.
    EXPECT_EQ(m.lblint12, "");
    EXPECT_EQ(m.lblfiltrate12, "");
    EXPECT_FALSE(m.cmdfiltro_enabled);
    EXPECT_EQ(m.lblperc[1], "");
}

TEST_F(ModelTest, tick_chain_steps_by_window_state) {
    struct Case {
        const char* what;
        bool stabilised;
        SveMode sve;
        bool editor_loaded;
        bool reduction;
        int links;
        std::vector<std::string> calls;
    };
    // Each case changes one condition of the window and lists the complete chain, so a missing,
    // extra or misplaced step fails.
    const Case cases[] = {
        {"stabilised: undone first", true, SveMode::Off, false, false, 0,
         {"cancel_stabilisation", "win_range", "guarantee_list"}},
        {"links and the editor closed: one filter", false, SveMode::Off, false, false, 2,
         {"link_filter", "win_range", "guarantee_list"}},
        {"links while the editor is loaded: no filter", false, SveMode::Off, true, false, 2,
         {"win_range", "guarantee_list"}},
        {"best bookmakers: cancelled after the win range", false, SveMode::On, false, false, 0,
         {"win_range", "cancel_best_bookmakers", "guarantee_list"}},
        {"reduction in force: list kept", false, SveMode::Off, false, true, 0, {"win_range"}},
    };
    for (const Case& c : cases) {
        DecompositionModel m;
        hooks.calls.clear();
        load(m, 5);
        // Written in every case, also when 0, because the count of the case before would otherwise
        // still apply to this new model.
        links(c.links);
        if (c.stabilised) m.enter_stabilised(Stabilisation::Normal);
        m.sve = c.sve;
        m.link_editor_loaded = c.editor_loaded;
        m.cmdsviluppo2_enabled = c.reduction;
        m.set_tick(1, true);
        EXPECT_EQ(hooks.calls, c.calls) << c.what;
        // 5 rows give 10 triples whatever the window state: the conditions change the steps around
        // the development, not the table.
        EXPECT_EQ(m.groups[1].table.size(), 10u) << c.what;
    }
}

// The filter unticks a group without kept bets: the group is developed once
// more, no second filter pass starts, and totals and coverage describe the
// final ticks.
TEST_F(ModelTest, filter_unticking_a_group_does_not_filter_again) {
    DecompositionModel m;
    load(m, 5);
    links(1);
    // Plays a filter that keeps 4 pairs and no triple. It calls set_tick from inside the chain
    // that set_tick started, so the model must cope with being re-entered.
    hooks.on_filter = [](DecompositionModel& mm) {
        mm.groups[0].lblfiltrate = "4";
        mm.groups[1].lblfiltrate = "";
        mm.groups[1].enabled = false;
        mm.set_tick(1, false);
    };
    // Set directly and not through set_tick, so that the log holds just the chain of the tick
    // below.
    m.groups[0].ticked = true;
    m.set_tick(1, true);
    EXPECT_EQ(hooks.count("link_filter"), 1u);
    EXPECT_FALSE(m.groups[1].ticked);
    EXPECT_EQ(m.groups[1].lblsvil, "No");
    // Pairs and triples of 5 rows are 10 each, so "10" shows that the unticked triples have left
    // the total; with both it would be 20.
    EXPECT_EQ(m.lblint12, "10");
    EXPECT_EQ(m.lblfiltrate12, "4");
    EXPECT_EQ(hooks.calls.back(), "guarantee_list");
    // The outer tick and the untick nested in the filter share one win range, taken after the
    // filter.
    EXPECT_EQ(hooks.count("win_range_filtered"), 1u);
    EXPECT_FALSE(m.developing);
}

TEST_F(ModelTest, reopening_a_saved_decomposition_only_updates_the_filter_command) {
    DecompositionModel m;
    load(m, 4);
    // This marker makes a tick skip the development and its chain, while the filter command is
    // still updated.
    m.lblaprisistema = "si";
    m.set_tick(0, true);
    EXPECT_TRUE(m.groups[0].table.empty());
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(m.cmdfiltro_enabled);
    // The amounts: the unit stake develops without the win range; bonus and
    // tax are ignored.
    m.cmbScomm_Click("2,00");
    EXPECT_EQ(m.groups[0].table.size(), 6u);
    EXPECT_EQ(hooks.count("win_range"), 0u);
    m.cmbbonus_Click("5,00");
    m.cmbtassap_Click("3");
    // 1,50 x 2,00 = 3 on a stake of 2, lost because no row is marked as won. A tax of 3 per cent
    // taken into account would have made the stake 2,06.
    EXPECT_EQ(state_string(m.groups[0].table[0]), fit_cell("#F#3#2"));
}

TEST_F(ModelTest, amount_changes_redevelop_ticked_groups_with_guards) {
    DecompositionModel m;
    load(m, 4);
    for (auto& r : m.rows) r.won = true;
    m.set_tick(0, true);
    m.set_tick(2, true);
    hooks.calls.clear();
    m.cmbScomm_Click("2,00");
    m.cmbtassap_Click("5");
    EXPECT_EQ(m.cmbScomm_tag, "2,00");
    // The tax is added to the stake, 2 x 1,05 = 2,1. The letter is T because all rows were marked
    // as won.
    EXPECT_EQ(state_string(m.groups[0].table[0]), fit_cell("#T#3#2,1"));
    // 2 x 2,50 x 3,00, on the net stake 2,1 / 1,05 as the viewer takes it.
    EXPECT_NEAR(qd::decomposition::read_number(m.groups[0].max_win_tag), 15.0f, 1e-5f);
    EXPECT_EQ(m.groups[2].table.size(), 1u);
    EXPECT_TRUE(m.groups[1].table.empty()) << "unticked groups are not developed";

    // A disabled tax list makes its click handler do nothing, so the record keeps the stake worked
    // out with 5 per cent.
    m.cmbtassap_enabled = false;  // best bookmakers in force
    m.cmbtassap_Click("7");
    EXPECT_EQ(state_string(m.groups[0].table[0]), fit_cell("#T#3#2,1"));

    // Links that leave group 4 without kept bets: it ends unticked and
    // disabled after one filter pass, also when the handler sets ticks back.
    m.cmbtassap_enabled = true;
    links(1);
    m.frame_rid_visible = true;
    hooks.calls.clear();
    hooks.on_filter = [](DecompositionModel& mm) {
        mm.groups[0].lblfiltrate = "3";
        mm.groups[2].enabled = false;
        mm.set_tick(2, false);
    };
    m.cmbbonus_Click("10,00");
    // The filter's untick happens during the redevelopment and must start neither a second filter
    // pass nor a second reduction.
    EXPECT_EQ(hooks.count("link_filter"), 1u);
    EXPECT_EQ(hooks.count("recompute_reduction"), 1u);
    EXPECT_FALSE(m.groups[2].ticked);
    EXPECT_EQ(m.groups[2].lblsvil, "No");
    // Only the 6 pairs of 4 rows remain; the single bet of four rows would have made it 7.
    EXPECT_EQ(m.lblint12, "6");
    EXPECT_EQ(m.lblfiltrate12, "3");
}

TEST_F(ModelTest, failing_development_keeps_table_tags_and_counters) {
    DecompositionModel m;
    load(m, 4);
    m.set_tick(0, true);
    // Copies, not references: they must still hold the old values after the failed development.
    const GroupTable before = m.groups[0].table;
    const std::string tag = m.groups[0].max_win_tag;
    // The counters are indexed by bet size, so [2] belongs to the pairs, which are groups[0].
    const auto counters = m.event_group_counters[2];
    // Odds that are no number make the development throw. The model hands the exception to
    // development_failed and the click returns normally.
    m.rows[2].lblquote = "abc";
    hooks.calls.clear();
    m.cmbScomm_Click("3,00");
    EXPECT_EQ(hooks.calls.front(), "development_failed 0");
    ASSERT_EQ(m.groups[0].table.size(), before.size());
    EXPECT_EQ(state_string(m.groups[0].table[0]), state_string(before[0]));
    EXPECT_EQ(m.groups[0].max_win_tag, tag);
    EXPECT_EQ(m.event_group_counters[2], counters);
    // The flag has to be cleared on the failing path too.
    EXPECT_FALSE(m.developing);
}

TEST_F(ModelTest, coverage_by_development_on_show) {
    DecompositionModel m;
    load(m, 5);
    m.set_tick(0, true);
    // Each of 5 rows is in 4 of the 10 pairs: 4 / 10 = 40,0.
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.lblperc[static_cast<std::size_t>(r)], "40,0");
    // Filtered divisor.
    m.event_group_counters[2] = {0, 2, 1, 1, 0, 0};
    m.lblfiltrate12 = "2";
    m.calcolo_percentuale();
    EXPECT_EQ(m.lblperc, (std::vector<std::string>{"", "100,0", "50,0", "50,0", "0,0", "0,0"}));
    // Above 100 and divisor 0: blank.
    m.event_group_counters[2][1] = 3;
    m.calcolo_percentuale();
    EXPECT_EQ(m.lblperc[1], "");
    m.lblfiltrate12.clear();
    m.lblint12.clear();
    m.calcolo_percentuale();
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.lblperc[static_cast<std::size_t>(r)], "");
    // Reduced: every group's counters, over the reduced count.
    m.lblridotte12 = "4";
    m.groups[0].ticked = false;
    // No group is ticked, yet both sizes are added up: row 1 has 1 + 1 over 4, which is 50,0.
    m.event_group_counters[2] = {0, 1, 1, 1, 1, 0};
    m.event_group_counters[3] = {0, 1, 0, 0, 0, 0};
    m.calcolo_percentuale();
    EXPECT_EQ(m.lblperc[1], "50,0");
    EXPECT_EQ(m.lblperc[5], "0,0");
}

TEST_F(ModelTest, formula1_ticks_count_only_and_amounts_develop_all) {
    DecompositionModel m(DecompositionKind::Formula1);
    load(m, 4);
    m.groups[0].lblfiltrate = "2";
    m.set_tick(0, true);
    EXPECT_TRUE(m.groups[0].table.empty()) << "a Formula 1 tick generates nothing";
    EXPECT_EQ(m.lblint12, "6");
    EXPECT_EQ(m.lblfiltrate12, "2");
    // No guarantee list here, unlike the football chain, and the win range is the filtered one.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"win_range_filtered"}));
    m.set_tick(0, false);
    EXPECT_EQ(m.groups[0].lblfiltrate, "2") << "the filtered count stays";
    EXPECT_EQ(m.groups[0].lblsvil, "No");

    m.enter_stabilised(Stabilisation::Normal);
    hooks.calls.clear();
    m.set_tick(1, true);
    EXPECT_EQ(hooks.calls.front(), "cancel_stabilisation");
    // The recording hook only logs the cancellation, so the test itself ends the stabilised state
    // before it goes on.
    m.leave_stabilised();

    // The unit stake clears the reopening marker; the filter's untick is set
    // back.
    links(1);
    m.lblaprisistema = "si";
    hooks.calls.clear();
    hooks.on_filter = [](DecompositionModel& mm) { mm.set_tick(1, false); };
    m.cmbScomm_Click("5,00");
    EXPECT_EQ(m.lblaprisistema, "");
    EXPECT_EQ(hooks.count("develop_all_f1"), 1u);
    EXPECT_EQ(hooks.count("link_filter"), 1u);
    // Bonus and tax: guarded by the reopening marker only.
    m.cmbtassap_enabled = false;
    hooks.calls.clear();
    m.cmbtassap_Click("4");
    EXPECT_EQ(hooks.count("develop_all_f1"), 1u);
    m.lblaprisistema = "si";
    hooks.calls.clear();
    m.cmbbonus_Click("10");
    EXPECT_TRUE(hooks.calls.empty());

    // Coverage: filtered divisor, no reduced development.
    m.lblaprisistema.clear();
    m.lblridotte12 = "9";
    m.lblfiltrate12 = "4";
    // Over the filtered count 4, a counter of 2 gives 50,0 and 4 gives 100,0. Dividing by the
    // reduced count 9 would give 22,2 for a counter of 2.
    m.event_group_counters[2] = {0, 2, 2, 0, 4};
    m.groups[0].ticked = true;
    m.groups[1].ticked = false;
    m.calcolo_percentuale();
    EXPECT_EQ(m.lblperc, (std::vector<std::string>{"", "50,0", "50,0", "0,0", "100,0"}));
}

TEST_F(ModelTest, leaving_releases_tables_and_resets_links_in_both_windows) {
    for (DecompositionKind kind : {DecompositionKind::Football, DecompositionKind::Formula1}) {
        DecompositionModel m(kind);
        load(m, 4);
        m.groups[0].table.resize(6);
        // Set again for each kind, since leaving the first window has already put the shared count
        // back to 0.
        links(3);
        leave_decomposition(m);
        EXPECT_TRUE(m.groups[0].table.empty());
        EXPECT_EQ(qd::betting::link_condition_tables().link_panel_counts[0], 0);
    }
}
