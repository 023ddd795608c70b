#include "archives/league_database.h"

#include <algorithm>
#include <filesystem>

#include "archives/archive_creation.h"
#include "archives/archive_desc.h"
#include "archives/archive_folder.h"
#include "archives/catalogue_build.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace fs = std::filesystem;

namespace qd::archives {

ArchiveLimitError::ArchiveLimitError() : Error(std::string(archive_limit_message)) {}

namespace {

constexpr int standings_values = 17;

db::Value cell_value(const Cell& c)
{
    if (!c) return db::Value::null();
    if (c->empty()) return db::Value(std::string(empty_cell_text));
    return db::Value(*c);
}

Cell cell_of(const db::Value& v)
{
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

bool is_blank(const db::Value& v)
{
    if (v.is_null()) return true;
    const std::string t = v.to_text();
    return t.find_first_not_of(' ') == std::string::npos;
}

void check_choice(const LeagueCreation& c)
{
    if (c.teams < 2 || c.teams > 99) throw Error("number of teams out of range: " + std::to_string(c.teams));
    if (c.match_days < 1 || c.match_days > 999)
        throw Error("number of match days out of range: " + std::to_string(c.match_days));
    if (!list_text_acceptable(c.code) || !list_text_acceptable(c.season))
        throw Error("league code or season holds a double quote or a line break");
}

}  // namespace

db::TableDef calendario_table_def(int teams)
{
    db::TableDef def;
    def.name = "calendario";
    def.add(db::FieldDef::counter("ID"));
    const int k = calendario_text_field_count(teams);
    for (int i = 1; i <= k; ++i) def.add(db::FieldDef::text(text_field_name(i)));
    def.add_index("ID", {"ID"}, true, true);
    def.add_index("c1", {"c1"});
    return def;
}

db::TableDef squadre_table_def()
{
    db::TableDef def;
    def.name = "squadre";
    def.add(db::FieldDef::text("squadre"));
    for (int i = 1; i <= standings_values; ++i)
        def.add(db::FieldDef::of("cl" + std::to_string(i), db::FieldType::Long));
    def.add_index("squadre", {"squadre"});
    return def;
}

void create_league_database(const fs::path& path, const LeagueCreation& choice,
                            const std::function<void(CreationStep)>& before_step)
{
    check_choice(choice);
    auto step = [&](CreationStep s) {
        if (before_step) before_step(s);
    };
    step(CreationStep::Create);
    db::Database database = db::Database::create(path);  // throws when the file exists
    const fs::path real_path = database.path();
    try {
        step(CreationStep::Calendario);
        database.create_table(calendario_table_def(choice.teams));
        step(CreationStep::Squadre);
        database.create_table(squadre_table_def());
        step(CreationStep::Desc);
        database.create_table(desc_table_def());
        db::Transaction tx(database);
        step(CreationStep::Rows);
        write_desc_row(database, {choice.code.empty() ? Cell{} : Cell{choice.code}, choice.season,
                                  std::to_string(choice.teams)});
        db::Recordset cal = database.open_table("calendario");
        db::Field c1 = cal.field("c1");
        for (int g = 1; g <= choice.match_days; ++g) {
            cal.add_new();
            c1.set(std::to_string(g));
            cal.update();
        }
        cal.close();
        tx.commit();
        database.close();
    } catch (...) {
        database.close();
        std::error_code ec;
        fs::remove(real_path, ec);
        throw;
    }
}

CreationResult creazione_campionato(const std::string& folder, const LeagueCreation& choice)
{
    check_choice(choice);
    std::optional<std::string> name = next_free_archive_name(folder, league_archive_prefix);
    if (!name) throw ArchiveLimitError();
    create_archive_whole(folder, *name, [&](const fs::path& path) { create_league_database(path, choice); });
    return {*name, rebuild_catalogue_lists(folder)};
}

bool ctrl_becmp(const std::string& folder, std::string_view code, std::string_view season)
{
    std::optional<std::vector<LeagueListRecord>> listed = read_league_list(folder);
    if (!listed) listed = scan_archive_folder(folder).leagues;
    for (const LeagueListRecord& r : *listed)
        if (r.desc.serie && *r.desc.serie == code && r.desc.stagione && *r.desc.stagione == season)
            return false;
    return true;
}

LeagueCounts league_counts(const std::string& folder, std::string_view file_name, std::string_view code,
                           std::string_view season)
{
    try {
        if (std::optional<ListDayRecord> r = find_list_day_record(folder, code, season))
            return {r->teams(), r->match_days, true};
    } catch (const Error&) {
        // A list_day.dat that cannot be read: the archive itself tells.
    }
    db::Database database =
        db::Database::open(file_in_folder(folder, file_name), db::OpenOptions{.read_only = true});
    const DescRow desc = read_desc_row(database);
    LeagueCounts counts;
    counts.teams = desc.squadre ? static_cast<int>(rt::val(*desc.squadre)) : 0;
    counts.match_days = database.scalar("SELECT COUNT(*) FROM calendario").to_int();
    return counts;
}

std::optional<MatchDay> OpenLeague::read_match_day(int number)
{
    calendar_recordset.set_index("c1");
    if (!calendar_recordset.seek("=", {std::to_string(number)})) return std::nullopt;
    MatchDay day;
    day.number = number;
    day.matches.resize(static_cast<std::size_t>(matches));
    for (int a = 1; a <= matches; ++a) {
        Match& m = day.matches[static_cast<std::size_t>(a - 1)];
        m.home_team = cell_of(match_team_fields[static_cast<std::size_t>(2 * a - 1)].value());
        m.away_team = cell_of(match_team_fields[static_cast<std::size_t>(2 * a)].value());
        m.ft_home = cell_of(full_time_home_fields[static_cast<std::size_t>(a)].value());
        m.ft_away = cell_of(full_time_away_fields[static_cast<std::size_t>(a)].value());
        m.ht_home = cell_of(half_time_home_fields[static_cast<std::size_t>(a)].value());
        m.ht_away = cell_of(half_time_away_fields[static_cast<std::size_t>(a)].value());
        if (db::Field d = calendar_recordset.try_field(date_field_name(a))) m.date = d.value().to_date();
    }
    return day;
}

bool OpenLeague::write_match_day(const MatchDay& day)
{
    if (static_cast<int>(day.matches.size()) > matches)
        throw Error("match day " + std::to_string(day.number) + " holds more matches than the league");
    calendar_recordset.set_index("c1");
    if (!calendar_recordset.seek("=", {std::to_string(day.number)})) return false;
    calendar_recordset.edit();
    try {
        for (int a = 1; a <= static_cast<int>(day.matches.size()); ++a) {
            const Match& m = day.matches[static_cast<std::size_t>(a - 1)];
            match_team_fields[static_cast<std::size_t>(2 * a - 1)].set(cell_value(m.home_team));
            match_team_fields[static_cast<std::size_t>(2 * a)].set(cell_value(m.away_team));
            full_time_home_fields[static_cast<std::size_t>(a)].set(cell_value(m.ft_home));
            full_time_away_fields[static_cast<std::size_t>(a)].set(cell_value(m.ft_away));
            half_time_home_fields[static_cast<std::size_t>(a)].set(cell_value(m.ht_home));
            half_time_away_fields[static_cast<std::size_t>(a)].set(cell_value(m.ht_away));
            if (db::Field d = calendar_recordset.try_field(date_field_name(a)))
                d.set(m.date ? db::Value(*m.date) : db::Value::null());
        }
        calendar_recordset.update();
    } catch (...) {
        calendar_recordset.cancel_update();
        throw;
    }
    return true;
}

std::vector<std::string> OpenLeague::team_names()
{
    // The order of the index "squadre" over the team rows of the opening.
    std::vector<std::string> names = team_rows;
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return db::jet_compare(a, b) < 0; });
    return names;
}

