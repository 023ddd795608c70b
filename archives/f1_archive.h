#pragma once
// Formula 1 and motorbike archives f1####.mdb: creation, the position codes,
// the rows in their display orders, the integrity check, the row editor's
// rules, the name dictionaries, whole grands prix (copy of the newest one and
// a typed list of participants) and the grand prix view.
//
// Tables (fields in this order):
//   archivio   ID counter, gpn, data Date, circuito, pilota, team, pos_p, pos_a,
//              analizzare Boolean; unique index gp1 on (data, pilota)
//   desc       serie, stagione, squadre ("moto" for a motorbike championship)
//   archivio2  ID counter, piloti, granpremi, scuderie: one name per row, each
//              column under its own unique index (any number of unset values)
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"   // f1_archive_prefix, is_archive_file_name
#include "archives/league_layout.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::archives {

// ---- position codes ------------------------------------------------------
// Stored "75" (arrival only) shows "C" (classified, place not given), "100"
// (arrival only) shows "N" (not classified), "200" shows nothing (no result).
inline constexpr std::string_view position_classified = "75";
inline constexpr std::string_view position_not_classified = "100";
inline constexpr std::string_view position_none = "200";

enum class PositionKind { Start, Arrival };

// The text a box or grid cell shows for a stored position (unset shows "").
std::string shown_position(PositionKind kind, const Cell& stored);
// The text stored for a typed position: "" -> "200"; for an arrival "N" ->
// "100" and "C" -> "75" (capitals only); anything else as typed.
std::string stored_position(PositionKind kind, std::string_view typed);
// A position as the grand prix view accepts it: empty, digits only, or (for
// an arrival) exactly "N" or "C".
bool position_text_valid(PositionKind kind, std::string_view typed);
// A position as the editors take it from the user: empty (nothing entered),
// a place 1 to 74 in one or two digits (75 and 100 are the codes' stored
// forms), or for an arrival "C" or "N" (also typed in lower case). Blanks at
// both ends are ignored.
inline constexpr int max_typed_place = 74;
bool typed_position_valid(PositionKind kind, std::string_view typed);
// What a position may be, said when one is refused (Italian, for
// mod_var::translate_text).
std::string_view typed_position_rule(PositionKind kind);

// ---- rows ---------------------------------------------------------------------
struct F1Row {
    std::int64_t id = 0;
    Cell gpn;
    std::optional<rt::Date> data;
    Cell circuito, pilota, team, pos_p, pos_a;
    bool analizzare = false;
    bool operator==(const F1Row&) const = default;
};

// The grid text of field j (1 gpn .. 7 pos_a): the arrival by its code,
// a start of "200" empty, a date "dd/mm/yyyy", unset empty.
std::string f1_cell_text(const F1Row& row, int field);

// What the archive window shows: the whole championship (by date, then by
// the numeric arrival position), one grand prix by name (by the numeric
// arrival position) or one driver (by date). An unset position sorts as "200"
// (no result).
struct F1View {
    enum class Kind { All, Circuit, Driver } kind = Kind::All;
    std::string name;   // circuit or driver (exact, without regard to case)
    bool operator==(const F1View&) const = default;
};

// What the next load of the archive window shows. A detail view (one grand
// prix or one driver) is shown again by exactly one reload (the reload that
// follows an edit, or a click on another championship), then the whole
// championship; cancelling the detail goes straight back to all rows.
struct F1GridSource {
    F1View view;                 // the detail chosen last
    bool detail_view_flag = false;
    void show_detail(F1View detail) { view = std::move(detail); detail_view_flag = true; }
    void cancel_detail() { detail_view_flag = false; }
    // The view of this load; clears the flag.
    F1View next_load()
    {
        F1View v = detail_view_flag ? view : F1View{};
        detail_view_flag = false;
        return v;
    }
};

struct F1Rows {
    std::vector<F1Row> rows;
    // Rows whose date the database cannot read as a date: left out and
    // counted, never deleted.
    std::int64_t unreadable = 0;
};
F1Rows load_f1_rows(db::Database& database, const F1View& view = {});

// Deletes in one statement every row lacking gpn, data, circuito, pilota or
// team (a provisional row left behind included); rows lacking positions stay.
// Returns the rows deleted; throws db::DbError when they cannot be deleted
// (for instance a read-only file), leaving the archive as it was.
std::int64_t check_integrity(db::Database& database);

// ---- creation -------------------------------------------------------------
// The championships offered by the creation window, "Altro . . . " last.
inline constexpr std::array<std::string_view, 5> f1_championship_entries = {
    "Formula 1", "Motomondiale - MotoGP", "Motomondiale - 250", "Motomondiale - 125", "Altro . . . "};
