// The archive of a league for a season of the chosen range, and the short
// league labels.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "analysis/league_lookups.h"
#include "archives/catalogue_lists.h"
#include "platform/runtime/error.h"
#include "tests/support/test_support.h"

using namespace qd::analysis;
using qd::archives::LeagueListRecord;

namespace {

// Builds one list.dat record from plain texts. The last field is the same in all of them, so no
// expected result here can depend on it.
LeagueListRecord record(const char* file, const char* code, const char* season, const char* teams)
{
    return {file, {code, season, teams}, "1"};
}

// list.dat as the catalogue rebuild leaves it: newest season first.
std::vector<LeagueListRecord> small_list()
{
    // The order is part of the test data. ca0003.mdb stands before ca0011.mdb though both are A of
    // 2011/2012, and "2010/2011" stands before the single year "2010", so each pair shows which
    // record wins.
    return {
        record("ca0007.mdb", "B", "2011/2012", "22"),
        record("ca0003.mdb", "A", "2011/2012", "20"),
        record("ca0011.mdb", "A", "2011/2012", "18"),
        record("ca0002.mdb", "A", "2010/2011", "18"),
        record("ca0009.mdb", "A", "2010", "16"),
        record("ca0001.mdb", "A", "2009/2010", "20"),
        record("ca0020.mdb", "GAL", "2011/2012", "12"),
    };
}

}  // namespace

TEST(LeagueLookups, finds_the_first_archive_of_the_league_and_season_with_its_team_count)
{
    const auto list = small_list();
    struct Case {
        const char* name;
        int slot;
        SeasonWanted wanted;
        const char* newest;
        // An empty optional means that no archive was found.
        std::optional<LeagueSeasonFile> expected;
    };
    using W = SeasonWanted;
    // Slot 0 has to find the records coded A, slot 1 those coded B and slot 44 those coded GAL; 45
    // and -1 lie outside the league slots and give an empty result. For the previous season,
    // "2011/2012" leads with 2011, so a record leading with 2010 is wanted and ca0002.mdb comes
    // first. With "2010" as the newest season, a comparison of the leading year alone would stop
    // at ca0002.mdb; the whole text leads to ca0009.mdb.
    const Case cases[] = {
        {"current season: the first of two in file order", 0, W::Current, "2011/2012", LeagueSeasonFile{"ca0003.mdb", 20}},
        {"previous season by the leading year", 0, W::Previous, "2011/2012", LeagueSeasonFile{"ca0002.mdb", 18}},
        {"another league", 1, W::Current, "2011/2012", LeagueSeasonFile{"ca0007.mdb", 22}},
        {"the last slot", 44, W::Current, "2011/2012", LeagueSeasonFile{"ca0020.mdb", 12}},
        {"current season compares whole texts", 0, W::Current, "2010", LeagueSeasonFile{"ca0009.mdb", 16}},
        {"no archive of the season", 0, W::Current, "2012/2013", std::nullopt},
        {"no previous season", 1, W::Previous, "2011/2012", std::nullopt},
        {"the cup row of the chooser", 45, W::Current, "2011/2012", std::nullopt},
        {"a negative slot", -1, W::Current, "2011/2012", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trova_nome_campionato(list, c.slot, c.wanted, c.newest), c.expected);
    }

    // Only the leading number counts for the previous season: a single year
    // earlier in the file is taken.
    std::vector<LeagueListRecord> single_year_first{record("ca0009.mdb", "A", "2010", "16"),
                                                    record("ca0002.mdb", "A", "2010/2011", "18")};
    EXPECT_EQ(trova_nome_campionato(single_year_first, 0, W::Previous, "2011/2012"),
              (LeagueSeasonFile{"ca0009.mdb", 16}));
    // And a season two years back is never the previous one.
    std::vector<LeagueListRecord> two_back{record("ca0001.mdb", "A", "2009/2010", "20")};
    // The list does hold an older A season, but 2009 is not 2011 - 1, and the lookup must not fall
    // back to the nearest one.
    EXPECT_EQ(trova_nome_campionato(two_back, 0, W::Previous, "2011/2012"), std::nullopt);
}

