#pragma once
// Test data: a season of openfootball match data turned into match days.
#include <filesystem>
#include <string>
#include <vector>

#include "archives/league_layout.h"

namespace qd::test {

struct FootballSeason {
    std::vector<archives::MatchDay> match_days;  // by "Matchday N", numbers 1..N
    std::vector<std::string> teams;              // distinct names in order of appearance
    int max_matches_per_day = 0;
};

// Reads <season>/<league>.json: matches[] with round "Matchday N", date
// "yyyy-mm-dd", team1 (home), team2 (away), score.ft [h, a] and, when present,
// score.ht [h, a]. Goals become decimal texts; a missing score leaves no value.
// Throws std::runtime_error when the file cannot be read.
FootballSeason load_football_season(const std::filesystem::path& json_file);

}  // namespace qd::test
