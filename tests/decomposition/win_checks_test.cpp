// Win checks of the decomposition windows: judging of rows, the archive
// lookups on real seasons, the engine's walks and the simulation panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "archives/archive_lookups.h"
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "betting/amounts.h"
#include "decomposition/development.h"
#include "decomposition/win_checks.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using namespace qd::decomposition;
using qd::betting::MatchResult;
using qd::betting::WonEventsHandicap;

namespace {

// The second field lies one step further from zero than the goals it moves: -2 takes one goal off
// the home side, so 2-1 is judged as 1-1, while `away1` below holds 2 and adds one goal to the
// away side.
const WonEventsHandicap kDefaultHandicap{true, -2};

// Unknown texts and lost events both come back as false, because a missing code short-circuits
// before `judge_football` runs. A case expecting false therefore doesn't tell which of the two
// happened.
bool judged(const MatchResult& r, const WonEventsHandicap& h, std::string_view type, std::string_view value)
{
    const auto code = football_event_code(type, value);
    return code && judge_football(*code, r, h);
}

}  // namespace

// ---- judging ------------------------------------------------------------------

TEST(DecompositionJudging, rows_are_judged_by_type_and_value_over_every_type)
{
    // The fields run home, away, then half-time home and half-time away, so this is a match that
    // ended 2-1 after 0-0 at the break.
    const MatchResult r21_00{2, 1, 0, 0};
    const MatchResult r00_00{0, 0, 0, 0};
    const MatchResult r31_nohalf{3, 1, std::nullopt, std::nullopt};
    const MatchResult r50{5, 0, 2, 0};
    const MatchResult r44{4, 4, 1, 1};
    // A -1 in the full-time score must make the whole result unjudgeable, whereas a -1 in the
    // half-time score of `half_minus` may affect half-time events alone.
    const MatchResult minus{-1, 2, 0, 0};
    const MatchResult half_minus{2, 1, -1, 0};
    const WonEventsHandicap away1{false, 2};
    struct Case {
        MatchResult r;
        WonEventsHandicap h;
        const char* type;
        const char* value;
        bool won;
    };
    // Some values follow from sums rather than sides: 2-1 makes three goals, which lies in 2/3G
    // and is odd, so "Disp" wins and "Pari" loses. "Altri" covers exact scores without a value of
    // their own, hence 5-0 wins it but 4-4 doesn't. With the -1 guard gone, -1 against 2 would
    // compare as an away win and add up to one goal, so both `minus` rows would turn won.
    const Case cases[] = {
        {r21_00, kDefaultHandicap, "R.F.(90°)", "1", true},
        {r21_00, kDefaultHandicap, "R.F.(90°)", "X", false},
        {r21_00, kDefaultHandicap, "R.P.(45°)", "X", true},
        {r21_00, kDefaultHandicap, "Par/Fin", "X/1", true},
        {r21_00, kDefaultHandicap, "Par/Fin", "1/1", false},
        {r21_00, kDefaultHandicap, "D.Chance", "1X", true},
        {r21_00, kDefaultHandicap, "D.Chance", "X2", false},
        {r21_00, kDefaultHandicap, "Segna", "B", true},
        {r21_00, kDefaultHandicap, "Non Segna", "B", false},
        {r21_00, kDefaultHandicap, "GG/NG", "GG", true},
        {r21_00, kDefaultHandicap, "Somma Gol", "2/3G", true},
        {r21_00, kDefaultHandicap, "Somma Gol", "Disp", true},
        {r21_00, kDefaultHandicap, "Somma Gol", "Pari", false},
        {r21_00, kDefaultHandicap, "Und./Over", "Over", true},
        {r21_00, kDefaultHandicap, "Und./Over", "over", true},  // every value but "Und." is Over
        {r21_00, kDefaultHandicap, "Und./Over", "Und.", false},
        {r21_00, kDefaultHandicap, "R.Es. 90°", "2-1", true},
        {r21_00, kDefaultHandicap, "R.Es. 90°", "1-2", false},
        // handicap rows are judged with hnd.dat: home -1 makes 2-1 a draw
        {r21_00, kDefaultHandicap, "R.H.(90°)", "X", true},
        {r21_00, away1, "R.H.(90°)", "X", true},  // 1 + 1 = 2
        {r31_nohalf, away1, "R.H.(90°)", "1", true},
        // no half-time result: half-time events lost, the rest judged
        {r31_nohalf, kDefaultHandicap, "R.P.(45°)", "X", false},
        {r31_nohalf, kDefaultHandicap, "Par/Fin", "X/1", false},
        {r31_nohalf, kDefaultHandicap, "Somma Gol", "4G+", true},
        {r31_nohalf, kDefaultHandicap, "Somma Gol", "0/3G", false},
        {r00_00, kDefaultHandicap, "Somma Gol", "0/1G", true},
        {r00_00, kDefaultHandicap, "Non Segna", "A", true},
        {r00_00, kDefaultHandicap, "R.Es. 90°", "0-0", true},
        {r50, kDefaultHandicap, "R.Es. 90°", "Altri", true},
        {r44, kDefaultHandicap, "R.Es. 90°", "4-4", true},
        {r44, kDefaultHandicap, "R.Es. 90°", "Altri", false},
        // the -1 guard
        {minus, kDefaultHandicap, "R.F.(90°)", "2", false},
        {minus, kDefaultHandicap, "Somma Gol", "0/1G", false},
        {half_minus, kDefaultHandicap, "R.P.(45°)", "2", false},
        {half_minus, kDefaultHandicap, "R.F.(90°)", "1", true},
        // texts one character off name no event
        {r21_00, kDefaultHandicap, "R.F.(90)", "1", false},
        {r21_00, kDefaultHandicap, "r.f.(90°)", "1", false},
        {r21_00, kDefaultHandicap, "R.Es.90°", "2-1", false},
        {r21_00, kDefaultHandicap, "R.Es. 90°", "2 - 1", false},
        {r50, kDefaultHandicap, "R.Es. 90°", "altri", false},
        {r21_00, kDefaultHandicap, "Somma Gol", "Disp.", false},
    };
    // The score, type and value are streamed into the message because the rows share one assertion
    // and a failure would otherwise not say which row it came from.
    for (const Case& c : cases)
        EXPECT_EQ(judged(c.r, c.h, c.type, c.value), c.won)
            << c.r.home << "-" << c.r.away << " " << c.type << " " << c.value;
}

