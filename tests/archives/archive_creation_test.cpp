// A new archive comes into the folder whole or not at all, and the start's
// tidying removes only what the program's own writes left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "archives/archive_creation.h"
#include "archives/cup_archive.h"
#include "platform/db/db.h"
#include "platform/db/folder_lock.h"
#include "platform/runtime/codepage.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

void touch(const fs::path& p, const char* bytes = "x") { std::ofstream(p, std::ios::binary) << bytes; }

}  // namespace

// What the start removes, and what it keeps: an archive is never removed
// (listed or not, whole or not: an earlier version or a user may have put
// it there), nor a side file of an archive that is there (its journal waits
// to undo a change into it), nor a lock file a process holds, nor a file of
// a name the program does not make. A link of a leftover's name goes
// itself: what it leads to, outside the folder, stays as it was.
TEST(ArchiveFolderTidying, the_start_removes_only_the_leftovers_of_the_programs_own_writes)
{
    enum class Made { File, HeldLock, LinkOutside, LinkToNothing };
    struct Case {
        const char* file;
        bool removed;
        Made made = Made::File;
    };
    const Case cases[] = {
        // A creation cut short: its work file and its side files.
        {"~create-cl0002.mdb.tmp", true},
        {"~create-cl0002.mdb.tmp-journal", true},
        {"~create-ca0007.mdb.ldb", true},
        {"~create-f10003.mdb.tmp-journal", true},  // its work file already gone
        // A list or settings file replaced whole, cut short.
        {"list.dat.tmp", true},
        {"LIST2.DAT.tmp", true},
        {"list3.dat.tmp", true},
        {"list_day.dat.tmp", true},
        {"hnd.dat.tmp", true},
        {"maxsc.dat.tmp", true},
        // A link of such a name, leading outside the folder or nowhere.
        {"List.dat.tmp", true, Made::LinkOutside},
        {"LIST3.dat.tmp", true, Made::LinkToNothing},
        {"~create-cl0004.mdb.tmp", true, Made::LinkOutside},
        {"cl0008.ldb", true, Made::LinkOutside},
        // The journal, log and lock file of an archive that is gone.
        {"cl0009.mdb-journal", true},
        {"cl0009.mdb-wal", true},
        {"cl0009.ldb", true},
        {"ca0010.ldb", false, Made::HeldLock},  // a process holds it
        // Archives, listed or not, whole or not, and what belongs to them.
        {"cl0001.mdb", false},
        {"cl0001.mdb-journal", false},
        {"cl0001.ldb", false},
        {"ca0005.mdb", false},
        {"CA0006.MDB", false},
        {"ca0006.mdb-journal", false},
        {"list2.dat", false},
        // Names the program does not make.
        {"~create-notes.tmp", false},
        {"~create-cl0002.mdb.bak", false},
        {"~create-cl0002.mdb.tmp.bak", false},
        {"~create-cl02.mdb.tmp", false},
        {"cl0009x.ldb", false},
        {"notes.tmp", false},
        {"drawtc.mdb-journal", false},
        {"tmp100.zlb.tmp", false},
        {"lista.dat.tmp", false},
    };
    qd::test::TempDir dir;
    const fs::path folder = dir.path() / "archivi";
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside);
    std::vector<int> held;
    for (const Case& c : cases) {
        const fs::path target = outside / c.file;
        switch (c.made) {
        case Made::File: touch(folder / c.file); break;
        case Made::LinkOutside: touch(target, "a user's file"); fs::create_symlink(target, folder / c.file); break;
        case Made::LinkToNothing: fs::create_symlink(target, folder / c.file); break;
        case Made::HeldLock: {
            touch(folder / c.file);
            const int fd = ::open((folder / c.file).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            held.push_back(fd);
            break;
        }
        }
    }
    const std::vector<std::string> removed = tidy_archive_folder(folder.string());
    for (const int fd : held) ::close(fd);
    const std::set<std::string> left = names_in(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(!left.count(c.file), c.removed);
        EXPECT_EQ(std::find(removed.begin(), removed.end(), c.file) != removed.end(), c.removed);
        if (c.made == Made::LinkOutside) EXPECT_EQ(qd::rt::read_file_bytes((outside / c.file).string()), "a user's file");
        if (c.made == Made::LinkToNothing) EXPECT_FALSE(fs::exists(outside / c.file));
    }
}

