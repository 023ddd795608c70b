// The event rows handed over by the football and Formula 1 betting windows.
#include <gtest/gtest.h>

#include "decomposition/handover.h"
#include "tests/support/cents_of.h"

using namespace qd::decomposition;
using qd::analysis::AnalysedMatch;
using qd::betting::GeneratedBetList;

namespace {

// One bet over `n` matches numbered 1..n: event code 3 ("1") on each, odds
// 1,50, match j named "Home j-Away j"; match 2 has no schedule and no code.
GeneratedBetList single_bet(int n) {
    // Odd-numbered matches carry event 3 and even ones 19, which the first test expects back as
    // "1" and "GG", so neighbouring rows differ in event and selection.
    GeneratedBetList bets;
    std::string codes, odds;
    for (int j = 1; j <= n; ++j) {
        qd::betting::MatchInPlay m;
        m.name = "Home" + std::to_string(j) + "-Away" + std::to_string(j);
        m.match_number = j;
        m.code = j == 2 ? "..." : std::to_string(500 + j);
        m.schedule = j == 2 ? "..." : "77";
        m.events = {j % 2 ? 3 : 19};
        bets.matches.push_back(m);
        // Both texts are fixed in width, two characters of code and six of odds per match, with no
        // separator. For n = 3 the codes read "031903", so a piece of another width would shift
        // the matches after it.
        codes += j % 2 ? "03" : "19";
        odds += "  1,50";
    }
    bets.set_bet_texts({codes}, {odds});
    // One code text, one odds text and one total make this a single bet. The total is not the
    // product of the row odds; the tests here depend on how many totals there are, not on the
    // figure.
    bets.bet_total_odds = qd::test::cents({1.5});
    return bets;
}

// Element j - 1 describes match j. The league label is longer than the ten characters expected in
// lblserie ("Ita - Seri"), and the day is 30 + j, so match 1 gives the Tag "31".
std::vector<AnalysedMatch> analysed_for(int n) {
    std::vector<AnalysedMatch> out;
    for (int j = 1; j <= n; ++j) {
        AnalysedMatch a;
        a.home_team = "Home" + std::to_string(j);
        a.away_team = "Away" + std::to_string(j);
        a.match_league_label = "Ita - Serie A lunga";
        a.match_archive_file = "serie_a_" + std::to_string(j) + ".mdb";
        a.match_day_number = 30 + j;
        out.push_back(a);
    }
    return out;
}

// The returned function keeps a reference to `a` and hands out pointers into it, so the vector
// must outlive it and must not be resized meanwhile. Numbers count from 1: 1 gives a[0], while 0
// or a.size() + 1 gives null.
AnalysedMatchLookup lookup(const std::vector<AnalysedMatch>& a) {
    return [&a](int number) -> const AnalysedMatch* {
        return number >= 1 && static_cast<std::size_t>(number) <= a.size() ? &a[static_cast<std::size_t>(number - 1)]
                                                                            : nullptr;
    };
}

}  // namespace

TEST(Handover, rows_fillers_and_reduction_panel_by_number_of_events) {
    struct Case {
        int n;
        bool frame7;
    };
    // 13 and 14 sit on the two sides of the limit up to which frame7 is visible; 20 leaves no row
    // unused.
    for (const Case c : {Case{3, true}, Case{13, true}, Case{14, false}, Case{20, false}}) {
        DecompositionModel m;
        const auto analysed = analysed_for(c.n);
        carica_partite2(m, single_bet(c.n), lookup(analysed));
        EXPECT_EQ(m.frame2_tag, std::to_string(c.n));
        EXPECT_EQ(m.frame7_visible, c.frame7) << c.n;
        const EventRow& first = m.rows[0];
        EXPECT_EQ(first.lbldesc, "Home1-Away1");
        EXPECT_EQ(first.lblquote, "  1,50");
        EXPECT_EQ(first.lblsel, "R.F.(90°)");
        EXPECT_EQ(first.lblev, "1");
        EXPECT_EQ(first.lblserie, "Ita - Seri");
        EXPECT_EQ(first.lblcod_tag, "serie_a_1.mdb");
        EXPECT_EQ(first.lblserie_tag, "31");
        EXPECT_EQ(m.rows[1].lblPalinsesto, "...");
        EXPECT_EQ(m.rows[1].lblcod, "...");
        EXPECT_EQ(m.rows[1].lblsel, "GG/NG");
        EXPECT_EQ(m.rows[1].lblev, "GG");
        // The unused rows: with n = 3, rows 4 to 13 hold kFiller and 14 to 20 are blank; with n =
        // 14, rows 15 to 20 are blank. The event text stays empty even in a filler row.
        for (int r = c.n + 1; r <= 20; ++r) {
            const EventRow& row = m.rows[static_cast<std::size_t>(r - 1)];
            const std::string want = r <= 13 ? kFiller : "";
            EXPECT_EQ(row.lblPalinsesto, want) << c.n << " row " << r;
            EXPECT_EQ(row.lbldesc, want);
            EXPECT_EQ(row.lblcod, want);
            EXPECT_EQ(row.lblserie, want);
            EXPECT_EQ(row.lblquote, want);
            EXPECT_EQ(row.lblsel, want);
            EXPECT_EQ(row.lblev, "");
        }
    }
}

