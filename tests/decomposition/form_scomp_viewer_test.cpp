// The decomposition window's bet viewer offscreen, reached from the league
// chooser's search and the betting window: six matches of a real season
// priced with codes out of order, the
// integral development stepped bet by bet with the won mark the real win
// check sets, the filtered and the reduced development opened on their
// lists; and the best-bookmaker development over odds typed in the odds
// panel, showing each bet's bookmaker, bonus, codes and odds, with the win
// on the stake net of the tax kept, on screen and printed.
#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/football_handover.h"
#include "tests/support/pointer.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;

class FormScompViewerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    qd::test::FootballSeason season_;
    MDIForm1* main_ = nullptr;

    // The first six matches of match day 5 of the 2021-22 Serie A priced "1"
    // on the betting grid at 2,10 .. 2,60, schedule numbers 11 .. 16, with
    // the codes given (out of order), decomposed.
    form_scomp* decomposed(const std::vector<int>& codes) {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        for (int i = 0; i < 6; ++i)
            qd::test::price_event(*w, i + 2, 2, QString::number(11 + i),
                                  i < static_cast<int>(codes.size()) ? QString::number(codes[static_cast<std::size_t>(i)])
                                                                     : QString("------"),
                                  QString("2,%1").arg(10 * (i + 1)));
        form_scomp* s = qd::test::decompose(*w);
        if (s) s->show();
        return s;
    }
    static QString match(form_scomp* s, int row) { return s->lbldesc[static_cast<std::size_t>(row)]->text(); }
    QStringList rows(form_scomp* s, std::initializer_list<int> list) const {
        QStringList out;
        for (int r : list) out << match(s, r);
        return out;
    }
    // Whether the match of a row ended a home win in the archive.
    bool home_won(form_scomp* s, int row) const {
        const auto* m = qd::test::season_match(season_, match(s, row).toStdString());
        return m && m->ft_home && m->ft_away && std::stoi(*m->ft_home) > std::stoi(*m->ft_away);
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
    static bool marked_won(form_scomp* s) { return s->lblvalore->palette().color(QPalette::Window) == QColor(255, 0, 0); }

private slots:
    void initTestCase() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        season_ = qd::test::as_stored(qd::test::load_football_season(it1));
        qd::test::register_football_road();
        qd::betting::ui::register_link_editors();
    }
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        fs::create_directories(dir_->path() / "sistemi");
        mod_var::program_folder = dir_->str();
        mod_var::systems_folder = dir_->str() + "/sistemi/";
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
        qd::test::archive_league(dir_->str(), "A", "2021/2022", season_);
        qd::test::rebuild_lists(dir_->str());
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1500, 1000);
        main_->show();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::systems_folder = dir_->str() + "/sistemi/";
    }
    void cleanup() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void integral_filtered_and_reduced_developments_are_browsed_bet_by_bet() {
        form_scomp* s = decomposed({300, 123, 500, 7, 200, 400});
        QVERIFY(s);
        QCOMPARE(s->model().frame2_tag, std::string("6"));
        QCOMPARE(s->lblcod[2]->text(), QString("0123"));
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);
        QTest::mouseClick(s->Check1[1], Qt::LeftButton);
        QCOMPARE(s->lblint[12]->text(), QString::number(15 + 20));

        // The real win check marks the bets whose matches all ended as chosen.
        QTest::mouseClick(s->wincheck.cmdcontrollo, Qt::LeftButton);
        QVERIFY2(services_->calls_of("message_box").empty() ||
                     !services_->calls_of("message_box").back().text.startsWith("Non risultano"),
                 "every result is in the archive");
        QVERIFY(s->wincheck.pic_vincite->isVisible());
        QTest::mouseClick(s->wincheck.Command16, Qt::LeftButton);

        // Integral: pair 1 is rows 1 and 2, shown by increasing code.
        QTest::mouseClick(s->cmdsviluppo[0], Qt::LeftButton);
        QVERIFY(s->pctvisualizzazione->isVisible());
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(column(s->lblcodv, 3), (QStringList{"123", "300", ". . . . . ."}));
        QCOMPARE(matches(s, 2), rows(s, {2, 1}));
        QCOMPARE(column(s->lblPal, 2), (QStringList{"12", "11"}));
        QCOMPARE(column(s->lblquota, 2), (QStringList{"2,20", "2,10"}));
        QCOMPARE(s->lblquotatot->text(), QString("4,62"));
        QCOMPARE(s->lblnimporto->text(), QString("1,00 €"));
        QCOMPARE(s->lblvalore->text(), QString("4,62 €"));
        QVERIFY(!s->lblbkm->isVisibleTo(s) && !s->lblbkm2->isVisibleTo(s));
        // Every pair carries the won mark exactly when both its matches ended home wins.
        const int pairs[15][2] = {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 4}, {2, 5},
                                  {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};
        int won = 0;
        for (int p = 0; p < 15; ++p) {
            QCOMPARE(s->lblnscomm->text(), QString::number(p + 1));
            const bool expected = home_won(s, pairs[p][0]) && home_won(s, pairs[p][1]);
            QVERIFY2(marked_won(s) == expected, qPrintable(QString("pair %1").arg(p + 1)));
            won += expected ? 1 : 0;
            if (p < 14) QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        }
        QVERIFY(!s->Cmdavantivideo->isEnabled());
        QVERIFY(won > 0);
        // Triples follow the 15 pairs; their third line is filled, the fourth dotted.
        QTest::mouseClick(s->cmdtipovis[1], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("16"));
        QCOMPARE(column(s->lblcodv, 4), (QStringList{"123", "300", "500", ". . . . . ."}));
        QCOMPARE(s->lblpartiteA[3]->text(), QString(". . . . . ."));
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);

        // Filtered, through the link editor: bets holding exactly one of rows 4 and 6.
        QTest::mouseClick(s->cmdfiltro, Qt::LeftButton);
        auto* editor = qd::ui::find_form("form_ANDLINK");
        QVERIFY(editor);
        auto& t = qd::betting::link_condition_tables();
        t.link_panel_counts[0] = 1;
        t.link_panel_counts[1] = 1;
        t.link_hold_range[1] = {1, 1};
        for (int x = 1; x <= 20; ++x) t.and_panel_events[1][1][x] = static_cast<std::int16_t>(x == 4 || x == 6 ? 3 : 0);
        t.has_admitted_hit_counts[1][1] = -1;
        t.admitted_hit_counts[1][1][1] = 1;
        t.admitted_link_totals(1) = 1;
        auto* apply = editor->findChild<QPushButton*>("Command1");
        QVERIFY(apply);
        apply->setEnabled(true);
        apply->click();
        QCoreApplication::processEvents();
        // Pairs: 2 x 4 = 8 of the 15; triples: 2 x C(4, 2) = 12 of the 20.
        QCOMPARE(s->lblfiltrate[0]->text(), QString("8"));
        QCOMPARE(s->lblfiltrate[1]->text(), QString("12"));
        QTest::mouseClick(s->cmdsviluppo[1], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(matches(s, 2), rows(s, {4, 1}));  // pair (1, 4): code 0007 before 0300
        QTest::mouseClick(s->cmdtipovis[1], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("9"));
        QCOMPARE(s->lbltotsc->text(), QString("20"));
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);
        services_->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(s->Command2, Qt::LeftButton);  // "&Elimina Filtro"
        QCOMPARE(s->lblfiltrate[12]->text(), QString());

        // Reduced: the triples that hold three right results whenever five
        // are right; numbered from 1 in the reduced list.
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);  // the triples alone
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);  // and the fives
        auto& part = s->odds_reduction();
        int item = -1;
        for (int i = 1; i < part.Combo1->ListCount(); ++i)
            if (part.Combo1->List(i) == " 1 [3 ] con 5 Risultati su 6") item = i;
        QVERIFY(item > 0);
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        const int reduced = s->lblridotte[12]->text().toInt();
        QVERIFY2(reduced > 0 && reduced < 20, qPrintable(s->lblridotte[12]->text()));
        QTest::mouseClick(s->cmdsviluppo[2], Qt::LeftButton);
        QCOMPARE(s->lblnscomm->text(), QString("1"));
        QCOMPARE(s->lbltotsc->text(), QString::number(reduced));
        int shown = 1;
        while (s->Cmdavantivideo->isEnabled() && shown < 100) {
            QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
            ++shown;
            QCOMPARE(s->lblnscomm->text(), QString::number(shown));
            QVERIFY(s->lblpartiteA[2]->text() != ". . . . . .");
        }
        QCOMPARE(shown, reduced);
    }

    // The best bookmaker of every bet from the odds typed in the panel: the
    // viewer shows its name, bonus, codes and odds, and the win on the stake
    // net of the tax that was in force; the development prints the same.
    void best_bookmaker_frame_shows_the_bets_own_bookmaker() {
        form_scomp* s = decomposed({});
        QVERIFY(s);
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);  // groups of 5
        s->cmbtassap->setListIndex(5);
        auto& part = s->odds_reduction();
        for (int r = 1; r <= 6; ++r) {
            qd::test::double_click(s->lbldesc[static_cast<std::size_t>(r)]);
            QVERIFY(part.Framequote->isVisible());
            if (r == 1) {
                part.txtbkm[0]->clear();
                QTest::keyClicks(part.txtbkm[0], "Snai");
                part.txtbkm[1]->clear();
                QTest::keyClicks(part.txtbkm[1], "Strike");
            }
            QCOMPARE(part.txtbkm[1]->text(), QString("Strike"));
            part.txtcod[0]->clear();
            QTest::keyClicks(part.txtcod[0], QString::number(80 - r));
            part.txtquota[0]->clear();
            QTest::keyClicks(part.txtquota[0], r == 6 ? "20,00" : "1,80");
            part.txtcod[1]->clear();
            QTest::keyClicks(part.txtcod[1], QString::number(70 - r));
            part.txtquota[1]->clear();
            QTest::keyClicks(part.txtquota[1], r == 6 ? "1,50" : "3,00");
            QTest::mouseClick(part.Command6, Qt::LeftButton);
            QVERIFY(!part.Framequote->isVisible());
        }
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), QString("Annulla SVE"));
        QVERIFY(s->cmdsviluppo[0]->isEnabled());

        // Bet 1, rows 1..5: Strike, codes 65..69 by increasing code, its odds.
        QTest::mouseClick(s->cmdsviluppo[0], Qt::LeftButton);
        // The viewer takes the rows' column whole: every caption and value reads whole.
        QVERIFY(!s->Frame7->isVisible() && !s->Frame8->isVisible());
        QCoreApplication::processEvents();
        for (QLabel* l : s->pctvisualizzazione->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName() + ": " + l->text() + QString(" %1/%2 viewer %3 window %4 frame2 %5").arg(l->width()).arg(l->sizeHint().width()).arg(s->pctvisualizzazione->width()).arg(s->width()).arg(s->Frame2->width())));
        QVERIFY(s->lblbkm->isVisibleTo(s) && s->Label26->isVisibleTo(s));
        QCOMPARE(s->lblbkm->text(), QString("Strike"));
        QCOMPARE(s->lblbkm2->text(), QString("5%"));
        QCOMPARE(column(s->lblcodv, 6), (QStringList{"65", "66", "67", "68", "69", ". . . . . ."}));
        QCOMPARE(matches(s, 5), rows(s, {5, 4, 3, 2, 1}));
        QCOMPARE(column(s->lblquota, 5), (QStringList{"3,00", "3,00", "3,00", "3,00", "3,00"}));
        // The stake carries the tax of 5 %; the win is paid on the net stake 1,00.
        QCOMPARE(s->lblnimporto->text(), QString("1,05 €"));
        QVERIFY(!s->lblquotatot->text().isEmpty());
        QCOMPARE(s->lblvalore->text(), s->lblquotatot->text() + " €");
        const QString strike_odds = s->lblquotatot->text();
        // Bet 2, rows 1..4 and 6: Snai's 20,00 on row 6 makes it Snai's.
        QTest::mouseClick(s->Cmdavantivideo, Qt::LeftButton);
        QCOMPARE(s->lblbkm->text(), QString("Snai"));
        QCOMPARE(column(s->lblcodv, 5), (QStringList{"74", "76", "77", "78", "79"}));
        QCOMPARE(column(s->lblquota, 1), (QStringList{"20,00"}));
        QCOMPARE(s->lblvalore->text(), s->lblquotatot->text() + " €");
        QTest::mouseClick(s->cmdescivis, Qt::LeftButton);

        // The development printout names each bet's bookmaker with its odds.
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        s->Option1[2]->setChecked(true);
        s->txtdalla->setText("1");
        s->txtalla->setText("2");
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
        QCOMPARE(rec->documents_ended(), 1);
        int strike = 0, snai = 0, codes = 0;
        bool total = false;
        for (const auto& t : rec->texts()) {
            strike += t.text.find("Strike") != std::string::npos ? 1 : 0;
            snai += t.text.find("Snai") != std::string::npos ? 1 : 0;
            codes += t.text == "0065" || t.text == "0074" ? 1 : 0;
            total = total || t.text == "Vincita € " + strike_odds.toStdString();
        }
        QCOMPARE(strike, 1);  // "Strike (5%)" under bet 1
        QCOMPARE(snai, 1);
        QCOMPARE(codes, 2);
        QVERIFY(total);
    }
};

QTEST_MAIN(FormScompViewerTest)
#include "form_scomp_viewer_test.moc"
