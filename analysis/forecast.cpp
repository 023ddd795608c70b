/*
 * Turns team counters and listed scores into percentages for the football events of one match. For
 * a league, a profile is built per team, the two profiles are averaged code by code, and tallies
 * from the goal list index then supply or overwrite goal-related codes; the cup path works from
 * the counters alone. Both paths return a write instead of a row, so that merge() can lay the
 * passes of several seasons over one another. The 1, X, 2 codes come first in both, because the
 * double chances are sums of them and three zeros end the pass. The index has to be filled before
 * match_goal_lists() is called, since that copies the tallies.
 */
#include "analysis/forecast.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/db/db.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::analysis {

namespace ec = event_code;

// ---- rows -------------------------------------------------------------------

std::optional<float> EventRowWrite::after(int code, const std::optional<float>& before) const
{
    // Gives for one code what merge() does to a whole row, without changing a row.
    switch (mark(code)) {
    case Mark::Leave: return before;
    case Mark::Null: return std::nullopt;
    case Mark::Value: return values_[index(code)];
    }
    return before;
}

// The order of merges matters, as a later pass replaces what an earlier one wrote. A row holding
// 40 at code 31 keeps it after Leave, has no value after Null, and holds 0 after a Value of 0.
void merge(EventRow& row, const EventRowWrite& write)
{
    for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
        switch (write.mark(code)) {
        case EventRowWrite::Mark::Leave: break;
        case EventRowWrite::Mark::Null: row[code].reset(); break;
        case EventRowWrite::Mark::Value: row[code] = write.value(code); break;
        }
    }
}

// ---- team profile -------------------------------------------------------------

namespace {

// Three counts as shares of their sum (-1 read as 0); 0 when the sum is 0.
std::array<float, 3> triple(const TeamCounters& c, int a, int b, int d)
{
    // The counts are held in 64 bits so that the multiplication by 100 has room. Counts 6, 3 and 1
    // give 60, 30 and 10.
    const std::int64_t n[3] = {c.value(a), c.value(b), c.value(d)};
    const std::int64_t sum = n[0] + n[1] + n[2];
    std::array<float, 3> out{};
    if (sum == 0) return out;
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(static_cast<double>(n[i] * 100) / static_cast<double>(sum));
    return out;
}

// Stays in single precision throughout, while triple() and share() divide in double; exchanging
// them can change the last bit of a percentage.
float single_share(std::int64_t count, float divisor)
{
    return divisor == 0 ? 0.0f : static_cast<float>(count) * 100.0f / divisor;
}

}  // namespace

TeamProfile team_profile(const TeamCounters& c, Side side)
{
    TeamProfile p;
    const bool home = side == Side::Home;
    p.half_time = triple(c, 63, 64, 65);
    // Both sides are stored as won, drawn, lost in the team's own view, and write_triple() later
    // mirrors the away team. share_set() lists the same away counters the other way round, so the
    // two layouts must not be mixed.
    p.result = home ? triple(c, 8, 9, 10) : triple(c, 13, 14, 15);
    p.handicap = home ? triple(c, 66, 71, 69) : triple(c, 68, 70, 67);

    // The nine half time / full time counters are divided by their own sum, not by the match count
    // below. With a sum of 0 the shares stay 0, which league_event_row() can turn into Null.
    std::int64_t s = 0;
    for (int k = 18; k <= 26; ++k) s += c.value(k);
    if (s != 0)
        for (int k = 1; k <= 9; ++k) p.ht_ft[static_cast<std::size_t>(k)] = single_share(c.value(17 + k), static_cast<float>(s));

    // share_set() uses counters 28 and 30 as a scores / does not score pair, so their sum serves
    // as the number of matches. The goal bands overlap (a match with 2 goals belongs to both "2"
    // and "2-3"), so their shares do not add up to 100.
    const float m = static_cast<float>(c.value(28)) + static_cast<float>(c.value(30));
    for (int k = 0; k < 4; ++k) p.goal_band[static_cast<std::size_t>(k)] = single_share(c.value(31 + k), m);
    p.goal_band[4] = single_share(c.value(35) + c.value(36), m);  // 4 goals or more
    p.parity[0] = single_share(c.value(72), m);
    p.parity[1] = single_share(c.value(73), m);
    for (int k = 1; k <= 26; ++k) p.exact_score[static_cast<std::size_t>(k)] = single_share(c.value(36 + k), m);
    return p;
}

