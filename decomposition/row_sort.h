#pragma once
// Column sort of the event rows of a decomposition window through the scratch
// database tmpscp.mdb (table scp) in the systems folder, and the steps of the
// window that follow it. The table is built from the rows shown at the first
// sort of a window and kept open: every later sort orders the same records,
// so "Partite" / "GP" ascending brings back the order of that first sort.
// Each record is known by field "7" (its row when the table was built); a
// sort moves whole rows (captions, Tags, won mark, event code).
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decomposition/decomposition_model.h"
#include "betting/link_conditions.h"
#include "platform/db/database.h"

namespace qd::decomposition {

// The column headings cmdord(Index).
enum class SortColumn { Code = 0, League = 1, Driver = 2, Odds = 5, LoadOrder = 7 };

// The column of a heading index in a window; nullopt for an index the
// window has no heading for.
std::optional<SortColumn> sort_column(DecompositionKind window, int index);
// "asc" after anything but "asc", else "desc" (one direction for all columns).
std::string next_direction(std::string_view current);
// The query of a sort: football orders field [Index]; Formula 1 orders the
// codes by number (val) and the other columns by field.
std::string sort_query(DecompositionKind window, SortColumn column, std::string_view direction);

// Whether a row takes part in the sort: its odds caption, leading blanks
// skipped, begins with a whole number above 0.
bool row_has_odds(const EventRow& row);

// sort_database: the window's open tmpscp.mdb and the load-order ids of the
// rows it was built from (record "7" = i holds the row whose id is ids[i - 1]).
class SortDatabase {
public:
    bool is_open() const { return db_.is_open(); }
    // crea_database: tmpscp.mdb anew in `folder`, one record per row with odds,
    // in one transaction. Throws qd::db::DbError when the file cannot be made.
    void build(const std::filesystem::path& folder, const DecompositionModel& model);
    // The built rows (field "7") in the order of the query.
    std::vector<int> order(DecompositionKind window, SortColumn column, std::string_view direction);
    // The load-order id of the row that field "7" names; 0 when none.
    int id_of_record(int field7) const;
    void close();

private:
    db::Database db_;
    std::vector<int> ids_;
};

// The rows rewritten in query order: the rows of the records come first, in
// that order, each moved whole (football odds written "###,##0.00"); rows
// without a record keep their order after them. Returns the display row each
// row had before the sort, by its new row (element r - 1).
std::vector<int> reorder_rows(DecompositionModel& model, const SortDatabase& db, const std::vector<int>& record_order);

// decomposition_row_map from the load-order ids: entry o is the display row
// showing the row loaded as o (entries without such a row keep their value).
void rebuild_row_map(DecompositionModel& model);

// The Formula 1 link conditions follow their drivers: row r of every panel of
// every link takes what the row now at r had at its old row (old_rows[r - 1]).
void move_panel_rows(betting::LinkConditionTables& t, const std::vector<int>& old_rows, int rows);

// The football steps after the rows: event strings (keeping the load-order
// copy), row map, groups without bets unticked and disabled, then the link
// filter given up as "Elimina Filtro" gives it up
// (DecompositionModel::remove_link_filter), save that the ticked groups are
// developed again whatever is in force and a reduction in force is computed
// again, and once more when a reduced total stands.
void after_football_sort(DecompositionModel& model);
// The Formula 1 steps: every group developed again and, when there were
// filtered bets, the link filter run on the rows as they now stand.
void after_f1_sort(DecompositionModel& model);

// The bookmaker dots by display row (1..N, element 0 unused): shown for a
// row whose load-order row has odds of two bookmakers or more.
std::vector<bool> bookmaker_dots(const DecompositionModel& model, const std::vector<int>& priced_bookmakers_by_load_row);

// cmdord_Click's core: builds the table when this window has none open,
// switches the direction, rewrites the rows and runs the steps after them.
// A failing database step is skipped (direction switched, later steps run);
// the failure (the error itself, null when none) is returned for the caller
// to report. `direction` is the window's sort_direction.
std::exception_ptr cmdord(DecompositionModel& model, SortDatabase& db, std::string& direction, int index,
                                  const std::filesystem::path& systems_folder);

}  // namespace qd::decomposition
