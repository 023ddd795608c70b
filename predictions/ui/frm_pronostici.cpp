/*
 * Builds the predictions window, fills it from a run and prints it. The sheet is three panels
 * stacked in one frame: the table, then two panels of twelve bets each, moved up and down together
 * by the scroll bar. Pronostici_CercaPartite fills table_ and bets_, and the grids are written
 * from these. Widths are fitted after the texts are in, and layout_panels comes last because it
 * places the panels from the table's measured size. Printing rearranges the same widgets, renders
 * them to images and then puts the screen layout back.
 */
#include "predictions/ui/frm_pronostici.h"

#include <QPainter>
#include <algorithm>
#include <QStyle>

#include "platform/print/qt_printer.h"
#include "platform/ui/forms.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/twips.h"
#include "predictions/ui/betting_entry.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

using qd::shell::ui::tr_text;
using qd::ui::move_twips;
namespace pr = qd::predictions;

namespace {

constexpr double picture1_base = 1680;   // table panel without rows
constexpr double table_left = 360;
// 13920 - 360 = 13560 twips; a table wider than this widens the window or scrolls sideways.
constexpr double table_room = 13920 - table_left;  // from the table's left to the scroll bar
constexpr double print_band_height = 1515;         // the title band over a printed table
// The table panel is this much higher than the table.
constexpr double picture1_below_table = picture1_base - pr::predictions_header_twips;
// The widths add up to 13480 of the 13560 twips in table_room, so once texts widen the columns by
// more than about 80 twips together, the table no longer fits the window's normal width.
const double column_widths[pr::prediction_columns] = {1000, 1000, 2730, 700, 800, 800, 800,
                                                      800,  800,  800,  800, 900, 1550};
// Both heights have to cover what the constructor places in the panels: the last bet row of
// Picture2 ends at 5280 + 975 = 6255, and the notes in Picture3 end at 6960 + 1815 = 8775.
constexpr double picture2_height = 6975;
constexpr double picture3_height = 9135;
constexpr double window_width = 14475, window_height = 7380;

const char* const notes_text =
    "Note e Considerazioni: le 24 proposte sono scommesse multiple (triple) i cui eventi sono scelti fra i più "
    "probabili statisticamente nella tabella dei pronostici, estratti a caso fra quelli con la stessa probabilità.";

}  // namespace

