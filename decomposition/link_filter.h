#pragma once
// The link filter of the decomposition windows (controllo_filtro): every bet
// of the groups that take part is tested against the links in force and kept
// when its number of holding links is an admitted total. The panel, link and
// total verdicts are the betting windows' (betting/link_filter.h) with the
// switch that only the state k admits a count k.
//
// Hits and runs are counted on row masks: a bet is the mask of its event rows
// (bit r - 1 for row r), a panel the mask of its rows (every row whose event
// is not 0). Hits are the bits of bet AND panel; a run follows the panel's own
// row order, so rows outside the panel are passed over and a panel row
// missing from the bet ends the run.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting/link_conditions.h"
#include "betting/link_filter.h"
#include "decomposition/bet_records.h"
#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

// Hits and longest run of a bet (row mask) in panel d of link c over rows 1..n.
betting::HitsAndRun mask_hits_and_run(const betting::LinkConditionTables& t, int c, int d, std::uint32_t bet, int n);

// One bet against the tables, rule by rule (the reference of the compiled form).
bool mask_passes(const betting::LinkConditionTables& t, std::uint32_t bet, int n);

// The conditions compiled once for many bets of one window of n rows.
class DecompositionLinkFilter {
public:
    DecompositionLinkFilter(const betting::LinkConditionTables& t, int n);
    ~DecompositionLinkFilter();
    DecompositionLinkFilter(DecompositionLinkFilter&&) noexcept;
    DecompositionLinkFilter& operator=(DecompositionLinkFilter&&) noexcept;
    bool passes(std::uint32_t bet) const;
    // Many bets at once, panel by panel: pass[i] is 1 when bets[i] passes.
    void passes(const std::uint32_t* bets, std::size_t count, std::uint8_t* pass) const;
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The bets of a window read as row masks, a batch at a time: the football
// window from its tables, the Formula 1 window from its own bet tables.
class BetRowMasks {
public:
    virtual ~BetRowMasks() = default;
    // Number of bets of group k that can be read (0: none).
    virtual std::int64_t bet_count(int k) const = 0;
    // Masks of bets first + 1 .. first + out.size() (bet numbers from 1).
    virtual void row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const = 0;
};

// The football window's tables as masks.
class TableRowMasks : public BetRowMasks {
public:
    explicit TableRowMasks(const DecompositionModel& model) : model_(model) {}
    std::int64_t bet_count(int k) const override;
    void row_masks(int k, std::int64_t first, std::uint32_t* out, std::size_t count) const override;

private:
    const DecompositionModel& model_;
};

// What one run gives for one group.
struct GroupFilterResult {
    int k = 0;
    std::vector<std::uint32_t> kept;      // bet numbers ascending
    std::vector<std::int64_t> row_counts; // 0..N: kept bets holding row r
};
struct LinkFilterRun {
    std::vector<GroupFilterResult> groups;  // the groups processed, k ascending
};

// Bets handled between two calls of the progress (and of pending events).
inline constexpr std::int64_t kFilterProgressStep = 10000;
using FilterProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// The run over the given groups (k ascending): each bet 1..count of each
// group tested; kept lists and counters rebuilt. Bet counts above the source's
// are held to what it can read.
LinkFilterRun run_link_filter(const betting::LinkConditionTables& t, int n, const std::vector<std::pair<int, std::int64_t>>& groups,
                              const BetRowMasks& bets, const FilterProgress& progress = {});

// The groups a run processes: football the ticked groups with bets, Formula 1
// every group with bets; with their bet counts.
std::vector<std::pair<int, std::int64_t>> filter_groups(const DecompositionModel& model);

// The window's part of a run, in order: cancels the best-bookmaker
// development and the stabilisation through the hooks first, runs the filter
// over the groups as they then stand, and writes the kept lists, counters,
// filtered counts, ticks (through set_tick: inside a chain their handlers
// start no run), the total, "Label8(0)" and the development buttons. The win
// range and the coverage are left to the chain's end. `translate` gives the
// bet-count caption its language.
void controllo_filtro_steps(DecompositionModel& model, const BetRowMasks& bets,
                            const std::function<std::string(const std::string&)>& translate,
                            const FilterProgress& progress = {});

// Whether the links of `t` keep some bet of group k over n rows (a bet of
// the group is a group of k of the rows, developed or not).
bool keeps_some_bet(const betting::LinkConditionTables& t, int n, int k);

// A group with bets can be ticked unless the links in force keep none of its
// bets: every group with bets enabled when no link is defined; otherwise a
// group the filter processed by its filtered count, any other by its bets.
void enable_groups_keeping_bets(DecompositionModel& model);

// The filter as a part of a decomposition window: its link_filter step runs
// controllo_filtro_steps over the football tables or over the source given
// for the Formula 1 window.
class LinkFilterPart : public DecompositionHooks {
public:
    std::function<std::string(const std::string&)> translate;
    const BetRowMasks* f1_bets = nullptr;  // not owned; the Formula 1 window's bets
    FilterProgress progress;
    void link_filter(DecompositionModel& model) override;
};

}  // namespace qd::decomposition
