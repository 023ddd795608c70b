#pragma once
// The views of the football betting window's statistics grid as values: the
// sort (by match, by schedule event code or by an event's percentage) with
// its fixed ORDER BY, the column the result check reads, the two view
// toggles, and which event header buttons stand over the nine visible event
// columns.
#include <string>
#include <string_view>
#include <vector>

namespace qd::betting {

enum class SortKind { Match, ScheduleCode, Event };

struct GridSort {
    SortKind kind = SortKind::Match;
    int event_code = 0;  // SortKind::Event: code 3..65
    bool operator==(const GridSort&) const = default;
};

// Header buttons: 0..62 the events (code = index + 3), 84 "Partite",
// 85 "Codice", 86 "Serie".
inline constexpr int kEventButtons = 63;
inline constexpr int kSortMatchButton = 84;
inline constexpr int kSortCodeButton = 85;
inline constexpr int kSortSeriesButton = 86;

// The sort a header button asks for (84 and 86: by match number).
GridSort sort_for_button(int index);
// ORDER BY of the working table for the sort: the match numbers; the
// schedule event codes as text with the matches without one (Null or "")
// after all others; an event's percentage from the highest. Ties keep the
// match order. Nothing is written into the table.
std::string sort_order_by(const GridSort& sort);
// The query text the sort stands for, as the window's callers know it.
std::string sort_query_text(const GridSort& sort);
// The sorted column for "Verifica Risultati sulla Colonna Ordinata": the
// four "A"/"B" buttons 12..15 by name, any other button by its caption.
std::string sorted_column_tag(int index, std::string_view caption);

// The two toggles name the view a click switches to.
enum class GridValues { Percentages, Odds };
enum class GridMatches { All, InPlay };
// Command19's Italian caption: "Quote Inserite" while percentages are shown.
const char* values_toggle_caption(GridValues shown);
// Command20's Italian caption: "Partite in Gioco" while all matches are shown.
const char* matches_toggle_caption(GridMatches shown);

// Grid width, panel width and vertical bar by the number of grid rows.
struct GridWidth {
    int grid = 8400;
    int panel = 8430;
    bool vertical_bar = false;
};
GridWidth grid_width_for_rows(int rows);

}  // namespace qd::betting
