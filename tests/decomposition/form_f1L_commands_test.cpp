// The Formula 1 decomposition window's column sort and development viewer,
// offscreen as a user drives them: five drivers with a link on two of them,
// "Quota" pressed twice, then the integral and the filtered development
// stepped through to their last bet; the greatest yield of the win range,
// integral and filtered.
#include <QtTest>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_f1L.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::ui::form_f1L;

namespace {

// Driver i+1 priced kOdds[i]: the load order is not the order of the odds.
const char* const kOdds[5] = {"3,00", "1,50", "7,00", "2,25", "11,00"};

// Driver1 .. Driver5 on the win, in the betting grid's order (by name),
// coded 100 onwards.
std::vector<qd::test::F1Pick> five_drivers() {
    return qd::test::f1_win_picks({"Driver1", "Driver2", "Driver3", "Driver4", "Driver5"},
                                  {kOdds[0], kOdds[1], kOdds[2], kOdds[3], kOdds[4]}, 100);
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The drivers of bet `bet` of group g as its table stores them.
std::set<std::string> drivers_of(const form_f1L& w, int g, std::int64_t bet) {
    const auto& t = w.model().f1_tables[static_cast<std::size_t>(g)];
    std::set<std::string> out;
    for (int s = 1; s <= t.k; ++s) out.insert(trimmed(t.slot(bet, s).driver));
    return out;
}

// The drivers the viewer shows now.
std::set<std::string> shown_drivers(const form_f1L& w) {
    std::set<std::string> out;
    for (QLabel* l : w.lblpartiteA)
        if (l->text() != ". . . . . .") out.insert(l->text().toStdString());
    return out;
}

int of_linked(const std::set<std::string>& drivers) {
    return static_cast<int>(drivers.count("Driver3") + drivers.count("Driver5"));
}

// One link: a bet holds exactly one of the drivers on display rows `a`, `b`.
void link_exactly_one_of(int a, int b) {
    auto& t = qd::betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    for (int r = 1; r <= 20; ++r) t.and_panel_events[1][1][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r == a || r == b ? 4 : 0);
    t.and_panel_event_counts[1][1] = 2;
    t.has_admitted_hit_counts[1][1] = -1;
    t.admitted_hit_counts[1][1][1] = 1;
    t.admitted_link_totals(1) = 1;
}

// One link: a bet holds one or both of the drivers on display rows `a`, `b`.
void link_one_or_both_of(int a, int b) {
    link_exactly_one_of(a, b);
    qd::betting::link_condition_tables().admitted_hit_counts[1][1][2] = 2;
}

// Thirteen drivers on the win, coded 200 onwards: the twelve of `odds` and
// one at 1,10, so that the greatest 12-fold leaves the last one out.
std::vector<qd::test::F1Pick> thirteen_drivers(const QStringList& odds) {
    std::vector<std::string> names, prices;
    for (int i = 0; i < 13; ++i) names.push_back("Pilota" + std::to_string(i + 10));
    for (const QString& o : odds) prices.push_back(o.toStdString());
    prices.push_back("1,10");
    return qd::test::f1_win_picks(names, prices, 200);
}

}  // namespace

class FormF1LCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    // The drivers priced in the Formula 1 betting window and decomposed by its "Scomposizione".
    form_f1L* decompose(const std::vector<qd::test::F1Pick>& picks) {
        return qd::test::decompose_f1(*main_, mod_var::archive_folder, picks);
    }