// The first pass asks for exact text and the right side together. A row with the exact name on the
// other side therefore does not stop a differently cased row on the right side from winning in the
// second pass. The result points into the table and is not owned by the caller.
const CounterRow* forecast_counters(const CounterTable& table, std::string_view name, Side side)
{
    // Names are mostly written alike: the exact text first, then letter case
    // ignored.
    for (const CounterRow& r : table.rows())
        if (r.name == name && r.counters.side_number() == static_cast<int>(side)) return &r;
    const CounterRow* first = nullptr;
    for (const CounterRow& r : table.rows()) {
        if (!db::jet_equal(r.name, name)) continue;
        if (r.counters.side_number() == static_cast<int>(side)) return &r;
        if (!first) first = &r;
    }
    // May be a row of the other venue, or nullptr when no row bears the name; cup_event_row()
    // accepts nullptr, but team_profile() needs a row.
    return first;
}

// ---- goal lists ---------------------------------------------------------------

namespace {

// exact_score_index, with whole scores up to 4 a side from a table.
int listed_score_index(double home, double away)
{
    // Built at compile time from kExactScores, whose 25 scores fill all 25 cells. Indexes start at
    // 1: 1-0 gives 1, 2-1 gives 3 and 4-4 gives 25.
    static constexpr auto kTable = [] {
        std::array<std::array<int, 5>, 5> t{};
        for (std::size_t k = 0; k < kExactScores.size(); ++k)
            t[static_cast<std::size_t>(kExactScores[k].home)][static_cast<std::size_t>(kExactScores[k].away)] =
                static_cast<int>(k) + 1;
        return t;
    }();
    const int h = static_cast<int>(home), a = static_cast<int>(away);
    // Comparing the truncated numbers with the originals sends fractional goals to the general
    // function instead of cutting them to a listed score.
    if (h >= 0 && h <= 4 && a >= 0 && a <= 4 && h == home && a == away)
        return kTable[static_cast<std::size_t>(h)][static_cast<std::size_t>(a)];
    return exact_score_index(home, away);
}

}  // namespace

// The venue decides only whose goals count as scored; the exact score keeps the home goals first.
// A 2-1 seen from the away team adds one to scored, conceded and exact[3], and nothing to unders
// because the total is 3.
void GoalTally::add(const ListedScore& s, bool own_home)
{
    matches += 1;
    const double own = own_home ? s.home : s.away;
    const double other = own_home ? s.away : s.home;
    if (own > 0) scored += 1;
    if (other > 0) conceded += 1;
    if (s.home + s.away < 3) unders += 1;
    exact[static_cast<std::size_t>(listed_score_index(s.home, s.away))] += 1;
}

GoalTally tally_scores(std::span<const ListedScore> scores, bool own_home)
{
    GoalTally t;
    for (const ListedScore& s : scores) t.add(s, own_home);
    return t;
}

void GoalListIndex::add(std::string_view home, std::string_view away, double home_goals, double away_goals)
{
    const ListedScore s{home_goals, away_goals};
    // The home entry is finished with before the away team is looked up, because inserting the
    // away team may rehash the map and invalidate the iterator.
    auto h = by_name_.find(home);
    if (h == by_name_.end()) h = by_name_.emplace(std::string(home), TeamLists{}).first;
    h->second.home.add(s, true);
    auto a = by_name_.find(away);
    if (a == by_name_.end()) a = by_name_.emplace(std::string(away), TeamLists{}).first;
    a->second.away.add(s, false);
}

