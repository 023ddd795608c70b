/*
 * Holds the odds and codes that bookmakers give each entry, reads and writes the bookmaker column
 * files, checks what is typed in the odds panel and finds the best paying bookmaker for a bet.
 * Parsing and writing columns form a round trip, so a rule changed in one must be changed in the
 * other. The best-bookmaker pass first turns names and odds into lookup tables, then runs the same
 * choice on each bet, working on copies of the group tables. The functions keep no state between
 * calls: everything travels in arguments and results.
 */
#include "decomposition/bookmakers.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

#include "betting/listed_wins.h"
#include "betting/total_odds.h"
#include "platform/db/jet_text.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

// --- odds -----------------------------------------------------------------------

void BookmakerOdds::resize(int entries) {
    // A negative count becomes 0 before the casts below, where it would turn into a huge size. Old
    // values are dropped, not carried over.
    entries_ = std::max(entries, 0);
    odds_.assign(static_cast<std::size_t>(entries_) * kBookmakers, 0.0f);
    codes_.assign(static_cast<std::size_t>(entries_) * kBookmakers, 0);
}

std::size_t BookmakerOdds::at(int e, int b) const {
    // Values lie entry by entry, ten bookmakers each: entry 2, bookmaker 3 is at 1 * 10 + 2 = 12.
    // Nothing is checked here, so callers must test both numbers first.
    return static_cast<std::size_t>(e - 1) * kBookmakers + static_cast<std::size_t>(b - 1);
}

double BookmakerOdds::odds(int e, int b) const {
    // Out of range counts as "not quoted", which lets quoting and the row lookup ask for entries
    // that do not exist.
    if (e < 1 || e > entries_ || b < 1 || b > kBookmakers) return 0.0;
    return odds_[at(e, b)];
}

std::int64_t BookmakerOdds::code(int e, int b) const {
    if (e < 1 || e > entries_ || b < 1 || b > kBookmakers) return 0;
    return codes_[at(e, b)];
}

void BookmakerOdds::set(int e, int b, double odds, std::int64_t code) {
    // Unlike the readers, a write out of range throws, since dropping it would lose a typed value
    // without notice.
    if (e < 1 || e > entries_ || b < 1 || b > kBookmakers)
        throw Error("no entry " + std::to_string(e) + " of bookmaker " + std::to_string(b));
    odds_[at(e, b)] = odds;
    codes_[at(e, b)] = code;
}

int BookmakerOdds::quoting(int e) const {
    int count = 0;
    for (int b = 1; b <= kBookmakers; ++b)
        if (odds(e, b) > 0.0) ++count;
    return count;
}

bool controllo_quote(const BookmakerOdds& odds) {
    // With no entries at all the answer is true.
    for (int e = 1; e <= odds.entries(); ++e)
        if (odds.odds(e, 1) == 0.0 || odds.odds(e, 2) == 0.0) return false;
    return true;
}

std::vector<bool> red_dot_rows(const BookmakerOdds& odds, const std::vector<int>& row_map) {
    // One element more than the entries, so that rows index it directly from 1.
    std::vector<bool> dots(static_cast<std::size_t>(odds.entries()) + 1, false);
    for (int e = 1; e <= odds.entries(); ++e) {
        // An entry past the end of the map is taken to be shown on the row of its own number, so
        // an empty map means entry e on row e.
        const int row = static_cast<std::size_t>(e) < row_map.size() ? row_map[static_cast<std::size_t>(e)] : e;
        // A row outside 1..N has no dot to set and is skipped; it would otherwise write outside
        // the vector.
        if (row < 1 || static_cast<std::size_t>(row) >= dots.size()) continue;
        dots[static_cast<std::size_t>(row)] = odds.quoting(e) >= 2;
    }
    return dots;
}

// --- files ----------------------------------------------------------------------

namespace {

// A number as a bare item of the file: an optional sign, digits with at most
// one point (at least one digit), an optional exponent ("E+81").
bool is_bare_number(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++digits;
        else if (t[i] == '.' && !point) point = true;
        else break;
    }
    // A sign or a point alone, such as "-" or ".", stops here, while "5." and ".5" both pass.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        // An exponent needs digits of its own: "5E" and "5E+" are refused.
        if (i == start) return false;
    }
    // Anything left over, such as the "x" of "12x", makes the whole text no number.
    return i == t.size();
}

