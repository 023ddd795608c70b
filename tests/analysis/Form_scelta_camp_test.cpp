// The analysis chooser driven offscreen as a user does it: set-up over
// archived seasons, a cup match picked archive by archive, CALCOLO, the
// betting window's coloured statistics grid; the picker's files and refusals.
#include <QListView>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "analysis/ui/Form_scelta_camp.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/window_registry.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::analysis;
using qd::analysis::ui::Form_scelta_camp;
using qd::betting::ui::frmquadrivo;

namespace {

qd::test::FootballSeason open_from(qd::test::FootballSeason s, int day)
{
    for (auto& d : s.match_days)
        if (d.number >= day)
            for (auto& m : d.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::nullopt;
    return s;
}

// The cup season with every result from the first "Round of 16" match on
// removed: the open date is that match's date.
qd::test::CupSeason open_from_round(qd::test::CupSeason s, const std::string& round)
{
    bool open = false;
    for (auto& m : s.matches) {
        open = open || m.round == round;
        if (open) m.match.ft_home = m.match.ft_away = m.match.ht_home = m.match.ht_away = std::nullopt;
    }
    return s;
}

}  // namespace

class FormSceltaCampTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    qd::test::FootballSeason france_, germany_;
    qd::test::CupSeason cup_;
    std::string cup_file_;

private slots:
    void initTestCase()
    {
        const auto fr = qd::test::shared_data_file("openfootball/2019-20/fr.1.json");
        const auto de = qd::test::shared_data_file("openfootball/2019-20/de.1.json");
        const auto cl = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
        if (fr.empty() || de.empty() || cl.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        france_ = open_from(qd::test::load_football_season(fr), 29);
        germany_ = open_from(qd::test::load_football_season(de), 30);
        cup_ = open_from_round(qd::test::load_cup_season(cl), "Round of 16");
        qd::betting::ui::register_frmquadrivo();
        qd::analysis::ui::register_Form_scelta_camp();
    }
    void init()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::test::archive_league(dir_->str(), "FR1", "2019/2020", france_);
        qd::test::archive_league(dir_->str(), "GE1", "2019/2020", germany_);
        cup_file_ = qd::test::archive_cup(dir_->str(), "Uefa Champions League", "2019/2020", cup_);
        qd::test::rebuild_lists(dir_->str());
    }
    void cleanup()
    {
        for (const char* name : {"frmquadrivo", "Form_scelta_camp"})
            if (auto* f = dynamic_cast<qd::ui::Form*>(qd::ui::find_form(name))) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope_.reset();
        dir_.reset();
    }

    void leagues_and_a_cup_match_give_the_coloured_statistics_grid()
    {
        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        QVERIFY(chooser);
        chooser->show();
        QVERIFY(!chooser->cmdconferma_camp->isEnabled());  // commands wait for the set-up
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        QVERIFY(chooser->cmdconferma_camp->isEnabled());
        QVERIFY(chooser->Option1[1]->isChecked());  // a fresh chooser starts by date
        // The two modes are one choice: option buttons, not two check boxes.
        for (QWidget* o : chooser->Option1) QVERIFY(qobject_cast<QRadioButton*>(o));
        QCOMPARE(chooser->cmbgior_camp[7]->Text(), QString("29"));
        QCOMPARE(chooser->Check1[7]->Value(), 1);
        QCOMPARE(chooser->Check1[9]->Value(), 1);
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        QVERIFY(chooser->cmbgior_camp[7]->isEnabled());
        QVERIFY(!chooser->txtData->isEnabled());

        // The cups box with nothing chosen opens the picker and unticks itself.
        QTest::mouseClick(chooser->Check1[45], Qt::LeftButton);
        QCOMPARE(chooser->Check1[45]->Value(), 0);
        QVERIFY(chooser->Frame_comp->isVisible());
        // The archive's first showing ticks its first open date and the day after.
        chooser->ListView1_Click(1);
        QVERIFY(!chooser->chosen_list().empty());
        const std::size_t chosen = chooser->chosen_list().size();
        QCOMPARE(chooser->lbltitologriglia->text(), QString("Partite Selezionate  (%1)").arg(chosen));
        QTest::mouseClick(chooser->cmdconferma, Qt::LeftButton);
        QVERIFY(!chooser->Frame_comp->isVisible());
        QCOMPARE(chooser->Check1[45]->Value(), 1);
        const auto written = read_cup_choices(mod_var::archive_folder);
        QCOMPARE(written.size(), chosen);
        QCOMPARE(written[0].archive_file, cup_file_);

        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        auto* bet = dynamic_cast<frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        QVERIFY(bet);
        QVERIFY(bet->isVisible());
        QVERIFY(!chooser->isVisible());
        const qd::ui::FlexGrid& g = *bet->MSFlexGrid1;
        QCOMPARE(g.Rows(), static_cast<int>(2 + 10 + 9 + chosen));
        bool coloured_text = false;
        for (int r = 2; r < g.Rows(); ++r)
            for (int c = 2; c <= 64; ++c) {
                QCOMPARE(g.cell_back_color(r, c), QColor((band_colour(c) >> 16) & 0xFF, (band_colour(c) >> 8) & 0xFF,
                                                         band_colour(c) & 0xFF));
                const QColor fore = g.cell_fore_color(r, c);
                coloured_text = coloured_text || fore == QColor(255, 0, 0) || fore == QColor(0, 0, 255);
            }
        QVERIFY(coloured_text);
        QCOMPARE(bet->MSFlexGrid3->TextMatrix(2, 1), QString::fromStdString(bet->model().analysed_matches[0].match_league_label).left(15));
    }

