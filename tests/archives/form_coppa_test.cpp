// The cup archive windows offscreen, driven as a user drives them: the main
// menu command, creation of a competition, new matches typed with the date
// and name rules, duplicate refusal, edit, cancel, deletion of a match and of
// the competition; team filter, integrity check and row highlight.
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "archives/archive_list_panel.h"
#include "archives/cup_archive.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_coppa2.h"
#include "archives/ui/archive_lookups_ui.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/grid_cells.h"
#include "tests/support/program_language.h"

namespace fs = std::filesystem;
using namespace qd::archives;
using qd::archives::ui::Form_coppa;
using qd::archives::ui::Form_coppa2;
using qd::ui::ScriptedUiServices;

// One fixture for the whole run. The folder, the scripted services and the main window are made
// once and shared; the archives, the open windows, the message log and the queued answers belong
// to a single test. A test usually writes its archives into folder(), opens the window through
// main_, acts on it, then checks the grid, the recorded messages and the file. Archives written
// before the window opens are the ones it lists, so that order matters.
class FormCoppaTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Shared with scope_: the windows call it to show messages, while the tests read its recorded
    // calls and queue the answers.
    std::shared_ptr<ScriptedUiServices> services_;
    // Held by pointer so that cleanupTestCase can release it at a chosen moment, after the windows
    // are gone.
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    // Ends with a slash, so a file name can be appended directly, as in folder() + "cl0001.mdb".
    std::string folder() const { return dir_.path().toStdString() + "/archivi/"; }

    // Gives null when no such window is open, since qobject_cast passes a null pointer through.
    // Call it again after a step that closes or reopens the window: a pointer kept from before may
    // be dangling.
    Form_coppa* archive_window() { return qobject_cast<Form_coppa*>(qd::ui::find_form("Form_coppa")); }

    void unload_all()
    {
        // The loop runs over its own copy of the list, so a form that leaves Forms() while it
        // unloads cannot upset the iteration.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Objects given to deleteLater die only when this event is delivered. Sending it here, for
        // all receivers, destroys them now and not at some later return to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Rebuilt at each call from the message boxes recorded since init() cleared the log, oldest
    // first. last() is therefore the newest message, and may be asked for only when at least one
    // was shown.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }

    // Adds to what the box holds, without clearing it. Taking the focus first makes the box used
    // before lose it, and the keys go in one by one, so the rules that act on each key run as they
    // do for a user.
    static void type(qd::ui::TextBox* box, const QString& keys)
    {
        box->setFocus();
        QTest::keyClicks(box, keys);
    }

    // Empties the box through the keyboard before typing, so the key rules see the removal too.
    // With empty keys the box is simply left empty, which the score tests rely on.
    static void retype(qd::ui::TextBox* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
    }

    // The database object lives only for this call, so the test does not hold the file when a
    // window later opens or deletes it.
    void add_matches(const std::string& file, std::vector<CupMatch> ms)
    {
        auto db = qd::db::Database::open(fs::path(folder()) / file);
        add_cup_matches(db, ms);
    }

    // A null b leaves cell 1 unset, which differs from an empty name: it makes the match without
    // team B that the integrity check removes. Team A must not be null, as a string is built from
    // it.
    static CupMatch m(std::optional<qd::rt::Date> d, const char* a, const char* b)
    {
        CupMatch x;
        x.date = d;
        x.cells[0] = a;
        if (b) x.cells[1] = b;
        return x;
    }

    // Sets the current row and calls the handler directly, with no mouse event. It tests what a
    // click does, not which cell a press hits; the tests that need the latter use click_cell and
    // double_click_cell.
    void click_row(Form_coppa* w, int row)
    {
        w->MSFlexGrid1->setRow(row);
        w->MSFlexGrid1_Click();
    }

    // A season of 119 matches, match i on its own day, so row i of the grid
    // is match i: more rows than the grid shows at once.
    static constexpr int kSeasonMatches = 119;
    // Row 105, the one most of the long-grid tests press, has a name of its own, so a neighbouring
    // row opened by mistake cannot pass for it. The others read "Casa 7", "Casa 40" and so on.
    static QString team_a(int i) { return i == 105 ? QString("Valencia Cf") : QString("Casa %1").arg(i); }
    void long_season()
    {
        const std::string file = create_cup_archive(folder(), "Uefa Champions League", "2019/2020");
        std::vector<CupMatch> ms;
        std::vector<std::string> names;
        for (int i = 1; i <= kSeasonMatches; ++i) {
            // Months of 28 days keep each date valid and make the dates rise with i, so order by
            // date is order by number. Match 105: 104 / 28 = 3 gives month 4 and 104 % 28 = 20
            // gives day 21, so 21/04/2020; match 119 falls on 07/05/2020.
            CupMatch x = m(qd::rt::Date{2020, 1 + (i - 1) / 28, 1 + (i - 1) % 28}, "", "");
            x.cells[0] = team_a(i).toStdString();
            x.cells[1] = "Ospite " + std::to_string(i);
            // Cell 4 is box 6 of the editor, the first side of the full time score. The other side
            // stays unset, so these matches carry a one-sided result, which the editor must accept
            // when it is saved back untouched.
            x.cells[4] = std::to_string(i % 4);
            ms.push_back(x);
        }
        add_matches(file, ms);
    }
    // The language as a user chooses it, with File > Lingua, every window
    // closed first: English with the program's translations, Italian without
    // them (the texts as the windows write them). Empty when the program then
    // speaks it.
    QString use_language(const QString& language)
    {
        unload_all();
        const std::string program_folder = dir_.path().toStdString();
        if (language == "inglese")
            fs::copy_file(QD_LANG_MDB, program_folder + "/lang.mdb", fs::copy_options::overwrite_existing);
        else
            fs::remove(program_folder + "/lang.mdb");
        // Must follow the copy or removal of lang.mdb, because the translations are read again
        // here; the language is switched only after that.
        mod_var::reload_translations();
        return qd::test::switch_language(*main_, language.toStdString());
    }
    // Looks at one fixed column (0) and one scrolling column (6), so a highlight painted on only
    // one of the two parts of the row does not count.
    static bool highlighted(const qd::ui::FlexGrid& g, int row)
    {
        return g.cell_back_color(row, 0) == QColor(0, 255, 255) && g.cell_back_color(row, 6) == QColor(0, 255, 255);
    }

private slots:
    // Qt Test runs this once before the tests, and runs none of them if a check here fails.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        fs::create_directories(folder());
        services_ = std::make_shared<ScriptedUiServices>();
        // Installed before the main window is built, so from the start no message box can wait for
        // a real user.
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::program_folder = dir_.path().toStdString();  // no lang.mdb: Italian texts
        mod_var::archive_folder = folder();
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        qd::archives::ui::register_cup_windows();
        main_ = new MDIForm1();
        main_->resize(1300, 900);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    // The order matters: the windows go first, then the main window they were opened from, and the
    // scripted services last, because a window being unloaded may still ask something through
    // them.
    void cleanupTestCase()
    {
        unload_all();
        delete main_;
        scope_.reset();
    }
    // Runs before each test and each data row. Clearing the calls lets a test count messages from
    // zero; clearing the answers keeps one left unused by an earlier test from answering the wrong
    // question.
    void init()
    {
        services_->calls.clear();
        services_->message_answers.clear();
    }
    // Runs after each data row, also when the test stopped at a failed check. That is why the
    // language is put back here too: a test that fails in English never reaches its own return to
    // Italian.
    void cleanup()
    {
        unload_all();
        QCOMPARE(use_language("italiano"), QString());
        // The windows are closed by now, so no grid still shows these archives. With the folder
        // empty, the first archive of the next test is again cl0001.mdb, a name several tests
        // write out.
        for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
    }

    // One long session on a single archive: each block starts from the rows the block before it
    // left, so a step added or removed shifts the row numbers and counts checked further down.
    void user_creates_a_competition_enters_edits_and_deletes_matches()
    {
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->ListView1->count(), 0);
        // Rows() counts the heading, here and in all the checks below: an empty archive gives 1
        // and n matches give n + 1.
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 4), QString("Ris. 1°Tempo"));

        // Creation: "Altro" with the placeholder, then a name the files cannot hold, then a good one.
        w->cmdnuovacomp_Click();
        // The creation window takes the place of the archive window, which stays hidden until a
        // competition is confirmed or the creation is cancelled.
        QVERIFY(!w->isVisible());
        auto* c = qobject_cast<Form_coppa2*>(qd::ui::find_form("Form_coppa2"));
        QVERIFY(c);
        QCOMPARE(c->Combo2->Text(), QString("Uefa Champions League"));
        // Index 2 is "Altro", the entry that brings up the box for a free name.
        c->Combo2->setListIndex(2);
        QVERIFY(c->txtcomp->isVisible());
        QCOMPARE(c->txtcomp->Text(), QString("Nome Competizione"));
        // The proposed text left as it is counts as no name at all.
        c->cmdconferma_Click();
        QCOMPARE(messages().last(), QString("Inserire un nome valido per la competizione"));
        // setText puts the whole name in at once, past the handling of single keys, so the refusal
        // has to come from the confirmation.
        c->txtcomp->setText(QString::fromUtf8("Trofeo Łódź"));
        c->cmdconferma_Click();
        QVERIFY(messages().last().startsWith("Impossibile creare la competizione. Competizione (\"Trofeo"));
        QVERIFY(messages().last().contains(QString::fromUtf8("\"Ł\"")));
        // A refused name must leave nothing on disk, otherwise the next attempt would not get the
        // first file name.
        QVERIFY(!fs::exists(folder() + "cl0001.mdb"));
        retype(c->txtcomp, "Trofeo di Primavera");
        c->Cmbstagione->setText("2011/2012");
        c->cmdconferma_Click();
        // Carries out the window deletions still pending, so the lookups below find only the
        // windows that remain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fs::exists(folder() + "cl0001.mdb"));
        QVERIFY(!qd::ui::find_form("Form_coppa2"));
        // Looked up again because confirming a competition opens the archive window afresh; the
        // pointer taken at the start may no longer be valid.
        w = archive_window();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->ListView1->count(), 1);
        QCOMPARE(w->ListView1->ListItems(1)->Text(), QString("Trofeo di Primavera"));
        QCOMPARE(w->model().loaded_archive_name, std::string("cl0001.mdb"));

        // A new match typed digit by digit and name by name.
        w->Command1_Click();
        QVERIFY(w->frame_modifica->isVisible());
        QVERIFY(!w->ListView1->isEnabled());
        QVERIFY(!w->cmdesci->isEnabled());
        // The heading plus a provisional row for the match being typed. Saving turns that row into
        // the stored match, so the count is still 2 afterwards; cancelling takes it away again.
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        // Only digits are typed and the box puts in the slashes: "120308" becomes "12/03/08". The
        // grid later shows the same date with its full year, 12/03/2008.
        retype(w->txtarchivio[1], "120308");
        QCOMPARE(w->txtarchivio[1]->Text(), QString("12/03/08"));
        // The box raises the first letter by itself, so a lower case name is stored in the usual
        // form.
        type(w->txtarchivio[2], "milan");
        QCOMPARE(w->txtarchivio[2]->Text(), QString("Milan"));
        type(w->txtarchivio[3], "Ajax");
        // Boxes and grid columns share their numbers: boxes 6 and 7 are the full time score, and
        // the 1 typed in box 7 is read back from column 7.
        type(w->txtarchivio[6], "2");
        type(w->txtarchivio[7], "1");
        w->cmdsalva_Click();
        QVERIFY(!w->frame_modifica->isVisible());
        QVERIFY(w->ListView1->isEnabled());
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QString("12/03/2008"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 2), QString("Milan"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 7), QString("1"));

        // Completion from the dictionary, refused with Backspace; a duplicate key refused.
        w->Command1_Click();
        retype(w->txtarchivio[1], "120308");
        // One letter brings up the whole name with the added part selected, so further typing
        // replaces it. Backspace removes only the selected "ilan" and must not complete again at
        // once, or the user could never enter a shorter name; the next letter completes anew.
        type(w->txtarchivio[2], "m");
        QCOMPARE(w->txtarchivio[2]->Text(), QString("Milan"));
        QCOMPARE(w->txtarchivio[2]->selectedText(), QString("ilan"));
        QTest::keyClick(w->txtarchivio[2], Qt::Key_Backspace);
        QCOMPARE(w->txtarchivio[2]->Text(), QString("M"));
        type(w->txtarchivio[2], "i");
        QCOMPARE(w->txtarchivio[2]->Text(), QString("Milan"));
        type(w->txtarchivio[3], "A");
        QCOMPARE(w->txtarchivio[3]->Text(), QString("Ajax"));
        // The same date and the same two teams as the first match, but no score where the first
        // has 2 - 1: the scores play no part in telling duplicates.
        w->cmdsalva_Click();
        QCOMPARE(messages().last(), QString("Partita già inserita in archivio."));
        QVERIFY(w->frame_modifica->isVisible());
        // Set without key presses, so no completion interferes. The save must refuse a name the
        // file cannot hold, naming the box and the text, and keep the editor open for a
        // correction.
        w->txtarchivio[3]->setText(QString::fromUtf8("Wisła"));
        w->cmdsalva_Click();
        QVERIFY(messages().last().startsWith(QString::fromUtf8("Impossibile salvare la partita. Squadra B (\"Wisła\")")));
        QVERIFY(w->frame_modifica->isVisible());
        // The same date and team A as the stored match but another team B, and the save goes
        // through: all three together make the key.
        retype(w->txtarchivio[3], "Porto");
        w->cmdsalva_Click();
        QVERIFY(!w->frame_modifica->isVisible());
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);

        // A new row cancelled leaves the archive as it was.
        w->Command1_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
        w->cmdannulla_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        {
            // Reads the file itself, since the grid alone would not show whether the cancelled row
            // had been written. The inner block ends the use of the database before the window
            // changes or deletes the file.
            auto db = qd::db::Database::open(fs::path(folder()) / "cl0001.mdb");
            QCOMPARE(read_cup_matches(db).size(), std::size_t{2});
        }

        // Edit by double click: the list and buttons are disabled meanwhile.
        click_row(w, 2);
        QVERIFY(w->model().row_selected_flag);
        QCOMPARE(w->MSFlexGrid1->cell_back_color(2, 5), qd::archives::ui::kCupHighlightBack);
        w->MSFlexGrid1_DblClick();
        QVERIFY(w->frame_modifica->isVisible());
        QVERIFY(!w->ListView1->isEnabled());
        QVERIFY(!w->cmdelimina->isEnabled());
        QCOMPARE(w->txtarchivio[3]->Text(), QString("Porto"));
        retype(w->txtarchivio[6], "3");
        retype(w->txtarchivio[7], "0");
        // A description of blanks only must not stop the save.
        retype(w->txtarchivio[12], "   ");
        w->cmdsalva_Click();
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 6), QString("3"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 3), QString("Porto"));

        // Deleting a match: nothing selected first, then the clicked row.
        w->model().row_selected_flag = false;
        w->cmdelimina_Click();
        QCOMPARE(messages().last(), QString("Selezionare una partita dall'elenco."));
        // Row 1 is clicked first so that the click on row 2 is sure to select it: a second click
        // on a highlighted row takes the highlight off.
        click_row(w, 1);
        click_row(w, 2);
        // The answer has to be queued before the click, because the question is asked and answered
        // inside the handler.
        services_->message_answers.push_back(qd::ui::vbYes);
        w->cmdelimina_Click();
        QCOMPARE(messages().last(), QString("Eliminare la partita Milan - Porto del 12/03/2008?"));
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        // The match against Ajax has to be the one left, which shows that the clicked row was
        // deleted and not merely some row.
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QString("Ajax"));

        // Deleting the competition.
        services_->message_answers.push_back(qd::ui::vbYes);
        w->mnueliminasel_Click();
        QCOMPARE(messages().last(), QString("Eliminare Trofeo di Primavera - 2011/2012"));
        QVERIFY(!fs::exists(folder() + "cl0001.mdb"));
        QCOMPARE(w->ListView1->count(), 0);
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        // No window may be left with its drawing frozen after all these steps, refused and
        // cancelled ones included.
        QCOMPARE(qd::ui::frozen_window(), nullptr);
    }

    // The date box takes the date it proposes whole ("dd/mm/yyyy") as well as
    // "dd/mm/yy"; a date that cannot be read whole is refused with the box
    // named and stays as typed, never stored as another date.
    void the_match_date_is_typed_whole_and_an_unreadable_one_is_refused_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");  // empty: refused
        QTest::newRow("four-digit year") << "17092024" << "17/09/2024" << "17/09/2024";
        QTest::newRow("two-digit year") << "170924" << "17/09/24" << "17/09/2024";
        QTest::newRow("three year digits") << "1709202" << "17/09/202" << "";
        QTest::newRow("no such day") << "31022024" << "31/02/2024" << "";
        // The box stops at the ten characters of dd/mm/yyyy: the ninth digit, the 5, is dropped
        // and 17/09/2024 remains, which is valid.
        QTest::newRow("more than the box takes") << "170920245" << "17/09/2024" << "17/09/2024";
        QTest::newRow("three year digits, in English") << "1709202" << "17/09/202" << "";
    }
    void the_match_date_is_typed_whole_and_an_unreadable_one_is_refused()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        // The language is read from the name of the data row, so renaming that row would silently
        // turn the case into an Italian one.
        const bool english = QByteArray(QTest::currentDataTag()).contains("English");
        if (english) QCOMPARE(use_language("inglese"), QString());
        create_cup_archive(folder(), "Coppa Uefa", "2024/2025");
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        // List items count from 1. Selecting does not run the handler, so the click is called as
        // well to load the archive.
        w->ListView1->select_item(1);
        w->ListView1_Click();
        w->Command1_Click();
        QCOMPARE(w->txtarchivio[1]->Text().size(), 10);  // the proposed date, whole
        retype(w->txtarchivio[1], keys);
        QCOMPARE(w->txtarchivio[1]->Text(), shown);
        // Moving to the next box must not rewrite the date: a year of two or three digits stays as
        // typed until the save judges it.
        type(w->txtarchivio[2], "Milan");  // the date box is left
        QCOMPARE(w->txtarchivio[1]->Text(), shown);
        type(w->txtarchivio[3], "Ajax");
        const int before = messages().size();
        w->cmdsalva_Click();
        // A refusal gives exactly one message and leaves the editor open with the typed date.
        // Cancel then closes the editor, so the cleanup does not meet a match still being edited.
        if (stored.isEmpty()) {
            QCOMPARE(messages().size(), before + 1);
            QCOMPARE(messages().last(), english ? "Cannot save the match. The date \"" + shown +
                                                      "\" is not valid (dd/mm/yy or dd/mm/yyyy)."
                                                : "Impossibile salvare la partita. La data \"" + shown +
                                                      "\" non è valida (gg/mm/aa o gg/mm/aaaa).");
            QVERIFY(w->frame_modifica->isVisible());
            QCOMPARE(w->txtarchivio[1]->Text(), shown);
            w->cmdannulla_Click();
        } else {
            QCOMPARE(messages().size(), before);
            QVERIFY(!w->frame_modifica->isVisible());
            QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), stored);
        }
        auto db = qd::db::Database::open(fs::path(folder()) / "cl0001.mdb");
        // Checks the file as well as the grid: a refused date must not have been stored, not even
        // as some other day.
        QCOMPARE(read_cup_matches(db).size(), std::size_t(stored.isEmpty() ? 0 : 1));
        if (english) QCOMPARE(use_language("italiano"), QString());
    }

    // Closing the window with a match open in the editor asks first: Yes
    // saves it (a save that is refused keeps the window and the editor), No
    // drops it with its provisional row, Cancel stays with the typing kept.
    void closing_with_a_match_in_the_editor_asks_to_save_it_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("stored");
        QTest::newRow("yes, a whole match") << int(qd::ui::vbYes) << true << true << 1;
        // Without team B the save that Yes asks for is refused, so the window must not close
        // either and nothing reaches the file.
        QTest::newRow("yes, team B missing") << int(qd::ui::vbYes) << false << false << 0;
        QTest::newRow("no") << int(qd::ui::vbNo) << true << true << 0;
        QTest::newRow("cancel") << int(qd::ui::vbCancel) << true << false << 0;
    }
    void closing_with_a_match_in_the_editor_asks_to_save_it()
    {
        QFETCH(int, answer);
        QFETCH(bool, complete);
        QFETCH(bool, closed);
        QFETCH(int, stored);
        create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        w->ListView1->select_item(1);
        w->ListView1_Click();
        w->Command1_Click();
        QVERIFY(w->frame_modifica->isVisible());
        retype(w->txtarchivio[1], "120308");
        type(w->txtarchivio[2], "Milan");
        if (complete) type(w->txtarchivio[3], "Ajax");
        services_->message_answers.push_back(answer);
        // The count before closing is also the index of the question in the log, used below to
        // read its text and its buttons.
        const std::size_t before = messages().size();
        // close() returns false when the window refuses to close, which is how Cancel and a
        // refused save show up.
        QCOMPARE(w->close(), closed);
        // At least one and not exactly one: when Yes leads to a refused save, the reason may
        // follow the question as a second message.
        QVERIFY(messages().size() >= before + 1);
        QCOMPARE(messages().at(int(before)), QString("La partita in modifica non è stata salvata.\nSì: salva; No: scarta le modifiche; "
                                                     "Annulla: resta qui."));
        QCOMPARE(services_->calls_of("message_box").at(before).buttons, qd::ui::vbYesNoCancel | qd::ui::vbQuestion);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(archive_window() != nullptr, !closed);
        // Only here may w still be used; in the other cases the window has been destroyed by the
        // line that delivers the deferred deletions.
        if (!closed) {
            QVERIFY(w->frame_modifica->isVisible());
            QCOMPARE(w->txtarchivio[2]->Text(), QString("Milan"));
            w->cmdannulla_Click();
        }
        auto db = qd::db::Database::open(fs::path(folder()) / "cl0001.mdb");
        const auto matches = read_cup_matches(db);
        QCOMPARE(int(matches.size()), stored);
        if (stored) QCOMPARE(matches[0].cells[0].value_or(""), std::string("Milan"));
    }

    void creation_refuses_a_listed_name_and_cancel_shows_the_archive_window_again()
    {
        // Written before the window opens, so the creation window finds it among the listed
        // competitions.
        create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        w->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_coppa2*>(qd::ui::find_form("Form_coppa2"));
        QVERIFY(c);
        // The seasons offered depend on today's date, so the expected count and default come from
        // the same functions and the test does not go stale with the calendar.
        QCOMPARE(c->Cmbstagione->ListCount(), season_count(qd::rt::today()));
        QCOMPARE(c->Cmbstagione->Text(), QString::fromStdString(season_text(default_season_index(qd::rt::today()))));
        c->Cmbstagione->setText("2011/2012");
        c->Combo2->setListIndex(0);
        c->cmdconferma_Click();
        QCOMPARE(messages().last(), QString("La Competizione scelta è già presente in archivio."));
        c->Combo2->setListIndex(2);
        retype(c->txtcomp, "coppa uefa");
        // True means that no listed competition clashes: "coppa uefa" in lower case is another
        // name than "Coppa Uefa".
        QVERIFY(c->controllo_campionati_esistenti());  // case counts
        // In this window Command1 is the cancel button, while in the archive window the control of
        // the same name starts a new match.
        c->Command1_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("Form_coppa2"));
        QVERIFY(w->isVisible());
        // cl0002.mdb would be the file of a second competition; neither the refusal nor the cancel
        // may have made it.
        QVERIFY(!fs::exists(folder() + "cl0002.mdb"));
    }

    // The windows are opened after the switch, so their captions, grid headings and list entries
    // are all built with the English texts.
    void windows_in_english_show_translated_captions_and_headings()
    {
        QCOMPARE(use_language("inglese"), QString());
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QCOMPARE(w->Command1->text(), QString("New &Match"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 6), QString("Full Time"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 0), QString("No."));
        w->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_coppa2*>(qd::ui::find_form("Form_coppa2"));
        QCOMPARE(c->ListView1->column_text(0), QString("Competition"));
        QCOMPARE(c->Combo2->List(2), QString("Other"));
        c->Command1_Click();
        QCOMPARE(use_language("italiano"), QString());
    }

    // The creation window in the interface language: its competitions, the
    // prompt of the name box, its help and its messages; the competition is
    // stored as offered (Italian) and listed in the interface language, in
    // the creation window and in the archive window it opens afresh, and a
    // second one of the same season is refused whatever language it reads in.
    void the_creation_window_offers_and_lists_competitions_in_the_users_language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("help");       // the typed entry as the help names it
        QTest::addColumn<QStringList>("told");   // an untouched name, a competition listed
        QTest::newRow("italiano") << "italiano" << QStringList{"Coppa Uefa", "Uefa Champions League", "Altro"}
                                  << "Nome Competizione" << "''ALTRO''"
                                  << QStringList{"Inserire un nome valido per la competizione",
                                                 QString::fromUtf8("La Competizione scelta è già presente in archivio.")};
        QTest::newRow("inglese") << "inglese" << QStringList{"UEFA Cup", "Uefa Champions League", "Other"}
                                 << "Competition Name" << "''Other''"
                                 << QStringList{"Enter a valid name for the competition",
                                                "The chosen competition is already in the archive."};
    }
    void the_creation_window_offers_and_lists_competitions_in_the_users_language()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, offered);
        QFETCH(QString, prompt);
        QFETCH(QString, help);
        QFETCH(QStringList, told);
        QCOMPARE(use_language(language), QString());
        main_->mnucompetizioni_Click();
        archive_window()->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_coppa2*>(qd::ui::find_form("Form_coppa2"));
        QVERIFY(c);
        QStringList entries;
        for (int i = 0; i < c->Combo2->ListCount(); ++i) entries << c->Combo2->List(i);
        QCOMPARE(entries, offered);
        QVERIFY2(c->Label3->text().contains(help), qPrintable(c->Label3->text()));
        // The help must not name the entry by its Italian word when the list beside it says
        // "Other".
        if (language == "inglese") QVERIFY2(!c->Label3->text().contains("ALTRO"), qPrintable(c->Label3->text()));
        c->Combo2->setListIndex(2);
        QVERIFY(c->txtcomp->isVisible());
        QCOMPARE(c->txtcomp->Text(), prompt);
        // Confirmed with the prompt untouched, which gives the first of the two expected messages.
        // The prompt has to be recognised in English as well, or it would be taken for a real
        // name.
        c->cmdconferma_Click();
        c->Cmbstagione->setListIndex(c->Cmbstagione->findText("2011/2012"));
        c->Combo2->setListIndex(0);
        c->cmdconferma_Click();
        QVERIFY(!qd::ui::find_form("Form_coppa2"));
        const auto records = read_archive_list_records(folder(), ArchiveKind::Cup).value();
        QCOMPARE(records.size(), std::size_t(1));
        // In both languages the file holds the Italian name: "UEFA Cup" chosen in English is
        // stored as "Coppa Uefa". Storing the translation would make the same competition look
        // like two after a change of language.
        QCOMPARE(records[0].desc.serie.value_or(""), std::string("Coppa Uefa"));
        Form_coppa* w = archive_window();
        QVERIFY(w);
        QCOMPARE(w->ListView1->ListItems(1)->Text(), offered[0]);
        w->cmdnuovacomp_Click();
        c = qobject_cast<Form_coppa2*>(qd::ui::find_form("Form_coppa2"));
        QVERIFY(c);
        QCOMPARE(c->ListView1->ListItems(1)->Text(), offered[0]);
        c->Cmbstagione->setListIndex(c->Cmbstagione->findText("2011/2012"));
        c->Combo2->setListIndex(0);
        c->cmdconferma_Click();
        // Compares the whole log, so it also proves that the successful creation in between showed
        // no message.
        QCOMPARE(messages(), told);
        c->Command1_Click();
        QCOMPARE(read_archive_list_records(folder(), ArchiveKind::Cup).value().size(), std::size_t(1));
    }

    void a_competition_held_elsewhere_is_not_deleted_and_the_user_is_told()
    {
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        add_matches(file, {m(qd::rt::Date{2012, 3, 12}, "Milan", "Ajax")});
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        // A second handle on the file, open until the test ends, makes the deletion fail even
        // though the user answers Yes. Being local, it is released before cleanup() empties the
        // folder.
        auto held = qd::db::Database::open(fs::path(folder()) / file);
        services_->message_answers.push_back(qd::ui::vbYes);
        w->mnueliminasel_Click();
        QVERIFY(messages().last().startsWith("Impossibile eliminare la competizione"));
        QVERIFY(fs::exists(folder() + file));
        // After the failure the list, the grid and the loaded archive must be as before; a window
        // that had already dropped the competition would no longer match the disk.
        QCOMPARE(w->ListView1->count(), 1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        QCOMPARE(w->model().loaded_archive_name, file);
    }

    // The team columns are as wide as the longest names ("Borussia
    // Mönchengladbach", "Olympique Lyonnais"); the grid and the window widen
    // by what they take, so the result columns keep their room.
    void team_columns_show_the_longest_names()
    {
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        add_matches(file, {m(qd::rt::Date{2012, 3, 12}, "Borussia M\u00f6nchengladbach", "Ajax"),
                           m(qd::rt::Date{2012, 3, 1}, "Inter", "Olympique Lyonnais")});
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        QCOMPARE(g.Rows(), 3);
        const QFontMetrics fm(g.font());
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 2; c <= 3; ++c) {
                // Column widths are kept in twips while the font is measured in pixels, so one has
                // to be converted. The 4 pixels on top are the margin around the text.
                const int width = qd::ui::twips_to_px(g.ColWidth(c));
                QVERIFY2(width >= fm.horizontalAdvance(g.TextMatrix(r, c)) + 4,
                         qPrintable(QString("\"%1\" in a column %2 wide").arg(g.TextMatrix(r, c)).arg(width)));
            }
        int fixed = 0;
        for (int c = 0; c < g.FixedCols(); ++c) fixed += qd::ui::twips_to_px(g.ColWidth(c));
        // What is left right of the fixed columns must be at least 8940 - 5500 = 3440 twips, less
        // 2 pixels for rounding. If the team columns grew without the grid growing too, this room
        // would shrink.
        QVERIFY2(g.width() - fixed >= qd::ui::twips_to_px(8940 - 5500) - 2,
                 qPrintable(QString("%1 pixels left to the results").arg(g.width() - fixed)));
        QVERIFY(g.geometry().right() < w->width());
    }

    void list_click_checks_the_archive_filter_and_highlight()
    {
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        // Added out of date order, and the last one without team B, so both the order of the grid
        // and the integrity check have something to act on.
        add_matches(file, {m(qd::rt::Date{2012, 3, 12}, "Milan", "Ajax"), m(qd::rt::Date{2012, 3, 1}, "Inter", "Milan"),
                           m(qd::rt::Date{2012, 4, 1}, "Milan", "Porto"), m(qd::rt::Date{2012, 4, 2}, "Roma", nullptr)});
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        // The heading and all four matches, the incomplete one included. It goes only when the
        // user clicks the competition in the list, which runs the check.
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);  // the first load runs no check
        w->ListView1->select_item(1);
        w->ListView1_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);  // the row without team B is gone
        // Inter - Milan of 1 March comes before Milan - Ajax of 12 March although it was added
        // second.
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 2), QString("Inter"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 0), QString("1"));
        QCOMPARE(w->MSFlexGrid1->cell_back_color(1, 0), QColor(0, 0, 128));

        // Clicks: highlight, second click removes it, another row takes it.
        click_row(w, 2);
        QVERIFY(w->model().row_selected_flag);
        click_row(w, 2);
        QVERIFY(!w->model().row_selected_flag);
        // The row has its ordinary colour back, so the second click cleared the paint as well as
        // the flag.
        QCOMPARE(w->MSFlexGrid1->cell_back_color(2, 2), QColor(198, 239, 255));
        click_row(w, 3);
        QVERIFY(w->model().row_selected_flag);

        // Team A of row 2 ("Milan"): its matches as team A, numbered from 1.
        w->MSFlexGrid1->setRow(2);
        w->menuA();
        QVERIFY(w->model().team_detail_flag);
        QCOMPARE(w->MSFlexGrid1->Rows(), 3);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 3), QString("Porto"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(2, 0), QString("2"));
        // Editing in the one-team view reaches the right match.
        click_row(w, 2);
        w->MSFlexGrid1_DblClick();
        QCOMPARE(w->txtarchivio[3]->Text(), QString("Porto"));
        w->cmdannulla_Click();
        w->mnuannulladett_Click();
        QVERIFY(!w->model().team_detail_flag);
        QCOMPARE(w->MSFlexGrid1->Rows(), 4);
    }

    // A double click on any cell of a match row opens the editor on that
    // match, also on the fixed columns (N., DATA and the teams) and after a
    // click on another row; on the heading row it opens nothing.
    void a_double_click_opens_the_match_of_the_cell_pressed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("first_row");  // a click before the double click (0: none)
        QTest::addColumn<int>("first_col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("opened");  // the match in the editor (0: no editor)
        // Rows and columns are those of the grid, and row 0 is the heading. As no match has number
        // 0, that value can stand for "no first click" and "no editor".
        struct Case {
            const char* name;
            int first_row, first_col, row, col, opened;
        };
        const Case cases[] = {
            {"N. of a row far down", 0, 0, 105, 0, 105},
            {"DATA of a row far down", 0, 0, 105, 1, 105},
            {"team A of a row far down", 0, 0, 105, 2, 105},
            {"team B after a click on a score of another row", 110, 6, 105, 3, 105},
            {"DATA after a click on the team of another row", 110, 2, 105, 1, 105},
            {"a score of a row far down", 0, 0, 105, 7, 105},
            {"team A of the first row after a click on the last", 119, 9, 1, 2, 1},
            {"the heading of a team", 0, 0, 0, 2, 0},
            {"the heading of N. after a click on a row", 110, 6, 0, 0, 0},
            {"the heading of a score after a click on a row", 110, 6, 0, 6, 0},
        };
        // Each of the ten cases runs in both languages, twenty rows in all. The first click, where
        // there is one, makes another row current, so opening the current row in place of the
        // pressed one would fail.
        for (const char* language : {"italiano", "inglese"})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString("%1: %2").arg(language, c.name)))
                    << QString(language) << c.first_row << c.first_col << c.row << c.col << c.opened;
    }
    void a_double_click_opens_the_match_of_the_cell_pressed()
    {
        QFETCH(QString, language);
        QFETCH(int, first_row);
        QFETCH(int, first_col);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, opened);
        QCOMPARE(use_language(language), QString());
        long_season();
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        QCOMPARE(g.Rows(), kSeasonMatches + 1);
        QCOMPARE(g.FixedCols(), 4);
        // Checks that the helper can bring row 105 into view and gives a point inside the widget;
        // otherwise the presses below would miss the grid and prove nothing.
        QVERIFY2(qd::test::cell_spot(g, 105, 6).widget->rect().contains(qd::test::cell_spot(g, 105, 6).at),
                 "row 105 can be scrolled to");
        // Back to the top, so the presses start from the same view whatever the check above
        // scrolled to.
        g.setTopRow(1);
        if (first_row) {
            qd::test::click_cell(g, first_row, first_col);
            QVERIFY(highlighted(g, first_row));
        }
        qd::test::double_click_cell(g, row, col);
        // Lets the work queued by the double click run before the result is checked, above all
        // where nothing is expected to open.
        QCoreApplication::processEvents();
        if (!opened) {
            QVERIFY(!w->frame_modifica->isVisible());
            QCOMPARE(w->model().editor.state(), CupEditorState::Closed);
            // Nor did the presses on the heading take the highlight off.
            if (first_row) {
                QVERIFY(highlighted(g, first_row));
                // Here and below, 0 stands for "no row highlighted", which cannot be mistaken for
                // a match because row 0 is the heading.
                QCOMPARE(w->model().highlighted_row.value_or(0), first_row);
            }
            return;
        }
        QVERIFY(w->frame_modifica->isVisible());
        // Box 0 shows the number of the match, so with the season laid out by long_season() it
        // must equal the row.
        QCOMPARE(w->txtarchivio[0]->Text(), QString::number(opened));
        QCOMPARE(w->txtarchivio[2]->Text(), team_a(opened));
        QCOMPARE(w->txtarchivio[3]->Text(), QString("Ospite %1").arg(opened));
        QCOMPARE(w->model().highlighted_row.value_or(0), opened);
        // The box of the column pressed takes the typing.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtarchivio[static_cast<std::size_t>(col)]));
        // Saved unchanged, it stays the match it was; no other match changes.
        w->cmdsalva_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), kSeasonMatches + 1);
        // Going through all the rows shows a match written over another or moved, which a look at
        // row 105 alone would miss.
        for (int r = 1; r <= kSeasonMatches; ++r) QCOMPARE(w->MSFlexGrid1->TextMatrix(r, 2), team_a(r));
    }

    // A single click on any column of a match row highlights that row.
    void a_click_on_any_column_highlights_its_row_data()
    {
        QTest::addColumn<int>("col");
        // Columns 0 to 3 are the fixed ones, 5 and 13 scroll, so both parts of the grid receive a
        // press.
        for (int c : {0, 1, 2, 3, 5, 13}) QTest::newRow(qPrintable(QString("column %1").arg(c))) << c;
    }
    void a_click_on_any_column_highlights_its_row()
    {
        QFETCH(int, col);
        long_season();
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        qd::test::click_cell(g, 105, col);
        QVERIFY(highlighted(g, 105));
        QVERIFY(!highlighted(g, kSeasonMatches));
        QCOMPARE(w->model().highlighted_row.value_or(0), 105);
        QVERIFY(w->model().row_selected_flag);
        QCOMPARE(g.Row(), 105);
        // "Elimina Partita" proposes that match.
        services_->message_answers.push_back(qd::ui::vbNo);
        w->cmdelimina_Click();
        QVERIFY2(messages().last().contains("Valencia Cf - Ospite 105"), qPrintable(messages().last()));
    }

    // A score the editor cannot store as a count is refused at "Salva" as
    // typed: the message names the match and says what is wrong, in the
    // user's language; the archive keeps its rows, the boxes what was typed,
    // the editor stays open.
    void a_typed_score_that_is_no_count_is_refused_naming_the_match_data()
    {
        QTest::addColumn<QString>("language");
        // Entry i goes into box 4 + i, and the entries pair up by side: entries 2 and 3 are boxes
        // 6 and 7, the full time score.
        QTest::addColumn<QStringList>("typed");  // boxes 4 to 11: half time, full time, extra time, penalties
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        struct Case {
            const char* name;
            QStringList typed;
            const char* part;
            const char* shown;
            const char* reason;
        };
        // -1 and 100 lie just outside the range 0 to 99, one at each end. The other cases use
        // numbers that are fine by themselves and break a rule between two boxes. The texts are
        // Italian because the test translates them itself.
        const Case cases[] = {
            {"minus one", {"", "", "-1", "0", "", "", "", ""}, "risultato finale", "-1 - 0", "i gol sono numeri da 0 a 99."},
            {"one side empty", {"", "", "2", "", "", "", "", ""}, "risultato finale", "2 - ",
             "mancano i gol di una squadra: scrivere i gol di entrambe o di nessuna."},
            {"a hundred", {"", "", "100", "1", "", "", "", ""}, "risultato finale", "100 - 1", "i gol sono numeri da 0 a 99."},
            {"half time over full time", {"3", "0", "0", "0", "", "", "", ""}, "primo tempo", "3 - 0",
             "i gol del primo tempo superano quelli del risultato finale."},
            {"penalties without full time", {"", "", "", "", "", "", "5", "4"}, "rigori", "5 - 4",
             "il risultato finale è vuoto: una partita non giocata non ha altri risultati."},
        };
        for (const char* language : {"italiano", "inglese"})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString("%1: %2").arg(language, c.name)))
                    << QString(language) << c.typed << c.part << c.shown << c.reason;
    }
    void a_typed_score_that_is_no_count_is_refused_naming_the_match()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, typed);
        QFETCH(QString, part);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        QCOMPARE(use_language(language), QString());
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        add_matches(file, {m(qd::rt::Date{2012, 3, 1}, "Milan", "Ajax"), m(qd::rt::Date{2012, 3, 12}, "Porto", "Roma")});
        // The archive as it was before the editor opened, read in a block of its own so that the
        // file is free when the window loads it.
        std::vector<CupMatch> before;
        {
            auto db = qd::db::Database::open(fs::path(folder()) / file);
            before = read_cup_matches(db);
        }
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(2, 2), QString("Porto"));
        qd::test::double_click_cell(g, 2, 6);
        QVERIFY(w->frame_modifica->isVisible());
        // All eight boxes are typed afresh, the empty ones included, so the save sees just the
        // scores of the case.
        for (int i = 0; i < 8; ++i) retype(w->txtarchivio[static_cast<std::size_t>(4 + i)], typed[i]);
        QTest::mouseClick(w->CmdSalva, Qt::LeftButton);

        // Builds the expected message with the lookup the program uses; in Italian, with no
        // translations loaded, the text comes back as it went in.
        auto tr = [](const QString& it) { return QString::fromStdString(mod_var::translate_text(it.toStdString())); };
        QCOMPARE(messages().size(), 1);
        // For the first case in Italian this reads: Impossibile salvare la partita. Partita 2
        // (Porto - Roma), risultato finale "-1 - 0": i gol sono numeri da 0 a 99. An empty side
        // shows as nothing after the hyphen, as in "2 - ".
        QCOMPARE(messages().last(), tr("Impossibile salvare la partita.") + " " + tr("Partita") + " 2 (Porto - Roma), " +
                                        tr(part) + " \"" + shown + "\": " + tr(reason));
        // A text with no translation could come out in Italian on both sides of the comparison
        // above and still match. This fixed English beginning rules that out.
        if (language == "inglese") QVERIFY(messages().last().startsWith("Cannot save the match. Match 2 (Porto - Roma), "));
        QVERIFY(w->frame_modifica->isVisible());
        for (int i = 0; i < 8; ++i) QCOMPARE(w->txtarchivio[static_cast<std::size_t>(4 + i)]->Text(), typed[i]);
        {
            auto db = qd::db::Database::open(fs::path(folder()) / file);
            // Compares whole matches, so a change to any stored value would show, also in the
            // match that was not edited.
            QCOMPARE(read_cup_matches(db), before);
        }
        w->cmdannulla_Click();
    }

    // A score as stored is saved back as it is, unchecked, when the user
    // changes another box of the match: scores an earlier version stored
    // that the rule for typed scores refuses never stop a save.
    void stored_scores_are_saved_back_unchecked_data()
    {
        QTest::addColumn<QStringList>("stored");  // boxes 4 to 11: half time, full time, extra time, penalties
        QTest::newRow("hyphens") << QStringList{"", "", "-", "-", "", "", "", ""};
        QTest::newRow("one and a hyphen") << QStringList{"", "", "1-", "0", "", "", "", ""};
        QTest::newRow("one side only") << QStringList{"", "", "2", "", "", "", "", ""};
        QTest::newRow("minus one") << QStringList{"", "", "-1", "0", "", "", "", ""};
        QTest::newRow("half time over full time") << QStringList{"3", "0", "0", "0", "", "", "", ""};
        QTest::newRow("penalties without full time") << QStringList{"", "", "", "", "", "", "5", "4"};
    }
    void stored_scores_are_saved_back_unchecked()
    {
        QFETCH(QStringList, stored);
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        CupMatch porto = m(qd::rt::Date{2012, 3, 12}, "Porto", "Roma");
        // Boxes 4 to 11 are cells 2 to 9, two less than the box number. Empty entries are left
        // unset; "hyphens", for example, fills only cells 4 and 5.
        for (int i = 0; i < 8; ++i)
            if (!stored[i].isEmpty()) porto.cells[static_cast<std::size_t>(2 + i)] = stored[i].toStdString();
        add_matches(file, {m(qd::rt::Date{2012, 3, 1}, "Milan", "Ajax"), porto});
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(2, 2), QString("Porto"));
        qd::test::double_click_cell(g, 2, 2);
        QVERIFY(w->frame_modifica->isVisible());
        // Only box 12, stored as cell 10, is touched. The same scores typed by hand would be
        // refused in several of these cases, so the save has to tell untouched boxes from typed
        // ones.
        retype(w->txtarchivio[12], "Ottavi");
        QTest::mouseClick(w->CmdSalva, Qt::LeftButton);
        // The log is empty: the save neither refused the old scores nor warned about them.
        QCOMPARE(messages(), QStringList());
        QVERIFY(!w->frame_modifica->isVisible());
        auto db = qd::db::Database::open(fs::path(folder()) / file);
        const std::vector<CupMatch> after = read_cup_matches(db);
        // Found by team and not by position, so the test does not depend on the order in which the
        // matches are read back.
        const auto saved = std::find_if(after.begin(), after.end(), [](const CupMatch& c) { return c.team_a() == "Porto"; });
        QVERIFY(saved != after.end());
        // An unset cell and an empty one count as equal here, because the editor shows both as an
        // empty box.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(saved->cells[static_cast<std::size_t>(2 + i)].value_or(""), stored[i].toStdString());
        QCOMPARE(saved->cells[10].value_or(""), std::string("Ottavi"));
    }

    // After a click on a match, or the save of one, that match is the
    // current row: the arrow keys move from it, and "Elimina Partita"
    // deletes it.
    void the_clicked_or_saved_match_is_the_row_of_the_keys_and_the_buttons_data()
    {
        QTest::addColumn<int>("col");
        for (int c : {0, 2, 3, 6}) QTest::newRow(qPrintable(QString("column %1").arg(c))) << c;
    }
    void the_clicked_or_saved_match_is_the_row_of_the_keys_and_the_buttons()
    {
        QFETCH(int, col);
        long_season();
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        g.setTopRow(1);
        qd::test::click_cell(g, 7, col);
        QCOMPARE(g.Row(), 7);
        // The key goes straight to the grid, so this tests what the arrows do there and not
        // whether the click gave it the focus.
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.Row(), 8);
        QVERIFY(highlighted(g, 8));   // the highlight goes with it
        QVERIFY(!highlighted(g, 7));
        // Two steps up from row 8 pass row 7 and end on row 6. The button must then name match 6,
        // the row the keys reached, and not match 7 that was clicked.
        QTest::keyClick(&g, Qt::Key_Up);
        QTest::keyClick(&g, Qt::Key_Up);
        QCOMPARE(g.Row(), 6);
        // No keeps match 6, so row 40 is still match 40 in the second half of the test.
        services_->message_answers.push_back(qd::ui::vbNo);
        QTest::mouseClick(w->cmdelimina, Qt::LeftButton);
        QVERIFY2(messages().last().startsWith("Eliminare la partita Casa 6 - Ospite 6 del"), qPrintable(messages().last()));

        // Saved: the match stays the current row, for the keys and for "Elimina Partita".
        qd::test::double_click_cell(g, 40, col);
        QVERIFY(w->frame_modifica->isVisible());
        QCOMPARE(w->txtarchivio[2]->Text(), team_a(40));
        // Both sides are typed, since a typed score with one side empty is refused and match 40
        // starts with only its first side stored.
        retype(w->txtarchivio[6], "3");
        retype(w->txtarchivio[7], "1");
        QTest::mouseClick(w->CmdSalva, Qt::LeftButton);
        QVERIFY(!w->frame_modifica->isVisible());
        QCOMPARE(g.Row(), 40);
        QVERIFY(highlighted(g, 40));
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.Row(), 41);
        QVERIFY(highlighted(g, 41));
        QTest::keyClick(&g, Qt::Key_Up);
        QCOMPARE(g.Row(), 40);
        services_->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(w->cmdelimina, Qt::LeftButton);
        QVERIFY2(messages().last().startsWith("Eliminare la partita Casa 40 - Ospite 40 del"), qPrintable(messages().last()));
        // One match fewer: 118 matches and the heading make 119, the number of matches at the
        // start.
        QCOMPARE(g.Rows(), kSeasonMatches);
        for (int r = 1; r < g.Rows(); ++r) QVERIFY(g.TextMatrix(r, 2) != team_a(40));
    }
    void team_results_windows_list_each_teams_side_and_close_together()
    {
        // An older season of the same competition, so the windows have two archives to choose
        // from. With 0 as the last argument they must open the 2011/2012 one, checked below by its
        // file name.
        create_cup_archive(folder(), "Coppa Uefa", "2010/2011");
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        add_matches(file, {m(qd::rt::Date{2012, 3, 12}, "Milan", "Ajax"), m(qd::rt::Date{2012, 3, 1}, "Ajax", "Milan"),
                           m(qd::rt::Date{2012, 4, 1}, "Milan", "Porto"), m(qd::rt::Date{2012, 4, 8}, "Porto", "Ajax")});
        // The archives were written directly to the folder, so the list has to be read again
        // before the windows look a competition up by name.
        refresh_archive_list(folder(), ArchiveKind::Cup);
        Form_coppa* home = qd::archives::ui::show_team_results_window(true, "Coppa Uefa", "Milan", 0);
        Form_coppa* away = qd::archives::ui::show_team_results_window(false, "Coppa Uefa", "Ajax", 0);
        QVERIFY(home && away);
        QCOMPARE(home->model().loaded_archive_name, file);
        // Milan - Ajax and Milan - Porto. Ajax - Milan is left out because Milan is team B there,
        // and that side belongs to the other window.
        QCOMPARE(home->MSFlexGrid1->Rows(), 3);  // Milan as team A
        QCOMPARE(home->MSFlexGrid1->TextMatrix(2, 3), QString("Porto"));
        QCOMPARE(away->MSFlexGrid1->Rows(), 3);  // Ajax as team B
        QCOMPARE(away->MSFlexGrid1->TextMatrix(1, 2), QString("Milan"));
        QCOMPARE(away->MSFlexGrid1->TextMatrix(2, 2), QString("Porto"));
        QCOMPARE(home->Caption(), QString("Risultati squadra in casa"));
        // The away window starts exactly where the home window ends, so the two stand one below
        // the other.
        QCOMPARE(qd::ui::top_twips(away), qd::ui::top_twips(home) + qd::ui::height_twips(home));
        // An unknown competition gives null, and the home window open until now is gone as well.
        // The old pointer must not be used after this, which is why both windows are asked for
        // again below.
        QVERIFY(!qd::archives::ui::show_team_results_window(true, "Coppa Italia", "Milan", 0));
        QVERIFY(!qd::ui::find_form("home_results_window"));  // the failed call left none
        // Opened in the other order this time, away first, so closing both from the home window
        // cannot depend on which one came first.
        away = qd::archives::ui::show_team_results_window(false, "Coppa Uefa", "Ajax", 0);
        home = qd::archives::ui::show_team_results_window(true, "Coppa Uefa", "Milan", 0);
        home->cmdesci_Click();
        QVERIFY(!qd::ui::find_form("home_results_window"));
        QVERIFY(!qd::ui::find_form("away_results_window"));
    }

    // A saved system reopened knows its teams as the statistics grid shows
    // them: a long name is found by its cut form, and a team the archive
    // does not name lists no match.
    void team_results_windows_find_grid_names_and_list_no_other_team()
    {
        const std::string file = create_cup_archive(folder(), "Coppa Uefa", "2011/2012");
        add_matches(file, {m(qd::rt::Date{2012, 3, 1}, "Tottenham Hotspur (ENG)", "Ajax"),
                           m(qd::rt::Date{2012, 3, 8}, "Ajax", "Tottenham Hotspur (ENG)"),
                           m(qd::rt::Date{2012, 4, 1}, "Tottenham Hotspur (ENG)", "Porto"),
                           m(qd::rt::Date{2012, 4, 8}, "Porto", "Milan")});
        refresh_archive_list(folder(), ArchiveKind::Cup);
        struct Case {
            bool home;
            const char* team;
            QStringList listed;  // the grid's column of the team, row by row
        };
        // The cut name has to be matched on both sides: as team A it finds two matches, as team B
        // one. Milan is found as team B of Porto - Milan, which shows that a short name still
        // works by itself.
        const Case cases[] = {{true, "Tottenham Hots.", {"Tottenham Hotspur (ENG)", "Tottenham Hotspur (ENG)"}},
                              {false, "Tottenham Hots.", {"Tottenham Hotspur (ENG)"}},
                              {true, "Nobody", {}},
                              {false, "Milan", {"Milan"}}};
        for (const Case& c : cases) {
            Form_coppa* w = qd::archives::ui::show_team_results_window(c.home, "Coppa Uefa", c.team, 0);
            // A team without matches still gets its window, with only the heading in the grid; it
            // is an unknown competition that gives null.
            QVERIFY(w);
            QStringList listed;
            // Reads the column of the side asked for, 2 for team A and 3 for team B, and starts at
            // 1 to skip the heading.
            for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r) listed << w->MSFlexGrid1->TextMatrix(r, c.home ? 2 : 3);
            QCOMPARE(listed, c.listed);
        }
        if (qd::ui::Form* f = qd::ui::find_form("home_results_window")) f->Unload();
        if (qd::ui::Form* f = qd::ui::find_form("away_results_window")) f->Unload();
    }

    void creation_window_closed_by_its_frame_shows_the_archive_window_again()
    {
        main_->mnucompetizioni_Click();
        Form_coppa* w = archive_window();
        w->cmdnuovacomp_Click();
        QVERIFY(!w->isVisible());
        // Closing by the frame goes round the cancel button, so the way back to the archive window
        // must hang on the closing itself. Otherwise the user would be left with a hidden window.
        qd::ui::find_form("Form_coppa2")->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("Form_coppa2"));
        QVERIFY(w->isVisible());
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(FormCoppaTest)
#include "form_coppa_test.moc"
