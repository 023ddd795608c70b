// Printing cost of long printouts: development printouts reach 20,000 bets,
// thousands of pages of ruled boxes with text. Each page here carries the page
// header and eight boxes of eight rows, two side by side, like a development
// printout, with its page number.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <string>

#include "platform/print/qt_printer.h"
#include "platform/print/qt_text_measurer.h"
#include "platform/print/recording_surface.h"
#include "platform/print/page_header.h"
#include "platform/print/print_helpers.h"
#include "printing/f1_probability_table.h"
#include "printing/probability_table.h"

namespace {

using namespace qd;

// Times page drawing on two kinds of surface: one that records the operations in memory and one
// that writes a PDF file. print_document draws the same pages on either, so the gap between the
// two timings is the cost of the PDF output. The table benchmarks hand prepared rows, or a
// function that makes rows on request, to the table printers. main has to create the Qt
// application and install the text measurer before any benchmark runs, since centring text depends
// on measured widths.
void print_document(print::PrintSurface& p, int pages) {
    print::PrintJob job(p);
    const std::string cells[] = {"1", "Juventus - Inter", "1X", "2,35", "0", "Over 2,5"};
    for (int page = 0; page < pages; ++page) {
        // The surface already starts on a page, so asking for one at page 0 would leave a blank
        // sheet in front.
        if (page > 0) p.new_page();
        printing::intestazione_licenza(p, true);
        p.set_font_size(10);
        // Read after the header is printed, so the boxes begin where the header left the cursor.
        const double top = p.current_y();
        // Two boxes 43 wide with a gap of 2 take 88 units; stepping back 44 from the middle
        // centres the pair.
        const double left = p.scale_width() / 2 - 44;
        for (int box = 0; box < 8; ++box) {
            // The remainder picks the column and the quotient the row: box 5 lands at left + 45
            // and top + 22.
            const double x = left + (box % 2) * 45;
            const double y = top + (box / 2) * 11;
            p.set_draw_width(4);
            p.box(x, y, x + 43, y + 10.5);
            p.set_draw_width(1);
            // Seven rules make eight rows; the last rule is at 8.75, so the bottom row is slightly
            // taller, reaching 10.5.
            for (int r = 1; r < 8; ++r) p.line(x, y + 1.25 * r, x + 43, y + 1.25 * r);
            p.line(x + 4, y, x + 4, y + 10.5);
            p.line(x + 30, y, x + 30, y + 10.5);
            for (int r = 0; r < 8; ++r) {
                const double ty = y + 0.15 + 1.25 * r;
                // The bounds 0-4, 4-30 and 30-43 repeat the positions of the vertical rules, so a
                // moved rule needs its text bounds moved too.
                printing::centraincolonna(p, cells[r % 6], x, 0, 4, ty);
                printing::centraincolonna(p, cells[(r + 1) % 6], x, 4, 30, ty);
                printing::centraincolonna(p, cells[(r + 3) % 6], x, 30, 43, ty);
            }
        }
        const std::string number = "Pagina n. " + std::to_string(p.page());
        // The position is set after the boxes, which leave the cursor elsewhere; half the measured
        // width is taken off to centre the number.
        p.set_current_y(p.scale_height() - 2);
        p.set_current_x(p.scale_width() / 2 - p.text_width(number) / 2);
        p.print(number);
    }
    job.end_doc();
}

void BM_PrintRecording(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Built inside the loop so that recorded operations do not pile up from pass to pass.
        print::RecordingSurface p;
        print_document(p, pages);
        benchmark::DoNotOptimize(p.ops().size());
    }
    // kIsRate divides the total by the elapsed time, so the pages of all passes must be counted,
    // not those of one.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintRecording)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PrintPdf(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("bench.pdf").toStdString();
    for (auto _ : state) {
        print::PdfFileSurface p(file);
        print_document(p, pages);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    // Read after the loop, when the surface has been destroyed, and before dir goes out of scope
    // and deletes the file.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_PrintPdf)->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Section 1 of the football probability table (48 rows a page) and the
// Formula 1 table, to the recording backend and to PDF.
printing::ProbabilityRowSource probability_rows() {
    // Rows are made when the printer asks for them, so building their strings is part of the
    // measured time.
    return [](std::size_t position) {
        printing::ProbabilityRow row;
        row.league_label = "Ita - A";
        row.match_day = 12;
        row.home = "Squadra di casa " + std::to_string(position);
        row.away = "Ospite " + std::to_string(position);
        // Every fifth value is missing, beginning with the first, so blank cells are drawn too;
        // the others run from 13.5 at k = 1 to 39.5 at k = 27.
        for (int k = 0; k < 28; ++k) row.values.push_back(k % 5 == 0 ? std::optional<float>() : 12.5f + k);
        return row;
    };
}

void BM_ProbabilitySection1Recording(benchmark::State& state) {
    const auto section = printing::probability_section_1("Hnd C. (-1)");
    const auto rows = probability_rows();
    for (auto _ : state) {
        print::RecordingSurface p;
        printing::print_probability_table(p, section, rows, 1, static_cast<std::size_t>(state.range(0)));
        benchmark::DoNotOptimize(p.ops().size());
    }
}
BENCHMARK(BM_ProbabilitySection1Recording)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ProbabilitySection1Pdf(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("section1.pdf").toStdString();
    const auto section = printing::probability_section_1("Hnd C. (-1)");
    const auto rows = probability_rows();
    for (auto _ : state) {
        print::PdfFileSurface p(file);
        printing::print_probability_table(p, section, rows, 1, static_cast<std::size_t>(state.range(0)));
    }
}
BENCHMARK(BM_ProbabilitySection1Pdf)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_F1ProbabilityTablePdf(benchmark::State& state) {
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("f1.pdf").toStdString();
    std::vector<printing::F1ProbabilityRow> rows;
    // These rows are built before the clock starts, unlike those of the football table.
    for (int i = 0; i < state.range(0); ++i)
        rows.push_back({"F1", std::to_string(i % 20 + 1), "Monza", "Pilota " + std::to_string(i), "Scuderia",
                        "85,50", "14,50", "...", "3,25"});
    for (auto _ : state) {
        print::PdfFileSurface p(file);
        printing::print_f1_probability_table(p, rows, 1, rows.size());
    }
}
BENCHMARK(BM_F1ProbabilityTablePdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextWidth(benchmark::State& state) {
    const print::FontSpec font{"Courier New", 10, true, false, false};
    const auto& m = print::text_measurer();
    for (auto _ : state) benchmark::DoNotOptimize(m.width(font, "Juventus - Inter 2,35"));
}
BENCHMARK(BM_TextWidth);

}  // namespace

int main(int argc, char** argv) {
    // Qt gets an argument list of its own, holding just the program name, so it neither reads nor
    // removes benchmark flags. QGuiApplication keeps references to the count and the array, so
    // both must live as long as app.
    int qt_argc = 1;
    char name[] = "bench_print";
    char* qt_argv[] = {name, nullptr};
    QGuiApplication app(qt_argc, qt_argv);
    // Comes after the application object, because Qt fonts cannot be used without one.
    print::install_qt_text_measurer();
    benchmark::Initialize(&argc, argv);
    // Stops on a mistyped flag before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
