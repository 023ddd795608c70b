#include "platform/db/recordset.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/db/internal.h"

namespace qd::db {

namespace detail {

class Cursor {
public:
    enum class State { Row, Bof, Eof, Deleted };

    std::shared_ptr<Database::Impl> conn;
    RecordsetKind kind = RecordsetKind::Table;
    std::shared_ptr<TableInfo> table;     // Table / Select
    std::vector<FieldDef> fields;
    std::unordered_map<std::string, int> by_name;   // lower-case name -> ordinal
    bool detached = false;

    // order and membership
    std::string index_name;
    std::vector<int> index_cols;
    std::string order_sql;     // ORDER BY list, without rowid
    std::string where_sql;
    std::vector<Value> params;
    bool rowid_order = true;   // keys ascending by rowid
    bool has_counter = false;

    // keyset (Table / Select) or rows (Snapshot)
    std::vector<std::int64_t> keys;
    bool keys_loaded = false;
    bool requery = false;      // reload the keyset on next use (after a rollback)
    std::uint64_t seen_version = 0;
    std::unordered_map<std::int64_t, std::int64_t> posmap;
    bool posmap_valid = false;
    std::vector<std::vector<Value>> rows;

    // position
    State state = State::Eof;
    bool bof_flag = true, eof_flag = true;
    std::int64_t pos = 0;
    bool pos_known = true;
    std::int64_t cur_key = -1;
    // Deleted: the key of the row that followed the deleted one (-1: none),
    // so that moves reach the deleted row's neighbours after a reload.
    std::int64_t next_key = -1;
    // The keyset before a reload while on a row whose place is not yet
    // found again (index or query order): if the row went away, its
    // neighbours are looked up here. `prev_pos`: its place there, -1 unknown.
    std::vector<std::int64_t> prev_keys;
    std::int64_t prev_pos = -1;
    bool no_match = false;
    Bookmark last_mod;

    // current row cache
    Stmt row_stmt;
    std::int64_t cached_key = -1;
    std::uint64_t cached_gen = 0;
    std::vector<Value> row;

    // edit buffer
    EditMode mode = EditMode::None;
    std::vector<Value> buf;
    std::vector<char> dirty;
    std::int64_t edit_key = -1;

    std::map<std::string, Stmt> stmts;   // writes, seeks, keyset
    std::vector<char> primary;           // field is in the primary index
    std::string sig;                     // scratch for statement keys
    std::vector<Value> seek_keys;        // converted keys, alive while bound

    // ---------------------------------------------------------------- basics

    void check() const {
        if (detached || !conn || !conn->db) throw DbError(err::object_invalid, "The recordset's database is closed");
    }

    sqlite3* db() const { return conn->db; }

    sqlite3_stmt* stmt(const std::string& key, const std::string& sql) {
        auto it = stmts.find(key);
        if (it == stmts.end()) it = stmts.emplace(key, Stmt(db(), sql)).first;
        sqlite3_stmt* s = it->second.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }

    void detach() {
        stmts.clear();
        row_stmt.finalize();
        detached = true;
    }

    std::int64_t size() const {
        return kind == RecordsetKind::Snapshot ? static_cast<std::int64_t>(rows.size())
                                               : static_cast<std::int64_t>(keys.size());
    }
    std::int64_t key_at(std::int64_t p) const { return kind == RecordsetKind::Snapshot ? p : keys[static_cast<size_t>(p)]; }

    std::string col_list() const {
        std::string s;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) s += ", ";
            s += quote_ident(fields[i].name);
        }
        return s;
    }

    void init_fields() {
        primary.assign(fields.size(), 0);
        if (table)
            for (const auto& ix : table->def.indexes)
                if (ix.primary)
                    for (const auto& f : ix.fields)
                        for (size_t i = 0; i < fields.size(); ++i)
                            if (jet_lcase(f.name) == jet_lcase(fields[i].name)) primary[i] = 1;
        for (size_t i = 0; i < fields.size(); ++i) {
            by_name.emplace(jet_lcase(fields[i].name), static_cast<int>(i));
            if (fields[i].auto_increment) has_counter = true;
        }
    }

    int ordinal_of(std::string_view name) const {
        auto it = by_name.find(jet_lcase(name));
        return it == by_name.end() ? -1 : it->second;
    }

    // ---------------------------------------------------------------- keyset

