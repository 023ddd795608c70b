#pragma once
// Internals shared by the database layer's sources. Not for use outside platform/db.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/database.h"

namespace qd::db::detail {

// --- sqlite helpers

// Identifier in double quotes ("171", "my ""x""").
std::string quote_ident(std::string_view name);
// A DbError for the connection's last error, with `code` when the SQLite
// result does not map to a more precise number.
// Its kind comes from the SQLite code; its subject is `subject`, or the
// connection's file name when empty.
[[noreturn]] void throw_sqlite(sqlite3* db, int rc, int code, std::string_view context, std::string_view subject = {});
int map_sqlite_error(int rc);
// The file name (no folder) of the connection's main database; empty for none.
std::string db_file_name(sqlite3* db);

// Prepared statement owned by one user; finalized on destruction.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, std::string_view sql);
    ~Stmt();
    Stmt(Stmt&& o) noexcept : s_(o.s_), db_(o.db_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    void reset() {
        if (s_) { sqlite3_reset(s_); sqlite3_clear_bindings(s_); }
    }
    void finalize();

private:
    sqlite3_stmt* s_ = nullptr;
    sqlite3* db_ = nullptr;
};

// Binds a Value (dates as day serials).
void bind_value(sqlite3_stmt* s, int index, const Value& v);
void bind_all(sqlite3_stmt* s, const std::vector<Value>& params);
// Reads column `col` as a value of field type `type` (Text for unknown).
Value column_value(sqlite3_stmt* s, int col, FieldType type);

// Declared-type text of a field and back.
std::string declared_type(const FieldDef& f);
FieldDef parse_declared_type(std::string name, std::string_view decl);

// Converts a value for storage in field `f`. Returns 0 and sets `out`, or
// the error number. `for_key`: relaxed rules for seek keys (no zero-length or
// size checks).
int coerce(const FieldDef& f, const Value& in, Value& out, bool for_key = false);

// Registers the collation and functions on a connection.
void register_jet_rules(sqlite3* db);

// Opens a raw connection with our rules registered. Throws DbError.
sqlite3* open_connection(const std::filesystem::path& path, int flags);

// The side table of kept row numbers (hidden from table_names()).
inline constexpr const char* kRowNumbersTable = "qd_row_numbers";
bool has_counter(const TableDef& def);

// A change that a writer left half done (a process ended mid-transaction
// leaves its rollback journal "<name>-journal" beside the file) undone into
// the file, where the file and its folder can be written: a read-write
// connection rolls a hot journal back as it first reads. SQLite's own locks
// tell a live writer's journal from a dead one's, which alone is undone.
// Nothing when there is no journal, or where the file cannot be written (a
// read-only connection then refuses the file: DbErrorKind::Unfinished).
// Throws DbError when the rollback fails.
void undo_unfinished_change(const std::filesystem::path& real);

// The temporary copy a compaction of `real` writes beside it.
std::filesystem::path compaction_temp_path(const std::filesystem::path& real);
// Removes that copy and its journal, left by a compaction that was killed.
// Only while the database is locked (no compaction of it can be running).
void remove_compaction_leftovers(const std::filesystem::path& real);

// --- inter-connection lock (a sidecar "<name>.ldb" locked with flock)
// Between processes the sidecar is locked shared while a process has the
// database open, and exclusively while a process opened it exclusively or
// works on the whole file. Within a process the connections share its one
// lock: an exclusive open shuts out the other processes, not this process's
// other connections (the program's windows never lock each other out of an
// archive; SQLite's own locking keeps their writes whole and lets each read
// what was committed). Work on the whole file (deleting, compacting,
// settling it) takes it alone: no connection of this or another process.
enum class LockUse {
    Shared,     // a connection
    Exclusive,  // a connection that shuts out other processes
    Alone,      // work on the whole file
};

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(LockFile&& o) noexcept : key_(std::move(o.key_)), use_(o.use_), held_(o.held_) { o.held_ = false; }
    LockFile& operator=(LockFile&& o) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // 0, exclusive_held, file_in_use (another holder), io_error (no lock
    // file) or cannot_lock (the system refused the lock for another reason
    // than a holder: sys_error() tells why). A shared lock on a file system
    // that has no locks (no lock service on a network share, locks not
    // supported) is no lock at all, as the original engine shared such
    // files: 0, with a note on stderr; exclusive use and work on the whole
    // file are refused there (cannot_lock), since nothing would keep another
    // program out.
    int acquire(const std::filesystem::path& db_path, LockUse use);
    // The errno behind the last cannot_lock; 0 otherwise.
    int sys_error() const { return sys_error_; }
    // Unlocks; the last holder of the process unlocks the sidecar and removes
    // it when no other process holds it, and only while its name in the
    // folder it was made in is still that sidecar: a sidecar of the same name
    // that another holder has (in a copy of the folder put where the folder
    // was) is never removed.
    void release();
    // The folder of the sidecar held (a descriptor kept with the lock, which
    // follows the folder where it is renamed); -1 when none is held.
    int folder_descriptor() const;

private:
    std::pair<unsigned long long, unsigned long long> key_;  // the sidecar's device and inode
    LockUse use_ = LockUse::Shared;
    bool held_ = false;
    int sys_error_ = 0;
};

