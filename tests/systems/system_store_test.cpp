// The folder of saved systems on a temporary folder: listing, tidying, names,
// saves that fail half-way, duplicate, rename, delete, import and send.
#include <gtest/gtest.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "systems/system_store.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"

using namespace qd::systems;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is closed at the end of the statement and the bytes are there
// for the next call that reads the folder. Opening truncates, so putting a name twice replaces it.
// Binary mode keeps the bytes as given, and the folder must exist already because a stream does
// not create one.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
std::string get(const fs::path& p) { return qd::rt::read_file_bytes(p.string()); }

// A directory iterator promises no order, so the names are sorted before they are compared. The
// order is by byte value, with capitals before small letters: "Xyz1scp.dat" comes before
// "abcnus.dat", and the expected lists have to be written that way. Folders are listed by name
// like files.
std::vector<std::string> files(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The entries of a folder, name -> bytes ("(folder)" for a folder).
std::map<std::string, std::string> contents(const fs::path& folder) {
    // The map orders by name, so two snapshots compare equal with == however the folder is
    // iterated. Only the top level is taken: a change inside a subfolder does not show here and
    // needs a check of its own.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = e.is_directory() ? std::string("(folder)") : get(e.path());
    return out;
}

// Keeps the order of the list and does not sort, because the order is part of what the listing
// tests check.
std::vector<std::string> tags(const std::vector<ListedSystem>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.tag());
    return out;
}

}  // namespace

TEST(SystemStore, listing_goes_kind_by_kind_and_tidies_only_the_systems_folder) {
    qd::test::TempDir dir;
    for (const char* f : {"betanus.dat", "alfanus.dat", "alfascp.dat", "alfanuf.dat", "zscf.dat", "nus.dat", "scf.dat",
                          "temp1.dat", "tempo.dat", "temp1nus.dat", "notes.txt"})
        put(dir.path() / f, "x");
    SystemStore store(dir.path());
    // Of the eleven files put, four go: nus.dat and scf.dat, which have a kind but no name before
    // it, and temp1.dat and tempo.dat. temp1nus.dat also starts with temp, but it ends in a kind,
    // so it is the system temp1.
    store.delete_temp_files();
    // The kind ending decides the mark after the name: nus gives none, scp "#", nuf "##" and scf
    // "###". The list goes through the kinds in that order and by name inside each one, so
    // alfanuf.dat shows as "alfa##" after alfascp.dat's "alfa#".
    EXPECT_EQ(tags(store.list()), (std::vector<std::string>{"alfa", "beta", "temp1", "alfa#", "alfa##", "z###"}));
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"alfanuf.dat", "alfanus.dat", "alfascp.dat", "betanus.dat",
                                                           "notes.txt", "temp1nus.dat", "zscf.dat"}))
        << "temp*.dat and unnamed files go; a system named temp1 stays";
    EXPECT_EQ(store.list().front().date.size(), 10u) << "dd/mm/yyyy";

    qd::test::TempDir import;
    put(import.path() / "nus.dat", "x");
    put(import.path() / "qnus.dat", "x");
    // The file without a name is left out of the list although it stays on the disk, so an import
    // folder never offers an entry with an empty name.
    EXPECT_EQ(tags(SystemStore(import.path()).list(false)), std::vector<std::string>{"q"});
    EXPECT_TRUE(fs::exists(import.path() / "nus.dat")) << "listing an import folder deletes nothing there";
}

