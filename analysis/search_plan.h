#pragma once
// What a search is asked to do, worked out before anything changes: the
// chooser's values (ChooserState), the catalogue lists they are resolved
// against (SearchLists), and the plan that run_search carries out (the
// ticked leagues with their team counts and the archives of every season of
// the chosen range, the chosen cup matches with their archives).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_lists.h"
#include "platform/runtime/dates.h"

namespace qd::analysis {

inline constexpr int search_league_slots = 45;  // league slots 0..44
inline constexpr int cup_slot = 45;             // the chooser's tick box of the cup matches

// Every chooser value the search and its callees read.
struct ChooserState {
    struct League {
        bool ticked = false;           // Check1(slot)
        std::string caption;           // lblserie(slot).Caption
        std::string newest_archive;    // lblserie(slot).Tag
        std::string match_day_text;    // cmbgior_camp(slot).Text
        std::string team_count_tag;    // cmbgior_camp(slot).Tag
        std::string newest_season;     // Shape3(slot).Tag ("2011/2012")
    };
    std::array<League, search_league_slots> leagues;
    bool cups_ticked = false;          // Check1(45)

    // The entries of the two season lists (the same items in both) and the
    // translation of "In Corso" they are compared with.
    std::vector<std::string> season_entries{"In Corso", "Precedente"};
    std::string current_season_entry = "In Corso";
    int analysed_season_index = 0;     // CMBCAMPIONATOB2.ListIndex
    int oldest_season_index = 0;       // CMBCAMPIONATOB.ListIndex
    int cup_season_index = 0;          // CMBCAMPIONATOB3.ListIndex: 0 this season only

    bool by_match_day = true;          // Option1(0)
    std::string analysis_date_text;    // txtData, dd/mm/yyyy
    std::string extra_days_text = "1"; // cmbGG
    bool only_match_in_question = false;  // chkPartitaInEsame
    bool only_without_result = false;     // Check3
    bool only_with_result = false;        // Check4
    bool reopening = false;               // lblapri.Caption = "s"
};

// ---- templist.dat: the chosen cup matches -----------------------------------

inline constexpr std::string_view cup_choice_file = "templist.dat";

struct CupChoice {
    std::string competition;
    std::string season;        // "2010/2011"
    std::string archive_file;  // cl####.mdb
    std::string match_number;
    std::string match_date;    // dd/mm/yyyy
    std::string team_a;
    std::string team_b;
    bool operator==(const CupChoice&) const = default;
};

// The file's bytes: the count, then one record of seven quoted texts per match.
std::string format_cup_choices(const std::vector<CupChoice>& choices);
// The records of the file. The count is read as a number; a missing count,
// or a record that is missing or shorter than seven texts, ends the list.
std::vector<CupChoice> parse_cup_choices(std::string_view cp1252_bytes);
// templist.dat in the work folder of the archive folder `folder`
// (archives::work_folder); a missing or unreadable file gives no match.
std::vector<CupChoice> read_cup_choices(const std::string& folder);

// trova_st_prec: the archive of `competition` one season before `season`
// (the first list2.dat record, in file order, whose name equals it exactly
// and whose season's first four characters read one less than those of
// `season`); "" when none.
std::string trova_st_prec(const std::vector<archives::ArchiveListRecord>& cup_list, std::string_view competition,
                          std::string_view season);

// ---- the catalogue lists a search reads --------------------------------------

struct SearchLists {
    std::vector<archives::LeagueListRecord> leagues;   // list.dat (empty when missing)
    std::vector<archives::ListDayRecord> list_day;     // list_day.dat
    std::vector<archives::ArchiveListRecord> cups;     // list2.dat
    std::vector<CupChoice> cup_choices;                // templist.dat
    bool list_missing = false;                         // list.dat not there
};
// Reads the four files of `folder`; templist.dat only when `with_cups`.
// A list that exists but cannot be read throws (FileError / RecordError).
SearchLists read_search_lists(const std::string& folder, bool with_cups);

// ---- the plan ---------------------------------------------------------------

struct SeasonPlan {
    int number = 1;            // 1 the league's newest season, 2 the one before
    std::string archive_file;  // ca####.mdb
    int teams = 0;             // the season's own team count (list.dat)
};

struct LeaguePlan {
    int slot = 0;
    std::string caption;        // the league as the chooser names it
    std::string label;          // serie_abbr
    std::string newest_archive; // lblserie(slot).Tag: the archive of the league's newest season
    std::string match_day_text;
    int match_day = 0;          // the text read as a number, rounded
    int team_count = 0;         // league_team_count
    std::vector<SeasonPlan> seasons;  // the range in processing order; seasons without an archive left out
    // Team count of the last season found, which the chooser keeps in the
    // Tag of cmbgior_camp(slot) afterwards ("" when none was found).
    std::string last_found_teams;
};

struct CupPlan {
    CupChoice choice;
    std::optional<rt::Date> date;     // the match date; nullopt when not a date
    std::string previous_archive;     // the season before ("Precedente"); "" when none or not asked
    std::string label;                // abbrevia_competizione
};

struct SearchPlan {
    bool by_match_day = true;
    std::optional<rt::Date> analysis_date;  // by date; nullopt when not a date
    int extra_days = 1;
    bool only_match_in_question = false;
    bool only_without_result = false;
    bool only_with_result = false;
    std::vector<LeaguePlan> leagues;   // ticked slots, ascending
    std::vector<CupPlan> cups;         // templist.dat order
    // Archive names from the lists that are not archive names of the folder
    // (never opened): the window tells the user.
    std::vector<std::string> refused_names;
};

// The message of a refused season range (Italian; the window translates it).
inline constexpr std::string_view invalid_range_message = "L'intervallo specificato non è valido.";

struct PlanResult {
    std::optional<SearchPlan> plan;   // nullopt: the season range is refused
    std::string refusal;              // the message then
};

// The search's first steps without effects: the season range check, each
// ticked slot's team count (slots 0..25 from the chooser, slot 4's 17 read as
// 16; slots 26..44 from list_day.dat, or from the league's own archive when
// the list holds no record of it), the archive of every season of the range
// and its own team count, and the cup matches of templist.dat with the
// archive of their season before when asked. `folder` is the archive folder
// (read only when a league has no list_day.dat record).
PlanResult plan_search(const ChooserState& state, const SearchLists& lists, const std::string& folder);

// The team count of step 6e for one slot (exposed for tests).
int league_team_count(const ChooserState& state, int slot, const SearchLists& lists, const std::string& folder);

}  // namespace qd::analysis
