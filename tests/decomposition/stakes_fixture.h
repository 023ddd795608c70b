#pragma once
// Small decomposition models whose bets are given directly (odds and stake
// per bet), of either kind, for the win ranges and the stabilisation.
#include <vector>

#include "betting/link_conditions.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/stake_stabilisation.h"
#include "decomposition/win_range.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::test {

using namespace qd::decomposition;

struct FixtureBet {
    float odds = 0, stake = 0;
    // The stake as a bet holds it: the ten-thousandth nearest to the figure
    // written (1.05f is 1,05).
    BetStake held_stake() const { return BetStake::nearest(stake).value(); }
};

// Group g gets the given bets (its count, ticked and enabled); the panel's
// bet count lblint(12) is the sum of the ticked counts.
inline void set_group(DecompositionModel& m, int g, const std::vector<FixtureBet>& bets, bool ticked = true,
                      bool enabled = true) {
    GroupState& grp = m.groups[static_cast<std::size_t>(g)];
    grp.count = static_cast<std::int64_t>(bets.size());
    grp.ticked = ticked;
    grp.enabled = enabled;
    if (m.kind == DecompositionKind::Formula1) {
        F1GroupTable& t = m.f1_tables[static_cast<std::size_t>(g)];
        t.k = g + 2;
        t.totals.clear();
        t.event_rows.assign(bets.size() * static_cast<std::size_t>(g + 2), 1);
        for (const FixtureBet& b : bets) t.totals.push_back({b.odds, b.held_stake(), 0});
    } else {
        grp.table.clear();
        for (const FixtureBet& b : bets) {
            BetRecord r;
            r.set_odds(b.odds);
            r.set_stake(b.held_stake());
            grp.table.push_back(r);
        }
    }
    float mx = 0, mn = 0;
    const double u = rt::cdbl_text(m.cmbScomm_tag.empty() ? "1" : m.cmbScomm_tag);
    for (std::size_t i = 0; i < bets.size(); ++i) {
        const float w = static_cast<float>(bets[i].odds * u);
        if (i == 0 || w > mx) mx = w;
        if (i == 0 || w < mn) mn = w;
    }
    grp.max_win_tag = rt::cstr(mx);
    grp.min_win_tag = rt::cstr(mn);
    m.sum_ticked_totals();
}

inline DecompositionModel stakes_model(DecompositionKind kind, const std::string& unit = "1,00",
                                       const std::string& tax = "0", const std::string& bonus = "0") {
    DecompositionModel m(kind);
    for (auto& g : m.groups) {
        g.count = 0;
        g.ticked = false;
    }
    m.cmbScomm_tag = unit;
    m.cmbtassap_text = tax;
    m.cmbbonus_text = bonus;
    return m;
}

}  // namespace qd::test