// A save killed midway leaves the temporary file of its atomic write
// ("abcscp.dat.tmp"); the manager's set-up removes those of the folder's own
// files and leaves every other file, a user's .tmp included.
TEST(SystemStore, the_set_up_removes_the_leftovers_of_cut_writes_and_nothing_else) {
    qd::test::TempDir dir;
    // Each name is a system file or a temp*.dat file followed by ".tmp". The part before that
    // ending is matched in any case, as ZSCF.DAT.tmp shows.
    const std::vector<std::string> leftovers = {"abcscp.dat.tmp", "alfanus.dat.tmp", "ZSCF.DAT.tmp", "xnuf.dat.tmp",
                                                "temp1.dat.tmp"};
    // Near misses, each failing one condition: ".TMP" in capitals, another ending after ".tmp", a
    // base that is no system file such as notes.txt, or no ".dat" before ".tmp". Widening the
    // match of the clean-up would delete one of these.
    const std::vector<std::string> kept = {"abcscp.dat",      "abcscp.dat.TMP", "abcscp.dat.tmp.bak", "notes.tmp",
                                           "notes.txt.tmp",   ".tmp",           "tmpscp.mdb",         "abcscp.tmp",
                                           "tmpscp.mdb-journal"};
    for (const std::string& f : leftovers) put(dir.path() / f, "x");
    for (const std::string& f : kept) put(dir.path() / f, "x");
    fs::create_directories(dir.path() / "foldernus.dat.tmp");  // not a file: left alone
    SystemStore store(dir.path());
    store.delete_temp_files();
    std::vector<std::string> expected = kept;
    expected.push_back("foldernus.dat.tmp");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> now;
    for (const auto& e : fs::directory_iterator(dir.path())) now.push_back(e.path().filename().string());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected);
    // Of all that stays, only abcscp.dat is a system. Neither abcscp.dat.TMP nor the folder
    // foldernus.dat.tmp may turn up as one.
    EXPECT_EQ(tags(store.list()), std::vector<std::string>{"abc#"});
}

// An old file a duplicate or an import cut short had set aside comes back
// when its place is empty and goes when a new file took it; a user's own
// ".bak.tmp" files stay.
TEST(SystemStore, the_set_up_puts_back_an_old_file_set_aside_or_deletes_it) {
    qd::test::TempDir dir;
    put(dir.path() / "abcnus.dat.bak.tmp", "old football");  // its place empty
    put(dir.path() / "abcnuf.dat.bak.tmp", "old formula 1");
    put(dir.path() / "abcnuf.dat", "new formula 1");         // its place taken
    // notes.txt is not a system file, so the ending ".bak.tmp" alone is not enough for the file to
    // be put back or deleted.
    put(dir.path() / "notes.txt.bak.tmp", "mine");
    SystemStore(dir.path()).delete_temp_files();
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"abcnuf.dat", "abcnus.dat", "notes.txt.bak.tmp"}));
    EXPECT_EQ(get(dir.path() / "abcnus.dat"), "old football");
    EXPECT_EQ(get(dir.path() / "abcnuf.dat"), "new formula 1");
}

TEST(SystemStore, names_follow_the_save_box_and_rename_rules) {
    // The table fixes where the two rules part. The save box takes ten characters and refuses
    // eleven, and it refuses capitals; a rename takes capitals and at least twenty characters.
    // Both take "@" and refuse the empty name, blanks, "#", "-", path characters and accented
    // letters.
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        // name, save box, rename
        {"abc9", true, true},       {"a@b", true, true},          {"Ab1", false, true},
        {"", false, false},         {"abcdefghij", true, true},   {"abcdefghijk", false, true},
        {"../x", false, false},     {"abc#", false, false},       {"prova uno", false, false},
        {"città", false, false},    {"a-b", false, false},        {"abcdefghijklmnopqrst", false, true}};
    for (const auto& [name, save, rename] : cases) {
        EXPECT_EQ(is_save_name(name), save) << name;
        EXPECT_EQ(is_rename_name(name), rename) << name;
    }
    // Typing A b c 9 ! gives abc9; code 64 passes; backspace passes.
    std::string typed;
    // The filter returns the character to insert, or 0 to drop the key, so the condition both
    // filters and converts: 'A' comes back as 'a', and '!' gives 0 and adds nothing.
    for (int k : {'A', 'b', 'c', '9', '!'})
        if (int c = filter_name_key(k)) typed += static_cast<char>(c);
    EXPECT_EQ(typed, "abc9");
    EXPECT_EQ(filter_name_key(64), 64);
    EXPECT_EQ(filter_name_key(8), 8);
    // '[' is code 91, the one right after 'Z', while 64 stands right before 'A' and passes. The
    // two checks together pin both edges of the capital letters.
    EXPECT_EQ(filter_name_key('['), 0);
}

