// The link filter of the decomposition windows: hits and runs on row masks,
// the verdict against a slot-by-slot reading of the rule, and a run's effect
// on the window (kept lists, counters, ticks, captions).
#include <gtest/gtest.h>

#include <random>

#include "betting/link_conditions.h"
#include "decomposition/combinations.h"
#include "decomposition/link_filter.h"

using namespace qd::decomposition;
using qd::betting::LinkConditionTables;

namespace {

// Row r is bit r - 1, so rows {1, 2} give 3 and an empty list gives 0.
std::uint32_t mask_of(std::initializer_list<int> rows) {
    std::uint32_t m = 0;
    for (int r : rows) m |= 1u << (r - 1);
    return m;
}

// A fresh set of tables with one link of the given panels (rows per panel).
LinkConditionTables one_link(const std::vector<std::vector<int>>& panels, int lo, int hi) {
    // The reset comes first so that what is not set below keeps its default: no admitted hit
    // counts or run lengths, hence panels that cannot fail until a test sets a flag.
    LinkConditionTables t;
    qd::betting::reset_system_conditions(t);
    // Entry 0 of link_panel_counts is the number of links; entry c is the number of panels of link
    // c.
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = static_cast<std::int16_t>(panels.size());
    t.link_hold_range[1] = {static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
    for (std::size_t d = 0; d < panels.size(); ++d) {
        auto& ev = t.and_panel_events[1][d + 1];
        // A nonzero entry puts its row in the panel, so the reset's values are cleared before the
        // chosen rows get 3. The index is the row number itself, and panels and links count from 1
        // as well.
        std::fill(ev.begin(), ev.end(), 0);
        for (int r : panels[d]) ev[static_cast<std::size_t>(r)] = 3;
    }
    // A total is admitted when its entry equals its own index. With total 1 admitted and 0 left as
    // reset, a bet passes only if the one link holds.
    t.admitted_link_totals(1) = 1;
    return t;
}

// The rule read literally: for each slot of the bet try rows 1..N with
// controllo_int; a hit continues a run when the nearest lower panel row was
// marked by an earlier slot.
struct Transcription {
    const LinkConditionTables& t;
    int n;
    // Set by each controllo_int call for the hit it has just found; passes reads it straight after
    // the call.
    bool consecutive = false;
    // Rows of the current panel already hit by the bet's earlier slots, indexed by row number.
    std::vector<bool> marks;

    bool controllo_int(const std::vector<int>& slots, int c, int d, int a, int r) {
        consecutive = false;
        if (slots[static_cast<std::size_t>(a - 1)] != r || t.and_panel_events[c][d][r] == 0) return false;
        marks[static_cast<std::size_t>(r)] = true;
        // Only the nearest lower row of the panel decides, whatever the gap in numbers. In panel
        // {2, 3, 5, 6} row 6 looks at row 5 alone: if the bet lacks 5, the run breaks even though
        // 3 was hit. This needs the slots in ascending order, since a lower row must be marked
        // before a higher one looks for it.
        for (int x = r - 1; x >= 1; --x)
            if (t.and_panel_events[c][d][x] != 0) {
                if (marks[static_cast<std::size_t>(x)]) consecutive = true;
                break;
            }
        return true;
    }
    bool passes(const std::vector<int>& slots) {
        const int k = static_cast<int>(slots.size());
        int held = 0;
        for (int c = 1; c <= t.link_panel_counts[0]; ++c) {
            // s starts at the number of panels and drops by one for each failing panel; the link
            // holds when what is left lies in its range, both ends included.
            int s = t.link_panel_counts[c];
            for (int d = 1; d <= t.link_panel_counts[c]; ++d) {
                marks.assign(static_cast<std::size_t>(n) + 1, false);
                // j counts hits, run is the length of the run still open, and m the longest run
                // closed so far. For panel {2, 3, 5, 6} and bet {2, 3, 6, 9}, rows 2 and 3 take
                // run to 2, row 6 closes it (m = 2) and opens one of 1, and 9 is no hit: j = 3, m
                // = 2.
                int j = 0, run = 0, m = 0;
                for (int a = 1; a <= k; ++a)
                    for (int x = 1; x <= n; ++x)
                        if (controllo_int(slots, c, d, a, x)) {
                            ++j;
                            if (consecutive) ++run;
                            else {
                                m = std::max(m, run);
                                run = 1;
                            }
                            break;
                        }
                // The last run is closed by no later hit, so it is compared here; without this, a
                // bet with one unbroken run would score 0.
                m = std::max(m, run);
                // A flag of -1 turns a check on. With both off the panel cannot fail; with both
                // on, either mismatch fails it. An entry admits its index only when equal to it:
                // at index 2 the value 2 admits and 30 rejects.
                const bool h = t.has_admitted_hit_counts[c][d] == -1, rr = t.has_admitted_run_lengths[c][d] == -1;
                bool fail = false;
                if (h && !rr) fail = t.admitted_hit_counts[c][d][j] != j;
                else if (h && rr) fail = t.admitted_hit_counts[c][d][j] != j || t.admitted_run_lengths[c][d][m] != m;
                else if (!h && rr) fail = t.admitted_run_lengths[c][d][m] != m;
                if (fail) --s;
            }
            if (t.link_hold_range[c][0] <= s && s <= t.link_hold_range[c][1]) ++held;
        }
        // With no link at all held is 0, so the entry for total 0 alone decides the verdict.
        return t.admitted_link_totals(held) == held;
    }
};

}  // namespace

TEST(DecompositionLinkFilter, hits_and_longest_run_follow_the_panel_order) {
    struct Case {
        std::vector<int> panel, bet;
        int hits, run;
    } cases[] = {
        {{2, 3, 5, 6}, {2, 3, 6, 9}, 3, 2},    // row 5 missing breaks the run; 9 is outside
        {{1, 4}, {1, 4}, 2, 2},                // successive in the panel, not in number
        {{1, 2, 3}, {7, 8}, 0, 0},             // no row of the panel
        {{1, 3, 5, 7}, {1, 3, 5, 7}, 4, 4},
        {{1, 2, 3, 4, 5}, {1, 3, 5}, 3, 1},
        {{4, 9, 12, 20}, {1, 9, 12, 20}, 3, 3},
    };
    for (const Case& c : cases) {
        const LinkConditionTables t = one_link({c.panel}, 0, 1);
        // mask_of takes only a braced list, so the lambda builds the mask from the vector; the
        // empty mask beside it adds nothing.
        const auto hr = mask_hits_and_run(t, 1, 1, mask_of({}) | [&] {
            std::uint32_t m = 0;
            for (int r : c.bet) m |= 1u << (r - 1);
            return m;
        }(), 20);
        EXPECT_EQ(hr.hits, c.hits) << "panel rows " << c.panel.front();
        EXPECT_EQ(hr.longest_run, c.run) << "panel rows " << c.panel.front();
    }
}

TEST(DecompositionLinkFilter, verdicts_of_the_edge_cases) {
    // One bet, rows 1 and 2, against tables built for each case.
    const std::uint32_t bet = mask_of({1, 2});
    struct Case {
        const char* name;
        std::function<void(LinkConditionTables&)> setup;
        bool passes;
    };
    const Case cases[] = {
        {"no link, total 0 admitted", [](LinkConditionTables& t) { t.link_panel_counts[0] = 0; t.admitted_link_totals(0) = 0; }, true},
        {"no link, default totals", [](LinkConditionTables& t) { t.link_panel_counts[0] = 0; t.admitted_link_totals(1) = 100; }, false},
        {"panels without admitted counts never fail: P inside the range",
         [](LinkConditionTables& t) { t.link_hold_range[1] = {2, 2}; }, true},
        {"panels without admitted counts never fail: P outside the range",
         [](LinkConditionTables& t) { t.link_hold_range[1] = {0, 1}; }, false},
        {"hits admitted", [](LinkConditionTables& t) { t.has_admitted_hit_counts[1][1] = -1; t.admitted_hit_counts[1][1][2] = 2; t.link_hold_range[1] = {2, 2}; }, true},
        {"hits in the kept state reject", [](LinkConditionTables& t) { t.has_admitted_hit_counts[1][1] = -1; t.admitted_hit_counts[1][1][2] = 30; t.link_hold_range[1] = {2, 2}; }, false},
        {"runs admitted", [](LinkConditionTables& t) { t.has_admitted_run_lengths[1][1] = -1; t.admitted_run_lengths[1][1][2] = 2; t.link_hold_range[1] = {2, 2}; }, true},
        {"runs not admitted", [](LinkConditionTables& t) { t.has_admitted_run_lengths[1][1] = -1; t.admitted_run_lengths[1][1][1] = 1; t.link_hold_range[1] = {2, 2}; }, false},
        {"no row of a hits panel: admitted only with 0",
         [](LinkConditionTables& t) { t.has_admitted_hit_counts[1][2] = -1; t.admitted_hit_counts[1][2][0] = 0; t.link_hold_range[1] = {2, 2}; }, true},
        {"no row of a hits panel: 0 not admitted",
         [](LinkConditionTables& t) { t.has_admitted_hit_counts[1][2] = -1; t.admitted_hit_counts[1][2][1] = 1; t.link_hold_range[1] = {2, 2}; }, false},
        {"a failing panel lowers the count once", [](LinkConditionTables& t) {
             // No count or length is admitted here, so panel 1 fails on both its hits and its run.
             // Counted once, that leaves 2 - 1 = 1, inside {1, 1}; counted twice it would leave 0
             // and the link would not hold.
             t.has_admitted_hit_counts[1][1] = t.has_admitted_run_lengths[1][1] = -1;
             t.link_hold_range[1] = {1, 1};
         }, true},
    };
    for (const Case& c : cases) {
        // Against these panels the bet {1, 2} has 2 hits in a run of 2 in panel 1 and nothing in
        // panel 2. Both panels count until a case makes one fail, so a range of {2, 2} demands
        // that neither does.
        LinkConditionTables t = one_link({{1, 2, 3}, {5, 6}}, 0, 2);
        c.setup(t);
        EXPECT_EQ(mask_passes(t, bet, 6), c.passes) << c.name;
        EXPECT_EQ(DecompositionLinkFilter(t, 6).passes(bet), c.passes) << c.name;
    }
}

TEST(DecompositionLinkFilter, mask_rule_matches_the_slot_by_slot_rule_on_random_tables) {
    // The fixed seed makes the rounds repeat from run to run, so the round and mask in a failure
    // message lead back to the same tables.
    std::mt19937 rng(20121);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        const int n = pick(2, 10);
        LinkConditionTables t;
        qd::betting::reset_system_conditions(t);
        const int links = pick(0, 4);
        t.link_panel_counts[0] = static_cast<std::int16_t>(links);
        for (int c = 1; c <= links; ++c) {
            const int panels = pick(1, 4);
            t.link_panel_counts[c] = static_cast<std::int16_t>(panels);
            const int lo = pick(0, panels);
            // The upper end is drawn from lo upwards, so the range is never inverted.
            t.link_hold_range[c] = {static_cast<std::int16_t>(lo), static_cast<std::int16_t>(pick(lo, panels))};
            for (int d = 1; d <= panels; ++d) {
                for (int r = 1; r <= 20; ++r) {
                    const int roll = pick(0, 9);  // mostly out of the panel; sometimes never written (500)
                    // Half the rows fall outside the panel, four in ten get 3 and one in ten gets
                    // 500, which counts as in the panel because it is nonzero. Rows above n stay
                    // 0, as no bet here can reach them.
                    t.and_panel_events[c][d][r] = static_cast<std::int16_t>(r > n ? 0 : roll < 5 ? 0 : roll < 9 ? 3 : 500);
                }
                t.has_admitted_hit_counts[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                t.has_admitted_run_lengths[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                for (int k = 0; k <= 13; ++k) {
                    const int s = pick(0, 2);
                    // Only the first of the three values admits k. The others, (k + 1) * 10 and
                    // 500, never equal k for k up to 13, so both must reject.
                    t.admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(s == 0 ? k : s == 1 ? (k + 1) * 10 : 500);
                    const int s2 = pick(0, 2);
                    t.admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(s2 == 0 ? k : s2 == 1 ? (k + 1) * 10 : 500);
                }
            }
        }
        // 100 can never equal a total of at most 4 links, so it stands for a total not admitted.
        for (int b = 0; b <= links; ++b) t.admitted_link_totals(b) = static_cast<std::int16_t>(pick(0, 1) ? b : 100);
        const DecompositionLinkFilter compiled(t, n);
        Transcription ref{t, n};
        for (int k = 2; k <= n; ++k) {
            std::vector<std::uint32_t> masks;
            // Bytes rather than bool, because the batch call writes its verdicts through a byte
            // pointer and the two vectors are compared whole; each verdict must therefore be
            // exactly 0 or 1.
            std::vector<std::uint8_t> expected;
            for_each_combination(n, k, [&](std::uint32_t mask, std::span<const int> rows) {
                masks.push_back(mask);
                expected.push_back(ref.passes(std::vector<int>(rows.begin(), rows.end())));
                // Inside the lambda a failed ASSERT leaves only that call, so the enumeration goes
                // on to the next combination.
                ASSERT_EQ(mask_passes(t, mask, n), expected.back() != 0) << "round " << round << " mask " << mask;
                ASSERT_EQ(compiled.passes(mask), expected.back() != 0) << "round " << round << " mask " << mask;
            });
            std::vector<std::uint8_t> batch(masks.size());
            compiled.passes(masks.data(), masks.size(), batch.data());
            ASSERT_EQ(batch, expected) << "round " << round << " group " << k << " in one batch";
        }
    }
}

// --- a run over a window -------------------------------------------------------------

namespace {

class FilterRunTest : public ::testing::Test {
protected:
    // The tests change tables reached through link_condition_tables(), which outlive a test, so
    // they are reset on both sides to keep one test's links out of the next.
    void SetUp() override { mod_var::reset_system_conditions(); }
    void TearDown() override { mod_var::reset_system_conditions(); }

    void load(DecompositionModel& m, int n) {
        for (int r = 0; r < n; ++r) {
            EventRow& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "H" + std::to_string(r + 1) + "-A" + std::to_string(r + 1);
            row.lblquote = "1,50";
            row.load_id = r + 1;
        }
        m.frame2_tag = std::to_string(n);
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
    }
    // One link whose panel (rows 1..3) admits exactly `hits` hits.
    static void exact_hits_link(int hits) {
        LinkConditionTables& t = qd::betting::link_condition_tables();
        // With one panel and a range of 1 to 1, the link holds exactly when that panel passes.
        t = one_link({{1, 2, 3}}, 1, 1);
        t.has_admitted_hit_counts[1][1] = -1;
        t.admitted_hit_counts[1][1][static_cast<std::size_t>(hits)] = static_cast<std::int16_t>(hits);
    }
};

// The filter part that also counts its runs and can stand for a stabilisation.
class CountingPart : public LinkFilterPart {
public:
    int runs = 0;
    void link_filter(DecompositionModel& m) override {
        // Counted before the real run starts, so a run started from within another would show in
        // the count.
        ++runs;
        LinkFilterPart::link_filter(m);
    }
    // Called during a stake change, this makes a second filter request inside the first, the
    // situation a_stabilised_window_is_filtered_once checks.
    void cancel_stabilisation(DecompositionModel& m) override {
        // The undo takes back the raised unit stake: its list handling
        // re-develops the ticked groups and asks for a filter.
        m.leave_stabilised();
        m.cmbScomm_Click("1,00");
    }
};

}  // namespace

TEST_F(FilterRunTest, kept_lists_counters_and_captions) {
    DecompositionModel m;
    CountingPart part;
    // The brackets show which part of a caption went through the translation.
    part.translate = [](const std::string& s) { return "[" + s + "]"; };
    m.hooks = &part;
    load(m, 5);
    m.set_tick(0, true);  // pairs of 5 rows
    m.set_tick(1, true);  // triples
    exact_hits_link(2);
    // The kept list holds the bets' positions in their group, counted from 1, not row masks. Pairs
    // run 12, 13, 14, 15, 23 and so on, so those inside rows 1 to 3 are numbers 1, 2 and 5.
    m.controllo_filtro();
    // Pairs with exactly two of rows 1..3: 3; triples: C(3,2) * 2 = 6.
    EXPECT_EQ(m.filtered_bet_lists[0], (std::vector<std::uint32_t>{1, 2, 5}));
    EXPECT_EQ(m.groups[0].lblfiltrate, "3");
    EXPECT_EQ(m.groups[1].lblfiltrate, "6");
    EXPECT_EQ(m.lblfiltrate12, "9");
    EXPECT_TRUE(m.cmdsviluppo1_enabled);
    EXPECT_EQ(m.label8_0, "[Scommesse Filtrate N.] ");
    // Row 1 is in 2 of the kept pairs and 4 of the kept triples; row 4 in 0 and 3.
    EXPECT_EQ(m.event_group_counters[2][1], 2);
    // The first index is the group's size, 3 for triples, while groups and filtered_bet_lists
    // start at 0 for pairs.
    EXPECT_EQ(m.event_group_counters[3][1], 4);
    EXPECT_EQ(m.event_group_counters[3][4], 3);
    EXPECT_EQ(part.runs, 1);

    qd::betting::link_condition_tables() = LinkConditionTables{};
    mod_var::reset_system_conditions();
    // With no link no bet holds any, so total 0 must be admitted or every bet would be rejected.
    // All 10 pairs and 10 triples then stay, giving the 20 below.
    qd::betting::link_condition_tables().admitted_link_totals(0) = 0;
    m.controllo_filtro();
    EXPECT_EQ(m.label8_0, "[Scommesse Generate N.] ");
    EXPECT_EQ(m.lblfiltrate12, "20");
}

TEST_F(FilterRunTest, a_group_that_keeps_nothing_is_unticked_and_disabled_but_under_stab_only_disabled) {
    for (const bool stab : {false, true}) {
        mod_var::reset_system_conditions();
        DecompositionModel m;
        CountingPart part;
        m.hooks = &part;
        load(m, 3);
        m.set_tick(0, true);
        m.set_tick(1, true);  // the one triple holds 3 hits
        exact_hits_link(2);
        m.raising_unit_stake = stab;  // a "Normale" stabilisation raising the unit stake
        // All three pairs have exactly two hits and stay, while the only triple has three and
        // goes, so group 1 ends empty.
        m.controllo_filtro();
        EXPECT_EQ(m.groups[1].ticked, stab) << stab;
        EXPECT_FALSE(m.groups[1].enabled) << stab;
        EXPECT_EQ(m.groups[1].lblfiltrate, stab ? "0" : "") << stab;
        EXPECT_TRUE(m.groups[0].ticked && m.groups[0].enabled) << stab;
        EXPECT_EQ(m.lblfiltrate12, "3") << stab;
        EXPECT_EQ(part.runs, 1) << "a tick cleared by the run starts no run";
    }
}

TEST_F(FilterRunTest, a_stabilised_window_is_filtered_once) {
    DecompositionModel m;
    CountingPart part;
    m.hooks = &part;
    load(m, 5);
    m.set_tick(0, true);
    m.set_tick(1, true);
    exact_hits_link(2);
    m.enter_stabilised(Stabilisation::Normal);
    // A second run over the same lists would show below as 4 and 8 in the counters instead of 2
    // and 4.
    m.cmbScomm_Click("3,00");  // the stake chain asks for the filter; the undo asks again
    EXPECT_EQ(part.runs, 1);
    EXPECT_EQ(m.event_group_counters[2][1], 2) << "counters not doubled";
    EXPECT_EQ(m.event_group_counters[3][1], 4) << "counters not doubled";
    EXPECT_EQ(m.filtered_bet_lists[1].size(), 6u);
}

TEST_F(FilterRunTest, group_of_ten_of_twenty_keeps_all_its_bets) {
    DecompositionModel m;
    CountingPart part;
    m.hooks = &part;
    load(m, 20);
    // Index 8 is the group of ten, as index 0 is pairs. The tick is set directly, so its bets are
    // developed by the explicit elabora_int call.
    m.groups[8].ticked = true;
    m.elabora_int(8);
    qd::betting::link_condition_tables().admitted_link_totals(0) = 0;
    m.controllo_filtro();
    ASSERT_EQ(m.filtered_bet_lists[8].size(), 184756u);
    // The last position equals the number of bets, C(20, 10) = 184756, which does not fit in 16
    // bits. Each row is in half of them, C(19, 9) = 92378.
    EXPECT_EQ(m.filtered_bet_lists[8].back(), 184756u);
    EXPECT_EQ(m.groups[8].lblfiltrate, "184756");
    EXPECT_EQ(m.event_group_counters[10][20], 92378);
}

namespace {
// Formula 1 bets from a stand-in of its tables: every group of k of n rows.
class AllGroups : public BetRowMasks {
public:
    explicit AllGroups(int n) : n_(n) {}
    std::int64_t bet_count(int k) const override { return group_count(n_, k); }
    // Writes the masks of `count` bets starting at `first`, counted from 0, by walking the whole
    // group and copying those in the window. `out` needs room for `count` masks; entries past the
    // group's end are left untouched.
    void row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const override {
        std::int64_t i = 0;
        for_each_combination(n_, k, [&](std::uint32_t mask, std::span<const int>) {
            if (i >= first && i < first + static_cast<std::int64_t>(count)) out[i - first] = mask;
            ++i;
        });
    }

private:
    int n_;
};
}  // namespace

TEST_F(FilterRunTest, formula_one_filters_every_group_and_ticks_those_that_keep_bets) {
    DecompositionModel m(DecompositionKind::Formula1);
    AllGroups bets(4);
    CountingPart part;
    // The part keeps only the address, so `bets` must live through the run.
    part.f1_bets = &bets;
    m.hooks = &part;
    load(m, 4);
    exact_hits_link(2);
    m.controllo_filtro();
    EXPECT_TRUE(m.groups[0].ticked) << "an unticked group that keeps bets becomes ticked";
    EXPECT_EQ(m.groups[0].lblfiltrate, "3");
    // Row 4 must be the third row of such a triple, which leaves one for each of the 3 pairs in
    // rows 1 to 3. The group of four has three hits and keeps nothing.
    EXPECT_EQ(m.groups[1].lblfiltrate, "3");  // triples with exactly two of rows 1..3
    EXPECT_EQ(m.groups[2].lblfiltrate, "0");
    EXPECT_FALSE(m.groups[2].enabled);
    EXPECT_EQ(m.label8_0, "Scommesse Filtrate N. ");
}

// In both windows a group with bets can be ticked exactly when the links keep
// some of its bets, whether the run processed it or not (the football run
// processes the ticked groups only, and leaves the ticks of a reopened
// decomposition alone).
TEST_F(FilterRunTest, a_group_the_links_keep_no_bet_of_cannot_be_ticked_whether_the_run_filtered_it_or_not) {
    for (const bool reopening : {false, true}) {
        DecompositionModel m;
        LinkFilterPart part;
        m.hooks = &part;
        load(m, 5);
        m.groups[0].ticked = true;
        m.elabora_int(0);
        m.lblaprisistema = reopening ? "si" : "";
        exact_hits_link(2);  // exactly two of rows 1..3
        // Of the unticked groups, triples would keep 6 bets and fours 3 (two of rows 1 to 3 plus 4
        // and 5). The one bet of five has three hits.
        m.controllo_filtro();
        // Pairs, processed, keep 3; triples and fours, unticked, keep some;
        // fives (rows 1..5 all) keep none.
        EXPECT_TRUE(m.groups[0].enabled) << reopening;
        EXPECT_TRUE(m.groups[1].enabled) << reopening;
        EXPECT_TRUE(m.groups[2].enabled) << reopening;
        EXPECT_FALSE(m.groups[3].enabled) << reopening;
        EXPECT_FALSE(m.groups[3].ticked) << reopening;
        EXPECT_EQ(m.groups[1].lblfiltrate, "") << "an unticked group is not filtered";
        // Without a link every group with bets can be ticked again.
        qd::betting::link_condition_tables() = one_link({{1}}, 0, 5);
        // The link count is zeroed while total 0 is still not admitted, the state in which
        // mask_passes rejects a bet. The groups must come back all the same, so having no link
        // counts here as no restriction.
        qd::betting::link_condition_tables().link_panel_counts[0] = 0;
        enable_groups_keeping_bets(m);
        EXPECT_TRUE(m.groups[3].enabled) << reopening;
        EXPECT_FALSE(m.groups[4].enabled) << "no group of six of five rows";
    }
}
