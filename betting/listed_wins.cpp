#include "betting/listed_wins.h"

#include <cmath>

#include "betting/amounts.h"
#include "betting/bet_generation.h"

namespace qd::betting {

rt::Cents bet_win(rt::Cents stake, rt::Cents total_odds, rt::Cents bonus_percent) {
    // stake (cents) x odds (cents) x (10.000 + bonus in hundredths of a
    // percent): hundredths of a cent times 10.000.
    __int128 product = 0, factor = 0;
    const __int128 with_bonus = 10'000 + static_cast<__int128>(bonus_percent.count());
    if (__builtin_mul_overflow(static_cast<__int128>(stake.count()), static_cast<__int128>(total_odds.count()), &product) ||
        __builtin_mul_overflow(product, with_bonus, &factor))
        return (stake.count() < 0) != (total_odds.count() < 0) ? -rt::Cents::largest() : rt::Cents::largest();
    return rt::Cents::of(rt::divide_half_even(factor, 1'000'000));
}

rt::Cents taxed_total(rt::Cents stakes, rt::Cents tax_percent) {
    return rt::scaled(stakes, rt::Cents::of(10'000) + tax_percent, 10'000);
}

double shown_yield(rt::Cents win, rt::Cents total_to_pay) {
    return static_cast<double>(win.count()) * 100.0 / static_cast<double>(total_to_pay.count()) - 100.0;
}

double shown_amount(double value) { return read_amount(amount_text(value)); }

double shown_yield(double win, double total_to_pay) {
    return shown_amount(win) * 100.0 / total_to_pay - 100.0;
}

bool BetWinRule::carries_tax(bool reduced) const {
    return !(stakes == Stakes::Stabilised || (stakes == Stakes::ReducedStabilised && reduced));
}

namespace {

// A percent or a figure held as a double, to its hundredth; 0 when it is
// no figure.
rt::Cents hundredths(double value) { return rt::nearest_cents(value).value_or(rt::Cents()); }

}  // namespace

rt::Cents BetWinRule::paid_stake(BetStake stake, bool reduced) const {
    // A stake with its tax was the unit stake x (100 + tax) / 100: the unit
    // stake back to the cent.
    if (carries_tax(reduced) && tax_percent != 0.0) return stake.without_tax(hundredths(tax_percent));
    return stake.to_cents();
}

rt::Cents BetWinRule::win(BetStake stake, double total_odds, bool reduced) const {
    return win_on_paid_stake(paid_stake(stake, reduced), total_odds);
}

rt::Cents BetWinRule::win_on_paid_stake(rt::Cents paid, double total_odds) const {
    return bet_win(paid, hundredths(total_odds), hundredths(bonus_percent));
}

}  // namespace qd::betting
