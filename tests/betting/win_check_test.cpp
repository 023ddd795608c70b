// The win check: lookups of real seasons in league and cup archives, the
// matches still without a result, and the judging of the bets.
#include <gtest/gtest.h>

#include "tests/support/cents_of.h"

#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "betting/win_check.h"
#include "platform/db/db.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::betting;
using qd::test::cents;
namespace ar = qd::archives;

namespace {

constexpr WonEventsHandicap kDefault{true, -2};

// A league archive of `folder` named `file` holding the season's match days.
void write_league(const std::string& folder, const std::string& file, const std::vector<ar::MatchDay>& days,
                  int teams)
{
    ar::create_league_database(std::filesystem::path(folder) / file,
                               {"ITA", "2021/2022", teams, static_cast<int>(days.size())});
    ar::OpenLeague league = ar::apri(folder, file, teams);
    for (const auto& d : days) ASSERT_TRUE(league.write_match_day(d));
}

std::optional<MatchResult> json_result(const ar::Match& m)
{
    return read_match_result(m.ft_home, m.ft_away, m.ht_home, m.ht_away);
}

}  // namespace

TEST(WinCheck, league_match_day_of_a_real_season_gives_each_position_the_codes_of_its_score) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const auto season = qd::test::load_football_season(file);
    ASSERT_GE(season.match_days.size(), 12u);
    qd::test::TempDir dir;
    const std::string folder = dir.path().string();
    write_league(folder, "ca0001.mdb", season.match_days, 20);

    // Match day 12 in play; the last match is analysed on day 13, where its
    // teams do not stand: the day before finds it.
    const auto& day = season.match_days[11];
    std::vector<CheckedMatch> matches;
    for (std::size_t i = 0; i < day.matches.size(); ++i) {
        const auto& m = day.matches[i];
        const bool later = i + 1 == day.matches.size();
        matches.push_back({static_cast<int>(i) + 1, static_cast<int>(i) + 1, *m.home_team, *m.away_team,
                           later ? 13 : 12, "ca0001.mdb", "Ita - A", std::nullopt});
    }
    const auto got = look_up_matches(folder, matches, kDefault);
    EXPECT_TRUE(got.missing.empty());
    ASSERT_EQ(got.won_by_position.size(), day.matches.size() + 1);
    for (std::size_t i = 0; i < day.matches.size(); ++i) {
        const auto r = json_result(day.matches[i]);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(got.won_by_position[i + 1], won_events(*r, kDefault)) << *day.matches[i].home_team;
    }
}

TEST(WinCheck, cup_meetings_of_the_same_pair_are_judged_by_their_own_date) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2011-12/uefa.cl.json");
    const auto season = qd::test::load_cup_season(file);
    qd::test::TempDir dir;
    const std::string folder = dir.path().string();
    std::vector<ar::CupMatch> rows;
    std::vector<qd::test::SeasonMatch> barca_milan;
    for (const auto& m : season.matches) {
        if (!m.date) continue;
        ar::CupMatch c;
        c.date = m.date;
        c.cells[0] = m.match.home_team;
        c.cells[1] = m.match.away_team;
        c.cells[2] = m.match.ht_home;
        c.cells[3] = m.match.ht_away;
        c.cells[4] = m.match.ft_home;
        c.cells[5] = m.match.ft_away;
        rows.push_back(c);
        if (m.match.home_team && m.match.away_team && m.match.home_team->find("Barcelona") != std::string::npos &&
            m.match.away_team->find("Milan") != std::string::npos)
            barca_milan.push_back(m);
    }
    ASSERT_EQ(barca_milan.size(), 2u);
    ar::create_cup_database(std::filesystem::path(folder) / "cl0001.mdb", "Champions", "2011/2012");
    {
        auto database = qd::db::Database::open(std::filesystem::path(folder) / "cl0001.mdb");
        ar::add_cup_matches(database, rows);
    }
    for (const auto& m : barca_milan) {
        CheckedMatch p{1, 1, *m.match.home_team, *m.match.away_team, 0, "cl0001.mdb", "CL", m.date};
        const auto o = find_cup_result(folder, p, kDefault);
        ASSERT_EQ(o.status, LookupStatus::Judged);
        EXPECT_EQ(o.won, won_events(*json_result(m.match), kDefault));
    }
    // The two meetings do not end alike: the OR of both would differ.
    EXPECT_NE(won_events(*json_result(barca_milan[0].match), kDefault),
              won_events(*json_result(barca_milan[1].match), kDefault));
    // A date without a meeting of the pair is a missing result, not a guess.
    CheckedMatch none{1, 1, *barca_milan[0].match.home_team, *barca_milan[0].match.away_team, 0, "cl0001.mdb", "CL",
                     qd::rt::Date{2011, 1, 1}};
    const auto got = look_up_matches(folder, {none}, kDefault);
    ASSERT_EQ(got.missing.size(), 1u);
    EXPECT_EQ(got.missing[0].match_day, "");
    EXPECT_EQ(got.missing[0].label, "CL");
}

