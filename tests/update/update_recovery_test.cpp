// An update interrupted by the end of the process (a crash, a kill, a power
// cut) at any step, and the recovery that brings the archive folder wholly
// before or wholly after it; also when the recovery itself is interrupted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>
#include <set>

#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_apply.h"
#include "update/update_controller.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;
using qd::test::UpdateTextBuilder;
using Snapshot = std::map<std::string, std::string>;
using Hook = std::function<void(ApplyStep, int)>;

namespace {

constexpr int ended_at_step = 77;

// Two archives updated (a league and a cup), one created (so the lists are
// rebuilt), "lstupd" from an earlier update.
void make_folder(const fs::path& folder)
{
    archives::create_league_database(folder / "ca0001.mdb", {"A", "2025/2026", 4, 6});
    archives::create_cup_database(folder / "cl0001.mdb", "Coppa Italia", "2025/2026");
    archives::rebuild_catalogue_lists(folder.string());
    rt::write_file_atomic((folder / "lstupd").string(), "01/01/2020\r\n");
}

UpdateText the_update()
{
    return UpdateTextBuilder("05/01/2025")
        .block("ca0001.mdb", 16, "A", "2025/2026", "4",
               {"x,77,1,Roma,Lazio,2,1,1,0,Inter,Milan,0,0,0,0,01/09/2026,02/09/2026"})
        .block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "", {"x,9,12/03/2026,Juve,Roma,1,0,2,1,,,,,Final,,Vero"})
        .block("ca0002.mdb", 3, "Ita", "2026/2027", "20", {"x,1,1"})
        .parsed();
}

void copy_folder(const fs::path& from, const fs::path& to)
{
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to / e.path().filename());
}

// The working files the update command keeps in the folder while it applies
// an update: the download and its text.
void write_working_files(const fs::path& folder)
{
    rt::write_file_atomic((folder / "tmp100.zlb").string(), "downloaded update");
    rt::write_file_atomic((folder / "tmp100.dat").string(), "its text");
}

// Runs `body` in a child process given a hook that ends the process (no
// unwinding, no cleanup) at the hook's call number `stop`. Returns the
// child's exit status: ended_at_step when it ended there, 0 when `body`
// finished first, 2 when it threw.
int run_ended_at(int stop, const std::function<void(const Hook&)>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int seen = 0;
        try {
            body([&](ApplyStep, int) {
                if (seen++ == stop) ::_exit(ended_at_step);
            });
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::pair<ApplyStep, int>> steps_of(const std::function<void(const Hook&)>& body)
{
    std::vector<std::pair<ApplyStep, int>> steps;
    body([&](ApplyStep s, int k) { steps.emplace_back(s, k); });
    return steps;
}

std::string step_name(const std::pair<ApplyStep, int>& s)
{
    static const char* names[] = {"Stage",   "Fill",  "Backup",     "Mark",    "Replace",
                                  "Restore", "Lists", "LastUpdate", "Cleanup", "Unmark"};
    return std::string(names[static_cast<int>(s.first)]) + "/" + std::to_string(s.second);
}

struct Versions {
    test::TempDir template_dir;
    Snapshot before;
    Snapshot after;
    Versions()
    {
        make_folder(template_dir.path());
        before = test::folder_snapshot(template_dir.path());
        test::TempDir done;
        copy_folder(template_dir.path(), done.path());
        apply_archive_update(done.str(), the_update(), {});
        after = test::folder_snapshot(done.path());
    }
    // "before", "after" or what differs from each.
    std::string which(const fs::path& folder) const
    {
        const Snapshot now = test::folder_snapshot(folder);
        if (now == before) return "before";
        if (now == after) return "after";
        std::string diff;
        for (const auto& [name, bytes] : now) {
            const bool in_before = before.count(name) && before.at(name) == bytes;
            const bool in_after = after.count(name) && after.at(name) == bytes;
            diff += " " + name + (in_before ? (in_after ? "" : "(old)") : (in_after ? "(new)" : "(neither)"));
        }
        return "mixed:" + diff;
    }
};

}  // namespace

TEST(UpdateRecovery, a_process_ended_at_any_step_of_the_update_is_recovered_whole)
{
    const Versions v;
    ASSERT_NE(v.before, v.after);
    const UpdateText text = the_update();
    const auto apply_with = [&](const fs::path& folder) {
        return [&text, folder](const Hook& hook) {
            ApplyOptions o;
            o.before_step = hook;
            apply_archive_update(folder.string(), text, o);
        };
    };
    test::TempDir probe;
    copy_folder(v.template_dir.path(), probe.path());
    const auto steps = steps_of(apply_with(probe.path()));
    ASSERT_GE(steps.size(), 14u);
    std::set<std::string> outcomes;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string at = step_name(steps[i]);
        test::TempDir dir;
        copy_folder(v.template_dir.path(), dir.path());
        ASSERT_EQ(run_ended_at(static_cast<int>(i), apply_with(dir.path())), ended_at_step) << at;
        const RecoveryResult r = recover_interrupted_update(dir.str());
        const std::string state = v.which(dir.path());
        EXPECT_TRUE(state == "before" || state == "after") << "ended at " << at << ": " << state;
        // Once the record is written the update is completed, never lost.
        const bool marked = steps[i].first > ApplyStep::Mark;
        EXPECT_EQ(state, marked ? "after" : "before") << at;
        if (marked) EXPECT_EQ(r.outcome, RecoveryOutcome::Completed) << at;
        outcomes.insert(state);
        // A second recovery finds nothing to do; the update can run again.
        EXPECT_EQ(recover_interrupted_update(dir.str()).outcome, RecoveryOutcome::Clean) << at;
        if (state == "before") {
            apply_archive_update(dir.str(), text, {});
            EXPECT_EQ(v.which(dir.path()), "after") << at;
        }
    }
    EXPECT_EQ(outcomes.size(), 2u);
}

