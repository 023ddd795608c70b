// The development, summary, block and link-condition printouts of the
// betting windows and the Formula 1 decomposition development, as recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/print/recording_surface.h"
#include "platform/print/text_fit.h"
#include "printing/betting_printouts.h"
#include "printing/f1_development_printout.h"
#include "tests/support/cents_of.h"

using namespace qd::printing;
using qd::betting::GeneratedBetList;
using qd::betting::MatchInPlay;
using qd::print::RecordingSurface;
using qd::print::TextOp;

namespace {

// n matches, each with one event (code 3) and the given schedule codes; the
// bets repeat the same events.
GeneratedBetList bets_of(std::size_t matches, std::size_t count, std::vector<std::string> codes = {}) {
    // Matches without an entry in codes get "...", the text of a missing schedule code. Each match
    // lists events 3 and 4, which agrees with most_match_events = 2, while the bets play just 03.
    GeneratedBetList b;
    for (std::size_t j = 1; j <= matches; ++j)
        b.matches.push_back(MatchInPlay{"Home" + std::to_string(j) + "-Away" + std::to_string(j), static_cast<int>(j),
                                        j <= codes.size() ? codes[j - 1] : "...", std::to_string(j), {3, 4}});
    std::string ev, odds;
    // The bet texts are fixed-width: two digits and six odds characters are added per match, so
    // the two strings must grow together.
    for (std::size_t j = 0; j < matches; ++j) {
        ev += "03";
        odds += "  1,50";
    }
    b.set_bet_texts(std::vector<std::string_view>(count, ev), std::vector<std::string_view>(count, odds));
    // The total odds are set to 3,50 whatever the number of matches and are not the product of the
    // 1,50 rows. Expected wins follow from 3,50.
    b.bet_total_odds.assign(count, qd::test::cents(3.5));
    b.most_match_events = 2;
    return b;
}

// Searching backwards from position 0 can match just at the start, so this is a prefix test.
// Results keep the drawing order, which the callers use when they index them by bet or take the
// first or last one.
std::vector<TextOp> texts_starting(const RecordingSurface& rec, const std::string& prefix) {
    std::vector<TextOp> out;
    for (const TextOp& t : rec.texts())
        if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
}

// This is the highest page that carries a text, and 0 when nothing was printed. A page with lines
// alone would not be counted.
int pages_of(const RecordingSurface& rec) {
    int pages = 0;
    for (const TextOp& t : rec.texts()) pages = std::max(pages, t.page);
    return pages;
}

// Nothing drawn below the foot of the printable area.
void expect_inside_page(const RecordingSurface& rec) {
    // Lines are checked at both ends with a small tolerance, texts by their y alone.
    const double H = rec.scale_height();
    for (const auto& l : rec.lines()) EXPECT_LE(std::max(l.y1, l.y2), H + 1e-9) << "line on page " << l.page;
    for (const auto& t : rec.texts()) EXPECT_LE(t.y, H) << t.text;
}

// The brackets show in the expected strings which parts were passed through the translator and
// which were printed as given.
const auto shout = [](const std::string& s) { return "<" + s + ">"; };

}  // namespace

// ---- development ---------------------------------------------------------------------

TEST(Development, left_and_right_follow_the_position_in_the_range) {
    // The range starts at bet 2 to separate place from number: bet 2 must take the left box, bet 3
    // the right one and bet 4 the left one again.
    const GeneratedBetList b = bets_of(3, 5);
    for (BettingWindow w : {BettingWindow::Football, BettingWindow::F1}) {
        RecordingSurface rec;
        DevelopmentInput in{w, &b, 2, 4, "2,00", "10,00", ""};
        EXPECT_EQ(sviluppo(rec, in, false, untranslated), 3);
        const auto headings = texts_starting(rec, "Scommessa n.");
        ASSERT_EQ(headings.size(), 3u);
        EXPECT_EQ(headings[0].text, "Scommessa n. 2   -   Importo € 2,00");
        // The metrics come from a second surface because a header printed on the recording one
        // would add to the texts under test.
        const BoxMetrics m = [&] {
            RecordingSurface r;
            intestazione_licenza(r, true);
            return BoxMetrics::measure(r);
        }();
        // In the Football window the heading is centred one unit to the right of the box's middle;
        // in the F1 window it is centred exactly.
        const double offset = w == BettingWindow::Football ? 1 : 0;
        // A box is 57 columns wide and the right one starts 60 columns after the left, leaving a
        // gap of three. The third entry repeats the first because bet 4 returns to the left.
        const double mid[] = {1 + m.w[57] / 2, 1 + m.w[60] + m.w[57] / 2, 1 + m.w[57] / 2};
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(headings[k].x + headings[k].width / 2, mid[k] + offset, 1e-9) << k;
        // A pair shares its top; the next pair starts below it.
        EXPECT_DOUBLE_EQ(headings[0].y, headings[1].y);
        EXPECT_GT(headings[2].y, headings[0].y);
        const auto wins = texts_starting(rec, "Vincita €");
        ASSERT_EQ(wins.size(), 3u);
        // 2,00 x 3,50 is 7,00, and the 10 % bonus makes it 7,70.
        EXPECT_EQ(wins[0].text, "Vincita € 7,70");
        EXPECT_EQ(texts_starting(rec, "Quota Tot.")[0].text, "Quota Tot. 3,50");
    }
}

