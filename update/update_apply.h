#pragma once
// Applying an update text to the archive folder, all or nothing:
//  1. the whole text is validated (names, layouts, counts);
//  2. every block is applied to a staged copy beside its archive ("<name>.upd";
//     a missing archive is created there with the layout of its kind): in one
//     transaction the main table is emptied, a league's missing date fields
//     are added, the rows are stored in text order, a cup's or Formula 1
//     archive's season is set; then the copy is compacted and checked;
//  3. when every block has staged, the copies replace the archives by rename;
//  4. the catalogue lists are rebuilt once when an archive was created;
//  5. "lstupd" is written (temporary file + rename).
// A failure before step 3 removes the copies and leaves the archives, the
// lists and "lstupd" as they were.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/catalogue_build.h"
#include "update/update_text.h"

namespace qd::update {

enum class ArchiveKind { League, Cup, Formula1 };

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

// Throws UpdateError naming the block when a name is refused, a league block
// has no layout (and so could not be created), or a block's column count
// exceeds the fields of the layout it would be created with.
void validate_update(const UpdateText& text);

// Steps where tests make the application fail (before_step throws).
enum class ApplyStep { Stage, Fill, Replace };

struct ApplyOptions {
    ArchiveCreators creators = standard_archive_creators();
    // After each block has staged: blocks done, blocks in the text.
    std::function<void(int done, int count)> progress;
    std::function<void(ApplyStep step, int block)> before_step;
};

struct ApplyResult {
    std::vector<std::string> created;   // archives that did not exist
    std::vector<std::string> replaced;  // archives rewritten
    bool lists_rebuilt = false;
    archives::CatalogueReport lists;    // when rebuilt
    std::string last_update_error;      // "lstupd" could not be written (the archives are updated)
};

// Name of the last-update file in the archive folder.
inline constexpr std::string_view last_update_file = "lstupd";

// Applies `text` to the archives of `folder` as described above. Throws
// UpdateError (or qd::Error from the database layer, wrapped with the block)
// and then leaves everything as it was.
ApplyResult apply_archive_update(const std::string& folder, const UpdateText& text, const ApplyOptions& options);

// The caption of the update command after an update ("Aggiorna Archivi &on
// Line   (Ultimo Agg. dd/mm/yyyy)"), not translated.
std::string applied_update_caption(const rt::Date& date);

}  // namespace qd::update
