// The win checks of the football decomposition window: the real check against
// the archives, the simulated check with its column of boxes and blinking
// picture, and the winnings panel that lists the winning bets.
#include <QApplication>

#include <memory>

#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/winnings_grid.h"
#include "decomposition/win_checks.h"
#include "betting/won_events.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

// The winners of a check as grid rows 1..count: number, group, amount with
// the bonus; texts made only for the rows painted or read.
class WinnersSource : public qd::ui::FlexCellSource {
public:
    WinnersSource(std::vector<Winner> winners, double bonus) : winners_(std::move(winners)), bonus_(bonus) {}
    void cell(int row, int col, Cell& out) const override
    {
        if (row < 1 || static_cast<std::size_t>(row) > winners_.size()) return;
        const Winner& w = winners_[static_cast<std::size_t>(row) - 1];
        if (col == 0) out.text = std::to_string(w.number);
        else if (col == 1) out.text = std::to_string(w.group);
        else out.text = "€ " + amount_number(amount_with_bonus(w.amount, bonus_));
    }

private:
    std::vector<Winner> winners_;
    double bonus_;
};

}  // namespace

std::shared_ptr<const qd::ui::FlexCellSource> winners_cell_source(std::vector<Winner> winners, double bonus_percent)
{
    return std::make_shared<WinnersSource>(std::move(winners), bonus_percent);
}

namespace {

constexpr double kNormalHeightTwips = 7550;

QString title() { return tr_text("Quadrivo Orbis") + " 2012"; }

QString stop_message(const CheckStop& stop)
{
    switch (stop.reason) {
    case StopReason::SeveralMeetings:
        return tr_text(kSeveralMeetingsMessage) + "\n" + QString::fromStdString(stop.subject);
    case StopReason::UnusableArchive:
        return tr_text(kUnusableArchiveMessage) + ": " + QString::fromStdString(stop.subject);
    default: return tr_text(kMissingResultsMessage);
    }
}

}  // namespace

void form_scomp::build_wincheck_controls(QBoxLayout* commands, QGridLayout* rows)
{
    cmdcontrollo = new QPushButton("Controllo Vincita (Reale)", Frame5);
    cmdcontrollo->setObjectName("cmdcontrollo");
    Command3 = new QPushButton("Controllo Vincita (Simulato)", Frame5);
    Command3->setObjectName("Command3");
    commands->addWidget(cmdcontrollo);
    commands->addWidget(Command3);
    connect(cmdcontrollo, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::cmdcontrollo_Click));
    connect(Command3, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command3_Click));

    // The simulation column: box i beside event row i + 1.
    frameSimul = new QFrame(Frame1);
    frameSimul->setObjectName("frameSimul");
    for (int i = 0; i < 20; ++i) {
        auto* box = new QCheckBox(Frame1);
        box->setObjectName(QString("Checksimul_%1").arg(i));
        box->hide();
        Checksimul[static_cast<std::size_t>(i)] = box;
        rows->addWidget(box, i + 1, 8);
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { simulation_.ticked[static_cast<std::size_t>(i)] = on; });
    }
    auto* sim = new QHBoxLayout(frameSimul);
    const char* captions[] = {"Annulla Simulazione", "Controllo"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[i], frameSimul);
        b->setObjectName(QString("lblctrlsimul_%1").arg(i));
        b->setFlat(true);
        lblctrlsimul[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] {
            qd::shell::ui::run_handler(this, [&] { lblctrlsimul_Click(i); });
        });
    }
    Image2 = new QLabel(frameSimul);
    Image2->setObjectName("Image2");
    Image2->setText(QString::fromUtf8("\u25C0"));
    Image2->hide();
    sim->addWidget(Image2);
    sim->addWidget(lblctrlsimul[1]);
    sim->addWidget(lblctrlsimul[0]);
    rows->addWidget(frameSimul, 23, 0, 1, 9);
    frameSimul->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(250);
    connect(Timer1, &QTimer::timeout, this, qd::shell::ui::guarded(this, &form_scomp::Timer1_Timer));

    // The winnings panel, hidden until a check shows it.
    pic_vincite = new QFrame(this);
    pic_vincite->setObjectName("pic_vincite");
    pic_vincite->setFrameShape(QFrame::Box);
    MSFlexGrid2 = new qd::ui::FlexGrid(pic_vincite);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    Frame6 = new QFrame(pic_vincite);
    Frame6->setObjectName("Frame6");
    auto* totals = new QVBoxLayout(Frame6);
    const char* headings[] = {"Totale Scommesse Vincenti", "Totale Vincita  "};
    for (int i = 0; i < 2; ++i) {
        Label23[static_cast<std::size_t>(i)] = new QLabel(headings[i], Frame6);
        Label23[static_cast<std::size_t>(i)]->setObjectName(QString("Label23_%1").arg(i));
    }
    lbltotalevincenti = new QLabel(Frame6);
    lbltotalevincenti->setObjectName("lbltotalevincenti");
    lbltotalevincita = new QLabel(Frame6);
    lbltotalevincita->setObjectName("lbltotalevincita");
    Command16 = new QPushButton("Esci", Frame6);
    Command16->setObjectName("Command16");
    totals->addWidget(Label23[0]);
    totals->addWidget(lbltotalevincenti);
    totals->addWidget(Label23[1]);
    totals->addWidget(lbltotalevincita);
    totals->addStretch();
    totals->addWidget(Command16);
    connect(Command16, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command16_Click));
    pic_vincite->hide();
}

// ---- the real check ------------------------------------------------------------------

