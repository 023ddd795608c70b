#pragma once
// Recordsets and bound fields, shaped like DAO's.
//
// Three kinds:
//  - Table (Database::open_table): every row of one table, in stored
//    (insertion) order, or in the order of the current Index; Seek works.
//  - Select (Database::open_select): the rows of one table chosen by a WHERE
//    and ordered by an ORDER BY; updatable row by row (written back by rowid).
//  - Snapshot (Database::open_query): the result of any SELECT, read-only.
//
// Position: a recordset is on a row, before the first (BOF) or after the last
// (EOF); an empty one is at both. A new recordset is on its first row. Moving
// past either end sets BOF/EOF; moving further raises no_current_record
// (3021). After delete_row there is no current row until the next move; the
// next move_next goes to the row that followed the deleted one.
//
// Editing: add_new or edit, set fields, update (or cancel_update). After
// add_new + update the current row is the one that was current before
// add_new; last_modified() is the bookmark of the row just written, so
// set_bookmark(last_modified()) makes it current, as DAO's LastModified.
//
// Field objects: taken once (by ordinal or name) they stand for that field of
// whatever row the recordset is on, also after it moves; during add_new/edit
// they read and write the edit buffer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/schema.h"
#include "platform/db/value.h"

namespace qd::db {

namespace detail {
class Cursor;
}

enum class RecordsetKind { Table, Select, Snapshot };
enum class EditMode { None, Edit, AddNew };

// A row's identity within its recordset, valid while the row exists.
struct Bookmark {
    std::int64_t key = -1;
    bool valid() const { return key >= 0; }
    bool operator==(const Bookmark&) const = default;
};

// One field of a recordset's current row. A default-constructed Field is the
// "null field" that Recordset::try_field returns for a missing name; using
// it (other than operator bool) throws item_not_found (3265).
class Field {
public:
    Field() = default;
    explicit operator bool() const { return cursor_ != nullptr; }

    int ordinal() const;
    const std::string& name() const;
    const FieldDef& def() const;
    FieldType type() const { return def().type; }

    // The value in the current row (or in the edit buffer during
    // add_new/edit). Throws no_current_record (3021) when there is no row.
    Value value() const;
    bool is_null() const { return value().is_null(); }
    std::string text() const { return value().to_text(); }   // Null -> ""

    // Writes the edit buffer (requires add_new or edit: else 3020). The value
    // is converted to the field's type at once:
    //  - Text: numbers become their text; "" into a field that refuses
    //    zero-length text fails with zero_length (3315); longer than the size
    //    fails with field_too_small (3163).
    //  - Long/Integer/Byte/Single/Double: texts become numbers (a decimal
    //    comma or point is accepted, blanks around ignored); a text that is
    //    not a number becomes Null. Whole types round half to even; Single
    //    rounds to float; Byte outside 0..255 fails with numeric_overflow.
    //  - Date: dates; texts "dd/mm/yyyy", "dd/mm/yy" or ISO; numbers as day
    //    serials; anything else fails with type_conversion (3421).
    //  - Boolean: non-zero -> -1, zero or Null -> 0.
    //  - auto-increment fields refuse writes (3164); Null into a required
    //    field fails (3314).
    // On failure the buffer keeps its old value and DbError is thrown.
    void set(const Value& v) const;
    // Same, without throwing: 0 on success, else the error number.
    int try_set(const Value& v) const noexcept;

private:
    friend class Recordset;
    Field(std::shared_ptr<detail::Cursor> c, int ordinal) : cursor_(std::move(c)), ordinal_(ordinal) {}
    std::shared_ptr<detail::Cursor> cursor_;
    int ordinal_ = -1;
};

class Recordset {
public:
    Recordset() = default;                     // closed
    bool is_open() const;
    void close();                              // pending add_new/edit is cancelled
    RecordsetKind kind() const;
    bool updatable() const;

    // --- position
    bool eof() const;
    bool bof() const;
    bool has_current() const;                  // on a row (not BOF/EOF, not deleted, not after a failed seek)
    void move_first();                         // 3021 when empty
    void move_last();                          // 3021 when empty
    void move_next();                          // 3021 when already at EOF
    void move_previous();                      // 3021 when already at BOF
    void move(std::int64_t rows);              // relative to the current row; stops at BOF/EOF
    std::int64_t record_count() const;         // exact, whatever the position
    std::int64_t absolute_position() const;    // 0-based; -1 when not on a row
    void set_absolute_position(std::int64_t position);   // 3001-like DbError(no_current_record) when out of range

    Bookmark bookmark() const;                 // of the current row; 3021 when none
    void set_bookmark(const Bookmark& b);      // bookmark_not_valid (3159) when the row is gone
    Bookmark last_modified() const;            // row last written by update(); invalid when none

    // --- index and seek (Table recordsets; others: not_supported 3251)
    // Sets the current index by name (item_not_found 3265 when absent) and
    // orders the recordset by it (ties in stored order); "" returns to stored
    // order. The recordset moves to its first row.
    void set_index(std::string_view index_name);
    const std::string& index() const;
    // Seek with comparison "=", ">=", ">", "<=" or "<" and one key per field
    // of the current index (fewer keys compare a prefix). "=" finds the first
    // matching row in index order (for duplicates: the first stored); ">=" and
    // ">" the first row after the key; "<=" and "<" the last row before it.
    // Text keys compare by the JET collation (case ignored). Returns true when
    // found (the row becomes current); otherwise no_match() is true and there
    // is no current row (the recordset is at EOF).
    bool seek(std::string_view comparison, const std::vector<Value>& keys);
    bool no_match() const;

    // --- editing (Table and Select recordsets; Snapshot: read_only 3027)
    void add_new();                            // edit buffer of a new row: every field Null (Boolean 0)
    void edit();                               // edit buffer of the current row (3021 when none)
    // Writes the buffer: duplicate_key (3022), null_in_index (3058),
    // required_null (3314) leave the buffer and the mode as they were, so the
    // caller may fix a field and update again, or cancel_update.
    void update();
    void cancel_update();
    EditMode edit_mode() const;
    void delete_row();                         // deletes the current row (3021 when none)
    void delete_all();                         // deletes every row of the table (Table/Select); moves to EOF

    // --- fields
    int field_count() const;
    const std::string& field_name(int ordinal) const;      // 3265 when out of range
    const FieldDef& field_def(int ordinal) const;
    int field_ordinal(std::string_view name) const;       // case-insensitive; -1 when absent
    Field field(int ordinal) const;                        // 3265 when absent
    Field field(std::string_view name) const;              // 3265 when absent
    Field field(const char* name) const { return field(std::string_view(name)); }
    Field try_field(std::string_view name) const noexcept; // null Field when absent
    Field try_field(int ordinal) const noexcept;
    // Shorthands: field(x).value() / field(x).set(v).
    Value value(int ordinal) const { return field(ordinal).value(); }
    Value value(std::string_view name) const { return field(name).value(); }
    void set(int ordinal, const Value& v) const { field(ordinal).set(v); }
    void set(std::string_view name, const Value& v) const { field(name).set(v); }

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<detail::Cursor> c) : cursor_(std::move(c)) {}
    detail::Cursor& cur() const;
    std::shared_ptr<detail::Cursor> cursor_;
};

}  // namespace qd::db
