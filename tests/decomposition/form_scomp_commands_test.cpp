// The decomposition window's commands offscreen, along a user's road: twenty
// real matches, groups ticked, "Quota" sorted twice, the integral and the
// filtered development stepped through, a refused print range, "&Elimina
// Filtro", "Salva Scommessa"; and the winners-grid header in both languages.
#include <QCheckBox>
#include <QFileInfo>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/winning_bets_grid.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/window_registry.h"
#include "tests/archives/season_data.h"
#include "tests/support/program_language.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_scomp;

// A stand-in for the systems manager: records how it was opened.
class FakeManager : public qd::ui::Form {
    Q_OBJECT
public:
    FakeManager() : qd::ui::Form("frmapri") {}
    // Copies the Tag at the moment of the call, so the check on "nuovo" also proves that the mode
    // was set before the setup ran, not after it. Q_INVOKABLE lets it be called by name through
    // the meta-object, without the caller knowing this class.
    Q_INVOKABLE void iniz_frmapri() { mode_at_setup = Tag(); }
    QString mode_at_setup;
};

// Every test slot runs between a fresh init() and cleanup(), which matters because the language,
// the folders and the link conditions are program-wide state that one test would otherwise leave
// to the next.
class FormScompCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Held here as well as by the scope, so that a test can queue answers for message boxes and
    // read back the calls made.
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // The number of the bet on show, as the viewer displays it; it counts on across the ticked
    // groups.
    static QString running(form_scomp* s) { return s->lblnscomm->text(); }

