#pragma once
// The win-range panel of both decomposition windows: number of bets, total to
// pay with the stake tax, smallest and largest win of a single bet with their
// yields, total possible win with its yield; for the integral development
// (every bet of the groups that take part) and for the bets the link filter
// kept. A group takes part when it is ticked and enabled.
//
// One win rule for every figure: a bet's win is its odds times its stake
// without the tax, plus the bonus (the group extremes of the integral range
// come from the generators, which take it so); the total to pay counts every
// bet in play at the unit stake with the tax; the total possible win is the
// sum of the wins as the bets are listed (each to the cent), and its yield
// is on the same total to pay as the least and the greatest yield; every
// yield is taken from the win as the panel shows it, on the total to pay
// (betting/listed_wins.h). While the stakes are stabilised both ranges show
// the stabilised bets' figures.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qd::decomposition {

class DecompositionModel;

// The texts of the panel: captions shown and the Tags kept as plain number
// text for the procedures that compute with them.
struct WinRangePanel {
    std::string lblscomgen;
    std::string total_caption, total_tag;  // lbltotoalescomm(0)
    std::string vinmin_caption, vinmin_tag;
    std::string vinmax_caption, vinmax_tag;
    std::string resamin_caption, resamin_tag;
    std::string resamax_caption, resamax_tag;
    std::string vinmaxott;   // total possible win
    std::string resatotale;  // its yield
};

// vincita_max_min: nothing happens while the window is hidden or a saved
// decomposition is being reopened.
void vincita_max_min(DecompositionModel& model, bool window_visible);
// vincita_max_min_filtrate: the same over model.filtered_bet_lists, the
// number of bets being lblfiltrate(12).
void vincita_max_min_filtrate(DecompositionModel& model, bool window_visible);

// The figures of stabilised stakes (which carry no tax), the total possible
// win with them, its yield on the total to pay with the tax: every bet of the
// ticked groups (vincita_max_min2) or their kept bets
// (vincita_max_min_filtrate2); stake_stabilisation.h.
void vincita_max_min2(DecompositionModel& model);
void vincita_max_min_filtrate2(DecompositionModel& model);

}  // namespace qd::decomposition
