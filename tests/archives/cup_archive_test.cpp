// Cup archives: creation and numbering, the unique date-and-teams key, the
// integrity check, deletion, the archive list of the cup and Formula 1
// windows, the match editor's states and rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archives/archive_desc.h"
#include "archives/archive_list_panel.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/cup_match_editor.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace qd::archives;
using qd::rt::Date;

namespace {

// Leaves a one-byte file that is no database. The temporary stream closes at the end of the
// statement, so the file is on disk before the caller goes on.
void touch(const fs::path& p)
{
    std::ofstream(p).put('x');
}

// Builds a match from date and teams, leaving the other cells without value. Cell i is column i +
// 2 of shown(): cells[0] is shown(2), the first team, and cells[10] is shown(12). A null fase
// leaves that cell unset rather than empty.
CupMatch match(Date d, const char* a, const char* b, const char* fase = nullptr)
{
    CupMatch m;
    m.date = d;
    m.cells[0] = a;
    m.cells[1] = b;
    if (fase) m.cells[10] = fase;
    return m;
}

// GoogleTest builds a new fixture for each test, so every test starts in its own empty folder and
// the first archive made there is cl0001.mdb. The archive functions are handed the folder with its
// final slash, which folder() adds.
struct CupFixture : ::testing::Test {
    qd::test::TempDir dir;
    std::string folder() const { return dir.str() + "/"; }
    std::string make(const char* name = "Coppa Uefa", const char* season = "2011/2012")
    {
        return create_cup_archive(folder(), name, season);
    }
    // Takes the bare file name that make() returns and puts the folder in front, so open(make())
    // gives a fresh, empty archive.
    qd::db::Database open(const std::string& file)
    {
        return qd::db::Database::open(dir.path() / file);
    }
};

// Reduces rows to their first team, keeping their order, so one comparison checks both which rows
// are there and how they are sorted. A row without that team gives an empty string.
std::vector<std::string> teams_a(const std::vector<CupMatch>& ms)
{
    std::vector<std::string> out;
    for (const CupMatch& m : ms) out.push_back(m.shown(2));
    return out;
}

}  // namespace

// ---- creation ------------------------------------------------------------------

TEST_F(CupFixture, creation_fills_the_lowest_gap_and_refuses_past_the_limit)
{
    // Numbers 1 and 3 are taken, the latter by a name in capitals. The first creation fills the
    // gap at 2. The second must see CL0003.MDB as number 3 despite its case, and so goes on to 4.
    touch(dir.path() / "cl0001.mdb");
    touch(dir.path() / "CL0003.MDB");
    EXPECT_EQ(make(), "cl0002.mdb");
    EXPECT_EQ(make(), "cl0004.mdb");

    qd::test::TempDir full;
    // Occupies every number from 1 to 9998, which leaves creation no free name.
    for (int i = 1; i <= 9998; ++i) touch(full.path() / archive_file_name("cl", i));
    EXPECT_THROW(create_cup_archive(full.str() + "/", "Coppa Uefa", "2011/2012"), ArchiveLimitError);
    // Counting the files again after the exception shows that the refused creation left no new
    // file behind; 9998 before, 9998 after.
    std::size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(full.path())) ++files;
    EXPECT_EQ(files, 9998u);
}

