#pragma once
// A folder on a disk of its own that is filled to the brim, as a user's
// disk fills up: as root a small tmpfs is mounted over the folder, holding
// what the folder held with some room to spare, before the program starts
// on it; fill() then takes every free byte of it (a file in the hidden
// sub-folder ".filler", which a FolderSnapshot does not look at), so that a
// write there that needs one more byte is refused by the system with ENOSPC
// (the database engine's journal, a list's new copy, a new archive's first
// page), exactly as on a real full disk; make_room() gives them back.
// made() says whether the disk could be made (root, mounts allowed), why()
// why not. The mount goes when the object ends (lazily where the program
// still holds files there); the folder then shows what it held before.
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace qd::test {

class FullDiskFolder {
public:
    // `room`: the bytes free after the folder's files, before fill().
    explicit FullDiskFolder(std::filesystem::path folder, std::uintmax_t room = 8u << 20) : folder_(std::move(folder))
    {
        namespace fs = std::filesystem;
        if (::geteuid() != 0) {
            why_ = "mounting a small file system needs root";
            return;
        }
        std::error_code ec;
        const fs::path held = folder_.string() + ".held";
        fs::remove_all(held, ec);
        fs::create_directories(held, ec);
        std::uintmax_t bytes = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
            if (e.is_regular_file(ec)) bytes += (e.file_size(ec) + 4095) / 4096 * 4096;
            fs::copy(e.path(), held / e.path().filename(), fs::copy_options::recursive, ec);
        }
        const std::uintmax_t kib = (bytes + room) / 1024 + 64;
        const std::string quoted = "'" + folder_.string() + "'";
        if (std::system(("mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs " + quoted + " 2>/dev/null").c_str()) !=
            0) {
            why_ = "no tmpfs can be mounted here";
            fs::remove_all(held, ec);
            return;
        }
        mounted_ = true;
        for (const fs::directory_entry& e : fs::directory_iterator(held, ec))
            fs::copy(e.path(), folder_ / e.path().filename(), fs::copy_options::recursive, ec);
        fs::remove_all(held, ec);
    }
    ~FullDiskFolder()
    {
        if (!mounted_) return;
        const std::string quoted = "'" + folder_.string() + "'";
        if (std::system(("umount " + quoted + " 2>/dev/null").c_str()) != 0)
            std::system(("umount -l " + quoted + " 2>/dev/null").c_str());
    }
    FullDiskFolder(const FullDiskFolder&) = delete;
    FullDiskFolder& operator=(const FullDiskFolder&) = delete;

    bool made() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Takes every free byte of the disk; true when no byte is left.
    bool fill()
    {
        if (!mounted_) return false;
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(folder_ / ".filler", ec);
        const fs::path filler = folder_ / ".filler" / ("filler" + std::to_string(fillers_++));
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(64 * 1024, 'f');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            for (;;) {
                const ssize_t n = ::write(fd, block.data(), size);
                if (n > 0) continue;
                if (n < 0 && errno == EINTR) continue;
                break;
            }
        }
        ::close(fd);
        return free_bytes() == 0;
    }
    // Gives back what fill() took.
    void make_room()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_ / ".filler", ec);
    }
    // The bytes a user may still write there.
    std::uintmax_t free_bytes() const
    {
        struct statvfs disk {};
        if (::statvfs(folder_.c_str(), &disk) != 0) return 0;
        return static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    int fillers_ = 0;
    std::string why_;
};

}  // namespace qd::test
