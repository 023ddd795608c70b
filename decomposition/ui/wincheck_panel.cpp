/*
 * Runs the on-screen side of the win checks: the check commands, the simulation's column of boxes
 * with its blinking arrow, and the panel that lists the winners. The simulation's state lives in
 * `simulation`; the boxes write their ticks into it, and show_simulation draws it back. For a
 * result, the caller runs prepare_grid, stores the check in last_check, then calls show_panel,
 * which hides the window's content and resizes the window; leave_panel undoes both. Opening and
 * closing the simulation likewise keep and give back the window's place. build must come before
 * all of these.
 */
#include "decomposition/ui/wincheck_panel.h"
#include "shell/ui/handler_errors.h"

#include <QLayout>
#include <QSizePolicy>

#include <memory>

#include "decomposition/ui/winnings_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

// The winners of a check as grid rows 1..count: number, group, the win as
// listed; texts made only for the rows painted or read.
class WinnersSource : public qd::ui::FlexCellSource {
public:
    // The list is taken over by the source, so the grid can go on reading it whatever becomes of
    // the check it came from.
    explicit WinnersSource(std::vector<Winner> winners) : winners_(std::move(winners)) {}
    void cell(int row, int col, Cell& out) const override
    {
        // Row 0 is the heading, so grid row 1 reads winners_[0]. With three winners, rows 1 to 3
        // are served; any other row leaves `out` as it was. The comparison is made only after row
        // < 1 is excluded, because the cast to an unsigned type would turn a negative row into a
        // huge one.
        if (row < 1 || static_cast<std::size_t>(row) > winners_.size()) return;
        const Winner& w = winners_[static_cast<std::size_t>(row) - 1];
        if (col == 0) out.text = std::to_string(w.number);
        else if (col == 1) out.text = std::to_string(w.group);
        else out.text = "€ " + amount_number(w.amount);
    }

private:
    std::vector<Winner> winners_;
};

}  // namespace

std::shared_ptr<const qd::ui::FlexCellSource> winners_cell_source(std::vector<Winner> winners)
{
    // Shared ownership lets the list live for as long as someone holds the source.
    return std::make_shared<WinnersSource>(std::move(winners));
}

QString check_title() { return tr_text("Quadrivo Orbis") + " 2012"; }

// Two of the reasons name what stopped the check, taken from stop.subject; any other reason gives
// the missing results message, which names nothing.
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

