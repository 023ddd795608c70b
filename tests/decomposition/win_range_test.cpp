// The win-range panel of both decomposition windows, integral and filtered.
#include <gtest/gtest.h>

#include "tests/decomposition/stakes_fixture.h"

using namespace qd::decomposition;
using qd::test::FixtureBet;
using qd::test::set_group;
using qd::test::stakes_model;

namespace {

struct PanelTexts {
    std::string vinmin, vinmax, scomgen, total_caption, total_tag, resamin, resamax, vinmaxott, resatotale;
    bool operator==(const PanelTexts&) const = default;
};

PanelTexts texts(const DecompositionModel& m) {
    const WinRangePanel& p = m.panel;
    return {p.vinmin_caption, p.vinmax_caption, p.lblscomgen, p.total_caption, p.total_tag,
            p.resamin_caption, p.resamax_caption, p.vinmaxott,  p.resatotale};
}

std::ostream& operator<<(std::ostream& os, const PanelTexts& t) {
    return os << "[" << t.vinmin << "|" << t.vinmax << "|" << t.scomgen << "|" << t.total_caption << "|"
              << t.total_tag << "|" << t.resamin << "|" << t.resamax << "|" << t.vinmaxott << "|" << t.resatotale
              << "]";
}

}  // namespace

TEST(WinRange, IntegralPanelFollowsTheGroupsThatTakePart) {
    struct Case {
        const char* name;
        std::string tax, bonus;
        std::function<void(DecompositionModel&)> setup;
        PanelTexts expected;
    };
    const Case cases[] = {
        {"no group ticked: everything empty", "0", "0", [](DecompositionModel&) {},
         {"", "", "", "", "", "", "", "", ""}},
        {"ticked but disabled groups: wins 0, yields -100", "0", "0",
         [](DecompositionModel& m) { set_group(m, 0, {{2.0f, 1.0f}}, true, false); },
         {"0,00", "0,00", "1", "1,00", "1", "-100,00", "-100,00", "", "-100,00"}},
        {"a group whose wins are all equal keeps its minimum", "0", "0",
         [](DecompositionModel& m) {
             set_group(m, 0, {{5.0f, 1.0f}, {5.0f, 1.0f}});
             set_group(m, 1, {{6.0f, 1.0f}, {10.0f, 1.0f}});
         },
         {"5,00", "10,00", "4", "4,00", "4", "25,00", "150,00", "26,00", "550,00"}},
        {"a single bet", "0", "0", [](DecompositionModel& m) { set_group(m, 3, {{2.5f, 1.0f}}); },
         {"2,50", "2,50", "1", "1,00", "1", "150,00", "150,00", "2,50", "150,00"}},
        // The total possible win adds the wins as listed (each on the stake
        // without its tax), its yield on the total to pay with the tax.
        {"tax 10 on 190 bets at 1,00", "10", "0",
         [](DecompositionModel& m) { set_group(m, 0, std::vector<FixtureBet>(190, {2.0f, 1.1f})); },
         {"2,00", "2,00", "190", "209,00", "209", "-99,04", "-99,04", "380,00", "81,82"}},
        // Every yield the win as shown on the total to pay (129,17 on
        // 26,00: 396,81, not 396,80 from the unrounded 129,168); the total
        // possible win adds the wins as listed, to the cent.
        {"yields from the wins as shown, not from the unrounded wins", "0", "0",
         [](DecompositionModel& m) {
             std::vector<FixtureBet> bets(25, {2.0f, 1.0f});
             bets.push_back({129.168f, 1.0f});
             set_group(m, 0, bets);
         },
         {"2,00", "129,17", "26", "26,00", "26", "-92,31", "396,81", "179,17", "589,12"}},
        {"bonus added once on the total possible win", "0", "10",
         [](DecompositionModel& m) { set_group(m, 0, {{2.0f, 1.0f}, {4.0f, 1.0f}}); },
         {"2,00", "4,00", "2", "2,00", "2", "0,00", "100,00", "6,60", "230,00"}},
    };
    for (const auto kind : {DecompositionKind::Football, DecompositionKind::Formula1}) {
        for (const Case& c : cases) {
            DecompositionModel m = stakes_model(kind, "1,00", c.tax, c.bonus);
            c.setup(m);
            vincita_max_min(m, true);
            EXPECT_EQ(texts(m), c.expected) << c.name << (kind == DecompositionKind::Formula1 ? " (F1)" : "");
        }
    }
}

