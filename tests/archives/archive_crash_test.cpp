// An archive whose change the end of the program cut short (a crash, a kill,
// a power cut) once the change's journal was whole and before the archive
// itself was written: the next start makes it whole again (the change
// undone) before it reads it, and lists it with its content of before; on a
// folder that cannot be written it says which archive waits, and lists the
// others.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archives/archive_desc.h"
#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/crash_points.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec) ? qd::rt::read_file_bytes(p.string()) : std::string();
}

// PRAGMA integrity_check of a database file.
std::string integrity(const fs::path& p)
{
    qd::db::Database db = qd::db::Database::open(p, {.read_only = true});
    return db.scalar("PRAGMA integrity_check").to_text();
}

qd::db::Database open_read_only(const fs::path& p) { return qd::db::Database::open(p, {.read_only = true}); }

Match played(const char* home, const char* away, const char* ft_home, const char* ft_away)
{
    Match m;
    m.home_team = home;
    m.away_team = away;
    m.ft_home = ft_home;
    m.ft_away = ft_away;
    m.ht_home = "0";
    m.ht_away = "0";
    return m;
}

// One kind of archive: how it is made with some content, how a save changes
// it, and its content as a text to compare.
struct ArchiveKindCase {
    const char* what;
    const char* file;       // the archive
    const char* list;       // the list that names it
    std::function<void(const fs::path& folder)> make;
    std::function<void(const fs::path& folder)> save;
    std::function<std::string(const fs::path& folder)> content;
};

std::string league_content(const fs::path& folder)
{
    OpenLeague league = apri(folder.string(), "ca1024.mdb", 4);
    std::string out;
    for (int n = 1; n <= 2; ++n)
        if (auto day = league.read_match_day(n))
            for (const Match& m : day->matches)
                out += m.home_team.value_or("-") + " " + m.ft_home.value_or("-") + ":" + m.ft_away.value_or("-") + " " +
                       m.away_team.value_or("-") + "; ";
    return out;
}

const ArchiveKindCase kKinds[] = {
    {"league", "ca1024.mdb", "list.dat",
     [](const fs::path& folder) {
         create_league_database(folder / "ca1024.mdb", {"A", "2024/2025", 4, 2});
         OpenLeague league = apri(folder.string(), "ca1024.mdb", 4);
         league.write_match_day({1, {played("Inter", "Milan", "1", "0"), played("Roma", "Lazio", "2", "2")}});
         league.write_match_day({2, {played("Milan", "Roma", "0", "3"), played("Lazio", "Inter", "1", "1")}});
     },
     // Archivi > Gestione Campionato e Classifica, a result changed, Salva.
     [](const fs::path& folder) {
         OpenLeague league = apri(folder.string(), "ca1024.mdb", 4);
         league.write_match_day({1, {played("Inter", "Milan", "5", "0"), played("Roma", "Lazio", "2", "2")}});
     },
     league_content},
    {"cup", "cl0001.mdb", "list2.dat",
     [](const fs::path& folder) {
         create_cup_database(folder / "cl0001.mdb", "Uefa Champions League", "2024/2025");
         qd::db::Database db = qd::db::Database::open(folder / "cl0001.mdb");
         CupMatch m;
         m.date = qd::rt::Date{2024, 9, 17};
         m.cells = {std::string("Juventus"), std::string("Psv"), std::string("1"), std::string("0"),
                    std::string("3"), std::string("1")};
         add_cup_matches(db, {m});
     },
     [](const fs::path& folder) {
         qd::db::Database db = qd::db::Database::open(folder / "cl0001.mdb");
         CupMatch first, second;
         first.date = qd::rt::Date{2024, 9, 18};
         first.cells = {std::string("Bologna"), std::string("Shakhtar"), std::string("0"), std::string("0"),
                        std::string("0"), std::string("0")};
         second = first;
         second.date = qd::rt::Date{2024, 9, 19};
         add_cup_matches(db, {first, second});
     },
     [](const fs::path& folder) {
         qd::db::Database db = open_read_only(folder / "cl0001.mdb");
         std::string out;
         for (const CupMatch& m : read_cup_matches(db)) out += m.shown(1) + " " + m.shown(2) + " " + m.shown(3) + "; ";
         return out;
     }},
    {"formula 1", "f10001.mdb", "list3.dat",
     [](const fs::path& folder) {
         create_f1_database(folder / "f10001.mdb", {"Formula 1", "2024", std::nullopt});
         qd::db::Database db = qd::db::Database::open(folder / "f10001.mdb");
         write_typed_grand_prix(db, {"1", "02/03/2024", "Bahrain"}, {{"Verstappen", "Red Bull"}, {"Leclerc", "Ferrari"}});
     },
     // A new grand prix typed, Conferma.
     [](const fs::path& folder) {
         qd::db::Database db = qd::db::Database::open(folder / "f10001.mdb");
         write_typed_grand_prix(db, {"2", "09/03/2024", "Arabia"}, {{"Verstappen", "Red Bull"}, {"Leclerc", "Ferrari"}});
     },
     [](const fs::path& folder) {
         qd::db::Database db = open_read_only(folder / "f10001.mdb");
         std::string out;
         for (const F1Row& r : load_f1_rows(db).rows) out += f1_cell_text(r, 3) + " " + f1_cell_text(r, 4) + "; ";
         return out;
     }},
};

