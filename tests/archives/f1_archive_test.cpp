// Formula 1 and motorbike archives: creation, position codes, display order,
// the row editor's rules, dictionaries, whole grands prix and the grand prix
// view, on small championships built here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archives/archive_desc.h"
#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
namespace db = qd::db;
namespace fs = std::filesystem;
using qd::rt::Date;

namespace {

// A fixed day in place of the clock, so the provisional rows and the prefilled date are the same
// on every run. It is later than all the 2011 races below.
const Date kToday{2012, 9, 20};

// A championship archive in `dir` with its grands prix typed as lists.
struct Championship {
    // Members are destroyed in reverse order, so the database, declared last, closes before the
    // folder that holds its file goes away. Keep that order.
    qd::test::TempDir dir;
    std::string file;
    db::Database database;

    // Creates the archive and keeps it open for the whole test. The entry is one chosen from the
    // offered list, so no typed name goes with it.
    explicit Championship(const char* entry = "Formula 1", const char* season = "2011")
    {
        file = create_f1_archive(dir.str() + "/", {entry, std::nullopt, season});
        database = open_f1_archive(dir.str() + "/", file);
    }
    // Stores the drivers without positions. A failed ASSERT in a helper returns from the helper
    // only; the test itself goes on, so the first failure reported is the one to look at.
    void grand_prix(const char* gpn, const char* date, const char* circuit, std::vector<TypedEntry> entries)
    {
        GrandPrixResult r = write_typed_grand_prix(database, {gpn, date, circuit}, entries);
        ASSERT_EQ(r.outcome, GrandPrixResult::Outcome::Written) << circuit;
    }
    void arrival(const char* date, const char* driver, const char* typed)
    {
        // The date must be a real day in day/month/year form, because the parsed value is used
        // without a check. The row is found by date and driver together.
        ASSERT_TRUE(write_position(database, *qd::rt::parse_date_dmy(date), driver, PositionKind::Arrival, typed));
    }
    // Loads the rows of a view and keeps the text of one field, numbered by its place in the
    // table: 3 is the circuit, 4 the driver and 7 the arrival position.
    std::vector<std::string> column(const F1View& view, int field)
    {
        std::vector<std::string> out;
        for (const F1Row& r : load_f1_rows(database, view).rows) out.push_back(f1_cell_text(r, field));
        return out;
    }
};

// A small Formula 1 season: three grands prix of three drivers.
void small_season(Championship& c)
{
    // Three races of three drivers make nine rows, the number on which the counts in the tests
    // below are built. Hamilton is absent from the third race and Button appears only there; no
    // row has a position yet.
    c.grand_prix("1", "27/03/2011", "Australia", {{"Vettel", "Red Bull"}, {"Hamilton", "McLaren"}, {"Alonso", "Ferrari"}});
    c.grand_prix("2", "10/04/2011", "Malesia", {{"Vettel", "Red Bull"}, {"Hamilton", "McLaren"}, {"Alonso", "Ferrari"}});
    c.grand_prix("3", "17/04/2011", "Cina", {{"Vettel", "Red Bull"}, {"Button", "McLaren"}, {"Alonso", "Ferrari"}});
}

// The condition is joined to the SQL as it stands, so it must be a constant written in the test.
// Without one, provisional rows are counted too.
std::int64_t count_rows(db::Database& d, const char* where = "1=1")
{
    return d.scalar(std::string("SELECT COUNT(*) FROM archivio WHERE ") + where).to_int();
}

}  // namespace

TEST(F1PositionCodes, shown_and_stored_both_ways)
{
    struct Case {
        PositionKind kind;
        Cell stored;
        const char* shown;
    };
    // An arrival uses three codes: 100 for N, 75 for C and 200 for an empty box. The start has
    // only the last, so 100 and 75 are plain numbers there.
    const Case cases[] = {
        {PositionKind::Arrival, "100", "N"}, {PositionKind::Arrival, "75", "C"}, {PositionKind::Arrival, "200", ""},
        {PositionKind::Arrival, "3", "3"},   {PositionKind::Arrival, {}, ""},    {PositionKind::Start, "200", ""},
        {PositionKind::Start, "100", "100"}, {PositionKind::Start, "75", "75"},  {PositionKind::Start, "12", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("Null"));
        EXPECT_EQ(shown_position(c.kind, c.stored), c.shown);
        // A cell without value and a stored 200 both show as empty, but an empty box is stored as
        // 200. The way back therefore cannot restore a missing value, and that case is left out of
        // it.
        if (c.stored) {
            EXPECT_EQ(stored_position(c.kind, c.shown), *c.stored);
        }
    }
    // Only capital N and C are codes; the start box keeps letters as typed.
    EXPECT_EQ(stored_position(PositionKind::Arrival, "n"), "n");
    EXPECT_EQ(stored_position(PositionKind::Start, "N"), "N");
    EXPECT_EQ(stored_position(PositionKind::Start, ""), "200");
}