void GoalListIndex::add(const SeasonGoalLists& lists)
{
    // The season's team texts resolved once; entries refer to them by index.
    const std::vector<std::string>& names = *lists.team_names;
    // Holds pointers to map values, not iterators: pointers stay valid when later insertions
    // rehash the map. An entry is nullptr until its team is first met, so each name is hashed at
    // most once per call.
    std::vector<TeamLists*> by_id(names.size(), nullptr);
    const auto lists_of = [&](std::int32_t id) -> TeamLists* {
        if (id < 0 || static_cast<std::size_t>(id) >= by_id.size()) return nullptr;
        TeamLists*& t = by_id[static_cast<std::size_t>(id)];
        if (!t) {
            const std::string& name = names[static_cast<std::size_t>(id)];
            auto it = by_name_.find(std::string_view(name));
            if (it == by_name_.end()) it = by_name_.emplace(name, TeamLists{}).first;
            t = &it->second;
        }
        return t;
    };
    for (const GoalListEntry& e : lists.entries) {
        TeamLists* home = lists_of(e.home);
        TeamLists* away = lists_of(e.away);
        // An entry with a team index out of range is skipped for both teams. The valid team may
        // already have been inserted with empty tallies, which read the same as a missing team.
        if (!home || !away) continue;
        const ListedScore s{e.home_goals, e.away_goals};
        home->home.add(s, true);
        away->away.add(s, false);
    }
}

namespace {
// Lives for the whole program, so the lookups below can return a reference for an unknown team
// too.
const GoalTally kNoMatches{};
}

const GoalTally& GoalListIndex::home_matches(std::string_view team) const
{
    const auto it = by_name_.find(team);
    return it == by_name_.end() ? kNoMatches : it->second.home;
}

const GoalTally& GoalListIndex::away_matches(std::string_view team) const
{
    const auto it = by_name_.find(team);
    return it == by_name_.end() ? kNoMatches : it->second.away;
}

// The tallies are copied into the result, so later additions to the index, or clearing it, do not
// affect it.
MatchGoalLists match_goal_lists(const GoalListIndex& index, std::string_view home, std::string_view away)
{
    return {index.home_matches(home), index.away_matches(away)};
}

// ---- rounding -------------------------------------------------------------------

namespace {

float parse_formatted(const std::string& text)
{
    std::string t = text;
    // from_chars ignores the locale and accepts only a point, while the formatted text may carry a
    // decimal comma. Text that does not parse leaves 0.
    std::replace(t.begin(), t.end(), ',', '.');
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return static_cast<float>(v);
}

}  // namespace

namespace {

// Rounds v * 10 to a whole number, halves away from zero, where v has first
// been taken to `digits` significant digits (as the runtime's Format does):
// a value within that precision of a half counts as the half.
double tenths_away_from_zero(double v, int digits)
{
    // Zero has no logarithm to take the exponent from; infinities and NaN also give 0.
    if (v == 0 || !std::isfinite(v)) return 0;
    static constexpr auto kPowers = [] {
        std::array<double, 61> p{};  // 10^-30 .. 10^30
        p[30] = 1;
        for (int i = 31; i <= 60; ++i) p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)] * 10;
        for (int i = 29; i >= 0; --i) p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i + 1)] / 10;
        return p;
    }();
    const auto power = [](int e) {
        return e >= -30 && e <= 30 ? kPowers[static_cast<std::size_t>(e + 30)] : std::pow(10.0, e);
    };
    const double mag = std::fabs(v);
    int exponent = static_cast<int>(std::floor(std::log10(mag)));
    // Comparing directly also avoids a logarithm that rounds up just below a power of ten, which
    // would make the exponent one too large.
    if (mag >= 1 && mag < 1000) exponent = mag < 10 ? 0 : mag < 100 ? 1 : 2;  // the usual percentages
    const double scale = power(digits - 1 - exponent);
    // The single nearest to 0.35 is slightly below it. With 7 digits the exponent is -1 and the
    // scale 10^7, so it becomes 0.35 again, r is 3.5 and the result is 4, which tenth_single()
    // returns as 0.4.
    const double significant = std::round(mag * scale) / scale;  // `digits` significant digits
    const double r = significant * 10;
    double whole = std::floor(r);
    const double frac = r - whole;
    // Ties and other values differ by at least one step of the last digit
    // kept; a quarter of it absorbs the error of the scaling.
    if (frac >= 0.5 - 0.25 * power(1 - digits) * r) whole += 1;
    // The work was done on the magnitude, so restoring the sign here makes negative halves round
    // away from zero as well.
    return std::copysign(whole, v);
}

}  // namespace

