// Reading a league season from its archive once, and the squadre table of the
// search work database.
#include <gtest/gtest.h>

#include "analysis/league_counter_pass.h"
#include "analysis/season_calendar.h"
#include "analysis/team_counters.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::analysis;
using qd::archives::Cell;
using qd::archives::Match;
using qd::archives::MatchDay;

namespace {

// Writes `days` into a new league archive of `teams` clubs in `folder`.
void write_archive(const std::string& folder, const std::string& file, int teams, const std::vector<MatchDay>& days)
{
    qd::archives::create_league_database(std::filesystem::path(folder) / file,
                                         {"A", "2021/2022", teams, static_cast<int>(days.size())});
    qd::archives::OpenLeague league = qd::archives::apri(folder + "/", file, teams);
    qd::db::Transaction tx(league.league_database);
    // ASSERT_TRUE leaves only this helper, which is why it must return void. A refused day skips
    // the commit below, and the calling test still goes on.
    for (const MatchDay& d : days) ASSERT_TRUE(league.write_match_day(d));
    tx.commit();
}

// Cells come in the order home club, away club, full time home and away, half time home and away.
// The date stays unset, so a test that needs one sets it afterwards.
Match match(Cell home, Cell away, Cell fh, Cell fa, Cell hh, Cell ha)
{
    Match m;
    m.home_team = std::move(home);
    m.away_team = std::move(away);
    m.ft_home = std::move(fh);
    m.ft_away = std::move(fa);
    m.ht_home = std::move(hh);
    m.ht_away = std::move(ha);
    return m;
}

}  // namespace

TEST(SeasonCalendar, reads_every_cell_keeping_no_value_apart_from_blank_and_dash)
{
    qd::test::TempDir dir;
    // Between them the two days put no value, a blank and a dash in both the full time and the
    // half time cells. A reader that merged any two of the three would fail the whole-match
    // comparisons below.
    const std::vector<MatchDay> days{
        {1, {match("Alfa", "Beta", "2", "1", "1", "0"), match("Gamma", "Delta", std::nullopt, std::nullopt, " ", "-")}},
        {2, {match("Beta", "Gamma", " ", " ", std::nullopt, "0"), match("Delta", "Alfa", "-", "-", "-", "-")}},
    };
    std::vector<MatchDay> dated = days;
    // Only this match gets a date, so day 1 holds one dated and one undated match for the
    // date_serial checks.
    dated[0].matches[0].date = qd::rt::Date{2021, 8, 22};
    write_archive(dir.str(), "ca0001.mdb", 4, dated);

    // The archive was written as ca0001.mdb and is asked for in capitals: the lookup must not
    // depend on the case of the name.
    const SeasonCalendar cal = read_season_calendar(dir.str(), "CA0001.MDB", 4);
    EXPECT_EQ(cal.teams(), 4);
    ASSERT_EQ(cal.days().size(), 2u);
    EXPECT_EQ(cal.days()[0].c1, Cell("1"));
    EXPECT_EQ(cal.days()[0].matches, dated[0].matches);
    EXPECT_EQ(cal.days()[1].matches, dated[1].matches);
    // The position is a zero-based row index, so day 2 sits at 1. A day the season does not hold
    // gives no position rather than an error.
    EXPECT_EQ(cal.day_position(2), std::optional<std::size_t>(1));
    EXPECT_EQ(cal.day_position(3), std::nullopt);
    // This is Gamma against Delta: no value at full time, a blank and a dash at half time. The
    // cells stay distinct in days(), yet none of them counts as a score in the facts.
    const MatchScore blanks = cal.facts(0)[1].score;
    EXPECT_FALSE(blanks.has_full_time());
    EXPECT_FALSE(blanks.has_half_time());
    EXPECT_EQ(cal.facts(0)[0].date_serial, qd::rt::to_serial({2021, 8, 22}));
    EXPECT_EQ(cal.facts(0)[1].date_serial, MatchFacts::no_date);
}

TEST(SeasonCalendar, a_missing_archive_or_a_name_outside_the_folder_is_an_error)
{
    qd::test::TempDir dir;
    EXPECT_THROW(read_season_calendar(dir.str(), "ca0001.mdb", 20), qd::db::DbError);
    // The name climbs out of the folder with "../", which must be refused as an error and not
    // looked up as a path.
    EXPECT_THROW(read_season_calendar(dir.str(), "../ca0001.mdb", 20), qd::Error);
}

