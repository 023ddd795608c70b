#include "update/update_controller.h"

#include "update/update_placement.h"

#include <QtGlobal>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/runtime/codepage.h"
#include "platform/runtime/held_folders.h"

namespace fs = std::filesystem;

namespace qd::update {

namespace {

// Nothing is tried for a name that is not there (nor in a folder that
// refuses writing).
void remove_quietly(const std::string& p)
{
    rt::remove_if_present(p);
}

// A working file: written whole through its temporary copy, or left as it
// was (it is rebuilt from the download whenever needed).
void write_working_file(const std::string& p, const std::string& bytes)
{
    try {
        rt::write_file_atomic(p, bytes);
    } catch (const std::exception&) {
    }
}

std::optional<std::string> read_if_exists(const std::string& p)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    try {
        return rt::read_file_bytes(p);
    } catch (...) {
        return std::string();  // exists but unreadable: no readable date
    }
}

}  // namespace

FailureDetail failure_detail(const std::exception& e)
{
    FailureDetail d;
    d.english = e.what();
    d.disk_full = disk_full_failure(e);
    // The headline says it all: another copy is updating the archives.
    d.busy = dynamic_cast<const FolderBusyError*>(&e) != nullptr;
    d.read_only = dynamic_cast<const FolderReadOnlyError*>(&e) != nullptr;
    if (d.busy || d.read_only) return d;
    if (const auto* p = dynamic_cast<const PlacementError*>(&e)) {
        // Every season that cannot be placed, a line each.
        for (const PlacementError::Refusal& r : p->refusals())
            if (!r.parts.empty()) d.lines.push_back(r.parts);
    } else if (const auto* u = dynamic_cast<const UpdateError*>(&e); u && !u->parts().empty()) {
        d.lines.push_back(u->parts());
    }
    return d;
}

void remove_update_working_files(const std::string& archive_folder)
{
    try {
        rt::check_held_folder(archive_folder);
    } catch (const std::exception&) {
        return;  // the path leads to a folder not held: nothing of it is touched
    }
    for (std::string_view name : {download_file, working_file, text_file}) {
        const std::string p = (fs::path(archive_folder) / std::string(name)).string();
        remove_quietly(p);
        remove_quietly(p + ".tmp");
    }
}

RecoveryResult recover_update_at_start(const std::string& archive_folder)
{
    RecoveryResult r;
    try {
        r = recover_interrupted_update(archive_folder);
    } catch (...) {
        // The working files are of no use whatever the record says.
        remove_update_working_files(archive_folder);
        throw;
    }
    // Another process that updates the folder keeps its own.
    if (r.outcome != RecoveryOutcome::Busy) remove_update_working_files(archive_folder);
    return r;
}

UpdateController::UpdateController(UpdateView& view, UpdateDownloader& downloader, UpdateSettings settings,
                                   bool notifications_on)
    : view_(view), downloader_(downloader), settings_(std::move(settings)), notifications_on_(notifications_on)
{
}

std::string UpdateController::path(std::string_view name) const
{
    return (fs::path(settings_.archive_folder) / std::string(name)).string();
}

UpdateState UpdateController::state() const
{
    if (activity_ == Activity::Downloading || activity_ == Activity::Applying) return UpdateState::Applying;
    if (activity_ == Activity::Checking) return UpdateState::Checking;
    if (!notifications_on_) return UpdateState::Off;
    if (view_.notice_visible()) return UpdateState::NewerKnown;
    return UpdateState::Idle;
}

void UpdateController::check_tick()
{
    if (!notifications_on_ || activity_ != Activity::None) return;
    if (view_.notice_visible() || view_.progress_visible()) return;
    // The update command stays usable: it stops the check.
    activity_ = Activity::Checking;
    downloader_.start(settings_.url, [this](DownloadResult r) { check_downloaded(std::move(r)); });
}

void UpdateController::check_downloaded(DownloadResult r)
{
    activity_ = Activity::None;
    if (!r.ok) {
        // The check ends without a word, and keeps no working file. It tries
        // again a whole interval later: a download that lasted until the
        // next tick would otherwise start again at once.
        remove_working_files();
        if (notifications_on_) view_.set_check_timer(true);
        return;
    }
    if (!notifications_on_) return;
    std::optional<UpdateHeader> header;
    if (last_checked_header_ && r.body == last_checked_body_) {
        header = last_checked_header_;
    } else {
        last_checked_header_.reset();
        last_checked_body_.clear();
        try {
            keep_download(r.body);
            const std::string text = read_update_container(r.body);
            write_working_file(path(text_file), text);
            header = read_update_header(text);
        } catch (const std::exception&) {
            remove_working_files();
            view_.set_notice_visible(false);  // no readable date: no notice
            return;
        }
        last_checked_body_ = std::move(r.body);
        last_checked_header_ = header;
    }
    const std::optional<std::string> lstupd = read_if_exists(path(last_update_file));
    view_.set_notice_visible(update_is_newer(lstupd, header->date_text, read_if_exists(path(ahead_update_file))));
}

void UpdateController::blink_tick()
{
    if (view_.progress_visible()) {
        view_.set_notice_visible(false);
        return;
    }
    view_.toggle_notice_text();
}

void UpdateController::create_progress()
{
    view_.show_progress(std::string(progress_caption));
}

