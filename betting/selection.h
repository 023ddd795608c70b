#pragma once
// The selection of the football betting window as it lives in the working
// table (table TMP of tmp.mdb): one row per analysed match, the typed odds of
// event code c in the field named c + 84 (Null = not selected).
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace qd::betting {

inline constexpr const char* kWorkingTable = "TMP";
inline constexpr int kWorkingFieldCount = 177;
inline constexpr int kFirstOddsField = 87;
inline constexpr int kLastOddsField = 170;
inline constexpr int kMatchNumberField = 171;
inline constexpr int kScheduleCodeField = 172;
inline constexpr int kScheduleNumberField = 177;
// The query that reads the working table in match-number order.
inline constexpr const char* kMatchOrderQuery = "SELECT tmp.* From tmp ORDER BY [171] ASC";

// The layout of the working table: fields "1" to "177" in this order ("1",
// "2" teams; "3".."86" Single percentages; "87".."170" odds texts; "171"
// Integer match number; "172" schedule event code; "173".."176" Integer
// goals; "177" schedule number).
db::TableDef working_table_def();

struct SelectedEvent {
    int code = 0;              // field number - 84
    std::string odds_text;     // as stored ("1,75")
    float odds = 0.0f;         // the text read as a single-precision amount
};

struct SelectionRow {
    int match_number = 0;                     // "171"
    std::string home_team, away_team;         // "1", "2"
    std::optional<std::string> schedule_code;    // "172", nullopt when Null
    std::optional<std::string> schedule_number;  // "177", nullopt when Null
    std::vector<SelectedEvent> events;        // the non-Null odds fields, ascending code
};

// The rows of an open recordset over the working table, from its first row
// in its order (the grid's order). The recordset is left on its first row.
std::vector<SelectionRow> read_selection_rows(db::Recordset& recordset);
// The rows of the working table in ascending match number, through a query
// of its own (any recordset the caller holds is left as it was).
std::vector<SelectionRow> read_selection_rows(db::Database& working_database);
// Only the rows of the matches in play (at least one odds field holding a
// value), in ascending match number: what the generation reads.
std::vector<SelectionRow> read_rows_in_play(db::Database& working_database);

}  // namespace qd::betting
