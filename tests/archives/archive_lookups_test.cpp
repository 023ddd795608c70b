// The label lookups, the match date lookups and the home and away results
// over tiny league and cup archives.
#include <gtest/gtest.h>

#include <cctype>

#include "archives/archive_list_panel.h"
#include "archives/archive_lookups.h"
#include "archives/catalogue_lists.h"
#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
using qd::rt::Date;

namespace {

// The scores are texts in the order full time home, full time away, half time home, half time
// away. So "2", "1", "1", "1" is a 2-1 match that stood 1-1 at the interval. A missing cell stands
// for a score that is not known.
Match played(const char* home, const char* away, Cell fh, Cell fa, Cell hh, Cell ha, Date d)
{
    return {home, away, std::move(fh), std::move(fa), std::move(hh), std::move(ha), d};
}

// Keeps its date but has none of the four scores, which is how the tests tell a match still to be
// played from a 0-0.
Match unplayed(const char* home, const char* away, Date d)
{
    return {home, away, std::nullopt, std::nullopt, std::nullopt, std::nullopt, d};
}

// A league archive of four teams with the given match days, then list.dat.
std::string make_league(const std::string& folder, const char* code, const char* season,
                        const std::vector<std::vector<Match>>& days)
{
    // The archive is created for four teams and as many match days as the list has, so an empty
    // inner list still takes a number. In {{a}, {}, {b}} the match b is on match day 3. Tests that
    // look the league up by its label call rebuild_catalogue_lists after this.
    const std::string file =
        creazione_campionato(folder, {code, season, 4, static_cast<int>(days.size())}).file_name;
    // Match days count from 1 while the vector counts from 0, hence the added one.
    OpenLeague league = apri(folder, file, 4);
    for (std::size_t i = 0; i < days.size(); ++i) league.write_match_day({static_cast<int>(i) + 1, days[i]});
    return file;
}

}  // namespace

// A known competition has its own short form or its first ten characters; other names are just cut
// at ten. The way back works for the known ones alone: "Uefa Intertoto" differs from "UEFA
// Intertoto" in its letters' case, so its cut "Uefa Inter" leads to nothing.
TEST(LabelLookups, cup_abbreviations_and_their_way_back)
{
    struct Case {
        const char* name;
        const char* abbreviation;
        const char* back;
    } cases[] = {
        {"Coppa Uefa", "C. Uefa", "Coppa Uefa"},
        {"Uefa Champions League", "Champ. L.", "Uefa Champions League"},
        {"Coppa Italia", "C. Italia", "Coppa Italia"},
        {"UEFA Intertoto", "Intertoto", "UEFA Intertoto"},
        {"Coppa Italia Lega Pro", "Coppa Ital", "Coppa Italia Lega Pro"},
        {"Amichevoli e Mondiali", "Amichevoli", "Amichevoli e Mondiali"},
        {"Europa League", "Europa Lea", "Europa League"},
        {"World Cup Qualification", "World Cup ", "World Cup Qualification"},
        {"Euro Qualification", "Euro Quali", "Euro Qualification"},
        {"Uefa Intertoto", "Uefa Inter", ""},
        {"Altro", "Altro", ""},
        {"", "", ""},
        {"Coppa del Re di Spagna", "Coppa del ", ""},
    };
    for (const Case& c : cases) {
        // The flag makes no difference for these names, so both values are held to the same text.
        EXPECT_EQ(abbrevia_competizione(c.name, true), c.abbreviation) << c.name;
        EXPECT_EQ(abbrevia_competizione(c.name, false), c.abbreviation) << c.name;
        EXPECT_EQ(OttieniSerieCompleta(c.abbreviation), c.back) << c.name;
    }
    // The blank that ends "World Cup " is its tenth character and counts: without it the label is
    // unknown. "Uefa Champ" is the plain cut of a name whose short form is "Champ. L.", so it is
    // unknown too.
    EXPECT_EQ(OttieniSerieCompleta("World Cup"), "");
    EXPECT_EQ(OttieniSerieCompleta("Uefa Champ"), "");
    EXPECT_TRUE(is_cup_label("Champ. L."));
    // Longer than the ten character abbreviation but beginning with it, blank included, and still
    // taken as a cup; the nine characters of the next line are not.
    EXPECT_TRUE(is_cup_label("World Cup Qualif"));
    EXPECT_FALSE(is_cup_label("World Cup"));
    EXPECT_FALSE(is_cup_label("Ita - A"));
}

