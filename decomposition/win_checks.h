#pragma once
// Win checks of the decomposition windows (football and Formula 1): each event
// row's result looked up in its archive and judged by its event code, the won
// flags of the bets refreshed from the rows' marks, and the winning bets of
// the development on view listed with their count and total.
//
// The real checks look every row up first; only when every row has a result
// do the rows' marks become exactly the looked-up ones. The checks set the
// bets' won flags and nothing else (best-bookmaker odds, stabilised stakes
// and reduction marks stay): each win is listed as the viewer and the
// printouts show that bet's win, with the bonus, to the cent, and the total
// is the sum of the wins listed (betting/listed_wins.h).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_lookups.h"
#include "betting/listed_wins.h"
#include "betting/won_events.h"
#include "decomposition/bet_records.h"
#include "decomposition/combinations.h"
#include "decomposition/decomposition_model.h"
#include "decomposition/f1_bets.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::decomposition {

// ---- event codes of the rows ------------------------------------------------

// The football code of a row's type and value texts, compared exactly; under
// "Und./Over" every value but "Und." is Over (30). nullopt when none.
std::optional<int> football_event_code(std::string_view type_text, std::string_view value_text);
// The Formula 1 code 4..7 of a row's event text, Italian or as `translate`
// gives it in the current language; nullopt when none.
std::optional<int> f1_event_code(std::string_view event_text,
                                 const std::function<std::string(std::string_view)>& translate = {});

// ---- judging ----------------------------------------------------------------

// Whether the football event `code` is won by the result (the betting rule
// with the hnd.dat handicap). A negative goal count decides nothing: a
// negative full-time count wins no event, a negative half-time count none of
// the half-time events.
bool judge_football(int code, const betting::MatchResult& result, const betting::WonEventsHandicap& handicap);

enum class F1Verdict { Won, Lost, NoResult };
// The Formula 1 rule of one event code 4..7 on the start and arrival
// positions (Null = nullopt): classified below 100, not classified 100,
// winner 1, pole 1; a position of 200 or more, or Null, is no result.
F1Verdict judge_f1(int code, std::optional<float> pos_p, std::optional<float> pos_a);

// ---- league lookup ------------------------------------------------------------

enum class ResultStatus { NotFound, NoResult, Found };
struct LeagueLookup {
    ResultStatus status = ResultStatus::NotFound;
    betting::MatchResult result;
};
// The meeting of home and away (first 14 characters, exact) nearest to match
// day `day`, walking the days down to 1 and stopping at the first meeting.
// The slots of a day are the teams / 2 (26 teams for "HO1"/"HO2"), never
// past the cells the day holds. Throws db::DbError when the archive cannot be
// read.
LeagueLookup find_league_result(db::Database& archive, std::int64_t day, std::string_view home,
                                std::string_view away);

// ---- the rows of a real check ---------------------------------------------------

struct FootballCheckRow {
    std::string match_text;         // lbldesc: home "-" away
    std::string home, away;         // full names when known ("" when only the text is)
    std::int64_t match_day = 0;     // lblserie Tag ("0" cup)
    std::string archive_file;       // lblcod Tag: ca####.mdb / cl####.mdb
    std::optional<rt::Date> date;   // cup: the meeting's date when known
    int event_code = 0;             // 3..65; 0 when the row's texts name no event
};

struct F1CheckRow {
    std::string driver;        // lbldesc
    std::string grand_prix;    // lblserie
    std::string archive_file;  // lblcod Tag: f1####.mdb
    int event_code = 0;        // 4..7; 0 when the text names no event
    std::string gp_number;     // the grand prix's number (lblserie Tag); "" not known
};

// Why a real check stops before changing anything.
enum class StopReason {
    MissingResult,    // a row's match has no result yet (or is not in its archive)
    SeveralMeetings,  // a cup pair that meets more than once, and no date
    UnusableArchive,  // the row's archive name is not a bare archive name or cannot be opened
};
struct CheckStop {
    StopReason reason = StopReason::MissingResult;
    int row = 0;          // 1-based
    std::string subject;  // the match (SeveralMeetings) or the archive (UnusableArchive)
};

