#pragma once
// The football betting window: the choice lists, the summary panel of the
// bets, the count, generation and link filter of the selection held in the
// working table. Computation lives in betting/ (selection, bet generation,
// summary, link filter); this window reads its inputs, calls the core and
// shows the results.
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <memory>

#include <optional>
#include <string>
#include <vector>

#include "analysis/forecast_grid.h"
#include "analysis/grid_display.h"
#include "analysis/forecast_pass.h"
#include "analysis/search_run.h"
#include "archives/archive_lookups.h"
#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "betting/button_memory.h"
#include "betting/event_selection.h"
#include "betting/grid_views.h"
#include "betting/link_filter.h"
#include "betting/print_panels.h"
#include "betting/remark_selections.h"
#include "betting/stabilisation.h"
#include "betting/ui/betting_panels.h"
#include "betting/win_check.h"
#include "betting/grid_verification.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

class QCheckBox;
class QRadioButton;
class QScrollBar;
class frmCasaFuoricasa;
namespace qd::ui {
class FlexGrid;
}

namespace qd::decomposition {
class DecompositionModel;
}

namespace qd::betting::ui {

// The progress display of the analysis chooser, on screen while the search
// runs: its two captions and its two bars.
class SearchProgressView {
public:
    virtual ~SearchProgressView() = default;
    virtual void set_progress_captions(const QString& text) = 0;
    // Length of both bars as a fraction of their tracks (0..1).
    virtual void set_progress_bars(double fraction) = 0;
};

// An event whose odds are being confirmed in the odds panel: withdrawn again
// when the count refuses the selection it makes.
struct ConfirmingEvent {
    int match_number = 0;
    int code = 0;
};

// The odds panel while it is open: the cell it was opened for and its mode.
struct OddsPanelState {
    PanelMode mode = PanelMode::Impostazione;
    int match_number = 0;  // "171" of the clicked row
    int code = 0;          // event code of the clicked column
    int row = 0, col = 0;  // the grid cell (row as filled when the panel opened)
};

// The state of the football betting window that its captions, tags and
// colours held: read by saved systems, win checks and printouts.
struct BettingWindowModel {
    BettingSummary summary;
    GeneratedBetList bets;                  // generated_bet_list
    std::vector<int> match_event_counts;    // by match number 1..R (element 0 unused)
    db::Database working_database;          // tmp.mdb
    db::Recordset working_recordset;        // the working table in the grid's order
    std::string grid_order_by = "\"171\" ASC";  // the grid's current order (sort buttons)
    std::string handicap_heading;           // heading of the handicap columns
    std::string lblvalorescommessainiziale; // unit-stake index before a stabilisation
    std::string Command13_tag;              // "stab" after a stabilisation
    std::string cmdtabulato_tag;            // "filtrate" after "Filtro And/Link"
    bool scomposizione = false;             // "Scomposizione" asks for the grid's order
    std::optional<ConfirmingEvent> confirming_event;
    // The search: one analysed match per grid data row (entry k = match
    // number k, kept in step by the result filters), and each league's rows
    // as the search loaded them (before the result filter).
    std::vector<analysis::AnalysedMatch> analysed_matches;
    // The selected cells of a reopened system, read from its file before
    // verifica_partite_scommessa puts them back.
    std::vector<SavedSelectedCell> saved_selected_cells;
    std::vector<analysis::LeagueBlock> league_blocks;