// A process ended while it applied an update leaves the update command's
// working files beside the archives; the start's recovery removes them with
// the rest, whether it completes the update, rolls it back or refuses its
// record.
TEST(UpdateRecovery, the_start_leaves_no_working_file_of_an_update_ended_at_any_step)
{
    const Versions v;
    const UpdateText text = the_update();
    const auto apply_with = [&](const fs::path& folder) {
        return [&text, folder](const Hook& hook) {
            ApplyOptions o;
            o.before_step = hook;
            apply_archive_update(folder.string(), text, o);
        };
    };
    test::TempDir probe;
    copy_folder(v.template_dir.path(), probe.path());
    const std::size_t steps = steps_of(apply_with(probe.path())).size();
    for (std::size_t i = 0; i < steps; ++i) {
        test::TempDir dir;
        copy_folder(v.template_dir.path(), dir.path());
        write_working_files(dir.path());
        ASSERT_EQ(run_ended_at(static_cast<int>(i), apply_with(dir.path())), ended_at_step) << i;
        recover_update_at_start(dir.str());
        // Exactly the folder before or after the update: no tmp100.* left.
        const std::string state = v.which(dir.path());
        EXPECT_TRUE(state == "before" || state == "after") << "ended at step " << i << ": " << state;
    }
    // A record the recovery refuses stays, the working files go.
    test::TempDir refused;
    copy_folder(v.template_dir.path(), refused.path());
    write_working_files(refused.path());
    rt::write_file_atomic((refused.path() / "updstep").string(), "damaged");
    EXPECT_THROW(recover_update_at_start(refused.str()), UpdateError);
    Snapshot expected = v.before;
    expected["updstep"] = "damaged";
    EXPECT_EQ(test::folder_snapshot(refused.path()), expected);
}

