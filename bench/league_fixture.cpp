#include "bench/league_fixture.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>
#include <unistd.h>

#include "archives/catalogue_build.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "platform/db/db.h"

namespace qd::bench {

namespace fs = std::filesystem;

namespace {

constexpr const char* marker_name = "fixture.ok";
constexpr const char* marker_text = "45x27x20x38 v2";

bool complete(const fs::path& folder)
{
    std::ifstream f(folder / marker_name);
    std::string line;
    return f && std::getline(f, line) && line == marker_text;
}

// Double round robin by the circle method: 19 rounds, then the same rounds
// with the venues exchanged.
std::vector<archives::MatchDay> season_days(const std::vector<std::string>& clubs, int first_year, std::mt19937& rng)
{
    const int n = fixture_teams;
    std::vector<archives::MatchDay> days;
    std::uniform_int_distribution<int> goals(0, 4);
    const std::int64_t start = rt::to_serial({first_year, 8, 20});
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r < n - 1; ++r) {
            archives::MatchDay day;
            day.number = half * (n - 1) + r + 1;
            for (int i = 0; i < n / 2; ++i) {
                int a = i == 0 ? n - 1 : (r + i) % (n - 1);
                int b = i == 0 ? r : (r + n - 1 - i) % (n - 1);
                if ((r + i + half) % 2 == 1) std::swap(a, b);
                archives::Match m;
                m.home_team = clubs[static_cast<std::size_t>(a)];
                m.away_team = clubs[static_cast<std::size_t>(b)];
                const int fh = goals(rng), fa = goals(rng) % 3;
                m.ft_home = std::to_string(fh);
                m.ft_away = std::to_string(fa);
                m.ht_home = std::to_string(std::uniform_int_distribution<int>(0, fh)(rng));
                m.ht_away = std::to_string(std::uniform_int_distribution<int>(0, fa)(rng));
                m.date = rt::from_serial(start + 7 * (day.number - 1));
                day.matches.push_back(std::move(m));
            }
            days.push_back(std::move(day));
        }
    return days;
}

// Writes the match days into calendario rows 1..38 of an open archive.
void write_days(db::Database& archive, const std::vector<archives::MatchDay>& days)
{
    db::Recordset cal = archive.open_table("calendario");
    auto cell = [](const archives::Cell& c) { return c ? db::Value(*c) : db::Value(); };
    for (const archives::MatchDay& day : days) {
        cal.edit();
        for (std::size_t i = 0; i < day.matches.size(); ++i) {
            const archives::Match& m = day.matches[i];
            const auto pos = archives::match_field_positions(static_cast<int>(i) + 1);
            cal.set(pos.home_team, cell(m.home_team));
            cal.set(pos.away_team, cell(m.away_team));
            cal.set(pos.ft_home, cell(m.ft_home));
            cal.set(pos.ft_away, cell(m.ft_away));
            cal.set(pos.ht_home, cell(m.ht_home));
            cal.set(pos.ht_away, cell(m.ht_away));
            cal.set(archives::date_field_name(static_cast<int>(i) + 1), db::Value(*m.date));
        }
        cal.update();
        cal.move_next();
    }
}

void build(const fs::path& folder)
{
    fs::create_directories(folder);
    std::mt19937 rng(2012);
    const std::string dir = folder.string() + "/";
    // One archive made by the archive code (calendario with its date
    // fields, squadre, desc) is the template of every other.
    const fs::path model = folder / "model.tmp";
    archives::create_league_database(model, {"A", fixture_season(0), fixture_teams, fixture_match_days});
    archives::apri(dir, "model.tmp", fixture_teams);
    db::OpenOptions scratch;
    scratch.scratch = true;
    for (int season = 0; season < fixture_seasons; ++season)
        for (int slot = 0; slot < fixture_leagues; ++slot) {
            const int number = season * fixture_leagues + slot + 1;
            const fs::path file = folder / archives::archive_file_name(archives::league_archive_prefix, number);
            fs::copy_file(model, file);
            std::vector<std::string> clubs = fixture_team_names(slot);
            std::shuffle(clubs.begin(), clubs.end(), rng);
            const auto days = season_days(clubs, 2025 - season, rng);
            db::Database archive = db::Database::open(file, scratch);
            db::Transaction tx(archive);
            archive.execute("UPDATE desc SET serie = ?, stagione = ?",
                            {std::string(archives::league_catalogue()[static_cast<std::size_t>(slot)].code),
                             fixture_season(season)});
            write_days(archive, days);
            tx.commit();
        }
    fs::remove(model);
    archives::rebuild_catalogue_lists(dir);
    std::ofstream(folder / marker_name) << marker_text << "\n";
}

}  // namespace

std::vector<std::string> fixture_team_names(int slot)
{
    std::vector<std::string> names;
    for (int i = 0; i < fixture_teams; ++i) {
        std::string name = i % 4 == 0 ? "Associazione Sportiva L" : "Club L";
        name += std::to_string(slot);
        name += " T";
        name += std::to_string(i);
        names.push_back(std::move(name));
    }
    return names;
}

std::string fixture_season(int season)
{
    const int first = 2025 - season;
    std::string text = std::to_string(first);
    text += '/';
    text += std::to_string(first + 1);
    return text;
}

const std::string& league_archive_fixture()
{
    static const std::string folder = [] {
        const fs::path root = QD_BENCH_FIXTURE_DIR;
        const fs::path target = root / "leagues_45x27";
        if (!complete(target)) {
            std::string scratch_name = "leagues_45x27.build.";
            scratch_name += std::to_string(::getpid());
            const fs::path scratch = root / scratch_name;
            fs::remove_all(scratch);
            build(scratch);
            std::error_code ec;
            if (!complete(target)) {
                fs::remove_all(target, ec);
                fs::rename(scratch, target, ec);
            }
            if (ec || !complete(target)) {
                fs::remove_all(scratch, ec);
                if (!complete(target)) throw std::runtime_error("cannot build the bench archive folder");
            }
            fs::remove_all(scratch, ec);
        }
        return target.string() + "/";
    }();
    return folder;
}

}  // namespace qd::bench