// The marks of rows 1..N (bit r - 1 = row r won), or where the check stops.
struct RowMarks {
    std::uint32_t won_rows = 0;
    std::optional<CheckStop> stop;
};

// Looks up and judges every row; each archive is opened once, read-only, from
// the folder only. Never throws.
RowMarks look_up_football_rows(const std::string& archive_folder, const std::vector<FootballCheckRow>& rows,
                               const betting::WonEventsHandicap& handicap);
RowMarks look_up_f1_rows(const std::string& archive_folder, const std::vector<F1CheckRow>& rows);

// The full team names and, for a cup match, the date of every football row
// that lacks them: a decomposition read back from its file keeps only each
// row's match text, archive and match day. They come from the row's own
// archive, from the meeting whose two names, whole or in the grid's form,
// make the row's match text: for a league row the nearest at or before the
// row's match day, for a cup row the newest dated one (the meeting the
// decomposition's date lookup names). A row found nowhere keeps what it had.
// Each archive is opened once, read-only. Never throws.
void restore_row_teams(std::vector<EventRow>& rows, int row_count, const std::string& archive_folder);

// The first of rows 1..N (0-based) whose league archive is at hand and whose
// match day (the Tag of lblserie) is no day of that league: the digits of a
// day from 1 to the league's last, as the hand-over writes it. Cup rows,
// and rows whose archive is missing or unreadable, are left to the checks
// that read them. Each archive is opened once, read-only. Never throws.
std::optional<int> row_off_its_league(const std::vector<EventRow>& rows, int row_count, const std::string& archive_folder);

// The match-day Tag of a football event row as its file keeps it: a league
// row's match day; a cup row's "0" becomes the date "dd/mm/yyyy" of its
// meeting when the row knows it, so that a reopened row is judged and dated
// on its own meeting also when the pair met more than once in that archive
// (the group stage and the semi-final of one season). A file of an earlier
// version holds "0" there: its cup rows are given the newest meeting, as
// before.
std::string saved_match_day_tag(const EventRow& row);
// Its reverse on a row read back (its archive Tag already set): the Tag,
// and a cup row's date as the row's meeting date ("0" in the Tag).
void restore_match_day_tag(EventRow& row, const std::string& saved);

// The archive row of a football event row (archives::ArchiveLookups::
// match_date): its archive, match day, a cup meeting's date, its names and
// its text; none without an archive.
std::optional<archives::MatchRow> football_match_row(const EventRow& row);

// The texts of a stop, Italian (the window translates the fixed part).
inline constexpr const char* kMissingResultsMessage =
    "Non risultano aggiornati i risultati di una o più partite tra quelle in gioco.";
inline constexpr const char* kSeveralMeetingsMessage =
    "La partita si è giocata più volte in coppa: non si sa quale incontro controllare.";
inline constexpr const char* kUnusableArchiveMessage = "Impossibile leggere l'archivio";

// ---- the check engine ---------------------------------------------------------------

enum class Development { Integral, Filtered, Reduced };

// A bet's win as the viewer and the printouts of a decomposition window show
// it: the one rule of betting/listed_wins.h.
using BetWinRule = betting::BetWinRule;
// The rule of a window's model: its stakes, its tax (`kept_tax_percent`
// under the best-bookmaker development, else the list's), its bonus;
// `reduction_applied` when a reduction of the football window is in force.
BetWinRule bet_win_rule(const DecompositionModel& model, bool reduction_applied = false,
                        double kept_tax_percent = 0.0);

// What the check reads of the window: per group g = k - 2 its count, tick,
// filtered and reduced counts; the whole filtered and reduced sizes; the
// filtered lists (bet numbers 1-based, per group) and the reduced list (row
// numbers of the reduced group's table); how a bet's win is listed.
struct CheckInputs {
    DecompositionKind kind = DecompositionKind::Football;
    std::uint32_t won_rows = 0;
    std::array<std::int64_t, kGroupCount> counts{};
    std::array<bool, kGroupCount> ticked{};
    std::array<std::int64_t, kGroupCount> filtered_counts{};
    std::array<std::int64_t, kGroupCount> reduced_counts{};
    std::int64_t filtered_size = 0;  // lblfiltrate(12)
    std::int64_t reduced_size = 0;   // lblridotte(12)
    const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered_lists = nullptr;
    const std::vector<std::uint32_t>* reduced_bets = nullptr;
    BetWinRule win_rule;
};

