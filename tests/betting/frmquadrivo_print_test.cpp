// The football betting window's printouts and bet viewer offscreen: bets
// generated, "Tabulato", the range boxes, "Riepilogo + Sviluppo" to PDF (two
// documents), a printer that fails, "Video" stepped to the last bet, the
// go-to box and the timer.
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::betting::ui::frmquadrivo;
using qd::test::FixtureMatch;
using qd::ui::ScriptedUiServices;

// Drives a real betting window through its handlers and compares widget texts, button states and
// recorded print output with expected values. QtTest runs init() before each test slot and
// cleanup() after it, so each test gets a new temporary folder, scripted UI services and reset
// global settings. Most tests call generated() with a few matches, then press buttons by calling
// the click handlers directly. Printing goes to whichever surface a ScopedPrinter holds at that
// moment, so a test sets one up before the click that prints.
class FrmquadrivoPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Shared with scope_, so that the calls recorded while the window runs can still be read here
    // by last_message().
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // A window over a working table whose bets were generated ("Integrali").
    std::unique_ptr<frmquadrivo> generated(const std::vector<FixtureMatch>& matches) {
        // The table must be on disk before the window opens it, and it lies in the test's own
        // folder, so cleanup() takes it away.
        const fs::path tmp = fs::path(dir_->str()) / "tmp.mdb";
        qd::test::write_working_table(tmp, matches);
        auto w = std::make_unique<frmquadrivo>();
        w->iniz();
        w->open_working_table(tmp.string());
        // One entry per match has to exist before the loop below labels them; the label is later
        // looked for in the printed texts.
        w->model().analysed_matches.resize(matches.size());
        for (auto& m : w->model().analysed_matches) m.match_league_label = "Ita - A";
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        // The counts are stored from index 1 while the matches start at 0, so match 0 fills
        // counts[1]. Each count is the number of odds given for that match, and it must be set
        // before the bets are generated.
        for (std::size_t i = 0; i < matches.size(); ++i) counts[i + 1] = static_cast<int>(matches[i].odds.size());
        w->controllo_scommesse_generate();
        w->aggiorna_prospetto();
        w->resize(1400, 900);
        w->show();
        w->Command12_Click();
        return w;
    }
    // Gives the text of the latest message box, or an empty string when none was recorded, so that
    // a missing message fails the caller's check instead of calling back() on an empty list.
    QString last_message() const {
        const auto calls = services_->calls_of("message_box");
        return calls.empty() ? QString() : calls.back().text;
    }