// With a simulation_place the boxes and commands hold their room while hidden; with null they take
// up room only when shown. A layout not yet installed on a widget has no parent widget, and the
// window then serves as parent.
void WinCheckControls::build(QWidget* window, QBoxLayout* commands, QGridLayout* rows, int box_column, int boxes,
                             QGridLayout* simulation_place)
{
    QWidget* commands_parent = commands->parentWidget() ? commands->parentWidget() : window;
    cmdcontrollo = new QPushButton("Controllo Vincita (Reale)", commands_parent);
    cmdcontrollo->setObjectName("cmdcontrollo");
    Command3 = new QPushButton("Controllo Vincita (Simulato)", commands_parent);
    Command3->setObjectName("Command3");
    commands->addWidget(cmdcontrollo);
    commands->addWidget(Command3);

    QWidget* rows_parent = rows->parentWidget() ? rows->parentWidget() : window;
    for (int i = 0; i < boxes; ++i) {
        auto* box = new QCheckBox(rows_parent);
        box->setObjectName(QString("Checksimul_%1").arg(i));
        if (simulation_place) {
            // The rows keep the boxes' column while they are hidden: the
            // rows' columns do not move when the simulation opens.
            QSizePolicy keep_column = box->sizePolicy();
            keep_column.setRetainSizeWhenHidden(true);
            box->setSizePolicy(keep_column);
        }
        box->hide();
        Checksimul.push_back(box);
        // Box i stands on grid row i + 1, beside event row i + 1.
        rows->addWidget(box, i + 1, box_column);
        // The index is captured by value, so each box writes its own element. The handler also
        // captures `this`: the controls must stay at the same address for as long as the boxes can
        // be toggled.
        QObject::connect(box, &QCheckBox::toggled, window, [this, window, i](bool on) {
            qd::shell::ui::run_handler(window, [&] { simulation.ticked[static_cast<std::size_t>(i)] = on; });
        });
    }
    QWidget* simulation_parent =
        simulation_place && simulation_place->parentWidget() ? simulation_place->parentWidget() : rows_parent;
    frameSimul = new QFrame(simulation_parent);
    frameSimul->setObjectName("frameSimul");
    auto* sim = new QHBoxLayout(frameSimul);
    const char* captions[] = {"Annulla Simulazione", "Controllo"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(captions[i], frameSimul);
        b->setObjectName(QString("lblctrlsimul_%1").arg(i));
        b->setFlat(true);
        // Index 0 cancels and index 1 checks; the caller connects the buttons by these indexes. On
        // screen the order is reversed below: arrow, "Controllo", "Annulla Simulazione".
        lblctrlsimul[static_cast<std::size_t>(i)] = b;
    }
    Image2 = new QLabel(frameSimul);
    Image2->setObjectName("Image2");
    Image2->setText(QString::fromUtf8("\u25C0"));
    // The arrow blinks in a place of its own: hidden, it keeps its room, so
    // "Controllo" and "Annulla Simulazione" never move under the pointer.
    QSizePolicy keep_room = Image2->sizePolicy();
    keep_room.setRetainSizeWhenHidden(true);
    Image2->setSizePolicy(keep_room);
    Image2->hide();
    sim->addWidget(Image2);
    sim->addWidget(lblctrlsimul[1]);
    sim->addWidget(lblctrlsimul[0]);
    if (simulation_place) {
        // Its place stays whether it shows or not: nothing beside or below it
        // moves when the simulation opens or closes.
        sim->setContentsMargins(0, 0, 0, 0);
        QSizePolicy keep_place = frameSimul->sizePolicy();
        keep_place.setRetainSizeWhenHidden(true);
        frameSimul->setSizePolicy(keep_place);
        simulation_place->addWidget(frameSimul, 0, 0);
    } else {
        // Under the rows, across all columns up to that of the boxes: with 20 boxes in column 8
        // this is row 23, columns 0 to 8.
        rows->addWidget(frameSimul, boxes + 3, 0, 1, box_column + 1);
    }
    frameSimul->hide();
    Timer1 = new QTimer(window);
    Timer1->setObjectName("Timer1");
    // Four ticks a second. The timer is only prepared here; it runs from open_simulation until
    // close_simulation or until the blinking ends.
    Timer1->setInterval(250);

    pic_vincite = new QFrame(window);
    pic_vincite->setObjectName("pic_vincite");
    pic_vincite->setFrameShape(QFrame::Box);
    // The panel has no layout: show_panel places the grid and Frame6 by hand, since their sizes
    // depend on the result.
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
    pic_vincite->hide();
    // In the window's place, its "Esci" is every way out.
    if (auto* form = qobject_cast<qd::ui::Form*>(window)) form->set_panel_exit(pic_vincite, Command16);
}

// Empties the grid before a check: the old source is dropped first, so that no winner of the
// previous check is left, then only the heading row remains. The grid stays hidden until
// show_panel has filled it.
void WinCheckControls::prepare_grid(DecompositionKind kind)
{
    const bool football = kind == DecompositionKind::Football;
    MSFlexGrid2->hide();
    MSFlexGrid2->set_cell_source(nullptr, 1, 0, 2);
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setCols(3);
    const double widths[] = {1500, 1500, 2000};
    const char* heads[] = {"N. Scomm.", football ? "Gruppo Da" : "Gruppo da", "Vincita"};
    for (int c = 0; c < 3; ++c) {
        MSFlexGrid2->setColWidth(c, widths[c]);
        MSFlexGrid2->setColAlignment(c, qd::ui::flexAlignCenterCenter);
        qd::shell::ui::set_grid_heading(MSFlexGrid2, 0, c, heads[c]);
    }
}