TEST_F(CupFixture, a_new_archive_holds_one_desc_row_and_empty_tables_in_field_order)
{
    // The blanks around the name are deliberate: creation must not trim them, and the first check
    // on the description row compares them exactly.
    const std::string file = make("  Coppa Uefa ", "2011/2012");
    auto db = open(file);
    const DescRow desc = read_desc_row(db);
    EXPECT_EQ(desc.serie, std::optional<std::string>("  Coppa Uefa "));  // stored as typed
    EXPECT_EQ(desc.stagione, std::optional<std::string>("2011/2012"));
    EXPECT_FALSE(desc.squadre.has_value());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM desc").to_int(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivio").to_int(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivio2").to_int(), 0);
    // The fifteen fields are the ID, the date, the twelve text cells and a final Boolean. Their
    // positions matter as well as their names, because cup_field_name(i) has to name the field at
    // position i.
    const auto def = db.table_def("archivio");
    ASSERT_EQ(def.fields.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(def.fields[static_cast<std::size_t>(i)].name, cup_field_name(i));
    EXPECT_TRUE(def.fields[0].auto_increment);
    EXPECT_EQ(def.fields[14].type, qd::db::FieldType::Boolean);
    // ASSERT stops the test here if the index is absent; the next line would otherwise go through
    // a null pointer.
    ASSERT_NE(def.find_index("datapart"), nullptr);
    EXPECT_TRUE(def.find_index("datapart")->unique);
}

TEST_F(CupFixture, the_date_and_teams_key_admits_a_match_once)
{
    const std::string file = make();
    auto db = open(file);
    // The stored match against which the cases below are tried. They share one database, so an
    // accepted case stays in it for those that follow.
    add_cup_matches(db, {match({2012, 3, 12}, "Milan", "Ajax")});
    struct Case {
        const char* what;
        CupMatch m;
        bool accepted;
    };
    const Case cases[] = {
        {"same date and teams", match({2012, 3, 12}, "Milan", "Ajax"), false},
        {"same key in other case", match({2012, 3, 12}, "MILAN", "ajax"), false},
        {"same teams on another date", match({2012, 3, 19}, "Milan", "Ajax"), true},
        {"sides swapped", match({2012, 3, 12}, "Ajax", "Milan"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.accepted) {
            EXPECT_NO_THROW(add_cup_matches(db, {c.m}));
        } else {
            // The error code is checked, not just the exception, so that a failure of another kind
            // does not pass for the refusal of a repeated key.
            try {
                add_cup_matches(db, {c.m});
                ADD_FAILURE() << "accepted";
            } catch (const qd::db::DbError& e) {
                EXPECT_EQ(e.code(), qd::db::err::duplicate_key);
            }
        }
    }
    // One match from the start plus the two accepted cases makes three; the two refused ones must
    // have added nothing.
    EXPECT_EQ(read_cup_matches(db).size(), 3u);
}

TEST_F(CupFixture, matches_read_back_by_date_with_empty_texts_as_no_value)
{
    auto db = open(make());
    // The later match is handed over first, so reading Milan before Inter proves that the order
    // comes from the date and not from the order of storing.
    CupMatch late = match({2012, 5, 2}, "Inter", "Roma");
    late.cells[2] = "";  // risA1
    add_cup_matches(db, {late, match({2011, 9, 14}, "Milan", "Ajax", "Gironi")});
    const auto ms = read_cup_matches(db);
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(teams_a(ms), (std::vector<std::string>{"Milan", "Inter"}));
    EXPECT_EQ(ms[0].shown(1), "14/09/2011");
    EXPECT_EQ(ms[0].shown(12), "Gironi");
    // The empty string written to cells[2] comes back as no value, while shown(4), the same cell
    // as text, is still an empty string. Code that needs to tell a missing score must test the
    // cell.
    EXPECT_FALSE(ms[1].cells[2].has_value());
    EXPECT_EQ(ms[1].shown(4), "");

    EXPECT_EQ(teams_a(read_team_matches(db, TeamSide::A, "Inter")), std::vector<std::string>{"Inter"});
    // A name with a double quote is a value, not SQL.
    EXPECT_TRUE(read_team_matches(db, TeamSide::B, "Roma\" OR 1=1 --").empty());
}

TEST_F(CupFixture, the_integrity_check_removes_every_incomplete_row_in_one_pass)
{
    auto db = open(make());
    // One row lacks its second team and another its date; either gap makes a row incomplete. The
    // row without a team is stored twice in one call, which the unique key allows because part of
    // that key has no value.
    CupMatch no_team = match({2012, 1, 1}, "Milan", "Ajax");
    no_team.cells[1].reset();
    CupMatch no_date = match({2012, 1, 2}, "Inter", "Roma");
    no_date.date.reset();
    // The incomplete rows stand first and, after the complete one, two in a row. A loop that
    // stepped over the row following a deleted one would leave some behind, and the count of 3
    // would not be reached.
    add_cup_matches(db, {no_team, match({2012, 1, 3}, "Lazio", "Porto"), no_date, no_team});
    EXPECT_EQ(delete_incomplete_matches(db), 3);
    EXPECT_EQ(teams_a(read_cup_matches(db)), std::vector<std::string>{"Lazio"});
    // A second pass finds nothing, so the check can be repeated on a complete archive without
    // changing it.
    EXPECT_EQ(delete_incomplete_matches(db), 0);
}

TEST_F(CupFixture, deletion_takes_only_cup_archive_names_and_reports_a_held_file)
{
    const std::string file = make();
    // The first name carries a path in front of a valid file name and the second has the league
    // prefix. Both are refused by their form: neither file needs to exist for the error.
    EXPECT_THROW(delete_cup_archive(folder(), "../cl0001.mdb"), qd::Error);
    EXPECT_THROW(delete_cup_archive(folder(), "ca0001.mdb"), qd::Error);
    {
        // The inner block limits the life of this connection. While it is open the deletion must
        // report file_in_use and leave the file; when the block ends the database closes, and the
        // same deletion then succeeds.
        auto held = open(file);
        try {
            delete_cup_archive(folder(), file);
            ADD_FAILURE() << "deleted while open";
        } catch (const qd::db::DbError& e) {
            EXPECT_EQ(e.code(), qd::db::err::file_in_use);
        }
        EXPECT_TRUE(fs::exists(dir.path() / file));
    }
    delete_cup_archive(folder(), file);
    EXPECT_FALSE(fs::exists(dir.path() / file));
}

// The whole name must fit: prefix, exactly four digits and .mdb, in either case. Three digits,
// five digits, letters in place of digits, a further extension, a path in front and an empty name
// are each refused.
TEST(CupArchiveNames, only_prefix_four_digits_and_mdb)
{
    struct Case {
        const char* name;
        bool cup;
    } cases[] = {{"cl0001.mdb", true}, {"CL9998.MDB", true}, {"cl001.mdb", false}, {"cl00001.mdb", false},
                 {"cl0001.mdb.bak", false}, {"../cl0001.mdb", false}, {"ca0001.mdb", false}, {"clabcd.mdb", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(is_archive_file_name(c.name, "cl"), c.cup) << c.name;
    // This prefix ends in a digit itself, so the four digits are counted after it: f1 and then
    // 0001.
    EXPECT_TRUE(is_archive_file_name("f10001.mdb", "f1"));
}

// The season changes on 1 July: 30 June 2012 still gives 2011/2012, the day after gives 2012/2013.
// Index 0 is 1990/1991, so 15 March 2012 gives index 21. December 1989 would fall at -1 and is
// held at 0.
TEST(CupCreationChoices, default_season_and_exact_duplicate_check)
{
    struct Case {
        Date today;
        const char* season;
    } cases[] = {{{2012, 3, 15}, "2011/2012"}, {{2012, 6, 30}, "2011/2012"}, {{2012, 7, 1}, "2012/2013"},
                 {{2012, 9, 1}, "2012/2013"},  {{2024, 12, 1}, "2024/2025"}, {{2026, 3, 1}, "2025/2026"},
                 {{2026, 12, 14}, "2026/2027"}, {{1989, 12, 1}, "1990/1991"}};
    for (const Case& c : cases) EXPECT_EQ(season_text(default_season_index(c.today)), c.season);
}

// The last season offered begins the year after today's, but not before 2024. For 2026 that is
// 2027/2028, index 37, so season_count is 38. For 2012 the rule alone would end at 2013, and the
// fixed minimum gives 2024/2025 instead. League lists end with the same season but begin at
// 1998/1999.
TEST(CreationSeasons, every_window_offers_its_first_season_up_to_the_one_beginning_next_year)
{
    struct Case {
        Date today;
        const char* last_cup;        // also the last league season
        int last_f1;
    } cases[] = {{{2012, 3, 15}, "2024/2025", 2024},   // never short of the seasons always offered
                 {{2024, 12, 31}, "2025/2026", 2025},
                 {{2026, 12, 14}, "2027/2028", 2027},
                 {{2031, 1, 1}, "2032/2033", 2032}};
    for (const Case& c : cases) {
        EXPECT_EQ(season_text(0), "1990/1991");
        EXPECT_EQ(season_text(season_count(c.today) - 1), c.last_cup);
        const std::vector<std::string> league = league_creation_seasons(c.today);
        ASSERT_FALSE(league.empty());
        EXPECT_EQ(league.front(), "1998/1999");
        EXPECT_EQ(league.back(), c.last_cup);
        EXPECT_EQ(f1_first_season + f1_season_count(c.today) - 1, c.last_f1);
        // The default season is always one of those offered.
        EXPECT_LT(default_season_index(c.today), season_count(c.today));
        // Both default indexes are compared strictly with their counts because they select an
        // entry in a list numbered from 0; an index equal to the count would be one past the end.
        EXPECT_LT(default_f1_season_index(c.today), f1_season_count(c.today));
    }
}

// True means that no listed archive has this name and season. The comparison is exact, so another
// case, a trailing blank or another season each count as a different archive.
TEST(CupCreationChoices, exact_duplicate_check)
{

    const std::vector<ListedArchive> listed{{"Coppa Uefa", "2011/2012"}};
    EXPECT_FALSE(no_listed_archive_like(listed, "Coppa Uefa", "2011/2012"));
    EXPECT_TRUE(no_listed_archive_like(listed, "coppa uefa", "2011/2012"));
    EXPECT_TRUE(no_listed_archive_like(listed, "Coppa Uefa ", "2011/2012"));
    EXPECT_TRUE(no_listed_archive_like(listed, "Coppa Uefa", "2010/2011"));
}

// The result is the whole offending character in UTF-8, or an empty string when the text fits
// Windows-1252. In the second name ź does not fit either, but Ł comes first and is the one
// returned. The expected С in the last line is the Cyrillic letter, not the Latin C.
TEST(CupCreationChoices, names_the_first_character_the_files_cannot_hold)
{
    EXPECT_EQ(qd::rt::first_char_outside_cp1252("Fenerbahçe Œ €"), "");
    EXPECT_EQ(qd::rt::first_char_outside_cp1252("Crvena zvezda Łódź"), "Ł");
    EXPECT_EQ(qd::rt::first_char_outside_cp1252("Спартак"), "С");
}

// ---- the archive list ----------------------------------------------------------

TEST_F(CupFixture, list_sorted_by_season_descending_then_name_without_case)
{
    // The names are numbered out of their sorted order and one is in small letters, so neither
    // file order nor a comparison by character code would give the expected list.
    create_desc_only_archive(dir.path() / "cl0001.mdb", {"Uefa Champions League", "2011/2012", std::nullopt});
    create_desc_only_archive(dir.path() / "cl0002.mdb", {"Coppa Uefa", "2010/2011", std::nullopt});
    create_desc_only_archive(dir.path() / "cl0003.mdb", {"coppa uefa", "2011/2012", std::nullopt});
    create_desc_only_archive(dir.path() / "cl0004.mdb", {"Amichevoli", "2011/2012", std::nullopt});
    touch(dir.path() / "cl0005.mdb");  // not a database: left out
    // This holds a readable description, but its name has letters where the digits belong. It must
    // appear neither among the records nor among the skipped files, although its season would put
    // it first.
    create_desc_only_archive(dir.path() / "clxx.mdb", {"Stray", "2030/2031", std::nullopt});

    const ArchiveListRefresh r = refresh_archive_list(folder(), ArchiveKind::Cup);
    std::vector<std::string> files;
    for (const auto& rec : r.records) files.push_back(rec.file_name);
    EXPECT_EQ(files, (std::vector<std::string>{"cl0004.mdb", "cl0003.mdb", "cl0001.mdb", "cl0002.mdb"}));
    // A file with a proper archive name that cannot be read is reported by name, and does not stop
    // the others from being listed or the list from being written.
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].file_name, "cl0005.mdb");
    EXPECT_FALSE(r.write_error);
    // Reads the list file back from disk. It must give the same records in the same order as the
    // refresh returned in memory.
    const auto back = read_archive_list_records(folder(), ArchiveKind::Cup);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, r.records);
}

TEST_F(CupFixture, list_records_keep_their_own_fourth_value)
{
    // The archive with a fourth value has the lower number, and the one without follows it. If the
    // value were carried from one record to the next, Formula 1 would come back as moto. In the
    // list they change places, since the seasons are equal and the names decide.
    create_desc_only_archive(dir.path() / "f10001.mdb", {"MotoGP", "2012", "moto"});
    create_desc_only_archive(dir.path() / "f10002.mdb", {"Formula 1", "2012", std::nullopt});
    refresh_archive_list(folder(), ArchiveKind::Formula1);
    const auto back = read_archive_list_records(folder(), ArchiveKind::Formula1);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].desc.serie, std::optional<std::string>("Formula 1"));
    EXPECT_FALSE((*back)[0].desc.squadre.has_value());
    EXPECT_EQ((*back)[1].desc.squadre, std::optional<std::string>("moto"));
}

