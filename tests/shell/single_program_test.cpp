// The program itself, started twice: one program folder has one running
// program. Each program is a real process of its own, offscreen, on a
// program folder of its own made from the built program and translations.
#include <QtTest>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/archives/working_program.h"
#include "tests/support/read_only_folder.h"

namespace fs = std::filesystem;

namespace {

// What the running program notes when a later start brings it forward.
constexpr const char* kBroughtForward = "brought to the front";

// A program folder: the program, its translations, an empty archive folder.
struct ProgramFolder {
    QTemporaryDir dir;
    fs::path path() const { return dir.path().toStdString(); }
    QString program() const { return QString::fromStdString((path() / fs::path(QD_PROGRAM).filename()).string()); }
    ProgramFolder()
    {
        fs::create_directories(path() / "archivi");
        fs::copy_file(QD_PROGRAM, path() / fs::path(QD_PROGRAM).filename());
        fs::copy_file(QD_LANG_MDB, path() / "lang.mdb");
    }
};

// Two local users of their own for the tests run as root: no account is
// needed to run a process as a user.
constexpr uid_t kUser = 46101;
constexpr uid_t kOtherUser = 46102;

// A started program with what it wrote on standard error so far.
struct Program {
    QProcess process;
    QByteArray err;
    // `extra`: variables of this start's environment set otherwise; `user`:
    // the user it runs as (0: this process's); `unset`: variables it starts
    // without.
    explicit Program(const QString& path, const QProcessEnvironment& extra = {}, uid_t user = 0,
                     const QStringList& unset = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QD_QUIT_AFTER_START");
        env.remove("QD_OPEN_WINDOW");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (user != 0) {
            env.remove("XDG_RUNTIME_DIR");
            env.insert("HOME", QFileInfo(path).absolutePath());
        }
        env.insert(extra);
        for (const QString& name : unset) env.remove(name);
        process.setProcessEnvironment(env);
        if (user != 0)
            process.setChildProcessModifier([user] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(127);
            });
        process.start(path, {});
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    const QByteArray& stderr_text()
    {
        err += process.readAllStandardError();
        return err;
    }
    bool running() const { return process.state() == QProcess::Running; }
};

// The program is up on its folder: its main window's loading made sistemi.
bool comes_up(Program& p, const ProgramFolder& f)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (fs::is_directory(f.path() / "sistemi") && p.running()) {
            QTest::qWait(300);
            return p.running();
        }
        if (p.process.state() == QProcess::NotRunning) return false;
        QTest::qWait(50);
    }
    return false;
}

// A later start that ends with status 0 on its own, without waiting out its
// answer limit and telling the user (a message box would keep it running).
// The wait is generous: the start-up of a process on a busy machine is no
// behaviour of the program.
bool ends_at_once(Program& p, qint64* took = nullptr)
{
    QElapsedTimer t;
    t.start();
    const bool ended = p.process.waitForFinished(60000);
    if (took) *took = t.elapsed();
    return ended && p.process.exitStatus() == QProcess::NormalExit && p.process.exitCode() == 0;
}

// Gives a folder and everything in it to `user`.
void give_to(const fs::path& folder, uid_t user)
{
    QVERIFY(::chown(folder.c_str(), user, user) == 0);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        QVERIFY(::lchown(e.path().c_str(), user, user) == 0);
}

// The paths of the local sockets a process listens on (from /proc).
std::vector<std::string> listening_sockets_of(qint64 pid)
{
    std::set<std::string> inodes;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string link = fs::read_symlink(e.path(), ec).string();
        if (link.starts_with("socket:[")) inodes.insert(link.substr(8, link.size() - 9));
    }
    std::vector<std::string> out;
    std::ifstream unix_sockets("/proc/net/unix");
    std::string line;
    std::getline(unix_sockets, line);  // the headings
    while (std::getline(unix_sockets, line)) {
        std::istringstream in(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        in >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
        const bool listening = (std::stoul(flags, nullptr, 16) & 0x10000) != 0;
        if (listening && inodes.count(inode) && path.starts_with("/")) out.push_back(path);
    }
    return out;
}

