// The systems manager offscreen with scripted answers: saving the open system,
// the overwrite question, a failing save, listing and sorting, rename by label
// edit, delete, import and send, and "&Apri" handing over the chosen system.
#include <QClipboard>
#include <QtTest>

#include <QLineEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"
#include <QMenu>
#include <QMenuBar>
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"
#include "tests/support/crash_points.h"
#include "tests/support/file_faults.h"
#include "tests/support/program_language.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"
#include "tests/systems/system_fixtures.h"

namespace fs = std::filesystem;
using qd::systems::SystemKind;
using qd::systems::ui::frmapri;

namespace {

// Binary mode keeps "\r\n" and high bytes exactly as given, which the byte comparisons rely on.
// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the next line runs. An existing file is overwritten; the parent folder has to exist, as a failed
// opening is not reported here.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string get(const fs::path& p) { return qd::rt::read_file_bytes(p.string()); }

using Files = std::map<std::string, std::string>;

// A folder as far as a write there would show: its entries' names, its
// files' bytes and times of change, and its own time of change.
struct FolderState {
    qd::test::FolderSnapshot files;
    // Takes in folders and links as well as plain files, by bare name, so a new empty folder or a
    // stray link counts as a difference.
    std::set<std::string> entries;
    // Catches what the names and bytes alone would miss: a file created and removed again between
    // two looks leaves both equal, but moves the folder's own time.
    fs::file_time_type changed;
    // Compares member by member, so a field added here takes part in the comparison at once, while
    // differences() has to be extended by hand to name it.
    bool operator==(const FolderState&) const = default;
    static FolderState of(const fs::path& folder) {
        FolderState s{qd::test::FolderSnapshot::of(folder), {}, fs::last_write_time(folder)};
        // Looks at the top level only: something changed inside a subfolder is not seen by this
        // set of names.
        for (const auto& e : fs::directory_iterator(folder)) s.entries.insert(e.path().filename().string());
        return s;
    }
    // Describes the way from a to b: " -x" for an entry that b lacks, " +x" for one that only b
    // has. With a holding x and y, and b holding y and z, the entries give " -x +z". The text
    // serves the failure message; the verdict itself comes from operator==.
    static QString differences(const FolderState& a, const FolderState& b) {
        QString out = QString::fromStdString(qd::test::FolderSnapshot::differences(a.files, b.files));
        for (const std::string& e : a.entries)
            if (!b.entries.count(e)) out += QString(" -%1").arg(QString::fromStdString(e));
        for (const std::string& e : b.entries)
            if (!a.entries.count(e)) out += QString(" +%1").arg(QString::fromStdString(e));
        if (a.changed != b.changed) out += " (the folder's time of change)";
        return out;
    }
};

}  // namespace

// Lets a whole Files map travel in a QVariant, which the letter-case test uses for its "before"
// and "after" columns. The macro has to stand at global scope, hence the anonymous namespace
// closed above and opened again below, and it takes the alias because the comma in std::map<...,
// ...> would split its argument.
Q_DECLARE_METATYPE(Files)

namespace {

// The open system window and what its writer gives.
struct FakeSystem {
    // What the registered writer returns, and so the exact content a successful save of the fake
    // system has to leave on disk.
    std::string bytes = "system";
    // When true, the writer tries to record a text with quotation marks, which the record file
    // refuses, so the save fails before it has any bytes to put on disk.
    bool fail = false;
};

}  // namespace

// Drives the manager through its real widgets and menu actions, with message boxes and folder
// choices answered from queues in services_. QtTest runs init and cleanup around each test and
// around each data row, so a row starts with an empty systems folder of its own. A slot ending in
// _data fills the table for the slot of the same name, and private helpers above the slots are not
// run as tests.
class FrmapriTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Records the calls made by the windows and holds the answers queued for them. A test sets
    // message_answers or folder_answers before the action that asks, and reads the recorded calls
    // afterwards.
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    // Installs services_ as the user interface services while it lives. It is dropped in cleanup
    // only after the windows are unloaded, so that a window closing late still meets the scripted
    // services.
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // Shared with the writer registered in init, so a test can change the bytes or turn the
    // failure on after the registration and the next save sees it.
    std::shared_ptr<FakeSystem> system_ = std::make_shared<FakeSystem>();
    // The systems folder inside dir_, kept as a path for direct looks at the files;
    // mod_var::systems_folder holds the same place as text with a slash at its end.
    fs::path systems_;

    // The manager as the system windows open it (the main menu's "Apri
    // Scommessa" takes the same steps in mode "apri").
    frmapri* open(const char* mode) {
        // Passes no system window. In mode "nuovo" the manager then has to find the open system by
        // itself, which is why several tests create a bare form named "frmquadrivo" first.
        qd::systems::ui::nuovosistema(nullptr, mode);
        // Gives null when no form of that name is loaded or it is of another class; the tests use
        // the result directly, so a manager that fails to open ends the run at the first access.
        return qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
    }
    // Counts the boxes since init, not since the last action. Tests that may already have seen one
    // take the count first and compare the difference.
    int messages() const { return static_cast<int>(services_->calls_of("message_box").size()); }
    // Needs at least one recorded box: back() on an empty list is undefined. The tests therefore
    // check the count first, or call it where a box is certain to have come.
    QString last_message() const { return services_->calls_of("message_box").back().text; }
    // The language the windows opened from now on speak, as the program's
    // start takes it; empty when the program then speaks it.
    QString speak(bool english) {
        // Has to come before the window is opened, since an open window keeps the texts it was
        // built with. Tests that switch to English check the returned text against an empty one
        // and go back to Italian at their end.
        return qd::test::start_in_language(dir_->str(), english ? "inglese" : "italiano", QD_LANG_MDB);
    }
    // Every file of a folder with its bytes.
    static std::map<std::string, std::string> folder_contents(const fs::path& folder) {
        // Keyed by name, so two results compare equal whatever order the folder is read in. Each
        // entry is read as a file, so this suits folders without subfolders; FolderState serves
        // the tests that put a folder there.
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = get(e.path());
        return out;
    }
    // One tag stands for one file: the name followed by the marker of its kind, nothing for nus,
    // "#" for scp, "##" for nuf and "###" for scf. The list counts from 1. Sorting makes the
    // result independent of the shown order, so expected lists must be written sorted too, with
    // capitals before small letters.
    static QStringList tags(frmapri* w) {
        QStringList out;
        for (int i = 1; i <= w->ListView1->count(); ++i) out << w->ListView1->ListItems(i)->Tag();
        out.sort();
        return out;
    }
    // Returns the item only when it really ended up selected, and null when the tag is not listed.
    // Some other item may be selected already, so wrapping the call in QVERIFY stops a test before
    // it acts on the wrong system.
    static qd::ui::ListItem* select_tag(frmapri* w, const QString& tag) {
        for (int i = 1; i <= w->ListView1->count(); ++i)
            if (w->ListView1->ListItems(i)->Tag() == tag) w->ListView1->select_item(i);
        return w->ListView1->SelectedItem() && w->ListView1->SelectedItem()->Tag() == tag ? w->ListView1->SelectedItem()
                                                                                          : nullptr;
    }

