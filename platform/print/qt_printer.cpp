#include "platform/print/qt_printer.h"

#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <optional>
#include <system_error>

#include "platform/print/printer_service.h"
#include "platform/print/qt_text_measurer.h"

namespace qd::print {

namespace {

QString to_qstring(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(u8.data()), static_cast<qsizetype>(u8.size()));
}

std::string to_utf8(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

QPageLayout::Orientation to_qt(Orientation o) {
    return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

constexpr double kMarginMm = 6.35;

}  // namespace

// ---------------------------------------------------------------------------
// PainterSurface

struct PainterSurface::State {
    QPainter painter;
    bool painting = false;
    double scale = 1.0;  // device pixels per point
    std::optional<FontSpec> font;
    int pen_dots = -1;
    bool pen_box = false;
};

PainterSurface::PainterSurface() : s_(std::make_unique<State>()) {}
PainterSurface::~PainterSurface() = default;

void PainterSurface::begin_document(Orientation o) {
    QPagedPaintDevice* device = open_device(o);
    if (!s_->painter.begin(device)) throw PrintError("Impossibile avviare la stampa.");
    s_->painting = true;
    s_->scale = device_dpi() / kPointsPerInch;
    s_->font.reset();
    s_->pen_dots = -1;
    s_->painter.setRenderHint(QPainter::Antialiasing, true);
    s_->painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterSurface::begin_page(Orientation o) {
    set_device_orientation(o);
    auto* device = static_cast<QPagedPaintDevice*>(s_->painter.device());
    if (!device || !device->newPage()) throw PrintError("Impossibile iniziare una nuova pagina di stampa.");
}

void PainterSurface::draw_text(const TextOp& op) {
    QPainter& p = s_->painter;
    if (!s_->font || !(*s_->font == op.font)) {
        QFont f = QtTextMeasurer::resolve_font(op.font);
        p.setFont(f);
        s_->font = op.font;
    }
    const double k = s_->scale;
    const QString text = QString::fromUtf8(op.text.data(), static_cast<qsizetype>(op.text.size()));
    if (!op.transparent) {
        const double h = text_measurer().metrics(op.font).height();
        p.fillRect(QRectF(op.x_pt * k, op.y_pt * k, op.width_pt * k, h * k), Qt::white);
    }
    if (s_->pen_dots != -2) {
        p.setPen(Qt::black);
        s_->pen_dots = -2;  // text pen
    }
    p.drawText(QPointF(op.x_pt * k, op.baseline_pt * k), text);
}

void PainterSurface::draw_line(const LineOp& op) {
    QPainter& p = s_->painter;
    const double k = s_->scale;
    if (s_->pen_dots != op.draw_width || s_->pen_box != op.box) {
        QPen pen(Qt::black, op.pen_pt * k, Qt::SolidLine, op.box ? Qt::SquareCap : Qt::RoundCap,
                 Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        s_->pen_dots = op.draw_width;
        s_->pen_box = op.box;
    }
    const QPointF a(op.x1_pt * k, op.y1_pt * k), b(op.x2_pt * k, op.y2_pt * k);
    if (op.box)
        p.drawRect(QRectF(a, b).normalized());
    else
        p.drawLine(a, b);
}

void PainterSurface::draw_image(const ImageOp& op, const RasterImage& image) {
    const QImage img(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                     image.width * 4, QImage::Format_ARGB32);
    const double k = s_->scale;
    s_->painter.drawImage(QRectF(op.x_pt * k, op.y_pt * k, op.width_pt * k, op.height_pt * k), img);
}

void PainterSurface::finish_document() {
    const bool ok = s_->painter.end();
    s_->painting = false;
    if (!ok) {
        discard_device();
        throw PrintError("Errore della stampante: il documento non è stato completato.");
    }
    commit_device();
}

void PainterSurface::abort_document() noexcept {
    if (s_->painting) {
        s_->painter.end();
        s_->painting = false;
    }
    discard_device();
}

// ---------------------------------------------------------------------------
// PdfFileSurface

struct PdfFileSurface::Files {
    std::filesystem::path path;
    QSaveFile file;
    std::unique_ptr<QPdfWriter> writer;
};

PdfFileSurface::PdfFileSurface(std::filesystem::path path)
    : next_path_([p = std::move(path)] { return p; }) {}

PdfFileSurface::PdfFileSurface(std::function<std::filesystem::path()> next_path)
    : next_path_(std::move(next_path)) {}

PdfFileSurface::~PdfFileSurface() { abandon_open_document(); }

std::string PdfFileSurface::output_name() const {
    return last_file_.empty() ? std::string("PDF") : to_utf8(last_file_);
}

PageSize PdfFileSurface::a4_printable(Orientation o) {
    constexpr double mm = kPointsPerInch / 25.4;
    const PageSize p{(210.0 - 2 * kMarginMm) * mm, (297.0 - 2 * kMarginMm) * mm};
    return o == Orientation::Landscape ? PageSize{p.height, p.width} : p;
}

QPagedPaintDevice* PdfFileSurface::open_device(Orientation first) {
    discard_device();
    std::filesystem::path path = next_path_();
    files_ = std::make_unique<Files>();
    files_->path = path;
    files_->file.setFileName(to_qstring(path));
    if (!files_->file.open(QIODevice::WriteOnly)) {
        const std::string why = files_->file.errorString().toStdString();
        files_.reset();
        throw PrintError("Impossibile scrivere il file di stampa", to_utf8(path) + ": " + why);
    }
    files_->writer = std::make_unique<QPdfWriter>(&files_->file);
    QPdfWriter& w = *files_->writer;
    w.setResolution(1200);
    w.setTitle(QStringLiteral("Quadrivo Orbis 2012"));
    w.setCreator(QStringLiteral("Quadrivo Orbis 2012"));
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), to_qt(first),
                                QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    return &w;
}

void PdfFileSurface::set_device_orientation(Orientation o) {
    if (files_ && files_->writer) files_->writer->setPageOrientation(to_qt(o));
}

double PdfFileSurface::device_dpi() const { return files_ && files_->writer ? files_->writer->resolution() : 1200; }

void PdfFileSurface::commit_device() {
    if (!files_) return;
    files_->writer.reset();
    const bool ok = files_->file.commit();
    const std::filesystem::path path = files_->path;
    const std::string why = files_->file.errorString().toStdString();
    files_.reset();
    if (!ok) throw PrintError("Impossibile scrivere il file di stampa", to_utf8(path) + ": " + why);
    last_file_ = path;
}

void PdfFileSurface::discard_device() noexcept {
    if (!files_) return;
    files_->writer.reset();
    files_->file.cancelWriting();
    files_.reset();  // QSaveFile removes its temporary file
}

std::unique_ptr<PdfFileSurface> make_pdf_folder_surface(std::filesystem::path folder) {
    return std::make_unique<PdfFileSurface>([folder = std::move(folder)]() -> std::filesystem::path {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw PrintError("Impossibile creare la cartella delle stampe", to_utf8(folder) + ": " + ec.message());
        const std::string stamp = QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString();
        std::filesystem::path p = folder / ("stampa_" + stamp + ".pdf");
        for (int n = 2; std::filesystem::exists(p, ec); ++n)
            p = folder / ("stampa_" + stamp + "_" + std::to_string(n) + ".pdf");
        return p;
    });
}

// ---------------------------------------------------------------------------
// SystemPrinterSurface

struct SystemPrinterSurface::Device {
    QPrinter printer{QPrinterInfo::defaultPrinter(), QPrinter::HighResolution};
};

SystemPrinterSurface::SystemPrinterSurface() : d_(std::make_unique<Device>()) {
    d_->printer.setDocName(QStringLiteral("Quadrivo Orbis 2012"));
    d_->printer.setFullPage(false);
}

SystemPrinterSurface::~SystemPrinterSurface() { abandon_open_document(); }

std::string SystemPrinterSurface::output_name() const { return d_->printer.printerName().toStdString(); }

PageSize SystemPrinterSurface::page_size(Orientation o) const {
    QPageLayout layout = d_->printer.pageLayout();
    layout.setOrientation(to_qt(o));
    const QRectF r = layout.paintRect(QPageLayout::Point);
    return {r.width(), r.height()};
}

QPagedPaintDevice* SystemPrinterSurface::open_device(Orientation first) {
    if (!d_->printer.isValid()) throw PrintError("Nessuna stampante disponibile.");
    d_->printer.setPageOrientation(to_qt(first));
    return &d_->printer;
}

void SystemPrinterSurface::commit_device() {
    if (d_->printer.printerState() == QPrinter::Error)
        throw PrintError("Errore della stampante: il documento non è stato completato.");
}

void SystemPrinterSurface::discard_device() noexcept {
    if (d_->printer.printerState() == QPrinter::Active) d_->printer.abort();
}

void SystemPrinterSurface::set_device_orientation(Orientation o) { d_->printer.setPageOrientation(to_qt(o)); }

double SystemPrinterSurface::device_dpi() const { return d_->printer.resolution(); }

// ---------------------------------------------------------------------------

bool system_has_printer() { return !QPrinterInfo::availablePrinters().isEmpty(); }

void install_system_printer(const std::filesystem::path& program_dir) {
    install_qt_text_measurer();
    set_printer_factory([program_dir]() -> std::unique_ptr<PrintSurface> {
        if (system_has_printer()) return std::make_unique<SystemPrinterSurface>();
        return make_pdf_folder_surface(program_dir / "stampe");
    });
}

RasterImage to_raster_image(const QImage& image) {
    RasterImage r;
    if (image.isNull()) return r;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    r.width = img.width();
    r.height = img.height();
    r.dots_per_inch = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
    r.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::copy(row, row + r.width, r.pixels.begin() + static_cast<std::ptrdiff_t>(y) * r.width);
    }
    return r;
}

}  // namespace qd::print
