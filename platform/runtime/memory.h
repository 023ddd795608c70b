#pragma once
// Keeps memory the program frees for its next use instead of handing it back
// to the system at once. The C library otherwise returns the top of the heap
// (and every block above 128 KiB) after each request, and the next request
// (reading an archive, a standings table, an analysis) pays a page fault for
// every page again; on a virtual machine that costs more than the work.
namespace qd::rt {

// Call once at start (the program's main, the benchmarks). No effect where
// the C library has no such setting.
void keep_freed_memory();

}  // namespace qd::rt
