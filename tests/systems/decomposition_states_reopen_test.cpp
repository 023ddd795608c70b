// A saved decomposition reopens in the state it was saved in. Every state a
// decomposition window can be in is reached as a user reaches it (a real
// season searched by match day, or a Formula 1 championship; events priced
// on the betting grid, "Integrali", "Scomposizione"; the group ticks, the
// amount lists, the odds panel, the link editor, the reduction, "Stabilizza
// Resa", "SVE"), saved through "Salva Scommessa" and the systems manager,
// left by "Esci", and reopened by the main window's File > Apri Scommessa,
// the system and "Apri" (once through a fresh main window over the same
// program folder). Everything the window shows (the event rows with their
// "%" column, the group ticks and counts, the amount lists and captions, the
// win figures and totals, which of "Stabilizza Resa", "Annulla
// Stabilizzazione", "SVE" and "Annulla SVE" shows) and the bets its viewer
// lists (stakes, odds, wins, bookmakers) are as they were, and no message
// comes.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/development.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/pointer.h"

using qd::decomposition::ui::form_f1L;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;
namespace fs = std::filesystem;

namespace {

enum class Window { Football, Formula1 };
enum class Stabilise { No, Normal, MultiplesOf3 };
enum class Sve { No, BeforeStabilising, AfterStabilising };

// One state of a decomposition window and the way to it.
struct State {
    const char* name;
    Window window = Window::Football;
    const char* language = "italiano";
    std::vector<int> groups;   // the groups ticked (g = k - 2), the others unticked
    const char* unit_stake = "";  // "" the window's own
    const char* tax = "0";
    bool links = false;        // one link through the link editor
    bool reduced = false;      // football: the fours reduced to "1 [4] con 5 Risultati su 6"
    Stabilise stabilise = Stabilise::No;
    Sve sve = Sve::No;         // football: two bookmakers' odds typed for every match
    bool restart = false;      // reopened by a fresh main window
    bool long_odds = false;    // football: odds near 3,00, which fours and fives together can stabilise
    // The file as an earlier version wrote it: without the stakes of the
    // stabilised bets (the Tags of the group counts empty).
    bool earlier_file = false;
    // Last, the group ticks changed to these (under a reduction, a filter,
    // a stabilisation, the best bookmakers); none: left.
    std::vector<int> then_groups = {};
    // Football: the matches priced, beyond ten in a second league slot (the
    // reduction is offered for 13 events or fewer).
    int matches = 6;
};

const std::vector<State>& states() {
    static const std::vector<State> rows = {
        {"unit stake, fives", Window::Football, "italiano", {3}},
        {"unit stake, fours and fives at 5,00, tax 3", Window::Football, "italiano", {2, 3}, "5,00", "3"},
        {"stabilised, fives", Window::Football, "italiano", {3}, "", "0", false, false, Stabilise::Normal},
        {"stabilised, fives, tax 3", Window::Football, "italiano", {3}, "", "3", false, false, Stabilise::Normal},
        {"stabilised, fours and fives at 5,00, tax 3", Window::Football, "italiano", {2, 3}, "5,00", "3", false, false,
         Stabilise::Normal, Sve::No, false, true},
        {"stabilised in multiples of 3, fives, tax 3", Window::Football, "italiano", {3}, "", "3", false, false,
         Stabilise::MultiplesOf3},
        {"stabilised, fives, in English", Window::Football, "inglese", {3}, "", "3", false, false, Stabilise::Normal},
        {"stabilised, fives, reopened after a restart", Window::Football, "italiano", {3}, "", "3", false, false,
         Stabilise::Normal, Sve::No, true},
        {"reduced", Window::Football, "italiano", {2, 3}, "2,00", "0", false, true},
        {"reduced and stabilised, tax 3", Window::Football, "italiano", {2, 3}, "2,00", "3", false, true,
         Stabilise::Normal},
        {"filtered", Window::Football, "italiano", {2, 3}, "", "0", true},
        {"filtered and stabilised, tax 3", Window::Football, "italiano", {3}, "", "3", true, false, Stabilise::Normal},
        {"SVE, tax 3", Window::Football, "italiano", {2, 3}, "", "3", false, false, Stabilise::No, Sve::BeforeStabilising},
        {"SVE on stabilised stakes", Window::Football, "italiano", {3}, "", "0", false, false, Stabilise::Normal,
         Sve::AfterStabilising},
        {"SVE on stabilised stakes, tax 3", Window::Football, "italiano", {3}, "", "3", false, false, Stabilise::Normal,
         Sve::AfterStabilising},
        {"stabilised under SVE, tax 3", Window::Football, "italiano", {3}, "", "3", false, false, Stabilise::Normal,
         Sve::BeforeStabilising},
        {"stabilised, fives, tax 3, a file of an earlier version", Window::Football, "italiano", {3}, "", "3", false,
         false, Stabilise::Normal, Sve::No, false, false, true},
        {"reduced and stabilised, a file of an earlier version", Window::Football, "italiano", {2, 3}, "2,00", "0",
         false, true, Stabilise::Normal, Sve::No, false, false, true},
        {"filtered and stabilised, a file of an earlier version", Window::Football, "italiano", {3}, "", "0", true,
         false, Stabilise::Normal, Sve::No, false, false, true},
        // A tick changed under a reduction leaves it in force: its pair
        // offered by the ticks at another item, or by no tick left.
        {"reduced, then the sixes ticked", Window::Football, "italiano", {2, 3}, "2,00", "0", false, true,
         Stabilise::No, Sve::No, false, false, false, {2, 3, 4}},
        {"reduced, then the fives (the guarantee) unticked", Window::Football, "italiano", {2, 3}, "2,00", "0", false,
         true, Stabilise::No, Sve::No, false, false, false, {2}},
        {"reduced, then the fours (the reduced group) unticked", Window::Football, "italiano", {2, 3}, "2,00", "0",
         false, true, Stabilise::No, Sve::No, false, false, false, {3}},
        {"reduced and filtered, then the sixes ticked", Window::Football, "italiano", {2, 3}, "2,00", "0", true, true,
         Stabilise::No, Sve::No, false, false, false, {2, 3, 4}},
        {"filtered, then the fives unticked", Window::Football, "italiano", {2, 3}, "", "0", true, false,
         Stabilise::No, Sve::No, false, false, false, {2}},
        {"stabilised, then the fours ticked", Window::Football, "italiano", {3}, "", "3", false, false,
         Stabilise::Normal, Sve::No, false, false, false, {2, 3}},
        {"SVE, tax 3, then the fours unticked", Window::Football, "italiano", {2, 3}, "", "3", false, false,
         Stabilise::No, Sve::BeforeStabilising, false, false, false, {3}},
        {"fourteen events, no reduction offered, in English", Window::Football, "inglese", {0}, "", "0", false, false,
         Stabilise::No, Sve::No, false, false, false, {}, 14},
        {"Formula 1: unit stake", Window::Formula1, "italiano", {0, 1}},
        {"Formula 1: unit stake, tax 3", Window::Formula1, "italiano", {0, 1, 2}, "2,00", "3"},
        {"Formula 1: stabilised, tax 3", Window::Formula1, "italiano", {3}, "", "3", false, false, Stabilise::Normal},
        {"Formula 1: stabilised in multiples of 3", Window::Formula1, "italiano", {3}, "", "0", false, false,
         Stabilise::MultiplesOf3},
        {"Formula 1: filtered", Window::Formula1, "italiano", {0, 1}, "", "0", true},
        {"Formula 1: filtered and stabilised, tax 3", Window::Formula1, "italiano", {1}, "", "3", true, false,
         Stabilise::Normal},
        {"Formula 1: stabilised, reopened after a restart", Window::Formula1, "italiano", {3}, "", "3", false, false,
         Stabilise::Normal, Sve::No, true},
        {"Formula 1: stabilised, a file of an earlier version", Window::Formula1, "italiano", {2, 3}, "", "3", false,
         false, Stabilise::Normal, Sve::No, false, false, true},
        {"Formula 1: filtered, then the triples ticked", Window::Formula1, "italiano", {0, 1}, "", "0", true, false,
         Stabilise::No, Sve::No, false, false, false, {0, 1, 2}},
        {"Formula 1: stabilised, then the fours ticked", Window::Formula1, "italiano", {3}, "", "3", false, false,
         Stabilise::Normal, Sve::No, false, false, false, {2, 3}},
    };
    return rows;
}

// Stakes no stabilisation makes, written by hand into the Tags that keep a
// saved decomposition's stabilised stakes (the stakes saved in, the Tag
// out): a stake too large to add up, an absurd total, a stake of nothing,
// a fraction of a cent, a negative one, a stake off the cent, no number at
// all, and a list one longer or one shorter than the bets (each stake
// changed, so that stakes taken for the wrong bets show).
struct OddStakes {
    const char* name;
    std::function<std::string(std::vector<float>)> tag;
};

std::string with_first(std::vector<float> stakes, float first) {
    stakes.front() = first;
    return qd::systems::stakes_tag(stakes);
}

const std::vector<OddStakes>& odd_stakes() {
    static const std::vector<OddStakes> rows = {
        {"3e38", [](std::vector<float> v) { return with_first(v, 3e38f); }},
        {"1e30 each", [](std::vector<float> v) { return qd::systems::stakes_tag(std::vector<float>(v.size(), 1e30f)); }},
        {"a total past 9.999.999.999.999,99",
         [](std::vector<float> v) { return qd::systems::stakes_tag(std::vector<float>(v.size(), 5e12f)); }},
        {"0", [](std::vector<float> v) { return with_first(v, 0.0f); }},
        {"1e-7", [](std::vector<float> v) { return with_first(v, 1e-7f); }},
        {"negative", [](std::vector<float> v) { return with_first(v, -v.front()); }},
        {"not to the cent", [](std::vector<float> v) { return with_first(v, v.front() + 0.004f); }},
        {"NaN", [](std::vector<float> v) { return "nan;" + qd::systems::stakes_tag({v.begin() + 1, v.end()}); }},
        {"inf", [](std::vector<float> v) { return "inf;" + qd::systems::stakes_tag({v.begin() + 1, v.end()}); }},
        {"one longer than the bets",
         [](std::vector<float> v) {
             for (float& s : v) s += 1.0f;
             v.push_back(1.0f);
             return qd::systems::stakes_tag(v);
         }},
        {"one shorter than the bets",
         [](std::vector<float> v) {
             for (float& s : v) s += 1.0f;
             v.pop_back();
             return qd::systems::stakes_tag(v);
         }},
        // Stakes a stabilisation could make, but not of these bets.
        {"5,00 on every bet", [](std::vector<float> v) { return qd::systems::stakes_tag(std::vector<float>(v.size(), 5.0f)); }},
        {"one stake 0,10 more", [](std::vector<float> v) { return with_first(v, v.front() + 0.1f); }},
    };
    return rows;
}

// Kept bets no link filter keeps, written by hand over a group's kept list
// (`others`: the group's bets the links keep not): a bet they keep not, one
// short, one more, a stake of nothing.
struct OddKeptList {
    const char* name;
    std::function<void(std::vector<qd::systems::FilteredEntry>& kept, const std::vector<float>& others)> change;
};

const std::vector<OddKeptList>& odd_kept_lists() {
    static const std::vector<OddKeptList> rows = {
        {"a bet the links keep not", [](auto& kept, const auto& others) { kept.front().bet = others.front(); }},
        {"one short", [](auto& kept, const auto&) { kept.pop_back(); }},
        {"one more", [](auto& kept, const auto& others) { kept.push_back({others.front(), kept.front().stake}); }},
        {"a stake of nothing", [](auto& kept, const auto&) { kept.front().stake = 0.0f; }},
    };
    return rows;
}

// What a window shows: every control shown, in the order of the window's
// children, with its text (a box its tick, a command whether it can be
// pressed, a list its choice); the blinking sort hint aside.
void shown_controls(QWidget* parent, QWidget* window, QStringList& out) {
    for (QObject* o : parent->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisibleTo(window)) continue;
        const QString name = c->objectName();
        if (name == "Frame8") continue;
        QString line;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            line = l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            line = qd::test::plain(b->text());
            if (b->isCheckable()) line += b->isChecked() ? " [x]" : " [ ]";
            if (!b->isEnabled()) line += " (off)";
        } else if (auto* list = qobject_cast<QComboBox*>(c)) {
            out << name + ": " + list->currentText() + (list->isEnabled() ? "" : " (off)");
            continue;
        } else if (auto* box = qobject_cast<QLineEdit*>(c)) {
            line = box->text();
        } else if (!name.isEmpty()) {
            line = "shown";
        }
        if (!name.isEmpty() || !line.isEmpty()) out << name + ": " + line;
        shown_controls(c, window, out);
    }
}

