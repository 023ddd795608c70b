#pragma once
// Errors of the database layer. Every failure is a qd::db::DbError carrying a
// number that mirrors the Jet engine's error number where the program traps
// one by number (3022 duplicate key, 3356 held exclusively, ...), so callers
// can keep the original's "on error n" decisions, and a kind that says what
// happened in terms the user can act on (the file cannot be written, another
// program holds it, the disk is full ...). what() is the engine's English text:
// for the log only; the user is told the kind (db_error_message).
#include <string>
#include <vector>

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
inline constexpr int cannot_lock = 3050;            // the lock file cannot be locked (not because another holds it)
}  // namespace err

// What happened, as the user is told it.
enum class DbErrorKind {
    ReadOnly,     // the file cannot be written, or was replaced under the connection
    FolderReadOnly,  // the file's folder cannot be written (no journal or temporary file can be made beside it)
    Busy,         // another program or user holds the file, or its lock
    DiskFull,     // no room left on the disk (or the database reached its size limit)
    Damaged,      // the file is damaged or is not a database
    CannotOpen,   // the file is missing or cannot be opened
    Io,           // a read or write of the disk failed
    Constraint,   // a value the table refuses (duplicate key, missing value, too long ...)
    NoLock,       // the lock could not be taken for another reason than another holder
    Unfinished,   // a change a crash cut short waits to be undone, and the file's folder cannot be written to undo it
    Other,        // anything else (a fault of the program)
};

// The kind of an error number of err:: (for errors raised without an engine code).
DbErrorKind kind_of_code(int code);
// The kind of an SQLite result code (primary or extended).
DbErrorKind kind_of_sqlite(int sqlite_code);
// The same for a failure on the database file `file`: a file that is there
// (or is being created) but could not be opened or written because its
// folder refuses writing (read-only disk or folder, no permission: the
// journal, a temporary copy or the new file cannot be made there) is
// FolderReadOnly, not CannotOpen nor ReadOnly.
DbErrorKind kind_of_sqlite(int sqlite_code, const std::string& file, bool creating = false);
// The kind of a deletion, rename or creation of the database file `file` (or
// of a file beside it) that the system refused with `sys_error`: a folder
// that refuses writing is FolderReadOnly, a full disk DiskFull, a file in use
// Busy, anything else a fault of the disk (Io).
DbErrorKind kind_of_file_error(int sys_error, const std::string& file);

class DbError : public qd::Error {
public:
    DbError(int code, const std::string& what) : qd::Error(what), code_(code), kind_(kind_of_code(code)) {}
    // `subject`: the table or archive file the error concerns, when known.
    DbError(int code, const std::string& what, DbErrorKind kind, std::string subject = {}, int sys_error = 0)
        : qd::Error(what), code_(code), kind_(kind), subject_(std::move(subject)), sys_error_(sys_error) {}
    // The Jet-like error number (see err::).
    int code() const { return code_; }
    DbErrorKind kind() const { return kind_; }
    // The table or archive file named to the user; empty when not known.
    const std::string& subject() const { return subject_; }
    // The system's error number (errno) behind a NoLock error; 0 otherwise.
    int sys_error() const { return sys_error_; }

private:
    int code_;
    DbErrorKind kind_;
    std::string subject_;
    int sys_error_ = 0;
};

// True when `e` says that the disk is full: a DbError of kind DiskFull or a
// FileError of kind DiskFull.
bool is_disk_full(const std::exception& e);

// What the user is told about a DbError: an Italian text whose %1, %2 stand
// for `values` (the table or archive, a number), translated by the window
// (mod_var.translate_text) before the values are put in; `reason`, when not
// empty, is a second such text (with `reason_values`) put in as the last
// value. No text of the engine or of the system is part of it. The sentence
// has no final stop: the window may go on with what was kept.
struct DbErrorMessage {
    std::string italian;
    std::vector<std::string> values;
    std::string reason;
    std::vector<std::string> reason_values;
};
DbErrorMessage db_error_message(const DbError& e);

}  // namespace qd::db
