#pragma once
// The team performance pop-up of the statistics grid: which archive list the
// row's competition label leads to, and which match of a cup archive to mark.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qd::predictions {

// League: the league window's list name (its short name); Cup: the
// competition name of the cup list; None: nothing to open.
struct PerformanceTarget {
    enum class Kind { None, League, Cup };
    Kind kind = Kind::None;
    std::string name;
    bool operator==(const PerformanceTarget&) const = default;
};

// The ten cup labels of the pop-up (exact, case-sensitive: "World Cup " ends
// with a blank) lead to their competition ("Uefa Champ" to none); any other
// label is a league's grid label, and an unknown one leads nowhere.
PerformanceTarget team_performance_target(std::string_view label);

// The first row (0-based, over the data rows of a cup grid) whose team text
// equals `team` exactly, or nullopt: the pop-up then leaves the grid unmarked
// and unfiltered.
std::optional<std::size_t> find_cup_match_row(std::span<const std::string> team_column, std::string_view team);

// Where the league pop-up puts its two windows (twips): the league window
// and the home/away results window side by side, centred on the main
// window's width, at the betting window's top, the league window never lower
// than the betting window and the results window as high as it.
struct LeaguePopupPlacement {
    double league_left = 0, league_top = 0, league_height = 0;
    double results_left = 0, results_top = 0, results_height = 0;
};
LeaguePopupPlacement league_popup_placement(double main_width, double league_width, double league_height,
                                            double results_width, double betting_top, double betting_height);

// The cup pop-up's two windows: tops (home window at the betting window's
// top, the away window right under it) and the fixed heights.
inline constexpr double cup_popup_height = 3200;
inline constexpr double cup_popup_grid_top = 50;
inline constexpr double cup_popup_grid_height = 2200;
inline double cup_popup_top(double betting_top, bool away) { return betting_top + (away ? cup_popup_height : 0); }

}  // namespace qd::predictions
