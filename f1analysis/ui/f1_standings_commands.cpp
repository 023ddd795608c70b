/*
 * Fills the standings and summary windows from the championship open in an archive window, then
 * hides that window. The constructors' standings build on the drivers' call: that one loads
 * Form_f1c afresh, fills its drivers' grid and leaves the rows it read in the window; the
 * constructors' call takes those rows, adds its own grid beside the first, widens the window and
 * shows it. The summary works alone, in Form_f1d. register_f1analysis_windows has to run first,
 * since it installs the hooks and the factories that load_window relies on.
 */
#include "f1analysis/ui/f1_standings_commands.h"

#include <QStyle>
#include <QStyleOptionTitleBar>

#include "archives/ui/Form_f1.h"
#include "f1analysis/points.h"
#include "f1analysis/standings.h"
#include "f1analysis/ui/Form_f1c.h"
#include "f1analysis/ui/Form_f1d.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::f1analysis::ui {

using namespace qd::ui;
using archives::ui::Form_f1;
using qd::shell::ui::tr_text;

namespace {

// The open window of that name is reused with its contents; a new one is created only when none is
// found or the one found is not a W. The result can be null, so callers test it.
template <class W>
W* load_window(const char* name)
{
    if (auto* w = qobject_cast<W*>(find_form(name))) return w;
    return qobject_cast<W*>(qd::shell::ui::create_window(name));
}

// A window loaded afresh: the one still open (asked for again from the
// archive window shown by its menu command) goes first, with whatever it
// showed.
template <class W>
W* fresh_window(const char* name)
{
    if (Form* open = find_form(name); open && !open->Unload()) return nullptr;
    return load_window<W>(name);
}

// Outer size of a window (its frame in the main window) and the room its
// frame takes around the client area.
struct Decoration {
    double dx = 0, dy = 0;
};
// A window without a separate frame needs no allowance, hence the zeros. Otherwise the side
// borders count twice in the width, while the height takes the title bar and one border: with a
// border of 4 pixels and a title of 30, dx is 8 pixels and dy 34, both turned into twips.
Decoration decoration(QWidget* w)
{
    QWidget* frame = window_frame(w);
    if (frame == w) return {};
    // The frame's borders and title bar, as the main window's style draws them.
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    const int border = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
    return {px_to_twips(2 * border), px_to_twips(title + border)};
}
double outer_width(QWidget* w) { return width_twips(window_frame(w)); }
void set_outer_size(QWidget* w, double width, double height)
{
    QWidget* frame = window_frame(w);
    set_width_twips(frame, width);   // the frame lays the window out inside it
    set_height_twips(frame, height);
}

const QColor kEven{0xFF, 0xFE, 0xC8};

void hide_archive(Form_f1& archive) { set_window_visible(&archive, false); }

}  // namespace

void classifica_piloti(Form_f1& archive, std::span<const int> points_table)
{
    std::vector<F1Row> rows = read_championship(archive.model().db);
    // Computed before the rows are moved into the window below, and before the old window is
    // unloaded: if the read throws, the open standings stay as they were.
    const std::vector<DriverStanding> standings = driver_standings(rows, points_table);
    // The standings are built afresh on every call, into the header rows alone.
    Form_f1c* w = fresh_window<Form_f1c>("Form_f1c");
    if (!w) return;
    w->rows = std::move(rows);
    FlexGrid& g = *w->MSFlexGrid1;
    g.setRedraw(false);
    for (std::size_t i = 0; i < standings.size(); ++i) {
        // The index of the added row is also the place shown: with one header row the first driver
        // gets r = 1.
        const int r = g.Rows();
        g.setRows(r + 1);
        const QString cells[] = {QString::number(r), q(standings[i].driver), q(standings[i].team),
                                 QString::number(standings[i].points)};
        for (int c = 0; c < 4; ++c) {
            g.setTextMatrix(r, c, cells[c]);
            if (r % 2 == 0) g.set_cell_back_color(r, c, kEven);
        }
    }
    g.setRedraw(true);
    hide_archive(archive);
    const GridSize size = driver_grid_size(g.Rows(), g.RowHeight(0));
    set_width_twips(&g, size.width);
    set_height_twips(&g, size.height);
    // Grows the grid from the size just set, so it has to follow the two calls above.
    add_grid_frame(&g);
    const Decoration d = decoration(w);
    const double width = size.width + 700, height = size.height + 1100;
    set_outer_size(w, width, height);
    // Centred in the client area, then raised by 250. Without a frame, 700 is left over in the
    // width and the grid starts 350 from the left; 1100 is left over in the height, so its top is
    // at 550 - 250 = 300.
    set_left_twips(&g, (width - d.dx) / 2 - size.width / 2);
    set_top_twips(&g, (height - d.dy) / 2 - size.height / 2 - 250);
}

