/*
 * Applies a reduction to the decomposition model, withdraws it, and keeps the captions, counters
 * and win figures in step with it. apply_reduction leaves the kept bets as marks in one group's
 * table, as numbers in ReductionState and as counts in the lblridotte captions; the later steps
 * read these three and rely on their agreement. Odds and stakes go from the table through
 * reduced_win_range into state.figures and the panel, and a stabilisation reads its total to pay
 * back from there, so the win range must have run first. A stabilisation in force is undone before
 * the bets or odds under it change. ReductionHooks passes the model's events on to these
 * functions.
 */
#include "decomposition/reduction_model.h"

#include <algorithm>

#include "betting/link_conditions.h"
#include "betting/stabilisation.h"
#include "decomposition/development.h"
#include "decomposition/stake_stabilisation.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// A caption that rt::val rejects with an Error counts as 0, so callers can test a count with `<=
// 0` and need no handler of their own.
double caption_value(const std::string& caption) {
    try {
        return rt::val(caption);
    } catch (const Error&) {
        return 0.0;
    }
}

// An amount caption read back: "." dropped, "," as the decimal point.
double amount_caption_value(std::string text) {
    // The dots must go before the comma becomes one, or the decimal point would be erased too:
    // "1.234,50" becomes "1234,50", then "1234.50".
    std::erase(text, '.');
    std::replace(text.begin(), text.end(), ',', '.');
    return caption_value(text);
}

std::string translated(const Translate& translate, std::string_view text) {
    return translate ? translate(text) : std::string(text);
}

// Same rule as caption_value, but through read_number and in float precision; unit stakes and the
// bonus are read this way.
float number_or_zero(const std::string& text) {
    try {
        return read_number(text);
    } catch (const Error&) {
        return 0.0f;
    }
}

// Group k sits at index k - 2. cancel_reduction sets reduced_k to 0, which is out of range here,
// so callers get nullptr when no group is reduced and must test for it.
GroupTable* reduced_table(DecompositionModel& model, const ReductionState& state) {
    if (state.reduced_k < kMinGroup || state.reduced_k > kMaxGroup) return nullptr;
    return &model.groups[static_cast<std::size_t>(state.reduced_k - 2)].table;
}

// The counters of all groups are rebuilt at zero and the reduced group's row alone is filled, so
// nothing counted for the full groups survives. Rows run 0..N, hence the size n + 1.
void count_reduced_rows(DecompositionModel& model, const ReductionState& state) {
    const int n = model.n();
    model.event_group_counters.assign(kMaxGroup + 1, std::vector<std::int64_t>(static_cast<std::size_t>(n) + 1, 0));
    model.event_bet_totals.assign(static_cast<std::size_t>(n) + 1, 0);
    if (GroupTable* t = reduced_table(model, state))
        model.event_group_counters[static_cast<std::size_t>(state.reduced_k)] = reduced_row_counts(*t, state.reduced_bets, n);
}

// Gives the odds in the order of reduced_bets, the walk order in which the computed stakes come
// back. Bet numbers are 1-based, so bet b is element b - 1. A reduced count of 0 in the group's
// caption gives an empty list.
std::vector<double> reduced_odds(DecompositionModel& model, const ReductionState& state) {
    std::vector<double> odds;
    GroupTable* t = reduced_table(model, state);
    if (!t || caption_value(model.groups[static_cast<std::size_t>(state.reduced_k - 2)].lblridotte) <= 0) return odds;
    for (std::uint32_t b : state.reduced_bets)
        if (b >= 1 && b <= t->size()) odds.push_back((*t)[b - 1].odds());
    return odds;
}

// A position outside the list, or a request without a list, changes nothing. The caller's own
// callback has precedence, and the model's click handler with the stake's text is the fallback.
void set_unit_stake_position(DecompositionModel& model, const StabiliseRequest& request, int position) {
    if (!request.unit_stakes || position < 0 || static_cast<std::size_t>(position) >= request.unit_stakes->size()) return;
    if (request.set_position)
        request.set_position(position);
    else
        model.cmbScomm_Click((*request.unit_stakes)[static_cast<std::size_t>(position)]);
}

