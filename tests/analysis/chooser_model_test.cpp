// The analysis chooser without its window: set-up over archived seasons, the
// first match day without results on small fixtures, the handler rules, and
// the mode of a reopened system.
#include "analysis/chooser_model.h"

#include <gtest/gtest.h>

#include "archives/league_catalogue.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

namespace {

using namespace qd::analysis;
using qd::archives::Match;
using qd::archives::MatchDay;
using qd::test::match;

constexpr int kFr1 = 7, kUk1 = 11, kGe1 = 9, kSp1 = 15;

// A season with the results of match days from `open_from` on removed.
qd::test::FootballSeason open_from(qd::test::FootballSeason s, int day)
{
    for (auto& d : s.match_days)
        if (d.number >= day)
            for (auto& m : d.matches) m.ft_home = m.ft_away = m.ht_home = m.ht_away = std::nullopt;
    return s;
}

}  // namespace

TEST(ChooserSetup, real_seasons_give_the_first_open_day_finished_seasons_and_the_season_lists)
{
    QD_REQUIRE_SHARED_FILE(fr, "openfootball/2019-20/fr.1.json");
    QD_REQUIRE_SHARED_FILE(en18, "openfootball/2018-19/en.1.json");
    QD_REQUIRE_SHARED_FILE(en19, "openfootball/2019-20/en.1.json");
    QD_REQUIRE_SHARED_FILE(de, "openfootball/2019-20/de.1.json");
    qd::test::TempDir dir;
    qd::test::archive_league(dir.str(), "FR1", "2019/2020", open_from(qd::test::load_football_season(fr), 29));
    qd::test::archive_league(dir.str(), "UK1", "2018/2019", qd::test::load_football_season(en18));
    qd::test::archive_league(dir.str(), "UK1", "2019/2020", qd::test::load_football_season(en19));
    // Germany: one season only; Spain: only a season before 1998/1999.
    qd::test::archive_league(dir.str(), "GE1", "2019/2020", open_from(qd::test::load_football_season(de), 10));
    qd::test::archive_league_days(dir.str(), "SP1", "1997/1998", 4, {MatchDay{1, {match("A", "B", "1", "0"), match("C", "D", "2", "2")}}});
    qd::test::rebuild_lists(dir.str());

    ChooserModel m;
    campionati_tutti(m, setup_input_from_folder(dir.str()));

    const ChooserLeagueRow& fr1 = m.leagues[kFr1];
    EXPECT_TRUE(fr1.ticked);
    EXPECT_TRUE(fr1.enabled);
    EXPECT_EQ(fr1.shown_day(), "29");
    EXPECT_EQ(m.preselected_day_index[kFr1], 28);
    EXPECT_EQ(fr1.newest_season, "2019/2020");

    // The newest English season is over: "Terminato" after its 38 days,
    // enabled and unticked.
    const ChooserLeagueRow& uk1 = m.leagues[kUk1];
    EXPECT_FALSE(uk1.ticked);
    EXPECT_TRUE(uk1.enabled);
    EXPECT_EQ(uk1.shown_day(), "Terminato");
    EXPECT_EQ(uk1.days.size(), 39u);
    EXPECT_EQ(uk1.oldest_season, "2018/2019");
    EXPECT_EQ(uk1.newest_season, "2019/2020");

    // Before 1998/1999: an empty row, both season tags filled.
    const ChooserLeagueRow& sp1 = m.leagues[kSp1];
    EXPECT_TRUE(sp1.days.empty());
    EXPECT_FALSE(sp1.enabled);
    EXPECT_EQ(sp1.oldest_season, "1997/1998");
    EXPECT_EQ(sp1.newest_season, "1997/1998");

    // Germany (ticked, one season) limits both lists to "In Corso".
    EXPECT_TRUE(m.leagues[kGe1].ticked);
    EXPECT_EQ(m.season_entries, (std::vector<std::string>{"In Corso"}));
    EXPECT_TRUE(m.season_lists_enabled);
    set_league_tick(m, kGe1, false);
    set_league_tick(m, kFr1, false);
    EXPECT_EQ(m.season_entries, (std::vector<std::string>{"In Corso"}));  // France: one season too
    set_league_tick(m, kUk1, true);
    EXPECT_EQ(m.season_entries, (std::vector<std::string>{"In Corso", "Precedente"}));
    EXPECT_EQ(m.leagues[kUk1].shown_day(), "38");  // the finished season's last match day
    set_league_tick(m, kFr1, true);

    // Shift entries up to the greatest match day shown (England's 38 now).
    carica_combo_scelta_giornata(m);
    ASSERT_EQ(m.shift_entries.size(), 38u);
    EXPECT_EQ(m.shift_entries[1], "- 1");
    EXPECT_EQ(m.shift_entries[37], "- 37");

    const ChooserState s = m.chooser_state(false);
    EXPECT_TRUE(s.leagues[kFr1].ticked);
    EXPECT_EQ(s.leagues[kFr1].match_day_text, "29");
    EXPECT_EQ(s.leagues[kFr1].team_count_tag, "20");
}

