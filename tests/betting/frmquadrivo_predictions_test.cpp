// The football betting window's team view and predictions commands, in the
// program started offscreen with the demo archives, reached as a user
// reaches them: "Gestione Scommesse > Calcio", the chooser's CALCOLO, presses
// on the statistics grid, the window's own buttons. Checked: the windows that
// show, where they stand (child windows of the main window, none inside
// another), the main menus after each step, and that a press on a team never
// touches the system the user is building.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>
#include <set>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/ui/frmcampionati.h"
#include "betting/odds_entry.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "predictions/ui/Form_piramide.h"
#include "predictions/team_performance.h"
#include "predictions/ui/frm_pronostici.h"
#include "shell/mod_var.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "tests/shell/program_session.h"

using qd::betting::ui::frmquadrivo;
using qd::test::ProgramSession;
using qd::ui::FlexGrid;

namespace {

QString translated(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }

// What a press on a team must leave as it was: the grid's current cell and
// selection, the chosen events, the counts, the bets and their stakes.
struct SystemState {
    int row = 0, col = 0, row_sel = 0, col_sel = 0;
    std::vector<int> stored;
    QString matches, events, bets, total;
    std::size_t generated = 0;
    std::vector<qd::rt::Cents> stakes;
    bool stabilised = false;

    static SystemState of(frmquadrivo& w)
    {
        SystemState s;
        const FlexGrid& g = *w.MSFlexGrid1;
        s.row = g.Row(), s.col = g.Col(), s.row_sel = g.RowSel(), s.col_sel = g.ColSel();
        s.stored = qd::betting::odds_field_counts(w.model().working_database);
        s.matches = w.lblpartsel->text();
        s.events = w.lbleventisel->text();
        s.bets = w.lblscomgen->text();
        s.total = w.lbltotoalescomm_0->text();
        s.generated = w.model().bets.size();
        s.stakes = w.model().bets.bet_stakes;
        s.stabilised = w.Command18->isVisible();
        return s;
    }
    bool operator==(const SystemState&) const = default;
};

}  // namespace

class FrmquadrivoPredictionsTest : public QObject {
    Q_OBJECT
    ProgramSession program_;

    frmquadrivo* betting_window()
    {
        frmquadrivo* w = program_.open_betting_window();
        if (w) QCoreApplication::processEvents();
        return w;
    }

    // Odds on three matches, four events: two integral bets, generated and
    // stabilised, as a user does it with presses, typed odds and buttons.
    void build_a_system(frmquadrivo& w)
    {
        FlexGrid& g = *w.MSFlexGrid1;
        const struct {
            int row, col;
            const char* odds;
        } picks[] = {{2, 2, "2,5"}, {3, 2, "1,8"}, {4, 2, "3"}, {4, 3, "2"}};
        for (const auto& p : picks) {
            ProgramSession::press(g, p.row, p.col);
            QVERIFY(w.picquote->isVisible());
            ProgramSession::type_with_enter(w.cmbquota, p.odds);
            QVERIFY(!w.picquote->isVisible());
        }
        QCOMPARE(w.lblpartsel->text(), QString("3"));
        QCOMPARE(w.lbleventisel->text(), QString("4"));
        QTest::mouseClick(w.Command12, Qt::LeftButton);  // "Integrali"
        QCOMPARE(w.model().bets.size(), std::size_t{2});
        QTest::mouseClick(w.Command13, Qt::LeftButton);  // "Stabilizza Resa"
        QVERIFY(w.Command18->isVisible());
        QVERIFY(!w.model().bets.bet_stakes.empty());
    }

private slots:
    void initTestCase()
    {
        if (!program_.start(QD_LANG_MDB)) QSKIP("shared test data missing: ../shared/data/openfootball");
    }
    void cleanupTestCase() { program_.stop(); }
    void cleanup()
    {
        if (mod_var::current_language != "italiano") program_.main->mnuItaliano->trigger();
        program_.close_windows();
    }

