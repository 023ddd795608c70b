// The texts of generated bets, byte for byte: the codes and odds texts of
// every bet of varied generations in both betting windows, the bets a link
// filter keeps, and their codes as the filter and the win check read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "betting/bet_generation.h"
#include "betting/f1_betting.h"
#include "betting/link_conditions.h"
#include "betting/link_filter.h"
#include "betting/win_check.h"
#include "tests/betting/working_table_fixture.h"

using namespace qd::betting;
using qd::test::FixtureMatch;
using qd::test::selection_rows;

namespace {

// The index is zero-based in both helpers, while bet numbers in the filter and in event_at start
// at 1.
std::string codes_of(const GeneratedBetList& list, std::size_t j) { return list.bet_event_codes(j); }
std::string odds_of(const GeneratedBetList& list, std::size_t j) { return list.bet_odds_texts(j); }

// FNV-1a over every bet's codes, odds texts and total odds bits, in order.
std::uint64_t digest(const GeneratedBetList& list) {
    // The standard 64-bit starting value; the multiplication relies on unsigned arithmetic
    // wrapping around. Since each step depends on the one before, a changed order of bets alters
    // the digest too.
    std::uint64_t h = 14695981039346656037ull;
    auto feed = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (std::size_t j = 0; j < list.size(); ++j) {
        const std::string c = codes_of(list, j), o = odds_of(list, j);
        feed(c.data(), c.size());
        // The separators keep field borders in the digest: without them a character moved from the
        // codes to the odds text would go unnoticed.
        feed("|", 1);
        feed(o.data(), o.size());
        // The total odds as the single nearest to them, as the digests were made.
        const float total = static_cast<float>(list.bet_total_odds[j].value());
        // Feeds the exact bit pattern, so totals differing in the last bit differ in the digest.
        // The bytes go in the machine's own order, and the pinned values depend on that order.
        std::uint32_t bits;
        std::memcpy(&bits, &total, 4);
        feed(&bits, 4);
        feed("\n", 1);
    }
    return h;
}

// A football match with `n` events from `first_code` every `step` codes and
// odds texts taken in turn from a list that holds every width of text.
FixtureMatch football_match(const std::string& name, int n, int first_code, int step, std::size_t odds_from) {
    // odds_from shifts the starting point so that neighbouring matches do not show the same odds,
    // and the index wraps after the twelfth text.
    static const char* const odds[] = {"1,01", "1,85", "12,30", "101,50", "2,00", "1.250,00", "3,35", "9,99",
                                       "25,00", "1,50", "7,10", "4,45"};
    FixtureMatch m{name + " Casa", name + " Ospite", {}, std::nullopt, std::nullopt};
    // Callers must keep first_code + step x (n - 1) within two digits, as the codes text has two
    // per match. Ten events from 3 in steps of 6 end at 57.
    for (int e = 0; e < n; ++e)
        m.odds.push_back({first_code + step * e, odds[(odds_from + static_cast<std::size_t>(e)) % std::size(odds)]});
    return m;
}

// Formula 1 drivers, driver d with counts[d] events from code 4 on.
std::vector<F1Entry> f1_drivers(const std::vector<int>& counts) {
    // A driver with a count of 0 still gets an entry but no odds. A count above 4 would pass the
    // events these lists use, codes 4 to 7.
    std::vector<F1Entry> out;
    for (std::size_t d = 0; d < counts.size(); ++d) {
        F1Entry e;
        e.entry = static_cast<std::int64_t>(d + 1);
        e.driver = "Pilota " + std::to_string(d);
        e.team = "Scuderia";
        e.championship = d % 3 ? "Formula 1" : "Moto GP";
        // Drivers 0, 4, 8 and so on are left without a code, so both forms of entry take part.
        if (d % 4) e.code = static_cast<double>(d);
        // Odds rise by 0,75 per event and by 3,50 per driver, the latter starting again after five
        // drivers. Driver 1 therefore opens at 1,05 + 3,50 = 4,55.
        for (int c = 0; c < counts[d]; ++c)
            e.odds[static_cast<std::size_t>(c)] = 1.05f + 0.75f * static_cast<float>(c) + static_cast<float>(d % 5) * 3.5f;
        out.push_back(e);
    }
    return out;
}

// The first and last texts make a failure readable, while the digest covers the bets in between.
struct Pinned {
    const char* name;
    GeneratedBetList list;
    std::size_t count;
    const char* first_codes;
    const char* first_odds;
    const char* last_codes;
    const char* last_odds;
    std::uint64_t digest;
};

// Shared by the tests below so that texts, kept bets, code table and filter are all checked on the
// same lists. A change to an input here requires new pinned texts and a new digest.
std::vector<Pinned> pinned_generations() {
    std::vector<Pinned> out;
    // The window's limit: exactly 20,000 bets over five matches.
    out.push_back({"football 20000",
                   generate_bets(selection_rows({football_match("A", 10, 3, 6, 0), football_match("B", 10, 4, 5, 3),
                                                 football_match("C", 8, 9, 7, 5), football_match("D", 5, 21, 9, 7),
                                                 football_match("E", 5, 60, 1, 2)})),
                   20000, "0304092160", "  1,01101,501.250,00  9,99 12,30", "5749585764",
                   "  1,50  1,01  1,01  4,45  3,35", 0x6db1240db55381e9ull});
    // The grid's order, a match without events among them, schedule texts.
    {
        // Match G has no events and leaves no trace in the texts: 3 x 1 x 4 = 12 bets of three
        // codes. The eight-character 1.250,00 pushes later odds to the right, so odds texts cannot
        // be cut at fixed columns.
        std::vector<FixtureMatch> m{football_match("F", 3, 40, 11, 4), football_match("G", 0, 3, 1, 0),
                                    football_match("H", 1, 19, 1, 5), football_match("I", 4, 5, 2, 8)};
        m[0].schedule_code = "0101";
        m[0].schedule_number = "12";
        out.push_back({"football grid order", generate_bets(selection_rows(m)), 12, "401905", "  2,001.250,00 25,00",
                       "621911", "  3,351.250,00  4,45", 0x678b0ada04f0545bull});
    }
    // Thirteen matches of one to three events.
    {
        std::vector<FixtureMatch> m;
        // The counts multiply to 144. Steps of 13 from thirteen consecutive first codes keep codes
        // distinct across matches, so a code put in the wrong place cannot look right by chance.
        const int counts[] = {2, 1, 3, 1, 2, 1, 1, 2, 1, 1, 3, 1, 2};
        for (int i = 0; i < 13; ++i) m.push_back(football_match("M" + std::to_string(i), counts[i], 3 + i, 13, i));
        out.push_back({"football thirteen matches", generate_bets(selection_rows(m)), 144,
                       "03040506070809101112131415", "  1,01  1,85 12,30101,50  2,001.250,00  3,35  9,99 25,00  1,50  7,10  4,45  1,01", "16043106200809231112391428", "  1,85  1,85  2,00101,501.250,001.250,00  3,35 25,00 25,00  1,50  1,01  4,45  1,85", 0x59fc814e710bce4eull});
    }
    // The smallest list: first and last bet are the same, and its only odds text is wider than the
    // usual six characters.
    out.push_back({"football one bet", generate_bets(selection_rows({football_match("J", 1, 65, 1, 5)})), 1, "65",
                   "1.250,00", "65", "1.250,00", 0x779c9b153725f388ull});
    // The largest Formula 1 generation of thirteen drivers.
    out.push_back({"formula 1 thirteen drivers", generate_f1_bets(f1_drivers({3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1})).list,
                   19683, "04040404040404040404040404", "  1,05  4,55  8,05 11,55 15,05  1,05  4,55  8,05 11,55 15,05  1,05  4,55  8,05", "06060606060606060604040404", "  2,55  6,05  9,55 13,05 16,55  2,55  6,05  9,55 13,05 15,05  1,05  4,55  8,05", 0x38a11bf292de578aull});
    // The driver without events is skipped, leaving 4 x 1 x 2 x 3 = 24 bets of four codes. The
    // third odds are 11,55, those of driver 3, which shows that later drivers move up without
    // changing their odds.
    out.push_back({"formula 1 all four events", generate_f1_bets(f1_drivers({4, 1, 0, 2, 3})).list, 24, "04040404",
                   "  1,05  4,55 11,55 15,05", "07040506", "  3,30  4,55 12,30 16,55", 0xbea96d100ec1722cull});
    return out;
}

}  // namespace

