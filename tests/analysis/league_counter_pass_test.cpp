// The league counter pass: which match days and matches are walked, the
// date and "match in question" filters, the accumulation over seasons, the
// rows credited, and agreement with the league window's standings on real
// seasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "analysis/league_counter_pass.h"
#include "archives/standings.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::analysis;
using qd::archives::Cell;
using qd::archives::Match;
using qd::archives::MatchDay;
using qd::rt::Date;

namespace {

// Scores are given as text, as the archive cells hold them. Half time and date are absent unless
// passed, which lets a test leave out just the part it needs missing.
Match match(const char* home, const char* away, Cell fh, Cell fa, Cell hh = std::nullopt, Cell ha = std::nullopt,
            std::optional<Date> date = std::nullopt)
{
    Match m;
    m.home_team = home;
    m.away_team = away;
    m.ft_home = std::move(fh);
    m.ft_away = std::move(fa);
    m.ht_home = std::move(hh);
    m.ht_away = std::move(ha);
    m.date = date;
    return m;
}

// A league of four clubs over its six match days, a week apart from
// 05/09/2021; day 6 is not played yet.
std::vector<MatchDay> small_league()
{
    // The step goes through serial day numbers so that weeks carry over the end of the month: day
    // 3 is 19/09 and day 5 is 03/10.
    auto d = [](int day) { return std::optional<Date>(qd::rt::from_serial(qd::rt::to_serial({2021, 9, 5}) + 7 * (day - 1))); };
    // The unplayed day holds blanks and dashes instead of missing cells. Its matches are still
    // walked and counted as matches, but they give no points.
    return {
        {1, {match("Alfa", "Beta", "2", "1", "1", "0", d(1)), match("Gamma", "Delta", "0", "0", "0", "0", d(1))}},
        {2, {match("Beta", "Gamma", "1", "1", "0", "1", d(2)), match("Delta", "Alfa", "0", "3", "0", "2", d(2))}},
        {3, {match("Alfa", "Gamma", "1", "0", "0", "0", d(3)), match("Beta", "Delta", "2", "2", "1", "1", d(3))}},
        {4, {match("Beta", "Alfa", "0", "1", "0", "0", d(4)), match("Delta", "Gamma", "1", "2", "1", "0", d(4))}},
        {5, {match("Gamma", "Beta", "3", "0", "2", "0", d(5)), match("Alfa", "Delta", "2", "2", "1", "2", d(5))}},
        {6, {match("Gamma", "Alfa", " ", " ", " ", " ", d(6)), match("Delta", "Beta", "-", "-", "-", "-", d(6))}},
    };
}

// The team count sets how many matches a day has; it is not checked here against the clubs named
// in the days. One test passes 4 for days that name six clubs but hold two matches each.
SeasonCalendar calendar_of(int teams, const std::vector<MatchDay>& days)
{
    return SeasonCalendar::from_match_days(teams, days);
}

// The table of an analysis of match day 1 of the small league.
CounterTable small_table()
{
    // The side given with a club decides which of its matches the venue counters take: Alfa's
    // count its home matches, Beta's its away matches.
    CounterTable t;
    t.add_club("Alfa", Side::Home);
    t.add_club("Beta", Side::Away);
    t.add_club("Gamma", Side::Home);
    t.add_club("Delta", Side::Away);
    return t;
}

// The name has to be in the table, since the found row is dereferenced at once. For a club listed
// twice this gives its first row only.
const TeamCounters& of(const CounterTable& t, const std::string& name) { return t.find_first(name)->counters; }

bool unchanged(const CounterTable& a, const CounterTable& b)
{
    // Only the counters are compared, row by row; club names and sides are not looked at.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].counters == b[i].counters)) return false;
    return a.size() == b.size();
}

// Both flags are needed before any match can count under this filter. The test of the first season
// takes the result and turns later_season off again.
SeasonFilters later_season_filters(std::vector<AnalysedMatch> analysed)
{
    SeasonFilters f;
    f.match_in_question = true;
    f.later_season = true;
    f.analysed = std::move(analysed);
    return f;
}

}  // namespace

