/*
 * Keeps saved systems as plain files in one folder, where the last seven characters of a file name
 * give the kind and what stands before them is the name. Nothing is cached: the methods read the
 * folder again on each call and match names without regard to letter case. Saving, duplicating and
 * importing work out the target files, their contents and the files to replace, then hand them to
 * put_together as a single folder change. Sending to another folder and renaming act on files
 * directly. Operations that write under a name first call check_name_free, and delete_temp_files
 * ends an interrupted change before it clears leftovers.
 */
#include "systems/system_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"

namespace fs = std::filesystem;

namespace qd::systems {

namespace {

// The length shared by the four texts suffix() returns. Names are cut out by it: "abcnus.dat" has
// 10 characters, so the name is the first 3. A new kind needs a suffix of the same length.
constexpr std::size_t kSuffixLength = 7;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b) { return a.size() == b.size() && lower(a) == lower(b); }

std::string file_name_of(const fs::path& p) { return p.filename().string(); }

// The creation time is invalid where the file system keeps none; the modification time stands in
// for it, and the text is empty when neither can be had.
std::string date_text(const fs::path& p) {
    QFileInfo info(QString::fromStdString(p.string()));
    QDateTime when = info.birthTime();
    if (!when.isValid()) when = info.lastModified();
    if (!when.isValid()) return {};
    return when.date().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}

// The regular files of a folder; an unreadable or missing folder gives none.
std::vector<fs::path> files_in(const fs::path& folder) {
    // The order is whatever the directory iterator yields, so callers that need a fixed order sort
    // the result. Links are followed: one that leads to a regular file is included, a dangling one
    // is not.
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    for (const auto& entry : it) {
        std::error_code ec2;
        if (entry.is_regular_file(ec2)) out.push_back(entry.path());
    }
    return out;
}

void remove_file(const fs::path& p) { rt::remove_file(p.string()); }

// Compares the files themselves, not the spelling of their paths, so two spellings or links that
// reach one file count as the same. An error, such as a path that does not exist, gives false.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

// The texts must stay in lower case, since kind_of_file compares them with a lower-cased ending.
// The return after the switch serves a value outside the enumeration.
std::string_view suffix(SystemKind kind) {
    switch (kind) {
        case SystemKind::FootballSystem: return "nus.dat";
        case SystemKind::FootballDecomposition: return "scp.dat";
        case SystemKind::F1System: return "nuf.dat";
        case SystemKind::F1Decomposition: return "scf.dat";
    }
    return "nus.dat";
}

// Neither is_save_name nor is_rename_name accepts "#", so a name followed by its marker cannot be
// mistaken for another name they accept.
std::string_view marker(SystemKind kind) {
    switch (kind) {
        case SystemKind::FootballSystem: return "";
        case SystemKind::FootballDecomposition: return "#";
        case SystemKind::F1System: return "##";
        case SystemKind::F1Decomposition: return "###";
    }
    return "";
}

// "ABCNUS.DAT" ends in "nus.dat" once lowered and is a football system. A file called just
// "nus.dat" has a kind too, with an empty name; list and remove_all treat that case separately.
std::optional<SystemKind> kind_of_file(std::string_view file_name) {
    if (file_name.size() < kSuffixLength) return std::nullopt;
    std::string end = lower(file_name.substr(file_name.size() - kSuffixLength));
    for (SystemKind k : kAllKinds)
        if (end == suffix(k)) return k;
    return std::nullopt;
}

bool is_save_name(std::string_view name) {
    if (name.empty() || name.size() > save_name_max_length) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@';
    });
}

bool is_rename_name(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@';
    });
}

// What passes is 8 (backspace in ASCII), 48 to 57 (digits), 64 ("@"), 65 to 90 (capitals, moved by
// 32, so 65 becomes 97) and 97 to 122 (small letters).
int filter_name_key(int k) {
    if (k < 48 && k != 8) return 0;
    if (k >= 58 && k <= 63) return 0;
    if (k >= 91 && k <= 96) return 0;
    if (k > 122) return 0;
    if (k >= 'A' && k <= 'Z') return k + 32;
    return k;
}

