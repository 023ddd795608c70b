#pragma once
// Verification of the statistics grid: from each row's four goal cells and the
// handicap, the event cells whose event happened (marked blue with white text).
// Cells are keyed by event code and row; the caption keys serve only to name
// the event by which the grid is sorted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/event_catalogue.h"
#include "betting/won_events.h"

namespace qd::betting {

// The hidden goal cells of a grid row (columns 86..89) as their texts.
struct GridGoalCells {
    std::string full_home, full_away, half_home, half_away;
};
inline constexpr int kGridFullHomeColumn = 86;

// The goal value of a cell: none for the empty text, else the leading number
// of the text (0 when none) rounded to a whole number.
std::optional<int> grid_goal_value(std::string_view text);

// The events that happened on a row: each event only when the row has the
// goal values it needs (6..8 the half time alone; 31..39 all four; the rest
// the full time).
WonCodes grid_happened_events(const GridGoalCells& row, const WonEventsHandicap& handicap);

// The key of an event column as the sort records it ("1", "P1", "segnaA",
// "Disp.", "A" for code 65 ...), and back; nullopt for no event.
std::string_view grid_event_key(int code);
std::optional<int> grid_event_of_key(std::string_view key);

// Marks of a grid: one bit set per data row (bit code - 3).
using GridMarks = std::vector<WonCodes>;

// The general check: every event column of every row. In both checks a
// full-time cell of exactly one blank counts as empty.
GridMarks verify_grid_general(const std::vector<GridGoalCells>& rows, const WonEventsHandicap& handicap);
// The column check: the column of the sort key's event alone; no marks when
// the key names no event.
GridMarks verify_grid_column(const std::vector<GridGoalCells>& rows, std::string_view sort_key,
                             const WonEventsHandicap& handicap);

inline constexpr Rgb kHappenedBack{0, 0, 255};
inline constexpr Rgb kHappenedText{255, 255, 255};

}  // namespace qd::betting
