/*
 * Picks from all bets of k rows a smaller set meant to leave a complete bet within any g winning
 * rows, then marks, counts and filters that set and works out its wins and stakes. reduce works on
 * row masks and returns bet numbers counted from 1; mark_reduced stores them as flags in the group
 * table, and the later functions look the rows up by those numbers. The win range and the
 * stabilisation take their figures from input structures and return the texts for the window.
 */
#include "decomposition/reduction.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "betting/stabilisation.h"
#include "decomposition/combinations.h"
#include "decomposition/development.h"
#include "decomposition/stake_stabilisation.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// Turns a list of row numbers into a mask, row v at bit v - 1: "1 2 8" gives 1 + 2 + 128 = 131.
// Reading ends at the first character that is neither a space nor a digit, and numbers outside
// 1..32 are passed over.
std::uint32_t mask_of_row_text(std::string_view text) {
    std::uint32_t mask = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        int v = 0;
        bool any = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i] - '0');
            ++i;
            any = true;
        }
        if (!any) break;
        if (v >= 1 && v <= 32) mask |= 1u << (v - 1);
    }
    return mask;
}

// Throws unless kMinGroup <= k <= g <= n holds, with g at most kMaxGroup and n at most
// kMaxEventRows. Covering relies on it: g - k must not be negative, and its bit set grows as 2^n.
void check_reduction(int n, int k, int g) {
    if (n < kMinGroup || n > kMaxEventRows || k < kMinGroup || g > kMaxGroup || k > g || g > n)
        throw Error("no reduction of groups of " + std::to_string(k) + " with guarantee " + std::to_string(g) +
                    " over " + std::to_string(n) + " event rows");
}

}  // namespace

// --- the guarantee list -------------------------------------------------------

// --- the covering --------------------------------------------------------------

const std::array<ReductionTable, 5>& reduction_tables() {
    // Each entry gives n, k and g, then its bets as row lists, so a list has k numbers and none is
    // above n.
    static const std::array<ReductionTable, 5> tables = {{
        {9, 5, 7, {"1 2 3 5 8", "1 2 3 7 9", "1 2 6 7 8", "1 4 5 6 9", "1 4 7 8 9", "2 3 4 8 9", "3 4 5 6 7", "5 6 7 8 9"}},
        {9, 3, 5, {"1 2 8", "1 3 4", "1 5 7", "1 6 9", "2 3 7", "2 4 6", "2 5 9", "3 5 6", "3 8 9", "4 5 7", "4 5 8",
                   "4 7 9", "6 7 8"}},
        {10, 4, 6, {"1 2 3 10", "1 2 6 8",  "1 3 4 7",  "1 3 4 8", "1 3 6 9",  "1 4 7 8",  "1 4 9 10", "1 5 6 7",
                    "1 5 8 10", "2 3 6 7",  "2 3 8 9",  "2 4 5 6", "2 4 5 9",  "2 4 7 10", "2 5 7 8",  "2 5 7 10",
                    "2 6 9 10", "3 4 5 10", "3 5 7 9",  "3 6 8 10", "4 5 6 8", "4 6 7 9",  "7 8 9 10"}},
        {8, 4, 5, {"1 2 3 8", "1 2 4 5", "1 2 6 7", "1 3 4 7", "1 3 5 6", "1 4 6 8", "1 5 7 8", "2 3 4 6", "2 3 5 7",
                   "2 4 7 8", "2 5 6 8", "3 4 5 8", "3 6 7 8", "4 5 6 7"}},
        {7, 3, 5, {"1 3 7", "1 5 7", "2 3 6", "2 4 6", "3 4 5"}},
    }};
    return tables;
}

// The pointer is into the static tables and stays valid; nullptr means the covering has to be
// worked out.
const ReductionTable* fixed_reduction_table(int n, int k, int g) {
    for (const ReductionTable& t : reduction_tables())
        if (t.n == n && t.k == k && t.g == g) return &t;
    return nullptr;
}

// The order of the result is the bet numbering: the mask at index i is bet i + 1. reduce depends
// on this.
std::vector<std::uint32_t> group_masks(int n, int k) {
    std::vector<std::uint32_t> masks;
    masks.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, group_count(n, k))));
    for_each_combination(n, k, [&](std::uint32_t mask, std::span<const int>) { masks.push_back(mask); });
    return masks;
}

// Finds a bet's number without listing the bets: for each of its rows it adds the bets that have a
// smaller row in that place. For rows 2 and 3 of 5, the four bets starting with row 1 come first,
// so the number is 5.
std::int64_t bet_number(int n, std::uint32_t rows) {
    const int k = std::popcount(rows);
    std::int64_t rank = 0;
    int prev = 0, j = 0;
    for (int r = 1; r <= n; ++r) {
        if (!(rows & (1u << (r - 1)))) continue;
        ++j;
        for (int v = prev + 1; v < r; ++v) rank += group_count(n - v, k - j);
        prev = r;
    }
    return rank + 1;
}

