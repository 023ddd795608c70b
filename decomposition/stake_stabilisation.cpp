/*
 * Works out a separate stake for every bet of the ticked groups so that their wins come out close
 * together, writes those stakes into the bets, and can take them back. A walk fixes the order of
 * the bets; odds are collected along it and stakes return along it, so position j has to mean the
 * same bet both times. The arithmetic runs in whole cents in the betting functions, and an attempt
 * is only a value until it succeeds. The model carries what the undo needs: the first unit-stake
 * index and ten saved panel texts, recorded before the first stabilisation changes anything.
 * Undoing, restoring a saved stabilisation and refreshing the win range all build on the same
 * walk.
 */
#include "decomposition/stake_stabilisation.h"

#include <algorithm>
#include <cmath>

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "betting/bet_generation.h"
#include "decomposition/bet_source.h"
#include "decomposition/decomposition_model.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// Reads the number a text begins with; a text that makes rt::val throw counts as 0, so captions
// and combo texts can be read here without a handler at each call.
double leading(const std::string& text) {
    try {
        return rt::val(text);
    } catch (const Error&) {
        return 0.0;
    }
}

// The unit stake of a list text: "," taken as the decimal point, then the
// leading number ("1,05" is 1.05).
double unit_stake_value(std::string text) {
    // The list writes decimals with a comma, and the number has to be read past it: "1,05" becomes
    // "1.05" before the leading number is taken.
    std::replace(text.begin(), text.end(), ',', '.');
    return leading(text);
}

}  // namespace

rt::Cents to_cents(double value) { return rt::nearest_cents(value).value_or(rt::Cents()); }

namespace {

std::vector<rt::Cents> all_to_cents(std::span<const double> values) {
    std::vector<rt::Cents> out;
    out.reserve(values.size());
    for (const double v : values) out.push_back(to_cents(v));
    return out;
}

std::vector<rt::Cents> all_to_cents(std::span<const BetStake> values) {
    std::vector<rt::Cents> out;
    out.reserve(values.size());
    for (const BetStake v : values) out.push_back(v.to_cents());
    return out;
}

}  // namespace

// Fills only the texts; the outcome keeps its default GiveUp, so a caller that has real stakes
// must set the outcome itself.
StabilisationAttempt stabilised_texts(std::span<const rt::Cents> q, std::span<const rt::Cents> s, const std::string& tax_text,
                                  double bonus, bool percent_sign) {
    StabilisationAttempt r;
    // The tax is skipped by comparing the text with exactly "0". Any other text, even one that
    // reads as zero, takes the taxed path below, where the caption comes from the total to pay
    // instead of the sum of the stakes.
    const rt::Cents tax = tax_text != "0" ? to_cents(leading(tax_text)) : rt::Cents();
    const betting::StakedFigures f = betting::staked_figures(q, s, tax, to_cents(bonus));
    // The total of the stakes as the user reads them, then with the tax on top.
    r.total_caption = f.stakes.is_zero() ? std::string() : rt::amount_text(f.stakes);
    // The tag is copied before the tax is applied to the caption, so it keeps the bare sum of the
    // stakes: for stakes of 10 and 5 it stands for 15 whatever the tax is.
    r.total_tag = r.total_caption;
    if (tax_text != "0") r.total_caption = f.total_to_pay.is_zero() ? std::string() : rt::amount_text(f.total_to_pay);
    if (!f.total_win.is_zero()) r.vinmaxott = rt::amount_text(f.total_win);
    r.vinmax_caption = rt::amount_text(f.greatest_win);
    r.vinmin_caption = rt::amount_text(f.least_win);
    // Yields are measured against the total with the tax, so a zero total leaves all three yield
    // texts empty instead of dividing by it.
    if (!f.total_to_pay.is_zero()) {
        const auto yield = [&](rt::Cents win, bool sign) {
            std::string text = betting::amount_text(betting::shown_yield(win, f.total_to_pay));
            if (sign) text += "%";
            return text;
        };
        r.resamax_caption = yield(f.greatest_win, percent_sign);
        r.resamin_caption = yield(f.least_win, percent_sign);
        // The yield of the total win never gets the "%", not even when the other two do.
        r.resatotale = yield(f.total_win, false);
    }
    return r;
}

