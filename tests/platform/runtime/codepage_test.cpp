#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

using namespace qd::rt;

namespace {

TEST(Codepage, windows_1252_letters_become_utf8_and_back) {
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"citt\xE0", "città"},
        {"10\xB0 giornata", "10° giornata"},
        {"\x80 5", "€ 5"},
        {"\x93quote\x94", "\u201Cquote\u201D"},
        {"Ni\xF1o \xDF", "Niño ß"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252_to_utf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Codepage, every_byte_survives_the_round_trip_undefined_ones_included) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    all += '\0';
    const std::string utf8 = cp1252_to_utf8(all);
    EXPECT_EQ(utf8_to_cp1252(utf8), all);
    // The five bytes without a Windows-1252 character travel as C1 controls.
    EXPECT_EQ(cp1252_to_utf8("\x81\x8D\x8F\x90\x9D"),
              "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
}

TEST(Codepage, characters_without_a_windows_1252_form_become_question_marks) {
    EXPECT_EQ(utf8_to_cp1252("\u0109a"), "?a");          // ĉ
    EXPECT_EQ(utf8_to_cp1252("日本"), "??");
    EXPECT_EQ(utf8_to_cp1252("x\U0001F600y"), "x?y");    // four-byte sequence
    EXPECT_EQ(utf8_to_cp1252("\xC2\x80"), "?");           // U+0080 is not the euro sign
}

TEST(Codepage, bytes_that_are_not_utf8_are_kept_as_windows_1252) {
    EXPECT_EQ(utf8_to_cp1252("citt\xE0"), "citt\xE0");
    EXPECT_EQ(utf8_to_cp1252("a\xE0 b\xB0"), "a\xE0 b\xB0");
    EXPECT_EQ(utf8_to_cp1252("\xE2\x82"), "\xE2\x82");    // cut-off sequence at the end
    EXPECT_EQ(utf8_to_cp1252("\xC0\xAF"), "\xC0\xAF");    // overlong form
}

std::string utf8_of(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

TEST(Codepage, a_character_is_refused_exactly_when_the_file_would_get_a_question_mark) {
    for (char32_t code = 1; code < 0x3000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const std::string ch = utf8_of(code);
        const bool lost = code != U'?' && utf8_to_cp1252(ch) == "?";
        EXPECT_EQ(first_char_outside_cp1252("a" + ch + "b"), lost ? ch : "") << std::hex << static_cast<unsigned>(code);
    }
}

TEST(Codepage, the_first_character_outside_windows_1252_is_named) {
    const struct {
        const char* text;
        const char* first;
    } cases[] = {
        {"Śląsk Wrocław", "Ś"},     // Śląsk: Ś comes first
        {"München € Š Ÿ", ""},      // ü, €, Š, Ÿ are held
        {"x😀y", "😀"},
        {"città", ""},                               // a Windows-1252 byte already
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(first_char_outside_cp1252(c.text), c.first) << c.text;
}

TEST(FileHelpers, write_file_atomic_replaces_the_file_whole) {
    qd::test::TempDir dir;
    const std::string path = (dir.path() / "list.dat").string();
    write_file_atomic(path, "first\r\n");
    write_file_atomic(path, std::string("second\r\n\0\xE0", 10));
    EXPECT_EQ(read_file_bytes(path), std::string("second\r\n\0\xE0", 10));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(FileHelpers, a_failed_write_leaves_the_old_file_and_reports_the_error) {
    qd::test::TempDir dir;
    const std::string path = (dir.path() / "list.dat").string();
    write_file_atomic(path, "old\r\n");
    std::filesystem::create_directory(path + ".tmp");  // the temporary cannot be created
    EXPECT_THROW(write_file_atomic(path, "new\r\n"), qd::FileError);
    EXPECT_EQ(read_file_bytes(path), "old\r\n");

    EXPECT_THROW(write_file_atomic((dir.path() / "missing" / "x.dat").string(), "x"), qd::FileError);
    EXPECT_THROW(read_file_bytes((dir.path() / "none.dat").string()), qd::FileError);
}

// A temporary copy is made new: what stands under its name (a link put
// there, leading to a file outside the folder or to none yet, or a file a
// write cut short left) is never written through or into; the file takes
// the new bytes and stays a file of its own, and nothing outside changes.
TEST(FileHelpers, a_temporary_copy_is_made_new_never_through_what_stands_under_its_name) {
    namespace fs = std::filesystem;
    struct Writer {
        const char* name;
        std::function<void(const std::string& file)> write;  // writes "new" to `file`
        std::string temporary;                               // the name of its temporary copy
    };
    const Writer writers[] = {
        {"replaced whole", [](const std::string& f) { write_file_atomic(f, "new"); }, ".tmp"},
        {"replaced where it changed", [](const std::string& f) { write_file_if_changed(f, "new"); }, ".tmp"},
        {"a temporary file put in place",
         [](const std::string& f) {
             write_temporary_file(f + ".part", "new");
             rename_file(f + ".part", f);
         },
         ".part"},
        {"a copy put in place",
         [](const std::string& f) {
             write_file_atomic(f + ".src", "new");
             copy_to_temporary_file(f + ".src", f + ".part");
             rename_file(f + ".part", f);
         },
         ".part"},
    };
    enum class Standing { LinkToAFile, LinkToNothing, LeftoverFile };
    for (const Writer& w : writers) {
        for (const Standing standing : {Standing::LinkToAFile, Standing::LinkToNothing, Standing::LeftoverFile}) {
            SCOPED_TRACE(std::string(w.name) + ", standing " + std::to_string(static_cast<int>(standing)));
            qd::test::TempDir dir;
            fs::create_directories(dir.path() / "archivi");
            fs::create_directories(dir.path() / "outside");
            const fs::path file = dir.path() / "archivi" / "list3.dat";
            const fs::path outside = dir.path() / "outside" / "a user's file";
            write_file_atomic(file.string(), "old");
            const fs::path temporary = file.string() + w.temporary;
            if (standing == Standing::LinkToAFile) write_file_atomic(outside.string(), "the user's");
            if (standing == Standing::LeftoverFile) write_file_atomic(temporary.string(), "half");
            else fs::create_symlink(outside, temporary);
            w.write(file.string());
            EXPECT_EQ(read_file_bytes(file.string()), "new");
            EXPECT_FALSE(fs::is_symlink(file));
            EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
            if (standing == Standing::LinkToAFile) EXPECT_EQ(read_file_bytes(outside.string()), "the user's");
            if (standing == Standing::LinkToNothing) EXPECT_FALSE(fs::exists(outside));
        }
    }
}

// A folder's tidying removes the leftovers its rule names, a link of such a
// name itself (never what it leads to), and nothing else: not a folder of
// such a name, not a user's file.
TEST(FileHelpers, a_folders_tidying_removes_a_link_never_what_it_leads_to) {
    namespace fs = std::filesystem;
    qd::test::TempDir dir;
    fs::create_directories(dir.path() / "outside");
    const fs::path outside = dir.path() / "outside" / "a user's file";
    write_file_atomic(outside.string(), "the user's");
    const fs::path folder = dir.path() / "programma";
    fs::create_directories(folder / "bkm2.dat.tmp");
    write_file_atomic((folder / "bkm.dat.tmp").string(), "half");
    fs::create_symlink(outside, folder / "lang.tmp");
    fs::create_symlink(dir.path() / "outside" / "none", folder / "bkm3.dat.tmp");
    write_file_atomic((folder / "notes.tmp").string(), "a user's");
    const auto own = temporary_copies_of([](const std::string& target) { return target != "notes"; });
    std::vector<std::string> removed = remove_interrupted_writes(folder.string(), own);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"bkm.dat.tmp", "bkm3.dat.tmp", "lang.tmp"}));
    EXPECT_EQ(read_file_bytes(outside.string()), "the user's");
    EXPECT_TRUE(fs::is_directory(folder / "bkm2.dat.tmp"));
    EXPECT_TRUE(fs::exists(folder / "notes.tmp"));
}

// A file of a folder that cannot be written (a read-only disk or mount, or
// permissions that refuse the user) is refused as the folder's doing, however
// the folder refuses and whatever is done to the file: the user is told that
// its folder is read-only or does not allow writing, not that the system
// denied a permission; the folder stays as it was.
TEST(FileHelpers, a_change_in_a_folder_that_cannot_be_written_is_refused_as_the_folders) {
    struct Change {
        const char* name;
        std::function<void(const std::string& folder)> change;
    };
    const Change changes[] = {
        {"a new file written", [](const std::string& f) { write_file_atomic(f + "/new.dat", "x\r\n"); }},
        {"a file replaced", [](const std::string& f) { write_file_atomic(f + "/hnd.dat", "2\r\n"); }},
        {"a file deleted", [](const std::string& f) { remove_file(f + "/hnd.dat"); }},
        {"a file renamed", [](const std::string& f) { rename_file(f + "/hnd.dat", f + "/hnd.old"); }},
    };
    // Whether the change was refused as the folder's: 0; 1 not refused, 2
    // another kind, 3 another reason.
    const auto refused_as_the_folders = [](const Change& c, const std::string& folder) -> int {
        try {
            c.change(folder);
        } catch (const qd::FileError& e) {
            if (e.kind() != qd::FileErrorKind::FolderReadOnly) return 2;
            return qd::file_error_reason(e).italian == "la sua cartella è di sola lettura o non permette di scrivere"
                       ? 0
                       : 3;
        }
        return 1;
    };
    for (const bool mounted : {true, false}) {
        for (const Change& c : changes) {
            qd::test::TempDir dir;
            const std::filesystem::path folder = dir.path() / "archivi";
            std::filesystem::create_directories(folder);
            write_file_atomic((folder / "hnd.dat").string(), "1\r\n");
            const auto before = qd::test::FolderSnapshot::of(folder);
            int told = 0;
            if (mounted) {
                // A read-only mount as root, the folder's permissions otherwise.
                qd::test::ReadOnlyFolder read_only(folder);
                if (!read_only.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
                told = refused_as_the_folders(c, folder.string());
            } else {
                std::filesystem::permissions(folder, std::filesystem::perms(0555),
                                             std::filesystem::perm_options::replace);
                std::filesystem::permissions(dir.path(), std::filesystem::perms(0755),
                                             std::filesystem::perm_options::replace);
                told = qd::test::as_a_user_permissions_bind([&] { return refused_as_the_folders(c, folder.string()); });
                std::filesystem::permissions(folder, std::filesystem::perms(0755),
                                             std::filesystem::perm_options::replace);
            }
            EXPECT_EQ(told, 0) << c.name << (mounted ? ", read-only folder" : ", permissions of another user")
                               << " - 1: not refused, 2: another kind, 3: another reason, 126/127: no process of "
                                  "another user";
            EXPECT_TRUE(qd::test::FolderSnapshot::of(folder) == before) << c.name;
        }
    }
}

}  // namespace
