#pragma once
// The cup-match picker of the analysis chooser without its window: the
// archive list, the matches of one archive with their ticks (kept in the
// archive's field analizza), the chosen list, and the two files it writes:
// templist.dat (the chosen matches, read by the search) and cancel.dat (the
// matches removed from the choice).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/search_plan.h"
#include "archives/catalogue_lists.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::analysis {

inline constexpr std::string_view cancelled_cup_file = "cancel.dat";

struct CupArchiveItem {
    std::string competition, season, file_name;
    bool seen = false;  // shown once since the window loaded
};
// list2.dat's records in file order.
std::vector<CupArchiveItem> cup_archive_items(const std::vector<archives::ArchiveListRecord>& records);

// One row of the match grid.
struct PickerMatch {
    std::string number;   // position in stored order, "1" = first stored
    std::string date;     // dd/mm/yyyy, "" when none
    std::string team_a, team_b;
    bool ticked = false;
};

// The match rows of the archive as stored (first stored first) with their
// results and ticks, as showing reads them.
struct StoredCupMatch {
    std::optional<rt::Date> date;
    archives::Cell team_a, team_b;
    bool has_result = false;  // risA not Null
    bool analizza = false;
};

// A row is a match the picker lists when it has a date and both teams. A row
// without them is no match: the provisional row of a new match the cup
// archive window has not saved yet (its save writes the teams), or a broken
// row that window deletes when it opens the archive. Such a row is neither
// listed nor ticked, and does not set the first open date.
bool is_listed_match(const StoredCupMatch& m);

// The first open date: the date of the first stored match without result.
std::optional<rt::Date> first_open_date(const std::vector<StoredCupMatch>& stored);
// The tick rule of a showing: without result, ticked when dated D or D + 1;
// with a result, unticked at the first showing and kept later.
bool shown_tick(const StoredCupMatch& m, const std::optional<rt::Date>& open_date, bool seen);

struct ShownArchive {
    std::vector<PickerMatch> rows;   // grid order: the last stored first
    std::vector<std::size_t> default_ticked;  // rows appended to the chosen list (first showing only)
};

// carica_campionato: opens folder/file (cl####.mdb only), applies the tick
// rule to every listed match and writes the ticks back in one transaction
// (not when the archive cannot be written: a read-only folder is only read),
// and marks the item seen. Throws FileError for another name, db::DbError.
ShownArchive show_cup_archive(const std::string& folder, CupArchiveItem& item);

// conferma_selezione: the ticks of the grid into the archive, one
// transaction; rows not found by (date, team A, team B) are skipped. Nothing
// when the archive cannot be written (a read-only folder).
void write_back_ticks(const std::string& folder, std::string_view file_name, const std::vector<PickerMatch>& rows);

// The chosen list.
// A match whose texts templist.dat cannot hold (a double quote, a line
// break) is refused: the message (Italian) to show; nullopt when it fits.
std::optional<std::string> chosen_match_refusal(const CupChoice& c);
CupChoice chosen_from(const CupArchiveItem& item, const PickerMatch& m);
// Unticking: the first chosen row with the same date and teams, whatever its
// archive, is removed. Returns whether one was.
bool remove_first_like(std::vector<CupChoice>& chosen, const PickerMatch& m);
// "Partite Selezionate  (n)", the words through `translate`.
std::string chosen_caption(std::size_t n, const std::function<std::string(std::string_view)>& translate);

// "Elimina partita selezionata": the match's tick cleared in its archive and
// a line added to cancel.dat when the archive holds the match. Returns
// whether it did. Never throws for a missing archive or a refused name.
bool cancel_chosen_match(const std::string& folder, const CupChoice& c);

// templist.dat of the chosen list (written whole, atomically) in the work
// folder of the archive folder `folder` (archives::work_folder).
void write_cup_choices(const std::string& folder, const std::vector<CupChoice>& chosen);

}  // namespace qd::analysis
