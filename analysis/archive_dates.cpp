/*
 * Walks the seasons named by the league list and keeps the highest match date serial. A season
 * with an unusable team count or an unreadable calendar is left out, while the others still count.
 */
#include "analysis/archive_dates.h"

#include <algorithm>
#include <cstdint>

#include "analysis/season_calendar.h"
#include "archives/catalogue_lists.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

std::optional<rt::Date> newest_league_match_date(const std::string& folder)
{
    std::optional<std::vector<archives::LeagueListRecord>> records;
    try {
        records = archives::read_league_list(folder);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!records) return std::nullopt;
    // no_date is both the starting value and the mark for "nothing found", so it has to stay below
    // real serials for std::max to work.
    std::int64_t newest = MatchFacts::no_date;
    for (const archives::LeagueListRecord& r : *records) {
        int teams = 0;
        try {
            teams = static_cast<int>(rt::cint(rt::val(r.desc.squadre ? *r.desc.squadre : std::string())));
        } catch (const std::exception&) {
            continue;
        }
        // A missing count is read from an empty text; only 1 to 400 teams reach
        // read_season_calendar.
        if (teams <= 0 || teams > 400) continue;
        try {
            const SeasonCalendar season = read_season_calendar(folder, r.file_name, teams);
            for (std::size_t d = 0; d < season.days().size(); ++d)
                for (const MatchFacts& m : season.facts(d)) newest = std::max(newest, m.date_serial);
        } catch (const std::exception&) {
            // An archive that cannot be read holds no date we know of.
        }
    }
    if (newest == MatchFacts::no_date) return std::nullopt;
    return rt::from_serial(newest);
}

}  // namespace qd::analysis
