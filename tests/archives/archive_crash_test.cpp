// An archive whose change the end of the program cut short (a crash, a kill,
// a power cut) once the change's journal was whole and before the archive
// itself was written: the next start makes it whole again (the change
// undone) before it reads it, and lists it with its content of before; on a
// folder that cannot be written it says which archive waits, and lists the
// others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/archive_list_panel.h"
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

        ASSERT_TRUE(qd::test::cut_short_after_its_journal(f.path(), kind.file, [&] { kind.save(f.path()); }))
            << "the save never wrote the archive";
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
        ASSERT_TRUE(qd::test::cut_short_after_its_journal(f.path(), kind.file, [&] { kind.save(f.path()); }));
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

// ---- creations and deletions cut short ----------------------------------------

namespace {

// A creation or a deletion of an archive as its window makes it: the
// archive made or deleted, then the window's list rewritten.
struct FolderChange {
    const char* what;
    std::string_view prefix;
    const char* list;
    const char* made;  // the archive a creation makes (empty for a deletion)
    std::function<void(const std::string& folder)> change;
};

// A creation of the kind of `prefix` as its window makes it; returns the file.
std::string create_one(const std::string& folder, std::string_view prefix)
{
    if (prefix == league_archive_prefix) return creazione_campionato(folder, {"A", "2025/2026", 6, 10}).file_name;
    std::string file;
    if (prefix == cup_archive_prefix) {
        file = create_cup_archive(folder, "Coppa Uefa", "2025/2026");
        refresh_archive_list(folder, ArchiveKind::Cup);
    } else {
        file = create_f1_archive(folder, {"Formula 1", std::nullopt, "2025"});
        refresh_archive_list(folder, ArchiveKind::Formula1);
    }
    return file;
}

const FolderChange kChanges[] = {
    {"league creation", league_archive_prefix, "list.dat", "ca0002.mdb",
     [](const std::string& folder) { creazione_campionato(folder, {"A", "2024/2025", 6, 10}); }},
    {"league deletion", league_archive_prefix, "list.dat", "",
     [](const std::string& folder) { delete_league_archive(folder, "ca0001.mdb"); }},
    {"cup creation", cup_archive_prefix, "list2.dat", "cl0002.mdb",
     [](const std::string& folder) {
         create_cup_archive(folder, "Uefa Champions League", "2024/2025");
         refresh_archive_list(folder, ArchiveKind::Cup);
     }},
    {"cup deletion", cup_archive_prefix, "list2.dat", "",
     [](const std::string& folder) {
         delete_cup_archive(folder, "cl0001.mdb");
         refresh_archive_list(folder, ArchiveKind::Cup);
     }},
    {"formula 1 creation", f1_archive_prefix, "list3.dat", "f10002.mdb",
     [](const std::string& folder) {
         create_f1_archive(folder, {"Motomondiale - MotoGP", std::nullopt, "2024"});
         refresh_archive_list(folder, ArchiveKind::Formula1);
     }},
    {"formula 1 deletion", f1_archive_prefix, "list3.dat", "",
     [](const std::string& folder) {
         qd::db::delete_database(file_in_folder(folder, "f10001.mdb"));
         refresh_archive_list(folder, ArchiveKind::Formula1);
     }},
};

// The archives of the kind of `prefix` that the folder holds, and those its list names.
std::set<std::string> archives_held(const std::string& folder, std::string_view prefix)
{
    std::set<std::string> out;
    for (const std::string& name : list_folder(folder, std::string(prefix) + "*.mdb")) out.insert(name);
    return out;
}

std::set<std::string> archives_listed(const std::string& folder, std::string_view prefix)
{
    std::set<std::string> out;
    if (prefix == league_archive_prefix) {
        for (const LeagueListRecord& r : read_league_list(folder).value_or(std::vector<LeagueListRecord>{}))
            out.insert(r.file_name);
    } else {
        const std::string_view list = prefix == cup_archive_prefix ? cup_list_file : f1_list_file;
        for (const ArchiveListRecord& r : read_archive_list(folder, list).value_or(std::vector<ArchiveListRecord>{}))
            out.insert(r.file_name);
    }
    return out;
}

// The lowest number no listed archive of the kind holds, as its file name.
std::string lowest_free_listed(const std::string& folder, std::string_view prefix)
{
    const std::set<std::string> listed = archives_listed(folder, prefix);
    for (int i = 1; i <= max_archive_number; ++i)
        if (!listed.count(archive_file_name(prefix, i))) return archive_file_name(prefix, i);
    return {};
}

// Files the end of a program may leave and a start must not keep: journals,
// temporary copies, work files and lock files.
std::vector<std::string> leftovers(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& [name, bytes] : qd::test::folder_files(folder))
        for (std::string_view end : {"-journal", "-wal", "-shm", ".tmp", ".ldb"})
            if (name.ends_with(end) || name.starts_with("~")) {
                out.push_back(name);
                break;
            }
    return out;
}

}  // namespace

