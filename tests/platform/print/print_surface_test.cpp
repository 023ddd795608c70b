// The printer object's state machine on the recording backend: position
// movement of Print and Line, units, pages, documents and failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"

namespace qd::print {
namespace {

// Drives a RecordingSurface through the printer interface and checks the position, the page number
// and the list of recorded operations after each sequence. Drawing is what opens a document and
// what makes a pending page break real, so many tests depend on whether something was drawn before
// a call. Failures are switched on in the surface to check that no document stays open. The last
// tests cover the shared printer() and how ScopedPrinter swaps it for the length of a block.
constexpr double kEps = 1e-9;

// A page whose printable area is 96 x 66 character units.
RecordingSurface make_surface() { return RecordingSurface(PageSize{96 * 6.0, 66 * 12.0}); }

// A character unit is 6 points (120 twips) across but 12 points (240 twips) down. So 240 twips
// across and 480 down both read as 2 after the change of scale. In landscape the same area gives
// 792 / 6 = 132 by 576 / 12 = 48.
TEST(PrintSurface, character_scale_is_twelfth_inch_across_and_sixth_inch_down) {
    auto p = make_surface();
    p.set_scale_mode(ScaleMode::Twips);
    EXPECT_NEAR(p.scale_width(), 96 * 120.0, kEps);
    EXPECT_NEAR(p.scale_height(), 66 * 240.0, kEps);
    p.set_current_x(240);
    p.set_current_y(480);
    p.set_scale_mode(ScaleMode::Characters);
    EXPECT_NEAR(p.scale_width(), 96, kEps);
    EXPECT_NEAR(p.scale_height(), 66, kEps);
    // The position is a place on the page: a new scale shows it in new units.
    EXPECT_NEAR(p.current_x(), 2, kEps);
    EXPECT_NEAR(p.current_y(), 2, kEps);
    // Landscape swaps the printable area.
    p.set_orientation(Orientation::Landscape);
    EXPECT_NEAR(p.scale_width(), 66 * 2, kEps);
    EXPECT_NEAR(p.scale_height(), 96 / 2.0, kEps);
}

// Ten characters at 10 points measure about 10.002 units, not exactly 10, so layouts that count
// one unit per character are very slightly short.
TEST(PrintSurface, courier_new_at_ten_points_is_one_unit_per_character) {
    auto p = make_surface();
    p.set_scale_mode(ScaleMode::Characters);
    p.set_font_name("Courier New");
    p.set_font_size(10);
    p.set_font_bold(true);
    EXPECT_NEAR(p.text_width("ABCDEFGHIJ"), 10 * 1229.0 / 2048 * 10 / 6, 1e-9);
    // In UTF-8 the accented string has 10 bytes for 5 characters, so measuring bytes would double
    // its width.
    EXPECT_NEAR(p.text_width("àèìòù"), p.text_width("aeiou"), kEps);  // characters, not bytes
    EXPECT_NEAR(p.text_height("A"), 10 * 2320.0 / 2048 / 12, 1e-9);
    // Height depends on the font, not on the text: an empty string is as high as a full line,
    // which lets empty lines keep their space.
    EXPECT_NEAR(p.text_height(""), p.text_height("gÀ"), kEps);
}

// A line end returns x to 0, not to the starting 5, and moves y down one line. Without it, x
// advances by the text's width and y stays. Empty text moves the position by the same rules but
// records no operation.
TEST(PrintSurface, print_moves_the_position_like_the_original_printer) {
    struct Case {
        const char* text;
        bool line_end;
        // Used only in the cases without a line end; with one, x is expected at 0.
        double x_after;  // in text widths of the text from 5
        bool next_line;
    };
    const Case cases[] = {
        {"Pagina", true, 0, true},  {"Pagina", false, 1, false},
        {"", true, 0, true},        {"", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.line_end ? " with line end" : " without line end"));
        auto p = make_surface();
        p.set_scale_mode(ScaleMode::Characters);
        p.set_font_size(12);
        p.set_current_x(5);
        p.set_current_y(7);
        // Measured after the font size is set, since both values depend on it.
        const double w = p.text_width(c.text), h = p.text_height();
        if (c.line_end)
            p.print(c.text);
        else
            p.print_inline(c.text);
        EXPECT_NEAR(p.current_x(), c.line_end ? 0.0 : 5 + w * c.x_after, kEps);
        EXPECT_NEAR(p.current_y(), c.next_line ? 7 + h : 7.0, kEps);
        const auto texts = p.texts();
        ASSERT_EQ(texts.size(), std::string(c.text).empty() ? 0u : 1u);
        if (!texts.empty()) {
            EXPECT_NEAR(texts[0].x, 5, kEps);
            EXPECT_NEAR(texts[0].y, 7, kEps);
            EXPECT_EQ(texts[0].font.size, 12);
        }
    }
}

TEST(PrintSurface, consecutive_prints_without_line_end_follow_each_other) {
    auto p = make_surface();
    p.set_scale_mode(ScaleMode::Characters);
    p.set_current_x(1);
    p.print_inline("ab");
    p.print("cd");
    const auto t = p.texts();
    ASSERT_EQ(t.size(), 2u);
    // The second text starts exactly where the first one ended: 1 plus its width.
    EXPECT_NEAR(t[1].x, 1 + t[0].width, kEps);
    EXPECT_NEAR(p.current_x(), 0, kEps);
}

TEST(PrintSurface, line_and_box_leave_the_position_at_the_far_corner) {
    auto p = make_surface();
    p.set_scale_mode(ScaleMode::Characters);
    p.set_draw_width(4);
    p.line(1, 2, 30, 2);
    EXPECT_NEAR(p.current_x(), 30, kEps);
    EXPECT_NEAR(p.current_y(), 2, kEps);
    p.set_draw_width(1);
    p.box(3, 4, 10, 9);
    EXPECT_NEAR(p.current_x(), 10, kEps);
    EXPECT_NEAR(p.current_y(), 9, kEps);
    const auto l = p.lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_FALSE(l[0].box);
    EXPECT_EQ(l[0].draw_width, 4);
    // The recorded points come from the character units: 1 * 6 = 6 across and 2 * 12 = 24 down.
    EXPECT_NEAR(l[0].x1_pt, 6, kEps);
    EXPECT_NEAR(l[0].y1_pt, 24, kEps);
    EXPECT_TRUE(l[1].box);
    EXPECT_EQ(l[1].draw_width, 1);
    // A draw width of 1 is one dot at 600 to the inch, 0.12 points.
    EXPECT_NEAR(l[1].pen_pt, 72.0 / 600, kEps);
}

// new_page raises the page number at once, but the recorded break carries the orientation set
// after that call, so it is settled only when page 2 is drawn on. The second new_page is followed
// by no drawing and leaves no operation. What remains is begin, text, break, text and end.
TEST(PrintSurface, pages_are_numbered_and_a_trailing_new_page_prints_no_blank_page) {
    auto p = make_surface();
    EXPECT_EQ(p.page(), 1);
    p.print("uno");
    p.new_page();
    EXPECT_EQ(p.page(), 2);
    EXPECT_NEAR(p.current_y(), 0, kEps);
    p.set_orientation(Orientation::Landscape);  // nothing on page 2 yet: it takes effect there
    p.print("due");
    p.new_page();
    EXPECT_EQ(p.page(), 3);
    p.end_doc();
    // Ending the document resets the numbering for the next one.
    EXPECT_EQ(p.page(), 1);
    const auto& ops = p.ops();
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<BeginDocOp>(ops[0]));
    ASSERT_TRUE(std::holds_alternative<PageBreakOp>(ops[2]));
    EXPECT_EQ(std::get<PageBreakOp>(ops[2]).page, 2);
    EXPECT_EQ(std::get<PageBreakOp>(ops[2]).orientation, Orientation::Landscape);
    EXPECT_EQ(std::get<TextOp>(ops[3]).page, 2);
    EXPECT_TRUE(std::holds_alternative<EndDocOp>(ops[4]));
}

