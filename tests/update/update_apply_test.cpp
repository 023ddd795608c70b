// Applying an update text to an archive folder: what is stored, in which
// order, and that a failure anywhere leaves the folder as it was.
#include <gtest/gtest.h>

#include <functional>

#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/test_support.h"
#include "tests/update/update_fixture.h"
#include "update/update_apply.h"

namespace fs = std::filesystem;
using namespace qd;
using namespace qd::update;
using qd::test::UpdateTextBuilder;

namespace {

// A league of 4 teams (c1..c13, no date fields yet) with `days` numbered rows.
void make_league(const fs::path& folder, const std::string& name, int days = 6)
{
    // The name, season, team count and day count go in as one aggregate, so their order matters.
    // Four teams make two matches a day: c1 is the day number, c2..c7 the first match and c8..c13
    // the second, which gives 1 + 2 * 6 = 13 text fields. The numbered rows let the tests see that
    // an update replaces the rows instead of adding to them.
    archives::create_league_database(folder / name, {"A", "2025/2026", 4, days});
}

// A cup archive as the cup archive code creates it, with one old match.
void make_cup(const fs::path& folder, const std::string& name)
{
    archives::create_cup_database(folder / name, "Coppa Italia", "2025/2026");
    db::Database d = db::Database::open(folder / name);
    // This row must be gone after an update of the archive: the cup test below expects the three
    // rows of its block and nothing else. The handle d closes when the function returns, before
    // the test applies anything to the file.
    d.execute("INSERT INTO archivio (data, squadraA, squadraB, analizza) VALUES (?, 'Old', 'Older', -1)",
              {rt::Date{2026, 1, 1}});
}

// A cup row: data, teams, half-time and full-time goals, round, analizza.
std::string cup_row(const std::string& date, const std::string& a, const std::string& b, const std::string& last)
{
    // The leading x is not counted as a column, so this is a row of 15: the 9 stands in the ID
    // column, then come date, teams, four goals (1,0 half-time and 2,1 full-time), four empty
    // elements, the round, an empty group and the last element for analizza.
    return "x,9," + date + "," + a + "," + b + ",1,0,2,1,,,,,Final,," + last;
}

// A league row of 4 teams: number, two matches, two dates.
std::string league_row(int number, const std::string& date1, const std::string& date2 = "")
{
    // The ID element is 77 on each row, so the order of the stored rows cannot come from it. With
    // the leading x left out a row has 16 columns: ID, c1..c13, d1 and d2. An omitted date2 still
    // leaves the final comma, so the row keeps its width and d2 is an empty element.
    const std::string n = std::to_string(number);
    return "x,77," + n + ",Roma,Lazio,2,1,1,0,Inter,Milan,0,0,0,0," + date1 + "," + date2;
}

// Reads a query as text, row by row, so that expected values can be written as plain strings. A
// field without value becomes "<null>", which keeps it distinct from an empty text and from the
// blank " " of a match not played. Each query needs its own ORDER BY where the order of rows is
// being checked.
std::vector<std::vector<std::string>> rows_of(const fs::path& file, const std::string& sql)
{
    // Opened read-only so that looking at an archive cannot change the file that a test goes on to
    // compare.
    db::Database d = db::Database::open(file, {.read_only = true});
    db::Recordset rs = d.open_query(sql);
    std::vector<std::vector<std::string>> out;
    for (; !rs.eof(); rs.move_next()) {
        std::vector<std::string> row;
        for (int i = 0; i < rs.field_count(); ++i) row.push_back(rs.value(i).is_null() ? "<null>" : rs.value(i).to_text());
        out.push_back(row);
    }
    return out;
}

// Looks for what an update may leave beside the archives. It looks at the folder's own entries and
// not into subfolders, and the iterator throws when the folder does not exist, so a caller has to
// pass one that does.
bool has_working_copies(const fs::path& folder)
{
    for (const auto& e : fs::directory_iterator(folder)) {
        // extension() gives the last suffix only, so "ca0001.mdb.upd" yields ".upd" and is found,
        // while "ca0001.mdb" yields ".mdb" and is passed over.
        const std::string ext = e.path().extension().string();
        if (ext == ".upd" || ext == ".old") return true;
    }
    return false;
}

}  // namespace

