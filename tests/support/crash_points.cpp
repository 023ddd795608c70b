/*
 * Interposes C library file calls so that a test can end a process just before a chosen change to
 * a folder, or list the changes tried there. The wrappers work out the path touched, pass it to
 * step and attempt, then call the next definition of the same function. run_killed_at_step forks
 * and arms the Plan in the child alone, then learns through a pipe which call was cut off.
 * WriteAttempts switches on the shared Counting record for its lifetime. folder_files and
 * put_folder_files save and restore the folder between runs.
 */
#include "tests/support/crash_points.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set in the child only.
struct Plan {
    // Turned on last, once the other fields are filled in, so no call is judged against a half-set
    // plan.
    bool armed = false;
    std::string folder;     // as given, without a trailing '/'
    // Both spellings are needed: calls by name carry the path as the caller wrote it, while a
    // descriptor's link in /proc gives the resolved one.
    std::string canonical;  // its real path
    int step = 0;           // the step to be killed before
    // Counts the steps met under the folder so far, including the one being judged.
    int seen = 0;
    int report_fd = -1;     // where the child says which call it was killed before
};

// A function-local static is built on first use, so a wrapper called during another file's static
// initialisation still finds a constructed plan.
Plan& plan() {
    static Plan p;
    return p;
}

// The calls counted by a WriteAttempts, when one lives.
struct Counting {
    // Atomic so that the wrappers can test it without the lock; the strings and the list below are
    // read and written under the mutex.
    std::atomic<bool> on{false};
    std::mutex mutex;
    std::string folder;
    std::string canonical;
    std::vector<std::string> calls;
};

Counting& counting() {
    static Counting* c = new Counting;   // never destroyed: calls may come from late destructors
    return *c;
}

// RTLD_NEXT looks past this definition to the following one in the search order, so a wrapper
// doesn't find itself and recurse. The cast is unchecked: F must match the real signature of the
// named function.
template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Reaches the underlying write directly, so the report sent from step doesn't enter the write
// wrapper and step again.
ssize_t real_write(int fd, const void* data, size_t size) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t)>("write");
    return f(fd, data, size);
}