TEST_F(CupFixture, a_failed_rebuild_never_empties_the_list_file)
{
    make();
    refresh_archive_list(folder(), ArchiveKind::Cup);
    // The bytes of the good list are kept for comparison, and the check that they are not empty
    // prevents two empty reads from passing as unchanged.
    const std::string before = qd::rt::read_file_bytes(dir.str() + "/list2.dat");
    ASSERT_FALSE(before.empty());

    // A directory holding the temporary name keeps a file of that name from being created there.
    fs::create_directory(dir.path() / "list2.dat.tmp");  // the replacement cannot be written
    // A list as the folder holds it already is not written again.
    EXPECT_FALSE(refresh_archive_list(folder(), ArchiveKind::Cup).write_error);
    make("Coppa Italia");  // the list must change
    // The caller still gets both archives from the folder, with write_error set, while the list on
    // disk keeps its old bytes. A folder that does not exist is a different case, and throws.
    const ArchiveListRefresh r = refresh_archive_list(folder(), ArchiveKind::Cup);
    EXPECT_TRUE(r.write_error);
    EXPECT_EQ(r.records.size(), 2u);
    EXPECT_EQ(qd::rt::read_file_bytes(dir.str() + "/list2.dat"), before);

    EXPECT_THROW(refresh_archive_list(dir.str() + "/missing/", ArchiveKind::Cup), qd::Error);
}

