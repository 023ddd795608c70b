/*
 * Creates championship databases and reads, edits and extends their result rows in archivio,
 * together with the name dictionaries in archivio2. Reads of full rows go through query_rows into
 * read_rows, and f1_cell_text turns a row into the texts of grid cells and editor boxes. On the
 * way back, save_row, or the two whole grand prix writers, first check the typed texts, then write
 * inside one transaction that is committed as the last step. Refusals come back as an outcome in
 * the result, while database errors other than a duplicate key propagate as exceptions. Position
 * codes are translated in one place, shown_position and stored_position.
 */
#include "archives/f1_archive.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "archives/archive_creation.h"
#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::archives {

namespace fs = std::filesystem;

namespace {

// The columns of archivio, by name, in table order.
constexpr const char* kColumns = "ID, gpn, data, circuito, pilota, team, pos_p, pos_a, analizzare";

// Positions in numeric order; a position never entered (unset) counts as
// "200", the code of no result, so it sorts last instead of first.
const std::string kStartOrder = "val(coalesce(pos_p, '200'))";
// With the codes as numbers, places 1 to 74 come first, then C (75), N (100) and no result (200).
// val is needed because the field is text, where "10" would sort before "9".
const std::string kArrivalOrder = "val(coalesce(pos_a, '200'))";

// An unset Cell and a database null stand for each other in both directions. A Cell that is set
// but empty stays an empty text here, whereas text_or_null turns an empty text into null.
db::Value cell_value(const Cell& c) { return c ? db::Value(*c) : db::Value(); }
db::Value text_or_null(std::string_view t) { return t.empty() ? db::Value() : db::Value(std::string(t)); }
Cell cell_of(const db::Value& v) { return v.is_null() ? Cell{} : Cell{v.to_text()}; }

// Strips only the space character, at both ends; tabs and inner blanks stay. A text of blanks
// alone gives an empty one, which is how the callers detect a box that was not filled.
std::string trim_blanks(std::string_view t)
{
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

// True for an empty text as well: position_text_valid relies on that to accept a cleared position,
// and typed_position_valid deals with the empty case before calling.
bool all_digits(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads the rows of a query over archivio's columns (kColumns order).
F1Rows read_rows(db::Recordset rs)
{
    F1Rows out;
    out.rows.reserve(static_cast<std::size_t>(rs.record_count()));
    // The fields are taken once and then show the value of whichever record is current. Their
    // numbers follow kColumns, so a column added or moved there must be moved here and in the
    // reads below too.
    const db::Field f[9] = {rs.field(0), rs.field(1), rs.field(2), rs.field(3), rs.field(4),
                            rs.field(5), rs.field(6), rs.field(7), rs.field(8)};
    for (; !rs.eof(); rs.move_next()) {
        F1Row r;
        const db::Value date = f[2].value();
        // A null date is not an unreadable one: the row is kept with data unset. Only a value that
        // is present but is no date gets counted and skipped.
        if (!date.is_null()) {
            std::optional<rt::Date> d = date.is_date() ? std::optional(date.date()) : std::nullopt;
            if (!d) {
                ++out.unreadable;
                continue;
            }
            r.data = d;
        }
        r.id = f[0].value().to_int();
        r.gpn = cell_of(f[1].value());
        r.circuito = cell_of(f[3].value());
        r.pilota = cell_of(f[4].value());
        r.team = cell_of(f[5].value());
        r.pos_p = cell_of(f[6].value());
        r.pos_a = cell_of(f[7].value());
        r.analizzare = f[8].value().to_bool();
        out.rows.push_back(std::move(r));
    }
    return out;
}

// The where and order texts become part of the SQL as they are, so callers pass fixed fragments
// and hand typed values over in params, one for each question mark.
F1Rows query_rows(db::Database& database, std::string_view where, std::string_view order,
                  const std::vector<db::Value>& params = {})
{
    std::string sql = std::string("SELECT ") + kColumns + " FROM archivio";
    if (!where.empty()) sql += std::string(" WHERE ") + std::string(where);
    if (!order.empty()) sql += std::string(" ORDER BY ") + std::string(order);
    return read_rows(database.open_query(sql, params));
}

// The name returned serves both as column and as index name, since f1_dictionary_table_def names
// each of these indexes after its column. Renaming one without the other breaks
// add_to_dictionaries.
const char* dictionary_column(Dictionary d)
{
    switch (d) {
    case Dictionary::Drivers: return "piloti";
    case Dictionary::GrandsPrix: return "granpremi";
    case Dictionary::Teams: return "scuderie";
    }
    return "piloti";
}

// check_header and both grand prix writers read the header date through this function, so once the
// header has passed, the writers can dereference the result without testing it again.
std::optional<rt::Date> parse_typed_date(std::string_view text) { return rt::parse_date_typed(trim_blanks(text)); }

// The first of the names with a character the files cannot hold.
bool find_unstorable(std::initializer_list<std::pair<int, std::string_view>> names, int& which, std::string& ch)
{
    // The order of the list decides which name is reported when several fail. The two output
    // arguments are written only on a hit, so a box number of -1 stays -1 when the names pass.
    for (const auto& [index, name] : names) {
        std::string c = unstorable_character(name);
        if (!c.empty()) {
            which = index;
            ch = std::move(c);
            return true;
        }
    }
    return false;
}

// Writes through the caller's open recordset. The update throws duplicate_key when the driver
// already has a row on that date, and the caller must then call cancel_update. The starting
// position stays unset; the arrival becomes "200" with no_result and stays unset otherwise, which
// shows and sorts the same.
void append_grand_prix_row(db::Recordset& rs, const GrandPrixHeader& header, const rt::Date& date,
                           const Cell& driver, const Cell& team, bool no_result)
{
    rs.add_new();
    rs.set("gpn", trim_blanks(header.gpn));
    rs.set("data", date);
    rs.set("circuito", trim_blanks(header.circuito));
    rs.set("pilota", cell_value(driver));
    rs.set("team", cell_value(team));
    if (no_result) rs.set("pos_a", std::string(position_none));
    rs.update();
}

// Returns the default outcome Written when the header passes, so callers compare against that to
// go on. Empty boxes are reported first, then the date, then characters, where the grand prix name
// is tested before the number: if both fail, box is 2.
GrandPrixResult check_header(const GrandPrixHeader& header)
{
    GrandPrixResult r;
    const std::string_view boxes[3] = {header.gpn, header.data, header.circuito};
    for (int i = 0; i < 3; ++i)
        if (trim_blanks(boxes[i]).empty()) {
            r.outcome = GrandPrixResult::Outcome::Incomplete;
            r.box = i;
            return r;
        }
    if (!parse_typed_date(header.data)) {
        r.outcome = GrandPrixResult::Outcome::InvalidDate;
        r.box = 1;
        return r;
    }
    if (find_unstorable({{2, header.circuito}, {0, header.gpn}}, r.box, r.character)) {
        r.outcome = GrandPrixResult::Outcome::Unstorable;
        return r;
    }
    return r;
}

}  // namespace

// ---- position codes ------------------------------------------------------------

std::string shown_position(PositionKind kind, const Cell& stored)
{
    if (!stored) return {};
    const std::string& s = *stored;
    // No result is tested for both kinds, the letter codes for arrivals only: a stored "100" shows
    // as "N" for an arrival but as "100" for a start.
    if (s == position_none) return {};
    if (kind == PositionKind::Arrival) {
        if (s == position_not_classified) return "N";
        if (s == position_classified) return "C";
    }
    return s;
}

std::string stored_position(PositionKind kind, std::string_view typed)
{
    // Does not trim or check: the caller must have validated the text, because anything other than
    // the empty text and the two arrival letters is stored as it comes.
    if (typed.empty()) return std::string(position_none);
    if (kind == PositionKind::Arrival) {
        if (typed == "N") return std::string(position_not_classified);
        if (typed == "C") return std::string(position_classified);
    }
    return std::string(typed);
}

// Blanks are not trimmed, so " 3" is refused here while typed_position_valid takes it. An empty
// text passes, and write_position then stores it as "200".
bool position_text_valid(PositionKind kind, std::string_view typed)
{
    if (kind == PositionKind::Arrival && (typed == "N" || typed == "C")) return true;
    return all_digits(typed);
}

bool typed_position_valid(PositionKind kind, std::string_view typed)
{
    const std::string t = trim_blanks(typed);
    if (t.empty()) return true;
    if (kind == PositionKind::Arrival && (t == "N" || t == "C" || t == "n" || t == "c")) return true;
    // The length test must come before stoi: with at most two digits the conversion can neither
    // fail nor overflow. "07" reads as 7 and passes, "0" and "00" fall below 1, and "75" is
    // refused because stored it would mean C.
    if (t.size() > 2 || !all_digits(t)) return false;
    const int place = std::stoi(t);
    return place >= 1 && place <= max_typed_place;
}

std::string_view typed_position_rule(PositionKind kind)
{
    return kind == PositionKind::Start
               ? "una posizione di partenza è un numero da 1 a 74, o nulla."
               : "una posizione di arrivo è un numero da 1 a 74, C (classificato) o N (non classificato), o nulla.";
}

std::string f1_cell_text(const F1Row& row, int field)
{
    switch (field) {
    case 1: return row.gpn.value_or("");
    case 2: return row.data ? rt::format_dmy(*row.data) : std::string();
    case 3: return row.circuito.value_or("");
    case 4: return row.pilota.value_or("");
    case 5: return row.team.value_or("");
    case 6: return shown_position(PositionKind::Start, row.pos_p);
    case 7: return shown_position(PositionKind::Arrival, row.pos_a);
    default: return {};
    }
}

// ---- rows ----------------------------------------------------------------------------

F1Rows load_f1_rows(db::Database& database, const F1View& view)
{
    // ID closes each of these orders, so rows that tie on date or position keep the same sequence
    // from one load to the next.
    switch (view.kind) {
    case F1View::Kind::Circuit:
        return query_rows(database, "circuito = ?", kArrivalOrder + ", ID", {view.name});
    case F1View::Kind::Driver:
        return query_rows(database, "pilota = ?", "data, ID", {view.name});
    case F1View::Kind::All:
        break;
    }
    return query_rows(database, "", "data, " + kArrivalOrder + ", ID");
}

// Must not run while the row editor holds a provisional row: that row has only a date and would be
// deleted, after which save_row finds nothing under its ID and returns Missing.
std::int64_t check_integrity(db::Database& database)
{
    return database.execute(
        "DELETE FROM archivio WHERE gpn IS NULL OR data IS NULL OR circuito IS NULL OR pilota IS NULL "
        "OR team IS NULL");
}

// ---- creation ---------------------------------------------------------------------------

int f1_season_count(const rt::Date& today)
{
    // Both end years count, hence the + 1: a list ending in 2024 has 2024 - 1990 + 1 = 35 entries.
    return last_offered_season_year(today) - f1_first_season + 1;
}

// In June 2011 the season is 2010 and the index 20, in July 2011 it is 21. In the first half of
// 1990 the subtraction gives -1, which the last line raises to 0.
int default_f1_season_index(const rt::Date& today)
{
    const int year = today.month <= 6 ? today.year - 1 : today.year;
    const int index = year - f1_first_season;
    if (today.year < f1_first_season || index >= f1_season_count(today)) return 0;
    return index < 0 ? 0 : index;
}

db::TableDef f1_archivio_table_def()
{
    db::TableDef def{"archivio"};
    def.add(db::FieldDef::counter("ID"))
        .add(db::FieldDef::text("gpn"))
        .add(db::FieldDef::of("data", db::FieldType::Date))
        .add(db::FieldDef::text("circuito"))
        .add(db::FieldDef::text("pilota"))
        .add(db::FieldDef::text("team"))
        .add(db::FieldDef::text("pos_p"))
        .add(db::FieldDef::text("pos_a"))
        .add(db::FieldDef::of("analizzare", db::FieldType::Boolean));
    def.add_index("ID", {"ID"}, true, true);
    // This unique pair is what makes save_row and the grand prix writers meet duplicate_key when a
    // driver would get a second row on one date.
    def.add_index("gp1", {"data", "pilota"}, true);
    return def;
}

db::TableDef f1_dictionary_table_def()
{
    db::TableDef def{"archivio2"};
    def.add(db::FieldDef::counter("ID"))
        .add(db::FieldDef::text("piloti"))
        .add(db::FieldDef::text("granpremi"))
        .add(db::FieldDef::text("scuderie"));
    def.add_index("piloti", {"piloti"}, true);
    def.add_index("granpremi", {"granpremi"}, true);
    def.add_index("scuderie", {"scuderie"}, true);
    def.add_index("ID", {"ID"}, true, true);
    return def;
}

void create_f1_database(const fs::path& path, const DescRow& desc)
{
    db::Database database = db::Database::create(path);  // throws when the file exists
    // The creation stands before the try, so a file that already existed is never removed by the
    // handler. The path is read from the open database so that the removal targets the file really
    // created.
    const fs::path real_path = database.path();
    try {
        database.create_table(f1_archivio_table_def());
        database.create_table(desc_table_def());
        database.create_table(f1_dictionary_table_def());
        write_desc_row(database, desc);
        database.close();
    } catch (...) {
        // The database is closed before the removal so that it no longer holds the file. The
        // error_code form of remove keeps a failed deletion from replacing the exception that is
        // rethrown.
        database.close();
        std::error_code ec;
        fs::remove(real_path, ec);
        throw;
    }
}

std::string create_f1_archive(const std::string& folder, const F1Creation& choice)
{
    const std::string name = choice.name();
    if (!list_text_acceptable(name) || !list_text_acceptable(choice.season))
        throw Error(std::string(list_text_refusal));
    std::optional<std::string> file = next_free_archive_name(folder, f1_archive_prefix);
    if (!file) throw ArchiveLimitError();
    // An empty name or season is stored as unset rather than as an empty text, and squadre is set
    // only for motorbikes.
    const DescRow desc{text_or_null(name).is_null() ? Cell{} : Cell{name},
                       choice.season.empty() ? Cell{} : Cell{choice.season},
                       choice.motorbike() ? Cell{"moto"} : Cell{}};
    create_archive_whole(folder, *file, [&](const fs::path& path) { create_f1_database(path, desc); });
    return *file;
}

// ---- list of archives -------------------------------------------------------------------

bool championship_listed(const std::vector<ArchiveListRecord>& records, std::string_view name,
                         std::string_view season)
{
    // A record whose season or name is unset matches nothing, not even empty arguments.
    return std::any_of(records.begin(), records.end(), [&](const ArchiveListRecord& r) {
        return r.desc.stagione && *r.desc.stagione == season && r.desc.serie && *r.desc.serie == name;
    });
}

db::Database open_f1_archive(const std::string& folder, std::string_view file_name, bool exclusive)
{
    // The name is checked before a path is built from it, so a text of another form never reaches
    // the file system.
    if (!is_archive_file_name(file_name, f1_archive_prefix)) throw Error("not a Formula 1 archive name: " + std::string(file_name));
    return db::Database::open(file_in_folder(folder, file_name), db::OpenOptions{.exclusive = exclusive});
}

// ---- dictionaries -------------------------------------------------------------------------

std::optional<std::string> complete_name(db::Database& database, Dictionary dictionary, std::string_view typed)
{
    // Without this test the prefix search below would match any name and propose the first of the
    // dictionary.
    if (typed.empty()) return std::nullopt;
    const std::string col = dictionary_column(dictionary);
    db::Value exact =
        database.scalar("SELECT " + col + " FROM archivio2 WHERE " + col + " = ? LIMIT 1", {std::string(typed)});
    if (!exact.is_null()) return exact.to_text();
    // With "Monaco" and "Monza" in the dictionary, "Mon" gives "Monaco", the first in column
    // order.
    db::Value first = database.scalar("SELECT " + col + " FROM archivio2 WHERE " + col + " LIKE ? ORDER BY " + col +
                                          " LIMIT 1",
                                      {db::like_prefix_pattern(typed)});
    if (first.is_null()) return std::nullopt;
    return first.to_text();
}

void add_to_dictionaries(db::Database& database, std::string_view driver, std::string_view grand_prix,
                         std::string_view team)
{
    const std::pair<Dictionary, std::string_view> names[3] = {
        {Dictionary::Drivers, driver}, {Dictionary::GrandsPrix, grand_prix}, {Dictionary::Teams, team}};
    // Opened as a table because the lookup uses seek, which works on the index chosen just before
    // it. Each new name gets a row of its own with the other two columns unset. Names are stored
    // as received, so the caller trims them, and the caller also supplies the transaction.
    db::Recordset rs = database.open_table("archivio2");
    for (const auto& [dictionary, name] : names) {
        if (name.empty()) continue;
        const char* col = dictionary_column(dictionary);
        rs.set_index(col);
        if (rs.seek("=", {std::string(name)})) continue;
        rs.add_new();
        rs.set(col, std::string(name));
        rs.update();
    }
}

// ---- row editor -------------------------------------------------------------------------------

RowBoxes boxes_from_row(const F1Row& row, const rt::Date& today)
{
    RowBoxes b;
    // Box i shows field i + 1 of f1_cell_text, so box 0 is gpn and box 6 the arrival. save_row
    // uses the same box numbers and compares against these very texts.
    for (int i = 0; i < 7; ++i) b[i] = f1_cell_text(row, i + 1);
    if (b[1].empty()) b[1] = rt::format_dmy(today);
    return b;
}

NewRowStart new_row_start(const std::vector<F1Row>& shown, const rt::Date& today)
{
    // Driver, team and both positions stay empty even when a row is shown; only the three boxes
    // that describe the grand prix are carried over.
    NewRowStart s;
    if (!shown.empty()) {
        const F1Row& last = shown.back();
        s.boxes[0] = f1_cell_text(last, 1);
        s.boxes[1] = f1_cell_text(last, 2);
        s.boxes[2] = f1_cell_text(last, 3);
        s.focus = 3;
    } else {
        s.boxes[1] = rt::format_dmy(today);
        s.focus = 0;
    }
    return s;
}

std::string stored_gp_number(std::string_view typed)
{
    // Whole numbers below 1e15 are written through an integer, which gives plain digits; the limit
    // keeps the cast in range and the double exact. Fractions and larger values go through cstr.
    const double v = rt::val(typed);
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
    return rt::cstr(v);
}

std::int64_t add_provisional_row(db::Database& database, const rt::Date& today)
{
    db::Recordset rs = database.open_table("archivio");
    rs.add_new();
    rs.set("data", today);
    rs.update();
    // After the update the recordset does not stand on the row just added, so it is moved there
    // before the counter value is read.
    rs.set_bookmark(rs.last_modified());
    return rs.value("ID").to_int();
}

// The null tests sit in the same statement as the ID, so a row filled in meanwhile is left alone
// with no gap between checking and deleting.
bool delete_provisional_row(db::Database& database, std::int64_t id)
{
    return database.execute(
               "DELETE FROM archivio WHERE ID = ? AND gpn IS NULL AND circuito IS NULL AND pilota IS NULL "
               "AND team IS NULL",
               {id}) > 0;
}

bool delete_f1_row(db::Database& database, std::int64_t id)
{
    return database.execute("DELETE FROM archivio WHERE ID = ?", {id}) > 0;
}

std::optional<F1Row> read_f1_row(db::Database& database, std::int64_t id)
{
    // read_rows leaves out a row whose date is unreadable, so nullopt can also mean that the row
    // exists but cannot be shown.
    F1Rows r = query_rows(database, "ID = ?", "", {id});
    if (r.rows.empty()) return std::nullopt;
    return r.rows.front();
}

std::string unstorable_character(std::string_view text)
{
    return rt::first_char_outside_cp1252(text);
}

// The checks run in a fixed order (missing boxes, date, positions, characters) and the first
// failure is returned before the transaction opens. Later refusals leave without a commit, so the
// transaction rolls back.
SaveResult save_row(db::Database& database, std::int64_t id, const RowBoxes& typed, const std::optional<RowBoxes>& loaded)
{
    SaveResult r;
    RowBoxes b;
    for (int i = 0; i < 7; ++i) b[i] = trim_blanks(typed[i]);
    // Only the first five boxes are required; the two positions may stay empty.
    for (int i = 0; i < 5; ++i)
        if (b[i].empty()) {
            r.outcome = SaveResult::Outcome::Incomplete;
            r.box = i;
            return r;
        }
    const std::optional<rt::Date> date = rt::parse_date_typed(b[1]);
    if (!date) {
        r.outcome = SaveResult::Outcome::UnreadableDate;
        r.box = 1;
        return r;
    }
    // A position box left as it was loaded keeps the stored position.
    const auto kept = [&](int i) { return loaded && trim_blanks((*loaded)[i]) == b[i]; };
    for (int i : {5, 6}) {
        const PositionKind kind = i == 5 ? PositionKind::Start : PositionKind::Arrival;
        // An arrival loaded as "120" and left alone passes although 120 is above the limit;
        // changed to "121" it is refused with box 6.
        if (!kept(i) && !typed_position_valid(kind, b[i])) {
            r.outcome = SaveResult::Outcome::BadPosition;
            r.box = i;
            return r;
        }
    }
    // stored_position knows only the capitals, so a lower case letter accepted by the check above
    // would otherwise be stored as the letter itself instead of its code.
    if (!kept(6) && (b[6] == "n" || b[6] == "c")) b[6] = b[6] == "n" ? "N" : "C";
    // Kept positions are replaced by an empty text because they will not be written. Box 0 is
    // absent since stored_gp_number rewrites it as a number. The conditional expressions create
    // temporary strings that live only until this call ends, so find_unstorable must not keep the
    // views.
    if (find_unstorable({{2, b[2]}, {3, b[3]}, {4, b[4]}, {5, kept(5) ? "" : b[5]}, {6, kept(6) ? "" : b[6]}}, r.box,
                        r.character)) {
        r.outcome = SaveResult::Outcome::Unstorable;
        return r;
    }
    db::Transaction tx(database);
    db::Recordset rs = database.open_select("archivio", "ID = ?", "", {id});
    // The row may have been deleted since the editor took its ID.
    if (!rs.has_current()) {
        r.outcome = SaveResult::Outcome::Missing;
        return r;
    }
    rs.edit();
    rs.set("gpn", stored_gp_number(b[0]));
    rs.set("data", *date);
    rs.set("circuito", b[2]);
    rs.set("pilota", b[3]);
    rs.set("team", b[4]);
    // Skipping a kept position also leaves an unset one unset. In a new row, where nothing was
    // loaded, an empty box is stored as "200".
    if (!kept(5)) rs.set("pos_p", stored_position(PositionKind::Start, b[5]));
    if (!kept(6)) rs.set("pos_a", stored_position(PositionKind::Arrival, b[6]));
    try {
        rs.update();
    } catch (const db::DbError& e) {
        // Only a clash of date and driver becomes an outcome; the pending edit is dropped before
        // returning. Any other error leaves through the exception and nothing is committed.
        if (e.code() != db::err::duplicate_key) throw;
        rs.cancel_update();
        r.outcome = SaveResult::Outcome::Duplicate;
        return r;
    }
    // Runs after the row has been accepted and before the commit, so a refused row adds no names.
    // The arguments go driver, grand prix, team, which is not the order of the boxes.
    add_to_dictionaries(database, b[3], b[2], b[4]);
    tx.commit();
    return r;
}

// ---- whole grands prix ----------------------------------------------------------------------------

GrandPrixResult copy_newest_grand_prix(db::Database& database, const GrandPrixHeader& header,
                                       std::optional<std::int64_t> provisional_id)
{
    GrandPrixResult r = check_header(header);
    if (r.outcome != GrandPrixResult::Outcome::Written) return r;
    const rt::Date date = *parse_typed_date(header.data);
    db::Transaction tx(database);
    // Must come before the newest date is read: the provisional row carries today's date and could
    // itself be the newest, and the copy would then take that one row without a driver. The result
    // is ignored, since a row that is no longer provisional simply stays.
    if (provisional_id) delete_provisional_row(database, *provisional_id);
    const db::Value newest = database.scalar("SELECT MAX(data) FROM archivio");
    std::vector<std::pair<Cell, Cell>> source;
    // With no date in the table the source stays empty, yet the commit below still happens, so the
    // provisional row is gone even though no rows were written.
    if (std::optional<rt::Date> d = newest.to_date()) {
        db::Recordset q =
            database.open_query("SELECT pilota, team FROM archivio WHERE data = ? ORDER BY pilota, ID", {*d});
        for (; !q.eof(); q.move_next()) source.emplace_back(cell_of(q.value(0)), cell_of(q.value(1)));
    }
    // The source list is complete in memory before the first append, so rows added to the same
    // table cannot join the list being copied.
    db::Recordset rs = database.open_table("archivio");
    for (const auto& [driver, team] : source) {
        try {
            append_grand_prix_row(rs, header, date, driver, team, true);
        } catch (const db::DbError& e) {
            if (e.code() != db::err::duplicate_key) throw;
            rs.cancel_update();
            r.outcome = GrandPrixResult::Outcome::Duplicate;
            r.driver = driver.value_or("");
            return r;   // the transaction rolls back: nothing written, nothing deleted
        }
        ++r.rows;
    }
    tx.commit();
    return r;
}

GrandPrixResult validate_typed_grand_prix(const GrandPrixHeader& header, const std::vector<TypedEntry>& entries)
{
    GrandPrixResult r = check_header(header);
    if (r.outcome != GrandPrixResult::Outcome::Written) return r;
    // Each row is checked for missing texts and then for characters before the next row is looked
    // at. When both boxes are empty the driver is reported, because team is true only if a driver
    // was given.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool no_driver = trim_blanks(entries[i].driver).empty();
        const bool no_team = trim_blanks(entries[i].team).empty();
        if (no_driver || no_team) {
            r.outcome = GrandPrixResult::Outcome::ListIncomplete;
            r.row = static_cast<int>(i);
            r.team = !no_driver;
            return r;
        }
        int which = 0;
        if (find_unstorable({{0, entries[i].driver}, {1, entries[i].team}}, which, r.character)) {
            r.outcome = GrandPrixResult::Outcome::Unstorable;
            r.row = static_cast<int>(i);
            r.team = which == 1;
            r.driver = which == 1 ? entries[i].team : entries[i].driver;
            return r;
        }
    }
    // Starts only after every row has passed the loop above, so an incomplete row is reported
    // ahead of a repeated driver. For drivers A, B, A the match is found at i = 2 and j = 0, and
    // row is 2.
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (db::jet_equal(trim_blanks(entries[i].driver), trim_blanks(entries[j].driver))) {
                r.outcome = GrandPrixResult::Outcome::RepeatedDriver;
                r.row = static_cast<int>(i);
                r.driver = trim_blanks(entries[i].driver);
                return r;
            }
    return r;
}

GrandPrixResult write_typed_grand_prix(db::Database& database, const GrandPrixHeader& header,
                                       const std::vector<TypedEntry>& entries)
{
    // Validates again by itself, so the writing does not depend on the caller having done so. The
    // check sees only the typed list; drivers already stored on that date are caught by the unique
    // index below.
    GrandPrixResult r = validate_typed_grand_prix(header, entries);
    if (r.outcome != GrandPrixResult::Outcome::Written) return r;
    const rt::Date date = *parse_typed_date(header.data);
    db::Transaction tx(database);
    db::Recordset rs = database.open_table("archivio");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            append_grand_prix_row(rs, header, date, trim_blanks(entries[i].driver), trim_blanks(entries[i].team),
                                  false);
        } catch (const db::DbError& e) {
            if (e.code() != db::err::duplicate_key) throw;
            rs.cancel_update();
            r.outcome = GrandPrixResult::Outcome::Duplicate;
            r.row = static_cast<int>(i);
            r.driver = trim_blanks(entries[i].driver);
            // The rows counted so far are rolled back with the transaction, so the count returns
            // to 0.
            r.rows = 0;
            return r;
        }
        ++r.rows;
    }
    tx.commit();
    return r;
}

