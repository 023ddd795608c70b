#pragma once
// The archive update in the main window: its hooks (update command, check and
// blink timers, progress strip, notification switch) drive an
// UpdateController over the main window's strips and menu entries.
#include <QUrl>

#include <memory>

#include "update/update_controller.h"

class MDIForm1;

namespace qd::update::ui {

struct UpdateWiringOptions {
    QUrl url;                                 // empty: the program's update address
    UpdateDownloader* downloader = nullptr;   // nullptr: a network downloader owned by the main window
    ArchiveCreators creators = standard_archive_creators();  // cup and Formula 1 archives
};

// Fills the hooks of `main` (already loaded: its "nomess" state read). The
// controller lives as long as the main window.
UpdateController* install_archive_update(MDIForm1& main, UpdateWiringOptions options = {});

// The controller installed into the main window (nullptr before).
UpdateController* archive_update_controller();

// The main window as the controller's view (for the wiring and its tests).
std::unique_ptr<UpdateView> main_window_update_view(MDIForm1& main);

}  // namespace qd::update::ui
