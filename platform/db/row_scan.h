#pragma once
// Reading the rows of a SELECT without building recordset rows or Values:
// each row is handed to a callback as a view whose texts stay valid only
// during the call. For whole-table reads whose cost matters (a search reads
// a thousand archives); everything else uses Recordset.
//
//   scan_rows(db, "SELECT * FROM calendario ORDER BY rowid", {}, [&](const RowView& row) {
//       if (!row.is_null(1)) use(row.text(1));
//   });
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/db/database.h"

struct sqlite3_stmt;

namespace qd::db {

class RowView {
public:
    int column_count() const;
    // The column's name in the result (a table field's own name for "*").
    std::string_view column_name(int col) const;
    bool is_null(int col) const;
    // The value as text: a Text field's text, a number in SQLite's own
    // decimal form; "" for Null.
    std::string_view text(int col) const;
    // The text of a column, or nullopt for Null: is_null and text in one
    // step, the cheap way to read Text cells.
    std::optional<std::string_view> text_or_null(int col) const;
    // A Date field's date (stored as the day serial); nullopt for Null or a
    // value that is no date.
    std::optional<rt::Date> date(int col) const;

private:
    friend void scan_rows(Database&, std::string_view, const std::vector<Value>&,
                          const std::function<void(const RowView&)>&);
    explicit RowView(sqlite3_stmt* s) : s_(s) {}
    sqlite3_stmt* s_;
};

// Runs `sql` (a SELECT, parameters bound to its "?") and calls `each_row` for
// every row in the order the statement gives. Throws DbError when the
// statement cannot be prepared or run (sql_error for an unknown table);
// an exception from `each_row` ends the scan and propagates.
void scan_rows(Database& db, std::string_view sql, const std::vector<Value>& params,
               const std::function<void(const RowView&)>& each_row);

}  // namespace qd::db
