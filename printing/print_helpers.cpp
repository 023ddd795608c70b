/*
 * Centres a text between two columns by measuring it in the printer's current font, so callers
 * must set the font before the call.
 */
#include "printing/print_helpers.h"

namespace qd::printing {

void centraincolonna(print::PrintSurface& p, const std::string& text, double base, double from, double to,
                     double y, LoneZero zero) {
    static const std::string empty;
    const std::string& shown = zero == LoneZero::Blank && text == "0" ? empty : text;
    p.set_current_y(y);
    p.set_current_x(base + from + (to - from) / 2 - p.text_width(shown) / 2);
    p.print(shown);
}

}  // namespace qd::printing
