#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archives/archive_desc.h"
#include "archives/catalogue_build.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "archives/standings.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/archives/season_data.h"
#include "tests/support/full_disk_folder.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
namespace db = qd::db;
namespace fs = std::filesystem;

namespace {

LeagueCreation italy_a(const char* season, int teams = 20, int days = 38)
{
    return {codice_serie_desc("Italy A"), season, teams, days};
}

std::vector<std::string> field_names(db::Database& d, const char* table)
{
    std::vector<std::string> out;
    for (const db::FieldDef& f : d.table_def(table).fields) out.push_back(f.name);
    return out;
}

// A match day of T/2 matches: pairs of team names (empty text: not yet filled).
MatchDay day_of(int number, std::vector<std::pair<std::string, std::string>> pairs)
{
    MatchDay d;
    d.number = number;
    for (auto& [home, away] : pairs) {
        Match m;
        m.home_team = home;
        m.away_team = away;
        d.matches.push_back(m);
    }
    return d;
}

}  // namespace

TEST(LeagueArchiveCreation, tables_fields_and_rows_by_team_count)
{
    struct Case {
        int teams, days, last_text_field, date_fields;
    };
    for (const Case& c : {Case{20, 38, 61, 10}, Case{19, 38, 58, 10}, Case{18, 34, 55, 9}}) {
        SCOPED_TRACE(c.teams);
        qd::test::TempDir dir;
        const fs::path path = dir.path() / "ca0001.mdb";
        create_league_database(path, italy_a("2012/2013", c.teams, c.days));

        db::Database d = db::Database::open(path);
        EXPECT_EQ(d.table_names(), (std::vector<std::string>{"calendario", "squadre", "desc"}));
        const std::vector<std::string> names = field_names(d, "calendario");
        ASSERT_EQ(names.size(), static_cast<std::size_t>(c.last_text_field + 1));
        EXPECT_EQ(names.back(), "c" + std::to_string(c.last_text_field));
        const db::TableDef cal = d.table_def("calendario");
        EXPECT_TRUE(cal.fields[0].auto_increment);
        EXPECT_EQ(cal.fields[1].type, db::FieldType::Text);
        EXPECT_FALSE(cal.fields[1].allow_zero_length);
        ASSERT_NE(cal.find_index("ID"), nullptr);
        EXPECT_TRUE(cal.find_index("ID")->primary);
        ASSERT_NE(cal.find_index("c1"), nullptr);
        EXPECT_FALSE(cal.find_index("c1")->unique);

        db::Recordset rs = d.open_table("calendario");
        EXPECT_EQ(rs.record_count(), c.days);
        for (int g = 1; g <= c.days; ++g, rs.move_next()) {
            EXPECT_EQ(rs.value("ID").to_int(), g);
            EXPECT_EQ(rs.value("c1"), db::Value(std::to_string(g)));
            EXPECT_TRUE(rs.value("c2").is_null());
        }
        EXPECT_EQ(read_desc_row(d), (DescRow{"A", "2012/2013", std::to_string(c.teams)}));
        EXPECT_EQ(d.open_table("squadre").record_count(), 0);
        EXPECT_EQ(field_names(d, "squadre").size(), 18u);
        ASSERT_NE(d.table_def("squadre").find_index("squadre"), nullptr);
        d.close();

        // The first opening appends d1..dM after the last Text field, once.
        for (int opening = 0; opening < 2; ++opening) {
            OpenLeague league = apri(dir.str(), "ca0001.mdb", c.teams);
            const std::vector<std::string> opened = field_names(league.league_database, "calendario");
            ASSERT_EQ(opened.size(), static_cast<std::size_t>(c.last_text_field + 1 + c.date_fields));
            EXPECT_EQ(opened[static_cast<std::size_t>(c.last_text_field + 1)], "d1");
            EXPECT_EQ(opened.back(), "d" + std::to_string(c.date_fields));
            EXPECT_EQ(league.league_database.table_def("calendario").fields.back().type, db::FieldType::Date);
            EXPECT_TRUE(league.team_names().empty());  // match day 1 holds no names yet
        }
    }
}

