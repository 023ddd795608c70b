// What the user is told when the systems folder fails: the system named as
// the user named it, the kind of failure from the system's error number, a
// damaged file's line and fault; never the path, the temporary file or the
// system's English words.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "systems/system_failure.h"
#include "systems/system_files.h"
#include "systems/system_store.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_support.h"
#include "tests/systems/system_fixtures.h"

using namespace qd::systems;
namespace fs = std::filesystem;

namespace {

std::exception_ptr caught(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void put(const fs::path& p, const std::string& bytes) { qd::rt::write_file_atomic(p.string(), bytes); }

}  // namespace

// Each operation of the store on a folder that fails as a disk would: the
// reason follows the system's error number, the heading names the system.
TEST(SystemFailure, a_failing_folder_is_told_by_its_kind_and_names_the_system) {
    struct Case {
        int sys_error;
        const char* reason;
    };
    const Case cases[] = {
        {EROFS, "il disco o la cartella è di sola lettura"},
        {EACCES, "permesso negato dal sistema"},
        {EPERM, "permesso negato dal sistema"},
        {ENOSPC, "lo spazio sul disco non basta"},
        {EDQUOT, "lo spazio sul disco non basta"},
        {ENOENT, "il file o la cartella non esiste"},
        {EIO, "errore di lettura o scrittura del disco"},
        {EBUSY, "il file o la cartella è in uso"},
        {EFBIG, "il file è più grande di quanto il disco o il sistema ammettano"},
    };
    struct Operation {
        SystemOperation op;
        const char* heading;
        std::function<void(const SystemStore&)> run;
    };
    const Operation operations[] = {
        {SystemOperation::Save, "Impossibile salvare la scommessa \"%1\".",
         [](const SystemStore& s) { s.save("rotest", SystemKind::FootballSystem, "x"); }},
        {SystemOperation::Duplicate, "Impossibile duplicare la scommessa \"%1\" come \"%2\".",
         [](const SystemStore& s) { s.duplicate("itn3", "dupx"); }},
        {SystemOperation::Delete, "Impossibile eliminare la scommessa \"%1\".",
         [](const SystemStore& s) { s.remove("itn3", SystemKind::F1System); }},
        {SystemOperation::Rename, "Impossibile rinominare la scommessa \"%1\".",
         [](const SystemStore& s) { s.rename("itn3", SystemKind::F1System, "altro"); }},
    };
    for (const Case& c : cases) {
        for (const Operation& o : operations) {
            qd::test::TempDir dir;
            put(dir.path() / "itn3nuf.dat", "x");
            const SystemStore store(dir.path());
            qd::test::ScopedFolderFault fault(dir.str(), c.sys_error);
            const std::exception_ptr error = caught([&] { o.run(store); });
            ASSERT_TRUE(error) << c.sys_error;
            const std::string name = o.op == SystemOperation::Save ? "rotest" : "itn3";
            const SystemFailureMessage m = system_failure_message(o.op, name, error, "dupx");
            EXPECT_EQ(m.heading.italian, o.heading);
            EXPECT_EQ(m.heading.values[0], name);
            EXPECT_EQ(m.reason.italian, c.reason) << std::strerror(c.sys_error);
            EXPECT_TRUE(m.reason.values.empty());
            EXPECT_EQ(m.line, 0);
            EXPECT_TRUE(m.detail.empty()) << m.detail;
        }
    }
}

// A damaged file: the line and what was wrong, for each kind's reader, and a
// file that is missing when it is opened.
TEST(SystemFailure, a_damaged_or_missing_file_is_told_with_its_line_and_fault) {
    const std::string football = qd::systems::testing::full_football_system_bytes();
    const std::string f1 = qd::systems::testing::f1_system_bytes();
    const std::string cut_f1 = f1.substr(0, f1.rfind("\r\n", f1.size() - 3) + 2);  // the last line gone
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
        long line;  // -1: any line after the first
    };
    const Case cases[] = {
        {"ibn3nus.dat", "\"x\"," + football.substr(football.find(',') + 1), "al posto di un numero c'è un altro valore", 1},
        {"ibn3nuf.dat", "\"x\"" + f1.substr(f1.find_first_of(",\r")), "al posto di un numero c'è un altro valore", 1},
        {"ibn3nus.dat", football.substr(0, football.rfind("\r\n", football.size() / 2) + 2),
         "il file finisce prima del previsto", -1},
        {"ibn3nuf.dat", cut_f1, "il file finisce prima del previsto", -1},
        {"ibn3scp.dat", "", "il file finisce prima del previsto", 1},
        {"ibn3scf.dat", "\"a\"b\r\n", "un testo tra virgolette non è scritto correttamente", 1},
    };
    for (const Case& c : cases) {
        qd::test::TempDir dir;
        put(dir.path() / c.file, c.bytes);
        const SystemStore store(dir.path());
        const SystemKind kind = *kind_of_file(c.file);
        const std::exception_ptr error = caught([&] {
            const std::string bytes = store.read("ibn3", kind);
            switch (kind) {
                case SystemKind::FootballSystem: parse_football_system(bytes); break;
                case SystemKind::F1System: parse_f1_system(bytes); break;
                case SystemKind::FootballDecomposition: parse_football_decomposition(bytes); break;
                case SystemKind::F1Decomposition: parse_f1_decomposition(bytes); break;
            }
        });
        ASSERT_TRUE(error) << c.file;
        const SystemFailureMessage m = system_failure_message(SystemOperation::Open, "ibn3", error);
        EXPECT_EQ(m.heading.italian, "Il file della scommessa \"%1\" è danneggiato.") << c.file;
        EXPECT_EQ(m.heading.values[0], "ibn3");
        EXPECT_EQ(m.reason.italian, c.reason) << c.file << " " << m.detail;
        if (c.line > 0) {
            EXPECT_EQ(m.line, c.line) << c.file;
        } else {
            EXPECT_GT(m.line, 1) << c.file;
        }
    }
    qd::test::TempDir dir;
    const std::exception_ptr missing = caught([&] { SystemStore(dir.path()).read("gone", SystemKind::F1System); });
    const SystemFailureMessage m = system_failure_message(SystemOperation::Open, "gone", missing);
    EXPECT_EQ(m.heading.italian, "Impossibile aprire la scommessa \"%1\".");
    EXPECT_EQ(m.reason.italian, "il file o la cartella non esiste");
}

