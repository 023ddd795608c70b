// A new archive comes into the folder whole or not at all, and the start's
// tidying removes only what the program's own writes left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "archives/archive_creation.h"
#include "archives/cup_archive.h"
#include "platform/db/db.h"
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
// to undo a change into it), nor a file of a name the program does not make.
TEST(ArchiveFolderTidying, the_start_removes_only_the_leftovers_of_the_programs_own_writes)
{
    struct Case {
        const char* file;
        bool removed;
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
        // The journal and lock file of an archive that is gone.
        {"cl0009.mdb-journal", true},
        {"cl0009.ldb", true},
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
        {"~create-cl02.mdb.tmp", false},
        {"notes.tmp", false},
        {"drawtc.mdb-journal", false},
        {"tmp100.zlb.tmp", false},
        {"lista.dat.tmp", false},
    };
    qd::test::TempDir dir;
    for (const Case& c : cases) touch(dir.path() / c.file);
    const std::vector<std::string> removed = remove_interrupted_writes(dir.str());
    const std::set<std::string> left = names_in(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(!left.count(c.file), c.removed);
        EXPECT_EQ(std::find(removed.begin(), removed.end(), c.file) != removed.end(), c.removed);
    }
}

// On a folder that cannot be written the start's tidying writes nothing.
TEST(ArchiveFolderTidying, a_folder_that_cannot_be_written_is_left_as_it_is)
{
    qd::test::TempDir dir;
    touch(dir.path() / "~create-cl0002.mdb.tmp");
    touch(dir.path() / "list2.dat.tmp");
    qd::test::ReadOnlyFolder read_only(dir.path());
    if (!read_only.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_TRUE(remove_interrupted_writes(dir.str()).empty());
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
