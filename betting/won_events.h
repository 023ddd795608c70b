#pragma once
// The won events of a football result: full-time and half-time score plus the
// handicap setting give the set of won codes among 3..65. Every result check
// (football betting window, statistics grid, decomposition) uses this one rule.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/event_codes.h"
#include "analysis/league_counter_pass.h"

namespace qd::betting {

// A set of football codes 3..65 as bits (bit code - 3).
class WonCodes {
public:
    constexpr WonCodes() = default;
    constexpr explicit WonCodes(std::uint64_t bits) : bits_(bits) {}
    constexpr bool has(int code) const
    {
        return analysis::is_event_code(code) && ((bits_ >> (code - analysis::kFirstEventCode)) & 1u) != 0;
    }
    constexpr void add(int code)
    {
        if (analysis::is_event_code(code)) bits_ |= std::uint64_t{1} << (code - analysis::kFirstEventCode);
    }
    constexpr std::uint64_t bits() const { return bits_; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr WonCodes& operator|=(WonCodes o) { bits_ |= o.bits_; return *this; }
    bool operator==(const WonCodes&) const = default;

private:
    std::uint64_t bits_ = 0;
};

// The result of one played match. The half-time score counts only when both
// half-time goals are present.
struct MatchResult {
    int home = 0;
    int away = 0;
    std::optional<int> half_home;
    std::optional<int> half_away;
};

// The handicap as the check judges it: the side that receives it and its
// value in half goals (the stored values are multiples of 0.5, so the sums
// are exact).
struct WonEventsHandicap {
    bool home_side = true;
    int half_goals = -2;  // the default setting: home side, -1 goal
};

// From the rule the counters read from hnd.dat (side, goals); a value that
// is not a multiple of 0.5 is rounded to the nearest half goal.
WonEventsHandicap won_events_handicap(const analysis::HandicapRule& rule);
// hnd.dat of `folder` as the counters read it: a missing or unreadable file
// gives the home side with 0 goals.
WonEventsHandicap read_won_events_handicap(const std::string& folder);

// The set of won codes of one result under the handicap.
WonCodes won_events(const MatchResult& result, const WonEventsHandicap& handicap);
inline WonCodes won_events(int h, int a, std::optional<int> hh, std::optional<int> ha,
                           const WonEventsHandicap& handicap)
{
    return won_events(MatchResult{h, a, hh, ha}, handicap);
}

// ---- reading goal cells of the archives ------------------------------------
// A cell is its text, or nullopt for no value (Null).

// A full-time cell: no result when Null or exactly " "; otherwise its whole
// number (surrounding blanks ignored). A text that is not a whole number >= 0
// is treated as no result.
std::optional<int> read_full_time_cell(const std::optional<std::string>& cell);
// A half-time cell: no result when Null, "", " " or "-"; otherwise as above.
std::optional<int> read_half_time_cell(const std::optional<std::string>& cell);
// The result of four cells (full time home/away, half time home/away), or
// nullopt when the match is not played (a full-time cell without result).
std::optional<MatchResult> read_match_result(const std::optional<std::string>& full_home,
                                             const std::optional<std::string>& full_away,
                                             const std::optional<std::string>& half_home,
                                             const std::optional<std::string>& half_away);

}  // namespace qd::betting