frm_pronostici::frm_pronostici(QWidget* parent) : qd::ui::Form("frm_pronostici", parent) {
    setWindowTitle("TABELLA PRONOSTICI - Probabilità segno \"ALTA\"");
    setWindowFlags(Qt::Widget | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet("frm_pronostici { background: white; }");
    setAttribute(Qt::WA_StyledBackground);
    resize(qd::ui::twips_to_px(window_width), qd::ui::twips_to_px(window_height));

    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    move_twips(Frame1, 120, 120, 14235, 6465);
    Picture1 = new QWidget(Frame1);
    Picture1->setObjectName("Picture1");
    MSFlexGrid1 = new qd::ui::FlexGrid(Picture1);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    // Stays hidden on screen, where the table starts at the top of its panel; print_images shows
    // it in the space that show_table_page leaves above the table.
    title_band = new QWidget(Picture1);
    title_band->setObjectName("title_band");
    move_twips(title_band, 1920, 0, 11085, 1515);
    title_band->hide();
    Label5 = new QLabel("Probabilità segno \"ALTA\"", title_band);
    Label5->setObjectName("Label5");
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setStyleSheet("color: darkblue; font-weight: bold;");
    move_twips(Label5, 720, 1200, 4095, 210);

    Picture2 = new QWidget(Frame1);
    Picture2->setObjectName("Picture2");
    Picture3 = new QWidget(Frame1);
    Picture3->setObjectName("Picture3");
    for (QWidget* panel : {Picture2, Picture3}) {
        auto* title = new QLabel("SCOMMESSE MULTIPLE PROPOSTE", panel);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet("background: rgb(255,255,192); font: bold 14pt Arial;");
        move_twips(title, 3960, 0, 6255, 465);
    }
    const double tops2[4] = {960, 2400, 3840, 5280}, tops3[4] = {960, 2520, 4080, 5640};
    const double lefts[3] = {240, 4800, 9360};
    for (int n = 0; n < 24; ++n) {
        // Bets run left to right, then down, twelve to a panel. Bet n = 16 is i = 4 in Picture3:
        // second row, middle column, so its grid stands at left 4800, top 2520, with its caption
        // 240 twips higher and centred over it.
        QWidget* panel = n < 12 ? Picture2 : Picture3;
        const int i = n % 12;
        const double top = (n < 12 ? tops2 : tops3)[i / 3], left = lefts[i % 3];
        Label4[n] = new QLabel(panel);
        Label4[n]->setObjectName(QString("Label4_%1").arg(n));
        Label4[n]->setAlignment(Qt::AlignCenter);
        Label4[n]->setStyleSheet("font: bold 8pt Arial;");
        move_twips(Label4[n], left + (4455 - 2775) / 2.0, top - 240, 2775, 255);
        MSFlexGrid2[n] = new qd::ui::FlexGrid(panel);
        MSFlexGrid2[n]->setObjectName(QString("MSFlexGrid2_%1").arg(n));
        move_twips(MSFlexGrid2[n], left, top, 4455, 975);
    }
    RichTextBox1 = new QLabel(notes_text, Picture3);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setWordWrap(true);
    move_twips(RichTextBox1, 240, 6960, 13575, 1815);

    VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
    VScroll1->setObjectName("VScroll1");
    move_twips(VScroll1, 13920, 0, 300, 6465);
    // The panels follow the bar only through this signal, so a value set in code moves them only
    // when it differs from the old one.
    connect(VScroll1, &QScrollBar::valueChanged, this, qd::shell::ui::guarded(this, &frm_pronostici::VScroll1_Change));

    Command2 = new QPushButton("STAMPA", this);
    Command2->setObjectName("Command2");
    move_twips(Command2, 10680, 6840, 1455, 375);
    Command1 = new QPushButton("CHIUDI", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 12600, 6840, 1455, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command1_Click(); }); });
    // Escape closes the table as "CHIUDI" does.
    qd::ui::set_cancel_button(this, Command1);
    connect(Command2, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command2_Click(); }); });

    qd::shell::ui::translate_captions(this);
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
    // The grids need their rows and columns before the headings are written into row 0, and the
    // layout measures the table, so it comes last.
    inizializza_griglia();
    write_headings();
    layout_panels();
}

void frm_pronostici::write_headings() {
    for (int n = 0; n < 24; ++n) Label4[n]->setText(tr_text("SCOMMESSA N.") + " " + QString::number(n + 1));
    const QString headers[pr::prediction_columns] = {
        tr_text("Data"), tr_text("Serie"), tr_text("Partite"), tr_text("Segno"), tr_text("Doppia") + "\r\nChance",
        tr_text("Segna Casa"), tr_text("Segna F.Casa"), "Under/ Over", tr_text("Pari") + "/ " + tr_text("Dispari"),
        "GG/NG", tr_text("Somma") + "\r\n" + tr_text("Gol"), tr_text("Risultato") + "\r\n45°/90°",
        tr_text("Risultati") + "\r\n" + tr_text("Esatti")};
    // Needs the grid already set up with its heading row; it is called again for each run and for
    // a change of language.
    for (int c = 0; c < pr::prediction_columns; ++c) MSFlexGrid1->setTextMatrix(0, c, headers[c]);
    const char* heads[4] = {"Data", "Serie", "Partita", "Evento"};
    for (auto* b : MSFlexGrid2)
        for (int c = 0; c < 4; ++c) qd::shell::ui::set_grid_heading(b, 0, c, heads[c]);
    // The level is put into the sentence before translation, so the translated texts are looked up
    // with "MEDIO/ALTA" or "ALTA" already in them. Only the medium level rewrites the window
    // title; otherwise the constructor's title stays. Before a run has set the threshold, both
    // captions are left alone.
    if (threshold_ == pr::threshold_media) {
        const QString level = "MEDIO/ALTA";
        setWindowTitle(tr_text(QString("TABELLA PRONOSTICI - Probabilità segno \"%1\"").arg(level)));
        Label5->setText(tr_text(QString("Probabilità segno \"%1\"").arg(level)));
    } else if (threshold_ != 0) {
        Label5->setText(tr_text(QString("Probabilità segno \"%1\"").arg("ALTA")));
    }
}

