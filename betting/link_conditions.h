#pragma once
// The And/Link conditions of the open bet system: one process-wide set shared
// by both betting windows and both decomposition windows. Fixed-size tables of
// 16-bit integers, lower bound 0 in every dimension; the first index is the
// link (1..20), the second the And panel (1..50), the third the row or count.
#include <array>
#include <cstdint>

namespace qd::betting {

inline constexpr int kMaxLinks = 20;
inline constexpr int kMaxPanels = 50;
inline constexpr int kMaxRows = 20;
// Rows and counts that the reset marks as unset (0..13).
inline constexpr int kResetRows = 13;
// An element never written since the last reset; never admitted, never hit.
inline constexpr std::int16_t kUnset = 500;
// admitted_link_totals(b) when a total of b holding links is not admitted.
inline constexpr std::int16_t kTotalNotAdmitted = 100;

struct LinkConditionTables {
    template <std::size_t N>
    using Row = std::array<std::int16_t, N>;
    using LinkPanel = std::array<Row<kMaxPanels + 1>, kMaxLinks + 1>;
    using LinkPanelRow = std::array<std::array<Row<kMaxRows + 1>, kMaxPanels + 1>, kMaxLinks + 1>;

    // (0): the number of links; (c): the number of panels of link c.
    Row<kMaxLinks + 1> link_panel_counts{};
    // (c, 0) least and (c, 1) most satisfied panels for link c to hold.
    std::array<Row<2>, kMaxLinks + 1> link_hold_range{};
    // (c, d, r): the event code that panel d of link c names for row r; 0 none; 500 unset.
    LinkPanelRow and_panel_events{};
    // (c, d) for c = 1..20: rows with an event in panel d of link c. Row c = 0
    // is admitted_link_totals.
    LinkPanel and_panel_event_counts{};
    // (c, d, k): k admitted, (k + 1) * 10 kept, 500 not admitted.
    LinkPanelRow admitted_hit_counts{};
    LinkPanelRow admitted_run_lengths{};
    // (c, d): -1 when the panel has at least one admitted count / run length.
    LinkPanel has_admitted_hit_counts{};
    LinkPanel has_admitted_run_lengths{};
    // (c): the panel the editor shows and writes for link c, and its caption number.
    Row<kMaxLinks + 1> current_and_panel{};
    Row<kMaxLinks + 1> shown_and_panel{};

    // admitted_link_totals(b), b = 0..50: b when b holding links pass, else 100.
    std::int16_t& admitted_link_totals(int b) { return and_panel_event_counts[0][static_cast<std::size_t>(b)]; }
    std::int16_t admitted_link_totals(int b) const { return and_panel_event_counts[0][static_cast<std::size_t>(b)]; }

    bool operator==(const LinkConditionTables&) const = default;
};

// Puts the tables back to their defaults, in five steps:
// 1. and_panel_events, both flag tables and link_panel_counts := 0;
// 2. and_panel_events, admitted_hit_counts, admitted_run_lengths := 500 for
//    rows / counts 0..13 of every link 0..20 and panel 0..50 (14..20 of the
//    two state tables keep what they held);
// 3. current_and_panel and shown_and_panel := 1 for links 1..20 (element 0 kept);
// 4. and_panel_event_counts := 0, then admitted_link_totals(0..50) := 100;
// 5. link_hold_range := 0.
void reset_system_conditions(LinkConditionTables& tables);

// The one set of the process.
LinkConditionTables& link_condition_tables();

}  // namespace qd::betting

namespace mod_var {
// Resets the process-wide link conditions (every new search, "Cancella
// Selezioni", the editor's delete-all, opening a system ...).
void reset_system_conditions();
}  // namespace mod_var