// The system name appears in the title of the Football window alone, outside the translated parts.
// The flag selects the singular title and tells sviluppo that the caller has already printed the
// page header.
TEST(Development, titles_by_system_name_and_single_bet) {
    const GeneratedBetList b = bets_of(2, 2);
    struct Case {
        BettingWindow w;
        const char* name;
        bool single;
        const char* title;
    } cases[] = {
        {BettingWindow::Football, "", false, "<Sviluppo Scommesse>"},
        {BettingWindow::Football, "", true, "<Sviluppo Scommessa>"},
        {BettingWindow::Football, "Coppa", false, "<Sistema:> Coppa - <Sviluppo Scommesse>"},
        {BettingWindow::Football, "Coppa", true, "<Sistema:> Coppa - <Sviluppo Scommessa>"},
        {BettingWindow::F1, "Coppa", false, "<Sviluppo Scommesse>"},
        {BettingWindow::F1, "Coppa", true, "<Sviluppo Scommessa>"},
    };
    for (const Case& c : cases) {
        RecordingSurface rec;
        // With the flag set sviluppo adds no page header, so the test prints it first. This is why
        // the count of publisher names below is one in both modes.
        if (c.single) intestazione_licenza(rec, true);  // the summary's page
        sviluppo(rec, DevelopmentInput{c.w, &b, 1, 2, "1,00", "0,00", c.name}, c.single, shout);
        const auto titles = texts_starting(rec, c.title);
        ASSERT_EQ(titles.size(), 1u) << c.title;
        EXPECT_EQ(titles[0].font.size, 14);
        // One page header whatever the flag.
        EXPECT_EQ(texts_starting(rec, PublisherLines::name).size(), 1u) << c.title;
    }
}

TEST(Development, pages_break_only_before_a_left_box_and_nothing_runs_past_the_foot) {
    const GeneratedBetList b = bets_of(13, 40);
    RecordingSurface rec;
    sviluppo(rec, DevelopmentInput{BettingWindow::Football, &b, 1, 40, "1,00", "0,00", "Coppa"}, false, untranslated);
    // Without several pages the checks on page breaks would pass with nothing to test.
    ASSERT_GT(pages_of(rec), 2);
    expect_inside_page(rec);
    const auto headings = texts_starting(rec, "Scommessa n.");
    ASSERT_EQ(headings.size(), 40u);
    // The index starts at 0, so an even k is a left box. A break at an odd k would tear a pair
    // apart, leaving its left box on the page before.
    for (std::size_t k = 1; k < headings.size(); ++k)
        if (headings[k].page != headings[k - 1].page) EXPECT_EQ(k % 2, 0u) << "bet " << k + 1 << " opens a page";
    // Further pages carry the plain title.
    for (const TextOp& t : texts_starting(rec, "Sviluppo Scommesse")) EXPECT_GT(t.page, 1);
    // The first page's title starts with "Sistema:" because a name was given, so this prefix finds
    // the titles of the later pages and their count is one less than the pages.
    EXPECT_EQ(texts_starting(rec, "Sviluppo Scommesse").size(), static_cast<std::size_t>(pages_of(rec) - 1));
}

// Both ends of the range are clipped to the list: 0 to 9 over three bets prints bets 1 to 3, and
// the result counts the bets printed, not the bets asked for.
TEST(Development, a_range_beyond_the_list_prints_only_existing_bets) {
    const GeneratedBetList b = bets_of(2, 3);
    RecordingSurface rec;
    EXPECT_EQ(sviluppo(rec, DevelopmentInput{BettingWindow::F1, &b, 0, 9, "1,00", "0", ""}, false, untranslated), 3);
    EXPECT_EQ(texts_starting(rec, "Scommessa n. ").front().text.substr(0, 14), "Scommessa n. 1");
}

// ---- blocks ------------------------------------------------------------------------------

namespace {

// The two lookups return different dates and log their calls, so a test can tell both which one
// was asked and whose answer reached the page.
struct FakeDates : MatchDateLookup {
    std::vector<std::string> calls;
    std::string league_date(const std::string& label, const std::string&) override {
        calls.push_back("league " + label);
        return "01/01/2020";
    }
    std::string cup_date(const std::string& label, const std::string&) override {
        calls.push_back("cup " + label);
        return "02/02/2020";
    }
};

}  // namespace

