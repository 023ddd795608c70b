/*
 * Carries out a search plan: it loads the matches of each league and cup entry, fills the scratch
 * database, runs the counter passes and hands the results to a SearchSink. The matches collect in
 * one list, out.matches, and a match's index there is also the row the sink writes. Unreadable
 * archives and absent matches are noted in the outcome, and the search moves on to the next item.
 * Rows are appended before they are forecast, and the working table and choice lists are built
 * only after the last match.
 */
#include "analysis/search_run.h"

#include <filesystem>

#include "archives/archive_folder.h"
#include "archives/archive_lookups.h"
#include "platform/db/files.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_format.h"

namespace qd::analysis {

ForecastRow names_and_goals_row(const LoadedMatch& m)
{
    ForecastRow row;
    row.home = m.match.home_team ? archives::grid_form(*m.match.home_team) : std::string();
    row.away = m.match.away_team ? archives::grid_form(*m.match.away_team) : std::string();
    // Same order as the goal fields of the search table: full time home and away, then half time
    // home and away.
    const archives::Cell* goals[4] = {&m.match.ft_home, &m.match.ft_away, &m.match.ht_home, &m.match.ht_away};
    for (int g = 0; g < 4; ++g) {
        // The Single the TMP field holds, shown as the grid shows numbers.
        if (const auto v = numeric_goal(*goals[g])) row.goals[static_cast<std::size_t>(g)] = rt::cstr(static_cast<float>(*v));
    }
    return row;
}

// Row k of the league lands at block.first + k: a block starting at 10 with three matches fills
// rows 10, 11 and 12.
void SearchSink::forecast_league(const LeagueSeasonWork& work)
{
    for (std::size_t k = 0; k < work.rows.size(); ++k) write_row(work.block.first + k, names_and_goals_row(work.rows[k]));
}

void SearchSink::forecast_cup(const CupWork& work) { write_row(work.row, names_and_goals_row(work.match)); }

namespace {

class Yielder {
public:
    Yielder(SearchSink& sink, std::chrono::milliseconds every)
        : sink_(sink), every_(every), last_(std::chrono::steady_clock::now()) {}
    void maybe()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < every_) return;
        sink_.yield();
        // The clock is read again after the yield, so time spent inside the sink does not count
        // towards the next interval.
        last_ = std::chrono::steady_clock::now();
    }

private:
    SearchSink& sink_;
    std::chrono::milliseconds every_;
    std::chrono::steady_clock::time_point last_;
};

// Both team cells are read unchecked, so the match must already have passed names_a_team, as the
// loaders and the cup loop ensure.
AnalysedMatch entry_of(const LoadedMatch& m, std::string label, std::string archive, std::int64_t day, int slot)
{
    AnalysedMatch a;
    a.home_team = *m.match.home_team;
    a.away_team = *m.match.away_team;
    // This copy has to come before the move on the next line, which gives up the label's contents.
    a.match_league_label = label;
    a.match_print_label = std::move(label);
    a.match_archive_file = std::move(archive);
    a.match_day_number = day;
    a.slot = slot;
    return a;
}

}  // namespace

