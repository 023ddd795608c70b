#pragma once
// The working_table: table TMP of tmp.mdb in its results layout, one row per
// analysed match, built from the statistics grid at the end of a search, and
// the two result filters that trim it.
//
//   "1", "2"        Text     home and away team as the grid shows them
//   "3".."65"       Single   percentage of event code n (Null for 0 / empty)
//   "66".."86"      Single   no event (Null)
//   "87".."149"     Text     odds typed for event code n - 84
//   "150".."170"    Text     odds places without event
//   "171"           Integer  match number 1..N, the entry of the analysed matches
//   "172"           Text     schedule event code
//   "173".."176"    Integer  full- and half-time goals (home, away); Null: no result
//   "177"           Text     schedule number
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/season_filters.h"
#include "platform/db/db.h"

namespace qd::analysis {

inline constexpr std::string_view working_table_name = "TMP";
inline constexpr int working_table_field_count = 177;
inline constexpr int match_number_field = 171;
inline constexpr int ft_home_goals_field = 173;

// Grid columns of the statistics grid that the build reads.
inline constexpr int grid_columns = 90;
inline constexpr int grid_copied_columns = 86;   // columns 0..85 -> fields "1".."86"
inline constexpr int grid_ft_home_column = 86;   // 86..89: goals

db::TableDef working_table_def();

// The texts of one grid data row, columns 0..89.
using GridRowTexts = std::array<std::string, grid_columns>;

// The build (carica_dbtmp, steps 2 and 5): creates TMP in `work` (which must
// not hold it) and adds one row per grid data row in order: field c + 1 takes
// the text of column c (0..85), Null when empty; "171" the row's number
// (1, 2 ...); "173".."176" the numeric value of columns 86..89, Null when
// empty. One transaction. Throws db::DbError.
void build_working_table(db::Database& work, const std::vector<GridRowTexts>& rows);

enum class ResultFilter { None, WithoutResult, WithResult };

// The chooser's two result options: "without result" wins when both are ticked.
ResultFilter result_filter(bool only_without_result, bool only_with_result);

// Whether a stored "173" keeps its row under the filter: WithoutResult keeps
// Null only (0 is a result), WithResult keeps any value.
bool keeps_row(ResultFilter filter, const db::Value& ft_home_goals);

// solo_partite_vuote / solo_partite_piene in one pass over TMP in stored order:
// deletes the rows the filter drops, removes the same entries of `matches`
// (entry k belongs to the k-th row), and renumbers "171" from 1 in stored
// order. One transaction. Returns the rows left.
std::int64_t apply_result_filter(db::Database& work, ResultFilter filter, std::vector<AnalysedMatch>& matches);

// The result link rule (controllo_risultati): some full-time home cell of
// the grid holds a number, 0 included.
bool has_any_result(const std::vector<std::string>& ft_home_cells);

}  // namespace qd::analysis