// The counterpart of the change on an empty page: once page 1 has a text, its width stays 576 / 6
// = 96, and 792 / 6 = 132 shows only after new_page.
TEST(PrintSurface, orientation_set_after_drawing_applies_from_the_next_page) {
    auto p = make_surface();
    p.set_scale_mode(ScaleMode::Characters);
    p.print("x");
    p.set_orientation(Orientation::Landscape);
    EXPECT_NEAR(p.scale_width(), 96, kEps);  // the page in progress stays portrait
    p.new_page();
    EXPECT_NEAR(p.scale_width(), 132, kEps);
}

// No document was opened, so there is none to close; setting a font does not count as drawing.
TEST(PrintSurface, end_doc_without_drawing_does_nothing) {
    auto p = make_surface();
    p.set_font_size(14);
    p.end_doc();
    EXPECT_TRUE(p.ops().empty());
}

// The document is opened by the first print, so the refusal surfaces there and not in an earlier
// setter. The failed text is not recorded, and the same surface can be used again without a reset.
TEST(PrintSurface, a_printer_that_refuses_to_start_reports_and_leaves_no_document) {
    auto p = make_surface();
    p.fail_on_begin(true);
    p.set_current_y(3);
    EXPECT_THROW(p.print("titolo"), PrintError);
    EXPECT_FALSE(p.document_open());
    EXPECT_EQ(p.page(), 1);
    EXPECT_TRUE(p.texts().empty());
    // The printer works again for the next printout.
    p.fail_on_begin(false);
    p.print("titolo");
    p.end_doc();
    EXPECT_EQ(p.documents_ended(), 1);
}