// "Annulla Stabilizzazione" as the window runs it (every part's step; the
// model's own when no part gives the stabilisation up).
void cancel_stabilisation_first(DecompositionModel& model, ReductionState& state) {
    // A raise of the unit stake redevelops the bets in the middle of a stabilisation; undoing that
    // stabilisation here would pull it away from under the running attempt.
    if (!model.stabilised() || model.raising_unit_stake) return;
    model.give_up_stabilisation();
    // The empty request carries no unit-stake list, so the undo sees index -1 and a count of 0 and
    // cannot move the stake through this host.
    if (model.stabilised()) cancel_reduced_stabilisation(model, state, {});
}

// The unit-stake list of a request, as the undo of a stabilisation reads and
// moves it.
class RequestHost : public StabilisationHost {
public:
    // Holds references to the model and the request, so both must outlive the host; it is built as
    // a local for one undo.
    RequestHost(DecompositionModel& model, const StabiliseRequest& request) : model_(model), request_(request) {}
    // Messages of the undo are dropped here.
    void message(const std::string&) override {}
    // The position is found by comparing the model's current stake text with the list, so the two
    // must be written alike; no list or no match gives -1.
    int unit_stake_index() const override {
        if (!request_.unit_stakes) return -1;
        const auto& list = *request_.unit_stakes;
        const auto it = std::find(list.begin(), list.end(), model_.cmbScomm_tag);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    int unit_stake_count() const override {
        return request_.unit_stakes ? static_cast<int>(request_.unit_stakes->size()) : 0;
    }
    // An index out of range, the -1 of unit_stake_index included, gives an empty text instead of
    // reading past the list.
    std::string unit_stake_text(int index) const override {
        return index >= 0 && index < unit_stake_count() ? (*request_.unit_stakes)[static_cast<std::size_t>(index)]
                                                        : std::string();
    }
    void select_unit_stake(int index) override { set_unit_stake_position(model_, request_, index); }
    StabilisationMode mode() const override {
        return request_.mode == ReducedStabilisationMode::MultiplesOf3 ? StabilisationMode::MultiplesOf3
                                                                       : StabilisationMode::Normal;
    }

private:
    DecompositionModel& model_;
    const StabiliseRequest& request_;
};

}  // namespace

// Item numbers hold for one list alone, so a rebuild puts the choice back to 0, no reduction.
// Calling this under an applied reduction would lose its guarantee, which is why the hook calls it
// just when none is in force.
void build_guarantee_list(const DecompositionModel& model, ReductionState& state, const Translate& translate) {
    std::array<bool, kGroupCount> ticks{};
    for (int g = 0; g < kGroupCount; ++g) ticks[static_cast<std::size_t>(g)] = model.groups[static_cast<std::size_t>(g)].ticked;
    state.choices = reduction_choices(model.n(), ticks, translate);
    state.choice = 0;
}

