#include "archives/match_day_editor.h"

#include <algorithm>

#include "platform/runtime/characters.h"

namespace qd::archives {

bool goal_key_accepted(char32_t ch) { return ch == 8 || ch == U'-' || (ch >= U'0' && ch <= U'9'); }

int find_duplicate_team(std::span<const std::string> team_cells, std::span<const std::string> row_dates)
{
    auto date_of = [&](std::size_t cell) -> std::string_view {
        const std::size_t row = cell / 2;
        return row < row_dates.size() ? std::string_view(row_dates[row]) : std::string_view();
    };
    for (std::size_t i = 0; i < team_cells.size(); ++i) {
        if (team_cells[i].empty()) continue;
        for (std::size_t j = 0; j < team_cells.size(); ++j)
            if (j != i && team_cells[j] == team_cells[i] && date_of(i) == date_of(j)) return static_cast<int>(i);
    }
    return -1;
}

DateCell read_date_cell(std::string_view text)
{
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty()) return {true, std::nullopt};
    if (auto d = rt::parse_date_dmy(t)) return {true, d};
    return {false, std::nullopt};
}

void TeamNameList::load(db::Database& database)
{
    std::vector<std::string> names;
    db::Recordset rs = database.open_query("SELECT squadre FROM squadre");
    for (; !rs.eof(); rs.move_next()) {
        const db::Value v = rs.value(0);
        if (!v.is_null()) names.push_back(v.to_text());
    }
    assign(std::move(names));
}

namespace {

// The names in the table's order: its index "squadre" under the engine's
// comparison rules (case ignored, an accented letter beside its base letter).
bool before(const std::string& a, std::string_view b) { return db::jet_compare(a, b) < 0; }

}  // namespace

void TeamNameList::assign(std::vector<std::string> names)
{
    entries_.clear();
    entries_.reserve(names.size());
    for (std::string& n : names) {
        std::string key = db::jet_lcase(n);
        entries_.emplace_back(std::move(key), std::move(n));
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return before(a.name(), b.name()); });
}

std::optional<std::string> TeamNameList::complete(std::string_view typed) const
{
    if (typed.empty()) return std::nullopt;
    // The first name in the index's order that the query's Like "typed*"
    // takes: begins with the typed text, case ignored, accents as typed.
    // Those names stand among the ones whose first characters equal the
    // typed text letter for letter (accents aside), which follow the typed
    // text itself in that order.
    const std::string want = db::jet_lcase(typed);
    const std::size_t n = rt::char_count(typed);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), typed,
                               [&](const Entry& e, std::string_view t) { return before(e.name(), t); });
    for (; it != entries_.end(); ++it) {
        if (it->key().starts_with(want)) return it->name();
        if (db::jet_compare_letters(rt::left_chars(it->name(), n), typed) != 0) break;
    }
    return std::nullopt;
}

bool TeamNameList::contains(std::string_view name) const
{
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const Entry& e, std::string_view t) { return before(e.name(), t); });
    return it != entries_.end() && db::jet_equal(it->name(), name);
}

void TeamNameList::insert(std::string name)
{
    std::string key = db::jet_lcase(name);
    auto it = std::upper_bound(entries_.begin(), entries_.end(), name,
                               [](const std::string& k, const Entry& x) { return before(k, x.name()); });
    entries_.emplace(it, std::move(key), std::move(name));
}

std::vector<std::string> add_missing_team_names(db::Database& database, TeamNameList& list,
                                                std::span<const std::string> names)
{
    std::vector<std::string> added;
    std::vector<std::string> wanted;
    for (const std::string& n : names) {
        std::string_view t = n;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        if (t.empty() || list.contains(t)) continue;
        if (std::find_if(wanted.begin(), wanted.end(), [&](const std::string& w) { return db::jet_equal(w, t); }) !=
            wanted.end())
            continue;
        wanted.emplace_back(t);
    }
    if (wanted.empty()) return added;
    db::Transaction tx(database);
    db::Recordset rs = database.open_table("squadre");
    for (const std::string& n : wanted) {
        rs.add_new();
        rs.set("squadre", n);
        rs.update();
    }
    tx.commit();
    for (std::string& n : wanted) {
        list.insert(n);
        added.push_back(std::move(n));
    }
    return added;
}

}  // namespace qd::archives
