// The football summary prints the archived dates of real matches: a league
// season (2021-22 Serie A) and a cup season (2019-20 Champions League)
// loaded into archives.
#include <gtest/gtest.h>

#include "archives/archive_list_panel.h"
#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "platform/print/recording_surface.h"
#include "printing/betting_match_dates.h"
#include "printing/decomposition_summary.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::printing;
using namespace qd::archives;

TEST(DecompositionSummaryRealDates, rows_print_the_archived_dates_reading_each_archive_once) {
    QD_REQUIRE_SHARED_FILE(league_file, "openfootball/2021-22/it.1.json");
    QD_REQUIRE_SHARED_FILE(cup_file, "openfootball/2019-20/uefa.cl.json");
    qd::test::TempDir dir;
    const qd::test::FootballSeason season = qd::test::load_football_season(league_file);
    {
        const std::string file = creazione_campionato(dir.str(), {"A", "2021/2022", 20, 38}).file_name;
        OpenLeague league = apri(dir.str(), file, 20);
        for (const MatchDay& d : season.match_days) ASSERT_TRUE(league.write_match_day(d));
    }
    rebuild_catalogue_lists(dir.str());
    {
        const qd::test::CupSeason cup = qd::test::load_cup_season(cup_file);
        std::vector<CupMatch> matches;
        for (const qd::test::SeasonMatch& sm : cup.matches) {
            CupMatch m;
            m.date = sm.date;
            m.cells[0] = sm.match.home_team;
            m.cells[1] = sm.match.away_team;
            matches.push_back(std::move(m));
        }
        const std::string file = create_cup_archive(dir.str(), "Uefa Champions League", "2019/2020");
        auto db = qd::db::Database::open(dir.path() / file);
        add_cup_matches(db, matches);
    }
    refresh_archive_list(dir.str(), ArchiveKind::Cup);
    ArchiveLookups lookups(dir.str());
    // The decomposition's copy reads the newest season and the analysis date.
    ArchiveMatchDates dates(lookups, [](const std::string&) {
        return LeagueDateQuery{LeagueDateCopy::Decomposition, "", qd::rt::Date{2021, 8, 22}};
    });

    struct Case {
        const char* label;
        const char* match;
        const char* date;
    };
    const Case cases[] = {
        {"Ita - A", "AS Roma-ACF Fiorentina", "22/08/2021"},
        {"Champ. L.", "Atalanta (ITA)-Valencia CF (ESP)", "19/02/2020"},
        {"Ita - A", "Atalanta (ITA)-Valencia CF (ESP)", ""},  // a cup match under a league label
    };
    DecompositionSummaryInput in;
    for (const Case& c : cases) in.rows.push_back({"1", "1", c.label, c.match, "1X2", "1", "1,50"});
    // Twenty rows: the summary's twenty lookups on real archives.
    while (in.rows.size() < 20) in.rows.push_back(in.rows[in.rows.size() % 3]);
    qd::print::RecordingSurface p;
    lookups.forget();
    print_decomposition_summary(p, in, untranslated, &dates);
    std::vector<std::string> printed;
    for (const auto& t : p.texts())
        if (t.text.size() == 10 && t.text[2] == '/' && t.text[5] == '/') printed.push_back(t.text);
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[0], cases[0].date);
    EXPECT_EQ(printed[1], cases[1].date);
    EXPECT_EQ(printed.size(), 14u);  // the third row of each three has no date
    // Twenty lookups read each list file and each archive once.
    EXPECT_EQ(lookups.reads().lists, 2);     // list.dat and list2.dat
    EXPECT_EQ(lookups.reads().archives, 2);  // the league's newest season and the cup's
}
