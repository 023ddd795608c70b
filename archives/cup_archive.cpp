/*
 * Builds cup archive files, moves matches between their rows and CupMatch values, and works out
 * the seasons offered for a new one. Rows are read and written by field ordinal: 0 is the ID, 1
 * the date, 2 to 13 the texts held in cells[0] to cells[11], 14 the flag, so the table definition,
 * the name list and the loops must keep one order. A new file gets its free name first and is then
 * built through create_archive_whole.
 */
#include "archives/cup_archive.h"

#include <system_error>

#include "archives/archive_creation.h"
#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/league_database.h"
#include "platform/runtime/error.h"

namespace fs = std::filesystem;

namespace qd::archives {

namespace {

constexpr std::array<std::string_view, cup_field_count> kFields = {
    "ID",   "data", "squadraA", "squadraB", "risA1", "risB1", "risA",    "risB",
    "risAs", "risBs", "risAr",  "risBr",    "fase",  "gruppo", "analizza"};

db::Value cell_value(const Cell& c)
{
    // An empty text is stored as Null too, so a cell holding "" reads back as no value.
    if (!c || c->empty()) return db::Value::null();
    return db::Value(*c);
}

CupMatch match_of(const db::Recordset& rs)
{
    CupMatch m;
    m.id = rs.value(0).to_int();
    m.date = rs.value(1).to_date();
    for (int i = 0; i < 12; ++i) {
        // Field i + 2 belongs to cells[i]: risA1, field 4, lands in cells[2]. A Null leaves the
        // cell without value.
        db::Value v = rs.value(i + 2);
        if (!v.is_null()) m.cells[static_cast<std::size_t>(i)] = v.to_text();
    }
    m.analizza = rs.value(cup_analysis_field).to_bool();
    return m;
}

std::vector<CupMatch> read_all(db::Recordset rs)
{
    std::vector<CupMatch> out;
    out.reserve(static_cast<std::size_t>(rs.record_count()));
    for (; !rs.eof(); rs.move_next()) out.push_back(match_of(rs));
    return out;
}

}  // namespace

std::string_view cup_field_name(int ordinal)
{
    return ordinal >= 0 && ordinal < cup_field_count ? kFields[static_cast<std::size_t>(ordinal)] : "";
}

std::string CupMatch::shown(int field) const
{
    if (field == 1) return date ? rt::format_dmy(*date) : std::string();
    // The ID and the flag have no text here, nor has an ordinal out of range.
    if (field < 2 || field > 13) return {};
    const Cell& c = cells[static_cast<std::size_t>(field - 2)];
    return c ? *c : std::string();
}

db::TableDef cup_matches_table_def()
{
    db::TableDef def;
    def.name = "archivio";
    def.add(db::FieldDef::counter("ID"));
    def.add(db::FieldDef::of("data", db::FieldType::Date));
    for (int i = 2; i <= 13; ++i) def.add(db::FieldDef::text(std::string(kFields[static_cast<std::size_t>(i)])));
    def.add(db::FieldDef::of("analizza", db::FieldType::Boolean));
    def.add_index("ID", {"ID"}, true, true);
    // Makes the engine refuse a second match with the same date and teams; the match editor
    // reports that refusal as Duplicate.
    def.add_index("datapart", {"data", "squadraA", "squadraB"}, true);
    return def;
}

db::TableDef cup_teams_table_def()
{
    db::TableDef def;
    def.name = "archivio2";
    def.add(db::FieldDef::text("squadra"));
    def.add_index("idxsquadra", {"squadra"});
    return def;
}

void create_cup_database(const fs::path& path, std::string_view name, std::string_view season)
{
    if (!list_text_acceptable(name) || !list_text_acceptable(season))
        throw Error("the competition name or season holds a double quote or a line break");
    // Stands outside the try: if creation itself throws, the handler does not run and nothing at
    // `path` is removed.
    db::Database database = db::Database::create(path);
    try {
        database.create_table(cup_matches_table_def());
        database.create_table(desc_table_def());
        database.create_table(cup_teams_table_def());
        write_desc_row(database, DescRow{std::string(name), std::string(season), std::nullopt});
        database.close();
    } catch (...) {
        // The file is closed before it is removed, since Windows does not normally delete a file
        // held open. The error_code form keeps a failed removal from replacing the first error.
        database.close();
        std::error_code ec;
        fs::remove(path, ec);
        throw;
    }
}

std::string create_cup_archive(const std::string& folder, std::string_view name, std::string_view season)
{
    std::optional<std::string> file = next_free_archive_name(folder, cup_archive_prefix);
    if (!file) throw ArchiveLimitError();
    create_archive_whole(folder, *file, [&](const fs::path& path) { create_cup_database(path, name, season); });
    return *file;
}

std::vector<CupMatch> read_cup_matches(db::Database& database)
{
    return read_all(database.open_query("SELECT * FROM archivio ORDER BY data, ID"));
}

std::vector<CupMatch> read_team_matches(db::Database& database, TeamSide side, std::string_view team)
{
    // A column name cannot be a bound parameter, so the side picks one of two fixed statements.
    const char* sql = side == TeamSide::A ? "SELECT * FROM archivio WHERE squadraA = ? ORDER BY data, ID"
                                          : "SELECT * FROM archivio WHERE squadraB = ? ORDER BY data, ID";
    return read_all(database.open_query(sql, {db::Value(std::string(team))}));
}

void add_cup_matches(db::Database& database, const std::vector<CupMatch>& matches)
{
    // An exception on any row leaves before commit(), so no match of the batch stays. The ID in
    // each CupMatch is ignored.
    db::Transaction tx(database);
    db::Recordset rs = database.open_table("archivio");
    for (const CupMatch& m : matches) {
        rs.add_new();
        rs.set(1, m.date ? db::Value(*m.date) : db::Value::null());
        for (int i = 0; i < 12; ++i) rs.set(i + 2, cell_value(m.cells[static_cast<std::size_t>(i)]));
        rs.set(cup_analysis_field, db::Value(m.analizza));
        rs.update();
    }
    tx.commit();
}

// A row that CupMatchEditor::open_new has just added has no teams yet, so it is deleted as well; a
// later save() then answers RowGone.
std::int64_t delete_incomplete_matches(db::Database& database)
{
    return database.execute("DELETE FROM archivio WHERE data IS NULL OR squadraA IS NULL OR squadraB IS NULL");
}

void delete_cup_archive(const std::string& folder, std::string_view file_name)
{
    if (!is_archive_file_name(file_name, cup_archive_prefix))
        throw FileError("not the name of a cup archive: \"" + std::string(file_name) + "\"");
    db::delete_database(file_in_folder(folder, file_name));
}

std::string season_text(int index)
{
    const int y = first_season_year + index;
    return std::to_string(y) + "/" + std::to_string(y + 1);
}

int season_count(const rt::Date& today)
{
    // Both ends count: a last year of 2025 gives 2025 - 1990 + 1 = 36 seasons.
    return last_offered_season_year(today) - first_season_year + 1;
}

int default_season_index(const rt::Date& today)
{
    // October 2024 gives 34, "2024/2025"; March 2024 gives 33, "2023/2024".
    int index = today.year - first_season_year - (today.month <= 6 ? 1 : 0);
    // Before July of 1990 the season "1989/1990" is not offered either.
    if (today.year < first_season_year || index >= season_count(today)) return 0;
    return index < 0 ? 0 : index;
}

bool no_listed_archive_like(const std::vector<ListedArchive>& listed, std::string_view name,
                            std::string_view season)
{
    for (const ListedArchive& a : listed)
        if (a.season == season && a.name == name) return false;
    return true;
}

}  // namespace qd::archives
