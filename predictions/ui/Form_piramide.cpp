/*
 * Builds the pyramid window once in the constructor, as a tall sheet of labels inside a short
 * viewport, and later only changes texts, fonts and the scroll position. The bar, the keys and the
 * wheel all end in a value of VScroll1, whose change handler moves the sheet. The picked slots
 * arrive through fill, which writes them into label arrays numbered the same way as pyramid_cells.
 * Any change of text has to be followed by fit_fonts, because cell sizes are fixed. Printing
 * renders the same live widgets into an image after switching them briefly to their paper look.
 */
#include "predictions/ui/Form_piramide.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "platform/print/qt_printer.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/twips.h"
#include "predictions/ui/betting_entry.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

using qd::ui::move_twips;
using qd::ui::twips_to_px;
namespace sheet = qd::predictions::pyramid_sheet;

namespace {

// The client area and the buttons below the viewport.
constexpr double window_width = 11040;
constexpr double window_height = 7005;
// The viewport ends at 6375, which leaves 165 twips above the buttons; they are 390 high and end
// at 6930, inside the window's 7005.
constexpr double buttons_top = 6540;
// The sheet is 10725 wide, so the bar starts just right of it and, 300 wide, ends at 11030 of the
// window's 11040.
constexpr double scroll_left = 10730;

const QColor kSheetBlue(216, 238, 254);
const QColor kDarkBlue(0, 0, 128);
const char* const kSheetStyle = "#FramePiramide { background-color: rgb(216, 238, 254); }";
const char* const kSheetStylePrinted = "#FramePiramide { background-color: white; }";

// One straight line of the arrow, drawn over the sheet between two points
// in sheet twips; the mouse goes through it.
class SheetLine : public QWidget {
public:
    SheetLine(const qd::predictions::PyramidLine& l, QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QPoint a(twips_to_px(l.x1), twips_to_px(l.y1)), b(twips_to_px(l.x2), twips_to_px(l.y2));
        // An arrow line may run upwards or leftwards, hence the normalizing. The two extra pixels
        // on each side keep the round-capped pen, 2 wide, from being clipped, above all where the
        // line is horizontal or vertical and its box is almost flat.
        const QRect box = QRect(a, b).normalized().adjusted(-2, -2, 2, 2);
        setGeometry(box);
        // Painting happens in the widget's own coordinates, so both ends are made relative to the
        // box's corner.
        a_ = a - box.topLeft();
        b_ = b - box.topLeft();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kDarkBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(a_, b_);
    }

private:
    QPoint a_, b_;
};

QFont arial(double points, bool bold) {
    QFont f("Arial");
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, const QString& style, double points,
              bool bold, const qd::predictions::PyramidRect& r) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(style);
    l->setFont(arial(points, bold));
    // The designed size is kept apart from the font, because fit_label_font overwrites the font
    // and needs the original to start from on the next call.
    l->setProperty("qd_font_points", points);
    move_twips(l, r.left, r.top, r.width, r.height);
    return l;
}

// The label's font at its designed size, stepped down by quarter points
// (to 5.5 at least) while its text does not fit.
void fit_label_font(QLabel* l) {
    const double designed = l->property("qd_font_points").toDouble();
    // A label that was not made by label(), such as Image2, lacks the property; it reads as 0 and
    // the font stays alone.
    if (designed <= 0) return;
    QFont f = l->font();
    // Starting from the designed size each time lets a label grow back when a shorter text
    // replaces a long one. A 7 point label goes 6.75, 6.5 and so on, and stops at 5.5 even if the
    // text is still too wide.
    f.setPointSizeF(designed);
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    auto fits = [&](const QFont& font) {
        const QFontMetrics fm(font);
        // Wrapped text is laid out in the real width and a practically unlimited height, so only
        // the resulting height decides.
        if (l->wordWrap())
            return fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | int(l->alignment()), l->text())
                       .height() <= room.height();
        // A single line needs two spare pixels in width, while its font height may exceed the room
        // by two.
        return fm.horizontalAdvance(l->text()) + 2 <= room.width() && fm.height() <= room.height() + 2;
    };
    while (f.pointSizeF() > 5.5 && !fits(f)) f.setPointSizeF(f.pointSizeF() - 0.25);
    l->setFont(f);
}