TEST(PrintSurface, a_failing_end_of_document_abandons_it) {
    auto p = make_surface();
    p.fail_on_finish(true);
    p.print("x");
    EXPECT_THROW(p.end_doc(), PrintError);
    EXPECT_FALSE(p.document_open());
    // A document that cannot be finished counts as killed, so the caller has nothing left to clean
    // up after the exception.
    EXPECT_EQ(p.documents_killed(), 1);
}

// Leaving the block by an exception destroys the job without end_doc, and that kills the open
// document. After job.end_doc() the destructor must leave the document alone, which is why the
// killed count is still 1 at the end.
TEST(PrintJob, an_interrupted_printout_abandons_its_document) {
    auto p = make_surface();
    EXPECT_THROW(
        {
            PrintJob job(p);
            p.print("riga");
            throw std::runtime_error("interrupted");
        },
        std::runtime_error);
    EXPECT_FALSE(p.document_open());
    EXPECT_EQ(p.documents_killed(), 1);
    EXPECT_EQ(p.documents_ended(), 0);
    {
        PrintJob job(p);
        p.print("riga");
        job.end_doc();
    }
    EXPECT_EQ(p.documents_ended(), 1);
    EXPECT_EQ(p.documents_killed(), 1);
}

// At 96 dots per inch the image is 72 by 36 points, and at 115 percent 82.8 by 41.4. Centred on
// 576 by 792 points, it starts at 246.6 across and 375.3 down.
TEST(PrintSurface, an_image_gets_a_page_of_its_own_centred_at_its_zoom) {
    auto p = make_surface();
    p.print("before");
    RasterImage img;
    img.width = 96;
    img.height = 48;
    img.dots_per_inch = 96;
    img.pixels.assign(96 * 48, 0xFFFFFFFFu);
    p.print_image_page(img, 115);
    // The image took page 2 because page 1 already held a text. The move to page 3 is only
    // pending, so end_doc adds no blank page.
    EXPECT_EQ(p.page(), 3);  // the next drawing starts a new page
    p.end_doc();
    const auto& ops = p.ops();
    ASSERT_EQ(ops.size(), 5u);
    ASSERT_TRUE(std::holds_alternative<ImageOp>(ops[3]));
    const auto& im = std::get<ImageOp>(ops[3]);
    EXPECT_EQ(im.page, 2);
    EXPECT_NEAR(im.width_pt, 72 * 1.15, 1e-9);
    EXPECT_NEAR(im.height_pt, 36 * 1.15, 1e-9);
    EXPECT_NEAR(im.x_pt, (96 * 6.0 - 72 * 1.15) / 2, 1e-9);
    EXPECT_NEAR(im.y_pt, (66 * 12.0 - 36 * 1.15) / 2, 1e-9);
}

