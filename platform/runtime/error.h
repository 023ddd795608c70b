#pragma once
// One error type for the whole program. A core function returns its result or
// throws a qd::Error (or a type derived from it); windows catch, tell the user
// when the user must know, and leave their data as it was.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qd {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number or text conversion that the original runtime would have refused
// (overflow, division by zero, text that is not a number where one is required).
class ConversionError : public Error {
public:
    using Error::Error;
};

// What was wrong in a small text file, as the user is told it.
enum class RecordFault : std::uint8_t {
    Other,            // the text of the error says it (a caller's own words)
    EndsEarly,        // the file ends before all its values
    NumberExpected,   // something else where a number is due
    BooleanExpected,  // something else where a yes / no value is due
    OutOfRange,       // a number or a count beyond what the file may hold
    BadText,          // a text not closed, a stray double quote, text after a closing quote
    BadLine,          // an empty line or item, a line with too many or too few values
    ExtraItems,       // values after the end of the file's contents
    QuoteInText,      // writing: a text holding a double quote, which the file cannot hold
    NotFinite,        // writing: a number that is not finite
};

// A small text file (.dat) that cannot be read or written as records.
// what() is English, for the log; `fault` says what was wrong for the user,
// `line` where (0: not tied to a line).
class RecordError : public Error {
public:
    // `text`: the value the fault is about, as the user typed it (the text
    // holding a double quote); empty when none.
    RecordError(const std::string& what, long line = 0, RecordFault fault = RecordFault::Other, std::string text = {})
        : Error(what), line_(line), fault_(fault), text_(std::move(text)) {}
    long line() const { return line_; }
    RecordFault fault() const { return fault_; }
    const std::string& text() const { return text_; }
private:
    long line_;
    RecordFault fault_;
    std::string text_;
};

// What happened to a file, as the user is told it.
enum class FileErrorKind : std::uint8_t {
    ReadOnly,      // the disk or the folder is read-only (EROFS)
    NoPermission,  // the system refuses access (EACCES, EPERM)
    DiskFull,      // no room left on the disk or in the user's quota (ENOSPC, EDQUOT)
    TooLarge,      // the file is larger than the disk or the system lets a file be (EFBIG)
    NotFound,      // the file or its folder does not exist (ENOENT, ENOTDIR)
    Io,            // the disk failed to read or write (EIO)
    NotHeld,       // the folder's path now leads to another folder than the one held since the start
    FolderReadOnly,  // a file of a folder that this process cannot write (read-only disk or folder, or its
                     // permissions): a write, creation, rename or deletion there is refused
    Other,         // another system error (its number is kept), or none known
};

// The kind of a system error number (errno).
FileErrorKind file_error_kind(int sys_error);

// Whether the system refuses this process the writing of files in `folder`
// (creating, renaming or deleting them): the folder lies on a read-only disk
// or mount, or its permissions refuse the user. False for a folder that can
// be written and for one that does not exist.
bool folder_refuses_writing(const std::string& folder);
// The same as the system's error number: EROFS, EACCES or EPERM when the
// folder refuses writing, 0 otherwise.
int folder_write_refusal(const std::string& folder);

// The kind of a write, creation, rename or deletion of the file `path` that
// the system refused with `sys_error`: FolderReadOnly when the refusal is the
// folder's (a read-only or permission error while the file's folder refuses
// writing), else file_error_kind.
FileErrorKind write_error_kind(int sys_error, const std::string& path);

// File system failures (missing folder, cannot write, cannot replace).
// what() is English with the path and the system's text, for the log; the
// user is told the kind (file_error_reason).
class FileError : public Error {
public:
    explicit FileError(const std::string& what) : Error(what) {}
    // `sys_error`: the errno that made the operation fail.
    FileError(const std::string& what, int sys_error)
        : Error(what), kind_(file_error_kind(sys_error)), sys_error_(sys_error) {}
    FileError(const std::string& what, FileErrorKind kind, int sys_error = 0)
        : Error(what), kind_(kind), sys_error_(sys_error) {}
    FileErrorKind kind() const { return kind_; }
    int sys_error() const { return sys_error_; }
private:
    FileErrorKind kind_ = FileErrorKind::Other;
    int sys_error_ = 0;
};

// A reason told to the user: an Italian text, lower case first and without a
// final stop, whose %1, %2 stand for `values`; the window translates the text
// (mod_var.translate_text) before putting the values in. No text of the
// system is part of it.
struct ErrorReason {
    std::string italian;
    std::vector<std::string> values;
};

// Why a file failed: "il disco o la cartella è di sola lettura" ...; for
// Other with an errno the system's own description where there is one ("il
// file o la cartella è in uso" for EBUSY ...), else a plain sentence that an
// unforeseen system error stopped it (the number is for the log, never the
// user); empty for Other without one (what() is then the caller's own words).
ErrorReason file_error_reason(const FileError& e);
// The reason for a system error number alone (file_error_reason of a
// FileError with that number).
ErrorReason system_error_reason(int sys_error);
// What was wrong in a file, without its line: "al posto di un numero c'è un
// altro valore" ...; empty for RecordFault::Other.
ErrorReason record_fault_reason(RecordFault fault);
// The same for an error, naming the value it is about when it has one (the
// text holding a double quote).
ErrorReason record_error_reason(const RecordError& e);

}  // namespace qd
