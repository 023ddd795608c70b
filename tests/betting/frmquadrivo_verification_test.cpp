// The result checks of the football betting window offscreen: the winners
// panel and its closing, the missing-results panel, the grid links.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "archives/league_database.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "tests/betting/betting_window_env.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/program_language.h"

using namespace qd::betting;
using qd::betting::ui::frmquadrivo;
using qd::test::FixtureMatch;
using qd::ui::ScriptedUiServices;

class FrmquadrivoVerificationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // A league archive of four teams: day 1 Alfa-Beta 2-1 and Gamma-Delta
    // given by `second`, day 2 empty.
    void write_league(const char* second_home_goals)
    {
        const std::string folder = mod_var::archive_folder;
        std::filesystem::remove(std::filesystem::path(folder) / "ca0001.mdb");
        qd::archives::create_league_database(std::filesystem::path(folder) / "ca0001.mdb", {"ITA", "2021/2022", 4, 2});
        auto league = qd::archives::apri(folder, "ca0001.mdb", 4);
        qd::archives::MatchDay day{1, {}};
        day.matches.push_back({"Alfa", "Beta", "2", "1", "1", "0", std::nullopt});
        day.matches.push_back({"Gamma", "Delta", second_home_goals, "0", "0", "0", std::nullopt});
        QVERIFY(league.write_match_day(day));
    }

    // The window after a search over the two matches with the given events;
    // the bets generated.
    frmquadrivo* open_window(std::vector<std::pair<int, std::string>> first,
                             std::vector<std::pair<int, std::string>> second)
    {
        const auto tmp = std::filesystem::path(dir_->path().toStdString()) / "tmp.mdb";
        qd::test::write_working_table(tmp, {{"Alfa", "Beta", first, std::nullopt, std::nullopt},
                                            {"Gamma", "Delta", second, std::nullopt, std::nullopt}});
        auto* w = new frmquadrivo;
        w->iniz();
        w->open_working_table(tmp.string());
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        counts[1] = static_cast<int>(first.size());
        counts[2] = static_cast<int>(second.size());
        for (const char* home : {"Alfa", "Gamma"}) {
            qd::analysis::AnalysedMatch m;
            m.home_team = home;
            m.match_archive_file = "ca0001.mdb";
            m.match_day_number = 2;  // the teams stand on the day before
            m.match_league_label = "Ita - A";
            w->model().analysed_matches.push_back(m);
        }
        w->model().analysed_matches[0].away_team = "Beta";
        w->model().analysed_matches[1].away_team = "Delta";
        w->controllo_scommesse_generate();
        w->genera();
        w->resize(900, 700);
        w->show();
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
        mod_var::reset_system_conditions();
    }
    void cleanup()
    {
        scope_.reset();
        dir_.reset();
    }

    void winners_panel_shows_the_wins_and_esci_gives_the_size_back_twice() {
        write_league("3");
        // 1 and X on the first match (1 wins), 1 and 2 on the second (1 wins).
        std::unique_ptr<frmquadrivo> w(open_window({{3, "2,00"}, {4, "3,00"}}, {{3, "1,50"}, {5, "4,00"}}));
        QCOMPARE(w->model().bets.size(), std::size_t{4});
        const QSize before = w->size();
        for (int round = 0; round < 2; ++round) {
            w->Command14->click();
            QVERIFY(w->pic_vincite->isVisible());
            QVERIFY(!w->MSFlexGrid1->isVisible());
            QCOMPARE(w->MSFlexGrid2->Rows(), 2);
            QCOMPARE(QString::fromStdString(w->MSFlexGrid2->text_utf8(1, 0)), QString("N. 1"));
            QCOMPARE(QString::fromStdString(w->MSFlexGrid2->text_utf8(1, 1)), QString::fromUtf8("€ 3,00"));
            QCOMPARE(w->lbltotalevincenti->text(), QString("1"));
            QCOMPARE(w->lbltotalevincita->text(), QString::fromUtf8("€ 3,00"));
            w->Command16->click();
            QVERIFY(!w->pic_vincite->isVisible());
            QVERIFY(w->Command14->isVisible());
            QCOMPARE(w->size(), before);
            QCOMPARE(w->MSFlexGrid2->Rows(), 1);
            QVERIFY(w->model().won_event_flags.empty());
        }
    }

    void a_match_without_result_is_listed_and_ok_closes_the_panel() {
        write_league(" ");
        std::unique_ptr<frmquadrivo> w(open_window({{3, "2,00"}}, {{3, "1,50"}}));
        const QSize before = w->size();
        w->Command14->click();
        QVERIFY(w->pic_aggiornate->isVisible());
        QCOMPARE(w->lblaggiornate.size(), std::size_t{1});
        QCOMPARE(w->lblaggiornate[0][0]->text(), QString("1"));
        QCOMPARE(w->lblaggiornate[0][1]->text(), QString("Ita - A"));
        QCOMPARE(w->lblaggiornate[0][2]->text(), QString("Gamma - Delta"));
        QCOMPARE(w->lblcampionato_0->text(), QString("Campionato In Corso"));
        QVERIFY(services_->calls_of("message_box").empty());
        // The panel is drawn whole inside the window, its list and "Ok" with it
        // (not a bar of the default child size on an empty window).
        const QRect panel = w->pic_aggiornate->geometry();
        QVERIFY2(panel.size().expandedTo(w->pic_aggiornate->minimumSizeHint()) == panel.size(),
                 qPrintable(QString("panel %1x%2").arg(panel.width()).arg(panel.height())));
        QVERIFY(w->rect().contains(panel));
        const QRect ok(w->Command17->mapTo(w.get(), QPoint(0, 0)), w->Command17->size());
        QVERIFY(panel.contains(ok));
        QVERIFY(ok.height() >= w->Command17->minimumSizeHint().height());
        // The list shows its row whole (up to 13 rows show without scrolling).
        const QWidget* list = w->lblaggiornate[0][0]->parentWidget()->parentWidget();  // the viewport
        QVERIFY(w->lblaggiornate[0][0]->geometry().bottom() < list->height());
        for (QLabel* l : w->lblaggiornate[0]) {
            const QRect cell(l->mapTo(w.get(), QPoint(0, 0)), l->size());
            QVERIFY2(panel.contains(cell) && cell.width() >= l->sizeHint().width(), qPrintable(l->text()));
        }
        w->Command17->click();
        QVERIFY(!w->pic_aggiornate->isVisible());
        QCOMPARE(w->size(), before);
    }

    // In English the list's heading names the season as the chooser shows it.
    void the_missing_results_heading_reads_in_english() {
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        write_league(" ");
        std::unique_ptr<frmquadrivo> w(open_window({{3, "2,00"}}, {{3, "1,50"}}));
        w->Command14->click();
        QVERIFY(w->pic_aggiornate->isVisible());
        QCOMPARE(w->lblcampionato_0->text(), QString("League Current"));
        w->Command17->click();
    }

    void no_winner_says_so_and_keeps_the_layout() {
        write_league("3");
        std::unique_ptr<frmquadrivo> w(open_window({{4, "2,00"}}, {{3, "1,50"}}));
        services_->message_answers.push_back(qd::ui::vbOK);
        w->Command14->click();
        QVERIFY(!w->pic_vincite->isVisible());
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(services_->calls_of("message_box")[0].text.contains("Non risultano scommesse vincenti."));
    }

    void the_links_mark_the_happened_events_of_the_grid() {
        write_league("3");
        std::unique_ptr<frmquadrivo> w(open_window({{3, "2,00"}}, {{3, "1,50"}}));
        auto& g = *w->MSFlexGrid1;
        if (g.Rows() < 4) g.setRows(4);
        if (g.Cols() < 90) g.setCols(90);
        g.setTextMatrix(2, 86, "2");
        g.setTextMatrix(2, 87, "1");
        g.setTextMatrix(3, 86, "");
        g.setTextMatrix(3, 87, "");
        const QColor blue(0, 0, 255);
        w->lblverris_Click(1);
        QCOMPARE(g.cell_back_color(2, 2), blue);   // "1"
        QCOMPARE(g.cell_back_color(2, 41), blue);  // "2-1"
        QVERIFY(g.cell_back_color(2, 3) != blue);  // "X"
        QVERIFY(g.cell_back_color(3, 2) != blue);
        // The column check after the general one leaves the sorted column alone.
        w->model().lblverris0_tag = "segnaA";
        w->lblverris_Click(0);
        QCOMPARE(g.cell_back_color(2, 14), blue);
        QVERIFY(g.cell_back_color(2, 2) != blue);
    }

    // "Verifica Percentuale": the general check, then a happened event beaten
    // by another event of its group on that row loses its mark; the marks
    // live with the statistics rows the grid shows.
    void the_percentage_link_takes_beaten_marks_off() {
        write_league("3");
        const auto tmp = std::filesystem::path(dir_->path().toStdString()) / "tmp.mdb";
        qd::test::write_working_table(tmp, {{"Alfa", "Beta", {}, std::nullopt, std::nullopt},
                                            {"Gamma", "Delta", {}, std::nullopt, std::nullopt}});
        {
            qd::db::Database d = qd::db::Database::open(tmp);
            // Alfa-Beta 2-1 (half time 1-1): "1" 40 against "X" 45; "Over" 70
            // against "Under" 30. Gamma-Delta without a result.
            d.execute("UPDATE TMP SET [3]=40, [4]=45, [5]=15, [29]=30, [30]=70, [173]=2, [174]=1, [175]=1, "
                      "[176]=1 WHERE [171]=1");
            d.execute("UPDATE TMP SET [3]=60, [4]=20, [5]=20 WHERE [171]=2");
        }
        std::unique_ptr<frmquadrivo> w(qd::test::BettingWindowEnv::open_window(tmp));
        w->resize(900, 700);
        w->show();
        auto& g = *w->MSFlexGrid1;
        QVERIFY(g.cell_source() != nullptr);
        const auto& m = w->statistics_grid();
        const auto row = w->statistics_row(2);
        QVERIFY(row.has_value());
        const QColor blue(0, 0, 255);

        w->lblverris_Click(1);
        QVERIFY(m.happened(*row, 2));   // "1"
        QVERIFY(m.happened(*row, 29));  // "Over"
        QVERIFY(m.happened(*row, 33));  // "X/1"
        QCOMPARE(g.cell_back_color(2, 2), blue);

        w->lblverris_Click(2);
        QVERIFY(!m.happened(*row, 2));  // beaten by "X" (45 > 40)
        QVERIFY(g.cell_back_color(2, 2) != blue);
        QVERIFY(m.happened(*row, 29));  // "Over" 70 beats "Under" 30: stays
        QCOMPARE(g.cell_back_color(2, 29), blue);
        const auto other = w->statistics_row(3);
        QVERIFY(other.has_value());
        for (int c = 2; c <= 64; ++c) QVERIFY(!m.happened(*other, c));

        // The column link afterwards: only the sorted column is marked.
        w->model().lblverris0_tag = "1";
        w->lblverris_Click(0);
        QVERIFY(m.happened(*row, 2));
        QVERIFY(!m.happened(*row, 29));
    }
};

QTEST_MAIN(FrmquadrivoVerificationTest)
#include "frmquadrivo_verification_test.moc"