TEST(WinCheck, every_match_without_a_result_is_listed_and_unknown_teams_too) {
    qd::test::TempDir dir;
    const std::string folder = dir.path().string();
    // 32 teams: 16 matches per day; day 2 has 15 matches without result.
    std::vector<ar::MatchDay> days(2);
    for (int d = 0; d < 2; ++d) {
        days[d].number = d + 1;
        for (int i = 0; i < 16; ++i) {
            ar::Match m;
            m.home_team = "Home" + std::to_string(i) + "_" + std::to_string(d);
            m.away_team = "Away" + std::to_string(i) + "_" + std::to_string(d);
            const bool played = d == 0 || i == 15;
            m.ft_home = played ? "1" : " ";
            m.ft_away = played ? "0" : " ";
            m.ht_home = m.ht_away = "-";
            days[d].matches.push_back(m);
        }
    }
    write_league(folder, "ca0002.mdb", days, 32);
    std::vector<CheckedMatch> matches;
    for (int i = 0; i < 16; ++i)
        matches.push_back({i + 1, i + 1, *days[1].matches[i].home_team, *days[1].matches[i].away_team, 2,
                           "ca0002.mdb", "Lg", std::nullopt});
    // Not on day 3 nor day 2; a bad archive name; an archive that is not there.
    matches.push_back({17, 17, "Nobody", "Noone", 3, "ca0002.mdb", "Lg", std::nullopt});
    matches.push_back({18, 18, "Home0_0", "Away0_0", 1, "../ca0002.mdb", "Lg", std::nullopt});
    matches.push_back({19, 19, "Home0_0", "Away0_0", 1, "ca0099.mdb", "Lg", std::nullopt});
    const auto got = look_up_matches(folder, matches, kDefault);
    ASSERT_EQ(got.missing.size(), 18u);
    EXPECT_FALSE(got.can_judge());
    EXPECT_EQ(got.missing[0].match, "Home0_1 - Away0_1\r\n");
    EXPECT_EQ(got.missing[0].match_day, "2");
    EXPECT_EQ(got.missing[14].match, "Home14_1 - Away14_1\r\n");
    EXPECT_EQ(got.missing[15].match, "Nobody - Noone\r\n");
    EXPECT_EQ(got.missing[15].match_day, "3");
    EXPECT_TRUE(got.won_by_position[16].has(3));
}