// table_ keeps the answers untranslated and only the grid gets this text, so a change of language
// can start again from table_.
QString frm_pronostici::shown_cell(int col, const std::string& text) {
    // The answers of the table ("SI", "NO", "PARI", "DISPARI") in the
    // interface language; signs, goal bands and scores as they are.
    if (col == pr::col_home_scores || col == pr::col_away_scores || col == pr::col_even_odd)
        return text.empty() ? QString() : tr_text(text);
    return QString::fromStdString(text);
}

void frm_pronostici::translate_texts() {
    // Headings and the three translated columns are written again, then the columns are refitted,
    // since the new words may be longer or shorter, and the layout follows the new widths. Table
    // row i stands in grid row i + 1, below the headings.
    write_headings();
    for (std::size_t i = 0; i < table_.size(); ++i)
        for (int c : {pr::col_home_scores, pr::col_away_scores, pr::col_even_odd})
            MSFlexGrid1->setTextMatrix(static_cast<int>(i) + 1, c, shown_cell(c, table_[i][static_cast<std::size_t>(c)]));
    fit_columns();
    layout_panels();
}

void frm_pronostici::inizializza_griglia() {
    auto* g = MSFlexGrid1;
    g->setCols(pr::prediction_columns);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRowHeight(0, pr::predictions_header_twips);
    g->setWordWrap(true);
    for (int c = 0; c < pr::prediction_columns; ++c) {
        g->setColWidth(c, column_widths[c]);
        g->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        g->set_cell_alignment(0, c, qd::ui::flexAlignCenterCenter);
        g->set_cell_back_color(0, c, QColor(255, 192, 128));
        g->set_cell_font_bold(0, c, true);
    }
    // Each bet is a heading row and three legs. The grids have no scroll bars, so texts that do
    // not fit cannot be reached by scrolling and fit_bet_texts has to make room for them.
    for (auto* b : MSFlexGrid2) {
        b->setCols(4);
        b->setRows(4);
        b->setFixedRows(1);
        b->setFixedCols(0);
        b->setScrollBars(qd::ui::flexScrollNone);
        const double w[4] = {800, 800, 1890, 970};
        for (int c = 0; c < 4; ++c) {
            b->set_cell_font_bold(0, c, true);
            b->setColWidth(c, w[c]);
            b->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        }
    }
}

void frm_pronostici::fit_columns() {
    // Each column as wide as the table's layout gives it, or as its longest
    // text needs (a date, a team pair, a two-line heading in its 500 twips).
    for (int c = 0; c < pr::prediction_columns; ++c) {
        // The layout's width is set first so that a column widened for longer texts of an earlier
        // language or run can shrink back.
        MSFlexGrid1->setColWidth(c, column_widths[c]);
        MSFlexGrid1->widen_col_to_texts(c);
    }
}

