// The DAO behaviours that code written on the database layer relies on:
// the cursor around deletions and additions, bound fields, Seek, the
// conversion of values, query collation, transactions and file locks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "platform/db/db.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::db;

namespace qd::db {
// GoogleTest looks this overload up by the argument's namespace, so it has to stand in qd::db next
// to Value. With it a failed EXPECT_EQ prints the value's debug string.
void PrintTo(const Value& v, std::ostream* os) { *os << v.debug_string(); }
}  // namespace qd::db

namespace {

// Only DbError is turned into a code; an exception of another type passes through and fails the
// calling test. Zero means that f returned normally, so a check against an err constant also fails
// when nothing was thrown.
int error_code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.code();
    }
    return 0;
}

// The texts of `field` from the current row to EOF.
std::vector<std::string> rest_of(Recordset& rs, const std::string& field) {
    std::vector<std::string> out;
    // The walk starts wherever the caller left the cursor and, as rs is a reference, leaves the
    // caller's recordset at EOF. A caller that wants the deleted or current row skipped moves
    // first.
    for (; !rs.eof(); rs.move_next()) {
        Value v = rs.value(field);
        // Null gets a text of its own so that an expected list can tell it from a field holding
        // empty text.
        out.push_back(v.is_null() ? "<null>" : v.to_text());
    }
    return out;
}

std::vector<std::string> all_of(Recordset rs, const std::string& field) {
    // An empty recordset has no row to move to, so it gives an empty list before move_first is
    // tried.
    if (rs.record_count() == 0) return {};
    rs.move_first();
    return rest_of(rs, field);
}

using Names = std::vector<std::string>;

// "squadre": name, points; index "nome" on the name, "punti" on the points,
// "pn" on (points, name); "cal": a counter and a text.
class DaoFixture : public ::testing::Test {
protected:
    // Runs before each TEST_F, so every test of the fixture starts with both tables empty and the
    // counter of "cal" unused.
    void SetUp() override {
        path = dir.path() / "ca0001.mdb";
        db = Database::create(path);
        db.create_table(TableDef{"squadre"}
                            .add(FieldDef::text("nome", 20))
                            .add(FieldDef::of("punti", FieldType::Long))
                            .add_index("nome", {"nome"})
                            .add_index("punti", {"punti"})
                            .add_index("pn", {"punti", "nome"}));
        db.create_table(TableDef{"cal"}.add(FieldDef::counter("ID")).add(FieldDef::text("c1")).add_index("ID", {"ID"}, true, true));
    }

    // Each call writes through a recordset of its own, so the cursors a test already holds see
    // these rows as additions made elsewhere. The rows are stored in the order listed, which is
    // the order a recordset without an index is expected to give.
    void add_teams(std::initializer_list<std::pair<const char*, long>> teams) {
        auto rs = db.open_table("squadre");
        for (const auto& [name, points] : teams) {
            rs.add_new();
            // A nullptr name leaves the field unset and the row is stored with a Null name; the
            // Seek test depends on such a row.
            if (name) rs.set("nome", name);
            rs.set("punti", points);
            rs.update();
        }
    }

    // The recordsets a DAO loop may run on.
    Recordset open(const std::string& how) {
        // "table" sets no index and walks in stored order, "select" sorts by name, and any other
        // text is taken as the name of an index of "squadre".
        if (how == "table") return db.open_table("squadre");
        if (how == "select") return db.open_select("squadre", "", "nome");
        auto rs = db.open_table("squadre");
        rs.set_index(how);
        return rs;
    }

    // Members are destroyed in reverse order, so db goes before the directory that holds its file.
    // Keep dir declared ahead of db.
    qd::test::TempDir dir;
    fs::path path;
    Database db;
};

}  // namespace

// ---------------------------------------------------------------- cursor

TEST_F(DaoFixture, delete_and_move_next_until_eof_empties_every_kind_of_recordset) {
    // The deletion loop of one pass must leave the table empty, since the next pass adds the same
    // three names and again counts three deletions.
    for (const char* how : {"table", "nome", "select"}) {
        add_teams({{"c", 1}, {"a", 2}, {"b", 3}});
        auto rs = open(how);
        int deleted = 0;
        while (!rs.eof()) {   // Do Until rs.EOF: rs.Delete: rs.MoveNext: Loop
            rs.delete_row();
            ++deleted;
            EXPECT_FALSE(rs.eof()) << how << ": the deleted row stays current until a move";
            EXPECT_NO_THROW(rs.move_next()) << how << " after deleting row " << deleted;
        }
        EXPECT_EQ(deleted, 3) << how;
        EXPECT_TRUE(rs.eof() && rs.bof()) << how << ": an emptied recordset is at both ends";
        EXPECT_EQ(rs.record_count(), 0) << how;
        // Counts through SQL as well, so the result does not rest on what the recordset itself
        // believes it has deleted.
        EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(0)) << how;
    }
}