    void load_keys() {
        std::string sql = "SELECT rowid FROM " + table->quoted;
        if (!where_sql.empty()) sql += " WHERE " + where_sql;
        sql += " ORDER BY ";
        if (!order_sql.empty()) sql += order_sql + ", ";
        sql += "rowid";
        sqlite3_stmt* s = stmt("keys", sql);
        if (kind == RecordsetKind::Select) bind_all(s, params);
        keys.clear();
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw_sqlite(db(), rc, err::sql_error, "Cannot read the rows of " + table->def.name, table->def.name);
        keys_loaded = true;
        requery = false;
        seen_version = table->version;
        posmap_valid = false;
    }

    // Reloads the keyset when it is missing or another writer changed the
    // table (a Select recordset keeps the rows it chose when opened).
    void ensure_keys() {
        if (kind == RecordsetKind::Snapshot) return;
        bool stale = !keys_loaded || requery || (kind == RecordsetKind::Table && seen_version != table->version);
        if (!stale) return;
        std::int64_t old_pos = pos;
        std::int64_t old_size = keys_loaded ? size() : -1;
        if (state == State::Row && !rowid_order && keys_loaded && prev_keys.empty()) {
            prev_keys.swap(keys);
            prev_pos = pos_known ? pos : -1;
        }
        load_keys();
        if (state == State::Row) {
            pos_known = false;
        } else if (state == State::Eof) {
            pos = size();
        } else if (state == State::Deleted) {
            if (rowid_order) {
                pos = std::lower_bound(keys.begin(), keys.end(), cur_key) - keys.begin();
            } else if (next_key < 0) {
                pos = size();
            } else if (std::int64_t p = find_key(next_key); p >= 0) {
                pos = p;
            } else if (old_size >= 0) {
                pos = std::min<std::int64_t>(old_pos, size());
            }
        }
    }

    // Position of key in the keyset, -1 when absent.
    std::int64_t find_key(std::int64_t key) {
        if (rowid_order) {
            auto it = std::lower_bound(keys.begin(), keys.end(), key);
            return (it != keys.end() && *it == key) ? it - keys.begin() : -1;
        }
        if (!posmap_valid) {
            posmap.clear();
            posmap.reserve(keys.size());
            for (size_t i = 0; i < keys.size(); ++i) posmap.emplace(keys[i], static_cast<std::int64_t>(i));
            posmap_valid = true;
        }
        auto it = posmap.find(key);
        return it == posmap.end() ? -1 : it->second;
    }

    void ensure_pos() {
        ensure_keys();
        if (state != State::Row || pos_known) return;
        std::int64_t p = find_key(cur_key);
        if (p < 0) {   // the row went away: the next move reaches its neighbours
            state = State::Deleted;
            bof_flag = eof_flag = false;
            if (rowid_order) {
                pos = std::lower_bound(keys.begin(), keys.end(), cur_key) - keys.begin();
            } else {
                pos = size();
                next_key = -1;
                std::int64_t old = prev_pos;
                if (old < 0 || old >= static_cast<std::int64_t>(prev_keys.size()) || prev_keys[static_cast<size_t>(old)] != cur_key)
                    old = std::find(prev_keys.begin(), prev_keys.end(), cur_key) - prev_keys.begin();
                for (auto j = static_cast<size_t>(old) + 1; j < prev_keys.size(); ++j)
                    if (std::int64_t q = find_key(prev_keys[j]); q >= 0) {
                        pos = q;
                        next_key = prev_keys[j];
                        break;
                    }
            }
        } else {
            pos = p;
        }
        pos_known = true;
        prev_keys.clear();
        prev_pos = -1;
    }

    void set_pos(std::int64_t p) {
        const std::int64_t n = size();
        no_match = false;
        prev_keys.clear();
        prev_pos = -1;
        if (n == 0) {
            state = State::Eof;
            bof_flag = eof_flag = true;
            pos = 0;
        } else if (p < 0) {
            state = State::Bof;
            bof_flag = true;
            eof_flag = false;
            pos = -1;
        } else if (p >= n) {
            state = State::Eof;
            eof_flag = true;
            bof_flag = false;
            pos = n;
        } else {
            state = State::Row;
            bof_flag = eof_flag = false;
            pos = p;
            pos_known = true;
            cur_key = key_at(p);
        }
    }

    // ---------------------------------------------------------------- rows

    void need_row() const {
        if (state == State::Deleted) throw DbError(err::record_deleted, "Record is deleted");
        if (state != State::Row) throw DbError(err::no_current_record, "No current record");
    }

