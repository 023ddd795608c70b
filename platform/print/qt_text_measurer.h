#pragma once
// The text measurer of the real program: QFontMetricsF over the font the
// system resolves for a font name ("Courier New" falls back on a
// metric-compatible font such as Liberation Mono when it is not installed).
// Measures at a large reference size without hinting and scales linearly, so
// results are in points and independent of any device resolution. Advances are
// cached per font (name, bold, italic) and character.
// Needs a QGuiApplication.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/print/text_measurer.h"

class QFont;

namespace qd::print {

class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;
    FontMetrics metrics(const FontSpec& font) const override;
    double width(const FontSpec& font, std::string_view utf8) const override;

    // The font the system uses for a font spec (family resolved, size in points).
    static QFont resolve_font(const FontSpec& font);

private:
    struct Face;
    const Face& face(const FontSpec& font) const;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, std::unique_ptr<Face>> faces_;
    mutable const Face* last_ = nullptr;
    mutable std::string last_name_;
    mutable bool last_bold_ = false, last_italic_ = false;
};

// Installs a QtTextMeasurer as the process-wide measurer (needs a QGuiApplication).
void install_qt_text_measurer();

}  // namespace qd::print