// The result is an exclusive limit: the walk takes the days below it. That is why a season of 38
// days gives 39.
TEST(CounterPass, upper_match_day_from_the_chosen_day_or_the_season_own_team_count)
{
    struct Case {
        const char* name;
        int season_number;
        const char* chosen;
        int teams;
        std::int64_t expected;
    };
    // For the newest season the text decides, and a text that is not a number reads as 0. For an
    // older one the text is ignored and the club count, rounded up to even, gives the days: 17
    // clubs count as 18, so 2 * 17 = 34 days and a limit of 35.
    const Case cases[] = {
        {"newest season: the chosen day", 1, "12", 20, 12},
        {"newest season, day 1", 1, "1", 20, 1},
        {"newest season, a text that is not a number", 1, "abc", 20, 0},
        {"newest season, empty box", 1, "", 20, 0},
        {"older season of 20 clubs: days 1..38", 2, "12", 20, 39},
        {"older season of 22 clubs: days 1..42", 2, "12", 22, 43},
        {"older season of 19 clubs: one rests each day, days 1..38", 2, "12", 19, 39},
        {"older season of 17 clubs: days 1..34", 3, "", 17, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(upper_match_day(c.season_number, c.chosen, c.teams), c.expected);
    }
}

TEST(CounterPass, chosen_day_one_or_a_day_that_is_not_a_number_walks_nothing)
{
    // A limit of 1 leaves no day below it, and the unreadable texts give 0, so these inputs end in
    // the same empty walk.
    const SeasonCalendar cal = calendar_of(4, small_league());
    for (const char* chosen : {"1", "abc", "0", ""}) {
        SCOPED_TRACE(chosen);
        CounterTable t = small_table();
        // The progress callback fails the test if it runs at all, so an empty walk must not report
        // even a first step.
        const CounterPassResult r =
            walk_league_season(cal, upper_match_day(1, chosen, 4), {}, {}, t, [](auto, auto) { FAIL(); });
        EXPECT_TRUE(unchanged(t, small_table()));
        EXPECT_FALSE(r.half_time_data_flag);
        EXPECT_EQ(r.walked_matches, 0);
    }
}

TEST(CounterPass, walks_the_match_days_before_the_chosen_one_and_reports_progress)
{
    const SeasonCalendar cal = calendar_of(4, small_league());
    CounterTable t = small_table();
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    // Passing "4" gives the limit 4, so days 1 to 3 are walked with two matches each.
    const CounterPassResult r = walk_league_season(cal, upper_match_day(1, "4", 4), {}, {}, t,
                                                   [&](std::int64_t done, std::int64_t total) {
                                                       progress.emplace_back(done, total);
                                                   });
    EXPECT_EQ(r.walked_matches, 6);  // days 1..3
    EXPECT_EQ(r.progress_total, 6);
    // Progress is reported once per match, not once per day, and the last call has done equal to
    // the total.
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>{6, 6}));
    EXPECT_TRUE(r.half_time_data_flag);
    // Alfa (analysed at home): home 2-1, away 3-0, home 1-0.
    const TeamCounters& alfa = of(t, "Alfa");
    // Three wins make 9 points, the away win included: this counter does not depend on the side
    // the club is analysed on.
    EXPECT_EQ(alfa.raw(1), 9);
    EXPECT_EQ(alfa.raw(8), 2);
    EXPECT_EQ(alfa.raw(13), 1);
    // Counter 95 takes only the matches at the analysed venue, here the two at home, while 112
    // takes all three.
    EXPECT_EQ(alfa.raw(95), 2);
    EXPECT_EQ(alfa.raw(112), 3);
    EXPECT_EQ(alfa.raw(105), 0);  // no opponent scored more than 2
    EXPECT_EQ(alfa.raw(104), 1);  // its own 3 goals away count from its home point of view
    // Delta (analysed away): drew 0-0 away, lost 0-3 at home, drew 2-2 away.
    const TeamCounters& delta = of(t, "Delta");
    // Two draws and a defeat make 2 points.
    EXPECT_EQ(delta.raw(1), 2);
    EXPECT_EQ(delta.raw(95), 2);
    EXPECT_EQ(delta.raw(22), 2);  // 0-0 / 0-0 and 1-1 / 2-2
    EXPECT_EQ(delta.raw(59), 1);  // 2-2
    // The home defeat is credited although Delta is analysed away, because this counter follows
    // where the match was played and not the side of the row.
    EXPECT_EQ(delta.raw(10), 1);
}

