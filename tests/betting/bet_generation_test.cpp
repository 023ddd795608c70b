// Count and generation of the integral bets, the win range and the summary
// panel's states.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/cents_of.h"

using namespace qd::betting;
using qd::test::cents;
using qd::test::FixtureMatch;
using qd::test::selection_rows;

namespace {

// B3's worked example: 1 and X, then 2, then GG and NG.
std::vector<FixtureMatch> worked_example() {
    // Two events, one event and two events make 2 x 1 x 2 = 4 bets. The middle match has neither a
    // schedule code nor a number, so the placeholder for missing texts is exercised as well.
    return {{"Alfa", "Beta", {{3, "1,80"}, {4, "3,20"}}, "0101", "12"},
            {"Gamma", "Delta", {{5, "4,50"}}, std::nullopt, std::nullopt},
            {"Epsilon", "Zeta", {{19, "1,75"}, {20, "2,00"}}, "0303", "12"}};
}

// Codes run upwards from first_code and the odds are all 1,50, because the callers care only about
// how many events a match has. Matches built with the same arguments repeat the same codes, which
// is harmless here since codes only need to differ within one match.
FixtureMatch match_with(int events, int first_code = 21) {
    FixtureMatch m{"H", "A", {}, {}, {}};
    for (int e = 0; e < events; ++e) m.odds.push_back({first_code + e, "1,50"});
    return m;
}

}  // namespace

// Checks one small list from end to end. A codes text holds two digits per match in row order, so
// 030519 reads as events 3, 5 and 19, and the last match changes fastest from one bet to the next.
TEST(BetGeneration, worked_example_codes_odds_texts_and_total_odds) {
    const GeneratedBetList list = generate_bets(selection_rows(worked_example()));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.all_bet_event_codes(), (std::vector<std::string>{"030519", "030520", "040519", "040520"}));
    // An odds text is right-aligned in six characters per match, hence the two spaces before the
    // four-character 1,80.
    EXPECT_EQ(list.bet_odds_texts(0), "  1,80  4,50  1,75");
    // 1,80 x 4,50 x 1,75 = 14,175, an exact half: to the even cent.
    EXPECT_EQ(list.bet_total_odds[0], cents(14.18));
    EXPECT_EQ(amount_text(list.bet_total_odds[0]), "14,18");
    ASSERT_EQ(list.matches.size(), 3u);
    EXPECT_EQ(list.matches[0].name, "Alfa-Beta");
    // A match without schedule data shows three dots in both fields instead of empty text.
    EXPECT_EQ(list.matches[1].code, "...");
    EXPECT_EQ(list.matches[1].schedule, "...");
    EXPECT_EQ(list.matches[2].code, "0303");
    EXPECT_EQ(list.matches[2].events, (std::vector<int>{19, 20}));
    EXPECT_EQ(list.most_match_events, 2);
    // event_at counts bets and matches from 1, unlike the zero-based text accessors: bet 3 is
    // 040519, whose first match gives 4. A match position past the last one gives 0 rather than an
    // error.
    EXPECT_EQ(list.event_at(3, 1), 4);
    EXPECT_EQ(list.event_at(3, 4), 0);
}

