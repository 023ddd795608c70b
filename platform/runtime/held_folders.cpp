#include "platform/runtime/held_folders.h"

#include "platform/runtime/error.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qd::rt {

namespace {

using Identity = std::pair<unsigned long long, unsigned long long>;  // device, inode

std::mutex held_mutex;
std::map<std::string, Identity>& held()
{
    static std::map<std::string, Identity> folders;
    return folders;
}

std::string without_trailing_separator(std::string s)
{
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

void note_held_folder(const std::string& folder, unsigned long long device, unsigned long long inode)
{
    const std::lock_guard guard(held_mutex);
    held()[without_trailing_separator(folder)] = {device, inode};
}

void forget_held_folder(const std::string& folder)
{
    const std::lock_guard guard(held_mutex);
    held().erase(without_trailing_separator(folder));
}

void check_held_folder(const std::string& path)
{
    Identity identity;
    std::string folder;
    {
        const std::lock_guard guard(held_mutex);
        if (held().empty()) return;
        std::error_code ec;
        const fs::path absolute = fs::absolute(fs::path(path), ec).lexically_normal();
        if (ec) return;
        const std::string whole = without_trailing_separator(absolute.string());
        const std::string parent = without_trailing_separator(absolute.parent_path().string());
        for (const std::string& candidate : {whole, parent}) {
            const auto it = held().find(candidate);
            if (it == held().end()) continue;
            folder = it->first;
            identity = it->second;
            break;
        }
        if (folder.empty()) return;
    }
    struct stat st {};
    const bool same = ::stat(folder.c_str(), &st) == 0 &&
                      Identity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)} ==
                          identity;
    if (!same)
        throw FileError("Cannot write " + path + ": " + folder +
                            " no longer leads to the folder held since the start (moved, replaced or re-linked)",
                        FileErrorKind::NotHeld, 0);
}

bool remove_if_held_file(int folder, const std::string& name, int file)
{
    struct stat held {}, named {};
    if (folder < 0 || file < 0 || name.empty() || name.find('/') != std::string::npos) return false;
    if (::fstat(file, &held) != 0 || ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return false;
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

bool remove_if_unlocked(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string parent = p.parent_path().empty() ? std::string(".") : p.parent_path().string();
    const int folder = ::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    bool removed = false;
    if (const int file = ::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC); file >= 0) {
        if (::flock(file, LOCK_EX | LOCK_NB) == 0) removed = remove_if_held_file(folder, name, file);
        ::close(file);
    }
    ::close(folder);
    return removed;
}

}  // namespace qd::rt
