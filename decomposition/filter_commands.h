#pragma once
// The filter, notice and tick commands of a decomposition window:
// "&Filtro AND/LINK" with the reduction notice (Frame_msg), "Ok" of the
// notice, "&Elimina Filtro" and "Inverti". The windows ask the question,
// open the editor and show the model.
#include <string>

#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

// Frame_msg: the notice that reducing and filtering interfere.
struct NoticeState {
    bool visible = false;
    std::string tag;         // the command to resume: "filtro" or "riduzione"
    bool check_msg = false;  // "Non visualizzare più questo messaggio"
    static constexpr int kTopTwips = 530, kLeftTwips = 4440;
};

enum class FilterCommandStep { ShowNotice, OpenEditor };
// cmdfiltro_Click's first step: with a reduction shown, the notice hidden and
// not refused, the notice is shown with "filtro" and the editor waits for "Ok".
FilterCommandStep cmdfiltro_step(NoticeState& notice, bool frame_rid_visible);
// The reduction command's notice: shown with "riduzione" when a link is
// defined, the notice is hidden, the command's button is enabled and the
// notice not refused; true when the reduction waits for "Ok".
bool reduction_notice_step(NoticeState& notice, bool links_defined, bool reduction_button_enabled);

enum class NoticeResume { Nothing, Filter, Reduction };
// Command4_Click ("Ok"): the command named by the tag; the caller runs it and
// then hides the notice (hide_notice). Another tag: nothing, the notice stays.
NoticeResume command4_step(const NoticeState& notice);
void hide_notice(NoticeState& notice);

// "&Elimina Filtro" after a Yes, in either window
// (DecompositionModel::remove_link_filter).
void elimina_filtro(DecompositionModel& model);

// "Inverti": every enabled group's tick inverted through its handler.
void cmdinverti_Click(DecompositionModel& model);

}  // namespace qd::decomposition
