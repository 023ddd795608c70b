#include "systems/folder_change.h"

#include <algorithm>
#include <cctype>
#include <exception>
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

// A record set aside because its change could not be ended: "sistemi-1.jnl".
constexpr std::string_view kHeldRecordStem = "sistemi-";
constexpr std::string_view kRecordExtension = ".jnl";

bool is_held_record_name(const std::string& name) {
    const std::size_t stem = kHeldRecordStem.size(), ext = kRecordExtension.size();
    if (name.size() <= stem + ext || name.compare(0, stem, kHeldRecordStem) != 0 ||
        name.compare(name.size() - ext, ext, kRecordExtension) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem), name.end() - static_cast<std::ptrdiff_t>(ext),
                       [](char c) { return c >= '0' && c <= '9'; });
}
fs::path held_record_of(const fs::path& folder, int n) {
    return folder / (std::string(kHeldRecordStem) + std::to_string(n) + std::string(kRecordExtension));
}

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

// Something a change may delete: a file (or a link), never a folder or
// another entry that no change of this program made (a folder an earlier
// version set aside in a file's place).
bool deletable(const fs::path& p) {
    std::error_code ec;
    const fs::file_type t = fs::symlink_status(p, ec).type();
    return t == fs::file_type::regular || t == fs::file_type::symlink;
}

void remove_file_if_present(const fs::path& p) {
    if (present(p) && deletable(p)) rt::remove_file(p.string());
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

void remove_record(const fs::path& folder, const fs::path& record) {
    if (record == record_of(folder)) remove_if_present(record_temporary_of(folder));
    remove_if_present(record);
}

// All old: every old file back in its place, every new file gone.
void put_back(const fs::path& folder, const Names& names, const fs::path& record) {
    for (const std::string& n : names.new_files) {
        if (contains(names.old_files, n)) {
            // The old file of that name back over the new one; without a
            // set-aside file the file there is still the old one. A folder
            // set aside cannot be renamed over the new file: that goes first.
            if (present(aside_of(folder, n))) {
                if (!deletable(aside_of(folder, n))) remove_file_if_present(folder / n);
                rt::rename_file(aside_of(folder, n).string(), (folder / n).string());
            }
        } else if (present(folder / n) && !another_name_of(folder, n, names.old_files)) {
            remove_file_if_present(folder / n);
        }
    }
    for (const std::string& o : names.old_files)
        if (!contains(names.new_files, o) && present(aside_of(folder, o)))
            rt::rename_file(aside_of(folder, o).string(), (folder / o).string());
    for (const std::string& n : names.new_files) remove_file_if_present(temporary_of(folder, n));
    rt::sync_folder(folder.string());
    remove_record(folder, record);
}

// All new: every new file in its place, every old file gone (but what is no
// file: it stays where it is).
void finish(const fs::path& folder, const Names& names, const fs::path& record) {
    // The committed record on the disk before anything old is deleted.
    rt::sync_folder(folder.string());
    for (const std::string& n : names.new_files)
        if (present(temporary_of(folder, n)))
            rt::rename_file(temporary_of(folder, n).string(), (folder / n).string());
    for (const std::string& o : names.old_files) {
        remove_file_if_present(aside_of(folder, o));
        if (!contains(names.new_files, o) && present(folder / o) && !another_name_of(folder, o, names.new_files))
            remove_file_if_present(folder / o);
    }
    rt::sync_folder(folder.string());
    remove_record(folder, record);
}

// A change that could not be ended: the files its record names (all of
// them when the record cannot be read) and why.
struct Stuck {
    Names names;
    bool names_known = false;
    std::exception_ptr error;
};

// The change touches a file the stuck one names (letter case aside: on a
// folder that ignores it they are one file).
bool touches(const Stuck& stuck, const Names& change) {
    if (!stuck.names_known) return true;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::vector<std::string> held;
    for (const auto* list : {&stuck.names.new_files, &stuck.names.old_files})
        for (const std::string& n : *list) held.push_back(lower(n));
    for (const auto* list : {&change.new_files, &change.old_files})
        for (const std::string& n : *list)
            if (contains(held, lower(n))) return true;
    return false;
}

// The record of the last change first, then those set aside earlier.
std::vector<fs::path> records_in(const fs::path& folder) {
    std::vector<fs::path> out;
    if (present(record_of(folder))) out.push_back(record_of(folder));
    std::vector<fs::path> held;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (is_held_record_name(it->path().filename().string()) && deletable(it->path())) held.push_back(it->path());
    std::sort(held.begin(), held.end());
    out.insert(out.end(), held.begin(), held.end());
    return out;
}

// Ends every change whose record the folder holds. A change that cannot be
// ended keeps its record for the next try; with `free_the_record`, the last
// change's record is set aside under a name of its own, so that a change of
// other files can be recorded meanwhile. Gives the changes that could not be
// ended; `any` tells whether there was a record.
std::vector<Stuck> end_changes(const fs::path& folder, bool free_the_record, bool* any = nullptr) {
    // A record cut short while it was written: no file was changed yet.
    if (!present(record_of(folder))) remove_if_present(record_temporary_of(folder));
    const std::vector<fs::path> records = records_in(folder);
    if (any) *any = !records.empty();
    std::vector<Stuck> stuck;
    for (const fs::path& record : records) {
        Stuck s;
        try {
            const std::optional<Record> r = parse_record(rt::read_file_bytes(record.string()));
            if (!r) {
                // Not a record this program wrote whole: nothing can be told from it.
                remove_record(folder, record);
                continue;
            }
            s.names = r->names;
            s.names_known = true;
            if (r->committed)
                finish(folder, r->names, record);
            else
                put_back(folder, r->names, record);
            continue;
        } catch (const std::exception&) {
            s.error = std::current_exception();
        }
        if (free_the_record && record == record_of(folder)) {
            try {
                int n = 1;
                while (present(held_record_of(folder, n))) ++n;
                rt::rename_file(record.string(), held_record_of(folder, n).string());
                rt::sync_folder(folder.string());
            } catch (const std::exception&) {
                // It stays the last change's record: no other change can be recorded.
            }
        }
        stuck.push_back(std::move(s));
    }
    return stuck;
}

}  // namespace

bool end_folder_change(const fs::path& folder) {
    bool any = false;
    const std::vector<Stuck> stuck = end_changes(folder, false, &any);
    if (!stuck.empty()) std::rethrow_exception(stuck.front().error);
    return any;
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
    const std::vector<Stuck> stuck = end_changes(folder, true);
    // A new file whose name is taken replaces the file there.
    for (const std::string& n : names.new_files)
        if (!contains(names.old_files, n) && present(folder / n)) names.old_files.push_back(n);
    // A change that could not be ended stops only the changes of its own
    // files (and every change while its record holds the record's place).
    for (const Stuck& s : stuck)
        if (touches(s, names)) std::rethrow_exception(s.error);
    if (!stuck.empty() && present(record_of(folder))) std::rethrow_exception(stuck.front().error);
    for (const auto* list : {&names.new_files, &names.old_files})
        for (const std::string& n : *list)
            if (present(folder / n) && !deletable(folder / n))
                throw NameHeldError("Not a file: " + (folder / n).string(), n);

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
            put_back(folder, names, record_of(folder));
        } catch (const std::exception&) {
            // The record stays: the next set-up puts the old files back.
        }
        throw;
    }
    // 5. The change is made; what is left of it (the old files) goes. A
    // failure here leaves the record, and the next set-up ends the change.
    try {
        finish(folder, names, record_of(folder));
    } catch (const std::exception&) {
    }
}

}  // namespace qd::systems
