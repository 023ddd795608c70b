// The update text writer against the program's reader of update texts.
#include <gtest/gtest.h>

#include "platform/runtime/codepage.h"
#include "update/update_container.h"
#include "update/update_apply.h"
#include "update/update_writer.h"

using namespace qd;
using namespace qd::update;

namespace {

UpdateBlock block(std::string name, std::vector<std::string> rows, int columns, std::string series,
                  std::string season, std::string teams)
{
    // The count is read from rows before its strings are moved into row_lines; taken after the
    // move it could no longer be relied on, and the block would state a wrong number of rows.
    UpdateBlock b;
    b.name = std::move(name);
    b.rows = static_cast<int>(rows.size());
    b.columns = columns;
    b.series = std::move(series);
    b.season = std::move(season);
    b.teams = std::move(teams);
    b.row_lines = std::move(rows);
    return b;
}

// The blocks cover different shapes: a full row of 10 cells beside one of only 3, a block with no
// rows and an empty teams value, and a row line holding double quotes and accented letters. The
// message carries a blank line and a comma. header.block_count is left unset, so the 3 expected on
// reading has to come from the blocks themselves.
UpdateText sample_text()
{
    UpdateText t;
    t.header.message = "Stagioni 2022/2023\r\n\r\nCittà, squadre: Köln";
    t.header.date_text = "04/06/2023";
    t.blocks.push_back(block("ca0001.mdb", {"1,1,1,Juventus,Torino, , ,0,0,04/06/2023", "2,2,2"}, 10, "A",
                             "2022/2023", "20"));
    t.blocks.push_back(block("cl0001.mdb", {}, 15, "Uefa Champions League", "2019/2020", ""));
    t.blocks.push_back(block("ca0002.mdb", {"1,1,1,Fc Köln,Málaga \"B\""}, 5, "GE1", "2010/2011", "18"));
    return t;
}

}  // namespace

TEST(UpdateWriter, a_written_text_reads_back_as_it_was_written_through_the_container)
{
    const UpdateText t = sample_text();
    const std::string bytes = format_update_text(t);
    // Windows-1252 with CR LF ends, the header values quoted.
    EXPECT_NE(bytes.find("\r\n\"ca0001.mdb\",2,10,\"A\",\"2022/2023\",\"20\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("3,\"04/06/2023\"\r\n"), std::string::npos);
    // The literals here are UTF-8, so the name is converted before it is sought in the written
    // bytes.
    EXPECT_NE(bytes.find(rt::utf8_to_cp1252("Fc Köln")), std::string::npos);
    const UpdateText r = parse_update_text(read_update_container(make_update_container(bytes)));
    EXPECT_EQ(r.header.message, t.header.message);
    EXPECT_EQ(r.header.date_text, t.header.date_text);
    EXPECT_EQ(r.header.block_count, 3);
    // A fatal check, since the loop below indexes r.blocks by the size of t.blocks.
    ASSERT_EQ(r.blocks.size(), t.blocks.size());
    for (std::size_t i = 0; i < t.blocks.size(); ++i) {
        const UpdateBlock& a = t.blocks[i];
        const UpdateBlock& b = r.blocks[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.rows, a.rows);
        EXPECT_EQ(b.columns, a.columns);
        EXPECT_EQ(b.series, a.series);
        EXPECT_EQ(b.season, a.season);
        EXPECT_EQ(b.teams, a.teams);
        EXPECT_EQ(b.row_lines, a.row_lines);
    }
    EXPECT_NO_THROW(validate_update(r));
}

TEST(UpdateWriter, a_text_the_reader_could_not_read_back_as_written_is_refused)
{
    // Each case makes one change to a good text; message is only a part of the error expected,
    // which ties the refusal to its own cause.
    struct Case {
        const char* what;
        void (*change)(UpdateText&);
        const char* message;
    };
    const Case cases[] = {
        {"double quote in a header value", [](UpdateText& t) { t.blocks[0].series = "A\"B"; }, "double quote"},
        {"line break in a header value", [](UpdateText& t) { t.blocks[0].season = "2022\n2023"; }, "line break"},
        {"line break in a row line", [](UpdateText& t) { t.blocks[0].row_lines[0] += "\r\nx"; }, "line break"},
        {"a letter Windows-1252 lacks", [](UpdateText& t) { t.blocks[0].row_lines[0] += ",Beşiktaş"; }, "Windows-1252"},
        {"rows stated and given differ", [](UpdateText& t) { t.blocks[0].rows = 5; }, "5 rows stated"},
        {"the end marker as a message line",
         [](UpdateText& t) { t.header.message = "a\r\n" + std::string(end_of_message_marker); }, "end marker"},
        {"a date that is not dd/mm/yyyy", [](UpdateText& t) { t.header.date_text = "2023-06-04"; }, "not a date"},
        {"too many columns", [](UpdateText& t) { t.blocks[1].columns = 256; }, "column count"},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps one change from causing the next refusal.
        UpdateText t = sample_text();
        c.change(t);
        try {
            format_update_text(t);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": written";
        } catch (const UpdateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(UpdateWriter, league_and_cup_rows_hold_their_cells_in_field_order)
{
    archives::MatchDay day;
    day.number = 7;
    archives::Match m;
    m.home_team = "Juventus";
    m.away_team = "Torino";
    m.ft_home = "2";
    m.ft_away = "1";
    // A half-time score of one space stays a space in the row, unlike the unused cells, which are
    // empty.
    m.ht_home = " ";
    m.ht_away = " ";
    m.date = rt::Date{2022, 10, 15};
    day.matches.push_back(m);
    // 5 teams: 2 matches, 16 text fields c1..c16 (the odd slot's c14..c16
    // empty), 3 date fields.
    EXPECT_EQ(league_block_columns(5), 1 + 16 + 3);
    // Row number 3 comes twice, then c1 is the match day 7, c2..c7 the one match, c8..c16 nine
    // empty cells, and last the three dates with only the first filled. That makes 2 + 16 + 3 = 21
    // cells, one more than the 20 columns stated.
    EXPECT_EQ(league_row_line(3, day, 5), "3,3,7,Juventus,Torino,2,1, , ,,,,,,,,,,15/10/2022,,");
    EXPECT_EQ(static_cast<int>(split_row_line(league_row_line(3, day, 5)).size()), 1 + league_block_columns(5));
    day.matches.push_back(m);
    day.matches.push_back(m);
    EXPECT_THROW(league_row_line(1, day, 5), UpdateError);  // three matches for five teams
    // Back to one match, so that the comma alone can cause the next throw.
    day.matches.resize(1);
    day.matches[0].home_team = "Juventus, Torino";
    EXPECT_THROW(league_row_line(1, day, 5), UpdateError);  // a comma in a cell

    archives::CupMatch c;
    c.date = rt::Date{2020, 8, 23};
    c.cells = {"Paris Saint-Germain", "Bayern München", "0", "1", "0", "1", {}, {}, {}, {}, "Finale", {}};
    // Two row numbers, the date, the twelve cells and the closing Falso give 16 cells, so
    // cup_block_columns has to be 15.
    EXPECT_EQ(cup_row_line(1, c), "1,1,23/08/2020,Paris Saint-Germain,Bayern München,0,1,0,1,,,,,Finale,,Falso");
    EXPECT_EQ(static_cast<int>(split_row_line(cup_row_line(1, c)).size()), 1 + cup_block_columns);
}
