#pragma once
// Texts fitted into the cells of a printout. Every printout places its texts
// through these helpers, so that no text runs over the next column, across a
// rule or over another text, whatever the length of a team's name:
// - a text that fits its cell is printed where the printout wants it (centred
//   on its point, or against an edge), moved inside the cell when that place
//   would make it cross an edge;
// - a wider text is printed in a smaller font, in half points, down to three
//   quarters of the printout's size and never below kMinReadablePoints;
// - a text still too wide is cut to the cell and ends with kCutMark;
// - a number (digits with signs, separators, "%", "€") is never cut: at the
//   smallest font it is printed whole, and a cell too narrow for its number
//   is a fault of the layout, which the layout check of tests reports.
#include <optional>
#include <string>
#include <string_view>

#include "platform/print/print_surface.h"

namespace qd::print {

// The smallest font size a text is stepped down to, in points, and the
// smallest share of the printout's own size.
inline constexpr double kMinReadablePoints = 5.0;
inline constexpr double kMinStepShare = 0.75;
// The smallest size a text printed at `size` points is stepped down to.
double min_fitted_size(double size);
// What ends a text cut to its cell.
inline constexpr std::string_view kCutMark = "…";
// Room kept free between a text and each edge of its cell, in points.
inline constexpr double kCellPaddingPoints = 0.5;

// True for a text made of digits, blanks, signs, "." "," "%" "€" and "E"
// exponents, with at least one digit ("1.234,50", "  1,80", "-5,50%", "€ 3").
bool is_number_text(std::string_view text);

enum class CellAlign { Centre, Left, Right };

// Where and how a text is printed in a cell.
struct FittedText {
    std::string text;     // as printed: whole, or cut and ending with kCutMark
    double font_size = 0;  // points
    double x = 0;          // left edge, in the surface's current units
    double width = 0;      // in units
    bool stepped = false;  // printed in a smaller font than the surface's
    bool cut = false;
};

// Fits `text` into the cell [left, right] (current units) at the surface's
// current font. `anchor` is the point the printout wants: the text's middle
// for Centre, its left edge for Left, its right edge for Right; without one
// the middle or the edge of the cell.
// `smallest`: the size the text may be stepped down to, when a printout
// lets a column's texts go to the readable minimum (kMinReadablePoints)
// rather than min_fitted_size; never below kMinReadablePoints.
FittedText fit_text(const PrintSurface& p, std::string_view text, double left, double right,
                    CellAlign align = CellAlign::Centre, std::optional<double> anchor = std::nullopt,
                    std::optional<double> smallest = std::nullopt);

// Prints the fitted text on line y (a smaller font on the same baseline as
// the surface's font) and ends the line as PrintSurface::print
// does at the surface's own font (CurrentX 0, CurrentY one line of that font
// lower); the font size is left as it was.
void print_fitted(PrintSurface& p, const FittedText& fitted, double y);
// fit_text then print_fitted.
void print_in_cell(PrintSurface& p, std::string_view text, double left, double right, double y,
                   CellAlign align = CellAlign::Centre, std::optional<double> anchor = std::nullopt,
                   std::optional<double> smallest = std::nullopt);

}  // namespace qd::print
