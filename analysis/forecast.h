#pragma once
// The forecast of an analysed match: the percentage of each of the 63 football
// events (codes 3..65), from the team_counters of its two teams and, for a
// league, from the played matches of the league's goal lists.
//
//   team_profile       one team's shares at its own venue (league)
//   league_event_row   the 63 codes of a league match, by match day or by date
//   normalise_markets  the top-up of the by-date row when only the match in
//                      question is analysed
//   cup_event_row      the 63 codes of a cup match
//
// Percentages are single precision, as the working table holds them. A row
// write says, per code, whether the code gets a value, gets no value (Null) or
// is left as an earlier season's pass wrote it; merge() applies it to the
// stored row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/event_codes.h"
#include "analysis/season_goal_lists.h"
#include "analysis/team_counters.h"

namespace qd::analysis {

// ---- rows -------------------------------------------------------------------

// The stored percentages of one analysed match, by code (nullopt: no value).
class EventRow {
public:
    std::optional<float>& operator[](int code) { return pct_[static_cast<std::size_t>(code - kFirstEventCode)]; }
    const std::optional<float>& operator[](int code) const
    {
        return pct_[static_cast<std::size_t>(code - kFirstEventCode)];
    }
    bool operator==(const EventRow&) const = default;

private:
    std::array<std::optional<float>, kEventCodeCount> pct_{};
};

// What one pass writes into a row: per code 3..65 a value, Null, or nothing.
class EventRowWrite {
public:
    enum class Mark : std::uint8_t { Leave, Null, Value };

    void set(int code, float value)
    {
        marks_[index(code)] = Mark::Value;
        values_[index(code)] = value;
    }
    void set_null(int code) { marks_[index(code)] = Mark::Null; }
    void leave(int code) { marks_[index(code)] = Mark::Leave; }

    Mark mark(int code) const { return marks_[index(code)]; }
    // The value written for `code` (0 when the code is not given a value).
    float value(int code) const { return marks_[index(code)] == Mark::Value ? values_[index(code)] : 0.0f; }
    // The code as the row holds it after this write, over `before`.
    std::optional<float> after(int code, const std::optional<float>& before) const;

    bool operator==(const EventRowWrite&) const = default;

private:
    static std::size_t index(int code) { return static_cast<std::size_t>(code - kFirstEventCode); }
    std::array<Mark, kEventCodeCount> marks_{};
    std::array<float, kEventCodeCount> values_{};
};

// Applies `write` to `row`: written codes take their value or Null, the
// others keep theirs.
void merge(EventRow& row, const EventRowWrite& write);

// ---- team profile -------------------------------------------------------------

// One team's percentages for one league match row, judged at the venue of the
// analysed match: the home team on its home matches, the away team on its
// away matches. Every entry is 0 where its divisor is 0.
struct TeamProfile {
    std::array<float, 3> result{};       // won, drawn, lost
    std::array<float, 3> half_time{};    // half time won, drawn, lost (the team's own view)
    std::array<float, 3> handicap{};     // handicap won, drawn, lost
    std::array<float, 10> ht_ft{};       // [1..9] 1/1, 1/X, 1/2, X/1, X/X, X/2, 2/1, 2/X, 2/2
    std::array<float, 5> goal_band{};    // 0-1, 2, 2-3, 3+, 4+ goals
    std::array<float, 2> parity{};       // even, odd
    std::array<float, 27> exact_score{}; // [1..26] the scores of codes 40..65
    bool operator==(const TeamProfile&) const = default;
};

// The profile of a team that plays the analysed match on `side`.
TeamProfile team_profile(const TeamCounters& counters, Side side);

// The counter row a forecast uses for a team of an analysed match: the first
// row named like it (letter case ignored) that plays on `side`, else the first
// row of that name, else nullptr.
const CounterRow* forecast_counters(const CounterTable& table, std::string_view name, Side side);

// ---- goal lists ---------------------------------------------------------------

// One played match as the goal events read it: home goals, away goals.
struct ListedScore {
    double home = 0;
    double away = 0;
};

// The listed matches of one team at one venue, as the goal events count
// them: the team's own goals are the home goals of its home matches and the
// away goals of its away matches.
struct GoalTally {
    double matches = 0;
    double scored = 0;                // the team scored
    double conceded = 0;              // its opponent scored
    double unders = 0;                // fewer than 3 goals in all
    std::array<double, 27> exact{};   // by exact-score index 1..26 (home goals first)

    void add(const ListedScore& s, bool own_home);
};
GoalTally tally_scores(std::span<const ListedScore> scores, bool own_home);

// The played matches of the goal lists by team and venue: the home matches of
// each home team and the away matches of each away team, counted. Names are
// compared exactly (letter case counts). Lists of several seasons add up.
class GoalListIndex {
public:
    void add(const SeasonGoalLists& lists);
    void add(std::string_view home, std::string_view away, double home_goals, double away_goals);
    void clear() { by_name_.clear(); }

    const GoalTally& home_matches(std::string_view team) const;
    const GoalTally& away_matches(std::string_view team) const;

private:
    struct TeamLists {
        GoalTally home, away;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, TeamLists, Hash, std::equal_to<>> by_name_;
};

// The listed matches of one analysed match: its home team's home matches and
// its away team's away matches.
struct MatchGoalLists {
    GoalTally home_team_home;
    GoalTally away_team_away;
    MatchGoalLists() = default;
    MatchGoalLists(const GoalTally& home, const GoalTally& away) : home_team_home(home), away_team_away(away) {}
    MatchGoalLists(std::span<const ListedScore> home, std::span<const ListedScore> away)
        : home_team_home(tally_scores(home, true)), away_team_away(tally_scores(away, false)) {}
};
MatchGoalLists match_goal_lists(const GoalListIndex& index, std::string_view home, std::string_view away);

// ---- league row -------------------------------------------------------------

// By match day the exact scores come from the two profiles; by date from the
// goal lists.
enum class ForecastMode { ByMatchDay, ByDate };

// The codes of a league match row. Codes 3, 4, 5 are always written; when all
// three are 0 nothing else is. Half-time codes 6..8 and 31..39 only with
// `half_time` (a counted match had a half-time result). Codes 15..20, 29, 30
// and 24 come from the goal lists, from the sides that have listed matches;
// with neither, they are left (24 keeps the goal-band mean). By date, codes
// 40..65 are the pooled share of each score among the listed matches, left
// when there are none.
EventRowWrite league_event_row(const TeamProfile& home, const TeamProfile& away, bool half_time,
                               const MatchGoalLists& goals, ForecastMode mode);

// The market top-up of a by-date row: in each of the groups 3-5, 9-11, 6-8,
// 12-14 and 15-18 whose values add up to less than 100, the largest member
// (the first of equal ones; a member without value is never beaten and stays
// without value) becomes 100. Nothing when codes 3, 4, 5 are all 0.
void normalise_markets(EventRow& row);

// The one-decimal rounding of the goal-list codes ("#0.0", halves away from
// zero), of a double and of a stored single.
float tenth(double value);
float tenth_single(float value);
// The same through the runtime's Format itself (slower; the reference).
float tenth_formatted(double value);
float tenth_single_formatted(float value);

// ---- cup row ------------------------------------------------------------------

// The codes of a cup match from the counters of its home team (team A) and
// away team (team B); a team without counters (nullptr) contributes 0.
EventRowWrite cup_event_row(const TeamCounters* home, const TeamCounters* away, bool half_time);

}  // namespace qd::analysis
