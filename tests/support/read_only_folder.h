#pragma once
// A folder this process cannot write while the object lives, as a user meets
// one: as root (whom permissions do not stop) the folder is mounted onto
// itself read-only; as another user it loses its write permission. made()
// says whether writing there is refused now (a system that allows neither
// leaves the folder as it was). Everything comes back when the object ends.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>

namespace qd::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::error_code ec;
        if (::geteuid() == 0) {
            const std::string quoted = "'" + folder_.string() + "'";
            mounted_ = std::system(("mount --bind " + quoted + " " + quoted + " 2>/dev/null").c_str()) == 0;
            if (mounted_) std::system(("mount -o remount,ro,bind " + quoted + " 2>/dev/null").c_str());
        } else {
            permissions_ = std::filesystem::status(folder_, ec).permissions();
            std::filesystem::permissions(folder_, std::filesystem::perms(0555), std::filesystem::perm_options::replace,
                                         ec);
        }
        const std::filesystem::path probe = folder_ / ".write-probe";
        std::ofstream(probe).put('x');
        made_ = !std::filesystem::exists(probe, ec);
        std::filesystem::remove(probe, ec);
    }
    ~ReadOnlyFolder()
    {
        std::error_code ec;
        // Files the program still holds open there keep a mount busy: it is
        // then taken off the folder at once and ends when they close.
        const std::string quoted = "'" + folder_.string() + "'";
        if (mounted_) std::system(("umount " + quoted + " 2>/dev/null || umount -l " + quoted + " 2>/dev/null").c_str());
        else if (permissions_ != std::filesystem::perms::unknown)
            std::filesystem::permissions(folder_, permissions_, std::filesystem::perm_options::replace, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool made() const { return made_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool made_ = false;
    std::filesystem::perms permissions_ = std::filesystem::perms::unknown;
};

// Runs `body` in a process whose user the permissions of a folder bind: as
// root (whom they do not stop) a child process under another user id, else
// this process. Returns what `body` returns (0 to 125, as an exit status), or
// 126 when the child could not take the other user id and 127 when it did
// not end by itself. Only what `body` returns tells: a check inside it is not
// seen from a child.
inline int as_a_user_permissions_bind(const std::function<int()>& body)
{
    if (::geteuid() != 0) return body();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(46101) != 0 || ::setuid(46101) != 0) ::_exit(126);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 127;
    return WEXITSTATUS(status);
}

// The files of a folder (not its subfolders) with their bytes and times of
// last change: equal snapshots mean nothing in the folder was written.
struct FolderSnapshot {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    bool operator==(const FolderSnapshot&) const = default;

    static FolderSnapshot of(const std::filesystem::path& folder)
    {
        FolderSnapshot s;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            if (!e.is_regular_file(ec)) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            s.files[e.path().filename().string()] = {std::move(bytes), std::filesystem::last_write_time(e.path(), ec)};
        }
        return s;
    }
    // The names of the files that differ between two snapshots.
    static std::string differences(const FolderSnapshot& a, const FolderSnapshot& b)
    {
        std::string out;
        for (const auto& [name, v] : a.files)
            if (!b.files.count(name) || b.files.at(name) != v) out += name + " ";
        for (const auto& [name, v] : b.files)
            if (!a.files.count(name)) out += name + " ";
        return out;
    }
};

}  // namespace qd::test