TEST(UpdateRecovery, a_recovery_ended_at_any_step_is_completed_by_the_next_one)
{
    const Versions v;
    const UpdateText text = the_update();
    test::TempDir probe;
    copy_folder(v.template_dir.path(), probe.path());
    const auto apply_steps = steps_of([&](const Hook& hook) {
        ApplyOptions o;
        o.before_step = hook;
        apply_archive_update(probe.str(), text, o);
    });
    int interrupted_recoveries = 0;
    for (std::size_t i = 0; i < apply_steps.size(); ++i) {
        // The folder as the ended update leaves it.
        test::TempDir ended;
        copy_folder(v.template_dir.path(), ended.path());
        ASSERT_EQ(run_ended_at(static_cast<int>(i), [&](const Hook& hook) {
                      ApplyOptions o;
                      o.before_step = hook;
                      apply_archive_update(ended.str(), text, o);
                  }),
                  ended_at_step);
        test::TempDir count_dir;
        copy_folder(ended.path(), count_dir.path());
        const auto recovery_steps = steps_of([&](const Hook& hook) {
            recover_interrupted_update(count_dir.str(), {hook});
        });
        for (std::size_t j = 0; j < recovery_steps.size(); ++j) {
            const std::string at = step_name(apply_steps[i]) + " then " + step_name(recovery_steps[j]);
            test::TempDir dir;
            copy_folder(ended.path(), dir.path());
            ASSERT_EQ(run_ended_at(static_cast<int>(j),
                                   [&](const Hook& hook) { recover_interrupted_update(dir.str(), {hook}); }),
                      ended_at_step)
                << at;
            ++interrupted_recoveries;
            recover_interrupted_update(dir.str());
            const std::string state = v.which(dir.path());
            EXPECT_EQ(state, apply_steps[i].first > ApplyStep::Mark ? "after" : "before") << at << ": " << state;
        }
    }
    EXPECT_GT(interrupted_recoveries, 10);
}

TEST(UpdateRecovery, an_update_ended_while_it_undoes_a_failed_replacement_is_recovered_whole)
{
    // The second replacement fails (a refused rename, simulated by a throw):
    // the first archive, already replaced, is put back. The process ends at
    // each step of that undoing.
    const Versions v;
    const UpdateText text = the_update();
    const auto failing_apply = [&](const fs::path& folder) {
        return [&text, folder](const Hook& after_failure) {
            bool failed = false;
            ApplyOptions o;
            o.before_step = [&](ApplyStep s, int k) {
                if (failed) after_failure(s, k);
                if (!failed && s == ApplyStep::Replace && k == 1) {
                    failed = true;
                    throw Error("rename refused");
                }
            };
            apply_archive_update(folder.string(), text, o);
        };
    };
    test::TempDir probe;
    copy_folder(v.template_dir.path(), probe.path());
    std::vector<std::pair<ApplyStep, int>> undo_steps;
    EXPECT_THROW(undo_steps = steps_of(failing_apply(probe.path())), Error);
    EXPECT_EQ(v.which(probe.path()), "before") << "the failure itself leaves the folder as it was";
    undo_steps.clear();
    try {
        failing_apply(probe.path())([&](ApplyStep s, int k) { undo_steps.emplace_back(s, k); });
    } catch (const Error&) {
    }
    ASSERT_GE(undo_steps.size(), 3u);  // Mark, Restore, Unmark at least
    ASSERT_EQ(undo_steps.front().first, ApplyStep::Mark);
    for (std::size_t n = 0; n < undo_steps.size(); ++n) {
        const std::string at = step_name(undo_steps[n]);
        test::TempDir dir;
        copy_folder(v.template_dir.path(), dir.path());
        ASSERT_EQ(run_ended_at(static_cast<int>(n), failing_apply(dir.path())), ended_at_step) << at;
        const RecoveryResult r = recover_interrupted_update(dir.str());
        // Before the record says "undo", the replacement is completed instead.
        EXPECT_EQ(v.which(dir.path()), n == 0 ? "after" : "before") << at;
        EXPECT_EQ(r.outcome, n == 0 ? RecoveryOutcome::Completed : RecoveryOutcome::RolledBack) << at;
    }
}

