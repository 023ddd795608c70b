// The decomposition window's bet viewer offscreen over six rows whose codes
// are out of order: the integral development stepped bet by bet, the
// filtered and the reduced development opened on their lists, the won mark
// set and cleared, and the best-bookmaker frame with the bet's bookmaker.
#include <QCheckBox>
#include <QtTest>

#include <memory>

#include "betting/event_catalogue.h"
#include "decomposition/bet_records.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "printing/decomposition_bet_view.h"
#include "shell/mod_var.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_scomp;

class FormScompViewerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // Rows 1..6 with codes 0300, 0123, 0500, 0007, 0200, 0400; match "H<r>-A<r>".
    static form_scomp* six_rows() {
        auto* s = new form_scomp();
        auto& m = s->model();
        const char* codes[] = {"0300", "0123", "0500", "0007", "0200", "0400"};
        for (int r = 0; r < 6; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "H" + std::to_string(r + 1) + "-A" + std::to_string(r + 1);
            row.lblcod = codes[r];
            row.lblPalinsesto = "P" + std::to_string(r + 1);
            row.event_code = 3;
            row.lblsel = std::string(qd::betting::EventCatalogue::type_text(row.event_code));
            row.lblev = std::string(qd::betting::EventCatalogue::value_text(row.event_code));
            row.lblquote = "2," + std::to_string(r + 1) + "0";
            row.lblcod_tag = "archive" + std::to_string(r + 1);
            row.load_id = r + 1;
        }
        m.frame2_tag = "6";
        s->ridimensiona_quote();
        s->carica_strPartite(0);
        s->calcolo_gruppi_int();
        s->carica_quote();
        return s;
    }
    static QStringList column(const std::array<QLabel*, 14>& labels, int n) {
        QStringList out;
        for (int r = 1; r <= n; ++r) out << labels[static_cast<std::size_t>(r)]->text();
        return out;
    }
    static QStringList matches(form_scomp* s, int n) {
        QStringList out;
        for (int r = 0; r < n; ++r) out << s->lblpartiteA[static_cast<std::size_t>(r)]->text();
        return out;
    }

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void integral_filtered_and_reduced_developments_are_browsed_bet_by_bet() {
        auto* s = six_rows();
        auto& m = s->model();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);
        QTest::mouseClick(s->Check1[1], Qt::LeftButton);
        QCOMPARE(s->lblint[12]->text(), QString::number(15 + 20));
        // Bet 2 of the pairs is won; the stake of every bet is set here.
        for (auto& g : m.groups)
            for (auto& b : g.table) b.stake = 2;
        qd::decomposition::set_won(m.groups[0].table[1], true);

        // Integral: pair 1 is rows 1 and 2, shown by increasing code.
        QTest::mouseClick(s->cmdsviluppo[0], Qt::LeftButton);
        QVERIFY(s->pctvisualizzazione->isVisible());
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(column(s->lblcodv, 3), (QStringList{"123", "300", ". . . . . ."}));
        QCOMPARE(matches(s, 2), (QStringList{"H2-A2", "H1-A1"}));
        QCOMPARE(column(s->lblPal, 2), (QStringList{"P2", "P1"}));
        QCOMPARE(column(s->lblquota, 2), (QStringList{"2,20", "2,10"}));
        QCOMPARE(s->lblquotatot->text(), QString("4,62"));
        QCOMPARE(s->lblnimporto->text(), QString("2,00 €"));
        QVERIFY(!s->lblbkm->isVisibleTo(s) && !s->lblbkm2->isVisibleTo(s));
        const QColor neutral = s->lblvalore->palette().color(QPalette::Window);
        QVERIFY(neutral != QColor(255, 0, 0));
        // Pair 2 (rows 1 and 3) is won, pair 3 is not.
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("2"));
        QCOMPARE(column(s->lblcodv, 2), (QStringList{"300", "500"}));
        QCOMPARE(s->lblvalore->palette().color(QPalette::Window), QColor(255, 0, 0));
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(column(s->lblcodv, 2), (QStringList{"7", "300"}));
        QCOMPARE(s->lblvalore->palette().color(QPalette::Window), neutral);
        // Triples follow the 15 pairs; their third line is filled, the fourth dotted.
        QTest::mouseClick(s->cmdtipovis[1], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("16"));
        QCOMPARE(column(s->lblcodv, 4), (QStringList{"123", "300", "500", ". . . . . ."}));
        QCOMPARE(s->lblpartiteA[3]->text(), QString(". . . . . ."));
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);

        // Filtered: the kept pairs 14 and 15 (rows 4-6 and 5-6), numbered in the list.
        m.filtered_bet_lists[0] = {14, 15};
        m.groups[0].lblfiltrate = "2";
        m.filtered_bet_lists[1] = {20};
        m.groups[1].lblfiltrate = "1";
        m.lblfiltrate12 = "3";
        s->cmdsviluppo_Click(1);
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(matches(s, 2), (QStringList{"H4-A4", "H6-A6"}));
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("2"));
        QCOMPARE(column(s->lblcodv, 2), (QStringList{"200", "400"}));
        QTest::mouseClick(s->cmdtipovis[1], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("3"));
        QCOMPARE(matches(s, 3), (QStringList{"H4-A4", "H5-A5", "H6-A6"}));
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);

        // Reduced: the triples 1 and 20 kept, numbered from 1 in the reduced list.
        const std::vector<std::uint32_t> reduced{20, 1};
        s->viewer_sources = [&] {
            qd::decomposition::ViewerSources src;
            src.reduced_bets = &reduced;
            return src;
        };
        m.groups[1].lblridotte = "2";
        m.lblridotte12 = "2";
        s->cmdsviluppo_Click(2);
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(matches(s, 3), (QStringList{"H4-A4", "H5-A5", "H6-A6"}));
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("2"));
        QCOMPARE(matches(s, 3), (QStringList{"H2-A2", "H1-A1", "H3-A3"}));
        QVERIFY(!s->Cmdavantivideo->isEnabled());
        s->viewer_sources = nullptr;
    }

    void best_bookmaker_frame_shows_the_bets_own_bookmaker() {
        auto* s = six_rows();
        auto& m = s->model();
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);  // groups of 5
        qd::printing::BookmakerTable bookmakers;
        for (int b = 1; b <= 10; ++b) {
            bookmakers.codes[static_cast<std::size_t>(b)].assign(7, 0.0f);
            bookmakers.odds[static_cast<std::size_t>(b)].assign(7, 0.0f);
        }
        for (int e = 1; e <= 6; ++e) {
            bookmakers.codes[7][static_cast<std::size_t>(e)] = static_cast<float>(70 - e);
            bookmakers.odds[7][static_cast<std::size_t>(e)] = 3.0f;
        }
        bookmakers.names[7] = "STRIKE";
        bookmakers.names[8] = "Eight";
        s->print_sources.bookmakers = &bookmakers;
        for (auto& b : m.groups[3].table) {
            b.stake = 2;
            b.odds = 243;
            qd::decomposition::set_odds_and_bookmaker(b, 243, 7);
            qd::decomposition::set_reduced(b, true);  // "#Ridotta" follows the bookmaker
        }
        m.groups[3].table[1].bookmaker = 8;
        m.command5_caption = "Annulla SVE";
        QTest::mouseClick(s->cmdsviluppo[0], Qt::LeftButton);
        QVERIFY(s->lblbkm->isVisibleTo(s) && s->Label26->isVisibleTo(s));
        QCOMPARE(s->lblbkm->text(), QString("STRIKE"));
        QCOMPARE(s->lblbkm2->text(), QString("5%"));
        // Bet 1 is rows 1..5: bookmaker codes 69..65, shown increasing with the rows' schedules.
        QCOMPARE(column(s->lblcodv, 6), (QStringList{"65", "66", "67", "68", "69", ". . . . . ."}));
        QCOMPARE(column(s->lblPal, 5), (QStringList{"P5", "P4", "P3", "P2", "P1"}));
        QCOMPARE(column(s->lblquota, 1), (QStringList{"3,00"}));
        QCOMPARE(s->lblvalore->text(), QString("486,00 €"));
        // Bet 2 on another bookmaker: no bonus, no codes of its own.
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(s->lblbkm->text(), QString("Eight"));
        QCOMPARE(s->lblbkm2->text(), QString());
        QCOMPARE(column(s->lblcodv, 1), (QStringList{"0"}));
    }
};

QTEST_MAIN(FormScompViewerTest)
#include "form_scomp_viewer_test.moc"
