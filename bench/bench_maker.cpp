// The season-file maker: the update of every shipped season (what the build
// makes), the scratch application that checks it before it is written, a
// Champions League season of the current form at its real size (36 teams,
// 189 matches), and a batch whose every file is refused (each one read).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "update/maker/maker.h"

namespace fs = std::filesystem;
using namespace qd;

namespace {

std::vector<fs::path> shipped_files()
{
    return maker::shipped_season_files(QD_SEASONS_SOURCE);
}

// A temporary folder for the generated files, removed at the end.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("qd-bench-maker-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::string match(const std::string& round, const std::string& date, int a, int b, int g)
{
    return "{\"round\":\"" + round + "\",\"date\":\"" + date + "\",\"team1\":\"Team " + std::to_string(a) +
           " (ITA)\",\"team2\":\"Team " + std::to_string(b) + " (ITA)\",\"score\":{\"ht\":[0,0],\"ft\":[" +
           std::to_string(g % 4) + "," + std::to_string((g / 4) % 3) + "]}}";
}

std::string iso(int y, int m, int d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// The league phase (8 match days of 18 matches), 16 play-off matches, the
// finals (16 + 8 + 4 + 1).
fs::path current_form_season(const fs::path& folder)
{
    std::vector<std::string> m;
    int g = 0;
    for (int day = 1; day <= 8; ++day)
        for (int k = 0; k < 18; ++k) {
            const int a = k * 2, b = (k * 2 + 1 + 2 * day) % 36;
            m.push_back(match("League, Matchday " + std::to_string(day), iso(2024, 9 + day / 3, 10 + day), a,
                              b == a ? (a + 1) % 36 : b, ++g));
        }
    const std::pair<const char*, int> rounds[] = {{"Playoffs, Matchday 1", 8},  {"Playoffs, Matchday 2", 8},
                                                  {"Finals, Round of 16", 16},  {"Finals, Quarterfinals", 8},
                                                  {"Finals, Semifinals", 4},    {"Finals, Final", 1}};
    int n = 0;  // one knockout match a day from 1 February
    for (const auto& [round, count] : rounds)
        for (int k = 0; k < count; ++k, ++n) m.push_back(match(round, iso(2025, 2 + n / 28, 1 + n % 28), k, 35 - k, ++g));
    std::string body = R"({"name":"UEFA Champions League 2024/25","matches":[)";
    for (std::size_t i = 0; i < m.size(); ++i) body += (i ? "," : "") + m[i];
    body += "]}";
    const fs::path file = folder / "2024-25" / "uefa.cl.json";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
    return file;
}

void BM_make_update_of_the_shipped_seasons(benchmark::State& state)
{
    const std::vector<fs::path> files = shipped_files();
    for (auto _ : state) benchmark::DoNotOptimize(maker::make_update(files));
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_make_update_of_the_shipped_seasons)->Unit(benchmark::kMillisecond);

void BM_scratch_application_of_the_shipped_seasons(benchmark::State& state)
{
    const maker::Made made = maker::make_update(shipped_files());
    for (auto _ : state) maker::check_update_applies(made);
}
BENCHMARK(BM_scratch_application_of_the_shipped_seasons)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_current_form_champions_league_189_matches(benchmark::State& state)
{
    Scratch scratch;
    const fs::path file = current_form_season(scratch.dir);
    for (auto _ : state) {
        const maker::Made made = maker::make_update({file});
        maker::check_update_applies(made);
    }
}
BENCHMARK(BM_current_form_champions_league_189_matches)->Unit(benchmark::kMillisecond);

// Every shipped season moved out of its season by a late date: all read, all
// refused.
void BM_every_file_refused(benchmark::State& state)
{
    Scratch scratch;
    std::vector<fs::path> files;
    for (const fs::path& f : shipped_files()) {
        std::ifstream in(f, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = body.find("\"date\"");
        if (at == std::string::npos) continue;
        const auto value = body.find('"', at + 6);
        body.replace(value + 1, 4, "2204");
        const fs::path copy = scratch.dir / f.parent_path().filename() / f.filename();
        fs::create_directories(copy.parent_path());
        std::ofstream(copy, std::ios::binary) << body;
        files.push_back(copy);
    }
    std::size_t refused = 0;
    for (auto _ : state) {
        try {
            maker::make_update(files);
        } catch (const maker::RefusedFiles& e) {
            refused = e.refused();
        }
    }
    if (refused != files.size()) state.SkipWithError("not every file refused");
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_every_file_refused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