// Returns false, with nothing changed, for item 0, for an item outside the list and for more rows
// than kMaxReducedRows; throws when the chosen group is not fully developed. Items count from 1,
// so item i is choices[i - 1].
bool apply_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate) {
    if (state.choice <= 0 || static_cast<std::size_t>(state.choice) > state.choices.size()) return false;
    const ReductionChoice& c = state.choices[static_cast<std::size_t>(state.choice - 1)];
    const int n = model.n();
    if (n > kMaxReducedRows) return false;
    // Stakes stabilised over the development of before are none of the
    // reduced bets' stakes.
    cancel_stabilisation_first(model, state);
    GroupTable& table = model.groups[static_cast<std::size_t>(c.k - 2)].table;
    // The kept numbers index the full table, so its size must be C(n, k), for instance 10 bets for
    // n = 5 and k = 3. A table of another size would get its marks on the wrong bets.
    if (static_cast<std::int64_t>(table.size()) != group_count(n, c.k))
        throw Error("the group of " + std::to_string(c.k) + " events is not developed");
    // The covering is computed before the old marks are touched, so an Error thrown by it leaves
    // the previous marks, list and reduced_k in place.
    const std::vector<std::uint32_t> kept = reduce(n, c.k, c.g);
    // Old marks go while reduced_k still names their group. They also have to go before the new
    // ones are set: in the same table mark_reduced keeps the marks of other bets and would return
    // both sets together.
    if (GroupTable* old = reduced_table(model, state)) clear_reduced_marks(*old);
    state.reduced_bets = mark_reduced(table, kept);
    state.reduced_k = c.k;
    state.reduction = ReductionMode::Applied;
    count_reduced_rows(model, state);
    const std::string r = std::to_string(state.reduced_bets.size());
    // One group at most may show a reduced count, because reduced_win_range picks the tables for
    // reduced_bets by this caption.
    for (GroupState& g : model.groups) g.lblridotte.clear();
    model.groups[static_cast<std::size_t>(c.k - 2)].lblridotte = r;
    model.lblridotte12 = r;
    model.frame_rid_visible = true;
    // With links defined the kept bets are filtered at once, which may shorten the list and
    // rewrite the captions set above; the win range below then works on what is left.
    if (defined_links() > 0) filter_reduced_bets(model, state);
    reduced_win_range(model, state, false);
    model.label8_0 = translated(translate, "Scommesse Ridotte N.") + "  ";
    show_reduced_totals(model, state);
    model.cmdsviluppo2_enabled = true;
    model.calcolo_percentuale();
    return true;
}

// Puts the sums over the ticked groups in the total captions: counts of 10 and 5 show "15". The
// filtered total is left empty at 0, not shown as "0".
void show_reduced_totals(DecompositionModel& model, ReductionState& state) {
    // Saved before it is overwritten, since cancel_reduction puts this text back. Each call
    // replaces the saved text.
    state.saved_integral_total = model.lblint12;
    std::int64_t integral = 0;
    double filtered = 0;
    for (const GroupState& g : model.groups) {
        if (!g.ticked) continue;
        integral += g.count;
        filtered += caption_value(g.lblfiltrate);
    }
    model.lblint12 = std::to_string(integral);
    model.lblfiltrate12 = filtered == 0 ? std::string() : rt::cstr(filtered);
}

// Reads the pair from the list in force, so it holds as long as the list is not rebuilt under the
// reduction; without an applied reduction or with a choice outside the list it gives nullopt.
std::optional<ReductionChoice> applied_guarantee(const ReductionState& state) {
    if (state.reduction != ReductionMode::Applied || state.choice < 1 ||
        static_cast<std::size_t>(state.choice) > state.choices.size())
        return std::nullopt;
    return state.choices[static_cast<std::size_t>(state.choice - 1)];
}

// Repeats the choice in force on rebuilt tables. An Error from apply_reduction is passed on, and
// recompute_reduction answers it by cancelling the reduction.
void reapply_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate) {
    if (state.reduction != ReductionMode::Applied) return;
    // The rebuilt tables carry no marks; the old list no longer holds.
    state.reduced_bets.clear();
    apply_reduction(model, state, translate);
}

void cancel_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate) {
    cancel_stabilisation_first(model, state);
    // Must come before reduced_k is set to 0, because the table is found through it.
    if (GroupTable* t = reduced_table(model, state)) clear_reduced_marks(*t);
    state.reduced_bets.clear();
    // Set before the hooks run below: ReductionHooks::win_range looks at this mode and would
    // otherwise compute figures of reduced bets again.
    state.reduction = ReductionMode::None;
    state.reduced_k = 0;
    state.figures = {};
    model.frame_rid_visible = false;
    for (GroupState& g : model.groups) g.lblridotte.clear();
    model.lblridotte12.clear();
    model.lblint12 = state.saved_integral_total;
    model.cmdsviluppo2_enabled = false;
    for (int g = 0; g < kGroupCount; ++g)
        if (model.groups[static_cast<std::size_t>(g)].ticked) model.elabora_int(g);
    // The link filter below writes its own heading.
    if (defined_links() == 0) model.label8_0 = translated(translate, "Scommesse Generate N.") + " ";
    if (model.hooks) {
        // Without links the figures cover the generated bets; with links the filter has to run
        // first, so that the win range, called with true, finds its result.
        if (defined_links() == 0) {
            model.hooks->win_range(model, false);
        } else {
            model.hooks->link_filter(model);
            model.hooks->win_range(model, true);
        }
    }
    // Every group with bets can be ticked again, but those the links in
    // force keep no bet of.
    enable_groups_keeping_bets(model);
    model.calcolo_percentuale();
}

