// The printouts of the football decomposition window offscreen: "Riepilogo +
// Sviluppo" gives two documents, a refused range prints nothing, a printer
// that fails is told and leaves the window usable.
#include <QtTest>

#include <filesystem>

#include "decomposition/ui/form_scomp.h"
#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using qd::decomposition::PrintPanel;
using qd::decomposition::ui::form_scomp;

class FormScompPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

    // Five rows, groups of 2 and 3 ticked and developed.
    static void load(form_scomp& w) {
        auto& m = w.model();
        for (int r = 0; r < 5; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Home" + std::to_string(r + 1) + "-Away" + std::to_string(r + 1);
            row.lblcod = std::to_string(100 + r);
            row.lblPalinsesto = "...";
            row.lblserie = "Ita - A";
            row.lblsel = "1X2";
            row.lblev = "1";
            row.lblquote = "  2,00";
            row.load_id = r + 1;
        }
        m.frame2_tag = "5";
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
        m.set_tick(0, true);
        m.set_tick(1, true);
        w.show_model();
    }

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void summary_and_development_give_two_pdf_documents() {
        const fs::path folder = dir_->path() / "stampe";
        qd::print::ScopedPrinter printer(qd::print::make_pdf_folder_surface(folder));
        form_scomp w;
        load(w);
        QCOMPARE(w.model().groups[1].table.size(), std::size_t{10});
        PrintPanel panel;
        qd::decomposition::open_print_panel(panel, w.model());
        QCOMPARE(panel.txtalla, std::string("20"));
        panel.option = 1;  // "Riepilogo + Sviluppo"
        QVERIFY(w.stampa(panel));
        std::size_t pdfs = 0;
        for (const auto& e : fs::directory_iterator(folder)) pdfs += e.path().extension() == ".pdf";
        QCOMPARE(pdfs, std::size_t{2});
        QVERIFY(!w.ProgressBar1->isVisible());
        QVERIFY(!panel.visible);
    }

    void the_printouts_read_the_window_as_shown() {
        auto rec = std::make_unique<qd::print::RecordingSurface>();
        auto* recording = rec.get();
        qd::print::ScopedPrinter printer(std::move(rec));
        form_scomp w;
        load(w);
        PrintPanel panel;
        panel.option = 2;  // development alone
        panel.txtdalla = "10";
        panel.txtalla = "11";
        QVERIFY(w.stampa(panel));
        QCOMPARE(recording->documents_ended(), 1);
        QStringList titles;
        for (const auto& t : recording->texts())
            if (t.text.rfind("Scommessa n.", 0) == 0) titles << QString::fromStdString(t.text);
        // Running 10 is the last bet of the group of 2, 11 the first of the group of 3.
        QCOMPARE(titles, QStringList({"Scommessa n. 10   -   Importo € 1", "Scommessa n. 11   -   Importo € 1"}));
        bool heading = false;
        for (const auto& t : recording->texts())
            heading = heading || t.text == "Sviluppo Scommesse - Totale Scommesse: 20";
        QVERIFY(heading);
    }

    void a_refused_range_or_a_failing_printer_is_told_and_the_window_stays() {
        auto rec = std::make_unique<qd::print::RecordingSurface>();
        rec->fail_on_finish(true);
        auto* recording = rec.get();
        qd::print::ScopedPrinter printer(std::move(rec));
        form_scomp w;
        load(w);
        PrintPanel panel;
        panel.option = 2;
        panel.txtdalla = "5";
        panel.txtalla = "3";
        QVERIFY(!w.stampa(panel));
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        QVERIFY(services_->calls_of("message_box")[0].text.contains("non è corretto"));

        panel.option = 1;
        panel.txtalla = "8";
        QVERIFY(w.stampa(panel));
        // The summary failed: told once, the development not attempted.
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{2});
        QVERIFY(services_->calls_of("message_box")[1].text.startsWith("Impossibile stampare."));
        QCOMPARE(recording->documents_killed(), 1);
        QCOMPARE(recording->documents_ended(), 0);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!w.ProgressBar1->isVisible());
    }
};

QTEST_MAIN(FormScompPrintTest)
#include "form_scomp_print_test.moc"