    // Two presses on teams of league matches after a system was built: each
    // opens the league's standings with the results window beside it, for
    // the match pressed, whose team cell becomes current; the system and the
    // counts stay; no odds panel opens. "CHIUDI" closes both windows; the
    // betting window's "Esci" gives the menus back. In both languages.
    void a_team_press_shows_the_teams_and_keeps_the_system_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("italiano") << "italiano";
        QTest::newRow("inglese") << "inglese";
    }
    void a_team_press_shows_the_teams_and_keeps_the_system()
    {
        QFETCH(QString, language);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*program_.main, "inglese"), QString());
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        QCOMPARE(program_.standing(w), QString());
        QVERIFY(w->MSFlexGrid1->Rows() >= 8);
        build_a_system(*w);
        QCOMPARE(program_.take_messages(), QStringList());
        const SystemState before = SystemState::of(*w);
        QCOMPARE(program_.menus(), QString("D"));

        FlexGrid& g = *w->MSFlexGrid1;
        // The home team of match 5, then the away team of match 2 (a match
        // with a chosen event).
        const struct {
            int row, col;
        } presses[] = {{6, 0}, {3, 1}};
        for (const auto& p : presses) {
            const QString home = g.TextMatrix(p.row, 0), away = g.TextMatrix(p.row, 1);
            const QString label = w->MSFlexGrid3->TextMatrix(p.row, 1);
            ProgramSession::press(g, p.row, p.col);
            QCoreApplication::processEvents();
            QVERIFY2(!w->picquote->isVisible(), "a press on a team opened the odds panel");
            // The press makes the team's cell current, as a press on any
            // cell of a grid does; the system and its counts stay.
            SystemState after = SystemState::of(*w);
            QCOMPARE(after.row, p.row);
            QCOMPARE(after.col, p.col);
            after.row = before.row, after.col = before.col;
            after.row_sel = before.row_sel, after.col_sel = before.col_sel;
            QVERIFY(after == before);
            QCOMPARE(program_.take_messages(), QStringList());

            auto* league = ProgramSession::form<qd::archives::ui::frmcampionati>("frmcampionati");
            auto* results = ProgramSession::form<frmCasaFuoricasa>("frmCasaFuoricasa");
            QCOMPARE(program_.standing(league), QString());
            QCOMPARE(program_.standing(results), QString());
            QCOMPARE(program_.standing(w), QString());
            // The league of the match, in its standings; the button back to
            // the league list disabled.
            const auto target = qd::predictions::team_performance_target(label.toStdString());
            QVERIFY(target.kind == qd::predictions::PerformanceTarget::Kind::League);
            QCOMPARE(league->ListView1->SelectedItem()->SubItems(1).toStdString(), target.name);
            QVERIFY(league->picclssifica->isVisible());
            QVERIFY(!league->Command1->isEnabled());
            bool listed = false;
            for (int r = 0; r < league->MSFlexGrid1->Rows(); ++r) listed = listed || league->MSFlexGrid1->TextMatrix(r, 0) == home;
            QVERIFY2(listed, qPrintable(home + " is not in the standings"));
            // Beside it, as high: the home team's home matches, the away
            // team's away matches, each coloured by its result.
            const QMdiSubWindow* lf = qd::ui::mdi_frame_of(league);
            const QMdiSubWindow* rf = qd::ui::mdi_frame_of(results);
            QCOMPARE(rf->geometry().left(), lf->geometry().right() + 1);
            QCOMPARE(rf->geometry().top(), lf->geometry().top());
            QCOMPARE(rf->height(), lf->height());
            QVERIFY(results->MSFlexGrid1->Rows() > 1);
            QVERIFY(results->MSFlexGrid2->Rows() > 1);
            for (int r = 1; r < results->MSFlexGrid1->Rows(); ++r)
                QVERIFY2(results->MSFlexGrid1->TextMatrix(r, 1).startsWith(home + "-"),
                         qPrintable(results->MSFlexGrid1->TextMatrix(r, 1)));
            for (int r = 1; r < results->MSFlexGrid2->Rows(); ++r) {
                QVERIFY2(results->MSFlexGrid2->TextMatrix(r, 1).endsWith("-" + away),
                         qPrintable(results->MSFlexGrid2->TextMatrix(r, 1)));
                const QColor c = results->MSFlexGrid2->cell_back_color(r, 3);
                QVERIFY(c == QColor(0, 255, 0) || c == QColor(255, 131, 121));
            }
            // Every date, match and score shows whole, no grid wider than
            // the window, the whole window inside the client area.
            for (FlexGrid* rg : {results->MSFlexGrid1, results->MSFlexGrid2}) {
                for (int r = 0; r < rg->Rows(); ++r)
                    for (int c = 0; c < rg->Cols(); ++c)
                        QVERIFY2(rg->cut_cell_text(r, c).isEmpty(), qPrintable(rg->TextMatrix(r, c)));
                QVERIFY(rg->content_size_px().width() <= rg->width());
                QVERIFY(results->rect().contains(rg->geometry()));
            }
            QVERIFY(program_.main->mdiArea->viewport()->rect().contains(rf->geometry()));
            QVERIFY(program_.main->mdiArea->viewport()->rect().contains(lf->geometry()));
            QCOMPARE(results->MSFlexGrid1->TextMatrix(0, 0), translated("Data"));
            QCOMPARE(results->MSFlexGrid2->TextMatrix(0, 3), translated("R.Fin."));
            QCOMPARE(results->Command1->text(), translated("CHIUDI"));
            QCOMPARE(program_.menus(), QString("D"));
        }
        // "CHIUDI": both windows go; the betting window stays as it was.
        QTest::mouseClick(ProgramSession::form<frmCasaFuoricasa>("frmCasaFuoricasa")->Command1, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("frmCasaFuoricasa"));
        QVERIFY(!qd::ui::find_form("frmcampionati"));
        QCOMPARE(program_.standing(w), QString());
        SystemState after_closing = SystemState::of(*w);
        after_closing.row = before.row, after_closing.col = before.col;
        after_closing.row_sel = before.row_sel, after_closing.col_sel = before.col_sel;
        QVERIFY(after_closing == before);
        QCOMPARE(program_.menus(), QString("D"));
        // A press on a heading opens nothing; a press on a team again opens
        // the pair, and the betting window's "Esci" takes them away with it.
        ProgramSession::press(g, 0, 10);
        QVERIFY(!qd::ui::find_form("frmCasaFuoricasa"));
        QVERIFY(!w->picquote->isVisible());
        ProgramSession::press(g, 5, 0);
        QVERIFY(qd::ui::find_form("frmCasaFuoricasa"));
        QTest::mouseClick(w->cmdesci, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qd::ui::Forms().empty());
        QCOMPARE(program_.menus(), QString("E"));
        // The system was never saved: "Esci" asked first (the scripted answer leaves).
        QCOMPARE(program_.take_messages(),
                 QStringList{QString::fromStdString(
                     mod_var::translate_text("La scommessa non è stata salvata. Uscire senza salvare?"))});
    }

    // A right-button press on an event opens the odds panel for the cell
    // pressed, not for the cell an earlier left press made current.
    void a_right_press_on_an_event_acts_on_the_cell_pressed()
    {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        FlexGrid& g = *w->MSFlexGrid1;
        ProgramSession::press(g, 2, 2);
        ProgramSession::type_with_enter(w->cmbquota, "2,5");
        ProgramSession::press(g, 5, 7, Qt::RightButton);
        QVERIFY(w->picquote->isVisible());
        QCOMPARE(w->model().odds_panel->match_number, w->match_number_of_row(5));
        QCOMPARE(w->model().odds_panel->code, 8);
        QCOMPARE(w->model().odds_panel->mode, qd::betting::PanelMode::Impostazione);
        QTest::mouseClick(w->Command7, Qt::LeftButton);  // "Annulla"
        QCOMPARE(w->lbleventisel->text(), QString("1"));
    }

    // The advice a level gives before the predictions reads as the user's
    // language writes it: its question a sentence of its own. "No" leaves
    // the betting window as it was.
    void the_advice_before_the_predictions_reads_in_the_users_language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("advice");
        QTest::newRow("italiano") << "italiano"
                                  << QString::fromUtf8("Si Ricorda che i risultati migliori si ottengono analizzando "
                                                       "contemporaneamente più campionati con almeno 10 giornate "
                                                       "giocate!\r\nsi vuole continuare?");
        QTest::newRow("inglese") << "inglese"
                                 << QString("Remember that the best results come from analysing several leagues at "
                                            "once, each with at least 10 match days played!\r\nDo you want to go on?");
    }
    void the_advice_before_the_predictions_reads_in_the_users_language()
    {
        QFETCH(QString, language);
        QFETCH(QString, advice);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*program_.main, "inglese"), QString());
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        program_.take_messages();
        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
        program_.services->message_answers.push_back(qd::ui::vbNo);
        QTest::mouseClick(w->cmd_probAlta, Qt::LeftButton);
        QCOMPARE(program_.take_messages(), QStringList{advice});
        QVERIFY(!qd::ui::find_form("frm_pronostici"));
        QCOMPARE(program_.active_window(), w);
    }

    // "Pronostici" shows the two level buttons beside it; a level asks first,
    // then shows the predictions table as a child window of the main window
    // (the betting window stays, behind it), read from the grid's
    // percentages whatever the grid shows. Closing the table brings the
    // betting window to the front; the menus follow the windows.
    void predictions_from_the_betting_window_come_back_to_it()
    {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        QVERIFY(!w->cmd_probAlta->isVisible());
        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
        QVERIFY(w->cmd_probAlta->isVisible() && w->cmd_probMedia->isVisible());
        QCOMPARE(w->cmd_probAlta->geometry().bottom() + 1, w->cmd_probMedia->geometry().top());
        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
        QVERIFY(!w->cmd_probAlta->isVisible());

        std::size_t rows_in_percentages = 0;
        for (bool odds_view : {false, true}) {
            if (odds_view) QTest::mouseClick(w->Command19, Qt::LeftButton);  // the grid shows the typed odds
            QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
            program_.services->message_answers.push_back(qd::ui::vbYes);
            QTest::mouseClick(w->cmd_probMedia, Qt::LeftButton);
            const QStringList messages = program_.take_messages();
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages[0].startsWith(translated("Si Ricorda che i risultati migliori si ottengono analizzando "
                                              "contemporaneamente più campionati con almeno 10 giornate giocate!")));
            QVERIFY(!w->cmd_probAlta->isVisible());
            auto* table = ProgramSession::form<frm_pronostici>("frm_pronostici");
            QCOMPARE(program_.standing(table), QString());
            QCOMPARE(program_.standing(w), QString());
            QCOMPARE(program_.active_window(), table);
            QVERIFY(table->table().size() >= 2);
            if (odds_view) QCOMPARE(table->table().size(), rows_in_percentages);
            rows_in_percentages = table->table().size();
            QCOMPARE(program_.menus(), QString("D"));
            QTest::mouseClick(table->Command1, Qt::LeftButton);  // "CHIUDI"
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!qd::ui::find_form("frm_pronostici"));
            QCOMPARE(program_.standing(w), QString());
            QCOMPARE(program_.active_window(), w);
            QCOMPARE(program_.menus(), QString("D"));
        }
        QVERIFY(w->statistics_grid().odds_view);
        // "No": nothing happens.
        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
        program_.services->message_answers.push_back(qd::ui::vbNo);
        QTest::mouseClick(w->cmd_probAlta, Qt::LeftButton);
        QCOMPARE(program_.take_messages().size(), 1);
        QVERIFY(!qd::ui::find_form("frm_pronostici"));
        QCOMPARE(program_.standing(w), QString());
    }

    // One league of ten matches: too few for the high predictions, and for
    // the pyramid. Each says so and the betting window stays in front.
    void too_few_matches_are_said_and_the_betting_window_stays()
    {
        program_.main->mnusccalcio->trigger();
        auto* chooser = ProgramSession::form<qd::analysis::ui::Form_scelta_camp>("Form_scelta_camp");
        QVERIFY(chooser);
        QTest::mouseClick(chooser->Option1[0], Qt::LeftButton);
        // Germany alone.
        for (int i = 0; i < qd::analysis::search_league_slots; ++i)
            if (chooser->Check1[i]->Value() == 1 && !chooser->lblserie[i]->text().contains("Ger"))
                QTest::mouseClick(chooser->Check1[i], Qt::LeftButton, {}, QPoint(6, chooser->Check1[i]->height() / 2));
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        auto* w = ProgramSession::form<frmquadrivo>("frmquadrivo");
        QVERIFY(w);
        QCOMPARE(w->MSFlexGrid1->Rows(), 2 + 9);
        QCOMPARE(program_.take_messages(), QStringList());

        QTest::mouseClick(w->cmd_pronostici, Qt::LeftButton);
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(w->cmd_probAlta, Qt::LeftButton);
        QStringList messages = program_.take_messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], translated("Pronostici Statisticamente non Ricavabili"));
        QVERIFY(!qd::ui::find_form("frm_pronostici"));
        QCOMPARE(program_.standing(w), QString());
        QCOMPARE(program_.active_window(), w);
        QCOMPARE(program_.menus(), QString("D"));

        QTest::mouseClick(w->cmd_piramide, Qt::LeftButton);
        messages = program_.take_messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(translated("Minimo 18 partite (2 Campionati).")));
        QVERIFY(!qd::ui::find_form("Form_piramide"));
        QCOMPARE(program_.standing(w), QString());
        QCOMPARE(program_.menus(), QString("D"));
    }

    // "Piramide" over the two leagues: the advice question, then the
    // pyramid as a child window of the main window in place of the betting
    // window; "Chiudi Piramide" gives the betting window back, in front.
    void the_pyramid_stands_in_for_the_betting_window_until_closed()
    {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        QVERIFY(w->MSFlexGrid1->Rows() - 2 >= 18);
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(w->cmd_piramide, Qt::LeftButton);
        const QStringList messages = program_.take_messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(translated("Per ottenere risultati attendibili nella Piramide Statistica")));
        auto* pyramid = ProgramSession::form<Form_piramide>("Form_piramide");
        QCOMPARE(program_.standing(pyramid), QString());
        QVERIFY(!w->isVisible());
        QVERIFY(!pyramid->lblserie[0]->text().isEmpty());
        QVERIFY(!pyramid->lblpartite[0]->text().isEmpty());
        QCOMPARE(program_.menus(), QString("D"));
        QTest::mouseClick(pyramid->Command1, Qt::LeftButton);  // "Chiudi Piramide"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("Form_piramide"));
        QCOMPARE(program_.standing(w), QString());
        QCOMPARE(program_.active_window(), w);
        QCOMPARE(program_.menus(), QString("D"));
        QTest::mouseClick(w->cmdesci, Qt::LeftButton);
        QCOMPARE(program_.menus(), QString("E"));
    }

    void the_print_panel_prints_the_ticked_tables_and_its_boxes_take_digits_only()
    {
        frmquadrivo* w = betting_window();
        QVERIFY(w);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QVERIFY(w->pic_st_pr->isVisible());
        const int matches = w->MSFlexGrid1->Rows() - 2;
        QCOMPARE(w->txtallapart->Text(), QString::number(matches));
        w->txtdallapart->clear();
        QTest::keyClicks(w->txtdallapart, "2a-,");
        QCOMPARE(w->txtdallapart->Text(), QString("2"));
        QTest::keyClick(w->txtdallapart, Qt::Key_Backspace);
        QCOMPARE(w->txtdallapart->Text(), QString());
        QTest::keyClicks(w->txtdallapart, "2");
        if (w->check_st_pr[0]->Value() == 0) QTest::mouseClick(w->check_st_pr[0], Qt::LeftButton, {}, QPoint(6, 6));
        if (w->check_st_pr[1]->Value() == 1) QTest::mouseClick(w->check_st_pr[1], Qt::LeftButton, {}, QPoint(6, 6));
        if (w->check_st_pr[2]->Value() == 0) QTest::mouseClick(w->check_st_pr[2], Qt::LeftButton, {}, QPoint(6, 6));
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        QTest::mouseClick(w->cmd_stampa_pr, Qt::LeftButton);
        QCOMPARE(rec->documents_ended(), 2);
        QCOMPARE(program_.take_messages(), QStringList());
        std::set<QString> printed;
        for (const auto& t : rec->texts()) printed.insert(QString::fromStdString(t.text));
        // The range starts at the second match and ends at the last: their
        // teams print, the first match's do not; the handicap heading takes
        // the defaults while no handicap is set.
        const FlexGrid& g = *w->MSFlexGrid1;
        const QString first = g.TextMatrix(2, 0), second = g.TextMatrix(3, 0), last = g.TextMatrix(g.Rows() - 1, 1);
        auto printed_text = [&](const QString& part) {
            return std::any_of(printed.begin(), printed.end(), [&](const QString& t) { return t.contains(part); });
        };
        QVERIFY(printed_text(second));
        QVERIFY(printed_text(last));
        QVERIFY(!printed_text(first));
        QVERIFY(printed.count("Hnd C. (-1)"));
        QVERIFY(!w->pic_st_pr->isVisible());
        // Ranges refused with a message: nothing prints.
        for (auto [from, to] : {std::pair{"0", "5"}, std::pair{"6", "5"}, std::pair{"", "5"}}) {
            if (!w->pic_st_pr->isVisible()) QTest::mouseClick(w->Command10, Qt::LeftButton);
            for (auto [box, text] : {std::pair{w->txtdallapart, from}, std::pair{w->txtallapart, to}}) {
                box->clear();
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(w->cmd_stampa_pr, Qt::LeftButton);
            QCOMPARE(program_.take_messages(),
                     QStringList{translated("Intervallo di Stampa non valido: scegliere da 1 a %1.").arg(g.Rows() - g.FixedRows())});
            QCOMPARE(rec->documents_ended(), 2);
        }
    }
};

QTEST_MAIN(FrmquadrivoPredictionsTest)
#include "frmquadrivo_predictions_test.moc"
