// The shell's windows offscreen: menu commands and their window-opening
// steps (with stand-in child windows), language switch, handicap window,
// busy window, results window, paragraph justification.
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/translation.h"
#include "shell/ui/Form_handicap.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/clsRichTextJustify.h"
#include "shell/ui/form_ProgressBar.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/handler_errors.h"
#include "shell/program_lock.h"
#include "shell/ui/program_start.h"
#include "shell/ui/single_program.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "tests/support/program_language.h"
#include "tests/support/read_only_folder.h"

#include <QComboBox>
#include <QHash>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <future>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace fs = std::filesystem;
using qd::ui::px_to_twips;

namespace {

// A stand-in for a window another folder builds: records its set-up calls.
class FakeWindow : public qd::ui::Form {
    Q_OBJECT
public:
    FakeWindow(const QString& name, QWidget* parent) : qd::ui::Form(name, parent)
    {
        resize(qd::ui::twips_to_px(6000), qd::ui::twips_to_px(4500));
    }
    QStringList calls;
    bool fail_init = false;     // iniz_cmpionati throws, as a window whose archive cannot be read
    bool fail_unload = false;   // Form_Unload throws
    bool stay = false;          // the question about its work is answered "stay"
    int asked = 0;
    bool asked_in_command = false;
    std::function<void()> while_unloading = [] {};
    std::function<void()> when_asked = [] {};  // outlives the window in the test's counts
public slots:
    void iniz_cmpionati(bool v)
    {
        calls << QString("iniz_cmpionati(%1)").arg(v);
        if (fail_init) throw qd::Error("archive unreadable");
    }
    void iniz_frmapri() { calls << "iniz_frmapri"; }
    void iniz() { calls << "iniz"; }
    void campionati_tutti() { calls << "campionati_tutti"; }
    void carica_combo_scelta_giornata() { calls << "carica_combo_scelta_giornata"; }
protected:
    void Form_QueryUnload(bool& cancel) override
    {
        ++asked;
        asked_in_command = qd::ui::handler_running();
        when_asked();
        cancel = stay;
    }
    void Form_Unload(bool&) override
    {
        if (fail_unload) throw qd::Error("unload failed");
        while_unloading();
    }
};

FakeWindow* league_window(QWidget* parent)
{
    auto* w = new FakeWindow("frmcampionati", parent);
    for (const char* n : {"pic_campionato", "pic_crea", "picbutton"}) {
        auto* p = new QWidget(w);
        p->setObjectName(n);
    }
    qd::ui::move_twips(w->findChild<QWidget*>("pic_crea"), 300, 300, 4500, 3000);
    qd::ui::move_twips(w->findChild<QWidget*>("picbutton"), 0, 0, 1500, 600);
    auto* b = new QPushButton("&Gestione", w);
    b->setObjectName("Command1");
    for (const char* n : {"cmbserie", "cmbsquadre", "Cmbstagione"}) {
        auto* c = new QComboBox(w);
        c->setObjectName(n);
    }
    auto* serie = w->findChild<QComboBox*>("cmbserie");
    serie->addItems({"Serie A", "Serie B"});
    serie->setCurrentIndex(-1);
    auto* sq = w->findChild<QComboBox*>("cmbsquadre");
    for (int i = 10; i <= 20; ++i) sq->addItem(QString::number(i));
    w->findChild<QComboBox*>("Cmbstagione")->addItem("vecchia");
    return w;
}

std::string read_bytes(const QString& path)
{
    return qd::rt::read_file_bytes(path.toStdString());
}

}  // namespace

// A window whose button handler fails the way a layer fails.
class ThrowingWindow : public QWidget {
public:
    QPushButton* Command1 = new QPushButton(this);
    int runs = 0;
    void Command1_Click() { ++runs; throw qd::Error("archive unreadable"); }
};

class ShellWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scoped_;
    MDIForm1* main_ = nullptr;

    QString folder() const { return dir_.path(); }
    void unload_all()
    {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs `act` on the modal dialog of type T as soon as it shows; closes any
    // other modal window that shows instead, so a test never hangs.
    template <class T, class F>
    static void on_modal(F act, int tries = 300)
    {
        QTimer::singleShot(10, [act, tries]() mutable {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<T*>(modal)) {
                act(box);
                return;
            }
            if (tries > 0) on_modal<T>(act, tries - 1);
            else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
    }

    // The message boxes a later start on `program_folder` shows (the
    // running program's folder and language restored afterwards); `ended`:
    // the start ends.
    auto boxes_of_a_later_start(const QString& program_folder, std::chrono::milliseconds wait, bool& ended)
    {
        services_->calls.clear();
        const std::string kept_language = mod_var::current_language;
        ended = qd::shell::ui::claim_program_folder(program_folder, wait) == nullptr;
        const auto boxes = services_->calls_of("message_box");
        mod_var::program_folder = folder().toStdString();
        qd::ui::set_program_folder(folder());
        mod_var::current_language = kept_language;
        mod_var::reload_translations();
        return boxes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        std::vector<qd::shell::TranslationRow> rows = {
            {"    &File", "    &File"},
            {"Lingua", "Language"},
            {"Quadrivo Orbis", "Quadrivo Orbis EN"},
            {"Squadra in casa", "Home team"},
            {"Squadra fuori casa", "Away team"},
            {"Home team", "Squadra sbagliata"},  // an Italian text equal to an English one
            {"Data", "Date"},
            {"CHIUDI", "CLOSE"},
            {"&Crea", "&Create"},
            {"Elaborazione dati in corso attendere...", "Processing data, please wait..."},
            {"ELABORAZIONE COMPLETATA", "PROCESSING COMPLETED"},
            {"Impossibile avviare il programma", "Cannot start the program"},
        };
        qd::shell::write_translation_database((folder() + "/lang.mdb").toStdString(), rows);
        fs::create_directories((folder() + "/archivi").toStdString());
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scoped_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::ui::set_program_folder(folder());
        mod_var::reload_translations();
        mod_var::language_step(folder().toStdString());
        mod_var::program_folder = folder().toStdString();
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1200, 800);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    void cleanupTestCase()
    {
        unload_all();
        delete main_;
        scoped_.reset();
    }

    void init()
    {
        if (mod_var::current_language != "italiano") main_->mnuItaliano_Click();
        main_->update_main_menus();
    }
    void cleanup() { unload_all(); }

    // A later start on the folder of the running program, written another
    // way (through a link, with a trailing separator): the running program's
    // main window comes back from minimised, raised and active, and the later
    // start ends without a message.
    void a_later_start_on_the_folder_brings_the_running_program_forward_and_ends()
    {
        using namespace std::chrono_literals;
        QTemporaryDir running;
        const auto claim = qd::shell::ui::claim_program_folder(running.path());
        QVERIFY(claim && claim->holds_lock() && claim->listening());
        main_->showMinimized();
        QTRY_VERIFY(main_->isMinimized());
        const fs::path link = fs::path(running.path().toStdString()).parent_path() /
                              ("link-" + fs::path(running.path().toStdString()).filename().string());
        fs::create_directory_symlink(running.path().toStdString(), link);
        services_->calls.clear();
        // The later start waits for the answer: in a thread of its own, so the
        // running program's event loop answers it here.
        auto later = std::async(std::launch::async, [&] {
            return qd::shell::ui::claim_program_folder(QString::fromStdString(link.string() + "/"), 5s) == nullptr;
        });
        QTRY_VERIFY_WITH_TIMEOUT(later.wait_for(0s) == std::future_status::ready, 10000);
        fs::remove(link);
        const bool ended = later.get();
        QVERIFY(ended);
        QVERIFY(services_->calls_of("message_box").empty());
        QVERIFY(!main_->isMinimized());
        QVERIFY(main_->isVisible());
        QTRY_VERIFY(main_->isActiveWindow());
        main_->showNormal();
        main_->resize(1200, 800);
    }

    // Where the running program does not answer, the later start tells in the
    // language of the folder's `lang` (as the start reads it, writing nothing)
    // that the program is already running, and ends.
    void a_running_program_that_does_not_answer_is_told_in_the_folders_language_data()
    {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("text");
        const QString italian = QString::fromUtf8("Il programma è già in esecuzione.");
        QTest::newRow("italiano") << QByteArray("\"italiano\"\r\n") << italian;
        QTest::newRow("inglese") << QByteArray("\"inglese\"\r\n") << QString("The program is already running.");
        QTest::newRow("damaged") << QByteArray("\"tedesco\"\r\n") << italian;
        QTest::newRow("missing") << QByteArray() << italian;
    }
    void a_running_program_that_does_not_answer_is_told_in_the_folders_language()
    {
        using namespace std::chrono_literals;
        QFETCH(QByteArray, lang);
        QFETCH(QString, text);
        QTemporaryDir other;
        const std::string path = other.path().toStdString();
        fs::copy_file(QD_LANG_MDB, path + "/lang.mdb");
        if (!lang.isEmpty()) std::ofstream(path + "/lang", std::ios::binary) << lang.toStdString();
        // A program holds the folder but answers nobody.
        qd::shell::ProgramFolderLock silent(path);
        QCOMPARE(silent.state(), qd::shell::ProgramFolderLock::State::Held);
        bool ended = false;
        const auto boxes = boxes_of_a_later_start(other.path(), 300ms, ended);
        QVERIFY(ended);
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(lang.isEmpty(), !fs::exists(path + "/lang"));
    }

    // A later start trusts only a program of its own user: where the
    // running program's place answers from another user's process (a real
    // process, run as another user), the later start does not take its "ok"
    // for the program's, tells that the program is already running, and
    // ends; the other process is sent no request.
    void a_later_start_does_not_take_another_users_answer_for_the_programs()
    {
        using namespace std::chrono_literals;
        if (::geteuid() != 0) QSKIP("running a process as another user needs root");
        QTemporaryDir other;
        const std::string path = other.path().toStdString();
        fs::copy_file(QD_LANG_MDB, path + "/lang.mdb");
        const QString place = qd::shell::ui::program_server_name(qd::shell::canonical_folder(path));
        QVERIFY(!place.isEmpty());
        // The other user's process holds the folder and listens at its place.
        const std::string socket_path = place.toStdString();
        int report[2];
        QVERIFY(::pipe(report) == 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(report[0]);
            const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
            ::unlink(address.sun_path);
            if (folder < 0 || ::flock(folder, LOCK_EX | LOCK_NB) != 0 || s < 0 ||
                ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::chmod(address.sun_path, 0777) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(46102) != 0 ||
                ::setuid(46102) != 0 || ::listen(s, 8) != 0)
                ::_exit(1);
            if (::write(report[1], "r", 1) != 1) ::_exit(1);
            for (;;) {
                const int c = ::accept(s, nullptr, nullptr);
                if (c < 0) continue;
                char request[64];
                if (::read(c, request, sizeof request) > 0) {
                    if (::write(report[1], "q", 1) != 1 || ::write(c, "ok\n", 3) != 3) ::_exit(1);
                }
                ::close(c);
            }
        }
        ::close(report[1]);
        const auto end_child = qScopeGuard([&] {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ::close(report[0]);
            ::unlink(socket_path.c_str());
        });
        char ready = 0;
        QVERIFY(::read(report[0], &ready, 1) == 1 && ready == 'r');
        bool ended = false;
        const auto boxes = boxes_of_a_later_start(other.path(), 1500ms, ended);
        QVERIFY(ended);
        QCOMPARE(int(boxes.size()), 1);
        QCOMPARE(boxes[0].text, QString::fromUtf8("Il programma è già in esecuzione."));
        ::fcntl(report[0], F_SETFL, O_NONBLOCK);
        char sent = 0;
        QVERIFY2(::read(report[0], &sent, 1) != 1, "the other user's process was asked");
    }

    // The place of the meeting is a folder of the user's own: XDG_RUNTIME_DIR
    // where it is a folder of this user's, not a link, mode 0700; otherwise
    // a folder of the user's in /tmp, never a folder that fails the check.
    void the_meeting_place_is_in_a_folder_of_the_users_own_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("used");
        QTest::newRow("the user's, 0700") << "own" << true;
        QTest::newRow("another user's, 0700") << "other" << false;
        QTest::newRow("the user's, 0755") << "open" << false;
        QTest::newRow("a link to a folder of the user's") << "link" << false;
        QTest::newRow("the user's, 0700, with a trailing separator") << "own/" << true;
        QTest::newRow("a link to a folder of the user's, with a trailing separator") << "link/" << false;
        QTest::newRow("a relative path") << "relative" << false;
    }
    void the_meeting_place_is_in_a_folder_of_the_users_own()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, used);
        if (runtime == "other" && ::geteuid() != 0) QSKIP("giving a folder to another user needs root");
        QTemporaryDir base;
        const fs::path own = fs::path(base.path().toStdString()) / "own";
        fs::create_directory(own);
        fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
        std::string given = own.string();
        if (runtime == "other") QVERIFY(::chown(own.c_str(), 46102, 46102) == 0);
        if (runtime == "open") fs::permissions(own, fs::perms(0755), fs::perm_options::replace);
        if (runtime.startsWith("link")) {
            given = (own.parent_path() / "link").string();
            fs::create_directory_symlink(own, given);
        }
        if (runtime.endsWith("/")) given += "/";
        // A relative path names the folder from the current folder.
        if (runtime == "relative") given = "own";
        const QString kept_folder = QDir::currentPath();
        QDir::setCurrent(base.path());
        const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] {
            if (kept.isNull()) qunsetenv("XDG_RUNTIME_DIR");
            else qputenv("XDG_RUNTIME_DIR", kept);
            QDir::setCurrent(kept_folder);
        });
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(given));
        QTemporaryDir program;
        const QString place = qd::shell::ui::program_server_name(qd::shell::canonical_folder(program.path().toStdString()));
        QVERIFY(!place.isEmpty());
        // Named by an absolute path, never from the current folder (a later
        // start from another folder would look elsewhere): a refused folder
        // leaves the place in the user's own folder in /tmp.
        QVERIFY2(QFileInfo(place).isAbsolute(), qPrintable(place));
        if (!used) QVERIFY2(place.startsWith(QString("/tmp/quadrivo-orbis-%1/").arg(::geteuid())), qPrintable(place));
        // Named by the folder itself, never through the link nor with a doubled separator.
        QCOMPARE(place.startsWith(QString::fromStdString(own.string()) + "/quadrivo-"), used);
        const QString place_folder = QFileInfo(place).absolutePath();
        QCOMPARE(place_folder, QDir(place_folder).canonicalPath());
        // Wherever it is, its folder is the user's own, which no one else can enter.
        struct stat st {};
        QVERIFY(::lstat(QFileInfo(place).absolutePath().toLocal8Bit().constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 07777, 0700u);
    }

    // A read-only folder still starts the program, and holds its lock as
    // any other folder: a second start is kept out.
    void a_read_only_folder_starts_the_program()
    {
        if (::geteuid() != 0) QSKIP("mounting a read-only file system needs root");
        QTemporaryDir base;
        const QString ro = base.path() + "/ro";
        QVERIFY(QDir().mkpath(ro));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", ro}) != 0)
            QSKIP("no tmpfs can be mounted here");
        {
            const auto first = qd::shell::ui::claim_program_folder(ro);
            QVERIFY(first);
            QVERIFY(first->holds_lock());
            QCOMPARE(qd::shell::ProgramFolderLock(ro.toStdString()).state(),
                     qd::shell::ProgramFolderLock::State::InUse);
        }
        QProcess::execute("umount", {ro});
    }

    // The menus File, Archivi and Gestione Scommesse follow the loaded
    // windows, in whatever order they open and close. Steps: "+command" runs
    // a main menu command, "-Name" unloads that window; after each step the
    // menus are on (E) or off (D). The cup and Formula 1 archive windows leave
    // them on; the league window, the chooser, the betting windows (loaded
    // hidden too), the grand-prix picker and the handicap window keep them off.
    // A child with its own blank menu bar stands in for the main titles only
    // while it is shown and active; hidden or unloaded, the titles come back
    // at once (no blank menu bar left until a later repaint).
    void a_childs_own_menu_bar_goes_when_the_child_is_hidden_or_unloaded()
    {
        auto titles_shown = [this] {
            return main_->mnufile->menuAction()->isVisible() && main_->mnuguida->menuAction()->isVisible() &&
                   !main_->child_menu_title->isVisible();
        };
        auto* other = new FakeWindow("Form_coppa", nullptr);
        main_->attach_child(other);
        other->show();
        auto* w = new FakeWindow("frmapri", nullptr);
        w->setProperty("qd_own_menu", true);
        main_->attach_child(w);
        w->show();
        main_->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(w));
        QVERIFY(!titles_shown());
        w->hide();
        QVERIFY(titles_shown());
        w->show();
        main_->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(w));
        QVERIFY(!titles_shown());
        QVERIFY(w->Unload());
        QVERIFY(titles_shown());
        QVERIFY(other->Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(titles_shown());
    }

    // Closing the main window stops when a window refuses to go (a typed,
    // unsaved match day the user stays on): the program keeps running.
    void closing_the_main_window_stops_at_a_window_that_stays()
    {
        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) { return league_window(p); });
        main_->mnucampionato_seleziona_Click();
        auto* w = static_cast<FakeWindow*>(qd::ui::find_form("frmcampionati"));
        QVERIFY(w);
        w->fail_unload = true;  // its unloading does not happen
        QVERIFY(!main_->close());
        QVERIFY(main_->isVisible());
        QVERIFY(qd::ui::find_form("frmcampionati"));
        w->fail_unload = false;
        QVERIFY(w->Unload());
    }

    // Closing the main window is a command of its own: the windows' questions
    // and unloading run inside it, and a press queued on another window that
    // arrives while one unloads (its do_events) starts nothing.
    void closing_the_main_window_runs_as_a_command()
    {
        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) { return league_window(p); });
        main_->mnucampionato_seleziona_Click();
        auto* league = static_cast<FakeWindow*>(qd::ui::find_form("frmcampionati"));
        QVERIFY(league);
        league->fail_unload = true;  // the close stops there: the program keeps running
        auto* gestione = league->findChild<QPushButton*>("Command1");
        int presses = 0;
        connect(gestione, &QPushButton::clicked, league,
                [&] { qd::shell::ui::run_handler(league, [&] { ++presses; }); });
        auto* cup = new FakeWindow("Form_coppa", nullptr);  // the newest: unloads first
        main_->attach_child(cup);
        cup->show();
        QCoreApplication::processEvents();
        bool unloaded_in_command = false;
        cup->while_unloading = [&] {
            unloaded_in_command = qd::ui::handler_running();
            const QPointF at = QRectF(gestione->rect()).center();
            for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(gestione, new QMouseEvent(type, at, gestione->mapToGlobal(at), Qt::LeftButton,
                                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                       : Qt::NoButton,
                                                                      Qt::NoModifier));
            for (int i = 0; i < 5; ++i) qd::ui::do_events();
        };
        QVERIFY(!main_->close());
        QCOMPARE(cup->asked, 1);
        QVERIFY(cup->asked_in_command);
        QVERIFY(unloaded_in_command);
        QCOMPARE(presses, 0);
        QVERIFY(!qd::ui::find_form("Form_coppa"));
        QVERIFY(main_->isVisible());
        QCoreApplication::processEvents();
        QTest::mouseClick(gestione, Qt::LeftButton);
        QCOMPARE(presses, 1);  // the window takes presses again
        league->fail_unload = false;
        QVERIFY(league->Unload());
    }

    // Ctrl+F4 closes the active child window as its close box does: its
    // question first, asked inside a command; an answer to stay keeps it.
    void ctrl_f4_closes_the_active_child_window_data()
    {
        QTest::addColumn<bool>("stay");
        QTest::newRow("the user leaves") << false;
        QTest::newRow("the user stays") << true;
    }
    void ctrl_f4_closes_the_active_child_window()
    {
        QFETCH(bool, stay);
        // Windows an earlier case unloaded go as the event loop deletes them,
        // which processEvents alone does not do: the keys must reach a
        // control of the windows on screen, as a user's keys do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* below = new FakeWindow("frmcampionati", nullptr);
        main_->attach_child(below);
        below->show();
        auto* front = new FakeWindow("Form_coppa", nullptr);
        front->stay = stay;
        main_->attach_child(front);
        front->show();
        main_->activateWindow();
        QApplication::setActiveWindow(main_);
        main_->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(front));
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible() || focus->window() != main_) focus = front;
        // A window that left is deleted as the events run: its question is
        // counted outside it.
        QPointer<FakeWindow> front_alive = front;
        int asked = 0;
        bool asked_in_command = false;
        front->when_asked = [&] {
            ++asked;
            asked_in_command = qd::ui::handler_running();
        };
        QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_F4));
        QCoreApplication::processEvents();
        QCOMPARE(asked, 1);
        QVERIFY(asked_in_command);
        QCOMPARE(below->asked, 0);
        QCOMPARE(qd::ui::find_form("Form_coppa") != nullptr, stay);
        QVERIFY(qd::ui::find_form("frmcampionati"));
        if (stay && front_alive) front_alive->stay = false;  // the test's own cleanup closes it
    }

    void main_menus_follow_the_loaded_windows_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("menus");
        QTest::newRow("cup archive alone") << "+cup -Form_coppa" << "EE";
        QTest::newRow("Formula 1 archive alone") << "+f1 -Form_f1" << "EE";
        QTest::newRow("league over the Formula 1 archive, archive closed first")
            << "+f1 +league -Form_f1 -frmcampionati" << "EDDE";
        QTest::newRow("league then cup, league closed first") << "+league +cup -frmcampionati -Form_coppa" << "DDEE";
        QTest::newRow("league window opened twice") << "+league +league -frmcampionati" << "DDE";
        QTest::newRow("league creation") << "+create -frmcampionati" << "DE";
        QTest::newRow("chooser closed before its hidden betting window")
            << "+football -Form_scelta_camp -frmquadrivo" << "DDE";
        QTest::newRow("betting window closed before its chooser")
            << "+football -frmquadrivo -Form_scelta_camp" << "DDE";
        QTest::newRow("predictions chooser") << "+predictions -Form_scelta_camp -frmquadrivo" << "DDE";
        QTest::newRow("Formula 1 betting window before its picker") << "+f1bet -Form_f1g -Form_f1e" << "DDE";
        QTest::newRow("handicap over the cup archive") << "+cup +handicap -Form_handicap -Form_coppa" << "EDEE";
        QTest::newRow("handicap and league, handicap closed first")
            << "+league +handicap -Form_handicap -frmcampionati" << "DDDE";
        QTest::newRow("football analysis and handicap interleaved")
            << "+football +handicap -frmquadrivo -Form_handicap -Form_scelta_camp" << "DDDDE";
    }
    void main_menus_follow_the_loaded_windows()
    {
        QFETCH(QString, steps);
        QFETCH(QString, menus);
        auto fake = [](const char* name) {
            return [name](QWidget* p) -> QWidget* { return new FakeWindow(name, p); };
        };
        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) { return league_window(p); });
        for (const char* name : {"Form_coppa", "Form_f1", "Form_scelta_camp", "frmquadrivo", "Form_f1e", "Form_f1g"})
            qd::shell::ui::register_window_factory(name, fake(name));
        const QHash<QString, void (MDIForm1::*)()> commands = {
            {"cup", &MDIForm1::mnucompetizioni_Click},     {"f1", &MDIForm1::mnuformula1_Click},
            {"league", &MDIForm1::mnucampionato_seleziona_Click}, {"create", &MDIForm1::mnucampionato_crea_Click},
            {"football", &MDIForm1::mnusccalcio_Click},    {"predictions", &MDIForm1::mnuAlta_Click},
            {"f1bet", &MDIForm1::mnuscformula1_Click},     {"handicap", &MDIForm1::mnuhandicap_Click}};
        QString seen;
        for (const QString& step : steps.split(' ')) {
            if (step.startsWith('+')) {
                QVERIFY2(commands.contains(step.mid(1)), qPrintable(step));
                (main_->*commands.value(step.mid(1)))();
            } else {
                qd::ui::Form* f = qd::ui::find_form(step.mid(1));
                QVERIFY2(f, qPrintable(step));
                QVERIFY(f->Unload());
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const bool on = main_->main_menus_enabled();
            for (QMenu* m : {main_->mnuarchivi, main_->mnu_quadrivo}) QCOMPARE(m->isEnabled(), on);
            QVERIFY(main_->mnupronostici->isEnabled());
            seen += on ? 'E' : 'D';
        }
        QCOMPARE(seen, menus);
        mod_var::prediction_level.clear();
        for (const char* name : {"Form_coppa", "Form_f1", "Form_scelta_camp", "frmquadrivo", "Form_f1e", "Form_f1g"})
            qd::shell::ui::register_window_factory(name, {});
    }

    void start_up_writes_lang_and_leaves_main_window_in_italian()
    {
        QCOMPARE(read_bytes(folder() + "/lang"), std::string("\"italiano\"\r\n"));
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
        QVERIFY(main_->mnuItaliano->isChecked());
        QVERIFY(main_->mnuprimoutilizzo->isVisible());
        QVERIFY(main_->Timer1->isActive());
        QCOMPARE(main_->mnufile->title(), QString("    &File    "));
    }

    void nomess_switches_the_update_check_and_its_check_mark_off()
    {
        std::ofstream((folder() + "/nomess").toStdString()).close();
        MDIForm1* before = MDIForm1::instance();
        {
            MDIForm1 second;
            second.load();
            QVERIFY(!second.Timer1->isActive());
            QVERIFY(!second.mnuNotificaAggiornamenti->isChecked());
        }
        fs::remove((folder() + "/nomess").toStdString());
        // The second main window replaced the instance; put the first back.
        QVERIFY(MDIForm1::instance() == nullptr || MDIForm1::instance() == before);
        delete main_;
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1200, 800);
        main_->show();
        QVERIFY(main_->Timer1->isActive());
    }

    void language_switch_retranslates_open_windows_from_their_italian_captions()
    {
        auto* h = new Form_handicap(main_);
        h->show();
        QCOMPARE(h->Option1[0]->text(), QString("Squadra in casa"));
        main_->mnuInglese_Click();
        QCOMPARE(read_bytes(folder() + "/lang"), std::string("\"inglese\"\r\n"));
        QCOMPARE(h->Option1[0]->text(), QString("Home team"));
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis EN 2012"));
        QVERIFY(!main_->mnuprimoutilizzo->isVisible());
        QCOMPARE(main_->mnuLingua->title(), QString("Language"));
        main_->mnuItaliano_Click();
        // From the kept Italian source, not from "Home team" (which the table
        // would turn into another Italian text).
        QCOMPARE(h->Option1[0]->text(), QString("Squadra in casa"));
        QCOMPARE(main_->mnuLingua->title(), QString("Lingua"));
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
        h->Unload();
        // A window opened after switching back shows its Italian texts.
        auto* h2 = new Form_handicap(main_);
        QCOMPARE(h2->Option1[0]->text(), QString("Squadra in casa"));
        h2->Unload();
    }

    void league_creation_opens_a_fresh_window_with_27_seasons()
    {
        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) { return league_window(p); });
        main_->mnucampionato_crea_Click();
        QPointer<qd::ui::Form> first = qd::ui::find_form("frmcampionati");
        QVERIFY(first);
        main_->mnucampionato_crea_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        auto* w = static_cast<FakeWindow*>(qd::ui::find_form("frmcampionati"));
        QVERIFY(w);
        QCOMPARE(w->calls, QStringList{"iniz_cmpionati(1)"});
        auto* seasons = w->findChild<QComboBox*>("Cmbstagione");
        // 1998/1999 first, up to the season that begins next year.
        const int next_year = std::max(2024, QDate::currentDate().year() + 1);
        QCOMPARE(seasons->count(), next_year - 1998 + 1);
        QCOMPARE(seasons->itemText(0), QString("1998/1999"));
        QCOMPARE(seasons->itemText(seasons->count() - 1), QString("%1/%2").arg(next_year).arg(next_year + 1));
        QCOMPARE(seasons->currentIndex(), 0);
        QCOMPARE(w->findChild<QComboBox*>("cmbsquadre")->currentText(), QString("15"));
        QCOMPARE(w->findChild<QComboBox*>("cmbserie")->currentIndex(), 0);
        QCOMPARE(w->findChild<QPushButton*>("Command1")->text(), QString("&Crea"));
        QVERIFY(!w->findChild<QWidget*>("pic_campionato")->isVisibleTo(w));
        QCOMPARE(qd::ui::top_twips(w->findChild<QWidget*>("picbutton")), 300.0 + 3000 + 45);  // rounded to a pixel
        QVERIFY(w->isVisible());
        QVERIFY(!main_->mnufile->menuAction()->isEnabled());
        QVERIFY(!main_->mnuarchivi->menuAction()->isEnabled());
        QVERIFY(!main_->mnu_quadrivo->menuAction()->isEnabled());
        QVERIFY(main_->mnupronostici->menuAction()->isEnabled());
        QVERIFY(main_->mnuguida->menuAction()->isEnabled());
        QVERIFY(main_->RisultatiTempoReale->isEnabled());
        QCOMPARE(qd::ui::frozen_window(), nullptr);
        w->Unload();
        QVERIFY(main_->mnufile->isEnabled());
    }

    void football_analysis_loads_the_betting_window_hidden_and_centred()
    {
        qd::shell::ui::register_window_factory("Form_scelta_camp",
                                               [](QWidget* p) { return new FakeWindow("Form_scelta_camp", p); });
        qd::shell::ui::register_window_factory("frmquadrivo",
                                               [](QWidget* p) { return new FakeWindow("frmquadrivo", p); });
        main_->setWindowTitle("Quadrivo Orbis -    Scommessa in linea:   prova");
        main_->mnusccalcio_Click();
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
        auto* chooser = static_cast<FakeWindow*>(qd::ui::find_form("Form_scelta_camp"));
        auto* bet = static_cast<FakeWindow*>(qd::ui::find_form("frmquadrivo"));
        QVERIFY(chooser && bet);
        QCOMPARE(chooser->calls, (QStringList{"campionati_tutti", "carica_combo_scelta_giornata"}));
        QCOMPARE(bet->calls, QStringList{"iniz"});
        QVERIFY(chooser->isVisible());
        QVERIFY(!bet->isVisible());
        const double outer = px_to_twips(main_->frameGeometry().width());
        // The client area lies under the menu bar.
        const double client_h = qd::ui::scale_height_twips(main_->mdiArea);
        QVERIFY(client_h < qd::ui::scale_height_twips(main_) - 150);
        QVERIFY(std::abs(qd::ui::left_twips(bet) - (outer / 2 - qd::ui::width_twips(bet) / 2 - 75)) <= 15);
        QVERIFY(std::abs(qd::ui::top_twips(bet) - (client_h / 2 - qd::ui::height_twips(bet) / 2)) <= 15);
        QVERIFY(!main_->mnufile->isEnabled());
        QVERIFY(main_->mnupronostici->isEnabled());
        QCOMPARE(qd::ui::frozen_window(), nullptr);
        QVERIFY(!qd::ui::hourglass_shown());
    }

    // Menu commands, window construction, timers and closing are where Qt
    // calls the program: an error there is a message, and the program goes on.
    void a_guarded_slot_turns_a_failing_handler_into_a_message()
    {
        const auto messages = [this] { return services_->calls_of("message_box"); };
        const auto before = messages().size();
        ThrowingWindow w;
        QObject::connect(w.Command1, &QPushButton::clicked, &w,
                         qd::shell::ui::guarded(&w, &ThrowingWindow::Command1_Click));
        w.Command1->click();
        w.Command1->click();   // the window goes on answering after a failure
        QCOMPARE(w.runs, 2);
        QCOMPARE(messages().size(), before + 2);
        QCOMPARE(messages().back().text, QString("Operazione non riuscita.\narchive unreadable"));
    }

    void errors_in_commands_windows_and_timers_become_messages()
    {
        const auto messages = [this] { return services_->calls_of("message_box"); };
        const auto before = messages().size();

        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) {
            auto* w = league_window(p);
            w->fail_init = true;
            return w;
        });
        main_->mnucampionato_seleziona->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(messages().size(), before + 1);
        QCOMPARE(messages().back().text, QString("Operazione non riuscita.\narchive unreadable"));
        QVERIFY(!qd::ui::find_form("frmcampionati"));   // the half-initialised window is gone
        QVERIFY(main_->mnuarchivi->isEnabled());
        QCOMPARE(qd::ui::frozen_window(), nullptr);
        QVERIFY(!qd::ui::hourglass_shown());

        qd::shell::ui::register_window_factory("Form_coppa", [](QWidget*) -> QWidget* {
            throw qd::Error("no competitions folder");
        });
        main_->mnucompetizioni->trigger();
        QCOMPARE(messages().size(), before + 2);
        QCOMPARE(messages().back().text, QString("Impossibile aprire la finestra.\nno competitions folder"));

        qd::shell::ui::register_window_factory("frmcampionati", [](QWidget* p) { return league_window(p); });
        main_->mnucampionato_seleziona->trigger();
        auto* w = static_cast<FakeWindow*>(qd::ui::find_form("frmcampionati"));
        QVERIFY(w);
        w->fail_unload = true;
        QVERIFY(!w->close());
        QCOMPARE(messages().size(), before + 3);
        QCOMPARE(messages().back().text, QString("unload failed"));
        QVERIFY(qd::ui::find_form("frmcampionati"));   // the window stays, and closes once it can
        w->fail_unload = false;
        QVERIFY(w->Unload());
        qd::shell::ui::register_window_factory("Form_coppa", {});

        const int interval = main_->Timer1->interval();
        const bool active = main_->Timer1->isActive();
        main_->on_update_check = [] { throw qd::Error("server unreachable"); };
        main_->Timer1->start(1);
        QTRY_VERIFY(!main_->Timer1->isActive());
        QTest::qWait(20);
        QCOMPARE(messages().size(), before + 4);   // once, not every tick
        QCOMPARE(messages().back().text, QString("Operazione non riuscita.\nserver unreachable"));
        main_->on_update_check = nullptr;
        main_->Timer1->setInterval(interval);
        if (active) main_->Timer1->start();
    }

    void commands_without_their_window_leave_the_menus_enabled()
    {
        main_->mnuscformula1_Click();
        main_->mnucompetizioni_Click();
        main_->mnuformula1_Click();
        QVERIFY(main_->mnufile->isEnabled());
        QCOMPARE(qd::ui::frozen_window(), nullptr);
    }

    void open_bet_closes_every_other_window_and_places_the_list()
    {
        qd::shell::ui::register_window_factory("Form_coppa",
                                               [](QWidget* p) { return new FakeWindow("Form_coppa", p); });
        qd::shell::ui::register_window_factory("frmapri", [](QWidget* p) { return new FakeWindow("frmapri", p); });
        main_->mnucompetizioni_Click();
        QVERIFY(qd::ui::find_form("Form_coppa"));
        QVERIFY(main_->mnufile->isEnabled());
        main_->mnuapri_Click();
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_coppa"));
        auto* list = static_cast<FakeWindow*>(qd::ui::find_form("frmapri"));
        QVERIFY(list);
        QCOMPARE(list->Tag(), QString("apri"));
        QCOMPARE(list->calls, QStringList{"iniz_frmapri"});
        // The manager places itself (centred) when it initialises: the
        // layout audit checks the real one.
    }

    void help_and_pages_go_to_programs_and_browser_by_language()
    {
        std::ofstream((folder() + "/guida.exe").toStdString()).close();
        services_->calls.clear();
        main_->mnugiudalinea_Click();
        main_->mnuInglese_Click();
        main_->mnugiudalinea_Click();
        main_->RisultatiTempoReale_Click();
        main_->companion_Click();
        auto starts = services_->calls_of("start_program");
        // guida.exe in Italian only; the companion program by its fixed name.
        QCOMPARE(int(starts.size()), 2);
        QVERIFY(starts[0].text.endsWith("/guida.exe"));
        QVERIFY(starts[1].text.endsWith(QString("/") + qd::shell::web::kCompanionProgram));
        auto urls = services_->calls_of("open_url");
        QCOMPARE(int(urls.size()), 2);
        QCOMPARE(urls[0].text, QString(qd::shell::web::kEnglishManual));
        QCOMPARE(urls[1].text, QString(qd::shell::web::kLiveResults));
    }

    void a_missing_help_or_companion_program_is_said_by_name()
    {
        services_->start_program_result = false;
        services_->calls.clear();
        main_->mnugiudalinea_Click();
        main_->companion_Click();
        main_->mnuInglese_Click();
        main_->companion_Click();
        services_->start_program_result = true;
        auto boxes = services_->calls_of("message_box");
        QCOMPARE(int(boxes.size()), 3);
        QVERIFY(boxes[0].text.contains("guida.exe"));
        QVERIFY(boxes[0].text.startsWith("Impossibile avviare il programma"));
        QVERIFY(boxes[1].text.contains(qd::shell::web::kCompanionProgram));
        QVERIFY(boxes[2].text.startsWith("Cannot start the program"));
        QVERIFY(boxes[2].text.contains(qd::shell::web::kCompanionProgram));
        main_->mnuItaliano_Click();
    }

    void handicap_window_reads_and_writes_hnd_dat()
    {
        const QString hnd = QString::fromStdString(mod_var::archive_folder) + "hnd.dat";
        QFile::remove(hnd);
        // Missing file: defaults, and the menus come back on cancel.
        auto* h = new Form_handicap(main_);
        h->show();  // the window's own Show shows its frame in the client area
        QVERIFY(qd::ui::window_frame(h)->isVisible());
        // Its own width, or a little more where its title bar asks it.
        QVERIFY2(qd::ui::width_twips(h) >= 5445.0 && qd::ui::width_twips(h) <= 5445.0 + 240,
                 qPrintable(QString::number(qd::ui::width_twips(h))));
        QVERIFY2(qd::ui::height_twips(h) >= 2385.0 && qd::ui::height_twips(h) <= 2385.0 + 480,
                 qPrintable(QString::number(qd::ui::height_twips(h))));
        QVERIFY(h->Option1[0]->isChecked());
        QCOMPARE(h->Combo1->currentText(), QString("-1"));
        QVERIFY(!main_->mnufile->isEnabled());
        h->cmdannulla_Click();
        QVERIFY(main_->mnufile->isEnabled());
        QVERIFY(!QFile::exists(hnd));

        // Opened from the menu: shown in the client area, redraw released.
        main_->mnuhandicap_Click();
        h = qobject_cast<Form_handicap*>(qd::ui::find_form("Form_handicap"));
        QVERIFY(h && h->isVisible());
        QCOMPARE(qd::ui::frozen_window(), nullptr);
        QVERIFY(main_->updatesEnabled());
        QVERIFY(main_->mdiArea->viewport()->updatesEnabled());
        h->cmdannulla_Click();
        QCOMPARE(qd::ui::frozen_window(), nullptr);
        QVERIFY(main_->updatesEnabled());

        h = new Form_handicap(main_);
        h->Option1[1]->setChecked(true);
        h->Combo1->setCurrentIndex(h->Combo1->findText("2.5"));
        h->cmdconferma_Click();
        QCOMPARE(read_bytes(hnd), std::string("2\r\n\"2.5\"\r\n"));
        QVERIFY(main_->mnufile->isEnabled());

        // A stored value outside the list: nothing chosen, and kept on confirm.
        qd::rt::write_file_atomic(hnd.toStdString(), "0\r\n\"0\"\r\n");
        h = new Form_handicap(main_);
        QVERIFY(h->Option1[1]->isChecked());
        QCOMPARE(h->Combo1->currentIndex(), -1);
        h->cmdconferma_Click();
        QCOMPARE(read_bytes(hnd), std::string("2\r\n\"0\"\r\n"));
    }

    // Confirmed unchanged, the handicap is not written: on an archive folder
    // that cannot be written the window closes without a word and hnd.dat
    // keeps its bytes and its time of change.
    void handicap_confirmed_unchanged_on_a_read_only_folder_writes_nothing()
    {
        const fs::path hnd = fs::path(mod_var::archive_folder) / "hnd.dat";
        qd::rt::write_file_atomic(hnd.string(), "2\r\n\"2.5\"\r\n");
        const auto written = fs::last_write_time(hnd);
        qd::test::ReadOnlyFolder read_only(mod_var::archive_folder);
        if (!read_only.made()) QSKIP("the archive folder cannot be made read-only here");
        services_->calls.clear();
        main_->mnuhandicap->trigger();
        auto* h = qobject_cast<Form_handicap*>(qd::ui::find_form("Form_handicap"));
        QVERIFY(h && h->isVisible());
        QVERIFY(h->Option1[1]->isChecked());
        QCOMPARE(h->Combo1->currentText(), QString("2.5"));
        QTest::mouseClick(h->cmdconferma, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(services_->calls_of("message_box").empty(),
                 qPrintable(services_->calls_of("message_box").empty() ? QString()
                                                                       : services_->calls_of("message_box").front().text));
        QVERIFY(!qd::ui::find_form("Form_handicap"));
        QCOMPARE(read_bytes(QString::fromStdString(hnd.string())), std::string("2\r\n\"2.5\"\r\n"));
        QVERIFY(fs::last_write_time(hnd) == written);
        QVERIFY(main_->mnufile->isEnabled());
    }

    void busy_window_shows_completion_only_when_unloaded()
    {
        main_->mnuInglese_Click();
        auto* busy = new form_ProgressBar(main_);
        busy->show();
        QCOMPARE(busy->Label52->text(), QString("Processing data, please wait..."));
        for (int i = 0; i < 150; ++i) QMetaObject::invokeMethod(busy->Timer1, "timeout");
        QCOMPARE(busy->ZbProgress1->Value(), 99LL);
        QVERIFY(!busy->ZbProgress1->lblMessage->isVisibleTo(busy->ZbProgress1));
        QPointer<ZbProgress> bar = busy->ZbProgress1;
        busy->Unload();
        QCOMPARE(bar->Value(), 100LL);
        QVERIFY(bar->model().max_message_visible());
        QCOMPARE(bar->MaxMessage(), QString("ELABORAZIONE COMPLETATA"));
        // The ticks did not put the Italian message back over its translation.
        QCOMPARE(bar->lblMessage->text(), QString("PROCESSING COMPLETED"));
    }

    void progress_control_keeps_its_height()
    {
        ZbProgress p;
        p.resize(600, 200);
        QCOMPARE(px_to_twips(p.height()), 495.0);
    }

    void helper_figures_centre_and_fit_shapes_in_twips()
    {
        auto* w = new FakeWindow("frmtest", main_);
        main_->attach_child(w);
        qd::ui::set_width_twips(w, 3000);
        qd::ui::set_height_twips(w, 2000);
        mod_dichiarazioni::center_in_main_window(w);
        const double cw = qd::ui::scale_width_twips(main_->mdiArea);
        const double ch = qd::ui::scale_height_twips(main_->mdiArea);
        QVERIFY(std::abs(qd::ui::left_twips(w) - (cw / 2 - 1500)) <= 15);
        QVERIFY(std::abs(qd::ui::top_twips(w) - (ch / 2 - 1000)) <= 15);
        QWidget frame;
        qd::ui::move_twips(&frame, 0, 0, 5130, 1455);
        QWidget shape(&frame);
        mod_dichiarazioni::fit_shape_to_frame(&shape, &frame);
        QCOMPARE(qd::ui::left_twips(&shape), 15.0);
        QCOMPARE(qd::ui::top_twips(&shape), 15.0);
        QCOMPARE(qd::ui::width_twips(&shape), 5115.0);
        QCOMPARE(qd::ui::height_twips(&shape), 1440.0);
    }

    void about_window_only_closes()
    {
        main_->mnuinfo_Click();
        auto* about = static_cast<frmSplash*>(qd::ui::find_form("frmSplash"));
        QVERIFY(about);
        QCOMPARE(about->Command1->text(), QString("Esci"));
        QTest::keyClick(about->Command1, Qt::Key_A);
        QVERIFY(!mod_dichiarazioni::is_form_loaded("frmSplash"));
        QVERIFY(main_->isVisible());
    }

    void splash_enters_by_key_and_about_closes_by_its_timer()
    {
        // The start routine's rebuild of the lists tells that it ran.
        static int rebuilds;
        rebuilds = 0;
        mod_var::set_catalogue_rebuild([](const std::string&) { ++rebuilds; });
        frmSplash* splash = qd::shell::ui::start_program(folder());
        QCOMPARE(splash->Command1->text(), QString("Entra"));
        QVERIFY(splash->lblVersion->text().startsWith("Versione "));
        QTest::keyClick(splash->lblVersion, Qt::Key_Return);
        QVERIFY(!mod_dichiarazioni::is_form_loaded("frmSplash"));
        QCOMPARE(rebuilds, 1);
        QVERIFY(MDIForm1::instance()->isVisible());
        main_ = MDIForm1::instance();

        main_->mnuinfo_Click();
        auto* about = static_cast<frmSplash*>(qd::ui::find_form("frmSplash"));
        QMetaObject::invokeMethod(about->Timer2, "timeout");
        QVERIFY(!mod_dichiarazioni::is_form_loaded("frmSplash"));
        QCOMPARE(rebuilds, 1);  // nothing started again
        mod_var::set_catalogue_rebuild(nullptr);
    }

    void the_start_removes_what_writes_cut_short_left_in_the_program_folder()
    {
        // A killed write of `lang` or of a bookmaker file leaves "<name>.tmp";
        // a user's other files stay.
        const QStringList leftovers = {"lang.tmp", "bkm.dat.tmp", "bkm2.dat.tmp", "BKM3.DAT.tmp"};
        const QStringList kept = {"notes.tmp", "bkm3.dat", "langs.tmp", "bkm3.txt.tmp", "lang.mdb.tmp"};
        for (const QString& name : leftovers + kept)
            std::ofstream((folder() + "/" + name).toStdString()) << "partial";
        frmSplash* splash = qd::shell::ui::start_program(folder());
        for (const QString& name : leftovers) QVERIFY2(!QFile::exists(folder() + "/" + name), qPrintable(name));
        for (const QString& name : kept) QVERIFY2(QFile::exists(folder() + "/" + name), qPrintable(name));
        QCOMPARE(read_bytes(folder() + "/lang"), std::string("\"italiano\"\r\n"));
        splash->Command1_Click();
        QVERIFY(MDIForm1::instance()->isVisible());
        for (const QString& name : kept) QFile::remove(folder() + "/" + name);
    }

    void every_caption_of_the_shell_windows_has_a_translation_row()
    {
        qd::shell::TranslationTable table(qd::shell::read_translation_rows(QD_LANG_MDB));
        QList<QWidget*> windows = {main_, new Form_handicap(main_), new form_ProgressBar(main_),
                                   new frmCasaFuoricasa(main_), new frmRisultatiTempoReale(main_),
                                   new frmSplash(frmSplash::Mode::About)};
        QStringList missing;
        auto check = [&](const QString& italian) {
            if (italian.isEmpty()) return;
            const QByteArray u = italian.toUtf8();
            if (!table.lookup(u.toStdString(), "italiano", "inglese")) missing << italian;
        };
        for (QWidget* w : windows) {
            for (QObject* o : w->findChildren<QObject*>()) {
                if (o->property("qd_no_translate").toBool()) continue;
                if (o->property("qd_source_caption").isValid()) check(o->property("qd_source_caption").toString());
            }
            if (w->property("qd_source_title").isValid()) check(w->property("qd_source_title").toString());
        }
        for (const char* t : {"Quadrivo Orbis", "Aggiorna Archivi &on Line", "(Ultimo Agg.", "Data", "Squadre",
                              "1°T", "R.Fin.", "Versione", "Elaborazione Archivi ...", "Pronostici", "&Crea",
                              "Impossibile salvare la configurazione dell'handicap."})
            check(QString::fromUtf8(t));
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
    }

    // The standard buttons of the real message and input boxes read "Sì"/"No"
    // ... in Italian and "Yes"/"No" ... in English, from the program's own
    // translation table, and follow a language switch from the next box on.
    void standard_buttons_speak_the_language_of_the_moment()
    {
        // The program's translation table in a program folder of its own.
        QTemporaryDir real;
        QVERIFY(QFile::copy(QStringLiteral(QD_LANG_MDB), real.filePath("lang.mdb")));
        const std::string saved_folder = mod_var::program_folder;
        mod_var::program_folder = real.path().toStdString();
        mod_var::reload_translations();
        struct Restore {
            std::string folder;
            ~Restore()
            {
                mod_var::program_folder = folder;
                mod_var::current_language = "italiano";
                mod_var::reload_translations();
                qd::ui::set_text_translator({});
            }
        } restore{saved_folder};
        qd::shell::ui::install_standard_button_captions();

        struct Case {
            const char* language;
            int buttons;
            QStringList texts;  // in the order of the box's answers
        };
        const QString si = QString::fromUtf8("Sì");
        const Case cases[] = {
            {"italiano", qd::ui::vbYesNo | qd::ui::vbQuestion, {si, "No"}},
            {"inglese", qd::ui::vbYesNo | qd::ui::vbQuestion, {"Yes", "No"}},
            {"italiano", qd::ui::vbYesNoCancel, {si, "No", "Annulla"}},
            {"inglese", qd::ui::vbYesNoCancel, {"Yes", "No", "Cancel"}},
            {"italiano", qd::ui::vbOKCancel, {"OK", "Annulla"}},
            {"inglese", qd::ui::vbOKCancel, {"OK", "Cancel"}},
            {"italiano", qd::ui::vbAbortRetryIgnore, {"Interrompi", "Riprova", "Ignora"}},
            {"inglese", qd::ui::vbRetryCancel, {"Retry", "Cancel"}},
            {"italiano", qd::ui::vbYesNo, {si, "No"}},  // and back again
        };
        qd::ui::QtUiServices real_boxes;
        for (const Case& c : cases) {
            QCOMPARE(qd::test::switch_language(*main_, c.language), QString());
            const auto answers = qd::ui::message_box_answers(c.buttons);
            QCOMPARE(answers.size(), std::size_t(c.texts.size()));
            for (std::size_t i = 0; i < answers.size(); ++i)
                QCOMPARE(qd::ui::standard_button_text(answers[i]), c.texts[int(i)]);
            // The real box: its buttons' captions, and the last one answers.
            QStringList shown;
            on_modal<QMessageBox>([&](QMessageBox* box) {
                for (QAbstractButton* b : box->buttons()) shown << b->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == c.texts.back()) b->click();
            });
            const int answer = real_boxes.message_box("Domanda?", c.buttons, "Quadrivo", main_);
            shown.sort();
            QStringList expected = c.texts;
            expected.sort();
            QCOMPARE(shown, expected);
            QCOMPARE(answer, answers.back());
        }

        // The input box's two buttons.
        for (const char* language : {"inglese", "italiano"}) {
            QCOMPARE(qd::test::switch_language(*main_, language), QString());
            QStringList shown;
            on_modal<QInputDialog>([&](QInputDialog* box) {
                for (QPushButton* b : box->findChildren<QPushButton*>()) shown << b->text();
                box->reject();
            });
            QVERIFY(real_boxes.input_box("Nome?", "Quadrivo", "x", main_).isEmpty());
            shown.sort();
            const QStringList expected =
                std::string(language) == "inglese" ? QStringList{"Cancel", "OK"} : QStringList{"Annulla", "OK"};
            QCOMPARE(shown, expected);
        }
    }

    void justify_turns_left_paragraphs_justified_and_keeps_centred_ones()
    {
        QTextEdit box;
        box.setPlainText("primo paragrafo\nsecondo paragrafo\nterzo");
        QTextCursor c(box.document()->findBlockByNumber(1));
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        c.mergeBlockFormat(centred);
        QTextCursor sel(box.document());
        sel.setPosition(3);
        sel.setPosition(8, QTextCursor::KeepAnchor);
        box.setTextCursor(sel);
        clsRichTextJustify j;
        j.Justify(&box, 0, box.toPlainText().size());
        auto align = [&](int n) {
            return box.document()->findBlockByNumber(n).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(align(0), Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(align(1), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(align(2), Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(box.textCursor().position(), 0);
        QVERIFY(!box.textCursor().hasSelection());

        QTextEdit plain;
        plain.setProperty("qd_no_advanced_typography", true);
        plain.setPlainText("testo");
        j.Justify(&plain, 0, 5);
        QVERIFY((plain.document()->firstBlock().blockFormat().alignment() & Qt::AlignJustify) == 0);

        long last = 5;
        j.Settabs(&box, {0, 300, 600, 900}, 700, 0, last);
        QCOMPARE(last, 9L);
        QCOMPARE(box.document()->firstBlock().blockFormat().tabPositions().size(), 2);
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "shell_windows_test.moc"