TEST(F1PositionCodes, corrections_accept_digits_and_arrival_codes_only)
{
    // An empty text is valid, as it is stored as a code of its own. N and C are valid for an
    // arrival only, and only as a single capital letter; the start takes digits.
    EXPECT_TRUE(position_text_valid(PositionKind::Arrival, "N"));
    EXPECT_TRUE(position_text_valid(PositionKind::Arrival, "C"));
    EXPECT_TRUE(position_text_valid(PositionKind::Arrival, ""));
    EXPECT_TRUE(position_text_valid(PositionKind::Start, "12"));
    EXPECT_FALSE(position_text_valid(PositionKind::Start, "N"));
    EXPECT_FALSE(position_text_valid(PositionKind::Arrival, "n"));
    EXPECT_FALSE(position_text_valid(PositionKind::Arrival, "1a"));   // pasted text
    EXPECT_FALSE(position_text_valid(PositionKind::Arrival, "NC"));
}

TEST(F1ArchiveCreation, tables_indexes_and_next_free_number)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    EXPECT_EQ(create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"}), "f10001.mdb");
    EXPECT_EQ(create_f1_archive(folder, {"Formula 1", std::nullopt, "2012"}), "f10002.mdb");
    // Removing the first file opens a gap below the second, and the next creation takes number 1
    // again. File numbers therefore say nothing about the order of creation or the season.
    fs::remove(dir.path() / "f10001.mdb");
    EXPECT_EQ(create_f1_archive(folder, {"Formula 1", std::nullopt, "2010"}), "f10001.mdb");

    db::Database d = open_f1_archive(folder, "f10002.mdb");
    std::vector<std::string> names;
    // The order is part of the check, because other code reaches fields by number: pos_a, for
    // instance, is field 7 for f1_cell_text.
    for (const auto& f : d.table_def("archivio").fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ID", "gpn", "data", "circuito", "pilota", "team", "pos_p", "pos_a",
                                               "analizzare"}));
    const db::IndexDef* gp1 = d.table_def("archivio").find_index("gp1");
    ASSERT_NE(gp1, nullptr);
    EXPECT_TRUE(gp1->unique);
    EXPECT_EQ(d.table_names(), (std::vector<std::string>{"archivio", "desc", "archivio2"}));
}

TEST(F1ArchiveCreation, moto_flag_only_for_a_chosen_moto_entry)
{
    struct Case {
        const char* entry;
        std::optional<std::string> typed;
        Cell squadre;
        const char* serie;
    };
    // The mark depends on the entry chosen, not on the name that results. "Moto Superbike" is
    // typed under the free entry and becomes the series name, yet it gets no moto mark.
    const Case cases[] = {
        {"Motomondiale - 250", std::nullopt, "moto", "Motomondiale - 250"},
        {"Motomondiale - MotoGP", std::nullopt, "moto", "Motomondiale - MotoGP"},
        {"Formula 1", std::nullopt, {}, "Formula 1"},
        {"Altro . . . ", "Moto Superbike", {}, "Moto Superbike"},
    };
    qd::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serie);
        const std::string file = create_f1_archive(dir.str() + "/", {c.entry, c.typed, "2011"});
        db::Database d = open_f1_archive(dir.str() + "/", file);
        const DescRow desc = read_desc_row(d);
        EXPECT_EQ(desc.serie, Cell{c.serie});
        EXPECT_EQ(desc.stagione, Cell{"2011"});
        EXPECT_EQ(desc.squadre, c.squadre);
    }
}

TEST(F1ArchiveCreation, limit_reached_creates_nothing)
{
    qd::test::TempDir dir;
    // One-byte files take all the numbers from f10001.mdb to f19998.mdb. They are no databases, so
    // it is the names alone that use up the numbering.
    for (int n = 1; n <= 9998; ++n) std::ofstream(dir.path() / archive_file_name("f1", n)).put('x');
    EXPECT_THROW(create_f1_archive(dir.str() + "/", {"Formula 1", std::nullopt, "2011"}), ArchiveLimitError);
}

// The index counts years from 1990. In March 2012 the default is still 2011, index 21; in
// September it is 2012, index 22.
TEST(F1ArchiveCreation, default_season_follows_the_half_year)
{
    EXPECT_EQ(default_f1_season_index({2012, 3, 15}), 2011 - 1990);
    EXPECT_EQ(default_f1_season_index({2012, 9, 15}), 2012 - 1990);
    EXPECT_EQ(default_f1_season_index({2026, 9, 15}), 2026 - 1990);
    EXPECT_EQ(default_f1_season_index({2024, 12, 1}), 34);
}

