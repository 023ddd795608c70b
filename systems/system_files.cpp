#include "systems/system_files.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <tuple>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/runtime/cents.h"
#include "platform/runtime/combinatorics.h"
#include "platform/runtime/dat_records.h"
#include "analysis/event_codes.h"
#include "archives/cup_archive.h"
#include "platform/runtime/dates.h"
#include "betting/amounts.h"
#include "betting/choice_lists.h"
#include "betting/event_catalogue.h"
#include "betting/f1_betting.h"
#include "betting/odds_entry.h"
#include "decomposition/bookmakers.h"
#include "decomposition/development.h"
#include "decomposition/reduction.h"
#include "decomposition/reduction_model.h"
#include "decomposition/stake_stabilisation.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::systems {

using betting::LinkConditionTables;
using rt::DatItem;
using rt::DatKind;
using rt::DatReader;
using rt::DatValue;
using rt::DatWriter;

namespace {

using Values = std::vector<DatValue>;

DatValue whole(long long n) { return DatValue{n}; }
DatValue text(const std::string& s) { return DatValue{s}; }
// A figure to the cent (the double nearest to it) as its digits ("14.18",
// "1076414.06"): a figure below 10^13 has them all within the double's
// fifteen; a Single of the same figure gave the same text wherever it held
// the figure whole.
DatValue amount(double figure) { return DatValue{figure}; }

// ---- reading helpers: every item checked, every count bounded ----------------

[[noreturn]] void fail(const DatReader& in, RecordFault fault, const std::string& what) {
    throw RecordError(what, in.line_number(), fault);
}

DatItem next(DatReader& in) {
    if (in.at_end()) throw RecordError("the file ends early", in.line_number() + 1, RecordFault::EndsEarly);
    return in.next_item();
}

// Any item read as text; a stray double quote (which no writer can put in a
// text) is damage.
std::string read_text(DatReader& in) {
    DatItem item = next(in);
    if (item.text.find('"') != std::string_view::npos) fail(in, RecordFault::BadText, "a text holding a double quote");
    return item.str();
}

// A bare number written by the writer: digits, an optional sign and point, an
// exponent. Anything else is a damaged file.
double strict_number(const DatReader& in, const DatItem& item) {
    if (item.kind != DatKind::Number) fail(in, RecordFault::NumberExpected, "a number was expected");
    std::string_view t = item.text;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty() || !std::isfinite(v))
        fail(in, RecordFault::NumberExpected, "a number was expected");
    return v;
}

double read_number(DatReader& in) {
    DatItem item = next(in);
    return strict_number(in, item);
}

