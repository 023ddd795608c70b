#pragma once
// The selections of a reopened football system put back on the matches they
// belong to. The system file restores odds by row position; after a new
// search the rows may stand in another order or be gone, so each saved cell
// is placed again on the first grid row with the same two teams.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd::betting {

// A selected cell as the system file keeps it.
struct SavedSelectedCell {
    std::string match_key;  // home "-" away, as the grid showed them
    int column = 0;         // grid column 2..64 (event code column + 1)
    std::optional<std::string> odds_text, schedule_code, schedule_number;  // nullopt: Null
    bool operator==(const SavedSelectedCell&) const = default;
};

// A selected cell of the grid as it stands now (data row 0-based).
struct GridSelectedCell {
    std::size_t row = 0;
    int column = 0;
    std::optional<std::string> odds_text;
    bool operator==(const GridSelectedCell&) const = default;
};

struct RemarkPlan {
    // Every selected cell now on the grid: cleared first.
    std::vector<GridSelectedCell> clear;
    // The saved cells found again, in the list's order.
    struct Mark {
        std::size_t row = 0;
        std::size_t entry = 0;  // index into the saved list
        bool operator==(const Mark&) const = default;
    };
    std::vector<Mark> marks;
    // Entries whose match is no longer on the grid, in the list's order
    // (one question each).
    std::vector<std::size_t> missing;
    // Every saved cell lands where the position restore put it, with its
    // odds, and no other cell is selected: the saved counts and bets still
    // describe the grid.
    bool same_as_restored = false;
};

// The grid's match key of a row: home "-" away, compared exactly.
std::string match_key(std::string_view home, std::string_view away);

// `row_keys`: the match key of every data row, in grid order (the upper of
// two equal rows takes the cell). Entries with a column outside 2..64 are
// passed over.
RemarkPlan remark_selections(std::span<const std::string> row_keys, std::span<const GridSelectedCell> selected_now,
                             std::span<const SavedSelectedCell> saved);

}  // namespace qd::betting