TEST(UpdateApply, league_rows_are_stored_in_text_order_with_their_dates_and_desc_untouched)
{
    test::TempDir dir;
    make_league(dir.path(), "ca0001.mdb");
    // 16 columns: ID, c1..c13, d1, d2 (the date fields are added before the rows).
    // The league and season of the archive, written in another case.
    const auto text = UpdateTextBuilder("05/01/2025")
                          .block("ca0001.mdb", 16, "a", "2025/2026", "4",
                                 {league_row(3, "14/09/2026", "15/09/2026"), league_row(1, "01/09/2026"),
                                  "x,77,2,Roma"})
                          .parsed();
    const ApplyResult r = apply_archive_update(dir.str(), text, {});
    // An archive that already exists is reported as replaced, not created, and the catalogue lists
    // are left alone. The test of created leagues further down sees lists_rebuilt true.
    EXPECT_EQ(r.replaced, std::vector<std::string>{"ca0001.mdb"});
    EXPECT_FALSE(r.lists_rebuilt);
    // make_league creates no date fields, so this query can name d1 and d2 only because the update
    // added them. In league_row's layout c2 is Roma, c5 the fourth element of the first match
    // (2,1,1,0 in c4..c7, so 1) and c8 is Inter, the first team of the second match.
    const auto rows = rows_of(dir.path() / "ca0001.mdb", "SELECT c1, c2, c5, d1, d2, c8 FROM calendario ORDER BY ID");
    // The day numbers 3, 1, 2 come back in the order of the text, not sorted. The third line stops
    // after Roma, and its missing elements become fields without value instead of an error.
    const std::vector<std::vector<std::string>> expected = {
        {"3", "Roma", "1", "14/09/2026", "15/09/2026", "Inter"},
        {"1", "Roma", "1", "01/09/2026", "<null>", "Inter"},
        {"2", "Roma", "<null>", "<null>", "<null>", "<null>"},  // a short line leaves the rest unset
    };
    EXPECT_EQ(rows, expected);
    // The block names the league "a", yet "A" is still stored: the header is matched against desc
    // without regard to case and does not overwrite it.
    EXPECT_EQ(rows_of(dir.path() / "ca0001.mdb", "SELECT serie, stagione, squadre FROM desc"),
              (std::vector<std::vector<std::string>>{{"A", "2025/2026", "4"}}));
    // The date of the update text is written to lstupd followed by CR LF; the comparison is on
    // bytes, so a changed line ending fails here.
    EXPECT_EQ(rt::read_file_bytes((dir.path() / "lstupd").string()), "05/01/2025\r\n");
    EXPECT_FALSE(has_working_copies(dir.path()));
}

