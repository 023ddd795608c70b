#pragma once
// The Formula 1 decomposition window "Scomposizione Scommessa": up to 13
// event rows handed over by the Formula 1 betting window, every group of k of
// them (k = 2..13) developed into single bets, the group ticks, the amount
// lists, the win range and the stake stabilisation. The state lives in
// DecompositionModel (kind Formula1); this window shows it and passes the
// user's actions on.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "decomposition/decomposition_model.h"
#include "decomposition/f1_development.h"
#include "decomposition/handover.h"
#include "decomposition/row_sort.h"
#include "decomposition/viewer.h"
#include "decomposition/ui/group_panel.h"
#include "decomposition/ui/win_panel.h"
#include "decomposition/ui/wincheck_panel.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "printing/decomposition_summary.h"

class QRadioButton;

namespace qd::systems {
struct F1DecompositionFile;
}

namespace qd::decomposition::ui {

class form_f1L : public qd::ui::Form, public GroupPanel {
    Q_OBJECT
public:
    explicit form_f1L(QWidget* parent = nullptr);
    ~form_f1L() override;

    DecompositionModel& model() { return model_; }
    const DecompositionModel& model() const { return model_; }
    // The window's parts (link filter, win checks, printouts, saving)
    // install their steps here, as in form_scomp: each part a
    // DecompositionHooks overriding only its own steps. Not owned.
    void add_hooks(DecompositionHooks* hooks);
    void remove_hooks(DecompositionHooks* hooks);

    // --- public procedures
    Q_INVOKABLE void carica_quote();
    Q_INVOKABLE void calcolo_gruppi_int();
    Q_INVOKABLE void elabora_int();
    void sviluppa_gruppo(int g);
    void Check1_Click(int g);
    void cmbScomm_Click();
    void cmbbonus_Click();
    void cmbtassap_Click();
    // "&Elimina Filtro": every link condition removed once the user agrees.
    void Command2_Click();
    // "Stabilizza Resa" (the integral or the filtered development) and
    // "Annulla Stabilizzazione".
    void Command13_Click();
    void Command18_Click();
    void vincita_max_min();
    void vincita_max_min_filtrate();
    // The link filter over every developed group (controllo_filtro).
    void controllo_filtro();
    // The link editor left with its links deleted (DecompositionModel::link_filter_gone).
    void link_filter_gone();
    // "&Filtro AND/LINK": the Formula 1 link editor (Form_f1h) for this window.
    void cmdfiltro_Click();
    Q_INVOKABLE void cmdesci_Click();
    // The user's "Esci", close box or new search: false when the user chose
    // to stay with a system changed since it was last saved or opened.
    bool may_leave() override;
    // "Salva Scommessa": the systems manager in mode "nuovo" (form_f1L_systems.cpp).
    void cmdsalva_Click();
    void nuovosistema(const QString& mode);
    // Reopening a saved system (form_f1L_reopen.cpp): the parsed file laid
    // over this freshly loaded window (rows, groups and ticks, totals and win
    // figures, list choices, links with the kept bets, stabilisation state),
    // raising no tick or list handler and developing nothing.
    void carica_dati(const systems::F1DecompositionFile& file);
    // Shows the model in the controls.
    void show_model();
    // A shown window lays out its panels again and grows to show its texts whole.
    void fit_content();
    // The rows' events, the captions kept in the model and the bet on show
    // in the interface language.
    void translate_texts() override;

    // --- print panel and development printouts (form_f1L_print.cpp)
    void build_print_controls();
    void Command1_Click();  // "Stampa": opens the print panel
    void cmdstampa_Click();
    void cmdannullastampa_Click();
    void print_integral_development();
    void print_filtered_development();
    // The summary printout (with the link page when links exist), run by
    // "Stampa" before (or instead of) the development: one print document;
    // false when the printer failed (the user has been told).
    bool riepilogo_sc();
    // The summary's input, as the window shows it now.
    printing::DecompositionSummaryInput summary_input() const;
    QPushButton* Command1 = nullptr;
    QFrame* pic_stampa = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    qd::ui::TextBox* txtdalla = nullptr;
    qd::ui::TextBox* txtalla = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* cmdstampa = nullptr;
    QPushButton* cmdannullastampa = nullptr;

