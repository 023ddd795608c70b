#include "platform/print/text_measurer.h"

namespace qd::print {

std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

FontMetrics MonospaceMeasurer::metrics(const FontSpec& font) const {
    return {font.size * kAscentEm, font.size * kDescentEm};
}

double MonospaceMeasurer::width(const FontSpec& font, std::string_view utf8) const {
    return static_cast<double>(utf8_length(utf8)) * font.size * kAdvanceEm;
}

namespace {
std::shared_ptr<const TextMeasurer>& installed() {
    static std::shared_ptr<const TextMeasurer> m;
    return m;
}
}  // namespace

const TextMeasurer& text_measurer() {
    static const MonospaceMeasurer fallback;
    const auto& m = installed();
    return m ? *m : fallback;
}

void set_text_measurer(std::shared_ptr<const TextMeasurer> measurer) {
    installed() = std::move(measurer);
}

}  // namespace qd::print
