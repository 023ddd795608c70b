// "Scomposizione" of the Formula 1 betting window: the events in play go to
// the Formula 1 decomposition window as its event rows; "Esci" of that
// window comes back through ritorno_da_scomposizione.
#include <QPointer>

#include "betting/f1_betting.h"
#include "betting/link_editor.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/editor_lines.h"
#include "betting/ui/Form_f1g.h"
#include "decomposition/f1_development.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/link_editor_host.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;

// Returns true only once the rows have been handed over. A window of another type gives false with
// no message, while an exception from the query or the handover is reported here and also gives
// false.
bool Form_f1g::carica_partite2(QWidget* decomposition_window) {
    auto* w = qobject_cast<qd::decomposition::ui::form_f1L*>(decomposition_window);
    if (!w) return false;
    try {
        const F1Query order = f1_grid_query(model_.sort_index, false, false);
        db::Recordset rs = model_.database.open_query(order.sql, order.params);
        qd::decomposition::f1_carica_partite2(w->model(), qd::decomposition::f1_handover_entries(read_f1_entries(rs)));
        return true;
    } catch (const std::exception& e) {
        qd::ui::MsgBox(tr_text("Impossibile passare gli eventi alla scomposizione.") + "\n" + qd::ui::error_text(e),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
        // After a failure the decomposition window is unloaded and this one shown again, so the
        // user is back at the betting window.
        w->Unload();
        show();
        return false;
    }
}

void Form_f1g::ritorno_da_scomposizione() {
    genera(0);
    // A Qt child stays invisible while its parent is hidden, so the frame, if there is one, is
    // shown as well as the form.
    if (QWidget* frame = qd::ui::window_frame(this)) frame->show();
    show();
}

void register_f1_decomposition_link_editor() {
    qd::decomposition::ui::set_f1_link_editor_opener([](qd::decomposition::ui::form_f1L& window) {
        // An editor already open under this key is reused: no new callbacks are installed and the
        // decomposition window is not hidden.
        if (bring_open_link_editor_forward("Form_f1h")) return;
        // The callbacks can run after this call returns, so they hold a QPointer, which turns null
        // when the window is destroyed, instead of the reference.
        QPointer<qd::decomposition::ui::form_f1L> w(&window);
        auto host = qd::decomposition::ui::decomposition_link_editor_host(&window, [w] {
            qd::ui::do_events();
            // Tested after do_events, since the events processed there may destroy the window.
            if (w) w->controllo_filtro();
        });
        // "Applica Filtro" reads "Applicazione" here, as in the football
        // decomposition: the editor filters this window, not the betting one.
        QWidget* editor = open_link_editor(
            "Form_f1h", host,
            [w](LinkEditorRows& rows) {
                if (!w) return false;
                const auto lines = qd::decomposition::f1_decomposition_lines(
                    w->model(), [](const std::string& s) { return tr_text(s).toStdString(); });
                // Stops at the shorter side: with 12 lines and 10 editor rows, rows 0 to 9 are set
                // and two lines are dropped.
                for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows.editor_row_count(); ++i)
                    rows.set_editor_line(static_cast<int>(i), lines[i]);
                return true;
            },
            "Applicazione");
        // Without an editor the decomposition window stays visible, so the user is not left with
        // nothing on screen.
        if (!editor || !w) return;
        if (QWidget* frame = qd::ui::window_frame(w); frame && frame != w) frame->hide();
        w->hide();
        qd::ui::do_events();
    });
}

}  // namespace qd::betting::ui