// The reserved value as a bare item: its own text when that is a number (so
// a value no number formatter could write again, "1.538597E+81" or hundreds
// of digits, goes back as it came), else its leading digits, else 0.
std::string bare_reserved(std::string_view text) {
    if (is_bare_number(text)) return std::string(text);
    // Reached only by text that is not a number: "12abc" gives "12", while "abc" and "-5x" give
    // "0" because their first character is no digit.
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    return n == 0 ? std::string("0") : std::string(text.substr(0, n));
}

}  // namespace

BookmakerColumns parse_bookmaker_columns(std::string_view bytes, const BookmakerColumns& defaults) {
    BookmakerColumns columns = defaults;
    rt::DatReader reader = rt::DatReader::from_bytes(bytes);
    std::vector<rt::DatItem> items;
    std::size_t n = 0;
    // The count is tested before the next record is read, so damage after the tenth line goes
    // unnoticed and does not make the file fail.
    while (n < columns.size() && reader.next_record(items)) {
        // Only what the writers write is read: a line the writer could not
        // write back (a name with a double quote, a second value that is a
        // mark or a bare word) is damage, named by its line.
        if (items.size() > 2)
            throw RecordError("more than two values on a line", reader.line_number(), RecordFault::BadLine);
        if (items[0].kind != rt::DatKind::Text)
            throw RecordError("the bookmaker name is not in double quotes", reader.line_number(), RecordFault::BadText);
        // A number must also pass is_bare_number, the test bare_reserved applies when writing, so
        // an accepted number goes back with its text unchanged.
        if (items.size() > 1 && items[1].kind != rt::DatKind::Text &&
            !(items[1].kind == rt::DatKind::Number && is_bare_number(items[1].text)))
            throw RecordError("the second value is neither a number nor a text in double quotes", reader.line_number(),
                              RecordFault::BadText);
        columns[n].name = items[0].str();
        // A line with only a name keeps the reserved value of `defaults` for that column.
        if (items.size() > 1) columns[n].reserved = items[1].str();
        ++n;
    }
    return columns;
}

std::string bookmaker_columns_bytes(const BookmakerColumns& columns, ReservedForm form) {
    rt::DatWriter w;
    for (const BookmakerColumn& c : columns) {
        // Quoted form takes the reserved text as it stands. Bare form must go through
        // bare_reserved, because an unquoted word would be refused by parse_bookmaker_columns at
        // the next reading.
        if (form == ReservedForm::Quoted) {
            w.write_record({c.name, c.reserved});
        } else {
            w.write_items({c.name});
            w.write_number_items(bare_reserved(c.reserved), true);
        }
    }
    return w.bytes();
}

BookmakerColumns empty_bookmaker_columns() { return {}; }

BookmakerColumns default_best_bookmaker_columns() {
    BookmakerColumns c;
    for (int b = 1; b <= kBookmakers; ++b) c[static_cast<std::size_t>(b - 1)].name = "Bookmaker " + std::to_string(b);
    return c;
}

BookmakerColumns read_bookmaker_file(const std::filesystem::path& file, const BookmakerColumns& defaults) {
    // Read outside the try: a failure to read the file passes on as it is, and only damage in the
    // content gets the file and line added.
    const std::string bytes = rt::read_file_bytes(file.string());
    try {
        return parse_bookmaker_columns(bytes, defaults);
    } catch (const RecordError& e) {
        // The parser sees bytes alone and cannot name the file, so the path is put in front here.
        throw RecordError(file.string() + ", line " + std::to_string(e.line()) + ": " + e.what(), e.line());
    }
}

BookmakerColumns load_bookmaker_columns(const std::filesystem::path& file, const BookmakerColumns& created) {
    std::error_code ec;
    // `created` serves twice: it is written to a missing file, and in the reading below it fills
    // the columns for which the file has no line.
    if (!std::filesystem::exists(file, ec)) save_bookmaker_columns(file, created);
    return read_bookmaker_file(file, created);
}

