#pragma once
// Reduction of one group of a decomposition by a minimum guarantee: a subset
// of the group's k-bets such that every set of g of the N event rows contains
// all the rows of at least one kept bet. Five (N, k, g) come from fixed
// covering tables; every other choice from a greedy covering that visits the
// k-bets in the order 1, C, 2, C - 1, ... and keeps a bet when one of its
// g-row supersets is still uncovered.
//
// Also the guarantee list of the window, the marks in the bet store, and what
// the reduced bets feed: their link filter, their win range and the
// stabilisation of their stakes.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/link_conditions.h"
#include "decomposition/bet_records.h"
#include "decomposition/link_filter.h"

namespace qd::decomposition {

// --- the guarantee list ------------------------------------------------------
// One item of the list: the pair (k, g) with the text shown for it. The pair
// travels with the item, so that a translation of "con" moves nothing.
struct ReductionChoice {
    int k = 0;
    int g = 0;
    std::string text;
    bool operator==(const ReductionChoice&) const = default;
};

// Item 0 of the list: no reduction.
inline constexpr const char* kNoReductionItem = " - - - - - - - - - - - - - - - - - - - - ";

using Translate = std::function<std::string(std::string_view)>;

// " 1 [" k " ] " "con" " " g " " "Risultati" " " "su" " " N, each word through
// `translate` (none: the Italian words).
std::string reduction_choice_text(int k, int g, int n, const Translate& translate = {});

// The items after item 0, for N event rows and the ticks of the groups
// (index k - 2): g from min(N, 13) down to 3 over the ticked groups, for each
// k from g down to 3 over the ticked groups, the pair k = g included.
std::vector<ReductionChoice> reduction_choices(int n, const std::array<bool, kGroupCount>& ticks,
                                               const Translate& translate = {});

// A reduction saved with a decomposition names its pair (k, g) by an item
// (1..M) of the list that the saved ticks give with the groups of k and g
// ticked too: a tick changed under a reduction leaves it in force, so the
// saved ticks alone may no longer offer it. nullopt outside 3 <= k <= g <=
// min(N, 13).
std::array<bool, kGroupCount> ticks_with_pair(std::array<bool, kGroupCount> ticks, int k, int g);
std::optional<int> saved_guarantee_item(int n, const std::array<bool, kGroupCount>& ticks, int k, int g);

// --- the covering ------------------------------------------------------------
struct ReductionTable {
    int n = 0, k = 0, g = 0;
    std::vector<std::string> rows;  // "1 2 3 5 8": event rows ascending, one blank apart
};
// The five fixed tables.
const std::array<ReductionTable, 5>& reduction_tables();
// The fixed table of (N, k, g), or nullptr.
const ReductionTable* fixed_reduction_table(int n, int k, int g);

// Row masks of the C(N, k) bets of a group in table order (bet b is element
// b - 1).
std::vector<std::uint32_t> group_masks(int n, int k);
// The number (1-based) of the bet with these rows in its group's table.
std::int64_t bet_number(int n, std::uint32_t rows);

// The kept bet numbers of group k, ascending. Requires
// 2 <= k <= g <= 13 and g <= N <= 20 (throws qd::Error otherwise). k = g
// keeps every bet; a fixed table keeps its bets; otherwise the greedy
// covering. `progress` (when given) is called with (visit step i, C / 2
// rounded up) now and then.
using ReductionProgress = std::function<void(std::int64_t step, std::int64_t steps)>;
std::vector<std::uint32_t> reduce(int n, int k, int g, const ReductionProgress& progress = {});

// Whether every set of g rows among 1..N contains all rows of one of the
// bets (given as row masks).
bool meets_guarantee(int n, int g, const std::vector<std::uint32_t>& bet_rows);

// --- the reduced bets in the store ---------------------------------------------
// The numbers (1-based, ascending) of the kept bets of group k: the bets of
// the group table carrying the reduction mark.
using ReducedBets = std::vector<std::uint32_t>;

// Marks the kept bets of the table (the mark is added once; other bets keep
// theirs) and gives back the marked bets in table order.
ReducedBets mark_reduced(GroupTable& table, const std::vector<std::uint32_t>& kept);
// Every mark of the table removed.
void clear_reduced_marks(GroupTable& table);
// The marked bets in table order (what the collection of the apply step reads).
ReducedBets marked_bets(const GroupTable& table);
// event_group_counters(r, k) of the reduced bets: element r (0..N) counts the
// reduced bets holding row r. Bet numbers outside the table are skipped.
std::vector<std::int64_t> reduced_row_counts(const GroupTable& table, const ReducedBets& reduced, int n);

// --- link filter of the reduced bets -------------------------------------------
struct ReducedFilterResult {
    ReducedBets kept;                     // the passing bets, order kept
    std::vector<std::uint32_t> positions; // their positions 1..R in the old list
};
// Every reduced bet tested with the window's link filter (the caller does
// not filter when no link is defined). Bet numbers outside the table are
// dropped.
ReducedFilterResult filter_reduced(const GroupTable& table, const ReducedBets& reduced,
                                   const DecompositionLinkFilter& filter);

// --- win range of the reduced bets ---------------------------------------------
struct ReducedBetAmounts {
    double odds = 0.0;  // field 2 of the record: the total odds, to the cent
    BetStake stake;     // field 3: u (1 + t / 100), or the stabilised stake
};
struct ReducedWinRangeInput {
    std::vector<ReducedBetAmounts> bets;  // the walked bets, in walk order
    std::int64_t n = 0;                   // the reduced total (lblridotte(12))
    double unit_stake = 0;                // u
    double tax_percent = 0;               // t
    double bonus_percent = 0;             // b
    bool stabilised = false;
    // While the best-bookmaker development is in force: the tax the stakes
    // carry (the tax list's, held). The total to pay is then the sum of the
    // stakes as recorded (with the tax added on stabilised stakes), and a
    // unit stake's win is paid on the stake without its tax.
    std::optional<double> carried_tax_percent;
};
// The nine properties of the summary panel (empty texts when there is no
// figure) and the two window values.
struct ReducedWinRange {
    rt::Cents win_min, win_max;
    std::string lblvinmin, lblvinmax;
    std::string total_tag, total_caption;        // lbltotoalescomm(0)
    std::string resamin_tag, resamin_caption;
    std::string resamax_tag, resamax_caption;
    std::string lblvinmaxott, lblresatotale;
    bool has_figures = false;                    // n > 0: the panel shows the reduced bets
};
// The least win is the true least over the bets (a bet of odds 0 gives 0);
// a total to pay of 0 leaves every yield empty.
ReducedWinRange reduced_win_range(const ReducedWinRangeInput& in);

// --- stabilisation of the reduced bets ------------------------------------------
enum class ReducedStabilisationMode { Normal = 0, MultiplesOf3 = 1 };

// The unit stake after one raise (the window moves cmbScomm one position up,
// redevelops and reapplies the reduction): its value and the total to pay the
// reduced win range then shows. nullopt: no raise possible.
struct ReducedRaise {
    double unit_stake = 0;
    double total_to_pay = 0;
    std::vector<double> odds;  // the reduced bets' odds after the redevelopment
};

struct ReducedStabilisationInput {
    std::vector<double> odds;      // the reduced bets' odds in walk order, to the cent
    double unit_stake = 0;         // U
    double total_to_pay = 0;       // T
    ReducedStabilisationMode mode = ReducedStabilisationMode::Normal;
    std::string tax_text = "0";    // cmbtassap
    double bonus_percent = 0;
    int position = 18;             // cmbScomm's position now
    int first_position = 18;       // its position at the first attempt
    int last_position = 11517;     // the list's last position (2000,00)
    std::function<std::optional<ReducedRaise>(int position)> raise;
};

// Beyond: a stake passes the largest a bet record holds (kStakeBeyond).
enum class ReducedStabilisationOutcome { Stabilised, Refused, Beyond };

struct ReducedStabilisation {
    ReducedStabilisationOutcome outcome = ReducedStabilisationOutcome::Refused;
    std::vector<BetStake> stakes;   // one per bet, in walk order (Stabilised)
    bool negative_yield = false;    // message B ("Multipli di 3")
    int raises = 0;
    int position = 0;               // cmbScomm's position at the end of the attempts
    double stake_sum = 0;           // S before the tax
    std::string total_tag, total_caption, lblvinmax, lblvinmin, lblresamax, lblresamin;
};

// The stakes, the raises (a loop of at most five, never past the last
// position) or failure A: a target win not above the total to pay, a total
// to pay not above 0, a bet with odds not above 0, or a bet whose win does
// not exceed the sum of the stakes.
ReducedStabilisation stabilise_reduced(const ReducedStabilisationInput& in);

inline constexpr const char* kReductionNotice =
    "La riduzione di un sistema filtrato può comportare l'esclusione di combinazioni che rispettano il filtro";

}  // namespace qd::decomposition
