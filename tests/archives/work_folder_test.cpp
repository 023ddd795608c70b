// The work folder of an analysis whose archive folder cannot be written: a
// folder of the program's own in the temporary folder, which a later start
// removes once the program that made it has ended, however it ended.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "archives/archive_folder.h"
#include "platform/db/db.h"
#include "tests/archives/working_program.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::archives::remove_abandoned_work_folders;
using qd::test::WorkingProgram;

// What a start removes from the temporary folder: the work folder of a
// program ended by SIGTERM or SIGKILL, whatever it holds (a link in it is
// removed, never followed); never a folder a running program holds, a link,
// a folder without the mark of a work folder, one named otherwise or another
// user's.
TEST(WorkFolder, a_start_removes_the_work_folders_of_ended_programs_alone)
{
    qd::test::TempDir dir;
    const fs::path archives = dir.path() / "archivi";
    fs::create_directories(archives);
    qd::test::ReadOnlyFolder read_only(archives);
    if (!read_only.made()) GTEST_SKIP() << "the archive folder cannot be made read-only here";

    // Each case leaves something in the temporary folder `temp` (beside it,
    // `outside`, a folder no start should touch) and names what to look at.
    struct Left {
        fs::path looked_at;           // in the temporary folder
        fs::path kept_elsewhere = {};  // a file that must stay whatever happens
    };
    struct Case {
        const char* what;
        std::function<Left(const fs::path& temp, const fs::path& outside, WorkingProgram& program)> leave;
        bool removed;
    };
    const Case cases[] = {
        {"a program ended by SIGTERM",
         [](const fs::path&, const fs::path&, WorkingProgram& p) {
             p.end(SIGTERM);
             return Left{p.folder()};
         },
         true},
        {"a program ended by SIGKILL",
         [](const fs::path&, const fs::path&, WorkingProgram& p) {
             p.end(SIGKILL);
             return Left{p.folder()};
         },
         true},
        {"a running program",
         [](const fs::path&, const fs::path&, WorkingProgram& p) { return Left{p.folder()}; }, false},
        {"an ended program's folder holding a link to a folder outside",
         [](const fs::path&, const fs::path& outside, WorkingProgram& p) {
             p.end(SIGKILL);
             std::ofstream(outside / "keep.txt") << "mine";
             fs::create_directory_symlink(outside, p.folder() / "out");
             return Left{p.folder(), outside / "keep.txt"};
         },
         true},
        {"a link of a work folder's name to an ended program's folder",
         [](const fs::path& temp, const fs::path& outside, WorkingProgram& p) {
             p.end(SIGKILL);
             const fs::path moved = outside / "moved";
             fs::rename(p.folder(), moved);
             fs::create_directory_symlink(moved, temp / "quadrivo-work-Link00");
             return Left{temp / "quadrivo-work-Link00", moved / "tmp.mdb"};
         },
         false},
        {"an ended program's folder under another name",
         [](const fs::path& temp, const fs::path&, WorkingProgram& p) {
             p.end(SIGKILL);
             fs::rename(p.folder(), temp / "quadrivo-work-kept");
             return Left{temp / "quadrivo-work-kept"};
         },
         false},
        {"a folder of a work folder's name without the mark",
         [](const fs::path& temp, const fs::path&, WorkingProgram& p) {
             p.end(SIGKILL);
             for (const fs::directory_entry& e : fs::directory_iterator(p.folder()))
                 if (e.path().filename() != "tmp.mdb") fs::remove(e.path());
             return Left{p.folder()};
         },
         false},
        {"another user's ended program's folder",
         [](const fs::path&, const fs::path&, WorkingProgram& p) {
             p.end(SIGKILL);
             if (::geteuid() == 0) (void)!::chown(p.folder().c_str(), 46102, 46102);
             return Left{p.folder()};
         },
         ::geteuid() != 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path temp = dir.path() / "tmp", outside = dir.path() / "outside";
        fs::remove_all(temp);
        fs::remove_all(outside);
        fs::create_directories(temp);
        fs::create_directories(outside);
        WorkingProgram program(temp, archives);
        ASSERT_FALSE(program.folder().empty()) << "the program made no work folder";
        ASSERT_EQ(program.folder().parent_path(), temp);
        ASSERT_TRUE(fs::exists(program.folder() / "tmp.mdb"));
        const Left left = c.leave(temp, outside, program);

        EXPECT_EQ(remove_abandoned_work_folders(temp.string()), c.removed ? 1 : 0);
        EXPECT_EQ(!fs::exists(fs::symlink_status(left.looked_at)), c.removed) << left.looked_at;
        if (!left.kept_elsewhere.empty()) EXPECT_TRUE(fs::exists(left.kept_elsewhere)) << left.kept_elsewhere;
        // A running program's folder keeps what it holds.
        if (!c.removed && fs::is_directory(fs::symlink_status(left.looked_at)))
            EXPECT_TRUE(fs::exists(left.looked_at / "tmp.mdb"));
    }
}

// Programs in the middle of an analysis, each on a folder it cannot write
// (its work database made anew and filled again and again in its own work
// folder, as a search does), while other programs of the same user start
// (each start removes the work folders of ended programs): no running
// program's work folder, nor a file of it, goes. Some programs make their
// work folder while the starts run.
TEST(WorkFolder, a_start_never_removes_the_work_folder_of_a_running_program)
{
    qd::test::TempDir dir;
    const fs::path archives = dir.path() / "archivi";
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(archives);
    fs::create_directories(temp);
    qd::test::ReadOnlyFolder read_only(archives);
    if (!read_only.made()) GTEST_SKIP() << "the archive folder cannot be made read-only here";

    constexpr int programs = 6, starts = 40, rounds = 150;
    // A program: its analysis, `rounds` times; exit status 0 when its work
    // folder and database were there every time.
    auto analysing = [&](int delay_rounds) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::setenv("TMPDIR", temp.c_str(), 1);
        for (int i = 0; i < delay_rounds; ++i) ::usleep(1000);
        int status = 0;
        try {
            std::string folder;
            for (int round = 0; round < rounds && status == 0; ++round) {
                const std::string now = qd::archives::work_folder(archives.string() + "/");
                if (folder.empty()) folder = now;
                if (now != folder) status = 3;
                qd::db::Database work = qd::db::Database::create_fresh(fs::path(now) / "tmp.mdb", {.scratch = true});
                work.execute("CREATE TABLE t (n INTEGER)");
                for (int n = 0; n < 20; ++n) work.execute("INSERT INTO t VALUES (?)", {n});
                if (work.scalar("SELECT count(*) FROM t").to_int() != 20) status = 4;
                work.close();
                if (!fs::exists(fs::path(now) / "tmp.mdb")) status = 5;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "analysis failed: %s\n", e.what());
            status = 2;
        }
        ::_exit(status);
    };
    std::vector<pid_t> running;
    for (int p = 0; p < programs; ++p) running.push_back(analysing(p % 2 ? 0 : 5 * p));
    std::vector<pid_t> starting;
    for (int s = 0; s < starts; ++s) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            qd::archives::remove_abandoned_work_folders(temp.string());
            ::_exit(0);
        }
        starting.push_back(pid);
        ::usleep(500);
    }
    for (pid_t pid : starting) ::waitpid(pid, nullptr, 0);
    for (pid_t pid : running) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a running program lost its work folder (status " << WEXITSTATUS(status) << ")";
    }
}