// Same result as Format(value, "#0.0") read back (tests compare the two).
float tenth(double value) { return static_cast<float>(tenths_away_from_zero(value, 15) / 10); }

float tenth_single(float value) { return static_cast<float>(tenths_away_from_zero(value, 7) / 10); }

float tenth_formatted(double value) { return parse_formatted(rt::format_number(value, "#0.0")); }

float tenth_single_formatted(float value) { return parse_formatted(rt::format_single(value, "#0.0")); }

// ---- league row -------------------------------------------------------------

namespace {

// The mean of two entries as the row stores it.
float mean(float x, float y) { return (x + y) * 100.0f / 200.0f; }

// One team's win is the other's loss, so the away triple is read backwards. Home won 60 and away
// lost 50 give 55 for the first code. `first` must start a run of three codes ordered 1, X, 2.
void write_triple(EventRowWrite& w, int first, const std::array<float, 3>& h, const std::array<float, 3>& a)
{
    w.set(first, mean(h[0], a[2]));
    w.set(first + 1, mean(h[1], a[1]));
    w.set(first + 2, mean(h[2], a[0]));
}

// Codes 15..20, 29, 30 and 24 from the listed matches of the sides that have
// some.
void goal_list_tail(EventRowWrite& w, const MatchGoalLists& goals)
{
    const GoalTally& h = goals.home_team_home;
    const GoalTally& a = goals.away_team_away;
    const bool has_home = h.matches > 0, has_away = a.matches > 0;

    // Scores / does not score: the complement from the stored value, then both
    // rounded.
    auto scores = [&w](int code, int complement, const GoalTally& c) {
        // Each of the pair is rounded by itself, so they need not add up to exactly 100: 1 match
        // of 16 gives 6.25 and 93.75, stored as 6.3 and 93.8.
        const float stored = static_cast<float>(c.scored / c.matches * 100);
        const float blank = static_cast<float>(100 - static_cast<double>(stored));
        w.set(code, tenth_single(stored));
        w.set(complement, tenth_single(blank));
    };
    if (has_home) scores(ec::home_scores, ec::home_blank, h);
    if (has_away) scores(ec::away_scores, ec::away_blank, a);

    // Both score: the mean of each side's scoring and conceding rates.
    if (has_home || has_away) {
        // Averages rates; it does not count matches in which both scored. Home rates of 75 and 50
        // give 62.5, away rates of 50 and 50 give 50; the mean 56.25 is stored as 56.3, and code
        // 20 gets 43.7.
        double sum = 0;
        int sides = 0;
        if (has_home) {
            sum += h.scored / h.matches * 100 / 2 + h.conceded / h.matches * 100 / 2;
            ++sides;
        }
        if (has_away) {
            sum += a.conceded / a.matches * 100 / 2 + a.scored / a.matches * 100 / 2;
            ++sides;
        }
        const float gg = tenth(sum / sides);
        w.set(ec::both_score, gg);
        w.set(ec::not_both_score, static_cast<float>(100 - static_cast<double>(gg)));

        // Under: each side's share cut to a whole percentage, then averaged.
        double rates = 0;
        // With 2 unders in 3 matches the share 66.67 is cut to 66; with 50 on the other side,
        // under is 58 and over 42. Cutting after the average would give 58.3.
        if (has_home) rates += rt::vb_int(100 / h.matches * h.unders);
        if (has_away) rates += rt::vb_int(100 / a.matches * a.unders);
        const float under = tenth(rates / sides);
        const float over = static_cast<float>(100 - static_cast<double>(under));
        w.set(ec::under, under);
        w.set(ec::over, over);
        w.set(ec::goals_3_plus, over);
    }
}

// Pools the matches, so the team with more of them weighs more: a score seen in 2 of 6 and 1 of 4
// matches gives 30, not the mean of 33.3 and 25. The shares are not rounded.
void exact_scores_from_lists(EventRowWrite& w, const MatchGoalLists& goals)
{
    const double total = goals.home_team_home.matches + goals.away_team_away.matches;
    if (total == 0) return;
    for (int k = 1; k <= 26; ++k) {
        const auto i = static_cast<std::size_t>(k);
        w.set(exact_score_event_code(k),
              static_cast<float>((goals.home_team_home.exact[i] + goals.away_team_away.exact[i]) * 100 / total));
    }
}

}  // namespace

