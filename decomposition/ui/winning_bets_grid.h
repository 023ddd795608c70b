#pragma once
// The header of a betting window's winners grid (MSFlexGrid2), written at the
// start of each win check by both betting windows.
namespace qd::ui {
class FlexGrid;
}

namespace qd::decomposition::ui {

// inizializza_griglia_vincenti's grid steps: column widths 2000 and 3000
// twips, both columns centred, "Scommessa" and "Vincita" (translated) in row
// 0, the current cell left at row 0, column 1. The football window also
// writes its missing-results heading (missing_results_heading).
void inizializza_griglia_vincenti(qd::ui::FlexGrid& grid);

}  // namespace qd::decomposition::ui
