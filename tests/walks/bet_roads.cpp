/*
 * Drives the betting windows through their own controls and hands the open form back, so that a
 * walk can go on from it. The form from football_grid is what the two football typing functions
 * take, while formula1_with_odds opens its own through formula1_grid. For each event the order is
 * fixed: click the cell, type the odds, press Conferma; the count in lbleventisel is read after
 * that.
 */
#include "tests/walks/bet_roads.h"

#include <utility>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/walks/walk_harness.h"

namespace qd::walks {

int grid_row_of(const qd::ui::FlexGrid* g, const QString& text, int column)
{
    // Starting at FixedRows() keeps a heading with the same text from matching.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, column) == text) return r;
    return -1;
}

QStringList loaded_windows()
{
    QStringList out;
    for (qd::ui::Form* f : qd::ui::Forms()) out << f->objectName();
    return out;
}

qd::ui::Form* football_grid(Walk& walk)
{
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return nullptr;
    walk.click(chooser, "Analisi per giornata");
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    // A null bet fails the check before the window list is compared; bet is returned whatever the
    // check finds.
    walk.check(bet && walk.shown_windows() == QStringList{"frmquadrivo"}, "the betting window alone on screen",
               walk.shown_windows().join(", "));
    return bet;
}

bool type_football_odds(Walk& walk, qd::ui::Form* bet)
{
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    walk.click_cell(grid, grid_row_of(grid, "Fc Metz"), 2);
    QWidget* panel = walk.control(bet, "picquote");
    if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) return false;
    // The odds are typed with a decimal comma.
    walk.type(walk.control(bet, "cmbquota"), "1,85");
    walk.click(panel, "Conferma");
    return walk.check_equal(walk.text(bet, "lbleventisel"), "1", "one event chosen, its odds typed");
}

bool type_three_football_odds(Walk& walk, qd::ui::Form* bet)
{
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    for (int i = 0; i < 3; ++i) {
        // Rows are taken by position below the fixed ones, so each pass picks a different row
        // whatever teams it shows.
        walk.click_cell(grid, grid->FixedRows() + i, 2);
        walk.type(walk.control(bet, "cmbquota"), "1,85");
        walk.click(walk.control(bet, "picquote"), "Conferma");
    }
    return walk.check_equal(walk.text(bet, "lbleventisel"), "3", "three events chosen, their odds typed");
}

qd::ui::Form* formula1_grid(Walk& walk, const QString& menu)
{
    walk.menu(menu);
    qd::ui::Form* picker = walk.window("Form_f1e");
    if (!walk.check(picker, "the grand prix picker opens")) return nullptr;
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(picker, "cmdconferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    walk.check(bet, "the Formula 1 betting window opens");
    return bet;
}

qd::ui::Form* formula1_with_odds(Walk& walk)
{
    qd::ui::Form* bet = formula1_grid(walk);
    if (!bet) return nullptr;
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    // Each driver is paired with the grid column to click; the name itself is looked up in column
    // 3.
    const std::pair<const char*, int> picks[] = {{"Vettel", 7}, {"Hamilton", 5}, {"Alonso", 5}};
    for (const auto& [driver, column] : picks) {
        walk.click_cell(grid, grid_row_of(grid, driver, 3), column);
        QWidget* panel = walk.control(bet, "picquote2");
        // A panel that fails to open skips only this driver; the others are still tried and the
        // count is still checked.
        if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) continue;
        walk.type(walk.control(panel, "cmbquota2"), "2,00");
        walk.click(panel, "Conferma");
    }
    // The result is not passed on: the form is returned even when the count differs from 3.
    walk.check_equal(walk.text(bet, "lbleventisel"), "3", "three events chosen, their odds typed");
    return bet;
}

}  // namespace qd::walks
