// Cost of the decomposition printouts: the integral development of 20,000
// bets (about 3,000 pages) to the recording backend and to PDF, the jump to
// the range start in the largest development, and the link printout of 20
// links of 50 panels over 20 rows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "decomposition/development.h"
#include "platform/print/qt_printer.h"
#include "platform/print/qt_text_measurer.h"
#include "platform/print/recording_surface.h"
#include "printing/decomposition_bet_frame.h"
#include "printing/decomposition_development.h"
#include "printing/decomposition_links.h"

namespace {

using namespace qd;

// Times drawing and paging of decomposition bets, with the fixtures built before the timed loops.
// A Development fills bet tables, wraps them in a view and hands that view to a print input, which
// print_development then sends to a recording or PDF surface. The fixture is a function-local
// static, so repeated calls of one benchmark reuse it, while separate benchmarks hold their own.
// The text measurer is global state: main installs the Qt one, and a benchmark that swaps it has
// to put it back.
struct Development {
    decomposition::DecompositionBetTables tables;
    printing::BookmakerTable bookmakers;
    std::unique_ptr<printing::DecompositionBetView> view;
    printing::DevelopmentPrintInput input;
    Development() {
        std::vector<decomposition::EventRowInput> rows(20, {1.5f, false});
        // Slot k - 2 holds the bets of k rows. Twenty rows give 190, 1,140, 4,845 and 15,504 bets
        // for k = 2 to 5, together the 21,679 of the total caption.
        for (int k = 2; k <= 5; ++k)
            tables[static_cast<std::size_t>(k - 2)] = decomposition::develop_group(rows, k, {1.0, 10.0, 0.0}).table;
        printing::BetViewSource s;
        s.set_tables(tables);
        // Rows are numbered from 1, so 21 entries are needed for 20 rows and index 0 stays blank.
        s.event_strings.assign(21, "");
        s.row_map.assign(21, 0);
        for (int r = 1; r <= 20; ++r) {
            // The fields are separated by #. Row 1 becomes "#1#101#Squadra casa 1-Squadra
            // ospite#1X2#1#Ita - A#1,50#1", whose odds text agrees with the 1.5f the bets were
            // developed from.
            s.event_strings[static_cast<std::size_t>(r)] = "#" + std::to_string(r) + "#" + std::to_string(100 + r) +
                                                           "#Squadra casa " + std::to_string(r) +
                                                           "-Squadra ospite#1X2#1#Ita - A#1,50#" + std::to_string(r);
            s.row_map[static_cast<std::size_t>(r)] = r;
        }
        s.tax_text = "10";
        view = std::make_unique<printing::DecompositionBetView>(s);
        for (int g = 0; g < 4; ++g)
            input.groups[static_cast<std::size_t>(g)] = {true, std::to_string(tables[static_cast<std::size_t>(g)].size())};
        input.total_caption = "21679";
        input.dalla = "1";
        // The range ends inside the groups of 5: the smaller groups take 6,175 bets, so bet 20,000
        // is number 13,825 of that group.
        input.alla = "20000";
        input.bonus_text = "0";
        input.n = 20;
        // A plain pointer; the unique_ptr member keeps ownership, so the input is usable only
        // while this Development lives.
        input.view = view.get();
    }
};

void BM_IntegralDevelopmentRecording(benchmark::State& state) {
    static Development d;
    for (auto _ : state) {
        // A new surface for each pass, so recorded operations don't pile up from one pass to the
        // next.
        print::RecordingSurface p;
        printing::print_development(p, d.input, printing::untranslated);
        benchmark::DoNotOptimize(p.ops().size());
    }
}
BENCHMARK(BM_IntegralDevelopmentRecording)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the font-file-free measurer that tests use.
void BM_IntegralDevelopmentRecordingMonospace(benchmark::State& state) {
    static Development d;
    print::set_text_measurer(nullptr);
    for (auto _ : state) {
        print::RecordingSurface p;
        printing::print_development(p, d.input, printing::untranslated);
        benchmark::DoNotOptimize(p.ops().size());
    }
    // The measurer is shared by the whole program. Without this the benchmarks that run afterwards
    // would lay out their text with the substitute.
    print::install_qt_text_measurer();
}
BENCHMARK(BM_IntegralDevelopmentRecordingMonospace)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IntegralDevelopmentPdf(benchmark::State& state) {
    static Development d;
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("development.pdf").toStdString();
    for (auto _ : state) {
        print::PdfFileSurface p(file);
        printing::print_development(p, d.input, printing::untranslated);
    }
    // Read after the loop, when the last surface has been destroyed, and before QTemporaryDir
    // removes the folder. The unit is decimal: 2,500,000 bytes show as 2.5.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_IntegralDevelopmentPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WalkToBet988000(benchmark::State& state) {
    printing::WalkGroups groups{};
    // Only the group sizes matter here, so no bet tables are built. The groups of 2 to 12 rows
    // hold 910,575 bets, which puts bet 988,000 at number 77,425 of the 77,520 in the group of 13.
    for (int g = 0; g < 12; ++g)
        groups[static_cast<std::size_t>(g)] = {true, decomposition::group_count(20, g + 2), nullptr};
    for (auto _ : state) {
        printing::DevelopmentWalker w(groups, {988'000, 988'000});
        auto s = w.next();
        while (s.kind != printing::DevelopmentWalker::Step::Kind::Bet) s = w.next();
        benchmark::DoNotOptimize(s.bet);
    }
}
BENCHMARK(BM_WalkToBet988000);

void BM_LinkPrintoutPdf(benchmark::State& state) {
    betting::LinkConditionTables t;
    betting::reset_system_conditions(t);
    t.link_panel_counts[0] = 20;
    for (int l = 1; l <= 20; ++l) {
        t.link_panel_counts[static_cast<std::size_t>(l)] = 50;
        for (int d = 1; d <= 50; ++d) {
            t.and_panel_events[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)].fill(0);
            // One row is marked per panel, cycling through the twenty: panel 1 marks row 2, panel
            // 19 row 20, panel 20 row 1 and panel 50 row 11.
            t.and_panel_events[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)][static_cast<std::size_t>(d % 20 + 1)] = 3;
        }
    }
    printing::LinkPrintInput in;
    in.tables = &t;
    for (int i = 1; i <= 20; ++i) in.rows.push_back({"Squadra casa " + std::to_string(i) + "-Ospite", "1X2", "1"});
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("links.pdf").toStdString();
    for (auto _ : state) {
        print::PdfFileSurface p(file);
        print::PrintJob job(p);
        printing::intestazione_licenza(p, true);
        // The heading has to be drawn first, because the conditions start at the height it leaves
        // in current_y.
        printing::print_link_conditions(p, in, p.current_y(), printing::untranslated);
        job.end_doc();
    }
}
BENCHMARK(BM_LinkPrintoutPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// One bet drawn on the viewer frame: a group of 5 and a group of 13 in
// best-bookmaker mode (bookmaker 10, named, with its codes and odds).
void BM_BetView(benchmark::State& state) {
    static Development d;
    printing::BetRowTable rows;
    std::int64_t x = 1;
    for (auto _ : state) {
        auto f = printing::build_bet_view(*d.view, x, 5, {"", x, 4845}, "10", rows);
        benchmark::DoNotOptimize(f.win);
        // Steps through the bets of the group of 5 and wraps: 15,503 leads to 15,504, and 15,504
        // back to 1. Bet number 0 never occurs.
        x = x % 15504 + 1;
    }
}
BENCHMARK(BM_BetView);

void BM_BetView13BestBookmaker(benchmark::State& state) {
    static Development d;
    static decomposition::DecompositionBetTables tables;
    // Static because the view, kept between calls, is given a pointer to this table. Being
    // constructed before the view, it is also destroyed after it.
    static printing::BookmakerTable bookmakers;
    static std::unique_ptr<printing::DecompositionBetView> view;
    if (!view) {
        decomposition::BetRecord b;
        // Sets the thirteen low bits, 0x1FFF, one for each row of the bet. It is the only bet in
        // slot 11, the slot for 13 rows, which is why the loop below asks for bet 1.
        b.set_rows((1u << 13) - 1);
        b.set_odds(1234.5f);
        b.set_stake(qd::betting::BetStake::of(110'000));
        b.set_bookmaker(10);
        tables[11].assign(1, b);
        for (int e = 1; e <= 20; ++e) {
            // Codes fall while odds rise: the first pair is 1999 at 1.6, the twentieth 1980 at
            // 3.5. The closing zeros go into both lists so that they stay equally long.
            bookmakers.codes[10].push_back(static_cast<float>(2000 - e));
            bookmakers.odds[10].push_back(1.5f + static_cast<float>(e) / 10);
        }
        bookmakers.codes[10].push_back(0);
        bookmakers.odds[10].push_back(0);
        bookmakers.names[10] = "Snai";
        // Starts from a copy of the ordinary source to reuse its event strings and row map, then
        // replaces the tables and switches on the bookmaker settings.
        printing::BetViewSource s = d.view->source();
        s.set_tables(tables);
        s.bookmakers = &bookmakers;
        s.best_bookmaker = true;
        s.kept_tax = 10;
        view = std::make_unique<printing::DecompositionBetView>(s);
    }
    printing::BetRowTable rows;
    for (auto _ : state) {
        auto f = printing::build_bet_view(*view, 1, 13, {"r", 1, 0}, "10", rows);
        benchmark::DoNotOptimize(f.win);
    }
}
BENCHMARK(BM_BetView13BestBookmaker);

}  // namespace

int main(int argc, char** argv) {
    // Qt gets an argument list of its own, so it can't consume options meant for the benchmark
    // library. Both variables must outlive app, which keeps references to them.
    int qt_argc = 1;
    char name[] = "bench_decomposition_print";
    char* qt_argv[] = {name, nullptr};
    QGuiApplication app(qt_argc, qt_argv);
    // Needs the application object to exist already, as Qt's font handling depends on it.
    print::install_qt_text_measurer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