TEST(LeagueArchiveCreation, a_failed_step_leaves_no_file)
{
    qd::test::TempDir dir;
    const fs::path path = dir.path() / "ca0001.mdb";
    for (CreationStep failing : {CreationStep::Calendario, CreationStep::Squadre, CreationStep::Desc,
                                 CreationStep::Rows}) {
        EXPECT_THROW(create_league_database(path, italy_a("2012/2013"),
                                            [&](CreationStep s) {
                                                if (s == failing) throw qd::Error("disk full");
                                            }),
                     qd::Error);
        EXPECT_FALSE(fs::exists(path)) << static_cast<int>(failing);
    }
    // Refused choices create nothing either.
    EXPECT_THROW(create_league_database(path, {"A", "2012/\"2013", 20, 38}), qd::Error);
    EXPECT_THROW(create_league_database(path, {"A", "2012/2013", 0, 38}), qd::Error);
    EXPECT_FALSE(fs::exists(path));
    // An existing file is never overwritten nor removed.
    std::ofstream(path) << "keep";
    EXPECT_THROW(create_league_database(path, italy_a("2012/2013")), qd::Error);
    EXPECT_EQ(qd::rt::read_file_bytes(path.string()), "keep");
}

TEST(LeagueArchiveCreation, takes_the_lowest_free_name_and_refuses_a_listed_duplicate)
{
    qd::test::TempDir dir;
    for (const char* season : {"2010/2011", "2011/2012", "2012/2013", "2013/2014"})
        creazione_campionato(dir.str(), italy_a(season));
    EXPECT_TRUE(fs::exists(dir.path() / "ca0004.mdb"));
    db::delete_database(dir.path() / "ca0002.mdb");
    rebuild_catalogue_lists(dir.str());

    EXPECT_FALSE(ctrl_becmp(dir.str(), "A", "2012/2013"));
    EXPECT_TRUE(ctrl_becmp(dir.str(), "A", "2011/2012"));
    EXPECT_TRUE(ctrl_becmp(dir.str(), "B", "2012/2013"));
    EXPECT_EQ(creazione_campionato(dir.str(), italy_a("2011/2012")).file_name, "ca0002.mdb");
    EXPECT_FALSE(ctrl_becmp(dir.str(), "A", "2011/2012"));

    // Without list.dat the archives themselves are looked at.
    fs::remove(dir.path() / "list.dat");
    EXPECT_FALSE(ctrl_becmp(dir.str(), "A", "2013/2014"));
    EXPECT_TRUE(ctrl_becmp(dir.str(), "A", "2014/2015"));

    // A list.dat that cannot be read is not "no duplicate".
    std::ofstream(dir.path() / "list.dat", std::ios::binary) << "\"ca0001.mdb\",\"A\",\"2010/2011\r\n";
    EXPECT_THROW(ctrl_becmp(dir.str(), "A", "2019/2020"), qd::Error);
}

TEST(LeagueOpening, odd_team_count_collects_every_team_even_one_resting_on_days_two_and_four)
{
    qd::test::TempDir dir;
    create_league_database(dir.path() / "ca0001.mdb", italy_a("2012/2013", 7, 6));
    {
        OpenLeague league = apri(dir.str(), "ca0001.mdb", 7);
        ASSERT_EQ(league.matches, 3);
        // Match day 1 not filled yet; "Gamma" rests on match days 2 and 4; "Alfa"
        // repeats "alfa" in another case; a blank cell names no team.
        EXPECT_TRUE(league.write_match_day(day_of(2, {{"alfa", "Delta"}, {"Beta", "Zeta"}, {"Epsilon", "Eta"}})));
        EXPECT_TRUE(league.write_match_day(day_of(3, {{"Eta", "Gamma"}, {" ", "Beta"}, {"Alfa", "Zeta"}})));
        EXPECT_TRUE(league.write_match_day(day_of(4, {{"Zeta", "Alfa"}, {"Eta", "Beta"}, {"Delta", "Epsilon"}})));
        EXPECT_FALSE(league.write_match_day(day_of(9, {})));
    }
    OpenLeague league = apri(dir.str(), "ca0001.mdb", 7);
    std::vector<std::string> names = league.team_names();
    EXPECT_EQ(names, (std::vector<std::string>{"alfa", "Beta", "Delta", "Epsilon", "Eta", "Gamma", "Zeta"}));
    db::Recordset rs = league.league_database.open_table("squadre");
    for (; !rs.eof(); rs.move_next())
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(rs.value(i).to_int(), -1);
}

