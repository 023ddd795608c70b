#include "predictions/ui/frm_pronostici.h"

#include <QPainter>

#include "platform/print/qt_printer.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

using qd::shell::ui::tr_text;
using qd::ui::move_twips;
namespace pr = qd::predictions;

namespace {

constexpr double picture1_base = 1680;   // table panel without rows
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
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    Command2 = new QPushButton("STAMPA", this);
    Command2->setObjectName("Command2");
    move_twips(Command2, 10680, 6840, 1455, 375);
    Command1 = new QPushButton("CHIUDI", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 12600, 6840, 1455, 375);
    connect(Command1, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command2_Click(); }); });

    qd::shell::ui::translate_captions(this);
    for (int n = 0; n < 24; ++n) Label4[n]->setText(tr_text("SCOMMESSA N.") + " " + QString::number(n + 1));
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
    inizializza_griglia();
    layout_panels();
}

void frm_pronostici::inizializza_griglia() {
    auto* g = MSFlexGrid1;
    g->setCols(pr::prediction_columns);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRowHeight(0, pr::predictions_header_twips);
    const QString headers[pr::prediction_columns] = {
        tr_text("Data"), tr_text("Serie"), tr_text("Partite"), tr_text("Segno"), tr_text("Doppia") + "\r\nChance",
        tr_text("Segna Casa"), tr_text("Segna F.Casa"), "Under/ Over", tr_text("Pari") + "/ " + tr_text("Dispari"),
        "GG/NG", tr_text("Somma") + "\r\nGol", tr_text("Risultato") + "\r\n45°/90°",
        tr_text("Risultati") + "\r\n" + tr_text("Esatti")};
    const double widths[pr::prediction_columns] = {1000, 1000, 2730, 700, 800, 800, 800, 800, 800, 800, 800, 900, 1550};
    for (int c = 0; c < pr::prediction_columns; ++c) {
        g->setTextMatrix(0, c, headers[c]);
        g->setColWidth(c, widths[c]);
        g->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        g->set_cell_back_color(0, c, QColor(255, 192, 128));
        g->set_cell_font_bold(0, c, true);
    }
    for (auto* b : MSFlexGrid2) {
        b->setCols(4);
        b->setRows(4);
        b->setFixedRows(1);
        b->setFixedCols(0);
        b->setScrollBars(qd::ui::flexScrollNone);
        const char* heads[4] = {"Data", "Serie", "Partita", "Evento"};
        const double w[4] = {800, 800, 1890, 970};
        for (int c = 0; c < 4; ++c) {
            b->setTextMatrix(0, c, tr_text(heads[c]));
            b->setColWidth(c, w[c]);
            b->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        }
    }
}

