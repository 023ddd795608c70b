// A saved betting system laid over its window: the bets' total odds made
// again from their odds by the generation's own product, stakes taken only
// as a stabilisation makes them, and the figures the window's commands show
// for the bets.
#include <gtest/gtest.h>

#include "tests/support/cents_of.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/reopened_system.h"
#include "betting/stabilisation.h"

using namespace qd::betting;
using qd::test::cents;

namespace {

SelectionRow row(int number, std::vector<std::pair<int, const char*>> events) {
    SelectionRow r;
    r.match_number = number;
    r.home_team = "Casa" + std::to_string(number);
    r.away_team = "Ospite" + std::to_string(number);
    for (const auto& [code, odds] : events) r.events.push_back({code, odds, read_amount_single(odds)});
    return r;
}

// The generated bets read back from their texts, as a saved system holds them.
GeneratedBetList from_texts(const GeneratedBetList& generated) {
    const std::vector<std::string> codes = generated.all_bet_event_codes(), odds = generated.all_bet_odds_texts();
    std::vector<std::string_view> c(codes.begin(), codes.end()), o(odds.begin(), odds.end());
    GeneratedBetList list;
    list.set_bet_texts(c, o);
    list.bet_total_odds.assign(generated.size(), qd::rt::Cents::largest());  // whatever the file said
    list.matches = generated.matches;
    return list;
}

// Bets of these total odds, every one at the unit stake or with its stake,
// the stakes as a file's numbers are taken.
GeneratedBetList bets_of(std::vector<qd::rt::Cents> total_odds, std::vector<double> stakes = {}) {
    GeneratedBetList list;
    list.bet_total_odds = std::move(total_odds);
    list.matches.resize(2);
    if (!stakes.empty()) {
        list.bet_stakes = {qd::rt::Cents()};
        for (const double s : stakes) list.bet_stakes.push_back(saved_stake(s));
    }
    return list;
}

ReopenedSummaryInput input(const GeneratedBetList& bets, const char* stake, const char* bonus, const char* tax) {
    ReopenedSummaryInput in;
    in.selection.bets = bets.size();
    in.selection.events = 4;
    in.selection.matches_in_play = 2;
    in.bets = &bets;
    in.amounts.stake = stake;
    in.amounts.bonus = bonus;
    in.amounts.tax = tax;
    in.refresh = [](BettingSummary& s) {
        refresh_start(s, {0, 2, 2});
        refresh_finish(s);
    };
    return in;
}

// The wins and yields the summary shows: the greatest and least win, their
// yields.
template <class Summary>
std::vector<std::string> wins_and_yields(const Summary& s) {
    return {s.lblvinmax, s.lblvinmin, s.lblresamax, s.lblresamin};
}

}  // namespace

// Read back from their texts, the bets' total odds are those the generation
// gave them, bit for bit, whatever the file said; the most events on one
// match are counted from the matches.
TEST(ReopenedSystem, total_odds_are_the_generations_again) {
    const std::vector<SelectionRow> rows = {row(1, {{3, "1,85"}, {4, "3,40"}, {5, "2,95"}}),
                                            row(2, {{3, "2,05"}, {9, "3,10"}}),
                                            row(3, {{3, "1,20"}, {11, "4,20"}})};
    const GeneratedBetList generated = generate_bets(rows);
    GeneratedBetList read = from_texts(generated);
    rebuild_bet_figures(read);
    ASSERT_EQ(read.bet_total_odds.size(), generated.bet_total_odds.size());
    for (std::size_t j = 0; j < read.size(); ++j) EXPECT_EQ(read.bet_total_odds[j], generated.bet_total_odds[j]) << j;
    EXPECT_EQ(read.most_match_events, 3);
}

// Saved stakes stay with the bets only when a stabilisation can have made
// them: one per bet, each positive and to the cent, their total with the
// tax within what the windows show.
TEST(ReopenedSystem, saved_stakes_stay_only_as_a_stabilisation_makes_them) {
    struct Case {
        const char* what;
        std::vector<double> stakes;
        const char* tax;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"stakes of a stabilisation", {5.0, 1.25}, "0", true},
        {"multiples of 3 with a tax", {6.0, 3.0}, "20", true},
        {"absurd", {1e30, 1.25}, "0", false},
        {"negative", {-5.0, 1.25}, "0", false},
        {"zero", {0.0, 1.25}, "0", false},
        {"a fraction of a cent", {1.234, 1.25}, "0", false},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 1.25}, "0", false},
        {"a total beyond what the windows show", {9.0e12, 9.0e12}, "5", false},
        {"one too many", {5.0, 1.25, 1.0}, "0", false},
        {"one too few", {5.0}, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratedBetList bets = bets_of(cents({2.5, 10.0}), c.stakes);
        EXPECT_EQ(keep_saved_stakes(bets, true, c.tax), c.kept);
        EXPECT_EQ(bets.bet_stakes.empty(), !c.kept);
    }
    GeneratedBetList unstabilised = bets_of(cents({2.5, 10.0}), {5.0, 1.25});
    EXPECT_TRUE(keep_saved_stakes(unstabilised, false, "0"));
    EXPECT_TRUE(unstabilised.bet_stakes.empty());
}