    // Every kept bet of every group holds exactly one of Driver3 / Driver5.
    static void kept_bets_follow_the_link(const form_f1L& w) {
        for (int g = 0; g < 12; ++g)
            for (std::uint32_t bet : w.model().filtered_bet_lists[static_cast<std::size_t>(g)])
                QCOMPARE(of_linked(drivers_of(w, g, bet)), 1);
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

    // The yields of the win range are taken on the win as the panel shows
    // it, to the cent, on the total to pay: 12-folds of thirteen
    // drivers (13 bets) at a unit stake of 2,00 with a 30 % bonus, a total to
    // pay of 26,00; integral, filtered by a link that keeps every bet, and
    // with the stakes stabilised (the total to pay their sum).
    void greatest_yield_is_taken_on_the_win_as_shown_data() {
        QTest::addColumn<QStringList>("odds");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("stabilised");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("vinmax");
        QTest::addColumn<QString>("resamax");
        const QStringList odds4968 = {"1,28", "1,29", "1,31", "1,32", "1,33", "1,36",
                                      "1,38", "1,39", "1,42", "1,47", "1,54", "1,56"};
        const QStringList odds8073 = {"1,25", "1,35", "1,37", "1,37", "1,41", "1,46",
                                      "1,46", "1,47", "1,51", "1,55", "1,57", "1,57"};
        // 49,68 x 2,00 + 30 % = 129,168, shown 129,17; 129,17 x 100 / 26 - 100
        // = 396,81 (396,80 from the unrounded win).
        QTest::newRow("odds 49,68") << odds4968 << false << false << "26,00" << "129,17" << "396,81";
        QTest::newRow("odds 49,68, filtered") << odds4968 << true << false << "26,00" << "129,17" << "396,81";
        // Stabilised: the greatest win 40,18 x 2,05 + 30 % = 107,0797, shown
        // 107,08; 107,08 x 100 / 26,40 - 100 = 305,61 (305,60 from 107,0797).
        QTest::newRow("odds 49,68, stabilised") << odds4968 << false << true << "26,40" << "107,08" << "305,61%";
        // 80,73 x 2,00 + 30 % = 209,898, shown 209,90: 707,31 (707,30 unrounded).
        QTest::newRow("odds 80,73") << odds8073 << false << false << "26,00" << "209,90" << "707,31";
        QTest::newRow("odds 80,73, filtered") << odds8073 << true << false << "26,00" << "209,90" << "707,31";
        // Stabilised: the greatest win 167,9184, shown 167,92: 167,92 x 100 /
        // 26,50 - 100 = 533,66 (533,65 unrounded).
        QTest::newRow("odds 80,73, stabilised") << odds8073 << false << true << "26,50" << "167,92" << "533,66%";
    }
    void greatest_yield_is_taken_on_the_win_as_shown() {
        QFETCH(QStringList, odds);
        QFETCH(bool, filtered);
        QFETCH(bool, stabilised);
        QFETCH(QString, total);
        QFETCH(QString, vinmax);
        QFETCH(QString, resamax);
        form_f1L* w = decompose(thirteen_drivers(odds));
        QVERIFY(w);
        w->cmbScomm->setListIndex(1);  // 2,00
        w->cmbbonus->setListIndex(30);
        if (filtered) {
            link_one_or_both_of(1, 2);
            w->controllo_filtro();
        }
        for (int g = 0; g < 10; ++g) QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        QTest::mouseClick(w->Check1[11], Qt::LeftButton);  // the 12-folds alone
        QCOMPARE(w->lblint[12]->text(), QString("13"));
        QCOMPARE(w->lblfiltrate[12]->text(), filtered ? QString("13") : QString());
        const auto& p = w->panel;
        if (stabilised) {
            QTest::mouseClick(p.Command13, Qt::LeftButton);
            QVERIFY(p.Command18->isVisible());
        }
        QCOMPARE(p.lblscomgen->text(), QString("13"));
        QCOMPARE(p.lbltotoalescomm0->text(), total);
        QCOMPARE(p.lblvinmax->text(), vinmax);
        QCOMPARE(p.lblresamax->text(), resamax);
        // The printed summary shows the panel's figures.
        const auto in = w->summary_input();
        QCOMPARE(QString::fromStdString(in.resamax), resamax);
        QCOMPARE(QString::fromStdString(in.total_to_pay), total);
    }

    void sorting_by_odds_twice_moves_rows_whole_and_the_link_panel_with_its_drivers() {
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        // Each row as loaded, by driver.
        std::map<QString, QStringList> rows;
        for (std::size_t r = 1; r <= 5; ++r)
            rows[w->lbldesc[r]->text()] = {w->lblcod[r]->text(), w->lblserie[r]->text(), w->lblev[r]->text(),
                                           w->lblquote[r]->text()};
        link_exactly_one_of(3, 5);
        w->controllo_filtro();
        const QStringList kept_before = {"6", "6", "2", "0"};
        for (int g = 0; g < 4; ++g) QCOMPARE(w->lblfiltrate[static_cast<std::size_t>(g)]->text(), kept_before[g]);
        kept_bets_follow_the_link(*w);

        const struct {
            const char* direction;
            QStringList drivers;
        } sorts[] = {{"asc", {"Driver2", "Driver4", "Driver1", "Driver3", "Driver5"}},
                     {"desc", {"Driver5", "Driver3", "Driver1", "Driver4", "Driver2"}}};
        for (const auto& s : sorts) {
            QTest::mouseClick(w->cmdord[5], Qt::LeftButton);
            QCOMPARE(QString::fromStdString(w->sort_direction()), QString(s.direction));
            const auto& t = qd::betting::link_condition_tables();
            for (std::size_t r = 1; r <= 5; ++r) {
                const QString driver = w->lbldesc[r]->text();
                QCOMPARE(driver, s.drivers[static_cast<qsizetype>(r - 1)]);
                const QStringList whole = {w->lblcod[r]->text(), w->lblserie[r]->text(), w->lblev[r]->text(),
                                           w->lblquote[r]->text()};
                QCOMPARE(whole, rows[driver]);
                const bool linked = driver == "Driver3" || driver == "Driver5";
                QCOMPARE(t.and_panel_events[1][1][r], static_cast<std::int16_t>(linked ? 4 : 0));
            }
            // The groups developed again over the new rows and filtered again.
            QCOMPARE(drivers_of(*w, 0, 1), (std::set<std::string>{s.drivers[0].toStdString(), s.drivers[1].toStdString()}));
            for (int g = 0; g < 4; ++g) QCOMPARE(w->lblfiltrate[static_cast<std::size_t>(g)]->text(), kept_before[g]);
            QCOMPARE(w->lblfiltrate[12]->text(), QString("14"));
            kept_bets_follow_the_link(*w);
        }
        QVERIFY(services_->calls_of("message_box").empty());
    }

    void the_integral_development_is_stepped_to_its_last_bet() {
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        w->cmbbonus->setListIndex(10);  // 10 %
        QTest::mouseClick(w->cmdsviluppo[0], Qt::LeftButton);
        QVERIFY(w->pctvisualizzazione->isVisible());
        QVERIFY(!w->Frame1->isVisible());
        QVERIFY(!w->Check1[0]->isEnabled());  // ticks wait while the viewer is open
        // The first pair: Driver1 at 3,00 and Driver2 at 1,50, unit stake 1.
        QCOMPARE(w->lblnscomm->text(), QString("1"));
        QCOMPARE(shown_drivers(*w), (std::set<std::string>{"Driver1", "Driver2"}));
        QCOMPARE(w->lblquotatot->text(), QString("4,50"));
        QCOMPARE(w->lblnimporto->text(), QString::fromUtf8("1,00 €"));
        QCOMPARE(w->lblvalore->text(), QString::fromUtf8("4,95 €"));
        QCOMPARE(w->lblcodv[3]->text(), QString(". . . . . ."));
        QCOMPARE(w->lbltotsc->text(), QString("26"));
        QVERIFY(!w->cmdindietrovideo->isEnabled());

        // Each group walked to its end; running numbers go on across groups.
        const struct {
            int g, count;
            std::int64_t first;
        } groups[] = {{0, 10, 1}, {1, 10, 11}, {2, 5, 21}, {3, 1, 26}};
        for (const auto& grp : groups) {
            QTest::mouseClick(w->cmdtipovis[static_cast<std::size_t>(grp.g)], Qt::LeftButton);
            QCOMPARE(w->lblnscomm->text().toLongLong(), grp.first);
            QCOMPARE(static_cast<int>(shown_drivers(*w).size()), grp.g + 2);
            std::set<std::set<std::string>> seen{shown_drivers(*w)};
            int presses = 0;
            while (w->Cmdavantivideo->isEnabled() && presses < 100) {
                QTest::mouseClick(w->Cmdavantivideo, Qt::LeftButton);
                seen.insert(shown_drivers(*w));
                ++presses;
            }
            QCOMPARE(presses, grp.count - 1);
            QCOMPARE(static_cast<int>(seen.size()), grp.count);  // every bet shown once
            QCOMPARE(w->lblnscomm->text().toLongLong(), grp.first + grp.count - 1);
            QCOMPARE(w->cmdindietrovideo->isEnabled(), grp.count > 1);
        }
        // Back from the last pair to the first.
        QTest::mouseClick(w->cmdtipovis[0], Qt::LeftButton);
        QTest::mouseClick(w->Cmdavantivideo, Qt::LeftButton);
        QTest::mouseClick(w->cmdindietrovideo, Qt::LeftButton);
        QCOMPARE(w->lblnscomm->text(), QString("1"));
        QVERIFY(!w->cmdindietrovideo->isEnabled());

        QTest::mouseClick(w->cmdescivis, Qt::LeftButton);
        QVERIFY(!w->pctvisualizzazione->isVisible());
        QVERIFY(w->Frame1->isVisible());
        QVERIFY(w->Check1[0]->isEnabled());
    }

    // A new unit stake, bonus or tax develops every group again and filters
    // it again, and the groups stay ticked as the user left them: the
    // filter's own ticks do not stand.
    void an_amount_changed_under_a_filter_keeps_the_users_ticks_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("unit stake") << "cmbScomm";
        QTest::newRow("bonus") << "cmbbonus";
        QTest::newRow("stake tax") << "cmbtassap";
    }
    void an_amount_changed_under_a_filter_keeps_the_users_ticks() {
        QFETCH(QString, list);
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        link_exactly_one_of(3, 5);
        w->controllo_filtro();
        QTest::mouseClick(w->Check1[1], Qt::LeftButton);  // triples off
        QTest::mouseClick(w->Check1[2], Qt::LeftButton);  // fourfolds off: the 6 pairs alone
        QCOMPARE(w->lblfiltrate[12]->text(), QString("6"));
        auto* combo = w->findChild<qd::ui::ComboBox*>(list);
        QVERIFY(combo);
        combo->setListIndex(2);
        QCoreApplication::processEvents();
        for (int g = 0; g < 4; ++g)
            QVERIFY2(w->Check1[static_cast<std::size_t>(g)]->isChecked() == (g == 0),
                     qPrintable(QString("group of %1 ticked: %2").arg(g + 2).arg(w->Check1[static_cast<std::size_t>(g)]->isChecked())));
        QCOMPARE(w->lblfiltrate[12]->text(), QString("6"));
        QCOMPARE(w->panel.lblscomgen->text(), QString("6"));
    }

