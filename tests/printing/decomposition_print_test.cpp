// The decomposition printouts on the recording printer: cells and bet box,
// the page break, the row sort, the walk through the development, the bet
// lookups, and the development, link and summary printouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "decomposition/development.h"
#include "platform/print/print_error.h"
#include "platform/print/recording_surface.h"
#include "printing/decomposition_bet_view.h"
#include "printing/decomposition_cells.h"
#include "printing/decomposition_development.h"
#include "printing/decomposition_f1_viewer.h"
#include "printing/decomposition_links.h"
#include "printing/decomposition_summary.h"
#include "printing/decomposition_walker.h"
#include "printing/f1_development_printout.h"
#include "tests/printing/layout_expectations.h"
#include "tests/support/test_support.h"

namespace qd::printing {
namespace {

using decomposition::BetRecord;
using print::RecordingSurface;
using print::TextOp;
using Kind = DevelopmentWalker::Step::Kind;

// Positions pass through several multiplications by measured widths, so they are compared within
// this tolerance instead of for equality. The title positions in the development test use a wider
// 1e-4.
constexpr double kEps = 1e-6;

// The page is given as 96 columns of 6 by 66 rows of 12, so 576 by 792. FailingPrinter repeats the
// same size, and the two must stay equal if tests on both are to describe the same page.
RecordingSurface make_printer() { return RecordingSurface(print::PageSize{96 * 6.0, 66 * 12.0}); }

// A printer in character units at 8 points, as the page header leaves it.
BoxMetrics ready(RecordingSurface& p) {
    // The metrics are read from the printer as it stands, so scale mode and font have to be set
    // before measure() is called. Measured earlier, the widths would belong to another unit or
    // font, and the expected positions computed from them would be off.
    p.set_scale_mode(print::ScaleMode::Characters);
    p.set_font_name("Courier New");
    p.set_font_bold(true);
    return BoxMetrics::measure(p);
}

// Compares the whole text, blanks included, and returns the first match in recording order, or
// null when there is none. The pointer leads into the vector passed in and is valid only as long
// as that vector is.
const TextOp* find_text(const std::vector<TextOp>& texts, const std::string& s) {
    for (const TextOp& t : texts)
        if (t.text == s) return &t;
    return nullptr;
}

// Returns the matches in the order they were printed, so comparing the result with a list checks
// order and count as well as wording. rfind with position 0 can match only at the very start,
// which makes it a prefix test without a search through the rest of the text.
std::vector<std::string> texts_starting(const RecordingSurface& p, const std::string& prefix) {
    std::vector<std::string> out;
    for (const TextOp& t : p.texts())
        if (t.text.rfind(prefix, 0) == 0) out.push_back(t.text);
    return out;
}

// Centred text is checked by its midpoint, so the expected value does not depend on how wide the
// printed string happens to be.
double mid(const TextOp& t) { return t.x + t.width / 2; }

// --- cells and the bet box -------------------------------------------------

TEST(DecompositionCells, bet_box_centres_on_the_table_spans_and_prints_a_lone_zero) {
    auto p = make_printer();
    const BoxMetrics m = ready(p);
    const double x = 1, y = 10;
    BetRow row{"0", 7, "Inter-Milan", "1X2", "1", "1,85"};
    // The box row returns the y at which the next row starts, 1.25 line heights further down.
    // Callers stack rows by passing that value on, so a change of the factor moves everything
    // printed below.
    EXPECT_NEAR(l_riga(p, m, BoxStyle::Football, x, y, row, LoneZero::Print), y + 1.25 * m.h, kEps);
    const auto texts = p.texts();
    ASSERT_EQ(texts.size(), 6u);
    // Midpoints of the spans, not of the cells between the rules.
    const double expected[] = {2.5, 9, 23.5, 40, 47.5, 53.5};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(texts[static_cast<std::size_t>(i)].text);
        // The expected midpoints are counted in widths of one character from the left edge x. The
        // first text, for example, has its middle at 1 + 2.5 * m.w[1].
        EXPECT_NEAR(mid(texts[static_cast<std::size_t>(i)]), x + m.w[1] * expected[i], kEps);
        // A row is 1.25 line heights tall, which leaves a quarter line over. Half of it, 0.125,
        // goes above the text, so the text stands in the middle of the row.
        EXPECT_NEAR(texts[static_cast<std::size_t>(i)].y, y + 0.125 * m.h, kEps);
    }
    EXPECT_EQ(texts[0].text, "0");  // the betting windows blank it; these boxes do not
    // The code 7 is padded with zeros to four digits. Zero and negative codes stand for no code
    // and give dots, as the next two checks show.
    EXPECT_EQ(texts[1].text, "0007");
    EXPECT_EQ(event_code_text(-1), "...");
    EXPECT_EQ(event_code_text(0), "...");
    // And cells: a lone "0" printed; the Formula 1 cell holds the value only.
    p.clear();
    l_riga_a(p, m, 4, 10, "0", "0", LoneZero::Print);
    EXPECT_EQ(p.texts().size(), 2u);
    p.clear();
    // An empty value still draws the two rules of the cell and still advances by a full row, so a
    // blank cell keeps its place in the column.
    EXPECT_NEAR(l_riga_a_f1(p, m, 4, 10, ""), 10 + 1.25 * m.h, kEps);
    EXPECT_EQ(p.lines().size(), 2u);
}

TEST(DecompositionCells, page_label_and_break_of_the_development) {
    // Three positions around the limit: a hair too little room, exactly enough, and a hair to
    // spare. An exact fit already breaks the page, so the comparison in the code under test must
    // include equality.
    for (const double slack : {-0.01, 0.0, 0.01}) {
        SCOPED_TRACE(slack);
        auto p = make_printer();
        const BoxMetrics m = ready(p);
        const int n = 3;  // a bet of 5 rows
        // The room asked for is n + 1 rows of 1.25 line heights plus 10 units. With n = 3 that is
        // 5 line heights plus 10. The current y is then set so that exactly this much, plus the
        // slack, remains above the page bottom.
        const double need = 1.25 * m.h * (n + 1) + 10;
        p.set_current_y(p.scale_height() - need - slack);
        const double r = controllo_finepag(p, m.h, n, untranslated);
        if (slack > 0) {
            EXPECT_EQ(r, 0);
            EXPECT_TRUE(p.texts().empty());
            continue;
        }
        // Zero means that no break was made and the caller goes on where it was. A positive result
        // goes with a new page, whose label and title have been printed by then.
        EXPECT_GT(r, 0);
        const TextOp* label = find_text(p.texts(), "Pagina n. 2");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->y, p.scale_height() - 2, kEps);
        EXPECT_NEAR(mid(*label), p.scale_width() / 2, kEps);
        EXPECT_NE(find_text(p.texts(), "Sviluppo Scommesse"), nullptr);
        // The break must hand the printer back at 8 points, the size at which the box metrics were
        // taken. At another size the following boxes would no longer fit their texts.
        EXPECT_EQ(p.font_size(), 8);
    }
}

// --- walk -----------------------------------------------------------------

struct WalkLog {
    std::vector<std::string> events;  // "G1" gap at g1, "H1" heading, "17:3" running:bet
};