TEST(BetTexts, generations_of_both_windows_keep_their_texts_byte_for_byte) {
    for (const Pinned& p : pinned_generations()) {
        SCOPED_TRACE(p.name);
        // Stops this test if the size is wrong, because the last bet is then read at count - 1.
        ASSERT_EQ(p.list.size(), p.count);
        EXPECT_EQ(codes_of(p.list, 0), p.first_codes);
        EXPECT_EQ(codes_of(p.list, p.count - 1), p.last_codes);
        EXPECT_EQ(odds_of(p.list, 0), p.first_odds);
        EXPECT_EQ(odds_of(p.list, p.count - 1), p.last_odds);
        // On a mismatch the new digest is printed in hexadecimal, the form in which the pinned
        // ones are written.
        EXPECT_EQ(digest(p.list), p.digest) << std::hex << digest(p.list);
    }
}

TEST(BetTexts, kept_bets_carry_the_texts_of_their_numbers) {
    for (const Pinned& p : pinned_generations()) {
        SCOPED_TRACE(p.name);
        std::vector<std::uint32_t> kept;
        // Bet numbers start at 1 and go up by seven: 1, 8, 15. The one-bet list still keeps its
        // single bet.
        for (std::size_t b = 1; b <= p.list.size(); b += 7) kept.push_back(static_cast<std::uint32_t>(b));
        const GeneratedBetList k = keep_bets(p.list, kept);
        ASSERT_EQ(k.size(), kept.size());
        // The kept list has no stakes, but it holds on to all matches, even where fewer of their
        // events remain in use.
        EXPECT_TRUE(k.bet_stakes.empty());
        EXPECT_EQ(k.matches.size(), p.list.matches.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // Position i of the kept list must equal bet number kept[i] of the source, found at
            // index kept[i] - 1. Comparing texts and totals together catches a list whose parts
            // were picked by different indexes.
            EXPECT_EQ(codes_of(k, i), codes_of(p.list, kept[i] - 1));
            EXPECT_EQ(odds_of(k, i), odds_of(p.list, kept[i] - 1));
            EXPECT_EQ(k.bet_total_odds[i], p.list.bet_total_odds[kept[i] - 1]);
        }
    }
}

