/*
 * Defines the working table's layout and reads its rows into SelectionRow objects. The two
 * overloads that take a database open their own query in match-number order and pass the recordset
 * to the first reader, which keeps whatever order it is given. Field names are numbers that equal
 * their position, and the reader relies on this when it binds fields by index, so the definition
 * and the reader must change together.
 */
#include "betting/selection.h"

#include "betting/amounts.h"

namespace qd::betting {

db::TableDef working_table_def() {
    db::TableDef def{kWorkingTable};
    using db::FieldDef;
    using db::FieldType;
    for (int k = 1; k <= kWorkingFieldCount; ++k) {
        const std::string name = std::to_string(k);
        // The text fields are tested first, because "1" and "2" would otherwise fall under k <= 86
        // and become Single.
        if (k <= 2 || (k >= kFirstOddsField && k <= kLastOddsField) || k == kScheduleCodeField ||
            k == kScheduleNumberField)
            def.add(FieldDef::text(name, 0, true));
        else if (k <= 86)
            def.add(FieldDef::of(name, FieldType::Single));
        else
            def.add(FieldDef::of(name, FieldType::Integer));
    }
    return def;
}

std::vector<SelectionRow> read_selection_rows(db::Recordset& rs) {
    std::vector<SelectionRow> rows;
    if (rs.record_count() == 0) return rows;
    // Fields bound once: the field named k is the k-th field.
    std::vector<db::Field> fields(kWorkingFieldCount + 1);
    // Recordset positions start at 0 and field names at 1, hence k - 1; fields[0] stays unused.
    for (int k = 1; k <= kWorkingFieldCount && k <= rs.field_count(); ++k) fields[k] = rs.field(k - 1);
    rows.reserve(static_cast<std::size_t>(rs.record_count()));
    rs.move_first();
    while (!rs.eof()) {
        SelectionRow row;
        row.home_team = fields[1].text();
        row.away_team = fields[2].text();
        row.match_number = static_cast<int>(fields[kMatchNumberField].value().to_int());
        if (const db::Value v = fields[kScheduleCodeField].value(); !v.is_null()) row.schedule_code = v.to_text();
        if (const db::Value v = fields[kScheduleNumberField].value(); !v.is_null()) row.schedule_number = v.to_text();
        for (int f = kFirstOddsField; f <= kLastOddsField; ++f) {
            const db::Value v = fields[f].value();
            // A Null field is an event not selected. A row without any odds is still returned,
            // with an empty event list.
            if (v.is_null()) continue;
            SelectedEvent e;
            // Field 87 gives code 3 and field 170 gives code 86; going up through the fields keeps
            // the codes ascending.
            e.code = f - 84;
            e.odds_text = v.to_text();
            e.odds = read_amount_single(e.odds_text);
            row.events.push_back(std::move(e));
        }
        rows.push_back(std::move(row));
        rs.move_next();
    }
    rs.move_first();
    return rows;
}

std::vector<SelectionRow> read_selection_rows(db::Database& database) {
    db::Recordset rs = database.open_select(kWorkingTable, "", "\"171\" ASC");
    return read_selection_rows(rs);
}

std::vector<SelectionRow> read_rows_in_play(db::Database& database) {
    // The condition joins 84 tests with OR and depends on constants alone, so it is built once, on
    // the first call.
    static const std::string where = [] {
        std::string w;
        for (int f = kFirstOddsField; f <= kLastOddsField; ++f)
            w += (w.empty() ? "\"" : " OR \"") + std::to_string(f) + "\" IS NOT NULL";
        return w;
    }();
    db::Recordset rs = database.open_select(kWorkingTable, where, "\"171\" ASC");
    return read_selection_rows(rs);
}

}  // namespace qd::betting
