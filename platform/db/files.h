#pragma once
// Database files: names compared without regard to case (as on the original
// system, "dbtmp.mdb" and "Dbtmp.Mdb" are one file), existence, deletion and
// compaction.
#include <filesystem>
#include <functional>
#include <string>

namespace qd::db {

// The path of an existing file or folder whose name matches `path` ignoring
// case, component by component (the folder is scanned when the exact name does
// not exist). When nothing matches, `path` itself is returned, with the parts
// that did match resolved to their real names (so a new file is created next
// to its real folder).
std::filesystem::path resolve_case(const std::filesystem::path& path);

// True when a file of that name (any case) exists.
bool file_exists_nocase(const std::filesystem::path& path);

// True when a database file of that name (any case) exists.
bool database_exists(const std::filesystem::path& path);

// True when this process may write the database file `path` (any case of
// its name): the file and its folder allow it (a write makes its journal
// beside the file). False for a missing file, a read-only disk, and a file
// or folder whose permissions refuse this process. A reader asks before a
// write it would make on its own (tidying a table as it opens a file), so
// that reading a folder that cannot be written writes nothing.
bool database_writable(const std::filesystem::path& path);

// Deletes the database file (any case of its name). Nothing when it does not
// exist. Throws DbError(file_in_use) when the database is open in this or
// another process (the original system refused to delete an open file), and
// DbError(io_error) when the file cannot be removed.
void delete_database(const std::filesystem::path& path);

// Steps of a compaction, for tests that make one fail.
enum class CompactStep { Lock, Copy, Check, Sync, Replace };

struct CompactOptions {
    // Called before each step; throwing from it makes that step fail.
    std::function<void(CompactStep)> before_step;
};

// Compacts the database in place, as the original's CompactDatabase into
// "dbtmp.mdb" followed by replacing the archive: the database is copied into a
// temporary file in the same folder (VACUUM INTO), the copy is checked
// (integrity_check), synced and renamed over the original. When any step
// fails the original file is left byte-identical, the temporary file is
// removed and DbError is thrown (exclusive_held / file_in_use when the
// database is open elsewhere, file_not_found, compact_failed otherwise).
// A database without free pages (nothing deleted since it was last
// compacted) has nothing to give back: it is left as it is, not a byte of it
// written. A change a crash cut short is undone first.
// A compaction killed midway leaves the temporary file
// ("~compact-<name>.tmp") and its journal; the next Database::open of the
// file, or its deletion, removes them.
void compact_database(const std::filesystem::path& path, const CompactOptions& options = {});

// Makes the database file whole on its own, so that it can be copied,
// renamed or replaced: a transaction that a writer left half done (a process
// ended mid-transaction leaves its rollback journal "<name>-journal" beside
// the file) is rolled back into it, a write-ahead log is taken into it, and
// the side files ("-journal", "-wal", "-shm") are removed. A file of that
// name that does not exist, or is empty, only loses its side files. Nothing is
// done when there are no side files. Throws DbError (exclusive_held /
// file_in_use when the database is open elsewhere, io_error when the journal
// cannot be rolled back) and then leaves the files as they were.
void settle_database(const std::filesystem::path& path);

// Copies the database `source` into the new file `target` through the
// database engine: the copy holds the committed rows only (a transaction a
// writer left half done is rolled back into the source first, as any open of
// it does) and is compacted. `target` must not exist; the copy is not synced.
// Throws DbError (file_not_found, database_exists, the open's lock errors,
// compact_failed when the copy cannot be written) and then leaves no target.
void copy_database(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace qd::db
