#pragma once
// The choices that decide which past matches of a league season count, shared
// by the counter pass and the season goal lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dates.h"

namespace qd::analysis {

class SeasonCalendar;

// An analysed match by the full names of its two clubs, as the search loaded
// them (not the shortened names the grid shows).
//
// The search keeps one per statistics grid data row, in grid order: entry k
// is match number k of the working_table (field "171"), and tells the betting
// window, the result verification, the printouts and the predictions which
// league or cup, archive and match day the row comes from.
struct AnalysedMatch {
    std::string home_team;
    std::string away_team;
    std::string match_league_label = {};  // serie_abbr of the league, or the cup's abbreviation
    std::string match_print_label = {};   // the same label, for the printed probability tables
    std::string match_archive_file = {};  // league: the archive of the season analysed; cup: the match's archive
    std::int64_t match_day_number = 0;    // league: the match day of the match's calendar row; cup: 0
    int slot = 0;                          // league slot 0..44, 45 for a cup match
    std::optional<rt::Date> match_date = {};  // cup: the date of the chosen meeting; league: none
    bool operator==(const AnalysedMatch&) const = default;
};

struct SeasonFilters {
    // Analysis by date: a match counts only when its date is strictly before
    // analysis_date. nullopt (the typed date is not a valid date): no match
    // counts.
    bool by_date = false;
    std::optional<rt::Date> analysis_date;
    // "Analizza solo partita in esame": nothing counts during the league's
    // first season; in a later season a match counts only when some analysed
    // match has a home name that contains the match's home name or is
    // contained in it, and likewise for the away names (case-sensitive).
    bool match_in_question = false;
    bool later_season = false;
    std::vector<AnalysedMatch> analysed;
};

// Either text contains the other (case-sensitive). A text that is empty or
// only blanks is no club name and relates to nothing.
bool names_related(std::string_view a, std::string_view b);

// The (home, away) pairs of team names of a season that the "match in
// question" rule lets count, indexed once per pass: allows(h, a) for the
// indexes of SeasonCalendar::team_names().
class AnalysedPairs {
public:
    AnalysedPairs(const SeasonCalendar& calendar, const std::vector<AnalysedMatch>& analysed);
    bool allows(std::int32_t home, std::int32_t away) const
    {
        if (home < 0 || away < 0) return false;
        return allowed_[static_cast<std::size_t>(home) * names_ + static_cast<std::size_t>(away)] != 0;
    }

private:
    std::size_t names_ = 0;
    std::vector<char> allowed_;
};

}  // namespace qd::analysis
