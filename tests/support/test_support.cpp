/*
 * Finds the shared test data on disk, reads team names out of it, and makes temporary folders that
 * last as long as their object. Absent data comes back as an empty path or list, so a caller can
 * skip rather than fail. Both the file lookup and the team names go through the one folder search.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd::test {

fs::path shared_data_dir()
{
    // A variable that is unset, empty or no directory falls through to the folder beside the
    // sources.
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

std::vector<std::string> longest_team_names(std::size_t count)
{
    const fs::path dir = shared_data_dir();
    if (dir.empty() || !fs::is_directory(dir / "openfootball")) return {};
    static const std::regex team(R"re("team[12]"\s*:\s*"([^"\\]*)")re");
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir / "openfootball")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator m(s.begin(), s.end(), team), end; m != end; ++m) names.insert((*m)[1].str());
    }
    const auto length = [](const std::string& s) {
        // UTF-8 continuation bytes are not counted: "Forlì" is 5 characters in 6 bytes.
        return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    std::vector<std::string> out(names.begin(), names.end());
    // The set yields sorted names and the stable sort keeps that order among equal lengths.
    std::stable_sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) { return length(a) > length(b); });
    if (out.size() > count) out.resize(count);
    return out;
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("qdtest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(rd() % 100000));
        // False means the name is taken, so another is tried; other failures throw.
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace qd::test
