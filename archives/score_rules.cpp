/*
 * Judges the typed scores of one match in two passes: first each pair of cells by itself, then the
 * pairs against one another, so that the second pass can rely on filled cells being numbers. The
 * first fault found is returned with the score it belongs to, and score_refusal_text turns that
 * back into the pair as typed and a translated reason. Nothing is kept between calls.
 */
#include "archives/score_rules.h"

#include <array>

namespace qd::archives {

namespace {

// Strips the space character only: a cell holding a tab counts as filled and is then refused as no
// goal count.
std::string_view trimmed(std::string_view t)
{
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

bool pair_filled(const GoalPair& p) { return goal_cell_filled(p.home) || goal_cell_filled(p.away); }

// Faults of one pair by itself: a side that is no goal count, one side empty.
std::optional<ScoreFault> pair_fault(const GoalPair& p)
{
    const bool home = goal_cell_filled(p.home);
    const bool away = goal_cell_filled(p.away);
    // Tested before the one-sided case, so "x" beside an empty cell is reported as NotAGoalCount
    // and not as OneSideEmpty.
    if ((home && !goal_cell_count(p.home)) || (away && !goal_cell_count(p.away))) return ScoreFault::NotAGoalCount;
    if (home != away) return ScoreFault::OneSideEmpty;
    return std::nullopt;
}

}  // namespace

bool goal_cell_filled(std::string_view text) { return !trimmed(text).empty(); }

std::optional<int> goal_cell_count(std::string_view text)
{
    const std::string_view t = trimmed(text);
    // The limit is on characters after trimming, leading zeros included: " 07 " gives 7, while
    // "007" gives nullopt.
    if (t.empty() || t.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::optional<ScoreRefusal> judge_scores(const MatchScores& s)
{
    struct Part {
        ScorePart part;
        const GoalPair* pair;
    };
    // The order of this array decides which fault is reported when there are several. An absent
    // extra-time or penalty score has a null pointer and is passed over.
    const std::array<Part, 4> parts{{{ScorePart::FullTime, &s.full_time},
                                     {ScorePart::HalfTime, &s.half_time},
                                     {ScorePart::ExtraTime, s.extra_time ? &*s.extra_time : nullptr},
                                     {ScorePart::Penalties, s.penalties ? &*s.penalties : nullptr}}};
    for (const Part& p : parts)
        if (p.pair)
            if (auto fault = pair_fault(*p.pair)) return ScoreRefusal{*fault, p.part};
    // Every pair is now both sides or neither.
    if (!pair_filled(s.full_time)) {
        for (const Part& p : parts)
            if (p.pair && p.part != ScorePart::FullTime && pair_filled(*p.pair))
                return ScoreRefusal{ScoreFault::WithoutFullTime, p.part};
        return std::nullopt;  // not played
    }
    // The counts can be dereferenced because a filled pair has passed pair_fault on both sides.
    // Each side is compared alone: 2 - 0 at half time against 1 - 3 is refused for the home side.
    if (pair_filled(s.half_time) && (*goal_cell_count(s.half_time.home) > *goal_cell_count(s.full_time.home) ||
                                     *goal_cell_count(s.half_time.away) > *goal_cell_count(s.full_time.away)))
        return ScoreRefusal{ScoreFault::HalfTimeOverFullTime, ScorePart::HalfTime};
    return std::nullopt;
}

std::string score_refusal_text(const ScoreRefusal& r, const MatchScores& s, const ScoreTranslator& translate)
{
    const GoalPair* pair = &s.full_time;
    const char* part = "risultato finale";
    switch (r.part) {
    case ScorePart::FullTime:
        break;
    case ScorePart::HalfTime:
        pair = &s.half_time;
        part = "primo tempo";
        break;
    case ScorePart::ExtraTime:
        // If the refusal names a score this match does not have, the full-time pair set above is
        // quoted.
        if (s.extra_time) pair = &*s.extra_time;
        part = "supplementari";
        break;
    case ScorePart::Penalties:
        if (s.penalties) pair = &*s.penalties;
        part = "rigori";
        break;
    }
    const char* reason = "";
    switch (r.fault) {
    case ScoreFault::NotAGoalCount:
        reason = "i gol sono numeri da 0 a 99.";
        break;
    case ScoreFault::OneSideEmpty:
        reason = "mancano i gol di una squadra: scrivere i gol di entrambe o di nessuna.";
        break;
    case ScoreFault::WithoutFullTime:
        reason = "il risultato finale è vuoto: una partita non giocata non ha altri risultati.";
        break;
    case ScoreFault::HalfTimeOverFullTime:
        reason = "i gol del primo tempo superano quelli del risultato finale.";
        break;
    }
    return translate(part) + " \"" + std::string(pair->home) + " - " + std::string(pair->away) +
           "\": " + translate(reason);
}

}  // namespace qd::archives
