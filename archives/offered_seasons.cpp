/*
 * Builds the season labels for the league creation window from a date: any day in 2025 gives
 * "1998/1999" up to "2026/2027", oldest first.
 */
#include "archives/offered_seasons.h"

#include <algorithm>

namespace qd::archives {

int last_offered_season_year(const rt::Date& today)
{
    return std::max(2024, today.year + 1);
}

std::vector<std::string> league_creation_seasons(const rt::Date& today)
{
    std::vector<std::string> seasons;
    for (int y = league_first_season_year; y <= last_offered_season_year(today); ++y)
        seasons.push_back(std::to_string(y) + "/" + std::to_string(y + 1));
    return seasons;
}

}  // namespace qd::archives
