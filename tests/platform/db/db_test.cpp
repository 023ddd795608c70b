// Behaviour of the database layer: the engine's comparison rules, values and
// field rules, recordset navigation and editing, files and compaction.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <cstring>
#include <functional>
#include <iterator>

#include "platform/db/db.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::db;

namespace {

// An input that cannot be opened yields an empty string rather than an error, so compare the
// result with bytes read earlier from a file known to exist.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns a failure into a number so that one EXPECT_EQ can check both outcomes: 0 means that `f`
// returned normally, any other value is the code of the DbError it threw. Exceptions of other
// types are not caught here and fail the test that called it.
int error_code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.code();
    }
    return 0;
}

// Walks the recordset from its first row to the end in whatever order it currently has, so the
// result shows order as well as content. Null is written as "<null>" to keep it apart from an
// empty text.
std::vector<std::string> column_texts(Recordset rs, const std::string& field) {
    std::vector<std::string> out;
    // move_first on an empty recordset throws no_current_record, so an empty one must return
    // before the loop.
    if (rs.record_count() == 0) return out;
    for (rs.move_first(); !rs.eof(); rs.move_next()) {
        Value v = rs.value(field);
        out.push_back(v.is_null() ? "<null>" : v.to_text());
    }
    return out;
}

// A league-archive-like database: "squadre" with a non-unique index,
// "calendario" with a counter, a primary index and digit-named fields.
class DbFixture : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so every test starts from a new file with two empty
    // tables and counters that have given no number yet.
    void SetUp() override {
        path = dir.path() / "ca0001.mdb";
        db = Database::create(path, general_locale);
        TableDef teams{"squadre"};
        teams.add(FieldDef::text("squadre"));
        for (int i = 1; i <= 3; ++i) teams.add(FieldDef::of(std::string("cl").append(std::to_string(i)), FieldType::Long));
        // No uniqueness is asked for: several tests store names that differ only in case, which
        // this index holds as duplicates.
        teams.add_index("squadre", {"squadre"});
        db.create_table(teams);
        TableDef cal{"calendario"};
        cal.add(FieldDef::counter("ID"));
        // Names such as "c1" come before ordinals in the tests: the counter ID takes ordinal 0, so
        // "c1" is field 1 and "c7" is field 7.
        for (int i = 1; i <= 7; ++i) cal.add(FieldDef::text(std::string("c").append(std::to_string(i))));
        cal.add_index("ID", {"ID"}, true, true).add_index("c1", {"c1"});
        db.create_table(cal);
    }

    // Adds the row through a recordset of its own, so a recordset the test already holds does not
    // move and must notice the new row by itself. It cannot store a Null name; a test that needs
    // one adds the row by hand.
    void add_team(const std::string& name, long points) {
        auto rs = db.open_table("squadre");
        rs.add_new();
        rs.set("squadre", name);
        rs.set("cl1", points);
        rs.update();
    }

    // Declared before `db` on purpose: members are destroyed in reverse order, so the connection
    // closes before the folder object goes.
    qd::test::TempDir dir;
    fs::path path;
    Database db;
};

}  // namespace

// ---------------------------------------------------------------- text rules

TEST(JetText, collation_ignores_case_and_sorts_accents_with_their_letter) {
    // `sign` is the expected sign of jet_compare(a, b); the size of the result carries no meaning
    // and is not checked.
    struct Case { const char* a; const char* b; int sign; };
    // Case is ignored, and an accent counts only when the letters tie: "a" < "à" < "b", yet "Ábc"
    // < "abd" because the third letter decides first. Digits compare as text, so "10" comes before
    // "9". A space counts and sorts before letters ("a b" < "ab"), and "ß" equals "ss".
    const Case cases[] = {
        {"Milan", "MILAN", 0},      {"milan", "Milano", -1},   {"Inter", "juventus", -1},
        {"a", "à", -1},             {"à", "b", -1},            {"À", "à", 0},
        {"Ábc", "abd", -1},         {"10", "9", -1},           {"", "a", -1},
        {"a b", "ab", -1},          {"Zürich", "Zurigo", -1},  {"straße", "strasse", 0},
        {"Çaykur", "Caykur", 1},    {"1", "a", -1},            {"_x", "a", -1},
    };
    for (const auto& c : cases) {
        int r = jet_compare(c.a, c.b);
        int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
        // The swapped comparison must give the opposite sign, or 0 again for a tie. Sorting and
        // index lookups rely on this symmetry; an order that broke it could hide rows that are in
        // the index.
        EXPECT_EQ(-sign, [&] { int q = jet_compare(c.b, c.a); return q < 0 ? -1 : (q > 0 ? 1 : 0); }())
            << c.b << " vs " << c.a;
    }
}

// The first level of the order alone: letters compared without case or
// accents, which the full order uses only to break a tie.
TEST(JetText, letters_alone_compare_without_case_or_accents) {
    struct Case { const char* a; const char* b; int sign; };
    // "Málaga" < "Manchester" is settled by l before n, the accent playing no part. "Düssel" is
    // less than "Dusseldorf" because it is its beginning once the accent is dropped. "Çaykur" and
    // "Caykur" tie here, while the full order above puts the accented one after.
    const Case cases[] = {
        {"Málaga", "MALAGA", 0},     {"Má", "Ma", 0},          {"Málaga", "Manchester", -1},
        {"Évian", "Everton", 1},     {"Düssel", "Dusseldorf", -1}, {"Çaykur", "Caykur", 0},
        {"", "a", -1},               {"a b", "ab", -1},
    };
    for (const auto& c : cases) {
        const int r = jet_compare_letters(c.a, c.b);
        EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), c.sign) << c.a << " vs " << c.b;
        // Checked in both directions, as for the full order.
        const int q = jet_compare_letters(c.b, c.a);
        EXPECT_EQ(q < 0 ? -1 : (q > 0 ? 1 : 0), -c.sign) << c.b << " vs " << c.a;
    }
    // Where the letters tie, the full order still tells the accents apart.
    EXPECT_LT(jet_compare("Ma", "Má"), 0);
}

