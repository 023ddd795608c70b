/*
 * Sorts the event rows by a clicked heading and brings the rest of the model into line with the
 * new order. A scratch table is filled once from the rows and then queried for each click, while
 * load ids tie its records back to rows that may have moved since. The new order is handed on as a
 * list of old one-based row numbers, which the Formula 1 path also uses to move the link panels.
 * Football rebuilds its row map and drops the link filter instead. Database failures are carried
 * back to the caller, and the refresh steps run all the same.
 */
#include "decomposition/row_sort.h"

#include <algorithm>
#include <cctype>

#include "betting/link_conditions.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

namespace {

// Text that does not parse becomes null rather than zero, so the record stays in the table without
// a made-up sort value.
db::Value number_field(const std::string& caption) {
    if (const std::optional<double> v = rt::parse_amount(caption)) return db::Value(static_cast<float>(*v));
    return db::Value::null();
}

}  // namespace

// An index without a column for this window gives nullopt, on which cmdord returns before touching
// anything.
std::optional<SortColumn> sort_column(DecompositionKind window, int index) {
    const bool f1 = window == DecompositionKind::Formula1;
    switch (index) {
    case 0: return SortColumn::Code;
    case 1: return f1 ? std::nullopt : std::optional(SortColumn::League);
    case 2: return f1 ? std::optional(SortColumn::Driver) : std::nullopt;
    case 5: return SortColumn::Odds;
    case 7: return SortColumn::LoadOrder;
    default: return std::nullopt;
    }
}

// Anything but "asc" gives "asc", so an empty direction starts ascending and then alternates: "",
// "asc", "desc", "asc".
std::string next_direction(std::string_view current) { return current == "asc" ? "desc" : "asc"; }

// The fields are named by digits, so they must be quoted or SQL would read them as constants. The
// column's enum value is the field name.
std::string sort_query(DecompositionKind window, SortColumn column, std::string_view direction) {
    const std::string dir = direction == "desc" ? "DESC" : "ASC";
    const std::string field = "\"" + std::to_string(static_cast<int>(column)) + "\"";
    // Codes are stored as text, where "10" sorts before "9"; val() makes them compare as numbers.
    if (window == DecompositionKind::Formula1 && column == SortColumn::Code)
        return "SELECT \"7\" FROM scp ORDER BY val(" + field + ") " + dir;
    return "SELECT \"7\" FROM scp ORDER BY " + field + " " + dir;
}

// Only the whole part counts: reading stops at the first character that is not a digit, so "2,50"
// gives 2 and passes, while "0,95" gives 0 and fails, as does text with no leading digits.
bool row_has_odds(const EventRow& row) {
    std::size_t i = 0;
    while (i < row.lblquote.size() && row.lblquote[i] == ' ') ++i;
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < row.lblquote.size() && std::isdigit(static_cast<unsigned char>(row.lblquote[i])); ++i) {
        digits = true;
        // The cap keeps a long run of digits from overflowing; only whether the value is above
        // zero matters.
        whole = std::min<std::int64_t>(whole * 10 + (row.lblquote[i] - '0'), 1000000);
    }
    return digits && whole > 0;
}

void SortDatabase::build(const std::filesystem::path& folder, const DecompositionModel& model) {
    // The old table and its ids go first, and the members are set again only at the end, so a
    // build that throws leaves the database closed and the next click tries again.
    close();
    const bool f1 = model.kind == DecompositionKind::Formula1;
    db::OpenOptions options;
    options.scratch = true;
    db::Database database = db::Database::create_fresh(folder / "tmpscp.mdb", options);
    db::TableDef def{"scp"};
    for (int f = 0; f <= 4; ++f) def.add(db::FieldDef::text(std::to_string(f), 255, true));
    for (int f = 5; f <= (f1 ? 7 : 8); ++f) def.add(db::FieldDef::of(std::to_string(f), db::FieldType::Single));
    database.create_table(def);
    std::vector<int> ids;
    {
        db::Transaction tx(database);
        for (std::size_t i = 0; i < model.rows.size(); ++i) {
            const EventRow& row = model.rows[i];
            if (!row_has_odds(row)) continue;
            const int r = static_cast<int>(i) + 1;
            // lblperc is read at the one-based row number, so it needs one entry more than there
            // are rows; a row past its end gets an empty text.
            const std::string perc = static_cast<std::size_t>(r) < model.lblperc.size() ? model.lblperc[static_cast<std::size_t>(r)] : std::string();
            std::vector<db::Value> v{row.lblcod, row.lblserie, row.lbldesc, f1 ? db::Value::null() : db::Value(row.lblsel),
                                     row.lblev, number_field(row.lblquote), number_field(perc), db::Value(static_cast<float>(r))};
            std::string sql = "INSERT INTO scp (\"0\",\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"";
            std::string marks = "?,?,?,?,?,?,?,?";
            // Field 8 exists only outside Formula 1, so column, mark and value are added together
            // to keep the three lists the same length.
            if (!f1) {
                sql += ",\"8\"";
                marks += ",?";
                v.push_back(db::Value(static_cast<float>(rt::val(row.lblPalinsesto))));
            }
            database.execute(sql + ") VALUES (" + marks + ")", v);
            ids.push_back(row.load_id);
        }
        tx.commit();
    }
    db_ = std::move(database);
    ids_ = std::move(ids);
}

