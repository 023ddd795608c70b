#include "archives/archive_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/db/files.h"
#include "platform/runtime/error.h"

namespace fs = std::filesystem;

namespace qd::archives {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool match_from(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with back-tracking on the last "*".
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void check_bare_name(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        throw FileError("not a file name of the archive folder: \"" + std::string(name) + "\"");
}

}  // namespace

std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

bool matches_file_pattern(std::string_view name, std::string_view pattern)
{
    return match_from(name, pattern);
}

std::vector<std::string> list_folder(const std::string& folder, std::string_view pattern)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) throw FileError("cannot list the folder " + folder + ": " + ec.message());
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        if (!matches_file_pattern(name, pattern)) continue;
        std::error_code fec;
        if (entry.is_regular_file(fec)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = ascii_lower(a), lb = ascii_lower(b);
        if (la != lb) return la < lb;
        return a < b;
    });
    return names;
}

std::string file_in_folder(const std::string& folder, std::string_view name)
{
    check_bare_name(name);
    return db::resolve_case(fs::path(folder) / std::string(name)).string();
}

bool file_exists_nocase(const std::string& folder, std::string_view name)
{
    std::error_code ec;
    return fs::exists(file_in_folder(folder, name), ec);
}

namespace {

constexpr std::string_view kWorkFolderPrefix = "quadrivo-work-";
// The file that marks a folder as a program's work folder.
constexpr const char* kWorkFolderMark = "quadrivo-work.owner";

bool is_work_folder_name(std::string_view name)
{
    // The prefix and the six letters or digits mkdtemp puts in place of XXXXXX.
    if (name.size() != kWorkFolderPrefix.size() + 6 || name.substr(0, kWorkFolderPrefix.size()) != kWorkFolderPrefix)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kWorkFolderPrefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z'); });
}

int lock_folder(int fd, int how)
{
    int r;
    do {
        r = ::flock(fd, how);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

// Removes everything in the folder open as `folder`, its subfolders too,
// never following a link out of it. True when it is empty.
bool empty_folder(int folder, int depth = 0)
{
    if (depth > 32) return false;
    const int listed = ::dup(folder);
    if (listed < 0) return false;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            empty = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const bool emptied = sub >= 0 && empty_folder(sub, depth + 1);
            if (sub >= 0) ::close(sub);
            if (!emptied || ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) empty = false;
        } else if (::unlinkat(folder, name.c_str(), 0) != 0) {
            empty = false;
        }
    }
    ::closedir(dir);
    return empty;
}

// The process's own work folder: made when first needed, held while the
// process runs (a lock on the folder, which the system drops with the
// process however it ends) and marked as a work folder once held; removed
// with everything in it when the process ends. A folder a process killed
// left behind is removed by a later start (remove_abandoned_work_folders).
// Should the folder held no longer be at its place (removed by hand or by a
// cleaner of the temporary folder), the next use makes a new one: a running
// analysis never writes into a folder that is gone.
class OwnWorkFolder {
public:
    ~OwnWorkFolder()
    {
        if (path_.empty()) return;
        std::error_code ec;
        if (still_in_place()) fs::remove_all(path_, ec);
        if (fd_ >= 0) ::close(fd_);
    }
    std::string get()
    {
        const std::lock_guard guard(mutex_);
        if (!path_.empty() && !still_in_place()) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = -1;
            path_.clear();
        }
        if (path_.empty()) make();
        return path_ + "/";
    }

private:
    // The folder held is the one at its path.
    bool still_in_place() const
    {
        struct stat held {}, named {};
        if (fd_ < 0) return ::lstat(path_.c_str(), &named) == 0 && S_ISDIR(named.st_mode);
        return ::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
               held.st_ino == named.st_ino;
    }
    void make()
    {
        const std::string base = system_temp_folder();
        std::string pattern = (fs::path(base) / (std::string(kWorkFolderPrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            const int err = errno;
            throw FileError("Cannot make a work folder in " + base + ": " + std::strerror(err), err);
        }
        // Held before it is marked: a start that finds the mark and takes
        // the lock knows its holder has ended. Where the folder cannot be
        // held (a file system without locks) it is left unmarked, for no
        // start to remove.
        fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0 && lock_folder(fd_, LOCK_EX) == 0) {
            const int mark = ::openat(fd_, kWorkFolderMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (mark >= 0) {
                const std::string pid = std::to_string(::getpid()) + "\n";
                (void)!::write(mark, pid.data(), pid.size());
                ::close(mark);
            }
        }
        path_ = pattern;
    }

    std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace

std::string system_temp_folder()
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    return ec ? std::string("/tmp") : base.string();
}

int remove_abandoned_work_folders(const std::string& temp_folder)
{
    const int parent = ::open(temp_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return 0;
    std::vector<std::string> names;
    if (const int listed = ::dup(parent); listed >= 0) {
        if (DIR* dir = ::fdopendir(listed)) {
            while (const dirent* entry = ::readdir(dir))
                if (is_work_folder_name(entry->d_name)) names.emplace_back(entry->d_name);
            ::closedir(dir);
        } else {
            ::close(listed);
        }
    }
    int removed = 0;
    for (const std::string& name : names) {
        // A folder of this user's by that name, not a link to one.
        struct stat named {};
        if (::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // The folder looked at, no longer held by the program that made it
        // (a running program keeps its lock), and marked as a work folder.
        struct stat mark {};
        const bool abandoned = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                               opened.st_ino == named.st_ino && lock_folder(fd, LOCK_EX | LOCK_NB) == 0 &&
                               ::fstatat(fd, kWorkFolderMark, &mark, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISREG(mark.st_mode);
        const bool emptied = abandoned && empty_folder(fd);
        ::close(fd);
        if (emptied && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    ::close(parent);
    return removed;
}

bool folder_has_room_for_work(const std::string& folder)
{
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return true;   // unknown: the work files themselves tell
    const unsigned long long free_bytes =
        static_cast<unsigned long long>(disk.f_bavail) * static_cast<unsigned long long>(disk.f_frsize);
    return free_bytes >= work_room_bytes;
}

std::string work_folder(const std::string& archive_folder)
{
    const std::string folder = archive_folder.empty() ? std::string(".") : archive_folder;
    if (!folder_refuses_writing(folder) && folder_has_room_for_work(folder)) return archive_folder;
    static OwnWorkFolder own;
    return own.get();
}

}  // namespace qd::archives
