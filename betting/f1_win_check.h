#pragma once
// Result checks of the Formula 1 betting window: the four events of a
// driver's start and arrival positions, the lookup of a driver's positions in
// his archive, the drivers whose chosen events lack a position, and the
// painting rule of the sorted event column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/won_events.h"

namespace qd::betting {

inline constexpr int kF1Classified = 4, kF1NotClassified = 5, kF1Winner = 6, kF1Pole = 7;

// A stored position code ("1", "75", "100", "200") as the number kept in the
// analysis table; nullopt (Null) when the cell has no value or is not a number.
std::optional<float> f1_position_value(const std::optional<std::string>& code);

// The won codes 4..7 of a driver (a Null position wins none of its events).
WonCodes judge_f1(std::optional<float> start, std::optional<float> arrival);

struct F1Positions {
    std::optional<float> start, arrival;
};
enum class F1LookupStatus { Found, NotFound, Unusable };
struct F1Lookup {
    F1LookupStatus status = F1LookupStatus::NotFound;
    F1Positions positions;  // Null positions unless Found
};
// The row of `archivio` for the circuit and driver (compared without regard
// to case, bound parameters) in the bare archive f1####.mdb of the folder,
// opened read-only. A grand prix is the circuit and its number `gpn` (a
// circuit visited twice in a season is two grands prix, each driver once in
// each): with `gp_number` the driver's row of that grand prix; without it
// (rows that never knew it) the first row of the circuit. Never throws.
F1Lookup find_f1_positions(const std::string& archive_folder, const std::string& archive_file,
                           std::string_view circuit, std::string_view driver, std::string_view gp_number = {});

// A driver in play: his name and the events he is bet on (codes 4..7).
struct F1DriverInPlay {
    std::string driver;
    std::vector<int> chosen_events;
    F1Positions positions;
};
// Whether a driver's chosen events can be judged: every arrival event needs an
// arrival position, the pole a start position, neither Null nor 200.
bool f1_positions_complete(const F1DriverInPlay& driver);

// The grid column painted for the sort tag ("4".."7") on a row, or nullopt.
std::optional<int> f1_painted_column(std::string_view sort_tag, const F1Positions& positions);

}  // namespace qd::betting