// A running program whose work folder is taken away (by hand, by a cleaner
// of the temporary folder) makes a new one for its next analysis, and
// never writes into the place of the one that went.
TEST(WorkFolder, a_running_program_whose_work_folder_went_makes_a_new_one)
{
    qd::test::TempDir dir;
    const fs::path archives = dir.path() / "archivi";
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(archives);
    fs::create_directories(temp);
    qd::test::ReadOnlyFolder read_only(archives);
    if (!read_only.made()) GTEST_SKIP() << "the archive folder cannot be made read-only here";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", temp.c_str(), 1);
        int status = 0;
        try {
            const std::string first = qd::archives::work_folder(archives.string() + "/");
            qd::db::Database::create_fresh(fs::path(first) / "tmp.mdb", {.scratch = true}).close();
            fs::remove_all(first);
            const std::string second = qd::archives::work_folder(archives.string() + "/");
            qd::db::Database work = qd::db::Database::create_fresh(fs::path(second) / "tmp.mdb", {.scratch = true});
            work.execute("CREATE TABLE t (n INTEGER)");
            work.close();
            if (!fs::exists(fs::path(second) / "tmp.mdb")) status = 3;
            // The new folder is held as the first was: no start removes it.
            if (qd::archives::remove_abandoned_work_folders(temp.string()) != 0 || !fs::exists(second)) status = 4;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the analysis failed: %s\n", e.what());
            status = 2;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the analysis after the folder went failed";
}
