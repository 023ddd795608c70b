// The update address of the settings file: what is taken, what is refused
// (and then the program's own address is kept, with a note).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "update/update_settings.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;

namespace {
constexpr std::string_view program_address = "https://www.quadrivo-orbis.example/download/quad100.zlb";
}

TEST(UpdateSettings, the_update_address_is_taken_only_when_it_is_an_https_address)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* url;  // the address used
        bool note;        // a note says why the setting was not used
    };
    const std::string mine = "https://mirror.example.org/files/quad100.zlb";
    const Case cases[] = {
        {"no line", "; nothing here\r\nlanguage=en\r\n", program_address.data(), false},
        {"empty file", "", program_address.data(), false},
        {"plain line", "update_url=" + mine + "\n", mine.c_str(), false},
        {"CR LF, spaces, key case, section, comments",
         "[update]\r\n# the address\r\n  Update_URL =  " + mine + "  \r\n", mine.c_str(), false},
        {"UTF-8 mark first", "\xEF\xBB\xBFupdate_url=" + mine, mine.c_str(), false},
        {"the last line wins", "update_url=https://a.example/x\r\nupdate_url=" + mine + "\r\n", mine.c_str(), false},
        {"a port and a query", "update_url=https://127.0.0.1:8443/q?f=1\r\n", "https://127.0.0.1:8443/q?f=1", false},
        {"http", "update_url=http://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"HTTP in capitals", "update_url=HTTP://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"file", "update_url=file:///etc/passwd\r\n", program_address.data(), true},
        {"ftp", "update_url=ftp://mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"no scheme", "update_url=mirror.example.org/quad100.zlb\r\n", program_address.data(), true},
        {"empty value", "update_url=\r\n", program_address.data(), true},
        {"no host", "update_url=https:///quad100.zlb\r\n", program_address.data(), true},
        {"not an address", "update_url=https://exa mple.org/%zz\r\n", program_address.data(), true},
        {"not UTF-8", "update_url=https://mirror.example.org/\xE0\xE8.zlb\r\n", program_address.data(), true},
    };
    for (const Case& c : cases) {
        const UpdateAddress a = update_address_from_settings(c.bytes, program_address);
        EXPECT_EQ(a.url.toString().toStdString(), c.url) << c.what;
        EXPECT_EQ(!a.note.empty(), c.note) << c.what << ": " << a.note;
        EXPECT_EQ(a.from_settings, !c.note && std::string(c.url) != program_address) << c.what;
        if (c.note) EXPECT_NE(a.note.find("quadrivo.ini"), std::string::npos) << a.note;
        // The user is told the value refused when the update runs.
        EXPECT_EQ(a.refusal.has_value(), c.note) << c.what;
        if (a.refusal) EXPECT_FALSE(a.refusal->values.empty()) << c.what;
    }
}

TEST(UpdateSettings, the_settings_file_is_read_from_the_program_folder_and_an_unreadable_one_is_noted)
{
    test::TempDir dir;
    // Missing: the program's address, without a note.
    UpdateAddress a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_TRUE(a.note.empty());

    rt::write_file_atomic((dir.path() / "quadrivo.ini").string(), "update_url=https://127.0.0.1:9/quad100.zlb\r\n");
    a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), "https://127.0.0.1:9/quad100.zlb");
    EXPECT_TRUE(a.from_settings);

    // A folder in its place, and a file far larger than settings.
    fs::remove(dir.path() / "quadrivo.ini");
    fs::create_directory(dir.path() / "quadrivo.ini");
    a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_NE(a.note.find("cannot be read"), std::string::npos) << a.note;
    ASSERT_TRUE(a.refusal.has_value());
    EXPECT_EQ(a.refusal->italian, settings_unreadable_message);
    fs::remove(dir.path() / "quadrivo.ini");
    rt::write_file_atomic((dir.path() / "quadrivo.ini").string(),
                          "update_url=https://a.example/x\r\n" + std::string(max_settings_size, ';'));
    a = read_update_address(dir.str(), program_address);
    EXPECT_EQ(a.url.toString().toStdString(), program_address);
    EXPECT_FALSE(a.note.empty());
}