TEST(UpdateApply, a_season_dates_its_matches_from_may_of_its_first_year_to_september_of_its_second)
{
    struct Case {
        const char* season;
        std::optional<SeasonSpan> span;
    };
    // A second year of two digits takes its century from the first, rolling over where needed:
    // "1999/00" ends in 2000. The second year has to be the one after the first, so "2019/2021"
    // and "2019/19" give no span. The first year needs four digits and the separator is a slash,
    // which rules out "19/20" and "2019-20".
    const Case cases[] = {
        {"2019/2020", SeasonSpan{{2019, 5, 1}, {2020, 9, 30}}},
        {"2019/20", SeasonSpan{{2019, 5, 1}, {2020, 9, 30}}},
        {"1999/00", SeasonSpan{{1999, 5, 1}, {2000, 9, 30}}},
        {"2026", SeasonSpan{{2026, 1, 1}, {2026, 12, 31}}},  // a championship of one year
        {"2019/2021", std::nullopt},
        {"2019/19", std::nullopt},
        {"19/20", std::nullopt},
        {"2019-20", std::nullopt},
        {"2019/", std::nullopt},
        {"", std::nullopt},
        {"Stagione", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(season_span(c.season), c.span) << c.season;
}

// The values stored files rely on stay as they are: a blank goal cell (a
// match not played) is stored as the blank, an empty element leaves the
// field without value.
TEST(UpdateApply, a_blank_score_is_kept_and_an_empty_one_stores_no_value)
{
    test::TempDir dir;
    make_league(dir.path(), "ca0001.mdb");
    // The first match has blanks in c4..c7 and the second has empty elements in c10..c13, so one
    // row shows both cases. Its two dates are the first and the last day of the span of 2025/2026,
    // 1 May 2025 and 30 September 2026, which shows that both ends belong to the span.
    const auto text = UpdateTextBuilder("05/01/2027")
                          .block("ca0001.mdb", 16, "A", "2025/2026", "4",
                                 {"x,1,1,Roma,Lazio, , , , ,Inter,Milan,,,,,01/05/2025,30/09/2026"})
                          .parsed();
    apply_archive_update(dir.str(), text, {});
    EXPECT_EQ(rows_of(dir.path() / "ca0001.mdb", "SELECT c4, c5, c6, c7, c10, c13, d1, d2 FROM calendario"),
              (std::vector<std::vector<std::string>>{
                  {" ", " ", " ", " ", "<null>", "<null>", "01/05/2025", "30/09/2026"}}));
}

TEST(UpdateApply, cup_rows_skip_truth_words_and_the_season_is_set)
{
    test::TempDir dir;
    make_cup(dir.path(), "cl0001.mdb");
    // "Vero" and "Falso" are put in team fields as well as in analizza. In a team field the word
    // is dropped and the field stays without value. In analizza either word ends as 0, and only
    // the "-1" of the second row is stored as -1.
    const auto text = UpdateTextBuilder()
                          .block("cl0001.mdb", 15, "COPPA ITALIA", "2025/2026", "",
                                 {cup_row("12/03/2026", "Juventus", "Roma", "Vero"),
                                  cup_row("13/03/2026", "Vero", "Inter", "-1"),
                                  cup_row("14/03/2026", "Roma", "Falso", "Falso")})
                          .parsed();
    apply_archive_update(dir.str(), text, {});
    const std::vector<std::vector<std::string>> expected = {
        {"12/03/2026", "Juventus", "Roma", "1", "2", "Final", "<null>", "0"},
        {"13/03/2026", "<null>", "Inter", "1", "2", "Final", "<null>", "-1"},
        {"14/03/2026", "Roma", "<null>", "1", "2", "Final", "<null>", "0"}};
    EXPECT_EQ(rows_of(dir.path() / "cl0001.mdb",
                      "SELECT data, squadraA, squadraB, risA1, risA, fase, gruppo, analizza FROM archivio ORDER BY ID"),
              expected);
    // The block spells the name "COPPA ITALIA", but the archive keeps its own "Coppa Italia". The
    // empty teams element of the header leaves squadre without value.
    EXPECT_EQ(rows_of(dir.path() / "cl0001.mdb", "SELECT serie, stagione, squadre FROM desc"),
              (std::vector<std::vector<std::string>>{{"Coppa Italia", "2025/2026", "<null>"}}));
}

TEST(UpdateApply, cup_archives_are_created_with_the_cup_archives_layout)
{
    test::TempDir dir;
    const auto text = UpdateTextBuilder()
                          .block("cl0003.mdb", 15, "Uefa Champions League", "2019/2020", "32",
                                 {cup_row("18/09/2019", "Club Brugge", "Galatasaray", "Vero")})
                          .parsed();
    const ApplyResult r = apply_archive_update(dir.str(), text, {});
    EXPECT_EQ(r.created, std::vector<std::string>{"cl0003.mdb"});
    db::Database d = db::Database::open(dir.path() / "cl0003.mdb", {.read_only = true});
    // Table names and field lists are compared as whole vectors, so their order counts too. The
    // expected fields come from the definitions of the archives code, so a change of layout there
    // has to be followed by the update.
    EXPECT_EQ(d.table_names(), (std::vector<std::string>{"archivio", "desc", "archivio2"}));
    EXPECT_EQ(d.table_def("archivio").fields, archives::cup_matches_table_def().fields);
    EXPECT_EQ(d.table_def("archivio2").fields, archives::cup_teams_table_def().fields);
    EXPECT_EQ(d.table_def("desc").fields, archives::desc_table_def().fields);
    EXPECT_EQ(archives::read_desc_row(d),
              (archives::DescRow{std::string("Uefa Champions League"), std::string("2019/2020"), std::nullopt}))
        << "the teams value of a cup block is not used";
    // Listed.
    const auto cups = archives::parse_archive_list(rt::read_file_bytes((dir.path() / "list2.dat").string()));
    // ASSERT, not EXPECT: the next line indexes cups[0], which would be out of bounds on an empty
    // list.
    ASSERT_EQ(cups.size(), 1u);
    EXPECT_EQ(cups[0].file_name, "cl0003.mdb");
}

TEST(UpdateApply, formula1_archives_are_created_with_their_layout_and_the_motorbike_mark)
{
    struct Case {
        const char* name;
        const char* series;
        const char* teams;
        std::optional<std::string> squadre;
    };
    // The teams element works here as a mark and not as a number: empty stores no value, while
    // both "moto" and "x" are stored as "moto". Each case has its own series, and the season is a
    // single year.
    const Case cases[] = {
        {"f10001.mdb", "Formula 1", "", std::nullopt},
        {"f10002.mdb", "Motomondiale - MotoGP", "moto", "moto"},
        {"f10003.mdb", "Superbike", "x", "moto"},
    };
    test::TempDir dir;
    // One builder collects the three blocks, so a single update creates all three archives and the
    // count of 3 below is that of one call.
    UpdateTextBuilder b;
    for (const Case& c : cases)
        b.block(c.name, 9, c.series, "2026", c.teams,
                {"x,0,Monza,06/09/2026,Monza,Rossi,Ducati,1,2,Falso", "x,0,Monza,06/09/2026,Monza,Bianchi,Honda,2,1,-1"});
    const ApplyResult r = apply_archive_update(dir.str(), b.parsed(), {});
    EXPECT_EQ(r.created.size(), 3u);
    for (const Case& c : cases) {
        db::Database d = db::Database::open(dir.path() / c.name, {.read_only = true});
        EXPECT_EQ(d.table_names(), (std::vector<std::string>{"archivio", "desc", "archivio2"})) << c.name;
        EXPECT_EQ(d.table_def("archivio").fields, archives::f1_archivio_table_def().fields) << c.name;
        EXPECT_EQ(d.table_def("archivio2").fields, archives::f1_dictionary_table_def().fields) << c.name;
        EXPECT_EQ(archives::read_desc_row(d), (archives::DescRow{std::string(c.series), std::string("2026"), c.squadre}))
            << c.name;
    }
    // In the row "x,0,Monza,06/09/2026,Monza,Rossi,Ducati,1,2,Falso" pos_a takes the 2, the second
    // of the two numbers, and "Falso" is stored as 0. Both rows share race and date and differ by
    // driver, and both are kept.
    EXPECT_EQ(rows_of(dir.path() / "f10002.mdb", "SELECT gpn, data, pilota, pos_a, analizzare FROM archivio ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"Monza", "06/09/2026", "Rossi", "2", "0"},
                                                     {"Monza", "06/09/2026", "Bianchi", "1", "-1"}}));
    const auto listed = archives::parse_archive_list(rt::read_file_bytes((dir.path() / "list3.dat").string()));
    EXPECT_EQ(listed.size(), 3u);
}

TEST(UpdateApply, only_bare_lower_case_archive_names_are_accepted)
{
    struct Case {
        const char* name;
        std::optional<ArchiveKind> kind;
    };
    // An accepted name is one of the prefixes ca, cl and f1, then four digits and ".mdb", all in
    // lower case and with nothing before or after. So "f19999.mdb" is f1 plus 9999, and 0000 is a
    // number like the others. Path parts are refused, not stripped, which keeps a name from
    // leaving the folder.
    const Case cases[] = {
        {"ca0001.mdb", ArchiveKind::League},
        {"cl1234.mdb", ArchiveKind::Cup},
        {"f19999.mdb", ArchiveKind::Formula1},
        {"ca0000.mdb", ArchiveKind::League},
        {"../ca0001.mdb", std::nullopt},
        {"..\\ca0001.mdb", std::nullopt},
        {"/tmp/ca0001.mdb", std::nullopt},
        {"sub/ca0001.mdb", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"CA0001.MDB", std::nullopt},
        {"Ca0001.mdb", std::nullopt},
        {"ca0001.MDB", std::nullopt},
        {"F10001.mdb", std::nullopt},
        {"ca001.mdb", std::nullopt},
        {"ca00001.mdb", std::nullopt},
        {"ca00a1.mdb", std::nullopt},
        {" ca0001.mdb", std::nullopt},
        {"ca0001.mdb.upd", std::nullopt},
        {"xx0001.mdb", std::nullopt},
        {"lstupd", std::nullopt},
        {"list.dat", std::nullopt},
        {"drawtc.mdb", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(update_archive_kind(c.name), c.kind) << c.name;

    // A refused name anywhere refuses the whole update before anything changes.
    test::TempDir dir;
    make_league(dir.path(), "ca0001.mdb");
    const auto before = test::folder_snapshot(dir.path());
    for (const char* bad : {"../ca0002.mdb", "CA0001.MDB", "drawtc.mdb"}) {
        // The good block stands before the bad one, so an apply that checked names block by block
        // would already have worked on ca0001.mdb when it met the second.
        const auto text = UpdateTextBuilder()
                              .block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,1"})
                              .block(bad, 3, "A", "2025/2026", "4", {"x,1,1"})
                              .parsed();
        EXPECT_THROW(apply_archive_update(dir.str(), text, {}), UpdateError) << bad;
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << bad;
    }
    // "../ca0002.mdb" would land in the parent of the folder, which the snapshots above do not
    // cover, so it is looked for separately.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "ca0002.mdb"));
}

TEST(UpdateApply, league_archives_are_created_with_the_layout_of_their_series)
{
    struct Case {
        const char* name;
        const char* series;
        const char* teams;
        // In these cases the text fields are 1 + 3 * layout_teams and the date fields half the
        // teams, rounded up: 19 teams give 58 and 10. "Aus" is laid out for 10 teams with 36 days
        // and "Hol" for 18 with 34, whatever the header says; the others have two rounds, as 20
        // teams play 38 days.
        int layout_teams, text_fields, date_fields, match_days;
        // What desc stores is the header's own number, which need not be the layout's: "Aus" with
        // "12" keeps 12 although its table is made for 10 teams, and an empty element stores no
        // value.
        std::optional<std::string> stored_teams;
        // The default serves the first archive of each league. A second one of the same league
        // needs another season, which is why ca0003.mdb and ca0005.mdb set theirs.
        const char* season = "2026/2027";
    };
    // Each its own season ("aus" is "Aus" to the archives).
    const Case cases[] = {
        {"ca0001.mdb", "Aus", "12", 10, 31, 5, 36, "12"},
        {"ca0002.mdb", "Hol", "", 18, 55, 9, 34, std::nullopt},
        {"ca0003.mdb", "aus", "20", 20, 61, 10, 38, "20", "2027/2028"},
        {"ca0004.mdb", "Ita", "19", 19, 58, 10, 36, "19"},
        {"ca0005.mdb", "Ita", "2", 2, 7, 1, 2, "2", "2027/2028"},
    };
    test::TempDir dir;
    UpdateTextBuilder b;
    for (const Case& c : cases) {
        // The layout is checked on its own before the archive is created from it, so a failure
        // tells a wrong calculation from a wrong table. "aus" in lower case takes its 20 teams
        // from the header: the fixed layout goes by the exact spelling "Aus". ASSERT guards the
        // dereferences that follow.
        const auto layout = update_league_layout(c.series, c.teams);
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(layout->teams, c.layout_teams) << c.name;
        EXPECT_EQ(layout->text_fields, c.text_fields) << c.name;
        EXPECT_EQ(layout->date_fields, c.date_fields) << c.name;
        EXPECT_EQ(layout->match_days, c.match_days) << c.name;
        b.block(c.name, 3, c.series, c.season, c.teams, {"x,1,1,Roma"});
    }
    const ApplyResult r = apply_archive_update(dir.str(), b.parsed(), {});
    EXPECT_EQ(r.created.size(), 5u);
    EXPECT_TRUE(r.lists_rebuilt);
    EXPECT_TRUE(r.lists.ok());
    for (const Case& c : cases) {
        db::Database d = db::Database::open(dir.path() / c.name, {.read_only = true});
        // The table the league archive itself creates, with its date fields.
        db::TableDef expected = archives::calendario_table_def(c.layout_teams);
        // The date fields are appended after the text fields, numbered from 1, because the
        // comparison of the fields below also checks their order.
        for (int m = 1; m <= c.date_fields; ++m)
            expected.add(db::FieldDef::of(archives::date_field_name(m), db::FieldType::Date));
        const db::TableDef actual = d.table_def("calendario");
        EXPECT_EQ(actual.fields, expected.fields) << c.name;
        EXPECT_EQ(d.table_def("squadre").fields, archives::squadre_table_def().fields) << c.name;
        const archives::DescRow desc = archives::read_desc_row(d);
        EXPECT_EQ(desc.serie, std::optional<std::string>(c.series)) << c.name;
        EXPECT_EQ(desc.stagione, std::optional<std::string>(c.season)) << c.name;
        EXPECT_EQ(desc.squadre, c.stored_teams) << c.name;
        // The creation's numbered rows are gone: only the block's row is left.
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM calendario").to_int(), 1) << c.name;
    }
    // One rebuild after the rows: list_day.dat counts the stored match days.
    const auto days = archives::parse_list_day(rt::read_file_bytes((dir.path() / "list_day.dat").string()));
    ASSERT_EQ(days.size(), 5u);
    // Each block has one row, so each archive counts one day. A list built before the rows were
    // stored would show the creation's numbered days instead, such as 38 for 20 teams.
    for (const auto& d : days) EXPECT_EQ(d.match_days, 1) << d.file_name;
}

TEST(UpdateApply, a_league_block_without_a_layout_is_refused_during_validation)
{
    // The teams element must be plain digits: a blank, a sign, a decimal part or a hex prefix
    // refuses it. The range is bounded as well, as 1 and 100 are refused while the test above
    // accepts 2.
    for (const char* teams : {"x", "", "1", "100", "20.5", " 20", "-4", "0x10"}) {
        EXPECT_FALSE(update_league_layout("Ita", teams)) << teams;
        test::TempDir dir;
        make_league(dir.path(), "ca0001.mdb");
        const auto before = test::folder_snapshot(dir.path());
        const auto text = UpdateTextBuilder()
                              .block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,1"})
                              .block("ca0002.mdb", 3, "Ita", "2026/2027", teams, {"x,1,1"})
                              .parsed();
        // validate_update takes the text alone, without a folder, so this fault is found before
        // any archive is opened. Applying the same text has to give the same refusal.
        EXPECT_THROW(validate_update(text), UpdateError) << teams;
        EXPECT_THROW(apply_archive_update(dir.str(), text, {}), UpdateError) << teams;
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << teams;
    }
    // "Aus" and "Hol" need no number.
    EXPECT_TRUE(update_league_layout("Aus", "x"));
    EXPECT_TRUE(update_league_layout("Hol", ""));
}

TEST(UpdateApply, a_failure_at_any_block_or_step_leaves_the_folder_byte_identical)
{
    // Two archives replaced and, last, one created, so undoing the update has to cover both
    // restoring an old file and removing a new one.
    const auto text = UpdateTextBuilder("05/01/2025")
                          .message("Nuovi risultati")
                          .block("ca0001.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")})
                          .block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "", {cup_row("12/03/2026", "Juve", "Roma", "Vero")})
                          .block("ca0002.mdb", 3, "Ita", "2026/2027", "20", {"x,1,1"})
                          .parsed();
    struct Failure {
        ApplyStep step;
        int block;
    };
    std::vector<Failure> failures;
    // Three blocks by three steps make nine failures, each run on a fresh folder.
    for (int b = 0; b < 3; ++b)
        for (ApplyStep s : {ApplyStep::Stage, ApplyStep::Fill, ApplyStep::Replace}) failures.push_back({s, b});
    for (const Failure& f : failures) {
        test::TempDir dir;
        make_league(dir.path(), "ca0001.mdb");
        make_cup(dir.path(), "cl0001.mdb");
        // The lists and lstupd are made before the snapshot so that it covers them as well: an
        // undone update has to leave the old lists and the old date, not only the archives.
        archives::rebuild_catalogue_lists(dir.str());
        rt::write_file_atomic((dir.path() / "lstupd").string(), "01/01/2020\r\n");
        const auto before = test::folder_snapshot(dir.path());
        ApplyOptions options;
        // The hook is called before the step it is given, so throwing here stops the update
        // between two steps. It throws plain Error, which shows that the undoing does not depend
        // on the kind of failure.
        options.before_step = [&](ApplyStep s, int block) {
            if (s == f.step && block == f.block) throw Error("injected failure");
        };
        EXPECT_THROW(apply_archive_update(dir.str(), text, options), Error)
            << static_cast<int>(f.step) << "/" << f.block;
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << static_cast<int>(f.step) << "/" << f.block;
        // And without the failure the same folder takes the update.
        const ApplyResult r = apply_archive_update(dir.str(), text, {});
        EXPECT_EQ(r.created, std::vector<std::string>{"ca0002.mdb"});
        EXPECT_EQ(rt::read_file_bytes((dir.path() / "lstupd").string()), "05/01/2025\r\n");
    }
}

