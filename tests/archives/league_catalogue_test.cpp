#include <gtest/gtest.h>

#include <set>

#include "archives/league_catalogue.h"

using namespace qd::archives;

TEST(LeagueCatalogue, holds_45_distinct_records_in_slot_order)
{
    auto cat = league_catalogue();
    std::set<std::string_view> codes, longs, shorts, keys;
    for (int i = 0; i < league_count; ++i) {
        EXPECT_EQ(cat[i].slot, i);
        EXPECT_LE(cat[i].grid_label.size(), 12u) << cat[i].code;
        codes.insert(cat[i].code);
        longs.insert(cat[i].long_name);
        shorts.insert(cat[i].short_name);
        keys.insert(cat[i].sort_key);
        EXPECT_EQ(cat[i].four_digit_code.empty(), i >= 30) << cat[i].code;
    }
    EXPECT_EQ(codes.size(), 45u);
    EXPECT_EQ(longs.size(), 45u);
    EXPECT_EQ(shorts.size(), 45u);
    EXPECT_EQ(keys.size(), 45u);
}

TEST(LeagueCatalogue, creation_list_offers_44_names_in_their_fixed_order)
{
    auto list = creation_list();
    ASSERT_EQ(list.size(), 44u);
    EXPECT_EQ(list.front(), "Argentina (First Division)");
    EXPECT_EQ(list[24], "Italy A");
    EXPECT_EQ(list.back(), "Turkish Super Ligi");
    for (const LeagueEntry& e : league_catalogue()) {
        if (e.creation_position == 0) {
            EXPECT_EQ(e.code, "TU2");
            continue;
        }
        EXPECT_EQ(list[static_cast<std::size_t>(e.creation_position - 1)], e.long_name);
    }
    for (std::string_view name : list) EXPECT_FALSE(codice_serie_desc(name).empty()) << name;
}

TEST(LeagueCatalogue, lookups_are_exact_and_case_sensitive)
{
    struct Case {
        std::string (*lookup)(std::string_view);
        const char* arg;
        const char* expected;
    };
    const Case cases[] = {
        {codice_serie_desc, "Italy C-C", "C-C"},
        {codice_serie_desc, "italy c-c", ""},
        {codice_serie_desc, "Italy C-C ", ""},
        {codice_serie_desc, "Turkish Ikinci Ligi", "TU2"},
        {sigla_nazione, "TU2", "Tur - Ikinci Ligi"},
        {sigla_nazione, "a", ""},
        {sigla_nazione, "", ""},
        {sigla_nazione3, "Fin - VeikkaUsliiga", "FIN"},
        {sigla_nazione3, "Fin - Veikkausliiga", ""},
        {sigla_nazione3, "Ita - A", "A"},
        {sigla_nazione2, "TU2", "0026"},
        {sigla_nazione2, "AU2", "0030"},
        {sigla_nazione2, "CZE", ""},
        {sigla_nazione2, "XYZ", ""},
        {league_sort_key, "TU2", "26"},
        {league_sort_key, "CZE", "31"},
        {league_sort_key, "DEN", "32"},
        {league_sort_key, "SWI", "36"},
        {league_sort_key, "CRO", "37"},
        {league_sort_key, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.arg), c.expected) << c.arg;
    EXPECT_EQ(league_grid_label(25), "Tur - I.L.");
    EXPECT_EQ(league_grid_label(45), "");
}

TEST(LeagueCatalogue, unknown_code_is_not_found_instead_of_italy_a)
{
    EXPECT_EQ(league_code_index("A"), 0);
    EXPECT_EQ(league_code_index("TU2"), 25);
    EXPECT_EQ(league_code_index("CZE"), 35);
    EXPECT_EQ(league_code_index("DEN"), 30);
    EXPECT_EQ(league_code_index(""), std::nullopt);
    EXPECT_EQ(league_code_index("a"), std::nullopt);
    EXPECT_EQ(league_code_index("XX"), std::nullopt);
}

TEST(LeagueCatalogue, short_name_round_trips_to_code_for_every_league)
{
    for (const LeagueEntry& e : league_catalogue()) {
        EXPECT_EQ(sigla_nazione3(sigla_nazione(e.code)), e.code);
        EXPECT_EQ(league_code_index(e.code), e.slot);
        // The sort key follows the slot except for the six reordered leagues.
        const int key = std::stoi(std::string(e.sort_key));
        const int expected = (e.slot >= 30 && e.slot <= 34) ? e.slot + 2 : e.slot == 35 ? 31 : e.slot + 1;
        EXPECT_EQ(key, expected) << e.code;
        if (e.slot < 30) {
            EXPECT_EQ(std::stoi(std::string(e.four_digit_code)), key);
        }
    }
}
