// Every text of the betting printouts, the Formula 1 decomposition
// development and the probability tables fits its cell with the longest team
// names of the shared seasons: no text over another, none across a rule.
#include <gtest/gtest.h>

#include <chrono>

#include "betting/link_conditions.h"
#include "platform/print/recording_surface.h"
#include "printing/betting_printouts.h"
#include "printing/f1_development_printout.h"
#include "printing/f1_probability_table.h"
#include "printing/probability_table.h"
#include "tests/printing/layout_expectations.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::betting::MatchInPlay;
using qd::print::RecordingSurface;
using qd::test::expect_fitted_layout;

namespace {

// Matches of the longest names: "FC Internazionale Milano-Atalanta BC" and longer.
std::vector<std::string> long_matches(std::size_t n) {
    // Two names make one match, so 2 * n are asked for. With fewer names the list comes out
    // shorter than n, which is how REQUIRE_LONG_NAMES notices that the shared data is missing.
    const auto names = qd::test::longest_team_names(2 * n);
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < names.size() && out.size() < n; i += 2) out.push_back(names[i] + "-" + names[i + 1]);
    return out;
}

// A macro and not a function, because it declares the variable in the test and GTEST_SKIP has to
// return from the test body itself.
#define REQUIRE_LONG_NAMES(var, n)                                                 \
    const auto var = long_matches(n);                                              \
    if (var.size() < (n)) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball"

// Bets over the matches: every event of each match in turn, wide odds.
GeneratedBetList long_bets(const std::vector<std::string>& matches, std::size_t count, bool f1) {
    // Each third match carries "..." in place of its two number texts, so the placeholder is laid
    // out beside real values. For Formula 1 the long match text stands as the driver, followed by
    // a team.
    GeneratedBetList b;
    for (std::size_t j = 1; j <= matches.size(); ++j)
        b.matches.push_back(MatchInPlay{f1 ? matches[j - 1] + " - Scuderia" : matches[j - 1], static_cast<int>(j),
                                        j % 3 == 0 ? "..." : std::to_string(1000 + j), j % 3 == 0 ? "..." : "12",
                                        {3, 21, 42, 57}});
    const int events[] = {3, 21, 42, 57};
    std::vector<std::string> codes, odds_texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string ev, odds;
        for (std::size_t j = 0; j < matches.size(); ++j) {
            // Each bet starts one event further on: bet 0 reads 3, 21, 42, 57, 3 and so on, bet 1
            // reads 21, 42, 57, 3.
            const int e = events[(i + j) % 4];
            // Codes are joined without a separator, so 3 must be written "03" to keep two digits
            // per match.
            ev += (e < 10 ? "0" : "") + std::to_string(e);
            // Six characters for each match, the full width of an odds field, again with no
            // separator.
            odds += "999,00";
        }
        codes.push_back(ev);
        odds_texts.push_back(odds);
        b.bet_total_odds.push_back(qd::test::cents(123456.78));
    }
    b.set_bet_texts({codes.begin(), codes.end()}, {odds_texts.begin(), odds_texts.end()});
    // Agrees with the four events given to every match above.
    b.most_match_events = 4;
    return b;
}

}  // namespace

// Both betting windows go through the same two printouts, each on a recording of its own so that a
// fault is reported under the right name. The inputs hold plain pointers to the bets and link
// tables, which must outlive the print calls.
TEST(PrintoutLayout, betting_development_summary_and_links_fit_the_longest_names) {
    REQUIRE_LONG_NAMES(matches, 13);
    for (BettingWindow w : {BettingWindow::Football, BettingWindow::F1}) {
        const bool f1 = w == BettingWindow::F1;
        const GeneratedBetList b = long_bets(matches, 6, f1);
        {
            RecordingSurface rec;
            DevelopmentInput in{w, &b, 1, 6, "2.000,00", "119,00", f1 ? "" : "Sistema di prova " + matches[0]};
            sviluppo(rec, in, false, untranslated);
            expect_fitted_layout(rec, f1 ? "F1 development" : "development");
        }
        auto links = std::make_unique<qd::betting::LinkConditionTables>();
        qd::betting::reset_system_conditions(*links);
        // Element 0 takes the number of links; elements 1 and 2 take the number of panels of each
        // link, six in the loop below.
        links->link_panel_counts[0] = 2;
        for (int l = 1; l <= 2; ++l) {
            links->link_panel_counts[static_cast<std::size_t>(l)] = 6;
            // From one to all six panels, the whole range these links allow.
            links->link_hold_range[static_cast<std::size_t>(l)] = {1, 6};
            for (int k = 1; k <= 6; ++k)
                for (std::size_t i = 1; i <= matches.size(); ++i)
                    links->and_panel_events[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)][i] =
                        static_cast<std::int16_t>(i % 2 ? 57 : 42);
            // Every count from 0 to 13 is admitted, one for each possible number of hits over 13
            // matches, which makes the printed lists as long as they can be here.
            for (int j = 0; j <= 13; ++j) {
                links->admitted_hit_counts[static_cast<std::size_t>(l)][1][static_cast<std::size_t>(j)] =
                    static_cast<std::int16_t>(j);
                links->admitted_run_lengths[static_cast<std::size_t>(l)][1][static_cast<std::size_t>(j)] =
                    static_cast<std::int16_t>(j);
            }
        }
        links->admitted_link_totals(1) = 1;
        links->admitted_link_totals(2) = 2;
        SummaryInput in;
        in.window = w;
        in.bets = &b;
        in.system_name = f1 ? "" : "Sistema di prova " + matches[0];
        // 13 matches with 4 events each give 52, in step with the bets built above.
        in.lbleventisel = "52";
        in.lblpartsel = "13";
        in.lblscomgen = "20000";
        in.bonus_text = "119,00";
        in.tax_text = "20";
        in.total_tag = "40.000.000,00";
        in.total_caption = "48.000.000,00";
        in.lblvinmin = "1.234.567,89";
        in.lblvinmax = "98.765.432,10";
        in.lblresamin = "-99,99%";
        in.lblresamax = "123.456,78%";
        in.filtered = true;
        in.links = links.get();
        in.unit_stake_text = "2.000,00";
        // One label per match; the football ones get a league prefix that makes them longer still.
        for (const std::string& m : matches) in.block_labels.push_back(f1 ? m : "Champ. L. " + m);
        RecordingSurface rec;
        riepilogo_sc(rec, in, untranslated);
        expect_fitted_layout(rec, f1 ? "F1 summary and links" : "summary and links");
    }
}

