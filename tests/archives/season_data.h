#pragma once
// Test data: seasons of openfootball match data as match days (leagues) or as
// a list of dated matches (cups). The one loader every test uses.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archives/league_layout.h"
#include "platform/runtime/dates.h"

namespace qd::test {

// A match of a round that is not numbered as a league match day, or of a cup.
struct SeasonMatch {
    std::string round;              // as in the file: "Group A", "Aufstieg, Final" ...
    std::optional<rt::Date> date;
    archives::Match match;          // teams and goals; match.date as `date`
};

struct FootballSeason {
    // Regular rounds only, match day N at index N - 1: "Matchday N",
    // "N. Round", or "Round N" when the file has no other numbered rounds.
    std::vector<archives::MatchDay> match_days;
    std::vector<std::string> teams;         // distinct names in order of appearance (regular rounds)
    int max_matches_per_day = 0;
    std::vector<SeasonMatch> other_rounds;  // play-offs, play-outs ... in file order
};

// Reads <season>/<league>.json: matches[] with round, date "yyyy-mm-dd",
// team1 (home), team2 (away), score.ft [h, a] and, when present, score.ht.
// Goals become decimal texts; a missing score leaves no value. Throws
// std::runtime_error when the file cannot be read, when it has no regular
// round, or when its regular rounds cannot be placed (a numbered round of
// another form, a gap in the numbering).
FootballSeason load_football_season(const std::filesystem::path& json_file);

struct CupSeason {
    std::string name;                  // the file's "name"
    std::vector<SeasonMatch> matches;  // file order, round names as in the file
};

// Reads a cup season file ("Group A", "Round of 16", "Quarterfinals", "Final" ...).
// Throws std::runtime_error when the file cannot be read.
CupSeason load_cup_season(const std::filesystem::path& json_file);

}  // namespace qd::test
