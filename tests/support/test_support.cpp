#include "tests/support/test_support.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd::test {

fs::path shared_data_dir()
{
    if (const char* env = std::getenv("QD_SHARED_DATA"); env && *env && fs::is_directory(env))
        return fs::path(env);
    fs::path p = fs::path(QD_SOURCE_DIR).parent_path() / "shared" / "data";
    if (fs::is_directory(p)) return p;
    return {};
}

fs::path shared_data_file(const std::string& relative)
{
    fs::path dir = shared_data_dir();
    if (dir.empty()) return {};
    fs::path p = dir / relative;
    return fs::exists(p) ? p : fs::path{};
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("qdtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(rd() % 100000));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace qd::test
