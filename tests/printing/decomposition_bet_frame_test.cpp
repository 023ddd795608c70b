// The viewer frame of one decomposition bet over hand-built bets: row order
// and code text, dotted rows, totals and win, won mark, best-bookmaker mode
// (bookmaker from the bet's own field, codes and odds through the row map,
// win on the net stake, bonus by name in any letter case), empty bets and
// the running number of each mode.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "decomposition/bet_records.h"
#include "printing/decomposition_bet_frame.h"

namespace {

using namespace qd;
using decomposition::BetRecord;
using printing::BetViewFrame;
using printing::BetViewPlace;
using printing::build_bet_view;

const std::string kDots = printing::kEmptyViewRow;

BetRecord bet_of(std::initializer_list<int> rows, float odds, float stake, bool won = false, int bookmaker = 0,
                 bool reduced = false) {
    BetRecord b;
    { std::uint32_t mask = 0; for (int r : rows) mask |= std::uint32_t{1} << (r - 1); b.set_rows(mask); }
    b.set_odds(odds);
    b.set_stake(qd::betting::BetStake::nearest(stake).value());
    b.set_flag(BetRecord::kWon, won);
    b.set_bookmaker(bookmaker);
    b.set_flag(BetRecord::kReduced, reduced);
    return b;
}

// Thirteen display rows: schedule "P<r>", code by row, match "H<r>-A<r>",
// type "1X2", value "V<r>", odds "1,<r>". Display row r lies at entry
// 14 - r of the load order, so a lookup that skips the row map reads the
// wrong bookmaker column.
struct Fixture {
    decomposition::DecompositionBetTables tables;
    printing::BookmakerTable bookmakers;
    printing::BetViewSource source;

