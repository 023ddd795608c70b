// Cost of the betting windows' printouts and viewer: the development of
// 20,000 bets of 13 matches, the Formula 1 decomposition's integral
// development of 13 event rows (8,178 bets), the link conditions of 20 links
// of 50 panels, and the viewer's fill of the last bet. Recording measures the
// layout; PDF the whole printout.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "betting/link_conditions.h"
#include "platform/print/qt_printer.h"
#include "platform/print/qt_text_measurer.h"
#include "platform/print/recording_surface.h"
#include "printing/betting_printouts.h"
#include "printing/betting_viewer.h"
#include "printing/f1_development_printout.h"

namespace {

using namespace qd;

// Long names: every match text wider than its cell, so every one is fitted.
constexpr const char* kLongMatch = "FC Internazionale Milano-Paris Saint-Germain FC ";

// Builds a list of count identical bets over the given number of matches, so the cost of a
// printout depends on the two sizes and on the name length, not on varied bet content. Match
// numbers start at 1.
betting::GeneratedBetList bets_of(std::size_t matches, std::size_t count, bool long_names = false) {
    betting::GeneratedBetList b;
    for (std::size_t j = 1; j <= matches; ++j)
        b.matches.push_back({(long_names ? kLongMatch : "Squadra Casa ") + std::to_string(j) + "-Squadra Ospite", static_cast<int>(j),
                             j % 3 ? std::to_string(100 + j) : "...", std::to_string(j), {3, 4}});
    std::string ev, odds;
    for (std::size_t j = 0; j < matches; ++j) {
        // Two characters of event code and six of odds are added per match, so 13 matches give
        // texts of 26 and 78 characters. The codes alternate 04, 03, 04, and both belong to the
        // events {3, 4} given to each match above.
        ev += j % 2 ? "03" : "04";
        odds += "  1,50";
    }
    // The views all refer to the same two strings, so 20,000 bets need no 20,000 separate texts
    // here.
    b.set_bet_texts(std::vector<std::string_view>(count, ev), std::vector<std::string_view>(count, odds));
    b.bet_total_odds.assign(count, qd::rt::Cents::of(19220));
    // Must agree with the matches above, which have two events each.
    b.most_match_events = 2;
    return b;
}

// Prints the whole list as one job: the range runs from bet 1 to b.size(), both ends included. The
// input holds a pointer to b, so b has to live until the print call returns.
void development(print::PrintSurface& p, const betting::GeneratedBetList& b) {
    print::PrintJob job(p);
    printing::DevelopmentInput in{printing::BettingWindow::Football, &b, 1, static_cast<std::int64_t>(b.size()),
                                  "2,00", "10,00", "Sistema"};
    printing::sviluppo(p, in, false, printing::untranslated);
    job.end_doc();
}

void BM_DevelopmentRecording(benchmark::State& state) {
    const auto b = bets_of(13, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // A new surface per iteration keeps the recorded operations of one pass from piling up on
        // those of the next.
        print::RecordingSurface p;
        development(p, b);
        benchmark::DoNotOptimize(p.ops().size());
    }
}
BENCHMARK(BM_DevelopmentRecording)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DevelopmentPdf(benchmark::State& state) {
    const auto b = bets_of(13, static_cast<std::size_t>(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        // The surface is created and destroyed inside the loop, so both ends of its life count in
        // the time, unlike the list and the directory, which are made once.
        print::PdfFileSurface p((dir.path() + "/dev.pdf").toStdString());
        development(p, b);
    }
}
BENCHMARK(BM_DevelopmentPdf)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DevelopmentRecordingLongNames(benchmark::State& state) {
    const auto b = bets_of(13, static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) {
        print::RecordingSurface p;
        development(p, b);
        benchmark::DoNotOptimize(p.ops().size());
    }
}
BENCHMARK(BM_DevelopmentRecordingLongNames)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DevelopmentPdfLongNames(benchmark::State& state) {
    const auto b = bets_of(13, static_cast<std::size_t>(state.range(0)), true);
    QTemporaryDir dir;
    for (auto _ : state) {
        print::PdfFileSurface p((dir.path() + "/dev.pdf").toStdString());
        development(p, b);
    }
}
BENCHMARK(BM_DevelopmentPdfLongNames)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lists every combination of k rows out of n, in rising order, with group g holding the bets of k
// = g + 2 rows. For n = 13 the first group gets 78 pairs and the last bet takes all 13 rows;
// together that is 2^13 - 13 - 1 = 8,178 bets, since the empty choice and the 13 single rows are
// left out.
printing::F1DecompositionBets f1_integral(int n) {
    printing::F1DecompositionBets bets;
    for (int g = 0; g < printing::kF1Groups; ++g) {
        const int k = g + 2;
        // No combination of k rows exists once k exceeds n, so the remaining groups stay empty.
        if (k > n) break;
        std::vector<int> pick(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) pick[static_cast<std::size_t>(i)] = i + 1;
        while (true) {
            // Slot 0 carries the stake and total odds of the whole bet, and slots 1 to k its rows,
            // hence the extra element and the r - 1 when reading pick.
            std::vector<printing::F1DecompositionSlot> bet_slots(static_cast<std::size_t>(k) + 1);
            bet_slots[0].stake = qd::betting::BetStake::of(10'000);
            bet_slots[0].total_odds = 4.0f;
            for (int r = 1; r <= k; ++r) {
                auto& s = bet_slots[static_cast<std::size_t>(r)];
                s.code = std::to_string(100 + pick[static_cast<std::size_t>(r - 1)]);
                s.driver = "Pilota " + std::to_string(pick[static_cast<std::size_t>(r - 1)]) + " - Scuderia";
                s.event = "Classificato";
                s.odds = "2,00";
            }
            bets.tables[static_cast<std::size_t>(g)].push_back(std::move(bet_slots));
            // Looks from the right for a position that can still grow; position i can reach at
            // most n - k + i + 1. With n = 13 and k = 3, {1, 12, 13} has its last two at their
            // limits, so i stops at 0 and the next combination is {2, 3, 4}.
            int i = k - 1;
            while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - k + i + 1) --i;
            // Every position is at its limit, so the combination just stored was the last of this
            // group.
            if (i < 0) break;
            ++pick[static_cast<std::size_t>(i)];
            // The positions to the right restart at the smallest rising values, which keeps the
            // order strict and avoids duplicates.
            for (int j = i + 1; j < k; ++j) pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
        }
    }
    return bets;
}

void f1_development(print::PrintSurface& p, const printing::F1DecompositionBets& bets) {
    printing::F1DevelopmentInput in;
    in.bets = &bets;
    std::int64_t total = 0;
    for (int g = 0; g < printing::kF1Groups; ++g) {
        in.ticked[static_cast<std::size_t>(g)] = true;
        in.lblint[static_cast<std::size_t>(g)] = std::to_string(bets.tables[static_cast<std::size_t>(g)].size());
        total += static_cast<std::int64_t>(bets.tables[static_cast<std::size_t>(g)].size());
    }
    // Element 12 takes the sum over the groups, and the upper end of the print range is copied
    // from it below, so it must be set first. With 13 rows the range is 1 to 8,178.
    in.lblint[12] = std::to_string(total);
    in.from = "1";
    in.to = in.lblint[12];
    in.frame2_tag = "13";
    in.bonus_text = "0";
    in.tax_text = "0";
    print::PrintJob job(p);
    printing::print_f1_development(p, in, printing::untranslated);
    job.end_doc();
}

void BM_F1IntegralRecording(benchmark::State& state) {
    const auto bets = f1_integral(13);
    for (auto _ : state) {
        print::RecordingSurface p;
        f1_development(p, bets);
        benchmark::DoNotOptimize(p.ops().size());
    }
}
BENCHMARK(BM_F1IntegralRecording)->Unit(benchmark::kMillisecond);

void BM_F1IntegralPdf(benchmark::State& state) {
    const auto bets = f1_integral(13);
    QTemporaryDir dir;
    for (auto _ : state) {
        print::PdfFileSurface p((dir.path() + "/f1.pdf").toStdString());
        f1_development(p, bets);
    }
}
BENCHMARK(BM_F1IntegralPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LinkConditionsPdf(benchmark::State& state) {
    // Two bets are enough here, because the volume comes from the link tables; the list supplies
    // the 13 matches.
    const auto b = bets_of(13, 2);
    auto links = std::make_unique<betting::LinkConditionTables>();
    betting::reset_system_conditions(*links);
    // Element 0 holds the number of links and elements 1 to 20 the panels of each link, so links,
    // panels and matches are all counted from 1.
    links->link_panel_counts[0] = 20;
    for (int l = 1; l <= 20; ++l) {
        links->link_panel_counts[static_cast<std::size_t>(l)] = 50;
        // The values stay between 3 and 62: link and panel 1 with match 1 gives 3 + 2 = 5, and a
        // sum of 60 wraps round to 3.
        for (int k = 1; k <= 50; ++k)
            for (int i = 1; i <= 13; ++i)
                links->and_panel_events[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)]
                                       [static_cast<std::size_t>(i)] = static_cast<std::int16_t>(3 + (i + k) % 60);
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        print::PdfFileSurface p((dir.path() + "/links.pdf").toStdString());
        print::PrintJob job(p);
        printing::intestazione_licenza(p, true);
        printing::stampa_andlink_sc(p, printing::BettingWindow::Football, b, *links, printing::untranslated);
        job.end_doc();
    }
}
BENCHMARK(BM_LinkConditionsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewerFillLastBet(benchmark::State& state) {
    const auto b = bets_of(13, 20000);
    // Bets are numbered from 1 here, so 20,000 is the last one of the list.
    for (auto _ : state) benchmark::DoNotOptimize(printing::viewer_bet(b, 20000, "2,00", "10,00", false));
}
BENCHMARK(BM_ViewerFillLastBet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt gets its own argument list, so it cannot consume the benchmark's flags. QGuiApplication
    // keeps referring to the count and the array, so both must live as long as app does.
    int qt_argc = 1;
    char name[] = "bench_betting_printing";
    char* qt_argv[] = {name, nullptr};
    QGuiApplication app(qt_argc, qt_argv);
    // Has to come after the application object, since Qt's font handling needs one, and before any
    // benchmark lays out text.
    print::install_qt_text_measurer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
