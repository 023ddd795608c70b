#pragma once
// Season files of public match results (the openfootball JSON form):
//   { "name": "...", "matches": [ { "round": "Matchday 1", "date": "2019-08-24",
//     "team1": home, "team2": away, "group": "Group A" (cups, optional),
//     "score": { "ht": [h, a], "ft": [h, a], "et": [h, a], "p": [h, a] } }, ... ] }
// League files number their regular rounds as match days ("Matchday N",
// "N. Round", or "Round N" where no other numbered form is used); their
// play-offs carry other round names. Cup files name their rounds ("Group A",
// "Round of 16", "Final" ...).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/league_layout.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/error.h"

namespace qd::maker {

// A season file that cannot be used. what() names the file and the place.
class SeasonFileError : public qd::Error {
public:
    using qd::Error::Error;
};

// The largest season file read (the public files are about 120 KB).
inline constexpr std::uintmax_t max_season_file_size = 32ULL * 1024 * 1024;

// One match as the file gives it.
struct SeasonMatch {
    int index = 0;                   // 1-based position in the file's "matches"
    std::string round;               // as in the file ("Matchday 3", "Group A", "Aufstieg, Final" ...)
    std::string group;               // the file's "group" when given
    std::optional<rt::Date> date;
    archives::Match match;           // teams as in the file; goals as decimal texts; match.date = date
    archives::Cell et_home, et_away; // after extra time
    archives::Cell p_home, p_away;   // penalty shoot-out
};

// The whole file, matches in file order. Teams are non-empty texts; a date,
// when given, is a valid "yyyy-mm-dd"; a score, when given, is two whole
// numbers 0..99.
struct SeasonFile {
    std::string name;                  // the file's "name" (may be empty)
    std::vector<SeasonMatch> matches;
};

// Reads a season file. Throws SeasonFileError naming the file (as `path`
// spells it) and the place: unreadable, not JSON (line and column), no
// "matches" list, no matches, a match without both teams, a date or a score
// of another form.
SeasonFile read_season_file(const std::filesystem::path& path);

// The same from the file's content; `file` names it in the errors. Besides
// read_season_file's errors: a key of the file, or a name, round or group,
// holding a control character or an unpaired surrogate (UTF-16 escapes).
SeasonFile parse_season_file(std::string_view content, const std::string& file);

// Why a text (UTF-16, as the JSON reader gives it) cannot go to the
// archives: it holds a control character (U+0000..U+001F, U+007F..U+009F) or
// an unpaired surrogate; empty when it can.
std::string text_fault(std::u16string_view text);

// The match day of every match of a league file (same order as
// file.matches): N for a match of a regular round, 0 for a match of any other
// round. Throws SeasonFileError (naming `where`) when no round is numbered,
// when two numbered forms compete ("Matchday N" and "N. Round"), or when a
// match day between 1 and the last one has no match.
std::vector<int> league_match_days(const SeasonFile& file, const std::string& where);

// A league season: its regular rounds as match days.
struct FootballSeason {
    // Match day N at index N - 1, matches in file order.
    std::vector<archives::MatchDay> match_days;
    std::vector<std::string> teams;         // distinct names in order of appearance (regular rounds)
    int max_matches_per_day = 0;
    std::vector<SeasonMatch> other_rounds;  // play-offs, play-outs ... in file order
};
FootballSeason load_football_season(const std::filesystem::path& path);

// A cup season: every match in file order.
struct CupSeason {
    std::string name;                  // the file's "name"
    std::vector<SeasonMatch> matches;
};
CupSeason load_cup_season(const std::filesystem::path& path);

}  // namespace qd::maker
