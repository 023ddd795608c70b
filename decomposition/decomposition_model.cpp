/*
 * Holds the window model of a decomposition and keeps its bet tables, row counters, totals and
 * coverage labels in step with the user's choices. Rows and amounts pass through generator_rows
 * and generator_amounts into elabora_int, which develops one group and files its table and
 * counters. Commands run inside run_chain, where steps such as the link filter, win range and
 * reduction are noted as requests and carried out together by finish_chain in a fixed order. Ticks
 * changed during a chain wait in a queue that drain_pending empties. Work that belongs to the
 * window goes out through the hooks, and a non-empty lblaprisistema holds much of it back.
 */
#include "decomposition/decomposition_model.h"

#include <algorithm>

#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// Stands in when the model has no hooks attached, so the chain can call a hook without testing for
// null. One static object serves all such models.
DecompositionHooks& no_hooks() {
    static DecompositionHooks none;
    return none;
}

// A caption that rt::val rejects with an Error counts as 0, so totals and coverage can be worked
// out from labels that hold no number.
double label_value(const std::string& caption) {
    try {
        return rt::val(caption);
    } catch (const Error&) {
        return 0.0;
    }
}

}  // namespace

// Read from the link tables at each call, so a chain sees the count as it stands when its filter
// step comes up.
int defined_links() { return betting::link_condition_tables().link_panel_counts[0]; }

// Swapping with an empty table gives the bets' memory back at once, which clear() need not do. The
// counters become empty vectors: calcolo_percentuale reads a missing counter as 0, and elabora_int
// sizes them again before writing.
void leave_decomposition(DecompositionModel& model) {
    for (GroupState& g : model.groups) GroupTable().swap(g.table);
    model.event_group_counters.clear();
    model.event_bet_totals.clear();
    mod_var::reset_system_conditions();
}

// The number of rows made here is also the ceiling that n() puts on the count read from the
// window.
DecompositionModel::DecompositionModel(DecompositionKind k) : kind(k) {
    rows.resize(k == DecompositionKind::Formula1 ? 13 : 20);
}

DecompositionHooks& DecompositionModel::hooks_or_none() { return hooks ? *hooks : no_hooks(); }

// Rows in use, from frame2_tag: a negative value gives 0, a fraction is cut off (7.9 gives 7) and
// anything above the rows held is capped, so 25 over 20 rows gives 20. Loops from 1 to n() can
// therefore index rows[i - 1] without a further test.
int DecompositionModel::n() const {
    const double v = label_value(frame2_tag);
    const int cap = static_cast<int>(rows.size());
    if (v < 0) return 0;
    return v > cap ? cap : static_cast<int>(v);
}

// Sizes the per-row tables to n() + 1 because rows are numbered from 1 and entry 0 stays unused;
// the group counters are indexed by group size k itself, not by k - 2. All former contents go: the
// counters of every group fall to 0, and row_map holds zeros until carica_strPartite(0) fills it.
void DecompositionModel::ridimensiona_quote() {
    const int count = n();
    event_strings_original.assign(static_cast<std::size_t>(count) + 1, std::string());
    row_map.assign(static_cast<std::size_t>(count) + 1, 0);
    event_group_counters.assign(kMaxGroup + 1, std::vector<std::int64_t>(static_cast<std::size_t>(count) + 1, 0));
    event_bet_totals.assign(static_cast<std::size_t>(count) + 1, 0);
    lblperc.assign(static_cast<std::size_t>(count) + 1, std::string());
}

