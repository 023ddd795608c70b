#include "systems/folder_change.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"

namespace fs = std::filesystem;

namespace qd::systems {

namespace {

constexpr std::string_view kHeading = "quadrivo systems change";
constexpr std::string_view kPrepared = "prepared";
constexpr std::string_view kCommitted = "committed";
constexpr std::string_view kEnd = "end";

struct Names {
    std::vector<std::string> new_files, old_files;
};

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A file directly in the folder: no folder part, no line end.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\n\r\0", 4)) == std::string::npos;
}

fs::path temporary_of(const fs::path& folder, const std::string& name) {
    return folder / (name + std::string(rt::kAtomicTempSuffix));
}
fs::path aside_of(const fs::path& folder, const std::string& name) {
    return folder / (name + std::string(kSetAsideSuffix));
}
fs::path record_of(const fs::path& folder) { return folder / std::string(kChangeRecord); }
fs::path record_temporary_of(const fs::path& folder) { return temporary_of(folder, std::string(kChangeRecord)); }

bool present(const fs::path& p) {
    std::error_code ec;
    const fs::file_status s = fs::symlink_status(p, ec);
    if (s.type() == fs::file_type::not_found) return false;
    if (ec) throw FileError("Cannot look for " + p.string() + ": " + ec.message(), ec.value());
    return true;
}

// Another name of the same file (a folder that ignores letter case).
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

// `name` is, on this folder, the file another entry of `others` names.
bool another_name_of(const fs::path& folder, const std::string& name, const std::vector<std::string>& others) {
    for (const std::string& o : others)
        if (o != name && present(folder / o) && same_file(folder / o, folder / name)) return true;
    return false;
}

void remove_if_present(const fs::path& p) {
    if (present(p)) rt::remove_file(p.string());
}

std::string record_text(const Names& names, std::string_view state) {
    std::string text = std::string(kHeading) + "\n" + std::string(state) + "\n";
    for (const std::string& n : names.new_files) text += "new " + n + "\n";
    for (const std::string& o : names.old_files) text += "old " + o + "\n";
    return text + std::string(kEnd) + "\n";
}

struct Record {
    Names names;
    bool committed = false;
};

// A record as make_folder_change writes it; nullopt for anything else.
std::optional<Record> parse_record(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kHeading) return std::nullopt;
    Record r;
    if (!std::getline(in, line) || (line != kPrepared && line != kCommitted)) return std::nullopt;
    r.committed = line == kCommitted;
    bool ended = false;
    while (std::getline(in, line)) {
        if (ended) return std::nullopt;
        if (line == kEnd) {
            ended = true;
            continue;
        }
        const std::string name = line.size() > 4 ? line.substr(4) : std::string();
        if (!plain_name(name)) return std::nullopt;
        if (line.compare(0, 4, "new ") == 0)
            r.names.new_files.push_back(name);
        else if (line.compare(0, 4, "old ") == 0)
            r.names.old_files.push_back(name);
        else
            return std::nullopt;
    }
    if (!ended || bytes.empty() || bytes.back() != '\n') return std::nullopt;
    return r;
}

// The record replaced whole (not yet flushed: the caller flushes the folder).
void write_record(const fs::path& folder, const Names& names, std::string_view state) {
    rt::write_temporary_file(record_temporary_of(folder).string(), record_text(names, state));
    rt::rename_file(record_temporary_of(folder).string(), record_of(folder).string());
}

void remove_record(const fs::path& folder) {
    remove_if_present(record_temporary_of(folder));
    remove_if_present(record_of(folder));
}

// All old: every old file back in its place, every new file gone.
void put_back(const fs::path& folder, const Names& names) {
    for (const std::string& n : names.new_files) {
        if (contains(names.old_files, n)) {
            // The old file of that name back over the new one; without a
            // set-aside file the file there is still the old one.
            if (present(aside_of(folder, n))) rt::rename_file(aside_of(folder, n).string(), (folder / n).string());
        } else if (present(folder / n) && !another_name_of(folder, n, names.old_files)) {
            rt::remove_file((folder / n).string());
        }
    }
    for (const std::string& o : names.old_files)
        if (!contains(names.new_files, o) && present(aside_of(folder, o)))
            rt::rename_file(aside_of(folder, o).string(), (folder / o).string());
    for (const std::string& n : names.new_files) remove_if_present(temporary_of(folder, n));
    rt::sync_folder(folder.string());
    remove_record(folder);
}

