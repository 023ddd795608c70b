// Event catalogue, amount texts, choice lists and the link condition reset.
#include <gtest/gtest.h>

#include "tests/support/cents_of.h"

#include <set>

#include "analysis/event_codes.h"
#include "betting/amounts.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"

using namespace qd::betting;
using qd::analysis::kExactScores;

// --- catalogue ------------------------------------------------------------------

TEST(EventCatalogue, type_and_value_texts_at_the_edges_and_where_they_repeat) {
    struct Case {
        int code;
        const char* type;
        const char* value;
        const char* button;
    };
    // Codes 2 and 66 lie just outside the football range 3..65 and must give empty texts, not a
    // neighbour's. The other rows show where texts repeat or differ: value "A" belongs to both
    // "Segna" (15) and "Non Segna" (17), and code 6 has value "1" but button "P1", so neither a
    // value nor a caption identifies an event by itself.
    const Case cases[] = {
        {2, "", "", ""},
        {66, "", "", ""},
        {3, "R.F.(90°)", "1", "1"},
        {6, "R.P.(45°)", "1", "P1"},
        {9, "R.H.(90°)", "1", "H1"},
        {15, "Segna", "A", "A"},
        {17, "Non Segna", "A", "A"},
        {28, "Somma Gol", "Disp", "Disp."},
        {29, "Und./Over", "Und.", "Under"},
        {39, "Par/Fin", "2/2", "2/2"},
        {40, "R.Es. 90°", "1-0", "1-0"},
        {65, "R.Es. 90°", "Altri", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EventCatalogue::type_text(c.code), c.type);
        EXPECT_EQ(EventCatalogue::value_text(c.code), c.value);
        EXPECT_EQ(EventCatalogue::button_caption(c.code), c.button);
    }
}

TEST(EventCatalogue, every_code_belongs_to_one_group_and_its_type_and_value_give_it_back) {
    std::set<std::pair<std::string, std::string>> pairs;
    for (int code = 3; code <= 65; ++code) {
        SCOPED_TRACE(code);
        // A failed ASSERT ends the test here, before the texts of a code without a group are
        // looked at.
        ASSERT_NE(EventCatalogue::group_of(code), nullptr);
        const std::string type(EventCatalogue::type_text(code));
        const std::string value(EventCatalogue::value_text(code));
        EXPECT_EQ(EventCatalogue::code_of(type, value), code);
        // The insert reports false when the pair is already in the set. Two codes sharing a type
        // and value could not both be found again by code_of.
        EXPECT_TRUE(pairs.insert({type, value}).second) << "pair not unique";
        // football_events() is indexed by code - 3, so its entries must stay in code order,
        // starting with code 3 at index 0.
        EXPECT_EQ(EventCatalogue::football_events()[code - 3].code, code);
    }
    // Groups cover 3..65 without gap or overlap, in code order.
    int next = 3;
    // Each group must start where the one before it ended. A gap or an overlap fails at the next
    // first_code, and after the last group the counter must stand at 66, one past code 65.
    for (const FootballEventGroup& g : EventCatalogue::football_groups()) {
        EXPECT_EQ(g.first_code, next);
        next = g.last_code + 1;
    }
    EXPECT_EQ(next, 66);
    // A value is looked up only within its type, and "X" is no value of "Segna". The next check
    // shows that a leading blank is not trimmed: the type must match exactly.
    EXPECT_FALSE(EventCatalogue::code_of("Segna", "X"));
    EXPECT_FALSE(EventCatalogue::code_of(" Segna", "A"));
}

TEST(EventCatalogue, exact_score_texts_match_the_scores_of_their_codes) {
    // Codes 40 to 64 follow the order of kExactScores, so index 0 gives "1-0" for code 40. Code 65
    // is left out because its value is "Altri", not a score. Reordering the scores without the
    // catalogue breaks this.
    for (int i = 0; i < 25; ++i) {
        const std::string expected = std::to_string(kExactScores[i].home) + "-" + std::to_string(kExactScores[i].away);
        EXPECT_EQ(EventCatalogue::value_text(40 + i), expected);
    }
}

TEST(EventCatalogue, formula1_texts_and_positions) {
    // Codes 3 and 8 have no Formula 1 text while 4 and 7 have one, so the range is tested from
    // both sides.
    EXPECT_EQ(EventCatalogue::f1_value_text(3), "");
    EXPECT_EQ(EventCatalogue::f1_value_text(8), "");
    EXPECT_EQ(EventCatalogue::f1_value_text(4), "Classificato");
    EXPECT_EQ(EventCatalogue::f1_short_text(7), "Pole Posit.");
    EXPECT_EQ(EventCatalogue::two_digits(3), "03");
    EXPECT_EQ(EventCatalogue::two_digits(65), "65");
    EXPECT_EQ(EventCatalogue::odds_field(3), 87);
    EXPECT_EQ(EventCatalogue::grid_column(65), 64);
}

