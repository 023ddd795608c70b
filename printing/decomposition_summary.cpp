/*
 * Lays out the summary as one block 90 units wide, with the event table on top, the groupings at
 * lower left and the amounts at lower right, and adds a page for the links when there are some.
 * Each section starts from the height where an earlier one ended: R closes the event table, S is
 * the line of both lower titles and Yg the first line below them. Columns are offsets from the
 * left edge L. Font, boldness and line width are printer state that carries over from step to
 * step, so moving a drawing call can change how it looks.
 */
#include "printing/decomposition_summary.h"

#include <algorithm>

#include "platform/print/text_measurer.h"
#include "printing/decomposition_cells.h"
#include "printing/decomposition_walker.h"

namespace qd::printing {

namespace {

// Shown in place of an amount whose text is empty.
constexpr const char* kUnread = " . . . ";

// Horizontal limits in units from the block's left edge, not from the page's.
struct Cell {
    double from, to;
};

}  // namespace

void print_decomposition_summary(print::PrintSurface& p, const DecompositionSummaryInput& in, const Translator& tr,
                                 MatchDateLookup* match_dates) {
    // The job spans the whole function; end_doc() at the bottom is reached only when no printing
    // call has thrown.
    print::PrintJob job(p);
    const bool football = in.kind == DecompositionKindPrint::Football;
    intestazione_licenza(p, true, tr);
    // Half the block's width left of the page centre: a page 190 wide gives L = 50 and a right
    // edge at 140.
    const double L = p.scale_width() / 2 - 45;
    // Measures a line at another size and puts the font size back, so it can be called between
    // printing steps.
    auto line_h = [&](double size) {
        const double keep = p.font_size();
        p.set_font_size(size);
        const double v = p.text_height("A");
        p.set_font_size(keep);
        return v;
    };
    const double l8 = line_h(8), l12 = line_h(12);
    auto rule = [&](double c1, double c2, double y) { p.line(L + c1, y, L + c2, y); };
    auto vrule = [&](double c, double y1, double y2) { p.line(L + c, y1, L + c, y2); };
    auto cell = [&](const std::string& text, Cell c, double y) { centra(p, text, L, c.from, c.to, y); };

    // 1. Title.
    p.set_font_size(12);
    p.set_current_x(L);
    // Taken before printing, because print moves the current height and the rule is placed from
    // the title's own line.
    const double T = p.current_y();
    p.print(tr("SISTEMA SCOMMESSE") + (in.system_name.empty() ? std::string() : ": " + in.system_name));
    rule(0, 90, T + l12 + 0.125);

    // 2. Event table.
    p.set_font_size(10);
    p.print();
    const double Yh = p.current_y();
    p.set_font_bold(true);
    struct Column {
        const char* heading;
        Cell cell;
    };
    // Each column begins where the one before it ends, so the separators further down need only
    // the left limits. The order must match that of the texts built for each row.
    const std::vector<Column> columns =
        football ? std::vector<Column>{{"DATA", {0, 10}},      {"PAL.", {10, 15}},    {"CODICE", {15, 22}},
                                       {"SERIE", {22, 38}},    {"PARTITE", {38, 65}}, {"TIPOLOGIA", {65, 75}},
                                       {"EVENTO", {75, 83}},   {"QUOTA", {83, 90}}}
                 : std::vector<Column>{{"CODICE", {0, 7}},   {"GRAN PREMIO", {7, 28}}, {"PILOTI", {28, 65}},
                                       {"EVENTO", {65, 83}}, {"QUOTA", {83, 90}}};
    for (const Column& c : columns) cell(tr(c.heading), c.cell, Yh);
    rule(0, 90, Yh - 0.125);
    rule(0, 90, Yh + 1);
    p.set_font_bold(false);
    p.set_draw_width(1);
    p.set_font_size(8);
    // At most 20 event rows are printed; further ones are left out.
    const int n = static_cast<int>(std::min<std::size_t>(in.rows.size(), 20));
    double R = Yh + 1;
    for (int i = 1; i <= n; ++i) {
        const DecompositionSummaryRow& row = in.rows[static_cast<std::size_t>(i - 1)];
        std::vector<std::string> texts;
        if (football) {
            // Stays empty when no date lookup was given; the rest of the row prints as usual.
            std::string date;
            if (match_dates)
                date = row.match_row              ? match_dates->match_date(*row.match_row)
                       : is_cup_label(row.series) ? match_dates->cup_date(row.series, row.match)
                                                  : match_dates->league_date(row.series, row.match);
            texts = {date, row.schedule, row.code, row.series, row.match, row.event_type, row.event_value, row.odds};
        } else {
            texts = {row.code, row.series, row.match, row.event_value, row.odds};
        }
        for (std::size_t c = 0; c < columns.size(); ++c) cell(texts[c], columns[c].cell, R + 0.125);
        R += 0.25 + l8;
        // The last rule is drawn thick to close the table, and that width carries over to the
        // frame and separators below.
        if (i == n) p.set_draw_width(4);
        rule(0, 90, R);
    }
    vrule(0, Yh - 0.125, R);
    vrule(90, Yh - 0.125, R);
    for (std::size_t c = 1; c < columns.size(); ++c) vrule(columns[c].cell.from, Yh - 0.125, R);

    // 3. Groupings table.
    p.set_current_y(R);
    p.print();
    p.print();
    const double S = p.current_y();
    // Football has a fourth column for the reduced counts, hence the wider table.
    const double gw = football ? 38 : 30;
    p.set_font_size(12);
    p.set_font_bold(true);
    p.set_current_x(L);
    p.print(tr("RAGGRUPPAMENTI"));
    p.set_draw_width(4);
    rule(0, gw, S + l12 + 0.125);
    p.set_font_size(10);
    p.print();
    const double Yg = p.current_y();
    const std::vector<Cell> gcells = football ? std::vector<Cell>{{0, 8}, {8, 18}, {18, 28}, {28, 38}}
                                              : std::vector<Cell>{{0, 10}, {10, 20}, {20, 30}};
    const char* gheadings[] = {"TIPO", "INTEGRALI", "FILTRATE", "RIDOTTE"};
    // The loop runs over the cells, so Formula 1, with three of them, never reaches the reduced
    // heading.
    for (std::size_t c = 0; c < gcells.size(); ++c) cell(tr(gheadings[c]), gcells[c], Yg);
    rule(0, gw, Yg - 0.125);
    rule(0, gw, Yg + 1);
    p.set_font_bold(false);
    p.set_draw_width(1);
    p.set_font_size(8);
    // Decides the whole layout below: which groups are listed, where the totals come from and
    // whether the reduction box appears.
    const bool reduction = football && caption_count(in.lblridotte12) > 0;
    double Rg = Yg + 1;
    int reduced_group = -1;
    for (int g = 0; g < 12; ++g) {
        const DecompositionSummaryGroup& gr = in.groups[static_cast<std::size_t>(g)];
        bool shown;
        if (reduction) {
            // With a reduction the ticks are ignored and a group is listed by its own reduced
            // count. The first such group is remembered for the totals line: if groups 3 and 5
            // have counts, it is 3.
            shown = caption_count(gr.reduced) > 0;
            if (shown && reduced_group < 0) reduced_group = g;
        } else {
            // Formula 1 also requires the tick box to be enabled; in football the tick alone is
            // enough.
            shown = gr.ticked && (football || gr.enabled);
        }
        if (!shown) continue;
        cell(gr.name, gcells[0], Rg + 0.125);
        cell(gr.integral, gcells[1], Rg + 0.125);
        cell(gr.filtered, gcells[2], Rg + 0.125);
        if (reduction) cell(gr.reduced, gcells[3], Rg + 0.125);
        Rg += 0.25 + l8;
        rule(0, gw, Rg);
    }
    p.set_draw_width(4);
    // Drawn over the last thin rule to close the table; the frame verticals use the same width.
    rule(0, gw, Rg);
    vrule(0, Yg - 0.125, Rg);
    vrule(gw, Yg - 0.125, Rg);
    vrule(football ? 39 : 35, Yg - 2.125, football ? 42.425 : 40.425);
    for (std::size_t c = 1; c < gcells.size(); ++c) vrule(gcells[c].from, Yg - 0.125, Rg);
    p.set_font_size(10);
    p.set_font_bold(true);
    cell(tr("TOTALE"), gcells[0], Rg + 0.125);
    p.set_font_bold(false);
    // With a reduction the integral and filtered totals are those of the remembered group, not the
    // window's overall totals, so that they stand beside the reduced total they belong to.
    if (reduction && reduced_group >= 0) {
        const DecompositionSummaryGroup& gr = in.groups[static_cast<std::size_t>(reduced_group)];
        cell(gr.integral, gcells[1], Rg + 0.125);
        cell(gr.filtered, gcells[2], Rg + 0.125);
        cell(in.lblridotte12, gcells[3], Rg + 0.125);
    } else {
        cell(in.lblint12, gcells[1], Rg + 0.125);
        cell(in.lblfiltrate12, gcells[2], Rg + 0.125);
    }

    // 4. Reduction box.
    if (reduction) {
        // Leaves room for the totals line, which is printed just below Rg.
        const double B = Rg + 3;
        p.set_font_bold(true);
        p.set_draw_width(4);
        rule(0, 38, B);
        cell(tr("TIPO DI RIDUZIONE APPLICATA"), {0, 38}, B);
        p.set_font_bold(false);
        cell("Min. " + in.reduction, {0, 38}, B + 1.125);
        p.set_draw_width(1);
        rule(0, 38, B + 1);
        p.set_draw_width(4);
        rule(0, 38, B + 2.125);
        vrule(0, B, B + 2.125);
        vrule(38, B, B + 2.125);
    }

    // 5. Data boxes.
    p.set_current_y(S);
    p.set_font_size(12);
    p.set_font_bold(true);
    p.set_current_x(L + 40);
    p.print(tr("RIEPILOGO DATI"));
    p.set_draw_width(4);
    rule(40, 90, S + l12 + 0.125);
    p.set_font_size(10);
    p.print();
    p.set_font_bold(true);
    // The suffix is added only to a real value: "12,50" becomes "12,50 €", while an empty text
    // gives the dots without a currency sign.
    auto or_dots = [](const std::string& v, const char* suffix) { return v.empty() ? std::string(kUnread) : v + suffix; };
    struct DataRow {
        std::string label, value;
        bool whole = false;  // label across the box
    };
    std::vector<std::vector<DataRow>> boxes(3);
    // With variable stakes there is no single amount to show, so one label takes the full width of
    // the first row.
    if (in.stake_list_visible)
        boxes[0].push_back({tr("Importo Unitario Scommessa"), in.unit_stake + " €"});
    else
        boxes[0].push_back({tr("Scommesse ad Importo Variabile"), "", true});
    boxes[0].push_back({tr("Tassa sulla Puntata (%)"), in.tax});
    boxes[0].push_back({"Bonus (%)", in.bonus});
    // An empty bet count prints as 0, unlike the amounts, which print as dots.
    boxes[0].push_back({in.bet_count_label, in.lblscomgen.empty() ? std::string("0") : in.lblscomgen});
    boxes[0].push_back({tr("Totale da pagare"), or_dots(in.total_to_pay, " €")});
    boxes[1].push_back({tr("Vincita Minima x Sing. Scomm."), or_dots(in.vinmin, " €")});
    boxes[1].push_back({tr("Resa Minima (%)"), or_dots(in.resamin, "")});
    boxes[1].push_back({tr(football ? "Vincita Massima  x Sing. Scomm." : "Vincita Massima x Sing. Scomm."),
                        or_dots(in.vinmax, " €")});
    boxes[1].push_back({tr("Resa Massima (%)"), or_dots(in.resamax, "")});
    boxes[2].push_back({tr("Totale Vincita Possibile - Importo"), or_dots(in.vinmaxott, " €")});
    boxes[2].push_back({football ? std::string(25, ' ') + tr("- Resa %") + " "
                                 : tr(std::string(25, ' ') + "- Resa %") + " ",
                        or_dots(in.resatotale, "")});
    // Rows are 1.125 apart and the last row of a box does not advance top. A first box of five
    // rows ends at Yg + 5.5 and the next starts its text at Yg + 6.75.
    double top = Yg;
    for (const auto& box : boxes) {
        const double box_top = top - 0.125;
        double middle_from = box_top;
        for (std::size_t r = 0; r < box.size(); ++r) {
            const DataRow& row = box[r];
            // The first row's upper rule is the box's thick frame; the later ones are thin
            // separators.
            p.set_draw_width(r == 0 ? 4 : 1);
            rule(40, 90, top - 0.125);
            p.set_font_bold(true);
            if (row.whole) {
                centra(p, row.label, L + 40, 0, 50, top);
                // The divider between labels and values starts below this row, so it does not cut
                // through the label.
                middle_from = top + 1.125 - 0.125;
            } else {
                centra(p, row.label, L + 40, 0, 35, top);
                p.set_font_bold(false);
                centra(p, row.value, L + 40, 35, 50, top);
            }
            if (r + 1 < box.size()) top += 1.125;
        }
        const double bottom = top + 1;
        p.set_draw_width(4);
        rule(40, 90, bottom);
        vrule(40, box_top, bottom);
        vrule(75, middle_from, bottom);
        vrule(90, box_top, bottom);
        top += 2.25;
    }

    // 6. Link page.
    if (in.links.tables && in.links.tables->link_panel_counts[0] > 0) {
        p.new_page();
        intestazione_licenza(p, true, tr);
        print_link_conditions(p, in.links, p.current_y(), tr);
    }
    job.end_doc();
}

}  // namespace qd::printing