TEST(UpdateRecovery, leftovers_without_a_record_are_removed_and_other_files_kept)
{
    test::TempDir dir;
    make_folder(dir.path());
    const Snapshot before = test::folder_snapshot(dir.path());
    // Copies, their side files and lock files (also without the copy: the
    // process ended between the lock and the file), archives kept aside, an
    // archive's lock file nobody holds.
    for (const char* name : {"ca0001.mdb.upd", "ca0001.mdb.upd-journal", "ca0001.mdb.ldb", "cl0001.mdb.old",
                             "cl0001.mdb.old.tmp", "ca0009.mdb.upd", "updstep.tmp", "ca0002.mdb.ldb",
                             "cl0002.mdb.upd-journal", "ca0001.ldb"})
        rt::write_file_atomic((dir.path() / name).string(), "partial");
    // Not leftovers of an update: left alone; so is a lock file in use.
    const char* others[] = {"notes.old", "drawtc.mdb.upd", "ca0001.mdb.bak", "drawtc.ldb", "cl0001.ldb"};
    for (const char* name : others) rt::write_file_atomic((dir.path() / name).string(), "mine");
    const int held = ::open((dir.path() / "cl0001.ldb").c_str(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    const RecoveryResult r = recover_interrupted_update(dir.str());
    ::close(held);
    EXPECT_EQ(r.outcome, RecoveryOutcome::Discarded);
    Snapshot expected = before;
    for (const char* name : others) expected[name] = "mine";
    EXPECT_EQ(test::folder_snapshot(dir.path()), expected);
    EXPECT_FALSE(describe_recovery(r).empty());
    EXPECT_EQ(recover_interrupted_update(dir.str()).outcome, RecoveryOutcome::Clean);
}

TEST(UpdateRecovery, a_damaged_or_hostile_record_is_refused_and_nothing_is_touched)
{
    const char* cases[] = {
        "",                                                              // empty
        "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=0\r\n1,ca0001.mdb\r\n",  // no end line
        "updstep 2\r\nreplace\r\n05/01/2027\r\nlists=0\r\nend\r\n",          // unknown version
        "updstep 1\r\nmaybe\r\n05/01/2027\r\nlists=0\r\nend\r\n",            // unknown state
        "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=0\r\n1,../ca0001.mdb\r\nend\r\n",
        "updstep 1\r\nundo\r\n05/01/2027\r\nlists=0\r\n0,drawtc.mdb\r\nend\r\n",
        "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=0\r\n1,/etc/ca0001.mdb\r\nend\r\n",
        "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=0\r\n2,ca0001.mdb\r\nend\r\n",
    };
    for (const char* record : cases) {
        test::TempDir dir;
        make_folder(dir.path());
        rt::write_file_atomic((dir.path() / "ca0001.mdb.old").string(), "kept aside");
        rt::write_file_atomic((dir.path() / "updstep").string(), record);
        const Snapshot before = test::folder_snapshot(dir.path());
        EXPECT_THROW(recover_interrupted_update(dir.str()), UpdateError) << record;
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << record;
        // And the update is refused rather than applied over it.
        EXPECT_THROW(apply_archive_update(dir.str(), the_update(), {}), UpdateError) << record;
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << record;
    }
}

TEST(UpdateRecovery, a_record_written_by_the_update_completes_with_the_archives_real_spelling)
{
    // An archive spelled in capitals keeps its spelling through the record.
    test::TempDir dir;
    archives::create_league_database(dir.path() / "CA0001.MDB", {"A", "2025/2026", 4, 6});
    const UpdateText text = UpdateTextBuilder("07/02/2025").block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,5"}).parsed();
    ASSERT_EQ(run_ended_at(0,
                           [&](const Hook& hook) {
                               ApplyOptions o;
                               o.before_step = [&](ApplyStep s, int k) {
                                   if (s == ApplyStep::Replace) hook(s, k);
                               };
                               apply_archive_update(dir.str(), text, o);
                           }),
              ended_at_step);
    EXPECT_EQ(rt::read_file_bytes((dir.path() / "updstep").string()),
              "updstep 1\r\nreplace\r\n07/02/2025\r\nlists=0\r\n1,CA0001.MDB\r\nend\r\n");
    EXPECT_EQ(recover_interrupted_update(dir.str()).outcome, RecoveryOutcome::Completed);
    const Snapshot after = test::folder_snapshot(dir.path());
    EXPECT_EQ(after.count("ca0001.mdb"), 0u);
    EXPECT_EQ(after.at("lstupd"), "07/02/2025\r\n");
    EXPECT_EQ(after.size(), 2u) << "only the archive and lstupd";
    db::Database d = db::Database::open(dir.path() / "CA0001.MDB", {.read_only = true});
    EXPECT_EQ(d.scalar("SELECT c1 FROM calendario").to_text(), "5");
}

TEST(UpdateRecovery, while_another_process_updates_the_folder_a_start_recovers_nothing_and_an_update_is_refused)
{
    // A process ends while it holds the folder mid-replacement: its end
    // releases the folder. Meanwhile the folder is not touched by others.
    const Versions v;
    const UpdateText text = the_update();
    test::TempDir dir;
    copy_folder(v.template_dir.path(), dir.path());
    write_working_files(dir.path());  // the other process's
    int pipe_to_parent[2];
    int pipe_to_child[2];
    ASSERT_EQ(::pipe(pipe_to_parent), 0);
    ASSERT_EQ(::pipe(pipe_to_child), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ApplyOptions o;
        o.before_step = [&](ApplyStep s, int k) {
            if (s == ApplyStep::Replace && k == 1) {
                char c = 'x';
                (void)!::write(pipe_to_parent[1], &c, 1);  // halfway: tell the parent
                (void)!::read(pipe_to_child[0], &c, 1);    // and wait for it
                ::_exit(ended_at_step);
            }
        };
        try {
            apply_archive_update(dir.str(), text, o);
        } catch (...) {
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(pipe_to_parent[0], &c, 1), 1);
    const Snapshot halfway = test::folder_snapshot(dir.path());
    EXPECT_EQ(recover_interrupted_update(dir.str()).outcome, RecoveryOutcome::Busy);
    // The start keeps the other process's working files too.
    EXPECT_EQ(recover_update_at_start(dir.str()).outcome, RecoveryOutcome::Busy);
    EXPECT_THROW(apply_archive_update(dir.str(), text, {}), UpdateError);
    EXPECT_EQ(test::folder_snapshot(dir.path()), halfway);
    (void)!::write(pipe_to_child[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ended_at_step);
    EXPECT_EQ(recover_update_at_start(dir.str()).outcome, RecoveryOutcome::Completed);
    EXPECT_EQ(v.which(dir.path()), "after");
    for (int fd : {pipe_to_parent[0], pipe_to_parent[1], pipe_to_child[0], pipe_to_child[1]}) ::close(fd);
}

TEST(UpdateRecovery, a_process_killed_at_spread_moments_of_the_update_is_recovered_whole)
{
    // Kills that land inside steps too (a copy half written, a list file
    // half replaced), spread over the time an update takes.
    const Versions v;
    const UpdateText text = the_update();
    const auto run_until_killed = [&](const fs::path& folder, std::chrono::microseconds after) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                apply_archive_update(folder.string(), text, {});
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(after);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    };
    // How long an update takes here: the shortest of three runs, so that a
    // moment of load does not spread the kills past the update's end.
    std::chrono::microseconds took = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
        test::TempDir timing;
        copy_folder(v.template_dir.path(), timing.path());
        const auto t0 = std::chrono::steady_clock::now();
        apply_archive_update(timing.str(), text, {});
        took = std::min(took, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0));
    }
    constexpr int kills = 60;
    int killed = 0;
    std::set<std::string> outcomes;
    // Should most kills still come after the update ended (the machine was
    // busier while it was timed than now), the spread is tried again over a
    // shorter time: what is asserted is the state after every kill.
    for (int round = 0; round < 4 && killed <= kills / 4; ++round, took /= 2) {
        killed = 0;
        for (int i = 0; i < kills; ++i) {
            test::TempDir dir;
            copy_folder(v.template_dir.path(), dir.path());
            // From before the start to past the end (a fork costs time too).
            const auto after = took * (i + 1) * 3 / (2 * kills);
            if (run_until_killed(dir.path(), after)) ++killed;
            recover_interrupted_update(dir.str());
            const std::string state = v.which(dir.path());
            EXPECT_TRUE(state == "before" || state == "after") << "killed after " << after.count() << " us: " << state;
            outcomes.insert(state);
        }
    }
    EXPECT_GT(killed, kills / 4) << "the kills landed during the update (spread over " << took.count() * 2 << " us)";
}

namespace {

// A writer that ends in the middle of a transaction: a process opens the
// archive through the database engine, writes more rows than its page cache
// holds (so changed pages reach the file before the commit) and is killed
// before it commits. The archive is left with its hot journal.
void kill_writer_mid_transaction(const fs::path& archive, const std::string& table, const std::string& fields)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            db::Database d = db::Database::open(archive);
            d.execute("PRAGMA cache_size=2");
            d.begin();
            d.execute("DELETE FROM " + table);
            for (int i = 0; i < 3000; ++i)
                d.execute("INSERT INTO " + table + " (" + fields + ") VALUES (?, ?)", {db::Value(std::string(60, 'a' + i % 26) + std::to_string(i)),
                                       db::Value("Team " + std::to_string(i))});
            // Killed with the transaction open: nothing is rolled back or closed.
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
}

// An archive as the program opens it: the engine's check, the main table's
// rows, the description row's season.
struct ArchiveState {
    std::string check;
    std::int64_t rows = -1;
    std::string season;
};
ArchiveState archive_state(const fs::path& file)
{
    ArchiveState s;
    db::Database d = db::Database::open(file);
    s.check = d.scalar("PRAGMA integrity_check").to_text();
    const bool league = file.filename().string().starts_with("ca");
    s.rows = d.scalar(league ? "SELECT count(*) FROM calendario" : "SELECT count(*) FROM archivio").to_int();
    s.season = d.scalar("SELECT stagione FROM desc").to_text();
    return s;
}

}  // namespace