std::vector<TypedEntry> newest_grand_prix_entries(db::Database& database)
{
    std::vector<TypedEntry> out;
    const db::Value newest = database.scalar("SELECT MAX(data) FROM archivio");
    const std::optional<rt::Date> d = newest.to_date();
    if (!d) return out;
    db::Recordset q = database.open_query("SELECT pilota, team FROM archivio WHERE data = ? ORDER BY pilota, ID", {*d});
    for (; !q.eof(); q.move_next())
        out.push_back({cell_of(q.value(0)).value_or(""), cell_of(q.value(1)).value_or("")});
    return out;
}

std::int64_t proposed_gp_number(db::Database& database)
{
    // Compared through val because as text "9" would exceed "10". A greatest number of 12 gives
    // 13, and 12.5 is floored first and gives 13 too.
    const db::Value top = database.scalar("SELECT MAX(val(gpn)) FROM archivio WHERE gpn IS NOT NULL");
    if (top.is_null()) return 1;
    return static_cast<std::int64_t>(std::floor(top.to_double())) + 1;
}

// ---- grand prix view ----------------------------------------------------------------------------

std::vector<std::string> grand_prix_names(db::Database& database)
{
    std::vector<std::string> names;
    db::Recordset q = database.open_query("SELECT circuito FROM archivio ORDER BY data, ID");
    std::string previous;
    bool first = true;
    for (; !q.eof(); q.move_next()) {
        const std::string c = q.value(0).to_text();
        // A name is listed whenever it differs from the row before, so Monza, Monza, Imola, Monza
        // gives Monza, Imola, Monza. The first row has no predecessor and is listed only when its
        // name is not empty.
        if (first ? !c.empty() : c != previous) names.push_back(c);
        previous = c;
        first = false;
    }
    return names;
}

