#include "archives/standings.h"

#include <algorithm>
#include <unordered_map>

#include "archives/league_database.h"
#include "platform/db/db.h"

namespace qd::archives {

std::int64_t StandingsRow::value(int k) const
{
    if (k < 1 || k > standings_value_count) return 0;
    const std::int64_t v = cl[static_cast<std::size_t>(k - 1)];
    return v == standings_unset ? 0 : v;
}

std::string StandingsRow::cell_text(int col) const
{
    if (col == 0) return team;
    return std::to_string(value(col));
}

std::optional<std::int64_t> goal_count(const Cell& cell)
{
    if (!cell) return std::nullopt;
    std::string_view t = *cell;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    if (t.empty() || t.size() > 9) return std::nullopt;
    std::int64_t n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

MatchOutcome classify_match(const Cell& ft_home, const Cell& ft_away)
{
    const auto h = goal_count(ft_home);
    const auto a = goal_count(ft_away);
    if (!h || !a) return MatchOutcome::NotCounted;
    if (*h > *a) return MatchOutcome::HomeWin;
    if (*h < *a) return MatchOutcome::AwayWin;
    return MatchOutcome::Draw;
}

namespace {

// Adds an increment: the increment itself when the value is still -1.
void add(StandingsRow& row, int k, std::int64_t inc)
{
    std::int64_t& v = row.cl[static_cast<std::size_t>(k - 1)];
    v = (v == standings_unset) ? inc : v + inc;
}

// One side's result of a match: the offset of its counter after won (cl3),
// home won (cl8) and away won (cl13).
enum Result { Won = 0, Drawn = 1, Lost = 2 };

// The changes of one side of a match. A lost match adds no points, so the
// points of a team that only lost stay unset.
void add_side(StandingsRow& r, Result result, bool home, std::int64_t own, std::int64_t other)
{
    if (result == Won) add(r, 1, 3);
    if (result == Drawn) add(r, 1, 1);
    add(r, 2, 1);
    add(r, 3 + result, 1);
    add(r, 6, own);
    add(r, 7, other);
    const int first = home ? 8 : 13;  // won / drawn / lost / scored / conceded at home or away
    add(r, first + result, 1);
    add(r, first + 3, own);
    add(r, first + 4, other);
}

// Team names as the archive's index compares them (letter case ignored).
std::string team_key(std::string_view name) { return db::jet_lcase(name); }

}  // namespace

void add_match(MatchOutcome outcome, std::int64_t h, std::int64_t a, StandingsRow* home, StandingsRow* away)
{
    switch (outcome) {
    case MatchOutcome::NotCounted:
        return;
    case MatchOutcome::HomeWin:
        if (!home) return;
        add_side(*home, Won, true, h, a);
        if (away) add_side(*away, Lost, false, a, h);
        return;
    case MatchOutcome::AwayWin:
        if (!away) return;
        add_side(*away, Won, false, a, h);
        if (home) add_side(*home, Lost, true, h, a);
        return;
    case MatchOutcome::Draw:
        if (!away) return;
        add_side(*away, Drawn, false, a, h);
        if (home) add_side(*home, Drawn, true, h, a);
        return;
    }
}

void order_standings(std::vector<StandingsRow>& rows)
{
    // The original read the teams by points ascending (stored order among
    // equals) and filled the grid from the bottom up: points descending, and
    // among equal points the reverse of the stored order.
    std::reverse(rows.begin(), rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StandingsRow& x, const StandingsRow& y) { return x.cl[0] > y.cl[0]; });
}

std::vector<StandingsRow> compute_standings(std::span<const MatchDay> days, std::span<const std::string> teams,
                                            int team_count)
{
    std::vector<StandingsRow> rows;
    rows.reserve(teams.size());
    std::unordered_map<std::string, std::size_t> index;
    index.reserve(teams.size() * 2);
    for (const std::string& name : teams) {
        index.emplace(team_key(name), rows.size());  // the first of equal names wins, as a seek does
        rows.emplace_back(name);
    }
    auto find = [&](const Cell& cell) -> StandingsRow* {
        if (!cell) return nullptr;
        auto it = index.find(team_key(*cell));
        return it == index.end() ? nullptr : &rows[it->second];
    };

    const int per_day = matches_per_day(team_count < 0 ? 0 : team_count);
    for (const MatchDay& day : days) {
        const int n = std::min<int>(per_day, static_cast<int>(day.matches.size()));
        for (int i = 0; i < n; ++i) {
            const Match& m = day.matches[static_cast<std::size_t>(i)];
            const MatchOutcome outcome = classify_match(m.ft_home, m.ft_away);
            if (outcome == MatchOutcome::NotCounted) continue;
            add_match(outcome, *goal_count(m.ft_home), *goal_count(m.ft_away), find(m.home_team),
                      find(m.away_team));
        }
    }
    order_standings(rows);
    return rows;
}

// ---- on an open league archive ---------------------------------------------

namespace {

Cell cell_of(const db::Field& f)
{
    if (!f) return std::nullopt;
    const db::Value v = f.value();
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

}  // namespace

std::vector<MatchDay> read_match_days_for_standings(OpenLeague& league, std::int64_t match_days)
{
    std::vector<MatchDay> days;
    db::Recordset& cal = league.calendar_recordset;
    if (!cal.is_open() || match_days <= 0) return days;
    cal.set_index("ID");
    const int p = league.matches;
    for (std::int64_t k = 1; k <= match_days && !cal.eof(); ++k, cal.move_next()) {
        MatchDay day;
        day.number = static_cast<int>(k);
        day.matches.resize(static_cast<std::size_t>(p));
        for (int a = 1; a <= p; ++a) {
            Match& m = day.matches[static_cast<std::size_t>(a - 1)];
            const auto ua = static_cast<std::size_t>(a);
            if (2 * ua < league.match_team_fields.size()) {
                m.home_team = cell_of(league.match_team_fields[2 * ua - 1]);
                m.away_team = cell_of(league.match_team_fields[2 * ua]);
            }
            if (ua < league.full_time_home_fields.size()) m.ft_home = cell_of(league.full_time_home_fields[ua]);
            if (ua < league.full_time_away_fields.size()) m.ft_away = cell_of(league.full_time_away_fields[ua]);
        }
        days.push_back(std::move(day));
    }
    return days;
}

void store_standings(OpenLeague& league, std::span<const StandingsRow> rows)
{
    db::Database& database = league.league_database;
    db::Transaction tx(database);
    db::Recordset rs = database.open_table("squadre");
    rs.set_index("squadre");
    std::array<db::Field, standings_value_count> fields;
    for (int k = 1; k <= standings_value_count; ++k)
        fields[static_cast<std::size_t>(k - 1)] = rs.field("cl" + std::to_string(k));
    for (const StandingsRow& row : rows) {
        if (!rs.seek("=", {row.team})) continue;
        // A row that holds these values already is not written again.
        bool same = true;
        for (int k = 0; k < standings_value_count && same; ++k) {
            const db::Value v = fields[static_cast<std::size_t>(k)].value();
            same = !v.is_null() && v.to_int() == row.cl[k];
        }
        if (same) continue;
        rs.edit();
        for (int k = 0; k < standings_value_count; ++k) fields[static_cast<std::size_t>(k)].set(row.cl[k]);
        rs.update();
    }
    tx.commit();
}

std::vector<StandingsRow> league_standings(OpenLeague& league, std::int64_t match_days)
{
    const std::vector<MatchDay> days = read_match_days_for_standings(league, match_days);
    std::vector<StandingsRow> rows = compute_standings(days, league.team_rows, league.teams);
    // A file that cannot be written keeps its values; the standings are
    // shown all the same. So on a full disk.
    if (league.writable) {
        try {
            store_standings(league, rows);
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbErrorKind::DiskFull) throw;
        }
    }
    return rows;
}

}  // namespace qd::archives
