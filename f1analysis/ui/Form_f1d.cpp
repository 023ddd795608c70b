/*
 * Builds the season-summary window and writes its driver-by-grand-prix matrix. The figures are not
 * worked out here: a choice in the view list goes to the archive window, found by its name, as a
 * view number, and `scrivi_griglia` writes whatever summary it is handed. Each showing runs
 * `Form_Activate`, which translates the captions and refills the list; selecting its first entry
 * raises the choice handler, unless signals are held back because the matrix is already built.
 * Unloading brings the archive window back.
 */
#include "f1analysis/ui/Form_f1d.h"

#include <QMdiSubWindow>

#include "archives/ui/Form_f1.h"
#include "f1analysis/ui/Form_f1c.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/twips.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

namespace qd::f1analysis::ui {

using namespace qd::ui;
using qd::shell::ui::tr_text;

namespace {
const QColor kNavy{0, 0, 128};
}

Form_f1d::Form_f1d(QWidget* parent) : Form("Form_f1d", parent)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    resize(twips_to_px(8430), twips_to_px(5445));
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 225, 240, 3915, 2400);
    MSFlexGrid1->setBackColor(QColor(0xF2, 0xFF, 0xFF));
    MSFlexGrid1->setBackColorFixed(kNavy);
    MSFlexGrid1->setForeColorFixed(QColor(255, 255, 255));
    MSFlexGrid1->setGridColor(kNavy);
    QFont gf("Arial");
    gf.setPointSizeF(8.25);
    MSFlexGrid1->setFont(gf);
    cmdesci = button(this, "cmdesci", "&Chiudi", 5625, 4440, 1215, 360);
    Frame1 = panel(this, "Frame1", 1560, 4365, 3810, 495, QColor(0xD2, 0xD7, 0xF2));
    Label1 = label(Frame1, "Label1", "Visualizza", 135, 120, 1035, 240, kNavy);
    cmbvisualizza = new ComboBox(Frame1);
    cmbvisualizza->setObjectName("cmbvisualizza");
    move_twips(cmbvisualizza, 1275, 60, 2400, 360);
    cmbvisualizza->setStyleSheet("QComboBox { background: #FFFFC0; color: #000080; }");
    Shape1 = new Shape(Frame1);
    Shape1->setObjectName("Shape1");
    Shape1->setBorderColor(kNavy);
    Shape1->setLineWidth(2);
    connect(cmdesci, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_f1d::cmdesci_Click));
    // Escape closes the summary as "Chiudi" does.
    qd::ui::set_cancel_button(this, cmdesci);
    connect(cmbvisualizza, &ComboBox::Click, this, qd::shell::ui::guarded(this, &Form_f1d::cmbvisualizza_Click));
    Form_Load();
}

// Runs at the end of the constructor, because it works on controls that must exist by then.
// Without a main window the skin is skipped and the rest still applies.
void Form_f1d::Form_Load()
{
    if (auto* main = ::MDIForm1::instance()) {
        main->Skin2.ApplySkin(this);
        main->Skin2.ApplySkinControl(MSFlexGrid1);
        main->Skin2.ApplySkinControl(Frame1);
    }
    mod_dichiarazioni::fit_shape_to_frame(Shape1, Frame1);
    // The border shape goes to the bottom of the stack, so that it does not cover the label and
    // the chooser in the same frame.
    Shape1->lower();
}

void Form_f1d::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    Form_Activate();
}

void Form_f1d::Form_Activate()
{
    qd::shell::ui::translate_captions(this);
    // Refilling the chooser rebuilds view 1 through its handler, except right
    // after the request that showed the window built it.
    const bool rebuild = !just_shown;
    // The flag holds for one showing only: it is read above, then cleared, so the next activation
    // rebuilds the matrix.
    just_shown = false;
    const bool was = cmbvisualizza->blockSignals(!rebuild);
    cmbvisualizza->Clear();
    for (const char* entry : {"Posizione di Arrivo", "Griglia di Partenza", "Punti"})
        qd::shell::ui::add_combo_item(cmbvisualizza, entry);
    // With signals let through, this selection reaches `cmbvisualizza_Click` with index 0, which
    // asks for view 1.
    cmbvisualizza->setListIndex(0);
    cmbvisualizza->blockSignals(was);
}

