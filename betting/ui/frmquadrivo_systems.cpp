/*
 * Collects what the betting window holds into one FootballSystemFile and registers the writer that
 * turns that struct into the saved system. The analysis choice comes from the last search or,
 * failing that, from the open chooser; rows come from the working table, while amounts, buttons
 * and bets come from the window and its model. The selected cells exist only as red backgrounds in
 * the grid, so they are read by moving its current cell, which is put back afterwards. The
 * gathering reads the table through record sets of its own and throws qd::Error when there is
 * neither a search nor a chooser.
 */
#include "betting/ui/frmquadrivo_systems.h"

#include <QPushButton>

#include <cmath>

#include "analysis/search_plan.h"
#include "betting/link_conditions.h"
#include "betting/stabilisation.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "shell/mod_var.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using systems::FootballSystemFile;

namespace {

// A caption that rt::val rejects with a qd::Error counts as 0, so a label without a number does
// not stop the save. Other exceptions pass through.
double label_number(const std::string& caption) {
    try {
        return rt::val(caption);
    } catch (const qd::Error&) {
        return 0;
    }
}

// The table's columns are named by their numbers, so field 171 is looked up as "171". A null comes
// back as nullopt and stays distinct from an empty text.
std::optional<std::string> field_text(const db::Recordset& rs, int field) {
    db::Field f = rs.field(std::to_string(field));
    if (f.is_null()) return std::nullopt;
    return f.text();
}

}  // namespace

