// The statistics grid of the football betting window: the two refills from
// the working table, the single-cell colour restore, the side-grid rows, the
// layout after a search, the "Verifica Percentuale" recolouring, and the
// schedule-number filter. The rows live in analysis::StatisticsGridModel
// (percentages at one decimal, names pooled, marks as bits); the grid asks
// it for the texts and colours of columns 0..89 when it paints or is read,
// so a refill of any number of rows writes no cell.
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <exception>

#include "analysis/grid_display.h"
#include "analysis/working_table.h"
#include "betting/selection.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"

namespace qd::betting::ui {

// The statistics rows as the grid shows them: every row, or only the rows
// in play (popola_griglia_eventi).
class StatisticsGridSource : public qd::ui::FlexCellSource {
public:
    analysis::StatisticsGridModel model;
    std::vector<std::uint32_t> shown;  // model rows of the grid's data rows when not all are shown
    bool all = true;

    std::size_t shown_rows() const { return all ? model.size() : shown.size(); }
    std::optional<std::size_t> model_row(int grid_row) const
    {
        if (grid_row < 2) return std::nullopt;
        const auto k = static_cast<std::size_t>(grid_row - 2);
        if (all) return k < model.size() ? std::optional<std::size_t>(k) : std::nullopt;
        return k < shown.size() ? std::optional<std::size_t>(shown[k]) : std::nullopt;
    }
    void cell(int row, int col, Cell& out) const override
    {
        const auto r = model_row(row);
        if (!r) return;
        out.text = model.text(*r, col);
        if (col < analysis::first_event_column || col > analysis::last_written_column) return;
        const analysis::CellColours c = model.colours(*r, col);
        out.has_back = out.has_fore = true;
        out.back = qRgb((c.back >> 16) & 0xFF, (c.back >> 8) & 0xFF, c.back & 0xFF);
        out.fore = qRgb((c.fore >> 16) & 0xFF, (c.fore >> 8) & 0xFF, c.fore & 0xFF);
    }
};

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QColor to_qcolor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The grid's own bars: the vertical one when the layout gives it; the
// horizontal one never, since the window's bar HScroll1 under the grid
// scrolls the columns (two bars doing one thing would stand one above the
// other).
int scroll_bars(analysis::GridScrollBars s)
{
    return s == analysis::GridScrollBars::Both ? qd::ui::flexScrollVertical : qd::ui::flexScrollNone;
}

}  // namespace

analysis::StatisticsGridModel& frmquadrivo::statistics_grid()
{
    if (!grid_source_) grid_source_ = std::make_shared<StatisticsGridSource>();
    return grid_source_->model;
}

std::optional<std::size_t> frmquadrivo::statistics_row(int grid_row) const
{
    return grid_source_ ? grid_source_->model_row(grid_row) : std::nullopt;
}

void frmquadrivo::show_statistics_marks()
{
    if (MSFlexGrid1->cell_source()) MSFlexGrid1->refresh_cells();
}

void frmquadrivo::load_statistics_rows(bool odds)
{
    statistics_grid();
    StatisticsGridSource& src = *grid_source_;
    db::Recordset rs = model_.working_database.open_query("SELECT * FROM TMP ORDER BY " + model_.grid_order_by);
    src.model.odds_view = odds;
    src.model.thresholds = model_.percentage_colour_thresholds;
    src.model.load(rs);
    src.model.refill();
}

void frmquadrivo::attach_statistics_rows()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    StatisticsGridSource& src = *grid_source_;
    const int rows = static_cast<int>(src.shown_rows()) + 2;
    g.setRows(rows);
    if (g.cell_source() != grid_source_.get())
        g.set_cell_source(grid_source_, 2, 0, analysis::statistics_grid_columns - 1);
    else
        g.refresh_cells();
    // The side grid and the match number of every row.
    MSFlexGrid3->setRows(rows);
    model_.grid_match_numbers.clear();
    model_.grid_match_numbers.reserve(src.shown_rows());
    for (int r = 2; r < rows; ++r) {
        const std::size_t mr = *src.model_row(r);
        const int number = src.model.match_number(mr);
        model_.grid_match_numbers.push_back(number);
        std::string label;
        if (number >= 1 && static_cast<std::size_t>(number) <= model_.analysed_matches.size())
            label = model_.analysed_matches[static_cast<std::size_t>(number) - 1].match_league_label;
        MSFlexGrid3->setTextMatrix(r, 1, q(label).left(15));
        MSFlexGrid3->setTextMatrix(r, 0, src.model.schedule_code(mr));
    }
}