// A total to pay that ends in half a cent (227 bets at 0,55 with a 10 % tax:
// 137,335, paid 137,34, the half to the even cent): every yield is the win
// as shown (626,16, not the unrounded 626,1585) on the total paid, 355,92,
// in both windows.
TEST(WinRange, AYieldTakesTheWinAsShownOnTheTotalPaid) {
    for (const auto kind : {DecompositionKind::Football, DecompositionKind::Formula1}) {
        DecompositionModel m = stakes_model(kind, "0,55", "10", "0");
        std::vector<FixtureBet> bets(226, {2.0f, 0.605f});
        // 0,55 x 1.138,47 = 626,1585: shown 626,16.
        bets.push_back({1138.47f, 0.605f});
        set_group(m, 0, bets);
        vincita_max_min(m, true);
        const PanelTexts t = texts(m);
        const char* k = kind == DecompositionKind::Formula1 ? "F1" : "football";
        EXPECT_EQ(t.vinmax, "626,16") << k;
        EXPECT_EQ(t.total_caption, "137,34") << k;
        EXPECT_EQ(t.resamax, "355,92") << k;
        EXPECT_EQ(t.vinmin, "1,10") << k;
        EXPECT_EQ(t.resamin, "-99,20") << k;
        // 226 x 1,10 + 626,16 as listed.
        EXPECT_EQ(t.vinmaxott, "874,76") << k;
        EXPECT_EQ(t.resatotale, "536,93") << k;
    }
}

TEST(WinRange, NothingChangesWhileHiddenOrReopening) {
    for (const char* mark : {"si", "Si"}) {
        for (const bool visible : {true, false}) {
            DecompositionModel m = stakes_model(DecompositionKind::Formula1);
            set_group(m, 0, {{2.0f, 1.0f}});
            m.panel.vinmin_caption = "old";
            m.decomposition_max_win = qd::rt::Cents::units(9);
            m.lblaprisistema = mark;
            vincita_max_min(m, visible);
            const bool runs = visible && std::string(mark) == "Si";
            EXPECT_EQ(m.panel.vinmin_caption, runs ? "2,00" : "old") << mark << visible;
            EXPECT_EQ(*m.decomposition_max_win, qd::rt::Cents::units(runs ? 2 : 9));
        }
    }
}

TEST(WinRange, FilteredPanelCountsTheKeptBetsOfTheGroupsThatTakePart) {
    for (const auto kind : {DecompositionKind::Football, DecompositionKind::Formula1}) {
        const char* k = kind == DecompositionKind::Formula1 ? "F1" : "football";
        // One kept bet at 1,00 with 10 % tax (stored stake 1,1) and 10 % bonus:
        // 2 x 1 on the net stake, the bonus on that win, as the viewer shows the bet.
        DecompositionModel m = stakes_model(kind, "1,00", "10", "10");
        set_group(m, 0, {{3.0f, 1.1f}, {2.0f, 1.1f}});
        m.groups[0].lblfiltrate = "1";
        m.filtered_bet_lists[0] = {2};
        // A ticked but disabled group and an unticked one take no part.
        set_group(m, 1, {{9.0f, 1.1f}}, true, false);
        m.filtered_bet_lists[1] = {1};
        set_group(m, 2, {{9.0f, 1.1f}}, false, true);
        m.filtered_bet_lists[2] = {1};
        m.lblfiltrate12 = "1";
        vincita_max_min_filtrate(m, true);
        EXPECT_EQ(texts(m), (PanelTexts{"2,20", "2,20", "1", "1,10", "1,1", "100,00", "100,00", "2,20",
                                        "100,00"}))
            << k;
        // No kept bet and an empty total: both extremes unset, panel empty.
        m.filtered_bet_lists[0].clear();
        m.lblfiltrate12.clear();
        vincita_max_min_filtrate(m, true);
        EXPECT_FALSE(m.decomposition_min_win.has_value()) << k;
        EXPECT_EQ(texts(m), (PanelTexts{"", "", "", "", "", "", "", "", ""})) << k;
    }
}

TEST(WinRange, KeptBetsBeyondSixteenBitsAllCount) {
    DecompositionModel m = stakes_model(DecompositionKind::Football);
    set_group(m, 0, std::vector<FixtureBet>(40000, {2.0f, 1.0f}));
    m.filtered_bet_lists[0].resize(40000);
    for (int i = 0; i < 40000; ++i) m.filtered_bet_lists[0][static_cast<std::size_t>(i)] = i + 1;
    m.groups[0].lblfiltrate = "40000";
    m.lblfiltrate12 = "40000";
    vincita_max_min_filtrate(m, true);
    EXPECT_EQ(m.panel.vinmaxott, "80.000,00");
    vincita_max_min(m, true);
    EXPECT_EQ(m.panel.vinmaxott, "80.000,00");
}