// For each case the cursor is put on a row, that row is deleted, a row may be added, and only then
// does the cursor move. The neighbours must therefore be found from the place of a row that no
// longer exists.
TEST_F(DaoFixture, move_after_a_delete_reaches_the_neighbours_of_the_deleted_row) {
    struct Case {
        const char* how;
        const char* deleted;       // name of the row deleted
        const char* added;         // row added after the deletion (nullptr: none)
        bool by_other;             // deleted through a second recordset
        Names next, previous;      // from the deleted row: MoveNext to EOF / MovePrevious to BOF
    };
    // By name the rows run a b c d e, so from the deleted c the walk forward gives d e and the
    // walk back b a. An added "aa" sorts between a and b and shows up only on the way back, while
    // "zz" shows up only on the way forward. In stored order d a e c b a new row goes to the end,
    // so "zz" follows b.
    const Case cases[] = {
        {"table", "c", nullptr, false, {"b"}, {"e", "a", "d"}},   // stored order d a e c b
        {"nome", "c", nullptr, false, {"d", "e"}, {"b", "a"}},
        {"nome", "c", "aa", false, {"d", "e"}, {"b", "aa", "a"}},
        {"nome", "c", "zz", false, {"d", "e", "zz"}, {"b", "a"}},
        {"table", "c", "zz", false, {"b", "zz"}, {"e", "a", "d"}},
        {"nome", "c", nullptr, true, {"d", "e"}, {"b", "a"}},
        {"table", "c", nullptr, true, {"b"}, {"e", "a", "d"}},
        {"nome", "e", nullptr, false, {}, {"d", "c", "b", "a"}},
        {"nome", "a", nullptr, true, {"b", "c", "d", "e"}, {}},
    };
    for (const auto& c : cases) {
        db.execute("DELETE FROM squadre");
        add_teams({{"d", 4}, {"a", 1}, {"e", 5}, {"c", 3}, {"b", 2}});
        // Moves before it reads, because the cursor still stands on the deleted row. It stops at
        // BOF, so the names come out nearest first.
        auto reversed = [&](Recordset& rs) {
            Names out;
            for (rs.move_previous(); !rs.bof(); rs.move_previous()) out.push_back(rs.value("nome").to_text());
            return out;
        };
        // One walk uses up both the deletion and the cursor, so each direction gets a freshly
        // filled table and a new recordset.
        for (bool forward : {true, false}) {
            db.execute("DELETE FROM squadre");
            add_teams({{"d", 4}, {"a", 1}, {"e", 5}, {"c", 3}, {"b", 2}});
            auto rs = open(c.how);
            // A second recordset on the name index does the Seek, since rs may have no index set.
            // Its bookmark is then used to place rs on the same row, which works because both are
            // open on the same table.
            auto order = open("nome");
            ASSERT_TRUE(order.seek("=", {c.deleted}));
            rs.set_bookmark(order.bookmark());
            if (c.by_other) {
                // The row disappears under rs without rs being told; its next move must still find
                // the neighbours.
                order.delete_row();
            } else {
                rs.delete_row();
            }
            // Added after the deletion and before the move, so neighbours worked out at the time
            // of the deletion would give a wrong list.
            if (c.added) add_teams({{c.added, 9}});
            std::string what = std::string(c.how) + " deleting " + c.deleted + (c.added ? std::string(" adding ") + c.added : "") +
                               (c.by_other ? " elsewhere" : "");
            if (forward) {
                // rest_of reads from the current row, so the step off the deleted row has to come
                // first.
                rs.move_next();
                EXPECT_EQ(rest_of(rs, "nome"), c.next) << what;
            } else {
                EXPECT_EQ(reversed(rs), c.previous) << what;
            }
        }
    }
}

TEST_F(DaoFixture, edits_keep_the_cursor_where_dao_keeps_it) {
    add_teams({{"a", 1}, {"c", 3}, {"e", 5}});
    auto rs = open("nome");
    // Both fields are bound once and used to the end of the test. Each later check reads them
    // after the cursor or the buffer has changed, so a Field that kept a copy of its first value
    // would fail.
    Field name = rs.field("nome");
    Field points = rs.field("punti");
    rs.move_next();   // c
    // Edit of the index key: the row moves to its new place and stays current.
    rs.edit();
    name.set("z");
    rs.update();
    EXPECT_EQ(name.value(), Value("z"));
    // Positions count from 0 in index order: with c renamed to z the order is a e z, so the row
    // now stands at 2.
    EXPECT_EQ(rs.absolute_position(), 2);
    // The step back must start from the new place and reach e; from the old place of c it would
    // reach a.
    rs.move_previous();
    EXPECT_EQ(name.value(), Value("e"));
    // CancelUpdate restores the row's values and keeps the position.
    rs.edit();
    points.set(99);
    // Between edit and update the bound field reads the pending 99, not the stored 5.
    EXPECT_EQ(points.value(), Value(99));
    rs.cancel_update();
    EXPECT_EQ(points.value(), Value(5));
    EXPECT_EQ(name.value(), Value("e"));
    // AddNew: bound fields read and write the new row's buffer; after Update
    // the row current before AddNew is current again; LastModified reaches the new one.
    rs.add_new();
    // The new row's buffer starts out as Null and does not inherit the name of e, the row that was
    // current.
    EXPECT_TRUE(name.is_null());
    name.set("b");
    points.set(2);
    EXPECT_EQ(name.value(), Value("b"));
    rs.update();
    EXPECT_EQ(name.value(), Value("e"));
    EXPECT_EQ(rs.record_count(), 4);
    rs.set_bookmark(rs.last_modified());
    EXPECT_EQ(name.value(), Value("b"));
    // The order is now a b e z, which puts the new row at position 1.
    EXPECT_EQ(rs.absolute_position(), 1);
    // AddNew then CancelUpdate: nothing written, position kept.
    rs.add_new();
    name.set("q");
    rs.cancel_update();
    EXPECT_EQ(name.value(), Value("b"));
    EXPECT_EQ(rs.record_count(), 4);
    // Bound fields at EOF and BOF: no current record, never stale data.
    rs.move_last();
    rs.move_next();
    EXPECT_EQ(error_code_of([&] { name.value(); }), err::no_current_record);
    rs.move_first();
    rs.move_previous();
    EXPECT_EQ(error_code_of([&] { points.value(); }), err::no_current_record);
    EXPECT_EQ(error_code_of([&] { rs.bookmark(); }), err::no_current_record);
}

