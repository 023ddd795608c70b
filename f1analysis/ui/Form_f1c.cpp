/*
 * Builds the standings window: a grid for drivers, one for constructors, two points legends and a
 * close button. The constructor creates the widgets and then runs Form_Load, which skins them,
 * fits the legend shapes and writes the grid headings. The title is stored untranslated, so that
 * it can be composed again whenever the texts are translated. Showing the window translates its
 * captions, and unloading it brings the archive window back.
 */
#include "f1analysis/ui/Form_f1c.h"

#include "archives/archive_list_panel.h"
#include "f1analysis/points.h"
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
const QColor kLegendBack{0xBF, 0xEB, 0xFF};

void style_grid(FlexGrid* g)
{
    g->setBackColor(QColor(0xE1, 0xF7, 0xFF));
    g->setForeColor(kNavy);
    g->setBackColorFixed(kNavy);
    g->setForeColorFixed(QColor(255, 255, 255));
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    g->setFont(f);
}

// Hands the header label and the shape back through the reference parameters, so the caller's
// members are set by this call. Both are created as children of the frame, which is returned.
QWidget* legend_frame(QWidget* parent, const char* name, double l, double t, double w, double h, QLabel*& header,
                      const char* header_name, Shape*& shape, const char* shape_name)
{
    QWidget* frame = panel(parent, name, l, t, w, h, kLegendBack);
    header = label(frame, header_name, "Criterio assegnazione punti", 0, 0, 3810, 285, QColor(255, 255, 255), kNavy, true);
    shape = new Shape(frame);
    shape->setObjectName(shape_name);
    shape->setBorderColor(kNavy);
    shape->setLineWidth(2);
    return frame;
}

}  // namespace

Form_f1c::Form_f1c(QWidget* parent) : Form("Form_f1c", parent)
{
    // Changing a window flag hides a Qt widget that is already visible, so this belongs here,
    // before the window is shown.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont f("Arial");
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    resize(twips_to_px(11820), twips_to_px(7965));
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    move_twips(MSFlexGrid1, 225, 195, 6030, 6735);
    MSFlexGrid2 = new FlexGrid(this);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    move_twips(MSFlexGrid2, 6435, 210, 6030, 6735);
    style_grid(MSFlexGrid1);
    style_grid(MSFlexGrid2);
    cmdesci = button(this, "cmdesci", "&Chiudi", 1590, 7170, 1320, 375);
    connect(cmdesci, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_f1c::cmdesci_Click));
    // Escape closes the standings as "Chiudi" does.
    qd::ui::set_cancel_button(this, cmdesci);

    Frame1 = legend_frame(this, "Frame1", 3720, 1560, 3810, 2880, Label1, "Label1", Shape1, "Shape1");
    Frame2 = legend_frame(this, "Frame2", 3540, 4890, 3810, 2685, Label3, "Label3", Shape2, "Shape2");
    // Both legends append to the same Label2 list: the ten Formula 1 labels come first, at indices
    // 0 to 9, followed by the fifteen motorbike labels at 10 to 24.
    auto add_rows = [this](QWidget* frame, std::span<const LegendRow> rows, double point_size) {
        for (const LegendRow& r : rows) {
            QLabel* l = label(frame, "Label2", q(std::string(r.caption)), r.left, r.top, r.width, r.height, kNavy,
                              rgb(r.back_rgb), true);
            l->setFrameShape(QFrame::Box);
            QFont lf("Arial");
            lf.setPointSizeF(point_size);
            lf.setBold(true);
            l->setFont(lf);
            // The colours are given again in the style sheet because a Qt style sheet takes
            // precedence over the palette.
            l->setStyleSheet(QString("QLabel { color: %1; background: %2; border: 1px solid black; }")
                                 .arg(kNavy.name(), rgb(r.back_rgb).name()));
            Label2.push_back(l);
        }
    };
    add_rows(Frame1, f1_legend(), 9);
    add_rows(Frame2, moto_legend(), 8.25);
    // Must stay last, since Form_Load uses the grids, frames and shapes created above.
    Form_Load();
}