bool UpdateController::update_command(std::function<void()> finished)
{
    if (activity_ == Activity::Downloading || activity_ == Activity::Applying) return false;
    if (activity_ == Activity::Checking) {
        // The user's update goes first: the check's download stops, having
        // written nothing, and the check runs again at a later tick.
        downloader_.cancel();
    }
    activity_ = Activity::Downloading;
    finished_ = std::move(finished);
    view_.set_command_enabled(false);
    if (settings_.address_refusal) view_.show_address_refusal(*settings_.address_refusal);
    if (settings_.certificates_refusal) view_.show_address_refusal(*settings_.certificates_refusal);
    create_progress();
    // While the update runs the notice is hidden.
    view_.set_notice_visible(false);
    view_.process_events();
    downloader_.start(settings_.url, [this](DownloadResult r) { update_downloaded(std::move(r)); });
    return true;
}

void UpdateController::keep_download(const std::string& body)
{
    rt::check_held_folder(settings_.archive_folder);
    remove_quietly(path(text_file));
    remove_quietly(path(working_file));
    // The download is made a new file (never through a link or into a file
    // there), then takes the working file's name.
    try {
        rt::write_temporary_file(path(download_file), body);
        rt::rename_file(path(download_file), path(working_file));
    } catch (const std::exception&) {
        remove_quietly(path(download_file));
    }
}

void UpdateController::remove_working_files()
{
    // The check's memory of the file goes with the files it wrote.
    last_checked_body_.clear();
    last_checked_header_.reset();
    remove_update_working_files(settings_.archive_folder);
}

void UpdateController::update_downloaded(DownloadResult r)
{
    if (!r.ok) {
        // The user is told to check the connection and why the download
        // failed, in the interface language (no answer in time, a refused
        // connection, a certificate not trusted, an answer other than the
        // file ...); the log keeps the network layer's own words.
        qWarning("archive update: the download of %s failed: %s", settings_.url.toString().toUtf8().constData(),
                 r.error.empty() ? "no reason given" : r.error.c_str());
        remove_working_files();
        view_.show_download_failure(r.reason);
        view_.hide_progress();
        end_update();
        return;
    }
    activity_ = Activity::Applying;
    UpdateText text;
    ApplyResult result;
    try {
        keep_download(r.body);
        const std::string bytes = read_update_container(r.body);
        write_working_file(path(text_file), bytes);
        text = parse_update_text(bytes);
        // The bar is sized by the header's block count (0 leaves it as it is).
        const int stated = text.header.block_count;
        view_.set_progress(0, stated, std::string(applying_caption));
        ApplyOptions options;
        options.creators = settings_.creators;
        options.before_step = settings_.before_step;
        options.progress = [this, stated](int done, int) {
            view_.set_progress(done, stated, std::string(applying_caption));
            view_.process_events();
        };
        result = apply_archive_update(settings_.archive_folder, text, options);
    } catch (const UnfinishedUpdateError& e) {
        remove_working_files();
        view_.hide_progress();
        view_.show_unfinished_update(failure_detail(e));
        end_update();
        return;
    } catch (...) {
        // A refused or failed update keeps none of its files.
        FailureDetail detail{"unknown error", {}};
        try {
            throw;
        } catch (const std::exception& e) {
            detail = failure_detail(e);
        } catch (...) {
        }
        remove_working_files();
        view_.hide_progress();
        view_.show_update_failure(detail);
        end_update();
        return;
    }
    remove_working_files();
    view_.set_update_caption(result.last_update);
    view_.reset_progress_text();

    // One line per step that failed; the user is told the file, the log why.
    FailureDetail warning;
    for (const auto& s : result.lists.skipped) {
        warning.english += "\n" + s.file_name + ": " + s.reason;
        warning.lines.push_back({UpdateMessage{"%1: l'archivio non è stato elencato", {s.file_name}}});
    }
    // A file not written for want of room says so.
    const auto unwritten = [](const std::string& file, std::string_view why) {
        return UpdateMessage{disk_full_message(why) ? "%1 non scritto: il disco è pieno" : "%1 non scritto", {file}};
    };
    for (const std::string& f : result.lists.unwritten_files) {
        warning.english += "\n" + f + " not written";
        warning.lines.push_back({unwritten(f.substr(0, f.find(':')), f)});
    }
    if (!result.last_update_error.empty()) {
        warning.english += "\n" + std::string(last_update_file) + " not written: " + result.last_update_error;
        warning.lines.push_back({unwritten(std::string(last_update_file), result.last_update_error)});
    }
    if (!warning.english.empty()) {
        warning.english.erase(0, 1);
        view_.hide_progress();
        // The record of an unfinished update stays: the next start or update finishes it.
        view_.show_update_warning(warning, result.pending);
    }
    if (!text.header.message.empty()) {
        view_.hide_progress();
        activity_ = Activity::None;  // the check may run while the message shows
        view_.show_update_message(text.header.message);
    }
    view_.hide_progress();
    view_.process_events();
    end_update();
}

void UpdateController::end_update()
{
    // Back to idle, whatever a blink tick did or did not do meanwhile: both
    // strips hidden (a check may raise the notice again).
    view_.hide_progress();
    view_.set_notice_visible(false);
    // A check that started while the update's message showed goes on.
    if (activity_ != Activity::Checking) activity_ = Activity::None;
    view_.set_command_enabled(true);
    std::function<void()> finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished();
}

void UpdateController::set_notifications(bool on)
{
    notifications_on_ = on;
    const std::string marker = (fs::path(settings_.program_folder) / std::string(no_check_marker)).string();
    if (on) {
        remove_quietly(marker);
        view_.set_check_timer(true);
    } else {
        // An empty marker, made new where none stands (a link of its name
        // is never followed).
        try {
            ::close(rt::create_new_file(marker, false));
        } catch (const std::exception&) {
        }
        view_.set_check_timer(false);
        view_.set_notice_visible(false);
    }
}

}  // namespace qd::update
