#pragma once
// Points of an arrival position in the drivers', riders' and constructors'
// standings, and the legends that present the drivers' and riders' scales.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archives/league_layout.h"

namespace qd::f1analysis {

using archives::Cell;

// Points of places 1, 2, 3 ... (index 0 is place 1).
inline constexpr int f1_points_table[] = {25, 18, 15, 12, 10, 8, 6, 4, 2, 1};
inline constexpr int moto_points_table[] = {25, 20, 16, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The drivers' scale of a championship: moto_points_table for motorbike
// riders, f1_points_table otherwise. The standings and the season summary
// of one championship score by the same scale.
inline std::span<const int> drivers_points_table(bool motorbike)
{
    if (motorbike) return moto_points_table;
    return f1_points_table;
}

// The place an arrival position text names: the plain decimal numeral of a
// place 1, 2, 3 ..., without sign, blank or leading zero ("01" and " 1" name
// none); 0 when the text is no such numeral, or unset.
int exact_place(const Cell& position);

// Points of a position by a table: the place's points, 0 for anything else
// (codes 75, 100, 200, places beyond the table, "01", empty, unset).
int points_for(std::span<const int> table, const Cell& position);

// One row of a points legend: the caption (Italian, blanks as shown), its
// place in the legend frame and its background.
struct LegendRow {
    int place;
    int points;
    std::string_view caption;
    double left, top, width, height;
    std::uint32_t back_rgb;   // 0xRRGGBB
};
std::span<const LegendRow> f1_legend();
std::span<const LegendRow> moto_legend();

}  // namespace qd::f1analysis
