/*
 * Reads the archives of a folder, turns each one's desc row into a list record and writes the list
 * files from those records. Scanning, sorting where wanted, formatting and writing follow one
 * another, and one CatalogueReport gathers the archives left out and the files that failed. A bad
 * archive or list is noted there and the work goes on with the next, while a folder that cannot be
 * listed stops a rebuild. In the two-step route, sort_archive_lists works from the lists on disk
 * and opens no archive.
 */
#include "archives/catalogue_build.h"

#include <filesystem>

#include "archives/archive_creation.h"
#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"

namespace qd::archives {

namespace {

db::Database open_for_reading(const std::string& folder, const std::string& name)
{
    return db::Database::open(std::filesystem::path(folder) / name, db::OpenOptions{.read_only = true});
}

// The indexes are positions in `records` as it was when formatted, so the records must not be
// reordered between the two calls. The null error marks an entry explained by its reason text
// alone.
template <typename Record>
void drop_refused(std::vector<Record>& records, const std::vector<std::size_t>& refused,
                  std::vector<SkippedArchive>& skipped)
{
    for (std::size_t i : refused)
        skipped.push_back({records[i].file_name, nullptr, unlistable_value_reason});
}

void write_list(const std::string& folder, std::string_view file, const std::string& bytes,
                CatalogueReport& report)
{
    // A failed write is noted by file name and not passed on, so the lists after it are still
    // written.
    try {
        rt::write_file_if_changed(file_in_folder(folder, file), bytes);
    } catch (const Error&) {
        report.unwritten_files.emplace_back(file);
    }
}

void write_default_handicap(const std::string& folder, CatalogueReport& report)
{
    // An existing file is kept whatever it holds; the default only fills a gap.
    if (file_exists_nocase(folder, handicap_file)) return;
    write_list(folder, handicap_file, default_handicap_bytes(), report);
}

// The three record sets as written: refused records are reported once (a
// league record refused in list.dat is refused in list_day.dat too).
struct Formatted {
    std::string leagues, league_days, cups, f1;
};

Formatted format_scan(CatalogueScan& scan, LeagueListForm form, CatalogueReport& report)
{
    Formatted out;
    std::vector<std::size_t> refused;
    out.leagues = format_league_list(scan.leagues, form, &refused);
    drop_refused(scan.leagues, refused, report.skipped);
    // The formatters append to `refused`. Without this, an index left by the leagues, say 2, would
    // also report the third cup as skipped.
    refused.clear();
    // No refusals are collected here: the same leagues were just reported from list.dat. The index
    // would not fit scan.leagues either, which may be sorted while league_days keeps the listing
    // order.
    out.league_days = format_list_day(scan.league_days);
    out.cups = format_archive_list(scan.cups, &refused);
    drop_refused(scan.cups, refused, report.skipped);
    refused.clear();
    out.f1 = format_archive_list(scan.f1, &refused);
    drop_refused(scan.f1, refused, report.skipped);
    return out;
}

}  // namespace

CatalogueScan scan_archive_folder(const std::string& folder)
{
    CatalogueScan scan;
    for (const std::string& name : list_folder(folder, "ca*.mdb")) {
        try {
            db::Database database = open_for_reading(folder, name);
            DescRow desc = read_desc_row(database);
            // Counted before either push, so an archive without a readable calendario enters
            // neither list and the two stay side by side.
            const std::int64_t rows = database.scalar("SELECT COUNT(*) FROM calendario").to_int();
            std::string key = desc.serie ? league_sort_key(*desc.serie) : std::string();
            // `desc` is copied here and moved only on the next line; swapping the two pushes would
            // leave this record with a moved-from desc.
            scan.leagues.push_back({name, desc, std::move(key)});
            scan.league_days.push_back({name, std::move(desc), rows});
        } catch (const Error&) {
            scan.skipped.push_back({name, std::current_exception(), {}});
        }
    }
    // Cups and F1 archives need only their desc row, so one loop serves both patterns and shares
    // the skipped list with the leagues.
    auto scan_desc = [&](std::string_view pattern, std::vector<ArchiveListRecord>& out) {
        for (const std::string& name : list_folder(folder, pattern)) {
            try {
                db::Database database = open_for_reading(folder, name);
                out.push_back({name, read_desc_row(database)});
            } catch (const Error&) {
                scan.skipped.push_back({name, std::current_exception(), {}});
            }
        }
    };
    scan_desc("cl*.mdb", scan.cups);
    scan_desc("f1*.mdb", scan.f1);
    return scan;
}

std::vector<std::string> archives_waiting_for_their_folder(const CatalogueReport& report)
{
    std::vector<std::string> out;
    for (const SkippedArchive& s : report.skipped) {
        // Entries refused for a value carry no exception, and std::rethrow_exception must not be
        // given a null pointer.
        if (!s.error) continue;
        try {
            std::rethrow_exception(s.error);
        } catch (const db::DbError& e) {
            // Rethrowing is the way to see the stored error's type; errors of other types or kinds
            // are passed over below.
            if (e.kind() == db::DbErrorKind::Unfinished) out.push_back(s.file_name);
        } catch (...) {
        }
    }
    return out;
}

std::vector<std::string> archives_waiting_in(const std::string& folder, std::string_view prefix)
{
    std::vector<std::string> out;
    std::vector<std::string> names;
    try {
        names = list_folder(folder, std::string(prefix) + "*.mdb");
    } catch (const Error&) {
        return out;   // a folder that cannot be listed: its readers say so
    }
    for (const std::string& name : names) {
        // The listing pattern also lets through names that do not have the archive form.
        if (!is_archive_file_name(name, prefix)) continue;
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ec;
        const auto journal = std::filesystem::file_size(path.string() + "-journal", ec);
        // Cheap tests spare most opens. `ec` is set when there is no journal, an empty journal
        // holds nothing to undo, and a writable archive is made whole by its next reader.
        if (ec || journal == 0 || db::database_writable(path)) continue;
        try {
            // Opened only for the error it may raise: a journal alone does not prove that a change
            // waits, the Unfinished kind does.
            open_for_reading(folder, name);
        } catch (const db::DbError& e) {
            if (e.kind() == db::DbErrorKind::Unfinished) out.push_back(name);
        } catch (const Error&) {
        }
    }
    return out;
}

CatalogueReport rebuild_catalogue_lists_at_start(const std::string& folder)
{
    // Tidying comes first so that the scan lists the folder without the leftovers of an earlier
    // run.
    tidy_archive_folder(folder);
    return rebuild_catalogue_lists(folder);
}

CatalogueReport rebuild_catalogue_lists(const std::string& folder)
{
    CatalogueScan scan = scan_archive_folder(folder);
    CatalogueReport report;
    // Taken over before format_scan, which appends the refused records; assigned afterwards, it
    // would wipe them out.
    report.skipped = std::move(scan.skipped);
    // Sorting must precede format_scan, because the refused indexes and the written order both
    // follow the vectors as they stand then. league_days is left in listing order on purpose of
    // list_day.dat's form.
    sort_league_list(scan.leagues);
    sort_archive_list(scan.cups);
    sort_archive_list(scan.f1);
    const Formatted bytes = format_scan(scan, LeagueListForm::Sorted, report);
    write_list(folder, list_file, bytes.leagues, report);
    write_list(folder, cup_list_file, bytes.cups, report);
    write_list(folder, f1_list_file, bytes.f1, report);
    write_default_handicap(folder, report);
    write_list(folder, list_day_file, bytes.league_days, report);
    return report;
}

CatalogueReport build_archive_lists(const std::string& folder)
{
    CatalogueScan scan = scan_archive_folder(folder);
    CatalogueReport report;
    report.skipped = std::move(scan.skipped);
    // Built writes the league key as text and nothing is sorted, which is the state
    // sort_archive_lists expects to find on disk.
    const Formatted bytes = format_scan(scan, LeagueListForm::Built, report);
    write_list(folder, list_file, bytes.leagues, report);
    write_list(folder, cup_list_file, bytes.cups, report);
    write_list(folder, f1_list_file, bytes.f1, report);
    write_default_handicap(folder, report);
    write_list(folder, list_day_file, bytes.league_days, report);
    return report;
}

CatalogueReport sort_archive_lists(const std::string& folder)
{
    CatalogueReport report;
    try {
        // A missing list gives nullopt and is neither created nor reported. One that fails while
        // being read is reported below and stays untouched, since the write comes last.
        if (auto leagues = read_league_list(folder)) {
            sort_league_list(*leagues);
            write_list(folder, list_file, format_league_list(*leagues, LeagueListForm::Sorted), report);
        }
    } catch (const Error&) {
        report.unwritten_files.emplace_back(list_file);
    }
    // Each list has its own try, so a damaged cup list does not keep the F1 list from being
    // sorted.
    auto sort_one = [&](std::string_view file) {
        try {
            if (auto records = read_archive_list(folder, file)) {
                sort_archive_list(*records);
                write_list(folder, file, format_archive_list(*records), report);
            }
        } catch (const Error&) {
            report.unwritten_files.emplace_back(file);
        }
    };
    sort_one(cup_list_file);
    sort_one(f1_list_file);
    return report;
}

}  // namespace qd::archives