// A whole number in [lo, hi] (halves to even, as the original's conversion).
long long read_whole(DatReader& in, long long lo, long long hi, const char* what) {
    DatItem item = next(in);
    double v = strict_number(in, item);
    double r = std::nearbyint(v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        fail(in, RecordFault::OutOfRange, std::string(what) + " out of range");
    return static_cast<long long>(r);
}

// A whole number in [lo, hi] as written, without a fraction.
long long read_exact_whole(DatReader& in, long long lo, long long hi, const char* what) {
    DatItem item = next(in);
    const double v = strict_number(in, item);
    if (v != std::floor(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
        fail(in, RecordFault::OutOfRange, std::string(what) + " out of range");
    return static_cast<long long>(v);
}

int read_int16(DatReader& in, const char* what) { return static_cast<int>(read_whole(in, -32768, 32767, what)); }

// The entries of a window's unit-stake, bonus and stake-tax lists: a saved
// choice is an entry of its list (or -1, none chosen).
struct ListSizes {
    int stake = 0, bonus = 0, tax = 0;
};
ListSizes betting_list_sizes() {
    return {betting::choice_list_size(betting::ChoiceList::Stake), betting::choice_list_size(betting::ChoiceList::Bonus),
            betting::choice_list_size(betting::ChoiceList::Tax)};
}
// The Formula 1 betting window's bonus list holds whole percentages.
ListSizes f1_betting_list_sizes() {
    ListSizes l = betting_list_sizes();
    l.bonus = betting::kF1BonusItems;
    return l;
}
ListSizes sizes_of(const decomposition::AmountLists& l) {
    return {static_cast<int>(l.unit_stakes.size()), static_cast<int>(l.bonuses.size()), static_cast<int>(l.taxes.size())};
}
const ListSizes& football_decomposition_list_sizes() {
    static const ListSizes s = sizes_of(decomposition::football_amount_lists());
    return s;
}
const ListSizes& f1_decomposition_list_sizes() {
    static const ListSizes s = sizes_of(decomposition::f1_amount_lists());
    return s;
}
int read_list_index(DatReader& in, int size, const char* what) {
    return static_cast<int>(read_whole(in, -1, size - 1, what));
}

// A number where earlier writers put a Single (a bet's total odds, its
// stake), as read, within the Single's range.
double read_single_number(DatReader& in) {
    const double v = read_number(in);
    if (std::fabs(v) > 3.4028234e38) fail(in, RecordFault::OutOfRange, "a number out of range");
    return v;
}

float read_single(DatReader& in) {
    double v = read_number(in);
    if (std::fabs(v) > 3.4028234e38) fail(in, RecordFault::OutOfRange, "a number out of range");
    return static_cast<float>(v);
}

bool read_bool(DatReader& in) {
    DatItem item = next(in);
    if (item.kind == DatKind::Boolean) return item.text == "#TRUE#";
    return strict_number(in, item) != 0;
}

// Null (#NULL#) reads back as nullopt.
std::optional<std::string> read_nullable(DatReader& in) {
    DatItem item = next(in);
    if (item.is_null()) return std::nullopt;
    if (item.text.find('"') != std::string_view::npos) fail(in, RecordFault::BadText, "a text holding a double quote");
    return item.str();
}

// The empty item of an open or empty line.
void read_empty(DatReader& in) {
    DatItem item = next(in);
    if (item.kind != DatKind::Text || !item.text.empty()) fail(in, RecordFault::BadLine, "a line holds more items than expected");
}

// Whole number spelled by a text (Val, then rounded).
long long text_whole(const std::string& s) {
    double v = 0;
    try {
        v = rt::val(s);
    } catch (const ConversionError&) {
        return 0;
    }
    if (!std::isfinite(v) || std::fabs(v) > 9e15) return 0;
    return static_cast<long long>(std::nearbyint(v));
}

// ---- bet lists of the two betting files -------------------------------------

template <class Block>
void write_match_events(DatWriter& out, const Block& b) {
    out.write_record({whole(kMatchEventSlots), whole(static_cast<long long>(b.match_events.size()))});
    for (int s = 0; s < kMatchEventSlots; ++s)
        for (const auto& m : b.match_events) out.write_record({whole(m[static_cast<std::size_t>(s)])});
}

// The events of one kind of betting system and the limits the window keeps
// a selection within (the odds panel's click rules): events a match
// (a driver) may carry, matches in play, matches in play while one carries
// two events or more.
struct BettingKind {
    bool (*is_event)(int code);
    int most_events_per_match;
    int most_in_play;
    int most_in_play_multiple;
};
constexpr bool football_event(int code) { return analysis::is_event_code(code); }
constexpr bool f1_event(int code) { return betting::is_f1_event_code(code); }
constexpr BettingKind kFootballBetting{football_event, 10, 20, 13};
constexpr BettingKind kF1Betting{f1_event, 4, betting::kF1MaxDriversInPlay, betting::kF1MaxDriversInPlay};

// bet_match_events, slot by slot: each of the `matches` matches of the bets
// (the matches in play of the rows) with its events, ascending, every one
// an event of the kind, the unused slots 0 after them.
// `chosen`, when given: the events each match carries in the rows, which
// its slots hold.
template <class Block>
void read_match_events(DatReader& in, Block& b, long long matches, long long bound, const BettingKind& kind,
                       const std::vector<std::vector<int>>* chosen = nullptr) {
    read_whole(in, kMatchEventSlots, kMatchEventSlots, "event slots");
    const long long m = read_whole(in, 0, bound, "matches of the bets");
    if (m != matches) fail(in, RecordFault::BadLine, "events of the bets unlike the matches in play");
    b.match_events.assign(static_cast<std::size_t>(m), {});
    for (int s = 0; s < kMatchEventSlots; ++s)
        for (std::size_t k = 0; k < b.match_events.size(); ++k) {
            auto& row = b.match_events[k];
            const int code = read_int16(in, "event code");
            const auto su = static_cast<std::size_t>(s);
            const int before = s == 0 ? -1 : row[su - 1];
            bool fits = code == 0 ? s > 0 : before != 0 && code > before && kind.is_event(code) &&
                                                s < kind.most_events_per_match;
            if (chosen && k < chosen->size()) fits = fits && code == (su < (*chosen)[k].size() ? (*chosen)[k][su] : 0);
            if (!fits) fail(in, RecordFault::OutOfRange, "an event code the match cannot carry");
            row[su] = code;
        }
}

void write_texts(DatWriter& out, const std::vector<std::string>& list) {
    out.write_record({whole(static_cast<long long>(list.size()))});
    for (const std::string& s : list) out.write_record({text(s)});
}

// A list of a bet block: its count, which must be `count` (bounded by
// `bound` first), then its texts, each one `fits` (its index) takes; every
// fault at its line.
template <class Fits>
std::vector<std::string> read_texts(DatReader& in, long long count, long long bound, const char* what, Fits fits) {
    const long long n = read_whole(in, 0, bound, what);
    if (n != count) fail(in, RecordFault::BadLine, std::string(what) + " unlike the matches in play");
    std::vector<std::string> out;
    for (long long i = 0; i < n; ++i) {
        out.push_back(read_text(in));
        if (!fits(out.back(), static_cast<std::size_t>(i))) fail(in, RecordFault::OutOfRange, std::string(what) + " out of range");
    }
    return out;
}

void write_ints(DatWriter& out, const std::vector<int>& list) {
    out.write_record({whole(static_cast<long long>(list.size()))});
    for (int v : list) out.write_record({whole(v)});
}

// The match numbers of a bet block: `count` of them, none negative.
std::vector<int> read_match_numbers(DatReader& in, long long count, long long bound, const char* what) {
    const long long n = read_whole(in, 0, bound, what);
    if (n != count) fail(in, RecordFault::BadLine, std::string(what) + " unlike the matches in play");
    std::vector<int> out;
    for (long long i = 0; i < n; ++i) {
        out.push_back(read_int16(in, what));
        if (out.back() < 0) fail(in, RecordFault::OutOfRange, "a match number out of range");
    }
    return out;
}

void write_amounts_line(DatWriter& out, const Amounts& a) {
    out.write_record({text(a.bet_count), text(a.total_to_pay), text(a.total_before_tax)});
}

void read_amount_texts(DatReader& in, Amounts& a) {
    a.bet_count = read_text(in);
    a.total_to_pay = read_text(in);
    a.total_before_tax = read_text(in);
}

void write_buttons(DatWriter& out, const betting::ButtonStates& b) {
    for (bool s : b) out.write_record({DatValue{s}});
}

void read_buttons(DatReader& in, betting::ButtonStates& b) {
    for (bool& s : b) s = read_bool(in);
}

void write_win(DatWriter& out, const std::optional<WinFigures>& win) {
    out.write_record({DatValue{win.has_value()}});
    if (!win) return;
    out.write_record({DatValue{win->filtered}});
    out.write_record({text(win->min_win), text(win->max_win), text(win->max_yield), text(win->min_yield)});
}

// `filtered_line` receives the line of the filtered flag.
std::optional<WinFigures> read_win(DatReader& in, long& filtered_line) {
    if (!read_bool(in)) return std::nullopt;
    WinFigures w;
    w.filtered = read_bool(in);
    filtered_line = in.line_number();
    w.min_win = read_text(in);
    w.max_win = read_text(in);
    w.max_yield = read_text(in);
    w.min_yield = read_text(in);
    return w;
}

bool digits_only(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view without_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Odds as a window shows them (blanks around, as a bet's six characters or
// a row's column): an item of the odds list ("1,85"; not "------").
bool listed_odds(std::string_view shown) {
    const std::string listed(without_blanks(shown));
    return listed != betting::kNothingChosen && betting::odds_box_text(listed) == listed;
}

// The bet count a reader sizes the bet lines by (the caption of lblscomgen).
void check_bet_count(const Amounts& a, std::size_t bets) {
    if (text_whole(a.bet_count) != static_cast<long long>(bets))
        throw Error("the bet count \"" + a.bet_count + "\" does not match the " + std::to_string(bets) + " bets");
}

}  // namespace

// ---- link block ---------------------------------------------------------------

LinkConditionTables default_link_tables() {
    LinkConditionTables t;
    betting::reset_system_conditions(t);
    return t;
}

void write_link_block(DatWriter& out, const LinkConditionTables& t, LinkLayout layout, int rows, double rows_value) {
    const int links = t.link_panel_counts[0];
    if (links < 1 || links > betting::kMaxLinks) throw Error("links out of range: " + std::to_string(links));
    if (rows < 0 || rows > betting::kMaxRows) throw Error("rows out of range: " + std::to_string(rows));
    Values head{whole(links)};
    for (int b = 0; b <= 20; ++b) head.push_back(whole(t.admitted_link_totals(b)));
    out.write_items(head);
    out.write_record({});
    // A panel of more than 13 rows admits counts up to its rows.
    const int states = (layout == LinkLayout::Decomposition && rows > betting::kResetRows) ? kMaxStateItems : 14;
    for (int c = 1; c <= links; ++c) {
        const auto cu = static_cast<std::size_t>(c);
        const int panels = t.link_panel_counts[cu];
        if (panels < 0 || panels > betting::kMaxPanels) throw Error("panels out of range: " + std::to_string(panels));
        out.write_record({whole(c), whole(panels), whole(t.link_hold_range[cu][0]), whole(t.link_hold_range[cu][1])});
        out.write_record({});
        for (int d = 1; d <= panels; ++d) {
            const auto du = static_cast<std::size_t>(d);
            if (layout == LinkLayout::Betting) {
                out.write_record({DatValue{rows_value}});
            } else {
                out.write_record({whole(t.and_panel_event_counts[cu][du])});
                out.write_record({whole(rows)});
            }
            Values events;
            for (int r = 1; r <= rows; ++r) events.push_back(whole(t.and_panel_events[cu][du][static_cast<std::size_t>(r)]));
            out.write_items(events);
            out.write_record({});
            for (const auto* table : {&t.admitted_hit_counts, &t.admitted_run_lengths}) {
                Values v;
                for (int k = 0; k < states; ++k) v.push_back(whole((*table)[cu][du][static_cast<std::size_t>(k)]));
                out.write_items(v);
                out.write_record({});
            }
            out.write_record({});
        }
    }
}

namespace {

// One open line of states: up to 21 items to its end; states not on the line
// are not admitted.
// States 0..13 missing from the line are not admitted; 14..20 keep what the
// table held unless the line carries them.
void read_states(DatReader& in, LinkConditionTables::Row<betting::kMaxRows + 1>& row, std::int16_t& has_flag) {
    for (int k = 0;; ++k) {
        DatItem item = next(in);
        if (item.kind == DatKind::Text && item.text.empty()) {
            for (int rest = k; rest <= betting::kResetRows; ++rest) row[static_cast<std::size_t>(rest)] = betting::kUnset;
            break;
        }
        if (k >= kMaxStateItems) fail(in, RecordFault::BadLine, "too many states on a line");
        double v = strict_number(in, item);
        double r = std::nearbyint(v);
        if (r < -32768 || r > 32767) fail(in, RecordFault::OutOfRange, "state out of range");
        row[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(r);
        if (static_cast<int>(r) == k) has_flag = -1;
    }
}

}  // namespace

void read_link_block(DatReader& in, LinkConditionTables& t, LinkLayout layout, int rows) {
    const int links = static_cast<int>(read_whole(in, 1, betting::kMaxLinks, "links"));
    t.link_panel_counts[0] = static_cast<std::int16_t>(links);
    for (int b = 0; b <= 20; ++b) t.admitted_link_totals(b) = static_cast<std::int16_t>(read_int16(in, "link total"));
    read_empty(in);
    for (int c = 1; c <= links; ++c) {
        const auto cu = static_cast<std::size_t>(c);
        read_int16(in, "link number");
        const int panels = static_cast<int>(read_whole(in, 0, betting::kMaxPanels, "panels"));
        t.link_panel_counts[cu] = static_cast<std::int16_t>(panels);
        t.link_hold_range[cu][0] = static_cast<std::int16_t>(read_int16(in, "hold range"));
        t.link_hold_range[cu][1] = static_cast<std::int16_t>(read_int16(in, "hold range"));
        read_empty(in);
        for (int d = 1; d <= panels; ++d) {
            const auto du = static_cast<std::size_t>(d);
            int n = rows;
            if (layout == LinkLayout::Betting) {
                // The matches in play as the file's caption gave them: the
                // panel holds one event per match in play of the rows.
                read_number(in);
                t.and_panel_event_counts[cu][du] = static_cast<std::int16_t>(rows);
            } else {
                t.and_panel_event_counts[cu][du] = static_cast<std::int16_t>(read_int16(in, "panel count"));
                n = static_cast<int>(read_whole(in, 0, rows, "rows of a panel"));
            }
            for (int r = 1; r <= n; ++r)
                t.and_panel_events[cu][du][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(read_int16(in, "event"));
            read_empty(in);
            std::int16_t hit_flag = t.has_admitted_hit_counts[cu][du];
            std::int16_t run_flag = t.has_admitted_run_lengths[cu][du];
            read_states(in, t.admitted_hit_counts[cu][du], hit_flag);
            read_states(in, t.admitted_run_lengths[cu][du], run_flag);
            if (layout == LinkLayout::Betting) {
                t.has_admitted_hit_counts[cu][du] = hit_flag;
                t.has_admitted_run_lengths[cu][du] = run_flag;
            }
            read_empty(in);
        }
        for (int d = panels + 1; d <= betting::kMaxPanels; ++d)
            for (int k = 0; k <= betting::kResetRows; ++k) {
                t.admitted_hit_counts[cu][static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = betting::kUnset;
                t.admitted_run_lengths[cu][static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = betting::kUnset;
            }
    }
}

void write_link_flags(DatWriter& out, const LinkConditionTables& t) {
    for (std::size_t c = 1; c <= betting::kMaxLinks; ++c)
        for (std::size_t d = 1; d <= betting::kMaxPanels; ++d)
            out.write_record({DatValue{t.has_admitted_run_lengths[c][d] != 0},
                              DatValue{t.has_admitted_hit_counts[c][d] != 0}});
}

void read_link_flags(DatReader& in, LinkConditionTables& t) {
    for (std::size_t c = 1; c <= betting::kMaxLinks; ++c)
        for (std::size_t d = 1; d <= betting::kMaxPanels; ++d) {
            t.has_admitted_run_lengths[c][d] = read_bool(in) ? -1 : 0;
            t.has_admitted_hit_counts[c][d] = read_bool(in) ? -1 : 0;
        }
}

// ---- the values a betting window offers ------------------------------------------

namespace {

[[noreturn]] void refuse_at(long line, RecordFault fault, const std::string& what) {
    throw RecordError(what, line, fault);
}

// A schedule event code as the odds panel stores it: "..." (none) or up to
// four digits.
bool schedule_code_text(std::string_view t) { return t == "..." || (t.size() <= 4 && digits_only(t)); }

// Every row's events count in the selection as the window lets it grow:
// at most the events a match may carry, the matches in play within the
// kind's limits, the integral bets within the most a system may have.
// `events[i]`: the events of row i, read on line `lines[i]`. Gives the
// matches in play: those the bets of the file stand on.
long long check_selection(const std::vector<int>& events, const std::vector<long>& lines, const BettingKind& kind) {
    long long in_play = 0;
    bool multiple = false;
    std::uint64_t bets = 1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const int n = events[i];
        if (n == 0) continue;
        ++in_play;
        multiple = multiple || n >= 2;
        bets *= static_cast<std::uint64_t>(n);
        if (n > kind.most_events_per_match || in_play > (multiple ? kind.most_in_play_multiple : kind.most_in_play) ||
            bets > betting::kMaxIntegralBets)
            refuse_at(lines[i], RecordFault::OutOfRange, "a selection the betting window does not allow");
    }
    return in_play;
}

// The bet count a bet block's lines follow (the caption of lblscomgen, on
// the line `count_line`): none, or the digits of a count up to the most
// bets a window generates.
long long read_bet_count(const Amounts& a, long count_line) {
    if (a.bet_count.empty()) return 0;
    if (!digits_only(a.bet_count) || a.bet_count.size() > 9 || std::stoll(a.bet_count) > kMaxBets)
        refuse_at(count_line, RecordFault::OutOfRange, "bets out of range");
    return std::stoll(a.bet_count);
}

// The first item of a bet line, its event codes: a text. Anything else
// there (a list's count that follows the bets) is a bet the count of the
// bets, on `count_line`, gives that the file does not hold.
std::string read_bet_codes(DatReader& in, long count_line) {
    if (in.at_end() || DatReader(in).next_item().kind != DatKind::Text)
        refuse_at(count_line, RecordFault::OutOfRange, "more bets counted than written");
    return read_text(in);
}

// After the last bet the lists of its matches, each opened by its count: a
// text there is a bet line the count of the bets, on `count_line`, leaves out.
void check_bets_end(const DatReader& in, long count_line) {
    if (in.at_end()) return;
    const DatItem item = DatReader(in).next_item();
    if (item.kind == DatKind::Text && !item.text.empty())
        refuse_at(count_line, RecordFault::OutOfRange, "fewer bets counted than written");
}

// A bet read on the line `line`, after the bets `seen`: never one written twice.
void check_bet_once(std::unordered_set<std::string>& seen, const std::string& codes, long line) {
    if (!seen.insert(codes).second) refuse_at(line, RecordFault::BadLine, "a bet written twice");
}

// The bets of a bet block against its matches: every bet takes one event
// of each match in match order, as two digits, at odds of the list (six
// characters each), the odds its event carries in the rows (`row_odds`,
// match by match); no more bets than the matches' events combine into, and
// all of them unless they are the ones a link filter kept (no bet twice:
// checked as the bets are read). `lines[j]`: bet j's line; `count_line`,
// `filtered_line`: the lines of the bet count and of the filtered flag.
template <class Block>
void check_bets(const Block& b, const std::vector<long>& lines, long count_line, bool filtered, long filtered_line,
                const std::vector<std::unordered_map<int, std::string>>& row_odds) {
    const std::size_t matches = b.match_events.size();
    std::uint64_t combinations = matches == 0 ? 0 : 1;
    for (const auto& events : b.match_events) {
        std::uint64_t n = 0;
        for (int code : events) n += code != 0;
        combinations *= n;
    }
    for (std::size_t j = 0; j < b.bets.size(); ++j) {
        const auto& bet = b.bets[j];
        if (bet.event_codes.size() != 2 * matches || bet.odds_texts.size() != 6 * matches)
            refuse_at(lines[j], RecordFault::BadLine, "a bet unlike its matches");
        for (std::size_t m = 0; m < matches; ++m) {
            const std::string_view pair = std::string_view(bet.event_codes).substr(2 * m, 2);
            const std::string_view piece = std::string_view(bet.odds_texts).substr(6 * m, 6);
            const auto& events = b.match_events[m];
            const int code = digits_only(pair) ? (pair[0] - '0') * 10 + (pair[1] - '0') : 0;
            if (code == 0 || std::find(events.begin(), events.end(), code) == events.end())
                refuse_at(lines[j], RecordFault::OutOfRange, "a bet on an event its match does not carry");
            if (!listed_odds(piece)) refuse_at(lines[j], RecordFault::OutOfRange, "odds that are not odds of the list");
            const auto at = m < row_odds.size() ? row_odds[m].find(code) : row_odds.front().end();
            if (m >= row_odds.size() || at == row_odds[m].end() || at->second != without_blanks(piece))
                refuse_at(lines[j], RecordFault::OutOfRange, "odds unlike the odds of the event's row");
        }
    }
    if (b.bets.size() > combinations)
        refuse_at(count_line, RecordFault::OutOfRange, "bets that are not the matches' events combined");
    // Fewer than all of them, which only a filter keeps.
    if (!filtered && !b.bets.empty() && b.bets.size() != combinations)
        refuse_at(filtered_line, RecordFault::OutOfRange, "bets a filter kept, the file saying none did");
}

}  // namespace

// ---- football system ----------------------------------------------------------

bool is_cup_archive_name(std::string_view name) {
    if (name.size() != 10) return false;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    if (lower(name[0]) != 'c' || lower(name[1]) != 'l') return false;
    for (std::size_t i = 2; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return name[6] == '.' && lower(name[7]) == 'm' && lower(name[8]) == 'd' && lower(name[9]) == 'b';
}

namespace {

// What both betting files hold alike after their rows: the list choices, the
// amounts, the remembered buttons, the win figures and the link block over the
// matches (drivers) in play.
void write_betting_middle(DatWriter& out, const Amounts& amounts, const betting::ButtonStates& buttons,
                          const std::optional<WinFigures>& win,
                          const std::optional<betting::LinkConditionTables>& links, double in_play) {
    out.write_record({whole(amounts.bonus_index), whole(amounts.tax_index), whole(amounts.stake_index)});
    write_amounts_line(out, amounts);
    write_buttons(out, buttons);
    write_win(out, win);
    out.write_record({DatValue{links.has_value()}});
    if (links) {
        const int rows = static_cast<int>(std::nearbyint(in_play));
        write_link_block(out, *links, LinkLayout::Betting, std::min(rows, betting::kMaxRows), in_play);
    }
}

// Where the values a bet block is held against stand: the bet count and
// the filtered flag.
struct MiddleLines {
    long count = 0, filtered = 0;
};

// `in_play`: the matches (drivers) in play of the rows, which the link
// panels are read over. `lines` receives where the bet count and the
// filtered flag stand.
void read_betting_middle(DatReader& in, Amounts& amounts, betting::ButtonStates& buttons,
                         std::optional<WinFigures>& win, std::optional<betting::LinkConditionTables>& links,
                         int in_play, const ListSizes& lists, MiddleLines& lines) {
    amounts.bonus_index = read_list_index(in, lists.bonus, "bonus choice");
    amounts.tax_index = read_list_index(in, lists.tax, "tax choice");
    amounts.stake_index = read_list_index(in, lists.stake, "stake choice");
    read_amount_texts(in, amounts);
    lines.count = in.line_number();
    read_buttons(in, buttons);
    win = read_win(in, lines.filtered);
    if (read_bool(in)) {
        links = default_link_tables();
        read_link_block(in, *links, LinkLayout::Betting, std::min(in_play, betting::kMaxRows));
    }
}

// The Tag of "Tabulato": the bets a printout takes.
std::string read_printout_tag(DatReader& in) {
    std::string tag = read_text(in);
    if (tag != "" && tag != "integrali" && tag != "filtrate") fail(in, RecordFault::OutOfRange, "an unknown bet list");
    return tag;
}

DatValue nullable_as_blank(const std::optional<std::string>& v) { return text(v ? *v : std::string(" ")); }
DatValue nullable_as_null(const std::optional<std::string>& v) { return v ? text(*v) : DatValue{rt::DatNull{}}; }

std::optional<std::string> blank_as_null(DatReader& in) {
    std::string s = read_text(in);
    if (s == " ") return std::nullopt;
    return s;
}

void write_bet_block(DatWriter& out, const FootballSystemFile::BetBlock& b) {
    out.write_record({text(b.cmdtabulato_tag)});
    out.write_record({whole(b.max_events_per_match)});
    out.write_record({DatValue{b.stabilised}});
    if (b.stabilised) out.write_record({DatValue{b.multiples_of_3}});
    for (const auto& bet : b.bets) {
        if (b.stabilised)
            out.write_record({text(bet.event_codes), amount(bet.total_odds), amount(bet.stake), text(bet.odds_texts),
                              text(bet.schedule)});
        else
            out.write_record({text(bet.event_codes), amount(bet.total_odds), text(bet.odds_texts), text(bet.schedule)});
    }
    write_texts(out, b.match_codes);
    write_texts(out, b.match_schedules);
    write_match_events(out, b);
    write_texts(out, b.match_names);
    write_ints(out, b.match_numbers);
}

enum class Stop : std::uint8_t { Settings, Whole };

FootballSystemFile parse_football(std::string_view bytes, Stop stop) {
    DatReader in = DatReader::from_bytes(bytes);
    FootballSystemFile f;
    for (auto& l : f.leagues) {
        l.tick = static_cast<int>(read_whole(in, 0, 1, "league tick"));
        l.match_day = read_text(in);
    }
    f.cups = read_bool(in);
    if (f.cups) {
        long long n = read_whole(in, 0, kMaxAnalysisRows, "cup matches");
        for (long long i = 0; i < n; ++i) {
            analysis::CupChoice c;
            c.competition = read_text(in);
            c.season = read_text(in);
            c.archive_file = read_text(in);
            if (!is_cup_archive_name(c.archive_file)) fail(in, RecordFault::OutOfRange, "an archive name that is not cl####.mdb");
            c.match_number = read_text(in);
            c.match_date = read_text(in);
            c.team_a = read_text(in);
            c.team_b = read_text(in);
            f.cup_matches.push_back(std::move(c));
        }
        f.cup_season_index = read_int16(in, "season choice");
    }
    f.season_index_from = read_int16(in, "season choice");
    f.season_index_to = read_int16(in, "season choice");
    const long long rows = read_whole(in, 0, kMaxAnalysisRows, "rows");
    f.matches_in_play = read_number(in);
    f.events_selected = read_number(in);
    if (f.matches_in_play < 0 || f.matches_in_play > rows) fail(in, RecordFault::OutOfRange, "matches in play out of range");
    std::vector<int> row_events;
    std::vector<long> row_lines;
    // The events of each match in play and their odds, in the rows' order.
    std::vector<std::vector<int>> chosen;
    std::vector<std::unordered_map<int, std::string>> chosen_odds;
    for (long long i = 0; i < rows; ++i) {
        FootballSystemFile::Row row;
        int events = 0;
        for (std::size_t e = 0; e < row.odds.size(); ++e) {
            std::optional<std::string> odds = blank_as_null(in);
            if (odds && odds->empty()) odds.reset();
            // Odds only of the events of the grid, and only odds of the list.
            if (odds && !(analysis::is_event_code(static_cast<int>(e) + 3) && listed_odds(*odds)))
                fail(in, RecordFault::OutOfRange, "odds that are not odds of the list");
            events += odds.has_value();
            row.odds[e] = std::move(odds);
        }
        std::optional<std::string> number = blank_as_null(in);
        if (number) {
            std::string s = *number;
            DatItem probe{DatKind::Number, s};
            const double n = std::nearbyint(strict_number(in, probe));
            if (n < 0 || n > kMaxAnalysisRows) fail(in, RecordFault::OutOfRange, "a match number out of range");
            row.match_number = static_cast<long long>(n);
        }
        row.schedule_code = blank_as_null(in);
        if (row.schedule_code && !row.schedule_code->empty() && !schedule_code_text(*row.schedule_code))
            fail(in, RecordFault::OutOfRange, "a schedule code out of range");
        row_lines.push_back(in.line_number());
        row_events.push_back(events);
        row.schedule_number = blank_as_null(in);
        if (row.schedule_number && !row.schedule_number->empty() && !digits_only(*row.schedule_number))
            fail(in, RecordFault::OutOfRange, "a schedule number that is not a number");
        if (events > 0) {
            chosen.emplace_back();
            chosen_odds.emplace_back();
            for (std::size_t e = 0; e < row.odds.size(); ++e)
                if (row.odds[e]) {
                    const int code = static_cast<int>(e) + 3;
                    chosen.back().push_back(code);
                    chosen_odds.back().emplace(code, std::string(without_blanks(*row.odds[e])));
                }
        }
        f.rows.push_back(std::move(row));
    }
    const long long in_play_rows = check_selection(row_events, row_lines, kFootballBetting);
    for (long long i = 0; i < rows; ++i) f.match_event_counts.push_back(read_int16(in, "events of a match"));
    MiddleLines lines_of;
    read_betting_middle(in, f.amounts, f.buttons, f.win, f.links, static_cast<int>(in_play_rows), betting_list_sizes(),
                        lines_of);
    const long count_line = lines_of.count;
    if (f.win) {
        FootballSystemFile::BetBlock b;
        b.cmdtabulato_tag = read_printout_tag(in);
        b.max_events_per_match = read_int16(in, "events per match");
        b.stabilised = read_bool(in);
        if (b.stabilised) b.multiples_of_3 = read_bool(in);
        const long long bets = read_bet_count(f.amounts, count_line);
        std::vector<long> bet_lines;
        std::unordered_set<std::string> seen;
        for (long long j = 0; j < bets; ++j) {
            FootballSystemFile::Bet bet;
            bet.event_codes = read_bet_codes(in, count_line);
            bet_lines.push_back(in.line_number());
            bet.total_odds = read_single_number(in);
            if (b.stabilised) bet.stake = read_single_number(in);
            bet.odds_texts = read_text(in);
            bet.schedule = read_text(in);
            check_bet_once(seen, bet.event_codes, bet_lines.back());
            b.bets.push_back(std::move(bet));
        }
        check_bets_end(in, count_line);
        // One entry per match in play in each list; the schedules stand
        // beside the bets as well, an empty one per bet beyond the matches.
        const long long bound = std::max<long long>(rows, 0);
        const auto m = static_cast<std::size_t>(in_play_rows);
        b.match_codes = read_texts(in, in_play_rows, bound, "schedule codes of the bets",
                                   [](const std::string& t, std::size_t) { return schedule_code_text(t); });
        b.match_schedules = read_texts(in, std::max(in_play_rows, bets), std::max(bound, bets), "schedules of the bets",
                                       [m](const std::string& t, std::size_t k) {
                                           return k < m ? t == "..." || t.empty() || digits_only(t) : t.empty();
                                       });
        read_match_events(in, b, in_play_rows, bound, kFootballBetting, &chosen);
        b.match_names = read_texts(in, in_play_rows, bound, "matches of the bets",
                                   [](const std::string&, std::size_t) { return true; });
        b.match_numbers = read_match_numbers(in, in_play_rows, bound, "numbers of the bets' matches");
        check_bets(b, bet_lines, count_line, f.win->filtered, lines_of.filtered, chosen_odds);
        f.bet_block = std::move(b);
    }
    f.by_match_day = read_bool(in);
    f.analysis_date = read_text(in);
    f.analysis_days = read_text(in);
    if (stop == Stop::Settings) return f;
    const long long cells = read_whole(in, 0, rows * 64, "selected cells");
    for (long long i = 0; i < cells; ++i) {
        FootballSystemFile::Cell c;
        c.match = read_text(in);
        c.column = static_cast<int>(read_whole(in, 2, 65, "grid column"));
        c.odds = read_nullable(in);
        if (c.odds && !listed_odds(*c.odds)) fail(in, RecordFault::OutOfRange, "odds that are not odds of the list");
        c.schedule_code = read_nullable(in);
        if (c.schedule_code && !schedule_code_text(*c.schedule_code))
            fail(in, RecordFault::OutOfRange, "a schedule code out of range");
        c.schedule_number = read_nullable(in);
        if (c.schedule_number && !c.schedule_number->empty() && !digits_only(*c.schedule_number))
            fail(in, RecordFault::OutOfRange, "a schedule number that is not a number");
        f.cells.push_back(std::move(c));
    }
    if (!in.at_end()) fail(in, RecordFault::ExtraItems, "items after the end of the system");
    return f;
}

}  // namespace

std::string write_football_system(const FootballSystemFile& f) {
    DatWriter out;
    for (const auto& l : f.leagues) out.write_record({whole(l.tick), text(l.match_day)});
    out.write_record({DatValue{f.cups}});
    if (f.cups) {
        out.write_record({whole(static_cast<long long>(f.cup_matches.size()))});
        for (const auto& c : f.cup_matches) {
            if (!is_cup_archive_name(c.archive_file)) throw Error("a cup match without a cl####.mdb archive: " + c.archive_file);
            out.write_record({text(c.competition), text(c.season), text(c.archive_file), text(c.match_number),
                              text(c.match_date), text(c.team_a), text(c.team_b)});
        }
        out.write_record({whole(f.cup_season_index)});
    }
    out.write_record({whole(f.season_index_from)});
    out.write_record({whole(f.season_index_to)});
    if (f.match_event_counts.size() != f.rows.size()) throw Error("one event count per row is needed");
    out.write_record({whole(static_cast<long long>(f.rows.size())), DatValue{f.matches_in_play},
                      DatValue{f.events_selected}});
    Values line;
    line.reserve(86);
    for (const auto& row : f.rows) {
        line.clear();
        for (const auto& o : row.odds) line.push_back(nullable_as_blank(o));
        line.push_back(row.match_number ? whole(*row.match_number) : text(" "));
        line.push_back(nullable_as_blank(row.schedule_code));
        out.write_record(line);
        out.write_record({nullable_as_blank(row.schedule_number)});
    }
    for (int n : f.match_event_counts) out.write_record({whole(n)});
    write_betting_middle(out, f.amounts, f.buttons, f.win, f.links, f.matches_in_play);
    if (f.win) {
        if (!f.bet_block) throw Error("bets are generated but the bet list is missing");
        check_bet_count(f.amounts, f.bet_block->bets.size());
        write_bet_block(out, *f.bet_block);
    }
    out.write_record({DatValue{f.by_match_day}});
    out.write_record({text(f.analysis_date)});
    out.write_record({text(f.analysis_days)});
    // The count of the cells that follow.
    out.write_record({whole(static_cast<long long>(f.cells.size()))});
    for (const auto& c : f.cells) {
        out.write_record({text(c.match)});
        out.write_record({whole(c.column)});
        out.write_record({nullable_as_null(c.odds)});
        out.write_record({nullable_as_null(c.schedule_code)});
        out.write_record({nullable_as_null(c.schedule_number)});
    }
    return out.bytes();
}

FootballSystemFile parse_football_system(std::string_view bytes) { return parse_football(bytes, Stop::Whole); }
FootballSystemFile parse_football_system_settings(std::string_view bytes) { return parse_football(bytes, Stop::Settings); }

// ---- Formula 1 system ---------------------------------------------------------

std::string write_f1_system(const F1SystemFile& f) {
    DatWriter out;
    out.write_record({whole(static_cast<long long>(f.grands_prix.size()) + 1)});
    for (const auto& gp : f.grands_prix) {
        Values v;
        for (const auto& s : gp) v.push_back(text(s));
        out.write_record(v);
    }
    out.write_record({whole(f.season_index)});
    out.write_record({whole(static_cast<long long>(f.rows.size())), DatValue{f.drivers_in_play},
                      DatValue{f.events_selected}});
    Values line;
    line.reserve(f.rows.size() * 9);
    for (const auto& row : f.rows)
        for (const auto& v : row) line.push_back(v ? DatValue{static_cast<float>(*v)} : text(" "));
    if (!line.empty()) out.write_items(line);
    write_betting_middle(out, f.amounts, f.buttons, f.win, f.links, f.drivers_in_play);
    if (f.win) {
        if (!f.bet_block) throw Error("bets are generated but the bet list is missing");
        const auto& b = *f.bet_block;
        check_bet_count(f.amounts, b.bets.size());
        out.write_record({text(b.cmdtabulato_tag)});
        out.write_record({whole(b.max_events_per_match)});
        out.write_record({DatValue{b.stabilised}});
        if (b.stabilised) out.write_record({DatValue{b.multiples_of_3}});
        for (const auto& bet : b.bets) {
            if (b.stabilised)
                out.write_record({text(bet.event_codes), amount(bet.total_odds), amount(bet.stake), text(bet.odds_texts)});
            else
                out.write_record({text(bet.event_codes), amount(bet.total_odds), text(bet.odds_texts)});
        }
        write_texts(out, b.match_codes);
        write_match_events(out, b);
        write_texts(out, b.match_names);
        write_ints(out, b.match_numbers);
    }
    return out.bytes();
}

F1SystemFile parse_f1_system(std::string_view bytes) {
    F1SystemLines lines;
    return parse_f1_system(bytes, lines);
}

F1SystemFile parse_f1_system(std::string_view bytes, F1SystemLines& lines) {
    DatReader in = DatReader::from_bytes(bytes);
    F1SystemFile f;
    F1SystemLines at;
    const long long grid_rows = read_whole(in, 1, kMaxAnalysisRows, "grands prix");
    for (long long i = 1; i < grid_rows; ++i) {
        std::array<std::string, 6> gp;
        for (auto& s : gp) s = read_text(in);
        // As the picker lists it: its archive's f1####.mdb and its date, or
        // no date (a grand prix the analysis passes over), one grand prix
        // of each archive.
        const bool listed = archives::is_archive_file_name(gp[kGrandPrixFile], archives::f1_archive_prefix) &&
                            (gp[kGrandPrixDate].empty() || rt::parse_date_dmy(gp[kGrandPrixDate]));
        if (!listed) fail(in, RecordFault::OutOfRange, "a grand prix the picker does not list");
        for (const auto& other : f.grands_prix)
            if (other[kGrandPrixFile] == gp[kGrandPrixFile]) fail(in, RecordFault::BadLine, "a grand prix written twice");
        f.grands_prix.push_back(std::move(gp));
        at.grands_prix.push_back(in.line_number());
    }
    f.season_index = read_int16(in, "season choice");
    const long long rows = read_whole(in, 0, kMaxAnalysisRows, "rows");
    at.rows_count = in.line_number();
    f.drivers_in_play = read_number(in);
    f.events_selected = read_number(in);
    if (f.drivers_in_play < 0 || f.drivers_in_play > rows) fail(in, RecordFault::OutOfRange, "drivers in play out of range");
    const int stakes = betting::choice_list_size(betting::ChoiceList::Stake);
    std::vector<int> row_events;
    std::vector<long> row_lines;
    std::vector<bool> entry_seen(static_cast<std::size_t>(rows) + 1);
    // The drivers in play with their events and odds, which the bets take
    // in the order of their schedule codes (none first), then of the rows'
    // numbers.
    struct InPlayDriver {
        std::optional<double> code;
        double entry = 0;
        std::vector<int> events;
        std::unordered_map<int, std::string> odds;
    };
    std::vector<InPlayDriver> in_play;
    for (long long i = 0; i < rows; ++i) {
        std::array<std::optional<double>, 9> row;
        int events = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            DatItem item = next(in);
            if (item.kind == DatKind::Text && item.text == " ") continue;
            double x = strict_number(in, item);
            if (std::fabs(x) > 3.4028234e38) fail(in, RecordFault::OutOfRange, "a number out of range");
            const float v = static_cast<float>(x);
            // "9" and "10": the unit stake indexes a stabilisation keeps; "11"
            // never set; "12".."15" odds of the list; "16" the entry; "17"
            // the schedule code.
            bool fits = false;
            if (k <= 1) {
                fits = v == std::nearbyint(v) && v >= 0 && v < static_cast<float>(stakes);
            } else if (k >= 3 && k <= 6) {
                const std::string item_text = betting::amount_text(static_cast<double>(v));
                fits = item_text != betting::kNothingChosen &&
                       betting::choice_list_index(betting::ChoiceList::Odds, item_text).has_value() &&
                       betting::read_amount_single(item_text) == v;
                events += fits;
            } else if (k == 7) {
                // Each row's own number of the analysis, 1 to the rows.
                fits = v == std::nearbyint(v) && v >= 1 && v <= static_cast<float>(rows) &&
                       !entry_seen[static_cast<std::size_t>(v)];
                if (fits) entry_seen[static_cast<std::size_t>(v)] = true;
            } else if (k == 8) {
                fits = v == std::nearbyint(v) && v >= 0 && v <= 9999;
            }
            if (!fits) fail(in, RecordFault::OutOfRange, k >= 3 && k <= 6 ? "odds that are not odds of the list"
                                                                          : "a value out of range");
            row[k] = v;
        }
        if (!row[kF1RowEntry]) fail(in, RecordFault::OutOfRange, "a row without its number");
        if (events > 0) {
            InPlayDriver d;
            d.code = row[8];
            d.entry = *row[kF1RowEntry];
            for (std::size_t k = 3; k <= 6; ++k)
                if (row[k]) {
                    d.events.push_back(static_cast<int>(k) + 1);
                    d.odds.emplace(static_cast<int>(k) + 1, betting::amount_text(*row[k]));
                }
            in_play.push_back(std::move(d));
        }
        row_events.push_back(events);
        row_lines.push_back(in.line_number());
        f.rows.push_back(row);
    }
    at.rows = row_lines;
    const long long in_play_rows = check_selection(row_events, row_lines, kF1Betting);
    std::stable_sort(in_play.begin(), in_play.end(), [](const InPlayDriver& a, const InPlayDriver& b) {
        return std::tuple(a.code.has_value(), a.code.value_or(0), a.entry) <
               std::tuple(b.code.has_value(), b.code.value_or(0), b.entry);
    });
    std::vector<std::vector<int>> chosen;
    std::vector<std::unordered_map<int, std::string>> chosen_odds;
    for (InPlayDriver& d : in_play) {
        chosen.push_back(std::move(d.events));
        chosen_odds.push_back(std::move(d.odds));
    }
    MiddleLines lines_of;
    read_betting_middle(in, f.amounts, f.buttons, f.win, f.links, static_cast<int>(in_play_rows), f1_betting_list_sizes(),
                        lines_of);
    const long count_line = lines_of.count;
    if (f.win) {
        F1SystemFile::BetBlock b;
        b.cmdtabulato_tag = read_printout_tag(in);
        b.max_events_per_match = read_int16(in, "events per driver");
        b.stabilised = read_bool(in);
        if (b.stabilised) b.multiples_of_3 = read_bool(in);
        const long long bets = read_bet_count(f.amounts, count_line);
        std::vector<long> bet_lines;
        std::unordered_set<std::string> seen;
        for (long long j = 0; j < bets; ++j) {
            F1SystemFile::Bet bet;
            bet.event_codes = read_bet_codes(in, count_line);
            bet_lines.push_back(in.line_number());
            bet.total_odds = read_single_number(in);
            if (b.stabilised) bet.stake = read_single_number(in);
            bet.odds_texts = read_text(in);
            check_bet_once(seen, bet.event_codes, bet_lines.back());
            b.bets.push_back(std::move(bet));
        }
        check_bets_end(in, count_line);
        // One entry per driver in play in each list.
        b.match_codes = read_texts(in, in_play_rows, rows, "schedule codes of the bets",
                                   [](const std::string& t, std::size_t) { return schedule_code_text(t); });
        read_match_events(in, b, in_play_rows, rows, kF1Betting, &chosen);
        b.match_names = read_texts(in, in_play_rows, rows, "drivers of the bets",
                                   [](const std::string&, std::size_t) { return true; });
        b.match_numbers = read_match_numbers(in, in_play_rows, rows, "numbers of the bets' drivers");
        check_bets(b, bet_lines, count_line, f.win->filtered, lines_of.filtered, chosen_odds);
        f.bet_block = std::move(b);
    }
    if (!in.at_end()) fail(in, RecordFault::ExtraItems, "items after the end of the system");
    lines = std::move(at);
    return f;
}

// ---- the unit stake chosen before a stabilisation ------------------------------

namespace {

bool stake_index_fits(long long index) { return index >= 0 && index < betting_list_sizes().stake; }

}  // namespace

std::optional<int> stake_index_before_stabilisation(const FootballSystemFile& f) {
    if (!f.bet_block || !f.bet_block->stabilised || f.bet_block->bets.empty()) return std::nullopt;
    std::string_view item = f.bet_block->bets.front().schedule;
    const std::string_view mark = kStakeIndexMark;
    if (item.substr(0, mark.size()) != mark) return std::nullopt;
    item.remove_prefix(mark.size());
    long long index = -1;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
    if (item.empty() || ec != std::errc() || end != item.data() + item.size() || !stake_index_fits(index))
        return std::nullopt;
    return static_cast<int>(index);
}

void keep_stake_index_before_stabilisation(FootballSystemFile& f, std::optional<int> index) {
    if (!index || !stake_index_fits(*index) || !f.bet_block || !f.bet_block->stabilised || f.bet_block->bets.empty())
        return;
    f.bet_block->bets.front().schedule = kStakeIndexMark + std::to_string(*index);
}

std::optional<int> stake_index_before_stabilisation(const F1SystemFile& f) {
    if (!f.bet_block || !f.bet_block->stabilised || f.rows.empty()) return std::nullopt;
    const std::optional<double>& index = f.rows.front()[0];
    const std::optional<double>& in_force = f.rows.front()[1];
    if (!index || !in_force || *in_force != static_cast<double>(f.amounts.stake_index)) return std::nullopt;
    if (*index != std::nearbyint(*index) || !stake_index_fits(static_cast<long long>(*index))) return std::nullopt;
    return static_cast<int>(*index);
}

void keep_stake_index_before_stabilisation(F1SystemFile& f, std::optional<int> index) {
    // Fields "9".."11" are the window's to leave without a value.
    for (auto& row : f.rows) row[0] = row[1] = row[2] = std::nullopt;
    if (!index || !stake_index_fits(*index) || !f.bet_block || !f.bet_block->stabilised || f.rows.empty()) return;
    f.rows.front()[0] = static_cast<double>(*index);
    f.rows.front()[1] = static_cast<double>(f.amounts.stake_index);
}

// ---- stabilised stakes ---------------------------------------------------------

std::string stakes_tag(const std::vector<float>& stakes) {
    std::string out;
    char buf[32];
    for (const float v : stakes) {
        if (!out.empty()) out += ';';
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, end);
    }
    return out;
}

std::optional<std::vector<float>> stakes_of_tag(std::string_view tag) {
    if (tag.empty()) return std::nullopt;
    std::vector<float> out;
    while (true) {
        const std::size_t cut = std::min(tag.find(';'), tag.size());
        const std::string_view item = tag.substr(0, cut);
        float v = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || !std::isfinite(v) || v < 0)
            return std::nullopt;
        out.push_back(v);
        if (cut == tag.size()) return out;
        tag.remove_prefix(cut + 1);
    }
}

// ---- the two decomposition files ---------------------------------------------

namespace {

int rows_of(const std::string& tag, int bound) {
    long long n = text_whole(tag);
    return static_cast<int>(std::clamp<long long>(n, 0, bound));
}

void write_groups(DatWriter& out, const std::array<DecompositionGroup, kDecompositionGroups>& groups) {
    for (const auto& g : groups)
        out.write_record({text(g.count), text(g.count_tag), text(g.filtered), text(g.filtered_tag), whole(g.tick),
                          text(g.min_win), text(g.developed), text(g.max_win)});
}

void read_groups(DatReader& in, std::array<DecompositionGroup, kDecompositionGroups>& groups) {
    for (auto& g : groups) {
        g.count = read_text(in);
        g.count_tag = read_text(in);
        g.filtered = read_text(in);
        g.filtered_tag = read_text(in);
        g.tick = static_cast<int>(read_exact_whole(in, 0, 1, "group tick"));
        g.min_win = read_text(in);
        g.developed = read_text(in);
        g.max_win = read_text(in);
    }
}

void write_totals(DatWriter& out, const DecompositionTotals& t) {
    out.write_record({text(t.count), text(t.count_tag), text(t.filtered), text(t.filtered_tag), text(t.heading),
                      text(t.min_win), text(t.min_win_tag), text(t.max_win), text(t.max_win_tag), text(t.min_yield),
                      text(t.min_yield_tag), text(t.max_yield), text(t.max_yield_tag)});
    out.write_record({whole(t.stake_index), whole(t.bonus_index), whole(t.tax_index), whole(t.stabilisation_index)});
    out.write_record({text(t.stake_heading), text(t.bet_count), text(t.bet_count_tag), text(t.total_to_pay),
                      text(t.total_to_pay_tag)});
    out.write_record({DatValue{t.currency_visible}, DatValue{t.stake_list_visible}});
}

void read_totals(DatReader& in, DecompositionTotals& t, const ListSizes& lists) {
    for (std::string* s : {&t.count, &t.count_tag, &t.filtered, &t.filtered_tag, &t.heading, &t.min_win, &t.min_win_tag,
                           &t.max_win, &t.max_win_tag, &t.min_yield, &t.min_yield_tag, &t.max_yield, &t.max_yield_tag})
        *s = read_text(in);
    // A decomposition window's four lists always hold a choice.
    t.stake_index = static_cast<int>(read_exact_whole(in, 0, lists.stake - 1, "stake choice"));
    t.bonus_index = static_cast<int>(read_exact_whole(in, 0, lists.bonus - 1, "bonus choice"));
    t.tax_index = static_cast<int>(read_exact_whole(in, 0, lists.tax - 1, "tax choice"));
    t.stabilisation_index = static_cast<int>(read_exact_whole(in, 0, 1, "stabilisation choice"));
    for (std::string* s : {&t.stake_heading, &t.bet_count, &t.bet_count_tag, &t.total_to_pay, &t.total_to_pay_tag})
        *s = read_text(in);
    t.currency_visible = read_bool(in);
    t.stake_list_visible = read_bool(in);
}

enum class EntryForm : std::uint8_t { Football, F1 };

// The filtered lists: "0" for a group without one, else m and m pairs; the
// football file runs group 0's pairs on into the next item's line.
// A Single as the file writes it; whole numbers below 10^7 (bet numbers) by
// their digits, other values formatted once each.
class SingleTexts {
public:
    std::string_view text(float v) {
        if (v == std::nearbyint(v) && std::fabs(v) < 1e7f) {
            auto [end, ec] = std::to_chars(buf_, buf_ + sizeof buf_, static_cast<long long>(v));
            return {buf_, static_cast<std::size_t>(end - buf_)};
        }
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        auto it = cache_.find(bits);
        if (it == cache_.end()) {
            if (cache_.size() > 4096) cache_.clear();
            it = cache_.emplace(bits, rt::dat_number(v)).first;
        }
        return it->second;
    }

private:
    char buf_[24];
    std::unordered_map<std::uint32_t, std::string> cache_;
};

void write_filtered(DatWriter& out, const DecompositionLinks& l, EntryForm form) {
    SingleTexts bets, stakes;
    std::string line;
    for (int g = 0; g < kDecompositionGroups; ++g) {
        const auto& list = l.filtered[static_cast<std::size_t>(g)];
        out.write_record({whole(static_cast<long long>(list.size()))});
        for (const auto& e : list) {
            if (!std::isfinite(e.bet) || !std::isfinite(e.stake)) throw RecordError("A number that is not finite cannot be written", 0, RecordFault::NotFinite);
            line.assign(form == EntryForm::Football ? bets.text(e.bet)
                                                    : bets.text(static_cast<float>(std::nearbyint(e.bet))));
            line += ',';
            line += stakes.text(e.stake);
            // Group 0's pairs of the football file run on without line ends.
            out.write_number_items(line, !(form == EntryForm::Football && g == 0));
        }
    }
}

void read_filtered(DatReader& in, DecompositionLinks& l, int rows) {
    for (int g = 0; g < kDecompositionGroups; ++g) {
        const long long bound = mod_dichiarazioni::combinations(rows, g + 2);
        const long long m = read_exact_whole(in, 0, bound, "filtered bets");
        auto& list = l.filtered[static_cast<std::size_t>(g)];
        list.reserve(static_cast<std::size_t>(m));  // at most C(20, 10) entries
        for (long long i = 0; i < m; ++i) {
            // A bet of the group (the football file writes it as a Single)
            // and a stake the windows can show, or 0 for a bet they lack.
            FilteredEntry e;
            e.bet = static_cast<float>(read_exact_whole(in, 1, bound, "bet number"));
            // Bounded as written: a Single would round 10000000000001 down
            // into the range.
            const double stake = read_number(in);
            if (!(stake >= 0.0) || stake > decomposition::kLargestTotalToPay)
                fail(in, RecordFault::OutOfRange, "the stake of a kept bet out of range");
            e.stake = static_cast<float>(stake);
            list.push_back(e);
        }
    }
}

void write_stabilisation(DatWriter& out, const std::optional<Stabilisation>& s) {
    out.write_record({DatValue{s.has_value()}});
    if (!s) return;
    out.write_record({text(s->initial_stake_index)});
    Values v;
    for (const auto& x : s->saved_values) v.push_back(text(x));
    out.write_items(v);
}

// `unit_stakes`: the entries of the window's unit-stake list, one of which
// the stabilisation started from.
std::optional<Stabilisation> read_stabilisation(DatReader& in, int unit_stakes) {
    DatItem flag = next(in);
    if (flag.kind != DatKind::Boolean) fail(in, RecordFault::BooleanExpected, "a Boolean was expected");
    if (flag.text != "#TRUE#") return std::nullopt;
    Stabilisation s;
    s.initial_stake_index = read_text(in);
    const std::string& index = s.initial_stake_index;
    if (!digits_only(index) || index.size() > 9 || std::stoi(index) >= unit_stakes)
        fail(in, RecordFault::OutOfRange, "the unit stake before the stabilisation out of range");
    for (auto& x : s.saved_values) x = read_text(in);
    return s;
}

// ---- the event rows of a decomposition --------------------------------------

// N as the window writes it: its digits, from one event row to the rows of
// the window.
int read_rows_tag(DatReader& in, std::string& tag, int bound) {
    tag = read_text(in);
    if (!digits_only(tag) || tag.size() > 2 || std::stoi(tag) < 1 || std::stoi(tag) > bound)
        fail(in, RecordFault::OutOfRange, "event rows out of range");
    return std::stoi(tag);
}

// Odds as a regional format with a decimal point wrote them ("1.85",
// "  1.85"): the same odds with the decimal comma the window shows, in the
// same place. Any other text is left as it is.
void with_decimal_comma(std::string& odds) {
    const std::size_t point = odds.find('.');
    if (point == std::string::npos || odds.find_first_of(".,", point + 1) != std::string::npos ||
        odds.find(',') != std::string::npos || odds.size() - point != 3)
        return;
    odds[point] = ',';
}

// A text of an event row holds no control character: no window writes one
// (a line break, a tab or a NUL in a match's name is damage).
void check_row_texts(const DatReader& in, const std::span<const std::string> texts) {
    for (const std::string& t : texts)
        if (std::any_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            fail(in, RecordFault::BadText, "a control character in an event row");
}

// An event row as a betting window hands it over: its code "..." (none) or
// the one to four digits the odds panel takes, its odds an item of the odds
// list (right-aligned in six characters, or as a column sort leaves them;
// a decimal point read as the comma), and (football) its schedule number
// "..." (none) or digits. The row's line is the last one read.
void check_event_row(const DatReader& in, std::string_view code, std::string& odds,
                     const std::string* schedule = nullptr) {
    if (!schedule_code_text(code)) fail(in, RecordFault::OutOfRange, "an event code out of range");
    with_decimal_comma(odds);
    if (!listed_odds(odds)) fail(in, RecordFault::OutOfRange, "odds off the list");
    if (schedule && *schedule != "..." && !schedule->empty() && !digits_only(*schedule))
        fail(in, RecordFault::OutOfRange, "a schedule number out of range");
}

// A football row's event: a type and a value of the catalogue, as the
// hand-over writes them (in Italian, whatever the interface language).
void check_football_event(const DatReader& in, const std::string& type, const std::string& value) {
    if (!betting::EventCatalogue::code_of(type, value))
        fail(in, RecordFault::OutOfRange, "an event the catalogue does not hold");
}

// A Formula 1 row's event: no type (the window has none), and one of the
// four events of the catalogue.
void check_f1_event(const DatReader& in, const std::string& type, const std::string& value) {
    for (int code = betting::kF1FirstEventCode; code <= betting::kF1LastEventCode; ++code)
        if (type.empty() && value == betting::EventCatalogue::f1_value_text(code)) return;
    fail(in, RecordFault::OutOfRange, "an event the catalogue does not hold");
}

void check_rows_tag(const std::string& tag, int bound) {
    long long n = text_whole(tag);
    if (n < 0 || n > bound) throw Error("event rows out of range: " + tag);
}

template <class File>
void write_links_part(DatWriter& out, const File& f, int rows, EntryForm form) {
    out.write_record({DatValue{f.links.has_value()}});
    if (!f.links) return;
    write_link_block(out, f.links->tables, LinkLayout::Decomposition, rows);
    write_filtered(out, *f.links, form);
    write_link_flags(out, f.links->tables);
}

template <class File>
void read_links_part(DatReader& in, File& f, int rows, int max_rows) {
    if (!read_bool(in)) return;
    DecompositionLinks l;
    l.tables = default_link_tables();
    read_link_block(in, l.tables, LinkLayout::Decomposition, max_rows);
    read_filtered(in, l, rows);
    read_link_flags(in, l.tables);
    f.links = std::move(l);
}

}  // namespace

int FootballDecompositionFile::row_count() const { return rows_of(rows_tag, kFootballDecompositionRows); }

std::string guarantee_mark(int g) { return kGuaranteeMark + std::to_string(g); }

std::optional<SavedGuarantee> FootballDecompositionFile::guarantee() const {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::string& tag = groups[i].filtered_tag;
        for (int g = 3; g <= decomposition::kMaxGroup; ++g)
            if (tag == guarantee_mark(g)) return SavedGuarantee{static_cast<int>(i) + 2, g};
    }
    return std::nullopt;
}

std::array<bool, kDecompositionGroups> FootballDecompositionFile::guarantee_list_ticks() const {
    std::array<bool, kDecompositionGroups> ticks{};
    for (std::size_t g = 0; g < ticks.size(); ++g) ticks[g] = groups[g].tick != 0;
    if (const auto pair = guarantee()) return decomposition::ticks_with_pair(ticks, pair->k, pair->g);
    return ticks;
}
int F1DecompositionFile::row_count() const { return rows_of(rows_tag, kF1DecompositionRows); }

std::string write_football_decomposition(const FootballDecompositionFile& f) {
    check_rows_tag(f.rows_tag, kFootballDecompositionRows);
    const int n = f.row_count();
    if (f.bookmakers.size() != static_cast<std::size_t>(n)) throw Error("one bookmaker row per event row is needed");
    DatWriter out;
    out.write_record({text(f.rows_tag)});
    for (const auto& row : f.rows) {
        Values v;
        for (const auto& s : row) v.push_back(text(s));
        out.write_record(v);
    }
    write_groups(out, f.groups);
    write_totals(out, f.totals);
    write_links_part(out, f, n, EntryForm::Football);
    out.write_record({DatValue{f.reduction_index.has_value()}});
    if (f.reduction_index) out.write_record({whole(*f.reduction_index)});
    write_stabilisation(out, f.stabilisation);
    for (const auto& row : f.bookmakers)
        for (const auto& b : row) out.write_record({DatValue{b.code}, DatValue{b.odds}});
    out.write_record({DatValue{f.bookmaker_file.has_value()}});
    if (f.bookmaker_file)
        for (const auto& c : *f.bookmaker_file) out.write_record({text(c.name), text(c.reserved)});
    out.write_record({text(f.sve_caption)});
    return out.bytes();
}

FootballDecompositionFile parse_football_decomposition(std::string_view bytes) {
    DatReader in = DatReader::from_bytes(bytes);
    FootballDecompositionFile f;
    const int n = read_rows_tag(in, f.rows_tag, kFootballDecompositionRows);
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        auto& row = f.rows[i];
        for (auto& s : row) s = read_text(in);
        check_row_texts(in, row);
        if (static_cast<int>(i) >= n) continue;
        check_event_row(in, row[0], row[7], &row[8]);
        check_football_event(in, row[5], row[6]);
    }
    read_groups(in, f.groups);
    // The mark of a reduction's guarantee: one group's, a pair the window offers.
    long marked_line = 0;
    for (std::size_t g = 0; g < f.groups.size(); ++g) {
        const std::string& tag = f.groups[g].filtered_tag;
        if (tag.rfind(kGuaranteeMark, 0) != 0) continue;
        const long line = 1 + kFootballDecompositionRows + 1 + static_cast<long>(g);
        if (marked_line) refuse_at(line, RecordFault::OutOfRange, "two reductions in force");
        const auto pair = f.guarantee();
        if (!pair || pair->k != static_cast<int>(g) + 2 || !decomposition::saved_guarantee_item(n, {}, pair->k, pair->g))
            refuse_at(line, RecordFault::OutOfRange, "a guarantee the window does not offer");
        marked_line = line;
    }
    const ListSizes& lists = football_decomposition_list_sizes();
    read_totals(in, f.totals, lists);
    read_links_part(in, f, n, n);
    if (read_bool(in)) {
        // A reduction in force: a guarantee of the list the ticked groups
        // give (with the marked pair's groups), which the window offers up to
        // kMaxReducedRows events; the item of the marked pair when marked.
        const std::array<bool, kDecompositionGroups> ticks = f.guarantee_list_ticks();
        const auto choices = static_cast<long long>(decomposition::reduction_choices(n, ticks).size());
        f.reduction_index = static_cast<int>(
            read_exact_whole(in, 1, n <= decomposition::kMaxReducedRows ? choices : 0, "reduction choice"));
        if (const auto pair = f.guarantee();
            pair && decomposition::saved_guarantee_item(n, ticks, pair->k, pair->g) != f.reduction_index)
            fail(in, RecordFault::OutOfRange, "a guarantee other than the one the file marks");
    } else if (marked_line) {
        fail(in, RecordFault::OutOfRange, "a guarantee marked without a reduction");
    }
    f.stabilisation = read_stabilisation(in, lists.stake);
    f.bookmakers.resize(static_cast<std::size_t>(n));
    for (auto& row : f.bookmakers)
        for (auto& b : row) {
            // A code and odds the odds panel takes (0: none).
            // The file holds a code as a Single: the largest rounds up to 10^15.
            b.code = static_cast<float>(read_exact_whole(
                in, 0, static_cast<long long>(static_cast<float>(decomposition::kLargestBookmakerCode)), "bookmaker code"));
            const double odds = read_number(in);
            if (!decomposition::bookmaker_odds_fit(odds)) fail(in, RecordFault::OutOfRange, "bookmaker odds out of range");
            b.odds = odds;
        }
    if (read_bool(in)) {
        decomposition::BookmakerColumns columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i].name = read_text(in);
            columns[i].reserved = read_text(in);
            if (!decomposition::bookmaker_column_fits(columns, i))
                fail(in, RecordFault::OutOfRange, "a bookmaker column the odds panel does not write");
        }
        f.bookmaker_file = columns;
    }
    f.sve_caption = read_text(in);
    if (f.sve_caption != decomposition::kSveOn && f.sve_caption != decomposition::kSveOff)
        fail(in, RecordFault::OutOfRange, "the best-bookmaker button's caption is neither of its two");
    if (!in.at_end()) fail(in, RecordFault::ExtraItems, "items after the end of the system");
    return f;
}

std::string write_f1_decomposition(const F1DecompositionFile& f) {
    check_rows_tag(f.rows_tag, kF1DecompositionRows);
    const int n = f.row_count();
    DatWriter out;
    out.write_record({text(f.rows_tag)});
    for (const auto& row : f.rows) {
        Values v;
        for (const auto& s : row) v.push_back(text(s));
        out.write_record(v);
    }
    write_groups(out, f.groups);
    write_totals(out, f.totals);
    write_links_part(out, f, n, EntryForm::F1);
    write_stabilisation(out, f.stabilisation);
    return out.bytes();
}

F1DecompositionFile parse_f1_decomposition(std::string_view bytes) {
    DatReader in = DatReader::from_bytes(bytes);
    F1DecompositionFile f;
    const int n = read_rows_tag(in, f.rows_tag, kF1DecompositionRows);
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        auto& row = f.rows[i];
        for (auto& s : row) s = read_text(in);
        check_row_texts(in, row);
        if (static_cast<int>(i) >= n) continue;
        check_event_row(in, row[0], row[7]);
        check_f1_event(in, row[5], row[6]);
        // A driver of a grand prix (archive, grand prix, driver) carries an
        // event once: the betting window hands each selection over once.
        for (std::size_t j = 0; j < i; ++j) {
            const auto& earlier = f.rows[j];
            if (earlier[1] == row[1] && earlier[3] == row[3] && earlier[4] == row[4] && earlier[6] == row[6])
                fail(in, RecordFault::OutOfRange, "a driver's event twice");
        }
    }
    read_groups(in, f.groups);
    const ListSizes& lists = f1_decomposition_list_sizes();
    read_totals(in, f.totals, lists);
    read_links_part(in, f, n, kF1DecompositionRows);
    f.stabilisation = read_stabilisation(in, lists.stake);
    if (!in.at_end()) fail(in, RecordFault::ExtraItems, "items after the end of the system");
    return f;
}

}  // namespace qd::systems