// Narrows the reduced bets to those passing the links and renews the captions, figures and row
// counters that depend on them. The marks in the table are not changed here; reduced_bets is what
// counts afterwards.
void filter_reduced_bets(DecompositionModel& model, ReductionState& state) {
    // The best-bookmaker development and the stabilisation both rest on the bets as they were
    // before the filter, so they are given up before the list shrinks.
    if (model.best_bookmakers()) switch_sve_off(model, state);
    cancel_stabilisation_first(model, state);
    GroupTable* t = reduced_table(model, state);
    const int k = state.reduced_k;
    std::size_t l = 0;
    if (t && !state.reduced_bets.empty()) {
        const DecompositionLinkFilter filter(betting::link_condition_tables(), model.n());
        ReducedFilterResult r = filter_reduced(*t, state.reduced_bets, filter);
        l = r.kept.size();
        state.reduced_bets = std::move(r.kept);
        GroupState& grp = model.groups[static_cast<std::size_t>(k - 2)];
        grp.lblridotte = std::to_string(l);
        // A group left without bets is disabled and unticked, one with bets enabled and ticked.
        // During a raise of the unit stake the tick stays as it is, and with lblaprisistema filled
        // neither is touched.
        if (model.lblaprisistema.empty()) {
            grp.enabled = l != 0;
            if (!model.raising_unit_stake) model.set_tick(k - 2, l != 0);
        }
    } else {
        state.reduced_bets.clear();
    }
    // Unlike the group's caption, which shows "0", the total is left empty when no bet passes.
    model.lblridotte12 = l == 0 ? std::string() : std::to_string(l);
    reduced_win_range(model, state, false);
    count_reduced_rows(model, state);
    model.calcolo_percentuale();
}

namespace {

// The amounts of the window the figures are computed with. While the
// best-bookmaker development is in force the stakes carry the tax set aside,
// and a bet's win is its odds (the bookmaker's bonus in them) times its
// stake, as its development prints it: no bonus of the window's list.
ReducedWinRangeInput amounts_in_force(const DecompositionModel& model, const ReductionState& state, bool stabilised) {
    // Fills in the amounts alone; the caller adds the bets and their number n.
    ReducedWinRangeInput in;
    in.unit_stake = number_or_zero(model.cmbScomm_tag);
    in.tax_percent = caption_value(model.cmbtassap_text);
    in.bonus_percent = number_or_zero(model.cmbbonus_text);
    in.stabilised = stabilised;
    if (model.best_bookmakers()) {
        in.carried_tax_percent = in.tax_percent;
        in.bonus_percent = 0.0f;
    }
    return in;
}

// The summary panel from figures over `count_caption` bets.
void show_figures(DecompositionModel& model, const ReducedWinRange& f, const std::string& count_caption) {
    WinRangePanel& p = model.panel;
    if (f.has_figures) {
        p.vinmin_caption = f.lblvinmin;
        p.vinmax_caption = f.lblvinmax;
        p.lblscomgen = count_caption;
        p.total_tag = f.total_tag;
        p.total_caption = f.total_caption;
        // Yields are missing when the total to pay is 0. The old ones are then cleared, or they
        // would stand beside wins they do not belong to.
        if (!f.resamin_caption.empty()) {
            p.resamin_tag = f.resamin_tag;
            p.resamin_caption = f.resamin_caption;
            p.resamax_tag = f.resamax_tag;
            p.resamax_caption = f.resamax_caption;
        } else {
            p.resamin_tag.clear(), p.resamin_caption.clear(), p.resamax_tag.clear(), p.resamax_caption.clear();
        }
    } else {
        p.vinmin_caption.clear(), p.vinmax_caption.clear(), p.lblscomgen.clear(), p.total_tag.clear();
        p.total_caption.clear(), p.resamin_tag.clear(), p.resamin_caption.clear(), p.resamax_tag.clear();
        p.resamax_caption.clear();
    }
    p.vinmaxott = f.lblvinmaxott;
    p.resatotale = f.lblresatotale;
    model.decomposition_min_win = f.win_min;
    model.decomposition_max_win = f.win_max;
}

}  // namespace