// Codes 4 to 6 are judged on the arrival `pos_a` and code 7 on the start `pos_p`, and the position
// they need must be there: a start of 1 doesn't help code 4 when the arrival is empty.
TEST(DecompositionJudging, formula1_rule_table)
{
    constexpr std::optional<float> none;
    struct Case {
        int code;
        std::optional<float> pos_p, pos_a;
        F1Verdict v;
    };
    // Arrival 75 still wins code 4 but not the race, 100 wins code 5, and 200 gives no verdict.
    // Values in none of the handled ranges, such as 150, and codes outside the table, such as 3,
    // also give NoResult instead of Lost. Code 7 wins with start 1 although its arrival is 200,
    // which shows that the arrival is ignored there.
    const Case cases[] = {
        {4, none, 1.0f, F1Verdict::Won},     {5, none, 1.0f, F1Verdict::Lost},
        {6, none, 1.0f, F1Verdict::Won},     {6, none, 2.0f, F1Verdict::Lost},
        {4, none, 75.0f, F1Verdict::Won},    {5, none, 75.0f, F1Verdict::Lost},
        {6, none, 75.0f, F1Verdict::Lost},   {4, none, 100.0f, F1Verdict::Lost},
        {5, none, 100.0f, F1Verdict::Won},   {6, none, 100.0f, F1Verdict::Lost},
        {4, none, 200.0f, F1Verdict::NoResult}, {5, none, 200.0f, F1Verdict::NoResult},
        {6, none, 200.0f, F1Verdict::NoResult}, {4, 1.0f, none, F1Verdict::NoResult},
        {7, 1.0f, 200.0f, F1Verdict::Won},   {7, 3.0f, 1.0f, F1Verdict::Lost},
        {7, 200.0f, 1.0f, F1Verdict::NoResult}, {7, none, 1.0f, F1Verdict::NoResult},
        {4, none, 150.0f, F1Verdict::NoResult}, {3, 1.0f, 1.0f, F1Verdict::NoResult},
    };
    for (const Case& c : cases) EXPECT_EQ(judge_f1(c.code, c.pos_p, c.pos_a), c.v) << c.code;
}

TEST(DecompositionJudging, formula1_event_texts_map_to_codes_in_either_language)
{
    // The translator takes the Italian text and returns the shown one, passing unknown texts
    // through unchanged. The lookup can thus compare an event text with both forms, which is why
    // "Vincente GP" is still found when this translator is given.
    const auto english = [](std::string_view it) -> std::string {
        if (it == "Classificato") return "Classified";
        if (it == "Pole Position") return "Pole Position";
        if (it == "Vincente GP") return "GP Winner";
        return std::string(it);
    };
    EXPECT_EQ(f1_event_code("Classified", english), 4);
    EXPECT_EQ(f1_event_code("GP Winner", english), 6);
    EXPECT_EQ(f1_event_code("Vincente GP", english), 6);
    EXPECT_EQ(f1_event_code("Non Classificato"), 5);
    // The comparison is exact in case and in blanks: a small first letter or a trailing space
    // leaves the event without a code.
    EXPECT_FALSE(f1_event_code("classificato", english));
    EXPECT_FALSE(f1_event_code("Pole Position "));
}

// ---- engine -------------------------------------------------------------------------

namespace {

// Tables of N rows for the ticked groups with odds 2 per row and stake 1.
struct Fixture {
    int n = 0;
    DecompositionBetTables tables;
    CheckInputs in;
    std::array<std::vector<std::uint32_t>, kGroupCount> filtered;
    std::vector<std::uint32_t> reduced;

    Fixture(int rows, std::initializer_list<int> ticked_groups)
    {
        n = rows;
        std::vector<EventRowInput> r(static_cast<std::size_t>(rows), EventRowInput{2.0f, false});
        // Every group that fits in the rows gets its table, ticked or not, because the reduced
        // development can use an unticked group. Groups larger than the number of rows keep an
        // empty table. Index 0 stands for `kMinGroup`, so `tables[0]` holds pairs and `tables[2]`
        // holds groups of four.
        for (int k = kMinGroup; k <= kMaxGroup; ++k) {
            const auto g = static_cast<std::size_t>(k - kMinGroup);
            in.counts[g] = group_count(rows, k);
            if (k <= rows) tables[g] = develop_group(r, k, Amounts{}).table;
        }
        for (int k : ticked_groups) in.ticked[static_cast<std::size_t>(k - kMinGroup)] = true;
        in.filtered_lists = &filtered;
        in.reduced_bets = &reduced;
    }
    // `bets` are bet numbers counted from 1 within the group's own table. The total size
    // accumulates over calls, so different groups can be filtered one after another, but filtering
    // the same group twice would count its bets twice.
    void filter(int k, std::vector<std::uint32_t> bets)
    {
        const auto g = static_cast<std::size_t>(k - kMinGroup);
        in.filtered_counts[g] = static_cast<std::int64_t>(bets.size());
        in.filtered_size += static_cast<std::int64_t>(bets.size());
        // The move comes last because both counters above read the size of `bets`.
        filtered[g] = std::move(bets);
    }
    // One group holds the whole reduced development, so the group count and the total size are the
    // same number and are assigned rather than added. A second call for another group would leave
    // the earlier group's count in place.
    void reduce(int k, std::vector<std::uint32_t> rows)
    {
        const auto g = static_cast<std::size_t>(k - kMinGroup);
        in.reduced_counts[g] = in.reduced_size = static_cast<std::int64_t>(rows.size());
        reduced = std::move(rows);
    }
};

// Reduces the winners to their listed numbers in list order, so one vector comparison checks the
// numbering, the order and the absence of extra winners.
std::vector<std::int32_t> numbers(const CheckResult& r)
{
    std::vector<std::int32_t> out;
    for (const Winner& w : r.winners) out.push_back(w.number);
    return out;
}

}  // namespace