// The figures are those the window's commands show for the same bets,
// never the file's: "Integrali" at a unit stake, the link filter's kept
// bets, "Stabilizza Resa"'s stakes.
TEST(ReopenedSystem, the_figures_are_those_the_commands_show_for_the_bets) {
    // 4 bets of total odds 1,2 to 3,6, bonus 5,00, unit stake 10,00.
    const GeneratedBetList integral = bets_of(cents({1.2, 2.0, 3.0, 3.6}));
    BettingSummary s;
    s.lblscomgen = "99.999.999,00";
    s.total_caption = "99.999.999,00";
    reopened_summary(s, input(integral, "10,00", "5,00", "0"));
    EXPECT_EQ(s.lblscomgen, "4");
    EXPECT_EQ(s.total_caption, "40,00");
    EXPECT_EQ(wins_and_yields(s), (std::vector<std::string>{"37,80", "12,60", "-5,50%", "-68,50%"}));
    EXPECT_EQ(s.Label8_0, kGeneratedCaption);
    EXPECT_TRUE(s.cmdvideo.enabled && s.cmdtabulato.enabled && s.Command13.enabled);

    // Two bets a filter kept, with a tax of 5.
    const GeneratedBetList kept = bets_of(cents({2.0, 3.6}));
    ReopenedSummaryInput filtered = input(kept, "2,00", "0,00", "5");
    filtered.selection.bets = 4;
    filtered.filtered = true;
    filtered.links_defined = true;
    s = BettingSummary{};
    reopened_summary(s, filtered);
    EXPECT_EQ(s.lblscomgen, "2");
    EXPECT_EQ(s.total_tag, "4,00");
    EXPECT_EQ(s.total_caption, "4,20");
    EXPECT_EQ(s.lblvinmax, "7,20");
    EXPECT_EQ(s.Label8_0, kFilteredCaption);

    // Stabilised: what "Stabilizza Resa" showed for its own stakes.
    const std::vector<qd::rt::Cents> odds = cents({2.5, 10.0});
    StabilisationInput run;
    run.total_odds = &odds;
    run.total_to_pay = cents(4.0);
    run.unit_stake = cents(2.0);
    run.tax_percent = cents(3);
    run.bonus_percent = cents(2.0);
    const StabilisationResult r = stabilise(run);
    ASSERT_EQ(r.outcome, StabilisationOutcome::Stabilised);
    GeneratedBetList stabilised = bets_of(odds);
    stabilised.bet_stakes = r.stakes;
    s = BettingSummary{};
    reopened_summary(s, input(stabilised, "2,00", "2,00", "3"));
    EXPECT_EQ(s.total_tag, r.total_tag);
    EXPECT_EQ(s.total_caption, r.total_caption);
    EXPECT_EQ(wins_and_yields(s), wins_and_yields(r));
    EXPECT_EQ(s.Label7, kVariableStakes);
    EXPECT_TRUE(s.Command18.visible);
    EXPECT_FALSE(s.Command13.visible);
}

// Without bets the count shows; a single bet that is not there was
// declined ("Integrali" offered again, nothing to view), and the buttons
// the file remembers enabled act on bets only over bets.
TEST(ReopenedSystem, no_bets_show_the_count_and_offer_nothing_to_view) {
    const GeneratedBetList none;
    ReopenedSummaryInput in = input(none, "1,00", "0,00", "0");
    in.selection.bets = 1;
    in.selection.events = 2;
    BettingSummary s;
    reopened_summary(s, in);
    EXPECT_EQ(s.lblscomgen, "1");
    EXPECT_TRUE(s.lblvinmin.empty());
    EXPECT_FALSE(s.cmdvideo.enabled);
    EXPECT_TRUE(s.Command12.enabled);
    EXPECT_FALSE(s.generation_refused);

    ButtonStates remembered{};
    remembered.fill(true);
    const ButtonStates given = give_back_remembered_buttons(s, remembered, none);
    EXPECT_FALSE(given[kVideoButton] || given[kPrintoutButton] || given[kStabiliseButton]);
    EXPECT_FALSE(s.cmdvideo.enabled || s.cmdtabulato.enabled);
    EXPECT_TRUE(s.Command9.enabled && s.Command11.enabled);
}
