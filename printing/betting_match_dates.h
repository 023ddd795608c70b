#pragma once
// The match dates of the summary's football blocks, read from the archives:
// a match whose row is known from its own archive (its match day, its
// meeting); else league matches in the league's archive of the season the
// analysis chose, cup matches in the newest archive of their competition.
#include <functional>
#include <string>

#include "archives/archive_lookups.h"
#include "printing/betting_printouts.h"

namespace qd::printing {

class ArchiveMatchDates : public MatchDateLookup {
public:
    // `league_query` gives, for a league label, the season and analysis date to look in.
    ArchiveMatchDates(archives::ArchiveLookups& lookups,
                      std::function<archives::LeagueDateQuery(const std::string& label)> league_query)
        : lookups_(lookups), league_query_(std::move(league_query)) {}
    std::string league_date(const std::string& label, const std::string& match) override {
        return lookups_.ottienidata(label, match, league_query_ ? league_query_(label) : archives::LeagueDateQuery{});
    }
    std::string cup_date(const std::string& label, const std::string& match) override {
        return lookups_.ottienidata2(label, match);
    }
    std::string match_date(const archives::MatchRow& row) override { return lookups_.match_date(row); }

private:
    archives::ArchiveLookups& lookups_;
    std::function<archives::LeagueDateQuery(const std::string&)> league_query_;
};

}  // namespace qd::printing
