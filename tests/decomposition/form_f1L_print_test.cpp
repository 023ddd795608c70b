// The Formula 1 decomposition window's print panel offscreen: the range it
// opens with, the integral development printed through the printer with its
// numbered pages, the filtered development when links exist, and a printer
// that fails.
#include <QElapsedTimer>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_f1L.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/decomposition/f1_handover.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_f1L;

namespace {

// Pilota1 .. Pilota<n> on the win at 2,00, coded 100 onwards.
std::vector<qd::test::F1Pick> drivers(int n) {
    // All drivers share one price, so tests that use this list check counts and texts, not
    // differences in odds.
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("Pilota" + std::to_string(i + 1));
    return qd::test::f1_win_picks(names, {"2,00"}, 100);
}

// kind is compared with op.index(), so the 0 and 1 passed by the tests depend on the order in
// which the recorded operation types are declared.
int count_ops(const qd::print::RecordingSurface& rec, std::size_t kind) {
    int n = 0;
    for (const auto& op : rec.ops()) n += op.index() == kind ? 1 : 0;
    return n;
}

// One link: a bet holds exactly one of display rows 1 and 2.
void link_exactly_one_of_first_two() {
    // Writes into the global tables, so a caller must run controllo_filtro() to apply the link and
    // reset the conditions afterwards. With four drivers it keeps the pairs 1-3, 1-4, 2-3 and 2-4
    // and drops 1-2 and 3-4; the group of four holds both rows and is dropped.
    auto& t = qd::betting::link_condition_tables();
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    t.link_hold_range[1] = {1, 1};
    // Goes through all twenty rows and not just the first two, so that events left in the others
    // are cleared.
    for (int r = 1; r <= 20; ++r) t.and_panel_events[1][1][static_cast<std::size_t>(r)] = static_cast<std::int16_t>(r <= 2 ? 4 : 0);
    t.and_panel_event_counts[1][1] = 2;
    t.has_admitted_hit_counts[1][1] = -1;
    // One hit is the admitted count: a bet with neither row or with both fails the link.
    t.admitted_hit_counts[1][1][1] = 1;
    t.admitted_link_totals(1) = 1;
}

// The text printed after the first one that begins with `label`.
QString text_after(const qd::print::RecordingSurface& rec, const std::string& label) {
    // Relies on texts() being in printing order, with a value recorded right after its label. The
    // loop stops one short of the end so that i + 1 exists, and an absent label comes back as a
    // readable message in the failed comparison.
    const auto texts = rec.texts();
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text.rfind(label, 0) == 0) return QString::fromStdString(texts[i + 1].text);
    return "(not printed: " + QString::fromStdString(label) + ")";
}

