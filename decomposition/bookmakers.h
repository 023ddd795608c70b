#pragma once
// Odds and codes of up to ten bookmakers for every entry of a decomposition,
// the bookmaker files of the program folder (bkm.dat, bkm2.dat, bkm3.dat),
// the checks of the odds panel, the red dots, and the best-bookmaker
// development: each bet put on the bookmaker whose odds pay it best, with the
// multiple-bet bonus of four bookmaker names.
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decomposition/bet_records.h"
#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

inline constexpr int kBookmakers = 10;

// Odds (as typed, 0 none; a double holds every figure the box takes to the
// cent) and own event codes (0 none) of bookmakers 1..10 for entries 1..N
// (the event rows in hand-over order).
class BookmakerOdds {
public:
    BookmakerOdds() = default;
    explicit BookmakerOdds(int entries) { resize(entries); }
    // ridimensiona_quote: N entries, every value 0.
    void resize(int entries);
    int entries() const { return entries_; }
    // Entry e 1..N, bookmaker b 1..10; out of range reads 0 / throws on write.
    double odds(int e, int b) const;
    std::int64_t code(int e, int b) const;
    void set(int e, int b, double odds, std::int64_t code);
    // Bookmakers quoting entry e (odds above 0).
    int quoting(int e) const;
    bool operator==(const BookmakerOdds&) const = default;

private:
    std::size_t at(int e, int b) const;
    int entries_ = 0;
    std::vector<double> odds_;
    std::vector<std::int64_t> codes_;
};

// controllo_quote: every entry has odds of bookmakers 1 and 2.
bool controllo_quote(const BookmakerOdds& odds);

// The red dot of each displayed row 1..N (element 0 unused): shown when the
// entry on that row is quoted by two bookmakers or more. `row_map` gives for
// each entry (1..N) the row that shows it.
std::vector<bool> red_dot_rows(const BookmakerOdds& odds, const std::vector<int>& row_map);

// --- the bookmaker files ---------------------------------------------------------
// One bookmaker column of bkm3.dat / bkm.dat: its name and the reserved
// second value, kept as text.
struct BookmakerColumn {
    std::string name;
    std::string reserved = "1";
    bool operator==(const BookmakerColumn&) const = default;
};
using BookmakerColumns = std::array<BookmakerColumn, kBookmakers>;

// How the reserved value is written: a bare number (the odds panel) or in
// double quotes (a reopened saved decomposition).
enum class ReservedForm { Number, Quoted };

// Columns read from file bytes (Windows-1252): line n gives column n; lines
// beyond ten are ignored; columns without a line keep `defaults`. A line is
// the name in double quotes, then optionally the reserved value, a bare
// number or a text in double quotes, kept as the text read. Throws
// qd::RecordError (with the line) on any other line, so that every column
// read can be written back.
BookmakerColumns parse_bookmaker_columns(std::string_view bytes, const BookmakerColumns& defaults = {});
// The ten lines: the name in double quotes, then the reserved value: quoted,
// or bare: its text as read when that is a number (never reformatted), else
// its leading digits, else 0.
std::string bookmaker_columns_bytes(const BookmakerColumns& columns, ReservedForm form = ReservedForm::Number);
// bkm3.dat when the odds panel opens and finds none: ten empty names.
BookmakerColumns empty_bookmaker_columns();
// bkm.dat when the best-bookmaker development finds none: "Bookmaker 1" ...
BookmakerColumns default_best_bookmaker_columns();
// Reads an existing bookmaker file. Throws qd::FileError, or qd::RecordError
// whose text names the file and the line.
BookmakerColumns read_bookmaker_file(const std::filesystem::path& file, const BookmakerColumns& defaults = {});
// Reads `file`, creating it with `created` first when it is missing.
// Throws qd::FileError / qd::RecordError (naming the file and line).
BookmakerColumns load_bookmaker_columns(const std::filesystem::path& file, const BookmakerColumns& created);
// Writes the file whole (the old one stays when the write fails: throws
// qd::FileError).
void save_bookmaker_columns(const std::filesystem::path& file, const BookmakerColumns& columns,
                            ReservedForm form = ReservedForm::Number);
// bkm2.dat from the suggestion list.
std::string suggestion_list_bytes(const std::vector<std::string>& names);
void save_suggestion_list(const std::filesystem::path& file, const std::vector<std::string>& names);

