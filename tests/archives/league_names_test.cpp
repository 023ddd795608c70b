// The league names of the catalogue in the translations the program ships:
// each has its row, whose English side is its English name, or the same name
// where the name is English already.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "archives/league_catalogue.h"
#include "shell/mod_var.h"
#include "shell/translation.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The names that read the same in both languages: English already.
const std::set<std::string_view> kSameInBoth = {
    "Italy A", "Italy B", "Italy C-A", "Italy C-B", "Italy C-C", "Japan J.L.", "China S.L.",
    "French Le Championnat", "French Second Division", "German Bundesliga", "German Bundesliga 2",
    "English Premier League", "English Championship", "English Division One", "English Division Two",
    "Spanish La Liga", "Spanish Segunda Division", "Portuguese Liga I", "Belgium Jupiler League",
    "Norwegian Tippeligaen", "Norwegian Adeccoligaen", "Sweden Allsvenskan", "Sweden Superettan",
    "Greece National League", "Turkish Super Ligi", "Turkish Ikinci Ligi", "Holland Eredivisie",
    "Holland II Totodivisie", "Austria - Max Bundesliga", "Austria - Erste Bundesliga", "Denmark - Sas Ligaen",
    "Finland - Veikkausliiga", "Romania - Liga I", "Russia - Premier Liga", "Switzerland - Super League",
    "Czech Rep. - Gambrinus Liga", "Argentina (First Division)", "EIRE Airtricity League",
};

}  // namespace

TEST(LeagueNames, every_league_of_the_catalogue_has_its_english_name)
{
    // The program's own translation of each name, from the shipped table.
    qd::test::TempDir dir;
    fs::copy_file(QD_LANG_MDB, dir.path() / "lang.mdb");
    mod_var::program_folder = dir.str();
    mod_var::current_language = "inglese";
    mod_var::reload_translations();
    const qd::shell::TranslationTable table(qd::shell::read_translation_rows(QD_LANG_MDB));
    std::set<std::string_view> named;
    for (const qd::archives::LeagueEntry& e : qd::archives::league_catalogue()) {
        const std::string name(e.long_name);
        named.insert(e.long_name);
        const std::optional<std::string> english = table.lookup(name, "italiano", "inglese");
        ASSERT_TRUE(english.has_value()) << name << ": no row";
        EXPECT_FALSE(english->empty()) << name;
        if (kSameInBoth.count(e.long_name))
            EXPECT_EQ(*english, name) << name << " is English already";
        else
            EXPECT_NE(*english, name) << name << " stays Italian";
        EXPECT_EQ(mod_var::translate_text(name), *english) << name;
    }
    for (std::string_view same : kSameInBoth) EXPECT_TRUE(named.count(same)) << same << ": not a league of the catalogue";
    mod_var::current_language = "italiano";
    mod_var::reload_translations();
}
