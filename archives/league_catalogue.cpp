#include "archives/league_catalogue.h"

#include <array>

namespace qd::archives {

namespace {

constexpr std::array<LeagueEntry, league_count> catalogue{{
    {0, "A", "Italy A", "Ita - A", "Ita - A", "1", "0001", 25},
    {1, "B", "Italy B", "Ita - B", "Ita - B", "2", "0002", 26},
    {2, "C-A", "Italy C-A", "Ita - C-A", "Ita - C-A", "3", "0003", 27},
    {3, "C-B", "Italy C-B", "Ita - C-B", "Ita - C-B", "4", "0004", 28},
    {4, "C-C", "Italy C-C", "Ita - C-C", "Ita - C-C", "5", "0005", 29},
    {5, "JJL", "Japan J.L.", "Jap - J.L.", "Jap - J.L.", "6", "0006", 30},
    {6, "CHN", "China S.L.", "Chn - S.L.", "Chn - S.L.", "7", "0007", 6},
    {7, "FR1", "French Le Championnat", "Fra - Le Championnat", "Fra - Cham", "8", "0008", 17},
    {8, "FR2", "French Second Division", "Fra - Second Division", "Fra - II D", "9", "0009", 18},
    {9, "GE1", "German Bundesliga", "Ger - Bundesliga", "Ger - B. 1", "10", "0010", 20},
    {10, "GE2", "German Bundesliga 2", "Ger - Bundesliga 2", "Ger - B. 2", "11", "0011", 21},
    {11, "UK1", "English Premier League", "Eng - Premier League", "Eng - P.L.", "12", "0012", 12},
    {12, "UK2", "English Championship", "Eng - Championship", "Eng - Cham", "13", "0013", 13},
    {13, "UK3", "English Division One", "Eng - Division one", "Eng - D.1", "14", "0014", 14},
    {14, "UK4", "English Division Two", "Eng - Division two", "Eng - D.2", "15", "0015", 15},
    {15, "SP1", "Spanish La Liga", "Esp - La Liga", "Esp - Liga", "16", "0016", 39},
    {16, "SP2", "Spanish Segunda Division", "Esp - Segunda Division", "Esp - II D", "17", "0017", 40},
    {17, "PO1", "Portuguese Liga I", "Por - Liga I", "Por - Liga", "18", "0018", 35},
    {18, "BE1", "Belgium Jupiler League", "Bel - Jupiler League", "Bel - J.L.", "19", "0019", 4},
    {19, "NO1", "Norwegian Tippeligaen", "Nor - Tippeligaen", "Nor - Tipp", "20", "0020", 32},
    {20, "NO2", "Norwegian Adeccoligaen", "Nor - Adeccoligaen", "Nor - Adec", "21", "0021", 33},
    {21, "SW1", "Sweden Allsvenskan", "Swe - Allsvenskan", "Swe - All.", "22", "0022", 41},
    {22, "SW2", "Sweden Superettan", "Swe - Superettan", "Swe - Sup.", "23", "0023", 42},
    {23, "GR1", "Greece National League", "Gre - National League", "Gre - N.L.", "24", "0024", 22},
    {24, "TU1", "Turkish Super Ligi", "Tur - Super Ligi", "Tur - S.L.", "25", "0025", 44},
    {25, "TU2", "Turkish Ikinci Ligi", "Tur - Ikinci Ligi", "Tur - I.L.", "26", "0026", 0},
    {26, "HO1", "Holland Eredivisie", "Hol - Eredivisie", "Hol - Her.", "27", "0027", 23},
    {27, "HO2", "Holland II Totodivisie", "Hol - II Totodivisie", "Hol - II T", "28", "0028", 24},
    {28, "AU1", "Austria - Max Bundesliga", "Aut - Max Bundesliga", "Aut - Max", "29", "0029", 2},
    {29, "AU2", "Austria - Erste Bundesliga", "Aut - Erste Bundesliga", "Aut - Erst", "30", "0030", 3},
    {30, "DEN", "Denmark - Sas Ligaen", "Den - Sas Ligaen", "Den - S.L.", "32", "", 10},
    {31, "FIN", "Finland - Veikkausliiga", "Fin - VeikkaUsliiga", "Fin - Veik.", "33", "", 16},
    {32, "ROM", "Romania - Liga I", "Rom - Liga I", "Rom - Liga I", "34", "", 36},
    {33, "RUS", "Russia - Premier Liga", "Rus - Premier League", "Rus - P.L.", "35", "", 37},
    {34, "SWI", "Switzerland - Super League", "Swi - Super League", "Swi - S.L.", "36", "", 43},
    {35, "CZE", "Czech Rep. - Gambrinus Liga", "Cze - Gambrinus Liga", "Cze - G.L.", "31", "", 9},
    {36, "CRO", "Croazia 1.NHL", "Cro - 1.NHL", "Cro - 1.NHL", "37", "", 8},
    {37, "CIP", "Cipro First Division", "Cip - First Division", "Cip - 1 D.", "38", "", 7},
    {38, "POL", "Polonia Ekstraklasa", "Pol - Ekstraklasa", "Pol - Ekst.", "39", "", 34},
    {39, "SCO", "Scozia (Premier League)", "Sco - Premier League", "Sco - I.L.", "40", "", 38},
    {40, "ARG", "Argentina (First Division)", "Arg - First Division", "Arg - 1 D.", "41", "", 1},
    {41, "BRA", "Brasile (Serie A)", "Bra - Serie A", "Bra - A", "42", "", 5},
    {42, "MES", "Messico (1^ Divisione)", "Mes - 1^ Divisione", "Mes - 1 D.", "43", "", 31},
    {43, "IRL", "EIRE Airtricity League", "Irl - Airtricity League", "Irl - A.L.", "44", "", 11},
    {44, "GAL", "GALLES Premier League", "Gal - Premier League", "Gal - I.L.", "45", "", 19},
}};

// The creation list in the order offered (not re-sorted, not translated).
constexpr std::array<std::string_view, 44> creation_names{
    "Argentina (First Division)", "Austria - Max Bundesliga", "Austria - Erste Bundesliga",
    "Belgium Jupiler League", "Brasile (Serie A)", "China S.L.", "Cipro First Division",
    "Croazia 1.NHL", "Czech Rep. - Gambrinus Liga", "Denmark - Sas Ligaen",
    "EIRE Airtricity League", "English Premier League", "English Championship",
    "English Division One", "English Division Two", "Finland - Veikkausliiga",
    "French Le Championnat", "French Second Division", "GALLES Premier League",
    "German Bundesliga", "German Bundesliga 2", "Greece National League", "Holland Eredivisie",
    "Holland II Totodivisie", "Italy A", "Italy B", "Italy C-A", "Italy C-B", "Italy C-C",
    "Japan J.L.", "Messico (1^ Divisione)", "Norwegian Tippeligaen", "Norwegian Adeccoligaen",
    "Polonia Ekstraklasa", "Portuguese Liga I", "Romania - Liga I", "Russia - Premier Liga",
    "Scozia (Premier League)", "Spanish La Liga", "Spanish Segunda Division",
    "Sweden Allsvenskan", "Sweden Superettan", "Switzerland - Super League",
    "Turkish Super Ligi"};

template <typename Key, typename Value>
std::string lookup(std::string_view arg, Key key, Value value)
{
    for (const LeagueEntry& e : catalogue)
        if (key(e) == arg) return std::string(value(e));
    return {};
}

}  // namespace

std::span<const LeagueEntry, league_count> league_catalogue() { return catalogue; }

std::span<const std::string_view> creation_list() { return creation_names; }

const LeagueEntry* find_league(std::string_view code)
{
    for (const LeagueEntry& e : catalogue)
        if (e.code == code) return &e;
    return nullptr;
}

std::string codice_serie_desc(std::string_view long_name)
{
    return lookup(long_name, [](const LeagueEntry& e) { return e.long_name; },
                  [](const LeagueEntry& e) { return e.code; });
}

std::string sigla_nazione(std::string_view code)
{
    const LeagueEntry* e = find_league(code);
    return e ? std::string(e->short_name) : std::string();
}

std::string sigla_nazione3(std::string_view short_name)
{
    return lookup(short_name, [](const LeagueEntry& e) { return e.short_name; },
                  [](const LeagueEntry& e) { return e.code; });
}

std::string sigla_nazione2(std::string_view code)
{
    const LeagueEntry* e = find_league(code);
    return e ? std::string(e->four_digit_code) : std::string();
}

std::optional<int> league_code_index(std::string_view code)
{
    const LeagueEntry* e = find_league(code);
    if (!e) return std::nullopt;
    return e->slot;
}

std::string league_sort_key(std::string_view code)
{
    const LeagueEntry* e = find_league(code);
    return e ? std::string(e->sort_key) : std::string();
}

std::string league_grid_label(int slot)
{
    if (slot < 0 || slot >= league_count) return {};
    return std::string(catalogue[static_cast<std::size_t>(slot)].grid_label);
}

}  // namespace qd::archives
