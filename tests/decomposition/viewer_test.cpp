// Development viewer navigation, print panel, printout choice and the
// filter / notice commands of a decomposition window.
#include <gtest/gtest.h>

#include "betting/link_conditions.h"
#include "decomposition/filter_commands.h"
#include "decomposition/viewer.h"

using namespace qd::decomposition;

namespace {

// A window of n rows with the given groups ticked; the counts only (the
// integral viewer reads table rows by number).
DecompositionModel window(int n, std::initializer_list<int> ticked_k) {
    // The event count goes in as text before the group counts are worked out, and the ticked
    // totals are summed last because they depend on both the counts and the ticks.
    DecompositionModel m;
    m.frame2_tag = std::to_string(n);
    m.calcolo_gruppi_int();
    // Groups are stored from the pairs up, so the group of k sits at index k - 2: pairs at 0, the
    // group of 13 at 11.
    for (int k : ticked_k) m.groups[static_cast<std::size_t>(k - 2)].ticked = true;
    m.sum_ticked_totals();
    return m;
}

}  // namespace

// From 20 events there are 190 pairs, 1140 triples and 4845 fours. With all three ticked the fours
// run from 190 + 1140 + 1 = 1331 to 1330 + 4845 = 6175; with the triples unticked they run from
// 191 to 5035.
TEST(Viewer, running_numbers_continue_across_the_ticked_groups) {
    struct Case {
        std::initializer_list<int> ticked;
        int k;
        std::int64_t first, last;
    } cases[] = {
        {{2, 3, 4}, 4, 1331, 6175},
        {{2, 4}, 4, 191, 5035},   // the unticked group of 3 adds nothing
        {{2, 4}, 2, 1, 190},
        {{3}, 3, 1, 1140},
    };
    for (const Case& c : cases) {
        DecompositionModel m = window(20, c.ticked);
        ViewerState v;
        ViewerSources src;
        ASSERT_TRUE(cmdsviluppo_Click(v, m, src, 0));
        EXPECT_EQ(v.running, 1);
        cmdtipovis_Click(v, m, src, c.k - 2);
        EXPECT_EQ(v.running, c.first);
        while (v.avanti_enabled) Cmdavantivideo_Click(v, m, src);
        EXPECT_EQ(v.running, c.last);
        // The position counts within the group while the running number counts across groups, so
        // the last four is position 4845 even when its running number is 6175.
        EXPECT_EQ(v.position, m.groups[static_cast<std::size_t>(c.k - 2)].count);
    }
}

TEST(Viewer, buttons_at_the_group_ends) {
    // The 78 pairs of 13 events come first, which makes the single bet of the group of 13 number
    // 79.
    DecompositionModel m = window(13, {2, 13});
    ViewerState v;
    ViewerSources src;
    ASSERT_TRUE(cmdsviluppo_Click(v, m, src, 0));
    EXPECT_TRUE(v.avanti_enabled);
    EXPECT_FALSE(v.indietro_enabled);
    Cmdavantivideo_Click(v, m, src);
    EXPECT_TRUE(v.indietro_enabled);
    cmdindietrovideo_Click(v, m, src);
    EXPECT_EQ(v.position, 1);
    EXPECT_FALSE(v.indietro_enabled);
    EXPECT_TRUE(v.avanti_enabled);
    cmdindietrovideo_Click(v, m, src);  // nothing before the first bet
    EXPECT_EQ(v.position, 1);
    cmdtipovis_Click(v, m, src, 11);    // the group of 13 holds one bet
    EXPECT_EQ(v.running, 79);
    EXPECT_FALSE(v.avanti_enabled);
    EXPECT_FALSE(v.indietro_enabled);
    // The handler is called directly although its button is off, so the bound has to be held by
    // the handler as well as by the button.
    Cmdavantivideo_Click(v, m, src);
    EXPECT_EQ(v.running, 79) << "stepping never leaves the group";
}

// 32767 is the largest signed 16-bit value, so position, row and running number must all be held
// in something wider.
TEST(Viewer, bets_beyond_32767_of_a_group_are_reached) {
    DecompositionModel m = window(20, {6});  // 38,760 bets
    ViewerState v;
    ViewerSources src;
    ASSERT_TRUE(cmdsviluppo_Click(v, m, src, 0));
    // The state is placed just below the limit instead of being stepped there. The row is not set,
    // so the step must derive it and cannot merely add one to the old row.
    v.running = 32767;
    v.position = 32767;
    Cmdavantivideo_Click(v, m, src);
    EXPECT_EQ(v.position, 32768);
    EXPECT_EQ(v.row, 32768u);
    EXPECT_EQ(v.running, 32768);
}

