// Forecasts of real seasons through the search: Serie A 2021-22 by match day
// and by date, Serie A 2020-21 + 2021-22 pooled, Ligue 1 2019-20 with its
// unplayed rounds, a Champions League 2019-20 knockout match. Codes are
// recomputed from the match data and every row is checked against the
// invariants of its markets.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "analysis/forecast_pass.h"
#include "analysis/search_plan.h"
#include "analysis/search_run.h"
#include "archives/standings.h"
#include "platform/runtime/codepage.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace {

using namespace qd::analysis;
using qd::archives::goal_count;

// The forecasts as the betting window makes them, without the window.
struct ForecastSink : SearchSink {
    // Both switches have to be set before the search starts. run() copies them from the plan. The
    // cup test leaves them false, so its rows are read back in the table's own order.
    bool by_date = false, normalise = false;
    // The state outlives a single callback: each season's pass writes over the rows the earlier
    // pass left, so a league's figures are final only once league_finished is called.
    LeagueForecast state;
    std::vector<LoadedMatch> matches;
    // One finished league. rows[k], stored[k] and matches[k] belong to the same match, which is
    // why the tests can use one index for the three lists.
    struct League {
        LeagueBlock block;
        std::vector<LoadedMatch> matches;
        std::vector<EventRow> rows;    // as computed
        std::vector<EventRow> stored;  // as TMP holds them
        int seasons = 0;
    };
    std::vector<League> leagues;
    std::vector<EventRow> cups, cups_stored;
    int seasons = 0;

    void append_rows(std::span<const AnalysedMatch>) override {}
    void write_row(std::size_t, const ForecastRow&) override {}
    void forecast_league(const LeagueSeasonWork& w) override
    {
        // The first pass of a league fixes the row count and the matches. Later seasons only add
        // evidence for those same matches, so restarting here again would throw away the pooled
        // goal lists.
        if (!w.later_season) {
            state.start(w.rows.size());
            matches = w.rows;
            seasons = 0;
        }
        ++seasons;
        forecast_league_season(state, {w.rows, w.counters, w.goal_lists, w.half_time_data_flag,
                                       by_date ? ForecastMode::ByDate : ForecastMode::ByMatchDay, normalise});
    }
    void league_finished(const LeaguePlan&, const LeagueBlock& block, qd::db::Database& work) override
    {
        // The rows go to TMP and come straight back, so a league's stored copy is taken before the
        // next league or cup match uses the table. The state itself is copied as well, because the
        // next league restarts it.
        store_event_rows(work, state.rows, by_date);
        leagues.push_back({block, matches, state.rows, read_back(work), seasons});
    }
    void forecast_cup(const CupWork& w) override
    {
        cups.push_back(cup_forecast(w.match, w.counters, w.half_time_data_flag));
        // Cup rows are stored one at a time and as match-day rows, since a cup match has no
        // by-date mode here. Reading back after each store collects them in the order of the
        // callbacks.
        store_event_rows(w.work, {cups.back()}, false);
        const auto back = read_back(w.work);
        cups_stored.insert(cups_stored.end(), back.begin(), back.end());
    }
    std::vector<EventRow> read_back(qd::db::Database& work) const
    {
        // By-date rows are read in order of their id so that they line up with the computed rows.
        // Otherwise the table is read as it stands.
        std::vector<EventRow> out;
        qd::db::Recordset rs =
            by_date ? work.open_select("TMP", "", "\"id\" ASC") : work.open_table("TMP");
        for (; !rs.eof(); rs.move_next()) {
            EventRow r;
            // Fields count from 0 and codes from 1, so code 3 sits in field 2. A Null field leaves
            // the code empty instead of 0, and comparing stored with computed rows therefore also
            // tells an empty code from a zero one.
            for (int code = 3; code <= 65; ++code) {
                const qd::db::Value v = rs.value(code - 1);
                if (!v.is_null()) r[code] = static_cast<float>(v.to_double());
            }
            out.push_back(r);
        }
        return out;
    }
};

// An empty code reads as -1000, far outside any percentage, so a missing value fails a comparison
// instead of passing for 0. Two missing codes would still compare equal, as 24 and 30 could below,
// but then the sum of 29 and 30 fails.
float at(const EventRow& r, int code) { return r[code].value_or(-1000.f); }

