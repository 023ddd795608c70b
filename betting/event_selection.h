#pragma once
// A click on an event cell of the football betting window's statistics
// grid: the system's limits decide whether the odds panel opens, and in
// which mode; the panel is then placed next to the click, inside the grid.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qd::betting {

enum class PanelMode { Impostazione, Modifica };  // "impostazione" / "modifica"
const char* panel_mode_text(PanelMode mode);

// The counters a click is judged on.
struct EventClick {
    std::uint64_t bets = 0;            // lblscomgen
    int matches_in_play = 0;           // lblpartsel (P)
    bool events_differ_from_matches = false;  // lbleventisel's caption differs from lblpartsel's
    int match_events = 0;              // the clicked match's entry of match_event_counts (m)
    int matches_with_events = 0;       // entries of match_event_counts above 0
    bool cell_selected = false;        // the cell is red (its odds are stored)
};

inline constexpr int kMessageNoIcon = 0;
inline constexpr int kMessageInformation = 64;

// Either the panel's mode or a refusal: the Italian lines of the message
// (translated one by one and joined by a line break) and its icon.
struct ClickVerdict {
    std::optional<PanelMode> mode;
    std::vector<std::string> message;
    int icon = kMessageNoIcon;
};
ClickVerdict judge_event_click(const EventClick& click);

// The odds panel's place, in twips within the grid: next to the click
// (to its left when x > 5000, above it when y > 1550), then moved up and
// left in steps of 15 twips until it stands inside the grid less a
// 250-twip margin.
struct PanelPlace {
    double left = 0;
    double top = 0;
};
PanelPlace place_odds_panel(double x, double y, double panel_width, double panel_height, double grid_width,
                            double grid_height);

// An event cell: right of the two team columns and below the two heading rows.
inline bool is_event_cell_click(double x, double y) { return x >= 3015 && y >= 510; }

}  // namespace qd::betting