TEST_F(CupFixture, list_names_outside_the_pattern_are_never_used)
{
    // Binary mode keeps the \r\n endings as written on every platform. The rows hold a name with a
    // path, a proper cup name and a name with the league prefix; only the second may come back.
    std::ofstream(dir.path() / "list2.dat", std::ios::binary)
        << "\"../cl0001.mdb\",\"Evil\",\"2011/2012\",#NULL#\r\n"
           "\"cl0002.mdb\",\"Good\",\"2011/2012\",#NULL#\r\n"
           "\"ca0003.mdb\",\"League\",\"2011/2012\",#NULL#\r\n";
    const auto back = read_archive_list_records(folder(), ArchiveKind::Cup);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].file_name, "cl0002.mdb");
    // No Formula 1 list exists in this folder, and that is told apart from an empty list: the
    // result has no value at all.
    EXPECT_FALSE(read_archive_list_records(folder(), ArchiveKind::Formula1));
}

// The archive window narrows the column from 1500 to 1250 at five items, whatever the current
// width. The creation window narrows at six; with exactly five it keeps the width it has, so both
// 1500 and 1250 stay as they are.
TEST(ArchiveListColumns, season_column_width_thresholds)
{
    struct Case {
        std::size_t items;
        SeasonColumnRule rule;
        double current, width;
    } cases[] = {
        {0, SeasonColumnRule::ArchiveWindow, 1250, 1500},  {4, SeasonColumnRule::ArchiveWindow, 1250, 1500},
        {5, SeasonColumnRule::ArchiveWindow, 1500, 1250},  {5, SeasonColumnRule::CreationWindow, 1500, 1500},
        {5, SeasonColumnRule::CreationWindow, 1250, 1250}, {6, SeasonColumnRule::CreationWindow, 1500, 1250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(season_column_width(c.items, c.rule, c.current), c.width) << c.items;
}

// ---- the match editor -------------------------------------------------------------

namespace {

// Boxes are numbered like the columns of shown(), so box i is stored in cells[i - 2]: box 6 goes
// to cells[4]. The boxes not set here stay empty.
CupEditorBoxes boxes(const char* date, const char* a, const char* b, const char* ft_a = "", const char* ft_b = "")
{
    CupEditorBoxes x;
    x[1] = date;
    x[2] = a;
    x[3] = b;
    x[6] = ft_a;
    x[7] = ft_b;
    return x;
}

}  // namespace

TEST_F(CupFixture, editor_new_row_save_and_dictionary)
{
    auto db = open(make());
    CupMatchEditor ed;
    EXPECT_EQ(ed.state(), CupEditorState::Closed);
    // Opening a new row stores it at once, so from here until save or cancel the table holds one
    // row with a date and no teams.
    ed.open_new(db, {2012, 3, 12});
    EXPECT_EQ(ed.state(), CupEditorState::NewRow);
    ASSERT_EQ(read_cup_matches(db).size(), 1u);  // the provisional row, today's date alone
    EXPECT_EQ(read_cup_matches(db)[0].shown(1), "12/03/2012");
    EXPECT_FALSE(read_cup_matches(db)[0].team_a());

    EXPECT_EQ(ed.save(db, boxes("12/03/12", "", "Ajax")), CupSaveResult::MissingKey);
    EXPECT_EQ(ed.save(db, boxes("", "Milan", "Ajax")), CupSaveResult::MissingKey);
    // A date that cannot be read whole is refused, never stored as another date.
    for (const char* date : {"31/02/12", "17/09/202", "17/09/20245", "17/09"})
        EXPECT_EQ(ed.save(db, boxes(date, "Milan", "Ajax")), CupSaveResult::UnreadableDate) << date;
    // None of the refusals above closed the editor, so the user can correct the boxes and save the
    // same row.
    EXPECT_EQ(ed.state(), CupEditorState::NewRow);

    // The two-digit year 08 becomes 2008, and the blanks around the names are trimmed before
    // storing. The table still has one row afterwards: the save fills the provisional row instead
    // of adding another.
    CupEditorBoxes b = boxes("12/03/08", "Milan  ", " Ajax", "2", "0");
    b[12] = "Ottavi";
    b[13] = "   ";
    EXPECT_EQ(ed.save(db, b), CupSaveResult::Saved);
    EXPECT_EQ(ed.state(), CupEditorState::Closed);
    const auto ms = read_cup_matches(db);
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].shown(1), "12/03/2008");
    EXPECT_EQ(ms[0].team_a(), std::optional<std::string>("Milan"));
    EXPECT_EQ(ms[0].team_b(), std::optional<std::string>("Ajax"));
    EXPECT_EQ(ms[0].cells[4], std::optional<std::string>("2"));
    EXPECT_EQ(ms[0].cells[5], std::optional<std::string>("0"));
    EXPECT_EQ(ms[0].cells[10], std::optional<std::string>("Ottavi"));
    EXPECT_FALSE(ms[0].cells[11].has_value());  // a box of blanks stores no value

    // The dictionary holds each trimmed name once.
    ed.open_new(db, {2012, 3, 13});
    // Milan is already in the dictionary from the first match, so this save adds only Porto:
    // Milan, Ajax and Porto make three.
    EXPECT_EQ(ed.save(db, boxes("13/03/2012", "Milan", "Porto")), CupSaveResult::Saved);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivio2").to_int(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivio2 WHERE squadra = 'Milan'").to_int(), 1);
}

