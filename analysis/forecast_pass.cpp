/*
 * Builds the event percentages of league and cup matches and writes them to the working table. A
 * league is started once, then passed season by season: each pass adds to the pooled goal lists
 * and the half-time flag before its rows are computed from the current counters. A cup match needs
 * a single pass and keeps no state. Storing relies on rows and records having the same order.
 */
#include "analysis/forecast_pass.h"

namespace qd::analysis {

void LeagueForecast::start(std::size_t row_count)
{
    rows.assign(row_count, EventRow{});
    // Emptying this forces a new team lookup in the next pass; a new league with as many matches
    // would otherwise keep the previous league's indices.
    counter_rows.clear();
    goals.clear();
    half_time = false;
}

namespace {

std::ptrdiff_t row_of(const CounterTable& table, const archives::Cell& name, Side side)
{
    if (!name || table.empty()) return -1;
    const CounterRow* row = forecast_counters(table, *name, side);
    // The position is kept instead of the pointer, so it can be applied to the table handed in
    // with each later season.
    return row ? row - &table[0] : -1;
}

TeamProfile profile_of(const CounterTable& table, std::ptrdiff_t row, Side side)
{
    // Index -1, or one past the table's end, gives a default profile.
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return {};
    return team_profile(table[static_cast<std::size_t>(row)].counters, side);
}

}  // namespace

void forecast_league_season(LeagueForecast& state, const LeagueSeasonInput& in)
{
    if (state.rows.size() != in.matches.size()) state.rows.resize(in.matches.size());
    // Teams are looked up only when the sizes differ, normally in the first pass. Later passes
    // reuse the indices by position, so matches and counter rows must keep their order between
    // seasons.
    if (state.counter_rows.size() != in.matches.size()) {
        state.counter_rows.resize(in.matches.size());
        for (std::size_t k = 0; k < in.matches.size(); ++k)
            state.counter_rows[k] = {row_of(in.counters, in.matches[k].match.home_team, Side::Home),
                                     row_of(in.counters, in.matches[k].match.away_team, Side::Away)};
    }
    // Pooling comes before the loop so that this season's goal lists count in this season's rows.
    state.goals.add(in.goal_lists);
    // Once a season has set the flag, it stays set until the next start.
    state.half_time = state.half_time || in.half_time;
    for (std::size_t k = 0; k < in.matches.size(); ++k) {
        const archives::Match& m = in.matches[k].match;
        const TeamProfile home = profile_of(in.counters, state.counter_rows[k][0], Side::Home);
        const TeamProfile away = profile_of(in.counters, state.counter_rows[k][1], Side::Away);
        const MatchGoalLists goals = match_goal_lists(state.goals, m.home_team ? std::string_view(*m.home_team) : "",
                                                      m.away_team ? std::string_view(*m.away_team) : "");
        EventRow& row = state.rows[k];
        merge(row, league_event_row(home, away, state.half_time, goals, in.mode));
        if (in.mode == ForecastMode::ByDate && in.normalise) normalise_markets(row);
    }
}

EventRow cup_forecast(const LoadedMatch& match, const CounterTable& counters, bool half_time)
{
    const auto find = [&counters](const archives::Cell& name, Side side) -> const TeamCounters* {
        if (!name) return nullptr;
        const CounterRow* row = forecast_counters(counters, *name, side);
        return row ? &row->counters : nullptr;
    };
    EventRow row;
    // A team without a name or without counters is passed on as a null pointer.
    merge(row, cup_event_row(find(match.match.home_team, Side::Home), find(match.match.away_team, Side::Away),
                             half_time));
    return row;
}

void store_event_rows(db::Database& work, const std::vector<EventRow>& rows, bool by_date)
{
    db::Transaction tx(work);
    {
        db::Recordset rs = by_date ? work.open_select(search_table_name, "", "\"id\" ASC")
                                   : work.open_table(search_table_name);
        std::vector<db::Field> fields;
        // Field n sits at ordinal n - 1, so code 3 is bound to ordinal 2.
        for (int code = kFirstEventCode; code <= kLastEventCode; ++code) fields.push_back(rs.field(code - 1));
        std::size_t k = 0;
        // Row k goes to the k-th record; the loop ends with the shorter of the two, leaving
        // surplus records untouched.
        for (; k < rows.size() && !rs.eof(); ++k, rs.move_next()) {
            rs.edit();
            for (int code = kFirstEventCode; code <= kLastEventCode; ++code) {
                const auto& v = rows[k][code];
                fields[static_cast<std::size_t>(code - kFirstEventCode)].set(v ? db::Value(static_cast<double>(*v))
                                                                               : db::Value());
            }
            rs.update();
        }
        rs.close();
    }
    // The commit is reached only after every edit has succeeded and the recordset is closed.
    tx.commit();
}

}  // namespace qd::analysis
