// The link filter's rules (hits, runs, panels, links, totals), its compiled
// form against the rules, and the rows of the link editor.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "betting/link_filter.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/cents_of.h"

using namespace qd::betting;
using qd::test::cents;

namespace {

// Kept on the heap because the tables are large arrays. The reset is needed before use: it puts
// the "unset" marks in place, where plain zeros would mean something else, such as "no event" in a
// panel row.
std::unique_ptr<LinkConditionTables> fresh_tables() {
    auto t = std::make_unique<LinkConditionTables>();
    reset_system_conditions(*t);
    return t;
}

// One link with one panel naming `events` for rows 1.. (0 none, 500 unset),
// holding when the panel is satisfied (range 1..1), the total 1 admitted.
struct OnePanel {
    std::unique_ptr<LinkConditionTables> t = fresh_tables();
    // Sets up the smallest filter whose outcome depends on one panel: if the panel holds, one link
    // holds and total 1 is admitted; if not, the total is 0 and the bet fails.
    OnePanel(std::vector<int> events, bool hits, bool runs) {
        t->link_panel_counts[0] = 1;
        t->link_panel_counts[1] = 1;
        t->link_hold_range[1][0] = 1;
        t->link_hold_range[1][1] = 1;
        t->admitted_link_totals(1) = 1;
        // The list starts at 0 and the rows at 1, so {3, 4, 0} fills rows 1, 2 and 3. Rows past
        // the list keep their reset value.
        for (std::size_t m = 0; m < events.size(); ++m) t->and_panel_events[1][1][m + 1] = static_cast<std::int16_t>(events[m]);
        t->has_admitted_hit_counts[1][1] = hits ? -1 : 0;
        t->has_admitted_run_lengths[1][1] = runs ? -1 : 0;
    }
    // Place k admits k hits when its state is k itself; 500 leaves it not admitted. Returning the
    // panel lets calls be chained.
    OnePanel& hit(int k, int state) { t->admitted_hit_counts[1][1][k] = static_cast<std::int16_t>(state); return *this; }
    OnePanel& run(int k, int state) { t->admitted_run_lengths[1][1][k] = static_cast<std::int16_t>(state); return *this; }
};

// Two digits for each row, as the bet texts have them: {3, 19} becomes "0319". A code above 99
// would break the fixed width.
std::string codes_of(const std::vector<int>& rows) {
    std::string s;
    for (int c : rows) s += (c < 10 ? "0" : "") + std::to_string(c);
    return s;
}

// Both forms of the filter agree, and give the result.
bool passes(const LinkConditionTables& t, const std::vector<int>& rows, const FilterOptions& o = {}) {
    // The plain rules give the reference answer and the compiled filter must match it, so every
    // test that calls this checks both forms.
    const bool reference = bet_passes(t, rows, static_cast<int>(rows.size()), o);
    const CompiledLinkFilter compiled(t, static_cast<int>(rows.size()), o);
    EXPECT_EQ(compiled.passes(CompiledLinkFilter::pack(codes_of(rows))), reference);
    return reference;
}

}  // namespace

