/*
 * Counts, generates and stores the integral bets of a selection, and derives their total odds and
 * wins. Generation checks the count against the limit, builds one list of pieces per match in
 * play, then writes each bet as a row of 16-bit piece numbers. Texts and event codes are looked up
 * through those rows on request. A list can also be filled from saved texts; its total odds are
 * then set separately, for which rebuild_total_odds reads the stored odds texts again. Rows and
 * total odds share the same element index.
 */
#include "betting/bet_generation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "betting/amounts.h"
#include "betting/event_catalogue.h"
#include "betting/listed_wins.h"
#include "platform/runtime/error.h"

namespace qd::betting {

BetCount count_bets(const std::vector<SelectionRow>& rows) {
    BetCount c;
    for (const SelectionRow& row : rows) {
        const auto n = static_cast<std::uint64_t>(row.events.size());
        if (n == 0) continue;
        c.events += static_cast<std::int64_t>(n);
        ++c.matches_in_play;
        // Zero means that no match has been counted yet, so the first count is taken as it is. The
        // division tests for overflow before multiplying, and once the product is at the maximum
        // it stays there for every later match.
        if (c.bets == 0) c.bets = n;
        else if (c.bets > std::numeric_limits<std::uint64_t>::max() / n) c.bets = std::numeric_limits<std::uint64_t>::max();
        else c.bets *= n;
    }
    return c;
}

BetCount count_bets(db::Database& database) {
    static const std::string sql = [] {
        std::string terms;
        for (int f = kFirstOddsField; f <= kLastOddsField; ++f) {
            if (!terms.empty()) terms += " + ";
            terms += "(\"" + std::to_string(f) + "\" IS NOT NULL)";
        }
        // Each IS NOT NULL term adds 1 for a filled odds field, so n is the row's number of
        // events. Rows without events are dropped, as the other overload skips them, since a
        // factor of 0 would wipe out the product.
        return "SELECT n FROM (SELECT " + terms + " AS n FROM " + std::string(kWorkingTable) + ") WHERE n > 0";
    }();
    BetCount c;
    db::Recordset rs = database.open_query(sql);
    if (rs.record_count() == 0) return c;
    const db::Field n_field = rs.field(0);
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        const auto n = static_cast<std::uint64_t>(n_field.value().to_int());
        c.events += static_cast<std::int64_t>(n);
        ++c.matches_in_play;
        if (c.bets == 0) c.bets = n;
        else if (c.bets > std::numeric_limits<std::uint64_t>::max() / n) c.bets = std::numeric_limits<std::uint64_t>::max();
        else c.bets *= n;
    }
    return c;
}

// --- the flat store ---------------------------------------------------------------

std::string GeneratedBetList::bet_event_codes(std::size_t j) const {
    std::string s;
    if (j >= row_count()) return s;
    s.reserve(2 * positions_);
    // A row holds piece numbers, not event codes: entry m selects from the pieces of position m,
    // so the same number means different events at different positions.
    const std::uint16_t* r = row(j);
    for (std::size_t m = 0; m < positions_; ++m) s += pieces_[m][r[m]].code_text;
    return s;
}

std::string GeneratedBetList::bet_odds_texts(std::size_t j) const {
    std::string s;
    if (j >= row_count()) return s;
    s.reserve(6 * positions_);
    const std::uint16_t* r = row(j);
    for (std::size_t m = 0; m < positions_; ++m) s += pieces_[m][r[m]].odds_text;
    return s;
}

std::vector<std::string> GeneratedBetList::all_bet_event_codes() const {
    std::vector<std::string> out(size());
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = bet_event_codes(j);
    return out;
}

std::vector<std::string> GeneratedBetList::all_bet_odds_texts() const {
    std::vector<std::string> out(size());
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = bet_odds_texts(j);
    return out;
}

int GeneratedBetList::event_at(std::size_t b, std::size_t m) const {
    if (b < 1 || b > row_count() || m < 1) return 0;
    if (m <= positions_) return piece(b - 1, m - 1).code;
    // Beyond the positions: further along a long tail.
    const std::string& tail = piece(b - 1, positions_ - 1).code_text;
    // The tail begins with the last position's own pair, which is why the first position beyond it
    // starts at character 2. With 2 positions and a tail of "0519", m = 3 gives offset 2 and code
    // 19.
    const std::size_t at = 2 * (m - positions_);
    return at + 2 <= tail.size() ? (tail[at] - '0') * 10 + (tail[at + 1] - '0') : 0;
}

