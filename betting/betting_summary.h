#pragma once
// The summary panel of the football betting window as state: the labels the
// count, the generation, the refresh and the link filter write, the command
// states they set, the indicator and the two generation flags.
#include <cstdint>
#include <string>
#include <vector>

#include "betting/bet_generation.h"

namespace qd::betting {

struct ControlState {
    bool enabled = false;
    bool visible = true;
    bool operator==(const ControlState&) const = default;
};

enum class Indicator { LightBlue, Red };  // Shape9: (128, 128, 255) / (255, 0, 0)

// The texts chosen in the amounts panel, as the lists show them.
struct AmountInputs {
    std::string stake = "1,00";        // cmbScomm
    std::string bonus = "0,00";        // cmbbonus
    std::string tax = "0";             // cmbtassap
    std::string max_payable;           // lblvincitamassima, whole euros ("" = 0)
    // The same figures held to the cent (the tax and the bonus a percent to
    // its hundredth).
    rt::Cents unit_stake() const;
    rt::Cents bonus_percent() const;
    rt::Cents tax_percent() const;
};

// Italian captions of Label8(0) (the window translates them).
inline constexpr const char* kGeneratedCaption = "Scommesse Generate N.";
inline constexpr const char* kFilteredCaption = "Scommesse Filtrate N.";
inline constexpr const char* kUnitStakeCaption = "Importo Unitario Scommessa";

struct BettingSummary {
    std::string lbleventisel, lblpartsel, lblnumpartite, lblscomgen;
    std::string total_caption, total_tag;  // lbltotoalescomm(0): with the tax / before it
    std::string lblvinmin, lblvinmax, vinmin_tag, vinmax_tag;
    std::string lblresamin, lblresamax;
    std::string resamin_tag, resamax_tag;  // written by no handler; kept with the other tags
    std::string Label8_0 = kGeneratedCaption;  // Italian source; shown translated with one blank
    std::string Label7 = kUnitStakeCaption;

    ControlState Command8;          // "Filtro And/Link"
    ControlState Command9;          // "Salva Scommessa"
    ControlState Command11;         // "Cancella Selezioni"
    ControlState Command12;         // "Integrali"
    ControlState Command13;         // "Stabilizza Resa"
    ControlState Command14;         // "Controllo Vincita"
    ControlState Command18{false, false};  // "Annulla Stabilizzazione"
    ControlState cmdvideo, cmdtabulato, Cmdscomposizione{true, true};
    ControlState cmbScomm{true, false}, Label8_6{true, false}, cmbstabilizza;
    Indicator Shape9 = Indicator::LightBlue;

    rt::Cents min_total_odds, max_total_odds;  // 0 while no win range is shown
    bool max_win_accepted = false;
    bool generation_refused = false;
};

// --- count of the integral bets --------------------------------------------
enum class CountOutcome {
    Refused,    // more than 20,000 bets: the caller tells the user and withdraws the event being confirmed
    SingleBet,  // one bet: the caller generates it, then calls finish_single_bet_count
    Counted,
};
// Steps 1-9 of the count (except the generation of a single bet). A refused
// count sets only lbleventisel; every other label keeps its value.
CountOutcome apply_count(BettingSummary& s, const BetCount& count, const AmountInputs& in);
void finish_single_bet_count(BettingSummary& s);

// The total to pay of n bets: Tag before the tax, caption with it.
void set_total_to_pay(BettingSummary& s, std::int64_t bets, const AmountInputs& in);

// --- generation ---------------------------------------------------------------
enum class PayableCheck { Pass, Ask };
// The maximum payable win is below the highest win and was not accepted yet.
PayableCheck check_payable(const BettingSummary& s, rt::Cents max_win, const AmountInputs& in);
// The user declined to go on: win range cleared, "Integrali" enabled, indicator red.
void refuse_generation(BettingSummary& s);
// The win range and yields of the bets just generated ("Video" and
// "Tabulato" enabled), then "Stabilizza Resa" by the count.
void show_win_range(BettingSummary& s, const TotalOddsRange& odds, const AmountInputs& in, std::size_t bets);
void clear_win_range(BettingSummary& s);

// --- summary refresh ---------------------------------------------------------
// Steps 1-5 (matches in play from match_event_counts, element 0 unused);
// true when the count is "1" and the caller must generate before
// refresh_finish.
bool refresh_start(BettingSummary& s, const std::vector<int>& match_event_counts);
// Step 6: the table by the count left in lblscomgen.
void refresh_finish(BettingSummary& s);

// --- the link filter's summary -----------------------------------------------
// The summary of the bets a filter kept (their total odds); with none, the
// count and amounts are emptied and "Video" and "Tabulato" disabled.
void apply_filter_summary(BettingSummary& s, const std::vector<rt::Cents>& kept_total_odds, bool links_defined,
                          const AmountInputs& in);

// The summary's bets are the ones a save writes: generated (their win range
// shown) or filtered by the links, down to none.
bool holds_bets(const BettingSummary& s);

}  // namespace qd::betting
