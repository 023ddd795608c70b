#include "decomposition/ui/form_scomp_systems.h"

#include <QCheckBox>
#include <QLabel>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/services.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

using systems::FootballDecompositionFile;

namespace {
std::string text_of(const QLabel* l) { return l ? l->text().toStdString() : std::string(); }
std::string tag_of(const QObject* o) { return o ? o->property("Tag").toString().toStdString() : std::string(); }
}  // namespace

FootballDecompositionFile football_decomposition_file(const form_scomp& w, const std::filesystem::path& bkm3) {
    const DecompositionModel& m = w.model();
    FootballDecompositionFile f;
    f.rows_tag = m.frame2_tag;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const std::size_t r = i + 1;
        const EventRow* row = i < m.rows.size() ? &m.rows[i] : nullptr;
        f.rows[i] = {text_of(w.lblcod[r]),  row ? row->lblcod_tag : "", text_of(w.lblserie[r]), row ? row->lblserie_tag : "",
                     text_of(w.lbldesc[r]), text_of(w.lblsel[r]),       text_of(w.lblev[r]),    text_of(w.lblquote[r]),
                     text_of(w.lblPalinsesto[r])};
    }
    for (std::size_t g = 0; g < f.groups.size(); ++g) {
        const GroupState& s = m.groups[g];
        f.groups[g] = {text_of(w.lblint[g]), "",        s.lblfiltrate, "", s.ticked ? 1 : 0, s.min_win_tag,
                       s.lblsvil,            s.max_win_tag};
    }
    auto& t = f.totals;
    t.count = m.lblint12;
    t.filtered = m.lblfiltrate12;
    t.stake_index = w.cmbScomm->ListIndex();
    t.bonus_index = w.cmbbonus->ListIndex();
    t.tax_index = w.cmbtassap->ListIndex();
    t.stabilisation_index = w.cmbstabilizza->ListIndex();
    // The unit-stake list and its currency sign are hidden together while the stakes are stabilised.
    t.stake_list_visible = !w.cmbScomm->isHidden();
    t.currency_visible = t.stake_list_visible;
    const int n = f.row_count();
    if (betting::link_condition_tables().link_panel_counts[0] >= 1) {
        systems::DecompositionLinks links;
        links.tables = betting::link_condition_tables();
        f.links = links;
    }
    f.bookmakers.assign(static_cast<std::size_t>(n), {});
    std::error_code ec;
    if (std::filesystem::exists(bkm3, ec)) f.bookmaker_file = systems::parse_bookmaker_file(rt::read_file_bytes(bkm3.string()));
    f.sve_caption = m.command5_caption;
    return f;
}

void register_form_scomp_system_writer() {
    systems::ui::register_system_writer(
        QStringLiteral("form_scomp"),
        {systems::SystemKind::FootballDecomposition, [](QWidget* window) {
             auto* w = qobject_cast<form_scomp*>(window);
             if (!w) throw Error("the decomposition window is not open");
             const std::filesystem::path bkm3 = std::filesystem::path(qd::ui::program_folder().toStdString()) / "bkm3.dat";
             return systems::write_football_decomposition(football_decomposition_file(*w, bkm3));
         }});
}

}  // namespace qd::decomposition::ui
