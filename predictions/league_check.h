#pragma once
// The predictions' league check: the first match day without results of a
// league's current season, by the league label of the statistics grid.
#include <span>
#include <string>
#include <string_view>

namespace qd::predictions {

// The first row of the league's `calendario` (stored order) whose first four
// matches lack their full-time goals: its match day number. The archive is the
// list.dat record of the label's league code whose season is
// `season_of_slot[slot]` (the season the analysis chooser holds for it).
//
// A row stops the scan when the goal cells of matches 1 to 3 and the home goal
// of match 4 are all Null, or when three of the four goal pairs are empty (both
// cells blank, not Null; a table without a fourth away-goal cell counts that
// pair as empty). 0 when the label is no league's, the season has no list.dat
// record, the archive or its table cannot be read, or every row has results.
int ind_ult_giorn(const std::string& archive_folder, std::string_view label,
                  std::span<const std::string> season_of_slot);

}  // namespace qd::predictions
