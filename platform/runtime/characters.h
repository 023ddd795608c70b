#pragma once
// Texts counted in characters: every text of the program is UTF-8, where an
// accented letter takes two bytes and counts as one character.
#include <cstddef>
#include <string>
#include <string_view>

namespace qd::rt {

// The number of characters of a UTF-8 text; a byte that begins no valid
// sequence counts as one character.
std::size_t char_count(std::string_view text);

// The first `n` characters of a UTF-8 text (all of it when shorter); never
// cuts a character in two.
std::string left_chars(std::string_view text, std::size_t n);

// The text itself when it has at most `n` characters, else its first `n`
// characters followed by `mark` (the cut of a diagnostic or a shown text).
std::string cut_chars(std::string_view text, std::size_t n, std::string_view mark);

}  // namespace qd::rt
