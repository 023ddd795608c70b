#pragma once
// The reopening of a saved football decomposition over the real window: the
// steps the systems manager's "&Apri" runs (load with the restoring state
// on, show with the wait notice, fill the option lists, apply the parsed
// file, develop, filter, reduce, stabilise, range, best bookmakers).
#include <functional>
#include <memory>

#include "systems/reopen.h"

namespace qd::decomposition::ui {

class form_scomp;

// The steps of one reopening. `loaded`, when set, is called with the window
// right after it has been loaded (before anything is filled in).
std::unique_ptr<systems::FootballDecompositionReopenSteps> make_form_scomp_reopen_steps(
    std::function<void(form_scomp&)> loaded = {});

// Registers the steps above with the systems manager's reopening.
void register_form_scomp_system_reader();

}  // namespace qd::decomposition::ui