// rfind from position 0 matches only at the start of a text. Callers end a bet number with a space
// when it must be exact: "Scommessa n. 1" without it would also count 10 and 11.
int texts_starting(const qd::print::RecordingSurface& rec, const std::string& prefix) {
    int n = 0;
    for (const auto& t : rec.texts()) n += t.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

// The tests share one road: decompose() opens the window, Command1_Click() opens the panel,
// Option1 chooses what is printed, and cmdstampa_Click() sends it to the surface installed by
// ScopedPrinter. The recording is then read back instead of paper.
class FormF1LPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    // Holds the message boxes that the printing failures raise, read with calls_of().
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;

    // The drivers priced in the Formula 1 betting window and decomposed by its "Scomposizione".
    form_f1L* decompose(const std::vector<qd::test::F1Pick>& picks) {
        // Needs main_ shown and archive_folder set, both done by init(). A null result means the
        // road failed, so tests verify it first.
        return qd::test::decompose_f1(*main_, mod_var::archive_folder, picks);
    }

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        // The conditions are global and would otherwise carry a link from one test into the next.
        mod_var::reset_system_conditions();
        qd::test::register_f1_road();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        // Repeated after load() so that decompose() surely works in the temporary folder.
        mod_var::archive_folder = dir_->str() + "/";
    }
    void cleanup() {
        // A copy is walked because Unload() can alter the list of open forms.
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        // Removes the link a test may have set, even when that test stopped at a failed check.
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void integral_development_of_four_drivers_through_the_panel() {
        form_f1L* w = decompose(drivers(4));
        QVERIFY(w);
        // Four drivers give 6 doubles, 4 triples and 1 group of four: 11 bets.
        QCOMPARE(w->lblint[12]->text(), QString("11"));
        w->Command1_Click();
        QVERIFY(w->pic_stampa->isVisible());
        QCOMPARE(w->txtdalla->Text(), QString("1"));
        QCOMPARE(w->txtalla->Text(), QString("11"));
        w->Option1[2]->setChecked(true);
        // The surface is owned by the ScopedPrinter below, so this raw pointer may be read only
        // while that object lives.
        auto* rec = new qd::print::RecordingSurface;
        {
            qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
            // The bounds are inclusive and cut into two groups: bets 1 to 6 are doubles, 7 to 10
            // triples and 11 the group of four. So 2 to 10 prints five doubles and four triples,
            // nine bets under two headings.
            w->txtdalla->setText("2");
            w->txtalla->setText("10");
            w->cmdstampa_Click();
            QCOMPARE(rec->documents_ended(), 1);
            QCOMPARE(texts_starting(*rec, "Scommessa n."), 9);
            QCOMPARE(texts_starting(*rec, "Scommessa n. 2 "), 1);
            QCOMPARE(texts_starting(*rec, "Scommessa n. 10 "), 1);
            QCOMPARE(texts_starting(*rec, "Sviluppo in Gruppi da"), 2);  // the range ends in the triples
            QCOMPARE(texts_starting(*rec, "Pagina n. 1"), 1);
            // The title keeps the total of the whole development, 11, not the nine bets in the
            // range.
            QCOMPARE(texts_starting(*rec, "Sviluppo Scommesse - Totale Scommesse: 11"), 1);
        }
        QVERIFY(!w->pic_stampa->isVisible());
        // A finished print puts the choice back on the summary with development, although
        // Option1[2] was chosen above.
        QVERIFY(w->Option1[1]->isChecked());
        QVERIFY(!w->ProgressBar2->isVisible());
        // isVisibleTo() asks whether the button would show if its panel did; isVisible() would be
        // false here just because the panel is closed.
        QVERIFY(w->cmdstampa->isVisibleTo(w->pic_stampa));
        QCOMPARE(w->ProgressBar2->maximum(), 4);  // the last group printed: four triples
    }

    void a_failing_printer_is_told_and_the_buttons_come_back() {
        form_f1L* w = decompose(drivers(3));
        QVERIFY(w);
        w->Command1_Click();
        auto* rec = new qd::print::RecordingSurface;
        // The failure comes when the document is finished, so the bets have been sent by then but
        // documents_ended() stays at 0.
        rec->fail_on_finish(true);
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        w->Option1[2]->setChecked(true);
        w->cmdstampa_Click();
        const auto calls = services_->calls_of("message_box");
        QVERIFY(!calls.empty());
        QVERIFY(calls.back().text.startsWith("Impossibile stampare."));
        QCOMPARE(rec->documents_ended(), 0);
        // The button has to return and the progress bar to go after a failure too, or the panel
        // could not be used for another try.
        QVERIFY(w->cmdstampa->isVisibleTo(w->pic_stampa));
        QVERIFY(!w->ProgressBar2->isVisibleTo(w->pic_stampa));
    }

    // Four drivers, a link on the first two, the triples unticked: pairs keep
    // 4 bets; the group of four keeps none, so the filter unticks and
    // disables it.
    void summary_with_its_link_page_by_print_option() {
        // Option 0 prints the summary alone, 1 the summary and then the development as a second
        // document, 2 the development alone.
        const struct {
            int option;
            int documents;
            bool summary;
            int bets;
        } cases[] = {{0, 1, true, 0}, {1, 2, true, 4}, {2, 1, false, 4}};
        for (const auto& c : cases) {
            form_f1L* w = decompose(drivers(4));
            QVERIFY(w);
            // Set once the window exists; controllo_filtro() then makes it recount its groups
            // under the link.
            link_exactly_one_of_first_two();
            w->controllo_filtro();
            // The link also keeps two triples, 1-3-4 and 2-3-4, so without this line the filtered
            // total would be 6 instead of 4.
            w->Check1[1]->setChecked(false);
            QCOMPARE(w->lblfiltrate[12]->text(), QString("4"));
            w->Command1_Click();
            w->Option1[static_cast<std::size_t>(c.option)]->setChecked(true);
            auto* rec = new qd::print::RecordingSurface;
            {
                qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
                w->cmdstampa_Click();
                QCOMPARE(rec->documents_ended(), c.documents);
                QCOMPARE(texts_starting(*rec, "SISTEMA SCOMMESSE"), c.summary ? 1 : 0);
                // Only the filtered pairs are printed, 4 bets, and none when the summary goes
                // alone.
                QCOMPARE(texts_starting(*rec, "Scommessa n."), c.bets);
                if (c.summary) {
                    // Groups printed only when ticked and enabled; rows as shown.
                    QCOMPARE(texts_starting(*rec, "Gr. da 2"), 1);
                    QCOMPARE(texts_starting(*rec, "Gr. da 3"), 0);
                    QCOMPARE(texts_starting(*rec, "Gr. da 4"), 0);
                    // At least once and not exactly once, since the same recording also holds the
                    // link page and, for option 1, the development, where a name may come back.
                    for (int i = 1; i <= 4; ++i) QVERIFY(texts_starting(*rec, "Pilota" + std::to_string(i)) >= 1);
                    QCOMPARE(texts_starting(*rec, "Vincita Massima x Sing. Scomm."), 1);
                    QCOMPARE(texts_starting(*rec, "Scommesse Filtrate"), 1);
                    // The data boxes hold the figures the window shows.
                    QCOMPARE(text_after(*rec, "Scommesse Filtrate"), w->panel.lblscomgen->text());
                    QCOMPARE(w->panel.lblscomgen->text(), QString("4"));
                    // The window shows the bare amount; the printed box adds the euro sign.
                    QCOMPARE(text_after(*rec, "Totale da pagare"), w->panel.lbltotoalescomm0->text() + " €");
                    QCOMPARE(text_after(*rec, "Vincita Minima x Sing. Scomm."), w->panel.lblvinmin->text() + " €");
                    QCOMPARE(text_after(*rec, "Vincita Massima x Sing. Scomm."), w->panel.lblvinmax->text() + " €");
                    QVERIFY(!w->panel.lblvinmin->text().isEmpty());
                    // The link page follows the summary page.
                    QVERIFY(count_ops(*rec, 1) >= 1);
                }
            }
            QVERIFY(!w->pic_stampa->isVisible());
            // Qt Test calls cleanup() only after the whole function, so each case clears up for
            // itself: the next decompose() must not meet the old windows or the link. main_ is
            // kept and used again.
            for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mod_var::reset_system_conditions();
        }
    }

    void a_summary_the_printer_fails_ends_the_print() {
        form_f1L* w = decompose(drivers(3));
        QVERIFY(w);
        w->Command1_Click();
        auto* rec = new qd::print::RecordingSurface;
        rec->fail_on_finish(true);
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        // This option would print two documents, which shows whether the second is skipped after
        // the first fails.
        w->Option1[1]->setChecked(true);
        w->cmdstampa_Click();
        QCOMPARE(count_ops(*rec, 0), 1);  // the development did not follow
        QCOMPARE(texts_starting(*rec, "Scommessa n."), 0);
        const auto calls = services_->calls_of("message_box");
        // Exactly one message: the failure is told once and not again for the development. The
        // count also needs the road with three drivers to raise no message of its own.
        QCOMPARE(static_cast<int>(calls.size()), 1);
        QVERIFY(calls.back().text.startsWith("Impossibile stampare."));
        QVERIFY(!w->pic_stampa->isVisible());
    }

    void thirteen_drivers_every_group_in_one_document() {
        form_f1L* w = decompose(drivers(13));
        QVERIFY(w);
        w->Command1_Click();
        // The panel opens on the full range, here all groups from 2 to 13: 8192 - 13 - 1 = 8178.
        QCOMPARE(w->txtalla->Text(), QString("8178"));
        w->Option1[2]->setChecked(true);
        auto* rec = new qd::print::RecordingSurface;
        qd::print::ScopedPrinter printer{std::unique_ptr<qd::print::PrintSurface>(rec)};
        QElapsedTimer t;
        t.start();
        w->cmdstampa_Click();
        // The time is only reported; no limit is checked, so a slow machine does not fail the
        // test.
        qInfo("integral development of 8178 bets recorded in %lld ms", static_cast<long long>(t.elapsed()));
        QCOMPARE(rec->documents_ended(), 1);
        QCOMPARE(texts_starting(*rec, "Scommessa n."), 8178);
        // One heading for each group size from 2 to 13, which also shows that the headings are not
        // repeated on the following pages.
        QCOMPARE(texts_starting(*rec, "Sviluppo in Gruppi da"), 12);
    }
};

QTEST_MAIN(FormF1LPrintTest)
#include "form_f1L_print_test.moc"
