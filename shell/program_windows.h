#pragma once

namespace qd::shell {

// Registers every window of the program with the shell's window registry,
// the saved-system writers and readers of the betting and decomposition
// windows, and the archives' catalogue rebuild of the start routine: what
// the program does before it starts, and what a test does to open the
// windows the way the program does.
void register_program_windows();

}  // namespace qd::shell
