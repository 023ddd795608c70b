/*
 * Edits one cup match through text boxes whose index is the field ordinal, and holds the helpers
 * for its date and team boxes. The editor goes from Closed to NewRow or Edit and back through
 * save() or cancel(), which share the row's ID; save() also needs the box texts first loaded. A
 * new match is a real row from the start, which save() fills in and cancel() deletes. Saving also
 * feeds the team dictionary from which complete_team_name() proposes names.
 */
#include "archives/cup_match_editor.h"

#include <algorithm>

#include "platform/db/jet_text.h"
#include "platform/runtime/error.h"

namespace qd::archives {

namespace {

std::string trim_blanks(std::string_view t)
{
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const std::size_t e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

db::Value box_value(std::string_view text)
{
    auto stored = stored_box_text(text);
    return stored ? db::Value(*stored) : db::Value::null();
}

db::Recordset row_by_id(db::Database& database, std::int64_t id)
{
    return database.open_select("archivio", "ID = ?", "", {db::Value(static_cast<long long>(id))});
}

void add_to_dictionary(db::Database& database, const std::string& name)
{
    if (name.empty()) return;
    db::Recordset teams = database.open_table("archivio2");
    teams.set_index("idxsquadra");
    // idxsquadra is not unique, so this lookup is what keeps a name from being added twice.
    if (teams.seek("=", {db::Value(name)})) return;
    teams.add_new();
    teams.set(0, db::Value(name));
    teams.update();
}

}  // namespace

std::optional<std::string> stored_box_text(std::string_view text)
{
    std::string t = trim_blanks(text);
    if (t.empty()) return std::nullopt;
    return t;
}

MatchScores cup_match_scores(const CupEditorBoxes& b)
{
    auto pair = [&b](std::size_t home) { return GoalPair{b[home], b[home + 1]}; };
    // The argument is the box of the first side's goals and the next box is the other side's:
    // pair(6) takes risA and risB.
    return MatchScores{pair(6), pair(4), pair(8), pair(10)};
}

std::optional<ScoreRefusal> cup_score_refusal(const CupEditorBoxes& boxes)
{
    return judge_scores(cup_match_scores(boxes));
}

std::optional<rt::Date> read_typed_date(std::string_view text)
{
    return rt::parse_date_typed(trim_blanks(text));
}

void CupMatchEditor::open_new(db::Database& database, const rt::Date& today)
{
    if (state_ != CupEditorState::Closed) throw Error("the match editor is already open");
    db::Recordset rs = database.open_table("archivio");
    rs.add_new();
    rs.set(1, db::Value(today));
    rs.update();
    // The engine gives the ID, so the recordset goes back to the row just added to read it.
    rs.set_bookmark(rs.last_modified());
    row_id_ = rs.value(0).to_int();
    loaded_ = {};
    state_ = CupEditorState::NewRow;
}

std::optional<CupEditorBoxes> CupMatchEditor::open_edit(db::Database& database, const CupMatchKey& key)
{
    // A pending new row must first be saved or cancelled, or its ID would be lost and cancel()
    // could not delete it.
    if (state_ == CupEditorState::NewRow) return std::nullopt;
    state_ = CupEditorState::Closed;
    row_id_.reset();
    const std::optional<std::int64_t> id = find_cup_match(database, key);
    if (!id) return std::nullopt;
    db::Recordset rs = row_by_id(database, *id);
    if (!rs.has_current()) return std::nullopt;
    CupEditorBoxes boxes;
    const db::Value date = rs.value(1);
    if (auto d = date.to_date()) boxes[1] = rt::format_dmy(*d);
    for (int i = 2; i <= 13; ++i) boxes[static_cast<std::size_t>(i)] = rs.value(i).to_text();
    row_id_ = id;
    loaded_ = boxes;
    state_ = CupEditorState::Edit;
    return boxes;
}

// A missing key, unreadable date, bad score or duplicate leaves the editor open on its row, so the
// boxes can be corrected and saved again; RowGone and Saved end the edit.
CupSaveResult CupMatchEditor::save(db::Database& database, const CupEditorBoxes& boxes)
{
    if (state_ == CupEditorState::Closed || !row_id_) return CupSaveResult::RowGone;
    const std::optional<rt::Date> date = read_typed_date(boxes[1]);
    if (!stored_box_text(boxes[1]) || !stored_box_text(boxes[2]) || !stored_box_text(boxes[3]))
        return CupSaveResult::MissingKey;
    if (!date) return CupSaveResult::UnreadableDate;
    // Boxes 4 to 11 hold the scores. They are judged only when their text differs from what was
    // loaded, so a stored score that breaks the rules does not block a change of date or teams.
    const bool scores_typed = !std::equal(boxes.begin() + 4, boxes.begin() + 12, loaded_.begin() + 4);
    if (scores_typed && cup_score_refusal(boxes)) return CupSaveResult::BadScore;

    db::Transaction tx(database);
    db::Recordset rs = row_by_id(database, *row_id_);
    if (!rs.has_current()) {
        forget();
        return CupSaveResult::RowGone;
    }
    rs.edit();
    rs.set(1, db::Value(*date));
    for (int i = 2; i <= 13; ++i) rs.set(i, box_value(boxes[static_cast<std::size_t>(i)]));
    try {
        rs.update();
    } catch (const db::DbError& e) {
        rs.cancel_update();
        if (e.code() == db::err::duplicate_key) return CupSaveResult::Duplicate;
        throw;
    }
    // Done in the same transaction, so the names enter the dictionary only together with the
    // match.
    add_to_dictionary(database, trim_blanks(boxes[2]));
    add_to_dictionary(database, trim_blanks(boxes[3]));
    tx.commit();
    forget();
    return CupSaveResult::Saved;
}

bool CupMatchEditor::cancel(db::Database& database)
{
    const bool provisional = state_ == CupEditorState::NewRow && row_id_;
    const std::optional<std::int64_t> id = row_id_;
    forget();
    if (!provisional) return false;
    return database.execute("DELETE FROM archivio WHERE ID = ?", {db::Value(static_cast<long long>(*id))}) > 0;
}

std::optional<std::int64_t> find_cup_match(db::Database& database, const CupMatchKey& key)
{
    std::string where;
    std::vector<db::Value> params;
    if (trim_blanks(key.date).empty()) {
        where = "data IS NULL";
    } else {
        const std::optional<rt::Date> d = read_typed_date(key.date);
        if (!d) return std::nullopt;
        where = "data = ?";
        params.emplace_back(*d);
    }
    // SQL "= Null" matches no row, so an empty name needs IS NULL and adds no parameter. No date,
    // "Roma" and "" give "data IS NULL AND squadraA = ? AND squadraB IS NULL" with one parameter.
    // Parameters must be added in the order of the question marks.
    auto team = [&](const char* field, const std::string& text) {
        where += " AND ";
        where += field;
        if (text.empty()) {
            where += " IS NULL";
        } else {
            where += " = ?";
            params.emplace_back(text);
        }
    };
    team("squadraA", key.team_a);
    team("squadraB", key.team_b);
    const db::Value id = database.scalar("SELECT ID FROM archivio WHERE " + where + " ORDER BY ID LIMIT 1", params);
    if (id.is_null()) return std::nullopt;
    return id.to_int();
}

bool delete_cup_match(db::Database& database, const CupMatchKey& key)
{
    const std::optional<std::int64_t> id = find_cup_match(database, key);
    if (!id) return false;
    return database.execute("DELETE FROM archivio WHERE ID = ?", {db::Value(static_cast<long long>(*id))}) > 0;
}

std::optional<std::string> complete_team_name(db::Database& database, std::string_view typed)
{
    if (typed.empty()) return std::nullopt;
    // A name equal to the typed text comes ahead of longer ones. The parameters are the prefix
    // pattern, then the text itself.
    const db::Value v = database.scalar(
        "SELECT squadra FROM archivio2 WHERE squadra LIKE ? "
        "ORDER BY CASE WHEN squadra = ? THEN 0 ELSE 1 END, squadra LIMIT 1",
        {db::Value(db::like_prefix_pattern(typed)), db::Value(std::string(typed))});
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

std::string team_box_text(std::string_view text)
{
    // One character, which may take several bytes in UTF-8.
    const unsigned char c = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    // The first byte tells the length: 0xC3, which begins "é", shifted right by 5 is 6, so two
    // bytes. Only a text of exactly one character is capitalised.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    if (text.empty() || text.size() != len) return std::string(text);
    return db::jet_ucase(text);
}

bool date_box_accepts(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

std::string date_box_after_change(std::string_view text, bool deleting_key)
{
    std::string out(text);
    // "12" becomes "12/" and "12/05" becomes "12/05/". No slash is added while deleting, or
    // erasing the one in "12/" would bring it straight back.
    if (!deleting_key && (out.size() == 2 || out.size() == 5)) out += '/';
    return out;
}

}  // namespace qd::archives