// Writes one text record per row from the rows as they now stand. Only ordinamento 0 also takes
// this order as the original one and makes row_map the identity; any other value leaves both
// alone, so they go on describing the earlier order.
void DecompositionModel::carica_strPartite(int ordinamento) {
    const int count = n();
    event_strings.assign(static_cast<std::size_t>(count) + 1, std::string());
    for (int i = 1; i <= count; ++i) {
        const EventRow& r = rows[static_cast<std::size_t>(i - 1)];
        // Eight fields, each led by "#", the last being the row's current position: the third
        // row's record ends in "#3".
        event_strings[static_cast<std::size_t>(i)] = "#" + r.lblPalinsesto + "#" + r.lblcod + "#" + r.lbldesc + "#" +
                                                     r.lblsel + "#" + r.lblev + "#" + r.serie_tooltip + "#" +
                                                     r.lblquote + "#" + std::to_string(i);
    }
    if (ordinamento == 0) {
        event_strings_original = event_strings;
        row_map.assign(static_cast<std::size_t>(count) + 1, 0);
        for (int i = 1; i <= count; ++i) row_map[static_cast<std::size_t>(i)] = i;
    }
}

// Counts the bets per group size without developing any. The group of size k sits at index k - 2.
// With 4 rows, sizes 2 to 4 are counted and every larger size is zeroed and disabled. The total
// covers ticked and unticked groups alike; sum_ticked_totals later replaces it with the ticked
// ones only.
void DecompositionModel::calcolo_gruppi_int() {
    const int count = n();
    const int kmax = std::min(count, kMaxGroup);
    std::int64_t total = 0;
    for (int k = kMinGroup; k <= kmax; ++k) {
        GroupState& grp = groups[static_cast<std::size_t>(k - 2)];
        grp.count = group_count(count, k);
        total += grp.count;
    }
    // Starting no lower than kMinGroup matters when there are no rows: count + 1 would be 1, and
    // the index k - 2 would be negative.
    for (int k = std::max(count + 1, kMinGroup); k <= kMaxGroup; ++k) {
        GroupState& grp = groups[static_cast<std::size_t>(k - 2)];
        grp.count = 0;
        grp.enabled = false;
        grp.lblsvil = "...";
    }
    lblint12 = total == 0 ? std::string() : std::to_string(total);
}

// The result is numbered from 0, while counters and labels are numbered from 1. An Error raised
// while reading the odds is caught by elabora_int's try and ends as a failed development.
std::vector<EventRowInput> DecompositionModel::generator_rows() const {
    const int count = n();
    std::vector<EventRowInput> in(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const EventRow& row = rows[static_cast<std::size_t>(r)];
        in[static_cast<std::size_t>(r)].odds = read_number(row.lblquote);
        in[static_cast<std::size_t>(r)].won = row.won;
    }
    return in;
}

Amounts DecompositionModel::generator_amounts() const {
    Amounts a;
    a.unit_stake = read_number(cmbScomm_tag);
    a.tax_percent = read_number(cmbtassap_text);
    a.bonus_percent = read_number(cmbbonus_text);
    return a;
}

// Remembers whether the best bookmakers were on at the moment of entry, since that mode may change
// later. Passing None has the same effect as leave_stabilised.
void DecompositionModel::enter_stabilised(Stabilisation mode) {
    stabilisation_ = mode;
    stabilised_on_best_bookmakers_ = mode != Stabilisation::None && best_bookmakers();
}

void DecompositionModel::leave_stabilised() {
    stabilisation_ = Stabilisation::None;
    stabilised_on_best_bookmakers_ = false;
}

// Does nothing unless the stakes are stabilised. While raising_unit_stake is set the stabilisation
// also stays, so a unit stake changed during that time does not cancel it.
void DecompositionModel::give_up_stabilisation() {
    if (stabilised() && !raising_unit_stake) hooks_or_none().cancel_stabilisation(*this);
}

// Works the controls out from the current state and stores nothing. The unit stake list and the
// stabilise command are offered exactly when the cancel command is not.
StakeControls DecompositionModel::stake_controls() const {
    StakeControls c;
    const bool s = stabilised();
    c.unit_stake_caption = s ? kVariableStakeCaption : kUnitStakeCaption;
    c.unit_stake_list = !s;
    c.stabilise = !s;
    c.cancel_stabilisation = s;
    c.sve_caption = best_bookmakers() ? kSveOn : kSveOff;
    return c;
}