// The number is read before update and compared after it, so a counter that was only assigned on
// saving, or that changed on saving, would fail.
TEST_F(DaoFixture, a_counter_is_readable_after_add_new_and_equals_the_stored_value) {
    auto rs = db.open_table("cal");
    for (int i = 1; i <= 3; ++i) {
        rs.add_new();
        Value id = rs.value("ID");
        rs.set("c1", "x");
        rs.update();
        // After update the row that was current before add_new is current again, so the new row
        // has to be reached by its bookmark before its ID is read back.
        rs.set_bookmark(rs.last_modified());
        EXPECT_EQ(id, Value(i)) << "AddNew assigns the next number at once";
        EXPECT_EQ(rs.value("ID"), id);
    }
}

TEST_F(DaoFixture, moves_beyond_the_ends_and_on_an_empty_table) {
    auto empty = db.open_table("squadre");
    EXPECT_TRUE(empty.eof() && empty.bof());
    EXPECT_EQ(empty.record_count(), 0);
    EXPECT_EQ(empty.absolute_position(), -1);
    // On an empty table even a move towards an end is an error, unlike on a filled one, where a
    // long move stops at BOF or EOF.
    for (auto move : std::vector<std::function<void()>>{[&] { empty.move_next(); }, [&] { empty.move_previous(); },
                                                        [&] { empty.move(3); }, [&] { empty.move_last(); }})
        EXPECT_EQ(error_code_of(move), err::no_current_record);
    add_teams({{"a", 1}, {"b", 2}, {"c", 3}});
    auto rs = open("nome");
    struct Case { std::int64_t from; std::int64_t rows; const char* lands; };   // from -1: BOF, 3: EOF
    // With three rows, BOF counts as place -1 and EOF as place 3, and the result is from plus rows
    // cut off at those two. So -1 plus 1 lands on a at 0, 3 minus 3 also lands on a, and 3 minus
    // 10 stops at BOF.
    const Case cases[] = {
        {0, 2, "c"}, {0, 3, "EOF"}, {0, 100, "EOF"}, {2, -2, "a"}, {2, -3, "BOF"}, {1, -100, "BOF"},
        {-1, 1, "a"}, {-1, 4, "EOF"}, {3, -1, "c"}, {3, -3, "a"}, {3, -10, "BOF"},
    };
    for (const auto& c : cases) {
        // The two ends are reached by stepping off the first or last row; set_absolute_position is
        // used only for the places 0 to 2 that hold a row.
        if (c.from < 0) { rs.move_first(); rs.move_previous(); }
        else if (c.from >= 3) { rs.move_last(); rs.move_next(); }
        else rs.set_absolute_position(c.from);
        rs.move(c.rows);
        // The ends are asked about first, because reading a value there throws.
        std::string got = rs.eof() ? "EOF" : rs.bof() ? "BOF" : rs.value("nome").to_text();
        EXPECT_EQ(got, c.lands) << "from " << c.from << " move " << c.rows;
    }
}

TEST_F(DaoFixture, seek_compares_keys_as_the_index_does) {
    // Names that differ only by case, three rows with equal points and a Null name give the
    // operators ties and edges to choose between.
    add_teams({{"Roma", 1}, {"roma", 2}, {"Città", 3}, {"Milan", 3}, {"Inter", 3}, {nullptr, 4}, {"Lazio", 5}});
    struct Case { const char* index; const char* op; std::vector<Value> keys; const char* found; };
    // On "punti" the rows with 3 are Città, Milan, Inter in stored order: "=" takes the first,
    // "<=" the last, and 2.6 is rounded to 3 before the search. On "pn" they are sorted by name,
    // so "<=" gives Milan instead. A key list shorter than the index compares only its leading
    // fields: ">" with 3 alone skips all three rows and lands on the Null name with 4 points. On
    // names case is ignored, but accents and trailing spaces count.
    const Case cases[] = {
        {"nome", "=", {"ROMA"}, "Roma"},        {"nome", "=", {"citta"}, nullptr},
        {"nome", "=", {"CITTÀ"}, "Città"},       {"nome", "=", {"Roma "}, nullptr},
        {"nome", "=", {Value()}, "<null>"},      {"nome", ">=", {"M"}, "Milan"},
        {"nome", "<", {"M"}, "Lazio"},           {"nome", ">", {"roma"}, nullptr},
        {"punti", "=", {3}, "Città"},            {"punti", "=", {"3"}, "Città"},
        {"punti", "=", {2.6}, "Città"},          {"punti", ">", {3}, "<null>"},
        {"punti", "<=", {3}, "Inter"},           {"pn", "=", {3}, "Città"},
        {"pn", "=", {3, "milan"}, "Milan"},      {"pn", ">=", {3, "J"}, "Milan"},
        {"pn", ">", {3}, "<null>"},              {"pn", "<", {3}, "roma"},
        {"pn", "<=", {3}, "Milan"},
    };
    auto rs = db.open_table("squadre");
    for (const auto& c : cases) {
        rs.set_index(c.index);
        std::string what = std::string(c.index) + " " + c.op + " " + c.keys[0].debug_string();
        EXPECT_EQ(rs.seek(c.op, c.keys), c.found != nullptr) << what;
        EXPECT_EQ(rs.no_match(), c.found == nullptr) << what;
        if (c.found) {
            Value v = rs.value("nome");
            EXPECT_EQ(v.is_null() ? "<null>" : v.to_text(), c.found) << what;
        } else {
            // A Seek without a match leaves no current row, so a caller has to test no_match
            // before it reads.
            EXPECT_EQ(error_code_of([&] { rs.value("nome"); }), err::no_current_record) << what;
        }
    }
    // A key that is not a number, on a number index: a type mismatch, never a Null key.
    rs.set_index("punti");
    // Puts a Null into the number index. A bad key mistaken for Null would now find this row
    // instead of merely missing.
    db.execute("UPDATE squadre SET punti = NULL WHERE nome = 'Lazio'");
    for (const Value& bad : {Value("abc"), Value("")})
        EXPECT_EQ(error_code_of([&] { rs.seek("=", {bad}); }), err::type_mismatch) << bad.debug_string();
    EXPECT_EQ(error_code_of([&] { rs.seek("=", {3, "x", 1}); }), err::type_mismatch) << "more keys than index fields";
}

