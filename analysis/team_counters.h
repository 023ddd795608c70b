#pragma once
// The team_counters: 112 whole numbers per club of an analysed match, kept
// in memory while a search walks the seasons of a league or a cup, and the
// table `squadre` of the search work database tmp.mdb that holds them.
//
//   cl1..cl17    standings: points, played, won, drawn, lost, scored,
//                conceded, then the same split at home (cl8..cl12) and away
//                (cl13..cl17); -1 until the first match that changes them
//   cl18..cl26   half-time/full-time outcome of venue matches (1/1 .. 2/2)
//   cl27..cl36   full-time scoring and goal sums of venue matches
//   cl37..cl62   exact scores of venue matches (1-0 .. 4-4, then any other)
//   cl63..cl65   led / level / trailed at half time
//   cl66..cl71   handicap results 1, X, 2 at home and away
//   cl72, cl73   even / odd goal sum
//   cl74..cl91   never changed
//   cl92         venue matches in which the club scored more than 1 goal
//                (analysed at home) or more than 0 goals (analysed away)
//   cl93         never changed
//   cl94         the club's side in its analysed match: 1 home, 2 away
//   cl95         venue matches walked
//   cl96..cl111  goal thresholds (venue and all matches)
//   cl112        all matches walked
// A venue match of a club is a walked match it played on the side cl94 gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"

namespace qd::analysis {

inline constexpr int counter_count = 112;
// cl1..cl17 start at this value: nothing counted yet. Readers take it as 0.
inline constexpr std::int64_t counter_unset = -1;
inline constexpr int last_unset_counter = 17;
inline constexpr int side_counter = 94;  // cl94

// The side a club takes in its analysed match (cl94), or in a walked match.
enum class Side : int { Home = 1, Away = 2 };

class TeamCounters {
public:
    // cl1..cl17 = -1, cl94 = side, every other counter 0.
    explicit TeamCounters(Side side = Side::Home);

    // Counter n (1..112) as held: cl1..cl17 may be -1.
    std::int64_t raw(int n) const { return cl_[static_cast<std::size_t>(n)]; }
    // Counter n as readers take it: -1 reads 0.
    std::int64_t value(int n) const
    {
        const std::int64_t v = raw(n);
        return v == counter_unset ? 0 : v;
    }
    // Adds `increment` to counter n by the unset rule: a counter holding -1
    // takes the increment itself (also an increment of 0).
    void add(int n, std::int64_t increment)
    {
        std::int64_t& v = cl_[static_cast<std::size_t>(n)];
        v = (v == counter_unset) ? increment : v + increment;
    }
    // Sets counter n as stored (reading the table back).
    void set_raw(int n, std::int64_t v) { cl_[static_cast<std::size_t>(n)] = v; }

    // cl94 as a number (1 home, 2 away).
    int side_number() const { return static_cast<int>(cl_[side_counter]); }

    bool operator==(const TeamCounters&) const = default;

private:
    std::array<std::int64_t, counter_count + 1> cl_{};  // cl_[0] unused
};

// One row of squadre.
struct CounterRow {
    std::string name;  // as loaded: may be empty for a slot without a name
    TeamCounters counters;
};

// The rows of squadre in the order they were added. Two rows may carry the
// same name (a club that plays twice in a date window): every row of a club
// is credited, each by its own side.
class CounterTable {
public:
    // Adds a club with fresh counters and the given side; returns its index.
    std::size_t add_club(std::string name, Side side);
    std::size_t add_row(CounterRow row);

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    CounterRow& operator[](std::size_t i) { return rows_[i]; }
    const CounterRow& operator[](std::size_t i) const { return rows_[i]; }
    std::vector<CounterRow>& rows() { return rows_; }
    const std::vector<CounterRow>& rows() const { return rows_; }

    // Indexes of every row whose name equals `name` as the index "squadre"
    // compares (db::jet_equal: letter case ignored), in stored order.
    std::vector<std::size_t> find_all(std::string_view name) const;
    // The first such row (what a seek finds), or nullptr.
    const CounterRow* find_first(std::string_view name) const;

private:
    std::vector<CounterRow> rows_;
};

// ---- squadre of tmp.mdb ---------------------------------------------------

inline constexpr std::string_view counter_table_name = "squadre";

// "cl" + n.
std::string counter_field_name(int n);

// The search layout of squadre: "squadre" Text, "cl1".."cl112" Single, index
// "squadre" (neither primary nor unique); by date also "id" (Long,
// auto-increment) after cl112 with its index "id".
db::TableDef counter_table_def(bool by_date);

// Writes the table into squadre of `work` in one transaction: the k-th row of
// squadre (stored order) takes the name and counters of row k; rows beyond
// the table's are added, rows of squadre beyond it deleted. Either all rows
// are written or, on a failure, none (the error is thrown: db::DbError).
void store_counter_table(db::Database& work, const CounterTable& table);

// The rows of squadre in stored order (names Null read as "", counters
// rounded to whole numbers).
CounterTable read_counter_table(db::Database& work);

}  // namespace qd::analysis