// A creation or a deletion of a league, cup or Formula 1 archive, killed
// before each of its writes in turn (and once let to its end): the next
// start leaves no file behind that its lists do not name, nor any journal,
// work file or temporary copy; every archive it lists reads; and the next
// creation of the kind takes the lowest number that no listed archive holds.
// A creation cut short has made its archive whole, or made nothing.
TEST(ArchiveCrash, a_creation_or_deletion_cut_short_at_any_write_leaves_the_folder_whole_after_the_next_start)
{
    for (const FolderChange& c : kChanges) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        const std::string folder = dir.str();
        // Two archives of every kind with a free number between them.
        create_league_database(dir.path() / "ca0001.mdb", {"A", "2023/2024", 6, 10});
        create_league_database(dir.path() / "ca0003.mdb", {"B", "2023/2024", 6, 10});
        create_cup_database(dir.path() / "cl0001.mdb", "Uefa Champions League", "2023/2024");
        create_cup_database(dir.path() / "cl0003.mdb", "Coppa Uefa", "2023/2024");
        create_f1_database(dir.path() / "f10001.mdb", {"Formula 1", "2023", std::nullopt});
        create_f1_database(dir.path() / "f10003.mdb", {"Formula 1", "2022", std::nullopt});
        ASSERT_TRUE(rebuild_catalogue_lists(folder).ok());
        const auto before = qd::test::folder_files(dir.path());

        int killed = 0, made_whole = 0;
        bool finished = false;
        for (int step = 1; step < 400 && !finished; ++step) {
            SCOPED_TRACE("killed before step " + std::to_string(step));
            qd::test::put_folder_files(dir.path(), before);
            const qd::test::CrashOutcome run = qd::test::run_killed_at_step(dir.path(), step, [&] { c.change(folder); });
            ASSERT_NE(run.run, qd::test::CrashRun::Threw);
            finished = run.run == qd::test::CrashRun::Finished;
            if (!finished) ++killed;
            SCOPED_TRACE(run.step);

            const CatalogueReport start = rebuild_catalogue_lists_at_start(folder);
            for (const SkippedArchive& s : start.skipped) ADD_FAILURE() << "an archive that does not read: " << s.file_name;
            EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
            for (std::string_view prefix : {league_archive_prefix, cup_archive_prefix, f1_archive_prefix})
                EXPECT_EQ(archives_held(folder, prefix), archives_listed(folder, prefix)) << prefix;
            if (*c.made && fs::exists(dir.path() / c.made)) ++made_whole;
            if (finished && *c.made) {
                EXPECT_TRUE(fs::exists(dir.path() / c.made)) << "the creation let to its end";
            }
            const std::string expected = lowest_free_listed(folder, c.prefix);
            EXPECT_EQ(create_one(folder, c.prefix), expected) << "the next creation";
            EXPECT_NE(file_text(dir.path() / c.list).find(expected), std::string::npos) << "the next creation listed";
        }
        EXPECT_TRUE(finished) << "the change was let to its end";
        EXPECT_GT(killed, 3);
        if (*c.made) {
            EXPECT_GT(made_whole, 1) << "some kills came once the archive was in place";
        }
    }
}
