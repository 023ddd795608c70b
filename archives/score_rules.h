#pragma once
// What a typed score may be, for the league match-day editor and the cup
// match editor alike: the rules a save checks before anything is written.
//
// A goal cell holds a goal count, one or two decimal digits (0 to 99; blanks
// at both ends are ignored, as the standings ignore them), or nothing. A
// match whose full-time cells are both empty is not played, and then has no
// other score either. Any other score is refused: one side given and the
// other empty, a text that is no goal count ("-1", "--", "1-", "x", "100"),
// a half-time (extra-time, penalty) score beside an empty full-time score,
// and more goals of one side at half time than at full time.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qd::archives {

// A goal cell's count: nullopt for a cell that is empty (or only blanks) and
// for a text that is no goal count; see goal_cell_filled to tell them apart.
std::optional<int> goal_cell_count(std::string_view text);
// Whether the cell holds anything but blanks.
bool goal_cell_filled(std::string_view text);

// Which score of a match a pair of cells holds.
enum class ScorePart { FullTime, HalfTime, ExtraTime, Penalties };

enum class ScoreFault {
    NotAGoalCount,          // a side holds a text that is not a number 0 to 99
    OneSideEmpty,           // one side given, the other empty
    WithoutFullTime,        // a score beside an empty full-time score
    HalfTimeOverFullTime,   // a side has more goals at half time than at full time
};

struct GoalPair {
    std::string_view home;
    std::string_view away;
};

struct ScoreRefusal {
    ScoreFault fault;
    ScorePart part;  // the score the fault is in
    bool operator==(const ScoreRefusal&) const = default;
};

// The scores of one match, as typed. Extra time and penalties are only the
// cup's (the league editor has none).
struct MatchScores {
    GoalPair full_time;
    GoalPair half_time;
    std::optional<GoalPair> extra_time;
    std::optional<GoalPair> penalties;
};

// The first fault of a match's scores, nullopt when they may be saved. The
// full-time score is judged first, then half time, extra time, penalties.
std::optional<ScoreRefusal> judge_scores(const MatchScores& scores);

// What a window says of a refusal, after naming the match: the score as
// typed and what is wrong with it, for instance
//   risultato finale "1 - ": mancano i gol di una squadra: ...
// `translate` turns the Italian parts into the user's language.
using ScoreTranslator = std::function<std::string(const std::string&)>;
std::string score_refusal_text(const ScoreRefusal& refusal, const MatchScores& scores,
                               const ScoreTranslator& translate);

}  // namespace qd::archives
