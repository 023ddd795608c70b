// Leaving a betting or decomposition window with a system changed since it
// was last saved, reopened or handed over asks first, in the user's
// language; an untouched, saved or reopened system leaves without a word.
// Reached as a user reaches it: the main window's menus, the chooser's
// CALCOLO, grid clicks and typed odds, the windows' own buttons and close
// boxes, the systems manager's "Salva Scommessa" and "Apri".
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/catalogue_build.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/group_panel.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/frmapri.h"
#include "tests/shell/demo_archives.h"
#include "tests/support/test_support.h"
#include "tests/support/program_language.h"

namespace fs = std::filesystem;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;

namespace {

const QString kQuestion = QStringLiteral("La scommessa non è stata salvata. Uscire senza salvare?");
const QString kQuestionEnglish = QStringLiteral("The bet has not been saved. Leave without saving?");

template <class W>
W* form(const char* name)
{
    return qobject_cast<W*>(qd::ui::find_form(QString::fromLatin1(name)));
}

void click(QAbstractButton* b)
{
    QVERIFY(b);
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->objectName()));
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

void click_cell(frmquadrivo& w, int row, int col)
{
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

// Chooses the event of the grid cell and types its odds, as a user does.
void choose_event(frmquadrivo& w, int row, int col, const QString& odds)
{
    click_cell(w, row, col);
    QComboBox* box = w.cmbquota;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), odds);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

}  // namespace

class UnsavedSystemTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    // The questions asked since the last call.
    QStringList questions()
    {
        QStringList texts;
        for (const auto& c : services_->calls_of(QStringLiteral("message_box"))) texts << c.text;
        services_->calls.clear();
        return texts;
    }

    // Gestione Scommesse > Calcio, the chooser's CALCOLO: the betting window
    // over the demo leagues' coming match days.
    frmquadrivo* open_betting_window()
    {
        main_->mnusccalcio_Click();
        auto* chooser = form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp");
        if (!chooser) return nullptr;
        // "Analisi per giornata": the coming match days the chooser proposes.
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* w = form<frmquadrivo>("frmquadrivo");
        if (w) QTest::qWaitForWindowExposed(w);
        services_->calls.clear();
        return w;
    }