// Finds the edited stretch by comparing both texts from each end. From "abc" to "abXc" the common
// start is 2 and the common end 1, so "X" was added; it becomes "x" and the cursor lands at 3.
SaveNameEdit edit_save_name(std::string_view before, std::string_view after) {
    // The edit replaced before[prefix, before.size() - suffix) with after[prefix, after.size() - suffix).
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    // The common end may not reach into the common start. From "aa" to "aaa" the start takes 2 and
    // leaves nothing of the old text, so the end is 0 and one "a" was added. Without this bound
    // the subtraction for the added part would wrap below zero.
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    SaveNameEdit out;
    // Testing for more than 8 drops both the filter's 0 and the backspace code it lets through.
    // The kept head and tail go through here as well, so a character the filter refuses is removed
    // even if it was there before the edit.
    auto keep = [&out](std::string_view part, std::string& into) {
        for (char ch : part)
            if (int k = filter_name_key(static_cast<unsigned char>(ch)); k > 8) into += static_cast<char>(k);
            else out.refused = true;
    };
    std::string head, added, tail;
    keep(after.substr(0, prefix), head);
    keep(after.substr(after.size() - suffix), tail);
    keep(after.substr(prefix, after.size() - suffix - prefix), added);
    // Only the added part gives way to the limit, so text already in the box is not pushed out.
    // With 4 characters before and 4 after, room is 2 and a pasted "xyz" is cut to "xy". The
    // comparison keeps the unsigned subtraction from wrapping when head and tail exceed the limit.
    const std::size_t room = head.size() + tail.size() < save_name_max_length
                                 ? save_name_max_length - head.size() - tail.size()
                                 : 0;
    if (added.size() > room) {
        added.resize(room);
        out.refused = true;
    }
    out.text = head + added + tail;
    if (out.text.size() > save_name_max_length) {  // a text already too long (set by the program)
        out.text.resize(save_name_max_length);
        out.refused = true;
    }
    // The cut above can leave the text shorter than the head: a head of 12 gives a text of 10, and
    // the cursor must stop at 10.
    out.cursor = std::min(head.size() + added.size(), out.text.size());
    return out;
}

// The source is read whole before the target is touched, so a failed read leaves the target alone.
// An empty writer means rt::write_file_atomic.
void copy_system_file(const fs::path& from, const fs::path& to, const SystemStore::FileWriter& writer) {
    if (same_file(from, to)) return;
    std::string bytes = rt::read_file_bytes(from.string());
    if (writer)
        writer(to, bytes);
    else
        rt::write_file_atomic(to.string(), bytes);
}

SystemStore::SystemStore(fs::path folder, FileWriter writer) : folder_(std::move(folder)), writer_(std::move(writer)) {}

namespace {

// The files of `name` in `kind` whatever the letter case of either, the
// spelling `name` has first.
std::vector<fs::path> files_of_kind(const fs::path& folder, std::string_view name, SystemKind kind) {
    std::vector<fs::path> out;
    for (const fs::path& p : files_in(folder)) {
        const std::string f = file_name_of(p);
        // The length test comes first: it makes the part before the suffix exactly as long as the
        // name, so "abcdnus.dat" is not taken for "abc".
        if (f.size() == name.size() + kSuffixLength && kind_of_file(f) == kind &&
            iequals(std::string_view(f).substr(0, name.size()), name))
            out.push_back(p);
    }
    // Callers use the first element as the system's file, so the order must not depend on the
    // directory. For "abc", "abcnus.dat" goes before "ABCnus.dat"; among other spellings the path
    // decides.
    std::sort(out.begin(), out.end(), [name](const fs::path& a, const fs::path& b) {
        const bool a_same = file_name_of(a).compare(0, name.size(), name) == 0;
        const bool b_same = file_name_of(b).compare(0, name.size(), name) == 0;
        return a_same != b_same ? a_same : a < b;
    });
    return out;
}

}  // namespace

fs::path SystemStore::file_of(std::string_view name, SystemKind kind) const {
    const std::vector<fs::path> found = files_of_kind(folder_, name, kind);
    return found.empty() ? folder_ / (std::string(name) + std::string(suffix(kind))) : found.front();
}

// Walks the folder itself, because files_in leaves out the very entries looked for here. A regular
// file of the name is not an obstacle; whether it may be replaced is for the caller to decide.
void SystemStore::check_name_free(std::string_view name) const {
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string f = file_name_of(it->path());
        if (f.size() != name.size() + kSuffixLength || !kind_of_file(f) ||
            !iequals(std::string_view(f).substr(0, name.size()), name))
            continue;
        std::error_code ec2;
        if (!fs::is_regular_file(it->path(), ec2))
            throw NameHeldError("Not a system file: " + it->path().string(), std::string(name));
    }
}

