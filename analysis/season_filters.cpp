#include "analysis/season_filters.h"

#include "analysis/season_calendar.h"

namespace qd::analysis {

bool names_related(std::string_view a, std::string_view b)
{
    auto blank = [](std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; };
    if (blank(a) || blank(b)) return false;
    return a.find(b) != std::string_view::npos || b.find(a) != std::string_view::npos;
}

AnalysedPairs::AnalysedPairs(const SeasonCalendar& calendar, const std::vector<AnalysedMatch>& analysed)
    : names_(calendar.team_names().size()), allowed_(names_ * names_, 0)
{
    const std::vector<std::string>& names = calendar.team_names();
    std::vector<std::size_t> homes, aways;
    for (const AnalysedMatch& m : analysed) {
        homes.clear();
        aways.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names_related(m.home_team, names[i])) homes.push_back(i);
            if (names_related(m.away_team, names[i])) aways.push_back(i);
        }
        for (std::size_t h : homes)
            for (std::size_t a : aways) allowed_[h * names_ + a] = 1;
    }
}

}  // namespace qd::analysis