// ---------------------------------------------------------------- values

TEST_F(DaoFixture, values_keep_their_type_rules_on_write_and_read_back) {
    // A Required field in the same table means that every row written below needs a value in it,
    // whichever field the case is about.
    FieldDef req = FieldDef::text("req");
    req.required = true;
    db.create_table(TableDef{"v"}
                        .add(FieldDef::of("y", FieldType::Byte))
                        .add(FieldDef::of("i", FieldType::Integer))
                        .add(FieldDef::of("l", FieldType::Long))
                        .add(FieldDef::of("s", FieldType::Single))
                        .add(FieldDef::of("d", FieldType::Double))
                        .add(FieldDef::of("b", FieldType::Boolean))
                        .add(FieldDef::of("dt", FieldType::Date))
                        .add(FieldDef::text("t", 5))
                        .add(req));
    using qd::rt::Date;
    // An error of 0 means the value must be accepted and read back as stored. With any other code
    // the stored member is not looked at.
    struct Case { const char* field; Value in; Value stored; int error; };
    // Numbers are rounded before the range check: 255.4 fits a Byte as 255, while 255.6 becomes
    // 256 and overflows. Dates count days with 1900-01-01 as day 2, so 2.9 loses its fraction and
    // gives that day. Two-digit years split between 29, read as 2029, and 30, read as 1930. True
    // is stored as -1. The text limit counts characters, not bytes: "àèìòù" fits in 5 although it
    // takes 10 bytes in UTF-8. Empty text becomes Null in a number field but is an error in a Date
    // field.
    const Case cases[] = {
        {"y", 0, 0, 0},                           {"y", 255, 255, 0},
        {"y", 256, Value(), err::numeric_overflow}, {"y", -1, Value(), err::numeric_overflow},
        {"y", 255.4, 255, 0},                     {"y", 255.6, Value(), err::numeric_overflow},
        {"y", "256", Value(), err::numeric_overflow},
        {"i", -32768, -32768, 0},                 {"l", 2147483647, 2147483647, 0},
        {"l", "1e3", 1000, 0},                    {"l", "", Value(), 0},
        {"l", Date{2012, 8, 26}, 41147, 0},
        {"s", 1.1, static_cast<double>(1.1f), 0}, {"s", "12,5", 12.5, 0},
        {"s", 1e39, Value(), err::numeric_overflow},
        {"d", "12,5", 12.5, 0},                   {"d", " 12.5 ", 12.5, 0},
        {"d", "1.234,5", 1234.5, 0},              {"d", "", Value(), 0},
        {"b", -1, -1, 0},                         {"b", 1, -1, 0},
        {"b", 0.0, 0, 0},                         {"b", "Vero", -1, 0},
        {"b", "x", Value(), err::type_conversion},
        {"dt", Date{1800, 1, 1}, Date{1800, 1, 1}, 0},
        {"dt", Date{100, 1, 1}, Date{100, 1, 1}, 0},
        {"dt", Date{9999, 12, 31}, Date{9999, 12, 31}, 0},
        {"dt", "01/01/30", Date{1930, 1, 1}, 0},  {"dt", "31/12/29", Date{2029, 12, 31}, 0},
        {"dt", 2.9, Date{1900, 1, 1}, 0},         {"dt", "", Value(), err::type_conversion},
        {"t", "abcde", "abcde", 0},               {"t", "àèìòù", "àèìòù", 0},
        {"t", "abcdef", Value(), err::field_too_small},
        {"t", 3.5, "3,5", 0},
        {"req", Value(), Value(), err::required_null},
    };
    for (const auto& c : cases) {
        auto rs = db.open_table("v");
        rs.add_new();
        // Filled in first so that update can succeed for the other fields; the "req" case then
        // tries to replace it with Null.
        rs.set("req", "r");
        // try_set hands back the error code instead of throwing, with 0 for success.
        int rc = rs.field(c.field).try_set(c.in);
        std::string what = std::string(c.field) + " <- " + c.in.debug_string();
        EXPECT_EQ(rc, c.error) << what;
        // After a refused value the new row is dropped unsaved; the next case opens a recordset of
        // its own.
        if (rc != 0) continue;
        rs.update();
        rs.set_bookmark(rs.last_modified());
        EXPECT_EQ(rs.value(c.field), c.stored) << what << " read " << rs.value(c.field).debug_string();
    }
    auto rs = db.open_table("v");
    rs.add_new();
    // Null in a Required field is refused in two places: when it is set, as in the last case
    // above, and here on update when the field was never touched.
    EXPECT_EQ(error_code_of([&] { rs.update(); }), err::required_null) << "Update with a Required field left Null";
    // The failed update leaves the new row pending, so a caller can still fill in the field and
    // retry, or cancel.
    EXPECT_EQ(rs.edit_mode(), EditMode::AddNew);
    rs.cancel_update();
}

