// The Formula 1 archive windows offscreen: a user creates championships,
// enters grands prix by hand and by copy, corrects and deletes rows, views a
// grand prix and deletes a championship.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "archives/archive_desc.h"
#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/league_layout.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/Form_f1a.h"
#include "archives/ui/Form_f1b.h"
#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/window_registry.h"
#include "shell/translation.h"
#include "tests/support/grid_cells.h"
#include "tests/support/program_language.h"

namespace fs = std::filesystem;
using namespace qd::archives;
using qd::archives::ui::Form_f1;
using qd::archives::ui::Form_f1a;
using qd::archives::ui::Form_f1b;
using qd::ui::ScriptedUiServices;

namespace {
// A press column that stands for the grid's blank area right of its last column.
constexpr int kBlankRight = -1;

// Runs `f` when it goes out of scope (also when a check fails).
struct OnLeave {
    // Must hold something callable: the destructor calls it unconditionally, and calling an empty
    // std::function throws, which in a destructor ends the program. The struct is an aggregate, so
    // a user writes `const OnLeave x{[this] { ... }};`. The variable needs a name, since an
    // unnamed temporary would run `f` at the end of its own statement.
    std::function<void()> f;
    ~OnLeave() { f(); }
};
}  // namespace

// QtTest runs each private slot as a test and wraps it, and each row of a `_data` table, in init()
// and cleanup(). A test thus starts with an empty temporary folder, Italian texts and new scripted
// services. Most tests call the window's handlers directly (`Command1_Click()` and the like);
// those about cells, focus or single keys send real mouse and key events instead. Answers to
// questions are queued in `services_` before the action that asks, and the texts shown are read
// back with messages().
class F1WindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared with `scope_`, so a test can still queue answers in `message_answers` and read
    // recorded calls while the windows use the same object.
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // The temporary folder with a trailing "/", because it is also handed to the archive functions
    // as a plain string prefix. `fs::path(folder_) / name` works with it as well.
    std::string folder_;
    // Filled only by the tests that go through the main menu and keep the main window here.
    // cleanup() resets it after the other windows are unloaded, because the archive window opened
    // from the menu is a child of it.
    std::unique_ptr<MDIForm1> main_;

    // A championship with its grands prix typed as lists; returns its file.
    std::string championship(const char* entry, const char* season,
                             std::vector<std::tuple<const char*, const char*, const char*>> gps,
                             std::vector<TypedEntry> drivers)
    {
        // The returned name is relative to `folder_`; callers that look at the file itself join
        // the two. The first archive of a folder becomes "f10001.mdb", the next "f10002.mdb".
        const std::string file = create_f1_archive(folder_, {entry, std::nullopt, season});
        auto d = open_f1_archive(folder_, file);
        // Each grand prix gets the same drivers, so the archive holds grands prix times drivers
        // rows: four with twenty drivers make 80. An empty `gps` leaves a championship without
        // rows.
        for (auto [n, date, name] : gps) write_typed_grand_prix(d, {n, date, name}, drivers);
        // The dictionaries feed the name completion of the row editor. They are filled even when
        // `gps` is empty, so a test can type "v" and get "Vettel" in a championship that has no
        // row yet. The connection `d` ends with this function, before a window opens the file.
        for (const TypedEntry& e : drivers) add_to_dictionaries(d, e.driver, "", e.team);
        return file;
    }
    // The window stands alone, without the main window, and belongs to the caller. Archives have
    // to be written before this call, since the list and the first championship are loaded when
    // the window opens.
    std::unique_ptr<Form_f1> open_window()
    {
        auto w = std::make_unique<Form_f1>();
        w->show();
        return w;
    }
    // The texts of one grid column without the heading, which is row 0. Index i of the result is
    // therefore grid row i + 1, and tests find a row with `indexOf(name) + 1`; a name that is
    // absent gives -1 + 1 = 0, the heading. The columns are 0 number, 1 date, 2 grand prix, 3
    // driver, 4 team, 5 start and 6 arrival.
    QStringList column(const Form_f1& w, int c) const
    {
        QStringList out;
        for (int r = 1; r < w.MSFlexGrid1->Rows(); ++r) out << w.MSFlexGrid1->TextMatrix(r, c);
        return out;
    }
    // Rows of the championship open in the window, read through its connection.
    static std::int64_t rows_in(Form_f1& w, const char* where = "1=1")
    {
        // `where` is pasted into the SQL as it stands, so text values need their own quotes, as in
        // "pilota = 'Alonso'". The default 1=1 counts the whole table, including the provisional
        // row that an open new-row editor keeps there.
        return w.model().db.scalar(std::string("SELECT COUNT(*) FROM archivio WHERE ") + where).to_int();
    }
    // Texts of the message boxes since init(), in the order shown. Questions such as "Eliminare
    // ... ?" are message boxes too and count here, so a test that expects one message must allow
    // for the questions asked before it.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }
    void select_entry(Form_f1& w, int i)
    {
        // Entries count from 1, as in ListItems(1). The selection is set first and the click
        // handler called after it, the order in which a user's click arrives.
        w.ListView1->select_item(i);
        w.ListView1_Click();
    }
    // A season of four grands prix of 20 drivers each: more rows than the
    // grid shows at once. Opened as the user opens it, from the main menu.
    Form_f1* open_long_season_from_the_menu(const QString& language)
    {
        std::vector<TypedEntry> drivers;
        // The integer division puts two drivers in each team: i = 1 and 2 give (1+1)/2 = 1 and
        // (2+1)/2 = 1, both "Scuderia 1", and i = 19 and 20 give "Scuderia 10". Twenty drivers in
        // four grands prix make 80 rows, 81 with the heading.
        for (int i = 1; i <= 20; ++i)
            drivers.push_back({"Pilota " + std::to_string(i), "Scuderia " + std::to_string((i + 1) / 2)});
        championship("Formula 1", "2011",
                     {{"1", "27/03/2011", "Australia"}, {"2", "10/04/2011", "Malesia"}, {"3", "17/04/2011", "Cina"},
                      {"4", "08/05/2011", "Turchia"}},
                     drivers);
        // The program started in `language`: the program folder's `lang`
        // read by the start, then by the main window's loading.
        const QString started = qd::test::start_in_language(dir_->path().toStdString(), language.toStdString(),
                                                            language == "inglese" ? QD_LANG_MDB : "");
        // The window types are registered before the menu entry is used, because here the window
        // is opened by the main window and not by the test.
        qd::archives::ui::register_f1_windows();
        main_ = std::make_unique<MDIForm1>();
        main_->load();
        main_->resize(1300, 900);
        main_->show();
        // Later steps send mouse events to places on the screen and look at the focus, which need
        // a window that is really exposed. On a timeout the null pointer reaches the caller's
        // QVERIFY(w).
        if (!QTest::qWaitForWindowExposed(main_.get())) return nullptr;
        // Both helpers return an empty string when all went well and a description otherwise. The
        // language shown is looked at only if the start succeeded; else the start's own
        // description is reported.
        if (const QString fault = started.isEmpty() ? qd::test::language_shown(*main_, language.toStdString()) : started;
            !fault.isEmpty()) {
            // QFAIL expands to a plain `return;`, which does not compile in a function that
            // returns a pointer. qFail records the failure with its text, and the null pointer
            // makes the caller stop as well.
            QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
            return nullptr;
        }
        main_->mnuformula1_Click();
        // The window stays owned by the program, not by the test, and is unloaded in cleanup().
        // The cast gives null when no window of that name is open.
        return qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
    }
    // Replaces the text of a box by real key events, so that the key filters and the completion
    // take part; setText() would go round them. The Backspace empties the box before typing: when
    // a key is refused the box stays empty and does not keep its old text, which is how a refused
    // "x" comes to show "".
    static void retype(qd::ui::TextBox* box, const QString& keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
    }
    // Samples columns 0 and 5 in place of the whole row: two cells far apart with the cyan of the
    // selection show that the colour runs along the row and is not limited to the cell clicked.
    static bool highlighted(const qd::ui::FlexGrid& g, int row)
    {
        return g.cell_back_color(row, 0) == QColor(0, 255, 255) && g.cell_back_color(row, 5) == QColor(0, 255, 255);
    }
    // The editor shows the row of the grid: number, date, grand prix, driver.
    static bool editor_shows_row(const Form_f1& w, int row)
    {
        // The boxes use the grid's column numbers as indexes, so one number serves both sides.
        // Team and positions are not compared here.
        for (int c : {0, 1, 2, 3})
            if (w.txtarchivio[static_cast<std::size_t>(c)]->text() != w.MSFlexGrid1->TextMatrix(row, c)) return false;
        return true;
    }
    // True only if the five controls are all enabled. `!buttons_enabled(w)` therefore says that at
    // least one is disabled, not that each of them is.
    bool buttons_enabled(const Form_f1& w) const
    {
        return w.Command1->isEnabled() && w.cmdelimina->isEnabled() && w.cmdesci->isEnabled() &&
               w.cmdnuovacomp->isEnabled() && w.ListView1->isEnabled();
    }

