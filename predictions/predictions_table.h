#pragma once
// The predictions table: one row of 13 texts per kept match of the statistics
// grid (date, league label, match, then one short verdict per market), the
// selection of the kept matches, their order, and the 24 proposed triple
// bets drawn from the table.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd::predictions {

// The minimum final-result percentage of each level.
inline constexpr int threshold_alta = 70;
inline constexpr int threshold_media = 62;

// A percentage cell of the statistics grid read by its leading number:
// leading blanks skipped, digits with a full stop as the only decimal point,
// reading stops at the first other character; 0 when it does not begin with a
// number. A grid shown with a decimal comma thus reads as its whole part.
double read_percentage(std::string_view text);

// Columns of a predictions row.
enum PredictionColumn : int {
    col_date = 0, col_league = 1, col_match = 2, col_sign = 3, col_double_chance = 4,
    col_home_scores = 5, col_away_scores = 6, col_under_over = 7, col_even_odd = 8,
    col_gg_ng = 9, col_goal_sum = 10, col_half_full = 11, col_exact_scores = 12,
    prediction_columns = 13
};
using PredictionRow = std::array<std::string, prediction_columns>;

// The row of one match from its statistics-grid cells (column 0 home team,
// 1 away team, 2..64 the percentages of event codes 3..65; missing cells read
// as empty) and its league label. The date column is left empty: it comes
// from the archive lookups. A side scores "SI" above 74 per cent and "NO" at
// 20 per cent or less.
PredictionRow predictions_row(std::span<const std::string> cells, std::string_view league_label, int threshold);

// One data row of the statistics grid as the selection reads it: its league
// label (side grid column 1) and the texts of the final-result cells 1, X, 2.
struct SelectionRow {
    std::string label;
    std::array<std::string, 3> final_result;
};

// True for the labels of cup competitions, whose matches are always examined.
bool is_prediction_cup_label(std::string_view label);

// The first match day without results of a league's current season (0 when
// none or unknown), by league label.
using LeagueCheck = std::function<int(const std::string& label)>;

// The positions (0-based, in grid order) of the rows whose label is a cup's
// or a league's with a first open match day of 10 or more, and with a final
// result at or above the threshold. The league check runs once per distinct
// label of the run; a row with an empty label is never kept.
std::vector<std::size_t> select_predictions(std::span<const SelectionRow> rows, int threshold,
                                            const LeagueCheck& league_check);

// Sorts data rows by date (dd/mm/yyyy; empty or unreadable dates last), then
// by league label (as text); equal keys keep their order.
void sort_predictions(std::vector<PredictionRow>& rows);

// ---- proposed multiple bets
enum class BetType { Segno, Mista };
struct BetLeg {
    std::size_t row = 0;   // 0-based row of the sorted table
    std::string event;     // the text of its Segno, Under/Over or GG/NG cell
};
struct ProposedBet {
    BetType type = BetType::Segno;
    std::array<BetLeg, 3> legs;
};
inline constexpr int proposed_bet_count = 24;
inline constexpr std::size_t min_rows_for_bets = 8;

// The 24 bets of three different matches, no two over the same three
// matches, 12 of each type, drawn from `table` (at least 8 rows with a sign)
// with the given generator (seeded once per run by the caller). A "mista"
// leg bets a non-empty one of the match's Segno, Under/Over and GG/NG cells.
// Throws std::invalid_argument for fewer than 8 rows.
std::vector<ProposedBet> draw_multiple_bets(std::span<const PredictionRow> table, std::mt19937_64& rng);

const char* bet_type_text(BetType type);  // "segno" / "mista"

// ---- printout of the predictions window
// The table prints 30 matches a page (one page up to 30), each page with the
// header row; its grid is then 500 twips of header plus 255 a row high.
struct PredictionsTablePage {
    std::size_t first_row = 0;  // 0-based data rows [first_row, end_row)
    std::size_t end_row = 0;
    int table_height_twips = 0;
};
inline constexpr std::size_t predictions_rows_per_page = 30;
inline constexpr int predictions_row_twips = 255;
inline constexpr int predictions_header_twips = 500;
std::vector<PredictionsTablePage> predictions_table_pages(std::size_t matches);

}  // namespace qd::predictions
