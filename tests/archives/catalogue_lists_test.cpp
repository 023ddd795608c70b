/*
 * Checks the catalogue records in memory, with no folder or database involved: their bytes, their
 * order and the text they may hold. Small helpers make the records, which then pass through the
 * format, parse and sort functions. The byte tests fix the layout by literal text, which the round
 * trips cannot do, since a mistake made alike in writing and reading would cancel out there. The
 * last tests cover the check on typed text and the message it gives.
 */
#include <gtest/gtest.h>

#include "archives/catalogue_lists.h"
#include "archives/league_catalogue.h"
#include "platform/runtime/error.h"

using namespace qd::archives;

namespace {

// The key is derived from the code as in real records, so the tests also depend on
// league_sort_key: "A" gives "1", while an unknown code such as "ZZ" gives an empty key.
LeagueListRecord league(const char* file, const char* code, const char* season, const char* teams = "20")
{
    return {file, {code, season, teams}, league_sort_key(code)};
}

// Name, season and mark are nullable cells. A mark left out is null, which the list writes as
// #NULL#, and not an empty text.
ArchiveListRecord archive(const char* file, Cell name, Cell season, Cell mark = std::nullopt)
{
    return {file, {std::move(name), std::move(season), std::move(mark)}};
}

// Reduces sorted records to their file names, so an expected order can be written as a plain list.
// It takes either record type, as both have a file_name.
template <typename R>
std::vector<std::string> files_of(const std::vector<R>& records)
{
    std::vector<std::string> out;
    for (const R& r : records) out.push_back(r.file_name);
    return out;
}

}  // namespace

TEST(CatalogueListBytes, league_list_built_and_sorted_forms)
{
    const std::vector<LeagueListRecord> records{
        league("ca0001.mdb", "A", "2012/2013"),
        league("ca0002.mdb", "ZZ", "2012/2013", "18"),
    };
    // The built form quotes the key and keeps an empty one as "". The sorted form writes it as a
    // bare number, with 0 for the empty key.
    EXPECT_EQ(format_league_list(records, LeagueListForm::Built),
              "\"ca0001.mdb\",\"A\",\"2012/2013\",\"20\",\"1\"\r\n"
              "\"ca0002.mdb\",\"ZZ\",\"2012/2013\",\"18\",\"\"\r\n");
    EXPECT_EQ(format_league_list(records, LeagueListForm::Sorted),
              "\"ca0001.mdb\",\"A\",\"2012/2013\",\"20\",1\r\n"
              "\"ca0002.mdb\",\"ZZ\",\"2012/2013\",\"18\",0\r\n");
    EXPECT_EQ(format_league_list({}, LeagueListForm::Sorted), "");
}

TEST(CatalogueListBytes, cup_f1_and_list_day_records)
{
    EXPECT_EQ(format_archive_list({archive("cl0001.mdb", "Champions League", "2012/2013")}),
              "\"cl0001.mdb\",\"Champions League\",\"2012/2013\",#NULL#\r\n");
    EXPECT_EQ(format_archive_list({archive("f10001.mdb", "MotoGP", "2012", "moto"),
                                   archive("f10002.mdb", "Formula 1", "2012")}),
              "\"f10001.mdb\",\"MotoGP\",\"2012\",\"moto\"\r\n"
              "\"f10002.mdb\",\"Formula 1\",\"2012\",#NULL#\r\n");
    // The day count is a number in the record but is written in quotes, and a count of 0 is
    // written as "0", not left empty.
    EXPECT_EQ(format_list_day({{"ca0003.mdb", {"UK1", "2011/2012", "20"}, 38},
                               {"ca0004.mdb", {"B", "2011/2012", "22"}, 0}}),
              "\"ca0003.mdb\",\"UK1\",\"2011/2012\",\"20\",\"38\"\r\n"
              "\"ca0004.mdb\",\"B\",\"2011/2012\",\"22\",\"0\"\r\n");
    EXPECT_EQ(default_handicap_bytes(), "1\r\n\"-1\"\r\n");
}

