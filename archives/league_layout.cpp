#include "archives/league_layout.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "archives/archive_folder.h"
#include "platform/runtime/error.h"

namespace qd::archives {

int matches_per_day(int teams) { return teams > 0 ? teams / 2 : 0; }

int calendario_text_field_count(int teams) { return 3 * teams + 1; }

int calendario_date_field_count(int teams)
{
    return date_field_count_for_last_text_field(calendario_text_field_count(teams));
}

int date_field_count_for_last_text_field(int last_text_field)
{
    // Nearest whole number of K / 6, a half going to the even neighbour.
    const int whole = last_text_field / 6;
    const int rest = last_text_field % 6;
    if (rest > 3) return whole + 1;
    if (rest < 3) return whole;
    return (whole % 2 == 0) ? whole : whole + 1;
}

MatchFieldPositions match_field_positions(int match)
{
    const int a = match;
    return {6 * a - 4, 6 * a - 3, 6 * a - 2, 6 * a - 1, 6 * a, 6 * a + 1};
}

std::string text_field_name(int position)
{
    std::string name(1, 'c');
    name += std::to_string(position);
    return name;
}

std::string date_field_name(int match)
{
    std::string name(1, 'd');
    name += std::to_string(match);
    return name;
}

std::vector<std::string> calendario_field_names(int teams, bool with_dates)
{
    std::vector<std::string> names;
    const int k = calendario_text_field_count(teams);
    const int m = with_dates ? calendario_date_field_count(teams) : 0;
    names.reserve(static_cast<std::size_t>(1 + k + m));
    names.emplace_back("ID");
    for (int i = 1; i <= k; ++i) names.push_back(text_field_name(i));
    for (int i = 1; i <= m; ++i) names.push_back(date_field_name(i));
    return names;
}

std::string stored_cell_text(std::string_view typed)
{
    return typed.empty() ? std::string(empty_cell_text) : std::string(typed);
}

std::string shown_cell_text(const Cell& cell)
{
    if (!cell || *cell == empty_cell_text) return {};
    return *cell;
}

namespace {

// Decodes one UTF-8 character at text[i]; returns its code point and advances
// i. An invalid byte is returned as a code point >= 0x110000 holding the byte.
char32_t next_char(std::string_view text, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    auto invalid = [&] { ++i; return static_cast<char32_t>(0x110000 + b0); };
    if (b0 < 0x80) { ++i; return b0; }
    int len = (b0 >= 0xF0 && b0 < 0xF8) ? 4 : (b0 >= 0xE0) ? 3 : (b0 >= 0xC2 && b0 < 0xE0) ? 2 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) return invalid();
    char32_t cp = b0 & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return invalid();
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

void append_char(std::string& out, char32_t cp)
{
    if (cp >= 0x110000) { out.push_back(static_cast<char>(cp - 0x110000)); return; }
    if (cp < 0x80) { out.push_back(static_cast<char>(cp)); return; }
    if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

char32_t to_lower(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    switch (c) {
    case 0x160: return 0x161;  // S caron
    case 0x152: return 0x153;  // OE
    case 0x17D: return 0x17E;  // Z caron
    case 0x178: return 0xFF;   // Y diaeresis
    default: return c;
    }
}

char32_t to_upper(char32_t c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    case 0xFF: return 0x178;
    default: return c;
    }
}

template <typename F>
std::string map_chars(std::string_view text, F f)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) append_char(out, f(next_char(text, i)));
    return out;
}

}  // namespace

std::string lcase(std::string_view text) { return map_chars(text, to_lower); }
std::string ucase(std::string_view text) { return map_chars(text, to_upper); }

std::string format_squadra(std::string_view tsquadra)
{
    const std::size_t first = tsquadra.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = tsquadra.find_last_not_of(' ');
    const std::string_view trimmed = tsquadra.substr(first, last - first + 1);
    std::string out;
    out.reserve(trimmed.size());
    bool upper_next = true;  // the first character, then each one after a blank
    for (std::size_t i = 0; i < trimmed.size();) {
        const char32_t c = to_lower(next_char(trimmed, i));
        append_char(out, upper_next ? to_upper(c) : c);
        upper_next = (c == U' ');
    }
    return out;
}

std::string archive_file_name(std::string_view prefix, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return std::string(prefix) + digits + ".mdb";
}

std::optional<std::string> next_free_archive_name(const std::string& folder, std::string_view prefix)
{
    std::unordered_set<std::string> taken;
    for (std::string& name : list_folder(folder, std::string(prefix) + "*.mdb"))
        taken.insert(ascii_lower(name));
    for (int i = 1; i <= max_archive_number; ++i) {
        std::string name = archive_file_name(prefix, i);
        if (!taken.count(ascii_lower(name))) return name;
    }
    return std::nullopt;
}

}  // namespace qd::archives
