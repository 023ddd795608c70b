#pragma once
// Measurement of printed text, in points, independent of any device resolution.
// Every backend of the printer object measures through the one process-wide
// measurer, so that a text has the same width in a recording, a PDF file and
// on paper, and page-break decisions made in tests are those that print.
#include <memory>
#include <string>
#include <string_view>

namespace qd::print {

struct FontSpec {
    std::string name = "Courier New";
    double size = 10.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Vertical metrics of a font at its size, in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double height() const { return ascent + descent; }  // one printed line
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics metrics(const FontSpec& font) const = 0;
    // Advance width of a UTF-8 text on one line, in points.
    virtual double width(const FontSpec& font, std::string_view utf8) const = 0;
};

// Metrics of Courier New (and of its metric-compatible substitutes such as
// Liberation Mono): every character advances 1229/2048 em; ascent 1705/2048 em,
// descent 615/2048 em. Needs no font files; used for every font when no other
// measurer is installed.
class MonospaceMeasurer : public TextMeasurer {
public:
    static constexpr double kAdvanceEm = 1229.0 / 2048.0;
    static constexpr double kAscentEm = 1705.0 / 2048.0;
    static constexpr double kDescentEm = 615.0 / 2048.0;
    FontMetrics metrics(const FontSpec& font) const override;
    double width(const FontSpec& font, std::string_view utf8) const override;
};

// The process-wide measurer (a MonospaceMeasurer until another is installed).
const TextMeasurer& text_measurer();
// Installs a measurer for the whole process; nullptr goes back to the default.
// Install it before creating surfaces: a surface measures through the measurer
// current at each call.
void set_text_measurer(std::shared_ptr<const TextMeasurer> measurer);

// Number of characters (code points) of a UTF-8 text; invalid bytes count one each.
std::size_t utf8_length(std::string_view utf8);

}  // namespace qd::print