// The comparison is case-sensitive and covers ten characters. "World Cup " with its final blank is
// a cup and "World Cup" is not, while "Coppa Italia Lega Pro" is recognised by "Coppa Ital".
TEST(MatchBlock, cup_labels_take_the_cup_lookup_by_their_first_ten_characters) {
    struct Case {
        const char* label;
        bool cup;
    } cases[] = {
        {"C. Uefa", true},          {"c. uefa", false},         {"C.Uefa", false},
        {"World Cup ", true},       {"World Cup", false},       {"Champ. L.", true},
        {"Europa League", true},    {"Coppa Italia Lega Pro", true}, {"Rom - Liga I", false},
        {"Ita - A", false},         {"Amichevoli", true},       {"Euro Quali", true},
        {"Intertoto", true},        {"C. Italia", true},        {"Coppa del ", false},
        {"", false},
    };
    RecordingSurface rec;
    intestazione_licenza(rec, true);
    const BoxMetrics m = BoxMetrics::measure(rec);
    for (const Case& c : cases) {
        EXPECT_EQ(is_cup_label(c.label), c.cup) << '"' << c.label << '"';
        FakeDates dates;
        // The surface is reused for all labels, so it is emptied before each block; otherwise
        // dates from earlier labels would be counted below.
        rec.clear();
        print_match_block(rec, m, BlockInput{"Milan-Inter", c.label, {3}}, 1, 5, 20, &dates, untranslated);
        // One block asks for one date, and the label is handed over unshortened even though its
        // first ten characters decide the lookup.
        ASSERT_EQ(dates.calls.size(), 1u);
        EXPECT_EQ(dates.calls[0], std::string(c.cup ? "cup " : "league ") + c.label);
        EXPECT_EQ(texts_starting(rec, c.cup ? "02/02/2020" : "01/01/2020").size(), 1u);
    }
}

TEST(MatchBlock, height_set_by_the_most_events_and_driver_events_in_plain_type) {
    RecordingSurface rec;
    intestazione_licenza(rec, true);
    const BoxMetrics m = BoxMetrics::measure(rec);
    rec.clear();
    // The block is given room for two events although its list holds three codes, so the height is
    // 2 + 4 rows of 1.25 text heights. A block with fewer events keeps the same height as its
    // neighbours. A null date lookup is accepted and leaves the date empty.
    const double bottom = print_match_block(rec, m, BlockInput{"Milan-Inter", "Ita - A", {3, 0, 5}}, 2, 5, 20, nullptr,
                                            untranslated);
    EXPECT_DOUBLE_EQ(bottom, 20 + 6 * 1.25 * m.h);
    std::vector<std::string> texts;
    for (const auto& t : rec.texts()) texts.push_back(t.text);
    // The events stop at the first code 0; an empty date prints nothing.
    EXPECT_EQ(texts, (std::vector<std::string>{"Ita - A", "Milan-Inter", "Tipologia", "Evento", "R.F.(90°)", "1"}));
    for (const auto& l : rec.lines()) EXPECT_LE(std::max(l.y1, l.y2), bottom + 1e-9);

    rec.clear();
    // A driver block has three fixed rows where a match block has four, so room for four events
    // gives 4 + 3 = 7 rows.
    const double driver_bottom = print_driver_block(rec, m, BlockInput{"Rossi - Ferrari", "3", {4, 7}}, 4, 5, 20,
                                                    untranslated);
    EXPECT_DOUBLE_EQ(driver_bottom, 20 + 7 * 1.25 * m.h);
    const auto t = rec.texts();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[3].text, "Class.");
    EXPECT_EQ(t[4].text, "Pole Posit.");
    // The text just before the events is still bold, the events are plain, and bold is on again at
    // the end. A caller that prints after the block relies on that restored state.
    EXPECT_TRUE(t[2].font.bold);
    EXPECT_FALSE(t[3].font.bold);
    EXPECT_FALSE(t[4].font.bold);
    EXPECT_TRUE(rec.font_bold());
}

// ---- summary -------------------------------------------------------------------------------

namespace {

// The input keeps a pointer to b, so b must outlive it. The number of bets is passed as a text of
// its own and need not agree with the list.
SummaryInput summary_of(const GeneratedBetList& b, const char* bets) {
    SummaryInput in;
    in.bets = &b;
    // Two events per match, as bets_of creates them.
    in.lbleventisel = std::to_string(b.matches.size() * 2);
    in.lblpartsel = std::to_string(b.matches.size());
    in.lblscomgen = bets;
    in.bonus_text = "0";
    in.tax_text = "0";
    in.total_tag = in.total_caption = "10,00";
    in.lblvinmin = in.lblvinmax = "7,00";
    in.lblresamin = in.lblresamax = "0,00%";
    in.unit_stake_text = "2,00";
    // Labels follow match order, so "L2" on the page identifies the block of match 2 wherever
    // sorting has put it.
    for (std::size_t j = 1; j <= b.matches.size(); ++j) in.block_labels.push_back("L" + std::to_string(j));
    return in;
}

}  // namespace

