// The printouts of the football decomposition window offscreen, reached as
// the user reaches them: a match day of a real season searched in the league
// chooser, nine matches priced on the betting grid, "Integrali",
// "Scomposizione", groups ticked, a reduction, "Stampa" and the print panel's
// "Stampa". What is printed is read back: the bets, amounts and
// guarantee the window shows, the reduced bets listed, the archived date of
// every match. "Riepilogo + Sviluppo" gives two documents, a refused range
// prints nothing, a printer that fails is told and leaves the window usable.
#include <QCheckBox>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;

namespace {

using qd::test::printed;

// Whether a printed text is the match `whole`, itself or cut to its cell
// with a mark of the cut (the last character).
bool shows_match(const std::string& text, const std::string& whole) {
    if (text == whole) return true;
    std::size_t cut = text.size();
    while (cut > 0 && (static_cast<unsigned char>(text[cut - 1]) & 0xC0) == 0x80) --cut;
    if (cut == 0) return false;
    --cut;  // the mark's first byte
    return cut >= 8 && cut < whole.size() && whole.compare(0, cut, text, 0, cut) == 0;
}

// The texts of each document printed, in order.
std::vector<std::vector<std::string>> documents(const qd::print::RecordingSurface& rec) {
    std::vector<std::vector<std::string>> out(1);
    for (const auto& op : rec.ops()) {
        if (const auto* t = std::get_if<qd::print::TextOp>(&op)) out.back().push_back(t->text);
        if (std::holds_alternative<qd::print::EndDocOp>(op)) out.emplace_back();
    }
    out.pop_back();
    return out;
}

int count_starting(const std::vector<std::string>& texts, const std::string& prefix) {
    int n = 0;
    for (const auto& t : texts) n += t.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The value printed beside a label of the summary's data boxes.
QString value_of(const std::vector<std::string>& texts, const std::string& label) {
    return QString::fromStdString(qd::test::value_of(texts, label));
}

// The texts that read as dates dd/mm/yyyy.
std::vector<std::string> dates(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts)
        if (t.size() == 10 && t[2] == '/' && t[5] == '/') out.push_back(t);
    return out;
}

}  // namespace

class FormScompPrintTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;

    // Nine matches of match day 5 of the 2021-22 Serie A priced on the betting
    // grid, decomposed; the groups of 3 ticked.
    form_scomp* decomposed() {
        frmquadrivo* w = qd::test::search_by_match_day(5);
        if (!w) return nullptr;
        for (int r = 2; r <= 10; ++r) {
            static const char* odds[] = {"2,05", "1,80", "3,10"};
            qd::test::price_event(*w, r, 2, QString::number(10 + r), QString::number(100 + r), odds[r % 3]);
        }
        form_scomp* s = qd::test::decompose(*w);
        if (!s) return nullptr;
        QTest::mouseClick(s->Check1[1], Qt::LeftButton);  // groups of 3
        return s;
    }
    // The archived date of the match of each event row.
    std::vector<std::string> row_dates(form_scomp* s) const {
        std::vector<std::string> out;
        for (int r = 1; r <= s->model().n(); ++r) {
            const auto* m = qd::test::season_match(program_.season, s->lbldesc[static_cast<std::size_t>(r)]->text().toStdString());
            out.push_back(m && m->date ? qd::rt::format_dmy(*m->date) : "(no match " + std::to_string(r) + ")");
        }
        return out;
    }

    // "Stampa", the option, the range, the panel's "Stampa".
    static void print(form_scomp* s, int option, const QString& from = {}, const QString& to = {}) {
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        QVERIFY(s->pic_stampa->isVisible());
        s->Option1[static_cast<std::size_t>(option)]->setChecked(true);
        if (!from.isEmpty()) s->txtdalla->setText(from);
        if (!to.isEmpty()) s->txtalla->setText(to);
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        if (!program_.load_season()) QSKIP(qd::test::FootballProgram::kSeasonMissing);
        qd::test::register_football_road();
    }
    void init() { QCOMPARE(program_.open(), QString()); }
    void cleanup() { program_.close(); }

    // The summary of the integral development, then of the reduction with its
    // reduced development: every figure as the window shows it, the
    // guarantee, the reduced bets, the archived dates.
    void the_printouts_carry_the_windows_figures_guarantee_reduced_bets_and_dates() {
        form_scomp* s = decomposed();
        QVERIFY(s);
        QCOMPARE(s->model().frame2_tag, std::string("9"));
        s->cmbScomm->setListIndex(38);  // 2,00
        QCOMPARE(s->panel.lblscomgen->text(), QString("84"));
        QCOMPARE(s->panel.lbltotoalescomm0->text(), QString("168,00"));

        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        print(s, 0);  // "Riepilogo Scommesse"
        QCOMPARE(rec->documents_ended(), 1);
        std::vector<std::string> texts = printed(*rec);
        // The data boxes hold what the window shows.
        QCOMPARE(value_of(texts, "Scommesse Generate N."), s->panel.lblscomgen->text());
        QCOMPARE(value_of(texts, "Totale da pagare"), s->panel.lbltotoalescomm0->text() + " €");
        QCOMPARE(value_of(texts, "Importo Unitario Scommessa"), QString("2,00 €"));
        QCOMPARE(value_of(texts, "Vincita Minima x Sing. Scomm."), s->panel.lblvinmin->text() + " €");
        QCOMPARE(value_of(texts, "Vincita Massima  x Sing. Scomm."), s->panel.lblvinmax->text() + " €");
        QCOMPARE(value_of(texts, "Resa Minima (%)"), s->panel.lblresamin->text());
        QCOMPARE(value_of(texts, "Totale Vincita Possibile - Importo"), s->panel.lblvinmaxott->text() + " €");
        for (const QLabel* l : {s->panel.lblvinmin, s->panel.lblvinmax, s->panel.lblresamin, s->panel.lblvinmaxott})
            QVERIFY(!l->text().isEmpty());
        QVERIFY(!has(texts, " . . . "));
        // Every row with its match's date in the archive.
        const std::vector<std::string> expected = row_dates(s);
        for (const auto& d : expected) QVERIFY2(d.size() == 10, d.c_str());
        QCOMPARE(dates(texts), expected);
        QVERIFY(!has(texts, "TIPO DI RIDUZIONE APPLICATA"));

        // The groups of 5 ticked too; the triples reduced to those that hold
        // three right results whenever five are right.
        QTest::mouseClick(s->Check1[3], Qt::LeftButton);
        auto& part = s->odds_reduction();
        const QString guarantee(" 1 [3 ] con 5 Risultati su 9");
        int item = -1;
        QStringList items;
        for (int i = 1; i < part.Combo1->ListCount(); ++i) {
            items << part.Combo1->List(i);
            if (part.Combo1->List(i) == guarantee) item = i;
        }
        QVERIFY2(item > 0, qPrintable(items.join("|")));
        part.Combo1->setListIndex(item);
        QTest::mouseClick(part.cmdriduzione, Qt::LeftButton);
        const int reduced = s->lblridotte[12]->text().toInt();
        QCOMPARE(reduced, 13);
        QCOMPARE(s->panel.lblscomgen->text(), QString::number(reduced));
        QCOMPARE(s->panel.lbltotoalescomm0->text(), QString::number(2 * reduced) + ",00");

        rec->clear();
        print(s, 1);  // "Riepilogo + Sviluppo"
        QCOMPARE(rec->documents_ended(), 2);
        texts = printed(*rec);
        QVERIFY(has(texts, "TIPO DI RIDUZIONE APPLICATA"));
        QVERIFY(has(texts, "Min. " + guarantee.toStdString()));
        QCOMPARE(value_of(texts, "Scommesse Ridotte N."), QString::number(reduced));
        QCOMPARE(value_of(texts, "Totale da pagare"), s->panel.lbltotoalescomm0->text() + " €");
        QCOMPARE(value_of(texts, "Vincita Minima x Sing. Scomm."), s->panel.lblvinmin->text() + " €");
        QCOMPARE(dates(texts), expected);
        // The reduced development lists its bets, each of three matches.
        QCOMPARE(count_starting(texts, "Sviluppo Scommesse (Ridotto) - Totale Scommesse: " + std::to_string(reduced)), 1);
        QCOMPARE(count_starting(texts, "Scommessa n."), reduced);
        QCOMPARE(count_starting(texts, "Scommessa n. " + std::to_string(reduced) + " "), 1);
        const auto docs = documents(*rec);
        QCOMPARE(docs.size(), std::size_t{2});
        int rows_of_bets = 0;
        for (int r = 1; r <= 9; ++r)
            for (const auto& t : docs[1])
                rows_of_bets += shows_match(t, s->lbldesc[static_cast<std::size_t>(r)]->text().toStdString()) ? 1 : 0;
        QCOMPARE(rows_of_bets, reduced * 3);
        QVERIFY(!s->pic_stampa->isVisible());
        QVERIFY(s->Option1[1]->isChecked());
    }

    void summary_and_development_give_two_pdf_documents() {
        form_scomp* s = decomposed();
        QVERIFY(s);
        const fs::path folder = program_.dir->path() / "stampe";
        qd::print::ScopedPrinter printer(qd::print::make_pdf_folder_surface(folder));
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        QCOMPARE(s->txtdalla->text(), QString("1"));
        QCOMPARE(s->txtalla->text(), QString("84"));
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);  // "Riepilogo + Sviluppo"
        std::size_t pdfs = 0;
        for (const auto& e : fs::directory_iterator(folder)) pdfs += e.path().extension() == ".pdf";
        QCOMPARE(pdfs, std::size_t{2});
        QVERIFY(!s->ProgressBar1->isVisible());
        QVERIFY(!s->pic_stampa->isVisible());
    }

    void the_development_prints_the_range_asked_for() {
        form_scomp* s = decomposed();
        QVERIFY(s);
        QTest::mouseClick(s->Check1[0], Qt::LeftButton);  // the pairs too: 36 + 84
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        print(s, 2, "36", "37");  // development alone
        QCOMPARE(rec->documents_ended(), 1);
        QStringList titles;
        for (const auto& t : printed(*rec))
            if (t.rfind("Scommessa n.", 0) == 0) titles << QString::fromStdString(t);
        // Running 36 is the last pair, 37 the first triple.
        QCOMPARE(titles, QStringList({"Scommessa n. 36   -   Importo € 1,00", "Scommessa n. 37   -   Importo € 1,00"}));
        QVERIFY(has(printed(*rec), "Sviluppo Scommesse - Totale Scommesse: 120"));
    }

    void a_refused_range_or_a_failing_printer_is_told_and_the_window_stays() {
        form_scomp* s = decomposed();
        QVERIFY(s);
        const std::size_t before = program_.services->calls_of("message_box").size();
        auto rec = std::make_unique<qd::print::RecordingSurface>();
        rec->fail_on_finish(true);
        auto* recording = rec.get();
        qd::print::ScopedPrinter printer(std::move(rec));
        print(s, 2, "5", "3");
        QCOMPARE(program_.services->calls_of("message_box").size(), before + 1);
        QVERIFY(program_.services->calls_of("message_box").back().text.contains("non è corretto"));
        QVERIFY(s->pic_stampa->isVisible());
        QCOMPARE(recording->ops().size(), std::size_t{0});

        s->Option1[1]->setChecked(true);
        s->txtalla->setText("8");
        QTest::mouseClick(s->cmdstampa, Qt::LeftButton);
        // The summary failed: told once, the development not attempted.
        QCOMPARE(program_.services->calls_of("message_box").size(), before + 2);
        QVERIFY(program_.services->calls_of("message_box").back().text.startsWith("Impossibile stampare."));
        QCOMPARE(recording->documents_killed(), 1);
        QCOMPARE(recording->documents_ended(), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!s->ProgressBar1->isVisible());
        QVERIFY(!s->pic_stampa->isVisible());
    }
};

QTEST_MAIN(FormScompPrintTest)
#include "form_scomp_print_test.moc"