void Form_f1d::set_title(const std::string& season)
{
    season_ = season;
    write_title();
}

void Form_f1d::write_title()
{
    // Until `set_title` has given a season there is nothing to write, so a change of language
    // leaves the caption alone.
    if (!season_) return;
    setCaption(tr_text("Riepilogo Gran Premi Disputati - Stagione") + " " + q(*season_));
    qd::shell::ui::set_source_title(this, windowTitle());
}

void Form_f1d::translate_texts()
{
    write_title();
}

void Form_f1d::cmbvisualizza_Click()
{
    if (!window_visible(this)) return;
    auto* f1 = qobject_cast<archives::ui::Form_f1*>(find_form("Form_f1"));
    if (!f1 || cmbvisualizza->ListIndex() < 0) return;
    RedrawFreeze freeze(::MDIForm1::instance());
    MSFlexGrid1->hide();
    // The list counts from 0 and the views from 1: "Punti", at index 2, asks for view 3.
    f1->riepilogo(cmbvisualizza->ListIndex() + 1);
    MSFlexGrid1->show();
    do_events();
}

// The summary must hold one row of `cells` for each driver and one cell in it for each header,
// since the indexing is unchecked. Row 0 and column 0 are headings: 20 drivers and 16 grands prix
// give a grid of 21 by 17. Without drivers only the heading row is left.
GridSize Form_f1d::scrivi_griglia(const SeasonSummary& s)
{
    FlexGrid& g = *MSFlexGrid1;
    const int cols = 1 + static_cast<int>(s.headers.size());
    const int rows = 1 + static_cast<int>(s.drivers.size());
    g.setRedraw(false);
    g.Clear();
    g.setFixedCols(0);
    g.setCols(cols);
    g.setRows(rows);
    g.setFixedRows(1);
    g.setColWidth(0, 2000);
    g.setColAlignment(0, flexAlignCenterCenter);
    g.setFixedAlignment(0, flexAlignCenterCenter);
    qd::shell::ui::set_grid_heading(&g, 0, 0, "Pilota");
    g.set_cell_font_bold(0, 0, true);
    for (int n = 1; n < cols; ++n) {
        g.setColWidth(n, 450);
        g.setColAlignment(n, flexAlignCenterCenter);
        g.setFixedAlignment(n, flexAlignCenterCenter);
        g.setTextMatrix(0, n, q(s.headers[static_cast<std::size_t>(n - 1)]));
        g.set_cell_font_bold(0, n, true);
    }
    const QColor odd(0xD2, 0xD7, 0xF2), even(0xBF, 0xEB, 0xFF);
    for (int r = 1; r < rows; ++r) {
        const auto d = static_cast<std::size_t>(r - 1);
        g.setTextMatrix(r, 0, q(s.drivers[d]));
        g.set_cell_font_bold(r, 0, true);
        for (int n = 1; n < cols; ++n) g.setTextMatrix(r, n, q(s.cells[d][static_cast<std::size_t>(n - 1)]));
        // Odd rows are tinted across their whole width, even rows in the driver's cell only; the
        // rest of an even row keeps the grid's own background.
        if (r % 2 == 0) {
            g.set_cell_back_color(r, 0, even);
        } else {
            for (int c = 0; c < cols; ++c) g.set_cell_back_color(r, c, odd);
        }
    }
    g.setRedraw(true);
    // The size follows from the counts and the height of the heading row. It is applied to the
    // grid and also returned, so that the caller can use the same measures.
    const GridSize size = summary_grid_size(cols, rows, g.RowHeight(0));
    set_width_twips(&g, size.width);
    set_height_twips(&g, size.height);
    ++builds;
    return size;
}

void Form_f1d::cmdesci_Click()
{
    RedrawFreeze freeze(::MDIForm1::instance());
    Unload();   // the unload shows the archive window
    do_events();
}

void Form_f1d::Form_Unload(bool& cancel)
{
    (void)cancel;
    show_archive_window();
}

}  // namespace qd::f1analysis::ui