std::string DecompositionModel::carried_tax_text() const { return stabilised() ? std::string("0") : cmbtassap_text; }

// Percent added to wins: 0 while the best bookmakers are on, whatever the list says, and 0 when
// the text is no amount.
float DecompositionModel::win_bonus_percent() const {
    if (best_bookmakers()) return 0.0f;
    return static_cast<float>(rt::parse_amount(cmbbonus_text).value_or(0.0));
}

bool DecompositionModel::any_ticked_enabled() const {
    return std::any_of(groups.begin(), groups.end(), [](const GroupState& g) { return g.ticked && g.enabled; });
}

// Adds up the ticked groups only. A sum of 0 is written as an empty text rather than "0".
// finish_chain and calcolo_percentuale read these two labels back as numbers, so they must be
// current before either uses them.
void DecompositionModel::sum_ticked_totals() {
    std::int64_t integral = 0, filtered = 0;
    for (const GroupState& g : groups) {
        if (!g.ticked) continue;
        integral += static_cast<std::int64_t>(label_value(std::to_string(g.count)));
        filtered += static_cast<std::int64_t>(label_value(g.lblfiltrate));
    }
    lblint12 = integral == 0 ? std::string() : std::to_string(integral);
    lblfiltrate12 = filtered == 0 ? std::string() : std::to_string(filtered);
}

// Develops the group of size g + 2 anew and replaces its table, win tags and row counters. An
// Error from the generator leaves the old table in place, because the swap comes after
// develop_group has returned. Returns false for an index out of range or a failed development; a
// group without bets gives true.
bool DecompositionModel::elabora_int(int g) {
    if (g < 0 || g >= kGroupCount) return false;
    GroupState& grp = groups[static_cast<std::size_t>(g)];
    const int k = g + 2;
    const int count = n();
    bool developed = true;
    if (grp.count > 0) {
        // Saved and put back rather than simply cleared: inside a chain the flag is already true
        // and has to stay so after this group.
        const bool was_developing = developing;
        developing = true;
        try {
            GroupDevelopment dev =
                develop_group(generator_rows(), k, generator_amounts(),
                              [this](std::int64_t done, std::int64_t total) { hooks_or_none().progress(done, total); });
            // The new table, tags and counters replace the old ones together.
            grp.table.swap(dev.table);
            // Every digit of the single: the win range shows them to the cent.
            grp.max_win_tag = rt::plain_text(dev.max_win);
            grp.min_win_tag = rt::plain_text(dev.min_win);
            // The counters can be too short here, for instance after leave_decomposition has
            // emptied them. Sizing them again resets the counters of the other groups too.
            if (event_group_counters.size() <= static_cast<std::size_t>(k)) ridimensiona_quote();
            auto& counters = event_group_counters[static_cast<std::size_t>(k)];
            counters.assign(static_cast<std::size_t>(count) + 1, 0);
            for (int r = 1; r <= count && static_cast<std::size_t>(r) < dev.row_counts.size(); ++r)
                counters[static_cast<std::size_t>(r)] = dev.row_counts[static_cast<std::size_t>(r)];
        } catch (const Error& e) {
            developed = false;
            // Put back before the hook runs, so the failure is reported with the flag as it was
            // before this call.
            developing = was_developing;
            hooks_or_none().development_failed(*this, g, e);
        }
        developing = was_developing;
    } else if (static_cast<std::size_t>(k) < event_group_counters.size()) {
        // A group with no bets must add nothing to the rows' coverage, so the counts of its last
        // development are wiped.
        std::fill(event_group_counters[static_cast<std::size_t>(k)].begin(),
                  event_group_counters[static_cast<std::size_t>(k)].end(), 0);
    }
    // Within a chain the figures are only asked for, so developing several groups costs one
    // coverage and one win range at the end. Called on its own, the method brings them up to date
    // at once.
    if (in_chain()) {
        requests_.coverage = true;
        requests_.win_range = true;
    } else {
        calcolo_percentuale();
        if (lblaprisistema.empty()) hooks_or_none().win_range(*this, false);
    }
    return developed;
}

