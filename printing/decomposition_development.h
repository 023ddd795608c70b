#pragma once
// The development printouts of the football decomposition: every bet of the
// chosen range of the integral, filtered or reduced development as a ruled
// box, two boxes side by side, with group headings, page labels and, while
// the best-bookmaker development is applied, the chosen bookmaker under each
// box. One print document per call.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/print/print_surface.h"
#include "printing/decomposition_bet_view.h"
#include "printing/decomposition_walker.h"
#include "platform/print/page_header.h"

namespace qd::printing {

enum class DevelopmentList { Integral, Filtered, Reduced };

struct DevelopmentGroup {
    bool ticked = false;        // Check1(g)
    std::string count_caption;  // lblint(g) / lblfiltrate(g) / lblridotte(g)
};

struct DevelopmentPrintInput {
    DevelopmentList list = DevelopmentList::Integral;
    std::array<DevelopmentGroup, 12> groups;
    std::string total_caption;          // lblint(12) / lblfiltrate(12) / lblridotte(12)
    const BetList* reduced = nullptr;   // reduced_bets (reduced list)
    std::string dalla, alla;            // txtdalla, txtalla
    std::string bonus_text;             // cmbbonus (normal mode only)
    int n = 0;                          // number of event rows (room test)
    const DecompositionBetView* view = nullptr;  // its source says the mode
};

// The groups walked by a development printout (and by the viewer on the
// same list): integral and filtered lists walk the ticked groups with a
// count, the reduced list every group with a count.
WalkGroups development_groups(const DevelopmentPrintInput& in);

// Called now and then (per time slice, not per bet) with the position in
// the group being printed, so that the window can show progress and run its
// events.
using DevelopmentProgressFn = std::function<void(std::int64_t position)>;

// print_integral_development / print_filtered_development /
// print_reduced_development. A printer failure propagates (PrintError) and
// the document is abandoned.
void print_development(print::PrintSurface& p, const DevelopmentPrintInput& in, const Translator& translate,
                       const DevelopmentProgressFn& progress = {});

}  // namespace qd::printing
