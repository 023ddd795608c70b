// A save, a duplicate or an import of the systems folder ended by a crash at
// any of its file steps (every write, flush, rename and delete), then the
// manager's set-up: the folder holds exactly what it held before or exactly
// what the change makes, names, letter case and bytes, never a mix. The
// set-up itself is ended at each of its steps too, and run again.
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "systems/system_store.h"
#include "tests/support/crash_points.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"

using namespace qd::systems;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

namespace {

// One change of the folder, given the systems folder and an import's folder.
using Change = std::function<void(const SystemStore& systems, const fs::path& source)>;

struct Row {
    const char* what;
    Files before;             // the systems folder
    Files source;             // the folder an import reads
    std::vector<Change> changes;  // run one after another, each all or nothing
    Files after;
};

Change save(std::string name, SystemKind kind, std::string bytes) {
    return [=](const SystemStore& s, const fs::path&) { s.save(name, kind, bytes); };
}
Change duplicate(std::string from, std::string to) {
    return [=](const SystemStore& s, const fs::path&) { s.duplicate(from, to); };
}
Change import(std::string name, SystemKind kind) {
    return [=](const SystemStore& s, const fs::path& source) { s.import_from(source, name, kind); };
}

std::string shown(const Files& files) {
    std::ostringstream out;
    out << "{";
    for (const auto& [name, bytes] : files) out << " " << name << "=\"" << bytes << "\"";
    out << " }";
    return out.str();
}

void set_up(const fs::path& folder) { SystemStore(folder).delete_temp_files(); }

const std::vector<Row>& rows() {
    using K = SystemKind;
    static const std::vector<Row> r = {
        {"a save under a new name",
         {{"betanus.dat", "beta"}},
         {},
         {save("alfa", K::FootballDecomposition, "new alfa#")},
         {{"alfascp.dat", "new alfa#"}, {"betanus.dat", "beta"}}},
        {"a save over the same kind",
         {{"alfanus.dat", "old alfa"}, {"betanuf.dat", "beta##"}},
         {},
         {save("alfa", K::FootballSystem, "new alfa")},
         {{"alfanus.dat", "new alfa"}, {"betanuf.dat", "beta##"}}},
        {"a save over a name holding other kinds",
         {{"alfanus.dat", "old alfa"}, {"alfanuf.dat", "old alfa##"}, {"betascf.dat", "beta###"}},
         {},
         {save("alfa", K::FootballDecomposition, "new alfa#")},
         {{"alfascp.dat", "new alfa#"}, {"betascf.dat", "beta###"}}},
        {"a save over the name in other capitals",
         {{"Abcnus.dat", "old Abc"}, {"ABCscf.dat", "old ABC###"}, {"abcdnus.dat", "abcd"}},
         {},
         {save("abc", K::FootballSystem, "new abc")},
         {{"abcdnus.dat", "abcd"}, {"abcnus.dat", "new abc"}}},
        {"a duplicate under a new name",
         {{"itn3nus.dat", "itn3"}, {"itn3scp.dat", "itn3#"}, {"itn3nuf.dat", "itn3##"}, {"alfascf.dat", "alfa###"}},
         {},
         {duplicate("itn3", "dupx")},
         {{"alfascf.dat", "alfa###"},
          {"dupxnuf.dat", "itn3##"},
          {"dupxnus.dat", "itn3"},
          {"dupxscp.dat", "itn3#"},
          {"itn3nuf.dat", "itn3##"},
          {"itn3nus.dat", "itn3"},
          {"itn3scp.dat", "itn3#"}}},
        {"a duplicate over a name holding other kinds in other capitals",
         {{"itn3nus.dat", "itn3"}, {"itn3scf.dat", "itn3###"}, {"DUPXscp.dat", "old DUPX#"}, {"dupxnus.dat", "old dupx"}},
         {},
         {duplicate("itn3", "dupx")},
         {{"dupxnus.dat", "itn3"}, {"dupxscf.dat", "itn3###"}, {"itn3nus.dat", "itn3"}, {"itn3scf.dat", "itn3###"}}},
        {"an import under a new name",
         {{"betanus.dat", "beta"}},
         {{"abcscp.dat", "imported abc#"}, {"abcnus.dat", "not imported"}},
         {import("abc", K::FootballDecomposition)},
         {{"abcscp.dat", "imported abc#"}, {"betanus.dat", "beta"}}},
        {"an import over the same kind",
         {{"abcscp.dat", "old abc#"}, {"abcnus.dat", "abc kept"}},
         {{"abcscp.dat", "imported abc#"}},
         {import("abc", K::FootballDecomposition)},
         {{"abcnus.dat", "abc kept"}, {"abcscp.dat", "imported abc#"}}},
        {"two imports one after the other",
         {{"abcscp.dat", "old abc#"}},
         {{"abcscp.dat", "imported abc#"}, {"xyznuf.dat", "imported xyz##"}},
         {import("abc", K::FootballDecomposition), import("xyz", K::F1System)},
         {{"abcscp.dat", "imported abc#"}, {"xyznuf.dat", "imported xyz##"}}},
    };
    return r;
}

// The folder after each whole change, the one before first.
std::vector<Files> whole_states(const Row& row) {
    qd::test::TempDir dir, source;
    qd::test::put_folder_files(dir.path(), row.before);
    qd::test::put_folder_files(source.path(), row.source);
    std::vector<Files> states{qd::test::folder_files(dir.path())};
    for (const Change& c : row.changes) {
        c(SystemStore(dir.path()), source.path());
        states.push_back(qd::test::folder_files(dir.path()));
    }
    return states;
}

}  // namespace