template <class Body>
void DecompositionModel::run_chain(Body&& body) {
    // Only the outermost chain clears the requests and the queue and runs the closing steps; a
    // nested one adds its requests to those already noted. If the body throws, the depth and the
    // developing flag are restored before the exception goes on, and the next outermost chain
    // starts with fresh requests.
    const bool outermost = chain_depth_ == 0;
    if (outermost) {
        requests_ = {};
        pending_.clear();
    }
    ++chain_depth_;
    const bool was_developing = developing;
    developing = true;
    try {
        body();
        // Runs while the depth is still raised, so a tick changed by one of the closing hooks
        // joins the queue instead of starting a chain of its own.
        if (outermost) finish_chain();
    } catch (...) {
        --chain_depth_;
        developing = was_developing;
        throw;
    }
    --chain_depth_;
    developing = was_developing;
}

// Takes groups in the order they were queued. Each leaves the queue before it is worked on, so a
// tick changed meanwhile can queue it again, and the loop goes on until nothing is left. In
// Formula 1 the bets are not developed here, only the labels and requests change.
void DecompositionModel::drain_pending() {
    while (!pending_.empty()) {
        const int g = pending_.front();
        pending_.erase(pending_.begin());
        if (kind == DecompositionKind::Football) elabora_int(g);
        after_tick_change(g);
        requests_.win_range = true;
        requests_.coverage = true;
    }
}

// The order is binding: queued ticks first, then the filter over the developed bets, then the
// totals, and only then the steps that read them. Hooks that may change ticks are followed by
// another drain_pending, so later steps see the groups in their final state.
void DecompositionModel::finish_chain() {
    drain_pending();
    DecompositionHooks& h = hooks_or_none();
    // A forced filter runs even with no link defined or with the editor loaded. An ordinary
    // request needs at least one link and, where the request says so, a closed editor.
    if (requests_.filter_forced ||
        (requests_.filter && defined_links() > 0 && !(requests_.filter_needs_closed_editor && link_editor_loaded))) {
        requests_.filter_forced = requests_.filter = false;
        h.link_filter(*this);
        drain_pending();
        // A run of the filter ends with the win range of the bets it kept and
        // the coverage of its counters.
        if (!requests_.reopening) requests_.win_range = true;
        requests_.coverage = true;
    }
    // Must come before the win range, which reads lblfiltrate12 to choose between the kept bets (1
    // or more) and all bets.
    sum_ticked_totals();
    if (requests_.win_range && lblaprisistema.empty()) h.win_range(*this, label_value(lblfiltrate12) >= 1);
    // Comes before the coverage, because switching the best bookmakers off can develop groups
    // again and so rewrite their counters.
    if (requests_.tick_steps && best_bookmakers()) {
        h.cancel_best_bookmakers(*this);
        drain_pending();
    }
    if (requests_.coverage) calcolo_percentuale();
    if (requests_.tick_steps && !cmdsviluppo2_enabled) h.guarantee_list(*this);
    if (requests_.reduction && frame_rid_visible) h.recompute_reduction(*this);
    // The best bookmakers stay in force over the bets developed anew; a tick
    // has switched them off above.
    if (requests_.redeveloped && !requests_.tick_steps && best_bookmakers() && lblaprisistema.empty())
        h.redevelop_best_bookmakers(*this);
    if (requests_.tick_steps) cmdfiltro_enabled = any_ticked_enabled();
}

// Brings a group's labels in line with its tick. With 5 rows, index 4 means size 6, so it shows
// "..." even when ticked.
void DecompositionModel::after_tick_change(int g) {
    GroupState& grp = groups[static_cast<std::size_t>(g)];
    // A group larger than the event rows has no bets to develop: it keeps
    // its "..." whatever its tick.
    grp.lblsvil = g + kMinGroup > n() ? "..." : grp.ticked ? "Si" : "No";
    grp.cmdtipovis = grp.ticked;
    if (!grp.ticked && kind == DecompositionKind::Football) grp.lblfiltrate.clear();
}

