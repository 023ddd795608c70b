/*
 * Walks the links in order and prints for each a title, its panels as columns beside the list of
 * matches or drivers, a line of texts per panel and the range of its panels that may hold, then
 * closes with the admitted totals. The drawing position lives in x, y and y_top, which the small
 * local functions share and change, so their order matters: page_fit may start a page,
 * match_column then draws the left column and sets y_top, and the panels hang from y_top. Links,
 * panels and events count from 1 in the condition tables, while the rows given for printing count
 * from 0.
 */
#include "printing/decomposition_links.h"

#include <algorithm>

#include "platform/print/text_fit.h"
#include "platform/runtime/text_format.h"

namespace qd::printing {

namespace {

using Kind = DecompositionKindPrint;

// Element 0 of link_panel_counts is the number of links and elements from 1 on are the panels of
// each link. The clamp keeps later table indexes within kMaxLinks.
int link_count(const LinkPrintInput& in) {
    if (!in.tables) return 0;
    return std::clamp<int>(in.tables->link_panel_counts[0], 0, betting::kMaxLinks);
}

// Reads the tables without testing the pointer, so it may be called only for a link that
// link_count has counted.
int panel_count(const LinkPrintInput& in, int l) {
    return std::clamp<int>(in.tables->link_panel_counts[static_cast<std::size_t>(l)], 0, betting::kMaxPanels);
}

std::string number(long long v) { return rt::cstr(v); }

}  // namespace

// A hit count k is admitted when entry k of the table holds k itself. With 0, 2 and 5 admitted the
// list reads "0,2,5".
std::string admitted_text(const LinkPrintInput& in, int l, int p, const Translator& tr) {
    std::string text = tr("AND N.") + std::string(p < 10 ? " " : "") + number(p) + "  ";
    text += tr("Ammessi:") + " ";
    // The text already holds its caption, so a flag and not an emptiness test decides about the
    // comma.
    bool first = true;
    for (int k = 0; k <= 13; ++k) {
        if (in.tables->admitted_hit_counts[static_cast<std::size_t>(l)][static_cast<std::size_t>(p)]
                                          [static_cast<std::size_t>(k)] != k)
            continue;
        if (!first) text += ",";
        text += number(k);
        first = false;
    }
    return text;
}

// Uses the same "entry k holds k" test, but a comma follows each number, the last one too: runs 1
// and 3 give "1,3,". With none admitted the caption stands alone.
std::string runs_text(const LinkPrintInput& in, int l, int p, const Translator& tr) {
    std::string text = tr("Consecutivi:") + " ";
    for (int k = 0; k <= 13; ++k)
        if (in.tables->admitted_run_lengths[static_cast<std::size_t>(l)][static_cast<std::size_t>(p)]
                                           [static_cast<std::size_t>(k)] == k)
            text += number(k) + ",";
    return text;
}

void print_link_conditions(print::PrintSurface& p, const LinkPrintInput& in, double y, const Translator& tr) {
    const BoxMetrics m = BoxMetrics::measure(p);
    auto W = [&](int n) { return m.w[static_cast<std::size_t>(n)]; };
    const double h = m.h;
    // Capped because the row number also indexes the event dimension of and_panel_events.
    const int n = static_cast<int>(std::min<std::size_t>(in.rows.size(), betting::kMaxRows));
    const double sw = p.scale_width();
    const double sh = p.scale_height();
    const bool football = in.kind == Kind::Football;

    // The width is measured in the current font, so the font size must be set before the call.
    auto centred_line = [&](const std::string& text) {
        p.set_current_x(sw / 2 - p.text_width(text) / 2);
        p.print(text);
    };
    double x = 4;
    // Moves y below the new page's header and x back to the left margin; a caller in the middle of
    // a table must draw the match column again.
    auto new_page = [&] {
        p.new_page();
        intestazione_licenza(p, true, tr);
        y = p.current_y();
        x = 4;
    };
    double y_top = y;
    // The heading goes one row above y, so the caller leaves room there. Afterwards y is below the
    // last row, x is where the first panel starts and y_top is the line to which each panel
    // returns.
    auto match_column = [&] {
        centra(p, football ? tr("Partite") : tr("Piloti"), 0, x, x + W(30), y - h);
        y_top = y;
        p.line(x, y, x + W(30), y);
        for (int i = 0; i < n; ++i) y = l_partite(p, m, x, y, in.rows[static_cast<std::size_t>(i)].match, false, LoneZero::Print);
        p.line(x, y, x + W(30), y);
        x += W(35);
    };
    // Keeps a block of n rows with its headings on one page. With h = 4, n = 10 and a page height
    // of 280, a new page starts once y passes 280 - 53 + 3 = 230.
    auto page_fit = [&] {
        if (y > sh - h * (n + 3.25) + 3) new_page();
    };

    // Section title.
    p.set_current_y(y);
    p.set_font_size(12);
    centred_line(tr("--------------- Quadri And/Link ---------------"));
    y = p.current_y() + 1.25;
    p.set_font_size(8);
    x = 4;

    const int links = link_count(in);
    for (int l = 1; l <= links; ++l) {
        const int panels = panel_count(in, l);
        page_fit();
        p.set_font_size(12);
        p.set_current_y(y);
        centred_line(tr("Link n.") + rt::str(static_cast<long long>(l)));
        y = p.current_y() + 2;
        p.set_font_size(8);
        match_column();
        for (int d = 1; d <= panels; ++d) {
            // The previous column left y at its foot; going back to y_top puts this panel level
            // with the matches.
            y = y_top;
            centra(p, tr("AND N.") + rt::str(static_cast<long long>(d)), 0, x, x + W(15), y - h);
            p.line(x, y, x + W(15), y);
            for (int i = 1; i <= n; ++i) {
                const LinkPrintRow& row = in.rows[static_cast<std::size_t>(i - 1)];
                const std::int16_t in_panel = in.tables->and_panel_events[static_cast<std::size_t>(l)]
                                                                 [static_cast<std::size_t>(d)]
                                                                 [static_cast<std::size_t>(i)];
                // Zero and kUnset both mean that the event is not in this panel.
                const bool member = in_panel != 0 && in_panel != betting::kUnset;
                std::string type, value;
                if (football) {
                    type = member ? row.event_type : "";
                    value = member ? row.event_value : "";
                    // In football a member without a text shows the same dots as an event outside
                    // the panel.
                    if (type.empty()) type = " . . . ";
                    if (value.empty()) value = "...";
                } else if (member) {
                    // The comparison is with the stored text, before any translation.
                    value = row.event_value == "Non Classificato" ? "Non Classif." : row.event_value;
                } else {
                    value = " . . . . . . ";
                }
                y = football ? l_riga_a(p, m, x, y, type, value, LoneZero::Print) : l_riga_a_f1(p, m, x, y, value);
            }
            p.line(x, y, x + W(15), y);
            x += W(20);
            // Four panels fit beside one match column. With six, panels 5 and 6 go under a
            // repeated column; with exactly four, the second test avoids an empty repeat.
            if (d % 4 == 0 && d != panels) {
                y += 2;
                page_fit();
                p.set_font_size(8);
                x = 4;
                match_column();
            }
        }
        x = 4;
        p.set_current_y(y + 2);
        for (int d = 1; d <= panels; ++d) {
            if (p.current_y() > sh - 3.5 * h) {
                new_page();
                p.set_current_y(y);
            }
            p.set_font_size(8);
            y = p.current_y();
            // Both texts share one line: hit counts up to W(50), runs from there to the page edge.
            print::print_in_cell(p, admitted_text(in, l, d, tr), x + 1, x + W(50), y, print::CellAlign::Left, x + 1);
            print::print_in_cell(p, runs_text(in, l, d, tr), x + W(50), p.scale_width(), y, print::CellAlign::Left,
                                 x + W(50));
            p.set_current_y(y + 2 * h - 0.5);
        }
        p.set_current_y(p.current_y() + 0.5);
        if (p.current_y() > sh - 4) {
            new_page();
            p.set_current_y(y);
        }
        p.set_font_size(12);
        p.set_current_x(4);
        const auto& range = in.tables->link_hold_range[static_cast<std::size_t>(l)];
        const std::string lo = number(range[0]), hi = number(range[1]);
        p.print(tr("Quadri AND ammessi per il Link n.") + rt::str(static_cast<long long>(l)) + " " + tr("da") + " " + lo +
                " " + tr("a") + " " + hi);
        p.line(sw / 2 - 45, p.current_y(), sw / 2 + 45, p.current_y());
        y += 4;
    }

    // Admitted totals.
    p.set_font_size(12);
    p.print();
    p.print();
    if (p.current_y() > sh - 5) {
        new_page();
        p.set_current_y(y);
    }
    p.line(sw / 2 - 45, p.current_y(), sw / 2 + 45, p.current_y());
    p.set_current_y(p.current_y() + 0.75);
    p.set_font_size(12);
    p.set_current_x(4);
    const std::string label = tr("Totale Link Ammessi:") + " ";
    // Printing the label moves to the next line, so its height and its width at 12 points are kept
    // to set the list beside it in the smaller font.
    const double ty = p.current_y();
    const double label_width = p.text_width(label);
    p.print(label);
    std::string totals;
    // Starts at 0 because having no link satisfied can itself be an admitted total. With three
    // links and totals 0 and 2 admitted, "0,2" is printed.
    for (int b = 0; b <= links; ++b) {
        if (in.tables->admitted_link_totals(b) != b) continue;
        if (!totals.empty()) totals += ",";
        totals += number(b);
    }
    p.set_font_size(10);
    p.set_current_x(4 + label_width);
    p.set_current_y(ty);
    p.print(totals);
    p.set_current_y(p.current_y() + 0.5);
    p.line(sw / 2 - 45, p.current_y(), sw / 2 + 45, p.current_y());
    p.print();
    p.print();
}

}  // namespace qd::printing