EventRowWrite league_event_row(const TeamProfile& H, const TeamProfile& A, bool half_time, const MatchGoalLists& goals,
                               ForecastMode mode)
{
    EventRowWrite w;
    write_triple(w, ec::home_win, H.result, A.result);
    const float v3 = w.value(ec::home_win), v4 = w.value(ec::draw), v5 = w.value(ec::away_win);
    // The codes not yet written stay at Leave, so an earlier pass keeps its values there, while
    // codes 3, 4 and 5 are overwritten with 0.
    if (v3 == 0 && v4 == 0 && v5 == 0) return w;

    write_triple(w, ec::hc_home, H.handicap, A.handicap);
    w.set(ec::goals_even, mean(H.parity[0], A.parity[0]));
    w.set(ec::goals_odd, mean(H.parity[1], A.parity[1]));
    if (half_time) {
        write_triple(w, ec::ht_home, H.half_time, A.half_time);
        for (int k = 1; k <= 9; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const int code = ec::first_half_full + k - 1;
            // Null removes the value of an earlier pass, whereas skipping the block without
            // half-time data leaves it in place.
            if (H.ht_ft[i] + A.ht_ft[i] == 0)
                w.set_null(code);
            else
                w.set(code, mean(H.ht_ft[i], A.ht_ft[i]));
        }
    }
    w.set(ec::home_or_draw, v3 + v4);
    w.set(ec::home_or_away, v3 + v5);
    w.set(ec::draw_or_away, v4 + v5);
    for (int k = 0; k < 4; ++k)
        w.set(ec::goals_0_1 + k, mean(H.goal_band[static_cast<std::size_t>(k)], A.goal_band[static_cast<std::size_t>(k)]));
    w.set(ec::goals_0_3, w.value(ec::goals_0_1) + w.value(ec::goals_2_3));
    w.set(ec::goals_4_plus, mean(H.goal_band[4], A.goal_band[4]));

    // Has to follow the goal bands, because it replaces their code 24 with the over percentage
    // when there are listed matches.
    goal_list_tail(w, goals);

    // Here both teams weigh the same whatever their number of matches, and the codes are written
    // even when both shares are 0; the list variant leaves them when it has no matches.
    if (mode == ForecastMode::ByMatchDay) {
        for (int k = 1; k <= 26; ++k) {
            const auto i = static_cast<std::size_t>(k);
            w.set(exact_score_event_code(k), (H.exact_score[i] + A.exact_score[i]) / 2);
        }
    } else {
        exact_scores_from_lists(w, goals);
    }
    return w;
}

