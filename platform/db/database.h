#pragma once
// DAO-shaped databases over SQLite 3. The files keep the original names
// (ca0001.mdb, tmp.mdb, lang.mdb ...) but are SQLite databases.
//
// Typical use:
//   auto db = qd::db::Database::create(folder / "ca0001.mdb");
//   db.create_table(TableDef{"squadre"}.add(FieldDef::text("squadre"))
//                                      .add_index("squadre", {"squadre"}));
//   auto rs = db.open_table("squadre");
//   rs.set_index("squadre");
//   if (!rs.seek("=", {name})) { rs.add_new(); rs.set("squadre", name); rs.update(); }
//   auto q = db.open_query("SELECT squadre FROM squadre WHERE squadre LIKE ?",
//                          {qd::db::like_prefix_pattern(typed)});
//
// SQL is SQLite's, always with bound parameters ("?" / "?1"): never paste
// values into SQL text. Identifiers that are digits are quoted: "171". Text
// comparison, LIKE and the functions val/lcase/ucase/jetlike follow the
// engine's rules (jet_text.h). Dates are bound as qd::rt::Date values and
// compare chronologically.
//
// Every write outside a transaction is its own commit (tens of microseconds
// even on a scratch database): wrap loops of AddNew/Update or Edit/Update in a
// Transaction (100,000 rows then take a fraction of a second).
//
// A Database object owns one connection; it is move-only. Recordsets and
// fields taken from it must not be used after it closes (they then throw
// object_invalid).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_error.h"
#include "platform/db/files.h"
#include "platform/db/jet_text.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/value.h"

struct sqlite3;

namespace qd::db {

namespace err {
inline constexpr int object_invalid = 3420;     // recordset or field of a closed database
}

// The locale string of the original's CreateDatabase (General sort order).
// Accepted by create(); it has no further effect.
inline constexpr std::string_view general_locale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

struct OpenOptions {
    // No connection of another process may open the file while this one is
    // open: it fails with exclusive_held (3356). Opening exclusively a file
    // that another process has open fails with file_in_use (3045). The
    // connections of this process share the file (one window never locks
    // another out of an archive): SQLite's locking keeps each write whole and
    // each read sees what was committed. Deleting or compacting the file
    // waits for every connection, of this process too (files.h).
    bool exclusive = false;
    bool read_only = false;     // writes fail with read_only (3027)
    // Scratch databases (tmp.mdb, tmpscp.mdb) rebuilt on every use: no sync
    // to disk and the journal kept in memory, so bulk writes are cheap. A
    // crash may lose or corrupt the file; never use for archives.
    bool scratch = false;
};

class Database {
public:
    Database() = default;                       // closed
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new, empty database (the name is resolved ignoring case).
    // database_exists (3204) when the file exists; io_error when it cannot be
    // written. `locale` is the original's locale string, accepted and ignored.
    static Database create(const std::filesystem::path& path,
                           std::string_view locale = general_locale, OpenOptions options = {});
    // Deletes any file of that name, then creates it (scratch databases).
    static Database create_fresh(const std::filesystem::path& path, OpenOptions options = {});
    // Opens an existing database. file_not_found (3024), bad_format (3343),
    // exclusive_held (3356), file_in_use (3045).
    static Database open(const std::filesystem::path& path, OpenOptions options = {});

    bool is_open() const { return conn_ != nullptr; }
    void close();                               // cancels pending edits, rolls back open transactions
    const std::filesystem::path& path() const;  // the real (resolved) file name
    const OpenOptions& options() const;

    // --- definitions
    // Creates the table with its fields (in order) and indexes.
    // table_exists (3010), field_exists (3191).
    void create_table(const TableDef& def);
    void drop_table(std::string_view table);                       // 3078 when absent
    bool has_table(std::string_view table) const;                  // case-insensitive
    std::vector<std::string> table_names() const;                  // creation order
    TableDef table_def(std::string_view table) const;              // 3078 when absent
    // Appends a field after the last one (existing rows hold Null, Boolean 0).
    void append_field(std::string_view table, const FieldDef& field);
    void create_index(std::string_view table, const IndexDef& index);   // 3022 if existing rows violate it
    void drop_index(std::string_view table, std::string_view index);

    // --- recordsets
    Recordset open_table(std::string_view table);                  // 3078 when absent
    // Rows of `table` matching `where_sql` (may be empty) in the order of
    // `order_by_sql` (may be empty: stored order; ties keep stored order),
    // with `params` bound to the "?" of both. Updatable; fields are the
    // table's. E.g. open_select("tmp", "", "\"171\" ASC").
    Recordset open_select(std::string_view table, std::string_view where_sql,
                          std::string_view order_by_sql, const std::vector<Value>& params = {});
    // Any SELECT, read in full when opened; read-only. Field types follow the
    // columns' declared types where the column is a table field.
    Recordset open_query(std::string_view sql, const std::vector<Value>& params = {});

    // Runs one SQL statement (INSERT/UPDATE/DELETE/DDL); returns the rows changed.
    std::int64_t execute(std::string_view sql, const std::vector<Value>& params = {});
    // The first column of the first row; Null when no row.
    Value scalar(std::string_view sql, const std::vector<Value>& params = {});

    // --- transactions (nestable; inner levels are savepoints)
    void begin();
    void commit();      // transaction (3034) when none is open
    void rollback();    // recordsets reload their rows
    int transaction_depth() const;

    // The SQLite connection, for diagnostics.
    sqlite3* handle() const;

    struct Impl;   // the connection's state (internal to platform/db)

private:
    explicit Database(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> conn_;
};

// While an object of this class lives, databases this thread creates or opens
// get the scratch settings (no sync, journal in memory), whatever code opens
// them. Only for staged copies that are synced whole and renamed over the
// real file afterwards (the archive update), so a crash before then leaves
// the real file as it was.
class StagedWrites {
public:
    StagedWrites();
    ~StagedWrites();
    StagedWrites(const StagedWrites&) = delete;
    StagedWrites& operator=(const StagedWrites&) = delete;
    static bool active();
};

// Begins a transaction; rolls it back on destruction unless commit() ran.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(&db) { db_->begin(); }
    ~Transaction() {
        if (db_) try { db_->rollback(); } catch (...) {}
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        if (db_) { db_->commit(); db_ = nullptr; }
    }

private:
    Database* db_;
};

}  // namespace qd::db
