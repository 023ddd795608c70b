// The decomposition window offscreen as a user reaches it: twenty real
// matches chosen in the football betting window, "Scomposizione", group
// ticks, amounts, "Esci".
#include <QCheckBox>
#include <QHash>

#include <cmath>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/archives/season_data.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;
using qd::test::FixtureMatch;

class FormScompTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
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
        qd::decomposition::ui::register_form_scomp();
    }
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    // The blinking sort hint reads at a contrast of at least 4.5:1 in both
    // of its states, as drawn on the screen (text colour against the colour
    // behind it).
    void the_sort_hint_reads_at_a_contrast_of_at_least_4_5_to_1() {
        auto luminance = [](QColor c) {
            auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        auto* w = new form_scomp();
        w->resize(1400, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int state = 0; state < 2; ++state) {
            w->Timer2_Timer();  // yellow, then white
            QVERIFY(w->Frame8->isVisible());
            // As on the screen: the window drawn with everything behind the label.
            const QImage image =
                w->grab(QRect(w->lblmessaggio->mapTo(w, QPoint(0, 0)), w->lblmessaggio->size())).toImage();
            // The colour behind the text is the commonest; the text's own is the farthest from it.
            QHash<QRgb, int> counts;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
            QRgb back = counts.begin().key();
            for (auto it = counts.begin(); it != counts.end(); ++it)
                if (it.value() > counts[back]) back = it.key();
            QColor text;
            double farthest = -1;
            for (auto it = counts.begin(); it != counts.end(); ++it) {
                const double d = std::abs(luminance(QColor(it.key())) - luminance(QColor(back)));
                if (d > farthest) {
                    farthest = d;
                    text = QColor(it.key());
                }
            }
            const double a = luminance(text), b = luminance(QColor(back));
            const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
            QVERIFY2(ratio >= 4.5, qPrintable(QString("state %1: %2 on %3, %4:1")
                                                  .arg(state).arg(text.name(), QColor(back).name()).arg(ratio)));
        }
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Left by "Esci" or by the frame's close box: either way the betting
    // window comes back (a hidden betting window would leave the user with
    // no window and the main menus disabled).
    void twenty_matches_decomposed_ticked_priced_and_left_data() {
        QTest::addColumn<bool>("by_close_box");
        QTest::newRow("Esci") << false;
        QTest::newRow("close box") << true;
    }
    void twenty_matches_decomposed_ticked_priced_and_left() {
        QFETCH(bool, by_close_box);
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        const auto season = qd::test::load_football_season(it1);
        std::vector<FixtureMatch> matches;
        for (const auto& day : season.match_days)
            for (const auto& m : day.matches) {
                if (matches.size() == 20) break;
                FixtureMatch f;
                f.home = m.home_team.value_or("");
                f.away = m.away_team.value_or("");
                const int k = static_cast<int>(matches.size());
                f.odds = {{k % 3 == 0 ? 3 : 19, k % 2 ? "1,80" : "2,05"}};
                if (k == 4) f.schedule_code = "0123";
                matches.push_back(f);
            }
        QCOMPARE(matches.size(), std::size_t{20});
        const fs::path tmp = dir_->path() / "tmp.mdb";
        qd::test::write_working_table(tmp, matches);
        frmquadrivo w;
        w.iniz();
        w.open_working_table(tmp.string());
        w.model().analysed_matches.resize(matches.size());
        for (std::size_t i = 0; i < matches.size(); ++i) {
            auto& a = w.model().analysed_matches[i];
            a.home_team = matches[i].home;
            a.away_team = matches[i].away;
            a.match_league_label = "Ita - A";
            a.match_archive_file = "serie_a.mdb";
            a.match_day_number = 1 + static_cast<int>(i) / 10;
        }
        w.carica_quote();
        for (std::size_t i = 0; i < matches.size(); ++i) w.model().match_event_counts[i + 1] = 1;
        w.controllo_scommesse_generate();
        w.aggiorna_prospetto();
        w.show();
        QCOMPARE(w.lbleventisel->text(), QString("20"));
        QVERIFY(w.Cmdscomposizione->isEnabled());

        QTest::mouseClick(w.Cmdscomposizione, Qt::LeftButton);
        auto* s = qobject_cast<form_scomp*>(qd::ui::find_form("form_scomp"));
        QVERIFY(s);
        QVERIFY(!w.isVisible());
        const auto& m = s->model();
        QCOMPARE(m.frame2_tag, std::string("20"));
        QVERIFY(!s->Frame7->isVisible());
        // With more than 13 rows the reduction cannot be asked for.
        QVERIFY(!s->findChild<QWidget*>("Combo1")->isVisible());
        QVERIFY(!s->findChild<QWidget*>("cmdriduzione")->isVisible());
        QCOMPARE(s->lbldesc[1]->text(), QString::fromStdString(matches[0].home + "-" + matches[0].away));
        QCOMPARE(s->lblcod[5]->text(), QString("0123"));
        QCOMPARE(s->lblcod[1]->text(), QString("..."));
        QCOMPARE(s->lblquote[1]->text(), QString("  2,05"));
        QCOMPARE(s->lblsel[1]->text(), QString("R.F.(90°)"));
        QCOMPARE(s->lblev[2]->text(), QString("GG"));
        QCOMPARE(m.rows[19].lblserie_tag, std::string("2"));
        QCOMPARE(m.rows[0].lblcod_tag, std::string("serie_a.mdb"));
        QCOMPARE(s->lblint[8]->text(), QString("184756"));
        QCOMPARE(s->lblint[12]->text(), QString("988095"));
        QCOMPARE(s->cmbScomm->Text(), QString("1,00"));
        QCOMPARE(s->cmbScomm->count(), 11518);
        QCOMPARE(m.cmbScomm_tag, std::string("1,00"));
        for (int g = 0; g < 12; ++g) QVERIFY(s->Check1[static_cast<std::size_t>(g)]->isEnabled());

        // Ticks of groups 2, 3 and 4, then group 3 unticked.
        for (int g = 0; g < 3; ++g) QTest::mouseClick(s->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        QCOMPARE(s->lblint[12]->text(), QString::number(190 + 1140 + 4845));
        QCOMPARE(s->lblsvil[1]->text(), QString("Si"));
        QCOMPARE(m.groups[2].table.size(), std::size_t{4845});
        QVERIFY(s->cmdfiltro->isEnabled());
        QVERIFY(s->cmdtipovis[2]->isEnabled());
        // Every row is in k of 20 of each group's bets: (2 + 3 + 4) / 3 ... share
        // of 6175 bets: (19 + 171 + 969) x 100 / 6175.
        QCOMPARE(s->lblperc[7]->text(), QString("18,8"));
        QTest::mouseClick(s->Check1[1], Qt::LeftButton);
        QCOMPARE(s->lblsvil[1]->text(), QString("No"));
        QVERIFY(!s->cmdtipovis[1]->isEnabled());
        QCOMPARE(s->lblint[12]->text(), QString::number(190 + 4845));
        QCOMPARE(m.groups[1].table.size(), std::size_t{1140});

        // Unit stake 2,00 and tax 5: every ticked bet's stake 2,1.
        s->cmbScomm->setListIndex(38);
        QCOMPARE(m.cmbScomm_tag, std::string("2,00"));
        s->cmbtassap->setListIndex(5);
        QCOMPARE(qd::decomposition::es_dati_str(qd::decomposition::state_string(m.groups[0].table[0]), 3).substr(0, 3),
                 std::string("2,1"));
        QCOMPARE(qd::decomposition::state_string(m.groups[2].table.back()).substr(0, 3), std::string("#F#"));
        // 2 x 2,05 x 2,05 on the recorded total odds 4,20 (4,2025 to the cent), as the viewer shows it.
        QVERIFY(std::abs(qd::decomposition::read_number(m.groups[0].max_win_tag) - 8.4f) < 1e-5f);
        // The betting window's question on the maximum payable win is the
        // only message: no development failed.
        for (const auto& c : services_->calls_of("message_box"))
            QVERIFY2(c.text.startsWith("Una o più scommesse generate superano"), qPrintable(c.text));

        // The sort hint blinks twenty times, then goes.
        QVERIFY(s->Frame8->isVisible());
        QVERIFY(s->Timer2->isActive());
        int ticks = 0;
        while (s->Frame8->isVisible() && ticks < 20) {
            s->Timer2_Timer();
            ++ticks;
        }
        QVERIFY(ticks > 10);  // the real timer may have ticked meanwhile
        QVERIFY(!s->Frame8->isVisible());
        QVERIFY(!s->Timer2->isActive());

        // "Esci": back to the betting window, links reset.
        qd::betting::link_condition_tables().link_panel_counts[0] = 2;
        if (by_close_box) s->close();
        else s->cmdesci->click();
        QCoreApplication::processEvents();
        QVERIFY(!qd::ui::find_form("form_scomp"));
        QVERIFY(w.isVisible());
        QCOMPARE(qd::betting::link_condition_tables().link_panel_counts[0], std::int16_t{0});
        QCOMPARE(w.model().bets.size(), std::size_t{1});
    }
};

QTEST_MAIN(FormScompTest)
#include "form_scomp_test.moc"
