#include "archives/archive_folder.h"

#include <stdlib.h>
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

// The process's own work folder, removed with everything in it when the
// process ends.
class OwnWorkFolder {
public:
    ~OwnWorkFolder()
    {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string get()
    {
        const std::lock_guard guard(mutex_);
        if (path_.empty()) {
            std::error_code ec;
            fs::path base = fs::temp_directory_path(ec);
            if (ec) base = "/tmp";
            std::string pattern = (base / "quadrivo-work-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) {
                const int err = errno;
                throw FileError("Cannot make a work folder in " + base.string() + ": " + std::strerror(err), err);
            }
            path_ = pattern;
        }
        return path_ + "/";
    }

private:
    std::mutex mutex_;
    std::string path_;
};

}  // namespace

std::string work_folder(const std::string& archive_folder)
{
    const std::string folder = archive_folder.empty() ? std::string(".") : archive_folder;
    if (!folder_refuses_writing(folder)) return archive_folder;
    static OwnWorkFolder own;
    return own.get();
}

}  // namespace qd::archives