// Labels must match exactly in case and blanks, as "ita - a" and "Ita-A" show. A league's short
// name is not accepted in place of its label where the two differ, as with "Fra - Le Championnat".
TEST(LabelLookups, league_grid_labels_to_short_names)
{
    struct Case {
        const char* label;
        const char* short_name;
    } cases[] = {
        {"Ita - A", "Ita - A"},          {"Fra - Cham", "Fra - Le Championnat"}, {"Eng - D.1", "Eng - Division one"},
        {"Fin - Veik.", "Fin - VeikkaUsliiga"}, {"Gal - I.L.", "Gal - Premier League"}, {"Rom - Liga I", "Rom - Liga I"},
        {"ita - a", ""},                 {"Ita-A", ""},                          {"Fra - Le Championnat", ""},
        {"Rom - Liga", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OttieniSerieCompleta(c.label), c.short_name) << c.label;

    int same = 0;
    for (const LeagueEntry& e : league_catalogue()) {
        // Comparing addresses proves that the label leads back to this very entry, so two entries
        // sharing one label would fail here.
        EXPECT_EQ(league_of_grid_label(e.grid_label, false), &e);
        if (e.grid_label == e.short_name) ++same;
    }
    // Counts the leagues whose label is already their short name, such as "Ita - A". A change to
    // the catalogue's labels or short names may have to change this number.
    EXPECT_EQ(same, 9);
    // The date lookups' three second forms.
    EXPECT_EQ(league_of_grid_label("Rom - Liga", true)->slot, 32);
    // These second forms are ten characters long and are asked for with the flag set to true. The
    // table above shows that "Rom - Liga" without it gives no league, while "Rom - Liga I" does.
    EXPECT_EQ(league_of_grid_label("Cro - 1.NH", true)->slot, 36);
    EXPECT_EQ(league_of_grid_label("Pol - Ekst", true)->slot, 38);
}

// Without team names to go by, the text is cut at its first "-", which is wrong for a home team
// with a hyphen in its name. The next test covers the forms that are given the names.
TEST(MatchTexts, split_grid_form_and_name_rule)
{
    EXPECT_EQ(split_match_text("Saint-Etienne-Lyon").home, "Saint");
    EXPECT_EQ(split_match_text("Saint-Etienne-Lyon").away, "Etienne-Lyon");
    // More than 15 characters are cut to 14 and a dot, so the result is 15 long: the 17 of
    // "Borussia Dortmund" become "Borussia Dortm" and the dot.
    EXPECT_EQ(grid_form("Borussia Dortmund"), "Borussia Dortm.");
    EXPECT_EQ(grid_form("Borussia Dortmu"), "Borussia Dortmu");  // 15 characters: whole
    // The ü counts as one character: "Bayern München" is 14 characters, though it takes more bytes
    // than that in UTF-8.
    EXPECT_EQ(grid_form("Bayern München 1900"), "Bayern München.");
    EXPECT_TRUE(team_text_matches("Borussia Dortm.", std::string("Borussia Dortmund")));
    // A shortened text matches a name that begins with it, in the same case. An empty text
    // therefore matches "Milan", while a missing name matches nothing, so a caller must not take
    // an empty text for a real team.
    EXPECT_TRUE(team_text_matches("Inter", std::string("Internazionale")));
    EXPECT_FALSE(team_text_matches("inter", std::string("Internazionale")));
    EXPECT_FALSE(team_text_matches("Inter", std::nullopt));
    EXPECT_TRUE(team_text_matches("", std::string("Milan")));
}

// Takes the hyphenated names of a real season and checks that joining two teams and splitting them
// again gives the same two teams, with the names given directly, through a predicate, and in the
// cut forms of the grid.
TEST(MatchTexts, hyphenated_real_team_names_split_where_the_two_names_meet)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2014-15/fr.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const MatchDay& day : season.match_days)
        for (const Match& m : day.matches)
            if (m.home_team && m.away_team) pairs.emplace_back(*m.home_team, *m.away_team);
    // Answers whether the two names met as home and away in this season. A cut at the wrong
    // hyphen, such as "AS Saint" and "Étienne-FC Lorient", yields a pair that is not in the list,
    // so the splitter can tell it from the right one.
    const KnownTeams in_season = [&](std::string_view h, std::string_view a) {
        for (const auto& [home, away] : pairs)
            if (h == home && a == away) return true;
        return false;
    };
    int hyphenated = 0;
    for (const auto& [home, away] : pairs) {
        if (home.find('-') == std::string::npos && away.find('-') == std::string::npos) continue;
        ++hyphenated;
        const std::string text = home + "-" + away;
        SCOPED_TRACE(text);
        const MatchText by_names = split_match_text(text, home, away);
        EXPECT_EQ(by_names.home, home);
        EXPECT_EQ(by_names.away, away);
        const MatchText by_season = split_match_text(text, in_season);
        EXPECT_EQ(by_season.home, home);
        EXPECT_EQ(by_season.away, away);
        // The grid's forms of the same names.
        const MatchText grid = split_match_text(grid_form(home) + "-" + grid_form(away), home, away);
        // The splitter was given the full names while the text holds their cut forms, so it must
        // recognise a team by either; what it returns is the text's form, not the full name.
        EXPECT_EQ(grid.home, grid_form(home));
        EXPECT_EQ(grid.away, grid_form(away));
    }
    // Paris Saint-Germain and AS Saint-Étienne: 38 matches each, 2 between them.
    EXPECT_EQ(hyphenated, 74);

    struct Case {
        const char* text;
        const char* home;
        const char* away;
        const char* want_home;
        const char* want_away;
    };
    // Both names must fit the text. With "Olympique Lyonnais" and "FC Lorient" the away name fits
    // and the home name does not, so the cut falls back to the first hyphen. A text without a
    // hyphen is all home team and leaves the away side empty.
    const Case cases[] = {
        {"Paris Saint-Germain FC-Olympique de Marseille", "Paris Saint-Germain FC", "Olympique de Marseille",
         "Paris Saint-Germain FC", "Olympique de Marseille"},
        {"AS Saint-Étienne-Paris Saint-Germain", "AS Saint-Étienne", "Paris Saint-Germain", "AS Saint-Étienne",
         "Paris Saint-Germain"},
        {"Paris Saint-Germain (FRA)-FC Porto (POR)", "Paris Saint-Germain (FRA)", "FC Porto (POR)",
         "Paris Saint-Germain (FRA)", "FC Porto (POR)"},
        // Names unknown, or not the text's: the first "-".
        {"AS Saint-Étienne-FC Lorient", "", "", "AS Saint", "Étienne-FC Lorient"},
        {"AS Saint-Étienne-FC Lorient", "Olympique Lyonnais", "FC Lorient", "AS Saint", "Étienne-FC Lorient"},
        {"Lille", "Lille", "", "Lille", ""},
    };
    for (const Case& c : cases) {
        const MatchText t = split_match_text(c.text, c.home, c.away);
        EXPECT_EQ(t.home, c.want_home) << c.text;
        EXPECT_EQ(t.away, c.want_away) << c.text;
    }
}