// The source is compared with each file found, not just the first, since it may be another
// spelling of the name. When one exists already, its spelling wins over the one asked for.
SystemStore::CopyTarget SystemStore::copy_target(const fs::path& source, std::string_view name, SystemKind kind) const {
    CopyTarget t;
    t.replaced = files_of_kind(folder_, name, kind);
    for (const fs::path& p : t.replaced)
        if (same_file(p, source)) t.same_file = true;
    if (!t.replaced.empty()) {
        t.file = t.replaced.front();
        return t;
    }
    // The name as the folder spells it in another kind.
    std::string spelling(name);
    // If the folder holds "ABCscp.dat" and "abc" arrives as a football system, the new file is
    // "ABCnus.dat", so both kinds keep one spelling. The first kind found in kAllKinds order
    // decides.
    for (SystemKind other : kAllKinds)
        if (const std::vector<fs::path> found = files_of_kind(folder_, name, other); !found.empty()) {
            spelling = file_name_of(found.front()).substr(0, name.size());
            break;
        }
    t.file = folder_ / (spelling + std::string(suffix(kind)));
    return t;
}

namespace {

// A leftover temp*.dat of the original's working files.
bool is_temp_dat(const std::string& lowered) {
    // Eight characters are the least that hold "temp" and ".dat" side by side, and the test also
    // keeps size() - 4 from wrapping on short names. The text must already be lower-cased.
    if (lowered.size() < 8 || lowered.compare(0, 4, "temp") != 0 || lowered.compare(lowered.size() - 4, 4, ".dat") != 0)
        return false;
    // "tempnus.dat" is spared because its ending is a system suffix, while "temp1.dat" ends in
    // "mp1.dat" and counts as a leftover.
    return !kind_of_file(lowered);  // a saved system named temp...
}

}  // namespace

// The recorded change is ended before the temporaries are swept. If that throws, the function
// returns at once and the sweep does not run, so files the record may still need stay for another
// try.
bool SystemStore::end_interrupted_change() const {
    try {
        end_folder_change(folder_);
    } catch (const std::exception&) {
        return false;
    }
    // The temporaries of a change cut short before its record was written.
    rt::remove_interrupted_writes(folder_.string(), rt::temporary_copies_of([](const std::string& target) {
                                      return kind_of_file(target).has_value();
                                  }));
    return true;
}

void SystemStore::delete_temp_files() const {
    // A change a crash cut short first: its temporaries and set-aside files
    // are its own, and stay while it cannot be ended.
    if (!end_interrupted_change()) return;
    for (const fs::path& p : files_in(folder_)) {
        if (!is_temp_dat(lower(file_name_of(p)))) continue;
        // The error is ignored on purpose of the loop: one file that cannot be deleted does not
        // stop the others.
        std::error_code ec;
        fs::remove(p, ec);
    }
    // An old file an earlier version set aside (no record names it): back in
    // its place when that is empty, else no longer needed.
    for (const fs::path& p : files_in(folder_)) {
        const std::string f = file_name_of(p);
        if (f.size() <= kSetAsideSuffix.size() ||
            f.compare(f.size() - kSetAsideSuffix.size(), kSetAsideSuffix.size(), kSetAsideSuffix) != 0)
            continue;
        const std::string original = f.substr(0, f.size() - kSetAsideSuffix.size());
        // What remains after cutting the set-aside ending must itself be a system's file name;
        // otherwise the file is left alone.
        if (!kind_of_file(original)) continue;
        std::error_code ec;
        if (fs::exists(folder_ / original, ec) || ec)
            fs::remove(p, ec);
        else
            fs::rename(p, folder_ / original, ec);
    }
    // The temporary file of a working file's write cut short ("temp1.dat.tmp";
    // those of the systems' files went with the change above), never a
    // user's own .tmp.
    rt::remove_interrupted_writes(folder_.string(), rt::temporary_copies_of([](const std::string& target) {
                                      return is_temp_dat(lower(target));
                                  }));
}

