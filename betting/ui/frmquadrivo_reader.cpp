// The football betting window's reader of a saved system (carica_dati_scommessa)
// and its steps of the reopening. The file arrives parsed whole; the saved
// choice goes to a fresh analysis chooser, the search runs again, and the
// rest of the file is laid over the fresh rows: rows by their position in
// match-number order in one transaction, then the amounts, labels, button
// memory, win figures, links, bets and the selected cells, with no list or
// tick handler raised; the window is laid out last.
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

#include "analysis/cup_picker.h"
#include "analysis/saved_choice.h"
#include "betting/link_conditions.h"
#include "betting/odds_entry.h"
#include "betting/stabilisation.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using systems::FootballSystemFile;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }

void progress(SearchProgressView* view, double fraction) {
    if (view) view->set_progress_bars(fraction);
}

// Section 6: row i of the file onto the i-th row of the working table in
// match-number order. A blank or empty item leaves its field as the search
// left it; the match number stays the row's own (it is the row's position).
void apply_rows(db::Database& work, const std::vector<FootballSystemFile::Row>& rows) {
    std::vector<db::Value> numbers;
    {
        db::Recordset rs = work.open_query("SELECT \"171\" FROM TMP ORDER BY \"171\" ASC");
        for (; !rs.eof(); rs.move_next()) numbers.push_back(rs.value(0));
    }
    db::Transaction tr(work);
    const std::size_t n = std::min(numbers.size(), rows.size());
    for (std::size_t i = 0; i < n; ++i) {
        const FootballSystemFile::Row& row = rows[i];
        std::string sql;
        std::vector<db::Value> params;
        auto set = [&](int field, const std::optional<std::string>& v) {
            if (!v || v->empty() || *v == " ") return;
            sql += (sql.empty() ? "" : ", ") + ("\"" + std::to_string(field) + "\" = ?");
            params.emplace_back(*v);
        };
        for (int e = 0; e < 84; ++e) set(kFirstOddsField + e, row.odds[static_cast<std::size_t>(e)]);
        set(kScheduleCodeField, row.schedule_code);
        set(kScheduleNumberField, row.schedule_number);
        if (sql.empty()) continue;
        params.push_back(numbers[i]);
        work.execute("UPDATE TMP SET " + sql + " WHERE \"171\" = ?", params);
    }
    tr.commit();
}

// Section 13: the bet list as saved, with the matches of its lists.
GeneratedBetList saved_bets(const FootballSystemFile::BetBlock& b) {
    GeneratedBetList bets = systems::saved_bet_lists(b);
    bets.matches.resize(b.match_codes.size());
    for (std::size_t m = 0; m < bets.matches.size(); ++m) {
        MatchInPlay& match = bets.matches[m];
        match.code = b.match_codes[m];
        if (m < b.match_schedules.size()) match.schedule = b.match_schedules[m];
        if (m < b.match_names.size()) match.name = b.match_names[m];
        if (m < b.match_numbers.size()) match.match_number = b.match_numbers[m];
        if (m < b.match_events.size())
            for (int code : b.match_events[m])
                if (code != 0) match.events.push_back(code);
    }
    return bets;
}

}  // namespace

