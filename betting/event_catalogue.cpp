/*
 * Holds the fixed tables of football and Formula 1 events and looks up their texts by code, or a
 * football code by its texts. Event rows are reached by subtracting the first code and group rows
 * through analysis::event_group_index, with no search, so the order of the rows is part of the
 * lookup. An unknown code yields an empty text or a null group rather than an error. The text
 * lookups return views into the static tables, which stay valid for the rest of the run.
 */
#include "betting/event_catalogue.h"

namespace qd::betting {

using analysis::EventGroup;

const std::array<FootballEventGroup, analysis::kEventGroupCount>& EventCatalogue::football_groups() {
    // Built once, on the first call, and shared by every caller. group_of indexes this array
    // directly, so the rows must stand in the order that event_group_index numbers the groups. The
    // code ranges follow on from each other without gap or overlap, from 3 to 65.
    static const std::array<FootballEventGroup, analysis::kEventGroupCount> groups{{
        {EventGroup::FullTime, 3, 5, "Risultato Finale", true, {128, 128, 255}, "R.F.(90°)"},
        {EventGroup::HalfTime, 6, 8, "Risultato 1° Tempo", true, {255, 192, 128}, "R.P.(45°)"},
        {EventGroup::Handicap, 9, 11, "", false, {0, 255, 0}, "R.H.(90°)"},
        {EventGroup::DoubleChance, 12, 14, "Doppia Chance", true, {255, 255, 0}, "D.Chance"},
        {EventGroup::Scores, 15, 16, "Segna", true, {128, 128, 255}, "Segna"},
        {EventGroup::DoesNotScore, 17, 18, "Non Segna", true, {128, 128, 255}, "Non Segna"},
        {EventGroup::BothScore, 19, 20, "GG / NG", false, {255, 192, 128}, "GG/NG"},
        {EventGroup::GoalSum, 21, 28, "Prev. Somma Gol", true, {0, 255, 0}, "Somma Gol"},
        {EventGroup::UnderOver, 29, 30, "Under/Over", false, {255, 255, 0}, "Und./Over"},
        {EventGroup::HalfFull, 31, 39, "Probabilità Risultato Parziale/Finale (45°/90°)", true, {128, 128, 255},
         "Par/Fin"},
        {EventGroup::ExactScore, 40, 65, "Probabilità Risultato Esatto al 90°", true, {255, 192, 128}, "R.Es. 90°"},
    }};
    return groups;
}

const std::array<FootballEvent, analysis::kEventCodeCount>& EventCatalogue::football_events() {
    // Rows must run in code order without a gap, because value_text and button_caption use the
    // code's distance from kFirstEventCode as the index. Value texts repeat between groups: "1"
    // belongs to codes 3, 6 and 9, so a value alone does not identify an event.
    static const std::array<FootballEvent, analysis::kEventCodeCount> events{{
        {3, "1", "1"},       {4, "X", "X"},       {5, "2", "2"},       {6, "P1", "1"},      {7, "PX", "X"},
        {8, "P2", "2"},      {9, "H1", "1"},      {10, "HX", "X"},     {11, "H2", "2"},     {12, "1X", "1X"},
        {13, "12", "12"},    {14, "X2", "X2"},    {15, "A", "A"},      {16, "B", "B"},      {17, "A", "A"},
        {18, "B", "B"},      {19, "GG", "GG"},    {20, "NG", "NG"},    {21, "0/1G", "0/1G"}, {22, "2G", "2G"},
        {23, "2/3G", "2/3G"}, {24, "3G+", "3G+"}, {25, "0/3G", "0/3G"}, {26, "4G+", "4G+"}, {27, "Pari", "Pari"},
        {28, "Disp.", "Disp"}, {29, "Under", "Und."}, {30, "Over", "Over"}, {31, "1/1", "1/1"}, {32, "1/X", "1/X"},
        {33, "1/2", "1/2"},  {34, "X/1", "X/1"},  {35, "X/X", "X/X"},  {36, "X/2", "X/2"},  {37, "2/1", "2/1"},
        {38, "2/X", "2/X"},  {39, "2/2", "2/2"},  {40, "1-0", "1-0"},  {41, "2-0", "2-0"},  {42, "2-1", "2-1"},
        {43, "3-0", "3-0"},  {44, "3-1", "3-1"},  {45, "3-2", "3-2"},  {46, "4-0", "4-0"},  {47, "4-1", "4-1"},
        {48, "4-2", "4-2"},  {49, "4-3", "4-3"},  {50, "0-1", "0-1"},  {51, "0-2", "0-2"},  {52, "1-2", "1-2"},
        {53, "0-3", "0-3"},  {54, "1-3", "1-3"},  {55, "2-3", "2-3"},  {56, "0-4", "0-4"},  {57, "1-4", "1-4"},
        {58, "2-4", "2-4"},  {59, "3-4", "3-4"},  {60, "0-0", "0-0"},  {61, "1-1", "1-1"},  {62, "2-2", "2-2"},
        {63, "3-3", "3-3"},  {64, "4-4", "4-4"},  {65, "A", "Altri"},
    }};
    return events;
}

const std::array<F1Event, 4>& EventCatalogue::f1_events() {
    static const std::array<F1Event, 4> events{{
        {4, "Classificato", "Class."},
        {5, "Non Classificato", "Non Class."},
        {6, "Vincente GP", "Vincente GP"},
        {7, "Pole Position", "Pole Posit."},
    }};
    return events;
}

const FootballEventGroup* EventCatalogue::group_of(int code) {
    // A negative index marks a code outside the groups. It must be caught before the cast, which
    // would turn it into a huge position.
    const int g = analysis::event_group_index(code);
    return g < 0 ? nullptr : &football_groups()[static_cast<std::size_t>(g)];
}

std::string_view EventCatalogue::type_text(int code) {
    // Handicap codes 9 to 11 also give an empty text, since their group has none, so an empty
    // result does not prove that the code is unknown.
    const FootballEventGroup* g = group_of(code);
    return g ? g->type_text : "";
}

std::string_view EventCatalogue::value_text(int code) {
    if (!analysis::is_event_code(code)) return "";
    return football_events()[static_cast<std::size_t>(code - analysis::kFirstEventCode)].value_text;
}

std::string_view EventCatalogue::button_caption(int code) {
    if (!analysis::is_event_code(code)) return "";
    return football_events()[static_cast<std::size_t>(code - analysis::kFirstEventCode)].button_caption;
}

std::optional<int> EventCatalogue::code_of(std::string_view type, std::string_view value) {
    // The type selects the group and the value is then sought only among that group's codes:
    // "Doppia Chance" with "X2" tries 12 and 13 and returns 14. As the type texts differ, a value
    // missing from the matching group ends the search at once. The comparison uses value texts,
    // not button captions, so code 28 is found by "Disp" and not by "Disp.".
    for (const FootballEventGroup& g : football_groups()) {
        if (type != g.type_text) continue;
        for (int c = g.first_code; c <= g.last_code; ++c)
            if (value == value_text(c)) return c;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string_view EventCatalogue::f1_value_text(int code) {
    // The bounds match the four rows of f1_events, whose first code is 4; adding a row means
    // widening them here and in f1_short_text.
    if (code < 4 || code > 7) return "";
    return f1_events()[static_cast<std::size_t>(code - 4)].value_text;
}

std::string_view EventCatalogue::f1_short_text(int code) {
    if (code < 4 || code > 7) return "";
    return f1_events()[static_cast<std::size_t>(code - 4)].short_text;
}

std::string EventCatalogue::two_digits(int code) {
    std::string s(2, '0');
    // Keeps only the last two digits: 7 gives "07", 65 gives "65" and 123 would give "23". The
    // code must not be negative, as the remainders would then fall below the character '0'.
    s[0] = static_cast<char>('0' + (code / 10) % 10);
    s[1] = static_cast<char>('0' + code % 10);
    return s;
}

// Joins the parts as they come: "Casa" and "1" give "Handicap Casa (1)".
std::string handicap_caption(std::string_view side_text, std::string_view goals) {
    std::string s = "Handicap ";
    s += side_text;
    s += " (";
    s += goals;
    s += ")";
    return s;
}

// Every side other than 1 gives "F.C.", so the value is not checked here.
const char* handicap_side_source(int side) { return side == 1 ? "Casa" : "F.C."; }

}  // namespace qd::betting