void frm_pronostici::fit_bet_texts() {
    // The grids of bets keep their size. Their columns share it by their
    // texts (date, league and event whole, the match the rest), and their font
    // steps down from the window's until every text fits, to a readable 6.5
    // points at the least; a match that is still too long is cut with a mark.
    constexpr double smallest = 6.5;
    constexpr int inset = 2 * 2 + 1;  // the cell's text inset and a pixel of air
    constexpr double bet_widths[4] = {800, 800, 1890, 970};
    // Summed from the single widths in pixels, as the columns are set one by one; the plan shares
    // out exactly this total.
    int total = 0;
    for (double w : bet_widths) total += qd::ui::twips_to_px(w);
    struct Plan {
        QFont font;
        int widths[4] = {};
        bool matches_fit = false;
    };
    // Tries one font size for all 24 grids at once, so they keep the same columns. Date, league
    // and event get their longest text, but at least half their normal width; the match column
    // gets what is left, at most about 4460 - 400 - 400 - 485 = 3175 twips. Headings are measured
    // in bold, as they are drawn.
    auto plan_for = [&](double size) {
        Plan p;
        p.font = font();
        p.font.setPointSizeF(size);
        QFont bold = p.font;
        bold.setBold(true);
        const QFontMetrics fm(p.font), fm_bold(bold);
        int need[4] = {};
        for (const auto* g : MSFlexGrid2)
            for (int r = 0; r < g->Rows(); ++r)
                for (int c = 0; c < 4; ++c)
                    need[c] = std::max(need[c], (r == 0 ? fm_bold : fm).horizontalAdvance(g->TextMatrix(r, c)) + inset);
        for (int c : {0, 1, 3}) p.widths[c] = std::max(need[c], qd::ui::twips_to_px(bet_widths[c]) / 2);
        p.widths[2] = total - p.widths[0] - p.widths[1] - p.widths[3];
        p.matches_fit = p.widths[2] >= need[2];
        return p;
    };
    // Qt reports -1 as the point size of a font set in pixels; 8 points are taken then.
    double size = font().pointSizeF() > 0 ? font().pointSizeF() : 8.0;
    Plan plan = plan_for(size);
    // From 8 points it tries 7.5, 7 and 6.5 at the most. The max keeps a start such as 8.25 from
    // stepping below 6.5, and a font already that small or smaller is left at its size.
    while (!plan.matches_fit && size > smallest) {
        size = std::max(smallest, size - 0.5);
        plan = plan_for(size);
    }
    const QFontMetrics fm(plan.font);
    for (auto* g : MSFlexGrid2) {
        g->setFont(plan.font);
        for (int c = 0; c < 4; ++c) g->setColWidth(c, qd::ui::px_to_twips(plan.widths[c]));
        const int room = plan.widths[2] - inset;
        for (int r = 1; r < g->Rows(); ++r) {
            const QString match = g->TextMatrix(r, 2);
            // The shortened text replaces the one in the cell, and the whole match remains in
            // table_ only. The cells have to be filled again from table_ before another fit, as
            // each run does.
            if (fm.horizontalAdvance(match) > room) g->setTextMatrix(r, 2, fm.elidedText(match, Qt::ElideRight, room));
        }
    }
}

int frm_pronostici::table_extra_px() const {
    // A table wider than its room widens the window by the difference, as
    // far as the main window's client area has room beside the frame.
    const int need = MSFlexGrid1->content_size_px().width() - qd::ui::twips_to_px(table_room);
    // Leaving here when nothing is missing also keeps the clamp below valid, which needs an upper
    // bound not under 0.
    if (need <= 0) return 0;
    const QWidget* area = qd::ui::main_client_area();
    // The gain is cut to the space there is: a table 80 pixels too wide gets 50 where 50 are free,
    // and 0 where the main window is already too narrow. Without a client area to measure, it gets
    // all it needs.
    const int limit = area ? area->width() - qd::ui::twips_to_px(window_width) - 24 : need;
    return std::clamp(limit, 0, need);
}

