// A stabilised betting system saved and reopened undoes its stabilisation
// as it did before the save, and a save under another name renames the
// system the main window's caption names. Reached as a user reaches it, in
// both betting windows and both languages: a real season searched by match
// day (football) or a Formula 1 championship analysed (the picker's
// Conferma), events priced on the grid, "Integrali" at the unit stake 1,00,
// "Stabilizza Resa" (which has to raise the unit stake to 2,00),
// "Salva Scommessa" and the systems manager, "Esci", File > Apri
// Scommessa, the system and "Apri", "Annulla Stabilizzazione".
#include <QAbstractButton>
#include <QComboBox>
#include <QtTest>

#include <memory>
#include <string>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/ui/system_windows.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::betting::ui::BettingPanels;
using qd::betting::ui::Form_f1g;
using qd::betting::ui::frmquadrivo;

namespace {

// The amounts panel as the user reads it: the unit stake (its list and
// caption, shown or not), the counts, totals, wins and yields, and which of
// "Stabilizza Resa" and "Annulla Stabilizzazione" is offered.
QStringList amounts(const BettingPanels& w) {
    const auto shown = [](const QWidget* c) { return c->isVisibleTo(c->window()) ? "" : " (hidden)"; };
    return {w.Label7->text().trimmed(),
            w.cmbScomm->Text() + shown(w.cmbScomm),
            w.lblscomgen->text(),
            w.lbltotoalescomm_0->text(),
            w.lblvinmin->text(),
            w.lblvinmax->text(),
            w.lblresamin->text(),
            w.lblresamax->text(),
            QString("Stabilizza Resa") + shown(w.Command13) + (w.Command13->isEnabled() ? "" : " (off)"),
            QString("Annulla Stabilizzazione") + shown(w.Command18)};
}

}  // namespace

class BettingReopenUndoTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    QStringList messages() const { return program_.messages(); }

    // Match day 5 of the season searched by match day: the first match
    // priced "1" at 1,50, the second "1" at 2,00 and "X" at 3,00 (two bets,
    // total odds 3,00 and 4,50), "Integrali".
    frmquadrivo* football_bets() {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        for (auto [row, col, odds] : {std::tuple{2, 2, "1,5"}, std::tuple{3, 2, "2"}, std::tuple{3, 3, "3"}}) {
            qd::test::click_betting_cell(*w, row, col);
            qd::test::type_with_enter(w->cmbquota, odds);
        }
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        return w;
    }

    // A championship's coming grand prix analysed: the first driver priced
    // on the win at 2,00 and on the podium at 3,00, the second on the win at
    // 1,50 (two bets, 3,00 and 4,50), "Integrali".
    Form_f1g* formula1_bets() {
        qd::test::archive_f1_championship(mod_var::archive_folder, {"Alonso", "Bottas", "Hamilton", "Leclerc"});
        Form_f1g* w = qd::test::open_f1_betting(*program_.main);
        if (!w) return nullptr;
        std::vector<qd::test::F1Pick> picks(3);
        picks[0] = {"Alonso", "2,00", std::nullopt, 5};
        picks[1] = {"Alonso", "3,00", std::nullopt, 6};
        picks[2] = {"Bottas", "1,50", std::nullopt, 5};
        if (!qd::test::price_f1_picks(*w, picks)) return nullptr;
        QTest::mouseClick(w->Command12, Qt::LeftButton);
        return w;
    }

    // The whole road over the window `w` of its kind, whose system is
    // listed with the marker `marker`.
    template <class W>
    void undo_after_reopening(W* w, const char* window_name, const QString& marker) {
        QVERIFY2(w, qPrintable(messages().join(" / ")));
        QCoreApplication::processEvents();
        QCOMPARE(w->cmbScomm->ListIndex(), 0);  // 1,00
        const QStringList unit = amounts(*w);

        // Stabilised and undone before any save: back to 1,00.
        qd::test::click(w->Command13);
        QVERIFY2(w->Command18->isVisible(), qPrintable(messages().join(" / ")));
        QCOMPARE(w->cmbScomm->ListIndex(), 1);  // 2,00: raised by the stabilisation
        const QStringList stabilised = amounts(*w);
        qd::test::click(w->Command18);
        QVERIFY2(amounts(*w) == unit, qPrintable("\n" + qd::test::differences(unit, amounts(*w))));
        qd::test::click(w->Command13);
        QVERIFY2(amounts(*w) == stabilised, qPrintable("\n" + qd::test::differences(stabilised, amounts(*w))));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));

        auto* r = program_.save_leave_reopen<W>(w->Command9, "m3", w->cmdesci, qd::test::FootballProgram::Questions::None,
                                                "m3" + marker, window_name);
        if (!r) return;
        QCOMPARE(program_.main->windowTitle(), qd::systems::ui::system_caption("m3"));
        QVERIFY2(amounts(*r) == stabilised, qPrintable("\n" + qd::test::differences(stabilised, amounts(*r))));

        // Undone after the reopening: where it went before the save.
        qd::test::click(r->Command18);
        QVERIFY2(amounts(*r) == unit, qPrintable("\n" + qd::test::differences(unit, amounts(*r))));

        // Saved under another name: the caption names the system in force.
        program_.save_system(r->Command9, "rid");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(program_.main->windowTitle(), qd::systems::ui::system_caption("rid"));
        QVERIFY(program_.main->windowTitle().endsWith(
            mod_var::current_language == "inglese" ? "Current bet:   rid" : "Scommessa in linea:   rid"));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() { program_.close(); }

    void a_reopened_stabilisation_is_undone_as_before_the_save_data() {
        QTest::addColumn<bool>("formula1");
        QTest::addColumn<QString>("language");
        QTest::newRow("football") << false << QString("italiano");
        QTest::newRow("football, in English") << false << QString("inglese");
        QTest::newRow("Formula 1") << true << QString("italiano");
        QTest::newRow("Formula 1, in English") << true << QString("inglese");
    }
    void a_reopened_stabilisation_is_undone_as_before_the_save() {
        QFETCH(bool, formula1);
        QFETCH(QString, language);
        QCOMPARE(program_.open("italiano", QD_LANG_MDB), QString());
        // The language as a user chooses it: the main window's menu.
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*program_.main, "inglese"), QString());
        QCOMPARE(QString::fromStdString(mod_var::current_language), language);
        if (formula1) {
            Form_f1g* w = formula1_bets();
            program_.services->calls.clear();  // the betting window's own questions
            undo_after_reopening(w, "Form_f1g", "##");
        } else {
            undo_after_reopening(football_bets(), "frmquadrivo", "");
        }
    }
};

QTEST_MAIN(BettingReopenUndoTest)
#include "betting_reopen_undo_test.moc"
