// A football system analysed by match day on a real season, saved through the
// systems manager and reopened through its "&Apri" into fresh windows: the
// reopened window writes the same file again and shows the same figures; a
// saved match gone from the archive is asked about (No closes everything,
// Yes keeps the rest); a damaged file is refused with nothing loaded.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/league_database.h"
#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/window_registry.h"
#include "systems/system_files.h"
#include "systems/ui/frmapri.h"
#include "systems/ui/system_windows.h"
#include "tests/analysis/search_fixture.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::analysis::ui::Form_scelta_camp;
using qd::betting::ui::frmquadrivo;
using qd::systems::ui::frmapri;
using namespace qd::systems;

namespace {

// Takes row and column as the grid counts them, fixed ones included, while the model index leaves
// the fixed ones out: with two fixed rows, grid row 2 is model row 0. The scroll has to come
// before visualRect, since the rectangle of a cell scrolled out of sight lies outside the viewport
// and the click would miss it.
void click_cell(frmquadrivo& w, int row, int col) {
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

// Goes through the combo's line edit with real key events, so the handlers a user would trigger
// run here too. Selecting the old text first makes the new text replace it instead of being added
// to it, and Return ends the entry.
void type_with_enter(QComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

// Gives null both when no form of that name is found and when the form is of another type, so the
// tests use it to check presence and absence alike.
template <class W>
W* loaded(const char* name) {
    return dynamic_cast<W*>(qd::ui::find_form(name));
}

// What a user sees of a football system.
struct Shown {
    QStringList selected;  // "row:col:odds" of the red cells
    QString bets, total, min_win, max_win, heading, stake, bonus;
    // Compares all the members, so one QCOMPARE covers the selections and the captions together.
    bool operator==(const Shown&) const = default;
};

// Reads the widgets and not the model: two windows with equal data but different captions or
// colours count as different.
Shown shown(frmquadrivo& w) {
    Shown s;
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    // Selection is recognised by the pure red background alone. Each entry joins the texts of
    // columns 0 and 1 with a hyphen and adds the column number, as in "Alfa-Beta:2". The walk goes
    // row by row, so equal selections give equal lists in the same order.
    for (int r = 2; r < g.Rows(); ++r)
        for (int c = 2; c <= 64; ++c)
            if (g.cell_back_color(r, c) == QColor(255, 0, 0))
                s.selected << QString("%1-%2:%3").arg(g.TextMatrix(r, 0), g.TextMatrix(r, 1)).arg(c);
    s.bets = w.lblscomgen->text();
    s.total = w.lbltotoalescomm_0->text();
    s.min_win = w.lblvinmin->text();
    s.max_win = w.lblvinmax->text();
    s.heading = w.Label8_0->text();
    s.stake = w.cmbScomm->Text();
    s.bonus = w.cmbbonus->Text();
    return s;
}

}  // namespace

// Each test gets its own temporary archive, main window and scripted services from init(). Most
// then follow one road: search, select and save, unload the betting window, open the manager,
// select the saved name and press the open button, then compare what is loaded with what was
// saved.
class FrmquadrivoReopenSystemTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Records the message boxes instead of showing them and answers them from message_answers, so
    // a test has to queue its answer before the action that asks.
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    // Owned here by hand: created in init() and deleted in cleanup() after the other forms have
    // been unloaded.
    MDIForm1* main_ = nullptr;
    // Loaded once for the whole run and shared by the tests, so a test that needs other results
    // has to change a copy.
    qd::test::FootballSeason season_;
    // The "sistemi" folder inside the temporary directory, where the saved systems land.
    fs::path systems_;

    // The texts of the message boxes so far, oldest first. The tests compare its size before and
    // after a step to prove how many boxes that step raised, and print it when a window fails to
    // appear.
    QStringList messages() const {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }

    // The search through the chooser as a user runs it: Serie A by match
    // day, match day 5.
    frmquadrivo* search_match_day_5() {
        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        if (!chooser) return nullptr;
        chooser->show();
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        chooser->Option1[0]->setChecked(true);
        chooser->Option1_Click(0);
        chooser->Check1[0]->setValue(1);
        // List indexes start at 0, so index 4 is match day 5.
        chooser->cmbgior_camp[0]->setListIndex(4);
        chooser->cmdconferma_camp_Click();
        // Null when the search opened no betting window; the callers then show the recorded
        // messages as the reason.
        return loaded<frmquadrivo>("frmquadrivo");
    }

    // A system with selections, odds, amounts, bets and a link, saved under
    // `name` through "Salva Scommessa"; the bytes written.
    std::string save_system(frmquadrivo& w, const QString& name, bool stabilise) {
        w.resize(1400, 900);
        // Stake and bonus are among the things shown() reads, so they are set here to be carried
        // through the file.
        w.cmbbonus->setListIndex(2);
        w.cmbScomm->setListIndex(1);
        // Grid rows 2, 3 and 4 are three matches, with one, two and one events chosen. That makes
        // four cells and 1 x 2 x 1 = 2 bets, the numbers the tests expect. Each quota is typed
        // straight after its cell is clicked, because the combo acts on the current cell.
        click_cell(w, 2, 2);
        type_with_enter(w.cmbquota, "2.5");
        click_cell(w, 3, 2);
        type_with_enter(w.cmbquota, "3");
        click_cell(w, 3, 3);
        type_with_enter(w.cmbquota, "2");
        click_cell(w, 4, 5);
        type_with_enter(w.cmbquota, "1.8");
        QTest::mouseClick(w.Command12, Qt::LeftButton);  // "Integrali"
        // Has to follow "Integrali", since stabilising works on stakes of bets that must already
        // exist.
        if (stabilise) w.Command13_Click();
        // The link tables are shared by the whole program and not owned by the window. They are
        // filled directly here, in several different tables, so that the comparison of the
        // rewritten file covers more than one of them. They outlive the window, which is why tests
        // reset them before reopening.
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 2;
        links.link_hold_range[1] = {1, 2};
        links.and_panel_events[1][1][1] = 3;
        links.admitted_hit_counts[1][2][1] = 1;

        // Saving runs through the same manager form that later opens systems: this click loads it,
        // the name goes into its text box and Command4 writes the file.
        w.Command9_Click();  // "Salva Scommessa"
        auto* manager = loaded<frmapri>("frmapri");
        if (!manager) return {};
        manager->txtsistema->setText(name);
        manager->Command4_Click();
        // The file name is the system's name with "nus.dat" added, so "giornata5" becomes
        // "giornata5nus.dat".
        const fs::path file = systems_ / (name.toStdString() + "nus.dat");
        // An empty string means that no file was written; the callers test for it before going on.
        return fs::exists(file) ? qd::rt::read_file_bytes(file.string()) : std::string();
    }

    // The manager opened from the main menu's "Apri Scommessa".
    QPointer<frmapri> open_manager() {
        // The guarded pointer turns null if the form is deleted when it closes. That is why the
        // tests accept either a null manager or one that is no longer loaded.
        main_->mnuapri->trigger();
        return loaded<frmapri>("frmapri");
    }
    // Looks the system up by the item's tag, which is the bare name without the file suffix. List
    // items are numbered from 1, hence the loop's bounds. False means that the name is not listed
    // and the selection was left alone.
    bool select(frmapri& manager, const QString& tag) {
        for (int i = 1; i <= manager.ListView1->count(); ++i)
            if (manager.ListView1->ListItems(i)->Tag() == tag) {
                manager.ListView1->select_item(i);
                return true;
            }
        return false;
    }

private slots:
    void initTestCase() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        // A skip in initTestCase() skips all the tests of the class, so a missing data file does
        // not count as a failure.
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        season_ = qd::test::load_football_season(it1);
        // Windows are created by name, and the manager saves and opens systems through the writer
        // and reader registered here. These registrations last for the whole run, so a test that
        // replaces one must put it back.
        qd::betting::ui::register_frmquadrivo();
        qd::analysis::ui::register_Form_scelta_camp();
        qd::systems::ui::register_frmapri();
        qd::betting::ui::register_frmquadrivo_system_writer();
        qd::betting::ui::register_frmquadrivo_system_reader();
        qd::decomposition::ui::register_form_scomp();
    }
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        systems_ = dir_->path() / "sistemi";
        // Made before any window exists, because both the folder globals and the saved files
        // depend on it.
        fs::create_directories(systems_);
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::systems_folder = systems_.string() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        // Installed before the main window is created, so that messages raised while it loads are
        // already recorded and no real dialog stops the run.
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        // The conditions are global and would otherwise carry over from the test before.
        mod_var::reset_system_conditions();
        // Archives the season first and rebuilds the lists afterwards, since the lists are made
        // from what the folder holds.
        qd::test::archive_league(dir_->str(), "A", "2021/2022", season_);
        qd::test::rebuild_lists(dir_->str());
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1500, 1000);
        main_->show();
        // Assigned a second time after loading, so that the tests work in the temporary folders
        // whatever the main window's loading did to these globals.
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::systems_folder = systems_.string() + "/";
    }
    void cleanup() {
        // Loops over a copy, because unloading a form changes the list of loaded forms while it is
        // being walked.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // Carries out the pending deleteLater() calls now. Without it the forms could outlive the
        // main window, the services and the folder released below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        scope_.reset();
        dir_.reset();
    }

    // Supplies the rows for the test of the same name without "_data"; QFETCH reads the column by
    // its name.
    void a_reopened_system_is_the_saved_one_data() {
        QTest::addColumn<bool>("stabilise");
        QTest::newRow("unit stake") << false;
        QTest::newRow("stabilised") << true;
    }
    void a_reopened_system_is_the_saved_one() {
        QFETCH(bool, stabilise);
        frmquadrivo* w = search_match_day_5();
        QVERIFY2(w, qPrintable(messages().join("|")));
        const std::string saved = save_system(*w, "giornata5", stabilise);
        QVERIFY2(!saved.empty(), qPrintable(messages().join("|")));
        // The saved bytes are checked by themselves first, so a fault in saving is not mistaken
        // for one in reopening.
        const FootballSystemFile f = parse_football_system(saved);
        QVERIFY(f.by_match_day);
        QCOMPARE(f.cells.size(), std::size_t{4});
        QCOMPARE(f.bet_block->bets.size(), std::size_t{2});
        QCOMPARE(f.bet_block->stabilised, stabilise);
        QVERIFY(f.links.has_value());
        // Taken while the first window is still loaded; after Unload() its widgets can no longer
        // be relied on.
        const Shown before = shown(*w);
        QCOMPARE(before.selected.size(), 4);
        w->Unload();
        // Unloading the betting window has to take the hidden chooser with it, otherwise the check
        // for a chooser after the reopening would find the old one.
        QVERIFY(!loaded<Form_scelta_camp>("Form_scelta_camp"));
        // Empties the shared link tables, so that any links present later must have come from the
        // file.
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        const std::size_t messages_before = messages().size();

        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "giornata5"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCOMPARE(messages().size(), messages_before);  // no question, no failure
        QVERIFY(!manager || !manager->is_loaded());

        frmquadrivo* again = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(again && again != w);
        QVERIFY(again->isVisible());
        // The reopening runs the search again through the chooser, which stays loaded but hidden
        // and holds the search settings restored from the file.
        auto* chooser = loaded<Form_scelta_camp>("Form_scelta_camp");
        QVERIFY(chooser);
        QVERIFY(!chooser->isVisible());
        // Searched by match day, as saved (not by date).
        QVERIFY(chooser->Option1[0]->isChecked());
        QCOMPARE(chooser->cmbgior_camp[0]->Text(), QString("5"));

        QCOMPARE(shown(*again), before);
        // The two controls take each other's place: a stabilised system shows Command18, a
        // unit-stake one shows the stake combo.
        QCOMPARE(again->Command18->isVisible(), stabilise);
        QCOMPARE(again->cmbScomm->isVisible(), !stabilise);
        // Written again: the same file, byte for byte.
        const std::string rewritten = write_football_system(qd::betting::ui::football_system_file(*again));
        // The parsed forms are compared before the bytes, so a difference in content shows up here
        // and one in formatting alone shows up in the next line.
        QCOMPARE(parse_football_system(rewritten), f);
        QCOMPARE(rewritten, saved);
        // Ends as the other kinds: the system's name in the caption, menus disabled.
        QCOMPARE(main_->windowTitle(), qd::systems::ui::system_caption("giornata5"));
        QVERIFY(!main_->mnufile->isEnabled());
        if (stabilise) {
            // The reopened stabilisation can be undone: the unit stake again.
            QCOMPARE(again->Label7->text(), QString("Scommesse ad Importo Variabile"));
            again->Command18_Click();
            QVERIFY(again->cmbScomm->isVisible());
            // An empty list of stakes is how the model says that all bets have the same stake.
            QVERIFY(again->model().bets.bet_stakes.empty());
            QVERIFY(again->Command13->isEnabled());
            QVERIFY(!again->lbltotoalescomm_0->text().isEmpty());
        }
    }

    // The season analysed ("Precedente") names the list of results not yet
    // archived, in the window of the search and in the reopened one.
    void the_missing_results_list_names_the_season_analysed_also_after_a_reopen() {
        // A season before the current one (the same matches serve), whose
        // match day 5, analysed and looked up in that season's archive, is
        // not played yet.
        qd::test::FootballSeason previous = season_;
        // Index 4 is match day 5. Both the final and the half-time goals are cleared, and the
        // change is made to a copy so the shared season keeps its results.
        for (auto& m : previous.match_days[4].matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::nullopt;
        qd::test::archive_league(dir_->str(), "A", "2020/2021", previous);
        // The archive just added becomes selectable only through rebuilt lists; the chooser below
        // then offers two seasons instead of one.
        qd::test::rebuild_lists(dir_->str());

        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        QVERIFY(chooser);
        chooser->show();
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        chooser->Option1[0]->setChecked(true);
        chooser->Option1_Click(0);
        chooser->Check1[0]->setValue(1);
        chooser->cmbgior_camp[0]->setListIndex(4);
        QCOMPARE(chooser->CMBCAMPIONATOB2->ListCount(), 2);
        chooser->CMBCAMPIONATOB->setListIndex(1);
        chooser->CMBCAMPIONATOB2->setListIndex(1);
        QCOMPARE(chooser->CMBCAMPIONATOB2->Text(), QString("Precedente"));
        chooser->cmdconferma_camp_Click();
        frmquadrivo* w = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY2(w, qPrintable(messages().join("|")));
        w->resize(1400, 900);
        click_cell(*w, 2, 2);
        type_with_enter(w->cmbquota, "2.5");
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        QTest::mouseClick(w->Command14, Qt::LeftButton);  // "Controllo Vincita"
        QVERIFY2(w->pic_aggiornate->isVisible(), qPrintable(messages().join("|")));
        QCOMPARE(w->lblcampionato_0->text(), QString("Campionato Precedente"));
        QTest::mouseClick(w->Command17, Qt::LeftButton);

        w->Command9_Click();  // "Salva Scommessa"
        auto* saving = loaded<frmapri>("frmapri");
        QVERIFY(saving);
        saving->txtsistema->setText("precedente");
        saving->Command4_Click();
        w->Unload();
        // The links are global, so unloading the window is not enough to start the reopening from
        // a clean state.
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());

        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "precedente"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        frmquadrivo* again = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY2(again && again != w, qPrintable(messages().join("|")));
        // Asked of the reopened window without choosing the season again: the name of the season
        // has to come from what the file restored.
        QTest::mouseClick(again->Command14, Qt::LeftButton);
        QVERIFY(again->pic_aggiornate->isVisible());
        QCOMPARE(again->lblcampionato_0->text(), QString("Campionato Precedente"));
    }

    // The reported road: reopen a system, decompose it and come back, print,
    // open and close the systems manager through "Salva Scommessa", run the
    // predictions, leave the betting window. The menus File, Archivi and
    // Gestione Scommesse are off while a window that needs it is loaded and on
    // again when the last one goes, whatever went on between.
    void main_menus_follow_the_windows_along_a_reopened_system() {
        int stage = 0;
        // Stops with qFatal because QVERIFY returns without a value and cannot be used in a lambda
        // that returns bool. The stage counts the calls, so the number in the message tells which
        // check along the road failed: the one before the first search is step 1.
        auto enabled = [this, &stage] {
            ++stage;
            // The three always together; Pronostici and Guida never change.
            const bool on = main_->mnufile->isEnabled();
            if (main_->mnuarchivi->isEnabled() != on || main_->mnu_quadrivo->isEnabled() != on ||
                !main_->mnupronostici->isEnabled() || !main_->mnuguida->isEnabled())
                qFatal("the main menus are out of step at step %d", stage);
            return on;
        };
        // The menu bar shows the main titles (no child's own menu bar stands in).
        auto titles_shown = [this] {
            for (QMenu* m : {main_->mnufile, main_->mnuarchivi, main_->mnu_quadrivo, main_->mnupronostici, main_->mnuguida})
                if (!m->menuAction()->isVisible()) return false;
            return !main_->child_menu_title->isVisible();
        };
        // The starting point: with no other window than the main one, the menus are on.
        QVERIFY(enabled());
        frmquadrivo* w = search_match_day_5();
        QVERIFY(w);
        QVERIFY(!enabled());
        // One event on each of three matches: a system that decomposes.
        w->resize(1400, 900);
        for (int row : {2, 3, 4}) {
            click_cell(*w, row, 2);
            type_with_enter(w->cmbquota, "2");
        }
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        w->Command9_Click();                              // "Salva Scommessa"
        QPointer<frmapri> manager = loaded<frmapri>("frmapri");
        QVERIFY(manager);
        manager->txtsistema->setText("giro");
        manager->Command4_Click();
        QVERIFY(fs::exists(systems_ / "gironus.dat"));
        QVERIFY(!loaded<frmapri>("frmapri"));
        QVERIFY(!enabled());  // the betting window is still open
        QVERIFY(titles_shown());  // the manager's blank bar went with it
        w->cmdesci_Click();
        QVERIFY(enabled());

        // "Apri Scommessa": the list alone leaves the menus on.
        main_->mnuapri_Click();
        manager = loaded<frmapri>("frmapri");
        QVERIFY(manager);
        QVERIFY(enabled());
        // While the manager is loaded its own menu bar stands in for the main titles, although the
        // menus themselves are still enabled.
        QVERIFY(!titles_shown());
        QVERIFY(select(*manager, "giro"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QVERIFY(!manager || !manager->is_loaded());
        frmquadrivo* again = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(again && again->isVisible());
        QVERIFY(!enabled());

        // "Scomposizione", a group ticked, "Esci": back to the betting window.
        again->Cmdscomposizione_Click();
        auto* scomp = loaded<qd::decomposition::ui::form_scomp>("form_scomp");
        QVERIFY2(scomp, qPrintable(messages().join("|")));
        QVERIFY(!enabled());
        // Any group will do, so the first usable box is taken. Entries of the array may be null,
        // which is checked before asking whether the box is enabled.
        for (QCheckBox* c : scomp->Check1)
            if (c && c->isEnabled()) {
                c->click();
                break;
            }
        scomp->cmdesci_Click();
        // Lets work queued by the closing window run before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!loaded<qd::decomposition::ui::form_scomp>("form_scomp"));
        QVERIFY(again->isVisible());
        QVERIFY(!enabled());

        // "Salva Scommessa" opens the manager; its "Esci" closes it.
        again->Command9_Click();
        manager = loaded<frmapri>("frmapri");
        QVERIFY(manager);
        QVERIFY(!enabled());
        QVERIFY(!titles_shown());
        manager->Command2_Click();
        QCoreApplication::processEvents();
        QVERIFY(!loaded<frmapri>("frmapri"));
        QVERIFY(!enabled());
        QVERIFY(titles_shown());

        // "Pronostici", "Probab. Alta", Yes to every question.
        for (int i = 0; i < 4; ++i) services_->message_answers.push_back(qd::ui::vbYes);
        again->cmd_pronostici_Click();
        again->cmd_probAlta_Click();
        services_->message_answers.clear();
        QVERIFY(!enabled());

        again->cmdesci_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(enabled());
        QVERIFY(titles_shown());
        // Names the form that would still hold the menus off, which a bare check of the menus
        // could not tell.
        for (qd::ui::Form* f : qd::ui::Forms())
            QVERIFY2(!qd::shell::ui::disables_main_menus(f), qPrintable(f->Name() + " is left loaded"));

        // The plain reopening and Esci, once more.
        main_->mnuapri_Click();
        manager = loaded<frmapri>("frmapri");
        QVERIFY(manager && select(*manager, "giro"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QVERIFY(!enabled());
        loaded<frmquadrivo>("frmquadrivo")->cmdesci_Click();
        QVERIFY(enabled());
    }

    void a_saved_match_gone_from_the_archive_is_asked_about_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(qd::ui::vbNo);
        QTest::newRow("yes") << int(qd::ui::vbYes);
    }
    void a_saved_match_gone_from_the_archive_is_asked_about() {
        QFETCH(int, answer);
        frmquadrivo* w = search_match_day_5();
        QVERIFY(w);
        const std::string saved = save_system(*w, "sparita", false);
        QVERIFY(!saved.empty());
        w->Unload();
        // The first selected match (one event, the first match) is no longer analysed.
        FootballSystemFile f = parse_football_system(saved);
        // The name is changed in all the cells of that match, so the file speaks of one missing
        // match and one question is expected. The name "Nessuno-Niente" belongs to no match of the
        // season.
        const std::string gone = f.cells[0].match;
        for (auto& c : f.cells)
            if (c.match == gone) c.match = "Nessuno-Niente";
        qd::rt::write_file_atomic((systems_ / "sparitanus.dat").string(), write_football_system(f));

        // Queued before the manager is opened, because the question is asked and answered inside
        // the click on the open button.
        services_->message_answers.push_back(answer);
        const std::size_t messages_before = messages().size();
        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "sparita"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCOMPARE(messages().size(), messages_before + 1);
        QCOMPARE(messages().back(),
                 QString("La partita Nessuno-Niente non è più presente in archivio. Aprire ugualmente la scommessa?"));
        QVERIFY(!manager || !manager->is_loaded());
        frmquadrivo* again = loaded<frmquadrivo>("frmquadrivo");
        // No undoes the whole reopening: neither the betting window nor the hidden chooser may
        // stay loaded.
        if (answer == qd::ui::vbNo) {
            QVERIFY(!again);
            QVERIFY(!loaded<Form_scelta_camp>("Form_scelta_camp"));
            QVERIFY(qd::ui::Forms().empty());
            // A declined reopening leaves nothing that keeps the main menus off.
            QVERIFY(main_->main_menus_enabled());
            return;
        }
        QVERIFY(!main_->main_menus_enabled());
        QVERIFY(again && again->isVisible());
        // The other selections stay; the bets are those of what is selected now.
        QCOMPARE(shown(*again).selected.size(), 3);
        QCOMPARE(again->lblscomgen->text(), QString("2"));
        QCOMPARE(again->model().bets.size(), std::size_t{2});
        for (const auto& m : again->model().bets.matches) QVERIFY(m.name != gone);
    }

    void saved_cup_matches_are_written_back_before_the_search_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("templist.dat written") << true;
        QTest::newRow("templist.dat cannot be written") << false;
    }
    void saved_cup_matches_are_written_back_before_the_search() {
        QFETCH(bool, writable);
        frmquadrivo* w = search_match_day_5();
        QVERIFY(w);
        const std::string saved = save_system(*w, "coppe", false);
        QVERIFY(!saved.empty());
        w->Unload();
        // The same system with a chosen cup match (an archive that is not there).
        FootballSystemFile f = parse_football_system(saved);
        // The cup match is put into the saved file by hand. The search reads the chosen cup
        // matches from templist.dat, so reopening has to write that list before it searches.
        f.cups = true;
        f.cup_matches = {{"Coppa Prova", "2021/2022", "cl9999.mdb", "1", "15/09/2021", "Alfa", "Beta"}};
        f.cup_season_index = 1;
        qd::rt::write_file_atomic((systems_ / "coppenus.dat").string(), write_football_system(f));
        const fs::path templist = dir_->path() / "templist.dat";
        // A folder with something in it takes the file's place. It can be neither opened for
        // writing nor replaced by renaming a file over it, so the write fails.
        if (!writable) fs::create_directories(templist / "x");

        const std::size_t messages_before = messages().size();
        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "coppe"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QVERIFY(!manager || !manager->is_loaded());
        // The failure comes before the search: one message, no form left loaded, and the main
        // window back to its plain title.
        if (!writable) {
            QCOMPARE(messages().size(), messages_before + 1);
            QVERIFY(messages().back().startsWith("Impossibile scrivere l'elenco delle partite scelte."));
            QVERIFY(qd::ui::Forms().empty());
            QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
            return;
        }
        // Reads the list back from the archive folder, which proves that it reached the disk and
        // not just the chooser.
        QCOMPARE(qd::analysis::read_cup_choices(mod_var::archive_folder), f.cup_matches);
        auto* chooser = loaded<Form_scelta_camp>("Form_scelta_camp");
        QVERIFY(chooser);
        // The cup flag, the chosen matches and the season index of the file come back as check 45,
        // the chooser's list and the selected entry of the third combo.
        QCOMPARE(chooser->Check1[45]->Value(), 1);
        QCOMPARE(chooser->chosen_list(), f.cup_matches);
        QCOMPARE(chooser->CMBCAMPIONATOB3->ListIndex(), 1);
        frmquadrivo* again = loaded<frmquadrivo>("frmquadrivo");
        QVERIFY(again && again->isVisible());
        // The league's rows as saved; the missing cup archive was reported by the search.
        const FootballSystemFile rewritten = parse_football_system(write_football_system(qd::betting::ui::football_system_file(*again)));
        QCOMPARE(rewritten.rows, f.rows);
        QCOMPARE(rewritten.cells, f.cells);
        QCOMPARE(rewritten.cup_matches, f.cup_matches);
    }

    void the_file_is_laid_over_the_fresh_rows_by_position() {
        // Two fresh rows; the file holds three (the third is dropped).
        const fs::path tmp = dir_->path() / "tmp.mdb";
        // The second match brings the schedule code "G0" from the search and the first has none,
        // so the test can tell a code taken from the file from one left in place.
        qd::test::write_working_table(tmp, {{"Alfa", "Beta", {}, std::nullopt, std::nullopt},
                                            {"Gamma", "Delta", {}, std::string("G0"), std::nullopt}});
        // Built directly, with no chooser and no search, so the rows are exactly the two written
        // above. The table is opened before the odds are read and the grid is filled.
        std::unique_ptr<frmquadrivo> w(new frmquadrivo);
        w->iniz();
        w->open_working_table(tmp.string());
        w->carica_quote();
        w->popola_griglia_tot(false);
        // As the set-up and the search may leave them.
        w->model().summary.Command9.enabled = true;
        w->model().summary.Command12.enabled = false;
        w->show_summary();
        w->Command3->setEnabled(false);
        w->cmdesci->setEnabled(true);

        FootballSystemFile f;
        f.matches_in_play = 2;
        f.events_selected = 3;  // two events on one match: no "Scomposizione"
        f.rows.resize(3);
        // The odds go by position into fields 87, 88, 89 and so on, and the schedule code goes
        // into field 172. A blank entry is stored as Null and not as a space.
        f.rows[0].odds[0] = "2,00";
        f.rows[0].odds[1] = " ";
        f.rows[0].schedule_code = "A1";
        f.rows[1].odds[1] = "3,00";
        f.rows[1].odds[2] = "1,50";
        f.rows[1].schedule_code = " ";   // leaves the search's value
        f.rows[2].odds[0] = "9,99";
        // The file counts from the first match, the model keeps an unused 0 in front: with the
        // third match dropped, 1, 2, 1 becomes 0, 1, 2.
        f.match_event_counts = {1, 2, 1};
        f.buttons.fill(false);
        f.buttons[2] = true;   // "Integrali"
        f.buttons[7] = true;   // "Nuova Ricerca"
        f.win = WinFigures{true, "1,00", "2,00", "3,00", "4,00"};
        f.amounts.bet_count = "2";
        FootballSystemFile::BetBlock b;
        b.cmdtabulato_tag = "filtrate";
        // A bet is written with two digits for each match: "0304" is event 3 of the first match
        // and event 4 of the second. Event 3 has odds 2,00 and events 4 and 5 have 3,00 and 1,50,
        // so the totals are 2 x 3 = 6 and 2 x 1,5 = 3.
        b.bets = {{"0304", 6.0f, 0, "  2,00  3,00", ""}, {"0305", 3.0f, 0, "  2,00  1,50", ""}};
        b.match_codes = {"A1", "G0"};
        b.match_schedules = {"...", "..."};
        b.match_events = {{3}, {4, 5}};
        b.match_names = {"Alfa-Beta", "Gamma-Delta"};
        b.match_numbers = {1, 2};
        f.bet_block = b;
        f.links = default_link_tables();
        f.links->link_panel_counts[0] = 1;
        f.links->link_panel_counts[1] = 1;
        // Column 65 lies just past the last event column, 64, so the second cell must not be kept
        // as a selection.
        f.cells = {{"Alfa-Beta", 2, "2,00", "A1", std::nullopt}, {"Gamma-Delta", 65, "1", std::nullopt, std::nullopt}};

        qd::betting::ui::apply_saved_system(*w, f, nullptr);

        // Reads one field of the working table for a match, found by its number in field 171. No
        // value stands for Null, and also for a match that has no row.
        auto field = [&](int number, const char* name) {
            const qd::db::Value v = w->model().working_database.scalar(
                std::string("SELECT \"") + name + "\" FROM TMP WHERE \"171\" = ?", {qd::db::Value(number)});
            return v.is_null() ? std::optional<std::string>() : std::optional<std::string>(v.to_text());
        };
        const struct {
            int match;
            const char* field;
            std::optional<std::string> value;
        } fields[] = {{1, "87", "2,00"},       {1, "88", std::nullopt}, {1, "172", "A1"},
                      {2, "88", "3,00"},       {2, "89", "1,50"},       {2, "172", "G0"},
                      {2, "87", std::nullopt}, {3, "87", std::nullopt}};
        for (const auto& c : fields)
            QVERIFY2(field(c.match, c.field) == c.value,
                     qPrintable(QString("match %1 field %2: %3").arg(c.match).arg(c.field).arg(QString::fromStdString(field(c.match, c.field).value_or("Null")))));
        // Needed besides the check on match 3 above, which alone could not tell a missing row from
        // one with a Null in that field.
        QCOMPARE(w->model().working_database.scalar("SELECT COUNT(*) FROM TMP").to_double(), 2.0);
        QCOMPARE(w->model().match_event_counts, (std::vector<int>{0, 1, 2}));

        QVERIFY(!w->Cmdscomposizione->isEnabled());
        QVERIFY(w->Command12->isEnabled());  // remembered enabled
        QVERIFY(w->Command3->isEnabled());
        // Remembered disabled: re-enabling only ever enables.
        QVERIFY(w->Command9->isEnabled());
        QVERIFY(w->cmdesci->isEnabled());
        // Showing the summary again sets the buttons from the model, so this proves that the
        // restored states were handed over to it. The remembered states are empty afterwards and
        // cannot be applied twice.
        w->show_summary();  // the window's next showing keeps them
        QVERIFY(w->Command12->isEnabled());
        QVERIFY(w->model().saved_button_states.empty());
        QCOMPARE(w->Label8_0->text(), QString("Scommesse Filtrate N. "));
        // The greatest win is the bets' own (6,00 x 1,00), not the saved caption.
        QCOMPARE(w->lblvinmax->text(), QString("6,00"));
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        // The saved links end up in the program's shared tables and not in the window.
        QCOMPARE(qd::betting::link_condition_tables().link_panel_counts[1], std::int16_t{1});
        const auto& bets = w->model().bets;
        QCOMPARE(bets.size(), std::size_t{2});
        QCOMPARE(bets.matches.size(), std::size_t{2});
        QCOMPARE(bets.matches[1].events, (std::vector<int>{4, 5}));
        QCOMPARE(bets.matches[0].code, std::string("A1"));
        // No separate stakes means a unit-stake system, which is why the stake combo has to be
        // available at the end.
        QVERIFY(bets.bet_stakes.empty());
        QCOMPARE(w->model().cmdtabulato_tag, std::string("filtrate"));
        // Only cells of event columns are kept for the re-marking.
        QCOMPARE(w->model().saved_selected_cells.size(), std::size_t{1});
        // Asks whether the combo would be visible inside its window, which holds even if the
        // window itself has not been shown; isVisible() would then be false.
        QVERIFY(w->cmbScomm->isVisibleTo(w.get()));
    }

    void a_chooser_that_cannot_open_is_said_and_nothing_stays_loaded() {
        frmquadrivo* w = search_match_day_5();
        QVERIFY(w);
        QVERIFY(!save_system(*w, "senza", false).empty());
        w->Unload();
        // Replaces the chooser's factory with one that creates nothing. The registry is shared by
        // the whole run.
        qd::shell::ui::register_window_factory("Form_scelta_camp", [](QWidget*) -> QWidget* { return nullptr; });
        const std::size_t messages_before = messages().size();
        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "senza"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        // Put back before the checks: a failed check returns from the test at once and would leave
        // the tests after it without a chooser.
        qd::analysis::ui::register_Form_scelta_camp();
        QCOMPARE(messages().size(), messages_before + 1);
        QCOMPARE(messages().back(), QString("Impossibile ripristinare la scommessa."));
        QVERIFY(qd::ui::Forms().empty());
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
        QVERIFY(main_->main_menus_enabled());
    }

    // A positive cut is the number of bytes kept from the start, a negative one the number taken
    // off the end: with -20 a file of 5000 bytes keeps 4980.
    void a_damaged_file_is_refused_and_nothing_is_loaded_data() {
        QTest::addColumn<int>("cut");
        QTest::newRow("inside the rows") << 3000;
        QTest::newRow("inside the cells") << -20;
    }
    void a_damaged_file_is_refused_and_nothing_is_loaded() {
        QFETCH(int, cut);
        frmquadrivo* w = search_match_day_5();
        QVERIFY(w);
        const std::string saved = save_system(*w, "rotta", false);
        // Guarantees that keeping 3000 bytes really shortens the file.
        QVERIFY(saved.size() > 3000);
        w->Unload();
        const std::size_t keep = cut > 0 ? std::size_t(cut) : saved.size() - std::size_t(-cut);
        qd::rt::write_file_atomic((systems_ / "rottanus.dat").string(), saved.substr(0, keep));
        // Remembered before the attempt, since a refused file must leave the caption as it was.
        const QString title = main_->windowTitle();

        const std::size_t messages_before = messages().size();
        QPointer<frmapri> manager = open_manager();
        QVERIFY(select(*manager, "rotta"));
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCOMPARE(messages().size(), messages_before + 1);
        // Only the start is compared, because the line number after "Riga " depends on where the
        // cut fell.
        QVERIFY2(messages().back().startsWith("Il file della scommessa \"rotta\" è danneggiato.\nRiga "),
                 qPrintable(messages().back()));
        QVERIFY(!messages().back().contains("nus.dat"));
        // The file is refused before anything is closed or loaded, so the manager stays open and
        // another system can be chosen from it.
        QVERIFY(manager && manager->is_loaded() && manager->isVisible());
        QVERIFY(!loaded<frmquadrivo>("frmquadrivo"));
        QVERIFY(!loaded<Form_scelta_camp>("Form_scelta_camp"));
        QCOMPARE(main_->windowTitle(), title);
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmquadrivoReopenSystemTest)
#include "frmquadrivo_reopen_test.moc"
