// How far the league archives reach: the newest dated match of every league
// archive that list.dat names.
#include <gtest/gtest.h>

#include "analysis/archive_dates.h"
#include "tests/analysis/search_fixture.h"
#include "tests/support/test_support.h"

namespace {

using qd::rt::Date;

// Builds a 1-0 match that differs only in its date, because the search under test looks at nothing
// else here. An empty optional stands for a match stored without a date.
qd::archives::Match dated(const std::string& home, const std::string& away, std::optional<Date> date)
{
    qd::archives::Match m = qd::test::match(home, away, "1", "0");
    m.date = date;
    return m;
}

TEST(NewestLeagueMatchDate, is_the_latest_dated_match_of_any_league_archive)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<qd::archives::MatchDay>>> leagues;  // code, days (4 teams)
        std::optional<Date> newest;
    };
    // In the second case match day 2 is stored ahead of day 1, so the answer must be 27 June
    // although the rows read last hold 20 and 21 June.
    const Case cases[] = {
        {"the later of two leagues, whatever their order",
         {{"A", {{1, {dated("Aa", "Bb", Date{2020, 5, 10}), dated("Cc", "Dd", Date{2019, 9, 1})}}}},
          {"B", {{1, {dated("Ee", "Ff", Date{2021, 3, 3}), dated("Gg", "Hh", std::nullopt)}}}}},
         Date{2021, 3, 3}},
        {"a later match day stored first",
         {{"A", {{2, {dated("Aa", "Bb", Date{2020, 6, 27}), dated("Cc", "Dd", Date{2020, 6, 27})}},
                 {1, {dated("Aa", "Cc", Date{2020, 6, 20}), dated("Bb", "Dd", Date{2020, 6, 21})}}}}},
         Date{2020, 6, 27}},
        {"no dated match", {{"A", {{1, {dated("Aa", "Bb", std::nullopt), dated("Cc", "Dd", std::nullopt)}}}}}, std::nullopt},
        {"no league archive", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        qd::test::TempDir dir;
        // Four teams mean two matches per day, which is why every day in the table lists exactly
        // two.
        for (const auto& [code, days] : c.leagues) qd::test::archive_league_days(dir.str(), code, "2019/2020", 4, days);
        // Leagues are found through list.dat, so the lists must be rebuilt after the archives are
        // written. The case without leagues skips this and searches a folder in which nothing was
        // archived.
        if (!c.leagues.empty()) qd::test::rebuild_lists(dir.str());
        EXPECT_EQ(qd::analysis::newest_league_match_date(dir.str()), c.newest) << c.what;
    }
}

}  // namespace