TEST_F(DaoFixture, dates_from_expressions_convert_back_to_dates) {
    db.create_table(TableDef{"archivio"}.add(FieldDef::of("data", FieldType::Date)).add(FieldDef::text("squadra")));
    using qd::rt::Date;
    auto rs = db.open_table("archivio");
    // The last date lies before 1899-12-30, the day numbered 0, so its day number is negative. The
    // min and BETWEEN checks below depend on such dates sorting and converting correctly.
    for (Date d : {Date{2012, 9, 2}, Date{2011, 12, 31}, Date{1899, 12, 1}}) {
        rs.add_new();
        rs.set("data", d);
        rs.set("squadra", "x");
        rs.update();
    }
    // max and min are expressions, not columns, so the check goes through to_date. The plain
    // column further down is compared directly with a Date value.
    EXPECT_EQ(db.scalar("SELECT max(data) FROM archivio").to_date(), std::optional<Date>(Date{2012, 9, 2}));
    EXPECT_EQ(db.scalar("SELECT min(data) FROM archivio").to_date(), std::optional<Date>(Date{1899, 12, 1}));
    EXPECT_EQ(db.scalar("SELECT data FROM archivio WHERE data = ?", {Date{2011, 12, 31}}), Value(Date{2011, 12, 31}));
    // 2011-12-31 and 1899-12-01 lie in the range and 2012-09-02 does not, which gives 2.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM archivio WHERE data BETWEEN ? AND ?", {Date{1899, 1, 1}, Date{2012, 1, 1}}), Value(2));
    auto q = db.open_query("SELECT max(data) AS ultima FROM archivio GROUP BY squadra");
    EXPECT_EQ(q.value("ultima").to_date(), std::optional<Date>(Date{2012, 9, 2}));
    // The whole part is day 2 and the half is a time of day, which the conversion to a date drops.
    EXPECT_EQ(Value(2.5).to_date(), std::optional<Date>(Date{1900, 1, 1}));
    EXPECT_EQ(Value("abc").to_date(), std::nullopt);
    EXPECT_EQ(Value().to_date(), std::nullopt);
}

// ---------------------------------------------------------------- queries

TEST_F(DaoFixture, queries_compare_and_sort_text_by_the_engine_rules) {
    add_teams({{"roma", 1}, {"Àlba", 2}, {"ROMA", 3}, {"Bari", 4}, {"alba", 5}, {"Zeta", 6}});
    struct Case { const char* sql; Names expected; };
    // Text compares without regard to case but with regard to accents. So roma and ROMA form one
    // group, counted as 2, while alba and Àlba stay apart though they sort side by side. A
    // comparison by bytes would lose Bari and ROMA from the rows above 'b'. Where names tie,
    // sorting on punti as well fixes the order: roma has 1 point and ROMA 3.
    const Case cases[] = {
        {"SELECT nome AS n FROM squadre ORDER BY n, punti", {"alba", "Àlba", "Bari", "roma", "ROMA", "Zeta"}},
        {"SELECT n FROM (SELECT nome AS n, punti FROM squadre) ORDER BY n, punti", {"alba", "Àlba", "Bari", "roma", "ROMA", "Zeta"}},
        {"SELECT nome AS n FROM squadre WHERE punti < 3 UNION SELECT nome FROM squadre WHERE punti > 4 ORDER BY 1",
         {"alba", "Àlba", "roma", "Zeta"}},
        {"SELECT ucase(nome) COLLATE JET AS n FROM squadre GROUP BY 1 ORDER BY 1", {"ALBA", "ÀLBA", "BARI", "ROMA", "ZETA"}},
        {"SELECT min(nome) AS n FROM squadre GROUP BY nome ORDER BY nome", {"alba", "Àlba", "Bari", "roma", "Zeta"}},
        {"SELECT DISTINCT nome AS n FROM squadre WHERE nome LIKE 'r*'", {"roma"}},
        {"SELECT max(nome) AS n FROM squadre", {"Zeta"}},
        {"SELECT nome AS n FROM squadre WHERE nome > 'b' AND nome < 'S' ORDER BY punti", {"roma", "ROMA", "Bari"}},
        {"SELECT nome AS n FROM squadre WHERE 'ROMA' = nome ORDER BY punti", {"roma", "ROMA"}},
        {"SELECT nome AS n FROM squadre WHERE nome IN ('ALBA', 'zeta') ORDER BY punti", {"alba", "Zeta"}},
        {"SELECT count(*) AS n FROM squadre GROUP BY nome ORDER BY nome", {"1", "1", "1", "2", "1"}},
    };
    // all_of reads the column called n, so each statement has to give its result that name; in the
    // UNION the first SELECT supplies it.
    for (const auto& c : cases) EXPECT_EQ(all_of(db.open_query(c.sql), "n"), c.expected) << c.sql;
}