// An error of no kind the user is told (a fault of the program) keeps its own
// words, and a file that cannot be written after a good parse is no damage.
TEST(SystemFailure, other_errors_keep_their_text) {
    const auto m = system_failure_message(SystemOperation::Save, "alfa",
                                          std::make_exception_ptr(qd::Error("the struct would not read back")));
    EXPECT_TRUE(m.reason.italian.empty());
    EXPECT_EQ(m.detail, "the struct would not read back");
}

// A text the record file cannot hold (a double quote in it) is named, whole
// or by its start when long, with the heading naming the system.
TEST(SystemFailure, a_text_with_a_double_quote_is_named) {
    struct Case {
        std::string text, shown;
    };
    const std::string long_text = "Squadra \"" + std::string(80, 'x');
    const Case cases[] = {
        {"1\"2", "1\"2"},
        {"Inter \"B\"", "Inter \"B\""},
        {long_text, long_text.substr(0, 60) + "..."},
        // The cut falls inside "à" (two bytes): whole characters only.
        {std::string(59, 'x') + "à\"" + std::string(20, 'y'), std::string(59, 'x') + "..."},
    };
    for (const Case& c : cases) {
        const std::exception_ptr error = caught([&] {
            qd::rt::DatWriter out;
            out.write_record({std::string("before"), c.text});
        });
        ASSERT_TRUE(error) << c.text;
        const auto q = system_failure_message(SystemOperation::Save, "alfa", error);
        EXPECT_EQ(q.heading.italian, "Impossibile salvare la scommessa \"%1\".");
        EXPECT_EQ(q.reason.italian, "il testo «%1» contiene le virgolette (\"), che il file non può contenere");
        EXPECT_EQ(q.reason.values, std::vector<std::string>{c.shown});
        EXPECT_TRUE(q.detail.empty());
    }
}

