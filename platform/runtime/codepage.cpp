#include "platform/runtime/codepage.h"
#include "platform/runtime/held_folders.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/error.h"

namespace qd::rt {

namespace {

// One conversion descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

iconv_t from_cp1252() {
    thread_local Converter c("UTF-8", "CP1252");
    return c.get();
}

iconv_t to_cp1252() {
    thread_local Converter c("CP1252", "UTF-8");
    return c.get();
}

bool is_ascii(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ull) return false;
        p += 8;
        n -= 8;
    }
    while (n > 0) {
        if (static_cast<unsigned char>(*p) & 0x80) return false;
        ++p;
        --n;
    }
    return true;
}

// The five bytes that Windows-1252 leaves undefined; they travel as the C1
// control characters of the same number.
bool is_undefined_cp1252(unsigned code) {
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

// Length and code point of a well-formed UTF-8 sequence at p, or 0 when the
// bytes there are not one.
std::size_t decode_utf8(const unsigned char* p, std::size_t n, unsigned& code) {
    if (n == 0) return 0;
    const unsigned b = p[0];
    std::size_t len;
    unsigned min;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2;
        code = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        code = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        code = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return len;
}

// Characters above U+00FF that Windows-1252 holds in its bytes 0x80..0x9F.
constexpr unsigned kCp1252Extras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                                      0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                                      0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

bool cp1252_holds(unsigned code) {
    if (code < 0x80 || code >= 0xA0) {
        if (code <= 0xFF) return true;
        for (unsigned extra : kCp1252Extras)
            if (extra == code) return true;
        return false;
    }
    return is_undefined_cp1252(code);  // the five that travel as C1 controls
}

}  // namespace

std::string first_char_outside_cp1252(std::string_view text) {
    if (is_ascii(text)) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        unsigned code = 0;
        const std::size_t len = decode_utf8(p, left, code);
        if (len == 0) {  // not UTF-8: a Windows-1252 byte already
            ++p;
            --left;
            continue;
        }
        if (!cp1252_holds(code)) return std::string(reinterpret_cast<const char*>(p), len);
        p += len;
        left -= len;
    }
    return {};
}

std::string cp1252_to_utf8(std::string_view bytes) {
    if (is_ascii(bytes)) return std::string(bytes);
    std::string out(bytes.size() * 3, '\0');  // at most three bytes per character (the euro sign)
    iconv_t cd = from_cp1252();
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* o = out.data();
    std::size_t o_left = out.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &o, &o_left) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) throw Error("Windows-1252 conversion failed");
        // A byte iconv refuses (one of the undefined five): U+0080..U+00FF of
        // the same number.
        const unsigned b = static_cast<unsigned char>(*in);
        *o++ = static_cast<char>(0xC0 | (b >> 6));
        *o++ = static_cast<char>(0x80 | (b & 0x3F));
        o_left -= 2;
        ++in;
        --in_left;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    if (is_ascii(text)) return std::string(text);
    std::string out(text.size(), '\0');  // never longer than the UTF-8 text
    iconv_t cd = to_cp1252();
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* o = out.data();
    std::size_t o_left = out.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &o, &o_left) != static_cast<std::size_t>(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) throw Error("Windows-1252 conversion failed");
        unsigned code = 0;
        const std::size_t len =
            decode_utf8(reinterpret_cast<const unsigned char*>(in), in_left, code);
        if (len == 0) {
            *o++ = *in;  // not UTF-8: taken as a Windows-1252 byte already
            ++in;
            --in_left;
        } else {
            *o++ = is_undefined_cp1252(code) ? static_cast<char>(code) : '?';
            in += len;
            in_left -= len;
        }
        --o_left;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

namespace {

FileFault& file_fault_function() {
    static FileFault f;
    return f;
}

}  // namespace

FileFault set_file_fault(FileFault fault) {
    FileFault old = std::move(file_fault_function());
    file_fault_function() = std::move(fault);
    return old;
}

int file_fault(FileOperation operation, const std::string& path) {
    const FileFault& f = file_fault_function();
    return f ? f(operation, path) : 0;
}