void Form_f1c::Form_Load()
{
    // Without a main window the skin is skipped and the rest of the set-up still runs.
    if (auto* main = ::MDIForm1::instance()) {
        main->Skin2.ApplySkin(this);
        for (QWidget* w : {static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(MSFlexGrid2), Frame1, Frame2})
            main->Skin2.ApplySkinControl(w);
    }
    mod_dichiarazioni::fit_shape_to_frame(Shape1, Frame1);
    mod_dichiarazioni::fit_shape_to_frame(Shape2, Frame2);
    // The shapes fill their frames and were created before the legend labels; lowering them puts
    // them behind their siblings, so that they cannot cover the text.
    Shape1->lower();
    Shape2->lower();

    struct GridSetUp {
        FlexGrid* grid;
        std::vector<std::pair<const char*, double>> columns;
    };
    // The column count follows from the heading list, four for the drivers and three for the
    // constructors, so adding a column means adding a pair here. Widths are in twips.
    for (const GridSetUp& s : {GridSetUp{MSFlexGrid1, {{"Posizione", 1000}, {"Pilota", 2000}, {"Scuderia", 2000}, {"Punti", 1000}}},
                               GridSetUp{MSFlexGrid2, {{"Posizione", 1000}, {"Scuderia", 2000}, {"Punti", 1000}}}}) {
        FlexGrid& g = *s.grid;
        set_width_twips(&g, 6275);
        g.setCols(static_cast<int>(s.columns.size()));
        // One row, and that row fixed: the grids start with their heading alone.
        g.setRows(1);
        g.setFixedRows(1);
        g.setFixedCols(0);
        for (int c = 0; c < g.Cols(); ++c) {
            g.setColAlignment(c, flexAlignCenterCenter);
            g.setFixedAlignment(c, flexAlignCenterCenter);
            g.setColWidth(c, s.columns[static_cast<std::size_t>(c)].second);
            qd::shell::ui::set_grid_heading(&g, 0, c, s.columns[static_cast<std::size_t>(c)].first);
        }
    }
    mod_dichiarazioni::center_in_main_window(this);
}

void Form_f1c::set_title(const std::string& championship, const std::string& season)
{
    // Kept as given, not as displayed, so that write_title can translate it afresh after a change
    // of language.
    title_ = std::make_pair(championship, season);
    write_title();
}

void Form_f1c::write_title()
{
    // Until set_title has been called there is nothing to compose, and the caption stays as it is.
    if (!title_) return;
    // A championship offered by the creation window reads in the interface
    // language, as its list shows it; a typed name as typed.
    const QString name = archives::offered_archive_name(archives::ArchiveKind::Formula1, title_->first)
                             ? tr_text(title_->first)
                             : q(title_->first);
    // The fixed words are translated piece by piece and the season is inserted as stored, so no
    // translation entry is needed for a whole title.
    setCaption(tr_text("Classifiche - Campionato") + " " + name + tr_text(" - Stagione") + " " + q(title_->second));
    qd::shell::ui::set_source_title(this, windowTitle());   // names and season are not translated
}

void Form_f1c::translate_texts()
{
    // The title is composed from parts at run time, so it is rebuilt here from the stored pair.
    write_title();
}

void Form_f1c::Form_Activate()
{
    qd::shell::ui::translate_captions(this);
}

void Form_f1c::showEvent(QShowEvent* e)
{
    // The base class handles the event first; activation then follows on every show, not just the
    // first one.
    Form::showEvent(e);
    Form_Activate();
}

void show_archive_window()
{
    // If the archive window is not found, nothing is shown and no error is raised.
    if (Form* f1 = find_form("Form_f1")) set_window_visible(f1, true);
}

void Form_f1c::cmdesci_Click()
{
    // The freeze lasts until the end of this function, so it spans both the unload, with the
    // reappearance of the archive window, and the event processing after it.
    RedrawFreeze freeze(::MDIForm1::instance());
    Unload();   // the unload shows the archive window
    do_events();
}

void Form_f1c::Form_Unload(bool& cancel)
{
    (void)cancel;
    // Done on unload and not in the button handler, so that other ways of unloading the window
    // bring the archive window back as well. The cancel flag is left untouched, so this handler
    // does not prevent closing.
    show_archive_window();
}

}  // namespace qd::f1analysis::ui
