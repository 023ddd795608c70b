#include "analysis/working_table.h"

#include <algorithm>

#include "platform/db/row_scan.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

db::TableDef working_table_def()
{
    db::TableDef def{std::string(working_table_name)};
    def.add(db::FieldDef::text("1")).add(db::FieldDef::text("2"));
    for (int n = 3; n <= 86; ++n) def.add(db::FieldDef::of(std::to_string(n), db::FieldType::Single));
    for (int n = 87; n <= 170; ++n) def.add(db::FieldDef::text(std::to_string(n)));
    def.add(db::FieldDef::of("171", db::FieldType::Integer));
    def.add(db::FieldDef::text("172"));
    for (int n = 173; n <= 176; ++n) def.add(db::FieldDef::of(std::to_string(n), db::FieldType::Integer));
    def.add(db::FieldDef::text("177"));
    return def;
}

namespace {

// A grid text as the field of its column stores it: Text as it is; a number
// field takes the number the text shows (decimal comma), Null for any other
// text, as a Single or a whole number.
db::Value stored_value(const std::string& text, db::FieldType type)
{
    if (text.empty()) return db::Value();
    if (type == db::FieldType::Text) return db::Value(text);
    const auto v = rt::parse_amount(text);
    if (!v) return db::Value();
    if (type == db::FieldType::Single) return db::Value(static_cast<double>(static_cast<float>(*v)));
    if (!(*v > -1e15 && *v < 1e15)) return db::Value();
    return db::Value(static_cast<std::int64_t>(rt::round_half_even(*v)));
}

std::string insert_sql()
{
    std::string sql = "INSERT INTO \"" + std::string(working_table_name) + "\" VALUES (";
    for (int k = 1; k <= working_table_field_count; ++k) sql += k == 1 ? "?" : ",?";
    return sql + ")";
}

}  // namespace

void build_working_table(db::Database& work, const std::vector<GridRowTexts>& rows)
{
    const db::TableDef def = working_table_def();
    db::Transaction t(work);
    work.create_table(def);
    const std::string sql = insert_sql();
    std::vector<db::Value> values(working_table_field_count);
    std::int64_t number = 0;
    for (const GridRowTexts& row : rows) {
        std::fill(values.begin(), values.end(), db::Value());
        for (int c = 0; c < grid_copied_columns; ++c)
            values[static_cast<std::size_t>(c)] =
                stored_value(row[static_cast<std::size_t>(c)], def.fields[static_cast<std::size_t>(c)].type);
        values[match_number_field - 1] = db::Value(++number);
        for (int g = 0; g < 4; ++g)
            values[static_cast<std::size_t>(ft_home_goals_field - 1 + g)] =
                stored_value(row[static_cast<std::size_t>(grid_ft_home_column + g)], db::FieldType::Integer);
        work.execute(sql, values);
    }
    t.commit();
}

ResultFilter result_filter(bool only_without_result, bool only_with_result)
{
    if (only_without_result) return ResultFilter::WithoutResult;
    if (only_with_result) return ResultFilter::WithResult;
    return ResultFilter::None;
}

bool keeps_row(ResultFilter filter, const db::Value& ft_home_goals)
{
    switch (filter) {
    case ResultFilter::WithoutResult: return ft_home_goals.is_null();
    case ResultFilter::WithResult: return !ft_home_goals.is_null();
    case ResultFilter::None: break;
    }
    return true;
}

std::int64_t apply_result_filter(db::Database& work, ResultFilter filter, std::vector<AnalysedMatch>& matches)
{
    const std::string table = "\"" + std::string(working_table_name) + "\"";
    const std::string goals = "\"" + std::to_string(ft_home_goals_field) + "\"";
    const std::string number = "\"" + std::to_string(match_number_field) + "\"";
    // The rows in stored order: which stay.
    std::vector<char> keep;
    db::scan_rows(work, "SELECT " + goals + " IS NULL FROM " + table + " ORDER BY rowid", {},
                  [&](const db::RowView& row) {
                      keep.push_back(keeps_row(filter, row.text(0) == "1" ? db::Value() : db::Value(0)) ? 1 : 0);
                  });
    const auto left = static_cast<std::int64_t>(std::count(keep.begin(), keep.end(), 1));
    {
        db::Transaction t(work);
        if (filter == ResultFilter::WithoutResult)
            work.execute("DELETE FROM " + table + " WHERE " + goals + " IS NOT NULL");
        else if (filter == ResultFilter::WithResult)
            work.execute("DELETE FROM " + table + " WHERE " + goals + " IS NULL");
        // Match numbers 1, 2 ... in stored order.
        work.execute("UPDATE " + table + " SET " + number + " = x.n FROM (SELECT rowid AS r, row_number() OVER " +
                     "(ORDER BY rowid) AS n FROM " + table + ") AS x WHERE " + table + ".rowid = x.r");
        t.commit();
    }
    std::size_t out = 0;
    for (std::size_t k = 0; k < matches.size(); ++k)
        if (k >= keep.size() || keep[k]) {
            if (out != k) matches[out] = std::move(matches[k]);
            ++out;
        }
    matches.resize(out);
    return left;
}

bool has_any_result(const std::vector<std::string>& ft_home_cells)
{
    for (const std::string& text : ft_home_cells)
        if (rt::parse_amount(text)) return true;
    return false;
}

}  // namespace qd::analysis
