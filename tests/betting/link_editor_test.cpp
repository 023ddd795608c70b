// The link condition editor's core: what confirming stores, how links and
// panels are deleted and drawn back, the cells' state machine, the codes of
// the rows and the pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "betting/event_catalogue.h"
#include "betting/link_editor.h"

namespace qd::betting {
namespace {

using CS = CellState;

// An editor of the given copy whose first `in_play` rows offer the events
// 3 ("1"), 4 ("X") and 19 ("GG") of the football table, loaded and active.
struct Editor {
    // The tables are indexed [link][panel][slot], with links and panels numbered from 1. Slot 0 of
    // link_panel_counts is not a link: it holds the number of links, written by Conta_link.
    LinkConditionTables t;
    LinkEditorState s;
    // Handed to each command as the number of matches in play. A test may raise it after
    // construction, but the rows have been built by then and do not change with it.
    int in_play;

    explicit Editor(int in_play_rows, LinkEditorVariant v = LinkEditorVariant::FootballBetting)
        : s(v), in_play(in_play_rows) {
        // The tables must be reset before editor_load and editor_activate, because both draw the
        // state from them. The rows are also filled first, since drawing a stored panel looks its
        // codes up in the row items.
        reset_system_conditions(t);
        for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
            EditorLine line;
            if (r < in_play) {
                line.home_label = "Home";
                line.away_label = "Away";
                line.caption = editor_item_text(3);
                // A choice is a position in this list, not an event code: choice 0 is no event, 1
                // gives code 3, 2 gives code 4 and 3 gives code 19.
                line.items = {{kNoEventItem, 0}, {editor_item_text(3), 3}, {editor_item_text(4), 4},
                              {editor_item_text(19), 19}};
                // The decomposition copy gets no items through the line, yet its tests pick choice
                // 1 and expect code 3 to be stored. Its entries therefore have to come from
                // row_from_line itself.
                if (v == LinkEditorVariant::FootballDecomposition) line.items.clear();
            } else {
                // Rows past the matches in play are built disabled. Drawing and the header double
                // click are checked against them further down.
                line.enabled = false;
                line.home_label = line.away_label = kClosedRowLabel;
            }
            s.rows[static_cast<std::size_t>(r)] = row_from_line(v, line);
        }
        editor_load(t, s);
        editor_activate(t, s, in_play);
    }
    // Loads and activates again, as a fresh opening over the tables does.
    void reopen() {
        // Neither the tables nor the rows are rebuilt here, so whatever a test put in the tables,
        // and a translator set in the state, survive the reopening. The constructor, by contrast,
        // starts from reset tables.
        editor_load(t, s);
        editor_activate(t, s, in_play);
    }
    void choose(int row, int choice) { set_row_choice(t, s, row, choice, in_play); }
    // A press changes only the state. The tables see it when the panel is confirmed, which is why
    // drawing again from the tables drops it.
    void press(CellRow r, int k) { press_cell(s, r, k); }
    // Builds and confirms a panel: events on `rows`, hit cells admitted.
    void confirm_panel(std::vector<int> rows, std::vector<int> admitted_hits) {
        // Events must be chosen before any cell is pressed: n events offer cells 0..n, and a press
        // on a cell that is not offered does nothing. With rows {0, 3} the count is 2, so hits 0,
        // 1 and 2 can be pressed.
        for (int r : rows) choose(r, 1);
        for (int k : admitted_hits) press(CellRow::Hits, k);
        // The command moves on to the next panel after storing, so two calls in a row fill panels
        // 1 and 2 of the same link.
        command_conferma(t, s, in_play);
    }
    // The bound `last` is included: states(row, 5) returns six cells, 0 to 5.
    std::vector<CS> states(CellRow r, int last) const {
        std::vector<CS> out;
        for (int k = 0; k <= last; ++k) out.push_back(s.cells(r)[static_cast<std::size_t>(k)].state);
        return out;
    }
};

// --- confirming ------------------------------------------------------------

TEST(LinkEditorConfirm, cell_states_become_stored_values_and_flags) {
    // Hits are checked in cell 0 and runs in cell 1, so that a stored value shows which cell it
    // came from. An admitted cell k stores k itself, a kept one (k + 1) * 10, giving 10 for cell 0
    // and 20 for cell 1, and the other two states store 500. The flag is -1 only where the row has
    // an admitted cell; a kept cell alone leaves it 0.
    struct Case {
        const char* name;
        CS hit0, run1;
        std::int16_t stored_hit0, stored_run1;
        std::int16_t hit_flag, run_flag;
    };
    const Case cases[] = {
        {"admitted", CS::Admitted, CS::Admitted, 0, 1, -1, -1},
        {"kept", CS::Kept, CS::Kept, 10, 20, 0, 0},
        {"not admitted", CS::NotAdmitted, CS::NotAdmitted, 500, 500, 0, 0},
        {"unavailable", CS::Unavailable, CS::Unavailable, 500, 500, 0, 0},
        {"admitted hit, kept run", CS::Admitted, CS::Kept, 0, 20, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(3);
        e.choose(0, 1);
        e.choose(1, 2);
        // The states are written directly because a press can never produce Kept, and because two
        // chosen events would make both cells available.
        e.s.hits[0].state = c.hit0;
        e.s.runs[1].state = c.run1;
        // conferma stores the panel without moving on; counting, the hold range and the step to
        // the next panel belong to command_conferma.
        conferma(e.t, e.s, e.in_play);
        EXPECT_EQ(e.t.admitted_hit_counts[1][1][0], c.stored_hit0);
        EXPECT_EQ(e.t.admitted_run_lengths[1][1][1], c.stored_run1);
        EXPECT_EQ(e.t.has_admitted_hit_counts[1][1], c.hit_flag);
        EXPECT_EQ(e.t.has_admitted_run_lengths[1][1], c.run_flag);
        EXPECT_EQ(e.t.and_panel_event_counts[1][1], 2);
        // Event slots are 1-based, so row 0 lands in slot 1. Row 0 has choice 1 (code 3) and row 1
        // choice 2 (code 4); row 2 is in play without an event and slot 13 belongs to a closed
        // row, and both store 0.
        EXPECT_EQ(e.t.and_panel_events[1][1][1], 3);
        EXPECT_EQ(e.t.and_panel_events[1][1][2], 4);
        EXPECT_EQ(e.t.and_panel_events[1][1][3], 0);
        EXPECT_EQ(e.t.and_panel_events[1][1][13], 0);
    }
}

TEST(LinkEditorConfirm, arrows_follow_the_panel_confirmed) {
    struct Case {
        int panel;
        bool next, previous;
    };
    // The cases sit on both ends of the 1..50 panel range. No earlier panels are stored for 2, 49
    // and 50, so after conferma the arrows depend on the panel number alone: 49 can still go
    // forward, 50 cannot.
    for (const Case c : {Case{1, true, false}, Case{2, true, true}, Case{49, true, true}, Case{50, false, true}}) {
        SCOPED_TRACE(c.panel);
        Editor e(2);
        // The current and the shown panel number are kept separately for each link and have to be
        // set together to place the editor on a panel.
        e.t.current_and_panel[1] = e.t.shown_and_panel[1] = static_cast<std::int16_t>(c.panel);
        e.choose(0, 1);
        conferma(e.t, e.s, e.in_play);
        EXPECT_EQ(e.s.next_panel_enabled, c.next);
        EXPECT_EQ(e.s.previous_panel_enabled, c.previous);
    }
}

TEST(LinkEditorConfirm, the_command_counts_panels_sets_the_range_and_moves_on) {
    Editor e(4);
    // The chosen rows need not be adjacent. Rows 0 and 3 give a count of 2, which is enough to
    // offer hit 1.
    e.confirm_panel({0, 3}, {1});
    EXPECT_EQ(e.t.link_panel_counts[1], 1);
    EXPECT_EQ(e.t.link_panel_counts[0], 1);
    // Both ends of the hold range are set to the link's new panel count, here 1, so the default
    // asks for all its panels to hold.
    EXPECT_EQ(e.t.link_hold_range[1][0], 1);
    EXPECT_EQ(e.t.link_hold_range[1][1], 1);
    EXPECT_EQ(e.s.range_text, "da  1  a  1");
    EXPECT_EQ(e.s.panel_caption, "And  2");
    EXPECT_EQ(e.t.current_and_panel[1], 2);
    EXPECT_FALSE(e.s.next_panel_enabled) << "panel 2 lies beyond the stored ones";
    EXPECT_TRUE(e.s.previous_panel_enabled);
    EXPECT_FALSE(e.s.delete_panel_enabled);
    EXPECT_TRUE(e.s.close_link_enabled);
    EXPECT_TRUE(e.s.close_link_green);
    EXPECT_TRUE(e.s.apply_enabled);
    // The panel moved to has nothing stored, so it is drawn with no events. At a count of 0 even
    // cell 0 is unavailable, although one event would offer cells 0 and 1.
    EXPECT_EQ(e.s.chosen_event_count, 0);
    EXPECT_EQ(e.s.hits[0].state, CS::Unavailable);
    EXPECT_EQ(e.s.links_label, "1");
}

TEST(LinkEditorConfirm, panel_count_is_the_unbroken_run_from_panel_1) {
    LinkConditionTables t;
    reset_system_conditions(t);
    // The values are event counts; only whether they are zero matters to the panel count. Panels
    // 1, 2 and 4 are filled, and the empty panel 3 ends the run at 2.
    t.and_panel_event_counts[3][1] = 2;
    t.and_panel_event_counts[3][2] = 1;
    t.and_panel_event_counts[3][4] = 1;
    EXPECT_EQ(recount_panels(t, 3), 2);
}

// Fault fixture: the betting window admits up to 20 single-event matches, the
// editor has 13 rows. Confirming, drawing and counting stay within them.
TEST(LinkEditorConfirm, fifteen_matches_in_play_use_the_thirteen_rows) {
    Editor e(13);
    // Raised only after the 13 rows were built as open ones, so that the number of matches exceeds
    // the rows the state really has. A loop bounded by in_play alone would run past the last row.
    e.in_play = 15;
    for (int r = 0; r < 13; ++r) e.choose(r, 1);
    EXPECT_EQ(e.s.chosen_event_count, 13);
    // Thirteen events offer cells 0 to 13, so this is the highest cell that can be pressed, and it
    // has to be stored in slot 13.
    e.press(CellRow::Hits, 13);
    EXPECT_NO_THROW(command_conferma(e.t, e.s, e.in_play));
    EXPECT_EQ(e.t.and_panel_event_counts[1][1], 13);
    EXPECT_EQ(e.t.admitted_hit_counts[1][1][13], 13);
    EXPECT_EQ(e.t.and_panel_events[1][1][14], 0) << "no row 14 written";
    // Confirming has moved the editor to panel 2. Going back to panel 1 makes the drawing read the
    // full panel just stored.
    e.t.current_and_panel[1] = e.t.shown_and_panel[1] = 1;
    EXPECT_NO_THROW(visualizza_matrice_esistente(e.t, e.s, e.in_play));
    EXPECT_EQ(e.s.chosen_event_count, 13);
    EXPECT_EQ(e.s.hits[13].state, CS::Admitted);
}

// Fault fixture: a row whose chosen text names no event in the table still
// counts and stores the code it arrived with.
TEST(LinkEditorConfirm, count_and_codes_come_from_the_same_choice) {
    Editor e(2, LinkEditorVariant::Formula1);
    // No translator is set in this editor, so the English text "Classified" cannot be matched
    // against the Formula 1 names. Code 4 can only come from the item itself, and the count and
    // the stored code must both follow the item chosen.
    e.s.rows[0].items = {{kNoEventItem, 0}, {"Classified", 4}};
    e.s.rows[1].items = {{kNoEventItem, 0}, {"Vincente GP", 6}};
    e.choose(0, 1);
    e.choose(1, 1);
    EXPECT_EQ(e.s.chosen_event_count, 2);
    conferma(e.t, e.s, e.in_play);
    EXPECT_EQ(e.t.and_panel_event_counts[1][1], 2);
    EXPECT_EQ(e.t.and_panel_events[1][1][1], 4);
    EXPECT_EQ(e.t.and_panel_events[1][1][2], 6);
}

// --- deleting ----------------------------------------------------------------

// Marks link l with recognisable content on its first `panels` panels.
void fill_link(LinkConditionTables& t, int l, int panels) {
    t.link_panel_counts[static_cast<std::size_t>(l)] = static_cast<std::int16_t>(panels);
    // The range depends on the link number, not on its panels, so each link has a different one:
    // link 1 gets 1..2 even with a single panel. It need not be a range the editor would set
    // itself.
    t.link_hold_range[static_cast<std::size_t>(l)] = {static_cast<std::int16_t>(l), static_cast<std::int16_t>(l + 1)};
    for (int d = 1; d <= panels; ++d) {
        t.and_panel_event_counts[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)] = 1;
        // The code names link and panel: link 1, panel 5 gives 105. With at most 50 panels no two
        // agree, so a panel moved to the wrong place shows up. The codes are not among the row
        // items, so such a panel is drawn without chosen events.
        t.and_panel_events[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)][1] =
            static_cast<std::int16_t>(l * 100 + d);
        t.admitted_hit_counts[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)][1] = 1;
        // By the stored-value rule, hit 1 is admitted (value 1) while run 0 is kept (10).
        t.admitted_run_lengths[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)][0] = 10;
        t.has_admitted_hit_counts[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)] = -1;
        // Odd links get -1 and even ones 0, so neighbouring links always differ and a flag that
        // failed to move with its link is noticed.
        t.has_admitted_run_lengths[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)] = static_cast<std::int16_t>(-(l % 2));
    }
}

