#pragma once
// The football decomposition window "Scomposizione Scommessa": the event
// rows handed over by the betting window, the group table with its ticks, the
// amount lists and the coverage of each row. The state lives in
// DecompositionModel; this window shows it and passes the user's actions on.
#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

#include "decomposition/decomposition_model.h"
#include "decomposition/ui/group_panel.h"
#include "decomposition/ui/wincheck_panel.h"
#include "decomposition/ui/win_panel.h"
#include "decomposition/filter_commands.h"
#include "decomposition/link_filter.h"
#include "decomposition/row_sort.h"
#include "decomposition/viewer.h"
#include "printing/decomposition_bet_view.h"
#include "printing/decomposition_development.h"
#include "printing/decomposition_summary.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

namespace qd::systems {
struct FootballDecompositionFile;
}

namespace qd::decomposition::ui {

class form_scomp : public qd::ui::Form, public GroupPanel {
    Q_OBJECT
public:
    explicit form_scomp(QWidget* parent = nullptr);
    ~form_scomp() override;

    DecompositionModel& model() { return model_; }
    const DecompositionModel& model() const { return model_; }
    // The window's parts (filter, win range, stabilisation, best bookmakers,
    // reduction ...) install their steps here, each part a
    // DecompositionHooks overriding only the steps it provides; every step
    // reaches every part in installation order. Not owned: a part removes
    // itself before it goes. The window's own steps (a message when a group
    // cannot be developed, the progress bar) always run.
    void add_hooks(DecompositionHooks* hooks);
    void remove_hooks(DecompositionHooks* hooks);

    // --- public procedures
    Q_INVOKABLE void carica_quote();
    Q_INVOKABLE void calcolo_gruppi_int();
    Q_INVOKABLE void ridimensiona_quote();
    void carica_strPartite(int ordinamento);
    Q_INVOKABLE void inizializza_lista_ridotti();
    void Check1_Click(int g);
    void elabora_int(int g);
    void calcolo_percentuale();
    void cmbScomm_Click();
    void cmbbonus_Click();
    void cmbtassap_Click();
    Q_INVOKABLE void cmdesci_Click();
    // The user's "Esci", close box or new search: false when the user chose
    // to stay with a system changed since it was last saved or opened.
    bool may_leave() override;
    // The blinking sort hint: every 500 ms from the load, twenty times.
    void Timer2_Timer();
    // Shows the model in the controls (rows, groups, totals, coverage).
    void show_model();
    // The rows' events, the captions kept in the model and the bet on show
    // in the interface language.
    void translate_texts() override;

    // --- bookmaker odds, best bookmakers, reduction and the stabilisation of
    // the reduced bets (form_scomp_bookmakers.cpp, form_scomp_reduction.cpp)
    class OddsReductionPart;
    OddsReductionPart& odds_reduction() { return *odds_reduction_; }
    void lbldesc_DblClick(int r);
    void Command5_Click();
    void cmdriduzione_Click();
    // The reduction computed again after the group tables were rebuilt (the
    // original's call of cmdriduzione_Click with the button disabled).
    void reapply_reduction();
    void stab_ridotte();

    // --- reopening a saved decomposition (form_scomp_reopen.cpp)
    // carica_dati: the parsed file laid over the freshly loaded window by
    // index (rows, groups, ticks, list choices, totals, links with the kept
    // bets, reduction choice, stabilisation state, bookmaker odds, the
    // caption of Command5); bkm3.dat and bkm.dat written from the file's
    // columns. No tick or list handler runs and no group is developed.
    void carica_dati(const systems::FootballDecompositionFile& file);
    // The wait notice "Attendere. Elaborazione in corso." (made on first use).
    QFrame* FrameAttesa = nullptr;
    void show_wait_notice(bool visible);

