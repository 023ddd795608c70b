#pragma once
// The spine of the online update: the manual update command, the periodic
// check with its notice, the blink of the notice and the switch of the
// check. A state machine over a view (the main window's strips, timers,
// menu entries and message windows) and a downloader.
//
//   state          strips                      periodic check
//   Idle           both hidden                 downloads and compares dates
//   Checking       as before                   a check's download runs (the
//                                              update command stops it)
//   NewerKnown     notice shown, blinking      skips
//   Applying       progress shown, notice      skips (the update downloads,
//                  hidden                      then applies)
//   Off            notice hidden               timer off, "nomess" present
//
// The update command stops a running check and starts at once; it is
// refused while an update runs. The check skips while an update runs or
// either strip shows. An update ends with both strips hidden.
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/update_apply.h"
#include "update/update_download.h"

namespace qd::update {

// What a message box says after its headline: `english` for the log (it may
// carry a system's message), `lines` for the user, each line's parts shown
// translated and joined by ": " (no line: the headline alone).
struct FailureDetail {
    std::string english;
    std::vector<std::vector<UpdateMessage>> lines;
    // The archive folder could not be written: its disk is full (disk_full_failure).
    bool disk_full = false;
    // Another process is updating the archive folder (FolderBusyError).
    bool busy = false;
    // The archive folder cannot be written: read-only, or its permissions
    // refuse the user (FolderReadOnlyError).
    bool read_only = false;
};
// The detail of an error: an UpdateError's parts, else the English text for
// the log alone; whether it is a full disk.
FailureDetail failure_detail(const std::exception& e);

// What the controller drives. Texts are Italian; the view translates them.
class UpdateView {
public:
    virtual ~UpdateView() = default;
    virtual bool notice_visible() const = 0;
    virtual void set_notice_visible(bool on) = 0;
    virtual void toggle_notice_text() = 0;
    virtual bool progress_visible() const = 0;
    // crea_progress: the strip shown with an empty bar and `text` (translated).
    virtual void show_progress(const std::string& text) = 0;
    // The bar's part `done` of `count` (the header's block count: 0 leaves the
    // bar as it is, more blocks than stated stop it at the strip's end); the
    // text where the bar has grown (translated).
    virtual void set_progress(int done, int count, const std::string& text) = 0;
    // The bar's other text back to "Download Aggiornamento." (not translated).
    virtual void reset_progress_text() = 0;
    virtual void hide_progress() = 0;
    // The update command's caption with the date of the last update applied,
    // in the interface language (applied_update_caption).
    virtual void set_update_caption(const rt::Date& last_update) = 0;
    virtual void set_command_enabled(bool on) = 0;
    // The periodic check's timer off, or on (restarted: the next tick is a
    // whole interval away).
    virtual void set_check_timer(bool on) = 0;
    // The manual update's download failed: its two-sentence message, then
    // why (`reason`, translated with its values put in; none when empty).
    virtual void show_download_failure(const UpdateMessage& reason) = 0;
    // The update file or its application failed: nothing was changed. The
    // headline says why: the file is not valid, the archive folder cannot be
    // written (detail.read_only: it is read-only; detail.disk_full: its disk
    // is full), or (detail.busy) another copy of the program is updating the
    // archives.
    virtual void show_update_failure(const FailureDetail& detail) = 0;
    // The archives were updated but a step after them failed (lists, lstupd);
    // `unfinished`: the next start or update finishes it.
    virtual void show_update_warning(const FailureDetail& detail, bool unfinished) = 0;
    // The update was refused: an earlier one is still unfinished.
    virtual void show_unfinished_update(const FailureDetail& detail) = 0;
    // A value of the settings file is not used (`refusal`, translated with
    // its values put in): the update uses the program's own address, or
    // trusts the system's certificates alone.
    virtual void show_address_refusal(const UpdateMessage& refusal) = 0;
    // Form_msg with the update's message, modal: returns when closed.
    virtual void show_update_message(const std::string& message) = 0;
    // Lets pending window events run.
    virtual void process_events() = 0;
};

enum class UpdateState { Idle, Checking, NewerKnown, Applying, Off };

struct UpdateSettings {
    std::string archive_folder;  // archivi/ (update files, lstupd, archives)
    std::string program_folder;  // "nomess"
    QUrl url;                    // the update file
    // Why the settings file's address is not used (url is the program's
    // own), and why its certificates are not: told by the update command
    // each time it runs.
    std::optional<UpdateMessage> address_refusal;
    std::optional<UpdateMessage> certificates_refusal;
    ArchiveCreators creators = standard_archive_creators();  // cup and Formula 1 archives
    // Where tests make a step of the application fail (ApplyOptions::before_step).
    std::function<void(ApplyStep step, int block)> before_step;
};

// Working files of the archive folder.
inline constexpr std::string_view download_file = "quad100.zlb";
inline constexpr std::string_view working_file = "tmp100.zlb";
inline constexpr std::string_view text_file = "tmp100.dat";
inline constexpr std::string_view no_check_marker = "nomess";

// At the program's start, before anything reads `archive_folder`:
// recover_interrupted_update, then the working files an update or a check
// that the end of the process interrupted left behind (tmp100.zlb,
// tmp100.dat, quad100.zlb and their temporary files) are removed, also when
// the recovery fails; not while another process updates the folder (Busy).
// Throws what the recovery throws.
RecoveryResult recover_update_at_start(const std::string& archive_folder);

// Removes the update's working files from `archive_folder` (failures skipped).
void remove_update_working_files(const std::string& archive_folder);

class UpdateController {
public:
    UpdateController(UpdateView& view, UpdateDownloader& downloader, UpdateSettings settings,
                     bool notifications_on);