void classifica_costruttori(Form_f1& archive)
{
    // Not fresh_window: the drivers' grid already filled must stay. Rows are appended and the
    // width is added to the window's current one, so this expects a window just laid out by
    // classifica_piloti.
    Form_f1c* w = load_window<Form_f1c>("Form_f1c");
    if (!w) return;
    if (w->rows.empty()) w->rows = read_championship(archive.model().db);
    const std::optional<archives::ArchiveListRecord> entry = archive.selected_entry();
    const bool moto = entry && archives::motorbike_championship(entry->desc);
    const std::vector<TeamStanding> standings = constructor_standings(w->rows, moto);
    // Once the constructors are ranked the season's rows need not stay in memory while the window
    // is open. The emptied vector also makes a later call read the archive again.
    w->rows.clear();
    w->rows.shrink_to_fit();

    FlexGrid& g = *w->MSFlexGrid2;
    g.setRedraw(false);
    for (std::size_t i = 0; i < standings.size(); ++i) {
        g.setCols(3);
        g.setColWidth(0, 1000);
        g.setColWidth(1, 2000);
        g.setColWidth(2, 1000);
        const int r = g.Rows();
        g.setRows(r + 1);
        const QString cells[] = {QString::number(r), q(standings[i].team), QString::number(standings[i].points)};
        for (int c = 0; c < 3; ++c) {
            g.setTextMatrix(r, c, cells[c]);
            if (r % 2 == 0) g.set_cell_back_color(r, c, kEven);
        }
    }
    g.setRedraw(true);
    hide_archive(archive);
    const GridSize size = constructors_grid_size(g.Rows(), g.RowHeight(0));
    set_width_twips(&g, size.width);
    set_height_twips(&g, size.height);
    add_grid_frame(&g);
    const Decoration d = decoration(w);
    const double width = outer_width(w) + size.width + 200;
    const double height = height_twips(window_frame(w));
    set_outer_size(w, width, height);
    FlexGrid& drivers = *w->MSFlexGrid1;
    set_left_twips(&g, left_twips(&drivers) + width_twips(&drivers) + 200);
    set_top_twips(&g, top_twips(&drivers));
    set_top_twips(w->cmdesci, height - d.dy - 500);
    set_left_twips(w->cmdesci, width / 2 - 400);
    const std::string name = entry ? entry->desc.serie.value_or("") : std::string();
    const std::string season = entry ? entry->desc.stagione.value_or("") : std::string();
    w->set_title(name, season);
    QWidget* shown = moto ? w->Frame2 : w->Frame1;
    QWidget* hidden = moto ? w->Frame1 : w->Frame2;
    set_top_twips(shown, top_twips(&g) + size.height + 100);
    set_left_twips(shown, left_twips(&g) + size.width / 2 - width_twips(shown) / 2);
    shown->show();
    hidden->hide();
    // A short list leaves the legend below the window's designed height: the
    // window grows to show it and the close button under it.
    const double needed = top_twips(shown) + height_twips(shown) + 600 + d.dy;
    // The legend gets 600 under it and the button sits 500 above the bottom of the client area, so
    // 100 below the legend. A legend from 3000 to 3900 gives a client height of 4500 and the
    // button at 4000.
    if (needed > height) {
        set_outer_size(w, width, needed);
        set_top_twips(w->cmdesci, needed - d.dy - 500);
    }
    mod_dichiarazioni::center_in_main_window(w);
    set_window_visible(w, true);
    w->raise();
}

void riepilogo(Form_f1& archive, int view)
{
    const std::vector<F1Row> rows = read_championship(archive.model().db);
    // Ranked and scored as "Classifica Piloti" ranks and scores the same championship.
    const std::optional<archives::ArchiveListRecord> entry = archive.selected_entry();
    // Without a selected entry the championship is treated as not a motorbike one, and the title
    // gets an empty season.
    const bool moto = entry && archives::motorbike_championship(entry->desc);
    const SeasonSummary summary = season_summary(rows, summary_view(view), drivers_points_table(moto));
    Form_f1d* w = load_window<Form_f1d>("Form_f1d");
    if (!w) return;
    const GridSize size = w->scrivi_griglia(summary);
    w->shown_view = view == 1 || view == 2 ? view : 3;
    // Laid out only while hidden; a visible window just gets its new grid contents and keeps its
    // size and place.
    if (!window_visible(w)) {
        const Decoration d = decoration(w);
        const double width = size.width + 700, height = size.height + 1200;
        set_outer_size(w, width, height);
        const double inner_w = width - d.dx, inner_h = height - d.dy;
        FlexGrid& g = *w->MSFlexGrid1;
        set_left_twips(&g, inner_w / 2 - size.width / 2);
        set_top_twips(&g, inner_h / 2 - size.height / 2 - 250);
        set_top_twips(w->cmdesci, inner_h - 500);
        set_left_twips(w->cmdesci, left_twips(&g) + size.width - width_twips(w->cmdesci));
        set_top_twips(w->Frame1, inner_h - 600);
        set_left_twips(w->Frame1, left_twips(&g));
        w->cmbvisualizza->setListIndex(0);   // the window is hidden: nothing is rebuilt
        mod_dichiarazioni::center_in_main_window(w);
        const std::string season = entry ? entry->desc.stagione.value_or("") : std::string();
        w->set_title(season);
        w->just_shown = true;
        set_window_visible(w, true);
        w->raise();
    }
    hide_archive(archive);
}

void register_f1analysis_windows()
{
    auto& hooks = archives::ui::f1_standings_hooks();
    hooks.classifica_piloti = [](Form_f1& f) { classifica_piloti(f, drivers_points_table(false)); };
    hooks.classifica_piloti_moto = [](Form_f1& f) { classifica_piloti(f, drivers_points_table(true)); };
    hooks.classifica_costruttori = [](Form_f1& f) { classifica_costruttori(f); };
    hooks.riepilogo = [](Form_f1& f, int view) { riepilogo(f, view); };
    // These names have to match those given to load_window, which finds and creates the windows by
    // them.
    qd::shell::ui::register_window_factory("Form_f1c", [](QWidget*) -> QWidget* { return new Form_f1c(); });
    qd::shell::ui::register_window_factory("Form_f1d", [](QWidget*) -> QWidget* { return new Form_f1d(); });
    qd::shell::ui::register_window_factory("Form_f1e", [](QWidget*) -> QWidget* { return new Form_f1e(); });
}

}  // namespace qd::f1analysis::ui
