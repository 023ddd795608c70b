#pragma once
// One rule for every win figure a window lists and the figures taken from
// them, in both betting windows and both decomposition windows, on screen
// and on paper: a win is listed to the cent ("###,##0.00"), a total of wins
// is the sum of the amounts as listed, and a yield is taken from a win as it
// is shown and the total to pay, so that the sums and quotients of the wins
// on the page give the figures printed beside them.
#include <cstdint>

#include "betting/bet_stake.h"
#include "platform/runtime/cents.h"

namespace qd::betting {

// A bet's win, the one rule of every window, check, viewer and printout:
// the stake times the total odds, times 1 + bonus / 100 where a bonus
// applies, worked out on the decimal figures and rounded once to the cent,
// an exact half to the even cent (24,50 x 5.611,57 = 137.483,465 wins
// 137.483,46; 14,65 at a bonus of 10 % wins 16,115, so 16,12). The stake is
// the one the bet is paid on: a stake tax is paid on top of it and never
// changes a win.
rt::Cents bet_win(rt::Cents stake, rt::Cents total_odds, rt::Cents bonus_percent = {});
// Stakes with the stake tax (a percent, to its hundredth) paid on top:
// stakes x (100 + tax) / 100, rounded once, half to even.
rt::Cents taxed_total(rt::Cents stakes, rt::Cents tax_percent);
// The yield in percent of a win on the total to pay: win x 100 / total -
// 100 (the caller sees to a total other than 0).
double shown_yield(rt::Cents win, rt::Cents total_to_pay);

// An amount as the windows show it ("###,##0.00", half away from zero),
// read back: the value the user reads.
double shown_amount(double value);

// The yield in percent of a win, as it is shown (to the cent), on the total
// to pay: win x 100 / total - 100. The total is taken at its value, the
// amount the user pays for the bets (unit stake x bets, with the tax, which
// may end in half a cent); the caller sees to a total other than 0.
double shown_yield(double win, double total_to_pay);

// A bet's win in a decomposition window, the one rule that the viewer, the
// development printouts, the win ranges and the win checks of both windows
// call: bet_win of the stake the win is paid on, the bet's total odds and
// the bonus percent. A stake the unit stake gives carries the tax of the
// list (under the best-bookmaker development, the tax in force when it was
// applied): the win is paid on the unit stake it was made from, to the cent
// (the tax never changes a win); a stabilised stake carries none (under a
// reduction only the reduced bets' stakes are stabilised). Under the
// best-bookmaker development the bonus is 0: the odds carry the bookmakers'
// own.
struct BetWinRule {
    enum class Stakes { Unit, Stabilised, ReducedStabilised };
    Stakes stakes = Stakes::Unit;
    double tax_percent = 0.0;    // the tax a unit stake carries
    double bonus_percent = 0.0;  // added to every win
    // Whether a bet's stake carries the tax (a unit stake's), and the stake
    // its win is paid on, to the cent.
    bool carries_tax(bool reduced = false) const;
    rt::Cents paid_stake(BetStake stake, bool reduced = false) const;
    rt::Cents win(BetStake stake, double total_odds, bool reduced = false) const;
    // The win of a bet whose win is paid on `paid` (paid_stake): for a loop
    // over bets of one stake.
    rt::Cents win_on_paid_stake(rt::Cents paid, double total_odds) const;
};

// The wins a list shows: each listed to the cent, the total the sum of the
// amounts listed (kept in cents, so that it is exact however many).
class ListedWins {
public:
    // Lists a win held to the cent.
    void list(rt::Cents win) {
        sum_ += win;
        ++count_;
    }
    rt::Cents sum() const { return sum_; }
    double total() const { return sum_.value(); }
    std::int64_t count() const { return count_; }

private:
    rt::Cents sum_;
    std::int64_t count_ = 0;
};

}  // namespace qd::betting