namespace {

BetPiece make_piece(std::string code_text, std::string odds_text) {
    BetPiece p{std::move(code_text), std::move(odds_text), 0};
    // The characters are not checked to be digits, so text from a saved bet can give a code
    // outside 0..99.
    if (p.has_code()) p.code = (p.code_text[0] - '0') * 10 + (p.code_text[1] - '0');
    return p;
}

// Piece m of `text` cut every `width` characters, the last of `positions`
// taking what is left.
std::string_view cut(std::string_view text, std::size_t m, std::size_t positions, std::size_t width) {
    // Clamping the start keeps substr from throwing when a text is too short for position m; the
    // piece is then empty.
    const std::size_t from = std::min(m * width, text.size());
    return m + 1 == positions ? text.substr(from) : text.substr(from, width);
}

}  // namespace

void GeneratedBetList::set_bet_texts(const std::vector<std::string_view>& codes,
                                     const std::vector<std::string_view>& odds_texts) {
    const std::size_t bets = std::max(codes.size(), odds_texts.size());
    // An odd last character counts as a pair of its own. Three texts of 2 pairs and one of 10 make
    // 16 pairs over 4 bets, so there are min(10, 4) = 4 positions, and the long text keeps its
    // last 7 pairs in position 4.
    std::size_t longest = 0, pairs = 0;
    for (std::string_view c : codes) {
        longest = std::max(longest, (c.size() + 1) / 2);
        pairs += (c.size() + 1) / 2;
    }
    // A damaged text of great length keeps its rest in the last position
    // instead of widening every row.
    std::size_t positions = bets == 0 ? 0 : std::min(longest, (pairs + bets - 1) / bets);
    // Bets that have odds texts but no codes still need one position to hold those texts.
    if (positions == 0)
        for (std::string_view o : odds_texts)
            if (!o.empty()) positions = 1;
    positions_ = positions;
    pieces_.assign(positions, {});
    rows_.assign(bets * positions, 0);
    if (positions == 0) return;
    // Equal pieces are stored once per position.
    std::vector<std::map<std::pair<std::string_view, std::string_view>, std::uint16_t>> seen(positions);
    for (std::size_t j = 0; j < bets; ++j) {
        const std::string_view c = j < codes.size() ? codes[j] : std::string_view();
        const std::string_view o = j < odds_texts.size() ? odds_texts[j] : std::string_view();
        for (std::size_t m = 0; m < positions; ++m) {
            // The key only views the caller's texts, so finding a repeated piece copies nothing;
            // new pieces are copied into strings below.
            const auto key = std::make_pair(cut(c, m, positions, 2), cut(o, m, positions, 6));
            // Bets in generation order mostly repeat the piece of the bet before.
            if (j > 0) {
                const std::uint16_t before = rows_[(j - 1) * positions + m];
                const BetPiece& p = pieces_[m][before];
                if (p.code_text == key.first && p.odds_text == key.second) {
                    rows_[j * positions + m] = before;
                    continue;
                }
            }
            auto [it, added] = seen[m].try_emplace(key, static_cast<std::uint16_t>(pieces_[m].size()));
            if (added) {
                // The number given to a new piece is the list size before it is added, so 65,536
                // pieces fit at one position. The next one would wrap to 0 and point at the wrong
                // piece, hence the throw.
                if (pieces_[m].size() > std::numeric_limits<std::uint16_t>::max())
                    throw Error("too many different events at one match position");
                pieces_[m].push_back(make_piece(std::string(key.first), std::string(key.second)));
            }
            rows_[j * positions + m] = it->second;
        }
    }
}

GeneratedBetList GeneratedBetList::with_bets(const std::vector<std::uint32_t>& numbers) const {
    GeneratedBetList out;
    out.matches = matches;
    out.most_match_events = most_match_events;
    out.positions_ = positions_;
    // All pieces are copied, even those no chosen bet uses, so the piece numbers in the copied
    // rows stay valid.
    out.pieces_ = pieces_;
    out.bet_total_odds.reserve(numbers.size());
    out.rows_.reserve(numbers.size() * positions_);
    const std::size_t rows = row_count();
    for (std::uint32_t b : numbers) {
        const std::size_t j = static_cast<std::size_t>(b) - 1;
        // The checked access throws for a number above size(), and also for 0, which wraps to a
        // huge index.
        out.bet_total_odds.push_back(bet_total_odds.at(j));
        if (j < rows) out.rows_.insert(out.rows_.end(), row(j), row(j) + positions_);
        else out.rows_.insert(out.rows_.end(), positions_, 0);
    }
    return out;
}