TEST(F1ArchiveList, motorbike_meeting_listed_by_season_then_name_with_its_type)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    // The archives are created in an order that differs from the expected list. Season 2011 comes
    // before 2010, and within it the names ascend, so the Formula 1 archive created last is listed
    // first and "125" precedes "MotoGP".
    create_f1_archive(folder, {"Formula 1", std::nullopt, "2010"});
    create_f1_archive(folder, {"Motomondiale - MotoGP", std::nullopt, "2011"});
    create_f1_archive(folder, {"Motomondiale - 125", std::nullopt, "2011"});
    create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"});
    const ArchiveListRefresh list = refresh_archive_list(folder, ArchiveKind::Formula1);
    ASSERT_EQ(list.records.size(), 4u);
    std::vector<std::string> shown;
    for (const auto& r : list.records) shown.push_back(*r.desc.serie + " " + *r.desc.stagione + " " + r.desc.squadre.value_or("-"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Formula 1 2011 -", "Motomondiale - 125 2011 moto",
                                               "Motomondiale - MotoGP 2011 moto", "Formula 1 2010 -"}));
    // The file holds the same records, and each keeps its own type.
    EXPECT_EQ(read_archive_list(folder, f1_list_file).value(), list.records);
    // Name and season must both be equal, including case. The last check has a known name with a
    // season that is not listed.
    EXPECT_TRUE(championship_listed(list.records, "Formula 1", "2010"));
    EXPECT_FALSE(championship_listed(list.records, "formula 1", "2010"));   // exact
    EXPECT_FALSE(championship_listed(list.records, "Formula 1", "2009"));
}

TEST(F1ArchiveList, an_archive_held_open_by_the_window_is_still_listed)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    const std::string file = create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"});
    // The connection stays alive through the refresh, which has to read the description inside the
    // same file. It is opened as shared; the test says nothing about an exclusive one.
    db::Database held = open_f1_archive(folder, file, /*exclusive=*/false);
    EXPECT_EQ(refresh_archive_list(folder, ArchiveKind::Formula1).records.size(), 1u);
}

TEST(F1ArchiveRows, arrival_order_within_a_date_is_numeric_then_codes)
{
    Championship c;
    std::vector<TypedEntry> drivers;
    // All thirteen drivers run on one date, so only the arrival position can order the rows.
    for (const char* d : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"}) drivers.push_back({d, "T"});
    c.grand_prix("1", "27/03/2011", "Australia", drivers);
    const char* arrivals[] = {"N", "10", "2", "", "1", "C", "3", "4", "5", "6", "7", "8", "9"};
    for (std::size_t i = 0; i < drivers.size(); ++i) c.arrival("27/03/2011", drivers[i].driver.c_str(), arrivals[i]);
    // Sorted as text, 10 would come right after 1. The stored codes explain the end of the list: C
    // is 75, N is 100 and an empty position is 200, so as numbers they follow every real place in
    // that order.
    EXPECT_EQ(c.column({}, 7), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "C", "N", ""}));
}

TEST(F1ArchiveRows, detail_views_by_circuit_and_by_driver)
{
    Championship c;
    small_season(c);
    c.grand_prix("4", "08/05/2011", "Australia", {{"Vettel", "Red Bull"}});   // a second race on one circuit
    c.arrival("27/03/2011", "Alonso", "1");
    c.arrival("27/03/2011", "Vettel", "2");
    c.arrival("08/05/2011", "Vettel", "1");
    // The circuit view takes positions across both dates: the two rows with a 1 come first, then
    // Vettel's 2 from March, then Hamilton, who has none. The circuit is found without regard to
    // case.
    EXPECT_EQ(c.column({F1View::Kind::Circuit, "australia"}, 4),
              (std::vector<std::string>{"Alonso", "Vettel", "Vettel", "Hamilton"}));
    // The driver view goes by date instead. The win of 8 May stays last although its position is
    // better than the one of 27 March.
    EXPECT_EQ(c.column({F1View::Kind::Driver, "Vettel"}, 3),
              (std::vector<std::string>{"Australia", "Malesia", "Cina", "Australia"}));
    // A name with a double quote is a plain value, not SQL.
    EXPECT_TRUE(load_f1_rows(c.database, {F1View::Kind::Circuit, "Gran \" Premio"}).rows.empty());
}

