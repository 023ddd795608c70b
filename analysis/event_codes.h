#pragma once
// The football event codes 3..65 and their groups: the one table of codes.
// A code names the event's percentage field of the working table (its
// decimal digits), its odds field (code + 84), its grid column (code - 1) and
// its header button (code - 3). Plain data, no behaviour.
#include <array>
#include <cstdint>

namespace qd::analysis {

inline constexpr int kFirstEventCode = 3;
inline constexpr int kLastEventCode = 65;
inline constexpr int kEventCodeCount = kLastEventCode - kFirstEventCode + 1;  // 63

inline constexpr bool is_event_code(int code) { return code >= kFirstEventCode && code <= kLastEventCode; }

// The groups of codes, in code order.
enum class EventGroup : std::uint8_t {
    FullTime,      // 3..5    1, X, 2
    HalfTime,      // 6..8    1, X, 2 at half time
    Handicap,      // 9..11   1, X, 2 with the handicap
    DoubleChance,  // 12..14  1X, 12, X2
    Scores,        // 15..16  home scores, away scores
    DoesNotScore,  // 17..18  home does not score, away does not score
    BothScore,     // 19..20  GG, NG
    GoalSum,       // 21..28  0/1, 2, 2/3, 3+, 0/3, 4+, even, odd
    UnderOver,     // 29..30  under (0..2 goals), over (3+)
    HalfFull,      // 31..39  half time / full time
    ExactScore,    // 40..65  25 scores, then "any other"
};
inline constexpr int kEventGroupCount = 11;

struct EventCodeRange {
    EventGroup group;
    int first;
    int last;
};

inline constexpr std::array<EventCodeRange, kEventGroupCount> kEventGroups{{
    {EventGroup::FullTime, 3, 5},
    {EventGroup::HalfTime, 6, 8},
    {EventGroup::Handicap, 9, 11},
    {EventGroup::DoubleChance, 12, 14},
    {EventGroup::Scores, 15, 16},
    {EventGroup::DoesNotScore, 17, 18},
    {EventGroup::BothScore, 19, 20},
    {EventGroup::GoalSum, 21, 28},
    {EventGroup::UnderOver, 29, 30},
    {EventGroup::HalfFull, 31, 39},
    {EventGroup::ExactScore, 40, 65},
}};

// Group index (0..10) of a code, -1 outside 3..65.
inline constexpr int event_group_index(int code) {
    for (int g = 0; g < kEventGroupCount; ++g)
        if (code >= kEventGroups[g].first && code <= kEventGroups[g].last) return g;
    return -1;
}

// Named codes of the events that other rules refer to one by one.
namespace event_code {
inline constexpr int home_win = 3, draw = 4, away_win = 5;
inline constexpr int ht_home = 6, ht_draw = 7, ht_away = 8;
inline constexpr int hc_home = 9, hc_draw = 10, hc_away = 11;
inline constexpr int home_or_draw = 12, home_or_away = 13, draw_or_away = 14;
inline constexpr int home_scores = 15, away_scores = 16, home_blank = 17, away_blank = 18;
inline constexpr int both_score = 19, not_both_score = 20;
inline constexpr int goals_0_1 = 21, goals_2 = 22, goals_2_3 = 23, goals_3_plus = 24, goals_0_3 = 25,
                     goals_4_plus = 26, goals_even = 27, goals_odd = 28;
inline constexpr int under = 29, over = 30;
inline constexpr int first_half_full = 31;   // 31..39: half time 1, X, 2 by full time 1, X, 2
inline constexpr int first_exact_score = 40; // 40..64: the scores of kExactScores
inline constexpr int other_score = 65;       // any score with 5 or more goals on a side
}  // namespace event_code

// The full-time scores of codes 40..64, in code order: the ten home wins, the
// ten away wins, the five draws (0 to 4 goals a side).
struct ExactScore {
    int home;
    int away;
};
inline constexpr std::array<ExactScore, 25> kExactScores{{
    {1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
    {0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4},
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
}};

}  // namespace qd::analysis