void frm_pronostici::layout_panels() {
    // The table shows every row: as high as its rows, and as wide as its
    // columns up to the scroll bar (the window widened for it where the main
    // window has room); a wider table scrolls sideways, its bar added under
    // the last row instead of over it.
    const QSize content = MSFlexGrid1->content_size_px();
    const int extra = table_extra_px();
    const int room = qd::ui::twips_to_px(table_room) + extra;
    const int width = std::min(content.width(), room);
    int height = std::max(content.height(), qd::ui::twips_to_px(375));
    if (content.width() > room) height += MSFlexGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MSFlexGrid1);
    const double table_height = qd::ui::px_to_twips(height);
    const double p1 = table_height + picture1_below_table;
    // Each panel's top is its place on the sheet less the scroll value, so the whole layout runs
    // again at each scroll step.
    const double scroll = VScroll1->value();
    move_twips(Picture1, 0, -scroll, 13920, p1);  // up to the scroll bar, as the table
    // The controls at the right edge move by the same amount, counted from their design positions
    // and not from where they are now, so repeated calls do not push them further each time.
    if (extra > 0) {
        Picture1->resize(Picture1->width() + extra, Picture1->height());
        Frame1->resize(qd::ui::twips_to_px(14235) + extra, Frame1->height());
        VScroll1->move(qd::ui::twips_to_px(13920) + extra, VScroll1->y());
        Command2->move(qd::ui::twips_to_px(10680) + extra, Command2->y());
        Command1->move(qd::ui::twips_to_px(12600) + extra, Command1->y());
        // Widened only while still too narrow, so scrolling does not resize the window and its
        // frame again.
        if (this->width() < qd::ui::twips_to_px(window_width) + extra) {
            resize(qd::ui::twips_to_px(window_width) + extra, this->height());
            qd::ui::fit_window_frame(this, true);
        }
    }
    MSFlexGrid1->setGeometry(qd::ui::twips_to_px(table_left), 0, width, height);
    move_twips(Picture2, 0, p1 - scroll, 13900, picture2_height);
    move_twips(Picture3, 0, p1 + picture2_height - scroll, 13900, picture3_height);
    // The range in twips of the whole sheet: an int, never a 16-bit counter.
    const int max = static_cast<int>(p1 + (Picture2->isVisible() || !bets_.empty() ? picture2_height + picture3_height : 0) + 255);
    // When the range shrinks below the current value, Qt lowers the value and signals it, which
    // runs this layout once more from inside the call. That ends there, because the range does not
    // depend on the scroll value.
    VScroll1->setRange(0, max);
    VScroll1->setPageStep(std::max(1, max / 10));
    VScroll1->setSingleStep(std::max(1, max / 100));
}

void frm_pronostici::VScroll1_Change() { layout_panels(); }