    // --- column sort and the development viewer (form_f1L_commands.cpp)
    // A column heading: the rows sorted whole, each link panel's rows moved
    // with their drivers, every group developed again and the link filter
    // run again when it had kept bets.
    void cmdord_Click(int index);
    const std::string& sort_direction() const { return sort_direction_; }
    // The viewer: opening on a development (0 integral, 1 filtered), a group
    // button, "Indietro", "Avanti", "Esci".
    void cmdsviluppo_Click(int index);
    void cmdtipovis_Click(int g);
    void cmdindietrovideo_Click();
    void Cmdavantivideo_Click();
    void cmdescivis_Click();
    // The running-number offset of group size k in the development shown.
    std::int64_t conta_Scommesse(int k) const;
    // Shows bet `bet` of group size k, at `position` of the list walked.
    void visualizza(std::uint32_t bet, int k, std::int64_t position);
    const ViewerState& viewer() const { return viewer_; }
    QFrame* pctvisualizzazione = nullptr;
    std::array<QLabel*, 14> lblcodv{}, lblevento{}, lblquota{};  // rows 1..13
    std::array<QLabel*, 13> lblpartiteA{};                       // row r at r - 1
    QLabel* lblnscomm = nullptr;
    QLabel* lblnimporto = nullptr;
    QLabel* lblquotatot = nullptr;
    QLabel* lblvalore = nullptr;
    QLabel* lbltotsc = nullptr;
    QLabel* lbltotimp = nullptr;
    QPushButton* cmdindietrovideo = nullptr;
    QPushButton* Cmdavantivideo = nullptr;
    QPushButton* cmdescivis = nullptr;

    // --- controls (rows 1..13, groups 0..11, totals at 12)
    std::array<QLabel*, 14> lblcod{}, lblserie{}, lbldesc{}, lblev{}, lblquote{}, lblperc{};
    std::array<QPushButton*, 8> cmdord{};  // column headings 0 "Cod.", 2 "Pilota", 5 "Quota", 7 "GP"
    // (the group panel's Frame2, Check1, lblint, lblfiltrate, lblsvil and
    // cmdtipovis: group_panel.h)
    std::array<QPushButton*, 2> cmdsviluppo{};
    QFrame* Frame1 = nullptr;
    QFrame* frame3 = nullptr;
    QFrame* Frame5 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label8_6 = nullptr;  // Label8(6), the euro sign
    qd::ui::ComboBox* cmbScomm = nullptr;
    qd::ui::ComboBox* cmbbonus = nullptr;
    qd::ui::ComboBox* cmbtassap = nullptr;
    qd::ui::ComboBox* cmbstabilizza = nullptr;
    QPushButton* Command2 = nullptr;   // "&Elimina Filtro"
    QPushButton* cmdfiltro = nullptr;  // "&Filtro AND/LINK"
    QPushButton* cmdesci = nullptr;
    QPushButton* cmdsalva = nullptr;  // "Salva Scommessa"
    QProgressBar* ProgressBar1 = nullptr;
    WinPanelControls panel;

    // --- win checks (form_f1L_wincheck.cpp)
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

protected:
    void Form_Unload(bool& cancel) override;
    // The frame's close box leaves as "Esci" does, so that the betting window
    // it was opened from comes back (with the main menus).

private:
    class OwnHooks;
    void Form_Initialize();
    void Form_Load();
    void build_controls();
    template <class F>
    void run_chain(F&& step);
    void run_step(const std::function<void()>& step);
    void show_ticks();
    void build_wincheck_controls(QBoxLayout* commands, QGridLayout* rows);
    void run_win_check(std::uint32_t won_rows);
    void build_commands();
    ViewerSources sources() const;
    void show_viewer();

    DecompositionModel model_;
    std::unique_ptr<OwnHooks> own_hooks_;
    std::unique_ptr<WindowStabilisationHost> host_;
    F1TableRowMasks row_masks_{model_};
    LinkFilterPart filter_part_;
    ViewerState viewer_;
    SortDatabase sort_database_;
    std::string sort_direction_;
    bool showing_ = false;     // ticks set by show_model raise no handler
    DecompositionFrame frame_;
    bool developing_ = false;  // a development is running: a second one waits for it
};

// Registers "form_f1L" with the shell's window registry.
void register_form_f1L();
// Registers the reopening of saved Formula 1 decompositions over this window.
void register_form_f1L_system_reader();

// Opens the Formula 1 link editor for a window; installed by the part that
// owns the link editor windows. Without one "&Filtro AND/LINK" does nothing.
using F1LinkEditorOpener = std::function<void(form_f1L&)>;
void set_f1_link_editor_opener(F1LinkEditorOpener opener);

}  // namespace qd::decomposition::ui
