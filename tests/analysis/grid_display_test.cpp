// The statistics grid as shown after a search: texts, colours at their
// edges, the bands, the "Verifica Percentuale" groups, layout sizes and the
// schedule-number filter.
#include "analysis/grid_display.h"

#include <gtest/gtest.h>

using namespace qd::analysis;

namespace {

// These expected band colours are written out as literals, so a change of shade in the grid code
// shows up as a failure here.
constexpr std::uint32_t lavender = 0xEAEAFD, peach = 0xFFE0C0, green = 0xC0FFC0, yellow = 0xFFFFC0;

// Builds one grid row with fixed clubs, keyed by grid column rather than by array index. Columns
// that are not listed keep the default of StatisticsRowInput.
StatisticsRowInput row_with(std::initializer_list<std::pair<int, float>> percentages, int number = 1)
{
    StatisticsRowInput in;
    in.home = "Juventus";
    in.away = "Inter";
    in.match_number = number;
    // Event columns start at 2, so column 21 lands at index 19. A column below 2 would turn into a
    // huge index through the unsigned cast, so callers pass 2 or more.
    for (const auto& [column, p] : percentages) in.percentages[static_cast<std::size_t>(column - 2)] = p;
    return in;
}

}  // namespace

TEST(GridDisplay, cell_texts_show_one_or_two_decimals_and_nothing_for_zero_or_none)
{
    EXPECT_EQ(percentage_text(45.5f), "45,5");
    EXPECT_EQ(percentage_text(0.0f), "");
    EXPECT_EQ(percentage_text(std::nullopt), "");
    EXPECT_EQ(odds_text(1.85), "1,85");
    // This value checks three things at once: the point between thousands, the decimal comma and
    // the padding to two decimals.
    EXPECT_EQ(odds_text(1234.5), "1.234,50");
    EXPECT_EQ(odds_text(0.0), "");
    EXPECT_EQ(odds_text(std::nullopt), "");
}

TEST(GridDisplay, refill_text_colour_at_the_edges_of_each_rule)
{
    struct Case { int column; std::optional<float> p; std::uint32_t expected; };
    // Each limit belongs to the higher colour. Column 2 turns blue at 75 and red at 90, column 12
    // blue at 80 and red at 90, column 9 blue at 40 and red at 45. The value just below each limit
    // still has the lower colour.
    const Case cases[] = {
        {2, 75.0f, colour_blue},  {2, 74.9f, colour_black}, {2, 90.0f, colour_red},  {2, 89.9f, colour_blue},
        {12, 80.0f, colour_blue}, {12, 79.9f, colour_black}, {12, 90.0f, colour_red}, {12, 85.0f, colour_blue},
        {9, 45.0f, colour_red},   {9, 40.0f, colour_blue},   {9, 39.9f, colour_black}, {9, 44.9f, colour_blue},
        {40, std::nullopt, colour_black},
    };
    // The -1 only stands for a missing percentage in the failure message; the function itself gets
    // the empty optional.
    for (const Case& c : cases)
        EXPECT_EQ(refill_fore_colour(c.column, c.p), c.expected) << c.column << " " << c.p.value_or(-1);
}

TEST(GridDisplay, restore_colour_reads_the_text_on_display_with_the_point_as_decimal_separator)
{
    struct Case { int column; const char* text; std::uint32_t expected; };
    // Reading stops at the comma, so only the whole part is compared: "74,9" counts as 74 and
    // stays black, and the odds "1,85" count as 1. The limits are whole numbers, so losing the
    // decimals does not move a value across them.
    const Case cases[] = {
        {2, "89,9", colour_blue},   // reads 89
        {2, "90,0", colour_red},    {2, "74,9", colour_black}, {2, "", colour_black},
        {9, "42,0", colour_blue},   {9, "45,0", colour_red},   {9, "39,9", colour_black},
        {12, "76,0", colour_blue},  // no double-chance row: the refill shows 76 black there
        // In the odds view the odds are compared.
        {2, "1,85", colour_black},
    };
    for (const Case& c : cases) EXPECT_EQ(restore_fore_colour(c.column, c.text), c.expected) << c.column << " " << c.text;
}

TEST(GridDisplay, bands_by_event_group)
{
    struct Case { int column; std::uint32_t band; };
    // The cases are the first and last column of each band, and the four colours repeat in the
    // same order. The green band 20..27 covers two percentage groups, 20..25 and 26..27, so band
    // edges cannot be derived from percentage_group.
    const Case cases[] = {{2, lavender}, {4, lavender}, {5, peach},   {7, peach},   {8, green},   {10, green},
                          {11, yellow},  {13, yellow},  {14, lavender}, {17, lavender}, {18, peach}, {19, peach},
                          {20, green},   {27, green},   {28, yellow},  {29, yellow}, {30, lavender}, {38, lavender},
                          {39, peach},   {64, peach},   {0, peach},    {1, peach}};
    for (const Case& c : cases) EXPECT_EQ(band_colour(c.column), c.band) << c.column;
}

