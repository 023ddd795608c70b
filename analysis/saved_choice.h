#pragma once
// The choice a saved football system recorded in the analysis chooser
// (leagues, match days, cups, seasons), put back on a freshly set-up chooser
// before its search runs again. No handler rule runs: the ticks and lists are
// set as saved and the season lists rebuilt once from the ticks.
#include <array>
#include <string>

#include "analysis/chooser_model.h"

namespace qd::analysis {

struct SavedChoice {
    struct League {
        bool ticked = false;
        std::string match_day;  // as the list showed it: a number, "Terminato" (translated) or empty
    };
    std::array<League, search_league_slots> leagues{};
    bool cups = false;
    int cup_season_index = -1;     // CMBCAMPIONATOB3, -1 none
    int oldest_season_index = 0;   // CMBCAMPIONATOB
    int analysed_season_index = 0; // CMBCAMPIONATOB2
};

// The list index of a saved match-day text in `days`: the text's number - 1;
// -1 for an empty text, the finished text, a text that is no number or a
// day the list does not hold.
int saved_match_day_index(const ChooserLeagueRow& row, const std::string& text, const std::string& finished);

// Ticks, match days, the cups tick (set only when saved with cups) and the
// two season choices (an index the rebuilt lists do not hold keeps theirs).
void apply_saved_choice(ChooserModel& m, const SavedChoice& c);

}  // namespace qd::analysis
