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

#include <optional>
#include <string>
#include <vector>

#include "analysis/forecast_grid.h"
#include "analysis/forecast_pass.h"
#include "analysis/search_run.h"
#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "betting/link_filter.h"
#include "betting/win_check.h"
#include "betting/grid_verification.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

class QCheckBox;
namespace qd::ui {
class FlexGrid;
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

struct FootballBettingModel {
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
    std::vector<analysis::LeagueBlock> league_blocks;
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
    std::string lblverris0_tag;                 // key of the event column the grid is sorted by
    std::string season_choice = "In Corso";     // the chooser's first season choice
};

class SearchChooser;

class frmquadrivo : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmquadrivo(QWidget* parent = nullptr);
    ~frmquadrivo() override;

    FootballBettingModel& model() { return model_; }
    const FootballBettingModel& model() const { return model_; }

    // --- public procedures
    // Set-up: flags cleared, handicap heading from hnd.dat, captions translated.
    Q_INVOKABLE void iniz();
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
    static void ordinanumeri(std::vector<float>& matrice, std::int64_t l, std::int64_t r);
    // Summary refresh from match_event_counts.
    void aggiorna_prospetto();
    // Regenerates every bet and fills the link editor's rows; false when the
    // count or the generation was refused (the editor is left untouched).
    bool carica_partite(LinkEditorRows& editor);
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

    // --- the search and its grid (frmquadrivo_search.cpp)
    Q_INVOKABLE void Command6_Click();
    void Command6_Click(const analysis::ChooserState& state, SearchChooser* chooser);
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
    qd::ui::ComboBox* cmbquota;
    qd::ui::ComboBox* cmbevento;
    qd::ui::ComboBox* cmbScomm;
    qd::ui::ComboBox* cmbbonus;
    qd::ui::ComboBox* cmbtassap;
    qd::ui::ComboBox* cmbstabilizza;
    QLabel* Label3_5;
    QLabel* Label3_6;
    QLabel* Label7;
    QLabel* Label8_0;
    QLabel* Label8_6;
    QLabel* lbleventisel;
    QLabel* lblpartsel;
    QLabel* lblnumpartite;
    QLabel* lblscomgen;
    QLabel* lbltotoalescomm_0;
    QLabel* lblvinmin;
    QLabel* lblvinmax;
    QLabel* lblresamin;
    QLabel* lblresamax;
    QLabel* lblvincitamassima;  // hidden: maximum payable win
    QFrame* Shape9;
    QPushButton* Command8;   // Filtro And/Link
    QPushButton* Command9;   // Salva Scommessa
    QPushButton* Command11;  // Cancella Selezioni
    QPushButton* Command12;  // Integrali
    QPushButton* Command13;  // Stabilizza Resa
    QPushButton* Command14;  // Controllo Vincita
    QPushButton* Command18;  // Annulla Stabilizzazione
    QPushButton* cmdvideo;
    QPushButton* cmdtabulato;
    QPushButton* Cmdscomposizione;

private:
    void build_search_controls();
    void build_verification_controls();
    void show_result_panel(QFrame* panel, double width_twips, double height_twips);
    void close_result_panel(QFrame* panel);
    std::vector<QWidget*> hidden_for_panel_;
    double vincite_design_width_ = 0;
    void iniz_search_grid();
    void refill_search_grid();
    void withdraw_confirming_event();
    void set_progress_captions(const QString& text);
    void ask_payable_or_refuse(float max_win, bool& go_on);

    FootballBettingModel model_;
    SearchProgressView* chooser_ = nullptr;
    bool withdrawing_ = false;
};

// Registers the window with the main window's window factories.
void register_frmquadrivo();

}  // namespace qd::betting::ui
