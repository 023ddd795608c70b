#pragma once
// The user's work in a system window: the system as its file holds it, less
// what only shows it. Two states of a window hold the same work when their
// systems differ only in the order their rows or cells are shown in (a
// column sort of the decomposition's rows, a sort of the statistics grid),
// in captions (headings in either language, counts and win figures derived
// from the bets) or in the marks of groups ticked and unticked again, or in
// a copy of a program file the save takes along (bkm3.dat): nothing of that
// is lost when the window goes. The unsaved-work question compares this, for
// every system window and every way out.
#include <string>
#include <string_view>

#include "systems/system_store.h"

namespace qd::systems {

// The work in the bytes a system window's writer gives, as comparable bytes.
// Bytes the kind's reader refuses are the work as they stand.
std::string system_work(SystemKind kind, std::string_view bytes);

}  // namespace qd::systems