// The footer's picture: the product's mark.
QPixmap footer_picture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0, 40, 140));
    g.setColorAt(1, QColor(0, 10, 60));
    p.fillRect(pm.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 60));
    // Six rings with radii 8, 20, 32, 44, 56 and 68 pixels, centred at three quarters of the
    // width; whatever passes the pixmap's edge is cut off.
    for (int i = 0; i < 6; ++i) p.drawEllipse(QPoint(pm.width() * 3 / 4, pm.height() / 2), 8 + i * 12, 8 + i * 12);
    p.setPen(Qt::white);
    p.setFont(arial(13, true));
    // Cutting a third off the bottom centres this text at one third of the height; the next one
    // loses a third at the top and is centred at two thirds.
    p.drawText(pm.rect().adjusted(4, 0, -4, -pm.height() / 3), Qt::AlignCenter, "Quadrivo");
    p.setFont(arial(10, true));
    p.drawText(pm.rect().adjusted(4, pm.height() / 3, -4, 0), Qt::AlignCenter, "Orbis 2012");
    return pm;
}

}  // namespace

Form_piramide::Form_piramide(QWidget* parent) : qd::ui::Form("Form_piramide", parent) {
    using qd::predictions::PyramidRect;
    setWindowTitle("Piramide Statistica   ");
    setWindowFlags(Qt::Widget | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(twips_to_px(window_width), twips_to_px(window_height));

    // The viewport and its scroll bar; the viewport scrolls only through the
    // bar (a row at a time), the wheel turns the bar.
    Frame1 = new QScrollArea(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the area's own bar does not disable it: VScroll1_Change still moves the sheet by
    // setting its value.
    Frame1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Frame1->setWidgetResizable(false);
    move_twips(Frame1, 0, 0, sheet::width, sheet::viewport_height);
    // Wheel events arrive at the viewport and not at the scroll area itself, so the filter has to
    // sit there.
    Frame1->viewport()->installEventFilter(this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    // Ten rows with five in view leave the positions 0 to 5.
    VScroll1->setRange(0, sheet::scroll_max);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    move_twips(VScroll1, scroll_left, 0, 300, sheet::viewport_height);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { qd::shell::ui::run_handler(this, [&] { VScroll1_Change(); }); });
    // The sheet is a stop of Tab: the arrows move it a row, PageUp and
    // PageDown the rows in view less one, Home and End to either end.
    qd::ui::scroll_by_keys(Frame1, [this](qd::ui::ScrollKey key) {
        using qd::ui::ScrollKey;
        // Four rows a page keep one row in sight: from value 0 (rows 1 to 5) PageDown goes to 4
        // (rows 5 to 9).
        const int page = sheet::rows_in_view - 1;
        int to = VScroll1->value();
        switch (key) {
        case ScrollKey::LineUp: to -= 1; break;
        case ScrollKey::LineDown: to += 1; break;
        case ScrollKey::PageUp: to -= page; break;
        case ScrollKey::PageDown: to += page; break;
        case ScrollKey::Top: to = VScroll1->minimum(); break;
        case ScrollKey::Bottom: to = VScroll1->maximum(); break;
        }
        // A page from 4 would give 8 and ends at 5. An unchanged value emits no signal, so a key
        // pressed at either end does nothing.
        VScroll1->setValue(std::clamp(to, VScroll1->minimum(), VScroll1->maximum()));
    });

    // Created without a parent because setWidget below takes ownership of it.
    FramePiramide = new QFrame;
    FramePiramide->setObjectName("FramePiramide");
    FramePiramide->setAttribute(Qt::WA_StyledBackground);
    FramePiramide->setStyleSheet(kSheetStyle);
    // The area does not resize its widget, so this fixed size is what determines how far the sheet
    // can scroll.
    FramePiramide->setFixedSize(twips_to_px(sheet::width), twips_to_px(sheet::height));
    Frame1->setWidget(FramePiramide);
    Frame1->viewport()->setAutoFillBackground(true);
    {
        QPalette p = Frame1->viewport()->palette();
        p.setColor(QPalette::Window, kSheetBlue);
        Frame1->viewport()->setPalette(p);
    }
    QWidget* s = FramePiramide;

    // Bands first: they lie behind their rows.
    for (int k = 1; k <= 10; ++k) {
        auto* band = new QWidget(s);
        band->setObjectName(QString("Shape12_%1").arg(k - 1));
        band->setAttribute(Qt::WA_TransparentForMouseEvents);
        band->setAttribute(Qt::WA_StyledBackground);
        band->setStyleSheet(k % 2 == 1 ? "background-color: rgb(255, 255, 192);" : "background-color: rgb(192, 255, 192);");
        const PyramidRect r = qd::predictions::pyramid_band(k);
        move_twips(band, r.left, r.top, r.width, r.height);
        Shape12[k - 1] = band;
    }

    Label11 = label(s, "Label11", "Piramide Statistica",
                    "QLabel { color: red; background-color: white; border: 1px solid rgb(0, 0, 128); }", 12, true,
                    {90, 45, 2850, 315});

    const auto& events = qd::predictions::pyramid_event_texts();
    const QString serie_style = "QLabel { background-color: rgb(255, 192, 192); color: black; }";
    const QString team_style = "QLabel { background-color: white; color: rgb(0, 0, 128); }";
    const QString event_style = "QLabel { background-color: rgb(192, 255, 255); color: black; }";
    for (int k = 1; k <= 10; ++k) {
        // The number of cells in the rows above, and so the index of this row's first cell. Row 3
        // starts at 3 and fills lblserie 3 to 5 and lblpartite 6 to 11.
        const int t = k * (k - 1) / 2;
        Label6[k - 1] = label(s, QString("Label6_%1").arg(k - 1),
                              k == 1 ? QString("Scommessa Base") : QString("Scommessa da %1 Eventi").arg(k),
                              "QLabel { color: rgb(0, 0, 128); background: transparent; }", 8, true,
                              qd::predictions::pyramid_row_caption(k));
        for (int j = 0; j < k; ++j) {
            const PyramidRect c = qd::predictions::pyramid_cell(k, j);
            // Label n of a cell, counted from its top. The pitch of 240 is less than the height of
            // 255, so neighbours overlap by 15 twips, and four labels take 3 * 240 + 255 = 975.
            auto at = [&](int n) {
                return PyramidRect{c.left, c.top + n * sheet::label_pitch, sheet::cell_width, sheet::label_height};
            };
            lblserie[t + j] = label(s, QString("lblserie_%1").arg(t + j), {}, serie_style, 7, true, at(0));
            for (int side = 0; side < 2; ++side) {
                // Row 3, position 1 gives 6 + 2 = 8 for the home team and 9 for the away team.
                // This must stay in step with pyramid_cells, since fill copies index to index.
                const int i = 2 * t + 2 * j + side;
                lblpartite[i] = label(s, QString("lblpartite_%1").arg(i), {}, team_style, 7, true, at(1 + side));
            }
            // The event depends on the position alone, so it is written once here and fill leaves
            // it untouched.
            Label1[t + j] = label(s, QString("Label1_%1").arg(t + j), events[j], event_style, 7, true, at(3));
        }
    }

    // The advice box: fixed texts for decomposing the bet of 10 events.
    Frame2 = new QFrame(s);
    Frame2->setObjectName("Frame2");
    Frame2->setAttribute(Qt::WA_StyledBackground);
    Frame2->setStyleSheet("#Frame2 { background-color: white; border: 1px solid rgb(0, 0, 128); }");
    {
        const PyramidRect& b = sheet::advice_box;
        move_twips(Frame2, b.left, b.top, b.width, b.height);
        Label3[0] = label(Frame2, "Label3_0", "Consigli per la Scomposizione della scommessa con 10 eventi",
                          "QLabel { color: white; background-color: rgb(0, 0, 128); }", 8, true, {15, 15, b.width - 30, 390});
        Label3[0]->setWordWrap(true);
        Label3[1] = label(Frame2, "Label3_1", "Condizioni Statistiche Applicabili",
                          "QLabel { color: rgb(0, 0, 128); background-color: yellow; }", 8, true,
                          {15, 435, b.width - 30, 240});
        const char* filters[] = {"Filtro AND1", "Filtro AND2", "Filtro AND3"};
        const char* matches[] = {"Prime 2 Partite", "Prime 5 Partite", "Prime 8 Partite"};
        const char* admitted[] = {"Ammesse da 2 a 2", "Ammesse da 4 a 5", "Ammesse da 6 a 8"};
        // One table row per step, its three columns at Label3 indices 3 to 5, 6 to 8 and 9 to 11.
        // The tops are 720, 960 and 1200, so the last row ends at 1425 within the box's 1455.
        for (int i = 0; i < 3; ++i) {
            const double top = 720 + 240 * i;
            Label3[3 + i] = label(Frame2, QString("Label3_%1").arg(3 + i), filters[i],
                                  "QLabel { color: rgb(0, 0, 128); background-color: rgb(255, 255, 192); }", 7.5, true,
                                  {30, top, 960, 225});
            Label3[6 + i] = label(Frame2, QString("Label3_%1").arg(6 + i), matches[i],
                                  "QLabel { color: rgb(0, 0, 128); background-color: rgb(255, 224, 192); }", 7.5, true,
                                  {1005, top, 1155, 225});
            Label3[9 + i] = label(Frame2, QString("Label3_%1").arg(9 + i), admitted[i],
                                  "QLabel { color: rgb(0, 0, 128); background-color: rgb(192, 255, 192); }", 7.5, true,
                                  {2175, top, 1440, 225});
        }
    }

    // The arrow from the advice box down to the 10-event row.
    for (std::size_t i = 0; i < Line.size(); ++i) {
        // Made after the cells and the advice box, so the arrow is stacked above them.
        Line[i] = new SheetLine(qd::predictions::pyramid_arrow()[i], s);
        Line[i]->setObjectName(QString("Line%1").arg(i + 1));
    }

    // The footer: shown only on paper.
    Frame6 = new QFrame(s);
    Frame6->setObjectName("Frame6");
    Frame6->setAttribute(Qt::WA_StyledBackground);
    Frame6->setStyleSheet("#Frame6 { background-color: white; }");
    {
        const PyramidRect& f = sheet::footer;
        move_twips(Frame6, f.left, f.top, f.width, f.height);
        Image2 = new QLabel(Frame6);
        Image2->setObjectName("Image2");
        move_twips(Image2, 120, 120, f.width - 240, 1200);
        // The picture is drawn at the label's pixel size, so the label must have been placed
        // before this.
        Image2->setPixmap(footer_picture(Image2->size()));
        const char* lines[] = {"Quadrivo Orbis 2012", "Sistemi per scommesse su calcio e corse", qd::shell::web::kMakerName,
                               "www.quadrivo-orbis.example"};
        for (int i = 0; i < 4; ++i) {
            // The tops are 1440, 1860, 2280 and 2700; the last line ends at 3090, inside the
            // footer's height of 3255.
            lblfooter[i] = label(Frame6, QString("lblfooter_%1").arg(i), QString::fromUtf8(lines[i]),
                                 "QLabel { color: rgb(0, 0, 128); background: transparent; }", i == 0 ? 10 : 7.5,
                                 i == 0, {60, 1440.0 + 420 * i, f.width - 120, 390});
            // Only the second line may wrap, which also makes fit_label_font measure it by height
            // instead of by width.
            lblfooter[i]->setWordWrap(i == 1);
        }
        Shape1 = new qd::ui::Shape(Frame6);
        Shape1->setObjectName("Shape1");
        Shape1->setBorderColor(kDarkBlue);
        mod_dichiarazioni::fit_shape_to_frame(Shape1, Frame6);
    }
    Frame6->hide();

    Shape4 = new qd::ui::Shape(s);
    Shape4->setObjectName("Shape4");
    Shape4->setBorderColor(kDarkBlue);
    mod_dichiarazioni::fit_shape_to_frame(Shape4, FramePiramide);
    // Each call puts a band beneath all its siblings, so the band of row 10 ends up lowest and
    // none can cover a label, the arrow or the border.
    for (QWidget* band : Shape12) band->lower();

    Command2 = new QPushButton("Stampa", this);
    Command2->setObjectName("Command2");
    move_twips(Command2, 7275, buttons_top, 1800, 390);
    Command1 = new QPushButton("Chiudi Piramide", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, 9180, buttons_top, 1800, 390);
    connect(Command1, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command1_Click(); }); });
    // Escape closes the pyramid as "Chiudi Piramide" does.
    qd::ui::set_cancel_button(this, Command1);
    connect(Command2, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command2_Click(); }); });

    // Initialisation and load: captions translated, the window skinned; the
    // sheet and its frames keep their own colours.
    qd::shell::ui::translate_captions(this);
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
    // The bar already stands at 0 and has sent no signal, so the resting position, slightly below
    // the sheet's top edge, has to be applied by hand.
    VScroll1_Change();
    fit_fonts();
}