TEST(EventCatalogue, handicap_caption_from_the_setting_or_empty) {
    EXPECT_EQ(handicap_caption("Casa", "1"), "Handicap Casa (1)");
    // Empty settings leave the fixed words, both blanks and the empty brackets in place; the
    // caption does not collapse.
    EXPECT_EQ(handicap_caption("", ""), "Handicap  ()");
    EXPECT_STREQ(handicap_side_source(1), "Casa");
    EXPECT_STREQ(handicap_side_source(2), "F.C.");
}

// --- amount texts -----------------------------------------------------------------

TEST(AmountTexts, read_back_drops_every_point_and_takes_the_comma_as_decimal_point) {
    // The points are thousands marks here: "1.234,50" loses its point, then the comma becomes the
    // decimal point, giving 1234.5. Empty and unreadable texts give zero instead of an error.
    const std::pair<const char*, double> cases[] = {
        {"", 0.0}, {"1,00", 1.0}, {"0,50", 0.5}, {"1.234,50", 1234.5}, {"10.500,00", 10500.0},
        {"1.000.000,25", 1000000.25}, {"20", 20.0}, {"119,00", 119.0}, {"abc", 0.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(read_amount(text), value) << text;
        // The same to the cent, exactly.
        EXPECT_EQ(read_cents(text), qd::test::cents(value)) << text;
    }
    EXPECT_EQ(read_cents("1.076.414,06"), qd::rt::Cents::of(107641406));
    EXPECT_EQ(amount_text(10500), "10.500,00");
    // The yield is the gain over the amount paid: (175 - 200) / 200 = -12,50%. With nothing paid,
    // as in the next check, there is nothing to divide by and the text is empty.
    EXPECT_EQ(yield_text(qd::test::cents(175), qd::test::cents(200)), "-12,50%");
    EXPECT_EQ(yield_text(qd::test::cents(175), qd::rt::Cents()), "");
    EXPECT_EQ(cents_tag(qd::test::cents(14.18)), "14,18");
    // A tag has no thousands points, unlike amount_text, which writes 10500 as "10.500,00".
    EXPECT_EQ(cents_tag(qd::rt::Cents::of(107641406)), "1076414,06");
}

// --- choice lists -----------------------------------------------------------------

TEST(ChoiceLists, sizes_and_boundary_items) {
    struct Case {
        ChoiceList list;
        int size;
        std::vector<std::pair<int, const char*>> items;  // index -1: the last
    };
    // The odds list is one placeholder, 1900 items from 1,00 to 19,99 in steps of 0,01, and 3601
    // from 20,00 to 200,00 in steps of 0,05: 5502 in all. The step changes at index 1901, so the
    // items on both sides of it are checked.
    const Case cases[] = {
        {ChoiceList::Odds, 5502, {{0, "------"}, {1, "1,00"}, {2, "1,01"}, {1900, "19,99"}, {1901, "20,00"},
                                  {1902, "20,05"}, {-1, "200,00"}}},
        {ChoiceList::EventCode, 10001, {{0, "------"}, {1, "0000"}, {-1, "9999"}}},
        {ChoiceList::Stake, 2000, {{0, "1,00"}, {998, "999,00"}, {999, "1000,00"}, {-1, "2000,00"}}},
        {ChoiceList::Bonus, 11901, {{0, "0,00"}, {1, "0,01"}, {1000, "10,00"}, {-1, "119,00"}}},
        {ChoiceList::Tax, 21, {{0, "0"}, {1, "1"}, {-1, "20"}}},
    };
    int rule_items = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(choice_list_size(c.list), c.size);
        for (const auto& [index, text] : c.items)
            EXPECT_EQ(choice_list_item(c.list, index < 0 ? c.size - 1 : index), text);
        // An index equal to the size is one past the end and gives an empty text.
        EXPECT_EQ(choice_list_item(c.list, c.size), "");
        rule_items += choice_list_rule_items(c.list);
    }
    // The five sizes add up to 29425, three more than this total, so the rule item counts cannot
    // be replaced by the list sizes.
    EXPECT_EQ(rule_items, 29422);
    // The odds list holds "1,00" once.
    const auto odds = choice_list_items(ChoiceList::Odds);
    EXPECT_EQ(std::count(odds.begin(), odds.end(), "1,00"), 1);
    // The bars stop at the end of their tracks.
    EXPECT_DOUBLE_EQ(choice_list_progress(29422), 1.0);
    // The integer division makes the argument 7109, just under half of 14219, hence a tolerance
    // instead of an exact 0.5.
    EXPECT_NEAR(choice_list_progress(14219 / 2), 0.5, 1e-4);
}

