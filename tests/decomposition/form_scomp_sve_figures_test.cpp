// The summary figures of the football decomposition window around the
// best-bookmaker development ("SVE"), reached as the user reaches them: six
// matches of a real season priced on the betting grid, "Integrali",
// "Scomposizione", the groups of four and five ticked, two bookmakers' odds
// typed for every match, then a reduction, a unit stake, "Stabilizza Resa",
// "SVE" and "Annulla SVE" pressed, in both languages; the integral
// development the same way, at its unit stake and stabilised. Every figure
// of the panel and of the printed summary follows the bets in force: the
// number of bets, the total to pay (the sum of their stakes, as the
// development prints them), the least and the greatest win of a single bet
// and their yields on that total; undoing the development gives back the
// figures and the bets of before.
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "shell/mod_var.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/pointer.h"

using qd::betting::ui::frmquadrivo;
using qd::decomposition::BetRecord;
using qd::decomposition::ui::form_scomp;

namespace {

QString tr_it(const char* italian) { return QString::fromStdString(mod_var::translate_text(italian)); }
std::string amount(double v) { return qd::decomposition::amount_number(v); }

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

// The bets in force, in the order the figures walk them.
struct InForce {
    std::vector<const BetRecord*> bets;
};

InForce reduced_bets(form_scomp& s) {
    InForce f;
    const auto& state = s.odds_reduction().state;
    const auto& table = s.model().groups[static_cast<std::size_t>(state.reduced_k - 2)].table;
    for (std::uint32_t b : state.reduced_bets) f.bets.push_back(&table[b - 1]);
    return f;
}

InForce ticked_bets(form_scomp& s) {
    InForce f;
    for (const auto& g : s.model().groups)
        if (g.ticked && g.enabled)
            for (const BetRecord& b : g.table) f.bets.push_back(&b);
    return f;
}

// What the figures must read for these bets (stake tax 0, bonus 0): the sum
// of the stakes to pay, the least and greatest stake x odds, their yields
// on that sum.
Figures expected(const InForce& f) {
    float sum = 0.0f, lo = 0.0f, hi = 0.0f;
    bool first = true;
    for (const BetRecord* b : f.bets) {
        const float w = b->odds * b->stake;
        if (first || w < lo) lo = w;
        if (first || w > hi) hi = w;
        first = false;
        sum += b->stake;
    }
    const double pay = static_cast<double>(sum);
    Figures e;
    e.bets = QString::number(f.bets.size());
    e.total = QString::fromStdString(amount(pay));
    e.min = QString::fromStdString(amount(lo));
    e.max = QString::fromStdString(amount(hi));
    e.yield_min = QString::fromStdString(amount(static_cast<double>(lo) * 100.0 / pay - 100.0));
    e.yield_max = QString::fromStdString(amount(static_cast<double>(hi) * 100.0 / pay - 100.0));
    return e;
}

// The six figures that follow the bets (the total possible win aside).
Figures summary_of(Figures f) {
    f.total_win.clear();
    f.total_yield.clear();
    return f;
}

std::vector<std::string> state_strings(const InForce& f) {
    std::vector<std::string> out;
    for (const BetRecord* b : f.bets) out.push_back(qd::decomposition::state_string(*b));
    return out;
}

using qd::test::printed;

QString value_of(const std::vector<std::string>& texts, const QString& label) {
    return QString::fromStdString(qd::test::value_of(texts, label.toStdString()));
}

double number_of(std::string text) {
    std::erase(text, '.');
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
}

// The stakes and the wins the printed development shows for its bets.
struct PrintedBets {
    std::vector<double> stakes, wins;
};
PrintedBets printed_bets(const std::vector<std::string>& texts) {
    PrintedBets out;
    const std::string bet = tr_it("Scommessa n.").toStdString();
    const std::string stake = tr_it("   -   Importo €").toStdString() + " ";
    const std::string win = tr_it("Vincita €").toStdString() + " ";
    for (const std::string& t : texts) {
        if (t.rfind(bet, 0) == 0 && t.find(stake) != std::string::npos)
            out.stakes.push_back(number_of(t.substr(t.find(stake) + stake.size())));
        else if (t.rfind(win, 0) == 0)
            out.wins.push_back(number_of(t.substr(win.size())));
    }
    return out;
}

}  // namespace

class FormScompSveFiguresTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    qd::test::FootballSeason season_;

    // Six matches of match day 5 priced on the betting grid and decomposed;
    // the groups of four and five ticked; for every match the odds of two
    // bookmakers typed in its odds panel, each paying some matches better.
    form_scomp* decomposed() {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        static const char* odds[] = {"1,80", "2,05", "1,95", "2,20", "1,70", "2,10"};
        for (int r = 2; r <= 7; ++r)
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[r - 2]);
        form_scomp* s = qd::test::decompose(*w);
        if (!s) return nullptr;
        QTest::mouseClick(s->Check1[2], Qt::LeftButton);  // groups of 4
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);  // groups of 5
        auto& part = s->odds_reduction();
        static const char* first[] = {"1,85", "2,00", "2,05", "2,10", "1,75", "2,30"};
        static const char* second[] = {"1,90", "2,15", "1,90", "2,25", "1,65", "2,05"};
        for (int r = 1; r <= 6; ++r) {
            qd::test::double_click(s->lbldesc[static_cast<std::size_t>(r)]);
            if (!part.Framequote->isVisible()) return nullptr;
            if (r == 1) {
                QTest::keyClicks(part.txtbkm[0], "Alfa");
                QTest::keyClicks(part.txtbkm[1], "Beta");
            }
            for (auto [box, text] : {std::pair{part.txtquota[0], first[r - 1]}, std::pair{part.txtquota[1], second[r - 1]}}) {
                box->clear();
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(part.Command6, Qt::LeftButton);
            if (part.Framequote->isVisible()) return nullptr;
        }
        return s;
    }

    static void print(form_scomp* s, int option) {
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        s->Option1[static_cast<std::size_t>(option)]->setChecked(true);
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
    }

    // The printed summary carries the window's figures; the printed bets
    // (when `development`) add up to its total to pay and win its least and
    // greatest win.
    void check_printout(form_scomp* s, int option, bool development) {
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        print(s, option);
        const std::vector<std::string> texts = printed(*rec);
        const auto& p = s->panel;
        QCOMPARE(value_of(texts, tr_it("Totale da pagare")), p.lbltotoalescomm0->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Vincita Minima x Sing. Scomm.")), p.lblvinmin->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Vincita Massima  x Sing. Scomm.")), p.lblvinmax->text() + " €");
        QCOMPARE(value_of(texts, tr_it("Resa Minima (%)")), p.lblresamin->text());
        if (!development) return;
        const PrintedBets bets = printed_bets(texts);
        QCOMPARE(QString::number(bets.stakes.size()), p.lblscomgen->text());
        double sum = 0;
        for (double v : bets.stakes) sum += v;
        QCOMPARE(QString::fromStdString(amount(sum)), p.lbltotoalescomm0->text());
        QVERIFY(!bets.wins.empty());
        QCOMPARE(QString::fromStdString(amount(*std::min_element(bets.wins.begin(), bets.wins.end()))),
                 p.lblvinmin->text());
        QCOMPARE(QString::fromStdString(amount(*std::max_element(bets.wins.begin(), bets.wins.end()))),
                 p.lblvinmax->text());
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
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("stabilised");
        for (const char* language : {"italiano", "inglese"}) {
            const std::string l(language);
            QTest::newRow((l + ", reduced and stabilised").c_str()) << QString(language) << true << true;
            QTest::newRow((l + ", integral").c_str()) << QString(language) << false << false;
            QTest::newRow((l + ", integral stabilised").c_str()) << QString(language) << false << true;
        }
    }
    void figures_follow_the_bets_through_sve_and_its_undo() {
        QFETCH(QString, language);
        QFETCH(bool, reduced);
        QFETCH(bool, stabilised);
        program_.open(season_, language.toStdString(), QD_LANG_MDB);
        form_scomp* s = decomposed();
        QVERIFY(s);
        QCOMPARE(s->model().n(), 6);
        auto& part = s->odds_reduction();
        QVERIFY(s->Check1[2]->isChecked() && s->Check1[3]->isChecked());

        if (reduced) {
            // "1 [4] con 5 Risultati su 6", unit stake 2,00, "Stabilizza Resa".
            int item = -1;
            for (std::size_t i = 0; i < part.state.choices.size(); ++i)
                if (part.state.choices[i].k == 4 && part.state.choices[i].g == 5) item = static_cast<int>(i + 1);
            QVERIFY(item > 0);
            part.Combo1->setListIndex(item);
            QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
            QCOMPARE(part.state.reduction, qd::decomposition::ReductionMode::Applied);
            s->cmbScomm->setListIndex(38);
            QCOMPARE(s->cmbScomm->Text(), QString("2,00"));
        }
        if (stabilised && !reduced) {
            // Only the fives: on these odds every fourfold and fivefold
            // together cannot all win more than they cost.
            QTest::mouseClick(s->Check1[2], Qt::LeftButton);
            QVERIFY(!s->Check1[2]->isChecked());
        }
        if (stabilised) {
            QTest::mouseClick(s->panel.Command13, Qt::LeftButton);
            for (const auto& c : program_.services->calls_of("message_box")) QFAIL(qPrintable(c.text));
            if (reduced) QCOMPARE(part.state.stakes, qd::decomposition::ReducedStakes::Stabilised);
            QVERIFY(s->panel.Command18->isVisible());
        }
        auto in_force = [&] { return reduced ? reduced_bets(*s) : ticked_bets(*s); };
        const int bets = reduced ? static_cast<int>(part.state.reduced_bets.size()) : stabilised ? 6 : 21;
        QCOMPARE(static_cast<int>(in_force().bets.size()), bets);
        // The stakes differ from bet to bet once stabilised.
        if (stabilised) {
            const InForce f = in_force();
            QVERIFY(std::any_of(f.bets.begin(), f.bets.end(), [&](const BetRecord* b) { return b->stake != f.bets[0]->stake; }));
        }
        const Figures before = shown(*s);
        QCOMPARE(summary_of(before), expected(in_force()));
        const std::vector<std::string> bets_before = state_strings(in_force());

        // "SVE": every bet on the bookmaker that pays it most.
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), tr_it("Annulla SVE"));
        QVERIFY(program_.services->calls_of("message_box").empty());
        QVERIFY(state_strings(in_force()) != bets_before);
        const Figures sve = shown(*s);
        QVERIFY2(summary_of(sve) == expected(in_force()),
                 qPrintable("shown " + describe(sve) + "; bets in force " + describe(expected(in_force()))));
        check_printout(s, 1, true);

        // "Annulla SVE": the bets and every figure as before.
        QTest::mouseClick(part.Command5, Qt::LeftButton);
        QCOMPARE(part.Command5->text(), tr_it("SVE"));
        QCOMPARE(state_strings(in_force()), bets_before);
        const Figures after = shown(*s);
        QVERIFY2(after == before, qPrintable("after " + describe(after) + "; before " + describe(before)));
        QCOMPARE(s->panel.Command18->isVisible(), stabilised);
        if (reduced) {
            QCOMPARE(part.state.stakes, qd::decomposition::ReducedStakes::Stabilised);
            QCOMPARE(s->lblridotte[12]->text(), QString::number(bets));
        }
        check_printout(s, 1, true);
    }
};

QTEST_MAIN(FormScompSveFiguresTest)
#include "form_scomp_sve_figures_test.moc"