// The whole text must match, not a part of it: "J?entus" fails on "Juventus" because "?" stands
// for exactly one character, and an empty pattern does not match "abc".
TEST(JetText, like_follows_jet_patterns_ignoring_case) {
    struct Case { const char* text; const char* pattern; bool match; };
    // "#" takes one digit, "[a-c]" one character of a range and "[!a-c]" one outside it. The SQL
    // wildcards "%" and "_" are ordinary characters, so "50%" matches only itself and not "5000".
    // A wildcard inside brackets stands for itself: "x[*]y" matches "x*y" but not "xzy".
    const Case cases[] = {
        {"Juventus", "juv*", true},      {"Juventus", "*tus", true},     {"Juventus", "J?ventus", true},
        {"Juventus", "J?entus", false},  {"Team 12", "Team ##", true},   {"Team 1a", "Team ##", false},
        {"Bari", "[a-c]ari", true},      {"Dari", "[a-c]ari", false},    {"Dari", "[!a-c]ari", true},
        {"Bari", "[!a-c]ari", false},    {"50%", "50%", true},           {"5000", "50%", false},
        {"a_b", "a_b", true},            {"axb", "a_b", false},          {"", "*", true},
        {"abc", "", false},              {"Città", "CITTÀ", true},       {"x*y", "x[*]y", true},
        {"xzy", "x[*]y", false},         {"Roma", "*", true},            {"Roma", "R*a*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(jet_like(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
}

// The function makes a "starts with" pattern out of text a user may have typed: each wildcard goes
// into brackets of its own and one live "*" is added at the end.
TEST(JetText, prefix_pattern_escapes_wildcards) {
    EXPECT_EQ(like_prefix_pattern("ab"), "ab*");
    EXPECT_EQ(like_prefix_pattern("a*b?#[c"), "a[*]b[?][#][[]c*");
    // The text continues past the prefix and differs in case, and still matches. In the next check
    // an "x" stands where the escaped star demands a real star, so the match must fail.
    EXPECT_TRUE(jet_like("A*B?#[CDE", like_prefix_pattern("a*b?#[c")));
    EXPECT_FALSE(jet_like("AxB?#[CDE", like_prefix_pattern("a*b?#[c")));
    // The case functions reach beyond ASCII and keep accents; "ÿ" and "Ÿ" are in different Unicode
    // blocks, so a fixed offset between the cases would not do.
    EXPECT_EQ(jet_lcase("ÀÉÌ Milan Š"), "àéì milan š");
    EXPECT_EQ(jet_ucase("àéì milan ÿ"), "ÀÉÌ MILAN Ÿ");
}

// Bytes that are not UTF-8 read as single Windows-1252 characters; an overlong
// form of "[" "*" "?" "#" is no pattern character in a pattern or a text.
TEST(JetText, invalid_utf8_never_acts_as_a_pattern_character) {
    // The first four texts hold overlong forms of "[", "*", "?" and "#", the last a sequence
    // beyond the highest code point. The literal with "b" is split in two because "b" is a
    // hexadecimal digit and would otherwise be read as part of the escape before it.
    for (const std::string text : {"\xc1\x9b]", "\xc0\xaa", "a\xc0\xbf" "b", "\xe0\x80\xa3", "\xf4\x90\x80\x80"}) {
        // A prefix pattern made from a text must match that same text, even when its bytes are
        // malformed. This holds only if the escaping and the matching split the bytes into
        // characters in the same way.
        EXPECT_TRUE(jet_like(text, like_prefix_pattern(text))) << text;
        EXPECT_EQ(jet_compare(text, text), 0) << text;
    }
    EXPECT_FALSE(jet_like("abc", "\xc0\xaa"));         // not "*"
    EXPECT_FALSE(jet_like("a", "\xc0\xbf"));           // not "?"
    EXPECT_TRUE(jet_like("\xc0\xaa", "\xc0\xaa"));
}

// Calls the functions through SQL rather than from C++, so it also covers how they are registered
// on the connection and what they do with Null.
TEST_F(DbFixture, sql_functions_follow_the_engine_rules) {
    struct Case { const char* sql; Value expected; };
    // val reads the number a text begins with: "12abc" gives 12, and "85,90" gives 85 because the
    // comma ends the number. An empty text gives 0, but Null stays Null, as it does through LIKE.
    // The LIKE operator takes the engine's wildcards, so 'r%' does not match 'ROMA'. In jetlike
    // the text comes first and the pattern second.
    const Case cases[] = {
        {"SELECT val('12abc')", 12.0},        {"SELECT val(' 3.5')", 3.5},
        {"SELECT val('85,90')", 85.0},        {"SELECT val('')", 0.0},
        {"SELECT val(NULL)", Value()},        {"SELECT val(7)", 7},
        {"SELECT lcase('ÀBC')", "àbc"},       {"SELECT ucase('àbc')", "ÀBC"},
        {"SELECT trim('  x  ')", "x"},        {"SELECT 'ROMA' LIKE 'r*'", 1},
        {"SELECT 'ROMA' LIKE 'r%'", 0},       {"SELECT jetlike('Lazio', 'la?io')", 1},
        {"SELECT NULL LIKE 'a*'", Value()},   {"SELECT jetcmp('abc', 'ABC')", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(db.scalar(c.sql), c.expected) << c.sql << " gave " << db.scalar(c.sql).debug_string();
}

// Checks that the column's own collation is at work in plain SQL, with no function named in the
// statements.
TEST_F(DbFixture, order_by_and_equality_ignore_case_and_put_nulls_first) {
    for (const char* n : {"milan", "Atalanta", "Inter", "ATALANTA", "bologna"}) add_team(n, 1);
    {
        auto rs = db.open_table("squadre");
        rs.add_new();
        rs.set("cl1", 0);
        rs.update();   // a row with a Null name
    }
    // "Atalanta" and "ATALANTA" are equal to the collation, so neither sorts before the other by
    // name; the expected list has them in the order they were added.
    auto q = db.open_query("SELECT squadre FROM squadre ORDER BY squadre");
    EXPECT_EQ(column_texts(q, "squadre"),
              (std::vector<std::string>{"<null>", "Atalanta", "ATALANTA", "bologna", "Inter", "milan"}));
    // A bound parameter is compared by the column's rules too: "atalanta" finds both spellings,
    // hence 2.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre WHERE squadre = ?", {"atalanta"}), Value(2));
    auto like = db.open_query("SELECT squadre FROM squadre WHERE squadre LIKE ? ORDER BY squadre",
                              {like_prefix_pattern("AT")});
    EXPECT_EQ(column_texts(like, "squadre"), (std::vector<std::string>{"Atalanta", "ATALANTA"}));
}

// ---------------------------------------------------------------- errors inside SQL functions

// Texts the runtime's Val refuses with Overflow, a text it reads in part, and Null.
class StoredTextsFixture : public DbFixture {
protected:
    // The base SetUp must run first, since it creates the database this table goes into.
    void SetUp() override {
        DbFixture::SetUp();
        db.create_table(TableDef{"valori"}.add(FieldDef::of("id", FieldType::Long)).add(FieldDef::text("x", 0, true)));
        // The tests refer to these rows by id: 1 and 2 make val overflow, 3 gives 12, 4 stays
        // Null. The count of 4 is checked as well, so another row here changes those expectations.
        const std::pair<int, Value> rows[] = {{1, "1e400"}, {2, "&H1FFFFFFFFF"}, {3, "12abc"}, {4, Value()}};
        for (const auto& [id, x] : rows) db.execute("INSERT INTO valori (id, x) VALUES (?, ?)", {id, x});
    }
};

// An error raised inside an SQL function has to travel out through SQLite and come back as a
// DbError that quotes the call and its argument. Each way of running a statement is tried with
// both overflowing rows.
TEST_F(StoredTextsFixture, val_overflow_fails_the_statement_naming_the_call_and_the_connection_stays_usable) {
    // `run` receives the id of the row whose text overflows and has to execute the statement far
    // enough for val to be called on it.
    struct Entry { const char* name; std::function<void(int)> run; };
    // The entries put val in a result column, an assignment, a condition and a sort key. The sort
    // entry takes row 3 along with the bad one, so that there are two rows to put in order.
    const Entry entries[] = {
        {"open_query", [&](int id) { db.open_query("SELECT val(x) AS v FROM valori WHERE id = ?", {id}); }},
        {"scalar", [&](int id) { db.scalar("SELECT val(x) FROM valori WHERE id = ?", {id}); }},
        {"execute", [&](int id) { db.execute("UPDATE valori SET x = val(x) WHERE id = ?", {id}); }},
        {"open_select", [&](int id) { db.open_select("valori", "id = ? AND val(x) > 0", "", {id}); }},
        {"order by", [&](int id) { db.open_query("SELECT id FROM valori WHERE id IN (?, 3) ORDER BY val(x)", {id}); }},
    };
    // The quoted argument is the stored text itself, which tells the reader of a log which value
    // was at fault.
    const std::pair<int, std::string> bad[] = {{1, "val(\"1e400\"): Overflow"}, {2, "val(\"&H1FFFFFFFFF\"): Overflow"}};
    for (const auto& [id, message] : bad) {
        for (const auto& e : entries) {
            // Written out as try and catch because the text of the message is checked, which
            // EXPECT_THROW alone does not allow.
            try {
                e.run(id);
                ADD_FAILURE() << e.name << " over row " << id << " did not fail";
            } catch (const DbError& err) {
                EXPECT_NE(std::string(err.what()).find(message), std::string::npos) << e.name << ": " << err.what();
            }
            // The same connection runs the next statement, and the row is as it was.
            EXPECT_EQ(db.scalar("SELECT count(*) FROM valori"), Value(4)) << e.name;
        }
    }
    // One of the entries is an UPDATE that assigns val(x) to x; both texts must still be the
    // original ones after it failed.
    EXPECT_EQ(column_texts(db.open_query("SELECT x FROM valori WHERE id <= 2 ORDER BY id"), "x"),
              (std::vector<std::string>{"1e400", "&H1FFFFFFFFF"}));

    // The same expression works on the other rows, so the failure belongs to the value and not to
    // the function or the connection: 12 from "12abc", and Null from Null.
    auto good = db.open_query("SELECT val(x) AS v FROM valori WHERE id IN (3, 4) ORDER BY id");
    ASSERT_EQ(good.record_count(), 2);
    good.move_first();
    EXPECT_EQ(good.value("v"), Value(12.0));
    good.move_next();
    EXPECT_TRUE(good.value("v").is_null());
}

// A long text in the message is cut after 60 characters, never inside one.
TEST_F(StoredTextsFixture, the_failed_call_shows_a_long_text_cut_by_characters) {
    // The text has 5 + 70 = 75 characters, but 5 + 140 = 145 bytes because "é" takes two in UTF-8.
    // Sixty characters are the 5 of "1e400" and 55 times "é". A cut at 60 bytes would leave 55
    // bytes for the accented letters, an odd number, and split one of them.
    std::string text = "1e400";
    for (int i = 0; i < 70; ++i) text += "é";
    db.execute("INSERT INTO valori (id, x) VALUES (9, ?)", {Value(text)});
    std::string shown = "val(\"1e400";
    for (int i = 0; i < 55; ++i) shown += "é";
    shown += "...\"): Overflow";
    try {
        db.scalar("SELECT val(x) FROM valori WHERE id = 9");
        ADD_FAILURE() << "val of an overflowing text did not fail";
    } catch (const DbError& err) {
        EXPECT_NE(std::string(err.what()).find(shown), std::string::npos) << err.what();
    }
}

// The failed UPDATE is undone alone: the transaction around it stays open, keeps the row inserted
// before it and can still be committed.
TEST_F(StoredTextsFixture, a_failed_statement_inside_a_transaction_keeps_the_earlier_writes) {
    Transaction tx(db);
    db.execute("INSERT INTO valori (id, x) VALUES (5, '7')");
    EXPECT_THROW(db.execute("UPDATE valori SET x = val(x)"), DbError);
    tx.commit();
    EXPECT_EQ(db.scalar("SELECT x FROM valori WHERE id = 5"), Value("7"));
    // The UPDATE covered this row too and would have turned "12abc" into 12; the stored text shows
    // that nothing of the failed statement remained.
    EXPECT_EQ(db.scalar("SELECT x FROM valori WHERE id = 3"), Value("12abc"));
}

TEST_F(DbFixture, sort_like_and_case_functions_take_text_with_invalid_utf8) {
    // Holds stray bytes, sequences cut short, an encoded surrogate, an overlong form and a code
    // point beyond the last one, among valid texts. The literal "\x80" is kept apart from "abc"
    // because those letters are hexadecimal digits and would join the escape.
    const std::string texts[] = {"\xff\xfe", "a\xc3", "\xe2\x82", "Zeta", "\x80" "abc", "\xc3\xa0",
                                 "\xe0", "b\xf4\x90\x80\x80", "\xed\xa0\x80", "\xc0\xaf", "A\xc3"};
    for (const auto& t : texts) add_team(t, 1);
    // The table's index on "squadre" sorted them on insert; ORDER BY sorts them again.
    auto sorted = db.open_query("SELECT squadre FROM squadre ORDER BY squadre");
    const auto names = column_texts(sorted, "squadre");
    ASSERT_EQ(names.size(), std::size(texts));
    // Takes jet_compare as the judge of the order SQLite produced. Neighbours may be equal, hence
    // "less or equal": two pairs among the texts compare as the same.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(jet_compare(names[i - 1], names[i]), 0) << "rows " << i - 1 << " and " << i << " out of order";

    // "*" must match all the texts, so malformed bytes neither stop the matcher nor drop a row.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre WHERE squadre LIKE '*'"), Value(std::ssize(texts)));
    // Only the two spellings of "a" with a stray byte match. The "à" in the table, whether well
    // formed or a lone byte, does not match 'a*': the pattern ignores case but not accents.
    EXPECT_EQ(column_texts(db.open_query("SELECT squadre FROM squadre WHERE squadre LIKE 'a*' ORDER BY squadre"), "squadre"),
              (std::vector<std::string>{"a\xc3", "A\xc3"}));
    // Runs both case functions over all the rows; the full count shows that none made the query
    // fail.
    EXPECT_EQ(db.open_query("SELECT lcase(squadre) AS l, ucase(squadre) AS u FROM squadre").record_count(),
              std::ssize(texts));
    // "a\xc3" equals "A\xc3", and a stray \xe0 reads as the "\xc3\xa0" it would be in Windows-1252.
    EXPECT_EQ(db.scalar("SELECT count(DISTINCT squadre) FROM squadre"), Value(std::ssize(texts) - 2));
}

// ---------------------------------------------------------------- values and fields

TEST_F(DbFixture, null_empty_text_and_refused_empty_text_are_distinct) {
    // "strict" is left at the default, which refuses an empty text; "loose" allows it through its
    // third argument. A caller must therefore choose between Null, a space and a field that admits
    // empty text.
    db.create_table(TableDef{"t"}
                        .add(FieldDef::text("strict"))
                        .add(FieldDef::text("loose", 255, true))
                        .add(FieldDef::of("n", FieldType::Long)));
    auto rs = db.open_table("t");
    rs.add_new();
    // One space is not an empty text, so even the strict field takes it and it comes back
    // untrimmed.
    rs.set("strict", " ");
    // try_set returns the error code while set throws a DbError with the same code; the field
    // keeps its earlier value in the first case, and the row can still be stored after both.
    EXPECT_EQ(rs.field("strict").try_set(""), err::zero_length);
    EXPECT_EQ(rs.value("strict"), Value(" ")) << "a refused assignment keeps the old value";
    EXPECT_EQ(error_code_of([&] { rs.set("strict", ""); }), err::zero_length);
    rs.set("loose", "");
    rs.update();
    // Update does not move to the row it added, so the new row has to be reached before its stored
    // values can be read.
    rs.move_first();
    EXPECT_EQ(rs.value("strict"), Value(" "));
    EXPECT_EQ(rs.value("loose"), Value(""));
    EXPECT_TRUE(rs.value("n").is_null());
    EXPECT_NE(rs.value("loose"), Value());
    // SQL sees the same distinction: IS NULL finds the number that was left unset, and = '' finds
    // the empty text.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t WHERE n IS NULL AND loose = ''"), Value(1));
}

// Stores one value at a time and reads it back from the table, so it covers both the conversion on
// assignment and what the file keeps.
TEST_F(DbFixture, values_are_converted_to_the_field_type_on_assignment) {
    db.create_table(TableDef{"v"}
                        .add(FieldDef::of("l", FieldType::Long))
                        .add(FieldDef::of("i", FieldType::Integer))
                        .add(FieldDef::of("s", FieldType::Single))
                        .add(FieldDef::of("d", FieldType::Double))
                        .add(FieldDef::of("b", FieldType::Boolean))
                        .add(FieldDef::of("y", FieldType::Byte))
                        .add(FieldDef::of("dt", FieldType::Date))
                        .add(FieldDef::text("t", 3)));
    // `stored` is what the row gives back after the update and has no meaning when `error` is not
    // 0, since such a row is not saved.
    struct Case { const char* field; Value in; Value stored; int error; };
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Text that is no number
    // gives Null in a Long without an error, yet in a Date it is an error. A Single keeps 0.1 only
    // to float precision. True and any nonzero number are stored as -1, and Null in a Boolean
    // becomes 0. A text longer than its field is refused, not cut.
    const Case cases[] = {
        {"l", "2", 2, 0},                      {"l", " 3 ", 3, 0},
        {"l", "x", Value(), 0},                {"l", " ", Value(), 0},
        {"l", 2.5, 2, 0},                      {"l", 3.5, 4, 0},
        {"i", "12", 12, 0},                    {"s", "1,5", 1.5, 0},
        {"s", 0.1, static_cast<double>(0.1f), 0},
        {"d", "2.25", 2.25, 0},                {"b", true, -1, 0},
        {"b", 5, -1, 0},                       {"b", Value(), 0, 0},
        {"y", 255, 255, 0},                    {"y", 256, Value(), err::numeric_overflow},
        {"dt", "26/08/2012", qd::rt::Date{2012, 8, 26}, 0},
        {"dt", "abc", Value(), err::type_conversion},
        {"t", 12, "12", 0},                    {"t", "abcd", Value(), err::field_too_small},
    };
    for (const auto& c : cases) {
        auto rs = db.open_table("v");
        rs.add_new();
        int rc = rs.field(c.field).try_set(c.in);
        EXPECT_EQ(rc, c.error) << c.field << " <- " << c.in.debug_string();
        // A refused value leaves this recordset with an unfinished AddNew; it is dropped here and
        // the next case opens a new one.
        if (rc != 0) continue;
        rs.update();
        // The cursor does not follow an added row; last_modified is the way to it.
        rs.set_bookmark(rs.last_modified());
        EXPECT_EQ(rs.value(c.field), c.stored) << c.field << " <- " << c.in.debug_string() << " read "
                                               << rs.value(c.field).debug_string();
    }
}

TEST_F(DbFixture, dates_compare_chronologically_with_bound_parameters) {
    db.create_table(TableDef{"archivio"}.add(FieldDef::of("data", FieldType::Date)).add(FieldDef::text("squadra")));
    auto rs = db.open_table("archivio");
    // The dates are added out of order, so the result below can only come from the sort and the
    // condition.
    for (auto d : {qd::rt::Date{2012, 9, 2}, qd::rt::Date{2011, 12, 31}, qd::rt::Date{2012, 1, 15}}) {
        rs.add_new();
        rs.set("data", d);
        rs.set("squadra", "x");
        rs.update();
    }
    // The bound date takes part as a date: 2 September 2012 is after 1 June 2012 and drops out,
    // and the other two come back with the older first.
    auto q = db.open_select("archivio", "data < ?", "data", {qd::rt::Date{2012, 6, 1}});
    ASSERT_EQ(q.record_count(), 2);
    // A recordset that has rows opens on its first one, so no move_first is needed before reading.
    EXPECT_EQ(q.value("data"), Value(qd::rt::Date{2011, 12, 31}));
    q.move_next();
    EXPECT_EQ(q.value("data"), Value(qd::rt::Date{2012, 1, 15}));
}

// ---------------------------------------------------------------- definitions

TEST_F(DbFixture, definitions_survive_reopening_and_appended_fields_keep_order) {
    // Closes and reopens the file, so what is checked afterwards comes from the definitions stored
    // in it and not from the objects that created them.
    db.append_field("calendario", FieldDef::of("d1", FieldType::Date));
    db.append_field("calendario", FieldDef::of("d2", FieldType::Date));
    // Field names are compared without case: "D1" clashes with the "d1" just added.
    EXPECT_EQ(error_code_of([&] { db.append_field("calendario", FieldDef::of("D1", FieldType::Date)); }), err::field_exists);
    // Fields named by digits look like ordinals. A number passed to field_name or field_def is a
    // position and a string is a name, so position 2 is the field "171" although another field is
    // called "2".
    db.create_table(TableDef{"tmp"}.add(FieldDef::text("1")).add(FieldDef::of("2", FieldType::Single)).add(FieldDef::text("171", 10, true)));
    db.close();

    db = Database::open(path);
    TableDef cal = db.table_def("calendario");
    std::vector<std::string> names;
    for (const auto& f : cal.fields) names.push_back(f.name);
    // Appended fields go after the existing ones, in the order they were added; code that
    // addresses fields by ordinal depends on the earlier positions not shifting.
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "d1", "d2"}));
    EXPECT_TRUE(cal.fields[0].auto_increment);
    EXPECT_EQ(cal.fields[1].type, FieldType::Text);
    EXPECT_FALSE(cal.fields[1].allow_zero_length);
    EXPECT_EQ(cal.fields[9].type, FieldType::Date);
    // Asserted rather than expected, because the next line dereferences the result. Index names
    // are found without regard to case.
    ASSERT_NE(cal.find_index("id"), nullptr);
    EXPECT_TRUE(cal.find_index("ID")->primary);
    EXPECT_FALSE(cal.find_index("c1")->unique);

    auto tmp = db.open_table("tmp");
    EXPECT_EQ(tmp.field_count(), 3);
    EXPECT_EQ(tmp.field_name(2), "171");
    EXPECT_EQ(tmp.field_def(2).size, 10);
    EXPECT_TRUE(tmp.field_def(2).allow_zero_length);
    EXPECT_EQ(tmp.field_def(1).type, FieldType::Single);
    // try_field answers whether the field is there, while field throws item_not_found. Code that
    // is not sure of a field's presence should ask with the first.
    EXPECT_FALSE(tmp.try_field("172"));
    EXPECT_TRUE(tmp.try_field("171"));
    EXPECT_EQ(error_code_of([&] { tmp.field("172"); }), err::item_not_found);
    // Tables are listed in the order they were created, and the order matters to this comparison.
    EXPECT_EQ(db.table_names(), (std::vector<std::string>{"squadre", "calendario", "tmp"}));
}

// Null is not equal to Null for a unique index, so rows without a key do not clash with one
// another.
TEST_F(DbFixture, unique_index_refuses_duplicates_but_admits_many_nulls) {
    db.create_table(TableDef{"u"}.add(FieldDef::text("k")).add(FieldDef::text("other")).add_index("k", {"k"}, true));
    auto rs = db.open_table("u");
    for (int i = 0; i < 3; ++i) {
        rs.add_new();
        rs.set("other", "x");
        rs.update();   // k is Null each time
    }
    rs.add_new();
    rs.set("k", "Roma");
    rs.update();
    // "ROMA" equals the stored "Roma" under the collation, so the refusal comes when the row is
    // written, at update and not at set.
    rs.add_new();
    rs.set("k", "ROMA");
    EXPECT_EQ(error_code_of([&] { rs.update(); }), err::duplicate_key) << "the unique index ignores case";
    EXPECT_EQ(rs.edit_mode(), EditMode::AddNew) << "a refused update keeps the buffer";
    // The pending row is still open after the refusal: changing the key alone is enough to store
    // it, with no second add_new. The count is then 3 rows without a key, "Roma" and "Lazio", 5 in
    // all.
    rs.set("k", "Lazio");
    rs.update();
    EXPECT_EQ(rs.record_count(), 5);
}

// ---------------------------------------------------------------- recordsets

TEST_F(DbFixture, seek_finds_first_of_duplicates_ignoring_case) {
    add_team("Inter", 1);
    add_team("MILAN", 2);
    add_team("Roma", 3);
    add_team("milan", 4);
    auto rs = db.open_table("squadre");
    // Seek searches the chosen index, so the index has to be set first.
    rs.set_index("squadre");
    struct Case { const char* key; bool found; long points; };
    // "Milan" in any case lands on the first duplicate, the one with 2 points. The key with a
    // trailing space finds nothing: spaces at the end count.
    const Case cases[] = {{"milan", true, 2}, {"Milan", true, 2}, {"roma", true, 3}, {"Lazio", false, 0}, {"Milan ", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(rs.seek("=", {c.key}), c.found) << c.key;
        EXPECT_EQ(rs.no_match(), !c.found);
        // After a failed seek there is no current row; reading a field then throws instead of
        // returning the values of the row that was current before. Callers have to look at the
        // result or at no_match first.
        if (c.found) EXPECT_EQ(rs.value("cl1"), Value(c.points)) << c.key;
        else EXPECT_EQ(error_code_of([&] { rs.value("cl1"); }), err::no_current_record);
    }
    // A seek leaves the cursor inside the index, so moving on visits the next keys: the second
    // "milan" and then "Roma".
    ASSERT_TRUE(rs.seek("=", {"MILAN"}));
    rs.move_next();
    EXPECT_EQ(rs.value("cl1"), Value(4)) << "the duplicate follows in index order";
    rs.move_next();
    EXPECT_EQ(rs.value("squadre"), Value("Roma"));
    // ">=" stops at the first key not below the one given; no name starts with N, so "Roma" is
    // reached.
    ASSERT_TRUE(rs.seek(">=", {"N"}));
    EXPECT_EQ(rs.value("squadre"), Value("Roma"));
    // A recordset made from an SQL text has no index to search and refuses seek.
    EXPECT_EQ(error_code_of([&] { db.open_query("SELECT * FROM squadre").seek("=", {"x"}); }), err::not_supported);
}

// The names are chosen so that the orders differ: as stored b, C, a; by index a, b, C. A plain
// byte order would have put the capital C first.
TEST_F(DbFixture, rows_follow_stored_order_without_an_index_and_index_order_with_it) {
    for (const char* n : {"b", "C", "a"}) add_team(n, 0);
    auto rs = db.open_table("squadre");
    EXPECT_EQ(column_texts(rs, "squadre"), (std::vector<std::string>{"b", "C", "a"}));
    rs.set_index("squadre");
    EXPECT_EQ(column_texts(rs, "squadre"), (std::vector<std::string>{"a", "b", "C"}));
    // An unknown index name is an error, not a silent return to the stored order.
    EXPECT_EQ(error_code_of([&] { rs.set_index("nope"); }), err::item_not_found);
}

// A Field taken once can be kept for the life of a loop: it reads and writes whatever row is
// current at the moment of use.
TEST_F(DbFixture, bound_fields_follow_the_cursor_and_write_the_current_row) {
    auto cal = db.open_table("calendario");
    for (int i = 1; i <= 3; ++i) {
        cal.add_new();
        cal.set("c1", std::to_string(i));
        cal.update();
    }
    // Opened again before any Field is taken, so that the fields below belong to the recordset the
    // loop moves.
    cal = db.open_table("calendario");
    Field day = cal.field(1);          // by ordinal
    Field home = cal.field("c2");      // by name
    Field id = cal.field("id");
    std::vector<std::string> seen;
    for (cal.move_first(); !cal.eof(); cal.move_next()) {
        seen.push_back(day.text() + "/" + id.text());
        // The edit must be opened before the Field is written and closed by update before the
        // cursor moves; the assignment goes to the current row only.
        cal.edit();
        home.set("Team " + day.text());
        cal.update();
    }
    // Each entry is "c1/ID" of a different row, which shows that both fields followed the cursor.
    EXPECT_EQ(seen, (std::vector<std::string>{"1/1", "2/2", "3/3"}));
    cal.set_index("c1");
    ASSERT_TRUE(cal.seek("=", {"2"}));
    EXPECT_EQ(home.value(), Value("Team 2"));
    // With no edit open, writing through a Field is refused just as through the recordset.
    EXPECT_EQ(error_code_of([&] { home.set("x"); }), err::update_without_edit);
    // The edit itself succeeds and only the counter refuses the value, so an edit is still pending
    // here; the cancel that follows closes it.
    EXPECT_EQ(error_code_of([&] { cal.edit(); id.set(9); }), err::field_not_updatable);
    cal.cancel_update();
}

// AddNew works in a buffer apart from the cursor. Code that wants to go on with the row it just
// stored has to move there through last_modified.
TEST_F(DbFixture, add_new_keeps_the_position_and_last_modified_reaches_the_new_row) {
    for (const char* n : {"a", "b"}) add_team(n, 0);
    auto cal = db.open_table("calendario");
    cal.add_new();
    cal.set("c1", "1");
    cal.update();
    auto rs = db.open_table("squadre");
    EXPECT_EQ(rs.value("squadre"), Value("a"));
    rs.add_new();
    rs.set("squadre", "c");
    EXPECT_EQ(rs.value("squadre"), Value("c")) << "fields read the buffer during AddNew";
    rs.update();
    EXPECT_EQ(rs.value("squadre"), Value("a")) << "the current row is the one before AddNew";
    EXPECT_EQ(rs.record_count(), 3);
    // After this the cursor is on the third row, whose position is 2 because positions start from
    // 0.
    rs.set_bookmark(rs.last_modified());
    EXPECT_EQ(rs.value("squadre"), Value("c"));
    EXPECT_EQ(rs.absolute_position(), 2);
    // A bookmark stands for a row and not for a position: it survives moving away and back, but is
    // refused once its row is deleted.
    Bookmark b = rs.bookmark();
    rs.move_first();
    rs.set_bookmark(b);
    EXPECT_EQ(rs.value("squadre"), Value("c"));
    rs.delete_row();
    EXPECT_EQ(error_code_of([&] { rs.set_bookmark(b); }), err::bookmark_not_valid);
}

// Follows one cursor through its edge positions; the checks depend on where the earlier moves left
// it.
TEST_F(DbFixture, navigation_sets_bof_eof_positions_and_counts) {
    auto empty = db.open_table("squadre");
    // Without rows both ends are true at once, and even move_first is an error, so code must check
    // before moving.
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(error_code_of([&] { empty.move_first(); }), err::no_current_record);
    for (const char* n : {"a", "b", "c", "d", "e"}) add_team(n, 0);
    auto rs = db.open_table("squadre");
    EXPECT_EQ(rs.record_count(), 5);
    EXPECT_EQ(rs.absolute_position(), 0);
    // Relative moves start from position 0: three forward reach "d", and one back gives position
    // 2.
    rs.move(3);
    EXPECT_EQ(rs.value("squadre"), Value("d"));
    rs.move(-1);
    EXPECT_EQ(rs.absolute_position(), 2);
    rs.move_last();
    // One step past the last row is allowed and sets eof; a further step is an error. From eof,
    // one step back returns to the last row.
    rs.move_next();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(error_code_of([&] { rs.move_next(); }), err::no_current_record);
    rs.move_previous();
    EXPECT_EQ(rs.value("squadre"), Value("e"));
    // Moving back by more than there are rows stops at bof without an error.
    rs.move(-10);
    EXPECT_TRUE(rs.bof());
    rs.set_absolute_position(1);
    // The cursor stays on the deleted row, whose fields can no longer be read. Moving on then
    // gives "c", the row after the deleted "b", with none skipped.
    rs.delete_row();
    EXPECT_EQ(error_code_of([&] { rs.value("squadre"); }), err::record_deleted);
    rs.move_next();
    EXPECT_EQ(rs.value("squadre"), Value("c")) << "after a deletion the next row is the one that followed";
    EXPECT_EQ(rs.record_count(), 4);
    // The original's way of emptying a table: as many times as it has rows, first row and delete.
    for (std::int64_t n = rs.record_count(); n > 0; --n) {
        rs.move_first();
        rs.delete_row();
    }
    EXPECT_EQ(rs.record_count(), 0);
    add_team("x", 0);
    rs.delete_all();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(0));
    EXPECT_TRUE(rs.eof());
}

// Both recordsets are opened while the table is empty; the second must still find the rows the
// first one adds.
TEST_F(DbFixture, counters_number_rows_and_a_second_recordset_sees_new_rows) {
    auto a = db.open_table("calendario");
    auto b = db.open_table("calendario");
    for (int i = 0; i < 3; ++i) {
        a.add_new();
        a.set("c1", std::to_string(i + 1));
        a.update();
    }
    EXPECT_EQ(b.record_count(), 3);
    b.move_last();
    EXPECT_EQ(b.value("ID"), Value(3));
    b.edit();
    b.set("c2", "Roma");
    b.update();
    // A bookmark taken from one recordset is valid in another on the same table, and the row read
    // there has the change already stored.
    a.set_bookmark(b.bookmark());
    EXPECT_EQ(a.value("c2"), Value("Roma"));
}

TEST_F(DbFixture, query_recordsets_edit_by_row_and_snapshots_are_read_only) {
    for (const char* n : {"c", "a", "b"}) add_team(n, 0);
    // open_select names one table and its rows can be edited in place; open_query takes free SQL,
    // and its result below refuses an edit.
    auto q = db.open_select("squadre", "", "squadre DESC");
    EXPECT_EQ(column_texts(q, "squadre"), (std::vector<std::string>{"c", "b", "a"}));
    q.move_first();
    // In descending order the second row is "b", and the check below finds it as 'B' because
    // equality ignores case.
    q.move(2 - 1);   // the second row, as "first, then Move i-1"
    q.edit();
    q.set("cl1", 7);
    q.update();
    EXPECT_EQ(db.scalar("SELECT cl1 FROM squadre WHERE squadre = 'B'"), Value(7));
    // Only "b" has points above 0, so one row comes back with 7 * 2 = 14 in the computed column.
    auto snap = db.open_query("SELECT squadre, cl1 * 2 AS twice FROM squadre WHERE cl1 > ?", {0});
    ASSERT_EQ(snap.record_count(), 1);
    EXPECT_EQ(snap.value("twice"), Value(14));
    EXPECT_EQ(error_code_of([&] { snap.edit(); }), err::read_only);
}

TEST_F(DbFixture, transactions_roll_back_unless_committed) {
    add_team("a", 0);
    {
        // Leaving the block without commit undoes the work in the destructor, which also covers a
        // block left by an exception. Until then the connection sees its own uncommitted row.
        Transaction tx(db);
        add_team("b", 0);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(2));
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(1));
    {
        Transaction tx(db);
        add_team("c", 0);
        tx.commit();
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM squadre"), Value(2));
    // The Transaction object has already closed its transaction, so a bare commit finds none open
    // and is refused.
    EXPECT_EQ(error_code_of([&] { db.commit(); }), err::transaction);
}

// ---------------------------------------------------------------- files

TEST(DbFiles, file_names_are_case_insensitive) {
    qd::test::TempDir dir;
    { auto db = Database::create(dir.path() / "dbtmp.mdb"); db.create_table(TableDef{"t"}.add(FieldDef::text("a"))); }
    EXPECT_TRUE(database_exists(dir.path() / "Dbtmp.Mdb"));
    // Gives back the name as it is spelled in the folder, so later work on the path addresses the
    // file that is there.
    EXPECT_EQ(resolve_case(dir.path() / "DBTMP.MDB"), dir.path() / "dbtmp.mdb");
    // On a file system that tells cases apart the two names could live side by side; creation must
    // refuse the second, or opening by name would be ambiguous.
    EXPECT_EQ(error_code_of([&] { Database::create(dir.path() / "DBTMP.mdb"); }), err::database_exists);
    {
        auto db = Database::open(dir.path() / "Dbtmp.Mdb");
        // The connection reports the spelling on disk and not the one it was asked for; table
        // names are case-insensitive as well.
        EXPECT_EQ(db.path(), dir.path() / "dbtmp.mdb");
        EXPECT_TRUE(db.has_table("T"));
    }
    delete_database(dir.path() / "DBTMP.MDB");
    EXPECT_FALSE(database_exists(dir.path() / "dbtmp.mdb"));
    EXPECT_EQ(error_code_of([&] { Database::open(dir.path() / "dbtmp.mdb"); }), err::file_not_found);
    EXPECT_TRUE(fs::is_empty(dir.path())) << "no lock or journal file is left behind";
}

// The code a child process's `body` returns (run in a process of its own).
int in_another_process(const std::function<int()>& body) {
    // Fork is used because the locks under test distinguish this process from others. The child
    // inherits the test's variables, so `body` can use paths and options captured by reference.
    pid_t pid = fork();
    // _exit ends the child without running destructors or flushing buffers copied from the parent,
    // so it neither closes the parent's connections nor carries on with the test program.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Error codes fit an exit status: 3356 and 3045 become these.
int exit_code_of(int code) {
    // The tests below read these results as: 0 opened, 1 held exclusively, 2 in use by a shared
    // holder, 9 any other error.
    return code == err::exclusive_held ? 1 : code == err::file_in_use ? 2 : code == 0 ? 0 : 9;
}

// Two rules are checked together: across processes an exclusive open keeps everyone else out,
// while inside this process the connections share the file and are kept apart only by their
// transactions.
TEST(DbFiles, an_exclusive_open_shuts_out_other_processes_and_shares_the_file_with_this_one) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca0002.mdb";
    { auto db = Database::create(p); db.create_table(TableDef{"t"}.add(FieldDef::text("a"))); }
    OpenOptions ex;
    ex.exclusive = true;
    OpenOptions ro;
    ro.read_only = true;
    {
        auto holder = Database::open(p, ex);
        // Another process: refused, whatever it asks for.
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p); })); }), 1);
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p, ro); })); }), 1);
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p, ex); })); }), 1);
        // This process's other connections (another window) share it...
        auto reader = Database::open(p, ro);
        auto writer = Database::open(p);
        auto second_exclusive = Database::open(p, ex);
        // ... and see what the others committed, never what they have not.
        holder.execute("INSERT INTO t (a) VALUES ('one')");
        EXPECT_EQ(reader.scalar("SELECT count(*) FROM t"), Value(1));
        // From here to the commit the holder has a write open: the reader goes on seeing one row,
        // and the other writer is refused with file_in_use.
        holder.begin();
        holder.execute("INSERT INTO t (a) VALUES ('two')");
        EXPECT_EQ(reader.scalar("SELECT count(*) FROM t"), Value(1)) << "an open transaction is not seen";
        EXPECT_EQ(error_code_of([&] { writer.execute("INSERT INTO t (a) VALUES ('three')"); }), err::file_in_use)
            << "a second writer waits for the first transaction; it does not write through it";
        holder.commit();
        writer.execute("INSERT INTO t (a) VALUES ('three')");
        // The three rows are the holder's two and the writer's one, added after the commit.
        EXPECT_EQ(second_exclusive.scalar("SELECT count(*) FROM t"), Value(3));
        // Work on the whole file waits for every connection, of this process too.
        EXPECT_EQ(error_code_of([&] { compact_database(p); }), err::exclusive_held);
        // Deleting is refused with file_in_use while compaction reports exclusive_held; code that
        // handles both has to expect both.
        EXPECT_EQ(error_code_of([&] { delete_database(p); }), err::file_in_use);
        EXPECT_EQ(error_code_of([&] { settle_database(p); }), 0) << "no side file: nothing to settle";
    }
    {
        // A shared open lets another process open the file, not exclusively;
        // an exclusive open of this process then shuts it out.
        auto shared = Database::open(p);
        // The refusal is 2 and not 1: this process holds the file in shared mode only, so the
        // other one may open it, just not alone.
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p, ex); })); }), 2);
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p); })); }), 0);
        auto exclusive = Database::open(p, ex);
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p); })); }), 1);
        // Closing the connection that asked for exclusive use does not lower the lock while
        // `shared` is still open.
        exclusive.close();
        EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p); })); }), 1)
            << "the process keeps its exclusive lock until its last connection closes";
    }
    EXPECT_NO_THROW(Database::open(p, ex)) << "the lock goes with the last holder";
    EXPECT_EQ(in_another_process([&] { return exit_code_of(error_code_of([&] { Database::open(p, ex); })); }), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "ca0002.ldb")) << "no lock file is left behind";
}