TEST(SystemStore, a_save_replaces_the_kind_and_then_the_other_kinds_of_the_name) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string name;
        SystemKind kind;
        std::vector<std::string> after;
    };
    // The after lists are the whole folder, so a case fails both when an old kind of the name
    // survives and when a file of another name is lost. In the third case ALFAnuf.dat and
    // alfascf.dat both give way to alfanus.dat, since the name is compared without regard to case.
    const std::vector<Case> cases = {
        {"a new name", {"betanus.dat"}, "alfa", SystemKind::FootballDecomposition, {"alfascp.dat", "betanus.dat"}},
        {"the other kind goes", {"alfanus.dat"}, "alfa", SystemKind::FootballDecomposition, {"alfascp.dat"}},
        {"a name in capitals is the same name", {"ALFAnuf.dat", "alfascf.dat"}, "alfa", SystemKind::FootballSystem,
         {"alfanus.dat"}},
        {"the same kind is replaced", {"alfanus.dat"}, "alfa", SystemKind::FootballSystem, {"alfanus.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        for (const auto& f : c.before) put(dir.path() / f, "old");
        SystemStore(dir.path()).save(c.name, c.kind, "new");
        EXPECT_EQ(files(dir.path()), c.after);
        // Reads through file_of on a fresh store, so the path the store reports must be the one
        // the save wrote, and the content must be the new one where the same kind was there
        // before.
        EXPECT_EQ(get(SystemStore(dir.path()).file_of(c.name, c.kind)), "new");
    }
}

TEST(SystemStore, a_failed_save_leaves_the_old_files_byte_identical) {
    qd::test::TempDir dir;
    put(dir.path() / "alfanus.dat", "old football");
    put(dir.path() / "alfascp.dat", "old decomposition");
    // The second constructor argument replaces the function that writes the bytes. This one throws
    // before it touches the disk, so whatever the save did to the old files before writing would
    // show in the checks that follow.
    SystemStore failing(dir.path(), [](const fs::path&, std::string_view) { throw qd::FileError("disk full"); });
    EXPECT_THROW(failing.save("alfa", SystemKind::FootballSystem, "new"), qd::FileError);
    EXPECT_EQ(get(dir.path() / "alfanus.dat"), "old football");
    EXPECT_EQ(get(dir.path() / "alfascp.dat"), "old decomposition");
    // This store has the ordinary writer, so it is the name check that must throw here. The
    // listing after it shows that the refused name left nothing in the folder.
    EXPECT_THROW(SystemStore(dir.path()).save("../x", SystemKind::FootballSystem, "new"), qd::Error);
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"alfanus.dat", "alfascp.dat"}));
}

// A save over a name that holds other kinds, failing at any of its steps
// (the write, setting an old file aside, putting the new one in place):
// every file of the folder stays as it was, byte for byte.
TEST(SystemStore, a_save_that_fails_at_any_step_leaves_the_name_as_it_was) {
    using qd::rt::FileOperation;
    // Every step listed has to be reached: if the save did fewer than three renames on these
    // files, the fault would never fire, nothing would be thrown and the expectation would fail. A
    // change in the number or order of the renames means that this list must be looked at again.
    const std::pair<FileOperation, int> steps[] = {
        {FileOperation::Write, 1}, {FileOperation::Rename, 1}, {FileOperation::Rename, 2}, {FileOperation::Rename, 3}};
    for (const auto& [operation, nth] : steps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(operation)) + " " + std::to_string(nth));
        qd::test::TempDir dir;
        put(dir.path() / "alfanus.dat", "old football");
        // Capitals on purpose: undoing a failed save must bring the file back under its own
        // spelling, not under the name as it was given to save.
        put(dir.path() / "ALFAscp.dat", "old decomposition");
        put(dir.path() / "betanuf.dat", "another");
        const std::vector<std::string> before = files(dir.path());
        {
            // The fault is confined to the paths of this temporary folder and to the inner block,
            // so it is gone before the checks list and read the files.
            qd::test::ScopedFileFault fault(qd::test::nth_operation_fails(dir.str(), operation, nth, EIO));
            EXPECT_THROW(SystemStore(dir.path()).save("alfa", SystemKind::FootballSystem, "new"), qd::FileError);
        }
        EXPECT_EQ(files(dir.path()), before);
        EXPECT_EQ(get(dir.path() / "alfanus.dat"), "old football");
        EXPECT_EQ(get(dir.path() / "ALFAscp.dat"), "old decomposition");
    }
}

