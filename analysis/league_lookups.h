#pragma once
// Two lookups of the search keyed by the league slot (0..44, the order of
// archives::league_catalogue): the archive of a league for a season of the
// chosen range, and the short league label stored with every analysed match.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archives/catalogue_lists.h"

namespace qd::analysis {

// Which season of a league is wanted: the newest, or the one before it.
enum class SeasonWanted { Current, Previous };

// The chooser's season entry: the current season when it equals
// `translated_current` (translate_text("In Corso")) exactly, otherwise
// (the translation of "Precedente" or any other text) the previous one.
SeasonWanted season_wanted(std::string_view entry, std::string_view translated_current);

// An archive found for a league and season, with that season's own team
// count (list.dat value 4 read as a number; 0 when it holds none).
struct LeagueSeasonFile {
    std::string file_name;
    int teams = 0;
    bool operator==(const LeagueSeasonFile&) const = default;
};

// trova_nome_campionato over the list.dat records, in file order: the first
// record of the slot's league code whose season is `newest_season` exactly
// (Current), or whose season's leading number is that of `newest_season`
// minus 1 (Previous: "2010/2011" and "2010" for a newest "2011/2012").
// nullopt for a slot outside 0..44 and when no record is taken.
std::optional<LeagueSeasonFile> trova_nome_campionato(std::span<const archives::LeagueListRecord> records, int slot,
                                                      SeasonWanted wanted, std::string_view newest_season);
// The same over list.dat of `folder`: nullopt when the file does not exist;
// a file that cannot be read or parsed throws (FileError / RecordError).
std::optional<LeagueSeasonFile> trova_nome_campionato(const std::string& folder, int slot, SeasonWanted wanted,
                                                      std::string_view newest_season);

// serie_abbr: the short label of the slot ("Ita - A", "Hol - II T" ...);
// empty outside 0..44.
std::string serie_abbr(int slot);

}  // namespace qd::analysis