// The path of the first local socket a process listens on, empty when it
// listens on none.
std::string listening_socket_of(qint64 pid)
{
    const std::vector<std::string> paths = listening_sockets_of(pid);
    return paths.empty() ? std::string() : paths.front();
}

// Another user's process listening on a socket at `path`, made before the
// program gets there: it answers every request as the running program does
// when it came to the front, and counts them.
class Intruder {
public:
    Intruder(const std::string& path, uid_t user)
    {
        int report[2];
        if (::pipe(report) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(10 + errno % 100);
            // The socket and the process are the other user's.
            if (::chown(path.c_str(), user, user) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 ||
                ::setuid(user) != 0 || ::listen(s, 8) != 0)
                ::_exit(120);
            const char ready = 'r';
            if (::write(report[1], &ready, 1) != 1) ::_exit(1);
            for (;;) {
                const int c = ::accept(s, nullptr, nullptr);
                if (c < 0) continue;
                char request[64];
                if (::read(c, request, sizeof request) > 0) {
                    const char asked = 'q';
                    if (::write(report[1], &asked, 1) != 1) ::_exit(1);
                    if (::write(c, "ok\n", 3) != 3) ::_exit(1);
                }
                ::close(c);
            }
        }
        ::close(report[1]);
        report_ = report[0];
        char ready = 0;
        ready_ = pid_ > 0 && ::read(report_, &ready, 1) == 1 && ready == 'r';
        if (!ready_ && pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            qWarning("the intruder ended with %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            pid_ = -1;
        }
        ::fcntl(report_, F_SETFL, O_NONBLOCK);
    }
    ~Intruder()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (report_ >= 0) ::close(report_);
    }
    bool ready() const { return ready_; }
    // The requests it was sent so far.
    int requests()
    {
        char c;
        while (::read(report_, &c, 1) == 1)
            if (c == 'q') ++requests_;
        return requests_;
    }

private:
    pid_t pid_ = -1;
    int report_ = -1;
    bool ready_ = false;
    int requests_ = 0;
};

}  // namespace