TEST(DecompositionCheckEngine, integral_numbering_runs_across_the_walked_groups_only)
{
    // Five rows give ten pairs, numbered 1 to 10, so the first bet of group 3 is listed as 11.
    Fixture f(5, {2, 3});
    // Bit 0 is row 1, so a mask reads from right to left.
    f.in.won_rows = 0b00111;  // rows 1..3 won
    const CheckResult r = run_check(f.tables, f.in);
    // group 2: (1,2)=1 (1,3)=2 (2,3)=5; group 3: (1,2,3)=11
    EXPECT_EQ(numbers(r), (std::vector<std::int32_t>{1, 2, 5, 11}));
    EXPECT_EQ(r.listed, Development::Integral);
    EXPECT_EQ(r.winners.back().group, 3);
    // With odds 2 and stake 1 a pair pays 2 x 2 = 4 and a triple 8, so three pairs and one triple
    // make 20.
    EXPECT_DOUBLE_EQ(r.shown_total, 3 * 4.0 + 8.0);

    // With group 2 unticked its ten bets no longer shift the numbering, and the same triple is
    // listed as 1 instead of 11.
    Fixture only3(5, {3});
    only3.in.won_rows = 0b00111;
    EXPECT_EQ(numbers(run_check(only3.tables, only3.in)), (std::vector<std::int32_t>{1}));
    // A group with more events than rows is skipped even when ticked.
    Fixture big(3, {2, 5});
    big.in.won_rows = 0b111;
    EXPECT_EQ(run_check(big.tables, big.in).count(), 3);
}

