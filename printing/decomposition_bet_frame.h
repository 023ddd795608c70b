#pragma once
// The texts and colours of one football decomposition bet on the viewer
// frame of the decomposition window: 13 row lines (schedule, code, match,
// event type, event value, odds) in increasing order of event code, rows
// beyond the bet dotted; total odds, stake, win and its won mark; in
// best-bookmaker mode the bookmaker and its multiple-bet bonus; the bet's
// running number across the ticked groups.
//
// Every text of the frame is written on every call, so nothing of an earlier
// bet stays on show.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "printing/betting_print.h"
#include "printing/decomposition_bet_view.h"

namespace qd::printing {

// The text of every column of a row beyond the bet.
inline constexpr const char* kEmptyViewRow = ". . . . . .";

struct BetViewLine {
    std::string schedule;  // lblPal
    std::string code;      // lblcodv: the code as a plain whole number
    std::string match;     // lblpartiteA
    std::string type;      // lbltipov
    std::string value;     // lblevento
    std::string odds;      // lblquota
    bool operator==(const BetViewLine&) const = default;
};

struct BetViewFrame {
    std::array<BetViewLine, 14> lines;  // lines 1..13 top to bottom (element 0 unused)
    std::string total_odds;             // lblquotatot
    std::string stake;                  // lblnimporto
    std::string win;                    // lblvalore
    bool won = false;                   // lblvalore on red instead of the frame's neutral colour
    bool bookmaker_shown = false;       // Label22, lblbkm, Label26, lblbkm2
    std::string bookmaker;              // lblbkm
    std::string bonus;                  // lblbkm2 ("27%", or empty)
    std::string running;                // lblnscomm
};

// Where the bet stands in the development browsed.
struct BetViewPlace {
    std::string mode;           // cmdescivis.Tag: "" integral, "f" filtered, "r" reduced
    std::int64_t position = 0;  // position in the list browsed (filtered or reduced mode)
    std::int64_t offset = 0;    // bets of the smaller ticked groups in the mode (conta_Scommesse)
};

// Bet `ind` (from 1) of the table of group size k, read through `view`
// (tables, event rows, row map, bookmaker tables and the best-bookmaker
// mode). `bonus_text` is the window's bonus percent, applied outside
// best-bookmaker mode only: there the stored odds already carry the
// bookmaker's bonus. The win is the view's win rule (win_rule).
// An index outside the table gives an empty bet (every line dotted, empty
// totals). `rows` is the row table the bet's rows are sorted in.
BetViewFrame build_bet_view(const DecompositionBetView& view, std::int64_t ind, int k, const BetViewPlace& place,
                            std::string_view bonus_text, BetRowTable& rows);
BetViewFrame build_bet_view(const DecompositionBetView& view, std::int64_t ind, int k, const BetViewPlace& place,
                            std::string_view bonus_text);

}  // namespace qd::printing
