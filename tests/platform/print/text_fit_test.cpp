// Texts fitted into their cells: kept, moved inside, printed smaller, cut
// with the mark; numbers never cut; the layout check finds texts over texts
// and texts across rules.
#include <gtest/gtest.h>

#include "platform/print/layout_check.h"
#include "platform/print/recording_surface.h"
#include "platform/print/text_fit.h"

using namespace qd::print;

namespace {

// Points as units, Courier New 8 points: every character 8 * 1229/2048 pt.
void in_points_at_8(RecordingSurface& p) {
    p.set_scale_mode(ScaleMode::Points);
    p.set_font_size(8);
}

// The advance is a fraction of the font size, so width grows in step with it: about 4.80 points at
// size 8 and 3.60 at size 6.
double char_width(double size) { return size * MonospaceMeasurer::kAdvanceEm; }

}  // namespace

// The expected sizes follow from the cell. At 22 characters of 8 points, a text of 24 fits at size
// 7, since 24 * 7 = 168 is within 22 * 8 = 176. At size 6 there is room for 29 characters, so
// longer names keep 28 and the mark takes the last place.
TEST(TextFit, a_text_is_kept_moved_inside_stepped_down_or_cut_and_a_number_is_never_cut) {
    const double c8 = char_width(8);
    struct Case {
        const char* name;
        std::string text;
        double cells;         // cell width in 8-point characters (plus the padding)
        CellAlign align;
        double anchor_chars;  // from the cell's left edge; < 0: none
        std::string printed;
        double size;
    } cases[] = {
        {"fits, centred on its point", "Inter-Milan", 22, CellAlign::Centre, 9.5, "Inter-Milan", 8},
        {"fits, moved inside from the left edge", "Inter-Milan", 22, CellAlign::Centre, 1, "Inter-Milan", 8},
        {"fits, moved inside from the right edge", "Inter-Milan", 22, CellAlign::Right, 30, "Inter-Milan", 8},
        {"a little wider: smaller font", "Paris Saint-Germain-Lyon", 22, CellAlign::Centre, -1,
         "Paris Saint-Germain-Lyon", 7},
        {"much wider: smallest font, cut with the mark", "FC Internazionale Milano-Atalanta BC", 22,
         CellAlign::Centre, 9.5, "FC Internazionale Milano-Ata…", 6},
        {"cut on a whole character", "SpVgg Greuther Fürth 1903-Bor. Mönchengladbach", 22, CellAlign::Left, -1,
         "SpVgg Greuther Fürth 1903-Bo…", 6},
        {"blanks around a text give way first", "   1,80   ", 7, CellAlign::Centre, -1, "1,80", 8},
        {"a number is never cut", "98.765.432,10", 8, CellAlign::Right, -1, "98.765.432,10", 6},
        {"an amount with its sign is a number", "€ 1.234,50", 6, CellAlign::Right, -1, "€ 1.234,50", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface p;
    in_points_at_8(p);
        const double pad = kCellPaddingPoints;
        // The padding is added on both sides, so the room left for the text is exactly the given
        // number of characters.
        const double left = 100, right = left + c.cells * c8 + 2 * pad;
        const std::optional<double> anchor =
            c.anchor_chars < 0 ? std::nullopt : std::optional<double>(left + c.anchor_chars * c8);
        const FittedText f = fit_text(p, c.text, left, right, c.align, anchor);
        EXPECT_EQ(f.text, c.printed);
        EXPECT_DOUBLE_EQ(f.font_size, c.size);
        // A changed text is not always a cut one: "   1,80   " becomes "1,80" by losing its
        // blanks, and the flag must stay false.
        EXPECT_EQ(f.cut, c.printed != c.text && c.printed.ends_with(std::string(kCutMark)));
        const bool number = is_number_text(c.text);
        // A number too wide even at the smallest size may stick out of its cell. "98.765.432,10"
        // needs 13 * 6 = 78 where 8 * 8 = 64 are free, and is still printed whole.
        if (!number || f.width <= right - left - 2 * pad) {
            EXPECT_GE(f.x, left + pad - 1e-9);
            EXPECT_LE(f.x + f.width, right - pad + 1e-9);
        }
        // The anchor is binding while the text centred on it stays within the padding.
        // "Inter-Milan" is 11 characters wide: around 9.5 it runs from 4 to 15 and stays, around 1
        // it would begin at -4.5 and is moved.
        if (c.printed == c.text && c.size == 8 && anchor && c.align == CellAlign::Centre &&
            *anchor - f.width / 2 >= left + pad && *anchor + f.width / 2 <= right - pad)
            EXPECT_NEAR(f.x + f.width / 2, *anchor, 1e-9);  // where the printout wants it
    }
}

TEST(TextFit, printing_in_a_cell_ends_the_line_at_the_surface_font) {
    RecordingSurface p;
    in_points_at_8(p);
    // Taken at 8 points, before the text is printed smaller, so the check on the current y below
    // proves that the line advances by the surface's font and not by the reduced one.
    const double line = p.text_height();
    print_in_cell(p, "FC Internazionale Milano-Atalanta BC", 0, 60, 10);
    EXPECT_DOUBLE_EQ(p.font_size(), 8);
    EXPECT_DOUBLE_EQ(p.current_y(), 10 + line);
    EXPECT_DOUBLE_EQ(p.current_x(), 0);
    ASSERT_EQ(p.texts().size(), 1u);
    // The recorded text keeps the font it was really printed with, while the surface is back at 8.
    EXPECT_LT(p.texts()[0].font.size, 8);
    EXPECT_LE(p.texts()[0].x + p.texts()[0].width, 60);
    // A number needs digits and no letters: a dash between names does not make one, nor do points
    // alone, while a sign and a percent mark are accepted.
    EXPECT_EQ(is_number_text("Fra - Cham"), false);
    EXPECT_EQ(is_number_text("-5,50%"), true);
    EXPECT_EQ(is_number_text(" . . . "), false);
    // The smallest size is three quarters of the font, so 8 gives 6 and 14 gives 10.5. For 6 that
    // would be 4.5, and the result is held at 5.
    EXPECT_EQ(min_fitted_size(8), 6);
    EXPECT_EQ(min_fitted_size(6), 5);
    EXPECT_EQ(min_fitted_size(14), 10.5);
}

TEST(LayoutCheck, finds_texts_over_texts_and_texts_across_rules_and_passes_touching_ones) {
    RecordingSurface p;
    in_points_at_8(p);
    p.line(100, 0, 100, 40);  // a column rule
    p.line(0, 40, 300, 40);   // a row rule
    p.set_current_x(40);
    p.set_current_y(5);
    // It ends near 40 + 16 * 4.80 = 116.8, short of the next text at 120, so the rule is the one
    // thing it runs into.
    p.print_inline("crosses the rule");  // 16 characters from x 40: past 100
    p.set_current_x(120);
    p.set_current_y(5);
    p.print_inline("right");
    // "right" covers 120 to 144 and this text starts at about 129.6, one point lower, so the two
    // overlap without sharing a line.
    p.set_current_x(120 + 2 * char_width(8));
    p.set_current_y(6);
    p.print_inline("over");  // on "right"
    p.set_current_x(200);
    p.set_current_y(5);
    // The blanks at both ends count in the width, and the next text starts exactly where they end.
    // Touching like this must not be reported.
    p.print_inline("  kept  ");
    p.set_current_x(200 + 8 * char_width(8));  // touches "  kept  " only with its blanks
    p.set_current_y(5);
    p.print_inline("next");
    p.set_current_x(200);
    // The text starts 5 points above the rule at 40 and is taller than that, so the rule passes
    // through it.
    p.set_current_y(35);
    p.print_inline("on the row rule");
    const auto faults = layout_faults(p);
    std::vector<std::string> seen;
    for (const auto& f : faults) seen.push_back(describe(f));
    // Stops here on another count, as the lines below index the findings. These come in the order
    // of printing, and an overlap is one finding that names the earlier text and quotes the later.
    ASSERT_EQ(faults.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_EQ(faults[0].text, "crosses the rule");
    EXPECT_NE(faults[0].what.find("rule down"), std::string::npos);
    EXPECT_EQ(faults[1].text, "right");
    EXPECT_NE(faults[1].what.find("\"over\""), std::string::npos);
    EXPECT_EQ(faults[2].text, "on the row rule");
    EXPECT_NE(faults[2].what.find("rule across"), std::string::npos);
}

// A long text named in a finding is cut after 40 characters, never inside
// an accented letter.
TEST(LayoutCheck, a_long_text_in_a_finding_is_cut_by_characters) {
    RecordingSurface p;
    in_points_at_8(p);
    const std::string name = "Borussia Mönchengladbach - Fortuna Düsseldorf 1895";
    p.set_current_x(0);
    p.set_current_y(5);
    // A text at the same position, there to provoke a finding that has to quote the long name.
    p.print_inline("under");
    p.set_current_x(0);
    p.set_current_y(5);
    p.print_inline(name);
    const auto faults = layout_faults(p);
    ASSERT_FALSE(faults.empty());
    const std::string said = describe(faults.front());
    // The 40 characters kept take 42 bytes, because ö and ü have two each. A cut at 40 bytes would
    // end at "Düs".
    EXPECT_NE(said.find("\"Borussia Mönchengladbach - Fortuna Düsse...\""), std::string::npos) << said;
    EXPECT_EQ(said.find(name), std::string::npos) << said;
}