// Two rows of one match text (a league and a cup match between the same
// clubs) each keep the Tags of their own match.
TEST(Handover, rows_with_one_match_text_keep_their_own_tags) {
    GeneratedBetList bets = single_bet(3);
    // Rows 1 and 3 now share their text but keep match numbers 1 and 3, so a search by name would
    // give both the first match's Tags.
    bets.matches[2].name = bets.matches[0].name;
    auto analysed = analysed_for(3);
    analysed[2].match_archive_file = "coppa_italia.mdb";
    analysed[2].match_day_number = 0;
    analysed[2].match_league_label = "CI";
    DecompositionModel m;
    carica_partite2(m, bets, lookup(analysed));
    EXPECT_EQ(m.rows[0].lblcod_tag, "serie_a_1.mdb");
    EXPECT_EQ(m.rows[0].lblserie_tag, "31");
    EXPECT_EQ(m.rows[2].lblcod_tag, "coppa_italia.mdb");
    EXPECT_EQ(m.rows[2].lblserie_tag, "0");
    EXPECT_EQ(m.rows[2].lblserie, "CI");
}

TEST(Handover, refuses_a_list_that_is_not_one_bet) {
    DecompositionModel m;
    GeneratedBetList bets = single_bet(3);
    // Two totals against one code text no longer describe one bet. The refusal must also leave the
    // model without a row count.
    bets.bet_total_odds.push_back(qd::test::cents(2.0));
    EXPECT_THROW(carica_partite2(m, bets, {}), qd::Error);
    EXPECT_EQ(m.frame2_tag, "");
}

TEST(Handover, formula1_rows_take_their_own_entry) {
    std::vector<F1HandoverEntry> entries = {
        {"Rossi", "Team A", 12, "Mugello", "rossi.mdb", "  2,00", 6},
        {"Rossi", "Team A", std::nullopt, "Assen", "rossi.mdb", "  3,00", 4},
        {"Bianchi", "Team B", 7, "", "bianchi.mdb", "  1,40", 7},
    };
    DecompositionModel m(DecompositionKind::Formula1);
    f1_carica_partite2(m, entries);
    EXPECT_EQ(m.frame2_tag, "3");
    // A known number is padded to four digits, 12 giving "0012"; a missing number or an empty
    // grand prix name shows "...".
    EXPECT_EQ(m.rows[0].lblcod, "0012");
    EXPECT_EQ(m.rows[1].lblcod, "...");
    EXPECT_EQ(m.rows[2].lblserie, "...");
    EXPECT_EQ(m.rows[0].lbldesc_tag, "Team A");
    EXPECT_EQ(m.rows[0].lblev, "Vincente GP");
    EXPECT_EQ(m.rows[0].lblserie_tag, "Mugello");
    EXPECT_EQ(m.rows[1].lblserie_tag, "Assen") << "the second row of one driver keeps its own grand prix";
    // With its number known, a row's Tag names its grand prix by the number
    // (a circuit visited twice in a season is two grands prix of one name).
    entries[0].gp_number = "7";
    f1_carica_partite2(m, entries);
    EXPECT_EQ(m.rows[0].lblserie, "Mugello");
    EXPECT_EQ(m.rows[0].lblserie_tag, "7");
    EXPECT_EQ(f1_gp_number_of(m.rows[0]), "7");
    EXPECT_EQ(f1_gp_number_of(m.rows[1]), "") << "a Tag that is the name holds no number";
    ASSERT_EQ(m.rows.size(), 13u);
    // Formula 1 puts the filler in lblev too, where a football filler row leaves it empty.
    EXPECT_EQ(m.rows[12].lbldesc, kFiller);
    EXPECT_EQ(m.rows[12].lblev, kFiller);
}