    const std::vector<Value>& row_of(std::int64_t key) {
        if (kind == RecordsetKind::Snapshot) return rows[static_cast<size_t>(key)];
        if (cached_key == key && cached_gen == conn->write_gen) return row;
        if (!row_stmt) row_stmt = Stmt(db(), "SELECT " + col_list() + " FROM " + table->quoted + " WHERE rowid=?1");
        sqlite3_stmt* s = row_stmt.get();
        sqlite3_reset(s);
        sqlite3_bind_int64(s, 1, key);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(s);
            cached_key = -1;
            if (rc == SQLITE_DONE) throw DbError(err::record_deleted, "Record is deleted");
            throw_sqlite(db(), rc, err::io_error, "Cannot read a row of " + table->def.name, table->def.name);
        }
        row.resize(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) row[i] = column_value(s, static_cast<int>(i), fields[i].type);
        sqlite3_reset(s);
        cached_key = key;
        cached_gen = conn->write_gen;
        return row;
    }

    Value value(int i) {
        check();
        if (mode == EditMode::AddNew) return buf[static_cast<size_t>(i)];
        if (mode == EditMode::Edit) {
            if (dirty[static_cast<size_t>(i)]) return buf[static_cast<size_t>(i)];
            return row_of(edit_key)[static_cast<size_t>(i)];
        }
        need_row();
        if (kind == RecordsetKind::Snapshot) return rows[static_cast<size_t>(pos)][static_cast<size_t>(i)];
        return row_of(cur_key)[static_cast<size_t>(i)];
    }

    // ---------------------------------------------------------------- editing

    void check_updatable() const {
        check();
        if (kind == RecordsetKind::Snapshot || conn->options.read_only)
            throw DbError(err::read_only, "Cannot update: the recordset is read-only");
    }

    int set_value(int i, const Value& v) {
        if (detached || !conn || !conn->db) return err::object_invalid;
        if (kind == RecordsetKind::Snapshot || conn->options.read_only) return err::read_only;
        if (mode == EditMode::None) return err::update_without_edit;
        Value out;
        int rc = coerce(fields[static_cast<size_t>(i)], v, out);
        if (rc != 0) return rc;
        buf[static_cast<size_t>(i)] = std::move(out);
        dirty[static_cast<size_t>(i)] = 1;
        return 0;
    }

    void cancel_edit() {
        mode = EditMode::None;
        buf.clear();
        dirty.clear();
    }

    void begin_edit(EditMode m) {
        check_updatable();
        cancel_edit();
        buf.assign(fields.size(), Value());
        dirty.assign(fields.size(), 0);
        if (m == EditMode::AddNew) {
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i].type == FieldType::Boolean) {
                    buf[i] = Value(0);
                    dirty[i] = 1;
                }
            // The new row's number is readable at once, as the engine
            // assigned it on AddNew.
            if (has_counter) {
                const std::int64_t next = next_counter();
                for (size_t i = 0; i < fields.size(); ++i)
                    if (fields[i].auto_increment) buf[i] = Value(static_cast<long long>(next));
            }
        }
        mode = m;
    }

    bool in_primary(size_t i) const { return primary[i] != 0; }

    // Auto-increment values are the row numbers: one more than any number
    // the table ever gave (the rows it holds and the numbers kept when rows
    // were deleted), never the number of a deleted row.
    std::int64_t next_counter() {
        std::int64_t last = 0;
        sqlite3_stmt* m = stmt("max", "SELECT max(rowid) FROM " + table->quoted);
        if (sqlite3_step(m) == SQLITE_ROW) last = sqlite3_column_int64(m, 0);
        sqlite3_reset(m);
        return std::max(last, conn->kept_row_number(*table)) + 1;
    }

    // Before rows go: the numbers given so far are kept (tables with a counter).
    void keep_numbers() {
        if (has_counter) conn->keep_row_numbers(*table);
    }

    bool in_order(size_t i) const {
        return std::find(index_cols.begin(), index_cols.end(), static_cast<int>(i)) != index_cols.end();
    }

    [[noreturn]] void write_failed(int rc) {
        int code = map_sqlite_error(rc);
        std::string msg = sqlite3_errmsg(db());
        if (code == err::duplicate_key)
            throw DbError(code, "The changes were not successful because they would create duplicate values in the index ("
                                    + msg + ")", DbErrorKind::Constraint, table->def.name);
        const char* file = sqlite3_db_filename(db(), "main");
        const DbErrorKind kind = (rc & 0xFF) == SQLITE_ERROR ? DbErrorKind::Other
                                                             : kind_of_sqlite(rc, file ? std::string(file) : std::string());
        throw DbError(code ? code : err::io_error, "Cannot write to " + table->def.name + ": " + msg,
                      kind == DbErrorKind::Other && code == 0 ? DbErrorKind::Io : kind, table->def.name);
    }

    // The statement cached under `sig`, prepared from make_sql() the first time.
    template <class F>
    sqlite3_stmt* stmt_for_sig(F make_sql) {
        auto it = stmts.find(sig);
        if (it == stmts.end()) it = stmts.emplace(sig, Stmt(db(), make_sql())).first;
        sqlite3_stmt* s = it->second.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }

    static void bind_static(sqlite3_stmt* s, int index, const Value& v) {
        if (v.is_text()) {
            const auto& t = v.text();
            sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        } else {
            bind_value(s, index, v);
        }
    }

    void insert_row() {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].auto_increment) continue;
            if (buf[i].is_null() && in_primary(i))
                throw DbError(err::null_in_index, "Index or primary key cannot contain a Null value");
            if (buf[i].is_null() && fields[i].required)
                throw DbError(err::required_null, "The field '" + fields[i].name + "' cannot contain a Null value");
        }
        sig.assign("I");
        for (size_t i = 0; i < fields.size(); ++i)
            if (dirty[i] && !fields[i].auto_increment) {
                sig += ',';
                sig += std::to_string(i);
            }
        sqlite3_stmt* s = stmt_for_sig([&] {
            std::string cols = has_counter ? "rowid" : "";
            std::string vals = has_counter ? "?1" : "";
            int n = has_counter ? 1 : 0;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].auto_increment) {
                    cols += ", " + quote_ident(fields[i].name);
                    vals += ", ?1";
                } else if (dirty[i]) {
                    if (!cols.empty()) { cols += ", "; vals += ", "; }
                    cols += quote_ident(fields[i].name);
                    vals += "?" + std::to_string(++n);
                }
            }
            return cols.empty() ? "INSERT INTO " + table->quoted + " DEFAULT VALUES"
                                : "INSERT INTO " + table->quoted + " (" + cols + ") VALUES (" + vals + ")";
        });
        int b = 0;
        if (has_counter) {
            // The number shown since AddNew, unless another writer took it meanwhile.
            std::int64_t next = next_counter();
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i].auto_increment && buf[i].kind() == Value::Kind::Integer)
                    next = std::max(next, buf[i].integer());
            sqlite3_bind_int64(s, ++b, next);
        }
        for (size_t i = 0; i < fields.size(); ++i)
            if (!fields[i].auto_increment && dirty[i]) bind_static(s, ++b, buf[i]);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) write_failed(sqlite3_extended_errcode(db()));
    }

    void update_row(bool& order_changed) {
        order_changed = false;
        sig.assign("U");
        int n = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (!dirty[i]) continue;
            if (buf[i].is_null() && in_primary(i))
                throw DbError(err::null_in_index, "Index or primary key cannot contain a Null value");
            if (in_order(i)) order_changed = true;
            sig += ',';
            sig += std::to_string(i);
            ++n;
        }
        if (n == 0) return;
        sqlite3_stmt* s = stmt_for_sig([&] {
            std::string sets;
            int k = 0;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (!dirty[i]) continue;
                if (!sets.empty()) sets += ", ";
                sets += quote_ident(fields[i].name) + "=?" + std::to_string(++k);
            }
            return "UPDATE " + table->quoted + " SET " + sets + " WHERE rowid=?" + std::to_string(k + 1);
        });
        int b = 0;
        for (size_t i = 0; i < fields.size(); ++i)
            if (dirty[i]) bind_static(s, ++b, buf[i]);
        sqlite3_bind_int64(s, n + 1, edit_key);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) write_failed(sqlite3_extended_errcode(db()));
        if (sqlite3_changes64(db()) == 0) {
            cancel_edit();
            throw DbError(err::record_deleted, "Record is deleted");
        }
    }

    void update() {
        check_updatable();
        if (mode == EditMode::None) throw DbError(err::update_without_edit, "Update without AddNew or Edit");
        const bool was_current = keys_loaded && seen_version == table->version;
        if (mode == EditMode::AddNew) {
            insert_row();
            const std::int64_t rowid = sqlite3_last_insert_rowid(db());
            last_mod = Bookmark{rowid};
            ++table->version;
            ++conn->write_gen;
            if (kind == RecordsetKind::Select) {
                // A query recordset shows the rows it added at its end.
                keys.push_back(rowid);
                posmap_valid = false;
                if (state == State::Eof) pos = size();
            } else if (was_current && rowid_order) {
                keys.push_back(rowid);
                seen_version = table->version;
                if (state == State::Eof) pos = size();
            } else {
                keys_loaded = false;
                if (state == State::Row) pos_known = false;
            }
        } else {
            bool order_changed = false;
            update_row(order_changed);
            if (sig.size() > 1) {
                ++table->version;
                ++conn->write_gen;
                if (kind == RecordsetKind::Table && order_changed) {
                    keys_loaded = false;
                    if (state == State::Row) pos_known = false;
                } else if (was_current) {
                    seen_version = table->version;
                }
            }
            last_mod = Bookmark{edit_key};
        }
        cancel_edit();
    }

    void delete_row() {
        check_updatable();
        cancel_edit();
        ensure_pos();
        need_row();
        keep_numbers();
        sqlite3_stmt* s = stmt("del", "DELETE FROM " + table->quoted + " WHERE rowid=?1");
        sqlite3_bind_int64(s, 1, cur_key);
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) write_failed(sqlite3_extended_errcode(db()));
        ++table->version;
        ++conn->write_gen;
        keys.erase(keys.begin() + pos);
        posmap_valid = false;
        seen_version = table->version;
        next_key = pos < size() ? keys[static_cast<size_t>(pos)] : -1;
        state = State::Deleted;
        bof_flag = eof_flag = false;
    }

    void delete_all() {
        check_updatable();
        cancel_edit();
        keep_numbers();
        if (kind == RecordsetKind::Table) {
            sqlite3_stmt* s = stmt("delall", "DELETE FROM " + table->quoted);
            int rc = sqlite3_step(s);
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) write_failed(sqlite3_extended_errcode(db()));
        } else {
            sqlite3_stmt* s = stmt("del", "DELETE FROM " + table->quoted + " WHERE rowid=?1");
            for (auto k : keys) {
                sqlite3_reset(s);
                sqlite3_bind_int64(s, 1, k);
                int rc = sqlite3_step(s);
                if (rc != SQLITE_DONE) {
                    sqlite3_reset(s);
                    write_failed(sqlite3_extended_errcode(db()));
                }
            }
            sqlite3_reset(s);
        }
        ++table->version;
        ++conn->write_gen;
        keys.clear();
        keys_loaded = true;
        posmap_valid = false;
        seen_version = table->version;
        set_pos(0);
    }

    // ---------------------------------------------------------------- seek

    bool seek(std::string_view op, const std::vector<Value>& keyvals) {
        check();
        if (kind != RecordsetKind::Table) throw DbError(err::not_supported, "Seek is available on table recordsets only");
        if (index_cols.empty()) throw DbError(err::no_index, "Seek without a current index");
        if (keyvals.empty() || keyvals.size() > index_cols.size())
            throw DbError(err::type_mismatch, "Seek needs one key per index field");
        cancel_edit();
        std::string o(op);
        if (o != "=" && o != ">=" && o != ">" && o != "<=" && o != "<")
            throw DbError(err::type_mismatch, "Unknown seek comparison '" + o + "'");
        const size_t n = keyvals.size();
        const std::string key = "seek" + o + std::to_string(n);
        auto it = stmts.find(key);
        if (it == stmts.end()) {
            std::string cols, params_list, where;
            for (size_t i = 0; i < n; ++i) {
                std::string c = quote_ident(fields[static_cast<size_t>(index_cols[i])].name);
                if (o == "=") {
                    if (i) where += " AND ";
                    where += c + " IS ?" + std::to_string(i + 1);
                } else {
                    if (i) { cols += ", "; params_list += ", "; }
                    cols += c;
                    params_list += "?" + std::to_string(i + 1);
                }
            }
            if (o != "=") where = "(" + cols + ") " + o + " (" + params_list + ")";
            std::string order;
            const bool backward = o == "<" || o == "<=";
            for (size_t i = 0; i < index_cols.size(); ++i) {
                order += quote_ident(fields[static_cast<size_t>(index_cols[i])].name);
                order += backward ? " DESC, " : " ASC, ";
            }
            order += backward ? "rowid DESC" : "rowid ASC";
            if (o == "=") order = order_sql + ", rowid";
            it = stmts.emplace(key, Stmt(db(), "SELECT rowid FROM " + table->quoted + " WHERE " + where + " ORDER BY " +
                                                   order + " LIMIT 1")).first;
        }
        sqlite3_stmt* s = it->second.get();
        sqlite3_reset(s);
        seek_keys.resize(n);
        for (size_t i = 0; i < n; ++i) {
            int rc = coerce(fields[static_cast<size_t>(index_cols[i])], keyvals[i], seek_keys[i], true);
            if (rc != 0) throw DbError(err::type_mismatch, "Data type mismatch in the seek key");
            bind_static(s, static_cast<int>(i + 1), seek_keys[i]);
        }
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            cur_key = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
            state = State::Row;
            bof_flag = eof_flag = false;
            pos_known = false;
            no_match = false;
            return true;
        }
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) throw_sqlite(db(), rc, err::io_error, "Seek failed", table->def.name);
        no_match = true;
        state = State::Eof;
        eof_flag = true;
        bof_flag = false;
        pos = keys_loaded ? size() : 0;
        return false;
    }

    void set_index(std::string_view name) {
        check();
        if (kind != RecordsetKind::Table) throw DbError(err::not_supported, "Index is available on table recordsets only");
        cancel_edit();
        index_cols.clear();
        order_sql.clear();
        index_name.clear();
        if (!name.empty()) {
            const IndexDef* ix = table->def.find_index(name);
            if (!ix) throw DbError(err::item_not_found, "'" + std::string(name) + "' isn't an index in this table");
            for (const auto& f : ix->fields) {
                int o = ordinal_of(f.name);
                if (o < 0) throw DbError(err::item_not_found, "Index field '" + f.name + "' not in the recordset");
                index_cols.push_back(o);
                if (!order_sql.empty()) order_sql += ", ";
                order_sql += quote_ident(f.name) + (f.descending ? " DESC" : " ASC");
            }
            index_name = ix->name;
        }
        rowid_order = index_cols.empty();
        std::erase_if(stmts, [](const auto& kv) { return kv.first == "keys" || kv.first.rfind("seek", 0) == 0; });
        keys_loaded = false;
        state = State::Eof;
        ensure_keys();
        set_pos(0);
    }
};

