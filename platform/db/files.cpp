#include "platform/db/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/db/internal.h"
#include "platform/db/jet_text.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/held_folders.h"

namespace fs = std::filesystem;

namespace qd::db {

fs::path resolve_case(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    fs::path cur = path.root_path();
    bool lost = false;   // a component was not found: keep the rest as given
    for (const auto& comp : path.relative_path()) {
        fs::path cand = cur.empty() ? comp : cur / comp;
        if (lost || comp == "." || comp == ".." || fs::exists(cand, ec)) {
            cur = cand;
            continue;
        }
        const fs::path dir = cur.empty() ? fs::path(".") : cur;
        const std::string want = jet_lcase(comp.string());
        bool found = false;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path name = it->path().filename();
            // Case changes keep the length of ASCII names: skip the rest cheaply.
            if (name.native().size() != comp.native().size() && want.size() == comp.native().size()) continue;
            if (jet_lcase(name.string()) == want) {
                cur = cur.empty() ? name : cur / name;
                found = true;
                break;
            }
        }
        if (!found) {
            cur = cand;
            lost = true;
        }
    }
    return cur;
}

bool file_exists_nocase(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(resolve_case(path), ec);
}

bool database_exists(const fs::path& path) { return file_exists_nocase(path); }

bool database_writable(const fs::path& path) {
    const fs::path real = resolve_case(path);
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) return false;
    fs::path folder = real.parent_path();
    if (folder.empty()) folder = ".";
    return ::access(real.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

namespace {

// Nothing is tried for a side file that is not there, nor in a folder that
// refuses writing.
void remove_side_files(const fs::path& db) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) rt::remove_if_present(db.string() + suffix);
}

