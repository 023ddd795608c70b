#include "platform/print/print_surface.h"

#include <algorithm>

namespace qd::print {

PrintSurface::PrintSurface() = default;
PrintSurface::~PrintSurface() = default;

double PrintSurface::scale_width() const {
    const Orientation o = page_drawn_ ? page_orientation_ : orientation_;
    return page_size(o).width / unit_x();
}

double PrintSurface::scale_height() const {
    const Orientation o = page_drawn_ ? page_orientation_ : orientation_;
    return page_size(o).height / unit_y();
}

void PrintSurface::set_font_size(double points) {
    if (points > 0) font_.size = points;
}

double PrintSurface::text_width(std::string_view text) const {
    return text_measurer().width(font_, text) / unit_x();
}

double PrintSurface::text_height(std::string_view) const {
    return text_measurer().metrics(font_).height() / unit_y();
}

template <class F>
void PrintSurface::guarded(F&& f) {
    try {
        f();
    } catch (...) {
        abandon_open_document();
        throw;
    }
}

void PrintSurface::abandon_open_document() noexcept {
    if (document_open_) abort_document();
    reset_document_state();
}

void PrintSurface::reset_document_state() {
    document_open_ = false;
    page_drawn_ = false;
    pending_pages_ = 0;
    page_ = 1;
    x_pt_ = y_pt_ = 0;
}

void PrintSurface::ensure_page() {
    if (!document_open_) {
        // The document exists from here on: a failure below must abandon it.
        document_open_ = true;
        page_orientation_ = orientation_;
        begin_document(orientation_);
    }
    while (pending_pages_ > 0) {
        --pending_pages_;
        page_orientation_ = orientation_;
        begin_page(orientation_);
    }
    page_drawn_ = true;
}

void PrintSurface::print(std::string_view text) {
    if (!text.empty()) print_inline(text);
    x_pt_ = 0;
    y_pt_ += text_measurer().metrics(font_).height();
}

void PrintSurface::print_inline(std::string_view text) {
    if (text.empty()) return;
    const auto& m = text_measurer();
    TextOp op;
    op.x_pt = x_pt_;
    op.y_pt = y_pt_;
    op.x = current_x();
    op.y = current_y();
    op.baseline_pt = y_pt_ + m.metrics(font_).ascent;
    op.width_pt = m.width(font_, text);
    op.width = op.width_pt / unit_x();
    op.font = font_;
    op.transparent = font_transparent_;
    op.text.assign(text);
    guarded([&] {
        ensure_page();
        op.page = page_;
        draw_text(op);
    });
    x_pt_ += op.width_pt;
}

void PrintSurface::line(double x1, double y1, double x2, double y2, bool box) {
    LineOp op;
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.x1_pt = x1 * unit_x();
    op.y1_pt = y1 * unit_y();
    op.x2_pt = x2 * unit_x();
    op.y2_pt = y2 * unit_y();
    op.draw_width = draw_width_;
    op.pen_pt = dots_to_points(draw_width_);
    op.box = box;
    guarded([&] {
        ensure_page();
        op.page = page_;
        draw_line(op);
    });
    x_pt_ = op.x2_pt;
    y_pt_ = op.y2_pt;
}

void PrintSurface::print_image_page(const RasterImage& image, double zoom_percent) {
    if (image.empty()) return;
    if (zoom_percent <= 0) zoom_percent = 100;
    if (page_drawn_) new_page();
    guarded([&] {
        ensure_page();
        const PageSize area = page_size(page_orientation_);
        const double dpi = image.dots_per_inch > 0 ? image.dots_per_inch : 96.0;
        ImageOp op;
        op.page = page_;
        op.pixel_width = image.width;
        op.pixel_height = image.height;
        op.zoom_percent = zoom_percent;
        op.width_pt = image.width / dpi * kPointsPerInch * zoom_percent / 100.0;
        op.height_pt = image.height / dpi * kPointsPerInch * zoom_percent / 100.0;
        op.x_pt = (area.width - op.width_pt) / 2;
        op.y_pt = (area.height - op.height_pt) / 2;
        draw_image(op, image);
    });
    new_page();
}

double PrintSurface::fit_zoom_percent(const RasterImage& image, double wanted) const {
    if (wanted <= 0) wanted = 100;
    if (image.empty()) return wanted;
    // An image always starts a page of its own, in the orientation set now.
    const PageSize area = page_size(orientation_);
    const double dpi = image.dots_per_inch > 0 ? image.dots_per_inch : 96.0;
    const double w_pt = image.width / dpi * kPointsPerInch, h_pt = image.height / dpi * kPointsPerInch;
    const double fit = 100.0 * std::min(area.width / w_pt, area.height / h_pt);
    return std::min(wanted, fit);
}

void PrintSurface::new_page() {
    ++page_;
    ++pending_pages_;
    page_drawn_ = false;
    x_pt_ = y_pt_ = 0;
}

void PrintSurface::end_doc() {
    if (!document_open_) {
        reset_document_state();
        return;
    }
    guarded([&] { finish_document(); });
    reset_document_state();
}

void PrintSurface::kill_doc() { abandon_open_document(); }

}  // namespace qd::print
