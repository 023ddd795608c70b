/*
 * Turns forecast percentages into the texts and colours the grid shows. A cell takes its
 * background from the column's event group and its text colour from two steps; a row starts with
 * names and goals and gains its percentage texts.
 */
#include "analysis/forecast_grid.h"

#include "platform/runtime/text_format.h"

namespace qd::analysis {

std::uint32_t forecast_back_colour(int column)
{
    const int code = column + 1;
    switch (event_group_index(code)) {
    case 0: return 0xEAEAFD;   // final result
    case 1: return 0xFFE0C0;   // half-time result
    case 2: return 0xC0FFC0;   // handicap
    case 3: return 0xFFFFC0;   // double chance
    case 4:
    case 5: return 0xEAEAFD;   // scores, does not score
    case 6: return 0xFFE0C0;   // both score
    case 7: return 0xC0FFC0;   // goal sums, even, odd
    case 8: return 0xFFFFC0;   // under, over
    case 9: return 0xEAEAFD;   // half time / full time
    default: return 0xFFE0C0;  // exact scores and the columns after them
    }
}

ForecastCell forecast_cell(int column, const std::optional<float>& value, const ColourThresholds& thresholds)
{
    ForecastCell cell;
    cell.back = forecast_back_colour(column);
    // A cell without a value still keeps its band colour, with empty text and black as text
    // colour.
    if (!value) return cell;
    const float v = *value;
    if (v != 0) cell.text = rt::format_single(v, "###,##0.0");
    const bool double_chance = event_group_index(column + 1) == 3;
    // With default thresholds, 82 in a double-chance column is blue and 78 is black, while 78 in
    // another column is blue.
    const float red = double_chance ? 90.0f : thresholds.red;
    const float blue = double_chance ? 80.0f : thresholds.blue;
    if (v >= red)
        cell.fore = colour_red;
    else if (v >= blue)
        cell.fore = colour_blue;
    return cell;
}

ForecastRow forecast_grid_row(const LoadedMatch& match, const EventRow& row)
{
    ForecastRow out = names_and_goals_row(match);
    for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
        const auto& v = row[code];
        // Rows are indexed by event code, the output from zero: code 3 fills slot 0, code 65 slot
        // 62.
        out.percentages[static_cast<std::size_t>(code - kFirstEventCode)] =
            v && *v != 0 ? rt::format_single(*v, "###,##0.0") : std::string();
    }
    return out;
}

}  // namespace qd::analysis
