#include "analysis/working_table.h"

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

db::Value cell_value(const std::string& text) { return text.empty() ? db::Value() : db::Value(text); }

db::Value goal_cell_value(const std::string& text)
{
    if (text.empty()) return db::Value();
    if (const auto v = rt::parse_amount(text)) return db::Value(*v);
    return db::Value();
}

}  // namespace

void build_working_table(db::Database& work, const std::vector<GridRowTexts>& rows)
{
    db::Transaction t(work);
    work.create_table(working_table_def());
    db::Recordset rs = work.open_table(working_table_name);
    std::vector<db::Field> fields;
    fields.reserve(working_table_field_count);
    for (int k = 0; k < working_table_field_count; ++k) fields.push_back(rs.field(k));
    std::int64_t number = 0;
    for (const GridRowTexts& row : rows) {
        rs.add_new();
        for (int c = 0; c < grid_copied_columns; ++c) {
            const std::string& text = row[static_cast<std::size_t>(c)];
            if (text.empty()) continue;  // a new row holds Null
            // A text the field cannot take leaves it Null.
            fields[static_cast<std::size_t>(c)].try_set(cell_value(text));
        }
        fields[match_number_field - 1].set(db::Value(++number));
        for (int g = 0; g < 4; ++g)
            fields[static_cast<std::size_t>(ft_home_goals_field - 1 + g)].try_set(
                goal_cell_value(row[static_cast<std::size_t>(grid_ft_home_column + g)]));
        rs.update();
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
    db::Transaction t(work);
    db::Recordset rs = work.open_table(working_table_name);
    const db::Field goals = rs.field(std::to_string(ft_home_goals_field));
    const db::Field number = rs.field(std::to_string(match_number_field));
    std::vector<char> keep;
    keep.reserve(static_cast<std::size_t>(rs.record_count()));
    std::int64_t left = 0;
    while (!rs.eof()) {
        if (keeps_row(filter, goals.value())) {
            keep.push_back(1);
            rs.edit();
            number.set(db::Value(++left));
            rs.update();
        } else {
            keep.push_back(0);
            rs.delete_row();
        }
        rs.move_next();
    }
    t.commit();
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