// Opens the panel in place of the window's content. The order matters: the window's place is kept
// before anything is hidden or resized, since that is what leave_panel gives back.
void WinCheckControls::show_panel(QWidget* window, DecompositionKind kind)
{
    const std::int64_t count = last_check.count();
    // One row more than the winners, for the heading: 250 winners make 251 rows. The sum is made
    // in 64 bits and capped, because the grid counts its rows in an int.
    MSFlexGrid2->setRows(static_cast<int>(std::min<std::int64_t>(count + 1, INT32_MAX)));
    MSFlexGrid2->set_cell_source(winners_cell_source(last_check.winners), 1, 0, 2);
    const PanelLayout layout = winnings_panel_layout(count, kind);
    qd::ui::move_twips(MSFlexGrid2, 105, 60, layout.grid_width, 3165);
    qd::ui::move_twips(Frame6, layout.frame6_left, 0, 3855, 3285);
    lbltotalevincita->setText(QString::fromStdString("€ " + amount_number(last_check.shown_total)));
    lbltotalevincenti->setText(QString::number(count));
    window_place.keep(window);
    qd::ui::move_twips(pic_vincite, 105, 105, layout.panel_width, layout.panel_height);
    hidden_by_panel.clear();
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only what is visible now is hidden and noted, so controls that were already hidden stay
        // so when the panel closes. Child windows, such as dialogs, are left alone.
        if (w == pic_vincite || w->isWindow() || !w->isVisible()) continue;
        hidden_by_panel.emplace_back(w);
        w->hide();
    }
    // The window may shrink only once its layout knows the content is hidden.
    if (window->layout()) window->layout()->activate();
    qd::ui::set_width_twips(window, layout.window_width);
    qd::ui::set_height_twips(window, layout.window_height);
    pic_vincite->show();
    pic_vincite->raise();
    MSFlexGrid2->show();
    // The keys go to the panel's grid at once (the frame's Ctrl+W with
    // them): the control pressed to open it is hidden.
    qd::ui::set_focus_when_enabled(MSFlexGrid2);
    mod_dichiarazioni::center_in_main_window(window);
    qd::ui::do_events();
    mod_dichiarazioni::unlock_window_update();
}

// Undoes show_panel. The inner block ends the redraw freeze before the events are handled, so the
// window is painted once, in its final state.
void WinCheckControls::leave_panel(QWidget* window)
{
    qd::ui::HourglassPointer hourglass;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        // The guarded pointers turn null if a control was destroyed while the panel was open;
        // those are skipped.
        for (const QPointer<QWidget>& w : hidden_by_panel)
            if (w) w->show();
        hidden_by_panel.clear();
        pic_vincite->hide();
        // Lets go of the source with its copy of the winners; last_check still holds the result.
        MSFlexGrid2->set_cell_source(nullptr, 1, 0, 2);
        MSFlexGrid2->setRows(1);
        // The frame then holds what it held (its scroll bar included), and
        // the window is as wide as before, however often the panel opens.
        window_place.give_back(window);
    }
    qd::ui::do_events();
}

// The window's place is kept before show_simulation can widen it. picture_at_once makes the arrow
// visible from the start; otherwise its first appearance is left to the blink state. The timer
// starts last, once the state it advances is ready.
void WinCheckControls::open_simulation(QWidget* window, int n, bool picture_at_once)
{
    simulation_place.keep(window);
    simulation.open_for(n);
    if (picture_at_once) simulation.blink.image_visible = true;
    show_simulation();
    Timer1->start();
}

// The state is closed first, then the timer is stopped, so show_simulation draws the closed state
// and no tick follows it.
void WinCheckControls::close_simulation(QWidget* window)
{
    simulation.close();
    Timer1->stop();
    show_simulation();
    // The window shrinks only once its layout knows the commands are hidden.
    if (window->layout()) window->layout()->activate();
    simulation_place.give_back(window);
}

// Draws the whole simulation state, open or closed. `shown` and `ticked` are read at the index of
// each box, so they must hold at least as many elements as there are boxes.
void WinCheckControls::show_simulation()
{
    for (std::size_t i = 0; i < Checksimul.size(); ++i) {
        QCheckBox* box = Checksimul[i];
        // Without the block, setChecked would run the box's toggled handler, which writes into
        // simulation.ticked while it is being drawn.
        const QSignalBlocker block(box);
        box->setVisible(simulation.shown[i]);
        box->setChecked(simulation.ticked[i]);
    }
    frameSimul->setVisible(simulation.open);
    for (QPushButton* b : lblctrlsimul) b->setVisible(simulation.open);
    Image2->setVisible(simulation.blink.image_visible);
}

// The arrow is updated after the timer is stopped too, so the last tick still leaves it in the
// state the blinking ended with.
void WinCheckControls::blink_tick()
{
    simulation.blink.tick();
    if (!simulation.blink.running) Timer1->stop();
    Image2->setVisible(simulation.blink.image_visible);
}

}  // namespace qd::decomposition::ui
