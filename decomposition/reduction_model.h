#pragma once
// The football decomposition window's state of the bookmaker odds, the
// best-bookmaker development, the reduction and the stabilisation of the
// reduced bets, and the steps that change it over the window model. The
// window shows this state; the steps are plain functions so that they are
// tested without the window.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decomposition/bookmakers.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/reduction.h"
#include "decomposition/stake_stabilisation.h"

namespace qd::decomposition {

enum class ReductionMode { None, Applied };       // Frame_rid hidden / shown

struct ReductionState {
    // Odds entry.
    BookmakerOdds odds;                                 // bookmaker_odds, bookmaker_codes
    std::array<std::string, kBookmakers> bookmaker_names;
    // Best-bookmaker development (in force: DecompositionModel::sve).
    int sve_saved_tax_index = 0;
    std::string sve_saved_tax_text = "0";
    std::string lblvinmin, lblvinmax;                   // the pass's own least and greatest win
    std::array<std::optional<GroupTable>, kGroupCount> sve_before;  // the developed groups' tables before it
    bool sve_filtered = false;                          // it developed the kept bets of the link filter
    // Reduction.
    std::vector<ReductionChoice> choices;               // Combo1 items 1..M (item 0: no reduction)
    int choice = 0;                                     // Combo1's selection
    ReductionMode reduction = ReductionMode::None;
    int reduced_k = 0;                                  // Frame_rid's Tag
    ReducedBets reduced_bets;
    std::string saved_integral_total;
    bool notice_suppressed = false;                     // Check_msg
    ReducedWinRange figures;                            // the summary panel of the reduced bets
    // The stabilisation of the reduced bets is the model's (stabilised()
    // while a reduction is applied), with its first unit stake and saved texts.
};

// inizializza_lista_ridotti: the list rebuilt from the ticks, item 0 chosen.
void build_guarantee_list(const DecompositionModel& model, ReductionState& state, const Translate& translate = {});

// Applies the chosen reduction (item 0: nothing; false). The group table of
// k must be developed. With links defined the reduced bets are filtered
// (switching the best-bookmaker development off first); the counts, the
// coverage and the win range of the reduced bets follow, and the bet-count
// heading reads "Scommesse Ridotte N." (through `translate`). Throws
// qd::Error (state and model as before) when the choice cannot be reduced.
// The window offers the reduction for at most kMaxReducedRows event rows:
// more rows refuse (false) and leave everything as it was.
inline constexpr int kMaxReducedRows = 13;
bool apply_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate = {});
// The totals a reduction in force shows: lblint(12) the integral bets of
// the ticked groups ("0" included), as everywhere else (not of every group,
// which counts groups that take no part), lblfiltrate(12) their kept bets;
// the totals shown before are kept for the reduction's cancel.
void show_reduced_totals(DecompositionModel& model, ReductionState& state);
// The pair (k, g) of the reduction in force; nullopt when none is applied.
std::optional<ReductionChoice> applied_guarantee(const ReductionState& state);
// The reduction computed again after its group tables were rebuilt.
void reapply_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate = {});
// Cancels the reduction (a stabilisation first): marks removed, groups
// developed again, the integral total given back; without links the heading
// reads "Scommesse Generate N." again (the link filter writes its own).
void cancel_reduction(DecompositionModel& model, ReductionState& state, const Translate& translate = {});

// The link filter of the reduced bets (controllo_filtro_ridotte).
void filter_reduced_bets(DecompositionModel& model, ReductionState& state);
// vincita_max_min_ridotte over the model's reduced bets.
void reduced_win_range(DecompositionModel& model, ReductionState& state, bool stabilised);
// The summary panel of the bets in force, from those bets: the reduced bets
// while a reduction is applied; else, while the best-bookmaker development
// is in force, the bets it developed (the kept bets of the filtered
// development, or every bet of the ticked and enabled groups); else the
// stabilised bets while a stabilisation is applied. The number of bets, the
// total to pay (the stakes in force, with the tax), the least and the
// greatest win of a single bet and their yields on that total, the total
// possible win. Otherwise (unit stakes, no development of its own) the win
// range of the integral or filtered development stands as it is.
void win_range_in_force(DecompositionModel& model, ReductionState& state);

