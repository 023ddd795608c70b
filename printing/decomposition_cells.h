#pragma once
// The printed cells of the decomposition windows (and of the betting
// windows' football bet box): column widths measured once per document, the
// ruled match and And cells of the link printout, the 57-column bet box with
// its header, event rows and total lines, the page break of the development
// printouts and the sort of a bet's rows by event code.
//
// Every row routine takes the row's top y and returns the next row's top y
// (y + 1.25 h); the horizontal rules of a box are drawn by the caller.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/print/print_surface.h"
#include "printing/page_header.h"

namespace qd::printing {

// W(n), the printed width of n blanks, and h, the height of "A", in the
// current font at 8 points. Measured once per document: the font name and
// weight of the decomposition printouts never change within a document.
struct PrintMetrics {
    std::array<double, 201> widths{};  // W(0) = 0 .. W(200)
    double h = 0;

    double W(int n) const { return widths[static_cast<std::size_t>(n < 0 ? 0 : (n > 200 ? 200 : n))]; }
    // Measures on the surface's current font at 8 points; the font size is
    // left at 8 points.
    static PrintMetrics measure(print::PrintSurface& p);
};

// centraincolonna of the decomposition windows: a lone "0" is printed.
void centra(print::PrintSurface& p, const std::string& text, double offset, double from, double to, double y);

// One ruled cell 30 columns wide (left and right rules), text centred.
double l_partite(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text);

// One row of an And box. Football: two cells 0-10 and 10-15 holding text1
// and text2. Formula 1: one cell 0-15 holding text2 (text1 is not printed).
enum class DecompositionKindPrint { Football, Formula1 };
double l_riga_a(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text1,
                const std::string& text2, DecompositionKindPrint kind = DecompositionKindPrint::Football);

// --- the bet box (57 columns): header row, event rows, total lines
// Header row with top and bottom rules and the six titles ("Pal.",
// "Cod.", "Partite", "Tipologia", "Sel.", "Quota"; "Cod." and "Sel." as
// they stand).
double intestazione_scommessa(print::PrintSurface& p, const PrintMetrics& m, double x, double y,
                              const Translator& translate);
struct BoxRowTexts {
    std::string schedule, code, match, bet_type, event, odds;
};
double l_riga(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const BoxRowTexts& row);
// A total line: rules at columns 35 and 57, text ending W(1)/2 left of 57.
double l_riga_small(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text);

// Starts a new page when a box of n + 2 rows no longer fits below the current
// y: page header, the label "Pagina n." with the page number at the foot, the
// title "Sviluppo Scommesse" and an empty line. Returns 0 when the page goes
// on, otherwise the y at which printing continues (font left at 8 points).
double controllo_finepag(print::PrintSurface& p, const PrintMetrics& m, int n, const Translator& translate);

// The page label: translated "Pagina n." and the page number as Str writes it.
void print_page_label(print::PrintSurface& p, const Translator& translate);

// --- rows of one bet
struct BetRow {
    std::string schedule;
    std::int16_t event_code = -1;  // -1: none
    std::string match, event_type, event_value, odds;
};

// Quicksort of rows low..high by event code, descending; the pivot is the
// row at (low + high) / 2 rounded half to even; rows of equal code may change
// their order exactly as the window's sort does.
void ordina_SCOMMESSA(std::vector<BetRow>& rows, std::int64_t low, std::int64_t high);

// The code text of a printed row: "0000" form, "..." for -1 and 0.
std::string event_code_text(std::int16_t code);

}  // namespace qd::printing
