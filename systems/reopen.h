#pragma once
// Reopening a saved system ("&Apri" of the systems manager): the file is read
// and parsed whole first; only then are the link conditions reset, the main
// window named and the window of the system's kind loaded, filled from the
// parsed file and brought up to date in a fixed order (the analysis search of
// a betting system; the development, filter, reduction, stabilisation, win
// range and best-bookmaker development of a decomposition).
//
// The steps run over interfaces that the real windows implement and tests
// fake, so the order and the conditions between the steps live here.
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/chooser_model.h"
#include "systems/system_files.h"
#include "systems/system_store.h"

namespace qd::systems {

// A list item's Tag split into the system's name and its kind: "###" at the
// end is a Formula 1 decomposition, else "##" a Formula 1 system, else "#" a
// football decomposition, else a football system. nullopt for an empty Tag or
// an empty name.
std::optional<std::pair<std::string, SystemKind>> split_system_tag(std::string_view tag);

// ---- the steps of each kind ---------------------------------------------------

// A football system ("nus.dat").
class FootballSystemReopenSteps {
public:
    virtual ~FootballSystemReopenSteps() = default;
    // The saved cup matches become the archive folder's templist.dat (only a
    // system with cup matches calls it).
    virtual void write_cup_matches(const FootballSystemFile& file) = 0;
    // The analysis chooser loaded afresh, holding the saved analysis mode,
    // date and days and marked as restoring a system (the search then leaves
    // the betting window's layout to the reader), shown as a progress window,
    // its league slots filled.
    virtual void open_chooser(const analysis::RestoredAnalysisSettings& settings) = 0;
    // The betting window loaded (hidden) and set up.
    virtual void load_betting_window() = 0;
    // carica_dati_scommessa: the saved choice into the chooser, the search run,
    // the rest of the file laid over the fresh rows; the window laid out.
    // False when the window could not be filled (it has been closed and the
    // user told why).
    virtual bool carica_dati_scommessa(const FootballSystemFile& file) = 0;
    virtual void hide_betting_window() = 0;
    // verifica_partite_scommessa: false when the user declined to open a
    // system whose match has gone (the window has closed).
    virtual bool verifica_partite_scommessa() = 0;
    // The chooser's progress hidden, the betting window shown.
    virtual void show_betting_window() = 0;
    // The file's stakes were no stakes a stabilisation makes: the bets
    // carry the unit stake (told the user once the window shows).
    virtual bool stabilisation_set_aside() const { return false; }
};

// A Formula 1 system as its file gives it: the file parsed, where its
// grands prix and rows stand, its name and when the file was last written.
struct SavedF1System {
    F1SystemFile file;
    F1SystemLines lines;
    std::string name;
    std::optional<std::filesystem::file_time_type> written;
};

// The analysis of a Formula 1 system's grands prix run again, as the
// reopening holds the saved rows against it.
struct F1AnalysisAgain {
    std::vector<std::string> unreadable;      // archives of the grands prix it could not read
    std::vector<std::size_t> grand_prix_rows; // the rows each saved grand prix gave, in the file's order
    std::size_t row_count = 0;                // the rows it gave
    // Each row's number in the order the file keeps its rows (the order of
    // the opening's analysis table); empty when not known.
    std::vector<std::int64_t> rows;
    std::vector<bool> changed;                // each saved grand prix's archive written after the file
};

// Throws SavedSystemRefused (system_failure.h) when the saved rows are not
// the rows of that analysis one by one, naming the line of the file where
// they part and why: an archive that cannot be read, a grand prix its
// archive no longer holds, another number or order of rows; told as an
// archive that changed after the save when one did, else as a damaged file.
void check_f1_rows(const SavedF1System& saved, const F1AnalysisAgain& again);

// Which of the saved grands prix's archives in `archive_folder` were
// written after the file (none when its time is not known).
std::vector<bool> archives_changed(const SavedF1System& saved, const std::string& archive_folder);

// The analysis of the saved grands prix over the archives of
// `archive_folder` as they are now: the rows of each and their number (not
// their order), as an import holds a system against the archives before
// it copies it.
F1AnalysisAgain f1_rows_in_archives(const SavedF1System& saved, const std::string& archive_folder);

// A Formula 1 system ("nuf.dat").
class F1SystemReopenSteps {
public:
    virtual ~F1SystemReopenSteps() = default;
    // The race chooser loaded and shown.
    virtual void open_race_chooser() = 0;
    // The betting window loaded (hidden) and set up (iniz_f1).
    virtual void load_betting_window() = 0;
    // carica_dati_scommessa: the grand prix refilled, the race analysis run,
    // the rest of the file applied, the window shown. False when it could not
    // be filled (the user has been told).
    virtual bool carica_dati_scommessa(const SavedF1System& saved) = 0;
    // As the football system's.
    virtual bool stabilisation_set_aside() const { return false; }
};

// A stabilisation saved with a decomposition (stakes_tag): the stakes of each
// group's stabilised bets in the order the stabilisation walks them (none in
// files of earlier versions) and whether they were fitted to the odds of the
// best-bookmaker development.
struct SavedStakes {
    std::array<std::vector<float>, kDecompositionGroups> stakes;
    bool on_best_bookmakers = false;
};
SavedStakes saved_stakes(const std::array<DecompositionGroup, kDecompositionGroups>& groups,
                         const DecompositionTotals& totals);

// Said when a system saved stabilised (any kind) opens at unit stakes.
inline constexpr const char* kStabilisationNotRestored =
    "La stabilizzazione salvata con la scommessa non si può ripristinare: le scommesse sono aperte con "
    "l'importo unitario.";

// What a saved decomposition keeps of what its window makes from the bets:
// the bets the link filter kept, each beside the stake of its bet, and the
// stakes of a stabilisation (the Tags of the group counts; the Tag of the
// total count: fitted to the best bookmakers' odds). A reopening makes them
// again by the window's rule and compares: a file whose lists differ opens
// with the lists made again, and says so once.
struct DerivedLists {
    std::array<std::vector<FilteredEntry>, kDecompositionGroups> kept;
    std::array<std::string, kDecompositionGroups> stakes;
    std::string stakes_on;
    bool operator==(const DerivedLists&) const = default;
};
DerivedLists derived_lists(const std::array<DecompositionGroup, kDecompositionGroups>& groups,
                           const DecompositionTotals& totals, const std::optional<DecompositionLinks>& links);
inline constexpr const char* kKeptBetsMadeAgain =
    "Le scommesse filtrate salvate con la scommessa non sono quelle che i filtri e le puntate danno: sono state "
    "ricalcolate.";
inline constexpr const char* kStakesMadeAgain =
    "Le puntate stabilizzate salvate con la scommessa non sono quelle che la stabilizzazione dà a queste "
    "scommesse: sono state ricalcolate.";

// What both decomposition windows offer the reopening.
class DecompositionReopenSteps {
public:
    virtual ~DecompositionReopenSteps() = default;
    // Loads the window (its own set-up) with the restoring state on.
    virtual void load_restoring() = 0;
    // The restoring state (lblaprisistema): while on, the tick, list and
    // win-range handlers leave their recomputation out.
    virtual void set_restoring(bool on) = 0;
    // Height 7550 twips, centred, shown (the football window with its wait notice).
    virtual void show_window() = 0;
    // The unit-stake, bonus and stake-tax lists filled.
    virtual void carica_quote() = 0;
    virtual void calcolo_gruppi_int() = 0;
    virtual void Check1_Click(int group) = 0;
    virtual int tick(int group) const = 0;
    virtual void set_tick(int group, int value) = 0;
    // lblint(12) and lblfiltrate(12): the totals of the development in
    // force, as the window's commands leave them (the sums of the ticked
    // groups' counts; what the reduction shows while one is in force).
    virtual void sum_ticked_totals() = 0;
    // link_panel_counts(0): the links defined.
    virtual int link_count() const = 0;
    virtual void controllo_filtro() = 0;
    // The coverage percentages (the "%" column) of the development in force.
    virtual void calcolo_percentuale() = 0;
    // The stabilisation saved entered again on the development in force
    // (the reduced, filtered or integral one): the stakes the stabilisation
    // gives these bets at the unit stake in force (on the best bookmakers'
    // odds when `saved` was fitted to them), with the stabilised state and
    // its figures; no raise, no message. false, nothing changed, when the
    // bets cannot take them.
    virtual bool restore_stabilisation(const SavedStakes& saved) = 0;
    // The lists the window would save now that it makes from the bets.
    virtual DerivedLists derived_lists() const = 0;
    // "Annulla Stabilizzazione".
    virtual void Command18_Click() = 0;
    // lblfiltrate(12).
    virtual std::string filtered_total_caption() const = 0;
    // lblridotte(12) and the reduced bets' win range (none in the Formula 1 window).
    virtual std::string reduced_total_caption() const { return {}; }
    virtual void vincita_max_min_ridotte(bool stabilizzate) {}
    virtual void vincita_max_min_filtrate() = 0;
    virtual void vincita_max_min() = 0;
    virtual void process_events() = 0;
};

// The football decomposition ("scp.dat").
class FootballDecompositionReopenSteps : public DecompositionReopenSteps {
public:
    // Before anything changes: the file against the archives its rows name
    // (a league row's match day is a day of its league). Throws
    // qd::RecordError, with the line, for a value no window writes.
    virtual void check_against_archives(const FootballDecompositionFile& file) const {}
    virtual void carica_dati(const FootballDecompositionFile& file) = 0;
    virtual void elabora_int(int group) = 0;
    // Combo1's index: above 0 a reduction was chosen.
    virtual int reduction_index() const = 0;
    // The reduction computed directly, without the notice a filtered system
    // shows when the user reduces it (the reopening must not stop there).
    virtual void reduce() = 0;
    // Command5 reads "Annulla SVE": the best-bookmaker development was saved applied.
    virtual bool best_bookmaker_applied() const = 0;
    // Command5 set to "SVE" and pressed: develops on the best bookmakers again.
    virtual void reapply_best_bookmaker() = 0;
    virtual void hide_wait_notice() = 0;
};

// The Formula 1 decomposition ("scf.dat").
class F1DecompositionReopenSteps : public DecompositionReopenSteps {
public:
    virtual void carica_dati(const F1DecompositionFile& file) = 0;
    // Develops every group that has a count.
    virtual void elabora_int() = 0;
};

// The main window, the manager and the shared procedures, with the steps of
// each kind (created when their branch runs; nullptr when the kind's windows
// are not available).
class ReopenShell {
public:
    virtual ~ReopenShell() = default;
    // The link conditions at their defaults.
    virtual void reset_system_conditions() = 0;
    // The main window's system name (MDIForm1.Tag).
    virtual void set_system_name(const std::string& name) = 0;
    virtual void hide_manager() = 0;
    virtual void close_manager() = 0;
    // The main window's caption naming the open system.
    virtual void show_system_caption(const std::string& name) = 0;
    virtual void disable_menus() = 0;
    virtual void freeze_redraw() = 0;
    virtual void release_redraw() = 0;
    virtual void process_events() = 0;
    // An information box with the translated Italian text.
    virtual void tell(const std::string& italian) = 0;
    // One information box with the translated Italian texts, one paragraph
    // each (none: no box).
    virtual void tell_together(const std::vector<std::string>& italian) {
        for (const std::string& t : italian) tell(t);
    }
    // The file of the system `name` could not be read or parsed (`error`: a
    // qd::FileError, or a qd::RecordError with its line and fault): the user
    // is told which system and what happened.
    virtual void show_unreadable(const std::string& name, const std::exception_ptr& error) = 0;