TEST_F(DaoFixture, like_brackets_make_wildcards_literal_and_val_reads_numbers) {
    struct Case { const char* sql; Value expected; };
    // A wildcard inside brackets stands for itself: 'a[*]b' matches 'a*b' but not 'axb'. Outside
    // brackets # matches a digit, and ranges ignore case and accents. val skips spaces, so ' 1 2'
    // is 12, and stops at the first character it cannot use: '-3,5' gives -3, although a Double
    // field takes "12,5" as 12.5.
    const Case cases[] = {
        {"SELECT 'a[b' LIKE 'a[[]b'", 1},   {"SELECT 'a*b' LIKE 'a[*]b'", 1},  {"SELECT 'axb' LIKE 'a[*]b'", 0},
        {"SELECT '5#' LIKE '5[#]'", 1},     {"SELECT '57' LIKE '5[#]'", 0},    {"SELECT 'a?' LIKE 'a[?]'", 1},
        {"SELECT 'ab' LIKE 'a[?]'", 0},     {"SELECT 'a]' LIKE 'a]'", 1},      {"SELECT 'A-1' LIKE '[a-c]-#'", 1},
        {"SELECT 'è' LIKE '[a-z]'", 1},     {"SELECT '' LIKE '*'", 1},         {"SELECT 'x' LIKE ''", 0},
        {"SELECT val('1e3')", 1000.0},      {"SELECT val(NULL)", Value()},     {"SELECT val(' 1 2')", 12.0},
        {"SELECT val('-3,5')", -3.0},       {"SELECT val('&H10')", 16.0},      {"SELECT val('abc')", 0.0},
    };
    Database& d = db;
    // The second scalar call belongs to the failure message and runs only when the comparison
    // fails.
    for (const auto& c : cases) EXPECT_EQ(d.scalar(c.sql), c.expected) << c.sql << " gave " << d.scalar(c.sql).debug_string();
}

