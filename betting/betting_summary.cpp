/*
 * Writes the panel's labels, button states and indicator as bets are counted, generated, filtered
 * and refreshed. The functions share no state but the BettingSummary passed in, and later ones
 * read what earlier ones left there as text: lblscomgen picks the branch of the refresh, and
 * total_caption is the amount the yields are worked out against. A count of one hands control
 * back, so that the caller can generate the bet before the matching finish function runs.
 */
#include "betting/betting_summary.h"

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "platform/runtime/numbers.h"

namespace qd::betting {

namespace {

// A count of zero becomes an empty label, which refresh_finish treats the same as "0".
std::string count_text(std::uint64_t n) { return n == 0 ? std::string() : std::to_string(n); }

}  // namespace

rt::Cents AmountInputs::unit_stake() const { return read_cents(stake); }
rt::Cents AmountInputs::bonus_percent() const { return read_cents(bonus); }
rt::Cents AmountInputs::tax_percent() const { return read_cents(tax); }

void set_total_to_pay(BettingSummary& s, std::int64_t bets, const AmountInputs& in) {
    // The total is formed in exact cents before any tax: 3 bets of 100 cents give 300. The tag
    // keeps this figure even when the caption is then overwritten with the taxed one.
    const rt::Cents total = in.unit_stake() * bets;
    s.total_tag = amount_text(total);
    s.total_caption = s.total_tag;
    // The test is on the text, not the amount: "0" skips the tax step, while any other spelling of
    // zero goes through taxed_total.
    if (in.tax != "0") s.total_caption = amount_text(taxed_total(total, in.tax_percent()));
}

CountOutcome apply_count(BettingSummary& s, const BetCount& count, const AmountInputs& in) {
    s.Label8_0 = kGeneratedCaption;
    s.lbleventisel = count.events == 0 ? std::string() : std::to_string(count.events);
    // Leaving here keeps the previous count, totals, win range and button states on show; only the
    // caption and the event count have been written by now. It also bounds the count before the
    // cast to a signed type below.
    if (count.bets > kMaxIntegralBets) return CountOutcome::Refused;
    s.lblscomgen = count_text(count.bets);
    if (count.bets != 0) {
        set_total_to_pay(s, static_cast<std::int64_t>(count.bets), in);
        s.Command13.enabled = true;
    } else {
        s.total_caption.clear();
        s.total_tag.clear();
        s.Command13.enabled = false;
        s.Command8.enabled = false;
    }
    s.Command14.enabled = count.bets != 0;
    // A single bet returns before the win range is cleared and before the indicator turns red.
    // Command14 stays enabled, and finish_single_bet_count sets the remaining states once the
    // caller has generated the bet.
    if (count.bets == 1) {
        s.Command13.enabled = false;
        return CountOutcome::SingleBet;
    }
    s.Command8.enabled = true;
    clear_win_range(s);
    s.Command12.enabled = !s.lblscomgen.empty() && s.lblscomgen != "0";
    if (count.bets != 0) s.Shape9 = Indicator::Red;
    return CountOutcome::Counted;
}

void finish_single_bet_count(BettingSummary& s) {
    s.Command12.enabled = false;
    s.Shape9 = Indicator::LightBlue;
    s.Command8.enabled = false;
}

void clear_win_range(BettingSummary& s) {
    // Odds, win labels, their tags and the yields go together, so that no figure of an earlier
    // range outlives the others. An empty lblvinmin is also what holds_bets reads as no range
    // shown.
    s.min_total_odds = {};
    s.max_total_odds = {};
    s.lblvinmax.clear();
    s.lblvinmin.clear();
    s.vinmax_tag.clear();
    s.vinmin_tag.clear();
    s.lblresamax.clear();
    s.lblresamin.clear();
}

PayableCheck check_payable(const BettingSummary& s, rt::Cents max_win, const AmountInputs& in) {
    const rt::Cents payable = read_cents(in.max_payable);
    // A payable limit equal to the highest win passes; only a lower one asks, and not again once
    // max_win_accepted is set.
    return payable < max_win && !s.max_win_accepted ? PayableCheck::Ask : PayableCheck::Pass;
}

void refuse_generation(BettingSummary& s) {
    clear_win_range(s);
    s.cmdvideo.enabled = false;
    s.cmdtabulato.enabled = false;
    s.Command12.enabled = true;
    s.Shape9 = Indicator::Red;
    s.generation_refused = true;
}

void show_win_range(BettingSummary& s, const TotalOddsRange& odds, const AmountInputs& in, std::size_t bets) {
    s.min_total_odds = odds.min_total_odds;
    s.max_total_odds = odds.max_total_odds;
    const WinRange w = win_range(odds, in.unit_stake(), in.bonus_percent());
    s.lblvinmax = amount_text(w.max_win);
    s.lblvinmin = amount_text(w.min_win);
    s.vinmax_tag = cents_tag(w.max_win);
    s.vinmin_tag = cents_tag(w.min_win);
    s.cmdvideo.enabled = true;
    s.cmdtabulato.enabled = true;
    // The total is read back from the caption, so set_total_to_pay must have run for these same
    // bets first. The yields therefore count the stake tax whenever the caption includes it.
    const rt::Cents total = read_cents(s.total_caption);
    s.lblresamax = yield_text(w.max_win, total);
    s.lblresamin = yield_text(w.min_win, total);
    s.Command13.enabled = bets > 1;
}

bool refresh_start(BettingSummary& s, const std::vector<int>& match_event_counts) {
    s.Command8.enabled = false;
    std::int64_t in_play = 0;
    // Two events on one match are enough to enable Command8, and a match counts as in play from
    // its first event. Counts of {0, 2, 0, 1} give two matches in play and enable Command8 through
    // match 1.
    for (std::size_t m = 1; m < match_event_counts.size(); ++m) {
        if (match_event_counts[m] >= 2) s.Command8.enabled = true;
        if (match_event_counts[m] >= 1) ++in_play;
    }
    s.Command13.enabled = false;
    s.lblpartsel = in_play == 0 ? std::string() : std::to_string(in_play);
    // The labels are compared as text, so two empty ones, with no events and no matches, also
    // enable the command.
    s.Cmdscomposizione.enabled = s.lbleventisel == s.lblpartsel;
    return s.lblscomgen == "1";
}

void refresh_finish(BettingSummary& s) {
    s.cmbScomm.visible = true;
    s.Label8_6.visible = true;
    s.Label7 = kUnitStakeCaption;
    // This branch leaves the win range alone, because the caller has just generated the single bet
    // and its figures must stay. The other two branches clear it, as their bets are not generated
    // at this point.
    if (s.lblscomgen == "1") {
        s.cmdvideo.enabled = s.cmdtabulato.enabled = true;
        s.Shape9 = Indicator::LightBlue;
        s.Command11.enabled = s.Command14.enabled = s.Command9.enabled = true;
        s.Command12.enabled = false;
        s.Command8.enabled = false;
        s.Command13.enabled = false;
    } else if (s.lblscomgen.empty() || s.lblscomgen == "0") {
        clear_win_range(s);
        s.cmdvideo.enabled = s.cmdtabulato.enabled = false;
        s.Shape9 = Indicator::LightBlue;
        s.Command11.enabled = s.Command14.enabled = s.Command9.enabled = false;
        s.Command12.enabled = false;
        s.Command8.enabled = false;
        s.Command18.visible = false;
        s.Command13.enabled = false;
        s.Command13.visible = true;
        s.cmbstabilizza.visible = true;
    } else {
        clear_win_range(s);
        s.cmdvideo.enabled = s.cmdtabulato.enabled = false;
        s.Shape9 = Indicator::Red;
        s.Command11.enabled = s.Command14.enabled = s.Command9.enabled = true;
        s.Command12.enabled = true;
        s.Command13.visible = true;
        s.Command13.enabled = false;
        s.cmbstabilizza.visible = true;
    }
}

void apply_filter_summary(BettingSummary& s, const std::vector<rt::Cents>& kept, bool links_defined,
                          const AmountInputs& in) {
    s.Label8_0 = links_defined ? kFilteredCaption : kGeneratedCaption;
    if (kept.empty()) {
        s.min_total_odds = s.max_total_odds = {};
        clear_win_range(s);
        s.lblscomgen.clear();
        s.Command13.enabled = false;
        s.total_caption.clear();
        s.total_tag.clear();
        // Nothing passed: the bet list is emptied by the caller, so the
        // viewer and the printout have nothing to show.
        s.cmdvideo.enabled = s.cmdtabulato.enabled = false;
        return;
    }
    s.Command13.enabled = true;
    const TotalOddsRange odds = total_odds_range(kept);
    s.min_total_odds = odds.min_total_odds;
    s.max_total_odds = odds.max_total_odds;
    const WinRange w = win_range(odds, in.unit_stake(), in.bonus_percent());
    s.lblscomgen = std::to_string(kept.size());
    // Must come before the caption is read back on the next line; otherwise the yields would be
    // measured against the total of the unfiltered bets.
    set_total_to_pay(s, static_cast<std::int64_t>(kept.size()), in);
    const rt::Cents total = read_cents(s.total_caption);
    s.lblvinmax = amount_text(w.max_win);
    s.lblvinmin = amount_text(w.min_win);
    s.vinmax_tag = cents_tag(w.max_win);
    s.vinmin_tag = cents_tag(w.min_win);
    s.lblresamax = yield_text(w.max_win, total);
    s.lblresamin = yield_text(w.min_win, total);
    s.cmdvideo.enabled = s.cmdtabulato.enabled = true;
    s.Command13.enabled = kept.size() > 1;
}

// The caption test covers a link filter that kept nothing: the win range is then empty, yet the
// empty result still counts as held. A new count restores the generated caption, and unless it is
// refused or finds a single bet it clears the range too, so the answer turns false.
bool holds_bets(const BettingSummary& s) { return !s.lblvinmin.empty() || s.Label8_0 == kFilteredCaption; }

}  // namespace qd::betting