bool apply_saved_system(frmquadrivo& w, const FootballSystemFile& f, SearchProgressView* view) {
    BettingWindowModel& m = w.model();
    if (view) view->set_progress_captions(shell::ui::tr_text("Inizializzazione Scommesse"));
    progress(view, 0);

    // Sections 5 to 7: the rows; the events of each match as the rows now hold them.
    apply_rows(m.working_database, f.rows);
    progress(view, 0.5);
    const std::size_t table_rows = m.match_event_counts.empty() ? 0 : m.match_event_counts.size() - 1;
    const std::vector<int> counted = odds_field_counts(m.working_database);
    m.match_event_counts.assign(table_rows + 1, 0);
    for (std::size_t r = 1; r <= table_rows && r < counted.size(); ++r) m.match_event_counts[r] = counted[r];
    m.working_recordset = m.working_database.open_select(kWorkingTable, "", m.grid_order_by);
    progress(view, 1.0);
    w.popola_griglia_tot(false);

    // Section 12: the links into the process-wide tables.
    if (f.links) link_condition_tables() = *f.links;

    // Sections 8 to 11 and 13: the lists' choices, the bets as saved with
    // the matches of their lists (their teams from the grid's rows), every
    // figure made from the selection and the bets, the remembered buttons.
    SavedBettingSystem saved = saved_betting_system(f, [&m](const FootballSystemFile::BetBlock& b) {
        GeneratedBetList bets = saved_bets(b);
        try {
            // The file names its matches only; the grid's rows know their teams.
            attach_team_names(bets, read_selection_rows(m.working_database));
        } catch (const std::exception&) {
            // Without them the viewer cuts a match text at its first "-".
        }
        return bets;
    });
    const bool stakes_kept =
        w.lay_saved_system(std::move(saved),
                           {m.summary, m.bets, m.lblvalorescommessainiziale, m.Command13_tag, m.stabilisation_saved_values},
                           m.cmdtabulato_tag, m.saved_button_states,
                           count_bets(m.working_database), [&m](BettingSummary& summary) {
                               refresh_start(summary, m.match_event_counts);
                               refresh_finish(summary);
                           });
    if (m.Command13_tag == "stab")
        m.stabilisation_mode =
            f.bet_block->multiples_of_3 ? StabilisationMode::MultiplesOf3 : StabilisationMode::Normal;

    // Sections 17 and 18: the cells for verifica_partite_scommessa.
    m.saved_selected_cells.clear();
    for (const FootballSystemFile::Cell& c : f.cells)
        if (c.column >= 2 && c.column <= 64)
            m.saved_selected_cells.push_back({c.match, c.column, c.odds, c.schedule_code, c.schedule_number});
    w.show_summary();
    return stakes_kept;
}

namespace {

analysis::SavedChoice saved_choice(const FootballSystemFile& f) {
    analysis::SavedChoice c;
    for (std::size_t i = 0; i < c.leagues.size(); ++i) c.leagues[i] = {f.leagues[i].tick == 1, f.leagues[i].match_day};
    c.cups = f.cups;
    c.cup_season_index = f.cup_season_index;
    c.oldest_season_index = f.season_index_from;
    c.analysed_season_index = f.season_index_to;
    return c;
}

void show_window(QWidget* w) {
    if (!w) return;
    QWidget* frame = qd::ui::window_frame(w);
    if (frame) frame->show();
    w->show();
}

void hide_window(QWidget* w) {
    if (!w) return;
    QWidget* frame = qd::ui::window_frame(w);
    (frame ? frame : w)->hide();
}

class FrmquadrivoReopenSteps : public systems::FootballSystemReopenSteps {
public:
    void write_cup_matches(const FootballSystemFile& file) override {
        try {
            analysis::write_cup_choices(mod_var::archive_folder, file.cup_matches);
        } catch (const std::exception&) {
            cup_failure_ = std::current_exception();
        }
    }

    void open_chooser(const analysis::RestoredAnalysisSettings& settings) override {
        // Afresh: a betting window still loaded would take the new chooser
        // with it when it closes.
        for (const char* name : {"frmquadrivo", "Form_scelta_camp"})
            if (qd::ui::Form* f = qd::ui::find_form(name)) f->Unload();
        QWidget* w = qd::shell::ui::create_window(QStringLiteral("Form_scelta_camp"));
        chooser_form_ = qobject_cast<qd::ui::Form*>(w);
        auto* reopening = dynamic_cast<ReopeningChooser*>(w);
        if (!chooser_form_ || !reopening) return;
        reopening->apply_restored_settings(settings);
        reopening->show_reading_progress();
        if (auto* main = MDIForm1::instance()) {
            main->Skin2.ApplySkin(w);
            if (QWidget* b = qd::shell::ui::named_control(w, QStringLiteral("Command1"))) main->Skin2.ApplySkinControl(b);
        }
        mod_dichiarazioni::center_in_main_window(w);
        show_window(w);
        qd::ui::do_events();
        mod_dichiarazioni::unlock_window_update();
        if (chooser_form_) reopening->campionati_tutti();
        qd::ui::do_events();
    }