TEST(SeasonCalendar, the_match_day_found_is_the_first_row_whose_number_is_the_day)
{
    // The rows are deliberately out of order, with a duplicate "1", two near misses ("01" and "
    // 1"), a cell without value and one that is not a number.
    std::vector<qd::analysis::CalendarDay> rows{
        {Cell("2"), {}}, {Cell("01"), {}}, {Cell(" 1"), {}}, {Cell("1"), {}}, {Cell("1"), {}}, {std::nullopt, {}},
        {Cell("x"), {}},
    };
    const SeasonCalendar cal("ca0001.mdb", 4, rows);
    // The number is compared as exact text: "01" at row 1 and " 1" at row 2 are passed over, row 3
    // matches, and the duplicate at row 4 is never the answer.
    EXPECT_EQ(cal.day_position(1), std::optional<std::size_t>(3));
    EXPECT_EQ(cal.day_position(2), std::optional<std::size_t>(0));
    // Neither the cell without value nor "x" may pass for day 0.
    EXPECT_EQ(cal.day_position(0), std::nullopt);
    // Day 2 is in the first row here, so the last day number cannot simply be read from the final
    // row.
    EXPECT_EQ(cal.last_day_number(), 2);
}

TEST(SeasonCalendar, a_real_season_read_from_its_archive_gives_the_counters_of_the_match_days)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    qd::test::TempDir dir;
    write_archive(dir.str(), "ca0001.mdb", 20, season.match_days);
    const SeasonCalendar read = read_season_calendar(dir.str(), "ca0001.mdb", 20);
    // The same season without the archive in between serves as the reference: whatever differs
    // from it was changed by writing or reading.
    const SeasonCalendar direct = SeasonCalendar::from_match_days(20, season.match_days);
    ASSERT_EQ(read.days().size(), 38u);
    for (std::size_t d = 0; d < 38; ++d) EXPECT_EQ(read.days()[d].matches, direct.days()[d].matches) << d + 1;

    // Each call fills a new table with the clubs in the same order, so row i is the same club in
    // both results and the tables can be compared by index. The check inside is an EXPECT because
    // ASSERT cannot be used in a lambda that returns a value.
    auto counters = [&](const SeasonCalendar& cal) {
        CounterTable t;
        for (const std::string& club : season.teams) t.add_club(club, Side::Home);
        LeagueSeasonRequest request;
        request.season_number = 2;
        const LeagueSeasonCounters out = count_league_season(cal, request, t);
        // Twenty clubs play 10 matches on each of 38 days, 380 in all, so every match of the
        // season must be listed.
        EXPECT_EQ(out.goal_lists.size(), 380u);
        return t;
    };
    const CounterTable a = counters(read), b = counters(direct);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].counters, b[i].counters) << a[i].name;
}

TEST(CounterTableStore, squadre_holds_the_counters_of_every_row_and_keeps_row_ids)
{
    qd::test::TempDir dir;
    qd::db::Database work = qd::db::Database::create_fresh(dir.path() / "tmp.mdb");
    work.create_table(counter_table_def(true));
    const qd::db::TableDef def = work.table_def("squadre");
    // The club name is at 0 and id at 113, which leaves 112 columns between them for the counters.
    ASSERT_EQ(def.fields.size(), 114u);
    EXPECT_EQ(def.fields[0].name, "squadre");
    EXPECT_EQ(def.fields[94].name, "cl94");
    EXPECT_EQ(def.fields[94].type, qd::db::FieldType::Single);
    EXPECT_EQ(def.fields[113].name, "id");
    ASSERT_NE(def.find_index("squadre"), nullptr);
    // A unique index would refuse the second "Alfa" row below, since a club may have one row for
    // each side.
    EXPECT_FALSE(def.find_index("squadre")->unique);

    CounterTable table;
    table.add_club("Alfa", Side::Home);
    table.add_club("Beta", Side::Away);
    table.add_club("Alfa", Side::Away);
    table.add_club("", Side::Away);
    table[0].counters.add(1, 3);
    // Number 112 is the highest counter, so this exercises the last counter column before id.
    table[1].counters.add(112, 40);
    store_counter_table(work, table);
    EXPECT_EQ(read_counter_table(work).rows().size(), 4u);

    // The next pass writes the same rows again; a shorter table drops the rest.
    table.rows().pop_back();
    // The pop above removed the row with the empty name, so row 2 is now the last: Alfa on the
    // away side. Adding 0 is meant to leave a trace, checked below.
    table[2].counters.add(6, 0);
    store_counter_table(work, table);
    const CounterTable back = read_counter_table(work);
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].name, table[i].name);
        EXPECT_EQ(back[i].counters, table[i].counters) << i;
    }
    // A counter nothing was added to reads -1, while counter 6, which had 0 added, reads 0.
    // Storing must keep the two apart.
    EXPECT_EQ(back[2].counters.raw(7), -1);
    EXPECT_EQ(back[2].counters.raw(6), 0);
    // The first store used ids 1 to 4. Rewriting the rows in place leaves 1 to 3, whereas deleting
    // and inserting with new ids would push the maximum higher.
    EXPECT_EQ(work.scalar("SELECT max(id) FROM squadre").to_int(), 3);
    // The name column compares without regard to case, so 'ALFA' finds both the home and the away
    // row of "Alfa".
    EXPECT_EQ(work.scalar("SELECT count(*) FROM squadre WHERE squadre = 'ALFA'").to_int(), 2);
}