bool held_by_the_bets(std::span<const rt::Cents> stakes) {
    return std::all_of(stakes.begin(), stakes.end(),
                       [](rt::Cents s) { return BetRecord::holds(BetStake::cents(s)); });
}

// Each early return hands back a result without stakes or texts. No odds, a total or unit stake
// that is no figure, and a refusal by the betting rule all end as GiveUp; Raise and Beyond are
// kept apart because the caller answers them differently.
StabilisationAttempt stabilisation_attempt(std::span<const double> q, double total_to_pay, double u,
                                           StabilisationMode mode, const std::string& tax_text, double bonus,
                                           bool percent_sign) {
    using Outcome = StabilisationAttempt::Outcome;
    StabilisationAttempt r;
    if (q.empty()) return r;
    // The one rule of every window: the total odds, the total to pay and the
    // unit stake to the cent, the stakes worked out exactly.
    const std::vector<rt::Cents> odds = all_to_cents(q);
    // The optional is tested here instead of using to_cents, which would turn an unusable total or
    // unit stake into 0 and let the computation go on with it.
    const std::optional<rt::Cents> total = rt::nearest_cents(total_to_pay), unit = rt::nearest_cents(u);
    if (!total || !unit) return r;
    betting::StakesAttempt a = betting::stabilised_stakes(odds, *total, *unit, mode);
    if (a.outcome == betting::StakesAttempt::Outcome::Refused) return r;
    if (a.outcome == betting::StakesAttempt::Outcome::Raise) {
        r.outcome = Outcome::Raise;
        return r;
    }
    // Tested on the whole list before any text is made: one stake too large for a bet record
    // rejects the attempt, so no bet can end up with a stake while its neighbour has none.
    if (!held_by_the_bets(a.stakes)) {
        r.outcome = Outcome::Beyond;
        return r;
    }
    // This assignment replaces the whole result, so warning, stakes and outcome must be set after
    // it. The stakes are moved out of the attempt only once the texts have been computed from
    // them.
    r = stabilised_texts(odds, a.stakes, tax_text, bonus, percent_sign);
    r.warning = a.warning;
    r.stakes = std::move(a.stakes);
    r.outcome = Outcome::Stakes;
    return r;
}

StabilisationAttempt stabilised_figures(std::span<const double> q, std::span<const BetStake> s,
                                        const std::string& tax_text, double bonus, bool percent_sign) {
    // Odds and stakes are paired by position; the longer list is cut to the shorter, so 5 odds
    // with 4 stakes give the figures of 4 bets.
    const std::size_t n = std::min(q.size(), s.size());
    const std::vector<rt::Cents> odds = all_to_cents(q.first(n));
    const std::vector<rt::Cents> stakes = all_to_cents(s.first(n));
    return stabilised_texts(odds, stakes, tax_text, bonus, percent_sign);
}

std::size_t StabilisationWalk::size() const {
    std::size_t n = 0;
    // A part with an empty list stands for bets 1..count. A part with count 4 and another listing
    // bets 2 and 5 make a size of 6, the number of calls each() makes.
    for (const Part& p : parts) n += p.bets.empty() ? static_cast<std::size_t>(p.count) : p.bets.size();
    return n;
}

StabilisationWalk stabilisation_walk(const DecompositionModel& m, bool filtered) {
    StabilisationWalk walk;
    const bool f1 = m.kind == DecompositionKind::Formula1;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        if (!grp.ticked) continue;
        // The number of bets really present, which caps both branches below, so the walk does not
        // name a bet beyond the group's table as it stands now.
        const std::int64_t size = f1 ? m.f1_tables[static_cast<std::size_t>(g)].bets()
                                     : static_cast<std::int64_t>(grp.table.size());
        StabilisationWalk::Part part;
        part.g = g;
        if (filtered) {
            const auto& list = m.filtered_bet_lists[static_cast<std::size_t>(g)];
            // The kept-bets caption and the list can differ in length, and the smaller one rules:
            // a caption of 12 over a list of 10 reads 10 entries.
            const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(leading(grp.lblfiltrate)),
                                                      static_cast<std::int64_t>(list.size()));
            for (std::int64_t i = 0; i < count; ++i) {
                const std::uint32_t n = list[static_cast<std::size_t>(i)];
                // Bet numbers start at 1. A number of 0 or above the table's size is passed over,
                // and the following ones still count.
                if (n >= 1 && static_cast<std::int64_t>(n) <= size) part.bets.push_back(n);
            }
            if (part.bets.empty()) continue;
        } else {
            part.count = std::min(grp.count, size);
            if (part.count <= 0) continue;
        }
        walk.parts.push_back(std::move(part));
    }
    return walk;
}

