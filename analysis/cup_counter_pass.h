#pragma once
// The cup-match counter pass (iniz_classifica_COMPETIZIONE): the earlier
// matches of a cup archive credited to the team_counters of the two teams of
// the analysed cup match, by the steps of the league counter pass.
#include <cstdint>
#include <vector>

#include "analysis/league_counter_pass.h"
#include "analysis/team_counters.h"
#include "archives/league_layout.h"

namespace qd::analysis {

// Walks `rows` (the archive's matches dated before the analysed match, in
// stored order). Each team of a row that is named like team A (`a`, side 1)
// or team B (`b`, side 2) -- letter case ignored, team A first when both bear
// the same name -- gets the venue update when it played the row on its own
// side, else the other-side update, then the standings and handicap steps.
// Goal cells are read as numbers; Null, "", " " and "-" are no result.
// `progress` is called after every row with (rows done, rows). Returns true
// when a venue match had a half-time result (half_time_data_flag); the caller
// keeps it set over the passes of one cup match.
bool count_cup_matches(const std::vector<archives::Match>& rows, CounterRow& a, CounterRow& b,
                       const HandicapRule& handicap, const PassProgress& progress = {});

// The width a progress bar grows by per row: the frame's width rounded to a
// whole number (halves to even), divided by the number of rows, truncated; 0
// for no rows.
std::int64_t progress_bar_step(double frame_width, std::int64_t rows);

}  // namespace qd::analysis
