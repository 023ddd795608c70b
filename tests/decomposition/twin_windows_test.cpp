// The two decomposition windows, football (form_scomp) and Formula 1
// (form_f1L), given the same events at the same odds and driven by the same
// commands, show the same thing: the same bets (stake, total odds, win and
// the odds of their events, as the viewer lists them), the same figures of
// the bets in force, the same "%" column, the same bet-count caption, the
// same group counts and ticks, the same winners of a simulated check, and the
// same window after the simulation is cancelled; and each window, saved in
// that state and reopened, shows it again (and, where the row says so, goes
// on from there as the window saved does). Whenever no link is left
// ("Elimina Filtro", the link deleted in the editor, the football sort)
// nothing speaks of a filter any more, and "Elimina Filtro" gives a
// stabilisation of the kept bets up. Where the windows differ by design it
// is said in the row: the Formula 1 window ticks and develops every group
// (after "Elimina Filtro" the football user ticks the groups the filter had
// left unticked), only the football window reduces, and its sort gives the
// filter up. The two betting windows (frmquadrivo, Form_f1g) likewise:
// the same matches and drivers priced alike, the same commands ("Integrali",
// "Filtro And/Link", "Stabilizza Resa" and its cancel), the same summary,
// and each the same again once saved and reopened.
//
// Reached as a user reaches them: matches of a real season (drivers of a
// championship) priced on the betting grid, "Scomposizione", every group
// ticked, the program started in English, the link editor, "Elimina Filtro"
// answered Yes, the guarantee list and "Riduzione", "Stabilizza Resa",
// "Controllo Vincita (Simulato)" with its boxes, "Controllo" and "Annulla
// Simulazione", "Salva Scommessa" with the systems manager, "Esci", File >
// Apri Scommessa.
#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/development.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/MDIForm1.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::betting::ui::LinkEditorWindow;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;

