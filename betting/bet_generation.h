#pragma once
// Count and generation of the integral bets of a football selection: every
// combination that takes exactly one selected event from each match that has
// at least one (a match in play).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "betting/selection.h"
#include "betting/total_odds.h"
#include "platform/runtime/cents.h"
#include "platform/runtime/error.h"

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
    // The two teams of `name` when known ("" for a list read back from its
    // texts): names hold hyphens, so `name` alone cannot be cut right.
    std::string home, away;
};

// One event a bet takes at a match position, as the bet's texts carry it.
struct BetPiece {
    // The two digits of the code ("05"); other lengths only in a bet read
    // from its texts.
    std::string code_text;
    std::string odds_text;  // the odds text ("  1,50"; a longer text whole)
    // code_text's first two characters read as digits ((c1 - '0') * 10 +
    // c2 - '0', whatever they are); 0 when it has fewer.
    int code = 0;
    bool has_code() const { return code_text.size() >= 2; }
};

// The bets of a betting window, stored flat: each bet is a row of piece
// numbers, one per match position, into the pieces of that position; its
// texts are made when asked for. Bet b (counted from 1) is element b - 1 of
// the per-bet vectors and rows; match position m (from 1) is matches[m - 1].
class GeneratedBetList {
public:
    // Each bet's total odds, to the cent by their one rule (total_odds.h).
    std::vector<rt::Cents> bet_total_odds;
    // Per-bet stakes after a yield stabilisation, counted from 1 as the
    // stabilisation leaves them: element b is the stake of bet b, element 0
    // unused. Empty while every bet carries the unit stake.
    std::vector<rt::Cents> bet_stakes;
    std::vector<MatchInPlay> matches;
    int most_match_events = 0;

    std::size_t size() const { return bet_total_odds.size(); }
    bool empty() const { return bet_total_odds.empty(); }

    // The texts of element j: two digits per match in play in match order
    // ("030519"), and six characters per match in play, the odds
    // "###,##0.00" padded on the left to six (a longer text whole). "" for
    // an element without a row.
    std::string bet_event_codes(std::size_t j) const;
    std::string bet_odds_texts(std::size_t j) const;
    // The same texts of every element, in order.
    std::vector<std::string> all_bet_event_codes() const;
    std::vector<std::string> all_bet_odds_texts() const;
    // The event code of bet b (from 1) at match position m (from 1): the two
    // characters at m of its codes text read as digits; 0 beyond the bet's
    // matches.
    int event_at(std::size_t b, std::size_t m) const;

    // --- the flat store --------------------------------------------------------
    // Match positions per row. Every piece's code text holds at most two
    // characters, but at the last position a bet read from a longer codes
    // text keeps the rest there (a long tail); a piece after one of fewer
    // than two characters holds none.
    std::size_t positions() const { return positions_; }
    // Whether element j's codes go on in its last piece beyond two characters.
    bool long_tail(std::size_t j) const {
        return j < row_count() && piece(j, positions_ - 1).code_text.size() > 2;
    }
    // The rows held (elements 0 .. row_count() - 1 have one).
    std::size_t row_count() const { return positions_ == 0 ? 0 : rows_.size() / positions_; }
    // The pieces of position m (from 0).
    const std::vector<BetPiece>& pieces(std::size_t m) const { return pieces_[m]; }
    // The row of element j (positions() piece numbers); j < row_count().
    const std::uint16_t* row(std::size_t j) const { return rows_.data() + j * positions_; }
    // The piece of element j at position m (from 0); j < row_count(), m < positions().
    const BetPiece& piece(std::size_t j, std::size_t m) const { return pieces_[m][rows_[j * positions_ + m]]; }

