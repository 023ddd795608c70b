#pragma once
// The two-line column headings drawn above the standings grid (the picture of
// imgtit): one picture in Italian, one in English. Their cells line up with
// the grid's columns (column 0 1600 twips, columns 1..17 450 twips each, the
// grid 15 twips from the picture's left edge).
#include <QColor>
#include <QPixmap>
#include <QString>

#include <vector>

namespace qd::archives::ui {

// One heading cell over grid columns first..last.
struct StandingsHeadingCell {
    int first_col = 0;
    int last_col = 0;
    enum class Line { Upper, Lower, Both } line = Line::Both;
    QString text;
};

// Size of the picture in pixels (9270 x 525 twips) with the team column at
// its designed width; a wider team column widens the picture by as much.
inline constexpr int standings_heading_width_px = 618;
inline constexpr int standings_heading_height_px = 35;
// The team column's designed width (twips); the window widens it to the
// longest team name of the league.
inline constexpr double standings_team_column_twips = 1600;

// The cells of the Italian or the English heading.
std::vector<StandingsHeadingCell> standings_heading_cells(bool english);

// Left edge of grid column `col` (0..18; 18 is the right edge of the last
// column) in the picture, in twips, with the team column `team_width_twips`
// wide.
double standings_heading_column_left_twips(int col, double team_width_twips = standings_team_column_twips);

// Colours and letter size of the picture: dark blue bold letters (the grid's
// text colour) on the light blue of the legend strip below the grid, cell
// lines in the grid's line colour. The letters stand out clearly from the
// background in both languages.
inline const QColor standings_heading_back{192, 192, 255};
inline const QColor standings_heading_letters{0, 0, 128};
inline const QColor standings_heading_lines{128, 0, 0};
inline constexpr int standings_heading_letter_px = 13;

// The picture, over a team column `team_width_twips` wide.
QPixmap standings_heading_picture(bool english, double team_width_twips = standings_team_column_twips);

}  // namespace qd::archives::ui
