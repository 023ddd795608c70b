/*
 * Turns one generated bet into the texts of a thirteen-row viewer and checks the numbers typed
 * around it. The bet's rows are gathered, sorted, then copied out bottom-up, with dots in the rows
 * left over. The go-to and range checks need just a text and a bet count, and keep no state
 * between calls.
 */
#include "printing/betting_viewer.h"

#include <algorithm>
#include <cmath>

#include "archives/archive_lookups.h"
#include "betting/print_panels.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "printing/betting_print.h"

namespace qd::printing {

std::optional<ViewerBet> viewer_bet(const betting::GeneratedBetList& bets, std::int64_t n,
                                    std::string_view unit_stake_text, std::string_view bonus_text, bool f1,
                                    const Translator& translate) {
    if (n < 1 || n > static_cast<std::int64_t>(bets.size())) return std::nullopt;
    const auto bet = static_cast<std::size_t>(n);
    ViewerBet v;
    v.number = n;
    const StakeAndWin sw = bet_stake_and_win(bets, bet, unit_stake_text, bonus_text);
    v.lblnscomm = std::to_string(n);
    // To the cent from the value itself, as the summary; no thousands separator here.
    v.lblquotatot = rt::decimals_text(bets.bet_total_odds[bet - 1]);
    v.lblnimporto = "€ " + rt::amount_text(sw.stake);
    v.lblvalore = "€ " + sw.win_text;
    BetRowTable rows = gather_bet_rows(bets, bet, f1 ? RowTexts::F1Full : RowTexts::Football, translate);
    const auto r = static_cast<std::int64_t>(rows.size()) - 1;
    ordina_SCOMMESSA(rows, 1, r);
    // The table is filled from index 1, so r is the row count. With r = 15, k runs over rows 15
    // down to 3, and sorted rows 1 and 2 are not shown.
    v.filled = std::min<std::size_t>(static_cast<std::size_t>(r), kViewerRows);
    for (std::size_t k = 0; k < kViewerRows; ++k) {
        ViewerRow& out = v.rows[k];
        if (k >= v.filled) {
            // split_match is true here so that the dots replace both match labels; false would
            // leave their earlier text standing.
            out = {kViewerEmptyCell, kViewerEmptyCell, kViewerEmptyCell, kViewerEmptyCell,
                   kViewerEmptyCell, kViewerEmptyCell, kViewerEmptyCell, true, true};
            continue;
        }
        const BetRow& row = rows[static_cast<std::size_t>(r) - k];
        out.evento = row.value;
        out.tipo = row.type;
        out.cod = code_text(row.code);
        out.palinsesto = row.schedule;
        // Cut where the match's own names meet ("Paris Saint-Germain-AS
        // Saint-Étienne"), not at the first hyphen; a Formula 1 "driver -
        // team" text at its " - " ("Jean-Éric Vergne - Toro Rosso").
        out.split_match = row.match.find('-') != std::string::npos;
        const auto driver_end = f1 ? row.match.find(" - ") : std::string::npos;
        if (driver_end != std::string::npos) {
            // Just the hyphen is dropped: the parts keep their spaces, "Jean-Éric Vergne " and "
            // Toro Rosso".
            out.partiteA = row.match.substr(0, driver_end + 1);
            out.partiteB = row.match.substr(driver_end + 2);
        } else if (out.split_match) {
            archives::MatchText teams = archives::split_match_text(row.match, row.home, row.away);
            out.partiteA = std::move(teams.home);
            out.partiteB = std::move(teams.away);
        }
        out.quota = row.odds;
    }
    return v;
}

std::int64_t goto_bet(std::string_view txtvai, std::int64_t bets) {
    const double v = betting::box_number(txtvai);
    if (!std::isfinite(v) || bets < 1) return 1;
    // Clamping before rounding keeps the cast in range for huge numbers. With 10 bets, 99 gives
    // 10, and 2.5 goes to the even 2.
    const double rounded = rt::round_half_even(std::clamp(v, 1.0, static_cast<double>(bets)));
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(rounded), 1, bets);
}

GotoCheck txtvai_check(std::string_view txtvai, std::int64_t bets) {
    GotoCheck c;
    const double v = betting::box_number(txtvai);
    const auto n = static_cast<double>(bets);
    if (v <= 0) {
        c.txtvai = "1";
    } else if (v >= n) {
        c.txtvai = std::to_string(bets);
        c.indietro = true;
        c.avanti = false;
        return c;
    } else if (v != 1) {
        c.indietro = true;
        c.avanti = true;
        return c;
    }
    // Reached for 1 and for values corrected to 1. With a single bet and a value of 0 or less,
    // avanti stays unset.
    c.indietro = false;
    if (bets > 1) c.avanti = true;
    return c;
}

std::optional<std::string> range_box_correction(std::string_view text, std::int64_t bets, bool first_bet_box) {
    const double v = betting::box_number(text);
    if (v > 0 && v <= static_cast<double>(bets)) return std::nullopt;
    return first_bet_box ? std::string("1") : std::to_string(bets);
}

bool withdraw_single_bet_buttons(std::string_view lbleventisel, std::string_view lblpartsel) {
    // The captions are compared as text: "14" and "14" match, "14" and "014" do not.
    return betting::box_number(lbleventisel) > 13 && lbleventisel == lblpartsel;
}

}  // namespace qd::printing