void save_bookmaker_columns(const std::filesystem::path& file, const BookmakerColumns& columns, ReservedForm form) {
    // The whole text is built before the file is touched, so an error while building it leaves the
    // old file alone.
    rt::write_file_atomic(file.string(), bookmaker_columns_bytes(columns, form));
}

std::string suggestion_list_bytes(const std::vector<std::string>& names) {
    rt::DatWriter w;
    for (const std::string& n : names) w.write_record({n});
    return w.bytes();
}

void save_suggestion_list(const std::filesystem::path& file, const std::vector<std::string>& names) {
    rt::write_file_atomic(file.string(), suggestion_list_bytes(names));
}

// --- the odds panel -----------------------------------------------------------------

bool bookmaker_odds_fit(double odds) { return odds == 0.0 || (odds >= 1.0 && odds <= kLargestBookmakerOdds); }

bool bookmaker_column_fits(const BookmakerColumns& columns, std::size_t i) {
    // An index past the last column is answered with false, not an error.
    if (i >= columns.size()) return false;
    const BookmakerColumn& c = columns[i];
    // An empty name passes this test, and the loop below lets it repeat, since unused columns have
    // no name.
    if (!std::all_of(c.name.begin(), c.name.end(), [](char ch) { return name_key_accepted(ch); })) return false;
    // Only earlier columns are compared, so of two equal names the later one fails. Letter case
    // counts: "Snai" and "SNAI" may stand together.
    for (std::size_t j = 0; j < i; ++j)
        if (!c.name.empty() && columns[j].name == c.name) return false;
    return true;
}

OddsPanelConfirm check_odds_panel(const OddsPanelInput& in) {
    // Checks run in a fixed order: each column's figures, then missing names, then repeated names.
    // The first refusal returns at once with odds and codes possibly half filled, so callers must
    // test accepted() before using them.
    OddsPanelConfirm out;
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        const std::string& text = in.odds[i];
        // An empty box means no odds, so it becomes 0 without going through the parser, whose
        // failure is refused below.
        std::optional<double> v = text.empty() ? std::optional<double>(0.0) : rt::parse_amount(text);
        if (!v || !std::isfinite(*v) || *v < 0 || *v > 3.0e38) {
            out.refusal = {"La quota inserita non è un numero:", "BookMaker " + std::to_string(b + 1)};
            return out;
        }
        // As the box leaving the focus shows it: odds below 1 are none.
        if (*v < 1.0) v = 0.0;
        // After the step above the value is 0 or at least 1, so only odds over the upper limit can
        // fail here: 0,50 is stored as 0, not refused.
        if (!bookmaker_odds_fit(*v)) {
            out.refusal = {kBookmakerOddsTooHigh, "BookMaker " + std::to_string(b + 1)};
            return out;
        }
        out.odds[i] = *v;
        const std::string& code = in.codes[i];
        // An empty code passes this test and counts as 0.
        const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
        const double cv = code.empty() ? 0.0 : rt::val(code);
        // Fifteen digits stay exact in a double, so the cast below gives the code as typed.
        // Leading zeros count towards the fifteen.
        if (!digits || code.size() > 15 || cv > kLargestBookmakerCode) {
            out.refusal = {"Il codice inserito non è valido:", "BookMaker " + std::to_string(b + 1)};
            return out;
        }
        out.codes[i] = static_cast<std::int64_t>(cv);
    }
    // Needs the odds of every column, as settled by the loop above. A name without odds is
    // accepted, and so is a code without a name.
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (out.odds[i] != 0.0f && in.names[i].empty()) {
            out.refusal = {"Inserire nome bookmaker."};
            return out;
        }
    }
    // Each pair is compared once. Empty names are left out, otherwise two unused columns would
    // count as a repeat.
    for (int j = 0; j < kBookmakers - 1; ++j)
        for (int k = j + 1; k < kBookmakers; ++k) {
            const std::string& a = in.names[static_cast<std::size_t>(j)];
            if (!a.empty() && a == in.names[static_cast<std::size_t>(k)]) {
                out.refusal = {a + " " + "compare 2 o più volte tra i bookmaker.", "Impossibile salvare."};
                return out;
            }
        }
    // Columns are filled only after the last check, so a refusal hands back no names.
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        out.columns[i].name = in.names[i];
        out.columns[i].reserved = bare_reserved(in.reserved[i]);
    }
    return out;
}