// Best-bookmaker development on (the refusals and the failure of the pass
// come back in the outcome) and off.
SveOutcome switch_sve_on(DecompositionModel& model, ReductionState& state, std::int64_t bets_shown, int tax_index,
                         const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered);
// Switching off: stakes stabilised while it was on are given back their unit
// stake first (they were fitted to the odds it chose).
void switch_sve_off(DecompositionModel& model, ReductionState& state);
// The development in force applied again to bets developed anew (a unit
// stake or bonus changed): the stakes as developed, the odds of the best
// bookmakers, every figure from those bets. A pass that fails switches the
// development off.
void redevelop_sve(DecompositionModel& model, ReductionState& state);

// "Stabilizza Resa" over the reduced bets. `unit_stakes` is cmbScomm's list;
// `position` its position now. A raise sets the unit stake through the
// model (which re-applies the reduction through its hooks). On failure the
// unit stake of the first attempt comes back; on success the model enters
// the stabilised state in the request's mode.
struct StabiliseRequest {
    const std::vector<std::string>* unit_stakes = nullptr;
    int position = 18;
    ReducedStabilisationMode mode = ReducedStabilisationMode::Normal;
    // Sets the unit stake list to a position (the window moves its list,
    // whose handler redevelops); none: the model's cmbScomm_Click.
    std::function<void(int position)> set_position;
};
ReducedStabilisation stabilise_reduced_bets(DecompositionModel& model, ReductionState& state,
                                            const StabiliseRequest& request);
// The reduced bets as a stabilisation walks them: the reduced group's bets
// kept by the reduction, in its order.
StabilisationWalk reduced_walk(const DecompositionModel& model, const ReductionState& state);
// A stabilisation of the reduced bets entered again as it was saved: the
// stakes a stabilisation at the unit stake in force gives them, computed in
// memory (no raise, no message; a file's own list is compared with them,
// never taken instead); then the model enters the stabilised state in
// `mode` with the figures of the stabilised reduced bets. false, nothing
// changed, when it gives no reduced bet a stake.
bool restore_reduced_stabilisation(DecompositionModel& model, ReductionState& state, ReducedStabilisationMode mode);
// "Annulla Stabilizzazione" (cancel_stake_stabilisation over the request's
// list): the unit stake of the first attempt, every bet of the ticked groups
// on the unit stake again, the figures of the reduced bets.
void cancel_reduced_stabilisation(DecompositionModel& model, ReductionState& state, const StabiliseRequest& request);

// The steps of the window's refresh chains that this part provides: the
// best-bookmaker development switched off, the guarantee list rebuilt, the
// reduction re-applied, the stabilisation of the reduced bets cancelled.
class ReductionHooks : public DecompositionHooks {
public:
    ReductionHooks(ReductionState& state, StabiliseRequest request, Translate translate = {})
        : state_(state), request_(std::move(request)), translate_(std::move(translate)) {}
    void cancel_best_bookmakers(DecompositionModel& m) override;
    void redevelop_best_bookmakers(DecompositionModel& m) override;
    void guarantee_list(DecompositionModel& m) override;
    void recompute_reduction(DecompositionModel& m) override;
    void cancel_reduction(DecompositionModel& m) override;
    void cancel_stabilisation(DecompositionModel& m) override;
    // "Stabilizza Resa" while the reduction is shown, and the win range of
    // the reduced bets, as the window's stake part dispatches them.
    void stabilise_reduced(DecompositionModel& m) override;
    void win_range_reduced(DecompositionModel& m, bool stabilised) override;
    // After the other parts' win range: the figures of the reduced bets while
    // a reduction is applied, of the developed bets while the best-bookmaker
    // development is in force.
    void win_range(DecompositionModel& m, bool filtered) override;
    StabiliseRequest& request() { return request_; }
    // The window's unit-stake position and mode at a click, and its message
    // box (Italian text); none: the request's values, no message.
    void set_window(std::function<int()> position, std::function<ReducedStabilisationMode()> mode,
                    std::function<void(const std::string&)> message) {
        position_ = std::move(position);
        mode_ = std::move(mode);
        message_ = std::move(message);
    }

private:
    std::function<int()> position_;
    std::function<ReducedStabilisationMode()> mode_;
    std::function<void(const std::string&)> message_;
    ReductionState& state_;
    StabiliseRequest request_;
    Translate translate_;
};

}  // namespace qd::decomposition