// Formula 1 parses the tag of its stake combo and throws when it holds no number; football takes
// unit stake and tax from the generator amounts. Both go through taxed_unit_stake.
BetStake generated_stake(const DecompositionModel& m) {
    if (m.kind == DecompositionKind::Formula1) {
        const std::optional<double> u = rt::parse_amount(m.cmbScomm_tag);
        if (!u) throw Error("the unit stake is not a number");
        return taxed_unit_stake(*u, leading(m.cmbtassap_text));
    }
    const Amounts a = m.generator_amounts();
    return taxed_unit_stake(a.unit_stake, a.tax_percent);
}

namespace {

// The total to pay the win range shows for `count` bets at unit stake u:
// the unit stakes to the cent with the tax on top, rounded once.
double unit_total(double u, double count, const std::string& tax_text) {
    if (count <= 0) return 0.0;
    // The unit stake is rounded to the cent before it is multiplied, so the product is exact: 1.05
    // for 3 bets is 3.15, and only the tax added to that is rounded.
    const rt::Cents gross = to_cents(u) * static_cast<std::int64_t>(count);
    return betting::taxed_total(gross, to_cents(leading(tax_text))).value();
}

// The same for the development stabilised. While a saved decomposition is
// being reopened the caption stays as it is.
double total_at(const DecompositionModel& m, double u, bool filtered, double current) {
    if (m.lblaprisistema == "si") return current;
    return unit_total(u, leading(filtered ? m.lblfiltrate12 : m.lblint12), m.cmbtassap_text);
}

void give_up(DecompositionModel& m, StabilisationHost& host, const char* message = betting::kStabilisationRefused) {
    // The message comes first, then the list goes back to the entry of the first attempt. If that
    // was entry 3, an earlier success stands at 5 and a new try is refused, entry 3 is selected
    // again. The kept index is emptied before the selection, and an index outside the list, such
    // as -1 for no choice, is not selected.
    host.message(message);
    if (m.lblvalorescommessainiziale.empty()) return;
    const int first = static_cast<int>(leading(m.lblvalorescommessainiziale));
    m.lblvalorescommessainiziale.clear();
    if (first != host.unit_stake_index() && first >= 0 && first < host.unit_stake_count())
        host.select_unit_stake(first);
}

// The six texts a stabilisation writes into the panel.
void show_stabilised(WinRangePanel& p, const StabilisationAttempt& a) {
    // Only the total has its tag rewritten; the tags of the two wins and the two yields keep what
    // they held.
    p.total_caption = a.total_caption;
    p.total_tag = a.total_tag;
    p.vinmax_caption = a.vinmax_caption;
    p.vinmin_caption = a.vinmin_caption;
    p.resamax_caption = a.resamax_caption;
    p.resamin_caption = a.resamin_caption;
    p.vinmaxott = a.vinmaxott;
    p.resatotale = a.resatotale;
}

}  // namespace

// The former flag is kept and put back, so a guard created while another one lives does not lower
// the flag early.
RaisingUnitStake::RaisingUnitStake(DecompositionModel& m) : m_(m), was_(m.raising_unit_stake) { m.raising_unit_stake = true; }
RaisingUnitStake::~RaisingUnitStake() { m_.raising_unit_stake = was_; }

namespace {

void win_range_now(DecompositionModel& m, bool filtered) {
    if (m.hooks) m.hooks->win_range(m, filtered);
}

}  // namespace

void keep_figures_for_undo(DecompositionModel& m) {
    const WinRangePanel& p = m.panel;
    // cancel_stake_stabilisation reads these ten texts back by position, 0 to 9, so a change of
    // order here must be made there too.
    m.stabilisation_saved_values = {p.vinmin_caption, p.vinmax_caption, p.resamax_caption, p.resamin_caption,
                                    p.vinmin_tag,     p.vinmax_tag,     p.resamax_tag,     p.resamin_tag,
                                    p.total_tag,      p.total_caption};
}

