#pragma once
// An archive folder for search tests: league seasons and cup seasons of the
// shared match data written through the archive code, then the catalogue
// lists rebuilt as at start-up.
#include <string>
#include <vector>

#include "analysis/search_plan.h"
#include "archives/league_layout.h"
#include "tests/archives/season_data.h"

namespace qd::test {

// Writes `season` as a league archive of `code` and `season_text` into
// `folder`, every match in the form the league window saves it
// (archives::match_day_as_saved); returns its file name.
std::string archive_league(const std::string& folder, const std::string& code, const std::string& season_text,
                           const FootballSeason& season);
// `season` as archive_league stores it (match days and team names in the
// league window's form): what a test reads back from the archive.
FootballSeason as_stored(FootballSeason season);
// A league of `teams` from plain match days (small fixtures).
std::string archive_league_days(const std::string& folder, const std::string& code, const std::string& season_text,
                                int teams, const std::vector<archives::MatchDay>& days);
// Writes a cup season as a cup archive; returns its file name.
std::string archive_cup(const std::string& folder, const std::string& name, const std::string& season_text,
                        const CupSeason& season);
// Rebuilds list.dat, list2.dat, list_day.dat.
void rebuild_lists(const std::string& folder);

// A chooser state with slot `slot` ticked on `match_day` and its newest
// season, archive and team count as the chooser set-up finds them in list.dat.
void tick_league(analysis::ChooserState& state, const std::string& folder, int slot, const std::string& match_day);

// A match with teams and full-time goals ("" for no value).
archives::Match match(const std::string& home, const std::string& away, const std::string& ft_home = "",
                      const std::string& ft_away = "");

}  // namespace qd::test
