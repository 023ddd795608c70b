// The win checks of the football decomposition window offscreen: the real
// check against a small league archive, the winnings panel and its "Esci",
// the simulation column with its check, cancel and blink.
#include <QFileInfo>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "platform/ui/forms.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_scomp;

// Each test slot runs between init and cleanup, so it gets its own temporary folder and its own
// scripted services. The football tests build their data with write_league and open_window. The
// Formula 1 test goes through the main window instead, the only case that fills main_. Clicks
// drive the window and the blink timer is ticked by hand, so the outcome does not hang on real
// time.
class FormScompWincheckTest : public QObject {
    Q_OBJECT
    MDIForm1* main_ = nullptr;
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // Day 1: Alfa-Beta 2-1, Gamma-Delta 0-0 (or no result).
    void write_league(const char* gamma_goals)
    {
        // The file name used here must stay equal to lblcod_tag in open_window, since the rows
        // find their results through it.
        const std::string folder = mod_var::archive_folder;
        // Removing a file that does not exist is no error, so this also works in a fresh folder.
        fs::remove(fs::path(folder) / "ca0001.mdb");
        qd::archives::create_league_database(fs::path(folder) / "ca0001.mdb", {"ITA", "2021/2022", 4, 2});
        auto league = qd::archives::apri(folder, "ca0001.mdb", 4);
        qd::archives::MatchDay day{1, {}};
        day.matches.push_back({"Alfa", "Beta", "2", "1", "1", "0", std::nullopt});
        // Only Gamma's goals vary: "0" completes a 0-0 draw, while " " leaves the match without a
        // result.
        day.matches.push_back({"Gamma", "Delta", gamma_goals, "0", "0", "0", std::nullopt});
        QVERIFY(league.write_match_day(day));
    }

    // Three rows: Alfa-Beta "1" (won), Gamma-Delta "NG" (won), Gamma-Delta
    // "1" (lost); group 2 ticked and developed at odds 2.
    std::unique_ptr<form_scomp> open_window()
    {
        // The rows are written straight into the model, without the betting window. The caller
        // owns the returned window, which is therefore destroyed when the test slot returns,
        // before cleanup runs.
        auto w = std::make_unique<form_scomp>();
        auto& m = w->model();
        const char* texts[3][4] = {{"Alfa-Beta", "R.F.(90°)", "1", "Alfa"},
                                   {"Gamma-Delta", "GG/NG", "NG", "Gamma"},
                                   {"Gamma-Delta", "R.F.(90°)", "1", "Gamma"}};
        for (int r = 0; r < 3; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = texts[r][0];
            row.lblsel = texts[r][1];
            row.lblev = texts[r][2];
            row.lblquote = "  2,00";
            row.lblcod_tag = "ca0001.mdb";
            row.lblserie_tag = "1";
            row.load_id = r + 1;
        }
        // The number of rows filled above, kept as text; change it together with the loop.
        m.frame2_tag = "3";
        w->ridimensiona_quote();
        w->carica_strPartite(0);
        w->carica_quote();
        w->calcolo_gruppi_int();
        w->resize(1000, 600);
        w->show();
        // Check1[0] is the group of 2. Three rows give the pairs (1,2), (1,3) and (2,3), and the
        // tests rely on that order when they read a bet number from the grid.
        QTest::mouseClick(w->Check1[0], Qt::LeftButton);
        return w;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        // Reloaded after the folder and the language are set, because the tests compare Italian
        // captions and messages.
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        // From here message boxes are recorded in services_ instead of waiting for a user, who
        // would never answer offscreen.
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
    }
    void cleanup()
    {
        // The loop walks a copy of the list, so a form that leaves the list while unloading cannot
        // upset the iteration.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        // No event loop runs here, so deletions put off with deleteLater are carried out
        // explicitly, while the main window and the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Null in the football tests, where delete does nothing. It is set back to null so that
        // the next cleanup does not delete the same window again.
        delete main_;
        main_ = nullptr;
        // Released after the forms, so whatever they ask for while closing still reaches the
        // scripted services; the folder goes last.
        scope_.reset();
        dir_.reset();
    }

