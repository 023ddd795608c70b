/*
 * Runs the generator over the groups of the decomposition model and stores what it returns.
 * f1_elabora_int empties the counters, develops the groups in turn through f1_sviluppa_gruppo,
 * then asks for coverage and the win range. f1_refresh_ticked_groups instead reruns the generator
 * on tables that already hold bets, so that their stakes can survive. Group index g stands for
 * bets of g + 2 events: f1_tables and groups are indexed by g, event_group_counters by k.
 */
#include "decomposition/f1_development.h"

#include "betting/link_conditions.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::decomposition {

std::vector<F1RowInput> f1_generator_rows(const DecompositionModel& m) {
    const int n = m.n();
    std::vector<F1RowInput> rows(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        const EventRow& e = m.rows[static_cast<std::size_t>(r)];
        F1RowInput& in = rows[static_cast<std::size_t>(r)];
        in.code = e.lblcod;
        in.series_tooltip = e.serie_tooltip;
        in.driver = e.lbldesc;
        in.odds = e.lblquote;
        in.event = e.lblev;
        in.won = e.won;
    }
    return rows;
}

F1AmountTexts f1_amount_texts(const DecompositionModel& m) {
    return F1AmountTexts{m.cmbScomm_tag, m.cmbbonus_text, m.cmbtassap_text};
}

void f1_sviluppa_gruppo(DecompositionModel& m, int g) {
    if (g < 0 || g >= kGroupCount) throw Error("no such group");
    GroupState& grp = m.groups[static_cast<std::size_t>(g)];
    // A group with no count is skipped whole: its table and Tags keep what they held.
    if (grp.count <= 0) return;
    const int k = g + 2;
    // Development runs on an empty local table, which the generator treats as new, so every bet
    // gets the unit stake. The model is touched only after it returns, which keeps the group
    // intact when it throws.
    F1GroupTable fresh;
    const F1GroupResult res =
        develop_f1_group(fresh, f1_generator_rows(m), k, f1_amount_texts(m), m.stabilised() || m.raising_unit_stake);
    m.f1_tables[static_cast<std::size_t>(g)] = std::move(fresh);
    // Every digit of the single: the win range shows them to the cent.
    grp.max_win_tag = rt::plain_text(res.max_win.value_or(rt::Cents()));
    grp.min_win_tag = rt::plain_text(res.min_win.value_or(rt::Cents()));
    const int n = m.n();
    // Grown to the largest group at once, so the index k is valid here even when f1_elabora_int
    // has not sized the counters.
    if (m.event_group_counters.size() <= static_cast<std::size_t>(k))
        m.event_group_counters.resize(static_cast<std::size_t>(kMaxGroup) + 1);
    auto& counters = m.event_group_counters[static_cast<std::size_t>(k)];
    counters.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int r = 1; r <= n && static_cast<std::size_t>(r) < res.row_counts.size(); ++r)
        counters[static_cast<std::size_t>(r)] = res.row_counts[static_cast<std::size_t>(r)];
}

void f1_elabora_int(DecompositionModel& m, const std::function<void(int g)>& after_group) {
    const int n = m.n();
    // Emptied before the loop, so a group that is skipped or fails ends with zero counters and not
    // with those of an earlier development.
    m.event_group_counters.assign(static_cast<std::size_t>(kMaxGroup) + 1,
                                  std::vector<std::int64_t>(static_cast<std::size_t>(n) + 1, 0));
    m.event_bet_totals.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int g = 0; g < kGroupCount; ++g) {
        try {
            f1_sviluppa_gruppo(m, g);
        } catch (const Error& e) {
            if (m.hooks) m.hooks->development_failed(m, g, e);
        }
        // Runs for skipped and failed groups too, so a caller counting calls sees kGroupCount of
        // them.
        if (after_group) after_group(g);
    }
    m.calcolo_percentuale();
    if (m.lblaprisistema.empty() && m.hooks) m.hooks->win_range(m, false);
}

bool f1_refresh_ticked_groups(DecompositionModel& m) {
    bool ok = true;
    const std::vector<F1RowInput> rows = f1_generator_rows(m);
    const F1AmountTexts amounts = f1_amount_texts(m);
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        F1GroupTable& table = m.f1_tables[static_cast<std::size_t>(g)];
        if (!grp.ticked || table.bets() == 0) continue;
        try {
            // The copy brings the present stakes along, which is what lets the generator keep
            // them. If it throws, the table in the model is untouched and the loop goes on to the
            // next group.
            F1GroupTable copy = table;
            develop_f1_group(copy, rows, g + 2, amounts, m.stabilised() || m.raising_unit_stake);
            table = std::move(copy);
        } catch (const Error&) {
            ok = false;
        }
    }
    return ok;
}

std::int64_t F1TableRowMasks::bet_count(int k) const {
    if (k < kMinGroup || k > kMaxGroup) return 0;
    return model_.f1_tables[static_cast<std::size_t>(k - 2)].bets();
}

// `first` counts from 0 and bets from 1: first = 0 and i = 0 read bet 1. Places past the last bet
// get mask 0. k must lie within kMinGroup..kMaxGroup, as it indexes the tables directly.
void F1TableRowMasks::row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const {
    const F1GroupTable& t = model_.f1_tables[static_cast<std::size_t>(k - 2)];
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t n = first + 1 + static_cast<std::int64_t>(i);
        out[i] = n <= t.bets() ? t.row_mask(n) : 0u;
    }
}

std::vector<F1HandoverEntry> f1_handover_entries(const std::vector<betting::F1Entry>& entries) {
    std::vector<F1HandoverEntry> out;
    for (const betting::F1Entry& e : entries) {
        for (std::size_t i = 0; i < e.odds.size(); ++i) {
            // Odds that are unset mean the event is not in play, so it makes no row.
            if (!e.odds[i]) continue;
            F1HandoverEntry h;
            h.driver = e.driver;
            h.racing_team = e.team;
            if (e.code) h.code = static_cast<long>(rt::round_half_even(*e.code));
            h.grand_prix = e.circuit;
            h.gp_number = e.gp_number;
            h.archive_file = e.archive_file;
            h.odds_text = betting::bet_odds_text(*e.odds[i]);
            // The position in the odds list gives the event code: the first place is 4, the third
            // is 4 + 2 = 6.
            h.event_code = 4 + static_cast<int>(i);
            out.push_back(std::move(h));
        }
    }
    if (out.size() > static_cast<std::size_t>(kF1MaxRows)) throw Error("more than 13 events in play");
    return out;
}

}  // namespace qd::decomposition