// The plan is made from the input texts, without a surface. The text "1" for the bets selects the
// singular title and sets one_bet, although the list b holds four bets.
TEST(Summary, titles_and_totals_texts) {
    GeneratedBetList b = bets_of(2, 4);
    struct Case {
        BettingWindow w;
        const char* name;
        const char* bets;
        const char* bonus;
        const char* tax;
        bool filtered;
        // The empty third box is a filler: it is not compared as a whole, and two of its lines are
        // checked separately at the end of the loop.
        SummaryPlan expected;
    } cases[] = {
        {BettingWindow::Football, "", "1", "0", "0", false,
         {"<Riepilogo Scommessa>",
          {{"<Eventi Selezionati>", "4"}, {"<Partite in Gioco>", "2"}, {"Bonus", "..."}},
          {{"<Scommesse Generate>", "1"}, {"<Importo Scommesse>", "€ 10,00"}, {"<Tassa sulla Puntata>", "..."},
           {"<Totale da Pagare>", "€ 10,00"}},
          {},
          true,
          {}}},
        {BettingWindow::Football, "Coppa", "24", "0,00", "4", true,
         {"<Sistema:> Coppa - <Riepilogo Scommesse>",
          {{"<Eventi Selezionati>", "4"}, {"<Partite in Gioco>", "2"}, {"Bonus", "0,00%"}},
          {{"<Scommesse Filtrate>", "24"}, {"<Importo Scommesse>", "€ 10,00"}, {"<Tassa sulla Puntata>", "4%"},
           {"<Totale da Pagare>", "€ 10,00"}},
          {},
          false,
          {}}},
        {BettingWindow::F1, "Coppa", "24", "5", "0", false,
         {"<Riepilogo Scommesse>",
          {{"<Eventi Selezionati>", "4"}, {"<Piloti in gioco>", "2"}, {"Bonus", "5%"}},
          {{"<Scommesse Generate>", "24"}, {"<Importo Scommesse>", "€ 10,00"}, {"<Tassa sulla Puntata>", "..."},
           {"<Totale da Pagare>", "€ 10,00"}},
          {},
          false,
          {}}},
    };
    for (const Case& c : cases) {
        SummaryInput in = summary_of(b, c.bets);
        in.window = c.w;
        in.system_name = c.name;
        // The text itself decides how a rate is shown: "0" becomes dots, but "0,00" is printed as
        // "0,00%". The tax goes the same way, with "0" as dots and "4" as "4%".
        in.bonus_text = c.bonus;
        in.tax_text = c.tax;
        in.filtered = c.filtered;
        const SummaryPlan p = plan_summary(in, shout);
        EXPECT_EQ(p.title, c.expected.title);
        EXPECT_EQ(p.box1, c.expected.box1);
        EXPECT_EQ(p.box2, c.expected.box2);
        EXPECT_EQ(p.one_bet, c.expected.one_bet);
        EXPECT_EQ(p.box3[0], "<Vincita Minima>");
        EXPECT_EQ(p.box3[2], "<Resa> 0,00%");
    }
}

TEST(Summary, one_bet_prints_its_bet_below_in_the_same_document) {
    GeneratedBetList b = bets_of(3, 1);
    SummaryInput in = summary_of(b, "1");
    in.filtered = true;  // a filter that kept one bet: still no link conditions
    // Real link tables are supplied so that the missing link section below is due to the single
    // bet and not to absent data.
    auto links = std::make_unique<qd::betting::LinkConditionTables>();
    in.links = links.get();
    RecordingSurface rec;
    {
        // The inner block destroys the job before the counters are read. They therefore also show
        // that the destructor, running after end_doc, neither ends the document again nor kills
        // it.
        qd::print::PrintJob job(rec);
        riepilogo_sc(rec, in, untranslated);
        job.end_doc();
    }
    EXPECT_EQ(rec.documents_ended(), 1);
    EXPECT_EQ(rec.documents_killed(), 0);
    // The summary and its bet share one page: the development title must lie below the summary
    // title, and no second page may be opened.
    EXPECT_EQ(pages_of(rec), 1);
    const auto dev = texts_starting(rec, "Sviluppo Scommessa");
    ASSERT_EQ(dev.size(), 1u);
    const auto summary = texts_starting(rec, "Riepilogo Scommessa");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_GT(dev[0].y, summary[0].y + 5);
    EXPECT_EQ(texts_starting(rec, "Scommessa n. 1   -   Importo € 2,00").size(), 1u);
    // With a single bet the match blocks are left out too, since the development below already
    // lists the matches.
    EXPECT_TRUE(texts_starting(rec, "L1").empty());
    EXPECT_TRUE(texts_starting(rec, "--------------- Quadri").empty());
    // Values end at their boxes' right edges.
    const double X = rec.scale_width() / 2 - 47;
    const auto bonus = texts_starting(rec, "...");
    ASSERT_FALSE(bonus.empty());
    // The bonus text "0" is printed as dots. It is the first such text on the page, so the first
    // result is the value in the first box, right-aligned at 24.75 units from the box's left edge
    // X.
    EXPECT_NEAR(bonus[0].x + bonus[0].width, X + 24.75, 1e-9);
}