TEST(LinkFilter, hits_and_longest_run_over_rows_passed_over_unset_and_missed) {
    struct Case {
        const char* name;
        std::vector<int> events;  // panel rows 1..
        std::vector<int> bet;     // bet rows 1..
        int hits, run;
    };
    // In the first case row 1 misses, row 2 hits, row 3 names no event and is passed over, and row
    // 4 hits: 2 hits in a run of 2. A missed or unset row 3 ends the run instead, so the next two
    // cases have the same hits but a run of 1.
    const Case cases[] = {
        {"row 3 names no event: one run of 2", {3, 4, 0, 6, 500}, {9, 4, 5, 6}, 2, 2},
        {"row 3 missed", {3, 4, 5, 6, 500}, {9, 4, 9, 6}, 2, 1},
        {"row 3 unset", {3, 4, 500, 6}, {9, 4, 5, 6}, 2, 1},
        {"every row", {3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}, 5, 5},
        {"none", {3, 4}, {5, 6}, 0, 0},
        {"two runs, the longer second", {3, 4, 5, 6, 7, 8}, {3, 9, 5, 6, 7, 9}, 4, 3},
        {"leading unset then a hit", {500, 4, 5}, {3, 4, 5}, 2, 2},
        {"rows past the bet's matches never hit", {3, 4, 5}, {3}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePanel p(c.events, true, true);
        const HitsAndRun hr = hits_and_run(*p.t, 1, 1, c.bet, 13);
        EXPECT_EQ(hr.hits, c.hits);
        EXPECT_EQ(hr.longest_run, c.run);
        // The compiled filter sees the same numbers: admit exactly them.
        OnePanel q(c.events, true, true);
        // Admits the expected hits and the expected run and nothing else, so a compiled filter
        // that counted differently would reject the bet.
        q.hit(c.hits, c.hits).run(c.run, c.run);
        EXPECT_TRUE(passes(*q.t, c.bet));
        OnePanel r(c.events, false, true);
        // Admits a run one longer than the real one with the hit flag off, so the run alone must
        // make the bet fail.
        r.run(c.run + 1, c.run + 1);
        EXPECT_FALSE(passes(*r.t, c.bet));
    }
}

TEST(LinkFilter, panel_flags_states_and_link_totals) {
    const std::vector<int> bet{3, 4, 5};  // two hits on {3, 4, 9}, longest run 2
    const std::vector<int> panel{3, 4, 9};
    struct Case {
        const char* name;
        bool hits, runs;
        // These go into place 2 of the two tables, the place the bet reads, as it has two hits and
        // a longest run of 2.
        int hit_state_at_2, run_state_at_2;
        FilterOptions options;
        bool pass;
    };
    // For place 2 the plain state is 2 and the kept state is 30, that is (2 + 1) * 10. So 20, the
    // kept state of place 1, does not admit, and 30 admits only when the second option is true.
    // Where a flag is off, the state beside it is set so that consulting it would change the
    // result.
    const Case cases[] = {
        {"no condition", false, false, 500, 500, {}, true},
        {"hits admitted", true, false, 2, 500, {}, true},
        {"hits not admitted", true, false, 500, 2, {}, false},
        {"hits kept state admits in the betting windows", true, false, 30, 500, {}, true},
        {"kept state does not admit in the decomposition", true, false, 30, 500, {20, false}, false},
        {"another value does not admit", true, false, 20, 500, {}, false},
        {"runs only ignore the hits", false, true, 500, 2, {}, true},
        {"runs only, run not admitted", false, true, 2, 500, {}, false},
        {"both admitted", true, true, 2, 2, {}, true},
        {"both, runs fail", true, true, 2, 500, {}, false},
        {"both, hits fail", true, true, 500, 2, {}, false},
        {"both, kept states", true, true, 30, 30, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnePanel p(panel, c.hits, c.runs);
        p.hit(2, c.hit_state_at_2).run(2, c.run_state_at_2);
        EXPECT_EQ(passes(*p.t, bet, c.options), c.pass);
    }
}

TEST(LinkFilter, a_panel_lowers_its_link_once_and_links_hold_by_range) {
    // Link 1: two panels, both failing hits and runs: s goes 2 -> 0, not -2.
    auto t = fresh_tables();
    t->link_panel_counts[0] = 1;
    t->link_panel_counts[1] = 2;
    // Neither panel has an admitted count, so both fail on hits and on runs. The link starts at
    // its 2 panels and loses one for each failing panel, ending at 0.
    for (int d = 1; d <= 2; ++d) {
        t->and_panel_events[1][d][1] = 3;
        t->has_admitted_hit_counts[1][d] = -1;
        t->has_admitted_run_lengths[1][d] = -1;
    }
    t->link_hold_range[1][0] = 0;
    t->link_hold_range[1][1] = 0;
    t->admitted_link_totals(1) = 1;
    EXPECT_TRUE(passes(*t, {3}));
    // A range that would hold only if each failure were counted separately. With the link at 0 it
    // does not hold, the total is 0, and only total 1 is admitted.
    t->link_hold_range[1][0] = -2;
    t->link_hold_range[1][1] = -1;
    EXPECT_FALSE(passes(*t, {3}));
    // A link of panels without conditions holds when its range holds its size.
    auto u = fresh_tables();
    u->link_panel_counts[0] = 1;
    u->link_panel_counts[1] = 3;
    // With both flags clear no panel can fail, so the link stays at its size, 3: inside 3 to 3,
    // outside 4 to 9.
    u->link_hold_range[1][0] = 3;
    u->link_hold_range[1][1] = 3;
    u->admitted_link_totals(1) = 1;
    EXPECT_TRUE(passes(*u, {3, 4}));
    u->link_hold_range[1][0] = 4;
    u->link_hold_range[1][1] = 9;
    EXPECT_FALSE(passes(*u, {3, 4}));
}

TEST(LinkFilter, totals_with_no_link) {
    auto t = fresh_tables();
    EXPECT_FALSE(passes(*t, {3, 4}));  // right after the reset no total is admitted
    // Without links the total of links that hold is 0, so this one entry decides for every bet.
    t->admitted_link_totals(0) = 0;
    EXPECT_TRUE(passes(*t, {3, 4}));
}

TEST(LinkFilter, matches_beyond_the_rows_never_hit) {
    // 15 matches in play; the panel names the bet's event on rows 13 and 14.
    std::vector<int> bet(15, 3);
    // The event list is empty because the two rows of interest, on either side of the 13-row
    // limit, are set directly.
    OnePanel p({}, true, false);
    p.t->and_panel_events[1][1][13] = 3;
    p.t->and_panel_events[1][1][14] = 3;
    p.hit(1, 1);
    EXPECT_TRUE(passes(*p.t, bet));
    // With 13 rows, row 13 hits and row 14 is not read, which makes one hit. Admitting 2 instead
    // of 1 must therefore fail here, and pass below, where 20 rows take in both.
    p.hit(1, 500).hit(2, 2);
    EXPECT_FALSE(passes(*p.t, bet));
    // The decomposition's 20 rows count row 14.
    EXPECT_TRUE(passes(*p.t, bet, {20, false}));
}

TEST(LinkFilter, compiled_filter_agrees_with_the_rules_on_random_conditions) {
    // A fixed seed repeats the same sequence on each run, so the round and bet numbers in a
    // failure message can be found again.
    std::mt19937 rng(2012);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        auto t = fresh_tables();
        const FilterOptions o{pick(0, 1) ? 13 : 20, pick(0, 1) == 1};
        // Goes up to two matches beyond the rows, so that bets longer than the panels are tried
        // too.
        const int matches = pick(1, o.rows + 2);
        t->link_panel_counts[0] = static_cast<std::int16_t>(pick(0, 4));
        for (int c = 1; c <= t->link_panel_counts[0]; ++c) {
            t->link_panel_counts[c] = static_cast<std::int16_t>(pick(0, 5));
            t->link_hold_range[c][0] = static_cast<std::int16_t>(pick(0, 3));
            // Drawn from the lower bound upwards, so the range is never reversed.
            t->link_hold_range[c][1] = static_cast<std::int16_t>(pick(t->link_hold_range[c][0], 5));
            for (int d = 1; d <= t->link_panel_counts[c]; ++d) {
                t->has_admitted_hit_counts[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                t->has_admitted_run_lengths[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                for (int m = 1; m <= 20; ++m) {
                    const int kind = pick(0, 9);
                    // Of ten draws, two give "no event", one "unset", one the code 300, which no
                    // bet here plays, and six an event from 3 to 6, the same span the bets are
                    // drawn from, so hits are frequent.
                    t->and_panel_events[c][d][m] = static_cast<std::int16_t>(kind < 2 ? 0 : kind < 3 ? 500 : kind < 4 ? 300 : pick(3, 6));
                }
                for (int k = 0; k <= 20; ++k) {
                    const int kind = pick(0, 3);
                    // One third each for the plain state, the kept state, such as 30 for k = 2,
                    // and not admitted. The runs below get no kept state.
                    const int v = kind == 0 ? k : kind == 1 ? (k + 1) * 10 : 500;
                    t->admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(v);
                    t->admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                }
            }
        }
        for (int b = 0; b <= 20; ++b) t->admitted_link_totals(b) = static_cast<std::int16_t>(pick(0, 1) ? b : 100);
        // Built once for each set of conditions and used for all its bets, so a bet that left
        // something behind in it would show up in the next.
        const CompiledLinkFilter compiled(*t, matches, o);
        GeneratedBetList list;
        // The matches stay blank; their number is what gives the length of a bet.
        list.matches.resize(static_cast<std::size_t>(matches));
        std::vector<std::uint32_t> expected;
        std::vector<std::string> codes;
        const int bets = pick(1, 40);
        for (int bet = 0; bet < bets; ++bet) {
            std::vector<int> rows(static_cast<std::size_t>(matches));
            for (int& r : rows) r = pick(3, 6);
            const bool pass = bet_passes(*t, rows, matches, o);
            ASSERT_EQ(compiled.passes(CompiledLinkFilter::pack(codes_of(rows))), pass)
                << "round " << round << " bet " << bet;
            codes.push_back(codes_of(rows));
            list.bet_total_odds.push_back(cents(1));
            // Kept bets are listed by number from 1, so the bet at index 0 is recorded as 1.
            if (pass) expected.push_back(static_cast<std::uint32_t>(bet + 1));
        }
        list.set_bet_texts({codes.begin(), codes.end()}, {});
        // Packing a bet out of the list must lead to the same answer as packing its text.
        for (int bet = 0; bet < bets; ++bet)
            ASSERT_EQ(compiled.passes(CompiledLinkFilter::pack(list, static_cast<std::size_t>(bet))),
                      compiled.passes(CompiledLinkFilter::pack(codes[static_cast<std::size_t>(bet)])));
        // The whole list at once (16 bets at a time) keeps the same bets.
        ASSERT_EQ(passing_bets(list, *t, o), expected) << "round " << round;
    }
}

TEST(LinkFilter, keeping_bets_keeps_their_order_and_drops_the_stakes) {
    GeneratedBetList list;
    list.set_bet_texts({"03", "04", "05"}, {"  1,00", "  2,00", "  3,00"});
    list.bet_total_odds = cents({1, 2, 3});
    // One entry more than there are bets, as place 0 is not a bet's own. After filtering the whole
    // list of stakes must be empty, not cut down to match.
    list.bet_stakes = cents({0, 1, 2, 3});
    list.matches.resize(1);
    // Bet numbers count from 1, so 1 and 3 keep "03" and "05", each with its own odds.
    const GeneratedBetList kept = keep_bets(list, {1, 3});
    EXPECT_EQ(kept.all_bet_event_codes(), (std::vector<std::string>{"03", "05"}));
    EXPECT_EQ(kept.bet_total_odds, cents({1, 3}));
    EXPECT_TRUE(kept.bet_stakes.empty());
    EXPECT_EQ(kept.matches.size(), 1u);
    EXPECT_TRUE(keep_bets(list, {}).empty());
}

// --- editor rows --------------------------------------------------------------------------

TEST(LinkEditorRows, items_labels_and_closed_rows) {
    GeneratedBetList list;
    // Two events give three items, because the "no event" item is put in front of them.
    list.matches.push_back({"Milan-Inter", 1, "...", "...", {3, 65}});
    list.matches.push_back({"Paris Saint-Germain-Lille", 2, "...", "...", {27}});
    const auto lines = editor_rows(list, 13);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].items, (std::vector<EditorItem>{{kNoEventItem, 0},
                                                       {" R.F.(90°) - 1", 3},
                                                       {" R.Es. 90° - Altri", 65}}));
    EXPECT_EQ(lines[0].home_label, "Milan");
    EXPECT_EQ(lines[0].away_label, "Inter");
    EXPECT_TRUE(lines[0].enabled);
    // The value starts at character 14 of every item (type padded to nine).
    EXPECT_EQ(lines[1].items[1].text, " Somma Gol - Pari");
    EXPECT_EQ(editor_item_text(19), " GG/NG     - GG");
    // A team name with "-" is split at the first "-".
    EXPECT_EQ(lines[1].home_label, "Paris Saint");
    EXPECT_EQ(lines[1].away_label, "Germain-Lille");
    for (std::size_t i = 2; i < 13; ++i) {
        EXPECT_FALSE(lines[i].enabled);
        // A closed row has no items at all, not even the "no event" one.
        EXPECT_TRUE(lines[i].items.empty());
        EXPECT_EQ(lines[i].home_label, kClosedRowLabel);
        EXPECT_EQ(lines[i].away_label, kClosedRowLabel);
    }
    // More matches than rows: the first rows only.
    list.matches.resize(15, list.matches[0]);
    EXPECT_EQ(editor_rows(list, 13).size(), 13u);
    EXPECT_TRUE(editor_rows(list, 13)[12].enabled);
}