TEST(DbFiles, read_only_open_refuses_writes) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "lang.mdb";
    { auto db = Database::create(p); db.create_table(TableDef{"traduzioni"}.add(FieldDef::text("it")).add(FieldDef::text("en"))); }
    OpenOptions ro;
    ro.read_only = true;
    auto db = Database::open(p, ro);
    auto rs = db.open_table("traduzioni");
    // The recordset refuses already at add_new, before any value is entered, and SQL that writes
    // gets the same code.
    EXPECT_EQ(error_code_of([&] { rs.add_new(); }), err::read_only);
    EXPECT_EQ(error_code_of([&] { db.execute("DELETE FROM traduzioni"); }), err::read_only);
}

// ---------------------------------------------------------------- row numbers

namespace {

// Adds a row to "calendario" and returns the number its counter got.
std::int64_t add_numbered(Database& db, const std::string& c1) {
    auto rs = db.open_table("calendario");
    rs.add_new();
    // The counter's number is known as soon as the row is begun, so callers may use it in other
    // fields before the update.
    const std::int64_t shown = rs.value("ID").to_int();
    rs.set("c1", c1);
    rs.update();
    // The cursor is still where it was before the addition; the bookmark leads to the stored row
    // for the comparison.
    rs.set_bookmark(rs.last_modified());
    EXPECT_EQ(rs.value("ID").to_int(), shown) << "the number shown on AddNew is the one stored";
    return shown;
}

}  // namespace

