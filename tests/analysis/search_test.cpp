// The search over archived seasons: plan, league loading by match day and by
// date, cup matches, one analysed match per grid row in search order.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "analysis/league_lookups.h"
#include "analysis/search_plan.h"
#include "analysis/search_run.h"
#include "archives/archive_lookups.h"
#include "archives/catalogue_lists.h"
#include "archives/league_catalogue.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace qd::analysis;
using qd::archives::Match;
using qd::archives::MatchDay;
using qd::test::match;

// The grid as the sink sees it: names of columns 0 and 1 per data row, and
// the forecast calls.
struct RecordingSink : SearchSink {
    // Index k here is meant to show the same match as entry k of the search's result.
    std::vector<std::pair<std::string, std::string>> grid;
    // The table counts are taken during the call, because tmp.mdb no longer exists once the search
    // has ended.
    struct Call {
        int slot;
        int season;
        bool later;
        LeagueBlock block;
        std::int64_t squadre_rows;
        std::int64_t tmp_rows;
    };
    std::vector<Call> league_calls;
    // Copies of the home club's counters, one per cup forecast.
    std::vector<TeamCounters> cup_home_counters;
    std::vector<std::size_t> cup_rows;
    int built = 0, lists = 0, laid_out = 0;

    // Adds the names as analysed; write_row may replace them later with those of the forecast.
    void append_rows(std::span<const AnalysedMatch> added) override
    {
        for (const auto& a : added) grid.emplace_back(a.home_team, a.away_team);
    }
    void write_row(std::size_t row, const ForecastRow& r) override
    {
        // A row has to be appended before it is written. On failure the assertion also leaves the
        // function, so the line below cannot write past the end.
        ASSERT_LT(row, grid.size());
        grid[row] = {r.home, r.away};
    }
    void forecast_league(const LeagueSeasonWork& w) override
    {
        league_calls.push_back({w.league.slot, w.season.number, w.later_season, w.block,
                                w.work.scalar("SELECT count(*) FROM squadre").to_int(),
                                w.work.scalar("SELECT count(*) FROM TMP").to_int()});
        // The base class version still runs, so recording does not replace the default handling.
        SearchSink::forecast_league(w);
    }
    void forecast_cup(const CupWork& w) override
    {
        cup_home_counters.push_back(w.counters[0].counters);
        cup_rows.push_back(w.row);
        SearchSink::forecast_cup(w);
    }
    // This step and the two below only count their calls, so a test can check that they run once
    // per search.
    void build_working_table(std::vector<AnalysedMatch>&) override { ++built; }
    void fill_choice_lists() override { ++lists; }
    void lay_out() override { ++laid_out; }
};

// Runs the whole chain: read the lists, plan, then run the plan into the sink. A refused plan
// fails the test and gives an empty outcome. It uses EXPECT and a return because ASSERT cannot be
// used in a function that returns a value.
SearchOutcome search(const ChooserState& state, const std::string& folder, RecordingSink& sink)
{
    const SearchLists lists = read_search_lists(folder, state.cups_ticked);
    const PlanResult planned = plan_search(state, lists, folder);
    EXPECT_TRUE(planned.plan) << planned.refusal;
    if (!planned.plan) return {};
    return run_search(*planned.plan, {folder, state.reopening}, sink);
}

