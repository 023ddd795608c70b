#include "archives/archive_creation.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "archives/archive_folder.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_layout.h"
#include "platform/db/db.h"
#include "platform/db/folder_lock.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/held_folders.h"

namespace fs = std::filesystem;

namespace qd::archives {

namespace {

constexpr std::string_view kWorkPrefix = "~create-";
constexpr std::string_view kWorkSuffix = ".tmp";
constexpr std::array<std::string_view, 3> kPrefixes = {league_archive_prefix, cup_archive_prefix, f1_archive_prefix};
// The files of the archive folder the program replaces whole through a
// temporary copy "<name>.tmp".
constexpr std::array<std::string_view, 6> kWholeFiles = {list_file,     cup_list_file, f1_list_file,
                                                         list_day_file, handicap_file, "maxsc.dat"};

bool is_archive_name(std::string_view name)
{
    for (std::string_view prefix : kPrefixes)
        if (is_archive_file_name(name, prefix)) return true;
    return false;
}

// The archive a creation's work file (or one of its side files) is named
// after: "~create-cl0001.mdb.tmp", "~create-cl0001.mdb.tmp-journal" and its
// lock file "~create-cl0001.mdb.ldb" give "cl0001.mdb"; empty otherwise.
std::string archive_of_work_file(std::string_view name)
{
    if (!name.starts_with(kWorkPrefix)) return {};
    name.remove_prefix(kWorkPrefix.size());
    constexpr std::size_t archive_length = 10;  // "cl0001.mdb"
    if (name.size() < archive_length) return {};
    const std::string_view archive = name.substr(0, archive_length);
    const std::string_view rest = name.substr(archive_length);
    if (!is_archive_name(archive)) return {};
    for (std::string_view side : {".tmp", ".tmp-journal", ".tmp-wal", ".tmp-shm", ".ldb"})
        if (rest == side) return std::string(archive);
    return {};
}

// The archive a side file of an archive is named after: "cl0001.mdb-journal"
// (also -wal, -shm) and the lock file "cl0001.ldb" give "cl0001.mdb".
std::string archive_of_side_file(std::string_view name)
{
    for (std::string_view side : {"-journal", "-wal", "-shm"})
        if (name.ends_with(side) && is_archive_name(name.substr(0, name.size() - side.size())))
            return std::string(name.substr(0, name.size() - side.size()));
    if (name.size() == 10 && ascii_lower(name.substr(6)) == ".ldb") {
        std::string archive = std::string(name.substr(0, 6)) + ".mdb";
        if (is_archive_name(archive)) return archive;
    }
    return {};
}

bool is_lock_file(std::string_view name)
{
    return name.size() > 4 && ascii_lower(name.substr(name.size() - 4)) == ".ldb";
}

// The same error, naming the archive where it named the work file.
db::DbError naming_the_archive(const db::DbError& e, const std::string& work, const std::string& file_name)
{
    return db::DbError(e.code(), e.what(), e.kind(), e.subject() == work ? file_name : e.subject(), e.sys_error());
}

// Flushes the file's content to the disk.
void flush_file(const fs::path& path, const std::string& file_name)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::fsync(fd) == 0) {
        ::close(fd);
        return;
    }
    const int e = errno;
    if (fd >= 0) ::close(fd);
    throw db::DbError(db::err::io_error, "Cannot flush '" + path.string() + "': " + std::strerror(e),
                      db::kind_of_file_error(e, path.string()), file_name);
}

// Renames `from` to `to` in the same folder unless a file of that name exists.
void rename_without_replacing(const fs::path& from, const fs::path& to, const std::string& file_name)
{
    rt::check_held_folder(to.string());
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without that rename: a second name, then the first one goes.
        rc = ::link(from.c_str(), to.c_str());
        if (rc == 0) ::unlink(from.c_str());
    }
    if (rc == 0) return;
    const int e = errno;
    if (e == EEXIST) throw db::DbError(db::err::database_exists, "Database '" + to.string() + "' already exists");
    throw db::DbError(db::err::io_error, "Cannot rename '" + from.string() + "' to '" + to.string() + "': " + std::strerror(e),
                      db::kind_of_file_error(e, to.string()), file_name);
}

}  // namespace

std::string creation_work_name(std::string_view archive_name)
{
    return std::string(kWorkPrefix) + std::string(archive_name) + std::string(kWorkSuffix);
}

void create_archive_whole(const std::string& folder, const std::string& file_name,
                          const std::function<void(const fs::path&)>& build)
{
    const fs::path target = file_in_folder(folder, file_name);
    const std::string work_name = creation_work_name(file_name);
    const fs::path work = target.parent_path() / work_name;
    std::error_code ec;
    if (fs::exists(target, ec))
        throw db::DbError(db::err::database_exists, "Database '" + target.string() + "' already exists");
    try {
        db::delete_database(work);
        build(work);
        flush_file(work, file_name);
        rename_without_replacing(work, target, file_name);
    } catch (const db::DbError& e) {
        try {
            db::delete_database(work);
        } catch (...) {
        }
        throw naming_the_archive(e, work_name, file_name);
    } catch (...) {
        try {
            db::delete_database(work);
        } catch (...) {
        }
        throw;
    }
    // The new name on the disk; the archive is whole whatever happens to it.
    try {
        rt::sync_folder(target.parent_path().string());
    } catch (const Error&) {
    }
}

rt::LeftoverRule archive_folder_leftovers(const std::string& folder)
{
    return [folder](const std::string& name) {
        const rt::Leftover remove = is_lock_file(name) ? rt::Leftover::RemoveUnlocked : rt::Leftover::Remove;
        if (!archive_of_work_file(name).empty()) return remove;
        if (const std::string owner = archive_of_side_file(name); !owner.empty()) {
            // A side file beside its archive is the archive's own (a journal
            // waits to undo a change into it): only one whose archive is gone.
            return file_exists_nocase(folder, owner) ? rt::Leftover::Keep : remove;
        }
        if (const std::string target = rt::atomic_write_target(name); !target.empty())
            for (std::string_view whole : kWholeFiles)
                if (ascii_lower(target) == whole) return rt::Leftover::Remove;
        return rt::Leftover::Keep;
    };
}

std::vector<std::string> tidy_archive_folder(const std::string& folder)
{
    const db::FolderStepLock held(folder.empty() ? std::string(".") : folder);
    if (!held.held()) return {};
    return rt::remove_interrupted_writes(folder, archive_folder_leftovers(folder));
}

}  // namespace qd::archives
