#pragma once
// League standings: the 17 standings values of every team of a league,
// accumulated from the full-time results of its match days, and the order in
// which the standings grid and its printout show them.
//
// Values (cl1..cl17 of the archive's table squadre):
//   cl1 points, cl2 played, cl3 won, cl4 drawn, cl5 lost, cl6 scored,
//   cl7 conceded, cl8..cl12 home won/drawn/lost/scored/conceded,
//   cl13..cl17 the same away.
// A value that nothing was added to stays -1 (shown as 0).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archives/league_layout.h"

namespace qd::archives {

struct OpenLeague;

inline constexpr int standings_value_count = 17;
// The value of a counter that nothing was added to.
inline constexpr std::int64_t standings_unset = -1;

// One team's standings values.
struct StandingsRow {
    std::string team;
    // cl[0] is cl1 ... cl[16] is cl17; -1 = nothing added.
    std::array<std::int64_t, standings_value_count> cl;

    StandingsRow() { cl.fill(standings_unset); }
    explicit StandingsRow(std::string name) : team(std::move(name)) { cl.fill(standings_unset); }

    // Value k (1..17) as shown: -1 reads 0.
    std::int64_t value(int k) const;
    // Text of grid column col: 0 the team name, 1..17 the value k = col.
    std::string cell_text(int col) const;
};

// The outcome of a match from its two full-time cells.
enum class MatchOutcome { NotCounted, HomeWin, AwayWin, Draw };

// Goals of a full-time cell: a cell whose text (blanks at both ends ignored)
// is one or more decimal digits; nullopt for no value, the blank " ", or any
// other text ("-", "1-"...).
std::optional<std::int64_t> goal_count(const Cell& cell);

// A match counts only when both full-time cells hold numbers; the numbers are
// compared as numbers (10 beats 2).
MatchOutcome classify_match(const Cell& ft_home, const Cell& ft_away);

// Adds one counted match to the rows of its two teams as the standings do:
// the winning side (in a draw the away team) first. `first` / `second` may be
// null (team not in the table): when the first is missing nothing is added;
// when the second is missing it alone is left unchanged.
void add_match(MatchOutcome outcome, std::int64_t home_goals, std::int64_t away_goals, StandingsRow* home,
               StandingsRow* away);

// The whole computation over plain values.
//  - `teams`: the names of the league's squadre rows in stored order; each
//    becomes one row with every value -1.
//  - `days`: the match days in calendario order; of each, matches 1..T/2 are
//    read (an odd T's incomplete last slot is not).
//  - A team cell is matched to a row by name with the archive's rule (letter
//    case ignored); a name that is in no row is not counted (see add_match).
// Returns the rows in display order: points descending; teams with equal
// points in the reverse of their stored order (the order the original grid
// fill gives). Every row satisfies played = won + drawn + lost, points =
// 3 won + drawn, and the home/away values add up to the totals (reading -1
// as 0).
std::vector<StandingsRow> compute_standings(std::span<const MatchDay> days, std::span<const std::string> teams,
                                            int team_count);

// Orders rows (already accumulated, in stored order) for display, as above.
void order_standings(std::vector<StandingsRow>& rows);

// ---- on an open league archive

// The match days 1..G of the open league, read in calendario's ID order
// through the bound field arrays (dates and half-time cells are not read).
// G larger than the table reads what there is.
std::vector<MatchDay> read_match_days_for_standings(OpenLeague& league, std::int64_t match_days);

// Writes cl1..cl17 of every row into the league's squadre (one transaction):
// each row's values replace those of the team's squadre row (found by name,
// case ignored). Rows without a squadre row are skipped.
void store_standings(OpenLeague& league, std::span<const StandingsRow> rows);

// frmcampionati.iniz_classifica's computation on the open league: the team
// rows of the opening and G match days, computed; the values are stored into
// squadre when the file could be written at the opening; returns the rows in
// display order.
std::vector<StandingsRow> league_standings(OpenLeague& league, std::int64_t match_days);

}  // namespace qd::archives
