#include "platform/print/printer_service.h"

#include "platform/print/recording_surface.h"

namespace qd::print {

namespace {

class UnavailablePrinter : public PrintSurface {
public:
    explicit UnavailablePrinter(std::string reason) : reason_(std::move(reason)) {}
    ~UnavailablePrinter() override { abandon_open_document(); }
    std::string output_name() const override { return reason_; }

protected:
    PageSize page_size(Orientation o) const override {
        const PageSize p = RecordingSurface::default_page();
        return o == Orientation::Landscape ? PageSize{p.height, p.width} : p;
    }
    void begin_document(Orientation) override { throw PrintError(reason_); }
    void begin_page(Orientation) override { throw PrintError(reason_); }
    void draw_text(const TextOp&) override { throw PrintError(reason_); }
    void draw_line(const LineOp&) override { throw PrintError(reason_); }
    void draw_image(const ImageOp&, const RasterImage&) override { throw PrintError(reason_); }
    void finish_document() override { throw PrintError(reason_); }
    void abort_document() noexcept override {}

private:
    std::string reason_;
};

struct Service {
    PrinterFactory factory;
    std::unique_ptr<PrintSurface> current;
};

Service& service() {
    static Service s;
    return s;
}

}  // namespace

std::unique_ptr<PrintSurface> make_unavailable_printer(std::string reason) {
    return std::make_unique<UnavailablePrinter>(std::move(reason));
}

PrintSurface& printer() {
    auto& s = service();
    if (!s.current) {
        if (s.factory) s.current = s.factory();
        if (!s.current) s.current = make_unavailable_printer("Nessuna stampante disponibile.");
    }
    return *s.current;
}

void set_printer_factory(PrinterFactory factory) {
    auto& s = service();
    s.current.reset();
    s.factory = std::move(factory);
}

std::unique_ptr<PrintSurface> replace_printer(std::unique_ptr<PrintSurface> surface) {
    auto& s = service();
    std::swap(s.current, surface);
    return surface;
}

}  // namespace qd::print
