#pragma once
// The win-range panel of both decomposition windows: number of bets, total to
// pay with the stake tax, smallest and largest win of a single bet with their
// yields, total possible win with its yield; for the integral development
// (every bet of the groups that take part) and for the bets the link filter
// kept. A group takes part when it is ticked and enabled.
//
// Bases differ on purpose: the group extremes of the integral range come
// from the generators (bonus on the unit stake, no tax); the total to pay
// counts every bet in play at the unit stake with the tax; the total possible
// win sums stake x odds as stored (tax included) and adds the bonus once.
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

// Total possible win under stabilised stakes and its yield against the total
// before the tax (Tag of lbltotoalescomm(0)): every bet of the ticked and
// enabled groups (vincita_max_min2) or their kept bets
// (vincita_max_min_filtrate2).
void vincita_max_min2(DecompositionModel& model);
void vincita_max_min_filtrate2(DecompositionModel& model);

}  // namespace qd::decomposition