// Gives each test an empty folder of its own. The path ends in a slash, as the archive functions
// are handed it here, while dir.path() is used to join file names.
struct LookupFixture : ::testing::Test {
    qd::test::TempDir dir;
    std::string folder() const { return dir.str() + "/"; }
};

TEST_F(LookupFixture, league_date_prefers_a_meeting_less_than_seven_days_from_the_analysis)
{
    // Milan-Inter meets twice in one season: match days 1 and 5.
    make_league(folder(), "A", "2011/2012",
                {{played("Milan", "Inter", "1", "0", "0", "0", {2011, 9, 10}),
                  played("Borussia Dortmund", "Roma", "2", "2", "1", "1", {2011, 9, 11})},
                 {}, {}, {},
                 {played("Milan", "Inter", "2", "1", "1", "1", {2012, 1, 20})}});
    // An older season of the same league with the same pair, so a lookup that reads the wrong
    // archive gives 12/09/2010 and is caught.
    make_league(folder(), "A", "2010/2011", {{played("Milan", "Inter", "0", "0", "0", "0", {2010, 9, 12})}});
    rebuild_catalogue_lists(folder());
    ArchiveLookups lk(folder());

    struct Case {
        Date analysis;
        const char* date;
    } cases[] = {
        {{2012, 1, 14}, "20/01/2012"},  // 6 days before the later meeting
        {{2012, 1, 26}, "20/01/2012"},  // 6 days after
        {{2012, 1, 13}, "10/09/2011"},  // exactly 7: the earlier match day
        {{2012, 1, 27}, "10/09/2011"},
        {{2011, 9, 12}, "10/09/2011"},
        {{2013, 5, 5}, "10/09/2011"},
    };
    // A meeting counts as near when it is fewer than seven days before or after the analysis date.
    // From 14 January to the 20th are 6 days, so that meeting wins; from the 13th they are 7, and
    // the answer falls back to the first meeting of the season, even when the analysis is long
    // after both, as in May 2013.
    for (const Case& c : cases) {
        EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter", {LeagueDateCopy::Betting, "2011/2012", c.analysis}), c.date)
            << qd::rt::format_dmy(c.analysis);
    }
    // The betting copy reads the chooser's season only; the decomposition copy the newest archive.
    EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter", {LeagueDateCopy::Betting, "2010/2011", Date{2010, 9, 12}}),
              "12/09/2010");
    // With neither a season nor an archive named, the betting copy finds nothing, although a
    // meeting falls on the very day of the analysis.
    EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter", {LeagueDateCopy::Betting, "", Date{2012, 1, 20}}), "");
    // The archive the search read the matches from names the season, in
    // any case of its letters; an archive of another league gives none.
    {
        std::string older, newer;
        const auto listed = qd::archives::read_league_list(folder());
        ASSERT_TRUE(listed.has_value());
        // Sorts the two listed archives by season, because their file names are chosen at creation
        // and the test does not assume them.
        for (const auto& r : *listed)
            (r.desc.stagione == std::optional<std::string>("2010/2011") ? older : newer) = r.file_name;
        ASSERT_FALSE(older.empty());
        std::string upper = older;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const std::string& file : {older, upper})
            EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter",
                                     {LeagueDateCopy::Betting, "2011/2012", Date{2012, 1, 20}, file}),
                      "12/09/2010") << file;
        // The reverse check: the named archive wins over the chooser's older season too, and the
        // analysis date then picks the meeting of 20 January.
        EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter", {LeagueDateCopy::Betting, "2010/2011", Date{2012, 1, 20}, newer}),
                  "20/01/2012");
    }
    // With no analysis date this copy gives the later of the two meetings, not the first one that
    // the betting copy falls back to.
    EXPECT_EQ(lk.ottienidata("Ita - A", "Milan-Inter", {LeagueDateCopy::Decomposition, "", std::nullopt}),
              "20/01/2012");
    // Two ways to get an empty answer instead of an error: a league that has no archive in the
    // folder, and a cup's label given to the league lookup.
    EXPECT_EQ(lk.ottienidata("Ita - B", "Milan-Inter", {LeagueDateCopy::Betting, "2011/2012", Date{2012, 1, 20}}), "");
    EXPECT_EQ(lk.ottienidata("C. Uefa", "Milan-Inter", {LeagueDateCopy::Betting, "2011/2012", Date{2012, 1, 20}}), "");

    // Shortened names: the grid form in both copies, a 10-character cut, and a
    // shorter cut only in the decomposition copy.
    const LeagueDateQuery bet{LeagueDateCopy::Betting, "2011/2012", Date{2011, 9, 11}};
    const LeagueDateQuery dec{LeagueDateCopy::Decomposition, "", Date{2011, 9, 11}};
    EXPECT_EQ(lk.ottienidata("Ita - A", "Borussia Dortm.-Roma", bet), "11/09/2011");
    // "Borussia D" has ten characters and "Borussia Do" eleven. The betting copy finds neither,
    // although the match is on the analysis date itself; the decomposition copy finds the first.
    EXPECT_EQ(lk.ottienidata("Ita - A", "Borussia D-Roma", bet), "");
    EXPECT_EQ(lk.ottienidata("Ita - A", "Borussia D-Roma", dec), "11/09/2011");
    EXPECT_EQ(lk.ottienidata("Ita - A", "Borussia Do-Roma", bet), "");
}

