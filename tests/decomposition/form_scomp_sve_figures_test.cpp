// The summary figures of the football decomposition window around the
// best-bookmaker development ("SVE"), reached as the user reaches them: six
// matches of a real season priced on the betting grid, "Integrali",
// "Scomposizione", the groups of four and five ticked, two bookmakers' odds
// typed for every match, a stake tax and a bonus chosen in their lists, then
// a reduction, a unit stake, "Stabilizza Resa", "SVE", "Annulla
// Stabilizzazione" and "Annulla SVE" pressed in several orders, at taxes 0,
// 3 and 10 with and without a bonus, in both languages.
//
// In every state the window reaches, every figure of the panel and of the
// printed summary follows the bets in force: the number of bets, the total
// to pay, the least and the greatest win of a single bet and their yields on
// that total. A bet's win is its odds times its stake without the tax, with
// the bonus of the list (none under SVE: the bookmakers' own bonus is in the
// odds they pay); a stake the unit stake gives carries the tax, and the total
// to pay is the sum of those stakes; a stabilised stake carries none, and
// the total to pay adds the tax to their sum. The printed bets add up to the
// total to pay the same way and win the least and the greatest win; the tax
// list shows the tax the stakes carry. What the window announces is the
// state of its bets: under "Annulla SVE" every bet is on its best
// bookmaker, otherwise on none; under "Annulla Stabilizzazione" the stakes
// are stabilised, otherwise each is the unit stake with its tax. Undoing
// gives back the figures and the bets of before.
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/runtime/cents.h"
#include "shell/mod_var.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/pointer.h"

using qd::betting::ui::frmquadrivo;
using qd::decomposition::BetRecord;
using qd::decomposition::ui::form_scomp;

namespace {

QString tr_it(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }
QString amount(double v) { return QString::fromStdString(qd::decomposition::amount_number(v)); }

// The panel as the window shows it.
struct Figures {
    QString bets, total, min, max, yield_min, yield_max, total_win, total_yield;
    bool operator==(const Figures&) const = default;
};

Figures shown(const form_scomp& s) {
    const auto& p = s.panel;
    return {p.lblscomgen->text(), p.lbltotoalescomm0->text(), p.lblvinmin->text(), p.lblvinmax->text(),
            p.lblresamin->text(), p.lblresamax->text(),     p.lblvinmaxott->text(), p.lblresatotale->text()};
}

QString describe(const Figures& f) {
    return QString("bets %1, total %2, min %3, max %4, yields %5 / %6, total win %7 (%8)")
        .arg(f.bets, f.total, f.min, f.max, f.yield_min, f.yield_max, f.total_win, f.total_yield);
}

// The six figures that follow the bets (the total possible win aside).
Figures summary_of(Figures f) {
    f.total_win.clear();
    f.total_yield.clear();
    return f;
}

// The bets in force, in the order the figures walk them: the reduced bets
// while a reduction is applied, else every bet of the ticked groups.
std::vector<const BetRecord*> bets_in_force(form_scomp& s) {
    std::vector<const BetRecord*> out;
    const auto& state = s.odds_reduction().state;
    if (state.reduction == qd::decomposition::ReductionMode::Applied) {
        const auto& table = s.model().groups[static_cast<std::size_t>(state.reduced_k - 2)].table;
        for (std::uint32_t b : state.reduced_bets) out.push_back(&table[b - 1]);
        return out;
    }
    for (const auto& g : s.model().groups)
        if (g.ticked && g.enabled)
            for (const BetRecord& b : g.table) out.push_back(&b);
    return out;
}

std::vector<std::string> state_strings(const std::vector<const BetRecord*>& bets) {
    std::vector<std::string> out;
    for (const BetRecord* b : bets) out.push_back(qd::decomposition::state_string(*b));
    return out;
}

// What the window announces of its bets.
struct Announced {
    bool sve = false;         // "Annulla SVE"
    bool stabilised = false;  // "Annulla Stabilizzazione" shown
};

Announced announced(form_scomp& s) {
    return {s.odds_reduction().Command5->text() == tr_it("Annulla SVE"), s.panel.Command18->isVisible()};
}

// The figures of these bets at stake tax `tax` and bonus `bonus` (%).
Figures expected(const std::vector<const BetRecord*>& bets, int tax, double bonus, const Announced& a) {
    const double b = a.sve ? 0.0 : bonus;
    using qd::rt::Cents;
    __int128 stakes = 0;  // ten-thousandths: the stakes as the bets hold them
    Cents lo, hi;
    double cents = 0.0;  // stabilised stakes are whole cents
    bool first = true;
    for (const BetRecord* bet : bets) {
        // The win on the stake without its tax (the unit stake it was made
        // from) rounded once to the cent, an exact half to the even cent.
        const double stake = bet->stake().value();
        const Cents net = *qd::rt::nearest_cents(a.stabilised ? stake : stake * 100.0 / (100.0 + tax));
        const Cents w = qd::betting::bet_win(net, *qd::rt::nearest_cents(bet->odds()), *qd::rt::nearest_cents(b));
        if (first || w < lo) lo = w;
        if (first || w > hi) hi = w;
        first = false;
        stakes += bet->stake().count();
        cents += std::round(stake * 100.0) / 100.0;
    }
    // Stabilised, the tax on top of the stakes' sum, rounded once (half to even).
    const double pay = a.stabilised ? qd::rt::divide_half_even(std::llround(cents * 100.0) * (100 + tax), 100) / 100.0
                                    : static_cast<double>(qd::rt::divide_half_even(stakes, 100)) / 100.0;
    Figures e;
    e.bets = QString::number(bets.size());
    e.total = amount(pay);
    e.min = QString::fromStdString(qd::rt::amount_text(lo));
    e.max = QString::fromStdString(qd::rt::amount_text(hi));
    // Each yield the win as shown on the total paid.
    e.yield_min = amount(lo.value() * 100.0 / pay - 100.0);
    e.yield_max = amount(hi.value() * 100.0 / pay - 100.0);
    return e;
}

using qd::test::printed;

QString value_of(const std::vector<std::string>& texts, const QString& label) {
    return QString::fromStdString(qd::test::value_of(texts, label.toStdString()));
}

using qd::test::PrintedBets;
using qd::test::printed_bets;

// The roads through the development: what is pressed after the groups, the
// amounts, the reduction and a first "Stabilizza Resa" are set.
enum class Road {
    SveThenUndo,                 // SVE, Annulla SVE
    SveThenUnitStake,            // SVE, another unit stake, Annulla SVE
    SveThenStabilise,            // SVE, Stabilizza Resa, Annulla SVE
    SveStabiliseThenUnstabilise, // SVE, Stabilizza Resa, Annulla Stabilizzazione, Annulla SVE
    SveThenUnstabilise,          // (stabilised) SVE, Annulla Stabilizzazione, Annulla SVE
};

}  // namespace

class FormScompSveFiguresTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    qd::test::FootballSeason season_;

    // `events` matches of match day 5 (of one league, or of two for more
    // than ten) priced on the betting grid and decomposed, nothing ticked.
    form_scomp* opened(int events) {
        if (events > 10) {
            // A second league slot holding the same season.
            qd::test::archive_league(program_.dir->str(), "B", "2021/2022", season_);
            qd::test::rebuild_lists(program_.dir->str());
        }
        frmquadrivo* w = qd::test::search_by_match_day(5, events > 10 ? 2 : 1);
        if (!w) return nullptr;
        static const char* odds[] = {"1,80", "2,05", "1,95", "2,20", "1,70", "2,10"};
        for (int r = 2; r <= events + 1; ++r)
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[(r - 2) % 6]);
        return qd::test::decompose(*w);
    }

    // Six matches of match day 5 priced on the betting grid and decomposed;
    // the groups of four and five ticked; for every match the odds of two
    // bookmakers typed in its odds panel, each paying some matches better.
    form_scomp* decomposed() {
        form_scomp* s = opened(6);
        if (!s) return nullptr;
        QTest::mouseClick(s->Check1[2], Qt::LeftButton);  // groups of 4
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);  // groups of 5
        return qd::test::type_two_bookmakers_odds(*s) ? s : nullptr;
    }

    static void print(form_scomp* s, int option) {
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        s->Option1[static_cast<std::size_t>(option)]->setChecked(true);
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
    }

    // The printed summary carries the window's figures and the tax in
    // force; the printed bets are the bets in force: as many, adding up to
    // the total to pay (the tax added to stabilised stakes), winning its
    // least and greatest win.
    void check_printout(form_scomp* s, int tax, const Announced& a) {
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        print(s, 1);
        const std::vector<std::string> texts = printed(*rec);
        const auto& p = s->panel;
        QCOMPARE(value_of(texts, tr_it("Tassa sulla Puntata (%)")), QString::number(tax));
        QCOMPARE(value_of(texts, tr_it("Totale da pagare")), p.lbltotoalescomm0->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Vincita Minima x Sing. Scomm.")), p.lblvinmin->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Vincita Massima  x Sing. Scomm.")), p.lblvinmax->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Resa Minima (%)")), p.lblresamin->text());
        const PrintedBets bets = printed_bets(texts);
        QCOMPARE(QString::number(bets.stakes.size()), p.lblscomgen->text());
        double sum = 0;
        for (double v : bets.stakes) sum += v;
        // Stabilised, the tax on top of the stakes' sum, rounded once (half to even).
        if (a.stabilised) sum = qd::rt::divide_half_even(std::llround(sum * 100.0) * (100 + tax), 100) / 100.0;
        QCOMPARE(amount(sum), p.lbltotoalescomm0->text());
        QVERIFY(!bets.wins.empty());
        QCOMPARE(amount(*std::min_element(bets.wins.begin(), bets.wins.end())), p.lblvinmin->text());
        QCOMPARE(amount(*std::max_element(bets.wins.begin(), bets.wins.end())), p.lblvinmax->text());
    }

    // One state of the window: the figures of the panel and of the paper
    // against the bets in force, the bets against what the window announces.
    void check_state(form_scomp* s, const char* step, int tax, double bonus) {
        const Announced a = announced(*s);
        const std::vector<const BetRecord*> bets = bets_in_force(*s);
        QVERIFY2(!bets.empty(), step);
        // The tax list shows the tax the stakes carry; it is held while SVE is in force.
        QVERIFY2(s->cmbtassap->Text() == QString::number(tax), step);
        QVERIFY2(s->cmbtassap->isEnabled() == !a.sve, step);
        for (const BetRecord* b : bets) {
            QVERIFY2((b->bookmaker() != 0) == a.sve, qPrintable(QString("%1: bet %2").arg(step).arg(
                                                       QString::fromStdString(qd::decomposition::state_string(*b)))));
        }
        if (!a.stabilised) {
            // Every stake is the unit stake with the tax.
            const float unit = static_cast<float>(qd::test::amount_of(s->cmbScomm->Text().toStdString()));
            const QString stake = amount(unit + unit * tax / 100.0);
            for (const BetRecord* b : bets) QVERIFY2(amount(b->stake().value()) == stake, step);
        } else {
            // Stabilised stakes differ from bet to bet.
            QVERIFY2(std::any_of(bets.begin(), bets.end(), [&](const BetRecord* b) { return b->stake() != bets[0]->stake(); }),
                     step);
        }
        const Figures now = summary_of(shown(*s)), want = expected(bets, tax, bonus, a);
        QVERIFY2(now == want, qPrintable(QString(step) + ": shown " + describe(now) + "; bets in force " + describe(want)));
        check_printout(s, tax, a);
    }

    void choose(form_scomp* s, qd::ui::ComboBox* list, const QString& text) {
        const int i = list->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        list->setListIndex(i);
        QCOMPARE(list->Text(), text);
        Q_UNUSED(s);
    }

