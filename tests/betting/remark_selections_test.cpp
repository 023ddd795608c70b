// Putting a reopened system's selections back on their matches.
#include <gtest/gtest.h>

#include "betting/remark_selections.h"

using namespace qd::betting;

namespace {

// The last two fields get the same fixed values on every call, so cells built here differ only in
// key, column and odds. The case for an earlier file's cell writes the braces out itself, because
// its odds and last two fields are absent.
SavedSelectedCell cell(std::string key, int column, std::string odds)
{
    return {std::move(key), column, std::move(odds), std::string("C"), std::string("7")};
}

// The cases are filled by position, so reordering or inserting a field means changing every entry
// of the table.
struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<GridSelectedCell> now;
    std::vector<SavedSelectedCell> saved;
    // Each mark gives the row, then the index into saved, then the index into now of the selected
    // cell it agrees with. {1, 0, 1} puts saved cell 0 on row 1, where now[1] already stands. The
    // third number is left out when no selected cell agrees.
    std::vector<RemarkPlan::Mark> marks;
    // Indexes into saved, one per cell: two cells of the same absent match give two entries.
    std::vector<std::size_t> missing;
    bool same;
};

}  // namespace

// Keys are compared exactly. Where two rows share a key, a selected cell agreeing in column and
// odds decides the row; failing that, the order within the column does. With Alfa-Beta on rows 0
// and 2, two saved cells in column 4 go to rows 0 and 2, and one in column 2 starts again at row
// 0.
TEST(RemarkSelections, each_saved_cell_goes_back_to_the_row_it_was_made_on)
{
    const std::vector<Case> cases = {
        {"same rows, same order: the saved state holds",
         {"Alfa-Beta", "Gamma-Delta"},
         {{0, 2, "2,00"}, {1, 3, "3,00"}},
         {cell("Alfa-Beta", 2, "2,00"), cell("Gamma-Delta", 3, "3,00")},
         {{0, 0, 0}, {1, 1, 1}},
         {},
         true},
        {"rows reordered: cells follow their teams",
         {"Gamma-Delta", "Alfa-Beta"},
         {{0, 2, "2,00"}, {1, 3, "3,00"}},
         {cell("Alfa-Beta", 2, "2,00"), cell("Gamma-Delta", 3, "3,00")},
         {{1, 0}, {0, 1}},
         {},
         false},
        {"a match gone: asked once per cell, in list order",
         {"Alfa-Beta"},
         {{0, 2, "2,00"}},
         {cell("Alfa-Beta", 2, "2,00"), cell("Eta-Theta", 5, "1,50"), cell("Eta-Theta", 6, "4,00")},
         {{0, 0, 0}},
         {1, 2},
         false},
        {"two rows with the same teams: the upper one",
         {"Alfa-Beta", "Alfa-Beta"},
         {},
         {cell("Alfa-Beta", 4, "2,00")},
         {{0, 0}},
         {},
         false},
        {"two rows with the same teams, the lower one selected: it keeps its cell",
         {"Alfa-Beta", "Gamma-Delta", "Alfa-Beta"},
         {{2, 4, "5,00"}},
         {cell("Alfa-Beta", 4, "5,00")},
         {{2, 0, 0}},
         {},
         true},
        {"two rows with the same teams, both selected in one column: each keeps its odds",
         {"Alfa-Beta", "Alfa-Beta"},
         {{0, 4, "2,00"}, {1, 4, "5,00"}},
         {cell("Alfa-Beta", 4, "5,00"), cell("Alfa-Beta", 4, "2,00")},
         {{1, 0, 1}, {0, 1, 0}},
         {},
         true},
        {"two rows with the same teams, each in its column",
         {"Alfa-Beta", "Alfa-Beta"},
         {{0, 2, "1,50"}, {1, 4, "5,00"}},
         {cell("Alfa-Beta", 2, "1,50"), cell("Alfa-Beta", 4, "5,00")},
         {{0, 0, 0}, {1, 1, 1}},
         {},
         true},
        {"an earlier file's cell with the upper row's odds stays on the lower row it was made on",
         {"Alfa-Beta", "Alfa-Beta"},
         {{1, 4, "5,00"}},
         {{"Alfa-Beta", 4, std::nullopt, std::nullopt, std::nullopt}},
         {{1, 0, 0}},
         {},
         true},
        {"two rows with the same teams, rows moved: the k-th cell of a column the k-th row",
         {"Alfa-Beta", "Gamma-Delta", "Alfa-Beta"},
         {},
         {cell("Alfa-Beta", 4, "2,00"), cell("Alfa-Beta", 4, "5,00"), cell("Alfa-Beta", 2, "1,50")},
         {{0, 0}, {2, 1}, {0, 2}},
         {},
         false},
        {"a difference of case or blank is another match",
         {"alfa-Beta", "Alfa -Beta"},
         {},
         {cell("Alfa-Beta", 4, "2,00")},
         {},
         {0},
         false},
        {"no saved cells: what the restore selected is cleared",
         {"Alfa-Beta"},
         {{0, 2, "2,00"}},
         {},
         {},
         {},
         false},
        {"nothing saved, nothing selected",
         {"Alfa-Beta"},
         {},
         {},
         {},
         {},
         true},
        {"same place, other odds: not the saved state",
         {"Alfa-Beta"},
         {{0, 2, "2,10"}},
         {cell("Alfa-Beta", 2, "2,00")},
         {{0, 0}},
         {},
         false},
        {"a column outside the event cells is passed over",
         {"Alfa-Beta"},
         {},
         {cell("Alfa-Beta", 65, "2,00"), cell("Alfa-Beta", 1, "2,00")},
         {},
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RemarkPlan plan = remark_selections(c.keys, c.now, c.saved);
        // The whole current selection is expected here even when the saved state already holds.
        EXPECT_EQ(plan.clear, c.now);
        // The comparison is ordered: marks follow the order of the saved cells, not of the rows.
        EXPECT_EQ(plan.marks, c.marks);
        EXPECT_EQ(plan.missing, c.missing);
        // Other odds in the same place make this false though the cell is still marked; a saved
        // cell in column 1 or 65 is neither marked nor missing and leaves it true.
        EXPECT_EQ(plan.same_as_restored, c.same);
    }
}

TEST(RemarkSelections, many_cells_over_many_rows_are_placed_by_an_index)
{
    std::vector<std::string> keys;
    for (int r = 0; r < 500; ++r) keys.push_back(match_key("Home" + std::to_string(r), "Away" + std::to_string(r)));
    std::vector<SavedSelectedCell> saved;
    // Rows run backwards from 499 in steps of 3, down to 112 at k = 129, and columns cycle through
    // 2 to 64, so every cell has a distinct row and a column that is accepted.
    for (int k = 0; k < 130; ++k) saved.push_back(cell(keys[static_cast<std::size_t>(499 - k * 3)], 2 + k % 63, "1,80"));
    const RemarkPlan plan = remark_selections(keys, {}, saved);
    // The loop below runs over the marks themselves, so a short plan would pass it unnoticed
    // without this check.
    ASSERT_EQ(plan.marks.size(), 130u);
    for (std::size_t k = 0; k < plan.marks.size(); ++k) EXPECT_EQ(plan.marks[k].row, 499 - k * 3);
}
