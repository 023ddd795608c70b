// The archive update: reading a large update file, applying many blocks,
// the periodic check of an unchanged file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/runtime/codepage.h"
#include "update/update_apply.h"
#include "update/update_container.h"
#include "update/update_controller.h"
#include "update/update_text.h"

namespace fs = std::filesystem;
using namespace qd::update;

namespace {

const std::string marker(end_of_message_marker);

// A league block of 20 teams (72 columns) with 38 match days.
std::string league_block(int number, std::mt19937& rng)
{
    std::string b = "\"ca" + std::string(4 - std::to_string(number).size(), '0') + std::to_string(number) +
                    ".mdb\",38,72,\"A" + std::to_string(number) + "\",\"2021/2022\",\"20\"\r\n";
    for (int day = 1; day <= 38; ++day) {
        b += "x," + std::to_string(day) + "," + std::to_string(day);
        for (int a = 0; a < 10; ++a) {
            b += ",Squadra " + std::to_string(rng() % 20) + ",Squadra " + std::to_string(rng() % 20);
            for (int g = 0; g < 4; ++g) b += "," + std::to_string(rng() % 5);
        }
        for (int d = 0; d < 10; ++d) b += "," + std::to_string(1 + day % 28) + "/09/2021";
        b += "\r\n";
    }
    return b + "0\r\n";
}

std::string text_of(const std::vector<std::string>& blocks, const std::string& date = "05/01/2027")
{
    std::string t = "Quadrivo\r\nMessaggio\r\n" + marker + "\r\n" + std::to_string(blocks.size()) + ",\"" + date + "\"\r\n";
    for (const std::string& b : blocks) t += b;
    return t;
}

// About `bytes` of league blocks.
std::string text_of_size(std::size_t bytes)
{
    std::mt19937 rng(3);
    std::vector<std::string> blocks;
    std::size_t total = 0;
    for (int n = 1; total < bytes; ++n) {
        blocks.push_back(league_block(n % 9999, rng));
        total += blocks.back().size();
    }
    return text_of(blocks);
}

fs::path fresh_folder(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void BM_read_inflate_parse_10MB(benchmark::State& state)
{
    const std::string file = make_update_container(text_of_size(10u * 1024 * 1024));
    for (auto _ : state) {
        const UpdateText t = parse_update_text(read_update_container(file));
        benchmark::DoNotOptimize(t.blocks.size());
    }
}
BENCHMARK(BM_read_inflate_parse_10MB)->Unit(benchmark::kMillisecond);

// A cup block of 300 matches (15 columns), each on its own day of the
// season (July 2021 to May 2022).
std::string cup_block(int number, std::mt19937& rng)
{
    std::string b = "\"cl" + std::string(4 - std::to_string(number).size(), '0') + std::to_string(number) +
                    ".mdb\",300,15,\"Coppa " + std::to_string(number) + "\",\"2021/2022\",\"\"\r\n";
    for (int m = 0; m < 300; ++m) {
        const int day = m % 28 + 1, month = (m / 28 + 6) % 12 + 1;
        b += "x,0," + std::to_string(day) + "/" + std::to_string(month) + "/" + (month >= 7 ? "2021" : "2022") +
             ",Squadra " + std::to_string(rng() % 64) + ",Ospite " + std::to_string(m);
        for (int g = 0; g < 4; ++g) b += "," + std::to_string(rng() % 5);
        b += ",,,,,Gruppo A,A,Vero\r\n";
    }
    return b + "0\r\n";
}

// A Formula 1 block of 500 rows: 25 grands prix of 20 drivers.
std::string f1_block(int number, std::mt19937& rng)
{
    std::string b = "\"f1" + std::string(4 - std::to_string(number).size(), '0') + std::to_string(number) +
                    ".mdb\",500,9,\"Formula " + std::to_string(number) + "\",\"2021\",\"\"\r\n";
    for (int gp = 0; gp < 25; ++gp)
        for (int driver = 0; driver < 20; ++driver)
            b += "x,0,GP " + std::to_string(gp) + "," + std::to_string(gp % 28 + 1) + "/" + std::to_string(gp / 28 + 3) +
                 "/2021,Circuito " + std::to_string(gp) + ",Pilota " + std::to_string(driver) + ",Team " +
                 std::to_string(driver / 2) + "," + std::to_string(rng() % 20 + 1) + "," +
                 std::to_string(rng() % 20 + 1) + ",Vero\r\n";
    return b + "0\r\n";
}

// 45 leagues of 38 match days x 72 fields, 15 cups of 300 matches, 20
// Formula 1 seasons of 500 rows.
UpdateText full_update()
{
    std::mt19937 rng(5);
    std::vector<std::string> blocks;
    for (int n = 1; n <= 45; ++n) blocks.push_back(league_block(n, rng));
    for (int n = 1; n <= 15; ++n) blocks.push_back(cup_block(n, rng));
    for (int n = 1; n <= 20; ++n) blocks.push_back(f1_block(n, rng));
    return parse_update_text(text_of(blocks));
}

void BM_apply_80_blocks_into_empty_folder(benchmark::State& state)
{
    const UpdateText text = full_update();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fresh_folder("qd_bench_update_empty_");
        state.ResumeTiming();
        apply_archive_update(folder.string() + "/", text, {});
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_apply_80_blocks_into_empty_folder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_apply_80_blocks_on_existing_archives(benchmark::State& state)
{
    const UpdateText text = full_update();
    const fs::path folder = fresh_folder("qd_bench_update_existing_");
    apply_archive_update(folder.string() + "/", text, {});
    for (auto _ : state) apply_archive_update(folder.string() + "/", text, {});
    fs::remove_all(folder);
}
BENCHMARK(BM_apply_80_blocks_on_existing_archives)->Unit(benchmark::kMillisecond)->Iterations(3);

// The periodic check of an unchanged file of about 1 MB: the work done on the
// window thread when its download ends.
struct NullView : UpdateView {
    bool notice = false;
    bool notice_visible() const override { return notice; }
    void set_notice_visible(bool on) override { notice = on; }
    void toggle_notice_text() override {}
    bool progress_visible() const override { return false; }
    void show_progress(const std::string&) override {}
    void set_progress(int, int, const std::string&) override {}
    void reset_progress_text() override {}
    void hide_progress() override {}
    void set_update_caption(const qd::rt::Date&) override {}
    void set_command_enabled(bool) override {}
    void set_check_timer(bool) override {}
    void show_download_failure(const UpdateMessage&) override {}
    void show_update_failure(const FailureDetail&) override {}
    void show_update_warning(const FailureDetail&, bool) override {}
    void show_unfinished_update(const FailureDetail&) override {}
    void show_address_refusal(const UpdateMessage&) override {}
    void show_update_message(const std::string&) override {}
    void process_events() override {}
};

void BM_check_of_an_unchanged_1MB_file(benchmark::State& state)
{
    // Random team names keep the compressed file near 1 MB.
    std::mt19937 rng(11);
    std::string message;
    for (int i = 0; i < 180000; ++i) message += "riga " + std::to_string(rng()) + "\r\n";
    const std::string text = "Quadrivo\r\n" + message + marker + "\r\n0,\"05/01/2020\"\r\n";
    const std::string file = make_update_container(text);
    const fs::path folder = fresh_folder("qd_bench_update_check_");
    NullView view;
    FakeUpdateDownloader downloader;
    UpdateSettings settings;
    settings.archive_folder = folder.string() + "/";
    settings.program_folder = folder.string();
    UpdateController controller(view, downloader, settings, true);
    controller.check_tick();
    downloader.finish_ok(file);  // the first check keeps the file
    for (auto _ : state) {
        view.notice = false;
        controller.check_tick();
        downloader.finish_ok(file);
    }
    state.counters["bytes"] = static_cast<double>(file.size());
    fs::remove_all(folder);
}
BENCHMARK(BM_check_of_an_unchanged_1MB_file)->Unit(benchmark::kMillisecond);

// The same when the file differs from the last one checked: kept, inflated,
// its text written and its header read.
void BM_check_of_a_changed_1MB_file(benchmark::State& state)
{
    std::mt19937 rng(13);
    std::string message;
    for (int i = 0; i < 180000; ++i) message += "riga " + std::to_string(rng()) + "\r\n";
    const std::string files[2] = {
        make_update_container("Quadrivo\r\n" + message + marker + "\r\n0,\"05/01/2020\"\r\n"),
        make_update_container("Quadrivo\r\n" + message + marker + "\r\n0,\"06/01/2020\"\r\n")};
    const fs::path folder = fresh_folder("qd_bench_update_check2_");
    NullView view;
    FakeUpdateDownloader downloader;
    UpdateSettings settings;
    settings.archive_folder = folder.string() + "/";
    settings.program_folder = folder.string();
    UpdateController controller(view, downloader, settings, true);
    int n = 0;
    for (auto _ : state) {
        view.notice = false;
        controller.check_tick();
        downloader.finish_ok(files[n++ % 2]);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_check_of_a_changed_1MB_file)->Unit(benchmark::kMillisecond);

}  // namespace
// The start's recovery over the record of an interrupted update: the largest
// record an update can write (every archive name it may hold, created; the
// folder holds none of them, so the check against the folder refuses it at its
// first line after reading it whole), and the two kinds of oversized files
// that were read whole at every start (16 MiB of line ends, a million lines).
void BM_recovery_refuses_a_record(benchmark::State& state)
{
    std::string record;
    if (state.range(0) == 0) {
        record = "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=1\r\n";
        for (const char* prefix : {"ca", "cl", "f1"})
            for (int n = 0; n < 10000; ++n) {
                char line[64];
                std::snprintf(line, sizeof line, "0,%s%04d.mdb,1234567890123456789,0123abcd\r\n", prefix, n);
                record += line;
            }
        record += "end\r\n";
    } else if (state.range(0) == 1) {
        while (record.size() < (16u << 20)) record += "\r\n";
    } else {
        record = "updstep 1\r\nreplace\r\n05/01/2027\r\nlists=0\r\n";
        for (int n = 0; n < 1000000; ++n) record += "1,ca0001.mdb\r\n";
        record += "end\r\n";
    }
    const fs::path folder = fresh_folder("qd_bench_update_record_");
    qd::rt::write_file_atomic((folder / std::string(apply_record_file)).string(), record);
    for (auto _ : state) {
        try {
            recover_interrupted_update(folder.string());
            state.SkipWithError("the record was taken");
            break;
        } catch (const UpdateError&) {
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_recovery_refuses_a_record)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
