#pragma once
// Applying an update text to the archive folder, all or nothing:
//  1. the whole text is validated (names, layouts, counts), and each block
//     is placed: it goes to the archive that holds its competition and
//     season, or to a new one (update_placement.h);
//  2. every block is applied to a staged copy beside its archive ("<name>.upd",
//     copied through the database engine, so a transaction a writer left half
//     done is rolled back first and never copied; a missing archive is
//     created there with the layout of its kind): in one
//     transaction the main table is emptied, a league's missing date fields
//     are added, the rows are stored in text order, a cup's or Formula 1
//     archive's season is set; then the copy is compacted and checked;
//  3. when every block has staged, each archive is kept aside ("<name>.old",
//     a hard link or a copy), then the record of the replacement
//     ("updstep": the archives, whether each existed, the date for "lstupd",
//     whether the lists are rebuilt) is written whole and flushed with its
//     folder: from here on the update can be completed after a crash;
//  4. the copies replace the archives by rename (no journal is left beside
//     an archive that is replaced), and each archive put in place is checked
//     (integrity, its rows and description row): a fault undoes step 4;
//  5. the catalogue lists are rebuilt once when an archive was created;
//  6. "lstupd" is written (temporary file + rename) with the later of its
//     date and the update's, never a day after today (kept_last_update);
//  7. the archives kept aside and then the record are removed;
//  8. an update dated after "lstupd"'s new date leaves its own date in
//     "upddate" (ahead_update_file), so that the check knows it is applied.
// A failure up to step 4 puts the archives back and removes the copies, so
// the archives, the lists and "lstupd" are as they were. A failure of step 5
// or 6 (a full disk) leaves the archives updated and the update unfinished:
// the record is rewritten to say what is left ("finish": the lists, "lstupd"),
// so that the next start or the next update completes it, and the result
// says so (pending).
//
// A crash or a kill at any point leaves either no record (then only copies
// and archives kept aside lie in the folder, and the archives are the old
// ones) or a whole record. recover_interrupted_update, run when the program
// starts and before every update, removes the leftovers in the first case
// and in the second completes the replacement (every copy renamed, lists,
// "lstupd") or, when the record says the replacement was being undone,
// finishes undoing it. Either way the folder ends wholly before or wholly
// after the update, and a recovery interrupted itself is completed by the
// next one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_build.h"
#include "update/update_placement.h"
#include "platform/db/schema.h"
#include "platform/runtime/dates.h"
#include "update/update_text.h"