// Collects the odds and stakes of the reduced bets, has the one-argument overload compute the
// figures and shows them. The result stays in state.figures, whose total caption the stabilisation
// reads. With lblaprisistema at "si" figures and panel stay untouched.
void reduced_win_range(DecompositionModel& model, ReductionState& state, bool stabilised) {
    if (model.lblaprisistema == "si") return;
    ReducedWinRangeInput in = amounts_in_force(model, state, stabilised);
    for (int k = kMinGroup; k <= kMaxGroup; ++k) {
        const GroupState& g = model.groups[static_cast<std::size_t>(k - 2)];
        // The bet numbers in reduced_bets carry no group, so the caption decides which table they
        // are read against. A second group with a count would have the same numbers read from its
        // table too.
        if (caption_value(g.lblridotte) <= 0) continue;
        for (std::uint32_t b : state.reduced_bets)
            if (b >= 1 && b <= g.table.size()) in.bets.push_back({g.table[b - 1].odds(), g.table[b - 1].stake()});
    }
    // The number of bets comes from the total caption and not from in.bets, so lblridotte12 must
    // be up to date before this call.
    in.n = static_cast<std::int64_t>(caption_value(model.lblridotte12));
    state.figures = reduced_win_range(in);
    show_figures(model, state.figures, model.lblridotte12);
}

// Chooses whose figures the panel shows: an applied reduction comes first, then the best-bookmaker
// bets, then a plain stabilisation. With none of the three the panel is left as it stands.
void win_range_in_force(DecompositionModel& model, ReductionState& state) {
    if (model.lblaprisistema == "si") return;
    const bool stabilised = model.stabilised();
    if (state.reduction == ReductionMode::Applied) {
        reduced_win_range(model, state, stabilised);
        return;
    }
    if (!model.best_bookmakers()) {
        if (stabilised) stabilised_win_range(model);
        return;
    }
    // The bets the best-bookmaker development walked.
    ReducedWinRangeInput in = amounts_in_force(model, state, stabilised);
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        if (!grp.ticked || !grp.enabled) continue;
        const auto add = [&](std::size_t b) {
            if (b >= 1 && b <= grp.table.size()) in.bets.push_back({grp.table[b - 1].odds(), grp.table[b - 1].stake()});
        };
        // The development may have walked just the filtered bets; the figures must cover the same
        // ones, so the flag set at the switch decides between the lists and the full tables.
        if (state.sve_filtered)
            for (std::uint32_t b : model.filtered_bet_lists[static_cast<std::size_t>(g)]) add(b);
        else
            for (std::size_t b = 1; b <= grp.table.size(); ++b) add(b);
    }
    in.n = static_cast<std::int64_t>(in.bets.size());
    show_figures(model, reduced_win_range(in), in.n > 0 ? std::to_string(in.n) : std::string());
}

