// Switching the best-bookmaker development on and off over the window model.
#include "decomposition/bookmakers.h"

#include "platform/runtime/error.h"

namespace qd::decomposition {

// --- on and off over the model ---------------------------------------------------------

std::vector<int> entries_of_rows(const std::vector<int>& row_map) {
    std::vector<int> entries(row_map.size(), 0);
    for (std::size_t e = 1; e < row_map.size(); ++e) {
        const int r = row_map[e];
        if (r >= 1 && static_cast<std::size_t>(r) < entries.size()) entries[static_cast<std::size_t>(r)] = static_cast<int>(e);
    }
    for (std::size_t r = 1; r < entries.size(); ++r)
        if (entries[r] == 0) entries[r] = static_cast<int>(r);
    return entries;
}

namespace {

// The pass over the ticked and enabled groups into copies, committed whole
// when it succeeds: the developed tables in place, the tables of before and
// the least and greatest win in `out`. The stakes keep the tax they carry
// (the tax list's): a bet's win is paid on its stake without that tax.
bool develop_best_bookmakers(DecompositionModel& model, const SveRequest& request, SveOutcome& out) {
    static const BookmakerOdds none;
    const BookmakerOdds& odds = request.odds ? *request.odds : none;
    std::array<const GroupTable*, kGroupCount> walked{};
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (grp.ticked && grp.enabled) walked[static_cast<std::size_t>(g)] = &grp.table;
    }
    double kept_tax = 0;
    try {
        kept_tax = read_number(model.cmbtassap_text);
    } catch (const Error&) {
        kept_tax = 0;
    }
    BestBookmakerPass pass;
    try {
        pass = best_bookmaker_pass(walked, request.filtered, odds, entries_of_rows(model.row_map), request.names,
                                   kept_tax);
    } catch (const Error&) {
        out.failure = std::current_exception();
        return false;
    }
    // Commit whole.
    for (int g = 0; g < kGroupCount; ++g) {
        auto& developed = pass.tables[static_cast<std::size_t>(g)];
        if (!developed) continue;
        model.groups[static_cast<std::size_t>(g)].table.swap(*developed);
        out.before[static_cast<std::size_t>(g)] = std::move(developed);  // the table before the pass
    }
    out.win_min = pass.bets > 0 ? pass.win_min : rt::Cents();
    out.win_max = pass.win_max;
    out.lblvinmin = rt::amount_text(out.win_min);
    out.lblvinmax = rt::amount_text(out.win_max);
    return true;
}

}  // namespace

std::int64_t best_bookmaker_bets(const DecompositionModel& model,
                                 const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered) {
    std::int64_t bets = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (!grp.ticked || !grp.enabled) continue;
        if (!filtered) {
            bets += static_cast<std::int64_t>(grp.table.size());
            continue;
        }
        for (const std::uint32_t b : (*filtered)[static_cast<std::size_t>(g)])
            if (b >= 1 && b <= grp.table.size()) ++bets;
    }
    return bets;
}

SveOutcome switch_best_bookmakers_on(DecompositionModel& model, const SveRequest& request, int& saved_tax_index) {
    SveOutcome out;
    static const BookmakerOdds none;
    out.refusal = best_bookmaker_refusal(request.bets_shown, request.odds ? *request.odds : none);
    if (!out.refusal.empty()) return out;
    if (!develop_best_bookmakers(model, request, out)) return out;
    // The tax list is held where it is: the stakes carry its tax.
    saved_tax_index = request.tax_index;
    model.cmbtassap_enabled = false;
    if (model.hooks && model.lblaprisistema.empty()) model.hooks->win_range(model, request.filtered != nullptr);
    model.sve = SveMode::On;
    out.switched_on = true;
    // The pass's own least and greatest win replace the win range's.
    model.panel.vinmin_caption = out.lblvinmin;
    model.panel.vinmax_caption = out.lblvinmax;
    return out;
}

SveOutcome redevelop_best_bookmakers(DecompositionModel& model, const SveRequest& request) {
    SveOutcome out;
    if (!model.best_bookmakers()) return out;
    out.switched_on = develop_best_bookmakers(model, request, out);
    return out;
}

namespace {

// The same bets in the same order: only then can the odds go back bet by bet.
bool same_bets(const GroupTable& now, const GroupTable& before) {
    if (now.size() != before.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].rows() != before[i].rows()) return false;
    return true;
}

}  // namespace

void switch_best_bookmakers_off(DecompositionModel& model, const std::string& saved_tax_text,
                                const std::array<std::optional<GroupTable>, kGroupCount>* before) {
    model.cmbtassap_text = saved_tax_text;
    model.cmbtassap_enabled = true;
    model.sve = SveMode::Off;
    for (int g = 0; g < kGroupCount; ++g) {
        GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (!grp.ticked) continue;
        const std::optional<GroupTable>* kept = before ? &(*before)[static_cast<std::size_t>(g)] : nullptr;
        if (!kept || !kept->has_value() || !same_bets(grp.table, **kept)) {
            model.elabora_int(g);
            continue;
        }
        for (std::size_t i = 0; i < grp.table.size(); ++i) {
            BetRecord& bet = grp.table[i];
            const BetRecord& own = (**kept)[i];
            bet.set_total_odds(own.total_odds());
            bet.set_bookmaker(own.bookmaker());
            bet.set_flag(BetRecord::kOddsAmount, (own.flags() & BetRecord::kOddsAmount) != 0);
        }
    }
}

}  // namespace qd::decomposition
