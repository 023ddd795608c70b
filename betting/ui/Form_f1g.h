#pragma once
// The Formula 1 betting window: the driver grid over the drivers' analysis
// table (tmp.mdb, table TMP in its Formula 1 layout), its header buttons, its
// title strip with the result-check link, and the panels the rest of the
// window fills. The grand-prix picker lays it out, fills and shows it.
#include <QLabel>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "betting/betting_summary.h"
#include "betting/button_memory.h"
#include "betting/event_selection.h"
#include "betting/f1_betting.h"
#include "betting/link_filter.h"
#include "betting/stabilisation.h"
#include "betting/ui/betting_panels.h"
#include "platform/db/db.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

class QRadioButton;

namespace qd::systems {
struct F1SystemFile;
struct SavedF1System;
}

namespace qd::betting::ui {

// The odds panel while it is open: the record and the cell it was opened for.
struct F1OddsPanel {
    std::int64_t entry = 0;  // "16" of the clicked row
    int code = 0;            // event code 4..7 of the clicked column
    int row = 0, col = 0;    // the grid cell
    std::string driver;      // "2" of the clicked row
    bool was_chosen = false; // the cell held odds when clicked
};

struct F1BettingModel {
    db::Database database;       // tmp.mdb
    db::Recordset recordset;     // the analysis table in the grid's order
    std::string query;           // the statement behind the grid (the original kept it in cmdprob2(9).Tag)
    F1Query grid_query;          // the same with its bound values
    F1Query saved_grid_query;    // the query in force before "Piloti in Gioco"
    int sort_index = 8;          // the header button of the grid's order
    // Every grid data row's entry ("16"), row r at element r - 1, and whether
    // each of its four events is chosen: the marks the counts read.
    std::vector<F1Entry> grid_rows;
    // The bets and what each driver in play carries besides them.
    BettingSummary summary;
    GeneratedBetList bets;       // bets.bet_stakes: empty while every bet carries the unit stake
    F1BetExtras extras;
    // Lists of the generated bets, emptied by every new analysis.
    std::vector<std::string> circuits_in_play{std::string()};
    std::vector<std::string> files_in_play{std::string()};
    bool odds_view = false;      // Command19: typed odds instead of percentages
    bool in_play_view = false;   // Command20: only drivers with a chosen event
    std::string sort_tag;        // "4".."7": the event the grid is sorted by (the original's cmdprob2(0).Tag)
    PanelMode picquote2_tag = PanelMode::Impostazione;
    std::optional<F1OddsPanel> odds_panel;
    bool confirmed_once = false;             // the Tag "Esci" of Command1
    ButtonStateMemory saved_button_states;
    std::string lblvalorescommessainiziale;  // unit-stake index before a stabilisation
    std::string Command13_tag;               // "stab" after a stabilisation
    std::string cmdtabulato_tag;             // "filtrate" after "Filtro And/Link"
    bool scomposizione = false;              // Cmdscomposizione.Tag "s": the grid's order
    std::optional<StabilisationSavedValues> stabilisation_saved_values;
};

class Form_f1g : public qd::ui::Form, public BettingPanels {
    Q_OBJECT
public:
    explicit Form_f1g(QWidget* parent = nullptr);
    ~Form_f1g() override;

    F1BettingModel& model() { return model_; }

    // --- public procedures
    Q_INVOKABLE void iniz_f1();
    // The view toggles and the summary captions in the interface language.
    void translate_texts() override;
    void disegna();
    // The choice lists; here it only starts the picker's bar (range 0..32019).
    void carica_quote();
    // Opens the analysis table of tmp.mdb and fills the grid (sorted by
    // championship, then driver). Throws when the table cannot be opened.
    void apri_dbtmp_f1();
    // Whether the archives hold a race result for some entry of the grid:
    // start positions for the pole buttons (7, 9), arrival positions otherwise.
    bool controllo_risultati(int index);
    // Header buttons: 8 "Campionato" sorts by championship and driver; 4..7
    // sort by their event (9: the pole position) and show "Verifica
    // Risultati" when results exist.
    void cmdprob2_Click(int index);
    void carica_griglia(bool quote);
    // "Verifica Risultati" (Form_f1g_verification.cpp): the drivers' archived
    // positions stored in "18" and "19", the sorted event's happened cells painted.
    void lblverris_Click(int index);
    // "Controllo Vincita": the drivers in play looked up in their archives,
    // the bets judged, the winners panel shown; "Esci" of the panel.
    void Command14_Click();
    void Command16_Click();
    void inizializza_griglia_vincenti();
    QWidget* pic_vincite = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QLabel* lbltotalevincita = nullptr;
    QLabel* lbltotalevincenti = nullptr;
    QPushButton* Command16 = nullptr;
    std::vector<WonCodes> won_event_flags;   // by driver in play 1..N (element 0 unused)

