// The Formula 1 betting window's print panel and bet viewer offscreen over
// generated bets: "Tabulato", range boxes kept inside the system, "Riepilogo
// + Sviluppo" as two documents with the driver blocks, "Video" stepped to the
// last bet.
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

using qd::betting::GeneratedBetList;
using qd::betting::MatchInPlay;
using qd::betting::ui::Form_f1g;

namespace {

// Two drivers: Vettel with two events, Alonso (code 17) with one: two bets.
void give_bets(Form_f1g& w) {
    GeneratedBetList& b = w.model().bets;
    b.matches = {MatchInPlay{"Vettel - Red Bull", 1, "...", "...", {4, 6}},
                 MatchInPlay{"Alonso - Ferrari", 0, "17", "...", {7}}};
    b.set_bet_texts({"0407", "0607"}, {"  1,50  4,00", "  3,00  4,00"});
    b.bet_total_odds = qd::test::cents({6.0, 12.0});
    b.most_match_events = 2;
    w.lblpartsel->setText("2");
    w.lbleventisel->setText("3");
    w.lblscomgen->setText("2");
    w.lbltotoalescomm_0->setText("2,00");
    // The amounts panel shows, as with any generated system: "Tabulato"
    // stands in it and opens its print options there.
    w.Picture7->show();
}

}  // namespace

class FormF1gPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void tabulato_bounded_ranges_and_two_documents() {
        Form_f1g w;
        give_bets(w);
        w.show();
        w.cmdtabulato_Click();
        QVERIFY(w.pic_stampa->isVisible());
        QCOMPARE(w.txtalla->Text(), QString("2"));
        // The range boxes stay inside the system.
        w.txtdalla->setText("0");
        w.txtdalla_LostFocus();
        QCOMPARE(w.txtdalla->Text(), QString("1"));
        w.txtalla->setText("9");
        w.txtalla_LostFocus();
        QCOMPARE(w.txtalla->Text(), QString("2"));
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        w.cmdstampa_Click();
        QVERIFY(!w.pic_stampa->isVisible());
        QCOMPARE(rec->documents_ended(), 2);
        QStringList texts;
        for (const auto& t : rec->texts()) texts << QString::fromStdString(t.text);
        QVERIFY(texts.contains("Riepilogo Scommesse"));
        QVERIFY(texts.contains("Piloti in gioco"));
        QVERIFY(texts.contains("Pole Posit."));  // a driver block's event
        QVERIFY(texts.contains("1"));            // Vettel's block title
        QVERIFY(texts.contains("Pilota"));       // the development's box
        QVERIFY(texts.contains("Vettel"));       // the driver before " - "
        QCOMPARE(texts.filter(QString::fromUtf8("Scommessa n. 2   -   Importo €")).size(), 1);
    }

    void video_steps_to_the_last_bet() {
        Form_f1g w;
        give_bets(w);
        w.show();
        w.cmdvideo_Click();
        QVERIFY(w.pic_video->isVisible());
        QCOMPARE(w.lblnscomm->text(), QString("1"));
        QCOMPARE(w.lblcod[0]->text(), QString("..."));
        QCOMPARE(w.lblpartiteA[0]->text(), QString("Vettel "));
        QCOMPARE(w.lblpartiteB[0]->text(), QString(" Red Bull"));
        QCOMPARE(w.lblevento[0]->text(), QString("Classificato"));
        QCOMPARE(w.lblcod[1]->text(), QString("0017"));
        QCOMPARE(w.lblquota[2]->text(), QString(". . . . . ."));
        w.Cmdavantivideo_Click();
        QCOMPARE(w.lblnscomm->text(), QString("2"));
        QCOMPARE(w.lblevento[0]->text(), QString("Vincente GP"));
        QVERIFY(!w.Cmdavantivideo->isEnabled());
        QCOMPARE(w.lblquotatot->text(), QString("12,00"));
        QCOMPARE(w.windowTitle(), QString("Sviluppo Scommesse - Visualizzazione Video"));
        w.Command15_Click();
        QVERIFY(!w.pic_video->isVisible());
        QCOMPARE(w.lblnscomm->text(), QString());
        QCOMPARE(w.windowTitle(), QString("Quadrivo Orbis"));
    }

    // A long driver's or team's name shows whole in the viewer: the viewer
    // and its window grow to it.
    void video_shows_long_team_names_whole() {
        Form_f1g w;
        give_bets(w);
        w.model().bets.matches[1].name = "Alonso - McLaren Mercedes Formula One Team";
        w.show();
        w.cmdvideo_Click();
        QCoreApplication::processEvents();
        QCOMPARE(w.lblpartiteB[1]->text(), QString(" McLaren Mercedes Formula One Team"));
        for (QLabel* l : {w.lblpartiteA[1], w.lblpartiteB[1]}) {
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
            const QRect in_window(l->mapTo(&w, QPoint(0, 0)), l->size());
            QVERIFY2(w.rect().contains(in_window), qPrintable(l->text()));
        }
    }
};

QTEST_MAIN(FormF1gPrintTest)
#include "Form_f1g_print_test.moc"
