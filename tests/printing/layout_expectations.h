#pragma once
// The layout check of a recorded printout as a test expectation: every fault
// (texts over texts, texts across rules) is reported, the first ones by name.
#include <gtest/gtest.h>

#include "platform/print/layout_check.h"

namespace qd::test {

inline void expect_fitted_layout(const print::RecordingSurface& recording, const std::string& printout) {
    const auto faults = print::layout_faults(recording);
    for (std::size_t i = 0; i < faults.size() && i < 8; ++i) ADD_FAILURE() << printout << ", " << describe(faults[i]);
    EXPECT_TRUE(faults.empty()) << printout << ": " << faults.size() << " layout faults";
}

}  // namespace qd::test
