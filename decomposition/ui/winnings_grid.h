#pragma once
// The winnings grid's rows 1..count of a check as a cell source: bet number,
// group, and "€ " with the win as listed; texts are made only for the rows
// painted or read, so a grid of a million winners costs its records.
#include <memory>
#include <vector>

#include "decomposition/win_checks.h"
#include "platform/ui/flex_grid.h"

namespace qd::decomposition::ui {

std::shared_ptr<const qd::ui::FlexCellSource> winners_cell_source(std::vector<Winner> winners);

}  // namespace qd::decomposition::ui
