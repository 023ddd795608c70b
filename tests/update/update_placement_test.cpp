// Where an update puts each season (by its kind, competition and season,
// whatever the block's name), and the date "lstupd" keeps.
#include <gtest/gtest.h>

#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_apply.h"
#include "update/update_placement.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;
using qd::test::UpdateTextBuilder;

namespace {

// A league of A and of B 2025/2026 (4 teams), a cup and a Formula 1 championship.
void make_folder(const fs::path& folder)
{
    // A and B share the season 2025/2026 and the team count of 4, so the series alone tells their
    // archives apart. With ca0001.mdb and ca0002.mdb taken, ca0003.mdb is the name the placement
    // cases expect when a new league cannot keep its block's name.
    archives::create_league_database(folder / "ca0001.mdb", {"A", "2025/2026", 4, 6});
    archives::create_league_database(folder / "ca0002.mdb", {"B", "2025/2026", 4, 6});
    archives::create_cup_database(folder / "cl0001.mdb", "Coppa Italia", "2025/2026");
    // The championship's season is a single year. That is what lets a case below show that 2025
    // and 2025/26 are different seasons.
    archives::create_f1_database(folder / "f10001.mdb", archives::DescRow{std::string("Formula 1"), std::string("2025"), {}});
    rt::write_file_atomic((folder / "lstupd").string(), "01/01/2020\r\n");
}

// Goes through the day serial, so an offset may cross the end of a month or a year. Cases built on
// it stay ahead of today whenever the test runs, where a fixed date would one day be past.
rt::Date days_from_today(int days) { return rt::from_serial(rt::to_serial(rt::today()) + days); }

}  // namespace

// The outcome hangs on whether the folder already holds the block's competition and season. If it
// does, that archive is the target and the block's name is ignored; if not, the block's name is
// used when it is free, and the next free one when it is taken.
TEST(UpdatePlacement, a_block_goes_to_the_archive_of_its_competition_and_season_whatever_its_name)
{
    // For a held season `stored` is the form already in the archive, for a new one the text of the
    // block: 2025/26 put into ca0001.mdb stays 2025/2026, while a new 2026/27 is kept short.
    struct Case {
        const char* what;
        const char* name;
        const char* series;
        const char* season;
        const char* teams;
        const char* file;
        bool existed;
        const char* stored;  // the season of the archive's description row after the update
    };
    // A short season matches when its two digits end the second year of the whole form: 2025/26 is
    // 2025/2026, but 2025/27 is not and gets an archive of its own. Series are compared without
    // regard to case. The kind counts too: a league block called Coppa Italia does not land in the
    // cup cl0001.mdb, though series and season agree.
    const Case cases[] = {
        {"held under another name", "ca0009.mdb", "A", "2025/2026", "4", "ca0001.mdb", true, "2025/2026"},
        {"held, case ignored, named as another season", "ca0002.mdb", "a", "2025/2026", "4", "ca0001.mdb", true,
         "2025/2026"},
        {"held, the season written short", "ca0009.mdb", "A", "2025/26", "4", "ca0001.mdb", true, "2025/2026"},
        {"a new season named as an archive of another", "ca0001.mdb", "A", "2026/2027", "4", "ca0003.mdb", false,
         "2026/2027"},
        {"a new season under a free name", "ca0050.mdb", "A", "2026/2027", "4", "ca0050.mdb", false, "2026/2027"},
        {"a new season written short", "ca0050.mdb", "A", "2026/27", "4", "ca0050.mdb", false, "2026/27"},
        {"a short form of other years", "ca0050.mdb", "A", "2025/27", "4", "ca0050.mdb", false, "2025/27"},
        {"a league named as a cup", "ca0001.mdb", "Coppa Italia", "2025/2026", "4", "ca0003.mdb", false, "2025/2026"},
        {"a new cup season", "cl0001.mdb", "Coppa Italia", "2026/2027", "", "cl0002.mdb", false, "2026/2027"},
        {"a held cup season", "cl0005.mdb", "COPPA ITALIA", "2025/2026", "", "cl0001.mdb", true, "2025/2026"},
        {"a held cup season written short", "cl0005.mdb", "Coppa Italia", "2025/26", "", "cl0001.mdb", true,
         "2025/2026"},
        {"a held championship", "f10003.mdb", "formula 1", "2025", "", "f10001.mdb", true, "2025"},
        {"a championship of one year is no season of two", "f10003.mdb", "Formula 1", "2025/26", "", "f10003.mdb",
         false, "2025/26"},
        {"a new championship", "f10001.mdb", "Formula 1", "2026", "", "f10002.mdb", false, "2026"},
    };
    // One folder serves every case, which works because placing a block creates nothing:
    // ca0050.mdb is expected as new in several cases, and ca0003.mdb stays the next free name in
    // two of them.
    test::TempDir dir;
    make_folder(dir.path());
    for (const Case& c : cases) {
        const auto placed = place_update_blocks(
            dir.str(), UpdateTextBuilder().block(c.name, 3, c.series, c.season, c.teams, {"x,1,1"}).parsed());
        ASSERT_EQ(placed.size(), 1u) << c.what;
        EXPECT_EQ(placed[0].file, c.file) << c.what;
        EXPECT_EQ(placed[0].existed, c.existed) << c.what;
        EXPECT_EQ(placed[0].season, c.stored) << c.what;
    }
}

