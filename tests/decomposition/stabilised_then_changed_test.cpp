// Both decomposition windows with their stakes stabilised, then one more
// change of the user's: a stake tax or a bonus chosen in its list, a group
// ticked off, a reduction applied or cancelled, the best-bookmaker
// development, a link filter applied or removed, the rows sorted by a column
// heading. Reached as the user reaches them: matches of a real season
// (drivers of a championship) priced on the betting grid, "Scomposizione",
// the groups ticked, the amounts chosen in their lists, "Stabilizza Resa",
// then the change, in both languages. The unit-stake list is hidden while
// the stakes are stabilised: the unit stake moves only when a "Normale"
// stabilisation raises it, which the rows starting below 5,00 do; giving
// such a stabilisation up brings the first unit stake back.
//
// In every state the window reaches, what it announces is the state of its
// bets: while "Annulla Stabilizzazione" shows (with "Scommesse ad Importo
// Variabile" in place of the unit-stake list) the stakes are those a
// stabilisation wrote; while "Stabilizza Resa" shows beside the unit-stake
// list every stake is that unit stake with its tax. And every figure follows
// the bets in force as the viewer lists them: the number of bets, the total
// to pay, the least and the greatest win with their yields on that total,
// and the "Totale Vincita Possibile", the sum of the wins listed, with its
// yield on the same total, every yield the win as shown on the total paid;
// on screen, in the viewer and on paper (the printed summary and the printed
// development).
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/runtime/cents.h"
#include "shell/mod_var.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/pointer.h"

using qd::betting::ui::frmquadrivo;
using qd::betting::ui::LinkEditorWindow;
using qd::decomposition::BetRecord;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;

