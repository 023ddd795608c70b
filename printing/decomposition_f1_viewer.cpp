/*
 * Builds the texts the Formula 1 viewer shows for one bet from a list of slots, where slot 0 holds
 * the totals and the slots from 1 on hold the rows. All rows start dotted and the bet's own rows
 * are written over them, then the totals are added if the bet is complete.
 */
#include "printing/decomposition_f1_viewer.h"

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // A text of blanks only has no first character to cut from, so it ends here.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A list's text read as the window reads it (decimal comma); 0 when it is none.
double number_or_zero(const std::string& text) {
    try {
        return rt::cdbl_text(text);
    } catch (...) {
        return 0;
    }
}

}  // namespace

F1ViewerDisplay f1_visualizza(const std::vector<F1ViewerSlot>& slots, int k, std::int64_t bet, std::int64_t position,
                              std::int64_t offset, bool filtered, const std::string& bonus_text,
                              const std::string& tax_text) {
    F1ViewerDisplay d;
    const std::string filler = ". . . . . .";
    // Rows beyond the bet keep this filler, as do all rows when k is outside 2..13.
    for (auto& row : d.rows) row = {filler, filler, filler, filler};
    if (k >= 2 && k <= 13) {
        // An empty list gives -1, so neither the row loop nor the totals touch a slot.
        const int available = static_cast<int>(slots.size()) - 1;
        for (int r = 1; r <= k && r <= available; ++r) {
            const F1ViewerSlot& s = slots[static_cast<std::size_t>(r)];
            d.rows[static_cast<std::size_t>(r)] = {trimmed(s.code), trimmed(s.driver), trimmed(s.event), s.odds};
        }
        // Totals need all k rows: with k = 4 and three rows, the three are shown and the totals
        // stay unset.
        if (available >= k) {
            const F1ViewerSlot& totals = slots[0];
            d.quota_totale = betting::amount_text(static_cast<double>(totals.total_odds));
            d.importo = rt::amount_text(totals.stake.to_cents()) + " €";
            d.vincita_red = totals.won_flag == -1;
            // The win as the development printout, the win range and the checks give it.
            const betting::BetWinRule rule{betting::BetWinRule::Stakes::Unit, number_or_zero(tax_text),
                                           number_or_zero(bonus_text)};
            // With zero odds or nothing paid the win text is left unset.
            if (totals.total_odds != 0 && !rule.paid_stake(totals.stake).is_zero())
                d.vincita = rt::amount_text(rule.win(totals.stake, totals.total_odds)) + " €";
        }
    }
    // With an offset of 120, position 5 of a filtered list shows as 125.
    d.running = offset + (filtered ? position : bet);
    return d;
}

}  // namespace qd::printing