std::vector<ListedSystem> SystemStore::list(bool tidy) const {
    std::vector<ListedSystem> out;
    // One listing serves the four passes, so the kinds are taken from the same reading of the
    // folder.
    std::vector<fs::path> files = files_in(folder_);
    for (SystemKind kind : kAllKinds) {
        std::vector<ListedSystem> of_kind;
        for (const fs::path& p : files) {
            std::string f = file_name_of(p);
            if (kind_of_file(f) != kind) continue;
            // A file with no name before its suffix is left out of the result whether or not it is
            // deleted.
            if (f.size() == kSuffixLength) {
                if (tidy) {
                    std::error_code ec;
                    fs::remove(p, ec);
                }
                continue;
            }
            of_kind.push_back({f.substr(0, f.size() - kSuffixLength), kind, date_text(p)});
        }
        // Names compare by character code, so "Zeta" comes before "alpha". Two spellings of one
        // name appear as two entries.
        std::sort(of_kind.begin(), of_kind.end(),
                  [](const ListedSystem& a, const ListedSystem& b) { return a.name < b.name; });
        out.insert(out.end(), of_kind.begin(), of_kind.end());
    }
    return out;
}

std::vector<fs::path> SystemStore::files_named(std::string_view name) const {
    std::vector<fs::path> out;
    for (const fs::path& p : files_in(folder_)) {
        std::string f = file_name_of(p);
        if (!kind_of_file(f) || f.size() != name.size() + kSuffixLength) continue;
        if (iequals(std::string_view(f).substr(0, name.size()), name)) out.push_back(p);
    }
    return out;
}

// The target takes the name exactly as given. The files to replace may include the target itself,
// besides other spellings and kinds: saving "abc" replaces "abcnus.dat", "ABCnus.dat" and
// "abcscp.dat" alike.
void SystemStore::save(std::string_view name, SystemKind kind, std::string_view bytes) const {
    if (!is_save_name(name)) throw Error("Invalid system name: " + std::string(name));
    check_name_free(name);
    // The other kinds of the name go with the old file, as the overwrite
    // question said; a failure leaves them all as they were.
    put_together({folder_ / (std::string(name) + std::string(suffix(kind)))}, {std::string(bytes)}, files_named(name));
}

void SystemStore::copy_file(const fs::path& from, const fs::path& to) const { copy_system_file(from, to, writer_); }

// Only file names go into the change, not paths, so targets and replaced files must lie directly
// in folder_. Each target needs its content at the same index.
void SystemStore::put_together(const std::vector<fs::path>& targets, const std::vector<std::string>& contents,
                               const std::vector<fs::path>& replaced) const {
    FolderChange change;
    for (const fs::path& p : targets) change.new_files.push_back(file_name_of(p));
    change.contents = contents;
    for (const fs::path& p : replaced) change.old_files.push_back(file_name_of(p));
    make_folder_change(folder_, change, writer_);
}

void SystemStore::duplicate(std::string_view from, std::string_view to) const {
    if (!is_save_name(to)) throw Error("Invalid system name: " + std::string(to));
    // Needed because files_named(to), replaced below, would otherwise list the source's own files.
    if (iequals(from, to)) throw Error("A system cannot be duplicated under its own name");
    check_name_free(to);
    std::vector<fs::path> sources, targets;
    for (SystemKind kind : {SystemKind::FootballSystem, SystemKind::FootballDecomposition, SystemKind::F1Decomposition,
                            SystemKind::F1System}) {
        // One file per kind is copied, the first by files_of_kind's order, even when several
        // spellings exist.
        const std::vector<fs::path> found = files_of_kind(folder_, from, kind);
        if (found.empty()) continue;
        const fs::path& source = found.front();
        sources.push_back(source);
        targets.push_back(folder_ / (std::string(to) + std::string(suffix(kind))));
    }
    if (sources.empty())
        throw FileError("The system " + std::string(from) + " no longer exists", FileErrorKind::NotFound, ENOENT);
    // The source's files are only read.
    std::vector<std::string> contents;
    // All sources are read before the folder changes, so a failed read throws with nothing
    // altered. If "abc" has nus and scp files and "def" has nus and scf files, "def" ends with nus
    // and scp.
    for (const fs::path& source : sources) contents.push_back(rt::read_file_bytes(source.string()));
    // Every file the name has now goes: the copies take its place, and the
    // kinds `from` lacks are not kept.
    put_together(targets, contents, files_named(to));
}