TEST_F(CupFixture, editor_duplicate_save_keeps_the_editor_open_and_writes_nothing)
{
    auto db = open(make());
    add_cup_matches(db, {match({2012, 3, 12}, "Milan", "Ajax")});
    CupMatchEditor ed;
    ed.open_new(db, {2012, 4, 1});
    // The boxes repeat the stored match, while the provisional row is dated 1 April. The refusal
    // must leave both rows as they were and put no team into the dictionary.
    EXPECT_EQ(ed.save(db, boxes("12/03/2012", "Milan", "Ajax", "1", "0")), CupSaveResult::Duplicate);
    EXPECT_EQ(ed.state(), CupEditorState::NewRow);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM archivio2").to_int(), 0);
    const auto ms = read_cup_matches(db);
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_FALSE(ms[0].cells[4].has_value());  // the stored match is untouched
    EXPECT_FALSE(ms[1].team_a().has_value());  // the provisional row too
    // The same editor then saves after the second team is changed. Two rows remain because the
    // provisional one has become the new match.
    EXPECT_EQ(ed.save(db, boxes("12/03/2012", "Milan", "Porto")), CupSaveResult::Saved);
    EXPECT_EQ(read_cup_matches(db).size(), 2u);
}

TEST_F(CupFixture, editor_cancel_deletes_the_provisional_row_and_nothing_else)
{
    auto db = open(make());
    // A match dated after today: the last row in date order.
    add_cup_matches(db, {match({2030, 1, 1}, "Future", "Match"), match({2011, 1, 1}, "Old", "Match")});
    CupMatchEditor ed;
    // An edit opened and cancelled first (the original left an index order set).
    ASSERT_TRUE(ed.open_edit(db, {"01/01/2011", "Old", "Match"}));
    // Cancelling an edit returns false, since there is no provisional row to delete; true is kept
    // for a cancel that removed one, as after open_new.
    EXPECT_FALSE(ed.cancel(db));
    ed.open_new(db, {2012, 3, 12});
    EXPECT_TRUE(ed.cancel(db));
    EXPECT_EQ(teams_a(read_cup_matches(db)), (std::vector<std::string>{"Old", "Future"}));

    // The provisional row already gone: nothing is deleted.
    ed.open_new(db, {2012, 3, 12});
    // Only the provisional row has no first team, so this removes it behind the editor's back.
    db.execute("DELETE FROM archivio WHERE squadraA IS NULL");
    EXPECT_FALSE(ed.cancel(db));
    EXPECT_EQ(read_cup_matches(db).size(), 2u);
    EXPECT_EQ(ed.state(), CupEditorState::Closed);
}