    UpdateState state() const;

    // Timer1 (every 30 s).
    void check_tick();
    // Timer2 (every second).
    void blink_tick();
    // mnuaggiorna_Click: starts the update, stopping a check whose download
    // runs; false when refused (an update runs). `finished` runs once when
    // the update has ended (after its messages), also when it failed; not
    // when refused.
    bool update_command(std::function<void()> finished = {});
    // crea_progress.
    void create_progress();
    // mnuNotificaAggiornamenti_Click with the entry's new state.
    void set_notifications(bool on);

private:
    enum class Activity { None, Checking, Downloading, Applying };
    void check_downloaded(DownloadResult r);
    void update_downloaded(DownloadResult r);
    void end_update();
    // Keeps the downloaded file as the update's working files; failures skipped.
    void keep_download(const std::string& body);
    // Removes the working files (and their temporary names): after every
    // update, and after a check or an update that failed.
    void remove_working_files();
    std::string path(std::string_view name) const;

    UpdateView& view_;
    UpdateDownloader& downloader_;
    UpdateSettings settings_;
    bool notifications_on_;
    Activity activity_ = Activity::None;
    std::function<void()> finished_;
    // The last file a check read and its header, so an unchanged file costs
    // one comparison.
    std::string last_checked_body_;
    std::optional<UpdateHeader> last_checked_header_;
};

// Messages of the update (Italian; translated where shown).
inline constexpr std::string_view progress_caption = "Aggiornamento in corso. Attendere Prego";
inline constexpr std::string_view applying_caption = "Aggiornamento in corso. Attendere prego.";
inline constexpr std::string_view download_failure_first = "Impossibile effettuare l'aggiornamento.";
inline constexpr std::string_view download_failure_second = "Verificare se è disponibile una connessione a Internet.";
inline constexpr std::string_view update_failure_message =
    "Il file di aggiornamento non è valido: nessun archivio è stato modificato.";
inline constexpr std::string_view folder_busy_message =
    "Un'altra copia del programma sta aggiornando gli archivi: nessun archivio è stato modificato. Riprovare più "
    "tardi.";
inline constexpr std::string_view folder_full_message =
    "La cartella degli archivi non può essere scritta: il disco è pieno. Nessun archivio è stato modificato.";
inline constexpr std::string_view folder_read_only_message =
    "La cartella degli archivi non può essere scritta: è di sola lettura o non permette di scrivere. Nessun archivio "
    "è stato modificato.";
inline constexpr std::string_view update_warning_message =
    "Gli archivi sono stati aggiornati, ma un passo successivo non è riuscito:";
// After the failed steps of an update whose record stays.
inline constexpr std::string_view update_pending_note =
    "L'aggiornamento sarà completato al prossimo avvio del programma o al prossimo aggiornamento.";
inline constexpr std::string_view unfinished_update_message =
    "Un aggiornamento precedente non è stato completato: nessun archivio è stato modificato. Sarà completato al "
    "prossimo avvio del programma o al prossimo aggiornamento.";
inline constexpr std::string_view recovery_failure_message =
    "Un aggiornamento degli archivi interrotto non può essere completato: il suo registro (archivi/updstep) è "
    "danneggiato o non corrisponde ai file della cartella. Gli archivi sono stati lasciati come sono; un nuovo "
    "aggiornamento sarà rifiutato finché il registro resta nella cartella.";

}  // namespace qd::update
