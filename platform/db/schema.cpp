#include "platform/db/schema.h"

#include "platform/db/jet_text.h"

namespace qd::db {

int dao_type_code(FieldType t) {
    switch (t) {
        case FieldType::Boolean: return 1;
        case FieldType::Byte: return 2;
        case FieldType::Integer: return 3;
        case FieldType::Long: return 4;
        case FieldType::Single: return 6;
        case FieldType::Double: return 7;
        case FieldType::Date: return 8;
        case FieldType::Text: return 10;
        case FieldType::Memo: return 12;
    }
    return 0;
}

const char* field_type_name(FieldType t) {
    switch (t) {
        case FieldType::Boolean: return "Boolean";
        case FieldType::Byte: return "Byte";
        case FieldType::Integer: return "Integer";
        case FieldType::Long: return "Long";
        case FieldType::Single: return "Single";
        case FieldType::Double: return "Double";
        case FieldType::Date: return "Date";
        case FieldType::Text: return "Text";
        case FieldType::Memo: return "Memo";
    }
    return "?";
}

TableDef& TableDef::add_index(std::string index_name, std::vector<std::string> field_names, bool unique,
                              bool primary) {
    IndexDef ix;
    ix.name = std::move(index_name);
    for (auto& f : field_names) ix.fields.push_back({std::move(f), false});
    ix.unique = unique || primary;
    ix.primary = primary;
    indexes.push_back(std::move(ix));
    return *this;
}

int TableDef::field_ordinal(std::string_view field_name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (jet_lcase(fields[i].name) == jet_lcase(field_name)) return static_cast<int>(i);
    return -1;
}

const IndexDef* TableDef::find_index(std::string_view index_name) const {
    for (const auto& ix : indexes)
        if (jet_lcase(ix.name) == jet_lcase(index_name)) return &ix;
    return nullptr;
}

}  // namespace qd::db
