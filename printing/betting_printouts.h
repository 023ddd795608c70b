#pragma once
// The printouts of the betting windows (football and Formula 1): the
// development (every bet of a range in a ruled box, two boxes side by side),
// the summary (title, boxes of totals, one block per match or driver in play,
// the link conditions of a filtered system) and the link conditions.
//
// The printouts draw on a surface whose document the caller owns (PrintJob):
// they never end or abandon it. A printer error propagates.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_lookups.h"
#include "betting/bet_generation.h"
#include "betting/link_conditions.h"
#include "printing/betting_print.h"

namespace qd::printing {

enum class BettingWindow { Football, F1 };

// ---- development ------------------------------------------------------------
struct DevelopmentInput {
    BettingWindow window = BettingWindow::Football;
    const betting::GeneratedBetList* bets = nullptr;
    std::int64_t first = 1, last = 1;  // bets to print; those outside 1..N are never read
    std::string unit_stake_text;       // cmbScomm ("2,00")
    std::string bonus_text;            // cmbbonus ("10,00")
    std::string system_name;           // the open system, "" when none (football only)
};

// Prints the development. With `continues_summary` the printout goes on
// below the summary on the current page (no page header) and is titled for a
// single bet. Returns the number of bets printed.
std::int64_t sviluppo(print::PrintSurface& p, const DevelopmentInput& in, bool continues_summary,
                      const Translator& t);

// ---- match and driver blocks ---------------------------------------------------
// The dates a football block looks up: of the match's own row where the
// block knows it, else by its label and match text.
class MatchDateLookup {
public:
    virtual ~MatchDateLookup() = default;
    virtual std::string league_date(const std::string& label, const std::string& match) = 0;  // ottienidata
    virtual std::string cup_date(const std::string& label, const std::string& match) = 0;     // ottienidata2
    virtual std::string match_date(const archives::MatchRow&) { return {}; }
};
// Whether a competition label is one of the nine cup labels (its first ten
// characters compared exactly): the archives' own test.
using archives::is_cup_label;

// One block at (x, y): a football block (label, date, match, events) M + 4
// rows tall, or a driver block (title, driver, events) M + 3 rows tall.
// Returns the height of its bottom rule.
struct BlockInput {
    std::string match;      // match text / driver text
    std::string label;      // competition label / title text of a driver block
    std::vector<int> events;  // the codes chosen on it, ascending (at most ten read)
    const archives::MatchRow* row = nullptr;  // football: the match's own row, when known
};
double print_match_block(print::PrintSurface& p, const BoxMetrics& m, const BlockInput& block, int most_events,
                         double x, double y, MatchDateLookup* dates, const Translator& t);
double print_driver_block(print::PrintSurface& p, const BoxMetrics& m, const BlockInput& block, int most_events,
                          double x, double y, const Translator& t);

// ---- link conditions -------------------------------------------------------------
// The links of a filtered system on pages of their own (always begins a new
// page). Rows are the matches in play of `bets`.
void stampa_andlink_sc(print::PrintSurface& p, BettingWindow window, const betting::GeneratedBetList& bets,
                       const betting::LinkConditionTables& links, const Translator& t);
// "1,2" from the admitted entries of a state row (entry j admitted when it equals j).
template <class Row>
std::string admitted_list(const Row& row, int last) {
    std::string s;
    for (int j = 0; j <= last && j < static_cast<int>(row.size()); ++j)
        if (row[static_cast<std::size_t>(j)] == j) s += (s.empty() ? "" : ",") + std::to_string(j);
    return s;
}

// ---- summary ----------------------------------------------------------------------
struct SummaryInput {
    BettingWindow window = BettingWindow::Football;
    const betting::GeneratedBetList* bets = nullptr;
    std::string system_name;  // football only
    // The window's captions and texts.
    std::string lbleventisel, lblpartsel, lblscomgen;
    std::string bonus_text, tax_text;
    std::string total_tag, total_caption;  // lbltotoalescomm(0): before the tax / to pay
    std::string lblvinmin, lblvinmax, lblresamin, lblresamax;
    bool filtered = false;  // cmdtabulato's Tag is "filtrate"
    // Football: the competition label of each match in play (element j - 1);
    // Formula 1: the title text of each driver block.
    std::vector<std::string> block_labels;
    // Football: the row of each match in play (element j - 1), whose date
    // the block prints.
    std::vector<std::optional<archives::MatchRow>> block_rows;
    const betting::LinkConditionTables* links = nullptr;
    MatchDateLookup* dates = nullptr;
    std::string unit_stake_text;  // the one-bet form prints its bet
};

struct SummaryPlan {
    std::string title;
    struct Line {
        std::string caption, value;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> box1, box2;     // captions and right-aligned values
    std::vector<std::string> box3;    // six centred texts
    bool one_bet = false;
    std::vector<std::size_t> block_order;  // match positions (from 1) in printed order
};
SummaryPlan plan_summary(const SummaryInput& in, const Translator& t);

// Prints the summary (and, for one bet, that bet on the same page; for a
// filtered system, the link conditions). The caller ends the document.
void riepilogo_sc(print::PrintSurface& p, const SummaryInput& in, const Translator& t);

}  // namespace qd::printing