TEST(LinkEditorDelete, deleting_a_link_moves_the_later_ones_down) {
    struct Case {
        const char* name;
        int links, deleted;
        bool by_last_panel;  // "Elimina And" on the only panel rather than "Elimina Link"
    };
    const Case cases[] = {
        {"middle link of four", 4, 2, false},
        {"middle link by its last panel", 4, 2, true},
        {"last of twenty", 20, 20, false},
        {"first of twenty by its last panel", 20, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(2);
        // "Elimina And" removes a whole link only when it deletes that link's sole panel, so the
        // link to be deleted gets one panel in those cases and the others get three.
        for (int l = 1; l <= c.links; ++l) fill_link(e.t, l, c.by_last_panel && l == c.deleted ? 1 : 3);
        // fill_link leaves the number of links in slot 0 untouched. It has to be counted before
        // the editor is opened, because the link buttons are painted from it.
        Conta_link(e.t);
        e.reopen();
        // Copied after counting and reopening, so the differences found below come from choosing
        // the link and deleting it.
        const LinkConditionTables before = e.t;
        // Buttons are numbered from 0 and links from 1: link 20 is button 19.
        cmd_link_Click(e.t, e.s, c.deleted - 1, e.in_play);
        if (c.by_last_panel) command_delete_panel(e.t, e.s, e.in_play);
        else command_delete_link(e.t, e.s, true, e.in_play);
        EXPECT_EQ(e.t.link_panel_counts[0], c.links - 1);
        // Each link from the deleted one up must equal its former successor. Deleting link 2 of 4
        // compares new 2 with old 3 and new 3 with old 4; deleting link 20 of 20 leaves this loop
        // empty, and only the checks on the cleared link 20 apply.
        for (int l = c.deleted; l < c.links; ++l) {
            const auto L = static_cast<std::size_t>(l);
            EXPECT_EQ(e.t.link_panel_counts[L], before.link_panel_counts[L + 1]);
            EXPECT_EQ(e.t.link_hold_range[L], before.link_hold_range[L + 1]) << "the range of link " << l;
            EXPECT_EQ(e.t.and_panel_events[L], before.and_panel_events[L + 1]);
            EXPECT_EQ(e.t.and_panel_event_counts[L], before.and_panel_event_counts[L + 1]);
            EXPECT_EQ(e.t.admitted_hit_counts[L], before.admitted_hit_counts[L + 1]);
            EXPECT_EQ(e.t.admitted_run_lengths[L], before.admitted_run_lengths[L + 1]);
            EXPECT_EQ(e.t.has_admitted_run_lengths[L], before.has_admitted_run_lengths[L + 1]);
        }
        for (int l = 1; l < c.deleted; ++l)
            EXPECT_EQ(e.t.and_panel_events[static_cast<std::size_t>(l)],
                      before.and_panel_events[static_cast<std::size_t>(l)]);
        // Nothing can move down into link 20, so it has to be cleared in every case. Its event
        // codes become 0 here, whereas deleting a panel leaves 500 in the event codes of panel 50.
        EXPECT_EQ(e.t.link_panel_counts[20], 0);
        EXPECT_EQ(e.t.and_panel_event_counts[20][1], 0);
        EXPECT_EQ(e.t.and_panel_events[20][1][1], 0);
        EXPECT_EQ(e.t.admitted_hit_counts[20][1][1], 500);
        const int n = c.links - 1;
        for (int i = 0; i < 20; ++i) {
            // With n links, buttons 0 to n - 1 are defined, button n is free for a new link and
            // the rest are disabled. Three links left give 0..2 defined and 3 free.
            const LinkButtonState want = i < n ? LinkButtonState::Defined
                                         : i == n ? LinkButtonState::Free
                                                  : LinkButtonState::Disabled;
            EXPECT_EQ(e.s.link_buttons[static_cast<std::size_t>(i)], want) << "button " << i;
        }
        EXPECT_EQ(e.s.links_label, std::to_string(n));
        EXPECT_EQ(e.s.apply_enabled, n > 0);
    }
}

TEST(LinkEditorDelete, the_only_link_by_elimina_link_resets_but_by_its_last_panel_keeps_totals) {
    for (bool by_panel : {false, true}) {
        SCOPED_TRACE(by_panel ? "Elimina And" : "Elimina Link");
        Editor e(2);
        fill_link(e.t, 1, 1);
        Conta_link(e.t);
        // A total b is admitted when its entry holds b, and 100 means not admitted. Admitting
        // total 1 here tells the two ways of deleting apart: "Elimina Link" on the only link
        // resets the entry to 100, while "Elimina And" leaves it at 1.
        e.t.admitted_link_totals(1) = 1;
        if (by_panel) command_delete_panel(e.t, e.s, e.in_play);
        else command_delete_link(e.t, e.s, true, e.in_play);
        EXPECT_EQ(e.t.link_panel_counts[0], 0);
        EXPECT_EQ(e.s.link_buttons[0], LinkButtonState::Free);
        EXPECT_EQ(e.s.link_buttons[1], LinkButtonState::Disabled);
        EXPECT_EQ(e.t.admitted_link_totals(1), by_panel ? 1 : 100);
        EXPECT_FALSE(e.s.apply_enabled);
        EXPECT_EQ(e.s.links_label, "0");
    }
}

TEST(LinkEditorDelete, delete_link_answered_no_only_refreshes) {
    Editor e(2);
    fill_link(e.t, 1, 2);
    fill_link(e.t, 2, 2);
    const LinkConditionTables before = e.t;  // link count not yet counted
    // The answer "no" must leave the links alone but still refresh the display. Conta_link has not
    // been called, so the label "2" below shows that the refresh counts the links itself. The
    // range 1..2 is the one fill_link gave link 1.
    command_delete_link(e.t, e.s, false, e.in_play);
    EXPECT_EQ(e.t.and_panel_events, before.and_panel_events);
    EXPECT_EQ(e.s.links_label, "2");
    EXPECT_EQ(e.s.range_text, "da  1  a  2");
    EXPECT_TRUE(e.s.apply_enabled);
}

TEST(LinkEditorDelete, deleting_panels_moves_the_later_ones_down) {
    struct Case {
        const char* name;
        int panels, deleted;
        bool empty_panel;
        int count_after;
    };
    // Deleting an empty panel after the stored ones takes nothing off the count, so 3 stays 3.
    // Deleting panel 50 of 50 has no later panel to move down and only clears the last place.
    const Case cases[] = {
        {"middle panel", 4, 2, false, 3},
        {"empty panel after the stored ones", 3, 4, true, 3},
        {"panel 50 of 50", 50, 50, false, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(2);
        fill_link(e.t, 1, c.panels);
        fill_link(e.t, 2, 1);
        Conta_link(e.t);
        const LinkConditionTables before = e.t;
        e.t.current_and_panel[1] = e.t.shown_and_panel[1] = static_cast<std::int16_t>(c.deleted);
        command_delete_panel(e.t, e.s, e.in_play);
        EXPECT_EQ(e.t.link_panel_counts[1], c.count_after);
        // Both ends are set to the remaining panel count, replacing the 1..2 from fill_link. This
        // holds even when the deleted panel was empty.
        EXPECT_EQ(e.t.link_hold_range[1][0], c.count_after);
        EXPECT_EQ(e.t.link_hold_range[1][1], c.count_after);
        // The comparison runs up to panel 49, beyond the stored panels, so the empty ones must
        // have moved down as well.
        for (int q = c.deleted; q < 50; ++q) {
            const auto Q = static_cast<std::size_t>(q);
            EXPECT_EQ(e.t.and_panel_events[1][Q][1], before.and_panel_events[1][Q + 1][1]) << q;
            EXPECT_EQ(e.t.and_panel_event_counts[1][Q], before.and_panel_event_counts[1][Q + 1]) << q;
            EXPECT_EQ(e.t.admitted_hit_counts[1][Q], before.admitted_hit_counts[1][Q + 1]) << q;
            EXPECT_EQ(e.t.has_admitted_hit_counts[1][Q], before.has_admitted_hit_counts[1][Q + 1]) << q;
        }
        // Panel 50 has no successor and is cleared instead: its count becomes 0, and its event
        // codes and hit values 500.
        EXPECT_EQ(e.t.and_panel_event_counts[1][50], 0);
        EXPECT_EQ(e.t.and_panel_events[1][50][1], 500);
        EXPECT_EQ(e.t.admitted_hit_counts[1][50][1], 500);
        EXPECT_EQ(e.t.and_panel_events[2], before.and_panel_events[2]) << "other links untouched";
    }
}

TEST(LinkEditorLinks, links_are_counted_up_to_the_first_gap) {
    LinkConditionTables t;
    reset_system_conditions(t);
    EXPECT_EQ(Conta_link(t), 0);
    // Link 3 has no panels, so counting stops there and link 4 is not reached, giving 2. Without a
    // gap the count ends at link 20.
    t.link_panel_counts[1] = t.link_panel_counts[2] = t.link_panel_counts[4] = 1;
    EXPECT_EQ(Conta_link(t), 2);
    EXPECT_EQ(t.link_panel_counts[0], 2);
    for (int l = 1; l <= 20; ++l) t.link_panel_counts[static_cast<std::size_t>(l)] = 3;
    EXPECT_EQ(Conta_link(t), 20);
}

TEST(LinkEditorLinks, loading_paints_the_link_buttons) {
    struct Case {
        int links;
        int green;  // -1: none
    };
    // Three links leave button 3 free for the fourth. With all twenty defined there is no free
    // button, hence -1.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{20, -1}}) {
        SCOPED_TRACE(c.links);
        LinkConditionTables t;
        reset_system_conditions(t);
        for (int l = 1; l <= c.links; ++l) fill_link(t, l, 1);
        Conta_link(t);
        // This state has no rows filled in by the test: the buttons, label, range and arrow
        // checked after loading come from the tables.
        LinkEditorState s;
        editor_load(t, s);
        for (int i = 0; i < 20; ++i) {
            const LinkButtonState want = i == c.green ? LinkButtonState::Free
                                         : i < c.links ? LinkButtonState::Defined
                                                       : LinkButtonState::Disabled;
            EXPECT_EQ(s.link_buttons[static_cast<std::size_t>(i)], want) << i;
        }
        EXPECT_EQ(s.links_label, std::to_string(c.links));
        EXPECT_EQ(s.next_panel_enabled, c.links > 0);
        // The range shown is that of link 1, which fill_link sets to 1..2. Without links it reads
        // 0 to 0.
        EXPECT_EQ(s.range_text, c.links > 0 ? "da  1  a  2" : "da  0  a  0");
    }
}

// --- navigation -----------------------------------------------------------------

TEST(LinkEditorNavigation, one_panel_beyond_the_last_and_never_past_50) {
    Editor e(2);
    fill_link(e.t, 1, 5);
    Conta_link(e.t);
    cmd_link_Click(e.t, e.s, 0, e.in_play);
    // Choosing the link shows panel 1, so four steps reach panel 5, the last one stored. "Next"
    // stays enabled there because one empty panel beyond it may be opened for adding; from panel 6
    // there is no going further.
    for (int i = 0; i < 4; ++i) command_step(e.t, e.s, true, e.in_play);
    EXPECT_EQ(e.s.panel_caption, "And  5");
    EXPECT_TRUE(e.s.next_panel_enabled);
    command_step(e.t, e.s, true, e.in_play);
    EXPECT_EQ(e.s.panel_caption, "And  6");
    EXPECT_FALSE(e.s.next_panel_enabled);
    EXPECT_EQ(e.s.rows[0].choice, 0);
    EXPECT_EQ(e.s.hits[0].state, CS::Unavailable);
    command_step(e.t, e.s, false, e.in_play);
    EXPECT_EQ(e.s.panel_caption, "And  5");
    EXPECT_TRUE(e.s.next_panel_enabled);
    EXPECT_EQ(e.s.rows[0].choice, 0) << "stored code 105 is no entry of the row";

    Editor f(2);
    fill_link(f.t, 1, 50);
    Conta_link(f.t);
    f.t.current_and_panel[1] = f.t.shown_and_panel[1] = 50;
    // The arrow is switched on by hand so that the step is really attempted. The limit of 50 has
    // to be kept by command_step itself, not merely by a disabled button.
    f.s.next_panel_enabled = true;
    command_step(f.t, f.s, true, f.in_play);
    EXPECT_EQ(f.t.shown_and_panel[1], 50);
    EXPECT_EQ(f.t.current_and_panel[1], 50);
    EXPECT_EQ(f.s.panel_caption, "And  50");
}

TEST(LinkEditorNavigation, choosing_a_link_drops_unconfirmed_changes) {
    Editor e(3);
    e.confirm_panel({0}, {1});
    // Confirming has moved on to panel 2, and choosing the link returns to panel 1. The changes
    // that follow are made only in the state, so choosing the same link again draws the stored
    // panel over them.
    cmd_link_Click(e.t, e.s, 0, e.in_play);
    e.choose(1, 2);
    e.press(CellRow::Runs, 0);
    cmd_link_Click(e.t, e.s, 0, e.in_play);
    EXPECT_EQ(e.s.rows[0].choice, 1);
    EXPECT_EQ(e.s.rows[1].choice, 0);
    EXPECT_EQ(e.s.runs[0].state, CS::NotAdmitted);
    EXPECT_EQ(e.s.hits[1].state, CS::Admitted);
    EXPECT_EQ(e.s.panel_caption, "And  1");
    EXPECT_EQ(e.s.link_title, "Link n.  1");
    // The drawn panel equals the stored one, so there is nothing to confirm until something is
    // changed.
    EXPECT_FALSE(e.s.confirm_enabled);
}

// --- cells --------------------------------------------------------------------

TEST(LinkEditorCells, press_state_machine) {
    Editor e(3);
    e.choose(0, 1);
    e.choose(1, 1);  // cells 0..2 offered
    // Switched on by hand so that the test can see which press turns it off: the inert one must
    // not, an admitting one must.
    e.s.close_link_enabled = e.s.close_link_green = true;
    e.press(CellRow::Hits, 3);  // grey: inert
    EXPECT_EQ(e.s.hits[3].state, CS::Unavailable);
    EXPECT_FALSE(e.s.confirm_enabled);
    EXPECT_TRUE(e.s.close_link_enabled);

    // Kept is set directly, as no press leads to it. The first press turns it into Admitted, and
    // from then on the cell only alternates between Admitted and NotAdmitted, ending here as
    // NotAdmitted.
    e.s.hits[2].state = CS::Kept;
    const CS kept_cycle[] = {CS::Admitted, CS::NotAdmitted, CS::Admitted, CS::NotAdmitted};
    for (CS want : kept_cycle) {
        e.press(CellRow::Hits, 2);
        EXPECT_EQ(e.s.hits[2].state, want) << "kept is never reached by a press";
    }
    EXPECT_FALSE(e.s.close_link_enabled) << "admitting disables Chiudi Link";
    EXPECT_FALSE(e.s.confirm_enabled);

    // Own-row scan: un-admitting the only hit cell disables Conferma even with a run admitted.
    e.press(CellRow::Runs, 1);
    e.press(CellRow::Hits, 0);
    // The second press withdraws the admission made by the first. Only the hits row is scanned
    // after a press on a hit, so run 1 does not count.
    e.press(CellRow::Hits, 0);
    EXPECT_EQ(e.s.runs[1].state, CS::Admitted);
    EXPECT_FALSE(e.s.confirm_enabled);
    // A kept cell left in the row keeps Conferma enabled.
    e.s.hits[1].state = CS::Kept;
    e.press(CellRow::Hits, 0);
    e.press(CellRow::Hits, 0);
    EXPECT_TRUE(e.s.confirm_enabled);
}

TEST(LinkEditorCells, decomposition_cells_reach_20_and_cell_21_is_inert) {
    Editor e(20, LinkEditorVariant::FootballDecomposition);
    // Twenty events offer cells 0 to 20. Cell 21 exists in the array but lies beyond the highest
    // possible count, so it stays unavailable when pressed.
    for (int r = 0; r < 20; ++r) e.choose(r, 1);
    EXPECT_EQ(e.s.chosen_event_count, 20);
    EXPECT_TRUE(e.s.hits[20].numbered);
    EXPECT_EQ(e.s.hits[21].state, CS::Unavailable);
    e.press(CellRow::Hits, 21);
    EXPECT_EQ(e.s.hits[21].state, CS::Unavailable);
    e.press(CellRow::Hits, 17);
    e.press(CellRow::Hits, 2);
    // Cell 2 is admitted and then withdrawn again. The scan that decides on confirming has to go
    // as far as cell 17 to find the one still admitted; stopping at 13, the limit of the betting
    // copy, would disable it.
    e.press(CellRow::Hits, 2);
    EXPECT_TRUE(e.s.confirm_enabled) << "cell 17 still admitted";
    conferma(e.t, e.s, e.in_play);
    EXPECT_EQ(e.t.admitted_hit_counts[1][1][17], 17);
    EXPECT_EQ(e.t.and_panel_event_counts[1][1], 20);
    EXPECT_EQ(e.t.and_panel_events[1][1][20], 3);
}

TEST(LinkEditorCells, offered_cells_follow_the_rows_with_an_event) {
    Editor e(4);
    e.choose(0, 1);
    e.choose(1, 1);
    e.choose(2, 1);
    EXPECT_EQ(e.states(CellRow::Hits, 5),
              (std::vector<CS>{CS::NotAdmitted, CS::NotAdmitted, CS::NotAdmitted, CS::NotAdmitted, CS::Unavailable,
                               CS::Unavailable}));
    e.press(CellRow::Hits, 2);
    e.press(CellRow::Hits, 3);
    // The fourth event only adds cell 4 as NotAdmitted. Cells 2 and 3 were already offered and
    // keep their admissions.
    e.choose(3, 2);  // rises to 4: shown cells keep their state
    EXPECT_EQ(e.s.hits[2].state, CS::Admitted);
    EXPECT_EQ(e.s.hits[4].state, CS::NotAdmitted);
    e.choose(3, 0);
    e.choose(2, 0);  // falls to 2: cell 3 becomes unavailable and its state is lost
    EXPECT_EQ(e.s.hits[3].state, CS::Unavailable);
    EXPECT_EQ(e.s.hits[2].state, CS::Admitted);
    EXPECT_TRUE(e.s.confirm_enabled);
    // Back at three events, cell 3 is offered again but starts as NotAdmitted: the admission it
    // had before the count fell to 2 is not remembered. Cell 2 stayed within the count throughout.
    e.choose(2, 1);
    EXPECT_EQ(e.s.hits[3].state, CS::NotAdmitted);
    e.choose(0, 0);
    e.choose(1, 0);
    e.choose(2, 0);
    EXPECT_EQ(e.s.chosen_event_count, 0);
    EXPECT_EQ(e.s.hits[0].state, CS::Unavailable);
    EXPECT_FALSE(e.s.confirm_enabled);
    EXPECT_FALSE(e.s.close_link_enabled) << "link without confirmed panels";
}

// --- drawing --------------------------------------------------------------------

TEST(LinkEditorDraw, stored_panel_comes_back_with_totals_and_states) {
    Editor e(4);
    // Four links are stored so that totals 0 to 4 can be admitted and cell 5 cannot.
    fill_link(e.t, 1, 1);
    fill_link(e.t, 2, 1);
    fill_link(e.t, 3, 1);
    fill_link(e.t, 4, 1);
    Conta_link(e.t);
    // Panel 1 of link 1: rows 1 and 3 with events, hit 1 admitted, run 0 kept,
    // hit 5 admitted beyond the count.
    auto& ev = e.t.and_panel_events[1][1];
    // Slots 1 to 4 belong to rows 0 to 3. Code 4 is choice 2 and 19 is choice 3, while 0 and 500
    // both draw as no event, which leaves a count of 2.
    ev[1] = 4;
    ev[2] = 0;
    ev[3] = 19;
    ev[4] = 500;
    e.t.admitted_hit_counts[1][1][5] = 5;
    struct Totals {
        std::vector<int> admitted;
        std::vector<TotalCellState> want;  // cells 0..5
    };
    using T = TotalCellState;
    // When no total within the four links is admitted, the total equal to the link count is shown
    // as admitted: that happens with none stored and also with only 7, which lies beyond the four.
    // With 2 and 3 stored, total 4 is not added.
    const Totals cases[] = {
        {{}, {T::NotAdmitted, T::NotAdmitted, T::NotAdmitted, T::NotAdmitted, T::Admitted, T::Unavailable}},
        {{2, 3}, {T::NotAdmitted, T::NotAdmitted, T::Admitted, T::Admitted, T::NotAdmitted, T::Unavailable}},
        {{7}, {T::NotAdmitted, T::NotAdmitted, T::NotAdmitted, T::NotAdmitted, T::Admitted, T::Unavailable}},
    };
    for (const Totals& c : cases) {
        // All entries are cleared before each case, so neither the earlier case nor a default
        // written while drawing carries over.
        for (int b = 0; b <= 50; ++b) e.t.admitted_link_totals(b) = 100;
        for (int b : c.admitted) e.t.admitted_link_totals(b) = static_cast<std::int16_t>(b);
        visualizza_matrice_esistente(e.t, e.s, e.in_play);
        EXPECT_EQ(std::vector<T>(e.s.totals.begin(), e.s.totals.begin() + 6), c.want);
    }
    EXPECT_EQ(e.s.rows[0].choice, 2);
    EXPECT_EQ(e.s.rows[1].choice, 0);
    EXPECT_EQ(e.s.rows[2].choice, 3);
    EXPECT_EQ(e.s.rows[3].choice, 0) << "500 is no event";
    EXPECT_EQ(e.s.chosen_event_count, 2);
    // Two events offer cells 0 to 2, and cells 3 and 4 are unavailable. Cell 5 is drawn as
    // admitted all the same, because its stored value says so, but without a number.
    EXPECT_EQ(e.states(CellRow::Hits, 5),
              (std::vector<CS>{CS::NotAdmitted, CS::Admitted, CS::NotAdmitted, CS::Unavailable, CS::Unavailable,
                               CS::Admitted}));
    EXPECT_FALSE(e.s.hits[5].numbered) << "an admitted cell beyond the count shows \"...\"";
    EXPECT_EQ(e.s.runs[0].state, CS::Kept);
    EXPECT_FALSE(e.s.confirm_enabled) << "a panel as stored needs a change before it is confirmed again";
    EXPECT_TRUE(e.s.delete_panel_enabled);
    EXPECT_FALSE(e.s.previous_panel_enabled);
    EXPECT_TRUE(e.s.rows[4].enabled == false) << "rows beyond the matches in play";
}

// Fault fixture: the reset keeps states 14..20, so a new panel of the 20-row
// editor drew and stored an earlier system's admitted cells.
TEST(LinkEditorDraw, new_panel_after_a_system_that_admitted_15_hits_is_clean) {
    Editor e(20, LinkEditorVariant::FootballDecomposition);
    // These stand for an earlier system with hit 15 admitted and run 16 kept, the latter stored as
    // (16 + 1) * 10 = 170. Both lie above the 13 events of the betting copy.
    e.t.admitted_hit_counts[1][1][15] = 15;
    e.t.admitted_run_lengths[1][1][16] = 170;
    reset_system_conditions(e.t);
    editor_activate(e.t, e.s, e.in_play);
    EXPECT_EQ(e.s.hits[15].state, CS::Unavailable);
    EXPECT_EQ(e.s.runs[16].state, CS::Unavailable);
    // Sixteen events bring cells 0 to 16 within reach, so old values at 15 and 16 would now be
    // visible if they had survived. The cells must start as NotAdmitted and be stored as 500.
    for (int r = 0; r < 16; ++r) e.choose(r, 1);
    EXPECT_EQ(e.s.hits[15].state, CS::NotAdmitted);
    e.press(CellRow::Hits, 1);
    conferma(e.t, e.s, e.in_play);
    EXPECT_EQ(e.t.admitted_hit_counts[1][1][15], 500);
    EXPECT_EQ(e.t.admitted_run_lengths[1][1][16], 500);
}

TEST(LinkEditorDraw, annulla_restores_the_stored_panel_and_activation_returns_to_panel_1) {
    Editor e(3);
    e.confirm_panel({0, 1}, {2});
    e.confirm_panel({2}, {0});
    cmd_link_Click(e.t, e.s, 0, e.in_play);
    e.choose(2, 1);
    // Hit 2 was admitted when the panel was stored, so this press withdraws it, while the next one
    // admits a run. "Annulla" has to undo both, as well as the event added on row 2.
    e.press(CellRow::Hits, 2);
    e.press(CellRow::Runs, 1);
    command_annulla(e.t, e.s, e.in_play);
    EXPECT_EQ(e.s.rows[2].choice, 0);
    EXPECT_EQ(e.s.hits[2].state, CS::Admitted);
    EXPECT_EQ(e.s.runs[1].state, CS::NotAdmitted);
    command_step(e.t, e.s, true, e.in_play);
    EXPECT_EQ(e.s.panel_caption, "And  2");
    // Activation goes back to panel 1 although panel 2 was on screen, and both the stored panel
    // number and the caption have to follow.
    editor_activate(e.t, e.s, e.in_play);
    EXPECT_EQ(e.t.shown_and_panel[1], 1);
    EXPECT_EQ(e.s.panel_caption, "And  1");
    EXPECT_EQ(e.s.rows[0].choice, 1);
    EXPECT_TRUE(e.s.next_panel_enabled);
}

TEST(LinkEditorRows, header_double_click_inverts_enabled_rows_for_a_decomposition_host) {
    Editor e(3, LinkEditorVariant::FootballDecomposition);
    e.choose(1, 1);
    // The flag tells whether the host is a decomposition window. With false the double click
    // changes nothing, so row 1 remains the only one with an event.
    header_double_click(e.t, e.s, false, e.in_play);
    EXPECT_EQ(e.s.chosen_event_count, 1);
    // Inverting gives entry 1 to enabled rows without an event and takes the event from those that
    // have one: rows 0 and 2 gain one and row 1 loses it, so the count goes from 1 to 2.
    header_double_click(e.t, e.s, true, e.in_play);
    EXPECT_EQ(e.s.rows[0].choice, 1);
    EXPECT_EQ(e.s.rows[1].choice, 0);
    EXPECT_EQ(e.s.rows[2].choice, 1);
    EXPECT_EQ(e.s.rows[3].choice, 0) << "disabled rows stay";
    EXPECT_EQ(e.s.chosen_event_count, 2);
}

// --- codes and texts --------------------------------------------------------------

TEST(LinkEditorCodes, every_football_entry_converts_both_ways) {
    std::vector<EditorItem> items{{kNoEventItem, 0}};
    // Code 3 comes right after the "no event" entry, so code c sits at position c - 2: 3 at 1 and
    // 65 at 63. The round trip then covers text, type and value, code, and list position for the
    // whole table.
    for (int code = 3; code <= 65; ++code) items.push_back({editor_item_text(code), code});
    for (int code = 3; code <= 65; ++code) {
        const EntryTexts e = split_entry(editor_item_text(code));
        EXPECT_EQ(converti_tipo(e.type, e.value), code) << e.type << " / " << e.value;
        EXPECT_EQ(converti_num(code, items), code - 2);
    }
    struct Near {
        const char* type;
        const char* value;
        int code;
    };
    // Matching is exact: an extra full stop, a trailing blank, another letter case or an unlisted
    // value gives 0. The two pairs with a code show that their neighbours fail only through such a
    // difference.
    const Near near[] = {
        {"Somma Gol", "Disp", 28},     {"Somma Gol", "Disp.", 0},  {"Handicap", "H2", 10},
        {"Handicap", "H4", 0},         {"R.P.(45°)", "X2", 0},     {"", "1", 0},
        {"r.f.(90°)", "1", 0},         {"R.F.(90°) ", "1", 0},     {"R.Es. 90°", "Altri", 65},
        {"Segna", "a", 0},
    };
    for (const Near& n : near) EXPECT_EQ(converti_tipo(n.type, n.value), n.code) << n.type << " " << n.value;
    EXPECT_EQ(converti_num(500, items), 0);
    EXPECT_EQ(converti_num(66, items), 0);
    EXPECT_EQ(converti_num(3, {{kNoEventItem, 0}}), 0);
    // Items shown in the user's language are found by their codes.
    const auto english = [](const std::string& t) { return t == "R.F.(90°)" ? std::string("F.T.(90')") : t; };
    // The entries are deliberately out of code order, so code 3 is at position 2. A lookup by code
    // must find it there, even though the translated text no longer matches the Italian table.
    const std::vector<EditorItem> shown{{kNoEventItem, 0}, {editor_item_text(4, english), 4}, {editor_item_text(3, english), 3}};
    EXPECT_EQ(shown[2].text, " F.T.(90') - 1");
    EXPECT_EQ(converti_num(3, shown), 2);
    EXPECT_EQ(converti_num(4, shown), 1);
}

TEST(LinkEditorCodes, entries_are_measured_in_characters) {
    // The type is padded to nine characters, so "Segna" gets four blanks before the separator. The
    // degree sign takes two bytes in UTF-8, so padding "R.F.(90°)" by bytes would give a different
    // width.
    EXPECT_EQ(editor_item_text(15), " Segna     - A");
    EXPECT_EQ(editor_item_text(3), " R.F.(90°) - 1");
    // This type contains a blank and its value a hyphen, so neither character alone can mark where
    // the entry is split.
    const EntryTexts e = split_entry(editor_item_text(40));
    EXPECT_EQ(e.type, "R.Es. 90°");
    EXPECT_EQ(e.value, "1-0");
}

TEST(LinkEditorCodes, formula_1_texts_follow_the_interface_language) {
    const TranslateFn english = [](const std::string& s) {
        if (s == "Classificato") return std::string("Classified");
        if (s == "Pole Position") return std::string("Pole position");
        return s;
    };
    EXPECT_EQ(converti_tipo_f1("Classified", english), 4);
    // With a translator the text is compared with the translated names, so the Italian original is
    // no longer recognised. "Vincente GP" has no translation here and is therefore still found,
    // and a null translator means the Italian names themselves.
    EXPECT_EQ(converti_tipo_f1("Classificato", english), 0);
    EXPECT_EQ(converti_tipo_f1("Vincente GP", english), 6);
    EXPECT_EQ(converti_tipo_f1("Classificato", nullptr), 4);
    const std::vector<EditorItem> items{{kNoEventItem, 0}, {"Pole position", 7}, {"Classified", 4}};
    // The result is the position in the list, not a code: code 4 stands at position 2. Codes the
    // list does not contain give 0, the "no event" entry.
    EXPECT_EQ(converti_num_f1(4, items, english), 2);
    EXPECT_EQ(converti_num_f1(500, items, english), 0);
    EXPECT_EQ(converti_num_f1(5, items, english), 0);
}

// Every copy of the editor, the Formula 1 one too, writes its range and its
// title in the interface language, and writes them again after a switch.
TEST(LinkEditorTexts, range_and_title_in_the_interface_language_in_every_copy) {
    const TranslateFn english = [](const std::string& s) {
        return s == "da" ? std::string("from") : s == "a" ? std::string("to") : s == "Link n." ? "Link no." : s;
    };
    EXPECT_EQ(range_text(2, 3, nullptr), "da  2  a  3");
    EXPECT_EQ(range_text(0, 12, english), "from  0  to  12");
    EXPECT_EQ(signed_number(-3), "-3");
    for (LinkEditorVariant v :
         {LinkEditorVariant::FootballBetting, LinkEditorVariant::FootballDecomposition, LinkEditorVariant::Formula1}) {
        SCOPED_TRACE(static_cast<int>(v));
        Editor e(3, v);
        EXPECT_EQ(e.s.range_text, "da  0  a  0");
        EXPECT_EQ(e.s.link_title, "Link n.  1");
        e.s.translate = english;
        // Reopening writes the range and the title anew, now through the translator. The tables
        // are not reset, so the numbers stay the same.
        e.reopen();
        EXPECT_EQ(e.s.range_text, "from  0  to  0");
        EXPECT_EQ(e.s.link_title, "Link no.  1");
        e.confirm_panel({0, 1}, {1});
        EXPECT_EQ(e.s.range_text, "from  1  to  1");
        // The language switched back: the same numbers, in Italian.
        e.s.translate = nullptr;
        // write_texts is given only the state, not the tables, so the numbers of the range and the
        // title must be kept there for them to be written again in another language.
        write_texts(e.s);
        EXPECT_EQ(e.s.range_text, "da  1  a  1");
        EXPECT_EQ(e.s.link_title, "Link n.  1");
    }
}

TEST(LinkEditorApply, default_admitted_total) {
    struct Case {
        int links;
        std::vector<int> admitted;
        std::vector<int> after;
    };
    // The total equal to the link count is added only if none from 0 up to that count is admitted.
    // With 3 links, an admitted 2 is left alone, while 5 is out of reach, so 3 is added and 5
    // stays. Without links the total 0 is admitted.
    const Case cases[] = {
        {3, {}, {3}},
        {3, {2}, {2}},
        {3, {5}, {3, 5}},
        {0, {}, {0}},
    };
    for (const Case& c : cases) {
        LinkConditionTables t;
        reset_system_conditions(t);
        t.link_panel_counts[0] = static_cast<std::int16_t>(c.links);
        for (int b : c.admitted) t.admitted_link_totals(b) = static_cast<std::int16_t>(b);
        default_admitted_total(t);
        std::vector<int> after;
        for (int b = 0; b <= 50; ++b)
            if (t.admitted_link_totals(b) == b) after.push_back(b);
            else EXPECT_EQ(t.admitted_link_totals(b), 100);
        EXPECT_EQ(after, c.after);
    }
}

TEST(LinkEditorExit, the_question_is_asked_with_links_and_no_apply) {
    Editor e(2);
    EXPECT_FALSE(exit_asks(e.t, e.s));
    e.confirm_panel({0}, {1});
    EXPECT_TRUE(exit_asks(e.t, e.s));
    // The question needs at least one link and this flag unset; a single confirmed panel is enough
    // for the link.
    e.s.exit_without_question = true;
    EXPECT_FALSE(exit_asks(e.t, e.s));
    EXPECT_EQ(first_free_link(e.t), 2);
}

// --- pop-up -----------------------------------------------------------------------

TEST(LinkPopup, counters_are_coupled_and_held_to_the_panel_count) {
    LinkConditionTables t;
    reset_system_conditions(t);
    // The stored range is 1..2, but the counters below start at 3 and 3: the set-up takes them
    // from the panel count, not from the range already stored.
    fill_link(t, 1, 3);
    LinkPopupState p;
    popup_setup(t, p, LinkPopupPanel::Range, 1, nullptr);
    EXPECT_EQ(p.lower, 3);
    EXPECT_EQ(p.upper, 3);
    EXPECT_EQ(p.title, "Link n. 1");
    // The lower counter may not exceed the upper one, so lowering the upper to 1 pulls the lower
    // down with it. In the same way, raising the lower to 3 pushes the upper up.
    popup_set_upper(p, 1);
    EXPECT_EQ(p.lower, 1);
    popup_set_lower(p, 3);
    EXPECT_EQ(p.upper, 3);
    // Both counters are held to 0..3 for a link of three panels: 9 becomes 3, and -1 becomes 0.
    popup_set_upper(p, 9);
    EXPECT_EQ(p.upper, 3);
    popup_set_lower(p, -1);
    EXPECT_EQ(p.lower, 0);
    popup_set_lower(p, 2);
    LinkEditorState editor;
    // Storing also refreshes the editor behind the pop-up. The links were never counted in this
    // test, yet the buttons show one defined and one free, so the refresh has to count them.
    popup_store_range(t, p, editor);
    EXPECT_EQ(t.link_hold_range[1][0], 2);
    EXPECT_EQ(t.link_hold_range[1][1], 3);
    EXPECT_EQ(editor.range_text, "da  2  a  3");
    EXPECT_EQ(editor.link_buttons[0], LinkButtonState::Defined);
    EXPECT_EQ(editor.link_buttons[1], LinkButtonState::Free);
    EXPECT_EQ(editor.link_buttons[2], LinkButtonState::Disabled);
    EXPECT_TRUE(editor.next_panel_enabled);
}

// Fault fixture: opened again for another link, the pop-up kept the first
// link's limits and values and could store a range above the panel count.
TEST(LinkPopup, opened_again_for_another_link_takes_that_links_limits) {
    LinkConditionTables t;
    reset_system_conditions(t);
    fill_link(t, 1, 5);
    fill_link(t, 2, 2);
    Conta_link(t);
    LinkPopupState p;
    popup_setup(t, p, LinkPopupPanel::Range, 1, nullptr);
    // The same pop-up state is used again without being cleared, so the set-up has to replace the
    // limit, both counters and the title. The limit drops from 5 to 2, and an upper value of 5 is
    // then cut to 2 before it is stored.
    popup_setup(t, p, LinkPopupPanel::Range, 2, nullptr);
    EXPECT_EQ(p.limit, 2);
    EXPECT_EQ(p.upper, 2);
    EXPECT_EQ(p.title, "Link n. 2");
    popup_set_upper(p, 5);
    LinkEditorState editor;
    popup_store_range(t, p, editor);
    EXPECT_EQ(t.link_hold_range[2][1], 2);
    // A pop-up loaded hidden by "T- Link" and shown for a range later.
    LinkPopupState hidden;
    // Set up for link 0, the limit is read from slot 0 of the panel counts, which is the number of
    // links, here 2. Showing the range of link 1 later must replace it with that link's 5 panels.
    popup_setup(t, hidden, LinkPopupPanel::Totals, 0, nullptr);
    EXPECT_EQ(hidden.limit, 2) << "set up from link 0";
    popup_setup(t, hidden, LinkPopupPanel::Range, 1, nullptr);
    EXPECT_EQ(hidden.limit, 5);
}

TEST(LinkPopup, totals_toggle_and_store) {
    LinkConditionTables t;
    reset_system_conditions(t);
    for (int l = 1; l <= 3; ++l) fill_link(t, l, 1);
    Conta_link(t);
    // With three links only totals 0 to 3 can be admitted. The stored 14 is out of reach, so it is
    // shown as unavailable and does not enable confirming.
    t.admitted_link_totals(14) = 14;  // left over from deleted links
    LinkPopupState p;
    popup_setup(t, p, LinkPopupPanel::Totals, 0, nullptr);
    EXPECT_FALSE(p.confirm_enabled);
    EXPECT_EQ(p.cells[3], TotalCellState::NotAdmitted);
    EXPECT_EQ(p.cells[4], TotalCellState::Unavailable);
    EXPECT_EQ(p.cells[14], TotalCellState::Unavailable);
    popup_toggle(p, 4, true);
    EXPECT_EQ(p.cells[4], TotalCellState::Unavailable);
    // With the last argument false the toggle has no effect, even on an available cell.
    popup_toggle(p, 2, false);
    EXPECT_EQ(p.cells[2], TotalCellState::NotAdmitted);
    EXPECT_FALSE(p.confirm_enabled);
    popup_toggle(p, 2, true);
    popup_toggle(p, 0, true);
    EXPECT_TRUE(p.confirm_enabled);
    // Total 0 is withdrawn again while 2 remains admitted, and one admitted total is enough to
    // keep confirming enabled.
    popup_toggle(p, 0, true);
    EXPECT_TRUE(p.confirm_enabled);
    popup_store_totals(t, p);
    // Storing rewrites the unavailable entries too, so the 14 left over is replaced by 100.
    for (int b = 0; b <= 20; ++b) EXPECT_EQ(t.admitted_link_totals(b), b == 2 ? 2 : 100) << b;
    popup_setup(t, p, LinkPopupPanel::Totals, 0, nullptr);
    EXPECT_EQ(p.cells[2], TotalCellState::Admitted);
    EXPECT_TRUE(p.confirm_enabled);
}

TEST(LinkPopup, ok_with_twenty_links_colours_none_green) {
    LinkConditionTables t;
    reset_system_conditions(t);
    for (int l = 1; l <= 20; ++l) fill_link(t, l, 1);
    Conta_link(t);
    LinkEditorState editor;
    LinkPopupState p;
    // With all twenty links defined there is no button 20 to offer as free, so painting after the
    // store must leave every button as defined.
    popup_setup(t, p, LinkPopupPanel::Range, 20, nullptr);
    popup_store_range(t, p, editor);
    for (auto b : editor.link_buttons) EXPECT_EQ(b, LinkButtonState::Defined);
}

}  // namespace
}  // namespace qd::betting
