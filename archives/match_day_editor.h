#pragma once
// The rules of the league archive window's match-day editor that are not
// window work: the goal-cell key filter, the duplicate-team check, the date
// cells, and the master list of team names (drawtc.mdb) with its completion.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/scoped_count.h"

namespace qd::archives {

// Goal cells accept Backspace (8), the digits and the hyphen; every other
// character is discarded. At most two characters.
inline constexpr int goal_cell_max_length = 2;
bool goal_key_accepted(char32_t ch);

// The first team cell (0-based, cells 2a and 2a+1 make match a + 1) whose
// non-empty text is also held exactly (case-sensitive) by another cell whose
// match row has the same date text (two empty dates are the same); -1 when
// none. `row_dates[r]` is the date cell text of match row r.
int find_duplicate_team(std::span<const std::string> team_cells, std::span<const std::string> row_dates);

// A date cell's text as a date: empty text is no date (nullopt, stored as no
// value); "dd/mm/yyyy" (one-digit day and month accepted) is its date; any
// other text is invalid (the save is refused).
struct DateCell {
    bool valid = true;
    std::optional<rt::Date> date;
};
DateCell read_date_cell(std::string_view text);

// The master list of team names, held in memory once loaded: in the order of
// the table's index (the engine's comparison rules: case ignored, an accented
// letter beside its base letter), so that a prefix is found by binary search.
class TeamNameList {
public:
    // Reads every name of drawtc.mdb's table squadre (field squadre).
    void load(db::Database& team_names_database);
    void assign(std::vector<std::string> names);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The name offered for a typed text: the first name in the index's order
    // that begins with the text (letter case ignored, accents as typed: "M"
    // offers "Málaga CF" before "Manchester City"); a name equal to the text
    // comes before its longer variants. nullopt for an empty text or no such
    // name. It reads the names of a binary search and the few that begin
    // alike, never the whole list.
    std::optional<std::string> complete(std::string_view typed) const;
    // Whether the list holds this name (equal by the index's rules).
    bool contains(std::string_view name) const;
    void insert(std::string name);

    // While one lives, every look this thread's lists take at one of their
    // names (the name or its lower-case key, for a comparison, a test or a
    // copy) is counted: whatever way a search goes over the list, the names
    // it reads are in the count.
    using NameReads = rt::ScopedCount<struct NameReadTag>;

private:
    // A name of the list, read only through its two accessors.
    class Entry {
    public:
        Entry(std::string key, std::string name) : key_(std::move(key)), name_(std::move(name)) {}
        const std::string& key() const { return read(key_); }    // lower case
        const std::string& name() const { return read(name_); }  // as stored

    private:
        static const std::string& read(const std::string& text)
        {
            NameReads::tick();
            return text;
        }
        std::string key_, name_;
    };
    std::vector<Entry> entries_;
};

// Adds to drawtc.mdb's squadre (and to `list`) each non-empty trimmed name
// that the list does not hold yet; one transaction. Returns the names added.
std::vector<std::string> add_missing_team_names(db::Database& team_names_database, TeamNameList& list,
                                                std::span<const std::string> names);

}  // namespace qd::archives