TEST(SystemsFolderCrash, a_change_cut_short_at_any_step_is_wholly_undone_or_wholly_done_by_the_set_up) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        const std::vector<Files> states = whole_states(row);
        ASSERT_EQ(states.back(), row.after) << shown(states.back());
        int points = 0;
        for (int step = 1;; ++step) {
            ASSERT_LT(step, 400) << "the change never ends";
            qd::test::TempDir dir, source;
            qd::test::put_folder_files(dir.path(), row.before);
            qd::test::put_folder_files(source.path(), row.source);
            const qd::test::CrashOutcome cut = qd::test::run_killed_at_step(dir.path(), step, [&] {
                for (const Change& c : row.changes) c(SystemStore(dir.path()), source.path());
            });
            ASSERT_NE(cut.run, qd::test::CrashRun::Threw) << "step " << step;
            if (cut.run == qd::test::CrashRun::Finished) break;
            ++points;
            const Files left = qd::test::folder_files(dir.path());
            // The set-up ended at each of its own steps, then run whole.
            for (int again = 1;; ++again) {
                ASSERT_LT(again, 400) << "the set-up never ends";
                qd::test::put_folder_files(dir.path(), left);
                const qd::test::CrashOutcome setup = qd::test::run_killed_at_step(dir.path(), again, [&] { set_up(dir.path()); });
                ASSERT_NE(setup.run, qd::test::CrashRun::Threw);
                set_up(dir.path());
                const Files now = qd::test::folder_files(dir.path());
                EXPECT_TRUE(std::find(states.begin(), states.end(), now) != states.end())
                    << "killed before \"" << cut.step << "\" (step " << step << ")"
                    << (setup.run == qd::test::CrashRun::Killed ? ", the set-up killed before \"" + setup.step + "\""
                                                                : std::string())
                    << "\nleft " << shown(left) << "\nafter the set-up " << shown(now) << "\nbefore "
                    << shown(states.front()) << "\nafter " << shown(states.back());
                if (setup.run == qd::test::CrashRun::Finished) break;
            }
            EXPECT_EQ(qd::test::folder_files(source.path()), row.source) << "an import's folder is only read";
        }
        EXPECT_GE(points, 2) << "the change's file steps are seen";
    }
}

// A set-up that cannot end the change (the disk refuses to put an old file
// back) deletes none of the change's files, its temporaries included, and no
// system is renamed meanwhile; the next set-up ends the change.
TEST(SystemsFolderCrash, a_set_up_that_cannot_end_the_change_keeps_its_files_for_the_next) {
    const Files before = {{"alfanus.dat", "old alfa"}, {"alfanuf.dat", "old alfa##"}, {"gammanus.dat", "gamma"}};
    const std::string aside(kSetAsideSuffix);
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 400) << "the save never set an old file aside";
        qd::test::TempDir dir;
        qd::test::put_folder_files(dir.path(), before);
        const qd::test::CrashOutcome cut = qd::test::run_killed_at_step(
            dir.path(), step, [&] { SystemStore(dir.path()).save("alfa", SystemKind::FootballDecomposition, "new"); });
        ASSERT_EQ(cut.run, qd::test::CrashRun::Killed);
        const Files left = qd::test::folder_files(dir.path());
        if (!left.count("alfanus.dat" + aside) && !left.count("alfanuf.dat" + aside)) continue;
        {
            qd::test::ScopedFileFault refused([aside](qd::rt::FileOperation op, const std::string& path) {
                const bool set_aside = path.size() > aside.size() && path.compare(path.size() - aside.size(), aside.size(), aside) == 0;
                return op == qd::rt::FileOperation::Rename && set_aside ? EIO : 0;
            });
            set_up(dir.path());
            EXPECT_EQ(qd::test::folder_files(dir.path()), left);
            EXPECT_THROW(SystemStore(dir.path()).rename("gamma", SystemKind::FootballSystem, "delta"), qd::FileError);
            EXPECT_EQ(qd::test::folder_files(dir.path()), left);
        }
        set_up(dir.path());
        EXPECT_EQ(qd::test::folder_files(dir.path()), before);
        break;
    }
}

