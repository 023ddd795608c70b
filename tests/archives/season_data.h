#pragma once
// Test data: seasons of openfootball match data as match days (leagues) or as
// a list of dated matches (cups), read by the program's own reader of season
// files (update/maker/season_files.h). The one loader every test uses.
//
// load_football_season: regular rounds only, match day N at index N - 1
// ("Matchday N", "N. Round", or "Round N" when the file has no other numbered
// rounds); teams in order of appearance; play-offs apart in other_rounds.
// Goals are decimal texts; a missing score leaves no value. Throws (a
// std::runtime_error) when the file cannot be read or its regular rounds
// cannot be placed.
// load_cup_season: every match in file order, round names as in the file.
#include "update/maker/season_files.h"

namespace qd::test {

using maker::CupSeason;
using maker::FootballSeason;
using maker::load_cup_season;
using maker::load_football_season;
using maker::SeasonMatch;

}  // namespace qd::test
