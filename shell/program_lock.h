#pragma once
// One running program on a program folder, and one user at a time of an
// archive folder: a running program or quadrivo-maker's apply. The locks are
// taken on the folders themselves (platform/db/folder_lock.h), by their
// canonical paths, so no file deleted in a folder lets a second holder in,
// and a program that crashed or was killed never keeps the next start out.
#include "platform/db/folder_lock.h"

#include <memory>
#include <string>

namespace qd::shell {

using qd::db::canonical_folder;
using qd::db::FolderLock;

// The archive folder of a program folder ("archivi"), canonical: where
// "archivi" is a symbolic link, the folder it leads to.
std::string canonical_archive_folder(const std::string& program_folder);

// The archive folder a program on `program_folder` reads and writes, with a
// trailing separator: the canonical path of the folder this process's
// ProgramFolderLock holds for it, so that "archivi" re-pointed or replaced
// while the program runs never leads its writes into a folder it does not
// hold (a write by that path is then refused, platform/runtime/held_folders.h);
// "<program_folder>/archivi/" where no lock of this process holds one.
std::string archive_folder_of(const std::string& program_folder);

// What a running program holds on its program folder, from construction to
// destruction: the program folder (one program per program folder) and its
// archive folder (made when missing), both exclusively. quadrivo-maker apply
// takes the archive folder exclusively too, so it never rewrites the
// archives of a running program, whichever path names them, and no program
// starts on them while it writes. The archive folder's lock is lent to the
// program's own updates and recoveries of it.
class ProgramFolderLock {
public:
    enum class State {
        Held,           // this process holds the program folder (and its archive folder, where it can be locked)
        InUse,          // another program runs on the program folder
        ArchivesInUse,  // an apply writes the archive folder (or another program uses it): nothing is held
        Unavailable,    // the program folder cannot be locked (a file system without locks)
    };

    explicit ProgramFolderLock(const std::string& program_folder);
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    State state() const { return state_; }
    // The canonical program folder.
    const std::string& folder() const { return folder_; }
    // The canonical archive folder.
    const std::string& archive_folder() const { return archive_folder_; }
    // Why a lock could not be taken (the system's error), empty otherwise.
    const std::string& reason() const { return reason_; }
    // True when this process holds the archive folder.
    bool holds_archive_folder() const;

private:
    void note_held();

    std::string folder_;
    std::string archive_folder_;
    std::string reason_;
    State state_ = State::Unavailable;
    std::unique_ptr<FolderLock> program_;
    std::unique_ptr<FolderLock> archives_;
};

}  // namespace qd::shell
