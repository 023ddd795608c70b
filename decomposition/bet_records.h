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

#include "betting/bet_stake.h"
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

using betting::BetStake;

// One bet of a group, 16 bytes. The total odds are the bet's by their one
// rule (betting/total_odds.h), held in cents exactly, which the text writes
// as a Single; the stake is held exactly (ten-thousandths of a euro, or
// whole cents above kLargestFineStake), which the text writes as a Single
// too. The rows, the flags and the bookmaker share the second word with the
// stake.
class BetRecord {
    std::uint64_t odds_cents_ : 63 = 0;
    std::uint64_t stake_in_cents_ : 1 = 0;
    std::uint64_t rows_ : 20 = 0;
    std::uint64_t flags_ : 4 = 0;
    std::uint64_t bookmaker_ : 4 = 0;
    std::uint64_t stake_ : 36 = 0;

public:
    static constexpr std::uint8_t kWon = 1, kOddsAmount = 2, kStakeAmount = 4, kReduced = 8;
    // The largest row a bet may hold (the rows of a decomposition).
    static constexpr int kMaxRow = 20;
    // The largest stake held to the ten-thousandth (6.871.947,6735), and the
    // largest held at all, to the cent (687.194.767,35): beyond every unit
    // stake with its tax, and beyond every stabilised stake but those of a
    // total to pay of hundreds of millions on one bet.
    static constexpr std::int64_t kStakeField = (std::int64_t{1} << 36) - 1;
    static constexpr BetStake kLargestFineStake = BetStake::of(kStakeField);
    static constexpr BetStake kLargestStake = BetStake::of(kStakeField * 100);
    // Whether a record holds this stake exactly.
    static constexpr bool holds(BetStake stake) {
        return stake.count() >= 0 &&
               (stake.count() <= kStakeField || (stake.count() % 100 == 0 && stake.count() / 100 <= kStakeField));
    }

    // The total odds: in cents, and as the double nearest to them.
    rt::Cents total_odds() const { return rt::Cents::of(static_cast<std::int64_t>(odds_cents_)); }
    double odds() const { return static_cast<double>(odds_cents_) / 100.0; }
    // Throws qd::Error for a figure below 0 or beyond the largest total
    // odds a bet may have.
    void set_total_odds(rt::Cents odds);
    // Odds already to the cent (the double nearest to a number of cents;
    // any other value goes to its nearest cent, an exact half to the even
    // one). Throws qd::Error for a value that is not finite, below 0 or
    // beyond the largest total odds.
    void set_odds(double odds);

    // The stake as held.
    BetStake stake() const {
        const auto v = static_cast<std::int64_t>(stake_);
        return BetStake::of(stake_in_cents_ ? v * 100 : v);
    }
    // Throws qd::Error for a stake the record does not hold (holds()).
    void set_stake(BetStake stake);

    // Bit r - 1 for event row r.
    std::uint32_t rows() const { return static_cast<std::uint32_t>(rows_); }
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

// The stake the generators give a bet: the unit stake to the cent with the
// stake tax (a percent, to its hundredth) on top (BetStake::with_tax).
// Throws qd::Error for a figure that is not finite or below 0.
BetStake taxed_unit_stake(double unit_stake, double tax_percent);

// --- the store's operations, giving the same records as the text procedures
// The state text: the record's fields as written, blanks up to 28. A record
// with a bookmaker and the reduction mark may be longer than 28 characters:
// it is returned whole, so that neither field is lost.
std::string state_string(const BetRecord& bet);
std::string event_string(const BetRecord& bet);
void set_won(BetRecord& bet, bool won);                             // aggiorna_vincente
// aggiorna_importo: the stake held exactly, its text in `form`.
void set_stake(BetRecord& bet, BetStake stake, NumberForm form);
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