// Attempts run in memory, moving up the unit-stake list by reading its texts only. The list entry
// is selected once, after an attempt has given stakes; then the stakes are written, the panel is
// filled and the model enters the stabilised state. Giving up before that leaves the stakes of the
// bets unwritten.
void stabilise_development(DecompositionModel& m, StabilisationHost& host, bool filtered) {
    const bool f1 = m.kind == DecompositionKind::Formula1;
    // A non-empty index means that the figures were already kept. Stabilising again without an
    // undo therefore preserves the figures and the unit stake from before the first one, not the
    // stabilised ones.
    if (m.lblvalorescommessainiziale.empty()) {
        keep_figures_for_undo(m);
        m.lblvalorescommessainiziale = rt::cstr(host.unit_stake_index());
    }
    const StabilisationWalk walk = stabilisation_walk(m, filtered);
    std::vector<double> odds;
    odds.reserve(walk.size());
    {
        // This reader ends with its block, before selecting another unit stake can develop the
        // groups anew; a fresh one is opened for writing.
        const BetSource bets(m);
        walk.each([&](int g, std::int64_t n) { odds.push_back(bets.odds(g, n)); });
    }
    const StabilisationMode mode = host.mode();
    const double bonus = m.win_bonus_percent();
    const int first = static_cast<int>(leading(m.lblvalorescommessainiziale));
    const int start = host.unit_stake_index();
    int index = start;
    double u = unit_stake_value(host.unit_stake_text(index));
    double total = betting::read_amount(m.panel.total_caption);
    StabilisationAttempt a;
    for (;;) {
        a = stabilisation_attempt(odds, total, u, mode, m.cmbtassap_text, bonus, f1);
        if (a.outcome == StabilisationAttempt::Outcome::GiveUp) return give_up(m, host);
        if (a.outcome == StabilisationAttempt::Outcome::Beyond) return give_up(m, host, kStakeBeyond);
        if (a.outcome == StabilisationAttempt::Outcome::Stakes) break;
        // A raise: at most five entries above the first attempt, never past
        // the list's last entry.
        if (index - first > 4 || index + 1 >= host.unit_stake_count()) return give_up(m, host);
        // With the first index at 2, the attempts can reach entry 7: from 6 the difference is 4
        // and one more step is allowed, from 7 it is 5 and the stabilisation is given up.
        ++index;
        u = unit_stake_value(host.unit_stake_text(index));
        // A higher unit stake also raises the total to pay, so the target is worked out again for
        // the next attempt.
        total = total_at(m, u, filtered, total);
    }
    if (a.warning) host.message(betting::kStabilisationWarning);
    if (index != start) {
        // The groups are developed at the raised unit stake; the ticks stay.
        const RaisingUnitStake raising(m);
        // The flag has to be up during this call, because the selection develops the bets again.
        // Writing the stakes must wait until it returns, or they would go into bets about to be
        // replaced.
        host.select_unit_stake(index);
    }
    BetSource bets(m);
    std::size_t j = 0;
    walk.each([&](int g, std::int64_t n) {
        if (n <= bets.size(g)) bets.set_stake(g, n, BetStake::cents(a.stakes[j]));
        // The counter advances even for a bet that is skipped, so later bets keep their own stake:
        // if position 4 has no bet, the next one still takes stakes[5].
        ++j;
    });
    // Written after the selection, so that the stabilised texts replace any figures the new
    // development showed.
    show_stabilised(m.panel, a);
    m.enter_stabilised(mode == StabilisationMode::MultiplesOf3 ? Stabilisation::MultiplesOf3 : Stabilisation::Normal);
}

GroupStakes walked_stakes(const DecompositionModel& m, const StabilisationWalk& walk) {
    GroupStakes out;
    // BetSource is opened on a model that may be changed, hence the cast; only sizes and stakes
    // are read through it here.
    const BetSource bets(const_cast<DecompositionModel&>(m));
    walk.each([&](int g, std::int64_t n) {
        if (n <= bets.size(g)) out[static_cast<std::size_t>(g)].push_back(bets.stake(g, n));
    });
    return out;
}