// A failure after the change is made (an old file that cannot be deleted)
// leaves it made: the save succeeds, the list holds the new system, and
// the set-up deletes what is left of the old one.
TEST(SystemsFolderCrash, a_failure_after_the_change_is_made_is_ended_by_the_set_up) {
    qd::test::TempDir dir;
    qd::test::put_folder_files(dir.path(), {{"Alfanus.dat", "old alfa"}, {"betanus.dat", "beta"}});
    SystemStore store(dir.path());
    {
        qd::test::ScopedFileFault fault(qd::test::removing_fails(dir.str(), {"Alfanus.dat.bak.tmp"}, EIO));
        store.save("alfa", SystemKind::FootballDecomposition, "new alfa#");
    }
    std::vector<std::string> listed;
    for (const ListedSystem& s : store.list()) listed.push_back(s.tag());
    EXPECT_EQ(listed, (std::vector<std::string>{"beta", "alfa#"}));
    set_up(dir.path());
    EXPECT_EQ(qd::test::folder_files(dir.path()), (Files{{"alfascp.dat", "new alfa#"}, {"betanus.dat", "beta"}}));
}

// A change that cannot be ended (the disk refuses to put an old file back,
// or to delete one) stops only the changes of its own files: a save, a
// duplicate and an import of other systems are made meanwhile, a save of its
// own name is refused with its files as they were, and once the disk lets it
// the set-up ends it. A record an earlier version left over a folder it had
// set aside in a file's place ends, and the folder stays with what it holds.
TEST(SystemsFolderCrash, a_change_that_cannot_be_ended_stops_only_the_changes_of_its_own_files) {
    using K = SystemKind;
    struct Stuck {
        const char* what;
        std::function<void(const fs::path&)> make;      // leaves it in the folder
        std::function<int(qd::rt::FileOperation, const std::string&)> fault;  // what the disk refuses meanwhile
        Files ended;                                     // its files once ended
        std::string own_name;                            // a save of it is refused ("" none)
    };
    struct Path {
        const char* what;
        Files source;
        Change change;
        Files made;  // the other systems after it
    };
    const std::string aside(kSetAsideSuffix);
    auto of_alfa_set_aside = [aside](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        return name.rfind("alfa", 0) == 0 && name.size() > aside.size() &&
               name.compare(name.size() - aside.size(), aside.size(), aside) == 0;
    };
    const Files old_alfa = {{"alfanus.dat", "old alfa"}, {"alfanuf.dat", "old alfa##"}};
    const Stuck stucks[] = {
        {"a save cut short that cannot be undone",
         [old_alfa](const fs::path& dir) {
             for (int step = 1; step < 400; ++step) {
                 qd::test::put_folder_files(dir, old_alfa);
                 qd::test::run_killed_at_step(
                     dir, step, [&] { SystemStore(dir).save("alfa", K::FootballDecomposition, "new alfa#"); });
                 // Killed while the old files were set aside, before the change was made.
                 const Files left = qd::test::folder_files(dir);
                 const auto record = left.find(std::string(kChangeRecord));
                 if (record != left.end() && record->second.find("\nprepared\n") != std::string::npos &&
                     (left.count("alfanus.dat" + std::string(kSetAsideSuffix)) ||
                      left.count("alfanuf.dat" + std::string(kSetAsideSuffix))))
                     return;
             }
             ADD_FAILURE() << "the save never set an old file aside";
         },
         [of_alfa_set_aside](qd::rt::FileOperation op, const std::string& path) {
             return op == qd::rt::FileOperation::Rename && of_alfa_set_aside(path) ? EIO : 0;
         },
         old_alfa, "alfa"},
        {"a save made whose old files cannot be deleted",
         [old_alfa, of_alfa_set_aside](const fs::path& dir) {
             qd::test::put_folder_files(dir, old_alfa);
             qd::test::ScopedFileFault refused([of_alfa_set_aside](qd::rt::FileOperation op, const std::string& path) {
                 return op == qd::rt::FileOperation::Remove && of_alfa_set_aside(path) ? EIO : 0;
             });
             SystemStore(dir).save("alfa", K::FootballDecomposition, "new alfa#");
         },
         [of_alfa_set_aside](qd::rt::FileOperation op, const std::string& path) {
             return op == qd::rt::FileOperation::Remove && of_alfa_set_aside(path) ? EIO : 0;
         },
         {{"alfascp.dat", "new alfa#"}}, "alfa"},
        {"a record an earlier version left over a folder it set aside",
         [](const fs::path& dir) {
             qd::test::put_folder_files(dir, {{"newscp.dat", "new#"},
                                              {std::string(kChangeRecord),
                                               "quadrivo systems change\ncommitted\nnew newscp.dat\nold newscp.dat\nend\n"}});
             fs::create_directory(dir / "newscp.dat.bak.tmp");
             std::ofstream(dir / "newscp.dat.bak.tmp" / "mine.txt") << "the user's";
         },
         {}, {{"newscp.dat", "new#"}, {"newscp.dat.bak.tmp", ""}}, ""},
    };
    const Path paths[] = {
        {"a save of another name", {}, save("beta", K::FootballSystem, "new beta"),
         {{"betanus.dat", "new beta"}, {"gammanus.dat", "gamma"}}},
        {"a duplicate of another system", {}, duplicate("gamma", "delta"),
         {{"deltanus.dat", "gamma"}, {"gammanus.dat", "gamma"}}},
        {"an import of another name", {{"xyznuf.dat", "xyz##"}}, import("xyz", K::F1System),
         {{"gammanus.dat", "gamma"}, {"xyznuf.dat", "xyz##"}}},
    };
    for (const Stuck& stuck : stucks)
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(stuck.what) + ", then " + path.what);
            qd::test::TempDir dir, source;
            qd::test::put_folder_files(source.path(), path.source);
            stuck.make(dir.path());
            std::ofstream(dir.path() / "gammanus.dat", std::ios::binary) << "gamma";
            {
                qd::test::ScopedFileFault refused(stuck.fault ? qd::rt::FileFault(stuck.fault) : qd::rt::FileFault());
                set_up(dir.path());
                const Files left = qd::test::folder_files(dir.path());
                ASSERT_NO_THROW(path.change(SystemStore(dir.path()), source.path()));
                for (const auto& [name, bytes] : path.made) {
                    ASSERT_TRUE(qd::test::folder_files(dir.path()).count(name)) << name;
                    EXPECT_EQ(qd::test::folder_files(dir.path()).at(name), bytes) << name;
                }
                if (!stuck.own_name.empty()) {
                    const Files before_own = qd::test::folder_files(dir.path());
                    EXPECT_THROW(SystemStore(dir.path()).save(stuck.own_name, K::FootballSystem, "again"), qd::FileError);
                    EXPECT_EQ(qd::test::folder_files(dir.path()), before_own) << "its files as they were";
                }
                // And another after it: the change left stops no later one.
                ASSERT_NO_THROW(SystemStore(dir.path()).save("omega", K::F1Decomposition, "omega###"));
                for (const auto& [name, bytes] : left) {
                    if (name.rfind("alfa", 0) == 0 || name.rfind("newscp", 0) == 0) {
                        EXPECT_TRUE(qd::test::folder_files(dir.path()).count(name)) << name << " kept for the next try";
                    }
                }
            }
            set_up(dir.path());
            Files expected = stuck.ended;
            for (const auto& f : path.made) expected.insert(f);
            expected["omegascf.dat"] = "omega###";
            EXPECT_EQ(qd::test::folder_files(dir.path()), expected) << shown(qd::test::folder_files(dir.path()));
            if (fs::is_directory(dir.path() / "newscp.dat.bak.tmp")) {
                EXPECT_EQ(qd::rt::read_file_bytes((dir.path() / "newscp.dat.bak.tmp" / "mine.txt").string()), "the user's");
            }
        }
}