    // Grid views: the sort (Tag of cmdprob(0)), the sorted column (Tag of
    // lblverris(0)), the two toggles, and the match number of each grid data
    // row (row 2 = element 0) as the last refill wrote them.
    GridSort sort;
    std::string lblverris0_tag;
    GridValues values_shown = GridValues::Percentages;
    GridMatches matches_shown = GridMatches::All;
    std::vector<int> grid_match_numbers;
    // The odds panel, open while set. The mode is kept after it closes
    // ("impostazione" after a "Conferma").
    std::optional<OddsPanelState> odds_panel;
    PanelMode picquote_tag = PanelMode::Impostazione;
    // The 13 command buttons' remembered states.
    ButtonStateMemory saved_button_states;
    // The ten texts kept at the first stabilisation (none: this window never
    // stabilised since it opened).
    std::optional<StabilisationSavedValues> stabilisation_saved_values;
    StabilisationMode stabilisation_mode = StabilisationMode::Normal;
    // The forecast of the league being searched (rows and pooled goal lists),
    // the search's mode, and the colour steps of the percentage cells.
    analysis::LeagueForecast league_forecast;
    std::vector<analysis::LoadedMatch> league_matches;
    bool forecast_by_date = false;
    bool forecast_normalise = false;  // by date, "Analizza solo partita in esame"
    analysis::ColourThresholds percentage_colour_thresholds;
    // The result checks (frmquadrivo_verification.cpp).
    std::vector<WonCodes> won_event_flags;      // by match position 1..N; empty outside a check
    int missing_result_count = 0;
    std::string season_choice = "In Corso";     // the season the last search analysed (Italian)
    // The chooser's values of the last search (what a saved system records).
    std::optional<analysis::ChooserState> searched_state;
};
using FootballBettingModel = BettingWindowModel;

class SearchChooser;

class frmquadrivo : public qd::ui::Form, public BettingPanels {
    Q_OBJECT
public:
    explicit frmquadrivo(QWidget* parent = nullptr);
    ~frmquadrivo() override;

    BettingWindowModel& model() { return model_; }
    const BettingWindowModel& model() const { return model_; }

    // --- public procedures
    // Set-up: flags cleared, handicap heading from hnd.dat, captions translated.
    Q_INVOKABLE void iniz();
    // The headings, toggles and summary captions in the interface language.
    void translate_texts() override;
    // Opens the working table of a finished search (tmp.mdb) in the grid's
    // order and sizes match_event_counts to its rows.
    void open_working_table(const std::string& tmp_mdb_path);
    // The five choice lists, once per search, while the chooser shows its bars.
    void carica_quote(SearchProgressView* chooser = nullptr);
    // The chooser whose captions the generation and the filter write while it
    // is loaded; nullptr when it closes.
    void set_search_progress_view(SearchProgressView* chooser);
    // Count of the integral bets; false when the selection makes more than
    // 20,000 (the event being confirmed is withdrawn again).
    bool controllo_scommesse_generate();
    // Generation of the integral bets and their win range.
    void genera(int stampa = 0);
    static void ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r);
    // Summary refresh from match_event_counts.
    void aggiorna_prospetto();
    // Regenerates every bet and fills the link editor's rows; false when the
    // count or the generation was refused (the editor is left untouched).
    bool carica_partite(LinkEditorRows& editor);
    // Makes this window the host of a link editor it opens (form_ANDLINK2).
    void attach_link_editor(QWidget* editor);
    // Applies the process-wide link conditions to the generated bets.
    void controllo_filtro(int stampa = 0);
    // Teams of row `num` (from 1) of the working recordset ("home-away").
    std::string num_partite(int num, int num2);
    static std::string evento_tipologia(int code);
    static std::string evento_valore(int code);

    // The amounts panel's texts as the count and generation read them.
    AmountInputs amount_inputs() const;
    // Shows the model's summary in the controls.
    void show_summary();

    // --- grid views (frmquadrivo.cpp) and refills (frmquadrivo_grid.cpp)
    void cmdprob_Click(int index);
    void Command19_Click();
    void Command20_Click();
    void HScroll1_Change();
    // An event button's caption fitted to its column's width in pixels.
    void fit_heading_caption(QPushButton* head, int width);
    void MSFlexGrid1_Scroll();
    // HScroll1's range as the grid's own bar's (the columns that do not fit).
    void follow_grid_range();
    // The grid as wide as its panel allows for whole event columns: no
    // column shows in part at either edge, and every column shown has its
    // heading over it (the panel keeps the few pixels left at the right).
    void keep_whole_event_columns();
    // The two team columns fitted to the names shown (capped at
    // kTeamColumnCapPx; a longer name is drawn cut with "…").
    void fit_team_columns();
    static constexpr int kTeamColumnCapPx = 210;
    // Refill with every analysed match / with the matches in play, showing
    // odds (true) or percentages.
    void popola_griglia_tot(bool odds);
    void popola_griglia_eventi(bool odds);
    // The unselected colours of one event cell.
    void impostacolore(int col, int row);
    // The match number of a grid data row (0 when none).
    int match_number_of_row(int row);
    // The archive row of an analysed match (by its match number), as the
    // search read it; none for a number the search did not give.
    std::optional<archives::MatchRow> match_row(int match_number) const;
    // Side-grid row `riga` from the working recordset's current record.
    void carica_codici(int riga);
    // The layout after a search; shows the window.
    void disegna();
    // "Verifica Percentuale": a happened mark beaten in its event group goes.
    void controllo_percentuale_massima();
    static float valore(const QString& text);
    void txtPalinsesto_KeyPress(int& KeyAscii);
    // The grid's rows with their marks (selected, happened); the grid data
    // row of a model row and back. Marks set here show after
    // show_statistics_marks().
    analysis::StatisticsGridModel& statistics_grid();
    std::optional<std::size_t> statistics_row(int grid_row) const;
    void show_statistics_marks();