TEST(LeagueLookups, season_entries_are_compared_with_the_translation_of_the_current_season)
{
    // The interface in English: the entries are the English texts.
    EXPECT_EQ(season_wanted("Current", "Current"), SeasonWanted::Current);
    // Whatever differs from the second argument counts as the previous season, so an unknown text
    // raises no error.
    EXPECT_EQ(season_wanted("Previous", "Current"), SeasonWanted::Previous);
    // The Italian entry gets no special treatment: under an English translation it is just another
    // text that differs.
    EXPECT_EQ(season_wanted("In Corso", "Current"), SeasonWanted::Previous);
    // The comparison is case-sensitive.
    EXPECT_EQ(season_wanted("current", "Current"), SeasonWanted::Previous);
    EXPECT_EQ(season_wanted("In Corso", "In Corso"), SeasonWanted::Current);
}

TEST(LeagueLookups, reads_list_dat_of_the_folder)
{
    qd::test::TempDir dir;
    // A folder without list.dat gives an empty result, not an error.
    EXPECT_EQ(trova_nome_campionato(dir.str(), 0, SeasonWanted::Current, "2011/2012"), std::nullopt);

    const std::string bytes = qd::archives::format_league_list(small_list(), qd::archives::LeagueListForm::Sorted);
    {
        // The inner block closes the stream, so the bytes are on disk before the lookup opens the
        // file.
        std::ofstream f(dir.path() / "list.dat", std::ios::binary);
        f << bytes;
    }
    EXPECT_EQ(trova_nome_campionato(dir.str(), 0, SeasonWanted::Previous, "2011/2012"),
              (LeagueSeasonFile{"ca0002.mdb", 18}));

    {
        // Opening without append empties the file first, so it holds the full list once, followed
        // by the short record.
        std::ofstream f(dir.path() / "list.dat", std::ios::binary);
        f << bytes << "\"ca0030.mdb\",\"A\"\r\n";  // a truncated record
    }
    // The wanted record, ca0003.mdb, is complete and stands before the damaged one, yet the call
    // throws: one bad record makes the whole list unusable.
    EXPECT_THROW(trova_nome_campionato(dir.str(), 0, SeasonWanted::Current, "2011/2012"), qd::Error);
}

TEST(LeagueLookups, short_label_of_every_slot)
{
    // The position in the array is the slot number, so the order of the labels must not change.
    const std::array<const char*, 45> labels{
        "Ita - A",     "Ita - B",    "Ita - C-A",   "Ita - C-B",    "Ita - C-C",   "Jap - J.L.",  "Chn - S.L.",
        "Fra - Cham",  "Fra - II D", "Ger - B. 1",  "Ger - B. 2",   "Eng - P.L.",  "Eng - Cham",  "Eng - D.1",
        "Eng - D.2",   "Esp - Liga", "Esp - II D",  "Por - Liga",   "Bel - J.L.",  "Nor - Tipp",  "Nor - Adec",
        "Swe - All.",  "Swe - Sup.", "Gre - N.L.",  "Tur - S.L.",   "Tur - I.L.",  "Hol - Her.",  "Hol - II T",
        "Aut - Max",   "Aut - Erst", "Den - S.L.",  "Fin - Veik.",  "Rom - Liga I", "Rus - P.L.", "Swi - S.L.",
        "Cze - G.L.",  "Cro - 1.NHL", "Cip - 1 D.", "Pol - Ekst.",  "Sco - I.L.",  "Arg - 1 D.",  "Bra - A",
        "Mes - 1 D.",  "Irl - A.L.", "Gal - I.L.",
    };
    for (int slot = 0; slot < 45; ++slot) EXPECT_EQ(serie_abbr(slot), labels[static_cast<std::size_t>(slot)]) << slot;
    // Slots on either side of 0..44 give an empty label.
    EXPECT_EQ(serie_abbr(45), "");
    EXPECT_EQ(serie_abbr(-1), "");
}