QStringList shown(QWidget* window) {
    QStringList out;
    shown_controls(window, window, out);
    return out;
}

// The lines of `after` that differ from `before`, for the failure message.
QString differences(const QStringList& before, const QStringList& after) {
    QStringList out;
    const qsizetype n = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString b = i < before.size() ? before[i] : "(none)", a = i < after.size() ? after[i] : "(none)";
        if (a != b) out << QString("  saved  %1\n  opened %2").arg(b, a);
        if (out.size() >= 12) break;
    }
    return out.join("\n");
}

// The state of the stakes and of the odds as the window's model holds it
// (the captions and controls above follow from it).
template <class W>
QString model_state(W* w) {
    using qd::decomposition::Stabilisation;
    const auto& m = w->model();
    const char* mode = m.stabilisation() == Stabilisation::None     ? "unit stakes"
                       : m.stabilisation() == Stabilisation::Normal ? "stabilised"
                                                                    : "stabilised in multiples of 3";
    return QString("%1%2%3").arg(mode, m.stabilised_on_best_bookmakers() ? " on the best bookmakers" : "",
                                 m.best_bookmakers() ? ", best bookmakers in force" : "");
}

// The bets of the development in force as the viewer lists them, group by
// group, "Avanti" after "Avanti".
template <class W>
QStringList viewer_bets(W* w) {
    const auto& m = w->model();
    std::size_t kind = 0;
    if (qd::decomposition::caption_count(m.lblridotte12) > 0) kind = 2;
    else if (qd::decomposition::caption_count(m.lblfiltrate12) > 0) kind = 1;
    QTest::mouseClick(w->cmdsviluppo[kind], Qt::LeftButton);
    if (!w->pctvisualizzazione->isVisible()) return {"the viewer does not open"};
    QStringList bets;
    for (QPushButton* group : w->cmdtipovis) {
        if (!group->isVisible() || !group->isEnabled()) continue;
        QTest::mouseClick(group, Qt::LeftButton);
        for (int shown_bets = 0; shown_bets < 5000; ++shown_bets) {
            bets << shown(w->pctvisualizzazione).join(" | ");
            if (!w->Cmdavantivideo->isEnabled()) break;
            QTest::mouseClick(w->Cmdavantivideo, Qt::LeftButton);
        }
    }
    QTest::mouseClick(w->cmdescivis, Qt::LeftButton);
    return bets;
}

