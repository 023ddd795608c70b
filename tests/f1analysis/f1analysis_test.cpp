// Standings, season summary, drivers' history analysis, its table and the
// grand-prix picker's model.
#include <gtest/gtest.h>

#include <map>

#include <filesystem>

#include "archives/archive_folder.h"
#include "f1analysis/forecast.h"
#include "f1analysis/picker.h"
#include "f1analysis/points.h"
#include "f1analysis/standings.h"
#include "platform/db/db.h"
#include "tests/f1analysis/f1_fixture.h"
#include "tests/support/test_support.h"

using namespace qd::f1analysis;
using qd::archives::ArchiveListRecord;
using qd::archives::Cell;
using qd::archives::F1Row;
using qd::rt::Date;
using qd::test::F1Championship;
namespace db = qd::db;

namespace {

// Makes an archive row in memory, so the standings and summary tests need no database. The start
// goes to pos_p and the arrival to pos_a; std::nullopt in either stands for a Null field.
F1Row row(const char* gpn, Date date, const char* circuit, const char* driver, const char* team, Cell start,
          Cell arrival)
{
    F1Row r;
    r.gpn = gpn;
    r.data = date;
    r.circuito = circuit;
    r.pilota = driver;
    r.team = team;
    r.pos_p = std::move(start);
    r.pos_a = std::move(arrival);
    return r;
}

// The dates ascend, so rows numbered 1 to 4 with d1 to d4 are also in calendar order.
const Date d1{2011, 3, 27}, d2{2011, 4, 10}, d3{2011, 4, 17}, d4{2011, 5, 8};

// Flattens a standing to "driver:points" texts, so that one comparison checks the order, the
// spelling kept for each name and the totals together.
std::vector<std::string> names(const std::vector<DriverStanding>& s)
{
    std::vector<std::string> out;
    for (const auto& r : s) out.push_back(r.driver + ":" + std::to_string(r.points));
    return out;
}
std::vector<std::string> names(const std::vector<TeamStanding>& s)
{
    std::vector<std::string> out;
    for (const auto& r : s) out.push_back(r.team + ":" + std::to_string(r.points));
    return out;
}

}  // namespace

// ---- points -----------------------------------------------------------------------------------

TEST(F1Points, position_text_scores_only_as_a_plain_numeral)
{
    struct Case {
        Cell pos;
        int f1, moto;
    };
    // The motorbike scale reaches down to the 15th place and the Formula 1 scale to the 10th, so
    // 11 and 15 tell them apart. A leading zero, a blank, a sign or a decimal part makes the text
    // score 0, and 99999999999, too large for a 32-bit integer, must give 0 as well instead of
    // wrapping round to a place.
    const Case cases[] = {
        {"1", 25, 25},  {"2", 18, 20},  {"8", 4, 8},     {"9", 2, 7},     {"10", 1, 6},
        {"11", 0, 5},    {"15", 0, 1},   {"16", 0, 0},    {"01", 0, 0},    {" 1", 0, 0},
        {"1 ", 0, 0},    {"75", 0, 0},   {"100", 0, 0},   {"200", 0, 0},   {"", 0, 0},
        {std::nullopt, 0, 0}, {"-1", 0, 0}, {"1.0", 0, 0}, {"99999999999", 0, 0},
    };
    for (const Case& c : cases) {
        // An unset position has no text, so the trace needs a word of its own for it.
        SCOPED_TRACE(c.pos.value_or("Null"));
        EXPECT_EQ(points_for(f1_points_table, c.pos), c.f1);
        EXPECT_EQ(points_for(moto_points_table, c.pos), c.moto);
    }
}

TEST(F1Points, legends_state_each_place_of_their_table_once)
{
    for (auto [legend, table] : {std::pair{f1_legend(), std::span<const int>(f1_points_table)},
                                 std::pair{moto_legend(), std::span<const int>(moto_points_table)}}) {
        // The sizes must agree before the loop, because table[i] is read with an index bounded by
        // the legend alone.
        ASSERT_EQ(legend.size(), table.size());
        for (std::size_t i = 0; i < legend.size(); ++i) {
            // Entry i describes place i + 1: index 0 is the winner, whose points are table[0].
            EXPECT_EQ(legend[i].place, static_cast<int>(i) + 1);
            EXPECT_EQ(legend[i].points, table[i]);
            const std::string caption(legend[i].caption);
            // The caption is free text, so the test looks for the place with its degree sign and
            // for the points anywhere inside it.
            EXPECT_NE(caption.find(std::to_string(i + 1) + "°"), std::string::npos) << caption;
            EXPECT_NE(caption.find(std::to_string(table[i])), std::string::npos) << caption;
        }
    }
}

// ---- drivers' standings -------------------------------------------------------------------------

