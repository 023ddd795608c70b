// Every win check of the program, reached as the user reaches it: the
// football and the Formula 1 decomposition windows (the real check against
// the archived results and the simulated check on ticked events) and the
// football and Formula 1 betting windows ("Controllo Vincita"), with a stake
// tax of 0 and 10, a bonus of 0 and 10, unit and stabilised stakes, and the
// football decomposition reduced or developed on the best bookmakers.
//
// One rule in every window: a winning bet's win is listed as the viewer and
// the printed development give that bet's win (with the bonus, to the
// cent); the check's total is the sum of the wins as listed; and every yield
// the window shows beside a win (least, greatest, total possible) is the
// win as shown on the total paid, on screen and on paper.
// The printed development writes its stakes as every amount is written
// ("###,##0.00", decimal comma), in either language.
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include "archives/f1_archive.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/frmquadrivo.h"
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

using qd::betting::ui::Form_f1g;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_f1L;
using qd::decomposition::ui::form_scomp;

namespace {

enum class Window { FootballDecomposition, F1Decomposition, FootballBetting, F1Betting };
enum class Check { Real, Simulated };
enum class Stakes { Unit, Normal, MultiplesOf3 };
// The football decomposition's own developments: none, a reduction of the
// fours, the best-bookmaker development ("SVE").
enum class Development { Plain, Reduced, BestBookmakers };

struct Row {
    Window window;
    Check check;
    int tax;
    int bonus;
    Stakes stakes;
    const char* language;
    Development development = Development::Plain;
};

// clang-format off
const Row kRows[] = {
    {Window::FootballDecomposition, Check::Real, 0, 0, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Real, 10, 0, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Real, 0, 10, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Real, 10, 10, Stakes::Unit, "inglese"},
    {Window::FootballDecomposition, Check::Simulated, 0, 0, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Simulated, 10, 0, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Simulated, 0, 10, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Simulated, 10, 10, Stakes::Unit, "italiano"},
    {Window::FootballDecomposition, Check::Simulated, 10, 5, Stakes::MultiplesOf3, "italiano"},
    {Window::FootballDecomposition, Check::Simulated, 10, 10, Stakes::Normal, "inglese"},
    {Window::FootballDecomposition, Check::Simulated, 10, 10, Stakes::Unit, "italiano", Development::Reduced},
    {Window::FootballDecomposition, Check::Simulated, 10, 10, Stakes::Normal, "italiano", Development::Reduced},
    {Window::FootballDecomposition, Check::Simulated, 10, 10, Stakes::Unit, "italiano", Development::BestBookmakers},
    {Window::FootballDecomposition, Check::Simulated, 10, 0, Stakes::Normal, "italiano", Development::BestBookmakers},
    {Window::F1Decomposition, Check::Real, 0, 0, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Real, 10, 0, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Real, 0, 10, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Real, 10, 10, Stakes::Unit, "inglese"},
    {Window::F1Decomposition, Check::Simulated, 0, 0, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Simulated, 10, 0, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Simulated, 0, 10, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Simulated, 10, 10, Stakes::Unit, "italiano"},
    {Window::F1Decomposition, Check::Simulated, 10, 10, Stakes::Normal, "inglese"},
    {Window::F1Decomposition, Check::Simulated, 10, 5, Stakes::MultiplesOf3, "italiano"},
    {Window::FootballBetting, Check::Real, 0, 0, Stakes::Unit, "italiano"},
    {Window::FootballBetting, Check::Real, 10, 0, Stakes::Unit, "italiano"},
    {Window::FootballBetting, Check::Real, 0, 10, Stakes::Unit, "italiano"},
    {Window::FootballBetting, Check::Real, 10, 10, Stakes::Unit, "inglese"},
    {Window::FootballBetting, Check::Real, 10, 10, Stakes::Normal, "italiano"},
    {Window::F1Betting, Check::Real, 0, 0, Stakes::Unit, "italiano"},
    {Window::F1Betting, Check::Real, 10, 0, Stakes::Unit, "italiano"},
    {Window::F1Betting, Check::Real, 0, 10, Stakes::Unit, "italiano"},
    {Window::F1Betting, Check::Real, 10, 10, Stakes::Unit, "inglese"},
    {Window::F1Betting, Check::Real, 10, 10, Stakes::Normal, "italiano"},
};
// clang-format on

const char* kWindows[] = {"football decomposition", "Formula 1 decomposition", "football betting window",
                          "Formula 1 betting window"};
const char* kStakes[] = {"unit stakes", "stabilised", "stabilised Multipli di 3"};
const char* kDevelopments[] = {"", ", reduced", ", best bookmakers"};

// What a check listed: each winning bet's number and win, and the total.
struct Listed {
    std::map<int, QString> wins;  // bet number -> win as an amount text
    QString total;
};

// Bet number -> win (and the stakes as printed) of a viewer or a printout.
struct Shown {
    std::map<int, QString> wins;
    QStringList stakes;  // as printed, when printed
};

// The printed development's bets: "Scommessa n. X   -   Importo € s", then
// its box, then "Vincita € w", in the language the program speaks.
Shown printed_development(const std::vector<std::string>& texts) {
    Shown out;
    const std::string bet = mod_var::translate_text("Scommessa n.") + " ";
    const std::string stake = mod_var::translate_text("   -   Importo €") + " ";
    const std::string win = mod_var::translate_text("Vincita €") + " ";
    int current = 0;
    for (const std::string& t : texts) {
        if (t.rfind(bet, 0) == 0 && t.find(stake) != std::string::npos) {
            current = std::atoi(t.substr(bet.size()).c_str());
            out.stakes << QString::fromStdString(t.substr(t.find(stake) + stake.size()));
        } else if (t.rfind(win, 0) == 0 && current > 0) {
            out.wins[current] = qd::test::as_amount(QString::fromStdString(t.substr(win.size())));
            current = 0;
        }
    }
    return out;
}

// A yield as the window shows it: from the win as shown, on the total paid.
QString yield_of(const QString& win, double paid) { return qd::test::amount_text(qd::test::amount_value(win) * 100.0 / paid - 100.0); }

QString strip_percent(QString s) { return s.remove('%').trimmed(); }

}  // namespace

class WinCheckRuleTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    QString step_;
    // The row's stake tax and stakes, and the total the user pays for the
    // bets: at unit stakes the total to pay as the window shows it (the unit
    // stake x the bets, with the tax, to the cent); stabilised, the sum of the
    // printed stakes with the tax on top, rounded once to the cent (half to
    // even), in every window.
    int tax_ = 0;
    bool stabilised_ = false;
    std::optional<double> paid_;

    void total_paid(const Shown& printed) {
        if (!stabilised_) return paid_.reset();
        qd::rt::Cents sum;
        for (const QString& s : printed.stakes) sum += qd::rt::parse_cents(s.toStdString()).value_or(qd::rt::Cents());
        const __int128 taxed = static_cast<__int128>(sum.count()) * (100 + tax_);
        paid_ = qd::rt::divide_half_even(taxed, 100) / 100.0;
    }

    void fail(const QString& what) { QFAIL(qPrintable(step_ + ": " + what)); }

    static bool choose_amount(qd::ui::ComboBox* list, double value) {
        for (int i = 0; i < list->count(); ++i)
            if (std::abs(qd::test::amount_value(list->itemText(i)) - value) < 1e-9) {
                list->setListIndex(i);
                return true;
            }
        return false;
    }
    static bool choose_text(qd::ui::ComboBox* list, const QString& text) {
        const int i = list->findText(text);
        if (i < 0) return false;
        list->setListIndex(i);
        return true;
    }

    // ---- the checks' lists ------------------------------------------------------------------

    template <class W>
    static Listed decomposition_listed(W& w) {
        Listed out;
        auto* g = w.wincheck.MSFlexGrid2;
        for (int r = 1; r < g->Rows(); ++r) out.wins[g->TextMatrix(r, 0).toInt()] = qd::test::as_amount(g->TextMatrix(r, 2));
        out.total = qd::test::as_amount(w.wincheck.lbltotalevincita->text());
        return out;
    }
    template <class W>
    static Listed betting_listed(W& w) {
        Listed out;
        auto* g = w.MSFlexGrid2;
        for (int r = 1; r < g->Rows(); ++r)
            out.wins[g->TextMatrix(r, 0).mid(2).trimmed().toInt()] = qd::test::as_amount(g->TextMatrix(r, 1));
        out.total = qd::test::as_amount(w.lbltotalevincita->text());
        return out;
    }

    // ---- the viewers -------------------------------------------------------------------------

    // Every bet of the development in force, group by group, "Avanti" after "Avanti".
    static QPushButton* development_button(form_scomp& s) {
        if (s.odds_reduction().state.reduction == qd::decomposition::ReductionMode::Applied) return s.cmdsviluppo[2];
        return s.cmdsviluppo[qd::decomposition::defined_links() > 0 ? 1 : 0];
    }
    static QPushButton* development_button(form_f1L& w) {
        return w.cmdsviluppo[qd::decomposition::defined_links() > 0 ? 1 : 0];
    }
    template <class W>
    static Shown decomposition_viewed(W& w) {
        Shown out;
        QPushButton* open = development_button(w);
        if (!open->isEnabled()) return out;
        QTest::mouseClick(open, Qt::LeftButton);
        for (QPushButton* group : w.cmdtipovis) {
            if (!group->isEnabled()) continue;
            QTest::mouseClick(group, Qt::LeftButton);
            for (int guard = 0; guard < 5000; ++guard) {
                out.wins[w.lblnscomm->text().toInt()] = qd::test::as_amount(w.lblvalore->text());
                if (!w.Cmdavantivideo->isEnabled()) break;
                QTest::mouseClick(w.Cmdavantivideo, Qt::LeftButton);
            }
        }
        QTest::mouseClick(w.cmdescivis, Qt::LeftButton);
        return out;
    }
    template <class W>
    static Shown betting_viewed(W& w) {
        Shown out;
        QTest::mouseClick(w.cmdvideo, Qt::LeftButton);
        for (int guard = 0; guard < 5000; ++guard) {
            out.wins[w.lblnscomm->text().toInt()] = qd::test::as_amount(w.lblvalore->text());
            if (!w.Cmdavantivideo->isEnabled()) break;
            QTest::mouseClick(w.Cmdavantivideo, Qt::LeftButton);
        }
        QTest::mouseClick(w.Command15, Qt::LeftButton);
        return out;
    }

    // ---- the comparisons ---------------------------------------------------------------------

    // Each listed win is the viewer's and the printout's win of that bet; the
    // total is their sum; the printed stakes are amounts.
    void compare(const Listed& listed, const Shown& viewed, const Shown& printed) {
        if (listed.wins.empty()) return fail("the check lists no winning bet");
        double sum = 0;
        for (const auto& [bet, win] : listed.wins) {
            sum += qd::test::amount_value(win);
            const auto v = viewed.wins.find(bet);
            if (v == viewed.wins.end() || v->second != win)
                return fail(QString("bet %1 listed with %2, the viewer shows %3")
                                .arg(bet)
                                .arg(win, v == viewed.wins.end() ? QString("no such bet") : v->second));
            const auto p = printed.wins.find(bet);
            if (p == printed.wins.end() || p->second != win)
                return fail(QString("bet %1 listed with %2, the printout shows %3")
                                .arg(bet)
                                .arg(win, p == printed.wins.end() ? QString("no such bet") : p->second));
        }
        if (listed.total != qd::test::amount_text(sum))
            return fail(QString("the total reads %1, the wins listed add to %2").arg(listed.total, qd::test::amount_text(sum)));
        for (const QString& s : printed.stakes)
            if (s != qd::test::as_amount(s)) return fail("a printed stake is not written as an amount: " + s);
    }

    void yield_follows(const QString& what, const QString& win, const QString& total, const QString& yield) {
        if (win.isEmpty() || total.isEmpty()) return;
        const QString want = yield_of(win, paid_ ? *paid_ : qd::test::amount_value(total));
        if (strip_percent(yield) != want)
            fail(QString("%1 %2 on a total of %3 shows %4, the amounts shown give %5").arg(what, win, total, yield, want));
    }

    // The win range of a decomposition window, on screen and on its printed summary.
    template <class W>
    void decomposition_yields(W& w, const std::vector<std::string>& summary) {
        const auto& p = w.panel;
        const QString total = p.lbltotoalescomm0->text();
        yield_follows("the least win", p.lblvinmin->text(), total, p.lblresamin->text());
        yield_follows("the greatest win", p.lblvinmax->text(), total, p.lblresamax->text());
        yield_follows("the total possible win", p.lblvinmaxott->text(), total, p.lblresatotale->text());
        if (QTest::currentTestFailed()) return;
        const auto value = [&](const char* label) {
            return QString::fromStdString(qd::test::value_of(summary, mod_var::translate_text(label))).remove(" €");
        };
        const QString paid = value("Totale da pagare");
        yield_follows("printed: the least win", value("Vincita Minima x Sing. Scomm."), paid, value("Resa Minima (%)"));
        const char* greatest = std::is_same_v<W, form_scomp> ? "Vincita Massima  x Sing. Scomm." : "Vincita Massima x Sing. Scomm.";
        yield_follows("printed: the greatest win", value(greatest), paid, value("Resa Massima (%)"));
    }

    // The figures of a betting window, on screen and on its printed summary.
    template <class W>
    void betting_yields(W& w, const std::vector<std::string>& summary) {
        const QString total = w.lbltotoalescomm_0->text();
        yield_follows("the least win", w.lblvinmin->text(), total, w.lblresamin->text());
        yield_follows("the greatest win", w.lblvinmax->text(), total, w.lblresamax->text());
        if (QTest::currentTestFailed()) return;
        const QString paid = QString::fromStdString(qd::test::value_of(summary, mod_var::translate_text("Totale da Pagare")));
        const std::string resa = mod_var::translate_text("Resa") + " ";
        for (const char* label : {"Vincita Minima", "Vincita Massima"}) {
            const std::string l = mod_var::translate_text(label);
            for (std::size_t i = 0; i + 2 < summary.size(); ++i)
                if (summary[i] == l && summary[i + 2].rfind(resa, 0) == 0)
                    yield_follows(QString("printed: ") + label, QString::fromStdString(summary[i + 1]), paid,
                                  QString::fromStdString(summary[i + 2].substr(resa.size())));
        }
    }

    // ---- the decomposition windows -------------------------------------------------------

    // The groups of `ticked` (g = k - 2) ticked alone: pairs and triples, or
    // fours and fives when the stakes are stabilised.
    template <class W>
    void tick_groups(W& w, const std::vector<int>& ticked) {
        for (int g = 0; g < 12; ++g) {
            QCheckBox* box = w.Check1[static_cast<std::size_t>(g)];
            const bool on = std::find(ticked.begin(), ticked.end(), g) != ticked.end();
            if (box->isEnabled() && box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton);
            if (box->isChecked() != on) return fail(QString("group %1 not %2").arg(g + 2).arg(on ? "ticked" : "unticked"));
        }
    }

    // The stakes chosen; stabilised when the row asks.
    template <class W>
    void amounts(W& w, const Row& r) {
        if (!choose_amount(w.cmbtassap, r.tax)) return fail("no stake tax " + QString::number(r.tax));
        if (!choose_amount(w.cmbbonus, r.bonus)) return fail("no bonus " + QString::number(r.bonus));
    }
    template <class W>
    void stabilise_decomposition(W& w, const Row& r) {
        if (r.stakes == Stakes::Unit) return;
        if (!choose_text(w.cmbScomm, "5,00")) return fail("no unit stake 5,00");
        if (!choose_text(w.cmbstabilizza, qd::test::tr_it(r.stakes == Stakes::MultiplesOf3 ? "Multipli di 3" : "Normale")))
            return fail("no stabilisation mode");
        QTest::mouseClick(w.panel.Command13, Qt::LeftButton);
        if (!w.panel.Command18->isVisible()) fail("the stakes are not stabilised");
    }
    // "Controllo Vincita (Simulato)", rows 1, 2, 3, 5 and 6 ticked, "Controllo".
    template <class W>
    void simulate(W& w, int rows) {
        QTest::mouseClick(w.wincheck.Command3, Qt::LeftButton);
        for (int i : {0, 1, 2, 4, 5}) {
            if (i >= rows) continue;
            // A click on the box the user sees.
            QCheckBox* box = w.wincheck.Checksimul[static_cast<std::size_t>(i)];
            qd::test::click_box(box);
            if (!box->isChecked()) return fail(QString("the box of row %1 not ticked").arg(i + 1));
        }
        QTest::mouseClick(w.wincheck.lblctrlsimul[1], Qt::LeftButton);
    }
    // The check's list, the viewer and the printed development and summary.
    template <class W>
    void decomposition_check(W& w) {
        if (!w.wincheck.pic_vincite->isVisible()) {
            QStringList said;
            for (const auto& c : program_.services->calls_of("message_box")) said << c.text;
            return fail("no winnings panel; said: " + said.join(" | "));
        }
        const Listed listed = decomposition_listed(w);
        QTest::mouseClick(w.wincheck.Command16, Qt::LeftButton);
        const Shown viewed = decomposition_viewed(w);
        const std::vector<std::string> texts = qd::test::print_summary_and_development(w, w.Command1);
        const Shown printed = printed_development(texts);
        compare(listed, viewed, printed);
        if (QTest::currentTestFailed()) return;
        total_paid(printed);
        decomposition_yields(w, texts);
    }

    // "1 [4] con 5 Risultati su 6" chosen and "Riduzione" pressed.
    void reduce(form_scomp& s) {
        auto& part = s.odds_reduction();
        int item = -1;
        for (std::size_t i = 0; i < part.state.choices.size(); ++i)
            if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
        if (item <= 0) return fail("no reduction of the fours");
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        if (part.state.reduction != qd::decomposition::ReductionMode::Applied) fail("no reduction applied");
    }

    static constexpr const char* kUnitOdds[] = {"1,85", "2,15", "3,35", "1,65", "2,45", "2,95"};
    static constexpr const char* kStabilisedOdds[] = {"3,10", "3,45", "2,95", "3,80", "3,25", "3,60"};

    void football_decomposition(const Row& r) {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return fail("no betting window");
        const bool stabilised = r.stakes != Stakes::Unit;
        for (int row = 2; row <= 7; ++row) {
            // The real check: the result that happened on four matches, another on two.
            int col = 2;
            if (r.check == Check::Real) {
                const int happened = qd::test::happened_column(program_.season, *w, row);
                if (happened < 0) return fail("no result for grid row " + QString::number(row));
                col = row == 4 || row == 6 ? (happened == 2 ? 3 : 2) : happened;
            }
            qd::test::price_event(*w, row, col, QString::number(10 + row), QString::number(100 + row),
                                  (stabilised ? kStabilisedOdds : kUnitOdds)[row - 2]);
        }
        form_scomp* s = qd::test::decompose(*w);
        if (!s) return fail("no decomposition window");
        const bool fours = stabilised || r.development == Development::Reduced;
        tick_groups(*s, fours ? std::vector<int>{2, 3} : std::vector<int>{0, 1});
        if (r.development == Development::BestBookmakers &&
            !qd::test::type_two_bookmakers_odds(*s, {"3,20", "3,40", "3,05", "3,70", "3,35", "3,55"},
                                                {"3,00", "3,55", "2,90", "3,90", "3,15", "3,75"}))
            return fail("the bookmakers' odds not typed");
        amounts(*s, r);
        if (QTest::currentTestFailed()) return;
        if (r.development == Development::Reduced) reduce(*s);
        if (r.development == Development::BestBookmakers) {
            QTest::mouseClick(s->odds_reduction().Command5, Qt::LeftButton);
            if (s->odds_reduction().Command5->text() != qd::test::tr_it("Annulla SVE")) return fail("no best-bookmaker development");
        }
        if (QTest::currentTestFailed()) return;
        stabilise_decomposition(*s, r);
        if (QTest::currentTestFailed()) return;
        if (r.check == Check::Real)
            QTest::mouseClick(s->wincheck.cmdcontrollo, Qt::LeftButton);
        else
            simulate(*s, 6);
        decomposition_check(*s);
    }

    void f1_decomposition(const Row& r) {
        std::vector<std::string> names;
        for (int i = 1; i <= 6; ++i) names.push_back("Pilota" + std::to_string(i));
        const bool stabilised = r.stakes != Stakes::Unit;
        const auto* odds = stabilised ? kStabilisedOdds : kUnitOdds;
        // "Classificato" of each driver.
        form_f1L* w = qd::test::decompose_f1(*program_.main, mod_var::archive_folder,
                                             qd::test::f1_win_picks(names, std::vector<std::string>(odds, odds + 6), 100));
        if (!w) return fail("no Formula 1 decomposition window");
        tick_groups(*w, stabilised ? std::vector<int>{2, 3} : std::vector<int>{0, 1});
        amounts(*w, r);
        stabilise_decomposition(*w, r);
        if (QTest::currentTestFailed()) return;
        if (r.check == Check::Real) {
            // The race run: four drivers classified, two not.
            write_f1_race({{"Pilota1", "3", "1"}, {"Pilota2", "1", "2"}, {"Pilota3", "2", "3"}, {"Pilota4", "4", "100"},
                           {"Pilota5", "5", "4"}, {"Pilota6", "6", "100"}});
            QTest::mouseClick(w->wincheck.cmdcontrollo, Qt::LeftButton);
        } else {
            simulate(*w, 6);
        }
        decomposition_check(*w);
    }

    // The positions of grand prix 1 (27/03/2011) in the program's championship.
    void write_f1_race(const std::vector<std::array<const char*, 3>>& rows) {
        std::string file;
        for (const auto& e : std::filesystem::directory_iterator(mod_var::archive_folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("f1", 0) == 0 && e.path().extension() == ".mdb") file = name;
        }
        if (file.empty()) return fail("no Formula 1 archive");
        auto database = qd::archives::open_f1_archive(mod_var::archive_folder, file, false);
        const qd::rt::Date day = *qd::rt::parse_date_dmy("27/03/2011");
        for (const auto& r : rows) {
            if (!qd::archives::write_position(database, day, r[0], qd::archives::PositionKind::Start, r[1]) ||
                !qd::archives::write_position(database, day, r[0], qd::archives::PositionKind::Arrival, r[2]))
                return fail(QString("the race result of %1 not written").arg(r[0]));
        }
    }

    // ---- the betting windows -----------------------------------------------------------------

    template <class W>
    void betting_check(W& w, const Row& r) {
        amounts(w, r);
        if (QTest::currentTestFailed()) return;
        QTest::mouseClick(w.Command12, Qt::LeftButton);  // "Integrali"
        if (r.stakes != Stakes::Unit) {
            if (!choose_text(w.cmbstabilizza, qd::test::tr_it(r.stakes == Stakes::MultiplesOf3 ? "Multipli di 3" : "Normale")))
                return fail("no stabilisation mode");
            QTest::mouseClick(w.Command13, Qt::LeftButton);
            if (!w.Command18->isVisible()) {
                QStringList said;
                for (const auto& c : program_.services->calls_of("message_box")) said << c.text;
                return fail("the stakes are not stabilised; said: " + said.join(" | "));
            }
        }
        QTest::mouseClick(w.Command14, Qt::LeftButton);  // "Controllo Vincita"
        if (!w.pic_vincite->isVisible()) {
            QStringList said;
            for (const auto& c : program_.services->calls_of("message_box")) said << c.text;
            return fail("no winners panel; said: " + said.join(" | "));
        }
        const Listed listed = betting_listed(w);
        QTest::mouseClick(w.Command16, Qt::LeftButton);
        const Shown viewed = betting_viewed(w);
        const std::vector<std::string> texts = qd::test::print_summary_and_development(w, w.cmdtabulato);
        const Shown printed = printed_development(texts);
        compare(listed, viewed, printed);
        if (QTest::currentTestFailed()) return;
        total_paid(printed);
        betting_yields(w, texts);
    }

    // Four matches: on three the result that happened and its double chance
    // (both won), on the fourth the result and another (one won).
    void football_betting(const Row& r) {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return fail("no betting window");
        // Each bet's odds above the 16 bets' stakes, so that the stakes stabilise.
        const char* odds[][2] = {{"3,85", "2,25"}, {"3,35", "2,65"}, {"2,45", "2,15"}, {"2,95", "3,10"}};
        for (int row = 2; row <= 5; ++row) {
            const int happened = qd::test::happened_column(program_.season, *w, row);
            if (happened < 0) return fail("no result for grid row " + QString::number(row));
            const int second = row == 5 ? (happened == 2 ? 3 : 2) : happened == 4 ? 13 : 11;  // X2 or 1X
            const auto* o = odds[row - 2];
            qd::test::price_event(*w, row, happened, QString::number(10 + row), QString::number(100 + row), o[0]);
            qd::test::price_event(*w, row, second, QString::number(10 + row), QString::number(200 + row), o[1]);
        }
        betting_check(*w, r);
    }

    // Four drivers: classified and the winner, classified and the pole,
    // classified and not classified, classified alone.
    void f1_betting(const Row& r) {
        const std::vector<std::string> drivers = {"Pilota1", "Pilota2", "Pilota3", "Pilota4"};
        qd::test::archive_f1_championship(mod_var::archive_folder, drivers);
        Form_f1g* w = qd::test::open_f1_betting(*program_.main);
        if (!w) return fail("no Formula 1 betting window");
        const std::vector<qd::test::F1Pick> picks = {
            {"Pilota1", "1,35", 101, 5}, {"Pilota1", "4,50", 102, 7}, {"Pilota2", "1,45", 103, 5},
            {"Pilota2", "3,85", 104, 8}, {"Pilota3", "1,55", 105, 5}, {"Pilota3", "2,65", 106, 6},
            {"Pilota4", "1,65", 107, 5}};
        if (!qd::test::price_f1_picks(*w, picks)) return fail("the events not priced");
        write_f1_race({{"Pilota1", "2", "1"}, {"Pilota2", "1", "3"}, {"Pilota3", "3", "5"}, {"Pilota4", "4", "2"}});
        if (QTest::currentTestFailed()) return;
        betting_check(*w, r);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season()) QSKIP(qd::test::FootballProgram::kSeasonMissing);
        qd::test::register_football_road();
        qd::test::register_f1_road();
    }
    void cleanup() { program_.close(); }

    void every_check_lists_the_wins_shown_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < std::size(kRows); ++i) {
            const Row& r = kRows[i];
            QTest::newRow(qPrintable(QString("%1, %2 check, tax %3, bonus %4, %5%6, %7")
                                         .arg(kWindows[static_cast<int>(r.window)])
                                         .arg(r.check == Check::Real ? "real" : "simulated")
                                         .arg(r.tax)
                                         .arg(r.bonus)
                                         .arg(kStakes[static_cast<int>(r.stakes)])
                                         .arg(kDevelopments[static_cast<int>(r.development)])
                                         .arg(r.language)))
                << static_cast<int>(i);
        }
    }
    void every_check_lists_the_wins_shown() {
        QFETCH(int, row);
        const Row& r = kRows[row];
        step_ = QString("row %1").arg(row);
        tax_ = r.tax;
        stabilised_ = r.stakes != Stakes::Unit;
        QCOMPARE(program_.open(r.language, QD_LANG_MDB), QString());
        switch (r.window) {
            case Window::FootballDecomposition: football_decomposition(r); break;
            case Window::F1Decomposition: f1_decomposition(r); break;
            case Window::FootballBetting: football_betting(r); break;
            case Window::F1Betting: f1_betting(r); break;
        }
    }
};

QTEST_MAIN(WinCheckRuleTest)
#include "win_check_rule_test.moc"
