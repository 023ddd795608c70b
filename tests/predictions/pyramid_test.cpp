// The statistical pyramid's slots and cells, and the team performance
// pop-up's targets.
#include <gtest/gtest.h>

#include "predictions/pyramid.h"
#include "predictions/team_performance.h"
#include "tests/support/test_support.h"

using namespace qd::predictions;

namespace {

PyramidRow row(int number, std::optional<double> home_win = {}, std::optional<double> away_win = {},
               std::optional<double> gg = {}, std::optional<double> over = {}, std::optional<double> under = {},
               std::optional<double> ng = {}) {
    PyramidRow r;
    r.home = "H" + std::to_string(number);
    r.away = "A" + std::to_string(number);
    r.league_label = "Label" + std::to_string(number);
    r.match_number = number;
    r.home_win = home_win;
    r.away_win = away_win;
    r.gg = gg;
    r.over = over;
    r.under = under;
    r.ng = ng;
    return r;
}

std::string homes(const std::array<PyramidSlot, pyramid_slot_count>& slots) {
    std::string s;
    for (const auto& slot : slots) s += slot.home + " ";
    return s;
}

}  // namespace

TEST(Pyramid, slots_by_query_with_duplicate_tests) {
    // 20 rows; row 1 best home win and best away win; row 2 best GG, Over and Under.
    std::vector<PyramidRow> rows;
    for (int i = 1; i <= 20; ++i) rows.push_back(row(i, 10, 10, 10, 10, 10, 10));
    rows[0].home_win = 90, rows[0].away_win = 90;
    rows[1].home_win = 80;
    rows[2].home_win = 70;
    rows[1].gg = 90, rows[1].over = 90, rows[1].under = 90;  // in slot 2: skipped by 5, 6, 7
    rows[6].gg = 80;                                            // slot 5; slot 9 then skips it
    rows[3].over = 80;                                          // slot 6
    rows[4].under = 80, rows[5].under = 70;                     // slot 7, then slot 8 after it
    rows[0].ng = 99;                                            // in slot 1: NG skips it
    const auto slots = pyramid_slots(rows);
    ASSERT_TRUE(slots);
    // slot 4 repeats slot 1 (no test); equal percentages go by match number
    EXPECT_EQ(homes(*slots), "H1 H2 H3 H1 H7 H4 H5 H6 H8 H9 ");
    EXPECT_EQ((*slots)[0].league_label, "Label1");
}

TEST(Pyramid, same_team_texts_count_as_one_match_and_null_sorts_last) {
    std::vector<PyramidRow> rows;
    for (int i = 1; i <= 18; ++i) rows.push_back(row(i, 1, 1, 1, 1, 1, 1));
    // row 5 repeats row 1's teams in another league: GG must skip it
    rows[4].home = "H1", rows[4].away = "A1", rows[4].league_label = "Other";
    rows[4].gg = 99;
    // row 6 without GG, Over, Under, NG (Null): after every number
    rows[5].gg = rows[5].over = rows[5].under = rows[5].ng = std::nullopt;
    const auto slots = pyramid_slots(rows);
    ASSERT_TRUE(slots);
    EXPECT_EQ(homes(*slots), "H1 H2 H3 H1 H4 H7 H8 H9 H10 H11 ");
}

TEST(Pyramid, abandoned_when_no_match_outside_the_slots_within_nineteen_records) {
    // every row has the same teams: slot 5 refuses them all
    std::vector<PyramidRow> rows;
    for (int i = 1; i <= 30; ++i) {
        auto r = row(i, 1, 1, 1, 1, 1, 1);
        r.home = "X", r.away = "Y";
        rows.push_back(r);
    }
    EXPECT_FALSE(pyramid_slots(rows));
    // slot 10 (NG) refuses the copies and rows 1 to 8 (in slots 1 to 9):
    // 18 refusals then a new match is found, 19 abandon the run
    for (int duplicates : {10, 11}) {
        std::vector<PyramidRow> rs;
        for (int i = 1; i <= 40; ++i) rs.push_back(row(i, 1, 1, 1, 1, 1, 1));
        // slot 1 is row 1 (home-win tie by number); NG ranks `duplicates` copies of it first
        for (int i = 0; i < duplicates; ++i) {
            auto copy = row(100 + i, 0, 0, 0, 0, 0, 50);
            copy.home = "H1", copy.away = "A1";
            rs.push_back(copy);
        }
        EXPECT_EQ(pyramid_slots(rs).has_value(), duplicates == 10) << duplicates;
    }
}