// As the engine's AutoNumber, a counter never gives a number twice in a
// table, however its rows were deleted: code that keeps a row's number across
// a delete never reaches another row by it.
TEST_F(DbFixture, a_counter_never_gives_the_number_of_a_deleted_row) {
    // `remove` receives the highest number given so far, the one a careless numbering would hand
    // out again.
    struct Case {
        const char* how;
        std::function<void(Database&, std::int64_t last)> remove;
    };
    // Deletion by recordset, by SQL with and without a condition, and inside a transaction may
    // take different paths in the layer; the numbers have to be kept on all of these.
    const Case cases[] = {
        {"the recordset deletes the last row",
         [](Database& d, std::int64_t) {
             auto rs = d.open_table("calendario");
             rs.move_last();
             rs.delete_row();
         }},
        {"SQL deletes it by its number",
         [](Database& d, std::int64_t last) { d.execute("DELETE FROM calendario WHERE ID = ?", {last}); }},
        {"SQL empties the table", [](Database& d, std::int64_t) { d.execute("DELETE FROM \"calendario\""); }},
        {"the recordset empties the table", [](Database& d, std::int64_t) { d.open_table("calendario").delete_all(); }},
        {"in a transaction", [](Database& d, std::int64_t last) {
             Transaction t(d);
             // `last - 1` takes away both rows the round added, not just the newest.
             d.execute("DELETE FROM calendario WHERE ID >= ?", {last - 1});
             t.commit();
         }},
    };
    // Carried from one round to the next, so the numbers have to grow across all the ways of
    // deleting.
    std::int64_t highest = 0;
    for (const Case& c : cases) {
        const std::int64_t a = add_numbered(db, "a");
        const std::int64_t b = add_numbered(db, "b");
        EXPECT_GT(a, highest) << c.how;
        EXPECT_EQ(b, a + 1) << c.how;
        // In the first round the rows get 1 and 2 and the second is deleted. Numbering from the
        // highest row left would give 2 again; the next number must be above 2.
        c.remove(db, b);
        const std::int64_t next = add_numbered(db, "next");
        EXPECT_GT(next, b) << c.how;
        highest = next;
    }
    // The side table of kept numbers is none of the program's tables.
    EXPECT_EQ(db.table_names(), (std::vector<std::string>{"squadre", "calendario"}));
    // A table created anew numbers from 1 again.
    const TableDef def = db.table_def("calendario");
    // The definition was read before the drop, since it cannot be read afterwards. The kept number
    // has to go with the table, or the new one would go on from the old count.
    db.drop_table("calendario");
    db.create_table(def);
    EXPECT_EQ(add_numbered(db, "first"), 1);
}

