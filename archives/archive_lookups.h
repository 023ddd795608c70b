#pragma once
// The archive lookups of the betting and decomposition windows, their
// printouts and the predictions: the league and cup labels of analysed
// matches, the date of a match, a team's home and away results.
//
// An analysed match is known by its label (a league's grid label such as
// "Ita - A", or a cup abbreviation such as "Champ. L.") and its match text,
// home team, "-", away team, as the statistics grid shows them (a name longer
// than 15 characters as its first 14 and "."). Every text comparison here is
// exact and case-sensitive; nothing is trimmed.
//
// ArchiveLookups keeps the catalogue lists and the archives it has read in
// memory, each checked against its file's size and time on every call, so a
// window may call a lookup once per row.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "archives/league_layout.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/dates.h"

namespace qd::archives {

// ---- labels
// The competition name's cup abbreviation: four names have a fixed one
// ("Coppa Uefa" "C. Uefa", "Uefa Champions League" "Champ. L.", "Coppa Italia"
// "C. Italia", "UEFA Intertoto" "Intertoto"), any other name its first 10
// characters. `corto` does not change the result.
std::string abbrevia_competizione(std::string_view name, bool corto = true);

// A grid label -> the league's short name; one of the nine cup abbreviations
// -> the competition name; any other text -> "".
std::string OttieniSerieCompleta(std::string_view label);

struct CupLabel {
    std::string_view name;
    std::string_view abbreviation;
};
inline constexpr int known_cup_count = 9;
const std::array<CupLabel, known_cup_count>& known_cups();

// The cup abbreviation's competition name, "" for any other label.
std::string cup_name_of_label(std::string_view label);
// Whether the first 10 characters of `label` are one of the nine cup
// abbreviations (the callers' choice between the league and the cup lookup).
bool is_cup_label(std::string_view label);

// The league of a grid label; the date lookups also accept "Rom - Liga",
// "Cro - 1.NH" and "Pol - Ekst". nullptr for any other label.
const LeagueEntry* league_of_grid_label(std::string_view label, bool with_second_forms);

// ---- match texts
struct MatchText {
    std::string home;  // before the first "-"
    std::string away;  // after it
};
MatchText split_match_text(std::string_view partita);
// Team names hold hyphens ("Paris Saint-Germain", "AS Saint-Étienne"), so a
// "home-away" text is cut right only by knowing its names: the cut at the
// first "-" whose two sides `known` accepts; the first "-" when none does.
using KnownTeams = std::function<bool(std::string_view home, std::string_view away)>;
MatchText split_match_text(std::string_view partita, const KnownTeams& known);
// The cut of a text built from `home` "-" `away` (each whole or in its grid
// form): the two names as the text holds them; the first "-" when the text is
// not theirs or the names are not known ("").
MatchText split_match_text(std::string_view partita, std::string_view home, std::string_view away);
// The first `n` characters of a UTF-8 text (all of it when shorter), and
// the characters of a text: the runtime's own rule.
using rt::char_count;
using rt::left_chars;
// The name as the statistics grid shows it: itself up to 15 characters, else
// its first 14 and ".".
std::string grid_form(std::string_view name);
// The name rule of the home and away results: g and x (or x's first 14
// characters and ".") found inside one another.
bool team_text_matches(std::string_view g, const Cell& x);

// ---- settings the lookups read from the analysis chooser
enum class LeagueDateCopy { Betting, Decomposition };

struct LeagueDateQuery {
    LeagueDateCopy copy = LeagueDateCopy::Betting;
    // Betting copy: the newest season of the league held by the chooser
    // ("2011/2012"); empty when the chooser has none (no date then).
    std::string season_tag;
    // The analysis date; nullopt when it cannot be read (the decomposition
    // copy then returns the first dated meeting found).
    std::optional<rt::Date> analysis_date;
    // Betting copy: the archive the search read the league's matches from
    // ("ca0003.mdb"); when given it names the season in place of
    // `season_tag` (an analysis of the previous season reads that season).
    std::string archive_file = {};
};

enum class ResultColour { Green, Salmon };
inline constexpr std::array<int, 3> result_green_rgb = {0, 255, 0};
inline constexpr std::array<int, 3> result_salmon_rgb = {255, 131, 121};
inline constexpr std::array<int, 3> result_date_rgb = {254, 255, 236};
inline constexpr std::array<int, 3> result_teams_rgb = {232, 255, 236};

// An analysed match known by its row: the archive the analysis read it from
// and its place there (a league match its match day, a cup match the date
// of its meeting), with the two names as the archive or the grid holds them.
// Two matches of the same teams (a league and a cup match, the two meetings
// of a cup's group and of its semi-final) are told apart by it, never by
// their names.
struct MatchRow {
    std::string archive_file;           // ca####.mdb or cl####.mdb
    std::int64_t match_day = 0;         // league: c1 of its calendar row; cup: 0
    std::optional<rt::Date> date;       // cup: the meeting's date, when known
    std::string home, away;             // "" when not known
    std::string text = {};              // home "-" away as shown, for names not known
    bool operator==(const MatchRow&) const = default;
};

struct HomeAwaySettings {
    bool previous_season = false;  // "Precedente" chosen as the last season
    std::string season_tag;        // the league's newest season in the chooser
    bool only_this_match = false;  // "Analizza solo partita in esame"
    std::optional<rt::Date> analysis_date;
    std::optional<int> day_count;  // days of the analysis window after the date
    // The match's own row, when known: its league archive (in place of the
    // season found by the label) and its two names.
    std::optional<MatchRow> row = std::nullopt;
};

struct HomeAwayRow {
    std::string date;       // "dd/mm/yy", "" when the match has none
    std::string teams;      // home cell "-" away cell
    std::string half_time;  // goals "-" goals
    std::string full_time;
    ResultColour half_time_colour = ResultColour::Salmon;
    ResultColour full_time_colour = ResultColour::Salmon;
    bool operator==(const HomeAwayRow&) const = default;
};

struct HomeAwayResults {
    bool archive_found = false;    // false: no list.dat record or archive to read
    std::vector<HomeAwayRow> home; // the home team's played home matches
    std::vector<HomeAwayRow> away; // the away team's played away matches
};

// Whether `home` did not lose (home side, home >= away) or `away` did not lose
// (away side, home <= away): numbers when both cells hold numbers, else texts;
// a cell without value: Salmon.
ResultColour result_colour(const Cell& home_goals, const Cell& away_goals, bool home_side);

class ArchiveLookups {
public:
    explicit ArchiveLookups(std::string archive_folder);
    ~ArchiveLookups();
    ArchiveLookups(const ArchiveLookups&) = delete;
    ArchiveLookups& operator=(const ArchiveLookups&) = delete;

