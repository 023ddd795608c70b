#pragma once
// What the betting window's team performance view shows through the archive
// lookups: the home and away results grids of a league match, and the two
// compact cup archive windows of a cup match.
#include <QString>

#include <string>

#include "archives/archive_lookups.h"

class QWidget;
class frmCasaFuoricasa;

namespace qd::archives::ui {

class Form_coppa;

// frmquadrivo.ottieniGOL's grid fill: both grids of the loaded window set to
// their header row, then one row per listed match, the date and teams cells
// cream and mint, the score cells green or salmon.
void fill_home_away_results(frmCasaFuoricasa& window, const HomeAwayResults& results);

// The team results window of a cup match: a compact cup archive window named
// "home_results_window" (home) or "away_results_window" (away) on the newest
// archive of the competition, listing the home team's matches as team A or
// the away team's matches as team B, the team's first row highlighted, its
// top at `top_twips` (the away window: below the home window when that one
// is open, by its height). 3200 twips high: its grid and "Esci", the
// archive's other commands not shown. nullptr when no listed archive has that
// competition name (no window is left).
Form_coppa* show_team_results_window(bool home, const QString& competition, const QString& team, double top_twips);

// Shows a window of the team performance view and puts it in front of the
// main window's other windows as the active one: a press on the betting grid
// has just made the betting window active, and the view's windows, opened
// anew or already open behind it, belong in front of it.
void show_in_front(QWidget* window);

}  // namespace qd::archives::ui
