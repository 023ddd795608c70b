// The bet viewer of the betting windows with real team names that hold
// hyphens (Ligue 1 2014-15): each match shown as its two teams.
#include <gtest/gtest.h>

#include <set>

#include "betting/bet_generation.h"
#include "printing/betting_viewer.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::betting::SelectionRow;

// The viewer must give back the two names of each match even where a name holds the hyphen that
// also joins them. The same bets are shown twice, as freshly generated and as reopened from a
// saved system, and both must yield the same set of pairs.
TEST(ViewerBet, hyphenated_real_team_names_show_as_their_two_teams) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2014-15/fr.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    std::vector<SelectionRow> rows;
    std::set<std::pair<std::string, std::string>> teams;
    int number = 0;
    for (const auto& day : season.match_days)
        for (const auto& m : day.matches) {
            // Leaves the inner loop only; the remaining days are still walked, and each breaks at
            // once at its first match.
            if (rows.size() >= 13) break;
            const std::string& home = *m.home_team;
            const std::string& away = *m.away_team;
            if (home.find('-') == std::string::npos && away.find('-') == std::string::npos) continue;
            // A pair already taken is skipped, so rows and teams stay one to one and the set
            // comparison below accounts for every row.
            if (!teams.emplace(home, away).second) continue;
            rows.push_back({++number, home, away, std::nullopt, std::nullopt, {{3, "1,50", 1.5f}}});
        }
    ASSERT_EQ(rows.size(), 13u);

    // Generated from the grid's rows; then the same list as a saved system
    // gives it back (names only), once with the grid's rows to name them.
    const GeneratedBetList generated = qd::betting::generate_bets(rows);
    // Two copies are needed: saved stays without names for the last check, while reopened gets its
    // names back from the rows.
    GeneratedBetList saved = generated;
    for (auto& m : saved.matches) m.home = m.away = "";
    GeneratedBetList reopened = saved;
    qd::betting::attach_team_names(reopened, rows);

    // The cast gives both pointers the same const type, without which the braced list has no
    // single type to deduce.
    for (const GeneratedBetList* list : {&generated, static_cast<const GeneratedBetList*>(&reopened)}) {
        const auto v = viewer_bet(*list, 1, "1,00", "0", false);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->filled, 13u);
        std::set<std::pair<std::string, std::string>> shown;
        for (std::size_t k = 0; k < v->filled; ++k) {
            EXPECT_TRUE(v->rows[k].split_match);
            shown.emplace(v->rows[k].partiteA, v->rows[k].partiteB);
        }
        EXPECT_EQ(shown, teams);
    }
    // Without the names only the first "-" is left: the fault the names mend.
    const auto unnamed = viewer_bet(saved, 1, "1,00", "0", false);
    std::size_t right = 0;
    for (std::size_t k = 0; k < unnamed->filled; ++k)
        right += teams.count({unnamed->rows[k].partiteA, unnamed->rows[k].partiteB});
    // Less than is enough: a pair whose only hyphen is in the away name still splits rightly at
    // the first one, but "Saint-Étienne-Lyon" would give "Saint" and "Étienne-Lyon".
    EXPECT_LT(right, teams.size());
}

TEST(ViewerBet, hyphenated_driver_names_show_whole_beside_their_team) {
    GeneratedBetList b;
    b.matches.push_back({"Jean-Éric Vergne - Toro Rosso", 1, "...", "...", {4}});
    b.matches.push_back({"Heinz-Harald Frentzen - Jordan-Mugen-Honda", 2, "...", "...", {7}});
    b.matches.push_back({"Alonso - Ferrari", 3, "...", "...", {6}});
    // Two digits per match and six characters per odds, both in match order: 04, 07, 06 at 1,50,
    // 2,00 and 3,00, whose product is the 9.0 set below.
    b.set_bet_texts({"040706"}, {"  1,50  2,00  3,00"});
    b.bet_total_odds = qd::test::cents({9.0});
    const auto v = viewer_bet(b, 1, "1,00", "0", true);
    ASSERT_TRUE(v);
    std::set<std::pair<std::string, std::string>> shown;
    for (std::size_t k = 0; k < v->filled; ++k) shown.emplace(v->rows[k].partiteA, v->rows[k].partiteB);
    // The split falls on the hyphen between the spaces, neither the first nor the last of
    // "Heinz-Harald Frentzen - Jordan-Mugen-Honda", and the spaces stay with the names.
    EXPECT_EQ(shown, (std::set<std::pair<std::string, std::string>>{{"Jean-Éric Vergne ", " Toro Rosso"},
                                                                    {"Heinz-Harald Frentzen ", " Jordan-Mugen-Honda"},
                                                                    {"Alonso ", " Ferrari"}}));
}