TEST(Viewer, filtered_opening_starts_on_the_first_ticked_group_with_kept_bets) {
    DecompositionModel m = window(6, {2, 3});
    // Under a stabilisation the group of 2 stays ticked with no kept bet.
    m.groups[0].lblfiltrate = "0";
    m.groups[1].lblfiltrate = "2";
    // The kept bets are listed by their row in the group's table. The viewer therefore shows rows
    // 4 and 17, while the running number counts places in the list, starting from 1.
    m.filtered_bet_lists[1] = {4, 17};
    m.sum_ticked_totals();
    ViewerState v;
    ViewerSources src;
    src.lblscomgen = "2";
    ASSERT_TRUE(cmdsviluppo_Click(v, m, src, 1));
    EXPECT_EQ(v.shown_k, 3);
    EXPECT_EQ(v.row, 4u);
    EXPECT_EQ(v.running, 1);
    EXPECT_TRUE(v.avanti_enabled);
    Cmdavantivideo_Click(v, m, src);
    EXPECT_EQ(v.row, 17u);
    EXPECT_FALSE(v.avanti_enabled);
    // A ticked group with no kept bet gets no group button, so the user cannot switch to an empty
    // group.
    EXPECT_FALSE(m.groups[0].cmdtipovis);
    EXPECT_TRUE(m.groups[1].cmdtipovis);
}

TEST(Viewer, empty_developments_open_nothing_and_reduced_counts_from_one) {
    // With no group ticked, each of the three developments (0 integral, 1 filtered, 2 reduced)
    // must refuse to open and leave the viewer hidden.
    DecompositionModel m = window(6, {});
    ViewerState v;
    ViewerSources src;
    EXPECT_FALSE(cmdsviluppo_Click(v, m, src, 0));
    EXPECT_FALSE(cmdsviluppo_Click(v, m, src, 1));
    EXPECT_FALSE(cmdsviluppo_Click(v, m, src, 2));
    EXPECT_FALSE(v.visible);

    // The ticked pairs and triples hold 15 + 20 = 35 bets, yet the reduced fours are numbered from
    // 1 and not from 36: the ticks play no part in a reduced development.
    DecompositionModel r = window(6, {2, 3});
    r.groups[2].lblridotte = "3";  // the reduced group of 4, unticked
    r.lblridotte12 = "3";
    const std::vector<std::uint32_t> reduced{2, 9, 11};
    // Only the address is stored, so the list must outlive every viewer call that uses these
    // sources.
    src.reduced_bets = &reduced;
    ASSERT_TRUE(cmdsviluppo_Click(v, r, src, 2));
    EXPECT_EQ(v.running, 1);
    EXPECT_EQ(v.row, 2u);
    for (int g = 0; g < 12; ++g) EXPECT_EQ(r.groups[static_cast<std::size_t>(g)].cmdtipovis, g == 2) << g;
    Cmdavantivideo_Click(v, r, src);
    Cmdavantivideo_Click(v, r, src);
    EXPECT_EQ(v.running, 3);
    EXPECT_EQ(v.row, 11u);
    EXPECT_FALSE(v.avanti_enabled);
}

// The upper bound defaults to the size of the development in force: 15 pairs from 6 events, then
// the filtered count. The reduced count wins over the filtered one, which is still set when 4 is
// expected.
TEST(PrintPanel, defaults_range_check_and_printouts) {
    DecompositionModel m = window(6, {2});
    PrintPanel p;
    open_print_panel(p, m);
    EXPECT_EQ(p.txtdalla, "1");
    EXPECT_EQ(p.txtalla, "15");
    m.lblfiltrate12 = "7";
    open_print_panel(p, m);
    EXPECT_EQ(p.txtalla, "7");
    m.lblridotte12 = "4";
    open_print_panel(p, m);
    EXPECT_EQ(p.txtalla, "4");

    // The range matters only to options 1 and 2, which print the development; option 0 prints the
    // summary alone and accepts even 10 to 3. Trailing letters are ignored, so "12abc" counts as
    // 12 and a start of 13 fails against it.
    struct Range {
        const char* from;
        const char* to;
        int option;
        bool valid;
    } ranges[] = {
        {"1", "0", 1, false}, {"1", "0", 2, false}, {"1", "0", 0, true},  // empty development
        {"5", "5", 1, true},  {"10", "3", 0, true}, {"10", "3", 2, false},
        {"1", "12abc", 1, true}, {"13", "12abc", 1, false}, {"", "", 1, true},
    };
    for (const Range& r : ranges) {
        PrintPanel q;
        q.txtdalla = r.from;
        q.txtalla = r.to;
        q.option = r.option;
        EXPECT_EQ(print_range_valid(q), r.valid) << r.from << " " << r.to << " " << r.option;
    }
}

