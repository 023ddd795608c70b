#include <gtest/gtest.h>

#include <fstream>

#include "archives/league_layout.h"
#include "platform/runtime/error.h"
#include "tests/support/test_support.h"

using namespace qd::archives;

TEST(CalendarioLayout, field_counts_and_positions_by_team_count)
{
    struct Case {
        int teams, matches, text_fields, date_fields, last_match_end;
    };
    const Case cases[] = {
        {20, 10, 61, 10, 61},  // the last match ends exactly at c61
        {19, 9, 58, 10, 55},   // c56..c58 exist and carry nothing
        {18, 9, 55, 9, 55},
        {6, 3, 19, 3, 19},
        {7, 3, 22, 4, 19},
        {30, 15, 91, 15, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teams);
        EXPECT_EQ(matches_per_day(c.teams), c.matches);
        EXPECT_EQ(calendario_text_field_count(c.teams), c.text_fields);
        EXPECT_EQ(calendario_date_field_count(c.teams), c.date_fields);
        EXPECT_EQ(match_field_positions(c.matches).ht_away, c.last_match_end);
        auto names = calendario_field_names(c.teams, true);
        ASSERT_EQ(names.size(), static_cast<std::size_t>(1 + c.text_fields + c.date_fields));
        EXPECT_EQ(names[0], "ID");
        EXPECT_EQ(names[1], "c1");
        EXPECT_EQ(names[static_cast<std::size_t>(c.text_fields)], text_field_name(c.text_fields));
        EXPECT_EQ(names[static_cast<std::size_t>(c.text_fields) + 1], "d1");
        EXPECT_EQ(names.back(), date_field_name(c.date_fields));
        EXPECT_EQ(calendario_field_names(c.teams, false).size(), static_cast<std::size_t>(1 + c.text_fields));
    }
    const MatchFieldPositions m1 = match_field_positions(1), m2 = match_field_positions(2);
    EXPECT_EQ(m1.home_team, 2);
    EXPECT_EQ(m1.away_team, 3);
    EXPECT_EQ(m1.ft_home, 4);
    EXPECT_EQ(m1.ft_away, 5);
    EXPECT_EQ(m1.ht_home, 6);
    EXPECT_EQ(m1.ht_away, 7);
    EXPECT_EQ(m2.home_team, 8);
    EXPECT_EQ(m2.ht_away, 13);
    // The widened 38-field table (c1..c37) takes 6 date fields.
    EXPECT_EQ(date_field_count_for_last_text_field(37), 6);
}

TEST(FormatSquadra, normalises_case_and_outer_blanks_only)
{
    const std::pair<const char*, const char*> cases[] = {
        {"AC milan", "Ac Milan"},
        {"paris saint-germain", "Paris Saint-germain"},
        {"  inter   MILANO ", "Inter   Milano"},
        {" juventus ", "Juventus"},
        {"", ""},
        {"    ", ""},
        {"x", "X"},
        {"ÉTOILE du sahel", "Étoile Du Sahel"},
        {"atlético MADRID", "Atlético Madrid"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(format_squadra(in), out) << in;
}

TEST(ArchiveNames, lowest_free_number_fills_a_gap_and_ignores_case)
{
    qd::test::TempDir dir;
    auto touch = [&](const std::string& name) { std::ofstream(dir.path() / name) << "x"; };
    EXPECT_EQ(next_free_archive_name(dir.str()), "ca0001.mdb");
    touch("ca0001.mdb");
    touch("CA0002.MDB");
    touch("ca0003.mdb");
    touch("ca0004.mdb");
    touch("drawtc.mdb");
    EXPECT_EQ(next_free_archive_name(dir.str()), "ca0005.mdb");
    std::filesystem::remove(dir.path() / "CA0002.MDB");
    EXPECT_EQ(next_free_archive_name(dir.str()), "ca0002.mdb");
    EXPECT_EQ(next_free_archive_name(dir.str(), "cl"), "cl0001.mdb");
    EXPECT_EQ(archive_file_name("f1", 9998), "f19998.mdb");
    EXPECT_THROW(next_free_archive_name((dir.path() / "missing").string()), qd::FileError);
}

TEST(Cells, empty_cells_are_stored_as_one_blank_and_shown_empty)
{
    EXPECT_EQ(stored_cell_text(""), " ");
    EXPECT_EQ(stored_cell_text("2"), "2");
    EXPECT_EQ(shown_cell_text(Cell{" "}), "");
    EXPECT_EQ(shown_cell_text(std::nullopt), "");
    EXPECT_EQ(shown_cell_text(Cell{"Inter"}), "Inter");
}

// A match day in the form every writer stores it: its matches re-cased and
// blanked, then blank matches up to the T/2 of a match day (a short match
// day, as an update file or a typed season may give it, is padded).
TEST(MatchDayAsSaved, every_match_row_of_the_day_is_written_blank_ones_padded)
{
    Match given;
    given.home_team = "  inter milano";
    given.away_team = std::nullopt;
    given.ft_home = "2";
    given.ft_away = "";
    given.date = qd::rt::Date{2021, 8, 22};
    Match saved_given;
    saved_given.home_team = "Inter Milano";
    saved_given.away_team = saved_given.ft_away = saved_given.ht_home = saved_given.ht_away = " ";
    saved_given.ft_home = "2";
    saved_given.date = given.date;
    Match blank;
    blank.home_team = blank.away_team = blank.ft_home = blank.ft_away = blank.ht_home = blank.ht_away = " ";

    struct Case {
        int teams;
        std::size_t given;  // matches of the day as given
    };
    const Case cases[] = {{20, 10}, {20, 3}, {20, 0}, {19, 1}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.teams) + " teams, " + std::to_string(c.given) + " matches given");
        MatchDay day;
        day.number = 7;
        day.matches.assign(c.given, given);
        const MatchDay saved = match_day_as_saved(day, c.teams);
        EXPECT_EQ(saved.number, 7);
        EXPECT_EQ(saved.matches.size(), static_cast<std::size_t>(matches_per_day(c.teams)));
        for (std::size_t i = 0; i < saved.matches.size(); ++i)
            EXPECT_EQ(saved.matches[i], i < c.given ? saved_given : blank) << "match " << i + 1;
    }
}