    // --- controls (index as in the original arrays; rows 1..20)
    std::array<QLabel*, 21> lblPalinsesto{}, lblcod{}, lblserie{}, lbldesc{}, lblsel{}, lblev{}, lblquote{}, lblperc{};
    // (the group panel's Frame2, Check1, lblint, lblfiltrate, lblridotte,
    // lblsvil and cmdtipovis: group_panel.h)
    std::array<QPushButton*, 3> cmdsviluppo{};
    QFrame* Frame1 = nullptr;
    QFrame* frame3 = nullptr;
    QFrame* Frame5 = nullptr;
    QFrame* Frame7 = nullptr;
    // Under the event rows: the place of Frame7 or of the simulation's commands.
    QWidget* rows_foot = nullptr;
    qd::ui::ComboBox* cmbScomm = nullptr;
    qd::ui::ComboBox* cmbbonus = nullptr;
    qd::ui::ComboBox* cmbtassap = nullptr;
    qd::ui::ComboBox* cmbstabilizza = nullptr;
    qd::ui::ListBox* List1 = nullptr;
    QPushButton* cmdfiltro = nullptr;
    QPushButton* cmdesci = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Frame8 = nullptr;  // the sort hint
    QLabel* lblmessaggio = nullptr;
    std::array<QLabel*, 4> Image3{};
    QTimer* Timer2 = nullptr;

    // --- win checks (form_scomp_wincheck.cpp)
    // "Controllo Vincita (Reale)", "Controllo Vincita (Simulato)", the
    // simulation panel's "Annulla Simulazione" (0) / "Controllo" (1), its
    // blink, and "Esci" of the winnings panel.
    void cmdcontrollo_Click();
    void Command3_Click();
    void lblctrlsimul_Click(int index);
    void controllo_simulato();
    void Timer1_Timer();
    void Command16_Click();
    WinCheckControls wincheck;
    // --- win range and stake stabilisation (form_scomp_stakes.cpp)
    WinPanelControls panel;
    void Command13_Click();  // "Stabilizza Resa"
    void Command18_Click();  // "Annulla Stabilizzazione"
    void vincita_max_min();
    void vincita_max_min_filtrate();

    // --- commands: column sort, "Inverti", development viewer, print panel,
    // link filter and its notice, "&Elimina Filtro", "Salva Scommessa"
    // (form_scomp_commands.cpp)
    void cmdord_Click(int index);
    void cmdinverti_Click();
    void cmdsviluppo_Click(int index);
    void cmdtipovis_Click(int g);
    void cmdindietrovideo_Click();
    void Cmdavantivideo_Click();
    void cmdescivis_Click();
    void Command1_Click();
    void cmdstampa_Click();
    void cmdannullastampa_Click();
    Q_INVOKABLE void cmdfiltro_Click();
    // The link editor left with its links deleted (DecompositionModel::link_filter_gone).
    void link_filter_gone();
    void Command4_Click();
    void Command2_Click();
    void cmdsalva_Click();
    void nuovosistema(const QString& mode);
    // The notice that reducing and filtering interfere, at `at`, whole, with
    // the command its "Ok" resumes ("filtro" or "riduzione").
    void show_notice(const QString& tag, const QPoint& at);
    // The link filter over the window (the link editor's apply, a reopening).
    Q_INVOKABLE void controllo_filtro();
    // The bet viewer: bet `row` of group size k's table, at `position` of
    // the list browsed, drawn on the viewer frame.
    void visualizza(std::uint32_t row, int k, std::int64_t position);
    const ViewerState& viewer() const { return viewer_; }
    const PrintPanel& print_panel() const { return print_panel_; }
    const NoticeState& notice() const { return notice_; }
    const std::string& sort_direction() const { return sort_direction_; }
    QString cmdfiltro_tag;

