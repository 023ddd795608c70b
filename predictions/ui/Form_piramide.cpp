#include "predictions/ui/Form_piramide.h"

#include <QImage>
#include <QPainter>

#include "platform/print/qt_printer.h"
#include "platform/ui/twips.h"
#include "predictions/ui/betting_entry.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"

using qd::ui::move_twips;

namespace {
constexpr double cell_width = 1380;   // twips, one slot
// A row: the league (195), the two teams (165 each) and the event (165), each
// a line of its 7-point text; the row's caption stands left of its first slot.
constexpr double row_height = 705;
constexpr double serie_height = 195;
constexpr double team_height = 165;
constexpr double first_row_top = 600;
constexpr double caption_width = 2400;
// Wide enough for the caption beside the ten slots of the last row.
constexpr double window_width = 10 * cell_width + 2 * (caption_width + 150);
constexpr double buttons_top = first_row_top + 10 * row_height + 90;
constexpr double window_height = buttons_top + 390 + 120;
}  // namespace

Form_piramide::Form_piramide(QWidget* parent) : qd::ui::Form("Form_piramide", parent) {
    setWindowTitle("Piramide Statistica   ");
    setWindowFlags(Qt::Widget | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet("Form_piramide { background: white; }");
    setAttribute(Qt::WA_StyledBackground);
    resize(qd::ui::twips_to_px(window_width), qd::ui::twips_to_px(window_height));

    Label11 = new QLabel("Piramide Statistica", this);
    Label11->setObjectName("Label11");
    Label11->setStyleSheet("color: red; font: bold 12pt Arial;");
    move_twips(Label11, 90, 90, 2400, 330);

    const auto& events = qd::predictions::pyramid_event_texts();
    for (int k = 1; k <= 10; ++k) {
        const int t = k * (k - 1) / 2;
        const double top = first_row_top + (k - 1) * row_height;
        const double left0 = window_width / 2.0 - k * cell_width / 2;
        Label6[k - 1] = new QLabel(k == 1 ? QString("Scommessa Base") : QString("Scommessa da %1 Eventi").arg(k), this);
        Label6[k - 1]->setObjectName(QString("Label6_%1").arg(k - 1));
        Label6[k - 1]->setStyleSheet("color: darkblue;");
        move_twips(Label6[k - 1], left0 - caption_width - 50, top, caption_width, 225);
        for (int j = 0; j < k; ++j) {
            const double left = left0 + j * cell_width;
            auto* serie = new QLabel(this);
            serie->setObjectName(QString("lblserie_%1").arg(t + j));
            serie->setAlignment(Qt::AlignCenter);
            serie->setStyleSheet("font: 7pt; border: 1px solid gray;");
            move_twips(serie, left, top, cell_width - 30, serie_height);
            lblserie[t + j] = serie;
            for (int side = 0; side < 2; ++side) {
                auto* team = new QLabel(this);
                team->setObjectName(QString("lblpartite_%1").arg(2 * t + 2 * j + side));
                team->setAlignment(Qt::AlignCenter);
                team->setStyleSheet("font: 7pt;");
                move_twips(team, left, top + serie_height + side * team_height, cell_width - 30, team_height);
                lblpartite[2 * t + 2 * j + side] = team;
            }
            auto* event = new QLabel(events[j], this);
            event->setObjectName(QString("Label1_%1").arg(t + j));
            event->setAlignment(Qt::AlignCenter);
            event->setStyleSheet("background: rgb(192,255,255); font: bold 7pt;");
            move_twips(event, left, top + serie_height + 2 * team_height, cell_width - 30, team_height);
            Label1[t + j] = event;
        }
    }
    Command2 = new QPushButton("Stampa", this);
    Command2->setObjectName("Command2");
    move_twips(Command2, window_width / 2 - 1905, buttons_top, 1800, 390);
    Command1 = new QPushButton("Chiudi Piramide", this);
    Command1->setObjectName("Command1");
    move_twips(Command1, window_width / 2, buttons_top, 1800, 390);
    connect(Command1, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(this, [&] { Command2_Click(); }); });

    qd::shell::ui::translate_captions(this);
    if (MDIForm1* main = MDIForm1::instance()) main->Skin2.ApplySkin(this);
}

void Form_piramide::fill(const std::array<qd::predictions::PyramidSlot, qd::predictions::pyramid_slot_count>& picked) {
    const auto cells = qd::predictions::pyramid_cells(picked);
    for (std::size_t i = 0; i < cells.league_labels.size(); ++i)
        lblserie[i]->setText(QString::fromStdString(cells.league_labels[i]));
    for (std::size_t i = 0; i < cells.teams.size(); ++i) lblpartite[i]->setText(QString::fromStdString(cells.teams[i]));
}

qd::print::RasterImage Form_piramide::sheet_image() {
    Command1->hide();
    Command2->hide();
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    render(&image);
    Command1->show();
    Command2->show();
    return qd::print::to_raster_image(image);
}

void Form_piramide::Command2_Click() {
    // The screen layout comes back whatever happens to the printer.
    struct Restore {
        Form_piramide* w;
        ~Restore() {
            w->Command1->show();
            w->Command2->show();
        }
    } restore{this};
    const auto image = sheet_image();
    qd::shell::ui::run_printout(this, [&](qd::print::PrintSurface& p) {
        qd::print::PrintJob job(p);
        p.set_orientation(qd::print::Orientation::Landscape);
        p.print_image_page(image, 100);
        job.end_doc();
    });
}

void Form_piramide::Command1_Click() { Unload(); }

void Form_piramide::Form_Unload(bool&) { qd::predictions::ui::show_betting_window_again(return_window_); }
