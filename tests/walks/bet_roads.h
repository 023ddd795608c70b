#pragma once
// The roads a walk takes to the betting windows, as a user takes them: the
// main menu's analysis, the grid's cells, the odds typed into the odds
// panel. Each checks what it passes through on the walk.
#include <QString>
#include <QStringList>

namespace qd::ui {
class FlexGrid;
class Form;
}  // namespace qd::ui

namespace qd::walks {

class Walk;

// The first data row of the grid whose cell in `column` reads `text`; -1 when none.
int grid_row_of(const qd::ui::FlexGrid* g, const QString& text, int column = 0);

// The names of the loaded windows, in load order.
QStringList loaded_windows();

// Gestione Scommesse > Calcio, the two demo leagues' played match days,
// CALCOLO: the betting window with its grid (nullptr when it does not show).
qd::ui::Form* football_grid(Walk& walk);

// An event chosen on the football grid with its odds typed: unsaved work.
bool type_football_odds(Walk& walk, qd::ui::Form* bet);

// Three events of the first matches of the grid with their odds typed: a
// bet the decomposition takes.
bool type_three_football_odds(Walk& walk, qd::ui::Form* bet);

// The Formula 1 menu entry (`menu`, in the language shown), the picker's
// first grand prix confirmed: the Formula 1 betting window (nullptr when it
// does not show).
qd::ui::Form* formula1_grid(Walk& walk,
                            const QString& menu = QStringLiteral("Gestione Scommesse > Formula 1 e Motomondiale"));

// Gestione Scommesse > Formula 1, the picker's grand prix, three events with
// their odds typed: the Formula 1 betting window holding unsaved work.
qd::ui::Form* formula1_with_odds(Walk& walk);

}  // namespace qd::walks
