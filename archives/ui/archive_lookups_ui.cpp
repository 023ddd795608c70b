/*
 * Presents past results of the two teams of a match: both grids of a league results window, or a
 * cup archive window cut down to one team's matches. A single fill routine serves the home and the
 * away grid and turns each result into text and cell colours. The cup path loads the archive into
 * a new window, marks the team's row, and only then sizes, places and raises the window. It gives
 * back nullptr, with the window unloaded, when the competition is not listed or its archive cannot
 * be loaded.
 */
#include "archives/ui/archive_lookups_ui.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "archives/ui/Form_coppa.h"
#include "platform/runtime/error.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/translate_captions.h"

namespace qd::archives::ui {

namespace {

QColor rgb(const std::array<int, 3>& c) { return QColor(c[0], c[1], c[2]); }

QColor colour_of(ResultColour c) { return rgb(c == ResultColour::Green ? result_green_rgb : result_salmon_rgb); }

void fill_grid(qd::ui::FlexGrid* g, const std::vector<HomeAwayRow>& rows)
{
    // Shrinking to the header row first drops the former result rows, so nothing of a longer
    // earlier list remains. Five results then make six rows, with result i in row i + 1.
    g->setRows(1);
    g->setRows(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const HomeAwayRow& row = rows[i];
        g->setTextMatrix(r, 0, row.date);
        g->setTextMatrix(r, 1, row.teams);
        g->setTextMatrix(r, 2, row.half_time);
        g->setTextMatrix(r, 3, row.full_time);
        g->set_cell_back_color(r, 0, rgb(result_date_rgb));
        g->set_cell_back_color(r, 1, rgb(result_teams_rgb));
        g->set_cell_back_color(r, 2, colour_of(row.half_time_colour));
        g->set_cell_back_color(r, 3, colour_of(row.full_time_colour));
    }
}

}  // namespace

void fill_home_away_results(frmCasaFuoricasa& window, const HomeAwayResults& results)
{
    fill_grid(window.MSFlexGrid1, results.home);
    fill_grid(window.MSFlexGrid2, results.away);
    window.fit_to_results();
}

Form_coppa* show_team_results_window(bool home, const QString& competition, const QString& team, double top_twips)
{
    const QString name = home ? "home_results_window" : "away_results_window";
    if (qd::ui::Form* old = qd::ui::find_form(name)) old->Unload();
    auto* w = new Form_coppa(nullptr, name);
    if (auto* main = ::MDIForm1::instance()) main->attach_child(w);
    int found = 0;
    // The scan stops at the first item of the competition, so the list's order decides which
    // season is opened when several are stored.
    for (int i = 1; i <= w->ListView1->count() && found == 0; ++i)
        if (qd::shell::ui::list_item_source(w->ListView1->ListItems(i), 0) == competition) found = i;
    if (found == 0) {
        w->Unload();
        return nullptr;
    }
    w->ListView1->select_item(found);
    w->MSFlexGrid1->setRows(1);
    const std::string file = w->selected_file();
    w->controllo_integrita(file);
    try {
        w->carica_campionato(file);
    } catch (const qd::Error&) {
        w->Unload();
        return nullptr;
    }
    w->ListView1->setEnabled(true);
    const int column = home ? 2 : 3;
    // The team's first row: its name whole, else as the statistics grid cuts
    // a long name ("Tottenham Hots.").
    int found_row = 0;
    // Whole names are tried on all rows before cut ones, so an exact name further down wins over
    // an earlier row that only agrees once cut.
    for (bool cut : {false, true})
        for (int r = 1; r < w->MSFlexGrid1->Rows() && found_row == 0; ++r) {
            const std::string cell = w->MSFlexGrid1->text_utf8(r, column);
            if ((cut ? archives::grid_form(cell) : cell) == team.toStdString()) found_row = r;
        }
    if (found_row > 0) {
        const int r = found_row;
        w->MSFlexGrid1->setRow(r);
        for (int c = 0; c < 14; ++c) {
            w->MSFlexGrid1->set_cell_back_color(r, c, kCupHighlightBack);
            w->MSFlexGrid1->set_cell_fore_color(r, c, kCupHighlightFore);
        }
        w->model().highlighted_row = r;
        if (home) w->menuA();
        else w->menuB();
    } else {
        // A team the archive does not name lists no match (never the
        // matches of the row that happens to be current).
        w->team_detail(column, team.toStdString());
    }
    using namespace qd::ui;
    // The archive's commands stand below the window's lower edge: the window
    // is only as tall as its grid and "Esci", and asks for no more room.
    w->Command1->hide();
    w->cmdelimina->hide();
    set_top_twips(w->MSFlexGrid1, 50);
    set_height_twips(w->MSFlexGrid1, 2200);
    set_top_twips(w->cmdesci, 2200 + 100);
    w->MSFlexGrid1->raise();
    w->cmdesci->raise();
    if (auto* sub = window_frame(w)) sub->show();
    w->show();  // centred on its first showing; placed below
    // With top_twips at 1000 and a home window 3200 high, the away window goes to 4200; without a
    // home window it stays at 1000.
    double top = top_twips;
    if (!home)
        if (Form* h = find_form("home_results_window")) top += height_twips(h);
    set_top_twips(w, top);
    set_height_twips(w, 3200);
    qd::shell::ui::set_caption(w, home ? "Risultati squadra in casa" : "Risultati squadra fuori casa");
    show_in_front(w);
    return w;
}

void show_in_front(QWidget* window)
{
    if (!window) return;
    // Inside the main window's area the stacking order belongs to the sub-window frames, so the
    // frame is raised and activated, not just the widget it holds.
    QMdiSubWindow* sub = qd::ui::mdi_frame_of(window);
    if (sub) sub->show();
    window->show();
    if (!sub) {
        window->raise();
        window->activateWindow();
        return;
    }
    sub->raise();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
}

}  // namespace qd::archives::ui
