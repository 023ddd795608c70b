// Bet rows, their order, stakes and wins, and the ruled boxes of the
// betting-window printouts as they are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/print/recording_surface.h"
#include "printing/betting_print.h"
#include "printing/f1_development_printout.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::betting::MatchInPlay;

namespace {

// The table is one longer than the list because rows count from 1 and row 0 stays unused. Letters
// record the starting place: codes {9, 4} give row 1 "a" and row 2 "b", so a row order can be read
// as a string.
BetRowTable rows_with_codes(std::vector<int> codes) {
    BetRowTable rows(codes.size() + 1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        rows[i + 1].code = codes[i];
        rows[i + 1].match = std::string(1, static_cast<char>('a' + i));
    }
    return rows;
}

// Stopping at r >= 1 skips the unused row 0 and keeps the unsigned index from wrapping. The table
// must hold at least row 0; with nothing else in it the result is "".
std::string read_back(const BetRowTable& rows) {
    std::string s;
    for (std::size_t r = rows.size() - 1; r >= 1; --r) s += rows[r].match;
    return s;
}

// Three matches: no schedule code, 123 and 7; two bets.
GeneratedBetList three_matches() {
    GeneratedBetList b;
    b.matches = {MatchInPlay{"Milan-Inter", 1, "...", "...", {3, 4}},
                 MatchInPlay{"Roma-Lazio", 2, "123", "21", {19}},
                 MatchInPlay{"Ajax-PSV", 3, "7", "5", {29}}};
    // A bet's event text takes two digits per match and its odds text six characters per match,
    // both in match order. "041929" is therefore X, GG and Und. with odds 3,20, 1,80 and 2,00,
    // whose product is the 11,52 below.
    b.set_bet_texts({"031929", "041929"}, {"  1,50  1,80  2,00", "  3,20  1,80  2,00"});
    b.bet_total_odds = qd::test::cents({5.4, 11.52});
    b.most_match_events = 2;
    return b;
}

}  // namespace

// The expected strings fix the exact permutation, not just a descending order. Four equal codes
// turn "abcd" into "cdab", so a stable sort, which would leave "abcd", fails here even though its
// codes are in order.
TEST(BetRowSort, orders_by_code_highest_first_and_leaves_equal_codes_as_the_quicksort_does) {
    struct Case {
        std::vector<int> codes;
        const char* sorted;   // rows 1..n after the sort
        const char* read;     // rows n..1, as every reader walks them
    } cases[] = {
        {{}, "", ""},
        {{9}, "a", "a"},
        {{-1, -1, 7}, "cba", "abc"},
        {{5, -1, 5, -1, 5}, "ceadb", "bdaec"},
        {{1, 2, 3, 4}, "dcba", "abcd"},
        {{12, -1, 7}, "acb", "bca"},
        {{0, 0, 0, 0}, "cdab", "badc"},
        {{-1, 0}, "ba", "ab"},
    };
    for (const Case& c : cases) {
        BetRowTable rows = rows_with_codes(c.codes);
        // Both bounds are row numbers and the upper one is included. With no codes the call gets 1
        // and 0, an empty range that must leave the table alone.
        ordina_SCOMMESSA(rows, 1, static_cast<std::int64_t>(c.codes.size()));
        std::string sorted;
        for (std::size_t r = 1; r < rows.size(); ++r) sorted += rows[r].match;
        EXPECT_EQ(sorted, c.sorted) << c.codes.size();
        EXPECT_EQ(read_back(rows), c.read);
    }
}

