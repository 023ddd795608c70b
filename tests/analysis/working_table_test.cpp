// The working_table: its layout, the build from the grid, the result filters
// with the analysed matches kept in step, and the result link rule.
#include <gtest/gtest.h>

#include "analysis/working_table.h"
#include "platform/db/db.h"
#include "tests/support/test_support.h"

namespace {

using namespace qd::analysis;
using qd::db::FieldType;

TEST(WorkingTable, has_177_fields_named_by_number_with_their_types)
{
    const qd::db::TableDef def = working_table_def();
    ASSERT_EQ(def.fields.size(), 177u);
    EXPECT_TRUE(def.indexes.empty());
    // Field names count from 1 and positions from 0, so field "171" is at index 170. Code that
    // uses a name as an index is off by one.
    for (int n = 1; n <= 177; ++n) {
        const auto& f = def.fields[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(f.name, std::to_string(n));
        // Text is the default, which leaves fields such as 172 and 177 as text although their
        // neighbours are integers.
        FieldType want = FieldType::Text;
        if (n >= 3 && n <= 86) want = FieldType::Single;
        if (n == 171 || (n >= 173 && n <= 176)) want = FieldType::Integer;
        EXPECT_EQ(f.type, want) << n;
    }
}

// Array positions are one below the field names for the clubs and the percentage: r[2] becomes
// field "3". The goals do not follow this: r[86] and r[87] end up in fields "173" and "174", as
// the tests below show.
GridRowTexts grid_row(const std::string& home, const std::string& away, const std::string& ft_home,
                      const std::string& ft_away, const std::string& percent_1 = "")
{
    GridRowTexts r;
    r[0] = home;
    r[1] = away;
    r[2] = percent_1;
    r[86] = ft_home;
    r[87] = ft_away;
    return r;
}

// The file name is derived from the home club, so a filter that moved only part of an entry would
// leave the two fields disagreeing.
AnalysedMatch entry(const std::string& home)
{
    AnalysedMatch a;
    a.home_team = home;
    a.match_archive_file = "ca_" + home;
    return a;
}

class Built : public ::testing::Test {
protected:
    // Each call makes the database afresh under the same file name, so a test that builds more
    // than once closes the previous one first.
    void build(const std::vector<GridRowTexts>& rows)
    {
        qd::db::OpenOptions o;
        o.scratch = true;
        work_ = qd::db::Database::create_fresh(dir_.path() / "tmp.mdb", o);
        build_working_table(work_, rows);
    }
    // (home, "171") in stored order.
    std::vector<std::pair<std::string, std::int64_t>> rows()
    {
        std::vector<std::pair<std::string, std::int64_t>> out;
        auto rs = work_.open_table("TMP");
        for (; !rs.eof(); rs.move_next()) out.emplace_back(rs.value("1").to_text(), rs.value("171").to_int());
        return out;
    }
    // Members are destroyed in reverse order, so the database declared after the folder is closed
    // before the folder is removed.
    qd::test::TempDir dir_;
    qd::db::Database work_;
};

TEST_F(Built, grid_texts_become_fields_with_empty_cells_null_and_goals_as_numbers)
{
    // The percentage is written with a decimal comma and must be stored as 62.5. The second row
    // has only away goals, so a Null and a number stand side by side.
    build({grid_row("Inter", "Milan", "0", "0", "62,5"), grid_row("Bari", "Lecce", "", "1")});
    auto rs = work_.open_table("TMP");
    EXPECT_EQ(rs.value("1"), qd::db::Value("Inter"));
    EXPECT_DOUBLE_EQ(rs.value("3").to_double(), 62.5);
    EXPECT_TRUE(rs.value("4").is_null()) << "an empty percentage is Null, not 0";
    EXPECT_TRUE(rs.value("66").is_null());
    // Home goals were given as "0" in r[86], yet field "87" stays Null: the value goes to "173"
    // instead.
    EXPECT_TRUE(rs.value("87").is_null());
    EXPECT_EQ(rs.value("171").to_int(), 1);
    EXPECT_EQ(rs.value("173"), qd::db::Value(0)) << "0 goals is a result";
    rs.move_next();
    EXPECT_TRUE(rs.value("173").is_null());
    EXPECT_EQ(rs.value("174").to_int(), 1);
    EXPECT_EQ(rs.value("171").to_int(), 2);
}

TEST_F(Built, result_filters_delete_rows_renumber_and_keep_the_entries_in_step)
{
    // Row B has away goals but no home goals, and counts as having no result just like the wholly
    // empty row D.
    const std::vector<GridRowTexts> grid = {
        grid_row("A", "a", "0", "0"),  // 0-0: a result
        grid_row("B", "b", "", "1"),   // home goals empty: no result
        grid_row("C", "c", "2", "1"),
        grid_row("D", "d", "", ""),
    };
    struct Case {
        bool without, with;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {false, false, {"A", "B", "C", "D"}},
        {true, false, {"B", "D"}},
        {false, true, {"A", "C"}},
        {true, true, {"B", "D"}},  // "without result" wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.without) + std::to_string(c.with));
        // The filter deletes rows from the table, so every case needs the full grid again, along
        // with a new set of entries.
        build(grid);
        std::vector<AnalysedMatch> entries = {entry("A"), entry("B"), entry("C"), entry("D")};
        const auto left = apply_result_filter(work_, result_filter(c.without, c.with), entries);
        EXPECT_EQ(left, static_cast<std::int64_t>(c.kept.size()));
        std::vector<std::pair<std::string, std::int64_t>> want;
        // The expected numbers run from 1 without gaps. When B and D are kept, their old numbers 2
        // and 4 become 1 and 2.
        for (std::size_t k = 0; k < c.kept.size(); ++k) want.emplace_back(c.kept[k], static_cast<std::int64_t>(k + 1));
        EXPECT_EQ(rows(), want);
        // This must stop the test on a mismatch, since the loop below indexes entries by the
        // expected count.
        ASSERT_EQ(entries.size(), c.kept.size());
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(entries[k].home_team, c.kept[k]) << "entry k belongs to match number k";
            EXPECT_EQ(entries[k].match_archive_file, "ca_" + c.kept[k]);
        }
        // The next case creates tmp.mdb again in the same folder, so this handle is released
        // first.
        work_.close();
    }
}

TEST_F(Built, a_search_without_matches_gives_an_empty_table_that_filters_leave_empty)
{
    build({});
    std::vector<AnalysedMatch> none;
    // With no rows and no entries the filter still runs, reporting 0 left instead of failing.
    EXPECT_EQ(apply_result_filter(work_, ResultFilter::WithResult, none), 0);
    EXPECT_TRUE(rows().empty());
}

TEST(ResultLink, shows_when_a_full_time_home_cell_holds_a_number_zero_included)
{
    struct Case {
        std::vector<std::string> cells;
        bool shown;
    };
    // One number anywhere in the list is enough, even in the last cell after empty ones. An empty
    // list, empty texts and a lone space do not count, while "0" does.
    const Case cases[] = {
        {{}, false},
        {{"", ""}, false},
        {{"0"}, true},
        {{"", "", "3"}, true},
        {{" "}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(has_any_result(c.cells), c.shown) << c.cells.size();
}

}  // namespace
