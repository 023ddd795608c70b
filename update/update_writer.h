#pragma once
// Writing an update text (the reverse of update_text.h) and the row lines of
// its blocks from archive values: what the maker of the update file does.
#include <string>
#include <string_view>
#include <vector>

#include "archives/cup_archive.h"
#include "archives/league_layout.h"
#include "update/update_text.h"

namespace qd::update {

inline constexpr std::string_view default_first_line = "Quadrivo Orbis 2012 - aggiornamento archivi";

// The Windows-1252 bytes of `text` (values in UTF-8), lines ending in CR LF:
// `first_line`, the message lines (the message cut at its CR LF), the end
// marker, the header (block count, then the update date in double quotes),
// then each block: its header (name, R, C, series, season, teams; the texts
// in double quotes), its R row lines as they stand, the closing line "0".
// The block count written is the number of blocks. Throws UpdateError naming
// the block or row when the text could not be read back as written: a value
// or line with a character Windows-1252 does not hold, a header value with a
// double quote or a line break, a message line equal to the end marker, a row
// line with a line break, R not the number of row lines, a count beyond the
// grammar's bounds, an update date that is not dd/mm/yyyy, a row line or
// message line longer than the reader takes.
std::string format_update_text(const UpdateText& text, std::string_view first_line = default_first_line);

// Row elements joined by commas (element 0 first). Throws UpdateError when an
// element holds a comma or a line break (the row line has no quoting).
std::string join_row_elements(const std::vector<std::string>& elements);

// Column count C of a league block of `teams` teams: the identifier, c1..cK
// (K = 3T + 1) and the date fields d1..dM.
int league_block_columns(int teams);

// The row line of match day `day` for a league of `teams` teams: element 0
// and the identifier (not stored) both `row`, c1 the match day number, then
// for each match a = 1..T/2 its six cells (home, away, full-time home and
// away goals, half-time home and away goals) as the cells hold them (a cell
// without value: an empty element, which leaves the field without value),
// the remaining text fields of an odd T empty, then d1..dM: the date of match
// a as dd/mm/yyyy or empty. Throws UpdateError when the day holds more than
// T/2 matches or a cell cannot be written in a row line.
std::string league_row_line(int row, const archives::MatchDay& day, int teams);

// Column count of a cup block: every field of archivio.
inline constexpr int cup_block_columns = archives::cup_field_count;

// The row line of a cup match: element 0 and the identifier both `row`, then
// data (dd/mm/yyyy or empty), the twelve text cells in field order (squadraA
// ... gruppo; empty for no value), analizza as "Vero" or "Falso" (which the
// application does not store: a new row's analizza stays false).
std::string cup_row_line(int row, const archives::CupMatch& match);

}  // namespace qd::update