// --- generation ----------------------------------------------------------------------

std::string bet_odds_text(float odds) {
    std::string t = amount_text(static_cast<double>(odds));
    // Padding gives "1,50" two blanks and "12,50" one, while "1.000,00" is already longer than six
    // and stays whole.
    if (t.size() < 6) t.insert(0, 6 - t.size(), ' ');
    return t;
}

namespace {

// The positions 1..n of n odds, as rounded_total_odds names its rows.
std::vector<int> positions_of(std::size_t n) {
    std::vector<int> rows(n);
    for (std::size_t m = 0; m < n; ++m) rows[m] = static_cast<int>(m) + 1;
    return rows;
}

// A bet's total odds of `odds`, every one of them carried (`positions`:
// positions_of(odds.size()), made once by a caller that totals many bets).
rt::Cents total_odds_of(std::span<const DecimalOdds> odds, std::span<const int> positions) {
    double product = 1.0;
    for (const DecimalOdds& o : odds) product *= o.value;
    const std::optional<rt::Cents> total = total_odds_cents(odds, positions, product);
    // An empty result is the sign that the total cannot be given, and it becomes an exception here
    // so that no caller stores a partial value.
    if (!total) throw TotalOddsBeyond();
    return *total;
}

}  // namespace

rt::Cents bet_total_odds_of(std::span<const DecimalOdds> odds) {
    return total_odds_of(odds, positions_of(odds.size()));
}

GeneratedBetList generate_bets(const std::vector<SelectionRow>& rows, std::uint64_t limit,
                               const GenerationProgress& progress, std::size_t progress_step) {
    const BetCount count = count_bets(rows);
    if (count.bets == 0) throw Error("no event is selected");
    // The limit is tested before anything is allocated; a saturated count also fails here unless
    // the limit is itself the 64-bit maximum.
    if (count.bets > limit) throw Error("too many integral bets");
    const std::size_t n_bets = static_cast<std::size_t>(count.bets);

    GeneratedBetList list;
    // The matches in play with their pieces, one per event; the odds of each.
    std::vector<std::vector<DecimalOdds>> odds;
    for (const SelectionRow& row : rows) {
        if (row.events.empty()) continue;
        MatchInPlay m;
        m.name = row.home_team + "-" + row.away_team;
        m.home = row.home_team;
        m.away = row.away_team;
        m.match_number = row.match_number;
        m.code = row.schedule_code.value_or("...");
        m.schedule = row.schedule_number.value_or("...");
        // A copy is sorted, leaving the caller's rows untouched. The stable sort keeps events with
        // equal codes in their selected order.
        std::vector<SelectedEvent> events = row.events;
        std::stable_sort(events.begin(), events.end(),
                         [](const SelectedEvent& a, const SelectedEvent& b) { return a.code < b.code; });
        if (events.size() > std::numeric_limits<std::uint16_t>::max()) throw Error("too many events in one match");
        std::vector<BetPiece> pieces;
        std::vector<DecimalOdds> o;
        for (const SelectedEvent& e : events) {
            m.events.push_back(e.code);
            // Pieces and odds are added in the same order, so one rank serves both as the piece
            // number in a row and as the index of the decimal odds.
            pieces.push_back(make_piece(EventCatalogue::two_digits(e.code), bet_odds_text(e.odds)));
            o.push_back(decimal_odds_of_single(e.odds));
        }
        list.most_match_events = std::max(list.most_match_events, static_cast<int>(events.size()));
        list.matches.push_back(std::move(m));
        list.pieces_.push_back(std::move(pieces));
        odds.push_back(std::move(o));
    }
    const std::size_t n_matches = odds.size();
    list.positions_ = n_matches;

    list.rows_.resize(n_bets * n_matches);
    list.bet_total_odds.resize(n_bets);
    // Odometer over the event ranks: the last match varies fastest.
    std::vector<std::uint16_t> rank(n_matches, 0);
    std::vector<DecimalOdds> picked(n_matches);
    const std::vector<int> positions = positions_of(n_matches);
    std::uint16_t* out = list.rows_.data();
    for (std::size_t b = 0; b < n_bets; ++b, out += n_matches) {
        for (std::size_t j = 0; j < n_matches; ++j) {
            out[j] = rank[j];
            picked[j] = odds[j][rank[j]];
        }
        // A total beyond the largest throws from here, and the unfinished list is discarded with
        // it.
        list.bet_total_odds[b] = total_odds_of(picked, positions);
        // Raise the last rank; if it runs past its match, reset it to 0 and carry to the match
        // before. After the final bet all ranks are back at 0, and the bet count ends the loop.
        for (std::size_t j = n_matches; j-- > 0;) {
            if (++rank[j] < odds[j].size()) break;
            rank[j] = 0;
        }
        if (progress && progress_step && (b + 1) % progress_step == 0) progress(b + 1, n_bets);
    }
    // The closing call reports completion even when the number of bets is not a multiple of the
    // step.
    if (progress) progress(n_bets, n_bets);
    return list;
}

