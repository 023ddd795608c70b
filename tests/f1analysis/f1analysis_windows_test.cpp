// The Formula 1 analysis windows offscreen, as a user meets them: the
// forecast from the main menu through the grand-prix picker to the Formula 1
// betting window, and the standings and season summary from the archive window.
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/Form_f1a.h"
#include "betting/ui/Form_f1g.h"
#include "f1analysis/ui/Form_f1c.h"
#include "f1analysis/ui/Form_f1d.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/db/db.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/translation.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/program_language.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::f1analysis::ui::Form_f1c;
using qd::f1analysis::ui::Form_f1d;
using qd::f1analysis::ui::Form_f1e;
using qd::ui::ScriptedUiServices;

namespace {

// One driver's line in a race. For the two positions a null pointer and an empty string differ:
// race() skips the write for nullptr but still calls write_position for "", as the MotoGP arrivals
// in season() do.
struct Entry {
    const char* driver;
    const char* team;
    const char* start;     // nullptr: unset
    const char* arrival;   // nullptr: unset
};

}  // namespace

// QtTest runs init() before and cleanup() after each test slot, so every test starts with an empty
// temporary folder, a new main window and no recorded messages. The tests fill the folder through
// the archive functions, then drive the windows by calling their click handlers directly, and read
// the results back from grids, labels and the archive files.
class F1AnalysisWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared with the scope that installs it, so that messages() can still read the calls recorded
    // while the windows were using it.
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // Ends with a slash, unlike mod_var::program_folder, which gets the same path without one.
    std::string folder_;
    // A raw owning pointer: init() creates the window and cleanup() deletes it, after the other
    // forms are unloaded and before the services scope ends.
    MDIForm1* main_ = nullptr;

    // Returns the new archive's file name, which is the key the tests use afterwards: race() opens
    // the file by it and item_of() finds its row in a list by it.
    std::string championship(const char* entry, const char* season)
    {
        return create_f1_archive(folder_, {entry, std::nullopt, season});
    }
    // Works in two steps: first the grand prix with all its drivers and teams, then the positions,
    // each found by day and driver name. A driver must therefore appear once in the entries, and
    // the entry must exist before its position is written. A failed check returns from this helper
    // only; the test is marked as failed but its body goes on.
    void race(const std::string& file, const char* gpn, const char* date, const char* circuit,
              std::vector<Entry> entries)
    {
        auto d = open_f1_archive(folder_, file, false);
        std::vector<TypedEntry> typed;
        for (const Entry& e : entries) typed.push_back({e.driver, e.team});
        QCOMPARE(write_typed_grand_prix(d, {gpn, date, circuit}, typed).outcome, GrandPrixResult::Outcome::Written);
        // The parsed date is dereferenced without a test, so callers must pass a valid
        // day/month/year text.
        const qd::rt::Date day = *qd::rt::parse_date_dmy(date);
        for (const Entry& e : entries) {
            if (e.start) QVERIFY(write_position(d, day, e.driver, PositionKind::Start, e.start));
            if (e.arrival) QVERIFY(write_position(d, day, e.driver, PositionKind::Arrival, e.arrival));
        }
    }
    // Gives every message box text since init(), not just the latest. A test that expects one
    // message thus also proves that none came before it, and one that expects no new message
    // compares the size before and after.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }
    // Starts at row 1 because row 0 holds the headers. A grid with Rows() equal to 1 gives an
    // empty list, and in the tests a count such as Rows() == 2 means one row of data.
    static QStringList column(qd::ui::FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, c);
        return out;
    }
    template <class W>
    static W* form(const char* name)
    {
        // The cast gives null when the form found is of another class, which is why callers check
        // the pointer before using it.
        return qobject_cast<W*>(qd::ui::find_form(name));
    }
    // List items count from 1, so 0 is free to mean that no row has this file name. The callers
    // pass 2 as the column, where both the picker and the archive window show the file.
    static int item_of(qd::ui::ListView* list, const std::string& file, int file_column)
    {
        for (int i = 1; i <= list->count(); ++i)
            if (list->ListItems(i)->SubItems(file_column).toStdString() == file) return i;
        return 0;
    }
    // The season used by both roads: a Formula 1 season with one race run and
    // one to come, and a motorbike meeting of two classes on the same day.
    struct Files {
        std::string f1, motogp, m250;
    };
    // The drivers are entered in an order that differs from the result: Webber is second here but
    // only fifth in Australia, so a correct ranking can't come from the order of entry. Trulli's
    // "N" is an arrival without a place. On the Formula 1 scale the race gives Vettel 25, Hamilton
    // 18, Alonso 12 and Webber 10, hence 35 for Red Bull.
    Files season()
    {
        Files f;
        f.f1 = championship("Formula 1", "2011");
        race(f.f1, "1", "27/03/2011", "Australia",
             {{"Vettel", "Red Bull", "1", "1"}, {"Webber", "Red Bull", "3", "5"}, {"Alonso", "Ferrari", "5", "4"},
              {"Hamilton", "McLaren", "2", "2"}, {"Trulli", "Lotus", "20", "N"}});
        race(f.f1, "2", "10/04/2011", "Malesia",
             {{"Vettel", "Red Bull", nullptr, nullptr}, {"Webber", "Red Bull", nullptr, nullptr},
              {"Alonso", "Ferrari", nullptr, nullptr}, {"Hamilton", "McLaren", nullptr, nullptr},
              {"Trulli", "Lotus", nullptr, nullptr}});
        f.motogp = championship("Motomondiale - MotoGP", "2011");
        race(f.motogp, "1", "20/03/2011", "Qatar",
             {{"Stoner", "Honda", "1", ""}, {"Pedrosa", "Honda", "3", ""}, {"Rossi", "Ducati", "2", ""}});
        f.m250 = championship("Motomondiale - 250", "2011");
        race(f.m250, "1", "20/03/2011", "Qatar", {{"Bradl", "Kalex", nullptr, ""}, {"Marquez", "Suter", nullptr, ""}});
        // Comes last, so that the list the windows show is refreshed with all three archives and
        // their races already in place.
        refresh_archive_list(folder_, ArchiveKind::Formula1);
        return f;
    }

