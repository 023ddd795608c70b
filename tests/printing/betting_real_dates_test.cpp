// Dates of the summary's match blocks read from real seasons loaded into
// league and cup archives.
#include <gtest/gtest.h>

#include "archives/archive_list_panel.h"
#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "platform/print/recording_surface.h"
#include "printing/betting_match_dates.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using namespace qd::archives;

// Builds a league archive and a cup archive in a temporary folder from real seasons, then prints
// through one set of lookups twice: single match blocks to check the date text, and a whole
// summary to check how many files were read. The lookups are created only after both archives are
// filled and both lists refreshed, since they find the archives in that folder.
TEST(SummaryRealDates, league_and_cup_blocks_print_the_archived_dates) {
    QD_REQUIRE_SHARED_FILE(league_file, "openfootball/2021-22/it.1.json");
    QD_REQUIRE_SHARED_FILE(cup_file, "openfootball/2019-20/uefa.cl.json");
    qd::test::TempDir dir;
    const qd::test::FootballSeason season = qd::test::load_football_season(league_file);
    {
        // The inner scope ends the life of the open league before the catalogue lists are rebuilt
        // from the same folder. The 20 teams given at creation must match the 20 passed when
        // opening, and 38 match days are the home and away rounds of 20 teams: 2 x 19.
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
            // The first two cells carry the home and away names, in that order; the block's
            // "home-away" text is matched against them.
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
    // The callback ignores the label it receives, so league and cup blocks alike get season
    // 2021/2022 and the reference day 22/08/2021. The cup dates expected below fall in 2019/2020,
    // so they can't come from that season.
    ArchiveMatchDates dates(lookups, [](const std::string&) {
        return LeagueDateQuery{LeagueDateCopy::Betting, "2021/2022", qd::rt::Date{2021, 8, 22}};
    });
    // An empty date means that the block must print no date at all. The first two cases swap home
    // and away to tell the two meetings of a season apart, and the Paris case uses shortened team
    // names that must still find their match.
    struct Case {
        const char* label;
        const char* match;
        const char* date;
    } cases[] = {
        {"Ita - A", "AS Roma-ACF Fiorentina", "22/08/2021"},
        {"Ita - A", "ACF Fiorentina-AS Roma", "09/05/2022"},
        {"Champ. L.", "Atalanta (ITA)-Valencia CF (ESP)", "19/02/2020"},
        {"Champ. L.", "Paris Sain-Bayern Mün", "23/08/2020"},
        {"Ita - A", "Atalanta (ITA)-Valencia CF (ESP)", ""},  // a cup match under a league label
        {"Europa Lea", "Atalanta (ITA)-Valencia CF (ESP)", ""},
    };
    qd::print::RecordingSurface rec;
    intestazione_licenza(rec, true);
    const BoxMetrics m = BoxMetrics::measure(rec);
    for (const Case& c : cases) {
        // Without this a date left by the previous case could satisfy a case that expects none.
        rec.clear();
        print_match_block(rec, m, BlockInput{c.match, c.label, {3}}, 1, 5, 20, &dates, untranslated);
        // Stays empty unless a text has the shape dd/mm/yyyy: ten characters with slashes at
        // positions 2 and 5, as in "22/08/2021".
        std::string printed;
        for (const auto& t : rec.texts())
            if (t.text.size() == 10 && t.text[2] == '/' && t.text[5] == '/') printed = t.text;
        EXPECT_EQ(printed, c.date) << c.label << " " << c.match;
    }

    // A summary of 13 blocks, each with its date lookup, reads each list file
    // and each archive once, not once a block.
    qd::betting::GeneratedBetList bets;
    std::vector<std::string> labels;
    for (int j = 0; j < 13; ++j) {
        // Takes the first match of each of the first 13 match days, so the season must hold at
        // least that many. The team names are dereferenced unchecked and must be present.
        const auto& match = season.match_days[static_cast<std::size_t>(j)].matches[0];
        bets.matches.push_back({*match.home_team + "-" + *match.away_team, j + 1, "...", "...", {3, 4}});
        // Even j gets the league label: 0, 2, 4, 6, 8, 10 and 12, seven blocks out of 13.
        labels.push_back(j % 2 ? "Champ. L." : "Ita - A");
    }
    bets.most_match_events = 2;
    bets.bet_total_odds = qd::test::cents({2.0, 2.0});
    SummaryInput in;
    in.bets = &bets;
    in.lblpartsel = "13";
    in.lblscomgen = "2";
    in.block_labels = labels;
    in.dates = &dates;
    // The single blocks above already went through these lookups, so they are told to forget
    // before the summary whose reads are counted below.
    lookups.forget();
    rec.clear();
    riepilogo_sc(rec, in, untranslated);
    int dated = 0;
    for (const auto& t : rec.texts())
        if (t.text.size() == 10 && t.text[2] == '/' && t.text[5] == '/') ++dated;
    EXPECT_EQ(dated, 7);  // the league blocks; the cup labels hold league matches
    EXPECT_EQ(lookups.reads().lists, 2);     // list.dat and list2.dat
    EXPECT_EQ(lookups.reads().archives, 2);  // the league's season and the cup's
}
