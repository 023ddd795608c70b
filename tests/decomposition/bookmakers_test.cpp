// Bookmaker odds of a decomposition: the bookmaker files, the checks of the
// odds panel, red dots, name completion, and the best-bookmaker development.
#include "decomposition/bookmakers.h"
#include "platform/runtime/text_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "betting/link_conditions.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"

namespace qd::decomposition {
namespace {

namespace fs = std::filesystem;

// --- files ------------------------------------------------------------------------

TEST(BookmakerFiles, ten_lines_both_ways_with_the_reserved_value_bare_or_quoted) {
    BookmakerColumns c;
    c[0].name = "Snai";
    // The name is held in UTF-8, where ì takes two bytes; the file must hold the single
    // Windows-1252 byte, so both the writer and the reader have to convert.
    c[1].name = "Totos\xC3\xAC";  // ì: one Windows-1252 byte in the file
    c[2].reserved = "7";
    std::string expected = "\"Snai\",1\r\n\"Totos\xEC\",1\r\n\"\",7\r\n";
    // Columns left untouched still get their own line, with an empty name and the reserved value 1
    // they start with, so the file has ten lines however few names are set.
    for (int i = 3; i < 10; ++i) expected += "\"\",1\r\n";
    EXPECT_EQ(bookmaker_columns_bytes(c), expected);
    EXPECT_EQ(parse_bookmaker_columns(expected), c);

    const std::string quoted = bookmaker_columns_bytes(c, ReservedForm::Quoted);
    // The 20 bytes run exactly to the quote closing the second name: 12 for the first line with
    // its line end, then 8 for the name and its quotes. A UTF-8 ì would push that quote to byte
    // 21.
    EXPECT_EQ(quoted.substr(0, 20), "\"Snai\",\"1\"\r\n\"Totos\xEC\"");
    EXPECT_EQ(parse_bookmaker_columns(quoted), c);

    // A reserved text without leading digits is written back as 0.
    BookmakerColumns odd;
    odd[0].reserved = "x";
    EXPECT_EQ(bookmaker_columns_bytes(odd).substr(0, 5), "\"\",0\r");
}

TEST(BookmakerFiles, short_files_keep_the_defaults_of_the_missing_columns) {
    // Two lines are enough to be accepted: columns 3 to 10 come from the second argument, not from
    // empty columns.
    const BookmakerColumns read = parse_bookmaker_columns("\"A\",1\r\n\"B\",1\r\n", default_best_bookmaker_columns());
    EXPECT_EQ(read[0].name, "A");
    EXPECT_EQ(read[1].name, "B");
    EXPECT_EQ(read[2].name, "Bookmaker 3");
    EXPECT_EQ(read[9].name, "Bookmaker 10");
    // A quote left open is damage, not a short file, so it throws instead of falling back to
    // defaults.
    EXPECT_THROW(parse_bookmaker_columns("\"A,1\r\n"), RecordError);
}

// Every line the reader accepts can be written back: the name and the
// reserved value go back byte for byte (the value in the form it came in,
// bare or quoted, never through a number formatter); any other line is
// refused naming its line. Only blanks around the values and a missing
// reserved value (then "1") are tidied on the way.
TEST(BookmakerFiles, a_hostile_line_is_refused_by_its_line_or_written_back_byte_for_byte) {
    const std::string nines(309, '9');  // beyond the largest double
    // For an accepted line an empty tidied means that the very same bytes must come back, and
    // refused_line is not looked at (hence the 0 in the tidied cases). For a refused line it is
    // the line the error must name.
    struct Case {
        std::string line;
        bool accepted;
        long refused_line = 3;
        std::string tidied = {};  // the line written back, when not the same bytes
    };
    // The accepted and refused lines together draw the format. The name must be quoted, and a
    // comma inside the quotes belongs to it. A bare reserved value must be a complete number, so
    // 007 and .5 pass while 1e and a lone point do not; a quoted one may be any text, even empty.
    // Leaving out the value with its comma is allowed, but a comma with nothing after it is
    // refused.
    const Case cases[] = {
        {"\"Snai\",1", true},
        {"\"\",1", true},
        {"\"A\",1.538597E+81", true},
        {"\"A\"," + nines, true},
        {"\"A\",-0.5", true},
        {"\"A\",.5", true},
        {"\"A\",007", true},
        {"\"A,B\",1", true},
        {"\"#NULL#\",1", true},
        {" \"A\" , 1.5 ", true, 0, "\"A\",1.5"},
        {"\"A\"", true, 0, "\"A\",1"},
        {"\"Totos\xEC \x81\",1", true},
        {"\"A\",\"x\"", true},
        {"\"A\",\"1.538597E+81\"", true},
        {"\"A\",\"\"", true},
        {"\"A\",\"" + nines + "x\"", true},
        {"$$$\"C\",1", false},
        {"Snai,1", false},
        {"#NULL#,1", false},
        {"#TRUE#,1", false},
        {"\"A\",#NULL#", false},
        {"\"A\",#FALSE#", false},
        {"\"A\",abc", false},
        {"\"A\",1\"2", false},
        {"\"A\",--1", false},
        {"\"A\",1e", false},
        {"\"A\",.", false},
        {"\"A\",1,2", false},
        {"\"A\"x,1", false},
        {"\"A,1", false, 4},  // the open quote runs on to the next line's quote
        {",1", false},
        {"\"A\",", false},
    };
    const std::string filler = "\"F\",1\r\n";
    for (const Case& c : cases) {
        // The line under test is line 3 of ten.
        const std::string bytes = filler + filler + c.line + "\r\n" + filler + filler + filler + filler + filler +
                                  filler + filler;
        // Only a RecordError counts as the refusal. If the parser returns, ADD_FAILURE reports the
        // line and the loop goes on; another kind of exception would end the test as failed.
        if (!c.accepted) {
            try {
                parse_bookmaker_columns(bytes);
                ADD_FAILURE() << "accepted: " << c.line;
            } catch (const RecordError& e) {
                EXPECT_EQ(e.line(), c.refused_line) << c.line;
            }
            continue;
        }
        BookmakerColumns read;
        ASSERT_NO_THROW(read = parse_bookmaker_columns(bytes)) << c.line;
        // The line "A" with no value also ends in a quote, but that quote closes the name. Its
        // tidied text is set, which keeps it out of the quoted form and has it written with a bare
        // 1.
        const bool quoted = c.line.back() == '"' && c.tidied.empty();
        const std::string again = bookmaker_columns_bytes(read, quoted ? ReservedForm::Quoted : ReservedForm::Number);
        // Start of the third line in the rewritten bytes. A filler is 7 bytes bare, so the offset
        // is 14; with its value quoted it is 9 bytes, so the offset is 18.
        const std::size_t at = 2 * (quoted ? filler.size() + 2 : filler.size());  // the fillers gain quotes
        const std::string expected = c.tidied.empty() ? c.line : c.tidied;
        // The two extra bytes take in the line end, so anything left over after the value would
        // show as a difference.
        EXPECT_EQ(again.substr(at, expected.size() + 2), expected + "\r\n") << c.line;
        EXPECT_EQ(parse_bookmaker_columns(again), read) << c.line;
        // Written the other way, the columns still read back: a quoted value
        // goes bare as itself when it is a number, else as its leading digits.
        const BookmakerColumns other =
            parse_bookmaker_columns(bookmaker_columns_bytes(read, quoted ? ReservedForm::Number : ReservedForm::Quoted));
        // Only the name is compared, because changing the form may change the value: a quoted x
        // comes back from the bare form as 0.
        EXPECT_EQ(other[2].name, read[2].name) << c.line;
    }
    // Three quoted values forced into the bare form, which is the default of the writer. The first
    // is a whole number and stays as it is, exponent included, rather than being cut to its
    // leading 1; the second loses its x and keeps 309 digits; the third has no leading digit and
    // becomes 0.
    BookmakerColumns quoted_values;
    quoted_values[0].reserved = "1.538597E+81";
    quoted_values[1].reserved = nines + "x";
    quoted_values[2].reserved = "x";
    const BookmakerColumns bare = parse_bookmaker_columns(bookmaker_columns_bytes(quoted_values));
    EXPECT_EQ(bare[0].reserved, "1.538597E+81");
    EXPECT_EQ(bare[1].reserved, nines);
    EXPECT_EQ(bare[2].reserved, "0");
}

// Gives a test an empty directory of its own under the system's temporary one and removes it
// afterwards. The test's name is part of the path, so two tests of this fixture do not meet in the
// same files.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qd_bkm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that stopped before TearDown must go first: the creation test needs
        // bkm.dat to be absent, and a bkm.dat.tmp directory left behind would make its first save
        // fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FolderTest, a_damaged_file_is_refused_naming_the_file_and_the_line) {
    const fs::path bkm3 = dir / "bkm3.dat";
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file is closed before the readers open it.
    std::ofstream(bkm3, std::ios::binary) << "\"A\",1\r\n$$$\"C\",1\r\n";
    // Both ways in are tried, because the second one creates a missing file from defaults and must
    // not treat a damaged file the same way. The unary plus turns the two lambdas into plain
    // function pointers of one type, which the list needs.
    for (auto read : {+[](const fs::path& f) { return read_bookmaker_file(f); },
                      +[](const fs::path& f) { return load_bookmaker_columns(f, empty_bookmaker_columns()); }}) {
        try {
            read(bkm3);
            ADD_FAILURE() << "a damaged file was read";
        } catch (const RecordError& e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_NE(std::string(e.what()).find(bkm3.string() + ", line 2"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(rt::read_file_bytes(bkm3.string()), "\"A\",1\r\n$$$\"C\",1\r\n");  // left for the user to mend
}

TEST_F(FolderTest, a_missing_file_is_created_and_a_failed_save_keeps_the_old_file) {
    const fs::path bkm = dir / "bkm.dat";
    // Loading a missing file does two things, both checked here: it returns the defaults and it
    // writes them to disk in the bare form.
    const BookmakerColumns created = load_bookmaker_columns(bkm, default_best_bookmaker_columns());
    EXPECT_EQ(created[4].name, "Bookmaker 5");
    EXPECT_EQ(rt::read_file_bytes(bkm.string()).substr(0, 19), "\"Bookmaker 1\",1\r\n\"B");

    const std::string before = rt::read_file_bytes(bkm.string());
    // A directory standing under that name makes opening it as a file fail whatever the user's
    // rights, which a read-only flag would not guarantee. The save must then throw before it
    // touches bkm.dat.
    fs::create_directories(dir / "bkm.dat.tmp");  // the temporary file cannot be written
    BookmakerColumns other;
    other[0].name = "Snai";
    EXPECT_THROW(save_bookmaker_columns(bkm, other), FileError);
    EXPECT_EQ(rt::read_file_bytes(bkm.string()), before);
}

// --- odds panel ------------------------------------------------------------------

TEST(OddsPanel, confirm_refusals_and_accepted_values) {
    // One filling of the panel and the lines of the message it must give; an empty refusal means
    // that the panel is accepted.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::array<const char*, 3>>> boxes;  // column 1..10: name, code, odds
        std::vector<std::string> refusal;
    };
    // Texts are in Italian figures: the comma starts the decimals and the point groups thousands,
    // so 1.234,50 is a number and 1,2,3 is not. The name checks do not depend on the odds, since
    // Snai twice is refused even at 0. The upper limit is inclusive: 9.999.999.999.999,99 passes
    // and one cent more is refused. 1e30 is read as a number and refused for its size, not as bad
    // text.
    const Case cases[] = {
        {"odds without a name", {{1, {"Snai", "12", "1,50"}}, {3, {"", "", "2,00"}}}, {"Inserire nome bookmaker."}},
        {"a name twice", {{2, {"Snai", "", "0"}}, {5, {"Snai", "", "0"}}},
         {"Snai compare 2 o più volte tra i bookmaker.", "Impossibile salvare."}},
        {"letter case makes names different", {{2, {"Snai", "", "1,5"}}, {5, {"SNAI", "", "2"}}}, {}},
        {"a name with odds 0", {{1, {"Eurobet", "", "0"}}}, {}},
        {"odds that are no number name the column", {{4, {"Strike", "", "1,2,3"}}},
         {"La quota inserita non è un numero:", "BookMaker 4"}},
        {"a code too large names the column", {{6, {"CBM", "99999999999999999999", "2"}}},
         {"Il codice inserito non è valido:", "BookMaker 6"}},
        // Any odds a figure shows to the cent, beyond the betting windows'
        // list (200,00) too: an outsider at 250 or 500.
        {"odds above the betting list's highest", {{2, {"Snai", "", "1.234,50"}}}, {}},
        {"an outsider's odds", {{7, {"Snai", "", "250,00"}}, {8, {"Strike", "", "500"}}}, {}},
        {"the lowest odds", {{7, {"Snai", "", "1,00"}}}, {}},
        {"the largest odds a figure shows", {{7, {"Snai", "", "9.999.999.999.999,99"}}}, {}},
        {"odds past the largest a figure shows name the column", {{7, {"Snai", "", "10.000.000.000.000,00"}}},
         {"La quota inserita è più alta di 9.999.999.999.999,99:", "BookMaker 7"}},
        {"odds far past it", {{2, {"Snai", "", "1e30"}}},
         {"La quota inserita è più alta di 9.999.999.999.999,99:", "BookMaker 2"}},
        {"every column empty", {}, {}},
    };
    for (const Case& c : cases) {
        OddsPanelInput in;
        for (const auto& [col, box] : c.boxes) {
            // The cases count columns from 1, as the messages do, while the arrays start at 0.
            // Boxes a case does not list keep the state of a fresh OddsPanelInput.
            in.names[static_cast<std::size_t>(col - 1)] = box[0];
            in.codes[static_cast<std::size_t>(col - 1)] = box[1];
            in.odds[static_cast<std::size_t>(col - 1)] = box[2];
        }
        EXPECT_EQ(check_odds_panel(in).refusal, c.refusal) << c.what;
    }
    OddsPanelInput in;
    in.names[0] = "Snai";
    in.codes[0] = "12";
    in.odds[0] = "199,95";
    in.names[1] = "Strike";
    in.odds[1] = "0,50";  // as the box leaving the focus shows it: none
    const OddsPanelConfirm ok = check_odds_panel(in);
    ASSERT_TRUE(ok.accepted());
    // Compared exactly with the double: odds that had passed through a Single would come out near
    // 199.95 but not equal to it.
    EXPECT_EQ(ok.odds[0], 199.95);
    EXPECT_EQ(ok.odds[1], 0.0);
    // The largest odds themselves still fit. Odds under 1 do not, and the panel turns the 0,50
    // above into 0, which means no quote, instead of refusing it.
    EXPECT_TRUE(bookmaker_odds_fit(kLargestBookmakerOdds));
    EXPECT_FALSE(bookmaker_odds_fit(0.5));
    EXPECT_EQ(ok.codes[0], 12);
    EXPECT_EQ(ok.columns[0].reserved, "1");
    // The reserved value read with the names goes back as it came, even where
    // its number is beyond what a formatter writes.
    in.reserved[1] = "1.538597E+81";
    in.reserved[2] = std::string(309, '9');
    in.reserved[3] = "x";
    const OddsPanelConfirm kept = check_odds_panel(in);
    ASSERT_TRUE(kept.accepted());
    EXPECT_EQ(kept.columns[1].reserved, "1.538597E+81");
    EXPECT_EQ(kept.columns[2].reserved, std::string(309, '9'));
    EXPECT_EQ(kept.columns[3].reserved, "0");
    // The columns can only survive this round trip because the check has already turned x into 0.
    // Had it kept x, the bare form would write 0 and the columns read back would differ.
    EXPECT_EQ(parse_bookmaker_columns(bookmaker_columns_bytes(kept.columns)), kept.columns);
}

TEST(OddsPanel, suggestions_grow_by_new_names_only_and_one_empty_name) {
    // Two columns are named and eight are empty. Snai is already suggested, so the list gains
    // Nuovo and, for all the empty ones together, a single empty name.
    BookmakerColumns c;
    c[0].name = "Snai";
    c[1].name = "Nuovo";
    const std::vector<std::string> list = updated_suggestions({"Snai", "Strike"}, c);
    EXPECT_EQ(list, (std::vector<std::string>{"Snai", "Strike", "Nuovo", ""}));
    // Feeding the result back with the same columns changes nothing, so repeated confirmations do
    // not make the list grow.
    EXPECT_EQ(updated_suggestions(list, c), list);
    EXPECT_EQ(suggestion_list_bytes({"Snai", ""}), "\"Snai\"\r\n\"\"\r\n");
}

TEST(OddsPanel, box_texts) {
    struct Case {
        // The code and odds formatters share one signature, so a single table can drive both
        // through this pointer.
        std::string (*f)(std::string_view);
        const char *in, *out;
    };
    // A code is padded to four digits, but an empty or zero one stays a single 0. Odds get two
    // decimals and grouped thousands; an empty box and odds below 1 both become 0, not 0,00.
    const Case cases[] = {
        {tidy_code_text, "12", "0012"}, {tidy_code_text, "", "0"},         {tidy_code_text, "0", "0"},
        {tidy_odds_text, "0,50", "0"},  {tidy_odds_text, "", "0"},         {tidy_odds_text, "1,5", "1,50"},
        {tidy_odds_text, "1234,5", "1.234,50"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.f(c.in), c.out) << c.in;
    EXPECT_EQ(odds_box_text(0.0f), "0");
    EXPECT_EQ(code_box_text(7), "0007");
    // A typed point becomes the decimal comma, while a key that is not wanted comes back as 0.
    EXPECT_EQ(filter_odds_key('.'), ',');
    EXPECT_EQ(filter_odds_key('a'), 0);
    EXPECT_EQ(filter_code_key(','), 0);
    // Quote and comma delimit the fields of the bookmaker files. The reader does take a comma
    // inside a quoted name, but it cannot be typed into one here.
    EXPECT_FALSE(name_key_accepted('"'));
    EXPECT_FALSE(name_key_accepted(','));
}

TEST(OddsPanel, completion_ignores_letter_case_and_keeps_list_order) {
    const std::vector<std::string> list = {"Snai",    "Match Point", "Strike",          "Globet",
                                           "Eurobet", "Betandwin",   "Totosì Scommesse"};
    // The selection covers the part that was added: it starts after the characters typed and runs
    // to the end of the name, so that further typing replaces it.
    struct Case {
        const char* typed;
        const char* text;
        int start, length;
    };
    // The match is on the start of the name and the first in list order wins: s gives Snai before
    // Strike, and BET gives Betandwin although Eurobet, which stands earlier, ends in bet.
    // Betandwin has 9 letters, so 3 typed leave 6 selected. A full name leaves nothing selected,
    // an unknown text stays as typed, and an empty box is not completed at all.
    const Case cases[] = {
        {"s", "Snai", 1, 3}, {"St", "Strike", 2, 4}, {"BET", "Betandwin", 3, 6}, {"Snai", "Snai", 4, 0},
        {"x", "x", 1, 0},    {"", "", 0, 0},
        // Positions count characters: "ì" is one character of two bytes.
        {"TO", "Totosì Scommesse", 2, 14}, {"totosì s", "Totosì Scommesse", 8, 8},
    };
    for (const Case& c : cases) {
        const CompletionResult r = complete_name(list, c.typed);
        EXPECT_EQ(r.text, c.text) << c.typed;
        EXPECT_EQ(r.selection_start, c.start) << c.typed;
        EXPECT_EQ(r.selection_length, c.length) << c.typed;
    }
}

TEST(RedDots, two_quotes_mark_the_row_showing_the_entry_also_after_a_sort) {
    BookmakerOdds odds(20);
    odds.set(1, 1, 1.5f, 0);                          // one quote: no dot
    odds.set(2, 1, 1.5f, 0), odds.set(2, 7, 1.6f, 0);  // two quotes
    odds.set(20, 3, 2.0f, 0), odds.set(20, 4, 2.1f, 0);
    // Indexed by entry from 1, hence 21 places for 20 entries, with place 0 unused.
    std::vector<int> identity(21);
    for (int e = 0; e <= 20; ++e) identity[static_cast<std::size_t>(e)] = e;
    std::vector<bool> dots = red_dot_rows(odds, identity);
    EXPECT_FALSE(dots[1]);
    EXPECT_TRUE(dots[2]);
    EXPECT_TRUE(dots[20]);
    // Rows sorted: entry 2 now on row 5, entry 20 on row 1.
    std::vector<int> sorted = identity;
    // Two swaps, so the list still gives each row exactly one entry. Entries 5 and 1, which have
    // fewer than two quotes, move to rows 2 and 20 and take the dots away from them.
    sorted[2] = 5, sorted[5] = 2, sorted[20] = 1, sorted[1] = 20;
    dots = red_dot_rows(odds, sorted);
    EXPECT_TRUE(dots[5]);
    EXPECT_TRUE(dots[1]);
    EXPECT_FALSE(dots[2]);
    EXPECT_FALSE(dots[20]);
    // Cleared to 0 on one of two bookmakers: the dot goes.
    odds.set(2, 7, 0.0f, 0);
    // Odds of 0 count as no quote at all, so entry 2 is back to a single bookmaker.
    EXPECT_FALSE(red_dot_rows(odds, identity)[2]);
    EXPECT_FALSE(controllo_quote(odds));
}

// --- best bookmaker --------------------------------------------------------------

std::uint32_t rows_of(std::initializer_list<int> rows) {
    // A bet is a set of rows, with row r in bit r - 1: rows 1 and 2 give 3, rows 1 to 4 give 15.
    // Rows must lie between 1 and 32 for the shift to stay inside the mask.
    std::uint32_t m = 0;
    for (int r : rows) m |= 1u << (r - 1);
    return m;
}

TEST(BestBookmaker, choice_per_bet) {
    struct Quote {
        int bookmaker;
        std::vector<double> odds;  // per entry 1.., as typed
    };
    // The expected total is the winning bookmaker's, bonus included; bookmaker 0 with total 0
    // means that nobody quotes the whole bet.
    struct Case {
        const char* what;
        std::vector<Quote> quotes;
        std::array<std::string, 10> names;
        std::uint32_t rows;
        float total;
        int bookmaker;
    };
    const std::array<std::string, 10> plain{};
    auto named = [](int b, const char* n) {
        std::array<std::string, 10> a{};
        a[static_cast<std::size_t>(b - 1)] = n;
        return a;
    };
    // Four events whose product is 2,00. Against a rival at 2,05 the 5% bonus decides the choice:
    // 2,10 wins with it and 2,00 loses without it, so these cases show whether the name earned it.
    const std::vector<double> two4 = {1, 1, 1, 2};
    // Comparison goes against the rounded total of the best so far. With 2,456 first, that total
    // is 2,46; the second bookmaker's 2,458 is higher than 2,456 but not than 2,46, so the first
    // one stays.
    const Case cases[] = {
        {"higher total wins", {{1, {2, 2}}, {2, {2, 2.1}}}, plain, rows_of({1, 2}), 4.2f, 2},
        {"a tie keeps the lower bookmaker", {{3, {2, 2}}, {5, {2, 2}}}, plain, rows_of({1, 2}), 4.0f, 3},
        // 5,15 x 195,00 is 1.004,25 as 6,50 x 154,50, though its double lies above.
        {"a tie above 1.000 keeps the lower bookmaker", {{1, {6.5, 154.5}}, {2, {5.15, 195}}}, plain, rows_of({1, 2}), 1004.25f, 1},
        {"only a gain over the two-decimal total replaces", {{1, {1, 2.456}}, {2, {1, 2.458}}}, plain, rows_of({1, 2}), 2.46f, 1},
        {"a missing quote rules a bookmaker out", {{1, {2, 0}}, {2, {1.5, 1.5}}}, plain, rows_of({1, 2}), 2.25f, 2},
        {"unquoted bet", {{1, {2, 0}}, {2, {0, 2}}}, plain, rows_of({1, 2}), 0.0f, 0},
        {"Snai earns 5% on four events", {{1, two4}, {2, {1, 1, 1, 2.05}}}, named(1, "Snai"), rows_of({1, 2, 3, 4}), 2.10f, 1},
        {"any letter case", {{1, two4}, {2, {1, 1, 1, 2.05}}}, named(1, "sNaI"), rows_of({1, 2, 3, 4}), 2.10f, 1},
        {"no bonus on three events", {{1, {1, 1, 2}}, {2, {1, 1, 2.05}}}, named(1, "Snai"), rows_of({1, 2, 3}), 2.05f, 2},
        {"a trailing blank earns nothing", {{1, two4}, {2, {1, 1, 1, 2.05}}}, named(1, "Snai "), rows_of({1, 2, 3, 4}), 2.05f, 2},
        {"accented name", {{1, two4}, {2, {1, 1, 1, 2.05}}}, named(1, "totos\xC3\xAC"), rows_of({1, 2, 3, 4}), 2.10f, 1},
        {"unaccented name", {{1, two4}, {2, {1, 1, 1, 2.05}}}, named(1, "Totosi"), rows_of({1, 2, 3, 4}), 2.10f, 1},
        {"bookmaker 9 of ten", {{1, two4}, {9, {1, 1, 1, 3}}}, plain, rows_of({1, 2, 3, 4}), 3.0f, 9},
    };
    for (const Case& c : cases) {
        BookmakerOdds odds(4);
        for (const Quote& q : c.quotes)
            for (std::size_t e = 0; e < q.odds.size(); ++e) odds.set(static_cast<int>(e + 1), q.bookmaker, q.odds[e], 0);
        // The list tells which entry each row shows, from place 1 on. Here row and entry coincide,
        // which leaves the choice to depend on the odds and names alone.
        const BestBookmaker b = best_bookmaker(c.rows, odds, {0, 1, 2, 3, 4}, c.names);
        EXPECT_FLOAT_EQ(b.total, c.total) << c.what;
        EXPECT_EQ(b.bookmaker, c.bookmaker) << c.what;
    }
}

// Odds count as typed, to every digit the box takes: 250.000,55 x 2,00 is
// 500.001,10 and 1.234.567,89 x 2,00 is 2.469.135,78 (a Single held
// 250.000,546875 and 1.234.567,875).
TEST(BestBookmaker, odds_count_as_typed_to_every_digit) {
    struct Case {
        double odds;
        const char* shown;
        qd::rt::Cents total;
    };
    // The case 2,456 shows that the odds are not rounded before multiplying: twice 2,456 is 4,912,
    // so 4,91, whereas the 2,46 shown in the box would give 4,92.
    const Case cases[] = {
        {250000.55, "250.000,55", qd::rt::Cents::of(50'000'110)},
        {1234567.89, "1.234.567,89", qd::rt::Cents::of(246'913'578)},
        {1234.56, "1.234,56", qd::rt::Cents::of(246'912)},
        {2.456, "2,46", qd::rt::Cents::of(491)},
        {9999999999999.99, "9.999.999.999.999,99", qd::rt::Cents::of(1'999'999'999'999'998)},
    };
    for (const Case& c : cases) {
        OddsPanelInput in;
        in.names[0] = "BOOK1";
        in.odds[0] = qd::rt::cstr(c.odds);
        const OddsPanelConfirm ok = check_odds_panel(in);
        ASSERT_TRUE(ok.accepted()) << c.shown;
        BookmakerOdds odds(2);
        // The odds go in as the panel check returned them, so the whole way from the typed text to
        // the total is covered, not just the product.
        odds.set(1, 1, ok.odds[0], 0);
        odds.set(2, 1, 2.0, 0);
        EXPECT_EQ(odds_box_text(odds.odds(1, 1)), c.shown);
        const BestBookmaker b = best_bookmaker(rows_of({1, 2}), odds, {0, 1, 2}, {});
        EXPECT_EQ(qd::rt::nearest_cents(b.total), c.total) << c.shown;
        EXPECT_EQ(b.bookmaker, 1) << c.shown;
    }
}

TEST(BestBookmaker, odds_follow_the_entry_shown_on_each_row) {
    BookmakerOdds odds(3);
    odds.set(1, 1, 2, 0), odds.set(2, 1, 3, 0), odds.set(3, 1, 5, 0);
    // Rows sorted: row 1 shows entry 3, row 3 shows entry 1.
    const BestBookmaker b = best_bookmaker(rows_of({1, 2}), odds, {0, 3, 2, 1}, {});
    EXPECT_FLOAT_EQ(b.total, 15.0f);
}

TEST(BestBookmaker, refusals_of_switching_on) {
    BookmakerOdds odds(2);
    odds.set(1, 1, 2, 0), odds.set(1, 2, 2, 0), odds.set(2, 1, 2, 0), odds.set(2, 2, 2, 0);
    // 20000 bets are the most allowed, and having none is refused too. The odds must also be
    // complete: below, entry 2 is left with one bookmaker and even 5 bets are refused, with a
    // message of five lines.
    EXPECT_TRUE(best_bookmaker_refusal(20000, odds).empty());
    EXPECT_EQ(best_bookmaker_refusal(20001, odds).size(), 1u);
    EXPECT_EQ(best_bookmaker_refusal(0, odds).size(), 1u);
    odds.set(2, 2, 0, 0);
    EXPECT_EQ(best_bookmaker_refusal(5, odds).size(), 5u);
}

// Five events at 2,00 with pairs and triples ticked, so 10 bets in either group. Bookmaker 1
// quotes 1,50 throughout and bookmaker 2 quotes 1,60 to 2,00, rising with the entry, which makes
// bookmaker 2 the best for any bet.
class SveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system conditions live outside the model and outlast a test, so they are cleared
        // before the groups are computed.
        mod_var::reset_system_conditions();
        for (int r = 0; r < 5; ++r) {
            m.rows[static_cast<std::size_t>(r)].lblquote = "2,00";
            m.rows[static_cast<std::size_t>(r)].load_id = r + 1;
        }
        m.frame2_tag = "5";
        m.cmbScomm_tag = "1,00";
        m.cmbtassap_text = "10";
        // From here the order counts: the rows, stake and tax above must be filled in before the
        // quotes and groups are worked out, and the groups must exist before they are ticked.
        m.ridimensiona_quote();
        m.carica_strPartite(0);
        m.calcolo_gruppi_int();
        m.set_tick(0, true);  // pairs
        m.set_tick(1, true);  // triples
        odds.resize(5);
        for (int e = 1; e <= 5; ++e) {
            odds.set(e, 1, 1.5f, 0);
            odds.set(e, 2, 1.5f + 0.1f * static_cast<float>(e), 0);
        }
    }
    DecompositionModel m;
    BookmakerOdds odds;
};

TEST_F(SveTest, switching_on_develops_every_bet_and_off_gives_the_tax_back) {
    int saved = -1;
    // The 20 bets are the 10 pairs and 10 triples; no bookmaker has a name, so no bonus enters the
    // totals, and the null list means that all bets are developed.
    SveRequest req{20, &odds, {}, 10, nullptr};
    const SveOutcome on = switch_best_bookmakers_on(m, req, saved);
    ASSERT_TRUE(on.switched_on);
    EXPECT_EQ(m.stake_controls().sve_caption, "Annulla SVE");
    EXPECT_EQ(saved, 10);
    // The tax list held where it is: the stakes carry its tax.
    EXPECT_EQ(m.cmbtassap_text, "10");
    EXPECT_FALSE(m.cmbtassap_enabled);
    for (const BetRecord& b : m.groups[0].table) EXPECT_EQ(b.bookmaker(), 2);
    // Stake 1,10 carries the tax set aside: the win is odds x 1,00.
    // Least: rows 1-2 at bookmaker 2: 1,6 x 1,7 = 2,72; greatest 1,9 x 2,0 x 1,8 = 6,84.
    EXPECT_EQ(on.lblvinmin, "2,72");
    EXPECT_EQ(on.lblvinmax, "6,84");

    switch_best_bookmakers_off(m, "10");
    EXPECT_EQ(m.stake_controls().sve_caption, "SVE");
    EXPECT_EQ(m.cmbtassap_text, "10");
    EXPECT_TRUE(m.cmbtassap_enabled);
    // Bookmaker 0 marks a bet back on the odds of its own rows: three events at 2,00 give 8,00.
    for (const BetRecord& b : m.groups[1].table) {
        EXPECT_EQ(b.bookmaker(), 0);
        EXPECT_FLOAT_EQ(b.odds(), 8.0f);
    }
}

// Switching off with the tables of before gives each bet its own odds back
// and keeps what the development did not change (a stake of its own, the
// won flag, the reduction mark); a group whose bets are no longer the same
// is developed anew.
TEST_F(SveTest, switching_off_gives_each_bet_its_own_odds_and_keeps_its_stake) {
    set_stake(m.groups[0].table[3], BetStake::of(23'500), NumberForm::Short);
    // This mark is set on a triple on purpose: the triples will be developed anew, and its loss at
    // the end proves it.
    set_reduced(m.groups[1].table[2], true);
    const GroupTable pairs = m.groups[0].table, triples = m.groups[1].table;
    int saved = -1;
    SveOutcome on = switch_best_bookmakers_on(m, {20, &odds, {}, 10, nullptr}, saved);
    ASSERT_TRUE(on.switched_on);
    // Only the ticked groups have a table set aside; the third group was not ticked and has none.
    ASSERT_TRUE(on.before[0] && on.before[1]);
    EXPECT_FALSE(on.before[2]);
    // Makes sure that switching on really changed this bet, otherwise finding it equal again later
    // would prove nothing.
    EXPECT_NE(state_string(m.groups[0].table[3]), state_string(pairs[3]));
    // One bet fewer than in the table set aside is enough for the group to count as changed. The
    // new development brings back all 10 triples, without the reduction mark.
    m.groups[1].table.pop_back();  // the triples are no longer the bets of before
    switch_best_bookmakers_off(m, "10", &on.before);
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(state_string(m.groups[0].table[i]), state_string(pairs[i])) << i;
    ASSERT_EQ(m.groups[1].table.size(), triples.size());
    EXPECT_FALSE(m.groups[1].table[2].reduced());
    for (const BetRecord& b : m.groups[1].table) EXPECT_EQ(b.bookmaker(), 0);
}

TEST_F(SveTest, filtered_development_changes_only_the_listed_bets) {
    // Bets are listed by group and numbered from 1 within it. The three pairs and two triples
    // listed here make up the 5 bets given in the request.
    std::array<std::vector<std::uint32_t>, kGroupCount> lists{};
    lists[0] = {2, 5, 9};
    lists[1] = {1, 4};
    const GroupTable pairs_before = m.groups[0].table;
    int saved = 0;
    const SveOutcome on = switch_best_bookmakers_on(m, {5, &odds, {}, 10, &lists}, saved);
    ASSERT_TRUE(on.switched_on);
    for (std::uint32_t b = 1; b <= m.groups[0].table.size(); ++b) {
        const bool listed = b == 2 || b == 5 || b == 9;
        EXPECT_EQ(m.groups[0].table[b - 1].bookmaker(), listed ? 2 : 0) << b;
        // A bet off the list must keep its whole state, not just its bookmaker.
        if (!listed) EXPECT_EQ(state_string(m.groups[0].table[b - 1]), state_string(pairs_before[b - 1])) << b;
    }
}

TEST_F(SveTest, a_failure_mid_pass_leaves_bets_and_tax_as_before) {
    // Entries 4 and 5 quoted so high by bookmaker 3 that their product
    // overflows: the pass fails on the last pair, after the others.
    odds.set(4, 3, 1.0e20f, 0);
    // The product would be 1e40, while a Single ends near 3.4e38. Bookmaker 3 quotes no other
    // entry and is ruled out of the pairs before this one, so they succeed and there is work to
    // undo.
    odds.set(5, 3, 1.0e20f, 0);
    const auto before0 = m.groups[0].table;
    const auto before1 = m.groups[1].table;
    int saved = -1;
    const SveOutcome on = switch_best_bookmakers_on(m, {20, &odds, {}, 10, nullptr}, saved);
    EXPECT_FALSE(on.switched_on);
    EXPECT_TRUE(on.failure);
    // The tax is handed to the caller only when the switch succeeds, so the starting value is
    // still there. The message and the failure are told apart: failure is set here, beyond
    // switched_on being false.
    EXPECT_EQ(saved, -1);
    EXPECT_EQ(m.cmbtassap_text, "10");
    EXPECT_TRUE(m.cmbtassap_enabled);
    EXPECT_EQ(m.stake_controls().sve_caption, "SVE");
    // Both groups are compared bet by bet, since the pairs developed before the failing one must
    // have been put back as well.
    for (std::size_t i = 0; i < before0.size(); ++i) EXPECT_EQ(state_string(m.groups[0].table[i]), state_string(before0[i]));
    for (std::size_t i = 0; i < before1.size(); ++i) EXPECT_EQ(state_string(m.groups[1].table[i]), state_string(before1[i]));
}

}  // namespace
}  // namespace qd::decomposition