TEST(UpdateRecovery, an_update_over_archives_whose_writers_were_killed_mid_transaction_leaves_every_archive_whole)
{
    test::TempDir dir;
    make_folder(dir.path());
    const fs::path league = dir.path() / "ca0001.mdb";
    const fs::path cup = dir.path() / "cl0001.mdb";
    const std::string league_before = rt::read_file_bytes(league.string());
    kill_writer_mid_transaction(league, "calendario", "c1, c2");
    kill_writer_mid_transaction(cup, "archivio", "squadraA, squadraB");
    for (const fs::path& a : {league, cup}) {
        const fs::path journal(a.string() + "-journal");
        ASSERT_TRUE(fs::exists(journal)) << a;
        ASSERT_GT(fs::file_size(journal), 512u) << a;
    }
    ASSERT_NE(rt::read_file_bytes(league.string()), league_before) << "pages of the transaction reached the file";

    const ApplyResult r = apply_archive_update(dir.str(), the_update(), {});
    EXPECT_EQ(r.replaced, (std::vector<std::string>{"ca0001.mdb", "cl0001.mdb"}));
    // No journal lies beside any archive, and every archive opens whole with
    // the update's rows.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.ends_with("-journal") || name.ends_with("-wal")) << name;
    }
    struct Expected {
        const char* file;
        std::int64_t rows;
        const char* season;
    };
    for (const Expected& x : {Expected{"ca0001.mdb", 1, "2025/2026"}, Expected{"cl0001.mdb", 1, "2025/2026"},
                              Expected{"ca0002.mdb", 1, "2026/2027"}}) {
        const ArchiveState s = archive_state(dir.path() / x.file);
        EXPECT_EQ(s.check, "ok") << x.file;
        EXPECT_EQ(s.rows, x.rows) << x.file;
        EXPECT_EQ(s.season, x.season) << x.file;
    }
    EXPECT_EQ(rt::read_file_bytes((dir.path() / "lstupd").string()), "05/01/2025\r\n");
}

