// Column sort of the event rows through tmpscp.mdb, the steps after it and
// "Inverti".
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "betting/link_conditions.h"
#include "decomposition/filter_commands.h"
#include "decomposition/row_sort.h"

using namespace qd::decomposition;
namespace fs = std::filesystem;

namespace {

// Stands in for the real recalculation steps: each override counts its call and leaves the model
// alone, so a test can tell which steps a sort asked for and how often.
class Recording : public DecompositionHooks {
public:
    int reductions = 0, f1_developments = 0, filters = 0;
    void recompute_reduction(DecompositionModel&) override { ++reductions; }
    void develop_all_f1(DecompositionModel&) override { ++f1_developments; }
    void link_filter(DecompositionModel&) override { ++filters; }
};

// Each test gets its own folder, database and direction, while the link conditions are reached
// through a free function and are shared. That is why the reset runs on both sides of a test:
// conditions set by one must not reach the next.
class SortTest : public ::testing::Test {
protected:
    void SetUp() override {
        mod_var::reset_system_conditions();
        // The random suffix keeps test processes running at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("qd_sort_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        mod_var::reset_system_conditions();
        // Closed before the folder is removed, because a file still open cannot be deleted on
        // every platform.
        db.close();
        std::error_code ec;
        // With the error code overload a failed removal does not throw, so leftovers do not fail
        // the test.
        fs::remove_all(folder, ec);
    }
    // Rows: code, odds; Tags and won marks tell the rows apart.
    void load(DecompositionModel& m, const std::vector<std::pair<std::string, std::string>>& rows) {
        // Row i gets the number i + 1 in its description, tags and load id, so the second pair
        // becomes Match2, archive2 and load id 2. The model must already have a row for each pair.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EventRow& r = m.rows[i];
            r.lblcod = rows[i].first;
            r.lblquote = rows[i].second;
            r.lbldesc = "Match" + std::to_string(i + 1);
            r.lblcod_tag = "archive" + std::to_string(i + 1);
            r.lblserie_tag = std::to_string(i + 1);
            // Only Match1 is marked as won, so the mark shows where that row went.
            r.won = i == 0;
            r.load_id = static_cast<int>(i) + 1;
        }
        // The row count is kept as text and must be set before the preparation calls below.
        m.frame2_tag = std::to_string(rows.size());
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
        // Attached last, so the preparation above adds nothing to the counters. The model keeps a
        // pointer to the fixture's member, which outlives a model local to the test body.
        m.hooks = &hooks;
    }
    std::vector<std::string> descs(const DecompositionModel& m) const {
        std::vector<std::string> out;
        for (int r = 0; r < m.n(); ++r) out.push_back(m.rows[static_cast<std::size_t>(r)].lbldesc);
        return out;
    }
    fs::path folder;
    SortDatabase db;
    // Empty until the first sort, then carried from one cmdord call to the next, whichever column
    // is pressed.
    std::string direction;
    Recording hooks;
};

}  // namespace

TEST(SortQuery, one_direction_for_all_columns_and_queries_by_button) {
    std::string d;
    const char* expected[] = {"asc", "desc", "asc", "desc"};
    for (const char* e : expected) {
        // The result is fed back in: empty gives asc, and from then on the two alternate.
        d = next_direction(d);
        EXPECT_EQ(d, e);
    }
    EXPECT_EQ(sort_query(DecompositionKind::Football, SortColumn::Odds, "asc"), "SELECT \"7\" FROM scp ORDER BY \"5\" ASC");
    // val() makes the Formula 1 codes compare as numbers; the football query below orders by the
    // bare column.
    EXPECT_EQ(sort_query(DecompositionKind::Formula1, SortColumn::Code, "desc"), "SELECT \"7\" FROM scp ORDER BY val(\"0\") DESC");
    EXPECT_EQ(sort_query(DecompositionKind::Football, SortColumn::Code, "asc"), "SELECT \"7\" FROM scp ORDER BY \"0\" ASC");
    EXPECT_FALSE(sort_column(DecompositionKind::Football, 2).has_value());
    EXPECT_FALSE(sort_column(DecompositionKind::Formula1, 1).has_value());
    EXPECT_FALSE(sort_column(DecompositionKind::Football, 3).has_value());
}

