#pragma once
// The maker's update file from public season files, and its application to an
// archive folder through the program's own update code.
//
// Season files (the openfootball JSON form, see season_files.h) are named by
// their competition: it.1 -> league "A", it.2 -> "B", en.1 -> "UK1",
// es.1 -> "SP1", fr.1 -> "FR1", de.1 -> "GE1", uefa.cl -> the cup "Uefa
// Champions League". Each becomes one block of an update text:
//  - a league block (ca####.mdb; series the league code, season "yyyy/yyyy",
//    teams T): one row per match day N as the league window stores it: c1 = N,
//    per match the team names, full-time and half-time goals (" " where there
//    is none, as the window saves an empty cell), the match dates d1..dM.
//    Rounds that are not numbered match days (play-offs) are left out, and
//    said so;
//  - a cup block (cl####.mdb; series the cup's name, season): one row per
//    match in file order: date, teams, half-time, full-time, extra-time and
//    penalty goals, stage (fase) and group (gruppo).
// Every match date lies in its season: from 1 May of its first year to 30
// September of its second (the season from July to June, with two months
// before it for the qualifying rounds and three after it for late fixtures).
// Team names are normalised as the league window does (format_squadra) and
// held in Windows-1252: a letter the code page lacks becomes its nearest
// letter that it holds (ş -> s), and every name so changed is listed; cup
// names lose their country code in brackets. The update is dated by the
// newest match with a result it holds (the newest match when none has one).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"
#include "update/update_apply.h"
#include "update/update_text.h"

