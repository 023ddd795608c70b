// The update text: message, header, blocks, and the date comparison of the check.
#include <gtest/gtest.h>

#include <random>

#include "update/update_text.h"

using namespace qd::update;

namespace {

// The parser compares this line with regard to case: the refusal table holds the same text in
// small letters and expects the message to count as not ended. The literal is written out here, so
// a changed marker in the program makes these tests fail.
const std::string marker = "-----------Fine Messaggio-----------";

// Puts CR LF after the last line too, and gives an empty string for an empty list, which the cut
// test uses at zero lines.
std::string text_of(const std::vector<std::string>& lines)
{
    std::string t;
    for (const std::string& l : lines) t += l + "\r\n";
    return t;
}

// A valid text of two blocks (league with two rows, cup with none).
std::vector<std::string> two_blocks()
{
    return {"Quadrivo",
            "Message",
            marker,
            "2,\"05/01/2027\"",
            "\"ca0001.mdb\",2,5,\"A\",\"2026/2027\",\"4\"",
            "1,1,Roma,Lazio,2",
            "2,2,\"Inter\",Milan,0,extra",
            "0",
            "\"cl0001.mdb\",0,15,\"Coppa Italia\",\"2026/2027\",\"\"",
            "0"};
}

}  // namespace

TEST(UpdateText, reads_message_header_and_blocks)
{
    const UpdateText t = parse_update_text(text_of(two_blocks()));
    EXPECT_EQ(t.header.message, "Message");
    EXPECT_EQ(t.header.block_count, 2);
    EXPECT_EQ(t.header.date_text, "05/01/2027");
    EXPECT_EQ(t.header.date, (qd::rt::Date{2027, 1, 5}));
    ASSERT_EQ(t.blocks.size(), 2u);
    const UpdateBlock& b = t.blocks[0];
    EXPECT_EQ(b.name, "ca0001.mdb");
    EXPECT_EQ(b.rows, 2);
    // The count of columns comes from the block header and is not held against the rows: the
    // second row has six elements under a header of 5 and is taken whole.
    EXPECT_EQ(b.columns, 5);
    EXPECT_EQ(b.series, "A");
    EXPECT_EQ(b.season, "2026/2027");
    EXPECT_EQ(b.teams, "4");
    EXPECT_EQ(b.header_line, 5);
    ASSERT_EQ(b.row_lines.size(), 2u);
    // Row lines are not list input: a double quote is an ordinary character.
    const auto elements = split_row_line(b.row_lines[1]);
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[2], "\"Inter\"");
    EXPECT_EQ(t.blocks[1].rows, 0);
    EXPECT_EQ(t.blocks[1].teams, "");
}

