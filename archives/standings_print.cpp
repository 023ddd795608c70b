#include "archives/standings_print.h"

#include "platform/print/print_helpers.h"

namespace qd::archives {

namespace {

constexpr double kTableWidth = 88.0;
constexpr double kRowStep = 1.5;

struct GroupHeading {
    const char* text;
    double from, to;
    bool translated;
};

constexpr GroupHeading kGroups[] = {
    {"Partite", 24, 40, true}, {"Gol", 40, 48, true},       {"Casa", 48, 60, true},
    {"Gol", 60, 68, true},     {"Trasferta", 68, 80, true}, {"Gol", 80, 88, true},
};

// Single-letter headings of columns 2..17, by the legend entry that
// explains each: the letter is the legend's, in the printout's language
// ("G = Giocate", in English "P = Played").
constexpr const char* kLetterLegends[] = {"G = Giocate", "V = Vinte", "N = Pareggiate", "P = Perse",
                                          "F = Fatti",   "S = Subiti", "V = Vinte",    "N = Pareggiate",
                                          "P = Perse",   "F = Fatti",  "S = Subiti",   "V = Vinte",
                                          "N = Pareggiate", "P = Perse", "F = Fatti",   "S = Subiti"};

// The text before " = " of a legend entry as translated.
std::string legend_letter(const char* legend, const printing::Translator& translate)
{
    const std::string t = translate(legend);
    const std::size_t eq = t.find(" =");
    if (eq != std::string::npos && eq > 0) return t.substr(0, eq);
    const std::string_view italian(legend);
    return std::string(italian.substr(0, italian.find(" =")));
}

struct LegendCell {
    double from, to;
    const char* text;
};

constexpr LegendCell kLegend[] = {
    {0, 12, "Pt = Punti"},  {12, 24, "G = Giocate"}, {24, 34, "V = Vinte"}, {34, 50, "N = Pareggiate"},
    {50, 63, "P = Perse"},  {63, 75, "S = Subiti"},  {75, 88, "F = Fatti"},
};

// Vertical rules i = 1..17 at 20 + 4i that run from the top edge (group
// borders, thick); the others start under the group headings (thin).
bool is_group_border(int i) { return i == 1 || i == 5 || i == 7 || i == 10 || i == 12 || i == 15 || i == 17; }

}  // namespace

std::vector<StandingsGridRow> standings_grid_rows(std::span<const StandingsRow> rows)
{
    std::vector<StandingsGridRow> out;
    out.reserve(rows.size());
    for (const StandingsRow& r : rows) {
        StandingsGridRow g;
        for (int c = 0; c < standings_columns; ++c) g[static_cast<std::size_t>(c)] = r.cell_text(c);
        out.push_back(std::move(g));
    }
    return out;
}

double standings_column_from(int col)
{
    if (col <= 0) return 0;
    if (col == 1) return 20;
    return 24 + 4.0 * (col - 2);
}

double standings_column_to(int col)
{
    if (col <= 0) return 20;
    return standings_column_from(col) + 4;
}

void print_standings(print::PrintSurface& p, const std::string& title, std::span<const StandingsGridRow> rows,
                     const printing::Translator& translate)
{
    using printing::centraincolonna;
    print::PrintJob job(p);

    printing::intestazione_licenza(p, true, translate);

    p.set_font_size(12);
    const double x0 = p.scale_width() / 2 - kTableWidth / 2;
    centraincolonna(p, title, 0, x0, x0 + kTableWidth, p.current_y());
    p.print();

    p.set_scale_mode(print::ScaleMode::Characters);
    const double y0 = p.current_y();
    const auto r_count = static_cast<double>(rows.size());
    const double y_bottom = y0 + kRowStep + kRowStep * (r_count + 1);

    // Horizontal rules: the top edge keeps the header's width (5).
    p.line(x0, y0, x0 + kTableWidth, y0);
    p.set_draw_width(4);
    p.line(x0 + 24, y0 + kRowStep, x0 + kTableWidth, y0 + kRowStep);
    p.set_draw_width(1);
    const std::size_t rules = rows.size() + 1;
    for (std::size_t i = 1; i <= rules; ++i) {
        p.set_draw_width(i == 1 || i == rules ? 4 : 1);
        const double y = y0 + kRowStep + kRowStep * static_cast<double>(i);
        p.line(x0, y, x0 + kTableWidth, y);
    }
    // Vertical rules.
    p.set_draw_width(4);
    p.line(x0, y0, x0, y_bottom);
    p.line(x0 + 20, y0, x0 + 20, y_bottom);
    for (int i = 1; i <= 17; ++i) {
        const double x = x0 + 20 + 4.0 * i;
        if (is_group_border(i)) {
            p.set_draw_width(4);
            p.line(x, y0, x, y_bottom);
        } else {
            p.set_draw_width(1);
            p.line(x, y0 + kRowStep, x, y_bottom);
        }
    }

    // Headings.
    p.set_font_size(12);
    centraincolonna(p, translate("SQUADRE"), x0, 0, 20, y0 + 1);
    centraincolonna(p, legend_letter("Pt = Punti", translate), x0, 20, 24, y0 + 1);
    for (const GroupHeading& g : kGroups)
        centraincolonna(p, g.translated ? translate(g.text) : std::string(g.text), x0, g.from, g.to, y0 + 0.25);
    for (int c = 2; c < standings_columns; ++c)
        centraincolonna(p, legend_letter(kLetterLegends[c - 2], translate), x0, standings_column_from(c),
                        standings_column_to(c), y0 + 1.75);

    // Cells. A team's name may go down to the readable minimum, so that a
    // long name prints whole in its column rather than smaller and cut
    // (shorter than the column, it is centred in it as before).
    p.set_font_size(10);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double y = y0 + 1.75 + kRowStep * static_cast<double>(r + 1);
        print::print_in_cell(p, rows[r][0], x0 + standings_column_from(0), x0 + standings_column_to(0), y,
                             print::CellAlign::Centre, std::nullopt, print::kMinReadablePoints);
        for (int c = 1; c < standings_columns; ++c)
            centraincolonna(p, rows[r][static_cast<std::size_t>(c)], x0, standings_column_from(c),
                            standings_column_to(c), y);
    }

    // Legend.
    p.print();
    p.print();
    const double y = p.current_y();
    p.line(x0, y - 0.25, x0 + kTableWidth, y - 0.25);
    p.line(x0, y + 1.25, x0 + kTableWidth, y + 1.25);
    p.line(x0, y - 0.25, x0, y + 1.25);
    for (const LegendCell& cell : kLegend) p.line(x0 + cell.to, y - 0.25, x0 + cell.to, y + 1.25);
    for (const LegendCell& cell : kLegend) centraincolonna(p, translate(cell.text), x0, cell.from, cell.to, y);

    job.end_doc();
}

}  // namespace qd::archives
