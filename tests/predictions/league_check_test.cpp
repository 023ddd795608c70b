// The predictions' league check: the first match day without results of the
// league's current season, over tiny calendario tables and a real season.
#include <gtest/gtest.h>

#include <fstream>

#include "archives/catalogue_lists.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "predictions/league_check.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd;
using namespace qd::predictions;

namespace {

// Each call replaces the whole list, so a test can change the listed record and ask again. The
// stream closes on return, so the file is complete before it is read.
void write_list(const std::string& folder, const std::vector<archives::LeagueListRecord>& records) {
    std::ofstream out(folder + "/list.dat", std::ios::binary);
    out << archives::format_league_list(records, archives::LeagueListForm::Built);
}

// Only file, code and season vary between tests; the remaining values are the same in each record.
archives::LeagueListRecord list_record(const char* file, const char* code, const char* season) {
    return {file, {std::string(code), std::string(season), std::string("4")}, "1"};
}

// A calendario of `fields` fields (ID, c1, c2 ...) with one row per given day:
// each value a goal cell at positions 4,5,10,11,16,17,22,23; "N" for Null.
void make_calendario(const std::string& path, int fields, const std::vector<std::vector<const char*>>& days) {
    auto database = db::Database::create(path);
    db::TableDef def{"calendario"};
    def.add(db::FieldDef::of("ID", db::FieldType::Long));
    // Field numbers and names agree: field 0 is ID and field i is c followed by i.
    for (int i = 1; i < fields; ++i) def.add(db::FieldDef::text("c" + std::to_string(i), 50, true));
    database.create_table(def);
    auto rs = database.open_table("calendario");
    const int positions[] = {4, 5, 10, 11, 16, 17, 22, 23};
    for (std::size_t d = 0; d < days.size(); ++d) {
        rs.add_new();
        // Days are numbered from 1 in row order, so an expected result of 2 means the second row
        // given.
        rs.field(0).set(static_cast<int>(d + 1));
        rs.field(1).set(std::to_string(d + 1));
        for (std::size_t k = 0; k < days[d].size(); ++k) {
            // Narrow tables drop the cells they have no field for: with 23 fields the last
            // position, 23, is left out, and with 22 both 22 and 23 are.
            if (positions[k] >= fields) continue;
            // Skipping the set leaves the field Null, which the check tells apart from a stored
            // blank.
            if (std::string(days[d][k]) != "N") rs.field(positions[k]).set(std::string(days[d][k]));
        }
        rs.update();
    }
}

// The same season in all the entries, so the current season is 2021/2022 whichever entry a league
// uses.
const std::vector<std::string> seasons(45, "2021/2022");

}  // namespace

TEST(LeagueCheck, first_open_match_day_on_tiny_tables) {
    const char* played[] = {"1", "0", "2", "2", "0", "3", "1", "1"};
    std::vector<const char*> p(std::begin(played), std::end(played));
    // The eight values form four goal pairs. Three blank pairs make a day open; with two, the
    // search goes on, so the second case ends at day 3. Null and blank differ: two Null pairs and
    // one blank pair do not stop it, but a day of Nulls with a single value does. With 23 fields
    // the fourth pair has lost its second half and counts as blank, so two blank pairs are enough.
    // Below 23 fields the answer is 0.
    struct Case {
        const char* what;
        int fields;
        std::vector<std::vector<const char*>> days;
        int expected;
    } cases[] = {
        {"three blank pairs stop", 25, {p, {" ", " ", " ", " ", " ", " ", "1", "0"}}, 2},
        {"two blank pairs do not", 25, {p, {" ", " ", " ", " ", "1", "1", "1", "0"}, {" ", " ", " ", " ", " ", " ", " ", " "}}, 3},
        {"Null pairs are not blank", 25, {p, {"N", "N", "N", "N", " ", " ", "1", "0"}}, 0},
        {"all Null stops", 25, {p, {"N", "N", "N", "N", "N", "N", "N", "1"}}, 2},
        {"every day played", 25, {p, p}, 0},
        {"23 fields: fourth pair counts as blank", 23, {p, {" ", " ", " ", " ", "1", "0"}}, 2},
        {"fewer than 23 fields", 22, {p, {"N", "N", "N", "N", "N", "N"}}, 0},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, as they all create an archive of the same name.
        test::TempDir dir;
        make_calendario(dir.str() + "/ca0001.mdb", c.fields, c.days);
        write_list(dir.str(), {list_record("ca0001.mdb", "A", "2021/2022")});
        EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), c.expected) << c.what;
    }
}

TEST(LeagueCheck, season_code_and_label_must_match) {
    test::TempDir dir;
    // The only day is entirely blank, so the answer is 1 whenever the league is accepted, and each
    // 0 below means that it was not.
    make_calendario(dir.str() + "/ca0001.mdb", 25, {{" ", " ", " ", " ", " ", " ", " ", " "}});
    write_list(dir.str(), {list_record("ca0001.mdb", "A", "2020/2021")});
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), 0) << "other season";
    // Only the listed season changes, which shows that the season is judged by the list and not by
    // the archive.
    write_list(dir.str(), {list_record("ca0001.mdb", "A", "2021/2022")});
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), 1);
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - B", seasons), 0) << "other league";
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Nowhere", seasons), 0) << "unknown label";
    write_list(dir.str(), {list_record("../ca0001.mdb", "A", "2021/2022")});
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), 0) << "a listed name cannot leave the folder";
    write_list(dir.str(), {list_record("ca0009.mdb", "A", "2021/2022")});
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), 0) << "missing archive";
}

TEST(LeagueCheck, real_season_with_results_removed_from_a_match_day_on) {
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const auto season = test::load_football_season(file);
    test::TempDir dir;
    const int teams = static_cast<int>(season.teams.size());
    // write_list is not called here: the list entry has to come from creating the championship.
    const auto created = archives::creazione_campionato(
        dir.str(), {"A", "2021/2022", teams, static_cast<int>(season.match_days.size())});
    {
        // The inner block ends the league object before the check opens the same archive.
        auto league = archives::apri(dir.str(), created.file_name, teams);
        // A copy, because the loaded season is const and the later days are changed before
        // writing.
        for (auto day : season.match_days) {
            if (day.number >= 25)
                for (auto& m : day.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::string();
            // Emptied days are written too, so day 25 exists as a row without results instead of
            // being absent.
            league.write_match_day(day);
        }
    }
    EXPECT_EQ(ind_ult_giorn(dir.str(), "Ita - A", seasons), 25);
}
