#pragma once
// The saved systems of the two decomposition windows: scrivi_dati as a struct
// of each decomposition file, and the writers for the systems manager.
#include <array>
#include <filesystem>
#include <optional>

#include "decomposition/stake_stabilisation.h"
#include "systems/system_files.h"

class QLabel;

namespace qd::decomposition {
class DecompositionModel;
}

namespace qd::decomposition::ui {

class form_scomp;
class form_f1L;

// What both decomposition files hold alike, from a window's model and the
// controls that show it: the groups, the totals, the links with the kept
// bets (each beside the stake of the bet it names), the stabilisation.
struct DecompositionFileParts {
    std::array<systems::DecompositionGroup, systems::kDecompositionGroups> groups{};
    systems::DecompositionTotals totals;
    std::optional<systems::DecompositionLinks> links;
    std::optional<systems::Stabilisation> stabilisation;
};
struct DecompositionControls {
    const std::array<QLabel*, 13>& lblint;
    const QLabel* label8_0 = nullptr;  // nullptr: the model's caption
    const QLabel* label21 = nullptr;   // nullptr: the model's caption
    std::array<int, 4> list_indexes{};  // cmbScomm, cmbbonus, cmbtassap, cmbstabilizza
};
DecompositionFileParts decomposition_file_parts(const DecompositionModel& model, const DecompositionControls& controls);

// The stakes a stabilisation gave the bets it walked, kept with the file
// (in the Tags of the group counts; the Tag of the total says whether they
// were fitted to the best bookmakers' odds): see systems::stakes_tag.
void put_stabilised_stakes(std::array<systems::DecompositionGroup, systems::kDecompositionGroups>& groups,
                           systems::DecompositionTotals& totals, const GroupStakes& stakes,
                           bool on_best_bookmakers);

// The reverse of decomposition_file_parts for a reopened window of N event
// rows. The groups: the ticks saved, the counts and the enabling by the
// window's rule, no bets, no filtered counts and no win figures (the
// reopening makes them from the bets). The rest: the link conditions with
// the kept bets (only whole bet numbers 1..C(N, k) of their group), the
// stabilised state with its undo values. The captions of counts, totals,
// wins and yields are not taken from the file. The list choices and rows
// are each window's own.
void restore_groups(DecompositionModel& model,
                    const std::array<systems::DecompositionGroup, systems::kDecompositionGroups>& groups, int rows);
void restore_decomposition_parts(DecompositionModel& model, const systems::DecompositionTotals& totals,
                                 const std::optional<systems::DecompositionLinks>& links,
                                 const std::optional<systems::Stabilisation>& stabilisation, int rows);

// The decomposition the window holds now; `bkm3` is the program folder's
// bookmaker columns file, copied in when it exists.
systems::FootballDecompositionFile football_decomposition_file(form_scomp& window, const std::filesystem::path& bkm3);
systems::F1DecompositionFile f1_decomposition_file(const form_f1L& window);

// Register the writers under "form_scomp" and "form_f1L" with the systems manager.
void register_form_scomp_system_writer();
void register_form_f1L_system_writer();

}  // namespace qd::decomposition::ui
