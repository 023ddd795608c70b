// The Formula 1 betting core over a small drivers' analysis table.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "betting/amounts_panel.h"
#include "betting/f1_betting.h"
#include "betting/link_conditions.h"
#include "betting/link_filter.h"
#include "f1analysis/forecast.h"
#include "platform/runtime/error.h"
#include "tests/support/cents_of.h"

namespace {

using namespace qd;
using namespace qd::betting;

// One row of the analysis table as a test spells it out. The tests fill it by position, so a
// reordered or inserted member would shift their values into other columns, often without a
// compile error because most members are strings.
struct Driver {
    std::string championship, gp, circuit, driver, team;
    std::string pct4 = "50,00", pct5 = "50,00", pct6 = "1,00", pct7 = "1,00";
    std::vector<std::pair<int, double>> odds;  // (event code, odds)
    // Left empty, the row's field "17" is never set and the reader gives an entry without a code.
    std::optional<double> code;
    std::string frequent = "no";
    std::string file = "f10001.mdb";
};

// Gives each test a folder and a database of its own. A test calls write() first; the queries in
// entries_of() then run on that same db_.
class F1Table : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of this fixture's tests apart, so one test's clean-up
        // doesn't touch another's table.
        dir_ = std::filesystem::temp_directory_path() /
               ("qd_f1_betting_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left its folder behind; clearing it first means the test
        // doesn't start from old rows.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The database is closed before its folder goes, since some platforms refuse to delete a
        // file that is still open.
        db_.close();
        std::filesystem::remove_all(dir_);
    }
    // Builds tmp.mdb anew from the list and returns the fixture's own db_, so the reference stays
    // usable until the test ends. A later call puts a new table behind that same reference.
    db::Database& write(const std::vector<Driver>& drivers) {
        db_ = db::Database::create_fresh(dir_ / "tmp.mdb", db::OpenOptions{.scratch = true});
        db_.create_table(f1analysis::f1_analysis_table_def());
        db::Transaction tr(db_);
        db::Recordset rs = db_.open_table("TMP");
        long long n = 0;
        for (const Driver& d : drivers) {
            rs.add_new();
            rs.set("0", d.gp);
            rs.set("1", d.circuit);
            rs.set("2", d.driver);
            rs.set("3", d.team);
            rs.set("4", d.pct4);
            rs.set("5", d.pct5);
            rs.set("6", d.pct6);
            rs.set("7", d.pct7);
            rs.set("8", d.file);
            // Field "16" is the entry number, counted from 1 in list order. The tests name rows by
            // it: in worked_example() Carlo is 1, Idle 2, Aldo 3 and Bruno 4.
            rs.set("16", ++n);
            if (d.code) rs.set("17", *d.code);
            rs.set("20", d.championship);
            rs.set("21", d.frequent);
            // Only the listed events get odds. The others stay unset, which is how a row comes to
            // be out of play.
            for (auto [c, o] : d.odds) rs.set(f1_odds_field(c), o);
            rs.update();
        }
        // The recordset is closed before the commit, so no row is still being written through it
        // when the transaction ends.
        rs.close();
        tr.commit();
        return db_;
    }
    // Reduces a query's result to its entry numbers, in the order the rows came back, so one
    // comparison checks both the filter and the sorting.
    std::vector<std::int64_t> entries_of(const F1Query& q) {
        db::Recordset rs = db_.open_query(q.sql, q.params);
        std::vector<std::int64_t> out;
        for (const F1Entry& e : read_f1_entries(rs)) out.push_back(e.entry);
        return out;
    }
    std::filesystem::path dir_;
    db::Database db_;
};

// Plays the translator's part. A text it doesn't know comes back unchanged, so the empty text of
// an outside code stays empty.
std::string identity_or_english(const std::string& s) {
    static const std::map<std::string, std::string> en{{"Classificato", "Classified"},
                                                       {"Non Classificato", "Not Classified"},
                                                       {"Vincente GP", "GP Winner"},
                                                       {"Pole Position", "Pole Position"}};
    auto it = en.find(s);
    return it == en.end() ? s : it->second;
}