TEST(SystemStore, duplicate_copies_every_kind_and_refuses_bad_names) {
    qd::test::TempDir dir;
    put(dir.path() / "abcnus.dat", "n");
    put(dir.path() / "abcscp.dat", "s");
    // A file of a kind that abc does not have, already under the target name. The duplicate
    // succeeds and this file goes: unlike rename, duplicate takes over a name in use, so a caller
    // that wants to ask first must do so itself.
    put(dir.path() / "xnuf.dat", "f1");
    SystemStore store(dir.path());
    store.duplicate("abc", "x");
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"abcnus.dat", "abcscp.dat", "xnus.dat", "xscp.dat"}))
        << "the name holds only the copied kinds";
    EXPECT_EQ(get(dir.path() / "xscp.dat"), "s");
    // "abc" and "ABC" are the source itself, compared ignoring case. Since a duplicate clears the
    // target name, taking them would put the source files at risk. The other four are not valid
    // names.
    for (const char* bad : {"abc", "ABC", "", "../y", "y#", "Prova Uno"})
        EXPECT_THROW(store.duplicate("abc", bad), qd::Error) << bad;
    EXPECT_TRUE(store.name_taken("X")) << "a taken name is found ignoring case";
}

TEST(SystemStore, rename_moves_one_kind_and_refuses_taken_or_invalid_names) {
    qd::test::TempDir dir;
    put(dir.path() / "abcnus.dat", "n");
    put(dir.path() / "abcscp.dat", "s");
    put(dir.path() / "othernuf.dat", "f");
    SystemStore store(dir.path());
    store.rename("abc", SystemKind::FootballDecomposition, "Xyz1");
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"Xyz1scp.dat", "abcnus.dat", "othernuf.dat"}));
    // The check for a taken name must leave out the file being renamed: Xyz1scp.dat matches "xyz1"
    // ignoring case and would otherwise block a mere change of capitals.
    store.rename("Xyz1", SystemKind::FootballDecomposition, "xyz1");  // its own name in another case
    EXPECT_TRUE(fs::exists(dir.path() / "xyz1scp.dat"));
    // A name another system holds (any kind, any case) is told apart from an invalid one.
    for (const char* name : {"OTHER", "abc"})
        EXPECT_THROW(store.rename("xyz1", SystemKind::FootballDecomposition, name), NameTakenError) << name;
    const std::vector<std::string> refused = {"OTHER", "abc", "", "a b", "x-y", "nome#"};
    // The two taken names are tried again, now against the base type, so NameTakenError has to
    // stay a kind of qd::Error for callers that catch only that. The listing below then proves
    // that no refusal moved a file.
    for (const auto& name : refused) EXPECT_THROW(store.rename("xyz1", SystemKind::FootballDecomposition, name), qd::Error) << name;
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"abcnus.dat", "othernuf.dat", "xyz1scp.dat"}));
}

TEST(SystemStore, delete_takes_one_kind_and_delete_all_every_system_file) {
    qd::test::TempDir dir;
    for (const char* f : {"abcnus.dat", "abcscf.dat", "nus.dat", "keep.txt"}) put(dir.path() / f, "x");
    SystemStore store(dir.path());
    store.remove("abc", SystemKind::F1Decomposition);
    EXPECT_EQ(files(dir.path()), (std::vector<std::string>{"abcnus.dat", "keep.txt", "nus.dat"}));
    // Also takes nus.dat, which has a kind but no name, while keep.txt stays: what counts is the
    // ending, not whether the list would show the file.
    store.remove_all();
    EXPECT_EQ(files(dir.path()), std::vector<std::string>{"keep.txt"});
}

