#pragma once
// The folder of saved systems: one file per system and kind, named by the
// system's name and the kind's suffix. Every operation either succeeds or
// throws qd::Error / qd::FileError saying what failed; a file is replaced
// only by a complete copy (temporary file renamed over it), never deleted
// before its replacement is in place. A save, a duplicate and an import are
// all or nothing also across a crash (folder_change.h): the manager's set-up
// ends one a crash cut short.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"
#include "systems/folder_change.h"

namespace qd::systems {

// A rename refused because another system (any kind, any case) holds the name.
class NameTakenError : public Error {
public:
    using Error::Error;
};

// A system whose name the list of systems cannot hold (a name the program
// never gives: only letters, digits and "@"), refused by an import.
class SystemNameError : public Error {
public:
    SystemNameError(const std::string& what, std::string name) : Error(what), name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

enum class SystemKind : std::uint8_t { FootballSystem, FootballDecomposition, F1System, F1Decomposition };

inline constexpr SystemKind kAllKinds[] = {SystemKind::FootballSystem, SystemKind::FootballDecomposition,
                                           SystemKind::F1System, SystemKind::F1Decomposition};

// "nus.dat", "scp.dat", "nuf.dat", "scf.dat".
std::string_view suffix(SystemKind kind);
// The list item's marker after the name, for display only: "", "#", "##", "###".
std::string_view marker(SystemKind kind);
// The kind whose file name ends with `file_name`'s last seven characters (any case).
std::optional<SystemKind> kind_of_file(std::string_view file_name);

// A name typed in the save box (and the duplicate box, lower-cased first):
// 1 to 10 characters, each a-z, 0-9 or "@".
bool is_save_name(std::string_view name);
// A rename: at least one character, each A-Z, a-z, 0-9 or "@"; no length limit.
bool is_rename_name(std::string_view name);
// The save box's key filter: the character to insert for `code`, or 0 to drop it.
int filter_name_key(int code);
// The save box's length limit (the saved files' names rely on it).
inline constexpr std::size_t save_name_max_length = 10;
// The save box after an edit: `before` is its text before the edit, `after`
// what the typing or pasting made of it. What the edit added passes the key
// filter (capitals become lower case, other characters are dropped) and stops
// at the length limit: what would pass it is not taken. `refused` tells that
// something typed was not taken; `cursor` is the place after what was taken.
struct SaveNameEdit {
    std::string text;
    std::size_t cursor = 0;
    bool refused = false;
};
SaveNameEdit edit_save_name(std::string_view before, std::string_view after);

struct ListedSystem {
    std::string name;
    SystemKind kind = SystemKind::FootballSystem;
    std::string date;  // creation date dd/mm/yyyy (modification date when the file system has none); "" unreadable
    std::string tag() const { return name + std::string(marker(kind)); }
};

// "Elimina Tutti" that left files behind: what() and the system error are
// those of the first delete that failed (all of them go to the log); `left`
// the systems still in the folder, by name and kind; `some_deleted` whether
// any system (a file with a name) was deleted.
class DeleteAllError : public FileError {
public:
    DeleteAllError(const std::string& what, int sys_error, std::vector<ListedSystem> left, bool some_deleted)
        : FileError(what, sys_error), left_(std::move(left)), some_deleted_(some_deleted) {}
    const std::vector<ListedSystem>& left() const { return left_; }
    bool some_deleted() const { return some_deleted_; }
private:
    std::vector<ListedSystem> left_;
    bool some_deleted_;
};

class SystemStore {
public:
    // Writes a whole file (a temporary file renamed over the target). Tests
    // replace it to inject a failure.
    using FileWriter = std::function<void(const std::filesystem::path&, std::string_view)>;

    explicit SystemStore(std::filesystem::path folder, FileWriter writer = {});

    const std::filesystem::path& folder() const { return folder_; }
    // The file of a system: the one of that name and kind whatever its
    // letter case (the same spelling first); the name as given when none.
    std::filesystem::path file_of(std::string_view name, SystemKind kind) const;

