// The football betting window's commands on a long grid: 500 analysed
// matches, 12 of them in play. An event confirmed and withdrawn again
// (Conferma, Annulla: the count, the generation, the side grid), a sort by
// an event column and the values' toggle (the grid refilled).
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "betting/bet_generation.h"
#include "betting/grid_views.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/betting/working_table_fixture.h"

using qd::betting::ui::frmquadrivo;

namespace {

constexpr int kMatches = 500, kInPlay = 12;

// Members are destroyed in reverse order, so the window goes before the services it uses and the
// folder that holds its table.
struct Window {
    QTemporaryDir dir;
    qd::ui::ScopedServices scope{std::make_shared<qd::ui::ScriptedUiServices>()};
    std::unique_ptr<frmquadrivo> w;

    Window() {
        // The folders and the language are set before the window is created, and the translations
        // are reloaded after the language is known.
        mod_var::program_folder = dir.path().toStdString();
        mod_var::archive_folder = mod_var::program_folder + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        const std::filesystem::path tmp = std::filesystem::path(mod_var::program_folder) / "tmp.mdb";
        std::vector<qd::test::FixtureMatch> matches;
        // The first 12 matches get event 3 at "1,50", the other 488 none.
        for (int i = 0; i < kMatches; ++i)
            matches.push_back({"Casa " + std::to_string(i), "Ospiti " + std::to_string(i),
                               i < kInPlay ? std::vector<std::pair<int, std::string>>{{3, "1,50"}}
                                           : std::vector<std::pair<int, std::string>>{},
                               {}, {}});
        qd::test::write_working_table(tmp, matches);
        w = std::make_unique<frmquadrivo>();
        w->iniz();
        w->open_working_table(tmp.string());
        // No analysis has run here, so the model's matches are sized and labelled by hand to fit
        // the table.
        w->model().analysed_matches.resize(matches.size());
        for (auto& m : w->model().analysed_matches) m.match_league_label = "Ita - A";
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        // Counts are indexed from 1: match 0 is counted in counts[1]. The first 12 become 1, the
        // rest 0.
        for (std::size_t i = 0; i < matches.size(); ++i) counts[i + 1] = static_cast<int>(matches[i].odds.size());
        w->cmdprob_Click(qd::betting::kSortMatchButton);
        w->controllo_scommesse_generate();
        w->aggiorna_prospetto();
        w->resize(1400, 900);
        w->show();
        // Handles the pending show and layout events, so the grid has its real geometry before
        // click_cell asks for cell positions.
        QCoreApplication::processEvents();
    }
    ~Window() {
        w.reset();
        // No event loop runs between benchmarks, so objects queued with deleteLater are deleted
        // here, while the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A press on an event cell: the odds panel opens on it.
    void click_cell(int row, int col) {
        qd::ui::FlexGrid& g = *w->MSFlexGrid1;
        // Row and column count the fixed ones, the model does not: with one fixed row, row 20 is
        // model row 19.
        const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
        // The cell must be scrolled into view first, or its rectangle would lie outside the
        // viewport and the press would miss it.
        g.scrollTo(index);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
    }
};

void BM_frmquadrivo_conferma_and_annulla_on_500_matches(benchmark::State& state) {
    Window win;
    for (auto _ : state) {
        state.PauseTiming();
        win.click_cell(20, 3);
        // Without an open panel the confirmation would time something else, so the run stops with
        // an error.
        if (!win.w->model().odds_panel) {
            state.SkipWithError("the press opened no odds panel");
            break;
        }
        win.w->cmbquota->setEditText("2,00");
        state.ResumeTiming();
        win.w->Command4_Click();
        state.PauseTiming();
        // Confirming is followed by a second press on the same cell, untimed, to have the panel
        // open for the withdrawal.
        win.click_cell(20, 3);
        state.ResumeTiming();
        win.w->Command7_Click();
    }
    // Every pass must leave the table as it found it. A count other than 12 shows that events
    // piled up or were lost, and the times are rejected.
    if (qd::betting::count_bets(win.w->model().working_database).matches_in_play != kInPlay)
        state.SkipWithError("the event was not withdrawn again");
}
BENCHMARK(BM_frmquadrivo_conferma_and_annulla_on_500_matches)->Unit(benchmark::kMillisecond);

void BM_frmquadrivo_sort_on_500_matches(benchmark::State& state) {
    Window win;
    int k = 0;
    // Buttons 5, 6 and 7 take turns, so no pass repeats the sort just done.
    for (auto _ : state) win.w->cmdprob_Click(5 + k++ % 3);
}
BENCHMARK(BM_frmquadrivo_sort_on_500_matches)->Unit(benchmark::kMillisecond);

void BM_frmquadrivo_values_toggle_on_500_matches(benchmark::State& state) {
    Window win;
    // Each pass flips the state left by the last, so the time is an average over both directions.
    for (auto _ : state) win.w->Command19_Click();
}
BENCHMARK(BM_frmquadrivo_values_toggle_on_500_matches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which reads it, and whatever the caller had chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