// All new: every new file in its place, every old file gone.
void finish(const fs::path& folder, const Names& names) {
    // The committed record on the disk before anything old is deleted.
    rt::sync_folder(folder.string());
    for (const std::string& n : names.new_files)
        if (present(temporary_of(folder, n)))
            rt::rename_file(temporary_of(folder, n).string(), (folder / n).string());
    for (const std::string& o : names.old_files) {
        remove_if_present(aside_of(folder, o));
        if (!contains(names.new_files, o) && present(folder / o) && !another_name_of(folder, o, names.new_files))
            rt::remove_file((folder / o).string());
    }
    rt::sync_folder(folder.string());
    remove_record(folder);
}

}  // namespace

bool end_folder_change(const fs::path& folder) {
    const fs::path record = record_of(folder);
    if (!present(record)) {
        // A record cut short while it was written: no file was changed yet.
        remove_if_present(record_temporary_of(folder));
        return false;
    }
    const std::optional<Record> r = parse_record(rt::read_file_bytes(record.string()));
    if (!r) {
        // Not a record this program wrote whole: nothing can be told from it.
        remove_record(folder);
        return true;
    }
    if (r->committed)
        finish(folder, r->names);
    else
        put_back(folder, r->names);
    return true;
}

void make_folder_change(const fs::path& folder, const FolderChange& change, const ChangeWriter& writer) {
    if (change.contents.size() != change.new_files.size()) throw Error("one content per new file is needed");
    Names names;
    for (const std::string& n : change.new_files) {
        if (!plain_name(n) || n == kChangeRecord) throw Error("Not a file name of the folder: " + n);
        if (!contains(names.new_files, n)) names.new_files.push_back(n);
    }
    if (names.new_files.size() != change.new_files.size()) throw Error("a new file is named twice");
    for (const std::string& o : change.old_files) {
        if (!plain_name(o) || o == kChangeRecord) throw Error("Not a file name of the folder: " + o);
        if (!contains(names.old_files, o)) names.old_files.push_back(o);
    }
    end_folder_change(folder);
    // A new file whose name is taken replaces the file there.
    for (const std::string& n : names.new_files)
        if (!contains(names.old_files, n) && present(folder / n)) names.old_files.push_back(n);

    // 1. The new files written whole beside their places.
    std::vector<fs::path> written;
    try {
        for (std::size_t i = 0; i < names.new_files.size(); ++i) {
            const fs::path tmp = temporary_of(folder, names.new_files[i]);
            written.push_back(tmp);
            if (writer)
                writer(tmp, change.contents[i]);
            else
                rt::write_temporary_file(tmp.string(), change.contents[i]);
        }
    } catch (...) {
        for (const fs::path& p : written) {
            std::error_code ec;
            fs::remove(p, ec);
        }
        throw;
    }
    // 2. to 4. The record, the old files set aside, the new ones in place,
    // the record committed.
    try {
        write_record(folder, names, kPrepared);
        rt::sync_folder(folder.string());
        for (const std::string& o : names.old_files)
            if (present(folder / o)) rt::rename_file((folder / o).string(), aside_of(folder, o).string());
        for (const std::string& n : names.new_files)
            rt::rename_file(temporary_of(folder, n).string(), (folder / n).string());
        rt::sync_folder(folder.string());
        write_record(folder, names, kCommitted);
    } catch (...) {
        try {
            put_back(folder, names);
        } catch (const std::exception&) {
            // The record stays: the next set-up puts the old files back.
        }
        throw;
    }
    // 5. The change is made; what is left of it (the old files) goes. A
    // failure here leaves the record, and the next set-up ends the change.
    try {
        finish(folder, names);
    } catch (const std::exception&) {
    }
}

}  // namespace qd::systems
