// The rules a typed score must pass before the league or cup editor writes it.
#include <gtest/gtest.h>

#include "archives/score_rules.h"

using namespace qd::archives;

namespace {

struct ScoreCase {
    const char* what;
    GoalPair ft, ht;
    std::optional<ScoreRefusal> refused;
};

}  // namespace

TEST(ScoreRules, a_score_is_both_sides_or_neither_each_a_goal_count_and_half_time_within_full_time)
{
    using F = ScoreFault;
    using P = ScorePart;
    const ScoreCase cases[] = {
        {"not played", {"", ""}, {"", ""}, std::nullopt},
        {"blanks are empty", {" ", "  "}, {"", " "}, std::nullopt},
        {"played", {"2", "1"}, {"1", "0"}, std::nullopt},
        {"full time alone", {"0", "0"}, {"", ""}, std::nullopt},
        {"two digits, a leading zero", {"10", "01"}, {"09", "0"}, std::nullopt},
        {"99", {"99", "0"}, {"99", "0"}, std::nullopt},
        {"half time equal to full time", {"3", "3"}, {"3", "3"}, std::nullopt},
        {"blanks around a count", {" 2", "1 "}, {"", ""}, std::nullopt},
        {"minus one", {"-1", "2"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"two hyphens", {"--", "1"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"one and a hyphen", {"1-", "0"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"a hyphen, the other side empty", {"-", ""}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"a letter", {"1", "x"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"100", {"100", "0"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"a blank inside", {"1 1", "0"}, {"", ""}, ScoreRefusal{F::NotAGoalCount, P::FullTime}},
        {"home side empty", {"", "2"}, {"", ""}, ScoreRefusal{F::OneSideEmpty, P::FullTime}},
        {"away side empty", {"2", ""}, {"", ""}, ScoreRefusal{F::OneSideEmpty, P::FullTime}},
        {"half time with one side", {"2", "2"}, {"1", ""}, ScoreRefusal{F::OneSideEmpty, P::HalfTime}},
        {"half time not a count", {"2", "2"}, {"-", "0"}, ScoreRefusal{F::NotAGoalCount, P::HalfTime}},
        {"half time without full time", {"", ""}, {"1", "0"}, ScoreRefusal{F::WithoutFullTime, P::HalfTime}},
        {"3-0 at half time, 0-0 at full time", {"0", "0"}, {"3", "0"}, ScoreRefusal{F::HalfTimeOverFullTime, P::HalfTime}},
        {"away over at half time", {"2", "1"}, {"0", "2"}, ScoreRefusal{F::HalfTimeOverFullTime, P::HalfTime}},
        {"full time judged first", {"1", ""}, {"x", "0"}, ScoreRefusal{F::OneSideEmpty, P::FullTime}},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge_scores({c.ft, c.ht, std::nullopt, std::nullopt}), c.refused);
    }
}

TEST(ScoreRules, extra_time_and_penalties_of_a_cup_match_follow_the_pair_rules_and_need_a_full_time_score)
{
    const GoalPair none{"", ""};
    struct Case {
        const char* what;
        GoalPair ft, et, pens;
        std::optional<ScoreRefusal> refused;
    };
    const Case cases[] = {
        {"a draw decided on penalties", {"1", "1"}, {"2", "2"}, {"5", "4"}, std::nullopt},
        {"extra time with one side", {"1", "1"}, {"2", ""}, none, ScoreRefusal{ScoreFault::OneSideEmpty, ScorePart::ExtraTime}},
        {"penalties not a count", {"1", "1"}, none, {"5", "-"}, ScoreRefusal{ScoreFault::NotAGoalCount, ScorePart::Penalties}},
        {"penalties without full time", none, none, {"5", "4"}, ScoreRefusal{ScoreFault::WithoutFullTime, ScorePart::Penalties}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge_scores({c.ft, none, c.et, c.pens}), c.refused);
    }
}

TEST(ScoreRules, a_refusal_names_the_score_as_typed_and_what_is_wrong)
{
    const MatchScores s{{"1", ""}, {"", ""}, std::nullopt, std::nullopt};
    const std::string text = score_refusal_text(*judge_scores(s), s, [](const std::string& t) { return "<" + t + ">"; });
    EXPECT_EQ(text, "<risultato finale> \"1 - \": <mancano i gol di una squadra: scrivere i gol di entrambe o di nessuna.>");
}