private slots:
    void initTestCase()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        const std::string folder = dir_->str();
        const std::string archive = folder + "/archivi/";
        fs::create_directories(archive);
        fs::create_directories(folder + "/sistemi");
        fs::copy_file(QD_LANG_MDB, folder + "/lang.mdb");
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::ui::set_program_folder(QString::fromStdString(folder));
        mod_var::program_folder = folder;
        mod_var::reload_translations();
        mod_var::language_step(folder);
        mod_var::archive_folder = archive;
        if (!qd::test::write_demo_archives(archive)) QSKIP("shared test data missing: ../shared/data/openfootball");
        qd::shell::register_program_windows();
        mod_var::set_catalogue_rebuild([](const std::string& f) { qd::archives::rebuild_catalogue_lists(f); });
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1366, 768);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    void cleanupTestCase()
    {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        scope_.reset();
    }

    void betting_window_asks_only_before_unsaved_work_is_lost()
    {
        // An analysis with nothing chosen leaves without a word.
        frmquadrivo* w = open_betting_window();
        QVERIFY(w);
        QVERIFY2(w->MSFlexGrid1->Rows() > 4, qPrintable(QString::number(w->MSFlexGrid1->Rows())));
        click(w->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{});
        QVERIFY(!form<frmquadrivo>("frmquadrivo"));

        // Odds typed: "Esci" asks; No stays with everything as it was.
        w = open_betting_window();
        QVERIFY(w);
        choose_event(*w, 2, 2, "2,5");
        choose_event(*w, 3, 2, "3");
        choose_event(*w, 3, 3, "2");
        const QString events = w->lbleventisel->text();
        QCOMPARE(events.trimmed(), QString("3"));
        services_->calls.clear();
        services_->message_answers = {qd::ui::vbNo};
        click(w->cmdesci);
        QCOMPARE(questions(), QStringList{kQuestion});
        QCOMPARE(form<frmquadrivo>("frmquadrivo"), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->lbleventisel->text(), events);

        // The close box asks the same; generated bets are work too.
        click(w->Command12);  // Integrali
        QVERIFY(!w->model().bets.empty());
        services_->message_answers = {qd::ui::vbNo};
        QVERIFY(qd::ui::window_frame(w));
        qd::ui::window_frame(w)->close();
        QCoreApplication::processEvents();
        QCOMPARE(questions(), QStringList{kQuestion});
        QCOMPARE(form<frmquadrivo>("frmquadrivo"), w);

        // "Nuova Ricerca" drops the system as well: it asks first.
        services_->message_answers = {qd::ui::vbNo};
        click(w->Command3);
        QCOMPARE(questions(), QStringList{kQuestion});
        QCOMPARE(form<frmquadrivo>("frmquadrivo"), w);
        QVERIFY(!form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp") ||
                !form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp")->isVisible());

        // Saved through "Salva Scommessa": leaving asks nothing.
        click(w->Command9);
        auto* manager = form<qd::systems::ui::frmapri>("frmapri");
        QVERIFY(manager);
        manager->txtsistema->setText("prova");
        manager->Command4_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{});
        QVERIFY(fs::exists(fs::path(mod_var::program_folder) / "sistemi" / "provanus.dat"));
        click(w->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{});
        QVERIFY(!form<frmquadrivo>("frmquadrivo"));

        // Reopened through the systems manager: as saved, no question; one
        // more event typed, the question in English, and Yes leaves.
        main_->mnuapri_Click();
        manager = form<qd::systems::ui::frmapri>("frmapri");
        QVERIFY(manager);
        int item = 0;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Text() == "prova") item = i;
        QVERIFY(item > 0);
        manager->ListView1->select_item(item);
        manager->ListView1_Click();
        click(manager->cmdapri);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = form<frmquadrivo>("frmquadrivo");
        QVERIFY(w);
        QCOMPARE(w->lbleventisel->text(), events);
        services_->calls.clear();
        services_->message_answers = {qd::ui::vbNo};
        click(w->cmdesci);
        QCOMPARE(questions(), QStringList{});
        QVERIFY(!form<frmquadrivo>("frmquadrivo"));

        // File > Lingua > Inglese, then the system reopened.
        QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        main_->mnuapri_Click();
        manager = form<qd::systems::ui::frmapri>("frmapri");
        manager->ListView1->select_item(item);
        manager->ListView1_Click();
        click(manager->cmdapri);
        w = form<frmquadrivo>("frmquadrivo");
        QVERIFY(w);
        choose_event(*w, 5, 2, "1,9");
        services_->calls.clear();
        services_->message_answers = {qd::ui::vbYes};
        click(w->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{kQuestionEnglish});
        QVERIFY(!form<frmquadrivo>("frmquadrivo"));
        QCOMPARE(qd::test::switch_language(*main_, "italiano"), QString());
    }

    void decomposition_asks_only_once_its_own_work_changed()
    {
        frmquadrivo* w = open_betting_window();
        QVERIFY(w);
        choose_event(*w, 2, 2, "2,5");
        choose_event(*w, 3, 2, "3");
        choose_event(*w, 4, 2, "2");
        choose_event(*w, 5, 2, "1,8");
        services_->calls.clear();

        // Handed over and left untouched: back to the betting window at once.
        click(w->Cmdscomposizione);
        auto* scomp = form<form_scomp>("form_scomp");
        QVERIFY(scomp);
        services_->calls.clear();
        click(scomp->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{});
        QVERIFY(!form<form_scomp>("form_scomp"));
        QVERIFY(w->isVisible());

        // A group developed: the close box asks; No keeps the decomposition.
        click(w->Cmdscomposizione);
        scomp = form<form_scomp>("form_scomp");
        QVERIFY(scomp);
        services_->calls.clear();
        QTest::mouseClick(scomp->Check1[0], Qt::LeftButton);
        QCoreApplication::processEvents();
        services_->calls.clear();
        services_->message_answers = {qd::ui::vbNo};
        qd::ui::window_frame(scomp)->close();
        QCoreApplication::processEvents();
        QCOMPARE(questions(), QStringList{kQuestion});
        QCOMPARE(form<form_scomp>("form_scomp"), scomp);
        services_->message_answers = {qd::ui::vbYes};
        click(scomp->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{kQuestion});
        QVERIFY(!form<form_scomp>("form_scomp"));
        QVERIFY(w->isVisible());

        // The betting window itself still holds its unsaved odds.
        services_->message_answers = {qd::ui::vbYes};
        click(w->cmdesci);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(questions(), QStringList{kQuestion});
    }
};

QTEST_MAIN(UnsavedSystemTest)
#include "unsaved_system_test.moc"
