#pragma once
// The event rows that a betting window hands to its decomposition window
// (carica_partite2 of the football and Formula 1 betting windows). Each row
// takes its Tags from its own match (Formula 1: its own driver entry), so
// two rows with the same text keep their own Tags.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/season_filters.h"
#include "betting/bet_generation.h"
#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

// The analysed match of a match number, nullptr when there is none.
using AnalysedMatchLookup = std::function<const analysis::AnalysedMatch*(int match_number)>;

// Football: writes rows 1..N from the single bet of `bets` (the matches in
// play in the betting window's order), fillers ". . . . ." in six columns of
// rows N+1..13, nothing in rows 14..20; N into frame2_tag; the reduction panel
// offered only for N <= 13. Throws qd::Error when the list does not hold
// exactly one bet or more than 20 matches, before anything is written.
void carica_partite2(DecompositionModel& model, const betting::GeneratedBetList& bets,
                     const AnalysedMatchLookup& analysed);

// One driver entry in play of the Formula 1 betting window, in the window's
// order.
struct F1HandoverEntry {
    std::string driver;             // "2"
    std::string racing_team;        // "3"
    std::optional<long> code;       // "17", none when not typed
    std::string grand_prix;         // "1"
    std::string archive_file;       // "8"
    std::string odds_text;          // six characters of the bet's odds text
    int event_code = 0;             // 4..7
    std::string gp_number;          // "0": with "1", the entry's grand prix ("" not known)
};
// Formula 1: rows 1..N (at most 13), fillers in five columns of rows N+1..13.
void f1_carica_partite2(DecompositionModel& model, const std::vector<F1HandoverEntry>& entries);

// The grand-prix Tag of a Formula 1 event row (lblserie's): the number of
// the row's grand prix in its season when known, otherwise its name, the
// row's caption. A circuit visited twice in a season is two grands prix of
// one name; the number tells them apart, in the window and in its file.
std::string f1_grand_prix_tag(const std::string& grand_prix, const std::string& gp_number);
// The grand-prix number a Formula 1 row's Tag holds; "" when the Tag is the
// grand prix's name (a file of an earlier version; such a row is judged on
// the first grand prix of that name in its archive).
std::string f1_gp_number_of(const EventRow& row);

// The first `count` characters (not bytes) of a UTF-8 text.
std::string first_chars(const std::string& text, std::size_t count);

}  // namespace qd::decomposition
