#pragma once
// The statistical pyramid: ten matches of the working table picked by the
// percentages of home win, away win, GG, Over, Under and NG, laid out as ten
// bets of growing size (the bet of k events holds slots 1 to k).
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"

namespace qd::predictions {

// One row of the working table as the pyramid reads it. A percentage without
// value (Null) sorts after every number.
struct PyramidRow {
    std::string home, away;
    std::string league_label;  // match_league_label of the match number
    int match_number = 0;      // field "171"
    std::optional<double> home_win, away_win, gg, ng, under, over;  // codes 3, 5, 19, 20, 29, 30
};

struct PyramidSlot {
    std::string home, away;
    std::string league_label;  // first 13 characters
    bool operator==(const PyramidSlot&) const = default;
};

inline constexpr int pyramid_slot_count = 10;
inline constexpr std::size_t pyramid_min_matches = 18;
inline constexpr std::size_t pyramid_advised_matches = 100;
// Records a slot search may refuse before the run is abandoned.
inline constexpr int pyramid_max_refusals = 18;

// The event text of each slot's cell.
const std::array<const char*, pyramid_slot_count>& pyramid_event_texts();

// The ten slots, or nullopt when a slot search found no match outside the
// other slots within 19 records (or ran out of records). Each query orders
// the rows by its percentage, highest first, equal percentages by match
// number. Slots 1-3 take the three best home wins and slot 4 the best away
// win as they stand; slots 5 to 10 (GG, Over, Under, the Under after slot 7's,
// GG from its second row, NG) skip a match whose home and away texts equal
// those of another slot.
std::optional<std::array<PyramidSlot, pyramid_slot_count>> pyramid_slots(std::span<const PyramidRow> rows);

// A team as its pyramid cell shows it: whole up to 10 characters, else its
// first 10 and ".".
std::string pyramid_team_text(std::string_view name);

// The label items of a pyramid window: row k (1..10) position j (0..k-1)
// shows slot j + 1 in league label item T + j and team items 2T + 2j (home)
// and 2T + 2j + 1 (away), T = k(k-1)/2.
struct PyramidCells {
    std::array<std::string, 55> league_labels;
    std::array<std::string, 110> teams;
};
PyramidCells pyramid_cells(const std::array<PyramidSlot, pyramid_slot_count>& slots);

// The rows of the working table `tmp` through a query of its own (the
// betting window's recordset and sort marker are left as they are); the
// league label of match number m is match_league_label[m] (empty outside).
std::vector<PyramidRow> read_pyramid_rows(db::Database& work, std::span<const std::string> match_league_label);

}  // namespace qd::predictions
