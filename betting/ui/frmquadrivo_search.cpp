// The search procedures of the football betting window: Command6_Click (the
// search the chooser's "CALCOLO" and the reopening of a saved system run),
// the working table build carica_dbtmp with its two result filters, and the
// result link check. The work is analysis::run_search and the working table
// functions of analysis/; this file gathers the chooser's values, shows the
// rows in MSFlexGrid1 and the progress in the chooser.
#include "betting/ui/frmquadrivo_search.h"

#include <QCheckBox>
#include <QDebug>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "analysis/working_table.h"
#include "archives/archive_folder.h"
#include "betting/link_conditions.h"
#include "platform/db/db_error.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }

// Sizes the grid in iniz_search_grid and bounds the copy of its cells in carica_dbtmp, so both
// cover the same columns.
constexpr int kGridColumns = analysis::grid_columns;

// The statistics grid as the search fills it: rows appended at the end, one
// per analysed match, and rewritten by the forecast.
class WindowSink : public analysis::SearchSink {
public:
    // The window is held by reference and the chooser by pointer, which may be null, so each use
    // of the chooser is guarded. Both must outlive the run_search call the sink is made for.
    WindowSink(frmquadrivo& window, SearchChooser* chooser) : w_(window), chooser_(chooser) {}

    void league_started(const analysis::LeaguePlan& league) override
    {
        if (chooser_) chooser_->show_league(q(league.caption));
    }
    void progress(std::int64_t done, std::int64_t total) override
    {
        // The division is done in double: 3 of 4 gives 0.75, where whole numbers would give 0
        // until the very end. A total of 0 leaves the bars as they are.
        if (chooser_ && total > 0) chooser_->set_progress_bars(static_cast<double>(done) / static_cast<double>(total));
    }
    // User events are handled in the middle of the search, which is why Command6_Click holds
    // BusyCommands around run_search.
    void yield() override { qd::ui::do_events(); }
    void append_rows(std::span<const analysis::AnalysedMatch> added) override
    {
        qd::ui::FlexGrid& g = *w_.MSFlexGrid1;
        // The old row count is the index of the first new row. Command6_Click leaves only the two
        // heading rows before the search, so the first match lands in row 2, where write_row looks
        // for data row 0. The grid grows once for the whole batch.
        int row = g.Rows();
        g.setRows(row + static_cast<int>(added.size()));
        for (const auto& m : added) {
            g.setTextMatrix(row, 0, m.home_team);
            g.setTextMatrix(row, 1, m.away_team);
            ++row;
        }
    }
    void write_row(std::size_t data_row, const analysis::ForecastRow& r) override
    {
        qd::ui::FlexGrid& g = *w_.MSFlexGrid1;
        // Data rows count from 0 below two heading rows: data row 5 is grid row 7. A row beyond
        // the grid's end is dropped, as only append_rows adds rows.
        const int row = static_cast<int>(data_row) + 2;
        if (row >= g.Rows()) return;
        g.setTextMatrix(row, 0, r.home);
        g.setTextMatrix(row, 1, r.away);
        // The percentages fill the columns from 2 on, after the two teams; the goals have their
        // own run of columns starting at grid_ft_home_column.
        for (std::size_t c = 0; c < r.percentages.size(); ++c) g.setTextMatrix(row, static_cast<int>(c) + 2, r.percentages[c]);
        for (std::size_t k = 0; k < r.goals.size(); ++k)
            g.setTextMatrix(row, analysis::grid_ft_home_column + static_cast<int>(k), r.goals[k]);
    }
    void forecast_league(const analysis::LeagueSeasonWork& work) override
    {
        // The flag comes from the search plan; Command6_Click sets it before run_search, so it
        // holds for all leagues of one search.
        if (w_.model().forecast_by_date)
            w_.avvia_ricerca_CAMP_DATA(work);
        else
            w_.avvia_ricerca_CAMP(work);
    }
    void league_finished(const analysis::LeaguePlan&, const analysis::LeagueBlock& block, db::Database& work) override
    {
        w_.concludi_campionato(block, work);
    }
    void forecast_cup(const analysis::CupWork& work) override { w_.avvia_ricerca_COMPETIZIONE(work); }
    void build_working_table(std::vector<analysis::AnalysedMatch>& matches) override
    {
        // carica_dbtmp and its result filters work on the window's own list, so the search's list
        // is copied in first and the outcome copied back. Without the copy back the search would
        // go on with a list that differs from the working table's.
        w_.model().analysed_matches = matches;
        w_.carica_dbtmp();
        matches = w_.model().analysed_matches;
        if (chooser_) chooser_->set_progress_bars(1.0);
    }
    void fill_choice_lists() override { w_.carica_quote(chooser_); }
    void lay_out() override
    {
        // When the chooser keeps the result hidden, it stays on screen and the layout is left to
        // the caller; the reopening calls disegna itself once the saved file has been laid over
        // the rows.
        if (chooser_ && chooser_->keeps_result_hidden()) return;
        if (chooser_) chooser_->hide_chooser();
        w_.disegna();
    }

private:
    frmquadrivo& w_;
    SearchChooser* chooser_;
};

