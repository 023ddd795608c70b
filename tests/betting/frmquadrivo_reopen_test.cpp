// A reopened football system's selections put back on their matches, through
// the betting window offscreen.
#include <QtTest>

#include <QPointer>

#include <filesystem>
#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/betting/betting_window_env.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/cents_of.h"

using qd::betting::SavedSelectedCell;
using qd::betting::ui::frmquadrivo;
using qd::ui::ScriptedUiServices;

// Checks how verifica_partite_scommessa() moves saved cells from the positions they were restored
// to back onto the matches they name. The slots start from open_after_restore(), which leaves the
// odds on the wrong rows, then read the working table from disk and the bets from the window's
// model. They differ in whether a saved match is missing and in how the question about it is
// answered.
class FrmquadrivoReopenTest : public QObject {
    Q_OBJECT
    qd::test::BettingWindowEnv env_;
    // A reference to the pointer inside env_, so it follows what env_ holds at the time; env_ must
    // stay declared before it.
    std::shared_ptr<ScriptedUiServices>& services_ = env_.services;

    std::filesystem::path tmp() const { return env_.tmp_mdb(); }

    // The system saved "1" at 2,00 on Alfa-Beta and "X" at 3,00 on
    // Gamma-Delta; the new search lists Gamma-Delta first, so the position
    // restore put the odds on the wrong matches.
    frmquadrivo* open_after_restore()
    {
        // Event code n keeps its odds in field n + 84: code 3 ("1") goes to "87" and code 4 ("X")
        // to "88".
        qd::test::write_working_table(tmp(), {{"Gamma", "Delta", {{3, "2,00"}}, std::string("G1"), std::string("11")},
                                              {"Alfa", "Beta", {{4, "3,00"}}, std::string("A1"), std::string("12")},
                                              {"Epsilon", "Zeta", {}, std::nullopt, std::nullopt}});
        auto* w = qd::test::BettingWindowEnv::open_window(tmp());
        // Indexed by match number, with index 0 unused; the third match has no selection.
        w->model().match_event_counts = {0, 1, 1, 0};
        w->controllo_scommesse_generate();
        w->genera();
        // Set after the generation, so the bets standing at this point still come from the
        // misplaced odds. The number in a cell is the grid column, one less than the event code:
        // column 2 is code 3.
        w->model().saved_selected_cells = {{"Alfa-Beta", 2, "2,00", "A1", "12"}, {"Gamma-Delta", 3, "3,00", "G1", "11"}};
        return w;
    }

    // Reads the file through a connection of its own, so the tests see what was stored, not what
    // the window holds; a NULL field comes back as nullopt.
    std::optional<std::string> field(int number, const char* name)
    {
        qd::db::Database d = qd::db::Database::open(tmp());
        const qd::db::Value v = d.scalar(std::string("SELECT \"") + name + "\" FROM TMP WHERE \"171\" = ?", {qd::db::Value(number)});
        return v.is_null() ? std::nullopt : std::optional<std::string>(v.to_text());
    }

private slots:
    void init() { env_.start(); }
    void cleanup() { env_.stop(); }

    void moved_selections_follow_their_teams_and_the_bets_are_rebuilt()
    {
        std::unique_ptr<frmquadrivo> w(open_after_restore());
        w->verifica_partite_scommessa();
        QVERIFY(services_->calls_of("message_box").empty());
        // Alfa-Beta is match 2, Gamma-Delta match 1.
        QCOMPARE(field(2, "87"), std::optional<std::string>("2,00"));
        QCOMPARE(field(2, "88"), std::optional<std::string>());
        QCOMPARE(field(2, "172"), std::optional<std::string>("A1"));
        QCOMPARE(field(1, "88"), std::optional<std::string>("3,00"));
        QCOMPARE(field(1, "87"), std::optional<std::string>());
        QCOMPARE(field(1, "177"), std::optional<std::string>("11"));
        const auto& g = w->statistics_grid();
        // The grid row is the match number plus one: Gamma-Delta (1) is row 2, Alfa-Beta (2) is
        // row 3.
        const auto gamma = w->statistics_row(2), alfa = w->statistics_row(3);
        QVERIFY(gamma && alfa);
        QVERIFY(g.selected(*alfa, 2));
        QVERIFY(!g.selected(*alfa, 3));
        QVERIFY(g.selected(*gamma, 3));
        QVERIFY(!g.selected(*gamma, 2));
        QCOMPARE(w->MSFlexGrid3->text_utf8(3, 0), std::string("A1"));
        // One bet of the two selections: 2,00 x 3,00.
        QCOMPARE(w->model().bets.size(), std::size_t{1});
        QCOMPARE(w->model().bets.bet_total_odds.at(0), qd::test::cents(6.0));
    }

    void a_match_gone_and_declined_closes_the_window_untouched()
    {
        // QPointer turns null if closing destroys the window, so the check and the final delete
        // work in both cases.
        QPointer<frmquadrivo> w = open_after_restore();
        w->model().saved_selected_cells.push_back({"Eta-Theta", 5, "1,50", std::nullopt, std::nullopt});
        services_->message_answers.push_back(qd::ui::vbNo);
        w->verifica_partite_scommessa();
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(services_->calls_of("message_box")[0].text.contains("La partita Eta-Theta non è più presente in archivio"));
        QCOMPARE(field(1, "87"), std::optional<std::string>("2,00"));  // nothing rewritten
        QTRY_VERIFY(w.isNull() || !w->isVisible());
        delete w.data();
    }

    void a_match_gone_and_accepted_drops_only_that_cell()
    {
        std::unique_ptr<frmquadrivo> w(open_after_restore());
        // Names a match that the working table lacks; the other two cells must still combine into
        // one bet.
        w->model().saved_selected_cells.push_back({"Eta-Theta", 5, "1,50", std::nullopt, std::nullopt});
        services_->message_answers.push_back(qd::ui::vbYes);
        w->verifica_partite_scommessa();
        QCOMPARE(field(2, "87"), std::optional<std::string>("2,00"));
        QCOMPARE(w->model().bets.size(), std::size_t{1});
    }
};

QTEST_MAIN(FrmquadrivoReopenTest)
#include "frmquadrivo_reopen_test.moc"
