#pragma once
// The cup archive window's match editor without its window: the three states
// (closed, new row, edit), the provisional row of a new match, save, cancel
// and delete, the team-name completion from the archive's dictionary and the
// typing rules of the date and team boxes.
//
// A match is addressed by its ID, taken when the editor opens: a save writes
// that row and no other, a cancel deletes the provisional row and nothing
// else (nothing when it is gone), whatever order or view the window shows.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archives/cup_archive.h"
#include "archives/score_rules.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::archives {

// Texts of the editor's boxes 0..13: box 0 the grid row number (never
// stored), box i (1..13) the field i of archivio.
using CupEditorBoxes = std::array<std::string, 14>;

// Grid columns 1..3 of a match row: date as shown, team A, team B ("" for a
// cell without value).
struct CupMatchKey {
    std::string date;
    std::string team_a;
    std::string team_b;
};

enum class CupEditorState { Closed, NewRow, Edit };

enum class CupSaveResult {
    Saved,         // the row holds the boxes; the editor is closed
    MissingKey,    // date, team A or team B empty: nothing written
    UnreadableDate,  // the date box holds a text that is not a whole date: nothing written
    BadScore,      // a score the rules of score_rules.h refuse: nothing written
    Duplicate,     // another match has this date and teams: nothing written
    RowGone,       // the row was deleted meanwhile: nothing written, the editor is closed
};

class CupMatchEditor {
public:
    CupEditorState state() const { return state_; }
    // ID of the row under edit (the provisional row in new-row mode).
    std::optional<std::int64_t> row_id() const { return row_id_; }

    // Closed -> new row: stores the provisional row (date `today`, every
    // other field without value) and remembers its ID. The database error
    // propagates and the state stays closed.
    void open_new(db::Database& database, const rt::Date& today);

    // Closed or edit -> edit on the match of `key` (find_cup_match). The
    // boxes 1..13 of that row, or nullopt when there is no such match (the
    // state is then closed). Not allowed in new-row mode (nullopt, no change).
    std::optional<CupEditorBoxes> open_edit(db::Database& database, const CupMatchKey& key);

    // Writes boxes 1..13 into the remembered row: a box empty or holding
    // only blanks stores no value, any other text is stored trimmed; the
    // date box is read as a typed date; scores other than those open_edit
    // read (boxes 4 to 11) must pass cup_score_refusal, a score as stored is
    // kept as it is. Adds team A and team B (trimmed) to
    // the dictionary when it lacks them. One transaction: on any refusal
    // nothing is written.
    CupSaveResult save(db::Database& database, const CupEditorBoxes& boxes);

    // Closes the editor; in new-row mode deletes the provisional row by its
    // ID. Returns true when a row was deleted (the archive then needs its
    // compaction).
    bool cancel(db::Database& database);

    // Closes without touching the database (the archive was closed under
    // the editor, e.g. the window unloads).
    void forget() { state_ = CupEditorState::Closed; row_id_.reset(); }

private:
    CupEditorState state_ = CupEditorState::Closed;
    std::optional<std::int64_t> row_id_;
    CupEditorBoxes loaded_;  // the boxes as open_edit read them; empty for a new row
};

// The ID of the match whose key cells equal `key`: a non-empty cell must
// equal the field (date as a date; teams by the engine's comparison, case
// ignored), an empty cell matches a field without value. The first by ID,
// nullopt when none (or when the date text is not a date).
std::optional<std::int64_t> find_cup_match(db::Database& database, const CupMatchKey& key);

// "Elimina Partita": deletes the match found by find_cup_match. True when a
// row was deleted.
bool delete_cup_match(db::Database& database, const CupMatchKey& key);

// The dictionary name that completes `typed`: the name equal to it (case
// ignored) when there is one, else the first name in name order that starts
// with it. Wildcard characters of `typed` are literal. nullopt for an empty
// text or no such name.
std::optional<std::string> complete_team_name(db::Database& database, std::string_view typed);

// The scores of the boxes: 6, 7 full time ("2° Tempo"), 4, 5 half time,
// 8, 9 extra time, 10, 11 penalties. Views into `boxes`.
MatchScores cup_match_scores(const CupEditorBoxes& boxes);
// The first fault of the boxes' scores (judge_scores); nullopt when they may
// be saved. The save refuses the boxes with BadScore when there is one.
std::optional<ScoreRefusal> cup_score_refusal(const CupEditorBoxes& boxes);

// ---- typing rules of the boxes
// Team boxes: a text of exactly one character becomes upper case.
std::string team_box_text(std::string_view text);
// Date box: the characters a key press may add (digits; Backspace is handled
// by the box), and at most 10 typed characters: "dd/mm/yyyy" whole, as the
// box is first filled, as well as "dd/mm/yy".
inline constexpr int date_box_max_typed = 10;
bool date_box_accepts(char32_t ch);
// Date box after a change: "/" appended when the text has 2 or 5 characters
// and the last key was not Backspace or Delete.
std::string date_box_after_change(std::string_view text, bool deleting_key);
// A typed date: "dd/mm/yy" or "dd/mm/yyyy", read whole (a text with anything
// more or less is no date, never another date). A text that is not a date
// stays in the box as typed; the save refuses it (UnreadableDate).
std::optional<rt::Date> read_typed_date(std::string_view text);
// A box's text as stored: nullopt when empty or only blanks, else trimmed.
std::optional<std::string> stored_box_text(std::string_view text);

}  // namespace qd::archives