    // The chooser opens with the betting window loaded beside it, hidden (as
    // "Gestione Scommesse > Calcio" does). Its close box, like "Esci", takes
    // both away: a hidden betting window left loaded would keep the main menus
    // disabled with no window on the screen.
    void the_close_box_takes_the_hidden_betting_window_away()
    {
        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        QVERIFY(chooser);
        chooser->show();
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        QVERIFY(qd::shell::ui::create_window("frmquadrivo"));
        QVERIFY(!qd::ui::find_form("frmquadrivo")->isVisible());
        chooser->close();
        QCoreApplication::processEvents();
        QVERIFY(!qd::ui::find_form("Form_scelta_camp"));
        QVERIFY(!qd::ui::find_form("frmquadrivo"));
    }

    // The date box's handlers (each typed key, the editing finished) run
    // through the one procedure of handlers, as a command of the chooser.
    void the_date_box_runs_its_handlers_through_run_handler()
    {
        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        QVERIFY(chooser);
        chooser->show();
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        QVERIFY(chooser->txtData->isEnabled());
        chooser->activateWindow();
        QApplication::setActiveWindow(chooser);
        chooser->txtData->setFocus(Qt::OtherFocusReason);
        chooser->txtData->selectAll();
        const QString typed = "1/3/2020";
        const auto before = qd::ui::handlers_run_for(chooser);
        QTest::keyClicks(chooser->txtData, typed);
        const auto after_typing = qd::ui::handlers_run_for(chooser);
        QVERIFY2(after_typing >= before + typed.size(), "a typed key's handler ran outside run_handler");
        QTest::keyClick(chooser->txtData, Qt::Key_Return);
        QVERIFY2(qd::ui::handlers_run_for(chooser) > after_typing, "the editing finished ran outside run_handler");
        QCOMPARE(chooser->txtData->text(), QString("01/03/2020"));
    }

    void picker_ticks_untick_removal_and_refusal()
    {
        // An archive whose team holds a double quote: refused, with a message.
        qd::test::CupSeason odd;
        qd::test::SeasonMatch m;
        m.date = qd::rt::Date{2030, 1, 10};
        m.match.home_team = "Real \"Madrid\"";
        m.match.away_team = "Inter";
        odd.matches = {m};
        const std::string odd_file = qd::test::archive_cup(dir_->str(), "Coppa Strana", "2029/2030", odd);
        qd::test::rebuild_lists(dir_->str());

        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        QVERIFY(chooser);
        chooser->campionati_tutti();
        int odd_item = 0, cl_item = 0;
        for (int i = 1; i <= chooser->ListView1->count(); ++i) {
            const QString file = chooser->ListView1->ListItems(i)->SubItems(2);
            if (file.toStdString() == odd_file) odd_item = i;
            if (file.toStdString() == cup_file_) cl_item = i;
        }
        QVERIFY(odd_item > 0 && cl_item > 0);
        chooser->ListView1_Click(odd_item);
        QVERIFY(chooser->chosen_list().empty());
        QVERIFY(!services_->calls_of("message_box").empty());

        chooser->ListView1_Click(cl_item);
        const std::size_t first = chooser->chosen_list().size();
        QVERIFY(first > 0);
        // Showing it again appends nothing.
        chooser->ListView1_Click(cl_item);
        QCOMPARE(chooser->chosen_list().size(), first);
        // Ticking a chosen match again adds a second row; unticking removes one.
        chooser->set_match_tick(1, true);
        chooser->set_match_tick(1, true);
        QCOMPARE(chooser->chosen_list().size(), first + 2);
        chooser->set_match_tick(1, false);
        QCOMPARE(chooser->chosen_list().size(), first + 1);
        // Removing every chosen match: the archive unticks them and cancel.dat
        // names each one found.
        chooser->mnututte_Click();
        QVERIFY(chooser->chosen_list().empty());
        QCOMPARE(chooser->lbltitologriglia->text(), QString("Partite Selezionate  (0)"));
        const std::string cancelled = qd::rt::read_file_bytes(dir_->str() + "/cancel.dat");
        QCOMPARE(static_cast<std::size_t>(std::count(cancelled.begin(), cancelled.end(), '\n')), first + 1);
        // Conferma with nothing chosen writes no templist.dat.
        chooser->cmdconferma_Click();
        QVERIFY(!std::filesystem::exists(dir_->path() / "templist.dat"));
        QCOMPARE(chooser->Check1[45]->Value(), 0);
    }
};

QTEST_MAIN(FormSceltaCampTest)
#include "Form_scelta_camp_test.moc"
