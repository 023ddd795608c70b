// "Scomposizione" of the football betting window: the chosen events go to
// the decomposition window as its event rows; "Esci" of that window comes
// back through ritorno_da_scomposizione.
#include <QPointer>

#include "betting/ui/frmquadrivo.h"
#include "decomposition/handover.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;

// Fills `target` from the generated bets in `model_.bets`, so the bets must have been generated
// first; the lambda only looks up the analysed match behind a match number.
void frmquadrivo::carica_partite2(qd::decomposition::DecompositionModel& target) {
    // Each row's Tags come from its own match number, so the grid's query and
    // recordset are not touched.
    const auto& analysed = model_.analysed_matches;
    qd::decomposition::carica_partite2(target, model_.bets, [&analysed](int number) -> const analysis::AnalysedMatch* {
        // Match numbers count from 1 and the vector from 0: with 10 matches, number 1 gives
        // element 0 and number 10 element 9, while 0 or 11 gives nullptr.
        if (number < 1 || static_cast<std::size_t>(number) > analysed.size()) return nullptr;
        return &analysed[static_cast<std::size_t>(number) - 1];
    });
}

void frmquadrivo::scomposizione_handover() {
    // Checked before anything is hidden, so without a registered factory this window simply stays
    // on screen.
    if (!qd::shell::ui::has_window_factory("form_scomp")) return;
    QPointer<qd::decomposition::ui::form_scomp> scomp;
    {
        // The hourglass and the redraw freeze end with this block, before `carica_quote` runs.
        qd::ui::HourglassPointer hourglass;
        qd::ui::do_events();
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        hide();
        scomp = qobject_cast<qd::decomposition::ui::form_scomp*>(qd::shell::ui::create_window("form_scomp"));
        if (!scomp) {
            show();
            return;
        }
        qd::ui::set_height_twips(scomp, 7550);
        mod_dichiarazioni::center_in_main_window(scomp);
        if (QWidget* frame = qd::ui::window_frame(scomp)) frame->show();
        scomp->show();
        qd::ui::do_events();
    }
    scomp->carica_quote();
    {
        // Clears the flag however the block is left, even by an exception from `genera`, so later
        // generations don't run in decomposition mode.
        struct Mode {
            bool& flag;
            ~Mode() { flag = false; }
        } mode{model_.scomposizione};
        model_.scomposizione = true;
        // Must precede `carica_partite2`, which hands over the bets generated here.
        genera(0);
    }
    try {
        qd::ui::HourglassPointer hourglass;
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        qd::decomposition::DecompositionModel& m = scomp->model();
        carica_partite2(m);
        scomp->ridimensiona_quote();
        scomp->carica_strPartite(0);
        scomp->calcolo_gruppi_int();
        qd::ui::do_events();
    } catch (const std::exception& e) {
        // The hourglass and freeze of the try block are already destroyed here, so the message
        // appears with redrawing on.
        qd::ui::MsgBox(tr_text("Impossibile passare gli eventi alla scomposizione.") + "\n" + qd::ui::error_text(e),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
        // The QPointer is null if the window has already been destroyed.
        if (scomp) scomp->Unload();
        show();
        return;
    }
    scomp->inizializza_lista_ridotti();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    scomp->ProgressBar1->hide();
    for (QPushButton* b : scomp->cmdsviluppo) b->show();
    // Nothing of the decomposition's own is lost until the user changes it.
    qd::systems::ui::remember_system_state(scomp);
    qd::ui::do_events();
}

void frmquadrivo::ritorno_da_scomposizione() {
    // Runs with `scomposizione` false again, replacing the bets generated for the hand-over before
    // the window hidden there reappears.
    genera(0);
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    show();
    qd::ui::do_events();
}

}  // namespace qd::betting::ui
