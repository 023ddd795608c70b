#pragma once
// The fixed table of the 45 football leagues the program knows, and the six
// exact lookups over it. Every comparison is exact: case-sensitive, no
// trimming. A league archive stores only the short code; every other form of
// the league comes from this table.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qd::archives {

struct LeagueEntry {
    int slot;                    // 0..44, the table order
    std::string_view code;       // "A", "UK1", ... stored in desc.serie
    std::string_view long_name;  // creation list
    std::string_view short_name; // league lists of the league archive window
    std::string_view grid_label; // statistics grid (at most 12 characters)
    std::string_view sort_key;   // "1".."45": order of list.dat
    std::string_view four_digit_code;  // "0001".."0030" for slots 0..29, else empty
    int creation_position;       // 1..44 in the creation list; 0 when not offered (TU2)
};

inline constexpr int league_count = 45;

// The 45 records in slot order.
std::span<const LeagueEntry, league_count> league_catalogue();

// The 44 long names of the creation list, in the order offered.
std::span<const std::string_view> creation_list();

// Long name -> code; empty text for any other argument.
std::string codice_serie_desc(std::string_view long_name);
// Code -> short name; empty text for any other argument.
std::string sigla_nazione(std::string_view code);
// Short name -> code; empty text for any other argument.
std::string sigla_nazione3(std::string_view short_name);
// Code -> four-digit code; empty text for any other argument and for the 15
// leagues of slots 30..44.
std::string sigla_nazione2(std::string_view code);
// Code -> slot. An unknown code is not found (nullopt): callers skip the
// archive rather than take it for the slot of "A".
std::optional<int> league_code_index(std::string_view code);
// Code -> sort key "1".."45"; empty text for any other argument.
std::string league_sort_key(std::string_view code);

// Slot -> grid label; empty text outside 0..44.
std::string league_grid_label(int slot);
// The record of a code, or nullptr.
const LeagueEntry* find_league(std::string_view code);

}  // namespace qd::archives