// The line break goes before each name, so the list starts on the line under its heading: "A" and
// "B" give "\nA\nB", and no names give an empty text.
std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names) out += "\n" + n;
    return out;
}

}  // namespace

// ---- controls -----------------------------------------------------------------

void frmquadrivo::build_search_controls()
{
    MSFlexGrid1 = new qd::ui::FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    MSFlexGrid3 = new qd::ui::FlexGrid(this);
    MSFlexGrid3->setObjectName("MSFlexGrid3");
    static const char* const kLinks[3] = {"Verifica Risultati sulla Colonna Ordinata", "Verifica Risultati Generale",
                                          "Verifica Percentuale"};
    auto* links = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        lblverris[static_cast<std::size_t>(i)] = new QLabel(QString::fromUtf8(kLinks[i]), this);
        lblverris[static_cast<std::size_t>(i)]->setObjectName(QString("lblverris_%1").arg(i));
        // The three links start hidden; controllo_risultati shows one when the grid holds a result
        // to check.
        lblverris[static_cast<std::size_t>(i)]->setVisible(false);
        links->addWidget(lblverris[static_cast<std::size_t>(i)]);
    }
    // Both boxes stay hidden and only carry the chooser's choice: Command6_Click ticks them and
    // carica_dbtmp reads them to pick the result filter.
    Check3 = new qd::ui::CheckBox(QString::fromUtf8("Analizza solo partite senza risultato"), this);
    Check3->setObjectName("Check3");
    Check3->setVisible(false);
    Check4 = new qd::ui::CheckBox(QString::fromUtf8("Analizza solo partite con risultato"), this);
    Check4->setObjectName("Check4");
    Check4->setVisible(false);
    auto* grids = new QHBoxLayout;
    grids->addWidget(MSFlexGrid1, 1);
    grids->addWidget(MSFlexGrid3);
    // Inserted at positions 0 and 1, the grids and links go above whatever the layout already
    // holds; the stretch of 1 lets the grids take the spare height.
    if (auto* top = qobject_cast<QVBoxLayout*>(layout())) {
        top->insertLayout(0, grids, 1);
        top->insertLayout(1, links);
    }
    // Comes last because it sets up both grids and the three links, which must all exist by then.
    iniz_search_grid();
}

void frmquadrivo::iniz_search_grid()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    g.setCols(kGridColumns);
    // Only a starting size for an empty window: a search cuts the grid to its two heading rows and
    // grows it by the matches found.
    g.setRows(50);
    g.setFixedRows(2);
    g.setFixedCols(2);
    // The team columns are 1500 wide and columns 2 to 64 are 600. Columns from 65 on get width 0,
    // so they hold texts the code reads back without showing them.
    for (int c = 0; c < kGridColumns; ++c) g.setColWidth(c, c < 2 ? 1500 : c <= 64 ? 600 : 0);
    qd::shell::ui::set_grid_heading(&g, 0, 0, "Partite");
    qd::shell::ui::set_grid_heading(&g, 1, 0, "Squadra A");
    qd::shell::ui::set_grid_heading(&g, 1, 1, "Squadra B");
    MSFlexGrid3->setCols(2);
    // The second grid always gets as many rows as the first, here and in carica_dbtmp, and has no
    // scroll bars of its own.
    MSFlexGrid3->setRows(g.Rows());
    MSFlexGrid3->setScrollBars(qd::ui::flexScrollNone);
    for (int i = 0; i < 3; ++i) lblverris[static_cast<std::size_t>(i)]->setVisible(false);
}