void frmquadrivo::popola_griglia_tot(bool odds)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    const bool with_progress = g.isVisible();
    try {
        if (with_progress) {
            pic_bigprogress->raise();
            lblmsgprogress_0->clear();
            qd::ui::set_left_twips(pic_bigprogress,
                                   qd::ui::width_twips(this) / 2 - qd::ui::width_twips(pic_bigprogress) / 2);
            pic_bigprogress->setVisible(true);
            Command19->setEnabled(false);
            Command20->setEnabled(false);
            g.setEnabled(false);
        }
        qd::ui::do_events();
        statistics_grid();
        hook_schedule_box();
        grid_source_->all = true;
        grid_source_->shown.clear();
        load_statistics_rows(odds);
        g.setVisible(isVisible() || g.isVisible());
        attach_statistics_rows();
        fit_team_columns();
    } catch (const std::exception&) {
        // A refill that fails leaves the rows as they were.
    }
    g.setVisible(true);
    controllo_risultati(1);
    controllo_risultati(2);
    if (with_progress) pic_bigprogress->setVisible(false);
    Command19->setEnabled(true);
    Command20->setEnabled(true);
    g.setEnabled(true);
}

void frmquadrivo::popola_griglia_eventi(bool odds)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    try {
        statistics_grid();
        load_statistics_rows(odds);
        StatisticsGridSource& src = *grid_source_;
        src.all = false;
        src.shown.clear();
        for (std::size_t r = 0; r < src.model.size(); ++r)
            if (src.model.in_play(r)) src.shown.push_back(static_cast<std::uint32_t>(r));
        attach_statistics_rows();
    } catch (const std::exception&) {
    }
    fit_team_columns();
    const analysis::EventsLayout layout = analysis::events_layout(g.Rows());
    set_grid_least_width(qd::ui::twips_to_px(layout.grid_width));
    if (Picture1) Picture1->setMinimumWidth(qd::ui::twips_to_px(layout.panel_width));
    g.setScrollBars(scroll_bars(layout.scroll_bars));
}

void frmquadrivo::impostacolore(int col, int row)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    if (row < 0) row = g.Row();
    if (const auto mr = statistics_row(row); mr && g.cell_source()) {
        grid_source_->model.restore_colours(*mr, col);
        g.refresh_cell(row, col);
        return;
    }
    // Rows written outside the model (during a search).
    g.set_cell_back_color(row, col, to_qcolor(analysis::band_colour(col)));
    g.set_cell_fore_color(row, col, to_qcolor(analysis::restore_fore_colour(col, g.text_utf8(row, col))));
}

int frmquadrivo::match_number_of_row(int row)
{
    if (row < 2) return 0;
    const auto k = static_cast<std::size_t>(row - 2);
    return k < model_.grid_match_numbers.size() ? model_.grid_match_numbers[k] : 0;
}

std::optional<archives::MatchRow> frmquadrivo::match_row(int match_number) const
{
    if (match_number < 1 || static_cast<std::size_t>(match_number) > model_.analysed_matches.size()) return std::nullopt;
    const analysis::AnalysedMatch& m = model_.analysed_matches[static_cast<std::size_t>(match_number) - 1];
    if (m.match_archive_file.empty()) return std::nullopt;
    return archives::MatchRow{m.match_archive_file, m.match_day_number, m.match_date, m.home_team, m.away_team};
}

void frmquadrivo::carica_codici(int riga)
{
    qd::ui::FlexGrid& side = *MSFlexGrid3;
    db::Recordset& rs = model_.working_recordset;
    if (riga < 0 || riga >= side.Rows() || !rs.is_open() || !rs.has_current()) return;
    side.setRow(riga);
    const int number = static_cast<int>(rs.value(analysis::match_number_field - 1).to_double());
    std::string label;
    if (number >= 1 && static_cast<std::size_t>(number) <= model_.analysed_matches.size())
        label = model_.analysed_matches[static_cast<std::size_t>(number) - 1].match_league_label;
    side.setTextMatrix(riga, 1, q(label).left(15));
    const db::Value code = rs.value(analysis::match_number_field);
    side.setTextMatrix(riga, 0, code.is_null() ? std::string() : code.to_text());
}