TEST(F1ArchiveRows, detail_view_survives_exactly_one_reload)
{
    F1GridSource source;
    // Choosing a detail sets a flag that the next load uses up. The first load gives the detail
    // and clears the flag, and the second falls back to F1View{}, the full table. Calling
    // next_load() therefore changes the source and must be done once per reload.
    source.show_detail({F1View::Kind::Driver, "Vettel"});
    EXPECT_TRUE(source.detail_view_flag);
    EXPECT_EQ(source.next_load(), (F1View{F1View::Kind::Driver, "Vettel"}));
    EXPECT_FALSE(source.detail_view_flag);
    EXPECT_EQ(source.next_load(), F1View{});
    source.show_detail({F1View::Kind::Circuit, "Cina"});
    // Cancelling before the load drops the pending detail, so the load gives the full table at
    // once.
    source.cancel_detail();
    EXPECT_EQ(source.next_load(), F1View{});
}

TEST(F1ArchiveRows, integrity_check_deletes_incomplete_rows_in_one_pass)
{
    Championship c;
    small_season(c);
    // Two provisional rows with the same date can stand side by side, since neither has a driver
    // yet.
    add_provisional_row(c.database, kToday);
    add_provisional_row(c.database, kToday);
    c.database.execute("UPDATE archivio SET team = NULL WHERE pilota = 'Button'");
    // Missing positions do not make a row incomplete; a missing team does. Nine rows and two
    // provisional ones are 11, and the two provisional rows with Button's leave 8. Alonso keeps
    // all three.
    c.database.execute("UPDATE archivio SET pos_p = NULL, pos_a = NULL WHERE pilota = 'Alonso'");
    EXPECT_EQ(check_integrity(c.database), 3);
    EXPECT_EQ(count_rows(c.database), 8);
    EXPECT_EQ(count_rows(c.database, "pilota = 'Alonso'"), 3);
    EXPECT_EQ(check_integrity(c.database), 0);
}

TEST(F1ArchiveRows, integrity_check_on_a_read_only_archive_ends_and_keeps_the_rows)
{
    Championship c;
    small_season(c);
    add_provisional_row(c.database, kToday);
    // The writing connection is closed first, so that the file can be opened again as read-only.
    c.database.close();
    db::Database ro = db::Database::open(c.dir.path() / c.file, {.read_only = true});
    // The row to be deleted cannot be removed here, so the check has to stop with an error instead
    // of finding the same row over and over. The ten rows are the nine of the season and the
    // provisional one.
    EXPECT_THROW(check_integrity(ro), db::DbError);
    EXPECT_EQ(count_rows(ro), 10);
}

TEST(F1RowEditor, new_row_is_prefilled_from_the_last_row_shown)
{
    Championship c;
    // With no rows there is nothing to copy: only today's date is filled in and the focus goes to
    // the number, box 0.
    NewRowStart empty = new_row_start({}, kToday);
    EXPECT_EQ(empty.boxes, (RowBoxes{"", "20/09/2012", "", "", "", "", ""}));
    EXPECT_EQ(empty.focus, 0);
    small_season(c);
    // The rows are in date order, so the last one belongs to the newest race. Its number, date and
    // circuit are taken over, and the focus goes to box 3, the driver, the first box that differs
    // within one race.
    NewRowStart s = new_row_start(load_f1_rows(c.database).rows, kToday);
    EXPECT_EQ(s.boxes, (RowBoxes{"3", "17/04/2011", "Cina", "", "", "", ""}));
    EXPECT_EQ(s.focus, 3);
}

TEST(F1RowEditor, saving_stores_codes_numbers_and_dictionary_names)
{
    Championship c;
    const std::int64_t id = add_provisional_row(c.database, kToday);
    // The boxes are number, date, circuit, driver, team, start and arrival. " 07 " is trimmed and
    // stored as 7, the empty start as 200 and N as 100; reading the row back into boxes turns the
    // codes into an empty box and N again.
    SaveResult r = save_row(c.database, id, {" 07 ", "27/03/2011", "Australia", "Vettel", "Red Bull", "", "N"});
    ASSERT_EQ(r.outcome, SaveResult::Outcome::Saved);
    const F1Row row = read_f1_row(c.database, id).value();
    EXPECT_EQ(row.gpn, Cell{"7"});
    EXPECT_EQ(row.data, (Date{2011, 3, 27}));
    EXPECT_EQ(row.pos_p, Cell{"200"});
    EXPECT_EQ(row.pos_a, Cell{"100"});
    EXPECT_EQ(boxes_from_row(row, kToday), (RowBoxes{"7", "27/03/2011", "Australia", "Vettel", "Red Bull", "", "N"}));
    // Neither name was put into the dictionary by hand: the save did it. Completion ignores case
    // and returns the stored spelling.
    EXPECT_EQ(complete_name(c.database, Dictionary::Teams, "red"), "Red Bull");
    EXPECT_EQ(complete_name(c.database, Dictionary::GrandsPrix, "A"), "Australia");

    struct Case {
        const char* typed;
        const char* stored;
    };
    // The leading digits are read as a number and the rest is dropped: "12a" gives 12. A text with
    // no digits in front gives 0, and a leading zero disappears.
    for (const Case& k : {Case{"12a", "12"}, Case{"abc", "0"}, Case{"07", "7"}}) EXPECT_EQ(stored_gp_number(k.typed), k.stored);
}