TEST(Summary, blocks_by_ascending_schedule_code_in_bands_of_three) {
    // The codes sort as numbers with the missing one first: -1, 17, 230 and 450, which are matches
    // 2, 3, 4 and 1. The first three fill a band and L1 opens the next one under L2.
    GeneratedBetList b = bets_of(4, 4, {"450", "...", "17", "230"});
    RecordingSurface rec;
    riepilogo_sc(rec, summary_of(b, "4"), untranslated);
    std::vector<TextOp> labels;
    for (const TextOp& t : rec.texts())
        if (t.text.size() == 2 && t.text[0] == 'L') labels.push_back(t);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].text, "L2");
    EXPECT_EQ(labels[1].text, "L3");
    EXPECT_EQ(labels[2].text, "L4");
    EXPECT_EQ(labels[3].text, "L1");
    EXPECT_DOUBLE_EQ(labels[0].y, labels[2].y);
    EXPECT_NEAR(labels[3].x, labels[0].x, 1e-9);
    RecordingSurface probe;
    intestazione_licenza(probe, true);
    const BoxMetrics m = BoxMetrics::measure(probe);
    // The distance between bands is the block height, two events plus four fixed rows, and a gap
    // of one unit.
    EXPECT_NEAR(labels[3].y - labels[0].y, (2 + 4) * 1.25 * m.h + 1, 1e-9);
}

// Thirteen matches make four full bands and a fifth with one block, so a last band that is not
// full is covered as well.
TEST(Summary, no_band_crosses_the_foot_and_no_page_holds_only_its_header) {
    for (int most : {1, 4, 10}) {
        for (BettingWindow w : {BettingWindow::Football, BettingWindow::F1}) {
            GeneratedBetList b = bets_of(13, 2);
            // Changing this field alone makes the blocks taller without adding events, because the
            // height follows the largest event count and not each match's own list.
            b.most_match_events = most;
            SummaryInput in = summary_of(b, "2");
            in.window = w;
            RecordingSurface rec;
            riepilogo_sc(rec, in, untranslated);
            expect_inside_page(rec);
            std::set<int> pages_with_blocks;
            int blocks = 0;
            for (const TextOp& t : rec.texts())
                if (t.text.size() >= 2 && t.text[0] == 'L' && std::isdigit(static_cast<unsigned char>(t.text[1]))) {
                    pages_with_blocks.insert(t.page);
                    ++blocks;
                }
            EXPECT_EQ(blocks, 13);
            // The first page may hold the totals without a block, but each later page must have at
            // least one; a break made after the last block would leave a page with its header
            // alone.
            for (int p = 2; p <= pages_of(rec); ++p) EXPECT_TRUE(pages_with_blocks.count(p)) << "page " << p;
            // The tallest blocks must overflow the first page; otherwise the page loop above would
            // have nothing to check.
            if (most == 10) EXPECT_GT(pages_of(rec), 1);
        }
    }
}

// ---- link conditions -----------------------------------------------------------------