TEST(Pyramid, cells_follow_the_index_formula_and_cut_names) {
    std::array<PyramidSlot, pyramid_slot_count> slots;
    for (int i = 0; i < pyramid_slot_count; ++i)
        slots[i] = {"Home" + std::to_string(i + 1), "Away" + std::to_string(i + 1), "L" + std::to_string(i + 1)};
    slots[1].home = "Abcdefghij";   // 10: whole
    slots[1].away = "Abcdefghijk";  // 11: cut
    slots[2].home = "Città Nuova1";  // characters, not bytes
    const auto cells = pyramid_cells(slots);
    EXPECT_EQ(cells.league_labels[0], "L1");  // row 1
    EXPECT_EQ(cells.teams[0], "Home1");
    EXPECT_EQ(cells.teams[1], "Away1");
    // row 10 (T = 45) shows slots 1..10 in order
    for (int j = 0; j < 10; ++j) EXPECT_EQ(cells.league_labels[45 + j], "L" + std::to_string(j + 1));
    EXPECT_EQ(cells.teams[90 + 2], "Abcdefghij");
    EXPECT_EQ(cells.teams[90 + 3], "Abcdefghij.");
    EXPECT_EQ(cells.teams[90 + 4], "Città Nuov.");
    // row 3 (T = 3), position 2
    EXPECT_EQ(cells.league_labels[5], "L3");
    EXPECT_EQ(cells.teams[11], "Away3");

    PyramidRow long_label = row(1, 1, 1, 1, 1, 1, 1);
    long_label.league_label = "Uefa Champions League";
    std::vector<PyramidRow> rows(18, long_label);
    for (int i = 0; i < 18; ++i) rows[i].home = "H" + std::to_string(i), rows[i].match_number = i;
    const auto filled = pyramid_slots(rows);
    ASSERT_TRUE(filled);
    EXPECT_EQ((*filled)[0].league_label, "Uefa Champion");
}

// The sheet: each row's cells where the window lays them out, the rows
// stepping out from the centre, nothing of a row over another's, the advice
// box and the footer clear of the rows, and the scroll bar showing five rows
// whole at each of its six values.
TEST(PyramidSheet, rows_step_out_and_the_scroll_shows_five_whole_rows) {
    namespace s = pyramid_sheet;
    const std::pair<double, double> first_last[] = {{4965, 5970}, {4425, 6480}, {3915, 7020}, {3285, 7440},
                                                    {2775, 7980}, {2235, 8490}, {1725, 9030}, {1185, 9540},
                                                    {675, 10080}, {135, 10590}};
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pyramid_cell(k, 0).left, first_last[k - 1].first);
        EXPECT_EQ(pyramid_cell(k, k - 1).right(), first_last[k - 1].second);
        const PyramidRect band = pyramid_band(k), caption = pyramid_row_caption(k);
        // The band holds the caption and the four labels of every cell.
        EXPECT_LE(band.top, caption.top);
        EXPECT_GE(band.bottom(), pyramid_cell(k, 0).bottom());
        EXPECT_LE(caption.bottom(), pyramid_cell(k, 0).top);
        EXPECT_LT(band.left, pyramid_cell(k, 0).left);
        EXPECT_GT(band.right(), pyramid_cell(k, k - 1).right());
        EXPECT_GE(caption.left, 0);
        EXPECT_LE(caption.right(), s::width);
        EXPECT_GE(band.left, 0);
        EXPECT_LE(band.right(), s::width);
        if (k > 1) EXPECT_GE(band.top, pyramid_band(k - 1).bottom() - 15);  // at most a shared border line
        // Rows 1 to 3 stand right of the footer, rows 1 and 2 left of the
        // advice box; every row below the box.
        if (k <= 3) EXPECT_GT(band.left, s::footer.right());
        else EXPECT_GT(band.top, s::footer.bottom());
        if (k <= 2) EXPECT_LT(std::max(band.right(), caption.right()), s::advice_box.left);
        else EXPECT_GT(band.top, s::advice_box.bottom());
    }
    EXPECT_LE(s::advice_box.right(), s::width);
    EXPECT_LE(pyramid_band(10).bottom(), s::height);

    // Scroll value v: rows v + 1 to v + 5 whole in the viewport, captions
    // included; the sheet's bottom meets the viewport's at value 5.
    for (int v = 0; v <= s::scroll_max; ++v) {
        SCOPED_TRACE(v);
        const double top = pyramid_sheet_top(v);
        for (int k = v + 1; k <= v + 5; ++k) {
            EXPECT_GE(top + pyramid_row_caption(k).top, 0);
            EXPECT_LE(top + pyramid_cell(k, 0).bottom(), s::viewport_height);
        }
        if (v > 0) EXPECT_LT(top + pyramid_cell(v, 0).top, 0);
        if (v + 6 <= 10) EXPECT_GT(top + pyramid_cell(v + 6, 0).bottom(), s::viewport_height);
    }
    EXPECT_EQ(pyramid_sheet_top(s::scroll_max) + s::height, s::viewport_height);
    EXPECT_EQ(pyramid_sheet_top(-1), pyramid_sheet_top(0));
    EXPECT_EQ(pyramid_sheet_top(9), pyramid_sheet_top(s::scroll_max));

    // The arrow: down from the advice box's corner, its head over the last
    // cell of the 10-event row, clear of the rows above it.
    const auto& arrow = pyramid_arrow();
    EXPECT_EQ(arrow[0].x1, arrow[0].x2);
    EXPECT_GE(arrow[0].y1, s::advice_box.top);
    EXPECT_LE(arrow[0].y1, s::advice_box.bottom());
    for (int k = 1; k <= 9; ++k) EXPECT_GT(arrow[0].x1, pyramid_band(k).right());
    const PyramidRect last = pyramid_cell(10, 9);
    EXPECT_GE(arrow[1].x2, last.left);
    EXPECT_LE(arrow[1].x2, last.right());
    EXPECT_LT(arrow[1].y2, last.top);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(arrow[i].x1, arrow[1].x2);  // both strokes start at the tip
        EXPECT_EQ(arrow[i].y1, arrow[1].y2);
        EXPECT_LT(arrow[i].y2, arrow[i].y1);  // and go back up
    }

    // The printed page holds the whole sheet beside its left margin.
    EXPECT_GE(s::print_width, s::print_left + s::width);
    EXPECT_GE(s::print_height, s::height - 60);
}