TEST(F1RowEditor, save_refuses_empty_or_blank_boxes_and_unstorable_names)
{
    Championship c;
    const std::int64_t id = add_provisional_row(c.database, kToday);
    struct Case {
        RowBoxes boxes;
        SaveResult::Outcome outcome;
        int box;
    };
    // The box in the result is the index of the one to correct, counted from 0. Blanks alone count
    // as empty, a date must exist and have a complete year, and the last team name holds a
    // character that Windows-1252 lacks.
    const Case cases[] = {
        {{"", "27/03/2011", "Australia", "Vettel", "Red Bull", "", ""}, SaveResult::Outcome::Incomplete, 0},
        {{"1", "27/03/2011", "Australia", "   ", "Red Bull", "", ""}, SaveResult::Outcome::Incomplete, 3},
        {{"1", "31/02/2011", "Australia", "Vettel", "Red Bull", "", ""}, SaveResult::Outcome::UnreadableDate, 1},
        {{"1", "27/03/201", "Australia", "Vettel", "Red Bull", "", ""}, SaveResult::Outcome::UnreadableDate, 1},
        {{"1", "27/03/2011", "Australia", "Vettel", "Red \xE2\x9C\x93 Bull", "", ""}, SaveResult::Outcome::Unstorable, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.box);
        SaveResult r = save_row(c.database, id, k.boxes);
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.box, k.box);
    }
    // All five attempts used the same provisional row, and it still has no driver.
    EXPECT_EQ(read_f1_row(c.database, id)->pilota, Cell{});   // nothing written
    EXPECT_EQ(count_rows(c.database, "1=1"), 1);
    EXPECT_EQ(unstorable_character("Räikkönen"), "");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // without the split the final "a" would become part of the \x9F escape.
    EXPECT_EQ(unstorable_character("Ka\xC5\x9F" "a"), "\xC5\x9F");   // ş is not in Windows-1252
}

TEST(F1RowEditor, a_second_row_for_a_driver_on_a_race_date_is_refused)
{
    Championship c;
    small_season(c);
    const std::int64_t fresh = add_provisional_row(c.database, kToday);
    // The driver is written in small letters and still collides with the stored Vettel of that
    // day. The number, circuit and positions play no part in the refusal.
    SaveResult r = save_row(c.database, fresh, {"1", "27/03/2011", "Australia", "vettel", "Red Bull", "1", "1"});
    EXPECT_EQ(r.outcome, SaveResult::Outcome::Duplicate);
    // The same driver on another date is accepted.
    EXPECT_EQ(save_row(c.database, fresh, {"5", "22/05/2011", "Spagna", "Vettel", "Red Bull", "1", "1"}).outcome,
              SaveResult::Outcome::Saved);
    // Editing a row into another's date and driver keeps its stored values.
    const F1Row hamilton = load_f1_rows(c.database, {F1View::Kind::Driver, "Hamilton"}).rows.front();
    RowBoxes b = boxes_from_row(hamilton, kToday);
    b[3] = "Alonso";
    EXPECT_EQ(save_row(c.database, hamilton.id, b).outcome, SaveResult::Outcome::Duplicate);
    // Compares the whole row, so a save that changed some fields before being refused would show
    // here.
    EXPECT_EQ(read_f1_row(c.database, hamilton.id), hamilton);
}

TEST(F1RowEditor, provisional_row_is_deleted_by_its_identity_only)
{
    Championship c;
    small_season(c);
    const std::int64_t id = add_provisional_row(c.database, kToday);
    // A real row stored after the provisional one is not touched by the cancel.
    c.grand_prix("4", "08/05/2011", "Turchia", {{"Webber", "Red Bull"}});
    // The race added in between has made another row the last one, so deleting by position would
    // hit Webber. The identity returned by add_provisional_row leads to the right row.
    EXPECT_TRUE(delete_provisional_row(c.database, id));
    EXPECT_EQ(count_rows(c.database, "pilota = 'Webber'"), 1);
    EXPECT_FALSE(delete_provisional_row(c.database, id));   // already gone: nothing
    // A saved row is no longer provisional.
    const std::int64_t saved = add_provisional_row(c.database, kToday);
    ASSERT_EQ(save_row(c.database, saved, {"5", "22/05/2011", "Spagna", "Webber", "Red Bull", "", ""}).outcome,
              SaveResult::Outcome::Saved);
    // The identity still names a row, but that row now has its values, so the deletion refuses it.
    // The final count is the nine of the season plus two for Webber, in Turchia and Spagna.
    EXPECT_FALSE(delete_provisional_row(c.database, saved));
    EXPECT_EQ(count_rows(c.database), 11);
}

