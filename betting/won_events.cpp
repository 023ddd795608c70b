/*
 * Turns the goal cells of an archive row into a score, and a score with a handicap into the set of
 * codes it wins. read_match_result builds the score from the cell texts or gives nullopt when the
 * match has no full-time result; won_events then works on whole numbers alone. The handicap must
 * first be brought to half goals by won_events_handicap, so that no comparison there needs a
 * fraction.
 */
#include "betting/won_events.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qd::betting {

namespace ec = analysis::event_code;

WonEventsHandicap won_events_handicap(const analysis::HandicapRule& rule)
{
    WonEventsHandicap h;
    h.home_side = rule.side == analysis::Side::Home;
    // Doubling gives half goals: -1.5 becomes -3. A value between steps goes to the nearest,
    // halves away from zero, so 0.25 becomes 1. The bound keeps the cast within int; NaN,
    // infinities and huge values count as 0.
    const double halves = std::round(rule.goals * 2.0);
    h.half_goals = std::isfinite(halves) && std::fabs(halves) < 1e6 ? static_cast<int>(halves) : 0;
    return h;
}

WonEventsHandicap read_won_events_handicap(const std::string& folder)
{
    return won_events_handicap(analysis::read_handicap_rule(folder));
}

namespace {

// 0 home ahead, 1 level, 2 away ahead: the offset of the 1, X, 2 codes.
constexpr int outcome(long long home, long long away) { return home > away ? 0 : (home == away ? 1 : 2); }

// The exact-score code of a full-time score: 40..64 or 65.
constexpr std::array<std::array<std::uint8_t, 5>, 5> exact_score_codes()
{
    // The position in kExactScores decides the code, so reordering that list changes what every
    // score wins. A listed score above 4 would index outside the table and stop the compilation.
    std::array<std::array<std::uint8_t, 5>, 5> t{};
    for (std::size_t i = 0; i < analysis::kExactScores.size(); ++i)
        t[static_cast<std::size_t>(analysis::kExactScores[i].home)][static_cast<std::size_t>(analysis::kExactScores[i].away)] =
            static_cast<std::uint8_t>(ec::first_exact_score + static_cast<int>(i));
    return t;
}
constexpr auto kExactCode = exact_score_codes();

}  // namespace

WonCodes won_events(const MatchResult& r, const WonEventsHandicap& hc)
{
    WonCodes w;
    // Wider than int, so that the sum and the doubling below cannot overflow.
    const long long h = r.home, a = r.away, t = h + a;
    const int full = outcome(h, a);
    w.add(ec::home_win + full);

    const bool half = r.half_home.has_value() && r.half_away.has_value();
    if (half) {
        const int ht = outcome(*r.half_home, *r.half_away);
        w.add(ec::ht_home + ht);
        // Three codes per half-time outcome: level at half time (1) and a home win (0) give the
        // first code + 3.
        w.add(ec::first_half_full + 3 * ht + full);
    }

    // Handicap in half goals: home side h + v against a, away side a + v against h.
    const long long v2 = hc.half_goals;
    // Goals are doubled to match the half-goal unit: 1-0 with the home side at -2 compares 0 with
    // 0, the level code.
    w.add(ec::hc_home + (hc.home_side ? outcome(2 * h + v2, 2 * a) : outcome(2 * h, 2 * a + v2)));

    if (h >= a) w.add(ec::home_or_draw);
    if (h != a) w.add(ec::home_or_away);
    if (h <= a) w.add(ec::draw_or_away);

    w.add(h >= 1 ? ec::home_scores : ec::home_blank);
    w.add(a >= 1 ? ec::away_scores : ec::away_blank);
    w.add(h >= 1 && a >= 1 ? ec::both_score : ec::not_both_score);

    // These groups overlap on purpose of the tests: three goals win 2-3, 3 plus and 0-3, then odd
    // and over.
    if (t <= 1) w.add(ec::goals_0_1);
    if (t == 2) w.add(ec::goals_2);
    if (t == 2 || t == 3) w.add(ec::goals_2_3);
    if (t >= 3) w.add(ec::goals_3_plus);
    if (t <= 3) w.add(ec::goals_0_3);
    if (t >= 4) w.add(ec::goals_4_plus);
    w.add(t % 2 == 0 ? ec::goals_even : ec::goals_odd);
    w.add(t <= 2 ? ec::under : ec::over);

    // The bounds also guard the table index; 5-0 goes to the other-score code.
    if (h >= 0 && a >= 0 && h <= 4 && a <= 4)
        w.add(kExactCode[static_cast<std::size_t>(h)][static_cast<std::size_t>(a)]);
    else
        w.add(ec::other_score);
    return w;
}

namespace {

std::optional<int> whole_number(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Requiring the end of the text refuses "2a"; a number too large for int fails through the
    // error code.
    if (ec != std::errc{} || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int> read_full_time_cell(const std::optional<std::string>& cell)
{
    if (!cell || *cell == " ") return std::nullopt;
    return whole_number(*cell);
}

std::optional<int> read_half_time_cell(const std::optional<std::string>& cell)
{
    if (!cell || cell->empty() || *cell == " " || *cell == "-") return std::nullopt;
    return whole_number(*cell);
}

std::optional<MatchResult> read_match_result(const std::optional<std::string>& full_home,
                                             const std::optional<std::string>& full_away,
                                             const std::optional<std::string>& half_home,
                                             const std::optional<std::string>& half_away)
{
    const auto h = read_full_time_cell(full_home);
    const auto a = read_full_time_cell(full_away);
    if (!h || !a) return std::nullopt;
    MatchResult r{*h, *a, read_half_time_cell(half_home), read_half_time_cell(half_away)};
    // One missing half drops both, so a lone half-time figure never reaches a caller.
    if (!r.half_home || !r.half_away) r.half_home = r.half_away = std::nullopt;
    return r;
}

}  // namespace qd::betting