    virtual FootballSystemReopenSteps* football_system() = 0;
    virtual F1SystemReopenSteps* f1_system() = 0;
    virtual FootballDecompositionReopenSteps* football_decomposition() = 0;
    virtual F1DecompositionReopenSteps* f1_decomposition() = 0;
};

enum class ReopenOutcome {
    NothingSelected,  // no item, or an empty Tag: nothing happened
    Unreadable,       // the file is missing or damaged: the user was told, nothing changed
    Declined,         // the user declined (a match has gone) or the window could not be filled
    Opened,
};

// The bytes of a system of `kind` read as its opening reads them: throws
// qd::RecordError (with the line) for what the opening refuses.
void check_system_file(SystemKind kind, std::string_view bytes);
// A system an import would copy: a name the list of systems holds (only
// letters, digits and "@": SystemNameError otherwise), a file the opening
// reads (check_system_file) and, for a Formula 1 system, rows its grands
// prix give in the archives of `archive_folder` (check_f1_rows over
// f1_rows_in_archives). `written`: when the file was last written.
void check_import(std::string_view name, SystemKind kind, std::string_view bytes, const std::string& archive_folder,
                  std::optional<std::filesystem::file_time_type> written);

// frmapri.cmdapri_Click's pipeline for the list item whose Tag is `tag`.
ReopenOutcome reopen_system(std::string_view tag, const SystemStore& store, ReopenShell& shell);

// The number a caption or Tag holds (decimal comma or period); 0 when none.
double caption_number(std::string_view caption);

}  // namespace qd::systems
