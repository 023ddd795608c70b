// League standings: accumulation of the 17 values, numeric goal comparison,
// blank cells, ordering, and the computation on a league archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "archives/league_database.h"
#include "archives/standings.h"
#include "tests/archives/season_data.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"

using namespace qd::archives;

namespace {

Match match(const char* home, const char* away, Cell ft_home, Cell ft_away)
{
    Match m;
    m.home_team = home;
    m.away_team = away;
    m.ft_home = std::move(ft_home);
    m.ft_away = std::move(ft_away);
    return m;
}

const StandingsRow& row_of(const std::vector<StandingsRow>& rows, const std::string& team)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](const StandingsRow& r) { return r.team == team; });
    if (it == rows.end()) throw std::runtime_error("no row " + team);
    return *it;
}

void expect_invariants(const StandingsRow& r)
{
    SCOPED_TRACE(r.team);
    EXPECT_EQ(r.value(2), r.value(3) + r.value(4) + r.value(5));
    EXPECT_EQ(r.value(3), r.value(8) + r.value(13));
    EXPECT_EQ(r.value(4), r.value(9) + r.value(14));
    EXPECT_EQ(r.value(5), r.value(10) + r.value(15));
    EXPECT_EQ(r.value(6), r.value(11) + r.value(16));
    EXPECT_EQ(r.value(7), r.value(12) + r.value(17));
    EXPECT_EQ(r.value(1), 3 * r.value(3) + r.value(4));
}

using Values = std::array<std::int64_t, 17>;
constexpr std::int64_t U = -1;

}  // namespace

TEST(Standings, home_win_two_one_sets_exactly_the_values_of_both_teams)
{
    const std::vector<std::string> teams{"Alfa", "Beta"};
    const std::vector<MatchDay> days{{1, {match("Alfa", "Beta", "2", "1")}}};
    const auto rows = compute_standings(days, teams, 2);
    EXPECT_EQ(row_of(rows, "Alfa").cl, (Values{3, 1, 1, U, U, 2, 1, 1, U, U, 2, 1, U, U, U, U, U}));
    EXPECT_EQ(row_of(rows, "Beta").cl, (Values{U, 1, U, U, 1, 1, 2, U, U, U, U, U, U, U, 1, 1, 2}));
    // A value never added to is shown as "0".
    EXPECT_EQ(row_of(rows, "Beta").cell_text(1), "0");
    EXPECT_EQ(row_of(rows, "Beta").cell_text(0), "Beta");
}

TEST(Standings, goals_are_compared_as_numbers_and_only_numeric_cells_count)
{
    struct Case {
        const char* name;
        Cell h, a;
        MatchOutcome expected;
    };
    const Case cases[] = {
        {"ten beats two", "10", "2", MatchOutcome::HomeWin},
        {"two loses to ten", "2", "10", MatchOutcome::AwayWin},
        {"nil nil is a draw", "0", "0", MatchOutcome::Draw},
        {"two digits draw", "11", "11", MatchOutcome::Draw},
        {"both blank", " ", " ", MatchOutcome::NotCounted},
        {"blank against a number", " ", "3", MatchOutcome::NotCounted},
        {"number against blank", "3", " ", MatchOutcome::NotCounted},
        {"never written", std::nullopt, "1", MatchOutcome::NotCounted},
        {"both never written", std::nullopt, std::nullopt, MatchOutcome::NotCounted},
        {"hyphen typed", "-", "1", MatchOutcome::NotCounted},
        {"digit and hyphen", "1-", "0", MatchOutcome::NotCounted},
        {"blanks around digits", " 3 ", "1", MatchOutcome::HomeWin},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_match(c.h, c.a), c.expected) << c.name;

    // 10-2 adds ten goals to the home side, not an away win.
    const std::vector<std::string> teams{"Alfa", "Beta"};
    const std::vector<MatchDay> days{{1, {match("Alfa", "Beta", "10", "2")}}};
    const auto rows = compute_standings(days, teams, 2);
    EXPECT_EQ(rows[0].team, "Alfa");
    EXPECT_EQ(rows[0].value(1), 3);
    EXPECT_EQ(rows[0].value(6), 10);
    EXPECT_EQ(rows[1].value(7), 10);
}

TEST(Standings, a_match_with_a_blank_full_time_cell_counts_nothing_whatever_its_half_time)
{
    const std::vector<std::string> teams{"Alfa", "Beta"};
    Match m = match("Alfa", "Beta", "2", " ");
    m.ht_home = "1";
    m.ht_away = "0";
    const std::vector<MatchDay> days{{1, {m}}};
    for (const StandingsRow& r : compute_standings(days, teams, 2))
        for (std::int64_t v : r.cl) EXPECT_EQ(v, U) << r.team;
}