// --- the odds panel ---------------------------------------------------------------
// What the panel holds for one entry: per bookmaker the name, the code text
// and the odds text as typed, and the reserved value of the name box.
struct OddsPanelInput {
    std::array<std::string, kBookmakers> names, codes, odds;
    std::array<std::string, kBookmakers> reserved{"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"};
};
// The outcome of "Conferma": either a refusal (message pieces in Italian,
// each translated apart, joined by line breaks) or the values to store.
struct OddsPanelConfirm {
    std::vector<std::string> refusal;  // empty: accepted
    BookmakerColumns columns;
    std::array<double, kBookmakers> odds{};
    std::array<std::int64_t, kBookmakers> codes{};
    bool accepted() const { return refusal.empty(); }
};
OddsPanelConfirm check_odds_panel(const OddsPanelInput& in);

// What the panel stores, as a saved decomposition must hold it too: odds of
// 0 (none) or from 1,00 up to kLargestBookmakerOdds, and a code of at most
// fifteen digits. The odds box takes any number and shows it "###,##0.00"
// (a bookmaker may offer 250 or 500 on an outsider): the one bound is the
// largest figure the windows show to the cent, 9.999.999.999.999,99, as for
// every amount; odds past it no figure shows (not the box's, nor the total
// odds of a bet holding them, which are never below them).
inline constexpr double kLargestBookmakerCode = 999999999999999.0;
inline constexpr double kLargestBookmakerOdds = 9'999'999'999'999.99;
inline constexpr const char* kBookmakerOddsTooHigh = "La quota inserita è più alta di 9.999.999.999.999,99:";
bool bookmaker_odds_fit(double odds);
// Whether column i (0..9) is one the panel writes: a name of the characters
// its name box takes, not the name of an earlier column (the reserved value
// goes back as it was read, whatever it holds).
bool bookmaker_column_fits(const BookmakerColumns& columns, std::size_t i);
// The suggestion list after "Conferma": every name not in it (exactly)
// appended in column order, an empty name too.
std::vector<std::string> updated_suggestions(std::vector<std::string> list, const BookmakerColumns& columns);

// The texts the panel shows for stored values.
std::string odds_box_text(double odds);           // "###,##0.00" above 0, else "0"
std::string code_box_text(std::int64_t code);     // "0000" above 0, else "0"
// Focus lost: the box's text tidied.
std::string tidy_code_text(std::string_view text);
std::string tidy_odds_text(std::string_view text);
// Characters the boxes accept (Backspace is 8); 0 drops the key; the odds
// box turns a point into a comma.
char filter_code_key(char key);
char filter_odds_key(char key);
bool name_key_accepted(char key);

// The first entry of the suggestion list, in list order, that begins with
// `typed` (letter case ignored); nullopt for none or an empty text.
std::optional<std::size_t> find_suggestion(const std::vector<std::string>& list, std::string_view typed);

// Name-box completion: the box's text and selection after a change.
struct CompletionResult {
    std::string text;
    int selection_start = 0;  // the caret after the typed characters (in characters)
    int selection_length = 0; // the completed tail, selected (in characters)
    std::optional<std::size_t> list_index;
};
CompletionResult complete_name(const std::vector<std::string>& list, std::string_view typed);

// --- best-bookmaker development ---------------------------------------------------------
// Bonus percentage by group size k (0 for k < 4).
int multiple_bonus_percent(int k);
// Whether a bookmaker name earns the bonus: upper-cased, equal to one of
// "SNAI", "MATCH POINT", "STRIKE", "TOTOSÌ", "TOTOSI" exactly.
bool earns_multiple_bonus(std::string_view name);

struct BestBookmaker {
    double total = 0.0;   // as recorded: the bet's total odds, to the cent
    int bookmaker = 0;    // 0: no bookmaker quotes every event of the bet
};
// The bet with rows `rows` (display rows, bit r - 1): bookmakers 1..10 in
// turn, the decimal product of the odds of the entries its rows show
// (`row_to_entry[r]`) with the bonus by name and size; a candidate replaces
// the choice only when strictly greater than the total recorded so far, its
// total odds by their one rule (decomposition/total_odds.h: to the cent, an
// exact half to the even cent). Throws qd::Error when a product is beyond
// the range of a Single, in which the bet's text writes it.
BestBookmaker best_bookmaker(std::uint32_t rows, const BookmakerOdds& odds, const std::vector<int>& row_to_entry,
                             const std::array<std::string, kBookmakers>& names);

