/*
 * Puts a saved choice back on a chooser model: league ticks and match days first, then cups, then
 * the season lists, and last the two season indexes, checked against the rebuilt lists.
 */
#include "analysis/saved_choice.h"

#include <cmath>

#include "platform/runtime/numbers.h"

namespace qd::analysis {

int saved_match_day_index(const ChooserLeagueRow& row, const std::string& text, const std::string& finished)
{
    if (text.empty() || text == finished) return -1;
    double day = 0;
    try {
        day = rt::val(text);
    } catch (const std::exception&) {
        return -1;
    }
    // Written as a negated test so that NaN is refused too. With 38 entries "12" and "12.7" both
    // give index 11, while "38.5" is beyond the list.
    if (!(day >= 1) || day > static_cast<double>(row.days.size())) return -1;
    const auto index = static_cast<int>(std::floor(day)) - 1;
    // The entry must be that day (a finished list ends with its own text).
    if (row.days[static_cast<std::size_t>(index)] == finished) return -1;
    return index;
}

void apply_saved_choice(ChooserModel& m, const SavedChoice& c)
{
    // Both league lists are indexed alike, so the model must not have more rows than the saved
    // choice.
    for (std::size_t i = 0; i < m.leagues.size(); ++i) {
        ChooserLeagueRow& row = m.leagues[i];
        row.ticked = c.leagues[i].ticked;
        row.selected = saved_match_day_index(row, c.leagues[i].match_day, m.texts.finished);
    }
    if (c.cups) {
        m.cups_ticked = true;
        m.cup_season_index = c.cup_season_index == 1 ? 1 : 0;
    }
    carica_cmbanno(m);
    const int seasons = static_cast<int>(m.season_entries.size());
    if (c.oldest_season_index >= 0 && c.oldest_season_index < seasons) choose_start_season(m, c.oldest_season_index);
    // Assigned last, so the saved index stands whatever choose_start_season sets.
    if (c.analysed_season_index >= 0 && c.analysed_season_index < seasons) m.analysed_season_index = c.analysed_season_index;
}

}  // namespace qd::analysis
