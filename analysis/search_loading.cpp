/*
 * Picks the matches a search analyses out of a season calendar, by match day or by a window of
 * dates, builds their team rows and writes the matches to a scratch database. The loaders keep
 * only matches with two non-blank team names, and the team row builders read those cells
 * unchecked, so they need lists made by the loaders. WorkDatabase keeps one file between calls and
 * rebuilds its tables only when the layout changes. Cup archives are read once into memory, and
 * each later request filters those rows.
 */
#include "analysis/search_loading.h"

#include "analysis/cup_counter_pass.h"

#include <algorithm>

#include "archives/archive_folder.h"
#include "platform/db/files.h"
#include "platform/db/jet_text.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

// add_search_rows reaches the fields by position, so the field named n must stay at position n -
// 1, and the id counter can only come after field 90.
db::TableDef search_table_def(bool by_date)
{
    db::TableDef def{std::string(search_table_name)};
    def.add(db::FieldDef::text("1")).add(db::FieldDef::text("2"));
    for (int n = 3; n <= search_table_fields; ++n) def.add(db::FieldDef::of(std::to_string(n), db::FieldType::Single));
    if (by_date) {
        def.add(db::FieldDef::counter("id"));
        def.add_index("id", {"id"});
    }
    return def;
}

// An absent cell, an empty text and a text of spaces all count as no team; other blank characters
// such as a tab count as a name.
bool names_a_team(const archives::Cell& cell)
{
    return cell && cell->find_first_not_of(' ') != std::string::npos;
}

namespace {

bool both_named(const archives::Match& m) { return names_a_team(m.home_team) && names_a_team(m.away_team); }

// A number read from a cell or a chooser text; 0 for none or one beyond range.
double number_in(std::string_view text)
{
    try {
        const double v = rt::val(text);
        return v > -1e15 && v < 1e15 ? v : 0;
    } catch (const Error&) {
        return 0;
    }
}

std::int64_t day_number(const archives::Cell& c1) { return c1 ? rt::clng(number_in(*c1)) : 0; }

std::size_t slots_of(const SeasonCalendar& calendar, const CalendarDay& day)
{
    // The smaller bound wins: a row with fewer stored slots is not read past its end, and slots
    // beyond matches_per_day are ignored.
    return std::min(day.matches.size(), static_cast<std::size_t>(calendar.matches_per_day()));
}

}  // namespace

std::optional<std::vector<LoadedMatch>> load_match_day(const SeasonCalendar& calendar, std::string_view match_day_text)
{
    const double v = number_in(match_day_text);
    // A text without a number, or with one beyond number_in's range, arrives here as 0 and passes,
    // so the calendar lookup decides whether such a day exists.
    if (!(v >= 0 && v < 1e9)) return std::nullopt;
    const auto position = calendar.day_position(rt::clng(v));
    if (!position) return std::nullopt;
    const CalendarDay& day = calendar.days()[*position];
    std::vector<LoadedMatch> out;
    const std::int64_t number = day_number(day.c1);
    for (std::size_t a = 0; a < slots_of(calendar, day); ++a)
        if (both_named(day.matches[a])) out.push_back({day.matches[a], number});
    return out;
}

std::vector<LoadedMatch> load_date_window(const SeasonCalendar& calendar, const std::optional<rt::Date>& date,
                                          int extra_days)
{
    std::vector<LoadedMatch> out;
    if (!date) return out;
    const std::int64_t first = rt::to_serial(*date);
    // Both ends belong to the window, and a negative extra_days counts as 0. With first at 40000
    // and one extra day, the serials 40000 and 40001 are accepted.
    const std::int64_t last = first + std::max(extra_days, 0);
    // Every row is scanned because dates belong to matches, not to rows: one match day can lie
    // partly inside the window, and several can contribute.
    for (const CalendarDay& day : calendar.days()) {
        const std::int64_t number = day_number(day.c1);
        for (std::size_t a = 0; a < slots_of(calendar, day); ++a) {
            const archives::Match& m = day.matches[a];
            if (!m.date) continue;
            const std::int64_t serial = rt::to_serial(*m.date);
            if (serial < first || serial > last || !both_named(m)) continue;
            out.push_back({m, number});
        }
    }
    return out;
}

CounterTable team_rows_by_match_day(const std::vector<LoadedMatch>& matches)
{
    CounterTable table;
    // The whole list decides the side, not the match being added: with A-B and C-A loaded, A is
    // Home in both calls because it hosts B.
    const auto side_of = [&](const std::string& name) {
        for (const LoadedMatch& m : matches)
            if (*m.match.home_team == name) return Side::Home;
        return Side::Away;
    };
    for (const LoadedMatch& m : matches) {
        table.add_club(*m.match.home_team, side_of(*m.match.home_team));
        table.add_club(*m.match.away_team, side_of(*m.match.away_team));
    }
    return table;
}

CounterTable team_rows_by_date(const std::vector<LoadedMatch>& matches)
{
    CounterTable table;
    for (const LoadedMatch& m : matches) {
        table.add_club(*m.match.home_team, Side::Home);
        table.add_club(*m.match.away_team, Side::Away);
    }
    return table;
}

db::Value goal_value(const archives::Cell& cell)
{
    // A cell without a numeric goal is stored as Null rather than 0, so a match without a result
    // stays distinct from a 0-0.
    const auto v = numeric_goal(cell);
    return v ? db::Value(*v) : db::Value();
}

