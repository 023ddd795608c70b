#pragma once
// Ruled bet boxes of the betting windows' printouts (and of the Formula 1
// decomposition window's development), the rows of one bet and their order,
// a bet's stake and win.
//
// Positions are in the character units of the page header. Every box places
// its columns at its left edge plus w(n), the printed width of n blanks at
// 8 points, and its rows are 1.25 h tall, h the height of "A" at 8 points:
// BoxMetrics measures both once per document.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "betting/bet_generation.h"
#include "platform/runtime/cents.h"
#include "platform/print/print_surface.h"
#include "platform/print/page_header.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

struct BoxMetrics {
    std::array<double, 201> w{};  // w[n], n = 1..200
    double h = 0;
    // Sets the printer to 8 points and measures the table and h.
    static BoxMetrics measure(print::PrintSurface& printer);
    double row() const { return 1.25 * h; }
};

// The three bet boxes: football betting window (Pal., Cod., Partite,
// Tipologia, Sel., Quota), Formula 1 betting window (Cod., Pilota, Evento,
// Quota) and Formula 1 decomposition window (Cod., Piloti, Evento, Quota).
enum class BoxStyle { Football, F1Betting, F1Decomposition };

// One row of a bet as the printouts and the viewer show it.
struct BetRow {
    std::string schedule;
    int code = 0;  // event code in the bookmaker's schedule, -1 when none
    std::string match;
    std::string type;
    std::string value;
    std::string odds;
    std::string home, away;  // the match's two teams when known ("" else)
    bool operator==(const BetRow&) const = default;
};

// Rows 1..n of a bet (element 0 unused).
using BetRowTable = std::vector<BetRow>;

// Sorts rows l..r by code, highest first: a quicksort on the middle row's code
// (the middle rounded half to even), equal codes swapped among themselves.
// Readers walk the rows from r down to l.
void ordina_SCOMMESSA(BetRowTable& rows, std::int64_t l, std::int64_t r);

// "0000" form of a code, "..." for -1.
std::string code_text(int code);
// The part of a driver text before its first " - " (the whole text without one).
std::string driver_name(std::string_view driver_text);

// Which event texts a row carries.
enum class RowTexts {
    Football,  // type and value of the football event
    F1Short,   // the Formula 1 short text as value (printouts), type empty
    F1Full,    // the translated Formula 1 text as value and type (viewer)
};
// The rows of bet i (from 1) of the list, one per match in play, unsorted:
// odds = the bet's 6 characters of the match, event texts of its 2-digit code,
// code -1 for a match without a schedule code ("...").
BetRowTable gather_bet_rows(const betting::GeneratedBetList& bets, std::size_t i, RowTexts texts,
                            const Translator& translate = untranslated);

// Stake of bet i and its win (stake x total odds, bonus added, as the
// summary's win range computes it); no stake tax, no maximum payable win.
struct StakeAndWin {
    rt::Cents stake;
    std::string stake_text;  // as printed in the heading
    rt::Cents win;           // betting::bet_win
    std::string win_text;    // "###,##0.00", as the summary shows a win
};
// A bet's total odds as the summary shows its figures ("###,##0.00").
std::string total_odds_text(rt::Cents total_odds);
// Stake: bet_stakes(i) when the list holds stabilised stakes (element i for
// bet i), else the unit stake text with a decimal comma ("2,00").
StakeAndWin bet_stake_and_win(const betting::GeneratedBetList& bets, std::size_t i, std::string_view unit_stake_text,
                              std::string_view bonus_text);

// Text right-aligned so that it ends at `right`, on line y; the second form
// fits it into its cell.
void allinea_sx(print::PrintSurface& p, const std::string& text, double right, double y);
void allinea_sx(print::PrintSurface& p, const std::string& text, TextCell cell, double right, double y);
// Text centred between from and to with no blanking of "0" (decomposition windows).
void centre_text(print::PrintSurface& p, const std::string& text, double from, double to, double y);

// The box procedures: set 8 points, draw, return y0 + 1.25 h.
double intestazione_scommessa(print::PrintSurface& p, const BoxMetrics& m, BoxStyle style, double x0, double y0,
                              const Translator& translate);
// The decomposition windows print a lone "0" (LoneZero::Print); the betting
// windows blank it.
double l_riga(print::PrintSurface& p, const BoxMetrics& m, BoxStyle style, double x0, double y0, const BetRow& row,
              LoneZero zero = LoneZero::Blank);
double l_riga_small(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& text);
// One cell w(30) wide; the Formula 1 copy prints the driver name only.
double l_partite(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& text,
                 bool f1, LoneZero zero = LoneZero::Blank);
double l_riga_a(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& first,
                const std::string& second, LoneZero zero = LoneZero::Blank);

}  // namespace qd::printing
