// The football betting window's core: grid sorts and header slots, the
// limits of an event click and the odds panel's place, the odds panel's
// normalisers, schedule-code conflicts and row edits, the amounts handlers
// and maxsc.dat, the yield stabilisation, the print ranges and viewer steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "betting/amounts_panel.h"
#include "betting/event_selection.h"
#include "betting/grid_views.h"
#include "betting/listed_wins.h"
#include "betting/odds_entry.h"
#include "betting/print_panels.h"
#include "betting/selection.h"
#include "betting/stabilisation.h"
#include "platform/runtime/codepage.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/cents_of.h"
#include "tests/support/test_support.h"

using namespace qd::betting;
using qd::rt::Cents;
using qd::test::cents;
using qd::test::FixtureMatch;

namespace {

// Shortens the expected amounts below. A loop variable also named c hides this function, so it
// cannot be called inside such a loop.
Cents c(double v) { return cents(v); }

}  // namespace

// ---- grid views ------------------------------------------------------------

TEST(GridViews, sort_buttons_and_sorted_column_tags) {
    // Buttons 84 and 86 both sort by match and 85 by schedule code. The event buttons count from 0
    // while event codes start at 3, so button 0 gives code 3 and button 62 gives code 65.
    EXPECT_EQ(sort_for_button(84), (GridSort{SortKind::Match, 0}));
    EXPECT_EQ(sort_for_button(86), (GridSort{SortKind::Match, 0}));
    EXPECT_EQ(sort_for_button(85), (GridSort{SortKind::ScheduleCode, 0}));
    EXPECT_EQ(sort_for_button(0), (GridSort{SortKind::Event, 3}));
    EXPECT_EQ(sort_for_button(62), (GridSort{SortKind::Event, 65}));
    // Field 172 holds the schedule code and sorts upwards; an event sorts downwards on the field
    // named after its code, so button 7 reads field 10.
    EXPECT_EQ(sort_query_text(sort_for_button(85)), "SELECT tmp.* From tmp ORDER BY [172] ASC");
    EXPECT_EQ(sort_query_text(sort_for_button(7)), "SELECT tmp.* From tmp ORDER BY [10] DESC");
    // The captions "A" and "B" occur under both "Segna" and "Non Segna", so buttons 12 to 15 need
    // a prefix to keep their tags apart. Button 0 uses its caption alone.
    EXPECT_EQ(sorted_column_tag(12, "A"), "segnaA");
    EXPECT_EQ(sorted_column_tag(13, "B"), "segnaB");
    EXPECT_EQ(sorted_column_tag(14, "A"), "nonsegnaA");
    EXPECT_EQ(sorted_column_tag(15, "B"), "nonsegnaB");
    EXPECT_EQ(sorted_column_tag(0, "1"), "1");
    EXPECT_EQ(grid_width_for_rows(10).grid, 8400);
    EXPECT_FALSE(grid_width_for_rows(10).vertical_bar);
    // The eleventh row brings the vertical bar, and the grid grows by 240 to make room for it.
    EXPECT_EQ(grid_width_for_rows(11).grid, 8640);
    EXPECT_TRUE(grid_width_for_rows(11).vertical_bar);
}

namespace {

// Reads the table in the order a sort produces and returns the match numbers from field 171, so a
// test can compare an order without looking at other fields.
std::vector<int> matches_in_order(qd::db::Database& db, const GridSort& sort) {
    qd::db::Recordset rs = db.open_select(kWorkingTable, "", sort_order_by(sort));
    std::vector<int> out;
    for (; !rs.eof(); rs.move_next()) out.push_back(static_cast<int>(rs.value("171").to_double()));
    return out;
}

}  // namespace