    // --- event selection and the odds panel
    void MSFlexGrid1_MouseDown(int button, int shift, double x, double y);
    void Command4_Click();   // "Conferma"
    void Command7_Click();   // "Annulla"
    void cmbevento_LostFocus();
    void cmbquota_LostFocus();
    void disabilita_pulsanti();
    void abilita_pulsanti();
    void salva_pulsanti();
    // The teams' performance of the match in statistics-grid row `row`
    // (frmquadrivo_predictions.cpp): the league standings with the home and
    // away results window beside them, or the two cup results windows of a
    // cup match. A press on the grid's team columns calls it for the row
    // pressed; the grid's current cell, its selection and the system stay
    // as they are.
    void MostraClassifica(int row);
    // ottieniGOL's fill of the results window: the home team's home results
    // and the away team's away results of the league of `label`, in the
    // archive of the match's own row when it is known (`match_number`).
    void fill_home_away_results(frmCasaFuoricasa& results, const std::string& label, const std::string& home,
                                const std::string& away, int match_number = 0);
    // --- predictions and pyramid (frmquadrivo_predictions.cpp)
    void cmd_pronostici_Click();
    void cmd_probAlta_Click();
    void cmd_probMedia_Click();
    Q_INVOKABLE void AvviaPronosticiAlti();
    Q_INVOKABLE void AvviaPronosticiMedi();
    // A reopened system's selections back on their matches
    // (frmquadrivo_reopen.cpp); the window is unloaded when the user
    // declines to open a system whose match has gone.
    Q_INVOKABLE void verifica_partite_scommessa();
    void cmd_piramide_Click();
    QPushButton* cmd_pronostici = nullptr;
    QPushButton* cmd_piramide = nullptr;
    QPushButton* cmd_probAlta = nullptr;
    QPushButton* cmd_probMedia = nullptr;

    // --- amounts panel
    void cmbScomm_Click();
    void cmbbonus_Click();
    void cmbtassap_Click();
    void cmbvinmax_Click();

    // --- stabilisation
    void Command13_Click();
    void Command18_Click();

    // --- commands
    void Command12_Click();  // Integrali
    void Command8_Click();   // Filtro And/Link
    void Command11_Click();  // Cancella Selezioni
    void Cmdscomposizione_Click();
    // The hand-over to the decomposition window after the command's refusals
    // (frmquadrivo_decomposition.cpp), and the way back from it.
    void scomposizione_handover();
    void carica_partite2(qd::decomposition::DecompositionModel& target);
    Q_INVOKABLE void ritorno_da_scomposizione();
    void Command9_Click();   // Salva Scommessa
    void Command3_Click();   // Nuova Ricerca
    void cmdesci_Click();
    // The user's "Esci", close box or new search: false when the user chose
    // to stay with a system changed since it was last saved or opened.
    bool may_leave() override;
    void nuovosistema(const std::string& mode);

