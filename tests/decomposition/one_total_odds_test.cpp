// A bet's total odds are the decimal product of the odds it carries, to the
// cent, an exact half going to the even cent, wherever the decomposition
// windows show them: reached as the user reaches them (events of a real
// season or drivers of a championship priced on the betting grid,
// "Integrali", "Scomposizione", one group of all the events ticked, so that
// its one bet carries every odds), the football window's integral
// development, its best-bookmaker development ("SVE", the first of two
// bookmakers paying every match that much) and that development reduced, the
// Formula 1 window's development; in each, the viewer, the win range of the
// panel, the printed summary and development, and the win check (real and
// simulated) give the bet's total odds, and its win: the unit stake times
// the total odds, with the bonus (none under the best bookmakers, whose odds
// carry their own), rounded once, an exact half to the even cent, whatever
// the stake tax.
//
// And the check of a decomposition saved and reopened on the best bookmakers
// at a stake tax of 10 lists the wins and the total it listed before.
#include <QCheckBox>
#include <QtTest>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archives/f1_archive.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/runtime/cents.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "systems/ui/frmapri.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/exact_half_totals.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;
using qd::test::as_amount;
using qd::test::printed_after;
using Case = qd::test::ExactHalfCase;
const auto& kCases = qd::test::kExactHalfCases;

class OneTotalOddsTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    // Every figure that is not the bet's: "where: shown".
    QStringList wrong_;
    QString step_;

    void expect(const QString& where, const QString& shown, const QString& want) {
        if (shown != want) wrong_ << QString("%1, %2: %3").arg(step_, where, shown.isEmpty() ? "(nothing)" : shown);
    }

    // ---- what a decomposition window shows of its one bet -----------------------------

    template <class W>
    void viewer(W& w, QPushButton* open, const QString& total, const QString& win) {
        if (!open->isEnabled()) return expect("the development's viewer", "(disabled)", total);
        QTest::mouseClick(open, Qt::LeftButton);
        expect("the viewer's total odds", w.lblquotatot->text(), total);
        expect("the viewer's win", qd::test::as_amount(w.lblvalore->text()), win);
        QTest::mouseClick(w.cmdescivis, Qt::LeftButton);
    }

    template <class W>
    void panel(W& w, const QString& win) {
        expect("the least win", w.panel.lblvinmin->text(), win);
        expect("the greatest win", w.panel.lblvinmax->text(), win);
        expect("the total possible win", w.panel.lblvinmaxott->text(), win);
    }

    // "Stampa" of the summary and the development.
    template <class W>
    void printout(W& w, const QString& total, const QString& win, bool football) {
        const std::vector<std::string> texts = qd::test::print_summary_and_development(w, w.Command1);
        const auto summary = [&](const char* label) {
            return qd::test::as_amount(QString::fromStdString(qd::test::value_of(texts, mod_var::translate_text(label))));
        };
        expect("the printed least win", summary("Vincita Minima x Sing. Scomm."), win);
        expect("the printed greatest win",
               summary(football ? "Vincita Massima  x Sing. Scomm." : "Vincita Massima x Sing. Scomm."), win);
        expect("the printed total possible win", summary("Totale Vincita Possibile - Importo"), win);
        expect("the printed total odds", printed_after(texts, mod_var::translate_text("Quota Tot.")).join(" | "), total);
        const QStringList wins = printed_after(texts, mod_var::translate_text("Vincita €"));
        expect("the printed win", wins.size() == 1 ? qd::test::as_amount(wins[0]) : wins.join(" | "), win);
    }

    // The winnings panel of a check, then left by its "Esci".
    template <class W>
    void listed(W& w, const QString& total, const char* check) {
        const QString where = QString("the %1 check").arg(check);
        if (!w.wincheck.pic_vincite->isVisible()) return expect(where, "no winnings panel: " + messages().join(" | "), total);
        auto* g = w.wincheck.MSFlexGrid2;
        expect(where + "'s winners", QString::number(g->Rows() - 1), "1");
        if (g->Rows() == 2) expect(where + "'s win", qd::test::as_amount(g->TextMatrix(1, 2)), total);
        expect(where + "'s total", qd::test::as_amount(w.wincheck.lbltotalevincita->text()), total);
        QTest::mouseClick(w.wincheck.Command16, Qt::LeftButton);
    }

    // "Controllo Vincita (Simulato)", the boxes of rows `happened` (from 1)
    // ticked, "Controllo".
    template <class W>
    static void simulate(W& w, const std::vector<int>& happened) {
        QTest::mouseClick(w.wincheck.Command3, Qt::LeftButton);
        for (int r : happened) {
            QCheckBox* box = w.wincheck.Checksimul[static_cast<std::size_t>(r - 1)];
            if (!box->isChecked()) qd::test::click_box(box);
        }
        QTest::mouseClick(w.wincheck.lblctrlsimul[1], Qt::LeftButton);
    }

    // The simulated check with every row happened, then "Annulla Simulazione".
    template <class W>
    void simulated(W& w, int rows, const QString& total) {
        std::vector<int> every(static_cast<std::size_t>(rows));
        for (int r = 1; r <= rows; ++r) every[static_cast<std::size_t>(r - 1)] = r;
        simulate(w, every);
        listed(w, total, "simulated");
        QTest::mouseClick(w.wincheck.lblctrlsimul[0], Qt::LeftButton);
    }

    template <class W>
    static void tick_only(W& w, int g) {
        for (int i = 0; i < 12; ++i) {
            QCheckBox* box = w.Check1[static_cast<std::size_t>(i)];
            if (box->isEnabled() && box->isChecked() != (i == g)) QTest::mouseClick(box, Qt::LeftButton);
        }
    }

    // The case's win without its bonus: the unit stake times the total odds,
    // rounded once, an exact half to the even cent.
    static QString bonus_free_win(const Case& c) {
        const auto stake = qd::rt::parse_cents(c.stake), odds = qd::rt::parse_cents(c.total);
        if (!stake || !odds) return "(no figure)";
        return QString::fromStdString(qd::rt::amount_text(qd::rt::scaled(*stake, *odds, 100)));
    }

    // ---- the football window ----------------------------------------------------------

    // The result each of the case's matches ended with, priced at the case's
    // odds (a second league slot of the same season beyond ten matches).
    form_scomp* football_decomposition(const Case& c) {
        const int n = static_cast<int>(c.odds.size());
        if (n > 10) {
            qd::test::archive_league(program_.dir->str(), "B", "2021/2022", program_.season);
            qd::test::rebuild_lists(program_.dir->str());
        }
        frmquadrivo* w = qd::test::search_by_match_day(5, n > 10 ? 2 : 1);
        if (!w) return nullptr;
        for (int i = 0; i < n; ++i) {
            const int row = 2 + i;
            const int happened = qd::test::happened_column(program_.season, *w, row);
            if (happened < 0) return nullptr;
            qd::test::price_event(*w, row, happened, QString::number(10 + row), QString::number(100 + row),
                                  c.odds[static_cast<std::size_t>(i)]);
        }
        return qd::test::decompose(*w);
    }

    // "1 [N] con N Risultati su N": the group reduced to itself.
    static bool reduce(form_scomp& s, int n) {
        auto& part = s.odds_reduction();
        int item = -1;
        for (std::size_t i = 0; i < part.state.choices.size(); ++i)
            if (part.state.choices[i].k == n && part.state.choices[i].g == n) item = static_cast<int>(i + 1);
        if (item <= 0) return false;
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        return part.state.reduction == qd::decomposition::ReductionMode::Applied;
    }

    void football(const Case& c) {
        const int n = static_cast<int>(c.odds.size());
        const QString total = c.total, win = c.expected_win();
        form_scomp* s = football_decomposition(c);
        QVERIFY2(s, "no decomposition window");
        tick_only(*s, n - 2);
        QVERIFY(s->Check1[static_cast<std::size_t>(n - 2)]->isChecked());
        QCOMPARE(s->cmbScomm->Text(), QString("1,00"));
        QVERIFY2(qd::test::choose_amounts(*s, c), "no such unit stake, stake tax or bonus");

        step_ = QString("%1, football, integral").arg(c.what);
        viewer(*s, s->cmdsviluppo[0], total, win);
        panel(*s, win);
        printout(*s, total, win, true);
        QTest::mouseClick(s->wincheck.cmdcontrollo, Qt::LeftButton);
        listed(*s, win, "real");

        // The best bookmakers' odds carry their own bonus: the list's is not added.
        const QString sve_win = std::string_view(c.bonus) == "0" ? win : bonus_free_win(c);

        step_ = QString("%1, football, best bookmakers").arg(c.what);
        // "Alfa" pays every match at the case's odds, "Beta" at 1,01.
        QVERIFY2(qd::test::type_bookmakers_odds(*s, c.odds, std::vector<const char*>(c.odds.size(), "1,01")),
                 "the bookmakers' odds not typed");
        QTest::mouseClick(s->odds_reduction().Command5, Qt::LeftButton);
        QCOMPARE(s->odds_reduction().Command5->text(), qd::test::tr_it("Annulla SVE"));
        viewer(*s, s->cmdsviluppo[0], total, sve_win);
        panel(*s, sve_win);
        printout(*s, total, sve_win, true);
        simulated(*s, n, sve_win);

        step_ = QString("%1, football, best bookmakers reduced").arg(c.what);
        QVERIFY2(reduce(*s, n), "no reduction");
        viewer(*s, s->cmdsviluppo[2], total, sve_win);
        panel(*s, sve_win);
        printout(*s, total, sve_win, true);
        simulated(*s, n, sve_win);
    }

    // ---- the Formula 1 window ------------------------------------------------------------

    void formula1(const Case& c) {
        const int n = static_cast<int>(c.odds.size());
        const QString total = c.total, win = c.expected_win();
        std::vector<std::string> names, odds;
        for (int d = 1; d <= n; ++d) {
            names.push_back("Pilota" + std::to_string(d));
            odds.push_back(c.odds[static_cast<std::size_t>(d - 1)]);
        }
        // "Classificato" of each driver.
        form_f1L* w = qd::test::decompose_f1(*program_.main, mod_var::archive_folder, qd::test::f1_win_picks(names, odds, 100));
        QVERIFY2(w, "no Formula 1 decomposition window");
        tick_only(*w, n - 2);
        QVERIFY(w->Check1[static_cast<std::size_t>(n - 2)]->isChecked());
        QVERIFY2(qd::test::choose_amounts(*w, c), "no such unit stake, stake tax or bonus");

        step_ = QString("%1, Formula 1").arg(c.what);
        viewer(*w, w->cmdsviluppo[0], total, win);
        panel(*w, win);
        printout(*w, total, win, false);
        qd::test::classify_every_driver(mod_var::archive_folder, n);
        if (QTest::currentTestFailed()) return;
        QTest::mouseClick(w->wincheck.cmdcontrollo, Qt::LeftButton);
        listed(*w, win, "real");
        simulated(*w, n, win);
    }

    // ---- saved and reopened --------------------------------------------------------------

    // The check's figures: bet number -> win, the count and the total of
    // the winnings panel, and beside them the panel's total to pay and yields.
    struct Listed {
        std::map<int, QString> wins;
        QString winners, total;
        QStringList beside;
        bool operator==(const Listed&) const = default;
    };
    static Listed listed_now(form_scomp& s) {
        Listed out;
        auto* g = s.wincheck.MSFlexGrid2;
        for (int r = 1; r < g->Rows(); ++r) out.wins[g->TextMatrix(r, 0).toInt()] = qd::test::as_amount(g->TextMatrix(r, 2));
        out.winners = s.wincheck.lbltotalevincenti->text();
        out.total = qd::test::as_amount(s.wincheck.lbltotalevincita->text());
        const auto& p = s.panel;
        out.beside = {p.lbltotoalescomm0->text(), p.lblvinmin->text(), p.lblresamin->text(), p.lblvinmax->text(),
                      p.lblresamax->text(), p.lblvinmaxott->text(), p.lblresatotale->text()};
        return out;
    }
    static QString describe(const Listed& l) {
        QStringList parts;
        for (const auto& [bet, win] : l.wins) parts << QString("%1: %2").arg(bet).arg(win);
        return parts.join(", ") + " / " + l.winners + " winners, total " + l.total + " / panel " + l.beside.join(" ");
    }

    // The simulated check with rows 1, 2, 3, 5 and 6 happened.
    static Listed simulated_check(form_scomp& s) {
        simulate(s, {1, 2, 3, 5, 6});
        const Listed out = s.wincheck.pic_vincite->isVisible() ? listed_now(s) : Listed{};
        QTest::mouseClick(s.wincheck.Command16, Qt::LeftButton);
        QTest::mouseClick(s.wincheck.lblctrlsimul[0], Qt::LeftButton);
        return out;
    }

    QStringList messages() const { return program_.messages(); }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() {
        program_.close();
        wrong_.clear();
    }

    void every_figure_of_the_bet_is_its_total_odds_data() { qd::test::add_exact_half_rows(); }
    void every_figure_of_the_bet_is_its_total_odds() {
        QFETCH(int, row);
        QFETCH(bool, football);
        QCOMPARE(program_.open(), QString());
        if (football)
            this->football(kCases[row]);
        else
            formula1(kCases[row]);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(wrong_.isEmpty(), qPrintable(QString("the bet's total odds are %1, its win %2; shown otherwise:\n")
                                                  .arg(kCases[row].total, kCases[row].expected_win()) +
                                              wrong_.join("\n")));
    }

    // Six matches priced on the grid and decomposed, the pairs and triples
    // ticked, two bookmakers' odds typed for every match, a stake tax of 10,
    // "SVE", the simulated check; saved through "Salva Scommessa" and the
    // systems manager, left by "Esci", reopened through File > Apri
    // Scommessa: the same check lists the same wins and total.
    void a_reopened_best_bookmaker_decomposition_checks_as_before_its_save() {
        QCOMPARE(program_.open(), QString());
        frmquadrivo* w = qd::test::search_by_match_day(5);
        QVERIFY(w);
        static const char* odds[] = {"1,85", "2,15", "3,35", "1,65", "2,45", "2,95"};
        for (int row = 2; row <= 7; ++row)
            qd::test::price_event(*w, row, 2, QString::number(10 + row), QString::number(100 + row), odds[row - 2]);
        form_scomp* s = qd::test::decompose(*w);
        QVERIFY(s);
        tick_only(*s, 0);
        if (!s->Check1[1]->isChecked()) QTest::mouseClick(s->Check1[1], Qt::LeftButton);
        QVERIFY(qd::test::type_two_bookmakers_odds(*s));
        const int tax = s->cmbtassap->findText("10");
        QVERIFY(tax >= 0);
        s->cmbtassap->setListIndex(tax);
        QTest::mouseClick(s->odds_reduction().Command5, Qt::LeftButton);
        QCOMPARE(s->odds_reduction().Command5->text(), qd::test::tr_it("Annulla SVE"));
        const Listed before = simulated_check(*s);
        QVERIFY2(!before.wins.empty(), qPrintable(messages().join(" | ")));

        // "Salva Scommessa", the name typed in the systems manager, its "Salva Scommessa".
        QTest::mouseClick(s->cmdsalva, Qt::LeftButton);
        auto* manager = qobject_cast<qd::systems::ui::frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager);
        QTest::keyClicks(manager->txtsistema, "svedieci");
        QTest::mouseClick(manager->Command4, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qd::ui::find_form("frmapri"));
        const QString tag = "svedieci#";  // a football decomposition's item in the list

        // Every window left by its "Esci" (the betting window's question answered "leave").
        for (int guard = 0; guard < 6 && !qd::ui::Forms().empty(); ++guard) {
            qd::ui::Form* front = nullptr;
            for (qd::ui::Form* f : qd::ui::Forms())
                if (f->isVisible()) front = f;
            if (!front) break;
            auto* esci = front->findChild<QAbstractButton*>("cmdesci");
            QVERIFY2(esci, qPrintable(front->objectName()));
            program_.services->message_answers.push_back(qd::ui::vbYes);
            QTest::mouseClick(esci, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            program_.services->message_answers.clear();
        }
        program_.services->calls.clear();
        QVERIFY(program_.main->main_menus_enabled());

        // File > Apri Scommessa, the system, "Apri".
        program_.main->mnuapri->trigger();
        manager = qobject_cast<qd::systems::ui::frmapri*>(qd::ui::find_form("frmapri"));
        QVERIFY(manager && manager->isVisible());
        qd::ui::ListItem* item = nullptr;
        for (int i = 1; i <= manager->ListView1->count(); ++i)
            if (manager->ListView1->ListItems(i)->Tag() == tag) item = manager->ListView1->ListItems(i);
        QVERIFY(item);
        const QRect r = manager->ListView1->visualItemRect(item);
        QTest::mouseClick(manager->ListView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
        QCOMPARE(manager->ListView1->SelectedItem(), item);
        QTest::mouseClick(manager->cmdapri, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* reopened = qobject_cast<form_scomp*>(qd::ui::find_form("form_scomp"));
        QVERIFY2(reopened && reopened->isVisible(), qPrintable(messages().join(" | ")));
        QCOMPARE(reopened->odds_reduction().Command5->text(), qd::test::tr_it("Annulla SVE"));
        QCOMPARE(reopened->cmbtassap->Text(), QString("10"));

        const Listed after = simulated_check(*reopened);
        QVERIFY2(after == before, qPrintable("before the save " + describe(before) + "\nreopened " + describe(after)));
    }
};

QTEST_MAIN(OneTotalOddsTest)
#include "one_total_odds_test.moc"