TEST(BetRows, gathered_codes_odds_texts_and_the_missing_schedule_code) {
    const GeneratedBetList b = three_matches();
    const BetRowTable football = gather_bet_rows(b, 2, RowTexts::Football);
    // Three matches and the unused row 0. The check is fatal because the lines below index rows 1
    // to 3.
    ASSERT_EQ(football.size(), 4u);
    // Bet 2 plays event 04 on the first match, hence "X" and 3,20. The code text "..." becomes -1,
    // which sorts below real codes, and the odds keep the two leading blanks of their
    // six-character field.
    EXPECT_EQ(football[1], (BetRow{"...", -1, "Milan-Inter", "R.F.(90°)", "X", "  3,20"}));
    EXPECT_EQ(football[2], (BetRow{"21", 123, "Roma-Lazio", "GG/NG", "GG", "  1,80"}));
    EXPECT_EQ(football[3].value, "Und.");
    EXPECT_EQ(code_text(-1), "...");
    EXPECT_EQ(code_text(123), "0123");
    // Zero is a real code and is padded to four digits like 123; just the -1 of a missing code
    // turns into dots.
    EXPECT_EQ(code_text(0), "0000");

    GeneratedBetList f1;
    f1.matches = {MatchInPlay{"Rossi - Ferrari", 0, "...", "...", {4}}, MatchInPlay{"Verdi", 0, "12", "...", {7}}};
    f1.set_bet_texts({"0407"}, {"  1,10  4,00"});
    f1.bet_total_odds = qd::test::cents({4.4});
    // The brackets mark what went through the translator, so the expected rows show that event
    // texts are translated while the driver's name and the odds are not.
    const auto shout = [](const std::string& s) { return "<" + s + ">"; };
    const BetRowTable shortened = gather_bet_rows(f1, 1, RowTexts::F1Short, shout);
    // Every event text in the printout's language, the short ones too.
    EXPECT_EQ(shortened[1], (BetRow{"", -1, "Rossi - Ferrari", "", "<Class.>", "  1,10"}));
    EXPECT_EQ(shortened[2].value, "<Pole Posit.>");
    // The full form puts the whole event name in both type and value, whereas the short form above
    // leaves the type empty and abbreviates the value.
    const BetRowTable full = gather_bet_rows(f1, 1, RowTexts::F1Full, shout);
    EXPECT_EQ(full[2].value, "<Pole Position>");
    EXPECT_EQ(full[2].type, "<Pole Position>");
    // The name ends at the first " - ", so later separators go with the rest; a text without one
    // comes back whole.
    EXPECT_EQ(driver_name("Rossi - Ferrari - B"), "Rossi");
    EXPECT_EQ(driver_name("Verdi"), "Verdi");

    // A bet beyond the list gives empty rows, never a read outside it.
    EXPECT_EQ(gather_bet_rows(b, 3, RowTexts::Football)[1], BetRow{});
}

// The win is stake times total odds, raised by the bonus percentage and rounded once at the end.
// In the first case 2,00 x 3,50 = 7,00, and 10 % more gives 7,70.
TEST(BetStakeAndWin, unit_or_stabilised_stake_bonus_rounded_to_cents_without_tax) {
    GeneratedBetList b = three_matches();
    // Total odds start at element 0 for bet 1, while the stakes below are indexed by the bet
    // number itself and leave element 0 unused. Mixing the two conventions shifts a bet to its
    // neighbour's values.
    b.bet_total_odds = qd::test::cents({3.5, 1234.5});
    struct Case {
        std::vector<qd::rt::Cents> stakes;
        std::size_t bet;
        const char* unit;
        const char* bonus;
        const char* stake_text;
        double stake;
        double win;
    } cases[] = {
        {{}, 1, "2,00", "10,00", "2,00", 2.0, 7.7},
        {{}, 1, "2,00", "0,00", "2,00", 2.0, 7.0},
        {{}, 1, "2,00", "0", "2,00", 2.0, 7.0},
        // 5250,525 exactly: to the even cent.
        {{}, 1, "1500,00", "0,01", "1500,00", 1500.0, 5250.52},
        {{}, 2, "1,00", "119,01", "1,00", 1.0, 2703.68},
        {qd::test::cents({0}), 1, "3,00", "0,00", "3,00", 3.0, 10.5},  // only element 0: the unit stake
        // 2,25 x 1.234,50 = 2.777,625: to the even cent.
        {qd::test::cents({0, 1.5, 2.25}), 2, "3,00", "0,00", "2,25", 2.25, 2777.62},
        {qd::test::cents({0, 1234.5, 1.0}), 1, "3,00", "0,00", "1.234,50", 1234.5, 4320.75},
    };
    for (const Case& c : cases) {
        // With no element for the bet, as in an empty list, the unit stake text is used and echoed
        // as typed: "1500,00" gets no thousands point, while a stabilised 1234,5 is formatted as
        // "1.234,50".
        b.bet_stakes = c.stakes;
        const StakeAndWin s = bet_stake_and_win(b, c.bet, c.unit, c.bonus);
        EXPECT_EQ(s.stake_text, c.stake_text) << c.unit << " " << c.bonus;
        EXPECT_EQ(s.stake, qd::test::cents(c.stake));
        EXPECT_EQ(s.win, qd::test::cents(c.win)) << c.unit << " " << c.bonus;
    }
}