// Codes 4 to 7 have texts. The neighbours 3 and 8, together with 0 and 500, check that anything
// outside gives an empty text and no error.
TEST(F1EventTexts, long_texts_translated_short_ones_never_codes_outside_empty) {
    struct Case {
        int code;
        const char* italian;
        const char* english;
        const char* abbr;
    };
    const Case cases[] = {{4, "Classificato", "Classified", "Class."},
                          {5, "Non Classificato", "Not Classified", "Non Class."},
                          {6, "Vincente GP", "GP Winner", "Vincente GP"},
                          {7, "Pole Position", "Pole Position", "Pole Posit."},
                          {3, "", "", ""}, {8, "", "", ""}, {0, "", "", ""}, {500, "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An empty function as translator leaves the Italian text as it is.
        EXPECT_EQ(f1_evento_valore(c.code, {}), c.italian);
        EXPECT_EQ(f1_evento_valore(c.code, identity_or_english), c.english);
        EXPECT_EQ(f1_evento_tipologia(c.code, identity_or_english), f1_evento_valore(c.code, identity_or_english));
        EXPECT_EQ(f1_evento_valore_abbr(c.code), c.abbr);
        // Eleven characters is the limit, and "Vincente GP" and "Pole Posit." reach it exactly.
        EXPECT_LE(f1_evento_valore_abbr(c.code).size(), 11u);
    }
}

// The three drivers of the worked example, with a driver without events
// between them and in schedule-code order C, A, B in the table.
std::vector<Driver> worked_example() {
    // In play are Carlo with 3 events, Aldo with 2 and Bruno with 1, so there are 3 x 2 x 1 = 6
    // bets. Bruno's empty circuit and file test the dots shown for missing texts.
    return {
        {"Formula 1", "3", "Monza", "Carlo", "Rossa", "50,00", "50,00", "1,00", "1,00",
         {{4, 1.20}, {5, 2.50}, {7, 4.00}}, 3.0},
        {"Formula 1", "3", "Monza", "Idle", "Blu", "50,00", "50,00", "1,00", "1,00", {}, std::nullopt},
        {"Formula 1", "3", "Monza", "Aldo", "Verde", "50,00", "50,00", "1,00", "1,00", {{4, 1.50}, {6, 3.00}}, 1.0},
        {"Moto GP", "3", "", "Bruno", "Gialla", "50,00", "50,00", "1,00", "1,00", {{5, 2.00}}, 2.0, "no", ""},
    };
}

TEST_F(F1Table, generation_follows_schedule_codes_and_carries_each_driver) {
    db::Database& tmp = write(worked_example());
    EXPECT_EQ(count_f1_bets(tmp).bets, 6u);
    // Idle has no odds, so three of the four rows count.
    EXPECT_EQ(count_f1_bets(tmp).matches_in_play, 3);
    const F1Generation g = generate_f1_bets(read_f1_entries_by_code(tmp));
    // By schedule code the order is Aldo (4, 6), Bruno (5), Carlo (4, 5, 7). Each event takes two
    // digits and the last driver changes fastest, so Carlo runs through his three events before
    // Aldo moves from 04 to 06.
    const std::vector<std::string> codes{"040504", "040505", "040507", "060504", "060505", "060507"};
    EXPECT_EQ(g.list.all_bet_event_codes(), codes);
    // Each odds text is padded to six characters, in the same driver order as the codes.
    EXPECT_EQ(g.list.bet_odds_texts(0), "  1,50  2,00  1,20");
    // The first bet multiplies 1,50 x 2,00 x 1,20 = 3,60.
    EXPECT_EQ(g.list.bet_total_odds[0], qd::test::cents(3.6));
    const TotalOddsRange range = total_odds_range(g.list.bet_total_odds);
    EXPECT_EQ(range.min_total_odds, qd::test::cents(3.6));
    // The largest product takes each driver's highest odds: 3,00 x 2,00 x 4,00 = 24,00.
    EXPECT_EQ(range.max_total_odds, qd::test::cents(24.0));
    ASSERT_EQ(g.list.matches.size(), 3u);
    EXPECT_EQ(g.list.matches[0].name, "Aldo - Verde");
    EXPECT_EQ(g.list.matches[0].code, "1");
    EXPECT_EQ(g.list.matches[2].events, (std::vector<int>{4, 5, 7}));
    // Labels read as numbers give 0; the label itself travels beside it.
    EXPECT_EQ(g.list.matches[1].match_number, 0);
    // The extra lists run parallel to the matches, here Aldo, Bruno, Carlo, so one index serves
    // both.
    EXPECT_EQ(g.extras.championships, (std::vector<std::string>{"Formula 1", "Moto GP", "Formula 1"}));
    EXPECT_EQ(g.extras.circuits, (std::vector<std::string>{"Monza", "...", "Monza"}));
    EXPECT_EQ(g.extras.archive_files, (std::vector<std::string>{"f10001.mdb", "...", "f10001.mdb"}));
    EXPECT_EQ(g.list.most_match_events, 3);
}

TEST_F(F1Table, drivers_without_code_come_first_and_show_dots) {
    std::vector<Driver> d = worked_example();
    // Idle has no code either, but without events he doesn't become a match, and Bruno is left at
    // the front.
    d[3].code.reset();  // Bruno
    db::Database& tmp = write(d);
    const F1Generation g = generate_f1_bets(read_f1_entries_by_code(tmp));
    EXPECT_EQ(g.list.matches[0].name, "Bruno - Gialla");
    EXPECT_EQ(g.list.matches[0].code, "...");
    // Bruno's 05 now leads, followed by Aldo's 04 and Carlo's 04.
    EXPECT_EQ(g.list.bet_event_codes(0), "050404");
}

TEST_F(F1Table, grid_order_is_used_for_the_decomposition) {
    db::Database& tmp = write(worked_example());
    // The entries come from the grid's own query this time, and the matches have to follow its
    // order by driver rather than the row order, where Carlo is first.
    db::Recordset grid = tmp.open_query(f1_grid_query(2, false, false).sql);  // by driver
    const F1Generation g = generate_f1_bets(read_f1_entries(grid));
    EXPECT_EQ(g.list.matches[0].name, "Aldo - Verde");
    EXPECT_EQ(g.list.matches[1].name, "Bruno - Gialla");
    EXPECT_EQ(g.list.matches[2].name, "Carlo - Rossa");
}

TEST_F(F1Table, random_selections_give_every_combination_once) {
    // The fixed seed makes every run draw the same tables, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<Driver> drivers;
        // With at most seven drivers of four events, a round stays within 4^7 = 16,384 bets, fewer
        // than the 19,683 that the limit test generates.
        const int n = 1 + static_cast<int>(rng() % 7);
        for (int i = 0; i < n; ++i) {
            Driver d{"Formula 1", "1", "Imola", "D" + std::to_string(i), "T", "1,00", "99,00", "1,00", "1,00", {}};
            for (int c = 4; c <= 7; ++c)
                if (rng() % 2) d.odds.push_back({c, 1.0 + static_cast<double>(rng() % 300) / 100.0});
            // About a third of the drivers get no code, and codes from 0 to 49 can repeat, so
            // missing and equal codes are covered too.
            if (rng() % 3) d.code = static_cast<double>(rng() % 50);
            drivers.push_back(d);
        }
        // The next write() creates tmp.mdb again at the same path, so the previous round's
        // database is closed first.
        db_.close();
        db::Database& tmp = write(drivers);
        const std::vector<F1Entry> entries = read_f1_entries_by_code(tmp);
        // Brute force: the cartesian product of the events of the drivers in play.
        std::set<std::string> expected{""};
        // The set starts with one empty prefix, and each driver in play extends every prefix by
        // each of his events. Starting from an empty set would leave nothing to extend.
        for (const F1Entry& e : entries) {
            // A driver without events must be passed over: he would add no continuation and so
            // empty the whole product.
            if (e.event_count() == 0) continue;
            std::set<std::string> next;
            for (const std::string& prefix : expected)
                for (int c = 4; c <= 7; ++c)
                    if (e.odds[static_cast<std::size_t>(c - 4)]) next.insert(prefix + "0" + std::to_string(c));
            expected = std::move(next);
        }
        const BetCount count = count_f1_bets(tmp);
        // With nobody in play there is nothing to generate and an error is expected. The
        // brute-force set still holds its empty prefix then, so it can't be compared.
        if (count.bets == 0) {
            EXPECT_THROW(generate_f1_bets(entries), qd::Error);
            continue;
        }
        const F1Generation g = generate_f1_bets(entries);
        // A set hides repeated bets, so the size is checked against the count apart from the
        // comparison of the codes.
        EXPECT_EQ(g.list.size(), count.bets);
        const std::vector<std::string> all = g.list.all_bet_event_codes();
        const std::set<std::string> got(all.begin(), all.end());
        EXPECT_EQ(got, expected);
        // Events rise within each driver and the last driver changes fastest, so the code strings
        // come out in ascending order.
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    }
}