bool stakes_a_stabilisation_makes(const GroupStakes& stakes, double tax_percent) {
    std::vector<rt::Cents> all;
    for (const std::vector<BetStake>& group : stakes)
        for (const BetStake stake : group) {
            // A stake's count is finer than a cent, 100 units to each: 10500 is 1.05 and passes,
            // 10550 is refused before the rounding to cents could hide the remainder.
            if (stake.count() % 100 != 0) return false;
            all.push_back(stake.to_cents());
        }
    return betting::stakes_a_stabilisation_makes(all, tax_percent);
}

// Checks everything before the first write, which is what keeps a refusal free of side effects:
// the number of stakes in each group, whether a stabilisation could have made them, and whether a
// record can hold each one.
bool put_walked_stakes(DecompositionModel& m, const StabilisationWalk& walk, const GroupStakes& stakes) {
    BetSource bets(m);
    GroupStakes fits;
    walk.each([&](int g, std::int64_t n) {
        // Only the number of elements matters; one empty stake is added per reachable bet, so the
        // sizes can be compared group by group. Equal totals are not enough: 3 and 2 bets do not
        // match 2 and 3 stakes.
        if (n <= bets.size(g)) fits[static_cast<std::size_t>(g)].emplace_back();
    });
    for (int g = 0; g < kGroupCount; ++g)
        if (fits[static_cast<std::size_t>(g)].size() != stakes[static_cast<std::size_t>(g)].size()) return false;
    if (!stakes_a_stabilisation_makes(stakes, leading(m.cmbtassap_text))) return false;
    for (const std::vector<BetStake>& group : stakes)
        for (const BetStake stake : group)
            if (!BetRecord::holds(stake)) return false;
    // One read position per group, because the stakes are stored by group while the walk calls
    // back bet by bet. The size check above guarantees that each position exists.
    std::array<std::size_t, kGroupCount> next{};
    walk.each([&](int g, std::int64_t n) {
        const auto gi = static_cast<std::size_t>(g);
        if (n <= bets.size(g)) bets.set_stake(g, n, stakes[gi][next[gi]++]);
    });
    return true;
}

// The host is read only, so nothing is selected and no box appears. Every outcome other than
// Stakes, a wish to raise included, returns before a bet is touched.
bool restore_stabilisation(DecompositionModel& m, const StabilisationHost& host, Stabilisation mode) {
    if (mode == Stabilisation::None) return false;
    const bool filtered = leading(m.lblfiltrate12) > 0;
    const StabilisationWalk walk = stabilisation_walk(m, filtered);
    if (walk.size() == 0) return false;
    // The stakes a stabilisation at the unit stake in force gives these
    // bets against their total to pay, as "Stabilizza Resa" made them.
    std::vector<double> odds;
    std::vector<int> groups;
    {
        const BetSource bets(m);
        walk.each([&](int g, std::int64_t n) {
            if (n > bets.size(g)) return;
            odds.push_back(bets.odds(g, n));
            // Kept in step with the odds, so that entry i of the computed stakes can later be put
            // in its group.
            groups.push_back(g);
        });
    }
    const double u = unit_stake_value(host.unit_stake_text(host.unit_stake_index()));
    // The target is derived from the number of bets collected and not from the panel: 4 bets at
    // 1.05 give 4.20 before the tax.
    const StabilisationAttempt a =
        stabilisation_attempt(odds, unit_total(u, static_cast<double>(odds.size()), m.cmbtassap_text), u,
                              mode == Stabilisation::MultiplesOf3 ? StabilisationMode::MultiplesOf3
                                                                  : StabilisationMode::Normal,
                              m.cmbtassap_text, m.win_bonus_percent(), m.kind == DecompositionKind::Formula1);
    if (a.outcome != StabilisationAttempt::Outcome::Stakes) return false;
    GroupStakes computed;
    // The flat list is split by group, order kept: groups 0, 0, 2 put the first two stakes in
    // group 0 and the third in group 2.
    for (std::size_t i = 0; i < groups.size(); ++i) computed[static_cast<std::size_t>(groups[i])].push_back(BetStake::cents(a.stakes[i]));
    if (!put_walked_stakes(m, walk, computed)) return false;
    m.enter_stabilised(mode);
    // Runs after the stakes are in the bets, since it reads them from there to write the panel.
    stabilised_win_range(m);
    return true;
}

