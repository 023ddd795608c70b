#pragma once
// A printer that keeps the list of what was drawn, for tests: texts with their
// position and font, lines with width and box flag, page breaks, images and
// the end or abandonment of each document. Measures text like every backend.
#include <deque>
#include <variant>
#include <vector>

#include "platform/print/print_surface.h"

namespace qd::print {

struct PageBreakOp {
    int page = 2;  // number of the page that starts
    Orientation orientation = Orientation::Portrait;
};
struct BeginDocOp {
    Orientation orientation = Orientation::Portrait;
};
struct EndDocOp {};
struct KillDocOp {};

using RecordedOp = std::variant<BeginDocOp, PageBreakOp, TextOp, LineOp, ImageOp, EndDocOp, KillDocOp>;

class RecordingSurface : public PrintSurface {
public:
    // Printable area in points; the default is A4 less 6.35 mm margins.
    explicit RecordingSurface(PageSize portrait = default_page());
    ~RecordingSurface() override;

    static PageSize default_page();

    const std::deque<RecordedOp>& ops() const { return ops_; }
    void clear() { ops_.clear(); }
    // Next begin_document / finish_document throws PrintError (tests of failure).
    void fail_on_begin(bool f) { fail_on_begin_ = f; }
    void fail_on_finish(bool f) { fail_on_finish_ = f; }
    // Keeps the pixels of every image drawn from now on (tests that look at
    // a printed picture); images() holds them in the order drawn.
    void keep_images(bool k) { keep_images_ = k; }
    const std::vector<RasterImage>& images() const { return images_; }

    // Convenience views for tests.
    std::vector<TextOp> texts() const;
    std::vector<LineOp> lines() const;
    int documents_ended() const;
    int documents_killed() const;

protected:
    PageSize page_size(Orientation o) const override;
    void begin_document(Orientation o) override;
    void begin_page(Orientation o) override;
    void draw_text(const TextOp& op) override;
    void draw_line(const LineOp& op) override;
    void draw_image(const ImageOp& op, const RasterImage& image) override;
    void finish_document() override;
    void abort_document() noexcept override;

private:
    template <class T> std::vector<T> all() const;
    PageSize portrait_;
    std::deque<RecordedOp> ops_;
    bool fail_on_begin_ = false;
    bool fail_on_finish_ = false;
    bool keep_images_ = false;
    std::vector<RasterImage> images_;
    int next_page_ = 2;
};

}  // namespace qd::print