    void real_check_lists_winners_and_esci_gives_the_window_back()
    {
        write_league("0");
        auto w = open_window();
        QCOMPARE(w->model().groups[0].table.size(), std::size_t{3});
        w->model().rows[2].won = true;  // a stale mark of an uncancelled simulation
        // Taken before the check, which changes the window's width to 9510 twips; "Esci" must
        // bring back both measures.
        const double width_before = qd::ui::width_twips(w.get());
        const double height_before = qd::ui::height_twips(w.get());
        QTest::mouseClick(w->wincheck.cmdcontrollo, Qt::LeftButton);
        // No message means that a result was found for every row.
        QVERIFY(services_->calls_of("message_box").empty());
        QVERIFY(w->wincheck.pic_vincite->isVisible());
        QVERIFY(!w->Frame2->isVisible());
        QVERIFY(!w->Frame5->isVisible());
        // Only (1,2) wins: the stale mark of row 3 is gone.
        QVERIFY(!w->model().rows[2].won);
        // One heading row plus one winning bet.
        QCOMPARE(w->wincheck.MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(0, 0), QString("N. Scomm."));
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(1, 0), QString("1"));
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(1, 1), QString("2"));
        // The product of the two odds: 2,00 x 2,00 = 4,00.
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(1, 2), QString::fromUtf8("€ 4,00"));
        QCOMPARE(w->wincheck.lbltotalevincenti->text(), QString("1"));
        QCOMPARE(w->wincheck.lbltotalevincita->text(), QString::fromUtf8("€ 4,00"));
        QCOMPARE(qd::ui::width_twips(w.get()), 9510.0);

        QTest::mouseClick(w->wincheck.Command16, Qt::LeftButton);
        QVERIFY(!w->wincheck.pic_vincite->isVisible());
        QVERIFY(w->Frame2->isVisible());
        QVERIFY(w->Frame5->isVisible());
        QCOMPARE(qd::ui::width_twips(w.get()), width_before);
        QCOMPARE(qd::ui::height_twips(w.get()), height_before);
        // Only the heading is left, so the winners of this check do not linger into the next.
        QCOMPARE(w->wincheck.MSFlexGrid2->Rows(), 1);
    }

    void a_missing_result_stops_with_the_message_and_changes_nothing()
    {
        write_league(" ");
        auto w = open_window();
        // Marked beforehand to show that a check that stops leaves earlier marks alone, whereas a
        // completed one replaces them.
        w->model().rows[0].won = true;
        QTest::mouseClick(w->wincheck.cmdcontrollo, Qt::LeftButton);
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("Non risultano aggiornati"));
        QCOMPARE(boxes[0].title, QString("Quadrivo Orbis 2012"));
        QVERIFY(!w->wincheck.pic_vincite->isVisible());
        QVERIFY(w->model().rows[0].won);
        QVERIFY(!w->model().rows[1].won);
        QVERIFY(w->wincheck.cmdcontrollo->isEnabled());
    }

    void simulation_tick_check_cancel_and_blink()
    {
        write_league("0");
        auto w = open_window();
        QTest::mouseClick(w->wincheck.Command3, Qt::LeftButton);
        QVERIFY(w->wincheck.frameSimul->isVisible());
        // One tick box per filled row: indexes 0 to 2 show, index 3 stays hidden.
        QVERIFY(w->wincheck.Checksimul[2]->isVisible());
        QVERIFY(!w->wincheck.Checksimul[3]->isVisible());
        // Five ticks of the blink, counted again below after the cancel.
        for (int i = 0; i < 5; ++i) w->Timer1_Timer();
        // Rows 1 and 3 are declared won. Row 3 loses in the archive, so a win for it can only come
        // from the simulation.
        w->wincheck.Checksimul[0]->setChecked(true);
        w->wincheck.Checksimul[2]->setChecked(true);
        QTest::mouseClick(w->wincheck.lblctrlsimul[1], Qt::LeftButton);
        QVERIFY(w->wincheck.pic_vincite->isVisible());
        QCOMPARE(w->wincheck.MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(1, 0), QString("2"));  // (1,3)
        QVERIFY(w->model().rows[2].won);
        QTest::mouseClick(w->wincheck.Command16, Qt::LeftButton);
        QVERIFY(w->wincheck.Checksimul[0]->isChecked());  // the ticks stay after "Esci"

        // Label 0 cancels the simulation and label 1 above runs its check. Cancelling clears the
        // marks of bets and rows but keeps the blink count.
        QTest::mouseClick(w->wincheck.lblctrlsimul[0], Qt::LeftButton);
        QVERIFY(!w->wincheck.frameSimul->isVisible());
        QVERIFY(!w->wincheck.Timer1->isActive());
        for (const auto& bet : w->model().groups[0].table) QVERIFY(!bet.won());
        for (int r = 0; r < 3; ++r) QVERIFY(!w->model().rows[static_cast<std::size_t>(r)].won);
        QCOMPARE(w->wincheck.simulation.blink.count, 5);

        // The next opening blinks for the remaining 46 ticks and leaves the picture shown.
        QTest::mouseClick(w->wincheck.Command3, Qt::LeftButton);
        QVERIFY(!w->wincheck.Checksimul[0]->isChecked());
        int ticks = 0;
        // The limit of 100 ends the loop even if the timer never stops.
        while (w->wincheck.Timer1->isActive() && ticks < 100) {
            w->Timer1_Timer();
            ++ticks;
        }
        // The blink lasts 51 ticks over all openings: 5 were spent before the cancel, so 51 - 5 =
        // 46 remain.
        QCOMPARE(ticks, 46);
        QVERIFY(w->wincheck.Image2->isVisible());
    }

    void formula1_real_check_in_english_then_simulation_cancel_keeps_the_bets()
    {
        // Grand prix 1 at Monza, the coming one of the picker.
        const std::string folder = mod_var::archive_folder;
        const std::string file = qd::test::archive_f1_championship(folder, {"Alonso", "Button", "Vettel"}, "Monza");
        qd::test::register_f1_road();
        // Held in the member rather than a local, so cleanup still deletes it when a check ends
        // the test early.
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        // Set again after the main window has loaded, so that the test's own folder is the one in
        // force.
        mod_var::archive_folder = folder;
        QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        // Winner (won), not classified (won), winner (lost), priced in the betting window.
        std::vector<qd::test::F1Pick> picks = {{"Alonso", "2,00", std::nullopt, 7},
                                               {"Button", "2,00", std::nullopt, 6},
                                               {"Vettel", "2,00", std::nullopt, 7}};
        auto* w = qd::test::decompose_f1(*main_, folder, picks);
        // The recorded messages become the failure text, which tells why no window was opened.
        QStringList said;
        for (const auto& c : services_->calls_of("message_box")) said << c.text;
        QVERIFY2(w, qPrintable(said.join("|")));
        // Emptied so that the later look at the message boxes sees only those of the win check.
        services_->calls.clear();
        // The race is run: Alonso first, Button not classified, Vettel second.
        {
            // The inner block closes the archive before the win check reads it.
            auto database = qd::archives::open_f1_archive(folder, file, false);
            const qd::rt::Date day = *qd::rt::parse_date_dmy("27/03/2011");
            const char* rows[][3] = {{"Alonso", "1", "1"}, {"Button", "2", "100"}, {"Vettel", "3", "2"}};
            for (const auto& r : rows) {
                QVERIFY(qd::archives::write_position(database, day, r[0], qd::archives::PositionKind::Start, r[1]));
                QVERIFY(qd::archives::write_position(database, day, r[0], qd::archives::PositionKind::Arrival, r[2]));
            }
        }
        // Unticks every group but the pairs, so the expected single winner is counted among bets
        // of 2 alone.
        for (int g = 1; g < 12; ++g)
            if (w->Check1[static_cast<std::size_t>(g)]->isChecked())
                QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        QVERIFY(w->Check1[0]->isChecked());
        // As read back from a file: the English text alone.
        w->model().rows[0].event_code = 0;
        w->model().rows[0].lblev = "GP Winner";
        QTest::mouseClick(w->wincheck.cmdcontrollo, Qt::LeftButton);
        QVERIFY2(services_->calls_of("message_box").empty(),
                 qPrintable(services_->calls_of("message_box").empty() ? QString() : services_->calls_of("message_box")[0].text));
        QVERIFY(w->wincheck.pic_vincite->isVisible());
        QCOMPARE(w->wincheck.MSFlexGrid2->TextMatrix(0, 1), QString("Group of"));
        // Rows 1 and 2 win and row 3 loses, so of the three pairs only (1,2) pays.
        QCOMPARE(w->wincheck.MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->wincheck.lbltotalevincenti->text(), QString("1"));
        QCOMPARE(w->model().f1_tables[0].at(1).won_flag, std::int16_t{-1});
        QTest::mouseClick(w->wincheck.Command16, Qt::LeftButton);
        QVERIFY(w->Frame2->isVisible());

        QTest::mouseClick(w->wincheck.Command3, Qt::LeftButton);
        QVERIFY(w->wincheck.Image2->isVisible());  // shown at once
        QTest::mouseClick(w->wincheck.lblctrlsimul[0], Qt::LeftButton);
        QVERIFY(!w->model().rows[0].won);
        // Unlike the football bets, whose marks the cancel clears, the Formula 1 bet keeps the -1
        // set by the real check; only the row marks go.
        QCOMPARE(w->model().f1_tables[0].at(1).won_flag, std::int16_t{-1});
        // The windows are closed before the language changes back, while the main window that
        // performs the switch is still alive.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(qd::test::switch_language(*main_, "italiano"), QString());
    }
};

// The Q_OBJECT class is defined in a source file, so its moc file has to be included here, after
// the class.
QTEST_MAIN(FormScompWincheckTest)
#include "form_scomp_wincheck_test.moc"