TEST(UpdateApply, a_bad_value_in_the_last_block_refuses_the_whole_update)
{
    struct Case {
        const char* what;
        std::vector<std::string> cup_rows;
        int cup_columns;
    };
    // The fault is in the second block each time, behind a league block that is valid, so the
    // unchanged snapshot shows that a good block is not kept when a later one is refused.
    const Case cases[] = {
        {"a date field given a text", {cup_row("someday", "Juve", "Roma", "Vero")}, 15},
        {"more columns than fields", {cup_row("12/03/2027", "Juve", "Roma", "Vero")}, 16},
        {"a text longer than its field", {cup_row("12/03/2027", std::string(300, 'J'), "Roma", "Vero")}, 15},
        {"the same match twice",
         {cup_row("12/03/2027", "Juve", "Roma", "Vero"), cup_row("12/03/2027", "Juve", "Roma", "Falso")}, 15},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        make_league(dir.path(), "ca0001.mdb");
        make_cup(dir.path(), "cl0001.mdb");
        const auto before = test::folder_snapshot(dir.path());
        const auto text = UpdateTextBuilder()
                              .block("ca0001.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")})
                              .block("cl0001.mdb", c.cup_columns, "Coppa Italia", "2025/2026", "", c.cup_rows)
                              .parsed();
        // A try block instead of EXPECT_THROW, because the message has to be read: it must name
        // the archive whose block is at fault. An exception of another type is not caught here and
        // fails the test.
        try {
            apply_archive_update(dir.str(), text, {});
            ADD_FAILURE() << c.what << ": applied";
        } catch (const UpdateError& e) {
            EXPECT_NE(std::string(e.what()).find("cl0001.mdb"), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::folder_snapshot(dir.path()), before) << c.what;
    }
}