TEST_F(F1Table, the_bet_limit_both_sides_and_hidden_drivers_count) {
    // Nine drivers with three events each: 19,683 bets; a second event for a
    // tenth driver would make 39,366.
    std::vector<Driver> drivers;
    // The first nine drivers give 3^9 = 19,683 bets and the tenth, with one event, leaves that
    // number unchanged. The odd indexes are marked frequent, which makes five drivers.
    for (int i = 0; i < 10; ++i)
        drivers.push_back({"Formula 1", "1", "Imola", "D" + std::to_string(i), "T", "1,00", "99,00", "1,00", "1,00",
                           i < 9 ? std::vector<std::pair<int, double>>{{4, 1.1}, {5, 1.2}, {6, 1.3}}
                                 : std::vector<std::pair<int, double>>{{4, 1.5}},
                           static_cast<double>(i), i % 2 ? "si" : "no"});
    db::Database& tmp = write(drivers);
    EXPECT_EQ(count_f1_bets(tmp).bets, 19683u);
    EXPECT_EQ(generate_f1_bets(read_f1_entries_by_code(tmp)).list.size(), 19683u);
    // The limit is inclusive: exactly 19,683 bets pass, and one less allowed raises the error.
    EXPECT_EQ(generate_f1_bets(read_f1_entries_by_code(tmp), 19683).list.size(), 19683u);
    EXPECT_THROW(generate_f1_bets(read_f1_entries_by_code(tmp), 19682), qd::Error);
    // The count reads every row, whatever the grid's frequent-driver filter shows.
    db::Recordset frequent_only = tmp.open_query(f1_grid_query(8, false, true).sql, f1_grid_query(8, false, true).params);
    EXPECT_EQ(read_f1_entries(frequent_only).size(), 5u);
    EXPECT_EQ(count_f1_selection(read_f1_entries_by_code(tmp)).drivers, 10);
    // Entry 10 gets a second event, which doubles the bets. Counting still works above the 19,683
    // reached before, since it reports the number without building the list.
    f1_store_odds(tmp, 10, 5, "2,00", "------");
    EXPECT_EQ(count_f1_bets(tmp).bets, 39366u);
}