std::size_t frm_pronostici::Pronostici_CercaPartite(const PredictionsSource& source, int threshold,
                                                     std::mt19937_64& rng) {
    // Every run starts from an empty table, no bets and the top of the sheet.
    table_.clear();
    bets_.clear();
    VScroll1->setValue(0);
    // Has to be set before write_headings, which chooses the captions by it.
    threshold_ = threshold;
    write_headings();

    std::vector<pr::SelectionRow> selection;
    selection.reserve(source.grid_rows.size());
    for (std::size_t r = 0; r < source.grid_rows.size(); ++r) {
        const auto& cells = source.grid_rows[r];
        // Rows may be shorter than expected: a cell past the end reads as empty, and so does a
        // missing label below.
        auto cell = [&](std::size_t c) { return c < cells.size() ? cells[c] : std::string(); };
        // Each grid row is added, even an empty one, so that an index in selection is also the
        // index in grid_rows; the kept indexes are used on both.
        selection.push_back({r < source.labels.size() ? source.labels[r] : std::string(), {cell(2), cell(3), cell(4)}});
    }
    const auto kept = pr::select_predictions(selection, threshold, source.league_check);
    for (auto r : kept) {
        auto row = pr::predictions_row(source.grid_rows[r], selection[r].label, threshold);
        // The date is asked for here, before sorting, because r is still the row in the caller's
        // grid; once sorted, table_ no longer tells which grid row a match came from.
        if (source.match_date) row[pr::col_date] = source.match_date(r, row[pr::col_league], row[pr::col_match]);
        table_.push_back(std::move(row));
    }
    // Sorting has to come before the draw: the legs of a bet refer to matches by their row in
    // table_, and a later sort would leave them pointing at others.
    pr::sort_predictions(table_);
    if (table_.size() >= pr::min_rows_for_bets) bets_ = pr::draw_multiple_bets(table_, rng);

    auto* g = MSFlexGrid1;
    g->setRows(static_cast<int>(table_.size()) + 1);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < pr::prediction_columns; ++c) g->setTextMatrix(r, c, shown_cell(c, table_[i][c]));
        g->set_cell_back_color(r, pr::col_sign, QColor(255, 255, 0));
        g->setRowHeight(r, pr::predictions_row_twips);
    }
    for (int n = 0; n < 24; ++n) {
        auto* b = MSFlexGrid2[n];
        // The legs are blanked first, so a grid without a bet in this run does not keep the texts
        // of the previous one.
        for (int leg = 1; leg <= 3; ++leg)
            for (int c = 0; c < 4; ++c) b->setTextMatrix(leg, c, "");
        if (static_cast<std::size_t>(n) >= bets_.size()) continue;
        for (int leg = 0; leg < 3; ++leg) {
            const auto& l = bets_[n].legs[leg];
            // The first three columns of the table and of a bet are the same, date, league and
            // match, so they are copied by index; the event comes from the leg.
            for (int c = 0; c < 3; ++c) b->setTextMatrix(leg + 1, c, table_[l.row][c]);
            b->setTextMatrix(leg + 1, 3, l.event);
        }
    }
    // Both fits measure the texts just written, and the layout then measures the fitted table, so
    // the three keep this order after the filling.
    fit_bet_texts();
    Picture2->setVisible(!bets_.empty());
    Picture3->setVisible(!bets_.empty());
    fit_columns();
    layout_panels();
    return kept.size();
}

// Shows the rows from first up to, but not including, end and hides the rest without removing
// them; 0 and the table's size bring them all back.
void frm_pronostici::show_rows(std::size_t first, std::size_t end) {
    // The view counts the rows under the header row: data row i is its row i,
    // once the view has every row.
    MSFlexGrid1->update_now();
    for (std::size_t i = 0; i < table_.size(); ++i) MSFlexGrid1->setRowHidden(static_cast<int>(i), i < first || i >= end);
}