void normalise_markets(EventRow& row)
{
    // A code without value does not count as zero, so the early return needs three stored zeros.
    const auto zero = [&row](int code) { return row[code] && *row[code] == 0; };
    if (zero(ec::home_win) && zero(ec::draw) && zero(ec::away_win)) return;

    // A 0 in the fourth place marks a group of three. No code is in two groups, so their order has
    // no effect.
    static constexpr std::array<std::array<int, 4>, 5> kGroups{{
        {3, 4, 5, 0},
        {9, 10, 11, 0},
        {6, 7, 8, 0},
        {12, 13, 14, 0},
        {15, 16, 17, 18},
    }};
    for (const auto& group : kGroups) {
        const std::size_t n = group[3] == 0 ? 3 : 4;
        float sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (row[group[i]]) sum += *row[group[i]];
        // The comparison has no tolerance. Values 40, 30 and 20 add up to 90 and become 100, 30
        // and 20; the other members are not reduced.
        if (sum >= 100) continue;
        // The first member that no other member beats (a member without value
        // neither beats nor is beaten).
        for (std::size_t i = 0; i < n; ++i) {
            const auto& vi = row[group[i]];
            bool beaten = false;
            for (std::size_t j = 0; j < n && !beaten; ++j) {
                const auto& vj = row[group[j]];
                beaten = j != i && vi && vj && *vi < *vj;
            }
            // The search ends at the first unbeaten member even if it has no value: in a group of
            // no value, 50, 30 nothing changes.
            if (beaten) continue;
            if (vi) row[group[i]] = 100.0f;
            break;
        }
    }
}

// ---- cup row ------------------------------------------------------------------

namespace {

// Shares for the cup path, arranged so that the same index means the same event for both teams and
// they can be averaged without mirroring. Unlike TeamProfile, ht_ft and exact start at 0.
struct ShareSet {
    std::array<float, 3> result{}, half_time{}, handicap{};
    std::array<float, 9> ht_ft{};
    std::array<float, 4> scoring{};  // home scores, away scores, home blank, away blank
    std::array<float, 5> goal_band{};
    std::array<float, 2> parity{};
    std::array<float, 26> exact{};
};

float share(std::int64_t count, std::int64_t denominator)
{
    return denominator == 0 ? 0.0f
                            : static_cast<float>(static_cast<double>(count) * 100 / static_cast<double>(denominator));
}

std::array<float, 3> share3(const TeamCounters& c, int a, int b, int d)
{
    const std::int64_t sum = c.value(a) + c.value(b) + c.value(d);
    return {share(c.value(a), sum), share(c.value(b), sum), share(c.value(d), sum)};
}

// A missing team gives all zeros, which still count in the averages: a home share of 60 against no
// away counters becomes 30.
ShareSet share_set(const TeamCounters* c, Side side)
{
    ShareSet s;
    if (!c) return s;
    const bool home = side == Side::Home;
    // The away counters are listed lost, drawn, won, which is the order home win, draw, away win
    // of the match.
    s.result = home ? share3(*c, 8, 9, 10) : share3(*c, 15, 14, 13);
    s.half_time = home ? share3(*c, 63, 64, 65) : share3(*c, 65, 64, 63);
    s.handicap = home ? share3(*c, 66, 71, 69) : share3(*c, 67, 70, 68);
    std::int64_t htft = 0;
    for (int k = 18; k <= 26; ++k) htft += c->value(k);
    for (int k = 0; k < 9; ++k) s.ht_ft[static_cast<std::size_t>(k)] = share(c->value(18 + k), htft);
    const std::int64_t home_div = c->value(27) + c->value(29);
    const std::int64_t m = c->value(28) + c->value(30);
    // Follows the order of codes 15..18, which cup_event_row() relies on when it writes them in
    // one loop.
    s.scoring = {share(c->value(27), home_div), share(c->value(28), m), share(c->value(29), home_div),
                 share(c->value(30), m)};
    for (int k = 0; k < 4; ++k) s.goal_band[static_cast<std::size_t>(k)] = share(c->value(31 + k), m);
    s.goal_band[4] = share(c->value(35) + c->value(36), m);
    s.parity = {share(c->value(72), m), share(c->value(73), m)};
    for (int k = 0; k < 26; ++k) s.exact[static_cast<std::size_t>(k)] = share(c->value(37 + k), m);
    return s;
}

// mean() multiplies by 100 and divides by 200 in single precision, so its last bit can differ from
// this plain half.
float half(float h, float a) { return (h + a) / 2; }

}  // namespace

