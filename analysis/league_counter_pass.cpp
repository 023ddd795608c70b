/*
 * Turns the matches of one league season into increments on the numbered counters of the clubs in
 * a table. count_league_season works out the upper match day, builds the goal lists and hands the
 * calendar to walk, which filters each match and credits it to the table rows carrying either
 * club's name. A row first gets the venue or the other-side update, chosen by its own side number,
 * then standings and handicap when there is a full-time result. Counters are added to and not
 * reset here, so seasons pile up in one table and walking a season twice counts it twice.
 */
#include "analysis/league_counter_pass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "archives/catalogue_lists.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "shell/handicap.h"

namespace qd::analysis {

// ---- handicap setting ---------------------------------------------------

namespace {

// The text begins with a number: blanks, a sign, then a digit or a point
// followed by a digit.
bool begins_with_number(std::string_view t)
{
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // Sign and point are each optional: "-.5" and "+2" pass, while "-" or "." alone run out of
    // text and fail.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

double leading_number(std::string_view t)
{
    try {
        return rt::val(t);
    } catch (const Error&) {
        return 0;
    }
}

}  // namespace

HandicapRule handicap_rule(std::string_view side_text, std::string_view value_text)
{
    HandicapRule rule;
    // The number test comes first because a text without a number also reads as 0, which differs
    // from 1 and would pick the away side. "1" stays home; "0", "2" and "1.5" go away.
    if (begins_with_number(side_text) && leading_number(side_text) != 1) rule.side = Side::Away;
    // Narrowing to float fixes the precision used in later comparisons: "0.1" becomes a value
    // slightly above 0.1, while halves stay exact. An infinite result falls back to 0.
    const float h = static_cast<float>(leading_number(value_text));
    rule.goals = std::isfinite(h) ? static_cast<double>(h) : 0.0;
    return rule;
}

HandicapRule read_handicap_rule(const std::string& folder)
{
    const std::filesystem::path path = std::filesystem::path(folder) / std::string(archives::handicap_file);
    const auto texts = shell::read_handicap_texts(path.string());
    if (!texts) return HandicapRule{};
    return handicap_rule(texts->side, texts->value);
}

HandicapResult handicap_result(std::int64_t home_goals, std::int64_t away_goals, const HandicapRule& rule)
{
    double home = static_cast<double>(home_goals);
    double away = static_cast<double>(away_goals);
    // The goals may be negative: with -1 on the home side, 2-1 becomes 1-1 and gives Draw, and 1-1
    // becomes 0-1 and gives Two. Equality is exact, so a half-goal handicap never gives Draw.
    if (rule.side == Side::Home)
        home += rule.goals;
    else
        away += rule.goals;
    if (home > away) return HandicapResult::One;
    if (home < away) return HandicapResult::Two;
    return HandicapResult::Draw;
}

// ---- the three steps ----------------------------------------------------

namespace {

// 0 when x > y, 1 when equal, 2 when x < y: the column of the outcome tables.
int outcome(std::int64_t x, std::int64_t y) { return x > y ? 0 : (x == y ? 1 : 2); }

}  // namespace

// The goal thresholds follow the match's home and away goals, not the club's scored and conceded
// ones; walked_side matters just for the half-time outcome and cl92. A missing score skips the
// counters that need it, while cl95 and cl112 rise regardless.
bool apply_venue(TeamCounters& c, Side walked_side, const MatchScore& s)
{
    c.add(95, 1);
    c.add(112, 1);
    const bool ft = s.has_full_time();
    const bool ht = s.has_half_time();
    const std::int64_t fh = s.ft_home, fa = s.ft_away, hh = s.ht_home, ha = s.ht_away;
    if (ft) {
        // Thresholds are cumulative: three home goals raise cl96 and cl104 here, then cl98, cl106
        // and cl110 below.
        if (fh > 2) { c.add(96, 1); c.add(104, 1); }
        if (fa > 2) { c.add(97, 1); c.add(105, 1); }
        if (fh > 1) { c.add(98, 1); c.add(106, 1); }
        if (fa > 1) { c.add(99, 1); c.add(107, 1); }
        if (fh > 0) c.add(110, 1);
        if (fa > 0) c.add(111, 1);
    }
    if (ht) {
        if (hh > 2) { c.add(100, 1); c.add(108, 1); }
        if (ha > 2) { c.add(101, 1); c.add(109, 1); }
        if (hh > 1) c.add(102, 1);
        if (ha > 1) c.add(103, 1);
        // The club's half-time outcome: led, level, trailed.
        const int walked = outcome(hh, ha);
        // walked is seen from the home side, so 2 - walked swaps led and trailed for an away club
        // and leaves level at 1. At 0-1 walked is 2, own is 0 and cl63 rises.
        const int own = walked_side == Side::Home ? walked : 2 - walked;
        c.add(63 + own, 1);
        // Uses cl18 to cl26, grouped by half-time and then full-time outcome, both from the home
        // side's view. Home ahead at the break but beaten at the end gives 18 + 0 + 2 = 20.
        if (ft) c.add(18 + 3 * walked + outcome(fh, fa), 1);
    }
    if (ft) {
        c.add(fh > 0 ? 27 : 29, 1);
        c.add(fa > 0 ? 28 : 30, 1);
        if ((walked_side == Side::Home && fh > 1) || (walked_side == Side::Away && fa > 0)) c.add(92, 1);
        const std::int64_t total = fh + fa;
        // The bands overlap: cl31 is 0-1 goals, cl32 exactly 2, cl33 2-3, cl34 3 or more, cl35 4-6
        // and cl36 7 or more. A total of 5 raises cl34 and cl35.
        if (total <= 1) {
            c.add(31, 1);
        } else if (total == 2) {
            c.add(32, 1);
            c.add(33, 1);
        } else if (total == 3) {
            c.add(33, 1);
            c.add(34, 1);
        } else if (total <= 6) {
            c.add(34, 1);
            c.add(35, 1);
        } else {
            c.add(34, 1);
            c.add(36, 1);
        }
        c.add(total % 2 == 0 ? 72 : 73, 1);
        // The base 36 is itself the counter for seven or more goals, so a score index has to start
        // at 1 to stay clear of it.
        c.add(36 + exact_score_index_whole(fh, fa), 1);
    }
    return ht;
}

// The exchange keeps each counter's meaning for the club: with side number home, cl104 counts
// matches where it scored more than two, whether at home (apply_venue) or away (here). Of the
// full-time thresholds, a 3-1 raises cl105 and cl107.
void apply_other_side(TeamCounters& c, const MatchScore& s)
{
    c.add(112, 1);
    if (s.has_full_time()) {
        if (s.ft_home > 2) c.add(105, 1);
        if (s.ft_away > 2) c.add(104, 1);
        if (s.ft_home > 1) c.add(107, 1);
        if (s.ft_away > 1) c.add(106, 1);
    }
    if (s.has_half_time()) {
        if (s.ht_home > 2) c.add(109, 1);
        if (s.ht_away > 2) c.add(108, 1);
    }
}

void apply_standings(TeamCounters& c, Side walked_side, const MatchScore& s)
{
    if (!s.has_full_time()) return;
    const bool home = walked_side == Side::Home;
    const std::int64_t own = home ? s.ft_home : s.ft_away;
    const std::int64_t other = home ? s.ft_away : s.ft_home;
    const int result = outcome(own, other);  // 0 won, 1 drawn, 2 lost
    if (result == 0) c.add(1, 3);
    if (result == 1) c.add(1, 1);
    c.add(2, 1);
    // The same result offset is used again from cl8 or cl13 below. An away club in a 1-2 match
    // gets cl1 +3, cl2 +1, cl3 +1, cl6 +2, cl7 +1, cl13 +1, cl16 +2 and cl17 +1.
    c.add(3 + result, 1);
    c.add(6, own);
    c.add(7, other);
    const int first = home ? 8 : 13;  // won / drawn / lost / scored / conceded at home or away
    c.add(first + result, 1);
    c.add(first + 3, own);
    c.add(first + 4, other);
}

void apply_handicap(TeamCounters& c, Side walked_side, const MatchScore& s, const HandicapRule& rule)
{
    if (!s.has_full_time()) return;
    const bool home = walked_side == Side::Home;
    // The result belongs to the match, the counter to the club: One favours the home club (cl66)
    // and goes against the away club (cl67), Two favours the away club (cl68) and goes against the
    // home club (cl69).
    switch (handicap_result(s.ft_home, s.ft_away, rule)) {
    case HandicapResult::One: c.add(home ? 66 : 67, 1); break;
    case HandicapResult::Two: c.add(home ? 69 : 68, 1); break;
    case HandicapResult::Draw: c.add(home ? 71 : 70, 1); break;
    }
}

// ---- the pass -------------------------------------------------------------

namespace {

bool is_ascii(std::string_view t)
{
    for (char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Two club names equal as the index "squadre" compares them (db::jet_equal).
// Plain ASCII names are equal exactly when they have the same length and the
// same letters ignoring case, which is checked without the collation.
bool same_club_name(std::string_view a, bool a_ascii, std::string_view b, bool b_ascii)
{
    // The flags are passed in because walk compares each row with each team text and works out a
    // name's flag once.
    if (!a_ascii || !b_ascii) return db::jet_equal(a, b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::int64_t upper_match_day(int season_number, std::string_view chosen_day_text, int season_teams)
{
    if (season_number == 1) {
        try {
            const double v = rt::val(chosen_day_text);
            // Tested before rounding, so infinities, NaN and huge values give 0 without reaching
            // rt::clng; an Error raised there ends the same way.
            if (!std::isfinite(v) || std::fabs(v) > 1e15) return 0;
            return rt::clng(v);
        } catch (const Error&) {
            return 0;
        }
    }
    // A result of 0 makes walk stop at once. Otherwise 20 teams give 38 days and an upper day of
    // 39, and 19 teams give the same, as one club rests each day.
    if (season_teams <= 1) return 0;
    const std::int64_t t = season_teams;
    const std::int64_t days = t % 2 == 0 ? 2 * t - 2 : 2 * t;
    return days + 1;
}

namespace {

CounterPassResult walk(const SeasonCalendar& calendar, std::int64_t upper_day, const SeasonFilters& filters,
                       const AnalysedPairs* pairs, const HandicapRule& handicap, CounterTable& table,
                       const PassProgress& progress)
{
    CounterPassResult result;
    // The upper day itself is not walked, so an upper day of 1 leaves nothing to count and
    // progress_total stays 0.
    const std::int64_t last_day = upper_day - 1;
    if (last_day <= 0) return result;
    // Set ahead of the filter checks, so a pass they end early still reports its total. Filtered
    // matches and missing days are not deducted, so the count sent to progress can end below it.
    result.progress_total = last_day * calendar.matches_per_day();
    if (filters.match_in_question && !filters.later_season) return result;
    if (filters.by_date && !filters.analysis_date) return result;
    const std::int64_t limit = filters.by_date ? rt::to_serial(*filters.analysis_date) : 0;

    // The rows of each team text of the season, found once per pass:
    // rows_of[row_begin[i] .. row_begin[i+1]) for team_names()[i].
    const std::vector<std::string>& names = calendar.team_names();
    // Rows are packed end to end: if three names match two rows, none and one, row_begin is 0, 2,
    // 2, 3. Equal neighbours mean a club without a row. The table must keep its size and order
    // during the pass, or these indexes point to the wrong rows.
    std::vector<std::size_t> row_begin;
    std::vector<std::size_t> rows_of;
    row_begin.reserve(names.size() + 1);
    std::vector<char> row_ascii(table.size());
    for (std::size_t r = 0; r < table.size(); ++r) row_ascii[r] = is_ascii(table[r].name);
    for (const std::string& name : names) {
        row_begin.push_back(rows_of.size());
        const bool ascii = is_ascii(name);
        // The search does not stop at the first hit, so rows sharing a name are all credited.
        for (std::size_t r = 0; r < table.size(); ++r)
            if (same_club_name(table[r].name, row_ascii[r] != 0, name, ascii)) rows_of.push_back(r);
    }
    row_begin.push_back(rows_of.size());

    // In the loop a null pairs means no restriction. When the filter is on, a null would therefore
    // let every match through, so the pass ends instead.
    if (!filters.match_in_question) pairs = nullptr;
    else if (!pairs) return result;

    // The calendar's last day caps the loop, since the chosen day text may hold a very large
    // number.
    const std::int64_t days = std::min(last_day, calendar.last_day_number());
    for (std::int64_t d = 1; d <= days; ++d) {
        const auto position = calendar.day_position(d);
        if (!position) continue;
        for (const MatchFacts& f : calendar.facts(*position)) {
            // The limit is exclusive: a match on the analysis date itself is skipped, and so is
            // one without a date.
            if (filters.by_date && (f.date_serial == MatchFacts::no_date || f.date_serial >= limit)) continue;
            if (pairs && !pairs->allows(f.home, f.away)) continue;
            // Counted before the clubs are looked up, so a match with neither club in the table
            // still counts.
            ++result.walked_matches;
            const MatchScore& score = f.score;
            for (const auto& [team, side] : {std::pair{f.home, Side::Home}, std::pair{f.away, Side::Away}}) {
                // A negative index must be skipped: cast to std::size_t it would read far beyond
                // row_begin.
                if (team < 0) continue;
                const auto t = static_cast<std::size_t>(team);
                for (std::size_t k = row_begin[t]; k < row_begin[t + 1]; ++k) {
                    TeamCounters& club = table[rows_of[k]].counters;
                    // Relies on the numeric values of Side agreeing with the row's side number; a
                    // number equal to neither takes the other-side branch both times. A half-time
                    // score met in that branch leaves the flag alone.
                    if (club.side_number() == static_cast<int>(side)) {
                        if (apply_venue(club, side, score)) result.half_time_data_flag = true;
                    } else {
                        apply_other_side(club, score);
                    }
                }
            }
            if (score.has_full_time()) {
                for (const auto& [team, side] : {std::pair{f.home, Side::Home}, std::pair{f.away, Side::Away}}) {
                    if (team < 0) continue;
                    const auto t = static_cast<std::size_t>(team);
                    for (std::size_t k = row_begin[t]; k < row_begin[t + 1]; ++k) {
                        TeamCounters& club = table[rows_of[k]].counters;
                        apply_standings(club, side, score);
                        apply_handicap(club, side, score, handicap);
                    }
                }
            }
            if (progress) progress(result.walked_matches, result.progress_total);
        }
    }
    return result;
}

}  // namespace

CounterPassResult walk_league_season(const SeasonCalendar& calendar, std::int64_t upper_day,
                                     const SeasonFilters& filters, const HandicapRule& handicap,
                                     CounterTable& table, const PassProgress& progress)
{
    // The index is built just when walk will use it: without match_in_question it is ignored, and
    // without later_season walk returns before any match.
    if (!filters.match_in_question || !filters.later_season)
        return walk(calendar, upper_day, filters, nullptr, handicap, table, progress);
    const AnalysedPairs pairs(calendar, filters.analysed);
    return walk(calendar, upper_day, filters, &pairs, handicap, table, progress);
}

CounterPassResult walk_league_season(const SeasonCalendar& calendar, std::int64_t upper_day,
                                     const SeasonFilters& filters, const AnalysedPairs& pairs,
                                     const HandicapRule& handicap, CounterTable& table,
                                     const PassProgress& progress)
{
    return walk(calendar, upper_day, filters, &pairs, handicap, table, progress);
}

LeagueSeasonCounters count_league_season(const SeasonCalendar& calendar, const LeagueSeasonRequest& request,
                                         CounterTable& table, const PassProgress& progress)
{
    // The analysed pairs are indexed once for the goal lists and the pass.
    std::optional<AnalysedPairs> pairs;
    if (request.filters.match_in_question && request.filters.later_season)
        pairs.emplace(calendar, request.filters.analysed);
    const AnalysedPairs* indexed = pairs ? &*pairs : nullptr;
    // The upper day bounds the pass alone; the goal lists are built without being given it.
    const std::int64_t upper = upper_match_day(request.season_number, request.chosen_day_text, calendar.teams());
    LeagueSeasonCounters out;
    if (indexed) {
        out.goal_lists = build_season_goal_lists(calendar, request.filters, *indexed);
        out.pass = walk_league_season(calendar, upper, request.filters, *indexed, request.handicap, table, progress);
    } else {
        out.goal_lists = build_season_goal_lists(calendar, request.filters);
        out.pass = walk_league_season(calendar, upper, request.filters, request.handicap, table, progress);
    }
    return out;
}

}  // namespace qd::analysis
