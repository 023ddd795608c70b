#pragma once
// How far the league archives reach: the date of the newest match they hold.
// The predictions of the main menu look for matches from a date on; when none
// of the archives reaches that date, the user is told so (and how newer
// seasons are brought) instead of an empty result.
#include <optional>
#include <string>

#include "platform/runtime/dates.h"

namespace qd::analysis {

// The newest match date held by the league archives that list.dat of `folder`
// names (every season of every league); nullopt when list.dat is missing or
// no archive holds a dated match. An archive that cannot be read is passed
// over.
std::optional<rt::Date> newest_league_match_date(const std::string& folder);

}  // namespace qd::analysis