private slots:
    // The order matters. The folders and the language are set before the translations are
    // reloaded, and the scripted services are installed and the windows registered before the main
    // window loads, so nothing it does can reach a real message box or an unregistered form.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->path().toStdString() + "/";
        mod_var::program_folder = dir_->path().toStdString();   // no lang.mdb: Italian texts
        mod_var::archive_folder = folder_;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::archives::ui::register_f1_windows();
        qd::betting::ui::register_Form_f1g();
        qd::f1analysis::ui::register_f1analysis_windows();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        // Set again after the main window has loaded, so that the tests work on the temporary
        // folder whatever the start-up did to this global.
        mod_var::archive_folder = folder_;
    }
    void cleanup()
    {
        // Loops over a copy, because unloading a form can change the list of open forms while it
        // is being walked.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Deletions asked for with deleteLater() wait for the event loop, which is not running
        // here. Sending them by hand destroys the unloaded forms now, while the main window and
        // the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        scope_.reset();
        // Destroying the QTemporaryDir removes the folder with its archives, so it goes last, once
        // the windows that may hold those files are gone.
        dir_.reset();
    }

    void forecast_from_the_menu_to_the_betting_window()
    {
        const Files f = season();
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        auto* bet = form<Form_f1g>("Form_f1g");
        // One menu command loads both windows but shows only the picker; the betting window waits
        // hidden until the choice is confirmed.
        QVERIFY(picker && bet);
        QVERIFY(qd::f1analysis::ui::window_visible(picker));
        QVERIFY(!qd::f1analysis::ui::window_visible(bet));
        QCOMPARE(picker->ListView1->count(), 3);
        QCOMPARE(picker->lbltitologriglia->text(), QString("Elenco dei Gran Premi Selezionati"));

        // Nothing chosen yet.
        picker->cmdconferma_Click();
        QCOMPARE(messages(), QStringList{"Selezionare un Gran Premio dall'elenco."});
        QVERIFY(!qd::f1analysis::ui::window_visible(bet));

        // Showing a championship ticks its coming race and chooses it.
        picker->ListView1->select_item(item_of(picker->ListView1, f.f1, 2));
        picker->ListView1_Click();
        // The races are listed with the latest first, so row 1 is Malesia and row 2 Australia. The
        // row numbers used below depend on this.
        QCOMPARE(column(picker->MSFlexGrid1, 2), (QStringList{"Malesia", "Australia"}));
        QCOMPARE(column(picker->MSFlexGrid1, 3), (QStringList{"SI", ""}));
        QCOMPARE(column(picker->MSFlexGrid2, 5), QStringList{"Malesia"});
        QCOMPARE(picker->lbltitologriglia->text(), QString("Gran Premi Selezionati  (1)"));

        // Clicking a row lays the box over its tick cell and ticks nothing.
        picker->MSFlexGrid1->setRow(2);
        picker->MSFlexGrid1_Click();
        QVERIFY(picker->Check2->isVisible());
        QCOMPARE(picker->Check2->Value(), 0);
        // The box is a separate widget laid over the grid, so its left edge must equal the grid's
        // own left edge plus the offset of the cell inside the grid.
        QCOMPARE(qd::ui::left_twips(picker->Check2),
                 qd::ui::left_twips(picker->MSFlexGrid1) + picker->MSFlexGrid1->CellLeft());
        // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so the tolerance allows less than
        // one pixel of rounding.
        QVERIFY(std::abs(qd::ui::width_twips(picker->Check2) - 2000.0) < 15);   // the tick column, to the pixel
        QCOMPARE(picker->MSFlexGrid2->Rows(), 2);

        // Both motorbike classes race in Qatar on the same day.
        for (const std::string& file : {f.motogp, f.m250}) {
            picker->ListView1->select_item(item_of(picker->ListView1, file, 2));
            picker->ListView1_Click();
        }
        // The choices gather across championships: showing another one adds its race below those
        // already chosen. Both Qatar rows have the same date and circuit, so only the file name in
        // column 2 tells them apart.
        QCOMPARE(column(picker->MSFlexGrid2, 2), (QStringList{QString::fromStdString(f.f1),
                                                               QString::fromStdString(f.motogp),
                                                               QString::fromStdString(f.m250)}));
        // Unticking in the 250 class removes the 250 row, not the MotoGP one.
        picker->MSFlexGrid1->setRow(1);
        picker->MSFlexGrid1_Click();
        // Moving the box onto a ticked row must load the value 1 without acting as a user's tick.
        // The setValue(0) that follows is the real change, and it must take out the row of the
        // championship now shown, the 250 class.
        QCOMPARE(picker->Check2->Value(), 1);
        picker->Check2->setValue(0);
        QCOMPARE(column(picker->MSFlexGrid2, 2),
                 (QStringList{QString::fromStdString(f.f1), QString::fromStdString(f.motogp)}));
        QCOMPARE(picker->lbltitologriglia->text(), QString("Gran Premi Selezionati  (2)"));
        picker->Check2->setValue(1);
        // Ticking again brings the row back: a header and three chosen races.
        QCOMPARE(picker->MSFlexGrid2->Rows(), 4);

        picker->CMBCAMPIONATOB3->setListIndex(1);   // "Precedente": no earlier season here
        picker->cmdconferma_Click();
        QVERIFY(qd::f1analysis::ui::window_visible(bet));
        QVERIFY(!qd::f1analysis::ui::window_visible(picker));
        // Confirming hides the picker but keeps it loaded, since its life is tied to the betting
        // window, as the end of this test checks.
        QVERIFY(mod_dichiarazioni::is_form_loaded("Form_f1e"));
        QVERIFY(picker->isEnabled());
        // 5 Formula 1 drivers, 3 MotoGP riders, 2 of the 250 class, by championship then driver.
        QCOMPARE(bet->MSFlexGridF1->Rows(), 11);
        QCOMPARE(column(bet->MSFlexGridF1, 0),
                 (QStringList{"Formula 1", "Formula 1", "Formula 1", "Formula 1", "Formula 1", "Moto 250", "Moto 250",
                              "Moto GP", "Moto GP", "Moto GP"}));
        QCOMPARE(column(bet->MSFlexGridF1, 3).mid(0, 5),
                 (QStringList{"Alonso", "Hamilton", "Trulli", "Vettel", "Webber"}));
        // Vettel won in Australia from pole: 100 % classified, scores 100.
        QCOMPARE(bet->MSFlexGridF1->TextMatrix(4, 5), QString("100,00"));
        QCOMPARE(bet->MSFlexGridF1->TextMatrix(4, 7), QString("100,00"));
        QCOMPARE(bet->MSFlexGridF1->TextMatrix(3, 5), QString("0,00"));     // Trulli: N
        QCOMPARE(bet->MSFlexGridF1->TextMatrix(6, 5), QString("..."));      // no history
        QCOMPARE(bet->lbltitolo->text(), QString("Previsioni Statistiche per i Gran Premi Selezionati"));
        QVERIFY(!bet->lblverris[0]->isVisible());

        // Sorting by "Classificato": the chosen races have no result yet.
        bet->cmdprob2_Click(4);
        // isHidden() reads the label's own flag, while isVisible() also depends on its parents.
        // The label appears only when the column sorted by has results to check against: Malesia
        // has none, but the MotoGP riders have starting positions in Qatar.
        QVERIFY(bet->lblverris[0]->isHidden());
        // Pole positions exist for the Qatar riders of MotoGP.
        bet->cmdprob2_Click(7);
        QVERIFY(!bet->lblverris[0]->isHidden());
        // "Verifica Risultati" paints the pole cells of the drivers who started first, and only those.
        bet->lblverris_Click(0);
        int poles = 0;
        for (int r = 1; r < bet->MSFlexGridF1->Rows(); ++r) {
            if (bet->MSFlexGridF1->cell_back_color(r, 8) == QColor(0, 0, 255)) ++poles;
            // The check follows the column last sorted by, so the blue belongs in column 8 and
            // column 5 must stay unpainted.
            QVERIFY(bet->MSFlexGridF1->cell_back_color(r, 5) != QColor(0, 0, 255));
        }
        QVERIFY(poles >= 1);
        // Counts the same drivers a second way, in the table behind the grid. The quotes make 18 a
        // column name; without them SQL would compare the number 18 with 1 and count nothing.
        QCOMPARE(bet->model().database.scalar("SELECT COUNT(*) FROM TMP WHERE \"18\" = 1").to_int(), poles);

        // The archive marks its chosen grand prix.
        {
            auto d = open_f1_archive(folder_, f.f1, false);
            // The mark is kept per driver, so one chosen race means five marked rows. The second
            // count, without the circuit, proves that Australia's rows are not marked as well.
            QCOMPARE(d.scalar("SELECT COUNT(*) FROM archivio WHERE analizzare <> 0 AND circuito = 'Malesia'").to_int(), 5);
            QCOMPARE(d.scalar("SELECT COUNT(*) FROM archivio WHERE analizzare <> 0").to_int(), 5);
        }
        // Closing the betting window closes the picker and gives the menus back.
        bet->Unload();
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1e"));
        QVERIFY(main_->findChild<QMenu*>("mnufile") == nullptr || main_->findChild<QMenu*>("mnufile")->isEnabled());
    }

    // Covers the way back from a choice. Removing a row must clear the marks in the archive file
    // and not only the grid, and a saved choice must lead to the betting window without anyone
    // clicking in the picker.
    void removing_chosen_grands_prix_and_a_saved_choice_confirmed()
    {
        const Files f = season();
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        QVERIFY(picker);
        for (const std::string& file : {f.f1, f.motogp}) {
            picker->ListView1->select_item(item_of(picker->ListView1, file, 2));
            picker->ListView1_Click();
        }
        // The row last added is current: removing it unmarks its archive.
        picker->mnueliminaselezionata_Click();
        QCOMPARE(column(picker->MSFlexGrid2, 2), QStringList{QString::fromStdString(f.f1)});
        picker->mnututte_Click();
        QCOMPARE(picker->MSFlexGrid2->Rows(), 1);
        QCOMPARE(picker->lbltitologriglia->text(), QString("Gran Premi Selezionati  (0)"));
        // The championship still shown is MotoGP, with its single race. Clearing the chosen list
        // does not redraw this grid, so the tick remains although the archive is no longer marked.
        QCOMPARE(column(picker->MSFlexGrid1, 3), QStringList{"SI"});   // the ticks stay
        // Closes the picker's own connection before the test opens the same files to count their
        // marks.
        picker->model().archive.close();
        for (const std::string& file : {f.f1, f.motogp}) {
            auto d = open_f1_archive(folder_, file, false);
            QCOMPARE(d.scalar("SELECT COUNT(*) FROM archivio WHERE analizzare <> 0").to_int(), 0);
        }

        // A saved choice: a name outside the archives is left out and named
        // to the reopening, which tells the user once (the picker says nothing).
        const qsizetype told = messages().size();
        std::vector<std::string> skipped;
        // Both records describe the same race and differ only in the file name. The first is
        // restored; the second points outside the archive folder, so it goes into skipped. The
        // betting grid then has six rows: the header and the five drivers of the valid record.
        picker->restore_and_confirm({{"Formula 1", "2011", f.f1, "2", "10/04/2011", "Malesia"},
                                     {"Formula 1", "2011", "..\\f10001.mdb", "2", "10/04/2011", "Malesia"}},
                                    0, &skipped);
        auto* bet = form<Form_f1g>("Form_f1g");
        QVERIFY(bet && qd::f1analysis::ui::window_visible(bet));
        QCOMPARE(bet->MSFlexGridF1->Rows(), 6);
        QCOMPARE(skipped, std::vector<std::string>{"..\\f10001.mdb"});
        QCOMPARE(messages().size(), told);
    }

    void standings_with_their_legend_closed_by_button_or_close_box()
    {
        const Files f = season();
        main_->mnuformula1_Click();
        auto* archive = form<qd::archives::ui::Form_f1>("Form_f1");
        QVERIFY(archive);
        // The two cases also share out the two ways of closing: the Formula 1 window closes by its
        // button, the motorbike one by its frame.
        struct Case {
            std::string file;
            bool moto;
            QStringList drivers, teams;
            bool close_box;
        };
        // The MotoGP race has starting positions but empty arrivals, so nobody has points. The
        // expected order is then the order of entry, not that of the grid, where Rossi starts
        // second and Pedrosa third. The motorbike case expects no team rows.
        const Case cases[] = {
            {f.f1, false, {"Vettel", "Hamilton", "Alonso", "Webber", "Trulli"}, {"Red Bull", "McLaren", "Ferrari", "Lotus"}, false},
            {f.motogp, true, {"Stoner", "Pedrosa", "Rossi"}, {}, true},
        };
        for (const Case& c : cases) {
            archive->ListView1->select_item(item_of(archive->ListView1, c.file, 2));
            archive->ListView1_Click();
            archive->cmdpiloti_Click();
            auto* w = form<Form_f1c>("Form_f1c");
            QVERIFY(w);
            QVERIFY(qd::f1analysis::ui::window_visible(w));
            QVERIFY(!qd::f1analysis::ui::window_visible(archive));
            QCOMPARE(column(w->MSFlexGrid1, 1), c.drivers);
            QCOMPARE(column(w->MSFlexGrid2, 1), c.teams);
            if (!c.moto) {
                // A Formula 1 team has the sum of its drivers' points, on the scale of the legend.
                QMap<QString, int> drivers_points;
                // A team not yet in the map starts at 0, and toInt() turns a blank cell into 0, so
                // a driver without points adds nothing. Red Bull gets 25 from Vettel and 10 from
                // Webber, and its row must show 35.
                for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
                    drivers_points[w->MSFlexGrid1->TextMatrix(r, 2)] += w->MSFlexGrid1->TextMatrix(r, 3).toInt();
                for (int r = 1; r < w->MSFlexGrid2->Rows(); ++r)
                    QCOMPARE(w->MSFlexGrid2->TextMatrix(r, 2).toInt(), drivers_points.value(w->MSFlexGrid2->TextMatrix(r, 1)));
            }
            QCOMPARE(w->Frame2->isVisible(), c.moto);
            QCOMPARE(w->Frame1->isVisible(), !c.moto);
            QVERIFY(w->windowTitle().startsWith("Classifiche - Campionato"));
            QCOMPARE(w->MSFlexGrid1->cell_back_color(2, 0), QColor(0xFF, 0xFE, 0xC8));
            // A short list still shows the whole legend and the close button inside the window.
            QWidget* legend = c.moto ? w->Frame2 : w->Frame1;
            QVERIFY(legend->geometry().bottom() < w->cmdesci->geometry().top());
            QVERIFY(w->cmdesci->geometry().bottom() < w->height());
            if (c.close_box)
                qd::ui::window_frame(w)->close();
            else
                w->cmdesci_Click();
            // The closed window is only marked for deletion. It has to be destroyed here, or the
            // check below and the next round's form() call could still find it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1c"));
            QVERIFY(qd::f1analysis::ui::window_visible(archive));
        }
    }

    void season_summary_views_keep_the_window_size()
    {
        const Files f = season();
        main_->mnuformula1_Click();
        auto* archive = form<qd::archives::ui::Form_f1>("Form_f1");
        archive->ListView1->select_item(item_of(archive->ListView1, f.f1, 2));
        archive->ListView1_Click();
        archive->cmdriepilogo_Click();
        auto* w = form<Form_f1d>("Form_f1d");
        QVERIFY(w && qd::f1analysis::ui::window_visible(w));
        QVERIFY(!qd::f1analysis::ui::window_visible(archive));
        // Guards against the grid being built twice on opening, once for the request and once for
        // setting the view chooser to its first entry.
        QCOMPARE(w->builds, 1);   // one build for the request, view 1 shown
        QCOMPARE(w->cmbvisualizza->ListIndex(), 0);
        QCOMPARE(column(w->MSFlexGrid1, 0), (QStringList{"Vettel", "Hamilton", "Alonso", "Webber", "Trulli"}));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 1), QString("Aus"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 2), QString("Mal"));
        // Rows follow the championship ranking, not the race, and Trulli's "N" shows as an empty
        // cell.
        QCOMPARE(column(w->MSFlexGrid1, 1), (QStringList{"1", "2", "4", "5", ""}));
        QVERIFY(std::abs(qd::ui::width_twips(w->MSFlexGrid1) - 5650.0) < 15);   // the width of 9 columns
        // Kept to be compared after the view changes: switching views refills the grid but must
        // not resize or move the window.
        const QRect frame = qd::ui::window_frame(w)->geometry();
        QVERIFY(w->cmdesci->geometry().bottom() < w->height());
        QVERIFY(w->Frame1->geometry().bottom() < w->height());
        QVERIFY(w->MSFlexGrid1->geometry().bottom() < w->Frame1->geometry().top());

        w->cmbvisualizza->setListIndex(1);
        // Only the cells change with the view and the drivers keep their rows. The third value is
        // Alonso's start from fifth place, the last is Trulli's from twentieth.
        QCOMPARE(column(w->MSFlexGrid1, 1), (QStringList{"1", "2", "5", "3", "20"}));
        w->cmbvisualizza->setListIndex(2);
        QCOMPARE(column(w->MSFlexGrid1, 1), (QStringList{"25", "18", "12", "10", ""}));
        QCOMPARE(qd::ui::window_frame(w)->geometry(), frame);
        // Coming back to the window shows the arrival positions again.
        w->Form_Activate();
        QCOMPARE(w->cmbvisualizza->ListIndex(), 0);
        QCOMPARE(column(w->MSFlexGrid1, 1), (QStringList{"1", "2", "4", "5", ""}));

        qd::ui::window_frame(w)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1d"));
        QVERIFY(qd::f1analysis::ui::window_visible(archive));
    }

    // Every kind of championship the creation window offers, made there: the
    // season summary ranks the riders and scores each place as the standings
    // of the same championship do, on the scale their legend states. Five
    // riders after three races: 58, 52, 41, 38, 36 points on the motorbike
    // scale, where the Formula 1 scale would put the fifth (31) above the
    // fourth (30) and score a second place 18 instead of 20.
    void the_summary_ranks_and_scores_as_the_standings_of_every_championship_kind()
    {
        // One championship to create and what both windows must then show for it. The name serves
        // twice: to find the championship in the archive list and to label a failed check.
        struct Case {
            int entry;            // in the creation window's list
            const char* typed;    // the name typed under "Altro . . . "
            QString name;         // the championship as its list shows it
            bool moto;            // the legend shown is the motorbike one
            QStringList ranking;
            QStringList points;
        };
        // The two rankings come from the same places. Pedrosa finishes 7, 2, 7 and Rossi 5, 7, 3.
        // The motorbike scale gives Pedrosa 9 + 20 + 9 = 38 and Rossi 11 + 9 + 16 = 36; the
        // Formula 1 scale gives 6 + 18 + 6 = 30 and 10 + 6 + 15 = 31, which swaps them.
        const QStringList moto_ranking{"Stoner", "Lorenzo", "Dovizioso", "Pedrosa", "Rossi"};
        const QStringList moto_points{"58", "52", "41", "38", "36"};
        const QStringList f1_ranking{"Stoner", "Lorenzo", "Dovizioso", "Rossi", "Pedrosa"};
        const QStringList f1_points{"55", "50", "33", "31", "30"};
        // The typed Superbike name starts with "Motomondiale" like the motorbike entries, yet it
        // is scored on the Formula 1 scale with the Formula 1 legend. The start of the name alone
        // must not select the motorbike scale.
        const Case cases[] = {
            {0, nullptr, "Formula 1", false, f1_ranking, f1_points},
            {1, nullptr, "Motomondiale - MotoGP", true, moto_ranking, moto_points},
            {2, nullptr, "Motomondiale - 250", true, moto_ranking, moto_points},
            {3, nullptr, "Motomondiale - 125", true, moto_ranking, moto_points},
            {4, "Motomondiale - Superbike", "Motomondiale - Superbike", false, f1_ranking, f1_points},
        };
        main_->mnuformula1_Click();
        for (const Case& c : cases) {
            auto* archive = form<qd::archives::ui::Form_f1>("Form_f1");
            QVERIFY(archive);
            archive->cmdnuovacomp_Click();
            auto* creation = form<qd::archives::ui::Form_f1a>("Form_f1a");
            QVERIFY(creation);
            creation->Cmbstagione->setListIndex(creation->Cmbstagione->findText("2011"));
            creation->Combo2->setListIndex(c.entry);
            if (c.typed) creation->txtcomp->setText(c.typed);
            creation->cmdconferma_Click();
            QCOMPARE(messages(), QStringList());
        }
        // The races, the same in every championship.
        auto* archive = form<qd::archives::ui::Form_f1>("Form_f1");
        QVERIFY(archive);
        QCOMPARE(archive->ListView1->count(), 5);
        // The races below are written straight into the files, so the window is closed first. The
        // pointer is not used again until the menu has opened the window anew and form() has found
        // it.
        archive->Unload();
        const char* riders[] = {"Stoner", "Lorenzo", "Dovizioso", "Pedrosa", "Rossi"};
        // The first index is the race, the second the rider in the order of the array above. No
        // place is below eighth, so each one scores on both scales.
        const char* places[3][5] = {{"2", "1", "8", "7", "5"}, {"1", "3", "8", "2", "7"}, {"4", "5", "1", "7", "3"}};
        const char* dates[] = {"20/03/2011", "03/04/2011", "01/05/2011"};
        const char* circuits[] = {"Qatar", "Jerez", "Estoril"};
        std::vector<std::string> files;
        // The file names were chosen by the creation window, so they are read back from the
        // archive list. Which file belongs to which championship does not matter here, since all
        // five get the same races.
        const std::vector<ArchiveListRecord> listed = read_archive_list_records(folder_, ArchiveKind::Formula1).value();
        for (const ArchiveListRecord& r : listed) files.push_back(r.file_name);
        QCOMPARE(files.size(), std::size_t(5));
        for (const std::string& file : files)
            for (int gp = 0; gp < 3; ++gp) {
                std::vector<Entry> entries;
                // Team and starting position are the same for everyone, which leaves the arrivals
                // as the only thing that can separate the riders.
                for (int i = 0; i < 5; ++i) entries.push_back({riders[i], "Honda", "1", places[gp][i]});
                race(file, std::to_string(gp + 1).c_str(), dates[gp], circuits[gp], entries);
            }

        main_->mnuformula1_Click();
        archive = form<qd::archives::ui::Form_f1>("Form_f1");
        QVERIFY(archive);
        for (const Case& c : cases) {
            int item = 0;
            for (int i = 1; i <= archive->ListView1->count(); ++i)
                if (archive->ListView1->ListItems(i)->Text() == c.name) item = i;
            QVERIFY2(item > 0, qPrintable(c.name));
            archive->ListView1->select_item(item);
            archive->ListView1_Click();

            // The standings and the scale their legend states.
            archive->cmdpiloti_Click();
            auto* standings = form<Form_f1c>("Form_f1c");
            QVERIFY(standings);
            QCOMPARE(column(standings->MSFlexGrid1, 1), c.ranking);
            QCOMPARE(column(standings->MSFlexGrid1, 3), c.points);
            QWidget* legend = c.moto ? standings->Frame2 : standings->Frame1;
            QVERIFY(legend->isVisible());
            QMap<QString, QString> scale;   // place -> points
            // Captures the place before the degree sign and the points at the end of the row. The
            // middle part is lazy on purpose: a greedy one would swallow the first digit of 25 and
            // leave 5.
            static const QRegularExpression row_text(R"(^\s*(\d+)°.*?(\d+)\s*$)");
            for (QLabel* l : standings->Label2) {
                // Label2 holds the rows of both legends, so the parent frame decides which of them
                // belong to the scale being read.
                if (l->parentWidget() != legend) continue;
                const QRegularExpressionMatch m = row_text.match(l->text());
                QVERIFY2(m.hasMatch(), qPrintable(l->text()));
                scale[m.captured(1)] = m.captured(2);
            }
            QCOMPARE(scale.size(), c.moto ? 15 : 10);
            standings->cmdesci_Click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            // The summary: the same ranking; each place scored by the legend,
            // each rider's points adding up to the standings' total.
            archive->cmdriepilogo_Click();
            auto* summary = form<Form_f1d>("Form_f1d");
            QVERIFY(summary && qd::f1analysis::ui::window_visible(summary));
            QCOMPARE(column(summary->MSFlexGrid1, 0), c.ranking);
            // Taken while the summary still shows arrival positions. The points view reuses the
            // same cells, so the places must be saved before the chooser moves to index 2.
            QList<QStringList> arrivals;
            for (int gp = 1; gp <= 3; ++gp) arrivals << column(summary->MSFlexGrid1, gp);
            summary->cmbvisualizza->setListIndex(2);
            for (int r = 0; r < c.ranking.size(); ++r) {
                int total = 0;
                for (int gp = 1; gp <= 3; ++gp) {
                    const QString cell = summary->MSFlexGrid1->TextMatrix(r + 1, gp);
                    // Looks up each saved place in the legend's scale and expects the points cell
                    // to show exactly that. In MotoGP, Stoner's places 2, 1, 4 must show 20, 25
                    // and 13, which add up to the 58 of the standings. The message names
                    // championship, rider and race, which a bare comparison in nested loops would
                    // not.
                    QVERIFY2(cell == scale.value(arrivals[gp - 1][r]),
                             qPrintable(c.name + ", " + c.ranking[r] + ", race " + QString::number(gp) + ": place " +
                                        arrivals[gp - 1][r] + " shows " + cell));
                    total += cell.toInt();
                }
                QCOMPARE(QString::number(total), c.points[r]);
            }
            summary->cmdesci_Click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(qd::f1analysis::ui::window_visible(archive));
        }
    }

    void every_text_has_an_english_row_and_the_english_interface_shows_it()
    {
        // Read directly from the language file, because init() leaves the running program with
        // Italian texts and no translation file.
        qd::shell::TranslationTable table(qd::shell::read_translation_rows(QD_LANG_MDB));
        QStringList missing;
        // Gathers the missing texts instead of stopping at the first, so one run reports them all.
        // Blank captions, positive numbers and " SI/NO" need no translation and are passed over.
        auto check = [&](const QString& italian) {
            if (italian.trimmed().isEmpty() || italian.toInt() > 0 || italian == " SI/NO") return;
            if (!table.lookup(italian.toUtf8().toStdString(), "italiano", "inglese")) missing << italian;
        };
        QList<QWidget*> windows = {new Form_f1c(), new Form_f1d(), new Form_f1e(), new Form_f1g()};
        for (QWidget* win : windows) {
            // The Italian source of a caption is kept in this property, so the check does not
            // depend on the language now displayed. Objects without the property are skipped.
            for (QObject* o : win->findChildren<QObject*>())
                if (o->property("qd_source_caption").isValid()) check(o->property("qd_source_caption").toString());
        }
        // Headers, messages and title parts set from code, added by hand because the search
        // through the widgets' captions may not meet them. A new text of this kind has to be added
        // here to be checked.
        for (const char* t :
             {"Competizione", "Stagione", "Nome File", "Analizzare?", "N. Partite", "Numero Gp", "DATA", "Gran Premio",
              "N. GP", "In Corso", "Precedente", "Posizione", "Pilota", "Scuderia", "Punti", "Posizione di Arrivo",
              "Griglia di Partenza", "Gran Premi Selezionati", "Selezionare un Gran Premio dall'elenco.",
              "Classifiche - Campionato", " - Stagione", "Riepilogo Gran Premi Disputati - Stagione",
              "Previsioni Statistiche per i Gran Premi Selezionati", "Archivio non valido:",
              "L'archivio non si può aprire:", "L'elenco dei campionati (list3.dat) non si può leggere.",
              "La tabella dell'analisi (tmp.mdb) non si può scrivere: l'analisi non è stata eseguita.",
              "Gran Premi non analizzati: archivi che non si possono leggere", "Elimina Partita Selezionata",
              "Elimina tutte le partite in elenco", "Gestione Partite"})
            check(QString::fromUtf8(t));
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
        for (QWidget* w : windows) static_cast<qd::ui::Form*>(w)->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // In English: headers, legend rows, chooser entries and buttons.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        auto* c = new Form_f1c();
        c->show();
        QCOMPARE(c->MSFlexGrid1->TextMatrix(0, 1), QString("Driver"));
        QCOMPARE(c->MSFlexGrid2->TextMatrix(0, 1), QString("Team"));
        QCOMPARE(c->cmdesci->text(), QString("&Close"));
        QCOMPARE(c->Label2.front()->text(), QString("1st Place  -  25 Points"));
        auto* d = new Form_f1d();
        // This window is never shown, so its activation is called by hand to fill the view chooser
        // before the entries are read.
        d->Form_Activate();
        QCOMPARE(d->cmbvisualizza->List(2), QString("Points"));
        QCOMPARE(d->Label1->text(), QString("View"));
        c->Unload();
        d->Unload();

        // A championship the creation window offers reads in English where
        // the archive window lists it and in the title of its standings.
        race(championship("Motomondiale - MotoGP", "2011"), "1", "20/03/2011", "Qatar",
             {{"Stoner", "Honda", "1", "1"}});
        refresh_archive_list(folder_, ArchiveKind::Formula1);
        main_->mnuformula1_Click();
        auto* archive = form<qd::archives::ui::Form_f1>("Form_f1");
        QVERIFY(archive);
        // The archive was created under its Italian name and only the display is translated. It is
        // the only archive in this test's folder, so it must be item 1.
        QCOMPARE(archive->ListView1->ListItems(1)->Text(), QString("Motorcycling - MotoGP"));
        archive->ListView1->select_item(1);
        archive->ListView1_Click();
        archive->cmdpiloti_Click();
        auto* standings = form<Form_f1c>("Form_f1c");
        QVERIFY(standings);
        QCOMPARE(standings->windowTitle(), QString("Standings - Championship Motorcycling - MotoGP - Season 2011"));
        standings->cmdesci_Click();
        // The language is global to the program, so the test puts Italian back before it ends.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }
};

// Creates the application object and runs the slots. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(F1AnalysisWindowsTest)
#include "f1analysis_windows_test.moc"