// The entries a match day of a season gives: its slots with both names.
std::vector<AnalysedMatch> expected_day(const qd::test::FootballSeason& s, int day, int slot, const std::string& file)
{
    // Match days count from 1 and the vector from 0, so day 5 is element 4; at() throws for a day
    // the season lacks. A match without both names gives no entry, just as it should give no grid
    // row.
    std::vector<AnalysedMatch> out;
    for (const Match& m : s.match_days.at(static_cast<std::size_t>(day - 1)).matches) {
        if (!m.home_team || !m.away_team) continue;
        AnalysedMatch a;
        a.home_team = *m.home_team;
        a.away_team = *m.away_team;
        a.match_league_label = a.match_print_label = std::string(serie_abbr(slot));
        a.match_archive_file = file;
        a.match_day_number = day;
        a.slot = slot;
        out.push_back(a);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Real seasons: Serie A and Premier League of two consecutive seasons, the
// Bundesliga (18 teams) and Serie B 2018-19 (19 teams).

class RealLeagues : public ::testing::Test {
protected:
    // Runs once for the whole suite, so its tests share six archives and must not change the
    // folder. If a file looked for here is missing, dir_ stays null and SetUp skips the tests.
    static void SetUpTestSuite()
    {
        const auto file = [](const char* rel) { return qd::test::shared_data_file(rel); };
        if (file("openfootball/2021-22/it.1.json").empty() || file("openfootball/2020-21/en.1.json").empty() ||
            file("openfootball/2018-19/it.2.json").empty())
            return;
        dir_ = new qd::test::TempDir;
        const std::string f = dir_->str();
        // Seasons are kept in the form the archive stores, since expected entries are compared
        // directly with names read back from it.
        const auto load = [&](const char* rel) { return qd::test::as_stored(qd::test::load_football_season(file(rel))); };
        // The key joins the data file and the first year of the season: "it1_21" is it.1 of
        // 2021-22.
        seasons_ = new std::map<std::string, qd::test::FootballSeason>{
            {"it1_21", load("openfootball/2021-22/it.1.json")}, {"it1_20", load("openfootball/2020-21/it.1.json")},
            {"en1_21", load("openfootball/2021-22/en.1.json")}, {"en1_20", load("openfootball/2020-21/en.1.json")},
            {"de1_21", load("openfootball/2021-22/de.1.json")}, {"it2_18", load("openfootball/2018-19/it.2.json")}};
        files_ = new std::map<std::string, std::string>;
        auto& s = *seasons_;
        (*files_)["it1_21"] = qd::test::archive_league(f, "A", "2021/2022", s["it1_21"]);
        (*files_)["it1_20"] = qd::test::archive_league(f, "A", "2020/2021", s["it1_20"]);
        (*files_)["en1_21"] = qd::test::archive_league(f, "UK1", "2021/2022", s["en1_21"]);
        (*files_)["en1_20"] = qd::test::archive_league(f, "UK1", "2020/2021", s["en1_20"]);
        (*files_)["de1_21"] = qd::test::archive_league(f, "GE1", "2021/2022", s["de1_21"]);
        (*files_)["it2_18"] = qd::test::archive_league(f, "B", "2018/2019", s["it2_18"]);
        // The lists have to be rebuilt after the last archive is written, or tick_league would not
        // find the leagues in list.dat.
        qd::test::rebuild_lists(f);
    }
    // Deleting a null pointer does nothing, so this also holds when the set-up returned early.
    static void TearDownTestSuite()
    {
        delete dir_;
        delete seasons_;
        delete files_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        if (!dir_) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    }
    ChooserState four_leagues(const std::string& day)
    {
        ChooserState state;
        // Slots 0, 1, 9 and 11 are the codes A, B, GE1 and UK1. Each gets its own newest season,
        // so B is ticked on 2018/2019 while the other three are on 2021/2022.
        for (int slot : {0, 1, 9, 11}) qd::test::tick_league(state, dir_->str(), slot, day);
        return state;
    }
    static inline qd::test::TempDir* dir_ = nullptr;
    static inline std::map<std::string, qd::test::FootballSeason>* seasons_ = nullptr;
    static inline std::map<std::string, std::string>* files_ = nullptr;
};

// Entries follow slot order, and a block gives slot, first row and row count. Each block starts
// where the one before it ends: 0 + 10 = 10, 10 + 9 = 19, 19 + 9 = 28, and the last ten rows bring
// the total to 38.
TEST_F(RealLeagues, leagues_by_match_day_give_one_entry_per_grid_row_in_slot_order)
{
    RecordingSink sink;
    const SearchOutcome out = search(four_leagues("5"), dir_->str(), sink);
    auto& s = *seasons_;
    auto& f = *files_;
    std::vector<AnalysedMatch> expected = expected_day(s["it1_21"], 5, 0, f["it1_21"]);
    for (auto [key, slot] : {std::pair{"it2_18", 1}, {"de1_21", 9}, {"en1_21", 11}}) {
        const auto part = expected_day(s[key], 5, slot, f[key]);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(out.matches, expected);
    // 20 teams: 10 rows; 19 teams: 9 rows (no half row); 18 teams: 9 rows.
    EXPECT_EQ(out.blocks, (std::vector<LeagueBlock>{{0, 0, 10}, {1, 10, 9}, {9, 19, 9}, {11, 28, 10}}));
    // The sizes must agree before the loop may use one index for both lists.
    ASSERT_EQ(sink.grid.size(), out.matches.size());
    for (std::size_t k = 0; k < sink.grid.size(); ++k) {
        // The grid shows names in grid form while the entries keep the archive's form, so the
        // entry is converted before comparing.
        EXPECT_EQ(sink.grid[k].first, qd::archives::grid_form(out.matches[k].home_team));
        EXPECT_EQ(sink.grid[k].second, qd::archives::grid_form(out.matches[k].away_team));
    }
    // One forecast per league (one season), each on its own tmp.mdb: 2 team
    // rows and 1 TMP row per match.
    ASSERT_EQ(sink.league_calls.size(), 4u);
    // Equal counts show that the working tables start empty for each league. If the ten matches of
    // slot 0 were still there, slot 1 would count 19 TMP rows instead of 9.
    for (const auto& c : sink.league_calls) {
        EXPECT_FALSE(c.later);
        EXPECT_EQ(c.tmp_rows, static_cast<std::int64_t>(c.block.count));
        EXPECT_EQ(c.squadre_rows, static_cast<std::int64_t>(2 * c.block.count));
    }
    // The working database is removed by the time the search returns.
    EXPECT_FALSE(fs::exists(dir_->path() / "tmp.mdb"));
    // Four leagues were searched, but the closing steps run once for the search, not once per
    // league.
    EXPECT_EQ((std::tuple{sink.built, sink.lists, sink.laid_out}), (std::tuple{1, 1, 1}));
    EXPECT_TRUE(out.unreadable.empty());
}

// Two indexes act separately: the analysed season decides whose match day fills the grid, the
// oldest season how far back forecasts reach. Index 0 is the newest season and 1 the one before.
TEST_F(RealLeagues, season_range_decides_which_seasons_count_and_which_season_gives_the_rows)
{
    struct Case {
        int analysed, oldest;
        const char* rows_from;                       // Serie A season whose match day gives the rows
        std::vector<std::pair<int, bool>> a_seasons;  // Serie A forecasts: (season number, later)
        std::size_t rows;                            // Serie A + Serie B (2018-19 has no earlier season)
    };
    // With 0/1 the grid stays at 19 rows, but Serie A is forecast twice, and the second call is
    // flagged as a later season. With 1/1 only season 2 is read; being the first one read, it is
    // not flagged.
    const Case cases[] = {
        {0, 0, "it1_21", {{1, false}}, 10 + 9},
        {0, 1, "it1_21", {{1, false}, {2, true}}, 10 + 9},
        {1, 1, "it1_20", {{2, false}}, 10},  // Serie B has no previous season: no rows, named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.analysed) + "/" + std::to_string(c.oldest));
        // A fresh state for each case, so no index or tick carries over.
        ChooserState state;
        qd::test::tick_league(state, dir_->str(), 0, "7");
        qd::test::tick_league(state, dir_->str(), 1, "7");
        state.analysed_season_index = c.analysed;
        state.oldest_season_index = c.oldest;
        RecordingSink sink;
        const SearchOutcome out = search(state, dir_->str(), sink);
        // Stops here on a wrong count, because the comparison below takes the first ten entries
        // and needs them to exist.
        ASSERT_EQ(out.matches.size(), c.rows);
        // The rows of the analysed season's match day; every entry names the
        // archive of that season, where the win check finds its result.
        const auto expected = expected_day((*seasons_)[c.rows_from], 7, 0, (*files_)[c.rows_from]);
        // Slot 0 comes first, so the first ten entries are Serie A and any Serie B rows follow.
        EXPECT_EQ(std::vector<AnalysedMatch>(out.matches.begin(), out.matches.begin() + 10), expected);
        std::vector<std::pair<int, bool>> a_calls;
        for (const auto& call : sink.league_calls)
            if (call.slot == 0) a_calls.emplace_back(call.season, call.later);
        EXPECT_EQ(a_calls, c.a_seasons);
        // Ten rows occur only in the case where Serie B has no season to analyse; that league is
        // then reported once as missing.
        EXPECT_EQ(out.missing.size(), c.rows == 10 ? 1u : 0u);
    }
}

// Calls plan_search directly, because search() treats a refusal as a failure. No sink is involved,
// so the refusal comes before any grid row could be added.
TEST_F(RealLeagues, season_range_newer_than_the_analysed_season_is_refused_before_anything_changes)
{
    ChooserState state = four_leagues("5");
    // The analysed season is 2020/2021 while the range reaches back only to 2021/2022, so the
    // analysed season lies outside its own range.
    state.analysed_season_index = 1;  // "Precedente"
    state.oldest_season_index = 0;    // "In Corso"
    const PlanResult r = plan_search(state, read_search_lists(dir_->str(), false), dir_->str());
    EXPECT_FALSE(r.plan);
    EXPECT_EQ(r.refusal, "L'intervallo specificato non è valido.");
}

TEST_F(RealLeagues, by_date_loads_every_match_of_the_window_in_calendar_order_with_its_own_match_day)
{
    ChooserState state;
    // The ticked match day "1" must have no effect in this mode: the entries carry the match day
    // on which each match is stored.
    qd::test::tick_league(state, dir_->str(), 11, "1");
    state.by_match_day = false;
    state.analysis_date_text = "26/12/2021";
    // The extra days are added to the first date, so "2" makes a window of three days, 26 to 28
    // December.
    state.extra_days_text = "2";
    RecordingSink sink;
    const SearchOutcome out = search(state, dir_->str(), sink);

    // Both ends belong to the window: the condition below drops only dates before the first or
    // after the last, and matches without a date.
    const qd::rt::Date first{2021, 12, 26}, last{2021, 12, 28};
    std::vector<AnalysedMatch> expected;
    const auto& season = (*seasons_)["en1_21"];
    for (std::size_t d = 0; d < season.match_days.size(); ++d)
        for (const Match& m : season.match_days[d].matches)
            if (m.date && !(*m.date < first) && !(last < *m.date)) {
                AnalysedMatch a;
                a.home_team = *m.home_team;
                a.away_team = *m.away_team;
                a.match_league_label = a.match_print_label = "Eng - P.L.";
                a.match_archive_file = (*files_)["en1_21"];
                // The index counts from 0 and match days from 1.
                a.match_day_number = static_cast<std::int64_t>(d + 1);
                a.slot = 11;
                expected.push_back(a);
            }
    // Guards the comparison below, which would also hold for two empty lists.
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(out.matches, expected);
    std::set<std::int64_t> days;
    for (const auto& a : out.matches) days.insert(a.match_day_number);
    EXPECT_EQ(days.size(), 2u) << "the window spans two rounds";
    std::map<std::string, int> plays;
    // Counts a club whether it plays at home or away.
    for (const auto& a : out.matches) ++plays[a.home_team], ++plays[a.away_team];
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const auto& p) { return p.second == 2; }))
        << "some club plays twice in the window";
    ASSERT_EQ(sink.league_calls.size(), 1u);
    // Still two rows per match: a club that plays twice in the window has a row for each match,
    // not one merged row.
    EXPECT_EQ(sink.league_calls[0].squadre_rows, static_cast<std::int64_t>(2 * expected.size()));
}