TEST_F(CupFixture, editor_edit_writes_the_row_it_opened_even_after_the_key_changes)
{
    auto db = open(make());
    add_cup_matches(db, {match({2012, 3, 12}, "Milan", "Ajax"), match({2012, 3, 13}, "Inter", "Roma")});
    CupMatchEditor ed;
    // The key must match in all three parts. With another opponent there is no row to open, the
    // result is empty and the editor stays closed.
    EXPECT_FALSE(ed.open_edit(db, {"12/03/2012", "Milan", "Porto"}));
    EXPECT_EQ(ed.state(), CupEditorState::Closed);
    // Teams are found without regard to case, but the boxes are filled with the names as stored.
    auto b = ed.open_edit(db, {"12/03/2012", "MILAN", "ajax"});
    ASSERT_TRUE(b);
    EXPECT_EQ(ed.state(), CupEditorState::Edit);
    EXPECT_EQ((*b)[1], "12/03/2012");
    EXPECT_EQ((*b)[2], "Milan");
    (*b)[1] = "20/03/2012";
    (*b)[6] = "3";
    (*b)[7] = "1";
    // The date moves from the 12th to the 20th, so the old key no longer finds the row. The save
    // must hold on to the row opened, which now sorts after Inter.
    EXPECT_EQ(ed.save(db, *b), CupSaveResult::Saved);
    const auto ms = read_cup_matches(db);
    EXPECT_EQ(teams_a(ms), (std::vector<std::string>{"Inter", "Milan"}));
    EXPECT_EQ(ms[1].shown(6), "3");
    EXPECT_FALSE(ms[0].cells[4].has_value());

    // Deleted under the editor: the save writes nothing.
    ASSERT_TRUE(ed.open_edit(db, {"13/03/2012", "Inter", "Roma"}));
    db.execute("DELETE FROM archivio WHERE squadraA = 'Inter'");
    // RowGone means that the opened row no longer exists. It is not stored again, so only the
    // Milan match remains.
    EXPECT_EQ(ed.save(db, boxes("13/03/2012", "Inter", "Roma")), CupSaveResult::RowGone);
    EXPECT_EQ(read_cup_matches(db).size(), 1u);
}