    void the_filtered_development_shows_only_kept_bets_to_its_last() {
        form_f1L* w = decompose(five_drivers());
        QVERIFY(w);
        // No filtered development yet: the viewer stays closed.
        QTest::mouseClick(w->cmdsviluppo[1], Qt::LeftButton);
        QVERIFY(!w->pctvisualizzazione->isVisible());

        link_exactly_one_of(3, 5);
        w->controllo_filtro();
        QTest::mouseClick(w->Check1[1], Qt::LeftButton);  // triples off: 6 pairs, 2 of four kept
        QCOMPARE(w->lblfiltrate[12]->text(), QString("8"));
        QTest::mouseClick(w->cmdsviluppo[1], Qt::LeftButton);
        QVERIFY(w->pctvisualizzazione->isVisible());
        QVERIFY(!w->cmdtipovis[1]->isEnabled());
        QVERIFY(!w->cmdtipovis[3]->isEnabled());  // no kept bets

        const struct {
            int g, count;
            std::int64_t first;
        } groups[] = {{0, 6, 1}, {2, 2, 7}};
        for (const auto& grp : groups) {
            QTest::mouseClick(w->cmdtipovis[static_cast<std::size_t>(grp.g)], Qt::LeftButton);
            QCOMPARE(w->lblnscomm->text().toLongLong(), grp.first);
            std::set<std::set<std::string>> seen;
            int shown = 0;
            for (;;) {
                const auto drivers = shown_drivers(*w);
                QCOMPARE(static_cast<int>(drivers.size()), grp.g + 2);
                QCOMPARE(of_linked(drivers), 1);
                seen.insert(drivers);
                ++shown;
                if (!w->Cmdavantivideo->isEnabled() || shown > 50) break;
                QTest::mouseClick(w->Cmdavantivideo, Qt::LeftButton);
            }
            QCOMPARE(shown, grp.count);
            QCOMPARE(static_cast<int>(seen.size()), grp.count);
            QCOMPARE(w->lblnscomm->text().toLongLong(), grp.first + grp.count - 1);
        }
    }
};

QTEST_MAIN(FormF1LCommandsTest)
#include "form_f1L_commands_test.moc"
