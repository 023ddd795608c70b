#pragma once
// The forecast rows of the statistics grid: the text and colours of each
// percentage cell (columns 2..83), and the texts of a whole row.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/forecast.h"
#include "analysis/search_run.h"

namespace qd::analysis {

// Grid columns of the percentage cells: column c shows code c + 1; columns
// 65..83 have no event and show nothing.
inline constexpr int first_percentage_column = 2;
inline constexpr int last_percentage_column = 83;

// Colours as 0xRRGGBB.
inline constexpr std::uint32_t colour_black = 0x000000, colour_red = 0xFF0000, colour_blue = 0x0000FF;

// The text colour steps of the percentage cells (percentage_colour_thresholds
// 1 and 2); the double-chance columns use 80 and 90 whatever these hold.
struct ColourThresholds {
    float blue = 75;
    float red = 90;
};

struct ForecastCell {
    std::string text;      // "###,##0.0"; "" for 0 or no value
    std::uint32_t fore = colour_black;
    std::uint32_t back = 0;
    bool operator==(const ForecastCell&) const = default;
};

// The cell of `column` (2..83) for `value` (the stored percentage of code
// column + 1; nullopt: none).
ForecastCell forecast_cell(int column, const std::optional<float>& value, const ColourThresholds& thresholds = {});

// The back colour of a percentage column, by its event group.
std::uint32_t forecast_back_colour(int column);

// The texts of one grid row: names as the grid shows them, the 63
// percentages, the goal cells of the analysed match.
ForecastRow forecast_grid_row(const LoadedMatch& match, const EventRow& row);

}  // namespace qd::analysis
