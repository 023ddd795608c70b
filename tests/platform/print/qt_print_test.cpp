// The Qt backends: text measurement agrees with the built-in metrics, PDF
// files are whole and readable, and a failing output leaves nothing behind.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/print/qt_printer.h"
#include "platform/print/qt_text_measurer.h"
#include "platform/print/page_header.h"
#include "tests/support/test_support.h"

namespace qd::print {
namespace {

namespace fs = std::filesystem;

// The suite creates the Qt application and installs the Qt text measurer once, before its first
// test. The temporary folder is a plain member, so a test begins with a folder of its own and the
// exact file counts below start from nothing.
class QtPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QGuiApplication takes argc by reference and keeps argv, so both must live as long as the
        // application. As locals they would dangle once this function returned.
        static int argc = 1;
        static char name[] = "test_print_qt";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so one that already stands is used as it
        // is.
        if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
        install_qt_text_measurer();
    }
    // The measurer is set by a free function, not per surface, so it would stay in force after
    // this suite without the reset.
    static void TearDownTestSuite() { set_text_measurer(nullptr); }

    // Output of a poppler tool, or nullopt when the tool is not installed.
    static std::optional<std::string> run_tool(const QString& tool, const QStringList& args) {
        // A missing tool and a failing one are told apart. The first gives nullopt and the caller
        // skips; the second gives "<failed>", which holds none of the texts looked for, so the
        // caller's expectations fail and show it.
        if (QStandardPaths::findExecutable(tool).isEmpty()) return std::nullopt;
        QProcess proc;
        proc.start(tool, args);
        if (!proc.waitForFinished(30000) || proc.exitCode() != 0) return std::string("<failed>");
        return proc.readAllStandardOutput().toStdString();
    }
    static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

    // Counts the direct entries, folders included, without going down into them. The iterator
    // throws when the folder does not exist, so a count also proves that the folder is there.
    static std::size_t files_in(const fs::path& dir) {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
        return n;
    }

    test::TempDir tmp;
};

TEST_F(QtPrint, qt_measurer_agrees_with_the_builtin_courier_new_metrics) {
    const QtTextMeasurer qt;
    const MonospaceMeasurer mono;
    // Four sizes in two weights, compared to 1e-9, which leaves room for floating-point noise and
    // nothing else.
    for (double size : {8.0, 10.0, 12.0, 14.0}) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (bold ? " bold" : ""));
            const FontSpec f{"Courier New", size, bold, false, false};
            EXPECT_NEAR(qt.width(f, "Quadrivo Orbis 2012"), mono.width(f, "Quadrivo Orbis 2012"), 1e-9);
            // This text has 13 characters in 16 bytes of UTF-8, so a measurer counting bytes would
            // come out three advances too wide.
            EXPECT_NEAR(qt.width(f, "Perché è così"), mono.width(f, "Perché è così"), 1e-9);
            EXPECT_NEAR(qt.metrics(f).height(), mono.metrics(f).height(), 1e-9);
        }
    }
}

