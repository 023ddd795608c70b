/*
 * Maps header buttons and view states of the statistics grid to plain values: a sort, its ORDER
 * BY, its query text, a column tag, captions and widths. A button index first becomes a GridSort,
 * from which both sort texts are then built, so their two switches must cover the same kinds. No
 * state is kept between calls.
 */
#include "betting/grid_views.h"

namespace qd::betting {

GridSort sort_for_button(int index) {
    if (index == kSortCodeButton) return {SortKind::ScheduleCode, 0};
    // Button 0 sorts by code 3 and button 62 by code 65; other indexes fall through to the match
    // order.
    if (index >= 0 && index < kEventButtons) return {SortKind::Event, index + 3};
    return {SortKind::Match, 0};
}

std::string sort_order_by(const GridSort& sort) {
    switch (sort.kind) {
    case SortKind::ScheduleCode:
        // The CASE gives 0 to rows with a code and 1 to the rest, and 0 sorts first.
        return "CASE WHEN \"172\" IS NULL OR \"172\" = '' THEN 1 ELSE 0 END, \"172\" ASC, \"171\" ASC";
    case SortKind::Event:
    {
        std::string order = "\"";
        order += std::to_string(sort.event_code);
        order += "\" DESC, \"171\" ASC";
        return order;
    }
    case SortKind::Match:
        break;
    }
    return "\"171\" ASC";
}

std::string sort_query_text(const GridSort& sort) {
    switch (sort.kind) {
    case SortKind::ScheduleCode:
        return "SELECT tmp.* From tmp ORDER BY [172] ASC";
    case SortKind::Event:
        return "SELECT tmp.* From tmp ORDER BY [" + std::to_string(sort.event_code) + "] DESC";
    case SortKind::Match:
        break;
    }
    return "SELECT tmp.* From tmp ORDER BY [171] ASC";
}

std::string sorted_column_tag(int index, std::string_view caption) {
    switch (index) {
    case 12: return "segnaA";
    case 13: return "segnaB";
    case 14: return "nonsegnaA";
    case 15: return "nonsegnaB";
    default: return std::string(caption);
    }
}

const char* values_toggle_caption(GridValues shown) {
    return shown == GridValues::Percentages ? "Quote Inserite" : "Probabilità Eventi";
}

const char* matches_toggle_caption(GridMatches shown) {
    return shown == GridMatches::All ? "Partite in Gioco" : "Tutte le Partite";
}

GridWidth grid_width_for_rows(int rows) {
    if (rows > 10) return {8640, 8650, true};
    return {8400, 8430, false};
}

}  // namespace qd::betting
