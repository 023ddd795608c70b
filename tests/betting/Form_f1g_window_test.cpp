// The Formula 1 betting window offscreen, as a user reaches it from the
// grand-prix picker: events chosen on the driver grid, odds and codes typed,
// the amounts, "Integrali", stabilisation and its undo, "Cancella
// Selezioni" and "Esci"; and the faults a small table shows.
#include <QtTest>
#include <QHeaderView>
#include <QRadioButton>

#include "tests/betting/f1_betting_window_fixture.h"

#include <memory>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "betting/amounts_panel.h"
#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/link_editor_window.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/db/db.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"

using namespace qd::archives;
using qd::betting::ui::Form_f1g;
using qd::f1analysis::ui::Form_f1e;
using qd::ui::FlexGrid;
using qd::ui::ScriptedUiServices;

// Drives one window per test through the fixture's helpers, which click cells, type odds and
// codes, and read rows of the work table, so the checks compare three things: labels, cell colours
// and stored values. Event codes run from 4 to 7, and code n sits in grid column n + 1; the odds
// of codes 4 and 5 are stored in table columns "12" and "13", and a driver's own code in "17".
class Form_f1gWindowTest : public QObject, public qd::test::F1BettingWindowFixture {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so a test can't count
    // on what an earlier one chose.
    void init() { start(); }
    // Runs after a failed check too. QVERIFY and QCOMPARE return from the test function at once,
    // so clean-up placed at a test's end could be skipped.
    void cleanup() { stop(); }

    // One long session in which later figures rest on earlier choices: the counts, totals and
    // yields below hold only for the events, stake, tax and bonus set up to that point, so a step
    // added or moved changes the numbers after it.
    void from_the_picker_to_generated_stabilised_cleared_and_closed() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        QCOMPARE(w->MSFlexGridF1->Rows(), 6);
        QCOMPARE(w->cmbvinmax->Text(), QString("10.000,00"));   // maxsc.dat created with 9
        QCOMPARE(w->Label7->text(), QString("Importo Unitario Scommessa"));

        // Columns 0 to 4 carry no event.
        click(w, 1, 3);
        QVERIFY(!w->picquote2->isVisible());

        // Leaving the code box sends the focus to the odds box before the
        // first "Conferma", even with valid odds shown.
        w->activateWindow();
        click(w, row_of(w, "Hamilton"), 5);
        w->cmbquota2->setEditText("2,00");
        // The focus is moved away by hand and the handler is called directly, so if the odds box
        // has the focus afterwards, it was the handler that gave it. hasFocus() is true only in
        // the active window, hence the activation above.
        w->Command2->setFocus();
        w->cmbevento2_LostFocus();
        QVERIFY(w->cmbquota2->hasFocus());
        // Hamilton's odds are dropped here; the count of drivers after Vettel's choice is
        // therefore 1, not 2.
        w->Command2_Click();

        // A code typed as 12 is stored as 12 and shown as 0012 again.
        choose(w, "Vettel", 6, "2.5", "12");
        // A closed panel is the sign that the entry was accepted; refused odds, or "No" to a
        // question, leave it open.
        QVERIFY(!w->picquote2->isVisible());
        QCOMPARE(field(w, "Vettel", "17").to_double(), 12.0);
        QVERIFY(red(w, row_of(w, "Vettel"), 7));
        QCOMPARE(w->lblpartsel->text(), QString("1"));
        QCOMPARE(w->lblscomgen->text(), QString("1"));            // a single bet is generated at once
        QVERIFY(!w->lblvinmax->text().isEmpty());
        // With a single possible bet there is nothing left to develop, so "Integrali" is off and
        // the win figure is already filled in. With several bets it is the other way round, as
        // checked further down.
        QVERIFY(!w->Command12->isEnabled());
        click(w, row_of(w, "Vettel"), 7);
        QCOMPARE(w->cmbevento2->currentText(), QString("0012"));
        // The odds were typed with a point, "2.5", and come back with a comma and two decimals.
        QCOMPARE(w->cmbquota2->currentText(), QString("2,50"));
        // After the first "Conferma" only an empty or "------" odds box takes the focus.
        w->Command2->setFocus();
        w->cmbevento2_LostFocus();
        QVERIFY(!w->cmbquota2->hasFocus());
        w->cmbquota2->setEditText("------");
        w->cmbevento2_LostFocus();
        QVERIFY(w->cmbquota2->hasFocus());
        w->Command2_Click();                                      // withdrawn: nothing chosen
        QVERIFY(!red(w, row_of(w, "Vettel"), 7));
        QCOMPARE(w->lblscomgen->text(), QString());