std::shared_ptr<Cursor> make_table_cursor(const std::shared_ptr<Database::Impl>& c, std::shared_ptr<TableInfo> t) {
    auto cur = std::make_shared<Cursor>();
    cur->conn = c;
    cur->kind = RecordsetKind::Table;
    cur->table = std::move(t);
    cur->fields = cur->table->def.fields;
    cur->init_fields();
    cur->ensure_keys();
    cur->set_pos(0);
    return cur;
}

std::shared_ptr<Cursor> make_select_cursor(const std::shared_ptr<Database::Impl>& c, std::shared_ptr<TableInfo> t,
                                           std::string_view where_sql, std::string_view order_by_sql,
                                           const std::vector<Value>& params) {
    auto cur = std::make_shared<Cursor>();
    cur->conn = c;
    cur->kind = RecordsetKind::Select;
    cur->table = std::move(t);
    cur->fields = cur->table->def.fields;
    cur->init_fields();
    cur->where_sql = std::string(where_sql);
    cur->order_sql = std::string(order_by_sql);
    cur->rowid_order = order_by_sql.find_first_not_of(" \t\r\n") == std::string_view::npos;
    cur->params = params;
    cur->ensure_keys();
    cur->set_pos(0);
    return cur;
}

std::shared_ptr<Cursor> make_snapshot_cursor(const std::shared_ptr<Database::Impl>& c, std::string_view sql,
                                             const std::vector<Value>& params) {
    c->check_open();
    auto cur = std::make_shared<Cursor>();
    cur->conn = c;
    cur->kind = RecordsetKind::Snapshot;
    Stmt st(c->db, sql);
    sqlite3_stmt* s = st.get();
    bind_all(s, params);
    const int ncol = sqlite3_column_count(s);
    std::vector<bool> typed(static_cast<size_t>(ncol));
    for (int i = 0; i < ncol; ++i) {
        const char* decl = sqlite3_column_decltype(s, i);
        const char* name = sqlite3_column_name(s, i);
        if (decl) {
            cur->fields.push_back(parse_declared_type(name ? name : "", decl));
            typed[static_cast<size_t>(i)] = true;
        } else {
            FieldDef f;
            f.name = name ? name : "";
            f.type = FieldType::Memo;   // an expression: values keep their own kind
            f.allow_zero_length = true;
            cur->fields.push_back(f);
        }
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<Value> r(static_cast<size_t>(ncol));
        for (int i = 0; i < ncol; ++i) r[static_cast<size_t>(i)] = column_value(s, i, cur->fields[static_cast<size_t>(i)].type);
        cur->rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) throw_sqlite(c->db, sqlite3_extended_errcode(c->db), err::sql_error, "Cannot run \"" + std::string(sql) + "\"");
    cur->init_fields();
    cur->has_counter = false;
    cur->set_pos(0);
    return cur;
}

