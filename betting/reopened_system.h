#pragma once
// A saved betting system laid over its window (football or Formula 1): the
// file gives the selection, the amounts chosen and the bets with their odds
// and stakes; every figure the window shows is made from them by the rules
// its own commands follow, as if the user had counted the selection,
// pressed "Integrali", applied the link filter and "Stabilizza Resa" again.
#include <functional>
#include <string>

#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "betting/button_memory.h"

namespace qd::betting {

// The figures a saved bet list carries made again from its bets and
// matches: each bet's total odds from its odds as the generation makes them
// (rebuild_total_odds), the most events on one match from the matches'.
void rebuild_bet_figures(GeneratedBetList& bets);

// The stakes saved with a stabilised system stay with the bets when a
// stabilisation can have made them (stakes_a_stabilisation_makes, one stake
// per bet, with the stake tax `tax` in force); otherwise they are set aside
// and the bets carry the unit stake. False when stakes were saved and set
// aside; true when they were kept or none were saved (`stabilised` false).
bool keep_saved_stakes(GeneratedBetList& bets, bool stabilised, const std::string& tax);
// The stakes a file holds (its numbers as read) as a bet list holds them: a
// number that is no figure to the cent (1.234, 1e30, not a number) becomes
// 0, which no stabilisation makes, so that keep_saved_stakes sets them aside.
inline rt::Cents saved_stake(double number) { return rt::exact_cents(number).value_or(rt::Cents()); }

// What the window shows of a reopened system.
struct ReopenedSummaryInput {
    BetCount selection;               // the saved selection counted (count_bets over the restored rows)
    const GeneratedBetList* bets = nullptr;  // the saved bets (none: never generated, or their generation declined)
    bool filtered = false;            // the bets are those the link filter kept
    bool links_defined = false;       // link conditions are set
    AmountInputs amounts;             // the lists' choices
    // The window's summary refresh after a count (aggiorna_prospetto without
    // the generation of a single bet).
    std::function<void(BettingSummary&)> refresh;
};

// The summary as the window's commands leave it: the selection counted and
// the summary refreshed (with a single bet that was never generated, as a
// declined generation leaves it); with bets, counted again and their win
// range shown as "Integrali" shows it, or as the link filter shows the bets
// it kept, the count and the total to pay being those of the bets; with
// stakes of their own (bets.bet_stakes), the stabilised figures.
void reopened_summary(BettingSummary& s, const ReopenedSummaryInput& in);

// The buttons a saved system remembers enabled, enabled again in the
// summary (re-enabling only ever enables); "Stabilizza Resa", "Video" and
// "Tabulato" only over bets they can act on (two bets or more, not
// stabilised; one bet or more). Gives the states the window's button
// memory then enables.
ButtonStates give_back_remembered_buttons(BettingSummary& s, ButtonStates remembered, const GeneratedBetList& bets);

}  // namespace qd::betting