class SingleProgramTest : public QObject {
    Q_OBJECT
private slots:
    // However the later start names the folder, it is the running program's:
    // the later start ends at once with status 0, the running one comes to
    // the front and runs on.
    void a_later_start_on_the_folder_ends_and_brings_the_running_program_forward_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the same path") << "same";
        QTest::newRow("through a link to the folder") << "link";
        QTest::newRow("through a folder and ..") << "dotdot";
    }
    void a_later_start_on_the_folder_ends_and_brings_the_running_program_forward()
    {
        QFETCH(QString, how);
        ProgramFolder folder;
        Program first(folder.program());
        QVERIFY2(comes_up(first, folder), first.stderr_text().constData());
        QString later_path = folder.program();
        const QString name = QString::fromStdString(fs::path(QD_PROGRAM).filename().string());
        QTemporaryDir links;
        if (how == "link") {
            fs::create_directory_symlink(folder.path(), links.path().toStdString() + "/folder");
            later_path = links.path() + "/folder/" + name;
        } else if (how == "dotdot") {
            later_path = QString::fromStdString(folder.path().string()) + "/archivi/../" + name;
        }
        Program later(later_path);
        qint64 took = 0;
        QVERIFY2(ends_at_once(later, &took), later.stderr_text().constData());
        qInfo("the later start ended in %lld ms", static_cast<long long>(took));
        QTRY_VERIFY2(first.stderr_text().contains(kBroughtForward), first.stderr_text().constData());
        QVERIFY(first.running());
    }

    // Programs on two folders run side by side; a later start on one of them
    // brings that one forward only.
    void programs_on_two_folders_run_side_by_side()
    {
        ProgramFolder a, b;
        Program on_a(a.program());
        QVERIFY2(comes_up(on_a, a), on_a.stderr_text().constData());
        Program on_b(b.program());
        QVERIFY2(comes_up(on_b, b), on_b.stderr_text().constData());
        Program again_on_a(a.program());
        QVERIFY2(ends_at_once(again_on_a), again_on_a.stderr_text().constData());
        QTRY_VERIFY(on_a.stderr_text().contains(kBroughtForward));
        QTest::qWait(300);
        QVERIFY(!on_b.stderr_text().contains(kBroughtForward));
        QVERIFY(on_a.running() && on_b.running());
    }

    // What a program ended in the middle of an analysis left in the
    // temporary folder (its work folder, made there because its archive
    // folder could not be written) goes at the next start; the work folder
    // of a program still running stays.
    void a_start_removes_the_work_folder_an_ended_program_left()
    {
        QTemporaryDir temp_dir, archives_dir;
        const fs::path temp = temp_dir.path().toStdString(), archives = archives_dir.path().toStdString();
        qd::test::ReadOnlyFolder read_only(archives);
        if (!read_only.made()) QSKIP("no folder can be made read-only here");
        qd::test::WorkingProgram ended(temp, archives), running(temp, archives);
        QVERIFY(!ended.folder().empty() && !running.folder().empty());
        ended.end(SIGTERM);
        QVERIFY(fs::exists(ended.folder()));
        ProgramFolder folder;
        QProcessEnvironment env;
        env.insert("TMPDIR", temp_dir.path());
        env.insert("QD_QUIT_AFTER_START", "1");
        Program start(folder.program(), env);
        QVERIFY2(ends_at_once(start), start.stderr_text().constData());
        QVERIFY(!fs::exists(ended.folder()));
        QVERIFY(fs::exists(running.folder() / "tmp.mdb"));
    }

    // A program killed on its folder keeps no later start out: the next one
    // runs, and is the one a start after it brings forward.
    void a_killed_program_does_not_keep_the_next_start_out()
    {
        ProgramFolder folder;
        {
            Program killed(folder.program());
            QVERIFY2(comes_up(killed, folder), killed.stderr_text().constData());
            killed.process.kill();
            QVERIFY(killed.process.waitForFinished(5000));
        }
        fs::remove_all(folder.path() / "sistemi");
        Program next(folder.program());
        QVERIFY2(comes_up(next, folder), next.stderr_text().constData());
        Program after(folder.program());
        QVERIFY2(ends_at_once(after), after.stderr_text().constData());
        QTRY_VERIFY2(next.stderr_text().contains(kBroughtForward), next.stderr_text().constData());
        QVERIFY(next.running());
    }

    // Where a later start meets the running program depends on nothing but
    // the folder itself: not on the name the folder had when the program
    // started (it was renamed since), nor on each start's own temporary folder.
    void a_later_start_reaches_the_running_program_whatever_changed_around_it_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the program folder renamed under the running program") << "renamed";
        QTest::newRow("another TMPDIR for each start") << "tmpdir";
    }
    void a_later_start_reaches_the_running_program_whatever_changed_around_it()
    {
        QFETCH(QString, how);
        ProgramFolder folder;
        QTemporaryDir first_tmp, later_tmp;
        QProcessEnvironment first_env, later_env;
        if (how == "tmpdir") {
            first_env.insert("TMPDIR", first_tmp.path());
            later_env.insert("TMPDIR", later_tmp.path());
        }
        Program first(folder.program(), first_env);
        QVERIFY2(comes_up(first, folder), first.stderr_text().constData());
        QString later_program = folder.program();
        const fs::path renamed = folder.path().string() + "-renamed";
        if (how == "renamed") {
            fs::rename(folder.path(), renamed);
            later_program = QString::fromStdString((renamed / fs::path(QD_PROGRAM).filename()).string());
        }
        // The folder gets its name back (and is removed with it) however the test ends.
        const auto name_back = qScopeGuard([&] {
            std::error_code ec;
            if (how == "renamed") fs::rename(renamed, folder.path(), ec);
        });
        Program later(later_program, later_env);
        QVERIFY2(ends_at_once(later), later.stderr_text().constData());
        QTRY_VERIFY2(first.stderr_text().contains(kBroughtForward), first.stderr_text().constData());
        QVERIFY(first.running());
    }

    // Each start has its own XDG_RUNTIME_DIR (the same folder, written with a
    // trailing separator, another folder of the user's, none): a later start
    // meets the running program whatever it and the first start had. A
    // folder named through a link, even with a trailing separator, is never
    // taken: the link is another user's, who re-points it while the program
    // runs; the program never listens through it, and the later start still
    // meets it.
    void a_later_start_meets_the_running_program_whatever_its_runtime_folder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("later");
        QTest::newRow("the same folder") << "own" << "own";
        QTest::newRow("the same folder with a trailing separator") << "own" << "own/";
        QTest::newRow("another folder of the user's") << "own" << "another";
        QTest::newRow("none for the later start") << "own" << "none";
        QTest::newRow("none for the first start") << "none" << "own";
        QTest::newRow("another user's link with a trailing separator, re-pointed") << "link/" << "link/";
    }
    void a_later_start_meets_the_running_program_whatever_its_runtime_folder()
    {
        QFETCH(QString, first);
        QFETCH(QString, later);
        const bool as_root = ::geteuid() == 0;
        ProgramFolder folder;
        QTemporaryDir places;
        const fs::path base = places.path().toStdString();
        // Folders of the user's own, 0700, a link to the first, and a folder
        // the link's owner re-points it to (theirs; where the test cannot
        // give it away, one that is not 0700).
        for (const char* name : {"own", "another", "theirs"}) {
            fs::create_directory(base / name);
            fs::permissions(base / name, fs::perms::owner_all, fs::perm_options::replace);
        }
        if (as_root) QVERIFY(::chown((base / "theirs").c_str(), kOtherUser, kOtherUser) == 0);
        else fs::permissions(base / "theirs", fs::perms(0755), fs::perm_options::replace);
        const auto point_link_to = [&](const char* target) {
            std::error_code ec;
            fs::remove(base / "link", ec);
            fs::create_directory_symlink(base / target, base / "link");
            if (as_root) QVERIFY(::lchown((base / "link").c_str(), kOtherUser, kOtherUser) == 0);
        };
        point_link_to("own");
        const auto start = [&](const QString& runtime) {
            QProcessEnvironment env;
            if (runtime != "none") env.insert("XDG_RUNTIME_DIR", QString::fromStdString(base.string()) + "/" + runtime);
            return std::make_unique<Program>(folder.program(), env, 0,
                                             runtime == "none" ? QStringList{"XDG_RUNTIME_DIR"} : QStringList{});
        };
        const auto running = start(first);
        QVERIFY2(comes_up(*running, folder), running->stderr_text().constData());
        // Every place it listens at is reached through no link.
        for (const std::string& place : listening_sockets_of(running->process.processId()))
            QVERIFY2(fs::canonical(place) == fs::path(place), ("the program listens through a link: " + place).c_str());
        if (first.startsWith("link")) point_link_to("theirs");
        const auto again = start(later);
        QVERIFY2(ends_at_once(*again), again->stderr_text().constData());
        QTRY_VERIFY2(running->stderr_text().contains(kBroughtForward), running->stderr_text().constData());
        QVERIFY(running->running());
        if (first.startsWith("link"))
            QVERIFY2(running->stderr_text().contains("is a link"), running->stderr_text().constData());
    }

    // The place where a later start meets the running program is the user's
    // own: another local user's socket made there first neither keeps the
    // program from listening nor answers a later start in its stead. The
    // program and its later starts run as one user, the socket is another's.
    void another_users_socket_at_the_meeting_place_never_answers_for_the_program()
    {
        if (::geteuid() != 0) QSKIP("running processes as two other users needs root");
        ProgramFolder folder;
        give_to(folder.path(), kUser);
        // Where the program listens, as it chose it on this folder.
        std::string place;
        {
            Program probe(folder.program(), {}, kUser);
            QVERIFY2(comes_up(probe, folder), probe.stderr_text().constData());
            place = listening_socket_of(probe.process.processId());
            QVERIFY2(!place.empty(), "the program listens on no local socket");
            probe.process.kill();
            QVERIFY(probe.process.waitForFinished(5000));
        }
        fs::remove_all(folder.path() / "sistemi");
        std::error_code ec;
        fs::remove(place, ec);
        // The other user gets there first.
        Intruder intruder(place, kOtherUser);
        QVERIFY(intruder.ready());
        Program first(folder.program(), {}, kUser);
        QVERIFY2(comes_up(first, folder), first.stderr_text().constData());
        Program later(folder.program(), {}, kUser);
        QVERIFY2(ends_at_once(later), later.stderr_text().constData());
        QTRY_VERIFY2(first.stderr_text().contains(kBroughtForward), first.stderr_text().constData());
        QCOMPARE(intruder.requests(), 0);
        QVERIFY(first.running());
    }

    // The program folder's archive folder a link to a folder elsewhere. A
    // start while quadrivo-maker apply writes the archives, on a folder where
    // no program ever ran: the program does not start beside the apply and
    // says what is happening; once the apply has ended, the next start runs.
    // An apply while the program runs refuses and changes nothing, through
    // the link or on the folder it leads to.
    void the_program_and_apply_keep_each_other_out_of_the_archive_folder()
    {
        ProgramFolder folder;
        QTemporaryDir store, seasons;
        fs::remove(folder.path() / "archivi");
        fs::create_directory_symlink(store.path().toStdString(), folder.path() / "archivi");
        const fs::path season = fs::path(seasons.path().toStdString()) / "2020-21" / "it.1.json";
        fs::create_directories(season.parent_path());
        std::ofstream(season, std::ios::binary)
            << R"({"name":"Italian Serie A 2020/21","matches":[)"
               R"({"round":"Matchday 1","date":"2020-10-04","team1":"AC Milan","team2":"Juventus","score":{"ft":[1,0]}},)"
               R"({"round":"Matchday 1","date":"2020-10-04","team1":"Inter","team2":"AS Roma","score":{"ft":[2,2]}}]})";
        const QString season_file = QString::fromStdString(season.string());
        const QString archivi = QString::fromStdString((folder.path() / "archivi").string());
        {
            // The test build of the tool, which waits holding the folder.
            QProcess apply;
            apply.setReadChannel(QProcess::StandardError);
            apply.start(QD_HELD_MAKER_PROGRAM, {"apply", archivi, season_file});
            QByteArray err;
            while (!err.contains("holding") && apply.waitForReadyRead(60000)) err += apply.readAllStandardError();
            QVERIFY2(err.contains("holding"), err.constData());
            Program start(folder.program());
            QTRY_VERIFY2_WITH_TIMEOUT(start.stderr_text().contains("quadrivo-maker apply is updating it"),
                                      start.stderr_text().constData(), 30000);
            QVERIFY(!fs::exists(folder.path() / "sistemi"));
            apply.write("\n");
            apply.closeWriteChannel();
            QVERIFY(apply.waitForFinished(60000));
            QCOMPARE(apply.exitCode(), 0);
        }
        QVERIFY(fs::exists(folder.path() / "archivi" / "ca1020.mdb"));
        Program next(folder.program());
        QVERIFY2(comes_up(next, folder), next.stderr_text().constData());
        const auto written = fs::last_write_time(folder.path() / "archivi" / "ca1020.mdb");
        for (const QString& named : {archivi, store.path()}) {
            QProcess apply;
            apply.start(QD_MAKER_PROGRAM, {"apply", named, season_file});
            QVERIFY(apply.waitForFinished(60000));
            QCOMPARE(apply.exitCode(), 1);
            QVERIFY2(apply.readAllStandardError().contains("close it first; nothing applied"), qPrintable(named));
        }
        QCOMPARE(fs::last_write_time(folder.path() / "archivi" / "ca1020.mdb"), written);
        QVERIFY(next.running());
    }
};

QTEST_MAIN(SingleProgramTest)
#include "single_program_test.moc"