    explicit Fixture(bool best = false) {
        const char* codes[14] = {"", "", "0300", "0123", "", "450", "99999", "7", "8", "9", "10", "11", "12", "13"};
        source.event_strings.assign(14, "");
        source.row_map.assign(14, 0);
        for (int r = 1; r <= 13; ++r) {
            const std::string n = std::to_string(r);
            source.event_strings[static_cast<std::size_t>(r)] = "#P" + n + "#" + codes[r] + "#H" + n + "-A" + n +
                                                                "#1X2#V" + n + "#Ita - A#1," + n + "#" + n;
            source.row_map[static_cast<std::size_t>(r)] = 14 - r;
        }
        for (int b = 1; b <= 10; ++b) {
            bookmakers.codes[static_cast<std::size_t>(b)].assign(14, 0.0f);
            bookmakers.odds[static_cast<std::size_t>(b)].assign(14, 0.0f);
        }
        // Bookmaker 10's codes and odds by entry: entry e has code 1000 + e,
        // odds 2 + e / 100; entry 12 (display row 2) has no code.
        for (int e = 1; e <= 13; ++e) {
            bookmakers.codes[10][static_cast<std::size_t>(e)] = e == 12 ? 0.0f : static_cast<float>(1000 + e);
            bookmakers.odds[10][static_cast<std::size_t>(e)] = 2.0f + static_cast<float>(e) / 100;
            bookmakers.codes[2][static_cast<std::size_t>(e)] = static_cast<float>(200 + e);
            bookmakers.odds[2][static_cast<std::size_t>(e)] = 1234.5f;
        }
        bookmakers.names[2] = "Totosì";
        bookmakers.names[10] = "sNaI";
        bookmakers.names[3] = "Altro";
        source.bookmakers = &bookmakers;
        source.best_bookmaker = best;
        source.kept_tax = 10;
        source.tax_text = "0";
    }
    BetViewFrame show(const BetRecord& b, std::int64_t ind = 1, const BetViewPlace& place = {},
                      const std::string& bonus = "0") {
        const int k = b.size();
        auto& table = tables[static_cast<std::size_t>(k - 2)];
        table.assign(5, b);
        source.set_tables(tables);
        return build_bet_view(printing::DecompositionBetView(source), ind, k, place, bonus);
    }
};

std::vector<std::string> column(const BetViewFrame& f, std::string printing::BetViewLine::*field) {
    std::vector<std::string> out;
    for (int r = 1; r <= 13; ++r) out.push_back(f.lines[static_cast<std::size_t>(r)].*field);
    return out;
}

std::vector<std::string> padded(std::vector<std::string> v) {
    while (v.size() < 13) v.push_back(kDots);
    return v;
}

TEST(DecompositionBetFrame, RowsRunByIncreasingCodeWithPlainCodeTextAndDottedRest) {
    struct Case {
        const char* name;
        BetRecord bet;
        std::vector<std::string> codes, matches, odds;
    };
    const Case cases[] = {
        // "0300" and "0123" lose their zeros; a row without a code shows 0 first;
        // a code beyond 16 bits counts as none.
        {"leading zeros and no code", bet_of({2, 3, 4}, 3, 2), {"0", "123", "300"}, {"H4-A4", "H3-A3", "H2-A2"},
         {"1,40", "1,30", "1,20"}},
        {"code out of range", bet_of({6, 7}, 3, 2), {"0", "7"}, {"H6-A6", "H7-A7"}, {"1,60", "1,70"}},
        {"pair", bet_of({5, 3}, 3, 2), {"123", "450"}, {"H3-A3", "H5-A5"}, {"1,30", "1,50"}},
        {"thirteen rows", bet_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 3, 2),
         {"0", "0", "0", "7", "8", "9", "10", "11", "12", "13", "123", "300", "450"},
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        const BetViewFrame f = fx.show(c.bet);
        EXPECT_EQ(column(f, &printing::BetViewLine::code), padded(c.codes));
        if (!c.matches.empty()) {
            EXPECT_EQ(column(f, &printing::BetViewLine::match), padded(c.matches));
        }
        if (!c.odds.empty()) {
            EXPECT_EQ(column(f, &printing::BetViewLine::odds), padded(c.odds));
        }
        // Each line keeps its own row's schedule and texts together.
        for (int r = 1; r <= c.bet.size(); ++r) {
            const auto& line = f.lines[static_cast<std::size_t>(r)];
            const std::string n = line.match.substr(1, line.match.find('-') - 1);
            EXPECT_EQ(line.schedule, "P" + n);
            EXPECT_EQ(line.value, "V" + n);
            EXPECT_EQ(line.type, "1X2");
        }
        for (int r = c.bet.size() + 1; r <= 13; ++r)
            EXPECT_EQ(f.lines[static_cast<std::size_t>(r)],
                      (printing::BetViewLine{kDots, kDots, kDots, kDots, kDots, kDots}));
    }
}

TEST(DecompositionBetFrame, TotalsWinAndWonMarkInBothModes) {
    struct Case {
        const char* name;
        bool best;
        BetRecord bet;
        std::string bonus;
        std::string total_odds, stake, win;
        bool won;
        std::string bookmaker, bonus_label;
    };
    const Case cases[] = {
        {"bonus applies in normal mode", false, bet_of({2, 3}, 3, 2), "10", "3,00", "2,00 €", "6,60 €", false, "", ""},
        {"won bet", false, bet_of({2, 3}, 3, 2, true), "0", "3,00", "2,00 €", "6,00 €", true, "", ""},
        {"win of zero", false, bet_of({2, 3}, 0, 2), "10", "0,00", "2,00 €", "0,00 €", false, "", ""},
        {"thousands", false, bet_of({2, 3}, 1234.5f, 2), "0", "1.234,50", "2,00 €", "2.469,00 €", false, "", ""},
        // Best bookmaker: the stored odds carry the bonus; the stake is net of the kept tax of 10%.
        {"best: named bookmaker, group of 9", true, bet_of({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 11, false, 10), "10",
         "3,00", "11,00 €", "30,00 €", false, "sNaI", "27%"},
        {"best: accented name", true, bet_of({1, 2, 3, 4}, 3, 11, true, 2), "10", "3,00", "11,00 €", "30,00 €", true,
         "Totosì", "5%"},
        {"best: group of 3 has no bonus", true, bet_of({1, 2, 3}, 3, 11, false, 10), "10", "3,00", "11,00 €",
         "30,00 €", false, "sNaI", ""},
        {"best: other bookmaker", true, bet_of({1, 2, 3, 4, 5, 6}, 3, 11, false, 3), "10", "3,00", "11,00 €",
         "30,00 €", false, "Altro", ""},
        {"best: reduced bet keeps its bookmaker", true, bet_of({1, 2, 3, 4, 5, 6}, 3, 11, false, 10, true), "10",
         "3,00", "11,00 €", "30,00 €", false, "sNaI", "10%"},
        {"best: bet without bookmaker", true, bet_of({1, 2, 3, 4, 5, 6}, 3, 11, false, 0), "10", "3,00", "11,00 €",
         "30,00 €", false, "", ""},
        {"best: win of zero", true, bet_of({1, 2, 3, 4, 5, 6}, 0, 11, false, 10), "10", "0,00", "11,00 €", "0,00 €",
         false, "sNaI", "10%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx(c.best);
        const BetViewFrame f = fx.show(c.bet, 1, {}, c.bonus);
        EXPECT_EQ(f.total_odds, c.total_odds);
        EXPECT_EQ(f.stake, c.stake);
        EXPECT_EQ(f.win, c.win);
        EXPECT_EQ(f.won, c.won);
        EXPECT_EQ(f.bookmaker_shown, c.best);
        EXPECT_EQ(f.bookmaker, c.bookmaker);
        EXPECT_EQ(f.bonus, c.bonus_label);
    }
}

TEST(DecompositionBetFrame, NormalModeWinIsPaidOnTheStakeNetOfTheStakeTax) {
    // A unit stake of 2 with a stake tax of 10% is stored as 2,20; the win and
    // its bonus are those of the window's win range: 2 x 3 = 6 plus 10%.
    Fixture fx(false);
    fx.source.tax_text = "10";
    const BetViewFrame f = fx.show(bet_of({2, 3}, 3, 2.2f), 1, {}, "10");
    EXPECT_EQ(f.stake, "2,20 €");
    EXPECT_EQ(f.win, "6,60 €");
    fx.source.tax_text = "0";
    EXPECT_EQ(fx.show(bet_of({2, 3}, 3, 2.2f), 1, {}, "10").win, "7,26 €");
}

TEST(DecompositionBetFrame, BestBookmakerRowsTakeTheBookmakersCodesThroughTheRowMap) {
    Fixture fx(true);
    // Display rows 2, 3, 5 are entries 12, 11, 9 of bookmaker 10: codes 0 (none), 1011, 1009.
    const BetViewFrame f = fx.show(bet_of({2, 3, 5}, 3, 11, false, 10));
    EXPECT_EQ(column(f, &printing::BetViewLine::code), padded({"0", "1009", "1011"}));
    EXPECT_EQ(column(f, &printing::BetViewLine::odds), padded({"2,12", "2,09", "2,11"}));
    // The schedule column shows each event's own schedule number.
    EXPECT_EQ(column(f, &printing::BetViewLine::schedule), padded({"P2", "P5", "P3"}));
    EXPECT_EQ(column(f, &printing::BetViewLine::match), padded({"H2-A2", "H5-A5", "H3-A3"}));

    // Bookmaker 2's odds with thousands; a bet without bookmaker writes no code or odds.
    const BetViewFrame g = fx.show(bet_of({2, 3}, 3, 11, false, 2));
    EXPECT_EQ(column(g, &printing::BetViewLine::odds), padded({"1.234,50", "1.234,50"}));
    const BetViewFrame none = fx.show(bet_of({2, 3}, 3, 11));
    EXPECT_EQ(column(none, &printing::BetViewLine::code), padded({"0", "0"}));
    EXPECT_EQ(column(none, &printing::BetViewLine::odds), padded({"", ""}));
}

TEST(DecompositionBetFrame, IndexOutsideTheTableShowsAnEmptyBetAndStillItsNumber) {
    for (bool best : {false, true}) {
        SCOPED_TRACE(best ? "best" : "normal");
        Fixture fx(best);
        for (std::int64_t ind : {std::int64_t{0}, std::int64_t{6}, std::int64_t{70000}}) {
            const BetViewFrame f = fx.show(bet_of({2, 3}, 3, 2, true, 10), ind, {"", ind, 4});
            for (int r = 1; r <= 13; ++r)
                EXPECT_EQ(f.lines[static_cast<std::size_t>(r)].code, kDots);
            EXPECT_EQ(f.total_odds, "");
            EXPECT_EQ(f.stake, "");
            EXPECT_EQ(f.win, "");
            EXPECT_FALSE(f.won);
            EXPECT_EQ(f.bookmaker, "");
            EXPECT_EQ(f.bonus, "");
            EXPECT_EQ(f.running, std::to_string(ind + 4));
        }
    }
}

TEST(DecompositionBetFrame, RunningNumberCountsTheBrowsedListInFilteredAndReducedModes) {
    struct Case {
        const char* mode;
        std::int64_t ind, position, offset;
        const char* running;
    };
    const Case cases[] = {
        {"", 3, 3, 190, "193"},
        {"", 40000, 40000, 0, "40000"},  // positions beyond 16 bits
        {"f", 4, 2, 7, "9"},
        {"r", 5, 1, 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Fixture fx;
        fx.tables[1].assign(40000, bet_of({2, 3, 5}, 3, 2));
        fx.source.set_tables(fx.tables);
        const BetViewFrame f = build_bet_view(printing::DecompositionBetView(fx.source), c.ind, 3,
                                              {c.mode, c.position, c.offset}, "0");
        EXPECT_EQ(f.running, c.running);
        EXPECT_EQ(f.lines[1].code, "123");
    }
}

}  // namespace