// Pins the ordering rules with small hand-made selections: events ascend by code inside a match,
// while matches keep the order of the rows given. Swapping either rule would change which bet a
// number refers to.
TEST(BetGeneration, order_of_events_and_matches) {
    struct Case {
        const char* name;
        std::vector<FixtureMatch> matches;
        std::vector<std::string> codes;
        std::vector<std::string> odds;
    };
    // In the grid case the middle row E-F has no events. It adds no pair of digits and does not
    // turn the product into zero, so 1 x 2 = 2 bets remain.
    const Case cases[] = {
        // Events enter in ascending code order whatever the selection order.
        {"selection vs code order",
         {{"A", "B", {{9, "2,00"}, {3, "1,10"}}, {}, {}}},
         {"03", "09"},
         {"  1,10", "  2,00"}},
        // The first match varies slowest.
        {"rank rule",
         {{"A", "B", {{3, "1,10"}, {4, "1,20"}}, {}, {}}, {"C", "D", {{5, "1,30"}, {6, "1,40"}, {7, "1,50"}}, {}, {}}},
         {"0305", "0306", "0307", "0405", "0406", "0407"},
         {}},
        // Rows in another order (the grid's) give the matches in that order.
        {"grid order",
         {{"C", "D", {{5, "1,30"}}, {}, {}}, {"E", "F", {}, {}, {}}, {"A", "B", {{3, "1,10"}, {4, "1,20"}}, {}, {}}},
         {"0503", "0504"},
         {}},
        // One event per match: one bet.
        {"one event per match", {{"A", "B", {{40, "9,00"}}, {}, {}}, {"C", "D", {{65, "15,00"}}, {}, {}}}, {"4065"},
         {"  9,00 15,00"}},
        // A text over six characters is appended whole.
        {"odds text over six characters",
         {{"A", "B", {{3, "1.000,00"}}, {}, {}}, {"C", "D", {{4, "2,00"}}, {}, {}}},
         {"0304"},
         {"1.000,00  2,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratedBetList list = generate_bets(selection_rows(c.matches));
        EXPECT_EQ(list.all_bet_event_codes(), c.codes);
        // An empty odds list in a case means the odds texts are left unchecked, not that the
        // result should be empty.
        if (!c.odds.empty()) EXPECT_EQ(list.all_bet_odds_texts(), c.odds);
    }
}

// Compares count_bets and generate_bets with an independent enumeration that uses integer
// arithmetic only for the products, so a rounding slip in the total odds shows up as a difference
// of one cent.
TEST(BetGeneration, random_selections_equal_a_brute_force_enumeration) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 rng(20120826);
    for (int round = 0; round < 200; ++round) {
        std::vector<FixtureMatch> matches;
        // At most 7 matches of at most 4 events give 4^7 = 16384 bets, which stays under the
        // 20,000 limit. Raising either bound could make generate_bets refuse a round that this
        // test expects to succeed.
        const int n = std::uniform_int_distribution<int>(1, 7)(rng);
        for (int m = 0; m < n; ++m) {
            FixtureMatch fm{"H" + std::to_string(m), "A" + std::to_string(m), {}, {}, {}};
            std::vector<int> codes;
            for (int c = 3; c <= 65; ++c) codes.push_back(c);
            // Taking the front of a shuffled range gives distinct codes in no particular order, so
            // the generator has to do the sorting itself.
            std::shuffle(codes.begin(), codes.end(), rng);
            // Zero events is a wanted outcome: such a match must drop out of play, and a round
            // where this happens to all matches covers the empty selection.
            const int events = std::uniform_int_distribution<int>(0, 4)(rng);
            for (int e = 0; e < events; ++e) {
                // Odds are drawn as whole hundredths from 1,01 to 25,00. The text needs a padding
                // zero below ten hundredths: 105 becomes 1,05 and not 1,5.
                const int cents = std::uniform_int_distribution<int>(101, 2500)(rng);
                fm.odds.push_back({codes[e], std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") +
                                                  std::to_string(cents % 100)});
            }
            matches.push_back(fm);
        }
        const auto rows = selection_rows(matches);
        // Brute force: nested choice over the matches in play, events sorted.
        std::vector<std::vector<SelectedEvent>> play;
        // The loop variable is a copy, so the sort below leaves rows untouched and the generator
        // still receives the events in their shuffled order.
        for (auto r : rows)
            if (!r.events.empty()) {
                std::sort(r.events.begin(), r.events.end(), [](auto& a, auto& b) { return a.code < b.code; });
                play.push_back(r.events);
            }
        std::vector<std::string> codes;
        std::vector<qd::rt::Cents> totals;
        // One index per match in play, used like the wheels of a counter with the last match as
        // the fastest wheel.
        std::vector<std::size_t> pick(play.size(), 0);
        if (!play.empty()) {
            for (;;) {
                std::string s;
                // The decimal product in whole units of 10^-(2 x matches),
                // to the cent, an exact half to the even cent.
                unsigned __int128 units = 1, scale = 1;
                // For 1,80 x 4,50 x 1,75 the units are 180 x 450 x 175 = 14175000 and the scale is
                // 10000. That leaves 1417 cents and a rest of 5000, an exact half, and since 1417
                // is odd the result is 1418. Seven factors of up to 2500 pass 64 bits, hence the
                // wide type.
                for (std::size_t j = 0; j < play.size(); ++j) {
                    const int c = play[j][pick[j]].code;
                    s += (c < 10 ? "0" : "") + std::to_string(c);
                    // The odds are a binary fraction here, and a value such as 1,10 has no exact
                    // binary form, so rounding brings back the whole hundredths before the exact
                    // product.
                    units *= static_cast<unsigned>(std::lround(play[j][pick[j]].odds * 100.0));
                    // The scale skips the first factor: its two decimals are the cents that the
                    // result keeps.
                    if (j > 0) scale *= 100;
                }
                unsigned __int128 cents = units / scale;
                const unsigned __int128 rest = units % scale;
                if (2 * rest > scale || (2 * rest == scale && cents % 2 == 1)) ++cents;
                codes.push_back(s);
                totals.push_back(qd::rt::Cents::of(static_cast<std::int64_t>(cents)));
                // Steps the last wheel and carries to the left while a wheel is full, resetting it
                // to 0. With sizes 2, 1, 2 the picks run 000, 001, 100, 101. Reaching j == 0 means
                // the first wheel has wrapped and the enumeration is complete.
                std::size_t j = play.size();
                while (j > 0 && ++pick[j - 1] == play[j - 1].size()) pick[--j] = 0;
                if (j == 0) break;
            }
        }
        // With nothing in play both sides are 0 bets, so the empty selection is not counted as the
        // single empty product 1.
        const BetCount count = count_bets(rows);
        EXPECT_EQ(count.bets, codes.size());
        EXPECT_EQ(count.matches_in_play, static_cast<std::int64_t>(play.size()));
        // An empty selection is an error for the generator although the count accepts it. The
        // round ends here, as there is no list to compare.
        if (codes.empty()) {
            EXPECT_THROW(generate_bets(rows), qd::Error);
            continue;
        }
        // The codes are asserted before the totals, so a wrong order is reported as such and not
        // as wrong odds.
        const GeneratedBetList list = generate_bets(rows);
        ASSERT_EQ(list.all_bet_event_codes(), codes);
        ASSERT_EQ(list.bet_total_odds, totals);
    }
}

TEST(BetCount, is_wide_and_refuses_over_the_limit_without_building_anything) {
    // 500 matches of 10 events: far beyond 64 bits, saturated instead of wrapped.
    std::vector<FixtureMatch> many(500, match_with(10));
    // The true count is 10^500, and the maximum value stands for anything too large to hold. The
    // number of events is a plain sum, 500 x 10 = 5000, and stays exact.
    EXPECT_EQ(count_bets(selection_rows(many)).bets, UINT64_MAX);
    EXPECT_EQ(count_bets(selection_rows(many)).events, 5000);
    // 2 x 2 x ... beyond 32,767 does not wrap.
    std::vector<FixtureMatch> sixteen(16, match_with(2));
    // 2^16 = 65536 would read as 0 in sixteen bits and slip under the limit. Counted in full it
    // exceeds 20,000, so generation throws.
    EXPECT_EQ(count_bets(selection_rows(sixteen)).bets, 65536u);
    EXPECT_THROW(generate_bets(selection_rows(sixteen)), qd::Error);
    // Exactly 20,000 is generated.
    const std::vector<FixtureMatch> limit{match_with(10), match_with(10), match_with(8), match_with(5), match_with(5)};
    // 10 x 10 x 8 x 5 x 5 = 20000: the limit itself is still allowed.
    EXPECT_EQ(generate_bets(selection_rows(limit)).size(), 20000u);
}

// The sort bounds are zero-based and both inclusive. Positions 1 to 3 hold 1, 2, 5, already
// ascending, so the first call changes nothing and proves that the 3 and the 4 outside the bounds
// are left alone.
TEST(BetGeneration, sort_and_win_range_with_bonus) {
    std::vector<qd::rt::Cents> v = cents({3, 1, 2, 5, 4});
    ordinanumeri(v, 1, 3);
    EXPECT_EQ(v, cents({3, 1, 2, 5, 4}));
    ordinanumeri(v, 0, 4);
    EXPECT_EQ(v, cents({1, 2, 3, 4, 5}));
    // The range is found from unsorted odds; the caller need not sort them first.
    const TotalOddsRange r = total_odds_range(cents({2.5, 10, 1.5}));
    EXPECT_EQ(r.min_total_odds, cents(1.5));
    EXPECT_EQ(r.max_total_odds, cents(10));
    // The minimum is 1,50 x 2,00 = 3,00 plus 10% = 3,30, and the maximum is 10,00 x 2,00 = 20,00
    // plus 10% = 22,00.
    const WinRange w = win_range(r, cents(2.0), cents(10.0));  // the same bonus on both ends
    EXPECT_EQ(w.min_win, cents(3.3));
    EXPECT_EQ(w.max_win, cents(22.0));
}

// --- summary: count (step A) --------------------------------------------------------

TEST(BettingSummary, count_states_by_number_of_bets) {
    // The total is what the panel displays with tax, while the tag keeps it before tax: 1000 bets
    // at 10,00 make a tag of 10.000,00 and, with 5% added, a caption of 10.500,00. Default inputs
    // work out as 1,00 per bet.
    struct Case {
        const char* name;
        BetCount count;
        AmountInputs in;
        CountOutcome outcome;
        const char* events;
        const char* bets;
        const char* total;
        const char* tag;
        bool integral, filter, check, stabilise;
        Indicator shape;
    };
    // The three numbers of a count are events, matches in play and bets. Zero bets show as empty
    // texts rather than 0, and the indicator turns red only in the rows with more than one bet.
    const Case cases[] = {
        {"none", {0, 0, 0}, {}, CountOutcome::Counted, "", "", "", "", false, true, false, false, Indicator::LightBlue},
        {"one", {3, 3, 1}, {}, CountOutcome::SingleBet, "3", "1", "1,00", "1,00", false, false, true, false,
         Indicator::LightBlue},
        {"many with tax", {4, 2, 1000}, {"10,00", "0,00", "5", ""}, CountOutcome::Counted, "4", "1000", "10.500,00",
         "10.000,00", true, true, true, true, Indicator::Red},
        {"the limit", {25, 5, 20000}, {}, CountOutcome::Counted, "25", "20000", "20.000,00", "20.000,00", true, true,
         true, true, Indicator::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BettingSummary s;
        EXPECT_EQ(apply_count(s, c.count, c.in), c.outcome);
        // A single bet takes a second call to reach its final state, so the button states below
        // are read only after it.
        if (c.outcome == CountOutcome::SingleBet) finish_single_bet_count(s);
        EXPECT_EQ(s.lbleventisel, c.events);
        EXPECT_EQ(s.lblscomgen, c.bets);
        EXPECT_EQ(s.total_caption, c.total);
        EXPECT_EQ(s.total_tag, c.tag);
        EXPECT_EQ(s.Command12.enabled, c.integral);
        EXPECT_EQ(s.Command8.enabled, c.filter);
        EXPECT_EQ(s.Command14.enabled, c.check);
        EXPECT_EQ(s.Command13.enabled, c.stabilise);
        EXPECT_EQ(s.Shape9, c.shape);
    }
}

// 20001 is the first refused count. The events label already follows the new selection while bets
// and total still describe the earlier one, so these labels can disagree after a refusal.
TEST(BettingSummary, a_refused_count_keeps_the_bets_and_total_of_before) {
    BettingSummary s;
    apply_count(s, {5, 5, 20000}, {});
    s.lblvinmax = "99,00";
    EXPECT_EQ(apply_count(s, {6, 5, 20001}, {}), CountOutcome::Refused);
    EXPECT_EQ(s.lbleventisel, "6");
    EXPECT_EQ(s.lblscomgen, "20000");
    EXPECT_EQ(s.total_caption, "20.000,00");
}

// --- summary: refresh (table D) ------------------------------------------------------

TEST(BettingSummary, refresh_states_by_count) {
    // Each element after the first is the number of events chosen in one match. Those above zero
    // are the matches in play: {0, 1, 0, 1} has two, and their product is one bet.
    struct Case {
        const char* name;
        std::vector<int> counts;  // element 0 unused
        std::string events, bets;
        bool generate;
        const char* in_play;
        bool scomposizione, filter, integral, video, clear, stab_visible;
        Indicator shape;
    };
    const Case cases[] = {
        {"no selection", {0, 0, 0}, "", "", false, "", true, false, false, false, false, true, Indicator::LightBlue},
        {"one bet", {0, 1, 0, 1}, "2", "1", true, "2", true, false, false, true, true, true, Indicator::LightBlue},
        {"many bets", {0, 2, 1, 0}, "3", "2", false, "2", false, true, true, false, true, true, Indicator::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BettingSummary s;
        // Sets up the panel as an earlier count would leave it, with a win maximum and visible
        // buttons that the refresh must then keep or clear.
        s.lbleventisel = c.events;
        s.lblscomgen = c.bets;
        s.lblvinmax = "5,00";
        s.cmdvideo.enabled = s.cmdtabulato.enabled = true;  // as a generation leaves them
        s.Command18.visible = true;
        // The return value tells the caller whether to generate at once, which is so only for the
        // single bet. The finish step has to run before the panel is checked.
        EXPECT_EQ(refresh_start(s, c.counts), c.generate);
        refresh_finish(s);
        EXPECT_EQ(s.lblpartsel, c.in_play);
        EXPECT_EQ(s.Cmdscomposizione.enabled, c.scomposizione);
        EXPECT_EQ(s.Command8.enabled, c.filter);
        EXPECT_EQ(s.Command12.enabled, c.integral);
        EXPECT_EQ(s.cmdvideo.enabled, c.video);
        EXPECT_EQ(s.cmdtabulato.enabled, c.video);
        EXPECT_EQ(s.Command11.enabled, c.clear);
        EXPECT_EQ(s.Command9.enabled, c.clear);
        EXPECT_EQ(s.Command14.enabled, c.clear);
        EXPECT_FALSE(s.Command13.enabled);
        EXPECT_EQ(s.Command13.visible, c.stab_visible);
        EXPECT_EQ(s.Shape9, c.shape);
        EXPECT_TRUE(s.cmbScomm.visible);
        // Command18 stays visible while there are bets and is hidden when there are none.
        EXPECT_EQ(s.Command18.visible, !c.bets.empty());
        // The old win maximum survives only for a single bet; for none or many it is cleared so
        // that no outdated amount stays on show.
        EXPECT_EQ(s.lblvinmax.empty(), c.bets != "1");
    }
}

// --- generation: payable maximum and win range -----------------------------------------

TEST(BettingSummary, payable_maximum_equal_passes_above_asks_accepted_passes) {
    // The limit is inclusive: 175,00 passes against a maximum of 175 and one cent more asks. Once
    // accepted, the flag lets even a million through, so it must be reset before the limit matters
    // again.
    BettingSummary s;
    AmountInputs in;
    in.max_payable = "175";
    EXPECT_EQ(check_payable(s, cents(175.0), in), PayableCheck::Pass);
    EXPECT_EQ(check_payable(s, cents(175.01), in), PayableCheck::Ask);
    s.max_win_accepted = true;
    EXPECT_EQ(check_payable(s, cents(1e6), in), PayableCheck::Pass);
    s.max_win_accepted = false;
    s.cmdvideo.enabled = true;
    s.lblvinmax = "1,00";
    // A refusal leaves the panel ready for another attempt: integral generation is enabled again,
    // while the viewing button and the win maximum are withdrawn because there is no list behind
    // them.
    refuse_generation(s);
    EXPECT_TRUE(s.generation_refused);
    EXPECT_TRUE(s.Command12.enabled);
    EXPECT_FALSE(s.cmdvideo.enabled);
    EXPECT_EQ(s.lblvinmax, "");
    EXPECT_EQ(s.Shape9, Indicator::Red);
}

// 1000 bets at 10,00 with 5% tax cost 10.500,00, and this is the base of the yield. The range
// holds odds, not money: 17,50 x 10,00 = 175,00 and 1,50 x 10,00 = 15,00.
TEST(BettingSummary, win_range_labels_tags_and_yields_on_the_total_with_tax) {
    BettingSummary s;
    AmountInputs in{"10,00", "0,00", "5", ""};
    apply_count(s, {2, 2, 1000}, in);
    show_win_range(s, {cents(1.5), cents(17.5)}, in, 1000);
    EXPECT_EQ(s.lblvinmax, "175,00");
    EXPECT_EQ(s.lblvinmin, "15,00");
    EXPECT_EQ(s.vinmax_tag, "175");
    // The best win is one bet's payout set against the cost of all bets, so the yield is negative
    // here, about -98,33%.
    EXPECT_EQ(s.lblresamax, amount_text((175.0 - 10500.0) * 100 / 10500.0) + "%");
    EXPECT_TRUE(s.cmdvideo.enabled);
    EXPECT_TRUE(s.Command13.enabled);
    // Bonus on both ends.
    in.bonus = "10,00";
    // A 10% bonus lifts 175,00 to 192,50 and 15,00 to 16,50.
    show_win_range(s, {cents(1.5), cents(17.5)}, in, 1000);
    EXPECT_EQ(s.lblvinmax, "192,50");
    EXPECT_EQ(s.lblvinmin, "16,50");
}

// --- the link filter's summary ------------------------------------------------------

TEST(BettingSummary, filter_summary_of_kept_bets_and_of_none) {
    // Five kept bets at 0,50 cost 2,50, or 2,75 with 10% tax. The odds run from 2 to 6, so the
    // wins run from 1,00 to 3,00, and the yield is 0,25 on 2,75, about 9,09%.
    BettingSummary s;
    AmountInputs in{"0,50", "0,00", "10", ""};
    apply_filter_summary(s, cents({2, 3, 4, 5, 6}), true, in);
    EXPECT_EQ(s.Label8_0, kFilteredCaption);
    EXPECT_EQ(s.lblscomgen, "5");
    EXPECT_EQ(s.total_tag, "2,50");
    EXPECT_EQ(s.total_caption, "2,75");
    EXPECT_EQ(s.lblvinmax, "3,00");
    EXPECT_EQ(s.lblvinmin, "1,00");
    EXPECT_EQ(s.lblresamax, amount_text((3.0 - 2.75) * 100 / 2.75) + "%");
    EXPECT_TRUE(s.cmdvideo.enabled);
    EXPECT_TRUE(s.Command13.enabled);

    // With no bets the amounts become empty texts, not zeros, and the buttons that need a list are
    // switched off. Calling it on the filled panel proves that the earlier values are really
    // cleared.
    apply_filter_summary(s, {}, false, in);
    EXPECT_EQ(s.Label8_0, kGeneratedCaption);
    EXPECT_EQ(s.lblscomgen, "");
    EXPECT_EQ(s.total_caption, "");
    EXPECT_EQ(s.total_tag, "");
    EXPECT_EQ(s.lblvinmax, "");
    EXPECT_EQ(s.max_total_odds, qd::rt::Cents());
    EXPECT_FALSE(s.Command13.enabled);
    EXPECT_FALSE(s.cmdvideo.enabled);
    EXPECT_FALSE(s.cmdtabulato.enabled);

    apply_filter_summary(s, cents({2}), true, in);
    EXPECT_FALSE(s.Command13.enabled);  // one bet left
}
