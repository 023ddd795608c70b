#include "platform/db/row_scan.h"

#include <cmath>

#include "platform/db/internal.h"

namespace qd::db {

int RowView::column_count() const { return sqlite3_column_count(s_); }

std::string_view RowView::column_name(int col) const
{
    const char* name = sqlite3_column_name(s_, col);
    return name ? std::string_view(name) : std::string_view();
}

bool RowView::is_null(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

std::string_view RowView::text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    if (!p) return {};
    return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col)));
}

std::optional<std::string_view> RowView::text_or_null(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    if (!p) return std::nullopt;  // Null (or a value SQLite could not turn into text)
    return std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col)));
}

std::optional<rt::Date> RowView::date(int col) const
{
    const int type = sqlite3_column_type(s_, col);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double serial = sqlite3_column_double(s_, col);
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return std::nullopt;
        return rt::from_serial(static_cast<std::int64_t>(std::floor(serial)));
    }
    return detail::column_value(s_, col, FieldType::Date).to_date();
}

void scan_rows(Database& db, std::string_view sql, const std::vector<Value>& params,
               const std::function<void(const RowView&)>& each_row)
{
    if (!db.is_open()) throw DbError(err::object_invalid, "The database is closed");
    sqlite3* conn = db.handle();
    detail::Stmt st(conn, sql);
    detail::bind_all(st.get(), params);
    const RowView row(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) each_row(row);
    if (rc != SQLITE_DONE)
        detail::throw_sqlite(conn, sqlite3_extended_errcode(conn), err::sql_error,
                             "Cannot run \"" + std::string(sql) + "\"");
}

}  // namespace qd::db
