/*
 * Loads two league seasons and a cup season from the shared match data, blanks their results from
 * a given match day or round on and archives them, then builds a small Formula 1 championship by
 * hand. The league and cup lists are rebuilt before the Formula 1 archive is written, which
 * refreshes its own list.
 */
#include "tests/shell/demo_archives.h"

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "tests/analysis/search_fixture.h"
#include "tests/support/test_support.h"

namespace qd::test {

namespace {

// Clears the goals of match days numbered `day` or later: with 29, day 28 keeps its results.
FootballSeason open_from(FootballSeason s, int day)
{
    for (auto& d : s.match_days)
        if (d.number >= day)
            for (auto& m : d.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::nullopt;
    return s;
}

CupSeason open_from_round(CupSeason s, const std::string& round)
{
    // Stays set once `round` is met, so later matches are cleared whatever their round; a name
    // that does not occur leaves the season whole.
    bool open = false;
    for (auto& m : s.matches) {
        open = open || m.round == round;
        if (open) m.match.ft_home = m.match.ft_away = m.match.ht_home = m.match.ht_away = std::nullopt;
    }
    return s;
}

void f1_championship(const std::string& folder)
{
    using namespace qd::archives;
    const std::string file = create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"});
    auto d = open_f1_archive(folder, file, false);
    const char* drivers[][2] = {{"Vettel", "Red Bull Racing"}, {"Webber", "Red Bull Racing"},
                                {"Alonso", "Ferrari"}, {"Hamilton", "McLaren Mercedes"}, {"Trulli", "Lotus"}};
    std::vector<TypedEntry> typed;
    for (auto& e : drivers) typed.push_back({e[0], e[1]});
    write_typed_grand_prix(d, {"1", "27/03/2011", "Australia"}, typed);
    write_typed_grand_prix(d, {"2", "10/04/2011", "Malesia"}, typed);
    const qd::rt::Date day = *qd::rt::parse_date_dmy("27/03/2011");
    // Paired by index with `drivers` and written for the first date alone, so the second grand
    // prix has no arrival.
    const char* arrival[] = {"1", "5", "4", "2", "N"};
    for (int i = 0; i < 5; ++i) write_position(d, day, drivers[i][0], PositionKind::Arrival, arrival[i]);
    for (auto& e : typed) add_to_dictionaries(d, e.driver, "", e.team);
    refresh_archive_list(folder, ArchiveKind::Formula1);
}

}  // namespace

bool write_demo_archives(const std::string& folder)
{
    const auto fr = shared_data_file("openfootball/2019-20/fr.1.json");
    const auto de = shared_data_file("openfootball/2019-20/de.1.json");
    const auto cl = shared_data_file("openfootball/2019-20/uefa.cl.json");
    if (fr.empty() || de.empty() || cl.empty()) return false;
    archive_league(folder, "FR1", "2019/2020", open_from(load_football_season(fr), 29));
    archive_league(folder, "GE1", "2019/2020", open_from(load_football_season(de), 30));
    archive_cup(folder, "Uefa Champions League", "2019/2020", open_from_round(load_cup_season(cl), "Round of 16"));
    rebuild_lists(folder);
    f1_championship(folder);
    return true;
}

}  // namespace qd::test