void stabilised_win_range(DecompositionModel& m) { stabilised_win_range(m, leading(m.lblfiltrate12) > 0); }

void stabilised_win_range(DecompositionModel& m, bool filtered) {
    const StabilisationWalk walk = stabilisation_walk(m, filtered);
    std::vector<double> odds;
    std::vector<BetStake> stakes;
    odds.reserve(walk.size());
    stakes.reserve(walk.size());
    {
        const BetSource bets(m);
        walk.each([&](int g, std::int64_t n) {
            odds.push_back(bets.odds(g, n));
            stakes.push_back(bets.stake(g, n));
        });
    }
    // Without walked bets the panel keeps its texts.
    if (odds.empty()) return;
    const double bonus = m.win_bonus_percent();
    show_stabilised(m.panel, stabilised_figures(odds, stakes, m.cmbtassap_text, bonus,
                                                m.kind == DecompositionKind::Formula1));
}

void stabilise_stakes(DecompositionModel& m, StabilisationHost& host) {
    if (m.kind == DecompositionKind::Football && m.frame_rid_visible) {
        // While the football reduction frame is shown, this branch ends the call even when there
        // are no reduced bets or no hooks; it does not fall back to the full development.
        if (leading(m.lblridotte12) > 0 && m.hooks) m.hooks->stabilise_reduced(m);
        return;
    }
    stabilise_development(m, host, leading(m.lblfiltrate12) > 0);
}

void cancel_stake_stabilisation(DecompositionModel& m, StabilisationHost& host) {
    if (!m.stabilised()) return;
    // The state is left before anything else, because selecting a unit stake below develops the
    // bets again and that may call this undo; the nested call then returns at the check above.
    m.leave_stabilised();
    m.command13_enabled = true;
    if (!m.lblvalorescommessainiziale.empty()) {
        const int first = static_cast<int>(leading(m.lblvalorescommessainiziale));
        if (first != host.unit_stake_index() && first >= 0 && first < host.unit_stake_count())
            host.select_unit_stake(first);
        m.lblvalorescommessainiziale.clear();
    }
    const auto& v = m.stabilisation_saved_values;
    WinRangePanel& p = m.panel;
    // Same order as in keep_figures_for_undo. This comes after the selection, so the saved texts
    // win over what the development wrote.
    p.vinmin_caption = v[0];
    p.vinmax_caption = v[1];
    p.resamax_caption = v[2];
    p.resamin_caption = v[3];
    p.vinmin_tag = v[4];
    p.vinmax_tag = v[5];
    p.resamax_tag = v[6];
    p.resamin_tag = v[7];
    p.total_tag = v[8];
    p.total_caption = v[9];
    // Read once the first unit stake is selected again, so the bets get the stake for that entry
    // and not for a raised one.
    const BetStake stake = generated_stake(m);
    const bool f1 = m.kind == DecompositionKind::Formula1;
    for (int g = 0; g < kGroupCount; ++g) {
        GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        if (!grp.ticked) continue;
        if (f1) {
            auto& totals = m.f1_tables[static_cast<std::size_t>(g)].totals;
            // A negative count becomes 0 before the cast, which would otherwise turn it into a
            // huge number; the table's size is the upper limit. A count of -1 resets nothing, and
            // 12 over 10 entries resets 10.
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(grp.count, 0)),
                                                     totals.size());
            for (std::size_t i = 0; i < count; ++i) totals[i].stake = stake;
        } else {
            const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(grp.count, 0)),
                                                     grp.table.size());
            for (std::size_t i = 0; i < count; ++i) {
                set_stake(grp.table[i], stake, NumberForm::Short);
            }
        }
    }
    m.command13_enabled = true;
    m.lblvalorescommessainiziale.clear();
    // The last step, once the bets hold their plain stakes again. With the reduction frame shown
    // the hook refreshes the reduced range; otherwise one defined link is enough to ask for the
    // filtered range.
    if (m.kind == DecompositionKind::Football && m.frame_rid_visible) {
        if (m.hooks) m.hooks->win_range_reduced(m, false);
    } else {
        win_range_now(m, defined_links() >= 1);
    }
}

}  // namespace qd::decomposition
