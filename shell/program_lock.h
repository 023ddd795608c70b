#pragma once
// One running program on a program folder: a lock on a file of the folder
// (quadrivo.lck) that the operating system drops with the process holding
// it, so a program that crashed or was killed never keeps the next start out.
#include <string>

namespace qd::shell {

// Name of the lock file in the program folder.
inline constexpr const char* kProgramLockFile = "quadrivo.lck";

// The one path of a folder, however it is written: symbolic links resolved,
// "." and ".." taken away, no trailing separator (except the root). A folder
// that does not exist is made absolute and normalised as written.
std::string canonical_folder(const std::string& folder);

// The lock of a program folder, held from construction to destruction.
class ProgramFolderLock {
public:
    enum class State {
        Held,         // this process holds it: no other program runs on the folder
        InUse,        // another process holds it
        Unavailable,  // no lock can be taken (folder read-only, file system without locks)
    };
    enum class Create { IfMissing, Never };

    // Tries once, without waiting. With Create::Never a folder without the
    // lock file (where no program ever ran) gives Unavailable.
    explicit ProgramFolderLock(const std::string& program_folder, Create create = Create::IfMissing);
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    State state() const { return state_; }
    // The canonical program folder.
    const std::string& folder() const { return folder_; }
    // Why the lock is Unavailable (the system's error), empty otherwise.
    const std::string& reason() const { return reason_; }

private:
    std::string folder_;
    std::string reason_;
    State state_ = State::Unavailable;
    int fd_ = -1;
};

}  // namespace qd::shell
