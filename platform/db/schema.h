#pragma once
// Table, field and index definitions, as DAO's TableDef / Field / Index.
//
// Storage: each column's SQLite declared type records its field type and
// attributes ("TEXT ZEROLEN(50)", "LONG INTEGER", "COUNTER INTEGER", ...), so
// a reopened file keeps its rules and query results know their field types.
// Text columns are declared COLLATE JET (see jet_text.h): comparisons, ORDER BY
// and indexes on them ignore case. Index names are per table, as in Jet.
#include <cstdint>
#include <string>
#include <vector>

namespace qd::db {

// The field types in use (DAO type codes in comments).
enum class FieldType {
    Boolean,   // 1: True is -1, False 0; never Null (Null is stored as 0)
    Byte,      // 2: 0..255
    Integer,   // 3: 16-bit in the original; stored as a 64-bit integer
    Long,      // 4: stored as a 64-bit integer
    Single,    // 6: rounded to float precision on write
    Double,    // 7
    Date,      // 8: stored as the day serial (days since 30/12/1899): compares chronologically
    Text,      // 10: up to `size` characters (255 when no size is given)
    Memo,      // 12: text without a size limit
};

// DAO type code of a field type (10 for Text ...).
int dao_type_code(FieldType t);
const char* field_type_name(FieldType t);   // "Text", "Long", ...

struct FieldDef {
    std::string name;                 // any text, including digits only ("1", "171")
    FieldType type = FieldType::Text;
    int size = 0;                     // Text: maximum characters; 0 = the default 255
    bool allow_zero_length = false;   // Text/Memo: "" accepted (otherwise error 3315)
    bool required = false;            // Null refused (error 3314)
    bool auto_increment = false;      // Long only: numbered 1, 2, ... on AddNew; not writable

    static FieldDef text(std::string name, int size = 0, bool allow_zero_length = false) {
        return {std::move(name), FieldType::Text, size, allow_zero_length, false, false};
    }
    static FieldDef of(std::string name, FieldType type) {
        return {std::move(name), type, 0, false, false, false};
    }
    static FieldDef counter(std::string name) {
        return {std::move(name), FieldType::Long, 0, false, false, true};
    }
    bool operator==(const FieldDef&) const = default;
};

struct IndexField {
    std::string name;
    bool descending = false;
    bool operator==(const IndexField&) const = default;
};

struct IndexDef {
    std::string name;                 // unique within its table
    std::vector<IndexField> fields;   // 1 to 10 fields (the program uses 1 to 3)
    bool primary = false;             // implies unique; its fields refuse Null (error 3058)
    bool unique = false;              // a key at most once; many Nulls are admitted
    bool operator==(const IndexDef&) const = default;
};

struct TableDef {
    TableDef() = default;
    explicit TableDef(std::string table_name, std::vector<FieldDef> table_fields = {},
                      std::vector<IndexDef> table_indexes = {})
        : name(std::move(table_name)), fields(std::move(table_fields)), indexes(std::move(table_indexes)) {}

    std::string name;
    std::vector<FieldDef> fields;     // in ordinal order
    std::vector<IndexDef> indexes;

    // Builder helpers: TableDef{"squadre"}.add(FieldDef::text("squadre")).add_index("squadre", {"squadre"});
    TableDef& add(FieldDef f) { fields.push_back(std::move(f)); return *this; }
    TableDef& add_index(std::string index_name, std::vector<std::string> field_names,
                        bool unique = false, bool primary = false);

    // Ordinal of a field by name (case-insensitive), -1 when absent.
    int field_ordinal(std::string_view field_name) const;
    const IndexDef* find_index(std::string_view index_name) const;   // case-insensitive; nullptr when absent
};

}  // namespace qd::db