TEST(Standings, teams_missing_from_the_table_follow_the_first_and_second_side_rule)
{
    const std::vector<std::string> teams{"Alfa", "Beta"};
    // Home win of a team not in the table: nothing is written for either side.
    // Away win of Beta against an unknown team: Beta alone is updated.
    // Draw: the away side is looked up first; unknown away team -> nothing.
    const std::vector<MatchDay> days{{1,
                                      {match("Gamma", "Alfa", "1", "0"), match("Delta", "Beta", "0", "2"),
                                       match("Alfa", "Epsilon", "1", "1")}}};
    const auto rows = compute_standings(days, teams, 6);
    EXPECT_EQ(row_of(rows, "Alfa").value(2), 0);
    EXPECT_EQ(row_of(rows, "Beta").value(1), 3);
    EXPECT_EQ(row_of(rows, "Beta").value(16), 2);
}

TEST(Standings, team_cells_match_table_names_without_regard_to_case)
{
    const std::vector<std::string> teams{"Ac Milan", "Inter"};
    const std::vector<MatchDay> days{{1, {match("AC MILAN", "inter", "1", "1")}}};
    const auto rows = compute_standings(days, teams, 2);
    EXPECT_EQ(row_of(rows, "Ac Milan").value(1), 1);
    EXPECT_EQ(row_of(rows, "Inter").value(1), 1);
}

TEST(Standings, an_odd_team_count_reads_only_the_complete_matches_of_a_day)
{
    const std::vector<std::string> teams{"A", "B", "C", "D", "E"};
    // T = 5: two matches per day; a third slot (if any) is not read.
    const std::vector<MatchDay> days{
        {1, {match("A", "B", "1", "0"), match("C", "D", "1", "0"), match("E", "A", "5", "0")}}};
    const auto rows = compute_standings(days, teams, 5);
    EXPECT_EQ(row_of(rows, "E").value(2), 0);
    EXPECT_EQ(row_of(rows, "A").value(1), 3);
}

TEST(Standings, points_alone_order_the_rows_and_ties_reverse_the_stored_order)
{
    const std::vector<std::string> teams{"A", "B", "C", "D"};
    // A and B draw (1 point each), C beats D (3), D keeps -1.
    const std::vector<MatchDay> days{{1, {match("A", "B", "0", "0"), match("C", "D", "3", "1")}}};
    const auto rows = compute_standings(days, teams, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].team, "C");
    EXPECT_EQ(rows[1].team, "B");  // equal to A on points; later stored comes first
    EXPECT_EQ(rows[2].team, "A");
    EXPECT_EQ(rows[3].team, "D");  // only losses: below every team with points
}

TEST(Standings, league_with_all_results_empty_shows_zero_everywhere)
{
    const std::vector<std::string> teams{"A", "B"};
    const std::vector<MatchDay> days{{1, {match("A", "B", " ", " ")}}, {2, {match("B", "A", std::nullopt, std::nullopt)}}};
    for (const StandingsRow& r : compute_standings(days, teams, 2))
        for (int c = 1; c <= 17; ++c) EXPECT_EQ(r.cell_text(c), "0");
}

TEST(Standings, serie_a_2021_22_gives_the_real_final_table)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    const auto rows = compute_standings(season.match_days, season.teams, 20);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].team, "AC Milan");
    EXPECT_EQ(rows[0].value(1), 86);
    EXPECT_EQ(rows[1].team, "FC Internazionale Milano");
    EXPECT_EQ(rows[1].value(1), 84);
    EXPECT_EQ(rows[2].team, "SSC Napoli");
    EXPECT_EQ(rows[2].value(1), 79);
    std::int64_t scored = 0, conceded = 0, home_wins = 0, away_losses = 0;
    for (const StandingsRow& r : rows) {
        expect_invariants(r);
        EXPECT_EQ(r.value(2), 38) << r.team;
        scored += r.value(6);
        conceded += r.value(7);
        home_wins += r.value(8);
        away_losses += r.value(15);
    }
    EXPECT_EQ(scored, conceded);
    // Every home win is an away loss of the other side.
    EXPECT_EQ(home_wins, away_losses);
    // AC Milan 2021-22: 26 won, 8 drawn, 4 lost; 69 scored, 31 conceded.
    EXPECT_EQ(rows[0].value(3), 26);
    EXPECT_EQ(rows[0].value(4), 8);
    EXPECT_EQ(rows[0].value(5), 4);
    EXPECT_EQ(rows[0].value(6), 69);
    EXPECT_EQ(rows[0].value(7), 31);
}