FootballSystemFile football_system_file(frmquadrivo& w) {
    BettingWindowModel& m = w.model();
    FootballSystemFile f;

    // The analysis choice, as the chooser holds it.
    // The analysis choice of the last search (else as the chooser holds it now).
    auto* chooser = dynamic_cast<SearchChooser*>(qd::ui::find_form(QStringLiteral("Form_scelta_camp")));
    // Must stand before the next line: with a kept search state the chooser may be null, and
    // without one it is dereferenced.
    if (!m.searched_state && !chooser) throw Error("the window holds no search to save");
    const analysis::ChooserState state = m.searched_state ? *m.searched_state : chooser->chooser_state();
    // The file's array sets the number of leagues, so the state must hold at least as many.
    for (std::size_t i = 0; i < f.leagues.size(); ++i)
        f.leagues[i] = {state.leagues[i].ticked ? 1 : 0, state.leagues[i].match_day_text};
    f.cups = state.cups_ticked;
    if (f.cups) {
        // The cup matches are read from the archive folder at the moment of saving, not from the
        // kept search state.
        f.cup_matches = analysis::read_cup_choices(mod_var::archive_folder);
        f.cup_season_index = state.cup_season_index;
    }
    f.season_index_from = state.oldest_season_index;
    f.season_index_to = state.analysed_season_index;
    f.by_match_day = state.by_match_day;
    f.analysis_date = state.analysis_date_text;
    f.analysis_days = state.extra_days_text;

    // The rows of the working table in match order.
    const BettingSummary& s = m.summary;
    f.matches_in_play = label_number(s.lblpartsel);
    f.events_selected = label_number(s.lbleventisel);
    db::Recordset rs = m.working_database.open_select(kWorkingTable, "", "\"171\" ASC");
    // The comma expression calls move_first only when there are records; on an empty table the
    // body never runs and no rows are written.
    for (bool any = rs.record_count() > 0 && (rs.move_first(), true); any && !rs.eof(); rs.move_next()) {
        FootballSystemFile::Row row;
        for (int e = 0; e < 84; ++e) row.odds[static_cast<std::size_t>(e)] = field_text(rs, kFirstOddsField + e);
        // A null match number leaves the row's number at its default instead of storing 0
        // explicitly.
        if (auto n = field_text(rs, kMatchNumberField)) row.match_number = static_cast<long long>(label_number(*n));
        row.schedule_code = field_text(rs, kScheduleCodeField);
        row.schedule_number = field_text(rs, kScheduleNumberField);
        f.rows.push_back(std::move(row));
    }
    // The counts are read from entry 1 on and by row order: three rows read entries 1, 2 and 3. An
    // entry beyond the end gives 0, so the list has one count per row.
    for (std::size_t r = 1; r <= f.rows.size(); ++r)
        f.match_event_counts.push_back(r < m.match_event_counts.size() ? m.match_event_counts[r] : 0);

    // The three combos are saved as list positions, not texts, so changing the order of their
    // entries changes what an older file means.
    f.amounts = {w.cmbbonus->ListIndex(), w.cmbtassap->ListIndex(), w.cmbScomm->ListIndex(),
                 s.lblscomgen,            s.total_caption,          s.total_tag};
    // A save while the odds panel is open writes the states the panel remembered.
    if (m.saved_button_states.states()) {
        f.buttons = *m.saved_button_states.states();
    } else {
        // The file keeps the states by position alone, so this order is part of the format; the
        // list must not be shorter than f.buttons.
        const QPushButton* buttons[] = {w.Command10, w.Command11, w.Command12, w.Command8,   w.Command13,
                                        w.Command14, w.Command9,  w.Command3,  w.cmdvideo,  w.cmdtabulato,
                                        w.cmdannullastampa, w.cmdstampa, w.cmdesci};
        for (std::size_t k = 0; k < f.buttons.size(); ++k) f.buttons[k] = buttons[k]->isEnabled();
    }

    // Bets generated, or filtered down to none: the block says which.
    if (holds_bets(s)) {
        // The first flag is true for any caption other than the generated one, which marks the
        // bets as filtered.
        f.win = systems::WinFigures{s.Label8_0 != kGeneratedCaption, s.lblvinmin, s.lblvinmax, s.lblresamax, s.lblresamin};
        const GeneratedBetList& bets = m.bets;
        FootballSystemFile::BetBlock b;
        b.cmdtabulato_tag = m.cmdtabulato_tag;
        b.max_events_per_match = bets.most_match_events;
        b.stabilised = m.Command13_tag == "stab";
        b.multiples_of_3 = m.stabilisation_mode == StabilisationMode::MultiplesOf3;
        // The bets go in first because the loop below runs over b.bets.
        systems::put_saved_bets(b, bets);
        // Schedules are paired by position: with 5 bets and 3 matches, bets 0 to 2 take the
        // schedules of matches 0 to 2, and bets 3 and 4 get an empty one.
        for (std::size_t j = 0; j < b.bets.size(); ++j)
            b.bets[j].schedule = j < bets.matches.size() ? bets.matches[j].schedule : "";
        for (const MatchInPlay& match : bets.matches) {
            b.match_codes.push_back(match.code);
            b.match_schedules.push_back(match.schedule);
            // The slots start at 0, so a match with fewer events leaves the rest at 0.
            std::array<int, systems::kMatchEventSlots> event_slots{};
            for (std::size_t k = 0; k < event_slots.size() && k < match.events.size(); ++k) event_slots[k] = match.events[k];
            b.match_events.push_back(event_slots);
            b.match_names.push_back(match.name);
            b.match_numbers.push_back(match.match_number);
        }
        // The schedules stand beside the bets: one entry per bet when the bets outnumber the matches.
        if (b.match_schedules.size() < b.bets.size()) b.match_schedules.resize(b.bets.size());
        f.bet_block = std::move(b);
        // Stabilised: the unit stake chosen before, for the undo after a reopening.
        if (!m.lblvalorescommessainiziale.empty())
            systems::keep_stake_index_before_stabilisation(
                f, static_cast<int>(std::lround(label_number(m.lblvalorescommessainiziale))));
    }
    // Without a first link panel f.links keeps its default, so the file carries no link tables.
    if (link_condition_tables().link_panel_counts[0] >= 1) f.links = link_condition_tables();

    // The selected cells of the grid (back colour pure red), row by row.
    qd::ui::FlexGrid* g = w.MSFlexGrid1;
    // CellBackColor answers for the current cell, so the scan has to move it; the user's position
    // is kept here for the end.
    const int row0 = g->Row(), col0 = g->Col();
    for (int r = 2; r < g->Rows(); ++r)
        for (int c = 2; c <= 65 && c < g->Cols(); ++c) {
            g->setRow(r);
            g->setCol(c);
            // The match is exact: another shade of red does not count as selected.
            if (g->CellBackColor() != QColor(255, 0, 0)) continue;
            FootballSystemFile::Cell cell;
            const QString home = g->TextMatrix(r, 0), away = g->TextMatrix(r, 1);
            cell.match = (home + "-" + away).toStdString();
            cell.column = c;
            // The odds, code and schedule of this grid row's own match: two
            // rows may show the same two teams.
            db::Recordset found = m.working_database.open_select(kWorkingTable, "\"171\" = ?", "",
                                                                 {db::Value(w.match_number_of_row(r))});
            if (found.record_count() > 0) {
                found.move_first();
                // Grid column c has its odds in field c + 85: column 2 reads field 87, column 65
                // reads field 150. When no row is found the cell is still saved, with these values
                // unset.
                cell.odds = field_text(found, c + 85);
                cell.schedule_code = field_text(found, kScheduleCodeField);
                cell.schedule_number = field_text(found, kScheduleNumberField);
            }
            f.cells.push_back(std::move(cell));
        }
    // A grid without rows or columns has no cell to return to.
    if (g->Rows() > 0 && g->Cols() > 0) {
        g->setRow(row0);
        g->setCol(col0);
    }
    return f;
}

// The writer receives the window at each save and keeps no pointer to it. The cast gives null for
// a null or different window, and both end in the error.
void register_frmquadrivo_system_writer() {
    systems::ui::register_system_writer(
        QStringLiteral("frmquadrivo"),
        {systems::SystemKind::FootballSystem, [](QWidget* window) {
             auto* w = qobject_cast<frmquadrivo*>(window);
             if (!w) throw Error("the football betting window is not open");
             return systems::write_football_system(football_system_file(*w));
         }});
}

}  // namespace qd::betting::ui
