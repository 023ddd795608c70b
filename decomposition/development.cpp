/*
 * Builds the table of all bets that take k of the N event rows, and supplies the fixed texts of
 * the stake, bonus and tax lists. develop_group rejects bad input before it sizes anything, then
 * fills the table in one pass over the combinations, gathering the win extremes on the way.
 * refresh_won_flags later corrects a finished table in place by the same mask test. Nothing is
 * kept between calls.
 */
#include "decomposition/development.h"

#include <cmath>

#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "betting/total_odds.h"
#include "decomposition/combinations.h"
#include "platform/runtime/combinatorics.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

std::int64_t group_count(int n, int k) {
    if (k < 0 || k > n) return 0;
    return mod_dichiarazioni::combinations(n, k);
}

GroupDevelopment develop_group(const std::vector<EventRowInput>& rows, int k, const Amounts& amounts,
                               const DevelopmentProgress& progress) {
    const int n = static_cast<int>(rows.size());
    if (n > kMaxEventRows) throw Error("more than 20 event rows");
    if (k < kMinGroup || k > kMaxGroup || k > n) throw Error("no group of " + std::to_string(k) + " events");
    // A NaN fails every comparison, so the test against 0 alone would let it through; hence
    // isfinite here and for the amounts.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!std::isfinite(rows[r].odds) || rows[r].odds <= 0.0f)
            throw Error("the odds of event row " + std::to_string(r + 1) + " are not a number above 0");
    const double u = amounts.unit_stake, t = amounts.tax_percent, b = amounts.bonus_percent;
    if (!std::isfinite(u) || !std::isfinite(t) || !std::isfinite(b) || u < 0 || t < 0 || b < 0)
        throw Error("the unit stake, bonus or tax is not a valid amount");

    const std::int64_t total = group_count(n, k);
    GroupDevelopment out;
    out.table.resize(static_cast<std::size_t>(total));
    out.row_counts.assign(static_cast<std::size_t>(n) + 1, 0);
    // With one row fixed, the other k - 1 come from the n - 1 remaining, so the figure is the same
    // for each row: N = 5, k = 3 gives 6 of the 10 bets. Element 0 stays 0.
    const std::int64_t per_row = group_count(n - 1, k - 1);
    for (int r = 1; r <= n; ++r) out.row_counts[static_cast<std::size_t>(r)] = per_row;

    // Bit r stands for row r + 1: rows 1 and 3 won give binary 101.
    std::uint32_t won_mask = 0;
    for (int r = 0; r < n; ++r)
        if (rows[static_cast<std::size_t>(r)].won) won_mask |= 1u << r;

    BetRecord proto;
    proto.set_stake(taxed_unit_stake(u, t));
    // Each bet's win as the viewer and the printouts show it.
    const betting::BetWinRule win_rule{betting::BetWinRule::Stakes::Unit, t, b};
    // All bets of the group carry the same stake, so the paid amount is worked out once, outside
    // the loop.
    const rt::Cents paid = win_rule.paid_stake(proto.stake());

    // The odds as the rows show them: the total odds are their decimal
    // product rounded to the cent.
    std::vector<betting::DecimalOdds> decimal(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) decimal[static_cast<std::size_t>(r)] = betting::decimal_odds_of_single(rows[static_cast<std::size_t>(r)].odds);
    std::array<double, 32> prefix{};
    std::int64_t c = 0;
    bool first = true;
    rt::Cents max_win, min_win;
    BetRecord* out_rec = out.table.data();
    // prefix[j] holds the product of the first j + 1 odds of the current combination, and changed
    // is the first position that differs from the previous one. Going from rows 1, 2, 3 to 1, 2, 4
    // restarts at position 2 from prefix[1] and costs a single multiplication. This relies on the
    // combinations arriving in order.
    for_each_combination_from(n, k, [&](std::uint32_t mask, std::span<const int> xs, int changed) {
        double p = changed == 0 ? 1.0 : prefix[static_cast<std::size_t>(changed - 1)];
        for (int j = changed; j < k; ++j) {
            p *= decimal[static_cast<std::size_t>(xs[static_cast<std::size_t>(j)] - 1)].value;
            prefix[static_cast<std::size_t>(j)] = p;
        }
        BetRecord rec = proto;
        rec.set_rows(mask);
        // Won only if no row of the bet lies outside the mask: with rows 1 and 3 won, bet 1-3 is
        // won and bet 1-2 is not.
        if ((mask & ~won_mask) == 0) rec.set_flags(BetRecord::kWon);
        rec.set_odds(betting::rounded_total_odds(decimal, xs, p));
        out_rec[c] = rec;
        const rt::Cents w = win_rule.win_on_paid_stake(paid, rec.odds());
        if (w > max_win) max_win = w;
        // The first bet sets the minimum outright; otherwise the starting value of min_win would
        // compete with real wins.
        if (first || w < min_win) min_win = w;
        first = false;
        ++c;
        if (progress && c % 1000 == 0) progress(c, total);
    });
    out.max_win = max_win;
    out.min_win = min_win;
    return out;
}

// Clears the flag as well as setting it, so a withdrawn won mark is followed too. The rows must be
// in the order the table was developed with, since the bets hold only row bits. The bound of 32
// keeps the shift within the mask's width.
void refresh_won_flags(GroupTable& table, const std::vector<EventRowInput>& rows) {
    std::uint32_t won_mask = 0;
    for (std::size_t r = 0; r < rows.size() && r < 32; ++r)
        if (rows[r].won) won_mask |= 1u << r;
    for (BetRecord& bet : table) bet.set_flag(BetRecord::kWon, (bet.rows() & ~won_mask) == 0);
}

// The unit stakes are 18 entries from 0.10 to 0.95, then 500 x 20 in steps of 0.05, then 1500
// whole amounts: 11518 in all. Index 18, the default, is therefore 1.00, and a change to the first
// loop would move it.
AmountLists football_amount_lists() {
    AmountLists l;
    l.unit_stakes.reserve(11518);
    // Cents as whole numbers, so that no step drifts.
    for (int c = 10; c <= 95; c += 5) l.unit_stakes.push_back(rt::format_number(c / 100.0, "##0.00"));
    for (int w = 1; w <= 500; ++w)
        for (int c = 0; c <= 95; c += 5) l.unit_stakes.push_back(rt::format_number(w + c / 100.0, "##0.00"));
    for (int w = 501; w <= 2000; ++w) l.unit_stakes.push_back(rt::format_number(w, "##0.00"));
    l.bonuses.reserve(11901);
    for (int c = 0; c <= 11900; ++c) l.bonuses.push_back(rt::format_number(c / 100.0, "#0.00"));
    for (int t = 0; t <= 20; ++t) l.taxes.push_back(rt::cstr(t));
    l.unit_stake_default = 18;
    return l;
}

// Whole amounts only; the defaults stay at index 0, which means stake 1, no bonus and no tax.
AmountLists f1_amount_lists() {
    AmountLists l;
    for (int w = 1; w <= 2000; ++w) l.unit_stakes.push_back(rt::format_number(w, "##0.00"));
    for (int b = 0; b <= 100; ++b) l.bonuses.push_back(rt::cstr(b));
    for (int t = 0; t <= 20; ++t) l.taxes.push_back(rt::cstr(t));
    return l;
}

}  // namespace qd::decomposition