TEST(ChooserSetup, first_open_match_day_counts_blank_texts_not_missing_values)
{
    using Cell = qd::archives::Cell;
    const Cell none, blank = std::string(" "), empty = std::string(""), goal = std::string("1");
    auto m4 = [](Cell h, Cell a) { Match x; x.home_team = "H"; x.away_team = "A"; x.ft_home = h; x.ft_away = a; return x; };
    struct Case {
        const char* what;
        std::vector<std::vector<Match>> rows;  // each row's matches; c1 = row number
        int expected_day;
        FirstOpenDay::Tick tick;
    };
    const Case cases[] = {
        {"two of four blank: played", {{m4(blank, blank), m4(empty, blank), m4(goal, goal), m4(goal, goal)},
                                       {m4(blank, blank), m4(blank, blank), m4(blank, blank), m4(goal, goal)}}, 2,
         FirstOpenDay::Tick::Ticked},
        {"Null cells are not blank", {{m4(none, none), m4(none, none), m4(none, goal), m4(goal, goal)}}, 2 * 8 - 2,
         FirstOpenDay::Tick::Unticked},
        {"all seven tested cells Null", {{m4(goal, goal), m4(goal, goal), m4(goal, goal), m4(goal, goal)},
                                         {m4(none, none), m4(none, none), m4(none, none), m4(none, goal)}}, 2,
         FirstOpenDay::Tick::Ticked},
        {"fewer than 24 fields: the fourth match counts", {{m4(goal, goal), m4(blank, blank), m4(blank, blank)}}, 1,
         FirstOpenDay::Tick::Ticked},
    };
    for (const Case& c : cases) {
        std::vector<CalendarDay> days;
        for (std::size_t r = 0; r < c.rows.size(); ++r) days.push_back({std::to_string(r + 1), c.rows[r]});
        const SeasonCalendar cal("ca0001.mdb", 8, days);
        const FirstOpenDay got = first_open_match_day(cal, 8);
        EXPECT_EQ(got.match_day, c.expected_day) << c.what;
        EXPECT_EQ(got.tick, c.tick) << c.what;
    }
    // A match day that is not a number: 1, the box left as it is.
    const SeasonCalendar odd("ca0001.mdb", 8, {{std::string("x"), {m4(blank, blank), m4(blank, blank), m4(blank, blank)}}});
    EXPECT_EQ(first_open_match_day(odd, 8).tick, FirstOpenDay::Tick::Unchanged);
}

namespace {

// Three leagues: 0 preselected at day 5 of 10, 1 at day 2, 2 finished.
ChooserModel three_leagues()
{
    ChooserModel m;
    auto fill = [&](int slot, int days, int pre, bool finished) {
        ChooserLeagueRow& r = m.leagues[static_cast<std::size_t>(slot)];
        for (int d = 1; d <= days; ++d) r.days.push_back(std::to_string(d));
        r.enabled = true;
        r.ticked = !finished;
        r.oldest_season = "2010/2011";
        r.newest_season = "2011/2012";
        m.preselected_day_index[static_cast<std::size_t>(slot)] = pre;
        r.selected = pre;
        if (finished) {
            r.days.push_back("Terminato");
            r.selected = days;
        }
    };
    fill(0, 10, 4, false);
    fill(1, 10, 1, false);
    fill(2, 10, 9, true);
    carica_cmbanno(m);
    carica_combo_scelta_giornata(m);
    return m;
}

}  // namespace