TEST(F1DriverStandings, team_of_first_race_case_blind_names_numeric_order_and_ties)
{
    // Vettel's two wins, under two spellings and two teams, must add up to 25 + 25 = 50 in one
    // line. Trulli never scores on the Formula 1 scale and must still be listed, with 0.
    std::vector<F1Row> rows = {
        row("1", d1, "Australia", "Vettel", "Toro Rosso", "1", "1"),
        row("1", d1, "Australia", "Webber", "Red Bull", "2", "2"),
        row("1", d1, "Australia", "Alonso", "Ferrari", "3", "3"),
        row("1", d1, "Australia", "Trulli", "Lotus", "20", "N"),
        row("2", d2, "Malesia", "VETTEL", "Red Bull", "1", "1"),   // same driver, other spelling and team
        row("2", d2, "Malesia", "Webber", "Red Bull", "2", "01"),  // "01" scores nothing
        row("2", d2, "Malesia", "Alonso", "Ferrari", "3", "2"),
        row("2", d2, "Malesia", "Trulli", "Lotus", "20", "11"),
    };
    // Alonso 15 + 18 = 33; Webber 18; Vettel 50; Trulli 0.
    EXPECT_EQ(names(driver_standings(rows, f1_points_table)),
              (std::vector<std::string>{"Vettel:50", "Alonso:33", "Webber:18", "Trulli:0"}));
    const auto s = driver_standings(rows, f1_points_table);
    // The team is the one of the driver's first row, although his second row says Red Bull.
    EXPECT_EQ(s[0].team, "Toro Rosso");
    // Motorbike scale: the 11th place scores 5.
    EXPECT_EQ(names(driver_standings(rows, moto_points_table)).back(), "Trulli:5");

    // Totals sort as numbers (100 above 99) and equal totals keep first appearance.
    std::vector<F1Row> many;
    // Four wins give A 4 x 25 = 100. Compared as texts, "100" would fall below "93" and "83", so
    // this total shows that the sort is numeric.
    for (int i = 0; i < 4; ++i) many.push_back(row("1", Date{2011, 1, 1 + i}, "X", "A", "t", "1", "1"));   // 100
    for (int i = 0; i < 3; ++i) many.push_back(row("1", Date{2011, 2, 1 + i}, "X", "B", "t", "1", "1"));   // 75
    // Three wins and a second place: 75 + 18 = 93.
    many.push_back(row("1", Date{2011, 3, 1}, "X", "B", "t", "1", "2"));                                  // 93
    // A sixth place is worth 8, so with the three wins added further down C ends on 8 + 75 = 83.
    // C's rows are not adjacent, so the totals must be gathered by name and not by runs of equal
    // names.
    many.push_back(row("1", Date{2011, 3, 1}, "X", "C", "t", "1", "6"));                                  // + 6 below
    // D and E both end on 10 points; D is met first and has to stay ahead.
    many.push_back(row("1", Date{2011, 3, 2}, "X", "D", "t", "1", "5"));
    many.push_back(row("1", Date{2011, 3, 3}, "X", "E", "t", "1", "5"));
    for (int i = 0; i < 3; ++i) many.push_back(row("1", Date{2011, 4, 1 + i}, "X", "C", "t", "1", "1"));   // 83
    EXPECT_EQ(names(driver_standings(many, f1_points_table)),
              (std::vector<std::string>{"A:100", "B:93", "C:83", "D:10", "E:10"}));
}

// ---- constructors ----------------------------------------------------------------------------------

TEST(F1ConstructorStandings, formula1_every_driver_scores_for_his_team)
{
    // Red Bull takes both its drivers' points, 25 + 18 = 43, where the motorbike rule would take
    // the better one alone. Lotus has no classified driver and is still listed with 0.
    std::vector<F1Row> rows = {
        row("1", d1, "Australia", "Vettel", "Red Bull", "1", "1"),
        row("1", d1, "Australia", "Webber", "Red Bull", "2", "2"),
        row("1", d1, "Australia", "Alonso", "Ferrari", "3", "9"),
        row("1", d1, "Australia", "Trulli", "Lotus", "20", "200"),
    };
    // The second argument picks the rule: false counts each driver, true counts one rider per team
    // and grand prix, as in the motorbike test below.
    EXPECT_EQ(names(constructor_standings(rows, false)),
              (std::vector<std::string>{"Red Bull:43", "Ferrari:2", "Lotus:0"}));
}

TEST(F1ConstructorStandings, formula1_team_points_are_the_sum_of_its_drivers_points)
{
    // A season of several grands prix with drivers changing team: every team
    // has exactly the points its drivers scored for it on the drivers' scale.
    std::vector<F1Row> rows;
    const char* teams[] = {"Red Bull", "Ferrari", "McLaren", "Mercedes", "Renault"};
    for (int gp = 1; gp <= 6; ++gp)
        for (int d = 0; d < 10; ++d) {
            // For a given grand prix the ten drivers get the places 1 to 10 once each, shifted by
            // three from race to race: in grand prix 1 driver 0 is (0 + 3) % 10 + 1 = 4th and
            // driver 9 is 12 % 10 + 1 = 3rd. Each race therefore hands out the whole Formula 1
            // scale.
            const int arrival = (d + gp * 3) % 10 + 1;
            const char* team = teams[(d + (gp > 3 && d == 0 ? 1 : 0)) / 2 % 5];
            const std::string gpn = std::to_string(gp), driver = "Driver " + std::to_string(d);
            rows.push_back(row(gpn.c_str(), Date{2011, 3, gp}, "GP", driver.c_str(), team, std::to_string(d + 1),
                               std::to_string(arrival)));
        }
    std::map<std::string, std::int64_t> expected;
    // The expected totals are added up row by row from points_for, apart from the grouping done by
    // constructor_standings.
    for (const F1Row& r : rows) expected[*r.team] += points_for(f1_points_table, r.pos_a);
    std::int64_t drivers_total = 0;
    for (const DriverStanding& d : driver_standings(rows, f1_points_table)) drivers_total += d.points;
    std::int64_t teams_total = 0;
    for (const TeamStanding& t : constructor_standings(rows, false)) {
        // operator[] gives 0 for a team that is not in the map, so an invented team with points
        // fails here.
        EXPECT_EQ(t.points, expected[t.team]) << t.team;
        teams_total += t.points;
    }
    // The loop above checks the teams that were returned; this comparison also catches a scoring
    // team missing from the list.
    EXPECT_EQ(teams_total, drivers_total);
}

