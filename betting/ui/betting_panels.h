#pragma once
// The panels both betting windows (football frmquadrivo, Formula 1 Form_f1g)
// show under their grid, built and shown in one place: the counters
// (Picture3), the view toggles (Picture8), the amounts with the summary and
// the bet commands (Picture7), and the bottom bar of check, stabilisation,
// save, new search and exit (Picture4). The controls keep the names the
// windows give them; each window lays the panels out around its own grid and
// adds its own parts (the football print options, the Formula 1 "Piloti
// Frequenti" box).
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "betting/bet_generation.h"
#include "betting/betting_summary.h"
#include "betting/button_memory.h"
#include "betting/stabilisation.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "printing/betting_printouts.h"
#include "systems/system_files.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;

namespace qd::betting::ui {

// The question of both windows before a change of events drops the And/Link
// panels set: the warning, a line break and "Confermi Modifica?", in the
// interface language.
QString links_go_question();

// Why a generation of bets failed, in the interface language: bets whose
// total odds pass the largest a bet may have, or the error's own text.
QString generation_error_text(const std::exception& e);

// The captions that differ between the two windows.
struct BettingPanelCaptions {
    const char* matches;        // Picture3: "Partite" / "Piloti Selezionati"
    const char* events;         // Picture3: "Eventi" / "Eventi Selezionati"
    const char* in_play;        // Command20: "Partite in Gioco" / "Piloti in Gioco"
    // Label7's unit-stake caption of the window (translated when shown);
    // nullptr: "Importo Unitario Scommessa".
    const char* unit_stake;
};

// The window state the amounts panel's commands change: the summary, the
// bets' stakes, the stake index before a stabilisation ("" none), the
// stabilisation Tag ("stab") and the texts kept at the first stabilisation.
struct StakeFields {
    BettingSummary& summary;
    GeneratedBetList& bets;
    std::string& initial_stake_index;  // lblvalorescommessainiziale
    std::string& Command13_tag;
    std::optional<StabilisationSavedValues>& saved_values;
};

// What a saved system gives the panels: the lists' choices, its bets with
// their matches (none when it holds none) and how they were saved, the
// buttons it remembers enabled.
struct SavedBettingSystem {
    int bonus_index = 0, tax_index = 0, stake_index = 0;
    std::optional<int> stake_index_before;  // the unit stake chosen before its stabilisation
    std::optional<GeneratedBetList> bets;
    bool filtered = false, stabilised = false, multiples_of_3 = false;
    std::string cmdtabulato_tag;
    ButtonStates buttons{};
};

// The system of a saved file of either kind; `bets_of(block)` gives the
// saved bets with their matches.
template <class File, class BetsOf>
SavedBettingSystem saved_betting_system(const File& f, BetsOf&& bets_of) {
    SavedBettingSystem saved;
    saved.bonus_index = f.amounts.bonus_index;
    saved.tax_index = f.amounts.tax_index;
    saved.stake_index = f.amounts.stake_index;
    saved.stake_index_before = systems::stake_index_before_stabilisation(f);
    saved.buttons = f.buttons;
    saved.filtered = f.win && f.win->filtered;
    if (f.win && f.bet_block) {
        saved.bets = bets_of(*f.bet_block);
        saved.stabilised = f.bet_block->stabilised;
        saved.multiples_of_3 = f.bet_block->multiples_of_3;
        saved.cmdtabulato_tag = f.bet_block->cmdtabulato_tag;
    }
    return saved;
}

// What a stabilisation asks of its window: the busy panel on or off, the
// caption of each step, a message to the user.
struct StabilisationView {
    std::function<void(bool on)> busy;
    std::function<void(int step)> step;
    std::function<void(const QString& text)> tell;
};

// The bet viewer's way through the bets, the same in both windows: the
// number box, "Vai", "Avanti" and "Indietro" (lit while they lead somewhere),
// the shown position.
struct ViewerNavigation {
    qd::ui::TextBox* txtvai;
    QPushButton* Cmdavantivideo;
    QPushButton* cmdindietrovideo;
    QLabel* lblconta;
    QColor unlit;                              // an arrow's face when it leads nowhere
    std::function<void(std::int64_t)> show;    // carica_video
    std::int64_t bets = 0;