namespace {

std::string folder_of(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// Something stands under that name (a link counts itself).
bool name_present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void remove_file(const std::string& path) {
    check_held_folder(path);
    int err = file_fault(FileOperation::Remove, path);
    if (err == 0 && !name_present(path)) return;
    if (err == 0) err = folder_write_refusal(folder_of(path));
    if (err == 0 && ::unlink(path.c_str()) != 0 && errno != ENOENT) err = errno;
    if (err != 0) throw FileError("Cannot delete " + path + ": " + std::strerror(err), write_error_kind(err, path), err);
}

bool remove_if_present(const std::string& path) {
    if (!name_present(path) || folder_refuses_writing(folder_of(path))) return false;
    return ::unlink(path.c_str()) == 0;
}

std::string read_file_bytes(const std::string& path) {
    const int injected = file_fault(FileOperation::Read, path);
    if (injected != 0) errno = injected;
    const int fd = injected != 0 ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw FileError("Cannot open " + path + ": " + std::strerror(err), err);
    }
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw FileError("Cannot read " + path + ": " + std::strerror(err), err);
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::string atomic_write_target(std::string_view file_name) {
    if (file_name.size() <= kAtomicTempSuffix.size() ||
        file_name.substr(file_name.size() - kAtomicTempSuffix.size()) != kAtomicTempSuffix)
        return {};
    return std::string(file_name.substr(0, file_name.size() - kAtomicTempSuffix.size()));
}

std::vector<std::string> remove_interrupted_writes(const std::string& folder, const LeftoverRule& rule) {
    std::vector<std::string> removed;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    if (folder_refuses_writing(dir)) return removed;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return removed;
    std::vector<std::string> names;
    if (const int listed = ::dup(fd); listed >= 0) {
        if (DIR* d = ::fdopendir(listed)) {
            while (const dirent* entry = ::readdir(d)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(d);
        } else {
            ::close(listed);
        }
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
        const Leftover what = rule(name);
        if (what == Leftover::Keep) continue;
        // A lock file is the program's own regular file; a link of its name
        // is no lock anyone holds.
        const bool gone = what == Leftover::RemoveUnlocked && S_ISREG(st.st_mode)
                              ? remove_if_unlocked((std::filesystem::path(dir) / name).string())
                              : ::unlinkat(fd, name.c_str(), 0) == 0;
        if (gone) removed.push_back(name);
    }
    ::close(fd);
    return removed;
}

LeftoverRule temporary_copies_of(std::function<bool(const std::string& target)> own) {
    return [own = std::move(own)](const std::string& name) {
        const std::string target = atomic_write_target(name);
        return !target.empty() && own(target) ? Leftover::Remove : Leftover::Keep;
    };
}

int create_new_file(const std::string& path, bool replace_leftover) {
    check_held_folder(path);
    int err = file_fault(FileOperation::Write, path);
    if (err == 0) err = folder_write_refusal(folder_of(path));
    for (int attempt = 0; err == 0; ++attempt) {
        // O_EXCL: a new file, never one already there, and never through a
        // link (a link of that name counts as there).
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST || !replace_leftover || attempt > 0) break;
        // The name itself goes, not what a link leads to.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            err = errno;
            break;
        }
        err = 0;
    }
    throw FileError("Cannot write " + path + ": " + std::strerror(err), write_error_kind(err, path), err);
}

namespace {

// Writes `size` bytes to `fd` whole; false (errno set) when it cannot.
bool write_whole(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes and closes the temporary file `fd` of `path`; on failure it is
// removed and FileError thrown.
void finish_temporary_file(int fd, const std::string& path) {
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        throw FileError("Cannot flush " + path + ": " + std::strerror(err), err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        throw FileError("Cannot write " + path + ": " + std::strerror(err), err);
    }
}

}  // namespace

void write_temporary_file(const std::string& path, std::string_view bytes) {
    const int fd = create_new_file(path);
    if (!write_whole(fd, bytes.data(), bytes.size())) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        throw FileError("Cannot write " + path + ": " + std::strerror(err), err);
    }
    finish_temporary_file(fd, path);
}

void copy_to_temporary_file(const std::string& from, const std::string& path) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int err = errno;
        throw FileError("Cannot open " + from + ": " + std::strerror(err), err);
    }
    int fd = -1;
    try {
        fd = create_new_file(path);
    } catch (...) {
        ::close(in);
        throw;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !write_whole(fd, buf, static_cast<std::size_t>(n))) {
            const int err = errno;
            ::close(in);
            ::close(fd);
            ::unlink(path.c_str());
            throw FileError("Cannot copy " + from + " to " + path + ": " + std::strerror(err), err);
        }
    }
    ::close(in);
    finish_temporary_file(fd, path);
}

void rename_file(const std::string& from, const std::string& to) {
    check_held_folder(to);
    int err = file_fault(FileOperation::Rename, from);
    if (err == 0) err = folder_write_refusal(folder_of(to));
    if (err == 0 && ::rename(from.c_str(), to.c_str()) != 0) err = errno;
    if (err != 0)
        throw FileError("Cannot rename " + from + " to " + to + ": " + std::strerror(err), write_error_kind(err, to), err);
}

void sync_folder(const std::string& folder) {
    int err = file_fault(FileOperation::Flush, folder);
    if (err == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
        } else {
            if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
            ::close(fd);
        }
    }
    if (err != 0) throw FileError("Cannot flush the folder " + folder + ": " + std::strerror(err), err);
}

void write_file_atomic(const std::string& path, std::string_view bytes) {
    check_held_folder(path);
    const std::string tmp = path + std::string(kAtomicTempSuffix);
    write_temporary_file(tmp, bytes);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw FileError("Cannot replace " + path + ": " + std::strerror(err), write_error_kind(err, path), err);
    }
}

bool write_file_if_changed(const std::string& path, std::string_view bytes) {
    try {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) && read_file_bytes(path) == bytes) return false;
    } catch (const FileError&) {
        // Unreadable: written afresh.
    }
    write_file_atomic(path, bytes);
    return true;
}

std::size_t utf8_characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace qd::rt