std::vector<std::string> updated_suggestions(std::vector<std::string> list, const BookmakerColumns& columns) {
    // The search covers names added on earlier turns, so ten empty columns add at most one empty
    // name.
    for (const BookmakerColumn& c : columns)
        if (std::find(list.begin(), list.end(), c.name) == list.end()) list.push_back(c.name);
    return list;
}

std::string odds_box_text(double odds) { return odds > 0.0 ? amount_number(odds) : "0"; }

std::string code_box_text(std::int64_t code) {
    // Codes are padded to four digits: 7 shows as "0007", 12345 stays whole.
    return code > 0 ? rt::format_number(static_cast<double>(code), "0000") : "0";
}

std::string tidy_code_text(std::string_view text) {
    const double v = rt::val(text);
    if (text.empty() || v == 0.0) return "0";
    return rt::format_number(v, "0000");
}

std::string tidy_odds_text(std::string_view text) {
    // Only the part before the comma decides whether there are odds: "0,95" and ",5" become "0",
    // in line with check_odds_panel, which stores odds below 1 as none.
    const std::string_view before_comma = text.substr(0, text.find(','));
    if (text.empty() || rt::val(before_comma) == 0.0) return "0";
    const std::optional<double> v = rt::parse_amount(text);
    if (!v) return std::string(text);  // "Conferma" names the column
    return amount_number(*v);
}

char filter_code_key(char key) { return (key >= '0' && key <= '9') || key == 8 ? key : 0; }

char filter_odds_key(char key) {
    // Must come before the test below, which would drop the point.
    if (key == '.') return ',';
    return (key >= '0' && key <= '9') || key == ',' || key == 8 ? key : 0;
}

bool name_key_accepted(char key) {
    // Plain ASCII only, so an accented letter fails. bookmaker_column_fits judges whole stored
    // names by this same test, so widening it also widens what a column may hold.
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || key == ' ';
}

std::optional<std::size_t> find_suggestion(const std::vector<std::string>& list, std::string_view typed) {
    if (typed.empty()) return std::nullopt;
    const std::string want = db::jet_lcase(typed);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string have = db::jet_lcase(list[i]);
        // An entry shorter than the typed text cannot match; one equal to it does, and then
        // nothing is left to complete.
        if (have.size() >= want.size() && have.compare(0, want.size(), want) == 0) return i;
    }
    return std::nullopt;
}

CompletionResult complete_name(const std::vector<std::string>& list, std::string_view typed) {
    CompletionResult r;
    r.text = std::string(typed);
    // Positions in characters, as the box counts them ("Totosì" is 6).
    r.selection_start = static_cast<int>(rt::char_count(typed));
    r.list_index = find_suggestion(list, typed);
    if (r.list_index) {
        // The list's spelling replaces the typed one: "sn" with "Snai" in the list gives the text
        // "Snai", selection start 2 and length 2.
        r.text = list[*r.list_index];
        const int length = static_cast<int>(rt::char_count(r.text));
        // Both limits keep the selection inside the text should the entry count fewer characters
        // than were typed.
        r.selection_length = std::max(0, length - r.selection_start);
        r.selection_start = std::min(r.selection_start, length);
    }
    return r;
}

// --- best bookmaker -----------------------------------------------------------------

int multiple_bonus_percent(int k) {
    // Indexed by the number of events: 4 gives 5 percent, 13 gives 55. Sizes outside the table get
    // 0 and so no bonus.
    static const int table[14] = {0, 0, 0, 0, 5, 5, 10, 15, 21, 27, 34, 40, 47, 55};
    return k >= 0 && k <= 13 ? table[k] : 0;
}

bool earns_multiple_bonus(std::string_view name) {
    // The whole name must match: "Snai" earns the bonus, "Snai 2" does not.
    const std::string up = db::jet_ucase(name);
    return up == "SNAI" || up == "MATCH POINT" || up == "STRIKE" || up == "TOTOS\xC3\x8C" || up == "TOTOSI";
}

