#include "betting/listed_wins.h"

#include <cmath>

#include "betting/amounts.h"
#include "betting/bet_generation.h"

namespace qd::betting {

double shown_amount(double value) { return read_amount(amount_text(value)); }

double shown_yield(double win, double total_to_pay) {
    return shown_amount(win) * 100.0 / total_to_pay - 100.0;
}

double ListedWins::list(float win) {
    // To the cent as the amount text shows a single-precision win.
    const double amount = amount_to_cent(win);
    cents_ += std::llround(amount * 100.0);
    ++count_;
    return amount;
}

}  // namespace qd::betting