// Here an empty code counts as 0, so a group with a gap reaches 100 only if its other members do.
float sum(const EventRow& r, int first, int last)
{
    float s = 0;
    for (int c = first; c <= last; ++c) s += r[c].value_or(0.f);
    return s;
}

// The market invariants of a row whose two teams both have counted matches
// and listed matches.
void expect_invariants(const EventRow& r, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(sum(r, 3, 5), 100, 0.01);
    EXPECT_NEAR(sum(r, 9, 11), 100, 0.01);
    EXPECT_FLOAT_EQ(at(r, 12), at(r, 3) + at(r, 4));
    EXPECT_FLOAT_EQ(at(r, 14), at(r, 4) + at(r, 5));
    // The league codes 15 and 17 are rounded to a tenth separately, so their sum can miss 100 by a
    // tenth. Scoring in 1 of 16 matches gives 6.25 and 93.75, which round to 6.3 and 93.8 and add
    // up to 100.1. The last digits allow for float error.
    EXPECT_NEAR(at(r, 17), 100 - at(r, 15), 0.1001);
    EXPECT_NEAR(at(r, 18), 100 - at(r, 16), 0.1001);
    // The tolerance is much tighter than for 15 and 17: these pairs have to add up to 100 after
    // rounding too.
    EXPECT_NEAR(at(r, 19) + at(r, 20), 100, 0.0001);
    EXPECT_NEAR(at(r, 29) + at(r, 30), 100, 0.0001);
    EXPECT_FLOAT_EQ(at(r, 24), at(r, 30));
    EXPECT_NEAR(at(r, 27) + at(r, 28), 100, 0.01);
    // Codes 40 to 65 are the 26 exact-score shares, with 65 taking the scores that have no code of
    // their own. That catch-all is what lets the group reach 100.
    EXPECT_NEAR(sum(r, 40, 65), 100, 0.01);
    for (int code = 3; code <= 65; ++code)
        if (r[code]) {
            EXPECT_GE(*r[code], 0) << code;
            EXPECT_LE(*r[code], 100.0001) << code;
        }
}

// An independent recount from the season data, against which the codes are checked. The fields are
// doubles, so the shares are computed without integer division.
struct Tally {
    double won = 0, drawn = 0, lost = 0, scored = 0, matches = 0;
    // A team without matches gets 0 and not a division by zero, as the profile does with an empty
    // divisor.
    double pct(double x) const { return matches ? x * 100 / matches : 0; }
};

// `team`'s matches at home (or away) in match days [first, last] of a season.
Tally tally(const qd::test::FootballSeason& s, const std::string& team, bool at_home, int first, int last)
{
    Tally t;
    // Match days count from 1 and the vector from 0. The second condition lets callers ask for
    // days up to 38 of a season that has fewer.
    for (int d = first; d <= last && d <= static_cast<int>(s.match_days.size()); ++d)
        for (const auto& m : s.match_days[static_cast<std::size_t>(d - 1)].matches) {
            if ((at_home ? m.home_team : m.away_team) != team) continue;
            // A match without a readable score is left out of the divisor as well as the wins, so
            // unplayed rounds don't pull the shares down.
            const auto h = goal_count(m.ft_home), a = goal_count(m.ft_away);
            if (!h || !a) continue;
            // The goals are turned to the team's own point of view. An away team that plays 2-1
            // has own 1 and other 2, which counts as lost.
            const auto own = at_home ? *h : *a, other = at_home ? *a : *h;
            t.matches += 1;
            t.won += own > other;
            t.drawn += own == other;
            t.lost += own < other;
            t.scored += own > 0;
        }
    return t;
}