WalkLog walk(const WalkGroups& groups, PrintRange range) {
    WalkLog log;
    DevelopmentWalker w(groups, range);
    // Pulls steps until End and writes each as a short text, so a whole walk can be compared as
    // one list. A bet reads running number, bet number, side: "5:2R" is the fifth bet counted over
    // the ticked groups, bet 2 of its own group, in the right box.
    for (auto s = w.next(); s.kind != Kind::End; s = w.next()) {
        if (s.kind == Kind::Gap) log.events.push_back("G" + std::to_string(s.g));
        if (s.kind == Kind::Heading) log.events.push_back("H" + std::to_string(s.g));
        if (s.kind == Kind::Bet)
            log.events.push_back(std::to_string(s.running) + ":" + std::to_string(s.bet) + (s.left ? "L" : "R"));
    }
    return log;
}

// Running numbers count through the ticked groups in order. The side starts at left with the first
// bet printed under a heading and then alternates, so it depends on the range: bet 2 of the first
// group is on the right in a full print, but on the left when the range starts there.
TEST(DevelopmentWalk, numbers_bets_across_walked_groups_with_gaps_range_and_lists) {
    const BetList kept2{1, 4, 9};
    const BetList kept3{2, 7};
    const BetList short_list{5};
    struct Case {
        const char* name;
        WalkGroups groups;
        PrintRange range;
        std::vector<std::string> expected;
    };
    // Index g stands for the group of g + 2, so indices 0 and 2 are the groups of 2 and of 4.
    // Their 3 and 2 bets take the numbers 1 to 3 and 4 to 5. The 4 bets of the unticked group
    // between them are skipped without using up numbers.
    WalkGroups two_and_four{};
    two_and_four[0] = {true, 3, nullptr};
    two_and_four[1] = {false, 4, nullptr};  // not ticked: no numbers
    two_and_four[2] = {true, 2, nullptr};
    WalkGroups filtered{};
    // With a list, a position is looked up to find the bet. Range 2 to 4 takes positions 2 and 3
    // of the first list, bets 4 and 9, and then number 4 is position 1 of the second list, bet 2.
    filtered[0] = {true, 3, &kept2};
    filtered[1] = {true, 2, &kept3};
    WalkGroups zero_count{};
    zero_count[0] = {true, 0, nullptr};
    zero_count[1] = {true, 2, nullptr};
    WalkGroups short_group{};
    // The numbering follows the count and not the length of the list. The first group keeps the
    // numbers 1 to 3 although its list ends after one bet, so 2 and 3 are never printed and the
    // next group starts at 4.
    short_group[0] = {true, 3, &short_list};  // the list holds fewer bets than its count
    short_group[1] = {true, 1, nullptr};
    const Case cases[] = {
        {"ticked groups, gaps before each later group index", two_and_four, {1, 99},
         {"H0", "1:1L", "2:2R", "3:3L", "G1", "G2", "H2", "4:1L", "5:2R", "G3", "G4", "G5", "G6", "G7", "G8", "G9",
          "G10", "G11"}},
        {"range inside the second group", two_and_four, {5, 5}, {"H2", "5:2L"}},
        {"range from the middle of the first", two_and_four, {2, 4}, {"H0", "2:2L", "3:3R", "G1", "G2", "H2", "4:1L"}},
        {"filtered example", filtered, {2, 4}, {"H0", "2:4L", "3:9R", "G1", "H1", "4:2L"}},
        {"a ticked group of count 0 takes no numbers", zero_count, {1, 2}, {"H1", "1:1L", "2:2R"}},
        {"a short list ends its group", short_group, {1, 4}, {"H0", "1:5L", "G1", "H1", "4:1L"}},
        {"range beyond the total prints nothing", two_and_four, {6, 9}, {}},
        {"no last number: one bet", two_and_four, {1, std::nullopt}, {"H0", "1:1L"}},
        {"last below first: one bet", two_and_four, {3, 2}, {"H0", "3:3L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.groups, c.range).events, c.expected);
    }
}

TEST(DevelopmentWalk, reaches_bets_past_32767_and_jumps_to_the_range_start_at_once) {
    WalkGroups all{};
    std::int64_t total = 0;
    for (int g = 0; g < 12; ++g) {
        // Groups of 2 to 13 out of 20 rows, all ticked, with binomial counts. They add up to
        // 988,095, far past what 16 bits can hold.
        all[static_cast<std::size_t>(g)] = {true, decomposition::group_count(20, g + 2), nullptr};
        total += all[static_cast<std::size_t>(g)].count;
    }
    ASSERT_EQ(total, 988'095);
    const WalkSteps steps;
    DevelopmentWalker w(all, {988'000, 988'001});
    auto s = w.next();
    while (s.kind != Kind::Bet) s = w.next();
    // At once: one pass per group passed over, then the heading and the bet;
    // the 987,999 bets before the range are counted, not walked.
    EXPECT_LE(w.passes(), kWalkGroups + 2);
    EXPECT_LE(steps.count(), 100) << "steps of the walk";
    EXPECT_EQ(s.running, 988'000);
    EXPECT_EQ(s.g, 11);
    // Subtracting the size of the last group leaves the number of bets before it: 988,095 - 77,520
    // = 910,575. Running number 988,000 is therefore bet 77,425 of the group of 13.
    EXPECT_EQ(s.bet, 988'000 - (total - all[11].count));

    // The last bet of the group of 10 (184,756 bets) is reachable.
    EXPECT_EQ(all[8].count, 184'756);
    // The offset sums the ticked groups smaller than 10, here 431,889 bets. With the 184,756 of
    // the group of 10 itself, its last bet has running number 616,645.
    const std::int64_t last_of_ten = running_offset(all, 10) + 184'756;
    DevelopmentWalker w10(all, {last_of_ten, last_of_ten});
    // The step left over from the first walk is still a Bet, so next() has to be called before the
    // test. A plain while loop would stop at once and check the old step.
    do s = w10.next();
    while (s.kind != Kind::Bet);
    EXPECT_LE(w10.passes(), kWalkGroups + 2);
    EXPECT_EQ(s.g, 8);
    EXPECT_EQ(s.bet, 184'756);
    EXPECT_EQ(s.position, 184'756);
}

// The walk of `groups` on a thread of its own, with the steps it took,
// waited for as long as a hang guard allows: nullopt when it has not ended by
// then (it is left to spin out on its own copy of the groups). The walk
// itself takes microseconds.
struct CountedWalk {
    std::vector<std::string> events;
    std::int64_t steps = 0;
};
std::optional<CountedWalk> walk_that_ends(const WalkGroups& groups, PrintRange range) {
    // The promise is shared between this function and the thread. When the wait gives up and the
    // function returns, the thread still owns a live promise to write its result to.
    auto done = std::make_shared<std::promise<CountedWalk>>();
    std::future<CountedWalk> result = done->get_future();
    // Everything is captured by value because the detached thread may outlive the caller. Copying
    // the groups copies only the pointers to their bet lists, so a group with a list would need
    // that list to live as long as the thread. The groups passed here have none.
    std::thread([done, groups, range] {
        const WalkSteps steps;
        std::vector<std::string> events = walk(groups, range).events;
        done->set_value({std::move(events), steps.count()});
    }).detach();
    // A future taken from a promise does not block when it is destroyed, unlike one from
    // std::async. That is what lets the function give up on a walk that hangs and report nullopt.
    if (result.wait_for(std::chrono::minutes(2)) != std::future_status::ready) return std::nullopt;
    return result.get();
}

TEST(DevelopmentWalk, reaches_any_bet_of_groups_no_walk_bet_by_bet_could_pass) {
    // A trillion bets: even at one nanosecond per bet, stepping through them would take over a
    // quarter of an hour, well beyond the two-minute guard. The numbers also need 64 bits from end
    // to end.
    constexpr std::int64_t T = 1'000'000'000'000;
    WalkGroups huge{};
    huge[0] = {true, T, nullptr};
    huge[1] = {true, 3, nullptr};
    huge[2] = {true, T, nullptr};
    const auto at = [](std::int64_t running, std::int64_t bet, bool left) {
        return std::to_string(running) + ":" + std::to_string(bet) + (left ? "L" : "R");
    };
    struct Case {
        const char* name;
        PrintRange range;
        std::vector<std::string> expected;
    };
    // The last case is the sum of all three groups, T + 3 + T = 2T + 3, which is bet T of the
    // third group. Bet 1 of the second group, T + 1, is on the left again because a new heading
    // restarts the sides.
    const Case cases[] = {
        {"the last bets of the first group and the next group's first", {T - 1, T + 1},
         {"H0", at(T - 1, T - 1, true), at(T, T, false), "G1", "H1", at(T + 1, 1, true)}},
        {"a range past the first group", {T + 2, T + 3}, {"H1", at(T + 2, 2, true), at(T + 3, 3, false)}},
        {"the last bet of the third group", {2 * T + 3, 2 * T + 3}, {"H2", at(2 * T + 3, T, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto walked = walk_that_ends(huge, c.range);
        ASSERT_TRUE(walked.has_value()) << "the walk did not reach its range: it passes the bets one at a time";
        EXPECT_EQ(walked->events, c.expected);
        // A few steps per group and per bet printed, never one per bet passed.
        EXPECT_LE(walked->steps, 100) << "steps of the walk";
    }
}

TEST(DevelopmentWalk, reads_counts_and_range_as_the_print_command_does) {
    // The dotted caption of a group without bets counts as 0, like an empty one, so such a group
    // can be passed to the walk without a special case.
    EXPECT_EQ(caption_count(". . . . . ."), 0);
    EXPECT_EQ(caption_count(""), 0);
    EXPECT_EQ(caption_count(" 45"), 45);
    EXPECT_EQ(caption_count("184756"), 184756);
    struct Case {
        const char* dalla;
        const char* alla;
        std::int64_t first;
        std::optional<std::int64_t> last;
    };
    // The number at the start of the text is read and the rest ignored, so "7abc" gives 7. A first
    // number that is missing or below 1 becomes 1. A last number that cannot be read stays absent,
    // which the walk takes as a print of one bet.
    const Case cases[] = {{"", "", 1, std::nullopt},   {"0", "20", 1, 20},    {"-5", "3", 1, 3},
                          {"7abc", "x", 7, std::nullopt}, {" 12 ", "40000", 12, 40000}};
    for (const Case& c : cases) {
        const PrintRange r = PrintRange::read(c.dalla, c.alla);
        EXPECT_EQ(r.first, c.first) << c.dalla;
        EXPECT_EQ(r.last, c.last) << c.alla;
    }
    WalkGroups g{};
    g[0] = {true, 10, nullptr};
    g[1] = {false, 20, nullptr};
    g[3] = {true, 20, nullptr};
    // The offset of a group sums the ticked groups before it and leaves out the group itself. For
    // the group of 5, index 3, that is 10: index 1 is not ticked and index 3 does not count for
    // itself. For 13 it is 10 + 20 = 30.
    EXPECT_EQ(running_offset(g, 2), 0);
    EXPECT_EQ(running_offset(g, 5), 10);
    EXPECT_EQ(running_offset(g, 13), 30);
}

// --- lookups -----------------------------------------------------------------

BetRecord bet_of(std::initializer_list<int> rows, float odds, float stake, int bookmaker = 0) {
    // Row r sets bit r - 1 of the mask, so rows 5 and 7 give 16 + 64 = 80. The order in which the
    // rows are listed is lost, and a row given twice counts once.
    BetRecord b;
    { std::uint32_t mask = 0; for (int r : rows) mask |= std::uint32_t{1} << (r - 1); b.set_rows(mask); }
    b.set_odds(odds);
    b.set_stake(qd::betting::BetStake::nearest(stake).value());
    b.set_bookmaker(bookmaker);
    return b;
}

// Three bets of the group of 2 over 12 event rows.
struct LookupFixture {
    decomposition::DecompositionBetTables tables;
    BookmakerTable bookmakers;
    // Entry p of the list is the bet number shown at position p + 1. Bet 17 is not in the table,
    // so the lookup of position 1 shows that the list entry comes back as it is, unchecked against
    // the table.
    BetList filtered0{17, 2};
    LookupFixture() {
        tables[0] = {bet_of({5, 7}, 3.45f, 1.2f), bet_of({2, 12}, 1234.56f, 1.1f, 3), bet_of({1, 5}, 4, 1, 10)};
        for (int b = 1; b <= 10; ++b) {
            bookmakers.codes[static_cast<std::size_t>(b)].assign(13, 0);
            bookmakers.odds[static_cast<std::size_t>(b)].assign(13, 0);
            bookmakers.names[static_cast<std::size_t>(b)] = "Book " + std::to_string(b);
        }
        // These are set for entry 8 and bookmaker 3. Bet 2, which has bookmaker 3, contains
        // display row 12 and not row 8, so the values can be reached only by going through the row
        // map.
        bookmakers.odds[3][8] = 1.85;
        bookmakers.codes[3][8] = 1234;
        bookmakers.names[10] = "SNAI";
    }
    // The source returned here points at the bookmaker table and the filtered list of this
    // fixture, so the fixture has to outlive the source and any view that uses it.
    BetViewSource source(std::string tax, bool best = false, double kept = 0) {
        BetViewSource s;
        s.set_tables(tables);
        s.event_strings.assign(13, "");
        for (int r = 1; r <= 12; ++r)
            s.event_strings[static_cast<std::size_t>(r)] = "#" + std::to_string(100 + r) + "#" + std::to_string(r) +
                                                           "#Home" + std::to_string(r) + "-Away#1X2#1#Ita - A#1,5#" +
                                                           std::to_string(r);
        s.event_strings[7] = "#107#7#Home7-Away7#1X2#2";  // ends after the event
        s.row_map.assign(13, 0);
        for (int r = 1; r <= 12; ++r) s.row_map[static_cast<std::size_t>(r)] = r;
        s.row_map[12] = 8;  // display row 12 holds the data of entry 8
        s.bookmakers = &bookmakers;
        s.tax_text = std::move(tax);
        s.best_bookmaker = best;
        s.kept_tax = kept;
        s.filtered[0] = &filtered0;
        return s;
    }
};

TEST(DecompositionBetLookups, read_rows_amounts_and_lists_or_tell_a_failure) {
    LookupFixture f;
    const DecompositionBetView v(f.source("20"));
    // The arguments are the bet, the place within the bet, and the group index. Bet 1 holds rows 5
    // and 7, so place 2 is row 7, the one whose event string ends early.
    EXPECT_EQ(v.trova_partite(1, 2, 0), "Home7-Away7");
    EXPECT_EQ(v.trova_evento(1, 2, 0), "2");
    EXPECT_EQ(v.trova_quota(1, 2, 0), "");             // missing field: no failure
    // The event string is read by display row. Through the row map, row 12 would lead to entry 8
    // and give "108".
    EXPECT_EQ(v.trova_palinsesto(2, 2, 0), "112");     // row 12
    // There are two kinds of nothing. A group index outside the table gives an empty text or a
    // zero amount, which counts as a value. A place or bet that does not exist gives no value at
    // all, and the printouts turn that into dots.
    EXPECT_EQ(v.trova_quota(1, 2, 12), "");            // group index outside 0..11
    EXPECT_EQ(v.trova_quota(1, 2, -1), "");
    EXPECT_EQ(v.trova_importo(1, 12, false), qd::rt::Cents());
    EXPECT_FALSE(v.trova_quota(1, 3, 0));              // blank slot of a bet of 2
    EXPECT_FALSE(v.trova_quota(1, 14, 0));
    EXPECT_FALSE(v.trova_quota(4, 1, 0));              // no such bet
    EXPECT_FALSE(v.trova_quotatot(4, 0));
    EXPECT_FLOAT_EQ(*v.trova_quotatot(2, 0), 1234.56f);
    EXPECT_EQ(v.trova_importo(1, 0, false), qd::rt::nearest_cents(1.2f));
    // The net stake is the stored one divided by 1 + tax / 100, here 1,20 / 1,2 = 1,00. Passing
    // false as the last argument gives the stored stake unchanged.
    EXPECT_EQ(v.trova_importo(1, 0, true), qd::rt::nearest_cents(1.0f));  // tax 20
    EXPECT_EQ(v.trova_xfiltr(1, 0), 17);
    EXPECT_FALSE(v.trova_xfiltr(3, 0));
    EXPECT_EQ(DecompositionBetView(f.source("0")).trova_importo(2, 0, true), qd::rt::nearest_cents(1.1f));
    // Best-bookmaker mode: the list shows 0, the stakes keep the tax set aside.
    const DecompositionBetView best(f.source("0", true, 20));
    EXPECT_EQ(best.trova_importo(1, 0, true), qd::rt::nearest_cents(1.0f));
    // A divisor of zero is a failure, not a value.
    EXPECT_FALSE(DecompositionBetView(f.source("-100")).trova_importo(1, 0, true));
}

// A stabilised stake carries no tax (the total to pay adds it on the sum):
// the win is paid on it whole, under any tax and with or without the best
// bookmakers; of a stabilised reduction only the reduced bets.
TEST(DecompositionBetLookups, a_stabilised_stake_is_already_net_of_the_tax) {
    LookupFixture f;
    // Bet 2 alone is marked as reduced, so the last case can tell the two bets apart: bet 1 is
    // divided by 1,2 and bet 2 keeps its 1,10.
    decomposition::set_reduced(f.tables[0][1], true);
    const struct {
        const char* what;
        BetViewSource::Stakes stakes;
        bool best;
        float first, second;  // net stakes of bets 1 (1,2) and 2 (1,1, reduced)
    } cases[] = {
        // 1,10 at a tax of 20: the unit stake it was made from, to the cent.
        {"unit stakes: the tax taken off", BetViewSource::Stakes::Unit, false, 1.0f, 0.92f},
        {"stabilised", BetViewSource::Stakes::Stabilised, false, 1.2f, 1.1f},
        {"stabilised under the best bookmakers", BetViewSource::Stakes::Stabilised, true, 1.2f, 1.1f},
        {"reduced bets stabilised", BetViewSource::Stakes::ReducedStabilised, false, 1.0f, 1.1f},
    };
    for (const auto& c : cases) {
        // The tax text and the kept tax are both 20, so the expected amounts do not depend on
        // which of the two a mode reads, only on whether the tax is taken off.
        BetViewSource s = f.source("20", c.best, 20);
        s.stakes = c.stakes;
        const DecompositionBetView v(s);
        EXPECT_EQ(v.trova_importo(1, 0, true), qd::rt::nearest_cents(c.first)) << c.what;
        EXPECT_EQ(v.trova_importo(2, 0, true), qd::rt::nearest_cents(c.second)) << c.what;
        EXPECT_EQ(v.trova_importo(1, 0, false), qd::rt::nearest_cents(1.2f)) << c.what;
    }
}

TEST(DecompositionBetLookups, bookmaker_row_lookup_reads_the_bets_bookmaker_and_the_row_map) {
    LookupFixture f;
    // The reduction mark set after the bookmaker must not change it.
    decomposition::set_reduced(f.tables[0][1], true);
    const DecompositionBetView v(f.source("0", true));
    // The arguments here are group index, bet, place and column: 0 is the code, 1 the odds, 3 the
    // match, 5 the bookmaker's name. Code and odds go through the row map to entry 8, while the
    // match below is read from row 12 itself.
    EXPECT_EQ(v.trova_cod_quota(0, 2, 2, 1), "1,85");   // bookmaker 3, row 12 -> entry 8
    EXPECT_EQ(v.trova_cod_quota(0, 2, 2, 0), "1234");
    EXPECT_EQ(v.trova_cod_quota(0, 2, 1, 0), "0");      // no code typed
    EXPECT_EQ(v.trova_cod_quota(0, 2, 2, 3), "Home12-Away");
    EXPECT_EQ(v.trova_cod_quota(0, 2, 9, 5), "Book 3");  // the name reads no row
    EXPECT_EQ(v.trova_cod_quota(0, 3, 1, 5), "SNAI");
    EXPECT_EQ(v.trova_cod_quota(0, 2, 1, 6), "");
    EXPECT_EQ(v.trova_cod_quota(12, 2, 1, 1), "");
    EXPECT_FALSE(v.trova_cod_quota(0, 1, 1, 5));        // a bet without bookmaker has no name
    EXPECT_FALSE(v.trova_cod_quota(0, 1, 1, 1));
    // The name is compared without regard to letter case, and the second argument is the group
    // size. A group of 3 earns nothing even with a bookmaker that pays a bonus on 6.
    EXPECT_EQ(multiple_bonus_percent("Snai", 6), 10);
    EXPECT_EQ(multiple_bonus_percent("snai", 3), 0);
    EXPECT_EQ(multiple_bonus_percent("Totosì", 13), 55);
    EXPECT_EQ(multiple_bonus_percent("Other", 13), 0);
}

// --- development printouts ---------------------------------------------------

// A decomposition of 4 rows developed for groups of 2 and 3.
struct DevelopmentFixture {
    LookupFixture lookups;
    decomposition::DecompositionBetTables tables;
    DevelopmentFixture() {
        // Four rows at odds 2 give 6 pairs at total odds 4 and 4 triples at total odds 8. The
        // captions "6", "4" and "10" in input() repeat these counts by hand and must follow if the
        // rows change.
        std::vector<decomposition::EventRowInput> rows(4, {2.0f, false});
        decomposition::Amounts a{1.0, 10.0, 0.0};
        tables[0] = decomposition::develop_group(rows, 2, a).table;
        tables[1] = decomposition::develop_group(rows, 3, a).table;
    }
    BetViewSource source(bool best = false) {
        BetViewSource s = lookups.source("10", best, 10);
        s.set_tables(tables);
        return s;
    }
    DevelopmentPrintInput input(const DecompositionBetView& v, std::string dalla, std::string alla) {
        DevelopmentPrintInput in;
        in.groups[0] = {true, "6"};
        in.groups[1] = {true, "4"};
        in.groups[2] = {false, ". . . . . ."};
        in.total_caption = "10";
        in.dalla = std::move(dalla);
        in.alla = std::move(alla);
        in.bonus_text = "10";
        in.n = 4;
        // The input keeps a pointer to the view, so the view must live until the printout is done.
        // The tests hold it in a local variable for that reason.
        in.view = &v;
        return in;
    }
};

TEST(DevelopmentPrintout, prints_headings_titled_boxes_and_amounts_for_the_range) {
    DevelopmentFixture f;
    const DecompositionBetView v(f.source());
    auto p = make_printer();
    // The range crosses a group border: 5 and 6 are the last two pairs, 7 and 8 the first two
    // triples. That is why both headings appear although neither group is printed in full.
    print_development(p, f.input(v, "5", "8"), untranslated);
    EXPECT_EQ(p.documents_ended(), 1);
    EXPECT_EQ(texts_starting(p, "Sviluppo Scommesse - Totale Scommesse:"),
              std::vector<std::string>{"Sviluppo Scommesse - Totale Scommesse: 10"});
    EXPECT_EQ(texts_starting(p, "Sviluppo in Gruppi da"),
              (std::vector<std::string>{"Sviluppo in Gruppi da 2   -   Numero Scommesse: 6",
                                        "Sviluppo in Gruppi da 3   -   Numero Scommesse: 4"}));
    EXPECT_EQ(texts_starting(p, "Scommessa n."),
              (std::vector<std::string>{"Scommessa n. 5   -   Importo € 1,10", "Scommessa n. 6   -   Importo € 1,10",
                                        "Scommessa n. 7   -   Importo € 1,10", "Scommessa n. 8   -   Importo € 1,10"}));
    // Net stake 1 (tax 10), odds 4 or 8, bonus 10 % in normal mode.
    EXPECT_EQ(texts_starting(p, "Vincita"),
              (std::vector<std::string>{"Vincita € 4,40", "Vincita € 4,40", "Vincita € 8,80", "Vincita € 8,80"}));
    EXPECT_EQ(texts_starting(p, "Pagina n."), std::vector<std::string>{"Pagina n. 1"});
    // Titles stand one unit right of the box middle; the right box beside the left.
    const auto titles = p.texts();
    const TextOp* t5 = find_text(titles, "Scommessa n. 5   -   Importo € 1,10");
    const TextOp* t6 = find_text(titles, "Scommessa n. 6   -   Importo € 1,10");
    const BoxMetrics m = BoxMetrics::measure(p);
    // The left box is 57 characters wide and the right one runs from 60 to 117, which is again 57.
    // The 2 in both lines is the left margin of 1 plus the shift of 1.
    EXPECT_NEAR(mid(*t5), 2 + m.w[57] / 2, 1e-4);
    EXPECT_NEAR(mid(*t6), 2 + (m.w[60] + m.w[117]) / 2, 1e-4);
    EXPECT_NEAR(t5->y, t6->y, kEps);
}

TEST(DevelopmentPrintout, best_bookmaker_win_is_odds_times_net_stake_and_failures_print_dots) {
    DevelopmentFixture f;
    for (auto& b : f.tables[0]) b.set_bookmaker(10);  // SNAI
    f.tables[1][0].set_bookmaker(10);
    f.tables[1][1].set_bookmaker(0);  // no bookmaker: no line
    const DecompositionBetView v(f.source(true));
    auto p = make_printer();
    // Number 6 is the last pair, 7 and 8 are the first two triples. The second triple has no
    // bookmaker, so three wins but only two name lines are expected. A pair wins 1,10 / 1,1 * 4 =
    // 4,00.
    auto in = f.input(v, "6", "8");
    print_development(p, in, untranslated);
    // Stored odds carry any bonus: no 10 % of cmbbonus, no bonus on top.
    EXPECT_EQ(texts_starting(p, "Vincita"),
              (std::vector<std::string>{"Vincita € 4,00", "Vincita € 8,00", "Vincita € 8,00"}));
    EXPECT_EQ(texts_starting(p, "SNAI"), (std::vector<std::string>{"SNAI", "SNAI"}));  // k 2 and 3: no bonus text

    // A bet that is not in the table prints " . . . " rather than the previous bet's values.
    in = f.input(v, "1", "11");
    // The raised caption makes number 11 bet 5 of the group of 3, while the table ends at bet 4.
    // The walk trusts the caption and still yields the bet, so it is the lookups that fail and the
    // dots take the place of stake and win.
    in.groups[1].count_caption = "5";  // one more than the table holds
    in.total_caption = "11";
    auto q = make_printer();
    print_development(q, in, untranslated);
    const auto wins = texts_starting(q, "Vincita");
    ASSERT_EQ(wins.size(), 11u);
    EXPECT_EQ(wins.back(), "Vincita €  . . . ");
    EXPECT_EQ(texts_starting(q, "Scommessa n. 11"), std::vector<std::string>{"Scommessa n. 11   -   Importo €  . . . "});
}

TEST(DevelopmentPrintout, filtered_and_reduced_lists_print_their_bets_and_titles) {
    DevelopmentFixture f;
    BetList kept0{1, 4, 6};
    BetList kept1{2};
    BetViewSource s = f.source();
    s.filtered[0] = &kept0;
    s.filtered[1] = &kept1;
    const DecompositionBetView v(s);
    // Numbers 2 and 3 are positions 2 and 3 of the first list, bets 4 and 6. Number 4 is position
    // 1 of the second list, bet 2 of the group of 3.
    auto in = f.input(v, "2", "4");
    in.list = DevelopmentList::Filtered;
    in.groups[0].count_caption = "3";
    in.groups[1].count_caption = "1";
    in.total_caption = "4";
    auto p = make_printer();
    print_development(p, in, untranslated);
    EXPECT_EQ(texts_starting(p, "Sviluppo Scommesse (Filtrato)").size(), 1u);
    EXPECT_EQ(texts_starting(p, "Scommessa n.").size(), 3u);
    // Bet 4 of the group of 2 holds rows 2 and 3; bet 6 rows 3 and 4.
    EXPECT_NE(find_text(p.texts(), "Home2-Away"), nullptr);
    EXPECT_NE(find_text(p.texts(), "Home4-Away"), nullptr);

    BetList reduced{3, 1};
    in.list = DevelopmentList::Reduced;
    in.reduced = &reduced;
    in.groups[0] = {false, ""};
    in.groups[1] = {false, "2"};  // the reduced group prints without its tick
    in.total_caption = "2";
    // The end of the range is still 4, but the reduced list has two bets, so the print stops after
    // number 2. The running numbers are positions in the list, although the bets behind them are 3
    // and 1.
    in.dalla = "1";
    auto q = make_printer();
    print_development(q, in, untranslated);
    EXPECT_EQ(texts_starting(q, "Scommessa n."),
              (std::vector<std::string>{"Scommessa n. 1   -   Importo € 1,10", "Scommessa n. 2   -   Importo € 1,10"}));
    EXPECT_EQ(texts_starting(q, "Sviluppo in Gruppi da"),
              std::vector<std::string>{"Sviluppo in Gruppi da 3   -   Numero Scommesse: 2"});
}

// A printer that fails after a number of texts.
class FailingPrinter : public RecordingSurface {
public:
    explicit FailingPrinter(int texts_before_failure)
        : RecordingSurface(print::PageSize{96 * 6.0, 66 * 12.0}), left_(texts_before_failure) {}
protected:
    void draw_text(const TextOp& op) override {
        // The counter drops before the test, so exactly the given number of texts is recorded and
        // the next one throws. With 40, the text numbered 41 fails.
        if (--left_ < 0) throw print::PrintError("paper jam");
        RecordingSurface::draw_text(op);
    }
private:
    int left_;
};

TEST(DecompositionPrintouts, a_printer_failing_mid_document_abandons_it) {
    DevelopmentFixture f;
    const DecompositionBetView v(f.source());
    {
        FailingPrinter p(40);
        EXPECT_THROW(print_development(p, f.input(v, "1", "10"), untranslated), print::PrintError);
        // A printer error must reach the caller, and the open document must be killed and not
        // ended, since ending it would count a half-written document as complete.
        EXPECT_EQ(p.documents_killed(), 1);
        EXPECT_EQ(p.documents_ended(), 0);
    }
    {
        FailingPrinter p(10);
        DecompositionSummaryInput in;
        in.rows.resize(4);
        EXPECT_THROW(print_decomposition_summary(p, in, untranslated), print::PrintError);
        EXPECT_EQ(p.documents_killed(), 1);
    }
}

TEST(DevelopmentPrintout, a_page_that_fills_breaks_with_label_and_title_and_never_overruns) {
    DevelopmentFixture f;
    std::vector<decomposition::EventRowInput> rows(9, {1.5f, false});
    // Choosing 5 of 9 rows gives 126 bets. Index 3 is the group of 5, so the table, the ticked
    // group and its caption below have to use the same index.
    f.tables[3] = decomposition::develop_group(rows, 5, {1.0, 0.0, 0.0}).table;  // 126 bets of 5
    const DecompositionBetView v(f.source());
    auto in = f.input(v, "1", "200");
    in.groups = {};
    in.groups[3] = {true, "126"};
    in.n = 9;
    auto p = make_printer();
    print_development(p, in, untranslated);
    const auto labels = texts_starting(p, "Pagina n.");
    ASSERT_GT(labels.size(), 2u);
    EXPECT_EQ(labels[1], "Pagina n. 2");
    EXPECT_EQ(texts_starting(p, "Sviluppo Scommesse").size(), labels.size());  // one title per page
    // The page label stands 2 units above the bottom edge, so no box rule may reach below that
    // height or it would run through the label.
    for (const auto& l : p.lines()) EXPECT_LE(l.y2, p.scale_height() - 2) << "page " << l.page;
    // The range asks for 200 bets, more than there are. All 126 are printed across the page
    // breaks, none lost or repeated in number.
    EXPECT_EQ(texts_starting(p, "Scommessa n.").size(), 126u);
}

// --- link conditions ----------------------------------------------------------

TEST(LinkPrintout, lists_admitted_counts_runs_range_and_totals) {
    betting::LinkConditionTables t;
    betting::reset_system_conditions(t);
    // Element 0 holds the number of links, and element l the number of AND panels of link l. Here
    // that is one link with ten panels.
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 10;
    // A hit count k is admitted when slot k holds k itself. Any other value, such as the 40 put
    // into slot 3 below, leaves that count out of the list.
    for (int k : {0, 1, 2}) t.admitted_hit_counts[1][1][static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    t.admitted_hit_counts[1][1][3] = 40;  // kept, not admitted
    t.admitted_hit_counts[1][1][14] = 14; // above 13: never listed
    for (int k : {2, 3}) t.admitted_run_lengths[1][1][static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    t.link_hold_range[1] = {2, 3};
    t.admitted_link_totals(1) = 1;
    for (int d = 1; d <= 10; ++d) t.and_panel_events[1][static_cast<std::size_t>(d)].fill(0);  // confirmed panels
    t.and_panel_events[1][1][2] = 7;
    LinkPrintInput in;
    in.tables = &t;
    for (int i = 1; i <= 3; ++i) in.rows.push_back({"M" + std::to_string(i), "1X2", "X"});
    EXPECT_EQ(admitted_text(in, 1, 1, untranslated), "AND N. 1  Ammessi: 0,1,2");
    // The panel number is padded to two places, "N. 1" and "N.10", so the lists line up. The hit
    // list ends without a comma while the list of runs keeps its last one, as the next checks
    // show.
    EXPECT_EQ(admitted_text(in, 1, 10, untranslated), "AND N.10  Ammessi: ");
    EXPECT_EQ(runs_text(in, 1, 1, untranslated), "Consecutivi: 2,3,");
    EXPECT_EQ(runs_text(in, 1, 2, untranslated), "Consecutivi: ");

    auto p = make_printer();
    intestazione_licenza(p, true);
    print_link_conditions(p, in, p.current_y(), untranslated);
    const auto texts = p.texts();
    EXPECT_NE(find_text(texts, "Quadri AND ammessi per il Link n. 1 da 2 a 3"), nullptr);
    EXPECT_NE(find_text(texts, "AND N. 10"), nullptr);  // the box heading keeps its blank
    EXPECT_NE(find_text(texts, "1"), nullptr);          // the admitted total
    // Ten panels: three rows of boxes, each with its match column.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const TextOp& o) { return o.text == "Partite"; }), 3);
    // Panel 1 holds row 2 only; other rows show placeholders.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const TextOp& o) { return o.text == "1X2"; }), 1);

    // Formula 1: one cell, "Non Classificato" shortened; every word of the
    // printout in the user's language, as the football printout's.
    in.kind = DecompositionKindPrint::Formula1;
    in.rows[1].event_value = "Non Classificato";
    auto q = make_printer();
    intestazione_licenza(q, true);
    // This translator puts brackets around each text it is given. A word printed without brackets
    // has bypassed the translation, and the expected strings show where a sentence is split into
    // separately translated pieces.
    print_link_conditions(q, in, q.current_y(), [](const std::string& s) { return "<" + s + ">"; });
    const auto f1 = q.texts();
    EXPECT_NE(find_text(f1, "Non Classif."), nullptr);
    EXPECT_NE(find_text(f1, "<--------------- Quadri And/Link --------------->"), nullptr);
    EXPECT_NE(find_text(f1, "<Piloti>"), nullptr);
    EXPECT_NE(find_text(f1, "<Link n.> 1"), nullptr);
    EXPECT_NE(find_text(f1, "<Quadri AND ammessi per il Link n.> 1 <da> 2 <a> 3"), nullptr);
    EXPECT_NE(find_text(f1, "<AND N.> 1  <Ammessi:> 0,1,2"), nullptr);
    EXPECT_NE(find_text(f1, "<AND N.> 1"), nullptr);
    // A translated label reads "<Ammessi:> ", with the bracket between colon and blank. The plain
    // sequence can therefore turn up only where the word was printed without translation.
    for (const auto& o : f1) EXPECT_EQ(o.text.find("Ammessi: "), std::string::npos) << o.text;
}

TEST(LinkPrintout, many_links_break_pages_and_stay_on_the_page) {
    betting::LinkConditionTables t;
    betting::reset_system_conditions(t);
    t.link_panel_counts[0] = 6;
    for (int l = 1; l <= 6; ++l) t.link_panel_counts[static_cast<std::size_t>(l)] = 9;
    LinkPrintInput in;
    in.tables = &t;
    for (int i = 1; i <= 20; ++i) in.rows.push_back({"Match " + std::to_string(i), "1X2", "1"});
    auto p = make_printer();
    intestazione_licenza(p, true);
    print_link_conditions(p, in, p.current_y(), untranslated);
    // Six links on more than six pages means that at least one link runs over a page end, and this
    // is what gives the title count below its meaning.
    EXPECT_GT(p.page(), 6);
    for (const auto& o : p.texts()) EXPECT_LE(o.y, p.scale_height()) << o.text << " page " << o.page;
    EXPECT_EQ(texts_starting(p, "Link n.").size(), 6u);  // a link title once, also across pages
}

// --- summary ---------------------------------------------------------------------

DecompositionSummaryInput summary_fixture() {
    DecompositionSummaryInput in;
    in.system_name = "Sabato";
    // The second row gets a cup competition, so the two kinds of date lookup are both used. Its
    // position in the middle also shows that the rows are asked for in their own order.
    for (int i = 1; i <= 3; ++i)
        in.rows.push_back({"10" + std::to_string(i), "00" + std::to_string(i), i == 2 ? "Champ. L." : "Ita - A",
                           "Home" + std::to_string(i) + "-Away", "1X2", "1", "1,50"});
    const char* names[] = {"Gr. da 2", "Gr. da 3", "Gr. da 4"};
    const char* counts[] = {"3", "1", ". . . . . ."};
    for (int g = 0; g < 12; ++g) {
        in.groups[static_cast<std::size_t>(g)].name = g < 3 ? names[g] : "Gr. da";
        in.groups[static_cast<std::size_t>(g)].integral = g < 3 ? counts[g] : ". . . . . .";
    }
    in.groups[0].ticked = true;
    in.groups[1].ticked = true;
    in.groups[0].filtered = "2";
    in.lblint12 = "4";
    in.unit_stake = "1,00";
    in.tax = "0";
    in.bonus = "0,00";
    in.bet_count_label = " Scommesse Generate N.";
    return in;
}

TEST(SummaryPrintout, prints_rows_with_their_dates_groups_and_empty_amounts) {
    auto in = summary_fixture();
    // Stands in for the real lookup: it notes each question in order and gives a date for the cup
    // match alone. The list compared below thus proves one question per row and the right kind for
    // each competition.
    struct Dates : MatchDateLookup {
        std::vector<std::string> asked;
        std::string league_date(const std::string& s, const std::string& m) override {
            asked.push_back("league " + s + " " + m);
            return {};
        }
        std::string cup_date(const std::string& s, const std::string& m) override {
            asked.push_back("cup " + s + " " + m);
            return "12/03/2020";
        }
    } dates;
    auto& asked = dates.asked;
    auto p = make_printer();
    print_decomposition_summary(p, in, untranslated, &dates);
    EXPECT_EQ(asked, (std::vector<std::string>{"league Ita - A Home1-Away", "cup Champ. L. Home2-Away",
                                               "league Ita - A Home3-Away"}));
    const auto texts = p.texts();
    EXPECT_NE(find_text(texts, "SISTEMA SCOMMESSE: Sabato"), nullptr);
    EXPECT_NE(find_text(texts, "12/03/2020"), nullptr);
    EXPECT_NE(find_text(texts, "Gr. da 3"), nullptr);
    EXPECT_EQ(find_text(texts, "Gr. da 4"), nullptr);  // not ticked
    EXPECT_EQ(find_text(texts, "TIPO DI RIDUZIONE APPLICATA"), nullptr);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const TextOp& o) { return o.text == " . . . "; }), 7);
    EXPECT_NE(find_text(texts, "1,00 €"), nullptr);
    EXPECT_EQ(p.documents_ended(), 1);
    EXPECT_TRUE(std::none_of(p.ops().begin(), p.ops().end(),
                             [](const print::RecordedOp& o) { return std::holds_alternative<print::PageBreakOp>(o); }));
    // The divider ends at its fixed place.
    const auto lines = p.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return std::abs(l.y2 - 42.425) < 1e-9; }));
}

TEST(SummaryPrintout, reduction_stabilised_stakes_and_link_page) {
    auto in = summary_fixture();
    // A reduced count on one group changes which groups are listed. The group of 2 is still
    // ticked, but without a reduced count it gets no row.
    in.groups[1].reduced = "1";
    in.lblridotte12 = "1";
    in.reduction = "2 su 3";
    in.stake_list_visible = false;
    betting::LinkConditionTables t;
    betting::reset_system_conditions(t);
    t.link_panel_counts[0] = 1;
    t.link_panel_counts[1] = 1;
    in.links.tables = &t;
    // The link page has its own copy of the rows, because panel conditions refer to them by
    // number. They must be filled in the same order as the summary rows, or a condition would
    // appear beside another match.
    for (const auto& r : in.rows) in.links.rows.push_back({r.match, r.event_type, r.event_value});
    auto p = make_printer();
    print_decomposition_summary(p, in, untranslated);
    const auto texts = p.texts();
    EXPECT_EQ(find_text(texts, "Gr. da 2"), nullptr);  // only the reduced group's row
    EXPECT_NE(find_text(texts, "Gr. da 3"), nullptr);
    EXPECT_NE(find_text(texts, "Min. 2 su 3"), nullptr);
    EXPECT_NE(find_text(texts, "Scommesse ad Importo Variabile"), nullptr);
    EXPECT_EQ(find_text(texts, "Importo Unitario Scommessa"), nullptr);
    EXPECT_EQ(p.documents_ended(), 1);
    EXPECT_EQ(std::count_if(p.ops().begin(), p.ops().end(),
                            [](const print::RecordedOp& o) { return std::holds_alternative<print::PageBreakOp>(o); }),
              1);
    EXPECT_NE(find_text(texts, "Link n. 1"), nullptr);
    EXPECT_EQ(texts_starting(p, "Quadrivo Orbis 2012").size(), 2u);  // a header on each page
}

TEST(SummaryPrintout, formula1_summary_prints_five_columns_and_enabled_ticked_groups) {
    auto in = summary_fixture();
    in.kind = DecompositionKindPrint::Formula1;
    in.rows[0].event_value = "Vincente GP";
    // For Formula 1 a group needs both its tick and its enabled state to be listed, so this one
    // disappears although summary_fixture() ticked it.
    in.groups[1].enabled = false;  // ticked but disabled: not printed
    auto p = make_printer();
    // Answers only to the label with all its leading blanks. If the printout trimmed or split the
    // text before translating it, nothing would match and "Yield " would not be found.
    print_decomposition_summary(p, in, [](const std::string& s) { return s == "                         - Resa %" ? std::string("Yield") : s; });
    const auto texts = p.texts();
    EXPECT_NE(find_text(texts, "GRAN PREMIO"), nullptr);
    EXPECT_EQ(find_text(texts, "DATA"), nullptr);
    EXPECT_EQ(find_text(texts, "RIDOTTE"), nullptr);
    EXPECT_NE(find_text(texts, "Vincente GP"), nullptr);
    EXPECT_NE(find_text(texts, "Gr. da 2"), nullptr);
    EXPECT_EQ(find_text(texts, "Gr. da 3"), nullptr);
    EXPECT_NE(find_text(texts, "Vincita Massima x Sing. Scomm."), nullptr);
    EXPECT_NE(find_text(texts, "Yield "), nullptr);  // the whole label with its blanks is translated
    const auto lines = p.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return std::abs(l.y2 - 40.425) < 1e-9; }));
}

// --- long names -------------------------------------------------------------------

// Matches of the longest team names of the shared seasons, two names each.
std::vector<std::string> long_matches(std::size_t n) {
    const auto names = qd::test::longest_team_names(2 * n);
    std::vector<std::string> out;
    // Names are joined two by two. The test on i + 1 guards against an odd or short list, so fewer
    // than n matches may come back, and the caller has to check the size before indexing.
    for (std::size_t i = 0; i + 1 < names.size() && out.size() < n; i += 2) out.push_back(names[i] + "-" + names[i + 1]);
    return out;
}

TEST(PrintoutLayout, decomposition_development_summary_and_links_fit_the_longest_names) {
    const auto matches = long_matches(12);
    if (matches.size() < 12) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    // Development (integral, best bookmaker, reduced) with the names in every row.
    DevelopmentFixture f;
    BetViewSource s = f.source(true);
    for (int r = 1; r <= 12; ++r)
        s.event_strings[static_cast<std::size_t>(r)] = "#1234#" + std::to_string(r) + "#" +
                                                       matches[static_cast<std::size_t>(r - 1)] +
                                                       "#Handicap Finale#Under 4,5#Champ. L. " +
                                                       matches[static_cast<std::size_t>(r - 1)] + "#999,00#" +
                                                       std::to_string(r);
    // This reaches the view although the source was built before, because the source keeps a
    // pointer to the bookmaker table and not a copy of it.
    f.lookups.bookmakers.names[10] = "Bookmaker dal nome lunghissimo";
    for (auto& b : f.tables[0]) b.set_bookmaker(10);
    const DecompositionBetView v(s);
    {
        auto p = make_printer();
        print_development(p, f.input(v, "1", "10"), untranslated);
        qd::test::expect_fitted_layout(p, "decomposition development");
    }
    {
        BetList reduced{3, 1};
        auto in = f.input(v, "1", "2");
        in.list = DevelopmentList::Reduced;
        in.reduced = &reduced;
        auto p = make_printer();
        print_development(p, in, untranslated);
        qd::test::expect_fitted_layout(p, "reduced development");
    }
    // Summary with its link page, football and Formula 1.
    for (auto kind : {DecompositionKindPrint::Football, DecompositionKindPrint::Formula1}) {
        auto in = summary_fixture();
        in.kind = kind;
        in.system_name = "Sistema " + matches[0];
        in.rows.clear();
        for (const auto& m : matches)
            in.rows.push_back({"1234", "1234", "Champ. L. " + m, m, "Handicap Finale", "Under 4,5", "999,00"});
        in.unit_stake = "2.000,00";
        in.tax = "20";
        in.bonus = "119,00";
        in.lblscomgen = "999.999";
        in.total_to_pay = "9.999.999,99";
        in.vinmin = in.vinmax = in.vinmaxott = "99.999.999,99";
        in.resamin = in.resamax = in.resatotale = "-99.999,99%";
        betting::LinkConditionTables t;
        betting::reset_system_conditions(t);
        t.link_panel_counts[0] = 1;
        t.link_panel_counts[1] = 5;
        // Admits all counts from 0 to 13 for hits and runs alike, which gives the longest lists
        // the two condition lines can have.
        for (int k = 0; k <= 13; ++k) {
            t.admitted_hit_counts[1][1][static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
            t.admitted_run_lengths[1][1][static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
        }
        t.link_hold_range[1] = {1, 5};
        t.admitted_link_totals(1) = 1;
        in.links.kind = kind;
        in.links.tables = &t;
        for (const auto& r : in.rows) in.links.rows.push_back({r.match, r.event_type, r.event_value});
        auto p = make_printer();
        print_decomposition_summary(p, in, untranslated);
        qd::test::expect_fitted_layout(p, kind == DecompositionKindPrint::Football ? "summary" : "F1 summary");
    }
}

// --- Formula 1 viewer ---------------------------------------------------------------

TEST(F1Viewer, shows_rows_amounts_win_colour_and_running_number) {
    // Slot 0 holds the totals and slots 1 to 5 the rows, so a bet of 5 needs six slots.
    std::vector<F1ViewerSlot> bet(6);
    bet[0].total_odds = 4;
    // The stake is counted in ten-thousandths of a euro: 50,000 is shown as 5,00 €.
    bet[0].stake = qd::betting::BetStake::of(50'000);
    for (int r = 1; r <= 5; ++r)
        bet[static_cast<std::size_t>(r)] = {"0012 ", "Pilota " + std::to_string(r) + "    ", "  1,50", "Vincente GP   "};
    auto d = f1_visualizza(bet, 5, 7, 3, 100, false, "10");
    // Trailing blanks are cut, while the leading ones before the odds stay. The order changes too:
    // a slot has the odds before the event value, and the shown row has them after it.
    EXPECT_EQ(d.rows[1], (std::array<std::string, 4>{"0012", "Pilota 1", "Vincente GP", "  1,50"}));
    EXPECT_EQ(d.rows[6][0], ". . . . . .");
    EXPECT_EQ(d.rows[13][3], ". . . . . .");
    EXPECT_EQ(d.quota_totale, "4,00");
    EXPECT_EQ(d.importo, "5,00 €");
    // Stake 5 times odds 4 is 20, and the bonus of 10 percent makes it 22.
    EXPECT_EQ(d.vincita, "22,00 €");
    EXPECT_FALSE(d.vincita_red);
    EXPECT_EQ(d.running, 107);
    // The flag decides which number is added to the offset of 100: the 7 in the normal list, the 3
    // when it is set.
    EXPECT_EQ(f1_visualizza(bet, 5, 7, 3, 100, true, "10").running, 103);

    bet[0].won_flag = -1;
    EXPECT_TRUE(f1_visualizza(bet, 5, 7, 3, 0, false, "0").vincita_red);
    bet[0].stake = qd::betting::BetStake();  // no product: the win keeps the previous text
    EXPECT_FALSE(f1_visualizza(bet, 5, 7, 3, 0, false, "0").vincita);
    // A bet shorter than its group size is not trusted: fillers, no amounts.
    bet[0].stake = qd::betting::BetStake::of(50'000);
    // Four slots are the totals and three rows, two rows short of the group size. The three rows
    // are still shown, but total odds and win stay absent even though slot 0 has the values for
    // them.
    const auto short_bet = f1_visualizza(std::vector<F1ViewerSlot>(bet.begin(), bet.begin() + 4), 5, 1, 1, 0, false, "0");
    EXPECT_EQ(short_bet.rows[3][1], "Pilota 3");
    EXPECT_EQ(short_bet.rows[4][1], ". . . . . .");
    EXPECT_FALSE(short_bet.quota_totale);
    EXPECT_FALSE(short_bet.vincita);
}

}  // namespace
}  // namespace qd::printing
