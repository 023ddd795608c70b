/*
 * Decides which generated bets have won by looking up real match results in league and cup
 * archives. look_up_matches runs one archive search per match and gathers the won event codes by
 * match position; matches it cannot judge go into a list of missing ones. read_bet_codes turns the
 * bets into a flat table with one row per bet and one code per position. judge_bets then joins the
 * two: a bet wins when the code at every position is among those won there. Positions count from 1
 * in the won codes but from 0 in the table.
 */
#include "betting/win_check.h"

#include <algorithm>
#include <cmath>

#include "archives/archive_folder.h"
#include "archives/archive_lookups.h"
#include "archives/cup_archive.h"
#include "betting/amounts.h"
#include "betting/listed_wins.h"
#include "platform/db/db.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

// The two arguments are not interchangeable: only the archive's name is shortened for the
// comparison, so a full window name does not match a shortened archive name.
bool team_name_matches(std::string_view archive_name, std::string_view window_name)
{
    if (archive_name == window_name) return true;
    // The grid form of a name of more than 15 characters: its first 14
    // characters (not bytes: "Fortuna Düssel." is 15 characters) and ".".
    return archives::char_count(archive_name) > 15 && archives::grid_form(archive_name) == window_name;
}

// An odd team count gives a half, which goes to the even neighbour: 19 teams give 9.5 and so 10
// slots, 17 give 8.5 and so 8. Zero or negative counts give no slots.
int league_slot_count(std::int64_t teams)
{
    if (teams <= 0) return 0;
    // teams / 2 with a half going to the even number.
    const std::int64_t half = teams / 2;
    if (teams % 2 == 0) return static_cast<int>(half);
    return static_cast<int>(half % 2 == 0 ? half : half + 1);
}