TEST(GridDisplay, marks_override_the_bands_and_restore_gives_the_band_back)
{
    StatisticsGridModel m;
    StatisticsRowInput in = row_with({{2, 45.0f}, {3, 80.0f}});
    // The odds key is not the grid column: the value stored under 3 appears in column 2 once the
    // odds view is on.
    in.odds = {{3, 1.85}};
    m.add_row(in);
    EXPECT_EQ(m.colours(0, 2), (CellColours{colour_red, colour_white}));       // selected
    EXPECT_EQ(m.colours(0, 3), (CellColours{lavender, colour_blue}));
    // The happened mark hides both the band and the blue text that 80% gave the cell.
    m.set_happened(0, 3, true);
    EXPECT_EQ(m.colours(0, 3), (CellColours{colour_blue, colour_white}));
    // Only the colours go back, to the band and to black for 45%. The selection flag stays set,
    // which is why the later refill can paint the cell as selected again.
    m.restore_colours(0, 2);  // impostacolore on a selected cell
    EXPECT_EQ(m.colours(0, 2), (CellColours{lavender, colour_black}));
    EXPECT_TRUE(m.selected(0, 2));
    // The odds view shows only the odds; every other event cell is empty.
    m.odds_view = true;
    m.refill();
    EXPECT_EQ(m.text(0, 2), "1,85");
    EXPECT_EQ(m.text(0, 3), "");
    // The refill paints from the selection flag, so the red that restore_colours had removed
    // returns.
    EXPECT_EQ(m.colours(0, 2), (CellColours{colour_red, colour_white}));
}

// Row 0 has 45 against a highest value of 45 and keeps its mark; row 1 has 45 against 46 and loses
// it. Only a strictly higher percentage in the group removes a mark.
TEST(GridDisplay, verify_percentage_keeps_a_tie_and_drops_a_mark_beaten_in_its_group)
{
    StatisticsGridModel m;
    m.add_row(row_with({{2, 45.0f}, {3, 30.0f}, {4, 45.0f}}, 1));
    m.add_row(row_with({{2, 45.0f}, {3, 30.0f}, {4, 46.0f}}, 2));
    // A happened "2G" (column 21) against the whole of 20..25; "2/3G" and
    // "0/3G" of the same group stay unexamined.
    m.add_row(row_with({{20, 10.0f}, {21, 20.0f}, {22, 20.0f}, {23, 50.0f}, {25, 60.0f}}, 3));
    // Columns 14..17 one by one: 14 against 16, 15 against 17.
    m.add_row(row_with({{14, 60.0f}, {15, 40.0f}, {16, 40.0f}, {17, 60.0f}}, 4));
    for (std::size_t r = 0; r < 2; ++r) m.set_happened(r, 2, true);
    // Column 21 has 20 against the 60 of column 25 and is dropped. The scan then goes on at 26, so
    // column 22 keeps its mark although its 20 is beaten too.
    for (int c : {21, 22, 25}) m.set_happened(2, c, true);
    // Column 14 wins with 60 against 40 in column 16, while column 15 loses with 40 against 60 in
    // column 17.
    for (int c : {14, 15}) m.set_happened(3, c, true);
    m.controllo_percentuale_massima();
    EXPECT_TRUE(m.happened(0, 2));
    EXPECT_FALSE(m.happened(1, 2));
    // Removing the mark also repaints the cell: the band returns, with black text because 45 is
    // below 75.
    EXPECT_EQ(m.colours(1, 2), (CellColours{lavender, colour_black}));
    EXPECT_FALSE(m.happened(2, 21));
    EXPECT_TRUE(m.happened(2, 22));
    EXPECT_TRUE(m.happened(2, 25));
    EXPECT_TRUE(m.happened(3, 14));
    EXPECT_FALSE(m.happened(3, 15));
}

TEST(GridDisplay, group_table_and_where_the_scan_goes_on)
{
    struct Case { int column, first, last, next; };
    // For most columns the group contains the column itself and the scan resumes after its last
    // one. Columns 14..17 instead name a single rival two columns away and resume at the very next
    // column, so each of the four gets its own comparison.
    const Case cases[] = {{2, 2, 4, 5},     {13, 11, 13, 14}, {14, 16, 16, 15}, {15, 17, 17, 16}, {16, 14, 14, 17},
                          {17, 15, 15, 18}, {19, 18, 19, 20}, {25, 20, 25, 26}, {27, 26, 27, 28}, {38, 30, 38, 39},
                          {64, 39, 64, statistics_grid_columns}};
    for (const Case& c : cases) {
        const auto g = percentage_group(c.column);
        // The result is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(g) << c.column;
        EXPECT_EQ(g->first, c.first) << c.column;
        EXPECT_EQ(g->last, c.last) << c.column;
        EXPECT_EQ(g->continue_at, c.next) << c.column;
    }
    EXPECT_FALSE(percentage_group(65));
    EXPECT_FALSE(percentage_group(1));
}

