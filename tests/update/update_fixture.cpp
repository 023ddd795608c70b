#include "tests/update/update_fixture.h"

#include "platform/runtime/codepage.h"

namespace qd::test {

namespace {

std::string cell(const archives::Cell& c) { return c.value_or(""); }

}  // namespace

BlockRows league_block_rows(const FootballSeason& season, int teams)
{
    BlockRows out;
    const int matches = teams / 2;
    const int dates = archives::calendario_date_field_count(teams);
    out.columns = 1 + archives::calendario_text_field_count(teams) + dates;
    for (const archives::MatchDay& day : season.match_days) {
        std::string line = "x,0," + std::to_string(day.number);
        for (int a = 0; a < matches; ++a) {
            archives::Match m;
            if (a < static_cast<int>(day.matches.size())) m = day.matches[static_cast<std::size_t>(a)];
            for (const archives::Cell* c : {&m.home_team, &m.away_team, &m.ft_home, &m.ft_away, &m.ht_home, &m.ht_away})
                line += "," + cell(*c);
        }
        for (int d = 0; d < dates; ++d) {
            line += ",";
            if (d < static_cast<int>(day.matches.size()) && day.matches[static_cast<std::size_t>(d)].date)
                line += rt::format_dmy(*day.matches[static_cast<std::size_t>(d)].date);
        }
        out.rows.push_back(line);
    }
    return out;
}

BlockRows cup_block_rows(const CupSeason& season)
{
    BlockRows out;
    out.columns = 15;
    for (const SeasonMatch& s : season.matches) {
        const archives::Match& m = s.match;
        out.rows.push_back("x,0," + (s.date ? rt::format_dmy(*s.date) : std::string()) + "," + cell(m.home_team) +
                           "," + cell(m.away_team) + "," + cell(m.ht_home) + "," + cell(m.ht_away) + "," +
                           cell(m.ft_home) + "," + cell(m.ft_away) + ",,,,," + s.round + ",,Vero");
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