// One pass over the bets of the walked groups (index g = k - 2; nullptr
// skips the group). `lists` (when given) limits each group to its listed
// bets (1-based numbers), the filtered development. The tables are developed
// into copies, handed back whole; a failure throws and leaves the originals.
struct BestBookmakerPass {
    std::array<std::optional<GroupTable>, kGroupCount> tables;  // the developed groups
    rt::Cents win_min, win_max;  // odds x net stake over the developed bets
    std::int64_t bets = 0;
};
BestBookmakerPass best_bookmaker_pass(const std::array<const GroupTable*, kGroupCount>& groups,
                                      const std::array<std::vector<std::uint32_t>, kGroupCount>* lists,
                                      const BookmakerOdds& odds, const std::vector<int>& row_to_entry,
                                      const std::array<std::string, kBookmakers>& names, double kept_tax_percent);

// The refusals of switching the development on (Italian pieces, one per line);
// empty when it may go on.
inline constexpr std::int64_t kMaxBestBookmakerBets = 20000;
std::vector<std::string> best_bookmaker_refusal(std::int64_t bets_shown, const BookmakerOdds& odds);

// --- switching the development on and off over the window model ----------------------------
// The caption of Command5 while the development is on (never translated).
inline constexpr const char* kSveOn = "Annulla SVE";
inline constexpr const char* kSveOff = "SVE";

// What the window needs to switch on: the bets shown (lblscomgen), the
// odds, the names read from bkm.dat, the stake-tax list's position and text,
// and the filtered lists when " Sviluppo Filtrato" is enabled (nullptr: the
// integral development).
struct SveRequest {
    std::int64_t bets_shown = 0;
    const BookmakerOdds* odds = nullptr;
    std::array<std::string, kBookmakers> names;
    int tax_index = 0;
    const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered = nullptr;
};
struct SveOutcome {
    std::vector<std::string> refusal;  // Italian pieces, one per line; nothing changed
    std::exception_ptr failure;        // the pass failed (its error): bets and tax as before
    bool switched_on = false;
    rt::Cents win_min, win_max;
    std::string lblvinmin, lblvinmax;
    // The walked groups' tables as they were before the pass: switching off
    // gives their bets back their own odds from these.
    std::array<std::optional<GroupTable>, kGroupCount> before;
};
// Switching on (Command5_Click with "SVE"): the refusals; then the pass over
// the ticked and enabled groups into copies. Only a pass that succeeds
// commits: the developed tables, the tax list disabled where it stands (the
// stakes carry its tax, and every figure takes it as they do), the saved tax
// position in `saved_tax_index`, the caption "Annulla SVE". The win range
// (the model's hook) runs before the pass's own minimum and maximum are
// returned.
SveOutcome switch_best_bookmakers_on(DecompositionModel& model, const SveRequest& request, int& saved_tax_index);
// The pass again while the development is in force, over bets developed
// anew (another unit stake or bonus): no refusal, the tax list untouched;
// `before` holds the tables just developed. Nothing happens while the
// development is off.
SveOutcome redevelop_best_bookmakers(DecompositionModel& model, const SveRequest& request);
// The bets the pass walks: every bet of the ticked and enabled groups, or
// their bets listed in `filtered` (the kept bets of the link filter).
std::int64_t best_bookmaker_bets(const DecompositionModel& model,
                                 const std::array<std::vector<std::uint32_t>, kGroupCount>* filtered);
// Switching off: the caption "SVE", the tax text of `saved_tax_text`, the
// list enabled again. Every bet of a ticked group kept in `before` (the
// tables before switching on, bet for bet the same bets) gets its own odds
// back and loses its bookmaker, keeping its stake, won flag and reduction
// mark, so a stabilisation or a reduction in force stays as it was; any
// other ticked group is developed anew.
void switch_best_bookmakers_off(DecompositionModel& model, const std::string& saved_tax_text,
                                const std::array<std::optional<GroupTable>, kGroupCount>* before = nullptr);

// The display row -> entry map from the model's entry -> row map.
std::vector<int> entries_of_rows(const std::vector<int>& row_map);

}  // namespace qd::decomposition