TEST(DecompositionCheckEngine, the_panel_shows_the_last_development_walked_with_its_own_total)
{
    Fixture f(5, {2, 3});
    f.in.won_rows = 0b00111;
    f.filter(2, {2, 5, 7});   // (1,3) won, (2,3) won, (2,5) lost
    f.filter(3, {1, 4});      // (1,2,3) won, (1,3,4) lost
    CheckResult r = run_check(f.tables, f.in);
    EXPECT_EQ(r.listed, Development::Filtered);
    // Filtered winners are numbered by their place in the filtered lists, not by their bet number.
    // Bets 2 and 5 stand at places 1 and 2. The lost bet 7 still takes place 3, so the first
    // triple of the next list becomes 3 + 1 = 4.
    EXPECT_EQ(numbers(r), (std::vector<std::int32_t>{1, 2, 4}));  // positions, offset by group 2's list
    // Two pairs and one triple win here: 4 + 4 + 8 = 16. The integral total below stays at 20
    // because that walk runs too and keeps its own sum, even though its winners aren't the ones
    // listed.
    EXPECT_DOUBLE_EQ(r.filtered_total, 16.0);
    EXPECT_DOUBLE_EQ(r.integral_total, 20.0);

    // The reduced development replaces it, whatever the group's tick.
    f.reduce(4, {1, 2, 5});  // rows of group 4: (1,2,3,4) (1,2,3,5) (1,2,4,5)...
    // The fixture is used again with its filtered lists still set, so the check has all three
    // developments to walk and must end on the reduced one. Rows 1 to 4 won make (1,2,3,4) the one
    // winner among the reduced bets.
    f.in.won_rows = 0b01111;
    f.in.win_rule.bonus_percent = 10.0;
    r = run_check(f.tables, f.in);
    EXPECT_EQ(r.listed, Development::Reduced);
    EXPECT_EQ(numbers(r), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(r.winners[0].group, 4);
    // The bonus on every win listed, and the total adds the wins as listed.
    EXPECT_DOUBLE_EQ(r.winners[0].amount, 17.6);
    EXPECT_DOUBLE_EQ(r.reduced_total, 17.6);
    EXPECT_DOUBLE_EQ(r.shown_total, 17.6);

    // Formula 1: no reduced walk; its wins take the bonus too.
    f.in.kind = DecompositionKind::Formula1;
    r = run_check(f.tables, f.in);
    EXPECT_EQ(r.listed, Development::Filtered);
    EXPECT_DOUBLE_EQ(r.shown_total, r.filtered_total);
    EXPECT_DOUBLE_EQ(r.winners[0].amount, 4.4);
}

TEST(DecompositionCheckEngine, a_check_sets_only_won_flags_and_refreshes_the_unticked_reduced_group)
{
    Fixture f(5, {2});
    // Best-bookmaker odds, a stabilised stake and a reduction mark on bets.
    BetRecord& special = f.tables[0][0];  // (1,2)
    set_odds_and_bookmaker(special, 7.25, 3);
    set_stake(special, BetStake::of(25'000), NumberForm::Amount);
    set_reduced(special, true);
    // A copy taken before the stale flags are set, so that the odds can be compared bet by bet
    // after the check.
    const GroupTable group4_before = f.tables[2];
    // These flags contradict `won_rows`, under which no group of four can win. If the check
    // trusted them instead of judging group 4 again, it would list two reduced winners.
    for (BetRecord& b : f.tables[2]) set_won(b, true);  // stale flags of an unticked group
    f.reduce(4, {1, 2});
    f.in.won_rows = 0b00011;
    const std::string before = state_string(special);
    const CheckResult r = run_check(f.tables, f.in);
    // The first two characters of the state text are left out of the comparison because the won
    // flag may change there. Everything the text records after them has to survive the check
    // unchanged.
    EXPECT_EQ(state_string(f.tables[0][0]).substr(2), before.substr(2));  // only the flag differs
    EXPECT_TRUE(f.tables[0][0].won());
    // The unticked reduced group was refreshed: neither of its bets holds rows 1..2 only.
    EXPECT_EQ(r.listed, Development::Reduced);
    EXPECT_EQ(r.count(), 0);
    for (std::size_t i = 0; i < f.tables[2].size(); ++i) {
        EXPECT_FALSE(f.tables[2][i].won());
        EXPECT_EQ(f.tables[2][i].odds(), group4_before[i].odds());
    }
    // The win of the integral walk is the bet's own odds and stake.
    Fixture g(3, {2});
    set_odds_and_bookmaker(g.tables[0][0], 7.25, 3);
    g.in.won_rows = 0b011;
    EXPECT_DOUBLE_EQ(run_check(g.tables, g.in).integral_total, 7.25);
}

// Each win is listed as the viewer shows the bet's win (the stake without
// its tax unless stabilised, the bonus added), to the cent, and the total is
// the sum of the wins as listed, not the listed amounts' unrounded sum.
TEST(DecompositionCheckEngine, each_win_is_listed_as_the_viewer_shows_it_and_the_total_adds_them)
{
    struct Case {
        const char* what;
        BetWinRule::Stakes stakes;
        double tax, bonus;
        float stake;          // every bet's recorded stake
        bool reduced_mark;    // the bets carry the reduction mark
        double listed;        // each of the three wins as listed
    };
    // Odds 2 x 2 = 4 per bet of group 2 (rows 1..3 won: three winners).
    const Case cases[] = {
        {"unit stake with a 10 % tax, no bonus", BetWinRule::Stakes::Unit, 10, 0, 1.1f, false, 4.00},
        {"unit stake with a 10 % tax, 10 % bonus", BetWinRule::Stakes::Unit, 10, 10, 1.1f, false, 4.40},
        {"stabilised stake: no tax taken off", BetWinRule::Stakes::Stabilised, 10, 5, 1.1f, false, 4.62},
        {"reduced stabilised, the bet reduced", BetWinRule::Stakes::ReducedStabilised, 10, 0, 1.1f, true, 4.40},
        {"reduced stabilised, the bet not reduced", BetWinRule::Stakes::ReducedStabilised, 10, 0, 1.1f, false, 4.00},
        // 0.25 x 4 = 1 with a bonus of 12.5 % is 1.125 exactly: each listed
        // 1,12 (the exact half to the even cent), three of them 3,36 (not
        // 3.375, shown 3,38).
        {"wins of half a cent", BetWinRule::Stakes::Stabilised, 0, 12.5, 0.25f, false, 1.12},
        // 1,10 at a tax of 10 is the unit stake 1,00: 4,00 x 1,15 = 4,60.
        {"exact half with a bonus, odd cent below", BetWinRule::Stakes::Unit, 10, 15, 1.1f, false, 4.60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(3, {2});
        // All three bets get the same stake and mark, so one expected amount serves for every
        // winner.
        for (BetRecord& b : f.tables[0]) {
            set_stake(b, BetStake::nearest(c.stake).value(), NumberForm::Amount);
            set_reduced(b, c.reduced_mark);
        }
        f.in.won_rows = 0b111;
        // The order of the values is the stakes rule, the tax and then the bonus. The last two are
        // both plain percentages, so swapping them would compile and change the amounts without
        // notice.
        f.in.win_rule = {c.stakes, c.tax, c.bonus};
        const CheckResult r = run_check(f.tables, f.in);
        ASSERT_EQ(r.count(), 3);
        double sum = 0;
        for (const Winner& w : r.winners) {
            EXPECT_DOUBLE_EQ(w.amount, c.listed);
            sum += w.amount;
        }
        // The tolerance absorbs the binary error of adding amounts such as 1.12. It is far smaller
        // than a cent, so a total made from unrounded wins, 3.375 instead of 3.36, would still
        // fail.
        EXPECT_NEAR(r.shown_total, sum, 1e-9);
        EXPECT_EQ(qd::betting::amount_text(r.shown_total), qd::betting::amount_text(3 * c.listed));
    }
}

TEST(DecompositionCheckEngine, simulation_marks_follow_shown_boxes_and_blink_counts_survive_a_cancel)
{
    SimulationPanel p;
    p.open_for(3);
    p.ticked[0] = true;
    p.ticked[4] = true;  // a hidden box changes nothing
    // Row 2 was marked by an earlier check, row 5 lies beyond N.
    EXPECT_EQ(p.marks(0b10010), 0b10001u);

    // Visibility is compared after every tick, so `toggles` counts real changes of the image. Five
    // ticks must give five changes, which is checked at the end.
    int toggles = 0;
    bool last = p.blink.image_visible;
    for (int i = 0; i < 5; ++i) {
        p.blink.tick();
        toggles += p.blink.image_visible != last;
        last = p.blink.image_visible;
    }
    // Closing clears the boxes but leaves the blink count at 5, and the next opening carries on
    // from there.
    p.close();
    EXPECT_EQ(p.blink.count, 5);
    EXPECT_FALSE(p.ticked[0]);
    p.open_for(3);
    int ticks = 0;
    // The bound of 100 ends the loop even if the blinking doesn't stop by itself, so the test
    // would fail instead of hanging.
    while (p.blink.running && ticks < 100) {
        p.blink.tick();
        ++ticks;
    }
    // The earlier 5 ticks and these 46 make 51 for the whole run. On the last one the count
    // returns to 0 and the image is left visible, so a later opening starts afresh.
    EXPECT_EQ(ticks, 46);
    EXPECT_EQ(p.blink.count, 0);
    EXPECT_TRUE(p.blink.image_visible);
    EXPECT_EQ(toggles, 5);
}

TEST(DecompositionCheckEngine, panel_widens_past_eleven_winners)
{
    // Eleven and twelve are the two sides of the limit: one more winner widens the football window
    // by 250, from 9510 to 9760.
    const PanelLayout eleven = winnings_panel_layout(11, DecompositionKind::Football);
    const PanelLayout twelve = winnings_panel_layout(12, DecompositionKind::Football);
    EXPECT_EQ(eleven.window_width, 9510);
    EXPECT_EQ(eleven.window_height, 4020);
    EXPECT_EQ(twelve.window_width, 9760);
    EXPECT_EQ(twelve.grid_width, 5260);
    const PanelLayout f1 = winnings_panel_layout(12, DecompositionKind::Formula1);
    EXPECT_EQ(f1.frame6_left, 5425);
    EXPECT_EQ(f1.panel_width, 9430);
}

// ---- archives -------------------------------------------------------------------------------

namespace {

// Builds a league archive from a season: the database is created first with its number of teams
// and match days, then opened through `apri` and filled. All match days go into a single
// transaction, so they are committed together.
std::string write_league(const std::string& folder, const std::string& file, const qd::test::FootballSeason& s)
{
    const int teams = static_cast<int>(s.teams.size());
    qd::archives::create_league_database(std::filesystem::path(folder) / file,
                                         {"XX1", "2021/2022", teams, static_cast<int>(s.match_days.size())});
    auto league = qd::archives::apri(folder, file, teams);
    league.league_database.begin();
    for (const auto& d : s.match_days) league.write_match_day(d);
    league.league_database.commit();
    return file;
}

// The match text is filled in every case, the separate names just on request. Without them the
// lookup has to find the teams by splitting the text. The type and value must name a known event
// and the match must have both names, since these are dereferenced without a check.
FootballCheckRow row_of(const qd::archives::Match& m, int day, const std::string& file, const char* type,
                        const char* value, bool full_names)
{
    FootballCheckRow r;
    r.match_text = *m.home_team + "-" + *m.away_team;
    if (full_names) {
        r.home = *m.home_team;
        r.away = *m.away_team;
    }
    r.match_day = day;
    r.archive_file = file;
    r.event_code = *football_event_code(type, value);
    return r;
}

}  // namespace

TEST(DecompositionRealCheck, league_rows_of_a_match_day_are_judged_against_their_scores)
{
    QD_REQUIRE_SHARED_FILE(it_file, "openfootball/2021-22/it.1.json");
    QD_REQUIRE_SHARED_FILE(fr_file, "openfootball/2021-22/fr.1.json");
    const auto it = qd::test::load_football_season(it_file);
    const auto fr = qd::test::load_football_season(fr_file);
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    write_league(folder, "ca0001.mdb", it);
    write_league(folder, "ca0002.mdb", fr);

    // Day 10 of Serie A: every row "R.F.(90°)" "1"; won exactly where home won.
    std::vector<FootballCheckRow> rows;
    std::uint32_t expected = 0;
    const auto& day = it.match_days[9];
    for (std::size_t i = 0; i < day.matches.size(); ++i) {
        const auto& m = day.matches[i];
        // Even indexes carry the team names and odd ones just the text, so both ways of finding a
        // match are tried within one match day.
        rows.push_back(row_of(m, 10, "ca0001.mdb", "R.F.(90°)", "1", i % 2 == 0));
        if (std::stoi(*m.ft_home) > std::stoi(*m.ft_away)) expected |= 1u << i;
    }
    // Ligue 1 day 2: Paris Saint-Germain at home by its text alone, split at
    // its second "-"; found walking down from day 3.
    const auto& day2 = fr.match_days[1].matches;
    const auto psg = std::find_if(day2.begin(), day2.end(),
                                  [](const auto& m) { return *m.home_team == "Paris Saint-Germain"; });
    ASSERT_NE(psg, day2.end());
    rows.push_back(row_of(*psg, 3, "ca0002.mdb", "GG/NG", "GG", false));
    // The row has already been added, so its bit is `rows.size() - 1`.
    if (std::stoi(*psg->ft_home) > 0 && std::stoi(*psg->ft_away) > 0) expected |= 1u << (rows.size() - 1);
    // Makes sure the real match ended with both sides scoring. Otherwise the expected bit would be
    // 0 and the row would say little about whether the right match was found.
    EXPECT_NE(expected & (1u << (rows.size() - 1)), 0u);
    const RowMarks marks = look_up_football_rows(folder, rows, kDefaultHandicap);
    // The streamed part is evaluated on failure alone, which is exactly when `stop` holds a value,
    // so reading its row there is valid.
    ASSERT_FALSE(marks.stop.has_value()) << marks.stop->row;
    EXPECT_EQ(marks.won_rows, expected);
    EXPECT_NE(expected, 0u);

    // A match the archive lacks stops the check at its row; so does a bad archive name.
    rows[3].home = "Nessuno";
    RowMarks stop = look_up_football_rows(folder, rows, kDefaultHandicap);
    ASSERT_TRUE(stop.stop.has_value());
    EXPECT_EQ(stop.stop->row, 4);
    EXPECT_EQ(stop.stop->reason, StopReason::MissingResult);
    // The row is made valid again first, so the next stop can't come from it and must be caused by
    // the archive name of row 2.
    rows[3] = rows[0];
    // A name that leads out of the folder is refused even though its last part names an existing
    // archive, and `subject` repeats the name as given. The name tried further down has the usual
    // form but no file in the folder, and it stops for the same reason.
    rows[1].archive_file = "../ca0001.mdb";
    stop = look_up_football_rows(folder, rows, kDefaultHandicap);
    ASSERT_TRUE(stop.stop.has_value());
    EXPECT_EQ(stop.stop->reason, StopReason::UnusableArchive);
    EXPECT_EQ(stop.stop->subject, "../ca0001.mdb");
    rows[1].archive_file = "ca0009.mdb";
    EXPECT_EQ(look_up_football_rows(folder, rows, kDefaultHandicap).stop->reason, StopReason::UnusableArchive);
}

TEST(DecompositionRealCheck, league_lookup_stops_at_the_first_meeting_and_reads_no_result)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    qd::test::FootballSeason s;
    s.teams = {"Alfa", "Beta", "Gamma", "Delta"};
    using M = qd::archives::Match;
    // After the names come the full-time goals and then the half-time goals. Alfa-Beta ends 3-0 on
    // day 1 and 0-0 on day 2, so the home goals show which meeting was read.
    s.match_days = {{1, {M{"Alfa", "Beta", "3", "0", "1", "0", {}}, M{"Gamma", "Delta", "1", "1", " ", " ", {}}}},
                    {2, {M{"Alfa", "Beta", "0", "0", "0", "0", {}}, M{"Delta", "Gamma", " ", "1", "0", "0", {}}}},
                    {3, {M{"Beta", "Alfa", "1", "1", "0", "0", {}}, M{"Gamma", "Delta", "", "", "", "", {}}}}};
    write_league(folder, "ca0001.mdb", s);
    auto db = qd::db::Database::open(std::filesystem::path(folder) / "ca0001.mdb");
    // Day 3 walks down to day 2's meeting, not adding day 1's.
    auto l = find_league_result(db, 3, "Alfa", "Beta");
    ASSERT_EQ(l.status, ResultStatus::Found);
    // Day 2 gives 0. Reading day 1 or adding both meetings would give 3.
    EXPECT_EQ(l.result.home, 0);
    // Home and away order counts: the reversed pair is a match of its own on day 3, with one home
    // goal, and doesn't fall through to the Alfa-Beta meetings.
    EXPECT_EQ(find_league_result(db, 3, "Beta", "Alfa").result.home, 1);
    EXPECT_EQ(find_league_result(db, 3, "alfa", "Beta").status, ResultStatus::NotFound);
    // The meeting exists but its home goals are blank. That is reported as NoResult, apart from
    // NotFound, which is for a pair that isn't met on the walk.
    EXPECT_EQ(find_league_result(db, 2, "Delta", "Gamma").status, ResultStatus::NoResult);
    // Half time blank: judged without half time.
    l = find_league_result(db, 1, "Gamma", "Delta");
    ASSERT_EQ(l.status, ResultStatus::Found);
    EXPECT_FALSE(l.result.half_home.has_value());
    // The walk goes down from the given day, so from day 0 it can't reach the meeting of day 1.
    EXPECT_EQ(find_league_result(db, 0, "Alfa", "Beta").status, ResultStatus::NotFound);
}

TEST(DecompositionRealCheck, cup_pairs_are_looked_up_by_date_and_stop_without_one_when_they_meet_twice)
{
    QD_REQUIRE_SHARED_FILE(file, "openfootball/2011-12/uefa.cl.json");
    const qd::test::CupSeason season = qd::test::load_cup_season(file);
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    qd::archives::create_cup_database(std::filesystem::path(folder) / "cl0001.mdb", "Uefa Champions League",
                                      "2011/2012");
    std::vector<qd::archives::CupMatch> in;
    std::vector<qd::test::SeasonMatch> barca_milan;
    for (const auto& sm : season.matches) {
        qd::archives::CupMatch m;
        m.date = sm.date;
        // Cup cells take the half-time goals before the full-time goals, the reverse of the league
        // `Match` order. Swapping them would make the exact-score checks below judge the score at
        // the break.
        m.cells = {sm.match.home_team, sm.match.away_team, sm.match.ht_home, sm.match.ht_away,
                   sm.match.ft_home,   sm.match.ft_away,   {},              {},
                   {},                 {},                 sm.round,        {}};
        in.push_back(std::move(m));
        if (sm.match.home_team && sm.match.away_team && sm.match.home_team->find("Barcelona") != std::string::npos &&
            sm.match.away_team->find("Milan") != std::string::npos)
            barca_milan.push_back(sm);
    }
    {
        auto db = qd::db::Database::open(std::filesystem::path(folder) / "cl0001.mdb");
        qd::archives::add_cup_matches(db, in);
    }
    ASSERT_EQ(barca_milan.size(), 2u);
    // The two meetings must have different scores. With equal ones the exact-score rows below
    // would win even if the date were ignored and the other meeting read.
    ASSERT_NE(*barca_milan[0].match.ft_home + *barca_milan[0].match.ft_away,
              *barca_milan[1].match.ft_home + *barca_milan[1].match.ft_away);

    const std::string pair = *barca_milan[0].match.home_team + "-" + *barca_milan[0].match.away_team;
    for (const auto& meeting : barca_milan) {
        FootballCheckRow r;
        r.match_text = pair;
        r.archive_file = "cl0001.mdb";
        r.date = meeting.date;
        const std::string score = *meeting.match.ft_home + "-" + *meeting.match.ft_away;
        // The played score itself is used as the event value, so the row can win on its own
        // meeting alone. A score without an event of its own would give no code, which the
        // assertion catches before the code is used.
        const auto code = football_event_code("R.Es. 90°", score);
        ASSERT_TRUE(code) << score;
        r.event_code = *code;
        const RowMarks marks = look_up_football_rows(folder, {r}, kDefaultHandicap);
        ASSERT_FALSE(marks.stop.has_value());
        EXPECT_EQ(marks.won_rows, 1u) << score;
    }
    // The same pair without a date fits both meetings. The lookup must stop and name the pair
    // instead of picking one.
    FootballCheckRow undated;
    undated.match_text = pair;
    undated.archive_file = "cl0001.mdb";
    undated.event_code = 3;
    const RowMarks stop = look_up_football_rows(folder, {undated}, kDefaultHandicap);
    ASSERT_TRUE(stop.stop.has_value());
    EXPECT_EQ(stop.stop->reason, StopReason::SeveralMeetings);
    EXPECT_EQ(stop.stop->subject, pair);
}

// A decomposition read back from its file holds each match as its text
// only: the names and a cup meeting's date come back from the rows' own
// archives, through the grid's cut names (accents and hyphens in them).
TEST(DecompositionRealCheck, rows_read_back_get_their_teams_and_cup_dates_from_their_archives)
{
    QD_REQUIRE_SHARED_FILE(fr_file, "openfootball/2021-22/fr.1.json");
    QD_REQUIRE_SHARED_FILE(cl_file, "openfootball/2011-12/uefa.cl.json");
    const auto fr = qd::test::load_football_season(fr_file);
    const qd::test::CupSeason cl = qd::test::load_cup_season(cl_file);
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    write_league(folder, "ca0002.mdb", fr);
    qd::archives::create_cup_database(std::filesystem::path(folder) / "cl0001.mdb", "Uefa Champions League",
                                      "2011/2012");
    {
        std::vector<qd::archives::CupMatch> in;
        for (const auto& sm : cl.matches) {
            qd::archives::CupMatch m;
            m.date = sm.date;
            m.cells = {sm.match.home_team, sm.match.away_team, sm.match.ht_home, sm.match.ht_away,
                       sm.match.ft_home,   sm.match.ft_away,   {},              {},
                       {},                 {},                 sm.round,        {}};
            in.push_back(std::move(m));
        }
        auto db = qd::db::Database::open(std::filesystem::path(folder) / "cl0001.mdb");
        qd::archives::add_cup_matches(db, in);
    }
    // The meetings of the table: a league pair with hyphens and an accent,
    // a cup pair met twice by the same home side, an accented cup name.
    struct Wanted {
        const char* home;
        const char* away;
        bool cup;
    };
    const Wanted wanted[] = {{"Paris Saint-Germain", "AS Saint-Étienne", false},
                             {"FC Barcelona (ESP)", "AC Milan (ITA)", true},
                             {"Bayern München (GER)", "Manchester City (ENG)", true}};
    // Builds the text as the grid holds it, with both names cut before they are joined. The full
    // names can't be read off it directly; they have to be matched against the cut names of the
    // archive.
    const auto text_of_pair = [](const std::string& h, const std::string& a) {
        return qd::archives::grid_form(h) + "-" + qd::archives::grid_form(a);
    };
    DecompositionModel model;
    std::vector<qd::archives::Match> played;
    // Holds the date expected for each row after restoring. It stays empty for the league row,
    // which is placed by its match day and must not gain a date.
    std::vector<std::optional<qd::rt::Date>> newest;
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        const Wanted& w = wanted[i];
        EventRow& row = model.rows[i];
        std::optional<qd::archives::Match> found;
        std::optional<qd::rt::Date> date;
        if (w.cup) {
            // There is no early exit, so a later meeting of the same pair replaces an earlier one.
            // The league branch works the other way round: `!found` keeps the first match.
            for (const auto& sm : cl.matches)
                if (*sm.match.home_team == w.home && *sm.match.away_team == w.away) {
                    found = sm.match;  // the last one in the file: the newest
                    date = sm.date;
                }
            row.lblcod_tag = "cl0001.mdb";
            row.lblserie_tag = "0";
        } else {
            for (const auto& d : fr.match_days)
                for (const auto& m : d.matches)
                    if (!found && *m.home_team == w.home && *m.away_team == w.away) {
                        found = m;
                        // The match day lies two past the real one, so the row is judged correctly
                        // only if the lookup walks down to the meeting.
                        row.lblserie_tag = std::to_string(d.number + 2);  // analysed two days on
                    }
            row.lblcod_tag = "ca0002.mdb";
        }
        ASSERT_TRUE(found.has_value()) << w.home;
        row.lbldesc = text_of_pair(w.home, w.away);
        row.lblsel = "R.Es. 90°";
        row.lblev = *found->ft_home + "-" + *found->ft_away;
        played.push_back(*found);
        newest.push_back(date);
    }
    // Names are cut to 14 characters plus a dot, with the accented É counted as one character: "AS
    // Saint-Étien." is 14 and the dot. For the Munich side the cut falls right after the name and
    // drops the country.
    EXPECT_EQ(model.rows[0].lbldesc, "Paris Saint-Ge.-AS Saint-Étien.");
    EXPECT_EQ(model.rows[2].lbldesc, "Bayern München.-Manchester Cit.");
    // Rows the archives cannot name keep what they have.
    model.rows[3].lbldesc = "Nessuno-Niente";
    model.rows[3].lblcod_tag = "cl0001.mdb";
    // This row could be found in the archive, but it already has names. Restoring must neither
    // replace them nor add a date.
    model.rows[4].lbldesc = text_of_pair("Bayern München (GER)", "Manchester City (ENG)");
    model.rows[4].lblcod_tag = "cl0001.mdb";
    model.rows[4].home_team = "Bayern";
    model.rows[4].away_team = "City";
    // Holds the number of rows in use as text. Rows 4 and 5 have to be counted, or restoring would
    // skip them and their checks would prove nothing.
    model.frame2_tag = "5";
    // Before: the pair met twice leaves the check without a meeting to judge.
    std::vector<FootballCheckRow> rows = football_check_rows(model);
    // Just the first three rows are judged, because row 4 has no match in the archive and would
    // stop the check.
    RowMarks marks = look_up_football_rows(folder, {rows.begin(), rows.begin() + 3}, kDefaultHandicap);
    ASSERT_TRUE(marks.stop.has_value());
    EXPECT_EQ(marks.stop->reason, StopReason::SeveralMeetings);

    restore_row_teams(model.rows, model.n(), folder);
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        // The full archive names come back, including the country that the cut text had lost.
        EXPECT_EQ(model.rows[i].home_team, wanted[i].home);
        EXPECT_EQ(model.rows[i].away_team, wanted[i].away);
        EXPECT_EQ(model.rows[i].match_date, newest[i]) << wanted[i].home;
    }
    EXPECT_TRUE(model.rows[3].home_team.empty());
    EXPECT_FALSE(model.rows[3].match_date.has_value());
    EXPECT_EQ(model.rows[4].home_team, "Bayern");
    EXPECT_FALSE(model.rows[4].match_date.has_value());

    // Each row is now judged on its own meeting: every exact score is won.
    rows = football_check_rows(model);
    marks = look_up_football_rows(folder, {rows.begin(), rows.begin() + 3}, kDefaultHandicap);
    ASSERT_FALSE(marks.stop.has_value()) << marks.stop->row;
    EXPECT_EQ(marks.won_rows, 0b111u);
}

TEST(DecompositionRealCheck, formula1_rows_in_english_are_judged_and_a_missing_result_stops)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    qd::archives::create_f1_database(dir.path() / "f10001.mdb", {std::string("F1"), std::string("2012"), std::nullopt});
    {
        auto database = qd::db::Database::open(dir.path() / "f10001.mdb");
        // The columns are circuit, driver, start and arrival. The arrivals cover a winner (1), a
        // driver not classified (100) and a race without a result (200).
        const char* rows[][4] = {{"Monza", "Alonso", "1", "1"}, {"Monza", "Button", "2", "100"},
                                 {"Monza", "Rosberg", "3", "200"}};
        for (const auto& r : rows)
            database.execute("INSERT INTO archivio (gpn, circuito, pilota, pos_p, pos_a) VALUES ('1', ?, ?, ?, ?)",
                             {r[0], r[1], r[2], r[3]});
    }
    const auto english = [](std::string_view it) -> std::string {
        // The model's event texts are in English, so the same translator has to be passed to
        // `f1_check_rows` for them to receive a code.
        if (it == "Classificato") return "Classified";
        if (it == "Non Classificato") return "Not Classified";
        if (it == "Vincente GP") return "GP Winner";
        return std::string(it);
    };
    // Rows read back from a file carry only their (English) texts.
    DecompositionModel model(DecompositionKind::Formula1);
    const char* texts[][2] = {{"Alonso", "GP Winner"}, {"Button", "Not Classified"}, {"Button", "Classified"},
                              {"alonso", "Pole Position"}};
    for (std::size_t i = 0; i < 4; ++i) {
        model.rows[i].lbldesc = texts[i][0];
        model.rows[i].lblev = texts[i][1];
        // Circuit and driver are found whatever their case, unlike league team names: "monza"
        // matches "Monza", and "alonso" in the last row matches "Alonso".
        model.rows[i].lblserie = "monza";
        model.rows[i].lblcod_tag = "f10001.mdb";
    }
    model.frame2_tag = "4";
    const auto rows = f1_check_rows(model, english);
    EXPECT_EQ(rows[0].event_code, 6);
    RowMarks marks = look_up_f1_rows(folder, rows);
    ASSERT_FALSE(marks.stop.has_value());
    // Alonso won the race, Button's arrival of 100 wins "Not Classified" and loses "Classified",
    // and Alonso's start of 1 wins the pole. Bits 0, 1 and 3 give 1011.
    EXPECT_EQ(marks.won_rows, 0b1011u);

    // A driver whose race has no arrival yet stops the check at his row.
    model.rows[2].lbldesc = "Rosberg";
    marks = look_up_f1_rows(folder, f1_check_rows(model, english));
    ASSERT_TRUE(marks.stop.has_value());
    EXPECT_EQ(marks.stop->row, 3);
    EXPECT_EQ(marks.stop->reason, StopReason::MissingResult);
    // The same row now has an archive name that isn't accepted, so the stop changes from a missing
    // result to an unusable archive.
    model.rows[2].lblcod_tag = "f1.mdb";
    EXPECT_EQ(look_up_f1_rows(folder, f1_check_rows(model, english)).stop->reason, StopReason::UnusableArchive);
}