TEST(F1Dictionaries, one_name_per_column_and_any_number_of_unset_values)
{
    Championship c;
    // Each new name takes a row of its own, with the other two columns unset. The first call adds
    // three rows, the second only Alonso, the third Malesia and Ferrari: six in all. Two hold a
    // team, so four have none, which the one-name rule has to allow.
    add_to_dictionaries(c.database, "Vettel", "Australia", "Red Bull");
    add_to_dictionaries(c.database, "Alonso", "", "red bull");   // same team, other case: not added
    add_to_dictionaries(c.database, "VETTEL", "Malesia", "Ferrari");
    EXPECT_EQ(c.database.scalar("SELECT COUNT(*) FROM archivio2").to_int(), 6);
    EXPECT_EQ(c.database.scalar("SELECT COUNT(*) FROM archivio2 WHERE scuderie IS NULL").to_int(), 4);
    // Goes past add_to_dictionaries and writes to the table directly. The refusal now comes from
    // the database itself, so the rule holds even for code that does not look for the name first.
    db::Recordset rs = c.database.open_table("archivio2");
    rs.add_new();
    rs.set("scuderie", "Ferrari");
    try {
        rs.update();
        FAIL() << "a team stored twice";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::err::duplicate_key);
    }
}

TEST(F1Dictionaries, completion_prefers_the_exact_name_and_treats_wildcards_as_text)
{
    Championship c;
    for (const char* d : {"Schumacher R.", "Schumacher", "Sc*tt", "Senna"}) add_to_dictionaries(c.database, d, "", "");
    struct Case {
        const char* typed;
        std::optional<std::string> completed;
    };
    // The typed text is not trimmed: the blank in "Schumacher " rules out the shorter name and
    // leaves "Schumacher R.". Read as a wildcard, the question mark would match Senna; as plain
    // text it matches nothing.
    const Case cases[] = {
        {"Schumacher", "Schumacher"},   // a stored name that begins a longer one stays itself
        {"schu", "Schumacher"},         // alphabetical first of the matches
        {"Schumacher ", "Schumacher R."},
        {"Sc*", "Sc*tt"},
        {"S?nna", std::nullopt},
        {"X", std::nullopt},
    };
    for (const Case& k : cases) EXPECT_EQ(complete_name(c.database, Dictionary::Drivers, k.typed), k.completed) << k.typed;
}

TEST(F1GrandPrixCopy, copies_the_newest_grand_prix_in_driver_order)
{
    Championship c;
    small_season(c);
    // Gives the source race a result, to show that positions are not copied with the drivers.
    c.arrival("17/04/2011", "Vettel", "1");
    // This row is dated 20/09/2012, later than any race. It must not be taken for the newest grand
    // prix, which is the one of 17 April.
    const std::int64_t provisional = add_provisional_row(c.database, kToday);
    GrandPrixResult r = copy_newest_grand_prix(c.database, {"4", "08/05/2011", "Turchia"}, provisional);
    ASSERT_EQ(r.outcome, GrandPrixResult::Outcome::Written);
    EXPECT_EQ(r.rows, 3);
    // Nine rows plus the provisional one are 10; taking that away and adding the three copies
    // gives 12.
    EXPECT_EQ(count_rows(c.database), 12);   // the provisional row made way for the copy
    EXPECT_EQ(count_rows(c.database, "pilota IS NULL"), 0);
    // Its identity names no row any more: no copied row took its number.
    EXPECT_FALSE(read_f1_row(c.database, provisional));
    EXPECT_FALSE(delete_provisional_row(c.database, provisional));
    F1Rows copied = load_f1_rows(c.database, {F1View::Kind::Circuit, "Turchia"});
    std::vector<std::string> drivers;
    for (const F1Row& row : copied.rows) {
        drivers.push_back(*row.pilota);
        // Copies get the new number, no start position and 200 as arrival, the code of an empty
        // box. Vettel's 1 from the source is not carried over.
        EXPECT_EQ(row.gpn, Cell{"4"});
        EXPECT_EQ(row.pos_p, Cell{});
        EXPECT_EQ(row.pos_a, Cell{"200"});
    }
    EXPECT_EQ(drivers, (std::vector<std::string>{"Alonso", "Button", "Vettel"}));
}