TEST(F1ConstructorStandings, motorbike_best_rider_of_each_team_per_grand_prix)
{
    struct Case {
        const char* what;
        std::vector<F1Row> rows;
        std::vector<std::string> expected;
    };
    // For each grand prix a team has one turn, taken by its best placed rider whatever the order
    // of the rows: 5th and 3rd give 16 and not 11 + 16. Arrivals of 100 or 200, unset ones and
    // plain words are passed over, so a team with nothing else is not listed, while 75 counts as
    // an arrival and lists its team with 0. Turns do not carry over: a win and a third place in
    // two races give 25 + 16 = 41.
    const std::vector<Case> cases = {
        {"places 3 and 5 of one team: the 3rd alone scores",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "5"), row("1", d1, "Qatar", "Hayden", "Ducati", "2", "3")},
         {"Ducati:16"}},
        {"a team whose riders are all 100 or 200 is not listed",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "1"), row("1", d1, "Qatar", "Edwards", "Tech3", "2", "100"),
          row("1", d1, "Qatar", "Spies", "Tech3", "3", "200")},
         {"Ducati:25"}},
        {"an unset arrival neither comes first nor uses up its team's turn",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", std::nullopt),
          row("1", d1, "Qatar", "Hayden", "Ducati", "2", "2")},
         {"Ducati:20"}},
        {"a non-numeric arrival is passed over like 100",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "rit"), row("1", d1, "Qatar", "Hayden", "Ducati", "2", "4")},
         {"Ducati:13"}},
        {"names differing in case are one team for the turn as for the total",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "1"), row("1", d1, "Qatar", "Hayden", "DUCATI", "2", "2")},
         {"Ducati:25"}},
        {"a short name inside a longer one still scores with its own rider",
         {row("1", d1, "Qatar", "Rossi", "Honda Gresini", "1", "1"), row("1", d1, "Qatar", "Simoncelli", "Honda", "2", "2")},
         {"Honda Gresini:25", "Honda:20"}},
        {"75 takes its team's turn with 0 when no rider of the team has a place",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "75"), row("1", d1, "Qatar", "Lorenzo", "Yamaha", "2", "1")},
         {"Yamaha:25", "Ducati:0"}},
        {"the turn starts again in the next grand prix",
         {row("1", d1, "Qatar", "Rossi", "Ducati", "1", "1"), row("1", d1, "Qatar", "Hayden", "Ducati", "2", "2"),
          row("2", d2, "Jerez", "Hayden", "Ducati", "1", "3"), row("2", d2, "Jerez", "Rossi", "Ducati", "2", "4")},
         {"Ducati:41"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison covers the order too: in the 75 case Yamaha's 25 must come before
        // Ducati's 0, although Ducati's row is first.
        EXPECT_EQ(names(constructor_standings(c.rows, true)), c.expected);
    }
}

// ---- season summary ------------------------------------------------------------------------------

TEST(F1SeasonSummary, cell_texts_of_the_three_views)
{
    // The points view scores on the championship's own scale: an eleventh to
    // fifteenth place scores for a motorbike rider alone.
    struct Case {
        Cell start, arrival;
        // v1, v2 and v3 are the texts expected from summary_view(1), (2) and (3): the arrival, the
        // start and the points. Only the points depend on the scale, hence the two v3 columns.
        const char *v1, *v2, *v3_f1, *v3_moto;
    };
    // An arrival of 75 or 100 blanks the arrival cell and leaves the start, while 200 blanks the
    // start as well. A result worth nothing gives an empty cell and not "0". "01" is shown as it
    // was typed in the arrival view, yet scores nothing.
    const Case cases[] = {
        {"3", "1", "1", "3", "25", "25"},         {"4", "2", "2", "4", "18", "20"},
        {"4", "12", "12", "4", "", "4"},          {"4", "75", "", "4", "", ""},
        {"5", "100", "", "5", "", ""},            {"6", "200", "", "", "", ""},
        {"7", std::nullopt, "", "7", "", ""},     {std::nullopt, "10", "10", "", "1", "6"},
        {"1", "01", "01", "1", "", ""},           {"2", "15", "15", "2", "", "1"},
        {"2", "16", "16", "2", "", ""},
    };
    for (const Case& c : cases) {
        const F1Row r = row("1", d1, "Monza", "A", "t", c.start, c.arrival);
        SCOPED_TRACE(c.arrival.value_or("Null"));
        // Both scales run through all the views, which also shows that the arrival and start texts
        // stay the same whichever table is passed.
        for (const auto& [table, v3] : {std::pair{std::span<const int>(f1_points_table), c.v3_f1},
                                        std::pair{std::span<const int>(moto_points_table), c.v3_moto}}) {
            EXPECT_EQ(summary_cell(r, summary_view(1), table), c.v1);
            EXPECT_EQ(summary_cell(r, summary_view(2), table), c.v2);
            EXPECT_EQ(summary_cell(r, summary_view(3), table), v3);
            // The number 7 names no view of its own and gives the same text as the points view.
            EXPECT_EQ(summary_cell(r, summary_view(7), table), v3);
        }
    }
}

