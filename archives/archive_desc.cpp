#include "archives/archive_desc.h"

namespace qd::archives {

namespace {

db::Value cell_value(const Cell& c)
{
    if (!c || c->empty()) return db::Value::null();
    return db::Value(*c);
}

Cell cell_of(const db::Value& v)
{
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

}  // namespace

db::TableDef desc_table_def()
{
    db::TableDef def;
    def.name = "desc";
    def.add(db::FieldDef::text("serie")).add(db::FieldDef::text("stagione")).add(db::FieldDef::text("squadre"));
    return def;
}

void write_desc_row(db::Database& database, const DescRow& row)
{
    db::Recordset rs = database.open_table("desc");
    rs.add_new();
    rs.set(0, cell_value(row.serie));
    rs.set(1, cell_value(row.stagione));
    rs.set(2, cell_value(row.squadre));
    rs.update();
}

DescRow read_desc_row(db::Database& database)
{
    db::Recordset rs = database.open_table("desc");
    if (!rs.has_current()) throw Error("the table desc of " + database.path().filename().string() + " has no row");
    if (rs.field_count() < 3)
        throw Error("the table desc of " + database.path().filename().string() + " lacks fields");
    return {cell_of(rs.value(0)), cell_of(rs.value(1)), cell_of(rs.value(2))};
}

void create_desc_only_archive(const std::filesystem::path& path, const DescRow& row)
{
    db::Database database = db::Database::create(path);
    try {
        database.create_table(desc_table_def());
        write_desc_row(database, row);
        database.close();
    } catch (...) {
        database.close();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
}

}  // namespace qd::archives
