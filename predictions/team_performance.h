#pragma once
// The team performance pop-up of the statistics grid: which archive list the
// row's competition label leads to, and which match of a cup archive to mark.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qd::predictions {

// League: the league window's list name (its short name); Cup: the
// competition name of the cup list; None: nothing to open.
struct PerformanceTarget {
    enum class Kind { None, League, Cup };
    Kind kind = Kind::None;
    std::string name;
    bool operator==(const PerformanceTarget&) const = default;
};

// The ten cup labels of the pop-up (exact, case-sensitive: "World Cup " ends
// with a blank) lead to their competition ("Uefa Champ" to none); any other
// label is a league's grid label, and an unknown one leads nowhere.
PerformanceTarget team_performance_target(std::string_view label);

// The first row (0-based, over the data rows of a cup grid) whose team text
// equals `team` exactly, or nullopt: the pop-up then leaves the grid unmarked
// and unfiltered.
std::optional<std::size_t> find_cup_match_row(std::span<const std::string> team_column, std::string_view team);

}  // namespace qd::predictions