    void load_betting_window() override {
        QWidget* w = qd::shell::ui::create_window(QStringLiteral("frmquadrivo"));
        window_ = qobject_cast<frmquadrivo*>(w);
        if (!window_) return;
        if (auto* main = MDIForm1::instance()) {
            main->Skin2.ApplySkin(window_);
            // Its one frame of Frame2 is the scroll strip Frame2(1).
            main->Skin2.ApplySkinControl(window_->Frame2_1);
            main->Skin2.ApplySkinControl(window_->HScroll1);
        }
        window_->iniz();
    }

    bool carica_dati_scommessa(const FootballSystemFile& file) override {
        auto* chooser = dynamic_cast<SearchChooser*>(chooser_form_.data());
        auto* reopening = dynamic_cast<ReopeningChooser*>(chooser_form_.data());
        if (cup_failure_) {
            qd::ui::MsgBox(tr_q("Impossibile scrivere l'elenco delle partite scelte.") + "\n" + qd::ui::error_text(cup_failure_),
                           qd::ui::vbExclamation, q(mod_var::program_title()), window_);
            close_loaded();
            return false;
        }
        if (!window_ || !chooser || !reopening) {
            // A window that could not be opened (a failing one has said why).
            qd::ui::MsgBox(tr_q("Impossibile ripristinare la scommessa."), qd::ui::vbExclamation,
                           q(mod_var::program_title()), window_);
            close_loaded();
            return false;
        }
        try {
            reopening->apply_saved_choice(saved_choice(file), file.cup_matches);
            qd::ui::do_events();
            mod_dichiarazioni::unlock_window_update();
            if (!window_ || !chooser_form_ || !window_->Command6_Click(chooser->chooser_state(), chooser) || !window_) {
                close_loaded();
                return false;
            }
            {
                qd::ui::RedrawFreeze freeze(qd::ui::main_window());
                stakes_set_aside_ = !apply_saved_system(*window_, file, chooser_form_ ? chooser : nullptr);
            }
            window_->disegna();
            qd::ui::do_events();
        } catch (const std::exception& e) {
            refuse(e);
            return false;
        }
        return true;
    }

    void hide_betting_window() override { hide_window(window_); }

    bool verifica_partite_scommessa() override {
        if (!window_) return false;
        try {
            window_->verifica_partite_scommessa();
        } catch (const std::exception& e) {
            refuse(e);
            return false;
        }
        return window_ && window_->is_loaded();
    }

    bool stabilisation_set_aside() const override { return stakes_set_aside_; }

    void show_betting_window() override {
        if (auto* reopening = dynamic_cast<ReopeningChooser*>(chooser_form_.data())) reopening->hide_reading_progress();
        show_window(window_);
        if (window_) window_->raise();
    }

private:
    // A step that failed midway: the user is told, and no half-restored
    // system stays on screen.
    void refuse(const std::exception& e) {
        qd::ui::MsgBox(tr_q("Impossibile ripristinare la scommessa.") + "\n" + qd::ui::error_text(e),
                       qd::ui::vbExclamation, q(mod_var::program_title()), window_);
        close_loaded();
    }

    // What a failed reading loaded is closed: the betting window (which
    // takes the chooser with it) and the chooser.
    void close_loaded() {
        if (window_ && window_->is_loaded()) {
            window_->Unload();
        } else if (auto* main = MDIForm1::instance()) {
            // No betting window to run its closing steps: the main window as they leave it.
            main->setWindowTitle(q(mod_var::program_title()));
        }
        if (chooser_form_ && chooser_form_->is_loaded()) chooser_form_->Unload();
    }

    QPointer<qd::ui::Form> chooser_form_;
    QPointer<frmquadrivo> window_;
    std::exception_ptr cup_failure_;
    bool stakes_set_aside_ = false;
};

}  // namespace

void register_frmquadrivo_system_reader() {
    systems::ui::register_reopen_steps(
        std::function<std::unique_ptr<systems::FootballSystemReopenSteps>()>([] {
            return std::make_unique<FrmquadrivoReopenSteps>();
        }));
}

}  // namespace qd::betting::ui