TEST(LinkConditions, box_rows_stay_level_with_their_match_under_equal_codes) {
    // Four matches without schedule codes: the order the sort leaves them in
    // must be the same in the match column and in every box.
    GeneratedBetList b = bets_of(5, 3, {"...", "...", "...", "...", "..."});
    auto links = std::make_unique<qd::betting::LinkConditionTables>();
    // The reset comes first because it would otherwise undo the conditions set below.
    qd::betting::reset_system_conditions(*links);
    // Element 0 holds the number of links and element 1 the number of AND boxes of link 1, here
    // five. Five boxes need two rows on the page, so the match column is printed twice.
    links->link_panel_counts[0] = 1;
    links->link_panel_counts[1] = 5;
    links->link_hold_range[1] = {1, 2};
    // Indexed by match number from 1, with element 0 as padding. Codes 3, 4, 5 and 19 show as 1,
    // X, 2 and GG, and 0 shows as dots, so each match has a value that no other match shares.
    const int events[] = {0, 3, 4, 5, 19, 0};  // match 5 has none
    // The five boxes get the same events, so a cell's expected value depends on its match alone
    // and one table serves for all of them.
    for (int k = 1; k <= 5; ++k)
        for (int i = 1; i <= 5; ++i) links->and_panel_events[1][static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(events[i]);
    // Box 1 admits 1 and 2, which appear as "1,2". The other boxes get no counts, so their lists
    // stay empty after the colon.
    links->admitted_hit_counts[1][1][1] = 1;
    links->admitted_hit_counts[1][1][2] = 2;
    links->admitted_hit_counts[1][1][3] = 40;  // kept, not listed
    links->admitted_run_lengths[1][1][0] = 0;
    links->admitted_link_totals(1) = 1;
    RecordingSurface rec;
    intestazione_licenza(rec, true);
    stampa_andlink_sc(rec, BettingWindow::Football, b, *links, untranslated);
    EXPECT_EQ(rec.texts().back().page, 2);  // always a page of its own

    // The key is an exact y, which works because the cells of a row must be drawn at the very same
    // height as the match. A box row that drifted would find no key and be missed by the final
    // count.
    std::map<double, std::string> match_at;  // y of a match cell -> match
    std::map<std::string, int> rows_of_match;
    for (const TextOp& t : rec.texts())
        if (t.text.rfind("Home", 0) == 0) match_at[t.y] = t.text;
    // Ten different heights mean that none of the two times five match rows overwrote another in
    // the map.
    ASSERT_EQ(match_at.size(), 10u);  // two box rows of five matches
    const std::map<std::string, std::string> value_of = {
        {"Home1-Away1", "1"}, {"Home2-Away2", "X"}, {"Home3-Away3", "2"}, {"Home4-Away4", "GG"}, {"Home5-Away5", "..."}};
    int checked = 0;
    for (const TextOp& t : rec.texts()) {
        if (t.page != 2 || !match_at.count(t.y) || t.text.rfind("Home", 0) == 0) continue;
        // Type cells stand level with the matches too, but three of the matches share the same
        // type, so they cannot show a mix-up and are skipped.
        if (t.text == " . . . " || t.text == "R.F.(90°)" || t.text == "GG/NG") continue;  // type cells
        EXPECT_EQ(t.text, value_of.at(match_at[t.y])) << t.y;
        ++checked;
    }
    // Five boxes with five matches each. The count is needed because cells that are not level with
    // a match are skipped silently by the loop.
    EXPECT_EQ(checked, 25);
    EXPECT_EQ(texts_starting(rec, "AND N. 1").at(0).text, "AND N. 1");
    EXPECT_EQ(texts_starting(rec, "AND N. 1  Ammessi:").at(0).text, "AND N. 1  Ammessi: 1,2");
    EXPECT_EQ(texts_starting(rec, "AND N. 2  Ammessi:").at(0).text, "AND N. 2  Ammessi: ");
    EXPECT_EQ(texts_starting(rec, "Consecutivi:").at(0).text, "Consecutivi: 0");
    EXPECT_EQ(texts_starting(rec, "Quadri AND ammessi").at(0).text, "Quadri AND ammessi per il Link n. 1 da 1 a 2");
    const auto all = rec.texts();
    // The value is recorded as a text of its own right after the label, so the next entry is the
    // total. Printing anything between the two would break this pairing.
    const auto label = std::find_if(all.begin(), all.end(), [](const TextOp& t) { return t.text == "Totale Link Ammessi: "; });
    ASSERT_NE(label, all.end());
    EXPECT_EQ(std::next(label)->text, "1");
    EXPECT_EQ(std::next(label)->font.size, 10);
}

TEST(LinkConditions, formula1_events_show_whole_in_either_language) {
    // Four drivers, each with one of the four Formula 1 events in the box.
    GeneratedBetList b = bets_of(4, 3);
    auto links = std::make_unique<qd::betting::LinkConditionTables>();
    qd::betting::reset_system_conditions(*links);
    links->link_panel_counts[0] = 1;
    links->link_panel_counts[1] = 1;
    links->link_hold_range[1] = {1, 1};
    // Matches 1 to 4 get event codes 4 to 7, one each, so the four Formula 1 events appear
    // together in a single box.
    for (int i = 1; i <= 4; ++i)
        links->and_panel_events[1][1][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(3 + i);
    const std::map<std::string, std::string> english = {{"Classificato", "Classified"},
                                                        {"Non Classificato", "Not Classified"},
                                                        {"Vincente GP", "GP Winner"},
                                                        {"Pole Position", "Pole Position"}};
    // A text that is not in the map comes back unchanged. The lambda holds the map by reference,
    // so the map must outlive the translator.
    const Translator to_english = [&english](const std::string& s) {
        const auto it = english.find(s);
        return it == english.end() ? s : it->second;
    };
    for (const Translator& t : {Translator(untranslated), to_english}) {
        RecordingSurface rec;
        intestazione_licenza(rec, true);
        stampa_andlink_sc(rec, BettingWindow::F1, b, *links, t);
        std::set<std::string> printed;
        for (const TextOp& op : rec.texts()) {
            // A text shortened to fit its cell carries the cut mark. The search covers the whole
            // print, so a shortened name or caption fails as well as an event.
            EXPECT_EQ(op.text.find(qd::print::kCutMark), std::string::npos) << "cut: " << op.text;
            printed.insert(op.text);
        }
        for (const char* event : {"Classificato", "Non Classificato", "Vincente GP", "Pole Position"})
            EXPECT_TRUE(printed.count(t(event))) << t(event) << " is not printed whole";
    }
}

// The link tables are attached in both runs, so the filtered flag alone decides whether the
// section appears. It adds a second page but no second document.
TEST(LinkConditions, summary_of_a_filtered_system_adds_them_to_its_document) {
    GeneratedBetList b = bets_of(3, 5);
    auto links = std::make_unique<qd::betting::LinkConditionTables>();
    qd::betting::reset_system_conditions(*links);
    SummaryInput in = summary_of(b, "5");
    in.links = links.get();
    for (bool filtered : {false, true}) {
        in.filtered = filtered;
        RecordingSurface rec;
        {
            qd::print::PrintJob job(rec);
            riepilogo_sc(rec, in, untranslated);
            job.end_doc();
        }
        EXPECT_EQ(rec.documents_ended(), 1);
        EXPECT_EQ(texts_starting(rec, "--------------- Quadri And/Link").size(), filtered ? 1u : 0u);
        EXPECT_EQ(pages_of(rec), filtered ? 2 : 1);
    }
}

// ---- Formula 1 decomposition development ------------------------------------------------

namespace {

// The vector has k + 1 slots because slot 0 holds the bet's stake and total odds, not a row. The
// stake counts ten-thousandths: 10500 is the 1,05 seen in the headings. Rows take the codes
// first_code + 1 to first_code + k.
std::vector<F1DecompositionSlot> f1_bet(int k, int first_code, float odds) {
    std::vector<F1DecompositionSlot> slots(static_cast<std::size_t>(k) + 1);
    slots[0].total_odds = odds;
    slots[0].stake = qd::betting::BetStake::of(10'500);
    for (int r = 1; r <= k; ++r) {
        auto& s = slots[static_cast<std::size_t>(r)];
        s.code = std::to_string(first_code + r);
        s.driver = "Pilota" + std::to_string(first_code + r);
        s.event = "Class.";
        s.odds = "1,50";
    }
    return slots;
}

F1DevelopmentInput f1_input(const F1DecompositionBets& bets) {
    F1DevelopmentInput in;
    in.bets = &bets;
    in.ticked[0] = in.ticked[1] = true;
    // Elements 0 and 1 hold the bet counts of the pairs and triples, and element 12 holds the
    // total over the groups. Groups that were not developed keep the dotted text.
    in.lblint.fill(". . . . . .");
    in.lblint[0] = std::to_string(bets.tables[0].size());
    in.lblint[1] = std::to_string(bets.tables[1].size());
    in.lblint[12] = std::to_string(bets.tables[0].size() + bets.tables[1].size());
    // The filtered counts start equal to the full ones, so a test that turns the filter on has to
    // set its own counts and the upper end of the range.
    in.lblfiltrate = in.lblint;
    in.from = "1";
    in.to = in.lblint[12];
    in.frame2_tag = "3";
    in.bonus_text = "10";
    in.tax_text = "5";
    return in;
}

}  // namespace

TEST(F1Development, integral_numbers_bets_through_the_groups_and_pages) {
    F1DecompositionBets bets;
    // Steps of ten keep the codes of the pairs apart: bet i + 1 has codes 10 * i + 1 and 10 * i +
    // 2, so a printed driver can be traced back to its bet.
    for (int i = 0; i < 30; ++i) bets.tables[0].push_back(f1_bet(2, 10 * i, 2.0f));
    bets.tables[1].push_back(f1_bet(3, 500, 4.0f));
    RecordingSurface rec;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    F1DevelopmentInput in = f1_input(bets);
    in.progress = [&](std::int64_t v, std::int64_t max) { progress.emplace_back(v, max); };
    EXPECT_EQ(print_f1_development(rec, in, untranslated), 31);
    const auto headings = texts_starting(rec, "Scommessa n.");
    ASSERT_EQ(headings.size(), 31u);
    // The heading shows the stake with its tax, 1,05, while the win is worked out from the net
    // 1,00.
    EXPECT_EQ(headings[0].text, "Scommessa n. 1   -   Importo € 1,05");
    // The number runs on through the groups: the one triple is bet 31, not bet 1 of its group.
    EXPECT_EQ(headings[30].text, "Scommessa n. 31   -   Importo € 1,05");
    EXPECT_EQ(texts_starting(rec, "Sviluppo in Gruppi da").size(), 2u);
    EXPECT_EQ(texts_starting(rec, "Sviluppo in Gruppi da 3   -   Numero Scommesse: 1").size(), 1u);
    // Win: stake net of the 5% tax (1) x odds 2, bonus 10%.
    EXPECT_EQ(texts_starting(rec, "Vincita €")[0].text, "Vincita € 2,20");
    const int pages = pages_of(rec);
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        // This is a prefix search, and "Pagina n. 1" would also match page 10. The print has to
        // stay below ten pages for the count of one to hold.
        const auto numbers = texts_starting(rec, "Pagina n. " + std::to_string(p));
        ASSERT_EQ(numbers.size(), 1u) << p;
        EXPECT_EQ(numbers[0].page, p);
        EXPECT_DOUBLE_EQ(numbers[0].y, rec.scale_height() - 2);
    }
    // Rows by ascending code within a box: codes 1, 2 for the first pair.
    EXPECT_EQ(texts_starting(rec, "0001")[0].y < texts_starting(rec, "0002")[0].y, true);
    // Progress is reported once per bet, and both numbers belong to the current group: the bar
    // runs from 1 to 30 for the pairs, then starts again at 1 of 1 for the triple.
    ASSERT_EQ(progress.size(), 31u);
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>{1, 1}));
    EXPECT_EQ(progress.front(), (std::pair<std::int64_t, std::int64_t>{1, 30}));
}