void SystemStore::rename(std::string_view name, SystemKind kind, std::string_view new_name) const {
    if (!is_rename_name(new_name)) throw Error("Invalid system name: " + std::string(new_name));
    check_name_free(new_name);
    // A change left by a crash names its files: none is renamed under it.
    end_folder_change(folder_);
    const std::vector<fs::path> found = files_of_kind(folder_, name, kind);
    if (found.empty())
        throw FileError("The system " + std::string(name) + " no longer exists", FileErrorKind::NotFound, ENOENT);
    const fs::path& source = found.front();
    // The source may itself match the new name: "abc" can become "ABC" when it has a single kind.
    // If "abcscp.dat" exists beside the "abcnus.dat" being renamed, that other file makes the name
    // taken, since just one kind is renamed.
    for (const fs::path& p : files_named(new_name))
        if (!same_file(p, source)) throw NameTakenError("The name " + std::string(new_name) + " is taken");
    const fs::path target = folder_ / (std::string(new_name) + std::string(suffix(kind)));
    rt::rename_file(source.string(), target.string());
}

void SystemStore::remove(std::string_view name, SystemKind kind) const { remove_file(file_of(name, kind)); }

// A failed delete is recorded and the loop goes on. The messages are joined one per line, while
// first_error keeps the first system error that is not zero. A file named by a suffix alone can
// cause the throw, yet it counts neither in left nor in some_deleted.
void SystemStore::remove_all() const {
    std::string failures;
    int first_error = 0;
    bool some_deleted = false;
    std::vector<ListedSystem> left;
    for (const fs::path& p : files_in(folder_)) {
        const std::string f = file_name_of(p);
        const std::optional<SystemKind> kind = kind_of_file(f);
        if (!kind) continue;
        const std::string name = f.substr(0, f.size() - kSuffixLength);
        try {
            remove_file(p);
            if (!name.empty()) some_deleted = true;
        } catch (const FileError& e) {
            failures += (failures.empty() ? "" : "\n") + std::string(e.what());
            if (!first_error) first_error = e.sys_error();
            if (!name.empty()) left.push_back({name, *kind, {}});
        }
    }
    if (failures.empty()) return;
    // Gives the order list() uses, because the enumeration and kAllKinds run in the same sequence.
    std::stable_sort(left.begin(), left.end(), [](const ListedSystem& a, const ListedSystem& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.name < b.name;
    });
    throw DeleteAllError(failures, first_error, std::move(left), some_deleted);
}

void SystemStore::import_from(const fs::path& source_folder, std::string_view name, SystemKind kind) const {
    // A temporary store on the source folder finds the file whatever its letter case. It is read
    // before the other overload runs, so a failed read leaves this folder unchanged.
    import_from(source_folder, name, kind, rt::read_file_bytes(SystemStore(source_folder).file_of(name, kind).string()));
}

void SystemStore::import_from(const fs::path& source_folder, std::string_view name, SystemKind kind,
                              std::string_view bytes) const {
    // Unlike save, just the files of this kind are replaced; other kinds of the name stay. The
    // source path is still looked up, to detect that both are one file, though the bytes written
    // are those passed in.
    check_name_free(name);
    const fs::path from = SystemStore(source_folder).file_of(name, kind);
    const CopyTarget to = copy_target(from, name, kind);
    if (to.same_file) return;
    put_together({to.file}, {std::string(bytes)}, to.replaced);
}

void SystemStore::send_to(const fs::path& destination, std::string_view name, SystemKind kind) const {
    const SystemStore target(destination);
    target.check_name_free(name);
    const fs::path from = file_of(name, kind);
    const CopyTarget to = target.copy_target(from, name, kind);
    if (to.same_file) return;
    // The copy comes before the deletions: if it throws, the other spellings at the destination
    // have not been removed. It goes through this store's writer, not the target's.
    copy_file(from, to.file);
    // One file of the name and kind is left there.
    for (const fs::path& p : to.replaced)
        if (p != to.file) remove_file(p);
}

// The letter case is resolved by file_of, so reading "abc" also finds "ABCnus.dat" when no file
// has the exact spelling.
std::string SystemStore::read(std::string_view name, SystemKind kind) const {
    return rt::read_file_bytes(file_of(name, kind).string());
}

}  // namespace qd::systems