namespace {

QString amount(double v) { return QString::fromStdString(qd::decomposition::amount_number(v)); }

using qd::test::amount_of;
using qd::test::tr_it;
double cents(double v) { return std::round(v * 100.0) / 100.0; }

enum class Window { Football, Formula1 };
enum class Development { Integral, Filtered, Reduced };
enum class Change { Tax, Bonus, Tick, Reduction, Sve, LinkFilter, Sort };

// One bet in force: its total odds and recorded stake.
struct Bet {
    double odds = 0, stake = 0;
};

// The panel as the window shows it.
struct Figures {
    QString bets, total, min, max, yield_min, yield_max, total_win, total_yield;
    bool operator==(const Figures&) const = default;
};

QString describe(const Figures& f) {
    return QString("bets %1, total %2, min %3, max %4, yields %5 / %6, total win %7 (%8)")
        .arg(f.bets, f.total, f.min, f.max, f.yield_min, f.yield_max, f.total_win, f.total_yield);
}

Figures shown(const qd::decomposition::ui::WinPanelControls& p) {
    return {p.lblscomgen->text(), p.lbltotoalescomm0->text(), p.lblvinmin->text(), p.lblvinmax->text(),
            p.lblresamin->text(), p.lblresamax->text(),     p.lblvinmaxott->text(), p.lblresatotale->text()};
}

// What the window announces of its stakes, and whether its controls agree
// with each other on it.
struct Announced {
    bool stabilised = false;
    QString disagreement;  // empty when the controls agree
};

Announced announced(const qd::decomposition::ui::WinPanelControls& panel, const QLabel* caption,
                    std::initializer_list<const QWidget*> unit_stake_controls, const QWidget* mode_list) {
    Announced a;
    a.stabilised = panel.Command18->isVisible();
    QStringList wrong;
    if (panel.Command13->isVisible() == a.stabilised) wrong << "Stabilizza Resa and Annulla Stabilizzazione";
    const QString want = tr_it(a.stabilised ? "Scommesse ad Importo Variabile" : "Importo Unitario Scommessa");
    if (!caption || caption->text().trimmed() != want.trimmed())
        wrong << "caption " + (caption ? caption->text() : QString("(none)"));
    for (const QWidget* w : unit_stake_controls)
        if (w->isVisible() == a.stabilised) wrong << QString("unit stake control %1").arg(w->objectName());
    if (mode_list->isVisible() == a.stabilised) wrong << "the stabilisation's mode list";
    a.disagreement = wrong.join(", ");
    return a;
}

// Stakes with the tax on top, rounded once to the cent (half to even).
double taxed(double stakes, double tax) {
    const __int128 hundredths = static_cast<__int128>(std::llround(stakes * 100.0)) * (10000 + std::llround(tax * 100.0));
    return static_cast<double>(qd::rt::divide_half_even(hundredths, 10000)) / 100.0;
}

// The figures of the bets in force: unit stakes carry the tax, stabilised
// ones carry none (the tax is paid on their sum); a bet's win is its total
// odds times its stake without the tax (the unit stake it was made from),
// with the bonus (none under the best-bookmaker development), rounded once
// to the cent, an exact half to the even cent; the total possible win is
// the sum of the wins as they are listed.
Figures expected(const std::vector<Bet>& bets, double tax, double bonus, bool stabilised, bool percent_sign) {
    using qd::rt::Cents;
    Cents lo, hi, all;
    double stake_cents = 0.0;
    bool first = true;
    for (const Bet& bet : bets) {
        const Cents paid = *qd::rt::nearest_cents(stabilised ? bet.stake : bet.stake * 100.0 / (100.0 + tax));
        const Cents w = qd::betting::bet_win(paid, *qd::rt::nearest_cents(bet.odds), *qd::rt::nearest_cents(bonus));
        if (first || w < lo) lo = w;
        if (first || w > hi) hi = w;
        first = false;
        stake_cents += cents(bet.stake);
        all += w;
    }
    const double wins = all.value();
    const double pay = stabilised ? taxed(stake_cents, tax) : stake_cents;
    const QString sign = percent_sign && stabilised ? "%" : "";
    Figures e;
    e.bets = QString::number(bets.size());
    e.total = amount(pay);
    e.min = QString::fromStdString(qd::rt::amount_text(lo));
    e.max = QString::fromStdString(qd::rt::amount_text(hi));
    // Every yield the win as shown on the total paid.
    const auto shown_value = [](double v) { return amount_of(amount(v).toStdString()); };
    e.yield_min = amount(shown_value(lo.value()) * 100.0 / pay - 100.0) + sign;
    e.yield_max = amount(shown_value(hi.value()) * 100.0 / pay - 100.0) + sign;
    e.total_win = amount(wins);
    e.total_yield = amount(wins * 100.0 / pay - 100.0);
    return e;
}

// The bets a list shows (the viewer or the printed development): their
// stakes and wins as texts read back.
using Listed = qd::test::PrintedBets;

// The figures of a list of bets, the same way.
Figures figures_of(const Listed& l, double tax, bool stabilised, const Figures& shown_now) {
    Figures f;
    f.bets = QString::number(l.stakes.size());
    double stakes = 0, wins = 0;
    for (double s : l.stakes) stakes += s;
    for (double w : l.wins) wins += w;
    const double pay = stabilised ? taxed(stakes, tax) : stakes;
    f.total = amount(pay);
    if (!l.wins.empty()) {
        f.min = amount(*std::min_element(l.wins.begin(), l.wins.end()));
        f.max = amount(*std::max_element(l.wins.begin(), l.wins.end()));
    }
    f.total_win = amount(wins);
    // Yields are compared on the panel itself (their percent sign aside).
    f.yield_min = shown_now.yield_min;
    f.yield_max = shown_now.yield_max;
    f.total_yield = amount(wins * 100.0 / pay - 100.0);
    return f;
}

using qd::test::printed;

QString value_of(const std::vector<std::string>& texts, const QString& label) {
    return QString::fromStdString(qd::test::value_of(texts, label.toStdString()));
}

using qd::test::printed_bets;

struct Row {
    Window window;
    Development development;
    const char* language;
    const char* unit;  // the unit stake chosen before "Stabilizza Resa"
    int tax;
    int bonus;
    bool multiples_of_3;
    Change change;
    int to;  // the tax or bonus chosen
};

// At a unit stake of 5,00 no stake of the fours and fives falls below 1; at
// 2,10 (football) and 1,00 (Formula 1) a "Normale" stabilisation raises the
// unit stake (to 2,25 and 3,00) before it finds stakes.
// clang-format off
const Row kRows[] = {
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Tax, 10},
    {Window::Football, Development::Integral, "inglese", "5,00", 0, 0, false, Change::Tax, 3},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Bonus, 5},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, true, Change::Tax, 10},
    {Window::Football, Development::Integral, "italiano", "2,10", 3, 0, false, Change::Tax, 10},
    {Window::Football, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::Tax, 10},
    {Window::Football, Development::Filtered, "inglese", "5,00", 3, 0, false, Change::Bonus, 5},
    {Window::Football, Development::Reduced, "italiano", "5,00", 10, 0, false, Change::Tax, 3},
    {Window::Football, Development::Reduced, "italiano", "5,00", 3, 0, false, Change::Bonus, 5},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 5, false, Change::Tick, 0},
    {Window::Football, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::Tick, 0},
    {Window::Football, Development::Reduced, "italiano", "5,00", 3, 0, false, Change::Tick, 0},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Reduction, 0},
    {Window::Football, Development::Reduced, "inglese", "5,00", 3, 0, false, Change::Reduction, 0},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Sve, 0},
    {Window::Football, Development::Reduced, "italiano", "5,00", 3, 0, false, Change::Sve, 0},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::LinkFilter, 0},
    {Window::Football, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::LinkFilter, 0},
    {Window::Football, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Sort, 0},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Tax, 10},
    {Window::Formula1, Development::Integral, "inglese", "5,00", 0, 0, false, Change::Tax, 3},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Bonus, 5},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, true, Change::Tax, 10},
    {Window::Formula1, Development::Integral, "italiano", "1,00", 3, 0, false, Change::Tax, 10},
    {Window::Formula1, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::Tax, 10},
    {Window::Formula1, Development::Filtered, "inglese", "5,00", 3, 5, false, Change::Bonus, 10},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Tick, 0},
    {Window::Formula1, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::Tick, 0},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, false, Change::LinkFilter, 0},
    {Window::Formula1, Development::Filtered, "italiano", "5,00", 3, 0, false, Change::LinkFilter, 0},
    {Window::Formula1, Development::Integral, "italiano", "5,00", 3, 0, false, Change::Sort, 0},
};
// clang-format on

