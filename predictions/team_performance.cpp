/*
 * Two lookups and one piece of layout arithmetic behind the pop-up, with no state kept between
 * calls. A row's label is turned into a target by an exact cup table first and the archive's grid
 * labels second, a cup's match is found by a linear scan, and the windows are placed from sizes
 * the caller passes in.
 */
#include "predictions/team_performance.h"

#include <array>
#include <utility>

#include "archives/archive_lookups.h"

namespace qd::predictions {

PerformanceTarget team_performance_target(std::string_view label) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> cups = {{
        {"C. Uefa", "Coppa Uefa"},
        {"Uefa Champ", ""},
        {"Champ. L.", "Uefa Champions League"},
        {"C. Italia", "Coppa Italia"},
        {"Intertoto", "UEFA Intertoto"},
        {"Amichevoli", "Amichevoli e Mondiali"},
        {"Coppa Ital", "Coppa Italia Lega Pro"},
        {"Europa Lea", "Europa League"},
        {"World Cup ", "World Cup Qualification"},
        {"Euro Quali", "Euro Qualification"},
    }};
    for (const auto& [cup_label, name] : cups) {
        if (label != cup_label) continue;
        // A listed label without a competition ends here, so it never reaches the league lookup
        // below.
        if (name.empty()) return {};
        return {PerformanceTarget::Kind::Cup, std::string(name)};
    }
    if (const auto* league = archives::league_of_grid_label(label, false))
        return {PerformanceTarget::Kind::League, std::string(league->short_name)};
    return {};
}

std::optional<std::size_t> find_cup_match_row(std::span<const std::string> team_column, std::string_view team) {
    for (std::size_t r = 0; r < team_column.size(); ++r)
        if (team_column[r] == team) return r;
    return std::nullopt;
}

LeaguePopupPlacement league_popup_placement(double main_width, double league_width, double league_height,
                                            double results_width, double betting_top, double betting_height) {
    LeaguePopupPlacement p;
    // With widths 20000, 6000 and 4000 this gives 10000 - 5000 = 5000, and the results window
    // starts at 11000. The value turns negative when the pair is wider than the main window.
    p.league_left = main_width / 2 - (league_width / 2 + results_width / 2);
    p.league_top = betting_top;
    p.league_height = league_height < betting_height ? betting_height : league_height;
    p.results_left = p.league_left + league_width;
    p.results_top = p.league_top;
    p.results_height = p.league_height;
    return p;
}

}  // namespace qd::predictions
