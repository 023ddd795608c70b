// The bet viewer's fill model and the checks of the print and viewer panels.
#include <gtest/gtest.h>

#include "printing/betting_viewer.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::betting::MatchInPlay;

namespace {

// Builds two bets over the same matches, with schedule codes deliberately out of order so that the
// viewer's sorting shows. With three matches the codes are "230", "..." and "123", and the first
// match has hyphens inside its team name.
GeneratedBetList viewer_fixture(std::size_t matches) {
    GeneratedBetList b;
    const char* codes[] = {"230", "...", "123", "..."};
    for (std::size_t j = 1; j <= matches; ++j)
        b.matches.push_back(MatchInPlay{j == 1 ? "Saint-Etienne-Lorient" : "Home" + std::to_string(j) + "-Away",
                                        static_cast<int>(j), codes[(j - 1) % 4], j == 2 ? "..." : "7", {3}});
    std::string ev, odds;
    for (std::size_t j = 0; j < matches; ++j) {
        // Both texts are fixed width and run in match order: two characters of event and six of
        // odds per match. Three matches give "030303" and 18 characters of odds, so the padding
        // spaces before 3,50 count.
        ev += "03";
        odds += "  3,50";
    }
    b.set_bet_texts({ev, ev}, {odds, odds});
    // The totals are set by hand and are not the product of the odds above: three times 3,50 would
    // give 42,875. The tests can therefore pick easy figures, and one total large enough to need a
    // thousands separator.
    b.bet_total_odds = qd::test::cents({3.5, 1234.5});
    return b;
}

}  // namespace

TEST(ViewerBet, rows_labels_and_grey_rows) {
    const GeneratedBetList b = viewer_fixture(3);
    const auto v = viewer_bet(b, 1, "2,00", "10,00", false);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lblnscomm, "1");
    EXPECT_EQ(v->lblnimporto, "€ 2,00");
    EXPECT_EQ(v->lblquotatot, "3,50");
    // The bonus is a percentage added to the win: 2,00 x 3,50 is 7,00, and 10% more makes 7,70.
    EXPECT_EQ(v->lblvalore, "€ 7,70");
    EXPECT_EQ(v->filled, 3u);
    // Without a schedule code first, then 123, then 230; a match split at its first "-".
    EXPECT_EQ(v->rows[0], (ViewerRow{"...", "...", "Home2", "Away", "R.F.(90°)", "1", "  3,50", true, false}));
    // A three-digit code is shown padded with a zero to four digits.
    EXPECT_EQ(v->rows[1].cod, "0123");
    EXPECT_EQ(v->rows[2].partiteA, "Saint");
    EXPECT_EQ(v->rows[2].partiteB, "Etienne-Lorient");
    // Rows past the last filled one must be cleared to the empty cell and greyed, here from the
    // fourth onwards.
    for (std::size_t k = 3; k < kViewerRows; ++k) {
        EXPECT_TRUE(v->rows[k].grey);
        EXPECT_EQ(v->rows[k].quota, kViewerEmptyCell);
    }
    // The same total is written in two ways: the odds without a thousands separator, the win with
    // one.
    const auto big = viewer_bet(b, 2, "1,00", "0,00", false);
    EXPECT_EQ(big->lblquotatot, "1234,50");
    EXPECT_EQ(big->lblvalore, "€ 1.234,50");
    const auto full = viewer_bet(viewer_fixture(13), 1, "1,00", "0", false);
    EXPECT_EQ(full->filled, 13u);
    EXPECT_FALSE(full->rows[12].grey);
    // No bet outside 1..N: the viewer keeps what it shows.
    EXPECT_FALSE(viewer_bet(b, 0, "1,00", "0", false));
    // The fixture holds two bets, so 3 is the first number past the end.
    EXPECT_FALSE(viewer_bet(b, 3, "1,00", "0", false));
}

TEST(ViewerPanel, go_to_box_check_and_the_bet_vai_shows) {
    // The same raw text goes to both functions, so the bet number has to be brought into range
    // without relying on the corrected text. Halves round to the even number, 2.5 to bet 2 and 3.5
    // to bet 4, and the result is then kept within 1 and the number of bets: 0.5 rounds to 0 but
    // gives bet 1, and 999 of 120 gives 120. Text that is no number counts as 0.
    struct Case {
        const char* text;
        std::int64_t bets;
        GotoCheck check;
        std::int64_t bet;
    } cases[] = {
        {"0", 120, {"1", true, false}, 1},
        {"", 120, {"1", true, false}, 1},
        {"abc", 120, {"1", true, false}, 1},
        {"0.3", 120, {std::nullopt, true, true}, 1},  // between 0 and 0.5: bet 1, never bet 0
        {"0.5", 120, {std::nullopt, true, true}, 1},
        {"1", 120, {std::nullopt, true, false}, 1},
        {"1", 1, {"1", false, true}, 1},
        {"0", 1, {"1", std::nullopt, false}, 1},
        {"2.5", 120, {std::nullopt, true, true}, 2},
        {"3.5", 120, {std::nullopt, true, true}, 4},
        {"999", 120, {"120", false, true}, 120},
        {"120", 120, {"120", false, true}, 120},
        {"119.6", 120, {std::nullopt, true, true}, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(txtvai_check(c.text, c.bets), c.check) << c.text << " of " << c.bets;
        EXPECT_EQ(goto_bet(c.text, c.bets), c.bet) << c.text << " of " << c.bets;
    }
}

TEST(PrintPanel, range_boxes_are_kept_inside_the_system) {
    // A value out of range goes to the box's own end, not to the nearest limit: 251 of 250 in the
    // first box becomes "1", and -3 in the last box becomes "250". No value means that the text
    // stays as typed, which holds for both limits and for a fraction such as 2.5.
    struct Case {
        const char* text;
        std::int64_t bets;
        bool first;
        std::optional<std::string> corrected;
    } cases[] = {
        {"0", 250, true, "1"},     {"", 250, true, "1"},        {"abc", 250, true, "1"},
        {"251", 250, true, "1"},   {"250", 250, true, std::nullopt}, {"2.5", 250, true, std::nullopt},
        {"0", 250, false, "250"},  {"300", 250, false, "250"},  {"-3", 250, false, "250"},
        {"1", 250, false, std::nullopt},
        // The Formula 1 panel keeps its boxes inside its system in the same way.
        {"0", 7, true, "1"},       {"9", 7, false, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(range_box_correction(c.text, c.bets, c.first), c.corrected) << c.text << (c.first ? " first" : " last");
}

TEST(PrintPanel, timer_withdraws_video_and_tabulato_from_a_single_bet_of_more_than_13_matches) {
    // As many events as matches means one event per match, hence a single bet; 14 events over 7
    // matches make several. The two box texts are compared as they stand, so "14" and "14 "
    // differ, and two empty boxes are equal yet withdraw nothing.
    struct Case {
        const char* events;
        const char* matches;
        bool withdraw;
    } cases[] = {
        {"14", "14", true}, {"20", "20", true}, {"13", "13", false},
        {"14", "7", false}, {"", "", false},    {"14", "14 ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withdraw_single_bet_buttons(c.events, c.matches), c.withdraw) << c.events << "/" << c.matches;
}