TEST_F(DaoFixture, query_recordsets_move_by_position_and_bookmark) {
    add_teams({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
    // The parameter 2 leaves d, c and b, in that order because the points descend. A query
    // recordset opens on its first row, here d.
    auto q = db.open_query("SELECT nome, punti FROM squadre WHERE punti >= ? ORDER BY punti DESC", {2});
    EXPECT_EQ(q.record_count(), 3);
    EXPECT_EQ(q.value("nome"), Value("d"));
    q.move(2);
    EXPECT_EQ(q.value("nome"), Value("b"));
    EXPECT_EQ(q.absolute_position(), 2);
    Bookmark b = q.bookmark();
    q.move(5);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(error_code_of([&] { q.value("nome"); }), err::no_current_record);
    // From EOF one step back is the last row, however far beyond the end the move had aimed.
    q.move_previous();
    EXPECT_EQ(q.value("nome"), Value("b"));
    q.set_absolute_position(0);
    EXPECT_EQ(q.value("punti"), Value(4));
    q.set_bookmark(b);
    EXPECT_EQ(q.value("nome"), Value("b"));
    // From position 2, three steps back come to -1, which is BOF. A further step back from there
    // is an error rather than a second stop at BOF.
    q.move(-3);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(error_code_of([&] { q.move_previous(); }), err::no_current_record);
    // The cursor is at BOF here, yet the answer is read_only and not no_current_record: the kind
    // of recordset decides before the position does.
    EXPECT_EQ(error_code_of([&] { q.delete_row(); }), err::read_only);
}

// ---------------------------------------------------------------- transactions

TEST_F(DaoFixture, recordsets_opened_before_a_rollback_keep_seeing_the_table) {
    add_teams({{"a", 1}, {"b", 2}});
    // All three kinds are opened before the first begin and used until after the rollbacks, so
    // none may hold on to a state of the table that a rollback has undone.
    auto table = open("table");
    auto indexed = open("nome");
    auto chosen = db.open_select("squadre", "punti > ?", "nome", {0});
    db.begin();
    add_teams({{"c", 3}});
    chosen.move_first();
    chosen.delete_row();   // a
    db.begin();            // nested: a savepoint
    add_teams({{"d", 4}});
    db.rollback();         // only d goes
    // At this point b and c are left: the inner rollback took back d but kept the addition and the
    // deletion of the outer transaction.
    EXPECT_EQ(table.record_count(), 2) << "c added, a deleted";
    db.rollback();         // everything goes
    EXPECT_EQ(db.transaction_depth(), 0);
    EXPECT_EQ(all_of(table, "nome"), (Names{"a", "b"}));
    EXPECT_EQ(all_of(chosen, "nome"), (Names{"a", "b"})) << "the row deleted in the transaction is back";
    // Writes after the rollback, through a new recordset, reach the old ones.
    add_teams({{"e", 5}});
    db.execute("UPDATE squadre SET nome = 'B2' WHERE nome = 'b'");
    EXPECT_EQ(all_of(table, "nome"), (Names{"a", "B2", "e"}));
    EXPECT_EQ(all_of(indexed, "nome"), (Names{"a", "B2", "e"}));
    EXPECT_EQ(table.record_count(), 3);
    // An exception inside a Transaction guard rolls back.
    try {
        // The guard is declared before rs, so while the exception unwinds the recordset is
        // destroyed first and the guard rolls back after it. Both happen before the catch block is
        // entered.
        Transaction tx(db);
        add_teams({{"f", 6}});
        auto rs = db.open_table("cal");
        rs.add_new();
        rs.set("c1", "x");
        rs.update();
        throw std::runtime_error("failure in the middle");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db.transaction_depth(), 0);
    // The three rows are a, B2 and e; f went with the guard, and so did the row in "cal", so one
    // rollback covers both tables.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(3));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM cal"), Value(0));
    EXPECT_EQ(all_of(indexed, "nome"), (Names{"a", "B2", "e"}));
}

// ---------------------------------------------------------------- files

namespace {

// Runs `body` in a child process that signals readiness through a pipe and
// then waits to be killed (or exits by itself when `body` returns false).
pid_t child_holding(const std::function<bool()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        bool stay = false;
        try {
            stay = body();
        } catch (...) {
            // _exit ends the child at once. A return or a normal exit would let it carry on with
            // the parent's tests or run the cleanup inherited from the parent.
            _exit(3);
        }
        char ok = 'k';
        // The byte goes out only after body has finished, so when the parent reads it the child
        // already holds whatever body opened.
        if (write(fds[1], &ok, 1) != 1) _exit(4);
        // Objects that body allocated and did not delete are not destroyed here, which is how a
        // case gets a process that ends without closing its database.
        if (!stay) _exit(0);
        // pause returns after a signal has been handled, so it has to be called again until the
        // kill comes.
        for (;;) pause();
    }
    // The parent must close its own writing end. Otherwise the read below would wait forever for a
    // child that ended without writing, as the pipe would still have a writer.
    close(fds[1]);
    char c = 0;
    // No byte means that body threw or the write failed. The pid is negated so that the caller
    // sees the failure but can still wait for that child.
    if (read(fds[0], &c, 1) != 1) pid = -pid;
    close(fds[0]);
    return pid;
}

// SIGKILL cannot be caught, so the child closes nothing itself. Waiting for it ensures that it has
// ended before the caller looks at the files.
void kill_and_wait(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace

TEST(DaoFiles, exclusive_open_is_refused_while_another_process_holds_the_file_shared) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca0002.mdb";
    { auto db = Database::create(p); db.create_table(TableDef{"t"}.add(FieldDef::text("a"))); }
    pid_t pid = child_holding([&] {
        // Allocated and not deleted, because a local object would be closed when the lambda
        // returns, before the parent has checked anything.
        new Database(Database::open(p));   // held until killed
        return true;
    });
    ASSERT_GT(pid, 0);
    OpenOptions ex;
    ex.exclusive = true;
    EXPECT_EQ(error_code_of([&] { Database::open(p, ex); }), err::file_in_use);
    EXPECT_EQ(error_code_of([&] { delete_database(p); }), err::file_in_use);
    // The returned Database is a temporary and is closed at the end of this statement, so it does
    // not stand in the way of the exclusive open below.
    EXPECT_NO_THROW(Database::open(p)) << "shared opens coexist across processes";
    kill_and_wait(pid);
    EXPECT_NO_THROW(Database::open(p, ex)) << "the lock went with the killed holder";
}

TEST(DaoFiles, a_lock_file_left_by_a_crashed_process_does_not_lock_the_database) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca0003.mdb";
    { auto db = Database::create(p); db.create_table(TableDef{"t"}.add(FieldDef::text("a"))); }
    const fs::path ldb = dir.path() / "ca0003.ldb";
    struct Case { const char* how; bool exclusive; bool in_transaction; bool killed; };
    const Case cases[] = {
        {"killed while open exclusively", true, false, true},
        {"killed while open shared", false, false, true},
        {"killed inside a transaction", false, true, true},
        {"exited without closing", true, true, false},
    };
    for (const auto& c : cases) {
        pid_t pid = child_holding([&] {
            OpenOptions o;
            o.exclusive = c.exclusive;
            auto* db = new Database(Database::open(p, o));   // never closed
            if (c.in_transaction) {
                db->begin();
                // Left uncommitted on purpose; the count of 0 further down shows that neither a
                // kill nor an exit may bring this row into the table.
                db->execute("INSERT INTO t (a) VALUES ('lost')");
            }
            // False makes child_holding end the child by _exit right after its signal, with the
            // database still open.
            return c.killed;
        });
        ASSERT_GT(pid, 0) << c.how;
        if (c.killed) {
            kill_and_wait(pid);
        } else {
            // This child ends by itself, so it is only waited for and not killed.
            int status = 0;
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(fs::exists(ldb)) << c.how << ": the crashed holder left its lock file";
        OpenOptions ex;
        ex.exclusive = true;
        {
            // The inner scope closes this exclusive holder before compact_database runs on the
            // same file.
            Database db;
            EXPECT_NO_THROW(db = Database::open(p, ex)) << c.how;
            // If the open failed, that is already reported, and scalar would be called on a
            // database that is not open.
            if (db.is_open()) {
                EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), Value(0)) << c.how << ": the open transaction is lost";
            }
        }
        EXPECT_NO_THROW(compact_database(p)) << c.how;
        EXPECT_NO_THROW(delete_database(dir.path() / "missing.mdb"));
        // The stale file must be gone by the end of each case; otherwise the check that the next
        // child left one could be met by the old file.
        EXPECT_FALSE(fs::exists(ldb)) << c.how << ": the next holder removes the stale lock file";
    }
    // A lock file copied along with the database (any content) does not lock it either.
    { std::ofstream(ldb) << "stale lock of another machine"; }
    OpenOptions ex;
    ex.exclusive = true;
    // The temporary is closed at the end of the statement, so the deletion that follows finds no
    // holder in this process.
    EXPECT_NO_THROW(Database::open(p, ex));
    EXPECT_NO_THROW(delete_database(p));
    EXPECT_FALSE(fs::exists(p));
}

namespace {

// Whether another process can open `p` exclusively now.
bool another_process_opens_alone(const fs::path& p) {
    // When the open is refused, body throws, the child ends without sending its byte, and
    // child_holding gives a negative pid. That sign is the whole answer of this function.
    const pid_t pid = child_holding([&] {
        OpenOptions ex;
        ex.exclusive = true;
        // Closed again within this statement, before the child signals, so the check leaves no
        // lock behind for the caller.
        Database::open(p, ex);
        return false;
    });
    int status = 0;
    // The child is waited for on both outcomes; after a refused open its number is the negated
    // one.
    waitpid(pid > 0 ? pid : -pid, &status, 0);
    return pid > 0;
}

}  // namespace