// A circuit visited twice in one season: a row is judged on the grand prix
// its Tag numbers; a row whose Tag is the grand prix's name (a file of an
// earlier version) on the first race of that name.
TEST(DecompositionRealCheck, formula1_rows_of_a_circuit_visited_twice_are_judged_on_their_own_race)
{
    qd::test::TempDir dir;
    const std::string folder = dir.str() + "/";
    qd::archives::create_f1_database(dir.path() / "f10001.mdb", {std::string("F1"), std::string("2011"), std::nullopt});
    {
        auto database = qd::db::Database::open(dir.path() / "f10001.mdb");
        // gpn, circuit, driver, start, arrival
        const char* rows[][5] = {{"1", "Austria", "Vettel", "1", "1"}, {"1", "Austria", "Webber", "2", "100"},
                                 {"2", "Malesia", "Vettel", "1", "1"}, {"3", "Austria", "Vettel", "2", "100"},
                                 {"3", "Austria", "Webber", "1", "1"}};
        for (const auto& r : rows)
            database.execute("INSERT INTO archivio (gpn, circuito, pilota, pos_p, pos_a) VALUES (?, ?, ?, ?, ?)",
                             {r[0], r[1], r[2], r[3], r[4]});
    }
    struct Case {
        const char* driver;
        const char* event;
        const char* tag;  // the lblserie Tag as the file holds it
        bool won;
    };
    // With the name as Tag, Webber's "Classificato" is judged on race 1, where his arrival is 100,
    // and loses. On race 3, which he won, it would have been won.
    const Case cases[] = {
        {"Vettel", "Vincente GP", "1", true},   {"Vettel", "Vincente GP", "3", false},
        {"Vettel", "Non Classificato", "3", true}, {"Webber", "Vincente GP", "3", true},
        {"Webber", "Non Classificato", "1", true}, {"Webber", "Pole Position", "3", true},
        {"Vettel", "Vincente GP", "Austria", true},  // the name: the first race of it
        {"Webber", "Classificato", "Austria", false},
    };
    DecompositionModel model(DecompositionKind::Formula1);
    std::uint32_t want = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        model.rows[i].lbldesc = cases[i].driver;
        model.rows[i].lblev = cases[i].event;
        model.rows[i].lblserie = "Austria";
        model.rows[i].lblserie_tag = cases[i].tag;
        model.rows[i].lblcod_tag = "f10001.mdb";
        if (cases[i].won) want |= 1u << i;
    }
    model.frame2_tag = std::to_string(std::size(cases));
    // The event texts are Italian here, so an empty translator is enough.
    const RowMarks marks = look_up_f1_rows(folder, f1_check_rows(model, {}));
    ASSERT_FALSE(marks.stop.has_value()) << marks.stop->row;
    EXPECT_EQ(marks.won_rows, want);
    // A number no race of that name has: no result, the check stops at the row.
    model.rows[1].lblserie_tag = "2";
    const RowMarks none = look_up_f1_rows(folder, f1_check_rows(model, {}));
    ASSERT_TRUE(none.stop.has_value());
    EXPECT_EQ(none.stop->row, 2);
    EXPECT_EQ(none.stop->reason, StopReason::MissingResult);
}

TEST(DecompositionCheckEngine, cancel_sets_football_bets_lost_and_leaves_formula1_bets)
{
    for (const auto kind : {DecompositionKind::Football, DecompositionKind::Formula1}) {
        DecompositionModel model(kind);
        // Rows 1 and 2 are already won when the table is developed, so its first bet, (1,2),
        // starts out won. The test relies on this, since no check is run before the cancel.
        model.groups[0].table = develop_group({{2.0f, true}, {2.0f, true}, {2.0f, false}}, 2, Amounts{}).table;
        model.rows[0].won = model.rows[1].won = true;
        cancel_simulation_marks(model);
        EXPECT_FALSE(model.rows[0].won);
        // The row marks are cleared for both kinds, but the bet flag is reset just for football:
        // after the cancel the Formula 1 bet still counts as won.
        EXPECT_EQ(model.groups[0].table[0].won(), kind == DecompositionKind::Formula1);
    }
}
