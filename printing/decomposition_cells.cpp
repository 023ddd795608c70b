/*
 * Small drawing and text helpers for the decomposition printouts; the drawing ones move the
 * surface's cursor or font size and do not restore them.
 */
#include "printing/decomposition_cells.h"

#include "platform/runtime/text_format.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

void centra(print::PrintSurface& p, const std::string& text, double offset, double from, double to, double y) {
    centraincolonna(p, text, offset, from, to, y, LoneZero::Print);
}

// Returns the bottom of the row, which is the y for the next one.
double l_riga_a_f1(print::PrintSurface& p, const BoxMetrics& m, double x, double y, const std::string& value) {
    p.set_font_size(8);
    const double bottom = y + m.row();
    p.line(x, y, x, bottom);
    p.line(x + m.w[15], y, x + m.w[15], bottom);
    centra(p, value, 0, x, x + m.w[15], y + 0.125 * m.h);
    return bottom;
}

// Leaves the cursor at the foot of the page, so a caller that prints on must save and restore its
// y.
void print_page_label(print::PrintSurface& p, const Translator& translate) {
    const std::string label = translate("Pagina n.") + rt::str(static_cast<long long>(p.page()));
    p.set_current_y(p.scale_height() - 2);
    p.set_current_x(p.scale_width() / 2 - p.text_width(label) / 2);
    p.print(label);
}

std::string event_code_text(int code) {
    if (code == -1 || code == 0) return "...";
    return rt::format_number(code, "0000");
}

}  // namespace qd::printing
