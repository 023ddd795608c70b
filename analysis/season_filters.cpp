/*
 * Decides by containment which club names belong together, and from that which home and away pairs
 * of a season count. AnalysedPairs does its text comparisons once, in the constructor, and fills a
 * square table. Its indexes are the team ids of the calendar it was built from, so it must not be
 * used with another one.
 */
#include "analysis/season_filters.h"

#include <utility>

#include "analysis/season_calendar.h"

namespace qd::analysis {

namespace {

bool blank(std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; }

// Either contains the other, for two texts that are not blank.
bool contained(std::string_view a, std::string_view b)
{
    // With the longer text in a, one search covers both directions.
    if (a.size() < b.size()) std::swap(a, b);
    return a.size() == b.size() ? a == b : a.find(b) != std::string_view::npos;
}

}  // namespace

bool names_related(std::string_view a, std::string_view b)
{
    if (blank(a) || blank(b)) return false;
    return contained(a, b);
}

AnalysedPairs::AnalysedPairs(const SeasonCalendar& calendar, const std::vector<AnalysedMatch>& analysed)
    : names_(calendar.team_names().size()), allowed_(names_ * names_, 0)
{
    const std::vector<std::string>& names = calendar.team_names();
    std::vector<char> usable(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) usable[i] = !blank(names[i]);
    std::vector<std::size_t> homes, aways;
    for (const AnalysedMatch& m : analysed) {
        homes.clear();
        aways.clear();
        const bool home_usable = !blank(m.home_team), away_usable = !blank(m.away_team);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Blank names are skipped because an empty text would be found inside every name.
            if (!usable[i]) continue;
            if (home_usable && contained(m.home_team, names[i])) homes.push_back(i);
            if (away_usable && contained(m.away_team, names[i])) aways.push_back(i);
        }
        // Only homes and aways of the same analysed match are paired. With 20 names, home 3 and
        // away 7 set entry 67.
        for (std::size_t h : homes)
            for (std::size_t a : aways) allowed_[h * names_ + a] = 1;
    }
}

}  // namespace qd::analysis
