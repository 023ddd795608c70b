#pragma once
// The state of a decomposition window (football form_scomp, Formula 1
// form_f1L) that the original kept in captions, tags and ticks, and the
// refresh chains of ticks and amounts. Later steps of the chains (stake
// stabilisation, link filter, win ranges, best bookmakers, reduction, the
// Formula 1 development) are reached through DecompositionHooks.
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "decomposition/bet_records.h"
#include "decomposition/development.h"
#include "platform/runtime/dates.h"
#include "decomposition/f1_bets.h"
#include "decomposition/win_range.h"

namespace qd::decomposition {

class DecompositionModel;

// The steps of the refresh chains that the window's parts provide (the
// stake stabilisation, link filter, win range, bookmaker and reduction parts
// of form_scomp; the development of form_f1L). A part overrides the steps it
// runs; a step no part overrides does nothing, as when the model is driven
// without a window (its unit tests).
class DecompositionHooks {
public:
    virtual ~DecompositionHooks() = default;
    // "Annulla Stabilizzazione" (Command18_Click).
    virtual void cancel_stabilisation(DecompositionModel&) {}
    // The link filter over the ticked groups (controllo_filtro); it may untick
    // groups through DecompositionModel::set_tick.
    virtual void link_filter(DecompositionModel&) {}
    // vincita_max_min (filtered = false) / vincita_max_min_filtrate.
    virtual void win_range(DecompositionModel&, bool filtered) {}
    // Cancel of the best-bookmaker development ("Annulla SVE").
    virtual void cancel_best_bookmakers(DecompositionModel&) {}
    // The best-bookmaker development in force applied again to the bets a
    // chain developed anew (another unit stake or bonus).
    virtual void redevelop_best_bookmakers(DecompositionModel&) {}
    // The guarantee list of the reduction (inizializza_lista_ridotti).
    virtual void guarantee_list(DecompositionModel&) {}
    // The reduction computed anew (cmdriduzione_Click with its button off).
    virtual void recompute_reduction(DecompositionModel&) {}
    // The reduction shown cancelled ("Annulla Riduzione", from "&Elimina Filtro").
    virtual void cancel_reduction(DecompositionModel&) {}
    // The Formula 1 development of every group (form_f1L.elabora_int).
    virtual void develop_all_f1(DecompositionModel&) {}
    // A group that could not be developed: the user is told; the group keeps
    // its table, tags and counters.
    virtual void development_failed(DecompositionModel&, int g, const std::exception& error) {}
    // Progress of a development (every 1,000 bets).
    virtual void progress(std::int64_t done, std::int64_t total) {}
    // --- reduced development (football): its stake stabilisation
    // (stab_ridotte) and its win range (vincita_max_min_ridotte).
    virtual void stabilise_reduced(DecompositionModel&) {}
    virtual void win_range_reduced(DecompositionModel&, bool stabilised) {}
};

// The steps of a window made of several parts: each step reaches every part
// added, in the order they were added (a part overrides only the steps it
// provides). A window derives from it to run its own share of a step and
// then calls the step here.
class HookParts : public DecompositionHooks {
public:
    void add(DecompositionHooks* part) {
        if (part) parts_.push_back(part);
    }
    void remove(DecompositionHooks* part) { std::erase(parts_, part); }

