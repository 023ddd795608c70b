#include "shell/program_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd::shell {

std::string canonical_folder(const std::string& folder)
{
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

ProgramFolderLock::ProgramFolderLock(const std::string& program_folder, Create create)
    : folder_(canonical_folder(program_folder))
{
    const std::string path = (folder_ == "/" ? folder_ : folder_ + "/") + kProgramLockFile;
    // Not inherited by the programs this one starts (the software updater):
    // the lock ends with this process.
    int create_error = 0;
    if (create == Create::IfMissing) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) create_error = errno;
    }
    // A folder where the file cannot be written: the file a program made
    // there before still locks, opened for reading.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // Where the file could not be made, that is the reason.
        reason_ = path + ": " + std::strerror(create_error && errno == ENOENT ? create_error : errno);
        return;
    }
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::Held;
        return;
    }
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) {
        state_ = State::InUse;
        return;
    }
    reason_ = path + ": " + std::strerror(err);
}

ProgramFolderLock::~ProgramFolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace qd::shell
