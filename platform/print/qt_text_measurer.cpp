#include "platform/print/qt_text_measurer.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <array>

#include "platform/print/print_error.h"

namespace qd::print {

namespace {
// Reference size of measurement in pixels: the em of most TrueType fonts is
// 2048 design units, so at this size advances are exact design values and
// scale linearly to any point size.
constexpr int kReferencePixels = 2048;

// Substitutes with the same metrics as the fonts printouts name.
QStringList substitutes(const QString& family) {
    if (family.compare("Courier New", Qt::CaseInsensitive) == 0)
        return {"Liberation Mono", "Cousine", "Courier New"};
    if (family.compare("Arial", Qt::CaseInsensitive) == 0) return {"Liberation Sans", "Arimo", "Arial"};
    if (family.compare("Times New Roman", Qt::CaseInsensitive) == 0)
        return {"Liberation Serif", "Tinos", "Times New Roman"};
    return {};
}

std::string key_of(const FontSpec& f) {
    std::string k = f.name;
    k += f.bold ? "|b" : "|-";
    k += f.italic ? "i" : "-";
    return k;
}
}  // namespace

struct QtTextMeasurer::Face {
    QFont font;  // at kReferencePixels
    double ascent_em = 0, descent_em = 0;
    std::array<double, 256> latin1{};  // advance in em of U+0000..U+00FF
    mutable std::unordered_map<char32_t, double> other;
    std::unique_ptr<QFontMetricsF> fm;

    double advance(char32_t c) const {
        if (c < 256) return latin1[c];
        auto it = other.find(c);
        if (it != other.end()) return it->second;
        const double a = fm->horizontalAdvance(QString::fromUcs4(&c, 1)) / kReferencePixels;
        other.emplace(c, a);
        return a;
    }
};

QFont QtTextMeasurer::resolve_font(const FontSpec& spec) {
    QFont f(QString::fromStdString(spec.name));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    const QString wanted = QString::fromStdString(spec.name);
    if (QFontInfo(f).family().compare(wanted, Qt::CaseInsensitive) != 0) {
        const QStringList families = QFontDatabase::families();
        for (const QString& s : substitutes(wanted)) {
            if (families.contains(s, Qt::CaseInsensitive)) {
                f.setFamily(s);
                break;
            }
        }
        if (wanted.contains("Courier", Qt::CaseInsensitive)) f.setStyleHint(QFont::Monospace);
    }
    f.setPointSizeF(spec.size > 0 ? spec.size : 10.0);
    return f;
}

QtTextMeasurer::QtTextMeasurer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw PrintError("text measurement needs a QGuiApplication");
}

QtTextMeasurer::~QtTextMeasurer() = default;

const QtTextMeasurer::Face& QtTextMeasurer::face(const FontSpec& spec) const {
    if (last_ && last_bold_ == spec.bold && last_italic_ == spec.italic && last_name_ == spec.name) return *last_;
    const std::string key = key_of(spec);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        auto face = std::make_unique<Face>();
        face->font = resolve_font(spec);
        face->font.setPixelSize(kReferencePixels);
        face->fm = std::make_unique<QFontMetricsF>(face->font);
        face->ascent_em = face->fm->ascent() / kReferencePixels;
        face->descent_em = face->fm->descent() / kReferencePixels;
        for (char32_t c = 0; c < 256; ++c)
            face->latin1[c] = c < 32 ? 0.0 : face->fm->horizontalAdvance(QChar(c)) / kReferencePixels;
        it = faces_.emplace(key, std::move(face)).first;
    }
    last_ = it->second.get();
    last_name_ = spec.name;
    last_bold_ = spec.bold;
    last_italic_ = spec.italic;
    return *last_;
}

FontMetrics QtTextMeasurer::metrics(const FontSpec& spec) const {
    std::lock_guard lock(mutex_);
    const Face& f = face(spec);
    return {f.ascent_em * spec.size, f.descent_em * spec.size};
}

double QtTextMeasurer::width(const FontSpec& spec, std::string_view s) const {
    std::lock_guard lock(mutex_);
    const Face& f = face(spec);
    double em = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0) c = b & 0x07, extra = 3;
        else if (b >= 0xE0) c = b & 0x0F, extra = 2;
        else if (b >= 0xC0) c = b & 0x1F, extra = 1;
        else if (b >= 0x80) c = 0xFFFD;  // stray continuation byte
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        em += f.advance(c);
    }
    return em * spec.size;
}

void install_qt_text_measurer() { set_text_measurer(std::make_shared<QtTextMeasurer>()); }

}  // namespace qd::print
