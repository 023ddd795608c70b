#include "betting/listed_wins.h"

#include <cmath>

#include "betting/amounts.h"
#include "betting/bet_generation.h"

namespace qd::betting {

double shown_amount(double value) { return read_amount(amount_text(value)); }

double shown_yield(double win, double total_to_pay) {
    return shown_amount(win) * 100.0 / total_to_pay - 100.0;
}

bool BetWinRule::carries_tax(bool reduced) const {
    return !(stakes == Stakes::Stabilised || (stakes == Stakes::ReducedStabilised && reduced));
}

float BetWinRule::paid_stake(float stake, bool reduced) const {
    return carries_tax(reduced) ? net_stake(stake, tax_percent) : stake;
}

float BetWinRule::win(float stake, double total_odds, bool reduced) const {
    return win_on_paid_stake(paid_stake(stake, reduced), total_odds);
}

float BetWinRule::win_on_paid_stake(float paid, double total_odds) const {
    return win_on_net_stake(paid, static_cast<float>(total_odds), bonus_percent);
}

double ListedWins::list(float win) {
    // To the cent as the amount text shows a single-precision win.
    const double amount = amount_to_cent(win);
    cents_ += std::llround(amount * 100.0);
    ++count_;
    return amount;
}

}  // namespace qd::betting
