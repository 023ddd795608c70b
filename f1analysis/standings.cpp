/*
 * Reads the archive once into rows ordered by date and derives from them the driver and
 * constructor rankings, the season summary table and the sizes of the grids that show them. The
 * calculations depend on that order, because first appearance decides both the spelling shown and
 * the order among equal totals. NameGroups gives each distinct name a dense index, which the
 * rankings use directly as the position in their result before sorting. The summary calls the
 * driver ranking first and then places each row's text by the driver's rank and the grand prix
 * number.
 */
#include "f1analysis/standings.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "f1analysis/points.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/numbers.h"

namespace qd::f1analysis {

namespace {

// Keeps Null apart from an empty text, a difference that the later code relies on when it sorts
// and skips rows.
Cell cell(const db::Value& v)
{
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

// The numeric value of a text as the database's val() reads it; 0 for a
// text the runtime refuses.
double safe_val(const std::string& text)
{
    try {
        return rt::val(text);
    } catch (...) {
        return 0;
    }
}

// Blanks at either end are allowed but not inside: " 12 " passes, "1 2" and an all-blank text do
// not.
bool all_digits(const std::string& t)
{
    std::size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    for (std::size_t i = b; i <= e; ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

}  // namespace

std::vector<F1Row> read_championship(db::Database& archive)
{
    // The columns are read below by position, so the SELECT list and the indices 0 to 8 must
    // change together. The ID in the ORDER BY fixes the order of rows that share a date.
    db::Recordset rs = archive.open_query(
        "SELECT ID, gpn, data, circuito, pilota, team, pos_p, pos_a, analizzare FROM archivio ORDER BY data, ID");
    std::vector<F1Row> rows;
    rows.reserve(static_cast<std::size_t>(rs.record_count()));
    for (; !rs.eof(); rs.move_next()) {
        F1Row r;
        r.id = rs.value(0).to_int();
        r.gpn = cell(rs.value(1));
        r.data = rs.value(2).to_date();
        r.circuito = cell(rs.value(3));
        r.pilota = cell(rs.value(4));
        r.team = cell(rs.value(5));
        r.pos_p = cell(rs.value(6));
        r.pos_a = cell(rs.value(7));
        r.analizzare = rs.value(8).to_bool();
        rows.push_back(std::move(r));
    }
    return rows;
}

// ---- name groups ------------------------------------------------------------------------

std::size_t NameGroups::find(const std::string& name) const
{
    // Spellings already seen are found by binary search; only a new spelling pays for the linear
    // scan with the database's comparison. Being const, this does not remember the spelling it
    // resolved.
    auto it = std::lower_bound(exact_.begin(), exact_.end(), name,
                               [](const auto& e, const std::string& n) { return e.first < n; });
    if (it != exact_.end() && it->first == name) return it->second;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (db::jet_equal(names_[i], name)) return i;
    return npos;
}

std::size_t NameGroups::group(const std::string& name)
{
    auto it = std::lower_bound(exact_.begin(), exact_.end(), name,
                               [](const auto& e, const std::string& n) { return e.first < n; });
    if (it != exact_.end() && it->first == name) return it->second;
    std::size_t g = npos;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (db::jet_equal(names_[i], name)) {
            g = i;
            break;
        }
    if (g == npos) {
        g = names_.size();
        names_.push_back(name);
    }
    // The iterator is still valid because exact_ has not changed since the search, and inserting
    // there keeps the vector sorted. After "Rossi" and "ROSSI", exact_ holds both spellings with
    // group 0 while names_ holds just "Rossi".
    exact_.insert(it, {name, g});
    return g;
}

// ---- standings ------------------------------------------------------------------------------

std::vector<DriverStanding> driver_standings(std::span<const F1Row> rows_by_date, std::span<const int> table)
{
    NameGroups groups;
    std::vector<DriverStanding> out;
    for (const F1Row& r : rows_by_date) {
        if (!r.pilota) continue;
        const std::size_t g = groups.group(*r.pilota);
        // Groups are numbered in order of creation and out grows in step with them, so an index
        // equal to the size means a new driver. This holds only until the sort below.
        if (g == out.size()) out.push_back({*r.pilota, r.team.value_or(""), 0});
        out[g].points += points_for(table, r.pos_a);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.points > b.points; });
    return out;
}

std::vector<TeamStanding> constructor_standings(std::span<const F1Row> rows_by_date, bool motorbike)
{
    // Walk order: by date, then by the numeric arrival position (an unset one
    // first, as the database sorts Null), stored order among equals.
    std::vector<std::size_t> order(rows_by_date.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<double> key(rows_by_date.size());
    for (std::size_t i = 0; i < rows_by_date.size(); ++i) {
        const Cell& p = rows_by_date[i].pos_a;
        // Minus infinity puts an unset position ahead of any number; a text that cannot be read
        // sorts as 0.
        key[i] = p ? safe_val(*p) : -std::numeric_limits<double>::infinity();
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& da = rows_by_date[a].data;
        const auto& db_ = rows_by_date[b].data;
        // The dates are optionals, and an unset one compares less than any set date.
        if (da != db_) return da < db_;
        return key[a] < key[b];
    });

    NameGroups groups;
    std::vector<TeamStanding> out;
    std::vector<std::size_t> scorers;   // groups that scored in this grand prix
    Cell previous_gpn;
    bool first = true;
    for (std::size_t i : order) {
        const F1Row& r = rows_by_date[i];
        if (first || r.gpn != previous_gpn) scorers.clear();
        first = false;
        // Recorded before the skips below, so that a row without team still takes part in finding
        // where one grand prix ends and the next begins.
        previous_gpn = r.gpn;
        if (!r.team) continue;
        if (motorbike) {
            // The numeric test lets 75 through: it scores 0 but lists the team and counts as its
            // entry. It sorts after the real places, so it cannot displace a better rider.
            if (!r.pos_a || !all_digits(*r.pos_a) || safe_val(*r.pos_a) >= 100) continue;
            const std::size_t known = groups.find(*r.team);
            if (known != NameGroups::npos && std::find(scorers.begin(), scorers.end(), known) != scorers.end())
                continue;
            const std::size_t g = groups.group(*r.team);
            if (g == out.size()) out.push_back({*r.team, 0});
            // Rows arrive best position first, so the team's first accepted rider is its best.
            // With riders at 3 and 5 the team gets 16, and the 11 of the second is dropped.
            scorers.push_back(g);
            out[g].points += points_for(moto_points_table, r.pos_a);
        } else {
            const std::size_t g = groups.group(*r.team);
            if (g == out.size()) out.push_back({*r.team, 0});
            out[g].points += points_for(f1_points_table, r.pos_a);
        }
    }
    // The stable sort leaves teams with equal totals in the order of the walk above.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.points > b.points; });
    return out;
}

// ---- season summary ---------------------------------------------------------------------------

SummaryView summary_view(int number)
{
    if (number == 1) return SummaryView::Arrival;
    if (number == 2) return SummaryView::Start;
    return SummaryView::Points;
}

std::string summary_cell(const F1Row& row, SummaryView view, std::span<const int> table)
{
    switch (view) {
    case SummaryView::Arrival:
        // The codes are compared as exact text, so another spelling such as "075" would be shown
        // as it stands.
        if (!row.pos_a || *row.pos_a == "75" || *row.pos_a == "100" || *row.pos_a == "200") return {};
        return *row.pos_a;
    case SummaryView::Start:
        // Only 200 hides the starting position; a row with 75 or 100 still shows it.
        if (row.pos_a && *row.pos_a == "200") return {};
        return row.pos_p.value_or("");
    case SummaryView::Points: {
        const int p = points_for(table, row.pos_a);
        return p > 0 ? std::to_string(p) : std::string();
    }
    }
    return {};
}

namespace {

// The first `n` characters (not bytes) of a UTF-8 text.
std::string first_chars(const std::string& s, int n) { return rt::left_chars(s, static_cast<std::size_t>(n)); }

int gp_number(const Cell& gpn)
{
    if (!gpn) return 0;
    const double v = safe_val(*gpn);
    // The negated comparison also rejects a NaN, and the upper limit bounds the number of columns
    // allocated and keeps the cast in range. A fraction is cut off, so 3.5 belongs to column 3.
    if (!(v >= 1) || v > max_summary_columns) return 0;
    return static_cast<int>(v);
}

}  // namespace

SeasonSummary season_summary(std::span<const F1Row> rows_by_date, SummaryView view, std::span<const int> table)
{
    SeasonSummary s;
    const std::vector<DriverStanding> ranking = driver_standings(rows_by_date, table);
    // The ranking is already sorted by points, so group numbers are rebuilt here and mapped to
    // ranks. Every driver of the rows is entered, hence the lookups below cannot return npos.
    NameGroups groups;   // in first-appearance order, as the ranking was built
    for (const F1Row& r : rows_by_date)
        if (r.pilota) groups.group(*r.pilota);
    // Rank of each group.
    std::vector<std::size_t> rank_of(groups.names().size());
    for (std::size_t i = 0; i < ranking.size(); ++i) {
        s.drivers.push_back(ranking[i].driver);
        rank_of[groups.find(ranking[i].driver)] = i;
    }
    int columns = 0;
    for (const F1Row& r : rows_by_date) columns = std::max(columns, gp_number(r.gpn));
    s.headers.assign(static_cast<std::size_t>(columns), std::string());
    // Kept apart from the header text because a circuit may be set but empty; the first row with a
    // set circuit decides the header.
    std::vector<bool> headed(static_cast<std::size_t>(columns), false);
    s.cells.assign(s.drivers.size(), std::vector<std::string>(static_cast<std::size_t>(columns)));
    for (const F1Row& r : rows_by_date) {
        const int n = gp_number(r.gpn);
        if (n == 0) continue;
        const auto c = static_cast<std::size_t>(n - 1);
        if (!headed[c] && r.circuito) {
            s.headers[c] = first_chars(*r.circuito, 3);
            headed[c] = true;
        }
        if (!r.pilota) continue;
        // If a driver has two rows with the same grand prix number, the later one overwrites the
        // earlier, even with an empty text.
        s.cells[rank_of[groups.find(*r.pilota)]][c] = summary_cell(r, view, table);
    }
    return s;
}

// ---- sizes ------------------------------------------------------------------------------------

GridSize driver_grid_size(std::int64_t rows, double h)
{
    // From 22 rows on, the height stops at 21 rows and the grid becomes 250 twips wider.
    if (rows >= 22) return {6275, 21 * h + 50};
    if (rows <= 9) return {6025, 15 * h + 50};
    return {6025, static_cast<double>(rows) * h + 50};
}

GridSize constructors_grid_size(std::int64_t rows, double h)
{
    // The height stops growing at 11 rows, and the width gains 250 twips from the twelfth row on.
    if (rows >= 12) return {4275, 11 * h + 50};
    return {4025, static_cast<double>(rows) * h + 50};
}

GridSize summary_grid_size(std::int64_t columns, std::int64_t rows, double h)
{
    // The name column takes 2050 twips and each other column 450, with at least nine columns
    // assumed. Five columns thus give 2050 + 8 * 450 = 5650, the same as nine.
    double width = 2050 + 450.0 * static_cast<double>(std::max<std::int64_t>(columns, 9) - 1);
    if (rows >= 22) return {width + 250, 21 * h + 50};
    return {width, static_cast<double>(rows) * h + 50};
}

}  // namespace qd::f1analysis
