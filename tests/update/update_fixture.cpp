#include "tests/update/update_fixture.h"

#include "platform/runtime/codepage.h"
#include "update/update_writer.h"

namespace qd::test {

BlockRows league_block_rows(const FootballSeason& season, int teams)
{
    BlockRows out;
    out.columns = update::league_block_columns(teams);
    int row = 0;
    for (const archives::MatchDay& day : season.match_days) out.rows.push_back(update::league_row_line(++row, day, teams));
    return out;
}

BlockRows cup_block_rows(const CupSeason& season)
{
    BlockRows out;
    out.columns = update::cup_block_columns;
    int row = 0;
    for (const SeasonMatch& s : season.matches) {
        archives::CupMatch c;
        c.date = s.date;
        c.cells = {s.match.home_team, s.match.away_team, s.match.ht_home, s.match.ht_away, s.match.ft_home,
                   s.match.ft_away, {}, {}, {}, {}, s.round, {}};
        c.analizza = true;
        out.rows.push_back(update::cup_row_line(++row, c));
    }
    return out;
}

std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = rt::read_file_bytes(e.path().string());
    return files;
}

}  // namespace qd::test