// ---- the search ---------------------------------------------------------------

void frmquadrivo::Command6_Click()
{
    auto* chooser = dynamic_cast<SearchChooser*>(qd::ui::find_form("Form_scelta_camp"));
    if (!chooser) return;  // the search reads the chooser; without it there is nothing to search
    Command6_Click(chooser->chooser_state(), chooser);
}

bool frmquadrivo::Command6_Click(const analysis::ChooserState& state, SearchChooser* chooser)
{
    // Remembered beyond this call: carica_dbtmp reports its progress through the pointer, and the
    // copied state lets riepilogo_sc look up league dates after the chooser has closed.
    chooser_ = chooser;
    model_.searched_state = state;
    // The season analysed, as the win check's missing-results list names it:
    // the chooser's first season list holds "In Corso", then "Precedente".
    model_.season_choice = state.analysed_season_index == 1 ? "Precedente" : "In Corso";
    try {
        qd::ui::HourglassPointer hourglass;
        const std::string folder = mod_var::archive_folder;
        analysis::SearchLists lists;
        // Has its own handler so that unreadable lists get a message of their own instead of the
        // general one at the end, and the search stops before the old result is touched.
        try {
            lists = analysis::read_search_lists(folder, state.cups_ticked);
        } catch (const std::exception&) {
            qd::ui::MsgBox(tr_q("Impossibile leggere gli elenchi degli archivi."), qd::ui::vbExclamation,
                           q(mod_var::program_title()), this);
            return false;
        }
        // The range is checked before anything changes.
        const analysis::PlanResult planned = analysis::plan_search(state, lists, folder);
        if (!planned.plan) {
            // The hourglass guard lives until the end of the try block, so the pointer is set back
            // by hand before the user has to answer.
            qd::ui::set_normal_pointer();
            qd::ui::MsgBox(tr_q(planned.refusal), qd::ui::vbInformation, q(mod_var::program_title()), this);
            qd::ui::do_events();
            return false;
        }
        if (chooser)
            for (const auto& l : planned.plan->leagues)
                if (!l.last_found_teams.empty()) chooser->set_team_count_tag(l.slot, q(l.last_found_teams));
        // Must be set before run_search, because carica_dbtmp reads both boxes while the search is
        // running.
        Check3->setChecked(state.only_without_result);
        Check4->setChecked(state.only_with_result);

        // Declared outside the block so that the result survives it: the block's end releases the
        // commands before any message below is shown.
        analysis::SearchOutcome outcome;
        {
            // No second search (nor any other command) while this one runs.
            QList<QWidget*> also;
            // BusyCommands is given this window; the chooser is a window of its own and has to be
            // named as well, or its commands would still answer during the search.
            if (chooser && chooser->chooser_window()) also.append(chooser->chooser_window());
            qd::ui::BusyCommands busy(this, also);
            {
                // The freeze covers only the clearing of the old result. It ends before
                // run_search, so that the progress can be seen.
                qd::ui::RedrawFreeze freeze(qd::ui::main_window());
                // The search writes its rows into the grid itself until the
                // working table refills it from the row model.
                MSFlexGrid1->set_cell_source(nullptr, 0, 0, -1);
                // Two rows are the headings alone; append_rows continues from this count.
                MSFlexGrid1->setRows(2);
                // The working table of an earlier search (tmp.mdb) is the
                // file this search rebuilds: let go of it first, or the
                // search cannot replace it.
                model_.working_recordset = db::Recordset();
                model_.working_database.close();
                model_.analysed_matches.clear();
                model_.league_blocks.clear();
                model_.bets.bet_stakes.clear();
                mod_var::reset_system_conditions();
                // A new system has no name until it is saved; a reopening
                // keeps the name of the system it reads.
                if (!state.reopening) systems::ui::forget_system_name();
                if (chooser) chooser->set_progress_bars(0);
                qd::ui::do_events();
            }
            // Both flags must be in place before run_search, since the sink's forecasts read the
            // window's model while it runs. The date way is taken when the plan does not go by
            // match day.
            model_.forecast_by_date = !planned.plan->by_match_day;
            model_.forecast_normalise = planned.plan->only_match_in_question;
            WindowSink sink(*this, chooser);
            outcome = analysis::run_search(*planned.plan, {folder, state.reopening}, sink);
        }
        model_.league_blocks = outcome.blocks;

        // Step 13: nothing selected yet.
        lbltotoalescomm_0->setText({});
        for (QPushButton* b : {Command12, Command11, Command14, Command9}) b->setEnabled(false);

        // Refused names, unreadable archives and missing matches do not make the search fail. They
        // are gathered into one message, each group under its own heading, and the rows that were
        // found stay.
        std::string problems;
        if (!planned.plan->refused_names.empty())
            problems += mod_var::translate_text("Nomi di archivio non validi:") + joined(planned.plan->refused_names) + "\n";
        if (!outcome.unreadable.empty())
            problems += mod_var::translate_text("Archivi non leggibili:") + joined(outcome.unreadable) + "\n";
        if (!outcome.missing.empty())
            problems += mod_var::translate_text("Giornate o partite non trovate negli archivi:") +
                        joined(outcome.missing) + "\n";
        if (!problems.empty())
            qd::ui::MsgBox(q(problems), qd::ui::vbExclamation, q(mod_var::program_title()), this);
        else if (MSFlexGrid1->Rows() <= 2 && !(chooser && chooser->keeps_result_hidden()))
            // An empty grid is said, not left for the user to wonder at (a
            // date with no match, only matches without a result asked for).
            qd::ui::MsgBox(tr_q("Nessuna partita trovata per la ricerca impostata."), qd::ui::vbInformation,
                           q(mod_var::program_title()), this);
        // True says that the search ran, even with problems reported or no match found. The
        // reopening lays the saved file over the rows only on this value; a refusal or a failure
        // gives false.
        return true;
    } catch (const std::exception& e) {
        // The user reads what failed in the interface language; the
        // library's own words go to the log only.
        qWarning("search failed: %s", e.what());
        qd::ui::set_normal_pointer();
        qd::ui::MsgBox(qd::db::is_disk_full(e)
                           ? tr_q("La ricerca non è riuscita: lo spazio sul disco non basta per il file di lavoro della "
                                  "ricerca.")
                           : tr_q("La ricerca non è riuscita: un archivio o il file di lavoro della ricerca non si può "
                                  "leggere o scrivere."),
                       qd::ui::vbCritical, q(mod_var::program_title()), this);
    }
    return false;
}

