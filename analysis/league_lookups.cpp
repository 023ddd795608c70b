/*
 * Finds a league's archive for the newest or the previous season, and gives the league's short
 * label. season_wanted turns the chooser's entry into the value trova_nome_campionato takes, whose
 * folder form reads the list and passes the records to the form that searches them.
 */
#include "analysis/league_lookups.h"

#include <cmath>

#include "archives/league_catalogue.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

SeasonWanted season_wanted(std::string_view entry, std::string_view translated_current)
{
    return entry == translated_current ? SeasonWanted::Current : SeasonWanted::Previous;
}

namespace {

// The number at the start of a text (0 when none), as a whole number.
double leading_number(std::string_view text)
{
    try {
        return rt::val(text);
    } catch (const Error&) {
        return 0;
    }
}

int team_count(const archives::Cell& cell)
{
    if (!cell) return 0;
    const double v = leading_number(*cell);
    // The bounds keep the cast to int in range and give bad values the same 0 as a missing cell.
    // Halves round to the even number: 18.5 gives 18, 19.5 gives 20.
    if (!std::isfinite(v) || v < 0 || v > 1e6) return 0;
    return static_cast<int>(rt::round_half_even(v));
}

}  // namespace

std::optional<LeagueSeasonFile> trova_nome_campionato(std::span<const archives::LeagueListRecord> records, int slot,
                                                      SeasonWanted wanted, std::string_view newest_season)
{
    // Has to precede the catalogue lookup, which uses the slot as an index.
    if (slot < 0 || slot >= archives::league_count) return std::nullopt;
    const std::string_view code = archives::league_catalogue()[static_cast<std::size_t>(slot)].code;
    const double previous_start = leading_number(newest_season) - 1;
    for (const archives::LeagueListRecord& r : records) {
        if (!r.desc.serie || *r.desc.serie != code) continue;
        // Current compares whole texts, so "2011" does not match "2011/2012"; Previous compares
        // leading numbers, so either form will do.
        const bool taken = wanted == SeasonWanted::Current
                               ? (r.desc.stagione && *r.desc.stagione == newest_season)
                               : (r.desc.stagione && leading_number(*r.desc.stagione) == previous_start);
        if (taken) return LeagueSeasonFile{r.file_name, team_count(r.desc.squadre)};
    }
    return std::nullopt;
}

std::optional<LeagueSeasonFile> trova_nome_campionato(const std::string& folder, int slot, SeasonWanted wanted,
                                                      std::string_view newest_season)
{
    // The list is read before the slot is checked, so a file error surfaces even for a slot out of
    // range.
    const auto records = archives::read_league_list(folder);
    if (!records) return std::nullopt;
    return trova_nome_campionato(*records, slot, wanted, newest_season);
}

std::string serie_abbr(int slot) { return archives::league_grid_label(slot); }

}  // namespace qd::analysis