// Six drivers, one event each at distinct odds.
std::vector<qd::test::F1Pick> six_drivers() {
    return qd::test::f1_win_picks({"Alonso", "Bottas", "Hamilton", "Leclerc", "Sainz", "Vettel"},
                                  {"2,00", "3,00", "5,00", "9,00", "13,00", "4,50"}, 300);
}

}  // namespace

class DecompositionStatesReopenTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    int odd_ = 0;                           // the row of odd_stakes() under test
    bool odd_at_first_unit_stake_ = false;  // its file mended to the first unit stake too

    QStringList messages() const { return program_.messages(); }

    // `matches` matches of match day 5 (six unless told; beyond ten, a
    // second league slot of the same season) priced "1" on the betting grid.
    frmquadrivo* football_bets(bool long_odds, int matches = 6) {
        if (matches > 10) {
            qd::test::archive_league(program_.dir->str(), "B", "2021/2022", program_.season);
            qd::test::rebuild_lists(program_.dir->str());
        }
        auto* w = qd::test::search_by_match_day(5, matches > 10 ? 2 : 1);
        if (!w) return nullptr;
        static const char* usual[] = {"1,80", "2,05", "1,95", "2,20", "1,70", "2,10"};
        static const char* longer[] = {"2,80", "3,10", "2,95", "3,40", "2,70", "3,20"};
        // Many events at short odds, whose bets stay within the largest payable win.
        static const char* shorter[] = {"1,20", "1,25", "1,30", "1,35", "1,40", "1,45"};
        const char* const* odds = long_odds ? longer : matches > 10 ? shorter : usual;
        for (int r = 2; r <= matches + 1; ++r)
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[(r - 2) % 6]);
        return w;
    }
    // The same decomposed.
    form_scomp* football_decomposition(bool long_odds, int matches = 6) {
        frmquadrivo* w = football_bets(long_odds, matches);
        return w ? qd::test::decompose(*w) : nullptr;
    }

    // The reduction "1 [4] con 5 Risultati su 6" of the fours.
    static bool reduce(form_scomp* s) {
        auto& part = s->odds_reduction();
        int item = -1;
        for (std::size_t i = 0; i < part.state.choices.size(); ++i)
            if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
        if (item < 0) return false;
        if (!qd::test::choose(part.Combo1, part.Combo1->itemText(item))) return false;
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        if (s->Frame_msg->isVisible()) QTest::mouseClick(s->Command4, Qt::LeftButton);  // the notice's "Ok"
        return part.state.reduction == qd::decomposition::ReductionMode::Applied;
    }

    // The state reached on a decomposition window of either kind.
    template <class W>
    void reach(W* w, const State& state, QWidget* sve_button) {
        // The ticks again after the link: the Formula 1 filter ticks every
        // group that keeps bets.
        qd::test::tick(w, state.groups);
        if (state.links) QVERIFY2(qd::test::one_link(w, state.window == Window::Formula1), "the link editor applies its link");
        qd::test::tick(w, state.groups);
        if (*state.unit_stake) QVERIFY2(qd::test::choose(w->cmbScomm, state.unit_stake), state.unit_stake);
        QVERIFY2(qd::test::choose(w->cmbtassap, state.tax), state.tax);
        if (state.reduced) QVERIFY2(reduce(dynamic_cast<form_scomp*>(static_cast<QWidget*>(w))), "the fours reduced");
        auto sve = [&] {
            QTest::mouseClick(static_cast<QAbstractButton*>(sve_button), Qt::LeftButton);
            QCOMPARE(static_cast<QAbstractButton*>(sve_button)->text(), qd::test::tr_it("Annulla SVE"));
        };
        if (state.sve == Sve::BeforeStabilising) sve();
        if (state.stabilise != Stabilise::No) {
            QVERIFY(qd::test::choose(w->cmbstabilizza, w->cmbstabilizza->itemText(state.stabilise == Stabilise::Normal ? 0 : 1)));
            QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
            QVERIFY2(w->panel.Command18->isVisible(), qPrintable(messages().join(" / ")));
            if (state.stabilise == Stabilise::MultiplesOf3) program_.services->calls.clear();  // its warning, if any
        }
        if (state.sve == Sve::AfterStabilising) sve();
        if (!state.then_groups.empty()) qd::test::tick(w, state.then_groups);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        // Under a reduction "Integrali" counts the bets of the ticked groups,
        // as the file does.
        if (state.reduced) {
            long long ticked = 0;
            for (const auto& g : w->model().groups)
                if (g.ticked) ticked += g.count;
            QCOMPARE(w->lblint[12]->text(), QString::number(ticked));
        }
    }

    // The saved file without the stakes of its stabilised bets.
    static void as_an_earlier_version_wrote_it(const fs::path& folder, const char* name, Window window) {
        const bool football = window == Window::Football;
        const std::string path = (folder / (std::string(name) + (football ? "scp.dat" : "scf.dat"))).string();
        const std::string bytes = qd::rt::read_file_bytes(path);
        // True when the file was saved stabilised.
        const auto strip = [](auto& f) {
            for (auto& g : f.groups) g.count_tag.clear();
            f.totals.count_tag.clear();
            return f.stabilisation.has_value();
        };
        if (football) {
            auto f = qd::systems::parse_football_decomposition(bytes);
            QVERIFY(strip(f));
            qd::rt::write_file_atomic(path, qd::systems::write_football_decomposition(f));
        } else {
            auto f = qd::systems::parse_f1_decomposition(bytes);
            QVERIFY(strip(f));
            qd::rt::write_file_atomic(path, qd::systems::write_f1_decomposition(f));
        }
    }

    // Saved, left, reopened: the window shows what it showed.
    template <class W>
    void round_trip(W* w, const State& state, const char* name, const QString& tag) {
        QCoreApplication::processEvents();
        const QStringList before = shown(w);
        const QString state_before = model_state(w);
        const QStringList bets_before = viewer_bets(w);
        QVERIFY(!bets_before.isEmpty());
        program_.save_system(w->cmdsalva, name);
        if (QTest::currentTestFailed()) return;
        if (state.earlier_file) as_an_earlier_version_wrote_it(fs::path(mod_var::systems_folder), name, state.window);
        if (QTest::currentTestFailed()) return;
        W* r = program_.reopen<W>(w->cmdesci, qd::test::FootballProgram::Questions::FromOthers, tag,
                                  state.window == Window::Football ? "form_scomp" : "form_f1L", state.restart);
        if (!r) return;
        QCoreApplication::processEvents();
        const QStringList after = shown(r);
        QVERIFY2(after == before, qPrintable("\n" + differences(before, after)));
        QCOMPARE(model_state(r), state_before);
        const QStringList bets_after = viewer_bets(r);
        QVERIFY2(bets_after == bets_before, qPrintable("\n" + differences(bets_before, bets_after)));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        // Untouched since it was opened, it leaves without a question.
        QTest::mouseClick(r->cmdesci, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        QVERIFY(program_.main->main_menus_enabled());
    }

    // A stabilised file that holds no stakes and whose unit stake is the
    // first of its list, where no stabilisation gives these bets a stake
    // without raising it (a file mended by hand): it opens at unit stakes,
    // as "Annulla Stabilizzazione" leaves the window, and says so once.
    template <class W>
    void opens_at_unit_stakes(W* w, const State& state, const char* name, const QString& tag) {
        QCoreApplication::processEvents();
        const QStringList unit = shown(w);
        const QStringList unit_bets = viewer_bets(w);
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QVERIFY2(w->panel.Command18->isVisible(), qPrintable(messages().join(" / ")));
        QVERIFY(messages().isEmpty());
        program_.save_system(w->cmdsalva, name);
        if (QTest::currentTestFailed()) return;
        const bool football = state.window == Window::Football;
        const std::string path =
            (fs::path(mod_var::systems_folder) / (std::string(name) + (football ? "scp.dat" : "scf.dat"))).string();
        const auto mended = [](auto f) {
            for (auto& g : f.groups) g.count_tag.clear();
            f.totals.stake_index = 0;
            return f;
        };
        const std::string bytes = qd::rt::read_file_bytes(path);
        qd::rt::write_file_atomic(path, football ? qd::systems::write_football_decomposition(
                                                       mended(qd::systems::parse_football_decomposition(bytes)))
                                                 : qd::systems::write_f1_decomposition(
                                                       mended(qd::systems::parse_f1_decomposition(bytes))));
        program_.leave_every_window(w->cmdesci, qd::test::FootballProgram::Questions::FromOthers);
        if (QTest::currentTestFailed()) return;
        program_.open_saved_system(tag);
        if (QTest::currentTestFailed()) return;
        W* r = qobject_cast<W*>(qd::ui::find_form(football ? "form_scomp" : "form_f1L"));
        QVERIFY2(r && r->isVisible(), qPrintable(messages().join(" / ")));
        QCOMPARE(messages(), QStringList{qd::test::tr_it(qd::systems::kStabilisationNotRestored)});
        QCoreApplication::processEvents();
        const QStringList after = shown(r);
        QVERIFY2(after == unit, qPrintable("\n" + differences(unit, after)));
        QCOMPARE(model_state(r), QString("unit stakes"));
        const QStringList bets_after = viewer_bets(r);
        QVERIFY2(bets_after == unit_bets, qPrintable("\n" + differences(unit_bets, bets_after)));
    }

    // A stabilised file whose stakes were written over by odd ones (every
    // stabilised group's Tag): reopened, the stakes are made again by the
    // stabilisation's rule. At the unit stake saved, the stabilisation's own
    // stakes come back and the window is the one saved, with one word that
    // the stakes were made again; at the first unit stake, where the
    // stabilisation has to raise it, the window opens at unit stakes, as
    // "Annulla Stabilizzazione" leaves it, and says so once.
    template <class W>
    void odd_stakes_reopened(W* w, const State& state, const char* name, const QString& tag) {
        QCoreApplication::processEvents();
        QStringList unit, unit_bets;
        if (odd_at_first_unit_stake_) {
            unit = shown(w);
            unit_bets = viewer_bets(w);
            QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
            QVERIFY2(w->panel.Command18->isVisible(), qPrintable(messages().join(" / ")));
            QVERIFY(messages().isEmpty());
        }
        const QStringList before = shown(w);
        const QString state_before = model_state(w);
        const QStringList bets_before = viewer_bets(w);
        program_.save_system(w->cmdsalva, name);
        if (QTest::currentTestFailed()) return;
        const bool football = state.window == Window::Football;
        const std::string path =
            (fs::path(mod_var::systems_folder) / (std::string(name) + (football ? "scp.dat" : "scf.dat"))).string();
        const OddStakes& odd = odd_stakes()[static_cast<std::size_t>(odd_)];
        const bool first_unit = odd_at_first_unit_stake_;
        int mended_groups = 0;
        const auto mended = [&](auto f) {
            for (auto& g : f.groups)
                if (const auto stakes = qd::systems::stakes_of_tag(g.count_tag)) {
                    g.count_tag = odd.tag(*stakes);
                    ++mended_groups;
                }
            if (first_unit) f.totals.stake_index = 0;
            return f;
        };
        const std::string bytes = qd::rt::read_file_bytes(path);
        qd::rt::write_file_atomic(path, football ? qd::systems::write_football_decomposition(
                                                       mended(qd::systems::parse_football_decomposition(bytes)))
                                                 : qd::systems::write_f1_decomposition(
                                                       mended(qd::systems::parse_f1_decomposition(bytes))));
        QVERIFY2(mended_groups > 0, "the file keeps the stakes of its stabilised groups");
        program_.leave_every_window(w->cmdesci, qd::test::FootballProgram::Questions::FromOthers);
        if (QTest::currentTestFailed()) return;
        program_.open_saved_system(tag);
        if (QTest::currentTestFailed()) return;
        W* r = qobject_cast<W*>(qd::ui::find_form(football ? "form_scomp" : "form_f1L"));
        QVERIFY2(r && r->isVisible(), qPrintable(messages().join(" / ")));
        QCoreApplication::processEvents();
        const QStringList after = shown(r);
        if (first_unit) {
            QCOMPARE(messages(), QStringList{qd::test::tr_it(qd::systems::kStabilisationNotRestored)});
            QVERIFY2(after == unit, qPrintable("\n" + differences(unit, after)));
            QCOMPARE(model_state(r), QString("unit stakes"));
            const QStringList bets_after = viewer_bets(r);
            QVERIFY2(bets_after == unit_bets, qPrintable("\n" + differences(unit_bets, bets_after)));
        } else {
            // The stabilisation's own stakes, and a word that they were made again.
            QCOMPARE(messages(), QStringList{qd::test::tr_it(qd::systems::kStakesMadeAgain)});
            QVERIFY2(after == before, qPrintable("\n" + differences(before, after)));
            QCOMPARE(model_state(r), state_before);
            const QStringList bets_after = viewer_bets(r);
            QVERIFY2(bets_after == bets_before, qPrintable("\n" + differences(bets_before, bets_after)));
            QCOMPARE(messages().size(), 1);
        }
    }

    // A filtered file whose kept bets were written over (the kept list of
    // the first group that keeps some): reopened, the list is made again by
    // the links, the window is the one saved, and one word says so.
    template <class W>
    void odd_kept_bets_reopened(W* w, const State& state, const char* name, const QString& tag) {
        QCoreApplication::processEvents();
        const QStringList before = shown(w);
        const QStringList bets_before = viewer_bets(w);
        program_.save_system(w->cmdsalva, name);
        if (QTest::currentTestFailed()) return;
        const bool football = state.window == Window::Football;
        const std::string path =
            (fs::path(mod_var::systems_folder) / (std::string(name) + (football ? "scp.dat" : "scf.dat"))).string();
        const auto odd = odd_kept_lists()[static_cast<std::size_t>(odd_)].change;
        bool changed = false;
        const auto mended = [&](auto f) {
            if (!f.links) return f;
            for (std::size_t g = 0; g < f.links->filtered.size() && !changed; ++g) {
                auto& kept = f.links->filtered[g];
                if (kept.empty()) continue;
                // The bets of the group the links keep not.
                const long long count = qd::decomposition::group_count(std::stoi(f.rows_tag), static_cast<int>(g) + 2);
                std::vector<float> others;
                for (long long b = 1; b <= count; ++b)
                    if (std::none_of(kept.begin(), kept.end(), [&](const auto& e) { return e.bet == static_cast<float>(b); }))
                        others.push_back(static_cast<float>(b));
                odd(kept, others);
                changed = true;
            }
            return f;
        };
        const std::string bytes = qd::rt::read_file_bytes(path);
        qd::rt::write_file_atomic(path, football ? qd::systems::write_football_decomposition(
                                                       mended(qd::systems::parse_football_decomposition(bytes)))
                                                 : qd::systems::write_f1_decomposition(
                                                       mended(qd::systems::parse_f1_decomposition(bytes))));
        QVERIFY2(changed, "the file keeps the bets of its filtered groups");
        program_.leave_every_window(w->cmdesci, qd::test::FootballProgram::Questions::FromOthers);
        if (QTest::currentTestFailed()) return;
        program_.open_saved_system(tag);
        if (QTest::currentTestFailed()) return;
        W* r = qobject_cast<W*>(qd::ui::find_form(football ? "form_scomp" : "form_f1L"));
        QVERIFY2(r && r->isVisible(), qPrintable(messages().join(" / ")));
        QCOMPARE(messages(), QStringList{qd::test::tr_it(qd::systems::kKeptBetsMadeAgain)});
        QCoreApplication::processEvents();
        const QStringList after = shown(r);
        QVERIFY2(after == before, qPrintable("\n" + differences(before, after)));
        const QStringList bets_after = viewer_bets(r);
        QVERIFY2(bets_after == bets_before, qPrintable("\n" + differences(bets_before, bets_after)));
        QCOMPARE(messages().size(), 1);
    }

    // The rows of one part of the table.
    static void rows(const std::function<bool(const State&)>& part) {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < states().size(); ++i)
            if (part(states()[i])) QTest::newRow(states()[i].name) << static_cast<int>(i);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() { program_.close(); }

    // The table in three parts, one process each under CTest: the football
    // window's states without a stabilisation, with one, and the Formula 1
    // window's.
    void a_football_decomposition_reopens_in_the_state_it_was_saved_data() {
        rows([](const State& s) { return s.window == Window::Football && s.stabilise == Stabilise::No; });
    }
    void a_football_decomposition_reopens_in_the_state_it_was_saved() { reopens_as_saved(); }
    void a_stabilised_football_decomposition_reopens_in_the_state_it_was_saved_data() {
        rows([](const State& s) { return s.window == Window::Football && s.stabilise != Stabilise::No; });
    }
    void a_stabilised_football_decomposition_reopens_in_the_state_it_was_saved() { reopens_as_saved(); }
    void a_formula1_decomposition_reopens_in_the_state_it_was_saved_data() {
        rows([](const State& s) { return s.window == Window::Formula1; });
    }
    void a_formula1_decomposition_reopens_in_the_state_it_was_saved() { reopens_as_saved(); }

    void a_stabilisation_the_file_cannot_rebuild_opens_at_unit_stakes_and_says_so_data() {
        QTest::addColumn<int>("row");
        const QString earlier = ", a file of an earlier version";
        for (std::size_t i = 0; i < states().size(); ++i)
            if (states()[i].earlier_file)
                QTest::newRow(qPrintable(QString(states()[i].name).remove(earlier))) << static_cast<int>(i);
    }
    void a_stabilisation_the_file_cannot_rebuild_opens_at_unit_stakes_and_says_so() {
        QFETCH(int, row);
        State state = states()[static_cast<std::size_t>(row)];
        state.stabilise = Stabilise::No;  // stabilised by the test itself
        reach_and(state, "mendata", &DecompositionStatesReopenTest::opens_at_unit_stakes<form_scomp>,
                  &DecompositionStatesReopenTest::opens_at_unit_stakes<form_f1L>);
    }

    void stakes_no_stabilisation_makes_are_made_again_on_reopening_data() {
        QTest::addColumn<int>("odd");
        QTest::addColumn<bool>("formula1");
        QTest::addColumn<bool>("first_unit_stake");
        for (const bool f1 : {false, true}) {
            const char* window = f1 ? "Formula 1" : "football";
            for (std::size_t i = 0; i < odd_stakes().size(); ++i)
                QTest::newRow(qPrintable(QString("%1, %2").arg(window, odd_stakes()[i].name)))
                    << static_cast<int>(i) << f1 << false;
            for (std::size_t i : {std::size_t(0), std::size_t(9)})
                QTest::newRow(qPrintable(QString("%1, %2, at the first unit stake").arg(window, odd_stakes()[i].name)))
                    << static_cast<int>(i) << f1 << true;
        }
    }
    void stakes_no_stabilisation_makes_are_made_again_on_reopening() {
        QFETCH(int, odd);
        QFETCH(bool, formula1);
        QFETCH(bool, first_unit_stake);
        // The states a file of an earlier version is tried on: stabilised,
        // tax 3, where the first unit stake needs a raise.
        const State* base = nullptr;
        for (const State& s : states())
            if (s.earlier_file && (s.window == Window::Formula1) == formula1 && !s.links && !s.reduced) base = &s;
        QVERIFY(base);
        State state = *base;
        state.earlier_file = false;
        if (first_unit_stake) state.stabilise = Stabilise::No;  // stabilised by the test itself
        odd_ = odd;
        odd_at_first_unit_stake_ = first_unit_stake;
        reach_and(state, "strane", &DecompositionStatesReopenTest::odd_stakes_reopened<form_scomp>,
                  &DecompositionStatesReopenTest::odd_stakes_reopened<form_f1L>);
    }

    void kept_bets_no_link_keeps_are_made_again_on_reopening_data() {
        QTest::addColumn<int>("odd");
        QTest::addColumn<bool>("formula1");
        for (const bool f1 : {false, true})
            for (std::size_t i = 0; i < odd_kept_lists().size(); ++i)
                QTest::newRow(qPrintable(QString("%1, %2").arg(f1 ? "Formula 1" : "football", odd_kept_lists()[i].name)))
                    << static_cast<int>(i) << f1;
    }
    void kept_bets_no_link_keeps_are_made_again_on_reopening() {
        QFETCH(int, odd);
        QFETCH(bool, formula1);
        const State* base = nullptr;
        for (const State& s : states())
            if (s.links && (s.window == Window::Formula1) == formula1 && !s.reduced && s.stabilise == Stabilise::No &&
                s.then_groups.empty())
                base = &s;
        QVERIFY(base);
        odd_ = odd;
        reach_and(*base, "filtrate", &DecompositionStatesReopenTest::odd_kept_bets_reopened<form_scomp>,
                  &DecompositionStatesReopenTest::odd_kept_bets_reopened<form_f1L>);
    }

    // A betting system whose schedule code the betting reader takes as
    // written ("12", one to four digits), reopened, decomposed, saved and
    // reopened: the decomposition opens with the code as handed over.
    void a_code_of_two_digits_from_a_betting_file_reopens_in_its_decomposition() {
        QCOMPARE(program_.open(), QString());
        frmquadrivo* w = football_bets(false);
        QVERIFY(w);
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        program_.save_system(w->Command9, "codici");
        if (QTest::currentTestFailed()) return;
        program_.leave_every_window(w->cmdesci, qd::test::FootballProgram::Questions::FromOthers);
        if (QTest::currentTestFailed()) return;
        const std::string path = mod_var::systems_folder + "codicinus.dat";
        qd::systems::FootballSystemFile f = qd::systems::parse_football_system(qd::rt::read_file_bytes(path));
        int changed = 0;
        const auto two_digits = [&](std::optional<std::string>& code) {
            if (code && *code == "0102") {
                code = "12";
                ++changed;
            }
        };
        for (auto& row : f.rows) two_digits(row.schedule_code);
        for (auto& cell : f.cells) two_digits(cell.schedule_code);
        if (f.bet_block)
            for (std::string& code : f.bet_block->match_codes)
                if (code == "0102") code = "12", ++changed;
        QVERIFY2(changed > 0, "the system keeps the code typed as 102");
        qd::rt::write_file_atomic(path, qd::systems::write_football_system(f));

        program_.open_saved_system("codici");
        if (QTest::currentTestFailed()) return;
        auto* again = qobject_cast<frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        QVERIFY2(again && again->isVisible(), qPrintable(messages().join(" / ")));
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        form_scomp* s = qd::test::decompose(*again);
        QVERIFY(s);
        QCOMPARE(s->lblcod[1]->text(), QString("12"));
        reach(s, states().front(), s->odds_reduction().Command5);
        if (QTest::currentTestFailed()) return;
        round_trip(s, states().front(), "codicid", "codicid#");
    }

private:
    void reopens_as_saved() {
        QFETCH(int, row);
        reach_and(states()[static_cast<std::size_t>(row)], "stato", &DecompositionStatesReopenTest::round_trip<form_scomp>,
                  &DecompositionStatesReopenTest::round_trip<form_f1L>);
    }

    // The program opened, a window of the state's kind made and brought to
    // the state, then `football` or `formula1` over it with the system's
    // name and Tag.
    using Step = void (DecompositionStatesReopenTest::*)(form_scomp*, const State&, const char*, const QString&);
    using F1Step = void (DecompositionStatesReopenTest::*)(form_f1L*, const State&, const char*, const QString&);
    void reach_and(const State& state, const char* name, Step football, F1Step formula1) {
        QCOMPARE(program_.open(state.language, QD_LANG_MDB), QString());
        if (state.window == Window::Football) {
            form_scomp* s = football_decomposition(state.long_odds, state.matches);
            QVERIFY(s);
            QCOMPARE(s->model().n(), state.matches);
            // The reduction is offered for 13 events or fewer.
            QCOMPARE(s->Frame7->isVisible(), state.matches <= 13);
            if (state.sve != Sve::No) QVERIFY2(qd::test::type_two_bookmakers_odds(*s), "the odds panel takes two bookmakers' odds");
            reach(s, state, s->odds_reduction().Command5);
            if (QTest::currentTestFailed()) return;
            (this->*football)(s, state, name, QString(name) + "#");
        } else {
            form_f1L* f = qd::test::decompose_f1(*program_.main, mod_var::archive_folder, six_drivers());
            QVERIFY(f);
            program_.services->calls.clear();  // the betting window's own questions
            reach(f, state, nullptr);
            if (QTest::currentTestFailed()) return;
            (this->*formula1)(f, state, name, QString(name) + "###");
        }
    }
};

QTEST_MAIN(DecompositionStatesReopenTest)
#include "decomposition_states_reopen_test.moc"
