#include "tests/update/update_fixture.h"

#include "platform/runtime/codepage.h"

namespace qd::test {

std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = rt::read_file_bytes(e.path().string());
    return files;
}

}  // namespace qd::test