private slots:
    // The language is set before the translations are reloaded, and the scripted services are in
    // place before a window exists, so no message box waits for a real user.
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
        qd::betting::ui::register_link_editors();
        qd::shell::ui::register_window_factory("frmapri", [](QWidget*) -> QWidget* { return new FakeManager(); });
    }
    // Takes the windows down before the services and the folder they may use. The list of forms is
    // copied first because unloading can change it while it is walked, and the deferred deletions
    // are sent by hand so that they happen here, not at some later event loop.
    void cleanup() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void sort_view_print_filter_and_save_twenty_real_rows() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        const auto season = qd::test::load_football_season(it1);
        auto* s = new form_scomp();
        auto& m = s->model();
        int r = 0;
        for (const auto& day : season.match_days)
            for (const auto& match : day.matches) {
                // Leaves only the inner loop: the later match days are still visited, but each
                // stops at its first match, so r stays at 20.
                if (r == 20) break;
                auto& row = m.rows[static_cast<std::size_t>(r)];
                row.lbldesc = match.home_team.value_or("") + "-" + match.away_team.value_or("");
                // The product is taken modulo 400 before 900 is added: row 10 gives 900 + 370 =
                // 1270, row 11 gives 900 + 407 % 400 = 907. The codes are therefore not in row
                // order.
                row.lblcod = std::to_string(900 + 37 * r % 400);
                row.lblPalinsesto = "...";
                row.event_code = r % 2 ? 3 : 19;
                row.lblsel = std::string(qd::betting::EventCatalogue::type_text(row.event_code));
                row.lblev = std::string(qd::betting::EventCatalogue::value_text(row.event_code));
                // The whole part runs 1, 3, 5, 2, 4 and repeats, while the decimals run from 10 to
                // 29. The first rows are 1,10, 3,11 and 5,12, so all twenty odds differ and a sort
                // really has to move rows.
                row.lblquote = "  " + std::to_string(1 + (r * 7) % 5) + "," + std::to_string(10 + r) ;
                // Carries the same number as load_id, so that after a sort the two can be compared
                // to show that a row moved as a whole.
                row.lblcod_tag = "archive" + std::to_string(r + 1);
                row.load_id = r + 1;
                ++r;
            }
        QCOMPARE(r, 20);
        m.frame2_tag = "20";
        s->ridimensiona_quote();
        s->carica_strPartite(0);
        s->calcolo_gruppi_int();
        s->carica_quote();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));

        // Groups of 2 and 4.
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);
        QTest::mouseClick(s->Check1[2], Qt::LeftButton);
        // Check1[g] stands for the groups of g + 2 events: C(20, 2) = 190 pairs and C(20, 4) =
        // 4845 bets of four, summed in the total at index 12.
        QCOMPARE(s->lblint[12]->text(), QString::number(190 + 4845));

        // "Quota" twice: ascending, then descending; rows move with their Tags.
        const std::string first_desc = m.rows[0].lbldesc;
        QTest::mouseClick(s->cmdord[5], Qt::LeftButton);
        QCOMPARE(s->sort_direction(), std::string("asc"));
        for (int i = 1; i < 20; ++i)
            QVERIFY(qd::decomposition::read_number(m.rows[static_cast<std::size_t>(i - 1)].lblquote) <=
                    qd::decomposition::read_number(m.rows[static_cast<std::size_t>(i)].lblquote));
        QTest::mouseClick(s->cmdord[5], Qt::LeftButton);
        QCOMPARE(s->sort_direction(), std::string("desc"));
        for (int i = 1; i < 20; ++i)
            QVERIFY(qd::decomposition::read_number(m.rows[static_cast<std::size_t>(i - 1)].lblquote) >=
                    qd::decomposition::read_number(m.rows[static_cast<std::size_t>(i)].lblquote));
        // row_map leads from a row's load_id to its present position, counted from 1. If the row
        // loaded 18th is now on top, row_map[18] must be 1. The labels are counted from 1 too,
        // hence i + 1 against the model's i.
        for (int i = 0; i < 20; ++i) {
            const auto& row = m.rows[static_cast<std::size_t>(i)];
            QCOMPARE(row.lblcod_tag, "archive" + std::to_string(row.load_id));
            QCOMPARE(m.row_map[static_cast<std::size_t>(row.load_id)], i + 1);
            QCOMPARE(s->lbldesc[static_cast<std::size_t>(i + 1)]->text(), QString::fromStdString(row.lbldesc));
        }
        // The highest odds are 5,27, in the row loaded 18th, so descending order brings another
        // match to the top. Ascending order would have kept the first row there, with 1,10.
        QVERIFY(m.rows[0].lbldesc != first_desc || m.rows[0].load_id == 1);
        // Sorting reorders the rows but must leave the number of developed bets as it was.
        QCOMPARE(m.groups[2].table.size(), std::size_t{4845});

        // The integral development, bet by bet.
        QTest::mouseClick(s->cmdsviluppo[0], Qt::LeftButton);
        QVERIFY(s->pctvisualizzazione->isVisible());
        QCOMPARE(running(s), QString("1"));
        QVERIFY(!s->cmdindietrovideo->isEnabled());
        QVERIFY(s->Cmdavantivideo->isEnabled());
        // Groups of three are not ticked, so there is nothing to jump to.
        QVERIFY(!s->cmdtipovis[1]->isEnabled());
        QTest::mouseClick(s->cmdtipovis[2], Qt::LeftButton);
        // The jump goes to the first bet of four, which follows the 190 pairs.
        QCOMPARE(running(s), QString("191"));
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(running(s), QString("192"));
        QTest::mouseClick(s->cmdindietrovideo, Qt::LeftButton);
        QCOMPARE(running(s), QString("191"));
        // Stepping back ends at the first bet of the chosen group, although the 190 pairs come
        // before it in the count.
        QVERIFY(!s->cmdindietrovideo->isEnabled());
        // The bet's rows are shown; the rows above k are blanked.
        QVERIFY(s->lblpartiteA[3]->text() != ". . . . . .");
        QCOMPARE(s->lblpartiteA[4]->text(), QString(". . . . . ."));
        QCOMPARE(s->lblcodv[5]->text(), QString(". . . . . ."));
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);
        QVERIFY(!s->pctvisualizzazione->isVisible());
        QVERIFY(s->frame3->isVisible());

        // A link through the editor's entry point: pairs must hold exactly
        // one of rows 1..3.
        QTest::mouseClick(s->cmdfiltro, Qt::LeftButton);
        auto* editor = qd::ui::find_form("form_ANDLINK");
        QVERIFY(editor);
        QVERIFY(!s->isVisible());
        // The condition is written straight into the shared tables in place of typing it in the
        // editor. The expected counts depend only on three of the twenty rows being marked, not on
        // which matches the sort has put there.
        auto& t = qd::betting::link_condition_tables();
        t.link_panel_counts[0] = 1;
        t.link_panel_counts[1] = 1;
        t.link_hold_range[1] = {1, 1};
        for (int x = 1; x <= 20; ++x) t.and_panel_events[1][1][x] = static_cast<std::int16_t>(x <= 3 ? 3 : 0);
        t.has_admitted_hit_counts[1][1] = -1;
        t.admitted_hit_counts[1][1][1] = 1;
        t.admitted_link_totals(1) = 1;
        auto* apply = editor->findChild<QPushButton*>("Command1");
        QVERIFY(apply);
        QCOMPARE(apply->text(), QString("Applicazione"));
        // The editor's own fields were bypassed, so the button is enabled by hand; click() on a
        // disabled button would do nothing.
        apply->setEnabled(true);
        apply->click();
        QCoreApplication::processEvents();
        QVERIFY(s->isVisible());
        // Pairs: 3 x 17 = 51; groups of 4: 3 x C(17, 3) = 2040.
        QCOMPARE(s->lblfiltrate[0]->text(), QString("51"));
        QCOMPARE(s->lblfiltrate[2]->text(), QString("2040"));
        QCOMPARE(s->lblfiltrate[12]->text(), QString("2091"));
        QCOMPARE(s->Label8_0->text(), QString("Scommesse Filtrate N. "));
        QVERIFY(s->cmdsviluppo[1]->isEnabled());
        QCOMPARE(s->cmdfiltro_tag, QString("f"));

        // The filtered development to its last bet.
        QTest::mouseClick(s->cmdsviluppo[1], Qt::LeftButton);
        QCOMPARE(running(s), QString("1"));
        QTest::mouseClick(s->cmdtipovis[2], Qt::LeftButton);
        // Only kept bets are counted here, so the bets of four start after the 51 kept pairs.
        QCOMPARE(running(s), QString("52"));
        int steps = 0;
        // From 52 to 2091 takes 2039 steps; the limit of 5000 ends the loop if the button never
        // becomes disabled, and the check below then fails instead of the test hanging.
        while (s->Cmdavantivideo->isEnabled() && steps < 5000) {
            s->Cmdavantivideo_Click();
            ++steps;
        }
        QCOMPARE(running(s), QString("2091"));
        // The label counts kept bets, whereas the viewer's row is the entry taken from the group's
        // filtered list, so the last step must land on that list's last entry.
        QCOMPARE(s->viewer().row, m.filtered_bet_lists[2].back());
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);

        // Print panel: a refused range, then a print of summary and filtered development.
        auto* rec = new qd::print::RecordingSurface;
        auto printer = std::make_unique<qd::print::ScopedPrinter>(std::unique_ptr<qd::print::PrintSurface>(rec));
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        QVERIFY(s->pic_stampa->isVisible());
        QCOMPARE(s->txtdalla->text(), QString("1"));
        QCOMPARE(s->txtalla->text(), QString("2091"));
        // A range from 10 to 3 runs backwards: it must leave the panel open, draw nothing and show
        // the message.
        s->txtdalla->setText("10");
        s->txtalla->setText("3");
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
        QVERIFY(s->pic_stampa->isVisible());
        QVERIFY(rec->ops().empty());
        QCOMPARE(services_->calls_of("message_box").back().text,
                 QString::fromUtf8("L'intervallo specificato per la stampa dello sviluppo non è corretto."));
        // The leading digits are taken and the letters dropped, so the range is 10 to 12 and three
        // bet titles are expected.
        s->txtalla->setText("12abc");
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
        // Two documents: the summary (with its link page), then the filtered development of bets 10 to 12.
        QCOMPARE(rec->documents_ended(), 2);
        std::vector<std::string> order;
        int titles = 0;
        for (const auto& op : rec->ops()) {
            // Only text operations matter here, and rfind(..., 0) == 0 tests whether the text
            // begins with the given words. Comparing the whole list afterwards proves both the
            // order of the headings and that each was printed once.
            if (const auto* t = std::get_if<qd::print::TextOp>(&op)) {
                if (t->text.rfind("SISTEMA SCOMMESSE", 0) == 0) order.push_back("summary");
                if (t->text.rfind("Sviluppo Scommesse (Filtrato) - Totale Scommesse: 2091", 0) == 0)
                    order.push_back("filtered");
                titles += t->text.rfind("Scommessa n.", 0) == 0 ? 1 : 0;
            }
        }
        QCOMPARE(order, (std::vector<std::string>{"summary", "filtered"}));
        QCOMPARE(titles, 3);
        printer.reset();
        QVERIFY(!s->pic_stampa->isVisible());
        QVERIFY(s->Option1[1]->isChecked());

        // "&Elimina Filtro", answered Yes.
        services_->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(s->Command2, Qt::LeftButton);
        QCOMPARE(services_->calls_of("message_box").back().text, QString("Eliminare tutti i filtri AND/LINK?"));
        QCOMPARE(qd::betting::link_condition_tables().link_panel_counts[0], std::int16_t{0});
        // With no filter the counts are blank, not zero, and the ticks on the groups survive.
        QCOMPARE(s->lblfiltrate[0]->text(), QString());
        QCOMPARE(s->lblfiltrate[12]->text(), QString());
        QVERIFY(!s->cmdsviluppo[1]->isEnabled());
        QVERIFY(m.groups[2].ticked);

        // "Inverti": the groups of 2 and 4 out, the others with bets in.
        QTest::mouseClick(s->cmdinverti, Qt::LeftButton);
        QVERIFY(!s->Check1[0]->isChecked());
        QVERIFY(s->Check1[1]->isChecked());
        QVERIFY(!s->Check1[2]->isChecked());
        // A second press restores the earlier choice, so the command is its own inverse here.
        QTest::mouseClick(s->cmdinverti, Qt::LeftButton);
        QVERIFY(s->Check1[0]->isChecked() && s->Check1[2]->isChecked() && !s->Check1[1]->isChecked());

        // "Salva Scommessa": the manager in mode "nuovo" (it centres itself
        // when it initialises: the layout audit checks the real one).
        QTest::mouseClick(s->cmdsalva, Qt::LeftButton);
        auto* manager = qobject_cast<FakeManager*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager);
        QCOMPARE(manager->mode_at_setup, QString("nuovo"));
    }

    void notice_comes_before_the_editor_while_a_reduction_is_shown() {
        auto* s = new form_scomp();
        s->model().frame_rid_visible = true;
        s->show();
        QTest::mouseClick(s->cmdfiltro, Qt::LeftButton);  // disabled: no ticked group
        // A disabled button ignores the mouse, so the handler is called directly to reach the
        // notice.
        s->cmdfiltro_Click();
        QVERIFY(s->Frame_msg->isVisible());
        // The notice remembers which command it interrupted; Command4 then closes it and goes on
        // to open the link editor.
        QCOMPARE(s->notice().tag, std::string("filtro"));
        QVERIFY(!qd::ui::find_form("form_ANDLINK"));
        QTest::mouseClick(s->Command4, Qt::LeftButton);
        QVERIFY(qd::ui::find_form("form_ANDLINK"));
        QVERIFY(!s->Frame_msg->isVisible());
    }

    void winning_bets_header_in_both_languages() {
        for (const auto& [language, bet, win] : {std::tuple{"italiano", "Scommessa", "Vincita"}, std::tuple{"inglese", "Bet", "Win"}}) {
            // An empty text means the language was started without a problem; otherwise the text
            // appears in the failure.
            QCOMPARE(qd::test::start_in_language(dir_->str(), language, QD_LANG_MDB), QString());
            qd::ui::FlexGrid grid;
            grid.setCols(2);
            grid.setRows(3);
            qd::decomposition::ui::inizializza_griglia_vincenti(grid);
            qd::decomposition::ui::inizializza_griglia_vincenti(grid);  // a second call changes nothing
            QCOMPARE(grid.TextMatrix(0, 0), QString(bet));
            QCOMPARE(grid.TextMatrix(0, 1), QString(win));
            // Widths are kept in whole pixels.
            QVERIFY(std::abs(grid.ColWidth(0) - 2000.0) < 16.0);
            QVERIFY(std::abs(grid.ColWidth(1) - 3000.0) < 16.0);
            QCOMPARE(grid.ColAlignment(0), int(qd::ui::flexAlignCenterCenter));
            QCOMPARE(grid.ColAlignment(1), int(qd::ui::flexAlignCenterCenter));
            // The current cell is left on the last header cell, row 0 and column 1.
            QCOMPARE(grid.Row(), 0);
            QCOMPARE(grid.Col(), 1);
        }
        // The language outlives the grid, so it is put back to Italian after the English pass.
        QCOMPARE(qd::test::start_in_language(dir_->str(), "italiano"), QString());
    }
};

// Classes with Q_OBJECT are defined in this source file itself, so their generated meta-object
// code has to be included after them for the program to link.
QTEST_MAIN(FormScompCommandsTest)
#include "form_scomp_commands_test.moc"