TEST(CatalogueListBytes, windows_1252_text_and_whole_records_only)
{
    // Receives the positions of the refused records in the input, not their file names.
    std::vector<std::size_t> refused;
    const std::string bytes = format_archive_list(
        {archive("cl0001.mdb", "Coppa \"Italia\"", "2012/2013"),
         archive("cl0002.mdb", "Coupe de l'Élite", "2012/2013"),
         archive("cl0003.mdb", "Two\r\nlines", "2012/2013")},
        &refused);
    // É takes two bytes in the UTF-8 source but one, C9, in the list. The hex escape ends before
    // the l, which is no hex digit. The refused records leave nothing behind, not even a part of a
    // line.
    EXPECT_EQ(bytes, "\"cl0002.mdb\",\"Coupe de l'\xC9lite\",\"2012/2013\",#NULL#\r\n");
    EXPECT_EQ(refused, (std::vector<std::size_t>{0, 2}));
}

TEST(CatalogueListBytes, records_read_back_unchanged_in_either_form)
{
    // The second league has a null code and an empty key, the two values most easily confused on
    // the way back.
    const std::vector<LeagueListRecord> leagues{league("ca0001.mdb", "A", "2012/2013"),
                                                {"ca0002.mdb", {std::nullopt, "2012/2013", "18"}, ""}};
    EXPECT_EQ(parse_league_list(format_league_list(leagues, LeagueListForm::Built)), leagues);
    // The sorted form cannot return the records unchanged, because an empty key is written as 0
    // and read back as "0". The fields are therefore checked one by one, and the null code must
    // still be null.
    auto sorted = parse_league_list(format_league_list(leagues, LeagueListForm::Sorted));
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].sort_key, "1");
    EXPECT_EQ(sorted[1].sort_key, "0");
    EXPECT_EQ(sorted[1].desc.serie, std::nullopt);
    const std::vector<ArchiveListRecord> f1{archive("f10001.mdb", "MotoGP", "2012", "moto"),
                                            archive("f10002.mdb", "Fórmula", "2012")};
    EXPECT_EQ(parse_archive_list(format_archive_list(f1)), f1);
    const std::vector<ListDayRecord> days{{"ca0003.mdb", {"UK1", "2011/2012", "19"}, 38}};
    auto read = parse_list_day(format_list_day(days));
    EXPECT_EQ(read, days);
    EXPECT_EQ(read[0].teams(), 19);
    // Two fields where a record needs five: a short record throws instead of being filled with
    // nulls.
    EXPECT_THROW(parse_list_day("\"ca0001.mdb\",\"A\"\r\n"), qd::RecordError);
}

TEST(CatalogueListOrder, league_list_season_descending_then_numeric_key_empty_first)
{
    std::vector<LeagueListRecord> records{
        league("ca0001.mdb", "GE2", "2011/2012"),  // key 11
        league("ca0002.mdb", "B", "2012/2013"),    // key 2
        league("ca0003.mdb", "GE2", "2012/2013"),  // key 11
        league("ca0004.mdb", "XYZ", "2012/2013"),  // empty key = 0
        league("ca0005.mdb", "CZE", "2012/2013"),  // key 31
        league("ca0006.mdb", "DEN", "2012/2013"),  // key 32
        league("ca0007.mdb", "A", "2010/2011"),
        league("ca0008.mdb", "QQ", "2012/2013"),  // empty key, after ca0004 (ties keep order)
        league("ca0009.mdb", "B", "2012/2013"),   // same league and season: after ca0002
    };
    // Within 2012/2013 the keys run 0, 0, 2, 2, 11, 31, 32. Compared as text, 11 would come before
    // 2. The 2011/2012 league follows with key 11, and the 2010/2011 one is last although its key
    // is 1.
    sort_league_list(records);
    EXPECT_EQ(files_of(records),
              (std::vector<std::string>{"ca0004.mdb", "ca0008.mdb", "ca0002.mdb", "ca0009.mdb",
                                        "ca0003.mdb", "ca0005.mdb", "ca0006.mdb", "ca0001.mdb",
                                        "ca0007.mdb"}));
}