TEST(GridViews, code_sort_puts_matches_without_code_last_and_writes_nothing) {
    qd::test::TempDir dir;
    const auto path = std::filesystem::path(dir.str()) / "tmp.mdb";
    qd::test::write_working_table(path, {{"A", "B", {}, std::nullopt, std::nullopt},
                                         {"C", "D", {}, "0200", "1"},
                                         {"E", "F", {}, "...", "1"},
                                         {"G", "H", {}, "", std::nullopt},
                                         {"I", "J", {}, "0012", "1"},
                                         {"K", "L", {}, "9999", "1"}});
    auto db = qd::db::Database::open(path.string(), qd::db::OpenOptions{false, false, true});
    // "..." is a stored text and sorts before the digits, so match 3 leads. Then come 0012, 0200
    // and 9999, and last the matches whose code is null or empty, 1 and 4, in match order.
    EXPECT_EQ(matches_in_order(db, sort_for_button(85)), (std::vector<int>{3, 5, 2, 6, 1, 4}));
    // No code was written in: the matches without one still hold none.
    EXPECT_TRUE(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 1").is_null());
    EXPECT_EQ(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 4").to_text(), "");
    EXPECT_EQ(matches_in_order(db, sort_for_button(84)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GridViews, event_sort_is_by_decreasing_percentage_ties_in_match_order) {
    qd::test::TempDir dir;
    const auto path = std::filesystem::path(dir.str()) / "tmp.mdb";
    qd::test::write_working_table(path, {{"A", "B", {}, {}, {}}, {"C", "D", {}, {}, {}}, {"E", "F", {}, {}, {}}});
    auto db = qd::db::Database::open(path.string(), qd::db::OpenOptions{false, false, true});
    // Field 10 is the one button 7 sorts on. 75.5 puts match 2 first, and the equal 40s of matches
    // 1 and 3 must keep match order.
    db.execute("UPDATE TMP SET \"10\" = 40 WHERE \"171\" = 1");
    db.execute("UPDATE TMP SET \"10\" = 75.5 WHERE \"171\" = 2");
    db.execute("UPDATE TMP SET \"10\" = 40 WHERE \"171\" = 3");
    EXPECT_EQ(matches_in_order(db, sort_for_button(7)), (std::vector<int>{2, 1, 3}));
}

// ---- event selection ---------------------------------------------------------

TEST(EventSelection, limits_of_a_click) {
    const char* k20 = "E' possibile selezionare massimo 20 partite.";
    const char* k13multi = "Impossibile inserire scommesse a sviluppo multiplo con più di 13 partite.";
    const char* k13 = "Per un sistema sono ammesse massimo 13 partite contemporaneamente.";
    const char* k10 = "Sono ammessi massimo 10 eventi per partita.";
    // An expected mode means the panel opens, and the message is then null. No mode means the
    // click is refused with that message.
    struct Case {
        EventClick click;
        std::optional<PanelMode> mode;
        const char* message;
    } cases[] = {
        // bets, P, events differ, m, matches with events, selected
        {{20001, 1, false, 1, 1, true}, std::nullopt, "E' possibile generare un massimo di 20.000 scommesse integrali."},
        {{20000, 20, false, 0, 20, false}, std::nullopt, k20},
        {{0, 20, false, 1, 20, false}, std::nullopt, k13multi},
        {{0, 20, false, 1, 20, true}, PanelMode::Modifica, nullptr},
        {{0, 14, false, 0, 14, false}, PanelMode::Impostazione, nullptr},
        {{0, 14, false, 1, 14, false}, std::nullopt, k13multi},
        {{0, 13, true, 0, 13, false}, std::nullopt, k13},
        {{0, 12, true, 0, 12, false}, PanelMode::Impostazione, nullptr},
        {{0, 13, false, 1, 13, false}, PanelMode::Impostazione, nullptr},
        {{0, 1, true, 10, 1, false}, std::nullopt, k10},
        {{0, 1, true, 10, 1, true}, PanelMode::Modifica, nullptr},
        {{0, 1, true, 9, 1, false}, PanelMode::Impostazione, nullptr},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The cases sit on both sides of each limit. 20000 bets still pass the first limit, 20001
        // do not, even for a selected event. Reopening a selected event adds nothing, so it is
        // allowed at 20 matches or 10 events, where a new event is refused. With several events on
        // one match the limit is 13 matches: 13 pass and 14 do not.
        const ClickVerdict v = judge_event_click(c.click);
        EXPECT_EQ(v.mode, c.mode) << "case " << i;
        if (c.message) {
            ASSERT_FALSE(v.message.empty()) << "case " << i;
            // The message is a list of lines, and only its first line is compared.
            EXPECT_EQ(v.message.front(), c.message) << "case " << i;
        } else {
            EXPECT_TRUE(v.message.empty()) << "case " << i;
        }
        ++i;
    }
}

TEST(EventSelection, odds_panel_stays_inside_the_grid_less_its_margin) {
    struct Case {
        double x, y;
        double left, top;
    } cases[] = {
        {3100, 600, 3100, 600},     // next to the click
        {6000, 600, 6000 - 2000, 600},  // right of 5000: its right edge at the click
        {3100, 2000, 3100, 2000 - 1500},  // below 1550: its bottom at the click
        {7000, 3000, 5000, 1500},
    };
    for (const Case& c : cases) {
        // The panel is 2000 wide and 1500 high in a grid of 8400 by 3400. With the margin of 250
        // its right edge may reach 8150 and its bottom 3150.
        const PanelPlace p = place_odds_panel(c.x, c.y, 2000, 1500, 8400, 3400);
        EXPECT_LE(p.top + 1500, 3400 - 250) << c.x << "," << c.y;
        EXPECT_LE(p.left + 2000, 8400 - 250) << c.x << "," << c.y;
        // The exact top is compared when the first choice of place already ends within 3150. A
        // panel that does not fit is moved up, as the last check of this test shows.
        if (c.top + 1500 <= 3150) EXPECT_EQ(p.top, c.top);
        EXPECT_EQ(p.left, c.left);
    }
    // Moved in steps of 15: the first place that fits.
    const PanelPlace low = place_odds_panel(3100, 1500, 2000, 1500, 8400, 3000);
    // Sixteen steps would take off 240, ten too few. Seventeen take off 255, so the top is 1245
    // and the panel ends at 2745, within the limit of 2750.
    EXPECT_EQ(low.top, 1500 - 15.0 * 17);  // 1500 + 1500 - 2750 = 250 -> 17 steps
}

// ---- odds entry ----------------------------------------------------------------

TEST(OddsEntry, odds_box_normalises_to_an_item_of_its_list) {
    // Here a point is a decimal mark, unlike in read_amount, which drops it: "2.5" becomes "2,50".
    // Values above the list are lowered to 200,00; values below 1 and values between two steps,
    // such as 20,03, give the placeholder. "1.005" must give "1,01" although the nearest double
    // lies slightly below 1.005, so rounding the double would give 1,00.
    const std::pair<const char*, const char*> cases[] = {
        {"2.5", "2,50"},   {"250", "200,00"}, {"0,5", "------"}, {"20,03", "------"}, {"20,05", "20,05"},
        {"1,234", "1,23"}, {"abc", "------"}, {"", "------"},    {"------", "------"}, {"1", "1,00"},
        {"19,99", "19,99"}, {"-3", "------"}, {"200", "200,00"},  {"1.005", "1,01"},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(normalise_odds(typed), expected) << typed;
}

TEST(OddsEntry, code_box_normalises_to_four_digits) {
    // A code that is too long becomes "9999" and a negative one the placeholder. Text that is no
    // number counts as zero and gives "0000", but an empty box stays without a code. "12.6" is
    // rounded to 13, not cut.
    const std::pair<const char*, const char*> cases[] = {
        {"12", "0012"}, {"12345", "9999"}, {"-5", "------"}, {"abc", "0000"},
        {"", "------"}, {"------", "------"}, {"0", "0000"}, {"12.6", "0013"},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(normalise_code(typed), expected) << typed;
}

TEST(OddsEntry, boxes_for_stored_values) {
    EXPECT_EQ(odds_box_text(std::nullopt), "------");
    // Stored odds get their point turned into a comma and must then be an item of the list. They
    // are not normalised as typed odds are: a stored "5" shows the placeholder, while a typed "1"
    // becomes "1,00".
    EXPECT_EQ(odds_box_text("1.50"), "1,50");
    EXPECT_EQ(odds_box_text("1,50"), "1,50");
    EXPECT_EQ(odds_box_text("20,03"), "------");
    EXPECT_EQ(odds_box_text("5"), "------");
    EXPECT_EQ(code_box_text(std::nullopt), "------");
    EXPECT_EQ(code_box_text("..."), "------");
    EXPECT_EQ(code_box_text("0012"), "0012");
    // A stored code must already have four digits. Typing "12" gives "0012", but a stored "12"
    // shows as no code.
    EXPECT_EQ(code_box_text("12"), "------");
}

TEST(OddsEntry, schedule_code_conflicts_compare_exactly_and_never_the_match_itself) {
    const std::vector<CodeHolder> rows = {
        {1, "Roma", "Lazio", "0012", "345"},
        {2, "Roma", "Lazio", "0012", "345"},  // same teams, another match
        {3, "Inter", "Milan", "0012", "346"},
        {4, "Napoli", "Bari", "0012", std::nullopt},
        {5, "Genoa", "Torino", "12", "345"},
    };
    // The result holds positions in the rows, not match numbers, so 0 stands for match 1. Code and
    // schedule number must both be equal as texts: row 5 has "12", not "0012", and row 4 has no
    // number. Match 2 is skipped because it is the one being edited, although match 1 has the same
    // teams.
    EXPECT_EQ(schedule_code_conflicts(rows, 2, "0012", "345"), (std::vector<std::size_t>{0}));
    EXPECT_EQ(schedule_code_conflicts(rows, 9, "0012", "345"), (std::vector<std::size_t>{0, 1}));
    // An empty schedule number conflicts with nothing, even when the code is in use.
    EXPECT_TRUE(schedule_code_conflicts(rows, 9, "0012", "").empty());
    EXPECT_TRUE(schedule_code_conflicts(rows, 9, "0013", "345").empty());
}

TEST(OddsEntry, store_and_withdraw_act_on_the_match_number_and_keep_counts) {
    qd::test::TempDir dir;
    const auto path = std::filesystem::path(dir.str()) / "tmp.mdb";
    // Two matches with the same teams: only the one given by number changes.
    qd::test::write_working_table(path, {{"Roma", "Lazio", {}, std::nullopt, "77"}, {"Roma", "Lazio", {}, {}, {}}});
    auto db = qd::db::Database::open(path.string(), qd::db::OpenOptions{false, false, true});
    // The values are match number, event code, odds, schedule code and schedule number. The result
    // is true when the event was not selected before; replacing the odds of a selected event
    // returns false but still stores them.
    EXPECT_TRUE(store_odds(db, {2, 3, "1,50", "0012", "345"}));
    EXPECT_FALSE(store_odds(db, {2, 3, "1,60", "------", "999"}));  // new odds on a selected event
    EXPECT_EQ(stored_odds(db, 2, 3), "1,60");
    EXPECT_EQ(stored_odds(db, 1, 3), std::nullopt);
    // The placeholder of the code box is stored as "...", replacing the 0012 written by the first
    // call.
    EXPECT_EQ(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 2").to_text(), "...");
    EXPECT_EQ(db.scalar("SELECT \"177\" FROM TMP WHERE \"171\" = 2").to_text(), "345");  // kept: no code given
    EXPECT_TRUE(store_odds(db, {1, 4, "2,00", "0001", ""}));
    EXPECT_EQ(db.scalar("SELECT \"177\" FROM TMP WHERE \"171\" = 1").to_text(), "77");  // empty box keeps it
    // The index is the match number, so slot 0 is unused. Matches 1 and 2 have one event with odds
    // each, and changing the odds of match 2 did not count twice.
    EXPECT_EQ(odds_field_counts(db), (std::vector<int>{0, 1, 1}));
    EXPECT_TRUE(withdraw_odds(db, 2, 3));
    // The second call finds no odds left to remove and reports false.
    EXPECT_FALSE(withdraw_odds(db, 2, 3));
    EXPECT_EQ(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 2").to_text(), "...");  // kept
    EXPECT_EQ(odds_field_counts(db), (std::vector<int>{0, 1, 0}));
    // Giving up the code replaces the "0001" stored above with "...".
    give_up_schedule_code(db, 1);
    EXPECT_EQ(db.scalar("SELECT \"172\" FROM TMP WHERE \"171\" = 1").to_text(), "...");
}

// ---- amounts panel -------------------------------------------------------------

namespace {

// Fills the three boxes the handlers read. The maximum payable is left at its default, so a test
// that needs it has to set it.
AmountInputs amounts(const char* stake, const char* bonus, const char* tax) {
    AmountInputs in;
    in.stake = stake;
    in.bonus = bonus;
    in.tax = tax;
    return in;
}

}  // namespace

TEST(AmountsPanel, stake_and_tax_handlers) {
    struct Case {
        const char* bets;
        const char* stake;
        const char* tax;
        const char* caption;
        const char* tag;
    } cases[] = {
        {"12", "2,00", "0", "24,00", "24,00"},
        {"12", "2,00", "5", "25,20", "24,00"},
        {"1234", "1,00", "10", "1.357,40", "1.234,00"},
    };
    for (const Case& c : cases) {
        BettingSummary s;
        s.lblscomgen = c.bets;
        // 12 bets at 2,00 make 24,00, and 5% tax makes 25,20. The caption shows the taxed amount
        // and the tag keeps the untaxed one, so a later tax change does not add tax on top of tax.
        stake_total_without_range(s, amounts(c.stake, "0,00", c.tax));
        EXPECT_EQ(s.total_caption, c.caption) << c.bets << " " << c.tax;
        EXPECT_EQ(s.total_tag, c.tag);
        EXPECT_TRUE(s.lblresamax.empty()) << "no win range: the yields stay empty";
    }
    BettingSummary none;
    // No number of bets is set, so there is no total to tax and the caption stays empty.
    tax_changed(none, amounts("1,00", "0,00", "5"));
    EXPECT_EQ(none.total_caption, "");
}

TEST(AmountsPanel, stake_change_over_a_win_range_shows_the_taxed_total_and_its_yields) {
    BettingSummary s;
    s.lblscomgen = "4";
    s.min_total_odds = c(1.2);
    s.max_total_odds = c(3.6);
    // The wins are stake x odds x bonus: 10 x 3,6 x 1,05 = 37,80 and 10 x 1,2 x 1,05 = 12,60. Four
    // bets cost 40,00, so the yields are 37,80 / 40 - 1 = -5,50% and 12,60 / 40 - 1 = -68,50%.
    stake_with_range(s, amounts("10,00", "5,00", "0"));
    EXPECT_EQ(s.total_caption, "40,00");
    EXPECT_EQ(s.lblvinmax, "37,80");
    EXPECT_EQ(s.lblvinmin, "12,60");
    EXPECT_EQ(s.lblresamax, "-5,50%");
    EXPECT_EQ(s.lblresamin, "-68,50%");
    EXPECT_TRUE(s.cmdvideo.enabled && s.cmdtabulato.enabled);
    // With a tax the total to pay includes it, as every other writer shows it.
    stake_with_range(s, amounts("10,00", "5,00", "5"));
    // The tag stays at the untaxed 40,00, while the yields are taken on the taxed 42,00: 37,80 /
    // 42 - 1 = -10,00%.
    EXPECT_EQ(s.total_tag, "40,00");
    EXPECT_EQ(s.total_caption, "42,00");
    EXPECT_EQ(s.lblresamax, "-10,00%");
    // A tax change keeps the wins and works out the total and yields again: 40 x 1,06 = 42,40, and
    // 37,80 / 42,40 - 1 = -10,85%.
    tax_changed(s, amounts("10,00", "5,00", "6"));
    EXPECT_EQ(s.total_caption, "42,40");
    EXPECT_EQ(s.lblresamax, "-10,85%");
    EXPECT_EQ(s.lblresamin, "-70,28%");
}

TEST(AmountsPanel, integrali_then_stake_then_bonus_keeps_the_win_range_of_the_bets) {
    // Integrali over four bets, then a new stake, then a new bonus: the win
    // range follows the bets at every step and is never left empty.
    const std::vector<Cents> odds = cents({1.2, 3.6, 2.0, 2.5});
    // Sets a maximum payable of 10000, far above the wins used here, so that the limit does not
    // turn the bonus change away.
    const auto payable_10000 = [](const char* stake, const char* bonus) {
        AmountInputs in = amounts(stake, bonus, "0");
        in.max_payable = "10000";
        return in;
    };
    BettingSummary s;
    s.lblscomgen = "4";
    s.total_caption = "4,00";
    // The range must be shown first: stake_with_range and bonus_with_range work on the range kept
    // in the summary. At a stake of 1,00 the highest win equals the highest odds, 3,60.
    show_win_range(s, total_odds_range(odds), amounts("1,00", "0,00", "0"), odds.size());
    EXPECT_EQ(s.lblvinmax, "3,60");
    stake_with_range(s, amounts("10,00", "0,00", "0"));
    EXPECT_EQ(s.lblvinmax, "36,00");
    // The empty list means there are no stabilised stakes, so the one stake of 10,00 applies to
    // each bet.
    ASSERT_TRUE(bonus_with_range(s, odds, {}, payable_10000("10,00", "5,00")));
    EXPECT_EQ(s.lblvinmax, "37,80");
    EXPECT_EQ(s.lblvinmin, "12,60");
    EXPECT_EQ(s.total_caption, "40,00");
    EXPECT_EQ(s.lblresamax, "-5,50%");
    EXPECT_TRUE(s.cmdvideo.enabled && s.cmdtabulato.enabled);
    // Stabilised stakes: each bet's own stake.
    ASSERT_TRUE(bonus_with_range(s, odds, cents({0, 10, 2, 5, 4}), payable_10000("10,00", "10,00")));
    // Stakes count from 1 and slot 0 is unused, so 10 belongs to odds 1,2 and 2 to odds 3,6. The
    // highest odds therefore give the lowest win, and the range cannot be taken from the lowest
    // and highest odds.
    EXPECT_EQ(s.lblvinmin, "7,92");   // 3,6 x 2 x 1,10
    EXPECT_EQ(s.lblvinmax, "13,20");  // 1,2 x 10 x 1,10
    // No range shown, a single bet, or a win past the maximum payable: the
    // refresh runs instead and nothing is changed here.
    BettingSummary cleared;
    cleared.lblscomgen = "4";
    // The number of bets is set but no win range is, so the call returns false and leaves the
    // labels empty.
    EXPECT_FALSE(bonus_with_range(cleared, odds, {}, payable_10000("10,00", "5,00")));
    EXPECT_TRUE(cleared.lblvinmax.empty());
    BettingSummary single = s;
    single.lblscomgen = "1";
    EXPECT_FALSE(bonus_with_range(single, odds, {}, payable_10000("10,00", "5,00")));
    AmountInputs payable = amounts("10,00", "50,00", "0");
    // 10 x 3,6 with a bonus of 50% is 54, above the 50 allowed, so the call returns false and the
    // old highest win stays.
    payable.max_payable = "50";
    BettingSummary over = s;
    EXPECT_FALSE(bonus_with_range(over, odds, {}, payable));
    EXPECT_EQ(over.lblvinmax, s.lblvinmax);
}

TEST(AmountsPanel, max_payable_items_and_maxsc_file) {
    // Item i stands for (i + 1) thousand, so index 9 is 10.000,00 and index 99 the last one
    // tested, 100.000,00.
    EXPECT_EQ(max_payable_item(0), "1.000,00");
    EXPECT_EQ(max_payable_item(24), "25.000,00");
    EXPECT_EQ(max_payable_item(99), "100.000,00");
    EXPECT_EQ(max_payable_whole("25.000,00"), "25000");
    qd::test::TempDir dir;
    const std::string path = dir.str() + "/maxsc.dat";
    // The file does not exist yet. Reading gives the default index 9 and also creates the file
    // with it, as the next check shows.
    EXPECT_EQ(read_max_payable_index(path), 9);
    EXPECT_EQ(qd::rt::read_file_bytes(path), "9\r\n");
    write_max_payable_index(path, 24);
    EXPECT_EQ(qd::rt::read_file_bytes(path), "24\r\n");
    EXPECT_EQ(read_max_payable_index(path), 24);
    // 99 is accepted and 100 is not. Zero, negative numbers, unreadable text, an empty file and a
    // number too long to hold all fall back to 9. Blanks around the number are ignored, and "5,3"
    // is read up to the comma.
    const std::pair<const char*, int> stored[] = {
        {"0\r\n", 9}, {"99\r\n", 99}, {"100\r\n", 9}, {"-3\r\n", 9}, {"abc\r\n", 9}, {"", 9}, {" 7 \r\n", 7},
        {"5,3\r\n", 5}, {"99999999999999999999\r\n", 9},
    };
    for (const auto& [bytes, index] : stored) {
        qd::rt::write_file_atomic(path, bytes);
        EXPECT_EQ(read_max_payable_index(path), index) << bytes;
    }
}

// ---- stabilisation ---------------------------------------------------------------

TEST(Stabilisation, rounding_rules) {
    // A stake to the cent first (half to even), then up to five cents.
    const std::pair<const char*, double> five_cents[] = {
        {"0,51875", 0.55}, {"13,8333", 13.85}, {"27,6667", 27.70}, {"5,00", 5.00}, {"1,0375", 1.05}, {"1,25", 1.25},
    };
    // parse_cents does the first rounding and round_up_to_five_cents the second: "0,51875" becomes
    // 0,52 and then 0,55. An amount that is already a multiple of five cents, such as 1,25, stays
    // as it is.
    for (const auto& [in, out] : five_cents) EXPECT_EQ(round_up_to_five_cents(*qd::rt::parse_cents(in)), c(out)) << in;
    // The nearest multiple is taken and an exact half goes down: 4,50 gives 3, 4,55 gives 6. The
    // result does not fall below 3, so 1,20 gives 3 and not 0.
    const std::pair<double, double> threes[] = {{4.50, 3}, {4.55, 6}, {2.90, 3}, {8.00, 9}, {1.20, 3}, {6.0, 6}};
    for (const auto& [in, out] : threes) EXPECT_EQ(round_to_multiple_of_three(c(in)), c(out)) << in;
}

namespace {

// One stabilisation with defaults for what a test leaves out. The unit stake and index have to
// agree, since index 0 stands for 1,00 and index 1 for 2,00; 1999 is the last entry, 2000,00.
struct StabRun {
    std::vector<Cents> odds;
    double unit;
    StabilisationMode mode = StabilisationMode::Normal;
    const char* tax = "0";
    double bonus = 0;
    int index = 0;
    int first = 0;
    int last = 1999;
};

// Builds the input from the short form and runs it. The total to pay is unit stake x number of
// bets with the tax added. The input points to the odds in r, so r has to last until the call
// returns.
StabilisationResult run(const StabRun& r, std::vector<int>* raised_to = nullptr) {
    StabilisationInput in;
    in.total_odds = &r.odds;
    in.unit_stake = c(r.unit);
    const auto n = static_cast<std::int64_t>(r.odds.size());
    const Cents tax = *qd::rt::parse_cents(r.tax);
    in.total_to_pay = taxed_total(c(r.unit) * n, tax);
    in.stake_index = r.index;
    in.first_stake_index = r.first;
    in.last_stake_index = r.last;
    in.mode = r.mode;
    in.tax_percent = tax;
    in.bonus_percent = c(r.bonus);
    // Called when the unit stake has to go up. It returns the stake of the entry, index + 1, with
    // the new taxed total, and notes the index if the test asked for it. It holds references to
    // locals, so it must not be kept after run returns.
    in.raise = [&](int index) {
        if (raised_to) raised_to->push_back(index);
        const Cents u = Cents::units(index + 1);
        return RaisedStake{u, taxed_total(u * n, tax)};
    };
    return stabilise(in);
}

}  // namespace

TEST(Stabilisation, worked_examples_by_mode) {
    // Two bets at odds 2,0 cost 2,00 and a win returns 2,00. Nothing is gained, so the request is
    // refused.
    EXPECT_EQ(run({cents({2.0, 2.0}), 1.0}).outcome, StabilisationOutcome::Refused);

    // At odds 3,0 either win returns 3,00 on the 2,00 paid, a yield of 50% on both sides. Slot 0
    // of the stakes is unused.
    StabilisationResult even = run({cents({3.0, 3.0}), 1.0});
    ASSERT_EQ(even.outcome, StabilisationOutcome::Stabilised);
    EXPECT_EQ(even.stakes, cents({0, 1.0, 1.0}));
    EXPECT_EQ(even.total_caption, "2,00");
    EXPECT_EQ(even.lblresamax, "50,00%");
    EXPECT_EQ(even.lblresamin, "50,00%");

    // The stakes even out the wins: 5,00 x 2,5 and 1,25 x 10 both return 12,50 on 6,25 paid, a
    // yield of 100%. The index is 1 because the unit stake is 2,00.
    StabilisationResult normal = run({cents({2.5, 10.0}), 2.0, StabilisationMode::Normal, "0", 0, 1, 1});
    ASSERT_EQ(normal.outcome, StabilisationOutcome::Stabilised);
    EXPECT_EQ(normal.stakes, cents({0, 5.0, 1.25}));
    EXPECT_EQ(normal.total_caption, "6,25");
    EXPECT_EQ(normal.lblvinmax, "12,50");
    EXPECT_EQ(normal.lblresamin, "100,00%");

    // The same bets with 5,00 rounded to 6 and 1,25 raised to 3. The wins are no longer equal,
    // 15,00 and 30,00 on 9,00 paid, but the lower one still exceeds the total, so there is no
    // warning.
    StabilisationResult threes = run({cents({2.5, 10.0}), 2.0, StabilisationMode::MultiplesOf3, "0", 0, 1, 1});
    ASSERT_EQ(threes.outcome, StabilisationOutcome::Stabilised);
    EXPECT_EQ(threes.stakes, cents({0, 6.0, 3.0}));
    EXPECT_EQ(threes.total_caption, "9,00");
    EXPECT_EQ(threes.lblvinmin, "15,00");
    EXPECT_EQ(threes.lblvinmax, "30,00");
    EXPECT_EQ(threes.lblresamin, "66,67%");
    EXPECT_EQ(threes.lblresamax, "233,33%");
    EXPECT_FALSE(threes.warning);
}

TEST(Stabilisation, a_stake_below_one_raises_the_unit_stake_and_starts_again) {
    std::vector<int> raised;
    // At 1,00 the second stake is 0,51875, rounded to 0,55 and below 1, so the unit stake goes up
    // to entry 1, 2,00. Now the stakes are 27,6667 and 1,0375, rounded up to 27,70 and 1,05. The
    // wins are 41,55 and 42,00 on 28,75 paid.
    StabilisationResult r = run({cents({1.5, 40.0}), 1.0}, &raised);
    ASSERT_EQ(r.outcome, StabilisationOutcome::Stabilised);
    EXPECT_EQ(raised, (std::vector<int>{1}));
    EXPECT_EQ(r.stakes, cents({0, 27.70, 1.05}));
    EXPECT_EQ(r.total_caption, "28,75");
    EXPECT_EQ(r.lblvinmin, "41,55");
    EXPECT_EQ(r.lblvinmax, "42,00");
    EXPECT_EQ(r.lblresamin, "44,52%");
    EXPECT_EQ(r.lblresamax, "46,09%");
    // In "Multipli di 3" a stake below 1 raises nothing.
    raised.clear();
    // Rounding to multiples of three already lifts such a stake to 3, so there is no reason to
    // raise the unit stake.
    EXPECT_EQ(run({cents({1.5, 40.0}), 1.0, StabilisationMode::MultiplesOf3}, &raised).raises, 0);
    EXPECT_TRUE(raised.empty());
}

TEST(Stabilisation, raises_stop_after_five_entries_and_at_the_last_entry) {
    // Nine bets at 1,01 and one at 1000: the last stake is about a tenth of
    // the unit stake, below 1 up to 6,00.
    std::vector<Cents> odds(9, c(1.01));
    odds.push_back(c(1000.0));
    std::vector<int> raised;
    StabilisationResult r = run({odds, 1.0}, &raised);
    EXPECT_EQ(r.outcome, StabilisationOutcome::Refused);
    // The five raises go from 2,00 to 6,00. At 6,00 the last stake is still only about 0,61, and
    // the request is refused without trying a sixth entry.
    EXPECT_EQ(raised, (std::vector<int>{1, 2, 3, 4, 5}));
    // A stake below 1 at the last entry (2000,00): no entry to raise to, the
    // refusal.
    std::vector<Cents> many(2499, c(1.01));
    many.push_back(c(1.0e6));
    StabRun last{many, 2000.0};
    // The run starts at the last entry, so the raise function must not be called. With 2500 bets
    // the last stake is about 0,80 even at a unit stake of 2000,00.
    last.index = last.first = 1999;
    raised.clear();
    EXPECT_EQ(run(last, &raised).outcome, StabilisationOutcome::Refused);
    EXPECT_TRUE(raised.empty());
}

TEST(Stabilisation, tax_and_bonus_enter_total_wins_and_yields) {
    // The first test compares with the taxed total (4,40): k = 12,5 * 2 / 4,4.
    StabilisationResult r = run({cents({2.5, 10.0}), 2.0, StabilisationMode::Normal, "10", 10.0, 1, 1});
    // k is about 5,68, and k x 2 / odds gives 4,545 and 1,136, rounded up to 4,55 and 1,15. They
    // cost 5,70, or 6,27 with 10% tax. The wins of 11,375 and 11,50 become 12,51 and 12,65 with
    // the bonus, and 12,65 / 6,27 - 1 = 101,75%.
    ASSERT_EQ(r.outcome, StabilisationOutcome::Stabilised);
    EXPECT_EQ(r.stakes, cents({0, 4.55, 1.15}));
    EXPECT_EQ(r.total_tag, "5,70");      // before the tax
    EXPECT_EQ(r.total_caption, "6,27");  // with it
    EXPECT_EQ(r.lblvinmax, "12,65");     // 11,50 with the bonus
    EXPECT_EQ(r.lblvinmin, "12,51");
    EXPECT_EQ(r.lblresamax, "101,75%");  // on the taxed total
}

TEST(Stabilisation, multiples_of_three_warn_when_a_bet_cannot_return_the_sum) {
    // 15,85 goes down to 15 and 0,35 up to 3: 15 * 2,2 = 33 is not above 33.
    StabilisationResult r = run({cents({2.2, 2.2, 100.0}), 1.0, StabilisationMode::MultiplesOf3});
    // The warning does not change the outcome: the stakes are still given, and the caller has to
    // look at the warning separately.
    ASSERT_EQ(r.outcome, StabilisationOutcome::Stabilised);
    EXPECT_TRUE(r.warning);
    EXPECT_EQ(r.stakes, cents({0, 15.0, 15.0, 3.0}));
    EXPECT_EQ(r.total_caption, "33,00");
}

TEST(Stabilisation, undo_values_keep_the_ten_texts_in_order) {
    BettingSummary s;
    s.lblvinmin = "a";
    s.lblvinmax = "b";
    s.lblresamax = "c";
    s.lblresamin = "d";
    s.vinmin_tag = "e";
    s.vinmax_tag = "f";
    s.total_tag = "i";
    s.total_caption = "j";
    const StabilisationSavedValues v = save_stabilisation_values(s);
    // The values are compared by position. The seventh and eighth were not set above and must come
    // back empty, so a swapped or missing text shows up here.
    EXPECT_EQ(v, (StabilisationSavedValues{"a", "b", "c", "d", "e", "f", "", "", "i", "j"}));
    BettingSummary back;
    // Restoring into a fresh summary and saving again must give the same ten texts. This covers
    // the saved texts only; the controls are covered by the next test.
    restore_stabilisation_values(back, v);
    EXPECT_EQ(save_stabilisation_values(back), v);
}

// The panel of a stabilised system and its undo: the undo gives back every
// control the stabilisation hid or showed.
TEST(Stabilisation, the_undo_gives_back_the_controls_the_stabilised_panel_changed) {
    // The panel of generated bets ready to be stabilised.
    BettingSummary before;
    before.Command13 = {true, true};
    before.cmbstabilizza.visible = true;
    before.cmbScomm.visible = before.Label8_6.visible = true;
    before.Command18.visible = false;
    // The copy is changed while the original stays as the state to compare with after the undo.
    BettingSummary s = before;
    StabilisationResult r;
    r.total_caption = "12,35";
    r.lblvinmax = "20,00";
    show_stabilised(s, r);
    // With stabilised stakes there is no single unit stake, so the label says the stakes vary and
    // the stake box is hidden.
    EXPECT_EQ(s.Label7, std::string(kVariableStakes));
    EXPECT_EQ(s.total_caption, "12,35");
    EXPECT_FALSE(s.cmbScomm.visible);
    EXPECT_FALSE(s.Command13.visible);
    EXPECT_TRUE(s.Command18.visible && s.Command18.enabled);
    // Brings back the label and the controls. The amount texts are a separate matter and come back
    // through restore_stabilisation_values.
    show_unit_stake_controls(s);
    EXPECT_EQ(s.Label7, before.Label7);
    // The pointers to members let one loop compare the visibility of five controls. Command13 is
    // then compared whole, so its enabled state must come back too.
    for (auto c : {&BettingSummary::cmbScomm, &BettingSummary::Label8_6, &BettingSummary::cmbstabilizza,
                   &BettingSummary::Command13, &BettingSummary::Command18})
        EXPECT_EQ((s.*c).visible, (before.*c).visible);
    EXPECT_EQ(s.Command13, before.Command13);
}

// ---- print panels and viewer ---------------------------------------------------------

TEST(PrintPanels, development_and_probability_ranges) {
    // The summary alone does not use the development range, so a range that runs backwards is
    // accepted there. The options that print the development refuse it, while equal ends are a
    // valid range of one.
    EXPECT_TRUE(development_range_ok(PrintOption::Summary, "5", "2"));
    EXPECT_FALSE(development_range_ok(PrintOption::SummaryAndDevelopment, "5", "2"));
    EXPECT_FALSE(development_range_ok(PrintOption::Development, "5", "2"));
    EXPECT_TRUE(development_range_ok(PrintOption::Development, "2", "2"));
    struct Case {
        const char* from;
        const char* to;
        bool ok;
        std::optional<std::string> lowered;
        bool focus_first;
    } cases[] = {
        {"1", "10", true, std::nullopt, false},   {"1", "25", true, "20", false},
        {"5", "3", false, std::nullopt, true},    {"0", "5", false, std::nullopt, false},
        {"", "", false, std::nullopt, false},     {"3", "0", false, std::nullopt, true},
        {"30", "40", false, "20", true},
    };
    for (const Case& c : cases) {
        // The upper end is first lowered to the limit of 20, and then the order is checked. 1-25
        // becomes 1-20 and passes; 30-40 becomes 30-20 and fails with the focus on the first box.
        // A start of 0 or an empty one fails without moving the focus there, while 3-0 fails as a
        // wrong order.
        const ProbabilityRangeCheck r = check_probability_range(c.from, c.to, 20);
        EXPECT_EQ(r.ok, c.ok) << c.from << "-" << c.to;
        EXPECT_EQ(r.to_text, c.lowered) << c.from << "-" << c.to;
        EXPECT_EQ(r.focus_first, c.focus_first) << c.from << "-" << c.to;
    }
}

TEST(PrintPanels, viewer_steps) {
    // On the last bet there is no further step, so the result is empty and not a step to the same
    // bet.
    EXPECT_EQ(avanti_step("3", 3), std::nullopt);
    ASSERT_TRUE(avanti_step("2", 3));
    EXPECT_EQ(avanti_step("2", 3)->txtvai, "3");
    // The arrow is switched off on arriving at the last bet, 3 of 3, and stays on when the step
    // goes from 1 to 2.
    EXPECT_TRUE(avanti_step("2", 3)->disable_avanti);
    EXPECT_FALSE(avanti_step("1", 3)->disable_avanti);
    EXPECT_EQ(indietro_step("1"), std::nullopt);
    // A box showing 0 is treated like the first bet, so a step back cannot go below 1.
    EXPECT_EQ(indietro_step("0"), std::nullopt);
    EXPECT_EQ(indietro_step("3")->txtvai, "2");
    const VaiStep last = vai_step("3", 3);
    EXPECT_EQ(last.bet, 3);
    EXPECT_EQ(last.lblconta, "3");
    // An arrow has three states here: true, false or no value. Going to the last bet turns the
    // forward arrow off and gives no order for the other; a bet in the middle turns the back arrow
    // on and gives none for the forward one.
    EXPECT_EQ(last.arrows.avanti, false);
    EXPECT_EQ(last.arrows.indietro, std::nullopt);
    const VaiStep mid = vai_step("2", 3);
    EXPECT_EQ(mid.arrows.avanti, std::nullopt);
    EXPECT_EQ(mid.arrows.indietro, true);
}
