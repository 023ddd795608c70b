// Reopening a football system of the size a user reaches, after its search:
// 450 analysed rows, 20,000 stabilised bets and 130 selected cells laid over
// the football betting window's fresh working table, then the selections
// checked again against the grid (everything of the reopening but the search).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/system_files.h"
#include "tests/betting/working_table_fixture.h"

using namespace qd::systems;
using qd::betting::ui::frmquadrivo;

namespace {

// Times laying a saved football system over a freshly filled betting window. reopened_system
// builds the saved file in memory once. Each pass then writes the working table, opens a new
// window and fills its grid with the clock stopped, and runs apply_saved_system and
// verifica_partite_scommessa with it running. home and away name the teams for both the table and
// the saved cells, so the two sides agree. kCells must not exceed kRows, as cell k belongs to row
// k.
constexpr int kRows = 450, kCells = 130, kBets = 20000;

std::string home(int r) { return "Casa " + std::to_string(r + 1); }
std::string away(int r) { return "Ospite " + std::to_string(r + 1); }

// Cell k on row k, column 2 + k mod 63: one selected event per match in play.
FootballSystemFile reopened_system() {
    FootballSystemFile f;
    f.leagues[0] = {1, "5"};
    f.matches_in_play = kCells;
    f.events_selected = kCells;
    for (int r = 0; r < kRows; ++r) {
        FootballSystemFile::Row row;
        row.match_number = r + 1;
        if (r < kCells) {
            // Index r % 63 counts from the first odds value, while the saved cell counts grid
            // columns, two higher: row 64 fills odds[1] and its cell says column 3.
            row.odds[static_cast<std::size_t>(r % 63)] = "1,85";
            row.schedule_code = std::to_string(1000 + r);
            row.schedule_number = std::to_string(r + 1);
        }
        f.rows.push_back(row);
        f.match_event_counts.push_back(r < kCells ? 1 : 0);
    }
    f.amounts = {1, 2, 3, std::to_string(kBets), "20.000,00", "20000"};
    f.buttons.fill(true);
    f.win = WinFigures{false, "1,00", "2,00", "3,00", "4,00"};
    FootballSystemFile::BetBlock b;
    b.cmdtabulato_tag = "integrali";
    b.max_events_per_match = 1;
    b.stabilised = true;
    for (int j = 0; j < kBets; ++j)
        b.bets.push_back({std::string(2 * 20, '3'), 1234.5678f, 1.25f, std::string(6 * 20, ' '), ""});
    for (int m = 0; m < kCells; ++m) {
        b.match_codes.push_back(std::to_string(1000 + m));
        b.match_schedules.push_back(std::to_string(m + 1));
        // Only the first of the ten slots is used; the event number follows the column, so match 0
        // and match 63 both give 3.
        b.match_events.push_back({3 + m % 63, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        b.match_names.push_back(home(m) + "-" + away(m));
        b.match_numbers.push_back(m + 1);
    }
    // Grows the list from 130 entries to 20,000, the added ones empty, while match_codes stays at
    // 130.
    b.match_schedules.resize(kBets);
    f.bet_block = std::move(b);
    f.by_match_day = true;
    for (int k = 0; k < kCells; ++k)
        f.cells.push_back({home(k) + "-" + away(k), 2 + k % 63, "1,85", std::to_string(1000 + k), std::to_string(k + 1)});
    return f;
}

void reader_after_the_search(benchmark::State& state) {
    // Declared first, so the folder is removed last, after the UI services scope has ended.
    QTemporaryDir dir;
    mod_var::program_folder = dir.path().toStdString();
    mod_var::archive_folder = mod_var::program_folder + "/";
    mod_var::current_language = "italiano";
    mod_var::reload_translations();
    qd::ui::ScopedServices scope(std::make_shared<qd::ui::ScriptedUiServices>());
    const std::filesystem::path tmp = std::filesystem::path(mod_var::program_folder) / "tmp.mdb";
    std::vector<qd::test::FixtureMatch> matches;
    for (int r = 0; r < kRows; ++r) matches.push_back({home(r), away(r), {}, std::nullopt, std::nullopt});

    const FootballSystemFile f = reopened_system();
    for (auto _ : state) {
        state.PauseTiming();
        // The fresh rows of the search.
        qd::test::write_working_table(tmp, matches);
        // A new window for each pass, so no pass meets the bets left by the one before.
        auto w = std::make_unique<frmquadrivo>();
        w->iniz();
        w->open_working_table(tmp.string());
        w->carica_quote();
        w->popola_griglia_tot(false);
        state.ResumeTiming();

        qd::betting::ui::apply_saved_system(*w, f, nullptr);
        w->verifica_partite_scommessa();

        state.PauseTiming();
        if (w->model().bets.size() != kBets) state.SkipWithError("the saved bets were not kept");
        // Destroyed here, while the clock is stopped; left to the end of the loop body, freeing
        // the window would count as reopening time.
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(reader_after_the_search)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which chooses its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