TEST(BetTexts, event_codes_by_position_follow_the_codes_text) {
    for (const Pinned& p : pinned_generations()) {
        SCOPED_TRACE(p.name);
        const std::size_t n = p.list.matches.size();
        // The table is flat, with one row of n codes per bet. It must come out the same whether
        // read from the list or from the codes written out as texts.
        const BetCodeTable table = read_bet_codes(p.list, static_cast<int>(n));
        ASSERT_EQ(table.bet_count(), p.list.size());
        EXPECT_EQ(table.codes, read_bet_codes(p.list.all_bet_event_codes(), static_cast<int>(n)).codes);
        // Every 97th bet is enough of a sample; the whole table has been compared just above.
        for (std::size_t j = 0; j < p.list.size(); j += 97) {
            const std::string codes = codes_of(p.list, j);
            ASSERT_EQ(codes.size(), 2 * n);
            // Goes one match past the end, where event_at must give 0. For m = 2 the text is cut
            // at offset 2, the second pair of digits.
            for (std::size_t m = 1; m <= n + 1; ++m) {
                const int expected = m <= n ? std::stoi(codes.substr(2 * m - 2, 2)) : 0;
                EXPECT_EQ(p.list.event_at(j + 1, m), expected);
                if (m <= n) {
                    EXPECT_EQ(table.codes[j * n + m - 1], expected);
                }
            }
        }
    }
}