// Printable area 576 x 792 points portrait (792 x 576 landscape); images at
// 96 dpi, so 96 pixels are 72 points.
TEST(PrintSurface, an_image_zoom_is_the_wanted_one_or_less_so_the_image_fits_the_page) {
    struct Case {
        int width, height;
        Orientation orientation;
        double wanted, zoom;
    };
    const Case cases[] = {
        {96, 48, Orientation::Portrait, 115, 115},                   // small: as wanted
        {1056, 694, Orientation::Landscape, 115, 100.0 * 792 / 792},  // 792 pt wide: exactly the width
        {1200, 300, Orientation::Landscape, 115, 100.0 * 792 / 900},  // too wide
        {300, 1200, Orientation::Portrait, 115, 100.0 * 792 / 900},   // too high
        {1200, 300, Orientation::Portrait, 115, 100.0 * 576 / 900},   // the same on a portrait page
    };
    for (const Case& c : cases) {
        auto p = make_surface();
        // Must come before the zoom is computed, as the fit depends on the page's current
        // orientation.
        p.set_orientation(c.orientation);
        RasterImage img;
        img.width = c.width;
        img.height = c.height;
        img.dots_per_inch = 96;
        img.pixels.assign(std::size_t(c.width) * std::size_t(c.height), 0xFFFFFFFFu);
        const double zoom = p.fit_zoom_percent(img, c.wanted);
        EXPECT_NEAR(zoom, c.zoom, 1e-9) << c.width << " x " << c.height;
        p.print_image_page(img, zoom);
        p.end_doc();
        // Nothing was drawn before the image, so it uses the first page and directly follows the
        // begin operation, with no break between.
        const auto& im = std::get<ImageOp>(p.ops()[1]);
        const PageSize area = c.orientation == Orientation::Landscape ? PageSize{792, 576} : PageSize{576, 792};
        // An image that fills the page exactly starts at 0, where rounding may give a tiny
        // negative number.
        EXPECT_GE(im.x_pt, -1e-9);
        EXPECT_GE(im.y_pt, -1e-9);
        EXPECT_LE(im.x_pt + im.width_pt, area.width + 1e-9);
        EXPECT_LE(im.y_pt + im.height_pt, area.height + 1e-9);
    }
}

// Compares addresses, so the very same printer object must come back when the block ends, not an
// equivalent one. The cast to RecordingSurface is valid only while the scoped printer is
// installed.
TEST(PrinterService, tests_replace_the_default_printer_and_get_it_back) {
    PrintSurface* before = &printer();
    {
        ScopedPrinter scoped(std::make_unique<RecordingSurface>());
        EXPECT_EQ(&printer(), &scoped.surface());
        printer().print("x");
        EXPECT_EQ(static_cast<RecordingSurface&>(printer()).texts().size(), 1u);
    }
    EXPECT_EQ(&printer(), before);
}

TEST(PrinterService, without_an_installed_printer_a_printout_reports_no_printer) {
    ScopedPrinter scoped(make_unavailable_printer("Nessuna stampante disponibile."));
    auto& p = printer();
    p.set_scale_mode(ScaleMode::Characters);
    EXPECT_GT(p.scale_width(), 0);  // layout may still be computed
    EXPECT_THROW(p.print("x"), PrintError);
    EXPECT_FALSE(p.document_open());
    // The failed print opened no document, so closing has nothing to report and cleanup code may
    // call it regardless.
    EXPECT_NO_THROW(p.end_doc());
}

}  // namespace
}  // namespace qd::print
