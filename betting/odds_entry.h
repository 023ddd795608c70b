#pragma once
// The odds panel of the football betting window: the two boxes' normalisers,
// the boxes' texts for a match's stored values, the schedule-code conflicts
// of a "Conferma", and the working-table edits of "Conferma" and "Annulla",
// each on the row of one match number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"

namespace qd::betting {

// Leaving the odds box: always an item of the odds list ("------" when the
// text is no odds of the list). 2.5 -> "2,50", 250 -> "200,00",
// 1,234 -> "1,23", 0,5 / 20,03 / "abc" / "" -> "------".
std::string normalise_odds(std::string_view typed);
// Leaving the code box: "------", or four digits "0000".."9999". 12 -> "0012",
// 12345 -> "9999", -5 -> "------", "abc" -> "0000", "" -> "------".
std::string normalise_code(std::string_view typed);

// The odds box for a stored odds field: Null -> "------"; else the text with
// its third character from the end made "," and, when the list holds it,
// that item, else "------" (1.50 and 1,50 both give "1,50").
std::string odds_box_text(const std::optional<std::string>& stored);
// The code box for a stored "172": Null, "..." or a text not in the list give
// "------".
std::string code_box_text(const std::optional<std::string>& stored);

// A working-table row as the schedule-code check reads it.
struct CodeHolder {
    int match_number = 0;
    std::string home_team, away_team;
    std::optional<std::string> schedule_code;    // "172"
    std::optional<std::string> schedule_number;  // "177"
};
// Every row of the open recordset from its first, in its order; the
// recordset is left on its first row.
std::vector<CodeHolder> read_code_holders(db::Recordset& recordset);
// The positions (into `rows`) of the other matches that hold `code` under
// the schedule number in the box: exact text comparisons, a Null field
// equals nothing, the match being confirmed never conflicts with itself.
std::vector<std::size_t> schedule_code_conflicts(const std::vector<CodeHolder>& rows, int match_number,
                                                 std::string_view code, std::string_view schedule_box);

// The odds field of an event code (code + 84).
std::string odds_field_name(int code);

// What "Conferma" stores for one match.
struct OddsEntry {
    int match_number = 0;
    int code = 0;               // event code 3..65
    std::string odds;           // an odds list item
    std::string code_box;       // "------" or "0000".."9999"
    std::string schedule_box;   // digits, "" when none typed
};
// Writes the odds; "172" := the code ("..." for "------"); "177" := the
// schedule box when a code is given and the box is not empty. Returns true
// when the odds field was Null before (the match gains an event). Throws
// qd::db errors; nothing is written when the match is not in the table.
bool store_odds(db::Database& working, const OddsEntry& entry);
// Sets the odds field Null; true when it held odds (the match loses an
// event). "172" and "177" keep their values.
bool withdraw_odds(db::Database& working, int match_number, int code);
// The other match loses its schedule event code ("172" := "...").
void give_up_schedule_code(db::Database& working, int match_number);
// The stored odds of one event, nullopt when Null or no such match.
std::optional<std::string> stored_odds(db::Database& working, int match_number, int code);

// Number of odds fields holding a value, per match number (index 0 unused,
// sized to the highest match number + 1).
std::vector<int> odds_field_counts(db::Database& working);

}  // namespace qd::betting