private slots:
    // Runs before each test and before each row of a data table, so no archive, message or queued
    // answer passes from one to the next.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->path().toStdString() + "/";
        // The folder and the language are set before reload_translations(), which works from them.
        // A change to either one after that call needs another reload to show.
        mod_var::program_folder = dir_->path().toStdString();  // no lang.mdb: Italian texts
        mod_var::archive_folder = folder_;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        // Puts the scripted services in place for the windows until `scope_` is reset. From here
        // on a message box is recorded and answered from the queue instead of waiting for a user.
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
    }
    // Runs also after a failed check, when a test has left windows open. The order matters:
    // windows first, then the main window that contains them, then the services that windows may
    // still ask while unloading, and the folder last, once the archives in it are no longer held
    // open.
    void cleanup()
    {
        // Walks over a copy, because unloading a window takes it off the list that Forms() gives
        // and would upset a loop over the list itself.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // deleteLater() only posts an event, and no event loop runs here to deliver it. Sending
        // the DeferredDelete events by hand deletes the unloaded windows before their parent goes;
        // the second call does the same for what the main window leaves.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope_.reset();
        dir_.reset();
    }

    // Three archives are written out of order: a season 2010, then two of 2011. The list shows
    // 2011 first, and the window loads its first entry by itself, without a click.
    void opening_lists_by_season_and_loads_the_first_championship_in_arrival_order()
    {
        championship("Formula 1", "2010", {{"1", "14/03/2010", "Bahrain"}}, {{"Alonso", "Ferrari"}});
        const std::string f1 = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                            {{"Vettel", "Red Bull"}, {"Hamilton", "McLaren"}, {"Alonso", "Ferrari"}});
        championship("Motomondiale - 250", "2011", {}, {});
        {
            // The block ends the test's own connection before the window opens the same file.
            auto d = open_f1_archive(folder_, f1);
            const qd::rt::Date date{2011, 3, 27};
            // The arrivals are chosen to tell order by number from order by text: as text "10"
            // would come before "2". Expected are Hamilton 2, Alonso 10 and then Vettel, whose N
            // follows the numbered places.
            write_position(d, date, "Vettel", PositionKind::Arrival, "N");
            write_position(d, date, "Hamilton", PositionKind::Arrival, "2");
            write_position(d, date, "Alonso", PositionKind::Arrival, "10");
            // 75 as a start is shown as the number 75. In the arrival column the same stored value
            // stands for the letter C, so the two columns must not share one way of showing a
            // value.
            write_position(d, date, "Alonso", PositionKind::Start, "75");
        }
        auto w = open_window();
        QCOMPARE(w->ListView1->count(), 3);
        QCOMPARE(w->ListView1->ListItems(2)->SubItems(3), QString("moto"));
        QCOMPARE(w->ListView1->ListItems(1)->SubItems(1), QString("2011"));
        QCOMPARE(w->model().loaded_archive_name, f1);
        QCOMPARE(column(*w, 3), (QStringList{"Hamilton", "Alonso", "Vettel"}));
        QCOMPARE(column(*w, 6), (QStringList{"2", "10", "N"}));
        QCOMPARE(column(*w, 5), (QStringList{"", "75", ""}));
        QCOMPARE(w->MSFlexGrid1->cell_back_color(1, 0), QColor(0, 0, 128));
        QCOMPARE(w->MSFlexGrid1->cell_back_color(1, 2), QColor(198, 239, 255));
        QVERIFY(messages().isEmpty());
    }

    void an_archive_that_cannot_be_read_is_named_not_hidden()
    {
        championship("Formula 1", "2011", {}, {});
        // The name follows the archives' pattern, so the file is taken for a championship, but its
        // content is no database. The stream is a temporary and closes at the end of this
        // statement, so the text is on disk before the window reads the folder.
        std::ofstream(fs::path(folder_) / "f10007.mdb") << "not a database";
        auto w = open_window();
        QCOMPARE(w->ListView1->count(), 1);
        QCOMPARE(messages(), QStringList{"Archivi che non si possono leggere, non elencati: f10007.mdb"});
    }

    void new_row_by_hand_prefills_completes_and_saves()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        {
            auto d = open_f1_archive(folder_, file);
            // Adds a driver with no row in the championship and a second team that begins like
            // "Red Bull". The completion thus has to offer names from the dictionary, and to
            // choose between two teams when "r" is typed.
            add_to_dictionaries(d, "Webber", "", "Red Bull Racing");
        }
        auto w = open_window();
        // A new row starts from the number, date and grand prix of the last row and is written to
        // the archive at once as a provisional row: two drivers plus one make the 3 counted below.
        // The save fills that row in and adds no other, so the count is still 3 afterwards.
        w->Command1_Click();
        QVERIFY(w->frame_modifica->isVisible());
        QVERIFY(!buttons_enabled(*w));
        QCOMPARE(w->txtarchivio[0]->text(), QString("1"));
        QCOMPARE(w->txtarchivio[1]->text(), QString("27/03/2011"));
        QCOMPARE(w->txtarchivio[2]->text(), QString("Australia"));
        QCOMPARE(rows_in(*w), 3);   // the provisional row

        // The completion also corrects the case: "we" becomes "We", and the added "bber" is left
        // selected, so that the next key typed replaces it.
        QTest::keyClicks(w->txtarchivio[3], "we");
        QCOMPARE(w->txtarchivio[3]->text(), QString("Webber"));
        QCOMPARE(w->txtarchivio[3]->selectedText(), QString("bber"));
        QTest::keyClicks(w->txtarchivio[4], "r");
        QCOMPARE(w->txtarchivio[4]->text(), QString("Red Bull"));   // alphabetical first
        QTest::keyClicks(w->txtarchivio[6], "c");
        QCOMPARE(w->txtarchivio[6]->text(), QString("C"));
        w->cmdsalva_Click();
        QVERIFY(!w->frame_modifica->isVisible());
        QVERIFY(buttons_enabled(*w));
        QCOMPARE(rows_in(*w), 3);
        // Positions are stored as numbers in text form: 1 to 74 are places, 75 is C, 100 is N and
        // 200 means no position. "c" in the arrival box gives 75, and the untouched start box
        // gives 200. Since 75 is less than 200, the new row sorts before the two drivers without a
        // result.
        QCOMPARE(rows_in(*w, "pilota = 'Webber' AND pos_a = '75' AND pos_p = '200' AND gpn = '1'"), 1);
        QCOMPARE(column(*w, 3).first(), QString("Webber"));   // "C" comes before rows without result
    }

    void date_box_takes_digits_and_separates_them_until_a_deleting_key()
    {
        // No grand prix is written, only the dictionary entry for Vettel, which the completion
        // further down needs.
        championship("Formula 1", "2011", {}, {{"Vettel", "Red Bull"}});
        auto w = open_window();
        w->Command1_Click();
        auto* date = w->txtarchivio[1];
        date->clear();
        // The letter is dropped, and the separators appear where they belong whether typed or not:
        // after 27 one is typed, after 03 none is, and both come out as "/".
        QTest::keyClicks(date, "27a/032011");
        QCOMPARE(date->text(), QString("27/03/2011"));
        // Five Backspaces take "/2011" off the ten characters of "27/03/2011" and leave "27/03".
        // If the box added its separator after a deleting key too, the slash would return each
        // time and the user could not delete past it.
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClick(date, Qt::Key_Backspace);
        QTest::keyClick(date, Qt::Key_Backspace);   // "27/03": no separator after a deleting key
        QCOMPARE(date->text(), QString("27/03"));
        // A name box after Backspace: no completion until another key goes down.
        auto* driver = w->txtarchivio[3];
        QTest::keyClicks(driver, "v");
        QCOMPARE(driver->text(), QString("Vettel"));
        QTest::keyClick(driver, Qt::Key_Backspace);   // removes the selected completion
        QCOMPARE(driver->text(), QString("V"));
        // A date that is no date stays as typed when the box is left; the save
        // refuses it with the box named, and stores nothing.
        date->setText("31/02/2011");
        // Calls the handler of the date box (index 1) directly, so the check does not depend on
        // the focus really moving in an offscreen window.
        w->txtarchivio_LostFocus(1);
        QCOMPARE(date->text(), QString("31/02/2011"));
        driver->setText("Vettel");
        w->txtarchivio[0]->setText("1");
        w->txtarchivio[2]->setText("Australia");
        w->txtarchivio[4]->setText("Red Bull");
        w->cmdsalva_Click();
        QVERIFY(!messages().isEmpty());
        QCOMPARE(messages().last(), QString("Impossibile salvare. La data \"31/02/2011\" non è valida (gg/mm/aa o gg/mm/aaaa)."));
        QVERIFY(w->frame_modifica->isVisible());
        QCOMPARE(date->text(), QString("31/02/2011"));
        // Closes the editor by its cancel button, which also removes the provisional row. A window
        // closed with the editor open would ask whether to save.
        w->cmdannulla_Click();
    }

    // Closing the window with a row in the editor, or a new grand prix typed
    // in its panel, asks first: Yes saves, No drops (the provisional row goes
    // too), Cancel stays with what was typed.
    void closing_with_an_open_editor_asks_to_save_it_data()
    {
        QTest::addColumn<bool>("grand_prix");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // What is counted depends on the first column: different grand prix numbers for the panel,
        // table rows for the row editor. The championship starts with one grand prix of one
        // driver, so either count is 1 before and 2 after a save.
        QTest::addColumn<int>("rows");
        for (bool gp : {false, true}) {
            const char* what = gp ? "new grand prix" : "row";
            QTest::addRow("%s, yes", what) << gp << int(qd::ui::vbYes) << true << 2;
            QTest::addRow("%s, no", what) << gp << int(qd::ui::vbNo) << true << 1;
            QTest::addRow("%s, cancel", what) << gp << int(qd::ui::vbCancel) << false << 1;
        }
        QTest::newRow("row in English, cancel") << false << int(qd::ui::vbCancel) << false << 1;
    }
    void closing_with_an_open_editor_asks_to_save_it()
    {
        QFETCH(bool, grand_prix);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, rows);
        // The language is taken from the row's tag, so the word "English" in the tag is part of
        // the test: a tag renamed without it would run in Italian.
        const bool english = QByteArray(QTest::currentDataTag()).contains("English");
        // The language is changed before the window is built, because the window takes its texts
        // while loading. An empty result means the start succeeded.
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        const std::string file =
            championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}}, {{"Vettel", "Red Bull"}});
        auto w = open_window();
        if (grand_prix) {
            w->cmdnewgp_Click();
            w->txtnewgp[2]->setText("Malesia");
            // Index 0 is the smallest number of participants, 2. The handler is called after it to
            // bring the lists of driver and team boxes to that length.
            w->Combo1->setListIndex(0);
            w->Combo1_Click();
            // Fills just the visible boxes, with a different driver in each, since a list that
            // names a driver twice is refused. The number and the date stay as the panel filled
            // them in.
            for (std::size_t i = 0; i < w->txtpilota.size(); ++i) {
                if (!w->txtpilota[i]->isVisible()) continue;
                w->txtpilota[i]->setText(QString("Pilota %1").arg(i + 1));
                w->txtscuderia[i]->setText("Scuderia");
            }
        } else {
            w->Command1_Click();
            QTest::keyClicks(w->txtarchivio[3], "Webber");
            QTest::keyClicks(w->txtarchivio[4], "Red Bull");
            QTest::keyClicks(w->txtarchivio[6], "3");
        }
        // Queued before close(), because the question is asked and answered inside that call.
        services_->message_answers.push_back(answer);
        QCOMPARE(w->close(), closed);
        QCOMPARE(messages().size(), 1);
        if (english)
            QCOMPARE(messages().at(0), QString("The row being edited has not been saved.\nYes: save; No: discard the changes; "
                                               "Cancel: stay here."));
        else
            QCOMPARE(messages().at(0), QString(grand_prix ? "Il nuovo Gran Premio non è stato salvato." : "La riga in modifica non è stata salvata.") +
                                           "\nSì: salva; No: scarta le modifiche; Annulla: resta qui.");
        if (closed) {
            // A window that has closed is taken from the unique_ptr and given to Qt's deferred
            // deletion, which the next line carries out at once. The window and its connection are
            // then gone before the file is opened again below.
            w.release()->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            QVERIFY((grand_prix ? w->Frame_newgp : w->frame_modifica)->isVisible());
            QCOMPARE(grand_prix ? w->txtnewgp[2]->text() : w->txtarchivio[3]->text(), QString(grand_prix ? "Malesia" : "Webber"));
            // After Cancel the editor or panel is still open. It is dismissed with its own cancel
            // button so that the destruction of the window meets nothing unsaved, and the archive
            // should hold what it held at the start.
            if (grand_prix) w->Command3_Click();
            else w->cmdannulla_Click();
            w.reset();
        }
        // Reads the file through a new connection, so the count shows what was really stored and
        // not what the closed window had in memory.
        auto d = open_f1_archive(folder_, file);
        const auto grands_prix = d.scalar("SELECT COUNT(DISTINCT gpn) FROM archivio").to_int();
        const auto drivers = d.scalar("SELECT COUNT(*) FROM archivio").to_int();
        if (grand_prix) QCOMPARE(int(grands_prix), rows);
        else QCOMPARE(int(drivers), rows);
        if (english) QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }

    void cancelling_a_new_row_removes_only_the_provisional_row()
    {
        const std::string file = championship("Formula 1", "2011", {}, {});
        auto w = open_window();
        w->Command1_Click();
        // With no earlier row to copy from, the new row takes today's date.
        QCOMPARE(w->txtarchivio[1]->text(), QString::fromStdString(qd::rt::format_dmy(qd::rt::today())));
        // An offscreen platform may not activate the window, and then no widget of the program has
        // the focus. The check accepts that case and rejects only a focus that is somewhere else.
        QVERIFY(w->txtarchivio[0]->hasFocus() || !QApplication::focusWidget());
        // Another row reaches the archive meanwhile (it is not "the last row" rule any more).
        const std::int64_t provisional = w->model().edit_id;
        // The new record gets a later ID than the provisional row. A cancel that deleted the last
        // record would now remove Vettel; it has to delete by the ID remembered in `edit_id`,
        // which the two counts below tell apart.
        write_typed_grand_prix(w->model().db, {"1", "27/03/2011", "Australia"}, {{"Vettel", "Red Bull"}});
        w->cmdannulla_Click();
        QCOMPARE(rows_in(*w), 1);
        QCOMPARE(rows_in(*w, ("ID = " + std::to_string(provisional)).c_str()), 0);
        QVERIFY(buttons_enabled(*w));
        // The archive holds Vettel's row by now, yet the grid has only its heading: cancelling
        // does not load the championship again.
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);   // the grid as it was loaded
    }

    void edit_mode_shows_the_stored_name_and_disables_the_window()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Schumacher", "Mercedes"}, {"Alonso", "Ferrari"}});
        {
            auto d = open_f1_archive(folder_, file);
            // Gives the dictionaries longer names that begin like the stored driver and grand
            // prix. If filling the boxes set off the completion, "Schumacher" would turn into
            // "Schumacher R." and be saved so without the user typing anything.
            add_to_dictionaries(d, "Schumacher R.", "Australia Ovest", "");
        }
        auto w = open_window();
        const int r = column(*w, 3).indexOf("Schumacher") + 1;
        w->MSFlexGrid1->setRow(r);
        w->MSFlexGrid1->setCol(3);
        w->MSFlexGrid1_DblClick();
        QCOMPARE(w->txtarchivio[3]->text(), QString("Schumacher"));
        QCOMPARE(w->txtarchivio[2]->text(), QString("Australia"));
        QVERIFY(!buttons_enabled(*w));
        QVERIFY(w->MSFlexGrid1->isEnabled());  // a double click on it opens the row again
        // Changes one box only. The two counts after the save show that the start was stored and
        // that driver and grand prix came back exactly as they were.
        w->txtarchivio[5]->setText("3");
        w->cmdsalva_Click();
        QCOMPARE(rows_in(*w, "pilota = 'Schumacher' AND circuito = 'Australia' AND pos_p = '3'"), 1);
        QCOMPARE(rows_in(*w, "pilota = 'Schumacher R.'"), 0);
        QVERIFY(buttons_enabled(*w));
    }

    // A double click on a row opens the editor on that row, also far down
    // and after a click on another row; on the heading row it opens nothing.
    void a_double_click_opens_the_row_of_the_cell_pressed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("first_row");  // a click before the double click (0: none)
        QTest::addColumn<int>("first_col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("opened");  // the row in the editor (0: no editor)
        // One double click with its preparation. Row 0 is the heading and can neither be
        // highlighted nor edited, so 0 is free to mean "no click before" in `first_row` and "no
        // editor" in `opened`.
        struct Case {
            const char* name;
            int first_row, first_col, row, col, opened;
        };
        const Case cases[] = {
            {"the driver of a row far down", 0, 0, 70, 3, 70},
            {"the grand prix after a click on another row", 75, 5, 70, 2, 70},
            {"the number of the first row after a click far down", 78, 3, 1, 0, 1},
            {"the heading of the driver", 0, 0, 0, 3, 0},
            {"the heading of the number after a click on a row", 75, 5, 0, 0, 0},
            {"the blank right of a row after a click on another row", 75, 5, 70, kBlankRight, 0},
            {"the blank right of the row clicked", 70, 5, 70, kBlankRight, 0},
        };
        // Each case runs in both languages, seven cases twice, hence 14 rows. The language goes
        // into the tag because QtTest needs the tags to tell the rows apart.
        for (const char* language : {"italiano", "inglese"})
            for (const Case& c : cases)
                QTest::newRow(qPrintable(QString("%1: %2").arg(language, c.name)))
                    << QString(language) << c.first_row << c.first_col << c.row << c.col << c.opened;
    }
    void a_double_click_opens_the_row_of_the_cell_pressed()
    {
        QFETCH(QString, language);
        QFETCH(int, first_row);
        QFETCH(int, first_col);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, opened);
        Form_f1* w = open_long_season_from_the_menu(language);
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        // 4 grands prix of 20 drivers and the heading: 4 * 20 + 1 = 81.
        QCOMPARE(g.Rows(), 81);
        g.setTopRow(1);
        g.update_now();
        QCoreApplication::processEvents();
        // The heading is not part of the item model, so grid row 70 is model row 69. The check
        // makes sure the row really lies below the visible part; if it were in view already, the
        // cases "far down" would prove nothing about a scrolled grid.
        QVERIFY2(g.visualRect(g.model()->index(69, 3)).top() > g.viewport()->height(),
                 qPrintable(QString("row 70 lies below the rows shown: %1 in %2")
                                .arg(g.visualRect(g.model()->index(69, 3)).top())
                                .arg(g.viewport()->height())));
        if (first_row) {
            qd::test::click_cell(g, first_row, first_col);
            QVERIFY(highlighted(g, first_row));
        }
        if (col == kBlankRight) {
            // The spot of the last column, 6, gives the height of the row; the point is then moved
            // to the last pixel of the viewport. The check that follows confirms that no column
            // lies there while the row is still the wanted one, so the window must decide by the
            // cell pressed and not by the row alone.
            const qd::test::CellSpot s = qd::test::cell_spot(g, row, 6);
            const QPoint at(g.viewport()->width() - 1, s.at.y());
            QVERIFY2(g.columnAt(at.x()) < 0 && g.rowAt(at.y()) == row - 1,
                     qPrintable(QString("a blank right of the last column: %1 of %2")
                                     .arg(g.columnViewportPosition(6) + g.columnWidth(6))
                                     .arg(g.viewport()->width())));
            qd::test::double_click(s.widget, at);
        } else {
            qd::test::double_click_cell(g, row, col);
        }
        QCoreApplication::processEvents();
        // A double click that hits no cell of a row must leave things as they were: no editor, and
        // the row highlighted before still highlighted, both in the grid and in the model.
        if (!opened) {
            QVERIFY(w->frame_modifica->isHidden());
            QCOMPARE(w->model().editor, qd::archives::ui::F1EditorMode::Closed);
            if (first_row) {
                QVERIFY(highlighted(g, first_row));
                QCOMPARE(w->model().highlighted_row, first_row);
            }
            return;
        }
        QVERIFY(!w->frame_modifica->isHidden());
        QCOMPARE(w->model().editor, qd::archives::ui::F1EditorMode::Edit);
        QVERIFY(editor_shows_row(*w, opened));
        QCOMPARE(w->model().highlighted_row, opened);
        // The box indexes equal the grid columns, so the focus has to land in the box of the
        // column that was pressed.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtarchivio[static_cast<std::size_t>(col)]));
    }

    // While the editor is open a double click on the grid opens it again:
    // on the row being edited, whose stored texts replace what was typed;
    // on a new row, with today's date and the rest as typed.
    void a_double_click_while_the_editor_is_open_opens_it_again()
    {
        Form_f1* w = open_long_season_from_the_menu("italiano");
        QVERIFY(w);
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        // Kept from the grid before anything is typed, to compare with what the second opening
        // puts back.
        const QString driver = g.TextMatrix(70, 3);
        qd::test::double_click_cell(g, 70, 3);
        QVERIFY(editor_shows_row(*w, 70));
        const std::int64_t edited = w->model().edit_id;
        retype(w->txtarchivio[3], "Zzz");
        QCOMPARE(w->txtarchivio[3]->text(), QString("Zzz"));

        // The heading: nothing, the typed text stays.
        qd::test::double_click_cell(g, 0, 4);
        // Zzz is still there: a double click on the heading does not count as opening the row
        // again.
        QCOMPARE(w->txtarchivio[3]->text(), QString("Zzz"));
        // Another row: the row being edited again, its stored driver back,
        // the focus in the box of the column pressed.
        qd::test::double_click_cell(g, 20, 4);
        QVERIFY(!w->frame_modifica->isHidden());
        QCOMPARE(w->txtarchivio[3]->text(), driver);
        QVERIFY(editor_shows_row(*w, 70));
        // The click fell on row 20 but the edit stays with row 70: same ID, same highlight, and
        // the grid's current row moved back. If `edit_id` followed the click, a save would write
        // row 70's texts into another driver's record.
        QCOMPARE(w->model().edit_id, edited);
        QCOMPARE(w->model().highlighted_row, 70);
        QCOMPARE(g.Row(), 70);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtarchivio[4]));
        // A single click meanwhile does nothing.
        qd::test::click_cell(g, 30, 2);
        QVERIFY(!highlighted(g, 30));
        QCOMPARE(w->model().highlighted_row, 70);
        w->cmdannulla_Click();
        // The driver takes part in the four grands prix, so four rows still bearing the name show
        // that "Zzz" reached none of them.
        QCOMPARE(rows_in(*w, ("pilota = '" + driver.toStdString() + "'").c_str()), 4);

        // A new row: the last row's number, date and grand prix, then a
        // double click: today's date, the rest as typed, the focus in N. GP.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->model().editor, qd::archives::ui::F1EditorMode::NewRow);
        QCOMPARE(w->txtarchivio[2]->text(), g.TextMatrix(80, 2));
        retype(w->txtarchivio[3], "Zeta Nuovo");
        // Number and driver are remembered as typed, because on a new row the second opening
        // renews only the date. There are no stored texts to go back to, as there are when an
        // existing row is edited.
        const QString typed_number = w->txtarchivio[0]->text();
        qd::test::double_click_cell(g, 10, 2);
        QCOMPARE(w->model().editor, qd::archives::ui::F1EditorMode::NewRow);
        QCOMPARE(w->txtarchivio[1]->text(), QString::fromStdString(qd::rt::format_dmy(qd::rt::today())));
        QCOMPARE(w->txtarchivio[0]->text(), typed_number);
        QCOMPARE(w->txtarchivio[3]->text(), QString("Zeta Nuovo"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtarchivio[0]));
        w->cmdannulla_Click();
        // 80 again: the cancel took away the provisional row and nothing else.
        QCOMPARE(rows_in(*w), 80);
    }

    void a_save_onto_another_drivers_date_is_refused_with_the_message()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        auto w = open_window();
        w->MSFlexGrid1->setRow(column(*w, 3).indexOf("Alonso") + 1);
        w->MSFlexGrid1_DblClick();
        // Alonso's row would become a second Vettel in the grand prix of the same date. The save
        // is refused, the editor closes all the same, and the row keeps its old driver.
        w->txtarchivio[3]->setText("Vettel");
        w->cmdsalva_Click();
        QCOMPARE(messages(), QStringList{"Impossibile inserire. Nome Pilota presente nel Gran Premio."});
        QVERIFY(!w->frame_modifica->isVisible());
        QCOMPARE(rows_in(*w, "pilota = 'Alonso'"), 1);
        QCOMPARE(rows_in(*w), 2);
    }

    void copy_of_the_last_grand_prix_and_its_refusal()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}, {"Button", "McLaren"}});
        auto w = open_window();
        w->Command1_Click();
        QVERIFY(w->cmdnuovogp->isVisible());
        // The prefilled date already holds these drivers: refused, nothing written, editor still open.
        w->txtarchivio[0]->setText("2");
        w->cmdnuovogp_Click();
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().startsWith("Il Numero del Gran Premio indicato"));
        QVERIFY(w->frame_modifica->isVisible());
        QCOMPARE(rows_in(*w), 4);   // three drivers and the provisional row

        w->txtarchivio[1]->setText("10/04/2011");
        w->txtarchivio[2]->setText("Malesia");
        w->cmdnuovogp_Click();
        QVERIFY(!w->frame_modifica->isVisible());
        // Three old rows and three copied ones. The provisional row that made it 4 before is gone,
        // so the copy replaces it and does not come on top of it.
        QCOMPARE(rows_in(*w), 6);
        // The copy takes over drivers but no results: 200 is the stored form of an empty arrival.
        QCOMPARE(rows_in(*w, "circuito = 'Malesia' AND gpn = '2' AND pos_a = '200'"), 3);
        QCOMPARE(column(*w, 2).mid(3), (QStringList{"Malesia", "Malesia", "Malesia"}));
        // mid(3) skips the first grand prix. The copied drivers come in alphabetical order,
        // although they were typed as Vettel, Alonso, Button.
        QCOMPARE(column(*w, 3).mid(3), (QStringList{"Alonso", "Button", "Vettel"}));
    }

    void typed_list_panel_is_reachable_and_writes_a_whole_grand_prix()
    {
        const std::string file = championship("Formula 1", "2011", {{"12", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}});
        auto w = open_window();
        w->show();
        w->cmdnewgp_Click();
        QVERIFY(w->Frame_newgp->isVisible());
        QVERIFY(w->rect().contains(w->Frame_newgp->geometry()));
        QVERIFY(w->rect().contains(w->cmdnewgp->mapTo(w.get(), QPoint(0, 0))));
        // One more than the last number, 12, counted as a number.
        QCOMPARE(w->txtnewgp[1]->text(), QString("13"));
        // The last grand prix's one driver, in a list of the least count.
        QCOMPARE(w->Combo1->Text(), QString("2"));
        QCOMPARE(static_cast<int>(w->txtpilota.size()), 2);
        QCOMPARE(w->txtpilota[0]->text(), QString("Vettel"));
        QCOMPARE(w->txtscuderia[0]->text(), QString("Red Bull"));
        QVERIFY(!buttons_enabled(*w));
        w->Command3_Click();
        QVERIFY(!w->Frame_newgp->isVisible());
        QVERIFY(buttons_enabled(*w));

        w->cmdnewgp_Click();
        // The list of counts starts at 2, so index 1 is 3. The handler then adjusts the boxes from
        // two to three.
        w->Combo1->setListIndex(1);   // "3"
        w->Combo1_Click();
        QCOMPARE(static_cast<int>(w->txtpilota.size()), 3);
        w->txtnewgp[0]->setText("10/04/2011");
        w->cmdcomfermagp_Click();
        QCOMPARE(messages().last(), QString("I dati relativi al gran premio sono incompleti"));
        w->txtnewgp[2]->setText("Malesia");
        // The third name differs from the first only in its capital, and the third team is left
        // empty at first. The checks run in a fixed order: the grand prix's own data, then gaps in
        // the list, then repeated drivers. So the gap is reported first, and the repeated name
        // only once the team is filled in.
        const char* drivers[3] = {"Vettel", "Webber", "vettel"};
        for (int i = 0; i < 3; ++i) {
            w->txtpilota[static_cast<std::size_t>(i)]->setText(drivers[i]);
            if (i < 2) w->txtscuderia[static_cast<std::size_t>(i)]->setText("Red Bull");
        }
        w->cmdcomfermagp_Click();
        QCOMPARE(messages().last(), QString("Completare la lista dei piloti"));
        w->txtscuderia[2]->setText("Toro Rosso");
        w->cmdcomfermagp_Click();
        QCOMPARE(messages().last(), QString("Pilota presente due volte nella lista: vettel"));
        QCOMPARE(rows_in(*w), 1);
        // The letter ş cannot be stored in the archives. The message names the field, the text and
        // the character, and nothing is written, not even the two valid drivers before it.
        w->txtpilota[2]->setText("Ka\u015Fa");
        w->cmdcomfermagp_Click();
        QCOMPARE(messages().last(), QString::fromUtf8("Nome Pilota (\"Ka\u015Fa\") contiene il carattere \"\u015F\", "
                                                      "che non può essere registrato negli archivi."));
        QCOMPARE(rows_in(*w), 1);
        w->txtpilota[2]->setText("Alguersuari");
        w->cmdcomfermagp_Click();
        QVERIFY(!w->Frame_newgp->isVisible());
        QCOMPARE(rows_in(*w, "circuito = 'Malesia' AND gpn = '13'"), 3);
        // The heading, the one old row and the three new ones.
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);
    }

    // "Nuovo GP" fills the list with the last grand prix's drivers and sets
    // the number of participants to theirs, so the list saves as it stands;
    // a championship without a grand prix opens 20 empty rows.
    void new_grand_prix_list_counts_the_drivers_it_fills()
    {
        championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}, {"2", "10/04/2011", "Malesia"}},
                     {{"Webber", "Red Bull"}, {"Alonso", "Ferrari"}, {"Vettel", "Red Bull"}, {"Hamilton", "McLaren"},
                      {"Trulli", "Lotus"}});
        auto w = open_window();
        w->cmdnewgp_Click();
        QCOMPARE(w->Combo1->Text(), QString("5"));
        QCOMPARE(static_cast<int>(w->txtpilota.size()), 5);
        QStringList drivers;
        // The drivers were typed in another order and come back alphabetically. Each of the two
        // grands prix holds the same five, so a list built from both without care would show ten.
        for (auto* t : w->txtpilota) drivers << t->text();
        QCOMPARE(drivers, (QStringList{"Alonso", "Hamilton", "Trulli", "Vettel", "Webber"}));
        QCOMPARE(w->txtnewgp[1]->text(), QString("3"));
        // The name is the only thing typed. Number, date, count and drivers come filled in, so if
        // the count were larger than the five drivers the save would stop at the empty boxes.
        w->txtnewgp[2]->setText("Cina");
        w->cmdcomfermagp_Click();
        QVERIFY(!w->Frame_newgp->isVisible());
        QVERIFY(!messages().contains("Completare la lista dei piloti"));
        QCOMPARE(rows_in(*w, "circuito = 'Cina' AND gpn = '3'"), 5);
    }

    void new_grand_prix_list_of_a_championship_without_races_opens_twenty_rows()
    {
        // Made without the championship() helper: the archive has neither rows nor dictionary
        // entries, so there is nothing to take a count from.
        create_f1_archive(folder_, {"Formula 1", std::nullopt, "2012"});
        auto w = open_window();
        w->cmdnewgp_Click();
        QCOMPARE(w->Combo1->Text(), QString("20"));
        QCOMPARE(static_cast<int>(w->txtpilota.size()), 20);
        QVERIFY(w->txtpilota[0]->text().isEmpty());
    }

    void selected_row_is_deleted_after_the_question()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        auto w = open_window();
        w->cmdelimina_Click();   // nothing selected: nothing asked
        QVERIFY(messages().isEmpty());
        w->MSFlexGrid1->setRow(column(*w, 3).indexOf("Alonso") + 1);
        w->MSFlexGrid1_Click();
        QVERIFY(w->model().row_selected_flag);
        QCOMPARE(w->MSFlexGrid1->cell_back_color(w->MSFlexGrid1->Row(), 3), QColor(0, 255, 255));
        w->MSFlexGrid1_Click();   // a second click on the highlighted row removes the highlight
        QVERIFY(!w->model().row_selected_flag);
        // An invalid QColor means that the cell has no colour of its own, so the highlight is
        // removed and not painted over with another colour.
        QCOMPARE(w->MSFlexGrid1->cell_back_color(w->MSFlexGrid1->Row(), 3), QColor());
        w->cmdelimina_Click();
        QVERIFY(messages().isEmpty());
        // Clicks one row and then another. The second click moves the highlight; only a click on
        // the row already highlighted takes it away, as shown above.
        w->MSFlexGrid1->setRow(1);
        w->MSFlexGrid1_Click();
        w->MSFlexGrid1->setRow(column(*w, 3).indexOf("Alonso") + 1);
        w->MSFlexGrid1_Click();
        QVERIFY(w->model().row_selected_flag);
        services_->message_answers.push_back(qd::ui::vbNo);
        w->cmdelimina_Click();
        QCOMPARE(messages().last(), QString("Eliminare 27/03/2011 - Australia - Alonso ?"));
        QCOMPARE(rows_in(*w), 2);
        // The answer No left the row selected, so the same button can ask again without another
        // click on the grid.
        services_->message_answers.push_back(qd::ui::vbYes);
        w->cmdelimina_Click();
        QCOMPARE(rows_in(*w), 1);
        QCOMPARE(column(*w, 3), QStringList{"Vettel"});
    }

    // The archive open elsewhere when the window compacts it after a change:
    // the message names the file in the user's language, and the window
    // closes (its archive cannot be worked on).
    void an_archive_open_elsewhere_is_told_in_the_users_language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("italiano") << "italiano"
                                  << QString::fromUtf8("Il file %1 necessario per la funzione scelta è utilizzato da un "
                                                       "altra applicazione. Chiudere l'applicazione che utilizza il file.");
        QTest::newRow("inglese") << "inglese"
                                 << QString("The file %1 needed for the chosen function is in use by another "
                                            "application. Close the application that is using the file.");
    }
    void an_archive_open_elsewhere_is_told_in_the_users_language()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        if (language == "inglese")
            QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        // A QPointer, because the window closes itself during the test and may be deleted; the
        // pointer then turns null instead of dangling.
        QPointer<Form_f1> w = new Form_f1();
        w->show();
        w->MSFlexGrid1->setRow(column(*w, 3).indexOf("Alonso") + 1);
        w->MSFlexGrid1_Click();
        // This second connection has to live until the end of the test. It is what keeps the file
        // in use while the window compacts it after the deletion.
        auto elsewhere = open_f1_archive(folder_, file);
        services_->message_answers.push_back(qd::ui::vbYes);
        w->cmdelimina_Click();
        // The question about the deletion is recorded too, so the message is looked for at the end
        // of the list. %1 in the expected text becomes the archive's file name.
        QCOMPARE(messages().last(), expected.arg(QString::fromStdString(file)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w || !w->is_loaded());
    }

    void detail_view_survives_exactly_one_reload()
    {
        championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}, {"2", "10/04/2011", "Malesia"}},
                     {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        auto w = open_window();
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);
        w->MSFlexGrid1->setRow(1);
        w->MSFlexGrid1_MouseDown(qd::ui::vbRightButton);
        QCOMPARE(w->shown_popup(), w->mnudettaglio);
        // Keeps only the rows of the driver in the current row, Vettel, once in each grand prix.
        // The right-button menu then changes from the one that offers the details to the one that
        // cancels them.
        w->mnudettpilota_Click();
        QCOMPARE(column(*w, 3), (QStringList{"Vettel", "Vettel"}));
        w->MSFlexGrid1_MouseDown(qd::ui::vbRightButton);
        QCOMPARE(w->shown_popup(), w->mnuannulla);
        // A correction reloads: the detail is shown once more ...
        w->MSFlexGrid1->setRow(1);
        w->MSFlexGrid1_DblClick();
        w->txtarchivio[6]->setText("1");
        w->cmdsalva_Click();
        QCOMPARE(column(*w, 3), (QStringList{"Vettel", "Vettel"}));
        QCOMPARE(column(*w, 6), (QStringList{"1", ""}));
        w->MSFlexGrid1_MouseDown(qd::ui::vbRightButton);
        // The rows of the detail are still on screen, but the menu already offers the details
        // again: the reload has used up the one time the detail is kept. This is why the next load
        // shows the 4 rows and the heading.
        QCOMPARE(w->shown_popup(), w->mnudettaglio);
        // ... and the next load shows the whole championship.
        select_entry(*w, 1);
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);
        w->MSFlexGrid1->setRow(1);
        w->mnudettgp_Click();
        QCOMPARE(column(*w, 2), (QStringList{"Australia", "Australia"}));
        w->mnuannulladet_Click();
        QCOMPARE(w->MSFlexGrid1->Rows(), 5);
    }

    void standings_buttons_choose_the_points_by_the_championship_type()
    {
        championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}}, {{"Vettel", "Red Bull"}});
        championship("Motomondiale - MotoGP", "2011", {{"1", "20/03/2011", "Qatar"}}, {{"Stoner", "Honda"}});
        QStringList calls;
        // The hooks are shared by the whole program and take the place of the real standings
        // windows, so the test can see which one a button would open.
        auto& hooks = qd::archives::ui::f1_standings_hooks();
        hooks.classifica_piloti = [&](Form_f1&) { calls << "piloti"; };
        hooks.classifica_piloti_moto = [&](Form_f1&) { calls << "moto"; };
        hooks.classifica_costruttori = [&](Form_f1&) { calls << "costruttori"; };
        hooks.riepilogo = [&](Form_f1& w, int view) {
            calls << "riepilogo " + QString::number(view) + " " + QString::number(w.model().rows.size());
        };
        // One press of the drivers' button calls two hooks: the drivers' standings, chosen by the
        // type of championship, and then the constructors'. The summary passes a view number and
        // here sees the one loaded row, hence "riepilogo 1 1".
        auto w = open_window();
        w->cmdpiloti_Click();
        select_entry(*w, 2);
        w->cmdpiloti_Click();
        w->cmdriepilogo_Click();
        // The lambdas hold references to the local `calls`. They are cleared before the
        // comparison, because a failing QCOMPARE leaves the function at once and would leave the
        // hooks pointing to a list that no longer exists.
        hooks = {};
        QCOMPARE(calls, (QStringList{"piloti", "costruttori", "moto", "costruttori", "riepilogo 1 1"}));
    }

    void creation_window_refuses_duplicates_and_creates_a_motorbike_class()
    {
        championship("Motomondiale - 250", "2011", {}, {});
        // Not shown, yet it loads and holds the championship when the button is used. The creation
        // window has to list an archive that another window keeps open.
        auto* w = new Form_f1();
        w->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_f1a*>(qd::ui::find_form("Form_f1a"));
        QVERIFY(c);
        QCOMPARE(c->ListView1->count(), 1);   // the archive held by the hidden window is listed
        // The seasons start at 1990 and rise by one, so the index is the year minus 1990: 21 for
        // 2011. In the other list 0 is Formula 1, 1 MotoGP, 2 the 250 class, 3 the 125 class and 4
        // a name of one's own.
        c->Cmbstagione->setListIndex(2011 - 1990);
        c->Combo2->setListIndex(2);
        c->Combo2_Click();
        c->cmdconferma_Click();
        QCOMPARE(messages().last(), QString("La Competizione scelta è già presente in archivio."));
        c->Combo2->setListIndex(4);
        c->Combo2_Click();
        QVERIFY(c->txtcomp->isVisible());
        c->cmdconferma_Click();
        QCOMPARE(messages().last(), QString("Inserire un nome valido per la competizione"));
        c->Combo2->setListIndex(3);
        c->Combo2_Click();
        c->cmdconferma_Click();
        QVERIFY(!qd::ui::find_form("Form_f1a"));
        auto* fresh = qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
        QVERIFY(fresh);
        // The archive window may be a new object. `w` is followed only when it equals the pointer
        // just found, that is, when it surely still exists; otherwise the first half is true and
        // the second is not evaluated.
        QVERIFY(fresh != w || !w->is_loaded());
        QCOMPARE(fresh->ListView1->count(), 2);
        QCOMPARE(fresh->ListView1->ListItems(1)->Text(), QString("Motomondiale - 125"));
        QCOMPARE(fresh->ListView1->ListItems(1)->SubItems(3), QString("moto"));
        // The window has loaded the championship just created: f10001 was taken by the 250 class,
        // so the new file has number 2.
        QCOMPARE(fresh->model().loaded_archive_name, std::string("f10002.mdb"));
    }

    // The creation window in the interface language: the championships it
    // offers and the prompt of the name box; a motorbike class made there is
    // stored as offered (Italian, a motorbike championship) and listed in the
    // interface language by the archive window it opens afresh and by the
    // creation window, and a second one of the same season is refused.
    void the_creation_offers_and_lists_championships_in_the_users_language_data()
    {
        QTest::addColumn<QString>("language");
        // The texts in list order; the test uses their indexes, so entry 1 has to stay the MotoGP
        // class and entry 4 the free name.
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("duplicate");
        QTest::newRow("italiano") << "italiano"
                                  << QStringList{"Formula 1", "Motomondiale - MotoGP", "Motomondiale - 250",
                                                 "Motomondiale - 125", "Altro . . . "}
                                  << "Nome Competizione"
                                  << QString::fromUtf8("La Competizione scelta è già presente in archivio.");
        QTest::newRow("inglese") << "inglese"
                                 << QStringList{"Formula 1", "Motorcycling - MotoGP", "Motorcycling - 250",
                                                "Motorcycling - 125", "Other . . ."}
                                 << "Competition Name" << "The chosen competition is already in the archive.";
    }
    void the_creation_offers_and_lists_championships_in_the_users_language()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, offered);
        QFETCH(QString, prompt);
        QFETCH(QString, duplicate);
        const QString started = qd::test::start_in_language(dir_->path().toStdString(), language.toStdString(),
                                                            language == "inglese" ? QD_LANG_MDB : "");
        // Put in place before the first check that can leave the function, so Italian comes back
        // on each way out. A failing QCOMPARE inside the lambda returns from the lambda only, but
        // is still recorded.
        const OnLeave italian{[this] {
            QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
        }};
        qd::archives::ui::register_f1_windows();
        main_ = std::make_unique<MDIForm1>();
        main_->load();
        main_->resize(1300, 900);
        main_->show();
        QCOMPARE(started, QString());
        mod_var::archive_folder = folder_;
        main_->mnuformula1_Click();
        auto* w = qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
        QVERIFY(w);
        w->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_f1a*>(qd::ui::find_form("Form_f1a"));
        QVERIFY(c);
        QStringList entries;
        for (int i = 0; i < c->Combo2->ListCount(); ++i) entries << c->Combo2->List(i);
        QCOMPARE(entries, offered);
        c->Combo2->setListIndex(4);
        // The free name box appears on the choice alone and holds the prompt as its text.
        QVERIFY(c->txtcomp->isVisible());
        QCOMPARE(c->txtcomp->text(), prompt);
        c->Cmbstagione->setListIndex(2011 - 1990);
        c->Combo2->setListIndex(1);
        c->cmdconferma_Click();
        QVERIFY(!qd::ui::find_form("Form_f1a"));
        // Reads the description from the file and not from the window. The stored name must be the
        // Italian one in both languages; otherwise an archive made in English would not be
        // recognised after a change of language.
        const auto records = read_archive_list_records(folder_, ArchiveKind::Formula1).value();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].desc, (DescRow{"Motomondiale - MotoGP", "2011", "moto"}));
        // Looked up again, since the creation opens the archive window afresh and the old pointer
        // may no longer be valid.
        w = qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
        QVERIFY(w);
        QCOMPARE(w->ListView1->ListItems(1)->Text(), offered[1]);
        QCOMPARE(w->selected_entry().value().desc.serie.value_or(""), std::string("Motomondiale - MotoGP"));
        w->cmdnuovacomp_Click();
        c = qobject_cast<Form_f1a*>(qd::ui::find_form("Form_f1a"));
        QVERIFY(c);
        QCOMPARE(c->ListView1->ListItems(1)->Text(), offered[1]);
        c->Cmbstagione->setListIndex(2011 - 1990);
        c->Combo2->setListIndex(1);
        c->cmdconferma_Click();
        // Compares the whole list and not only its end, so the first creation must have passed
        // without a message.
        QCOMPARE(messages(), QStringList{duplicate});
        c->Command1_Click();
        QCOMPARE(read_archive_list_records(folder_, ArchiveKind::Formula1).value().size(), std::size_t(1));
        // The windows go before the main window, and both before `italian` restores the language
        // at the end of the function, so no open window sees the language change.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main_.reset();
    }

    void a_creation_that_fails_is_reported_and_the_window_stays()
    {
        // Takes the numbers 1 to 9998 with one-byte files. They are no databases, but the search
        // for a free number meets their names, and the creation finds no place left.
        for (int n = 1; n <= 9998; ++n) std::ofstream(fs::path(folder_) / archive_file_name("f1", n)).put('x');
        auto* c = new Form_f1a();
        c->Combo2->setListIndex(0);
        c->Combo2_Click();
        c->cmdconferma_Click();
        QCOMPARE(messages().last(), QString("La quantità di campionati in archivio ha superato il limite consentito"));
        // The same window is still open, so the user's choice is not lost, and no archive window
        // has been opened in its place.
        QCOMPARE(qd::ui::find_form("Form_f1a"), c);
        QVERIFY(!qd::ui::find_form("Form_f1"));
    }

    void cancelling_creation_shows_the_archive_window_again_loaded()
    {
        championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}}, {{"Vettel", "Red Bull"}});
        auto* w = new Form_f1();
        w->show();
        w->cmdnuovacomp_Click();
        QVERIFY(!w->isVisible());
        // Command1 cancels the creation. The hidden archive window is shown again with an open
        // connection and its rows loaded: one driver and the heading. A window shown without its
        // archive would fail at the next button.
        qobject_cast<Form_f1a*>(qd::ui::find_form("Form_f1a"))->Command1_Click();
        QVERIFY(w->isVisible());
        QVERIFY(w->model().db.is_open());
        QCOMPARE(w->MSFlexGrid1->Rows(), 2);
        // Its close box does the same.
        w->cmdnuovacomp_Click();
        qd::ui::find_form("Form_f1a")->close();
        QVERIFY(!qd::ui::find_form("Form_f1a"));
        QVERIFY(w->isVisible());
        QVERIFY(w->model().db.is_open());
    }

    // Every text of the grand prix view shows whole in its column (a bold
    // heading "Posizione", a team "McLaren Mercedes", a long name); the grids
    // widen with their columns and stand side by side inside the window.
    void grand_prix_view_columns_show_their_texts_whole()
    {
        const std::string file = championship(
            "Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
            {{"Hamilton", "McLaren Mercedes"}, {"Vettel", "Red Bull Racing Renault"}, {"Kobayashi", "Sauber"}});
        auto* w = new Form_f1();
        w->show();
        w->cmdvis_gp_Click();
        auto* v = qobject_cast<Form_f1b*>(qd::ui::find_form("Form_f1b"));
        QVERIFY(v);
        // Grid 0 is the starting grid and grid 1 the arrivals. Each has a heading and three
        // drivers, so four rows at least.
        for (int g = 0; g < 2; ++g) {
            qd::ui::FlexGrid& grid = *v->MSFlexGrid1[static_cast<std::size_t>(g)];
            QVERIFY(grid.Rows() >= 4);
            for (int r = 0; r < grid.Rows(); ++r)
                for (int c = 0; c < 3; ++c) {
                    QFont f = grid.font();
                    f.setBold(grid.cell_font_bold(r, c));
                    const QString text = grid.TextMatrix(r, c);
                    // Column widths are kept in twips and text is measured in pixels, so one is
                    // converted first. The font is set bold where the cell is, as bold text is
                    // wider, and 4 pixels are left for the margins.
                    const int width = qd::ui::twips_to_px(grid.ColWidth(c));
                    QVERIFY2(width >= QFontMetrics(f).horizontalAdvance(text) + 4,
                             qPrintable(QString("grid %1: \"%2\" in a column %3 wide").arg(g).arg(text).arg(width)));
                    // Asks the grid itself whether it cuts the text, next to the width worked out
                    // above.
                    QVERIFY(grid.cut_cell_text(r, c).isEmpty());
                }
            QVERIFY2(grid.width() >= grid.content_size_px().width(), qPrintable(QString("grid %1 narrower than its columns").arg(g)));
        }
        const QRect left = v->MSFlexGrid1[0]->geometry(), right = v->MSFlexGrid1[1]->geometry();
        QVERIFY(left.right() < right.left());
        // The two grids lie in Frame1, so their positions are compared with its width, and the
        // frame's own position with the window. The label above the arrivals has to move along
        // when the left grid widens.
        QVERIFY(right.right() < v->Frame1->width());
        QVERIFY(v->Frame1->geometry().right() < v->width());
        QCOMPARE(v->Label3[1]->x(), right.x());
        v->close();
        w->close();
    }

    void grand_prix_view_sizes_its_lists_and_writes_checked_positions()
    {
        std::vector<TypedEntry> many;
        // More drivers than the view shows at once, to meet the limit on the height of its lists.
        for (int i = 1; i <= 25; ++i) many.push_back({"Pilota " + std::to_string(i), "Team"});
        const std::string file =
            championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}}, {{"Vettel", "Red Bull"},
                                                                                    {"Alonso", "Ferrari"},
                                                                                    {"Button", "McLaren"}});
        {
            auto d = open_f1_archive(folder_, file);
            write_typed_grand_prix(d, {"2", "10/04/2011", "Malesia"}, many);
        }
        auto* w = new Form_f1();
        w->show();
        w->cmdvis_gp_Click();
        auto* v = qobject_cast<Form_f1b*>(qd::ui::find_form("Form_f1b"));
        QVERIFY(v);
        QVERIFY(!w->isVisible());
        QCOMPARE(v->Combo1->ListCount(), 2);
        const double row_h = v->MSFlexGrid1[0]->RowHeight(0);
        // Twips round to whole pixels (15 twips).
        QVERIFY(std::abs(qd::ui::height_twips(v->MSFlexGrid1[0]) - grand_prix_grid_height(4, row_h)) < 15);
        v->Combo1->setListIndex(1);
        v->Combo1_Click();
        // The second grand prix has 26 rows with the heading, but the height stops at 21 rows and
        // 40 twips: the heading, twenty drivers and a small margin. The rest is reached by
        // scrolling.
        QVERIFY(std::abs(qd::ui::height_twips(v->MSFlexGrid1[1]) - (21 * row_h + 40)) < 15);
        v->Combo1->setListIndex(0);
        v->Combo1_Click();

        // Arrival of the first listed driver: "n" becomes N and stores 100; a paste with a letter is refused.
        v->MSFlexGrid1[1]->setRow(1);
        v->MSFlexGrid1[1]->setCol(0);
        v->MSFlexGrid1_Click(1);
        QVERIFY(v->Text1[1]->isVisible());
        const QString driver = v->MSFlexGrid1[1]->TextMatrix(1, 1);
        QTest::keyClicks(v->Text1[1], "n");
        QCOMPARE(v->Text1[1]->text(), QString("N"));
        // Read straight after the key, with no save in between: the view writes at each change. It
        // is read through the connection of the hidden archive window, which stays open meanwhile.
        QCOMPARE(rows_in(*w, ("pos_a = '100' AND pilota = '" + driver.toStdString() + "'").c_str()), 1);
        v->Text1[1]->selectAll();
        // insert() passes no key event, so the filter on keys does not see it. The text itself has
        // to be checked, and the box goes back to the last valid one, N.
        v->Text1[1]->insert("1x");   // as a paste does
        QCOMPARE(v->Text1[1]->text(), QString("N"));
        QCOMPARE(rows_in(*w, "pos_a = '100'"), 1);
        QTest::keyClicks(v->Text1[1], "Z");
        QCOMPARE(v->Text1[1]->text(), QString("N"));
        // The starting grid takes digits only.
        v->MSFlexGrid1[0]->setRow(2);
        v->MSFlexGrid1[0]->setCol(0);
        v->MSFlexGrid1_Click(0);
        // C is a code for arrivals only, so here the letter is dropped and the two digits remain.
        QTest::keyClicks(v->Text1[0], "c12");
        QCOMPARE(v->Text1[0]->text(), QString("12"));
        QCOMPARE(rows_in(*w, "pos_p = '12'"), 1);

        // The close box works as "Esci": the archive window is back, reloaded.
        v->close();
        QVERIFY(!qd::ui::find_form("Form_f1b"));
        QVERIFY(w->isVisible());
        QVERIFY(column(*w, 6).contains("N"));
    }

    // The row editor's positions take digits, and an arrival its codes N and
    // C, as the grand prix view's do; a text that passes no key (a paste) or
    // is no place 1 to 74 is refused at the save, the driver named, the row kept.
    void a_typed_position_is_a_place_or_a_code_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");  // keys, or "paste:" and a text
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");  // empty: refused; "=": the box as loaded, the position as stored
        // The box is emptied first and the refused key adds nothing, so it shows "" and the save
        // leaves the position as it was.
        QTest::newRow("arrival x typed") << 6 << "x" << "" << "=";
        QTest::newRow("arrival c typed") << 6 << "c" << "C" << "75";
        QTest::newRow("arrival n typed") << 6 << "n" << "N" << "100";
        QTest::newRow("arrival digits") << 6 << "12" << "12" << "12";
        QTest::newRow("arrival x pasted") << 6 << "paste:x" << "x" << "";
        // The digits are accepted as keys, but 75 is the stored form of C. Taken as a place it
        // would come back as a letter, so places end at 74 and the save refuses it.
        QTest::newRow("arrival 75 typed") << 6 << "75" << "75" << "";
        QTest::newRow("start letters among digits") << 5 << "1a2" << "12" << "12";
        QTest::newRow("start n typed") << 5 << "n" << "" << "=";
        QTest::newRow("start 0") << 5 << "0" << "0" << "";
        QTest::newRow("start C pasted") << 5 << "paste:C" << "C" << "";
    }
    void a_typed_position_is_a_place_or_a_code()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Schumacher", "Mercedes"}, {"Alonso", "Ferrari"}});
        auto w = open_window();
        const int r = column(*w, 3).indexOf("Schumacher") + 1;
        qd::test::double_click_cell(*w->MSFlexGrid1, r, 3);
        QVERIFY(w->frame_modifica->isVisible());
        qd::ui::TextBox* t = w->txtarchivio[static_cast<std::size_t>(box)];
        const char* field = box == 5 ? "pos_p" : "pos_a";
        // Reads the stored position anew at each call. The COALESCE turns a NULL into a text of
        // its own, so that NULL and an empty text do not look alike when compared.
        auto stored_now = [&] {
            return w->model().db.scalar(std::string("SELECT COALESCE(") + field +
                                        ", '(none)') FROM archivio WHERE pilota = 'Schumacher'").to_text();
        };
        const std::string before = stored_now();
        if (typed.startsWith("paste:")) {
            t->setFocus();
            t->selectAll();
            // 6 is the length of "paste:". The text replaces the selection without a key event, so
            // it is met only by the check at the save.
            t->insert(typed.mid(6));  // as a paste does
        } else {
            retype(t, typed);
        }
        QCOMPARE(t->text(), shown);
        QTest::mouseClick(w->cmdsalva, Qt::LeftButton);
        if (!stored.isEmpty()) {
            QCOMPARE(messages(), QStringList());
            QCOMPARE(stored_now(), stored == "=" ? before : stored.toStdString());
            return;
        }
        // Exactly one message, which names the driver, the box and the text refused. The editor
        // stays open with that text, so the user can correct it, and the archive keeps its old
        // position.
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages()[0].startsWith(QString("Impossibile salvare. Pilota Schumacher, ") +
                                          (box == 5 ? "Posizione di partenza" : "Posizione di arrivo") + " (\"" + shown +
                                          "\"): una posizione di"),
                 qPrintable(messages()[0]));
        QVERIFY(w->frame_modifica->isVisible());
        QCOMPARE(t->text(), shown);
        QCOMPARE(stored_now(), before);
    }

    // A position an earlier version stored, which no key of the editor can
    // type now, stays as it is when the user changes another box of its row:
    // only a position box the user changed is checked at the save.
    void stored_positions_left_untouched_are_saved_back_as_stored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        // Two fields with five values each. 7 is an ordinary place and shows that the rule holds
        // for valid positions too; the others are values the save would refuse if they were typed
        // as digits or pasted.
        for (const char* field : {"pos_p", "pos_a"})
            for (const char* stored : {"100", "75", "0", "x", "7"})
                QTest::newRow(qPrintable(QString("%1 %2").arg(field, stored))) << QString(field) << QString(stored);
    }
    void stored_positions_left_untouched_are_saved_back_as_stored()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Schumacher", "Mercedes"}, {"Alonso", "Ferrari"}});
        {
            auto d = open_f1_archive(folder_, file);
            // Written directly by SQL, since neither editor nor view would let such values in. The
            // other field gets a plain 3 or 4, so a message could only come from the field under
            // test.
            d.execute("UPDATE archivio SET pos_p = ?, pos_a = ? WHERE pilota = 'Schumacher'",
                      {field == "pos_p" ? stored.toStdString() : "3", field == "pos_a" ? stored.toStdString() : "4"});
        }
        auto w = open_window();
        auto positions = [&] {
            // quote() gives the value as an SQL literal, so a text '7' and a number 7 differ. The
            // comparison notices a change of type as well as a change of value.
            return w->model().db.scalar("SELECT quote(pos_p) || ' ' || quote(pos_a) FROM archivio WHERE pilota = 'Schumacher'")
                .to_text();
        };
        const std::string before = positions();
        const int r = column(*w, 3).indexOf("Schumacher") + 1;
        qd::test::double_click_cell(*w->MSFlexGrid1, r, 4);
        QVERIFY(w->frame_modifica->isVisible());
        retype(w->txtarchivio[4], "Mercedes GP");
        QTest::mouseClick(w->cmdsalva, Qt::LeftButton);
        QCOMPARE(messages(), QStringList());
        QVERIFY(!w->frame_modifica->isVisible());
        QCOMPARE(positions(), before);
        QCOMPARE(w->model().db.scalar("SELECT team FROM archivio WHERE pilota = 'Schumacher'").to_text(),
                 std::string("Mercedes GP"));
    }

    // The grand prix view writes each change at once: a text that is no
    // position (pasted, or a place past 74) is refused and said, the driver named.
    void the_grand_prix_view_says_why_a_position_is_refused()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}, {"Alonso", "Ferrari"}});
        auto* w = new Form_f1();
        w->show();
        w->cmdvis_gp_Click();
        auto* v = qobject_cast<Form_f1b*>(qd::ui::find_form("Form_f1b"));
        QVERIFY(v);
        v->MSFlexGrid1[1]->setRow(1);
        v->MSFlexGrid1[1]->setCol(0);
        v->MSFlexGrid1_Click(1);
        const QString driver = v->MSFlexGrid1[1]->TextMatrix(1, 1);
        QTest::keyClicks(v->Text1[1], "7");
        QCOMPARE(messages(), QStringList());
        // The key makes the text "75" out of the 7 stored a moment before. The refused text is
        // quoted in the message, while box and archive both stay at 7.
        QTest::keyClicks(v->Text1[1], "5");
        QCOMPARE(v->Text1[1]->text(), QString("7"));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0], "Impossibile salvare. Pilota " + driver + ", Posizione di arrivo (\"75\"): una posizione di "
                                "arrivo è un numero da 1 a 74, C (classificato) o N (non classificato), o nulla.");
        QCOMPARE(rows_in(*w, ("pos_a = '7' AND pilota = '" + driver.toStdString() + "'").c_str()), 1);
        v->close();
    }

    void deleting_a_championship_removes_file_and_entry()
    {
        const std::string file = championship("Formula 1", "2011", {{"1", "27/03/2011", "Australia"}},
                                              {{"Vettel", "Red Bull"}});
        championship("Formula 1", "2010", {}, {});
        auto w = open_window();
        services_->message_answers.push_back(qd::ui::vbNo);
        // Nothing is selected by hand: the season 2011 comes first in the list and was loaded with
        // the window, so the command acts on it.
        w->mnueliminasel_Click();
        QCOMPARE(messages().last(), QString("Eliminare Formula 1 - 2011"));
        QVERIFY(fs::exists(fs::path(folder_) / file));
        services_->message_answers.push_back(qd::ui::vbYes);
        w->mnueliminasel_Click();
        QVERIFY(!fs::exists(fs::path(folder_) / file));
        QCOMPARE(w->ListView1->count(), 1);
        // The season 2010 is still listed but is not loaded in its place: the grid has only its
        // heading and the loaded name is empty. The two calls that follow use the buttons in that
        // state, with no archive behind them.
        QCOMPARE(w->MSFlexGrid1->Rows(), 1);
        QVERIFY(w->model().loaded_archive_name.empty());
        w->cmdpiloti_Click();   // nothing selected: nothing fails
        w->ListView1_Click();
    }

    void main_menu_opens_the_window_and_a_creation_opens_it_afresh()
    {
        qd::archives::ui::register_f1_windows();
        auto* main = new MDIForm1();
        main->load();
        main->resize(1200, 800);
        main->show();
        mod_var::archive_folder = folder_;
        main->mnuformula1_Click();
        auto* w = qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // window_frame() gives the window itself when it stands alone. A different result shows
        // that the main window holds it in a frame of its own.
        QVERIFY(qd::ui::window_frame(w) != w);   // a child window of the main window
        w->cmdnuovacomp_Click();
        auto* c = qobject_cast<Form_f1a*>(qd::ui::find_form("Form_f1a"));
        QVERIFY(c);
        c->Combo2->setListIndex(0);
        c->Combo2_Click();
        c->cmdconferma_Click();
        // Deletes the old windows now, so that the search below finds the archive window opened by
        // the creation and not one waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* again = qobject_cast<Form_f1*>(qd::ui::find_form("Form_f1"));
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QCOMPARE(again->ListView1->count(), 1);
        QCOMPARE(again->model().loaded_archive_name, std::string("f10001.mdb"));
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main window goes last, after its child windows were unloaded and deleted, in the
        // same order as in cleanup().
        delete main;
    }

    void every_caption_has_a_translation_row()
    {
        qd::shell::TranslationTable table(qd::shell::read_translation_rows(QD_LANG_MDB));
        auto* w = new Form_f1();
        // Opens the panel for a new grand prix, so the boxes and captions it builds exist when the
        // children are searched.
        w->cmdnewgp_Click();
        QList<QWidget*> windows = {w, new Form_f1a(), new Form_f1b()};
        QStringList missing;
        auto check = [&](const QString& italian) {
            // Leaves out empty captions and positive numbers, which need no translation. toInt()
            // gives 0 for a text that is no number, so words go on to the lookup.
            if (italian.isEmpty() || italian.toInt() > 0) return;
            if (!table.lookup(italian.toUtf8().toStdString(), "italiano", "inglese")) missing << italian;
        };
        for (QWidget* win : windows) {
            for (QObject* o : win->findChildren<QObject*>()) {
                // Widgets marked so keep their text in each language. For the others
                // `qd_source_caption` holds the Italian text, which is the key of the table
                // whatever is on screen.
                if (o->property("qd_no_translate").toBool()) continue;
                if (o->property("qd_source_caption").isValid()) check(o->property("qd_source_caption").toString());
            }
            if (win->property("qd_source_title").isValid()) check(win->property("qd_source_title").toString());
        }
        // Texts that the code puts together at run time are no widget's caption, so the search
        // above cannot find them. A new message of this kind has to be added here by hand.
        for (const char* t : {"Impossibile inserire. Nome Pilota presente nel Gran Premio.", "Completare la lista dei piloti",
                              "I dati relativi al gran premio sono incompleti", "Eliminare", "Gran Premio n.",
                              "Pilota presente due volte nella lista:", "Campionato", "Stagione", "Posizione",
                              "Scuderia", "contiene il carattere", "che non può essere registrato negli archivi.",
                              "Archivi che non si possono leggere, non elencati:"})
            check(QString::fromUtf8(t));
        // The texts are gathered and reported together, so one run names each row still to be
        // added to the table.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
    }
};

// Supplies main() with a QApplication and runs the slots of the class. The class is declared in
// this .cpp with Q_OBJECT, so the generated .moc has to be included after it.
QTEST_MAIN(F1WindowsTest)
#include "f1_windows_test.moc"
