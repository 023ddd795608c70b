#pragma once
// What the Formula 1 decomposition window's bet viewer shows for one bet
// (form_f1L.visualizza): the thirteen rows of code, driver, event and odds,
// total odds, stake, win and its colour, and the running number.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "betting/bet_stake.h"

namespace qd::printing {

// One slot of a Formula 1 bet: slot 0 its totals, slots 1..k its events.
struct F1ViewerSlot {
    std::string code, driver, odds;  // fixed-width texts as stored
    std::string event;               // the event's whole name
    double total_odds = 0;                  // slot 0, to the cent
    betting::BetStake stake;                // slot 0
    int won_flag = 0;                       // slot 0: -1 when every event won
};

struct F1ViewerDisplay {
    // Rows 1..13 (element 0 unused): code, driver, event, odds.
    std::array<std::array<std::string, 4>, 14> rows;
    std::optional<std::string> quota_totale, importo;  // nullopt: left as they were
    std::optional<std::string> vincita;                // nullopt: keeps the previous bet's text
    bool vincita_red = false;                          // won bet: red, else the value labels' colour
    std::int64_t running = 0;                          // lblnscomm
};

// slots: the bet's slots 0..k (fewer when the table holds fewer: the rows
// that are missing show fillers and no amounts are shown). filtered: the
// filtered list is walked (the running number counts positions); offset:
// conta_Scommesse of k. The total odds and the win (on the stake net of the
// stake tax `tax_text`, bonus added) to the cent from their values, as the
// development printout and the win range show them.
F1ViewerDisplay f1_visualizza(const std::vector<F1ViewerSlot>& slots, int k, std::int64_t bet, std::int64_t position,
                              std::int64_t offset, bool filtered, const std::string& bonus_text,
                              const std::string& tax_text = "0");

}  // namespace qd::printing