// ---- the working table --------------------------------------------------------

void frmquadrivo::carica_dbtmp()
{
    if (chooser_) {
        chooser_->set_progress_captions(tr_q("Creazione Database Scommesse"));
        chooser_->set_progress_bars(0);
    }
    qd::ui::do_events();
    const qd::ui::FlexGrid& g = *MSFlexGrid1;
    // Entry r takes grid row r + 2, so 12 grid rows give 10 entries. The max keeps a grid with
    // fewer than two rows from turning into a huge unsigned size.
    std::vector<analysis::GridRowTexts> rows(static_cast<std::size_t>(std::max(g.Rows() - 2, 0)));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kGridColumns; ++c) rows[r][static_cast<std::size_t>(c)] = g.text_utf8(static_cast<int>(r) + 2, c);

    const std::filesystem::path path =
        std::filesystem::path(archives::work_folder(mod_var::archive_folder)) / std::string(analysis::work_database_file);
    // Let go in this order, the recordset before the database it reads from, and both before the
    // file at the same path is created afresh.
    model_.working_recordset = db::Recordset();
    model_.working_database = db::Database();
    db::OpenOptions scratch;
    scratch.scratch = true;
    model_.working_database = db::Database::create_fresh(path, scratch);
    analysis::build_working_table(model_.working_database, rows);
    if (chooser_) chooser_->set_progress_captions(tr_q("Verifica Campionati"));
    qd::ui::do_events();

    // With both boxes ticked the first one wins. The filter runs before the table is reopened, so
    // the record count below covers only the rows that are left.
    if (Check3->isChecked())
        solo_partite_vuote();
    else if (Check4->isChecked())
        solo_partite_piene();

    // Sorted by match, refilled, links decided.
    model_.working_database.close();
    // "171" is the match number. The order is kept in the model because the reopening opens the
    // table with it again, and its rows must come in the same order as the grid's.
    model_.grid_order_by = "\"171\" ASC";
    open_working_table(path.string());
    // Sized from the table, not from the rows the search appended, as a filter may have removed
    // some: 8 records give 10 grid rows.
    MSFlexGrid1->setRows(static_cast<int>(model_.working_recordset.record_count()) + 2);
    MSFlexGrid3->setRows(MSFlexGrid1->Rows());
    popola_griglia_tot(false);
    // This link checks the results on the sorted column, and after a rebuild the rows stand in
    // match order with no column sorted.
    lblverris[0]->setVisible(false);
}

