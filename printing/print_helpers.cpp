#include "printing/print_helpers.h"

namespace qd::printing {

void centraincolonna(print::PrintSurface& p, const std::string& text, double base, double from, double to,
                     double y) {
    const std::string& shown = text == "0" ? std::string() : text;
    p.set_current_y(y);
    p.set_current_x(base + from + (to - from) / 2 - p.text_width(shown) / 2);
    p.print(shown);
}

}  // namespace qd::printing
