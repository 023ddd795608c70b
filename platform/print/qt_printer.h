#pragma once
// Backends of the printer object that draw with QPainter: the system's default
// printer (QPrinter), and PDF files (QPdfWriter) either at a given path or, on
// a machine without printers, as a new file per document in the program
// folder's "stampe" folder.
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/print/print_surface.h"

class QImage;
class QPainter;
class QPagedPaintDevice;

namespace qd::print {

// Common QPainter drawing of the Qt backends.
class PainterSurface : public PrintSurface {
public:
    ~PainterSurface() override;

protected:
    PainterSurface();
    // Opens the device for a new document whose first page has this
    // orientation; throws PrintError when it cannot.
    virtual QPagedPaintDevice* open_device(Orientation first) = 0;
    // After painting ended: keep (commit) or throw away the output; commit may
    // throw PrintError, discard must not throw.
    virtual void commit_device() = 0;
    virtual void discard_device() noexcept = 0;
    virtual void set_device_orientation(Orientation o) = 0;
    virtual double device_dpi() const = 0;

    void begin_document(Orientation o) override;
    void begin_page(Orientation o) override;
    void draw_text(const TextOp& op) override;
    void draw_line(const LineOp& op) override;
    void draw_image(const ImageOp& op, const RasterImage& image) override;
    void finish_document() override;
    void abort_document() noexcept override;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Writes each document to a PDF file. The file is written beside its final
// name and replaces it only when the document ends; an abandoned or failed
// document leaves no file. The path of each document comes from next_path,
// called when the document starts.
class PdfFileSurface : public PainterSurface {
public:
    // One fixed path (tests and checks); a further document replaces the file.
    explicit PdfFileSurface(std::filesystem::path path);
    explicit PdfFileSurface(std::function<std::filesystem::path()> next_path);
    ~PdfFileSurface() override;

    std::filesystem::path last_output_file() const override { return last_file_; }
    std::string output_name() const override;
    // Pages are A4 with margins of 6.35 mm.
    static PageSize a4_printable(Orientation o);

protected:
    PageSize page_size(Orientation o) const override { return a4_printable(o); }
    QPagedPaintDevice* open_device(Orientation first) override;
    void commit_device() override;
    void discard_device() noexcept override;
    void set_device_orientation(Orientation o) override;
    double device_dpi() const override;

private:
    struct Files;
    std::function<std::filesystem::path()> next_path_;
    std::unique_ptr<Files> files_;
    std::filesystem::path last_file_;
};

// A new PDF file per document in folder (created when missing), named
// "stampa_<date>_<time>.pdf" with a counter when the name is taken.
std::unique_ptr<PdfFileSurface> make_pdf_folder_surface(std::filesystem::path folder);

// The system's default printer.
class SystemPrinterSurface : public PainterSurface {
public:
    SystemPrinterSurface();
    ~SystemPrinterSurface() override;
    std::string output_name() const override;

protected:
    PageSize page_size(Orientation o) const override;
    QPagedPaintDevice* open_device(Orientation first) override;
    void commit_device() override;
    void discard_device() noexcept override;
    void set_device_orientation(Orientation o) override;
    double device_dpi() const override;

private:
    struct Device;
    std::unique_ptr<Device> d_;
};

// True when the system has at least one printer.
bool system_has_printer();

// Installs, for the whole program, the Qt text measurer and a printer factory
// that gives the system's default printer, or PDF files in
// program_dir/"stampe" when the machine has no printer. Needs a QGuiApplication.
void install_system_printer(const std::filesystem::path& program_dir);

// A window's image for print_image_page.
RasterImage to_raster_image(const QImage& image);

}  // namespace qd::print
