#pragma once
// Printing helpers shared by the printouts.
#include <string>

#include "platform/print/print_surface.h"
#include "platform/print/text_fit.h"

namespace qd::printing {

// A cell of a printed table, between two positions across (current units).
struct TextCell {
    double left = 0, right = 0;
};

// Prints text on line y centred between the columns base + from and
// base + to (its middle at base + from + (to - from) / 2), then ends the line.
// The text is fitted into its cell (print::fit_text): by default the cell is
// the span it is centred in; a printout that centres a text on a narrower
// span of a wider cell names the cell.
// A text that reads "0" prints as the empty text (the line still ends), as
// the betting windows want it; the decomposition windows print it as it
// stands (LoneZero::Print). Positions are in the printer's current scale.
enum class LoneZero { Blank, Print };
void centraincolonna(print::PrintSurface& printer, const std::string& text, double base, double from, double to,
                     double y, LoneZero zero = LoneZero::Blank);
void centraincolonna(print::PrintSurface& printer, const std::string& text, double base, double from, double to,
                     double y, TextCell cell, LoneZero zero = LoneZero::Blank);

}  // namespace qd::printing