QImage frm_pronostici::render_full() {
    // The grids show what they hold now, not what the event loop last saw.
    for (auto* g : findChildren<qd::ui::FlexGrid*>()) g->update_now();
    QImage image(size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and what the widgets do not paint would print as noise.
    image.fill(Qt::white);
    render(&image);
    return image;
}

void frm_pronostici::show_table_page(const pr::PredictionsTablePage& page) {
    // The whole table of the page: every column and the page's rows, no
    // scroll bar, the window as wide and high as they need.
    if (!screen_size_.isValid()) screen_size_ = size();
    // Rows are hidden and scroll bars switched off before the table is measured, as the panel, the
    // frame and the window are all sized from that measure.
    show_rows(page.first_row, page.end_row);
    MSFlexGrid1->setScrollBars(qd::ui::flexScrollNone);
    const QSize table = MSFlexGrid1->content_size_px();
    const int left = qd::ui::twips_to_px(table_left), top = qd::ui::twips_to_px(print_band_height);
    // The table's left margin is repeated on its right, and the panel does not get narrower than
    // 13815 twips.
    const int panel_width = std::max(qd::ui::twips_to_px(13815), left + table.width() + left);
    Picture1->setGeometry(0, 0, panel_width, top + table.height());
    MSFlexGrid1->setGeometry(left, top, table.width(), table.height());
    MSFlexGrid1->setTopRow(1);
    MSFlexGrid1->setLeftCol(0);
    const int margin = qd::ui::twips_to_px(120);
    Frame1->setGeometry(margin, margin, std::max(qd::ui::twips_to_px(14235), panel_width),
                        Picture1->height() + qd::ui::twips_to_px(300));
    // QRect::right() and bottom() give the last pixel inside, hence the + 1. The window may grow
    // for a wide table but does not go below its screen width.
    resize(std::max(screen_size_.width(), Frame1->geometry().right() + 1 + margin),
           Frame1->geometry().bottom() + 1 + qd::ui::twips_to_px(300));
}

std::vector<qd::print::RasterImage> frm_pronostici::print_images() {
    std::vector<qd::print::RasterImage> images;
    screen_size_ = size();
    const bool bets_shown = !bets_.empty();
    // Kept because show_table_page switches the scroll bars off for each page.
    const int scroll_bars = MSFlexGrid1->ScrollBars();
    // The screen layout comes back on every exit.
    struct Restore {
        frm_pronostici* w;
        QSize size;
        bool bets;
        int scroll_bars;
        // Runs on a normal return and on an exception alike. The window and Frame1 first get back
        // their sizes, then layout_panels comes last and adds any extra width to them; it is
        // called outright because the scroll value is already 0 and setting it again signals
        // nothing.
        ~Restore() {
            w->title_band->hide();
            w->VScroll1->show();
            w->Command1->show();
            w->Command2->show();
            w->Picture1->show();
            w->Picture2->setVisible(bets);
            w->Picture3->setVisible(bets);
            w->show_rows(0, w->table_.size());
            w->MSFlexGrid1->setScrollBars(scroll_bars);
            w->resize(size);
            move_twips(w->Frame1, 120, 120, 14235, 6465);
            w->VScroll1->setValue(0);
            w->layout_panels();
        }
    } restore{this, screen_size_, bets_shown, scroll_bars};

    // With the sheet at its top the panels are not shifted by a scroll offset when they are
    // arranged for the images.
    VScroll1->setValue(0);
    title_band->show();
    title_band->raise();
    VScroll1->hide();
    Command1->hide();
    Command2->hide();
    Picture2->hide();
    Picture3->hide();
    // One image for each page of the table; each pass shows only that page's rows, so the pages do
    // not depend on each other.
    for (const auto& page : pr::predictions_table_pages(table_.size())) {
        show_table_page(page);
        images.push_back(qd::print::to_raster_image(render_full()));
    }
    if (bets_shown) {
        Picture1->hide();
        // The table pages may have widened the window; the bet sheets go back to the screen width.
        resize(screen_size_.width(), height());
        move_twips(Frame1, 120, 120, 14235, 6465);
        for (QWidget* panel : {Picture2, Picture3}) {
            // Each bet panel is rendered alone at the top of the frame, with frame and window made
            // high enough for it: Picture2 gives 6975 + 500 = 7475 for the frame and 7775 for the
            // window, Picture3 gives 9635 and 9935.
            Picture2->hide();
            Picture3->hide();
            const double h = panel == Picture2 ? picture2_height : picture3_height;
            move_twips(panel, 0, 200, 13900, h);
            panel->show();
            move_twips(Frame1, 120, 120, 14235, h + 500);
            resize(width(), qd::ui::twips_to_px(h + 800));
            images.push_back(qd::print::to_raster_image(render_full()));
        }
    }
    return images;
}

void frm_pronostici::Command2_Click() {
    // The images are complete and the screen layout is back before the printout starts, so the
    // window is not left rearranged while it runs.
    std::vector<qd::print::RasterImage> images = print_images();
    qd::shell::ui::run_printout(this, [&](qd::print::PrintSurface& p) {
        qd::print::PrintJob job(p);
        p.set_orientation(qd::print::Orientation::Landscape);
        // Each image is a page of its own: print_image_page ends its page.
        for (const auto& image : images) p.print_image_page(image, p.fit_zoom_percent(image, 115));
        job.end_doc();
    });
}

void frm_pronostici::Command1_Click() { Unload(); }

// The cancel flag is left untouched, so this handler does not hold up the closing. With a null
// return window the call does nothing.
void frm_pronostici::Form_Unload(bool&) { qd::predictions::ui::show_betting_window_again(return_window_); }
