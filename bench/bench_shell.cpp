// Translation lookups: the table is read once; each lookup is a hash probe.
#include "shell/translation.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<qd::shell::TranslationRow> rows(int n)
{
    std::vector<qd::shell::TranslationRow> r;
    r.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r.push_back({"Testo italiano numero " + std::to_string(i) + " dell`archivio",
                     "English text number " + std::to_string(i)});
    return r;
}

// 2,000 lookups (found and absent texts) against a table of 3,000 rows.
void BM_translate_2000_lookups_3000_rows(benchmark::State& state)
{
    qd::shell::TranslationTable table(rows(3000));
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i)
        texts.push_back(i % 4 == 3 ? "Testo assente " + std::to_string(i)
                                   : "  Testo Italiano numero " + std::to_string(i) + " dell'archivio ");
    table.lookup(texts[0], "italiano", "inglese");  // index built once
    for (auto _ : state) {
        std::size_t found = 0;
        for (const auto& t : texts) found += table.lookup(t, "italiano", "inglese").has_value();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_translate_2000_lookups_3000_rows)->Unit(benchmark::kMillisecond);

// Building the index of a 3,000-row table (once per language).
void BM_translation_index_3000_rows(benchmark::State& state)
{
    auto r = rows(3000);
    for (auto _ : state) {
        qd::shell::TranslationTable table(r);
        benchmark::DoNotOptimize(table.lookup("x", "italiano", "inglese"));
    }
}
BENCHMARK(BM_translation_index_3000_rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
