#include "platform/print/recording_surface.h"

namespace qd::print {

RecordingSurface::RecordingSurface(PageSize portrait) : portrait_(portrait) {}

RecordingSurface::~RecordingSurface() { abandon_open_document(); }

PageSize RecordingSurface::default_page() {
    constexpr double mm = kPointsPerInch / 25.4;
    return {(210.0 - 2 * 6.35) * mm, (297.0 - 2 * 6.35) * mm};
}

PageSize RecordingSurface::page_size(Orientation o) const {
    if (o == Orientation::Landscape) return {portrait_.height, portrait_.width};
    return portrait_;
}

void RecordingSurface::begin_document(Orientation o) {
    if (fail_on_begin_) throw PrintError("the recording printer refuses to start a document");
    next_page_ = 2;
    ops_.emplace_back(BeginDocOp{o});
}

void RecordingSurface::begin_page(Orientation o) { ops_.emplace_back(PageBreakOp{next_page_++, o}); }

void RecordingSurface::draw_text(const TextOp& op) { ops_.emplace_back(op); }

void RecordingSurface::draw_line(const LineOp& op) { ops_.emplace_back(op); }

void RecordingSurface::draw_image(const ImageOp& op, const RasterImage& image) {
    ops_.emplace_back(op);
    if (keep_images_) images_.push_back(image);
}

void RecordingSurface::finish_document() {
    if (fail_on_finish_) throw PrintError("the recording printer refuses to end the document");
    ops_.emplace_back(EndDocOp{});
}

void RecordingSurface::abort_document() noexcept { ops_.emplace_back(KillDocOp{}); }

template <class T>
std::vector<T> RecordingSurface::all() const {
    std::vector<T> out;
    for (const auto& op : ops_)
        if (const auto* p = std::get_if<T>(&op)) out.push_back(*p);
    return out;
}

std::vector<TextOp> RecordingSurface::texts() const { return all<TextOp>(); }
std::vector<LineOp> RecordingSurface::lines() const { return all<LineOp>(); }
int RecordingSurface::documents_ended() const { return static_cast<int>(all<EndDocOp>().size()); }
int RecordingSurface::documents_killed() const { return static_cast<int>(all<KillDocOp>().size()); }

}  // namespace qd::print