// An unchanged tick ends here, so putting a noted set of ticks back costs nothing for the groups
// that already match.
void DecompositionModel::set_tick(int g, bool ticked) {
    if (g < 0 || g >= kGroupCount) return;
    if (groups[static_cast<std::size_t>(g)].ticked == ticked) return;
    groups[static_cast<std::size_t>(g)].ticked = ticked;
    Check1_Click(g);
}

// Expects the tick to hold its new value already, as set_tick arranges. In Football the group is
// developed whether it was ticked or unticked.
void DecompositionModel::Check1_Click(int g) {
    if (g < 0 || g >= kGroupCount) return;
    if (kind == DecompositionKind::Football) {
        if (!lblaprisistema.empty()) {
            cmdfiltro_enabled = any_ticked_enabled();
            return;
        }
        if (in_chain()) {  // a tick changed inside a chain: its group is developed there
            // Queued once however often it changes; drain_pending reads the tick when it gets
            // there, so the last value counts.
            if (std::find(pending_.begin(), pending_.end(), g) == pending_.end()) pending_.push_back(g);
            requests_.tick_steps = true;
            return;
        }
        run_chain([&] {
            give_up_stabilisation();
            elabora_int(g);
            after_tick_change(g);
            requests_.filter = true;
            requests_.filter_needs_closed_editor = true;
            requests_.tick_steps = true;
            requests_.coverage = true;
            requests_.win_range = true;
            // The group developed anew while a reduction is in force: the
            // reduction is applied again over the bets as they now stand
            // (its marks, counters and figures), as after every other
            // command that develops the groups anew; its pair stays.
            requests_.reduction = true;
        });
        return;
    }
    // Formula 1: a tick changes what is counted, and so the coverage of the
    // rows; nothing is generated.
    if (!lblaprisistema.empty()) return;
    if (in_chain()) {
        if (std::find(pending_.begin(), pending_.end(), g) == pending_.end()) pending_.push_back(g);
        return;
    }
    run_chain([&] {
        give_up_stabilisation();
        after_tick_change(g);
        requests_.win_range = true;
        requests_.coverage = true;
    });
}

// Asks for the filter whatever the number of links. Inside a chain the request waits for the
// outermost one to finish, otherwise a chain is opened just for it.
void DecompositionModel::controllo_filtro() {
    if (in_chain()) {
        requests_.filter_forced = true;
        requests_.coverage = requests_.win_range = true;
        return;
    }
    run_chain([&] {
        requests_.filter_forced = true;
        requests_.coverage = requests_.win_range = true;
    });
}

// Takes the filter away and brings back the full set of bets. The conditions are reset before the
// development, so hooks called from it run after the reset. A reduction in force is either
// computed again at the end of the chain or cancelled at once, as the argument says.
void DecompositionModel::remove_link_filter(ReductionInForce reduction) {
    const bool computed_again = reduction == ReductionInForce::ComputedAgain;
    run_chain([&] {
        // Stakes stabilised over the kept bets are no stakes of every bet.
        give_up_stabilisation();
        mod_var::reset_system_conditions();
        drop_filtered_development(computed_again);
        // The Formula 1 window ticks every group that has bets.
        if (kind == DecompositionKind::Formula1)
            for (int g = 0; g < kGroupCount; ++g) set_tick(g, groups[static_cast<std::size_t>(g)].count > 0);
        if (computed_again) requests_.reduction = true;
        else if (frame_rid_visible) hooks_or_none().cancel_reduction(*this);
        // No link keeps a group from being ticked any more.
        for (GroupState& g : groups)
            if (g.count > 0) g.enabled = true;
    });
}