private slots:
    void initTestCase() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        season_ = qd::test::load_football_season(it1);
        qd::test::register_football_road();
    }
    void cleanup() { program_.close(); }

    void figures_follow_the_bets_through_sve_and_its_undo_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("tax");
        QTest::addColumn<int>("bonus");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("stabilised");
        QTest::addColumn<int>("road");
        const struct {
            const char* language;
            int tax, bonus;
            bool reduced, stabilised;
            Road road;
        } rows[] = {
            {"italiano", 0, 0, true, true, Road::SveThenUndo},
            {"italiano", 0, 0, false, false, Road::SveThenUndo},
            {"italiano", 0, 0, false, true, Road::SveThenUndo},
            {"inglese", 0, 0, true, true, Road::SveThenUndo},
            {"inglese", 0, 0, false, false, Road::SveThenUndo},
            {"inglese", 0, 0, false, true, Road::SveThenUndo},
            {"italiano", 3, 0, false, false, Road::SveThenUndo},
            {"italiano", 3, 10, true, false, Road::SveThenUndo},
            {"italiano", 3, 0, false, true, Road::SveThenUndo},
            {"italiano", 10, 10, false, true, Road::SveThenUndo},
            {"italiano", 3, 0, true, true, Road::SveThenUndo},
            {"inglese", 3, 10, false, true, Road::SveThenUndo},
            {"italiano", 0, 10, false, false, Road::SveThenUnitStake},
            {"italiano", 3, 0, false, false, Road::SveThenUnitStake},
            {"italiano", 3, 0, true, false, Road::SveThenUnitStake},
            {"italiano", 10, 10, false, false, Road::SveThenUnitStake},
            {"inglese", 10, 0, true, false, Road::SveThenUnitStake},
            {"italiano", 0, 0, false, false, Road::SveThenStabilise},
            {"italiano", 3, 0, false, false, Road::SveThenStabilise},
            {"italiano", 10, 10, false, false, Road::SveThenStabilise},
            {"italiano", 3, 0, true, false, Road::SveThenStabilise},
            {"italiano", 3, 10, false, false, Road::SveStabiliseThenUnstabilise},
            {"italiano", 3, 0, false, true, Road::SveThenUnstabilise},
            {"italiano", 10, 0, true, true, Road::SveThenUnstabilise},
        };
        const char* roads[] = {"SVE, Annulla SVE", "SVE, unit stake, Annulla SVE", "SVE, Stabilizza Resa, Annulla SVE",
                               "SVE, Stabilizza Resa, Annulla Stabilizzazione, Annulla SVE",
                               "SVE, Annulla Stabilizzazione, Annulla SVE"};
        for (const auto& r : rows) {
            const QString name = QString("%1, tax %2, bonus %3, %4%5: %6")
                                     .arg(r.language)
                                     .arg(r.tax)
                                     .arg(r.bonus)
                                     .arg(r.reduced ? "reduced" : "integral")
                                     .arg(r.stabilised ? " stabilised" : "")
                                     .arg(roads[static_cast<int>(r.road)]);
            QTest::newRow(qPrintable(name)) << QString(r.language) << r.tax << r.bonus << r.reduced << r.stabilised
                                            << static_cast<int>(r.road);
        }
    }
    void figures_follow_the_bets_through_sve_and_its_undo() {
        QFETCH(QString, language);
        QFETCH(int, tax);
        QFETCH(int, bonus);
        QFETCH(bool, reduced);
        QFETCH(bool, stabilised);
        QFETCH(int, road);
        const auto way = static_cast<Road>(road);
        QCOMPARE(program_.open(season_, language.toStdString(), QD_LANG_MDB), QString());
        form_scomp* s = decomposed();
        QVERIFY(s);
        QCOMPARE(s->model().n(), 6);
        auto& part = s->odds_reduction();
        QVERIFY(s->Check1[2]->isChecked() && s->Check1[3]->isChecked());
        choose(s, s->cmbtassap, QString::number(tax));
        choose(s, s->cmbbonus, amount(bonus));
        if (QTest::currentTestFailed()) return;

        const bool stabilising = stabilised || way == Road::SveThenStabilise || way == Road::SveStabiliseThenUnstabilise;
        if (reduced) {
            // "1 [4] con 5 Risultati su 6", unit stake 2,00.
            int item = -1;
            for (std::size_t i = 0; i < part.state.choices.size(); ++i)
                if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
            QVERIFY(item > 0);
            part.Combo1->setListIndex(item);
            QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
            QCOMPARE(part.state.reduction, qd::decomposition::ReductionMode::Applied);
            s->cmbScomm->setListIndex(38);
            QCOMPARE(s->cmbScomm->Text(), QString("2,00"));
        } else if (stabilising) {
            // Only the fives: on these odds every fourfold and fivefold
            // together cannot all win more than they cost.
            QTest::mouseClick(s->Check1[2], Qt::LeftButton);
            QVERIFY(!s->Check1[2]->isChecked());
        }
        const auto stabilise = [&] {
            QTest::mouseClick(s->panel.Command13, Qt::LeftButton);
            for (const auto& c : program_.services->calls_of("message_box")) QFAIL(qPrintable(c.text));
            QVERIFY(s->panel.Command18->isVisible());
            QVERIFY(s->model().stabilised());
        };
        const auto sve = [&] { QTest::mouseClick(part.Command5, Qt::LeftButton); };
        if (stabilised) stabilise();
        if (QTest::currentTestFailed()) return;
        check_state(s, "before", tax, bonus);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(announced(*s).stabilised, stabilised);
        const Figures before = shown(*s);
        const std::vector<std::string> bets_before = state_strings(bets_in_force(*s));

        // "SVE": every bet on the bookmaker that pays it most.
        sve();
        QCOMPARE(part.Command5->text(), tr_it("Annulla SVE"));
        QVERIFY(program_.services->calls_of("message_box").empty());
        QVERIFY(state_strings(bets_in_force(*s)) != bets_before);
        check_state(s, "SVE", tax, bonus);
        if (QTest::currentTestFailed()) return;
        const Figures developed = shown(*s);

        switch (way) {
            case Road::SveThenUndo:
                break;
            case Road::SveThenUnitStake: {
                // Another unit stake: the bets at that stake, still on their best bookmakers.
                s->cmbScomm->setListIndex(reduced ? 58 : 38);
                QCOMPARE(s->cmbScomm->Text(), QString(reduced ? "3,00" : "2,00"));
                QCOMPARE(part.Command5->text(), tr_it("Annulla SVE"));
                check_state(s, "SVE, unit stake", tax, bonus);
                break;
            }
            case Road::SveThenStabilise:
            case Road::SveStabiliseThenUnstabilise:
                // The stakes stabilised on the odds of the best bookmakers.
                stabilise();
                if (QTest::currentTestFailed()) return;
                check_state(s, "SVE, stabilised", tax, bonus);
                if (way == Road::SveThenStabilise) break;
                QTest::mouseClick(s->panel.Command18, Qt::LeftButton);
                QVERIFY(!s->panel.Command18->isVisible());
                check_state(s, "SVE, stabilised, undone", tax, bonus);
                QCOMPARE(shown(*s), developed);
                break;
            case Road::SveThenUnstabilise:
                QTest::mouseClick(s->panel.Command18, Qt::LeftButton);
                QVERIFY(!s->panel.Command18->isVisible());
                check_state(s, "stabilised, SVE, stabilisation undone", tax, bonus);
                break;
        }
        if (QTest::currentTestFailed()) return;

        // "Annulla SVE": the bets and every figure as before, when nothing
        // else changed since "SVE".
        sve();
        QCOMPARE(part.Command5->text(), tr_it("SVE"));
        check_state(s, "Annulla SVE", tax, bonus);
        if (QTest::currentTestFailed()) return;
        if (way == Road::SveThenUndo || way == Road::SveThenStabilise || way == Road::SveStabiliseThenUnstabilise) {
            QCOMPARE(state_strings(bets_in_force(*s)), bets_before);
            const Figures after = shown(*s);
            QVERIFY2(after == before, qPrintable("after " + describe(after) + "; before " + describe(before)));
            QCOMPARE(s->panel.Command18->isVisible(), stabilised);
        }
        if (reduced && stabilised && way == Road::SveThenUndo) {
            QVERIFY(s->model().stabilised());
            QCOMPARE(s->lblridotte[12]->text(), QString::number(bets_before.size()));
        }
    }

    // "SVE" with no bet developed (no group ticked) is refused with the
    // message that there is no bet to develop, also when the groups of
    // twenty events would hold far more than 20.000 bets; nothing changes.
    void sve_with_no_group_ticked_is_refused_data() {
        QTest::addColumn<int>("events");
        QTest::newRow("six events") << 6;
        QTest::newRow("twenty events") << 20;
    }
    void sve_with_no_group_ticked_is_refused() {
        QFETCH(int, events);
        QCOMPARE(program_.open(season_, "italiano", QD_LANG_MDB), QString());
        form_scomp* s = opened(events);
        QVERIFY(s);
        QCOMPARE(s->model().n(), events);
        for (QCheckBox* c : s->Check1) QVERIFY(!c->isChecked());
        auto& part = s->odds_reduction();
        const Figures before = shown(*s);
        program_.services->calls.clear();
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        const auto messages = program_.services->calls_of("message_box");
        QCOMPARE(messages.size(), std::size_t{1});
        QCOMPARE(messages[0].text, tr_it("Non ci sono scommesse valide cui applicare lo Sviluppo a Vantaggio Economico."));
        QCOMPARE(part.Command5->text(), tr_it("SVE"));
        QCOMPARE(s->model().sve, qd::decomposition::SveMode::Off);
        QVERIFY(s->cmbtassap->isEnabled());
        QCOMPARE(shown(*s), before);
    }
};

QTEST_MAIN(FormScompSveFiguresTest)
#include "form_scomp_sve_figures_test.moc"