SveOutcome switch_sve_on(DecompositionModel& model, ReductionState& state, std::int64_t bets_shown, int tax_index,
                         const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered) {
    // Read before the switch, so that the text kept for switch_sve_off is the one shown before the
    // development took over the tax.
    const std::string tax_text = model.cmbtassap_text;
    SveRequest req;
    req.bets_shown = bets_shown;
    req.odds = &state.odds;
    req.names = state.bookmaker_names;
    req.tax_index = tax_index;
    req.filtered = filtered;
    // Worked on as a copy and stored on success alone, so a refused switch leaves the saved index
    // as it was.
    int saved = state.sve_saved_tax_index;
    SveOutcome out = switch_best_bookmakers_on(model, req, saved);
    if (out.switched_on) {
        state.sve_saved_tax_index = saved;
        state.sve_saved_tax_text = tax_text;
        state.lblvinmin = out.lblvinmin;
        state.lblvinmax = out.lblvinmax;
        // Moved into the state, where switch_sve_off needs it; the returned outcome should not be
        // read for it.
        state.sve_before = std::move(out.before);
        // Has to be set before win_range_in_force, which picks the walked bets by this flag. A
        // later redevelopment takes the lists from the model and not from the pointer given here.
        state.sve_filtered = filtered != nullptr;
        // Every figure from the developed bets, not only the two wins.
        win_range_in_force(model, state);
    }
    return out;
}

// Repeats the development on new bets under the settings of the first switch: the saved tax index
// and text are not renewed, so switching off still goes back to the tax of before it.
void redevelop_sve(DecompositionModel& model, ReductionState& state) {
    if (!model.best_bookmakers() || !model.lblaprisistema.empty()) return;
    SveRequest req;
    req.odds = &state.odds;
    req.names = state.bookmaker_names;
    req.filtered = state.sve_filtered ? &model.filtered_bet_lists : nullptr;
    SveOutcome out = redevelop_best_bookmakers(model, req);
    if (!out.switched_on) {
        // The new bets could not be developed: the development ends, said
        // by the caption and the tax list.
        state.sve_before = {};
        switch_sve_off(model, state);
        return;
    }
    state.lblvinmin = out.lblvinmin;
    state.lblvinmax = out.lblvinmax;
    state.sve_before = std::move(out.before);
    win_range_in_force(model, state);
}

// Ends the development in a fixed order: the stabilisation built on it, then the odds and tax
// through the saved record, then the figures. With lblaprisistema filled it stops before the
// figures.
void switch_sve_off(DecompositionModel& model, ReductionState& state) {
    // Stakes stabilised on the best odds do not fit the odds given back: the
    // stabilisation goes first, as a tick undoes it.
    if (model.stabilised_on_best_bookmakers() && model.lblaprisistema.empty()) cancel_stabilisation_first(model, state);
    state.lblvinmin.clear();
    state.lblvinmax.clear();
    // Reads sve_before through the pointer, so the record may be emptied only after this call.
    switch_best_bookmakers_off(model, state.sve_saved_tax_text, &state.sve_before);
    state.sve_before = {};
    state.sve_filtered = false;
    // The figures of the bets in force again: those of the development shown,
    // then those of the reduced or stabilised bets.
    if (!model.lblaprisistema.empty()) return;
    if (model.hooks) model.hooks->win_range(model, caption_value(model.lblfiltrate12) >= 1);
    win_range_in_force(model, state);
}