// Replaces the texts of all 55 league labels and 110 team labels, so nothing of an earlier fill
// remains. The fonts are refitted afterwards because names differ in width.
void Form_piramide::fill(const std::array<qd::predictions::PyramidSlot, qd::predictions::pyramid_slot_count>& picked) {
    const auto cells = qd::predictions::pyramid_cells(picked);
    for (std::size_t i = 0; i < cells.league_labels.size(); ++i)
        lblserie[i]->setText(QString::fromStdString(cells.league_labels[i]));
    for (std::size_t i = 0; i < cells.teams.size(); ++i) lblpartite[i]->setText(QString::fromStdString(cells.teams[i]));
    fit_fonts();
}

void Form_piramide::fit_fonts() {
    // The search is recursive, so the labels of the advice box and of the hidden footer are fitted
    // too.
    for (QLabel* l : FramePiramide->findChildren<QLabel*>()) fit_label_font(l);
}

// Changes no text itself; it refits the fonts to whatever captions the labels hold by now.
void Form_piramide::translate_texts() { fit_fonts(); }

void Form_piramide::VScroll1_Change() {
    const double top = qd::predictions::pyramid_sheet_top(VScroll1->value());
    // The sheet's top is zero or negative in the viewport, while a scroll bar counts positive
    // offsets, hence the sign change: -60 becomes an offset of 60 twips.
    Frame1->verticalScrollBar()->setValue(twips_to_px(-top));
}