namespace {

// The greedy covering over masks: `covered` is a bit set over the 2^N row
// masks; a k-bet is kept when one of its g-row supersets is still uncovered,
// and all of them become covered.
class Covering {
public:
    // One bit for each possible row mask, 2^n in all; the extra word covers n below 6, where the
    // division gives 0.
    Covering(int n, int k, int g) : n_(n), extra_(g - k), covered_((std::size_t{1} << n) / 64 + 1, 0) {}

    // Lists the rows not in the bet, then lets walk add g - k of them in every possible way. For
    // rows 1 and 2 of 5 with g = 3, that reaches 123, 124 and 125.
    bool visit(std::uint32_t mask) {
        int nfree = 0;
        for (int r = 0; r < n_; ++r)
            if (!(mask & (1u << r))) free_[static_cast<std::size_t>(nfree++)] = 1u << r;
        nfree_ = nfree;
        kept_ = false;
        walk(mask, 0, extra_);
        return kept_;
    }

private:
    void walk(std::uint32_t mask, int from, int need) {
        if (need == 0) {
            std::uint64_t& word = covered_[mask >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (mask & 63);
            // The walk goes on after the first uncovered set, because all supersets must be
            // marked; stopping early would make later bets look needed when they are not.
            if (!(word & bit)) {
                word |= bit;
                kept_ = true;
            }
            return;
        }
        // Rows are added in ascending order, so each superset is reached once per visit, and the
        // upper limit leaves enough rows for those still to be added.
        for (int i = from; i <= nfree_ - need; ++i) walk(mask | free_[static_cast<std::size_t>(i)], i + 1, need - 1);
    }

    int n_, extra_, nfree_ = 0;
    bool kept_ = false;
    std::array<std::uint32_t, 32> free_{};
    // Kept across visits, so the bets chosen depend on the order they are visited in; a fresh
    // Covering is needed for each reduction.
    std::vector<std::uint64_t> covered_;
};

}  // namespace

// Returns the kept bet numbers in ascending order, from a fixed table where one matches and from
// the greedy covering otherwise.
std::vector<std::uint32_t> reduce(int n, int k, int g, const ReductionProgress& progress) {
    check_reduction(n, k, g);
    const std::vector<std::uint32_t> masks = group_masks(n, k);
    const std::int64_t c = static_cast<std::int64_t>(masks.size());
    std::vector<std::uint32_t> kept;
    // With k equal to g a set of g rows contains only one bet, itself, so nothing can be left out.
    if (k == g) {
        kept.resize(masks.size());
        for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = static_cast<std::uint32_t>(i + 1);
        return kept;
    }
    if (const ReductionTable* table = fixed_reduction_table(n, k, g)) {
        std::vector<std::uint32_t> wanted;
        for (const std::string& row : table->rows) wanted.push_back(mask_of_row_text(row));
        // Goes through the bets rather than the table's rows, which gives ascending numbers
        // whatever order the table has.
        for (std::int64_t b = 0; b < c; ++b)
            if (std::find(wanted.begin(), wanted.end(), masks[static_cast<std::size_t>(b)]) != wanted.end())
                kept.push_back(static_cast<std::uint32_t>(b + 1));
        return kept;
    }
    Covering covering(n, k, g);
    std::vector<char> keep(masks.size(), 0);
    // The bets are visited in pairs from both ends towards the middle: with 5 bets the order is 1,
    // 5, 2, 4, 3. Another order could keep other bets.
    const std::int64_t steps = (c + 1) / 2;
    for (std::int64_t i = 1; i <= steps; ++i) {
        if (covering.visit(masks[static_cast<std::size_t>(i - 1)])) keep[static_cast<std::size_t>(i - 1)] = 1;
        const std::int64_t other = c + 1 - i;
        // With an odd number of bets the last pair is one and the same bet, which must not be
        // visited twice.
        if (other != i && covering.visit(masks[static_cast<std::size_t>(other - 1)]))
            keep[static_cast<std::size_t>(other - 1)] = 1;
        if (progress && (i % 1024 == 0 || i == steps)) progress(i, steps);
    }
    // The verdicts were stored by position because the visits jump between the ends; this reads
    // them back in order.
    for (std::size_t b = 0; b < keep.size(); ++b)
        if (keep[b]) kept.push_back(static_cast<std::uint32_t>(b + 1));
    return kept;
}

// Checks by brute force that each set of g rows contains at least one whole bet. `bet_rows` holds
// row masks, not the bet numbers that reduce returns.
bool meets_guarantee(int n, int g, const std::vector<std::uint32_t>& bet_rows) {
    bool ok = true;
    for_each_combination(n, g, [&](std::uint32_t set, std::span<const int>) {
        if (!ok) return;
        const bool hit = std::any_of(bet_rows.begin(), bet_rows.end(),
                                     [&](std::uint32_t b) { return (b & set) == b; });
        if (!hit) ok = false;
    });
    return ok;
}

// --- marks ------------------------------------------------------------------------

ReducedBets mark_reduced(GroupTable& table, const std::vector<std::uint32_t>& kept) {
    // Adds marks without removing earlier ones, so the returned list also holds bets marked
    // before; clear_reduced_marks gives a fresh start. Numbers outside the table are ignored.
    for (std::uint32_t b : kept)
        if (b >= 1 && b <= table.size()) set_reduced(table[b - 1], true);
    return marked_bets(table);
}

void clear_reduced_marks(GroupTable& table) {
    for (BetRecord& bet : table) set_reduced(bet, false);
}

ReducedBets marked_bets(const GroupTable& table) {
    ReducedBets out;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].reduced()) out.push_back(static_cast<std::uint32_t>(i + 1));
    return out;
}