// Fills all three bet sizes with five bets each and checks the whole development on one recording.
TEST(PrintoutLayout, formula1_decomposition_development_fits_the_longest_names) {
    REQUIRE_LONG_NAMES(matches, 13);
    F1DecompositionBets bets;
    for (int k = 2; k <= 4; ++k)
        for (int i = 0; i < 5; ++i) {
            // Slot 0 holds the total odds and stake of the bet, slots 1 to k its rows, hence k + 1
            // slots.
            std::vector<F1DecompositionSlot> slots(static_cast<std::size_t>(k) + 1);
            slots[0].total_odds = 987654.25f;
            slots[0].stake = qd::betting::BetStake::of(20'000'000);
            for (int r = 1; r <= k; ++r) {
                auto& s = slots[static_cast<std::size_t>(r)];
                s.code = "1234";
                // The modulo keeps the index inside the list and the shift by i gives successive
                // bets different names.
                s.driver = matches[static_cast<std::size_t>(r + i) % matches.size()];
                s.event = "Classificato entro i primi dieci";
                s.bet_type = "Testa a testa";
                s.odds = "999,00";
            }
            // Bets of 2, 3 and 4 rows go to tables 0, 1 and 2.
            bets.tables[static_cast<std::size_t>(k - 2)].push_back(slots);
        }
    F1DevelopmentInput in;
    in.bets = &bets;
    in.ticked[0] = in.ticked[1] = in.ticked[2] = true;
    // The placeholder goes in first, as fill would overwrite the counts set after it: 5 for each
    // of the three sizes and 15 in all, which is also the end of the printed range.
    in.lblint.fill(". . . . . .");
    for (int g = 0; g < 3; ++g) in.lblint[static_cast<std::size_t>(g)] = "5";
    in.lblint[12] = "15";
    // Copied once lblint is complete, so the filtered figures equal the full ones.
    in.lblfiltrate = in.lblint;
    in.from = "1";
    in.to = "15";
    in.frame2_tag = "13";
    in.bonus_text = "100";
    in.tax_text = "20";
    RecordingSurface rec;
    print_f1_development(rec, in, untranslated);
    expect_fitted_layout(rec, "F1 decomposition development");
}

TEST(PrintoutLayout, probability_tables_fit_the_longest_names) {
    const auto names = qd::test::longest_team_names(96);
    if (names.size() < 96) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    const ProbabilityRowSource rows = [&](std::size_t position) {
        ProbabilityRow r;
        r.league_label = position % 2 ? "Champ. L." : "Fra - Cham";
        r.match_day = 38;
        // Positions wrap around the 96 names: position 1 takes names 2 and 3, position 48 starts
        // again with 0 and 1, so rows up to 60 need no more names.
        r.home = names[(2 * position) % names.size()];
        r.away = names[(2 * position + 1) % names.size()];
        // 28 values cover the widest section; the other two have 9 and 26 columns.
        for (int c = 0; c < 28; ++c) r.values.push_back(100.0f);
        return r;
    };
    for (const ProbabilitySection& s :
         {probability_section_1(handicap_caption("1", "-1")), probability_section_2(), probability_section_3()}) {
        RecordingSurface rec;
        // Sixty rows exceed the 48 of a page, so the layout of a second page is checked too.
        print_probability_table(rec, s, rows, 1, 60);
        expect_fitted_layout(rec, s.title);
    }
    std::vector<F1ProbabilityRow> f1;
    // Names 0 to 29 fill the first column and 30 to 59 the second, within the 96 required above.
    for (std::size_t i = 0; i < 30; ++i)
        f1.push_back({names[i], names[i + 30], "100,00", "100,00", "100,00", "100,00", "100,00", "100,00", "100,00"});
    RecordingSurface rec;
    print_f1_probability_table(rec, f1, 1, 30);
    expect_fitted_layout(rec, "F1 probability table");
}
