// The Formula 1 decomposition window and the stake panel of both
// decomposition windows, offscreen as a user drives them: thirteen drivers
// decomposed, groups ticked, stakes stabilised in both modes and undone,
// "&Elimina Filtro", "Esci"; a football decomposition of real matches
// stabilised and undone.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/stabilisation.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/window_registry.h"
#include "tests/archives/season_data.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;

namespace {

// Thirteen drivers on the win, in the betting grid's order (by name), priced
// 11,00 and 9,50 in turn and coded 100 onwards.
std::vector<qd::test::F1Pick> thirteen_drivers() {
    return qd::test::f1_win_picks({"Albon", "Alonso", "Bottas", "Gasly", "Hamilton", "Leclerc", "Norris", "Ocon",
                                   "Perez", "Russell", "Sainz", "Stroll", "Verstappen"},
                                  {"11,00", "9,50"}, 100);
}

// Three drivers of distinct odds: three doubles and one triple.
std::vector<qd::test::F1Pick> three_drivers() {
    return qd::test::f1_win_picks({"Hamilton", "Leclerc", "Verstappen"}, {"2,00", "3,00", "5,00"}, 200);
}

// One link: a bet holds exactly one of the drivers on rows `a` and `b`.
void link_exactly_one_of(int a, int b) {
    auto& t = qd::betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    for (int r = 1; r <= 20; ++r)
        t.and_panel_events[1][1][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r == a || r == b ? 4 : 0);
    t.and_panel_event_counts[1][1] = 2;
    t.has_admitted_hit_counts[1][1] = -1;
    t.admitted_hit_counts[1][1][1] = 1;
    t.admitted_link_totals(1) = 1;
}

// The figures of the win panel and the coverage column, as a user reads them.
QStringList figures(const form_f1L& w) {
    QStringList out;
    for (const QLabel* l : {w.panel.lblscomgen, w.panel.lbltotoalescomm0, w.panel.lblvinmin, w.panel.lblvinmax,
                            w.panel.lblresamin, w.panel.lblresamax, w.panel.lblvinmaxott, w.panel.lblresatotale})
        out << l->text();
    for (int r = 1; r <= 3; ++r) out << w.lblperc[static_cast<std::size_t>(r)]->text();
    return out;
}

std::vector<float> group_stakes(const qd::decomposition::DecompositionModel& m, int g) {
    std::vector<float> s;
    for (const auto& t : m.f1_tables[static_cast<std::size_t>(g)].totals) s.push_back(t.stake.single());
    return s;
}

}  // namespace

