#pragma once
// The five choice lists of the football betting window, built by rule: the
// odds of an event, the schedule event code, the unit stake, the bonus
// percentage and the stake tax. Item texts and list indexes follow from each
// other both ways without a scan; the indexes are stored in saved systems.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::betting {

enum class ChoiceList {
    Odds,       // cmbquota: "------", "1,00", 1,01 .. 19,99, 20,00 .. 200,00 by 0,05
    EventCode,  // cmbevento: "------", "0000" .. "9999"
    Stake,      // cmbScomm: "1,00" .. "2000,00", whole euros
    Bonus,      // cmbbonus: "0,00" .. "119,00" by 0,01
    Tax,        // cmbtassap: "0" .. "20"
};

// The lists in the order the window fills them.
inline constexpr std::array<ChoiceList, 5> kChoiceListOrder{ChoiceList::Odds, ChoiceList::EventCode, ChoiceList::Stake,
                                                            ChoiceList::Bonus, ChoiceList::Tax};

// "------": nothing chosen (first item of the odds and event-code lists).
inline constexpr const char* kNothingChosen = "------";

int choice_list_size(ChoiceList list);
// Items added by rule (every item but the fixed "------" and the odds' "1,00").
int choice_list_rule_items(ChoiceList list);
// The text of item `index` (0-based); "" outside the list.
std::string choice_list_item(ChoiceList list, int index);
// The index of the item with exactly this text; nullopt when the list has none.
std::optional<int> choice_list_index(ChoiceList list, std::string_view text);
// Every item in order.
std::vector<std::string> choice_list_items(ChoiceList list);

// The progress of filling: the bars grow by 1/14219 of their track per item
// added by rule, as a running sum over the five lists; held at the full track.
inline constexpr double kChoiceListProgressSteps = 14219.0;
double choice_list_progress(int rule_items_added);

}  // namespace qd::betting
