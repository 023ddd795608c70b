// A bet's total odds and win read the same, to the cent, in the viewer, in
// the development printout ("Tabulato") and in the summary panel.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "platform/print/recording_surface.h"
#include "platform/runtime/text_format.h"
#include "printing/betting_printouts.h"
#include "printing/betting_viewer.h"
#include "tests/betting/working_table_fixture.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::print::RecordingSurface;
using qd::test::FixtureMatch;

namespace {

// The amount text without its thousands separator (as the viewer shows it).
std::string without_thousands(std::string s) {
    std::erase(s, '.');
    return s;
}

// Bet number -> the figure printed after `word` in the development printout.
std::map<std::int64_t, std::string> printed_figures(const GeneratedBetList& bets, const std::string& word,
                                                    const std::string& stake, const std::string& bonus) {
    RecordingSurface rec;
    DevelopmentInput in{BettingWindow::Football, &bets, 1, static_cast<std::int64_t>(bets.size()), stake, bonus, ""};
    sviluppo(rec, in, false, untranslated);
    std::map<std::int64_t, std::string> out;
    std::int64_t bet = 0;
    for (const auto& t : rec.texts()) {
        if (t.text.rfind("Scommessa n. ", 0) == 0) bet = std::stoll(t.text.substr(13));
        // The figure may have been fitted into its cell: the text is whole (a number is never cut).
        if (t.text.rfind(word + " ", 0) == 0) out[bet] = t.text.substr(word.size() + 1);
    }
    return out;
}

}  // namespace

TEST(TotalOddsToTheCent, worked_example_reads_14_18_in_viewer_printout_and_summary) {
    // 1,80 x 4,50 x 1,75 is 14,175 exactly: to the even cent.
    const std::vector<FixtureMatch> sel = {{"Alfa", "Beta", {{3, "1,80"}, {4, "3,20"}}, "0101", "12"},
                                           {"Gamma", "Delta", {{5, "4,50"}}, std::nullopt, std::nullopt},
                                           {"Epsilon", "Zeta", {{19, "1,75"}, {20, "2,00"}}, "0303", "12"}};
    const GeneratedBetList bets = qd::betting::generate_bets(qd::test::selection_rows(sel));
    ASSERT_EQ(bets.size(), 4u);
    ASSERT_EQ(qd::rt::decimals_text(bets.bet_total_odds[0]), "14,18");

    const auto v = viewer_bet(bets, 1, "1,00", "0,00", false);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lblquotatot, "14,18");
    EXPECT_EQ(v->lblvalore, "€ 14,18");
    EXPECT_EQ(printed_figures(bets, "Quota Tot.", "1,00", "0,00").at(1), "14,18");
    EXPECT_EQ(printed_figures(bets, "Vincita €", "1,00", "0,00").at(1), "14,18");

    qd::betting::BettingSummary s;
    qd::betting::AmountInputs amounts;
    amounts.stake = "1,00";
    amounts.bonus = "0,00";
    s.total_caption = "4,00";
    qd::betting::show_win_range(s, qd::betting::total_odds_range(bets.bet_total_odds), amounts, bets.size());
    EXPECT_EQ(s.lblvinmin, "14,18");
}

TEST(TotalOddsToTheCent, viewer_printout_and_summary_agree_over_thousands_of_generated_bets) {
    // Seven matches of four events with odds of every cent between 1,01 and
    // 9,99: 16,384 bets, among them totals a hair below a half cent.
    std::mt19937 rng(2012);
    std::uniform_int_distribution<int> cents(101, 999);
    std::vector<FixtureMatch> sel;
    for (int m = 0; m < 7; ++m) {
        FixtureMatch f{"Home" + std::to_string(m), "Away" + std::to_string(m), {}, std::nullopt, std::nullopt};
        for (int e = 0; e < 4; ++e) {
            const int c = cents(rng);
            f.odds.push_back({3 + e, std::to_string(c / 100) + "," + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100)});
        }
        sel.push_back(f);
    }
    const GeneratedBetList bets = qd::betting::generate_bets(qd::test::selection_rows(sel));
    ASSERT_EQ(bets.size(), 16384u);

    for (const auto& [stake, bonus] : {std::pair{"1,00", "0,00"}, std::pair{"2,50", "10,00"}}) {
        const auto odds_printed = printed_figures(bets, "Quota Tot.", stake, bonus);
        const auto wins_printed = printed_figures(bets, "Vincita €", stake, bonus);
        ASSERT_EQ(odds_printed.size(), bets.size());
        ASSERT_EQ(wins_printed.size(), bets.size());
        int seven_digit_differences = 0;
        std::size_t lowest = 0, highest = 0;
        for (std::size_t i = 1; i <= bets.size(); ++i) {
            const qd::rt::Cents odds = bets.bet_total_odds[i - 1];
            if (odds < bets.bet_total_odds[lowest]) lowest = i - 1;
            if (odds > bets.bet_total_odds[highest]) highest = i - 1;
            const std::string summary_form = qd::rt::amount_text(odds);
            // What the single nearest to the total odds would have shown.
            if (qd::rt::format_single(static_cast<float>(odds.value()), "###,##0.00") != summary_form)
                ++seven_digit_differences;
            const auto v = viewer_bet(bets, static_cast<std::int64_t>(i), stake, bonus, false);
            ASSERT_TRUE(v);
            ASSERT_EQ(v->lblquotatot, without_thousands(summary_form)) << "bet " << i;
            ASSERT_EQ(odds_printed.at(static_cast<std::int64_t>(i)), summary_form) << "bet " << i;
            ASSERT_EQ(v->lblvalore, "€ " + wins_printed.at(static_cast<std::int64_t>(i))) << "bet " << i;
        }
        // The sweep meets the totals the seven-digit path rounds the other way.
        EXPECT_GT(seven_digit_differences, 0);

        // The summary's win range is the win of the lowest and of the highest bet.
        qd::betting::BettingSummary s;
        qd::betting::AmountInputs amounts;
        amounts.stake = stake;
        amounts.bonus = bonus;
        s.total_caption = "1,00";
        qd::betting::show_win_range(s, qd::betting::total_odds_range(bets.bet_total_odds), amounts, bets.size());
        EXPECT_EQ(s.lblvinmin, wins_printed.at(static_cast<std::int64_t>(lowest + 1)));
        EXPECT_EQ(s.lblvinmax, wins_printed.at(static_cast<std::int64_t>(highest + 1)));
    }
}