TEST(UpdatePlacement, a_cup_season_written_short_keeps_the_form_its_archive_holds)
{
    test::TempDir dir;
    make_folder(dir.path());
    // No cl0007.mdb exists, and the block's name would be free to use. The season match still
    // wins, so the result must report cl0001.mdb as replaced and nothing as created.
    const ApplyResult r = apply_archive_update(
        dir.str(), UpdateTextBuilder().block("cl0007.mdb", 15, "Coppa Italia", "2025/26", "", {"x,1"}).parsed(), {});
    EXPECT_EQ(r.replaced, std::vector<std::string>{"cl0001.mdb"});
    EXPECT_TRUE(r.created.empty());
    db::Database d = db::Database::open(dir.path() / "cl0001.mdb", {.read_only = true});
    // The description row keeps the whole form, not the 2025/26 of the block. Were it rewritten,
    // the same season would change its spelling with each update that writes it differently.
    EXPECT_EQ(d.scalar("SELECT stagione FROM desc").to_text(), "2025/2026");
    EXPECT_EQ(d.scalar("SELECT count(*) FROM archivio").to_int(), 1);
}

TEST(UpdatePlacement, one_season_goes_to_one_archive_the_one_of_the_blocks_name_where_two_hold_it)
{
    test::TempDir dir;
    make_folder(dir.path());
    // The user made A 2025/2026 twice.
    archives::create_league_database(dir.path() / "ca0007.mdb", {"A", "2025/2026", 4, 6});
    // Both holders are tried in turn as the block's name, so a placement that took the first match
    // in folder order would fail for one of them.
    for (const char* name : {"ca0007.mdb", "ca0001.mdb"}) {
        const auto placed = place_update_blocks(
            dir.str(), UpdateTextBuilder().block(name, 3, "A", "2025/2026", "4", {"x,1,1"}).parsed());
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].file, name);
    }
    // The second block brings a competition the folder lacks under a free name, so one update both
    // replaces and creates, and the two lists of the result can be checked apart.
    const auto text = UpdateTextBuilder()
                          .block("ca0007.mdb", 3, "A", "2025/2026", "4", {"x,1,1"})
                          .block("ca0100.mdb", 3, "Ita", "2026/2027", "4", {"x,1,1"})
                          .parsed();
    // Applied: the other archive of A 2025/2026 is untouched.
    const std::string untouched = rt::read_file_bytes((dir.path() / "ca0001.mdb").string());
    const ApplyResult r = apply_archive_update(dir.str(), text, {});
    EXPECT_EQ(r.created, std::vector<std::string>{"ca0100.mdb"});
    EXPECT_EQ(r.replaced, std::vector<std::string>{"ca0007.mdb"});
    // Bytes are compared rather than rows, so even a rewrite that left the same content in a
    // different layout would show.
    EXPECT_EQ(rt::read_file_bytes((dir.path() / "ca0001.mdb").string()), untouched);
}

