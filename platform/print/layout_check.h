#pragma once
// The layout check of a recorded printout: no two texts of a page overlap
// and no text crosses a rule (a line or a side of a box). A text's extent is
// its ink: across, the width of the text without the blanks around it; down,
// its em box (0.8 of the font size above the baseline, 0.2 below).
#include <string>
#include <vector>

#include "platform/print/recording_surface.h"

namespace qd::print {

// One fault, readable in a test's output ("page 2: "FC Internaz..." crosses
// the rule at x 123.4").
struct LayoutFault {
    int page = 1;
    std::string text;
    std::string what;
};

// Every fault of the recorded drawing operations (all documents).
std::vector<LayoutFault> layout_faults(const RecordingSurface& recording);
std::string describe(const LayoutFault& fault);

}  // namespace qd::print