    void cancel_stabilisation(DecompositionModel& m) override { each([&](auto& p) { p.cancel_stabilisation(m); }); }
    void link_filter(DecompositionModel& m) override { each([&](auto& p) { p.link_filter(m); }); }
    void win_range(DecompositionModel& m, bool filtered) override { each([&](auto& p) { p.win_range(m, filtered); }); }
    void cancel_best_bookmakers(DecompositionModel& m) override { each([&](auto& p) { p.cancel_best_bookmakers(m); }); }
    void redevelop_best_bookmakers(DecompositionModel& m) override {
        each([&](auto& p) { p.redevelop_best_bookmakers(m); });
    }
    void guarantee_list(DecompositionModel& m) override { each([&](auto& p) { p.guarantee_list(m); }); }
    void recompute_reduction(DecompositionModel& m) override { each([&](auto& p) { p.recompute_reduction(m); }); }
    void cancel_reduction(DecompositionModel& m) override { each([&](auto& p) { p.cancel_reduction(m); }); }
    void develop_all_f1(DecompositionModel& m) override { each([&](auto& p) { p.develop_all_f1(m); }); }
    void development_failed(DecompositionModel& m, int g, const std::exception& error) override {
        each([&](auto& p) { p.development_failed(m, g, error); });
    }
    void progress(std::int64_t done, std::int64_t total) override { each([&](auto& p) { p.progress(done, total); }); }
    void stabilise_reduced(DecompositionModel& m) override { each([&](auto& p) { p.stabilise_reduced(m); }); }
    void win_range_reduced(DecompositionModel& m, bool stabilised) override {
        each([&](auto& p) { p.win_range_reduced(m, stabilised); });
    }

private:
    template <class F>
    void each(F&& f) {
        for (DecompositionHooks* p : parts_) f(*p);
    }
    std::vector<DecompositionHooks*> parts_;
};

// One event row: its captions, the two Tags the real win check reads, the
// won mark and the position at which it was loaded.
struct EventRow {
    std::string lblPalinsesto, lblcod, lbldesc, lblsel, lblev, lblserie, lblquote;
    std::string serie_tooltip;  // lblserie's tooltip: never set
    std::string lblcod_tag;     // archive file of the match (F1: of the driver)
    std::string lblserie_tag;   // match day ("0" cup) (F1: grand prix)
    std::string lbldesc_tag;    // F1: racing team
    bool won = false;           // event_won_marks (lblev back colour red, Tag "1")
    int load_id = 0;            // row in load order, 1..N
    int event_code = 0;         // the row's event (football 3..65, F1 4..7); 0 unknown
    // What the win checks judge by besides the code: the match's full team
    // names and, for a cup match, its date (rows handed over from an analysis).
    std::string home_team, away_team;
    std::optional<rt::Date> match_date;
};

inline constexpr const char* kFiller = ". . . . .";
inline constexpr const char* kNoGroup = ". . . . . .";

struct GroupState {
    std::int64_t count = 0;     // lblint(g): C(N, k); 0 above N (shown ". . . . . .")
    bool ticked = false;        // Check1(g).Value
    bool enabled = true;        // Check1(g).Enabled
    std::string lblfiltrate;    // kept bets of the link filter, "" none
    std::string lblridotte;
    std::string lblsvil = "Si"; // "Si" / "No" / "..."
    std::string max_win_tag;    // lblsvil(g).Tag
    std::string min_win_tag;    // Check1(g).Tag
    bool cmdtipovis = false;    // viewer button enabled
    GroupTable table;           // decomposition_bet_tables(g)
};

enum class DecompositionKind { Football, Formula1 };

// The stakes in force: each the unit stake of the list with its tax (None),
// or the stakes "Stabilizza Resa" wrote, in the mode it ran.
enum class Stabilisation { None, Normal, MultiplesOf3 };
// The best-bookmaker development ("SVE", football): every bet on the
// bookmaker that pays it most.
enum class SveMode { Off, On };

// The bet-count caption (Label8(0)) of the integral and of the filtered
// development, the same in both windows (shown in the interface language).
inline constexpr const char* kGeneratedHeading = "Scommesse Generate N. ";
inline constexpr const char* kFilteredHeading = "Scommesse Filtrate N. ";

inline constexpr const char* kUnitStakeCaption = "Importo Unitario Scommessa           ";
inline constexpr const char* kVariableStakeCaption = "Scommesse ad Importo Variabile";

// The controls that announce the state of the stakes and of the odds, alike
// in both windows and derived from the model alone.
struct StakeControls {
    std::string unit_stake_caption;  // Label21 (Italian): the unit-stake list's, or the variable stakes'
    bool unit_stake_list = true;     // cmbScomm and its currency sign
    bool stabilise = true;           // "Stabilizza Resa" (Command13) and the mode list cmbstabilizza
    bool cancel_stabilisation = false;  // "Annulla Stabilizzazione" (Command18)
    std::string sve_caption;         // Command5: "SVE" / "Annulla SVE"
};

class DecompositionModel {
public:
    explicit DecompositionModel(DecompositionKind kind = DecompositionKind::Football);

    DecompositionKind kind;
    DecompositionHooks* hooks = nullptr;  // not owned; nullptr: every hook does nothing

    // --- event rows (display order), 20 (F1 13) rows; rows above N hold
    // fillers or nothing.
    std::vector<EventRow> rows;
    std::string frame2_tag;  // N as plain decimal text
    int n() const;           // N read from frame2_tag (whole number it begins with)
    bool frame7_visible = true;

