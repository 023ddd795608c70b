#include "shell/ui/program_start.h"

#include "archives/archive_folder.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/enter_key.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_lock.h"
#include "shell/startup.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/translate_captions.h"

#include <QGuiApplication>
#include <QScreen>

namespace qd::shell::ui {

frmSplash* start_program(const QString& program_folder)
{
    qd::ui::set_program_folder(program_folder);
    // A control acts on a double click only when both presses fell on it.
    qd::ui::install_double_click_rule();
    // Return and Enter press the focused button, in every window.
    qd::ui::install_enter_key_rule();
    // Escape, the Menu key and Shift+F10, in every window.
    qd::ui::install_keyboard_rule();
    // What writes of the program folder's files cut short left, before the
    // language step reads and writes `lang`.
    qd::rt::remove_interrupted_writes(program_folder.toStdString(), qd::shell::program_folder_leftovers());
    // The work folders that programs killed earlier left in the temporary folder.
    qd::archives::remove_abandoned_work_folders(qd::archives::system_temp_folder());
    mod_var::reload_translations();
    mod_var::language_step(program_folder.toStdString());
    install_standard_button_captions();
    load_toolkit_translations();
    // The loading of the main window (run from the splash) needs the archive
    // folder before the start routine sets it for good.
    mod_var::archive_folder = qd::shell::archive_folder_of(mod_var::program_folder);
    mod_var::systems_folder = qd::shell::folder_in(mod_var::program_folder, "sistemi");
    auto* splash = new frmSplash(frmSplash::Mode::StartUp);
    splash->show();
    return splash;
}

void start_main_program()
{
    mod_var::start_main_program_files();
    MDIForm1* main = MDIForm1::instance();
    if (!main) {
        main = new MDIForm1();
        main->load();
    }
    // Maximised; where no window manager maximises it, it takes the screen's
    // available area itself.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main->setGeometry(screen->availableGeometry());
    main->showMaximized();
}

}  // namespace qd::shell::ui
