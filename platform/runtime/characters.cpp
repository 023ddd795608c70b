#include "platform/runtime/characters.h"

#include <algorithm>

namespace qd::rt {

namespace {

// Bytes of the character that begins at text[i].
std::size_t char_length_at(std::string_view text, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(len, text.size() - i);
}

}  // namespace

std::size_t char_count(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += char_length_at(text, i)) ++n;
    return n;
}

std::string left_chars(std::string_view text, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < text.size(); ++k) i += char_length_at(text, i);
    return std::string(text.substr(0, i));
}

std::string cut_chars(std::string_view text, std::size_t n, std::string_view mark)
{
    std::string head = left_chars(text, n);
    if (head.size() < text.size()) head += mark;
    return head;
}

}  // namespace qd::rt