inline constexpr int f1_other_entry = 4;

struct F1Creation {
    std::string entry;                       // the chosen list entry
    std::optional<std::string> typed_name;   // the name typed under "Altro . . . "
    std::string season;                      // "2011"
    std::string name() const { return typed_name ? *typed_name : entry; }
    // desc.squadre is "moto" only for a chosen entry beginning with "Moto"
    // (exact case); a typed name never makes a motorbike championship.
    bool motorbike() const { return !typed_name && entry.starts_with("Moto"); }
};

// A championship of motorbikes: its desc.squadre reads "moto" (what the
// creation and the update write for one); anything else is Formula 1.
inline bool motorbike_championship(const DescRow& desc)
{
    return desc.squadre && *desc.squadre == "moto";
}

// The season years offered (1990 up to the year after `today`, never short of
// 2024; oldest first) and the one chosen at first: the current year from
// July, the previous one until June; the first year when the date lies
// outside the list.
inline constexpr int f1_first_season = 1990;
int f1_season_count(const rt::Date& today);
int default_f1_season_index(const rt::Date& today);

db::TableDef f1_archivio_table_def();
db::TableDef f1_dictionary_table_def();
// Creates the archive at `path` (which must not exist) with its three tables
// and the desc row; a failed step removes the partial file and throws.
void create_f1_database(const std::filesystem::path& path, const DescRow& desc);
// Form_f1a.creazione_campionato: creates the next free f1####.mdb in
// `folder`, whole (create_archive_whole); returns its name.
// ArchiveLimitError when all 9998 are taken; any other failure throws (no
// partial file is left).
std::string create_f1_archive(const std::string& folder, const F1Creation& choice);

// ---- list of archives ---------------------------------------------------------
// The list of archives itself is archive_list_panel.h (ArchiveKind::Formula1).
// A championship of this name and season is listed (exact comparisons).
bool championship_listed(const std::vector<ArchiveListRecord>& records, std::string_view name,
                         std::string_view season);
// Opens an archive of the folder for the archive window (exclusive). Only a
// name of the form f1####.mdb is accepted (qd::Error otherwise).
db::Database open_f1_archive(const std::string& folder, std::string_view file_name, bool exclusive = true);

// ---- name dictionaries -------------------------------------------------------
enum class Dictionary { Drivers, GrandsPrix, Teams };   // piloti, granpremi, scuderie
// The dictionary name for a typed beginning: a name equal to it (case
// ignored) first, else the first name in alphabetical order that begins with
// it (wildcard characters are plain); nullopt when none.
std::optional<std::string> complete_name(db::Database& database, Dictionary dictionary, std::string_view typed);
// Adds each non-empty name its dictionary lacks (compared without regard to case).
void add_to_dictionaries(db::Database& database, std::string_view driver, std::string_view grand_prix,
                         std::string_view team);

// ---- row editor ------------------------------------------------------------------
// The seven boxes of the editor: N. GP, Data, Gran Premio, Pilota, Team,
// Posizione di partenza, Posizione di arrivo.
using RowBoxes = std::array<std::string, 7>;

// The boxes for a stored row (positions by their codes; an unset date shows today).
RowBoxes boxes_from_row(const F1Row& row, const rt::Date& today);
// The boxes of a new row: the number, date and grand prix of the last row
// shown (today's date alone when none is shown). `focus` is the box to type
// in next: Pilota after a prefill, else N. GP.
struct NewRowStart {
    RowBoxes boxes;
    int focus = 0;
};
NewRowStart new_row_start(const std::vector<F1Row>& shown, const rt::Date& today);

// The grand prix number stored for a typed one: the number it begins with
// ("07" -> "7", "12a" -> "12"), "0" when it begins with none.
std::string stored_gp_number(std::string_view typed);

// Stores a provisional row (today's date alone) and returns its identity.
std::int64_t add_provisional_row(db::Database& database, const rt::Date& today);
// Deletes the row with this identity while it is still provisional (no
// number, grand prix, driver or team); true when a row was deleted.
bool delete_provisional_row(db::Database& database, std::int64_t id);
// Deletes the row with this identity; false when there is none.
bool delete_f1_row(db::Database& database, std::int64_t id);
std::optional<F1Row> read_f1_row(db::Database& database, std::int64_t id);

