// The football decomposition window's win range and stake stabilisation:
// the panel, "Stabilizza Resa", "Annulla Stabilizzazione", and the steps the
// refresh chains reach through the hooks (win ranges, the undo before a tick
// or a filter run changes the bets).
#include <QGridLayout>

#include "decomposition/stake_stabilisation.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/win_range.h"
#include "platform/ui/guards.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/window_registry.h"

namespace qd::decomposition::ui {

class form_scomp::StakesHooks : public DecompositionHooks {
public:
    explicit StakesHooks(form_scomp* w) : w_(w) {}
    void win_range(DecompositionModel& m, bool filtered) override {
        if (filtered)
            decomposition::vincita_max_min_filtrate(m, w_->isVisible());
        else
            decomposition::vincita_max_min(m, w_->isVisible());
    }
    void cancel_stabilisation(DecompositionModel& m) override { cancel_stake_stabilisation(m, *w_->stakes_host_); }

private:
    form_scomp* w_;
};

void form_scomp::install_stakes() {
    // The win figures under the event rows.
    frame_.left->addWidget(panel.build(this));
    stakes_host_ = std::make_unique<WindowStabilisationHost>(this, cmbScomm, cmbstabilizza);
    stakes_hooks_ = std::make_shared<StakesHooks>(this);
    add_hooks(stakes_hooks_.get());
    connect(panel.Command13, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command13_Click));
    connect(panel.Command18, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_scomp::Command18_Click));
}

void form_scomp::show_stakes() {
    panel.show(model_);
    show_stake_controls(model_, qobject_cast<QLabel*>(qd::shell::ui::named_control(frame3, "lbl_cmbScomm")), {cmbScomm},
                        cmbstabilizza);
}

namespace {

// Commands off and the hourglass while the stakes change; the controls
// follow the model afterwards, also when a step fails.
template <class F>
void with_commands_off(form_scomp* w, F&& step) {
    struct Shown {
        form_scomp* w;
        ~Shown() { w->show_model(); }
    } shown{w};
    qd::ui::BusyCommands busy(w);
    qd::ui::HourglassPointer hourglass;
    step();
}

}  // namespace

void form_scomp::Command13_Click() {
    with_commands_off(this, [&] { stabilise_stakes(model_, *stakes_host_); });
}

void form_scomp::Command18_Click() {
    with_commands_off(this, [&] { cancel_stake_stabilisation(model_, *stakes_host_); });
}

void form_scomp::vincita_max_min() {
    decomposition::vincita_max_min(model_, isVisible());
    show_model();
}

void form_scomp::vincita_max_min_filtrate() {
    decomposition::vincita_max_min_filtrate(model_, isVisible());
    show_model();
}

}  // namespace qd::decomposition::ui