void detach_cursor(Cursor& c) { c.detach(); }

void requery_cursor(Cursor& c) {
    if (c.kind == RecordsetKind::Select && c.keys_loaded) c.requery = true;
}

}  // namespace detail

// ---------------------------------------------------------------- Field

namespace {
[[noreturn]] void null_field() { throw DbError(err::item_not_found, "Item not found in this collection"); }
}  // namespace

int Field::ordinal() const {
    if (!cursor_) null_field();
    return ordinal_;
}

const std::string& Field::name() const { return def().name; }

const FieldDef& Field::def() const {
    if (!cursor_) null_field();
    return cursor_->fields[static_cast<size_t>(ordinal_)];
}

Value Field::value() const {
    if (!cursor_) null_field();
    return cursor_->value(ordinal_);
}

void Field::set(const Value& v) const {
    if (!cursor_) null_field();
    int rc = cursor_->set_value(ordinal_, v);
    if (rc == 0) return;
    const std::string& n = cursor_->fields[static_cast<size_t>(ordinal_)].name;
    switch (rc) {
        case err::zero_length: throw DbError(rc, "Field '" + n + "' cannot be a zero-length string");
        case err::field_too_small: throw DbError(rc, "The field '" + n + "' is too small to accept the amount of data");
        case err::update_without_edit: throw DbError(rc, "Update or CancelUpdate without AddNew or Edit");
        case err::field_not_updatable: throw DbError(rc, "Field '" + n + "' can't be updated");
        case err::required_null: throw DbError(rc, "The field '" + n + "' cannot contain a Null value");
        case err::numeric_overflow: throw DbError(rc, "Numeric field overflow in '" + n + "'");
        case err::read_only: throw DbError(rc, "Cannot update: the recordset is read-only");
        case err::object_invalid: throw DbError(rc, "The recordset's database is closed");
        default: throw DbError(rc, "Data type conversion error in '" + n + "'");
    }
}

