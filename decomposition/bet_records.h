#pragma once
// The bets of a decomposition and their two 28-character texts.
//
// State text: "#" won flag "T"/"F", "#" total odds, "#" stake, then an
// optional "#" bookmaker ("01".."10") and an optional "#Ridotta" mark, filled
// with blanks to 28 characters. Event text: the group size as two digits,
// then each row of the bet ascending in two characters ("7 ", "12"), filled
// with blanks to 28 characters.
//
// The text procedures work on texts exactly as the window's callers use
// them; the bet store keeps compact records and builds the texts only when
// they are read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/cents.h"

namespace qd::decomposition {

inline constexpr std::size_t kCellWidth = 28;
inline constexpr int kMinGroup = 2;
inline constexpr int kMaxGroup = 13;
inline constexpr int kGroupCount = 12;  // g = k - 2, 0..11

// A text stored into a cell: blanks on the right up to 28, cut beyond.
std::string fit_cell(std::string_view text);

// Short form of a Single ("5,83", "4", "0,1695", "1,234568E+07").
std::string short_number(float value);
// Every digit a Single needs to read back as itself, decimal comma, no
// exponent ("14,999999", "191182,47"): the win tags, shown to the cent.
std::string exact_number(float value);
// Amount form "###,##0.00" ("1.234,57").
std::string amount_number(double value);
// A number field read back: blanks around ignored, "," decimal, "."
// thousands. Throws qd::ConversionError when the text is no number.
float read_number(std::string_view text);

// --- text procedures of the window (es_dati_*, aggiorna_*)
// Field n of a record ("#"-separated, field 0 before the first "#") read as
// a number; throws qd::ConversionError when there is no field n or it is no
// number.
float es_dati_single(std::string_view scommessa, int n);
// Field n, blanks included; "" when there is no field n.
std::string es_dati_str(std::string_view scommessa, int n);
// The record with field 3 replaced by `importo`; throws qd::Error when the
// record has fewer fields.
std::string aggiorna_importo(std::string_view scommessa, std::string_view importo);
// The record with field 1 replaced by `vincente`.
std::string aggiorna_vincente(std::string_view scommessa, std::string_view vincente);
// The record with field n replaced by `dati` (amount form for n = 2, else
// its plain text), blanks at both ends removed, then "#" and the bookmaker
// with two digits appended (a second bookmaker field when one is there).
std::string aggiorna_dati_sc(std::string_view scommessa, double dati, int n, int bkm);

// The event text of a bet of `k` rows given as a mask (bit r - 1 = row r).
std::string bet_event_string(std::uint32_t rows, int k);
// The rows of an event text, read two characters each after the group size.
std::vector<int> rows_of_event_string(std::string_view text);

// How a number field of a record is written.
enum class NumberForm : std::uint8_t { Short, Amount };

// One bet of a group, 16 bytes. The total odds are the bet's by their one
// rule (betting/total_odds.h), held in cents exactly, which the text writes
// as a Single; the stake holds the Single that a reader gets back from the
// record's text. The rows, the flags and the bookmaker share one word.
class BetRecord {
    std::int64_t odds_cents_ = 0;
    std::uint32_t rows_ : 24 = 0;
    std::uint32_t flags_ : 4 = 0;
    std::uint32_t bookmaker_ : 4 = 0;

public:
    static constexpr std::uint8_t kWon = 1, kOddsAmount = 2, kStakeAmount = 4, kReduced = 8;
    // The largest row a bet may hold.
    static constexpr int kMaxRow = 24;

    float stake = 0.0f;

    // The total odds: in cents, and as the double nearest to them.
    rt::Cents total_odds() const { return rt::Cents::of(odds_cents_); }
    double odds() const { return static_cast<double>(odds_cents_) / 100.0; }
    // Throws qd::Error for a figure below 0 or beyond the largest total
    // odds a bet may have.
    void set_total_odds(rt::Cents odds);
    // Odds already to the cent (the double nearest to a number of cents;
    // any other value goes to its nearest cent, an exact half to the even
    // one). Throws qd::Error for a value that is not finite, below 0 or
    // beyond the largest total odds.
    void set_odds(double odds);

    // Bit r - 1 for event row r.
    std::uint32_t rows() const { return rows_; }
    // Throws qd::Error for a row beyond kMaxRow.
    void set_rows(std::uint32_t mask);
    std::uint8_t flags() const { return static_cast<std::uint8_t>(flags_); }
    void set_flags(std::uint8_t f) { flags_ = f & 0x0F; }
    // 0 none, 1..10.
    int bookmaker() const { return static_cast<int>(bookmaker_); }
    // Throws qd::Error outside 0..10.
    void set_bookmaker(int bookmaker);

    bool won() const { return (flags_ & kWon) != 0; }
    bool reduced() const { return (flags_ & kReduced) != 0; }
    NumberForm odds_form() const { return (flags_ & kOddsAmount) ? NumberForm::Amount : NumberForm::Short; }
    NumberForm stake_form() const { return (flags_ & kStakeAmount) ? NumberForm::Amount : NumberForm::Short; }
    void set_flag(std::uint8_t f, bool on) { set_flags(on ? static_cast<std::uint8_t>(flags() | f) : static_cast<std::uint8_t>(flags() & ~f)); }
    int size() const;  // k, the number of rows
};
static_assert(sizeof(BetRecord) == 16, "a bet record holds in 16 bytes");

// --- the store's operations, giving the same records as the text procedures
// The state text: the record's fields as written, blanks up to 28. A record
// with a bookmaker and the reduction mark may be longer than 28 characters:
// it is returned whole, so that neither field is lost.
std::string state_string(const BetRecord& bet);
std::string event_string(const BetRecord& bet);
void set_won(BetRecord& bet, bool won);                             // aggiorna_vincente
void set_stake(BetRecord& bet, float stake, NumberForm form);       // aggiorna_importo
// aggiorna_dati_sc with n = 2: odds in amount form; the bookmaker replaces
// any earlier one (the last one is the one that counts).
void set_odds_and_bookmaker(BetRecord& bet, double odds, int bookmaker);
// The reduction's "#Ridotta" mark.
void set_reduced(BetRecord& bet, bool reduced);

// The twelve tables of a decomposition, index g = k - 2; bets numbered from
// 1 are element bet - 1.
using GroupTable = std::vector<BetRecord>;
using DecompositionBetTables = std::array<GroupTable, kGroupCount>;

}  // namespace qd::decomposition