namespace {

using BonusNames = std::array<bool, kBookmakers>;

BonusNames bonus_names(const std::array<std::string, kBookmakers>& names) {
    BonusNames out{};
    // Worked out once for all bets, since the names do not change during a pass and the
    // upper-casing would be repeated for each bet.
    for (std::size_t b = 0; b < names.size(); ++b) out[b] = earns_multiple_bonus(names[b]);
    return out;
}

// A bookmaker's odds as typed: the shortest decimal that gives the double
// back is the one it was read from, so that 250.000,55 counts as 250.000,55
// and 9.999.999.999.999,99 as itself.
betting::DecimalOdds typed_odds(double odds) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, odds, std::chars_format::fixed);
    // Fixed notation of a very large value can outgrow the buffer; the odds then go through a
    // Single.
    if (r.ec != std::errc()) return betting::decimal_odds_of_single(static_cast<float>(odds));
    return betting::decimal_odds(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), odds);
}

// The odds of each bookmaker by displayed row (bit r - 1 of a bet), the
// entry each row shows looked up once, as the decimals the panel shows.
struct OddsByRow {
    std::array<std::array<betting::DecimalOdds, 32>, kBookmakers> odds{};
    OddsByRow(const BookmakerOdds& o, const std::vector<int>& row_to_entry) {
        for (int r = 1; r <= 32; ++r) {
            // A row past the end of the map stands for the entry of the same number. If that entry
            // does not exist its odds read as 0, which no bookmaker can win with.
            const int e = static_cast<std::size_t>(r) < row_to_entry.size() ? row_to_entry[static_cast<std::size_t>(r)] : r;
            for (int b = 1; b <= kBookmakers; ++b)
                odds[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(r - 1)] = typed_odds(o.odds(e, b));
        }
    }
};

BestBookmaker choose(std::uint32_t rows, const OddsByRow& by_row, const BonusNames& bonus_name) {
    BestBookmaker best;
    const int k = std::popcount(rows);
    std::array<int, 32> slots{};
    int count = 0;
    // Each turn takes the lowest set bit and clears it: rows 0b1010 gives slots 1 and 3, that is,
    // display rows 2 and 4.
    for (std::uint32_t x = rows; x != 0; x &= x - 1) slots[static_cast<std::size_t>(count++)] = std::countr_zero(x);
    const int bonus = multiple_bonus_percent(k);
    // The odds the bet carries with a bookmaker, its bonus last.
    std::array<betting::DecimalOdds, 33> carried{};
    std::array<int, 33> positions{};
    // Positions count from 1, so position j + 1 names carried[j].
    for (int j = 0; j < 33; ++j) positions[static_cast<std::size_t>(j)] = j + 1;
    // The bonus sits right after the last event, and stays there for every bookmaker; only the
    // length of `used` decides whether it counts.
    carried[static_cast<std::size_t>(count)] = betting::bonus_factor(bonus);
    for (int b = 1; b <= kBookmakers; ++b) {
        const auto& line = by_row.odds[static_cast<std::size_t>(b - 1)];
        // A single event without odds makes the product 0, which cannot exceed the starting total
        // of 0, so only bookmakers quoting the whole bet can be chosen.
        double p = 1.0;
        for (int j = 0; j < count; ++j) {
            carried[static_cast<std::size_t>(j)] = line[static_cast<std::size_t>(slots[static_cast<std::size_t>(j)])];
            p *= carried[static_cast<std::size_t>(j)].value;
        }
        // Four events at 2,00 make 16,00, or 16,80 with the 5 percent bonus, which beats 2,02 on
        // each event without it (16,65).
        const bool with_bonus = k >= 4 && bonus != 0 && bonus_name[static_cast<std::size_t>(b - 1)];
        if (with_bonus) p *= carried[static_cast<std::size_t>(count)].value;
        // The record writes its total odds as a Single.
        if (!(std::fabs(p) <= FLT_MAX)) throw Error("the total odds of bookmaker " + std::to_string(b) + " are too large");
        const std::span<const int> used(positions.data(), static_cast<std::size_t>(count + (with_bonus ? 1 : 0)));
        // Measured against the total recorded so far, to the cent.
        if (betting::compare_total_odds(carried, used, p, best.total) > 0) {
            best.total = betting::rounded_total_odds(carried, used, p);
            best.bookmaker = b;
        }
    }
    return best;
}

}  // namespace