TEST(CounterPass, two_seasons_accumulate_while_the_half_time_flag_tells_the_last_pass_only)
{
    std::vector<MatchDay> without_half_time = small_league();
    // Only the half-time cells are emptied, so the second pass sees the same full-time results as
    // the first.
    for (MatchDay& d : without_half_time)
        for (Match& m : d.matches) m.ht_home = m.ht_away = std::nullopt;
    // One table goes through both passes. The walk adds to what it finds and does not reset the
    // rows, which is what makes seasons accumulate.
    CounterTable t = small_table();
    // The limit 7 lies past the last day, so the unplayed day 6 is walked as well.
    const CounterPassResult first = walk_league_season(calendar_of(4, small_league()), 7, {}, {}, t);
    EXPECT_TRUE(first.half_time_data_flag);
    const std::int64_t after_first = of(t, "Beta").raw(95);
    const CounterPassResult second = walk_league_season(calendar_of(4, without_half_time), 7, {}, {}, t);
    EXPECT_FALSE(second.half_time_data_flag);
    // Beta's away matches are on days 1, 5 and 6. The one on day 6 has no result and still counts.
    EXPECT_EQ(after_first, 3);
    EXPECT_EQ(of(t, "Beta").raw(95), 6);
    // Six match days in each of two seasons, unplayed matches included.
    EXPECT_EQ(of(t, "Beta").raw(112), 12);
    // Gamma's season is draw, draw, defeat, win, win, which gives 1 + 1 + 0 + 3 + 3 = 8 points;
    // the unplayed day adds none.
    EXPECT_EQ(of(t, "Gamma").raw(1), 2 * 8);
}