int Field::try_set(const Value& v) const noexcept {
    if (!cursor_) return err::item_not_found;
    try {
        return cursor_->set_value(ordinal_, v);
    } catch (const DbError& e) {
        return e.code();
    } catch (...) {
        return err::type_conversion;
    }
}

// ---------------------------------------------------------------- Recordset

detail::Cursor& Recordset::cur() const {
    if (!cursor_) throw DbError(err::object_invalid, "The recordset is closed");
    cursor_->check();
    return *cursor_;
}

bool Recordset::is_open() const { return cursor_ && !cursor_->detached && cursor_->conn && cursor_->conn->db; }

void Recordset::close() {
    if (cursor_) {
        cursor_->cancel_edit();
        cursor_->detach();
        cursor_.reset();
    }
}

RecordsetKind Recordset::kind() const { return cur().kind; }
bool Recordset::updatable() const {
    auto& c = cur();
    return c.kind != RecordsetKind::Snapshot && !c.conn->options.read_only;
}

bool Recordset::eof() const {
    auto& c = cur();
    return c.eof_flag && c.state != detail::Cursor::State::Row && c.state != detail::Cursor::State::Deleted;
}

bool Recordset::bof() const {
    auto& c = cur();
    return c.bof_flag && c.state != detail::Cursor::State::Row && c.state != detail::Cursor::State::Deleted;
}