// Keeping the numbers wraps the delete: a delete that fails midway leaves no
// transaction open and the rows as they were.
TEST_F(DbFixture, a_failing_delete_of_numbered_rows_leaves_no_transaction_open) {
    add_numbered(db, "a");
    add_numbered(db, "b");
    // For ID 1 the argument is -9223372036854775808, whose absolute value does not fit a 64-bit
    // integer, so SQLite's abs raises an error while the delete is running.
    EXPECT_NE(error_code_of([&] { db.execute("DELETE FROM calendario WHERE ID = abs(-9223372036854775807 - ID)"); }), 0);
    // Asks SQLite itself, where nonzero means that no transaction is open; the next line asks the
    // layer's own count. The two must agree, or later transactions would nest wrongly.
    EXPECT_NE(sqlite3_get_autocommit(db.handle()), 0);
    EXPECT_EQ(db.transaction_depth(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM calendario"), Value(2));
    // The failed delete also left the numbering intact: after 1 and 2 comes 3.
    EXPECT_EQ(add_numbered(db, "c"), 3);
}

// Row 3 is deleted before the file is closed, so the highest row left is 2. Getting 4 afterwards
// proves that the kept number came through the compaction and the reopening.
TEST_F(DbFixture, compaction_and_reopening_keep_the_counter) {
    for (const char* c1 : {"a", "b", "c"}) add_numbered(db, c1);
    db.execute("DELETE FROM calendario WHERE ID = 3");
    // Compaction needs the file to itself and would be refused while this connection is open.
    db.close();
    compact_database(path);
    db = Database::open(path);
    EXPECT_EQ(add_numbered(db, "d"), 4);
    db.close();
    OpenOptions ro;
    ro.read_only = true;
    // Three rows remain: the first two and the one added after the compaction. A file with kept
    // numbers must also open for reading only.
    db = Database::open(path, ro);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM calendario"), Value(3));
}

// A file written before the numbers were kept (rows deleted without a trace)
// starts from max(rowid) + 1, then never goes back.
TEST_F(DbFixture, a_file_without_kept_numbers_starts_after_its_highest_row_and_never_goes_back) {
    for (const char* c1 : {"a", "b", "c", "d", "e"}) add_numbered(db, c1);
    db.close();
    {
        // SQLite is used directly here so that the deletion passes by the layer and no number is
        // kept for the rows that go.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        // The texts here are plain ASCII letters of one case: byte order is the engine's order.
        sqlite3_create_collation(raw, "JET", SQLITE_UTF8, nullptr,
                                 [](void*, int na, const void* a, int nb, const void* b) {
                                     // Compares the common length and then lets the shorter text
                                     // come first: "ab" against "abc" gives 2 - 3 = -1. The index
                                     // on "c1" uses the JET collation, and SQLite cannot maintain
                                     // that index on a connection where the name is not
                                     // registered.
                                     const int r = std::memcmp(a, b, static_cast<std::size_t>(std::min(na, nb)));
                                     return r != 0 ? r : na - nb;
                                 });
        // Rows 4 and 5 go, leaving 3 as the highest.
        ASSERT_EQ(sqlite3_exec(raw, "DELETE FROM calendario WHERE rowid >= 4", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    db = Database::open(path);
    // Opening the file and reading from it has not created the side table, so the file is still in
    // the state the test is about.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'qd_row_numbers'"), Value(0));
    // 3 + 1 = 4, a number used once before, as nothing in the file tells of it. From then on the
    // layer keeps count: deleting 4 leads to 5, and emptying the table leads to 6.
    const std::int64_t first = add_numbered(db, "f");
    EXPECT_EQ(first, 4);
    db.execute("DELETE FROM calendario WHERE ID = ?", {first});
    EXPECT_EQ(add_numbered(db, "g"), 5);
    db.open_table("calendario").delete_all();
    EXPECT_EQ(add_numbered(db, "h"), 6);
}

// The first part makes the compaction fail at one step after another on the same file; since each
// failure must leave it unchanged, a single copy of the bytes serves them all.
TEST(DbFiles, compaction_keeps_data_and_a_failing_step_leaves_the_original_byte_identical) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "cl0001.mdb";
    {
        auto db = Database::create(p);
        db.create_table(TableDef{"archivio"}.add(FieldDef::text("squadra")).add_index("squadra", {"squadra"}, true));
        auto rs = db.open_table("archivio");
        for (int i = 0; i < 500; ++i) {
            rs.add_new();
            rs.set("squadra", "Team " + std::to_string(i));
            rs.update();
        }
        // Deleting 490 of the 500 rows leaves unused pages in the file, which is what makes the
        // compacted file smaller further down.
        db.execute("DELETE FROM archivio WHERE rowid > 10");
    }
    // Read only after the block has closed the connection, when the file is complete.
    const std::string before = file_bytes(p);
    for (CompactStep failing : {CompactStep::Lock, CompactStep::Copy, CompactStep::Check, CompactStep::Sync, CompactStep::Replace}) {
        CompactOptions opt;
        // The hook is called before a step starts. What it throws is no DbError, so the test also
        // shows that foreign exceptions come out as compact_failed.
        opt.before_step = [failing](CompactStep s) {
            if (s == failing) throw std::runtime_error("injected failure");
        };
        EXPECT_EQ(error_code_of([&] { compact_database(p, opt); }), err::compact_failed) << static_cast<int>(failing);
        EXPECT_EQ(file_bytes(p), before) << "step " << static_cast<int>(failing);
        // Counts the entries of the folder: the archive has to be the only one.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "no temporary or lock file is left after failing step " << static_cast<int>(failing);
    }
    compact_database(dir.path() / "CL0001.MDB");
    EXPECT_LT(fs::file_size(p), before.size());
    auto db = Database::open(p);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM archivio"), Value(10));
    auto rs = db.open_table("archivio");
    rs.set_index("squadra");
    // The index came through the compaction too. The ten rows kept are "Team 0" to "Team 9", so
    // this key is among them.
    EXPECT_TRUE(rs.seek("=", {"TEAM 7"}));
}

// A compaction killed midway (here: a process ended between the copy and its
// check) leaves its temporary copy beside the archive; the archive's next
// opening removes it and its journal, and nothing else.
TEST(DbFiles, the_leftovers_of_a_killed_compaction_go_when_the_archive_is_next_opened) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "cl0001.mdb";
    {
        auto db = Database::create(p);
        db.create_table(TableDef{"archivio"}.add(FieldDef::text("squadra")));
        db.execute("INSERT INTO archivio VALUES ('Inter')");
        // Rows deleted: pages for the compaction to give back.
        for (int i = 0; i < 300; ++i) db.execute("INSERT INTO archivio VALUES (?)", {"Team " + std::to_string(i)});
        db.execute("DELETE FROM archivio WHERE squadra <> 'Inter'");
    }
    // The name has to be the one the compaction gives its temporary copy; if that naming changes,
    // this constant must change with it.
    const fs::path temp = dir.path() / "~compact-cl0001.mdb.tmp";
    pid_t pid = fork();
    if (pid == 0) {
        CompactOptions opt;
        // Ending the process from the hook stops the compaction after the copy is written, with no
        // chance to clean up. Status 0 therefore means that this point was reached, and 1 that the
        // compaction ran to its end.
        opt.before_step = [](CompactStep s) {
            if (s == CompactStep::Check) _exit(0);
        };
        compact_database(p, opt);
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(temp)) << "the killed compaction left its copy";
    // A journal is added by hand beside the copy, to see that both are removed.
    std::ofstream(temp.string() + "-journal", std::ios::binary) << "j";
    // Files that are not this archive's leftovers.
    const std::vector<std::string> others = {"~compact-cl0002.mdb.tmp", "cl0001.mdb.tmp", "notes.tmp",
                                             "~compact-cl0001.mdb.tmp.bak"};
    for (const std::string& f : others) std::ofstream(dir.path() / f, std::ios::binary) << "x";

    {
        // Opened under another case, so the leftovers must be looked for by the name on disk.
        auto db = Database::open(dir.path() / "CL0001.MDB");
        EXPECT_EQ(db.scalar("SELECT squadra FROM archivio"), Value("Inter"));
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(temp.string() + "-journal"));
    for (const std::string& f : others) EXPECT_TRUE(fs::exists(dir.path() / f)) << f;
    EXPECT_TRUE(fs::exists(p));

    // Deleting an archive takes its leftovers with it.
    std::ofstream(temp, std::ios::binary) << "x";
    delete_database(p);
    EXPECT_FALSE(fs::exists(temp));
    for (const std::string& f : others) EXPECT_TRUE(fs::exists(dir.path() / f)) << f;
}

TEST(DbFiles, compacting_a_damaged_file_fails_and_keeps_it) {
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "ca0003.mdb";
    { std::ofstream(p, std::ios::binary) << std::string(4096, 'x'); }
    const std::string before = file_bytes(p);
    // Any error will do here, as what matters is that the file stays as it was; opening it must
    // report bad_format in particular.
    EXPECT_NE(error_code_of([&] { compact_database(p); }), 0);
    EXPECT_EQ(file_bytes(p), before);
    EXPECT_EQ(error_code_of([&] { Database::open(p); }), err::bad_format);
}

TEST(StagedWrites, only_databases_opened_while_it_lives_skip_syncs) {
    qd::test::TempDir dir;
    auto sync_mode = [](Database& d) { return d.scalar("PRAGMA synchronous").to_int(); };
    Database before = Database::create(dir.path() / "before.mdb");
    {
        // The setting is taken when a connection is opened and not looked up later. `inside` is
        // declared after the guard and so is closed before the guard ends.
        StagedWrites staged;
        Database inside = Database::create(dir.path() / "inside.mdb");
        EXPECT_EQ(sync_mode(inside), 0);
        EXPECT_EQ(sync_mode(before), 2) << "a connection opened earlier keeps its syncs";
    }
    Database after = Database::open(dir.path() / "inside.mdb");
    EXPECT_EQ(sync_mode(after), 2) << "the same file opened later syncs again";
    EXPECT_FALSE(StagedWrites::active());
}

namespace {

// Ten committed rows, then a process that rewrites the table in a
// transaction larger than its page cache and is killed before it commits:
// the file holds pages of the half-done transaction and its hot journal.
void make_killed_writer(const fs::path& p) {
    {
        auto db = Database::create(p);
        db.create_table(TableDef{"archivio"}.add(FieldDef::text("squadra")).add_index("squadra", {"squadra"}));
        // One commit for the ten rows; they are what a later rollback has to bring back.
        Transaction tx(db);
        for (int i = 0; i < 10; ++i) db.execute("INSERT INTO archivio VALUES (?)", {Value("Team " + std::to_string(i))});
        tx.commit();
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // An exception must not leave the child, or it would unwind into the copied test program;
        // it is swallowed and the exit status tells the parent.
        try {
            auto db = Database::open(p);
            // With a cache this small SQLite has to write changed pages to the file before the
            // commit, after saving the old ones in the journal. With a large cache the kill could
            // leave the file untouched and the test would prove nothing.
            db.execute("PRAGMA cache_size=2");
            db.begin();
            db.execute("DELETE FROM archivio");
            for (int i = 0; i < 3000; ++i)
                db.execute("INSERT INTO archivio VALUES (?)", {Value(std::string(80, 'x') + std::to_string(i))});
            // SIGKILL cannot be caught, so neither SQLite nor a destructor gets to roll back.
            kill(getpid(), SIGKILL);
        } catch (...) {
        }
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Makes sure the child died by the signal and did not leave through _exit(1). An ASSERT
    // returns only from this helper: the calling test goes on, already marked as failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Without a journal of some size beside the file there would be nothing to roll back.
    ASSERT_GT(fs::file_size(p.string() + "-journal"), 512u);
}

// Checks the structure of the file before counting, so a right number of rows in a damaged file
// does not pass.
std::int64_t committed_rows(const fs::path& p) {
    auto db = Database::open(p, {.read_only = true});
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").to_text(), "ok") << p;
    return db.scalar("SELECT count(*) FROM archivio").to_int();
}

}  // namespace

// The file a compaction or a copy fills is made new: a link standing under
// its name, to an empty file outside the folder or to none, is never
// followed (the compaction removes it and goes on; the copy, whose name must
// be free, is refused); nothing outside the folder changes.
TEST(DbFiles, a_compaction_or_a_copy_never_writes_through_a_link) {
    struct Case {
        const char* what;
        bool to_a_file;   // the link leads to an empty file, else to none
        bool copy;        // a copy to the link's name, else a compaction
    };
    const Case cases[] = {
        {"compaction, link to an empty file", true, false},
        {"compaction, link to nothing", false, false},
        {"copy, link to an empty file", true, true},
        {"copy, link to nothing", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        fs::create_directories(dir.path() / "archivi");
        fs::create_directories(dir.path() / "outside");
        const fs::path p = dir.path() / "archivi" / "cl0001.mdb";
        {
            auto db = Database::create(p);
            db.create_table(TableDef{"archivio"}.add(FieldDef::text("squadra")));
            // Pages enough for the deletion to leave free ones: there is
            // something to compact.
            db.execute("INSERT INTO archivio (squadra) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 300) SELECT printf('%0200d', i) FROM n");
            db.execute("DELETE FROM archivio WHERE rowid > 10");
        }
        // Lies outside the archive's folder, so whatever is written there can only have gone
        // through the link.
        const fs::path outside = dir.path() / "outside" / "a user's file";
        if (c.to_a_file) std::ofstream(outside, std::ios::binary).close();
        // The link takes the name the operation is about to write: the destination of the copy, or
        // the temporary copy of the compaction.
        const fs::path link = c.copy ? dir.path() / "archivi" / "copy.mdb" : dir.path() / "archivi" / "~compact-cl0001.mdb.tmp";
        // A link may point to a file that does not exist; writing through it would then create
        // that file.
        fs::create_symlink(outside, link);
        if (c.copy) {
            // The name counts as taken even when the link leads nowhere. A check that follows
            // links would call such a name free.
            EXPECT_EQ(error_code_of([&] { copy_database(p, link); }), err::database_exists);
            EXPECT_TRUE(fs::is_symlink(link));
        } else {
            compact_database(p);
            // symlink_status looks at the link itself; plain exists follows it and would report a
            // dangling link as gone while it is still there.
            EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
            EXPECT_EQ(committed_rows(p), 10);
        }
        // Where a file was, it must still be empty; where there was none, none must have appeared.
        if (c.to_a_file) EXPECT_EQ(fs::file_size(outside), 0u);
        else EXPECT_FALSE(fs::exists(outside));
    }
}

TEST(DbFiles, a_copy_and_a_settle_roll_back_what_a_writer_killed_mid_transaction_left) {
    qd::test::TempDir dir;
    // The copy holds the committed rows; the source is rolled back too.
    const fs::path a = dir.path() / "ca0001.mdb";
    make_killed_writer(a);
    // The source has unfinished pages in it, so copying its bytes alone would carry them into the
    // copy; the ten committed rows must be found in both files.
    copy_database(a, dir.path() / "copy.mdb");
    EXPECT_FALSE(fs::exists(a.string() + "-journal"));
    EXPECT_EQ(committed_rows(dir.path() / "copy.mdb"), 10);
    EXPECT_EQ(committed_rows(a), 10);
    EXPECT_EQ(error_code_of([&] { copy_database(a, dir.path() / "copy.mdb"); }), err::database_exists);

    // Settled: rolled back, nothing beside it.
    const fs::path b = dir.path() / "ca0002.mdb";
    make_killed_writer(b);
    // Here the repair is asked for by itself, with no copy made; the checks below look for the
    // three side files SQLite may leave beside a database.
    settle_database(b);
    for (const char* side : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(b.string() + side)) << side;
    EXPECT_EQ(committed_rows(b), 10);

    // A journal without its database goes; a file without side files is
    // left untouched.
    std::ofstream(dir.path() / "ca0003.mdb-journal", std::ios::binary) << "stale";
    // Only the journal exists under this name; settling must accept a missing database and still
    // remove it.
    settle_database(dir.path() / "ca0003.mdb");
    EXPECT_FALSE(fs::exists(dir.path() / "ca0003.mdb-journal"));
    const std::string bytes = file_bytes(b);
    // With no side file left, a second call has nothing to do and must not rewrite the file, hence
    // the comparison byte for byte.
    settle_database(b);
    EXPECT_EQ(file_bytes(b), bytes);

    // Side files of a database open elsewhere are that connection's: refused.
    {
        auto held = Database::open(a);
        std::ofstream(a.string() + "-wal", std::ios::binary) << "";
        // The file "-wal" is empty, but its presence beside an open database is enough to have the
        // call refused, and the refusal must leave it in place.
        EXPECT_NE(error_code_of([&] { settle_database(a); }), 0);
        EXPECT_TRUE(fs::exists(a.string() + "-wal"));
    }
    fs::remove(a.string() + "-wal");
}
