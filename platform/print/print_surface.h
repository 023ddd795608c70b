#pragma once
// The printer object: an abstract drawing surface with the properties and
// methods that printouts use (orientation, line width, scale mode, font,
// current position, text measurement, Print, Line, NewPage, EndDoc, KillDoc).
//
// PrintSurface keeps the whole state (units, position, font, page number) and
// moves the position as the original printer object did; a backend only
// receives finished drawing operations in points, so every backend lays out a
// printout in exactly the same way.
//
// The document begins with the first drawing operation and ends with
// end_doc(); kill_doc() abandons it. A backend that cannot print throws
// PrintError from the drawing operation (or from end_doc) after abandoning
// the document, so no half-written document is left behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/print/text_measurer.h"
#include "platform/print/units.h"

namespace qd::print {

// A window's image: 32-bit ARGB pixels, row by row, at a given resolution.
struct RasterImage {
    int width = 0;
    int height = 0;
    double dots_per_inch = 96.0;
    std::vector<std::uint32_t> pixels;  // width * height, 0xAARRGGBB
    bool empty() const { return width <= 0 || height <= 0; }
};

// Printable area of a page, in points.
struct PageSize {
    double width = 0;
    double height = 0;
};

// Drawing operations as the surface hands them to a backend. Coordinates are
// in points from the top-left corner of the printable area; x, y (and x1...)
// in the units of the scale mode at the time of the call.
struct TextOp {
    int page = 1;
    double x = 0, y = 0;          // top-left of the text, in units
    double x_pt = 0, y_pt = 0;    // the same in points
    double baseline_pt = 0;       // y_pt + ascent
    double width = 0;             // TextWidth in units
    double width_pt = 0;
    FontSpec font;
    bool transparent = true;
    std::string text;
};

struct LineOp {
    int page = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // units
    double x1_pt = 0, y1_pt = 0, x2_pt = 0, y2_pt = 0;
    int draw_width = 1;       // printer dots
    double pen_pt = 0;        // the same in points
    bool box = false;         // outline of the rectangle with these corners
};

struct ImageOp {
    int page = 1;
    int pixel_width = 0, pixel_height = 0;
    double zoom_percent = 100;
    double x_pt = 0, y_pt = 0, width_pt = 0, height_pt = 0;  // placement on the page
};

class PrintSurface {
public:
    PrintSurface();
    virtual ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    // --- page set-up -----------------------------------------------------
    Orientation orientation() const { return orientation_; }
    // Applies to the page in progress while nothing is drawn on it, otherwise
    // to the next page.
    void set_orientation(Orientation o) { orientation_ = o; }
    int draw_width() const { return draw_width_; }
    void set_draw_width(int dots) { draw_width_ = dots < 1 ? 1 : dots; }
    int fill_style() const { return fill_style_; }
    void set_fill_style(int style) { fill_style_ = style; }
    ScaleMode scale_mode() const { return scale_mode_; }
    void set_scale_mode(ScaleMode m) { scale_mode_ = m; }
    // Printable width and height of the page in current units.
    double scale_width() const;
    double scale_height() const;

    // --- font ------------------------------------------------------------
    const FontSpec& font() const { return font_; }
    const std::string& font_name() const { return font_.name; }
    void set_font_name(std::string name) { font_.name = std::move(name); }
    double font_size() const { return font_.size; }
    void set_font_size(double points);
    bool font_bold() const { return font_.bold; }
    void set_font_bold(bool b) { font_.bold = b; }
    bool font_italic() const { return font_.italic; }
    void set_font_italic(bool b) { font_.italic = b; }
    bool font_underline() const { return font_.underline; }
    void set_font_underline(bool b) { font_.underline = b; }
    bool font_transparent() const { return font_transparent_; }
    void set_font_transparent(bool b) { font_transparent_ = b; }

