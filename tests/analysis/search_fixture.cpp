/*
 * Writes league and cup seasons into archive files of a folder and turns what the lists say about
 * them into a chooser state, so search tests run on data that went through the archive code. The
 * order of calls matters: archives first, then rebuild_lists, then tick_league, which reads
 * list.dat and throws when the list or the league is absent. as_stored applies the saving
 * conversions to a season in memory, so that a test can compare it with what a search returns.
 */
#include "tests/analysis/search_fixture.h"

#include <stdexcept>

#include "archives/archive_folder.h"
#include "archives/catalogue_build.h"
#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"

namespace qd::test {

// The archive code chooses the file name, so the archive is created first and opened by that name.
// The number of days passed becomes the archive's match-day count.
std::string archive_league_days(const std::string& folder, const std::string& code, const std::string& season_text,
                                int teams, const std::vector<archives::MatchDay>& days)
{
    const std::string file =
        archives::creazione_campionato(folder, {code, season_text, teams, static_cast<int>(days.size())}).file_name;
    archives::OpenLeague league = archives::apri(folder, file, teams);
    // One transaction covers all match days.
    league.league_database.begin();
    // In the form the league window saves a match day.
    for (const archives::MatchDay& d : days) league.write_match_day(archives::match_day_as_saved(d, teams));
    league.league_database.commit();
    return file;
}

// Works on its own copy, so the caller's season stays as loaded. Match days go through the same
// conversion as in archive_league_days; the two must stay in step.
FootballSeason as_stored(FootballSeason season)
{
    const int teams = static_cast<int>(season.teams.size());
    for (archives::MatchDay& d : season.match_days) d = archives::match_day_as_saved(d, teams);
    for (std::string& t : season.teams) t = archives::format_squadra(t);
    return season;
}

std::string archive_league(const std::string& folder, const std::string& code, const std::string& season_text,
                           const FootballSeason& season)
{
    return archive_league_days(folder, code, season_text, static_cast<int>(season.teams.size()), season.match_days);
}

std::string archive_cup(const std::string& folder, const std::string& name, const std::string& season_text,
                        const CupSeason& season)
{
    const std::string file = archives::create_cup_archive(folder, name, season_text);
    db::Database database = db::Database::open(archives::file_in_folder(folder, file));
    std::vector<archives::CupMatch> rows;
    for (const SeasonMatch& m : season.matches) {
        archives::CupMatch c;
        c.date = m.date;
        // Cells go in pairs: clubs, half-time goals, full-time goals.
        c.cells[0] = m.match.home_team;
        c.cells[1] = m.match.away_team;
        c.cells[2] = m.match.ht_home;
        c.cells[3] = m.match.ht_away;
        c.cells[4] = m.match.ft_home;
        c.cells[5] = m.match.ft_away;
        rows.push_back(c);
    }
    archives::add_cup_matches(database, rows);
    return file;
}

void rebuild_lists(const std::string& folder) { archives::rebuild_catalogue_lists(folder); }

// Takes the first record with the slot's code. The slot indexes the catalogue unchecked, so it
// must be a valid one.
void tick_league(analysis::ChooserState& state, const std::string& folder, int slot, const std::string& match_day)
{
    const auto list = archives::read_league_list(folder);
    if (!list) throw std::runtime_error("no list.dat");
    const std::string code(archives::league_catalogue()[static_cast<std::size_t>(slot)].code);
    for (const auto& r : *list) {  // newest season first
        if (r.desc.serie != code) continue;
        auto& l = state.leagues[static_cast<std::size_t>(slot)];
        l.ticked = true;
        l.caption = std::string(archives::league_catalogue()[static_cast<std::size_t>(slot)].long_name);
        l.newest_archive = r.file_name;
        l.newest_season = r.desc.stagione.value_or("");
        l.team_count_tag = r.desc.squadre.value_or("");
        l.match_day_text = match_day;
        return;
    }
    throw std::runtime_error("league not archived: " + code);
}

archives::Match match(const std::string& home, const std::string& away, const std::string& ft_home,
                      const std::string& ft_away)
{
    archives::Match m;
    m.home_team = home;
    m.away_team = away;
    // An empty goal text leaves the field without a value instead of storing an empty one.
    if (!ft_home.empty()) m.ft_home = ft_home;
    if (!ft_away.empty()) m.ft_away = ft_away;
    return m;
}

}  // namespace qd::test
