// A bet's total odds in the two betting windows are the decimal product of
// the odds it carries, to the cent, an exact half going to the even cent, as
// the decomposition of the same bet gives them: reached as the user reaches
// them (events of a real season or drivers of a championship priced on the
// betting grid, one event each so that the one bet carries every odds,
// "Integrali"), the viewer ("Video"), the summary's least and greatest win,
// the development printout ("Tabulato", "Stampa") and the win check
// ("Controllo Vincita") give the bet's total odds and its win: the unit
// stake chosen times the total odds, with the bonus chosen, rounded once to
// the cent, half to even, whatever the stake tax; also for totals whose
// cents a single cannot hold. Saved through the systems manager,
// "Scomposizione" of the saved system shows the same total odds for the same
// bet, and reopened through File > Apri Scommessa the window shows every
// figure again.
#include <QCheckBox>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/exact_half_totals.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::betting::ui::Form_f1g;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;
using qd::test::as_amount;
using qd::test::printed_after;
using Case = qd::test::ExactHalfCase;
const auto& kCases = qd::test::kExactHalfCases;

class BettingOneTotalOddsTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    qd::test::FootballSeason season_;
    // Every figure that is not the bet's: "where: shown".
    QStringList wrong_;
    QString step_;

    void expect(const QString& where, const QString& shown, const QString& want) {
        if (shown != want) wrong_ << QString("%1, %2: %3").arg(step_, where, shown.isEmpty() ? "(nothing)" : shown);
    }

    QStringList messages() const { return program_.messages(); }

    // ---- what a betting window shows of its one bet -----------------------------------

    // The viewer, the summary and the printout.
    template <class W>
    void shown(W& w, const Case& c) {
        const QString total = c.total, win = c.expected_win();
        QCOMPARE(as_amount(w.cmbScomm->Text()), as_amount(c.stake));
        QTest::mouseClick(w.cmdvideo, Qt::LeftButton);
        if (!w.pic_video->isVisible()) return expect("the viewer", "(not shown)", total);
        expect("the viewer's total odds", as_amount(w.lblquotatot->text()), total);
        expect("the viewer's stake", as_amount(w.lblnimporto->text()), as_amount(c.stake));
        expect("the viewer's win", as_amount(w.lblvalore->text()), win);
        QTest::mouseClick(w.Command15, Qt::LeftButton);

        expect("the least win", as_amount(w.lblvinmin->text()), win);
        expect("the greatest win", as_amount(w.lblvinmax->text()), win);

        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        // A single bet prints its summary and development at once.
        QTest::mouseClick(w.cmdtabulato, Qt::LeftButton);
        if (w.pic_stampa->isVisible()) return expect("the printout", "the print options asked for one bet", total);
        const std::vector<std::string> texts = qd::test::printed(*rec);
        const QStringList odds = printed_after(texts, mod_var::translate_text("Quota Tot."));
        expect("the printed total odds", odds.size() == 1 ? as_amount(odds[0]) : odds.join(" | "), total);
        const QStringList wins = printed_after(texts, mod_var::translate_text("Vincita €"));
        expect("the printed win", wins.size() == 1 ? as_amount(wins[0]) : wins.join(" | "), win);
    }

    // "Controllo Vincita": the one bet won, its win as the rule gives it.
    template <class W>
    void checked(W& w, const Case& c) {
        const QString win = c.expected_win();
        QTest::mouseClick(w.Command14, Qt::LeftButton);
        if (!w.pic_vincite->isVisible()) return expect("the win check", "no winnings panel: " + messages().join(" | "), win);
        expect("the win check's winners", QString::number(w.MSFlexGrid2->Rows() - 1), "1");
        if (w.MSFlexGrid2->Rows() == 2) expect("the win check's win", as_amount(w.MSFlexGrid2->TextMatrix(1, 1)), win);
        expect("the win check's total", as_amount(w.lbltotalevincita->text()), win);
        QTest::mouseClick(w.Command16, Qt::LeftButton);
    }

    // ---- the football window ----------------------------------------------------------

    // Each of the case's matches priced at the result it ended with (a second
    // league slot of the same season beyond ten matches), "Integrali".
    frmquadrivo* football_bets(const Case& c) {
        const int n = static_cast<int>(c.odds.size());
        if (n > 10) {
            qd::test::archive_league(program_.dir->str(), "B", "2021/2022", season_);
            qd::test::rebuild_lists(program_.dir->str());
        }
        frmquadrivo* w = qd::test::search_by_match_day(5, n > 10 ? 2 : 1);
        if (!w) return nullptr;
        for (int i = 0; i < n; ++i) {
            const int row = 2 + i;
            const int happened = qd::test::happened_column(season_, *w, row);
            if (happened < 0) return nullptr;
            qd::test::price_event(*w, row, happened, QString::number(10 + row), QString::number(100 + row),
                                  c.odds[static_cast<std::size_t>(i)]);
        }
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        return qd::test::choose_amounts(*w, c) ? w : nullptr;
    }

    // ---- the Formula 1 window ------------------------------------------------------------

    // Each driver priced "Classificato", "Integrali".
    Form_f1g* formula1_bets(const Case& c) {
        std::vector<std::string> names, odds;
        for (std::size_t d = 1; d <= c.odds.size(); ++d) {
            names.push_back("Pilota" + std::to_string(d));
            odds.push_back(c.odds[d - 1]);
        }
        qd::test::archive_f1_championship(mod_var::archive_folder, names);
        Form_f1g* w = qd::test::open_f1_betting(*program_.main);
        if (!w || !qd::test::price_f1_picks(*w, qd::test::f1_win_picks(names, odds, 100))) return nullptr;
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        return qd::test::choose_amounts(*w, c) ? w : nullptr;
    }

    // ---- the road of either window -------------------------------------------------------

    // The window's figures, its check, a save, "Scomposizione" of the saved
    // system (the group of every event ticked, its viewer's total odds), a
    // reopen, the reopened window's figures.
    template <class W, class D>
    void road(W* w, const Case& c, const char* window_name, const QString& marker, const char* decomposition_name,
              bool reopen = true) {
        QVERIFY2(w, qPrintable(messages().join(" | ")));
        const QString total = c.total;
        const int n = static_cast<int>(c.odds.size());
        QCOMPARE(w->lblscomgen->text(), QString("1"));
        step_ = QString("%1, %2").arg(c.what, window_name);
        shown(*w, c);
        checked(*w, c);

        program_.save_system(w->Command9, "quota");
        if (QTest::currentTestFailed()) return;
        // The generation's question of a win above the payable maximum
        // (thirteen events), answered as it comes.
        program_.services->calls.clear();

        // "Scomposizione" of the saved system: the group of every event
        // ticked, its viewer.
        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        auto* d = qobject_cast<D*>(qd::ui::find_form(decomposition_name));
        QVERIFY2(d, qPrintable(messages().join(" | ")));
        for (int i = 0; i < 12; ++i) {
            QCheckBox* box = d->Check1[static_cast<std::size_t>(i)];
            if (box->isEnabled() && box->isChecked() != (i == n - 2)) QTest::mouseClick(box, Qt::LeftButton);
        }
        QVERIFY(d->Check1[static_cast<std::size_t>(n - 2)]->isChecked());
        QTest::mouseClick(d->cmdsviluppo[0], Qt::LeftButton);
        step_ = QString("%1, %2 of the saved system").arg(c.what, decomposition_name);
        expect("the decomposition viewer's total odds", as_amount(d->lblquotatot->text()), total);
        QTest::mouseClick(d->cmdescivis, Qt::LeftButton);
        program_.services->calls.clear();

        // The decomposition, never saved itself, left all the same.
        program_.services->message_answers.push_back(qd::ui::vbYes);
        program_.leave_every_window(d->cmdesci, qd::test::FootballProgram::Questions::Any);
        if (QTest::currentTestFailed() || !reopen) return;
        program_.open_saved_system("quota" + marker);
        if (QTest::currentTestFailed()) return;
        auto* r = qobject_cast<W*>(qd::ui::find_form(window_name));
        QVERIFY2(r && r->isVisible(), qPrintable(messages().join(" | ")));
        step_ = QString("%1, %2 reopened").arg(c.what, window_name);
        shown(*r, c);
    }

