// The page header of every printout and the column-centring helper, checked
// on the operations recorded by the recording printer.
#include <gtest/gtest.h>

#include "platform/print/recording_surface.h"
#include "platform/print/page_header.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {
namespace {

using print::LineOp;
using print::Orientation;
using print::RecordingSurface;
using print::TextOp;

// Checks intestazione_licenza and centraincolonna by running each on a fresh surface and comparing
// the recorded lines and texts, then the position and font left behind, with expected values in
// character units. Those values are computed here from Courier New's proportions, not asked of the
// printer, so a measuring error there cannot hide itself. The tolerance absorbs only
// floating-point rounding.
constexpr double kEps = 1e-9;

// Printable area of 96 x 66 character units in portrait (132 x 48 in landscape).
RecordingSurface make_printer() { return RecordingSurface(print::PageSize{96 * 6.0, 66 * 12.0}); }

// Line height of Courier New at a size, in character units down.
double line_height(double size) { return size * 2320.0 / 2048.0 / 12.0; }
// Counts bytes, so it is right only for ASCII text. At 10 points a character takes 10 * 1229 /
// 2048 / 6, about 1.0002 units.
double text_width(const std::string& s, double size) { return s.size() * size * 1229.0 / 2048.0 / 6.0; }

// Coordinates are compared in the scale in use when the line was drawn, so callers pass character
// units.
void expect_line(const LineOp& l, double x1, double y1, double x2, double y2, bool box, int width) {
    EXPECT_NEAR(l.x1, x1, kEps);
    EXPECT_NEAR(l.y1, y1, kEps);
    EXPECT_NEAR(l.x2, x2, kEps);
    EXPECT_NEAR(l.y2, y2, kEps);
    EXPECT_EQ(l.box, box);
    EXPECT_EQ(l.draw_width, width);
}

// Each case centres a block 90 units wide: (96 - 90) / 2 = 3 in portrait and (132 - 90) / 2 = 21
// in landscape. The other expected positions are offsets from that left edge and from one 10-point
// line down.
TEST(PageHeader, draws_the_framed_block_and_leaves_the_printer_state_printouts_rely_on) {
    struct Case {
        bool portrait;
        double x0;
        int draw_width;
        Orientation orientation;
    };
    // 96 units across in portrait: the block runs from 3 to 93; landscape: 132 across.
    for (const Case c : {Case{true, 3, 5, Orientation::Portrait}, Case{false, 21, 2, Orientation::Landscape}}) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        auto p = make_printer();
        // Size, italic and underline start with values the header must replace, so the checks on
        // them below cannot pass by default.
        p.set_font_size(8);
        p.set_font_italic(true);
        p.set_font_underline(true);
        intestazione_licenza(p, c.portrait);

        const double t = line_height(10);
        const auto& ops = p.ops();
        ASSERT_TRUE(std::holds_alternative<print::BeginDocOp>(ops.front()));
        EXPECT_EQ(std::get<print::BeginDocOp>(ops.front()).orientation, c.orientation);

        const auto lines = p.lines();
        ASSERT_EQ(lines.size(), 4u);
        // The first recorded line has no length and sits at the origin. The three frames follow
        // it, so their indexes start at 1.
        expect_line(lines[0], 0, 0, 0, 0, false, c.draw_width);
        // The outer frame encloses the two inner ones: it starts 1 unit left of the first, ends 1
        // unit right of the second and extends 0.25 above and below both.
        expect_line(lines[1], c.x0, t - 0.5, c.x0 + 90, t + 5.25, true, c.draw_width);
        expect_line(lines[2], c.x0 + 1, t - 0.25, c.x0 + 31.5, t + 5, true, c.draw_width);
        expect_line(lines[3], c.x0 + 32.5, t - 0.25, c.x0 + 89, t + 5, true, c.draw_width);

        const auto texts = p.texts();
        ASSERT_EQ(texts.size(), 4u);  // the title and three non-empty publisher lines
        const std::string title = "Quadrivo Orbis 2012";
        EXPECT_EQ(texts[0].text, title);
        EXPECT_EQ(texts[0].font.size, 12);
        EXPECT_TRUE(texts[0].font.bold);
        EXPECT_EQ(texts[0].font.name, "Courier New");
        // The title is centred on x0 + 16 and then moved half a unit right. Its 19 characters at
        // 12 points are about 22.8 units wide, so it runs from about x0 + 5.1 to x0 + 27.9, inside
        // the left frame.
        EXPECT_NEAR(texts[0].x, c.x0 + 16 - text_width(title, 12) / 2 + 0.5, kEps);
        EXPECT_NEAR(texts[0].y, t, kEps);
        const std::string publisher[] = {PublisherLines::name, PublisherLines::web, PublisherLines::email};
        // The name stands right under the 12-point title. The web line comes two 10-point lines
        // lower, not one, because the empty publisher line between them records no text but still
        // takes up its height.
        const double publisher_y[] = {t + line_height(12), t + line_height(12) + 2 * line_height(10),
                                      t + line_height(12) + 3 * line_height(10)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[i + 1].text, publisher[i]);
            EXPECT_EQ(texts[i + 1].font.size, 10);
            EXPECT_NEAR(texts[i + 1].x, c.x0 + 16 - text_width(publisher[i], 10) / 2, kEps);
            EXPECT_NEAR(texts[i + 1].y, publisher_y[i], kEps);
        }
        for (const auto& text : texts) {  // every line stays inside the left frame
            EXPECT_GT(text.x, c.x0 + 1) << text.text;
            EXPECT_LT(text.x + text.width, c.x0 + 31.5) << text.text;
        }

