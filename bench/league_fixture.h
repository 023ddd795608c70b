#pragma once
// The archive folder the analysis benchmarks share: 45 leagues x 27 seasons
// (1,215 league archives ca0001.mdb .. ca1215.mdb), 20 clubs and 38 match
// days each, every match with its full-time and half-time result and its
// date, and the catalogue lists (list.dat, list_day.dat ...) of the folder.
// Built on first use into the build tree and reused by later runs.
#include <filesystem>
#include <string>
#include <vector>

namespace qd::bench {

inline constexpr int fixture_leagues = 45;
inline constexpr int fixture_seasons = 27;
inline constexpr int fixture_teams = 20;
inline constexpr int fixture_match_days = 38;

// The folder (with a closing separator), building it when it is missing or
// incomplete. Safe when several benchmark programs start at once: each
// builds into a folder of its own and the first complete one is kept.
const std::string& league_archive_fixture();

// The 20 club names of league slot `slot` (some longer than 15 characters).
std::vector<std::string> fixture_team_names(int slot);

// "1999/2000" .. "2025/2026"; season 0 is the newest.
std::string fixture_season(int season);

}  // namespace qd::bench