// Random conditions are applied in two ways, to bets packed from their codes text and to the list
// directly, and both must let through the same bet numbers. The expected result comes from the
// filter's own evaluation, so this checks how bets are read, not the conditions themselves.
TEST(BetTexts, the_link_filter_reads_the_bets_as_their_codes_text) {
    std::mt19937 rng(2012);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const Pinned& p : pinned_generations()) {
        SCOPED_TRACE(p.name);
        const int n = static_cast<int>(p.list.matches.size());
        for (int round = 0; round < 4; ++round) {
            auto t = std::make_unique<LinkConditionTables>();
            reset_system_conditions(*t);
            // Element 0 holds the number of panels used and elements 1 to 3 the size of each, so
            // the loops below start at 1.
            t->link_panel_counts[0] = 3;
            for (int c = 1; c <= 3; ++c) {
                t->link_panel_counts[c] = 4;
                // The two draws meet at 2, so the lower bound cannot exceed the upper one.
                t->link_hold_range[c] = {static_cast<std::int16_t>(pick(0, 2)), static_cast<std::int16_t>(pick(2, 4))};
                for (int d = 1; d <= 4; ++d) {
                    // These flags use -1 for set and 0 for clear.
                    t->has_admitted_hit_counts[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                    t->has_admitted_run_lengths[c][d] = static_cast<std::int16_t>(pick(0, 1) ? -1 : 0);
                    // An event of the match on that row, or a row passed over.
                    for (int m = 1; m <= std::min(n, 13); ++m) {
                        // The draw below needs at least one event, or its upper bound would be -1.
                        // The generated lists meet this, since matches without events are left out
                        // of them.
                        const auto& events = p.list.matches[static_cast<std::size_t>(m - 1)].events;
                        t->and_panel_events[c][d][m] = static_cast<std::int16_t>(
                            pick(0, 3) ? events[static_cast<std::size_t>(pick(0, static_cast<int>(events.size()) - 1))] : 0);
                    }
                    for (int k = 0; k <= 13; ++k) {
                        // A slot admits its own count k about two times in three. Otherwise it
                        // gets 500, which no count over at most 13 rows can reach, so that count
                        // is not admitted.
                        t->admitted_hit_counts[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                        t->admitted_run_lengths[c][d][k] = static_cast<std::int16_t>(pick(0, 2) ? k : 500);
                    }
                }
            }
            // Uses the same idea with 100, which is out of reach for three links.
            for (int b = 0; b <= 3; ++b) t->admitted_link_totals(b) = static_cast<std::int16_t>(pick(0, 1) ? b : 100);
            const CompiledLinkFilter compiled(*t, n);
            std::vector<std::uint32_t> expected;
            for (std::size_t j = 0; j < p.list.size(); ++j)
                if (compiled.passes(CompiledLinkFilter::pack(codes_of(p.list, j))))
                    expected.push_back(static_cast<std::uint32_t>(j + 1));
            // Both lists hold numbers counted from 1 in ascending order, so a plain comparison
            // also checks the order.
            EXPECT_EQ(passing_bets(p.list, *t), expected) << "round " << round;
        }
    }
}

TEST(BetTexts, bets_given_by_their_texts_read_as_those_texts_damaged_or_not) {
    // A single 2000-character text among a hundred of six tests that storage does not grow to the
    // longest text times the number of bets.
    std::vector<std::string> long_among_short(100, "030405");
    long_among_short.push_back(std::string(1000, '0') + std::string(1000, '7'));
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"as written", {"030519", "030520", "040519"}},
        {"odd, short and long", {"0305199", "03", "", "1", "030519202122"}},
        {"letters", {"xy05", "0a03", "05"}},
        {"one long among short ones", long_among_short},
    };
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (const auto& [name, codes] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> odds;
        // Leading spaces of 0, 7 or 14 characters give the odds texts different lengths, so they
        // too must come back unchanged.
        for (std::size_t j = 0; j < codes.size(); ++j) odds.push_back(std::string(j % 3 * 7, ' ') + "1,50");
        GeneratedBetList list;
        list.set_bet_texts({codes.begin(), codes.end()}, {odds.begin(), odds.end()});
        list.bet_total_odds.assign(codes.size(), qd::rt::Cents::of(150));
        // The texts are set by hand, so the number of matches has to be given separately; it stays
        // 3 even where a text holds more or fewer codes.
        list.matches.resize(3);
        // The store stays about the size of the texts, whatever one text's length.
        EXPECT_LE(list.positions(), 13u);
        EXPECT_EQ(list.all_bet_event_codes(), codes);
        EXPECT_EQ(list.all_bet_odds_texts(), odds);
        for (std::size_t j = 0; j < codes.size(); ++j) {
            const std::string& c = codes[j];
            EXPECT_EQ(CompiledLinkFilter::pack(list, j), CompiledLinkFilter::pack(c)) << j;
            // A pair is read by plain digit arithmetic with no check on the characters: 0a gives 0
            // x 10 + 49 = 49 and xy gives 72 x 10 + 73 = 793. An incomplete pair gives 0, so the
            // seventh character of 0305199 is ignored.
            for (std::size_t m = 1; m <= 40; ++m)
                ASSERT_EQ(list.event_at(j + 1, m), 2 * m <= c.size() ? (c[2 * m - 2] - '0') * 10 + (c[2 * m - 1] - '0') : 0)
                    << j << " " << m;
        }
        // The widths fall below and above the real number of codes, so both cut rows and rows
        // filled out past a text's end are compared.
        for (const int n : {1, 3, 6, 20})
            EXPECT_EQ(read_bet_codes(list, n).codes, read_bet_codes(codes, n).codes) << n;
        // Runs the same comparison with thirteen rows and with twenty, both well beyond the three
        // matches of the list.
        for (const int rows : {13, 20}) {
            auto t = std::make_unique<LinkConditionTables>();
            reset_system_conditions(*t);
            t->link_panel_counts[0] = 1;
            t->link_panel_counts[1] = 2;
            t->link_hold_range[1] = {1, 2};
            for (int d = 1; d <= 2; ++d) {
                t->has_admitted_hit_counts[1][d] = -1;
                for (int m = 1; m <= rows; ++m) t->and_panel_events[1][d][m] = static_cast<std::int16_t>(pick(0, 1) ? 5 : 7);
                // Only odd hit counts are admitted; the even ones get 500, which twenty rows
                // cannot reach.
                for (int k = 0; k <= rows; ++k) t->admitted_hit_counts[1][d][k] = static_cast<std::int16_t>(k % 2 ? k : 500);
            }
            for (int b = 0; b <= 1; ++b) t->admitted_link_totals(b) = static_cast<std::int16_t>(b);
            const FilterOptions o{rows, true};
            // The filter is compiled for three matches with the same options that passing_bets
            // receives; different options would make the two results incomparable.
            const CompiledLinkFilter compiled(*t, 3, o);
            std::vector<std::uint32_t> expected;
            for (std::size_t j = 0; j < codes.size(); ++j)
                if (compiled.passes(CompiledLinkFilter::pack(codes[j]))) expected.push_back(static_cast<std::uint32_t>(j + 1));
            EXPECT_EQ(passing_bets(list, *t, o), expected) << rows;
        }
    }
}
