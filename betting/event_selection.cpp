/*
 * Judges a click on a match event and works out where the odds panel opens. The refusals are
 * tested in a fixed order and the first that applies decides the message. Both steps work purely
 * on the counters and coordinates passed in and keep no state.
 */
#include "betting/event_selection.h"

#include <cmath>

#include "betting/bet_generation.h"

namespace qd::betting {

const char* panel_mode_text(PanelMode mode) { return mode == PanelMode::Modifica ? "modifica" : "impostazione"; }

ClickVerdict judge_event_click(const EventClick& c) {
    ClickVerdict v;
    if (c.bets > kMaxIntegralBets) {
        v.message = {"E' possibile generare un massimo di 20.000 scommesse integrali.",
                     "Eliminare quindi uno o più eventi della scommessa."};
        v.icon = kMessageInformation;
        return v;
    }
    // Changing odds already stored adds no event, so the match and event limits below are skipped;
    // the bet limit above still applies.
    if (c.cell_selected) {
        v.mode = PanelMode::Modifica;
        return v;
    }
    if (c.matches_in_play >= 20) {
        v.message = {c.match_events == 0 ? "E' possibile selezionare massimo 20 partite."
                                         : "Impossibile inserire scommesse a sviluppo multiplo con più di 13 partite."};
        return v;
    }
    if (c.matches_in_play > 13 && c.match_events >= 1) {
        v.message = {"Impossibile inserire scommesse a sviluppo multiplo con più di 13 partite."};
        return v;
    }
    // Concerns the first event of a further match. While the two counts are equal, this limit does
    // not apply and the limit of 20 above decides.
    if (c.match_events == 0 && c.matches_with_events >= 13 && c.events_differ_from_matches) {
        v.message = {"Per un sistema sono ammesse massimo 13 partite contemporaneamente."};
        v.icon = kMessageInformation;
        return v;
    }
    if (c.match_events >= 10) {
        v.message = {"Sono ammessi massimo 10 eventi per partita."};
        v.icon = kMessageInformation;
        return v;
    }
    v.mode = PanelMode::Impostazione;
    return v;
}

PanelPlace place_odds_panel(double x, double y, double w, double h, double grid_w, double grid_h) {
    PanelPlace p;
    p.left = x > 5000 ? x - w : x;
    p.top = y > 1550 ? y - h : y;
    // The moves of 15 twips, counted instead of walked.
    const double over_bottom = p.top + h - (grid_h - 250);
    // Rounding up gives the fewest whole steps that clear the margin: 20 twips too low moves the
    // panel up by 30.
    if (over_bottom > 0) p.top -= 15.0 * std::ceil(over_bottom / 15.0);
    const double over_right = p.left + w - (grid_w - 250);
    if (over_right > 0) p.left -= 15.0 * std::ceil(over_right / 15.0);
    return p;
}

}  // namespace qd::betting