void frmquadrivo::disegna()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    QWidget* frame = qd::ui::window_frame(this);
    (frame ? frame : static_cast<QWidget*>(this))->hide();
    for (QWidget* w : {Picture7, Picture3, Picture5, Picture8})
        if (w) w->setVisible(true);
    qd::shell::ui::set_caption(lbltitolo, "Previsioni Statistiche");

    analysis::DisegnaInput in;
    in.grid_rows = g.Rows();
    in.row1_height = static_cast<int>(g.RowHeight(1));
    in.panel_left = static_cast<int>(qd::ui::left_twips(Picture1));
    in.panel_top = static_cast<int>(qd::ui::top_twips(Picture1));
    // The designed panel width, not the panel's width now (the grid grows
    // with the window, and a search run again in a maximised window must not
    // make that its least).
    in.panel_width = grid_width_for_rows(0).panel;
    in.codes_width = static_cast<int>(qd::ui::width_twips(pic_cod));
    const analysis::DisegnaLayout l = analysis::disegna_layout(in);
    g.setScrollBars(scroll_bars(l.scroll_bars));
    // The designed height is the grid's least: a taller window (maximised)
    // gives the grid, and the side grid beside it, the height it gains.
    g.setMinimumHeight(qd::ui::twips_to_px(l.grid_height));
    g.setMaximumHeight(QWIDGETSIZE_MAX);
    // Room for the vertical scroll bar beside the last column shown; the
    // width is the grid's least, a wider window gives it more.
    set_grid_least_width(qd::ui::twips_to_px(l.grid_width));
    fit_side_grid();
    Picture1->setVisible(true);
    if (QWidget* chooser = qd::ui::find_form("Form_scelta_camp")) {
        QWidget* f = qd::ui::window_frame(chooser);
        (f ? f : chooser)->hide();
    }
    Picture1->setMinimumWidth(qd::ui::twips_to_px(l.panel_width));
    Picture1->setMinimumHeight(qd::ui::twips_to_px(l.panel_height));
    pic_cod->setMinimumHeight(qd::ui::twips_to_px(l.codes_height));
    if (Frame2_1) Frame2_1->raise();
    // The window's bar steps over the grid's own range (l.scroll_max at the
    // designed width), no step beyond it.
    follow_grid_range();
    const std::array<int, 3> widths{static_cast<int>(qd::ui::width_twips(lblverris[0])),
                                    static_cast<int>(qd::ui::width_twips(lblverris[1])),
                                    static_cast<int>(qd::ui::width_twips(lblverris[2]))};
    const std::array<int, 3> lefts = analysis::verification_link_lefts(l.title_width, widths);
    if (!Picture5->layout())
        for (std::size_t i = 0; i < 3; ++i) qd::ui::set_left_twips(lblverris[i], lefts[i]);

    qd::ui::set_normal_pointer();
    qd::ui::do_events();
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        QWidget* shown = frame ? frame : static_cast<QWidget*>(this);
        shown->resize(std::max(shown->width(), qd::ui::twips_to_px(l.window_width)),
                      std::max(shown->height(), qd::ui::twips_to_px(l.window_height)));
        mod_dichiarazioni::center_in_main_window(this);
        qd::ui::do_events();
        shown->show();
        show();
        qd::ui::do_events();
        open_taller_for_hidden_rows(shown);
    }
    hook_schedule_box();
}

void frmquadrivo::open_taller_for_hidden_rows(QWidget* shown)
{
    // Where the main window's client area has room below and above the
    // designed height, the window opens taller by the match rows the grid
    // would leave out (never beyond the client area); the grid takes the
    // height gained.
    QWidget* area = qd::ui::main_client_area();
    if (shown == this || qd::ui::window_frame(this) != shown || !area || shown->isMaximized() || shown->isMinimized()) return;
    const qd::ui::FlexGrid& g = *MSFlexGrid1;
    // Again after growing: the grid's bars come and go with its size.
    for (int step = 0; step < 3; ++step) {
        const QScrollBar* bar = g.horizontalScrollBar();
        const int needed = g.content_size_px().height() + (bar->isVisible() ? bar->height() : 0);
        const int missing = needed - g.height();
        if (missing <= 0) return;
        const int height = std::min(shown->height() + missing, area->height());
        if (height <= shown->height()) return;
        shown->resize(shown->width(), height);
        mod_dichiarazioni::center_in_main_window(this);
        qd::ui::do_events();
    }
}

void frmquadrivo::controllo_percentuale_massima()
{
    statistics_grid().controllo_percentuale_massima();
    show_statistics_marks();
    MSFlexGrid1->setVisible(true);
}

float frmquadrivo::valore(const QString& text) { return analysis::valore(text.toStdString()); }

void frmquadrivo::txtPalinsesto_KeyPress(int& KeyAscii)
{
    const analysis::ScheduleKey k = analysis::schedule_key(KeyAscii);
    if (k.focus_event_list) cmbevento->setFocus();
    KeyAscii = k.key_ascii;
}

void frmquadrivo::hook_schedule_box()
{
    if (!txtPalinsesto || txtPalinsesto->property("digits_only").toBool()) return;
    txtPalinsesto->setProperty("digits_only", true);
    // A pasted or dropped text keeps its digits only, as typed keys do.
    QPointer<qd::ui::TextBox> box = txtPalinsesto;
    connect(txtPalinsesto, &QLineEdit::textChanged, this, [box](const QString& text) {
        if (!box) return;
        const QString digits = q(analysis::schedule_digits(text.toStdString()));
        if (digits != text) box->setText(digits);
    });
}

}  // namespace qd::betting::ui
