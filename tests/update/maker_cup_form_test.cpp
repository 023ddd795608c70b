// The Champions League's two forms through the maker: the older one (groups,
// then the knockout rounds) kept as it was, the one from 2024/25 on (a league
// phase of one table, play-offs, finals; rounds named "<phase>, <round>")
// stored in the same stages of the cup archive, so that the cup panel, the
// analysis and the team results read both alike.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "platform/db/db.h"
#include "tests/support/test_support.h"
#include "update/maker/maker.h"

namespace fs = std::filesystem;
using namespace qd;

namespace {

// A small season of the current form written for these tests: eight teams,
// three match days of the league phase, a play-off tie decided on penalties,
// the finals (a semi-final after extra time) and the final.
fs::path current_form_file() { return fs::path(QD_UPDATE_TEST_DATA) / "2024-25" / "uefa.cl.json"; }

}  // namespace

TEST(MakerCupForm, each_round_of_both_forms_takes_its_stage_and_group)
{
    struct Case {
        const char* round;
        const char* group;
        const char* fase;
        const char* gruppo;
    };
    const Case cases[] = {
        // The older form, as it always was.
        {"Group A", "", "Gironi", "A"},
        {"Group H", "", "Gironi", "H"},
        {"Knockout round play-offs", "", "Spareggi", ""},
        {"Round of 16", "", "Ottavi", ""},
        {"Quarterfinals", "", "Quarti", ""},
        {"Semifinals", "", "Semifinali", ""},
        {"Final", "", "Finale", ""},
        {"Matchday 3", "Group B", "Matchday 3", "B"},
        {"Some round", "", "Some round", ""},
        // The form from 2024/25 on.
        {"League, Matchday 1", "", "Gironi", "Unico"},
        {"League, Matchday 8", "", "Gironi", "Unico"},
        {"Playoffs, Matchday 1", "", "Spareggi", ""},
        {"Playoffs, Matchday 2", "", "Spareggi", ""},
        {"Finals, Round of 16", "", "Ottavi", ""},
        {"Finals, Quarterfinals", "", "Quarti", ""},
        {"Finals, Semifinals", "", "Semifinali", ""},
        {"Finals, Final", "", "Finale", ""},
        // A phase not known stays as written (and its comma is refused).
        {"Knockout, Round 1", "", "Knockout, Round 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        const maker::CupStage stage = maker::cup_stage(c.round, c.group);
        EXPECT_EQ(stage.fase, c.fase);
        EXPECT_EQ(stage.gruppo, c.gruppo);
    }
}

TEST(MakerCupForm, a_season_of_the_current_form_is_laid_out_with_every_match_in_its_stage)
{
    ASSERT_TRUE(fs::exists(current_form_file()));
    test::TempDir dir;
    const fs::path archivi = dir.path() / "archivi";
    fs::create_directory(archivi);
    const maker::Made made = maker::make_update({current_form_file()});
    EXPECT_EQ(made.text.header.date_text, "31/05/2025");
    maker::check_update_applies(made);
    const maker::Applied applied = maker::apply_to_archive_folder(archivi.string(), made);
    EXPECT_TRUE(applied.failures.empty());
    ASSERT_EQ(applied.result.created, std::vector<std::string>{"cl1024.mdb"});

    const auto cups = archives::read_archive_list(archivi.string(), archives::cup_list_file);
    ASSERT_TRUE(cups && cups->size() == 1);
    EXPECT_EQ(cups->front().desc.serie, "Uefa Champions League");
    EXPECT_EQ(cups->front().desc.stagione, "2024/2025");

    db::Database d = db::Database::open(archivi / "cl1024.mdb", {.read_only = true});
    const std::vector<archives::CupMatch> stored = archives::read_cup_matches(d);
    ASSERT_EQ(stored.size(), 21u);
    std::map<std::pair<std::string, std::string>, int> stages;
    for (const archives::CupMatch& m : stored) ++stages[{m.shown(12), m.shown(13)}];
    const std::map<std::pair<std::string, std::string>, int> expected = {
        {{"Gironi", "Unico"}, 12}, {{"Spareggi", ""}, 2}, {{"Ottavi", ""}, 2},
        {{"Quarti", ""}, 2},       {{"Semifinali", ""}, 2}, {{"Finale", ""}, 1}};
    EXPECT_EQ(stages, expected);
    // The play-off's second leg: extra time and penalties kept; the final's
    // teams without their country code.
    for (const archives::CupMatch& m : stored) {
        if (m.shown(12) == "Spareggi" && m.shown(2) == "Atalanta Bc") {
            EXPECT_EQ(m.shown(8) + "-" + m.shown(9), "0-0");
            EXPECT_EQ(m.shown(10) + "-" + m.shown(11), "4-5");
        }
        if (m.shown(12) == "Finale") {
            EXPECT_EQ(m.shown(2), "Paris Saint-germain");
            EXPECT_EQ(m.shown(3), "Inter");
            EXPECT_EQ(m.shown(6) + "-" + m.shown(7), "5-0");
        }
    }
}

TEST(MakerCupForm, a_season_of_the_current_form_goes_with_league_seasons_in_one_update)
{
    test::TempDir dir;
    const fs::path league = dir.path() / "2024-25" / "it.1.json";
    fs::create_directories(league.parent_path());
    std::ofstream(league) << R"({"name":"Italian Serie A 2024/25","matches":[)"
                             R"({"round":"Matchday 1","date":"2024-08-18","team1":"Inter","team2":"Genoa","score":{"ft":[2,2]}},)"
                             R"({"round":"Matchday 2","date":"2024-08-25","team1":"Genoa","team2":"Inter","score":{"ft":[0,1]}}]})";
    const maker::Made made = maker::make_update({league, current_form_file()});
    ASSERT_EQ(made.text.blocks.size(), 2u);
    // Named by competition and season: the same in every file the maker writes.
    EXPECT_EQ(made.text.blocks[0].name, "ca1024.mdb");
    EXPECT_EQ(made.text.blocks[1].name, "cl1024.mdb");
    const maker::Made alone = maker::make_update({current_form_file()});
    EXPECT_EQ(alone.text.blocks[0].name, "cl1024.mdb");
    maker::check_update_applies(made);
}
