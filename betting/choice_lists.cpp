/*
 * Computes the item texts and indexes of the five lists by arithmetic instead of storing them.
 * choice_list_item goes from index to text; choice_list_index parses a text, inverts the same
 * formula and then accepts the result only if choice_list_item gives back the identical text. The
 * two must therefore change together, along with the sizes in choice_list_size that bound both.
 */
#include "betting/choice_lists.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

constexpr int kOddsFine = 1899;          // 1,01 .. 19,99
constexpr int kOddsCoarse = 3601;        // 20,00 .. 200,00 by 0,05
constexpr int kOddsSize = 2 + kOddsFine + kOddsCoarse;  // 5502

// Whole hundredths of a text "d..d,dd" with no thousands separator; nullopt
// for any other form.
std::optional<long> hundredths(std::string_view text) {
    const auto comma = text.find(',');
    // Demands at least one character before the comma and exactly two after it, so "12,50" gives
    // 1250 while "12,5" and ",50" are refused.
    if (comma == std::string_view::npos || comma == 0 || text.size() - comma != 3) return std::nullopt;
    long v = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == comma) continue;
        const char ch = text[i];
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
        // Checked after every digit, so the next step stays near 1,000,000,009 at most and fits
        // even a 32-bit long.
        if (v > 100000000) return std::nullopt;
    }
    return v;
}

std::optional<long> whole(std::string_view text, std::size_t max_digits) {
    // The digit limit is what keeps the sum below from overflowing, so callers must pass a small
    // one.
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

}  // namespace

int choice_list_size(ChoiceList list) {
    switch (list) {
    case ChoiceList::Odds: return kOddsSize;
    case ChoiceList::EventCode: return 10001;
    case ChoiceList::Stake: return 2000;
    case ChoiceList::Bonus: return 11901;
    case ChoiceList::Tax: return 21;
    }
    return 0;
}

int choice_list_rule_items(ChoiceList list) {
    switch (list) {
    case ChoiceList::Odds: return kOddsSize - 2;
    case ChoiceList::EventCode: return 10000;
    default: return choice_list_size(list);
    }
}

std::string choice_list_item(ChoiceList list, int index) {
    if (index < 0 || index >= choice_list_size(list)) return "";
    switch (list) {
    case ChoiceList::Odds: {
        if (index == 0) return kNothingChosen;
        if (index == 1) return "1,00";
        // Here k is the number of hundredths above 1,00. Index 1900 gives 1899, shown as 19,99;
        // index 1901 gives 1900, shown as 20,00; from there each index adds 5, up to 19900 at
        // index 5501, shown as 200,00.
        const int k = index <= kOddsFine + 1 ? index - 1 : 1900 + 5 * (index - kOddsFine - 2);
        return rt::format_number(static_cast<double>(k) / 100.0 + 1.0, "###,##0.00");
    }
    case ChoiceList::EventCode:
        if (index == 0) return kNothingChosen;
        return rt::format_number(index - 1, "0000");
    // The pattern has no thousands separator, which hundredths would refuse when the text is read
    // back.
    case ChoiceList::Stake: return rt::format_number(index + 1, "##0.00");
    case ChoiceList::Bonus: return rt::format_number(static_cast<double>(index) / 100.0, "#0.00");
    case ChoiceList::Tax: return std::to_string(index);
    }
    return "";
}

std::optional<int> choice_list_index(ChoiceList list, std::string_view text) {
    std::optional<int> index;
    switch (list) {
    case ChoiceList::Odds: {
        if (text == kNothingChosen) return 0;
        // The thousands form never occurs: the list ends at 200,00.
        const auto h = hundredths(text);
        if (!h || *h < 100 || *h > 20000) return std::nullopt;
        // The inverse of the two odds ranges: "19,99" is 1999 and gives 1900, "20,05" is 2005 and
        // gives 1902. A text such as "20,03" falls between the steps and leaves the index unset.
        if (*h < 2000) index = static_cast<int>(*h - 99);
        else if ((*h - 2000) % 5 == 0) index = static_cast<int>(kOddsFine + 2 + (*h - 2000) / 5);
        break;
    }
    case ChoiceList::EventCode: {
        if (text == kNothingChosen) return 0;
        if (text.size() != 4) return std::nullopt;
        if (const auto v = whole(text, 4)) index = static_cast<int>(*v + 1);
        break;
    }
    case ChoiceList::Stake: {
        const auto h = hundredths(text);
        // "2,00" gives index 1. "0,00" gives -1 and "2001,00" gives 2000, and the range test at
        // the end turns both away.
        if (h && *h % 100 == 0) index = static_cast<int>(*h / 100 - 1);
        break;
    }
    case ChoiceList::Bonus: {
        if (const auto h = hundredths(text)) index = static_cast<int>(*h);
        break;
    }
    case ChoiceList::Tax: {
        if (const auto v = whole(text, 2)) index = static_cast<int>(*v);
        break;
    }
    }
    // The computed index stands only when its item is exactly this text
    // ("01,00", "5" for "05" ... are not items).
    if (index && *index >= 0 && *index < choice_list_size(list) && choice_list_item(list, *index) == text)
        return index;
    return std::nullopt;
}

std::vector<std::string> choice_list_items(ChoiceList list) {
    const int n = choice_list_size(list);
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) items.push_back(choice_list_item(list, i));
    return items;
}

double choice_list_progress(int rule_items_added) {
    // A negative count gives 0, and any count from 14219 up gives 1.0.
    return std::min(1.0, std::max(0, rule_items_added) / kChoiceListProgressSteps);
}

}  // namespace qd::betting
