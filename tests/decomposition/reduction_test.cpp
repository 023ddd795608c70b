// Reduction by minimum guarantee: the kept bets of the greedy covering and of
// the fixed tables, the guarantee list, and what the reduced bets feed (their
// link filter, win range and stake stabilisation).
#include "decomposition/reduction.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "decomposition/development.h"
#include "platform/runtime/error.h"

namespace qd::decomposition {
namespace {

// The covering as the window's greedy walks it: group k's and group g's
// event texts, the k-bets visited 1, C, 2, C - 1, ..., each compared slot by
// slot with every uncovered g-bet.
std::vector<std::uint32_t> reference_greedy(int n, int k, int g) {
    // Both lists follow the order of group_masks, so position i holds bet number i + 1. The
    // numbers are 1-based throughout, and each use as an index takes one off.
    std::vector<std::string> kt, gt;
    for (std::uint32_t m : group_masks(n, k)) kt.push_back(bet_event_string(m, k));
    for (std::uint32_t m : group_masks(n, g)) gt.push_back(bet_event_string(m, g));
    // Signed, because the visits below count from both ends with c + 1 - i.
    const std::int64_t c = static_cast<std::int64_t>(kt.size());
    // covered runs over the g-bets and kept over the k-bets; the two have different lengths and
    // must not be indexed with each other's numbers.
    std::vector<bool> covered(gt.size(), false), kept(kt.size(), false);
    auto visit = [&](std::int64_t b) {
        const std::string& kb = kt[static_cast<std::size_t>(b - 1)];
        for (std::size_t d = 0; d < gt.size(); ++d) {
            // A g-bet belongs to the first k-bet that covers it. Skipping it here means a later
            // k-bet is kept only if it covers something still open, so the order of the visits
            // decides the result.
            if (covered[d]) continue;
            bool all = true;
            for (int p = 1; p <= k && all; ++p) {
                // Slots are two characters wide and slot p starts at offset 2 * p. As p counts
                // from 1, the first two characters of the text are never compared.
                const std::string slot = kb.substr(static_cast<std::size_t>(2 * p), 2);
                bool found = false;
                for (int q = 1; q <= g; ++q)
                    if (gt[d].substr(static_cast<std::size_t>(2 * q), 2) == slot) found = true;
                // One slot of the k-bet missing from the g-bet ends the loop over p, since
                // covering needs the whole k-bet to lie inside the g-bet.
                all = found;
            }
            if (all) {
                covered[d] = true;
                // Set again for each further g-bet covered, with no effect. A k-bet that covers
                // nothing new stays false and is dropped.
                kept[static_cast<std::size_t>(b - 1)] = true;
            }
        }
    };
    // Half of c rounded up. With c = 4 two steps visit 1, 4, 2, 3; with c = 5 three steps visit 1,
    // 5, 2, 4, 3.
    const std::int64_t steps = c % 2 == 0 ? c / 2 : (c + 1) / 2;
    for (std::int64_t i = 1; i <= steps; ++i) {
        visit(i);
        // With an odd c the last step meets the middle bet from both sides, and the test keeps it
        // to one visit.
        if (c + 1 - i != i) visit(c + 1 - i);
    }
    // Collected by ascending bet number, not in the order of the visits, so that it compares
    // directly with what reduce returns.
    std::vector<std::uint32_t> out;
    for (std::size_t b = 0; b < kept.size(); ++b)
        if (kept[b]) out.push_back(static_cast<std::uint32_t>(b + 1));
    return out;
}

// Turns bet numbers into row masks. The numbers must lie between 1 and the size of the group: a 0
// would wrap round in the unsigned b - 1 and read outside the list.
std::vector<std::uint32_t> masks_of(int n, int k, const std::vector<std::uint32_t>& bets) {
    const std::vector<std::uint32_t> all = group_masks(n, k);
    std::vector<std::uint32_t> out;
    for (std::uint32_t b : bets) out.push_back(all[b - 1]);
    return out;
}

// Writes each bet as its rows joined by dashes, in ascending order. Row r is bit r - 1 of the
// mask, so binary 10011 over five rows gives "1-2-5".
std::vector<std::string> row_texts(int n, int k, const std::vector<std::uint32_t>& bets) {
    std::vector<std::string> out;
    for (std::uint32_t m : masks_of(n, k, bets)) {
        std::string s;
        for (int r = 1; r <= n; ++r)
            if (m & (1u << (r - 1))) s += (s.empty() ? "" : "-") + std::to_string(r);
        out.push_back(s);
    }
    return out;
}

TEST(Reduction, greedy_keeps_the_same_bets_as_the_slot_by_slot_covering_and_meets_the_guarantee) {
    // Guards against a loop that skips nearly everything and still passes. The three loops go
    // through 165 triples before those with a fixed table are left out.
    int cases = 0;
    for (int n = 3; n <= 11; ++n)
        for (int g = 3; g <= n; ++g)
            for (int k = 2; k < g; ++k) {
                // A fixed table need not agree with the greedy: for 9, 5, 7 the table keeps 8 bets
                // where the greedy keeps 12.
                if (fixed_reduction_table(n, k, g)) continue;
                const std::vector<std::uint32_t> kept = reduce(n, k, g);
                ASSERT_EQ(kept, reference_greedy(n, k, g)) << "N=" << n << " k=" << k << " g=" << g;
                // Checked apart from the comparison above, because two identical coverings could
                // still leave a g-bet uncovered.
                ASSERT_TRUE(meets_guarantee(n, g, masks_of(n, k, kept))) << "N=" << n << " k=" << k << " g=" << g;
                ++cases;
            }
    EXPECT_GT(cases, 100);
}

TEST(Reduction, the_five_fixed_tables_are_used_and_meet_their_guarantee) {
    for (const ReductionTable& t : reduction_tables()) {
        const std::vector<std::uint32_t> kept = reduce(t.n, t.k, t.g);
        ASSERT_EQ(kept.size(), t.rows.size()) << t.n << " " << t.k << " " << t.g;
        std::vector<std::string> expected;
        // Taken by value, so that swapping the spaces for dashes leaves the shared table
        // untouched.
        for (std::string r : t.rows) {
            std::replace(r.begin(), r.end(), ' ', '-');
            expected.push_back(r);
        }
        // The comparison is of ordered lists, so the rows of a table must stand in the order in
        // which reduce returns its bets.
        EXPECT_EQ(row_texts(t.n, t.k, kept), expected);
        EXPECT_TRUE(meets_guarantee(t.n, t.g, masks_of(t.n, t.k, kept)));
    }
    // The greedy would keep more on the first table's choice.
    EXPECT_EQ(reference_greedy(9, 5, 7).size(), 12u);
}

TEST(Reduction, worked_examples) {
    struct Case {
        int n, k, g;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {5, 2, 3, {"1-2", "1-3", "3-4", "3-5", "4-5"}},
        {6, 3, 4, {"1-2-3", "1-2-4", "1-2-5", "3-4-5", "3-4-6", "3-5-6", "4-5-6"}},
        {7, 3, 5, {"1-3-7", "1-5-7", "2-3-6", "2-4-6", "3-4-5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(row_texts(c.n, c.k, reduce(c.n, c.k, c.g)), c.rows) << c.n;
    // The greedy's visits by hand: 1-2 covers three triples and 4-5 three more, 1-3 adds 1-3-4 and
    // 1-3-5, 3-5 adds 2-3-5, 1-4 adds nothing and is dropped, and 3-4 closes with 2-3-4. That
    // makes all ten triples with bets 1, 10, 2, 9 and 8.
    EXPECT_EQ(reduce(5, 2, 3), (std::vector<std::uint32_t>{1, 2, 8, 9, 10}));
    // k = g keeps every bet.
    EXPECT_EQ(reduce(8, 4, 4).size(), 70u);
    // N = 10, k = 5, g = 7 has no table: the greedy decides.
    EXPECT_EQ(reduce(10, 5, 7), reference_greedy(10, 5, 7));
}

TEST(Reduction, refuses_choices_outside_the_groups) {
    // The second triple has k below 2, the third k above g, the fourth g above N. The last keeps k
    // < g < N and must throw all the same; its group of 14 lies above the 13 at which the
    // guarantee list starts.
    for (auto [n, k, g] : {std::tuple{21, 5, 7}, {9, 1, 3}, {9, 7, 5}, {9, 5, 10}, {20, 8, 14}})
        EXPECT_THROW(reduce(n, k, g), Error) << n << " " << k << " " << g;
}

TEST(Reduction, bet_numbers_follow_the_table_order) {
    const std::vector<std::uint32_t> masks = group_masks(12, 5);
    // The group has 792 bets, and steps of 37 sample 22 of them from number 1 to number 778. The
    // last bet falls off that stride and is checked on its own below.
    for (std::size_t i = 0; i < masks.size(); i += 37) EXPECT_EQ(bet_number(12, masks[i]), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(bet_number(12, masks.back()), static_cast<std::int64_t>(masks.size()));
}

TEST(GuaranteeList, order_texts_and_pairs_in_both_languages) {
    std::array<bool, kGroupCount> ticks{};
    // The group of k rows sits at index k - 2, the smallest group being the pairs.
    ticks[3 - 2] = ticks[5 - 2] = ticks[7 - 2] = true;
    const auto items = reduction_choices(9, ticks);
    std::vector<std::pair<int, int>> pairs;
    for (const auto& i : items) pairs.emplace_back(i.k, i.g);
    // The guarantee g falls from the largest ticked group, and for each g the size k falls from g
    // itself, so three ticks give 3 + 2 + 1 items. A choice is stored by its position, so a change
    // of this order would change what a stored position means.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{7, 7}, {5, 7}, {3, 7}, {5, 5}, {3, 5}, {3, 3}}));
    EXPECT_EQ(items[1].text, " 1 [5 ] con 7 Risultati su 9");

    // std::less<> lets find take the string_view as it is, without building a string for each
    // lookup.
    const std::map<std::string, std::string, std::less<>> english = {{"con", "with"}, {"Risultati", "Results"}, {"su", "of"}};
    // A word missing from the map comes back unchanged. The list must ask for "con", "Risultati"
    // and "su" one by one, as a whole phrase would find no entry.
    Translate tr = [&](std::string_view it) { auto f = english.find(it); return f == english.end() ? std::string(it) : f->second; };
    std::array<bool, kGroupCount> all{};
    all.fill(true);
    const auto en = reduction_choices(15, all, tr);
    const auto it = std::find_if(en.begin(), en.end(), [](const ReductionChoice& c) { return c.k == 10 && c.g == 12; });
    // Must stop the test here, because the next check dereferences the iterator.
    ASSERT_NE(it, en.end());
    EXPECT_EQ(it->text, " 1 [10 ] with 12 Results of 15");
    // N above 13 starts from 13; unticked groups give no pair.
    EXPECT_EQ(en.front().g, 13);
    ticks.fill(false);
    EXPECT_TRUE(reduction_choices(9, ticks).empty());
}

// --- the reduced bets in the store and their link filter ---------------------

GroupTable developed(int n, int k) {
    // Every row gets the same odds, since the tests on this table depend only on which rows a bet
    // holds.
    std::vector<EventRowInput> rows(static_cast<std::size_t>(n), EventRowInput{2.0f, false});
    return develop_group(rows, k, Amounts{}).table;
}

TEST(ReducedBets, marks_collect_the_kept_bets_and_count_their_rows) {
    GroupTable t = developed(9, 5);
    const ReducedBets r = mark_reduced(t, reduce(9, 5, 7));
    EXPECT_EQ(r.size(), 8u);
    EXPECT_EQ(marked_bets(t), r);
    EXPECT_NE(state_string(t[r[0] - 1]).find("#Ridotta"), std::string::npos);
    const auto counts = reduced_row_counts(t, r, 9);
    std::int64_t sum = 0;
    for (auto c : counts) sum += c;
    // Each of the 8 kept bets adds one to the count of each of its 5 rows, so the counts add to
    // 40. They are indexed by row number, row 1 at index 1.
    EXPECT_EQ(sum, 8 * 5);
    EXPECT_EQ(counts[1], 5);  // row 1 is in five of the table's bets
    clear_reduced_marks(t);
    EXPECT_TRUE(marked_bets(t).empty());
}

TEST(ReducedFilter, keeps_the_passing_bets_in_order_with_their_positions) {
    GroupTable t = developed(9, 5);
    const ReducedBets reduced = mark_reduced(t, reduce(9, 5, 7));  // rows: 1 2 3 5 8, 1 2 3 7 9, ...
    // One link, one panel over rows 8 and 9: exactly one hit admitted.
    betting::LinkConditionTables c;
    // The lines below set only some of the conditions, so the rest must first be brought to their
    // reset state. The tables are local, which leaves the shared ones of the program alone.
    betting::reset_system_conditions(c);
    c.link_panel_counts[0] = 1;
    c.link_panel_counts[1] = 1;
    c.link_hold_range[1] = {1, 1};
    // Clears the whole panel before rows 8 and 9 are entered, so that no other row can count as a
    // hit.
    for (int v = 0; v <= 20; ++v) c.and_panel_events[1][1][static_cast<std::size_t>(v)] = 0;
    c.and_panel_events[1][1][8] = c.and_panel_events[1][1][9] = 4;
    c.has_admitted_hit_counts[1][1] = -1;
    c.admitted_hit_counts[1][1][1] = 1;
    c.admitted_link_totals(1) = 1;
    // Of the 8 reduced bets 4 hold exactly one of rows 8 and 9. 1-2-3-5-8 passes with one hit,
    // while 1-4-7-8-9 has two and is dropped.
    const ReducedFilterResult r = filter_reduced(t, reduced, DecompositionLinkFilter(c, 9));
    // Kept: "1 2 3 5 8", "1 2 3 7 9", "1 2 6 7 8", "1 4 5 6 9", "2 3 4 8 9" x, "1 4 7 8 9" x ...
    EXPECT_EQ(row_texts(9, 5, r.kept), (std::vector<std::string>{"1-2-3-5-8", "1-2-3-7-9", "1-2-6-7-8", "1-4-5-6-9"}));
    ASSERT_EQ(r.positions.size(), r.kept.size());
    // A position is the 1-based place in the reduced list, not the bet number in the group, hence
    // the step through reduced.
    for (std::size_t i = 0; i < r.kept.size(); ++i) EXPECT_EQ(reduced[r.positions[i] - 1], r.kept[i]);
}

// --- win range -------------------------------------------------------------------------

TEST(ReducedWinRange, panel_figures) {
    struct Bet {
        double odds;
        float stake;  // its ten-thousandth nearest is the stake held
    };
    struct Case {
        const char* what;
        std::vector<Bet> bets;
        double u, t;
        float b;
        bool stab;
        const char *vmin, *vmax, *total, *ymin, *ymax, *ott, *ytot;
        std::optional<double> carried = std::nullopt;  // the best bookmakers in force, the stakes' tax
    };
    // In the first case the wins are 2,00, 3,00 and 4,50 on 3,00 paid. The least yields (2 - 3) /
    // 3 = -33,33 %, the greatest 50,00 %, and all three together 9,50, which is 216,67 %. The best
    // bookmakers' stabilised case pays 2,25 + 1,80 = 4,05 and wins 4,50 on either bet, a yield of
    // 0,45 / 4,05 = 11,11 %.
    const Case cases[] = {
        {"three bets, no tax", {{2, 1}, {3, 1}, {4.5f, 1}}, 1, 0, 0, false, "2,00", "4,50", "3,00", "-33,33", "50,00", "9,50", "216,67"},
        // The bonus on the win of the stake without its tax, as on every
        // other panel, the viewer and the printed bets: 2 x 1,00 + 10 %.
        {"tax 5 and bonus 10", {{2, 1.05f}}, 1, 5, 10, false, "2,20", "2,20", "1,05", "109,52", "109,52", "2,20", "109,52"},
        // The yields on the total paid, 4,05 with a 5 % tax: 4,2525 rounded
        // once to 4,25, the amount paid.
        {"stabilised with tax", {{2, 2.25f}, {2.5f, 1.8f}}, 2, 5, 0, true, "4,50", "4,50", "4,25", "5,88", "5,88", "9,00", "111,76"},
        // Unit stakes with their tax: 3 x 0,55 + 10 % is 1,815, paid 1,82 (the
        // half to the even cent, as the betting windows), the yields on it.
        {"unit stakes, a tax ending in half a cent", {{2, 0.605f}, {2, 0.605f}, {2, 0.605f}}, 0.55, 10, 0, false, "1,10",
         "1,10", "1,82", "-39,56", "-39,56", "3,30", "81,32"},
        {"a zero win is the least", {{5, 1}, {0, 1}, {7, 1}}, 1, 0, 0, false, "0,00", "7,00", "3,00", "-100,00", "133,33", "12,00", "300,00"},
        {"a zero total to pay leaves no yield", {{2, 0}}, 0, 0, 0, false, "0,00", "0,00", "0,00", "", "", "", ""},
        // The tax list at 0 while the stakes carry 10: the total to pay is
        // what the stakes add to, each win paid on the stake without its tax.
        {"best bookmakers, unit stakes with their tax", {{3, 1.1f}, {2, 1.1f}}, 1, 0, 0, false, "2,00", "3,00", "2,20",
         "-9,09", "36,36", "5,00", "127,27", 10.0},
        {"best bookmakers, stabilised stakes", {{2, 2.25f}, {2.5f, 1.8f}}, 2, 0, 0, true, "4,50", "4,50", "4,05", "11,11",
         "11,11", "9,00", "122,22", 5.0},
        // The stakes as they carry their tax, 0,605 each, add to 1,815: the
        // total to pay rounded once is 1,82 (each stake to the cent first
        // would give 1,83, and a Single's 0,605 lies above the half).
        {"best bookmakers, a tax ending in half a cent", {{2, 0.605f}, {2, 0.605f}, {2, 0.605f}}, 0.55, 0, 0, false, "1,10",
         "1,10", "1,82", "-39,56", "-39,56", "3,30", "81,32", 10.0},
    };
    for (const Case& c : cases) {
        std::vector<ReducedBetAmounts> bets;
        // The stake goes through the nearest value a bet record can hold, as a float such as 1.05f
        // is not exact; value() throws if there is none.
        for (const Bet& b : c.bets) bets.push_back({b.odds, BetStake::nearest(b.stake).value()});
        const ReducedWinRangeInput in{bets, static_cast<std::int64_t>(c.bets.size()), c.u, c.t, c.b, c.stab, c.carried};
        const ReducedWinRange r = reduced_win_range(in);
        EXPECT_EQ(r.lblvinmin, c.vmin) << c.what;
        EXPECT_EQ(r.lblvinmax, c.vmax) << c.what;
        EXPECT_EQ(r.total_caption, c.total) << c.what;
        EXPECT_EQ(r.resamin_caption, c.ymin) << c.what;
        EXPECT_EQ(r.resamax_caption, c.ymax) << c.what;
        EXPECT_EQ(r.lblvinmaxott, c.ott) << c.what;
        EXPECT_EQ(r.lblresatotale, c.ytot) << c.what;
    }
    // With no bets there is nothing to divide by, even though the unit stake is 1. The joined
    // captions equal "" only if each of them is empty.
    const ReducedWinRange none = reduced_win_range({{}, 0, 1, 0, 0, false, std::nullopt});
    EXPECT_FALSE(none.has_figures);
    EXPECT_EQ(none.lblvinmin + none.total_caption + none.resamax_caption + none.lblvinmaxott + none.lblresatotale, "");
}

// --- stabilisation ---------------------------------------------------------------------

struct UnitStakeList {
    std::vector<std::string> texts = football_amount_lists().unit_stakes;
    // Positions count from 0 and the texts have a decimal comma, so position 18, "1,00", reads as
    // 1.
    double at(int p) const { return read_number(texts[static_cast<std::size_t>(p)]); }
};

ReducedStabilisationInput stabilisation(std::vector<double> odds, int position, ReducedStabilisationMode mode,
                                        const UnitStakeList& list, int* raises_seen = nullptr) {
    ReducedStabilisationInput in;
    in.odds = odds;
    // Equal positions mean that no raise has been made yet; the test of the list's end sets them
    // apart.
    in.position = in.first_position = position;
    in.unit_stake = list.at(position);
    in.total_to_pay = in.unit_stake * static_cast<double>(odds.size());
    in.mode = mode;
    in.last_position = static_cast<int>(list.texts.size()) - 1;
    // The list is held by reference and must outlive the input, while the odds are copied because
    // the parameter ends with this function. A raise always gives a value here, so a refusal in
    // these tests comes from the stabilisation itself and not from a raise that failed.
    in.raise = [&list, odds, raises_seen](int p) -> std::optional<ReducedRaise> {
        if (raises_seen) ++*raises_seen;
        return ReducedRaise{list.at(p), list.at(p) * static_cast<double>(odds.size()), odds};
    };
    return in;
}

TEST(ReducedStabilisation, worked_examples) {
    const UnitStakeList list;
    const int two = 38, one = 18;  // 2,00 and 1,00
    // The cases rest on these two positions, so a change in the list stops the test here instead
    // of showing up as wrong stakes.
    ASSERT_EQ(list.texts[two], "2,00");
    ASSERT_EQ(list.texts[one], "1,00");
    struct Case {
        const char* what;
        std::vector<double> odds;
        int position;
        ReducedStabilisationMode mode;
        bool stabilised;
        std::vector<float> stakes;
        int raises;
        bool message_b;
        const char *total, *vmax, *vmin, *ymax, *ymin;
    };
    using M = ReducedStabilisationMode;
    // The expected stakes aim each bet at the mean odds times the unit stake, rounded up to 5
    // cents. With odds 2 and 2,5 at 2,00 the aim is 4,50, giving 2,25 and 1,80. With 2 and 3 at
    // 1,00 the second stake is 0,85 and forces raises, until 1,15 gives 1,45 and 1,00. Odds 2, 3
    // and 4 aim at 3,00, just what is paid, and are refused without a raise. In multiples of 3 a
    // least yield of exactly 0,00 already sets negative_yield.
    const Case cases[] = {
        {"normal", {2.0f, 2.5f}, two, M::Normal, true, {2.25f, 1.80f}, 0, false, "4,05", "4,50", "4,50", "11,11", "11,11"},
        {"multiples of 3", {2.0f, 2.5f}, two, M::MultiplesOf3, true, {3, 3}, 0, true, "6,00", "7,50", "6,00", "25,00", "0,00"},
        {"three raises", {2.0f, 3.0f}, one, M::Normal, true, {1.45f, 1.00f}, 3, false, "2,45", "3,00", "2,90", "22,45", "18,37"},
        {"below one after five raises", {2.0f, 3.0f, 4.5f}, one, M::Normal, false, {}, 5, false, "", "", "", "", ""},
        {"no useful yield", {2.0f, 3.0f, 4.0f}, one, M::Normal, false, {}, 0, false, "", "", "", "", ""},
        {"a bet without odds", {2.0f, 0.0f}, one, M::Normal, false, {}, 0, false, "", "", "", "", ""},
        {"below one never raises in multiples of 3", {2.0f, 3.0f}, one, M::MultiplesOf3, true, {3, 3}, 0, true, "6,00", "9,00", "6,00", "50,00", "0,00"},
        // Every win the stake times the total odds rounded once, an exact
        // half to the even cent: 3,00 x 16.834,71 and 3,00 x 33.669,42;
        // 3,00 x 1.076.414,06 (cents a single cannot hold).
        {"multiples of 3 to the cent", {5611.57, 33669.42}, one, M::MultiplesOf3, true, {3, 3}, 0, false, "6,00",
         "101.008,26", "16.834,71", "1.683.371,00", "280.478,50"},
        {"total odds past a single's cents", {1076414.06, 2152828.12}, one, M::MultiplesOf3, true, {3, 3}, 0, false,
         "6,00", "6.458.484,36", "3.229.242,18", "107.641.306,00", "53.820.603,00"},
    };
    for (const Case& c : cases) {
        const ReducedStabilisation r = stabilise_reduced(stabilisation(c.odds, c.position, c.mode, list));
        EXPECT_EQ(r.outcome == ReducedStabilisationOutcome::Stabilised, c.stabilised) << c.what;
        EXPECT_EQ(r.raises, c.raises) << c.what;
        // Checked for refused cases too: the result reports the position reached, not the one it
        // started from.
        EXPECT_EQ(r.position, c.position + c.raises) << c.what;
        if (!c.stabilised) continue;
        std::vector<BetStake> held;
        for (const float stake : c.stakes) held.push_back(*BetStake::nearest(stake));
        EXPECT_EQ(r.stakes, held) << c.what;
        EXPECT_EQ(r.negative_yield, c.message_b) << c.what;
        EXPECT_EQ(r.total_caption, c.total) << c.what;
        EXPECT_EQ(r.lblvinmax, c.vmax) << c.what;
        EXPECT_EQ(r.lblvinmin, c.vmin) << c.what;
        EXPECT_EQ(r.lblresamax, c.ymax) << c.what;
        EXPECT_EQ(r.lblresamin, c.ymin) << c.what;
    }
}

TEST(ReducedStabilisation, never_loops_at_the_end_of_the_unit_stake_list_nor_divides_by_zero) {
    const UnitStakeList list;
    const int last = static_cast<int>(list.texts.size()) - 1;
    ASSERT_EQ(list.texts[static_cast<std::size_t>(last)], "2000,00");
    int raises = 0;
    // Odds so far apart that one stake stays below 1 even at 2000,00.
    std::vector<double> odds(4000, 1.01);
    odds.push_back(1.0e8);
    ReducedStabilisationInput in = stabilisation(odds, last, ReducedStabilisationMode::Normal, list, &raises);
    // At the last position there is no further unit stake to ask for, so the refusal must come
    // without a call to raise.
    EXPECT_EQ(stabilise_reduced(in).outcome, ReducedStabilisationOutcome::Refused);
    EXPECT_EQ(raises, 0);
    // One step is left before the end of the list, which allows a single raise. The counter is not
    // reset between the two runs, so the 1 belongs to this run alone.
    in.first_position = last - 2;
    in.position = last - 1;
    EXPECT_EQ(stabilise_reduced(in).outcome, ReducedStabilisationOutcome::Refused);
    EXPECT_EQ(raises, 1);

    // The yield is a ratio to the total to pay, so a total of zero or less has to be refused
    // before any division.
    for (double total : {0.0, -3.0}) {
        ReducedStabilisationInput z = stabilisation({2.0f, 3.0f}, 38, ReducedStabilisationMode::Normal, list);
        z.total_to_pay = total;
        EXPECT_EQ(stabilise_reduced(z).outcome, ReducedStabilisationOutcome::Refused) << total;
    }
}

TEST(ReducedStabilisation, tax_goes_on_the_total_only) {
    const UnitStakeList list;
    ReducedStabilisationInput in = stabilisation({2.0f, 2.5f}, 38, ReducedStabilisationMode::Normal, list);
    in.tax_text = "5";
    const ReducedStabilisation r = stabilise_reduced(in);
    ASSERT_EQ(r.outcome, ReducedStabilisationOutcome::Stabilised);
    // The tag keeps the bare sum, 2,25 + 1,80 = 4,05. Only the caption takes the tax: 4,05 x 1,05
    // = 4,2525, shown as 4,25.
    EXPECT_EQ(r.total_tag, "4,05");
    EXPECT_EQ(r.total_caption, "4,25");
}

// The reduced bets' stakes are held to the cent however large, or none is
// given when one passes what a bet record holds.
TEST(ReducedStabilisation, large_stakes_are_held_to_the_cent_or_refused_whole) {
    struct Case {
        const char* what;
        std::vector<double> odds;
        double unit;
        ReducedStabilisationOutcome outcome;
        std::vector<BetStake> stakes;
        const char *total, *vmin, *vmax;
    };
    const auto cents = [](std::int64_t c) { return BetStake::cents(rt::Cents::of(c)); };
    // In the first case the aim is 2,5 x 100.000.000 = 250.000.000. A third of it, 83.333.333,33,
    // goes up to 83.333.333,35, so the second win ends 5 cents above the first. In the second case
    // the aim is 501 x 3.000.000, and half of that is too large. The other stake, 1.503.000,00,
    // would fit, yet none is given.
    const Case cases[] = {
        // 125.000.000,00 and 83.333.333,35: cents a Single cannot hold.
        {"past a Single's cents", {2, 3}, 100'000'000, ReducedStabilisationOutcome::Stabilised,
         {cents(12'500'000'000), cents(8'333'333'335)}, "208.333.333,35", "250.000.000,00", "250.000.000,05"},
        // The first stake would be 751.500.000,00.
        {"beyond a bet record", {2, 1000}, 3'000'000, ReducedStabilisationOutcome::Beyond, {}, "", "", ""},
    };
    for (const Case& c : cases) {
        // No raise callback is set, so the cases must keep every stake at 1 or more.
        ReducedStabilisationInput in;
        in.odds = c.odds;
        in.unit_stake = c.unit;
        in.total_to_pay = c.unit * static_cast<double>(c.odds.size());
        const ReducedStabilisation r = stabilise_reduced(in);
        EXPECT_EQ(r.outcome, c.outcome) << c.what;
        // Compared for the refused case as well, which must leave no stakes and empty captions
        // rather than part of a result.
        EXPECT_EQ(r.stakes, c.stakes) << c.what;
        EXPECT_EQ(r.total_caption, c.total) << c.what;
        EXPECT_EQ(r.lblvinmin, c.vmin) << c.what;
        EXPECT_EQ(r.lblvinmax, c.vmax) << c.what;
    }
}

}  // namespace
}  // namespace qd::decomposition