// Every system error number is told by a sentence: its own kind where the
// user is told one, the system's description where there is one, a plain
// sentence otherwise; never the number, which stays in the log.
TEST(SystemFailure, every_system_error_is_told_by_a_sentence_never_by_its_number) {
    using qd::FileErrorKind;
    struct Case {
        int sys_error;
        FileErrorKind kind;
        const char* reason;
    };
    const char* const unforeseen = "si è verificato un errore imprevisto del sistema";
    const Case cases[] = {
        {EROFS, FileErrorKind::ReadOnly, "il disco o la cartella è di sola lettura"},
        {EACCES, FileErrorKind::NoPermission, "permesso negato dal sistema"},
        {EPERM, FileErrorKind::NoPermission, "permesso negato dal sistema"},
        {ENOSPC, FileErrorKind::DiskFull, "lo spazio sul disco non basta"},
        {EDQUOT, FileErrorKind::DiskFull, "lo spazio sul disco non basta"},
        {EFBIG, FileErrorKind::TooLarge, "il file è più grande di quanto il disco o il sistema ammettano"},
        {ENOENT, FileErrorKind::NotFound, "il file o la cartella non esiste"},
        {ENOTDIR, FileErrorKind::NotFound, "il file o la cartella non esiste"},
        {EIO, FileErrorKind::Io, "errore di lettura o scrittura del disco"},
        {EBUSY, FileErrorKind::Other, "il file o la cartella è in uso"},
        {ETXTBSY, FileErrorKind::Other, "il file o la cartella è in uso"},
        {EEXIST, FileErrorKind::Other, "esiste già un file con quel nome"},
        {EISDIR, FileErrorKind::Other, "al posto del file c'è una cartella"},
        {ENOTEMPTY, FileErrorKind::Other, "la cartella non è vuota"},
        {ENAMETOOLONG, FileErrorKind::Other, "il nome o il percorso del file è troppo lungo"},
        {EMFILE, FileErrorKind::Other, "ci sono troppi file aperti"},
        {ENFILE, FileErrorKind::Other, "ci sono troppi file aperti"},
        {ENOMEM, FileErrorKind::Other, "la memoria non basta"},
        {ELOOP, FileErrorKind::Other, "il percorso contiene troppi collegamenti"},
        {EMLINK, FileErrorKind::Other, "il file ha troppi collegamenti"},
        {EXDEV, FileErrorKind::Other, "il file non può essere spostato su un altro disco"},
        {EOVERFLOW, FileErrorKind::Other, "il file è troppo grande per essere letto"},
        {EAGAIN, FileErrorKind::Other, "il file non è disponibile in questo momento"},
        {ENODEV, FileErrorKind::Other, "il disco o il dispositivo non è disponibile"},
        {ENXIO, FileErrorKind::Other, "il disco o il dispositivo non è disponibile"},
        {ESTALE, FileErrorKind::Other, "la cartella di rete non è raggiungibile"},
        {ETIMEDOUT, FileErrorKind::Other, "la cartella di rete non è raggiungibile"},
        {EPROTO, FileErrorKind::Other, unforeseen},
        {EINVAL, FileErrorKind::Other, unforeseen},
        {9999, FileErrorKind::Other, unforeseen},
    };
    for (const Case& c : cases) {
        const qd::FileError e("Cannot write /p/x.tmp: " + std::string(std::strerror(c.sys_error)), c.sys_error);
        EXPECT_EQ(e.kind(), c.kind) << c.sys_error;
        EXPECT_EQ(e.sys_error(), c.sys_error);
        const qd::ErrorReason reason = qd::file_error_reason(e);
        EXPECT_EQ(reason.italian, c.reason) << c.sys_error;
        EXPECT_TRUE(reason.values.empty()) << c.sys_error;
        EXPECT_EQ(reason.italian.find_first_of("0123456789"), std::string::npos) << reason.italian;
        const SystemFailureMessage m = system_failure_message(SystemOperation::Rename, "itn3",
                                                              std::make_exception_ptr(e));
        EXPECT_EQ(m.reason.italian, c.reason);
        EXPECT_TRUE(m.detail.empty()) << m.detail;
    }
    // A full disk and a file too large are told apart.
    EXPECT_NE(qd::file_error_reason(qd::FileError("x", ENOSPC)).italian,
              qd::file_error_reason(qd::FileError("x", EFBIG)).italian);
    // An error without a number keeps the caller's own words.
    EXPECT_TRUE(qd::file_error_reason(qd::FileError("The list was cut")).italian.empty());
}