TEST(UpdateApply, progress_counts_blocks)
{
    test::TempDir dir;
    make_league(dir.path(), "ca0001.mdb");
    const auto text = UpdateTextBuilder()
                          .block("ca0001.mdb", 3, "A", "2025/2026", "4", {"x,1,1", "x,1,2"})
                          .block("ca0002.mdb", 3, "A", "2026/2027", "4", {"x,1,7"})
                          .parsed();
    // Each call is recorded as the blocks done, counted from 1, and the number of blocks. The
    // first block has two rows and still makes one entry, so the result is {1, 2} and {2, 2}.
    std::vector<std::pair<int, int>> progress;
    ApplyOptions options;
    options.progress = [&](int done, int count) { progress.emplace_back(done, count); };
    apply_archive_update(dir.str(), text, options);
    EXPECT_EQ(rows_of(dir.path() / "ca0001.mdb", "SELECT c1 FROM calendario ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
    EXPECT_EQ(rows_of(dir.path() / "ca0002.mdb", "SELECT c1 FROM calendario ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"7"}}));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

// A write that found no room, as each layer reports it, is a full disk; other
// failures are not.
TEST(UpdateApply, a_full_disk_is_told_apart_from_other_failures)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        bool full;
    };
    // The failures reach the caller in different forms. A filesystem_error carries an error code,
    // and a used-up quota counts as full too. The FileError is built from a text alone, and the
    // database error has the general io_error code, so there the words of the message have to
    // tell.
    const Case cases[] = {
        {"a file system call", [] { throw fs::filesystem_error("copy", std::make_error_code(std::errc::no_space_on_device)); },
         true},
        {"a quota", [] { throw fs::filesystem_error("copy", std::error_code(EDQUOT, std::generic_category())); }, true},
        {"a file written whole", [] { throw qd::FileError("Cannot write lstupd.tmp: No space left on device"); }, true},
        {"the database engine", [] { throw db::DbError(db::err::io_error, "Cannot copy 'ca0001.mdb': database or disk is full"); },
         true},
        {"another failure of the file system", [] { throw fs::filesystem_error("copy", std::make_error_code(std::errc::io_error)); },
         false},
        {"a refused value", [] { throw UpdateError("the score \"x\" is not a whole number", "il risultato"); }, false},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            // Reached only when the case did not throw; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const std::exception& e) {
            // The exception is caught by reference, so its real type is still there for
            // disk_full_failure to examine. Caught by value it would be cut down to std::exception
            // and lose the error code.
            EXPECT_EQ(disk_full_failure(e), c.full) << c.what << ": " << e.what();
        }
    }
}

// On an archive folder that cannot be written (a read-only disk or mount, or
// permissions that refuse the user) an update is refused as such: the folder
// cannot be written, not a bad file. A file whose text is refused before any
// archive is touched (a name, a layout, a header value) is still told as
// bad, and so is one whose rows store values an archive refuses (judged on
// copies made outside that folder). Either way nothing changes there, and
// the same valid update applies once the folder can be written.
TEST(UpdateApply, a_folder_that_cannot_be_written_is_told_apart_from_a_bad_file)
{
    struct Case {
        const char* what;
        // The builder is kept instead of the parsed text because valid cases are parsed twice,
        // once for the refused apply and once for the one that succeeds.
        UpdateTextBuilder text;
        // True when the folder is the only obstacle, so FolderReadOnlyError is expected; false
        // when the text itself is at fault, so UpdateError is expected even though the folder
        // cannot be written either.
        bool valid;
    };
    const Case cases[] = {
        {"an archive replaced",
         UpdateTextBuilder("05/01/2025").block("ca0001.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")}),
         true},
        {"an archive created",
         UpdateTextBuilder("05/01/2025").block("ca0002.mdb", 3, "Ita", "2026/2027", "20", {"x,1,1"}), true},
        {"a refused archive name",
         UpdateTextBuilder("05/01/2025").block("ca01.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")}),
         false},
        {"a date field given a text in the last block",
         UpdateTextBuilder("05/01/2025")
             .block("ca0001.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")})
             .block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "", {cup_row("someday", "Juve", "Roma", "Vero")}),
         false},
        {"a text longer than its field",
         UpdateTextBuilder("05/01/2025")
             .block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "",
                    {cup_row("12/03/2026", std::string(300, 'J'), "Roma", "Vero")}),
         false},
        {"a league replaced and a cup filled",
         UpdateTextBuilder("05/01/2025")
             .block("ca0001.mdb", 16, "A", "2025/2026", "4", {league_row(1, "01/09/2026")})
             .block("cl0001.mdb", 15, "Coppa Italia", "2025/2026", "", {cup_row("12/03/2026", "Juve", "Roma", "Vero")}),
         true},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        // A subfolder of the temporary folder, so that only the archives become read-only and the
        // folder above them is left as it was.
        const fs::path folder = dir.path() / "archivi";
        fs::create_directories(folder);
        make_league(folder, "ca0001.mdb");
        make_cup(folder, "cl0001.mdb");
        archives::rebuild_catalogue_lists(folder.string());
        rt::write_file_atomic((folder / "lstupd").string(), "01/01/2020\r\n");
        const auto before = test::folder_snapshot(folder);
        {
            // The guard lives in this inner block only. It has to be gone before the second apply
            // below, which needs a folder that can be written.
            test::ReadOnlyFolder read_only(folder);
            // GTEST_SKIP returns from the whole test, not just from this case. Going on without
            // the protection would let the valid updates succeed and be reported as failures.
            if (!read_only.made()) GTEST_SKIP() << "the folder cannot be made read-only here";
            try {
                apply_archive_update(folder.string(), c.text.parsed(), {});
                ADD_FAILURE() << c.what << ": applied";
            } catch (const FolderReadOnlyError&) {
                // This handler has to stay ahead of the one for UpdateError: handlers are tried in
                // order, and the first that matches decides which of the two answers the case is
                // counted as.
                EXPECT_TRUE(c.valid) << c.what << ": a bad file told as a folder that cannot be written";
            } catch (const UpdateError& e) {
                EXPECT_FALSE(c.valid) << c.what << ": told as a bad file: " << e.what();
            }
            // Nor do the copies it was judged on stay.
            EXPECT_FALSE(has_working_copies(archives::work_folder(folder.string()))) << c.what;
        }
        EXPECT_EQ(test::folder_snapshot(folder), before) << c.what;
        // The retry shows that the refused attempt left nothing behind that blocks the next one.
        // Cases with a bad text are left out, as they would be refused again.
        if (c.valid) EXPECT_NO_THROW(apply_archive_update(folder.string(), c.text.parsed(), {})) << c.what;
    }
}
