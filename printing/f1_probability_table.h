#pragma once
// The Formula 1 and motorbike probability table: the driver grid's rows as
// it shows them (championship, grand prix number, circuit, driver, team and
// the four events), portrait pages broken by the page height and numbered.
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "platform/print/print_surface.h"
#include "platform/print/page_header.h"

namespace qd::printing {

// Grid columns 0..8 of one driver row, as the grid shows them.
using F1ProbabilityRow = std::array<std::string, 9>;

inline constexpr double f1_table_width = 92;

// Prints grid data rows first..last (1-based, inclusive; `last` is lowered to
// the number of rows given) as one print job. Every page holds at least one
// row, even when the page is too short for the rule that breaks pages.
// Returns the number of pages. A printer failure abandons the job and
// propagates (PrintError).
int print_f1_probability_table(print::PrintSurface& printer, std::span<const F1ProbabilityRow> rows,
                               std::size_t first, std::size_t last, const Translator& translate = untranslated);

}  // namespace qd::printing