// list2.dat and list3.dat in one order, the start's as the windows': by
// season from the newest, then by name.
TEST(CatalogueListOrder, cup_and_f1_lists)
{
    std::vector<ArchiveListRecord> cups{
        archive("cl0001.mdb", "Uefa", "2011/2012"),
        archive("cl0002.mdb", "uefa", "2012/2013"),
        archive("cl0003.mdb", "Coppa Italia", "2012/2013"),
        archive("cl0004.mdb", "Champions", "2012/2013"),
        archive("cl0005.mdb", std::nullopt, "2012/2013"),
    };
    // The null name sorts before the others of its season, and Uefa of 2011/2012 comes last
    // whatever its name.
    sort_archive_list(cups);
    EXPECT_EQ(files_of(cups), (std::vector<std::string>{"cl0005.mdb", "cl0004.mdb", "cl0003.mdb",
                                                         "cl0002.mdb", "cl0001.mdb"}));

    std::vector<ArchiveListRecord> f1{
        archive("f10003.mdb", "Formula 1", "2010"),
        archive("f10001.mdb", "MotoGP", "2011", "moto"),
        archive("f10004.mdb", "formula 1", "2012"),
        archive("f10002.mdb", "Formula 1", "2009"),
        archive("f10005.mdb", "Superbike", "2011", "moto"),
    };
    // Seasons of a single year sort the same way. The name decides only inside 2011, where MotoGP
    // precedes Superbike.
    sort_archive_list(f1);
    EXPECT_EQ(files_of(f1), (std::vector<std::string>{"f10004.mdb", "f10001.mdb", "f10005.mdb",
                                                       "f10003.mdb", "f10002.mdb"}));
}

// Commas and apostrophes are harmless inside a quoted field, but a double quote would end the
// field and a line break the record.
TEST(CatalogueListInput, names_with_a_double_quote_or_line_break_are_refused)
{
    EXPECT_TRUE(list_text_acceptable("Coppa d'Italia, 2012"));
    EXPECT_TRUE(list_text_acceptable(""));
    EXPECT_FALSE(list_text_acceptable("Coppa \"Italia\""));
    EXPECT_FALSE(list_text_acceptable("a\nb"));
}

TEST(CatalogueListInput, typed_text_outside_windows_1252_is_refused_naming_the_cell_and_the_character)
{
    // The refused character is a string because in UTF-8 it takes several bytes: two for ł, four
    // for the emoji.
    struct Case {
        const char* text;
        const char* refused_char;  // nullptr: accepted
    };
    const Case cases[] = {
        {"Málaga", nullptr},           // accented letters of Western Europe
        {"Škoda Xanthi", nullptr},     // Š and Ž are in the code page too
        {"Œuvre € Ÿ", nullptr},
        {"", nullptr},
        {"Śląsk Wrocław", "Ś"},
        {"ŚLĄSK", "Ś"},
        {"Wisła Kraków", "ł"},         // ó fits, ł does not
        {"Beşiktaş", "ş"},
        {"Crvena zvezda Црвена", "Ц"},
        {"Team 😀", "😀"},
    };
    for (const Case& c : cases) {
        // With no translator given, the message keeps its Italian wording.
        const auto refusal = typed_text_refusal("Cell 3", c.text, nullptr);
        if (!c.refused_char) {
            EXPECT_FALSE(refusal.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.text;
        // The message quotes the whole typed text but names only the first character that does not
        // fit: ŚLĄSK also holds Ą, yet Ś is reported.
        EXPECT_EQ(*refusal, std::string("Cell 3 (\"") + c.text + "\") contiene il carattere \"" + c.refused_char +
                                "\", che non può essere registrato negli archivi.");
    }
    // The translator marks any phrase it does not know with angle brackets. The result shows that
    // the two fixed phrases are passed to it separately, while the label, the typed text and the
    // character go into the message as they are.
    const auto english = typed_text_refusal("The home team of match 2", "Wisła", [](const std::string& it) {
        return it == "contiene il carattere" ? std::string("contains the character") : "<" + it + ">";
    });
    EXPECT_EQ(*english, "The home team of match 2 (\"Wisła\") contains the character \"ł\", "
                        "<che non può essere registrato negli archivi.>");
}
