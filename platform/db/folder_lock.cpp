/*
 * Locks folders with flock on a descriptor of the folder itself, and lets one long-held lock serve
 * short steps of the same process. flock treats two separate opens as rivals even within one
 * process, so a step could not lock a folder its own process already holds. FolderLock therefore
 * enters the folder in a table of lent folders, under lent_mutex, and FolderStepLock looks there
 * before it tries a lock of its own.
 */
#include "platform/db/folder_lock.h"

#include "platform/runtime/held_folders.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd::db {

namespace {

using FolderKey = std::pair<unsigned long long, unsigned long long>;  // device, inode

// The folders this process lends, each with whether a step holds it now.
std::mutex lent_mutex;
// Read and changed only with lent_mutex held.
std::map<FolderKey, bool>& lent_folders()
{
    static std::map<FolderKey, bool> folders;
    return folders;
}

// Taken from the open descriptor, so two paths that lead to one folder give the same key.
bool key_of(int fd, FolderKey& key)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    key = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

// Not inherited by the programs this process starts (the software updater):
// the lock ends with this process.
int open_folder(const std::string& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int lock_now(int fd, int how)
{
    int r;
    do {
        r = ::flock(fd, how | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

}  // namespace

std::string canonical_folder(const std::string& folder)
{
    // canonical needs an existing folder; weakly_canonical resolves the part that exists, and the
    // last resort works on the text alone.
    std::error_code ec;
    fs::path p = fs::canonical(folder, ec);
    if (ec) {
        ec.clear();
        p = fs::weakly_canonical(fs::absolute(folder, ec), ec);
        if (ec) p = fs::absolute(folder).lexically_normal();
    }
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

FolderLock::FolderLock(const std::string& folder, Mode mode) : folder_(canonical_folder(folder))
{
    fd_ = open_folder(folder_);
    if (fd_ < 0) {
        reason_ = folder_ + ": " + std::strerror(errno);
        return;
    }
    const int err = lock_now(fd_, mode == Mode::Exclusive ? LOCK_EX : LOCK_SH);
    if (err == 0) {
        state_ = State::Held;
        return;
    }
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        state_ = State::InUse;
        return;
    }
    reason_ = folder_ + ": " + std::strerror(err);
}

FolderLock::~FolderLock()
{
    // The entry goes before the descriptor is closed: a step must not find a folder listed whose
    // lock has already been dropped.
    if (lent_) {
        FolderKey key;
        if (key_of(fd_, key)) {
            const std::lock_guard guard(lent_mutex);
            lent_folders().erase(key);
        }
        rt::forget_held_folder(folder_);
    }
    if (fd_ >= 0) ::close(fd_);
}

void FolderLock::lend_to_steps()
{
    FolderKey key;
    if (state_ != State::Held || lent_ || !key_of(fd_, key)) return;
    {
        const std::lock_guard guard(lent_mutex);
        // When the folder is already listed, lent_ stays false, so this lock's end does not remove
        // another's entry.
        lent_ = lent_folders().emplace(key, false).second;
    }
    // Its path is checked before each write by it: the path may come to
    // lead elsewhere while the folder is held.
    if (lent_) rt::note_held_folder(folder_, key.first, key.second);
}

FolderStepLock::FolderStepLock(const std::string& folder)
{
    fd_ = open_folder(folder);
    if (fd_ < 0) return;
    FolderKey key;
    if (key_of(fd_, key)) {
        const std::lock_guard guard(lent_mutex);
        const auto lent = lent_folders().find(key);
        // Closing this descriptor leaves the lender's lock in place, since that belongs to a
        // separate open. The key is kept because the destructor has no descriptor left to read it
        // from.
        if (lent != lent_folders().end()) {
            ::close(fd_);
            fd_ = -1;
            if (lent->second) {
                held_elsewhere_ = true;
                return;
            }
            lent->second = true;
            borrowed_ = true;
            device_ = key.first;
            inode_ = key.second;
            return;
        }
    }
    if (const int err = lock_now(fd_, LOCK_EX); err != 0) {
        held_elsewhere_ = err == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

FolderStepLock::~FolderStepLock()
{
    if (borrowed_) {
        const std::lock_guard guard(lent_mutex);
        const auto lent = lent_folders().find({device_, inode_});
        // The lender may have ended first and taken its entry along.
        if (lent != lent_folders().end()) lent->second = false;
    }
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qd::db