    // --- probability print panel (Form_f1g_probability.cpp)
    void Command10_Click();       // "Stampa Probabilità"
    void cmd_stampa_pr_Click();   // "Stampa": the Formula 1 probability table of the drivers chosen
    void cmdannulla_st_pr_Click();
    QWidget* pic_st_pr = nullptr;
    qd::ui::TextBox* txtdallapart = nullptr;
    qd::ui::TextBox* txtallapart = nullptr;
    QPushButton* cmd_stampa_pr = nullptr;
    QPushButton* cmdannulla_st_pr = nullptr;

    // --- event texts
    static std::string evento_valore(int num);
    static std::string evento_tipologia(int num);
    static std::string evento_valore_abbr(int num);

    // --- grid views and selection (Form_f1g_betting.cpp)
    void Command19_Click();
    void Command20_Click();
    void impostacolore(int colonna, int riga);
    // Refills the grid from the table in the current view (the reopened
    // system's marks included).
    void popola_griglia_tot();
    void MSFlexGridF1_MouseDown(int button, int shift, double x, double y);
    void controllo_eventi_piloti();
    void salva_pulsanti();
    void disabilita_pulsanti();
    void abilita_pulsanti();

    // --- odds panel and amounts
    void Command1_Click();  // "Conferma"
    void Command2_Click();  // "Annulla"
    void cmbevento2_LostFocus();
    void cmbquota2_LostFocus();
    void cmbScomm_Click();
    void cmbbonus_Click();
    void cmbtassap_Click();
    void cmbvinmax_Click();
    AmountInputs amount_inputs() const;
    void show_summary();

    // --- count, generation, summary, filter
    bool controllo_scommesse_generate();
    void genera(int stampa = 0);
    static void ordinanumeri(std::vector<rt::Cents>& matrice, std::int64_t l, std::int64_t r);
    void aggiorna_prospetto();
    // Steps 1-2 of filling the link editor: count, then generate; false when
    // either was refused (the editor is left as it is).
    bool carica_partite(LinkEditorRows* editor = nullptr);
    void controllo_filtro(int stampa = 0);

    // --- stabilisation
    void Command13_Click();
    void Command18_Click();

    // --- commands
    void Command12_Click();  // "Integrali"
    void Command8_Click();   // "Filtro And/Link"
    void Command11_Click();  // "Cancella Selezioni"
    void Cmdscomposizione_Click();
    // "Scomposizione": the events in play, in the grid's order, written into
    // the rows of the decomposition window (Form_f1g_decomposition.cpp);
    // false when they cannot be handed over (the user is told, the window
    // closed and this one shown again).
    bool carica_partite2(QWidget* decomposition_window);
    // "Esci" of the decomposition window: the bets generated again, this
    // window shown.
    Q_INVOKABLE void ritorno_da_scomposizione();
    void Command9_Click();   // "Salva Scommessa"
    void nuovosistema(const std::string& mode);
    // A saved system (already parsed whole) laid over this window, loaded and
    // set up (iniz_f1) beside the loaded picker Form_f1e: the chosen grands
    // prix analysed again, then the rows, amounts, labels, buttons, win
    // figures, links and bets restored; the window laid out and shown.
    // False when the analysis could not run or its rows are not the saved
    // ones: the user has been told once, naming the line of the file and
    // why, and this window is closed (Form_f1g_reopen.cpp).
    bool carica_dati_scommessa(const systems::SavedF1System& saved);
    // The last carica_dati_scommessa set aside the stakes saved with a
    // stabilisation (no stabilisation makes them): the bets carry the unit stake.
    bool stabilisation_set_aside() const { return stakes_set_aside_; }
    void Command3_Click();   // "Nuova Ricerca"
    void cmdesci_Click();
    // The user's "Esci", close box or new search: false when the user chose
    // to stay with a system changed since it was last saved or opened.
    bool may_leave() override;