// A stake is written as every amount is ("###,##0.00", decimal comma),
// whatever the language.
TEST(F1StakeText, amount_text_with_a_decimal_comma_and_the_tax_taken_off) {
    F1DecompositionBets bets;
    // Slot 0 carries the bet's stake and total odds, and its rows start at slot 1. The padded code
    // and driver are there to show the trimming, which must keep the double blank inside the name.
    auto bet = [](double stake, float odds) {
        std::vector<F1DecompositionSlot> slots(3);
        slots[0].stake = *qd::betting::BetStake::nearest(stake);
        slots[0].total_odds = odds;
        slots[1].code = "  12 ";
        slots[1].driver = " Mario  Rossi   ";
        return slots;
    };
    bets.tables[0] = {bet(1.05, 2),    bet(0.5, 3),        bet(10, 4), bet(-0.5, 1), bet(1234567.0, 1),
                      bet(0.605, 2),   bet(12345678.05, 2)};
    // x is the bet's number from 1, g the group's index from 0, and tassa asks for the tax to be
    // taken off: 1,05 with 5 % is 1,05 / 1,05 = 1,00. An empty group gives no value, but an index
    // past the groups gives the text "0".
    struct Case {
        std::int64_t x;
        int g;
        bool tassa;
        const char* tax;
        std::optional<std::string> text;
    } cases[] = {
        {1, 0, false, "5", "1,05"}, {1, 0, true, "5", "1,00"},   {1, 0, true, "0", "1,05"},
        {2, 0, false, "0", "0,50"}, {3, 0, false, "0", "10,00"}, {4, 0, false, "0", "-0,50"},
        {5, 0, false, "0", "1.234.567,00"},
        // 0,55 with 10 % on top: to the cent, an exact half to the even one;
        // without the tax, the unit stake it was made of.
        {6, 0, false, "0", "0,60"}, {6, 0, true, "10", "0,55"},
        // A stake a Single cannot hold, to the cent.
        {7, 0, false, "0", "12.345.678,05"},
        {8, 0, false, "0", std::nullopt},  // beyond the table
        {1, 1, false, "0", std::nullopt},  // a group never developed
        {1, 12, false, "0", "0"},          // no such group
    };
    for (const Case& c : cases) EXPECT_EQ(trova_importo(bets, c.x, c.g, c.tassa, c.tax), c.text) << c.x << c.g;
    EXPECT_EQ(trova_codice(bets, 1, 1, 0), "12");
    EXPECT_EQ(trova_partite(bets, 1, 1, 0), "Mario  Rossi");
    // The second argument is the row, and this bet has slots 0 to 2, so row 3 has no value. A
    // negative group, checked next, gives an empty text instead.
    EXPECT_EQ(trova_codice(bets, 1, 3, 0), std::nullopt);
    EXPECT_EQ(trova_codice(bets, 1, 1, -1), "");
    EXPECT_EQ(trova_quotatot(bets, 3, 0), 4.0f);
    // The filtered list holds the numbers of the kept bets, so the second kept bet is bet 5 and a
    // third does not exist.
    bets.filtered[0] = {3, 5};
    EXPECT_EQ(trova_xfiltr(bets, 2, 0), 5);
    EXPECT_EQ(trova_xfiltr(bets, 3, 0), std::nullopt);
}

namespace {

// The x of the vertical rules a box procedure drew, as column counts of w(n).
std::vector<int> rule_columns(const qd::print::RecordingSurface& rec, const BoxMetrics& m, double x0) {
    // Dividing by the width of one column turns positions into whole counts, and rounding removes
    // floating-point noise. Drawing order is kept, so the expected lists also require the rules to
    // be drawn from left to right.
    std::vector<int> cols;
    for (const auto& l : rec.lines())
        if (l.x1 == l.x2) cols.push_back(static_cast<int>(std::lround((l.x1 - x0) / m.w[1])));
    return cols;
}

// Middle of a recorded text, as a column count from x0.
double text_middle(const qd::print::TextOp& t, const BoxMetrics& m, double x0) {
    return (t.x + t.width / 2 - x0) / m.w[1];
}

}  // namespace