TEST(F1Development, range_filter_progress_and_unreadable_bets) {
    F1DecompositionBets bets;
    for (int i = 0; i < 3; ++i) bets.tables[0].push_back(f1_bet(2, 10 * i, 2.0f));
    bets.tables[1].push_back(f1_bet(3, 500, 4.0f));
    // Slots 0 and 1 survive, so the bet still has its stake, its odds and its first row; rows 2
    // and 3 are gone.
    bets.tables[1][0].resize(2);  // a bet whose last rows cannot be read
    // From 2 to 3: bet 2 takes the left box, bet 3 the right one.
    {
        F1DevelopmentInput in = f1_input(bets);
        in.from = "2";
        in.to = "3";
        RecordingSurface rec;
        EXPECT_EQ(print_f1_development(rec, in, untranslated), 2);
        const auto h = texts_starting(rec, "Scommessa n.");
        ASSERT_EQ(h.size(), 2u);
        EXPECT_LT(h[0].x, h[1].x);
        EXPECT_DOUBLE_EQ(h[0].y, h[1].y);
    }
    // Filtered: kept bets 3 of the pairs and 1 of the triples, numbered 1 and 2;
    // the bar's maximum is each group's kept count.
    {
        // The lists hold bet numbers counted from 1 within their own group, so 3 is the last of
        // the three pairs.
        bets.filtered[0] = {3};
        bets.filtered[1] = {1};
        F1DevelopmentInput in = f1_input(bets);
        in.filtered = true;
        in.lblfiltrate[0] = "1";
        in.lblfiltrate[1] = "1";
        in.lblfiltrate[12] = "2";
        // With the filter on, the range counts kept bets. f1_input had set the end to 4, the
        // number before filtering.
        in.to = "2";
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        in.progress = [&](std::int64_t v, std::int64_t max) { progress.emplace_back(v, max); };
        RecordingSurface rec;
        EXPECT_EQ(print_f1_development(rec, in, untranslated), 2);
        EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 1}, {1, 1}}));
        EXPECT_EQ(texts_starting(rec, "Sviluppo Scommesse - Totale Scommesse: 2").size(), 1u);
        // Bet 3 of the pairs was built from first code 20, which gives drivers 21 and 22.
        EXPECT_EQ(texts_starting(rec, "Pilota21").size(), 1u);  // bet 3 of the pairs
        // The unreadable rows of the second bet print " . . . ", not the first bet's values.
        EXPECT_EQ(texts_starting(rec, "Pilota22").size(), 1u);
        EXPECT_EQ(texts_starting(rec, "Pilota501").size(), 1u);
        // The search starts at the first dot because the decomposition box trims the leading blank
        // of its cells.
        EXPECT_EQ(texts_starting(rec, ". . .").size(), 8u);  // 2 rows x code, driver, event, odds
        // The win does not depend on the lost rows: it comes from slot 0, which is still there, so
        // it must be a number and not dots.
        EXPECT_EQ(texts_starting(rec, "Vincita € . . .").size() + texts_starting(rec, "Vincita €  . . .").size(), 0u);
    }
}

TEST(F1Development, page_break_room_and_its_page_title) {
    RecordingSurface rec;
    intestazione_licenza(rec, true);
    rec.set_font_size(8);
    const double h = rec.text_height("A");
    // Near the top there is ample room, and the result 0 says that no page was begun. On a break
    // the function returns the y at which printing goes on, which is why the later check asks for
    // a value above 0.
    rec.set_current_y(5);
    EXPECT_EQ(controllo_finepag(rec, h, 0, untranslated), 0);
    EXPECT_EQ(pages_of(rec), 1);
    // Exactly the room of the next box left: a page begins.
    rec.set_current_y(static_cast<float>(rec.scale_height() - (1.25 * h + 1.25 * h * 11 + 10)));
    const double top = controllo_finepag(rec, h, 11, untranslated);
    EXPECT_GT(top, 0);
    EXPECT_EQ(texts_starting(rec, "Pagina n. 2").size(), 1u);
    EXPECT_EQ(texts_starting(rec, "Sviluppo Scommesse").back().page, 2);
}
