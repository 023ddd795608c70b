// The season loader that every real-data test goes through.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace {

using qd::test::load_cup_season;
using qd::test::load_football_season;

std::filesystem::path write_json(const qd::test::TempDir& dir, const std::string& body)
{
    const auto path = dir.path() / "season.json";
    std::ofstream(path) << R"({"name":"Test","matches":[)" << body << "]}";
    return path;
}

std::string match(const std::string& round, const std::string& home, const std::string& away)
{
    return R"({"round":")" + round + R"(","date":"2020-01-05","team1":")" + home + R"(","team2":")" + away +
           R"(","score":{"ft":[1,0]}})";
}

TEST(SeasonData, only_regular_rounds_become_match_days_and_play_offs_are_kept_apart)
{
    struct Case {
        const char* file;
        int match_days;
        int teams;
        std::size_t other_rounds;
    };
    const Case cases[] = {
        {"openfootball/2018-19/it.2.json", 38, 19, 10},  // Aufstieg / Relegation rounds apart
        {"openfootball/2020-21/it.2.json", 38, 20, 8},   // "Round 1", "Semifinals", "Final" are play-offs
        {"openfootball/2021-22/it.1.json", 38, 20, 0},
    };
    for (const Case& c : cases) {
        const auto file = qd::test::shared_data_file(c.file);
        if (file.empty()) GTEST_SKIP() << "shared test data missing: ../shared/data/" << c.file;
        const auto season = load_football_season(file);
        ASSERT_EQ(static_cast<int>(season.match_days.size()), c.match_days) << c.file;
        for (int i = 0; i < c.match_days; ++i) EXPECT_EQ(season.match_days[i].number, i + 1) << c.file;
        EXPECT_EQ(static_cast<int>(season.teams.size()), c.teams) << c.file;
        EXPECT_EQ(season.other_rounds.size(), c.other_rounds) << c.file;
        // Play-off clubs met in the regular season are not counted twice, and
        // no play-off match lands on match day 1.
        const std::set<std::string> names(season.teams.begin(), season.teams.end());
        EXPECT_EQ(names.size(), season.teams.size());
        EXPECT_LE(static_cast<int>(season.match_days[0].matches.size()), c.teams / 2) << c.file;
    }
}

TEST(SeasonData, round_names_of_each_form_are_placed_or_refused)
{
    qd::test::TempDir dir;
    struct Case {
        std::string body;
        int match_days;         // -1: the loader refuses the season
        std::size_t other_rounds;
    };
    const Case cases[] = {
        {match("1. Round", "A", "B") + "," + match("2. Round", "B", "A") + "," + match("Final", "A", "B"), 2, 1},
        {match("Round 1", "A", "B") + "," + match("Round 2", "B", "A"), 2, 0},
        {match("Matchday 1", "A", "B") + "," + match("Round 1", "A", "B"), 1, 1},
        {match("Matchday 1", "A", "B") + "," + match("Matchday 3", "B", "A"), -1, 0},  // gap
        {match("Final", "A", "B"), -1, 0},                                            // nothing numbered
        {match("Matchday 1", "A", "B") + "," + match("2. Round", "B", "A"), -1, 0},   // two forms
    };
    for (const Case& c : cases) {
        const auto path = write_json(dir, c.body);
        if (c.match_days < 0) {
            EXPECT_THROW(load_football_season(path), std::runtime_error) << c.body;
            continue;
        }
        const auto season = load_football_season(path);
        EXPECT_EQ(static_cast<int>(season.match_days.size()), c.match_days) << c.body;
        EXPECT_EQ(season.other_rounds.size(), c.other_rounds) << c.body;
    }
}

TEST(SeasonData, a_cup_season_keeps_every_round_with_its_dates_in_file_order)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2019-20/uefa.cl.json");
    const auto cup = load_cup_season(file);
    ASSERT_EQ(cup.matches.size(), 119u);
    EXPECT_EQ(cup.matches.front().round, "Group A");
    EXPECT_EQ(cup.matches.back().round, "Final");
    EXPECT_EQ(*cup.matches.back().match.home_team, "Paris Saint-Germain (FRA)");
    EXPECT_EQ(*cup.matches.back().match.ft_away, "1");
    ASSERT_TRUE(cup.matches.back().date.has_value());
    EXPECT_EQ(cup.matches.back().date->year, 2020);
    EXPECT_EQ(cup.matches.back().match.date, cup.matches.back().date);
    // A match without a half-time score leaves its half-time cells unset.
    EXPECT_FALSE(cup.matches.front().match.ht_home.has_value());
}

}  // namespace