private slots:
    void initTestCase() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        season_ = qd::test::as_stored(qd::test::load_football_season(it1));
        qd::shell::register_program_windows();
    }
    void cleanup() {
        program_.close();
        wrong_.clear();
    }

    void every_figure_of_the_bet_is_its_total_odds_data() { qd::test::add_exact_half_rows(); }
    void every_figure_of_the_bet_is_its_total_odds() {
        QFETCH(int, row);
        QFETCH(bool, football);
        const Case& c = kCases[row];
        QCOMPARE(program_.open(season_), QString());
        if (football) {
            // Beyond ten matches the second league slot holds the same
            // season again, whose repeated teams a reopen cannot tell apart.
            road<frmquadrivo, form_scomp>(football_bets(c), c, "frmquadrivo", "", "form_scomp", c.odds.size() <= 10);
        } else {
            Form_f1g* w = formula1_bets(c);
            qd::test::classify_every_driver(mod_var::archive_folder, static_cast<int>(c.odds.size()));
            if (QTest::currentTestFailed()) return;
            program_.services->calls.clear();  // the betting window's own questions
            road<Form_f1g, form_f1L>(w, c, "Form_f1g", "##", "form_f1L");
        }
        if (QTest::currentTestFailed()) return;
        QVERIFY2(wrong_.isEmpty(),
                 qPrintable(QString("the bet's total odds are %1; shown otherwise:\n").arg(c.total) + wrong_.join("\n")));
    }
};

QTEST_MAIN(BettingOneTotalOddsTest)
#include "betting_one_total_odds_test.moc"