void form_scomp::cmdcontrollo_Click()
{
    qd::ui::BusyCommands busy(this);
    RowMarks marks;
    {
        qd::ui::HourglassPointer hourglass;
        const auto handicap = betting::read_won_events_handicap(mod_var::archive_folder);
        marks = look_up_football_rows(mod_var::archive_folder, football_check_rows(model_), handicap);
    }
    if (marks.stop) {
        qd::ui::MsgBox(stop_message(*marks.stop), qd::ui::vbOKOnly, title(), this);
        return;
    }
    set_row_marks(model_, marks.won_rows, 1, model_.n());
    run_win_check(marks.won_rows);
}

void form_scomp::run_win_check(std::uint32_t won_rows)
{
    qd::ui::BusyCommands busy(this);
    qd::ui::HourglassPointer hourglass;
    const CheckInputs base = check_inputs(model_, won_rows);
    CheckInputs in = base;
    const std::vector<std::uint32_t> no_reduced;
    in.filtered_lists = &model_.filtered_bet_lists;
    in.reduced_bets = reduced_bets ? reduced_bets : &no_reduced;

    for (QPushButton* b : cmdsviluppo) b->hide();
    ProgressBar1->setMaximum(progress_steps(in));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    MSFlexGrid2->hide();
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(3);
    const double widths[] = {1500, 1500, 2000};
    const char* heads[] = {"N. Scomm.", "Gruppo Da", "Vincita"};
    for (int c = 0; c < 3; ++c) {
        MSFlexGrid2->setColWidth(c, widths[c]);
        MSFlexGrid2->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        MSFlexGrid2->setTextMatrix(0, c, tr_text(heads[c]));
    }
    last_check_ = run_check(tables_of(model_), in, [this] {
        if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
        qd::ui::do_events();
    });
    ProgressBar1->hide();
    for (QPushButton* b : cmdsviluppo) b->show();
    show_model();

    // The panel.
    const std::int64_t count = last_check_.count();
    MSFlexGrid2->setRows(static_cast<int>(std::min<std::int64_t>(count + 1, INT32_MAX)));
    MSFlexGrid2->set_cell_source(winners_cell_source(last_check_.winners, in.bonus_percent), 1, 0, 2);
    const PanelLayout layout = winnings_panel_layout(count, model_.kind);
    qd::ui::move_twips(MSFlexGrid2, 105, 60, layout.grid_width, 3165);
    qd::ui::move_twips(Frame6, layout.frame6_left, 0, 3855, 3285);
    lbltotalevincita->setText(QString::fromStdString("€ " + amount_number(last_check_.shown_total)));
    lbltotalevincenti->setText(QString::number(count));
    pic_vincite_tag_width_ = qd::ui::width_twips(this);
    qd::ui::move_twips(pic_vincite, 105, 105, layout.panel_width, layout.panel_height);
    Frame1->hide();
    frame3->hide();
    Frame2->hide();
    Frame5->hide();
    if (QWidget* scroll = findChild<QWidget*>("rows_scroll")) scroll->hide();
    qd::ui::set_width_twips(this, layout.window_width);
    qd::ui::set_height_twips(this, layout.window_height);
    pic_vincite->show();
    pic_vincite->raise();
    MSFlexGrid2->show();
    mod_dichiarazioni::center_in_main_window(this);
    qd::ui::do_events();
    mod_dichiarazioni::unlock_window_update();
}

// ---- "Esci" of the winnings panel ---------------------------------------------------------

void form_scomp::Command16_Click()
{
    qd::ui::HourglassPointer hourglass;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        if (QWidget* scroll = findChild<QWidget*>("rows_scroll")) scroll->show();
        Frame1->show();
        frame3->show();
        Frame2->show();
        Frame5->show();
        pic_vincite->hide();
        qd::ui::set_width_twips(this, pic_vincite_tag_width_);
        MSFlexGrid2->set_cell_source(nullptr, 1, 0, 2);
        MSFlexGrid2->setRows(1);
        qd::ui::set_height_twips(this, kNormalHeightTwips);
        mod_dichiarazioni::center_in_main_window(this);
    }
    qd::ui::do_events();
}

// ---- the simulated check ----------------------------------------------------------------------

void form_scomp::show_simulation()
{
    for (int i = 0; i < 20; ++i) {
        QCheckBox* box = Checksimul[static_cast<std::size_t>(i)];
        const QSignalBlocker block(box);
        box->setVisible(simulation_.shown[static_cast<std::size_t>(i)]);
        box->setChecked(simulation_.ticked[static_cast<std::size_t>(i)]);
    }
    frameSimul->setVisible(simulation_.open);
    for (QPushButton* b : lblctrlsimul) b->setVisible(simulation_.open);
    Image2->setVisible(simulation_.blink.image_visible);
}

void form_scomp::Command3_Click()
{
    simulation_.open_for(model_.n());
    show_simulation();
    Timer1->start();
    Frame7->hide();
    model_.frame7_visible = false;
}

void form_scomp::lblctrlsimul_Click(int index)
{
    if (index == 1) {
        controllo_simulato();
        return;
    }
    if (index != 0) return;
    cancel_simulation_marks(model_);
    simulation_.close();
    Timer1->stop();
    model_.frame7_visible = model_.n() < 14;
    show_simulation();
    show_model();
}

void form_scomp::controllo_simulato()
{
    const std::uint32_t marks = simulation_.marks(row_marks(model_));
    set_row_marks(model_, marks, 1, static_cast<int>(model_.rows.size()));
    run_win_check(marks);
}

void form_scomp::Timer1_Timer()
{
    simulation_.blink.tick();
    if (!simulation_.blink.running) Timer1->stop();
    Image2->setVisible(simulation_.blink.image_visible);
}

}  // namespace qd::decomposition::ui
