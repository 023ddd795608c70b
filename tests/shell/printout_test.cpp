// What the user is told after a printout: a printer error, or the PDF file
// written when no printer is installed.
#include <QApplication>
#include <QtTest>
#include <filesystem>

#include "platform/print/printer_service.h"
#include "platform/print/qt_printer.h"
#include "platform/print/recording_surface.h"
#include "platform/ui/services.h"
#include "shell/ui/printout.h"
#include "tests/support/test_support.h"

using qd::shell::ui::PrintoutResult;
using qd::shell::ui::run_printout;

namespace {

void one_page(qd::print::PrintSurface& p)
{
    qd::print::PrintJob job(p);
    p.print("Classifica di prova");
    job.end_doc();
}

}  // namespace

class PrintoutTest : public QObject {
    Q_OBJECT
private slots:
    void without_a_printer_the_pdf_file_is_written_and_named_to_the_user()
    {
        auto services = std::make_shared<qd::ui::ScriptedUiServices>();
        qd::ui::ScopedServices scoped(services);
        qd::test::TempDir dir;
        const auto folder = dir.path() / "stampe";
        qd::print::ScopedPrinter printer(qd::print::make_pdf_folder_surface(folder));

        QCOMPARE(run_printout(nullptr, one_page), PrintoutResult::SavedAsPdf);
        const auto file = printer.surface().last_output_file();
        QVERIFY(std::filesystem::exists(file));
        QCOMPARE(file.parent_path(), folder);
        const auto boxes = services->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.contains(QString::fromStdString(file.string())));
        QCOMPARE(boxes[0].title, QString("Quadrivo Orbis 2012"));

        // A second printout is a new file, named again.
        QCOMPARE(run_printout(nullptr, one_page), PrintoutResult::SavedAsPdf);
        QVERIFY(printer.surface().last_output_file() != file);
        QCOMPARE(services->calls_of("message_box").size(), std::size_t{2});
    }

    void a_printer_error_is_told_after_the_window_has_finished_and_leaves_no_document()
    {
        auto services = std::make_shared<qd::ui::ScriptedUiServices>();
        qd::ui::ScopedServices scoped(services);
        auto recording = std::make_unique<qd::print::RecordingSurface>();
        recording->fail_on_finish(true);
        qd::print::ScopedPrinter printer(std::move(recording));

        std::size_t messages_when_done = 99;
        const auto result =
            run_printout(nullptr, one_page, [&] { messages_when_done = services->calls_of("message_box").size(); });
        QCOMPARE(result, PrintoutResult::Failed);
        QCOMPARE(messages_when_done, std::size_t{0});
        const auto boxes = services->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t{1});
        QVERIFY(boxes[0].text.startsWith("Impossibile stampare."));
        auto& rec = static_cast<qd::print::RecordingSurface&>(printer.surface());
        QVERIFY(std::holds_alternative<qd::print::KillDocOp>(rec.ops().back()));
    }

    void a_printout_on_a_printer_says_nothing()
    {
        auto services = std::make_shared<qd::ui::ScriptedUiServices>();
        qd::ui::ScopedServices scoped(services);
        qd::print::ScopedPrinter printer(std::make_unique<qd::print::RecordingSurface>());
        bool done = false;
        QCOMPARE(run_printout(nullptr, one_page, [&] { done = true; }), PrintoutResult::Printed);
        QVERIFY(done);
        QVERIFY(services->calls_of("message_box").empty());
    }
};

QTEST_MAIN(PrintoutTest)
#include "printout_test.moc"