TEST(BetBoxes, three_box_geometries_and_their_cells) {
    struct Case {
        BoxStyle style;
        std::vector<int> rules;
        // These centres are not always halfway between the rules: in the Football box "Cod." is
        // centred on 9 between rules 6 and 13, and the "Partite" title on 25 while its cell is on
        // 23.5.
        std::vector<std::pair<std::string, double>> titles;  // text, middle in columns
        std::vector<std::pair<std::string, double>> cells;
    } cases[] = {
        {BoxStyle::Football,
         {0, 6, 13, 35, 45, 50, 57},
         {{"Pal.", 2.5}, {"Cod.", 9}, {"Partite", 25}, {"Tipologia", 40}, {"Sel.", 47.5}, {"Quota", 53.5}},
         {{"21", 2.5}, {"0123", 9}, {"Roma-Lazio", 23.5}, {"GG/NG", 40}, {"GG", 47.5}, {"1,80", 53.5}}},
        {BoxStyle::F1Betting,
         {0, 5, 35, 50, 57},
         {{"Cod.", 2.5}, {"Pilota", 20}, {"Evento", 42.5}, {"Quota", 53.5}},
         {{"0123", 2.5}, {"Roma", 20}, {"GG", 42.5}, {"1,80", 53.5}}},
        {BoxStyle::F1Decomposition,
         {0, 5, 32, 50, 57},
         {{"Cod.", 2.5}, {"Piloti", 18.5}, {"Evento", 41}, {"Quota", 53.5}},
         {{"0123", 2.5}, {"Roma - Lazio", 18.5}, {"GG", 41}, {"1,80", 53.5}}},
    };
    for (const Case& c : cases) {
        qd::print::RecordingSurface rec;
        intestazione_licenza(rec, true);
        const BoxMetrics m = BoxMetrics::measure(rec);
        // Clearing after the measurement drops the page header, so the counts below see nothing
        // but the box.
        rec.clear();
        const double x0 = 3, y0 = 20;
        const double next = intestazione_scommessa(rec, m, c.style, x0, y0, untranslated);
        // The title row is 1.25 text heights tall and its text starts 0.125 below the top, which
        // leaves the same gap above and below. The returned y is where the first bet row goes.
        EXPECT_DOUBLE_EQ(next, y0 + 1.25 * m.h);
        auto rules = rule_columns(rec, m, x0);
        EXPECT_EQ(rules, c.rules);
        auto texts = rec.texts();
        ASSERT_EQ(texts.size(), c.titles.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            EXPECT_EQ(texts[k].text, c.titles[k].first);
            EXPECT_NEAR(text_middle(texts[k], m, x0), c.titles[k].second, 1e-6) << texts[k].text;
            EXPECT_DOUBLE_EQ(texts[k].y, y0 + 0.125 * m.h);
            EXPECT_EQ(texts[k].font.size, 8);
        }
        rec.clear();
        // The blanks around the dash matter in the F1 betting box, which cuts the name to "Roma";
        // the decomposition box prints "Roma - Lazio" whole.
        const std::string match = c.style == BoxStyle::Football ? "Roma-Lazio" : "Roma - Lazio";
        // The schedule field reaches the decomposition box only as the text of an unreadable code.
        const std::string schedule = c.style == BoxStyle::Football ? "21" : "";
        l_riga(rec, m, c.style, x0, next, BetRow{schedule, 123, match, "GG/NG", "GG", "  1,80"});
        EXPECT_EQ(rule_columns(rec, m, x0), c.rules);
        const auto row_lines = rec.lines();
        EXPECT_TRUE(std::all_of(row_lines.begin(), row_lines.end(),
                                [](const auto& l) { return l.x1 == l.x2; }));  // rows draw no horizontal rule
        texts = rec.texts();
        ASSERT_EQ(texts.size(), c.cells.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            // Football and F1 betting odds keep their blanks; the decomposition trims.
            std::string shown = texts[k].text;
            shown.erase(0, shown.find_first_not_of(' '));
            EXPECT_EQ(shown, c.cells[k].first);
            // The centre is taken from the text as recorded, with its leading blanks, not from the
            // stripped copy compared above.
            EXPECT_NEAR(text_middle(texts[k], m, x0), c.cells[k].second, 1e-6) << texts[k].text;
        }
    }
}

TEST(BetBoxes, total_cell_ends_half_a_blank_inside_and_zero_texts) {
    qd::print::RecordingSurface rec;
    intestazione_licenza(rec, true);
    const BoxMetrics m = BoxMetrics::measure(rec);
    rec.clear();
    l_riga_small(rec, m, 1, 10, "Quota Tot. 3,50");
    const auto t = rec.texts().at(0);
    EXPECT_NEAR(t.x + t.width, 1 + m.w[57] - m.w[1] / 2, 1e-9);
    rec.clear();
    // "0" is blanked in a betting box but printed by the decomposition box and by allinea_sx.
    l_riga(rec, m, BoxStyle::Football, 1, 10, BetRow{"0", 5, "0", "", "", ""});
    l_riga(rec, m, BoxStyle::F1Decomposition, 1, 10, BetRow{"", 5, "0", "", "", ""});
    allinea_sx(rec, "0", 40, 3);
    std::vector<std::string> texts;
    for (const auto& op : rec.texts()) texts.push_back(op.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "0"), 2);
    // The x given to allinea_sx is the right edge: the text ends at 40 whatever its width.
    EXPECT_NEAR(rec.texts().back().x + rec.texts().back().width, 40, 1e-9);
}