TEST(F1GrandPrixCopy, two_grands_prix_on_the_newest_date_are_copied_together)
{
    Championship c("Motomondiale - MotoGP");
    // Two circuits share the date and the number. The copy goes by the newest date, so all three
    // riders end up in one new race, sorted by name and not by the order in which they were
    // stored.
    c.grand_prix("1", "20/03/2011", "Qatar", {{"Stoner", "Honda"}, {"Lorenzo", "Yamaha"}});
    c.grand_prix("1", "20/03/2011", "Qatar 2", {{"Rossi", "Ducati"}});
    ASSERT_EQ(copy_newest_grand_prix(c.database, {"2", "03/04/2011", "Jerez"}, std::nullopt).rows, 3);
    EXPECT_EQ(c.column({F1View::Kind::Circuit, "Jerez"}, 4), (std::vector<std::string>{"Lorenzo", "Rossi", "Stoner"}));
}

TEST(F1GrandPrixCopy, a_repeated_driver_leaves_the_archive_as_it_was)
{
    Championship c;
    small_season(c);
    // The race with Button alone is stored before one of an earlier date. The copy must pick it by
    // its date, not because it was written last.
    c.grand_prix("4", "08/05/2011", "Turchia", {{"Button", "McLaren"}});   // newest: Button alone
    c.grand_prix("3", "17/04/2011", "Cina", {{"Webber", "Red Bull"}});     // an older date
    const std::int64_t before = count_rows(c.database);
    const std::int64_t provisional = add_provisional_row(c.database, kToday);
    // Button is already stored on 17/04/2011.
    GrandPrixResult r = copy_newest_grand_prix(c.database, {"5", "17/04/2011", "Cina bis"}, provisional);
    EXPECT_EQ(r.outcome, GrandPrixResult::Outcome::Duplicate);
    EXPECT_EQ(r.driver, "Button");
    // The refusal also keeps the provisional row. Before the copy there are 11 rows and then one
    // more, and all 12 must remain, so the editor's row may not be given up until the copies are
    // in.
    EXPECT_EQ(count_rows(c.database), before + 1);
    EXPECT_TRUE(read_f1_row(c.database, provisional));   // the editor's row is still there to cancel
}

TEST(F1GrandPrixCopy, an_archive_without_grands_prix_writes_nothing)
{
    Championship c;
    const std::int64_t provisional = add_provisional_row(c.database, kToday);
    GrandPrixResult r = copy_newest_grand_prix(c.database, {"1", "27/03/2011", "Australia"}, provisional);
    // Having nothing to copy counts as success with zero rows, and the provisional row is removed
    // all the same. That leaves the table empty.
    EXPECT_EQ(r.outcome, GrandPrixResult::Outcome::Written);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(count_rows(c.database), 0);
    // A blank date and a date that does not exist give different outcomes, so a caller can tell a
    // box left empty from one typed wrongly.
    EXPECT_EQ(copy_newest_grand_prix(c.database, {"1", "", "Australia"}, std::nullopt).outcome,
              GrandPrixResult::Outcome::Incomplete);
    EXPECT_EQ(copy_newest_grand_prix(c.database, {"1", "31/02/2026", "Australia"}, std::nullopt).outcome,
              GrandPrixResult::Outcome::InvalidDate);
}

TEST(F1TypedGrandPrix, the_list_is_checked_before_anything_is_written)
{
    Championship c;
    small_season(c);
    struct Case {
        GrandPrixHeader header;
        std::vector<TypedEntry> entries;
        GrandPrixResult::Outcome outcome;
        int box, row;
    };
    using O = GrandPrixResult::Outcome;
    // Box points into the header, with 1 for the date and 2 for the circuit, and row into the
    // list, counted from 0; -1 means that the fault is not there. For a repeated driver the row is
    // the second of the two, and the comparison ignores case.
    const Case cases[] = {
        {{"4", "", "Turchia"}, {{"Vettel", "Red Bull"}}, O::Incomplete, 1, -1},
        {{"4", "31/02/2026", "Turchia"}, {{"Vettel", "Red Bull"}}, O::InvalidDate, 1, -1},
        {{"4", "08/05/2011", " "}, {{"Vettel", "Red Bull"}}, O::Incomplete, 2, -1},
        {{"4", "08/05/2011", "Turchia"}, {{"Vettel", "Red Bull"}, {"Webber", ""}}, O::ListIncomplete, -1, 1},
        {{"4", "08/05/2011", "Turchia"}, {{"Vettel", "Red Bull"}, {"vettel", "Toro Rosso"}}, O::RepeatedDriver, -1, 1},
        // Alonso is already stored on 17/04/2011: Webber, written first, is taken back.
        {{"4", "17/04/2011", "Turchia"}, {{"Webber", "Red Bull"}, {"Alonso", "Ferrari"}}, O::Duplicate, -1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.outcome));
        GrandPrixResult r = write_typed_grand_prix(c.database, k.header, k.entries);
        EXPECT_EQ(r.outcome, k.outcome);
        EXPECT_EQ(r.box, k.box);
        EXPECT_EQ(r.row, k.row);
        // Checked after every case, so a partial write shows up where it happens. It matters most
        // in the last one, where the first driver could be stored before the second is refused.
        EXPECT_EQ(count_rows(c.database), 9);
    }
    std::vector<TypedEntry> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back({"Pilota " + std::to_string(i), "Team"});
    EXPECT_EQ(write_typed_grand_prix(c.database, {"4", "08/05/2011", "Turchia"}, twenty).rows, 20);
    // Typed races leave both positions without value. A copied race differs: its arrivals hold the
    // code 200.
    EXPECT_EQ(count_rows(c.database, "circuito = 'Turchia' AND gpn = '4' AND pos_a IS NULL AND pos_p IS NULL"), 20);
}