TEST(CounterPass, by_date_only_matches_strictly_before_the_analysis_date_count)
{
    std::vector<MatchDay> days = small_league();
    days[1].matches[1].date = std::nullopt;  // Delta - Alfa without a date
    const SeasonCalendar cal = calendar_of(4, days);
    struct Case {
        const char* name;
        std::optional<Date> date;
        std::int64_t walked;
    };
    // The analysis day itself is excluded. On 19/09 days 1 and 2 hold four matches, less the
    // undated one, so 3; a day later the two matches of day 3 join them and make 5. The date 05/09
    // is that of day 1, so nothing lies before it.
    const Case cases[] = {
        {"the day of match day 3: days 1 and 2, the undated match left out", Date{2021, 9, 19}, 3},
        {"the day after match day 3", Date{2021, 9, 20}, 5},
        {"before the season", Date{2021, 9, 5}, 0},
        {"not a valid date: nothing", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CounterTable t = small_table();
        SeasonFilters f;
        // The limit of 7 passed below covers the whole season, so the date alone decides what
        // counts.
        f.by_date = true;
        f.analysis_date = c.date;
        EXPECT_EQ(walk_league_season(cal, 7, f, {}, t).walked_matches, c.walked);
        // This cross-check reads the table instead of the result: all four clubs have a row, so
        // each walked match must raise counter 112 in exactly two rows.
        std::int64_t walked = 0;
        for (const CounterRow& row : t.rows()) walked += row.counters.raw(112);
        EXPECT_EQ(walked, 2 * c.walked);
    }
}

TEST(CounterPass, match_in_question_counts_only_earlier_meetings_of_an_analysed_pair_in_a_later_season)
{
    // A club with a 21-character name: the grid shows it cut to 14
    // characters and a point, so the full names must be compared.
    const std::vector<MatchDay> days{
        {1, {match("Sporting Club Lucania", "Roma", "1", "0"), match("Alfa", "Beta", "2", "2")}},
        {2, {match("Roma", "Sporting Club Lucania", "3", "1"), match("Beta", "Alfa", "0", "1")}},
        {3, {match("Sporting Club Lucania", "AS Roma", "0", "0"), match("Alfa", "Gamma", "1", "1")}},
    };
    // Guards the test data: the name must stay longer than what the grid shows, or the last block
    // would no longer test a shortened name.
    ASSERT_EQ(std::string("Sporting Club Lucania").size(), 21u);
    const SeasonCalendar cal = calendar_of(4, days);
    // Each block starts from a fresh table, because the walk adds to the counters it is given.
    auto table = [] {
        CounterTable t;
        t.add_club("Sporting Club Lucania", Side::Home);
        t.add_club("Roma", Side::Away);
        t.add_club("Alfa", Side::Home);
        t.add_club("Beta", Side::Away);
        return t;
    };
    // The order in each pair matters, home club first. The reversed fixtures of day 2 therefore do
    // not count.
    const std::vector<AnalysedMatch> analysed{{"Sporting Club Lucania", "Roma"}, {"Alfa", "Beta"}};

    {
        SCOPED_TRACE("first season of the league: nothing counts");
        CounterTable t = table();
        SeasonFilters f = later_season_filters(analysed);
        // With match_in_question still on, switching this flag off shuts out every match instead
        // of lifting the filter.
        f.later_season = false;
        EXPECT_EQ(walk_league_season(cal, 4, f, {}, t).walked_matches, 0);
        EXPECT_TRUE(unchanged(t, table()));
    }
    {
        SCOPED_TRACE("later season: same home and away clubs only, names contained in each other");
        CounterTable t = table();
        // The three are both matches of day 1 and the one with "AS Roma" on day 3, which is
        // accepted because that name contains "Roma".
        EXPECT_EQ(walk_league_season(cal, 4, later_season_filters(analysed), {}, t).walked_matches, 3);
        const TeamCounters& elia = of(t, "Sporting Club Lucania");
        EXPECT_EQ(elia.raw(112), 2);  // 1-0 with Roma and 0-0 with "AS Roma", not the reversed fixture
        // A win and a draw, 3 + 1; the 3-1 defeat in the reversed fixture would add no points but
        // would show up in counter 112.
        EXPECT_EQ(elia.raw(1), 4);
        EXPECT_EQ(of(t, "Alfa").raw(112), 1);  // 2-2 with Beta only
        EXPECT_EQ(of(t, "Beta").raw(2), 1);
    }
    {
        SCOPED_TRACE("the name the grid shows finds no meeting");
        CounterTable t = table();
        // The shortened name ends in a point that the full name does not have at that place, so
        // neither contains the other.
        EXPECT_EQ(walk_league_season(cal, 4, later_season_filters({{"Sporting Club .", "Roma"}}), {}, t).walked_matches, 0);
    }
}

TEST(CounterPass, an_analysed_name_and_an_archive_name_match_when_either_contains_the_other)
{
    struct Case {
        const char* analysed;
        const char* archive;
        bool related;
    };
    // The comparison is by containment in either direction and respects letter case, unlike the
    // lookup of clubs in the table. Blank names need a rule of their own: an empty text is
    // contained in any name, and a single space is contained in "AS Roma", yet both must be
    // refused.
    const Case cases[] = {
        {"Roma", "AS Roma", true},      {"AS Roma", "Roma", true},  {"Roma", "Roma", true},
        {"roma", "AS Roma", false},     {"Roma", "Lazio", false},   {"Sporting Club .", "Sporting Club Lucania", false},
        {"", "Roma", false},            {" ", "AS Roma", false},    {"Roma", "  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_related(c.analysed, c.archive), c.related) << '"' << c.analysed << "\" / \"" << c.archive << '"';
}

TEST(CounterPass, a_club_missing_from_the_table_is_skipped_and_its_opponent_still_credited)
{
    // The home side wins 2-1, but only the away club is analysed.
    const SeasonCalendar cal = calendar_of(4, small_league());
    CounterTable t;
    t.add_club("Beta", Side::Away);
    // The limit 2 leaves day 1 only. The handicap takes one goal from the home side, so 2-1
    // becomes 1-1.
    const CounterPassResult r = walk_league_season(cal, 2, {}, HandicapRule{Side::Home, -1}, t);
    // Gamma - Delta is counted too although neither club has a row: the number tells the matches
    // walked, not those credited.
    EXPECT_EQ(r.walked_matches, 2);
    const TeamCounters& beta = t[0].counters;
    EXPECT_EQ(beta.raw(2), 1);
    EXPECT_EQ(beta.raw(5), 1);
    EXPECT_EQ(beta.raw(15), 1);
    EXPECT_EQ(beta.raw(17), 2);
    EXPECT_EQ(beta.raw(95), 1);
    EXPECT_EQ(beta.raw(70), 1);  // 2-1 with h = -1 at home: X
    // A counter that nothing has been added to still reads -1. A defeat brings no points, so this
    // one stays untouched, while the first real addition starts from zero: one match played gives
    // 1 in counter 2.
    EXPECT_EQ(beta.raw(1), -1);
}

TEST(CounterPass, every_row_of_a_club_playing_twice_in_the_window_is_credited_by_its_own_side)
{
    const SeasonCalendar cal = calendar_of(4, small_league());
    CounterTable t;
    // Alfa gets two rows with opposite sides, and a single match has to reach both of them.
    t.add_club("Alfa", Side::Home);
    t.add_club("Beta", Side::Away);
    t.add_club("Alfa", Side::Away);
    walk_league_season(cal, 2, {}, {}, t);  // day 1: Alfa - Beta 2-1, half time 1-0
    EXPECT_EQ(t[0].counters.raw(95), 1);
    EXPECT_EQ(t[0].counters.raw(63), 1);
    // The only match was at home, so the venue counter of the away row stays at 0 while its total
    // in counter 112 rises.
    EXPECT_EQ(t[2].counters.raw(95), 0);
    EXPECT_EQ(t[2].counters.raw(112), 1);
    EXPECT_EQ(t[2].counters.raw(107), 1);  // other side: its own 2 goals count as the away side's
    // These counters do not depend on the analysed side, so both rows of Alfa must agree.
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(t[i].counters.raw(1), 3);
        EXPECT_EQ(t[i].counters.raw(8), 1);
        EXPECT_EQ(t[i].counters.raw(66), 1);
    }
}

TEST(CounterPass, club_names_are_found_as_the_team_index_compares_them)
{
    const SeasonCalendar cal = calendar_of(4, small_league());
    CounterTable t;
    // The table lookup ignores letter case but not accents, so the first name meets the archive's
    // "Alfa" and the second does not meet "Beta".
    t.add_club("ALFA", Side::Home);
    t.add_club("Béta", Side::Away);
    walk_league_season(cal, 2, {}, {}, t);
    EXPECT_EQ(t[0].counters.raw(1), 3);   // letter case ignored
    EXPECT_EQ(t[1].counters.raw(2), -1);  // an accent is another name
}

TEST(CounterPass, each_season_is_walked_with_its_own_number_of_matches_per_day)
{
    // The newest season has 4 clubs (2 matches a day); the season before had 6.
    std::vector<MatchDay> older;
    // Ten days of three matches are a full season for six clubs. With two matches a day, Epsilon -
    // Zeta, the third of each day, would never be reached.
    for (int d = 1; d <= 10; ++d)
        older.push_back({d, {match("Alfa", "Beta", "1", "0"), match("Gamma", "Delta", "1", "0"),
                             match("Epsilon", "Zeta", "1", "0")}});
    CounterTable t = small_table();
    t.add_club("Epsilon", Side::Home);
    const SeasonCalendar cal = calendar_of(6, older);
    // The chosen "3" has no effect for season number 2. The six clubs of this calendar give the
    // limit 11, hence days 1 to 10.
    const CounterPassResult r = walk_league_season(cal, upper_match_day(2, "3", cal.teams()), {}, {}, t);
    EXPECT_EQ(r.walked_matches, 30);
    EXPECT_EQ(r.progress_total, 30);
    EXPECT_EQ(of(t, "Epsilon").raw(3), 10);
}

TEST(CounterPass, a_match_day_without_its_row_is_skipped)
{
    std::vector<MatchDay> days = small_league();
    // Days are looked up by their number and not by position. Below the limit 4 only days 1 and 3
    // remain, which makes 4 matches; taking the first three rows would give 6.
    days.erase(days.begin() + 1);  // no row for day 2
    CounterTable t = small_table();
    EXPECT_EQ(walk_league_season(calendar_of(4, days), 4, {}, {}, t).walked_matches, 4);
}

// ---- real seasons ----------------------------------------------------------

namespace {

// The three totals are kept apart because a match can have one of its two scores without the
// other.
struct SeasonTotals {
    std::int64_t venue_with_result = 0;
    std::int64_t venue_with_half_time = 0;
    std::int64_t venue_with_both_results = 0;
};

// Counts straight from the match days, without the counter pass, so that the test has an
// independent figure to compare with. Only matches where the club plays on the given side are
// taken.
SeasonTotals totals_of(const qd::test::FootballSeason& s, const std::string& club, Side side)
{
    SeasonTotals t;
    for (const MatchDay& d : s.match_days)
        for (const Match& m : d.matches) {
            const Cell& own = side == Side::Home ? m.home_team : m.away_team;
            if (own != club) continue;
            const MatchScore sc = MatchScore::of(m);
            if (sc.has_full_time()) ++t.venue_with_result;
            if (sc.has_half_time()) ++t.venue_with_half_time;
            if (sc.has_full_time() && sc.has_half_time()) ++t.venue_with_both_results;
        }
    return t;
}

// Both ends of the range are included.
std::int64_t sum(const TeamCounters& c, int first, int last)
{
    std::int64_t s = 0;
    for (int n = first; n <= last; ++n) s += c.raw(n);
    return s;
}

}  // namespace

TEST(CounterPassRealSeason, an_older_season_gives_every_club_the_league_window_standings)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2021-22/it.1.json");
    const qd::test::FootballSeason season = qd::test::load_football_season(file);
    const int teams = static_cast<int>(season.teams.size());
    // The fixed figures below, such as 380 matches and 38 per club, hold only for 20 clubs.
    ASSERT_EQ(teams, 20);
    const SeasonCalendar cal = SeasonCalendar::from_match_days(teams, season.match_days);
    const auto standings = qd::archives::compute_standings(season.match_days, season.teams, teams);

    // Counters 1 to 17 have to equal the standings for either side, while the venue counters must
    // follow the side.
    for (Side side : {Side::Home, Side::Away}) {
        SCOPED_TRACE(side == Side::Home ? "clubs analysed at home" : "clubs analysed away");
        CounterTable t;
        for (const std::string& club : season.teams) t.add_club(club, side);
        const CounterPassResult r = walk_league_season(cal, upper_match_day(2, "5", teams), {}, {}, t);
        EXPECT_EQ(r.walked_matches, 380);
        EXPECT_TRUE(r.half_time_data_flag);
        EXPECT_EQ(of(t, "AC Milan").raw(1), 86);
        for (const qd::archives::StandingsRow& row : standings) {
            SCOPED_TRACE(row.team);
            const TeamCounters& c = of(t, row.team);
            // Counter numbers start at 1 and the cl array at 0, hence the shift by one.
            for (int n = 1; n <= 17; ++n) EXPECT_EQ(c.raw(n), row.cl[static_cast<std::size_t>(n - 1)]) << "cl" << n;
            EXPECT_EQ(c.raw(112), 38);
            EXPECT_EQ(c.raw(95), 19);
            EXPECT_EQ(c.raw(110), c.raw(27));
            EXPECT_EQ(c.raw(111), c.raw(28));
            const SeasonTotals expected = totals_of(season, row.team, side);
            // Each group must add up to the matches that can fill it, so a match put in two
            // counters or in none breaks the sum. The group 18..26 needs both scores, since it
            // combines half time with full time.
            EXPECT_EQ(sum(c, 37, 62), expected.venue_with_result);
            EXPECT_EQ(sum(c, 18, 26), expected.venue_with_both_results);
            EXPECT_EQ(sum(c, 63, 65), expected.venue_with_half_time);
            // Unlike the groups above, this one covers home and away matches together, so it gives
            // 38 and not 19.
            EXPECT_EQ(sum(c, 66, 71), 38);  // one handicap result per match with a result
        }
    }
}

TEST(CounterPassRealSeason, an_older_season_with_more_clubs_is_walked_whole)
{
    QD_REQUIRE_SHARED_FILE(newest_file, "openfootball/2018-19/it.2.json");
    QD_REQUIRE_SHARED_FILE(older_file, "openfootball/2017-18/it.2.json");
    const qd::test::FootballSeason newest = qd::test::load_football_season(newest_file);
    const qd::test::FootballSeason older = qd::test::load_football_season(older_file);
    ASSERT_EQ(newest.teams.size(), 19u);
    ASSERT_EQ(older.teams.size(), 22u);

    // Every club of the newest season analysed, by its side on match day 10.
    CounterTable t;
    // Index 9 is match day 10. With 19 clubs it has nine matches, so one club gets no row from
    // this loop.
    for (const Match& m : newest.match_days[9].matches) {
        t.add_club(*m.home_team, Side::Home);
        t.add_club(*m.away_team, Side::Away);
    }
    for (const std::string& club : newest.teams)
        if (!t.find_first(club)) t.add_club(club, Side::Away);  // the club resting that day
    ASSERT_EQ(t.size(), 19u);

    LeagueSeasonRequest first;
    first.season_number = 1;
    // The limit 10 leaves days 1 to 9, with nine matches each because one of the 19 clubs rests.
    first.chosen_day_text = "10";
    const LeagueSeasonCounters a = count_league_season(SeasonCalendar::from_match_days(19, newest.match_days), first, t);
    EXPECT_EQ(a.pass.walked_matches, 9 * 9);

    // The copy keeps the chosen "10", which season number 2 ignores. Setting later_season filters
    // nothing on its own, as match_in_question stays off, so the full 42 days of 11 matches are
    // walked.
    LeagueSeasonRequest second = first;
    second.season_number = 2;
    second.filters.later_season = true;
    const LeagueSeasonCounters b = count_league_season(SeasonCalendar::from_match_days(22, older.match_days), second, t);
    EXPECT_EQ(b.pass.walked_matches, 42 * 11);

    // The same as the standings of both stretches together (every club of
    // both seasons in the standings, so that none of the matches is left out).
    std::vector<MatchDay> both(newest.match_days.begin(), newest.match_days.begin() + 9);
    // The standings are computed over the same stretch that the two calls put into the one table:
    // nine days of the newest season and the whole older one.
    both.insert(both.end(), older.match_days.begin(), older.match_days.end());
    std::vector<std::string> all_clubs = newest.teams;
    for (const std::string& club : older.teams)
        if (std::find(all_clubs.begin(), all_clubs.end(), club) == all_clubs.end()) all_clubs.push_back(club);
    const auto standings = qd::archives::compute_standings(both, all_clubs, 22);
    int clubs_of_both_seasons = 0;
    for (const qd::archives::StandingsRow& row : standings) {
        // Clubs that played only in the older season are in the standings but were never analysed,
        // so they have no row to compare.
        if (!t.find_first(row.team)) continue;
        SCOPED_TRACE(row.team);
        const TeamCounters& c = of(t, row.team);
        for (int n = 1; n <= 17; ++n) EXPECT_EQ(c.raw(n), row.cl[static_cast<std::size_t>(n - 1)]) << "cl" << n;
        const bool in_older = std::find(older.teams.begin(), older.teams.end(), row.team) != older.teams.end();
        clubs_of_both_seasons += in_older;
        // Recounted from the match days because the number differs between clubs: one may have
        // rested in the first nine days or be missing from the older season.
        std::int64_t played = 0;
        for (const MatchDay& d : both)
            for (const Match& m : d.matches) played += (m.home_team == row.team) + (m.away_team == row.team);
        EXPECT_EQ(c.raw(112), played);
        // A club of the older season played on each of its 42 days, so fewer would mean that part
        // of that season was lost.
        if (in_older) {
            EXPECT_GE(played, 42);
        }
    }
    // Makes sure enough clubs appear in both seasons; otherwise the accumulation would hardly be
    // tested although the checks above pass.
    EXPECT_GT(clubs_of_both_seasons, 10);
}