std::vector<F1Row> grand_prix_rows(db::Database& database, std::string_view circuit, PositionKind order)
{
    // Rows with an unreadable date are missing from the result, and their count is dropped here,
    // unlike in load_f1_rows.
    const std::string by = (order == PositionKind::Start ? kStartOrder : kArrivalOrder) + ", data, ID";
    return query_rows(database, "circuito = ?", by, {std::string(circuit)}).rows;
}

std::string grand_prix_description(const F1Row& first, std::string_view prefix)
{
    return std::string(prefix) + first.gpn.value_or("") + " - " + first.circuito.value_or("") + "  (" +
           (first.data ? rt::format_dmy(*first.data) : std::string()) + ")";
}

double grand_prix_grid_height(int rows_with_header, double row_height)
{
    // With a row height of 10, 5 rows give 90 and 21 rows give 250; from 22 rows on the height
    // stays at 250.
    return (rows_with_header < 22 ? rows_with_header : 21) * row_height + 40;
}

bool write_position(db::Database& database, const rt::Date& date, std::string_view driver, PositionKind kind,
                    std::string_view typed)
{
    // Refused before any SQL is built. Only capitals pass here, so "n" returns false although the
    // row editor accepts it. The date and driver form the unique key, so at most one row changes.
    if (!position_text_valid(kind, typed)) return false;
    const char* field = kind == PositionKind::Start ? "pos_p" : "pos_a";
    return database.execute(std::string("UPDATE archivio SET ") + field + " = ? WHERE data = ? AND pilota = ?",
                            {stored_position(kind, typed), date, std::string(driver)}) > 0;
}

}  // namespace qd::archives
