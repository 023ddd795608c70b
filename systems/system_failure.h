#pragma once
// What the user is told when a saved system cannot be saved, duplicated,
// renamed, deleted, copied or opened: which system (by the name the user
// gave it, never its file name) and what happened (a read-only disk, a full
// disk, a refused permission, a missing file, a damaged file and where),
// kept apart from the error's own text, which is English with the system's
// words and the file's path: that text is for the log only.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/runtime/error.h"

namespace qd::systems {

enum class SystemOperation : std::uint8_t { Save, Duplicate, Rename, Delete, DeleteAll, Copy, Open, Import };

// A saved system that its file gives whole but that cannot be laid over
// what the program finds today: `reason` (Italian, with its values) at
// `line` of the file. `damaged`: the file changed since it was saved (not
// the archives); `changed_archive`: the archive written after the save
// (empty when none).
class SavedSystemRefused : public Error {
public:
    SavedSystemRefused(const std::string& what, long line, ErrorReason reason, bool damaged, std::string changed_archive)
        : Error(what), line_(line), reason_(std::move(reason)), damaged_(damaged), changed_archive_(std::move(changed_archive)) {}
    long line() const { return line_; }
    const ErrorReason& reason() const { return reason_; }
    bool damaged() const { return damaged_; }
    const std::string& changed_archive() const { return changed_archive_; }

private:
    long line_;
    ErrorReason reason_;
    bool damaged_;
    std::string changed_archive_;
};

// Italian texts whose %1, %2 stand for their values; the window translates a
// text (mod_var.translate_text) before the values go in.
struct SystemFailureMessage {
    // "Impossibile salvare la scommessa \"%1\"." ...: what could not be done, naming the system.
    ErrorReason heading;
    // What happened, lower case first and without a final stop; empty when the
    // error is none of the kinds the user is told (a fault of the program:
    // `detail` then holds the error's own text).
    ErrorReason reason;
    // The systems a delete of all left, by their names ("Restano: %1."),
    // at most kMaxNamesTold of them; empty when none is named.
    ErrorReason left;
    // The line of a damaged file (0: none).
    long line = 0;
    std::string detail;
};

// The names a message lists at most; more are counted ("e altre %2").
inline constexpr std::size_t kMaxNamesTold = 10;

// The message for `error` (a qd::FileError, a qd::RecordError or another
// error) met by `operation` on the system `name`; `new_name` is the name a
// duplicate was to take.
SystemFailureMessage system_failure_message(SystemOperation operation, std::string_view name,
                                            const std::exception_ptr& error, std::string_view new_name = {});

}  // namespace qd::systems