// A match known by its row is dated by its own meeting: its league's match
// day, its cup meeting's date; never by another meeting of the same teams nor
// by a pair whose first ten characters look alike (Fulham - Manchester City
// is not Fulham - Manchester United).
TEST_F(LookupFixture, a_match_known_by_its_row_is_dated_by_its_own_meeting)
{
    // The pairs are chosen to be confused: Milan - Inter is on match days 1 and 3, and both of
    // Fulham's opponents share the ten characters "Manchester". Roma - Fulham on match day 3 has
    // no date at all.
    const std::string league =
        make_league(folder(), "A", "2024/2025",
                    {{played("Milan", "Inter", "1", "0", "0", "0", {2024, 9, 10}),
                      played("Fulham FC", "Manchester United FC", "0", "1", "0", "0", {2024, 9, 11})},
                     {played("Fulham FC", "Manchester City FC", "0", "2", "0", "1", {2025, 5, 25}),
                      played("Borussia Dortmund", "Roma", "2", "2", "1", "1", {2025, 5, 25})},
                     {unplayed("Milan", "Inter", {2025, 1, 20}), Match{"Roma", "Fulham FC", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}}});
    const std::string cup = create_cup_archive(folder(), "Uefa Champions League", "2012/2013");
    {
        auto cup_match = [](Date d, const char* a, const char* b) {
            CupMatch x;
            x.date = d;
            x.cells[0] = a;
            x.cells[1] = b;
            return x;
        };
        auto db = qd::db::Database::open(dir.path() / cup);
        // Two meetings with Dortmund at home and one with Madrid at home, so the order of the
        // teams decides whether a pair is met twice or once.
        add_cup_matches(db, {cup_match({2012, 10, 24}, "Borussia Dortmund (GER)", "Real Madrid (ESP)"),
                             cup_match({2013, 4, 24}, "Borussia Dortmund (GER)", "Real Madrid (ESP)"),
                             cup_match({2012, 11, 6}, "Real Madrid (ESP)", "Borussia Dortmund (GER)")});
    }
    rebuild_catalogue_lists(folder());
    refresh_archive_list(folder(), ArchiveKind::Cup);
    ArchiveLookups lk(folder());

    struct Case {
        const char* what;
        MatchRow row;
        const char* date;
    };
    const std::optional<Date> none;
    // A league row is found by archive, match day and teams; a cup row has match day 0 and is told
    // apart by its date. Without that date a cup pair is dated when it met once, and left empty
    // when it met twice, since either date could be wrong. The teams may be in the grid's cut
    // form, "Real Madrid (E." for "Real Madrid (ESP)", or be read from the match text when the
    // names are empty.
    const Case cases[] = {
        {"a pair met twice: match day 1", {league, 1, none, "Milan", "Inter"}, "10/09/2024"},
        {"a pair met twice: match day 3", {league, 3, none, "Milan", "Inter"}, "20/01/2025"},
        {"ten characters alike", {league, 2, none, "Fulham FC", "Manchester City FC"}, "25/05/2025"},
        {"the other of them", {league, 1, none, "Fulham FC", "Manchester United FC"}, "11/09/2024"},
        {"names as the grid cuts them", {league, 2, none, "Borussia Dortm.", "Roma"}, "25/05/2025"},
        {"names unknown: the match text", {league, 2, none, "", "", "Borussia Dortm.-Roma"}, "25/05/2025"},
        {"not on its match day", {league, 2, none, "Milan", "Inter"}, ""},
        {"home and away swapped", {league, 1, none, "Inter", "Milan"}, ""},
        {"a match without date", {league, 3, none, "Roma", "Fulham FC"}, ""},
        {"a match day the league lacks", {league, 9, none, "Milan", "Inter"}, ""},
        {"an archive that is not there", {"ca0099.mdb", 1, none, "Milan", "Inter"}, ""},
        {"a cup meeting: its own date", {cup, 0, Date{2012, 10, 24}, "Borussia Dortmund (GER)", "Real Madrid (ESP)"},
         "24/10/2012"},
        {"the semi-final of the same pair", {cup, 0, Date{2013, 4, 24}, "Borussia Dortm.", "Real Madrid (E."},
         "24/04/2013"},
        {"a cup pair met once, no date known", {cup, 0, none, "Real Madrid (E.", "Borussia Dortm."}, "06/11/2012"},
        {"a cup pair met twice, no date known: none", {cup, 0, none, "Borussia Dortm.", "Real Madrid (E."}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lk.match_date(c.row), c.date) << c.what;
}

// The label picks the competition, the newest season's archive is read, and the latest dated
// meeting in it is the answer. Each empty answer below has its own cause: the teams swapped, or no
// archive of that cup.
TEST_F(LookupFixture, cup_date_is_the_newest_dated_meeting_in_the_newest_archive)
{
    const std::string old = create_cup_archive(folder(), "Uefa Champions League", "2010/2011");
    const std::string cur = create_cup_archive(folder(), "Uefa Champions League", "2011/2012");
    // A cup of the user's own naming, outside the known short forms, so its label is the first ten
    // characters, "Trofeo di " with its blank.
    const std::string own = create_cup_archive(folder(), "Trofeo di Primavera", "2011/2012");
    auto add = [&](const std::string& file, std::vector<CupMatch> ms) {
        auto db = qd::db::Database::open(dir.path() / file);
        add_cup_matches(db, ms);
    };
    auto m = [](std::optional<Date> d, const char* a, const char* b) {
        CupMatch x;
        x.date = d;
        x.cells[0] = a;
        x.cells[1] = b;
        return x;
    };
    add(old, {m(Date{2011, 3, 1}, "Milan", "Ajax")});
    // The two dated meetings are six months apart and the third has no date: a missing date must
    // not win over the real ones.
    add(cur, {m(Date{2011, 9, 14}, "Milan", "Ajax"), m(Date{2012, 3, 12}, "Milan", "Ajax"),
              m(std::nullopt, "Milan", "Ajax"), m(Date{2012, 2, 1}, "Manchester United", "Basel")});
    add(own, {m(Date{2012, 4, 2}, "Lecco", "Como")});
    refresh_archive_list(folder(), ArchiveKind::Cup);
    ArchiveLookups lk(folder());
    EXPECT_EQ(lk.ottienidata2("Champ. L.", "Milan-Ajax"), "12/03/2012");
    // Both names are shortened here: "Manchester" and "Bas" match by the beginnings of "Manchester
    // United" and "Basel".
    EXPECT_EQ(lk.ottienidata2("Champ. L.", "Manchester-Bas"), "01/02/2012");
    EXPECT_EQ(lk.ottienidata2("Champ. L.", "Ajax-Milan"), "");
    EXPECT_EQ(lk.ottienidata2("Trofeo di ", "Lecco-Como"), "02/04/2012");
    EXPECT_EQ(lk.ottienidata2("C. Uefa", "Milan-Ajax"), "");

    // A change to the archive is seen by the next call.
    {
        auto db = qd::db::Database::open(dir.path() / cur);
        // The same lk is asked again after this delete, so an answer kept from the earlier call
        // would show as 12/03/2012. With that meeting gone, the September one is the latest dated.
        db.execute("DELETE FROM archivio WHERE data = ?", {qd::db::Value(Date{2012, 3, 12})});
    }
    EXPECT_EQ(lk.ottienidata2("Champ. L.", "Milan-Ajax"), "14/09/2011");
}

// The home grid lists the home matches of the first team, the away grid the away matches of the
// second. Each row has the half time score before the full time one, with a colour for each,
// judged from the side of the team its grid is about.
TEST_F(LookupFixture, home_and_away_results_colours_and_exclusions)
{
    make_league(folder(), "A", "2011/2012",
                {{played("Milan", "Inter", "2", "1", "1", "1", {2011, 9, 10}),
                  played("Roma", "Lazio", "10", "9", std::nullopt, std::nullopt, {2011, 9, 11})},
                 {played("Lazio", "Milan", "1", "3", "0", "2", {2011, 9, 17}),
                  played("Inter", "Roma", "0", "0", "0", "0", {2011, 9, 18})},
                 {unplayed("Milan", "Roma", {2011, 9, 24}), played("Lazio", "Inter", "0", "2", "0", "1", {2011, 9, 25})},
                 {played("Milan", "Lazio", "0", "1", "0", "0", {2012, 1, 27}),
                  played("Roma", "Inter", "1", "1", "1", "0", {2012, 1, 28})}});
    make_league(folder(), "A", "2010/2011", {{played("Milan", "Roma", "4", "0", "2", "0", {2010, 9, 12})}});
    rebuild_catalogue_lists(folder());
    ArchiveLookups lk(folder());
    using C = ResultColour;

    // The date and the 2 shut out the matches from 25 to 27 January, both ends included: Milan -
    // Lazio on the 27th goes, Roma - Inter on the 28th stays.
    HomeAwaySettings s{false, "2011/2012", false, Date{2012, 1, 25}, 2};
    HomeAwayResults r = lk.ottieniGOL("Ita - A", "Milan-Inter", s);
    ASSERT_TRUE(r.archive_found);
    // Home: the unplayed match and the one inside 25..27 January are left out.
    EXPECT_EQ(r.home, (std::vector<HomeAwayRow>{{"10/09/11", "Milan-Inter", "1-1", "2-1", C::Green, C::Green}}));
    // The same 2-1 that is green for Milan is salmon for Inter. Roma - Inter shows the two colours
    // are independent: behind 0-1 at the interval from Inter's side, level at the end.
    EXPECT_EQ(r.away, (std::vector<HomeAwayRow>{{"10/09/11", "Milan-Inter", "1-1", "2-1", C::Green, C::Salmon},
                                                {"25/09/11", "Lazio-Inter", "0-1", "0-2", C::Green, C::Green},
                                                {"28/01/12", "Roma-Inter", "1-0", "1-1", C::Salmon, C::Green}}));

    // Ten goals to nine compare as numbers; no half-time score is salmon.
    r = lk.ottieniGOL("Ita - A", "Roma-Lazio", s);
    // Roma's home matches are the one with Lazio and the one with Inter on the 28th. Lazio has a
    // single away row, because its match in Milan falls on the excluded 27th.
    ASSERT_EQ(r.home.size(), 2u);
    EXPECT_EQ(r.home[0], (HomeAwayRow{"11/09/11", "Roma-Lazio", "-", "10-9", C::Salmon, C::Green}));
    ASSERT_EQ(r.away.size(), 1u);
    EXPECT_EQ(r.away[0].full_time_colour, C::Salmon);

    // Only the match in question: the same meetings in both grids.
    s.only_this_match = true;
    r = lk.ottieniGOL("Ita - A", "Milan-Inter", s);
    ASSERT_EQ(r.home.size(), 1u);
    ASSERT_EQ(r.away.size(), 1u);
    EXPECT_EQ(r.away[0].teams, "Milan-Inter");

    // The previous season and a missing archive.
    r = lk.ottieniGOL("Ita - A", "Milan-Roma", {true, "2011/2012", false, Date{2012, 1, 25}, 2});
    ASSERT_EQ(r.home.size(), 1u);
    EXPECT_EQ(r.home[0].date, "12/09/10");
    r = lk.ottieniGOL("Ita - B", "Milan-Roma", s);
    // Tells a league without an archive from one whose archive has no matching rows; the grids are
    // empty in the first case as well.
    EXPECT_FALSE(r.archive_found);
    EXPECT_TRUE(r.home.empty());
}

TEST_F(LookupFixture, dates_and_results_of_hyphenated_teams_are_found_by_their_names)
{
    // Hyphenated teams appear both at home and away, so a cut at the first hyphen would spoil
    // either side of the text. For "Paris Saint-Germain FC-Olympique Lyonnais SASP" it would give
    // an away team beginning with "Germain".
    make_league(folder(), "A", "2014/2015",
                {{played("Paris Saint-Germain", "Olympique Lyonnais", "1", "1", "0", "1", {2014, 10, 5}),
                  played("AS Saint-Étienne", "FC Lorient", "1", "0", "1", "0", {2014, 10, 4})},
                 {played("FC Lorient", "Paris Saint-Germain", "1", "2", "0", "1", {2014, 10, 18}),
                  played("Olympique Lyonnais", "AS Saint-Étienne", "2", "2", "1", "0", {2014, 10, 19})}});
    rebuild_catalogue_lists(folder());
    ArchiveLookups lk(folder());
    // The grid's longer names meet the archive's by their first ten characters
    // only when the text is cut between the two teams.
    const LeagueDateQuery bet{LeagueDateCopy::Betting, "2014/2015", Date{2014, 10, 5}};
    EXPECT_EQ(lk.ottienidata("Ita - A", "Paris Saint-Germain FC-Olympique Lyonnais SASP", bet), "05/10/2014");
    EXPECT_EQ(lk.ottienidata("Ita - A", "AS Saint-Étienne Loire-FC Lorient Bretagne", bet), "04/10/2014");
    // Both teams are in the archive, but they do not meet in these two match days, so finding the
    // names is not enough to give a date.
    EXPECT_EQ(lk.ottienidata("Ita - A", "Paris Saint-Germain-AS Saint-Étienne", bet), "");

    // No date and no number of days means that no match is shut out; the third setting keeps just
    // the match in question, which then fills one row in each grid.
    HomeAwaySettings s{false, "2014/2015", true, std::nullopt, std::nullopt};
    HomeAwayResults r = lk.ottieniGOL("Ita - A", "AS Saint-Étienne-FC Lorient", s);
    ASSERT_EQ(r.home.size(), 1u);
    EXPECT_EQ(r.home[0].teams, "AS Saint-Étienne-FC Lorient");
    ASSERT_EQ(r.away.size(), 1u);
    EXPECT_EQ(r.away[0].teams, "AS Saint-Étienne-FC Lorient");
}

TEST(ResultColours, table)
{
    using C = ResultColour;
    // Green means that the side did not lose, so a draw is green for both; a missing score is
    // salmon whichever side lacks it. "10" against "9" must be compared as numbers, since as text
    // "10" comes first. Cells that are not numbers still get a colour: "b" against "a" is green
    // for the home side.
    struct Case {
        Cell h, a;
        bool home_side;
        C colour;
    } cases[] = {
        {"2", "1", true, C::Green},   {"2", "1", false, C::Salmon}, {"1", "1", true, C::Green},
        {"1", "1", false, C::Green},  {"10", "9", true, C::Green},  {"10", "9", false, C::Salmon},
        {std::nullopt, "1", true, C::Salmon}, {"1", std::nullopt, false, C::Salmon}, {"b", "a", true, C::Green},
    };
    for (const Case& c : cases) EXPECT_EQ(result_colour(c.h, c.a, c.home_side), c.colour);
}

// Finds the match day to propose and says whether the tick is to be set, cleared or left alone.
TEST_F(LookupFixture, first_match_day_without_full_time_results)
{
    using T = FirstOpenMatchDay::Tick;
    const Date d{2011, 9, 10};
    const std::string none = make_league(folder(), "A", "2011/2012", {{}, {}});
    // Match days 1 and 2 hold one played match each, though four teams could play two. A match
    // that was not entered does not keep a day open; match day 3 is the first with a match lacking
    // its full time score.
    const std::string half = make_league(folder(), "B", "2011/2012",
                                         {{played("Milan", "Inter", "1", "0", "0", "0", d)},
                                          {played("Roma", "Lazio", "2", "2", "1", "1", d)},
                                          {unplayed("Milan", "Roma", d)}});
    const std::string all = make_league(folder(), "C-A", "2011/2012",
                                        {{played("Milan", "Inter", "1", "0", "0", "0", d),
                                          played("Roma", "Lazio", "2", "2", "1", "1", d)}});
    // The league editor stores an emptied cell as one blank.
    const std::string blanks = make_league(folder(), "C-B", "2011/2012",
                                           {{played("Milan", "Inter", "1", "0", "0", "0", d)},
                                            {played("Roma", "Lazio", " ", " ", " ", " ", d),
                                             played("Milan", "Lazio", " ", " ", " ", " ", d)}});
    struct Case {
        std::string file;
        int day;
        // With every stored match played, the answer is the last day of a double round of four
        // teams, 2 * 4 - 2 = 6, although this archive was created with one match day. An archive
        // that is not there and a name that leads out of the folder both give match day 1 and
        // leave the tick as it was.
        T tick;
    } cases[] = {{none, 1, T::Ticked}, {half, 3, T::Ticked}, {all, 2 * 4 - 2, T::Unticked},
                 {blanks, 2, T::Ticked}, {"ca9999.mdb", 1, T::Unchanged}, {"../x.mdb", 1, T::Unchanged}};
    for (const Case& c : cases) {
        // The 4 is the number of teams, from which the last match day is worked out when no open
        // day is found.
        const FirstOpenMatchDay r = ind_ult_giorn(folder(), c.file, 4);
        EXPECT_EQ(r.match_day, c.day) << c.file;
        EXPECT_EQ(r.tick, c.tick) << c.file;
    }
}