// The tidying runs only while this process holds the archive folder: while
// another holds it (quadrivo-maker's apply, whose creation's work file is
// named like a leftover) nothing is removed.
TEST(ArchiveFolderTidying, nothing_is_removed_while_another_holds_the_folder)
{
    qd::test::TempDir dir;
    touch(dir.path() / "~create-cl0002.mdb.tmp");
    touch(dir.path() / "list2.dat.tmp");
    {
        const qd::db::FolderLock apply(dir.str());
        ASSERT_EQ(apply.state(), qd::db::FolderLock::State::Held);
        EXPECT_TRUE(tidy_archive_folder(dir.str()).empty());
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"list2.dat.tmp", "~create-cl0002.mdb.tmp"}));
    }
    EXPECT_EQ(tidy_archive_folder(dir.str()).size(), 2u);
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// On a folder that cannot be written the start's tidying writes nothing.
TEST(ArchiveFolderTidying, a_folder_that_cannot_be_written_is_left_as_it_is)
{
    qd::test::TempDir dir;
    touch(dir.path() / "~create-cl0002.mdb.tmp");
    touch(dir.path() / "list2.dat.tmp");
    qd::test::ReadOnlyFolder read_only(dir.path());
    if (!read_only.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_TRUE(tidy_archive_folder(dir.str()).empty());
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"list2.dat.tmp", "~create-cl0002.mdb.tmp"}));
}

// A creation that fails leaves nothing (neither its work file nor a file of
// the archive's name) and names the archive, never its work file; one whose
// name is taken leaves the file there as it is.
TEST(ArchiveCreation, a_creation_that_fails_leaves_nothing_and_names_the_archive)
{
    qd::test::TempDir dir;
    try {
        create_archive_whole(dir.str(), "cl0002.mdb", [](const fs::path& work) {
            create_cup_database(work, "Coppa Uefa", "2024/2025");
            throw qd::db::DbError(qd::db::err::io_error, "no room", qd::db::DbErrorKind::DiskFull,
                                  work.filename().string());
        });
        ADD_FAILURE() << "the creation was told as done";
    } catch (const qd::db::DbError& e) {
        EXPECT_EQ(e.kind(), qd::db::DbErrorKind::DiskFull);
        EXPECT_EQ(e.subject(), "cl0002.mdb");
    }
    EXPECT_TRUE(names_in(dir.path()).empty());

    touch(dir.path() / "cl0003.mdb", "a user's file");
    try {
        create_archive_whole(dir.str(), "cl0003.mdb",
                             [](const fs::path& work) { create_cup_database(work, "Coppa Uefa", "2024/2025"); });
        ADD_FAILURE() << "a file was replaced";
    } catch (const qd::db::DbError& e) {
        EXPECT_EQ(e.code(), qd::db::err::database_exists);
    }
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"cl0003.mdb"});
    EXPECT_EQ(qd::rt::read_file_bytes((dir.path() / "cl0003.mdb").string()), "a user's file");
}

// A creation whose work file an earlier creation left (no start between)
// is made whole all the same, under the archive's name.
TEST(ArchiveCreation, a_work_file_left_behind_is_made_anew)
{
    qd::test::TempDir dir;
    touch(dir.path() / creation_work_name("cl0001.mdb"), "half a database");
    EXPECT_EQ(create_cup_archive(dir.str(), "Coppa Uefa", "2024/2025"), "cl0001.mdb");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"cl0001.mdb"});
    qd::db::Database d = qd::db::Database::open(dir.path() / "cl0001.mdb", {.read_only = true});
    EXPECT_EQ(d.scalar("SELECT serie FROM desc").to_text(), "Coppa Uefa");
}
