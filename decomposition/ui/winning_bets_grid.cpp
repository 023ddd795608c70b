/*
 * Sizes a two-column winners grid and writes its header row from the values winning_bets_header
 * and winning_bets_captions supply.
 */
#include "decomposition/ui/winning_bets_grid.h"

#include "decomposition/winning_bets_header.h"
#include "platform/ui/flex_grid.h"
#include "shell/mod_var.h"

namespace qd::decomposition::ui {

void inizializza_griglia_vincenti(qd::ui::FlexGrid& grid) {
    const WinnersGridHeader header = winning_bets_header();
    const auto captions = winning_bets_captions([](const char* s) { return mod_var::translate_text(s); });
    // The cells of row 0 need two columns and a row to exist. A larger grid is left as it is, so
    // rows under the header stay.
    if (grid.Cols() < 2) grid.setCols(2);
    if (grid.Rows() < 1) grid.setRows(1);
    for (int c = 0; c < 2; ++c) {
        grid.setColWidth(c, header.column_widths_twips[static_cast<std::size_t>(c)]);
        grid.setColAlignment(c, header.column_alignment);
        grid.setTextMatrix(0, c, captions[static_cast<std::size_t>(c)]);
    }
    grid.setRow(header.current_row);
    grid.setCol(header.current_col);
}

}  // namespace qd::decomposition::ui