TEST(TeamPerformance, label_leads_to_a_league_a_cup_or_nothing) {
    using K = PerformanceTarget::Kind;
    const std::tuple<const char*, K, const char*> cases[] = {
        {"Ita - A", K::League, "Ita - A"},
        {"Fra - Cham", K::League, "Fra - Le Championnat"},
        {"World Cup ", K::Cup, "World Cup Qualification"},
        {"World Cup", K::None, ""},
        {"Intertoto", K::Cup, "UEFA Intertoto"},
        {"C. Uefa", K::Cup, "Coppa Uefa"},
        {"Europa Lea", K::Cup, "Europa League"},
        {"Uefa Champ", K::None, ""},
        {"Coppa del ", K::None, ""},
        {"", K::None, ""},
    };
    for (const auto& [label, kind, name] : cases) {
        const auto target = team_performance_target(label);
        EXPECT_EQ(target.kind, kind) << label;
        EXPECT_EQ(target.name, name) << label;
    }
}

TEST(TeamPerformance, cup_row_search_finds_the_first_exact_team_or_nothing) {
    const std::vector<std::string> column = {"Inter", "Milan", "Inter", "inter"};
    EXPECT_EQ(find_cup_match_row(column, "Inter"), 0u);
    EXPECT_EQ(find_cup_match_row(column, "inter"), 3u);
    EXPECT_EQ(find_cup_match_row(column, "Roma"), std::nullopt);
    EXPECT_EQ(find_cup_match_row({}, "Roma"), std::nullopt);
}

TEST(TeamPerformance, league_pop_up_placement) {
    // a league window lower than the betting window grows to its height; a taller one keeps its own
    for (const auto& [league_height, expected] : {std::pair{5000.0, 7000.0}, std::pair{9000.0, 9000.0}}) {
        const auto p = league_popup_placement(20000, 8000, league_height, 4000, 300, 7000);
        EXPECT_DOUBLE_EQ(p.league_left, 4000);
        EXPECT_DOUBLE_EQ(p.results_left, 12000);
        EXPECT_DOUBLE_EQ(p.league_top, 300);
        EXPECT_DOUBLE_EQ(p.results_top, 300);
        EXPECT_DOUBLE_EQ(p.league_height, expected);
        EXPECT_DOUBLE_EQ(p.results_height, expected);
    }
    EXPECT_DOUBLE_EQ(cup_popup_top(450, true) - cup_popup_top(450, false), 3200);
}

TEST(Pyramid, reads_the_working_table_through_its_own_query) {
    qd::test::TempDir dir;
    auto work = qd::db::Database::create(dir.str() + "/tmp.mdb");
    qd::db::TableDef def{"tmp"};
    def.add(qd::db::FieldDef::text("1", 50)).add(qd::db::FieldDef::text("2", 50));
    for (int c = 3; c <= 65; ++c) def.add(qd::db::FieldDef::of(std::to_string(c), qd::db::FieldType::Single));
    def.add(qd::db::FieldDef::of("171", qd::db::FieldType::Integer));
    work.create_table(def);
    {
        auto rs = work.open_table("tmp");
        for (int i = 0; i < 3; ++i) {
            rs.add_new();
            rs.field("1").set("Casa" + std::to_string(i));
            rs.field("2").set("Ospite" + std::to_string(i));
            if (i != 1) rs.field("19").set(40.5);
            rs.field("171").set(i == 2 ? 99 : i);
            rs.update();
        }
    }
    // the betting window's recordset in its own order stays where it stands
    auto grid = work.open_query("SELECT tmp.* From tmp ORDER BY [171] DESC");
    grid.move_next();
    const std::vector<std::string> labels = {"Ita - A", "Champ. L."};
    const auto rows = read_pyramid_rows(work, labels);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].league_label, "Ita - A");
    EXPECT_EQ(rows[1].league_label, "Champ. L.");
    EXPECT_EQ(rows[2].league_label, "") << "a match number outside the labels";
    EXPECT_EQ(rows[0].gg, std::optional<double>(40.5));
    EXPECT_EQ(rows[1].gg, std::nullopt);
    EXPECT_EQ(rows[1].home_win, std::nullopt);
    EXPECT_EQ(grid.absolute_position(), 1);
    EXPECT_EQ(grid.value("171").to_int(), 1);
}
