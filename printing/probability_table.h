#pragma once
// The probability tables of the football statistics grid: three landscape
// sections of event percentages (1: final result to under/over, 2:
// half-time/full-time, 3: exact scores), one ruled row per match, 48 rows a
// page under the page header, a title block and two header rows.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/print/print_surface.h"
#include "platform/print/page_header.h"

namespace qd::printing {

// One printed row: the match's league label and match day (0 for a cup
// match, printed empty), its teams (nullopt: Null) and the section's
// percentages in column order (nullopt: Null, an empty cell).
struct ProbabilityRow {
    std::string league_label;
    int match_day = 0;
    std::optional<std::string> home, away;
    std::vector<std::optional<float>> values;
};

// The rows in the current order of the working table, by 0-based position.
// The source reads the percentage fields `event_codes` of the section.
using ProbabilityRowSource = std::function<ProbabilityRow(std::size_t position)>;

struct HeaderCaption {
    std::string text;
    bool translated = false;
    int first_column = 1;  // event columns spanned, 1-based
    int last_column = 1;
};

struct ProbabilitySection {
    std::string title;                        // translated
    std::vector<int> event_codes;             // field per event column
    std::vector<HeaderCaption> groups;        // header row 1
    std::vector<HeaderCaption> columns;       // header row 2, one per column
    // Where "SERIE" and "PARTITE" stand in header row 1, in widths of "O"
    // from the left edge: sections 1 and 2 over their cells, section 3 further left.
    int serie_to = 10;
    int partite_from = 13;
    int columns_count() const { return static_cast<int>(event_codes.size()); }
};

// The handicap caption of section 1 from the two records of hnd.dat, in the
// printout's language: "Hnd C. (-1)" for the home team, "Hnd F.C. (1)" else.
std::string handicap_caption(const std::string& side, const std::string& value,
                             const Translator& translate = untranslated);

ProbabilitySection probability_section_1(const std::string& handicap_caption);
ProbabilitySection probability_section_2();
ProbabilitySection probability_section_3();

inline constexpr std::size_t probability_rows_per_page = 48;
inline constexpr double probability_column_factor = 5.475;

// Pages of a range of `rows` rows (at least one row).
std::size_t probability_table_pages(std::size_t rows);

// The text a percentage prints as: the number's own text with decimal comma
// (50, 45,5); empty for Null.
std::string probability_cell_text(const std::optional<float>& value);
// A team as its cell prints it: the whole name, which the cell fits (a
// smaller font, then cut with a mark); empty for Null.
std::string probability_team_text(const std::optional<std::string>& team);

// Prints positions first..last (1-based, inclusive; the caller checks
// 1 <= first <= last <= row count) as one print job. A printer failure
// abandons the job and propagates (PrintError).
void print_probability_table(print::PrintSurface& printer, const ProbabilitySection& section,
                             const ProbabilityRowSource& rows, std::size_t first, std::size_t last,
                             const Translator& translate = untranslated);

// The rows of the betting window's recordset over the working table, by
// position in its current order, with the per-match league labels and match
// days (indexed by field "171"). The recordset is left after the last row read.
ProbabilityRowSource working_table_rows(db::Recordset& grid_recordset, std::vector<std::string> match_league_label,
                                        std::vector<int> match_day_number, std::vector<int> event_codes);

// The key filter of the range boxes: digits and backspace pass.
bool range_box_accepts(int key_code);

}  // namespace qd::printing
