// What the database layer tells about a failure: the kind of each failure the
// engine or the system reports, the table or archive it concerns, a sentence
// for the user that holds none of the engine's English text, and locks that
// the system refuses for another reason than another holder.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/db/db.h"
#include "platform/db/internal.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::db;

namespace {

// The user's sentence with its values put in (untranslated: Italian).
std::string filled(const DbErrorMessage& m) {
    std::vector<std::string> values = m.values;
    if (!m.reason.empty()) {
        std::string reason = m.reason;
        if (auto at = reason.find("%1"); at != std::string::npos && !m.reason_values.empty())
            reason.replace(at, 2, m.reason_values[0]);
        values.push_back(reason);
    }
    std::string out;
    for (size_t i = 0; i < m.italian.size(); ++i) {
        if (m.italian[i] == '%' && i + 1 < m.italian.size() && m.italian[i + 1] >= '1' && m.italian[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(m.italian[i + 1] - '1');
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += m.italian[i];
    }
    return out;
}

std::optional<DbError> error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// The words of the engine's and the system's English texts that must never
// reach the user's sentence.
const char* const kEnglishWords[] = {"database", "attempt", "readonly", "disk", "locked", "file is", "unable",
                                     "constraint", "Cannot", "lock '", "not a", "No locks", "permitted"};

void expect_users_sentence(const DbError& e, const std::string& subject) {
    const std::string sentence = filled(db_error_message(e));
    SCOPED_TRACE("sentence: " + sentence + "\nengine: " + e.what());
    EXPECT_EQ(sentence.find(e.what()), std::string::npos);
    for (const char* w : kEnglishWords) EXPECT_EQ(sentence.find(w), std::string::npos) << w;
    EXPECT_EQ(sentence.find('%'), std::string::npos) << "every value put in";
    if (!subject.empty()) {
        EXPECT_NE(sentence.find(subject), std::string::npos) << "names " << subject;
    }
}

// An archive with a "calendario" table of one row, as the league archives.
void make_archive(const fs::path& p) {
    auto db = Database::create(p);
    db.create_table(TableDef{"calendario"}.add(FieldDef::counter("ID")).add(FieldDef::text("c1"))
                        .add_index("ID", {"ID"}, true, true).add_index("c1", {"c1"}, false, true));
    db.execute("INSERT INTO calendario (c1) VALUES ('Roma')");
}

void add_row(Database& db, const std::string& c1) {
    auto rs = db.open_table("calendario");
    rs.add_new();
    rs.set("c1", c1);
    rs.update();
}

void edit_first_row(Database& db, const std::string& c1) {
    auto rs = db.open_table("calendario");
    rs.move_first();
    rs.edit();
    rs.set("c1", c1);
    rs.update();
}

}  // namespace

// Each failure of the engine a user can meet, made through SQLite's own
// means, is told by its kind, names the table or the archive, and leaves the
// engine's English text to the log.
TEST(DbErrors, each_engine_failure_has_its_kind_and_a_sentence_without_the_engines_text) {
    struct Case {
        const char* name;
        // Makes the failure on the archive `p` (made by make_archive) and
        // returns what was thrown.
        std::function<std::optional<DbError>(const fs::path& p)> fail;
        DbErrorKind kind;
        const char* subject;
    };
    const std::vector<Case> cases = {
        {"archive replaced by another program under the open connection",
         [](const fs::path& p) {
             auto db = Database::open(p);
             edit_first_row(db, "Lazio");
             const fs::path other = p.parent_path() / "other.mdb";
             make_archive(other);
             fs::rename(other, p);
             return error_of([&] { edit_first_row(db, "Milan"); });
         },
         DbErrorKind::ReadOnly, "calendario"},
        {"file made read-only for the connection",
         [](const fs::path& p) {
             auto db = Database::open(p);
             db.execute("PRAGMA query_only=1");
             return error_of([&] { add_row(db, "Lazio"); });
         },
         DbErrorKind::ReadOnly, "calendario"},
        {"disk full (the database's page limit)",
         [](const fs::path& p) {
             auto db = Database::open(p);
             db.execute("PRAGMA max_page_count=" + db.scalar("PRAGMA page_count").to_text());
             return error_of([&] {
                 for (int i = 0; i < 1000; ++i) add_row(db, std::string(40, static_cast<char>('a' + i % 26)) + std::to_string(i));
             });
         },
         DbErrorKind::DiskFull, "calendario"},
        {"held by another program's write transaction",
         [](const fs::path& p) {
             auto db = Database::open(p);
             sqlite3* other = nullptr;
             sqlite3_open_v2(p.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             auto e = error_of([&] { add_row(db, "Lazio"); });
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close_v2(other);
             return e;
         },
         DbErrorKind::Busy, "calendario"},
        {"a value the unique index refuses",
         [](const fs::path& p) {
             auto db = Database::open(p);
             return error_of([&] { add_row(db, "Roma"); });
         },
         DbErrorKind::Constraint, "calendario"},
        {"a file that is not a database",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
             return error_of([&] { Database::open(p); });
         },
         DbErrorKind::Damaged, "ca1024.mdb"},
        {"a missing archive",
         [](const fs::path& p) {
             fs::remove(p);
             return error_of([&] { Database::open(p); });
         },
         DbErrorKind::CannotOpen, "ca1024.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qd::test::TempDir dir;
        const fs::path p = dir.path() / "ca1024.mdb";
        make_archive(p);
        const std::optional<DbError> e = c.fail(p);
        ASSERT_TRUE(e.has_value()) << "the failure was not reported";
        EXPECT_EQ(e->kind(), c.kind) << e->what();
        EXPECT_EQ(e->subject(), c.subject);
        expect_users_sentence(*e, c.subject);
    }
}

// Where the system allows it, a file whose permissions refuse writing is
// told the same way (an administrator writes any file: nothing to see then).
TEST(DbErrors, a_file_made_read_only_is_told_as_read_only) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the administrator";
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca1024.mdb";
    make_archive(p);
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto db = Database::open(p);
    const auto e = error_of([&] { add_row(db, "Lazio"); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind(), DbErrorKind::ReadOnly) << e->what();
    expect_users_sentence(*e, "calendario");
}

// An archive that is there and readable, in a folder that does not allow
// writing (no journal can be made beside it, nor a file made or removed
// there), is told as an archive that cannot be written because of its
// folder, not as a missing or inaccessible file nor as a fault of the disk:
// a row added, a database made beside it, the archive deleted. Run as a user
// the folder's permissions bind (the administrator writes any folder): a
// process of another user when the test runs as root.
TEST(DbErrors, an_archive_in_a_folder_that_cannot_be_written_is_told_so) {
    qd::test::TempDir dir;
    const fs::path folder = dir.path() / "archivi";
    fs::create_directories(folder);
    const fs::path p = folder / "ca1024.mdb";
    make_archive(p);
    fs::permissions(p, fs::perms(0666), fs::perm_options::replace);
    fs::permissions(folder, fs::perms(0555), fs::perm_options::replace);
    fs::permissions(dir.path(), fs::perms(0755), fs::perm_options::replace);
    // The kind (and whether the sentence is the user's), from the process that
    // writes.
    struct Write {
        const char* name;
        std::function<void()> write;
    };
    const Write writes[] = {
        {"a row added",
         [&] {
             auto db = Database::open(p);
             add_row(db, "Lazio");
         }},
        {"a database made", [&] { Database::create(folder / "tmp.mdb"); }},
        {"the archive deleted", [&] { delete_database(p); }},
    };
    for (const Write& w : writes) {
        const int told = qd::test::as_a_user_permissions_bind([&]() -> int {
            const auto e = error_of(w.write);
            if (!e) return 100;
            const std::string sentence = filled(db_error_message(*e));
            if (sentence.find("non può essere scritto") == std::string::npos) return 101;
            if (sentence.find("cartella") == std::string::npos) return 102;
            return static_cast<int>(e->kind());
        });
        EXPECT_EQ(told, static_cast<int>(DbErrorKind::FolderReadOnly))
            << w.name << " - 100: written, 101/102: another sentence, 126/127: no process of another user, else the "
                         "kind told";
    }
    EXPECT_TRUE(fs::exists(p));
    fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
    EXPECT_FALSE(fs::exists(folder / "tmp.mdb"));
    // The file is as it was.
    auto db = Database::open(p, {.read_only = true});
    EXPECT_EQ(db.scalar("SELECT count(*) FROM calendario").integer(), 1);
}

namespace {

int g_lock_errno = 0;

// A flock that fails with g_lock_errno.
int failing_flock(int, int) {
    errno = g_lock_errno;
    return -1;
}

// Puts failing_flock in place for the life of the object.
struct FailingLocks {
    explicit FailingLocks(int e) : before(detail::set_flock_function(failing_flock)) { g_lock_errno = e; }
    ~FailingLocks() { detail::set_flock_function(before); }
    detail::FlockFunction before;
};

}  // namespace

// Only another holder of the lock makes the archive "in use by another
// user". A lock the system refuses for another reason is told with that
// reason; where the file system has no locks at all, a shared open goes on
// without one (as the original engine did on such a share) while an
// exclusive open and work on the whole file, which need the file alone, are
// refused.
TEST(DbErrors, a_refused_lock_says_why_and_blames_another_holder_only_when_there_is_one) {
    struct Case {
        const char* name;
        int sys_error;
        bool exclusive;
        int code;            // 0: the open succeeds
        DbErrorKind kind;
        const char* reason;  // a word of the user's reason
    };
    const std::vector<Case> cases = {
        {"held by another, shared open", EWOULDBLOCK, false, err::exclusive_held, DbErrorKind::Busy, ""},
        {"held by another, exclusive open", EWOULDBLOCK, true, err::exclusive_held, DbErrorKind::Busy, ""},
        {"no lock service (network share), shared open", ENOLCK, false, 0, DbErrorKind::Other, ""},
        {"no lock service (network share), exclusive open", ENOLCK, true, err::cannot_lock, DbErrorKind::NoLock,
         "servizio dei blocchi"},
        {"file system without locks, shared open", EINVAL, false, 0, DbErrorKind::Other, ""},
        {"file system without locks, exclusive open", EINVAL, true, err::cannot_lock, DbErrorKind::NoLock,
         "non gestisce i blocchi"},
        {"permission refused, shared open", EACCES, false, err::cannot_lock, DbErrorKind::NoLock, "permesso negato"},
        {"another system error, exclusive open", EIO, true, err::cannot_lock, DbErrorKind::NoLock,
         "errore di sistema n. 5"},
    };
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca1024.mdb";
    make_archive(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenOptions options;
        options.exclusive = c.exclusive;
        std::optional<DbError> e;
        {
            FailingLocks locks(c.sys_error);
            e = error_of([&] {
                auto db = Database::open(p, options);
                EXPECT_EQ(db.scalar("SELECT count(*) FROM calendario"), Value(1)) << "the archive is read";
            });
        }
        if (c.code == 0) {
            EXPECT_FALSE(e.has_value()) << e->what();
            continue;
        }
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->code(), c.code) << e->what();
        EXPECT_EQ(e->kind(), c.kind);
        EXPECT_EQ(e->subject(), "ca1024.mdb");
        expect_users_sentence(*e, "ca1024.mdb");
        const std::string sentence = filled(db_error_message(*e));
        EXPECT_NE(sentence.find(c.reason), std::string::npos) << sentence;
        if (c.kind == DbErrorKind::NoLock) {
            EXPECT_EQ(e->sys_error(), c.sys_error);
            EXPECT_NE(std::string(e->what()).find(std::strerror(c.sys_error)), std::string::npos)
                << "the log has the system's reason: " << e->what();
            EXPECT_EQ(sentence.find("altro utente"), std::string::npos) << "no other holder is blamed";
        }
    }
    // Work on the whole file needs it alone: refused without locks.
    {
        FailingLocks locks(ENOLCK);
        const auto e = error_of([&] { compact_database(p); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->code(), err::cannot_lock);
        EXPECT_EQ(e->kind(), DbErrorKind::NoLock);
    }
    EXPECT_NO_THROW(compact_database(p)) << "with working locks the archive is whole and usable";
}
