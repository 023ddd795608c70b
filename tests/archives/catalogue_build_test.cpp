/*
 * Fills a temporary folder with small archive databases and compares the list files made from it
 * with exact expected bytes. Two routes must end in the same files: the rebuild in one call, and
 * the build followed by the sort. The expected texts are shared between the tests, so a change of
 * layout or order shows on both routes. Further tests cover a handicap file that already exists,
 * an empty folder and a folder that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archives/archive_desc.h"
#include "archives/catalogue_build.h"
#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
namespace fs = std::filesystem;

namespace {

std::string file_text(const fs::path& p) { return qd::rt::read_file_bytes(p.string()); }

// A folder of league, cup and Formula 1 archives, one broken league file and
// the master team list (never listed).
class CatalogueFolder : public ::testing::Test {
protected:
    // The league files are created out of name order and one has an upper-case name, so the order
    // in the lists must come from the code under test and not from the order of creation.
    void SetUp() override
    {
        league("ca0003.mdb", {"A", "2012/2013", 20, 38});
        league("ca0001.mdb", {"GE2", "2012/2013", 18, 34});
        league("CA0002.MDB", {"ZZ", "2012/2013", 18, 5});
        league("ca0004.mdb", {"B", "2011/2012", 22, 42});
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test reads the folder.
        std::ofstream(dir.path() / "ca0005.mdb") << "not a database";
        create_desc_only_archive(dir.path() / "cl0001.mdb", {"Coppa Italia", "2012/2013", std::nullopt});
        create_desc_only_archive(dir.path() / "cl0002.mdb", {"Champions League", "2012/2013", std::nullopt});
        create_desc_only_archive(dir.path() / "cl0003.mdb", {"Coppa \"X\"", "2012/2013", std::nullopt});
        create_desc_only_archive(dir.path() / "f10001.mdb", {"MotoGP", "2012", "moto"});
        create_desc_only_archive(dir.path() / "f10002.mdb", {"Formula 1", "2012", std::nullopt});
        create_desc_only_archive(dir.path() / "f10003.mdb", {"Formula 1", "2011", std::nullopt});
        ensure_team_names_database(dir.str());
    }
    void league(const char* name, LeagueCreation c) { create_league_database(dir.path() / name, c); }
    fs::path at(const char* name) const { return dir.path() / name; }

    qd::test::TempDir dir;
};

// Newest season first, then the last field compared as a number: 0, 1, 11 within 2012/2013. B has
// key 2 but comes last, because its season is older.
const char* const sorted_leagues =
    "\"CA0002.MDB\",\"ZZ\",\"2012/2013\",\"18\",0\r\n"
    "\"ca0003.mdb\",\"A\",\"2012/2013\",\"20\",1\r\n"
    "\"ca0001.mdb\",\"GE2\",\"2012/2013\",\"18\",11\r\n"
    "\"ca0004.mdb\",\"B\",\"2011/2012\",\"22\",2\r\n";
const char* const sorted_cups =
    "\"cl0002.mdb\",\"Champions League\",\"2012/2013\",#NULL#\r\n"
    "\"cl0001.mdb\",\"Coppa Italia\",\"2012/2013\",#NULL#\r\n";
const char* const sorted_f1 =
    "\"f10002.mdb\",\"Formula 1\",\"2012\",#NULL#\r\n"
    "\"f10001.mdb\",\"MotoGP\",\"2012\",\"moto\"\r\n"
    "\"f10003.mdb\",\"Formula 1\",\"2011\",#NULL#\r\n";
// This list stays in file name order with case ignored, which puts CA0002.MDB between ca0001 and
// ca0003. Its last field is the fourth value given to league(), 34 for GE2, and not the sort key.
const char* const league_days =
    "\"ca0001.mdb\",\"GE2\",\"2012/2013\",\"18\",\"34\"\r\n"
    "\"CA0002.MDB\",\"ZZ\",\"2012/2013\",\"18\",\"5\"\r\n"
    "\"ca0003.mdb\",\"A\",\"2012/2013\",\"20\",\"38\"\r\n"
    "\"ca0004.mdb\",\"B\",\"2011/2012\",\"22\",\"42\"\r\n";

}  // namespace

TEST_F(CatalogueFolder, rebuild_writes_the_four_lists_byte_for_byte)
{
    const CatalogueReport report = rebuild_catalogue_lists(dir.str());
    EXPECT_EQ(file_text(at("list.dat")), sorted_leagues);
    EXPECT_EQ(file_text(at("list2.dat")), sorted_cups);
    EXPECT_EQ(file_text(at("list3.dat")), sorted_f1);
    EXPECT_EQ(file_text(at("list_day.dat")), league_days);
    EXPECT_EQ(file_text(at("hnd.dat")), "1\r\n\"-1\"\r\n");
    // The broken league file and the cup whose name holds a quote get no record.
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].file_name, "ca0005.mdb");
    EXPECT_EQ(report.skipped[1].file_name, "cl0003.mdb");
    EXPECT_TRUE(report.unwritten_files.empty());
}

TEST_F(CatalogueFolder, build_then_sort_gives_the_same_files_as_the_rebuild)
{
    // The build alone leaves list.dat in file name order with its keys in quotes, and the key of
    // ZZ is an empty text.
    build_archive_lists(dir.str());
    EXPECT_EQ(file_text(at("list.dat")),
              "\"ca0001.mdb\",\"GE2\",\"2012/2013\",\"18\",\"11\"\r\n"
              "\"CA0002.MDB\",\"ZZ\",\"2012/2013\",\"18\",\"\"\r\n"
              "\"ca0003.mdb\",\"A\",\"2012/2013\",\"20\",\"1\"\r\n"
              "\"ca0004.mdb\",\"B\",\"2011/2012\",\"22\",\"2\"\r\n");
    EXPECT_EQ(file_text(at("list_day.dat")), league_days);
    // Sorting reads the quoted keys back and writes them as bare numbers, so the empty key of ZZ
    // becomes 0. The second sort below therefore starts from the other form of the file.
    sort_archive_lists(dir.str());
    EXPECT_EQ(file_text(at("list.dat")), sorted_leagues);
    EXPECT_EQ(file_text(at("list2.dat")), sorted_cups);
    EXPECT_EQ(file_text(at("list3.dat")), sorted_f1);
    // Sorting a sorted list changes nothing.
    sort_archive_lists(dir.str());
    EXPECT_EQ(file_text(at("list.dat")), sorted_leagues);
}

TEST_F(CatalogueFolder, an_existing_handicap_file_is_left_unchanged)
{
    // Binary mode keeps each \r\n as typed on every platform. The content differs from the default
    // bytes, so an overwrite would show.
    std::ofstream(at("hnd.dat"), std::ios::binary) << "0\r\n\"2\"\r\n";
    rebuild_catalogue_lists(dir.str());
    EXPECT_EQ(file_text(at("hnd.dat")), "0\r\n\"2\"\r\n");
}

TEST(CatalogueLists, an_empty_folder_gives_empty_lists)
{
    qd::test::TempDir dir;
    EXPECT_TRUE(rebuild_catalogue_lists(dir.str()).ok());
    for (const char* name : {"list.dat", "list2.dat", "list3.dat", "list_day.dat"})
        EXPECT_EQ(file_text(dir.path() / name), "") << name;
    // A folder that does not exist is an error, unlike an empty one, which gives four empty lists.
    EXPECT_THROW(rebuild_catalogue_lists((dir.path() / "missing").string()), qd::FileError);
}
