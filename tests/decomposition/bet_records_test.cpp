// Bet records: the text procedures and the compact store that must give the
// same texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "decomposition/bet_records.h"
#include "decomposition/combinations.h"
#include "decomposition/development.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

using namespace qd::decomposition;

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace

TEST(BetRecords, text_procedures_follow_the_record_layout) {
    const std::string cell = fit_cell("#T#5,83#1,05");
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {"missing field reads empty", es_dati_str("#T#5,83#1,05", 4), ""},
        {"last field keeps the cell's blanks", es_dati_str(cell, 3), "1,05" + blanks(16)},
        {"field 0 is empty", es_dati_str(cell, 0), ""},
        {"stake replaced as given", aggiorna_importo("#F#3,2#1,05", "2,5"), "#F#3,2#2,5"},
        {"won flag replaced, blanks kept", aggiorna_vincente(cell, "F"), "#F#5,83#1,05" + blanks(16)},
        {"odds in amount form with bookmaker", aggiorna_dati_sc("#T#5,83#1,05", 1234.5, 2, 3), "#T#1.234,50#1,05#03"},
        {"a second bookmaker field is appended", aggiorna_dati_sc("#T#5,83#1,05#03", 6.1, 2, 7),
         "#T#6,10#1,05#03#07"},
        {"bookmaker 10 keeps two digits", aggiorna_dati_sc(cell, 2.0, 2, 10), "#T#2,00#1,05#10"},
        {"rows 1 and 2", bet_event_string(0b11, 2), "021 2 " + blanks(22)},
        {"rows 10 and 20", bet_event_string((1u << 9) | (1u << 19), 2), "021020" + blanks(22)},
        {"rows 1, 5 and 12", bet_event_string(1u | (1u << 4) | (1u << 11), 3), "031 5 12" + blanks(20)},
        {"thirteen rows fill the cell", bet_event_string((1u << 13) - 1, 13), "131 2 3 4 5 6 7 8 9 10111213"},
        {"a long text is cut to 28", fit_cell(std::string(30, 'x')), std::string(28, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_FLOAT_EQ(es_dati_single(cell, 3), 1.05f);
    EXPECT_FLOAT_EQ(es_dati_single("#T#1.234,50#1,05#03", 2), 1234.5f);
    EXPECT_THROW(es_dati_single("#T#5,83#1,05", 4), qd::ConversionError);
    EXPECT_THROW(es_dati_single("#T#abc#1,05", 2), qd::ConversionError);
    EXPECT_THROW(aggiorna_importo("#T#5,83", "1"), qd::Error);
    EXPECT_EQ(rows_of_event_string("031 5 12" + blanks(20)), (std::vector<int>{1, 5, 12}));
}

TEST(BetRecords, store_keeps_one_bookmaker_and_the_reduction_mark) {
    BetRecord bet;
    bet.set_rows(0b111);
    bet.set_odds(5.83f);
    bet.set_stake(BetStake::of(10'500));
    set_won(bet, true);
    set_odds_and_bookmaker(bet, 6.1, 3);
    set_odds_and_bookmaker(bet, 6.1, 7);
    set_reduced(bet, true);
    const std::string text = state_string(bet);
    // The text would have been cut at 28 characters; the store keeps both.
    EXPECT_EQ(text, "#T#6,10#1,05#07#Ridotta" + blanks(5));
    set_stake(bet, BetStake::of(125'000), NumberForm::Amount);
    EXPECT_EQ(state_string(bet), "#T#6,10#12,50#07#Ridotta" + blanks(4));
    EXPECT_NE(state_string(bet).find("Ridotta"), std::string::npos);
    EXPECT_EQ(es_dati_str(state_string(bet), 4), "07");
}

// Texts built the way the generator writes them, step by step, for every bet
// of every group of eight rows with mixed won marks and odds; the store's
// records must read the same, before and after the rewriting procedures.
TEST(BetRecords, store_texts_equal_texts_built_field_by_field_for_eight_rows) {
    const std::vector<EventRowInput> rows = {{2.10f, true}, {1.85f, true},  {1.50f, false}, {3.25f, true},
                                             {1.05f, false}, {2.00f, true}, {7.40f, true}, {1.33f, false}};
    const Amounts amounts{1.0, 5.0, 10.0};
    const double s = amounts.unit_stake + amounts.unit_stake * amounts.tax_percent / 100.0;
    for (int k = 2; k <= 8; ++k) {
        const GroupDevelopment dev = develop_group(rows, k, amounts);
        std::size_t c = 0;
        for_each_combination(8, k, [&](std::uint32_t, std::span<const int> xs) {
            std::string state = "#T";
            std::string ev = fit_cell(k < 10 ? "0" + std::to_string(k) : std::to_string(k));
            // The total odds: the product of the odds as the rows show them
            // (in cents), rounded to the cent, an exact half to the even cent.
            __int128 product = 1, below_cent = 1;
            for (std::size_t p = 0; p < xs.size(); ++p) {
                const int r = xs[p];
                const std::string digits = std::to_string(r);
                ev.replace(2 * p + 2, digits.size(), digits);
                product *= std::llround(static_cast<double>(rows[static_cast<std::size_t>(r - 1)].odds) * 100.0);
                if (p > 0) below_cent *= 100;
                if (!rows[static_cast<std::size_t>(r - 1)].won) state = "#F";
            }
            __int128 cents = product / below_cent;
            const __int128 rest = product % below_cent;
            if (2 * rest > below_cent || (2 * rest == below_cent && cents % 2 == 1)) ++cents;
            const float rounded = static_cast<float>(static_cast<double>(cents) / 100.0);
            state = fit_cell(state + "#" + short_number(rounded) + "#" + short_number(static_cast<float>(s)));
            const BetRecord& bet = dev.table.at(c);
            ASSERT_EQ(state_string(bet), state) << "k=" << k << " bet " << c + 1;
            ASSERT_EQ(event_string(bet), ev) << "k=" << k << " bet " << c + 1;
            // The record keeps the rounded product to the cent; its text writes it as a Single.
            ASSERT_EQ(bet.odds(), static_cast<double>(cents) / 100.0);
            ASSERT_EQ(static_cast<float>(bet.odds()), es_dati_single(state, 2));
            // The stake is held exactly: the unit stake with its tax on top.
            ASSERT_EQ(bet.stake(), *BetStake::nearest(s));
            ASSERT_EQ(bet.stake().single(), es_dati_single(state, 3));

            BetRecord changed = bet;
            set_won(changed, !bet.won());
            set_stake(changed, BetStake::of(25'000), NumberForm::Short);
            set_odds_and_bookmaker(changed, static_cast<double>(bet.odds()) * 1.1, 4);
            std::string text = aggiorna_vincente(state, bet.won() ? "F" : "T");
            text = aggiorna_importo(text, "2,5");
            text = aggiorna_dati_sc(text, static_cast<double>(bet.odds()) * 1.1, 2, 4);
            ASSERT_EQ(state_string(changed), fit_cell(text)) << "k=" << k << " bet " << c + 1;
            ASSERT_EQ(changed.total_odds(), qd::rt::nearest_cents(es_dati_single(text, 2)));
            ++c;
        });
        EXPECT_EQ(c, dev.table.size());
    }
}

// The compact record holds every total odds a bet may have to the cent, every
// row of a decomposition and the bookmakers, and refuses what it cannot hold
// rather than cutting it.
TEST(BetRecords, compact_record_holds_its_figures_whole_or_refuses_them) {
    using qd::rt::Cents;
    struct Odds {
        const char* what;
        double odds;
        std::optional<Cents> held;  // nothing: refused
    };
    const Odds odds[] = {
        {"a total a single cannot hold", 1076414.06, Cents::of(107641406)},
        {"an exact half of a cent goes to the even cent", 239203.125, Cents::of(23920312)},
        {"ten to the thirteenth", 1e13, Cents::of(1'000'000'000'000'000)},
        {"near the largest total odds", 91'000'000'000'000'000.0, Cents::of(9'100'000'000'000'000'000)},
        {"beyond the largest", 93'000'000'000'000'000.0, std::nullopt},
        {"below zero", -1.0, std::nullopt},
        {"no number", std::nan(""), std::nullopt},
        {"infinite", INFINITY, std::nullopt},
    };
    for (const Odds& c : odds) {
        BetRecord bet;
        bet.set_total_odds(Cents::of(5));
        if (!c.held) {
            EXPECT_THROW(bet.set_odds(c.odds), qd::Error) << c.what;
            EXPECT_EQ(bet.total_odds(), Cents::of(5)) << c.what << ": the record is left as it was";
            continue;
        }
        bet.set_odds(c.odds);
        EXPECT_EQ(bet.total_odds(), *c.held) << c.what;
        EXPECT_EQ(bet.odds(), static_cast<double>(c.held->count()) / 100.0) << c.what;
    }
    EXPECT_THROW(BetRecord().set_total_odds(Cents::of(-1)), qd::Error);

    // The stakes: a unit stake with its tax to the ten-thousandth, a
    // stabilised stake to the cent far beyond what a Single holds, and
    // nothing the record would have to cut.
    struct Stake {
        const char* what;
        BetStake stake;
        bool held;
    };
    const Stake stakes[] = {
        {"0,55 with 10 % on top", BetStake::with_tax(Cents::of(55), Cents::units(10)), true},
        {"2.000,00 with 20 % on top", BetStake::with_tax(Cents::units(2000), Cents::units(20)), true},
        {"a stabilised stake a Single cannot hold", BetStake::cents(Cents::of(12'345'678'905)), true},
        {"the largest held to the ten-thousandth", BetRecord::kLargestFineStake, true},
        {"a ten-thousandth beyond it", BetStake::of(BetRecord::kLargestFineStake.count() + 1), false},
        {"a cent beyond it", BetStake::of(BetRecord::kLargestFineStake.count() + 65), true},
        {"the largest held", BetRecord::kLargestStake, true},
        {"a cent beyond the largest", BetStake::of(BetRecord::kLargestStake.count() + 100), false},
        {"below zero", BetStake::of(-100), false},
    };
    for (const Stake& c : stakes) {
        BetRecord bet;
        bet.set_stake(BetStake::of(12'345));
        if (!c.held) {
            EXPECT_FALSE(BetRecord::holds(c.stake)) << c.what;
            EXPECT_THROW(bet.set_stake(c.stake), qd::Error) << c.what;
            EXPECT_EQ(bet.stake(), BetStake::of(12'345)) << c.what << ": the record is left as it was";
            continue;
        }
        EXPECT_TRUE(BetRecord::holds(c.stake)) << c.what;
        bet.set_stake(c.stake);
        EXPECT_EQ(bet.stake(), c.stake) << c.what;
    }
    EXPECT_EQ(BetRecord::kLargestStake.to_cents(), Cents::of(68'719'476'735));

    // Every row of twenty, every flag and bookmaker, the largest total odds
    // and stake side by side, none spilling into another.
    BetRecord bet;
    bet.set_rows((1u << BetRecord::kMaxRow) - 1);
    bet.set_bookmaker(10);
    set_won(bet, true);
    set_reduced(bet, true);
    bet.set_total_odds(Cents::of(9'200'000'000'000'000'000));
    bet.set_stake(BetRecord::kLargestStake);
    EXPECT_EQ(bet.rows(), (1u << BetRecord::kMaxRow) - 1);
    EXPECT_EQ(bet.size(), BetRecord::kMaxRow);
    EXPECT_EQ(bet.bookmaker(), 10);
    EXPECT_TRUE(bet.won());
    EXPECT_TRUE(bet.reduced());
    EXPECT_EQ(bet.total_odds(), Cents::of(9'200'000'000'000'000'000));
    EXPECT_EQ(bet.stake(), BetRecord::kLargestStake);
    bet.set_stake(BetRecord::kLargestFineStake);
    EXPECT_EQ(bet.stake(), BetRecord::kLargestFineStake);
    EXPECT_EQ(bet.rows(), (1u << BetRecord::kMaxRow) - 1);
    EXPECT_EQ(bet.total_odds(), Cents::of(9'200'000'000'000'000'000));
    EXPECT_THROW(bet.set_rows(1u << BetRecord::kMaxRow), qd::Error);
    EXPECT_THROW(bet.set_bookmaker(11), qd::Error);
    EXPECT_THROW(bet.set_bookmaker(-1), qd::Error);
    EXPECT_EQ(bet.rows(), (1u << BetRecord::kMaxRow) - 1);
    EXPECT_EQ(bet.bookmaker(), 10);
    set_won(bet, false);
    EXPECT_FALSE(bet.won());
    EXPECT_TRUE(bet.reduced());
    EXPECT_EQ(bet.bookmaker(), 10);
}
