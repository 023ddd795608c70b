// A saved football system's choice put back on a set-up chooser: match-day
// texts to list indexes, the finished text and days the list lacks to none,
// the season lists rebuilt from the saved ticks, the cups tick only when saved.
#include "analysis/saved_choice.h"

#include <gtest/gtest.h>

namespace {

using namespace qd::analysis;

ChooserLeagueRow row_of_days(int days, bool finished)
{
    ChooserLeagueRow r;
    for (int d = 1; d <= days; ++d) r.days.push_back(std::to_string(d));
    if (finished) r.days.push_back("Terminato");
    return r;
}

}  // namespace

TEST(SavedChoice, match_day_texts_become_list_indexes)
{
    struct Case {
        const char* text;
        int days;
        bool finished;
        int index;
    } cases[] = {
        {"5", 38, false, 4},         {"1", 38, true, 0},           {"38", 38, true, 37},
        {"39", 38, true, -1},        // the finished entry is no match day
        {"40", 38, false, -1},       // a day the list lacks: none
        {"Terminato", 38, true, -1}, {"", 38, false, -1},          {"abc", 38, false, -1},
        {"0", 38, false, -1},        {"-3", 38, false, -1},        {"7 ", 10, false, 6},
        {"5", 0, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saved_match_day_index(row_of_days(c.days, c.finished), c.text, "Terminato"), c.index) << c.text;
}

TEST(SavedChoice, ticks_days_seasons_and_cups_are_set_as_saved)
{
    ChooserModel m;
    // As a set-up leaves it: slot 0 finished and unticked, slot 1 ticked on day 3.
    m.leagues[0].days = row_of_days(38, true).days;
    m.leagues[0].selected = 38;
    m.leagues[0].oldest_season = "2020/2021";
    m.leagues[0].newest_season = "2021/2022";
    m.leagues[1].days = row_of_days(38, false).days;
    m.leagues[1].ticked = true;
    m.leagues[1].selected = 2;

    SavedChoice c;
    c.leagues[0] = {true, "5"};
    c.leagues[1] = {false, ""};
    c.oldest_season_index = 1;
    c.analysed_season_index = 7;  // not in the rebuilt lists: theirs stays
    apply_saved_choice(m, c);
    EXPECT_TRUE(m.leagues[0].ticked);
    EXPECT_EQ(m.leagues[0].shown_day(), "5");  // no rule moved the list off the saved day
    EXPECT_FALSE(m.leagues[1].ticked);
    EXPECT_EQ(m.leagues[1].selected, -1);
    ASSERT_EQ(m.season_entries.size(), 2u);  // two seasons archived: "Precedente" offered
    EXPECT_EQ(m.oldest_season_index, 1);
    EXPECT_TRUE(m.in_question_shown);
    EXPECT_EQ(m.analysed_season_index, 0);
    EXPECT_FALSE(m.cups_ticked);

    m.cups_ticked = false;
    c.cups = true;
    c.cup_season_index = -1;
    apply_saved_choice(m, c);
    EXPECT_TRUE(m.cups_ticked);
    EXPECT_EQ(m.cup_season_index, 0);
    c.cup_season_index = 1;
    apply_saved_choice(m, c);
    EXPECT_EQ(m.cup_season_index, 1);
    // Saved without cups: the chooser's cups tick is left as it is.
    c.cups = false;
    apply_saved_choice(m, c);
    EXPECT_TRUE(m.cups_ticked);
}
