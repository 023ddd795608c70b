#include "tests/support/crash_points.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Set in the child only.
struct Plan {
    bool armed = false;
    std::string folder;     // as given, without a trailing '/'
    std::string canonical;  // its real path
    int step = 0;           // the step to be killed before
    int seen = 0;
    int report_fd = -1;     // where the child says which call it was killed before
};

Plan& plan() {
    static Plan p;
    return p;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

ssize_t real_write(int fd, const void* data, size_t size) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t)>("write");
    return f(fd, data, size);
}

bool under(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

bool in_folder(const std::string& path) {
    return under(path, plan().folder) || under(path, plan().canonical);
}

std::string fd_path(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string at_path(int dirfd, const char* path) {
    if (!path) return {};
    if (path[0] == '/') return path;
    std::string dir;
    if (dirfd == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) dir = cwd;
    } else {
        dir = fd_path(dirfd);
    }
    return dir + "/" + path;
}

std::string short_name(const std::string& path) {
    for (const std::string& f : {plan().folder, plan().canonical})
        if (under(path, f)) return path.size() == f.size() ? std::string(".") : path.substr(f.size() + 1);
    return path;
}

// A step under the folder: the process ends here when it is the planned one.
void step(const char* call, const std::string& path, const std::string& other = {}) {
    Plan& p = plan();
    if (!p.armed || !(in_folder(path) || (!other.empty() && in_folder(other)))) return;
    if (++p.seen < p.step) return;
    std::string what = std::string(call) + " " + short_name(path);
    if (!other.empty()) what += " " + short_name(other);
    if (p.report_fd >= 0) (void)!real_write(p.report_fd, what.data(), what.size());
    ::kill(::getpid(), SIGKILL);
    for (;;) ::pause();
}

}  // namespace

// ---- the C library's file calls, each a step before it is passed on ----------

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    if (plan().armed) step("write", fd_path(fd));
    return real_write(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static const auto f = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (plan().armed) step("write", fd_path(fd));
    return f(fd, iov, count);
}

// The database engine writes its pages at their offsets.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (plan().armed) step("write", fd_path(fd));
    return f(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (plan().armed) step("write", fd_path(fd));
    return f(fd, data, size, offset);
}

int fsync(int fd) {
    static const auto f = real<int (*)(int)>("fsync");
    if (plan().armed) step("fsync", fd_path(fd));
    return f(fd);
}

int fdatasync(int fd) {
    static const auto f = real<int (*)(int)>("fdatasync");
    if (plan().armed) step("fsync", fd_path(fd));
    return f(fd);
}

int rename(const char* from, const char* to) noexcept {
    static const auto f = real<int (*)(const char*, const char*)>("rename");
    if (plan().armed) step("rename", at_path(AT_FDCWD, from), at_path(AT_FDCWD, to));
    return f(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    static const auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (plan().armed) step("rename", at_path(from_dir, from), at_path(to_dir, to));
    return f(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) noexcept {
    static const auto f = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (plan().armed) step("rename", at_path(from_dir, from), at_path(to_dir, to));
    return f(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) noexcept {
    static const auto f = real<int (*)(const char*)>("unlink");
    if (plan().armed) step("unlink", at_path(AT_FDCWD, path));
    return f(path);
}

int unlinkat(int dir, const char* path, int flags) noexcept {
    static const auto f = real<int (*)(int, const char*, int)>("unlinkat");
    if (plan().armed) step("unlink", at_path(dir, path));
    return f(dir, path, flags);
}

int remove(const char* path) noexcept {
    static const auto f = real<int (*)(const char*)>("remove");
    if (plan().armed) step("unlink", at_path(AT_FDCWD, path));
    return f(path);
}

}  // extern "C"

namespace qd::test {

CrashOutcome run_killed_at_step(const fs::path& folder, int step_number, const std::function<void()>& work) {
    int report[2];
    if (::pipe(report) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(report[0]);
        Plan& p = plan();
        p.folder = folder.string();
        while (p.folder.size() > 1 && p.folder.back() == '/') p.folder.pop_back();
        std::error_code ec;
        p.canonical = fs::canonical(folder, ec).string();
        p.step = step_number;
        p.report_fd = report[1];
        p.armed = true;
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    CrashOutcome out;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.step.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !out.step.empty())
        out.run = CrashRun::Killed;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        out.run = CrashRun::Finished;
    else
        out.run = CrashRun::Threw;
    return out;
}

bool cut_short_after_its_journal(const fs::path& folder, const std::string& file, const std::function<void()>& change) {
    const auto before = folder_files(folder);
    for (int step = 1; step < 200; ++step) {
        put_folder_files(folder, before);
        const CrashOutcome cut = run_killed_at_step(folder, step, change);
        if (cut.run != CrashRun::Killed) return false;
        if (cut.step == "write " + file) return true;
    }
    return false;
}

std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out[e.path().filename().string()] = bytes.str();
    }
    return out;
}

void put_folder_files(const fs::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace qd::test