TEST_F(SortTest, codes_sort_as_text_in_football_and_by_number_in_formula_one) {
    DecompositionModel m;
    load(m, {{"950", "2,00"}, {"1200", "1,50"}, {"30", "3,00"}});
    ASSERT_FALSE(cmdord(m, db, direction, 0, folder));
    EXPECT_EQ(descs(m), (std::vector<std::string>{"Match2", "Match3", "Match1"}));  // "1200" < "30" < "950"

    db.close();  // one window at a time uses tmpscp.mdb
    DecompositionModel f(DecompositionKind::Formula1);
    load(f, {{"950", "2"}, {"1200", "1,5"}, {"30", "3"}});
    SortDatabase f1db;
    // A fresh direction is needed: the fixture's already holds asc after the football sort, and
    // the next press would sort descending.
    std::string f1dir;
    ASSERT_FALSE(cmdord(f, f1db, f1dir, 0, folder));
    EXPECT_EQ(descs(f), (std::vector<std::string>{"Match3", "Match1", "Match2"}));
    // TearDown closes only the fixture's database, so this one is closed here.
    f1db.close();
}

TEST_F(SortTest, odds_twice_then_partite_restores_the_first_sort_order_and_rows_move_whole) {
    DecompositionModel m;
    load(m, {{"1", "2,5"}, {"2", "1,2"}, {"3", "3,75"}, {"4", ". . . . ."}});
    // Lowers the count from four to three, which leaves the fourth row outside the sorted ones.
    m.frame2_tag = "3";
    m.rows[3].lbldesc = "filler";
    ASSERT_FALSE(cmdord(m, db, direction, 5, folder));  // odds ascending
    EXPECT_EQ(descs(m), (std::vector<std::string>{"Match2", "Match1", "Match3"}));
    EXPECT_EQ(m.rows[0].lblquote, "1,20");
    EXPECT_EQ(m.rows[3].lbldesc, "filler") << "a row without odds keeps its place";
    // Everything of a row travels with it.
    EXPECT_EQ(m.rows[1].lblcod_tag, "archive1");
    EXPECT_EQ(m.rows[1].lblserie_tag, "1");
    EXPECT_TRUE(m.rows[1].won);
    EXPECT_FALSE(m.rows[0].won);
    ASSERT_FALSE(cmdord(m, db, direction, 5, folder));  // odds descending
    EXPECT_EQ(descs(m), (std::vector<std::string>{"Match3", "Match1", "Match2"}));
    // The third press flips the shared direction back to asc although the column is new, which
    // gives the load order 1, 2, 3.
    ASSERT_FALSE(cmdord(m, db, direction, 7, folder));  // "Partite" ascending
    EXPECT_EQ(descs(m), (std::vector<std::string>{"Match1", "Match2", "Match3"}));
    EXPECT_EQ(direction, "asc");
}

TEST_F(SortTest, row_map_follows_load_order_ids_with_missing_and_equal_codes) {
    DecompositionModel m;
    load(m, {{"...", "2,00"}, {"77", "1,50"}, {"77", "3,00"}, {"...", "1,10"}});
    ASSERT_FALSE(cmdord(m, db, direction, 5, folder));  // 4, 2, 1, 3
    // Indexed by load id, with entry 0 unused; the value is the row's present position. Load row 1
    // is now third, 2 second, 3 fourth and 4 first. Codes could not give this map, since both "77"
    // and "..." occur twice.
    EXPECT_EQ(m.row_map, (std::vector<int>{0, 3, 2, 4, 1}));
    std::vector<int> priced{0, 2, 0, 3, 1};  // load rows 1 and 3 have two or more bookmakers
    // The counts are by load row, the dots by present position: load rows 1 and 3 now stand third
    // and fourth, so entries 3 and 4 are true. Load row 4, with one bookmaker, stands first and
    // gets none.
    const auto dots = bookmaker_dots(m, priced);
    EXPECT_EQ(dots, (std::vector<bool>{false, false, false, true, true}));
}