// Five riders after three races: the motorbike scale ranks them 58, 52, 41,
// 38, 36, the Formula 1 scale would put the fifth (31) above the fourth (30).
// The summary ranks and scores as the standings of the same scale do.
TEST(F1SeasonSummary, ranks_and_scores_on_the_scale_of_the_standings)
{
    const Date days[] = {d1, d2, Date{2011, 4, 24}};
    const char* riders[] = {"Stoner", "Lorenzo", "Dovizioso", "Pedrosa", "Rossi"};
    // One line per race, one column per rider in the order of riders[]. Stoner's column reads 2,
    // 1, 4: 20 + 25 + 13 = 58 for motorbikes and 18 + 25 + 12 = 55 for Formula 1. Pedrosa (7, 2,
    // 7) and Rossi (5, 7, 3) are the two who swap: 38 to 36 on the first scale, 30 to 31 on the
    // second.
    const char* places[3][5] = {{"2", "1", "8", "7", "5"}, {"1", "3", "8", "2", "7"}, {"4", "5", "1", "7", "3"}};
    std::vector<F1Row> rows;
    for (int gp = 0; gp < 3; ++gp)
        for (int i = 0; i < 5; ++i)
            rows.push_back(row(std::to_string(gp + 1).c_str(), days[gp], "Qatar", riders[i], "Honda", "1", places[gp][i]));
    struct Case {
        const char* what;
        std::span<const int> table;
        std::vector<std::string> ranking;
    };
    const Case cases[] = {
        {"motorbike", moto_points_table, {"Stoner", "Lorenzo", "Dovizioso", "Pedrosa", "Rossi"}},
        {"Formula 1", f1_points_table, {"Stoner", "Lorenzo", "Dovizioso", "Rossi", "Pedrosa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<DriverStanding> standings = driver_standings(rows, c.table);
        const SeasonSummary s = season_summary(rows, SummaryView::Points, c.table);
        EXPECT_EQ(s.drivers, c.ranking);
        // The loop below indexes drivers, cells and standings with one counter, so their sizes
        // must match first.
        ASSERT_EQ(s.drivers.size(), standings.size());
        for (std::size_t i = 0; i < standings.size(); ++i) {
            EXPECT_EQ(s.drivers[i], standings[i].driver);
            std::int64_t total = 0;
            // A race without points is an empty cell, and std::stoi throws on an empty text, so it
            // has to be counted as 0 here.
            for (const std::string& cell : s.cells[i]) total += cell.empty() ? 0 : std::stoi(cell);
            EXPECT_EQ(total, standings[i].points) << s.drivers[i];
        }
    }
    // Stoner's second place in the first race.
    EXPECT_EQ(season_summary(rows, SummaryView::Points, moto_points_table).cells[0][0], "20");
    // The same second place is worth 18 on the Formula 1 scale.
    EXPECT_EQ(season_summary(rows, SummaryView::Points, f1_points_table).cells[0][0], "18");
}

TEST(F1SeasonSummary, one_column_per_grand_prix_number_headed_by_its_own_circuit)
{
    // Grands prix 1 and 2 on the same circuit, number 4 with no 3 before it.
    std::vector<F1Row> rows = {
        row("1", d1, "Bahrain", "Alonso", "Ferrari", "3", "1"),
        row("1", d1, "Bahrain", "Massa", "Ferrari", "2", "2"),
        row("2", d2, "Bahrain", "alonso", "Ferrari", "1", "12"),
        row("4", d4, "Spagna", "Massa", "Ferrari", "5", "3"),
        row("4", d4, "Spagna", "Webber", "Red Bull", "1", "1"),
    };
    const SeasonSummary s = season_summary(rows, SummaryView::Arrival, f1_points_table);
    // The drivers are ranked by points even though the cells show arrivals: Massa has 18 + 15 =
    // 33, while Alonso and Webber tie on 25 and keep their order of appearance.
    EXPECT_EQ(s.drivers, (std::vector<std::string>{"Massa", "Alonso", "Webber"}));
    // The column is the grand prix number less one, so number 4 stands fourth and the absent
    // number 3 leaves an empty header. Two grands prix on one circuit are not merged.
    EXPECT_EQ(s.headers, (std::vector<std::string>{"Bah", "Bah", "", "Spa"}));
    EXPECT_EQ(s.cells[0], (std::vector<std::string>{"2", "", "", "3"}));
    EXPECT_EQ(s.cells[1], (std::vector<std::string>{"1", "12", "", ""}));   // both spellings found
    EXPECT_EQ(s.cells[2], (std::vector<std::string>{"", "", "", "1"}));
    // Alonso's 12th place, shown as "12" among the arrivals, is worth nothing and leaves an empty
    // cell in the points view.
    EXPECT_EQ(season_summary(rows, SummaryView::Points, f1_points_table).cells[1],
              (std::vector<std::string>{"25", "", "", ""}));
    // Headers are the first three characters, not bytes; a two-letter circuit gives both.
    rows[0].circuito = "Città";
    rows.push_back(row("5", Date{2011, 5, 22}, "GB", "Webber", "Red Bull", "1", "1"));
    const SeasonSummary t = season_summary(rows, SummaryView::Arrival, f1_points_table);
    // Grand prix 1 now has rows with two circuit names; its header comes from the first of them.
    EXPECT_EQ(t.headers.front(), "Cit");
    EXPECT_EQ(t.headers.back(), "GB");
    // A number far beyond the season gets no column.
    rows.push_back(row("100000", Date{2011, 6, 1}, "Canada", "Webber", "Red Bull", "1", "1"));
    // Still the columns 1 to 5; without such a limit one mistyped number would ask for a hundred
    // thousand columns.
    EXPECT_EQ(season_summary(rows, SummaryView::Arrival, f1_points_table).headers.size(), 5u);
}

TEST(F1Sizes, grids_at_their_thresholds)
{
    // An arbitrary row height for the test; the expected heights are multiples of it plus a fixed
    // 50.
    const double h = 240;
    struct Case {
        const char* what;
        GridSize got, expected;
    };
    // The counts passed in include the header row and, for the summary, the column of names, so 20
    // drivers are 21 rows. Past 21 rows (11 for teams) the height stops growing and the width
    // gains 250. The summary keeps 5650 up to 8 grands prix and then adds 450 for each: 20 of them
    // give 5650 + 12 x 450 = 11050, and with 21 drivers 11300.
    const Case cases[] = {
        {"drivers 8", driver_grid_size(9, h), {6025, 15 * h + 50}},
        {"drivers 9", driver_grid_size(10, h), {6025, 10 * h + 50}},
        {"drivers 20", driver_grid_size(21, h), {6025, 21 * h + 50}},
        {"drivers 21", driver_grid_size(22, h), {6275, 21 * h + 50}},
        {"teams 10", constructors_grid_size(11, h), {4025, 11 * h + 50}},
        {"teams 11", constructors_grid_size(12, h), {4275, 11 * h + 50}},
        {"no team", constructors_grid_size(1, h), {4025, h + 50}},
        {"summary 4 gp", summary_grid_size(5, 3, h), {5650, 3 * h + 50}},
        {"summary 8 gp", summary_grid_size(9, 3, h), {5650, 3 * h + 50}},
        {"summary 9 gp", summary_grid_size(10, 3, h), {6100, 3 * h + 50}},
        {"summary 20 gp", summary_grid_size(21, 21, h), {11050, 21 * h + 50}},
        {"summary 21 drivers", summary_grid_size(21, 22, h), {11300, 21 * h + 50}},
        {"summary empty", summary_grid_size(1, 1, h), {5650, h + 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// ---- drivers' history ------------------------------------------------------------------------------

TEST(F1DriverHistory, averages_frequent_mark_and_entries_without_history)
{
    std::vector<F1Row> hist = {
        row("1", d1, "A", "X", "t", "2", "1"),  row("2", d2, "B", "X", "t", "1", "3"),
        row("3", d3, "C", "X", "t", "5", "100"), row("4", d4, "D", "X", "t", "10", "7"),
    };
    std::vector<const F1Row*> p;
    // The analysis takes pointers to rows, which stay valid as long as hist does not grow or go
    // away.
    for (const auto& r : hist) p.push_back(&r);
    // The arguments are the races of this season, those of the previous one and the number of
    // grands prix held before.
    const DriverEntryAnalysis a = analyse_driver_entry(p, {}, 4);
    // Three of the four arrivals (1, 3 and 7) are below 100, hence 75 %. The averages are taken
    // over all four races, the unclassified one included: the win scores add up to 125 and 125 / 4
    // = 31,25, the pole scores to 160 and 160 / 4 = 40,00.
    EXPECT_EQ(a.pct_classified, "75,00");
    EXPECT_EQ(a.pct_not_classified, "25,00");
    EXPECT_EQ(a.win_score, "31,25");
    EXPECT_EQ(a.pole_score, "40,00");
    EXPECT_EQ(a.frequent, "si");

    // With no race to divide by, the averages are set to -1, and the share not classified follows
    // from it as 100 - (-1) = 101. Zero races out of zero still count as frequent, but zero out of
    // five do not.
    const DriverEntryAnalysis none = analyse_driver_entry({}, {}, 0);
    EXPECT_EQ(none.pct_classified, "-1,00");
    EXPECT_EQ(none.pct_not_classified, "101,00");
    EXPECT_EQ(none.win_score, "-1,00");
    EXPECT_EQ(none.pole_score, "-1,00");
    EXPECT_EQ(none.frequent, "si");
    EXPECT_EQ(analyse_driver_entry({}, {}, 5).frequent, "no");

    // 75 is classified with no win score; an unset arrival counts as a race.
    std::vector<F1Row> odd = {row("1", d1, "A", "X", "t", "7", "75"), row("2", d2, "B", "X", "t", std::nullopt, std::nullopt)};
    const DriverEntryAnalysis o = analyse_driver_entry(std::vector<const F1Row*>{&odd[0], &odd[1]}, {}, 2);
    EXPECT_EQ(o.pct_classified, "50,00");
    EXPECT_EQ(o.win_score, "0,00");
    EXPECT_EQ(o.pole_score, "0,00");

    // Frequent: at least 80 % of the grands prix before, compared without rounding;
    // the previous season does not count.
    std::vector<F1Row> season(9, row("1", d1, "A", "X", "t", "9", "9"));
    std::vector<const F1Row*> ptr;
    for (const auto& r : season) ptr.push_back(&r);
    struct Case {
        std::size_t races;
        std::int64_t qntgp;
        const char* frequent;
    };
    // The threshold is 80 % of qntgp: of 10 it is 8, so 8 races pass and 7 do not; of 11 it is
    // 8,8, so 8 fail, although rounding down would let them pass, and 9 are enough. With -1 the
    // threshold is negative and even no race at all reaches it.
    for (const Case c : {Case{8, 10, "si"}, Case{7, 10, "no"}, Case{8, 11, "no"}, Case{9, 11, "si"}, Case{0, -1, "si"}}) {
        // Takes the first c.races pointers of the season; a case must not ask for more than the
        // nine there are.
        std::span<const F1Row* const> current(ptr.data(), c.races);
        EXPECT_EQ(analyse_driver_entry(current, {}, c.qntgp).frequent, std::string(c.frequent))
            << c.races << " of " << c.qntgp;
    }
    // Nine races last year and none this year, with one grand prix already held, make the driver
    // not frequent.
    EXPECT_EQ(analyse_driver_entry({}, ptr, 1).frequent, "no");
}

TEST(F1DriverHistory, short_names_previous_season_and_gp_count)
{
    // The motorbike classes have short names of their own, matched with their exact case. Other
    // names are cut to ten characters, counted as characters and not bytes, which is why the
    // accented letter leaves "Città Mond" whole.
    EXPECT_EQ(short_championship_name("Formula 1"), "Formula 1");
    EXPECT_EQ(short_championship_name("Motomondiale - MotoGP"), "Moto GP");
    EXPECT_EQ(short_championship_name("Motomondiale - 250"), "Moto 250");
    EXPECT_EQ(short_championship_name("Motomondiale - 125"), "Moto 125");
    EXPECT_EQ(short_championship_name("motomondiale - 125"), "motomondia");
    EXPECT_EQ(short_championship_name("Città Mondiale"), "Città Mond");

    auto rec = [](const char* file, const char* name, const char* season) {
        ArchiveListRecord r;
        r.file_name = file;
        r.desc.serie = name;
        r.desc.stagione = season;
        return r;
    };
    // The 2010 records that must not be chosen, one with the name in another case and one whose
    // file name leads out of the folder, stand before the right one, so taking the first record of
    // that season would fail.
    const std::vector<ArchiveListRecord> list = {rec("f10003.mdb", "Formula 1", "2011"),
                                                 rec("f10009.mdb", "formula 1", "2010"),
                                                 rec("../x.mdb", "Formula 1", "2010"),
                                                 rec("f10002.mdb", "Formula 1", "2010"),
                                                 rec("f10001.mdb", "Formula 1", "2009")};
    EXPECT_EQ(find_previous_season(list, "Formula 1", "2011"), "f10002.mdb");
    // Nothing is listed for 2008, the season before the oldest one.
    EXPECT_EQ(find_previous_season(list, "Formula 1", "2009"), std::nullopt);

    // The number of grands prix before this one: the leading digits less one. An empty number
    // counts as 0 and so gives -1, the value the frequency test above also covers.
    EXPECT_EQ(qntgp("5"), 4);
    EXPECT_EQ(qntgp(""), -1);
    EXPECT_EQ(qntgp("12a"), 11);
}

// ---- on archives --------------------------------------------------------------------------------------

class F1Archives : public ::testing::Test {
protected:
    // gtest makes a new fixture object for each test, and with it a new TempDir, so the tests
    // share no archive through this member.
    qd::test::TempDir dir;
    // The trailing slash lets a file name be appended directly to the folder.
    std::string folder() const { return dir.str() + "/"; }
};

TEST_F(F1Archives, analysis_of_chosen_grands_prix_across_seasons_and_championships)
{
    // The two seasons give Alonso a win in 2010 and a second place in 2011, and the other driver
    // an unclassified race and then a fourth place, so adding the earlier season changes the
    // figures of both.
    F1Championship prev(folder(), "Formula 1", "2010");
    prev.race("1", "14/03/2010", "Bahrain", {{"Alonso", "Ferrari", "3", "1"}, {"Di \"Resta\"", "Force India", "1", "N"}});
    F1Championship cur(folder(), "Formula 1", "2011");
    cur.race("1", "27/03/2011", "Australia", {{"Alonso", "Ferrari", "2", "2"}, {"Di \"Resta\"", "Force India", "4", "4"}});
    // The grand prix to analyse has no positions yet. ALONSO is spelled differently from his
    // earlier rows, which must still be found, and Button has no earlier rows.
    cur.race("2", "10/04/2011", "Malesia", {{"ALONSO", "Ferrari", {}, {}}, {"Di \"Resta\"", "Force India", {}, {}},
                                            {"Button", "McLaren", {}, {}}});
    F1Championship moto(folder(), "Motomondiale - MotoGP", "2011");
    moto.race("1", "10/04/2011", "Malesia", {{"Rossi", "Ducati", {}, {}}});

    const std::vector<ArchiveListRecord> list = {
        {cur.file, {"Formula 1", "2011", std::nullopt}},
        {prev.file, {"Formula 1", "2010", std::nullopt}},
        {moto.file, {"Motomondiale - MotoGP", "2011", "moto"}},
    };
    // The first two choices share date and circuit and differ by championship and file. The third
    // names a file outside the folder: it must be reported as skipped and must not stop the
    // others.
    const std::vector<ChosenGrandPrix> chosen = {
        {"Formula 1", "2011", cur.file, "2", "10/04/2011", "Malesia"},
        {"Motomondiale - MotoGP", "2011", moto.file, "1", "10/04/2011", "Malesia"},
        {"Formula 1", "2011", "../f10001.mdb", "2", "10/04/2011", "Malesia"},
    };
    // With false only the races of the current season count. Three drivers of the first choice and
    // one of the second make the four entries.
    AnalysisResult in_corso = analyse_grands_prix(folder(), chosen, false, list);
    ASSERT_EQ(in_corso.entries.size(), 4u);
    EXPECT_EQ(in_corso.skipped, (std::vector<std::string>{"../f10001.mdb"}));
    // Drivers by name within the grand prix, then the next chosen grand prix.
    EXPECT_EQ(in_corso.entries[0].driver, "ALONSO");
    EXPECT_EQ(in_corso.entries[1].driver, "Button");
    EXPECT_EQ(in_corso.entries[2].driver, "Di \"Resta\"");
    EXPECT_EQ(in_corso.entries[3].driver, "Rossi");
    EXPECT_EQ(in_corso.entries[0].win_score, "50,00");   // his 2nd place in Australia
    // One race out of the one held before grand prix 2; Button, with none out of one, gets "no".
    EXPECT_EQ(in_corso.entries[0].frequent, "si");
    EXPECT_EQ(in_corso.entries[1].pct_classified, "-1,00");
    EXPECT_EQ(in_corso.entries[1].frequent, "no");
    EXPECT_EQ(in_corso.entries[2].pole_score, "15,00");  // a name with a double quote is found
    EXPECT_EQ(in_corso.entries[3].championship, "Motomondiale - MotoGP");
    EXPECT_EQ(in_corso.entries[3].archive_file, moto.file);

    // With true the previous season, found through the list, joins the averages.
    AnalysisResult precedente = analyse_grands_prix(folder(), chosen, true, list);
    EXPECT_EQ(precedente.entries[0].win_score, "75,00");          // (50 + 100) / 2
    EXPECT_EQ(precedente.entries[2].pct_classified, "50,00");     // 4th, then N the year before
    // The 2010 race enters the averages but not the frequency, which is still one race out of one.
    EXPECT_EQ(precedente.entries[2].frequent, "si");
    EXPECT_EQ(precedente.entries[1].pct_classified, "-1,00");     // no race in either season
    EXPECT_EQ(precedente.entries[3].pct_classified, "-1,00");     // no previous season listed
}

TEST_F(F1Archives, analysis_table_layout_entry_numbers_and_null_fields)
{
    // An entry gives, in order, championship, number, circuit, driver, team, the four figures, the
    // archive file and the frequent mark. The table stores them in another order, which the checks
    // below pin down.
    std::vector<F1AnalysisEntry> entries = {
        {"Motomondiale - 250", "3", "Jerez", "Bautista", "Suzuki", "50,00", "50,00", "12,50", "-1,00", "f10004.mdb", "si"},
        {"Superbike Mondiale", "1", "Phillip Island", "Biaggi", "", "-1,00", "101,00", "-1,00", "-1,00", "f10005.mdb", "no"},
    };
    write_f1_analysis_file(folder(), entries);
    db::Database tmp = db::Database::open(qd::archives::file_in_folder(folder(), "tmp.mdb"));
    const db::TableDef def = tmp.table_def("TMP");
    ASSERT_EQ(def.fields.size(), 22u);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(def.fields[i].name, std::to_string(i));
        // Fields 0 to 8 and the last two hold texts; 9 to 19 are single precision numbers. The
        // figures are therefore stored as the formatted texts, "-1,00" and not -1.
        EXPECT_EQ(def.fields[i].type, (i <= 8 || i >= 20) ? db::FieldType::Text : db::FieldType::Single) << i;
    }
    db::Recordset rs = tmp.open_table("TMP");
    ASSERT_EQ(rs.record_count(), 2);
    EXPECT_EQ(rs.value("0").to_text(), "3");
    EXPECT_EQ(rs.value("2").to_text(), "Bautista");
    EXPECT_EQ(rs.value("7").to_text(), "-1,00");
    EXPECT_EQ(rs.value("8").to_text(), "f10004.mdb");
    // Field 16 numbers the entries from 1 in the order they were passed.
    EXPECT_EQ(rs.value("16").to_double(), 1);
    EXPECT_EQ(rs.value("20").to_text(), "Moto 250");
    EXPECT_EQ(rs.value("21").to_text(), "si");
    // The other numeric fields are left Null by the writer; 16 is missing from this list because
    // it holds the entry number.
    for (int f : {9, 10, 11, 12, 13, 14, 15, 17, 18, 19}) EXPECT_TRUE(rs.value(f).is_null()) << f;
    rs.move_next();
    EXPECT_EQ(rs.value("16").to_double(), 2);
    EXPECT_EQ(rs.value("20").to_text(), "Superbike ");
    EXPECT_EQ(rs.value("3").to_text(), "");

    // The test lets go of its own recordset and database first, so that the exclusive opening
    // below is the sole hold on the file.
    rs.close();
    tmp.close();
    // A scratch file held by someone else is not silently left in place.
    db::Database held = db::Database::open(qd::archives::file_in_folder(folder(), "tmp.mdb"),
                                           db::OpenOptions{.exclusive = true});
    EXPECT_ANY_THROW(write_f1_analysis_file(folder(), entries));
}

TEST_F(F1Archives, race_results_by_the_first_row_of_each_entry)
{
    struct Case {
        Cell pos;
        bool result;
    };
    // A result is a position below 100, so 75 counts although it scores no points; an unset or
    // empty position is no result.
    for (const Case& c : {Case{"1", true}, Case{"75", true}, Case{"99", true}, Case{"100", false}, Case{"200", false},
                         Case{std::nullopt, false}, Case{"", false}}) {
        EXPECT_EQ(has_race_result(c.pos), c.result) << c.pos.value_or("Null");
    }

    // The empty arrival is stored as 200 and the N as 100, so neither driver has a result in the
    // first Monza race.
    F1Championship a(folder(), "Formula 1", "2011");
    a.race("1", "27/03/2011", "Monza", {{"Alonso", "Ferrari", "2", ""}, {"Massa", "Ferrari", "5", "N"}});
    a.race("2", "10/04/2011", "Monza", {{"Alonso", "Ferrari", "1", "1"}});   // same circuit again: not the first row
    // The driver's name is matched without regard to case, and the last query, whose file name
    // leads out of the folder, must add no result.
    std::vector<ResultQuery> q = {{"Monza", "alonso", a.file}, {"Monza", "Massa", a.file},
                                  {"Monza", "Alonso", "..\\f10001.mdb"}};
    // The flag chooses the position looked at: false the arrival, true the start. Alonso's win in
    // the second Monza race must not turn this first answer to true.
    EXPECT_FALSE(any_race_result(folder(), q, false));
    EXPECT_TRUE(any_race_result(folder(), q, true));   // Alonso started 2nd
    // Changing Massa's stored arrival from 100 to 75 is enough to turn the answer for the whole
    // list, since one result suffices.
    a.raw_arrival("27/03/2011", "Massa", "75");
    EXPECT_TRUE(any_race_result(folder(), q, false));
    EXPECT_FALSE(any_race_result(folder(), {}, false));
}

// ---- picker --------------------------------------------------------------------------------------------

TEST_F(F1Archives, picker_listing_ticks_the_oldest_grand_prix_without_result_and_marks_it)
{
    F1Championship c(folder(), "Formula 1", "2011");
    c.race("1", "27/03/2011", "Australia", {{"Alonso", "Ferrari", "1", "1"}});
    c.race("2", "10/04/2011", "Malesia", {{"Alonso", "Ferrari", "1", "2"}});
    // The arrival is left unset here, while the race in Turkey below stores 200: both forms of a
    // missing result have to be recognised.
    c.race("3", "17/04/2011", "Malesia", {{"Alonso", "Ferrari", {}, {}}});   // same circuit: one row
    c.race("4", "08/05/2011", "Turchia", {{"Alonso", "Ferrari", {}, ""}});   // 200
    std::vector<F1Row> rows = read_championship(c.database);
    GrandPrixListing l = grand_prix_listing(rows);
    ASSERT_EQ(l.rows.size(), 3u);
    // The rows run from the latest date to the oldest, and the merged circuit shows the number and
    // date of its later race.
    EXPECT_EQ(l.rows[0].circuit, "Turchia");
    EXPECT_EQ(l.rows[1].circuit, "Malesia");
    EXPECT_EQ(l.rows[1].gpn, "3");
    EXPECT_EQ(l.rows[1].date_text, "17/04/2011");
    EXPECT_EQ(l.rows[2].circuit, "Australia");
    ASSERT_TRUE(l.auto_tick);
    // The tick is an index into the rows. Malesia and Turchia both lack a result, and the older of
    // the two wins, so it is 1 and not 0.
    EXPECT_EQ(*l.auto_tick, 1u);   // Malesia (unset arrival), older than Turchia

    // Marking goes by circuit, without regard to case, so both races held in Malesia are marked
    // and the call returns 2.
    EXPECT_EQ(mark_chosen_grand_prix(c.database, "MALESIA"), 2);
    EXPECT_EQ(c.database.scalar("SELECT COUNT(*) FROM archivio WHERE analizzare <> 0").to_int(), 2);
    clear_chosen_marks(c.database);
    EXPECT_EQ(c.database.scalar("SELECT COUNT(*) FROM archivio WHERE analizzare <> 0").to_int(), 0);

    // All raced: no tick.
    c.raw_arrival("17/04/2011", "Alonso", "3");
    c.raw_arrival("08/05/2011", "Alonso", "4");
    // The tick is an optional: this asks whether it is absent, as an index of 0 would still test
    // true.
    EXPECT_FALSE(grand_prix_listing(read_championship(c.database)).auto_tick);
}

TEST(F1PickerModel, choose_replace_untick_in_the_shown_championship_remove_and_title)
{
    PickerModel m;
    // Translates the one caption the title needs and returns any other text as it came; the count
    // in brackets is added by the model.
    auto tr = [](const std::string& s) { return s == "Gran Premi Selezionati" ? std::string("Selected Grands Prix") : s; };
    EXPECT_EQ(m.title(tr), "Selected Grands Prix  (0)");
    // The two motorbike choices share season, number, date and circuit, so the championship and
    // its file are what tells them apart.
    const ChosenGrandPrix moto_gp{"Motomondiale - MotoGP", "2011", "f10002.mdb", "1", "10/04/2011", "Qatar"};
    const ChosenGrandPrix moto_250{"Motomondiale - 250", "2011", "f10003.mdb", "1", "10/04/2011", "Qatar"};
    const ChosenGrandPrix f1{"Formula 1", "2011", "f10001.mdb", "3", "17/04/2011", "Cina"};
    m.choose(moto_gp);
    m.choose(moto_250);
    m.choose(f1);
    EXPECT_EQ(m.title(tr), "Selected Grands Prix  (3)");
    // Choosing again in a championship replaces its row, which goes to the end.
    ChosenGrandPrix other = moto_gp;
    other.circuit = "Jerez";
    other.date_text = "24/04/2011";
    other.gp_number = "2";
    // The list was MotoGP, 250, Formula 1. Replacing the MotoGP row leaves three rows with the new
    // one last, and the current row moves to it, index 2.
    m.choose(other);
    ASSERT_EQ(m.chosen().size(), 3u);
    EXPECT_EQ(m.chosen().back(), other);
    EXPECT_EQ(m.current(), 2);
    // Replaces the Jerez row in turn, which leaves 250, Formula 1, MotoGP for the untick test.
    m.choose(moto_gp);
    // Unticking Qatar in the 250 class removes the 250 row, not the MotoGP row
    // that shares date and name.
    EXPECT_TRUE(m.untick("f10003.mdb", "10/04/2011", "Qatar"));
    ASSERT_EQ(m.chosen().size(), 2u);
    EXPECT_EQ(m.chosen()[0], f1);
    EXPECT_EQ(m.chosen()[1], moto_gp);
    // The row is already gone, so a second untick reports false and changes nothing.
    EXPECT_FALSE(m.untick("f10003.mdb", "10/04/2011", "Qatar"));
    // Removing row 0 returns it and leaves the next row current, so a second call takes that one
    // without another set_current. On an empty list the call returns nullopt.
    m.set_current(0);
    EXPECT_EQ(m.remove_current(), f1);
    EXPECT_EQ(m.remove_current(), moto_gp);
    EXPECT_EQ(m.remove_current(), std::nullopt);
    EXPECT_EQ(m.title(tr), "Selected Grands Prix  (0)");
}
