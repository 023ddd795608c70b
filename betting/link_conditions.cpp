/*
 * Holds the link condition tables of the process and restores their defaults. Callers share one
 * object through link_condition_tables, and the mod_var function resets that same object.
 */
#include "betting/link_conditions.h"

namespace qd::betting {

void reset_system_conditions(LinkConditionTables& t) {
    // 1.
    for (auto& link : t.and_panel_events)
        for (auto& panel : link) panel.fill(0);
    for (auto& link : t.has_admitted_run_lengths) link.fill(0);
    for (auto& link : t.has_admitted_hit_counts) link.fill(0);
    t.link_panel_counts.fill(0);
    // 2.
    for (int c = 0; c <= kMaxLinks; ++c)
        for (int d = 0; d <= kMaxPanels; ++d)
            for (int k = 0; k <= kResetRows; ++k) {
                t.and_panel_events[c][d][k] = kUnset;
                t.admitted_hit_counts[c][d][k] = kUnset;
                t.admitted_run_lengths[c][d][k] = kUnset;
            }
    // 3.
    for (int c = 1; c <= kMaxLinks; ++c) {
        t.current_and_panel[c] = 1;
        t.shown_and_panel[c] = 1;
    }
    // 4.
    for (auto& link : t.and_panel_event_counts) link.fill(0);
    // Row 0 of and_panel_event_counts is this list of totals, so the line above must run first or
    // it would wipe the 100s.
    for (int b = 0; b <= kMaxPanels; ++b) t.admitted_link_totals(b) = kTotalNotAdmitted;
    // 5.
    for (auto& range : t.link_hold_range) range.fill(0);
}

LinkConditionTables& link_condition_tables() {
    // Built on first use with zeros, which are not the reset defaults: total 0 would read as
    // admitted until a reset runs.
    static LinkConditionTables tables;
    return tables;
}

}  // namespace qd::betting

namespace mod_var {
void reset_system_conditions() { qd::betting::reset_system_conditions(qd::betting::link_condition_tables()); }
}  // namespace mod_var