// One competition and season twice in one text: which block is meant
// cannot be told; the whole update is refused, both blocks named, and the
// folder stays as it was.
TEST(UpdatePlacement, one_season_twice_in_a_text_refuses_the_update_naming_both_blocks)
{
    struct Block {
        const char* name;
        const char* series;
        const char* season;
        const char* teams;
    };
    struct Case {
        const char* what;
        Block first, second;
        const char* refusal;  // of the second block
    };
    const Case cases[] = {
        {"a held season under one name", {"ca0001.mdb", "A", "2025/2026", "4"}, {"ca0001.mdb", "A", "2025/2026", "4"},
         "block ca0001.mdb (line 7): A 2025/2026 comes twice, also in block ca0001.mdb (line 4)"},
        {"a new season under two names, case ignored", {"ca0050.mdb", "Ita", "2026/2027", "4"},
         {"ca0051.mdb", "ITA", "2026/2027", "4"},
         "block ca0051.mdb (line 7): ITA 2026/2027 comes twice, also in block ca0050.mdb (line 4)"},
        {"written whole and short", {"ca0050.mdb", "A", "2026/2027", "4"}, {"ca0051.mdb", "A", "2026/27", "4"},
         "block ca0051.mdb (line 7): A 2026/27 comes twice, also in block ca0050.mdb (line 4)"},
        {"with another team count", {"ca0050.mdb", "Ita", "2026/2027", "4"}, {"ca0051.mdb", "Ita", "2026/2027", "6"},
         "block ca0051.mdb (line 7): Ita 2026/2027 comes twice, also in block ca0050.mdb (line 4), with 4 and with 6 "
         "teams"},
        {"a held cup season", {"cl0001.mdb", "Coppa Italia", "2025/26", ""}, {"cl0009.mdb", "Coppa Italia", "2025/2026", ""},
         "block cl0009.mdb (line 7): Coppa Italia 2025/2026 comes twice, also in block cl0001.mdb (line 4)"},
        {"a championship", {"f10005.mdb", "Formula 1", "2026", ""}, {"f10006.mdb", "formula 1", "2026", ""},
         "block f10006.mdb (line 7): formula 1 2026 comes twice, also in block f10005.mdb (line 4)"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so a refusal that did change something could not affect
        // the next case.
        test::TempDir dir;
        make_folder(dir.path());
        const auto before = test::folder_snapshot(dir.path());
        const auto text = UpdateTextBuilder()
                              .block(c.first.name, 3, c.first.series, c.first.season, c.first.teams, {"x,1,1"})
                              .block(c.second.name, 3, c.second.series, c.second.season, c.second.teams, {"x,1,2"})
                              .parsed();
        try {
            apply_archive_update(dir.str(), text, {});
            ADD_FAILURE() << c.what << ": applied";
        } catch (const PlacementError& e) {
            // Two blocks clash but one refusal is expected. It belongs to the later block, index 1
            // counted from 0, and its text names the earlier one.
            ASSERT_EQ(e.refusals().size(), 1u) << c.what << ": " << e.what();
            EXPECT_EQ(e.refusals()[0].block, 1u) << c.what;
            EXPECT_EQ(e.refusals()[0].why, c.refusal) << c.what;
        }
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << c.what;
    }
    // The same competition in two seasons, and two competitions of one season, are taken.
    test::TempDir dir;
    make_folder(dir.path());
    // Competition and season together make the key: the first two blocks share A but not the
    // season, the first and third share the season but not the competition. None is held and the
    // names are free, so each block keeps its own.
    const auto placed = place_update_blocks(dir.str(), UpdateTextBuilder()
                                                           .block("ca0050.mdb", 3, "A", "2026/2027", "4", {"x,1,1"})
                                                           .block("ca0051.mdb", 3, "A", "2027/28", "4", {"x,1,1"})
                                                           .block("ca0052.mdb", 3, "B", "2026/27", "4", {"x,1,1"})
                                                           .parsed());
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[1].file, "ca0051.mdb");
    EXPECT_EQ(placed[2].file, "ca0052.mdb");
}

TEST(UpdatePlacement, a_league_held_with_another_team_count_refuses_the_update_naming_every_such_block)
{
    test::TempDir dir;
    make_folder(dir.path());
    const auto before = test::folder_snapshot(dir.path());
    // Blocks 0 and 2 meet held archives of 4 teams with 6 and 20. Block 3 repeats block 1 with
    // another team count, and block 1 alone would be fine. Three refusals are therefore expected,
    // for blocks 0, 2 and 3, which shows that the check goes on after the first one.
    const auto text = UpdateTextBuilder()
                          .block("ca0009.mdb", 3, "A", "2025/2026", "6", {"x,1,1"})
                          .block("ca0010.mdb", 3, "Ita", "2026/2027", "4", {"x,1,1"})
                          .block("ca0011.mdb", 3, "B", "2025/2026", "20", {"x,1,1"})
                          .block("ca0012.mdb", 3, "Ita", "2026/2027", "6", {"x,1,1"})
                          .parsed();
    try {
        apply_archive_update(dir.str(), text, {});
        ADD_FAILURE() << "applied";
    } catch (const PlacementError& e) {
        ASSERT_EQ(e.refusals().size(), 3u) << e.what();
        EXPECT_EQ(e.refusals()[0].block, 0u);
        EXPECT_EQ(e.refusals()[0].why,
                  "block ca0009.mdb (line 4): the archive ca0001.mdb holds A 2025/2026 with 4 teams, the file 6: "
                  "delete that season in the league window first to lay it out anew");
        EXPECT_EQ(e.refusals()[1].block, 2u);
        EXPECT_NE(e.refusals()[1].why.find("ca0002.mdb holds B 2025/2026 with 4 teams, the file 20"), std::string::npos);
        EXPECT_EQ(e.refusals()[2].block, 3u);
        EXPECT_EQ(e.refusals()[2].why, "block ca0012.mdb (line 13): Ita 2026/2027 comes twice, also in block ca0010.mdb "
                                       "(line 7), with 4 and with 6 teams");
    }
    EXPECT_EQ(test::folder_snapshot(dir.path()), before);
}

