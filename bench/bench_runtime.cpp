// Record codec and number helpers at the sizes of the archive catalogue and of
// saved systems.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace {

using namespace qd::rt;

// n records of list.dat shape; with accents, every tenth league name has a
// Windows-1252 letter so the conversion takes its slow path.
std::string list_dat(int n, bool accents) {
    DatWriter w;
    char name[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof(name), "ca%04d.mdb", i % 10000);
        std::string league = accents && i % 10 == 0 ? "Citt\u00E0" : "A";
        w.write_record({std::string(name), league, "2021/2022", std::to_string(i % 45 + 1)});
    }
    return w.bytes();
}

void read_records(benchmark::State& state, bool accents) {
    const std::string bytes = list_dat(static_cast<int>(state.range(0)), accents);
    std::vector<DatItem> items;
    items.reserve(8);
    for (auto _ : state) {
        auto reader = DatReader::from_bytes(bytes);
        std::size_t count = 0;
        while (reader.next_record(items, 4)) count += items[3].text.size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DatReader_ListDat(benchmark::State& state) { read_records(state, false); }
BENCHMARK(BM_DatReader_ListDat)->Arg(100000);

void BM_DatReader_ListDat_Accents(benchmark::State& state) { read_records(state, true); }
BENCHMARK(BM_DatReader_ListDat_Accents)->Arg(100000);

void BM_DatReader_ItemByItem(benchmark::State& state) {
    const std::string bytes = list_dat(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        auto reader = DatReader::from_bytes(bytes);
        double sum = 0;
        while (!reader.at_end()) sum += reader.next_item().number();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DatReader_ItemByItem)->Arg(100000);

void BM_DatWriter_ListDat(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        DatWriter w;
        for (int i = 0; i < n; ++i)
            w.write_record({"ca0001.mdb", "A", "2021/2022", static_cast<long long>(i % 45 + 1)});
        const std::string bytes = w.bytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}
BENCHMARK(BM_DatWriter_ListDat)->Arg(100000);

void BM_Cp1252ToUtf8(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += "Citt\xE0 10\xB0 ";
    for (auto _ : state) benchmark::DoNotOptimize(cp1252_to_utf8(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Cp1252ToUtf8);

void BM_FormatAmount(benchmark::State& state) {
    double v = 0.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_number(v, "###,##0.00"));
        v += 13.71;
    }
}
BENCHMARK(BM_FormatAmount);

void BM_Val(benchmark::State& state) {
    const char* texts[] = {"12abc", " 3.5", "85,90", "1234.5678", "-0.25"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(val(texts[i++ % 5]));
}
BENCHMARK(BM_Val);

}  // namespace

BENCHMARK_MAIN();