class RealForecasts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // All three season files must be present. If one is missing, dir_ stays null and SetUp
        // skips the tests instead of failing them.
        const auto file = [](const char* rel) { return qd::test::shared_data_file(rel); };
        if (file("openfootball/2021-22/it.1.json").empty() || file("openfootball/2020-21/it.1.json").empty() ||
            file("openfootball/2019-20/fr.1.json").empty())
            return;
        dir_ = new qd::test::TempDir;
        // The same season objects are archived below and recounted by tally(), so the search and
        // the expected figures start from identical names and goals. They are built once for the
        // suite and the tests only read them.
        seasons_ = new std::map<std::string, qd::test::FootballSeason>{
            {"it21", qd::test::as_stored(qd::test::load_football_season(file("openfootball/2021-22/it.1.json")))},
            {"it20", qd::test::as_stored(qd::test::load_football_season(file("openfootball/2020-21/it.1.json")))},
            {"fr19", qd::test::as_stored(qd::test::load_football_season(file("openfootball/2019-20/fr.1.json")))}};
        qd::test::archive_league(dir_->str(), "A", "2021/2022", (*seasons_)["it21"]);
        qd::test::archive_league(dir_->str(), "A", "2020/2021", (*seasons_)["it20"]);
        qd::test::archive_league(dir_->str(), "FR1", "2019/2020", (*seasons_)["fr19"]);
        // The lists are rebuilt after the three seasons are archived, because run() plans its
        // search from the lists of this directory.
        qd::test::rebuild_lists(dir_->str());
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        delete seasons_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!dir_) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    }
    ForecastSink run(ChooserState state)
    {
        // A refused plan is reported with its reason and an empty sink is returned. The callers
        // then stop at their ASSERT on the number of leagues, before they index into it.
        const PlanResult planned = plan_search(state, read_search_lists(dir_->str(), false), dir_->str());
        EXPECT_TRUE(planned.plan) << planned.refusal;
        ForecastSink sink;
        if (!planned.plan) return sink;
        sink.by_date = !planned.plan->by_match_day;
        sink.normalise = planned.plan->only_match_in_question;
        run_search(*planned.plan, {dir_->str()}, sink);
        return sink;
    }
    static const qd::test::FootballSeason& season(const char* key) { return seasons_->at(key); }
    static inline qd::test::TempDir* dir_ = nullptr;
    static inline std::map<std::string, qd::test::FootballSeason>* seasons_ = nullptr;
};

TEST_F(RealForecasts, by_match_day_every_row_holds_its_markets_and_codes_follow_the_played_matches)
{
    ChooserState state;
    // Choosing match day 20 means the counters cover days 1 to 19, which is the range the tallies
    // below use.
    qd::test::tick_league(state, dir_->str(), 0, "20");
    const ForecastSink sink = run(state);
    ASSERT_EQ(sink.leagues.size(), 1u);
    const auto& league = sink.leagues[0];
    ASSERT_EQ(league.rows.size(), 10u);
    EXPECT_EQ(league.stored, league.rows) << "TMP holds the rows as computed";
    const auto& s = season("it21");
    for (std::size_t k = 0; k < league.rows.size(); ++k) {
        const EventRow& r = league.rows[k];
        const std::string home = *league.matches[k].match.home_team, away = *league.matches[k].match.away_team;
        expect_invariants(r, home + " - " + away);
        EXPECT_NEAR(sum(r, 6, 8), 100, 0.01) << "half-time results are in the data";
        // Results from match days 1..19: the home team at home, the away team away.
        const Tally h = tally(s, home, true, 1, 19), a = tally(s, away, false, 1, 19);
        // Code 3 is the mean of the home team's win share at home and the away team's loss share
        // away. With 60 and 50 it is 55. It isn't rounded, hence the narrow tolerance.
        EXPECT_NEAR(at(r, 3), (h.pct(h.won) + a.pct(a.lost)) / 2, 1e-3) << home;
        EXPECT_NEAR(at(r, 4), (h.pct(h.drawn) + a.pct(a.drawn)) / 2, 1e-3) << home;
        // Scoring from the whole season's listed matches, to one decimal.
        const Tally hs = tally(s, home, true, 1, 38);
        // Rounding to one decimal moves a value by at most 0.05, and the rest of the tolerance is
        // for float error.
        EXPECT_NEAR(at(r, 15), hs.pct(hs.scored), 0.0501) << home;
    }
}

