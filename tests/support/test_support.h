#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qd::test {

// ../shared/data beside the source tree (or $QD_SHARED_DATA). Empty path when
// missing; tests that need it call GTEST_SKIP() with a clear message.
std::filesystem::path shared_data_dir();

// Path of a file under shared_data_dir(), e.g. "openfootball/2021-22/it.1.json";
// empty when missing.
std::filesystem::path shared_data_file(const std::string& relative);

// The longest distinct team names (in characters) of every season under
// shared_data_dir()/openfootball, longest first; empty when the data is missing.
std::vector<std::string> longest_team_names(std::size_t count);

// A fresh temporary folder removed when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
private:
    std::filesystem::path path_;
};

}  // namespace qd::test

#define QD_REQUIRE_SHARED_FILE(var, rel)                                              \
    const auto var = ::qd::test::shared_data_file(rel);                              \
    if (var.empty()) GTEST_SKIP() << "shared test data missing: ../shared/data/" rel
