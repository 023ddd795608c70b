// Saved systems at the sizes a user reaches: a football system of 450 rows,
// 20,000 stabilised bets on five matches and 20 links of 50 panels; a football decomposition
// of 20 rows with all 988,095 bets filtered, links and ten bookmakers; a
// systems folder of 4,000 files listed with their dates.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>

#include "bench/betting_rows.h"
#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "decomposition/ui/form_scomp_reopen.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "systems/system_store.h"
#include "systems/ui/reopen_shell.h"

using namespace qd::systems;

namespace {

qd::betting::LinkConditionTables full_links(int rows) {
    auto t = default_link_tables();
    t.link_panel_counts[0] = 20;
    for (int c = 1; c <= 20; ++c) {
        t.link_panel_counts[c] = 50;
        t.link_hold_range[c] = {1, 50};
        for (int d = 1; d <= 50; ++d) {
            t.and_panel_event_counts[c][d] = static_cast<std::int16_t>(rows);
            for (int r = 1; r <= rows; ++r) t.and_panel_events[c][d][r] = static_cast<std::int16_t>(3 + (r + d) % 10);
            for (int k = 0; k <= 13; ++k) t.admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(k % 3 ? 500 : k);
            t.has_admitted_hit_counts[c][d] = -1;
        }
    }
    return t;
}

// Five matches in play of 10, 10, 8, 5 and 5 events among 450 rows (the
// window's largest generation), their 20,000 bets stabilised.
FootballSystemFile big_football_system() {
    FootballSystemFile f;
    for (int i = 0; i < 45; ++i) f.leagues[i] = {i % 2, std::to_string(i + 1)};
    const std::vector<int> counts = {10, 10, 8, 5, 5};
    const auto in_play = qd::bench::rows_with_counts(counts);
    const qd::betting::GeneratedBetList generated = qd::betting::generate_bets(in_play);
    f.matches_in_play = static_cast<double>(counts.size());
    f.events_selected = 38;
    for (int r = 0; r < 450; ++r) {
        FootballSystemFile::Row row;
        if (r < static_cast<int>(in_play.size()))
            for (const auto& e : in_play[static_cast<std::size_t>(r)].events)
                row.odds[static_cast<std::size_t>(e.code - 3)] = qd::betting::amount_text(static_cast<double>(e.odds));
        row.match_number = r + 1;
        row.schedule_code = std::to_string(1000 + r);
        f.rows.push_back(row);
        f.match_event_counts.push_back(r < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(r)] : 0);
    }
    f.amounts = {1, 2, 3, "20000", "20.000,00", "20000"};
    f.win = WinFigures{true, "1,00", "2,00", "3,00", "4,00"};
    f.links = full_links(20);
    FootballSystemFile::BetBlock b;
    b.cmdtabulato_tag = "integrali";
    b.stabilised = true;
    qd::systems::put_saved_bets(b, generated);
    for (std::size_t j = 0; j < b.bets.size(); ++j) {
        b.bets[j].stake = 1.25f;
        b.bets[j].schedule = j < counts.size() ? "101" : "";
    }
    for (const auto& m : generated.matches) {
        b.match_codes.push_back("1234");
        std::array<int, kMatchEventSlots> event_slots{};
        for (std::size_t k = 0; k < m.events.size(); ++k) event_slots[k] = m.events[k];
        b.match_events.push_back(event_slots);
        b.match_names.push_back(m.name);
        b.match_numbers.push_back(m.match_number);
    }
    b.max_events_per_match = generated.most_match_events;
    b.match_schedules.assign(b.bets.size(), "");
    for (std::size_t m = 0; m < generated.matches.size(); ++m) b.match_schedules[m] = "101";
    f.bet_block = b;
    return f;
}

