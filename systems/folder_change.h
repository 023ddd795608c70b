#pragma once
// A change of several files of one folder (new files put in place, old ones
// taken away) made all or nothing, across a failure and across a crash.
//
// 1. Every new file is written whole and flushed to a temporary beside its
//    place ("abcnus.dat.tmp"). A crash here leaves only temporaries, which the
//    set-up deletes: the folder is as before.
// 2. The change's record is put in the folder (written whole, flushed, renamed
//    into place, the folder flushed) marked "prepared": it names every new
//    file and every old file.
// 3. The old files are set aside ("abcnus.dat.bak.tmp"), the temporaries
//    renamed into place, the folder flushed.
// 4. The record is marked "committed" (replaced whole), the folder flushed:
//    from here the change is made.
// 5. The set-aside files are deleted, the folder flushed, the record deleted.
//
// A record found later says how to end the change a crash cut short:
// "prepared" puts every old file back and deletes the new ones (all old),
// "committed" finishes steps 3 and 5 (all new). Both can be cut short again
// and run again. A failure in steps 1 to 4 undoes the change the same way at
// once and throws. A change that cannot be ended (a file the disk will not
// rename) keeps its record for the next try, set aside as "sistemi-1.jnl"
// (-2, ...): it stops the changes of the files it names, not those of
// others. What is not a file (a folder in a file's place) no change deletes.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace qd::systems {

// The record of a change under way, in the folder it changes.
inline constexpr std::string_view kChangeRecord = "sistemi.jnl";
// The suffix of an old file set aside while the new files are put in place
// ("abcnus.dat.bak.tmp").
inline constexpr std::string_view kSetAsideSuffix = ".bak.tmp";

// A name whose place is held by something that is not a file (a folder): no
// change is made there. `name()` is the name as the user gave it.
class NameHeldError : public Error {
public:
    NameHeldError(const std::string& what, std::string name) : Error(what), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
private:
    std::string name_;
};

struct FolderChange {
    std::vector<std::string> new_files;  // file names in the folder
    std::vector<std::string> contents;   // one per new file
    std::vector<std::string> old_files;  // file names taken away; a new file of the same name replaces it
};

// Writes a whole file (a temporary of the change); tests replace it to make a write fail.
using ChangeWriter = std::function<void(const std::filesystem::path&, std::string_view)>;

// Makes the change in `folder`, after ending any change a crash left there.
// Throws qd::FileError (qd::Error for a name that is no plain file name,
// NameHeldError for a file's place held by something else) with the
// folder's files as they were; the error of a change left that cannot be
// ended when this one touches its files.
void make_folder_change(const std::filesystem::path& folder, const FolderChange& change,
                        const ChangeWriter& writer = {});

// Ends every change whose record `folder` holds, as its record says. False
// when the folder holds no record. Throws qd::FileError when a step fails:
// that record then stays, for the next try.
bool end_folder_change(const std::filesystem::path& folder);

}  // namespace qd::systems
