#pragma once
// The four catalogue list files of the archive folder, through which every
// window finds the archive databases:
//   list.dat      league archives ca*.mdb: file, league code, season, teams, sort key
//   list2.dat     cup archives cl*.mdb:    file, name, season, desc.squadre
//   list3.dat     F1 archives f1*.mdb:     file, name, season, "moto" mark
//   list_day.dat  league archives again:   file, league code, season, teams, match days
// Records: one per line ending CR LF, fields separated by one comma, text in
// double quotes (nothing escaped), numbers bare, a database Null as #NULL#,
// Windows-1252. A record is written whole or not at all.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/league_layout.h"

namespace qd::archives {

inline constexpr std::string_view list_file = "list.dat";
inline constexpr std::string_view cup_list_file = "list2.dat";
inline constexpr std::string_view f1_list_file = "list3.dat";
inline constexpr std::string_view list_day_file = "list_day.dat";
inline constexpr std::string_view handicap_file = "hnd.dat";

// The first row of an archive's table `desc`, fields in table order.
struct DescRow {
    Cell serie;     // league code / competition / championship name
    Cell stagione;  // season
    Cell squadre;   // league: team count; cup: no value; F1: "moto" or no value
    bool operator==(const DescRow&) const = default;
};

// A record of list.dat. `sort_key` is the league sort key text ("1".."45", or
// empty for a code outside the league catalogue); after the sort the file
// holds it as a bare number (0 for the empty key).
struct LeagueListRecord {
    std::string file_name;
    DescRow desc;
    std::string sort_key;
    bool operator==(const LeagueListRecord&) const = default;
};

// A record of list2.dat or list3.dat.
struct ArchiveListRecord {
    std::string file_name;
    DescRow desc;
    bool operator==(const ArchiveListRecord&) const = default;
};

// A record of list_day.dat: the list.dat fields 1..4 and the number of rows of
// the archive's calendario (match days). This is also the shape of the
// process-wide `list_day_record` buffer of its readers.
struct ListDayRecord {
    std::string file_name;
    DescRow desc;
    std::int64_t match_days = 0;
    bool operator==(const ListDayRecord&) const = default;
    // The team count (field 4) as a whole number; 0 when it holds none.
    int teams() const;
};

// list.dat as the build writes it (key quoted) or after the sort (key bare).
enum class LeagueListForm { Built, Sorted };

// Sort key text -> its numeric value in the sorted list.dat (0 for empty).
int sort_key_value(std::string_view sort_key);

// ---- sort orders ---------------------------------------------------------
// Seasons and names compare as text by the database's General collation (case
// ignored, qd::db::jet_compare); a field without value sorts before every text. Records
// equal in both keys keep their order.

// Season descending, then sort key ascending as a number (empty key = 0 first).
void sort_league_list(std::vector<LeagueListRecord>& records);
// list2.dat and list3.dat, at the start as in the windows that list them:
// season descending (newest first), then competition or championship name
// ascending.
void sort_archive_list(std::vector<ArchiveListRecord>& records);

// ---- file bytes ---------------------------------------------------------
// A list file's Windows-1252 bytes from its records. A record that cannot be
// written (a value holding a double quote or a line break) is left out whole;
// its index goes to `refused` when given.
std::string format_league_list(const std::vector<LeagueListRecord>& records, LeagueListForm form,
                               std::vector<std::size_t>* refused = nullptr);
std::string format_archive_list(const std::vector<ArchiveListRecord>& records,
                                std::vector<std::size_t>* refused = nullptr);
std::string format_list_day(const std::vector<ListDayRecord>& records,
                            std::vector<std::size_t>* refused = nullptr);
// The default hnd.dat: 1 bare on the first line, "-1" quoted on the second.
std::string default_handicap_bytes();

// ---- reading ------------------------------------------------------------
// Parse list bytes (either form of list.dat). A bare #NULL# reads back as a
// field without value. Throw RecordError on a malformed or short record.
std::vector<LeagueListRecord> parse_league_list(std::string_view cp1252_bytes);
std::vector<ArchiveListRecord> parse_archive_list(std::string_view cp1252_bytes);
std::vector<ListDayRecord> parse_list_day(std::string_view cp1252_bytes);

// Read the list file of `folder` (name without regard to case). A missing file
// gives nullopt; a file that exists but cannot be read or parsed throws
// FileError / RecordError.
std::optional<std::vector<LeagueListRecord>> read_league_list(const std::string& folder);
std::optional<std::vector<ArchiveListRecord>> read_archive_list(const std::string& folder,
                                                                std::string_view file);
std::optional<std::vector<ListDayRecord>> read_list_day(const std::string& folder);

// The first list_day.dat record with this league code and season (exact,
// case-sensitive); nullopt when the file is missing or holds none. Throws when
// the file exists but cannot be read.
std::optional<ListDayRecord> find_list_day_record(const std::string& folder, std::string_view code,
                                                  std::string_view season);

// The team count and the match days the creation panel proposes, together,
// when a league is picked: those of the league's newest archived season
// (list_day.dat, season text descending) when its counts fit the panel's
// lists (6 to 30 teams, 6 to 50 match days); otherwise 18 teams and their
// double round of 34 match days. A list_day.dat that cannot be read counts
// as none.
struct CreationPreset {
    int teams = 18;
    int match_days = 34;
    bool operator==(const CreationPreset&) const = default;
};
CreationPreset creation_preset(const std::string& folder, std::string_view code);

// ---- user input that reaches a list file --------------------------------
// A name typed by the user (a competition or championship name, a season) can
// be written into a list file: it holds no double quote and no line break.
bool list_text_acceptable(std::string_view text);
// The message the window shows when it is not (Italian; the window translates).
inline constexpr std::string_view list_text_refusal =
    "Il nome non può contenere il carattere \" (virgolette).";

// Archives, list files and saved files keep their text in Windows-1252. A
// character outside it would be written as "?" into the files, and its capital
// and small letters would not be taken as one name ("ŚLĄSK" and "śląsk" would
// make two teams). The message a window shows when `text`, typed into the cell
// that `cell_name` names (already in the user's language), holds such a
// character: it quotes the text and names the first such character. nullopt
// when the text fits. `translate` turns the message's Italian parts into the
// user's language.
using TextTranslator = std::function<std::string(const std::string&)>;
std::optional<std::string> typed_text_refusal(std::string_view cell_name, std::string_view text,
                                              const TextTranslator& translate);

}  // namespace qd::archives