// Looks for any trace of a filtered development: the button, the total, a group's label or a
// kept-bets list. Without one it returns before opening a chain, so nothing is developed for no
// reason.
void DecompositionModel::link_filter_gone() {
    bool filtered = cmdsviluppo1_enabled || !lblfiltrate12.empty();
    for (int g = 0; g < kGroupCount; ++g)
        filtered = filtered || !groups[static_cast<std::size_t>(g)].lblfiltrate.empty() ||
                   !filtered_bet_lists[static_cast<std::size_t>(g)].empty();
    if (!filtered) return;
    run_chain([&] {
        give_up_stabilisation();
        drop_filtered_development();
        requests_.reduction = true;
    });
}

// To be called inside a chain, since the requests set at its end are carried out by finish_chain.
// Football develops the ticked groups again only when cmdsviluppo2_enabled is false or the caller
// says that the reduction will be computed again.
void DecompositionModel::drop_filtered_development(bool developing_under_reduction) {
    for (GroupState& g : groups) g.lblfiltrate.clear();
    lblfiltrate12.clear();
    for (auto& list : filtered_bet_lists) list.clear();
    label8_0 = kGeneratedHeading;
    // The counters held the kept bets only: every bet is counted again.
    if (kind == DecompositionKind::Formula1)
        hooks_or_none().develop_all_f1(*this);
    else if (!cmdsviluppo2_enabled || developing_under_reduction)
        develop_ticked();
    for (GroupState& g : groups)
        if (g.count > 0) g.enabled = true;
    cmdsviluppo1_enabled = false;
    requests_.coverage = requests_.win_range = true;
}

// The result of elabora_int is not looked at: a group that fails is reported through its hook and
// the next ones are still developed.
void DecompositionModel::develop_ticked() {
    for (int g = 0; g < kGroupCount; ++g)
        if (groups[static_cast<std::size_t>(g)].ticked) elabora_int(g);
}

void DecompositionModel::cmbScomm_Click(const std::string& text) {
    cmbScomm_tag = text;
    // The list is hidden while the stakes are stabilised: a unit stake chosen
    // from code then stands, the stabilisation goes without bringing back
    // the unit stake of its first attempt.
    const bool give_up = stabilised() && !raising_unit_stake;
    if (give_up) lblvalorescommessainiziale.clear();
    if (kind == DecompositionKind::Football) {
        run_chain([&] {
            if (give_up) give_up_stabilisation();
            develop_ticked();
            requests_.filter = true;
            requests_.reduction = true;
            requests_.redeveloped = true;
        });
        return;
    }
    // The ticks are noted before develop_all_f1 and the filter run, either of which may change
    // them; filter_then_ticks puts them back.
    std::array<bool, kGroupCount> noted{};
    for (int g = 0; g < kGroupCount; ++g) noted[static_cast<std::size_t>(g)] = groups[static_cast<std::size_t>(g)].ticked;
    run_chain([&] {
        if (give_up) give_up_stabilisation();
        // Set inside the body because an outermost chain clears its requests on entry, and before
        // filter_then_ticks empties the mark. While it is true, the filter run adds no win range
        // request of its own.
        requests_.reopening = !lblaprisistema.empty();
        hooks_or_none().develop_all_f1(*this);
        filter_then_ticks(noted, true);
    });
}

// Runs the filter at once rather than by request, because the ticks must go back after it and not
// before.
void DecompositionModel::filter_then_ticks(const std::array<bool, kGroupCount>& ticks, bool clear_reopening_mark) {
    if (defined_links() > 0) {
        hooks_or_none().link_filter(*this);
        drain_pending();
        if (!requests_.reopening) requests_.win_range = true;
        requests_.coverage = true;
    }
    // Emptied before the ticks are set: Check1_Click returns early while this text is there, and
    // the changed groups would not be queued.
    if (clear_reopening_mark) lblaprisistema.clear();
    for (int g = 0; g < kGroupCount; ++g) set_tick(g, ticks[static_cast<std::size_t>(g)]);
}