private slots:
    // The order matters: the folder exists before its path is published, the language is set
    // before the translations are loaded, and the scripted services are in place before a window
    // can ask something.
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        systems_ = dir_->path() / "sistemi";
        fs::create_directories(systems_);
        mod_var::program_folder = dir_->str();
        // The closing slash is part of the value. Tests that list another folder compare this
        // variable with the same text afterwards, to show that an import does not redirect the
        // program's own folder.
        mod_var::systems_folder = systems_.string() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::shell::ui::install_standard_button_captions();  // as the program's start does
        qd::systems::ui::register_frmapri();
        system_ = std::make_shared<FakeSystem>();
        // The writer captures a copy of the pointer and not the test object, so the fake system
        // stays alive for as long as the writer is registered.
        auto sys = system_;
        // Ties the window name "frmquadrivo" to the football system kind. A plain form carrying
        // that name is then enough to pass for an open football system, and a save of it ends in a
        // file with the nus suffix.
        qd::systems::ui::register_system_writer("frmquadrivo", {SystemKind::FootballSystem, [sys](QWidget*) {
                                                                    if (sys->fail) {
                                                                        // A team name the record file cannot hold.
                                                                        qd::rt::DatWriter out;
                                                                        // The quotation marks inside the text make the
                                                                        // record writer refuse it, so the return below is
                                                                        // not reached and the refusal becomes the reason
                                                                        // told in the failure box.
                                                                        out.write_record({std::string("Inter \"B\"")});
                                                                    }
                                                                    return sys->bytes;
                                                                }});
    }
    void cleanup() {
        // Goes through a copy of the list, because unloading a form changes the list of loaded
        // forms while the loop is still walking it.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Runs the events left by the closing windows while the scripted services and the folder
        // still exist; both are dropped just below.
        QCoreApplication::processEvents();
        scope_.reset();
        dir_.reset();
    }

    void save_needs_a_system_window_and_a_name() {
        frmapri* w = open("nuovo");
        // Mode "nuovo" shows the save panel, Picture3, and hides Picture2, the panel of mode
        // "apri". isVisibleTo asks whether the panel would show with its window, so the answer
        // does not depend on the window being on screen.
        QVERIFY(w->Picture3->isVisibleTo(w));
        QVERIFY(!w->Picture2->isVisibleTo(w));
        w->txtsistema->setText("alfa");
        w->Command4_Click();
        QCOMPARE(last_message(), QString("Impossibile salvare la scommessa.\nNessuna scommessa aperta da salvare."));
        QVERIFY(!fs::exists(systems_ / "alfanus.dat"));
        QVERIFY(w->is_loaded());

        // The name alone makes this the open system: the same manager, already on screen, finds it
        // at the next save. The form belongs to the list of loaded forms and is unloaded in
        // cleanup.
        new qd::ui::Form("frmquadrivo");
        w->txtsistema->setText("");
        // With a system open, the empty name is the only thing left to refuse, so the message
        // changes from the missing system to the missing name.
        w->Command4_Click();
        QCOMPARE(last_message(), QString("Inserire un nome per la scommessa."));
        w->txtsistema->setText("alfa");
        w->Command4_Click();
        QCOMPARE(get(systems_ / "alfanus.dat"), std::string("system"));
        // A successful save closes the manager, while the refusals above leave it open for another
        // try.
        QVERIFY(!w->is_loaded());
    }

    void the_name_box_takes_lower_case_letters_digits_and_at() {
        frmapri* w = open("nuovo");
        // Traced key by key: "A" becomes "a", "!" and the blank are refused, and a, b, c, 9, @, x,
        // y, z, w, v fill the ten places, so the final "u" finds no room.
        QTest::keyClicks(w->txtsistema, "Ab!c 9@xyzwvu");
        QCOMPARE(w->txtsistema->text(), QString("abc9@xyzwv"));
    }

    // The name box stops at its limit while the user types or pastes, and
    // says why the first time something typed is not taken; a name set
    // otherwise that breaks the rule is refused whole at the save, never cut.
    void the_name_box_stops_at_its_limit_and_says_why_once_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        // One column serves both ways of entering text; the prefix "paste:" sends the rest through
        // the clipboard instead of the keyboard.
        QTest::addColumn<QString>("typed");  // keys, or "paste:" and a text
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("told");
        QTest::newRow("ten letters typed") << "" << 0 << "abcdefghij" << "abcdefghij" << false;
        QTest::newRow("capitals become lower case") << "" << 0 << "AbC" << "abc" << false;
        QTest::newRow("an eleventh letter") << "" << 0 << "abcdefghijk" << "abcdefghij" << true;
        // A full box refuses the new letter instead of pushing out the last one, wherever the
        // cursor stands.
        QTest::newRow("typing in the middle of a full box") << "abcdefghij" << 3 << "X" << "abcdefghij" << true;
        QTest::newRow("a blank") << "" << 0 << "ab c" << "abc" << true;
        QTest::newRow("a long name pasted") << "" << 0 << QString("paste:") + QString(200, 'n') << "nnnnnnnnnn" << true;
        // Eight letters leave room for two, so of "XYZ" only "xy" goes in at position 2 and the
        // text behind it is kept whole: "ab" + "xy" + "cdefgh".
        QTest::newRow("pasted into the middle") << "abcdefgh" << 2 << "paste:XYZ" << "abxycdefgh" << true;
    }
    void the_name_box_stops_at_its_limit_and_says_why_once() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, told);
        frmapri* w = open("nuovo");
        // setText does not go through the typing rules, so the starting text raises no message.
        // The cursor is placed after it, because setText moves the cursor to the end.
        w->txtsistema->setText(before);
        w->txtsistema->setFocus();
        w->txtsistema->setCursorPosition(cursor);
        if (typed.startsWith("paste:")) {
            // Drops the six characters of "paste:", leaving the text to put on the clipboard.
            QApplication::clipboard()->setText(typed.mid(6));
            w->txtsistema->paste();
        } else {
            QTest::keyClicks(w->txtsistema, typed);
        }
        QCOMPARE(w->txtsistema->text(), shown);
        const auto rule = QString("Il nome della scommessa può avere al massimo 10 caratteri: lettere (scritte in minuscolo), cifre e @.");
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t(told ? 1 : 0));
        if (told) QCOMPARE(last_message(), rule);
        // Said once: more refused typing goes on without a second message.
        QTest::keyClicks(w->txtsistema, "!!");
        // One box in total for each row, whichever way it came here. A row already told keeps its
        // single message, and a row not told gets its first one now; the second "!" adds none in
        // either case.
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t(1));
    }

    // While what was last typed was not all taken, a notice stands in the
    // prompt's place, every time, not only the first ("liga38filtro" typed
    // at once shows "liga38filt" and says why).
    void the_name_box_shows_a_notice_while_typing_was_not_all_taken() {
        frmapri* w = open("nuovo");
        w->show();
        // The checks below use isVisible, which is true only in a window that is really shown, so
        // the test waits for the window first.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->lblnome_avviso->isVisible());
        w->txtsistema->setFocus();
        QTest::keyClicks(w->txtsistema, "liga38filtro");
        // Twelve letters typed, ten taken: the last two, "ro", are refused and raise the notice.
        QCOMPARE(w->txtsistema->text(), QString("liga38filt"));
        QVERIFY(w->lblnome_avviso->isVisible());
        QCOMPARE(w->lblnome_avviso->text(), QString("Al massimo 10 caratteri!"));
        // Deleting a character is an edit that was taken in full, so the notice goes away. Nine
        // letters remain, with room for one.
        QTest::keyClick(w->txtsistema, Qt::Key_Backspace);
        QVERIFY(!w->lblnome_avviso->isVisible());
        // Said again after the first time, without a second message box.
        QTest::keyClicks(w->txtsistema, "ro");
        // Of "ro" the "r" fills the tenth place and the "o" is refused, which brings the notice
        // back.
        QCOMPARE(w->txtsistema->text(), QString("liga38filr"));
        QVERIFY(w->lblnome_avviso->isVisible());
        // A character the names cannot hold, with room left.
        QTest::keyClick(w->txtsistema, Qt::Key_Backspace);
        QTest::keyClicks(w->txtsistema, "-");
        // After the backspace there is room, so the dash is refused for what it is and not for the
        // length; the notice below then speaks of the characters allowed instead of the limit of
        // ten.
        QCOMPARE(w->txtsistema->text(), QString("liga38fil"));
        QVERIFY(w->lblnome_avviso->isVisible());
        QCOMPARE(w->lblnome_avviso->text(), QString("Solo lettere, cifre e @!"));
        // Three spells of refused typing, one message box: the box belongs to the first refusal,
        // the notice to each of them.
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t(1));
    }

    void the_name_rule_is_said_in_english() {
        QCOMPARE(speak(true), QString());
        frmapri* w = open("nuovo");
        // The language was switched before this window was opened, so the rule is read from the
        // English texts; only the message differs from the Italian test, the cut at ten letters is
        // the same.
        w->txtsistema->setFocus();
        QTest::keyClicks(w->txtsistema, "abcdefghijk");
        QCOMPARE(w->txtsistema->text(), QString("abcdefghij"));
        QCOMPARE(last_message(), QString("The bet name may have at most 10 characters: letters (written in lower case), digits and @."));
        QCOMPARE(speak(false), QString());
    }

    void a_name_set_otherwise_that_breaks_the_rule_is_refused_not_cut() {
        new qd::ui::Form("frmquadrivo");
        frmapri* w = open("nuovo");
        const QString long_name(200, 'a');
        // Set by the program and not typed, so it passes the box's typing rules and reaches the
        // save with all 200 letters.
        w->txtsistema->setText(long_name);
        w->Command4_Click();
        QVERIFY(last_message().startsWith("Il nome della scommessa può avere al massimo 10 caratteri"));
        QCOMPARE(w->txtsistema->text(), long_name);
        QVERIFY(w->is_loaded());
        // An empty folder also rules out a temporary file or a journal left by the refused save.
        QVERIFY(fs::is_empty(systems_));
        // Short enough but with a capital: the save refuses it as well and does not quietly turn
        // it into small letters.
        w->txtsistema->setText("Alfa");
        w->Command4_Click();
        QVERIFY(fs::is_empty(systems_));
        // A listed name given capitals by a rename is refused too, its file untouched.
        put(systems_ / "MioSistemanus.dat", "old");
        w->Unload();
        frmapri* again = open("nuovo");
        // A Yes is queued so that, if the overwrite question were asked, the save would go on and
        // the check on the old bytes would fail.
        services_->message_answers = {qd::ui::vbYes};
        again->txtsistema->setText("MioSistema");
        again->Command4_Click();
        QVERIFY(last_message().endsWith("\n\"MioSistema\""));
        QCOMPARE(get(systems_ / "MioSistemanus.dat"), std::string("old"));
    }

    void a_taken_name_asks_and_a_failing_save_keeps_the_old_files() {
        new qd::ui::Form("frmquadrivo");
        // The existing file differs from the coming one both in letter case and in kind, a
        // decomposition against a football system. The name still counts as taken, so the question
        // is asked.
        put(systems_ / "ALFAscp.dat", "old decomposition");
        frmapri* w = open("nuovo");
        QCOMPARE(w->List1->count(), 1);
        // No: nothing written, the box emptied, the window open.
        services_->message_answers = {qd::ui::vbNo};
        w->txtsistema->setText("alfa");
        w->Command4_Click();
        QCOMPARE(w->txtsistema->text(), QString());
        QVERIFY(w->is_loaded());
        QVERIFY(!fs::exists(systems_ / "alfanus.dat"));
        // Yes with a writer that fails: the reason is said, the old file stays.
        system_->fail = true;
        // Two boxes are coming: Yes answers the overwrite question, OK closes the failure box that
        // follows it.
        services_->message_answers = {qd::ui::vbYes, qd::ui::vbOK};
        w->txtsistema->setText("alfa");
        w->Command4_Click();
        QCOMPARE(last_message(), QString("Impossibile salvare la scommessa \"alfa\".\n"
                                         "Il testo «Inter \"B\"» contiene le virgolette (\"), che il file non può contenere."));
        // The old file is still there although the user agreed to replace it: nothing is removed
        // before the writer has delivered its bytes.
        QCOMPARE(get(systems_ / "ALFAscp.dat"), std::string("old decomposition"));
        QVERIFY(w->is_loaded());
        // Yes again: the football system replaces every kind of the name.
        system_->fail = false;
        services_->message_answers = {qd::ui::vbYes};
        // The name is not typed again. A failed save keeps it in the box, whereas a No to the
        // question empties it.
        w->Command4_Click();
        QVERIFY(fs::exists(systems_ / "alfanus.dat"));
        // Saving replaces the name and not just one kind, so the decomposition in capitals goes
        // away along with the save of the football system.
        QVERIFY(!fs::exists(systems_ / "ALFAscp.dat"));
    }

    // The systems folder failing under save, duplicate, delete and reopen,
    // for each kind of system, in both languages: the box names the system as
    // the user named it and says what happened, with no path, no file name,
    // no temporary file and none of the system's own English words; the files
    // stay as they were.
    void a_failing_systems_folder_is_told_in_the_users_language_data() {
        QTest::addColumn<QString>("operation");  // save, duplicate, delete, open
        QTest::addColumn<QString>("suffix");     // the kind: nus, scp, nuf, scf
        QTest::addColumn<int>("sys_error");      // 0: the file is damaged
        QTest::addColumn<QByteArray>("bytes");   // the file as it is in the folder
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        // Enough for the rows with a system error: the folder's failure strikes before the content
        // of the file matters.
        const QByteArray good = "x";
        const std::string decomposition = qd::systems::testing::football_decomposition_bytes();
        std::size_t cut = 0;
        // Moves past fifty line ends, so the part kept holds fifty whole lines and the reader
        // misses the next one, hence "Riga 51" in the expected text. The fixture has to have at
        // least fifty lines for this.
        for (int line = 0; line < 50; ++line) cut = decomposition.find("\r\n", cut) + 2;
        const QByteArray ends_early = QByteArray::fromStdString(decomposition.substr(0, cut));
        struct Row {
            const char* operation;
            const char* suffix;
            int sys_error;
            QByteArray bytes;
            const char* italian;
            const char* english;
        };
        const Row rows[] = {
            {"save", "nus", EROFS, good, "Impossibile salvare la scommessa \"rotest\".\nIl disco o la cartella è di sola lettura.",
             "The bet \"rotest\" cannot be saved.\nThe disk or the folder is read-only."},
            {"save", "nuf", ENOSPC, good, "Impossibile salvare la scommessa \"rotest\".\nLo spazio sul disco non basta.",
             "The bet \"rotest\" cannot be saved.\nThere is not enough space on the disk."},
            {"save", "scp", EACCES, good, "Impossibile salvare la scommessa \"rotest\".\nPermesso negato dal sistema.",
             "The bet \"rotest\" cannot be saved.\nPermission denied by the system."},
            {"save", "scf", EROFS, good, "Impossibile salvare la scommessa \"rotest\".\nIl disco o la cartella è di sola lettura.",
             "The bet \"rotest\" cannot be saved.\nThe disk or the folder is read-only."},
            {"duplicate", "nus", EROFS, good,
             "Impossibile duplicare la scommessa \"itn3\" come \"dupx\".\nIl disco o la cartella è di sola lettura.",
             "The bet \"itn3\" cannot be duplicated as \"dupx\".\nThe disk or the folder is read-only."},
            {"duplicate", "nuf", EDQUOT, good,
             "Impossibile duplicare la scommessa \"itn3\" come \"dupx\".\nLo spazio sul disco non basta.",
             "The bet \"itn3\" cannot be duplicated as \"dupx\".\nThere is not enough space on the disk."},
            {"delete", "nuf", EROFS, good, "Impossibile eliminare la scommessa \"itn3\".\nIl disco o la cartella è di sola lettura.",
             "The bet \"itn3\" cannot be deleted.\nThe disk or the folder is read-only."},
            {"delete", "scp", EPERM, good, "Impossibile eliminare la scommessa \"itn3\".\nPermesso negato dal sistema.",
             "The bet \"itn3\" cannot be deleted.\nPermission denied by the system."},
            {"open", "nus", EACCES, good, "Impossibile aprire la scommessa \"itn3\".\nPermesso negato dal sistema.",
             "The bet \"itn3\" cannot be opened.\nPermission denied by the system."},
            {"open", "scf", EIO, good, "Impossibile aprire la scommessa \"itn3\".\nErrore di lettura o scrittura del disco.",
             "The bet \"itn3\" cannot be opened.\nDisk read or write error."},
            {"open", "nus", 0, "x\r\n",
             "Il file della scommessa \"itn3\" è danneggiato.\nRiga 1: al posto di un numero c'è un altro valore.",
             "The file of the bet \"itn3\" is damaged.\nLine 1: another value stands where a number is expected."},
            {"open", "nuf", 0, "\"Australia\",\r\n",
             "Il file della scommessa \"itn3\" è danneggiato.\nRiga 1: al posto di un numero c'è un altro valore.",
             "The file of the bet \"itn3\" is damaged.\nLine 1: another value stands where a number is expected."},
            {"open", "scp", 0, ends_early,
             "Il file della scommessa \"itn3\" è danneggiato.\nRiga 51: il file finisce prima del previsto.",
             "The file of the bet \"itn3\" is damaged.\nLine 51: the file ends earlier than expected."},
        };
        // Each row runs once in each language. The system's error text goes into the row's name
        // only, to keep the names apart; the box itself must not contain it.
        for (const Row& r : rows)
            for (const bool english : {false, true})
                QTest::newRow(qPrintable(QString("%1 %2 %3 %4")
                                             .arg(r.operation, r.suffix,
                                                  r.sys_error ? QString::fromLatin1(std::strerror(r.sys_error))
                                                              : QString("damaged"),
                                                  english ? "en" : "it")))
                    << QString(r.operation) << QString(r.suffix) << r.sys_error << r.bytes << english
                    << QString::fromUtf8(english ? r.english : r.italian);
    }
    void a_failing_systems_folder_is_told_in_the_users_language() {
        QFETCH(QString, operation);
        QFETCH(QString, suffix);
        QFETCH(int, sys_error);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        if (english) QCOMPARE(speak(true), QString());
        // The window of the kind, whose "Salva Scommessa" opens the manager.
        const SystemKind kind = *qd::systems::kind_of_file(suffix.toStdString() + ".dat");
        // Indexed by the number of the kind, so the order here has to follow SystemKind: football
        // system, football decomposition, Formula 1 system, Formula 1 decomposition. A kind
        // inserted among them would shift the windows.
        const char* window_of[] = {"frmquadrivo", "form_scomp", "Form_f1g", "form_f1L"};
        const char* window_name = window_of[static_cast<int>(kind)];
        qd::systems::ui::register_system_writer(window_name, {kind, [](QWidget*) { return std::string("saved"); }});
        const std::string file = "itn3" + suffix.toStdString() + ".dat";
        put(systems_ / file, bytes.toStdString());
        // A second system of the same name and another kind: nuf beside a nus, nus beside the
        // rest. Its bytes are checked at the end, since a failure on one kind must not touch its
        // neighbour.
        const std::string other = "itn3" + std::string(suffix == "nus" ? "nuf" : "nus") + ".dat";
        put(systems_ / other, "other kind");
        std::vector<std::string> files_before;
        for (const auto& e : fs::directory_iterator(systems_)) files_before.push_back(e.path().filename().string());
        // A folder is read in no fixed order, so both lists of names are sorted before they are
        // compared.
        std::sort(files_before.begin(), files_before.end());

        const int boxes = messages();
        {
            // The fault lasts only for this block, so the checks below read the folder
            // undisturbed. In the damaged rows the error is 0 and the failure comes from the
            // file's own bytes.
            qd::test::ScopedFolderFault fault(systems_.string(), sys_error, sys_error, {file});
            if (operation == "save") {
                auto* window = new qd::ui::Form(window_name);
                qd::systems::ui::nuovosistema(window, "nuovo");
                auto* w = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
                QVERIFY(w);
                w->txtsistema->setFocus();
                QTest::keyClicks(w->txtsistema, "rotest");
                QTest::mouseClick(w->Command4, Qt::LeftButton);
                QVERIFY(w->is_loaded());
            } else {
                frmapri* w = open("apri");
                // The name alone would not do, as two kinds of "itn3" are listed; the marker picks
                // the one under test.
                const QString tag = "itn3" + QString::fromStdString(std::string(qd::systems::marker(kind)));
                for (int i = 1; i <= w->ListView1->count(); ++i)
                    if (w->ListView1->ListItems(i)->Tag() == tag) w->ListView1->select_item(i);
                QCOMPARE(w->ListView1->SelectedItem()->Tag(), tag);
                if (operation == "duplicate") {
                    w->mnuduplica->trigger();
                    QTest::keyClicks(w->txtduplica, "dupx");
                    QTest::mouseClick(w->cmddup_conferma, Qt::LeftButton);
                } else if (operation == "delete") {
                    services_->message_answers = {qd::ui::vbYes};
                    w->mnuelimina->trigger();
                } else {
                    QTest::mouseClick(w->cmdapri, Qt::LeftButton);
                }
            }
        }
        // A delete asks first, so it gives two boxes, the question and the failure. The other
        // operations reach the failure without a question, so they give one.
        QCOMPARE(messages(), boxes + 1 + (operation == "delete" ? 1 : 0));
        const QString box = last_message();
        QCOMPARE(box, expected);
        // Said without the path, the file's or the temporary file's name, or the system's English words.
        for (const QString& leak : {QString("/"), QString(".tmp"), QString(".dat"), QString("Cannot "),
                                    ": " + QString::fromLatin1(std::strerror(sys_error ? sys_error : EINVAL)),
                                    QString("was expected"), QString("ends early")})
            QVERIFY2(!box.contains(leak), qPrintable(leak + " in " + box));
        std::vector<std::string> files_after;
        for (const auto& e : fs::directory_iterator(systems_)) files_after.push_back(e.path().filename().string());
        std::sort(files_after.begin(), files_after.end());
        // Equal names before and after also mean that no temporary file or half-made copy stayed
        // behind.
        QCOMPARE(files_after, files_before);
        QCOMPARE(get(systems_ / other), std::string("other kind"));
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::processEvents();
        if (english) QCOMPARE(speak(false), QString());
    }

    // A duplicate or an import that fails midway (a full disk, a file too
    // large, a disk error, on any of its writes or while its copies are put
    // in place) leaves nothing behind: the box says what happened, the folder
    // holds the files it held, byte for byte, and the list is as it was.
    void a_copy_that_fails_midway_leaves_nothing_behind_data() {
        QTest::addColumn<QString>("operation");  // duplicate, import
        QTest::addColumn<bool>("overwrite");     // the new name holds a file already (Yes to the question)
        QTest::addColumn<int>("step");           // the file operation that fails
        QTest::addColumn<int>("nth");            // its n-th time (from 1)
        QTest::addColumn<int>("sys_error");
        // The operations are carried as plain numbers because the data columns hold int; the test
        // turns them back into FileOperation when it sets up the fault.
        const int write = static_cast<int>(qd::rt::FileOperation::Write);
        const int rename = static_cast<int>(qd::rt::FileOperation::Rename);
        struct Row {
            const char* operation;
            bool overwrite;
            int step, nth, sys_error;
        };
        // A duplicate of "itn3" copies two files, so its second write and second rename are points
        // where one copy is already done. The counts follow the order of the store's file
        // operations: if that order changes, a row fails at another point, though what it has to
        // leave behind stays the same.
        const Row rows[] = {
            // The football copy written, the Formula 1 one refused, and the reverse.
            {"duplicate", false, write, 2, ENOSPC}, {"duplicate", false, write, 2, EFBIG},
            {"duplicate", false, write, 2, EIO},    {"duplicate", false, write, 1, ENOSPC},
            {"duplicate", false, write, 1, EFBIG},
            // Both written, the second refused its place.
            {"duplicate", false, rename, 2, EIO},
            // Over a name that holds a football decomposition: its file stays.
            {"duplicate", true, write, 2, ENOSPC}, {"duplicate", true, rename, 1, EIO},
            {"duplicate", true, rename, 3, EIO},
            {"import", false, write, 1, ENOSPC}, {"import", false, write, 1, EFBIG}, {"import", false, write, 1, EIO},
            {"import", true, write, 1, EFBIG},   {"import", true, rename, 2, EIO},
        };
        for (const Row& r : rows)
            QTest::newRow(qPrintable(QString("%1%2 %3 %4 %5")
                                         .arg(r.operation, r.overwrite ? " over a name" : "",
                                              r.step == write ? "write" : "rename")
                                         .arg(r.nth)
                                         .arg(QString::fromLatin1(std::strerror(r.sys_error)))))
                << QString(r.operation) << r.overwrite << r.step << r.nth << r.sys_error;
    }
    void a_copy_that_fails_midway_leaves_nothing_behind() {
        QFETCH(QString, operation);
        QFETCH(bool, overwrite);
        QFETCH(int, step);
        QFETCH(int, nth);
        QFETCH(int, sys_error);
        const bool duplicate = operation == "duplicate";
        qd::test::TempDir other;
        // A name holding a football and a Formula 1 system (the import
        // takes the football one, a file the opening reads).
        const fs::path source = duplicate ? systems_ : other.path();
        // The football file has to be a real one, because an import reads it before copying. The
        // Formula 1 file may hold any bytes, since a duplicate copies without reading and the
        // import here takes only the selected kind.
        put(source / "itn3nus.dat", qd::systems::testing::full_football_system_bytes());
        put(source / "itn3nuf.dat", "formula 1");
        put(systems_ / "alfascp.dat", "another");
        // The file in the way differs by operation. A duplicate claims the whole name, so another
        // kind under "dupx" is enough to bring up the question; an import asks only about the same
        // kind, so it needs "itn3nus.dat" itself.
        if (overwrite) put(systems_ / (duplicate ? "dupxscp.dat" : "itn3nus.dat"), "old");
        const std::map<std::string, std::string> before = folder_contents(systems_);
        frmapri* w = open("apri");
        const QStringList listed = tags(w);

        const int boxes = messages();
        services_->message_answers = {qd::ui::vbYes, qd::ui::vbOK};
        {
            qd::test::ScopedFileFault fault(qd::test::nth_operation_fails(
                systems_.string(), static_cast<qd::rt::FileOperation>(step), nth, sys_error));
            if (duplicate) {
                QVERIFY(select_tag(w, "itn3"));
                w->mnuduplica->trigger();
                QTest::keyClicks(w->txtduplica, "dupx");
                QTest::mouseClick(w->cmddup_conferma, Qt::LeftButton);
            } else {
                services_->folder_answers = {QString::fromStdString(other.str())};
                w->mnuimporta->trigger();
                QVERIFY(select_tag(w, "itn3"));
                QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
            }
        }
        // One failure box, plus the overwrite question when the name was taken.
        QCOMPARE(messages(), boxes + 1 + (overwrite ? 1 : 0));
        const QString reason = sys_error == ENOSPC ? "Lo spazio sul disco non basta."
                               : sys_error == EFBIG
                                   ? "Il file è più grande di quanto il disco o il sistema ammettano."
                                   : "Errore di lettura o scrittura del disco.";
        QCOMPARE(last_message(), (duplicate ? QString("Impossibile duplicare la scommessa \"itn3\" come \"dupx\".")
                                            : QString("Impossibile importare la scommessa \"itn3\".")) +
                                     "\n" + reason);
        QCOMPARE(folder_contents(systems_), before);
        // The folder imported from still holds its two files, so the failed import neither moved
        // one away nor left something there.
        if (!duplicate) QCOMPARE(folder_contents(other.path()).size(), std::size_t(2));
        // After a failed import the open manager still lists the other folder, so a new one is
        // opened to see the systems folder. After a duplicate the same window already shows it.
        frmapri* after = duplicate ? w : open("apri");
        QVERIFY(after->is_loaded());
        QCOMPARE(tags(after), listed);
        // The check answers true for a free name. "dupx" is taken only in the rows that duplicate
        // over an existing "dupxscp.dat"; in the rest it has to be free again, which shows that
        // the failed copy did not stay in the list of names.
        QCOMPARE(after->controllo_sistemi_esistenti("dupx"), !overwrite || !duplicate);
    }

    // The same copies with no failure put every kind of the name in place.
    void a_duplicate_over_a_name_takes_every_kind_and_nothing_else() {
        put(systems_ / "itn3nus.dat", "football");
        put(systems_ / "itn3nuf.dat", "formula 1");
        put(systems_ / "DUPXscp.dat", "old");
        frmapri* w = open("apri");
        QVERIFY(select_tag(w, "itn3"));
        services_->message_answers = {qd::ui::vbYes};
        w->mnuduplica->trigger();
        QTest::keyClicks(w->txtduplica, "dupx");
        QTest::mouseClick(w->cmddup_conferma, Qt::LeftButton);
        // Both kinds of "itn3" appear under the new name as typed, and "DUPXscp.dat" is gone
        // although "itn3" has no decomposition to put in its place: overwriting a name clears the
        // kinds that the source lacks.
        const std::map<std::string, std::string> expected = {{"dupxnuf.dat", "formula 1"}, {"dupxnus.dat", "football"},
                                                             {"itn3nuf.dat", "formula 1"}, {"itn3nus.dat", "football"}};
        QCOMPARE(folder_contents(systems_), expected);
        QCOMPARE(tags(w), QStringList({"dupx", "dupx##", "itn3", "itn3##"}));
    }

    // A save or a duplicate killed at any of its file steps: the manager's
    // set-up finds the systems folder wholly as before or wholly as after the
    // change, and lists that. (An import's folder is only read: see
    // an_import_folder_is_only_read_whatever_way_the_import_ends.)
    void the_manager_ends_a_change_a_crash_cut_short() {
        using Files = std::map<std::string, std::string>;
        using Change = std::function<void(const qd::systems::SystemStore&)>;
        // One change to be cut short: the files it starts from, the change itself, and the tags
        // the manager may list before and after it.
        struct Row {
            const char* what;
            Files before;
            Change change;
            QStringList before_tags, after_tags;
        };
        const Files itn3 = {{"itn3nus.dat", "itn3"}, {"itn3nuf.dat", "itn3##"}, {"DUPXscp.dat", "old DUPX#"}};
        const Change duplicate = [](const qd::systems::SystemStore& s) { s.duplicate("itn3", "dupx"); };
        const Row rows[] = {
            {"a save over the name in other capitals",
             {{"Abcnus.dat", "old Abc"}, {"ABCscf.dat", "old ABC###"}, {"betanus.dat", "beta"}},
             [](const qd::systems::SystemStore& s) { s.save("abc", SystemKind::FootballSystem, "new abc"); },
             {"ABC###", "Abc", "beta"}, {"abc", "beta"}},
            {"a duplicate over a name", itn3, duplicate, {"DUPX#", "itn3", "itn3##"},
             {"dupx", "dupx##", "itn3", "itn3##"}},
        };
        for (const Row& row : rows) {
            Files after;
            {
                // Runs the change once to its end in a folder apart, so the "after" state is what
                // the store really produces and not a list written by hand.
                qd::test::TempDir scratch;
                qd::test::put_folder_files(scratch.path(), row.before);
                row.change(qd::systems::SystemStore(scratch.path()));
                after = qd::test::folder_files(scratch.path());
            }
            QStringList before_tags = row.before_tags, after_tags = row.after_tags;
            // tags() returns its list sorted, so these are sorted the same way before they are
            // compared.
            before_tags.sort();
            after_tags.sort();
            int points = 0;
            // Kills the change before its first file step, then before its second, and so on. The
            // loop ends when a step number lies beyond the last step and the change runs to its
            // end.
            for (int step = 1;; ++step) {
                // A bound against an endless loop, should the change never report that it
                // finished.
                QVERIFY2(step < 200, row.what);
                const fs::path folder = systems_;
                // The round before may have ended with the change completed, so each round has to
                // begin from the starting files again.
                qd::test::put_folder_files(folder, row.before);
                const qd::test::CrashOutcome cut = qd::test::run_killed_at_step(
                    folder, step, [&] { row.change(qd::systems::SystemStore(folder)); });
                QVERIFY2(cut.run != qd::test::CrashRun::Threw, row.what);
                if (cut.run == qd::test::CrashRun::Finished) break;
                ++points;
                // Opening the manager is what settles the interrupted change, so both the list and
                // the folder are read only after it.
                frmapri* w = open("apri");
                const QStringList listed = tags(w);
                const Files now = folder_contents(folder);
                const QByteArray where = QByteArray(row.what) + ", killed before \"" + cut.step.c_str() + "\": " +
                                         listed.join(' ').toUtf8();
                QVERIFY2(listed == before_tags || listed == after_tags, where.constData());
                // The files have to match the state that the list shows. An old list over new
                // files, or files half changed, fails here even when the list by itself looks
                // right.
                QVERIFY2(now == (listed == before_tags ? row.before : after), where.constData());
                w->Unload();
                QCoreApplication::processEvents();
            }
            // Without a few real interruptions the loop would prove nothing: a change that
            // finished in the first round would pass with no crash tried.
            QVERIFY2(points >= 3, row.what);
        }
    }

    // The folder an import lists is another's: it is listed as it stands and
    // only read, whatever the import's way out, even when it holds the
    // leftovers that the set-up tidies in the systems folder (a journal of a
    // change under way, the temporary files of writes, unnamed working
    // copies, working files): names, bytes and times of change stay, and so
    // does the folder's own time of change (nothing created, renamed or
    // deleted in it).
    void an_import_folder_is_only_read_whatever_way_the_import_ends_data() {
        QTest::addColumn<QString>("way");
        // The same text names the row and selects the branch in the test, so a way added here
        // needs its own branch there, or the test would only open the import and look.
        for (const char* way : {"Annulla", "Importa", "Importa, No to the question", "Invia a another folder",
                                "Invia a the same folder", "Importa from another folder, then Annulla",
                                "the manager closed", "the list's commands that write"})
            QTest::newRow(way) << QString(way);
    }
    void an_import_folder_is_only_read_whatever_way_the_import_ends() {
        QFETCH(QString, way);
        qd::test::TempDir import, third;
        const Files leftovers = {
            {"alfanus.dat", "alfa"},
            {"betanus.dat", qd::systems::testing::bare_football_system_bytes()},
            // A save of another program under way there: alfa is its new file.
            {"sistemi.jnl", "quadrivo systems change\nprepared\nnew alfanus.dat\nend\n"},
            {"sistemi.jnl.tmp", "quadrivo systems change\ncommitted\nnew alfanus.dat\nend\n"},
            {"abcnus.dat.tmp", "a write under way"},
            {"betanus.dat.bak.tmp", "an old beta set aside"},
            {"nus.dat", "unnamed football"},
            {"scf.dat", "unnamed formula 1 decomposition"},
            {"temp1.dat", "a working file"},
        };
        qd::test::put_folder_files(import.path(), leftovers);
        // The systems folder holds a system of the same name and kind, so importing "beta" has to
        // ask before it replaces this one.
        put(systems_ / "betanus.dat", "mine");
        // Taken once the folder is filled and before the manager opens, so that listing the folder
        // is under test too and not only the command that follows.
        const FolderState before = FolderState::of(import.path());
        const FolderState systems_before = FolderState::of(systems_);

        frmapri* w = open("apri");
        services_->folder_answers = {QString::fromStdString(import.str())};
        w->mnuimporta->trigger();
        QVERIFY(w->picimporta->isVisibleTo(w));
        // Two systems out of nine files. The unnamed, temporary and working files are left out,
        // and "alfa" is listed although the journal there speaks of it as part of a change not yet
        // ended: that journal is not acted upon.
        QCOMPARE(tags(w), QStringList({"alfa", "beta"}));
        const int boxes = messages();
        if (way == "Annulla") {
            QTest::mouseClick(w->Command3, Qt::LeftButton);
        } else if (way == "Importa") {
            QVERIFY(select_tag(w, "beta"));
            services_->message_answers = {qd::ui::vbYes};
            QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
            QCOMPARE(get(systems_ / "betanus.dat"), qd::systems::testing::bare_football_system_bytes());
        } else if (way == "Importa, No to the question") {
            QVERIFY(select_tag(w, "beta"));
            services_->message_answers = {qd::ui::vbNo};
            QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
            // Only the question came up. After a No the import panel stays open, so the user can
            // choose another system or cancel.
            QCOMPARE(messages(), boxes + 1);
            QVERIFY(w->picimporta->isVisibleTo(w));
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            QCOMPARE(FolderState::of(systems_), systems_before);
        } else if (way == "Invia a another folder") {
            QVERIFY(select_tag(w, "alfa"));
            services_->folder_answers = {QString::fromStdString(third.str())};
            w->mnuinvia->trigger();
            // The content "alfa" is no readable system, yet it is sent: sending copies the bytes
            // as they are, whereas an import reads the file first.
            QCOMPARE(get(third.path() / "alfanus.dat"), std::string("alfa"));
        } else if (way == "Invia a the same folder") {
            QVERIFY(select_tag(w, "alfa"));
            services_->folder_answers = {QString::fromStdString(import.str())};
            w->mnuinvia->trigger();
            // The destination is the file's own folder, so there is nothing to overwrite and no
            // question to ask.
            QCOMPARE(messages(), boxes);
        } else if (way == "Importa from another folder, then Annulla") {
            put(third.path() / "gammanuf.dat", "gamma");
            services_->folder_answers = {QString::fromStdString(third.str())};
            w->mnuimporta->trigger();
            // A second "Importa" during an import replaces the listed folder with the new choice;
            // the first folder's systems are no longer in the list.
            QCOMPARE(tags(w), QStringList({"gamma##"}));
            QTest::mouseClick(w->Command3, Qt::LeftButton);
        } else if (way == "the manager closed") {
            w->close();
        } else if (way == "the list's commands that write") {
            // Not offered while importing ("Invia a" only reads the folder):
            // the list's pop-up menu, opened by the right button on a
            // system, shows them disabled; a click on each, or its letter,
            // does nothing (every question would be answered yes).
            qd::ui::ListItem* item = select_tag(w, "alfa");
            QVERIFY(item);
            const QPoint on_item = w->ListView1->visualItemRect(item).center();
            for (QAction* a : {w->mnuduplica, w->mnuRinomina, w->mnuelimina, w->mnututti}) {
                // Queued again for each command: if a disabled command ran all the same, its
                // question would be answered Yes and the damage would show in the checks below.
                services_->message_answers = {qd::ui::vbYes, qd::ui::vbYes};
                QTest::mouseClick(w->ListView1->viewport(), Qt::RightButton, {}, on_item);
                QTRY_VERIFY(w->mnu->isVisible());
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
                // Clicks in the middle of the entry as the open menu lays it out. A disabled entry
                // may leave the menu open, which the next steps allow for.
                QTest::mouseClick(w->mnu, Qt::LeftButton, {}, w->mnu->actionGeometry(a).center());
                QCoreApplication::processEvents();
                const QString text = a->text();
                const qsizetype amp = text.indexOf('&');
                // Tries the entry's letter too, the character after the ampersand in its text. It
                // is skipped when the click already closed the menu or when the text has no such
                // letter.
                if (w->mnu->isVisible() && amp >= 0 && amp + 1 < text.size())
                    QTest::keyClick(w->mnu, text.at(amp + 1).toLower().toLatin1());
                QCoreApplication::processEvents();
                if (w->mnu->isVisible()) QTest::keyClick(w->mnu, Qt::Key_Escape);
                QTRY_VERIFY(!w->mnu->isVisible());
                QVERIFY2(!w->picduplica->isVisibleTo(w), qPrintable(a->objectName()));
                // An editor inside the list would mean that the rename had started.
                QVERIFY2(!w->ListView1->findChild<QLineEdit*>(), qPrintable(a->objectName()));
                QVERIFY2(messages() == boxes, qPrintable(a->objectName()));
                QCOMPARE(tags(w), QStringList({"alfa", "beta"}));
            }
            // Drops the answers that nothing asked for, so they cannot answer a later box by
            // accident.
            services_->message_answers.clear();
            QVERIFY(w->mnuinvia->isEnabled());
            QVERIFY(w->mnuimporta->isEnabled());
            QVERIFY(!w->picduplica->isVisibleTo(w));
            QCOMPARE(messages(), boxes);
            QTest::mouseClick(w->Command3, Qt::LeftButton);
            // The systems folder listed again: they are offered there.
            frmapri* again = open("apri");
            for (QAction* a : {again->mnuduplica, again->mnuRinomina, again->mnuelimina, again->mnututti})
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        }
        QCoreApplication::processEvents();
        const FolderState after = FolderState::of(import.path());
        // The folder's own time is part of the comparison, so even a file created and deleted
        // again within the import would be found here.
        QVERIFY2(after == before, qPrintable(FolderState::differences(before, after)));
        QCOMPARE(mod_var::systems_folder, systems_.string() + "/");
    }

    // Import and "Invia a" treat a name as one name whatever its letter case,
    // as save, duplicate and rename do: a file of the name and kind in other
    // capitals is the system's file (the question is asked; Yes leaves one
    // file, in the capitals the destination had), and a new kind of a name
    // the destination holds takes the destination's capitals; its other
    // kinds stay. A copy onto the very file it reads asks nothing and
    // changes nothing.
    void import_and_send_take_a_name_whatever_its_letter_case_data() {
        QTest::addColumn<QString>("path");       // import, send
        QTest::addColumn<QString>("from");       // "other": a folder of the user's; "systems": the systems folder
        QTest::addColumn<QString>("to");         // the same
        // The maps travel as QVariant, which works through the metatype declared for Files near
        // the top.
        QTest::addColumn<QVariant>("before");    // Files of the destination
        QTest::addColumn<int>("answer");         // to the overwrite question
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QVariant>("after");     // Files of the destination
        // Theirs: a decomposition the opening reads (an import copies no other).
        const std::string theirs = qd::systems::testing::football_decomposition_bytes();
        const Files both = {{"ALFAscp.dat", "mine#"}, {"ALFAnus.dat", "mine"}};
        const Files replaced = {{"ALFAscp.dat", theirs}, {"ALFAnus.dat", "mine"}};
        const Files other_kind = {{"ALFAnus.dat", "mine"}};
        const Files other_kind_after = {{"ALFAnus.dat", "mine"}, {"ALFAscp.dat", theirs}};
        // Two files that differ only in capitals need a file system that tells them apart;
        // elsewhere the second would overwrite the first.
        const Files two_spellings = {{"ALFAscp.dat", "mine 1#"}, {"Alfascp.dat", "mine 2#"}, {"betanus.dat", "beta"}};
        // One Yes settles both spellings: the new content goes into "ALFAscp.dat", "Alfascp.dat"
        // disappears and the unrelated "beta" stays.
        const Files one_spelling = {{"ALFAscp.dat", theirs}, {"betanus.dat", "beta"}};
        const Files same = {{"alfascp.dat", theirs}};
        struct Row {
            const char* what;
            const char* path;
            Files before;
            int answer;
            bool asked;
            Files after;
        };
        // The path is left null in these rows because the loop below supplies it, running each row
        // once as an import and once as a send.
        const Row rows[] = {
            {"the kind in other capitals, Yes", nullptr, both, qd::ui::vbYes, true, replaced},
            {"the kind in other capitals, No", nullptr, both, qd::ui::vbNo, true, both},
            {"another kind in other capitals", nullptr, other_kind, qd::ui::vbYes, false, other_kind_after},
            {"the kind in two spellings, Yes", nullptr, two_spellings, qd::ui::vbYes, true, one_spelling},
        };
        for (const char* path : {"import", "send"}) {
            for (const Row& r : rows)
                QTest::newRow(qPrintable(QString("%1, %2").arg(path, r.what)))
                    << QString(path) << QString(std::string(path) == "import" ? "other" : "systems")
                    << QString(std::string(path) == "import" ? "systems" : "other") << QVariant::fromValue(r.before)
                    << r.answer << r.asked << QVariant::fromValue(r.after);
            // The very file it reads: the systems folder imported from, the listed folder sent to.
            const char* folder = std::string(path) == "import" ? "systems" : "other";
            // The column "before" is not used when source and destination are the same folder; the
            // source file alone makes up the starting state, and the same state has to come out.
            QTest::newRow(qPrintable(QString("%1, the same folder").arg(path)))
                << QString(path) << QString(folder) << QString(folder) << QVariant::fromValue(same) << int(qd::ui::vbYes)
                << false << QVariant::fromValue(same);
        }
    }
    void import_and_send_take_a_name_whatever_its_letter_case() {
        QFETCH(QString, path);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QVariant, before);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QVariant, after);
        qd::test::TempDir other;
        auto folder = [&](const QString& which) { return which == "systems" ? systems_ : other.path(); };
        // The system copied: alfa, a football decomposition.
        const std::string theirs = qd::systems::testing::football_decomposition_bytes();
        qd::test::put_folder_files(folder(from), {{"alfascp.dat", theirs}});
        // Skipped for a copy onto itself, where the folder has just been filled with the source
        // file.
        if (from != to) qd::test::put_folder_files(folder(to), before.value<Files>());
        frmapri* w = open("apri");
        services_->message_answers = {answer};
        if (path == "import") {
            services_->folder_answers = {QString::fromStdString(folder(from).string())};
            w->mnuimporta->trigger();
            QVERIFY(select_tag(w, "alfa#"));
            QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
        } else {
            // A send starts from the folder that is listed. To send from the user's other folder
            // it first has to be listed through "Importa"; the same folder is then given as the
            // destination.
            if (from == "other") {
                services_->folder_answers = {QString::fromStdString(other.str())};
                w->mnuimporta->trigger();
            }
            QVERIFY(select_tag(w, "alfa#"));
            services_->folder_answers = {QString::fromStdString(folder(to).string())};
            w->mnuinvia->trigger();
        }
        // Counts the overwrite question by its exact text. The total number of boxes is compared
        // with the same figure below, so a box of another kind fails the test as well.
        const auto questions = std::count_if(services_->calls.begin(), services_->calls.end(), [](const auto& c) {
            return c.kind == "message_box" && c.text == "Esiste già una Scommessa con questo nome. Sovrascrivere?";
        });
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(messages(), asked ? 1 : 0);
        QCOMPARE(qd::test::folder_files(folder(to)), after.value<Files>());
        // A copy leaves its source as it was, with the name in the source's own small letters.
        if (from != to) QCOMPARE(qd::test::folder_files(folder(from)), (Files{{"alfascp.dat", theirs}}));
    }

    // A name held by something that is not a system file (a folder, in the
    // kind's place or another kind's, in any capitals, or a link leading
    // nowhere) is refused on every path that writes a system, before any
    // question and before anything changes, with a message naming it; a
    // save of another system works after it.
    void a_name_held_by_something_else_is_refused_on_every_path_data() {
        QTest::addColumn<QString>("path");    // save, duplicate, rename, import, send
        QTest::addColumn<QString>("holder");  // the entry in the name's place
        QTest::addColumn<QString>("kind");    // folder, link
        QTest::addColumn<bool>("english");
        // Five paths with three kinds of holder give fifteen rows, and the English row below makes
        // sixteen. The holders cover the same kind, another kind in capitals, and an entry that
        // leads nowhere.
        for (const char* path : {"save", "duplicate", "rename", "import", "send"}) {
            QTest::newRow(qPrintable(QString("%1, a folder in the kind's place").arg(path)))
                << QString(path) << QString("newnus.dat") << QString("folder") << false;
            QTest::newRow(qPrintable(QString("%1, a folder in another kind's place in capitals").arg(path)))
                << QString(path) << QString("NEWscp.dat") << QString("folder") << false;
            QTest::newRow(qPrintable(QString("%1, a link leading nowhere").arg(path)))
                << QString(path) << QString("newnuf.dat") << QString("link") << false;
        }
        QTest::newRow("save, a folder in the kind's place, in English")
            << QString("save") << QString("newnus.dat") << QString("folder") << true;
    }
    void a_name_held_by_something_else_is_refused_on_every_path() {
        QFETCH(QString, path);
        QFETCH(QString, holder);
        QFETCH(QString, kind);
        QFETCH(bool, english);
        QCOMPARE(speak(english), QString());
        new qd::ui::Form("frmquadrivo");  // the open system a save writes
        qd::test::TempDir other;
        put(systems_ / "abcnus.dat", "abc");
        if (path == "import") put(other.path() / "newnus.dat", qd::systems::testing::bare_football_system_bytes());
        // For a send the system has to exist at the source, while the obstacle stands in the other
        // folder. On the other paths the obstacle stands in the systems folder.
        if (path == "send") put(systems_ / "newnus.dat", "mine");
        const fs::path held_in = path == "send" ? other.path() : systems_;
        if (kind == "folder") {
            fs::create_directory(held_in / holder.toStdString());
            // Puts something inside the folder, so that a removal of it would lose a file of the
            // user's.
            put(held_in / holder.toStdString() / "inside.txt", "the user's");
        } else {
            // The target does not exist. A check that follows links would take the name for free,
            // which is why this entry has a row of its own.
            fs::create_symlink(held_in / "nowhere", held_in / holder.toStdString());
        }
        const FolderState systems_before = FolderState::of(systems_);
        const FolderState other_before = FolderState::of(other.path());

        frmapri* w = open(path == "save" ? "nuovo" : "apri");
        const int boxes = messages();
        QString heading;
        if (path == "save") {
            QTest::keyClicks(w->txtsistema, "new");
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            heading = english ? "The bet \"new\" cannot be saved." : "Impossibile salvare la scommessa \"new\".";
        } else if (path == "duplicate") {
            QVERIFY(select_tag(w, "abc"));
            w->mnuduplica->trigger();
            QTest::keyClicks(w->txtduplica, "new");
            QTest::mouseClick(w->cmddup_conferma, Qt::LeftButton);
            heading = "Impossibile duplicare la scommessa \"abc\" come \"new\".";
        } else if (path == "rename") {
            qd::ui::ListItem* it = select_tag(w, "abc");
            QVERIFY(it);
            w->mnuRinomina->trigger();
            auto* editor = w->ListView1->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, "new");
            QTest::keyClick(editor, Qt::Key_Return);
            // The end of the edit is handled in the event loop, so the test waits for the box
            // before it looks at the label, which has to show the old name again.
            QTRY_COMPARE(messages(), boxes + 1);
            QCOMPARE(it->Text(), QString("abc"));
            heading = "Impossibile rinominare la scommessa \"abc\".";
        } else if (path == "import") {
            services_->folder_answers = {QString::fromStdString(other.str())};
            w->mnuimporta->trigger();
            QVERIFY(select_tag(w, "new"));
            QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
            heading = "Impossibile importare la scommessa \"new\".";
        } else {
            QVERIFY(select_tag(w, "new"));
            services_->folder_answers = {QString::fromStdString(other.str())};
            w->mnuinvia->trigger();
            heading = "Impossibile copiare la scommessa \"new\".";
        }
        // One box and no more: the refusal comes in place of the overwrite question, not after it.
        QCOMPARE(messages(), boxes + 1);
        QCOMPARE(last_message(),
                 heading + "\n" +
                     (english ? "The name \"new\" is already taken in the folder by something that is not a saved bet "
                                "(a folder, for instance)."
                              : "Il nome \"new\" è già preso nella cartella da qualcosa che non è una scommessa salvata "
                                "(una cartella, per esempio)."));
        // The mask keeps the bits of the icon and drops those of the buttons, so the check holds
        // whatever buttons the box offers.
        QCOMPARE(services_->calls_of("message_box").back().buttons & 0xF0, int(qd::ui::vbExclamation));
        QCoreApplication::processEvents();
        const FolderState systems_after = FolderState::of(systems_);
        QVERIFY2(systems_after == systems_before, qPrintable(FolderState::differences(systems_before, systems_after)));
        const FolderState other_after = FolderState::of(other.path());
        QVERIFY2(other_after == other_before, qPrintable(FolderState::differences(other_before, other_after)));

        // Another system is saved as ever.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms()))
            if (f->objectName() == "frmapri") f->Unload();
        QCoreApplication::processEvents();
        // Only the manager was unloaded. The form "frmquadrivo" is still open and is the system
        // that this second save writes.
        frmapri* save = open("nuovo");
        QTest::keyClicks(save->txtsistema, "other");
        QTest::mouseClick(save->Command4, Qt::LeftButton);
        QCOMPARE(messages(), boxes + 1);
        QCOMPARE(get(systems_ / "othernus.dat"), system_->bytes);
        // No journal remains, so neither the refused operation nor the good save left a change
        // open.
        QVERIFY(!fs::exists(systems_ / "sistemi.jnl"));
        QCOMPARE(speak(false), QString());
    }

    // "Elimina Tutti" on a folder where some files cannot be deleted tells
    // none deleted from not all, and names the systems left (each name once,
    // at most ten of them), in the user's language.
    void delete_all_tells_none_from_not_all_and_names_what_is_left_data() {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");  // empty: no box
        QStringList all = {"alfanus.dat", "alfanuf.dat", "betascp.dat", "gammascf.dat"};
        // Zero-padded to two digits, "n01" to "n11", so that the order by name is also the order
        // by number, as the expected message needs.
        for (int i = 1; i <= 11; ++i) all << QString("n%1nus.dat").arg(i, 2, 10, QChar('0'));
        QStringList all_but_gamma = all;
        // Fourteen files fail but only thirteen names remain, because "alfa" stands for two of
        // them. The box shows ten names, alfa and n01 to n09, and counts the other three: n10, n11
        // and beta.
        all_but_gamma.removeAll("gammascf.dat");
        struct Row {
            const char* what;
            QStringList failing;
            const char* italian;
            const char* english;
        };
        const Row rows[] = {
            {"every file deleted", {}, "", ""},
            {"one file left", {"betascp.dat"},
             "Non è stato possibile eliminare tutte le scommesse.\nRestano: \"beta\".\n"
             "Il disco o la cartella è di sola lettura.",
             "Not all bets could be deleted.\nRemaining: \"beta\".\nThe disk or the folder is read-only."},
            {"two kinds of one name left", {"alfanus.dat", "alfanuf.dat"},
             "Non è stato possibile eliminare tutte le scommesse.\nRestano: \"alfa\".\n"
             "Il disco o la cartella è di sola lettura.",
             "Not all bets could be deleted.\nRemaining: \"alfa\".\nThe disk or the folder is read-only."},
            {"thirteen names left", all_but_gamma,
             "Non è stato possibile eliminare tutte le scommesse.\nRestano: \"alfa\", \"n01\", \"n02\", \"n03\", "
             "\"n04\", \"n05\", \"n06\", \"n07\", \"n08\", \"n09\" e altre 3.\nIl disco o la cartella è di sola lettura.",
             "Not all bets could be deleted.\nRemaining: \"alfa\", \"n01\", \"n02\", \"n03\", \"n04\", \"n05\", "
             "\"n06\", \"n07\", \"n08\", \"n09\" and 3 more.\nThe disk or the folder is read-only."},
            {"none deleted", all, "Nessuna scommessa è stata eliminata.\nIl disco o la cartella è di sola lettura.",
             "No bet was deleted.\nThe disk or the folder is read-only."},
        };
        for (const Row& r : rows)
            for (const bool english : {false, true})
                QTest::newRow(qPrintable(QString("%1 %2").arg(r.what, english ? "en" : "it")))
                    << r.failing << english << QString::fromUtf8(english ? r.english : r.italian);
    }
    void delete_all_tells_none_from_not_all_and_names_what_is_left() {
        QFETCH(QStringList, failing);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        QCOMPARE(speak(english), QString());
        put(systems_ / "alfanus.dat", "x");
        put(systems_ / "alfanuf.dat", "x");
        put(systems_ / "betascp.dat", "x");
        put(systems_ / "gammascf.dat", "x");
        for (int i = 1; i <= 11; ++i) put(systems_ / QString("n%1nus.dat").arg(i, 2, 10, QChar('0')).toStdString(), "x");
        frmapri* w = open("apri");
        // The list has one line for each file and not for each name: four files and the eleven
        // numbered ones make fifteen.
        QCOMPARE(w->ListView1->count(), 15);
        std::set<std::string> refused;
        for (const QString& f : failing) refused.insert(f.toStdString());
        const int boxes = messages();
        {
            qd::test::ScopedFileFault fault(qd::test::removing_fails(systems_.string(), refused, EROFS));
            services_->message_answers = {qd::ui::vbYes, qd::ui::vbOK};
            w->mnututti->trigger();
        }
        // The question is asked in every row. A second box follows only when something was left,
        // and an empty expected text stands for the row where all was deleted.
        QCOMPARE(messages(), boxes + (expected.isEmpty() ? 1 : 2));
        if (!expected.isEmpty()) QCOMPARE(last_message(), expected);
        std::set<std::string> left;
        for (const auto& [name, bytes] : folder_contents(systems_)) left.insert(name);
        // What stays is exactly what could not be removed: a failure on one file does not keep the
        // deletion from going on to the rest.
        QCOMPARE(left, refused);
        QCOMPARE(w->ListView1->count(), static_cast<int>(refused.size()));
        QCOMPARE(speak(false), QString());
    }

    // Every failure of the systems folder is told with the same icon, the
    // rename's included.
    void every_failure_of_the_folder_has_the_same_icon() {
        put(systems_ / "itn3nus.dat", "x");
        new qd::ui::Form("frmquadrivo");
        std::vector<int> icons;
        auto last_icon = [this] { return services_->calls_of("message_box").back().buttons & 0xF0; };
        // Stands until the end of the test, unlike in the other tests, so that each of the four
        // operations meets the same read-only folder.
        qd::test::ScopedFolderFault fault(systems_.string(), EROFS);
        {
            frmapri* w = open("apri");
            qd::ui::ListItem* it = select_tag(w, "itn3");
            QVERIFY(it);
            w->mnuRinomina->trigger();
            const int before = messages();
            // Ends the edit directly with the new text, without typing into the editor; the rename
            // then fails like the other operations.
            w->ListView1->finish_label_edit(it, "altro");
            QCOMPARE(messages(), before + 1);
            QVERIFY2(last_message().startsWith("Impossibile rinominare la scommessa \"itn3\"."), qPrintable(last_message()));
            icons.push_back(last_icon());

            services_->message_answers = {qd::ui::vbYes};
            w->mnuelimina->trigger();
            QVERIFY(last_message().startsWith("Impossibile eliminare la scommessa \"itn3\"."));
            icons.push_back(last_icon());

            // Selects the system again, since the failed deletion may have listed the folder anew.
            QVERIFY(select_tag(w, "itn3"));
            w->mnuduplica->trigger();
            QTest::keyClicks(w->txtduplica, "dupx");
            QTest::mouseClick(w->cmddup_conferma, Qt::LeftButton);
            QVERIFY(last_message().startsWith("Impossibile duplicare la scommessa \"itn3\""));
            icons.push_back(last_icon());
            w->Unload();
        }
        frmapri* save = open("nuovo");
        QTest::keyClicks(save->txtsistema, "rotest");
        QTest::mouseClick(save->Command4, Qt::LeftButton);
        QVERIFY(last_message().startsWith("Impossibile salvare la scommessa \"rotest\"."));
        icons.push_back(last_icon());
        // Compares with a list of the same length filled with the one expected icon, so each of
        // the four boxes has to match and not only the last.
        QCOMPARE(icons, std::vector<int>(icons.size(), qd::ui::vbExclamation));
    }

    void listing_selects_sorts_and_widens() {
        // Three real systems among files that are not: "b", "a" and the decomposition of "a". The
        // others show what the set-up clears away and what it leaves.
        for (const char* f : {"bnus.dat", "anus.dat", "ascp.dat", "temp2.dat", "nus.dat", "abcscp.dat.tmp", "notes.tmp"})
            put(systems_ / f, "x");
        frmapri* w = open("apri");
        QVERIFY(w->Picture2->isVisibleTo(w));
        QCOMPARE(w->ListView1->count(), 3);
        QVERIFY(!fs::exists(systems_ / "temp2.dat"));
        QVERIFY(!fs::exists(systems_ / "abcscp.dat.tmp"));  // a save killed midway
        QVERIFY(fs::exists(systems_ / "notes.tmp"));        // not one of the program's
        QVERIFY(!fs::exists(systems_ / "nus.dat"));
        // The name column widened from 2550 twips to the room the date
        // leaves, and no wider: no horizontal bar.
        QVERIFY2(w->ListView1->column_width(0) > 2550.0, qPrintable(QString::number(w->ListView1->column_width(0))));
        QVERIFY(w->ListView1->header()->length() <= w->ListView1->viewport()->width());
        QCOMPARE(w->ListView1->ListItems(1)->Text(), QString("a"));
        // The order is a, a, b: two kinds of "a" take the first two lines, so the third is where
        // "b" has to be.
        QCOMPARE(w->ListView1->ListItems(3)->Text(), QString("b"));
        QVERIFY(w->ListView1->SelectedItem() != nullptr);
        // A click on the column already sorted reverses it, so "b" comes first; the second click
        // below brings "a" back.
        w->ListView1_ColumnClick(0);  // the direction was ASC
        QCOMPARE(w->ListView1->ListItems(1)->Text(), QString("b"));
        w->ListView1_ColumnClick(0);
        QCOMPARE(w->ListView1->ListItems(1)->Text(), QString("a"));
        QCOMPARE(w->ListView1->ListItems(1)->SubItems(1).size(), 10);
    }

    void rename_by_label_edit_follows_the_rules() {
        put(systems_ / "abcscp.dat", "s");
        put(systems_ / "abcnus.dat", "n");
        put(systems_ / "othernuf.dat", "f");
        frmapri* w = open("apri");
        // Shadows the helper of the class. This one returns whatever is selected in the end,
        // without checking that the tag was found.
        auto select_tag = [w](const QString& tag) {
            for (int i = 1; i <= w->ListView1->count(); ++i)
                if (w->ListView1->ListItems(i)->Tag() == tag) w->ListView1->select_item(i);
            return w->ListView1->SelectedItem();
        };
        struct Case {
            QString tag, typed, label;
            bool message;
        };
        // The cases run one after another on the same list, so their order matters: the first
        // three leave "abc" in place for the next one, and the rename that succeeds has to come
        // last.
        const std::vector<Case> cases = {
            {"abc#", "a b", "abc", true},       // a blank
            {"abc#", "other", "abc", true},     // taken by a Formula 1 system
            {"abc#", "", "abc", false},         // an edit left empty
            {"abc#", "Xyz1", "Xyz1", false},    // capitals kept
        };
        for (const Case& c : cases) {
            qd::ui::ListItem* it = select_tag(c.tag);
            QVERIFY(it);
            const int before = messages();
            w->mnuRinomina_Click();
            w->ListView1->finish_label_edit(it, c.typed);
            QCOMPARE(it->Text(), c.label);
            QCOMPARE(messages() > before, c.message);
        }
        QVERIFY(fs::exists(systems_ / "Xyz1scp.dat"));
        // Renaming moves the selected kind alone. The football system that shared the name "abc"
        // keeps it.
        QVERIFY(fs::exists(systems_ / "abcnus.dat"));
        QCOMPARE(select_tag("Xyz1#")->Text(), QString("Xyz1"));
        // The check answers false for a taken name and ignores letter case, so "xyz1" is found
        // although the label reads "Xyz1".
        QVERIFY2(!w->controllo_sistemi_esistenti("xyz1"), "the plain names follow the rename");
    }

    // "Rinomina" opens the system's name for editing in the list: Enter (or
    // the keypad's Enter) commits what is typed, the name unchanged
    // included, Escape cancels; either way the box closes and the list takes
    // the keys again.
    void rename_in_the_list_ends_by_enter_and_escape_data() {
        QTest::addColumn<QString>("typed");  // empty: the name left as it is
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("file");
        QTest::newRow("a new name, Enter") << "nuovo" << int(Qt::Key_Return) << "nuovo" << "nuovonus.dat";
        QTest::newRow("a new name, the keypad's Enter") << "nuovo" << int(Qt::Key_Enter) << "nuovo" << "nuovonus.dat";
        QTest::newRow("the name unchanged, Enter") << "" << int(Qt::Key_Return) << "prova" << "provanus.dat";
        QTest::newRow("a new name, Escape") << "nuovo" << int(Qt::Key_Escape) << "prova" << "provanus.dat";
        QTest::newRow("the name unchanged, Escape") << "" << int(Qt::Key_Escape) << "prova" << "provanus.dat";
    }
    void rename_in_the_list_ends_by_enter_and_escape() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, label);
        QFETCH(QString, file);
        for (const auto& e : fs::directory_iterator(systems_)) fs::remove_all(e.path());
        put(systems_ / "provanus.dat", "n");
        frmapri* w = open("apri");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        // Keyboard focus goes to the active window only, and the checks on focusWidget and
        // hasFocus below depend on it.
        QApplication::setActiveWindow(w->window());
        qd::ui::ListItem* it = w->ListView1->ListItems(1);
        QVERIFY(it);
        w->ListView1->select_item(1);
        const int boxes = messages();
        w->mnuRinomina->trigger();
        // The editor is a widget laid over the item's first column. It is null when no edit is
        // open, which is how the end of the edit is recognised further down.
        auto* editor = qobject_cast<QLineEdit*>(w->ListView1->itemWidget(it, 0));
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        if (!typed.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, typed);
        }
        // The keypad's Enter is a key of its own and arrives with the keypad modifier, so it is
        // sent as a real keyboard would send it.
        QTest::keyClick(editor, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QTRY_VERIFY2(!w->ListView1->itemWidget(it, 0), "the box closes");
        QCoreApplication::processEvents();
        QCOMPARE(it->Text(), label);
        QVERIFY2(fs::exists(systems_ / file.toStdString()), qPrintable(file));
        // Exactly one file in the folder: the rename moved the file and did not leave a copy under
        // the old name.
        QCOMPARE(std::distance(fs::directory_iterator(systems_), fs::directory_iterator()), 1);
        QCOMPARE(messages(), boxes);
        QVERIFY2(w->ListView1->hasFocus(), "the list takes the keys again");
        // A second rename opens as the first did.
        w->mnuRinomina->trigger();
        QVERIFY(w->ListView1->itemWidget(it, 0));
        QTest::keyClick(w->ListView1->itemWidget(it, 0), Qt::Key_Escape);
        QTRY_VERIFY(!w->ListView1->itemWidget(it, 0));
        w->Unload();
        QCoreApplication::processEvents();
    }

    // The import reads each file as the opening reads it and copies only
    // what opens, under a name the list holds: a refused one is told once,
    // with the line at fault or the name's rule, nothing is written in the
    // systems folder (no copy, no journal) or in the folder imported from,
    // and the import goes on; a good one is copied byte for byte and listed.
    void the_import_copies_only_what_opens_under_a_name_the_list_holds_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");  // the start of the one box; empty: copied
        using namespace qd::systems::testing;
        const auto b = [](const std::string& s) { return QByteArray::fromStdString(s); };
        const std::string decomposition = football_decomposition_bytes();
        QTest::newRow("a football system") << "itanus.dat" << "ita" << b(full_football_system_bytes()) << QString();
        QTest::newRow("a football decomposition") << "itascp.dat" << "ita#" << b(decomposition) << QString();
        QTest::newRow("a Formula 1 decomposition") << "itascf.dat" << "ita###" << b(f1_decomposition_bytes()) << QString();
        QTest::newRow("a name in capitals") << "ITAnus.dat" << "ITA" << b(bare_football_system_bytes()) << QString();
        QTest::newRow("a name with a blank and a #")
            << "a b#nuf.dat" << "a b###" << b(f1_system_bytes())
            << "Impossibile importare la scommessa \"a b#\".\nIl nome \"a b#\" non può stare nell'elenco delle scommesse";
        QTest::newRow("a name with a point") << "a.bnus.dat" << "a.b" << b(bare_football_system_bytes())
                                             << "Impossibile importare la scommessa \"a.b\".\nIl nome";
        QTest::newRow("no system at all") << "itanus.dat" << "ita" << b(crlf("nonsense\n"))
                                          << "La scommessa \"ita\" non è stata importata: il suo file è danneggiato.\nRiga 1:";
        // Cut at half the length, wherever that falls, so the expected text stops at "Riga " and
        // leaves the number open.
        QTest::newRow("a decomposition cut short")
            << "itascp.dat" << "ita#" << b(decomposition.substr(0, decomposition.size() / 2))
            << "La scommessa \"ita\" non è stata importata: il suo file è danneggiato.\nRiga ";
        std::string links = full_football_system_bytes();
        // Begins with the line break, so the match can only be at the start of a record and not in
        // the middle of a line that happens to hold the same figures.
        const std::string one_link = "\r\n1,100,1,";
        links.replace(links.find(one_link), one_link.size(), "\r\n21,100,1,");
        QTest::newRow("21 links") << "itanus.dat" << "ita" << b(links)
                                  << "La scommessa \"ita\" non è stata importata: il suo file è danneggiato.\nRiga 78:";
        // Values no window writes, each refused on the line the edit made
        // (the first line where the file parts from the system it was).
        const std::string good = full_football_system_bytes();
        const auto first_other_line = [&good](const std::string& other) {
            const auto at = std::mismatch(good.begin(), good.end(), other.begin(), other.end()).first;
            return static_cast<int>(std::count(good.begin(), at, '\n')) + 1;
        };
        // Each entry changes one value in a parsed system. The result is a file that is well
        // formed as text but says something the reader has to refuse.
        const std::vector<std::pair<const char*, std::function<void(qd::systems::FootballSystemFile&)>>> damaged = {
            {"a match's event written twice", [](auto& f) { f.bet_block->match_events[1][1] = 5; }},
            {"a match of the bets with no event", [](auto& f) { f.bet_block->match_events[0].fill(0); }},
            {"a row's match number -1", [](auto& f) { f.rows[1].match_number = -1; }},
            {"odds \"------\" in a bet", [](auto& f) { f.bet_block->bets[1].odds_texts = "  1,85------"; }},
            {"a bet given twice", [](auto& f) { f.bet_block->bets[2] = f.bet_block->bets[1]; }},
            {"a schedule beyond the matches holding \"12\"", [](auto& f) { f.bet_block->match_schedules[2] = "12"; }},
        };
        for (const auto& [what, edit] : damaged) {
            // Starts from a fresh copy for each entry, so a row holds a single fault and the line
            // computed from it is the line of that fault.
            qd::systems::FootballSystemFile f = full_football_system();
            edit(f);
            const std::string bytes = qd::systems::write_football_system(f);
            QTest::newRow(what) << "itanus.dat" << "ita" << b(bytes)
                                << QString("La scommessa \"ita\" non è stata importata: il suo file è danneggiato.\n"
                                           "Riga %1:")
                                       .arg(first_other_line(bytes));
        }
        // A Formula 1 system held against its grands prix, whose archive
        // is not in the archive folder.
        QTest::newRow("a Formula 1 system without its archive")
            << "itanuf.dat" << "ita##" << b(f1_system_bytes())
            << "Impossibile importare la scommessa \"ita\".\nRiga 2: l'archivio f12021.mdb del Gran Premio «Portogallo» "
               "non si può leggere.";
    }
    void the_import_copies_only_what_opens_under_a_name_the_list_holds() {
        QFETCH(QString, file);
        QFETCH(QString, tag);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        qd::test::TempDir other;
        put(other.path() / file.toStdString(), bytes.toStdString());
        // A system already in place, so that the listings at the end also show that the import
        // left the user's own systems alone.
        put(systems_ / "minenus.dat", "mine");
        const FolderState systems_before = FolderState::of(systems_);
        const FolderState other_before = FolderState::of(other.path());
        frmapri* w = open("apri");
        services_->folder_answers = {QString::fromStdString(other.str())};
        w->mnuimporta->trigger();
        QVERIFY(select_tag(w, tag));
        const int boxes = messages();
        QTest::mouseClick(w->cmdimporta, Qt::LeftButton);
        // A closed form is deleted later through a posted event. Delivering it here keeps an old
        // manager from being found under the same name when the next one is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const FolderState other_after = FolderState::of(other.path());
        QVERIFY2(other_after == other_before, qPrintable(FolderState::differences(other_before, other_after)));
        if (told.isEmpty()) {
            QCOMPARE(messages(), boxes);
            QCOMPARE(get(systems_ / file.toStdString()), bytes.toStdString());
            // The list is written in sorted order, as tags() returns it: "ita" and "ITA", with
            // their markers, both come before "mine".
            QCOMPARE(tags(open("apri")), (QStringList{tag, "mine"}));
            return;
        }
        QCOMPARE(messages(), boxes + 1);
        QVERIFY2(last_message().startsWith(told), qPrintable(last_message()));
        QCOMPARE(services_->calls_of("message_box").back().buttons & 0xF0, int(qd::ui::vbExclamation));
        const FolderState systems_after = FolderState::of(systems_);
        QVERIFY2(systems_after == systems_before, qPrintable(FolderState::differences(systems_before, systems_after)));
        // The import goes on; its Annulla lists the systems folder as it was.
        QVERIFY(w->is_loaded() && w->picimporta->isVisibleTo(w));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The refused file has not slipped into the list: only the system that was there before is
        // shown.
        QCOMPARE(tags(open("apri")), QStringList{"mine"});
    }

    void delete_import_and_send_work_on_one_file() {
        put(systems_ / "abcnus.dat", "mine");
        qd::test::TempDir other;
        const std::string theirs = qd::systems::testing::football_decomposition_bytes();
        put(other.path() / "abcscp.dat", theirs);
        put(other.path() / "abcnus.dat", "theirs n");
        put(other.path() / "nus.dat", "unnamed");
        frmapri* w = open("apri");
        services_->folder_answers = {QString::fromStdString(other.str())};
        w->mnuimporta_Click();
        // Two of the three files are listed, "abc#" and "abc"; the unnamed one is passed over
        // without being deleted.
        QCOMPARE(w->ListView1->count(), 2);
        QVERIFY2(fs::exists(other.path() / "nus.dat"), "an import folder is not tidied");
        QCOMPARE(mod_var::systems_folder, systems_.string() + "/");
        for (int i = 1; i <= w->ListView1->count(); ++i)
            if (w->ListView1->ListItems(i)->Tag() == "abc#") w->ListView1->select_item(i);
        w->cmdimporta_Click();
        QCOMPARE(get(systems_ / "abcscp.dat"), theirs);
        QCOMPARE(get(systems_ / "abcnus.dat"), std::string("mine"));  // no question for another kind
        // A successful import closes the manager, which is why the next part opens a new one.
        QVERIFY(!w->is_loaded());

        frmapri* w2 = open("apri");
        for (int i = 1; i <= w2->ListView1->count(); ++i)
            if (w2->ListView1->ListItems(i)->Tag() == "abc") w2->ListView1->select_item(i);
        services_->folder_answers = {QString::fromStdString(other.str())};
        // The other folder already holds a football system of this name, so the send asks. The two
        // contents differ, "mine" against "theirs n", so the check below can tell which one
        // survived.
        services_->message_answers = {qd::ui::vbNo};
        w2->mnuinvia_Click();
        QCOMPARE(get(other.path() / "abcnus.dat"), std::string("theirs n"));  // No keeps the destination

        frmapri* w3 = open("apri");
        for (int i = 1; i <= w3->ListView1->count(); ++i)
            if (w3->ListView1->ListItems(i)->Tag() == "abc") w3->ListView1->select_item(i);
        services_->message_answers = {qd::ui::vbYes};
        w3->mnuelimina_Click();
        QVERIFY(!fs::exists(systems_ / "abcnus.dat"));
        QVERIFY(fs::exists(systems_ / "abcscp.dat"));
        // Only the decomposition imported earlier is left: deleting takes away the selected kind
        // and not the whole name.
        QCOMPARE(w3->ListView1->count(), 1);
    }

    void from_the_main_menu_the_manager_stands_in_for_the_main_menus_and_a_save_names_the_system() {
        auto* main = new MDIForm1();
        main->resize(1000, 700);
        main->show();
        qd::systems::ui::register_frmapri();
        put(systems_ / "betanus.dat", "x");
        main->mnuapri_Click();
        QCoreApplication::processEvents();
        auto* w = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(w);
        QCOMPARE(w->model().mode, QString("apri"));
        QCOMPARE(w->ListView1->count(), 1);
        // The manager puts a blank, disabled entry in the menu bar in place of the main menus,
        // which are hidden while it is open.
        QAction* blank = main->findChild<QAction*>("child_menu_title");
        QVERIFY(blank);
        QVERIFY(blank->isVisible());
        QVERIFY(!blank->isEnabled());
        QVERIFY(!main->mnufile->menuAction()->isVisible());
        w->Command2_Click();
        // The manager gives the menus back as it goes away, so its delayed deletion has to be
        // carried out before they are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!blank->isVisible());
        QVERIFY(main->mnufile->menuAction()->isVisible());

        // "Salva Scommessa" of a system window: mode "nuovo"; the save names the open system.
        auto* system_window = new qd::ui::Form("frmquadrivo");
        qd::systems::ui::nuovosistema(system_window, "nuovo");
        auto* save = qobject_cast<frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(save);
        QCOMPARE(save->model().mode, QString("nuovo"));
        save->txtsistema->setText("gamma");
        save->Command4_Click();
        // The main window takes the saved name as its tag, the record of which system is open. The
        // damaged-file test checks that a failed opening leaves it alone.
        QCOMPARE(main->Tag(), QString("gamma"));
        QVERIFY(fs::exists(systems_ / "gammanus.dat"));
        // The forms are unloaded before the main window is deleted, while the window they may
        // refer to still exists.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::processEvents();
        delete main;
    }

    // After a deletion the list is shown again with an item chosen, the one
    // the focus shows, also when one is left: "&Apri" opens it (here an
    // unreadable file, which its reader names).
    void apri_after_a_deletion_opens_the_item_the_list_shows_chosen_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("opened");
        // Two lists, two situations: here the last item is deleted and the one before it remains;
        // in the next row the first is deleted and the following one takes its place.
        QTest::newRow("one left") << QStringList{"alfa", "beta"} << "beta" << "alfa";
        QTest::newRow("two left") << QStringList{"alfa", "beta", "gamma"} << "alfa" << "beta";
    }
    void apri_after_a_deletion_opens_the_item_the_list_shows_chosen() {
        QFETCH(QStringList, names);
        QFETCH(QString, deleted);
        QFETCH(QString, opened);
        for (const QString& n : names) put(systems_ / (n.toStdString() + "nus.dat"), "x");
        frmapri* w = open("apri");
        QVERIFY(select_tag(w, deleted));
        services_->message_answers = {qd::ui::vbYes};
        w->mnuelimina_Click();
        QCOMPARE(w->ListView1->count(), static_cast<int>(names.size()) - 1);
        QVERIFY(w->ListView1->SelectedItem());
        // The item with the focus and the selected item are kept apart by the list. Both have to
        // be the same one, or the user would see one system marked and open another.
        QCOMPARE(w->ListView1->currentItem(), w->ListView1->SelectedItem());
        const int before = messages();
        QTest::mouseClick(w->cmdapri, Qt::LeftButton);
        QCOMPARE(messages(), before + 1);
        // The files hold "x", which no reader takes, so the refusal names the system that was
        // actually opened.
        QVERIFY2(last_message().startsWith(QStringLiteral("Il file della scommessa \"%1\" è danneggiato.").arg(opened)),
                 qPrintable(last_message()));
    }

    // "&Apri" hands the chosen item to the reopening of its own kind: each
    // kind's reader takes its own file (here an unreadable one, which it
    // names), whatever other kinds share the name.
    void apri_hands_the_chosen_system_to_the_reopening_of_its_kind() {
        const char* files[] = {"zetanus.dat", "zetascp.dat", "zetanuf.dat", "zetascf.dat"};
        for (const char* f : files) put(systems_ / f, "x");
        for (const char* f : files) {
            frmapri* w = open("apri");
            QCOMPARE(w->ListView1->count(), 4);
            // The four files share one name, so the tag with the marker of the kind is the only
            // thing that tells their lines apart.
            const QString tag = "zeta" + QString::fromStdString(std::string(qd::systems::marker(
                                              *qd::systems::kind_of_file(f))));
            for (int i = 1; i <= w->ListView1->count(); ++i)
                if (w->ListView1->ListItems(i)->Tag() == tag) w->ListView1->select_item(i);
            QCOMPARE(w->ListView1->SelectedItem()->Tag(), tag);
            const int before = messages();
            QTest::mouseClick(w->cmdapri, Qt::LeftButton);
            QCOMPARE(messages(), before + 1);
            QVERIFY2(last_message().startsWith("Il file della scommessa \"zeta\" è danneggiato.\nRiga "),
                     qPrintable(last_message()));
            // The message speaks of the system by the user's name for it; the file name with its
            // kind suffix must not show.
            QVERIFY2(!last_message().contains(QString::fromLatin1(f)), qPrintable(last_message()));
            w->Unload();
            QCoreApplication::processEvents();
        }
    }

    // A damaged or missing file: the reader's message, naming the file and
    // the line; the manager stays open, the main window keeps its name and
    // no system window is loaded.
    void apri_refuses_a_damaged_file_and_changes_nothing() {
        put(systems_ / "rottonus.dat", "1,\"\"\r\n");  // ends after the first league
        // An empty file is the other extreme: the reader stops before it has read a single value,
        // and the message still has to give a line.
        put(systems_ / "rottoscp.dat", "");
        auto* main = new MDIForm1();
        main->resize(1000, 700);
        main->show();
        main->setTag("prima");
        // Both listed systems are tried in turn, each in a manager of its own, so the result does
        // not depend on which of the two comes first.
        for (int item : {1, 2}) {
            frmapri* w = open("apri");
            QCOMPARE(w->ListView1->count(), 2);
            w->ListView1->select_item(item);
            const int before = messages();
            w->cmdapri_Click();
            QCOMPARE(messages(), before + 1);
            QVERIFY2(last_message().startsWith("Il file della scommessa \"rotto\" è danneggiato.\nRiga "),
                     qPrintable(last_message()));
            QVERIFY(w->isVisible());
            QVERIFY(qd::ui::find_form("frmapri") == w);
            QCOMPARE(main->Tag(), QString("prima"));
            // None of these windows may have been opened: the file is read to its end before a
            // system window is loaded, so a damaged one leaves no half-filled window.
            for (const char* other : {"frmquadrivo", "form_scomp", "Form_scelta_camp"})
                QVERIFY(!qd::ui::find_form(other));
            w->Unload();
            QCoreApplication::processEvents();
        }
        delete main;
    }
};

// Starts a QApplication, which the widgets and the clipboard need, and runs the slots of the
// class. The moc file is included below because the class with Q_OBJECT is declared in this source
// and not in a header.
QTEST_MAIN(FrmapriTest)
#include "frmapri_test.moc"
