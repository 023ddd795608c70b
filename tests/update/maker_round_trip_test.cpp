// Every shared season through the maker: season files -> update file -> the
// program's reader -> the program's apply -> archives that hold every match,
// date and score of the files, and standings equal to a count made here.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "archives/standings.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "update/maker/maker.h"
#include "update/update_container.h"

namespace fs = std::filesystem;
using namespace qd;

namespace {

// One match of a file, read here as simply as the files are written.
struct FileMatch {
    // Place in the file counted from 1, kept so that a failed comparison can name the match even
    // after the list has been sorted by date.
    int index = 0;
    std::string round, home, away;
    // Stays empty when the text is no date; the cup sort and the search for the newest result read
    // it without asking, so they rely on dated matches.
    std::optional<rt::Date> date;
    // A key is there only if the file gives that score, so a match not yet played has no "ft",
    // which is different from 0-0.
    std::map<std::string, std::pair<int, int>> score;  // "ft", "ht", "et", "p"
};

// Keeps the order of the file, on which the later comparisons by position depend. A file that
// cannot be opened is reported as a failure and yields an empty list.
std::vector<FileMatch> read_file(const fs::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    const QJsonArray matches = QJsonDocument::fromJson(f.readAll()).object().value("matches").toArray();
    std::vector<FileMatch> out;
    for (const QJsonValue& v : matches) {
        const QJsonObject o = v.toObject();
        FileMatch m;
        m.index = static_cast<int>(out.size()) + 1;
        m.round = o.value("round").toString().toStdString();
        m.home = o.value("team1").toString().toStdString();
        m.away = o.value("team2").toString().toStdString();
        m.date = rt::parse_date_iso(o.value("date").toString().toStdString());
        const QJsonObject score = o.value("score").toObject();
        for (const QString& key : score.keys()) {
            const QJsonArray pair = score.value(key).toArray();
            m.score[key.toStdString()] = {pair[0].toInt(), pair[1].toInt()};
        }
        out.push_back(m);
    }
    return out;
}

// The match day of a league match: "Matchday N" (the only numbering of the
// shared league files); 0 for play-offs.
int match_day(const FileMatch& m)
{
    // Anchored at both ends, so only the bare form counts: "Matchday 12" gives 12, while "League,
    // Matchday 1" gives 0. Callers use 0 as "not a numbered match day".
    static const QRegularExpression re(R"(^Matchday (\d+)$)");
    const auto hit = re.match(QString::fromStdString(m.round));
    return hit.hasMatch() ? hit.captured(1).toInt() : 0;
}

// A team name as the archives hold it: a cup's country code left out, the
// letters of the shared files that Windows-1252 lacks written as their base
// letter, normalised as the league window normalises a typed name.
std::string held_name(std::string name, bool cup)
{
    // Only a code at the very end is cut, with the space before it: "Inter (ITA)" becomes "Inter".
    // League names pass through untouched.
    if (cup) name = std::regex_replace(name, std::regex(R"( \([A-Z]{3}\)$)"), "");
    // These letters take more than one byte in UTF-8, so the whole length of the sequence is
    // replaced, not one char. The search starts again after each replacement and ends because no
    // base letter contains the sequence looked for.
    for (const auto& [from, to] : {std::pair{"ş", "s"}, {"ğ", "g"}, {"ň", "n"}, {"ţ", "t"}})
        for (std::size_t at; (at = name.find(from)) != std::string::npos;) name.replace(at, std::strlen(from), to);
    // A letter outside the code page that is not in the list above fails here, by name, instead of
    // showing up later as a puzzling mismatch with the archive.
    EXPECT_EQ(rt::first_char_outside_cp1252(name), "") << name;
    return archives::format_squadra(name);
}

// The text expected in an archive cell: side 0 is home, any other side away. A missing score gives
// an empty text, not "0", so that a match without a result is told apart from a goalless one.
std::string goals(const FileMatch& m, const char* key, int side)
{
    const auto it = m.score.find(key);
    if (it == m.score.end()) return {};
    return std::to_string(side == 0 ? it->second.first : it->second.second);
}

// What one season file should become: the pair of code and season is the key by which its archive
// is looked up in the lists.
struct Source {
    fs::path file;
    std::string code;    // league code or cup name
    std::string season;  // "2019/2020"
    bool cup = false;
};

// Standings values 1..7 (points, played, won, drawn, lost, scored, conceded)
// counted from the regular matches with a full-time score.
std::map<std::string, std::array<std::int64_t, 7>> count_standings(const std::vector<FileMatch>& matches)
{
    std::map<std::string, std::array<std::int64_t, 7>> table;
    for (const FileMatch& m : matches) {
        if (match_day(m) == 0) continue;
        // Both teams get their row before the score is looked at, so a team without any result
        // still appears with zeros and the number of rows can be compared. The first reference
        // stays valid when the second row is inserted, as std::map does not move its elements.
        auto& h = table[held_name(m.home, false)];
        auto& a = table[held_name(m.away, false)];
        const auto ft = m.score.find("ft");
        if (ft == m.score.end()) continue;
        const auto [hg, ag] = ft->second;
        // Each match is counted once from either side. A 2-1 adds 3 points, 1 played, 1 won, 2
        // scored and 1 conceded to the home row, and 0 points, 1 played, 1 lost, 1 scored and 2
        // conceded to the away row.
        for (auto [row, own, other] : {std::tuple{&h, hg, ag}, std::tuple{&a, ag, hg}}) {
            auto& r = *row;
            r[0] += own > other ? 3 : own == other ? 1 : 0;
            r[1] += 1;
            r[2] += own > other;
            r[3] += own == other;
            r[4] += own < other;
            r[5] += own;
            r[6] += other;
        }
    }
    return table;
}

// Written apart from the maker's own mapping, so that the two check each other. A round not listed
// makes at() throw, which fails the test rather than letting an unknown name through.
std::string cup_fase(const std::string& round)
{
    if (round.starts_with("Group ")) return "Gironi";
    static const std::map<std::string, std::string> stages = {
        {"Round of 16", "Ottavi"}, {"Quarterfinals", "Quarti"}, {"Semifinals", "Semifinali"}, {"Final", "Finale"}};
    return stages.at(round);
}

}  // namespace

