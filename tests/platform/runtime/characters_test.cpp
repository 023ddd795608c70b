// Texts counted in characters: the program's names are UTF-8, where an
// accented letter is one character of two bytes.
#include <gtest/gtest.h>

#include "platform/runtime/characters.h"

using namespace qd::rt;

TEST(Characters, names_are_counted_and_cut_by_characters_never_inside_one) {
    struct Case {
        const char* text;
        std::size_t chars;
        std::size_t n;
        const char* left;
    } cases[] = {
        {"Fortuna Düsseldorf", 18, 14, "Fortuna Düssel"},
        {"Bor. Mönchengladbach", 20, 14, "Bor. Mönchengl"},
        {"AS Saint-Étienne", 16, 14, "AS Saint-Étien"},
        {"Atlético Madrid", 15, 15, "Atlético Madrid"},
        {"Málaga CF", 9, 2, "Má"},
        {"Oţelul Galaţi", 13, 3, "Oţe"},      // three bytes each: ţ
        {"Juventus", 8, 20, "Juventus"},
        {"", 0, 5, ""},
        {"\xC3", 1, 1, "\xC3"},                  // a sequence cut short counts as one
        {"a\x80z", 3, 2, "a\x80"},               // a stray byte counts as one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(char_count(c.text), c.chars) << c.text;
        EXPECT_EQ(left_chars(c.text, c.n), c.left) << c.text;
    }
    EXPECT_EQ(cut_chars("Bayern München (GER)", 14, "."), "Bayern München.");
    EXPECT_EQ(cut_chars("Bayern München", 14, "."), "Bayern München");
    EXPECT_EQ(cut_chars("ééé", 2, "..."), "éé...");
}
