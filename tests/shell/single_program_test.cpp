// The program itself, started twice: one program folder has one running
// program. Each program is a real process of its own, offscreen, on a
// program folder of its own made from the built program and translations.
#include <QtTest>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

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

// A started program with what it wrote on standard error so far.
struct Program {
    QProcess process;
    QByteArray err;
    // `extra`: variables of this start's environment set otherwise.
    explicit Program(const QString& path, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QD_QUIT_AFTER_START");
        env.remove("QD_OPEN_WINDOW");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(extra);
        process.setProcessEnvironment(env);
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

    // Where a later start meets the running program depends on nothing
    // outside the folder itself: not on a file of the folder deleted under
    // the running program, nor on each start's own temporary folder.
    void a_later_start_reaches_the_running_program_whatever_changed_around_it_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("quadrivo.lck deleted under the running program") << "deleted";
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
        if (how == "deleted") {
            std::error_code ec;
            fs::remove(folder.path() / "quadrivo.lck", ec);
        }
        Program later(folder.program(), later_env);
        QVERIFY2(ends_at_once(later), later.stderr_text().constData());
        QTRY_VERIFY2(first.stderr_text().contains(kBroughtForward), first.stderr_text().constData());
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
            QProcess apply;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QD_APPLY_HOLD", "1");
            apply.setProcessEnvironment(env);
            apply.setReadChannel(QProcess::StandardError);
            apply.start(QD_MAKER_PROGRAM, {"apply", archivi, season_file});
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
