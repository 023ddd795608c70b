/*
 * Prints driver rows as a ruled nine-column table, the whole range in one print job. The
 * page_start lambda draws the page header, foot number, titles and heading row and leaves y on the
 * heading row; the row loop steps y down one unit per row and calls the lambda again when a page
 * is full. Both share x0, y and the page count, and rows print in the font size the lambda set
 * last.
 */
#include "printing/f1_probability_table.h"

#include <algorithm>

#include "platform/print/print_helpers.h"

namespace qd::printing {

namespace {

// Column edges from the table's left side: column c runs from bounds[c] to bounds[c + 1], so
// column 2 spans 15 to 30. Nine columns need ten edges, and the last must equal f1_table_width,
// where the right border is drawn.
constexpr std::array<double, 10> bounds = {0, 10, 15, 30, 45, 60, 68, 76, 84, 92};
struct Heading {
    const char* text;
    bool translated;
};
// Every heading in the printout's language.
constexpr std::array<Heading, 9> headings = {{{"Campionato {Formula 1}", true},
                                              {"N.GP", true},
                                              {"Gran Premio", true},
                                              {"Pilota", true},
                                              {"Scuderia", true},
                                              {"Class.", true},
                                              {"Non Cl.", true},
                                              {"Vinc. GP", true},
                                              {"Pole Pos.", true}}};

}  // namespace

int print_f1_probability_table(print::PrintSurface& p, std::span<const F1ProbabilityRow> rows, std::size_t first,
                               std::size_t last, const Translator& translate) {
    print::PrintJob job(p);
    // Keeps rows[n - 1] inside the span. With no rows the loop is skipped, yet one page with
    // headings is printed and 1 returned.
    last = std::min(last, rows.size());
    double x0 = 0, y = 0;
    int pages = 0;

    auto page_start = [&] {
        ++pages;
        intestazione_licenza(p, true, translate);
        // Printing the number at the foot moves the cursor, so the position below the header is
        // kept and restored.
        const double top = p.current_y();
        const std::string number = translate("Pagina n.") + " " + std::to_string(p.page());
        p.set_current_y(p.scale_height() - 2);
        p.set_current_x(p.scale_width() / 2 - p.text_width(number) / 2);
        p.print(number);
        p.set_current_y(top);
        x0 = p.scale_width() / 2 - f1_table_width / 2;
        y = p.current_y();
        p.set_font_size(12);
        p.set_font_bold(true);
        centraincolonna(p, translate("Tabulato Probabilità Eventi"), 0, x0, x0 + f1_table_width, y);
        p.set_font_size(10);
        p.set_font_bold(false);
        p.set_font_underline(true);
        y += 1.5;
        centraincolonna(p, translate("Valori Espressi in Percentuale"), 0, x0, x0 + f1_table_width, y);
        p.set_font_underline(false);
        p.print();
        y = p.current_y();
        p.set_draw_width(8);
        p.line(x0, y, x0 + f1_table_width, y);
        p.line(x0, y + 1, x0 + f1_table_width, y + 1);
        for (double b : bounds) p.line(x0 + b, y, x0 + b, y + 1);
        p.set_font_size(8);
        for (std::size_t c = 0; c < headings.size(); ++c) {
            const std::string text = headings[c].translated ? translate(headings[c].text) : headings[c].text;
            centraincolonna(p, text, 0, x0 + bounds[c], x0 + bounds[c + 1], y + 0.125);
        }
    };

    page_start();
    bool page_has_row = false;
    for (std::size_t n = first; n <= last; ++n) {
        y += 1;
        // A row's lower edge must stay 3 units above the page end, clear of the number: at height
        // 60 a row may start at 56, not 57. Without page_has_row, a very short page would be left
        // with headings alone.
        if (y + 1 > p.scale_height() - 3 && page_has_row) {
            p.new_page();
            page_start();
            page_has_row = false;
            y += 1;
        }
        const auto& row = rows[n - 1];
        p.set_draw_width(1);
        p.line(x0, y, x0 + f1_table_width, y);
        p.line(x0, y + 1, x0 + f1_table_width, y + 1);
        p.set_draw_width(4);
        for (std::size_t b = 1; b + 1 < bounds.size(); ++b) p.line(x0 + bounds[b], y, x0 + bounds[b], y + 1);
        p.set_draw_width(8);
        p.line(x0, y, x0, y + 1);
        p.line(x0 + f1_table_width, y, x0 + f1_table_width, y + 1);
        for (std::size_t c = 0; c < 9; ++c) {
            p.set_font_bold(c < 5);
            centraincolonna(p, row[c], 0, x0 + bounds[c], x0 + bounds[c + 1], y + 0.125);
        }
        p.set_font_bold(false);
        page_has_row = true;
    }
    job.end_doc();
    return pages;
}

}  // namespace qd::printing