// ---------------------------------------------------------------------------
// Small leagues where a league adds fewer rows than its team count suggests.

struct MiniLeague {
    // One league of a case: what is archived for it and the match day ticked on the chooser. The
    // two are separate, so a case can tick a day that the archive lacks.
    int slot;
    int teams;
    std::vector<MatchDay> days;
    std::string chosen_day;
};

// Checks that entries and grid rows stay paired when the first league gives fewer rows than
// expected. The second league shows any shift, since its rows must follow directly on those really
// added.
TEST(SearchRows, each_grid_row_keeps_its_own_entry_when_a_league_adds_fewer_rows)
{
    // With five teams one club rests, so two matches are played and 5 / 2 must not be rounded up
    // to three rows.
    const MatchDay five_teams{1, {match("Ancona", "Bari", "1", "0"), match("Como", "Empoli", "0", "0")}};
    const MatchDay four_teams{1, {match("Fano", "Genoa"), match("Imola", "Lecce")}};
    // Six teams suggest three rows, but the blank slot in the middle gives none. The match behind
    // it must still be read and take the second row.
    const MatchDay gap{1, {match("Monza", "Napoli"), match(" ", " "), match("Parma", "Roma")}};
    struct Case {
        const char* what;
        std::vector<MiniLeague> leagues;
        std::vector<std::pair<int, std::string>> expected;  // slot, home team
        std::size_t missing;
    };
    // In the second case slot 0 asks for day 7 while only day 1 is archived, so it adds no row, is
    // counted as missing, and "Fano" of slot 1 moves up to row 0.
    const Case cases[] = {
        {"odd team count",
         {{0, 5, {five_teams}, "1"}, {1, 4, {four_teams}, "1"}},
         {{0, "Ancona"}, {0, "Como"}, {1, "Fano"}, {1, "Imola"}},
         0},
        {"match day not in the archive",
         {{0, 5, {five_teams}, "7"}, {1, 4, {four_teams}, "1"}},
         {{1, "Fano"}, {1, "Imola"}},
         1},
        {"empty match slot before the last match",
         {{0, 6, {gap}, "1"}, {1, 4, {four_teams}, "1"}},
         {{0, "Monza"}, {0, "Parma"}, {1, "Fano"}, {1, "Imola"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qd::test::TempDir dir;
        ChooserState state;
        // Archiving and ticking need separate loops, because the lists must be rebuilt between
        // them, when all leagues of the case are in the folder.
        for (const MiniLeague& l : c.leagues) {
            const std::string code(qd::archives::league_catalogue()[static_cast<std::size_t>(l.slot)].code);
            qd::test::archive_league_days(dir.str(), code, "2011/2012", l.teams, l.days);
        }
        qd::test::rebuild_lists(dir.str());
        for (const MiniLeague& l : c.leagues) qd::test::tick_league(state, dir.str(), l.slot, l.chosen_day);
        RecordingSink sink;
        const SearchOutcome out = search(state, dir.str(), sink);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& a : out.matches) got.emplace_back(a.slot, a.home_team);
        EXPECT_EQ(got, c.expected);
        ASSERT_EQ(sink.grid.size(), out.matches.size());
        // A row kept back for a match that was not added would shift the later names against their
        // entries and fail here.
        for (std::size_t k = 0; k < sink.grid.size(); ++k) EXPECT_EQ(sink.grid[k].first, out.matches[k].home_team);
        EXPECT_EQ(out.missing.size(), c.missing);
    }
}

// The expected 6 can come neither from the chooser's tag, which says 2, nor from list_day.dat,
// whose only record names another archive and another league.
TEST(SearchRows, a_league_of_slots_26_to_44_without_list_day_record_takes_its_own_team_count)
{
    qd::test::TempDir dir;
    const MatchDay day{1, {match("Ajax", "Feyenoord"), match("Psv", "Twente"), match("Az", "Utrecht")}};
    qd::test::archive_league_days(dir.str(), "HO1", "2011/2012", 6, {day});
    qd::test::rebuild_lists(dir.str());
    ChooserState state;
    qd::test::tick_league(state, dir.str(), 26, "1");
    state.leagues[26].team_count_tag = "2";  // ignored for slots 26..44
    // Another league's record is not taken for this one.
    fs::remove(dir.path() / "list_day.dat");
    // Replaces the rebuilt list with a single record for code A, so nothing in it fits the HO1
    // archive.
    qd::rt::write_file_atomic((dir.path() / "list_day.dat").string(),
                              "\"ca0009.mdb\",\"A\",\"2011/2012\",2,1\r\n");
    const SearchLists lists = read_search_lists(dir.str(), false);
    EXPECT_EQ(league_team_count(state, 26, lists, dir.str()), 6);
    RecordingSink sink;
    // Six teams make three matches. Had the tag counted, two teams would have left room for one.
    EXPECT_EQ(search(state, dir.str(), sink).matches.size(), 3u);
}

// Passes empty lists and a folder that does not exist, so the count can come only from the tag.
TEST(SearchRows, team_count_of_the_first_slots_comes_from_the_chooser_and_slot_4_reads_17_as_16)
{
    struct Case {
        int slot;
        const char* tag;
        int teams;
    };
    // Slots 3 and 4 get the same "17", but only slot 4 turns it into 16. "18,4" gives 18, while an
    // empty text and the number too large to hold, "1e400", both give 0 instead of an error.
    const Case cases[] = {{0, "20", 20}, {4, "17", 16}, {3, "17", 17}, {25, "18,4", 18}, {2, "", 0}, {1, "1e400", 0}};
    for (const Case& c : cases) {
        ChooserState state;
        state.leagues[static_cast<std::size_t>(c.slot)].team_count_tag = c.tag;
        EXPECT_EQ(league_team_count(state, c.slot, {}, "/nonexistent"), c.teams) << c.slot << " " << c.tag;
    }
}

// ---------------------------------------------------------------------------
// Cups: the Champions League 2018-19 and 2019-20 as cup archives.

class RealCups : public ::testing::Test {
protected:
    // Runs before each test with a new folder, so a test may write its own templist.dat without
    // affecting the others.
    void SetUp() override
    {
        const auto older = qd::test::shared_data_file("openfootball/2018-19/uefa.cl.json");
        const auto newer = qd::test::shared_data_file("openfootball/2019-20/uefa.cl.json");
        if (older.empty() || newer.empty()) GTEST_SKIP() << "shared test data missing: uefa.cl.json";
        older_ = qd::test::load_cup_season(older);
        newer_ = qd::test::load_cup_season(newer);
        older_file_ = qd::test::archive_cup(dir_.str(), "Uefa Champions League", "2018/2019", older_);
        newer_file_ = qd::test::archive_cup(dir_.str(), "Uefa Champions League", "2019/2020", newer_);
        qd::test::rebuild_lists(dir_.str());
        // Takes the first match of the round of 16, a stage with earlier matches in the same
        // season, so the counters have something to count.
        for (const auto& m : newer_.matches)
            if (m.round == "Round of 16") {
                chosen_ = m;
                break;
            }
    }
    // Builds the saved choice for a match of the newer season. The date and both names are read
    // without a check, so the match must have them.
    CupChoice choice_of(const qd::test::SeasonMatch& m) const
    {
        return {"Uefa Champions League", "2019/2020", newer_file_, "1", qd::rt::format_dmy(*m.date),
                *m.match.home_team, *m.match.away_team};
    }
    // Matches of `team` in `season` dated before `date` (all when nullopt).
    static int played_before(const qd::test::CupSeason& season, const std::string& team,
                             std::optional<qd::rt::Date> date)
    {
        // The club counts on either side of a match. The date test is strict, so the match being
        // analysed is left out of its own history.
        int n = 0;
        for (const auto& m : season.matches)
            if ((!date || *m.date < *date) && (*m.match.home_team == team || *m.match.away_team == team)) ++n;
        return n;
    }
    void write_choices(const std::vector<CupChoice>& choices)
    {
        // Writes the choices into the archive folder, where read_search_lists picks them up when
        // cups are ticked.
        qd::rt::write_file_atomic((dir_.path() / "templist.dat").string(), format_cup_choices(choices));
    }
    qd::test::TempDir dir_;
    qd::test::CupSeason older_, newer_;
    std::string older_file_, newer_file_;
    qd::test::SeasonMatch chosen_;
};

TEST_F(RealCups, the_counter_source_holds_only_matches_strictly_before_the_match_date)
{
    CupArchives archives(dir_.str());
    const CupRead read = archives.read(newer_file_, *chosen_.date, *chosen_.match.home_team, *chosen_.match.away_team);
    ASSERT_TRUE(read.match);
    EXPECT_EQ(read.match->ft_home, chosen_.match.ft_home);
    std::size_t before = 0, same_day = 0;
    for (const auto& m : newer_.matches) {
        // A true comparison adds 1.
        before += *m.date < *chosen_.date;
        same_day += *m.date == *chosen_.date;
    }
    // Without a second match on that date the test could not tell "strictly before" from
    // "everything but the chosen match".
    EXPECT_GE(same_day, 2u) << "another match is played that day";
    EXPECT_EQ(read.earlier.size(), before);
    for (const auto& m : read.earlier) EXPECT_LT(*m.date, *chosen_.date);
}

TEST_F(RealCups, previous_season_adds_the_earlier_archive_to_the_same_counters)
{
    const std::string team = *chosen_.match.home_team;
    const int this_season = played_before(newer_, team, chosen_.date);
    // No date limit here: the older season counts in full.
    const int season_before = played_before(older_, team, std::nullopt);
    // If the club had not played in the older season, both cases would expect the same number and
    // prove nothing.
    ASSERT_GT(season_before, 0);
    struct Case {
        int cup_season_index;
        std::string previous;
        std::int64_t matches;
    };
    // With index 0 no previous archive is planned and only this season's earlier matches count.
    // With index 1 the older file is named and its matches are added to the same total.
    const Case cases[] = {{0, "", this_season}, {1, older_file_, this_season + season_before}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cup_season_index);
        write_choices({choice_of(chosen_)});
        ChooserState state;
        state.cups_ticked = true;
        state.cup_season_index = c.cup_season_index;
        const SearchLists lists = read_search_lists(dir_.str(), true);
        const PlanResult planned = plan_search(state, lists, dir_.str());
        ASSERT_TRUE(planned.plan);
        ASSERT_EQ(planned.plan->cups.size(), 1u);
        EXPECT_EQ(planned.plan->cups[0].previous_archive, c.previous);
        RecordingSink sink;
        const SearchOutcome out = run_search(*planned.plan, {dir_.str()}, sink);
        ASSERT_EQ(out.matches.size(), 1u);
        EXPECT_EQ(out.matches[0].match_league_label, "Champ. L.");
        EXPECT_EQ(out.matches[0].match_archive_file, newer_file_);
        // A cup entry has no match day and carries 0, so the meeting has to be found again by its
        // date, checked below.
        EXPECT_EQ(out.matches[0].match_day_number, 0);
        EXPECT_EQ(out.matches[0].slot, cup_slot);
        EXPECT_EQ(out.matches[0].match_date, chosen_.date) << "the win check finds the meeting of that date";
        ASSERT_EQ(sink.cup_home_counters.size(), 1u);
        EXPECT_EQ(sink.cup_home_counters[0].raw(112), c.matches) << "every walked match of the home club";
    }
}

// The first choice names an away club that the archive does not have, the second a file name with
// a path in front, which is not the name of an archive in the folder. Only the third can be read.
TEST_F(RealCups, a_cup_match_not_in_its_archive_adds_nothing_and_the_next_one_takes_the_next_row)
{
    CupChoice absent = choice_of(chosen_);
    absent.team_b = "Nobody FC";
    CupChoice unsafe = choice_of(chosen_);
    unsafe.archive_file = "../ca0001.mdb";
    write_choices({absent, unsafe, choice_of(chosen_)});
    ChooserState state;
    state.cups_ticked = true;
    RecordingSink sink;
    const SearchOutcome out = search(state, dir_.str(), sink);
    ASSERT_EQ(out.matches.size(), 1u);
    EXPECT_EQ(out.matches[0].home_team, *chosen_.match.home_team);
    // The choices that failed used up no row, so the third one is written to row 0, not row 2.
    EXPECT_EQ(sink.cup_rows, std::vector<std::size_t>{0});
    // Both are reported, so neither disappears without notice.
    EXPECT_EQ(out.missing.size(), 2u);
}

// ---------------------------------------------------------------------------

TEST(CupChoices, templist_records_read_back_and_a_short_file_ends_the_list)
{
    // A record has seven fields, which is what makes the three-field record further down too
    // short.
    const std::vector<CupChoice> two = {{"Coppa Uefa", "2010/2011", "cl0001.mdb", "12", "05/03/2011", "Inter", "Roma"},
                                        {"Coppa Italia", "2010/2011", "cl0002.mdb", "3", "06/03/2011", "Bari", "Lecce"}};
    const std::string bytes = format_cup_choices(two);
    // The file starts with the number of records. This line is three characters long, so the cases
    // below replace the count by cutting off the first three.
    EXPECT_EQ(bytes.substr(0, 3), "2\r\n");
    EXPECT_EQ(parse_cup_choices(bytes), two);
    struct Case {
        std::string bytes;
        std::size_t records;
    };
    // The count is an upper limit and the records present decide the rest: 3 with two records
    // gives two, 1 gives one. A short record ends the list without an error, and an empty file or
    // a count that is no number gives an empty list.
    const Case cases[] = {
        {"3\r\n" + bytes.substr(3), 2},                       // count larger than the records
        {"1\r\n" + bytes.substr(3), 1},                       // count smaller: the rest is not read
        {"2\r\n\"a\",\"b\",\"c\"\r\n", 0},                    // short record
        {"", 0},
        {"x\r\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_cup_choices(c.bytes).size(), c.records) << c.bytes;
}

// Name and year must both fit: for "2011/2012" the wanted season starts in 2010. File order
// settles the choice between several that fit.
TEST(CupChoices, earlier_season_is_the_first_listed_archive_of_the_same_name_one_year_before)
{
    using qd::archives::ArchiveListRecord;
    // "coppa uefa" stands before the exact name, so a search that ignored case would return
    // cl0007.mdb. cl0005.mdb fits as well but comes after cl0002.mdb.
    const std::vector<ArchiveListRecord> list = {
        {"cl0003.mdb", {"Coppa Uefa", "2011/2012", std::nullopt}},
        {"cl0007.mdb", {"coppa uefa", "2010/2011", std::nullopt}},
        {"cl0002.mdb", {"Coppa Uefa", "2010/2011", std::nullopt}},
        {"cl0005.mdb", {"Coppa Uefa", "2010/2011", std::nullopt}},
        {"cl0004.mdb", {"Coppa Uefa", "2009/2010", std::nullopt}},
    };
    EXPECT_EQ(trova_st_prec(list, "Coppa Uefa", "2011/2012"), "cl0002.mdb");
    // The name is compared exactly, so capitals find neither spelling in the list.
    EXPECT_EQ(trova_st_prec(list, "COPPA UEFA", "2011/2012"), "");
    // The oldest season in the list has none before it, and the result is an empty name.
    EXPECT_EQ(trova_st_prec(list, "Coppa Uefa", "2009/2010"), "");
}

}  // namespace
