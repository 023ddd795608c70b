// The win checks of the football decomposition window: the real check against
// the archives, the simulated check with its column of boxes and blinking
// picture, and the winnings panel that lists the winning bets.
#include "betting/won_events.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "decomposition/win_checks.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"

namespace qd::decomposition::ui {

// The controls are built first because the connections below need them. The simulation's boxes go
// in column 8 of the rows, 20 of them. The cast gives null when the layout of rows_foot is not a
// grid; build then puts the simulation's commands under the rows instead.
void form_scomp::build_wincheck_controls(QBoxLayout* commands, QGridLayout* rows)
{
    WinCheckControls& c = wincheck;
    c.build(this, commands, rows, 8, 20, qobject_cast<QGridLayout*>(rows_foot->layout()));
    connect(c.cmdcontrollo, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::cmdcontrollo_Click));
    connect(c.Command3, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command3_Click));
    for (int i = 0; i < 2; ++i)
        connect(c.lblctrlsimul[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { qd::shell::ui::run_handler(this, [&] { lblctrlsimul_Click(i); }); });
    connect(c.Timer1, &QTimer::timeout, this, qd::shell::ui::guarded(this, &form_scomp::Timer1_Timer));
    connect(c.Command16, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command16_Click));
}

// The inner block ends before the message box, so the busy state and the hourglass are gone while
// the user reads it. A stop returns before set_row_marks, leaving the marks of the rows as they
// were and the winnings panel closed.
void form_scomp::cmdcontrollo_Click()
{
    RowMarks marks;
    {
        qd::ui::BusyCommands busy(this);
        qd::ui::HourglassPointer hourglass;
        const auto handicap = betting::read_won_events_handicap(mod_var::archive_folder);
        marks = look_up_football_rows(mod_var::archive_folder, football_check_rows(model_), handicap);
    }
    if (marks.stop) {
        qd::ui::MsgBox(stop_message(*marks.stop), qd::ui::vbOKOnly, check_title(), this);
        return;
    }
    // Every row has its result: the marks of rows 1..N are exactly those.
    set_row_marks(model_, marks.won_rows, 1, model_.n());
    run_win_check(marks.won_rows);
}

// The part common to the real and the simulated check, which differ only in where won_rows comes
// from. It leaves the result in wincheck.last_check, which show_panel then reads.
void form_scomp::run_win_check(std::uint32_t won_rows)
{
    WinCheckControls& c = wincheck;
    {
        qd::ui::BusyCommands busy(this, {c.lblctrlsimul[0], c.lblctrlsimul[1]});
        qd::ui::HourglassPointer hourglass;
        CheckInputs in = check_inputs(model_, won_rows);
        // The filtered lists are the model's, the reduced bets the reduction part's.
        const std::vector<std::uint32_t> no_reduced;
        in.filtered_lists = &model_.filtered_bet_lists;
        // Only addresses are stored in the inputs: no_reduced stands in when there is no reduction
        // part, and has to live until run_check returns.
        in.reduced_bets = odds_reduction_ ? &odds_reduction_->state.reduced_bets : &no_reduced;
        in.win_rule = bet_win_rule();  // each win as the viewer shows it
        for (QPushButton* b : cmdsviluppo) b->hide();
        ProgressBar1->setMaximum(progress_steps(in));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        c.prepare_grid(model_.kind);
        // Called back as the check proceeds. The bar stops at its maximum even if more steps are
        // reported, and the pending events are handled so that it repaints.
        c.last_check = run_check(tables_of(model_), in, [this] {
            if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
            qd::ui::do_events();
        });
        ProgressBar1->hide();
        for (QPushButton* b : cmdsviluppo) b->show();
        // The model is shown before the panel opens, since show_panel notes which controls are
        // visible at that moment in order to bring them back later.
        show_model();
        c.show_panel(this, model_.kind);
    }
}

void form_scomp::Command16_Click()
{
    wincheck.leave_panel(this);
}

void form_scomp::Command3_Click()
{
    wincheck.open_simulation(this, model_.n(), false);
    model_.frame7_visible = false;
    Frame7->hide();
}

// Button 1 runs the check and leaves the simulation open; button 0 ends it. The marks are
// cancelled before show_model, so the rows are drawn without them. Frame7 comes back only below 14
// rows: 13 shows it, 14 does not.
void form_scomp::lblctrlsimul_Click(int index)
{
    if (index == 1) {
        controllo_simulato();
        return;
    }
    if (index != 0) return;
    cancel_simulation_marks(model_);
    model_.frame7_visible = model_.n() < 14;
    wincheck.close_simulation(this);
    show_model();
}

// The marks are combined from the boxes and the marks the rows already have, then written to the
// whole of model_.rows, not just to rows 1..n() as in the real check.
void form_scomp::controllo_simulato()
{
    const std::uint32_t marks = wincheck.simulation.marks(row_marks(model_));
    set_row_marks(model_, marks, 1, static_cast<int>(model_.rows.size()));
    run_win_check(marks);
}

void form_scomp::Timer1_Timer() { wincheck.blink_tick(); }

}  // namespace qd::decomposition::ui