namespace {

// Seven events; among the products of two of them 3,50 x 3,51 = 12,285,
// 4,50 x 4,55 = 20,475 and 3,85 x 3,90 = 15,015, which lie half-way between
// two cents.
const std::vector<const char*> kSeven = {"3,50", "3,51", "4,50", "4,55", "3,85", "3,90", "6,30"};
// Three events whose bets can be stabilised together (every group keeps bets
// under the filter on the first two).
const std::vector<const char*> kThree = {"3,50", "3,51", "1,20"};
// Three events whose bets, every group ticked, can be stabilised.
const std::vector<const char*> kThreeDear = {"3,50", "3,51", "4,50"};

enum class Step {
    FilterOneOfFirstThree,  // a bet holds exactly one of the first three events (no six or seven does)
    FilterFirstTwo,         // a bet holds the first two events (some bet of every group does)
    RemoveFilter,           // "Elimina Filtro", Yes
    DeleteLink,             // the link deleted in the link editor ("Elimina Link"), the editor left by "Esci"
    LeaveEditor,            // the link editor opened and left by "Esci" (its question answered Yes): nothing changes
    SortByOdds,             // the column heading "Quota" (football: the link conditions back to their defaults)
    TickLeftUnticked,       // every enabled group with bets that is unticked ticked
    UntickTriples,          // the triples' tick cleared
    Reduce,                 // football: the first guarantee of the fours, "Riduzione"
    CancelReduction,        // football: "Annulla Riduzione"
    Stabilise,              // "Stabilizza Resa"
    SimulatedCheck,         // the simulation opened, four events ticked, "Controllo", the winners, "Esci"
    CancelSimulation,       // "Annulla Simulazione": the window as before the simulation opened
};

const char* step_name(Step s) {
    switch (s) {
        case Step::FilterOneOfFirstThree: return "filter on one of the first three";
        case Step::FilterFirstTwo: return "filter on the first two";
        case Step::RemoveFilter: return "Elimina Filtro";
        case Step::DeleteLink: return "the link deleted in the editor";
        case Step::LeaveEditor: return "the editor left as it was";
        case Step::SortByOdds: return "rows sorted by odds";
        case Step::TickLeftUnticked: return "the unticked groups ticked";
        case Step::UntickTriples: return "the triples unticked";
        case Step::Reduce: return "reduction";
        case Step::CancelReduction: return "its cancel";
        case Step::Stabilise: return "Stabilizza Resa";
        case Step::SimulatedCheck: return "simulated check";
        case Step::CancelSimulation: return "Annulla Simulazione";
    }
    return "";
}

bool football_only(Step s) { return s == Step::Reduce || s == Step::CancelReduction; }

struct Row {
    const char* language;
    std::vector<Step> steps;
    // The windows end in states that differ by design (the football window
    // with a reduction in force, which the Formula 1 window has not; after a
    // sort, which gives the football filter up and keeps the Formula 1 one):
    // each window is checked against itself only.
    bool twins_differ = false;
    const std::vector<const char*>* odds = &kSeven;
    // Run on the window once saved, and on the window reopened.
    std::vector<Step> after_saving = {};
};

// clang-format off
const Row kRows[] = {
    {"italiano", {}},
    {"italiano", {Step::FilterOneOfFirstThree}, false, &kSeven, {Step::UntickTriples}},
    {"italiano", {Step::FilterOneOfFirstThree, Step::RemoveFilter, Step::TickLeftUnticked}},
    {"inglese",  {Step::FilterOneOfFirstThree, Step::RemoveFilter, Step::TickLeftUnticked}},
    {"italiano", {Step::FilterFirstTwo, Step::RemoveFilter}},
    {"italiano", {Step::FilterFirstTwo, Step::DeleteLink}},
    {"italiano", {Step::FilterFirstTwo, Step::LeaveEditor}},
    {"inglese",  {Step::FilterOneOfFirstThree, Step::Reduce, Step::DeleteLink, Step::CancelReduction, Step::TickLeftUnticked}},
    {"italiano", {Step::FilterOneOfFirstThree, Step::Reduce}, true, &kSeven, {Step::UntickTriples}},
    {"italiano", {Step::FilterOneOfFirstThree, Step::Reduce, Step::RemoveFilter, Step::TickLeftUnticked}},
    {"italiano", {Step::Reduce, Step::CancelReduction}},
    {"italiano", {Step::FilterOneOfFirstThree, Step::Reduce, Step::CancelReduction}},
    {"italiano", {Step::FilterFirstTwo, Step::Stabilise, Step::RemoveFilter}, false, &kThree},
    {"italiano", {Step::SimulatedCheck}},
    {"italiano", {Step::FilterOneOfFirstThree, Step::SortByOdds}, true},
    {"italiano", {Step::FilterOneOfFirstThree, Step::Reduce, Step::SortByOdds}, true},
    {"italiano", {Step::FilterOneOfFirstThree, Step::SimulatedCheck, Step::CancelSimulation}},
    {"italiano", {Step::SimulatedCheck, Step::CancelSimulation, Step::FilterFirstTwo}},
};
// clang-format on

QString row_name(const Row& r) {
    QStringList steps;
    for (Step s : r.steps) steps << step_name(s);
    QString name = steps.isEmpty() ? QString("developed") : steps.join(", ");
    if (r.odds->size() != kSeven.size()) name = QString("%1 events, ").arg(r.odds->size()) + name;
    if (!r.after_saving.empty()) {
        QStringList after;
        for (Step s : r.after_saving) after << step_name(s);
        name += "; saved, then " + after.join(", ");
    }
    if (QString(r.language) != "italiano") name += QString(" (%1)").arg(r.language);
    return name;
}

// What a window shows of its decomposition, each part a list of lines.
struct Shown {
    QStringList rows;       // each event row: odds and "%"
    QString heading;        // the bet-count caption, blanks aside
    QStringList groups;     // each group: count, filtered count, tick
    QStringList figures;    // the win panel
    QStringList commands;   // the development buttons and the stakes' state
    QStringList bets;       // the development in force, bet by bet, as the viewer lists it
    QStringList winners;    // the winnings panel of the last simulated check
};

QString differences(const QStringList& a, const QStringList& b, const char* left, const char* right) {
    QStringList out;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n && out.size() < 16; ++i) {
        const QString x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) out << QString("  %1 %2\n  %3 %4").arg(left, x, right, y);
    }
    return out.join("\n");
}

// Every part of `a` against `b`; the failure names the part and its lines.
void compare(const Shown& a, const Shown& b, const char* left, const char* right, const QString& what) {
    const struct {
        const char* part;
        const QStringList& x;
        const QStringList& y;
    } parts[] = {{"event rows", a.rows, b.rows},     {"groups", a.groups, b.groups},
                 {"win figures", a.figures, b.figures}, {"commands", a.commands, b.commands},
                 {"bets", a.bets, b.bets},           {"winners", a.winners, b.winners}};
    QVERIFY2(a.heading == b.heading, qPrintable(QString("%1: bet-count caption: %2 \"%3\", %4 \"%5\"")
                                                    .arg(what, left, a.heading, right, b.heading)));
    for (const auto& p : parts)
        QVERIFY2(p.x == p.y, qPrintable(QString("%1: %2:\n%3").arg(what, p.part, differences(p.x, p.y, left, right))));
}

// A development given up by the football sort and by "Elimina Filtro".
struct SortRow {
    const char* name;
    std::vector<Step> steps;
    const std::vector<const char*>* odds = &kSeven;
};

