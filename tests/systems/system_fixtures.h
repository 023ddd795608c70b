#pragma once
// Saved-system files written by hand from their layouts, with the structs they
// stand for. Every golden file keeps its CR LF line ends.
#include <functional>
#include <string>
#include <vector>

#include "systems/system_files.h"

namespace qd::systems::testing {

// "a\nb\n" -> "a\r\nb\r\n".
std::string crlf(const std::string& text);
// Lines in a buffer (CR LF count, plus an unterminated last line).
int line_count(const std::string& bytes);

// A football system with cup matches, two rows, one link of two panels, three
// stabilised bets on two matches and a selected cell without schedule codes.
FootballSystemFile full_football_system();
std::string full_football_system_bytes();
// Nothing chosen beyond the leagues: no cup, no bets, no links, no cells.
FootballSystemFile bare_football_system();
std::string bare_football_system_bytes();

// One grand prix, two rows (a value and blanks), two bets, no links.
F1SystemFile f1_system();
std::string f1_system_bytes();

// N = 3, one link of one panel, group 0 and group 1 filtered, a reduction,
// stabilised, bookmaker odds and a copy of bkm3.dat.
FootballDecompositionFile football_decomposition();
std::string football_decomposition_bytes();
// N = 2, no links, stabilised: the file ends on an open line.
F1DecompositionFile f1_decomposition();
std::string f1_decomposition_bytes();

// Each golden file with a parse that throws RecordError or succeeds, and a
// check that the parse gives back the fixture's struct.
struct GoldenFile {
    std::string name;
    std::string bytes;
    std::function<std::string()> write_fixture;       // the fixture's struct written
    std::function<bool(const std::string&)> parses_to_fixture;  // bytes read back equal the struct
    std::function<std::string(const std::string&)> reparse_write;  // bytes -> struct -> bytes
};
std::vector<GoldenFile> golden_files();

}  // namespace qd::systems::testing
