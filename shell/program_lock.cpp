#include "shell/program_lock.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace qd::shell {

std::string canonical_archive_folder(const std::string& program_folder)
{
    const std::string folder = canonical_folder(program_folder);
    return canonical_folder((folder == "/" ? folder : folder + "/") + "archivi");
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
}

bool ProgramFolderLock::holds_archive_folder() const
{
    return archives_ != nullptr || (program_ && archive_folder_ == folder_);
}

}  // namespace qd::shell