// Points are dropped as thousands separators and the comma starts the decimals, so "45,5" gives
// 45.5 here, whereas restore_fore_colour would read 45.
TEST(GridDisplay, valore_reads_the_decimal_comma)
{
    EXPECT_FLOAT_EQ(valore("45,5"), 45.5f);
    EXPECT_FLOAT_EQ(valore(""), 0.0f);
    EXPECT_FLOAT_EQ(valore("1.234,50"), 1234.5f);
}

TEST(GridDisplay, layout_sizes_at_the_row_count_edges)
{
    EXPECT_EQ(events_layout(10).grid_width, 8400);   // 8 matches
    EXPECT_EQ(events_layout(10).panel_width, 8430);
    EXPECT_EQ(events_layout(10).scroll_bars, GridScrollBars::Horizontal);
    EXPECT_EQ(events_layout(11).grid_width, 8650);   // 9 matches
    EXPECT_EQ(events_layout(11).panel_width, 8665);
    EXPECT_EQ(events_layout(11).scroll_bars, GridScrollBars::Both);

    // This layout gets its second scroll bar at 12 rows, one match later than events_layout, which
    // changes at 11.
    DisegnaInput in;
    in.row1_height = 240;
    in.panel_width = 8430;
    in.panel_left = 100;
    in.panel_top = 500;
    in.codes_width = 2000;
    in.grid_rows = 11;  // 9 matches
    DisegnaLayout narrow = disegna_layout(in);
    EXPECT_EQ(narrow.grid_height, 11 * 240 + 245);
    EXPECT_EQ(narrow.scroll_bars, GridScrollBars::Horizontal);
    EXPECT_EQ(narrow.panel_width, 8430);
    in.grid_rows = 12;  // 10 matches
    DisegnaLayout wide = disegna_layout(in);
    // From here the height is fixed and no longer follows the rows: 12 * 240 + 245 would give
    // 3125.
    EXPECT_EQ(wide.grid_height, 3300);
    EXPECT_EQ(wide.scroll_bars, GridScrollBars::Both);
    EXPECT_EQ(wide.panel_width, 8430 + 215);
    EXPECT_EQ(wide.panel_height, 3310);
    EXPECT_EQ(wide.panel_left, 100 + 2000 - 25);
    EXPECT_EQ(wide.strip_top, 500 + 3310 - 235 - 15);
    // The strip and the window use the widened panel of 8645, not the 8430 passed in; likewise the
    // 2075 in the window width is the new panel_left.
    EXPECT_EQ(wide.strip_width, 2000 + 8645 - 35);
    EXPECT_EQ(wide.window_height, 3310 + 4000 + 500);
    EXPECT_EQ(wide.window_width, 8645 + 200 + 2075);
    // The links are placed from the right edge in the order 1, 2, 0, with 90 at the edge and 180
    // between them: 7910, 6230 and 5050.
    const auto lefts = verification_link_lefts(10000, {1000, 2000, 1500});
    EXPECT_EQ(lefts[1], 10000 - 90 - 2000);
    EXPECT_EQ(lefts[2], lefts[1] - 180 - 1500);
    EXPECT_EQ(lefts[0], lefts[2] - 180 - 1000);
}

TEST(GridDisplay, schedule_number_takes_digits_and_backspace_whether_typed_or_pasted)
{
    struct Case { int key; int expected; bool focus; };
    // An expected 0 means the key is swallowed. Key 8 is backspace and passes through; key 13 is
    // Enter, which is swallowed as well but moves the focus to the event list.
    const Case cases[] = {{'0', '0', false}, {'9', '9', false}, {8, 8, false}, {'a', 0, false},
                          {' ', 0, false},   {'-', 0, false},   {13, 0, true}};
    for (const Case& c : cases) {
        const ScheduleKey k = schedule_key(c.key);
        EXPECT_EQ(k.key_ascii, c.expected) << c.key;
        EXPECT_EQ(k.focus_event_list, c.focus) << c.key;
    }
    // Digits keep their order and everything else is dropped, the minus sign included, so a pasted
    // "-5" becomes 5 and not a negative number.
    EXPECT_EQ(schedule_digits("12 a-3\t4"), "1234");
    EXPECT_EQ(schedule_digits("-5"), "5");
}