TEST_F(SortTest, football_sort_resets_links_and_recomputes_a_reduction) {
    DecompositionModel m;
    load(m, {{"1", "2,00"}, {"2", "1,50"}, {"3", "3,00"}});
    m.set_tick(0, true);
    qd::betting::link_condition_tables().link_panel_counts[0] = 1;
    qd::betting::link_condition_tables().link_panel_counts[1] = 1;
    m.groups[0].lblfiltrate = "2";
    // Bet numbers refer to the row order before the sort, so the list must not survive it.
    m.filtered_bet_lists[0] = {1, 3};
    m.cmdsviluppo1_enabled = true;
    m.frame_rid_visible = true;
    m.lblridotte12 = "2";
    ASSERT_FALSE(cmdord(m, db, direction, 5, folder));
    EXPECT_EQ(defined_links(), 0);
    EXPECT_EQ(m.groups[0].lblfiltrate, "");
    EXPECT_TRUE(m.filtered_bet_lists[0].empty());
    EXPECT_FALSE(m.cmdsviluppo1_enabled);
    EXPECT_EQ(hooks.reductions, 2) << "recomputed for the shown frame and again for the reduced total";
    // The ticked group holds bets of the new row order: bet 1 is rows 1 and 2, now odds 1,50 and 2,00.
    EXPECT_FLOAT_EQ(m.groups[0].table[0].odds(), 3.0f);
}

TEST_F(SortTest, formula_one_panels_follow_their_drivers_and_are_filtered_again) {
    DecompositionModel m(DecompositionKind::Formula1);
    load(m, {{"1", "3"}, {"2", "1,5"}, {"3", "2"}});
    // Taken by reference, so the values set here are the ones the sort works on.
    auto& t = qd::betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.and_panel_events[1][1][1] = 6;  // Match1's event
    t.and_panel_events[1][1][2] = 0;
    t.and_panel_events[1][1][3] = 4;  // Match3's event
    m.lblfiltrate12 = "5";
    ASSERT_FALSE(cmdord(m, db, direction, 5, folder));  // Match2, Match3, Match1
    EXPECT_EQ(descs(m), (std::vector<std::string>{"Match2", "Match3", "Match1"}));
    // The last index is the row's position. Three different values show each move: Match2 brings
    // its 0 to the first place, Match3 its 4 to the second and Match1 its 6 to the third.
    EXPECT_EQ(t.and_panel_events[1][1][1], 0);
    EXPECT_EQ(t.and_panel_events[1][1][2], 4);
    EXPECT_EQ(t.and_panel_events[1][1][3], 6);
    EXPECT_EQ(defined_links(), 1) << "the Formula 1 sort keeps the links";
    EXPECT_EQ(hooks.f1_developments, 1);
    EXPECT_EQ(hooks.filters, 1);
}

TEST_F(SortTest, inverti_swaps_the_enabled_ticks) {
    DecompositionModel m;
    load(m, {{"1", "2"}, {"2", "2"}, {"3", "2"}, {"4", "2"}, {"5", "2"}});
    m.set_tick(0, true);
    m.set_tick(1, true);
    cmdinverti_Click(m);
    for (int g = 0; g < 12; ++g) {
        // Group g holds bets of g + 2 rows, so five rows enable groups 0 to 3. With 0 and 1 ticked
        // before, inverting leaves 2 and 3; the groups from 4 up are disabled and stay unticked.
        EXPECT_EQ(m.groups[static_cast<std::size_t>(g)].ticked, g == 2 || g == 3) << g;
        if (g >= 4) EXPECT_FALSE(m.groups[static_cast<std::size_t>(g)].enabled) << g;
    }
    // Group 2 takes four rows out of five, which makes five bets.
    EXPECT_EQ(m.groups[2].table.size(), 5u) << "the tick handler developed the group";
}
