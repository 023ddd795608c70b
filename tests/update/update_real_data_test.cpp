// An update built from real seasons, applied to an empty archive folder.
#include <gtest/gtest.h>

#include "archives/catalogue_lists.h"
#include "platform/db/db.h"
#include "archives/league_database.h"
#include "archives/standings.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_apply.h"

using namespace qd;
using namespace qd::update;

// Follows two seasons from their source files through block rows, text, container and parser into
// archives, then reads them back and compares with the source. The league is also compared by its
// standings.
TEST(UpdateRealData, a_league_and_a_cup_season_applied_to_an_empty_folder_give_the_seasons_results)
{
    QD_REQUIRE_SHARED_FILE(league_file, "openfootball/2021-22/it.1.json");
    QD_REQUIRE_SHARED_FILE(cup_file, "openfootball/2019-20/uefa.cl.json");
    const test::CupSeason cup = test::load_cup_season(cup_file);
    const test::BlockRows cup_rows = test::cup_block_rows(cup);
    const test::FootballSeason season = test::load_football_season(league_file);
    const int teams = static_cast<int>(season.teams.size());
    ASSERT_EQ(teams, 20);
    const test::BlockRows rows = test::league_block_rows(season, teams);
    // The parser takes Windows-1252 while the builder gives UTF-8, so a team name with an accent
    // would be stored wrongly without this conversion. The builder's parsed() skips it, which is
    // why text() is used here.
    const std::string text = rt::utf8_to_cp1252(
        test::UpdateTextBuilder("30/06/2022")
            .block("ca0001.mdb", rows.columns, "A", "2021/2022", std::to_string(teams), rows.rows)
            .block("cl0001.mdb", cup_rows.columns, "Uefa Champions League", "2019/2020", "", cup_rows.rows)
            .text());
    // Packing and unpacking the text first makes the container part of what is tested.
    const UpdateText parsed = parse_update_text(read_update_container(make_update_container(text)));

    test::TempDir dir;
    const ApplyResult r = apply_archive_update(dir.str(), parsed, {});
    EXPECT_EQ(r.created, (std::vector<std::string>{"ca0001.mdb", "cl0001.mdb"}));
    ASSERT_TRUE(r.lists.ok());

    // The cup: listed, every match stored with its date, teams and goals.
    const auto cups = archives::read_archive_list(dir.str(), archives::cup_list_file);
    ASSERT_TRUE(cups);
    ASSERT_EQ(cups->size(), 1u);
    EXPECT_EQ((*cups)[0].desc.serie, std::optional<std::string>("Uefa Champions League"));
    {
        db::Database d = db::Database::open(dir.path() / "cl0001.mdb", {.read_only = true});
        // Ordering by ID gives the rows in the order they were stored, which the loop below relies
        // on to pair row and source match.
        db::Recordset rs = d.open_query("SELECT data, squadraA, squadraB, risA, risB, fase FROM archivio ORDER BY ID");
        // Checked before the loop, which moves one row on per source match and would run past the
        // end if rows were missing.
        ASSERT_EQ(rs.record_count(), static_cast<std::int64_t>(cup.matches.size()));
        for (const test::SeasonMatch& m : cup.matches) {
            EXPECT_EQ(rs.value(0).to_date(), m.date);
            // A team or goal count absent from the source is expected as empty text.
            EXPECT_EQ(rs.value(1).to_text(), m.match.home_team.value_or(""));
            EXPECT_EQ(rs.value(2).to_text(), m.match.away_team.value_or(""));
            EXPECT_EQ(rs.value(3).to_text(), m.match.ft_home.value_or(""));
            EXPECT_EQ(rs.value(4).to_text(), m.match.ft_away.value_or(""));
            EXPECT_EQ(rs.value(5).to_text(), m.round);
            rs.move_next();
        }
    }

    // Listed, with the stored match days.
    const auto leagues = archives::read_league_list(dir.str());
    ASSERT_TRUE(leagues);
    ASSERT_EQ(leagues->size(), 1u);
    EXPECT_EQ((*leagues)[0].desc.serie, std::optional<std::string>("A"));
    EXPECT_EQ((*leagues)[0].desc.stagione, std::optional<std::string>("2021/2022"));
    // Twenty teams meeting home and away play 2 x 19 = 38 match days.
    const archives::LeagueCounts counts = archives::league_counts(dir.str(), "ca0001.mdb", "A", "2021/2022");
    EXPECT_EQ(counts.match_days, 38);

    archives::OpenLeague league = archives::apri(dir.str(), "ca0001.mdb", teams);
    // Match days in the text's order, the dates stored.
    for (const archives::MatchDay& day : season.match_days) {
        const auto stored = league.read_match_day(day.number);
        ASSERT_TRUE(stored) << day.number;
        // Matches are paired by position, so a match stored in another place within its day fails
        // as well.
        for (std::size_t a = 0; a < day.matches.size(); ++a) {
            EXPECT_EQ(stored->matches[a].home_team, day.matches[a].home_team) << day.number;
            EXPECT_EQ(stored->matches[a].ft_away, day.matches[a].ft_away) << day.number;
            EXPECT_EQ(stored->matches[a].date, day.matches[a].date) << day.number;
        }
    }
    // The same table is worked out twice, from the stored archive and straight from the source in
    // memory, so a goal or team lost on the way shows as a difference.
    std::vector<archives::StandingsRow> from_archive = archives::league_standings(league, counts.match_days);
    std::vector<archives::StandingsRow> direct = archives::compute_standings(season.match_days, season.teams, teams);
    // Both tables go through the same ordering, so that equal positions can be compared.
    archives::order_standings(from_archive);
    archives::order_standings(direct);
    // Sizes must agree before the loop indexes both tables with one counter.
    ASSERT_EQ(from_archive.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(from_archive[i].team, direct[i].team) << i;
        EXPECT_EQ(from_archive[i].cl, direct[i].cl) << direct[i].team;
    }
}
