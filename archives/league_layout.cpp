#include "archives/league_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "archives/archive_folder.h"
#include "platform/db/jet_text.h"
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

// Byte length of the UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8_length(char lead)
{
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0 && b < 0xF0) return 3;
    if (b >= 0xC2 && b < 0xE0) return 2;
    return 1;
}

}  // namespace

std::string format_squadra(std::string_view tsquadra)
{
    const std::size_t first = tsquadra.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = tsquadra.find_last_not_of(' ');
    const std::string lower = db::jet_lcase(tsquadra.substr(first, last - first + 1));
    std::string out;
    out.reserve(lower.size());
    bool upper_next = true;  // the first character, then each one after a blank
    for (std::size_t i = 0; i < lower.size();) {
        const std::string_view c(lower.data() + i, std::min(utf8_length(lower[i]), lower.size() - i));
        if (upper_next) out += db::jet_ucase(c);
        else out.append(c);
        upper_next = (c == " ");
        i += c.size();
    }
    return out;
}

Match match_as_saved(const Match& match)
{
    const auto name = [](const Cell& c) -> Cell { return stored_cell_text(format_squadra(shown_cell_text(c))); };
    const auto goals = [](const Cell& c) -> Cell { return stored_cell_text(shown_cell_text(c)); };
    Match saved;
    saved.home_team = name(match.home_team);
    saved.away_team = name(match.away_team);
    saved.ft_home = goals(match.ft_home);
    saved.ft_away = goals(match.ft_away);
    saved.ht_home = goals(match.ht_home);
    saved.ht_away = goals(match.ht_away);
    saved.date = match.date;
    return saved;
}

MatchDay match_day_as_saved(const MatchDay& day, int teams)
{
    MatchDay saved;
    saved.number = day.number;
    for (const Match& m : day.matches) saved.matches.push_back(match_as_saved(m));
    while (static_cast<int>(saved.matches.size()) < matches_per_day(teams)) saved.matches.push_back(match_as_saved({}));
    return saved;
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