TEST_F(F1Table, thirteen_drivers_at_most_counted_over_every_row) {
    std::vector<Driver> drivers;
    // Entries 1 to 13 have one event each, and 14 and 15 have none. Entry 1 alone isn't frequent,
    // so the frequent-driver filter would hide it.
    for (int i = 0; i < 15; ++i)
        drivers.push_back({"Formula 1", "1", "Imola", "D" + std::to_string(i), "T", "1,00", "99,00", "1,00", "1,00",
                           i < 13 ? std::vector<std::pair<int, double>>{{4, 1.1}} : std::vector<std::pair<int, double>>{},
                           std::nullopt, i == 0 ? "no" : "si"});
    db::Database& tmp = write(drivers);
    const std::vector<F1Entry> all = read_f1_entries_by_code(tmp);
    // The limit concerns drivers, not events: entry 14 would be a new driver in play, while 1 and
    // 13 are counted already and may take more events.
    EXPECT_FALSE(f1_click_within_limit(all, 14));  // a 14th driver
    EXPECT_TRUE(f1_click_within_limit(all, 1));    // another event of a counted driver (hidden by the filter)
    EXPECT_TRUE(f1_click_within_limit(all, 13));
}

TEST_F(F1Table, grid_queries_by_header_view_and_frequent_drivers) {
    // Entries 1..5: percentages 85,90 / 85,10 tie on val(), split by championship.
    write({
        {"Formula 1", "10", "Monza", "Zeta", "Alfa", "85,10", "14,90", "3,00", "2,00", {{4, 1.5}}, 1.0, "si"},
        {"Moto GP", "2", "Assen", "Bravo", "Yama", "85,90", "14,10", "9,00", "1,00", {}, std::nullopt, "no"},
        {"Formula 1", "9", "Imola", "alfa", "Zed", "-1,00", "101,00", "-1,00", "-1,00", {{6, 4.0}}, 2.0, "no"},
        {"Moto GP", "9", "Mugello", "Delta", "Bmw", "40,00", "60,00", "5,00", "7,00", {{5, 2.0}}, std::nullopt, "si"},
        {"Formula 1", "1", "Spa", "Carlo", "Alfa", "70,00", "30,00", "5,00", "7,00", {}, std::nullopt, "si"},
    });
    // The index picks the sort column: 0 to 7 are the columns of those names, and 8 sorts by
    // championship and then driver. The order lists entry numbers.
    struct Case {
        int index;
        bool in_play, frequent;
        std::vector<std::int64_t> order;
    };
    // The grands prix 10, 2, 9, 9, 1 sort as numbers: 10 first, then the two 9s with Moto GP
    // ahead, then 2 and 1. As text, 9 would come before 10. The filters only drop rows: entries 1,
    // 3 and 4 have odds, 1, 4 and 5 are frequent, and 1 and 4 are both.
    const Case cases[] = {
        {8, false, false, {3, 5, 1, 2, 4}},  // championship, then driver (Jet: "alfa" before "Carlo")
        {0, false, false, {1, 4, 3, 2, 5}},  // val(gp) desc, ties by championship desc
        {1, false, false, {2, 3, 1, 4, 5}},  // circuit
        {2, false, false, {3, 2, 5, 4, 1}},  // driver
        {3, false, false, {1, 5, 4, 2, 3}},  // team, ties by championship desc
        {4, false, false, {2, 1, 5, 4, 3}},  // 85,90 and 85,10 tie: Moto GP first
        {5, false, false, {3, 4, 5, 2, 1}},  // 14,90 and 14,10 tie: Moto GP first
        {6, false, false, {2, 4, 5, 1, 3}},
        {7, false, false, {4, 5, 1, 2, 3}},
        {8, true, false, {3, 1, 4}},
        {4, true, false, {1, 4, 3}},
        {8, false, true, {5, 1, 4}},
        {2, true, true, {4, 1}},
        {0, true, true, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << " in play " << c.in_play << " frequent " << c.frequent);
        const F1Query q = f1_grid_query(c.index, c.in_play, c.frequent);
        EXPECT_EQ(entries_of(q), c.order);
        // Only the frequent-driver filter passes a value as a parameter; the sort column and the
        // in-play filter add none.
        EXPECT_EQ(q.params.size(), c.frequent ? 1u : 0u);
    }
    EXPECT_EQ(entries_of(f1_in_play_query()), (std::vector<std::int64_t>{1, 3, 4}));
}