bool Recordset::has_current() const { return cur().state == detail::Cursor::State::Row; }

void Recordset::move_first() {
    auto& c = cur();
    c.cancel_edit();
    c.ensure_keys();
    if (c.size() == 0) {
        c.set_pos(0);
        throw DbError(err::no_current_record, "No current record");
    }
    c.set_pos(0);
}

void Recordset::move_last() {
    auto& c = cur();
    c.cancel_edit();
    c.ensure_keys();
    if (c.size() == 0) {
        c.set_pos(0);
        throw DbError(err::no_current_record, "No current record");
    }
    c.set_pos(c.size() - 1);
}

void Recordset::move_next() { move(1); }
void Recordset::move_previous() { move(-1); }

void Recordset::move(std::int64_t rows) {
    using S = detail::Cursor::State;
    auto& c = cur();
    c.cancel_edit();
    c.ensure_pos();
    const std::int64_t n = c.size();
    if (rows == 0) {
        c.need_row();
        return;
    }
    std::int64_t base = 0;
    switch (c.state) {
        case S::Row: base = c.pos; break;
        case S::Deleted: base = rows > 0 ? c.pos - 1 : c.pos; break;
        case S::Bof: base = -1; break;
        case S::Eof: base = n; break;
    }
    if (n == 0 && c.state == S::Deleted) {   // the last remaining row was deleted
        c.set_pos(0);
        return;
    }
    if ((c.state == S::Eof && rows > 0) || (c.state == S::Bof && rows < 0) || (n == 0))
        throw DbError(err::no_current_record, "No current record");
    std::int64_t p = base + rows;
    if (p < -1) p = -1;
    if (p > n) p = n;
    c.set_pos(p);
}

