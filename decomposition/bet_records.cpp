/*
 * Reads, edits and writes the "#"-separated state text and the two-character event text of a bet,
 * and keeps the same data in packed BetRecords. The text procedures split a record into fields,
 * replace one and join them again; the record functions check a value before storing it in its bit
 * field, and state_string and event_string build the texts from the record on demand. Number forms
 * are flags of the record, so the way a figure is written survives without its text.
 */
#include "decomposition/bet_records.h"

#include <bit>
#include <charconv>
#include <cmath>

#include "betting/total_odds.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// One field more than there are "#": "#T#5#2" gives "", "T", "5", "2". The views point into
// `text`, which must outlive them.
std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t hash = text.find('#', start);
        if (hash == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, hash - start));
        start = hash + 1;
    }
}

std::string join_fields(const std::vector<std::string_view>& fields, std::size_t replaced,
                        std::string_view replacement) {
    std::string out;
    // Starting at 1 leaves out whatever stood before the first "#", so the result begins with "#".
    for (std::size_t i = 1; i < fields.size(); ++i) {
        out += '#';
        out += i == replaced ? replacement : fields[i];
    }
    return out;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string two_digits(int value) {
    std::string s = rt::cstr(value);
    // Only pads: a value of three digits stays whole and would shift the pairs of an event text.
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return s;
}

std::string number_text(float value, NumberForm form) {
    return form == NumberForm::Amount ? amount_number(value) : short_number(value);
}

}  // namespace

std::string fit_cell(std::string_view text) {
    std::string s(text.substr(0, kCellWidth));
    s.resize(kCellWidth, ' ');
    return s;
}