// The DbError of a refused acquire(): `rc` as acquire returned it.
[[noreturn]] void throw_lock_error(const LockFile& lock, int rc, const std::filesystem::path& db_path);

// The flock() the locks call; tests put in one that fails with a chosen
// errno. Returns the one it replaces.
using FlockFunction = int (*)(int fd, int operation);
FlockFunction set_flock_function(FlockFunction f);

// --- connection state

struct TableInfo {
    TableDef def;
    std::string quoted;            // quoted table name
    std::uint64_t version = 1;     // bumped by every row change (insert, update, delete)
};

class Cursor;

}  // namespace qd::db::detail

namespace qd::db {

struct Database::Impl {
    sqlite3* db = nullptr;
    std::filesystem::path path;
    OpenOptions options;
    detail::LockFile lock;
    int tx_depth = 0;
    std::uint64_t write_gen = 1;   // bumped by every write on this connection
    std::map<std::string, std::shared_ptr<detail::TableInfo>> tables;   // by lower-case name
    bool tables_loaded = false;
    std::unordered_map<std::string, std::unique_ptr<detail::Stmt>> stmt_cache;
    std::vector<std::weak_ptr<detail::Cursor>> cursors;

    ~Impl();
    void close();
    void check_open() const;
    void check_writable() const;
    // A cached statement, reset and with bindings cleared. Do not keep it
    // stepped beyond the current call.
    sqlite3_stmt* cached(const std::string& sql);
    void exec(std::string_view sql);
    std::shared_ptr<detail::TableInfo> table(std::string_view name);   // throws table_not_found
    std::shared_ptr<detail::TableInfo> find_table(std::string_view name);
    void reload_table(std::string_view name);
    void touch_all_tables();
    // Row numbers of tables with a counter field are never given twice in a
    // table, as the engine's AutoNumber: before rows of such a table are
    // deleted, the highest number given in it so far is kept in the side
    // table qd_row_numbers of the same database (created by the first such
    // delete, written in the delete's transaction, carried by compaction);
    // a new row gets one more than the larger of that and max(rowid). A file
    // without the side table starts from max(rowid) + 1.
    void keep_row_numbers(const detail::TableInfo& t);
    std::int64_t kept_row_number(const detail::TableInfo& t);
    // A table created or dropped numbers from 1 again.
    void forget_row_numbers(std::string_view table);
    // The tables a DELETE statement of `sql` removes rows from (found by the
    // authorizer while the statement is prepared).
    std::vector<std::string>* preparing_deletes = nullptr;
    // Kept numbers read in the open transaction (no other connection can
    // change them meanwhile), valid while row_numbers_gen stays: it moves with
    // every statement that could change them (transaction control, DDL, SQL
    // run through execute, keeping and forgetting).
    std::uint64_t row_numbers_gen = 1;
    std::uint64_t kept_cache_gen = 0;
    int kept_table_exists = -1;   // -1 not known in this transaction
    std::unordered_map<const detail::TableInfo*, std::int64_t> kept_cache;
    std::unordered_map<std::string, std::vector<std::string>> delete_targets;   // by SQL text
    // Reads the definitions again after a rollback or SQL DDL, keeping the
    // TableInfo objects that open recordsets share (tables that no longer
    // exist are forgotten); query recordsets (Select) reload their rows.
    void refresh_tables();
    void forget_cursors();
};

}  // namespace qd::db
