// A saved betting system reopens in the state it was saved in, and leaving
// it unchanged asks nothing. Every state a betting window can be in is
// reached as a user reaches it (a real season searched by match day, two
// leagues when the bets span more matches than one match day holds, or a
// Formula 1 championship analysed; events priced on the grid through the
// odds panel, with or without schedule numbers and codes; the amount
// lists; "Integrali", "Filtro And/Link", "Stabilizza Resa" in either
// mode), saved through "Salva Scommessa" and the systems manager, left by
// "Esci", and reopened by the main window's File > Apri Scommessa, the
// system and "Apri". The amounts panel and its buttons read as they did,
// also after a moment, no message comes, the system saved again is the
// same file, and every way out ("Esci", the close box, Ctrl+F4, the main
// window's close) asks nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/test_support.h"

using qd::betting::ui::BettingPanels;
using qd::betting::ui::Form_f1g;
using qd::betting::ui::frmquadrivo;
using qd::betting::ui::LinkEditorWindow;
namespace fs = std::filesystem;

namespace {

enum class Kind { Football, Formula1 };
enum class Bets { None, Generated, Filtered, Stabilised, MultiplesOf3 };

// One state of a betting window and the way to it.
struct State {
    const char* name;
    Kind kind = Kind::Football;
    int matches = 3;             // matches (drivers) priced, one event each but the first
    int events_on_first = 2;     // events priced on the first match (driver)
    Bets bets = Bets::Generated; // "Integrali" (when more than one bet), and what follows it
    bool coded = false;          // a schedule number and an event code typed for each match
    int tax = 0, bonus = 0;      // the entries chosen in the stake-tax and bonus lists
    bool take_high_wins = true;  // "Yes" when a win passes the maximum payable one
    const char* odds = "";       // every event at these odds ("" a few of about 2)
    bool beyond = false;         // some total odds pass the largest a bet may have
};

const std::vector<State>& states() {
    static const std::vector<State> rows = {
        {"football, nothing generated", Kind::Football, 3, 2, Bets::None},
        {"football, a single bet on two matches", Kind::Football, 2, 1},
        {"football, integral", Kind::Football, 3, 2},
        {"football, integral, codes typed, tax and bonus", Kind::Football, 3, 2, Bets::Generated, true, 5, 10},
        {"football, filtered by a link", Kind::Football, 3, 2, Bets::Filtered},
        {"football, stabilised", Kind::Football, 3, 2, Bets::Stabilised},
        {"football, stabilised in multiples of 3, tax", Kind::Football, 3, 2, Bets::MultiplesOf3, false, 3},
        {"football, 13 matches, a single bet", Kind::Football, 13, 1},
        {"football, 14 matches, a single bet", Kind::Football, 14, 1},
        {"football, 14 matches, codes typed", Kind::Football, 14, 1, Bets::Generated, true},
        {"football, 14 matches, the win above the payable one declined", Kind::Football, 14, 1, Bets::Generated, false,
         0, 0, false},
        {"football, 20 matches at long odds", Kind::Football, 20, 1, Bets::Generated, false, 0, 0, true, "6,50"},
        {"football, 20 matches beyond the largest total odds", Kind::Football, 20, 1, Bets::Generated, false, 0, 0,
         true, "45", true},
        {"football, 13 matches, two bets", Kind::Football, 13, 2},
        {"Formula 1, nothing generated", Kind::Formula1, 3, 2, Bets::None},
        {"Formula 1, integral, codes typed, tax and bonus", Kind::Formula1, 3, 2, Bets::Generated, true, 5, 10},
        {"Formula 1, filtered by a link", Kind::Formula1, 3, 2, Bets::Filtered},
        {"Formula 1, stabilised in multiples of 3", Kind::Formula1, 3, 2, Bets::MultiplesOf3},
        {"Formula 1, 13 drivers, a single bet", Kind::Formula1, 13, 1},
        {"Formula 1, 13 drivers beyond the largest total odds", Kind::Formula1, 13, 1, Bets::Generated, false, 0, 0,
         true, "45", true},
    };
    return rows;
}

// The odds of event `e` of match (driver) `m`.
std::string odds_of(const State& s, int m, int e) {
    static const char* some[] = {"1,85", "3,40", "2,05"};
    return *s.odds ? s.odds : some[(m + e) % 3];
}

}  // namespace

class BettingStatesReopenTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    QStringList messages() const { return program_.messages(); }

    // The amounts panel and its buttons as the user reads them.
    static QStringList panel(const BettingPanels& w) {
        QCoreApplication::processEvents();
        const auto shown = [](const QWidget* c) { return c->isVisibleTo(c->window()) ? "" : " (hidden)"; };
        const auto on = [](const QWidget* c) { return c->isEnabled() ? "" : " (off)"; };
        return {w.Label8_0->text().simplified(),
                w.lblscomgen->text(),
                w.lbltotoalescomm_0->text(),
                w.lblvinmin->text(),
                w.lblvinmax->text(),
                w.lblresamin->text(),
                w.lblresamax->text(),
                w.Label7->text().trimmed(),
                w.cmbScomm->Text() + shown(w.cmbScomm),
                w.cmbtassap->Text(),
                w.cmbbonus->Text(),
                w.cmbstabilizza->Text() + shown(w.cmbstabilizza),
                QString("Integrali") + on(w.Command12),
                QString("Filtro And/Link") + on(w.Command8),
                QString("Stabilizza Resa") + shown(w.Command13) + on(w.Command13),
                QString("Annulla Stabilizzazione") + shown(w.Command18),
                QString("Controllo Vincita") + on(w.Command14),
                QString("Scomposizione") + on(w.Cmdscomposizione),
                QString("Video") + on(w.cmdvideo),
                QString("Tabulato") + on(w.cmdtabulato)};
    }

    // Match day 5 of Serie A and, for more than its ten matches, of the
    // Premier League archived as the second league slot, searched by match
    // day; the first `matches` rows priced.
    frmquadrivo* football_window(const State& s) {
        if (s.matches > 10) {
            const auto en = qd::test::shared_data_file("openfootball/2021-22/en.1.json");
            if (en.empty()) return nullptr;
            qd::test::archive_league(mod_var::archive_folder, "B", "2021/2022", qd::test::load_football_season(en));
            qd::test::rebuild_lists(mod_var::archive_folder);
        }
        frmquadrivo* w = qd::test::search_by_match_day(5, s.matches > 10 ? 2 : 1);
        if (!w) return nullptr;
        for (int m = 0; m < s.matches; ++m)
            for (int e = 0; e < (m == 0 ? s.events_on_first : 1); ++e)
                qd::test::price_event(*w, m + 2, 2 + e, s.coded ? "7" : "", s.coded ? QString::number(10 + 2 * m + e) : "",
                                      QString::fromStdString(odds_of(s, m, e)));
        return w;
    }

    // Drivers "Pilota1", "Pilota2" ... of a championship analysed, the
    // first `matches` priced on the win (and the first on the podium).
    Form_f1g* formula1_window(const State& s) {
        std::vector<std::string> drivers;
        std::vector<qd::test::F1Pick> picks;
        for (int m = 0; m < s.matches; ++m) {
            drivers.push_back("Pilota" + std::to_string(m + 1));
            for (int e = 0; e < (m == 0 ? s.events_on_first : 1); ++e)
                picks.push_back({drivers.back(), odds_of(s, m, e),
                                 s.coded ? std::optional<int>(10 + 2 * m + e) : std::nullopt, 5 + e});
        }
        qd::test::archive_f1_championship(mod_var::archive_folder, drivers);
        Form_f1g* w = qd::test::open_f1_betting(*program_.main);
        return w && qd::test::price_f1_picks(*w, picks) ? w : nullptr;
    }

    // The state's amounts, bets, link and stabilisation over the window.
    void reach(const State& s, BettingPanels& w, const char* editor_name) {
        if (s.tax) QVERIFY(qd::test::choose(w.cmbtassap, w.cmbtassap->itemText(s.tax)));
        if (s.bonus) QVERIFY(qd::test::choose(w.cmbbonus, w.cmbbonus->itemText(s.bonus)));
        // A single bet is made as it is priced; "Integrali" makes more.
        if (s.bets != Bets::None && w.Command12->isEnabled()) qd::test::click(w.Command12);
        if (s.bets == Bets::Filtered) {
            qd::test::click(w.Command8);
            auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
            QVERIFY2(e && e->isVisible(), editor_name);
            QVERIFY(qd::test::link_rows(*e, {0, 1, 2}, 1));
            QVERIFY(!qd::ui::find_form(editor_name));
        }
        if (s.bets == Bets::Stabilised || s.bets == Bets::MultiplesOf3) {
            if (s.bets == Bets::MultiplesOf3) QVERIFY(qd::test::choose(w.cmbstabilizza, w.cmbstabilizza->itemText(1)));
            qd::test::click(w.Command13);
            QVERIFY2(w.Command18->isVisible(), qPrintable(messages().join(" / ")));
        }
    }

    // Every way out of the system reopened again, left a moment first.
    void every_way_out_asks_nothing(const char* window, const QString& tag) {
        using Way = std::pair<const char*, std::function<void(qd::ui::Form*)>>;
        const Way ways[] = {
            {"the close box", [](qd::ui::Form* f) { qd::ui::mdi_frame_of(f)->close(); }},
            {"Ctrl+F4",
             [this](qd::ui::Form* f) {
                 // The keys go where the focus is in the main window, the system's window in front.
                 QApplication::setActiveWindow(program_.main);
                 program_.main->mdiArea->setActiveSubWindow(qd::ui::mdi_frame_of(f));
                 QCoreApplication::processEvents();
                 QWidget* focus = QApplication::focusWidget();
                 if (!focus || !focus->isVisible() || focus->window() != program_.main) focus = f;
                 QTest::keySequence(focus, QKeySequence(Qt::CTRL | Qt::Key_F4));
             }},
            {"the main window's close", [this](qd::ui::Form*) { program_.main->close(); }},
        };
        for (const Way& way : ways) {
            program_.open_saved_system(tag);
            qd::ui::Form* f = qd::ui::find_form(window);
            QVERIFY2(f && f->isVisible() && messages().isEmpty(), qPrintable(messages().join(" / ")));
            QTest::qWait(400);
            program_.services->calls.clear();
            way.second(f);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(messages().isEmpty(), qPrintable(QString(way.first) + ": " + messages().join(" / ")));
            QVERIFY2(!qd::ui::find_form(window), way.first);
            program_.services->calls.clear();
            QVERIFY(program_.leave_shown_windows().isEmpty());
        }
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() { program_.close(); }

    void a_betting_system_reopens_as_saved_and_leaves_without_a_question_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < states().size(); ++i) QTest::newRow(states()[i].name) << static_cast<int>(i);
    }
    void a_betting_system_reopens_as_saved_and_leaves_without_a_question() {
        QFETCH(int, row);
        const State& s = states()[static_cast<std::size_t>(row)];
        const bool football = s.kind == Kind::Football;
        const char* window = football ? "frmquadrivo" : "Form_f1g";
        const QString tag = football ? "stato" : "stato##";
        const std::string suffix = football ? "nus.dat" : "nuf.dat";
        QCOMPARE(program_.open("italiano", QD_LANG_MDB), QString());

        // Wins above the maximum payable one are asked about as they are priced.
        if (!s.take_high_wins) program_.services->message_answers.assign(40, qd::ui::vbNo);
        BettingPanels* w = nullptr;
        if (football) {
            frmquadrivo* f = football_window(s);
            QVERIFY2(f, qPrintable(messages().join(" / ")));
            w = f;
        } else {
            Form_f1g* f = formula1_window(s);
            QVERIFY2(f, qPrintable(messages().join(" / ")));
            w = f;
        }
        program_.services->message_answers.clear();
        reach(s, *w, football ? "form_ANDLINK2" : "Form_f1h");
        if (QTest::currentTestFailed()) return;
        // Bets beyond the largest total odds are refused, and the event that
        // made them is withdrawn: what stays is priced, saved and reopened.
        int refusals = 0;
        for (const QString& m : messages()) {
            if (m.startsWith(qd::test::tr_it("Generazione delle scommesse non riuscita.")) &&
                m.contains(qd::test::tr_it(qd::betting::kTotalOddsBeyond))) {
                ++refusals;
                continue;
            }
            QVERIFY2(m.startsWith(qd::test::tr_it("Una o più scommesse generate superano l'importo massimo")), qPrintable(m));
        }
        QCOMPARE(refusals > 0, s.beyond);
        program_.services->calls.clear();
        // Left a moment, as a user reads the figures before saving.
        QTest::qWait(400);
        const QStringList saved = panel(*w);
        qd::test::FootballProgram::save_system(w->Command9, "stato");
        if (QTest::currentTestFailed()) return;
        const std::string file = mod_var::systems_folder + "stato" + suffix;
        const std::string bytes = qd::rt::read_file_bytes(file);

        qd::ui::Form* r = program_.reopen<qd::ui::Form>(w->cmdesci, qd::test::FootballProgram::Questions::None, tag, window);
        QVERIFY(r);
        auto* reopened = dynamic_cast<BettingPanels*>(r);
        QVERIFY(reopened);
        QVERIFY2(panel(*reopened) == saved, qPrintable("\n" + qd::test::differences(saved, panel(*reopened))));
        QTest::qWait(400);
        QVERIFY2(panel(*reopened) == saved, qPrintable("\n" + qd::test::differences(saved, panel(*reopened))));
        // Saved again as it opened, the file is the same.
        qd::test::FootballProgram::save_system(reopened->Command9, "ancora");
        if (QTest::currentTestFailed()) return;
        QVERIFY(qd::rt::read_file_bytes(mod_var::systems_folder + "ancora" + suffix) == bytes);
        fs::remove(mod_var::systems_folder + "ancora" + suffix);
        program_.leave_every_window(reopened->cmdesci, qd::test::FootballProgram::Questions::None);
        if (QTest::currentTestFailed()) return;
        every_way_out_asks_nothing(window, tag);
        QVERIFY(qd::rt::read_file_bytes(file) == bytes);
    }
};

QTEST_MAIN(BettingStatesReopenTest)
#include "betting_states_reopen_test.moc"