namespace {

void add_search_rows(db::Database& work, const std::vector<LoadedMatch>& matches)
{
    db::Recordset rs = work.open_table(search_table_name);
    const db::Field home = rs.field(0), away = rs.field(1);
    // Positions count from 0, so 86 to 89 are the fields named 87 to 90: full-time home and away,
    // then half-time home and away.
    const db::Field goals[4] = {rs.field(86), rs.field(87), rs.field(88), rs.field(89)};
    for (const LoadedMatch& m : matches) {
        rs.add_new();
        home.set(m.match.home_team ? db::Value(*m.match.home_team) : db::Value());
        away.set(m.match.away_team ? db::Value(*m.match.away_team) : db::Value());
        goals[0].set(goal_value(m.match.ft_home));
        goals[1].set(goal_value(m.match.ft_away));
        goals[2].set(goal_value(m.match.ht_home));
        goals[3].set(goal_value(m.match.ht_away));
        rs.update();
    }
}

}  // namespace

WorkDatabase::~WorkDatabase()
{
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    // Deleting the file is left to remove.
    try {
        db_.close();
    } catch (...) {
    }
}

db::Database& WorkDatabase::renew(bool by_date, const std::vector<LoadedMatch>& matches)
{
    if (!db_.is_open()) {
        db::OpenOptions options;
        options.scratch = true;
        db_ = db::Database::create_fresh(path_, options);
        // A fresh file has no tables yet; -1 equals neither layout, which forces the creating
        // branch below.
        layout_ = -1;
    }
    db::Transaction t(db_);
    if (layout_ != static_cast<int>(by_date)) {
        for (std::string_view table : {search_table_name, counter_table_name})
            if (db_.has_table(table)) db_.drop_table(table);
        db_.create_table(search_table_def(by_date));
        db_.create_table(counter_table_def(by_date));
        layout_ = static_cast<int>(by_date);
    } else {
        db_.execute("DELETE FROM \"" + std::string(search_table_name) + "\"");
        db_.execute("DELETE FROM \"" + std::string(counter_table_name) + "\"");
    }
    add_search_rows(db_, matches);
    t.commit();
    return db_;
}

void WorkDatabase::remove()
{
    db_.close();
    // Reset along with the file, so that a later renew creates the tables instead of emptying ones
    // that are gone.
    layout_ = -1;
    std::error_code ec;
    if (std::filesystem::exists(path_, ec) || db::file_exists_nocase(path_)) db::delete_database(path_);
}

db::Database create_work_database(const std::filesystem::path& path, bool by_date,
                                  const std::vector<LoadedMatch>& matches, const CounterTable& teams)
{
    db::OpenOptions options;
    options.scratch = true;
    db::Database work = db::Database::create_fresh(path, options);
    {
        db::Transaction t(work);
        work.create_table(search_table_def(by_date));
        work.create_table(counter_table_def(by_date));
        add_search_rows(work, matches);
        t.commit();
    }
    store_counter_table(work, teams);
    return work;
}

// ---- cups -------------------------------------------------------------------

namespace {

archives::Cell cell_of(const db::Value& v)
{
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

// Columns: squadraA, squadraB, risA1, risB1, risA, risB, data.
archives::Match cup_match_of(const db::Recordset& rs)
{
    archives::Match m;
    m.home_team = cell_of(rs.value(0));
    m.away_team = cell_of(rs.value(1));
    m.ht_home = cell_of(rs.value(2));
    m.ht_away = cell_of(rs.value(3));
    m.ft_home = cell_of(rs.value(4));
    m.ft_away = cell_of(rs.value(5));
    m.date = rs.value(6).to_date();
    return m;
}

constexpr std::string_view kCupColumns = "SELECT squadraA, squadraB, risA1, risB1, risA, risB, data FROM archivio ";

}  // namespace

CupRead CupArchives::read(std::string_view file_name, const rt::Date& date, std::string_view team_a,
                          std::string_view team_b, bool with_match)
{
    const Rows* rows = nullptr;
    for (const auto& [name, r] : read_)
        if (name == file_name) rows = &r;
    if (!rows) {
        db::OpenOptions options;
        options.read_only = true;
        db::Database archive = db::Database::open(archives::file_in_folder(folder_, file_name), options);
        db::Recordset rs = archive.open_query(std::string(kCupColumns) + "ORDER BY rowid");
        Rows r;
        r.matches.reserve(static_cast<std::size_t>(rs.record_count()));
        for (; !rs.eof(); rs.move_next()) r.matches.push_back(cup_match_of(rs));
        // Cached only after the whole query has been read, so an archive that throws leaves no
        // partial entry and is tried again next time.
        read_.emplace_back(std::string(file_name), std::move(r));
        // This pointer holds only until read_ grows again, so it must not outlive the call.
        rows = &read_.back().second;
    }
    CupRead out;
    for (const archives::Match& m : rows->matches) {
        if (!m.date) continue;
        if (*m.date < date) {
            // Undated matches, and others played on the chosen date itself, go into neither
            // result.
            out.earlier.push_back(m);
        } else if (with_match && !out.match && *m.date == date && m.home_team && m.away_team &&
                   db::jet_equal(*m.home_team, team_a) && db::jet_equal(*m.away_team, team_b)) {
            out.match = m;  // the key of index datapart: date, team A, team B
        }
    }
    return out;
}

bool walk_cup_source(const std::vector<archives::Match>& rows, const HandicapRule& handicap, CounterTable& table)
{
    // The pass takes rows 0 and 1 as the two clubs of the match, so a shorter table is turned away
    // before indexing.
    if (table.size() < 2) return false;
    return count_cup_matches(rows, table[0], table[1], handicap);
}

}  // namespace qd::analysis