    void open();      // at the first bet
    void vai();       // cmdvai_Click
    void next();      // Cmdavantivideo_Click
    void previous();  // cmdindietrovideo_Click
    void box_left();  // txtvai_LostFocus
private:
    void light(QPushButton* arrow, bool on);
};

class BettingPanels {
public:
    virtual ~BettingPanels() = default;

    // A reopened system over the panels, its rows and links already in
    // place: the lists' choices (their handlers quiet), the bets with the
    // total odds their odds give and only stakes a stabilisation makes,
    // every figure made from the counted `selection` and the bets as the
    // window's commands make them (`refresh`: the window's summary refresh
    // after a count), the stabilised state, the remembered buttons. False
    // when the saved stakes were set aside: the bets carry the unit stake
    // chosen before the stabilisation.
    bool lay_saved_system(SavedBettingSystem saved, const StakeFields& f, std::string& cmdtabulato_tag,
                          ButtonStateMemory& memory, const BetCount& selection,
                          const std::function<void(BettingSummary&)>& refresh);

    // Picture3: the counters.
    QWidget* Picture3 = nullptr;
    QLabel* lblpartsel = nullptr;
    QLabel* lbleventisel = nullptr;
    // Picture8: view toggles, clearing, probability print.
    QWidget* Picture8 = nullptr;
    QHBoxLayout* picture8_row = nullptr;
    QPushButton* Command20 = nullptr;  // "Partite in Gioco" / "Tutte le Partite"
    QPushButton* Command19 = nullptr;  // "Quote Inserite" / "Probabilità"
    QPushButton* Command11 = nullptr;  // "Cancella Selezioni"
    QPushButton* Command10 = nullptr;  // "Stampa Probabilità"
    // Picture7: amounts (left), summary figures (right), bet commands.
    QWidget* Picture7 = nullptr;
    QGridLayout* picture7_grid = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8_6 = nullptr;  // the euro sign after the unit stake
    QLabel* Label8_0 = nullptr;
    QLabel* lblscomgen = nullptr;
    QLabel* lblnumpartite = nullptr;      // hidden
    QLabel* lbltotoalescomm_0 = nullptr;
    QLabel* lblvinmin = nullptr;
    QLabel* lblvinmax = nullptr;
    QLabel* lblresamin = nullptr;
    QLabel* lblresamax = nullptr;
    QLabel* lblvincitamassima = nullptr;  // hidden: maximum payable win
    QFrame* Shape9 = nullptr;
    qd::ui::ComboBox* cmbScomm = nullptr;
    qd::ui::ComboBox* cmbbonus = nullptr;
    qd::ui::ComboBox* cmbtassap = nullptr;
    qd::ui::ComboBox* cmbvinmax = nullptr;
    QPushButton* Command12 = nullptr;  // Integrali
    QPushButton* Command8 = nullptr;   // Filtro And/Link
    QPushButton* Cmdscomposizione = nullptr;
    QPushButton* cmdtabulato = nullptr;
    QPushButton* cmdvideo = nullptr;
    // Picture4: the bottom bar.
    QWidget* Picture4 = nullptr;
    qd::ui::ComboBox* cmbstabilizza = nullptr;
    QPushButton* Command14 = nullptr;  // Controllo Vincita
    QPushButton* Command13 = nullptr;  // Stabilizza Resa
    QPushButton* Command18 = nullptr;  // Annulla Stabilizzazione
    QPushButton* Command9 = nullptr;   // Salva Scommessa
    QPushButton* Command3 = nullptr;   // Nuova Ricerca
    QPushButton* cmdesci = nullptr;
    // The print buttons of the remembered set (built by each window: the
    // football print options panel, the Formula 1 hidden pair).
    QPushButton* cmdstampa = nullptr;
    QPushButton* cmdannullastampa = nullptr;

protected:
    // Builds the four panels and their controls in `window`.
    void build_betting_panels(QWidget* window, const BettingPanelCaptions& captions);
    // Under the grid, in the window's column: the counters with the toggles
    // at their right, then the amounts panel and the bottom bar.
    void add_lower_panels(QBoxLayout* column);
    // The print options panel (`pic_stampa`, built by each window) opened in
    // place of the summary figures, over the rows they show, or closed and
    // the figures shown again. The panel takes the figures' cells in the
    // amounts panel, so it shows at its whole size and covers nothing else.
    void show_print_options(QWidget* panel, bool on);
    // The summary in the controls (counters, figures, command states).
    void show_summary_controls(const BettingSummary& s);
    // The amounts as the count and generation read them.
    AmountInputs amounts_in_controls() const;
    // The maximum payable win list and the choice kept in maxsc.dat (shared
    // by both windows).
    void fill_max_payable_list();
    // A choice in the maximum payable win list: shown and kept in maxsc.dat;
    // false (with the reason) when it could not be kept.
    bool keep_max_payable(QString& error);
    // The 13 command buttons whose states are remembered while a panel
    // takes the window over (salva_pulsanti, disabilita_pulsanti,
    // abilita_pulsanti).
    std::array<QPushButton*, kRememberedButtons> remembered_buttons() const;
    void remember_buttons(ButtonStateMemory& memory) const;
    void disable_remembered_buttons(ButtonStateMemory& memory) const;
    void enable_remembered_buttons(ButtonStateMemory& memory) const;
    // "Video" and "Tabulato" withdrawn from a single bet over more than 13
    // matches (the labels of the events and matches in play say it),
    // wherever the buttons are shown or enabled again.
    void withdraw_bet_views() const;
    // "Stabilizza Resa": the bets' stakes raised until every bet yields
    // (or the user is told it cannot be done), shown in the summary.
    void stabilise_yield(const StakeFields& f, StabilisationMode mode, const StabilisationView& view);
    // "Annulla Stabilizzazione": the unit stake and the figures from before
    // the stabilisation (or, for a stabilisation this window did not make,
    // the figures of the unit stake).
    void cancel_stabilisation(const StakeFields& f);
    // The unit-stake caption and list shown again.
    void show_unit_stake(BettingSummary& s);
    // "Integrali": the stabilisation commands back as before one, the bets
    // counted (`count`, false when refused: nothing more happens) and
    // generated again (`generate`) with the busy panel showing, in `window`
    // whose commands wait meanwhile.
    void integral_bets(QWidget* window, const StakeFields& f, std::string& cmdtabulato_tag,
                       const std::function<bool()>& count, const std::function<void()>& generate,
                       const std::function<void(bool)>& busy);
    // A print range box left with a number outside 1..bets generated: put
    // back inside and given the focus again (`first`: "Dalla Scommessa N.").
    void correct_range_box(qd::ui::TextBox* box, bool first);
    // The summary printout's input as the panels show it (the window adds its
    // system name, block labels and match dates); with a single bet the
    // print range boxes say 1 to 1.
    printing::SummaryInput summary_print_input(printing::BettingWindow window, const BettingSummary& s,
                                               const GeneratedBetList& bets, bool filtered, qd::ui::TextBox* from,
                                               qd::ui::TextBox* to);
    // The development printout's input for the range in the two boxes.
    printing::DevelopmentInput development_print_input(printing::BettingWindow window, const GeneratedBetList& bets,
                                                       const qd::ui::TextBox* from, const qd::ui::TextBox* to);
    // Runs a printout through the program's printer, the hourglass showing.
    void print_summary(QWidget* window, const printing::SummaryInput& in);
    void print_development(QWidget* window, const printing::DevelopmentInput& in);

    // A panel that takes the window over (the probability print options,
    // the bet viewer, the win check, the missing results) shows its own
    // title in the window's title bar, and the window's place and size are
    // kept before the panel sizes the window; the window's own title, place
    // and size come back when the panel closes (qd::ui::WindowPlace).
    void take_window_place(QWidget* window, const char* italian_title);
    void give_window_back(QWidget* window);

private:
    std::optional<QString> title_before_panel_;
    qd::ui::WindowPlace window_place_;
};

}  // namespace qd::betting::ui
