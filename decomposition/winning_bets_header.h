#pragma once
// The header of a betting window's winners grid and the heading of its
// missing-results list, set at the start of every win check.
#include <array>
#include <string>
#include <string_view>

namespace qd::decomposition {

struct WinnersGridHeader {
    std::array<double, 2> column_widths_twips{2000, 3000};
    std::array<const char*, 2> captions{"Scommessa", "Vincita"};  // translated by the window
    bool centred = true;
    int column_alignment = 4;            // centre, centre
    int current_row = 0, current_col = 1;  // the grid's current cell afterwards
};

inline WinnersGridHeader winning_bets_header() { return {}; }

// The two headings in the interface's language.
template <class Translate>
std::array<std::string, 2> winning_bets_captions(Translate&& translate) {
    const WinnersGridHeader h;
    return {std::string(translate(h.captions[0])), std::string(translate(h.captions[1]))};
}

// The heading of the missing-results list: the translated "Campionato", a
// blank and the season choice of the analysis chooser.
inline std::string missing_results_heading(std::string_view translated_campionato, std::string_view season_choice)
{
    std::string s(translated_campionato);
    s += ' ';
    s += season_choice;
    return s;
}

}  // namespace qd::decomposition
