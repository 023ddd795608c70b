#pragma once
// The analysis chooser (Form_scelta_camp) without its window: the 45 league
// rows, the season lists, the mode and date window, the result options, the
// cups tick, the match-day shift list, and how the chooser opened; its
// handler rules as functions over it; its set-up from the catalogue lists and
// each league's newest archive. The window shows it and hands the search its
// ChooserState.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/search_plan.h"
#include "analysis/season_calendar.h"
#include "archives/catalogue_lists.h"

namespace qd::analysis {

enum class ChooserOpening {
    LeaguePanel,          // the main menu's football analysis, "Nuova Ricerca"
    CompactPredictions,   // the two predictions commands
    Reopening,            // a saved system read back
};

struct ChooserLeagueRow {
    std::string caption;             // lblserie(i).Caption
    bool shown = true;               // slot 25 has no row on screen
    bool ticked = false;             // Check1(i)
    bool enabled = false;            // boxes start disabled (slot 30's enabled)
    std::vector<std::string> days;   // cmbgior_camp(i) items
    int selected = -1;               // its ListIndex
    std::string oldest_season;       // Check1(i).Tag
    std::string newest_season;       // Shape3(i).Tag
    std::string newest_archive;      // lblserie(i).Tag
    std::string team_count_tag;      // cmbgior_camp(i).Tag
    std::string shown_day() const { return selected >= 0 && selected < int(days.size()) ? days[std::size_t(selected)] : ""; }
};

// The translated entries the rules compare with.
struct ChooserTexts {
    std::string finished = "Terminato";
    std::string in_course = "In Corso";
    std::string previous = "Precedente";
    static ChooserTexts translated(const std::function<std::string(std::string_view)>& translate);
};

struct ChooserModel {
    ChooserModel();

    ChooserTexts texts;
    ChooserOpening opening = ChooserOpening::LeaguePanel;
    std::array<ChooserLeagueRow, search_league_slots> leagues;
    std::array<int, search_league_slots + 1> preselected_day_index{};  // index 45 belongs to no league
    bool cups_ticked = false;                                           // Check1(45)

    // The two season lists (the same entries): CMBCAMPIONATOB2 the season
    // analysed, CMBCAMPIONATOB the season the analysis starts from.
    std::vector<std::string> season_entries;
    bool season_lists_enabled = false;
    int analysed_season_index = -1;
    int oldest_season_index = -1;
    bool in_question_shown = false;   // chkPartitaInEsame
    bool only_match_in_question = false;
    int cup_season_index = 0;         // CMBCAMPIONATOB3

    bool by_match_day = false;        // Option1(0); the first showing picks the mode
    bool mode_applied = false;        // the initial or restored mode was applied
    std::string date_text;            // txtData
    std::string days_text = "1";      // cmbGG
    bool only_without_result = false; // Check3
    bool only_with_result = false;    // Check4

    std::vector<std::string> shift_entries{"Default"};  // Combo1
    int shift_index = 0;

    // The saved-system values (process-wide in the original).
    std::int16_t analysis_mode_flag = 0;  // -1 by match day, 0 by date
    std::string analysis_date_text;
    std::string analysis_days_text = "1";

    bool shows_finished(int slot) const;
    bool any_league_ticked() const;
    // The values the search reads.
    ChooserState chooser_state(bool reopening) const;
};

// ---- handler rules ----------------------------------------------------------------

// Check1_Click(i), 0..44: ticks or unticks the league (a change runs the rule:
// a list showing "Terminato" moves to the item before it; the season lists
// are rebuilt). Returns whether the tick changed.
bool set_league_tick(ChooserModel& m, int slot, bool ticked);
// Check1_Click(45) after the box became `ticked`: with no chosen cup match
// the tick is undone; the result says whether the cup panel opens (not when
// the "..." button inverts it).
bool set_cups_tick(ChooserModel& m, bool ticked, bool chosen_list_empty, bool from_invert_button);
// Combo1_Click: does nothing while the window is hidden.
void choose_shift(ChooserModel& m, int index, bool window_visible);
// "...": inverts every enabled league not showing "Terminato", then the cups
// tick (undone at once when no cup match is chosen).
void invert_ticks(ChooserModel& m, bool chosen_list_empty);
// Option1_Click.
void choose_mode(ChooserModel& m, bool by_match_day);
// Form_Activate: the first showing applies the initial mode (by date) unless
// a restored mode was applied already; later activations change nothing.
void first_activation(ChooserModel& m);
// A saved system's mode, date and days applied by its reopening (before the
// window shows): the mode stays as restored.
struct RestoredAnalysisSettings {
    std::int16_t mode = 0;      // -1 by match day, 0 by date
    std::string date_text;      // shown as dd/mm/yyyy when a date
    std::string days_text;      // "" when none
};
void apply_restored_settings(ChooserModel& m, const RestoredAnalysisSettings& s);
// CMBCAMPIONATOB_Click.
void choose_start_season(ChooserModel& m, int index);
// txtData_LostFocus: the date rewritten as dd/mm/yyyy; false when not a date.
bool normalise_date_text(ChooserModel& m);
// Whether the date box holds a valid date (the box keeps the focus until it
// does, and the analysis by date runs only then).
bool holds_analysis_date(const ChooserModel& m);

// ---- set-up --------------------------------------------------------------------------

// ind_ult_giorn over a league season: the first match day (stored order) at
// which the search stops, and the tick it leaves.
struct FirstOpenDay {
    enum class Tick { Ticked, Unticked, Unchanged };
    int match_day = 1;
    Tick tick = Tick::Unchanged;
};
// `teams_tag`: the league's team count as the chooser holds it. A row stops
// the scan when its full-time cells 4, 5, 10, 11, 16, 17 and 22 have no value
// (a cell the table lacks has none), or when three of its first four matches
// have full-time cells that are both blank texts (a cell without value is not
// a blank text; a table of fewer than 24 fields counts its fourth match
// always). No stop: 2 x teams - 2, unticked. A match day that is not a whole
// number: 1, unchanged.
FirstOpenDay first_open_match_day(const SeasonCalendar& calendar, int teams_tag);

// What the set-up reads.
struct ChooserSetupInput {
    std::optional<std::vector<archives::LeagueListRecord>> leagues;  // list.dat (nullopt: missing)
    std::vector<archives::ListDayRecord> list_day;                   // list_day.dat
    // The calendar of a league's newest archive; throws when it cannot be read.
    std::function<SeasonCalendar(const std::string& file_name, int teams)> read_calendar;
};
// The inputs from an archive folder (list.dat read once).
ChooserSetupInput setup_input_from_folder(const std::string& folder);

// campionati_tutti: the 45 rows, their preselected match days, finished
// seasons, then the season lists.
void campionati_tutti(ChooserModel& m, const ChooserSetupInput& in);
// carica_cmbanno.
void carica_cmbanno(ChooserModel& m);
// carica_combo_scelta_giornata.
void carica_combo_scelta_giornata(ChooserModel& m);

}  // namespace qd::analysis
