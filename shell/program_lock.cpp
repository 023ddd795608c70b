#include "shell/program_lock.h"

#include "shell/startup.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace qd::shell {

namespace {

// The archive folders this process holds, by their program folder (both canonical).
std::mutex held_mutex;
std::map<std::string, std::string>& held_archive_folders()
{
    static std::map<std::string, std::string> folders;
    return folders;
}

}  // namespace

std::string canonical_archive_folder(const std::string& program_folder)
{
    const std::string folder = canonical_folder(program_folder);
    return canonical_folder((folder == "/" ? folder : folder + "/") + "archivi");
}

std::string archive_folder_of(const std::string& program_folder)
{
    {
        const std::lock_guard guard(held_mutex);
        const auto held = held_archive_folders().find(canonical_folder(program_folder));
        if (held != held_archive_folders().end()) return held->second == "/" ? held->second : held->second + "/";
    }
    return folder_in(program_folder, "archivi");
}

ProgramFolderLock::ProgramFolderLock(const std::string& program_folder)
    : folder_(canonical_folder(program_folder))
{
    program_ = std::make_unique<FolderLock>(folder_);
    switch (program_->state()) {
    case FolderLock::State::Held:
        state_ = State::Held;
        break;
    case FolderLock::State::InUse:
        state_ = State::InUse;
        program_.reset();
        return;
    case FolderLock::State::Unavailable:
        state_ = State::Unavailable;
        reason_ = program_->reason();
        program_.reset();
        break;
    }
    // The archive folder the program will use, made where it is missing
    // (the start would make it) so that it is held from the start.
    std::error_code ec;
    fs::create_directories(fs::path(folder_) / "archivi", ec);
    archive_folder_ = canonical_archive_folder(folder_);
    // An archive folder that is the program folder itself is held by the
    // program folder's lock.
    if (archive_folder_ == folder_) {
        if (program_) program_->lend_to_steps();
        note_held();
        return;
    }
    archives_ = std::make_unique<FolderLock>(archive_folder_);
    switch (archives_->state()) {
    case FolderLock::State::Held:
        archives_->lend_to_steps();
        break;
    case FolderLock::State::InUse:
        state_ = State::ArchivesInUse;
        archives_.reset();
        program_.reset();
        break;
    case FolderLock::State::Unavailable:
        if (reason_.empty()) reason_ = archives_->reason();
        archives_.reset();
        break;
    }
    note_held();
}

void ProgramFolderLock::note_held()
{
    if (!holds_archive_folder()) return;
    const std::lock_guard guard(held_mutex);
    held_archive_folders()[folder_] = archive_folder_;
}

ProgramFolderLock::~ProgramFolderLock()
{
    const std::lock_guard guard(held_mutex);
    const auto held = held_archive_folders().find(folder_);
    if (held != held_archive_folders().end() && held->second == archive_folder_ && holds_archive_folder())
        held_archive_folders().erase(held);
}

bool ProgramFolderLock::holds_archive_folder() const
{
    return archives_ != nullptr || (program_ && archive_folder_ == folder_);
}

}  // namespace qd::shell
