// Result checks of the Formula 1 betting window: the four events, the lookup
// of a driver's positions and the drivers that cannot be judged.
#include <gtest/gtest.h>

#include "archives/catalogue_lists.h"
#include "archives/f1_archive.h"
#include "betting/f1_win_check.h"
#include "betting/win_check.h"
#include "platform/db/db.h"
#include "tests/support/test_support.h"
#include "tests/support/cents_of.h"

using namespace qd::betting;

namespace {
// A text that is no number gives nullopt, as "x" does below, so a case can hold the position text
// just as an archive row stores it.
std::optional<float> pos(const char* s) { return f1_position_value(std::optional<std::string>(s)); }
}  // namespace

TEST(F1WinCheck, four_events_of_start_and_arrival_positions) {
    struct Case {
        const char *start, *arrival;
        std::vector<int> won;
    };
    // Arrival decides codes 4, 5 and 6, start decides 7. With start 5, arrival 75 wins 4, 100 wins
    // 5, 1 wins both 4 and 6, and 200 wins nothing. Start 1 adds 7 whatever the arrival, so 1 /
    // 200 still wins 7.
    const std::vector<Case> cases = {
        {"5", "75", {4}},   {"5", "100", {5}}, {"5", "1", {4, 6}}, {"5", "200", {}},
        {"1", "100", {5, 7}}, {"1", "200", {7}}, {"200", "3", {4}},
    };
    for (const auto& c : cases) {
        const WonCodes w = judge_f1(pos(c.start), pos(c.arrival));
        std::vector<int> got;
        // Codes are collected in rising order, so each expected list above must be written in
        // rising order too.
        for (int code = 4; code <= 7; ++code)
            if (w.has(code)) got.push_back(code);
        EXPECT_EQ(got, c.won) << c.start << " / " << c.arrival;
    }
    EXPECT_TRUE(judge_f1(std::nullopt, std::nullopt).empty());
    EXPECT_FALSE(pos("x").has_value());
    EXPECT_FALSE(f1_position_value(std::nullopt).has_value());
    // The painted column of the sorted event.
    EXPECT_EQ(f1_painted_column("4", {pos("3"), pos("75")}), 5);
    // A won event paints the column of its code plus one, so 4 gives 5 and 7 gives 8. A lost
    // event, or a code outside the four such as "2", paints nothing.
    EXPECT_EQ(f1_painted_column("5", {pos("3"), pos("75")}), std::nullopt);
    EXPECT_EQ(f1_painted_column("7", {pos("1"), pos("100")}), 8);
    EXPECT_EQ(f1_painted_column("6", {pos("1"), pos("1")}), 7);
    EXPECT_EQ(f1_painted_column("2", {pos("1"), pos("1")}), std::nullopt);
}

TEST(F1WinCheck, positions_found_by_circuit_and_driver_with_quotes_and_any_case) {
    qd::test::TempDir dir;
    const std::string folder = dir.path().string();
    qd::archives::create_f1_database(dir.path() / "f10001.mdb", {std::string("F1"), std::string("2012"), std::nullopt});
    {
        // The inner block ends the life of this connection before the lookup opens the same file
        // by name.
        auto database = qd::db::Database::open(dir.path() / "f10001.mdb");
        database.execute("INSERT INTO archivio (gpn, circuito, pilota, pos_p, pos_a) VALUES (?, ?, ?, ?, ?)",
                         {"1", "Monza \"Autodromo\"", "O'Brien", "1", "100"});
    }
    // Both names are asked for in lower case while the row holds capitals, and they contain a
    // double quote and an apostrophe that must not upset the query.
    const auto found = find_f1_positions(folder, "f10001.mdb", "monza \"autodromo\"", "o'brien");
    ASSERT_EQ(found.status, F1LookupStatus::Found);
    EXPECT_EQ(found.positions.start, 1.0f);
    EXPECT_EQ(found.positions.arrival, 100.0f);
    // A driver without a row has Null positions; a bad name is refused.
    const auto none = find_f1_positions(folder, "f10001.mdb", "Monza \"Autodromo\"", "Nobody");
    EXPECT_EQ(none.status, F1LookupStatus::NotFound);
    EXPECT_FALSE(none.positions.arrival.has_value());
    EXPECT_EQ(find_f1_positions(folder, "../f10001.mdb", "x", "y").status, F1LookupStatus::Unusable);
    // A missing archive shares the status of a refused name; NotFound means that the archive
    // opened but had no row.
    EXPECT_EQ(find_f1_positions(folder, "f10002.mdb", "x", "y").status, F1LookupStatus::Unusable);
}

TEST(F1WinCheck, a_driver_without_the_positions_of_his_events_stops_the_judging) {
    // Codes 4 and 6 need the arrival alone, so the missing start does no harm here.
    const F1DriverInPlay ok{"A", {4, 6}, {std::nullopt, pos("1")}};
    // For code 7 a start of 200 counts as no position, although a value is present.
    const F1DriverInPlay pole_without_start{"B", {7}, {pos("200"), pos("1")}};
    const F1DriverInPlay no_row{"C", {5}, {}};
    EXPECT_TRUE(f1_positions_complete(ok));
    EXPECT_FALSE(f1_positions_complete(pole_without_start));
    EXPECT_FALSE(f1_positions_complete(no_row));
    // Bets judged by their code pairs on the driver flags.
    std::vector<WonCodes> flags(3);
    // Drivers count from 1, so flags[0] stays empty and two drivers need three entries.
    flags[1] = judge_f1(pos("2"), pos("1"));
    flags[2] = judge_f1(pos("1"), pos("100"));
    // Each pair of digits is the code for one driver in turn. "0607" wins as driver 1 has 6 and
    // driver 2 has 7; "0405" wins likewise; "0505" loses because driver 1 arrived first. The total
    // is then 2 + 3 = 5,00.
    const auto bets = read_bet_codes({"0607", "0405", "0505"}, 2);
    const auto r = judge_bets(bets, flags, qd::test::cents({2.0, 3.0, 4.0}), {}, "1,00", "0");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].bet_text, "N. 1");
    EXPECT_EQ(r.rows[1].bet_text, "N. 2");
    EXPECT_EQ(r.total_text, "€ 5,00");
}