    // --- print and video panels
    void cmdtabulato_Click();
    void cmdstampa_Click();
    void cmdannullastampa_Click();
    void Command10_Click();
    // The panels the probability print options stand in place of.
    std::vector<QWidget*> probability_print_covers() const;
    // The window shrunk around the one panel that shows (print options, viewer).
    void shrink_around_panel();
    void cmd_stampa_pr_Click();
    void cmdannulla_st_pr_Click();
    void cmdvideo_Click();
    void cmdvai_Click();
    void Cmdavantivideo_Click();
    void cmdindietrovideo_Click();
    void Command15_Click();
    // Printouts (the summary and the development of the bets, through
    // printing/) and the viewer's bet rows.
    void riepilogo_sc();
    void sviluppo(bool single);
    void PAGINA1();
    void PAGINA2();
    void PAGINA3();
    void carica_video(std::int64_t bet);
    void svuota_campi_video();
    void txtvai_LostFocus();
    // --- printouts, viewer rows, print-panel checks and timer (frmquadrivo_print.cpp)
    void build_print_controls();
    void Option1_Click(int index);
    void txtdalla_LostFocus();
    void txtalla_LostFocus();

    // --- the search and its grid (frmquadrivo_search.cpp)
    Q_INVOKABLE void Command6_Click();
    // False when the search did not run (the user has been told why).
    bool Command6_Click(const analysis::ChooserState& state, SearchChooser* chooser);
    void carica_dbtmp();
    void solo_partite_vuote();
    void solo_partite_piene();
    void controllo_risultati(int i);
    // --- the forecasts and their grid rows (frmquadrivo_forecast.cpp)
    void avvia_ricerca_CAMP(const analysis::LeagueSeasonWork& work);
    void avvia_ricerca_CAMP_DATA(const analysis::LeagueSeasonWork& work);
    void avvia_ricerca_COMPETIZIONE(const analysis::CupWork& work);
    // Stores the league's final rows in TMP and shows them in their grid rows.
    void concludi_campionato(const analysis::LeagueBlock& block, db::Database& work);
    // Writes rows[k] into grid data row first + k: names, percentages with
    // their colours, goals.
    void popola_griglia_camp(std::size_t first, const std::vector<analysis::LoadedMatch>& matches,
                             const std::vector<analysis::EventRow>& rows);
    // Text and colours of percentage cell (row, column) for `value`.
    void show_forecast_cell(int row, int column, const std::optional<float>& value);
    // --- the result checks (frmquadrivo_verification.cpp)
    void Command14_Click();
    bool trova_risultato(int npart, int ind, const std::string& squadraA, const std::string& SquadraB, int giornata,
                         const std::string& nome_db);
    void Command16_Click();
    void Command17_Click();
    void lblverris_Click(int index);
    void verifica_risultati_colonna();
    void verifica_risultati_generale();
    // The happened marks of a check, set on the statistics rows shown.
    void mark_happened_events(const GridMarks& marks);
    void inizializza_griglia_vincenti();
    QFrame* pic_vincite = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lbltotalevincenti = nullptr;
    QLabel* lbltotalevincita = nullptr;
    QPushButton* Command16 = nullptr;
    QFrame* pic_aggiornate = nullptr;
    QLabel* lblcampionato_0 = nullptr;
    QWidget* pic_aggiornate_int = nullptr;
    std::vector<std::array<QLabel*, 3>> lblaggiornate;  // row k: match day, label, match
    QPushButton* Command17 = nullptr;

    qd::ui::FlexGrid* MSFlexGrid1;
    qd::ui::FlexGrid* MSFlexGrid3;
    std::array<QLabel*, 3> lblverris;
    QCheckBox* Check3;
    QCheckBox* Check4;

    // --- controls
    qd::ui::ComboBox* cmbquota = nullptr;
    qd::ui::ComboBox* cmbevento = nullptr;
    QLabel* Label3_5;
    QLabel* Label3_6;