TEST(UpdatePlacement, lstupd_keeps_the_later_of_its_date_and_the_updates_and_never_a_day_after_today)
{
    const rt::Date today = rt::today();
    struct Case {
        const char* what;
        std::optional<std::string> lstupd;  // nullopt: none
        std::string update;
        std::string kept;
    };
    // Days come first in these texts, so they must be compared as dates: 02/11/2024 is later than
    // 25/05/2024 although it sorts before it as text. The two future dates are treated
    // differently: one found in lstupd is dropped in favour of the update's, one carried by the
    // update is cut back to today.
    const Case cases[] = {
        {"a newer update", "25/05/2024\r\n", "02/11/2024", "02/11/2024"},
        {"an older update (one cup season)", "25/05/2024\r\n", "07/05/2024", "25/05/2024"},
        {"no lstupd", std::nullopt, "07/05/2024", "07/05/2024"},
        {"an unreadable lstupd", "not a date\r\n", "07/05/2024", "07/05/2024"},
        {"a date of lstupd after today", rt::format_dmy(days_from_today(400)) + "\r\n", "07/05/2024", "07/05/2024"},
        {"an update dated after today", "25/05/2024\r\n", rt::format_dmy(days_from_today(1500)), rt::format_dmy(today)},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        make_folder(dir.path());
        // make_folder has written an lstupd, which must go first or the case without one would
        // test the fixture's date instead.
        fs::remove(dir.path() / "lstupd");
        if (c.lstupd) rt::write_file_atomic((dir.path() / "lstupd").string(), *c.lstupd);
        const ApplyResult r = apply_archive_update(
            dir.str(), UpdateTextBuilder(c.update).block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,1"}).parsed(), {});
        EXPECT_EQ(rt::read_file_bytes((dir.path() / "lstupd").string()), c.kept + "\r\n") << c.what;
        // The date returned must agree with the one on disk, since a caller may show the former
        // and the next update reads the latter.
        EXPECT_EQ(rt::format_dmy(r.last_update), c.kept) << c.what;
    }
}

// An update left unfinished (lstupd could not be written) is finished by the
// next one, which keeps the unfinished update's date when it is the later.
TEST(UpdatePlacement, an_unfinished_updates_date_stays_when_an_older_update_finishes_it)
{
    test::TempDir dir;
    make_folder(dir.path());
    fs::remove(dir.path() / "lstupd");
    fs::create_directory(dir.path() / "lstupd");  // cannot be written
    const ApplyResult first = apply_archive_update(
        dir.str(), UpdateTextBuilder("09/03/2024").block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,1"}).parsed(), {});
    ASSERT_TRUE(first.pending);
    // Removes the empty directory that blocked the name, so the second update can write lstupd as
    // a file.
    fs::remove(dir.path() / "lstupd");
    const ApplyResult second = apply_archive_update(
        dir.str(), UpdateTextBuilder("25/05/2023").block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "", {"x,1"}).parsed(),
        {});
    EXPECT_FALSE(second.pending);
    // The first date never reached lstupd, so it can survive only through what the unfinished
    // update left behind. 09/03/2024 is later than the second update's 25/05/2023 and must win.
    EXPECT_EQ(rt::read_file_bytes((dir.path() / "lstupd").string()), "09/03/2024\r\n");
    // The record of the unfinished update must be gone too, or a later start would find it and try
    // to recover again.
    EXPECT_FALSE(fs::exists(dir.path() / "updstep"));
}