const SortRow kSortRows[] = {
    {"filtered", {Step::FilterOneOfFirstThree}},
    {"filtered, reduced", {Step::FilterOneOfFirstThree, Step::Reduce}},
    {"filtered, stabilised", {Step::FilterFirstTwo, Step::Stabilise}, &kThree},
    {"the pairs stabilised", {Step::UntickTriples, Step::Stabilise}, &kThreeDear},
};

enum class BetStep { Integral, LinkOneOfThree, LinkFirstTwo, Stabilise, CancelStabilisation };

struct BettingRow {
    const char* name;
    std::vector<BetStep> steps;
};

const BettingRow kBettingRows[] = {
    {"integral", {BetStep::Integral}},
    {"link filter", {BetStep::Integral, BetStep::LinkOneOfThree}},
    {"link filter, Stabilizza Resa", {BetStep::Integral, BetStep::LinkFirstTwo, BetStep::Stabilise}},
    {"Stabilizza Resa", {BetStep::Integral, BetStep::Stabilise}},
    {"Stabilizza Resa, its cancel", {BetStep::Integral, BetStep::Stabilise, BetStep::CancelStabilisation}},
    {"Stabilizza Resa, link filter", {BetStep::Integral, BetStep::Stabilise, BetStep::LinkOneOfThree}},
};

}  // namespace

class TwinWindowsTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    QStringList messages() const { return program_.messages(); }

    // The program started in `language`, as it starts.
    void open_program(const char* language) {
        const QString wrong = program_.open(language, QD_LANG_MDB);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(QString::fromStdString(mod_var::current_language), QString(language));
    }

    // --- the two roads

    form_scomp* football(const std::vector<const char*>& odds) {
        auto* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        for (int r = 2; r <= static_cast<int>(odds.size()) + 1; ++r)
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[static_cast<std::size_t>(r - 2)]);
        return qd::test::decompose(*w);
    }

    form_f1L* formula1(const std::vector<const char*>& texts) {
        std::vector<std::string> names, odds(texts.begin(), texts.end());
        for (std::size_t i = 1; i <= texts.size(); ++i) names.push_back("Pilota" + std::to_string(i));
        return qd::test::decompose_f1(*program_.main, mod_var::archive_folder, qd::test::f1_win_picks(names, odds, 100));
    }

    // --- the commands

    template <class W>
    static void tick_left_unticked(W* w) {
        for (std::size_t g = 0; g < w->Check1.size(); ++g) {
            QCheckBox* box = w->Check1[g];
            if (box->isEnabled() && !box->isChecked() && w->model().groups[g].count > 0)
                QTest::mouseClick(box, Qt::LeftButton);
        }
    }

    // "Filtro AND/LINK" (through the reduction's notice when it comes), the
    // events of `rows` in one panel that admits `hits` of them, "Conferma",
    // the editor's apply.
    template <class W>
    void link(W* w, const char* editor_name, std::initializer_list<std::size_t> rows, int hits) {
        QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
        if (auto* notice = w->template findChild<QWidget*>("Frame_msg"); notice && notice->isVisible())
            QTest::mouseClick(w->template findChild<QAbstractButton*>("Command4"), Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        QVERIFY2(e && e->isVisible(), editor_name);
        for (std::size_t row : rows) {
            if (!e->ChTipo.empty()) {
                QTest::mouseClick(e->ChTipo[row], Qt::LeftButton);
                continue;
            }
            // A Formula 1 line lists its driver's event after the blank entry.
            qd::ui::ComboBox* list = e->cmbtipo[row];
            QVERIFY(list->count() >= 2);
            list->setCurrentIndex(1);
            emit list->activated(1);
        }
        QTest::mouseClick(e->lblammessi[static_cast<std::size_t>(hits)], Qt::LeftButton);
        QTest::mouseClick(e->cmdandlik[2], Qt::LeftButton);
        QTest::mouseClick(e->Command1, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!qd::ui::find_form(editor_name));
        QCOMPARE(qd::decomposition::defined_links(), 1);
    }

    // "Filtro AND/LINK", "Elimina Link" (a question answered Yes), "Esci".
    template <class W>
    void delete_link(W* w, const char* editor_name) {
        QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
        if (auto* notice = w->template findChild<QWidget*>("Frame_msg"); notice && notice->isVisible())
            QTest::mouseClick(w->template findChild<QAbstractButton*>("Command4"), Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        QVERIFY2(e && e->isVisible(), editor_name);
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(e->cmdandlik[6], Qt::LeftButton);
        program_.services->message_answers.clear();
        QCOMPARE(qd::decomposition::defined_links(), 0);
        QTest::mouseClick(e->cmdandlik[8], Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!qd::ui::find_form(editor_name));
        QVERIFY(w->isVisible());
        program_.services->calls.clear();
        no_filter_shown(w);
    }

    // "Filtro AND/LINK", "Esci" (the question answered Yes): the window is
    // back as it was, its links kept.
    template <class W>
    void leave_editor(W* w, const char* editor_name) {
        const Shown before = shown(w);
        QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        QVERIFY2(e && e->isVisible(), editor_name);
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(e->cmdandlik[8], Qt::LeftButton);
        program_.services->message_answers.clear();
        QCOMPARE(messages(), QStringList{qd::test::tr_it("Uscire senza applicare il filtro?")});
        program_.services->calls.clear();
        QCoreApplication::processEvents();
        QVERIFY(!qd::ui::find_form(editor_name));
        QVERIFY(w->isVisible());
        QCOMPARE(qd::decomposition::defined_links(), 1);
        compare(before, shown(w), "before", "after ", "the editor left by Esci");
    }

    // With no link nothing speaks of a filter: the filtered column is empty,
    // its development cannot be viewed, and (the reduction aside, which
    // stays in force when the links are deleted in the editor) the caption is
    // that of the bets generated and each row's "%" its share of the bets of
    // the ticked groups.
    template <class W>
    static void no_filter_shown(W* w) {
        QCoreApplication::processEvents();
        for (QLabel* l : w->lblfiltrate) QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName() + " " + l->text()));
        QVERIFY(!w->cmdsviluppo[1]->isEnabled());
        if (w->model().frame_rid_visible) {
            QCOMPARE(w->panel.Label8_0->text().simplified(), qd::test::tr_it("Scommesse Ridotte N."));
            return;
        }
        QCOMPARE(w->panel.Label8_0->text().simplified(), qd::test::tr_it("Scommesse Generate N."));
        const int n = w->model().n();
        std::int64_t bets = 0, with_row = 0;
        for (int g = 0; g < 12; ++g) {
            if (!w->Check1[static_cast<std::size_t>(g)]->isChecked()) continue;
            bets += qd::decomposition::group_count(n, g + 2);
            with_row += qd::decomposition::group_count(n - 1, g + 1);
        }
        const QString share = QString::fromStdString(qd::rt::format_number(with_row * 100.0 / bets, "###,##0.0"));
        for (int r = 1; r <= n; ++r) QCOMPARE(w->lblperc[static_cast<std::size_t>(r)]->text(), share);
    }

    // "Elimina Filtro", Yes: no link, and every bet on the unit stake again
    // (a stabilisation over the kept bets given up).
    template <class W>
    void remove_filter(W* w) {
        program_.services->message_answers.push_back(qd::ui::vbYes);
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        program_.services->message_answers.clear();
        QCOMPARE(messages(), QStringList{qd::test::tr_it("Eliminare tutti i filtri AND/LINK?")});
        program_.services->calls.clear();
        QCOMPARE(qd::decomposition::defined_links(), 0);
        QVERIFY2(!w->panel.Command18->isVisible() && w->panel.Command13->isVisible(),
                 "Annulla Stabilizzazione gives way to Stabilizza Resa");
        const QString unit = "| stake " + w->cmbScomm->Text() + " ";
        for (const QString& bet : viewer_bets(w)) QVERIFY2(bet.contains(unit), qPrintable(bet + ": not " + unit));
        no_filter_shown(w);
    }

    static void reduce(form_scomp* s) {
        auto& part = s->odds_reduction();
        int item = -1;
        for (std::size_t i = 0; i < part.state.choices.size() && item < 0; ++i)
            if (part.state.choices[i].k == 4) item = static_cast<int>(i + 1);
        QVERIFY2(item > 0, "a guarantee of the fours");
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        if (s->Frame_msg->isVisible()) QTest::mouseClick(s->Command4, Qt::LeftButton);  // the notice's "Ok"
        QCOMPARE(part.state.reduction, qd::decomposition::ReductionMode::Applied);
    }

    static void cancel_reduction(form_scomp* s) {
        QTest::mouseClick(s->odds_reduction().cmdriduzione, Qt::LeftButton);
        QCOMPARE(s->odds_reduction().state.reduction, qd::decomposition::ReductionMode::None);
    }

    template <class W>
    void stabilise(W* w) {
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        QVERIFY2(w->panel.Command18->isVisible(), qPrintable(messages().join(" / ")));
    }

    // The winners as the panel lists them, then its "Esci".
    template <class W>
    static QStringList simulated_check(W* w) {
        auto& c = w->wincheck;
        QTest::mouseClick(c.Command3, Qt::LeftButton);
        for (std::size_t i : {0u, 1u, 3u, 4u})
            if (c.Checksimul[i]->isVisible()) QTest::mouseClick(c.Checksimul[i], Qt::LeftButton);
        QTest::mouseClick(c.lblctrlsimul[1], Qt::LeftButton);
        QStringList out;
        if (!c.pic_vincite->isVisible()) return {"the winnings panel does not show"};
        for (int r = 1; r < c.MSFlexGrid2->Rows(); ++r)
            out << QString("%1 | %2 | %3")
                       .arg(c.MSFlexGrid2->TextMatrix(r, 0), c.MSFlexGrid2->TextMatrix(r, 1), c.MSFlexGrid2->TextMatrix(r, 2));
        out << "winners " + c.lbltotalevincenti->text() << "total " + c.lbltotalevincita->text();
        QTest::mouseClick(c.Command16, Qt::LeftButton);
        return out;
    }

    // "Annulla Simulazione" gives the window back as it was before the
    // simulation opened.
    template <class W>
    static void cancel_simulation(W* w, QSize before) {
        QVERIFY2(w->wincheck.frameSimul->isVisible(), "the simulation is open");
        QTest::mouseClick(w->wincheck.lblctrlsimul[0], Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!w->wincheck.frameSimul->isVisible());
        QVERIFY2(w->size() == before, qPrintable(QString("the window was %1 x %2 before the simulation, is %3 x %4 after it")
                                                     .arg(before.width()).arg(before.height())
                                                     .arg(w->size().width()).arg(w->size().height())));
    }

    // --- what a window shows

    // The bets of the development in force as the viewer lists them, group
    // by group, "Avanti" after "Avanti".
    template <class W>
    static QStringList viewer_bets(W* w) {
        const auto& m = w->model();
        std::size_t kind = 0;
        if (qd::decomposition::caption_count(m.lblridotte12) > 0) kind = 2;
        else if (qd::decomposition::caption_count(m.lblfiltrate12) > 0) kind = 1;
        QPushButton* open = w->cmdsviluppo[kind];
        if (!open->isEnabled()) return {"the viewer of the development in force cannot be opened"};
        QTest::mouseClick(open, Qt::LeftButton);
        if (!w->pctvisualizzazione->isVisible()) return {"the viewer does not open"};
        QStringList bets;
        for (QPushButton* group : w->cmdtipovis) {
            if (!group->isVisible() || !group->isEnabled()) continue;
            QTest::mouseClick(group, Qt::LeftButton);
            for (int guard = 0; guard < 5000; ++guard) {
                QStringList odds;
                for (std::size_t r = 1; r < w->lblquota.size(); ++r)
                    if (w->lblquota[r]->isVisible() && !w->lblquota[r]->text().startsWith(". ."))
                        odds << w->lblquota[r]->text().trimmed();
                bets << QString("%1: %2 | stake %3 | odds %4 | win %5")
                            .arg(w->lblnscomm->text(), odds.join(" "), w->lblnimporto->text(), w->lblquotatot->text(),
                                 w->lblvalore->text());
                if (!w->Cmdavantivideo->isEnabled()) break;
                QTest::mouseClick(w->Cmdavantivideo, Qt::LeftButton);
            }
        }
        QTest::mouseClick(w->cmdescivis, Qt::LeftButton);
        return bets;
    }

    // The window once the layout changes its last command posted are done
    // (a window resized by its layout posts a change of its own).
    static void settle(QWidget* w) {
        for (int round = 0; round < 8; ++round) {
            const QSize before = w->size();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            if (w->size() == before) break;
        }
    }

    template <class W>
    static Shown shown(W* w) {
        QCoreApplication::processEvents();
        Shown s;
        for (int r = 1; r <= w->model().n(); ++r)
            s.rows << w->lblquote[static_cast<std::size_t>(r)]->text().trimmed() + " | " + w->lblperc[static_cast<std::size_t>(r)]->text();
        s.heading = w->panel.Label8_0->text().simplified();
        for (std::size_t g = 0; g < w->Check1.size(); ++g) {
            const QCheckBox* box = w->Check1[g];
            s.groups << QString("%1 | %2 | %3%4")
                            .arg(w->lblint[g]->text(), w->lblfiltrate[g]->text(), box->isChecked() ? "[x]" : "[ ]",
                                 box->isEnabled() ? "" : " (off)");
        }
        s.groups << "total " + w->lblint[12]->text() + " | " + w->lblfiltrate[12]->text();
        const auto& p = w->panel;
        for (QLabel* l : {p.lblscomgen, p.lbltotoalescomm0, p.lblvinmin, p.lblvinmax, p.lblresamin, p.lblresamax,
                          p.lblvinmaxott, p.lblresatotale})
            s.figures << l->objectName() + " " + l->text();
        for (std::size_t i = 0; i < 2; ++i)
            s.commands << QString(i == 0 ? "integral development" : "filtered development") +
                              (w->cmdsviluppo[i]->isEnabled() ? "" : " (off)");
        s.commands << (p.Command18->isVisible() ? "stabilised stakes" : "unit stakes");
        // The viewer stands in the window's place and gives it back as it was.
        settle(w);
        const QSize before_viewer = w->size();
        s.bets = viewer_bets(w);
        settle(w);
        s.commands << (w->size() == before_viewer ? QString("the window's size kept by the viewer")
                                                   : QString("the viewer left the window %1 x %2, it was %3 x %4")
                                                         .arg(w->size().width()).arg(w->size().height())
                                                         .arg(before_viewer.width()).arg(before_viewer.height()));
        return s;
    }

    // Differences by design, set aside before the two windows are compared:
    // the Formula 1 window writes "%" after the yields of stabilised stakes;
    // the football window empties the filtered count of a group it unticks.
    static Shown as_compared(Shown s) {
        for (QString& f : s.figures)
            if (f.endsWith('%')) f.chop(1);
        for (QString& g : s.groups) {
            QStringList parts = g.split(" | ");
            if (parts.size() == 3 && parts[2].startsWith("[ ]")) parts[1].clear();
            g = parts.join(" | ");
        }
        return s;
    }

    // --- save and reopen

    // --- one window through a row

    // The steps of a row, in order, on window `w`.
    template <class W>
    void run_steps(W* w, const std::vector<Step>& steps, const char* editor, QStringList& winners) {
        const bool f1 = std::is_same_v<W, form_f1L>;
        QSize before_simulation;
        for (Step s : steps) {
            if (f1 && football_only(s)) continue;
            switch (s) {
                case Step::FilterOneOfFirstThree: link(w, editor, {0, 1, 2}, 1); break;
                case Step::FilterFirstTwo: link(w, editor, {0, 1}, 2); break;
                case Step::RemoveFilter: remove_filter(w); break;
                case Step::DeleteLink: delete_link(w, editor); break;
                case Step::LeaveEditor: leave_editor(w, editor); break;
                case Step::SortByOdds:
                    QTest::mouseClick(w->cmdord[5], Qt::LeftButton);
                    if (!f1) no_filter_shown(w);  // the football sort gives the filter up
                    break;
                case Step::TickLeftUnticked: tick_left_unticked(w); break;
                case Step::UntickTriples:
                    QVERIFY2(w->Check1[1]->isEnabled() && w->Check1[1]->isChecked(), "the triples ticked, their tick enabled");
                    QTest::mouseClick(w->Check1[1], Qt::LeftButton);
                    break;
                case Step::Reduce:
                    if constexpr (!std::is_same_v<W, form_f1L>) reduce(w);
                    break;
                case Step::CancelReduction:
                    if constexpr (!std::is_same_v<W, form_f1L>) cancel_reduction(w);
                    break;
                case Step::Stabilise: stabilise(w); break;
                case Step::SimulatedCheck:
                    before_simulation = w->size();
                    winners = simulated_check(w);
                    break;
                case Step::CancelSimulation: cancel_simulation(w, before_simulation); break;
            }
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
    }

    // The window reached, every group ticked, the row's steps run: what it
    // shows then; and the same after it was saved and reopened. The row's
    // further steps, run on the window as saved and on the window reopened,
    // give the same again.
    template <class W>
    void run(W* w, const Row& row, const char* editor, const char* name, const QString& tag, Shown& out) {
        const bool f1 = std::is_same_v<W, form_f1L>;
        QVERIFY(w);
        QCOMPARE(w->model().n(), static_cast<int>(row.odds->size()));
        for (std::size_t r = 1; r <= row.odds->size(); ++r) QCOMPARE(w->lblquote[r]->text().trimmed(), QString((*row.odds)[r - 1]));
        program_.services->calls.clear();  // the betting window's own questions
        tick_left_unticked(w);
        QStringList winners;
        run_steps(w, row.steps, editor, winners);
        if (QTest::currentTestFailed()) return;
        out = shown(w);
        out.winners = winners;
        if (QTest::currentTestFailed()) return;

        program_.save_system(w->cmdsalva, name);
        if (QTest::currentTestFailed()) return;
        Shown continued;
        if (!row.after_saving.empty()) {
            run_steps(w, row.after_saving, editor, continued.winners);
            if (QTest::currentTestFailed()) return;
            continued = shown(w);
            // Left without saving what followed.
            program_.services->message_answers.push_back(qd::ui::vbYes);
        }
        W* r = program_.reopen<W>(w->cmdesci, qd::test::FootballProgram::Questions::Any, tag, f1 ? "form_f1L" : "form_scomp");
        if (!r) return;
        Shown reopened = shown(r);
        reopened.winners = winners;
        compare(out, reopened, "saved ", "opened", QString(f1 ? "Formula 1" : "football") + " saved and reopened");
        if (QTest::currentTestFailed() || row.after_saving.empty()) return;
        QStringList reopened_winners;
        run_steps(r, row.after_saving, editor, reopened_winners);
        if (QTest::currentTestFailed()) return;
        compare(continued, shown(r), "saved ", "opened",
                QString(f1 ? "Formula 1" : "football") + " saved, then the same steps on it and on it reopened");
    }


    // --- the betting windows

    // Three matches (drivers), two events each at the same odds in both
    // windows: eight bets of three events.
    static constexpr std::array<std::array<const char*, 2>, 3> kBettingOdds = {
        {{"1,85", "3,40"}, {"2,05", "3,10"}, {"1,75", "4,20"}}};

    // "Filtro And/Link", the first event of each of `rows` in one panel that
    // admits `hits` of them, "Conferma", the editor's apply.
    template <class W>
    void betting_link(W* w, const char* editor_name, std::initializer_list<std::size_t> rows, int hits) {
        const QSize before = w->size();
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        QVERIFY2(e && e->isVisible(), editor_name);
        QVERIFY(qd::test::link_rows(*e, rows, hits));
        QVERIFY(!qd::ui::find_form(editor_name));
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), before);
    }

    // The betting window's summary and stake commands.
    template <class W>
    static QStringList betting_shown(W* w) {
        QCoreApplication::processEvents();
        QStringList out;
        out << "caption " + w->Label8_0->text().simplified();
        for (QLabel* l : {w->lblscomgen, w->lbltotoalescomm_0, w->lblvinmin, w->lblvinmax, w->lblresamin, w->lblresamax})
            out << l->objectName() + " " + l->text().trimmed();
        out << QString("unit stake %1").arg(w->cmbScomm->isVisible() ? w->cmbScomm->currentText() : QString("(hidden)"));
        out << QString(w->Command18->isVisible() ? "Annulla Stabilizzazione" : "Stabilizza Resa");
        return out;
    }

    template <class W>
    void run_betting(W* w, const std::vector<BetStep>& steps, const char* editor, const QString& tag, QStringList& shown_out,
                     QStringList& reopened_out) {
        QVERIFY(w);
        w->show();
        program_.services->calls.clear();
        for (BetStep s : steps) {
            switch (s) {
                case BetStep::Integral: QTest::mouseClick(w->Command12, Qt::LeftButton); break;
                case BetStep::LinkOneOfThree: betting_link(w, editor, {0, 1, 2}, 1); break;
                case BetStep::LinkFirstTwo: betting_link(w, editor, {0, 1}, 2); break;
                case BetStep::Stabilise:
                    QTest::mouseClick(w->Command13, Qt::LeftButton);
                    QVERIFY2(w->Command18->isVisible(), qPrintable(messages().join(" / ")));
                    break;
                case BetStep::CancelStabilisation: QTest::mouseClick(w->Command18, Qt::LeftButton); break;
            }
            if (QTest::currentTestFailed()) return;
        }
        QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
        shown_out = betting_shown(w);
        W* r = program_.save_leave_reopen<W>(w->Command9, "gemello", w->cmdesci, qd::test::FootballProgram::Questions::Any, tag,
                                             std::is_same_v<W, qd::betting::ui::Form_f1g> ? "Form_f1g" : "frmquadrivo");
        if (!r) return;
        reopened_out = betting_shown(r);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void cleanup() { program_.close(); }


    // The betting windows: the same commands over the same bets show the
    // same summary, saved and reopened.
    void the_betting_twins_show_the_same_for_the_same_commands_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kBettingRows); ++i) QTest::newRow(kBettingRows[i].name) << static_cast<int>(i);
    }
    void the_betting_twins_show_the_same_for_the_same_commands() {
        QFETCH(int, row);
        const std::vector<BetStep>& steps = kBettingRows[row].steps;
        QStringList football_shown, football_reopened, f1_shown, f1_reopened;
        open_program("italiano");
        if (QTest::currentTestFailed()) return;
        run_betting(qd::test::price_two_events(kBettingOdds), steps, "form_ANDLINK2", "gemello", football_shown, football_reopened);
        if (QTest::currentTestFailed()) return;
        program_.close();
        open_program("italiano");
        if (QTest::currentTestFailed()) return;
        run_betting(qd::test::price_f1_two_events(*program_.main, mod_var::archive_folder, kBettingOdds), steps, "Form_f1h", "gemello##", f1_shown, f1_reopened);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(football_shown == f1_shown,
                 qPrintable("the twins:\n" + differences(football_shown, f1_shown, "football ", "Formula 1")));
        QVERIFY2(football_shown == football_reopened,
                 qPrintable("football reopened:\n" + differences(football_shown, football_reopened, "saved ", "opened")));
        QVERIFY2(f1_shown == f1_reopened,
                 qPrintable("Formula 1 reopened:\n" + differences(f1_shown, f1_reopened, "saved ", "opened")));
    }
    // "Filtro AND/LINK" of each decomposition window opens the link editor
    // with its apply button captioned "Applicazione" in the interface
    // language (the betting windows keep "Applica Filtro"), disabled while
    // no link exists. "Esci" then gives the window back unchanged, without a
    // question.
    void each_decomposition_window_captions_its_editors_apply_button_data() {
        QTest::addColumn<bool>("f1");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::newRow("football") << false << "italiano" << "Applicazione";
        QTest::newRow("football, in English") << false << "inglese" << "Apply";
        QTest::newRow("Formula 1") << true << "italiano" << "Applicazione";
        QTest::newRow("Formula 1, in English") << true << "inglese" << "Apply";
    }
    void each_decomposition_window_captions_its_editors_apply_button() {
        QFETCH(bool, f1);
        QFETCH(QString, language);
        QFETCH(QString, caption);
        open_program(qPrintable(language));
        if (QTest::currentTestFailed()) return;
        auto check = [&](auto* w, const char* editor_name) {
            QVERIFY(w);
            program_.services->calls.clear();  // the betting window's own questions
            tick_left_unticked(w);
            const Shown before = shown(w);
            QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
            auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
            QVERIFY2(e && e->isVisible(), editor_name);
            QVERIFY(!w->isVisible());
            QCOMPARE(e->Command1->text(), caption);
            QVERIFY2(!e->Command1->isEnabled(), "no link to apply");
            QTest::mouseClick(e->cmdandlik[8], Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(!qd::ui::find_form(editor_name));
            QVERIFY(w->isVisible());
            QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
            compare(before, shown(w), "before", "after ", "the editor left by Esci");
        };
        if (f1) check(formula1(kSeven), "Form_f1h");
        else check(football(kSeven), "form_ANDLINK");
    }

    // The football column sort gives the link filter up as "Elimina Filtro"
    // does, but keeps a reduction in force, computed again where "Elimina
    // Filtro" cancels it (so "Riduzione" follows "Elimina Filtro" here): a
    // sort by "Partite", the first of the window, keeps the rows in their
    // order, and the window then shows what it shows after "Elimina Filtro".
    void the_football_sort_gives_the_filter_up_as_elimina_filtro_does_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kSortRows); ++i) QTest::newRow(kSortRows[i].name) << static_cast<int>(i);
    }
    void the_football_sort_gives_the_filter_up_as_elimina_filtro_does() {
        QFETCH(int, row);
        const SortRow& r = kSortRows[row];
        Shown removed, sorted;
        for (bool sort : {false, true}) {
            open_program("italiano");
            if (QTest::currentTestFailed()) return;
            form_scomp* w = football(*r.odds);
            QVERIFY(w);
            program_.services->calls.clear();  // the betting window's own questions
            tick_left_unticked(w);
            QStringList winners;
            run_steps(w, r.steps, "form_ANDLINK", winners);
            if (QTest::currentTestFailed()) return;
            const bool reduced = w->odds_reduction().state.reduction == qd::decomposition::ReductionMode::Applied;
            if (sort) {
                QTest::mouseClick(w->cmdord[7], Qt::LeftButton);  // "Partite"
                QVERIFY2(messages().isEmpty(), qPrintable(messages().join(" / ")));
                QCOMPARE(qd::decomposition::defined_links(), 0);
                no_filter_shown(w);
            } else {
                remove_filter(w);
                if (reduced) reduce(w);
            }
            if (QTest::currentTestFailed()) return;
            (sort ? sorted : removed) = shown(w);
            program_.close();
        }
        compare(removed, sorted, "Elimina Filtro", "sorted        ", "the sort against Elimina Filtro");
    }

    void the_twins_show_the_same_for_the_same_commands_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kRows); ++i) QTest::newRow(qPrintable(row_name(kRows[i]))) << static_cast<int>(i);
    }
    void the_twins_show_the_same_for_the_same_commands() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        Shown football_shown, f1_shown;
        open_program(r.language);
        if (QTest::currentTestFailed()) return;
        run(football(*r.odds), r, "form_ANDLINK", "gemello", "gemello#", football_shown);
        if (QTest::currentTestFailed()) return;
        program_.close();
        open_program(r.language);
        if (QTest::currentTestFailed()) return;
        run(formula1(*r.odds), r, "Form_f1h", "gemello", "gemello###", f1_shown);
        if (QTest::currentTestFailed()) return;
        if (!r.twins_differ)
            compare(as_compared(football_shown), as_compared(f1_shown), "football ", "Formula 1", "the twins");
    }
};

QTEST_MAIN(TwinWindowsTest)
#include "twin_windows_test.moc"