namespace qd::update {

enum class ArchiveKind { League, Cup, Formula1 };

// Whether a failure to write a file is its disk (or the user's quota) being
// full: a system error ENOSPC or EDQUOT, or a message that carries the
// system's words for them or the database engine's ("database or disk is
// full"), as the file and database layers report a write that found no room.
bool disk_full_failure(const std::exception& e);
// The same for a failure kept as its message (what()).
bool disk_full_message(std::string_view what);

// An update refused because an earlier one is still unfinished (its lists or
// "lstupd" still cannot be written): no archive was changed.
class UnfinishedUpdateError : public UpdateError {
public:
    using UpdateError::UpdateError;
};

// An update refused because another process (another copy of the program,
// or the maker's apply command) is updating the same archive folder: no
// archive was changed.
class FolderBusyError : public UpdateError {
public:
    using UpdateError::UpdateError;
};

// An update refused because the archive folder cannot be written (a
// read-only disk or folder, or permissions that refuse the user): no archive
// was changed. The update file itself was found valid.
class FolderReadOnlyError : public UpdateError {
public:
    using UpdateError::UpdateError;
};

// The kind of archive a block may name: only bare lower-case names
// "ca####.mdb" (league), "cl####.mdb" (cup) and "f1####.mdb" (Formula 1 or
// motorbike), # a digit. nullopt for every other name.
std::optional<ArchiveKind> update_archive_kind(std::string_view name);

// The layout of a league archive created for a block: series exactly "Aus"
// 10 teams' layout (31 text fields, 5 date fields, 36 match days), exactly
// "Hol" 18 teams' (55, 9, 34), otherwise the teams value T (digits, 2..99):
// 3T + 1 text fields, 2T - 2 match days. nullopt when there is none.
struct UpdateLeagueLayout {
    int teams = 0;        // T of the table layout
    int text_fields = 0;  // K: c1..cK
    int date_fields = 0;  // M: d1..dM
    int match_days = 0;   // R: rows the creation numbers 1..R
};
std::optional<UpdateLeagueLayout> update_league_layout(std::string_view series, std::string_view teams);

// Creates a cup or Formula 1 archive for a block at `path` (which does not
// exist) with its tables and its desc row; throws on failure and leaves no
// file. The archive code provides them.
using ArchiveCreator = std::function<void(const std::filesystem::path& path, const UpdateBlock& block)>;
struct ArchiveCreators {
    ArchiveCreator cup;
    ArchiveCreator formula1;
};

// The archive code's creators with the update's desc values: a cup archive
// gets the block's series and season (its teams value is not used); a
// Formula 1 archive its series, season and "moto" when the teams value is
// not empty.
ArchiveCreators standard_archive_creators();

// The dates a season's matches may have: from 1 May of its first year to 30
// September of its second ("2019/2020" or "2019/20": the season from July to
// June, two months before it for the qualifying rounds and three after it for
// late fixtures); a season of one year ("2026", a Formula 1 or motorbike
// championship) the year itself. nullopt for a text that is no season.
struct SeasonSpan {
    rt::Date first, last;
    bool operator==(const SeasonSpan&) const = default;
};
std::optional<SeasonSpan> season_span(std::string_view season);

// The characters a text field of an archive holds when its size is not given.
inline constexpr int default_text_field_size = 255;

// Throws UpdateError naming the block when a name is refused, a league block
// has no layout (and so could not be created), a block's column count
// exceeds the fields of the layout it would be created with, or a header
// value (series, season, teams) holds a control character or is longer than
// a text field.
void validate_update(const UpdateText& text);

// Checks every value a block stores before any is stored, by the role of the
// field it goes to (`fields`: the main table's first fields in order, at least
// the block's column count; an archive of another field order is checked by
// its own fields):
//  - a score (a league's goals c(6a-2)..c(6a+1), a cup's risA1..risBr): a
//    whole number 0..99, or " " (the empty cell: a match not played);
//  - a league's match day c1, a Formula 1 position pos_p / pos_a: a whole
//    number 0..999;
//  - a date: a date d/m/yyyy (or d/m/yy) from the block's season (season_span);
//  - a truth value: -1, 0, 1, True, False (Vero and Falso of cup and Formula
//    1 blocks are not stored);
//  - every text: no control character, no longer than its field (its size,
//    else 255 characters).
// An empty element stores nothing (the field stays without value) and is not
// checked. Throws UpdateError naming the block, the row and its line, the
// field and the value.
void check_block_values(const UpdateBlock& block, ArchiveKind kind, const std::vector<db::FieldDef>& fields);

// Steps of the application and of the recovery, where tests make them fail
// (before_step throws) or end the process (before_step exits). The number
// passed with a step is the block (Stage, Fill) or the archive in order of
// first appearance (Backup, Replace, Restore, Cleanup); 0 for the others.
enum class ApplyStep {
    Stage,       // a block's archive is copied or created
    Fill,        // a block's rows are stored in the copy
    Backup,      // an archive is kept aside
    Mark,        // the record is written (replacing, or undoing)
    Replace,     // a copy replaces its archive
    Restore,     // an archive kept aside is put back (undoing)
    Lists,       // the catalogue lists are rebuilt
    LastUpdate,  // "lstupd" is written
    Cleanup,     // an archive kept aside is removed
    Unmark,      // the record is removed
};

struct ApplyOptions {
    ArchiveCreators creators = standard_archive_creators();
    // After each block has staged: blocks done, blocks in the text.
    std::function<void(int done, int count)> progress;
    std::function<void(ApplyStep step, int block)> before_step;
};

struct ApplyResult {
    std::vector<std::string> created;   // archives that did not exist
    std::vector<std::string> replaced;  // archives rewritten
    std::vector<BlockPlacement> placed; // per block: its archive (see update_placement.h)
    rt::Date last_update;               // the date for "lstupd" (kept_last_update)
    bool lists_rebuilt = false;
    archives::CatalogueReport lists;    // when rebuilt
    std::string last_update_error;      // "lstupd" could not be written (the archives are updated)
    // A list or "lstupd" could not be written: the archives are updated and
    // the record stays for the next recovery to finish the update.
    bool pending = false;
    // Each step that failed, one line each ("list.dat: ...", "lstupd: ...").
    std::vector<std::string> failures() const;
};

// Name of the last-update file in the archive folder.
inline constexpr std::string_view last_update_file = "lstupd";
// Name of the record of a replacement under way in the archive folder.
inline constexpr std::string_view apply_record_file = "updstep";
// Name of the file that tells which update "lstupd" stands for when that
// update was dated after the day it was applied ("lstupd" then holds that
// day): one line "<the line of lstupd>,<the update's date>" (ahead_update_line).
// Written after the archives are replaced, removed by an update dated no
// later than the day it is applied; the check reads it (update_is_newer).
inline constexpr std::string_view ahead_update_file = "upddate";

// The longest date line "dd/mm/yyyy" that goes to "lstupd" and the record.
inline constexpr std::size_t max_last_update_line = 10;
// Whether `line` may go to "lstupd": a date d/m/yyyy (day and month of one or
// two digits), nothing else.
bool last_update_line_acceptable(std::string_view line);

// The largest record an update can write. An update names its archives only
// as ca####.mdb, cl####.mdb or f1####.mdb, so it holds at most 3 x 10,000
// different archives. Each has one line in the record, the longest being
// that of a created archive: "0," + the 10-letter name + "," + the size of
// its copy (at most 19 digits) + "," + an 8-digit checksum + CR LF = 43
// bytes. The other lines ("updstep 1", "replace" or "undo", the date,
// "lists=1", "end", each with CR LF) take at most 11 + 9 + 12 + 9 + 5 = 46
// bytes. A larger file is not a record an update wrote: the recovery refuses
// it without reading it.
inline constexpr std::uintmax_t max_apply_record_size = 3 * 10000 * 43 + 46;

// The date "lstupd" keeps after an update dated `update_date`: the later of
// the folder's date (nullopt: none, or none readable) and the update's, and
// never a day after `today` (a folder's date after today is no update's and
// is not kept; an update dated after today counts as of today).
rt::Date kept_last_update(const std::optional<rt::Date>& folder_date, const rt::Date& update_date,
                          const rt::Date& today);
// The date of the folder's "lstupd", nullopt when there is none or it cannot be read.
std::optional<rt::Date> folder_last_update(const std::string& folder);

// What a recovery found and did.
enum class RecoveryOutcome {
    Clean,       // no record and no leftovers
    Discarded,   // no record: copies or archives kept aside were removed
    Completed,   // the interrupted replacement was completed (or, pending, is still unfinished)
    RolledBack,  // the interrupted undoing was finished
    Busy,        // another process updates the archive folder: nothing done
};
struct RecoveryResult {
    RecoveryOutcome outcome = RecoveryOutcome::Clean;
    std::vector<std::string> archives;  // archives of the record, or leftovers removed
    bool lists_rebuilt = false;
    archives::CatalogueReport lists;
    std::string last_update_error;      // "lstupd" could not be written
    std::string fault;                  // RolledBack: the archive put in place that failed its check
    bool pending = false;               // Completed: a list or "lstupd" still could not be written
};

struct RecoveryOptions {
    std::function<void(ApplyStep step, int archive)> before_step;
};

// Completes or undoes an interrupted application in `folder` (see above).
// An application or a recovery holds the folder against other processes: a
// recovery while another process holds it does nothing (Busy), and an
// application then is refused.
// The record is checked before anything is touched: it must be no larger
// than an update writes (max_apply_record_size), whole, with a date for
// "lstupd", and it must match the folder: every archive it names is where
// the update leaves it at some step (an archive that existed is there or
// kept aside; one the update created is its staged copy, or the file in its
// place has the size and checksum of that copy). Only then is an archive
// removed as the update's own. The archives put in place are checked
// (integrity, main table, description row) before the record goes; a fault
// undoes the replacement (RolledBack, with the fault).
// Throws UpdateError, leaving the folder as it found it, when the record is
// refused, and when a step fails (a rename refused): the next recovery tries
// again.
RecoveryResult recover_interrupted_update(const std::string& folder, const RecoveryOptions& options = {});

// One line for a log about a recovery that did something (empty when Clean).
std::string describe_recovery(const RecoveryResult& result);

// Applies `text` to the archives of `folder` as described above, after a
// recovery of an earlier interrupted application (whose failure, or an
// earlier update it still cannot finish, refuses the update). Throws UpdateError (or qd::Error from the database layer, wrapped
// with the block) and then leaves everything as it was.
ApplyResult apply_archive_update(const std::string& folder, const UpdateText& text, const ApplyOptions& options);

// The caption of the update command after an update: "Aggiorna Archivi &on
// Line", three blanks, "(Ultimo Agg.", a blank, the date dd/mm/yyyy and ")",
// the two texts through `translate` (the interface language).
std::string applied_update_caption(const rt::Date& date,
                                   const std::function<std::string(std::string_view)>& translate);

}  // namespace qd::update