std::vector<int> SortDatabase::order(DecompositionKind window, SortColumn column, std::string_view direction) {
    std::vector<int> out;
    db::Recordset rs = db_.open_query(sort_query(window, column, direction));
    for (; !rs.eof(); rs.move_next()) out.push_back(static_cast<int>(rs.field("7").value().to_double()));
    return out;
}

// Returns 0 for a number outside the list, which reorder_rows takes as "no row" and skips.
int SortDatabase::id_of_record(int field7) const {
    if (field7 < 1 || static_cast<std::size_t>(field7) > ids_.size()) return 0;
    return ids_[static_cast<std::size_t>(field7 - 1)];
}

void SortDatabase::close() {
    db_.close();
    ids_.clear();
}

// Returns, for each new row, its old one-based number. If the records resolve to load ids 3 and 1
// and the rows hold ids 1, 2, 3, the result is 3, 1, 2. The placed flags stop a row from being
// taken twice when ids repeat.
std::vector<int> reorder_rows(DecompositionModel& model, const SortDatabase& db, const std::vector<int>& record_order) {
    const std::size_t count = model.rows.size();
    std::vector<int> old_rows;  // by new row
    std::vector<bool> placed(count, false);
    for (int field7 : record_order) {
        const int id = db.id_of_record(field7);
        if (id == 0) continue;
        for (std::size_t i = 0; i < count; ++i)
            if (!placed[i] && model.rows[i].load_id == id) {
                placed[i] = true;
                old_rows.push_back(static_cast<int>(i) + 1);
                break;
            }
    }
    // Rows that no record claimed follow the sorted ones in their former order, so no row is lost.
    for (std::size_t i = 0; i < count; ++i)
        if (!placed[i]) old_rows.push_back(static_cast<int>(i) + 1);
    std::vector<EventRow> rows;
    rows.reserve(count);
    const std::size_t sorted = std::count(placed.begin(), placed.end(), true);
    for (std::size_t r = 0; r < count; ++r) {
        rows.push_back(model.rows[static_cast<std::size_t>(old_rows[r] - 1)]);
        // The sorted rows come first in old_rows, so r < sorted picks out exactly those; the
        // others keep their odds text as it was.
        if (r < sorted && model.kind == DecompositionKind::Football) {
            if (const std::optional<double> q = rt::parse_amount(rows.back().lblquote))
                rows.back().lblquote = rt::format_number(static_cast<float>(*q), "###,##0.00");
        }
    }
    model.rows = std::move(rows);
    return old_rows;
}

// Maps a load id to its present one-based row: rows with ids 3, 1, 2 give row_map[1] = 2,
// row_map[2] = 3 and row_map[3] = 1. An id that no row carries keeps its earlier entry.
void rebuild_row_map(DecompositionModel& model) {
    const int n = model.n();
    if (model.row_map.size() < static_cast<std::size_t>(n) + 1) model.row_map.resize(static_cast<std::size_t>(n) + 1, 0);
    for (int o = 1; o <= n; ++o)
        for (int d = 1; d <= n; ++d)
            if (model.rows[static_cast<std::size_t>(d - 1)].load_id == o) {
                model.row_map[static_cast<std::size_t>(o)] = d;
                break;
            }
}

