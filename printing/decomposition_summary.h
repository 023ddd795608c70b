#pragma once
// The summary printout of the decomposition windows: the system's title, its
// event rows (football: with the date of each match), the groupings with
// their counts, the reduction applied (football) and the three boxes of
// amounts, as the window shows them (match dates: of each match's own archive
// row; a row without one by its label, a cup label asking the cup archives,
// any other the league archives); then the link conditions on a page of
// their own when the system has links. One print document per call.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/print_surface.h"
#include "printing/betting_printouts.h"
#include "printing/decomposition_links.h"
#include "platform/print/page_header.h"

namespace qd::printing {

struct DecompositionSummaryRow {
    // Football: lblPalinsesto, lblcod, lblserie, lbldesc, lblsel, lblev,
    // lblquote. Formula 1: lblcod, lblserie (grand prix), lbldesc (driver),
    // lblev (event), lblquote.
    std::string schedule, code, series, match, event_type, event_value, odds;
    // Football: the match's own archive row, whose date the row prints.
    std::optional<archives::MatchRow> match_row = std::nullopt;
};

struct DecompositionSummaryGroup {
    std::string name;        // lbltipo(g)
    std::string integral;    // lblint(g)
    std::string filtered;    // lblfiltrate(g)
    std::string reduced;     // lblridotte(g)
    bool ticked = false;     // Check1(g)
    bool enabled = true;     // Check1(g).Enabled (Formula 1)
};

struct DecompositionSummaryInput {
    DecompositionKindPrint kind = DecompositionKindPrint::Football;
    std::string system_name;  // MDIForm1.Tag
    std::vector<DecompositionSummaryRow> rows;  // 1..N as 0..N-1
    std::array<DecompositionSummaryGroup, 12> groups;
    std::string lblint12, lblfiltrate12, lblridotte12;
    std::string reduction;             // Combo1 (football)
    bool stake_list_visible = true;    // cmbScomm visible (stakes not stabilised)
    std::string unit_stake, tax, bonus;  // cmbScomm, cmbtassap, cmbbonus
    std::string bet_count_label;       // Label8(0)
    std::string lblscomgen, total_to_pay, vinmin, resamin, vinmax, resamax, vinmaxott, resatotale;
    LinkPrintInput links;              // the link page when links exist
};

// riepilogo_sc of either window. A printer failure propagates (PrintError)
// and the document is abandoned.
void print_decomposition_summary(print::PrintSurface& p, const DecompositionSummaryInput& in, const Translator& translate,
                                 MatchDateLookup* match_dates = nullptr);

}  // namespace qd::printing