private slots:
    // The folder comes first because both paths are taken from it, and the language is set before
    // the translations are reloaded. archive_folder gets a trailing slash, program_folder does
    // not.
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    // The services scope ends before the folder is deleted. The window is a local of each test, so
    // it is already gone by now.
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void tabulato_ranges_and_summary_with_development_as_two_documents() {
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}, {4, "3,00"}}, "0450", "12"},
                            {"Roma", "Lazio", {{19, "1,80"}, {20, "2,10"}}, {}, {}},
                            {"Ajax", "PSV", {{29, "1,50"}}, "0017", "3"}});
        // One event is taken from each match, so the bets are the product of the odds per match: 2
        // x 2 x 1 = 4.
        QCOMPARE(w->lblscomgen->text(), QString("4"));
        w->cmdtabulato_Click();
        QVERIFY(w->pic_stampa->isVisible());
        QCOMPARE(w->txtdalla->Text(), QString("1"));
        QCOMPARE(w->txtalla->Text(), QString("4"));
        QVERIFY(w->Option1[1]->isChecked());

        // The options and the range boxes.
        w->Option1[0]->setChecked(true);
        QVERIFY(!w->txtdalla->isEnabled());
        w->Option1[2]->setChecked(true);
        QVERIFY(w->txtalla->isEnabled());
        // setText() moves no focus, so the handler is called by hand. 0 lies below the first bet
        // and is brought back to 1.
        w->txtdalla->setText("0");
        w->txtdalla_LostFocus();
        QCOMPARE(w->txtdalla->Text(), QString("1"));
        // 300 is beyond the last of the four bets and is brought down to 4.
        w->txtalla->setText("300");
        w->txtalla_LostFocus();
        QCOMPARE(w->txtalla->Text(), QString("4"));
        w->Option1[1]->setChecked(true);

        // "Riepilogo + Sviluppo" to PDF files: two documents.
        const fs::path folder = fs::path(dir_->str()) / "stampe";
        {
            // The braces end this printer's scope before the files are counted and before the
            // recording printer is set up.
            qd::print::ScopedPrinter printer(qd::print::make_pdf_folder_surface(folder));
            w->cmdstampa_Click();
        }
        QVERIFY(!w->pic_stampa->isVisible());
        QVERIFY(w->Option1[1]->isChecked());
        int pdfs = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            // A file of more than 1000 bytes rules out one that was created but left empty.
            QVERIFY(fs::file_size(e.path()) > 1000);
            ++pdfs;
        }
        QCOMPARE(pdfs, 2);

        // The same on a recording printer: what each document holds.
        auto* rec = new qd::print::RecordingSurface;
        {
            // The printer takes ownership of the surface, so rec is read only inside this block.
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            w->cmdtabulato_Click();
            // With the range starting at 2, bet 4 has to be among the texts and bet 1 must be
            // missing.
            w->txtdalla->setText("2");
            w->cmdstampa_Click();
            QCOMPARE(rec->documents_ended(), 2);
            QStringList texts;
            for (const auto& t : rec->texts()) texts << QString::fromStdString(t.text);
            QVERIFY(texts.contains("Riepilogo Scommesse"));
            QVERIFY(texts.contains("Sviluppo Scommesse"));
            QVERIFY(texts.contains(QString::fromUtf8("Scommessa n. 4   -   Importo € 1,00")));
            QVERIFY(!texts.contains(QString::fromUtf8("Scommessa n. 1   -   Importo € 1,00")));
            QVERIFY(texts.contains("Ita - A"));
            QVERIFY(texts.contains("0017"));
            QCOMPARE(w->lblnumpartite->text(), QString("3"));
        }
    }

    void integrali_then_stake_and_bonus_keep_the_win_figures_on_screen_and_paper() {
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}, {4, "3,00"}}, "0450", "12"},
                            {"Roma", "Lazio", {{19, "1,80"}, {20, "2,10"}}, {}, {}}});
        QCOMPARE(w->lblscomgen->text(), QString("4"));
        // The four odds products are 3,60, 4,20, 5,40 and 6,30, and at a stake of 1,00 the highest
        // win is 6,30.
        QCOMPARE(w->lblvinmax->text(), QString("6,30"));
        w->cmdtabulato_Click();
        QVERIFY(w->pic_stampa->isVisible());
        // Doubling the stake doubles both ends: 3,60 becomes 7,20 and 6,30 becomes 12,60.
        w->cmbScomm->setListIndex(1);  // 2,00
        QCOMPARE(w->lblvinmin->text(), QString("7,20"));
        QCOMPARE(w->lblvinmax->text(), QString("12,60"));
        // A 10% bonus on top of the stake of 2,00 gives 7,20 x 1,10 = 7,92 and 12,60 x 1,10 =
        // 13,86.
        w->cmbbonus->setListIndex(1000);  // 10,00
        QCOMPARE(w->cmbbonus->Text(), QString("10,00"));
        QCOMPARE(w->lblvinmin->text(), QString("7,92"));
        QCOMPARE(w->lblvinmax->text(), QString("13,86"));
        QVERIFY(!w->lblresamin->text().isEmpty());
        QVERIFY(w->cmdtabulato->isEnabled());

        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        // With this option a single document comes out, against two with Option1[1].
        w->Option1[0]->setChecked(true);
        w->cmdstampa_Click();
        QCOMPARE(rec->documents_ended(), 1);
        QStringList texts;
        // Trimming lets the amounts match whatever padding they were printed with, and turns a
        // sign followed by blanks into a bare "€" that the last loop catches.
        for (const auto& t : rec->texts()) texts << QString::fromStdString(t.text).trimmed();
        QVERIFY(texts.contains(QString::fromUtf8("€ 7,92")));
        QVERIFY(texts.contains(QString::fromUtf8("€ 13,86")));
        for (const QString& t : texts) QVERIFY2(t != QString::fromUtf8("€"), "an amount sign without its amount");
    }

    void a_failing_printer_is_told_and_the_panel_comes_back() {
        // Two odds on one match make two bets. With a single bet "Tabulato" would print at once
        // and the panel with its options would not open.
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}, {4, "3,00"}}, {}, {}}});
        auto* rec = new qd::print::RecordingSurface;
        rec->fail_on_begin(true);
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        w->cmdtabulato_Click();
        w->Option1[0]->setChecked(true);
        w->cmdstampa_Click();
        QVERIFY(last_message().startsWith("Impossibile stampare."));
        QVERIFY(!w->pic_stampa->isVisible());
        QVERIFY(w->Option1[1]->isChecked());
        QCOMPARE(rec->documents_ended(), 0);
        // No override cursor may be left after the failure, or the whole application would keep
        // showing it.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void a_single_bet_prints_summary_and_bet_in_one_document() {
        // One event per match gives 1 x 1 = 1 bet, so there is no range to choose.
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}}, {}, {}}, {"Roma", "Lazio", {{20, "2,10"}}, {}, {}}});
        QCOMPARE(w->lblscomgen->text(), QString("1"));
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        // This click already prints, so the recording printer has to be in place before it.
        w->cmdtabulato_Click();
        QVERIFY(!w->pic_stampa->isVisible());
        QCOMPARE(rec->documents_ended(), 1);
        QCOMPARE(w->txtdalla->Text(), QString("1"));
        QCOMPARE(w->txtalla->Text(), QString("1"));
        int titles = 0;
        for (const auto& t : rec->texts())
            if (t.text == "Riepilogo Scommessa" || t.text == "Sviluppo Scommessa") ++titles;
        QCOMPARE(titles, 2);
    }

    void video_steps_to_the_last_bet_and_esci_clears_it() {
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}, {4, "3,00"}}, "0450", "12"},
                            {"Roma", "Lazio", {{19, "1,80"}, {20, "2,10"}}, {}, {}},
                            {"Ajax", "PSV", {{29, "1,50"}}, "0017", "3"}});
        w->cmbbonus->setCurrentIndex(w->cmbbonus->findText("10,00"));
        // Guards the line above: findText() gives -1 when the entry is missing, which would leave
        // the box with no selection.
        QCOMPARE(w->cmbbonus->currentText(), QString("10,00"));
        w->cmdvideo_Click();
        QVERIFY(w->pic_video->isVisible());
        QCOMPARE(w->lblnscomm->text(), QString("1"));
        // Matches without a code first, then by code.
        QCOMPARE(w->lblcod[0]->text(), QString("..."));
        QCOMPARE(w->lblpartiteA[0]->text(), QString("Roma"));
        QCOMPARE(w->lblcod[1]->text(), QString("0017"));
        QCOMPARE(w->lblcod[2]->text(), QString("0450"));
        // Three matches fill rows 0 to 2. Row 3 is the first unused one and shows dots, and row 12
        // is greyed.
        QCOMPARE(w->lblquota[3]->text(), QString(". . . . . ."));
        QCOMPARE(w->lblquota[12]->palette().color(QPalette::Window), QColor(224, 224, 224));
        // Three steps lead from bet 1 to bet 4, the last, where the forward button goes off.
        for (int k = 0; k < 3; ++k) w->Cmdavantivideo_Click();
        QCOMPARE(w->txtvai->Text(), QString("4"));
        QCOMPARE(w->lblnscomm->text(), QString("4"));
        QVERIFY(!w->Cmdavantivideo->isEnabled());
        QVERIFY(w->cmdindietrovideo->isEnabled());
        // A direct call gets past the disabled button, so the handler itself has to stop at the
        // last bet.
        w->Cmdavantivideo_Click();
        QCOMPARE(w->lblnscomm->text(), QString("4"));
        // Bet 4: Milan X (3,00), Roma NG (2,10), Ajax Und. (1,50): 9,45 with 10% bonus
        // is 10,395 exactly, an exact half going to the even cent, as the summary's
        // highest win.
        QCOMPARE(w->lblquotatot->text(), QString("9,45"));
        QCOMPARE(w->lblvalore->text(), QString::fromUtf8("€ 10,40"));
        QCOMPARE(w->lblvinmax->text(), QString("10,40"));
        // Row 2 is Milan, whose code 0450 sorts last; its X is the 3,00 event.
        QCOMPARE(w->lblevento[2]->text(), QString("X"));

        // A go-to number between 0 and 0.5 shows bet 1, never a bet 0.
        w->txtvai->setText("0.3");
        w->cmdvai_Click();
        QCOMPARE(w->lblnscomm->text(), QString("1"));
        w->txtvai->setText("0");
        w->txtvai_LostFocus();
        QCOMPARE(w->txtvai->Text(), QString("1"));
        QVERIFY(!w->cmdindietrovideo->isEnabled());
        QVERIFY(w->Cmdavantivideo->isEnabled());

        // Closing the viewer empties its labels and turns the grey of the unused rows back to
        // white.
        w->Command15_Click();
        QVERIFY(!w->pic_video->isVisible());
        QCOMPARE(w->lblnscomm->text(), QString());
        QCOMPARE(w->lblquota[12]->text(), QString());
        QCOMPARE(w->lblquota[12]->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // A single bet over more than 13 matches has no "Video" and no
    // "Tabulato", whenever the summary shows them, at once (no waiting).
    void video_and_tabulato_are_withdrawn_from_a_single_bet_of_fourteen_matches() {
        auto w = generated({{"Milan", "Inter", {{3, "2,00"}}, {}, {}}});
        auto& s = w->model().summary;
        // Both flags are switched on by hand, so it must be show_summary() that disables the
        // buttons.
        s.cmdvideo.enabled = s.cmdtabulato.enabled = true;
        // Fourteen is the first count above the limit. It is written straight into the summary,
        // which spares generating a bet that long.
        s.lbleventisel = s.lblpartsel = "14";
        w->show_summary();
        QVERIFY(!w->cmdvideo->isEnabled() && !w->cmdtabulato->isEnabled());
        // Only the match figure changes. Fourteen events over 7 matches no longer meet the rule,
        // and since the flags in the model are still on, the buttons come back.
        s.lblpartsel = "7";
        w->show_summary();
        QVERIFY(w->cmdvideo->isEnabled() && w->cmdtabulato->isEnabled());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(FrmquadrivoPrintTest)
#include "frmquadrivo_print_test.moc"