std::int64_t OpenLeague::match_day_count()
{
    return league_database.scalar("SELECT COUNT(*) FROM calendario").to_int();
}

int append_missing_date_fields(db::Database& database)
{
    const db::TableDef cal_def = database.table_def("calendario");
    if (cal_def.fields.empty()) return 0;
    const std::string& last = cal_def.fields.back().name;
    if (last.empty() || last[0] == 'd') return 0;
    const int k = std::atoi(last.c_str() + 1);
    const int m = date_field_count_for_last_text_field(k);
    for (int i = 1; i <= m; ++i)
        database.append_field("calendario", db::FieldDef::of(date_field_name(i), db::FieldType::Date));
    return m;
}

namespace {

// The team names of the match days in stored order, as apri rebuilds squadre:
// each name once (letter case ignored), until `teams` names are found.
std::vector<std::string> match_day_team_names(OpenLeague& league)
{
    std::vector<std::string> names;
    db::Recordset& cal = league.calendar_recordset;
    if (cal.record_count() > 0) cal.move_first();
    for (; !cal.eof() && static_cast<int>(names.size()) < league.teams; cal.move_next()) {
        for (int k = 1; k <= 2 * league.matches && static_cast<int>(names.size()) < league.teams; ++k) {
            const db::Value name = league.match_team_fields[static_cast<std::size_t>(k)].value();
            if (is_blank(name)) continue;
            std::string text = name.to_text();
            // As the index "squadre" finds a name: letter case ignored.
            if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return db::jet_equal(n, text); }))
                continue;
            names.push_back(std::move(text));
        }
    }
    return names;
}

