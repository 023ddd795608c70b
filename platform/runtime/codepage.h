#pragma once
// Windows-1252 <-> UTF-8 at file boundaries.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::rt {

// Bytes in Windows-1252 to UTF-8. Every byte maps to a character (the five
// undefined bytes map to the matching C1 control character).
std::string cp1252_to_utf8(std::string_view bytes);

// UTF-8 to Windows-1252. Characters without a Windows-1252 form become "?".
// Invalid UTF-8 sequences are taken as Windows-1252 bytes already.
std::string utf8_to_cp1252(std::string_view text);

// The first character (as UTF-8) of `text` that Windows-1252 cannot hold, or
// "" when it holds all of it. Bytes that are not UTF-8 count as Windows-1252
// bytes already, as utf8_to_cp1252 takes them.
std::string first_char_outside_cp1252(std::string_view text);

// The number of characters of a UTF-8 text (its bytes that do not continue a
// character).
std::size_t utf8_characters(std::string_view text);

// Whole-file helpers (binary; no newline translation).
//
// Every file the program replaces whole goes through a temporary copy
// beside it, made by create_new_file: created new, never opened through a
// link nor over a file already there, and renamed over the file once whole.
// On a folder that refuses writing (a read-only disk or folder, or its
// permissions) nothing is tried: the helpers fail at once with
// FileErrorKind::FolderReadOnly.
std::string read_file_bytes(const std::string& path);            // throws FileError
// Creates `path` as a new, empty file open for writing and returns its
// descriptor (the caller closes it). What stands under that name (the
// temporary file of a write cut short, or a link put there) is removed
// first, itself, never what a link leads to; with `replace_leftover` false
// it is left there and EEXIST is the failure. Throws FileError.
int create_new_file(const std::string& path, bool replace_leftover = true);
// Writes to "<path>.tmp" in the same folder and renames over path: the file is
// replaced whole or not at all. Throws FileError.
void write_file_atomic(const std::string& path, std::string_view bytes);
// write_file_atomic unless the file holds these bytes already (then nothing
// is written, so that a folder that cannot be written is only read); true
// when it wrote. A file that cannot be read is written. Throws FileError.
bool write_file_if_changed(const std::string& path, std::string_view bytes);
// The first half of write_file_atomic, for a caller that puts several files in
// place together: writes `bytes` whole to `path` (a temporary file of the
// caller's, created new by create_new_file) and flushes it to the disk; on
// failure the file is removed and FileError thrown.
void write_temporary_file(const std::string& path, std::string_view bytes);
// The same with the bytes of the file `from`, read a piece at a time (an
// archive kept aside). Throws FileError.
void copy_to_temporary_file(const std::string& from, const std::string& path);
// Renames `from` to `to` (replacing it), as the second half. Throws FileError.
void rename_file(const std::string& from, const std::string& to);
// Flushes a folder's entries (the files made, renamed and deleted in it) to
// the disk, so that a crash after it cannot take back those made before it.
// A file system that cannot flush a folder is no failure. Throws FileError.
void sync_folder(const std::string& folder);

// The suffix of write_file_atomic's temporary file. A write cut short (the
// program killed) leaves "<name>.tmp" beside the file; a folder's tidying
// removes those whose <name> is one of its own files.
inline constexpr std::string_view kAtomicTempSuffix = ".tmp";
// The name of the file whose write left `file_name` ("abcscp.dat" for
// "abcscp.dat.tmp"); "" when `file_name` is no such temporary file.
std::string atomic_write_target(std::string_view file_name);

// What a folder's tidying does with one of its entries, known by its name.
enum class Leftover : unsigned char {
    Keep,
    Remove,          // left by a write of the program's own that was cut short
    RemoveUnlocked,  // a lock file: removed only while no process holds it
};
using LeftoverRule = std::function<Leftover(const std::string& name)>;

// A folder's tidying: removes what writes of the program's own that the end
// of a program cut short left in `folder`, the entries `rule` names. An entry
// that is a link goes itself, never what it leads to; a folder is never
// removed. On a folder that cannot be written nothing is tried. Failures are
// passed over. Returns the names removed.
std::vector<std::string> remove_interrupted_writes(const std::string& folder, const LeftoverRule& rule);
// The rule of the files of a folder replaced whole by write_file_atomic:
// the temporary file "<name>.tmp" of a <name> `own` accepts (given as it
// stands in the folder, "bkm3.dat" for "bkm3.dat.tmp") goes; a user's other
// ".tmp" files stay.
LeftoverRule temporary_copies_of(std::function<bool(const std::string& target)> own);

// Removes `path` when something stands under that name (a link itself,
// never what it leads to), unless its folder refuses writing: nothing is
// tried on a missing name or such a folder. True when it was removed.
bool remove_if_present(const std::string& path);

// Deletes a file; a missing file is no failure (nothing is tried). Throws
// FileError (with the system's error number; FolderReadOnly, untried, on a
// folder that refuses writing).
void remove_file(const std::string& path);

// A failure the file helpers meet before they touch the disk: given the
// operation and the path, the system error number (errno) to fail with, or 0
// to go on. Tests put one in to stand for a read-only disk, a full disk or a
// refused permission where the machine cannot make one (a test run as root
// writes into a folder without write permission). Returns the one replaced.
enum class FileOperation : unsigned char { Read, Write, Remove, Rename, Flush };
using FileFault = std::function<int(FileOperation operation, const std::string& path)>;
FileFault set_file_fault(FileFault fault);
// The injected failure for an operation (0: none). For the helpers of other
// folders of the program that touch files themselves.
int file_fault(FileOperation operation, const std::string& path);

}  // namespace qd::rt
