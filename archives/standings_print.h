#pragma once
// The standings printout: one ruled table of 18 columns on one portrait page
// under the common page header, the standings window's caption as title and a
// legend of the column abbreviations below the table. It prints the texts of
// the standings grid as they are shown; it computes nothing.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "archives/standings.h"
#include "platform/print/print_surface.h"
#include "platform/print/page_header.h"

namespace qd::archives {

inline constexpr int standings_columns = 18;
using StandingsGridRow = std::array<std::string, standings_columns>;

// The grid texts of standings rows: column 0 the name, 1..17 the values ("0"
// for a value not set).
std::vector<StandingsGridRow> standings_grid_rows(std::span<const StandingsRow> rows);

// Column bounds of the table, as offsets from its left edge x0 (the table is
// 88 character units wide): column c spans [column_from(c), column_to(c)].
double standings_column_from(int col);
double standings_column_to(int col);

// Prints the page: header (portrait), title, table and legend, then ends the
// document. The texts "SQUADRE", "Partite", "Casa" and "Trasferta" and the
// legend pass through `translate`, so an English page carries no Italian words. Throws print::PrintError when the printer fails; the
// document is then abandoned, not half printed.
void print_standings(print::PrintSurface& printer, const std::string& title, std::span<const StandingsGridRow> rows,
                     const printing::Translator& translate = printing::untranslated);

}  // namespace qd::archives