void frm_pronostici::layout_panels() {
    const std::size_t rows = table_.size();
    const double table_height = pr::predictions_header_twips + static_cast<double>(rows) * pr::predictions_row_twips;
    const double p1 = picture1_base + static_cast<double>(rows) * pr::predictions_row_twips;
    const double scroll = VScroll1->value();
    move_twips(Picture1, 0, -scroll, 13815, p1);
    move_twips(MSFlexGrid1, 360, 0, 13455, std::max<double>(375, table_height));
    move_twips(Picture2, 0, p1 - scroll, 13900, picture2_height);
    move_twips(Picture3, 0, p1 + picture2_height - scroll, 13900, picture3_height);
    // The range in twips of the whole sheet: an int, never a 16-bit counter.
    const int max = static_cast<int>(p1 + (Picture2->isVisible() || !bets_.empty() ? picture2_height + picture3_height : 0) + 255);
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
    const QString level = threshold == pr::threshold_media ? "MEDIO/ALTA" : "ALTA";
    if (threshold == pr::threshold_media)
        setWindowTitle(tr_text(QString("TABELLA PRONOSTICI - Probabilità segno \"%1\"").arg(level)));
    Label5->setText(tr_text(QString("Probabilità segno \"%1\"").arg(level)));

    std::vector<pr::SelectionRow> selection;
    selection.reserve(source.grid_rows.size());
    for (std::size_t r = 0; r < source.grid_rows.size(); ++r) {
        const auto& cells = source.grid_rows[r];
        auto cell = [&](std::size_t c) { return c < cells.size() ? cells[c] : std::string(); };
        selection.push_back({r < source.labels.size() ? source.labels[r] : std::string(), {cell(2), cell(3), cell(4)}});
    }
    const auto kept = pr::select_predictions(selection, threshold, source.league_check);
    for (auto r : kept) {
        auto row = pr::predictions_row(source.grid_rows[r], selection[r].label, threshold);
        if (source.match_date) row[pr::col_date] = source.match_date(row[pr::col_league], row[pr::col_match]);
        table_.push_back(std::move(row));
    }
    pr::sort_predictions(table_);
    if (table_.size() >= pr::min_rows_for_bets) bets_ = pr::draw_multiple_bets(table_, rng);

    auto* g = MSFlexGrid1;
    g->setRows(static_cast<int>(table_.size()) + 1);
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < pr::prediction_columns; ++c) g->setTextMatrix(r, c, table_[i][c]);
        g->set_cell_back_color(r, pr::col_sign, QColor(255, 255, 0));
        g->setRowHeight(r, pr::predictions_row_twips);
    }
    for (int n = 0; n < 24; ++n) {
        auto* b = MSFlexGrid2[n];
        for (int leg = 1; leg <= 3; ++leg)
            for (int c = 0; c < 4; ++c) b->setTextMatrix(leg, c, "");
        if (static_cast<std::size_t>(n) >= bets_.size()) continue;
        for (int leg = 0; leg < 3; ++leg) {
            const auto& l = bets_[n].legs[leg];
            for (int c = 0; c < 3; ++c) b->setTextMatrix(leg + 1, c, table_[l.row][c]);
            b->setTextMatrix(leg + 1, 3, l.event);
        }
    }
    Picture2->setVisible(!bets_.empty());
    Picture3->setVisible(!bets_.empty());
    layout_panels();
    return kept.size();
}

void frm_pronostici::show_rows(std::size_t first, std::size_t end) {
    for (std::size_t i = 0; i < table_.size(); ++i) MSFlexGrid1->setRowHidden(static_cast<int>(i) + 1, i < first || i >= end);
}

QImage frm_pronostici::render_full() {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    render(&image);
    return image;
}

std::vector<qd::print::RasterImage> frm_pronostici::print_images() {
    std::vector<qd::print::RasterImage> images;
    const QSize screen_size = size();
    const bool bets_shown = !bets_.empty();
    // The screen layout comes back on every exit.
    struct Restore {
        frm_pronostici* w;
        QSize size;
        bool bets;
        ~Restore() {
            w->title_band->hide();
            w->VScroll1->show();
            w->Command1->show();
            w->Command2->show();
            w->Picture1->show();
            w->Picture2->setVisible(bets);
            w->Picture3->setVisible(bets);
            w->show_rows(0, w->table_.size());
            w->resize(size);
            move_twips(w->Frame1, 120, 120, 14235, 6465);
            w->VScroll1->setValue(0);
            w->layout_panels();
        }
    } restore{this, screen_size, bets_shown};

    VScroll1->setValue(0);
    title_band->show();
    title_band->raise();
    VScroll1->hide();
    Command1->hide();
    Command2->hide();
    Picture2->hide();
    Picture3->hide();
    for (const auto& page : pr::predictions_table_pages(table_.size())) {
        show_rows(page.first_row, page.end_row);
        const double grid_top = picture1_base - 375 + 0;  // under the title band
        move_twips(Picture1, 0, 0, 13815, grid_top + page.table_height_twips);
        move_twips(MSFlexGrid1, 360, grid_top, 13455, page.table_height_twips);
        const double sheet = grid_top + page.table_height_twips;
        move_twips(Frame1, 120, 120, 14235, sheet + 300);
        resize(width(), qd::ui::twips_to_px(sheet + 600));
        images.push_back(qd::print::to_raster_image(render_full()));
    }
    if (bets_shown) {
        Picture1->hide();
        for (QWidget* panel : {Picture2, Picture3}) {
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
    std::vector<qd::print::RasterImage> images = print_images();
    qd::shell::ui::run_printout(this, [&](qd::print::PrintSurface& p) {
        qd::print::PrintJob job(p);
        p.set_orientation(qd::print::Orientation::Landscape);
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (i > 0) p.new_page();
            p.print_image_page(images[i], 115);
        }
        job.end_doc();
    });
}

void frm_pronostici::Command1_Click() { Unload(); }