TEST_F(RealForecasts, by_date_rows_take_exact_scores_from_the_matches_before_the_date)
{
    ChooserState state;
    qd::test::tick_league(state, dir_->str(), 0, "38");  // the counters walk days 1..37 before the date
    // The date is written day first, so this is 6 January, the same day as the Date{2022, 1, 6}
    // used in the recount below.
    state.by_match_day = false;
    state.analysis_date_text = "06/01/2022";
    state.extra_days_text = "1";
    const ForecastSink sink = run(state);
    ASSERT_EQ(sink.leagues.size(), 1u);
    const auto& league = sink.leagues[0];
    ASSERT_GE(league.rows.size(), 5u);
    EXPECT_EQ(league.stored, league.rows);
    for (std::size_t k = 0; k < league.rows.size(); ++k) {
        const std::string home = *league.matches[k].match.home_team, away = *league.matches[k].match.away_team;
        expect_invariants(league.rows[k], home + " - " + away);
    }
    // The exact score 1-1 of the first row: among the home team's home
    // matches and the away team's away matches dated before 6 January.
    const std::string home = *league.matches[0].match.home_team, away = *league.matches[0].match.away_team;
    double draws11 = 0, n = 0;
    for (const auto& day : season("it21").match_days)
        for (const auto& m : day.matches) {
            // Matches on the date itself are excluded, as is a match without a date, since it
            // can't be placed before the analysis.
            if (!m.date || !(*m.date < qd::rt::Date{2022, 1, 6})) continue;
            if (m.home_team != home && m.away_team != away) continue;
            const auto h = goal_count(m.ft_home), a = goal_count(m.ft_away);
            if (!h || !a) continue;
            // A match counts once for each list it belongs to. An earlier meeting of the two at
            // the same venue would be in the home team's home list and in the away team's away
            // list, so it weighs 2.
            const double times = (m.home_team == home) + (m.away_team == away);
            n += times;
            if (*h == 1 && *a == 1) draws11 += times;
        }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(at(league.rows[0], 61), draws11 * 100 / n, 1e-3);
}

TEST_F(RealForecasts, two_seasons_pool_the_counters_and_the_goal_lists)
{
    ChooserState state;
    qd::test::tick_league(state, dir_->str(), 0, "10");
    // Season 0 is the newest, 2021/2022, and season 1 the one before. With match day 10 chosen,
    // the counters take the older season whole and days 1 to 9 of the newer.
    state.analysed_season_index = 0;
    state.oldest_season_index = 1;
    const ForecastSink sink = run(state);
    ASSERT_EQ(sink.leagues.size(), 1u);
    const auto& league = sink.leagues[0];
    EXPECT_EQ(league.seasons, 2);
    int checked = 0;
    for (std::size_t k = 0; k < league.rows.size(); ++k) {
        const std::string home = *league.matches[k].match.home_team, away = *league.matches[k].match.away_team;
        const Tally older = tally(season("it20"), home, true, 1, 38);
        const Tally older_away = tally(season("it20"), away, false, 1, 38);
        if (older.matches == 0 || older_away.matches == 0) continue;  // promoted this season
        ++checked;
        expect_invariants(league.rows[k], home + " - " + away);
        const Tally newer = tally(season("it21"), home, true, 1, 9);
        const Tally newer_away = tally(season("it21"), away, false, 1, 9);
        // The counts are pooled before dividing; the seasons' percentages are not averaged. 10
        // wins in 19 and 1 in 4 give 11 of 23, about 47.8, where the mean of the two shares would
        // be about 38.8.
        const double home_wins = (older.won + newer.won) * 100 / (older.matches + newer.matches);
        const double away_losses = (older_away.lost + newer_away.lost) * 100 / (older_away.matches + newer_away.matches);
        EXPECT_NEAR(at(league.rows[k], 3), (home_wins + away_losses) / 2, 1e-3) << home;
        // The home team's scoring over both seasons' listed home matches.
        const Tally all_newer = tally(season("it21"), home, true, 1, 38);
        // The goal lists are not cut at the chosen match day as the counters are, so the newer
        // season enters with its days 1 to 38.
        EXPECT_NEAR(at(league.rows[k], 15), (older.scored + all_newer.scored) * 100 / (older.matches + all_newer.matches),
                    0.0501)
            << home;
    }
    // Without this the loop could skip all its rows and the test would pass having checked
    // nothing.
    EXPECT_GE(checked, 5);
}

TEST_F(RealForecasts, unplayed_rounds_are_forecast_from_the_matches_played)
{
    ChooserState state;
    qd::test::tick_league(state, dir_->str(), 7, "30");
    const ForecastSink sink = run(state);
    ASSERT_EQ(sink.leagues.size(), 1u);
    const auto& league = sink.leagues[0];
    ASSERT_EQ(league.rows.size(), 10u);
    const auto& s = season("fr19");
    for (std::size_t k = 0; k < league.rows.size(); ++k) {
        const auto& m = league.matches[k].match;
        EXPECT_FALSE(goal_count(m.ft_home)) << "round 30 was never played";
        expect_invariants(league.rows[k], *m.home_team);
        // Days without a result drop out inside tally(), so the range can run up to the day before
        // the chosen round whether or not its matches were played.
        const Tally h = tally(s, *m.home_team, true, 1, 29), a = tally(s, *m.away_team, false, 1, 29);
        EXPECT_NEAR(at(league.rows[k], 3), (h.pct(h.won) + a.pct(a.lost)) / 2, 1e-3);
        const Tally hs = tally(s, *m.home_team, true, 1, 38);
        EXPECT_NEAR(at(league.rows[k], 15), hs.pct(hs.scored), 0.0501);
    }
}