TEST(SystemStore, import_and_send_copy_one_file_and_never_touch_the_same_file) {
    qd::test::TempDir systems, other;
    put(other.path() / "abcnus.dat", "other n");
    put(other.path() / "abcscp.dat", "other s");
    put(systems.path() / "abcnus.dat", "mine n");
    SystemStore store(systems.path());
    store.import_from(other.path(), "abc", SystemKind::FootballDecomposition);
    EXPECT_EQ(files(systems.path()), (std::vector<std::string>{"abcnus.dat", "abcscp.dat"}));
    EXPECT_EQ(get(systems.path() / "abcnus.dat"), "mine n") << "another kind of the name stays";
    store.import_from(other.path(), "abc", SystemKind::FootballSystem);
    EXPECT_EQ(get(systems.path() / "abcnus.dat"), "other n") << "overwrite";

    // Source and destination are one file here. A copy that cleared or truncated the destination
    // before reading the source would lose the only copy there is, so both directions are tried.
    store.import_from(systems.path(), "abc", SystemKind::FootballSystem);
    store.send_to(systems.path(), "abc", SystemKind::FootballSystem);
    EXPECT_EQ(get(systems.path() / "abcnus.dat"), "other n") << "same file as source and destination";

    qd::test::TempDir dest;
    store.send_to(dest.path(), "abc", SystemKind::FootballDecomposition);
    EXPECT_EQ(files(dest.path()), std::vector<std::string>{"abcscp.dat"});

    SystemStore failing(systems.path(), [](const fs::path&, std::string_view) { throw qd::FileError("no room"); });
    EXPECT_THROW(failing.send_to(dest.path(), "abc", SystemKind::FootballDecomposition), qd::FileError);
    EXPECT_EQ(get(dest.path() / "abcscp.dat"), "other s") << "a failed copy keeps the old destination";
    EXPECT_THROW(store.import_from(other.path(), "missing", SystemKind::F1System), qd::FileError);
}

// Every writer of the store refuses a name that something other than a
// system file holds in the folder it writes (a folder in the kind's place,
// or in another kind's place in other capitals) before it changes anything,
// whoever calls it: the manager asks first, but the store is the last word.
TEST(SystemStore, every_writer_refuses_a_name_held_by_a_folder_and_changes_nothing) {
    using Write = std::function<void(const SystemStore& systems, const fs::path& other)>;
    // Each writer aims at the name "new", which the loop below lets a folder hold, so one
    // expectation on the name in the error serves them all. Import and send use the second folder;
    // the other three ignore it.
    const std::pair<const char*, Write> writers[] = {
        {"save", [](const SystemStore& s, const fs::path&) { s.save("new", SystemKind::FootballSystem, "mine"); }},
        {"duplicate", [](const SystemStore& s, const fs::path&) { s.duplicate("abc", "new"); }},
        {"rename", [](const SystemStore& s, const fs::path&) { s.rename("abc", SystemKind::FootballSystem, "new"); }},
        {"import", [](const SystemStore& s, const fs::path& other) { s.import_from(other, "new", SystemKind::FootballSystem); }},
        {"send", [](const SystemStore& s, const fs::path& other) { s.send_to(other, "new", SystemKind::FootballSystem); }},
    };
    for (const auto& [what, write] : writers) {
        // newnus.dat is the very path that would be written. NEWscp.dat would not be in the way of
        // the write itself, so it is refused only if the store looks at the other kinds and
        // ignores case.
        for (const char* holder : {"newnus.dat", "NEWscp.dat"}) {
            SCOPED_TRACE(std::string(what) + ", a folder named " + holder);
            qd::test::TempDir systems, other;
            put(systems.path() / "abcnus.dat", "abc");
            // Import and send need a source file, or they could fail because it is not there
            // instead of for the held name, and the case would prove nothing.
            if (std::string(what) == "import") put(other.path() / "newnus.dat", "theirs");
            if (std::string(what) == "send") put(systems.path() / "newnus.dat", "mine");
            // The folder is in the place the system would take.
            const fs::path held = (std::string(what) == "send" ? other.path() : systems.path()) / holder;
            fs::create_directory(held);
            put(held / "inside.txt", "the user's");
            const auto systems_before = contents(systems.path());
            const auto other_before = contents(other.path());
            // The narrower error is caught first; with the handlers the other way round every
            // refusal would end in the general one. Any other exception, or none at all, is
            // recorded as a failure, and the checks of the folders still run.
            try {
                write(SystemStore(systems.path()), other.path());
                ADD_FAILURE() << "written";
            } catch (const NameHeldError& e) {
                EXPECT_EQ(e.name(), "new");
            } catch (const std::exception& e) {
                ADD_FAILURE() << "refused otherwise: " << e.what();
            }
            EXPECT_EQ(contents(systems.path()), systems_before);
            EXPECT_EQ(contents(other.path()), other_before);
            EXPECT_TRUE(fs::is_directory(held));
            // The snapshots show a folder only as "(folder)", so its content is checked here
            // separately.
            EXPECT_EQ(get(held / "inside.txt"), "the user's");
        }
    }
}
