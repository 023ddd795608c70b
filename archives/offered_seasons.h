#pragma once
// The seasons the creation windows offer: from each window's own first
// season up to the one that begins in the year after today, so the season
// being played and the next one can always be created.
#include <string>
#include <vector>

#include "platform/runtime/dates.h"

namespace qd::archives {

// The first year of the last season offered: the year after `today`, and
// never before 2024 (the lists always reach 2024/2025 and 2024).
int last_offered_season_year(const rt::Date& today);

// The league creation window's seasons: "1998/1999" first, oldest first, up
// to the one beginning in last_offered_season_year(today).
inline constexpr int league_first_season_year = 1998;
std::vector<std::string> league_creation_seasons(const rt::Date& today);

}  // namespace qd::archives