TEST(Standings, home_and_away_split_of_a_real_season_matches_the_matches_played_at_each_ground)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    // Count home goals of each team straight from the data.
    std::map<std::string, std::int64_t> home_scored, away_conceded;
    for (const MatchDay& d : season.match_days)
        for (const Match& m : d.matches) {
            home_scored[*m.home_team] += std::stoll(*m.ft_home);
            away_conceded[*m.away_team] += std::stoll(*m.ft_home);
        }
    const auto rows = compute_standings(season.match_days, season.teams, 20);
    for (const StandingsRow& r : rows) {
        EXPECT_EQ(r.value(11), home_scored[r.team]) << r.team;
        EXPECT_EQ(r.value(17), away_conceded[r.team]) << r.team;
        EXPECT_EQ(r.value(8) + r.value(9) + r.value(10), 19) << r.team;
        EXPECT_EQ(r.value(13) + r.value(14) + r.value(15), 19) << r.team;
    }
}

// ---- on a league archive -----------------------------------------------------

TEST(StandingsArchive, computed_on_an_archive_and_stored_into_its_team_table)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    qd::test::TempDir dir;
    const auto path = dir.path() / "ca0001.mdb";
    create_league_database(path, {"A", "2021/2022", 20, 38});
    {
        OpenLeague league = apri(dir.str(), "ca0001.mdb", 20);
        for (const MatchDay& d : season.match_days) ASSERT_TRUE(league.write_match_day(d));
    }
    OpenLeague league = apri(dir.str(), "ca0001.mdb", 20);
    const auto rows = league_standings(league, 38);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].team, "AC Milan");
    EXPECT_EQ(rows[0].value(1), 86);

    // The values are in squadre, -1 kept where nothing was added.
    auto rs = league.league_database.open_table("squadre");
    rs.set_index("squadre");
    ASSERT_TRUE(rs.seek("=", {"ac milan"}));
    EXPECT_EQ(rs.value("cl1").to_int(), 86);
    EXPECT_EQ(rs.value("cl2").to_int(), 38);
    for (const StandingsRow& r : rows) {
        ASSERT_TRUE(rs.seek("=", {r.team}));
        for (int k = 1; k <= 17; ++k) EXPECT_EQ(rs.value("cl" + std::to_string(k)).to_int(), r.cl[k - 1]);
    }
}

// Standings shown again for a league whose team table holds them already
// (ranked since the league was opened, or nothing to count yet, every value
// -1 as the opening stored it): the same rows, and not a byte nor the time
// of the file changes.
TEST(StandingsArchive, standings_the_team_table_holds_already_write_nothing)
{
    struct Case {
        const char* what;
        bool played;   // the match day holds results
        bool ranked;   // the standings were stored since the opening
    };
    const Case cases[] = {{"ranked since the opening", true, true}, {"no result to count yet", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        create_league_database(dir.path() / "ca0001.mdb", {"A", "2021/2022", 4, 2});
        {
            OpenLeague league = apri(dir.str(), "ca0001.mdb", 4);
            MatchDay day{1, {match("Alfa", "Beta", c.played ? Cell{"2"} : Cell{}, c.played ? Cell{"1"} : Cell{}),
                             match("Gamma", "Delta", c.played ? Cell{"0"} : Cell{}, c.played ? Cell{"0"} : Cell{})}};
            ASSERT_TRUE(league.write_match_day(day));
        }
        OpenLeague league = apri(dir.str(), "ca0001.mdb", 4);
        ASSERT_TRUE(league.writable);
        std::vector<StandingsRow> shown;
        if (c.ranked) shown = league_standings(league, 2);
        const auto before = qd::test::FolderSnapshot::of(dir.path());
        const std::vector<StandingsRow> again = league_standings(league, 2);
        ASSERT_EQ(again.size(), 4u);
        if (c.ranked) {
            for (std::size_t i = 0; i < again.size(); ++i) {
                EXPECT_EQ(again[i].team, shown[i].team);
                EXPECT_EQ(again[i].cl, shown[i].cl);
            }
            EXPECT_EQ(row_of(again, "Alfa").value(1), 3);
        }
        const auto after = qd::test::FolderSnapshot::of(dir.path());
        EXPECT_TRUE(after == before) << qd::test::FolderSnapshot::differences(before, after);
    }
}

TEST(StandingsArchive, more_match_days_asked_than_stored_reads_what_there_is)
{
    qd::test::TempDir dir;
    create_league_database(dir.path() / "ca0001.mdb", {"A", "2021/2022", 4, 2});
    OpenLeague league = apri(dir.str(), "ca0001.mdb", 4);
    EXPECT_EQ(read_match_days_for_standings(league, 10).size(), 2u);
    EXPECT_TRUE(league_standings(league, 10).empty());  // no team names yet
}
