#pragma once
// The command line of quadrivo-maker (update/maker/quadrivo_maker.cpp), as a
// function: the tool's main runs it as it is; a test build of the tool runs
// it with a hook.
#include <functional>
#include <string>

namespace qd::maker {

struct MakerCommandHooks {
    // Runs when apply holds the archive folder (`folder`: its canonical path),
    // before it reads its files or writes the folder.
    std::function<void(const std::string& folder)> archive_folder_held;
};

// Runs quadrivo-maker's command line; returns its exit status.
int run_maker_command(int argc, char** argv, const MakerCommandHooks& hooks = {});

}  // namespace qd::maker
