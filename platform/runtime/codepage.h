#pragma once
// Windows-1252 <-> UTF-8 at file boundaries.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
std::string read_file_bytes(const std::string& path);            // throws FileError
// Writes to "<path>.tmp" in the same folder and renames over path: the file is
// replaced whole or not at all. Throws FileError.
void write_file_atomic(const std::string& path, std::string_view bytes);
// write_file_atomic unless the file holds these bytes already (then nothing
// is written, so that a folder that cannot be written is only read); true
// when it wrote. A file that cannot be read is written. Throws FileError.
bool write_file_if_changed(const std::string& path, std::string_view bytes);
// The first half of write_file_atomic, for a caller that puts several files in
// place together: writes `bytes` whole to `path` (a temporary file of the
// caller's, created or emptied) and flushes it to the disk; on failure the
// file is removed and FileError thrown.
void write_temporary_file(const std::string& path, std::string_view bytes);
// Renames `from` to `to` (replacing it), as the second half. Throws FileError.
void rename_file(const std::string& from, const std::string& to);
// Flushes a folder's entries (the files made, renamed and deleted in it) to
// the disk, so that a crash after it cannot take back those made before it.
// A file system that cannot flush a folder is no failure. Throws FileError.
void sync_folder(const std::string& folder);

// The suffix of write_file_atomic's temporary file. A write cut short (the
// program killed) leaves "<name>.tmp" beside the file; a folder's clean-up
// removes those whose <name> is one of its own files.
inline constexpr std::string_view kAtomicTempSuffix = ".tmp";
// The name of the file whose write left `file_name` ("abcscp.dat" for
// "abcscp.dat.tmp"); "" when `file_name` is no such temporary file.
std::string atomic_write_target(std::string_view file_name);

// A folder's clean-up: removes the temporary files that writes cut short left
// in `folder`, those whose <name> `own` accepts (it is given the name of the
// file the write was replacing, "bkm3.dat" for "bkm3.dat.tmp", as it stands
// in the folder). A user's other ".tmp" files stay. Failures are ignored.
void remove_interrupted_writes(const std::string& folder, const std::function<bool(const std::string& target)>& own);

// Deletes a file; a missing file is no failure. Throws FileError (with the
// system's error number).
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