    const std::string& folder() const { return folder_; }

    // frmquadrivo.ottienidata / form_scomp.ottienidata: the league match
    // date "dd/mm/yyyy", or "". Never throws: a list or archive that cannot
    // be read gives "".
    std::string ottienidata(std::string_view serie, std::string_view partita, const LeagueDateQuery& query);
    // frmquadrivo.ottienidata2 / form_scomp.ottienidata2: the newest dated
    // meeting of the two teams in the competition's newest archive, or "".
    std::string ottienidata2(std::string_view serie, std::string_view partita);
    // The date "dd/mm/yyyy" of the match of `row`: a cup meeting's own date
    // (without one, the date of the pair's meeting when the archive holds
    // only one); a league match's date on its own match day in the slot of
    // its two names. "" when the archive has no such match or no date for
    // it. Never throws.
    std::string match_date(const MatchRow& row);
    // frmquadrivo.ottieniGOL: the played home matches of the home team and
    // away matches of the away team in the league's archive of the chosen
    // season, outside the analysis window. Never throws.
    HomeAwayResults ottieniGOL(std::string_view serie, std::string_view partita, const HomeAwaySettings& settings);

    // Drops everything kept (the next call reads the files again).
    void forget();

    // The files read since the lookups were made or last forgot: list files
    // (list.dat, list2.dat) and archives, each counted when it is read, not
    // when a lookup finds it kept and unchanged.
    struct Reads {
        int lists = 0;
        int archives = 0;
    };
    Reads reads() const;

    struct Cache;

private:
    std::string folder_;
    std::unique_ptr<Cache> cache_;
};

// frmquadrivo.ind_ult_giorn: the first match day (stored order) whose
// full-time goal cells of matches 1 to 4 are all empty, or whose full-time
// goal cells of matches 1 and 2 all hold blanks only. The caller sets the
// league's check box of the analysis chooser as `tick` says.
struct FirstOpenMatchDay {
    enum class Tick { Ticked, Unticked, Unchanged };
    int match_day = 1;
    Tick tick = Tick::Unchanged;
};
// `teams`: the number of teams the chooser holds for the league. No such
// match day: 2 x teams - 2, unticked. An archive that cannot be read: 1,
// the check box left as it is. A cell missing from a small league's table
// counts as empty.
FirstOpenMatchDay ind_ult_giorn(const std::string& archive_folder, std::string_view file_name, int teams);

// The lookups of a folder, one instance per folder for the whole process
// (the windows that call them live in other folders of the program).
ArchiveLookups& archive_lookups(const std::string& archive_folder);

}  // namespace qd::archives