void move_panel_rows(betting::LinkConditionTables& t, const std::vector<int>& old_rows, int rows) {
    rows = std::min<int>(std::min<int>(rows, betting::kMaxRows), static_cast<int>(old_rows.size()));
    for (auto& link : t.and_panel_events)
        for (auto& panel : link) {
            // The copy is needed because rows are overwritten while others are still to be read:
            // with old_rows 3, 1, 2, row 1 takes old row 3 and row 3 then needs old row 2.
            const auto before = panel;
            for (int r = 1; r <= rows; ++r) {
                const int from = old_rows[static_cast<std::size_t>(r - 1)];
                if (from >= 1 && from <= betting::kMaxRows) panel[static_cast<std::size_t>(r)] = before[static_cast<std::size_t>(from)];
            }
        }
}

void after_football_sort(DecompositionModel& model) {
    model.carica_strPartite(1);
    // The map must follow the new order before the filter's removal below develops the groups
    // again.
    rebuild_row_map(model);
    for (GroupState& g : model.groups)
        if (g.count <= 0) {
            g.ticked = false;
            g.enabled = false;
        }
    // No link any more, as after "Elimina Filtro"; the ticked groups hold
    // the bets of the new row order, and a reduction in force is computed
    // again over them ...
    model.remove_link_filter(DecompositionModel::ReductionInForce::ComputedAgain);
    // ... and once more while a reduced total stands.
    std::int64_t reduced = 0;
    // A total that cannot be read as a number counts as zero, so no further computation is asked
    // for.
    try {
        reduced = static_cast<std::int64_t>(rt::val(model.lblridotte12));
    } catch (const Error&) {
    }
    if (reduced > 0 && model.hooks) model.hooks->recompute_reduction(model);
}

void after_f1_sort(DecompositionModel& model) {
    // Read before the groups are developed again, so that the choice to filter rests on the total
    // as it stood before.
    double filtered = 0;
    try {
        filtered = rt::val(model.lblfiltrate12);
    } catch (const Error&) {
    }
    if (model.hooks) model.hooks->develop_all_f1(model);
    if (filtered > 0) model.controllo_filtro();
}

// The priced counts are indexed by load id and the dots by present row, with slot 0 unused in
// both. With row_map[1] = 2 and priced[1] = 3, dots[2] is set; it takes a count of at least two.
std::vector<bool> bookmaker_dots(const DecompositionModel& model, const std::vector<int>& priced) {
    const int n = model.n();
    std::vector<bool> dots(static_cast<std::size_t>(n) + 1, false);
    for (int o = 1; o <= n; ++o) {
        const int d = static_cast<std::size_t>(o) < model.row_map.size() ? model.row_map[static_cast<std::size_t>(o)] : 0;
        if (d < 1 || d > n) continue;
        dots[static_cast<std::size_t>(d)] = static_cast<std::size_t>(o) < priced.size() && priced[static_cast<std::size_t>(o)] >= 2;
    }
    return dots;
}

std::exception_ptr cmdord(DecompositionModel& model, SortDatabase& db, std::string& direction, int index,
                          const std::filesystem::path& systems_folder) {
    const std::optional<SortColumn> column = sort_column(model.kind, index);
    if (!column) return nullptr;
    // The groups are developed anew in the new order: stabilised stakes do
    // not follow their bets there.
    model.give_up_stabilisation();
    std::exception_ptr failure;
    try {
        // An open table is reused, so it keeps the texts it was built from until it is closed.
        if (!db.is_open()) db.build(systems_folder, model);
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // The direction flips even when the build failed or the query is about to fail.
    direction = next_direction(direction);
    std::vector<int> old_rows;
    if (db.is_open()) {
        try {
            old_rows = reorder_rows(model, db, db.order(model.kind, *column, direction));
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    }
    if (model.kind == DecompositionKind::Football) {
        after_football_sort(model);
    } else {
        // The panels move only when the rows did, and before after_f1_sort, whose filter pass may
        // run again.
        if (!old_rows.empty()) move_panel_rows(betting::link_condition_tables(), old_rows, model.n());
        after_f1_sort(model);
    }
    return failure;
}

}  // namespace qd::decomposition