// Computes stabilised stakes for the reduced bets, raising the unit stake when needed, and writes
// them into the table. A missing reduction or an empty stake list returns the default outcome,
// Refused, with nothing changed.
ReducedStabilisation stabilise_reduced_bets(DecompositionModel& model, ReductionState& state,
                                            const StabiliseRequest& request) {
    ReducedStabilisation failed;
    if (state.reduction != ReductionMode::Applied || !request.unit_stakes || request.unit_stakes->empty()) return failed;
    const std::vector<std::string>& list = *request.unit_stakes;
    // The caption keeps the position of the first attempt, and its being empty marks that there
    // was none. A later attempt therefore neither overwrites it nor takes the figures for the undo
    // again.
    if (model.lblvalorescommessainiziale.empty()) {
        keep_figures_for_undo(model);
        model.lblvalorescommessainiziale = std::to_string(request.position);
    }
    ReducedStabilisationInput in;
    in.odds = reduced_odds(model, state);
    in.position = request.position;
    in.first_position = static_cast<int>(caption_value(model.lblvalorescommessainiziale));
    in.last_position = static_cast<int>(list.size()) - 1;
    in.unit_stake = number_or_zero(list[static_cast<std::size_t>(std::clamp(request.position, 0, in.last_position))]);
    // The total to pay is read back from the panel's caption, so it has the rounding shown there:
    // "1.234,50" gives 1234.5.
    in.total_to_pay = amount_caption_value(state.figures.total_caption);
    in.mode = request.mode;
    in.tax_text = model.cmbtassap_text;
    in.bonus_percent = model.win_bonus_percent();
    // One raise moves the stake, which redevelops the bets and reapplies the reduction; unit
    // stake, total and odds are then read anew, as the old ones no longer match.
    in.raise = [&](int p) -> std::optional<ReducedRaise> {
        {
            // The inner block ends this object's life before the results are read, so its effect
            // covers the move of the stake alone.
            const RaisingUnitStake raising(model);
            set_unit_stake_position(model, request, p);
        }
        // The reduction may have been cancelled during the move, as recompute_reduction does on an
        // Error; there are then no reduced bets left to raise for.
        if (state.reduction != ReductionMode::Applied) return std::nullopt;
        return ReducedRaise{number_or_zero(list[static_cast<std::size_t>(p)]),
                            amount_caption_value(state.figures.total_caption), reduced_odds(model, state)};
    };
    ReducedStabilisation r = stabilise_reduced(in);
    if (r.outcome != ReducedStabilisationOutcome::Stabilised) {
        // Failure puts the unit stake back to the position of the first attempt, but moves it only
        // when the attempts ended elsewhere, since a move redevelops the bets.
        const int first = in.first_position;
        model.lblvalorescommessainiziale.clear();
        if (r.position != first) set_unit_stake_position(model, request, first);
        return r;
    }
    // Looked up after the attempts, because a raise rebuilds the tables and renews reduced_bets.
    // Stake i belongs to bet i of that list.
    GroupTable* t = reduced_table(model, state);
    for (std::size_t i = 0; t && i < state.reduced_bets.size() && i < r.stakes.size(); ++i) {
        const std::uint32_t b = state.reduced_bets[i];
        if (b >= 1 && b <= t->size()) set_stake((*t)[b - 1], r.stakes[i], NumberForm::Short);
    }
    model.enter_stabilised(request.mode == ReducedStabilisationMode::MultiplesOf3 ? Stabilisation::MultiplesOf3
                                                                                 : Stabilisation::Normal);
    // Runs after the stakes are written, as the figures are computed from the stakes in the
    // records.
    reduced_win_range(model, state, true);
    return r;
}

// Describes the reduced bets as a walk of at most one part, with g as the group's index (k - 2),
// not its size. Without an applied reduction or a bet inside the table the walk has no parts.
StabilisationWalk reduced_walk(const DecompositionModel& model, const ReductionState& state) {
    StabilisationWalk walk;
    if (state.reduction != ReductionMode::Applied || state.reduced_k < kMinGroup || state.reduced_k > kMaxGroup)
        return walk;
    StabilisationWalk::Part part;
    part.g = state.reduced_k - 2;
    const GroupTable& t = model.groups[static_cast<std::size_t>(part.g)].table;
    for (std::uint32_t b : state.reduced_bets)
        if (b >= 1 && b <= t.size()) part.bets.push_back(b);
    if (!part.bets.empty()) walk.parts.push_back(std::move(part));
    return walk;
}