TEST(WinCheck, team_names_and_slot_counts) {
    EXPECT_TRUE(team_name_matches("Internazionale Milano", "Internazionale."));
    EXPECT_TRUE(team_name_matches("Juventus", "Juventus"));
    EXPECT_FALSE(team_name_matches("juventus", "Juventus"));
    EXPECT_FALSE(team_name_matches("ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN."));  // 15 characters: equal in full
    EXPECT_TRUE(team_name_matches("ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN."));
    // Characters, not bytes: an accented letter is one character of two bytes.
    struct Case {
        const char* archive;
        const char* window;
        bool matches;
    } accented[] = {
        {"Fortuna Düsseldorf", "Fortuna Düssel.", true},
        {"Borussia Mönchengladbach", "Borussia Mönch.", true},
        {"Bayern München", "Bayern München", true},
        {"1. FC Union Berlin", "1. FC Union Be.", true},
        {"Atlético de Madrid", "Atlético de Ma.", true},
        {"Olympique Lyonnais", "Olympique Lyon.", true},
        {"Málaga CF", "Málaga CF", true},
        {"Fortuna Düsseldorf", "Fortuna Düsse.", false},   // 14 characters: not the grid form
        {"Fortuna Düsseldorf", "Fortuna Düsseld", false},  // no point
        {"Deportivo Alavés", "Deportivo Alavés", true},    // 16 characters: whole
        {"Düsseldorfer SCü", "Düsseldorfer SC", false},    // 16 characters, no point
        {"Bayern Münchens", "Bayern München.", false},     // 15 characters: whole only
    };
    for (const Case& c : accented) EXPECT_EQ(team_name_matches(c.archive, c.window), c.matches) << c.window;
    for (auto [teams, slots] : std::vector<std::pair<int, int>>{{18, 9}, {17, 8}, {19, 10}, {20, 10}, {21, 10}, {0, 0}})
        EXPECT_EQ(league_slot_count(teams), slots) << teams;
}

TEST(WinCheck, bets_are_judged_with_their_wins_colours_and_total) {
    // Two matches in play: 1 at position 1, X at position 2.
    std::vector<WonCodes> won(3);
    won[1].add(3);
    won[1].add(12);
    won[2].add(4);
    const std::vector<std::string> codes = {"0304", "0305", "1204", "0404", "03", "0304"};
    const auto bets = read_bet_codes(codes, 2);
    const std::vector<qd::rt::Cents> odds = cents({4.5, 3.0, 10.0, 2.0, 7.0, 1.5});
    struct Case {
        const char* what;
        std::vector<qd::rt::Cents> stakes;
        const char* unit;
        const char* bonus;
        std::vector<std::string> texts;
        const char* total;
    };
    const std::vector<Case> cases = {
        {"unit stake 2,00", {}, "2,00", "0,00", {"€ 9,00", "€ 20,00", "€ 3,00"}, "€ 32,00"},
        {"unit stake 1.000,50 reads the comma", {}, "1000,50", "0,00", {"€ 4.502,25", "€ 10.005,00", "€ 1.500,75"},
         "€ 16.008,00"},
        // As the viewer and the printouts show each win: the bonus added.
        {"a bonus of 10,00 on every win", {}, "2,00", "10,00", {"€ 9,90", "€ 22,00", "€ 3,30"}, "€ 35,20"},
        {"a whole-number bonus (Formula 1 list)", {}, "2,00", "10", {"€ 9,90", "€ 22,00", "€ 3,30"}, "€ 35,20"},
        // As the stabilisation leaves them: element i the stake of bet i.
        {"stabilised stakes without the sign", cents({0, 1.5, 1, 1, 1, 1, 3}), "2,00", "0,00", {"6,75", "10,00", "4,50"},
         "€ 21,25"},
        // 4.5 x 0.25 and 1.5 x 0.75 are 1.125 each: listed 1,12 (half to
        // even), the total the sum of the wins listed.
        {"wins of half a cent add as listed", cents({0, 0.25, 1, 0.1, 1, 1, 0.75}), "2,00", "0,00", {"1,12", "1,00", "1,12"},
         "€ 3,24"},
    };
    for (const auto& c : cases) {
        const auto r = judge_bets(bets, won, odds, c.stakes, c.unit, c.bonus);
        ASSERT_EQ(r.rows.size(), 3u) << c.what;
        EXPECT_EQ(r.rows[0].bet_text, "N. 1");
        EXPECT_EQ(r.rows[1].bet_text, "N. 3");
        EXPECT_EQ(r.rows[2].bet_text, "N. 6");
        EXPECT_EQ(r.rows[0].background, kWinnerOddColour);
        EXPECT_EQ(r.rows[1].background, kWinnerEvenColour);
        EXPECT_EQ(r.rows[2].background, kWinnerOddColour);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.rows[i].win_text, c.texts[i]) << c.what;
        EXPECT_EQ(r.total_text, c.total) << c.what;
    }
    // No flag set at a position: nothing wins.
    EXPECT_TRUE(judge_bets(bets, std::vector<WonCodes>(3), odds, {}, "2,00", "0,00").rows.empty());
}