// Option 0 prints the summary, 1 the summary followed by the development, 2 the development alone.
// A reduction takes precedence over links when the development is chosen.
TEST(PrintPanel, development_printed_by_reduction_and_links) {
    // The link counts are program-wide state, so they are cleared before and after the cases to
    // keep tests independent of their order.
    mod_var::reset_system_conditions();
    struct Case {
        const char* reduced;
        int links;
        int option;
        std::vector<Printout> jobs;
    } cases[] = {
        {"", 0, 1, {Printout::Summary, Printout::IntegralDevelopment}},
        {"", 1, 1, {Printout::Summary, Printout::FilteredDevelopment}},
        {"4", 1, 2, {Printout::ReducedDevelopment}},
        {"4", 0, 0, {Printout::Summary}},
    };
    for (const Case& c : cases) {
        DecompositionModel m = window(6, {2});
        m.lblridotte12 = c.reduced;
        qd::betting::link_condition_tables().link_panel_counts[0] = static_cast<std::int16_t>(c.links);
        PrintPanel p;
        p.option = c.option;
        EXPECT_EQ(printouts_for(p, m), c.jobs) << c.reduced << c.links << c.option;
    }
    mod_var::reset_system_conditions();
    PrintPanel p;
    p.visible = true;
    p.option = 2;
    after_print(p);
    EXPECT_FALSE(p.visible);
    EXPECT_EQ(p.option, 1);
}

TEST(Commands, notice_before_the_editor_while_a_reduction_is_shown) {
    NoticeState n;
    EXPECT_EQ(cmdfiltro_step(n, false), FilterCommandStep::OpenEditor);
    EXPECT_FALSE(n.visible);
    EXPECT_EQ(cmdfiltro_step(n, true), FilterCommandStep::ShowNotice);
    EXPECT_EQ(n.tag, "filtro");
    EXPECT_EQ(cmdfiltro_step(n, true), FilterCommandStep::OpenEditor) << "a second click goes ahead";
    EXPECT_TRUE(n.visible);
    EXPECT_EQ(command4_step(n), NoticeResume::Filter);
    // The notice is hidden first so that the next go-ahead comes from check_msg and not from a
    // second click on a visible notice.
    hide_notice(n);
    n.check_msg = true;
    EXPECT_EQ(cmdfiltro_step(n, true), FilterCommandStep::OpenEditor);
    EXPECT_FALSE(reduction_notice_step(n, true, true));
    NoticeState r;
    EXPECT_FALSE(reduction_notice_step(r, false, true));
    // The same arguments gave no notice above, where check_msg was set. The notice shown here also
    // records which command the user's confirmation resumes.
    EXPECT_TRUE(reduction_notice_step(r, true, true));
    EXPECT_EQ(command4_step(r), NoticeResume::Reduction);
    r.tag = "other";
    EXPECT_EQ(command4_step(r), NoticeResume::Nothing);
}

namespace {
// Counts the cancellation requests without changing the model, so the checks below see only what
// the command itself does.
class ReductionHooks : public DecompositionHooks {
public:
    int cancels = 0;
    void cancel_reduction(DecompositionModel&) override { ++cancels; }
};
}  // namespace

TEST(Commands, elimina_filtro_with_and_without_a_reduction) {
    for (const bool reduction : {false, true}) {
        mod_var::reset_system_conditions();
        DecompositionModel m;
        ReductionHooks hooks;
        m.hooks = &hooks;
        for (int r = 0; r < 4; ++r) {
            m.rows[static_cast<std::size_t>(r)].lblquote = "2,00";
            m.rows[static_cast<std::size_t>(r)].load_id = r + 1;
        }
        m.frame2_tag = "4";
        m.cmbScomm_tag = "1,00";
        m.ridimensiona_quote();
        m.calcolo_gruppi_int();
        m.groups[0].ticked = true;
        m.groups[1].enabled = false;
        m.groups[0].lblfiltrate = "3";
        m.filtered_bet_lists[0] = {1, 2, 3};
        m.cmdsviluppo1_enabled = true;
        m.cmdsviluppo2_enabled = reduction;
        m.frame_rid_visible = reduction;
        // Two links are defined beforehand, so the zero expected afterwards shows that the command
        // removed them.
        qd::betting::link_condition_tables().link_panel_counts[0] = 2;
        elimina_filtro(m);
        EXPECT_EQ(defined_links(), 0);
        EXPECT_EQ(m.groups[0].lblfiltrate, "");
        EXPECT_EQ(m.lblfiltrate12, "");
        EXPECT_TRUE(m.filtered_bet_lists[0].empty());
        EXPECT_FALSE(m.cmdsviluppo1_enabled);
        // Four events give 6 pairs, the size of the table when it is rebuilt. With a reduction the
        // table stays empty and the cancel hook is called once instead.
        EXPECT_EQ(m.groups[0].table.size(), reduction ? 0u : 6u) << "developed again only without a reduction";
        EXPECT_TRUE(m.groups[1].enabled) << "no link keeps a group from being ticked";
        EXPECT_EQ(m.label8_0, kGeneratedHeading);
        EXPECT_EQ(hooks.cancels, reduction ? 1 : 0);
    }
    mod_var::reset_system_conditions();
}
