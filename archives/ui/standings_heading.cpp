/*
 * Builds the standings heading from a list of cells, each with its text, column span and line. One
 * formula turns column numbers into twips, and the painter converts these to pixel rectangles. The
 * team width enters only through that formula and the picture's width, so a wider team column
 * shifts the later cells without touching the list.
 */
#include "archives/ui/standings_heading.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

#include "platform/ui/twips.h"

namespace qd::archives::ui {

namespace {

constexpr double kGridLeft = 15;
constexpr double kValueWidth = 450;


}  // namespace

double standings_heading_column_left_twips(int col, double team_width_twips)
{
    // Past column 0, the team column comes first, then 450 twips per value column: at the designed
    // width column 2 starts at 15 + 1600 + 450 = 2065.
    if (col <= 0) return kGridLeft;
    return kGridLeft + team_width_twips + kValueWidth * (col - 1);
}

std::vector<StandingsHeadingCell> standings_heading_cells(bool english)
{
    using Line = StandingsHeadingCell::Line;
    std::vector<StandingsHeadingCell> cells{
        {0, 0, Line::Both, english ? "TEAMS" : "Squadre"},
        {1, 1, Line::Both, "Pt"},
        {2, 5, Line::Upper, english ? "MATCHES" : "Partite"},
        {6, 7, Line::Upper, english ? "GOALS" : "Gol"},
        {8, 10, Line::Upper, english ? "HOME" : "Casa"},
        {11, 12, Line::Upper, english ? "GOALS" : "Gol"},
        {13, 15, Line::Upper, english ? "AWAY" : "Trasferta"},
        {16, 17, Line::Upper, english ? "GOALS" : "Gol"},
    };
    // The letters of the legend beside the grid: played, won, drawn, lost,
    // goals for, goals against.
    static const char* const kLower[] = {"G", "V", "N", "P", "F", "S", "V", "N", "P", "F", "S", "V", "N", "P", "F", "S"};
    static const char* const kLowerEnglish[] = {"P", "W", "D", "L", "F", "A", "W", "D", "L", "F", "A",
                                                "W", "D", "L", "F", "A"};
    // Columns 2 to 17 read entries 0 to 15, so both letter arrays must keep 16 entries in column
    // order.
    for (int c = 2; c <= 17; ++c) cells.push_back({c, c, Line::Lower, english ? kLowerEnglish[c - 2] : kLower[c - 2]});
    return cells;
}

QPixmap standings_heading_picture(bool english, double team_width_twips)
{
    const int extra = qd::ui::twips_to_px(team_width_twips) - qd::ui::twips_to_px(standings_team_column_twips);
    // A team column narrower than designed does not shrink the picture.
    QPixmap pm(standings_heading_width_px + std::max(0, extra), standings_heading_height_px);
    pm.fill(standings_heading_back);
    QPainter p(&pm);
    QFont font("Arial");
    font.setPixelSize(standings_heading_letter_px);
    font.setBold(true);
    p.setFont(font);
    const int middle = standings_heading_height_px / 2;
    const int bottom = standings_heading_height_px - 1;
    for (const StandingsHeadingCell& cell : standings_heading_cells(english)) {
        const int left = qd::ui::twips_to_px(standings_heading_column_left_twips(cell.first_col, team_width_twips));
        // A span ends where the next column begins: 2 to 5 ends at column 6.
        const int right = qd::ui::twips_to_px(standings_heading_column_left_twips(cell.last_col + 1, team_width_twips));
        int top = 0;
        int low = bottom;
        if (cell.line == StandingsHeadingCell::Line::Upper) low = middle;
        if (cell.line == StandingsHeadingCell::Line::Lower) top = middle;
        // The one-pixel outline reaches one pixel beyond this width and height, so neighbours
        // share a border and the lowest line falls on the last pixel row.
        const QRect r(left, top, right - left, low - top);
        p.setPen(standings_heading_lines);
        p.drawRect(r);
        p.setPen(standings_heading_letters);
        p.drawText(r, Qt::AlignCenter, cell.text);
    }
    return pm;
}

}  // namespace qd::archives::ui