// Without the seam, as root: a folder mounted read-only refuses every delete
// of "Elimina Tutti", which says that none was deleted.
TEST(SystemFailure, delete_all_on_a_read_only_disk_deletes_none_and_says_so) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    qd::test::TempDir dir;
    const fs::path folder = dir.path() / "sistemi";
    fs::create_directories(folder);
    const std::string quoted = "'" + folder.string() + "'";
    if (std::system(("mount -t tmpfs -o size=64k tmpfs " + quoted + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    put(folder / "itn3nus.dat", "x");
    put(folder / "betascp.dat", "x");
    const bool read_only = std::system(("mount -o remount,ro " + quoted + " 2>/dev/null").c_str()) == 0;
    std::exception_ptr error;
    if (read_only) error = caught([&] { SystemStore(folder).remove_all(); });
    const bool both_left = fs::exists(folder / "itn3nus.dat") && fs::exists(folder / "betascp.dat");
    EXPECT_EQ(std::system(("umount " + quoted).c_str()), 0);
    if (!read_only) GTEST_SKIP() << "the file system cannot be made read-only here";
    ASSERT_TRUE(error);
    EXPECT_TRUE(both_left);
    try {
        std::rethrow_exception(error);
    } catch (const DeleteAllError& e) {
        EXPECT_EQ(e.kind(), qd::FileErrorKind::ReadOnly) << e.what();
        EXPECT_FALSE(e.some_deleted());
        EXPECT_EQ(e.left().size(), 2u);
    }
    const SystemFailureMessage m = system_failure_message(SystemOperation::DeleteAll, {}, error);
    EXPECT_EQ(m.heading.italian, "Nessuna scommessa è stata eliminata.");
    EXPECT_EQ(m.reason.italian, "il disco o la cartella è di sola lettura");
    EXPECT_TRUE(m.left.italian.empty());
}

// Without the seam: a folder the system itself refuses. As root (whom a
// folder's permissions do not stop) a read-only file system is mounted on
// it; as another user the folder loses its write permission. Either way the
// folder is told as one that cannot be written.
TEST(SystemFailure, a_folder_the_system_refuses_is_told_by_its_kind) {
    qd::test::TempDir dir;
    const fs::path folder = dir.path() / "sistemi";
    fs::create_directories(folder);
    put(folder / "itn3nus.dat", "x");
    const qd::FileErrorKind expected = qd::FileErrorKind::FolderReadOnly;
    bool mounted = false;
    if (::geteuid() == 0) {
        const std::string mount = "mount -t tmpfs -o ro,size=64k tmpfs '" + folder.string() + "' 2>/dev/null";
        if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no read-only file system can be mounted here";
        mounted = true;
    } else {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const SystemStore store(folder);
    const std::exception_ptr error = caught([&] { store.save("rotest", SystemKind::FootballSystem, "x"); });
    if (mounted) {
        EXPECT_EQ(std::system(("umount '" + folder.string() + "'").c_str()), 0);
    } else {
        fs::permissions(folder, fs::perms::owner_all);
    }
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const qd::FileError& e) {
        EXPECT_EQ(e.kind(), expected) << e.what();
    }
    const SystemFailureMessage m = system_failure_message(SystemOperation::Save, "rotest", error);
    EXPECT_EQ(m.reason.italian, "la sua cartella è di sola lettura o non permette di scrivere");
}