// The character after the prefix must be a slash, so a sibling with a longer name doesn't match:
// for folder /tmp/a, the path /tmp/a/x is inside, but /tmp/ab is not because its next character is
// b. An empty folder matches nothing, which covers a canonical path that couldn't be resolved.
bool under(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

bool in_folder(const std::string& path) {
    return under(path, plan().folder) || under(path, plan().canonical);
}

// Asks the kernel for the name behind the descriptor. Pipes and sockets give names such as
// pipe:[123], which lie under no folder, and a failed readlink gives an empty string, which
// matches none either.
std::string fd_path(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Makes a relative name absolute against the directory descriptor, or against the working
// directory for AT_FDCWD. The join is plain text: symbolic links and dot-dot parts stay as
// written. A null path gives an empty string, which matches no folder.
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

// With folder /tmp/t, the path /tmp/t/a.db becomes a.db and the folder itself becomes a dot. These
// short names are what callers compare with CrashOutcome's step text.
std::string short_name(const std::string& path) {
    for (const std::string& f : {plan().folder, plan().canonical})
        if (under(path, f)) return path.size() == f.size() ? std::string(".") : path.substr(f.size() + 1);
    return path;
}

// A step under the folder: the process ends here when it is the planned one.
void step(const char* call, const std::string& path, const std::string& other = {}) {
    Plan& p = plan();
    // A rename counts when either end lies in the folder, so moving a file in or out is one step.
    if (!p.armed || !(in_folder(path) || (!other.empty() && in_folder(other)))) return;
    // With step 3, the first two calls under the folder return here and go ahead; the third makes
    // seen equal to 3 and falls through to the kill.
    if (++p.seen < p.step) return;
    std::string what = std::string(call) + " " + short_name(path);
    if (!other.empty()) what += " " + short_name(other);
    // Must be sent before the kill, since the parent accepts a run as Killed only when it has
    // received a name.
    if (p.report_fd >= 0) (void)!real_write(p.report_fd, what.data(), what.size());
    ::kill(::getpid(), SIGKILL);
    // Keeps control from going back to the wrapper, which would otherwise carry out the call that
    // must not happen.
    for (;;) ::pause();
}

// A call that would change `path` (or `other`): counted when it lies under
// the folder counted.
void attempt(const char* call, const std::string& path, const std::string& other = {}) {
    Counting& c = counting();
    if (!c.on.load(std::memory_order_relaxed)) return;
    // The constructor of WriteAttempts holds this same mutex while it fills in the folder, so a
    // call that sees the flag on waits for complete strings.
    const std::lock_guard<std::mutex> guard(c.mutex);
    for (const std::string& p : {path, other}) {
        for (const std::string& f : {c.folder, c.canonical}) {
            if (!under(p, f)) continue;
            c.calls.push_back(std::string(call) + " " + (p.size() == f.size() ? std::string(".") : p.substr(f.size() + 1)));
            // Returning at the first match gives one entry per call, even when both spellings of
            // the folder or both ends of a rename match. A rename within the folder is therefore
            // listed under its old name.
            return;
        }
    }
}

bool counting_now() { return counting().on.load(std::memory_order_relaxed); }

// Judges the intent in the flags, not the result, so an open that then fails is still counted.
bool opens_for_writing(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool fopen_mode_writes(const char* mode) {
    return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'));
}

// The mode argument of an open that creates.
mode_t mode_of(int flags, va_list args) {
    // The third argument exists only for O_CREAT or O_TMPFILE, and reading it otherwise is
    // undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; a plain
    // directory open would pass a simple non-zero test.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

// ---- the C library's file calls, each a step before it is passed on ----------

extern "C" {

// The flags are tested before fd_path, so ordinary writes don't pay for a readlink. Because step
// runs before the real call, a kill at step n leaves the effects of steps 1 to n-1 and nothing of
// step n.
ssize_t write(int fd, const void* data, size_t size) {
    if (plan().armed) step("write", fd_path(fd));
    if (counting_now()) attempt("write", fd_path(fd));
    return real_write(fd, data, size);
}

// Reported as a plain write, so a test needn't know which of the write calls a library picked.
ssize_t writev(int fd, const struct iovec* iov, int count) {
    static const auto f = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (plan().armed) step("write", fd_path(fd));
    if (counting_now()) attempt("write", fd_path(fd));
    return f(fd, iov, count);
}

// The database engine writes its pages at their offsets.
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (plan().armed) step("write", fd_path(fd));
    if (counting_now()) attempt("write", fd_path(fd));
    return f(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    static const auto f = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (plan().armed) step("write", fd_path(fd));
    if (counting_now()) attempt("write", fd_path(fd));
    return f(fd, data, size, offset);
}

// A step but not an attempt: flushing is a point where a crash matters, yet it changes no content.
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
    if (counting_now()) attempt("rename", at_path(AT_FDCWD, from), at_path(AT_FDCWD, to));
    return f(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
    static const auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (plan().armed) step("rename", at_path(from_dir, from), at_path(to_dir, to));
    if (counting_now()) attempt("rename", at_path(from_dir, from), at_path(to_dir, to));
    return f(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) noexcept {
    static const auto f = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (plan().armed) step("rename", at_path(from_dir, from), at_path(to_dir, to));
    if (counting_now()) attempt("rename", at_path(from_dir, from), at_path(to_dir, to));
    return f(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) noexcept {
    static const auto f = real<int (*)(const char*)>("unlink");
    if (plan().armed) step("unlink", at_path(AT_FDCWD, path));
    if (counting_now()) attempt("unlink", at_path(AT_FDCWD, path));
    return f(path);
}

int unlinkat(int dir, const char* path, int flags) noexcept {
    static const auto f = real<int (*)(int, const char*, int)>("unlinkat");
    if (plan().armed) step("unlink", at_path(dir, path));
    // The count tells a removed directory from a removed file, while the step above is called
    // unlink in both cases.
    if (counting_now()) attempt((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", at_path(dir, path));
    return f(dir, path, flags);
}

int remove(const char* path) noexcept {
    static const auto f = real<int (*)(const char*)>("remove");
    if (plan().armed) step("unlink", at_path(AT_FDCWD, path));
    if (counting_now()) attempt("unlink", at_path(AT_FDCWD, path));
    return f(path);
}

// ---- calls only counted (never steps of a kill) -------------------------------

int open(const char* path, int flags, ...) {
    static const auto f = real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(AT_FDCWD, path));
    // Mode is passed on in every case; when nothing is created it is 0 and goes unused.
    return f(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static const auto f = real<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(AT_FDCWD, path));
    return f(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    static const auto f = real<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(dir, path));
    return f(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    static const auto f = real<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(dir, path));
    return f(dir, path, flags, mode);
}

// glibc's fortified headers can turn a two-argument open into this entry point, which would bypass
// the wrapper for open. It has no mode because it is not meant for creating flags.
int __open_2(const char* path, int flags) {
    static const auto f = real<int (*)(const char*, int)>("__open_2");
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(AT_FDCWD, path));
    return f(path, flags);
}

int __open64_2(const char* path, int flags) {
    static const auto f = real<int (*)(const char*, int)>("__open64_2");
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(AT_FDCWD, path));
    return f(path, flags);
}

int __openat_2(int dir, const char* path, int flags) {
    static const auto f = real<int (*)(int, const char*, int)>("__openat_2");
    if (counting_now() && opens_for_writing(flags)) attempt("open", at_path(dir, path));
    return f(dir, path, flags);
}

// Needs no flag test, since creat by definition opens for writing and truncates.
int creat(const char* path, mode_t mode) {
    static const auto f = real<int (*)(const char*, mode_t)>("creat");
    if (counting_now()) attempt("open", at_path(AT_FDCWD, path));
    return f(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
    static const auto f = real<FILE* (*)(const char*, const char*)>("fopen");
    if (counting_now() && fopen_mode_writes(mode)) attempt("open", at_path(AT_FDCWD, path));
    return f(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static const auto f = real<FILE* (*)(const char*, const char*)>("fopen64");
    if (counting_now() && fopen_mode_writes(mode)) attempt("open", at_path(AT_FDCWD, path));
    return f(path, mode);
}

int truncate(const char* path, off_t length) noexcept {
    static const auto f = real<int (*)(const char*, off_t)>("truncate");
    if (counting_now()) attempt("truncate", at_path(AT_FDCWD, path));
    return f(path, length);
}

int ftruncate(int fd, off_t length) noexcept {
    static const auto f = real<int (*)(int, off_t)>("ftruncate");
    if (counting_now()) attempt("truncate", fd_path(fd));
    return f(fd, length);
}

int ftruncate64(int fd, off64_t length) noexcept {
    static const auto f = real<int (*)(int, off64_t)>("ftruncate64");
    if (counting_now()) attempt("truncate", fd_path(fd));
    return f(fd, length);
}

// Only the new name is recorded, because that is the directory entry being added.
int link(const char* from, const char* to) noexcept {
    static const auto f = real<int (*)(const char*, const char*)>("link");
    if (counting_now()) attempt("link", at_path(AT_FDCWD, to));
    return f(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) noexcept {
    static const auto f = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (counting_now()) attempt("link", at_path(to_dir, to));
    return f(from_dir, from, to_dir, to, flags);
}

int symlink(const char* target, const char* path) noexcept {
    static const auto f = real<int (*)(const char*, const char*)>("symlink");
    if (counting_now()) attempt("symlink", at_path(AT_FDCWD, path));
    return f(target, path);
}

int mkdir(const char* path, mode_t mode) noexcept {
    static const auto f = real<int (*)(const char*, mode_t)>("mkdir");
    if (counting_now()) attempt("mkdir", at_path(AT_FDCWD, path));
    return f(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) noexcept {
    static const auto f = real<int (*)(int, const char*, mode_t)>("mkdirat");
    if (counting_now()) attempt("mkdir", at_path(dir, path));
    return f(dir, path, mode);
}

int rmdir(const char* path) noexcept {
    static const auto f = real<int (*)(const char*)>("rmdir");
    if (counting_now()) attempt("rmdir", at_path(AT_FDCWD, path));
    return f(path);
}

int mkstemp(char* pattern) {
    static const auto f = real<int (*)(char*)>("mkstemp");
    // Taken before the real call fills in the pattern, so the listed name still ends in its X
    // placeholders.
    if (counting_now()) attempt("open", at_path(AT_FDCWD, pattern));
    return f(pattern);
}

int mkostemp(char* pattern, int flags) {
    static const auto f = real<int (*)(char*, int)>("mkostemp");
    if (counting_now()) attempt("open", at_path(AT_FDCWD, pattern));
    return f(pattern, flags);
}

char* mkdtemp(char* pattern) noexcept {
    static const auto f = real<char* (*)(char*)>("mkdtemp");
    if (counting_now()) attempt("mkdir", at_path(AT_FDCWD, pattern));
    return f(pattern);
}

}  // extern "C"

namespace qd::test {

// Runs work in a forked child, so the kill and any changes in memory stay out of the test process,
// while changes to files remain for the caller to inspect. Finished means that work ended normally
// before reaching the requested step.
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
        // The error_code form doesn't throw for a missing folder; the result is then empty and
        // matches nothing.
        p.canonical = fs::canonical(folder, ec).string();
        p.step = step_number;
        p.report_fd = report[1];
        p.armed = true;
        // An exception must not unwind into the child's copy of the test runner, so it becomes
        // exit status 2. Both exits use _exit, which skips the static destructors and exit
        // handlers inherited from the parent.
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
    // Reads until end of file, which comes once the child's end of the pipe is closed by its death
    // or exit. The parent has to close its own writing end first, or this loop would wait for
    // ever.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.step.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    // Reaps the child, trying again when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A SIGKILL without a reported call did not come from step, so it is classed as Threw,
    // together with other signals and non-zero exits.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !out.step.empty())
        out.run = CrashRun::Killed;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        out.run = CrashRun::Finished;
    else
        out.run = CrashRun::Threw;
    return out;
}

// Tries later and later kill points until the call cut off is a write to the named file. If change
// writes j, syncs j and then writes d, asking for d stops at step 3 and returns true, leaving the
// folder with j written and d untouched.
bool cut_short_after_its_journal(const fs::path& folder, const std::string& file, const std::function<void()>& change) {
    const auto before = folder_files(folder);
    for (int step = 1; step < 200; ++step) {
        // Each try has to start from the same files, since the previous child left its partial
        // changes behind.
        put_folder_files(folder, before);
        const CrashOutcome cut = run_killed_at_step(folder, step, change);
        // The change ended or failed without being stopped at a write to the file, so later steps
        // can't find one either.
        if (cut.run != CrashRun::Killed) return false;
        if (cut.step == "write " + file) return true;
    }
    return false;
}

// The record is shared by the whole process, so only one instance may live at a time: a second
// would clear the first one's list, and its destructor would stop the counting for both.
WriteAttempts::WriteAttempts(const fs::path& folder) {
    Counting& c = counting();
    const std::lock_guard<std::mutex> guard(c.mutex);
    c.folder = folder.string();
    while (c.folder.size() > 1 && c.folder.back() == '/') c.folder.pop_back();
    std::error_code ec;
    c.canonical = fs::canonical(folder, ec).string();
    c.calls.clear();
    // Switched on last, so the set-up is complete before calls are recorded.
    c.on = true;
}

WriteAttempts::~WriteAttempts() {
    Counting& c = counting();
    c.on = false;
    const std::lock_guard<std::mutex> guard(c.mutex);
    c.calls.clear();
}

// Returns a copy made under the lock, which later calls can't alter.
std::vector<std::string> WriteAttempts::calls() const {
    Counting& c = counting();
    const std::lock_guard<std::mutex> guard(c.mutex);
    return c.calls;
}

// Maps each name directly in the folder to its full bytes, without descending into subfolders.
// Binary mode keeps the content exact for comparing and restoring.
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

// Empties the folder first, so files created since the snapshot disappear too. These changes go
// through the same wrappers, so a live WriteAttempts on this folder would list them.
void put_folder_files(const fs::path& folder, const std::map<std::string, std::string>& files) {
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    // Each temporary stream is closed at the end of its statement, so the bytes are flushed before
    // the next file is opened.
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace qd::test