TEST_F(CupFixture, delete_takes_only_a_row_whose_shown_key_cells_match)
{
    auto db = open(make());
    CupMatch half = match({2012, 3, 14}, "Lazio", "x");
    half.cells[1].reset();  // team B without value: shown as an empty cell
    add_cup_matches(db, {match({2012, 3, 12}, "Milan", "Ajax"), half});
    // The cases share one database and their order counts: the third removes the incomplete row,
    // the fourth the Milan match, and the fifth repeats that key to find nothing.
    struct Case {
        CupMatchKey key;
        bool deleted;
    } cases[] = {
        {{"12/03/2012", "Milan", "Porto"}, false},  // another match: nothing, not the incomplete row
        {{"14/03/2012", "Roma", ""}, false},
        {{"14/03/2012", "Lazio", ""}, true},
        {{"12/03/2012", "milan", "AJAX"}, true},
        {{"12/03/2012", "Milan", "Ajax"}, false},  // already gone
    };
    for (const Case& c : cases)
        EXPECT_EQ(delete_cup_match(db, c.key), c.deleted) << c.key.team_a << "-" << c.key.team_b;
    EXPECT_TRUE(read_cup_matches(db).empty());
}

// An equal name wins; otherwise the first in alphabetical order that begins with the typed text,
// without regard to case. So "j" gives Jagiellonia before Juventus. A star read as a wildcard
// would match every name; here it matches only itself, and no stored name begins with it. Empty
// text completes to nothing.
TEST_F(CupFixture, completion_prefers_the_equal_name_and_takes_wildcards_literally)
{
    auto db = open(make());
    for (const char* n : {"Juventus", "Internazionale", "Inter", "Ajax", "A*B", "Jagiellonia"})
        db.execute("INSERT INTO archivio2 (squadra) VALUES (?)", {qd::db::Value(n)});
    struct Case {
        const char* typed;
        std::optional<std::string> completed;
    } cases[] = {
        {"j", "Jagiellonia"}, {"Ju", "Juventus"}, {"Inter", "Inter"}, {"inte", "Inter"},
        {"A*", "A*B"},        {"*", std::nullopt}, {"[", std::nullopt}, {"Zeta", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(complete_team_name(db, c.typed), c.completed) << c.typed;
}

TEST(CupEditorTyping, date_and_team_box_rules)
{
    // Typing 1 2 0 3 0 8 gives 12/03/08.
    std::string text;
    // Each result is fed back as the text before the next key, as in the box. The slashes come
    // with the second and fourth digits: "12" becomes "12/", and "12/03" becomes "12/03/".
    for (char c : std::string("120308")) {
        ASSERT_TRUE(date_box_accepts(static_cast<char32_t>(c)));
        text = date_box_after_change(text + c, false);
    }
    EXPECT_EQ(text, "12/03/08");
    // Backspace after "12/" removes the slash without adding a new one.
    EXPECT_EQ(date_box_after_change("12", true), "12");
    EXPECT_FALSE(date_box_accepts(U'/'));
    EXPECT_FALSE(date_box_accepts(U'a'));

    // Typing a four-digit year: the whole date fits the box.
    text.clear();
    for (char c : std::string("17092024")) text = date_box_after_change(text + c, false);
    EXPECT_EQ(text, "17/09/2024");
    EXPECT_LE(static_cast<int>(text.size()), date_box_max_typed);
    // Read whole: two or four year digits, nothing more or less.
    struct Read {
        const char* text;
        std::optional<qd::rt::Date> date;
    } reads[] = {{"17/09/2024", qd::rt::Date{2024, 9, 17}}, {"17/09/24", qd::rt::Date{2024, 9, 17}},
                 {"12/03/08", qd::rt::Date{2008, 3, 12}},   {"17/09/202", std::nullopt},
                 {"17/09/20245", std::nullopt},             {"31/02/08", std::nullopt},
                 {"12/03/", std::nullopt}};
    for (const Read& r : reads) EXPECT_EQ(read_typed_date(r.text), r.date) << r.text;

    // Only a text of a single letter is put in capitals, accented letters included. From the
    // second letter on the text is left alone, so a user can still go back to a small initial.
    EXPECT_EQ(team_box_text("j"), "J");
    EXPECT_EQ(team_box_text("è"), "È");
    EXPECT_EQ(team_box_text("ju"), "ju");
    EXPECT_EQ(stored_box_text("   "), std::nullopt);
    EXPECT_EQ(stored_box_text(" 2 "), std::optional<std::string>("2"));
}

// ---- a real season ------------------------------------------------------------

#include <algorithm>

#include "archives/archive_lookups.h"
#include "tests/archives/season_data.h"

TEST_F(CupFixture, champions_league_2019_20_reads_back_in_date_order)
{
    QD_REQUIRE_SHARED_FILE(json, "openfootball/2019-20/uefa.cl.json");
    const qd::test::CupSeason season = qd::test::load_cup_season(json);
    ASSERT_EQ(season.matches.size(), 119u);
    std::vector<CupMatch> in;
    for (const qd::test::SeasonMatch& sm : season.matches) {
        CupMatch m;
        m.date = sm.date;
        // The order is teams, half-time score, full-time score, four cells left without value,
        // round and group. The full-time goals land in cells[4] and cells[5], the same cells the
        // editor's boxes 6 and 7 fill.
        m.cells = {sm.match.home_team, sm.match.away_team, sm.match.ht_home, sm.match.ht_away,
                   sm.match.ft_home,   sm.match.ft_away,   {},              {},
                   {},                 {},                 sm.round,        {}};
        // The prefix "Group " is six characters long, so substr(6) turns "Group A" into "A".
        // Knockout rounds leave the group cell without value.
        if (sm.round.rfind("Group ", 0) == 0) m.cells[11] = sm.round.substr(6);
        in.push_back(std::move(m));
    }
    const std::string file = make("Uefa Champions League", "2019/2020");
    {
        auto db = open(file);
        add_cup_matches(db, in);
        EXPECT_EQ(delete_incomplete_matches(db), 0);
        std::vector<CupMatch> out = read_cup_matches(db);
        // By date; matches of one day in the order they were stored.
        std::stable_sort(in.begin(), in.end(), [](const CupMatch& a, const CupMatch& b) { return a.date < b.date; });
        ASSERT_EQ(out.size(), in.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The stored rows carry the number given by the database, while the input rows still
            // have the default 0. Clearing it lets the comparison cover the date and all cells.
            out[i].id = 0;
            EXPECT_EQ(out[i], in[i]) << i;
        }
        EXPECT_EQ(out.back().shown(1), "23/08/2020");
        EXPECT_EQ(out.back().shown(12), "Final");
        const auto atalanta_first = std::count_if(in.begin(), in.end(), [](const CupMatch& m) {
            return m.team_a() == std::optional<std::string>("Atalanta (ITA)");
        });
        EXPECT_EQ(read_team_matches(db, TeamSide::A, "Atalanta (ITA)").size(), static_cast<std::size_t>(atalanta_first));
        // The expected count comes from the input, so fixing it at 5 keeps the comparison above
        // from passing with zero on both sides.
        EXPECT_EQ(atalanta_first, 5);
    }
    // The database has been closed by the end of the block, and the list is written before the
    // lookups are built on this folder.
    refresh_archive_list(folder(), ArchiveKind::Cup);
    ArchiveLookups lookups(folder());
    EXPECT_EQ(lookups.ottienidata2("Champ. L.", "Paris Saint-Germain (FRA)-Bayern München (GER)"), "23/08/2020");
    // Each team is cut to its first ten characters, "Paris Sain" and "Bayern Mün". The ü counts as
    // one character although it takes two bytes in UTF-8.
    EXPECT_EQ(lookups.ottienidata2("Champ. L.", "Paris Sain-Bayern Mün"), "23/08/2020");
}