        // State left for the caller.
        EXPECT_EQ(p.orientation(), c.orientation);
        EXPECT_EQ(p.draw_width(), c.draw_width);
        EXPECT_EQ(p.fill_style(), 1);
        EXPECT_EQ(p.scale_mode(), print::ScaleMode::Characters);
        EXPECT_EQ(p.font_name(), "Courier New");
        EXPECT_EQ(p.font_size(), 14);
        EXPECT_TRUE(p.font_bold());
        EXPECT_FALSE(p.font_italic());
        EXPECT_FALSE(p.font_underline());
        EXPECT_NEAR(p.current_x(), 0, kEps);
        // The position ends below the title, four 10-point lines and two 14-point lines: about
        // 0.94 + 1.13 + 3.78 + 2.64 = 8.50 units down. That is clear of the outer frame, whose
        // bottom is at about 6.19, so a caller can print from here.
        EXPECT_NEAR(p.current_y(), t + line_height(12) + 4 * line_height(10) + 2 * line_height(14), kEps);
        EXPECT_EQ(p.page(), 1);
        EXPECT_TRUE(p.document_open());  // it neither starts a page nor ends the document
    }
}

TEST(PageHeader, title_is_the_translation_followed_by_2012) {
    auto p = make_printer();
    // The translator knows only the exact name without the year. If the header passed the whole
    // title, it would come back unchanged and the check would fail.
    intestazione_licenza(p, true, [](const std::string& s) { return s == "Quadrivo Orbis" ? "Quadrivo World" : s; });
    ASSERT_FALSE(p.texts().empty());
    EXPECT_EQ(p.texts()[0].text, "Quadrivo World 2012");
}

TEST(PageHeader, a_header_on_a_new_page_draws_on_that_page) {
    auto p = make_printer();
    intestazione_licenza(p, true);
    p.new_page();
    intestazione_licenza(p, false);
    const auto texts = p.texts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[4].page, 2);
    // Index 4 is the second header's title, after four texts from the first. The landscape edge of
    // 21 shows that the orientation change took effect on the new, still empty page.
    EXPECT_NEAR(texts[4].x, 21 + 16 - text_width("Quadrivo Orbis 2012", 12) / 2 + 0.5, kEps);
}

TEST(CentraInColonna, centres_the_text_between_the_bounds_and_ends_the_line) {
    struct Case {
        std::string text;
        // base shifts both bounds, so the column runs from base + from to base + to: "SQUADRE"
        // with 3, 0 and 20 is centred on 13.
        double base, from, to, y;
        bool printed;
        std::string shown = {};  // when it differs from text
    };
    // The long name has 32 characters, about 32 units at 10 points, for a column of 20. The 26
    // characters finally shown fit only below about 7.7 points, so both shrinking and cutting are
    // needed. Only the exact text "0" is suppressed; "00" and " 0" are ordinary text.
    const Case cases[] = {
        {"Pt", 0, 20, 24, 5.5, true},
        {"SQUADRE", 3, 0, 20, 5.0, true},
        {"Juventus", 4, 0, 20, 8.25, true},
        // Wider than its column: smaller, then cut to the column with the mark.
        {"Una squadra dal nome lunghissimo", 4, 0, 20, 9, true, "Una squadra dal nome lung…"},
        {"0", 4, 24, 28, 9.75, false},  // a zero cell prints empty
        {"00", 4, 24, 28, 9.75, true},
        {" 0", 4, 24, 28, 9.75, true},
        {"", 0, 0, 88, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        auto p = make_printer();
        p.set_scale_mode(print::ScaleMode::Characters);
        p.set_font_name("Courier New");
        p.set_font_size(10);
        p.set_font_bold(true);
        centraincolonna(p, c.text, c.base, c.from, c.to, c.y);
        const auto texts = p.texts();
        ASSERT_EQ(texts.size(), c.printed ? 1u : 0u);
        if (c.printed) {
            EXPECT_EQ(texts[0].text, c.shown.empty() ? c.text : c.shown);
            // The recorded width is used here because the shown text may be smaller or shorter
            // than the one passed in.
            EXPECT_NEAR(texts[0].x + texts[0].width / 2, c.base + c.from + (c.to - c.from) / 2, kEps);
            EXPECT_GE(texts[0].x, c.base + c.from);
            EXPECT_LE(texts[0].x + texts[0].width, c.base + c.to);
            // A smaller text stands on the line's baseline (10 points, lines of 12 points).
            EXPECT_NEAR(texts[0].baseline_pt, c.y * 12 + 10 * print::MonospaceMeasurer::kAscentEm, 1e-6);
            // A smaller text sharing the baseline starts lower than c.y, so the top is compared
            // only at the full size.
            if (texts[0].font.size == 10) EXPECT_NEAR(texts[0].y, c.y, kEps);
        }
        EXPECT_NEAR(p.current_x(), 0, kEps);
        // Suppressed and shrunk texts also advance by a full 10-point line: the long name at 9
        // ends at about 9.94. Rows therefore keep their spacing whatever their cells hold.
        EXPECT_NEAR(p.current_y(), c.y + line_height(10), kEps);
    }
}

}  // namespace
}  // namespace qd::printing