namespace qd::maker {

// Input that cannot be used, or an application refused. what() names the
// file and the place.
class MakerError : public qd::Error {
public:
    using qd::Error::Error;
};

// Files refused: one line per refused file (or per refusal that concerns
// them all), each naming its file and, where there is one, its match. Every
// file is read, so that one unusable file never hides why another was
// refused.
class RefusedFiles : public MakerError {
public:
    RefusedFiles(std::vector<std::string> lines, std::size_t refused, std::size_t given);
    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t refused() const { return refused_; }
    std::size_t given() const { return given_; }

private:
    std::vector<std::string> lines_;
    std::size_t refused_ = 0;
    std::size_t given_ = 0;
};

inline constexpr std::string_view champions_league_name = "Uefa Champions League";

// The archive a season file goes to, by its file name without folder and
// ".json" ("it.1"). nullopt for a competition the catalogue does not hold.
struct Competition {
    update::ArchiveKind kind = update::ArchiveKind::League;
    std::string series;  // league code, or the cup's name
    int place = 0;       // its place among the competitions of its kind, from 1 (A 1 ... GE1 6; the cup 1)
};
std::optional<Competition> competition_of_file(std::string_view file_stem);

// The archive name the maker gives a season's block, the same in every file
// it writes: the prefix of its kind, the competition's place and the last
// three digits of the season's first year (GE1 2025/2026 -> ca6025.mdb, the
// Champions League 2024/2025 -> cl1024.mdb). A name is a hint only: every
// update places a block by its competition and season (update_placement.h).
std::string block_name_of(const Competition& competition, std::string_view season);

// The stage of a cup round as the cup archive keeps it ("Gironi", "Ottavi",
// "Quarti", "Semifinali", "Finale" ...; an unknown round as written) and its
// group ("A" for "Group A", or the match's own group). The Champions
// League's form from 2024/25 on, "<phase>, <round>", takes the same stages:
// "League, Matchday N" (the league phase, one table of 36 teams) is "Gironi"
// with the group "Unico"; "Playoffs, Matchday N" is "Spareggi"; "Finals,
// Round of 16", "Finals, Quarterfinals", "Finals, Semifinals" and "Finals,
// Final" are "Ottavi", "Quarti", "Semifinali" and "Finale".
struct CupStage {
    std::string fase;
    std::string gruppo;
};
CupStage cup_stage(std::string_view round, std::string_view group);

// One update text and what the user is told about it.
struct Made {
    update::UpdateText text;             // values UTF-8
    std::vector<std::string> sources;    // per block: the file it comes from
    std::vector<bool> named;             // per block: named by an update file (else by the maker)
    std::vector<std::string> notes;      // names changed, rounds left out, one line each
    // per block, per row line: the match or match day it holds
    // ("match 12 (round \"Group A\")", "match day 3"); empty for an update file's block
    std::vector<std::vector<std::string>> places;
};

// The update text of season files (and, with allow_update_files, the blocks
// of update files, kept as they are), blocks named by block_name_of, in the
// order of the files. Throws RefusedFiles naming every refused file
// and the place: a file that is not JSON, holds no matches, a match day
// numbering that cannot be placed, an unknown competition, a season that
// cannot be told, the same competition and season twice, a name that cannot
// be held in Windows-1252, two teams whose names become one, a match dated
// outside its season, a text longer than an archive field (255 characters),
// a cup season of more matches than a block holds.
Made make_update(const std::vector<std::filesystem::path>& files, bool allow_update_files = false,
                 const std::string& message = {});

// Whether a file is an update file (".zlb", or a length and a zlib stream).
bool is_update_file(const std::filesystem::path& file);

// Writes the update file of `text` to `output` whole (temporary file and
// rename), after reading it back with the program's reader. Throws MakerError
// (nothing written, an older file left as it was).
void write_update_file(const update::UpdateText& text, const std::filesystem::path& output);

// Applies `made` to an empty scratch archive folder through the program's
// update, so that an update file is written only when the program can apply
// it. Throws MakerError naming the file and the match the update refuses.
void check_update_applies(const Made& made);

// The program's reading of an update file. Throws MakerError naming the file.
update::UpdateText read_update_file(const std::filesystem::path& file);

// Applies `made` to the archive folder through the program's update
// (update::apply_archive_update: its placement, lock, record, recovery and
// catalogue rebuild, as the program's online update): each block goes to the
// archive of the folder that holds the same competition and season
// (replaced), or is created: under its own name when the folder has no file
// of that name, else under the lowest free archive name. "lstupd" keeps the
// later of its date and the update's, never a day after today.
// Throws MakerError, leaving the folder as it was: a folder that does not
// exist, an application that fails; RefusedFiles naming every season that
// cannot be placed (a league held with another team count ...).
// When the archives were replaced but a list or "lstupd" could not be
// written (a full disk), `failures` says so: the update's record stays in the
// folder, and the program's next start (or the next apply) finishes it.
struct Applied {
    update::ApplyResult result;
    std::vector<std::string> lines;     // "created ca0001.mdb: A 2019/2020 (2019-20/it.1.json)" ...
    std::vector<std::string> failures;  // "lstupd not written: ..." (the update is then unfinished)
};
Applied apply_to_archive_folder(const std::string& archive_folder, const Made& made);

// Whether the archive folder holds an archive (ca####.mdb, cl####.mdb or
// f1####.mdb, any case). A folder that does not exist holds none.
bool holds_archive(const std::filesystem::path& archive_folder);

// The shipped seasons beside the program: "seasons" in the program folder.
inline constexpr std::string_view shipped_seasons_folder = "seasons";

// The season files and update files of a folder of shipped seasons (".json"
// and ".zlb", in its sub-folders too), sorted by path.
std::vector<std::filesystem::path> shipped_season_files(const std::filesystem::path& seasons_folder);

// First start: when `program_folder`/seasons holds season or update files and
// the archive folder `program_folder`/archivi holds no archive (or does not
// exist: it is created), lays them out there as apply_to_archive_folder does.
// An archive folder that holds an archive is never touched.
enum class Layout { NothingShipped, ArchivesHeld, LaidOut };
struct ShippedLayout {
    Layout outcome = Layout::NothingShipped;
    Applied applied;  // when LaidOut
};
ShippedLayout lay_out_shipped_seasons(const std::filesystem::path& program_folder);

}  // namespace qd::maker