namespace {

// The table and the list of analysed matches go to the filter together, so that one is not cut
// without the other. The number of rows left then sizes the grid: 7 left give 9 rows with the
// headings.
void filter_rows(frmquadrivo& w, analysis::ResultFilter filter)
{
    qd::ui::HourglassPointer hourglass;
    const std::int64_t left =
        analysis::apply_result_filter(w.model().working_database, filter, w.model().analysed_matches);
    w.MSFlexGrid1->setRows(static_cast<int>(left) + 2);
}

}  // namespace

void frmquadrivo::solo_partite_vuote() { filter_rows(*this, analysis::ResultFilter::WithoutResult); }

void frmquadrivo::solo_partite_piene() { filter_rows(*this, analysis::ResultFilter::WithResult); }

void frmquadrivo::refill_search_grid()
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    db::Recordset& rs = model_.working_recordset;
    // Rewrites the grid from the working recordset in its current order. The size is set before
    // the empty check, so an empty table leaves the headings alone and move_first is not called on
    // a recordset without records.
    g.setRows(static_cast<int>(rs.record_count()) + 2);
    if (rs.record_count() == 0) return;
    rs.move_first();
    for (int row = 2; !rs.eof(); rs.move_next(), ++row) {
        g.setTextMatrix(row, 0, rs.value(0).to_text());
        g.setTextMatrix(row, 1, rs.value(1).to_text());
        for (int c = 2; c <= 64; ++c) {
            const db::Value v = rs.value(c);
            // A null field is passed on as no value, which keeps a missing forecast apart from a
            // forecast of 0.
            show_forecast_cell(row, c, v.is_null() ? std::nullopt : std::optional<float>(static_cast<float>(v.to_double())));
        }
        // Values are read by position from 0 while the field constant counts from 1, hence the
        // minus 1. The four goal fields lie side by side in both the table and the grid, so one k
        // steps through both.
        for (int k = 0; k < 4; ++k)
            g.setTextMatrix(row, analysis::grid_ft_home_column + k, rs.value(analysis::ft_home_goals_field - 1 + k).to_text());
    }
    // The loop leaves the recordset past its last row; it is put back on the first for whoever
    // reads it next.
    rs.move_first();
}

void frmquadrivo::controllo_risultati(int i)
{
    // Only 0 to 2 name a link; any other number would index past lblverris.
    if (i < 0 || i > 2) return;
    std::vector<std::string> cells;
    // Only the full-time home goals are looked at, one text per match below the headings. A single
    // result is enough to show the link, and with none it is hidden again.
    for (int r = 2; r < MSFlexGrid1->Rows(); ++r) cells.push_back(MSFlexGrid1->text_utf8(r, analysis::grid_ft_home_column));
    lblverris[static_cast<std::size_t>(i)]->setVisible(analysis::has_any_result(cells));
}

}  // namespace qd::betting::ui