    std::array<GroupState, kGroupCount> groups;
    std::string lblint12, lblfiltrate12, lblridotte12;

    // Amounts.
    std::string cmbScomm_tag;          // unit stake in force
    std::string cmbbonus_text = "0,00";
    std::string cmbtassap_text = "0";
    bool cmbtassap_enabled = true;

    // Modes read by the chains.
    std::string lblaprisistema;        // "si" while a saved decomposition is reopened
    SveMode sve = SveMode::Off;        // the best-bookmaker development (football)
    bool best_bookmakers() const { return kind == DecompositionKind::Football && sve == SveMode::On; }
    // A "Normale" stabilisation moves the unit-stake list one entry up and
    // develops again: the link filter it runs leaves the ticks alone, and the
    // Formula 1 development keeps the stakes the bets hold.
    bool raising_unit_stake = false;
    bool cmdsviluppo2_enabled = false; // a reduction is in force
    bool frame_rid_visible = false;
    bool link_editor_loaded = false;   // form_ANDLINK
    bool cmdfiltro_enabled = false;
    bool developing = false;           // commands are off while true

    // Counters and coverage.
    std::vector<std::vector<std::int64_t>> event_group_counters;  // [k 0..13][r 0..N]
    std::vector<std::int64_t> event_bet_totals;                    // 0..N
    std::vector<std::string> lblperc;                              // 1..N (element 0 unused)

    // Event-row strings.
    std::vector<std::string> event_strings;           // 1..N (element 0 unused)
    std::vector<std::string> event_strings_original;  // load order
    std::vector<int> row_map;                          // load order -> display row

    // --- link filter, viewer and commands
    // filtered_bet_lists: per group g the bet numbers kept by the link filter,
    // ascending; position p of the filtered development is element p - 1.
    std::array<std::vector<std::uint32_t>, kGroupCount> filtered_bet_lists;
    std::string label8_0 = kGeneratedHeading;  // Label8(0)
    bool cmdsviluppo1_enabled = false;  // " Sviluppo Filtrato"
    // controllo_filtro: one run of the link filter, whatever the links; inside
    // a chain it runs once at the chain's end, otherwise in a chain of its own
    // (ticks it changes start no second run).
    void controllo_filtro();
    // What becomes of a reduction in force when the link filter goes.
    enum class ReductionInForce {
        Cancelled,      // "&Elimina Filtro"
        ComputedAgain,  // the football column sort: over the bets of the rows' new order
    };
    // "&Elimina Filtro" once the user said Yes, in both windows: a
    // stabilisation in force given up, the link conditions back to their
    // defaults, the filtered counts and lists emptied and the bets of the
    // integral development counted again (the football window develops its
    // ticked groups again unless a reduction is in force, which is cancelled;
    // the Formula 1 window develops every group and ticks each that has
    // bets), every group with bets enabled, the heading of the integral
    // development, " Sviluppo Filtrato" off; then the totals, the coverage
    // and the win range of the bets in force. The football column sort
    // drops the filter the same way, but develops the ticked groups whatever
    // is in force and computes a reduction in force again over them.
    void remove_link_filter(ReductionInForce reduction = ReductionInForce::Cancelled);
    // The link editor left with no link while a filtered development was in
    // force (its links deleted there): the filtered development is gone as
    // after "&Elimina Filtro", but the ticks stay and a reduction in force is
    // computed again over the bets developed anew. Nothing when no filtered
    // development was in force.
    void link_filter_gone();

    // --- set-up
    // ridimensiona_quote: sizes and empties the per-row arrays for N.
    void ridimensiona_quote();
    // carica_strPartite: event-row strings; 0 also takes the load-order copy.
    void carica_strPartite(int ordinamento);
    // calcolo_gruppi_int: group counts; no tick changes.
    void calcolo_gruppi_int();

    // --- chains
    // Setting a tick from code runs its handler when the value changes.
    void set_tick(int g, bool ticked);
    // The tick handler (Check1_Click) for the value now held.
    void Check1_Click(int g);
    // Develops group g (elabora_int); coverage and win range follow unless a
    // chain runs them at its end. false when the group could not be developed.
    bool elabora_int(int g);
    void cmbScomm_Click(const std::string& text);
    void cmbbonus_Click(const std::string& text);
    void cmbtassap_Click(const std::string& text);
    // Coverage percentages (calcolo_percentuale), both kinds.
    void calcolo_percentuale();
    // lblint(12) and lblfiltrate(12) over the ticked groups.
    void sum_ticked_totals();
    bool any_ticked_enabled() const;
    bool in_chain() const { return chain_depth_ > 0; }

