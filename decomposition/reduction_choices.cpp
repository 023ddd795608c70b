// The guarantee list of the reduction: which reductions the ticked groups
// offer, and their texts. Apart from the covering, so that a reader of saved
// decompositions checks a saved guarantee against it alone.
#include "decomposition/reduction.h"

namespace qd::decomposition {

namespace {

std::string word(const Translate& translate, std::string_view italian) {
    return translate ? translate(italian) : std::string(italian);
}

}  // namespace

std::string reduction_choice_text(int k, int g, int n, const Translate& translate) {
    return " 1 [" + std::to_string(k) + " ] " + word(translate, "con") + " " + std::to_string(g) + " " +
           word(translate, "Risultati") + " " + word(translate, "su") + " " + std::to_string(n);
}

std::vector<ReductionChoice> reduction_choices(int n, const std::array<bool, kGroupCount>& ticks,
                                               const Translate& translate) {
    std::vector<ReductionChoice> items;
    const int start = (n >= 3 && n <= 13) ? n : 13;
    for (int g = start; g >= 3; --g) {
        if (!ticks[static_cast<std::size_t>(g - 2)]) continue;
        for (int k = g; k >= 3; --k)
            if (ticks[static_cast<std::size_t>(k - 2)]) items.push_back({k, g, reduction_choice_text(k, g, n, translate)});
    }
    return items;
}

}  // namespace qd::decomposition
