// A real round (Ligue 1 2021-22, first match day) as working-table rows:
// selection, count, generation, editor rows and filter.
#include <gtest/gtest.h>

#include "betting/bet_generation.h"
#include "betting/link_filter.h"
#include "betting/selection.h"
#include "tests/archives/season_data.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/test_support.h"

using namespace qd::betting;

// Takes one round through the whole chain: working table, selection rows, count, generated bets,
// editor rows and link filter. The odds set at the start decide the numbers further down, so
// changing one of them changes the expected codes, counts and totals.
TEST(BettingRealData, first_round_of_ligue1_selection_generation_editor_and_filter) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/fr.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    ASSERT_FALSE(season.match_days.empty());
    std::vector<qd::test::FixtureMatch> matches;
    for (const auto& m : season.match_days[0].matches) matches.push_back({*m.home_team, *m.away_team, {}, {}, {}});
    // The odds below go to matches by index, so the test stops here if the data file holds another
    // number or order of matches.
    ASSERT_EQ(matches.size(), 10u);
    ASSERT_EQ(matches[2].away, "Paris Saint-Germain");
    ASSERT_EQ(matches[4].home, "AS Saint-Étienne");
    // The odds are given out of code order, 20 before 19 and 5 before 3. The rows read back must
    // have them by code, which is why events[0] of the third match is code 3.
    matches[4].odds = {{20, "1,85"}, {19, "1,95"}};
    matches[2].odds = {{5, "1,30"}, {3, "9,50"}, {4, "6,00"}};
    matches[2].schedule_code = "4711";
    matches[2].schedule_number = "21";
    matches[0].odds = {{29, "1,70"}};

    qd::test::TempDir dir;
    const auto tmp = dir.path() / "tmp.mdb";
    qd::test::write_working_table(tmp, matches);
    qd::db::Database database = qd::db::Database::open(tmp);
    // The grid shows the matches in reverse; generation reads in match order.
    qd::db::Recordset grid = database.open_select(kWorkingTable, "", "\"171\" DESC");
    const auto by_match = read_selection_rows(database);
    const auto by_grid = read_selection_rows(grid);
    ASSERT_EQ(by_match.size(), 10u);
    EXPECT_EQ(by_match[2].schedule_code, "4711");
    EXPECT_EQ(by_match[2].events.size(), 3u);
    EXPECT_EQ(by_match[2].events[0].code, 3);
    EXPECT_EQ(by_grid.front().match_number, 10);

    // The count from the rows and the count straight from the table must agree. Bets are the
    // product of the events per match, 1 x 3 x 2 = 6, and events are their sum, 1 + 3 + 2 = 6;
    // that both are 6 is a coincidence of these numbers.
    const BetCount count = count_bets(by_match);
    const BetCount from_table = count_bets(database);
    EXPECT_EQ(from_table.bets, count.bets);
    EXPECT_EQ(from_table.events, count.events);
    EXPECT_EQ(from_table.matches_in_play, count.matches_in_play);
    EXPECT_EQ(count.bets, 6u);
    EXPECT_EQ(count.events, 6);
    EXPECT_EQ(count.matches_in_play, 3);

    const GeneratedBetList list = generate_bets(by_match);
    // A code text joins two digits per match in match order: 29, then 03, 04 or 05, then 19 or 20.
    // The last match changes fastest.
    EXPECT_EQ(list.all_bet_event_codes(),
              (std::vector<std::string>{"290319", "290320", "290419", "290420", "290519", "290520"}));
    // The list holds only matches with events, so its index 1 is the third match of the round. A
    // match without a schedule code gets "...".
    EXPECT_EQ(list.matches[1].name, "ESTAC Troyes-Paris Saint-Germain");
    EXPECT_EQ(list.matches[1].code, "4711");
    EXPECT_EQ(list.matches[0].code, "...");
    EXPECT_EQ(list.bet_total_odds[0], qd::rt::Cents::of(3149));  // 1,70 x 9,50 x 1,95 = 31,4925
    // Grid order puts Saint-Étienne first.
    EXPECT_EQ(generate_bets(by_grid).bet_event_codes(0), "190329");

    const auto lines = editor_rows(list, 13);
    EXPECT_EQ(lines[1].home_label, "ESTAC Troyes");
    EXPECT_EQ(lines[1].away_label, "Paris Saint-Germain");
    // Cut between the two teams, not at the hyphen of Saint-Étienne.
    EXPECT_EQ(lines[2].home_label, "AS Saint-Étienne");
    EXPECT_EQ(lines[2].away_label, "FC Lorient");
    EXPECT_EQ(lines[2].items.size(), 3u);
    // The list has three matches, so the fourth line exists but is not enabled.
    EXPECT_FALSE(lines[3].enabled);

    // One link, one panel: "X" on the second match, one hit admitted.
    auto t = std::make_unique<LinkConditionTables>();
    // The reset has to come first: it would overwrite the entries set below.
    reset_system_conditions(*t);
    t->link_panel_counts[0] = 1;
    t->link_panel_counts[1] = 1;
    t->link_hold_range[1][0] = t->link_hold_range[1][1] = 1;
    t->admitted_link_totals(1) = 1;
    // The indices are link 1, panel 1, match 2 of the list, counted from 1; the value 4 is the
    // event code.
    t->and_panel_events[1][1][2] = 4;
    t->has_admitted_hit_counts[1][1] = -1;
    t->admitted_hit_counts[1][1][1] = 1;
    // Bets are numbered from 1. The third and fourth, "290419" and "290420", are the two that
    // contain code 04 for the second match.
    EXPECT_EQ(passing_bets(list, *t), (std::vector<std::uint32_t>{3, 4}));
}

TEST(BettingRealData, a_list_read_back_by_its_texts_takes_the_team_names_of_the_grid_rows) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2014-15/fr.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    std::vector<SelectionRow> rows;
    GeneratedBetList saved;
    int number = 0;
    for (const auto& day : season.match_days)
        for (const auto& m : day.matches) {
            const std::string name = *m.home_team + "-" + *m.away_team;
            // Names with "Saint-" have a hyphen inside a team name, so the joined text cannot be
            // cut reliably at its first hyphen. The first six are enough.
            if (name.find("Saint-") == std::string::npos || rows.size() >= 6) continue;
            rows.push_back({++number, *m.home_team, *m.away_team, std::nullopt, std::nullopt, {}});
            // Only the joined name, the number, the code texts and the event are filled in. The
            // home and away names stay empty until attach_team_names supplies them.
            saved.matches.push_back({name, number, "...", "...", {3}});
        }
    ASSERT_EQ(rows.size(), 6u);
    // A match named as no row is left without names; a row of another
    // number but the same teams still names the match.
    saved.matches.push_back({"Paris Saint-Germain FC-Olympique de Marseille", 99, "...", "...", {3}});
    saved.matches[0].match_number = 42;
    attach_team_names(saved, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(saved.matches[i].home, rows[i].home_team);
        EXPECT_EQ(saved.matches[i].away, rows[i].away_team);
    }
    EXPECT_EQ(saved.matches.back().home, "");
    EXPECT_EQ(saved.matches.back().away, "");
    // Generated bets know their teams from the rows they are made of.
    rows[0].events = {{3, "1,50", 1.5f}};
    // The generated match has its teams without a call to attach_team_names, which is needed for
    // lists read back from their texts.
    const GeneratedBetList generated = generate_bets({rows[0]});
    EXPECT_EQ(generated.matches[0].home, rows[0].home_team);
    EXPECT_EQ(generated.matches[0].away, rows[0].away_team);
}