    // The manager's set-up: first ends a save, a duplicate or an import that a
    // crash cut short, wholly undone or wholly done as its record says (when
    // that fails, nothing else is deleted: the record's files are kept for the
    // next try); then deletes the leftover temp*.dat files, sparing files that
    // end in a system suffix (a system named temp1), and the temporary files
    // that a write cut short left beside a system file ("abcscp.dat.tmp"). An
    // old file set aside by an earlier version's change ("abcnus.dat.bak.tmp",
    // with no record) goes back to its place when that is empty.
    void delete_temp_files() const;
    // Ends a change a crash cut short in this folder (the systems folder: an
    // import's folder is only read), and deletes the temporaries of one cut
    // short before it was recorded. False when a change could not be ended.
    bool end_interrupted_change() const;
    // The saved systems, kind by kind (football system, football
    // decomposition, Formula 1 system, Formula 1 decomposition), each kind by
    // name. `tidy`: a file named by a suffix alone is deleted first (the
    // systems folder); an import folder is listed with tidy false.
    std::vector<ListedSystem> list(bool tidy = true) const;

    // The existing files whose name equals `name` ignoring case (any kind).
    std::vector<std::filesystem::path> files_named(std::string_view name) const;
    bool name_taken(std::string_view name) const { return !files_named(name).empty(); }
    // A name is held by something that is not a system file when an entry
    // of the folder named by it and a kind's suffix (any letter case) is a
    // folder, a link leading nowhere or anything else but a file: throws
    // NameHeldError then. Save, duplicate, rename, import and send check it
    // before they change anything (the manager before it asks to overwrite).
    void check_name_free(std::string_view name) const;

    // Where a copy of the system `name` in `kind`, read from `source`, goes
    // in this folder: the folder's own file of the name and kind whatever its
    // letter case (the same spelling first), which it replaces; else a new
    // file with the name spelled as the folder spells it (in another kind),
    // or as given. A name is one name whatever its case: every file of the
    // name and kind goes, one is left.
    struct CopyTarget {
        std::filesystem::path file;
        std::vector<std::filesystem::path> replaced;  // the files of the name and kind there now
        bool same_file = false;                       // `source` is one of them: nothing to copy
    };
    CopyTarget copy_target(const std::filesystem::path& source, std::string_view name, SystemKind kind) const;

    // Writes the system's file in place of every file of the name (any kind,
    // any case). On failure the old files are as they were.
    void save(std::string_view name, SystemKind kind, std::string_view bytes) const;
    // Copies every kind of `from` under `to` (a save-box name); the kinds of
    // `to` that `from` lacks are deleted. Throws for an invalid or equal name;
    // a taken name is the caller's question. All or nothing: every copy is
    // written whole beside its place first, then all are put in place
    // together; on any failure the files of `to` are as they were (the
    // copies made are removed, the old files put back) and the error thrown.
    void duplicate(std::string_view from, std::string_view to) const;
    // Renames one kind's file; refuses an invalid name, a name taken by
    // another system of any kind (ignoring case: NameTakenError) or held by
    // something else (NameHeldError), and any rename while a change a crash
    // cut short cannot be ended.
    void rename(std::string_view name, SystemKind kind, std::string_view new_name) const;
    void remove(std::string_view name, SystemKind kind) const;
    // Deletes every file ending in a system suffix. Tries them all; when any
    // is left, throws DeleteAllError.
    void remove_all() const;

    // Copies the system's file from `source_folder` (only read) into this
    // folder, at its copy_target. Nothing happens when both are the same
    // file. Replaces the name's file of that kind; on failure the folder is
    // as it was.
    void import_from(const std::filesystem::path& source_folder, std::string_view name, SystemKind kind) const;
    // The same with the file's bytes as the import read them (and checked
    // them): those bytes are written, the source is not read again.
    void import_from(const std::filesystem::path& source_folder, std::string_view name, SystemKind kind,
                     std::string_view bytes) const;
    // Copies the system's file into `destination`, at its copy_target there;
    // nothing when the same file.
    void send_to(const std::filesystem::path& destination, std::string_view name, SystemKind kind) const;

    // Reads the file of a system (FileError when missing or unreadable).
    std::string read(std::string_view name, SystemKind kind) const;

private:
    void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) const;
    // Writes `contents[i]` to `targets[i]` in place of the old files
    // `replaced`, all or nothing (make_folder_change). On any failure what was
    // done is undone and the error thrown.
    void put_together(const std::vector<std::filesystem::path>& targets, const std::vector<std::string>& contents,
                      const std::vector<std::filesystem::path>& replaced) const;
    std::filesystem::path folder_;
    FileWriter writer_;
};

// Copies `from` onto `to` through a temporary file; nothing when both name the
// same file. Throws FileError.
void copy_system_file(const std::filesystem::path& from, const std::filesystem::path& to,
                      const SystemStore::FileWriter& writer = {});

}  // namespace qd::systems