TEST(F1TypedGrandPrix, proposed_number_compares_numbers)
{
    Championship c;
    EXPECT_EQ(proposed_gp_number(c.database), 1);
    // Each race gets its own year, from 2001 to 2012, because the same driver may appear only once
    // on a date. The temporary strings behind c_str() last until the call returns.
    for (int n = 1; n <= 12; ++n)
        c.grand_prix(std::to_string(n).c_str(), ("01/01/" + std::to_string(2000 + n)).c_str(), "GP", {{"A", "T"}});
    // Compared as text, "9" would be the highest of the twelve numbers and 10 would be proposed.
    EXPECT_EQ(proposed_gp_number(c.database), 13);
}

TEST(F1GrandPrixView, names_in_date_order_with_consecutive_repeats_merged)
{
    Championship c;
    small_season(c);
    c.grand_prix("4", "08/05/2011", "Australia", {{"Vettel", "Red Bull"}});
    // The ten rows give four names. The three rows of each race merge into one, but Australia is
    // listed twice because Malesia and Cina lie between its two races.
    EXPECT_EQ(grand_prix_names(c.database), (std::vector<std::string>{"Australia", "Malesia", "Cina", "Australia"}));
}

TEST(F1GrandPrixView, grids_order_by_position_and_corrections_write_codes)
{
    Championship c;
    small_season(c);
    const Date cina{2011, 4, 17};
    // Positions are corrected by date and driver. The call returns false both for a text that is
    // not valid for the box and for a driver with no row on that date.
    ASSERT_TRUE(write_position(c.database, cina, "Button", PositionKind::Arrival, "C"));
    ASSERT_TRUE(write_position(c.database, cina, "Alonso", PositionKind::Arrival, "1"));
    ASSERT_TRUE(write_position(c.database, cina, "Vettel", PositionKind::Arrival, "N"));
    ASSERT_TRUE(write_position(c.database, cina, "Vettel", PositionKind::Start, "1"));
    EXPECT_FALSE(write_position(c.database, cina, "Vettel", PositionKind::Start, "N"));    // refused, not written
    EXPECT_FALSE(write_position(c.database, cina, "Nobody", PositionKind::Start, "2"));
    std::vector<std::string> arrival;
    for (const F1Row& r : grand_prix_rows(c.database, "Cina", PositionKind::Arrival))
        arrival.push_back(*r.pilota + ":" + f1_cell_text(r, 7));
    // The order is that of the stored numbers: 1, then 75 for C, then 100 for N.
    EXPECT_EQ(arrival, (std::vector<std::string>{"Alonso:1", "Button:C", "Vettel:N"}));
    const std::vector<F1Row> start = grand_prix_rows(c.database, "Cina", PositionKind::Start);
    // Vettel has the only start position of the race, 1, and rows without one come after him. In
    // the arrival grid he is last, so each kind sorts by its own column.
    EXPECT_EQ(*start.front().pilota, "Vettel");
    EXPECT_EQ(grand_prix_description(start.front(), "Gran Premio n. "), "Gran Premio n. 3 - Cina  (17/04/2011)");
}

TEST(F1GrandPrixView, grid_height_shows_up_to_twenty_drivers_whole)
{
    struct Case {
        int drivers;
        double height;
    };
    // The first argument counts rows with the heading, hence drivers + 1. Three drivers give 4 *
    // 240 + 40 = 1000, twenty give 21 * 240 + 40 = 5080. From there the height stays the same, so
    // 21 and 25 drivers also give 5080.
    for (const Case& k : {Case{3, 4 * 240 + 40}, Case{20, 21 * 240 + 40}, Case{21, 21 * 240 + 40}, Case{25, 21 * 240 + 40}})
        EXPECT_EQ(grand_prix_grid_height(k.drivers + 1, 240), k.height) << k.drivers;
}