TEST(ChoiceLists, every_item_text_gives_its_index_back_and_other_texts_none) {
    for (ChoiceList list : kChoiceListOrder) {
        const auto items = choice_list_items(list);
        std::set<std::string> distinct(items.begin(), items.end());
        // Two equal texts would need two indices from one lookup, so the texts must be distinct
        // before the round trip below can hold.
        EXPECT_EQ(distinct.size(), items.size());
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            ASSERT_EQ(choice_list_index(list, items[i]), i) << items[i];
    }
    // These are near misses. Odds above 20 move in steps of 0,05, so "20,01" is no item; stakes
    // are whole and written without a thousands point, so "1,50" and "2.000,00" fail; "01,50",
    // "123" and "05" have the wrong number of digits. The lookup compares with the item texts and
    // does not normalise.
    const std::pair<ChoiceList, const char*> not_items[] = {
        {ChoiceList::Odds, "1,5"},       {ChoiceList::Odds, "0,99"},     {ChoiceList::Odds, "20,01"},
        {ChoiceList::Odds, "200,05"},    {ChoiceList::Odds, "01,50"},    {ChoiceList::Odds, ""},
        {ChoiceList::EventCode, "123"},  {ChoiceList::EventCode, "10000"}, {ChoiceList::Stake, "0,00"},
        {ChoiceList::Stake, "1,50"},     {ChoiceList::Stake, "2.000,00"}, {ChoiceList::Stake, "2001,00"},
        {ChoiceList::Bonus, "119,01"},   {ChoiceList::Bonus, "0,1"},     {ChoiceList::Tax, "21"},
        {ChoiceList::Tax, "05"},         {ChoiceList::Tax, "1,00"},
    };
    for (const auto& [list, text] : not_items) EXPECT_FALSE(choice_list_index(list, text)) << text;
}

// --- link condition tables --------------------------------------------------------

TEST(LinkConditionTables, reset_from_a_dirty_state_sets_every_default_and_keeps_what_it_does_not_own) {
    auto t = std::make_unique<LinkConditionTables>();
    // Fills a table with 7, a value the reset does not write, so that an entry it skips still
    // shows. The test at compile time tells tables of three indices from tables of two, because
    // fill must be called on the innermost arrays.
    auto dirty = [](auto& table) {
        for (auto& a : table)
            if constexpr (requires { a.begin()->begin(); })
                for (auto& b : a) b.fill(7);
            else
                a.fill(7);
    };
    dirty(t->and_panel_events);
    dirty(t->admitted_hit_counts);
    dirty(t->admitted_run_lengths);
    dirty(t->and_panel_event_counts);
    dirty(t->has_admitted_hit_counts);
    dirty(t->has_admitted_run_lengths);
    dirty(t->link_hold_range);
    // These three have a single index, and the lambda above needs at least two, so they are filled
    // directly.
    t->link_panel_counts.fill(7);
    t->current_and_panel.fill(7);
    t->shown_and_panel.fill(7);

    reset_system_conditions(*t);

    for (int c = 0; c <= 20; ++c) {
        EXPECT_EQ(t->link_panel_counts[c], 0);
        EXPECT_EQ(t->link_hold_range[c][0], 0);
        EXPECT_EQ(t->link_hold_range[c][1], 0);
        // Slot 0 keeps its 7: the reset sets the current and shown panel to 1 from index 1 on.
        EXPECT_EQ(t->current_and_panel[c], c == 0 ? 7 : 1);
        EXPECT_EQ(t->shown_and_panel[c], c == 0 ? 7 : 1);
        for (int d = 0; d <= 50; ++d) {
            EXPECT_EQ(t->has_admitted_hit_counts[c][d], 0);
            EXPECT_EQ(t->has_admitted_run_lengths[c][d], 0);
            // Row 0 takes 100 as its default, the rows from 1 on take 0.
            EXPECT_EQ(t->and_panel_event_counts[c][d], c == 0 ? 100 : 0);
            for (int k = 0; k <= 20; ++k) {
                SCOPED_TRACE(testing::Message() << c << "," << d << "," << k);
                // Places 0 to 13 take 500. Past 13 the panel events are cleared to 0, but the hit
                // counts and run lengths below keep the old 7, so nothing may rely on the reset to
                // clear those.
                EXPECT_EQ(t->and_panel_events[c][d][k], k <= 13 ? 500 : 0);
                EXPECT_EQ(t->admitted_hit_counts[c][d][k], k <= 13 ? 500 : 7);
                EXPECT_EQ(t->admitted_run_lengths[c][d][k], k <= 13 ? 500 : 7);
            }
        }
    }
    for (int b = 0; b <= 50; ++b) EXPECT_EQ(t->admitted_link_totals(b), 100);
}

// link_condition_tables() must hand out the same object at each call, and
// mod_var::reset_system_conditions(), which takes no argument, must act on that object. Two
// entries are changed first so that the reset has something to undo.
TEST(LinkConditionTables, one_process_wide_set_reset_through_mod_var) {
    link_condition_tables().link_panel_counts[0] = 3;
    link_condition_tables().admitted_link_totals(2) = 2;
    mod_var::reset_system_conditions();
    EXPECT_EQ(link_condition_tables().link_panel_counts[0], 0);
    EXPECT_EQ(link_condition_tables().admitted_link_totals(2), 100);
}