    // --- print panel, printouts and bet viewer (Form_f1g_print.cpp)
    void build_print_controls();
    void cmdtabulato_Click();
    void cmdstampa_Click();
    void cmdannullastampa_Click();
    void txtdalla_LostFocus();
    void txtalla_LostFocus();
    void riepilogo_sc();
    void sviluppo(bool single);
    void cmdvideo_Click();
    void cmdvai_Click();
    void Cmdavantivideo_Click();
    void cmdindietrovideo_Click();
    void Command15_Click();
    void carica_video(std::int64_t bet);
    void svuota_campi_video();
    void txtvai_LostFocus();
    QWidget* pic_stampa = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    qd::ui::TextBox* txtdalla = nullptr;
    qd::ui::TextBox* txtalla = nullptr;
    QWidget* pic_video = nullptr;
    QWidget* pic_video_int = nullptr;
    std::array<QLabel*, 13> lblcod{}, lblpartiteA{}, lblpartiteB{}, lblevento{}, lblquota{};
    QLabel* lblquotatot = nullptr;
    QLabel* lblvalore = nullptr;
    QLabel* lblnscomm = nullptr;
    QLabel* lblnimporto = nullptr;
    QLabel* lbltotsc = nullptr;
    QLabel* lbltotimp = nullptr;
    QLabel* lblconta = nullptr;
    qd::ui::TextBox* txtvai = nullptr;
    QPushButton* cmdvai = nullptr;
    QPushButton* Cmdavantivideo = nullptr;
    QPushButton* cmdindietrovideo = nullptr;
    QPushButton* Command15 = nullptr;

    // --- controls
    QWidget* Frame1 = nullptr;
    QWidget* pic_f1 = nullptr;
    std::array<QPushButton*, 10> cmdprob2{};
    qd::ui::FlexGrid* MSFlexGridF1 = nullptr;
    QWidget* Picture5 = nullptr;
    QLabel* lbltitolo = nullptr;
    std::array<QLabel*, 1> lblverris{};
    qd::ui::CheckBox* Check1 = nullptr;
    // odds panel
    QWidget* picquote2 = nullptr;
    QLabel* lblsdescrserie2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    qd::ui::ComboBox* cmbevento2 = nullptr;
    qd::ui::ComboBox* cmbquota2 = nullptr;
    QPushButton* Command1 = nullptr;    // "Conferma"
    QPushButton* Command2 = nullptr;    // "Annulla"
    // amounts and generation
    // bottom bar
    // busy panel
    QWidget* pic_bigprogress = nullptr;
    QLabel* lblmsgprogress_0 = nullptr;
    QLabel* lblmsgprogress_1 = nullptr;

protected:
    void Form_Unload(bool& cancel) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open_query(const std::string& order_by);
    void open_grid_query(const F1Query& query);
    void install_verification_link();
    void build_winners_panel();
    void build_probability_panel();
    void build_betting_controls();
    void show_main_panels(bool on);
    void fill_grid_row(int r, const F1Entry& e, const db::Recordset& rs);
    void fit_columns_to_text();
    void close_odds_panel();
    void drop_stabilisation();
    void busy_panel(bool on);
    void show_unit_stake_again();
    ViewerNavigation viewer_navigation();
    StakeFields stake_fields() {
        return {model_.summary, model_.bets, model_.lblvalorescommessainiziale, model_.Command13_tag,
                model_.stabilisation_saved_values};
    }
    void set_progress_captions(const QString& text);
    int message(const QString& text, int buttons);
    bool ask_payable(rt::Cents max_win);
    // False when the stakes saved with a stabilisation were set aside.
    bool restore_saved_state(const systems::F1SystemFile& file);
    bool annulla_running_ = false;
    // The last generation met total odds beyond the largest a bet may have.
    bool generation_beyond_ = false;
    bool stakes_set_aside_ = false;
    F1BettingModel model_;
};

// Registers "Form_f1g" with the main window.
void register_Form_f1g();
// "&Filtro AND/LINK" of the Formula 1 decomposition window opens the
// Formula 1 link editor (Form_f1g_decomposition.cpp).
void register_f1_decomposition_link_editor();

}  // namespace qd::betting::ui
