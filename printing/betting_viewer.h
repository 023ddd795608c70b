#pragma once
// The bet viewer of the betting windows (one bet on screen at a time) and the
// checks of their print panel: what the labels of a bet show, the go-to box,
// the range boxes and the withdrawal of "Video" and "Tabulato".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "betting/bet_generation.h"
#include "platform/print/page_header.h"

namespace qd::printing {

inline constexpr std::size_t kViewerRows = 13;
inline constexpr const char* kViewerEmptyCell = ". . . . . .";

struct ViewerRow {
    std::string palinsesto, cod, partiteA, partiteB, tipo, evento, quota;
    bool split_match = true;  // false: a match text without "-" leaves both match labels as they were
    bool grey = false;        // beyond the bet's rows
    bool operator==(const ViewerRow&) const = default;
};

// Everything the viewer shows of one bet, built whole before any label is set.
struct ViewerBet {
    std::int64_t number = 0;
    std::string lblnscomm, lblquotatot, lblnimporto, lblvalore;
    std::array<ViewerRow, kViewerRows> rows{};
    std::size_t filled = 0;  // rows of the bet (the rest grey)
};

// Bet n of the list (n within 1..N); nullopt outside. Formula 1 rows carry
// the translated event name as type and value.
std::optional<ViewerBet> viewer_bet(const betting::GeneratedBetList& bets, std::int64_t n,
                                    std::string_view unit_stake_text, std::string_view bonus_text, bool f1,
                                    const Translator& translate = untranslated);

// The bet "Vai" shows for the go-to box: its number rounded, kept in 1..N.
std::int64_t goto_bet(std::string_view txtvai, std::int64_t bets);

// The go-to box check as the box loses the focus: its corrected text and
// the arrows (nullopt: left as they are).
struct GotoCheck {
    std::optional<std::string> txtvai;
    std::optional<bool> avanti, indietro;
    bool operator==(const GotoCheck&) const = default;
};
GotoCheck txtvai_check(std::string_view txtvai, std::int64_t bets);

// A range box of the print panel as it loses the focus: nullopt when it is
// accepted (0 < v <= N), else its corrected text ("1" for the first bet, N
// for the last); the box then keeps the focus.
std::optional<std::string> range_box_correction(std::string_view text, std::int64_t bets, bool first_bet_box);

// The football window's timer: "Video" and "Tabulato" are withdrawn while
// the system is a single bet of more than 13 matches.
bool withdraw_single_bet_buttons(std::string_view lbleventisel, std::string_view lblpartsel);

}  // namespace qd::printing
