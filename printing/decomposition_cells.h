#pragma once
// What the decomposition windows' printouts add to the shared bet box
// (printing/betting_print.h): centring that prints a lone "0", the code text
// of a printed row, the Formula 1 And cell and the page label.
#include <cstdint>
#include <string>

#include "platform/print/print_surface.h"
#include "printing/betting_print.h"
#include "platform/print/page_header.h"

namespace qd::printing {

enum class DecompositionKindPrint { Football, Formula1 };

// centraincolonna of the decomposition windows: a lone "0" is printed.
void centra(print::PrintSurface& p, const std::string& text, double offset, double from, double to, double y);

// One row of an And box of the Formula 1 decomposition window: one cell
// 0-15 holding `value`.
double l_riga_a_f1(print::PrintSurface& p, const BoxMetrics& m, double x, double y, const std::string& value);

// The page label at the foot of the page: translated "Pagina n." and the
// page number as Str writes it (" 2").
void print_page_label(print::PrintSurface& p, const Translator& translate);

// The code text of a printed row: "0000" form, "..." for -1 (none) and 0.
std::string event_code_text(int code);

}  // namespace qd::printing