rt::Cents bet_total_odds_of(std::span<const float> odds) {
    std::vector<DecimalOdds> decimal;
    decimal.reserve(odds.size());
    // Each single-precision odds goes through the same conversion as in generate_bets, so both
    // routes total the same decimals.
    for (const float o : odds) decimal.push_back(decimal_odds_of_single(o));
    return bet_total_odds_of(decimal);
}

void rebuild_total_odds(GeneratedBetList& list) {
    // Elements without a row have no odds texts to read and keep the total they had.
    const std::size_t rows = std::min(list.row_count(), list.size());
    std::vector<float> odds(list.positions());
    for (std::size_t j = 0; j < rows; ++j) {
        for (std::size_t m = 0; m < odds.size(); ++m) odds[m] = read_amount_single(list.piece(j, m).odds_text);
        list.bet_total_odds[j] = bet_total_odds_of(odds);
    }
}

TotalOddsRange total_odds_range(const std::vector<rt::Cents>& total_odds) {
    // Dereferencing the iterators below needs at least one element, so an empty list returns zeros
    // first.
    if (total_odds.empty()) return {};
    const auto [least, greatest] = std::minmax_element(total_odds.begin(), total_odds.end());
    return {*least, *greatest};
}

// Widening to double before scaling keeps the multiplication from adding single-precision error.
// An amount near 2.346 becomes about 234.6, rounds to 235 and returns 2.35; halves round away from
// zero.
double amount_to_cent(float amount) { return std::round(static_cast<double>(amount) * 100.0) / 100.0; }

// The percentage is added to the stakes: 200 at 5 percent gives 200 + 2 * 5 = 210.
double taxed_total(double stakes, double tax_percent) { return stakes + stakes / 100.0 * tax_percent; }

WinRange win_range(const TotalOddsRange& odds, rt::Cents unit_stake, rt::Cents bonus_percent) {
    return {bet_win(unit_stake, odds.min_total_odds, bonus_percent), bet_win(unit_stake, odds.max_total_odds, bonus_percent)};
}

void ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r) {
    // Bounds outside the vector, or a range of fewer than two elements, leave it unchanged. Since
    // r is inclusive, the end iterator is one past it: l = 1, r = 3 sorts three elements and
    // leaves element 0 alone.
    if (l < 0 || r >= static_cast<std::int64_t>(matrice.size()) || l >= r) return;
    std::sort(matrice.begin() + l, matrice.begin() + r + 1);
}

void attach_team_names(GeneratedBetList& list, const std::vector<SelectionRow>& rows) {
    for (MatchInPlay& m : list.matches) {
        const SelectionRow* found = nullptr;
        for (const SelectionRow& row : rows) {
            // The joined names are compared because cutting at a hyphen is ambiguous: "A-B-C"
            // could be "A-B" against "C" or "A" against "B-C".
            if (m.name != row.home_team + "-" + row.away_team) continue;
            // The first row with the same name is held as a fallback, and a later one replaces it
            // only if its match number agrees.
            if (!found || row.match_number == m.match_number) found = &row;
            if (row.match_number == m.match_number) break;
        }
        // A match that no row names keeps the team names it had.
        if (!found) continue;
        m.home = found->home_team;
        m.away = found->away_team;
    }
}

}  // namespace qd::betting
