#include "shell/program_windows.h"

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/catalogue_build.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/archive_list_view.h"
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
#include "platform/ui/services.h"
#include "predictions/ui/betting_entry.h"
#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "shell/ui/translate_captions.h"
#include "systems/ui/frmapri.h"
#include "update/maker/maker.h"

#include <QStringList>
#include <QtGlobal>

namespace qd::shell {

namespace {

// The first start of a program folder: the seasons shipped beside the
// program laid out in an archive folder that holds no archive. Says on the
// log what it did, and to the user when it failed (the lists then stay empty).
void lay_out_shipped_archives(const std::string& program_folder)
{
    try {
        const qd::maker::ShippedLayout layout = qd::maker::lay_out_shipped_seasons(program_folder);
        if (layout.outcome != qd::maker::Layout::LaidOut) return;
        qInfo("shipped seasons laid out in the archive folder: %d archives",
              static_cast<int>(layout.applied.result.created.size()));
        for (const std::string& line : layout.applied.lines)
            if (!line.starts_with("created ")) qWarning("%s", line.c_str());
        // The main window read "lstupd" when it loaded: its update command
        // shows the date of the seasons now laid out.
        if (MDIForm1* main = MDIForm1::instance())
            if (const auto date = last_update_date(program_folder))
                main->mnuaggiorna->setText(QString::fromStdString(update_menu_caption(*date)));
    } catch (const std::exception& e) {
        qWarning("shipped seasons: %s", e.what());
        qd::ui::MsgBox(qd::shell::ui::tr_text("Gli archivi forniti con il programma non sono stati preparati.") +
                           "\n\n" + qd::ui::error_text(e),
                       qd::ui::vbExclamation, QString::fromStdString(mod_var::program_title()));
    }
}

// The start's rebuild of the catalogue lists, once what the end of an
// earlier program cut short left of a creation or of a list's replacement
// is removed. An archive whose change a crash cut short is made whole
// before it is read (the change undone); where the archive folder cannot be
// written it cannot be, and the user is told which archives wait (the lists
// keep what they held).
void rebuild_lists_at_start(const std::string& archive_folder)
{
    const qd::archives::CatalogueReport report = qd::archives::rebuild_catalogue_lists_at_start(archive_folder);
    QStringList names;
    for (const std::string& name : qd::archives::archives_waiting_for_their_folder(report))
        names << QString::fromStdString(name);
    qd::archives::ui::tell_waiting_archives(names, nullptr);
}

}  // namespace

void register_program_windows()
{
    // The start routine rebuilds the catalogue lists of the archive folder.
    mod_var::set_catalogue_rebuild(rebuild_lists_at_start);
    // Before it, the seasons shipped beside the program on a first start.
    mod_var::set_shipped_archive_layout(lay_out_shipped_archives);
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