SearchOutcome run_search(const SearchPlan& plan, const SearchOptions& options, SearchSink& sink)
{
    SearchOutcome out;
    Yielder yielder(sink, options.yield_every);
    const std::string& folder = options.folder;
    const std::filesystem::path work_path =
        std::filesystem::path(archives::work_folder(folder)) / std::string(work_database_file);
    const HandicapRule handicap = read_handicap_rule(folder);
    // Each league and each cup match advances done exactly once, skipped ones included, so the
    // progress ends at the total.
    const std::int64_t total = static_cast<std::int64_t>(plan.leagues.size() + plan.cups.size());
    std::int64_t done = 0;
    WorkDatabase work_file(work_path);
    work_file.remove();  // a work database of an earlier search
    CupArchives cup_archives(folder);

    for (const LeaguePlan& league : plan.leagues) {
        sink.league_started(league);
        yielder.maybe();
        if (league.seasons.empty()) out.missing.push_back(league.caption);
        db::Database* work = nullptr;
        std::vector<LoadedMatch> rows;
        CounterTable table;
        // The first index is taken before anything is appended, so it is where this league's first
        // match will go; the count stays 0 until matches are loaded.
        LeagueBlock block{league.slot, out.matches.size(), 0};
        bool loaded = false;
        for (const SeasonPlan& season : league.seasons) {
            SeasonCalendar calendar;
            try {
                calendar = read_season_calendar(folder, season.archive_file,
                                                season.teams > 0 ? season.teams : league.team_count);
            } catch (const std::exception&) {
                out.unreadable.push_back(season.archive_file);
                // If no matches are loaded yet, the next season in the range supplies them
                // instead.
                continue;
            }
            // Taken before loading changes the flag: false for the season that supplies the
            // matches, true for those after it.
            const bool later = loaded;
            if (!loaded) {
                if (plan.by_match_day) {
                    auto day = load_match_day(calendar, league.match_day_text);
                    if (!day) {
                        out.missing.push_back(league.caption + " - " + league.match_day_text);
                        // A match day missing from the first readable calendar ends the league;
                        // older seasons are not tried for it.
                        break;
                    }
                    rows = std::move(*day);
                    table = team_rows_by_match_day(rows);
                } else {
                    rows = load_date_window(calendar, plan.analysis_date, plan.extra_days);
                    table = team_rows_by_date(rows);
                }
                loaded = true;
                work = &work_file.renew(!plan.by_match_day, rows);
                // Each match names the archive of the season it was loaded
                // from (a previous season analysed names that season's): the
                // win check and the result links look its result up there.
                std::vector<AnalysedMatch> added;
                added.reserve(rows.size());
                for (const LoadedMatch& m : rows)
                    added.push_back(entry_of(m, league.label, season.archive_file, m.match_day, league.slot));
                block.count = added.size();
                // The rows must exist in the sink before forecast_league writes to them by index.
                sink.append_rows(added);
                out.matches.insert(out.matches.end(), added.begin(), added.end());
                if (block.count > 0) out.blocks.push_back(block);
                // The league still counts as loaded, so league_finished is called for it with an
                // empty block.
                if (rows.empty()) break;  // nothing to forecast in this league
            }
            LeagueSeasonRequest request;
            request.season_number = season.number;
            request.chosen_day_text = league.match_day_text;
            request.handicap = handicap;
            request.filters.by_date = !plan.by_match_day;
            request.filters.analysis_date = plan.analysis_date;
            request.filters.match_in_question = plan.only_match_in_question;
            request.filters.later_season = later;
            // Copies only this league's matches out of the shared list: with first 10 and count 3,
            // the entries 10 to 12.
            request.filters.analysed.assign(out.matches.begin() + static_cast<std::ptrdiff_t>(block.first),
                                            out.matches.begin() + static_cast<std::ptrdiff_t>(block.first + block.count));
            const LeagueSeasonCounters counted = count_league_season(calendar, request, table);
            // squadre of tmp.mdb gets the counters once, after the league's
            // last season (the forecasts read them from `table`).
            if (&season == &league.seasons.back()) store_counter_table(*work, table);
            sink.forecast_league(LeagueSeasonWork{league, season, later, block, rows, table, counted.goal_lists,
                                                  counted.pass.half_time_data_flag, *work});
            yielder.maybe();
        }
        if (loaded && work) sink.league_finished(league, block, *work);
        sink.progress(++done, total);
        yielder.maybe();
    }

    for (const CupPlan& cup : plan.cups) {
        const CupChoice& c = cup.choice;
        // The archive name is empty when planning refused it, and without a date neither the match
        // nor the earlier ones can be selected.
        if (c.archive_file.empty() || !cup.date) {
            out.missing.push_back(c.competition + " " + c.team_a + " - " + c.team_b);
            sink.progress(++done, total);
            continue;
        }
        CupRead read;
        try {
            read = cup_archives.read(c.archive_file, *cup.date, c.team_a, c.team_b);
        } catch (const std::exception&) {
            out.unreadable.push_back(c.archive_file);
            sink.progress(++done, total);
            continue;
        }
        // The names are checked as well as the row, because the cells are dereferenced below.
        if (!read.match || !names_a_team(read.match->home_team) || !names_a_team(read.match->away_team)) {
            out.missing.push_back(c.competition + " " + c.team_a + " - " + c.team_b);
            sink.progress(++done, total);
            continue;
        }
        const LoadedMatch match{*read.match, 0};
        const std::vector<LoadedMatch> rows{match};
        CounterTable table;
        // Home goes in first, then away; walk_cup_source takes the table's first two rows as the
        // two clubs.
        table.add_club(*match.match.home_team, Side::Home);
        table.add_club(*match.match.away_team, Side::Away);
        // Cup matches use the layout without id, so the first one after leagues searched by date
        // makes renew rebuild the tables.
        db::Database& work = work_file.renew(false, rows);
        // Read before the entry is added, so it is the entry's own index: with 12 matches so far,
        // this one gets row 12.
        const std::size_t row = out.matches.size();
        AnalysedMatch entry = entry_of(match, cup.label, c.archive_file, 0, cup_slot);
        entry.match_date = cup.date;
        sink.append_rows(std::span<const AnalysedMatch>(&entry, 1));
        out.matches.push_back(entry);
        bool half_time = walk_cup_source(read.earlier, handicap, table);
        if (!cup.previous_archive.empty()) {
            try {
                const CupRead earlier = cup_archives.read(cup.previous_archive, *cup.date, c.team_a, c.team_b, false);
                // The pass stands on the left of the || so that it runs even when half_time is
                // already true; swapped, the previous season would go uncounted.
                half_time = walk_cup_source(earlier.earlier, handicap, table) || half_time;
            } catch (const std::exception&) {
                // The match is still forecast, from the counters of its current archive.
                out.unreadable.push_back(cup.previous_archive);
            }
        }
        store_counter_table(work, table);
        sink.forecast_cup(CupWork{cup, row, match, table, half_time, work});
        sink.progress(++done, total);
        yielder.maybe();
    }

    // Deleted only once every forecast is done, since the sink is handed this database with each
    // piece of work. The remaining steps use the collected matches.
    work_file.remove();
    sink.build_working_table(out.matches);
    sink.yield();
    sink.fill_choice_lists();
    if (!options.reopening) sink.lay_out();
    return out;
}

}  // namespace qd::analysis