// What an opening writes into a league it opened before: nothing while the
// team table holds the match days' teams unranked (the file stays as it
// was, byte for byte); a ranked team table is put back unranked.
TEST(LeagueOpening, a_second_opening_writes_the_team_table_only_when_it_differs)
{
    struct Case {
        const char* what;
        bool ranked;  // the standings stored between the two openings
        bool file_changes;
    };
    const Case cases[] = {{"never ranked", false, false}, {"ranked", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        create_league_database(dir.path() / "ca0001.mdb", italy_a("2012/2013", 6, 10));
        {
            OpenLeague league = apri(dir.str(), "ca0001.mdb", 6);
            MatchDay played = day_of(1, {{"Alfa", "Beta"}, {"Gamma", "Delta"}, {"Epsilon", "Zeta"}});
            for (Match& m : played.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = "1";
            ASSERT_TRUE(league.write_match_day(match_day_as_saved(played, 6)));
        }
        {
            OpenLeague league = apri(dir.str(), "ca0001.mdb", 6);
            ASSERT_EQ(league.team_names().size(), 6u);
            if (c.ranked) league_standings(league, 1);
        }
        const auto before = qd::test::FolderSnapshot::of(dir.path());
        {
            OpenLeague league = apri(dir.str(), "ca0001.mdb", 6);
            db::Recordset rs = league.league_database.open_table("squadre");
            int rows = 0;
            for (; !rs.eof(); rs.move_next(), ++rows)
                for (int i = 1; i <= 17; ++i) EXPECT_EQ(rs.value(i).to_int(), -1) << rs.value(0).to_text();
            EXPECT_EQ(rows, 6);
        }
        const auto after = qd::test::FolderSnapshot::of(dir.path());
        EXPECT_EQ(!(after == before), c.file_changes) << qd::test::FolderSnapshot::differences(before, after);
    }
}

// A league of an earlier version (made before the first opening added the
// date fields), opened on a full disk: it is read as it is, its results
// ranked, and not a byte nor the time of its file changes (no date field is
// added, no team table rebuilt).
TEST(LeagueOpening, a_league_without_its_date_fields_on_a_full_disk_is_read_as_it_is)
{
    qd::test::TempDir dir;
    create_league_database(dir.path() / "ca0001.mdb", italy_a("2012/2013", 4, 2));
    {
        db::Database d = db::Database::open(dir.path() / "ca0001.mdb");
        d.execute("UPDATE calendario SET c2 = ?, c3 = ?, c4 = '2', c5 = '1', c6 = '1', c7 = '0', c8 = ?, c9 = ?, "
                  "c10 = '0', c11 = '0', c12 = '0', c13 = '0' WHERE c1 = '1'",
                  {db::Value(std::string("Alfa")), db::Value(std::string("Beta")), db::Value(std::string("Gamma")),
                   db::Value(std::string("Delta"))});
        ASSERT_EQ(field_names(d, "calendario").back(), "c13");
    }
    qd::test::FullDiskFolder disk(dir.path());
    if (!disk.made()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(disk.fill());
    const auto before = qd::test::FolderSnapshot::of(dir.path());
    {
        OpenLeague league = apri(dir.str(), "ca0001.mdb", 4);
        EXPECT_FALSE(league.writable);
        EXPECT_EQ(league.team_rows, (std::vector<std::string>{"Alfa", "Beta", "Gamma", "Delta"}));
        const std::optional<MatchDay> day = league.read_match_day(1);
        ASSERT_TRUE(day);
        EXPECT_EQ(day->matches[0].home_team, Cell{"Alfa"});
        EXPECT_EQ(day->matches[0].ft_home, Cell{"2"});
        EXPECT_EQ(day->matches[1].away_team, Cell{"Delta"});
        EXPECT_FALSE(day->matches[0].date);
        const std::vector<StandingsRow> rows = league_standings(league, 2);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].team, "Alfa");
        EXPECT_EQ(rows[0].value(1), 3);
        EXPECT_EQ(field_names(league.league_database, "calendario").back(), "c13");
    }
    const auto after = qd::test::FolderSnapshot::of(dir.path());
    EXPECT_TRUE(after == before) << qd::test::FolderSnapshot::differences(before, after);
}

TEST(LeagueOpening, league_counts_fall_back_to_the_archive_not_to_another_league)
{
    qd::test::TempDir dir;
    creazione_campionato(dir.str(), italy_a("2012/2013", 19, 30));
    creazione_campionato(dir.str(), {"UK1", "2012/2013", 20, 38});
    LeagueCounts listed = league_counts(dir.str(), "ca0001.mdb", "A", "2012/2013");
    EXPECT_EQ(listed.teams, 19);
    EXPECT_EQ(listed.match_days, 30);
    EXPECT_TRUE(listed.from_list_day);

    // list_day.dat lacking the league (its last record is another league's).
    qd::rt::write_file_atomic((dir.path() / "list_day.dat").string(),
                              "\"ca0002.mdb\",\"UK1\",\"2012/2013\",\"20\",\"38\"\r\n");
    LeagueCounts own = league_counts(dir.str(), "ca0001.mdb", "A", "2012/2013");
    EXPECT_EQ(own.teams, 19);
    EXPECT_EQ(own.match_days, 30);
    EXPECT_FALSE(own.from_list_day);
    // A list_day.dat that cannot be read.
    qd::rt::write_file_atomic((dir.path() / "list_day.dat").string(), "\"ca0002.mdb\",\"UK1\r\n");
    const LeagueCounts unreadable = league_counts(dir.str(), "ca0001.mdb", "A", "2012/2013");
    EXPECT_EQ(unreadable.teams, 19);
    EXPECT_EQ(unreadable.match_days, 30);
    EXPECT_FALSE(unreadable.from_list_day);
    fs::remove(dir.path() / "list_day.dat");
    EXPECT_EQ(league_counts(dir.str(), "ca0001.mdb", "A", "2012/2013").teams, 19);
}

TEST(LeagueOpening, a_whole_season_of_serie_a_reads_back_unchanged)
{
    QD_REQUIRE_SHARED_FILE(json, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(json);
    ASSERT_EQ(season.teams.size(), 20u);
    ASSERT_EQ(season.match_days.size(), 38u);

    qd::test::TempDir dir;
    const std::string file = creazione_campionato(dir.str(), italy_a("2021/2022")).file_name;
    const LeagueCounts counts = league_counts(dir.str(), file, "A", "2021/2022");
    ASSERT_EQ(counts.teams, 20);
    ASSERT_EQ(counts.match_days, 38);

    std::vector<MatchDay> expected;
    {
        OpenLeague league = apri(dir.str(), file, counts.teams);
        for (MatchDay day : season.match_days) {
            ASSERT_LE(static_cast<int>(day.matches.size()), league.matches);
            day.matches.resize(static_cast<std::size_t>(league.matches));
            ASSERT_TRUE(league.write_match_day(day));
            expected.push_back(std::move(day));
        }
    }
    OpenLeague league = apri(dir.str(), file, counts.teams);
    EXPECT_EQ(league.match_day_count(), 38);
    for (const MatchDay& day : expected) {
        std::optional<MatchDay> read = league.read_match_day(day.number);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, day) << "match day " << day.number;
    }
    std::vector<std::string> teams = season.teams;
    std::sort(teams.begin(), teams.end(),
              [](const std::string& a, const std::string& b) { return db::jet_compare(a, b) < 0; });
    EXPECT_EQ(league.team_names(), teams);
    EXPECT_EQ(league.read_match_day(1)->matches[0].home_team, "FC Internazionale Milano");
    EXPECT_EQ(league.read_match_day(1)->matches[0].ft_home, "4");
}

TEST(TeamNamesDatabase, created_empty_once_and_then_left_alone)
{
    qd::test::TempDir dir;
    EXPECT_TRUE(ensure_team_names_database(dir.str()));
    {
        db::Database d = db::Database::open(dir.path() / "drawtc.mdb");
        db::Recordset rs = d.open_table("squadre");
        EXPECT_EQ(rs.record_count(), 0);
        rs.set_index("squadre");
        rs.add_new();
        rs.set("squadre", "Inter");
        rs.update();
        EXPECT_TRUE(d.has_table("schedine"));
    }
    EXPECT_FALSE(ensure_team_names_database(dir.str()));
    db::Database d = db::Database::open(dir.path() / "drawtc.mdb");
    EXPECT_EQ(d.open_table("squadre").record_count(), 1);
}