BestBookmaker best_bookmaker(std::uint32_t rows, const BookmakerOdds& odds, const std::vector<int>& row_to_entry,
                             const std::array<std::string, kBookmakers>& names) {
    // Builds both lookup tables for this one bet; best_bookmaker_pass builds them once and shares
    // them among all its bets.
    return choose(rows, OddsByRow(odds, row_to_entry), bonus_names(names));
}

BestBookmakerPass best_bookmaker_pass(const std::array<const GroupTable*, kGroupCount>& groups,
                                      const std::array<std::vector<std::uint32_t>, kGroupCount>* lists,
                                      const BookmakerOdds& odds, const std::vector<int>& row_to_entry,
                                      const std::array<std::string, kBookmakers>& names, double kept_tax_percent) {
    BestBookmakerPass pass;
    // Each bet's win as the viewer shows it: on its stake without the tax kept.
    const betting::BetWinRule win_rule{betting::BetWinRule::Stakes::Unit, kept_tax_percent, 0.0};
    const BonusNames bonus_name = bonus_names(names);
    const OddsByRow by_row(odds, row_to_entry);
    bool first = true;
    auto develop = [&](GroupTable& table, std::uint32_t b) {
        // Numbers from a list that the table does not hold are passed over without error and are
        // not counted.
        if (b < 1 || b > table.size()) return;
        BetRecord& bet = table[b - 1];
        // When no bookmaker quotes all its events, the bet gets total odds 0 and bookmaker 0, yet
        // it still counts in the pass and in the win range.
        const BestBookmaker best = choose(bet.rows(), by_row, bonus_name);
        bet.set_odds(best.total);
        bet.set_flag(BetRecord::kOddsAmount, true);
        bet.set_bookmaker(best.bookmaker);
        // Taken after set_odds and read back from the record, so the win follows the odds the bet
        // now holds.
        const rt::Cents w = win_rule.win(bet.stake(), bet.odds());
        // The first bet sets both ends of the range; without the flag they would be compared with
        // their initial values.
        if (first || w > pass.win_max) pass.win_max = w;
        if (first || w < pass.win_min) pass.win_min = w;
        first = false;
        ++pass.bets;
    };
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupTable* source = groups[static_cast<std::size_t>(g)];
        if (!source) continue;
        // Developing a copy keeps the caller's table intact if a later bet throws. Bets not listed
        // stay in the copy as they were.
        GroupTable table = *source;
        if (lists) {
            // A number listed twice is developed to the same result but counted twice in `bets`.
            for (std::uint32_t b : (*lists)[static_cast<std::size_t>(g)]) develop(table, b);
        } else {
            for (std::uint32_t b = 1; b <= table.size(); ++b) develop(table, b);
        }
        pass.tables[static_cast<std::size_t>(g)] = std::move(table);
    }
    return pass;
}

std::vector<std::string> best_bookmaker_refusal(std::int64_t bets_shown, const BookmakerOdds& odds) {
    // Exactly 20000 bets are still accepted. The count is tested before the odds, so its message
    // comes first.
    if (bets_shown > kMaxBestBookmakerBets)
        return {"Massimo 20.000 scommesse per applicare lo Sviluppo a Vantaggio Economico."};
    if (bets_shown <= 0) return {"Non ci sono scommesse valide cui applicare lo Sviluppo a Vantaggio Economico."};
    // Two bookmakers are enough, whichever they are, the same threshold as the red dots;
    // controllo_quote asks for the first two.
    for (int e = 1; e <= odds.entries(); ++e)
        if (odds.quoting(e) < 2)
            return {"Per applicare lo Sviluppo a Vantaggio Economico si devono impostare almeno",
                    "2 quote per ogni partita.", "Per inserire le quote cliccare 2 volte sulla partita.",
                    "Le partite già impostate con 2 o più quote, vengono contrassegnate", "da un puntino rosso."};
    return {};
}

}  // namespace qd::decomposition
