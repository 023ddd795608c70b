// The guarantee list of the reduction: which reductions the ticked groups
// offer, and their texts. Apart from the covering, so that a reader of saved
// decompositions checks a saved guarantee against it alone.
#include "decomposition/reduction.h"

#include <algorithm>

namespace qd::decomposition {

namespace {

// An empty `translate` cannot be called, so the Italian word itself is then the text.
std::string word(const Translate& translate, std::string_view italian) {
    return translate ? translate(italian) : std::string(italian);
}

}  // namespace

std::string reduction_choice_text(int k, int g, int n, const Translate& translate) {
    return " 1 [" + std::to_string(k) + " ] " + word(translate, "con") + " " + std::to_string(g) + " " +
           word(translate, "Risultati") + " " + word(translate, "su") + " " + std::to_string(n);
}

// Walks g downwards and, inside it, k from g downwards, so an item's place depends on N and on the
// ticks. With N = 4 and the groups of 3 and 4 ticked the items are (4, 4), (3, 4), (3, 3).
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

// Works on its own copy, so the caller's ticks stay as they were; a size outside
// kMinGroup..kMaxGroup is passed over.
std::array<bool, kGroupCount> ticks_with_pair(std::array<bool, kGroupCount> ticks, int k, int g) {
    if (k >= kMinGroup && k <= kMaxGroup) ticks[static_cast<std::size_t>(k - 2)] = true;
    if (g >= kMinGroup && g <= kMaxGroup) ticks[static_cast<std::size_t>(g - 2)] = true;
    return ticks;
}

std::optional<int> saved_guarantee_item(int n, const std::array<bool, kGroupCount>& ticks, int k, int g) {
    if (k < 3 || k > g || g > std::min(n, 13)) return std::nullopt;
    // With N = 5, group 4 alone ticked and the pair (3, 4), group 3 is ticked as well: the list is
    // (4, 4), (3, 4), (3, 3) and the answer is 2.
    const std::vector<ReductionChoice> items = reduction_choices(n, ticks_with_pair(ticks, k, g));
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].k == k && items[i].g == g) return static_cast<int>(i) + 1;
    return std::nullopt;
}

}  // namespace qd::decomposition
