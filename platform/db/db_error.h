#pragma once
// Errors of the database layer. Every failure is a qd::db::DbError carrying a
// number that mirrors the Jet engine's error number where the program traps
// one by number (3022 duplicate key, 3356 held exclusively, ...), so callers
// can keep the original's "on error n" decisions.
#include <string>

#include "platform/runtime/error.h"

namespace qd::db {

// Error numbers (the Jet engine's numbers for the same situations).
namespace err {
inline constexpr int no_current_record = 3021;      // no current record (EOF/BOF, failed seek, deleted row)
inline constexpr int duplicate_key = 3022;          // a unique or primary index would hold a key twice
inline constexpr int file_not_found = 3024;         // database file missing
inline constexpr int read_only = 3027;              // database or recordset opened read-only
inline constexpr int update_without_edit = 3020;    // Update / field write without AddNew or Edit
inline constexpr int file_in_use = 3045;            // exclusive open refused: the file is open elsewhere
inline constexpr int null_in_index = 3058;          // Null in a field of the primary index
inline constexpr int bookmark_not_valid = 3159;     // bookmark of a row that no longer exists
inline constexpr int field_too_small = 3163;        // text longer than the field's size
inline constexpr int field_not_updatable = 3164;    // write to an auto-increment field
inline constexpr int record_deleted = 3167;         // the current row was deleted
inline constexpr int database_exists = 3204;        // create over an existing file
inline constexpr int not_supported = 3251;          // operation not supported for this recordset (Seek on a query ...)
inline constexpr int item_not_found = 3265;         // no field / index / table of that name or ordinal
inline constexpr int no_index = 3019;               // Seek without a current index
inline constexpr int field_exists = 3191;           // field defined twice
inline constexpr int table_exists = 3010;           // table already exists
inline constexpr int table_not_found = 3078;        // table or query not found
inline constexpr int required_null = 3314;          // Null in a Required field
inline constexpr int zero_length = 3315;            // "" in a Text field that refuses zero-length text
inline constexpr int bad_format = 3343;             // not a database file
inline constexpr int numeric_overflow = 3349;       // number outside the field's range (Byte)
inline constexpr int exclusive_held = 3356;         // the database is held exclusively by another user
inline constexpr int type_conversion = 3421;        // value cannot be converted to the field's type
inline constexpr int type_mismatch = 3464;          // data type mismatch in a criterion / key
inline constexpr int sql_error = 3075;              // SQL the engine cannot prepare or run
inline constexpr int io_error = 3043;               // disk or file system failure
inline constexpr int compact_failed = 3049;         // compaction could not complete (original kept)
inline constexpr int transaction = 3034;            // commit / rollback without a transaction
}  // namespace err

class DbError : public qd::Error {
public:
    DbError(int code, const std::string& what) : qd::Error(what), code_(code) {}
    // The Jet-like error number (see err::).
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace qd::db