struct Winner {
    std::int32_t number = 0;  // place in the development listed
    std::int32_t group = 0;   // k, 2..13
    double amount = 0.0;      // the win as listed: with the bonus, to the cent
};

struct CheckResult {
    std::vector<Winner> winners;  // of the development listed
    Development listed = Development::Integral;
    // Each development's total: the sum of its wins as listed.
    double integral_total = 0.0, filtered_total = 0.0, reduced_total = 0.0;
    double shown_total = 0.0;  // the listed development's total
    std::int64_t count() const { return static_cast<std::int64_t>(winners.size()); }
};

// Sets the won flag of every bet of the walked groups (ticked, count above 0)
// and of the reduced group from `won_rows`, then walks the integral, the
// filtered and (football) the reduced development. Nothing else of the bets
// changes. `progress` is called once per group step of each walk.
using GroupTables = std::array<GroupTable*, kGroupCount>;
CheckResult run_check(const GroupTables& tables, const CheckInputs& inputs,
                      const std::function<void()>& progress = {});
CheckResult run_check(DecompositionBetTables& tables, const CheckInputs& inputs,
                      const std::function<void()>& progress = {});
// The Formula 1 store: no reduced walk.
CheckResult run_check(F1BetTables& tables, const CheckInputs& inputs, const std::function<void()>& progress = {});
// The tables of a window's model.
GroupTables tables_of(DecompositionModel& model);

// What a check reads of a window's model (the lists are the caller's):
// counts, ticks, the filtered and reduced labels read by their leading
// number, the win rule of the model (bet_win_rule with no reduction and no
// kept tax: the football window sets those).
CheckInputs check_inputs(const DecompositionModel& model, std::uint32_t won_rows);
// The number of the progress bar's steps of a check (13, 25 or 37).
int progress_steps(const CheckInputs& inputs);
// The rows 1..N of a window as a real check reads them; a row without a
// stored code takes it from its texts (Formula 1: Italian or `translate`d).
std::vector<FootballCheckRow> football_check_rows(const DecompositionModel& model);
std::vector<F1CheckRow> f1_check_rows(const DecompositionModel& model,
                                      const std::function<std::string(std::string_view)>& translate = {});
// "Annulla Simulazione": rows 1..20 not won; the football window also sets
// every bet of every group not won, the Formula 1 window touches no bet
// (its bets are in model.f1_tables).
void cancel_simulation_marks(DecompositionModel& model);

// ---- panels -----------------------------------------------------------------------------

// The winnings panel's widths in twips for a count of winners, and the window
// size around it.
struct PanelLayout {
    int grid_width = 5010, frame6_left = 5205, panel_width = 9180, panel_height = 3315;
    int window_width = 0, window_height = 0;
};
PanelLayout winnings_panel_layout(std::int64_t winners, DecompositionKind kind);

// The blinking picture beside the simulation panel: 51 ticks, then shown.
struct BlinkState {
    int count = 0;
    bool running = false;
    bool image_visible = false;
    void start() { running = true; }
    void tick();
    void cancel() { running = false; image_visible = false; }  // the count stays
};

// The simulation column of a window: one box per row, shown for rows 1..N.
struct SimulationPanel {
    bool open = false;
    std::array<bool, kMaxEventRows> shown{};
    std::array<bool, kMaxEventRows> ticked{};
    BlinkState blink;
    void open_for(int n);
    // The rows' marks from the boxes: shown boxes set or clear, others keep.
    std::uint32_t marks(std::uint32_t current) const;
    void close();  // boxes hidden and unticked, timer stopped, picture hidden
};

// Row marks <-> the model's rows.
std::uint32_t row_marks(const DecompositionModel& model);
void set_row_marks(DecompositionModel& model, std::uint32_t marks, int first_row, int last_row);

}  // namespace qd::decomposition
