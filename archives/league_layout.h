#pragma once
// Layout of a league archive ca####.mdb and the plain values read from and
// written to it. One row of `calendario` is one match day:
//   ID (Long, auto), c1 (match-day number as text), then six Text cells per
//   match a = 1..T/2: c(6a-4) home team, c(6a-3) away team, c(6a-2) / c(6a-1)
//   full-time home / away goals, c(6a) / c(6a+1) half-time home / away goals;
//   always 3T+1 Text fields c1..c(3T+1); then the Date fields d1..dM
//   (M = (3T+1)/6 rounded), appended on the league's first opening.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dates.h"

namespace qd::archives {

// A Text cell of an archive: nullopt when it holds no value (never written);
// the match-day editor stores an emptied cell as a single blank " ".
using Cell = std::optional<std::string>;

// The single blank an emptied team or goal cell is stored as.
inline constexpr std::string_view empty_cell_text = " ";

// Number of matches of a match day: T / 2 rounded down.
int matches_per_day(int teams);
// Number of Text fields c1..cK of calendario: K = 3T + 1.
int calendario_text_field_count(int teams);
// Number of Date fields d1..dM: M = (3T + 1) / 6 rounded to the nearest whole
// number (T/2 for an even T, (T+1)/2 for an odd T).
int calendario_date_field_count(int teams);
// M from the number K of the last Text field cK: K / 6 rounded to the nearest
// whole number, halves to even.
int date_field_count_for_last_text_field(int last_text_field);

// Ordinal positions (and so names "c" + position) of the six cells of match a
// (1-based) of a match day.
struct MatchFieldPositions {
    int home_team, away_team, ft_home, ft_away, ht_home, ht_away;
};
MatchFieldPositions match_field_positions(int match);

std::string text_field_name(int position);  // "c" + position
std::string date_field_name(int match);     // "d" + match

// All field names of calendario in table order: "ID", "c1".."c(3T+1)", and
// when with_dates "d1".."dM".
std::vector<std::string> calendario_field_names(int teams, bool with_dates);

// One match of a match day as stored.
struct Match {
    Cell home_team, away_team;
    Cell ft_home, ft_away;  // full-time goals
    Cell ht_home, ht_away;  // half-time goals
    std::optional<rt::Date> date;
    bool operator==(const Match&) const = default;
};

// One row of calendario: its number (c1) and its T/2 matches in order.
struct MatchDay {
    int number = 0;
    std::vector<Match> matches;
    bool operator==(const MatchDay&) const = default;
};

// The text a typed team or goal cell is saved as: " " when empty, else the text.
std::string stored_cell_text(std::string_view typed);
// The text a stored cell shows: empty for Null and for the blank " ".
std::string shown_cell_text(const Cell& cell);

// Team-name normalisation (frmcampionati.format_squadra): blanks at both ends
// removed, the whole text lower case, its first character and every character
// that follows a blank upper case. Only the blank separates words. Letters of
// Windows-1252 (accented letters included) change case as db::jet_lcase and
// db::jet_ucase change them; other text is kept.
std::string format_squadra(std::string_view tsquadra);

// A match in the form the league window saves it, the form every writer of
// league archives stores: team names as format_squadra writes them, every
// cell without a value (Null, empty, blanks for a name) as the blank " ",
// the date as it is. A match day saved in the window without a change is
// then written as it was.
Match match_as_saved(const Match& match);
// A match day of a league of `teams` in that form: its matches, then blank
// matches up to the T/2 of a match day (the window saves every row).
MatchDay match_day_as_saved(const MatchDay& day, int teams);

// "ca0001.mdb": prefix, number with four digits, ".mdb".
std::string archive_file_name(std::string_view prefix, int number);

inline constexpr int max_archive_number = 9998;
inline constexpr std::string_view league_archive_prefix = "ca";

// The lowest number 1..9998 for which no file "<prefix>####.mdb" exists in the
// folder (names compared without regard to case), as the file name; nullopt
// when all 9998 are taken. Throws FileError when the folder cannot be listed.
std::optional<std::string> next_free_archive_name(const std::string& folder,
                                                  std::string_view prefix = league_archive_prefix);

}  // namespace qd::archives