const char* kDevelopments[] = {"integral", "filtered", "reduced"};
const char* kChanges[] = {"stake tax", "bonus", "group tick", "reduction", "SVE", "link filter", "row sort"};

}  // namespace

class StabilisedThenChangedTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    static constexpr const char* kOdds[] = {"3,10", "3,45", "2,95", "3,80", "3,25", "3,60"};

    // --- the football window

    // Six matches of match day 5 priced on the betting grid, decomposed; the
    // groups of four and five ticked.
    form_scomp* football() {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        for (int r = 2; r <= 7; ++r)
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), kOdds[r - 2]);
        form_scomp* s = qd::test::decompose(*w);
        if (!s) return nullptr;
        QTest::mouseClick(s->Check1[2], Qt::LeftButton);
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);
        return s;
    }

    // "Filtro AND/LINK": a bet holds exactly one of the first and the fourth
    // event, through the link editor ("Conferma", "Applicazione").
    template <class W>
    static bool link_one_of_two(W* w, const char* editor_name) {
        QTest::mouseClick(w->cmdfiltro, Qt::LeftButton);
        auto* e = qobject_cast<LinkEditorWindow*>(qd::ui::find_form(editor_name));
        if (!e || !qd::test::link_rows(*e, {0, 3}, 1)) return false;
        return !mod_dichiarazioni::is_form_loaded(editor_name) && qd::decomposition::defined_links() == 1;
    }

    // "1 [4] con 5 Risultati su 6" chosen and "Riduzione" pressed.
    static bool reduce(form_scomp* s) {
        auto& part = s->odds_reduction();
        int item = -1;
        for (std::size_t i = 0; i < part.state.choices.size(); ++i)
            if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
        if (item <= 0) return false;
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        return part.state.reduction == qd::decomposition::ReductionMode::Applied;
    }

    static std::vector<Bet> bets_in_force(form_scomp& s) {
        std::vector<Bet> out;
        const auto& state = s.odds_reduction().state;
        const auto& m = s.model();
        if (state.reduction == qd::decomposition::ReductionMode::Applied) {
            const auto& table = m.groups[static_cast<std::size_t>(state.reduced_k - 2)].table;
            for (std::uint32_t b : state.reduced_bets) out.push_back({table[b - 1].odds(), table[b - 1].stake().value()});
            return out;
        }
        const bool filtered = qd::decomposition::defined_links() > 0;
        for (int g = 0; g < 12; ++g) {
            const auto& grp = m.groups[static_cast<std::size_t>(g)];
            if (!grp.ticked || !grp.enabled) continue;
            if (filtered) {
                for (std::uint32_t b : m.filtered_bet_lists[static_cast<std::size_t>(g)])
                    out.push_back({grp.table[b - 1].odds(), grp.table[b - 1].stake().value()});
            } else {
                for (const BetRecord& b : grp.table) out.push_back({b.odds(), b.stake().value()});
            }
        }
        return out;
    }
    static std::vector<Bet> bets_in_force(form_f1L& w) {
        std::vector<Bet> out;
        const auto& m = w.model();
        const bool filtered = qd::decomposition::defined_links() > 0;
        for (int g = 0; g < 12; ++g) {
            const auto& grp = m.groups[static_cast<std::size_t>(g)];
            if (!grp.ticked || !grp.enabled) continue;
            const auto& totals = m.f1_tables[static_cast<std::size_t>(g)].totals;
            if (filtered) {
                for (std::uint32_t b : m.filtered_bet_lists[static_cast<std::size_t>(g)])
                    out.push_back({totals[b - 1].total_odds, totals[b - 1].stake.value()});
            } else {
                for (const auto& b : totals) out.push_back({b.total_odds, b.stake.value()});
            }
        }
        return out;
    }

    static Announced announced(form_scomp& s) {
        return ::announced(s.panel, s.findChild<QLabel*>("lbl_cmbScomm"), {s.cmbScomm}, s.cmbstabilizza);
    }
    static Announced announced(form_f1L& w) {
        return ::announced(w.panel, w.Label21, {w.cmbScomm, w.Label8_6}, w.cmbstabilizza);
    }
    // The bonus list's entry of a percentage.
    static QString bonus_entry(form_scomp&, int percent) { return amount(percent); }
    static QString bonus_entry(form_f1L&, int percent) { return QString::number(percent); }
    static bool sve(form_scomp& s) { return s.odds_reduction().Command5->text() == tr_it("Annulla SVE"); }
    static bool sve(form_f1L&) { return false; }
    static QPushButton* development_button(form_scomp& s) {
        if (s.odds_reduction().state.reduction == qd::decomposition::ReductionMode::Applied) return s.cmdsviluppo[2];
        return s.cmdsviluppo[qd::decomposition::defined_links() > 0 ? 1 : 0];
    }
    static QPushButton* development_button(form_f1L& w) {
        return w.cmdsviluppo[qd::decomposition::defined_links() > 0 ? 1 : 0];
    }

    // The bets of the development in force as the viewer lists them: each
    // group's button, then one "Avanti" after the other.
    template <class W>
    static Listed viewed(W& w) {
        Listed out;
        QPushButton* open = development_button(w);
        if (!open->isEnabled()) return out;
        QTest::mouseClick(open, Qt::LeftButton);
        for (QPushButton* group : w.cmdtipovis) {
            if (!group->isEnabled()) continue;
            QTest::mouseClick(group, Qt::LeftButton);
            for (int guard = 0; guard < 5000; ++guard) {
                out.stakes.push_back(amount_of(w.lblnimporto->text().toStdString()));
                out.wins.push_back(amount_of(w.lblvalore->text().toStdString()));
                if (!w.Cmdavantivideo->isEnabled()) break;
                QTest::mouseClick(w.Cmdavantivideo, Qt::LeftButton);
            }
        }
        QTest::mouseClick(w.cmdescivis, Qt::LeftButton);
        return out;
    }

    // One state of a window: what it announces against its bets, and every
    // figure of the panel, the viewer and the paper against those bets.
    template <class W>
    void check_state(W* w, const QString& step, bool f1) {
        const Announced a = announced(*w);
        QVERIFY2(a.disagreement.isEmpty(), qPrintable(step + ": the controls disagree: " + a.disagreement));
        const std::vector<Bet> bets = bets_in_force(*w);
        QVERIFY2(!bets.empty(), qPrintable(step));
        const double tax = amount_of(w->cmbtassap->Text().toStdString());
        const double bonus = sve(*w) ? 0.0 : amount_of(w->cmbbonus->Text().toStdString());
        const float unit = static_cast<float>(amount_of(w->cmbScomm->Text().toStdString()));
        const float unit_stake = f1 ? qd::decomposition::taxed_unit_stake(unit, tax).single()
                                    : static_cast<float>(unit + unit * tax / 100.0);
        const bool unit_stakes =
            std::all_of(bets.begin(), bets.end(), [&](const Bet& b) { return amount(b.stake) == amount(unit_stake); });
        QVERIFY2(unit_stakes == !a.stabilised,
                 qPrintable(QString("%1: the window announces %2 stakes, the bets carry %3 (unit stake %4 with its tax: %5)")
                                .arg(step, a.stabilised ? "stabilised" : "unit", unit_stakes ? "the unit stake" : "others",
                                     w->cmbScomm->Text(), amount(unit_stake))));
        const Figures now = shown(w->panel), want = expected(bets, tax, bonus, a.stabilised, f1);
        QVERIFY2(now == want, qPrintable(step + ": shown " + describe(now) + "; bets in force " + describe(want)));

        // The viewer lists the same bets.
        const Figures listed = figures_of(viewed(*w), tax, a.stabilised, now);
        QVERIFY2(listed == now, qPrintable(step + ": viewer " + describe(listed) + "; shown " + describe(now)));

        // The paper: the summary as the panel, the development as the viewer.
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        w->Option1[1]->setChecked(true);
        QTest::mouseClick(w->cmdstampa, Qt::LeftButton);
        const std::vector<std::string> texts = printed(*rec);
        const QString euro = " €";
        const Figures summary{now.bets,
                              value_of(texts, tr_it("Totale da pagare")).chopped(euro.size()),
                              value_of(texts, tr_it("Vincita Minima x Sing. Scomm.")).chopped(euro.size()),
                              value_of(texts, tr_it(f1 ? "Vincita Massima x Sing. Scomm." : "Vincita Massima  x Sing. Scomm."))
                                  .chopped(euro.size()),
                              value_of(texts, tr_it("Resa Minima (%)")),
                              value_of(texts, tr_it("Resa Massima (%)")),
                              value_of(texts, tr_it("Totale Vincita Possibile - Importo")).chopped(euro.size()),
                              now.total_yield};
        QVERIFY2(summary == now, qPrintable(step + ": printed summary " + describe(summary) + "; shown " + describe(now)));
        const Figures paper = figures_of(printed_bets(texts), tax, a.stabilised, now);
        QVERIFY2(paper == now, qPrintable(step + ": printed " + describe(paper) + "; shown " + describe(now)));
    }

    static void choose(qd::ui::ComboBox* list, const QString& text) {
        const int i = list->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        list->setListIndex(i);
        QCOMPARE(list->Text(), text);
    }

    // The amounts and the mode chosen in their lists.
    template <class W>
    void amounts(W* w, const Row& r) {
        choose(w->cmbScomm, r.unit);
        choose(w->cmbtassap, QString::number(r.tax));
        choose(w->cmbbonus, bonus_entry(*w, r.bonus));
        if (r.multiples_of_3) choose(w->cmbstabilizza, tr_it("Multipli di 3"));
    }

    // "Stabilizza Resa", with no message; below 5,00 it raised the unit stake.
    template <class W>
    void stabilise(W* w, const Row& r) {
        QTest::mouseClick(w->panel.Command13, Qt::LeftButton);
        for (const auto& c : program_.services->calls_of("message_box")) QFAIL(qPrintable(c.text));
        QVERIFY(w->panel.Command18->isVisible());
        QCOMPARE(w->cmbScomm->Text() != QString(r.unit), QString(r.unit) != "5,00");
    }

    // Stakes given back to the unit stake come with the unit stake chosen
    // before the stabilisation, as "Annulla Stabilizzazione" gives it back.
    template <class W>
    void check_unit_stake(W* w, const Row& r) {
        if (!w->panel.Command18->isVisible()) QCOMPARE(w->cmbScomm->Text(), QString(r.unit));
    }

    // A change of the amounts, of the ticks or of the link filter, common to
    // both windows.
    template <class W>
    void common_change(W* w, const Row& r, const char* editor) {
        switch (r.change) {
            case Change::Tax:
                choose(w->cmbtassap, QString::number(r.to));
                break;
            case Change::Bonus:
                choose(w->cmbbonus, bonus_entry(*w, r.to));
                break;
            case Change::Tick:
                QTest::mouseClick(w->Check1[3], Qt::LeftButton);  // the fives off
                QVERIFY(!w->Check1[3]->isChecked());
                break;
            case Change::Sort:
                QTest::mouseClick(w->cmdord[5], Qt::LeftButton);  // "Quota"
                break;
            case Change::LinkFilter:
                if (r.development == Development::Filtered) {
                    program_.services->message_answers.push_back(qd::ui::vbYes);
                    QTest::mouseClick(w->Command2, Qt::LeftButton);  // "&Elimina Filtro"
                    QCOMPARE(qd::decomposition::defined_links(), 0);
                } else {
                    QVERIFY(link_one_of_two(w, editor));
                }
                break;
            default:
                QFAIL("not a change of both windows");
        }
    }

    void football_row(const Row& r) {
        form_scomp* s = football();
        QVERIFY(s);
        QCOMPARE(s->model().n(), 6);
        if (r.change == Change::Sve) QVERIFY(qd::test::type_two_bookmakers_odds(*s, {"3,20", "3,40", "3,05", "3,70", "3,35", "3,55"},
                                                                               {"3,00", "3,55", "2,90", "3,90", "3,15", "3,75"}));
        if (r.development == Development::Filtered) QVERIFY(link_one_of_two(s, "form_ANDLINK"));
        amounts(s, r);
        if (r.development == Development::Reduced) QVERIFY(reduce(s));
        if (QTest::currentTestFailed()) return;
        stabilise(s, r);
        if (QTest::currentTestFailed()) return;
        check_state(s, "stabilised", false);
        if (QTest::currentTestFailed()) return;
        auto& part = s->odds_reduction();
        switch (r.change) {
            case Change::Reduction:
                if (r.development == Development::Reduced) {
                    QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);  // "Annulla Riduzione"
                    QCOMPARE(part.state.reduction, qd::decomposition::ReductionMode::None);
                } else {
                    QVERIFY(reduce(s));
                }
                break;
            case Change::Sve:
                QTest::mouseClick(part.Command5, Qt::LeftButton);
                QCOMPARE(part.Command5->text(), tr_it("Annulla SVE"));
                break;
            default:
                common_change(s, r, "form_ANDLINK");
        }
        if (QTest::currentTestFailed()) return;
        check_state(s, QString("then ") + kChanges[static_cast<int>(r.change)], false);
        check_unit_stake(s, r);
    }

    void formula1_row(const Row& r) {
        std::vector<std::string> names;
        for (int i = 1; i <= 6; ++i) names.push_back("Pilota" + std::to_string(i));
        std::vector<std::string> odds(std::begin(kOdds), std::end(kOdds));
        form_f1L* w = qd::test::decompose_f1(*program_.main, mod_var::archive_folder,
                                             qd::test::f1_win_picks(names, odds, 100));
        QVERIFY(w);
        QCOMPARE(w->model().n(), 6);
        // The groups of four and five alone (the filter ticks every group
        // that keeps bets).
        if (r.development == Development::Filtered) QVERIFY(link_one_of_two(w, "Form_f1h"));
        for (int g : {0, 1, 4})
            if (w->Check1[static_cast<std::size_t>(g)]->isChecked())
                QTest::mouseClick(w->Check1[static_cast<std::size_t>(g)], Qt::LeftButton);
        QVERIFY(w->Check1[2]->isChecked() && w->Check1[3]->isChecked());
        amounts(w, r);
        if (QTest::currentTestFailed()) return;
        stabilise(w, r);
        if (QTest::currentTestFailed()) return;
        check_state(w, "stabilised", true);
        if (QTest::currentTestFailed()) return;
        common_change(w, r, "Form_f1h");
        if (QTest::currentTestFailed()) return;
        check_state(w, QString("then ") + kChanges[static_cast<int>(r.change)], true);
        check_unit_stake(w, r);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(nullptr, false)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
        qd::test::register_football_road();
        qd::test::register_f1_road();
        qd::betting::ui::register_link_editors();
        qd::betting::ui::register_f1_decomposition_link_editor();
    }
    void cleanup() { program_.close(); }

    void figures_and_state_follow_the_bets_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kRows); ++i) {
            const Row& r = kRows[i];
            QString name = QString("%1 %2, %3, unit stake %4, tax %5, bonus %6%7, stabilised, then %8")
                               .arg(r.window == Window::Football ? "football" : "Formula 1")
                               .arg(kDevelopments[static_cast<int>(r.development)])
                               .arg(r.language)
                               .arg(r.unit)
                               .arg(r.tax)
                               .arg(r.bonus)
                               .arg(r.multiples_of_3 ? ", Multipli di 3" : "")
                               .arg(kChanges[static_cast<int>(r.change)]);
            if (r.change == Change::Tax || r.change == Change::Bonus) name += QString(" %1").arg(r.to);
            QTest::newRow(qPrintable(name)) << static_cast<int>(i);
        }
    }
    void figures_and_state_follow_the_bets() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        QCOMPARE(program_.open(r.language, QD_LANG_MDB), QString());
        if (r.window == Window::Football)
            football_row(r);
        else
            formula1_row(r);
    }
};

QTEST_MAIN(StabilisedThenChangedTest)
#include "stabilised_then_changed_test.moc"
