/*
 * Decides what the filter, reduction and notice commands do next. The two step functions store in
 * the notice's tag which command is waiting, and command4_step reads it back after "Ok"; the
 * caller then hides the notice.
 */
#include "decomposition/filter_commands.h"

#include "betting/link_conditions.h"

namespace qd::decomposition {

FilterCommandStep cmdfiltro_step(NoticeState& notice, bool frame_rid_visible) {
    // While the notice is already showing, a further click goes straight to the editor.
    if (frame_rid_visible && !notice.visible && !notice.check_msg) {
        notice.tag = "filtro";
        notice.visible = true;
        return FilterCommandStep::ShowNotice;
    }
    return FilterCommandStep::OpenEditor;
}

bool reduction_notice_step(NoticeState& notice, bool links_defined, bool reduction_button_enabled) {
    if (links_defined && !notice.visible && reduction_button_enabled && !notice.check_msg) {
        notice.tag = "riduzione";
        notice.visible = true;
        return true;
    }
    return false;
}

NoticeResume command4_step(const NoticeState& notice) {
    if (notice.tag == "filtro") return NoticeResume::Filter;
    if (notice.tag == "riduzione") return NoticeResume::Reduction;
    return NoticeResume::Nothing;
}

void hide_notice(NoticeState& notice) { notice.visible = false; }

void elimina_filtro(DecompositionModel& model) { model.remove_link_filter(); }

void cmdinverti_Click(DecompositionModel& model) {
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model.groups[static_cast<std::size_t>(g)];
        // The tick goes through set_tick and not into the field, so the model can react; disabled
        // groups keep theirs.
        if (grp.enabled) model.set_tick(g, !grp.ticked);
    }
}

}  // namespace qd::decomposition