FootballDecompositionFile big_decomposition() {
    FootballDecompositionFile f;
    f.rows_tag = "20";
    for (auto& r : f.rows) r = {"0001", "cl2122.mdb", "Serie A", "5", "A-B", "D.Chance", "1X", "  1,50", "101"};
    DecompositionLinks l;
    l.tables = full_links(20);
    for (int g = 0; g < 12; ++g) {
        long long n = 1;
        for (int i = 0; i < g + 2; ++i) n = n * (20 - i) / (i + 1);
        for (long long i = 1; i <= n; ++i) l.filtered[g].push_back({static_cast<float>(i), 1.5f});
    }
    f.links = l;
    f.bookmakers.assign(20, {});
    for (auto& row : f.bookmakers)
        for (int j = 0; j < 10; ++j) row[j] = {static_cast<float>(100 + j), 1.75f};
    f.sve_caption = "SVE";
    return f;
}

void football_system_bytes(benchmark::State& state) {
    const FootballSystemFile f = big_football_system();
    for (auto _ : state) benchmark::DoNotOptimize(write_football_system(f));
}
BENCHMARK(football_system_bytes)->Unit(benchmark::kMillisecond);

void football_system_parse(benchmark::State& state) {
    const std::string bytes = write_football_system(big_football_system());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(parse_football_system(bytes));
}
BENCHMARK(football_system_parse)->Unit(benchmark::kMillisecond);

void football_decomposition_write(benchmark::State& state) {
    const FootballDecompositionFile f = big_decomposition();
    for (auto _ : state) benchmark::DoNotOptimize(write_football_decomposition(f));
}
BENCHMARK(football_decomposition_write)->Unit(benchmark::kMillisecond);