TEST(UpdateText, message_joins_lines_dropping_only_leading_empty_ones)
{
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const Case cases[] = {
        {{}, ""},
        {{"", "A", "", "B"}, "A\r\n\r\nB"},
        {{"", ""}, ""},
        {{"A", "", ""}, "A\r\n\r\n"},
        {{"  indented", "Caffè"}, "  indented\r\nCaffè"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines{"first"};
        for (auto l : c.lines) {
            // The expected text is UTF-8, where the letter takes two bytes, while the update file
            // stores it as one; the case passes when the parser converts the message. The loop
            // works on copies, so the table keeps its text.
            if (l == "Caffè") l = "Caff\xE8";  // Windows-1252 in the file
            lines.push_back(l);
        }
        lines.push_back(marker);
        lines.push_back("0,01/02/2027");
        EXPECT_EQ(parse_update_text(text_of(lines)).header.message, c.message);
    }
}

TEST(UpdateText, list_input_takes_quoted_bare_and_empty_values)
{
    struct Case {
        const char* line;
        std::vector<std::string> values;
    };
    // Outside quotes n commas give n + 1 values, so a lone pair of commas gives three empty ones
    // and an empty line gives one. Blanks around a value are dropped, commas and blanks inside
    // quotes stay.
    const Case cases[] = {
        {"a,b", {"a", "b"}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"  a  ,  \"b\"  ", {"a", "b"}},
        {",,", {"", "", ""}},
        {"\"\",x", {"", "x"}},
        {"", {""}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        const auto v = split_list_line(c.line);
        ASSERT_TRUE(v) << c.line;
        EXPECT_EQ(*v, c.values) << c.line;
    }
    for (const char* bad : {"\"open", "\"a\"b,c", "x,\"y\" z"}) EXPECT_FALSE(split_list_line(bad)) << bad;
}

TEST(UpdateText, refuses_texts_outside_the_grammar_naming_the_line)
{
    auto with = [](std::size_t index, std::string line) {
        auto l = two_blocks();
        l[index] = std::move(line);
        return text_of(l);
    };
    auto without_from = [](std::size_t index) {
        auto l = two_blocks();
        l.resize(index);
        return text_of(l);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // The number limits are tried from outside: 40000 lies above 32767, the largest signed 16-bit
    // number, and 256 columns are one over 255. In the case of too many rows the second block
    // states 5 while one line is left, so the text ends first.
    const Case cases[] = {
        {"empty text", "", "empty"},
        {"no end marker", text_of({"first", "message", "0,01/01/2027"}), "end of the message"},
        {"marker in another case", with(2, "-----------fine messaggio-----------"), "end of the message"},
        {"no header line", without_from(3), "line 3"},
        {"count not a number", with(3, "two,05/01/2027"), "line 4"},
        {"negative count", with(3, "-1,05/01/2027"), "line 4"},
        {"count beyond 16 bits", with(3, "40000,05/01/2027"), "line 4"},
        {"date not a date", with(3, "2,31/02/2027"), "line 4"},
        {"header with a third value", with(3, "2,05/01/2027,x"), "line 4"},
        {"block header with five values", with(4, "\"ca0001.mdb\",2,5,\"A\",\"2026/2027\""), "line 5"},
        {"rows not a number", with(4, "\"ca0001.mdb\",x,5,\"A\",\"2026/2027\",\"4\""), "line 5"},
        {"negative rows", with(4, "\"ca0001.mdb\",-2,5,\"A\",\"2026/2027\",\"4\""), "line 5"},
        {"columns beyond 255", with(4, "\"ca0001.mdb\",2,256,\"A\",\"2026/2027\",\"4\""), "line 5"},
        {"rows beyond the text", with(8, "\"cl0001.mdb\",5,15,\"C\",\"2026/2027\",\"\""), "ends after"},
        {"closing line with two values", with(7, "0,0"), "line 8"},
        {"text after the last block", text_of([] { auto l = two_blocks(); l.push_back("junk"); return l; }()),
         "line 11"},
        {"a line beyond 64 KiB", with(5, std::string(70000, 'x')), "line 6"},
    };
    for (const Case& c : cases) {
        // The message is checked and not just the type, because the line it names is what leads to
        // the wrong place in the text. Another type of exception is not caught here and fails the
        // test.
        try {
            parse_update_text(c.text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const UpdateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(UpdateText, a_text_cut_at_any_line_is_refused_unless_it_ends_after_a_whole_block)
{
    // Lines 4 (the header), 8 and 10 (closing lines) end whole parts.
    const auto lines = two_blocks();
    // keep stops one short of the full text. At 4 the header's count of 2 does not matter and no
    // block is read; at 9 the second block has its header but no closing line and is refused.
    for (std::size_t keep = 0; keep < lines.size(); ++keep) {
        std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<long>(keep));
        if (keep == 4 || keep == 8) {
            EXPECT_EQ(parse_update_text(text_of(cut)).blocks.size(), keep == 4 ? 0u : 1u);
        } else {
            EXPECT_THROW(parse_update_text(text_of(cut)), UpdateError) << keep << " lines";
        }
    }
    // Without the final CR LF, and with empty lines after the last block.
    std::string whole = text_of(lines);
    EXPECT_EQ(parse_update_text(whole.substr(0, whole.size() - 2)).blocks.size(), 2u);
    EXPECT_EQ(parse_update_text(whole + "\r\n\r\n").blocks.size(), 2u);
}

TEST(UpdateText, the_block_count_does_not_limit_the_blocks_read)
{
    for (const char* count : {"0", "1", "7"}) {
        auto lines = two_blocks();
        lines[3] = std::string(count) + ",05/01/2027";
        const UpdateText t = parse_update_text(text_of(lines));
        EXPECT_EQ(t.header.block_count, std::stoi(count));
        EXPECT_EQ(t.blocks.size(), 2u);
    }
}

TEST(UpdateText, the_header_reading_stops_after_the_date)
{
    auto lines = two_blocks();
    // The stray quote makes this line unreadable as a block header. The header reading does not
    // get that far, so a date can be had from a text whose blocks parse_update_text refuses.
    lines[4] = "not a block header \"";
    const UpdateHeader h = read_update_header(text_of(lines));
    EXPECT_EQ(h.date_text, "05/01/2027");
    EXPECT_THROW(parse_update_text(text_of(lines)), UpdateError);
}

TEST(UpdateText, update_is_newer_by_more_than_zero_days_unless_it_is_the_one_applied_ahead_of_its_date)
{
    struct Case {
        std::optional<std::string> lstupd;
        const char* date;
        bool newer;
        std::optional<std::string> ahead = std::nullopt;  // "upddate"
    };
    // An ahead line holds two dates, the day of applying and the update's own. It silences the
    // notice when the first equals lstupd and the second the offered date, compared as dates:
    // 5/1/2027 matches 05/01/2027. Without lstupd such a line has no effect, as the last case
    // shows.
    const Case cases[] = {
        {std::nullopt, "02/01/1901", true},   // no lstupd: 01/01/1901
        {std::nullopt, "01/01/1901", false},
        {"05/01/2027\r\n", "05/01/2027", false},
        {"05/01/2027\r\n", "06/01/2027", true},
        {"05/01/2027\r\n", "04/01/2027", false},
        {"\"05/01/2027\"\r\n", "06/01/2027", true},
        {"31/12/2026", "01/01/2027", true},
        {"garbage\r\n", "06/01/2027", false},  // unreadable: no notice
        {"", "06/01/2027", false},
        {"05/01/2027\r\n", "2027-01-06", false},
        // An update dated 01/01/2031 applied on 05/01/2027.
        {"05/01/2027\r\n", "01/01/2031", false, "05/01/2027,01/01/2031\r\n"},
        {"05/01/2027\r\n", "1/1/2031", false, "5/1/2027,01/01/2031"},
        {"05/01/2027\r\n", "02/01/2031", true, "05/01/2027,01/01/2031\r\n"},
        {"05/01/2027\r\n", "06/01/2027", true, "05/01/2027,01/01/2031\r\n"},
        // lstupd written since by another update: the line names another one.
        {"07/01/2027\r\n", "01/01/2031", true, "05/01/2027,01/01/2031\r\n"},
        // A line that cannot be read names no update.
        {"05/01/2027\r\n", "01/01/2031", true, "05/01/2027;01/01/2031\r\n"},
        {"05/01/2027\r\n", "01/01/2031", true, "05/01/2027,01/01/2031,x\r\n"},
        {"05/01/2027\r\n", "01/01/2031", true, ""},
        {std::nullopt, "01/01/2031", true, "01/01/1901,01/01/2031\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(update_is_newer(c.lstupd, c.date, c.ahead), c.newer)
            << c.lstupd.value_or("<none>") << " -> " << c.date << " with " << c.ahead.value_or("<none>");
}

TEST(UpdateText, random_edits_of_a_valid_text_parse_or_fail_cleanly)
{
    const std::string valid = text_of(two_blocks());
    // The fixed seed gives the same edits in every run, so a failing round can be repeated.
    std::mt19937 rng(2027);
    const char specials[] = {',', '"', '\r', '\n', '-', '0', '9', '\0', '\xFF', ' '};
    for (int round = 0; round < 5000; ++round) {
        std::string t = valid;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !t.empty(); ++e) {
            const std::size_t at = rng() % t.size();
            switch (rng() % 3) {
            case 0: t[at] = specials[rng() % sizeof specials]; break;
            case 1: t.insert(at, 1, specials[rng() % sizeof specials]); break;
            default: t.erase(at, 1 + rng() % 8); break;
            }
        }
        // An edited text may still be valid, so two ends are accepted: a parse whose blocks hold
        // as many row lines as they state, or an UpdateError. Another exception fails the test.
        try {
            const UpdateText parsed = parse_update_text(t);
            for (const UpdateBlock& b : parsed.blocks) EXPECT_EQ(static_cast<int>(b.row_lines.size()), b.rows);
        } catch (const UpdateError&) {
        }
    }
}