        // Two events for Vettel, one for Webber and three for Alonso: 6 events, 3 drivers and 2 *
        // 1 * 3 = 6 bets, since a bet takes one event from each driver in play.
        choose(w, "Vettel", 4, "1,50");
        choose(w, "Vettel", 6, "3,00");
        choose(w, "Webber", 5, "2,00");
        choose(w, "Alonso", 4, "1,20");
        choose(w, "Alonso", 5, "2,50");
        choose(w, "Alonso", 7, "4,00");
        QCOMPARE(w->lbleventisel->text(), QString("6"));
        QCOMPARE(w->lblpartsel->text(), QString("3"));
        QCOMPARE(w->lblscomgen->text(), QString("6"));
        QVERIFY(w->Command12->isEnabled());
        QVERIFY(w->lblvinmax->text().isEmpty());

        // Amounts: stake 2, then "Integrali".
        w->cmbScomm->setListIndex(1);
        // List index 1 is a stake of 2, and 6 bets * 2 = 12,00. The total is known from the count
        // alone, before the bets are generated.
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("12,00"));
        w->Command12_Click();
        QCOMPARE(w->model().bets.size(), std::size_t{6});
        // The best bet takes the highest odds of each driver: 3,00 * 2,00 * 4,00 = 24, times the
        // stake of 2 = 48,00.
        QCOMPARE(w->lblvinmax->text(), QString("48,00"));
        // The worst bet takes the lowest odds: 1,50 * 2,00 * 1,20 = 3,60, times 2 = 7,20.
        QCOMPARE(w->lblvinmin->text(), QString("7,20"));
        // The yield is the gain over the outlay: (48 - 12) / 12 = 300%.
        QCOMPARE(w->lblresamax->text(), QString("300,00%"));
        w->cmbtassap->setListIndex(5);
        // Index 5 adds 5% to the outlay: 12,00 * 1,05 = 12,60. The yield is then taken on the
        // taxed total: (7,20 - 12,60) / 12,60 = -42,86%.
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("12,60"));
        QCOMPARE(w->lblresamin->text(), QString("-42,86%"));
        w->cmbScomm->setListIndex(1);
        w->cmbScomm->setListIndex(0);
        // Back at a stake of 1, the total is 6 * 1 * 1,05.
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("6,30"));  // the tax stays on the total
        // A bonus: the win figures follow the bets at once, without "Integrali" again.
        w->cmbbonus->setListIndex(10);
        // Index 10 raises the wins by 10%: 24,00 * 1,10 = 26,40 and 3,60 * 1,10 = 3,96.
        QCOMPARE(w->lblvinmax->text(), QString("26,40"));
        QCOMPARE(w->lblvinmin->text(), QString("3,96"));
        w->cmbbonus->setListIndex(0);
        QCOMPARE(w->lblvinmax->text(), QString("24,00"));

        // Stabilise and undo.
        QVERIFY(w->Command13->isEnabled());
        w->Command13_Click();
        QVERIFY2(w->Command18->isVisible(), qPrintable(messages().join("|")));
        // The list of stakes is one entry longer than the list of bets: 7 for 6 bets. Code that
        // walks both must allow for that.
        QCOMPARE(w->model().bets.bet_stakes.size(), std::size_t{7});
        QCOMPARE(w->Label7->text(), QString("Scommesse ad Importo Variabile"));
        w->Command18_Click();
        QVERIFY(!w->Command18->isVisible());
        // An empty list stands for one unit stake shared by the bets; the undo must empty it, and
        // the total goes back to the taxed 6,30 from before.
        QVERIFY(w->model().bets.bet_stakes.empty());
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("6,30"));

        // "Cancella Selezioni": no red cell, no count, no total.
        w->Command11_Click();
        QCOMPARE(red_cells(w), 0);
        QCOMPARE(w->lbleventisel->text(), QString());
        QCOMPARE(w->lblscomgen->text(), QString());
        QCOMPARE(w->lbltotoalescomm_0->text(), QString());
        QVERIFY(!w->Command12->isEnabled());
        QVERIFY(w->Cmdscomposizione->isEnabled());

        // "Esci" closes the window and the picker; the main caption comes back.
        w->cmdesci_Click();
        // Lets work that closing has left in the event queue run before the checks ask which forms
        // are still loaded.
        QCoreApplication::processEvents();
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1g"));
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1e"));
        QCOMPARE(main_->windowTitle(), QString("Quadrivo Orbis 2012"));
    }

    // The headings drawn over the driver grid stand over their own columns
    // ("Campionato" over column 0, event heading i over column i + 1), also
    // after a column changes width and after the window is maximised.
    void headings_stand_over_their_columns() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        FlexGrid& g = *w->MSFlexGridF1;
        // The pending events run first, so that the headings have followed the last change of
        // width or size. A failed QVERIFY2 in here returns from the lambda alone: the test counts
        // as failed, but the later calls still run.
        const auto expect_aligned = [&](const QString& when) {
            QCoreApplication::processEvents();
            for (int c = 0; c <= 8; ++c) {
                // The heading of column 0 is the last button of the array: column 0 maps to button
                // 8, column 1 to button 0 and column 8 to button 7.
                QPushButton* b = w->cmdprob2[static_cast<std::size_t>(c == 0 ? 8 : c - 1)];
                const QRect whole = g.visualRect(g.model()->index(0, c));
                // Only the sides are cut to the viewport. A column that runs past an edge must
                // have a heading just as wide as its visible part, and one wholly out of view must
                // have its heading hidden.
                const QRect cell = whole.intersected(QRect(0, whole.top(), g.viewport()->width(), whole.height()));
                if (cell.isEmpty()) {
                    QVERIFY2(!b->isVisible(), qPrintable(when + QString(": heading of column %1 over no column").arg(c)));
                    continue;
                }
                // The column and the button are measured from different parents, so both left
                // edges are brought to the window's coordinates before they are compared.
                const int column_left = g.viewport()->mapTo(w, cell.topLeft()).x();
                const int button_left = b->mapTo(w, QPoint(0, 0)).x();
                QVERIFY2(b->isVisible() && button_left == column_left && b->width() == cell.width(),
                         qPrintable(QString("%1: heading of column %2 at %3 wide %4, the column at %5 wide %6")
                                        .arg(when).arg(c).arg(button_left).arg(b->width()).arg(column_left).arg(cell.width())));
            }
        };
        expect_aligned("opened");
        g.setColWidth(3, 2000);
        expect_aligned("a wider column");
        w->showMaximized();
        expect_aligned("maximised");
    }

    // A Formula 1 championship is a championship in English, and every
    // heading reads whole over its column in either language.
    void headings_read_whole_in_the_users_language_data() {
        // Qt Test pairs this function with the test of the same name without "_data" and runs that
        // test once for each row added here.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("championship");
        QTest::newRow("italiano") << "italiano" << "Campionato";
        QTest::newRow("inglese") << "inglese" << "Championship";
    }
    void headings_read_whole_in_the_users_language() {
        QFETCH(QString, language);
        QFETCH(QString, championship);
        // The switch comes before the window opens, so the window is built with its captions
        // already in the language under test.
        QCOMPARE(qd::test::switch_language(*main_, language.toStdString(), QD_LANG_MDB), QString());
        Form_f1g* w = open_window();
        QVERIFY(w);
        QCoreApplication::processEvents();
        QCOMPARE(w->cmdprob2[8]->text(), championship);
        FlexGrid& g = *w->MSFlexGridF1;
        for (int c = 0; c <= 8; ++c) {
            QPushButton* b = w->cmdprob2[static_cast<std::size_t>(c == 0 ? 8 : c - 1)];
            const QRect cell = g.visualRect(g.model()->index(0, c));
            // Two demands together: the button is as wide as its column, and at least as wide as
            // its caption needs. Widening the button alone would break the first, so a long
            // caption has to be met by a wide enough column.
            QVERIFY2(b->isVisible() && b->width() >= b->minimumSizeHint().width() && b->width() == cell.width(),
                     qPrintable(QString("heading \"%1\" %2 wide, needs %3, its column %4")
                                    .arg(b->text()).arg(b->width()).arg(b->minimumSizeHint().width()).arg(cell.width())));
        }
        // The language is a program-wide value that outlives the window. Setting the name goes
        // with reloading the translations, or the texts in memory would still be those of the
        // other language.
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
    }

    void hidden_drivers_are_counted_limited_and_cleared() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        // Column "21" is what the Check1 filter goes by. It is written straight into the table,
        // first "si" for the whole grid and then "no" for Trulli, so that he is the one driver
        // hidden.
        w->model().database.execute("UPDATE TMP SET \"21\" = 'si'");
        w->model().database.execute("UPDATE TMP SET \"21\" = 'no' WHERE \"2\" = 'Trulli'");
        choose(w, "Trulli", 4, "1,50");
        choose(w, "Trulli", 5, "2,00");
        choose(w, "Vettel", 4, "1,30");
        w->Check1->setChecked(true);
        w->cmdprob2_Click(2);
        // row_of gives -1 for a driver who is not on the grid.
        QCOMPARE(row_of(w, "Trulli"), -1);
        // The hidden driver still counts.
        QCOMPARE(w->lblpartsel->text(), QString("2"));
        // Trulli's two events times Vettel's one make 2 bets; were the hidden driver left out, the
        // count would be 1.
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        // While the panel is open the views cannot change under it.
        click(w, row_of(w, "Webber"), 5);
        QVERIFY(w->picquote2->isVisible());
        QVERIFY(!w->Command19->isEnabled());
        QVERIFY(!w->Command20->isEnabled());
        QVERIFY(!w->Check1->isEnabled());
        w->Command2_Click();
        QVERIFY(w->Check1->isEnabled());
        // "Cancella Selezioni" also clears the hidden driver's odds.
        w->Command11_Click();
        // Trulli has no row on the grid to look at, so the table itself is read. Null odds mean
        // that the event is not chosen.
        QVERIFY(field(w, "Trulli", "12").is_null());
        QVERIFY(field(w, "Trulli", "13").is_null());
        QCOMPARE(w->lblpartsel->text(), QString());
    }

    // A press with the right button, or on the heading row, acts on the cell
    // under the pointer, never on the event an earlier press made current.
    void a_press_acts_on_the_cell_under_the_pointer() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,50");  // Vettel's win is the current cell now
        qd::ui::FlexGrid& g = *w->MSFlexGridF1;
        QHeaderView* heading = g.horizontalHeader();
        // The header view numbers its sections without the grid's fixed columns, so column 5 must
        // be shifted before its position is asked for. Column 5 is that of Vettel's chosen event:
        // a press taken for the current cell would open his panel.
        const int vc = 5 - g.FixedCols();
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                          QPoint(heading->sectionViewportPosition(vc) + heading->sectionSize(vc) / 2, heading->height() / 2));
        QVERIFY(!w->picquote2->isVisible());
        click(w, row_of(w, "Alonso"), 6, Qt::RightButton);
        QVERIFY(w->picquote2->isVisible());
        // The panel names Alonso, the driver under the pointer, though the current cell was
        // Vettel's when the right button was pressed.
        QCOMPARE(w->lblsdescrserie2->text(), QString("Alonso"));
        w->Command2_Click();  // "Annulla"
        QCOMPARE(w->lbleventisel->text(), QString("1"));
        QVERIFY(red(w, row_of(w, "Vettel"), 5));
    }

    void odds_panel_codes_and_questions() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,50", "0012");
        // Another driver asks for code 12: "No" leaves both entries and the panel open.
        services_->message_answers = {qd::ui::vbNo};
        // "12" here and "0012" above are the same code: the clash is found on the number, not on
        // the text typed. The answer must be queued beforehand, as the question comes up during
        // this call.
        choose(w, "Webber", 4, "1,70", "12");
        QVERIFY(w->picquote2->isVisible());
        QVERIFY(messages().last().startsWith("Il codice evento specificato è stato già assegnato al pilota  Vettel."));
        QCOMPARE(field(w, "Vettel", "17").to_double(), 12.0);
        QVERIFY(field(w, "Webber", "12").is_null());
        // "Yes": the code moves to Webber.
        services_->message_answers = {qd::ui::vbYes};
        // The panel still holds what was typed for Webber, so confirming again asks the same
        // question, this time answered "Yes".
        w->Command1_Click();
        QVERIFY(!w->picquote2->isVisible());
        // A code belongs to one driver at a time; giving it to Webber empties Vettel's field.
        QVERIFY(field(w, "Vettel", "17").is_null());
        QCOMPARE(field(w, "Webber", "17").to_double(), 12.0);
        // Invalid odds: M3, nothing stored, the panel stays open.
        click(w, row_of(w, "Alonso"), 6);
        w->cmbquota2->setEditText("0,5");
        w->Command1_Click();
        QCOMPARE(messages().last(), QString("Selezionare un valore valido per la quota o cliccare su Annulla."));
        QVERIFY(w->picquote2->isVisible());
        QVERIFY(field(w, "Alonso", "13").is_null());
        w->Command2_Click();
        QVERIFY(!red(w, row_of(w, "Alonso"), 6));
        // Annulla recounts the bets at once.
        choose(w, "Alonso", 5, "2,00");
        choose(w, "Alonso", 6, "3,00");
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        // Vettel and Webber have one event each and Alonso two, hence 2 bets. Cancelling on an
        // event already chosen withdraws it, which leaves 1.
        click(w, row_of(w, "Alonso"), 7);
        w->Command2_Click();
        QCOMPARE(w->lblscomgen->text(), QString("1"));
    }

    void win_check_names_missing_results_then_lists_the_winners() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 6, "3,00");
        choose(w, "Webber", 4, "1,50");
        choose(w, "Webber", 5, "2,00");
        w->Command12_Click();
        // A bet's code is two digits for each driver's event, in driver order: "0604" is Vettel's
        // event 6 with Webber's 4, "0605" the same with Webber's 5.
        QCOMPARE(w->model().bets.all_bet_event_codes(), (std::vector<std::string>{"0604", "0605"}));
        // The coming race has no result yet: the drivers are named, nothing is judged.
        w->Command14_Click();
        QCOMPARE(messages().last(), QString("Impossibile effettuare il Controllo Vincite.\r\n"
                                            "Il risultato dei seguenti piloti non è aggiornato.\r\nVettel\r\nWebber"));
        QVERIFY(!w->pic_vincite->isVisible());
        {
            // The results go into the archive file the grid's rows came from, not into the
            // window's own table. The block closes the archive before the check is run again.
            const std::string file = w->model().grid_rows.front().archive_file;
            auto d = open_f1_archive(folder_, file, false);
            const qd::rt::Date day = *qd::rt::parse_date_dmy("10/04/2011");
            // Arriving first fulfils Vettel's event 6, and "N" fulfils Webber's event 5, not
            // classified. Bet 1 needs Webber classified and loses; bet 2, "0605", wins.
            QVERIFY(write_position(d, day, "Vettel", PositionKind::Arrival, "1"));
            QVERIFY(write_position(d, day, "Webber", PositionKind::Arrival, "N"));
        }
        const QString title = w->windowTitle();
        w->Command14_Click();
        QVERIFY(w->pic_vincite->isVisible());
        QVERIFY(!w->pic_f1->isVisible());
        QCOMPARE(w->windowTitle(), QString("Controllo Vincita"));  // the panel's own title
        // The heading row and one winner.
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 0), QString("N. 2"));
        // 3,00 * 2,00 at a unit stake of 1.
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 1), QString("€ 6,00"));
        QCOMPARE(w->lbltotalevincenti->text(), QString("1"));
        // The check writes its outcome to the table as well: 100 for Webber, one of whose events
        // came true, while Alonso, who is not in play, stays null.
        QCOMPARE(field(w, "Webber", "19").to_double(), 100.0);
        QVERIFY(field(w, "Alonso", "19").is_null());
        w->Command16_Click();
        QVERIFY(!w->pic_vincite->isVisible());
        QVERIFY(w->pic_f1->isVisible());
        QVERIFY(w->Picture4->isVisible());
        QCOMPARE(w->windowTitle(), title);
    }

    void probability_print_checks_the_range_and_gives_the_window_back() {
        Form_f1g* w = open_window();
        QVERIFY(w);
        w->Command10_Click();
        QVERIFY(w->pic_st_pr->isVisible());
        QVERIFY(!w->pic_f1->isVisible());
        // The upper bound starts at the number of drivers: the grid has 6 rows, one of them the
        // heading.
        QCOMPARE(w->txtallapart->text(), QString("5"));
        // Only digits reach the boxes.
        w->txtdallapart->clear();
        w->txtdallapart->setFocus();
        // The keys are sent one by one, so the letter, the comma and the minus are refused as they
        // are typed, and "21" remains.
        QTest::keyClicks(w->txtdallapart, "2a,-1");
        QCOMPARE(w->txtdallapart->text(), QString("21"));
        // The surface belongs to the printer set up in the block below; this plain pointer is good
        // only until that block ends.
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            struct Case {
                const char *from, *to;
                bool printed;
            };
            // A start below 1, a reversed range and empty boxes are refused, but an end past the
            // last driver is accepted. The printing case stands last because the checks after the
            // loop expect the panel closed.
            for (const Case& c : {Case{"0", "3", false}, Case{"4", "2", false}, Case{"", "", false},
                                  Case{"2", "99", true}}) {
                w->Command10_Click();
                w->txtdallapart->setText(c.from);
                w->txtallapart->setText(c.to);
                // The same surface records the whole loop, so each case is judged by the growth of
                // the count, not by the count itself.
                const int ended = rec->documents_ended();
                w->cmd_stampa_pr_Click();
                QCOMPARE(rec->documents_ended(), ended + (c.printed ? 1 : 0));
                QCOMPARE(w->pic_st_pr->isVisible(), !c.printed);
                if (!c.printed)
                    QCOMPARE(messages().last(), QString("Intervallo di Stampa non valido: scegliere da 1 a 5."));
            }
        }
        QVERIFY(w->pic_f1->isVisible());
        QVERIFY(w->Picture5->isVisible());
    }

    void in_english_event_texts_and_captions_translate() {
        QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        struct Case {
            int code;
            const char *value, *abbr;
        };
        // Codes 3 and 500 lie outside 4 to 7 and give empty texts, not an error. The short texts
        // stay Italian here even in English ("Non Class." beside "Not Classified"), so whoever
        // shows them must translate them.
        for (const Case& c : {Case{4, "Classified", "Class."}, Case{5, "Not Classified", "Non Class."},
                              Case{6, "GP Winner", "Vincente GP"}, Case{7, "Pole Position", "Pole Posit."},
                              Case{3, "", ""}, Case{500, "", ""}}) {
            QCOMPARE(Form_f1g::evento_valore(c.code), std::string(c.value));
            QCOMPARE(Form_f1g::evento_tipologia(c.code), std::string(c.value));
            QCOMPARE(Form_f1g::evento_valore_abbr(c.code), std::string(c.abbr));
        }
        Form_f1g* w = open_window();
        QVERIFY(w);
        QCOMPARE(w->Command20->text(), QString("Drivers in Play"));
        choose(w, "Vettel", 4, "1,50");
        choose(w, "Vettel", 5, "2,00");
        choose(w, "Webber", 4, "1,50");
        w->Command12_Click();
        QCOMPARE(w->Label7->text(), QString("Unit Stake"));
        QCOMPARE(w->Label8_0->text(), QString("Generated Bets No. "));
        QCOMPARE(w->cmbstabilizza->List(1), QString("Multiples of 3"));
        w->Command13_Click();
        // Only the start is compared, because the step number that follows depends on how the
        // calculation went.
        QVERIFY2(w->lblmsgprogress_0->text().startsWith("Yield Stabilisation - Step "), qPrintable(w->lblmsgprogress_0->text()));
        w->Command18_Click();
        QCOMPARE(w->Label7->text(), QString("Unit Stake"));
        w->Command20_Click();
        QCOMPARE(w->Command20->text(), QString("All Drivers"));
        // The heading row plus Vettel and Webber. The same command toggles back to 6 rows, the
        // heading and five drivers.
        QCOMPARE(w->MSFlexGridF1->Rows(), 3);
        w->Command20_Click();
        QCOMPARE(w->MSFlexGridF1->Rows(), 6);
    }

    void in_english_the_summary_printout_names_the_events_in_english() {
        QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        Form_f1g* w = open_window();
        QVERIFY(w);
        choose(w, "Vettel", 4, "1,50");
        choose(w, "Vettel", 5, "2,00");
        choose(w, "Webber", 5, "2,00");
        w->Command12_Click();
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        w->cmdtabulato_Click();
        w->Option1[0]->setChecked(true);   // the summary alone
        w->cmdstampa_Click();
        QCOMPARE(rec->documents_ended(), 1);
        QStringList printed;
        // contains() on the list compares whole entries, so the event's short name must have been
        // drawn as a text of its own, not as part of a longer line.
        for (const auto& op : rec->texts()) printed << QString::fromStdString(op.text);
        // Each driver's box names its events in English.
        QVERIFY2(printed.contains("Not Class.") && !printed.contains("Non Class."), qPrintable(printed.join(" | ")));
    }

    void filter_command_opens_the_link_editor_unless_the_generation_is_declined() {
        // Done before the window opens, so that answering "Yes" further down has an editor to
        // open.
        qd::betting::ui::register_link_editors();
        Form_f1g* w = open_window();
        QVERIFY(w);
        // The one file both betting windows read their choice from.
        w->cmbvinmax->setListIndex(4);
        // The choice is written to the file as soon as it is made, without closing the window.
        QCOMPARE(qd::betting::read_max_payable_index(folder_ + "maxsc.dat"), 4);
        w->cmbvinmax->setListIndex(0);                       // 1.000,00
        QCOMPARE(w->lblvincitamassima->text(), QString("1000"));
        // The two bets pay 200 * 100 = 20,000 and 150 * 100 = 15,000 for each unit staked, both
        // far above the maximum of 1000, so generating them must raise the question.
        choose(w, "Vettel", 4, "200,00");
        choose(w, "Vettel", 5, "150,00");
        choose(w, "Webber", 4, "100,00");
        QVERIFY(w->Command8->isEnabled());
        // "No" at the payable-maximum question: no editor, the window stays usable.
        services_->message_answers = {qd::ui::vbNo};
        w->Command8_Click();
        QVERIFY(messages().last().startsWith("Una o più scommesse generate superano"));
        QVERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1h"));
        QVERIFY(w->isVisible());
        QVERIFY(w->MSFlexGridF1->isEnabled());
        // Declining leaves no win figures behind, and "Integrali" stays available for another try.
        QVERIFY(w->lblvinmax->text().isEmpty());
        QVERIFY(w->Command12->isEnabled());
        // "Yes": the editor opens over the generated bets and the window hides.
        services_->message_answers = {qd::ui::vbYes};
        w->Command8_Click();
        QVERIFY(mod_dichiarazioni::is_form_loaded("Form_f1h"));
        QVERIFY(!w->isVisible());
        QCOMPARE(w->model().bets.size(), std::size_t{2});
        // One editor row per driver in play, with his chosen events and their codes.
        auto* editor = qobject_cast<qd::betting::ui::LinkEditorWindow*>(qd::ui::find_form("Form_f1h"));
        QVERIFY(editor);
        const auto& rows = editor->state().rows;
        // The first item of a row is not an event, so Vettel's two events make 3 items and sit at
        // 1 and 2, and Webber's single event makes 2. A row with no driver in play exists but is
        // empty.
        QCOMPARE(rows[0].items.size(), std::size_t{3});
        QCOMPARE(rows[0].items[1].text, std::string("Classificato"));
        QCOMPARE(rows[0].items[2].code, 5);
        QCOMPARE(rows[1].items.size(), std::size_t{2});
        QCOMPARE(rows[2].items.size(), std::size_t{0});
        // The accepted maximum is not asked again while the window is loaded.
        const auto asked = messages().size();
        // The window hid itself when the editor opened and is shown again before it is used.
        w->show();
        w->Command12_Click();
        QCOMPARE(messages().size(), asked);
    }

    // The two limits, each told whole in the user's language.
    void the_fourteenth_driver_and_the_bet_limit_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("drivers_limit");
        QTest::addColumn<QString>("bets_limit");
        QTest::newRow("italiano") << "italiano" << QString("Sono ammesse massimo 13 partite contemporaneamente.")
                                  << QString::fromUtf8("E' possibile generare un massimo di 20.000 scommesse integrali.\r\n"
                                                       "Eliminare quindi uno o più eventi della scommessa.");
        QTest::newRow("inglese") << "inglese" << QString("At most 13 drivers are allowed at the same time.")
                                 << QString("At most 20,000 integral bets can be generated.\r\n"
                                            "Please remove one or more events from the bet.");
    }
    void the_fourteenth_driver_and_the_bet_limit() {
        QFETCH(QString, language);
        QFETCH(QString, drivers_limit);
        QFETCH(QString, bets_limit);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        Form_f1g* w = open_window();
        QVERIFY(w);
        // Thirteen more entries in play besides the grid's: written as a reopened system would.
        qd::db::Database& db = w->model().database;
        // X0 to X8 get three events and X9 to X12 two: the odds in column "14" are null from i = 9
        // on. Column "16" runs from 100 to 112 and is used below to pick out the last four.
        for (int i = 0; i < 13; ++i)
            db.execute("INSERT INTO TMP (\"2\", \"16\", \"12\", \"13\", \"14\") VALUES (?, ?, 1.1, 1.2, ?)",
                       {"X" + std::to_string(i), 100 + i, i < 9 ? qd::db::Value(1.3) : qd::db::Value()});
        // The rows were written behind the window's back, so the grid and the counts must be
        // rebuilt from the table.
        w->popola_griglia_tot();
        QCOMPARE(w->lblpartsel->text(), QString("13"));
        const int before = static_cast<int>(messages().size());
        // Vettel would be the fourteenth driver. He is turned away at the click, before the odds
        // panel opens, and with exactly one message.
        click(w, row_of(w, "Vettel"), 5);
        QVERIFY(!w->picquote2->isVisible());
        QCOMPARE(messages().size(), before + 1);
        QCOMPARE(messages().last(), drivers_limit);
        QVERIFY(!red(w, row_of(w, "Vettel"), 5));
        // 3^9 * 2^4 = 314,928 bets: the count refuses; take entries out until 19,683 * 1.
        db.execute("UPDATE TMP SET \"13\" = NULL WHERE \"16\" >= 109");
        // Rows with "16" from 109 up are X9 to X12. With one event left to each, the product is
        // 3^9 * 1 = 19,683, just under the limit of 20,000.
        w->popola_griglia_tot();
        QVERIFY(w->controllo_scommesse_generate());
        QCOMPARE(w->lblscomgen->text(), QString("19683"));
        // A second event for entry X9 would pass 20,000: refused, withdrawn, codes as before.
        db.execute("UPDATE TMP SET \"17\" = 44 WHERE \"2\" = 'X0'");
        const int x9 = row_of(w, "X9");
        // Rules out both -1, a driver not on the grid, and row 0, the heading.
        QVERIFY(x9 > 0);
        click(w, x9, 6);
        // The code is already X0's, so confirming first asks to move it and only then meets the
        // limit: a second event for X9 makes 19,683 * 2 = 39,366 bets. The refusal must therefore
        // undo the move of the code as well as the odds.
        w->cmbevento2->setEditText("0044");
        w->cmbquota2->setEditText("2,00");
        services_->message_answers = {qd::ui::vbYes};
        w->Command1_Click();
        QCOMPARE(messages().last(), bets_limit);
        QVERIFY(field(w, "X9", "13").is_null());
        QVERIFY(!red(w, x9, 6));
        // X0 has its code back although the move was answered "Yes".
        QCOMPARE(field(w, "X0", "17").to_double(), 44.0);
        QVERIFY(field(w, "X9", "17").is_null());
        QCOMPARE(w->lblscomgen->text(), QString("19683"));
    }
};

// The test class is declared in this source file and not in a header, so its generated moc code
// has to be included here, after the class.
QTEST_MAIN(Form_f1gWindowTest)
#include "Form_f1g_window_test.moc"
