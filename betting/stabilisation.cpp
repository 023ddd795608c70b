/*
 * Finds a stake for each bet so that any winning bet pays back more than all the stakes together,
 * and prepares the figures that the summary shows for them. stabilise drives the work: it calls
 * stabilised_stakes, raises the unit stake and tries again when asked to, then has
 * stabilised_figures make the texts. show_stabilised puts a result into the summary. Amounts and
 * odds are whole hundredths, and products are formed in __int128, so the comparisons are exact.
 */
#include "betting/stabilisation.h"

#include <algorithm>
#include <cmath>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/listed_wins.h"

namespace qd::betting {

rt::Cents round_up_to_five_cents(rt::Cents stake) {
    std::int64_t cents = stake.count();
    // Adding 5 before the second % keeps the remainder within 0 to 4 for negative amounts too. 101
    // has remainder 1 and goes up to 105; 100 stays.
    const std::int64_t d = ((cents % 5) + 5) % 5;
    if (d != 0) cents += 5 - d;
    return rt::Cents::of(cents);
}

rt::Cents round_to_multiple_of_three(rt::Cents stake) {
    const std::int64_t c = stake.count();
    // The negative branch rounds down as well, so r lies between 0 and 299. 450 leaves 150 and
    // goes down to 300, while 451 goes up to 600.
    const std::int64_t whole = 300 * (c >= 0 ? c / 300 : -((-c + 299) / 300));
    const std::int64_t r = c - whole;
    std::int64_t s = c;
    if (r > 0 && r <= 150)
        s = whole;
    else if (r > 150)
        s = whole + 300;
    // 100 would round down to 0; the minimum of 300 keeps a stake on every bet.
    return rt::Cents::of(std::max<std::int64_t>(s, 300));
}

const char* stabilisation_step_text(StabilisationMode mode) {
    return mode == StabilisationMode::MultiplesOf3
               ? "Stabilizzazione Resa (Importo Scommessa a Multipli di 3) - Passo"
               : "Stabilizzazione Resa - Passo";
}

namespace {

// Whether a bet's stake times its total odds passes the sum of the stakes:
// both in hundredths of a cent.
bool passes(rt::Cents stake, rt::Cents odds, __int128 sum) {
    // The left side carries two factors of 100, so the sum gets one more. A stake of 105 at odds
    // 2,00 gives 21000 and passes a sum of 200, which gives 20000; equality does not pass.
    return static_cast<__int128>(stake.count()) * odds.count() > sum * 100;
}

}  // namespace

// With odds 3,00 and 4,00, a unit stake of 200 cents and a total of 400, the sum of odds is 700.
// The stakes are 28000000 / 120000 = 233, raised to 235, and 28000000 / 160000 = 175. Their sum is
// 410, and both bets pass: 70500 and 70000 against 41000.
StakesAttempt stabilised_stakes(std::span<const rt::Cents> q, rt::Cents total_to_pay, rt::Cents unit_stake,
                                StabilisationMode mode) {
    using Outcome = StakesAttempt::Outcome;
    StakesAttempt r;
    const __int128 t = total_to_pay.count(), u = unit_stake.count();
    if (q.empty() || t <= 0 || u <= 0) return r;
    __int128 sum_odds = 0;
    for (const rt::Cents x : q) {
        if (x.count() <= 0) return r;  // no stake can make such a bet win
        sum_odds += x.count();
    }
    // T >= k x u with k = S x u / T, all in cents: T^2 x 100 >= S x u^2.
    if (t * t * 100 >= sum_odds * u * u) return r;
    // Each stake k / q x u, in cents S x u^2 / (T x q), to the cent, then up
    // to five cents.
    std::vector<rt::Cents> s(q.size());
    bool below_one = false;
    for (std::size_t i = 0; i < q.size(); ++i) {
        s[i] = round_up_to_five_cents(rt::Cents::of(rt::divide_half_even(sum_odds * u * u, t * q[i].count())));
        if (s[i] < rt::Cents::units(1)) below_one = true;
    }
    // Only the normal mode asks for a raise; in the other mode round_to_multiple_of_three lifts
    // small stakes to 3 units anyway.
    if (mode == StabilisationMode::Normal && below_one) {
        r.outcome = Outcome::Raise;
        return r;
    }
    __int128 sum = 0;
    for (const rt::Cents x : s) sum += x.count();
    // Checked on the rounded stakes, because each rounding up also raises the sum that every bet
    // has to pass.
    for (std::size_t i = 0; i < q.size(); ++i)
        if (!passes(s[i], q[i], sum)) return r;
    if (mode == StabilisationMode::MultiplesOf3) {
        sum = 0;
        for (rt::Cents& x : s) {
            x = round_to_multiple_of_three(x);
            sum += x.count();
        }
        // The second rounding can undo the check above, since 450 drops to 300. A bet that no
        // longer passes sets the warning, and the stakes are still returned.
        for (std::size_t i = 0; i < q.size(); ++i)
            if (!passes(s[i], q[i], sum)) {
                r.warning = true;
                break;
            }
    }
    r.stakes = std::move(s);
    r.outcome = Outcome::Stakes;
    return r;
}

StakedFigures staked_figures(std::span<const rt::Cents> q, std::span<const rt::Cents> s, rt::Cents tax_percent,
                             rt::Cents bonus_percent) {
    StakedFigures f;
    const std::size_t n = std::min(q.size(), s.size());
    ListedWins listed;
    for (std::size_t i = 0; i < n; ++i) {
        f.stakes += s[i];
        const rt::Cents w = bet_win(s[i], q[i], bonus_percent);
        // The first bet seeds both extremes; otherwise least_win would be compared with its
        // starting value instead of a real win.
        if (i == 0 || w > f.greatest_win) f.greatest_win = w;
        if (i == 0 || w < f.least_win) f.least_win = w;
        listed.list(w);
    }
    f.total_to_pay = taxed_total(f.stakes, tax_percent);
    f.total_win = listed.sum();
    return f;
}

StabilisationResult stabilise(const StabilisationInput& in) {
    using Outcome = StakesAttempt::Outcome;
    StabilisationResult r;
    const std::vector<rt::Cents>& q = *in.total_odds;
    rt::Cents total = in.total_to_pay;
    rt::Cents u = in.unit_stake;
    int index = in.stake_index;
    const auto step = [&](int k) {
        if (in.step) in.step(k);
    };
    StakesAttempt a;
    for (;;) {
        // Recorded before the attempt, so a result that ends early still names the last list entry
        // tried.
        r.stake_index = index;
        step(1);
        a = stabilised_stakes(q, total, u, in.mode);
        if (a.outcome == Outcome::Refused) return r;
        if (a.outcome == Outcome::Stakes) break;
        // A raise: at most five entries above the first click, never past
        // the list's last entry.
        if (index - in.first_stake_index > 4 || index >= in.last_stake_index || !in.raise) return r;
        ++index;
        ++r.raises;
        const RaisedStake raised = in.raise(index);
        // The unit stake and the total must change together, as the next attempt uses their ratio.
        u = raised.unit_stake;
        total = raised.total_to_pay;
    }
    // Step 1 is reported at each attempt; after that the normal mode reports 2 to 4 and multiples
    // of three 2 to 5.
    int counter = 2;
    step(counter);
    step(++counter);
    if (in.mode == StabilisationMode::MultiplesOf3) step(++counter);
    step(++counter);
    // The returned stakes count from 1 and slot 0 is a filler. stabilised_figures skips that slot,
    // so both must keep the same layout.
    std::vector<rt::Cents> stakes(q.size() + 1);
    std::copy(a.stakes.begin(), a.stakes.end(), stakes.begin() + 1);
    // The figures are copied one by one because r already holds the raises and the stake index,
    // which assigning the whole result would overwrite.
    const StabilisationResult figures = stabilised_figures(q, stakes, in.tax_percent, in.bonus_percent);
    r.total_tag = figures.total_tag;
    r.total_caption = figures.total_caption;
    r.lblvinmax = figures.lblvinmax;
    r.lblvinmin = figures.lblvinmin;
    r.lblresamax = figures.lblresamax;
    r.lblresamin = figures.lblresamin;
    r.stakes = std::move(stakes);
    r.warning = a.warning;
    r.outcome = StabilisationOutcome::Stabilised;
    return r;
}

StabilisationResult stabilised_figures(const std::vector<rt::Cents>& q, const std::vector<rt::Cents>& s,
                                       rt::Cents tax_percent, rt::Cents bonus_percent) {
    StabilisationResult r;
    // subspan(1) is not allowed on an empty span, so a list without even the filler slot is
    // handled apart.
    const std::span<const rt::Cents> stakes =
        s.empty() ? std::span<const rt::Cents>() : std::span<const rt::Cents>(s).subspan(1);
    const StakedFigures f = staked_figures(q, stakes, tax_percent, bonus_percent);
    // The tag takes the stakes before tax and the caption ends with the total after tax. The
    // caption serves as the tag's source first, so the order of these three lines matters.
    r.total_caption = f.stakes.is_zero() ? std::string() : amount_text(f.stakes);
    r.total_tag = r.total_caption;
    r.total_caption = f.total_to_pay.is_zero() ? std::string() : amount_text(f.total_to_pay);
    r.lblvinmax = amount_text(f.greatest_win);
    r.lblvinmin = amount_text(f.least_win);
    r.lblresamax = yield_text(f.greatest_win, f.total_to_pay);
    r.lblresamin = yield_text(f.least_win, f.total_to_pay);
    return r;
}

bool stakes_a_stabilisation_makes(std::span<const rt::Cents> stakes, double tax_percent) {
    rt::Cents total;
    for (const rt::Cents s : stakes) {
        // A stake of 0, which saved_stake gives for an unreadable figure, rejects the whole list.
        if (s <= rt::Cents()) return false;
        total += s;
    }
    // Written as a negation so that a tax that is not a number fails too; infinity is caught by
    // isfinite.
    if (!(tax_percent >= 0.0) || !std::isfinite(tax_percent)) return false;
    const std::optional<rt::Cents> tax = rt::nearest_cents(tax_percent);
    return tax && taxed_total(total, *tax) <= kLargestTotal;
}

// The values are known by position alone, so this order and the indices in
// restore_stabilisation_values must change together.
StabilisationSavedValues save_stabilisation_values(const BettingSummary& s) {
    return {s.lblvinmin, s.lblvinmax, s.lblresamax, s.lblresamin, s.vinmin_tag,
            s.vinmax_tag, s.resamax_tag, s.resamin_tag, s.total_tag, s.total_caption};
}

void restore_stabilisation_values(BettingSummary& s, const StabilisationSavedValues& v) {
    s.lblvinmin = v[0];
    s.lblvinmax = v[1];
    s.lblresamax = v[2];
    s.lblresamin = v[3];
    s.vinmin_tag = v[4];
    s.vinmax_tag = v[5];
    s.resamax_tag = v[6];
    s.resamin_tag = v[7];
    s.total_tag = v[8];
    s.total_caption = v[9];
}

void show_stabilised(BettingSummary& s, const StabilisationResult& r)
{
    s.total_tag = r.total_tag;
    s.total_caption = r.total_caption;
    s.lblvinmax = r.lblvinmax;
    s.lblvinmin = r.lblvinmin;
    s.lblresamax = r.lblresamax;
    s.lblresamin = r.lblresamin;
    show_variable_stake_controls(s);
}

// Hides the unit-stake controls and shows Command18. show_unit_stake_controls reverses each of
// these settings, so a control added to one belongs in the other.
void show_variable_stake_controls(BettingSummary& s)
{
    s.Label7 = kVariableStakes;
    s.cmbScomm.visible = false;
    s.Label8_6.visible = false;
    s.Command13 = {false, false};
    s.cmbstabilizza.visible = false;
    s.Command18 = {true, true};
}

void show_unit_stake_controls(BettingSummary& s)
{
    // Only the visibility is changed here; the other state of Command18 stays as it was.
    s.Command18.visible = false;
    s.Command13 = {true, true};
    s.cmbstabilizza.visible = true;
    s.Label7 = kUnitStakeCaption;
    s.cmbScomm.visible = true;
    s.Label8_6.visible = true;
}

}  // namespace qd::betting
