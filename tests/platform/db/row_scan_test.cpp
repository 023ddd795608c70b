// Row scans: the same rows, texts, Nulls and dates as a recordset shows, in
// the statement's order, and errors for what cannot be run.
#include <gtest/gtest.h>

#include "platform/db/db.h"
#include "platform/db/row_scan.h"
#include "tests/support/test_support.h"

using namespace qd::db;

// Builds a throwaway database, writes rows through a recordset and reads them back with scan_rows,
// whose callback turns each row into one line of text. Comparing the collected lines at the end
// checks the values, the number of rows and their order together. The other test checks that a
// failed scan surfaces as DbError.
TEST(RowScan, gives_each_row_with_texts_nulls_and_dates_as_stored)
{
    qd::test::TempDir dir;
    Database db = Database::create(dir.path() / "a.mdb");
    db.create_table(TableDef{"t"}
                        .add(FieldDef::counter("ID"))
                        .add(FieldDef::text("c1"))
                        .add(FieldDef::text("c2", 0, true))
                        .add(FieldDef::of("d1", FieldType::Date))
                        .add(FieldDef::of("n", FieldType::Single)));
    Recordset rs = db.open_table("t");
    struct Row {
        Value c1, c2, d1, n;
    };
    // ID is not set here, so the counter numbers the rows. Null and an empty string both occur,
    // and 30/12/1899 is day zero of Access dates, which must not read as a missing date.
    const Row rows[] = {
        {"Alfa", " ", qd::rt::Date{2021, 8, 22}, 1.5},
        {Value(), "", Value(), Value()},
        {"Città", "-", qd::rt::Date{1899, 12, 30}, 2},
    };
    for (const Row& r : rows) {
        rs.add_new();
        rs.set("c1", r.c1);
        rs.set("c2", r.c2);
        rs.set("d1", r.d1);
        rs.set("n", r.n);
        rs.update();
    }

    std::vector<std::string> seen;
    scan_rows(db, "SELECT * FROM t WHERE ID >= ? ORDER BY ID DESC", {1}, [&](const RowView& row) {
        // Columns count from 0, with ID first. A failing ASSERT leaves only this callback, not the
        // test.
        ASSERT_EQ(row.column_count(), 5);
        EXPECT_EQ(row.column_name(3), "d1");
        std::string line;
        for (int c = 1; c <= 2; ++c) {
            const auto t = row.text_or_null(c);
            EXPECT_EQ(row.is_null(c), !t.has_value());
            if (t) {
                line += '[';
                line += *t;
                line += ']';
            } else {
                line += "<null>";
            }
        }
        const auto d = row.date(3);
        line += d ? qd::rt::format_dmy(*d) : "<no date>";
        line += ' ';
        // text() gives an empty string for the Null in n, and 2 reads as "2.0".
        line += row.text(4);
        seen.push_back(line);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"[Città][-]30/12/1899 2.0", "<null>[]<no date> ", "[Alfa][ ]22/08/2021 1.5"}));
}

TEST(RowScan, an_unknown_table_or_a_closed_database_is_an_error)
{
    qd::test::TempDir dir;
    Database db = Database::create(dir.path() / "a.mdb");
    EXPECT_THROW(scan_rows(db, "SELECT * FROM missing", {}, [](const RowView&) {}), DbError);
    // The same handle worked until here, so this error comes from closing it.
    db.close();
    EXPECT_THROW(scan_rows(db, "SELECT 1", {}, [](const RowView&) {}), DbError);
}
