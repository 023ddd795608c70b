// The win checks of the Formula 1 decomposition window: the real check
// against the Formula 1 archives, the simulated check, and the winnings panel
// (no reduced development, headings as they stand).
#include "decomposition/ui/form_f1L.h"
#include "decomposition/win_checks.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"

namespace qd::decomposition::ui {

// The controls are built first because the connections below use their pointers. The real check
// and the simulated one have separate buttons but both end in run_win_check.
void form_f1L::build_wincheck_controls(QBoxLayout* commands, QGridLayout* rows)
{
    WinCheckControls& c = wincheck;
    c.build(this, commands, rows, 6, kF1MaxRows);
    connect(c.cmdcontrollo, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::cmdcontrollo_Click));
    connect(c.Command3, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::Command3_Click));
    // The index is captured by value, so each button passes its own number, 0 or 1, to
    // lblctrlsimul_Click.
    for (int i = 0; i < 2; ++i)
        connect(c.lblctrlsimul[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { qd::shell::ui::run_handler(this, [&] { lblctrlsimul_Click(i); }); });
    connect(c.Timer1, &QTimer::timeout, this, qd::shell::ui::guarded(this, &form_f1L::Timer1_Timer));
    connect(c.Command16, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::Command16_Click));
}

void form_f1L::cmdcontrollo_Click()
{
    // Declared outside the block so that the busy state and the hourglass end before a message box
    // can open.
    RowMarks marks;
    {
        qd::ui::BusyCommands busy(this);
        qd::ui::HourglassPointer hourglass;
        const auto translate = [](std::string_view italian) { return mod_var::translate_text(italian); };
        marks = look_up_f1_rows(mod_var::archive_folder, f1_check_rows(model_, translate));
    }
    // A stopped lookup returns before set_row_marks, so the rows keep the marks they had.
    if (marks.stop) {
        qd::ui::MsgBox(stop_message(*marks.stop), qd::ui::vbOKOnly, check_title(), this);
        return;
    }
    set_row_marks(model_, marks.won_rows, 1, model_.n());
    run_win_check(marks.won_rows);
}

// Takes the marks from the caller, so it does not know whether they are real or simulated. Callers
// write them to the model first.
void form_f1L::run_win_check(std::uint32_t won_rows)
{
    WinCheckControls& c = wincheck;
    {
        qd::ui::BusyCommands busy(this, {c.lblctrlsimul[0], c.lblctrlsimul[1]});
        qd::ui::HourglassPointer hourglass;
        CheckInputs in = check_inputs(model_, won_rows);
        // The input points at the model's own lists, which must stay unchanged while run_check is
        // working.
        in.filtered_lists = &model_.filtered_bet_lists;
        for (QPushButton* b : cmdsviluppo) b->hide();
        ProgressBar1->setMaximum(progress_steps(in));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        c.prepare_grid(DecompositionKind::Formula1);
        c.last_check = run_check(model_.f1_tables, in, [this] {
            // Extra steps leave the bar full: with a maximum of 5, a sixth call changes nothing.
            if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
            qd::ui::do_events();
        });
        ProgressBar1->hide();
        for (QPushButton* b : cmdsviluppo) b->show();
        show_model();
        c.show_panel(this, DecompositionKind::Formula1);
    }
}

void form_f1L::Command16_Click() { wincheck.leave_panel(this); }

void form_f1L::Command3_Click()
{
    wincheck.open_simulation(this, model_.n(), true);  // the picture shows at once
}

// Index 1 runs the simulated check and 0 closes the simulation; other values do nothing.
void form_f1L::lblctrlsimul_Click(int index)
{
    if (index == 1) {
        controllo_simulato();
        return;
    }
    if (index != 0) return;
    // The marks are cancelled before show_model, so the redrawn window no longer carries them.
    cancel_simulation_marks(model_);  // the bets keep their flags
    wincheck.close_simulation(this);
    show_model();
}

// The current row marks are read before they are overwritten. The new ones go over the whole row
// array, whereas the real check writes only rows 1 to n.
void form_f1L::controllo_simulato()
{
    const std::uint32_t marks = wincheck.simulation.marks(row_marks(model_));
    set_row_marks(model_, marks, 1, static_cast<int>(model_.rows.size()));
    run_win_check(marks);
}

void form_f1L::Timer1_Timer() { wincheck.blink_tick(); }

}  // namespace qd::decomposition::ui
