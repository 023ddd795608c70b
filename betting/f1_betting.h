#pragma once
// The Formula 1 betting window's core: the event texts of codes 4..7, the
// grid queries over the drivers' analysis table (table TMP of tmp.mdb in its
// Formula 1 layout), the selection read from the table for the shared count
// and generation, the edits of the odds panel, the uniqueness of a driver's
// schedule code, and the summary refresh of the window.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "betting/selection.h"
#include "betting/won_events.h"
#include "platform/db/db.h"

namespace qd::betting {

using F1Translate = std::function<std::string(const std::string&)>;

// evento_valore / evento_tipologia: the translated value text of codes 4..7
// ("" otherwise; identity when `translate` is empty). The two are the same
// text, which the link editor relies on.
std::string f1_evento_valore(int code, const F1Translate& translate);
std::string f1_evento_tipologia(int code, const F1Translate& translate);
// evento_valore_abbr: the short text, never translated ("" outside 4..7).
std::string f1_evento_valore_abbr(int code);

// Positions of an event code in the table and the grid.
constexpr int f1_odds_field(int code) { return code + 8; }       // "12".."15"
constexpr int f1_grid_column(int code) { return code + 1; }      // 5..8
constexpr int f1_code_of_column(int column) { return column - 1; }
constexpr bool is_f1_event_column(int column) { return column >= 5 && column <= 8; }
inline constexpr int kF1MaxDriversInPlay = 13;
inline constexpr int kF1FirstEventCode = 4;
inline constexpr int kF1LastEventCode = 7;
constexpr bool is_f1_event_code(int code) { return code >= kF1FirstEventCode && code <= kF1LastEventCode; }
// The bonus list of the window: the whole percentages 0 to 100.
inline constexpr int kF1BonusItems = 101;
inline constexpr const char* kF1EntryField = "16";   // the entry number, unique per row
inline constexpr const char* kF1CodeField = "17";

// --- grid queries ------------------------------------------------------------------
// A statement with its bound values.
struct F1Query {
    std::string sql;
    std::vector<db::Value> params;
    bool operator==(const F1Query&) const = default;
};
// The header sort of button `index` (0..8): all drivers or only those with a
// chosen event, only frequent drivers ("si" in "21") when `frequent`.
// 1..3 alphabetical with the championship descending; 8 championship then
// driver; 0 and 4..7 by val() of the text descending, ties by championship
// descending. Other rows keep the table's order among equals.
F1Query f1_grid_query(int index, bool in_play, bool frequent);
// The in-play view opened by "Piloti in Gioco": rows with a chosen event, in
// table order.
F1Query f1_in_play_query();
// The generation's order: by schedule code, drivers without one first.
inline constexpr const char* kF1CodeOrderQuery = "SELECT * FROM TMP ORDER BY \"17\" ASC, \"16\" ASC";

// --- selection --------------------------------------------------------------------
// One driver entry as the count, the generation and the odds panel read it.
struct F1Entry {
    std::int64_t entry = 0;          // "16"
    std::string gp_number;           // "0": with the circuit, the grand prix of the entry
    std::string circuit;             // "1"
    std::string driver, team;        // "2", "3"
    std::string archive_file;        // "8"
    std::optional<double> code;      // "17"
    std::string championship;        // "20"
    std::array<std::optional<float>, 4> odds{};  // "12".."15" (codes 4..7)
    int event_count() const;
};
// Every row of an open recordset from its first, in its order.
std::vector<F1Entry> read_f1_entries(db::Recordset& recordset);
// Every row of the table in schedule-code order (Null codes first).
std::vector<F1Entry> read_f1_entries_by_code(db::Database& tmp);

// The shared selection rows of the entries in play, in the given order:
// match number := val() of the championship label (0 for a label), code
// "17" as text, events ascending with their odds texts.
std::vector<SelectionRow> f1_selection_rows(const std::vector<F1Entry>& entries);
// Count over every row of the table (not only the rows a filter shows).
BetCount count_f1_bets(db::Database& tmp);

// What the Formula 1 bets carry besides the shared list, per driver in play
// (element d - 1 for driver d).
struct F1BetExtras {
    std::vector<std::string> circuits;        // "1", "..." when empty
    std::vector<std::string> archive_files;   // "8", "..." when empty
    std::vector<std::string> championships;   // "20" as text, for the printouts
};
struct F1Generation {
    GeneratedBetList list;  // matches[d].name "driver - team", .code "17" or "..."
    F1BetExtras extras;
};
// The bets of the entries in play in `entries`' order (callers pass the
// schedule-code order, or the grid's for the decomposition). Throws
// qd::Error as generate_bets does.
F1Generation generate_f1_bets(const std::vector<F1Entry>& entries, std::uint64_t limit = kMaxIntegralBets,
                              const GenerationProgress& progress = {});

// --- the grid's counts ---------------------------------------------------------------
struct F1SelectionCount {
    std::int64_t events = 0;
    std::int64_t drivers = 0;
};
F1SelectionCount count_f1_selection(const std::vector<F1Entry>& entries);
// Whether a click on an event of `entry` stays within 13 drivers in play
// (counted over every row of the table).
bool f1_click_within_limit(const std::vector<F1Entry>& all_entries, std::int64_t entry);

// --- odds panel -----------------------------------------------------------------------
// The other drivers' entries holding `code` ("17" = code, "2" different from
// `driver` by the database's text rules), in table order.
struct F1CodeHolder {
    std::int64_t entry = 0;
    std::string driver;
};
std::vector<F1CodeHolder> f1_code_holders(db::Database& tmp, double code, const std::string& driver);
// Every other driver's entry gives up `code` ("17" := Null).
void f1_take_code(db::Database& tmp, double code, const std::string& driver);
// "Conferma" of one entry: the odds in the event's field, "17" := the code
// box's number or Null for "------". Throws on database errors.
void f1_store_odds(db::Database& tmp, std::int64_t entry, int code, const std::string& odds_item,
                   const std::string& code_box);
// "Annulla": the event's odds Null ("17" untouched).
void f1_withdraw_odds(db::Database& tmp, std::int64_t entry, int code);
// "Cancella Selezioni": every row's odds "12".."15" Null.
void f1_clear_all_odds(db::Database& tmp);
// The schedule codes as the panel's code box shows them: "0000".."9999" or
// "------" for none.
std::string f1_code_box_text(const std::optional<double>& code);
// The odds box text of a stored odds ("------" for none).
std::string f1_odds_box_text(const std::optional<float>& odds);
// Snapshot and restore of the codes of every row, so a refused "Conferma"
// leaves them all as they were.
std::vector<std::pair<std::int64_t, std::optional<double>>> f1_codes_snapshot(db::Database& tmp);
void f1_restore_codes(db::Database& tmp, const std::vector<std::pair<std::int64_t, std::optional<double>>>& codes);

// --- win check --------------------------------------------------------------------
// The won events of each driver in play (element a for driver a, in the
// generation's order; element 0 unused) from his positions.
struct F1CheckedDriver {
    F1Entry entry;
    std::optional<float> start, arrival;  // "18", "19" after the lookup
};
std::vector<WonCodes> f1_won_by_driver(const std::vector<F1CheckedDriver>& drivers);
// The drivers in play whose chosen events cannot be judged (a position
// missing), by name.
std::vector<std::string> f1_unjudged_drivers(const std::vector<F1CheckedDriver>& drivers);

// --- summary ------------------------------------------------------------------------
// aggiorna_prospetto, steps 2-6: drivers in play, "Scomposizione" by the two
// counts; true when the count is "1" and the caller must generate before
// f1_refresh_finish.
bool f1_refresh_start(BettingSummary& s, std::int64_t drivers_in_play);
// Step 7: the three states by lblscomgen.
void f1_refresh_finish(BettingSummary& s);

// "Importo Unitario Scommessa" followed by eleven blanks: the caption the
// window shows untranslated in front of the unit stake.
inline constexpr const char* kF1UnitStakeCaption = "Importo Unitario Scommessa           ";

}  // namespace qd::betting
