/*
 * Rebuilds a kind's list file from the desc rows of a folder's archives and reads that file back
 * for the windows. A refresh goes one way: list the folder, open the archives one by one, sort,
 * turn the records into bytes, then write the bytes if the folder takes writes. The read side
 * applies the same file name test as the refresh. Nothing is kept in memory between calls; the
 * list file alone links them.
 */
#include "archives/archive_list_panel.h"

#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"

namespace qd::archives {

std::string_view list_file_of(ArchiveKind kind)
{
    return kind == ArchiveKind::Cup ? cup_list_file : f1_list_file;
}

std::string_view prefix_of(ArchiveKind kind)
{
    return kind == ArchiveKind::Cup ? cup_archive_prefix : f1_archive_prefix;
}

bool offered_archive_name(ArchiveKind kind, std::string_view name)
{
    const auto offered = [name](const auto& entries, std::size_t typed_entry) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (i != typed_entry && entries[i] == name) return true;
        return false;
    };
    if (kind == ArchiveKind::Cup) return offered(offered_competitions, offered_competitions.size() - 1);
    return offered(f1_championship_entries, static_cast<std::size_t>(f1_other_entry));
}

ArchiveListRefresh refresh_archive_list(const std::string& folder, ArchiveKind kind)
{
    ArchiveListRefresh out;
    const std::string prefix(prefix_of(kind));
    for (const std::string& name : list_folder(folder, prefix + "*.mdb")) {
        // The "*" of the pattern also lets through a name such as cl12x.mdb, so this stricter test
        // comes before anything is opened.
        if (!is_archive_file_name(name, prefix)) continue;
        try {
            db::Database database = db::Database::open(std::filesystem::path(folder) / name,
                                                       db::OpenOptions{.read_only = true});
            out.records.push_back({name, read_desc_row(database)});
        } catch (const Error&) {
            out.skipped.push_back({name, std::current_exception(), {}});
        }
    }
    sort_archive_list(out.records);
    std::vector<std::size_t> refused;
    const std::string bytes = format_archive_list(out.records, &refused);
    // Goes from the highest index down, which relies on refused being in ascending order: with 1
    // and 3 refused, 3 is erased first and 1 still points at its record. The name is taken before
    // the erase, as the record is gone afterwards.
    for (auto it = refused.rbegin(); it != refused.rend(); ++it) {
        out.skipped.push_back({out.records[*it].file_name, nullptr, unlistable_value_reason});
        out.records.erase(out.records.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    // A folder that cannot be written is only read: its list stays as it is
    // (an archive whose change a crash cut short waits there, unread, and
    // keeps its record), and no write is tried.
    if (folder_refuses_writing(folder.empty() ? std::string(".") : folder)) return out;
    try {
        rt::write_file_if_changed(file_in_folder(folder, list_file_of(kind)), bytes);
    } catch (const Error&) {
        out.write_error = std::current_exception();
    }
    return out;
}

std::optional<std::vector<ArchiveListRecord>> read_archive_list_records(const std::string& folder,
                                                                         ArchiveKind kind)
{
    auto records = read_archive_list(folder, list_file_of(kind));
    if (!records) return records;
    std::erase_if(*records, [&](const ArchiveListRecord& r) { return !is_archive_file_name(r.file_name, prefix_of(kind)); });
    return records;
}

// At exactly 5 items the two rules part: an archive window gets the narrow width, a creation
// window keeps current_width.
double season_column_width(std::size_t items, SeasonColumnRule rule, double current_width)
{
    if (rule == SeasonColumnRule::ArchiveWindow) return items > 4 ? season_column_narrow : season_column_full;
    return items > 5 ? season_column_narrow : current_width;
}

}  // namespace qd::archives
