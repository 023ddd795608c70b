#pragma once
// Locks on folders across processes: a lock on the folder itself (not on a
// file in it, which could be deleted under its holder), whichever path names
// the folder, dropped by the system with the process holding it (a process
// that crashed or was killed holds nothing).
#include <string>

namespace qd::db {

// The one path of a folder, however it is written: symbolic links resolved,
// "." and ".." taken away, no trailing separator (except the root). A folder
// that does not exist is made absolute and normalised as written.
std::string canonical_folder(const std::string& folder);

// A lock on a folder, held from construction to destruction. Shared locks of
// a folder go together; an exclusive one keeps every other out, another one
// of the same process too.
class FolderLock {
public:
    enum class State {
        Held,         // this process holds it
        InUse,        // another holder keeps this one out
        Unavailable,  // no lock can be taken (no such folder, a file system without locks)
    };
    enum class Mode { Exclusive, Shared };

    // Tries once, without waiting.
    explicit FolderLock(const std::string& folder, Mode mode = Mode::Exclusive);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // The canonical folder.
    const std::string& folder() const { return folder_; }
    // Why the lock is Unavailable (the system's error), empty otherwise.
    const std::string& reason() const { return reason_; }

    // Lends this lock (held, exclusive) to the steps of this process that
    // take the folder for a while (FolderStepLock), until it ends: the
    // process that holds an archive folder for its whole run updates it.
    // From then on the process writes by the folder's canonical path only
    // while that path leads to the folder held (platform/runtime/held_folders.h).
    void lend_to_steps();

private:
    std::string folder_;
    std::string reason_;
    State state_ = State::Unavailable;
    int fd_ = -1;
    bool lent_ = false;
};

// The folder held for one step (an update of its archives, a recovery):
// through the exclusive lock this process lends on it, else by a lock of its
// own on the folder. One step at a time on a folder.
class FolderStepLock {
public:
    explicit FolderStepLock(const std::string& folder);
    ~FolderStepLock();
    FolderStepLock(const FolderStepLock&) = delete;
    FolderStepLock& operator=(const FolderStepLock&) = delete;

    // Another process, or another step of this one, holds the folder. A
    // folder that cannot be opened is not held elsewhere: the step's own
    // use of it reports it.
    bool held_elsewhere() const { return held_elsewhere_; }
    // This step holds the folder: through the lock this process lends, or
    // by its own. False also where the folder cannot be locked at all.
    bool held() const { return borrowed_ || fd_ >= 0; }

private:
    int fd_ = -1;
    bool borrowed_ = false;
    bool held_elsewhere_ = false;
    unsigned long long device_ = 0, inode_ = 0;
};

}  // namespace qd::db
