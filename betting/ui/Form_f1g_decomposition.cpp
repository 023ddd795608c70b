// "Scomposizione" of the Formula 1 betting window: the events in play go to
// the Formula 1 decomposition window as its event rows; "Esci" of that
// window comes back through ritorno_da_scomposizione.
#include "betting/f1_betting.h"
#include "betting/ui/Form_f1g.h"
#include "decomposition/f1_development.h"
#include "decomposition/ui/form_f1L.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;

bool Form_f1g::carica_partite2(QWidget* decomposition_window) {
    auto* w = qobject_cast<qd::decomposition::ui::form_f1L*>(decomposition_window);
    if (!w) return false;
    try {
        const F1Query order = f1_grid_query(model_.sort_index, false, false);
        db::Recordset rs = model_.database.open_query(order.sql, order.params);
        qd::decomposition::f1_carica_partite2(w->model(), qd::decomposition::f1_handover_entries(read_f1_entries(rs)));
        return true;
    } catch (const std::exception& e) {
        qd::ui::MsgBox(tr_text("Impossibile passare gli eventi alla scomposizione.") + "\n" + QString::fromUtf8(e.what()),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
        w->Unload();
        show();
        return false;
    }
}

void Form_f1g::ritorno_da_scomposizione() {
    genera(0);
    if (QWidget* frame = qd::ui::window_frame(this)) frame->show();
    show();
}

}  // namespace qd::betting::ui