std::vector<std::int64_t> reduced_row_counts(const GroupTable& table, const ReducedBets& reduced, int n) {
    std::vector<std::int64_t> counts(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    for (std::uint32_t b : reduced) {
        // A number with no bet in the table adds nothing, and 0 must be caught before b - 1 wraps
        // around.
        if (b < 1 || b > table.size()) continue;
        const std::uint32_t rows = table[b - 1].rows();
        for (int r = 1; r <= n; ++r)
            if (rows & (1u << (r - 1))) ++counts[static_cast<std::size_t>(r)];
    }
    return counts;
}

// --- link filter ----------------------------------------------------------------------

ReducedFilterResult filter_reduced(const GroupTable& table, const ReducedBets& reduced,
                                   const DecompositionLinkFilter& filter) {
    // Gives two matching lists: the bet numbers that pass and their places in `reduced`, counted
    // from 1. If `reduced` is 4, 9, 12 and the last two pass, the positions are 2, 3 and the kept
    // bets 9, 12.
    ReducedFilterResult out;
    std::vector<std::uint32_t> masks, positions;
    masks.reserve(reduced.size());
    for (std::size_t i = 0; i < reduced.size(); ++i) {
        const std::uint32_t b = reduced[i];
        if (b < 1 || b > table.size()) continue;
        masks.push_back(table[b - 1].rows());
        // Places are noted because skipped numbers would make the index in `masks` differ from the
        // index in `reduced`.
        positions.push_back(static_cast<std::uint32_t>(i + 1));
    }
    std::vector<std::uint8_t> pass(masks.size(), 0);
    if (!masks.empty()) filter.passes(masks.data(), masks.size(), pass.data());
    for (std::size_t i = 0; i < masks.size(); ++i)
        if (pass[i]) {
            out.positions.push_back(positions[i]);
            out.kept.push_back(reduced[positions[i] - 1]);
        }
    return out;
}

// --- win range ---------------------------------------------------------------------------

ReducedWinRange reduced_win_range(const ReducedWinRangeInput& in) {
    ReducedWinRange r;
    const double t = in.tax_percent;
    const double b = in.bonus_percent;
    // Summed as whole units of a hundredth of a cent, so no rounding happens until the division by
    // 100 below.
    __int128 stake_units = 0;  // the stakes as recorded, exactly
    bool first = true;
    betting::ListedWins listed;  // the total possible win: the wins as listed
    // One rule with the other win ranges and the printouts: the bonus on
    // the win of the stake without its tax (a stabilised stake has none).
    const betting::BetWinRule rule{in.stabilised ? betting::BetWinRule::Stakes::Stabilised : betting::BetWinRule::Stakes::Unit,
                                   in.carried_tax_percent.value_or(t), b};
    for (const ReducedBetAmounts& bet : in.bets) {
        const rt::Cents w = rule.win(bet.stake, bet.odds);
        // The first bet sets both ends; starting from the default 0 would leave the minimum at 0
        // for positive wins.
        if (first || w > r.win_max) r.win_max = w;
        if (first || w < r.win_min) r.win_min = w;
        first = false;
        stake_units += bet.stake.count();
        listed.list(w);
    }
    // Their sum to the cent, rounded once.
    const rt::Cents stake_sum = rt::Cents::of(rt::divide_half_even(stake_units, 100));
    const double total_possible = listed.total();
    double pay = 0;
    // What is paid has three sources: stabilised stakes with the tax on top, the recorded stakes
    // alone when a carried tax is given, or else n unit stakes with the tax on top.
    if (in.n > 0) {
        r.has_figures = true;
        r.lblvinmin = rt::amount_text(r.win_min);
        r.lblvinmax = rt::amount_text(r.win_max);
        if (in.stabilised) {
            // The stake tax on top of the stakes' sum, rounded once.
            pay = betting::taxed_total(stake_sum, to_cents(t)).value();
        } else if (in.carried_tax_percent) {
            pay = stake_sum.value();
        } else {
            // The unit stakes to the cent with the tax on top, rounded once.
            const rt::Cents gross = to_cents(in.unit_stake) * in.n;
            pay = betting::taxed_total(gross, to_cents(t)).value();
        }
        r.total_tag = rt::cstr(pay);
        r.total_caption = amount_number(pay);
        // The yields are measured against `pay`, so with nothing to pay their texts stay empty.
        if (pay != 0.0) {
            const double ymin = betting::shown_yield(r.win_min.value(), pay);
            const double ymax = betting::shown_yield(r.win_max.value(), pay);
            r.resamin_tag = rt::cstr(ymin);
            r.resamin_caption = amount_number(ymin);
            r.resamax_tag = rt::cstr(ymax);
            r.resamax_caption = amount_number(ymax);
        }
    } else {
        r.win_min = r.win_max = rt::Cents();
    }
    // Set whether or not n is positive, so the total can appear even when the minimum and maximum
    // do not.
    if (total_possible != 0.0) r.lblvinmaxott = amount_number(total_possible);
    if (pay != 0.0) r.lblresatotale = amount_number(betting::shown_yield(total_possible, pay));
    return r;
}

// --- stabilisation ---------------------------------------------------------------------------

ReducedStabilisation stabilise_reduced(const ReducedStabilisationInput& in) {
    // Tries to work out the stakes and, as long as the outcome is neither stakes nor a refusal,
    // asks for the next raise and tries again. An early return leaves the outcome at its default,
    // with `position` and `raises` showing how far it got.
    ReducedStabilisation r;
    std::vector<double> odds = in.odds;
    double u = in.unit_stake, total = in.total_to_pay;
    int position = in.position;
    const std::size_t n = odds.size();
    const betting::StabilisationMode mode = in.mode == ReducedStabilisationMode::MultiplesOf3
                                                ? betting::StabilisationMode::MultiplesOf3
                                                : betting::StabilisationMode::Normal;
    // The rule of every stabilisation: the total odds, the total to pay and
    // the unit stake to the cent, the stakes worked out exactly.
    std::vector<rt::Cents> q;
    betting::StakesAttempt a;
    for (;;) {
        r.position = position;
        // Rebuilt in each round, because a raise may have brought new odds.
        q.clear();
        for (const double o : odds) q.push_back(to_cents(o));
        a = betting::stabilised_stakes(q, to_cents(total), to_cents(u), mode);
        if (a.outcome == betting::StakesAttempt::Outcome::Refused) return r;
        if (a.outcome == betting::StakesAttempt::Outcome::Stakes) break;
        // A raise is allowed up to four positions past the first: starting at position 1, the last
        // raise is from 5 to 6. The end of the list or a missing callback also stops it.
        if (position - in.first_position > 4 || position >= in.last_position || !in.raise) return r;
        const std::optional<ReducedRaise> raised = in.raise(position + 1);
        if (!raised) return r;
        ++position;
        ++r.raises;
        u = raised->unit_stake;
        total = raised->total_to_pay;
        // Raised odds are taken only when there is one for each bet; otherwise the previous odds
        // stay, with the new unit stake and total.
        if (raised->odds.size() == n) odds = raised->odds;
    }
    // Checked before anything is copied, so an outcome of Beyond comes with no stakes, sum or
    // texts.
    if (!held_by_the_bets(a.stakes)) {
        r.outcome = ReducedStabilisationOutcome::Beyond;
        return r;
    }
    r.negative_yield = a.warning;
    rt::Cents sum;
    for (const rt::Cents stake : a.stakes) {
        sum += stake;
        r.stakes.push_back(BetStake::cents(stake));
    }
    r.stake_sum = sum.value();
    // Uses the odds and stakes of the round that succeeded, so the texts match the stakes
    // returned.
    const StabilisationAttempt texts = stabilised_texts(q, a.stakes, in.tax_text, in.bonus_percent, false);
    r.total_tag = texts.total_tag;
    r.total_caption = texts.total_caption;
    r.lblvinmax = texts.vinmax_caption;
    r.lblvinmin = texts.vinmin_caption;
    r.lblresamax = texts.resamax_caption;
    r.lblresamin = texts.resamin_caption;
    r.outcome = ReducedStabilisationOutcome::Stabilised;
    return r;
}

}  // namespace qd::decomposition
