#pragma once
// The archive update in the main window: its hooks (update command, check and
// blink timers, progress strip, notification switch) drive an
// UpdateController over the main window's strips and menu entries.
#include <QUrl>

#include <memory>
#include <string>

#include "update/update_controller.h"

class MDIForm1;
class QWidget;

namespace qd::update::ui {

struct UpdateWiringOptions {
    QUrl url;  // empty: update_url of quadrivo.ini in the program folder, else the program's address
    UpdateDownloader* downloader = nullptr;   // nullptr: a network downloader owned by the main window
    ArchiveCreators creators = standard_archive_creators();  // cup and Formula 1 archives
    // Where tests make a step of the application fail (ApplyOptions::before_step).
    std::function<void(ApplyStep step, int block)> before_step;
};

// Fills the hooks of `main` (already loaded: its "nomess" state read). The
// controller lives as long as the main window.
UpdateController* install_archive_update(MDIForm1& main, UpdateWiringOptions options = {});

// At start, before anything reads the archive folder of `program_folder`:
// completes or undoes an archive update that the end of the process
// interrupted. Says what it did (or why it could not) on the log; never
// throws. A recovery that could not be done (a record it refuses: every file
// is left as it is) waits to be shown by report_archive_recovery_at_start;
// the next update refuses to run over it.
void recover_archive_update_at_start(const std::string& program_folder);

// Once the program's language is known (after the start's language step):
// shows the recovery that recover_archive_update_at_start could not do, once,
// in a message box in the user's language. False when there was none.
bool report_archive_recovery_at_start(QWidget* parent);

// The controller installed into the main window (nullptr before).
UpdateController* archive_update_controller();

// The main window as the controller's view (for the wiring and its tests).
std::unique_ptr<UpdateView> main_window_update_view(MDIForm1& main);

}  // namespace qd::update::ui
