#include "decomposition/win_range.h"

#include <algorithm>
#include <cmath>

#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "decomposition/bet_source.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/stake_stabilisation.h"
#include "betting/bet_generation.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

double leading(const std::string& text) {
    try {
        return rt::val(text);
    } catch (const Error&) {
        return 0.0;
    }
}

// A group extreme kept in a Tag: "," taken as the decimal point, then the
// leading number, as a Single.
// A win tag ("14,18", "1076414,06") to the cent; 0 when it holds no figure.
rt::Cents tag_value(const std::string& text) { return rt::parse_cents(text).value_or(rt::Cents()); }

std::optional<double> locale_number(const std::string& text) { return rt::parse_amount(text); }

bool takes_part(const GroupState& g) { return g.ticked && g.enabled; }

void empty_summary(WinRangePanel& p) {
    p.vinmin_caption.clear();
    p.vinmax_caption.clear();
    p.lblscomgen.clear();
    p.total_tag.clear();
    p.total_caption.clear();
    p.resamin_tag.clear();
    p.resamin_caption.clear();
    p.resamax_tag.clear();
    p.resamax_caption.clear();
}

// A bet's win on its stake without the tax, with the bonus, as the viewer
// shows it: what the total possible win lists.
rt::Cents bet_win(BetStake stake, double odds, double tax, double bonus) {
    return betting::BetWinRule{betting::BetWinRule::Stakes::Unit, tax, bonus}.win(stake, odds);
}

// Steps common to both ranges once the extremes are known: the summary over
// `count` bets in play (`count_caption` shown as the number of bets), then
// the total possible win W, the sum of the wins listed, with its yield on
// the total to pay.
void write_panel(DecompositionModel& m, double count, const std::string& count_caption, double total_win) {
    WinRangePanel& p = m.panel;
    const double min = m.decomposition_min_win.value_or(rt::Cents()).value();
    const double max = m.decomposition_max_win.value_or(rt::Cents()).value();
    if (count > 0) {
        // To the cent from the value, as the viewer and the printouts show a bet's win.
        p.vinmin_caption = betting::amount_text(static_cast<double>(min));
        p.vinmax_caption = betting::amount_text(static_cast<double>(max));
        p.lblscomgen = count_caption;
        const std::optional<double> unit = locale_number(m.cmbScomm_tag);
        if (unit) {
            // The stakes to the cent with the tax on top, rounded once, as
            // the betting windows' total to pay; the yields are on it.
            const rt::Cents stakes = to_cents(*unit) * static_cast<std::int64_t>(count);
            const double total = betting::taxed_total(stakes, to_cents(leading(m.cmbtassap_text))).value();
            p.total_tag = rt::cstr(total);
            p.total_caption = betting::amount_text(total);
            const std::optional<double> v = locale_number(p.total_tag);
            if (v && *v != 0.0) {
                const double ymin = betting::shown_yield(min, *v);
                p.resamin_tag = rt::cstr(ymin);
                p.resamin_caption = betting::amount_text(ymin);
                const double ymax = betting::shown_yield(max, *v);
                p.resamax_tag = rt::cstr(ymax);
                p.resamax_caption = betting::amount_text(ymax);
            }
        }
    } else {
        empty_summary(p);
    }
    if (total_win != 0.0)
        p.vinmaxott = betting::amount_text(total_win);
    else
        p.vinmaxott.clear();
    p.resatotale.clear();
    const std::optional<double> v = locale_number(p.total_tag);
    if (v && *v != 0.0) p.resatotale = betting::amount_text(betting::shown_yield(total_win, *v));
}

}  // namespace

void vincita_max_min(DecompositionModel& m, bool window_visible) {
    if (!window_visible || m.lblaprisistema == "si") return;
    // Stabilised stakes have figures of their own.
    if (m.stabilised()) return stabilised_win_range(m);
    m.decomposition_min_win.reset();
    m.decomposition_max_win.reset();
    for (const GroupState& g : m.groups) {
        if (!takes_part(g)) continue;
        const rt::Cents mx = tag_value(g.max_win_tag);
        if (!m.decomposition_max_win || mx > *m.decomposition_max_win) m.decomposition_max_win = mx;
        const rt::Cents mn = tag_value(g.min_win_tag);
        if (!m.decomposition_min_win || mn < *m.decomposition_min_win) m.decomposition_min_win = mn;
    }
    const double t = leading(m.cmbtassap_text);
    const float bonus = m.win_bonus_percent();
    betting::ListedWins w;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        if (!takes_part(grp)) continue;
        if (m.kind == DecompositionKind::Formula1)
            for (const F1BetTotals& b : m.f1_tables[static_cast<std::size_t>(g)].totals)
                w.list(bet_win(b.stake, b.total_odds, t, bonus));
        else
            for (const BetRecord& b : grp.table) w.list(bet_win(b.stake(), b.odds(), t, bonus));
    }
    write_panel(m, leading(m.lblint12), m.lblint12, w.total());
}

void vincita_max_min_filtrate(DecompositionModel& m, bool window_visible) {
    if (!window_visible || m.lblaprisistema == "si") return;
    if (m.stabilised()) return stabilised_win_range(m);
    m.decomposition_min_win.reset();
    m.decomposition_max_win.reset();
    const BetSource bets(m);
    const float b = m.win_bonus_percent();
    const double t = leading(m.cmbtassap_text);
    betting::ListedWins w;
    for (int g = 0; g < kGroupCount; ++g) {
        if (!takes_part(m.groups[static_cast<std::size_t>(g)])) continue;
        const std::int64_t size = bets.size(g);
        for (const std::uint32_t u : m.filtered_bet_lists[static_cast<std::size_t>(g)]) {
            const auto n = static_cast<std::int64_t>(u);
            if (n < 1 || n > size) continue;  // not a bet of the table: counts nowhere
            const double q = bets.odds(g, n);
            const BetStake s = bets.stake(g, n);
            const rt::Cents win = bet_win(s, q, t, b);
            if (!m.decomposition_max_win || win > *m.decomposition_max_win) m.decomposition_max_win = win;
            if (!m.decomposition_min_win || win < *m.decomposition_min_win) m.decomposition_min_win = win;
            w.list(win);
        }
    }
    write_panel(m, leading(m.lblfiltrate12), m.lblfiltrate12, w.total());
}

void vincita_max_min2(DecompositionModel& m) { stabilised_win_range(m, false); }

void vincita_max_min_filtrate2(DecompositionModel& m) { stabilised_win_range(m, true); }

}  // namespace qd::decomposition