    // Replaces the rows by bets given by their texts (a saved system's): the
    // codes cut every two characters, the odds texts every six, the last
    // position taking what is left, so each bet's texts read back as given.
    // The positions are the longest codes text's pairs, at most the average
    // over the bets (rounded up), so the store stays the size of the texts.
    // Element j takes codes[j] and odds_texts[j] ("" where one is shorter);
    // the per-bet vectors are left to the caller.
    void set_bet_texts(const std::vector<std::string_view>& codes, const std::vector<std::string_view>& odds_texts);
    // The list with only the bets numbered in `numbers` (1-based, each at most
    // size()), in that order: rows and total odds; matches and the most
    // events per match kept; no per-bet stakes.
    GeneratedBetList with_bets(const std::vector<std::uint32_t>& numbers) const;

private:
    friend GeneratedBetList generate_bets(const std::vector<SelectionRow>&, std::uint64_t,
                                          const std::function<void(std::size_t, std::size_t)>&, std::size_t);
    std::size_t positions_ = 0;
    std::vector<std::vector<BetPiece>> pieces_;  // per position
    std::vector<std::uint16_t> rows_;            // element j, position m: rows_[j * positions_ + m]
};

// Called every `step` bets with (bets done, total); may be empty.
using GenerationProgress = std::function<void(std::size_t done, std::size_t total)>;

// The odds text of one event in a bet: "###,##0.00", blanks on the left up to
// six characters.
std::string bet_odds_text(float odds);

// Bets whose total odds pass the largest a bet may have (kLargestTotalOdds)
// are refused whole: the windows tell the user kTotalOddsBeyond.
class TotalOddsBeyond : public Error {
public:
    TotalOddsBeyond() : Error("a bet's total odds beyond 92.000.000.000.000.000,00") {}
};
inline constexpr const char* kTotalOddsBeyond =
    "La quota totale di una o più scommesse supera 92.000.000.000.000.000,00: ridurre gli eventi o le quote.";

// A bet's total odds, as the generation gives every bet its own: each odds
// the decimal its single shows, their product to the cent, an exact half to
// the even cent (total_odds_cents). Throws TotalOddsBeyond.
rt::Cents bet_total_odds_of(std::span<const float> odds);
// The same of odds already read as decimals.
rt::Cents bet_total_odds_of(std::span<const DecimalOdds> odds);
// The total odds of every bet of `list` made again from the odds its texts
// carry, each odds text read as the selection reads one (a list read back
// from its texts gets the total odds the generation gave it).
void rebuild_total_odds(GeneratedBetList& list);

// Generates the bets of `rows` in their order (the caller chooses match order
// or grid order). The bet of rank b takes from match j the event of rank
// ((b - 1) div (c(j+1) * ... * cn)) mod cj + 1: the first match varies
// slowest. Throws qd::Error when the count is 0 or exceeds `limit`; the
// result is built whole before it is returned. Throws TotalOddsBeyond when a
// bet's total odds pass the largest.
GeneratedBetList generate_bets(const std::vector<SelectionRow>& rows, std::uint64_t limit = kMaxIntegralBets,
                               const GenerationProgress& progress = {}, std::size_t progress_step = 4096);

// Gives the matches of `list` whose name is a row's home "-" away (the row of
// the same match number, else any row) that row's two team names: a list
// read back from a saved system knows its matches by name only.
void attach_team_names(GeneratedBetList& list, const std::vector<SelectionRow>& rows);

// The lowest and highest total odds (0, 0 for no bets).
struct TotalOddsRange {
    rt::Cents min_total_odds;
    rt::Cents max_total_odds;
};
TotalOddsRange total_odds_range(const std::vector<rt::Cents>& total_odds);

// The least and the greatest win of one stake over a range of total odds,
// with the bonus percent (bet_win).
struct WinRange {
    rt::Cents min_win;
    rt::Cents max_win;
};
WinRange win_range(const TotalOddsRange& odds, rt::Cents unit_stake, rt::Cents bonus_percent);

// An amount of a bet as the windows list it, to the cent: a stake a
// stabilisation wrote (the total to pay of stabilised stakes is the sum of
// these, the tax added on it), a bet's win (the total possible win is the
// sum of these).
double amount_to_cent(float amount);
double taxed_total(double stakes, double tax_percent);

// frmquadrivo.ordinanumeri: sorts elements l..r (inclusive) ascending.
void ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r);

}  // namespace qd::betting