// While lblaprisistema is set only the text is stored. Otherwise all ticked bets are developed
// with the new bonus, and the filter and reduction follow at the end of the chain.
void DecompositionModel::cmbbonus_Click(const std::string& text) {
    cmbbonus_text = text;
    if (!lblaprisistema.empty()) return;
    std::array<bool, kGroupCount> noted{};
    for (int g = 0; g < kGroupCount; ++g) noted[static_cast<std::size_t>(g)] = groups[static_cast<std::size_t>(g)].ticked;
    run_chain([&] {
        // Stakes stabilised for the amounts of before do not fit the new
        // ones: the bets go back to the unit stake, with the new amounts.
        give_up_stabilisation();
        if (kind == DecompositionKind::Formula1) {
            hooks_or_none().develop_all_f1(*this);
            filter_then_ticks(noted, false);
            return;
        }
        develop_ticked();
        requests_.filter = true;
        requests_.reduction = true;
        requests_.redeveloped = true;
        // Groups still ticked as noted are skipped; one whose tick a hook changed meanwhile is set
        // back and queued for development.
        for (int g = 0; g < kGroupCount; ++g) set_tick(g, noted[static_cast<std::size_t>(g)]);
    });
}

// In Football a disabled list refuses the change, which keeps the tax fixed while the best
// bookmakers hold it. The new text is stored first because generator_amounts reads it during the
// development that the bonus command starts.
void DecompositionModel::cmbtassap_Click(const std::string& text) {
    if (kind == DecompositionKind::Football && !cmbtassap_enabled) return;
    cmbtassap_text = text;
    if (!lblaprisistema.empty()) return;
    cmbbonus_Click(cmbbonus_text);
}

// Shows for each row the share of bets that contain it. With 4 rows and only the pairs ticked
// there are 6 bets and row 1 is in 3 of them: 3 * 100 / 6 gives 50.0.
void DecompositionModel::calcolo_percentuale() {
    const int count = n();
    event_bet_totals.assign(static_cast<std::size_t>(count) + 1, 0);
    lblperc.resize(std::max<std::size_t>(lblperc.size(), static_cast<std::size_t>(count) + 1));
    const double reduced = kind == DecompositionKind::Football ? label_value(lblridotte12) : 0.0;
    // A missing table or entry counts as 0, so the coverage can be asked for before any group has
    // been developed.
    auto counter = [&](int k, int r) -> std::int64_t {
        if (static_cast<std::size_t>(k) >= event_group_counters.size()) return 0;
        const auto& row = event_group_counters[static_cast<std::size_t>(k)];
        return static_cast<std::size_t>(r) < row.size() ? row[static_cast<std::size_t>(r)] : 0;
    };
    for (int r = 1; r <= count; ++r) {
        std::int64_t total = 0;
        // Under a reduction the counters of every size are added whatever the ticks; otherwise
        // only the ticked sizes that fit the rows count.
        if (reduced > 0) {
            for (int k = 0; k <= kMaxGroup; ++k) total += counter(k, r);
        } else {
            for (int k = kMinGroup; k <= std::min(count, kMaxGroup); ++k)
                if (groups[static_cast<std::size_t>(k - 2)].ticked) total += counter(k, r);
        }
        event_bet_totals[static_cast<std::size_t>(r)] = total;
    }
    // The divisor has to match the bets that were counted: the reduced total if there is one, else
    // the filtered total, else the total of all bets.
    double divisor = reduced;
    if (divisor <= 0) divisor = label_value(lblfiltrate12);
    if (divisor <= 0) divisor = label_value(lblint12);
    for (int r = 1; r <= count; ++r) {
        std::string& label = lblperc[static_cast<std::size_t>(r)];
        label.clear();
        // With no bets at all the label stays empty, which also avoids dividing by 0.
        if (divisor <= 0) continue;
        const double p = static_cast<double>(event_bet_totals[static_cast<std::size_t>(r)] * 100) / divisor;
        // A share above 100 means that counters and total do not belong together, so the label is
        // left empty.
        if (p <= 100.0) label = rt::format_number(p, "###,##0.0");
    }
}

}  // namespace qd::decomposition