TEST(UpdateRecovery, an_archive_that_fails_its_check_once_in_place_undoes_the_update)
{
    // The copy of ca0001.mdb is damaged after the record is written, as a
    // disk could: the update (and a recovery that completes it) puts it in
    // place, finds it damaged and puts every archive back.
    const Versions v;
    const UpdateText text = the_update();
    const auto damage = [](const fs::path& folder) {
        const std::string copy = (folder / "ca0001.mdb.upd").string();
        std::string bytes = rt::read_file_bytes(copy);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), '\xA5');
        rt::write_file_atomic(copy, bytes);
    };
    {
        test::TempDir dir;
        copy_folder(v.template_dir.path(), dir.path());
        ApplyOptions o;
        o.before_step = [&](ApplyStep s, int k) {
            if (s == ApplyStep::Replace && k == 0) damage(dir.path());
        };
        try {
            apply_archive_update(dir.str(), text, o);
            ADD_FAILURE() << "the damaged archive was taken";
        } catch (const UpdateError& e) {
            EXPECT_NE(std::string(e.what()).find("ca0001.mdb"), std::string::npos) << e.what();
        }
        EXPECT_EQ(v.which(dir.path()), "before");
    }
    {
        test::TempDir dir;
        copy_folder(v.template_dir.path(), dir.path());
        ASSERT_EQ(run_ended_at(0,
                               [&](const Hook& hook) {
                                   ApplyOptions o;
                                   o.before_step = [&](ApplyStep s, int k) {
                                       if (s != ApplyStep::Replace) return;
                                       damage(dir.path());
                                       hook(s, k);
                                   };
                                   apply_archive_update(dir.str(), text, o);
                               }),
                  ended_at_step);
        const RecoveryResult r = recover_interrupted_update(dir.str());
        EXPECT_EQ(r.outcome, RecoveryOutcome::RolledBack);
        EXPECT_NE(r.fault.find("ca0001.mdb"), std::string::npos) << r.fault;
        EXPECT_EQ(v.which(dir.path()), "before");
    }
}

