/*
 * Converts an arrival position text into points and holds the two legends that show the scales to
 * the user. Scoring goes through one strict parser, which yields 0 for whatever is not a plain
 * place number, and then a bounds-checked table lookup. The legends are separate constant data
 * that repeat the values of the scoring tables, so a change of scale has to be made in both.
 */
#include "f1analysis/points.h"

namespace qd::f1analysis {

int exact_place(const Cell& position)
{
    // Six digits at most keep the value at 999999 or below, so the accumulation cannot overflow an
    // int.
    if (!position || position->empty() || position->size() > 6) return 0;
    const std::string& t = *position;
    // Refusing a leading 0 here also refuses "0" itself, so a result of 0 can only mean that no
    // place was named.
    if (t[0] < '1' || t[0] > '9') return 0;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

int points_for(std::span<const int> table, const Cell& position)
{
    const int place = exact_place(position);
    // The check comes before the subtraction and covers both ends: "3" on the motorbike table
    // reads index 2 and gives 16, while "11" on the ten-place table gives 0.
    if (place < 1 || place > static_cast<int>(table.size())) return 0;
    return table[static_cast<std::size_t>(place - 1)];
}

namespace {

constexpr std::uint32_t kPale = 0xF2FFFF;
constexpr std::uint32_t kBlue = 0xE1F7FF;

// Place, points and caption are written out by hand in each row and must agree with one another
// and with f1_points_table. Positions and sizes are in twips, relative to the legend frame.
constexpr LegendRow kF1Legend[] = {
    {1, 25, " 1° Classificato    -    Punti 25  ", 150, 375, 3495, 255, kPale},
    {2, 18, " 2° Classificato    -    Punti 18  ", 150, 615, 3495, 255, kBlue},
    {3, 15, " 3° Classificato    -    Punti 15  ", 150, 855, 3495, 255, kPale},
    {4, 12, " 4° Classificato    -    Punti 12  ", 150, 1100, 3495, 255, kBlue},
    {5, 10, "5° Classificato    -    Punti 10 ", 150, 1330, 3495, 255, kPale},
    {6, 8, " 6° Classificato    -    Punti  8   ", 150, 1580, 3495, 255, kBlue},
    {7, 6, " 7° Classificato    -    Punti  6   ", 150, 1800, 3495, 255, kPale},
    {8, 4, " 8° Classificato    -    Punti  4   ", 150, 2030, 3495, 255, kBlue},
    {9, 2, " 9° Classificato    -    Punti  2   ", 150, 2260, 3495, 255, kPale},
    {10, 1, "   10° Classificato    -    Punti  1       ", 150, 2510, 3495, 255, kBlue},
};

// Odd places stand at left 90 and even ones at 1905, two to a line, with the colours swapped on
// each line to form a chequerboard. Lines are 240 twips apart and labels 255 high, so neighbours
// overlap by 15.
constexpr LegendRow kMotoLegend[] = {
    {1, 25, " 1° Class.  - Punti   25 ", 90, 495, 1830, 255, kPale},
    {2, 20, " 2° Class.  - Punti   20 ", 1905, 495, 1830, 255, kBlue},
    {3, 16, "3° Class.  - Punti   16", 90, 735, 1830, 255, kBlue},
    {4, 13, " 4° Class.  - Punti   13", 1905, 735, 1830, 255, kPale},
    {5, 11, " 5° Class.  - Punti   11", 90, 975, 1830, 255, kPale},
    {6, 10, " 6° Class.  - Punti   10", 1905, 975, 1830, 255, kBlue},
    {7, 9, " 7° Class.  - Punti   9", 90, 1215, 1830, 255, kBlue},
    {8, 8, " 8° Class.  - Punti   8", 1905, 1215, 1830, 255, kPale},
    {9, 7, " 9° Class.  - Punti   7", 90, 1455, 1830, 255, kPale},
    {10, 6, "10° Class.  - Punti   6", 1905, 1455, 1830, 255, kBlue},
    {11, 5, " 11° Class.  - Punti   5", 90, 1695, 1830, 255, kBlue},
    {12, 4, " 12° Class.  - Punti   4", 1905, 1695, 1830, 255, kPale},
    {13, 3, " 13° Class.  - Punti   3", 90, 1935, 1830, 255, kPale},
    {14, 2, " 14° Class.  - Punti   2", 1905, 1935, 1830, 255, kBlue},
    {15, 1, " 15° Class.  - Punti   1", 90, 2175, 1830, 255, kBlue},
};

}  // namespace

// The spans point at constants of static storage, so callers may keep them for the whole run.
std::span<const LegendRow> f1_legend() { return kF1Legend; }
std::span<const LegendRow> moto_legend() { return kMotoLegend; }

}  // namespace qd::f1analysis
