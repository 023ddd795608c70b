#pragma once
// Printing helpers shared by the printouts.
#include <string>

#include "platform/print/print_surface.h"

namespace qd::printing {

// Prints text on line y centred between the columns base + from and
// base + to (its middle at base + from + (to - from) / 2), then ends the line.
// A text that reads "0" prints as the empty text (the line still ends), as
// the betting windows want it; the decomposition windows print it as it
// stands (LoneZero::Print). Positions are in the printer's current scale.
enum class LoneZero { Blank, Print };
void centraincolonna(print::PrintSurface& printer, const std::string& text, double base, double from, double to,
                     double y, LoneZero zero = LoneZero::Blank);

}  // namespace qd::printing