EventRowWrite cup_event_row(const TeamCounters* home, const TeamCounters* away, bool half_time)
{
    const ShareSet h = share_set(home, Side::Home);
    const ShareSet a = share_set(away, Side::Away);
    EventRowWrite w;
    for (int k = 0; k < 3; ++k) w.set(ec::home_win + k, half(h.result[static_cast<std::size_t>(k)], a.result[static_cast<std::size_t>(k)]));
    const float v3 = w.value(ec::home_win), v4 = w.value(ec::draw), v5 = w.value(ec::away_win);
    // Also the outcome when both teams lack counters: codes 3, 4 and 5 become 0 and the rest is
    // left to earlier passes.
    if (v3 == 0 && v4 == 0 && v5 == 0) return w;

    for (int k = 0; k < 3; ++k) w.set(ec::hc_home + k, half(h.handicap[static_cast<std::size_t>(k)], a.handicap[static_cast<std::size_t>(k)]));
    w.set(ec::goals_even, half(h.parity[0], a.parity[0]));
    w.set(ec::goals_odd, half(h.parity[1], a.parity[1]));
    if (half_time) {
        for (int k = 0; k < 3; ++k)
            w.set(ec::ht_home + k, half(h.half_time[static_cast<std::size_t>(k)], a.half_time[static_cast<std::size_t>(k)]));
        for (int k = 0; k < 9; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (h.ht_ft[i] == 0 && a.ht_ft[i] == 0)
                w.set_null(ec::first_half_full + k);
            else
                w.set(ec::first_half_full + k, half(h.ht_ft[i], a.ht_ft[i]));
        }
    }
    w.set(ec::home_or_draw, v3 + v4);
    w.set(ec::home_or_away, v3 + v5);
    w.set(ec::draw_or_away, v4 + v5);
    for (int k = 0; k < 4; ++k) w.set(ec::home_scores + k, half(h.scoring[static_cast<std::size_t>(k)], a.scoring[static_cast<std::size_t>(k)]));
    for (int k = 0; k < 4; ++k) w.set(ec::goals_0_1 + k, half(h.goal_band[static_cast<std::size_t>(k)], a.goal_band[static_cast<std::size_t>(k)]));
    w.set(ec::goals_0_3, w.value(ec::goals_0_1) + w.value(ec::goals_2_3));
    w.set(ec::goals_4_plus, half(h.goal_band[4], a.goal_band[4]));
    // Needs the goal bands written above. Code 24 keeps its own band share here and is not
    // replaced by over, as a league row with listed matches does.
    w.set(ec::under, w.value(ec::goals_0_1) + w.value(ec::goals_2));
    w.set(ec::over, 100 - w.value(ec::under));
    // Home scores 70 and away scores 50 give 60, and 40 for the complement; nothing is rounded to
    // tenths in a cup row.
    w.set(ec::both_score, (w.value(ec::home_scores) + w.value(ec::away_scores)) / 2);
    w.set(ec::not_both_score, 100 - w.value(ec::both_score));
    for (int k = 0; k < 26; ++k)
        w.set(ec::first_exact_score + k, half(h.exact[static_cast<std::size_t>(k)], a.exact[static_cast<std::size_t>(k)]));
    return w;
}

}  // namespace qd::analysis