bool sync_path(const fs::path& p, bool directory) {
    int fd = ::open(p.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// True when the database has pages it does not use (rows or tables
// deleted), which a compaction gives back to the disk. A file that cannot
// be read this way is compacted (the compaction then says what is wrong).
// Creates `path` new and empty for the engine to write a copy of the
// database `real` into (VACUUM INTO takes an empty file); what stood under
// that name (a leftover, a link) goes first. Throws DbError.
void make_new_file(const fs::path& path, const fs::path& real, bool replace_leftover = true) {
    try {
        ::close(rt::create_new_file(path.string(), replace_leftover));
    } catch (const FileError& e) {
        if (e.sys_error() == EEXIST)
            throw DbError(err::database_exists, "Database '" + path.string() + "' already exists");
        throw DbError(err::compact_failed, std::string("Cannot make the copy: ") + e.what(),
                      kind_of_file_error(e.sys_error(), path.string()), real.filename().string());
    }
}

bool has_free_pages(const fs::path& real) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(real.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(c);
        return true;
    }
    sqlite3_stmt* s = nullptr;
    long long free_pages = -1;
    if (sqlite3_prepare_v2(c, "PRAGMA freelist_count", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        free_pages = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close_v2(c);
    return free_pages != 0;
}

}  // namespace

void delete_database(const fs::path& path) {
    const fs::path real = resolve_case(path);
    rt::check_held_folder(real.string());
    std::error_code ec;
    if (!fs::exists(real, ec)) return;
    detail::LockFile lock;
    if (int rc = lock.acquire(real, detail::LockUse::Alone); rc != 0) {
        if (rc == err::io_error) throw DbError(rc, "Cannot delete '" + real.string() + "'", DbErrorKind::Io, real.filename().string());
        if (rc == err::cannot_lock) detail::throw_lock_error(lock, rc, real);
        throw DbError(err::file_in_use, "Cannot delete '" + real.filename().string() + "': the database is open");
    }
    // The files go from the folder whose lock is held, wherever its path
    // leads by now.
    const int folder = lock.folder_descriptor();
    if (folder < 0) {
        if (!fs::remove(real, ec) || ec)
            throw DbError(err::io_error, "Cannot delete '" + real.string() + "': " + ec.message(),
                          kind_of_file_error(ec.value(), real.string()), real.filename().string());
        remove_side_files(real);
        detail::remove_compaction_leftovers(real);
        return;
    }
    const std::string name = real.filename().string();
    if (::unlinkat(folder, name.c_str(), 0) != 0) {
        const int e = errno;
        throw DbError(err::io_error, "Cannot delete '" + real.string() + "': " + std::strerror(e),
                      kind_of_file_error(e, real.string()), name);
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlinkat(folder, (name + suffix).c_str(), 0);
    const std::string temp = detail::compaction_temp_path(real).filename().string();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlinkat(folder, (temp + suffix).c_str(), 0);
}

namespace detail {

fs::path compaction_temp_path(const fs::path& real) {
    return real.parent_path() / ("~compact-" + real.filename().string() + ".tmp");
}

void undo_unfinished_change(const fs::path& real) {
    std::error_code ec;
    const auto journal = fs::file_size(fs::path(real.string() + "-journal"), ec);
    if (ec || journal == 0) return;   // no journal, or one that holds no change
    if (!database_writable(real)) return;
    sqlite3* c = open_connection(real, SQLITE_OPEN_READWRITE);   // reads the schema: the rollback
    sqlite3_close_v2(c);
}

void remove_compaction_leftovers(const fs::path& real) {
    const fs::path temp = compaction_temp_path(real);
    rt::remove_if_present(temp.string());
    remove_side_files(temp);
}

}  // namespace detail

void compact_database(const fs::path& path, const CompactOptions& options) {
    const fs::path real = resolve_case(path);
    rt::check_held_folder(real.string());
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) throw DbError(err::file_not_found, "Could not find file '" + path.string() + "'",
                                                      DbErrorKind::CannotOpen, path.filename().string());
    auto step = [&](CompactStep s) {
        if (options.before_step) options.before_step(s);
    };
    const fs::path temp = detail::compaction_temp_path(real);
    detail::LockFile lock;
    bool temp_made = false;
    try {
        step(CompactStep::Lock);
        if (int rc = lock.acquire(real, detail::LockUse::Alone); rc != 0) detail::throw_lock_error(lock, rc, real);

        // A change a crash cut short is undone before anything is read.
        detail::undo_unfinished_change(real);
        // Nothing to reclaim: the file is left as it is, not a byte written.
        if (!has_free_pages(real)) return;

        step(CompactStep::Copy);
        // The copy goes into a file made new (never through a link or into
        // a file already there), which the engine fills.
        make_new_file(temp, real);
        temp_made = true;
        {
            sqlite3* src = detail::open_connection(real, SQLITE_OPEN_READONLY);
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(src, "VACUUM INTO ?1", -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(s, 1, temp.c_str(), -1, SQLITE_TRANSIENT);
                rc = sqlite3_step(s);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            std::string msg = sqlite3_errmsg(src);
            sqlite3_finalize(s);
            sqlite3_close_v2(src);
            if (rc != SQLITE_OK)
                throw DbError(err::compact_failed, "Compaction copy failed: " + msg, kind_of_sqlite(rc, real.string()),
                              real.filename().string());
        }

        step(CompactStep::Check);
        {
            sqlite3* chk = detail::open_connection(temp, SQLITE_OPEN_READONLY);
            sqlite3_stmt* s = nullptr;
            std::string result;
            if (sqlite3_prepare_v2(chk, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
                while (sqlite3_step(s) == SQLITE_ROW) {
                    const unsigned char* t = sqlite3_column_text(s, 0);
                    if (!result.empty()) result += "; ";
                    result += t ? reinterpret_cast<const char*>(t) : "";
                }
            }
            sqlite3_finalize(s);
            sqlite3_close_v2(chk);
            if (result != "ok") throw DbError(err::compact_failed, "Compacted copy failed its check: " + result);
        }

        step(CompactStep::Sync);
        if (!sync_path(temp, false)) throw DbError(err::compact_failed, "Cannot sync the compacted copy");

        step(CompactStep::Replace);
        fs::rename(temp, real, ec);
        if (ec) throw DbError(err::compact_failed, "Cannot replace the database: " + ec.message());
        temp_made = false;
        sync_path(real.parent_path().empty() ? fs::path(".") : real.parent_path(), true);
    } catch (const DbError&) {
        if (temp_made) { fs::remove(temp, ec); remove_side_files(temp); }
        throw;
    } catch (const std::exception& e) {
        if (temp_made) { fs::remove(temp, ec); remove_side_files(temp); }
        throw DbError(err::compact_failed, std::string("Compaction failed: ") + e.what());
    }
}

namespace {

bool has_side_files(const fs::path& db) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (fs::exists(fs::path(db.string() + suffix), ec)) return true;
    return false;
}

// Runs one statement on a raw connection; the first column of its first row.
int run_statement(sqlite3* c, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(c, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            if (first && first->empty())
                if (const unsigned char* t = sqlite3_column_text(s, 0)) *first = reinterpret_cast<const char*>(t);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

}  // namespace

void settle_database(const fs::path& path) {
    const fs::path real = resolve_case(path);
    rt::check_held_folder(real.string());
    if (!has_side_files(real)) return;
    detail::LockFile lock;
    if (int rc = lock.acquire(real, detail::LockUse::Alone); rc != 0) detail::throw_lock_error(lock, rc, real);
    std::error_code ec;
    const bool has_pages = fs::is_regular_file(real, ec) && fs::file_size(real, ec) > 0 && !ec;
    if (has_pages) {
        // Opening reads the schema: a journal left by a writer that ended
        // mid-transaction is rolled back into the file there.
        sqlite3* c = detail::open_connection(real, SQLITE_OPEN_READWRITE);
        const auto fail = [&](int code, const std::string& what) {
            const std::string msg = sqlite3_errmsg(c);
            run_statement(c, "ROLLBACK");
            sqlite3_close_v2(c);
            throw DbError(code, "Cannot settle '" + real.filename().string() + "': " + what + ": " + msg, kind_of_code(code),
                          real.filename().string());
        };
        std::string mode;
        if (run_statement(c, "PRAGMA journal_mode", &mode) != SQLITE_OK) fail(err::io_error, "journal mode");
        // A write-ahead log is taken into the file and the file goes back to
        // a rollback journal.
        if (jet_lcase(mode) == "wal" && run_statement(c, "PRAGMA journal_mode=DELETE") != SQLITE_OK)
            fail(err::io_error, "write-ahead log");
        // With the exclusive lock no other connection is writing: whatever
        // still lies beside the file is no live journal.
        if (int rc = run_statement(c, "BEGIN EXCLUSIVE"); rc != SQLITE_OK)
            fail((rc & 0xFF) == SQLITE_BUSY ? err::file_in_use : err::io_error, "lock");
        remove_side_files(real);
        run_statement(c, "ROLLBACK");
        sqlite3_close_v2(c);
    } else {
        remove_side_files(real);
    }
    if (has_side_files(real))
        throw DbError(err::io_error, "Cannot remove the journal beside '" + real.filename().string() + "'", DbErrorKind::Io,
                      real.filename().string());
}

void copy_database(const fs::path& source, const fs::path& target) {
    rt::check_held_folder(target.string());
    const fs::path real = resolve_case(source);
    std::error_code ec;
    if (!fs::is_regular_file(real, ec)) throw DbError(err::file_not_found, "Could not find file '" + source.string() + "'",
                                                      DbErrorKind::CannotOpen, source.filename().string());
    if (fs::exists(fs::symlink_status(target, ec)) || file_exists_nocase(target))
        throw DbError(err::database_exists, "Database '" + target.string() + "' already exists");
    detail::LockFile lock;
    if (int rc = lock.acquire(real, detail::LockUse::Shared); rc != 0) detail::throw_lock_error(lock, rc, real);
    // Made new, never over a file or through a link put there meanwhile.
    make_new_file(target, real, false);
    // Opening reads the schema: a journal left by a writer that ended
    // mid-transaction is rolled back into the source there; the copy then
    // reads committed rows only.
    sqlite3* src = nullptr;
    try {
        src = detail::open_connection(real, SQLITE_OPEN_READWRITE);
    } catch (...) {
        fs::remove(target, ec);
        throw;
    }
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(src, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    const std::string msg = sqlite3_errmsg(src);
    sqlite3_finalize(s);
    sqlite3_close_v2(src);
    if (rc != SQLITE_OK) {
        fs::remove(target, ec);
        remove_side_files(target);
        throw DbError(err::compact_failed, "Cannot copy '" + real.filename().string() + "': " + msg,
                      kind_of_sqlite(rc, target.string()),
                      real.filename().string());
    }
}

namespace detail {

LockFile& LockFile::operator=(LockFile&& o) noexcept {
    if (this != &o) {
        release();
        key_ = std::move(o.key_);
        use_ = o.use_;
        held_ = o.held_;
        o.held_ = false;
    }
    return *this;
}

namespace {

// The process's locks, one per sidecar, shared by its holders.
struct HeldLock {
    int fd = -1;
    int folder = -1;         // the folder the sidecar was made in
    std::string name;        // the sidecar's name there
    bool exclusive = false;  // the sidecar is locked exclusively
    int connections = 0;
    bool alone = false;      // work on the whole file holds it
    bool removable = true;   // its folder can be written: the sidecar goes with the last holder
};

using SidecarId = std::pair<unsigned long long, unsigned long long>;  // device, inode

SidecarId id_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The locks are known by their sidecar's identity, not by its path: a path
// that leads elsewhere now (the folder renamed and copied back in its
// place) names another sidecar, which this process does not hold.
struct ProcessLocks {
    std::mutex mutex;
    pid_t pid = 0;
    std::map<SidecarId, HeldLock> held;

    // A child process starts with none of its parent's locks (the
    // descriptors it inherited go; the parent's locks stay).
    void forget_parents() {
        if (pid == ::getpid()) return;
        for (auto& [key, h] : held) {
            ::close(h.fd);
            ::close(h.folder);
        }
        held.clear();
        pid = ::getpid();
    }
};

ProcessLocks& process_locks() {
    static ProcessLocks* locks = new ProcessLocks;   // never destroyed: used by late destructors
    return *locks;
}

FlockFunction& flock_function() {
    static FlockFunction f = ::flock;
    return f;
}

// The lock of a file system that has none (no lock service on a network
// share, locks not supported): errors that no holder causes.
bool no_locks_here(int sys_error) {
    return sys_error == ENOLCK || sys_error == EINVAL || sys_error == EOPNOTSUPP || sys_error == ENOTSUP;
}

// A sidecar `name` in the folder open as `folder`, locked afresh by this
// process: `fd` set, or an error code (cannot_lock with `sys_error` set when
// the system refused the lock itself).
int lock_sidecar(int folder, const std::string& name, bool exclusive, bool folder_read_only, int& fd_out,
                 int& sys_error) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        // In a folder that refuses writing no sidecar is made (nothing is
        // tried there): one already there is locked through a descriptor
        // open for reading, else no lock is possible, as the original engine
        // opened such files without its lock file.
        int fd = folder_read_only ? ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                                  : ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EACCES || errno == EROFS || errno == EPERM || (folder_read_only && (errno == ENOENT || errno == ELOOP))) return 0;
            // A link of the sidecar's name is no sidecar: it goes, never
            // followed.
            if (errno == ELOOP && !folder_read_only && ::unlinkat(folder, name.c_str(), 0) == 0) continue;
            return err::io_error;
        }
        if (flock_function()(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int e = errno;
            if (e != EWOULDBLOCK && e != EAGAIN && e != EINTR) {
                // Not another holder: the lock itself is refused.
                ::close(fd);
                sys_error = e;
                return err::cannot_lock;
            }
            int code = err::exclusive_held;
            if (exclusive && flock_function()(fd, LOCK_SH | LOCK_NB) == 0) code = err::file_in_use;
            ::close(fd);
            if (attempt < 3) {   // a closing holder may hold the lock for an instant
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            return code;
        }
        struct stat a {}, b {};
        if (::fstat(fd, &a) != 0 || ::fstatat(folder, name.c_str(), &b, 0) != 0 || id_of(a) != id_of(b)) {
            ::close(fd);   // the sidecar was removed by a closing holder: take the new one
            continue;
        }
        fd_out = fd;
        return 0;
    }
    return err::io_error;
}

// The process's shared lock made exclusive; false when another process has
// the file open (the shared lock is kept).
bool make_exclusive(HeldLock& h) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (::flock(h.fd, LOCK_EX | LOCK_NB) == 0) {
            h.exclusive = true;
            return true;
        }
        // A refused conversion may drop the lock held: take it back.
        ::flock(h.fd, LOCK_SH | LOCK_NB);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

FlockFunction set_flock_function(FlockFunction f) {
    FlockFunction old = flock_function();
    flock_function() = f ? f : ::flock;
    return old;
}

void throw_lock_error(const LockFile& lock, int rc, const fs::path& db_path) {
    const std::string name = db_path.filename().string();
    if (rc == err::exclusive_held)
        throw DbError(rc, "The database '" + name + "' is opened exclusively by another user", DbErrorKind::Busy, name);
    if (rc == err::file_in_use)
        throw DbError(rc, "Could not use '" + name + "'; file already in use", DbErrorKind::Busy, name);
    if (rc == err::cannot_lock)
        throw DbError(rc, "Cannot lock '" + db_path.string() + "': " + std::strerror(lock.sys_error()),
                      DbErrorKind::NoLock, name, lock.sys_error());
    throw DbError(rc, "Cannot lock '" + db_path.string() + "'", DbErrorKind::Io, name);
}

int LockFile::acquire(const fs::path& db_path, LockUse use) {
    release();
    sys_error_ = 0;
    fs::path lp = db_path;
    lp.replace_extension(".ldb");
    const std::string name = lp.filename().string();
    const fs::path parent = lp.parent_path().empty() ? fs::path(".") : lp.parent_path();
    // The sidecar is made, and later removed, in this folder, wherever its
    // path leads by then.
    const int folder = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno == EACCES || errno == EPERM ? 0 : err::io_error;
    ProcessLocks& locks = process_locks();
    const std::lock_guard<std::mutex> guard(locks.mutex);
    locks.forget_parents();
    struct stat named {};
    auto it = ::fstatat(folder, name.c_str(), &named, 0) == 0 ? locks.held.find(id_of(named)) : locks.held.end();
    if (it != locks.held.end()) {
        ::close(folder);
        HeldLock& h = it->second;
        if (h.alone) return err::exclusive_held;
        if (use == LockUse::Alone) return h.exclusive ? err::exclusive_held : err::file_in_use;
        if (use == LockUse::Exclusive && !h.exclusive && !make_exclusive(h)) return err::file_in_use;
        ++h.connections;
        key_ = it->first;
    } else {
        int fd = -1;
        int sys_error = 0;
        const bool read_only = folder_refuses_writing(parent.string());
        if (int rc = lock_sidecar(folder, name, use != LockUse::Shared, read_only, fd, sys_error); rc != 0) {
            ::close(folder);
            if (rc == err::cannot_lock && use == LockUse::Shared && no_locks_here(sys_error)) {
                // Shared as the original engine shared a file on such a share.
                std::fprintf(stderr, "qd: '%s' opened without a lock: %s\n", db_path.string().c_str(),
                             std::strerror(sys_error));
                return 0;
            }
            sys_error_ = sys_error;
            return rc;
        }
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {   // no lock possible (read-only media)
            if (fd >= 0) ::close(fd);
            ::close(folder);
            return fd < 0 ? 0 : err::io_error;
        }
        HeldLock h;
        h.fd = fd;
        h.folder = folder;
        h.name = name;
        h.exclusive = use != LockUse::Shared;
        h.alone = use == LockUse::Alone;
        h.removable = !read_only;
        h.connections = h.alone ? 0 : 1;
        key_ = id_of(st);
        locks.held.emplace(key_, std::move(h));
    }
    use_ = use;
    held_ = true;
    return 0;
}

void LockFile::release() {
    if (!held_) return;
    held_ = false;
    ProcessLocks& locks = process_locks();
    const std::lock_guard<std::mutex> guard(locks.mutex);
    locks.forget_parents();
    auto it = locks.held.find(key_);
    if (it == locks.held.end()) return;
    HeldLock& h = it->second;
    if (use_ == LockUse::Alone) h.alone = false;
    else --h.connections;
    // The exclusive lock of a process stays until its last connection goes
    // (it is never turned back to shared, which another process could slip
    // into); then the sidecar goes when no other process holds it, and only
    // the one this process held.
    if (h.alone || h.connections > 0) return;
    if (h.removable && ::flock(h.fd, LOCK_EX | LOCK_NB) == 0) rt::remove_if_held_file(h.folder, h.name, h.fd);
    ::close(h.fd);
    ::close(h.folder);
    locks.held.erase(it);
}

int LockFile::folder_descriptor() const {
    if (!held_) return -1;
    ProcessLocks& locks = process_locks();
    const std::lock_guard<std::mutex> guard(locks.mutex);
    const auto it = locks.held.find(key_);
    return it == locks.held.end() ? -1 : it->second.folder;
}

}  // namespace detail

}  // namespace qd::db
