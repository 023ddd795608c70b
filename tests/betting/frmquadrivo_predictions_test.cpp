// The predictions commands of the football betting window offscreen: the
// level buttons, a run over the window's grid, the pyramid's refusal and the
// probability tables printed from the print panel.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "predictions/ui/frm_pronostici.h"
#include "shell/mod_var.h"
#include "tests/betting/working_table_fixture.h"

using qd::betting::ui::frmquadrivo;
using qd::ui::ScriptedUiServices;

class FrmquadrivoPredictionsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // The window over three cup matches: the first two with a home win
    // forecast of 75 and 80, the third of 40.
    std::unique_ptr<frmquadrivo> open_window()
    {
        const auto tmp = std::filesystem::path(dir_->path().toStdString()) / "tmp.mdb";
        qd::test::write_working_table(tmp, {{"Alfa", "Beta", {}, std::nullopt, std::nullopt},
                                            {"Gamma", "Delta", {}, std::nullopt, std::nullopt},
                                            {"Epsilon", "Zeta", {}, std::nullopt, std::nullopt}});
        {
            qd::db::Database d = qd::db::Database::open(tmp);
            d.execute("UPDATE TMP SET [3]=75, [4]=15, [5]=10 WHERE [171]=1");
            d.execute("UPDATE TMP SET [3]=80, [4]=12, [5]=8 WHERE [171]=2");
            d.execute("UPDATE TMP SET [3]=40, [4]=30, [5]=30 WHERE [171]=3");
        }
        std::unique_ptr<frmquadrivo> w(new frmquadrivo);
        w->iniz();
        for (const char* home : {"Alfa", "Gamma", "Epsilon"}) {
            qd::analysis::AnalysedMatch m;
            m.home_team = home;
            m.match_league_label = "Champ. L.";
            m.match_print_label = "Champ. L.";
            m.slot = 45;
            w->model().analysed_matches.push_back(m);
        }
        w->open_working_table(tmp.string());
        w->carica_quote();
        w->popola_griglia_tot(false);
        return w;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        mod_var::program_folder = dir_->path().toStdString();
        mod_var::archive_folder = mod_var::program_folder + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
    }
    void cleanup()
    {
        if (auto* p = qd::ui::find_form("frm_pronostici")) p->Unload();
        scope_.reset();
        dir_.reset();
    }

    void pronostici_shows_and_hides_the_two_level_buttons_beside_it()
    {
        auto w = open_window();
        w->resize(900, 700);
        w->show();
        QVERIFY(!w->cmd_probAlta->isVisible());
        w->cmd_pronostici->click();
        QVERIFY(w->cmd_probAlta->isVisible());
        QVERIFY(w->cmd_probMedia->isVisible());
        QCOMPARE(w->cmd_probAlta->geometry().bottom() + 1, w->cmd_probMedia->geometry().top());
        QVERIFY(w->cmd_probAlta->x() > w->cmd_pronostici->mapTo(w.get(), QPoint(0, 0)).x());
        w->cmd_pronostici->click();
        QVERIFY(!w->cmd_probAlta->isVisible());
    }

    // The compact chooser's run: the window hidden, no question; the matches
    // at 70 or more are kept, whatever the grid shows (typed odds included).
    void a_run_from_the_hidden_window_keeps_the_matches_above_the_threshold()
    {
        auto w = open_window();
        w->statistics_grid().odds_view = true;
        w->AvviaPronosticiAlti();
        QVERIFY(services_->calls_of("message_box").empty());
        auto* p = dynamic_cast<frm_pronostici*>(qd::ui::find_form("frm_pronostici"));
        QVERIFY(p != nullptr);
        QCOMPARE(p->table().size(), std::size_t{2});
        QVERIFY(w->statistics_grid().odds_view);
    }

    void a_run_with_fewer_than_two_matches_says_so()
    {
        auto w = open_window();
        w->AvviaPronosticiMedi();  // 62: still only two matches, so shown
        QVERIFY(qd::ui::find_form("frm_pronostici") != nullptr);
        qd::ui::find_form("frm_pronostici")->Unload();
        qd::db::Database d = qd::db::Database::open(std::filesystem::path(dir_->path().toStdString()) / "tmp.mdb");
        d.execute("UPDATE TMP SET [3]=50 WHERE [171]=2");
        w->popola_griglia_tot(false);
        w->AvviaPronosticiAlti();
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(services_->calls_of("message_box")[0].text.contains("Pronostici Statisticamente non Ricavabili"));
        QVERIFY(qd::ui::find_form("frm_pronostici") == nullptr);
    }

    void the_pyramid_needs_eighteen_matches()
    {
        auto w = open_window();
        w->cmd_piramide->click();
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(services_->calls_of("message_box")[0].text.contains("Minimo 18 partite"));
        QVERIFY(qd::ui::find_form("Form_piramide") == nullptr);
    }

    void the_print_panel_prints_the_ticked_tables_and_its_boxes_take_digits_only()
    {
        auto w = open_window();
        w->resize(900, 700);
        w->show();
        w->Command10_Click();
        QCOMPARE(w->txtallapart->Text(), QString("3"));
        w->txtdallapart->clear();
        QTest::keyClicks(w->txtdallapart, "2a-,");
        QCOMPARE(w->txtdallapart->Text(), QString("2"));
        QTest::keyClick(w->txtdallapart, Qt::Key_Backspace);
        QCOMPARE(w->txtdallapart->Text(), QString());
        QTest::keyClicks(w->txtdallapart, "2");
        w->check_st_pr[0]->setChecked(true);
        w->check_st_pr[1]->setChecked(false);
        w->check_st_pr[2]->setChecked(true);
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        w->cmd_stampa_pr->click();
        QCOMPARE(rec->documents_ended(), 2);
        bool second = false, first = false;
        for (const auto& t : rec->texts()) {
            second = second || t.text == "Gamma";
            first = first || t.text == "Alfa";
        }
        QVERIFY(second);
        QVERIFY(!first);  // the range starts at the second row
        QVERIFY(!w->pic_st_pr->isVisible());
    }
};

QTEST_MAIN(FrmquadrivoPredictionsTest)
#include "frmquadrivo_predictions_test.moc"