// The last close of a database removes the lock file it holds, and only
// that one: where the archive folder was renamed and a copy put in its
// place (or the lock file renamed away), a lock file of the same name is
// another holder's, of another process or of this one; it stays and keeps
// locking. The closing holder's own lock file goes from the folder it was
// made in, under whatever name that folder has now.
TEST(DaoFiles, a_close_removes_only_the_lock_file_it_holds) {
    struct Case {
        const char* how;
        const char* moved;   // "": nothing; "folder": renamed and copied back; "file": the lock file renamed away
        bool holder_in_this_process;
    };
    const Case cases[] = {
        {"nothing moved", "", false},
        {"the folder renamed and copied, the copy opened by another process", "folder", false},
        {"the folder renamed and copied, the copy opened by this process", "folder", true},
        {"the lock file renamed away, the database opened by another process", "file", false},
    };
    for (const Case& c : cases) {
        qd::test::TempDir dir;
        const fs::path folder = dir.path() / "archivi";
        const fs::path renamed = dir.path() / "archivi-old";
        const fs::path p = folder / "ca0004.mdb";
        const fs::path ldb = folder / "ca0004.ldb";
        fs::create_directory(folder);
        { auto db = Database::create(p); db.create_table(TableDef{"t"}.add(FieldDef::text("a"))); }
        // This shared holder makes the lock file that is then moved, copied or left alone, and its
        // close is what the test is about.
        auto first = Database::open(p);
        ASSERT_TRUE(fs::exists(ldb)) << c.how;
        const std::string moved = c.moved;
        if (moved == "folder") {
            fs::rename(folder, renamed);
            // The copy includes the lock file, so one of the same name now lies at ldb that first
            // did not make. The one first holds is in the renamed folder.
            fs::copy(renamed, folder, fs::copy_options::recursive);
        } else if (moved == "file") {
            // first keeps its lock file under the new name, and the name ldb is free for the next
            // opener to make its own.
            fs::rename(ldb, folder / "ca0004.ldb.kept");
        }
        // Declared outside the branch so that, when this process is the other holder, the database
        // stays open until the explicit close near the end.
        Database second;
        pid_t holder = 0;
        if (!moved.empty()) {
            if (c.holder_in_this_process) {
                second = Database::open(p);
            } else {
                holder = child_holding([&] {
                    new Database(Database::open(p));   // held until killed
                    return true;
                });
                ASSERT_GT(holder, 0) << c.how;
            }
            // Makes sure that the second holder really locks the database before first is closed;
            // without this the same check after the close would prove little.
            EXPECT_FALSE(another_process_opens_alone(p)) << c.how << ": the database is held again";
        }
        first.close();
        if (moved.empty()) {
            EXPECT_FALSE(fs::exists(ldb)) << c.how << ": the close removes its lock file";
            EXPECT_TRUE(another_process_opens_alone(p)) << c.how;
            continue;
        }
        // Only in the folder cases does first have a database and a lock file under another path,
        // and both are checked there.
        if (moved == "folder") {
            EXPECT_FALSE(fs::exists(renamed / "ca0004.ldb")) << c.how << ": the close removes its own lock file";
            EXPECT_TRUE(another_process_opens_alone(renamed / "ca0004.mdb")) << c.how;
        }
        EXPECT_TRUE(fs::exists(ldb)) << c.how << ": the other holder's lock file stays";
        EXPECT_FALSE(another_process_opens_alone(p)) << c.how << ": and keeps the database held";
        // A holder of 0 means that no child was started, and kill with pid 0 would signal the
        // test's own process group.
        if (holder > 0) kill_and_wait(holder);
        // Where a child was the holder, second was never opened and there is nothing to close.
        second.close();
        EXPECT_TRUE(another_process_opens_alone(p)) << c.how;
        // Checked only where the last holder closed normally, as a killed child does no cleanup of
        // its own.
        if (c.holder_in_this_process) EXPECT_FALSE(fs::exists(ldb)) << c.how << ": the last holder's close removes it";
    }
}

TEST(DaoFiles, names_differing_only_by_case_resolve_to_one_file_deterministically) {
    qd::test::TempDir dir;
    for (const char* name : {"dbTMP.mdb", "Dbtmp.mdb"}) {   // two files as copied from another system
        // Each file is made under a neutral name and then renamed, because create refuses a name
        // that differs from an existing one only by case, as checked below. The test needs a file
        // system that keeps both names apart.
        auto db = Database::create(dir.path() / "scratch.mdb");
        // The table is named after its file, so the check after opening can ask for it by the name
        // of the file expected.
        db.create_table(TableDef{name}.add(FieldDef::text("a")));
        db.close();
        fs::rename(dir.path() / "scratch.mdb", dir.path() / name);
    }
    EXPECT_EQ(error_code_of([&] { Database::create(dir.path() / "DBTMP.MDB"); }), err::database_exists);
    struct Case { const char* asked; const char* opened; };
    // An exact name wins. Any other spelling goes to Dbtmp.mdb, which comes before dbTMP.mdb in
    // byte order, D being 68 and d 100; the choice must not depend on the order in which the
    // directory lists its files.
    const Case cases[] = {{"dbTMP.mdb", "dbTMP.mdb"}, {"Dbtmp.mdb", "Dbtmp.mdb"}, {"DBTMP.MDB", "Dbtmp.mdb"}, {"dbtmp.mdb", "Dbtmp.mdb"}};
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_case(dir.path() / c.asked), dir.path() / c.opened) << c.asked;
        // Opens by the name asked for, not by the resolved one, so open has to find the same file
        // as resolve_case.
        auto db = Database::open(dir.path() / c.asked);
        EXPECT_TRUE(db.has_table(c.opened)) << c.asked;
    }
}