class FormF1LTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    // The drivers priced in the Formula 1 betting window and decomposed by its "Scomposizione".
    form_f1L* decompose(const std::vector<qd::test::F1Pick>& picks) {
        return qd::test::decompose_f1(*main_, mod_var::archive_folder, picks);
    }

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
        qd::test::register_f1_road();
        qd::decomposition::ui::register_form_scomp();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        mod_var::archive_folder = dir_->str() + "/";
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

    void thirteen_drivers_decomposed_ticked_stabilised_undone_and_left() {
        form_f1L* w = decompose(thirteen_drivers());
        QVERIFY(w);
        QVERIFY(!qd::ui::find_form("Form_f1g")->isVisible());
        const auto& m = w->model();
        // Lists, counts and the full development.
        QCOMPARE(w->cmbScomm->count(), 2000);
        QCOMPARE(w->cmbbonus->count(), 101);
        QCOMPARE(w->cmbtassap->count(), 21);
        QCOMPARE(w->cmbScomm->Text(), QString("1,00"));
        QCOMPARE(w->cmbbonus->Text(), QString("0"));
        QCOMPARE(w->cmbtassap->Text(), QString("0"));
        QCOMPARE(w->cmbstabilizza->List(1), QString("Multipli di 3"));
        const int counts[12] = {78, 286, 715, 1287, 1716, 1716, 1287, 715, 286, 78, 13, 1};
        for (int g = 0; g < 12; ++g) {
            QCOMPARE(w->lblint[static_cast<std::size_t>(g)]->text(), QString::number(counts[g]));
            QCOMPARE(m.f1_tables[static_cast<std::size_t>(g)].bets(), std::int64_t{counts[g]});
            QVERIFY(w->Check1[static_cast<std::size_t>(g)]->isEnabled());
        }
        QCOMPARE(w->lblint[12]->text(), QString("8178"));
        QCOMPARE(w->panel.lblscomgen->text(), QString("8178"));
        QCOMPARE(w->panel.lbltotoalescomm0->text(), QString("8.178,00"));
        QCOMPARE(w->lblcod[1]->text(), QString("0100"));
        QCOMPARE(m.f1_tables[0].slot(1, 2).driver.substr(0, 6), std::string("Alonso"));
        QVERIFY(!w->ProgressBar1->isVisible());

        // Only the doubles ticked: the other groups stay developed.
        for (int g = 1; g < 12; ++g) QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        QCOMPARE(w->lblint[12]->text(), QString("78"));
        QCOMPARE(w->lblsvil[1]->text(), QString("No"));
        QCOMPARE(m.f1_tables[5].bets(), std::int64_t{1716});
        QCOMPARE(w->panel.lbltotoalescomm0->text(), QString("78,00"));
        QCOMPARE(w->panel.lblvinmin->text(), QString("90,25"));
        QCOMPARE(w->panel.lblvinmax->text(), QString("121,00"));
        const QString total_before = w->panel.lbltotoalescomm0->text();
        const QString possible_before = w->panel.lblvinmaxott->text();

        // "Normale": stakes below 1 at 1,00, so the unit stake is raised.
        const std::size_t messages = services_->calls_of("message_box").size();
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QCOMPARE(services_->calls_of("message_box").size(), messages);
        QVERIFY(w->panel.Command18->isVisible());
        QVERIFY(!w->panel.Command13->isVisible());
        QVERIFY(!w->cmbScomm->isVisible());
        QVERIFY(!w->cmbstabilizza->isVisible());
        QCOMPARE(w->Label21->text(), QString("Scommesse ad Importo Variabile"));
        QVERIFY(w->cmbScomm->ListIndex() > 0);
        QVERIFY(w->panel.lblresamin->text().endsWith("%"));
        // Every double returns about the same.
        float lo = 1e9f, hi = 0;
        for (const auto& t : m.f1_tables[0].totals) {
            lo = std::min(lo, static_cast<float>(t.total_odds) * t.stake.single());
            hi = std::max(hi, static_cast<float>(t.total_odds) * t.stake.single());
        }
        QVERIFY2(hi - lo < 0.05f * 121.0f, qPrintable(QString("%1 %2").arg(lo).arg(hi)));

        // Undo: back to 1,00, every double at the unit stake, the panel as before.
        QTest::mouseClick(w->panel.Command18, Qt::LeftButton);
        QCOMPARE(w->cmbScomm->ListIndex(), 0);
        QVERIFY(w->cmbScomm->isVisible());
        QVERIFY(w->panel.Command13->isVisible());
        QVERIFY(!w->panel.Command18->isVisible());
        QCOMPARE(w->Label21->text(), QString("Importo Unitario Scommessa           "));
        for (float s : group_stakes(m, 0)) QCOMPARE(s, 1.0f);
        QCOMPARE(w->panel.lbltotoalescomm0->text(), total_before);
        QCOMPARE(w->panel.lblvinmaxott->text(), possible_before);
        QVERIFY(m.lblvalorescommessainiziale.empty());

        // "Multipli di 3": no raise; every stake a multiple of 3.
        w->cmbstabilizza->setListIndex(1);
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QVERIFY(w->panel.Command18->isVisible());
        QCOMPARE(w->cmbScomm->ListIndex(), 0);
        for (float s : group_stakes(m, 0)) QVERIFY(s >= 3.0f && std::fmod(s, 3.0f) == 0.0f);
        // Ticking a group while stabilised undoes the stabilisation first.
        QTest::mouseClick(w->Check1[1], Qt::LeftButton);
        QVERIFY(!w->panel.Command18->isVisible());
        for (float s : group_stakes(m, 0)) QCOMPARE(s, 1.0f);
        QCOMPARE(w->lblint[12]->text(), QString::number(78 + 286));

        // "&Elimina Filtro": No changes nothing, Yes ticks every group with bets.
        services_->message_answers = {qd::ui::vbNo};
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->lblint[12]->text(), QString::number(78 + 286));
        services_->message_answers = {qd::ui::vbYes};
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(w->lblint[12]->text(), QString("8178"));
        for (int g = 0; g < 12; ++g) QVERIFY(w->Check1[static_cast<std::size_t>(g)]->isChecked());
        QCOMPARE(w->lblfiltrate[12]->text(), QString());

        // "Esci": the window goes, the bets with it.
        QPointer<form_f1L> alive(w);
        QTest::mouseClick(w->cmdesci, Qt::LeftButton);
        QVERIFY(!qd::ui::find_form("form_f1L"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    // With links, every change of the unit stake, bonus or tax filters again
    // and shows the win range of the kept bets, as a new run of the filter
    // does; "Stabilizza Resa" that has to raise the unit stake then shows
    // the kept bets it stabilised, not every bet of the ticked groups.
    void with_links_the_panel_shows_the_kept_bets_after_a_change_of_amounts_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("index");
        QTest::newRow("unit stake") << "cmbScomm" << 3;
        QTest::newRow("bonus") << "cmbbonus" << 10;
        QTest::newRow("stake tax") << "cmbtassap" << 5;
    }
    void with_links_the_panel_shows_the_kept_bets_after_a_change_of_amounts() {
        QFETCH(QString, list);
        QFETCH(int, index);
        form_f1L* w = decompose(three_drivers());
        QVERIFY(w);
        QCOMPARE(w->panel.lblscomgen->text(), QString("4"));
        // Doubles 1-3 and 2-3 are kept; double 1-2 and the triple are not.
        link_exactly_one_of(1, 2);
        w->controllo_filtro();
        QCOMPARE(w->lblfiltrate[12]->text(), QString("2"));
        QCOMPARE(w->panel.lblscomgen->text(), QString("2"));

        w->findChild<qd::ui::ComboBox*>(list)->setListIndex(index);
        const QStringList after_change = figures(*w);
        QCOMPARE(after_change.front(), QString("2"));
        w->controllo_filtro();
        QCOMPARE(after_change, figures(*w));
    }

    void a_stabilisation_of_kept_bets_that_raises_the_unit_stake_shows_the_kept_bets() {
        form_f1L* w = decompose(three_drivers());
        QVERIFY(w);
        link_exactly_one_of(1, 2);
        w->controllo_filtro();
        QCOMPARE(w->lblfiltrate[12]->text(), QString("2"));
        QCOMPARE(w->lblint[12]->text(), QString("3"));  // the triple kept none and is unticked
        // At 1,00 the kept doubles (odds 10 and 15) would take 1,25 and 0,85:
        // the unit stake goes to 2,00, stakes 2,50 and 1,70, both win about 25.
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        for (const auto& c : services_->calls_of("message_box")) QFAIL(qPrintable(c.text));
        QVERIFY(w->panel.Command18->isVisible());
        QCOMPARE(w->cmbScomm->ListIndex(), 1);
        QCOMPARE(w->panel.lblscomgen->text(), QString("2"));
        QCOMPARE(w->panel.lbltotoalescomm0->text(), QString("4,20"));
        QCOMPARE(w->panel.lblvinmin->text(), QString("25,00"));
        QCOMPARE(w->panel.lblvinmax->text(), QString("25,50"));
        QCOMPARE(w->panel.lblresamin->text(), QString("495,24%"));
        QCOMPARE(w->panel.lblresamax->text(), QString("507,14%"));
        QCOMPARE(w->panel.lblvinmaxott->text(), QString("50,50"));
        QCOMPARE(w->lblfiltrate[12]->text(), QString("2"));
        const auto& m = w->model();
        // The yields kept beside the captions are those of the kept bets at 2,00
        // (total to pay 4,00: 20,00 and 30,00 win), not of all four bets.
        QCOMPARE(m.panel.resamin_tag, std::string("400"));
        QCOMPARE(m.panel.resamax_tag, std::string("650"));
        const std::vector<float> doubles = group_stakes(m, 0);
        QCOMPARE(doubles.size(), std::size_t{3});
        QCOMPARE(doubles[1], 2.5f);
        QCOMPARE(doubles[2], 1.7f);
    }

    // The football window shows the same after a stabilisation of kept bets
    // that raises the unit stake: the kept bets, not every bet of the ticked groups.
    void football_stabilisation_of_kept_bets_that_raises_the_unit_stake_shows_the_kept_bets() {
        form_scomp* s = qobject_cast<form_scomp*>(qd::shell::ui::create_window("form_scomp"));
        QVERIFY(s);
        s->show();
        auto& m = s->model();
        const char* odds[3] = {"  2,00", "  3,00", "  5,00"};
        for (int r = 0; r < 3; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Casa" + std::to_string(r + 1) + "-Ospite" + std::to_string(r + 1);
            row.lblquote = odds[r];
            row.load_id = r + 1;
        }
        m.frame2_tag = "3";
        s->carica_quote();
        s->ridimensiona_quote();
        s->carica_strPartite(0);
        s->calcolo_gruppi_int();
        s->cmbScomm->setListIndex(18);  // 1,00
        QCOMPARE(s->cmbScomm->Text(), QString("1,00"));
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);
        QTest::mouseClick(s->Check1[1], Qt::LeftButton);
        QCOMPARE(s->panel.lblscomgen->text(), QString("4"));
        link_exactly_one_of(1, 2);
        s->controllo_filtro();
        QCOMPARE(s->lblfiltrate[12]->text(), QString("2"));
        QCOMPARE(s->panel.lblscomgen->text(), QString("2"));

        QTest::mouseClick(s->panel.Command13, Qt::LeftButton);
        for (const auto& c : services_->calls_of("message_box")) QFAIL(qPrintable(c.text));
        QVERIFY(s->panel.Command18->isVisible());
        QVERIFY(s->cmbScomm->ListIndex() > 18);  // raised
        QCOMPARE(s->lblfiltrate[12]->text(), QString("2"));
        QCOMPARE(s->panel.lblscomgen->text(), QString("2"));
    }

    void five_drivers_leave_the_larger_groups_disabled() {
        auto picks = thirteen_drivers();
        picks.resize(5);
        form_f1L* w = decompose(picks);
        QVERIFY(w);
        QCOMPARE(w->lblint[0]->text(), QString("10"));
        QCOMPARE(w->lblint[3]->text(), QString("1"));
        QCOMPARE(w->lblint[4]->text(), QString(". . . . . ."));
        QVERIFY(!w->Check1[4]->isEnabled());
        // The groups without bets keep their tick in the window's state but
        // are drawn unticked: a disabled box never reads as chosen.
        for (int g = 4; g < 12; ++g) {
            QVERIFY(w->model().groups[static_cast<std::size_t>(g)].ticked);
            QVERIFY(!w->Check1[static_cast<std::size_t>(g)]->isChecked());
        }
        QCOMPARE(w->lblsvil[4]->text(), QString("..."));
        QCOMPARE(w->lblint[12]->text(), QString("26"));
        QCOMPARE(w->lblquote[6]->text(), QString(". . . . ."));
        services_->message_answers = {qd::ui::vbYes};
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        for (int g = 0; g < 12; ++g) {
            QCOMPARE(w->Check1[static_cast<std::size_t>(g)]->isChecked(), g < 4);
            QCOMPARE(w->Check1[static_cast<std::size_t>(g)]->isEnabled(), g < 4);
        }
    }

    void football_decomposition_of_real_matches_stabilised_and_undone() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        const auto season = qd::test::load_football_season(it1);
        form_scomp* s = qobject_cast<form_scomp*>(qd::shell::ui::create_window("form_scomp"));
        QVERIFY(s);
        s->show();
        auto& m = s->model();
        int r = 0;
        for (const auto& day : season.match_days)
            for (const auto& match : day.matches) {
                if (r == 6) break;
                auto& row = m.rows[static_cast<std::size_t>(r)];
                row.lbldesc = match.home_team.value_or("") + "-" + match.away_team.value_or("");
                row.lblquote = r % 2 ? "  1,80" : "  2,05";
                row.load_id = ++r;
            }
        m.frame2_tag = "6";
        s->carica_quote();
        s->ridimensiona_quote();
        s->carica_strPartite(0);
        s->calcolo_gruppi_int();
        s->cmbScomm->setListIndex(38);  // 2,00
        // Groups of 5 and 6.
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);
        QTest::mouseClick(s->Check1[4], Qt::LeftButton);
        QCOMPARE(s->panel.lblscomgen->text(), QString("7"));
        QCOMPARE(s->panel.lbltotoalescomm0->text(), QString("14,00"));
        const QString before = s->panel.lblvinmaxott->text();
        QVERIFY(!before.isEmpty());

        QTest::mouseClick(s->panel.Command13, Qt::LeftButton);
        for (const auto& c : services_->calls_of("message_box")) QFAIL(qPrintable(c.text));
        QVERIFY(s->panel.Command18->isVisible());
        QVERIFY(!s->panel.lblresamin->text().endsWith("%"));
        const qd::betting::BetStake first = m.groups[4].table[0].stake();
        QVERIFY(first != qd::betting::BetStake::of(20'000));
        QCOMPARE(qd::decomposition::es_dati_single(qd::decomposition::state_string(m.groups[4].table[0]), 3), first.single());

        QTest::mouseClick(s->panel.Command18, Qt::LeftButton);
        QCOMPARE(s->cmbScomm->ListIndex(), 38);
        QCOMPARE(m.groups[4].table[0].stake(), qd::betting::BetStake::of(20'000));
        QCOMPARE(s->panel.lblvinmaxott->text(), before);
        QVERIFY(s->panel.Command13->isVisible());
    }

    // The "%" column is the share of the ticked groups' bets that hold each
    // row's event: a tick changes it as it changes the bets counted.
    void the_coverage_column_follows_the_ticks_data() {
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<QString>("coverage");  // rows 1 to 3
        QTest::newRow("every group") << QList<int>{} << "75,0";  // in 2 of 3 doubles and the triple
        QTest::newRow("the triple unticked") << QList<int>{1} << "66,7";
        QTest::newRow("the doubles unticked") << QList<int>{0} << "100,0";
        QTest::newRow("unticked and ticked again") << QList<int>{0, 0} << "75,0";
    }
    void the_coverage_column_follows_the_ticks() {
        QFETCH(QList<int>, unticked);
        QFETCH(QString, coverage);
        form_f1L* w = decompose(three_drivers());
        QVERIFY(w);
        for (int g : unticked) QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        for (int r = 1; r <= 3; ++r) QCOMPARE(w->lblperc[static_cast<std::size_t>(r)]->text(), coverage);
    }
};

QTEST_MAIN(FormF1LTest)
#include "form_f1L_test.moc"