// Recomputes the stakes at the unit stake in force and puts them back. No `raise` is given, so the
// stake position cannot move; when the stakes do not come out, the result is false and the model
// does not enter the stabilised state.
bool restore_reduced_stabilisation(DecompositionModel& model, ReductionState& state, ReducedStabilisationMode mode) {
    const StabilisationWalk walk = reduced_walk(model, state);
    if (walk.size() == 0) return false;
    // The stakes a stabilisation at the unit stake in force gives the
    // reduced bets against their total to pay.
    ReducedStabilisationInput in;
    in.odds = reduced_odds(model, state);
    in.unit_stake = number_or_zero(model.cmbScomm_tag);
    in.total_to_pay = amount_caption_value(state.figures.total_caption);
    in.mode = mode;
    in.tax_text = model.cmbtassap_text;
    in.bonus_percent = model.win_bonus_percent();
    const ReducedStabilisation r = stabilise_reduced(in);
    if (r.outcome != ReducedStabilisationOutcome::Stabilised) return false;
    GroupStakes computed;
    // The walk is not empty, so its front part exists; its g is the index under which the stakes
    // have to lie.
    computed[static_cast<std::size_t>(walk.parts.front().g)] = r.stakes;
    if (!put_walked_stakes(model, walk, computed)) return false;
    model.enter_stabilised(mode == ReducedStabilisationMode::MultiplesOf3 ? Stabilisation::MultiplesOf3
                                                                         : Stabilisation::Normal);
    reduced_win_range(model, state, true);
    return true;
}

// The state is not needed: the undo works on the model, and on the unit-stake list that the
// request lends it through the host.
void cancel_reduced_stabilisation(DecompositionModel& model, ReductionState&, const StabiliseRequest& request) {
    RequestHost host(model, request);
    cancel_stake_stabilisation(model, host);
}

void ReductionHooks::cancel_best_bookmakers(DecompositionModel& m) {
    if (m.best_bookmakers()) switch_sve_off(m, state_);
}

void ReductionHooks::redevelop_best_bookmakers(DecompositionModel& m) { redevelop_sve(m, state_); }

// Rebuilding resets the choice to 0, and an applied reduction needs its choice to be reapplied
// after a redevelopment, so the list is left alone until the reduction is gone.
void ReductionHooks::guarantee_list(DecompositionModel& m) {
    if (state_.reduction == ReductionMode::None) build_guarantee_list(m, state_, translate_);
}

void ReductionHooks::recompute_reduction(DecompositionModel& m) {
    try {
        reapply_reduction(m, state_, translate_);
    } catch (const Error&) {
        // The choice no longer fits the groups: the reduction goes.
        qd::decomposition::cancel_reduction(m, state_, translate_);
    }
}

void ReductionHooks::cancel_reduction(DecompositionModel& m) {
    // The qualified name is needed, since the plain one would find this member first.
    if (state_.reduction == ReductionMode::Applied) qd::decomposition::cancel_reduction(m, state_, translate_);
}

// Position and mode are asked for at the moment of the call when callbacks are set; otherwise
// those of the stored request apply. Just the copy is changed.
void ReductionHooks::stabilise_reduced(DecompositionModel& m) {
    StabiliseRequest request = request_;
    if (position_) request.position = position_();
    if (mode_) request.mode = mode_();
    const ReducedStabilisation r = stabilise_reduced_bets(m, state_, request);
    if (!message_) return;
    // Beyond has its own text and any other failure the refusal. The negative yield is a warning
    // on a stabilisation that did succeed, so it is tested last.
    if (r.outcome == ReducedStabilisationOutcome::Beyond)
        message_(kStakeBeyond);
    else if (r.outcome != ReducedStabilisationOutcome::Stabilised)
        message_(betting::kStabilisationRefused);
    else if (r.negative_yield)
        message_(betting::kStabilisationWarning);
}

void ReductionHooks::win_range_reduced(DecompositionModel& m, bool stabilised) {
    if (state_.reduction == ReductionMode::Applied) reduced_win_range(m, state_, stabilised);
}

// The flag is ignored, because win_range_in_force finds out itself which bets count. Without a
// reduction or best-bookmaker development nothing is shown from here.
void ReductionHooks::win_range(DecompositionModel& m, bool) {
    if (state_.reduction == ReductionMode::Applied || m.best_bookmakers()) win_range_in_force(m, state_);
}

void ReductionHooks::cancel_stabilisation(DecompositionModel& m) { cancel_reduced_stabilisation(m, state_, request_); }

}  // namespace qd::decomposition
