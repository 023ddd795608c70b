/*
 * Builds the counter rows of the clubs and copies the whole table between memory and squadre in
 * the work database. Storing matches rows by position, not by name: existing rows are overwritten,
 * then the surplus on either side is added or deleted, all in one transaction. Reading takes the
 * rows back in the order the recordset gives them, -1 values included, so a stored table can be
 * counted on further. The field names come from one helper, which keeps the table layout, the SQL
 * text and the recordset access in step.
 */
#include "analysis/team_counters.h"

#include <algorithm>
#include <cmath>

#include "platform/db/row_scan.h"

namespace qd::analysis {

TeamCounters::TeamCounters(Side side)
{
    // The array's own initialiser has already zeroed it, so only the exceptions are written here.
    // Slot 0 stays 0, which lets counter n sit at index n.
    for (int n = 1; n <= last_unset_counter; ++n) cl_[static_cast<std::size_t>(n)] = counter_unset;
    cl_[side_counter] = static_cast<int>(side);
}

std::size_t CounterTable::add_club(std::string name, Side side)
{
    return add_row(CounterRow{std::move(name), TeamCounters(side)});
}

std::size_t CounterTable::add_row(CounterRow row)
{
    rows_.push_back(std::move(row));
    return rows_.size() - 1;
}

std::vector<std::size_t> CounterTable::find_all(std::string_view name) const
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (db::jet_equal(rows_[i].name, name)) found.push_back(i);
    return found;
}

// The pointer leads into the row vector: a later add_row() may move the rows and leave it
// dangling.
const CounterRow* CounterTable::find_first(std::string_view name) const
{
    for (const CounterRow& r : rows_)
        if (db::jet_equal(r.name, name)) return &r;
    return nullptr;
}

std::string counter_field_name(int n) { return "cl" + std::to_string(n); }

db::TableDef counter_table_def(bool by_date)
{
    db::TableDef def{std::string(counter_table_name)};
    def.add(db::FieldDef::text("squadre"));
    for (int n = 1; n <= counter_count; ++n) def.add(db::FieldDef::of(counter_field_name(n), db::FieldType::Single));
    def.add_index("squadre", {"squadre"});
    if (by_date) {
        def.add(db::FieldDef::counter("id"));
        def.add_index("id", {"id"});
    }
    return def;
}

namespace {

db::Value name_value(const CounterRow& row)
{
    // The field refuses an empty text: a row without a name holds no value.
    return row.name.empty() ? db::Value() : db::Value(row.name);
}

// UPDATE of one row's name and counters by its rowid (parameter 114).
const std::string& update_sql()
{
    // Built once, on first use. The name is ?1, so counter n is bound to ?n+1: cl1 to ?2, cl112 to
    // ?113, and the rowid to ?114.
    static const std::string sql = [] {
        std::string s = "UPDATE squadre SET \"squadre\" = ?1";
        for (int n = 1; n <= counter_count; ++n) {
            s += ", \"";
            s += counter_field_name(n);
            s += "\" = ?";
            s += std::to_string(n + 1);
        }
        s += " WHERE rowid = ?";
        s += std::to_string(counter_count + 2);
        return s;
    }();
    return sql;
}

}  // namespace

void store_counter_table(db::Database& work, const CounterTable& table)
{
    db::Transaction tx(work);
    // The rows of squadre in stored order.
    std::vector<std::int64_t> rowids;
    db::scan_rows(work, "SELECT rowid FROM squadre ORDER BY rowid", {},
                  [&](const db::RowView& row) { rowids.push_back(std::stoll(std::string(row.text(0)))); });

    // With 5 stored rows and 3 in memory, 3 are updated and 2 deleted; with 3 stored and 5 in
    // memory, 3 are updated and 2 added.
    const std::size_t kept = std::min(rowids.size(), table.size());
    std::vector<db::Value> params(counter_count + 2);
    for (std::size_t k = 0; k < kept; ++k) {
        params[0] = name_value(table[k]);
        for (int n = 1; n <= counter_count; ++n)
            params[static_cast<std::size_t>(n)] = db::Value(static_cast<double>(table[k].counters.raw(n)));
        params[counter_count + 1] = db::Value(static_cast<long long>(rowids[k]));
        work.execute(update_sql(), params);
    }
    for (std::size_t k = kept; k < rowids.size(); ++k)
        work.execute("DELETE FROM squadre WHERE rowid = ?", {static_cast<long long>(rowids[k])});
    if (kept < table.size()) {
        // New rows through the recordset, which numbers an "id" field.
        db::Recordset rs = work.open_table(counter_table_name);
        // The name goes in at index 0, so that index n is the field of counter n, here as in
        // read_counter_table().
        std::vector<db::Field> fields;
        fields.push_back(rs.field("squadre"));
        for (int n = 1; n <= counter_count; ++n) fields.push_back(rs.field(counter_field_name(n)));
        for (std::size_t k = kept; k < table.size(); ++k) {
            rs.add_new();
            fields[0].set(name_value(table[k]));
            for (int n = 1; n <= counter_count; ++n)
                fields[static_cast<std::size_t>(n)].set(static_cast<double>(table[k].counters.raw(n)));
            rs.update();
        }
        rs.close();
    }
    tx.commit();
}

CounterTable read_counter_table(db::Database& work)
{
    CounterTable table;
    db::Recordset rs = work.open_table(counter_table_name);
    std::vector<db::Field> fields;
    fields.push_back(rs.field("squadre"));
    for (int n = 1; n <= counter_count; ++n) fields.push_back(rs.field(counter_field_name(n)));
    for (; !rs.eof(); rs.move_next()) {
        CounterRow row{fields[0].text(), TeamCounters()};
        // Set, not added: a new row already holds 1 in cl94, and add() would turn a stored 2 into
        // 3.
        for (int n = 1; n <= counter_count; ++n)
            row.counters.set_raw(n, static_cast<std::int64_t>(std::llround(fields[static_cast<std::size_t>(n)].value().to_double())));
        table.add_row(std::move(row));
    }
    return table;
}

}  // namespace qd::analysis