bool Form_piramide::eventFilter(QObject* watched, QEvent* e) {
    if (Frame1 && watched == Frame1->viewport() && e->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
        // One row per wheel event, however large the turn, and the bar itself holds the value
        // within 0 to 5.
        if (delta != 0) VScroll1->setValue(VScroll1->value() + (delta < 0 ? 1 : -1));
        // Swallowing the event, a purely horizontal one included, keeps the scroll area from
        // moving the sheet by itself and leaving VScroll1 at a value that no longer matches.
        return true;
    }
    return qd::ui::Form::eventFilter(watched, e);
}

qd::print::RasterImage Form_piramide::sheet_image() {
    // The sheet laid out for paper, and back for the screen whatever happens.
    struct Restore {
        Form_piramide* w;
        // Runs on every way out, exceptions included, and on a normal return only after the raster
        // image has been made. A further change made for paper needs its reverse here.
        ~Restore() {
            w->FramePiramide->setStyleSheet(kSheetStyle);
            w->Frame6->hide();
            w->Shape4->show();
        }
    } restore{this};
    FramePiramide->setStyleSheet(kSheetStylePrinted);
    Shape4->hide();
    // Hidden children are not rendered, so the footer must be shown before the painter starts.
    Frame6->show();

    // Twice the screen's resolution, so that the paper is sharp.
    constexpr int scale = 2;
    // The page is 11435 by 13350 twips. With the sheet at 450 from the left, 260 twips stay white
    // on the right and 540 below.
    const QSize page(twips_to_px(sheet::print_width), twips_to_px(sheet::print_height));
    QImage image(page * scale, QImage::Format_ARGB32);
    // With this ratio the painter keeps working in screen pixels, so the offset and the widget
    // sizes below need no scaling of their own.
    image.setDevicePixelRatio(scale);
    // 96 * 2 / 0.0254 is about 7559 dots per metre, or 192 per inch, so the doubled pixels still
    // describe the size the sheet has at 96 dots per inch.
    const int dots_per_metre = static_cast<int>(96.0 * scale / 0.0254 + 0.5);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    // A new QImage holds undefined pixels, and the margins are not touched by the render.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read for conversion.
        QPainter painter(&image);
        // Rendering the frame itself draws the whole sheet, wherever the viewport is scrolled.
        FramePiramide->render(&painter, QPoint(twips_to_px(sheet::print_left), 0));
    }
    return qd::print::to_raster_image(image);
}

void Form_piramide::Command2_Click() {
    // Taken before the printout starts, so the window already has its screen look again while the
    // job runs.
    const auto image = sheet_image();
    qd::shell::ui::run_printout(this, [&](qd::print::PrintSurface& p) {
        qd::print::PrintJob job(p);
        // The sheet is taller than wide: upright, whole on the printable area.
        p.set_orientation(qd::print::Orientation::Portrait);
        // The zoom is asked for after the orientation is set, as it has to fit the upright page.
        p.print_image_page(image, p.fit_zoom_percent(image, 100));
        job.end_doc();
    });
}

void Form_piramide::Command1_Click() { Unload(); }

// Bringing the betting window back belongs to the unload and not to the button's handler, which
// does nothing but call Unload.
void Form_piramide::Form_Unload(bool&) { qd::predictions::ui::show_betting_window_again(return_window_); }