struct SaveResult {
    enum class Outcome {
        Saved,
        Incomplete,   // one of N. GP, Data, Gran Premio, Pilota, Team empty (or blank)
        UnreadableDate,  // Data holds a text that is not a whole date (box 1)
        Duplicate,    // another row has this date and driver (the row keeps its stored values)
        Missing,      // the row is gone
        Unstorable,   // a name holds a character the files cannot hold
        BadPosition,  // a position that typed_position_valid refuses (box 5 or 6)
    } outcome = Outcome::Saved;
    int box = -1;               // Unstorable, BadPosition: the box; Incomplete: the first empty box
    std::string character;      // Unstorable: the character
};
// cmdsalva: writes the boxes (trimmed) into the row `id` and adds the names to
// the dictionaries, all in one transaction. `loaded`: the boxes as the stored
// row filled them (boxes_from_row) when a stored row is edited: a position
// box that still shows what it was loaded with keeps the stored position as
// it is, unchecked (a position an earlier version stored, "100", "0", "x",
// stays); only a position the user changed is checked and written.
SaveResult save_row(db::Database& database, std::int64_t id, const RowBoxes& boxes,
                    const std::optional<RowBoxes>& loaded = std::nullopt);

// The first character (UTF-8) of `text` that Windows-1252 cannot hold; ""
// when it holds all of it.
std::string unstorable_character(std::string_view text);

// ---- whole grands prix --------------------------------------------------------------
struct GrandPrixHeader {
    std::string gpn;       // as typed
    std::string data;      // "dd/mm/yyyy" or "dd/mm/yy"
    std::string circuito;
};

struct GrandPrixResult {
    enum class Outcome {
        Written,
        Incomplete,         // header box empty (box says which)
        InvalidDate,        // the date box holds no valid date (box 1)
        ListIncomplete,     // typed list: a row lacks driver or team (row says which)
        RepeatedDriver,     // typed list: a driver twice (row of the second)
        Duplicate,          // a driver already stored on that date (row / driver)
        Unstorable,         // a name the files cannot hold
    } outcome = Outcome::Written;
    std::int64_t rows = 0;  // rows written (Written)
    int box = -1;           // header box 0 number, 1 date, 2 name
    int row = -1;           // row of the typed list
    bool team = false;      // ListIncomplete: the team box (else the driver box)
    std::string driver;     // Duplicate / RepeatedDriver / Unstorable: the name
    std::string character;  // Unstorable
};

// "Nuovo GP" of the editor: in one transaction, deletes the provisional row
// `provisional_id` (when given), then writes one row per driver of the newest
// grand prix (every row of the newest date, drivers in name order) with the
// header's number, date and name and no result. All or nothing: a driver
// already stored on the new date leaves the archive as it was, provisional
// row included. Written with rows 0 when the archive holds no grand prix.
GrandPrixResult copy_newest_grand_prix(db::Database& database, const GrandPrixHeader& header,
                                       std::optional<std::int64_t> provisional_id);

struct TypedEntry {
    std::string driver;
    std::string team;
};
// The typed list checked before anything is written: header, then each row
// (driver and team given), then no driver twice.
GrandPrixResult validate_typed_grand_prix(const GrandPrixHeader& header, const std::vector<TypedEntry>& entries);
// Checks, then writes one row per entry in one transaction (all or nothing).
GrandPrixResult write_typed_grand_prix(db::Database& database, const GrandPrixHeader& header,
                                       const std::vector<TypedEntry>& entries);

// The drivers and teams of the newest grand prix (every row of the newest
// date, drivers in name order, as the editor's copy takes them): the list
// the typed-list panel opens with. Empty in an archive without one.
std::vector<TypedEntry> newest_grand_prix_entries(db::Database& database);

// The number proposed for a new grand prix: the greatest stored number
// (compared as numbers) + 1; 1 in an archive without numbers.
std::int64_t proposed_gp_number(db::Database& database);

// ---- grand prix view ------------------------------------------------------------
// One entry per run of consecutive rows of one circuit, in date order.
std::vector<std::string> grand_prix_names(db::Database& database);
// The rows of every grand prix of that name, by the numeric start or arrival
// position (ties in date order).
std::vector<F1Row> grand_prix_rows(db::Database& database, std::string_view circuit, PositionKind order);
// "Gran Premio n. <gpn> - <circuito>  (<dd/mm/yyyy>)"; `prefix` is the
// translated "Gran Premio n. ".
std::string grand_prix_description(const F1Row& first, std::string_view prefix);
// Height of each list: rows (header included) x row height + 40 below 22
// rows, else room for 21 rows (the list scrolls).
double grand_prix_grid_height(int rows_with_header, double row_height);
// Writes a corrected position of the row (date, driver); false when there is
// no such row or the text is not a valid position (nothing written).
bool write_position(db::Database& database, const rt::Date& date, std::string_view driver, PositionKind kind,
                    std::string_view typed);

}  // namespace qd::archives