// Runs `save` in a process killed as it first writes the archive itself:
// the journal of the change is whole (written and synced) beside it. False
// when the save never wrote the archive.
bool cut_short_after_its_journal(const fs::path& folder, const ArchiveKindCase& kind)
{
    const auto before = qd::test::folder_files(folder);
    const std::string archive_write = std::string("write ") + kind.file;
    for (int step = 1; step < 200; ++step) {
        qd::test::put_folder_files(folder, before);
        const qd::test::CrashOutcome cut = qd::test::run_killed_at_step(folder, step, [&] { kind.save(folder); });
        if (cut.run != qd::test::CrashRun::Killed) return false;
        if (cut.step == archive_write) return true;
    }
    return false;
}

// A folder holding the archive of the kind with its content, listed.
struct Folder {
    qd::test::TempDir dir;
    fs::path path() const { return dir.path(); }
};

}  // namespace

// A start after the crash: the archive is listed with its content of before
// the save, its journal is gone and the file is whole; a second start finds
// the same.
TEST(ArchiveCrash, a_save_cut_short_after_its_journal_is_undone_by_the_next_start_and_the_archive_listed)
{
    for (const ArchiveKindCase& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        Folder f;
        kind.make(f.path());
        rebuild_catalogue_lists(f.path().string());
        const std::string listed = file_text(f.path() / kind.list);
        ASSERT_NE(listed.find(kind.file), std::string::npos);
        const std::string content = kind.content(f.path());

        ASSERT_TRUE(cut_short_after_its_journal(f.path(), kind)) << "the save never wrote the archive";
        const fs::path journal = f.path() / (std::string(kind.file) + "-journal");
        ASSERT_GT(fs::file_size(journal), 0u) << "the change's journal lies beside the archive";

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const CatalogueReport report = rebuild_catalogue_lists(f.path().string());
            EXPECT_TRUE(report.skipped.empty()) << report.skipped.front().file_name;
            EXPECT_EQ(file_text(f.path() / kind.list), listed);
            EXPECT_FALSE(fs::exists(journal));
            EXPECT_EQ(integrity(f.path() / kind.file), "ok");
            EXPECT_EQ(kind.content(f.path()), content);
        }
    }
}

// The same crash, and a start on a folder that cannot be written: the
// archive cannot be made whole there, so it is named as waiting (its list
// keeps what it held), and a reader is told why it cannot read it. The first
// start once the folder can be written lists it with its content of before.
TEST(ArchiveCrash, on_a_folder_that_cannot_be_written_the_archive_waits_and_is_named)
{
    for (const ArchiveKindCase& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        Folder f;
        kind.make(f.path());
        // Another archive of the same kind, read whatever happens.
        if (std::string(kind.file) == "ca1024.mdb") create_league_database(f.path() / "ca0001.mdb", {"B", "2024/2025", 4, 2});
        else if (std::string(kind.file) == "cl0001.mdb")
            create_cup_database(f.path() / "cl0002.mdb", "Coppa Uefa", "2024/2025");
        else
            create_f1_database(f.path() / "f10002.mdb", {"Motomondiale - MotoGP", "2024", "moto"});
        rebuild_catalogue_lists(f.path().string());
        const std::string listed = file_text(f.path() / kind.list);
        const std::string content = kind.content(f.path());
        ASSERT_TRUE(cut_short_after_its_journal(f.path(), kind));
        const fs::path journal = f.path() / (std::string(kind.file) + "-journal");
        {
            qd::test::ReadOnlyFolder read_only(f.path());
            if (!read_only.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
            const auto snapshot = qd::test::FolderSnapshot::of(f.path());
            const CatalogueReport report = rebuild_catalogue_lists(f.path().string());
            EXPECT_EQ(archives_waiting_for_their_folder(report), std::vector<std::string>{kind.file});
            EXPECT_EQ(file_text(f.path() / kind.list), listed) << "the list keeps what it held";
            EXPECT_TRUE(qd::test::FolderSnapshot::of(f.path()) == snapshot);
            try {
                open_read_only(f.path() / kind.file);
                ADD_FAILURE() << "a half-done change read as if whole";
            } catch (const qd::db::DbError& e) {
                EXPECT_EQ(e.kind(), qd::db::DbErrorKind::Unfinished);
                EXPECT_EQ(e.subject(), kind.file);
            }
            // The other archives are read.
            EXPECT_EQ(report.skipped.size(), 1u);
        }
        const CatalogueReport report = rebuild_catalogue_lists(f.path().string());
        EXPECT_TRUE(report.skipped.empty());
        EXPECT_NE(file_text(f.path() / kind.list).find(kind.file), std::string::npos);
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(integrity(f.path() / kind.file), "ok");
        EXPECT_EQ(kind.content(f.path()), content);
    }
}
