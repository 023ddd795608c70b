#pragma once
// Group development of a decomposition: every bet of k of the N event rows
// with its total odds, stake, won flag and the group's win extremes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decomposition/bet_records.h"

namespace qd::decomposition {

// One event row as the generator reads it.
struct EventRowInput {
    float odds = 0.0f;  // the row's odds caption read as a number
    bool won = false;   // the row's won mark
};

// u, t and b of the amounts panel.
struct Amounts {
    double unit_stake = 1.0;
    double tax_percent = 0.0;
    double bonus_percent = 0.0;
};

struct GroupDevelopment {
    GroupTable table;            // C(N, k) bets in lexicographic order
    rt::Cents max_win;           // lblsvil(g).Tag
    rt::Cents min_win;           // Check1(g).Tag: the first bet's win when no bet wins less
    std::vector<std::int64_t> row_counts;  // 0..N: bets of the group holding row r
};

// Called every 1,000 bets with (bets done, total).
using DevelopmentProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Checks the inputs first (2 <= k <= N <= 20, odds finite and above 0,
// amounts finite and not negative) and throws qd::Error before building
// anything; then builds the whole table. Total odds: the decimal product of
// the odds the rows show, to the cent, an exact half to the even cent
// (rounded_total_odds). Stake u + u*t/100; the extremes are the bets' wins
// as the viewer and the printouts show each bet (betting::BetWinRule).
GroupDevelopment develop_group(const std::vector<EventRowInput>& rows, int k, const Amounts& amounts,
                               const DevelopmentProgress& progress = {});

// The won-flag refresh of a developed group: every bet's won flag follows
// the rows' won marks; nothing else of the records changes.
void refresh_won_flags(GroupTable& table, const std::vector<EventRowInput>& rows);

// Number of groups of k of n rows (0 when k > n).
std::int64_t group_count(int n, int k);

// The three amount lists of the football window (carica_quote) and of the
// Formula 1 window.
struct AmountLists {
    std::vector<std::string> unit_stakes;  // cmbScomm
    std::vector<std::string> bonuses;      // cmbbonus
    std::vector<std::string> taxes;        // cmbtassap
    int unit_stake_default = 0, bonus_default = 0, tax_default = 0;
};
AmountLists football_amount_lists();
AmountLists f1_amount_lists();

}  // namespace qd::decomposition