TEST(RealCupForecast, a_knockout_match_is_forecast_from_the_earlier_matches_of_its_teams)
{
    const auto file = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
    if (file.empty()) GTEST_SKIP() << "shared test data missing: uefa.cl.json";
    qd::test::TempDir dir;
    const qd::test::CupSeason cup = qd::test::load_cup_season(file);
    const std::string archive = qd::test::archive_cup(dir.str(), "Uefa Champions League", "2019/2020", cup);
    qd::test::rebuild_lists(dir.str());
    // The first match of that round in file order is enough. The pointer refers into cup.matches,
    // so cup has to stay alive and unchanged for the rest of the test.
    const qd::test::SeasonMatch* chosen = nullptr;
    for (const auto& m : cup.matches)
        if (m.round == "Round of 16") {
            chosen = &m;
            break;
        }
    ASSERT_TRUE(chosen);
    const std::string home = *chosen->match.home_team, away = *chosen->match.away_team;
    // The cup match is chosen through a file in the data directory. It names the archive returned
    // by archive_cup and has to be written before the lists are read and the search is planned.
    qd::rt::write_file_atomic((dir.path() / "templist.dat").string(),
                              format_cup_choices({{"Uefa Champions League", "2019/2020", archive, "1",
                                                   qd::rt::format_dmy(*chosen->date), home, away}}));
    ChooserState state;
    state.cups_ticked = true;
    const PlanResult planned = plan_search(state, read_search_lists(dir.str(), true), dir.str());
    ASSERT_TRUE(planned.plan);
    ForecastSink sink;
    run_search(*planned.plan, {dir.str()}, sink);
    ASSERT_EQ(sink.cups.size(), 1u);
    const EventRow& r = sink.cups[0];
    EXPECT_EQ(sink.cups_stored, sink.cups);

    Tally h, a;
    for (const auto& m : cup.matches) {
        // Only matches dated strictly earlier count, so the chosen match's own result can't enter
        // its forecast.
        if (!(*m.date < *chosen->date)) continue;
        const auto hg = goal_count(m.match.ft_home), ag = goal_count(m.match.ft_away);
        if (!hg || !ag) continue;
        if (m.match.home_team == home) {
            h.matches += 1;
            h.won += *hg > *ag;
            h.drawn += *hg == *ag;
        }
        if (m.match.away_team == away) {
            a.matches += 1;
            a.lost += *hg > *ag;
            a.drawn += *hg == *ag;
        }
    }
    // With no earlier matches the shares would be 0 and the comparisons below would prove little,
    // so both teams must have some.
    ASSERT_GT(h.matches, 0);
    ASSERT_GT(a.matches, 0);
    EXPECT_NEAR(at(r, 3), (h.pct(h.won) + a.pct(a.lost)) / 2, 1e-3);
    EXPECT_NEAR(at(r, 4), (h.pct(h.drawn) + a.pct(a.drawn)) / 2, 1e-3);
    EXPECT_NEAR(sum(r, 3, 5), 100, 0.01);
    // Cup codes come from the counters and are not rounded to a tenth, so the pairs add up to 100
    // much more closely than 15 and 17 of a league row.
    EXPECT_NEAR(at(r, 15) + at(r, 17), 100, 0.01);
    EXPECT_NEAR(at(r, 16) + at(r, 18), 100, 0.01);
    EXPECT_NEAR(at(r, 19) + at(r, 20), 100, 0.01);
    EXPECT_NEAR(at(r, 29) + at(r, 30), 100, 0.01);
    EXPECT_NEAR(sum(r, 40, 65), 100, 0.01);
    EXPECT_NEAR(sum(r, 6, 8), 100, 0.01) << "the archive holds half-time results";
}

}  // namespace