// True when squadre holds exactly `names`, in this order, with every
// standings value -1.
bool teams_table_holds(db::Database& database, const std::vector<std::string>& names)
{
    db::Recordset rs = database.open_table("squadre");
    std::size_t i = 0;
    for (; !rs.eof(); rs.move_next(), ++i) {
        if (i >= names.size()) return false;
        const db::Value name = rs.value(0);
        if (name.is_null() || name.to_text() != names[i]) return false;
        for (int k = 1; k <= standings_values; ++k)
            if (rs.value(k).is_null() || rs.value(k).to_int() != -1) return false;
    }
    return i == names.size();
}

}  // namespace

OpenLeague apri(const std::string& folder, std::string_view file_name, int teams)
{
    OpenLeague league;
    league.teams = teams > 0 ? teams : 0;
    league.matches = matches_per_day(league.teams);
    league.league_database = db::Database::open(file_in_folder(folder, file_name));
    db::Database& database = league.league_database;
    league.writable = db::database_writable(database.path());

    // Date fields, once in the life of an archive: all of them or none.
    if (league.writable) {
        try {
            db::Transaction tx(database);
            append_missing_date_fields(database);
            tx.commit();
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbErrorKind::DiskFull) throw;
            // A full disk is read as a folder that cannot be written.
            league.writable = false;
        }
    }

    league.calendar_recordset = database.open_table("calendario");
    league.teams_recordset = database.open_table("squadre");
    league.teams_recordset.set_index("squadre");

    const auto n = static_cast<std::size_t>(league.teams) + 1;
    league.match_team_fields.assign(n, db::Field{});
    league.full_time_home_fields.assign(n, db::Field{});
    league.full_time_away_fields.assign(n, db::Field{});
    league.half_time_home_fields.assign(n, db::Field{});
    league.half_time_away_fields.assign(n, db::Field{});
    db::Recordset& cal = league.calendar_recordset;
    for (int a = 1; a <= league.matches; ++a) {
        const MatchFieldPositions p = match_field_positions(a);
        league.match_team_fields[static_cast<std::size_t>(2 * a - 1)] = cal.field(p.home_team);
        league.match_team_fields[static_cast<std::size_t>(2 * a)] = cal.field(p.away_team);
        league.full_time_home_fields[static_cast<std::size_t>(a)] = cal.field(p.ft_home);
        league.full_time_away_fields[static_cast<std::size_t>(a)] = cal.field(p.ft_away);
        league.half_time_home_fields[static_cast<std::size_t>(a)] = cal.field(p.ht_home);
        league.half_time_away_fields[static_cast<std::size_t>(a)] = cal.field(p.ht_away);
    }

    // Team table: the distinct names of the match days, in stored order, until
    // all T teams are found (with an odd T a team rests on every match day, so
    // one match day never holds them all).
    league.team_rows = match_day_team_names(league);
    if (league.writable && !teams_table_holds(database, league.team_rows)) {
        try {
            db::Transaction tx(database);
            db::Recordset& teams_rs = league.teams_recordset;
            teams_rs.delete_all();
            for (const std::string& name : league.team_rows) {
                teams_rs.add_new();
                teams_rs.set(0, name);
                for (int i = 1; i <= standings_values; ++i) teams_rs.set(i, -1);
                teams_rs.update();
            }
            tx.commit();
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbErrorKind::DiskFull) throw;
            // The table stays as it was; the team rows are kept here.
            league.writable = false;
        }
    }
    if (league.teams_recordset.record_count() > 0) league.teams_recordset.move_first();
    if (cal.record_count() > 0) cal.move_first();
    return league;
}

CatalogueReport delete_league_archive(const std::string& folder, std::string_view file_name)
{
    db::delete_database(file_in_folder(folder, file_name));
    return rebuild_catalogue_lists(folder);
}

bool ensure_team_names_database(const std::string& folder)
{
    const fs::path path = file_in_folder(folder, team_names_file);
    if (db::database_exists(path)) return false;
    db::Database database = db::Database::create(path);
    try {
        db::TableDef squadre;
        squadre.name = "squadre";
        squadre.add(db::FieldDef::text("squadre")).add_index("squadre", {"squadre"});
        database.create_table(squadre);
        db::TableDef schedine;
        schedine.name = "schedine";
        schedine.add(db::FieldDef::of("data", db::FieldType::Date)).add_index("data", {"data"});
        database.create_table(schedine);
        database.close();
    } catch (...) {
        database.close();
        std::error_code ec;
        fs::remove(path, ec);
        throw;
    }
    return true;
}

}  // namespace qd::archives
