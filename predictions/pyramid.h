#pragma once
// The statistical pyramid: ten matches of the working table picked by the
// percentages of home win, away win, GG, Over, Under and NG, laid out as ten
// bets of growing size (the bet of k events holds slots 1 to k).
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"

namespace qd::predictions {

// One row of the working table as the pyramid reads it. A percentage without
// value (Null) sorts after every number.
struct PyramidRow {
    std::string home, away;
    std::string league_label;  // match_league_label of the match number
    int match_number = 0;      // field "171"
    std::optional<double> home_win, away_win, gg, ng, under, over;  // codes 3, 5, 19, 20, 29, 30
};

struct PyramidSlot {
    std::string home, away;
    std::string league_label;  // first 13 characters
    bool operator==(const PyramidSlot&) const = default;
};

inline constexpr int pyramid_slot_count = 10;
inline constexpr std::size_t pyramid_min_matches = 18;
inline constexpr std::size_t pyramid_advised_matches = 100;
// Records a slot search may refuse before the run is abandoned.
inline constexpr int pyramid_max_refusals = 18;

// The event text of each slot's cell.
const std::array<const char*, pyramid_slot_count>& pyramid_event_texts();

// The ten slots, or nullopt when a slot search found no match outside the
// other slots within 19 records (or ran out of records). Each query orders
// the rows by its percentage, highest first, equal percentages by match
// number. Slots 1-3 take the three best home wins and slot 4 the best away
// win as they stand; slots 5 to 10 (GG, Over, Under, the Under after slot 7's,
// GG from its second row, NG) skip a match whose home and away texts equal
// those of another slot.
std::optional<std::array<PyramidSlot, pyramid_slot_count>> pyramid_slots(std::span<const PyramidRow> rows);

// A team as its pyramid cell shows it: whole up to 10 characters, else its
// first 10 and ".".
std::string pyramid_team_text(std::string_view name);

// The label items of a pyramid window: row k (1..10) position j (0..k-1)
// shows slot j + 1 in league label item T + j and team items 2T + 2j (home)
// and 2T + 2j + 1 (away), T = k(k-1)/2.
struct PyramidCells {
    std::array<std::string, 55> league_labels;
    std::array<std::string, 110> teams;
};
PyramidCells pyramid_cells(const std::array<PyramidSlot, pyramid_slot_count>& slots);

// The pyramid sheet as its window lays it out, in twips. The sheet is
// taller than the window's viewport; a scroll bar of values 0 to 5 moves it
// by one row pitch a step, so that value v shows rows v + 1 to v + 5 whole.
struct PyramidRowPlace {
    double cells_top = 0;   // top of the row's cells on the sheet
    double first_left = 0;  // left of its first cell
};
struct PyramidRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};
struct PyramidLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
namespace pyramid_sheet {
inline constexpr double width = 10725;
inline constexpr double height = 12810;
inline constexpr double viewport_height = 6375;  // the window shows this much of the sheet
inline constexpr double row_pitch = 1275;
inline constexpr double top_at_rest = -60;       // the sheet's top at scroll value 0
inline constexpr int scroll_max = 5;
inline constexpr int rows_in_view = 5;            // rows shown whole at every scroll value
inline constexpr double cell_width = 1005;
inline constexpr double cell_pitch = 1050;       // from one cell's left to the next
inline constexpr double label_height = 255;      // league, home, away, event
inline constexpr double label_pitch = 240;
inline constexpr double caption_rise = 210;      // the row's caption above its cells
// The advice box (top right) and the footer (left of the top rows, printed only).
inline constexpr PyramidRect advice_box{7005, 75, 3645, 1455};
inline constexpr PyramidRect footer{15, 360, 2340, 3255};
// The printed sheet: the sheet on a white page 11435 wide, 450 from its
// left, its height plus 600 high.
inline constexpr double print_width = 11435;
inline constexpr double print_left = 450;
inline constexpr double print_height = height - 60 + 600;
}  // namespace pyramid_sheet

// Row k (1..10) at index k - 1.
const std::array<PyramidRowPlace, pyramid_slot_count>& pyramid_row_places();
// The cell at row k (1..10), position j (0..k-1): its four labels stack
// from its top.
PyramidRect pyramid_cell(int k, int j);
// The band behind row k: from above its caption to below its cells, a
// little wider than its cells, within the sheet.
PyramidRect pyramid_band(int k);
// The caption of row k, centred over the row.
PyramidRect pyramid_row_caption(int k);
// The arrow from the advice box down the right-hand side to the 10-event
// row: the shaft, the slant and the two strokes of its head.
const std::array<PyramidLine, 4>& pyramid_arrow();
// The sheet's top in the viewport for a scroll value (clamped to 0..5).
double pyramid_sheet_top(int scroll_value);

// The rows of the working table `tmp` through a query of its own (the
// betting window's recordset and sort marker are left as they are); the
// league label of match number m is match_league_label[m] (empty outside).
std::vector<PyramidRow> read_pyramid_rows(db::Database& work, std::span<const std::string> match_league_label);

}  // namespace qd::predictions