TEST(UpdateRecovery, a_record_that_is_damaged_or_does_not_match_the_folder_is_refused_and_every_file_kept)
{
    for (const test::DamagedRecordCase& c : test::damaged_record_cases()) {
        test::TempDir dir;
        c.make(dir.path());
        const Snapshot before = test::folder_snapshot(dir.path());
        // A record larger than any update writes is refused before it is
        // read, as its refusal says: the system tells each read of it.
        const fs::path record = dir.path() / std::string(apply_record_file);
        std::error_code ec;
        const bool too_large = fs::file_size(record, ec) > max_apply_record_size && !ec;
        const int reads = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(reads, 0);
        ASSERT_GE(::inotify_add_watch(reads, record.c_str(), IN_ACCESS), 0);
        try {
            recover_interrupted_update(dir.str());
            ADD_FAILURE() << c.what << ": taken";
        } catch (const UpdateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << c.what << ": " << e.what();
            EXPECT_LT(std::string(e.what()).size(), 400u) << c.what;
        }
        alignas(inotify_event) char events[4096];
        const bool read = ::read(reads, events, sizeof events) > 0;
        ::close(reads);
        if (too_large) EXPECT_FALSE(read) << c.what << ": read before it was refused";
        // Refused before it is acted upon.
        EXPECT_TRUE(test::folder_snapshot(dir.path()) == before) << c.what;
        // And an update is refused rather than applied over it.
        EXPECT_THROW(apply_archive_update(dir.str(), the_update(), {}), UpdateError) << c.what;
        EXPECT_TRUE(test::folder_snapshot(dir.path()) == before) << c.what;
    }
}

TEST(UpdateRecovery, the_largest_record_an_update_can_write_stays_within_the_bound)
{
    // Every archive an update can name, created, with the longest size.
    std::string r = "updstep 1\r\nreplace\r\n" + std::string(max_last_update_line, '1') + "\r\nlists=1\r\n";
    for (const char* prefix : {"ca", "cl", "f1"})
        for (int n = 0; n < 10000; ++n) {
            char name[11];
            std::snprintf(name, sizeof name, "%s%04d.mdb", prefix, n);
            r += std::string("0,") + name + "," + std::string(19, '9') + ",ffffffff\r\n";
        }
    r += "end\r\n";
    EXPECT_EQ(r.size(), max_apply_record_size);
}
