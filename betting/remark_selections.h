#pragma once
// The selections of a reopened football system put back on the rows they
// were made on. The system file restores each row's odds, code and schedule
// number by the row's place in match-number order, and lists the selected
// cells by their match text and column. A saved cell stays on a row of its
// two teams where the restore selected that column (so two rows of the same
// teams, a league match and a cup match, keep each its own cells); after a
// new search whose rows stand in another order or are gone, a cell the
// restore did not place goes to the first row of its teams still free in
// that column, in the grid's order (where the file cannot tell two rows of
// the same teams apart, the k-th saved cell of the pair and column takes the
// k-th row).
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
        // The restore's selection of that row and column (index into the
        // cells selected now) when the cell keeps it: the odds, code and
        // schedule number are then the row's own as restored.
        std::optional<std::size_t> restored = std::nullopt;
        bool operator==(const Mark&) const = default;
    };
    std::vector<Mark> marks;
    // Entries whose match is no longer on the grid, in the list's order
    // (one question each).
    std::vector<std::size_t> missing;
    // Every saved cell keeps a selection the position restore made, and no
    // other cell is selected: the saved counts and bets still describe the
    // grid.
    bool same_as_restored = false;
};

// The grid's match key of a row: home "-" away, compared exactly.
std::string match_key(std::string_view home, std::string_view away);

// `row_keys`: the match key of every data row, in grid order. A saved cell
// keeps the restored selection of its teams and column whose odds it names;
// else, where two or more rows show its teams, one with other odds (a file
// written before a cell's odds were taken from its own row holds the odds of
// the first row of those teams); else it is placed anew. Entries with a
// column outside 2..64 are passed over.
RemarkPlan remark_selections(std::span<const std::string> row_keys, std::span<const GridSelectedCell> selected_now,
                             std::span<const SavedSelectedCell> saved);

}  // namespace qd::betting