    // --- position and measurement -----------------------------------------
    double current_x() const { return x_pt_ / points_per_unit_x(scale_mode_); }
    double current_y() const { return y_pt_ / points_per_unit_y(scale_mode_); }
    void set_current_x(double x) { x_pt_ = x * points_per_unit_x(scale_mode_); }
    void set_current_y(double y) { y_pt_ = y * points_per_unit_y(scale_mode_); }
    double text_width(std::string_view text) const;
    // Points in one unit across of the current scale mode.
    double point_scale_x() const { return points_per_unit_x(scale_mode_); }
    // Points in one unit down.
    double point_scale_y() const { return points_per_unit_y(scale_mode_); }
    // Height of one line of the current font (the same for every text).
    double text_height(std::string_view text = "A") const;

    // --- drawing ---------------------------------------------------------
    // Print with a line end: the text at the current position, then CurrentX
    // back to 0 and CurrentY one text height lower.
    void print(std::string_view text = {});
    // Print without a line end ("Print text;"): CurrentX moves past the text.
    void print_inline(std::string_view text);
    // Line (x1, y1)-(x2, y2) with the current DrawWidth; box draws the outline
    // of the rectangle instead (Line ... , , B). Leaves the position at (x2, y2).
    void line(double x1, double y1, double x2, double y2, bool box = false);
    void box(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, true); }
    // A window's image on a page of its own, centred on the printable area and
    // scaled by zoom_percent of its size at its own resolution. The next drawing
    // begins a new page.
    void print_image_page(const RasterImage& image, double zoom_percent = 100.0);
    // The zoom for print_image_page: `wanted` percent, or less when the image
    // would not fit the printable area of the page it goes on at that zoom.
    double fit_zoom_percent(const RasterImage& image, double wanted) const;

    // --- document --------------------------------------------------------
    void new_page();
    int page() const { return page_; }
    // Ends the document (sends it to the printer or finishes the file).
    // Nothing happens when nothing was drawn.
    void end_doc();
    // Abandons the document in progress: nothing of it is printed or kept.
    void kill_doc();
    bool document_open() const { return document_open_; }

    // Where the last finished document went, for telling the user: a file
    // path for file backends, empty for a printer.
    virtual std::filesystem::path last_output_file() const { return {}; }
    // A short description of the output ("PDF file ...", printer name).
    virtual std::string output_name() const { return {}; }

protected:
    // --- backend hooks -----------------------------------------------------
    // Printable area of a page in the given orientation.
    virtual PageSize page_size(Orientation o) const = 0;
    // The document starts; its first page has this orientation.
    virtual void begin_document(Orientation first_page) = 0;
    // A further page starts with this orientation.
    virtual void begin_page(Orientation o) = 0;
    virtual void draw_text(const TextOp& op) = 0;
    virtual void draw_line(const LineOp& op) = 0;
    virtual void draw_image(const ImageOp& op, const RasterImage& image) = 0;
    virtual void finish_document() = 0;
    // Must not throw.
    virtual void abort_document() noexcept = 0;
    // A backend's destructor calls this first: a document still open is abandoned.
    void abandon_open_document() noexcept;

private:
    void ensure_page();  // starts the document / pending pages before drawing
    template <class F> void guarded(F&& f);
    double unit_x() const { return points_per_unit_x(scale_mode_); }
    double unit_y() const { return points_per_unit_y(scale_mode_); }
    void reset_document_state();

    Orientation orientation_ = Orientation::Portrait;
    Orientation page_orientation_ = Orientation::Portrait;  // of the page in progress
    int draw_width_ = 1;
    int fill_style_ = 1;
    ScaleMode scale_mode_ = ScaleMode::Twips;
    FontSpec font_;
    bool font_transparent_ = true;
    double x_pt_ = 0, y_pt_ = 0;
    int page_ = 1;
    bool document_open_ = false;
    bool page_drawn_ = false;  // something drawn on the page in progress
    int pending_pages_ = 0;    // NewPage calls not yet followed by drawing
};

// Ends the document on end_doc(); abandons it when left by an exception or an
// early return, so a failed printout never leaves a half-open document.
class PrintJob {
public:
    explicit PrintJob(PrintSurface& surface) : surface_(surface) {}
    ~PrintJob() {
        if (!ended_) surface_.kill_doc();
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    void end_doc() {
        ended_ = true;
        surface_.end_doc();
    }
    PrintSurface& surface() { return surface_; }
private:
    PrintSurface& surface_;
    bool ended_ = false;
};

}  // namespace qd::print