TEST(ChooserHandlers, shifts_move_back_from_the_preselected_day_and_default_restores_it)
{
    struct Case { int shift; bool visible; std::array<bool, 3> ticked; std::array<std::string, 3> shown; };
    const Case cases[] = {
        {3, true, {true, false, false}, {"2", "2", "Terminato"}},
        {1, true, {true, true, false}, {"4", "1", "Terminato"}},
        {0, true, {true, true, false}, {"5", "2", "Terminato"}},
        {3, false, {true, true, false}, {"5", "2", "Terminato"}},  // hidden window: nothing moves
    };
    for (const Case& c : cases) {
        ChooserModel m = three_leagues();
        choose_shift(m, 3, true);  // from a shifted state
        choose_shift(m, c.shift, c.visible);
        if (!c.visible) m = three_leagues(), choose_shift(m, c.shift, c.visible);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.leagues[i].ticked, c.ticked[i]) << c.shift << " slot " << i;
            EXPECT_EQ(m.leagues[i].shown_day(), c.shown[i]) << c.shift << " slot " << i;
        }
    }
}

TEST(ChooserHandlers, ticks_invert_cups_and_finished_leagues)
{
    ChooserModel m = three_leagues();
    // Ticking a finished league selects its last match day; the lists show "In Corso".
    set_league_tick(m, 2, true);
    EXPECT_EQ(m.leagues[2].shown_day(), "10");
    EXPECT_EQ(m.season_entries.at(static_cast<std::size_t>(m.oldest_season_index)), "In Corso");

    // The cups box with no chosen match: unticked and the panel opens; through
    // "..." it is undone without the panel.
    EXPECT_TRUE(set_cups_tick(m, true, true, false));
    EXPECT_FALSE(m.cups_ticked);
    EXPECT_FALSE(set_cups_tick(m, true, false, false));
    EXPECT_TRUE(m.cups_ticked);

    ChooserModel n = three_leagues();
    invert_ticks(n, true);
    EXPECT_FALSE(n.leagues[0].ticked);
    EXPECT_FALSE(n.leagues[1].ticked);
    EXPECT_FALSE(n.leagues[2].ticked);  // showing "Terminato": left alone
    EXPECT_FALSE(n.cups_ticked);
    EXPECT_TRUE(n.leagues[30].ticked);  // slot 30's box is enabled as designed
    invert_ticks(n, false);
    EXPECT_TRUE(n.leagues[0].ticked);
    EXPECT_TRUE(n.cups_ticked);
}

TEST(ChooserHandlers, options_and_the_previous_season_box)
{
    ChooserModel m = three_leagues();
    choose_mode(m, true);
    EXPECT_EQ(m.analysis_mode_flag, -1);
    choose_mode(m, false);
    EXPECT_EQ(m.analysis_mode_flag, 0);
    choose_start_season(m, 1);
    EXPECT_TRUE(m.in_question_shown);
    m.only_match_in_question = true;
    EXPECT_TRUE(m.chooser_state(false).only_match_in_question);
    choose_start_season(m, 0);
    EXPECT_FALSE(m.in_question_shown);
    EXPECT_FALSE(m.only_match_in_question);
    // In English the entries compare with their translations.
    ChooserModel e;
    e.texts = {"Finished", "Current", "Previous"};
    e.season_entries = {"Current", "Previous"};
    choose_start_season(e, 1);
    EXPECT_TRUE(e.in_question_shown);
    EXPECT_EQ(e.chooser_state(false).current_season_entry, "Current");
}

TEST(ChooserHandlers, a_system_analysed_by_match_day_reopens_by_match_day_whatever_the_activations)
{
    ChooserModel m;
    apply_restored_settings(m, {-1, "3/4/2012", "2"});
    first_activation(m);
    first_activation(m);
    EXPECT_TRUE(m.by_match_day);
    EXPECT_EQ(m.date_text, "03/04/2012");
    EXPECT_EQ(m.days_text, "2");
    EXPECT_TRUE(m.chooser_state(true).by_match_day);

    ChooserModel fresh;
    first_activation(fresh);
    EXPECT_FALSE(fresh.by_match_day);  // a fresh chooser starts by date
    choose_mode(fresh, true);
    first_activation(fresh);           // a later activation changes nothing
    EXPECT_TRUE(fresh.by_match_day);
}
