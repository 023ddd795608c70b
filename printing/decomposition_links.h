#pragma once
// The link-condition printout of the decomposition windows (and of the
// betting windows): for each link its And boxes beside the column of matches
// (drivers), the admitted hit counts and runs of each box, the range of
// satisfied boxes, and last the admitted totals. It prints into the document
// in progress, starting pages as needed.
#include <string>
#include <vector>

#include "betting/link_conditions.h"
#include "platform/print/print_surface.h"
#include "printing/decomposition_cells.h"
#include "platform/print/page_header.h"

namespace qd::printing {

struct LinkPrintRow {
    std::string match;       // lbldesc(i): match (Formula 1: driver)
    std::string event_type;  // lblsel(i) (football only)
    std::string event_value; // lblev(i)
};

struct LinkPrintInput {
    DecompositionKindPrint kind = DecompositionKindPrint::Football;
    std::vector<LinkPrintRow> rows;  // event rows 1..N as elements 0..N-1
    const betting::LinkConditionTables* tables = nullptr;
};

// The admitted text and the runs text of panel p of link l.
std::string admitted_text(const LinkPrintInput& in, int l, int p, const Translator& translate);
std::string runs_text(const LinkPrintInput& in, int l, int p, const Translator& translate);

// stampa_andlink_sc: prints from y on; leaves the font at 10 points.
void print_link_conditions(print::PrintSurface& p, const LinkPrintInput& in, double y, const Translator& translate);

}  // namespace qd::printing