std::string short_number(float value) { return rt::cstr(value); }
std::string exact_number(float value) {
    if (!std::isfinite(value)) return short_number(value);
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same float.
    // Even the smallest floats, with some 45 decimals, fit in the buffer.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}
std::string amount_number(double value) { return rt::format_number(value, "###,##0.00"); }

float read_number(std::string_view text) {
    const std::optional<double> v = rt::parse_amount(text);
    if (!v) throw ConversionError("not a number: \"" + std::string(text) + "\"");
    return static_cast<float>(*v);
}

float es_dati_single(std::string_view scommessa, int n) {
    const auto fields = split_fields(scommessa);
    // A missing field is an error here, while es_dati_str gives "" for it.
    if (n < 0 || static_cast<std::size_t>(n) >= fields.size())
        throw ConversionError("the record has no field " + std::to_string(n));
    return read_number(fields[static_cast<std::size_t>(n)]);
}

std::string es_dati_str(std::string_view scommessa, int n) {
    const auto fields = split_fields(scommessa);
    if (n < 0 || static_cast<std::size_t>(n) >= fields.size()) return {};
    return std::string(fields[static_cast<std::size_t>(n)]);
}

static std::string replace_field(std::string_view record, int n, std::string_view replacement) {
    const auto fields = split_fields(record);
    // Field 0 is refused because join_fields does not write it.
    if (n < 1 || static_cast<std::size_t>(n) >= fields.size())
        throw Error("the record has no field " + std::to_string(n));
    return join_fields(fields, static_cast<std::size_t>(n), replacement);
}

std::string aggiorna_importo(std::string_view scommessa, std::string_view importo) {
    return replace_field(scommessa, 3, importo);
}

std::string aggiorna_vincente(std::string_view scommessa, std::string_view vincente) {
    return replace_field(scommessa, 1, vincente);
}

std::string aggiorna_dati_sc(std::string_view scommessa, double dati, int n, int bkm) {
    const std::string value = n == 2 ? amount_number(dati) : rt::cstr(dati);
    // The last field carries the blanks that fill the cell; they must go before the bookmaker is
    // appended, or it would land behind them. With n = 2, odds 5.5 and bookmaker 3, "#F#4#2   "
    // becomes "#F#5,50#2#03".
    std::string out(trim_blanks(replace_field(scommessa, n, value)));
    out += '#';
    out += two_digits(bkm);
    return out;
}

// Rows 1 and 12 with k = 2 give "021 12" and blanks. `k` is written as passed, not checked against
// the mask, and rows_of_event_string relies on it to know how many pairs to read. Thirteen rows
// take 2 + 26 characters, exactly the cell.
std::string bet_event_string(std::uint32_t rows, int k) {
    std::string s = two_digits(k);
    for (int r = 1; r <= 32; ++r) {
        if (!(rows & (1u << (r - 1)))) continue;
        if (r < 10) {
            s += static_cast<char>('0' + r);
            s += ' ';
        } else {
            s += two_digits(r);
        }
    }
    return fit_cell(s);
}

std::vector<int> rows_of_event_string(std::string_view text) {
    std::vector<int> rows;
    if (text.size() < 2) return rows;
    const int k = static_cast<int>(rt::val(text.substr(0, 2)));
    for (int p = 1; p <= k; ++p) {
        const std::size_t at = static_cast<std::size_t>(2 * p);
        // A text shorter than its group size promises yields only the rows whose pair is complete.
        if (at + 2 > text.size()) break;
        rows.push_back(static_cast<int>(rt::val(text.substr(at, 2))));
    }
    return rows;
}

int BetRecord::size() const { return std::popcount(rows()); }

void BetRecord::set_total_odds(rt::Cents odds) {
    // Checked while still signed: a negative figure cast to the unsigned field would become a huge
    // one.
    if (odds < rt::Cents() || odds > betting::kLargestTotalOdds)
        throw Error("a bet's total odds beyond the largest a bet may have: " + rt::amount_text(odds));
    odds_cents_ = static_cast<std::uint64_t>(odds.count());
}

void BetRecord::set_odds(double odds) {
    const std::optional<rt::Cents> cents = rt::nearest_cents(odds);
    if (!cents) throw Error("a bet's total odds beyond the largest a bet may have: " + rt::cstr(odds));
    set_total_odds(*cents);
}

void BetRecord::set_stake(BetStake stake) {
    if (!holds(stake)) throw Error("a bet's stake beyond the largest a bet record holds: " + rt::cstr(stake.value()));
    // Up to kStakeField the count is stored in ten-thousandths. Above it holds() has admitted only
    // multiples of 100, so the division loses nothing: 70000000000 is stored as 700000000 with the
    // cents flag, and stake() multiplies it back.
    if (stake.count() <= kStakeField) {
        stake_in_cents_ = 0;
        stake_ = static_cast<std::uint64_t>(stake.count());
    } else {
        stake_in_cents_ = 1;
        stake_ = static_cast<std::uint64_t>(stake.count() / 100);
    }
}

void BetRecord::set_rows(std::uint32_t mask) {
    // The shift leaves something only when a bit above row 20 is set, which the 20-bit field would
    // otherwise drop silently.
    if (mask >> kMaxRow) throw Error("a bet's row beyond " + std::to_string(kMaxRow));
    rows_ = mask;
}

void BetRecord::set_bookmaker(int bookmaker) {
    // The four bits could hold up to 15, so the field itself does not enforce the limit of 10.
    if (bookmaker < 0 || bookmaker > 10) throw Error("bookmaker out of range: " + std::to_string(bookmaker));
    bookmaker_ = static_cast<std::uint32_t>(bookmaker);
}

BetStake taxed_unit_stake(double unit_stake, double tax_percent) {
    // Both figures are rounded to hundredths before the tax is applied, so the result depends on
    // the rounded values and not on the raw doubles.
    const std::optional<rt::Cents> u = rt::nearest_cents(unit_stake);
    const std::optional<rt::Cents> t = rt::nearest_cents(tax_percent);
    if (!u || !t || *u < rt::Cents() || *t < rt::Cents())
        throw Error("the unit stake or the stake tax is not an amount");
    return BetStake::with_tax(*u, *t);
}

std::string state_string(const BetRecord& bet) {
    // The leading "#" makes field 0 empty, which puts the won flag in field 1, the odds in 2 and
    // the stake in 3, the numbers the aggiorna_ procedures use.
    std::string s = bet.won() ? "#T#" : "#F#";
    s += number_text(static_cast<float>(bet.odds()), bet.odds_form());
    s += '#';
    s += number_text(bet.stake().single(), bet.stake_form());
    if (bet.bookmaker() != 0) {
        s += '#';
        s += two_digits(bet.bookmaker());
    }
    if (bet.reduced()) s += "#Ridotta";
    // Resizing without this test would cut a long record and lose the end of its mark.
    if (s.size() < kCellWidth) s.resize(kCellWidth, ' ');
    return s;
}

std::string event_string(const BetRecord& bet) { return bet_event_string(bet.rows(), bet.size()); }

void set_won(BetRecord& bet, bool won) { bet.set_flag(BetRecord::kWon, won); }

void set_stake(BetRecord& bet, BetStake stake, NumberForm form) {
    // The stake goes first: if it is refused, the exception leaves the form flag as it was.
    bet.set_stake(stake);
    bet.set_flag(BetRecord::kStakeAmount, form == NumberForm::Amount);
}

void set_odds_and_bookmaker(BetRecord& bet, double odds, int bookmaker) {
    // Tested before anything is stored, since set_bookmaker would refuse it only after the odds
    // had changed.
    if (bookmaker < 0 || bookmaker > 10) throw Error("bookmaker out of range: " + std::to_string(bookmaker));
    // The detour through the amount text and a Single gives the figure that reading the record's
    // text would give.
    bet.set_odds(read_number(amount_number(odds)));
    bet.set_flag(BetRecord::kOddsAmount, true);
    bet.set_bookmaker(bookmaker);
}

void set_reduced(BetRecord& bet, bool reduced) { bet.set_flag(BetRecord::kReduced, reduced); }

}  // namespace qd::decomposition
