#include "analysis/team_counters.h"

#include <cmath>

namespace qd::analysis {

TeamCounters::TeamCounters(Side side)
{
    for (int n = 1; n <= last_unset_counter; ++n) cl_[static_cast<std::size_t>(n)] = counter_unset;
    cl_[side_counter] = static_cast<int>(side);
}

std::int64_t TeamCounters::value(int n) const
{
    const std::int64_t v = raw(n);
    return v == counter_unset ? 0 : v;
}

void TeamCounters::add(int n, std::int64_t increment)
{
    std::int64_t& v = cl_[static_cast<std::size_t>(n)];
    v = (v == counter_unset) ? increment : v + increment;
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

void write_row(db::Recordset& rs, const CounterRow& row, const std::vector<db::Field>& fields)
{
    if (row.name.empty())
        fields[0].set(db::Value());  // the field refuses an empty text: no value
    else
        fields[0].set(row.name);
    for (int n = 1; n <= counter_count; ++n)
        fields[static_cast<std::size_t>(n)].set(static_cast<double>(row.counters.raw(n)));
    rs.update();
}

}  // namespace

void store_counter_table(db::Database& work, const CounterTable& table)
{
    db::Transaction tx(work);
    {
        db::Recordset rs = work.open_table(counter_table_name);
        std::vector<db::Field> fields;
        fields.reserve(counter_count + 1);
        fields.push_back(rs.field("squadre"));
        for (int n = 1; n <= counter_count; ++n) fields.push_back(rs.field(counter_field_name(n)));

        std::size_t k = 0;
        if (rs.record_count() > 0) rs.move_first();
        for (; k < table.size() && !rs.eof(); ++k) {
            rs.edit();
            write_row(rs, table[k], fields);
            rs.move_next();
        }
        while (!rs.eof()) {
            rs.delete_row();
            rs.move_next();
        }
        for (; k < table.size(); ++k) {
            rs.add_new();
            write_row(rs, table[k], fields);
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
        for (int n = 1; n <= counter_count; ++n)
            row.counters.set_raw(n, static_cast<std::int64_t>(std::llround(fields[static_cast<std::size_t>(n)].value().to_double())));
        table.add_row(std::move(row));
    }
    return table;
}

}  // namespace qd::analysis