    // Panels and the controls of the parts above.
    QWidget* Picture1;
    QWidget* pic_cod;
    QWidget* Frame2_1;
    QWidget* Picture5;
    QWidget* pic_video;
    QWidget* pic_stampa;
    QWidget* pic_st_pr;
    QWidget* pic_bigprogress;
    QWidget* pic_cancella;
    QWidget* header_strip;   // the strip over the grid where the header buttons stand
    QLabel* lblmsgprogress_0;
    QLabel* lblcancella;
    QLabel* lbltitolo;
    QScrollBar* HScroll1;
    std::array<QPushButton*, 87> cmdprob{};  // 0..62 events, 84..86 sorts (63..83 none)
    QWidget* picquote;
    QLabel* lblsdescrserie;
    qd::ui::TextBox* txtPalinsesto;
    QPushButton* Command4;   // Conferma
    QPushButton* Command7;   // Annulla
    // print options
    std::array<QRadioButton*, 3> Option1{};
    qd::ui::TextBox* txtdalla;
    qd::ui::TextBox* txtalla;
    // probability print
    std::array<qd::ui::CheckBox*, 3> check_st_pr{};
    qd::ui::TextBox* txtdallapart;
    qd::ui::TextBox* txtallapart;
    QPushButton* cmd_stampa_pr;
    QPushButton* cmdannulla_st_pr;
    // viewer
    qd::ui::TextBox* txtvai;
    QLabel* lblconta;
    QLabel* lbltotsc;
    QLabel* lbltotimp;
    QPushButton* cmdvai;
    QPushButton* Cmdavantivideo;
    QPushButton* cmdindietrovideo;
    QPushButton* Command15;
    // The viewer's 13 bet rows and the shown bet's labels; the window's timer.
    QWidget* pic_video_int = nullptr;
    std::array<QLabel*, 13> lblPalinsesto{}, lblcod{}, lblpartiteA{}, lblpartiteB{}, lbltipo{}, lblevento{},
        lblquota{};
    QLabel* lblquotatot = nullptr;
    QLabel* lblvalore = nullptr;
    QLabel* lblnscomm = nullptr;
    QLabel* lblnimporto = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_window_controls();
    void iniz_window();
    void write_group_headings();
    // Every event column as wide as the others and wide enough for each
    // group's caption to show whole across its columns (600 twips the least).
    void fit_event_columns();
    std::string handicap_heading_text() const;
    void build_search_controls();
    void build_verification_controls();
    void build_prediction_controls();
    void install_range_box_filters();
    void run_predictions_at(int threshold);
    void print_probability_section(int section);
    void show_result_panel(QFrame* panel, double width_twips, double height_twips);
    void close_result_panel(QFrame* panel);
    std::vector<QWidget*> hidden_for_panel_;
    double vincite_design_width_ = 0;
    void iniz_search_grid();
    void refill_search_grid();
    void withdraw_confirming_event();
    void set_progress_captions(const QString& text);
    void ask_payable_or_refuse(rt::Cents max_win, bool& go_on);
    void refill_views();
    void close_odds_panel();
    void drop_stabilisation();
    void rewrite_side_grid();
    void fit_side_grid();
    // The side grid's rows level with the statistics grid's: the same fixed
    // rows and row heights, and the same pixel offset of the scrolled rows
    // (not only the same TopRow: at its last step a grid aligns its last
    // row to its bottom edge, which depends on its own height).
    void keep_side_grid_level();
    // Opened in the main window's client area, the frame `shown` grows by
    // the match rows the grid leaves out, as far as the client area has room.
    void open_taller_for_hidden_rows(QWidget* shown);
    bool levelling_side_grid_ = false;
    // The statistics grid's least width (designed for nine event columns,
    // plus what the team columns take beyond their designed width); it
    // grows with the window.
    void set_grid_least_width(int px);
    int designed_grid_width_ = 0;
    // The grid's least width before it is rounded to whole event columns
    // (the designed width and the team columns' extra), in pixels.
    int least_grid_width_ = 0;
    void show_unit_stake_again();
    ViewerNavigation viewer_navigation();
    StakeFields stake_fields() {
        return {model_.summary, model_.bets, model_.lblvalorescommessainiziale, model_.Command13_tag,
                model_.stabilisation_saved_values};
    }
    void busy_panel(bool on);
    int message(const QString& text, int buttons);
    AmountInputs amounts_now() const { return amount_inputs(); }
    void stake_handler(bool from_stabilisation);
    void load_statistics_rows(bool odds);
    void attach_statistics_rows();
    void hook_schedule_box();
    std::shared_ptr<class StatisticsGridSource> grid_source_;
    bool annulla_running_ = false;
    bool stake_raise_running_ = false;

    BettingWindowModel model_;
    SearchProgressView* chooser_ = nullptr;
    bool withdrawing_ = false;
};

// Registers the window with the main window's window factories.
void register_frmquadrivo();

}  // namespace qd::betting::ui