    // --- win range and stake stabilisation (win_range.h, stake_stabilisation.h)
    F1BetTables f1_tables;  // f1_decomposition_bet_tables (Formula 1)
    WinRangePanel panel;
    // decomposition_max_win / decomposition_min_win: unset while no group
    // takes part (shown as 0).
    std::optional<rt::Cents> decomposition_max_win, decomposition_min_win;
    std::array<std::string, 10> stabilisation_saved_values;
    std::string lblvalorescommessainiziale;  // unit-stake index at the first attempt, "" none
    bool command13_enabled = true;

    // The state of the stakes. The stabilisations (stake_stabilisation.h,
    // the reduced bets' in reduction_model.h) enter it once they have written
    // the stakes, a reopened system once it has read them back; the undo
    // leaves it before it gives the bets their unit stake again. Nothing
    // else changes it: the window's controls follow it (stake_controls()).
    Stabilisation stabilisation() const { return stabilisation_; }
    bool stabilised() const { return stabilisation_ != Stabilisation::None; }
    // The stakes in force were stabilised on the odds of the best-bookmaker
    // development: switching it off undoes the stabilisation with it.
    bool stabilised_on_best_bookmakers() const { return stabilised_on_best_bookmakers_; }
    void enter_stabilised(Stabilisation mode);
    void leave_stabilised();
    // Before the bets are developed anew (another amount, tick, reduction,
    // link filter or row order): a stabilisation in force is given up first,
    // as "Annulla Stabilizzazione" gives it up (through the hooks).
    void give_up_stabilisation();
    // The captions and the controls shown for the state of the stakes and of
    // the odds: one rule for both windows.
    StakeControls stake_controls() const;
    // The stake tax the recorded stakes carry, as the tax list's text: none
    // on stabilised stakes (the tax is paid on their sum).
    std::string carried_tax_text() const;

    // The bonus percent a bet's win takes: the bonus list's, or none while
    // the best-bookmaker development is in force (the bookmakers' own
    // bonus is in the odds it chose).
    float win_bonus_percent() const;

    // Inputs of the generator from the rows and amounts; throws qd::Error
    // when an odds caption or an amount is not a number.
    std::vector<EventRowInput> generator_rows() const;
    Amounts generator_amounts() const;

private:
    struct ChainRequests {
        bool filter = false;         // link filter when links exist (and the editor is closed)
        bool filter_needs_closed_editor = false;
        bool filter_forced = false;  // controllo_filtro: run even without links
        bool reduction = false;      // recompute the reduction when Frame_rid shows
        bool tick_steps = false;     // sve cancel, list, cmdfiltro of a tick
        bool redeveloped = false;    // the ticked groups developed anew, ticks kept
        bool coverage = false;
        bool win_range = false;
        // The chain began while a saved decomposition was being reopened:
        // the filter's closing win range stands still, as under "si".
        bool reopening = false;
    };
    template <class Body>
    void run_chain(Body&& body);
    void finish_chain();
    void drain_pending();
    void develop_ticked();
    // The common part of the two above: the filtered counts and lists
    // emptied, the bets counted again (football: the ticked groups, unless a
    // reduction is in force and `developing_under_reduction` is false;
    // Formula 1: every group), every group with bets enabled, the heading of
    // the bets generated, " Sviluppo Filtrato" off.
    void drop_filtered_development(bool developing_under_reduction = false);
    // Formula 1, after all groups were developed anew: the link filter when
    // links exist, then the ticks the user had (the filter ticks every group
    // that kept bets).
    void filter_then_ticks(const std::array<bool, kGroupCount>& ticks, bool clear_reopening_mark);
    void after_tick_change(int g);
    DecompositionHooks& hooks_or_none();

    Stabilisation stabilisation_ = Stabilisation::None;
    bool stabilised_on_best_bookmakers_ = false;
    int chain_depth_ = 0;
    ChainRequests requests_;
    std::vector<int> pending_;  // ticks changed inside a chain
};

// Number of links defined (link_panel_counts(0)).
int defined_links();

// The model's part of "Esci" of both decomposition windows: every group's
// table, the filtered counts and the counters are released and the link
// conditions go back to their defaults.
void leave_decomposition(DecompositionModel& model);

}  // namespace qd::decomposition
