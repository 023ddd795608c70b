/*
 * Edits the link conditions through plain state: the functions work on the stored tables t and on
 * the editor state s, which holds what is shown. Row choices set chosen_event_count, which decides
 * how many cells are usable; pressed cells then allow the confirmation, which writes the panel
 * into the tables. visualizza_matrice_esistente goes the other way and redraws the state from the
 * tables, so changes not yet confirmed are lost there. Links and panels must stay without gaps,
 * since counting stops at the first empty one, and deletions therefore move later entries down.
 */
#include "betting/link_editor.h"

#include <algorithm>
#include <stdexcept>

#include "betting/event_catalogue.h"

namespace qd::betting {

namespace {

using std::size_t;

size_t ix(int i) { return static_cast<size_t>(i); }

void check_link(int c) {
    if (c < 1 || c > kMaxLinks) throw std::out_of_range("link number outside 1..20");
}
void check_panel(int d) {
    if (d < 1 || d > kMaxPanels) throw std::out_of_range("And panel number outside 1..50");
}

// Characters of a UTF-8 text.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch >= 0xF0) n = 4;
        else if (ch >= 0xE0) n = 3;
        else if (ch >= 0xC0) n = 2;
        // A sequence cut off at the end of the text is taken as far as it goes, and n stays at
        // least 1, so the loop ends.
        n = std::min(n, text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string trim(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

int last_cell(const LinkEditorState& s) { return last_cell_of(s.variant); }
int row_count(const LinkEditorState& s) { return static_cast<int>(s.rows.size()); }

// Clearing the second field too lets ab_dis_condizionamenti set the cell up afresh once the event
// count reaches it again.
void make_unavailable(EditorCell& c) { c = {CellState::Unavailable, false}; }

void all_cells_unavailable(LinkEditorState& s) {
    for (int k = 0; k <= last_cell(s); ++k) {
        make_unavailable(s.hits[ix(k)]);
        make_unavailable(s.runs[ix(k)]);
    }
}

bool row_has_admitted_or_kept(const LinkEditorState& s, CellRow r) {
    const auto& cells = s.cells(r);
    for (int k = 0; k <= last_cell(s); ++k)
        if (cells[ix(k)].state == CellState::Admitted || cells[ix(k)].state == CellState::Kept) return true;
    return false;
}

// Encodes a cell for the tables, for instance at k = 3: admitted 3, kept 40, otherwise 500. The
// value can be read only together with its index, since 10 means kept at k = 0 but admitted at k =
// 10.
std::int16_t state_of(const EditorCell& c, int k) {
    if (c.state == CellState::Admitted) return static_cast<std::int16_t>(k);
    if (c.state == CellState::Kept) return static_cast<std::int16_t>((k + 1) * 10);
    return kUnset;
}

// Overwrites link `to` with the range, counts, flags and rows 0..last_row of link `from`. The
// shown and current panel numbers are not moved; they belong to the position. Callers go from low
// to high link numbers, so that a source is read before it is overwritten itself.
void copy_link(LinkConditionTables& t, int to, int from, int last_row) {
    t.link_panel_counts[ix(to)] = t.link_panel_counts[ix(from)];
    t.link_hold_range[ix(to)] = t.link_hold_range[ix(from)];
    for (int d = 0; d <= kMaxPanels; ++d) {
        t.and_panel_event_counts[ix(to)][ix(d)] = t.and_panel_event_counts[ix(from)][ix(d)];
        t.has_admitted_hit_counts[ix(to)][ix(d)] = t.has_admitted_hit_counts[ix(from)][ix(d)];
        t.has_admitted_run_lengths[ix(to)][ix(d)] = t.has_admitted_run_lengths[ix(from)][ix(d)];
        for (int k = 0; k <= last_row; ++k) {
            t.admitted_hit_counts[ix(to)][ix(d)][ix(k)] = t.admitted_hit_counts[ix(from)][ix(d)][ix(k)];
            t.admitted_run_lengths[ix(to)][ix(d)][ix(k)] = t.admitted_run_lengths[ix(from)][ix(d)][ix(k)];
            t.and_panel_events[ix(to)][ix(d)][ix(k)] = t.and_panel_events[ix(from)][ix(d)][ix(k)];
        }
    }
}

// After a shift link 20 would still hold what was copied to link 19. The zero panel count and zero
// event counts make Conta_link and recount_panels stop here.
void empty_link_20(LinkConditionTables& t, int last_row) {
    t.link_panel_counts[kMaxLinks] = 0;
    for (int d = 0; d <= kMaxPanels; ++d) {
        for (int k = 0; k <= last_row; ++k) {
            t.admitted_hit_counts[kMaxLinks][ix(d)][ix(k)] = kUnset;
            t.admitted_run_lengths[kMaxLinks][ix(d)][ix(k)] = kUnset;
            t.and_panel_events[kMaxLinks][ix(d)][ix(k)] = 0;
        }
        if (d >= 1) t.and_panel_event_counts[kMaxLinks][ix(d)] = 0;
    }
}

// Both numbers are set together because visualizza_matrice_esistente draws the shown panel while
// conferma writes to the current one; if they differed, a confirmation would land in another
// panel.
void set_panel_numbers(LinkConditionTables& t, int c, int d) {
    t.shown_and_panel[ix(c)] = static_cast<std::int16_t>(d);
    t.current_and_panel[ix(c)] = static_cast<std::int16_t>(d);
}

void set_delete_panel_state(const LinkConditionTables& t, LinkEditorState& s) {
    const int c = s.current_link;
    s.delete_panel_enabled = t.and_panel_event_counts[ix(c)][ix(t.shown_and_panel[ix(c)])] != 0;
}

}  // namespace

// Serves also as the last row index when links or panels are shifted, so the 13-row editors do not
// move table rows 14..20.
int editor_rows_of(LinkEditorVariant v) { return v == LinkEditorVariant::FootballDecomposition ? 20 : 13; }

int EditorRowState::chosen_code() const {
    if (choice <= 0 || static_cast<size_t>(choice) >= items.size()) return 0;
    return items[ix(choice)].code;
}

LinkEditorState::LinkEditorState(LinkEditorVariant v) : variant(v), rows(ix(editor_rows_of(v))) {
    link_buttons.fill(LinkButtonState::Disabled);
    link_buttons[0] = LinkButtonState::Defined;
    totals.fill(TotalCellState::Unavailable);
}

// --- texts -------------------------------------------------------------------

std::string signed_number(int n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

std::string range_text(int from, int to, const TranslateFn& translate) {
    const auto tr = [&](const char* w) { return translate ? translate(w) : std::string(w); };
    return tr("da") + " " + signed_number(from) + "  " + tr("a") + " " + signed_number(to);
}

void show_range(LinkEditorState& s, int from, int to) {
    s.range = {from, to};
    s.range_text = range_text(from, to, s.translate);
}

void show_link_title(LinkEditorState& s, int link) {
    s.title_link = link;
    s.link_title = s.tr("Link n.") + " " + signed_number(link);
}

std::string editor_item_text_of(LinkEditorVariant v, int code, const TranslateFn& translate) {
    if (v != LinkEditorVariant::Formula1) return editor_item_text(code, translate);
    const std::string text(EventCatalogue::f1_value_text(code));
    return translate ? translate(text) : text;
}

// Rebuilds the texts from stored codes and numbers instead of translating the shown texts, so it
// can be repeated whenever s.translate changes.
void write_texts(LinkEditorState& s) {
    // The event items of the list rows (the decomposition editor's rows are
    // captions of its host's rows).
    if (s.variant != LinkEditorVariant::FootballDecomposition)
        for (EditorRowState& row : s.rows)
            for (EditorItem& item : row.items)
                if (item.code != 0) item.text = editor_item_text_of(s.variant, item.code, s.translate);
    if (s.title_link > 0) show_link_title(s, s.title_link);
    else s.link_title = s.tr("Link n.");
    if (s.range) show_range(s, s.range->first, s.range->second);
}

// Splits a fixed-width entry: characters 0..9 are the type, 10 and 11 are dropped, the rest is the
// value. "Handicap", four blanks and "H1" give "Handicap" and "H1". Counting characters and not
// bytes keeps the columns right after an accented letter.
EntryTexts split_entry(std::string_view entry) {
    const std::vector<std::string> ch = characters(entry);
    EntryTexts out;
    for (size_t i = 0; i < ch.size(); ++i) {
        if (i < 10) out.type += ch[i];
        if (i >= 12) out.value += ch[i];
    }
    out.type = trim(out.type);
    out.value = trim(out.value);
    return out;
}

// --- codes -------------------------------------------------------------------

int converti_tipo(std::string_view tipo, std::string_view evento) {
    // The three handicap outcomes are H1, H2, H3 here, while the grid keys of codes 9..11 are H1,
    // HX, H2: "H2" is 10 in this function but 11 in grid_event_of_key.
    if (tipo == "Handicap") {
        if (evento == "H1") return 9;
        if (evento == "H2") return 10;
        if (evento == "H3") return 11;
        return 0;
    }
    return EventCatalogue::code_of(tipo, evento).value_or(0);
}

// Gives the place of a code in the list, as a row's choice needs it, and not the code itself.
// Place 0, the entry without event, also answers for an unset row and for a code the list lacks.
int converti_num(int num, const std::vector<EditorItem>& items) {
    if (num == kUnset) return 0;
    // By the item's code: its text is in the user's language.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].code == num) return static_cast<int>(i);
    return 0;
}

int converti_tipo_f1(std::string_view tipo, const TranslateFn& translate) {
    for (int code = 4; code <= 7; ++code) {
        const std::string text(EventCatalogue::f1_value_text(code));
        if ((translate ? translate(text) : text) == tipo) return code;
    }
    return 0;
}

// Finds the entry by its text, unlike converti_num, so the items must have been written with the
// same translator (see write_texts); otherwise the row falls back to 0.
int converti_num_f1(int num, const std::vector<EditorItem>& items, const TranslateFn& translate) {
    if (num == kUnset) return 0;
    const std::string text(EventCatalogue::f1_value_text(num));
    const std::string entry = translate ? translate(text) : text;
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].text == entry) return static_cast<int>(i);
    return 0;
}

// --- rows --------------------------------------------------------------------

EditorRowState row_from_line(LinkEditorVariant v, const EditorLine& line) {
    EditorRowState r;
    r.enabled = line.enabled;
    r.home_label = line.home_label;
    r.away_label = line.away_label;
    r.percentage = line.percentage;
    // A row of this editor acts as a check box: entry 0 for no event, entry 1 for the caption with
    // its code. A disabled line gets no entries, and set_row_choice then holds it at 0.
    if (v == LinkEditorVariant::FootballDecomposition) {
        r.caption = line.caption;
        if (line.enabled) {
            int code = 0;
            for (const EditorItem& item : line.items)
                if (item.code != 0) code = item.code;
            if (code == 0) {
                const EntryTexts e = split_entry(line.caption);
                code = converti_tipo(e.type, e.value);
            }
            r.items = {{kNoEventItem, 0}, {line.caption, code}};
        }
        return r;
    }
    r.items = line.items;
    return r;
}

int rows_shown(const LinkEditorState& s, int rows_in_play) {
    return std::clamp(rows_in_play, 0, row_count(s));
}

// --- procedures --------------------------------------------------------------

void paint_link_buttons(LinkEditorState& s, int links) {
    // With 2 links, buttons 0 and 1 become Defined, button 2 Free and the rest Disabled; with 20
    // links no button is Free.
    for (int i = 0; i < kMaxLinks; ++i)
        s.link_buttons[ix(i)] = i < links ? LinkButtonState::Defined
                                : i == links ? LinkButtonState::Free
                                             : LinkButtonState::Disabled;
}

void editor_load(LinkConditionTables& t, LinkEditorState& s) {
    s.chosen_event_count = 0;
    s.current_link = 1;
    t.current_and_panel[1] = 1;
    if (t.link_panel_counts[1] > 0) s.next_panel_enabled = true;
    const int n = std::clamp<int>(t.link_panel_counts[0], 0, kMaxLinks);
    s.links_label = std::to_string(n);
    // What each opener does before showing the editor: no link, no filter to apply.
    s.apply_enabled = n >= 1;
    paint_link_buttons(s, n);
    show_range(s, t.link_hold_range[1][0], t.link_hold_range[1][1]);
}

void editor_activate(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    for (int l = 1; l <= kMaxLinks; ++l) set_panel_numbers(t, l, 1);
    s.chosen_event_count = 0;
    show_link_title(s, s.current_link);
    // The caption and the next-panel button follow the panel drawn.
    s.panel_caption = "And " + signed_number(1);
    // The redraw changes this button only from panel 2 on, so for panel 1 the value set here
    // stands.
    s.next_panel_enabled = t.link_panel_counts[ix(s.current_link)] > 0;
    visualizza_matrice_esistente(t, s, rows_in_play);
}

void confirm_blink_tick(LinkEditorState& s) { s.confirm_lit = s.confirm_enabled && !s.confirm_lit; }

// Counts links up to the first one without panels and stores the number in element 0. Panel counts
// 2, 1, 0, 3 give 2, so a gap hides the links after it.
int Conta_link(LinkConditionTables& t) {
    int n = 0;
    for (int l = 1; l <= kMaxLinks && t.link_panel_counts[ix(l)] != 0; ++l) ++n;
    t.link_panel_counts[0] = static_cast<std::int16_t>(n);
    return n;
}

// Works like Conta_link for the panels of one link: event counts 4, 2, 0 give 2. It has to run
// after conferma, which stores the event count but not the number of panels.
int recount_panels(LinkConditionTables& t, int link) {
    check_link(link);
    int n = 0;
    for (int d = 1; d <= kMaxPanels && t.and_panel_event_counts[ix(link)][ix(d)] != 0; ++d) ++n;
    t.link_panel_counts[ix(link)] = static_cast<std::int16_t>(n);
    return n;
}

void cmd_link_Click(LinkConditionTables& t, LinkEditorState& s, int index, int rows_in_play) {
    Conta_link(t);
    const int L = index + 1;
    check_link(L);
    s.current_link = L;
    show_link_title(s, L);
    s.next_panel_enabled = t.link_panel_counts[ix(L)] > 0;
    s.panel_caption = "And  1";
    s.confirm_enabled = false;
    set_panel_numbers(t, L, 1);
    visualizza_matrice_esistente(t, s, rows_in_play);
    show_range(s, t.link_hold_range[ix(L)][0], t.link_hold_range[ix(L)][1]);
}

void andpiu(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int L = s.current_link;
    check_link(L);
    const int n = rows_shown(s, rows_in_play);
    s.chosen_event_count = 0;
    // Wipes the cells so that states of the panel being left do not carry over to the next one.
    all_cells_unavailable(s);
    for (int r = 0; r < n; ++r) set_row_choice(t, s, r, 0, rows_in_play);
    int d = t.shown_and_panel[ix(L)] + 1;
    if (d > kMaxPanels) d = kMaxPanels;
    set_panel_numbers(t, L, d);
    s.panel_caption = "And " + signed_number(d);
    if (d > 1) {
        s.previous_panel_enabled = true;
        if (t.and_panel_event_counts[ix(L)][ix(d)] > 0) s.next_panel_enabled = true;
    }
    visualizza_matrice_esistente(t, s, rows_in_play);
}

void andmeno(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int L = s.current_link;
    check_link(L);
    const int d = std::max(1, t.shown_and_panel[ix(L)] - 1);
    set_panel_numbers(t, L, d);
    s.panel_caption = "And " + signed_number(d);
    if (d > 1) {
        s.previous_panel_enabled = true;
        s.next_panel_enabled = t.and_panel_event_counts[ix(L)][ix(d)] > 0;
    } else {
        s.next_panel_enabled = true;
        s.previous_panel_enabled = false;
    }
    visualizza_matrice_esistente(t, s, rows_in_play);
}

// Counts afresh over the rows in play, so that repeated or withdrawn choices cannot make the count
// drift, then adjusts the cells to it.
void row_changed(const LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int n = rows_shown(s, rows_in_play);
    int count = 0;
    for (int r = 0; r < n; ++r)
        if (s.rows[ix(r)].chosen_code() != 0) ++count;
    s.chosen_event_count = count;
    ab_dis_condizionamenti(t, s);
}

// Limits a choice to the entries the row has: with three entries a choice of 7 becomes 2, and a
// row without entries stays at 0. The event count and the cells are updated at once.
void set_row_choice(const LinkConditionTables& t, LinkEditorState& s, int row, int choice, int rows_in_play) {
    if (row < 0 || row >= row_count(s)) return;
    EditorRowState& r = s.rows[ix(row)];
    if (r.items.empty()) choice = 0;
    else choice = std::clamp(choice, 0, static_cast<int>(r.items.size()) - 1);
    r.choice = choice;
    row_changed(t, s, rows_in_play);
}

// With c chosen events between 0 and c of them can hit, so cells 0..c become usable and the later
// ones unavailable; 3 events open cells 0..3. With no event nothing can be set.
void ab_dis_condizionamenti(const LinkConditionTables& t, LinkEditorState& s) {
    const int c = s.chosen_event_count;
    const int last = last_cell(s);
    if (c == 0) {
        all_cells_unavailable(s);
    } else if (c >= 1 && c <= last) {
        for (auto* cells : {&s.hits, &s.runs}) {
            for (int k = 0; k <= c; ++k) {
                EditorCell& cell = (*cells)[ix(k)];
                // A cell already in use keeps its state, so that choosing one more event does not
                // lose what was admitted.
                if (!cell.numbered) cell = {CellState::NotAdmitted, true};
            }
            for (int k = c + 1; k <= last; ++k) make_unavailable((*cells)[ix(k)]);
        }
    }
    s.confirm_enabled = row_has_admitted_or_kept(s, CellRow::Hits) || row_has_admitted_or_kept(s, CellRow::Runs);
    s.close_link_enabled = t.link_panel_counts[ix(std::clamp(s.current_link, 0, kMaxLinks))] > 0;
}

// A press turns a not admitted or kept cell into an admitted one, and an admitted cell into a not
// admitted one. No press leads back to Kept.
void press_cell(LinkEditorState& s, CellRow row, int k) {
    if (k < 0 || k > last_cell(s)) return;
    EditorCell& cell = s.cells(row)[ix(k)];
    switch (cell.state) {
    case CellState::Unavailable:
        return;
    case CellState::NotAdmitted:
    case CellState::Kept:
        cell.state = CellState::Admitted;
        s.confirm_enabled = true;
        s.close_link_green = false;
        s.close_link_enabled = false;
        return;
    case CellState::Admitted:
        cell.state = CellState::NotAdmitted;
        if (row_has_admitted_or_kept(s, row)) {
            s.confirm_enabled = true;
            s.close_link_green = false;
            s.close_link_enabled = false;
        } else {
            s.confirm_enabled = false;
        }
        return;
    }
}

// Redraws the shown panel of the current link from the tables, in an order that matters: rows are
// cleared, stored codes chosen, and only then stored cell states laid over the cells, because a
// row choice can reset cells through ab_dis_condizionamenti. Throws when the link or panel number
// is out of range.
void visualizza_matrice_esistente(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int c = s.current_link;
    check_link(c);
    const int d = t.shown_and_panel[ix(c)];
    check_panel(d);
    const int n = rows_shown(s, rows_in_play);
    const int T = std::clamp<int>(t.link_panel_counts[0], 0, kMaxLinks);
    // Admitted totals; with none chosen, all links holding is the one admitted.
    bool any = false;
    for (int b = 0; b <= kMaxLinks; ++b) {
        if (b > T) {
            s.totals[ix(b)] = TotalCellState::Unavailable;
        } else if (t.admitted_link_totals(b) == b) {
            s.totals[ix(b)] = TotalCellState::Admitted;
            any = true;
        } else {
            s.totals[ix(b)] = TotalCellState::NotAdmitted;
        }
    }
    if (!any) s.totals[ix(T)] = TotalCellState::Admitted;
    if (t.and_panel_event_counts[ix(c)][ix(d)] != 0) s.delete_panel_enabled = true;

    // Once the last shown row is back at entry 0 the event count is 0, which makes all cells
    // unavailable; the run cells have no other clearing in this function.
    for (int r = 0; r < n; ++r) set_row_choice(t, s, r, 0, rows_in_play);
    const bool check_rows = s.variant == LinkEditorVariant::FootballDecomposition;
    for (int i = 1; i <= n; ++i) {
        const int code = t.and_panel_events[ix(c)][ix(d)][ix(i)];
        if (code == 0) continue;
        const EditorRowState& row = s.rows[ix(i - 1)];
        int choice = 0;
        if (check_rows) choice = code != kUnset ? 1 : 0;
        else if (s.variant == LinkEditorVariant::Formula1) choice = converti_num_f1(code, row.items, s.translate);
        else choice = converti_num(code, row.items);
        set_row_choice(t, s, i - 1, choice, rows_in_play);
    }
    for (int i = n; i < row_count(s); ++i) {
        if (check_rows) {
            if (s.rows[ix(i)].choice != 0) set_row_choice(t, s, i, 0, rows_in_play);
        } else {
            s.rows[ix(i)].enabled = false;
        }
    }

    const int m = s.chosen_event_count;
    const int last = last_cell(s);
    if (m >= 1) {
        if (m < last)
            for (int k = 0; k <= last; ++k) make_unavailable(s.hits[ix(k)]);
        for (int k = 0; k <= std::min(m, last); ++k) s.hits[ix(k)] = {CellState::NotAdmitted, true};
    } else {
        for (int k = 0; k <= last; ++k) make_unavailable(s.hits[ix(k)]);
    }

    // A panel beyond the link's stored ones has no stored states: rows past 13
    // keep an earlier system's values through the reset.
    if (d <= t.link_panel_counts[ix(c)]) {
        for (auto row : {CellRow::Hits, CellRow::Runs}) {
            const auto& stored = row == CellRow::Hits ? t.admitted_hit_counts : t.admitted_run_lengths;
            auto& cells = s.cells(row);
            for (int k = 0; k <= last; ++k) {
                const int v = stored[ix(c)][ix(d)][ix(k)];
                // The states are written directly, without ab_dis_condizionamenti, so laying them
                // over the cells does not switch the confirm button on. A stored 500 matches
                // neither test and leaves the cell as it is.
                if (v == k) cells[ix(k)].state = CellState::Admitted;
                else if (v == (k + 1) * 10) cells[ix(k)].state = CellState::Kept;
            }
        }
    }
    if (d == 1) s.previous_panel_enabled = false;
    if (d >= 2 && t.link_panel_counts[ix(c)] < d) s.next_panel_enabled = false;
}

// Writes the drawn panel into the tables at the link's current panel. It does not update the
// number of panels or links; command_conferma does so afterwards.
void conferma(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int c = s.current_link;
    check_link(c);
    const int d = t.current_and_panel[ix(c)];
    check_panel(d);
    const int n = rows_shown(s, rows_in_play);
    t.link_hold_range[ix(c)][0] = t.link_panel_counts[ix(c)];
    t.link_hold_range[ix(c)][1] = t.link_panel_counts[ix(c)];
    if (d == 1) {
        s.next_panel_enabled = true;
        s.previous_panel_enabled = false;
    } else if (d < kMaxPanels) {
        s.next_panel_enabled = s.previous_panel_enabled = true;
    } else {
        s.next_panel_enabled = false;
        s.previous_panel_enabled = true;
    }
    // The flags start at 0 and turn to -1 for an admitted cell; a kept cell alone does not set
    // them.
    t.has_admitted_run_lengths[ix(c)][ix(d)] = 0;
    t.has_admitted_hit_counts[ix(c)][ix(d)] = 0;
    for (int k = 0; k <= last_cell(s); ++k) {
        t.admitted_hit_counts[ix(c)][ix(d)][ix(k)] = state_of(s.hits[ix(k)], k);
        if (s.hits[ix(k)].state == CellState::Admitted) t.has_admitted_hit_counts[ix(c)][ix(d)] = -1;
        t.admitted_run_lengths[ix(c)][ix(d)][ix(k)] = state_of(s.runs[ix(k)], k);
        if (s.runs[ix(k)].state == CellState::Admitted) t.has_admitted_run_lengths[ix(c)][ix(d)] = -1;
    }
    // Count and codes come from the same choice of each row.
    int count = 0;
    // Table rows count from 1 and s.rows from 0. Rows out of play are stored as 0, so codes of an
    // earlier, longer list do not remain.
    for (int k = 1; k <= row_count(s); ++k) {
        const int code = k <= n ? s.rows[ix(k - 1)].chosen_code() : 0;
        t.and_panel_events[ix(c)][ix(d)][ix(k)] = static_cast<std::int16_t>(code);
        if (code != 0) ++count;
    }
    t.and_panel_event_counts[ix(c)][ix(d)] = static_cast<std::int16_t>(count);
}

// Deletes the current link by moving the later ones down by one and emptying link 20. Of 3 links
// with the second deleted, the old third becomes link 2, m is 2, button 1 is Defined, button 2
// Free and the later ones Disabled.
void cancella_tutto(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int c = s.current_link;
    check_link(c);
    const int last_row = editor_rows_of(s.variant);
    s.chosen_event_count = 0;
    set_panel_numbers(t, c, 1);
    for (int l = c + 1; l <= kMaxLinks; ++l) copy_link(t, l - 1, l, last_row);
    empty_link_20(t, last_row);
    int m = 0;
    while (m < kMaxLinks && t.link_panel_counts[ix(m + 1)] >= 1) ++m;
    for (int i = 1; i < m; ++i) s.link_buttons[ix(i)] = LinkButtonState::Defined;
    for (int i = 1; i <= kMaxLinks; ++i)
        if (t.link_panel_counts[ix(i)] == 0) s.link_buttons[ix(i - 1)] = LinkButtonState::Disabled;
    // With the last link gone the totals and ranges go back to their defaults too.
    if (m == 0) reset_system_conditions(t);
    if (m < kMaxLinks) s.link_buttons[ix(m)] = LinkButtonState::Free;
    Conta_link(t);
    visualizza_matrice_esistente(t, s, rows_in_play);
}

// Deletes the shown panel and closes the gap; returns true when it was the link's last one and the
// whole link went with it. Of 3 panels with the second deleted, the third moves to place 2 and the
// empty fourth to place 3.
bool cancella_quadro(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int c = s.current_link;
    check_link(c);
    const int p = t.shown_and_panel[ix(c)];
    check_panel(p);
    const int last_row = editor_rows_of(s.variant);
    // A panel without stored events is not in the link's count, so nothing is subtracted for it.
    if (t.and_panel_event_counts[ix(c)][ix(p)] != 0 && t.link_panel_counts[ix(c)] > 0) {
        t.link_panel_counts[ix(c)] = static_cast<std::int16_t>(t.link_panel_counts[ix(c)] - 1);
        if (t.link_panel_counts[ix(c)] == 0) {
            elimina_link(t, s, rows_in_play);
            return true;
        }
    }
    for (int q = p + 1; q <= kMaxPanels; ++q) {
        for (int k = 0; k <= last_row; ++k) {
            t.admitted_hit_counts[ix(c)][ix(q - 1)][ix(k)] = t.admitted_hit_counts[ix(c)][ix(q)][ix(k)];
            t.admitted_run_lengths[ix(c)][ix(q - 1)][ix(k)] = t.admitted_run_lengths[ix(c)][ix(q)][ix(k)];
            if (k >= 1) t.and_panel_events[ix(c)][ix(q - 1)][ix(k)] = t.and_panel_events[ix(c)][ix(q)][ix(k)];
        }
        t.and_panel_event_counts[ix(c)][ix(q - 1)] = t.and_panel_event_counts[ix(c)][ix(q)];
        t.has_admitted_hit_counts[ix(c)][ix(q - 1)] = t.has_admitted_hit_counts[ix(c)][ix(q)];
        t.has_admitted_run_lengths[ix(c)][ix(q - 1)] = t.has_admitted_run_lengths[ix(c)][ix(q)];
    }
    for (int k = 0; k <= last_row; ++k) {
        t.admitted_hit_counts[ix(c)][kMaxPanels][ix(k)] = kUnset;
        t.admitted_run_lengths[ix(c)][kMaxPanels][ix(k)] = kUnset;
        t.and_panel_events[ix(c)][kMaxPanels][ix(k)] = kUnset;
    }
    t.and_panel_event_counts[ix(c)][kMaxPanels] = 0;
    visualizza_matrice_esistente(t, s, rows_in_play);
    return false;
}

void elimina_link(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int c = s.current_link;
    check_link(c);
    const int last_row = editor_rows_of(s.variant);
    for (int i = c; i < kMaxLinks; ++i) copy_link(t, i, i + 1, last_row);
    empty_link_20(t, last_row);
    const int n = Conta_link(t);
    if (t.link_panel_counts[ix(c)] >= 1) s.next_panel_enabled = true;
    s.links_label = std::to_string(n);
    paint_link_buttons(s, n);
    visualizza_matrice_esistente(t, s, rows_in_play);
}

// --- commands ----------------------------------------------------------------

void command_annulla(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    visualizza_matrice_esistente(t, s, rows_in_play);
}

void link_total_refresh(LinkConditionTables& t, LinkEditorState& s) {
    const int n = Conta_link(t);
    s.links_label = std::to_string(n);
    s.apply_enabled = n > 0;
}

// The order is fixed by what each step reads: conferma stores the event count, recount_panels
// derives the number of panels from it, Conta_link the number of links from that, and andpiu then
// opens the next panel.
void command_conferma(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int L = s.current_link;
    conferma(t, s, rows_in_play);
    const int n = recount_panels(t, L);
    // A confirmation makes all panels of the link required: after the third panel the range is 3
    // to 3, replacing one set in the pop-up.
    t.link_hold_range[ix(L)][0] = t.link_hold_range[ix(L)][1] = static_cast<std::int16_t>(n);
    show_range(s, n, n);
    Conta_link(t);
    andpiu(t, s, rows_in_play);
    set_delete_panel_state(t, s);
    s.close_link_green = true;
    s.close_link_enabled = true;
    s.links_label = std::to_string(t.link_panel_counts[0]);
    if (t.link_panel_counts[0] > 0) s.apply_enabled = true;
}

void command_step(LinkConditionTables& t, LinkEditorState& s, bool forward, int rows_in_play) {
    if (forward) andpiu(t, s, rows_in_play);
    else andmeno(t, s, rows_in_play);
    set_delete_panel_state(t, s);
    s.close_link_green = true;
    s.close_link_enabled = true;
}

// Answering no still refreshes the range, the label and the apply button; answering yes deletes
// first, so that the range read below is that of the link moved into place L.
void command_delete_link(LinkConditionTables& t, LinkEditorState& s, bool yes, int rows_in_play) {
    const int L = s.current_link;
    check_link(L);
    if (yes) {
        cancella_tutto(t, s, rows_in_play);
        s.panel_caption = "And " + signed_number(t.shown_and_panel[ix(L)]);
        s.confirm_enabled = s.next_panel_enabled = s.previous_panel_enabled = false;
    }
    show_range(s, t.link_hold_range[ix(L)][0], t.link_hold_range[ix(L)][1]);
    if (t.link_hold_range[ix(L)][0] > 0) s.next_panel_enabled = true;
    link_total_refresh(t, s);
}

void command_delete_panel(LinkConditionTables& t, LinkEditorState& s, int rows_in_play) {
    const int L = s.current_link;
    const bool link_deleted = cancella_quadro(t, s, rows_in_play);
    if (t.and_panel_event_counts[ix(L)][ix(t.shown_and_panel[ix(L)])] != 0) {
        s.delete_panel_enabled = true;
    } else {
        s.delete_panel_enabled = false;
        s.next_panel_enabled = false;
    }
    const int n = recount_panels(t, L);
    // A link moved into this place keeps the range it was given.
    if (!link_deleted) t.link_hold_range[ix(L)][0] = t.link_hold_range[ix(L)][1] = static_cast<std::int16_t>(n);
    show_range(s, t.link_hold_range[ix(L)][0], t.link_hold_range[ix(L)][1]);
    link_total_refresh(t, s);
}

void header_double_click(const LinkConditionTables& t, LinkEditorState& s, bool decomposition_host,
                         int rows_in_play) {
    if (!decomposition_host) return;
    for (int r = 0; r < row_count(s); ++r) {
        const EditorRowState& row = s.rows[ix(r)];
        if (!row.enabled) continue;
        set_row_choice(t, s, r, row.choice == 1 ? 0 : 1, rows_in_play);
    }
}

bool exit_asks(const LinkConditionTables& t, const LinkEditorState& s) {
    return t.link_panel_counts[0] > 0 && !s.exit_without_question;
}

// Gives 21 when all links are in use, so callers must test the result before indexing a table.
int first_free_link(const LinkConditionTables& t) {
    for (int l = 1; l <= kMaxLinks; ++l)
        if (t.link_panel_counts[ix(l)] == 0) return l;
    return kMaxLinks + 1;
}

// Supplies a total when none of 0..n is admitted: with 3 links and no choice, total 3 is stored as
// 3, so all links must hold. An existing choice is left alone.
void default_admitted_total(LinkConditionTables& t) {
    const int n = std::clamp<int>(t.link_panel_counts[0], 0, kMaxLinks);
    for (int b = 0; b <= n; ++b)
        if (t.admitted_link_totals(b) != kTotalNotAdmitted) return;
    t.admitted_link_totals(n) = static_cast<std::int16_t>(n);
}

// --- pop-up ------------------------------------------------------------------

std::string popup_title(const LinkPopupState& p, const TranslateFn& translate) {
    const std::string word = translate ? translate("Link n.") : std::string("Link n.");
    return word + " " + (p.panel == LinkPopupPanel::Range ? std::to_string(p.link) : std::string());
}

// Fills the pop-up from the tables. For link 0 the limit is the number of links, for the others
// their number of panels. Both range ends start at that limit, not at the stored range.
void popup_setup(const LinkConditionTables& t, LinkPopupState& p, LinkPopupPanel panel, int link,
                 const TranslateFn& translate) {
    p.panel = panel;
    p.link = std::clamp(link, 0, kMaxLinks);
    p.confirm_enabled = false;
    const int s = std::max<int>(0, t.link_panel_counts[ix(p.link)]);
    p.limit = p.lower = p.upper = s;
    p.title = popup_title(p, translate);
    p.cells.fill(TotalCellState::Unavailable);
    for (int b = 1; b <= kMaxLinks && t.link_panel_counts[ix(b)] != 0; ++b) {
        const bool admitted = t.admitted_link_totals(b) == b;
        p.cells[ix(b)] = admitted ? TotalCellState::Admitted : TotalCellState::NotAdmitted;
        if (admitted) p.confirm_enabled = true;
    }
    const bool admitted0 = t.admitted_link_totals(0) == 0;
    p.cells[0] = admitted0 ? TotalCellState::Admitted : TotalCellState::NotAdmitted;
    if (admitted0) p.confirm_enabled = true;
}

// The end being set wins and pushes the other: with range 2 to 3 and limit 5, a lower value of 4
// gives 4 to 4.
void popup_set_lower(LinkPopupState& p, int value) {
    p.lower = std::clamp(value, 0, p.limit);
    if (p.lower > p.upper) p.upper = p.lower;
}

void popup_set_upper(LinkPopupState& p, int value) {
    p.upper = std::clamp(value, 0, p.limit);
    if (p.upper < p.lower) p.lower = p.upper;
}

void popup_toggle(LinkPopupState& p, int b, bool left_button) {
    if (b < 0 || b > kMaxLinks) return;
    TotalCellState& cell = p.cells[ix(b)];
    if (left_button && cell != TotalCellState::Unavailable)
        cell = cell == TotalCellState::Admitted ? TotalCellState::NotAdmitted : TotalCellState::Admitted;
    p.confirm_enabled = std::find(p.cells.begin(), p.cells.end(), TotalCellState::Admitted) != p.cells.end();
}

// All 21 totals are written, and an unavailable one is stored like a not admitted one, so totals
// of an earlier, larger set of links do not stay.
void popup_store_totals(LinkConditionTables& t, const LinkPopupState& p) {
    for (int b = 0; b <= kMaxLinks; ++b)
        t.admitted_link_totals(b) =
            static_cast<std::int16_t>(p.cells[ix(b)] == TotalCellState::Admitted ? b : kTotalNotAdmitted);
}

void popup_store_range(LinkConditionTables& t, const LinkPopupState& p, LinkEditorState& editor) {
    const int L = p.link;
    if (L < 1 || L > kMaxLinks) return;
    // Limited again by the table's present count, since p.limit dates from popup_setup; upper is
    // then held at or above lower.
    const int limit = std::max<int>(0, t.link_panel_counts[ix(L)]);
    const int lower = std::clamp(p.lower, 0, limit);
    const int upper = std::clamp(p.upper, lower, limit);
    t.link_hold_range[ix(L)][0] = static_cast<std::int16_t>(lower);
    t.link_hold_range[ix(L)][1] = static_cast<std::int16_t>(upper);
    // Marks the buttons up to the one after link L; the loop below then turns the button before
    // the first Disabled one into Free. With L = 2 buttons 0..2 become Defined, and button 2 Free
    // if button 3 is Disabled.
    for (int i = 0; i <= std::min(L, kMaxLinks - 1); ++i) editor.link_buttons[ix(i)] = LinkButtonState::Defined;
    for (int i = 1; i < kMaxLinks; ++i) {
        if (editor.link_buttons[ix(i)] == LinkButtonState::Disabled) {
            editor.link_buttons[ix(i - 1)] = LinkButtonState::Free;
            break;
        }
    }
    editor.links_label = std::to_string(t.link_panel_counts[0]);
    editor.previous_panel_enabled = false;
    editor.next_panel_enabled = t.link_panel_counts[ix(L)] > 0;
    show_link_title(editor, L);
    editor.panel_caption = "And 1";
    show_range(editor, lower, upper);
}

}  // namespace qd::betting
