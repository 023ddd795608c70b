#pragma once
// The bets of the Formula 1 decomposition window (f1_decomposition_bet_tables)
// and their generators (genera_2 .. genera_13).
//
// A bet of group k is slot 0 (its totals: total odds, stake, won flag) and
// slots 1..k (its event rows ascending). The text fields of a slot are the
// row's captions at the time of the development, fixed-width (blanks on the
// right, cut to the width in characters): the table keeps one snapshot of the
// rows per development and builds a slot on request.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decomposition/bet_records.h"

namespace qd::decomposition {

inline constexpr std::size_t kF1CodeWidth = 5;
inline constexpr std::size_t kF1SeriesWidth = 25;
inline constexpr std::size_t kF1DriverWidth = 100;
inline constexpr std::size_t kF1OddsWidth = 6;
inline constexpr std::size_t kF1EventWidth = 15;
inline constexpr std::size_t kF1BetTypeWidth = 10;
inline constexpr int kF1MaxRows = 13;

// A text stored into a fixed-width field: blanks on the right, cut to
// `width` characters (UTF-8 characters, not bytes).
std::string fit_width(const std::string& text, std::size_t width);

// One slot of one bet, as the readers (filter, win checks, viewer, printouts,
// saved files) see it.
struct f1_bet_slot {
    std::string code;      // 5
    std::string series;    // 25 (the grand-prix label's tool-tip: blank)
    std::string driver;    // 100
    std::string odds;      // 6, the caption as shown ("1,50")
    std::string event;     // 15 ("Non Classificat")
    // The event whole, as its row names it ("Non Classificato"): what the
    // viewer and the printouts show, in the interface language.
    std::string event_name;
    std::string bet_type;  // 10, never written: blank
    std::int16_t event_row = 0;  // 1..N (slots 1..k)
    double total_odds = 0.0;     // slot 0, to the cent (decomposition/total_odds.h)
    BetStake stake;              // slot 0, stake tax included
    std::int16_t won_flag = 0;   // slot 0: -1 every row won, else 0
};

// The row texts of one development, fitted to their widths.
struct F1RowTexts {
    std::string code, series, driver, odds, event, bet_type;
    std::string event_name;  // the row's event whole
};

struct F1BetTotals {
    double total_odds = 0.0;  // to the cent (decomposition/total_odds.h)
    BetStake stake;
    std::int16_t won_flag = 0;
};

// The table of one group. Bets are numbered 1..bets().
struct F1GroupTable {
    int k = 0;
    std::shared_ptr<const std::vector<F1RowTexts>> row_texts;  // row r at r - 1
    std::vector<F1BetTotals> totals;                            // bet n at n - 1
    std::vector<std::uint8_t> event_rows;                       // k rows per bet, ascending

    std::int64_t bets() const { return static_cast<std::int64_t>(totals.size()); }
    // Slot s (0..k) of bet n (1..bets()); throws qd::Error outside the table.
    f1_bet_slot slot(std::int64_t n, int s) const;
    std::span<const std::uint8_t> rows_of(std::int64_t n) const;
    // Bit r - 1 for every event row r of bet n.
    std::uint32_t row_mask(std::int64_t n) const;
    F1BetTotals& at(std::int64_t n) { return totals.at(static_cast<std::size_t>(n - 1)); }
    const F1BetTotals& at(std::int64_t n) const { return totals.at(static_cast<std::size_t>(n - 1)); }
};
using F1BetTables = std::array<F1GroupTable, kGroupCount>;

// trova_tipo(n, s, g): the bet_type of slot s of bet n of group g, trimmed.
std::string trova_tipo(const F1BetTables& tables, std::int64_t n, int s, int g);

// What a generator reads of one event row.
struct F1RowInput {
    std::string code, series_tooltip, driver, odds, event;  // captions as shown
    bool won = false;                                         // event_won_marks
};

// The amounts as the window holds them: the Tag of cmbScomm, the texts of
// cmbbonus and cmbtassap.
struct F1AmountTexts {
    std::string unit_stake;  // "1,00"
    std::string bonus = "0";
    std::string tax = "0";
};

struct F1GroupResult {
    std::optional<rt::Cents> max_win, min_win;  // unset only for a group without bets
    std::vector<std::int64_t> row_counts;    // 0..N: bets of the group holding row r
};

// Develops group k of the rows into `table`. A table that does not hold this
// group's C(N, k) bets is built afresh, every bet with the unit stake and its
// tax. An existing table (the refresh of the win checks) gets every field
// rewritten, but when `stabilised` each bet keeps the stake it holds, so that
// a stabilised stake is never changed. Each bet's win (total odds x stake
// before the tax, plus the bonus on it) gives the group's extremes.
// Checks the inputs first (2 <= k <= N <= 13, odds and amounts numbers) and
// throws qd::Error before anything of the table changes.
F1GroupResult develop_f1_group(F1GroupTable& table, const std::vector<F1RowInput>& rows, int k,
                               const F1AmountTexts& amounts, bool stabilised);

}  // namespace qd::decomposition