TEST(MakerRoundTrip, every_shared_season_through_the_update_file_gives_archives_equal_to_its_file)
{
    const fs::path root = test::shared_data_dir() / "openfootball";
    // The empty path is tested by itself, because joined with the folder name it would become a
    // relative path that might exist in the working directory.
    if (test::shared_data_dir().empty() || !fs::is_directory(root))
        GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    std::vector<fs::path> files;
    std::vector<Source> sources;
    for (const auto& season : fs::directory_iterator(root))
        if (season.is_directory())
            for (const auto& f : fs::directory_iterator(season.path())) files.push_back(f.path());
    // Directory iteration has no set order; sorting gives the maker the same input on every run.
    std::sort(files.begin(), files.end());
    const std::map<std::string, std::string> codes = {{"it.1", "A"},   {"it.2", "B"},   {"en.1", "UK1"},
                                                      {"es.1", "SP1"}, {"fr.1", "FR1"}, {"de.1", "GE1"},
                                                      {"uefa.cl", "Uefa Champions League"}};
    for (const fs::path& f : files) {
        const std::string folder = f.parent_path().filename().string();  // "2019-20"
        // The first year alone decides the season: folder "2019-20" gives 2019 and so "2019/2020".
        const int first = std::stoi(folder.substr(0, 4));
        // stem() drops only the last extension, so "uefa.cl.json" is looked up as "uefa.cl". A
        // file with any other stem makes at() throw.
        sources.push_back({f, codes.at(f.stem().string()), std::to_string(first) + "/" + std::to_string(first + 1),
                           f.stem() == "uefa.cl"});
    }
    // Guards against a partly filled data folder, with which the test would pass while checking
    // very little.
    ASSERT_GE(sources.size(), 70u);

    // Season files -> the update file.
    test::TempDir dir;
    const fs::path update_file = dir.path() / "quad100.zlb";
    const maker::Made made = maker::make_update(files);
    maker::write_update_file(made.text, update_file);
    // Never a "?" for a letter the code page lacks.
    const std::string text = update::read_update_container(rt::read_file_bytes(update_file.string()));
    EXPECT_EQ(text.find('?'), std::string::npos);
    const update::UpdateText read = update::parse_update_text(text);
    ASSERT_EQ(read.blocks.size(), sources.size());

    // The update file applied to an empty archive folder.
    const fs::path archivi = dir.path() / "archivi";
    fs::create_directory(archivi);
    // The maker is given the written file and not the result above, so the archives checked below
    // come from what is really on disk.
    const maker::Applied applied = maker::apply_to_archive_folder(archivi.string(), maker::make_update({update_file}, true));
    EXPECT_EQ(applied.result.created.size(), sources.size());
    EXPECT_TRUE(applied.result.lists.ok());

    const auto leagues = archives::read_league_list(archivi.string());
    const auto cups = archives::read_archive_list(archivi.string(), archives::cup_list_file);
    ASSERT_TRUE(leagues && cups);
    // Gathered over all sources in the loop and compared only after it. Matches without a
    // full-time score and league play-offs do not count towards it.
    std::optional<rt::Date> newest_played;
    for (const Source& s : sources) {
        SCOPED_TRACE(s.file.string());
        const std::vector<FileMatch> matches = read_file(s.file);
        for (const FileMatch& m : matches)
            if ((s.cup || match_day(m) > 0) && m.score.count("ft") && (!newest_played || *m.date > *newest_played))
                newest_played = m.date;
        std::vector<std::string> listed;
        for (const auto& r : *leagues)
            if (!s.cup && r.desc.serie == s.code && r.desc.stagione == s.season) listed.push_back(r.file_name);
        for (const auto& r : *cups)
            if (s.cup && r.desc.serie == s.code && r.desc.stagione == s.season) listed.push_back(r.file_name);
        // Fails on a season missing from the lists as well as on one entered twice, and must stop
        // here because the file name found is used to open the archive.
        ASSERT_EQ(listed.size(), 1u) << "listed once";

        if (s.cup) {
            // Matches by date, in file order on one date (the archive's order).
            std::vector<FileMatch> sorted = matches;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const FileMatch& a, const FileMatch& b) { return *a.date < *b.date; });
            db::Database d = db::Database::open(archivi / listed[0], {.read_only = true});
            const std::vector<archives::CupMatch> stored = archives::read_cup_matches(d);
            ASSERT_EQ(stored.size(), sorted.size());
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                const FileMatch& m = sorted[i];
                const archives::CupMatch& c = stored[i];
                SCOPED_TRACE("match " + std::to_string(m.index));
                EXPECT_EQ(c.date, m.date);
                EXPECT_EQ(c.shown(2), held_name(m.home, true));
                EXPECT_EQ(c.shown(3), held_name(m.away, true));
                // Walks fields 4 to 11 in pairs of home and away: half time 4-5, full time 6-7,
                // extra time 8-9, penalties 10-11. The order of the keys below must therefore stay
                // as it is.
                int field = 4;
                for (const char* key : {"ht", "ft", "et", "p"})
                    for (int side = 0; side < 2; ++side) EXPECT_EQ(c.shown(field++), goals(m, key, side)) << key;
                EXPECT_EQ(c.shown(12), cup_fase(m.round));
                // "Group " is six characters long, so "Group A" leaves "A"; knockout rounds must
                // have an empty group.
                EXPECT_EQ(c.shown(13), m.round.starts_with("Group ") ? m.round.substr(6) : "");
            }
            continue;
        }

        // League: the match days, their matches in file order, dates and scores.
        std::map<int, std::vector<FileMatch>> days;
        std::set<std::string> teams;
        for (const FileMatch& m : matches)
            if (const int n = match_day(m)) {
                days[n].push_back(m);
                teams.insert(held_name(m.home, false));
                teams.insert(held_name(m.away, false));
            }
        // Read before the archive is opened, since opening it needs the number of teams.
        const archives::LeagueCounts counts = archives::league_counts(archivi.string(), listed[0], s.code, s.season);
        EXPECT_EQ(counts.teams, static_cast<int>(teams.size()));
        ASSERT_EQ(counts.match_days, static_cast<std::int64_t>(days.size()));
        archives::OpenLeague league = archives::apri(archivi.string(), listed[0], counts.teams);
        for (const auto& [n, day] : days) {
            const auto stored = league.read_match_day(n);
            ASSERT_TRUE(stored) << "match day " << n;
            // A stored match day has one place for every two teams, so 20 teams give 10 places
            // even if the file has fewer matches on that day.
            ASSERT_EQ(stored->matches.size(), static_cast<std::size_t>(counts.teams / 2));
            for (std::size_t a = 0; a < stored->matches.size(); ++a) {
                const archives::Match& st = stored->matches[a];
                SCOPED_TRACE("match day " + std::to_string(n) + ", match " + std::to_string(a + 1));
                // Places beyond the matches of the file must be blank, which the home team's cell
                // shows.
                if (a >= day.size()) {
                    EXPECT_EQ(archives::shown_cell_text(st.home_team), "");
                    continue;
                }
                const FileMatch& m = day[a];
                EXPECT_EQ(st.home_team, held_name(m.home, false));
                EXPECT_EQ(st.away_team, held_name(m.away, false));
                EXPECT_EQ(archives::shown_cell_text(st.ft_home), goals(m, "ft", 0));
                EXPECT_EQ(archives::shown_cell_text(st.ft_away), goals(m, "ft", 1));
                EXPECT_EQ(archives::shown_cell_text(st.ht_home), goals(m, "ht", 0));
                EXPECT_EQ(archives::shown_cell_text(st.ht_away), goals(m, "ht", 1));
                EXPECT_EQ(st.date, m.date);
            }
        }
        // Standings as the program computes them from the archive.
        const auto counted = count_standings(matches);
        const std::vector<archives::StandingsRow> standings = archives::league_standings(league, counts.match_days);
        // Equal sizes, together with the lookup of every row below, catch a team missing from the
        // standings as well as one too many.
        ASSERT_EQ(standings.size(), counted.size());
        for (const archives::StandingsRow& row : standings) {
            ASSERT_TRUE(counted.count(row.team)) << row.team;
            // The program numbers its columns from 1 and the array starts at 0, so column 1, the
            // points, is compared with element 0.
            for (int k = 1; k <= 7; ++k) EXPECT_EQ(row.value(k), counted.at(row.team)[k - 1]) << row.team << " cl" << k;
        }
    }
    // Dated by the newest match with a result; "lstupd" holds that date.
    ASSERT_TRUE(newest_played);
    EXPECT_EQ(read.header.date_text, rt::format_dmy(*newest_played));
    EXPECT_EQ(rt::read_file_bytes((archivi / "lstupd").string()), rt::format_dmy(*newest_played) + "\r\n");
    // Play-offs left out, and said so.
    EXPECT_TRUE(std::any_of(made.notes.begin(), made.notes.end(), [](const std::string& n) {
        // The notes come from the run on the season files. The text includes the count and the
        // wording, so a change to either, or to that season's file, shows up here.
        return n.find("2018-19/it.2.json: 10 matches of rounds that are not numbered match days left out") !=
               std::string::npos;
    }));
}
