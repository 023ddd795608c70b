#pragma once
// Count and generation of the integral bets of a football selection: every
// combination that takes exactly one selected event from each match that has
// at least one (a match in play).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "betting/selection.h"

namespace qd::betting {

// The most integral bets a system may have.
inline constexpr std::uint64_t kMaxIntegralBets = 20000;

struct BetCount {
    std::int64_t events = 0;           // selected events over all matches
    std::int64_t matches_in_play = 0;  // matches with at least one event
    // Product of the event counts of the matches in play (0 when none);
    // saturates at UINT64_MAX instead of wrapping.
    std::uint64_t bets = 0;
};
BetCount count_bets(const std::vector<SelectionRow>& rows);
// The same count straight from the working table (one query: the number of
// odds fields holding a value in each row).
BetCount count_bets(db::Database& working_database);

struct MatchInPlay {
    std::string name;            // home team, "-", away team
    int match_number = 0;        // "171"
    std::string code;            // "172", "..." when Null
    std::string schedule;        // "177", "..." when Null
    std::vector<int> events;     // the selected codes, ascending
};

// The bets of a betting window. Bet b (counted from 1) is element b - 1 of
// the per-bet vectors; match position m (from 1) is matches[m - 1].
struct GeneratedBetList {
    // Two digits per match in play, in match order ("030519").
    std::vector<std::string> bet_event_codes;
    // Six characters per match in play: the odds "###,##0.00" padded on the
    // left to six (a longer text whole).
    std::vector<std::string> bet_odds_texts;
    // Product of the bet's odds, single precision, multiplied in match order.
    std::vector<float> bet_total_odds;
    // Per-bet stakes after a yield stabilisation; empty while every bet
    // carries the unit stake.
    std::vector<float> bet_stakes;
    std::vector<MatchInPlay> matches;
    int most_match_events = 0;

    std::size_t size() const { return bet_total_odds.size(); }
    bool empty() const { return bet_total_odds.empty(); }
    // The event code of bet b (from 1) at match position m (from 1); 0 beyond
    // the bet's matches.
    int event_at(std::size_t b, std::size_t m) const;
};

// Called every `step` bets with (bets done, total); may be empty.
using GenerationProgress = std::function<void(std::size_t done, std::size_t total)>;

// The odds text of one event in a bet: "###,##0.00", blanks on the left up to
// six characters.
std::string bet_odds_text(float odds);

// Generates the bets of `rows` in their order (the caller chooses match order
// or grid order). The bet of rank b takes from match j the event of rank
// ((b - 1) div (c(j+1) * ... * cn)) mod cj + 1: the first match varies
// slowest. Throws qd::Error when the count is 0 or exceeds `limit`; the
// result is built whole before it is returned.
GeneratedBetList generate_bets(const std::vector<SelectionRow>& rows, std::uint64_t limit = kMaxIntegralBets,
                               const GenerationProgress& progress = {}, std::size_t progress_step = 4096);

// The lowest and highest total odds (0, 0 for no bets).
struct TotalOddsRange {
    float min_total_odds = 0.0f;
    float max_total_odds = 0.0f;
};
TotalOddsRange total_odds_range(const std::vector<float>& total_odds);

// The wins of one stake over a range of total odds, with the bonus:
// win := stake * odds (single), then win := win + bonus * (win / 100), each
// step in single precision.
float win_with_bonus(double unit_stake, float total_odds, float bonus_percent);
struct WinRange {
    float min_win = 0.0f;
    float max_win = 0.0f;
};
WinRange win_range(const TotalOddsRange& odds, double unit_stake, float bonus_percent);

// frmquadrivo.ordinanumeri: sorts elements l..r (inclusive) ascending.
void ordinanumeri(std::vector<float>& matrice, std::int64_t l, std::int64_t r);

}  // namespace qd::betting
