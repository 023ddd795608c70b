#include "platform/print/print_helpers.h"

namespace qd::printing {

void centraincolonna(print::PrintSurface& p, const std::string& text, double base, double from, double to,
                     double y, LoneZero zero) {
    centraincolonna(p, text, base, from, to, y, TextCell{base + from, base + to}, zero);
}

void centraincolonna(print::PrintSurface& p, const std::string& text, double base, double from, double to,
                     double y, TextCell cell, LoneZero zero) {
    static const std::string empty;
    const std::string& shown = zero == LoneZero::Blank && text == "0" ? empty : text;
    print::print_in_cell(p, shown, cell.left, cell.right, y, print::CellAlign::Centre, base + from + (to - from) / 2);
}

}  // namespace qd::printing
