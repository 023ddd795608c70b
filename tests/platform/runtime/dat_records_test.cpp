#include <gtest/gtest.h>

#include <limits>

#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "tests/support/test_support.h"

using namespace qd::rt;

namespace {

std::vector<std::vector<std::string>> read_all(std::string_view bytes) {
    auto reader = DatReader::from_bytes(bytes);
    std::vector<std::vector<std::string>> out;
    std::vector<DatItem> items;
    while (reader.next_record(items)) {
        out.emplace_back();
        for (const auto& item : items) out.back().push_back(item.str());
    }
    return out;
}

long error_line(std::string_view bytes) {
    auto reader = DatReader::from_bytes(bytes);
    std::vector<DatItem> items;
    try {
        while (reader.next_record(items)) {
        }
    } catch (const qd::RecordError& e) {
        return e.line();
    }
    return 0;
}

TEST(DatWriter, writes_texts_quoted_numbers_bare_and_marks_in_windows_1252) {
    DatWriter w;
    w.write_record({std::string("ca0001.mdb"), "A", "2021/2022", "1", "3"});
    w.write_record({"citt\u00E0 10\u00B0", DatNull{}, 3LL, 2.5, -0.5, true, false, 5.8275f, ""});
    EXPECT_EQ(w.bytes(),
              "\"ca0001.mdb\",\"A\",\"2021/2022\",\"1\",\"3\"\r\n"
              "\"citt\xE0 10\xB0\",#NULL#,3,2.5,-0.5,#TRUE#,#FALSE#,5.8275,\"\"\r\n");
}

TEST(DatWriter, numbers_use_a_period_and_no_point_for_whole_values) {
    EXPECT_EQ(dat_number(12.0), "12");
    EXPECT_EQ(dat_number(0.5), "0.5");
    EXPECT_EQ(dat_number(-0.5), "-0.5");
    EXPECT_EQ(dat_number(1234.25), "1234.25");
    EXPECT_EQ(dat_number(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(dat_number(1e20), "1E+20");
    EXPECT_EQ(dat_number(5.8275f), "5.8275");
    EXPECT_EQ(dat_number(1.1f), "1.1");
}

TEST(DatWriter, a_record_with_a_quote_in_a_text_is_refused_whole) {
    DatWriter w;
    w.write_record({"a", 1LL});
    EXPECT_THROW(w.write_record({"b", 2LL, "say \"hi\""}), qd::RecordError);
    EXPECT_THROW(w.write_items({"c", "\""}), qd::RecordError);
    EXPECT_THROW(w.write_record({std::numeric_limits<double>::quiet_NaN()}), qd::RecordError);
    EXPECT_EQ(w.bytes(), "\"a\",1\r\n");
}

TEST(DatWriter, items_ending_in_a_comma_continue_the_line) {
    DatWriter w;
    w.write_items({1LL, 2LL});
    w.write_record({3LL});
    w.write_items({"a"});
    w.write_record({});  // closes an open line
    w.write_record({});  // an empty line
    w.write_items({7LL});
    EXPECT_EQ(w.bytes(), "1,2,3\r\n\"a\",\r\n\r\n7,");
}

TEST(DatReader, round_trips_texts_numbers_null_booleans_and_accented_letters) {
    DatWriter w;
    w.write_record({"citt\u00E0", "10\u00B0", DatNull{}, 42LL, 2.5, true, false, "x, y", ""});
    auto reader = DatReader::from_bytes(w.bytes());
    std::vector<DatItem> items;
    ASSERT_TRUE(reader.next_record(items));
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].text, "citt\u00E0");
    EXPECT_EQ(items[0].kind, DatKind::Text);
    EXPECT_EQ(items[1].text, "10\u00B0");
    EXPECT_TRUE(items[2].is_null());
    EXPECT_EQ(items[2].text, "#NULL#");
    EXPECT_EQ(items[2].number(), 0.0);
    EXPECT_EQ(items[3].kind, DatKind::Number);
    EXPECT_EQ(items[3].number(), 42.0);
    EXPECT_EQ(items[4].number(), 2.5);
    EXPECT_EQ(items[5].kind, DatKind::Boolean);
    EXPECT_EQ(items[5].text, "#TRUE#");
    EXPECT_EQ(items[5].number(), -1.0);
    EXPECT_EQ(items[6].number(), 0.0);
    EXPECT_EQ(items[7].text, "x, y");
    EXPECT_EQ(items[8].kind, DatKind::Text);
    EXPECT_EQ(items[8].text, "");
    EXPECT_FALSE(reader.next_record(items));
    EXPECT_TRUE(items.empty());
}

TEST(DatReader, reads_records_with_or_without_the_last_line_end) {
    using Rows = std::vector<std::vector<std::string>>;
    const Rows two = {{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(read_all("\"a\",1\r\n\"b\",2\r\n"), two);
    EXPECT_EQ(read_all("\"a\",1\r\n\"b\",2"), two);
    EXPECT_EQ(read_all("\"a\",1\n\"b\",2\n"), two);
    EXPECT_EQ(read_all(" \"a\" , 1 \r\n\"b\",  2\t\r\n"), two);  // blanks around items
    EXPECT_EQ(read_all(""), Rows{});
}

TEST(DatReader, a_quoted_text_may_span_a_line_end) {
    auto reader = DatReader::from_bytes("\"two\r\nlines\",1\r\n\"next\",2\r\n");
    std::vector<DatItem> items;
    ASSERT_TRUE(reader.next_record(items));
    EXPECT_EQ(items[0].text, "two\r\nlines");
    EXPECT_EQ(reader.line_number(), 1);
    ASSERT_TRUE(reader.next_record(items));
    EXPECT_EQ(items[0].text, "next");
    EXPECT_EQ(reader.line_number(), 3);
}

TEST(DatReader, malformed_lines_are_errors_with_their_line_number) {
    struct Case {
        const char* bytes;
        long line;
    };
    const Case cases[] = {
        {"\"a\",\"b\"\r\n\"c\"x,1\r\n", 2},      // text after a closing quote
        {"\"a\"\r\n\"b\"\r\n\"c,d\r\n", 3},      // unterminated quote
        {"\"a\",,\"b\"\r\n", 1},                 // empty item
        {"1,2\r\n1,2,\r\n", 2},                  // trailing comma
        {"1\r\n\r\n2\r\n", 2},                   // empty line
        {"\"x\r\ny\",1\r\n\"a\"b\r\n", 3},       // line counted across a quoted line end
    };
    for (const auto& c : cases) EXPECT_EQ(error_line(c.bytes), c.line) << c.bytes;
}

TEST(DatReader, a_short_record_is_an_error_not_a_repeat_of_the_previous_one) {
    auto reader = DatReader::from_bytes(
        "\"ca0001.mdb\",\"A\",\"2021/2022\",\"20\",\"38\"\r\n"
        "\"ca0002.mdb\",\"B\",\"2021/2022\"\r\n");
    std::vector<DatItem> items;
    ASSERT_TRUE(reader.next_record(items, 5));
    EXPECT_EQ(items[1].text, "A");
    try {
        reader.next_record(items, 5);
        FAIL() << "short record accepted";
    } catch (const qd::RecordError& e) {
        EXPECT_EQ(e.line(), 2);
    }
}

TEST(DatReader, items_are_read_one_by_one_across_line_ends) {
    DatWriter w;
    w.write_items({1LL, "x"});
    w.write_record({true});
    w.write_items({2LL});
    w.write_record({});  // open line: one empty item after its comma
    w.write_record({});  // empty line: one empty item
    w.write_record({"last", DatNull{}});
    auto reader = DatReader::from_bytes(w.bytes());

    struct Expected {
        DatKind kind;
        const char* text;
        long line;
    };
    const Expected expected[] = {
        {DatKind::Number, "1", 1},     {DatKind::Text, "x", 1}, {DatKind::Boolean, "#TRUE#", 1},
        {DatKind::Number, "2", 2},     {DatKind::Text, "", 2},  {DatKind::Text, "", 3},
        {DatKind::Text, "last", 4},    {DatKind::Null, "#NULL#", 4},
    };
    for (const auto& e : expected) {
        ASSERT_FALSE(reader.at_end());
        const DatItem item = reader.next_item();
        EXPECT_EQ(item.kind, e.kind) << e.text;
        EXPECT_EQ(item.text, e.text);
        EXPECT_EQ(reader.line_number(), e.line) << e.text;
    }
    EXPECT_TRUE(reader.at_end());
    EXPECT_THROW(reader.next_item(), qd::RecordError);
}

TEST(DatReader, a_file_ending_after_a_comma_has_no_further_item) {
    auto reader = DatReader::from_bytes("1,2,");
    EXPECT_EQ(reader.next_item().text, "1");
    EXPECT_EQ(reader.next_item().text, "2");
    EXPECT_TRUE(reader.at_end());
    EXPECT_THROW(reader.next_item(), qd::RecordError);
}

TEST(DatReader, numbers_of_quoted_texts_are_their_leading_number) {
    auto reader = DatReader::from_bytes("\"3,5\",\" 12abc\",\"\",7.25\r\n");
    std::vector<DatItem> items;
    ASSERT_TRUE(reader.next_record(items));
    EXPECT_EQ(items[0].number(), 3.0);
    EXPECT_EQ(items[1].number(), 12.0);
    EXPECT_EQ(items[2].number(), 0.0);
    EXPECT_EQ(items[3].number(), 7.25);
}

TEST(DatFile, save_and_read_back_through_the_disk) {
    qd::test::TempDir dir;
    const std::string path = (dir.path() / "list3.dat").string();
    DatWriter w;
    w.write_record({"f10001.mdb", "Mondiale Piloti", "2012", DatNull{}});
    w.write_record({"f10002.mdb", "Velocit\u00E0", "2012", "moto"});
    w.save(path);
    EXPECT_EQ(read_file_bytes(path),
              "\"f10001.mdb\",\"Mondiale Piloti\",\"2012\",#NULL#\r\n"
              "\"f10002.mdb\",\"Velocit\xE0\",\"2012\",\"moto\"\r\n");

    auto reader = DatReader::from_file(path);
    std::vector<std::vector<DatItem>> records;
    std::vector<DatItem> items;
    while (reader.next_record(items, 4)) records.push_back(items);
    ASSERT_EQ(records.size(), 2u);
    // The views stay valid as long as the reader.
    EXPECT_TRUE(records[0][3].is_null());
    EXPECT_EQ(records[1][1].text, "Velocit\u00E0");
    EXPECT_EQ(records[1][3].text, "moto");

    EXPECT_THROW(DatReader::from_file((dir.path() / "missing.dat").string()), qd::FileError);
}

}  // namespace
