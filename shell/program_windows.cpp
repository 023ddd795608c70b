#include "shell/program_windows.h"

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/catalogue_build.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/frmcampionati.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/Form_f1g_systems.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "betting/ui/link_editor_window.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_reopen.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "predictions/ui/betting_entry.h"
#include "shell/mod_var.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "systems/ui/frmapri.h"

namespace qd::shell {

void register_program_windows()
{
    // The start routine rebuilds the catalogue lists of the archive folder.
    mod_var::set_catalogue_rebuild(
        [](const std::string& archive_folder) { qd::archives::rebuild_catalogue_lists(archive_folder); });
    qd::archives::ui::register_frmcampionati();
    qd::archives::ui::register_f1_windows();
    qd::archives::ui::register_cup_windows();
    qd::shell::ui::register_frmCasaFuoricasa();
    qd::betting::ui::register_frmquadrivo();
    qd::betting::ui::register_Form_f1g();
    qd::predictions::ui::register_predictions_windows();
    qd::f1analysis::ui::register_f1analysis_windows();
    qd::decomposition::ui::register_form_scomp();
    qd::decomposition::ui::register_form_f1L();
    qd::betting::ui::register_f1_decomposition_link_editor();
    qd::betting::ui::register_link_editors();
    qd::analysis::ui::register_Form_scelta_camp();
    qd::systems::ui::register_frmapri();
    qd::betting::ui::register_frmquadrivo_system_writer();
    qd::betting::ui::register_frmquadrivo_system_reader();
    qd::decomposition::ui::register_form_scomp_system_writer();
    qd::betting::ui::register_Form_f1g_system_writer();
    qd::betting::ui::register_Form_f1g_system_reader();
    qd::decomposition::ui::register_form_f1L_system_writer();
    qd::decomposition::ui::register_form_scomp_system_reader();
    qd::decomposition::ui::register_form_f1L_system_reader();
}

}  // namespace qd::shell
