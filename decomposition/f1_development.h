#pragma once
// The Formula 1 decomposition window's development: every group of k of its
// N event rows (k = 2..13) into the model's f1_tables, the per-row group
// counters, the group extremes, then coverage and the win range.
#include <functional>
#include <vector>

#include "betting/f1_betting.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/f1_bets.h"
#include "decomposition/handover.h"
#include "decomposition/link_filter.h"

namespace qd::decomposition {

// The generator's inputs as the rows and amount lists show them now.
std::vector<F1RowInput> f1_generator_rows(const DecompositionModel& m);
F1AmountTexts f1_amount_texts(const DecompositionModel& m);

// sviluppa_gruppo(g): the group's table built afresh when its count is above
// 0; a failure (qd::Error) leaves the group's table, Tags and counters as
// they were.
void f1_sviluppa_gruppo(DecompositionModel& m, int g);

// elabora_int: counters emptied, every group developed (ticked or not; a
// failing group is reported through the hooks and the others go on),
// coverage, and the integral win range unless a saved decomposition is being
// reopened. `after_group` runs after each group (progress, pending events).
void f1_elabora_int(DecompositionModel& m, const std::function<void(int g)>& after_group = {});

// The win checks' refresh: the generator of every ticked group with bets run
// again on its table (won flags, odds; a stabilised stake is kept), the
// counters left as they are. Returns false when some group failed.
bool f1_refresh_ticked_groups(DecompositionModel& m);

// The Formula 1 bets as the link filter reads them: each bet the mask of its
// event rows.
class F1TableRowMasks : public BetRowMasks {
public:
    explicit F1TableRowMasks(const DecompositionModel& model) : model_(model) {}
    std::int64_t bet_count(int k) const override;
    void row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const override;

private:
    const DecompositionModel& model_;
};

// The event rows the Formula 1 betting window hands over: one row per
// event with odds of every entry, in the entries' order (the grid's), the
// events of an entry ascending. Throws qd::Error beyond 13 rows.
std::vector<F1HandoverEntry> f1_handover_entries(const std::vector<betting::F1Entry>& entries);

}  // namespace qd::decomposition