namespace {

using Cell = std::optional<std::string>;

// A NULL field comes back as nullopt, while a column that does not exist throws. The folder-based
// searches turn that throw into Unusable.
Cell cell_of(const db::Recordset& rs, const std::string& name)
{
    const int ordinal = rs.field_ordinal(name);
    if (ordinal < 0) throw db::DbError(3265, "field " + name + " not found");
    const db::Value v = rs.field(ordinal).value();
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

// Opens a bare archive name of the folder, read-only; nullopt when the name
// is not a bare archive name with the prefix.
std::optional<db::Database> open_archive(const std::string& folder, const std::string& name, std::string_view prefix)
{
    if (!archives::is_archive_file_name(name, prefix)) return std::nullopt;
    const std::string path = archives::file_in_folder(folder, name);
    db::OpenOptions options;
    options.read_only = true;
    return db::Database::open(path, options);
}

}  // namespace

// Reads the calendar row of one match day and scans its slots for the pair, home and away in that
// order. NotFound means the day or the pair is absent, NoResult that the pair is there but its
// result cannot be read, and Unusable that the archive could not be opened or read.
LookupOutcome find_league_result(const std::string& archive_folder, const CheckedMatch& match,
                                 std::int64_t match_day, const WonEventsHandicap& handicap)
{
    try {
        auto database = open_archive(archive_folder, match.archive_file, "ca");
        if (!database) return {LookupStatus::Unusable, {}};
        db::Recordset desc = database->open_table("desc");
        if (desc.eof()) return {LookupStatus::Unusable, {}};
        desc.move_first();
        // The team count sets how many slots are read from the day's row. If the row has fewer
        // columns than that, cell_of throws and the whole search ends as Unusable, even when the
        // pair was already found.
        const int slots = league_slot_count(static_cast<std::int64_t>(rt::val(desc.field("squadre").text())));

        db::Recordset day = database->open_select("calendario", "c1 = ?", "", {std::to_string(match_day)});
        if (day.eof()) return {LookupStatus::NotFound, {}};
        day.move_first();
        bool judged = false;
        LookupOutcome out;
        for (int i = 1; i <= slots; ++i) {
            const auto c = [&](int n) { return cell_of(day, "c" + std::to_string(n)); };
            // c1 holds the match day and each slot takes the next six columns: slot 1 is c2 to c7,
            // slot 2 is c8 to c13. The first two are the teams and the other four the result.
            const Cell home = c(6 * i - 4), away = c(6 * i - 3);
            if (!home || !away || !team_name_matches(*home, match.home) || !team_name_matches(*away, match.away))
                continue;
            const auto result = read_match_result(c(6 * i - 2), c(6 * i - 1), c(6 * i), c(6 * i + 1));
            // Returns at once, dropping whatever an earlier slot of the same pair had already
            // added to out.won.
            if (!result) return {LookupStatus::NoResult, {}};
            out.won |= won_events(*result, handicap);
            judged = true;
        }
        if (!judged) return {LookupStatus::NotFound, {}};
        out.status = LookupStatus::Judged;
        return out;
    } catch (const std::exception&) {
        return {LookupStatus::Unusable, {}};
    }
}

// Works on an archive the caller has already opened and lets database errors through. With a date,
// only that day's rows are searched; without one, the whole archive is.
LookupOutcome find_cup_result(db::Database& archive, const CheckedMatch& match, const WonEventsHandicap& handicap)
{
    const std::string columns = "SELECT data, squadraA, squadraB, risA1, risB1, risA, risB FROM archivio ";
    db::Recordset rs = match.date
                           ? archive.open_query(columns + "WHERE data = ? ORDER BY ID", {db::Value(*match.date)})
                           : archive.open_query(columns + "ORDER BY ID");
    std::vector<MatchResult> results;
    bool found = false;
    for (; !rs.eof(); rs.move_next()) {
        const Cell a = cell_of(rs, "squadraA"), b = cell_of(rs, "squadraB");
        if (!a || !b || !team_name_matches(*a, match.home) || !team_name_matches(*b, match.away)) continue;
        // Set before the result is read, so that a meeting listed without a result ends as
        // NoResult and not as NotFound.
        found = true;
        if (auto r = read_match_result(cell_of(rs, "risA"), cell_of(rs, "risB"), cell_of(rs, "risA1"),
                                       cell_of(rs, "risB1")))
            results.push_back(*r);
    }
    // One meeting only: the one of the analysed date, or, without a
    // date, the pair's only meeting with a result.
    if (results.size() > 1) return {LookupStatus::SeveralMeetings, {}};
    if (results.size() != 1) return {found ? LookupStatus::NoResult : LookupStatus::NotFound, {}};
    return {LookupStatus::Judged, won_events(results.front(), handicap)};
}

// Opens the archive for this one search and reports every standard exception, from opening or from
// the query, as Unusable.
LookupOutcome find_cup_result(const std::string& archive_folder, const CheckedMatch& match,
                              const WonEventsHandicap& handicap)
{
    try {
        auto database = open_archive(archive_folder, match.archive_file, archives::cup_archive_prefix);
        if (!database) return {LookupStatus::Unusable, {}};
        return find_cup_result(*database, match, handicap);
    } catch (const std::exception&) {
        return {LookupStatus::Unusable, {}};
    }
}

WinCheckLookups look_up_matches(const std::string& archive_folder, const std::vector<CheckedMatch>& matches,
                                const WonEventsHandicap& handicap)
{
    WinCheckLookups out;
    int n = 0;
    for (const auto& m : matches) n = std::max(n, m.position);
    // Indexed directly by position, so entry 0 is spare: positions 2 and 5 give six entries, with
    // 1, 3 and 4 left at their default. judge_bets needs at least match_count + 1 entries.
    out.won_by_position.assign(static_cast<std::size_t>(n) + 1, WonCodes{});
    for (const auto& m : matches) {
        const bool cup = archives::ascii_lower(m.archive_file.substr(0, 2)) == "cl";
        LookupOutcome o;
        std::int64_t day = m.match_day;
        if (cup) {
            o = find_cup_result(archive_folder, m, handicap);
        } else {
            o = find_league_result(archive_folder, m, day, handicap);
            // A league match not found on its day is tried on the day before. For day 12, if day
            // 11 has the pair, with or without a result, that outcome and day 11 are kept;
            // otherwise the first outcome and day 12 stay.
            if (o.status != LookupStatus::Judged && o.status != LookupStatus::NoResult) {
                const LookupOutcome before = find_league_result(archive_folder, m, day - 1, handicap);
                if (before.status == LookupStatus::Judged || before.status == LookupStatus::NoResult) {
                    o = before;
                    day -= 1;
                }
            }
        }
        if (o.status == LookupStatus::Judged) {
            // Matches sharing a position have their won codes merged. A judged match with a
            // position below 1 is left out of the table and is not reported as missing either.
            if (m.position >= 1) out.won_by_position[static_cast<std::size_t>(m.position)] |= o.won;
            continue;
        }
        out.missing.push_back({m.home + " - " + m.away + "\r\n", cup ? std::string() : std::to_string(day),
                               m.league_label});
    }
    return out;
}

// Each position takes two characters of the bet's text, so "17" at position p gives 1 * 10 + 7 =
// 17. The table is flat: with 3 matches, bet 2 at position 1, both from 0, is entry 2 * 3 + 1 = 7.
// Entries without a valid code stay 0, which judge_bets counts as lost.
BetCodeTable read_bet_codes(const std::vector<std::string>& bet_event_codes, int match_count)
{
    BetCodeTable t;
    t.match_count = match_count;
    if (match_count <= 0) return t;
    t.codes.assign(bet_event_codes.size() * static_cast<std::size_t>(match_count), 0);
    for (std::size_t b = 0; b < bet_event_codes.size(); ++b) {
        const std::string& s = bet_event_codes[b];
        for (int p = 0; p < match_count; ++p) {
            const std::size_t at = static_cast<std::size_t>(p) * 2;
            // The text has run out, so the remaining positions keep 0. A lone last character is
            // ignored: five characters give two codes.
            if (at + 2 > s.size()) break;
            const char d1 = s[at], d2 = s[at + 1];
            if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') continue;
            const int code = (d1 - '0') * 10 + (d2 - '0');
            if (analysis::is_event_code(code))
                t.codes[b * static_cast<std::size_t>(match_count) + static_cast<std::size_t>(p)] =
                    static_cast<std::uint8_t>(code);
        }
    }
    return t;
}

// Gives the same kind of table without building a text for each bet: the pieces of each position
// are decoded once, and a bet's row then only picks among them by index.
BetCodeTable read_bet_codes(const GeneratedBetList& bets, int match_count)
{
    BetCodeTable t;
    t.match_count = match_count;
    if (match_count <= 0) return t;
    const auto n = static_cast<std::size_t>(match_count);
    t.codes.assign(bets.size() * n, 0);
    // Each position's pieces judged once: a code when both characters are
    // digits naming an event, 0 otherwise, and -1 where the codes end.
    const std::size_t positions = std::min(bets.positions(), n);
    std::vector<std::vector<std::int16_t>> piece_codes(positions);
    for (std::size_t m = 0; m < positions; ++m)
        for (const BetPiece& p : bets.pieces(m)) {
            std::int16_t code = -1;
            if (p.has_code()) {
                const char d1 = p.code_text[0], d2 = p.code_text[1];
                const bool digits = d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9';
                code = digits && analysis::is_event_code(p.code) ? static_cast<std::int16_t>(p.code) : 0;
            }
            piece_codes[m].push_back(code);
        }
    // Bets beyond the stored rows keep their zeros and therefore cannot win.
    const std::size_t with_rows = std::min(bets.size(), bets.row_count());
    for (std::size_t b = 0; b < with_rows; ++b) {
        std::uint8_t* out = t.codes.data() + b * n;
        // These bets are read from their full text instead. The one-bet table has exactly
        // match_count entries, so the copy fills just this bet's row.
        if (bets.long_tail(b)) {
            const BetCodeTable one = read_bet_codes(std::vector<std::string>{bets.bet_event_codes(b)}, match_count);
            std::copy(one.codes.begin(), one.codes.end(), out);
            continue;
        }
        const std::uint16_t* r = bets.row(b);
        for (std::size_t m = 0; m < positions; ++m) {
            const std::int16_t code = piece_codes[m][r[m]];
            // The codes end here, so the rest of the row keeps 0. A piece code of 0 does not stop
            // the loop, and later positions are still read.
            if (code < 0) break;
            out[m] = static_cast<std::uint8_t>(code);
        }
    }
    return t;
}

// A non-empty stakes list means each bet has its own stake, and unit_stake_text is then ignored.
// When there are no matches, or too few won entries for them, the result has no rows and only the
// total's text is filled.
WinnersResult judge_bets(const BetCodeTable& bets, const std::vector<WonCodes>& won_by_position,
                         const std::vector<rt::Cents>& total_odds, const std::vector<rt::Cents>& stakes,
                         std::string_view unit_stake_text, std::string_view bonus_text)
{
    WinnersResult out;
    ListedWins wins;
    const auto total_text = [&] { out.total_text = "€ " + amount_text(wins.sum()); };
    const int n = bets.match_count;
    if (n <= 0 || static_cast<int>(won_by_position.size()) < n + 1) {
        total_text();
        return out;
    }
    const bool stabilised = !stakes.empty();
    const rt::Cents unit = stabilised ? rt::Cents() : read_cents(unit_stake_text);
    const rt::Cents bonus = read_cents(bonus_text);
    const std::size_t count = bets.bet_count();
    const std::uint8_t* row = bets.codes.data();
    for (std::size_t b = 0; b < count; ++b, row += n) {
        bool wins_all = true;
        for (int p = 0; p < n && wins_all; ++p) {
            const std::uint8_t c = row[p];
            // Bit 0 stands for code 3, so code 17 tests bit 14. The test for 0 must come first,
            // because an empty code would make the shift negative. The + 1 moves from the table's
            // positions to those of the won codes.
            wins_all = c != 0 && ((won_by_position[static_cast<std::size_t>(p) + 1].bits() >> (c - 3)) & 1u);
        }
        if (!wins_all) continue;
        WinnerRow w;
        w.bet_number = static_cast<std::int64_t>(b) + 1;
        w.bet_text = "N. " + std::to_string(w.bet_number);
        const rt::Cents odds = b < total_odds.size() ? total_odds[b] : rt::Cents();
        // Bet b + 1's stake (the stabilisation counts its stakes from 1), and
        // its win as the viewer and the printouts show it, bonus included.
        const rt::Cents stake = stabilised ? (b + 1 < stakes.size() ? stakes[b + 1] : rt::Cents()) : unit;
        w.win = bet_win(stake, odds, bonus);
        wins.list(w.win);
        w.win_text = stabilised ? amount_text(w.win) : "€ " + amount_text(w.win);
        // Colours alternate over the winners listed so far, not over bet numbers: the first winner
        // finds no rows and gets kWinnerOddColour, even if it is bet 8.
        w.background = out.rows.size() % 2 == 0 ? kWinnerOddColour : kWinnerEvenColour;
        out.rows.push_back(std::move(w));
    }
    out.total = wins.sum();
    total_text();
    return out;
}

}  // namespace qd::betting