TEST_F(QtPrint, pdf_file_holds_the_page_header_and_pages_in_their_orientation) {
    const fs::path file = tmp.path() / "stampa.pdf";
    PdfFileSurface pdf(file);
    printing::intestazione_licenza(pdf, true);
    pdf.print("Classifica Serie A");
    pdf.new_page();
    printing::intestazione_licenza(pdf, false);
    EXPECT_EQ(pdf.page(), 2);
    pdf.end_doc();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(pdf.last_output_file(), file);
    EXPECT_EQ(files_in(tmp.path()), 1u);  // no temporary file left beside it
    // The signature is read in binary. A file shorter than five bytes would leave zeros in the
    // buffer and fail the comparison.
    std::ifstream in(file, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    // The final "-" sends the text to standard output, which is what run_tool returns. The checks
    // above need no tool and have already run if the test is skipped here.
    const auto text = run_tool("pdftotext", {"-layout", q(file), "-"});
    if (!text) GTEST_SKIP() << "pdftotext not installed";
    EXPECT_NE(text->find("Quadrivo Orbis 2012"), std::string::npos) << *text;
    EXPECT_NE(text->find("Classifica Serie A"), std::string::npos);
    // With a page range pdfinfo lists a size per page. An A4 page is 595 x 842 points, so a width
    // of 595 is upright and 842 is on its side. The blanks in the expected strings are part of the
    // tool's output.
    const auto info = run_tool("pdfinfo", {"-f", "1", "-l", "2", q(file)});
    if (!info) GTEST_SKIP() << "pdfinfo not installed";
    EXPECT_NE(info->find("Pages:           2"), std::string::npos) << *info;
    EXPECT_NE(info->find("Page    1 size:  595"), std::string::npos) << *info;
    EXPECT_NE(info->find("Page    2 size:  842"), std::string::npos) << *info;
}

TEST_F(QtPrint, an_unwritable_pdf_path_reports_an_error_and_leaves_no_file) {
    // Two paths that cannot be opened whatever the user's permissions: one in a folder that does
    // not exist, one below a regular file.
    const fs::path not_a_folder = tmp.path() / "file";
    std::ofstream(not_a_folder) << "x";
    for (const fs::path& target : {tmp.path() / "missing" / "a.pdf", not_a_folder / "a.pdf"}) {
        SCOPED_TRACE(target.string());
        PdfFileSurface pdf(target);
        // The error comes with the first printing, not from the constructor, which stands outside
        // the expectation. Afterwards the document is closed, and end_doc must be harmless.
        EXPECT_THROW(printing::intestazione_licenza(pdf, true), PrintError);
        EXPECT_FALSE(pdf.document_open());
        EXPECT_FALSE(fs::exists(target));
        EXPECT_NO_THROW(pdf.end_doc());
    }
    // The one entry is the regular file made above.
    EXPECT_EQ(files_in(tmp.path()), 1u);
}

TEST_F(QtPrint, an_abandoned_pdf_document_leaves_no_file) {
    const fs::path file = tmp.path() / "stampa.pdf";
    {
        PdfFileSurface pdf(file);
        // Declared after the surface, the job is destroyed before it and can still reach it. The
        // files are counted after the block, when both destructors have run.
        PrintJob job(pdf);
        printing::intestazione_licenza(pdf, true);
        pdf.print("riga");
        // leaving without end_doc, as a printout interrupted by an error
    }
    EXPECT_EQ(files_in(tmp.path()), 0u);
    // The same path again, now dropped by an explicit kill_doc instead of by leaving the scope.
    PdfFileSurface pdf(file);
    pdf.print("riga");
    pdf.kill_doc();
    EXPECT_EQ(files_in(tmp.path()), 0u);
}

TEST_F(QtPrint, without_a_printer_each_printout_is_a_new_pdf_in_the_stampe_folder) {
    const fs::path folder = tmp.path() / "stampe";
    // One surface serves both printouts: after end_doc the next printing opens another file under
    // another name. The folder is not created here, so the surface has to make it.
    auto pdf = make_pdf_folder_surface(folder);
    for (int i = 0; i < 2; ++i) {
        printing::intestazione_licenza(*pdf, true);
        pdf->end_doc();
    }
    EXPECT_EQ(files_in(folder), 2u);
    EXPECT_EQ(pdf->last_output_file().parent_path(), folder);
    EXPECT_EQ(pdf->last_output_file().extension(), ".pdf");
}

TEST_F(QtPrint, a_window_image_prints_on_its_own_page) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    // 3780 dots per metre times 0.0254 is 96.012 dpi, hence the tolerance of 0.1 below.
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    const RasterImage raster = to_raster_image(image);
    // One element per pixel with no padding between rows: 80,000 for 400 x 200.
    ASSERT_EQ(raster.pixels.size(), 400u * 200u);
    EXPECT_NEAR(raster.dots_per_inch, 96, 0.1);

    const fs::path file = tmp.path() / "finestra.pdf";
    PdfFileSurface pdf(file);
    pdf.set_orientation(Orientation::Landscape);
    // Something stands on the first page, so the image has to open a second one, which the page
    // count confirms.
    pdf.print("titolo");
    pdf.print_image_page(raster, 115);
    pdf.end_doc();
    const auto info = run_tool("pdfinfo", {q(file)});
    if (!info) GTEST_SKIP() << "pdfinfo not installed";
    EXPECT_NE(info->find("Pages:           2"), std::string::npos) << *info;
}

}  // namespace
}  // namespace qd::print