    std::array<QPushButton*, 8> cmdord{};  // 0 "Cod.", 1 "Serie", 5 "Quota", 7 "Partite"
    QPushButton* cmdinverti = nullptr;
    QPushButton* Command2 = nullptr;  // "&Elimina Filtro"
    QPushButton* cmdsalva = nullptr;
    QPushButton* Command1 = nullptr;  // "Stampa"
    QLabel* Label8_0 = nullptr;
    QFrame* Frame_msg = nullptr;
    QLabel* Label5 = nullptr;
    QCheckBox* Check_msg = nullptr;
    QPushButton* Command4 = nullptr;
    QFrame* pctvisualizzazione = nullptr;
    // The viewer's row lines 1..13 (lblpartiteA counts from 0: line r is r - 1).
    std::array<QLabel*, 14> lblPal{}, lblcodv{}, lbltipov{}, lblevento{}, lblquota{};
    std::array<QLabel*, 13> lblpartiteA{};
    QLabel* lblnimporto = nullptr;
    QLabel* lblquotatot = nullptr;
    QLabel* lblvalore = nullptr;
    QLabel* Label22 = nullptr;  // "Bookmaker"
    QLabel* lblbkm = nullptr;
    QLabel* Label26 = nullptr;  // "Bonus"
    QLabel* lblbkm2 = nullptr;
    QLabel* lblnscomm = nullptr;
    QLabel* lbltotsc = nullptr;
    QLabel* lbltotimp = nullptr;
    QPushButton* cmdindietrovideo = nullptr;
    QPushButton* Cmdavantivideo = nullptr;
    QPushButton* cmdescivis = nullptr;
    QFrame* pic_stampa = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QLineEdit* txtdalla = nullptr;
    QLineEdit* txtalla = nullptr;
    QPushButton* cmdstampa = nullptr;
    QPushButton* cmdannullastampa = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    // --- printouts (form_scomp_print.cpp)
    // What the printouts and the viewer read besides the rows and groups,
    // derived from the window's own state at the moment of printing or
    // viewing: the reduced bets, the bookmaker table of the odds entered,
    // the tax kept by the best-bookmaker development, the reduction applied,
    // the win figures and the match dates through the decomposition's own
    // lookup. The printouts and the viewer both take it from window_sources(),
    // so no input can be left empty by the program.
    struct WindowSources {
        const std::vector<std::uint32_t>* reduced_bets = nullptr;
        printing::BookmakerTable bookmakers;  // codes, odds and names by entry
        double kept_tax = 0;                  // the tax in force when the best-bookmaker development was applied
        std::string reduction;                // Combo1: the guarantee of the reduction applied
        WinRangePanel amounts;                // the win figures as the panel shows them
        std::shared_ptr<printing::MatchDateLookup> dates;
    };
    WindowSources window_sources() const;
    // How the viewer, the printouts and the win checks take a bet's win.
    BetWinRule bet_win_rule() const;
    // The print inputs as the window shows them.
    printing::DecompositionSummaryInput summary_input(const WindowSources& sources) const;
    printing::BetViewSource bet_view_source(const WindowSources& sources) const;
    printing::DevelopmentPrintInput development_input(decomposition::Printout printout,
                                                      const printing::DecompositionBetView& view,
                                                      const WindowSources& sources) const;
    // riepilogo_sc, print_development: one print document each; a printer
    // failure is told to the user and the window stays as it was (false).
    bool riepilogo_sc();
    bool print_development(decomposition::Printout printout);

protected:
    void Form_Unload(bool& cancel) override;
    // The frame's close box leaves as "Esci" does, so that the betting window
    // it was opened from comes back (with the main menus).

private:
    class OwnHooks;
    void Form_Initialize();
    void Form_Load();
    void build_controls();
    // Runs a chain of the model with the commands off and the redraw frozen;
    // the controls follow the model afterwards.
    template <class F>
    void run_chain(F&& step);
    void show_ticks();
    // The sort hint's place under the rows: kept while the rows show, so that
    // the hint hidden after its blinking leaves its place empty and no control
    // below it moves; given up while the bet viewer takes the column.
    void keep_sort_hint_place(bool keep);
    // The rows' scrolled area as tall as the headings and fourteen rows.
    void fit_rows_height();

    // --- win checks
    void build_wincheck_controls(QBoxLayout* commands, QGridLayout* rows);
    void run_win_check(std::uint32_t won_rows);

    DecompositionModel model_;
    std::unique_ptr<OwnHooks> own_hooks_;
    // commands (form_scomp_commands.cpp); run_step is run_chain for them
    void run_step(const std::function<void()>& step);
    void build_commands();
    void show_commands();
    void show_viewer();
    ViewerSources sources() const;
    ViewerState viewer_;
    PrintPanel print_panel_;
    NoticeState notice_;
    SortDatabase sort_database_;
    std::string sort_direction_;
    LinkFilterPart filter_part_;
    OddsReductionPart* odds_reduction_ = nullptr;  // a child QObject of the window
    bool showing_ = false;  // ticks set by show_model raise no handler
    DecompositionFrame frame_;
    int timer2_ticks_ = 0;

    // --- win range and stake stabilisation (form_scomp_stakes.cpp)
    class StakesHooks;
    void install_stakes();  // by the constructor, after build_controls
    void show_stakes();     // by show_model
    std::shared_ptr<StakesHooks> stakes_hooks_;
    std::unique_ptr<WindowStabilisationHost> stakes_host_;
};

// Registers "form_scomp" with the shell's window registry.
void register_form_scomp();

}  // namespace qd::decomposition::ui
