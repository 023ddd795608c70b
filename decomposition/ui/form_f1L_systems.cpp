// The Formula 1 decomposition window's saved system (scrivi_dati as a struct
// of the Formula 1 decomposition file), its writer for the systems manager
// and its "Salva Scommessa".
#include <QLabel>

#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/runtime/error.h"
#include "platform/ui/services.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

namespace {
std::string text_of(const QLabel* l) { return l ? l->text().toStdString() : std::string(); }
}  // namespace

systems::F1DecompositionFile f1_decomposition_file(const form_f1L& w) {
    const DecompositionModel& m = w.model();
    systems::F1DecompositionFile f;
    f.rows_tag = m.frame2_tag;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const std::size_t r = i + 1;
        const EventRow* row = i < m.rows.size() ? &m.rows[i] : nullptr;
        // The window has no label of the event type: the row's caption (empty) stands for it.
        f.rows[i] = {text_of(w.lblcod[r]), row ? row->lblcod_tag : "",   text_of(w.lblserie[r]), row ? row->lblserie_tag : "",
                     text_of(w.lbldesc[r]), row ? row->lblsel : "", row ? row->lblev : text_of(w.lblev[r]),
                     text_of(w.lblquote[r])};
    }
    DecompositionFileParts parts = decomposition_file_parts(
        m, {w.lblint, nullptr, w.Label21,
            {w.cmbScomm->ListIndex(), w.cmbbonus->ListIndex(), w.cmbtassap->ListIndex(), w.cmbstabilizza->ListIndex()}});
    f.groups = std::move(parts.groups);
    f.totals = std::move(parts.totals);
    f.links = std::move(parts.links);
    f.stabilisation = std::move(parts.stabilisation);
    return f;
}

void register_form_f1L_system_writer() {
    systems::ui::register_system_writer(
        QStringLiteral("form_f1L"), {systems::SystemKind::F1Decomposition, [](QWidget* window) {
                                         auto* w = qobject_cast<form_f1L*>(window);
                                         if (!w) throw Error("the Formula 1 decomposition window is not open");
                                         return systems::write_f1_decomposition(f1_decomposition_file(*w));
                                     }});
}

void form_f1L::cmdsalva_Click() { nuovosistema(QStringLiteral("nuovo")); }

void form_f1L::nuovosistema(const QString& mode) { systems::ui::nuovosistema(this, mode); }

}  // namespace qd::decomposition::ui