TEST_F(F1Table, code_uniqueness_among_other_drivers_by_the_database_text_rules) {
    db::Database& tmp = write({
        {"Formula 1", "1", "Monza", "O'Brien", "A", "1,00", "99,00", "1,00", "1,00", {{4, 1.5}}, 12.0},
        {"Formula 1", "2", "Imola", "O'Brien", "A", "1,00", "99,00", "1,00", "1,00", {}, 12.0},
        {"Formula 1", "2", "Imola", "rossi", "B", "1,00", "99,00", "1,00", "1,00", {}, 12.0},
        {"Formula 1", "2", "Imola", "Verdi", "C", "1,00", "99,00", "1,00", "1,00", {}, 12.0},
        {"Formula 1", "2", "Imola", "Bianchi\" or 1=1 --", "D", "1,00", "99,00", "1,00", "1,00", {}, 7.0},
    });
    // Holders are the entries that have the code under a driver name other than the given one, in
    // entry order.
    struct Case {
        double code;
        std::string driver;
        std::vector<std::int64_t> holders;
    };
    const Case cases[] = {
        {12, "O'Brien", {3, 4}},          // the same driver in two grands prix never counts
        {12, "ROSSI", {1, 2, 4}},         // other letter case: the same driver
        {12, "Rossì", {1, 2, 3, 4}},      // an accented letter is another driver
        {7, "Bianchi\" or 1=1 --", {}},   // quotes reach the database as data
        {7, "Verdi", {5}},
        {13, "Verdi", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        std::vector<std::int64_t> got;
        for (const F1CodeHolder& h : f1_code_holders(tmp, c.code, c.driver)) got.push_back(h.entry);
        EXPECT_EQ(got, c.holders);
    }
    // "Yes": every other driver gives the code up, not only the first found.
    f1_take_code(tmp, 12, "Verdi");
    // No row has the name "Nobody", so this lookup excludes no one and lists whoever still holds
    // the code.
    EXPECT_TRUE(f1_code_holders(tmp, 12, "Nobody").size() == 1u);
    EXPECT_EQ(f1_code_holders(tmp, 12, "Nobody")[0].entry, 4);
}

TEST_F(F1Table, odds_panel_edits_and_a_refused_confirmation_restores_every_code) {
    db::Database& tmp = write(worked_example());
    // Taken before any edit, because f1_take_code() changes other drivers' rows as well and
    // undoing it needs the codes of them all.
    const auto before = f1_codes_snapshot(tmp);
    // Carlo holds code 3 and has to give it up before Aldo's row receives it in the next call.
    f1_take_code(tmp, 3.0, "Aldo");
    f1_store_odds(tmp, 3, 7, "2,50", "0003");
    // Aldo now has the highest code, 3, after Bruno's 2, and Carlo has moved to the front with
    // those without one.
    EXPECT_EQ(read_f1_entries_by_code(tmp).back().entry, 3);
    // Restoring brings back the codes only: Aldo returns to 1 and Carlo to 3, but the odds just
    // stored for Aldo's event 7 remain and count further down.
    f1_restore_codes(tmp, before);
    EXPECT_EQ(f1_codes_snapshot(tmp), before);

    // The dashes are the code box's text for no code, so Idle gets odds and still has no code.
    f1_store_odds(tmp, 2, 5, "1,75", "------");
    db::Recordset rs = tmp.open_query("SELECT * FROM TMP WHERE \"16\" = 2");
    const F1Entry idle = read_f1_entries(rs).at(0);
    // The odds array starts at event 4, so index 1 is event 5.
    EXPECT_FLOAT_EQ(*idle.odds[1], 1.75f);
    EXPECT_FALSE(idle.code);
    EXPECT_EQ(f1_odds_box_text(idle.odds[1]), "1,75");
    EXPECT_EQ(f1_code_box_text(12.0), "0012");
    EXPECT_EQ(f1_code_box_text(std::nullopt), "------");
    // Carlo keeps events 5 and 7, so he brings two choices to the count below.
    f1_withdraw_odds(tmp, 1, 4);
    EXPECT_EQ(count_f1_bets(tmp).bets, 2u * 1 * 3 * 1);  // Carlo 5,7; Idle 5; Aldo 4,6,7; Bruno 5
    f1_clear_all_odds(tmp);
    EXPECT_EQ(count_f1_bets(tmp).events, 0);
    EXPECT_EQ(f1_codes_snapshot(tmp), before);  // codes kept
}

// Covers nothing counted, a single bet and several bets. A single bet already generates but leaves
// the integral and filter buttons off, and the video button is on for that case alone.
TEST(F1Summary, three_states_by_the_count) {
    struct Case {
        std::string bets, events, drivers_text;
        std::int64_t drivers;
        bool generate, integrali, filter, video;
        Indicator lamp;
        bool scomposizione;
    };
    const Case cases[] = {
        {"", "", "", 0, false, false, false, false, Indicator::LightBlue, true},
        {"1", "3", "3", 3, true, false, false, true, Indicator::LightBlue, true},
        {"6", "6", "3", 3, false, true, true, false, Indicator::Red, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bets);
        BettingSummary s;
        s.lblscomgen = c.bets;
        s.lbleventisel = c.events;
        // A leftover from an earlier run: the start of the refresh has to clear it, or the last
        // check would find a win shown with nothing generated.
        s.lblvinmax = "1,00";
        s.max_total_odds = qd::test::cents(3.0);
        EXPECT_EQ(f1_refresh_start(s, c.drivers), c.generate);
        EXPECT_EQ(s.lblpartsel, c.drivers_text);
        // Stands for the generation that runs between the two refresh calls; the finishing call
        // must leave its result in place.
        if (c.generate) s.lblvinmax = "9,00";
        f1_refresh_finish(s);
        EXPECT_EQ(s.Command12.enabled, c.integrali);
        EXPECT_EQ(s.Command8.enabled, c.filter);
        EXPECT_EQ(s.cmdvideo.enabled, c.video);
        EXPECT_EQ(s.Shape9, c.lamp);
        EXPECT_EQ(s.Cmdscomposizione.enabled, c.scomposizione);
        EXPECT_EQ(s.Label7, kF1UnitStakeCaption);
        EXPECT_EQ(s.lblvinmax.empty(), !c.generate);
    }
}

// Six bets at 2,00 cost 12,00, and the odds 3,60 and 24,00 win 7,20 and 48,00. The yield is the
// win less the cost, over the cost: (48 - 12) / 12 = 300% and (7,20 - 12) / 12 = -40%.
TEST(F1Summary, tax_and_stake_handlers_on_the_worked_example) {
    BettingSummary s;
    AmountInputs in;
    in.stake = "2,00";
    in.bonus = "0";
    s.lblscomgen = "6";
    set_total_to_pay(s, 6, in);
    show_win_range(s, {qd::test::cents(3.6), qd::test::cents(24.0)}, in, 6);
    EXPECT_EQ(s.total_caption, "12,00");
    EXPECT_EQ(s.lblvinmax, "48,00");
    EXPECT_EQ(s.lblvinmin, "7,20");
    EXPECT_EQ(s.lblresamax, "300,00%");
    EXPECT_EQ(s.lblresamin, "-40,00%");
    in.tax = "5";
    // The tax raises the cost to 12 x 1,05 = 12,60 and leaves the wins alone, so the yields fall:
    // (48 - 12,60) / 12,60 = 280,95%.
    tax_changed(s, in);
    EXPECT_EQ(s.total_caption, "12,60");
    EXPECT_EQ(s.lblresamax, "280,95%");
    EXPECT_EQ(s.lblresamin, "-42,86%");
    // The tax is worked out from the untaxed total each time. Applied to the shown 12,60 it would
    // give 13,23.
    tax_changed(s, in);  // never compounds
    EXPECT_EQ(s.total_caption, "12,60");
    in.tax = "0";
    tax_changed(s, in);
    EXPECT_EQ(s.total_caption, "12,00");
    // A stake change with a tax chosen shows the total with the tax; a whole bonus.
    in.tax = "5";
    in.bonus = "10";
    // The bonus of 10 percent raises the wins, 48,00 to 52,80 and 7,20 to 7,92, while the total
    // carries only the tax.
    stake_with_range(s, in);
    EXPECT_EQ(s.total_caption, "12,60");
    EXPECT_EQ(s.lblvinmax, "52,80");
    EXPECT_EQ(s.lblvinmin, "7,92");
    // Counted but not generated: the yields stay empty.
    BettingSummary waiting;
    // The tag keeps the total without tax, with a dot for thousands: 1.234,50 x 1,10 = 1.357,95.
    waiting.total_tag = "1.234,50";
    in.tax = "10";
    tax_changed(waiting, in);
    EXPECT_EQ(waiting.total_caption, "1.357,95");
    EXPECT_TRUE(waiting.lblresamax.empty());
}

TEST_F(F1Table, filter_of_the_f1_bets_by_links) {
    db::Database& tmp = write(worked_example());
    const F1Generation g = generate_f1_bets(read_f1_entries_by_code(tmp));
    LinkConditionTables t;
    reset_system_conditions(t);
    struct Case {
        const char* what;
        int links;
        bool total0_admitted;
        std::size_t passing;
    };
    // No link and total 0 admitted: all pass; not admitted: none.
    for (const Case& c : {Case{"admitted", 0, true, 6}, Case{"not admitted", 0, false, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case works on a copy, so the reset tables stay as they were for the next one.
        LinkConditionTables u = t;
        u.admitted_link_totals(0) = c.total0_admitted ? 0 : kTotalNotAdmitted;
        EXPECT_EQ(passing_bets(g.list, u, FilterOptions{13, true}).size(), c.passing);
    }
    // One link, one panel: Aldo's 6 (row 1) hit exactly once admitted: 3 bets.
    LinkConditionTables u = t;
    u.link_panel_counts[0] = 1;
    u.link_panel_counts[1] = 1;
    u.link_hold_range[1] = {1, 1};
    u.and_panel_events[1][1][1] = 6;
    u.has_admitted_hit_counts[1][1] = -1;
    u.admitted_hit_counts[1][1][1] = 1;
    u.admitted_link_totals(1) = 1;
    const auto kept = passing_bets(g.list, u, FilterOptions{13, true});
    // Bets are numbered from 1 here. Numbers 4 to 6 are 060504, 060505 and 060507, the three that
    // contain Aldo's 6.
    EXPECT_EQ(kept, (std::vector<std::uint32_t>{4, 5, 6}));
    BettingSummary s;
    AmountInputs in;
    in.stake = "5,00";
    in.tax = "10";
    // Three bets are left at 5,00 each: the tag takes the untaxed 15,00 and the caption adds the
    // 10 percent, 16,50.
    apply_filter_summary(s, keep_bets(g.list, kept).bet_total_odds, true, in);
    EXPECT_EQ(s.lblscomgen, "3");
    EXPECT_EQ(s.total_tag, "15,00");
    EXPECT_EQ(s.total_caption, "16,50");
    EXPECT_EQ(s.Label8_0, std::string(kFilteredCaption));
}

}  // namespace