void football_decomposition_parse(benchmark::State& state) {
    const std::string bytes = write_football_decomposition(big_decomposition());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        const auto before = mallinfo2().uordblks;
        FootballDecompositionFile f = parse_football_decomposition(bytes);
        // The parsed struct beside the file's bytes (the reader's own copy is gone).
        state.counters["struct_per_file_byte"] =
            static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(bytes.size());
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(football_decomposition_parse)->Unit(benchmark::kMillisecond);

// The 20,000 bets of the window's largest generation as a saved bet block
// read into a bet list and written back from it (reopening and saving a
// system).
void football_system_bets_through_a_bet_list(benchmark::State& state) {
    const qd::betting::GeneratedBetList generated =
        qd::betting::generate_bets(qd::bench::rows_with_counts({10, 10, 8, 5, 5}));
    FootballSystemFile::BetBlock b;
    b.stabilised = true;
    qd::systems::put_saved_bets(b, generated);
    for (auto _ : state) {
        const qd::betting::GeneratedBetList list = saved_bet_lists(b);
        FootballSystemFile::BetBlock again;
        again.stabilised = true;
        put_saved_bets(again, list);
        benchmark::DoNotOptimize(again);
    }
}
BENCHMARK(football_system_bets_through_a_bet_list)->Unit(benchmark::kMillisecond);

void list_4000_systems(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("qd_bench_systems-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 4000; ++i)
        std::ofstream(folder / ("s" + std::to_string(i) + std::string(suffix(kAllKinds[i % 4]))), std::ios::binary) << "x";
    SystemStore store(folder);
    for (auto _ : state) benchmark::DoNotOptimize(store.list());
    std::filesystem::remove_all(folder);
}
BENCHMARK(list_4000_systems)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- reopening a football decomposition through its window ------------------
// N = 20 with all twelve groups ticked (988,095 bets), five links of ten
// panels (450 bets kept), stabilised stakes and the best-bookmaker
// development, saved from the window; reopened as "&Apri" does.
namespace {

struct ReopenFixture {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
        ("qd_bench_reopen-" + std::to_string(::getpid()));
    std::shared_ptr<qd::ui::ScriptedUiServices> services = std::make_shared<qd::ui::ScriptedUiServices>();
    qd::ui::ScopedServices scope{services};
    std::string bytes;

    ReopenFixture() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "sistemi");
        mod_var::program_folder = folder.string();
        mod_var::systems_folder = (folder / "sistemi").string() + "/";
        mod_var::reset_system_conditions();
        qd::decomposition::ui::register_form_scomp();
        qd::decomposition::ui::register_form_scomp_system_reader();
        qd::decomposition::BookmakerColumns c = qd::decomposition::empty_bookmaker_columns();
        c[0].name = "Snai";
        c[1].name = "Strike";
        qd::decomposition::save_bookmaker_columns(folder / "bkm3.dat", c);
        qd::decomposition::save_bookmaker_columns(folder / "bkm.dat", c);

        auto* w = new qd::decomposition::ui::form_scomp();
        auto& m = w->model();
        for (int r = 0; r < 20; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lbldesc = "Casa" + std::to_string(r + 1) + "-Ospite" + std::to_string(r + 1);
            row.lblcod = std::to_string(1000 + r);
            row.lblsel = "D.Chance";
            row.lblev = "1X";
            const int cents = 800 + 5 * r;
            row.lblquote = std::to_string(cents / 100) + "," + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
            row.load_id = r + 1;
        }
        m.frame2_tag = "20";
        w->ridimensiona_quote();
        w->carica_strPartite(0);
        w->carica_quote();
        w->calcolo_gruppi_int();
        w->cmbScomm->setText("2,00");
        auto& odds = w->odds_reduction().state.odds;
        odds.resize(20);
        for (int e = 1; e <= 20; ++e) {
            odds.set(e, 1, 1.6f + 0.3f * static_cast<float>(e), 500 + e);
            odds.set(e, 2, 1.7f + 0.25f * static_cast<float>(e), 700 + e);
        }
        w->show();
        for (QCheckBox* b : w->Check1) b->setChecked(true);
        auto& t = qd::betting::link_condition_tables();
        t.link_panel_counts[0] = 5;
        for (int l = 1; l <= 5; ++l) {
            t.link_panel_counts[l] = 10;
            t.link_hold_range[l] = {10, 10};
            // Odd panels: exactly one of rows 1..10; even panels: exactly two
            // of rows 11..20 (10 x C(10, 2) = 450 bets of three events kept).
            for (int d = 1; d <= 10; ++d) {
                const bool odd = d % 2 != 0;
                for (int r = 1; r <= 20; ++r)
                    t.and_panel_events[l][d][r] = static_cast<std::int16_t>((r <= 10) == odd ? 3 : 0);
                t.and_panel_event_counts[l][d] = 10;
                t.has_admitted_hit_counts[l][d] = -1;
                t.admitted_hit_counts[l][d][odd ? 1 : 2] = static_cast<std::int16_t>(odd ? 1 : 2);
            }
        }
        t.admitted_link_totals(5) = 5;
        w->controllo_filtro();
        w->panel.Command13->click();
        w->Command5_Click();
        if (!services->calls_of("message_box").empty()) throw std::runtime_error(qPrintable(services->calls_of("message_box").front().text));
        bytes = write_football_decomposition(qd::decomposition::ui::football_decomposition_file(*w, folder / "bkm3.dat"));
        qd::rt::write_file_atomic((folder / "sistemi" / "benchscp.dat").string(), bytes);
        close();
    }
    ~ReopenFixture() { std::filesystem::remove_all(folder); }
    static void close() {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mod_var::reset_system_conditions();
    }
};

void football_decomposition_reopen(benchmark::State& state) {
    ReopenFixture fixture;
    const SystemStore store(mod_var::systems_folder);
    state.counters["bytes"] = static_cast<double>(fixture.bytes.size());
    for (auto _ : state) {
        qd::systems::ui::ManagerReopenShell shell(nullptr, [] {});
        const ReopenOutcome outcome = reopen_system("bench#", store, shell);
        state.PauseTiming();
        const auto boxes = fixture.services->calls_of("message_box");
        ReopenFixture::close();
        if (outcome != ReopenOutcome::Opened || !boxes.empty()) {
            state.SkipWithError(boxes.empty() ? "the reopening did not end" : qPrintable(boxes.front().text));
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(football_decomposition_reopen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The file read and parsed alone, for the difference.
void football_decomposition_reopen_file_read(benchmark::State& state) {
    ReopenFixture fixture;
    const SystemStore store(mod_var::systems_folder);
    for (auto _ : state) benchmark::DoNotOptimize(parse_football_decomposition(store.read("bench", SystemKind::FootballDecomposition)));
}
BENCHMARK(football_decomposition_reopen_file_read)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