std::int64_t Recordset::record_count() const {
    auto& c = cur();
    c.ensure_keys();
    return c.size();
}

std::int64_t Recordset::absolute_position() const {
    auto& c = cur();
    c.ensure_pos();
    return c.state == detail::Cursor::State::Row ? c.pos : -1;
}

void Recordset::set_absolute_position(std::int64_t position) {
    auto& c = cur();
    c.cancel_edit();
    c.ensure_keys();
    if (position < 0 || position >= c.size()) throw DbError(err::no_current_record, "Invalid position");
    c.set_pos(position);
}

Bookmark Recordset::bookmark() const {
    auto& c = cur();
    c.need_row();
    return Bookmark{c.kind == RecordsetKind::Snapshot ? c.pos : c.cur_key};
}

void Recordset::set_bookmark(const Bookmark& b) {
    auto& c = cur();
    c.cancel_edit();
    c.ensure_keys();
    std::int64_t p = -1;
    if (b.valid()) p = c.kind == RecordsetKind::Snapshot ? (b.key < c.size() ? b.key : -1) : c.find_key(b.key);
    if (p < 0) throw DbError(err::bookmark_not_valid, "Not a valid bookmark");
    c.set_pos(p);
}

Bookmark Recordset::last_modified() const { return cur().last_mod; }

void Recordset::set_index(std::string_view index_name) { cur().set_index(index_name); }

const std::string& Recordset::index() const { return cur().index_name; }

bool Recordset::seek(std::string_view comparison, const std::vector<Value>& keys) { return cur().seek(comparison, keys); }

bool Recordset::no_match() const { return cur().no_match; }

void Recordset::add_new() { cur().begin_edit(EditMode::AddNew); }

void Recordset::edit() {
    auto& c = cur();
    c.check_updatable();
    c.need_row();   // a row deleted meanwhile is reported by update()
    std::int64_t key = c.cur_key;
    c.begin_edit(EditMode::Edit);
    c.edit_key = key;
}

void Recordset::update() { cur().update(); }

void Recordset::cancel_update() { cur().cancel_edit(); }

EditMode Recordset::edit_mode() const { return cur().mode; }

void Recordset::delete_row() { cur().delete_row(); }

void Recordset::delete_all() { cur().delete_all(); }

int Recordset::field_count() const { return static_cast<int>(cur().fields.size()); }

const FieldDef& Recordset::field_def(int ordinal) const {
    auto& c = cur();
    if (ordinal < 0 || ordinal >= static_cast<int>(c.fields.size()))
        throw DbError(err::item_not_found, "Item not found in this collection (field " + std::to_string(ordinal) + ")");
    return c.fields[static_cast<size_t>(ordinal)];
}

const std::string& Recordset::field_name(int ordinal) const { return field_def(ordinal).name; }

int Recordset::field_ordinal(std::string_view name) const { return cur().ordinal_of(name); }

Field Recordset::field(int ordinal) const {
    field_def(ordinal);
    return Field(cursor_, ordinal);
}

Field Recordset::field(std::string_view name) const {
    int o = cur().ordinal_of(name);
    if (o < 0) throw DbError(err::item_not_found, "Item not found in this collection (field '" + std::string(name) + "')");
    return Field(cursor_, o);
}

Field Recordset::try_field(std::string_view name) const noexcept {
    if (!cursor_) return {};
    int o = cursor_->ordinal_of(name);
    return o < 0 ? Field() : Field(cursor_, o);
}

Field Recordset::try_field(int ordinal) const noexcept {
    if (!cursor_ || ordinal < 0 || ordinal >= static_cast<int>(cursor_->fields.size())) return {};
    return Field(cursor_, ordinal);
}

}  // namespace qd::db
