/*
 * Builds five saved-system test cases, each as two independent values: a filled struct and the
 * text that should stand for it. The text is composed with plain \n line ends and goes through
 * crlf once, as the last step of each byte builder. Small helpers come in pairs, one filling a
 * struct and one spelling the same values as text, so a changed value has to be changed in both.
 * golden_files joins each pair with its write and parse functions, so a test can check both
 * directions and the round trip.
 */
#include "tests/systems/system_fixtures.h"

namespace qd::systems::testing {

using betting::LinkConditionTables;

// Puts a CR before each LF without looking at what precedes it, so it must run only once on a
// text: a second pass would turn \r\n into \r\r\n.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// An LF without a CR before it is not counted, so "a\r\nb" gives 1 + 1 = 2 while "a\n" gives 0. An
// empty buffer has no lines.
int line_count(const std::string& bytes) {
    int n = 0;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // buffer.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++n;
    if (!bytes.empty() && bytes.back() != '\n') ++n;
    return n;
}

namespace {

// "n,n,...,n," : an open line of `count` copies.
std::string repeat_items(const std::string& item, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += item + ",";
    return s;
}

std::string league_lines() {
    std::string s = "1,\"5\"\n0,\"\"\n0,\"\"\n1,\"Terminato\"\n";
    for (int i = 4; i < 45; ++i) s += "0,\"\"\n";
    return s;
}

// A panel's hit / run states: 500 everywhere but `admitted` (k admitted) and
// `kept` (k kept: (k + 1) * 10).
std::string states_line(int admitted, int kept) {
    // Writes 14 values and a trailing comma. An argument of -1 matches no index and so switches
    // that mark off: (1, -1) gives 500,1,500,... and (-1, 2) gives 500,500,30,500,... since (2 +
    // 1) * 10 = 30.
    std::string s;
    for (int k = 0; k < 14; ++k)
        s += std::to_string(k == admitted ? k : k == kept ? (k + 1) * 10 : 500) + ",";
    return s + "\n";
}

// The struct side of states_line, with the same choice of values, so the two expressions must
// change together. Only the first 14 of the 21 columns are set; the rest keep what
// default_link_tables gave them.
void set_states(LinkConditionTables::Row<21>& row, int admitted, int kept) {
    for (int k = 0; k < 14; ++k)
        row[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k == admitted ? k : k == kept ? (k + 1) * 10 : 500);
}

// One link of `panels` panels over `rows` rows: admitted totals 1 only, hold
// 1..panels; panel d names event d + 2 on row 1; hit state 1 admitted, run
// state 2 kept.
LinkConditionTables one_link(int panels, int rows, bool betting_counts, int decomposition_count) {
    // Starts from the defaults so that only the entries of link 1 differ from an untouched table.
    LinkConditionTables t = default_link_tables();
    t.link_panel_counts[0] = 1;
    t.admitted_link_totals(1) = 1;
    t.link_panel_counts[1] = static_cast<std::int16_t>(panels);
    t.link_hold_range[1] = {1, static_cast<std::int16_t>(panels)};
    // Links, panels and rows are used from index 1 here; link_panel_counts[0] holds the number of
    // links instead.
    for (int d = 1; d <= panels; ++d) {
        auto du = static_cast<std::size_t>(d);
        // Clears the rows first; the next statement then fills row 1, so the order matters.
        for (int r = 1; r <= rows; ++r) t.and_panel_events[1][du][static_cast<std::size_t>(r)] = 0;
        t.and_panel_events[1][du][1] = static_cast<std::int16_t>(d + 2);
        // The stored count depends on the kind of file. The system fixture passes (2, 2, true, 0)
        // and gets the row count 2; the decomposition passes (1, 3, false, 1) and gets 1 although
        // the panel has three rows.
        t.and_panel_event_counts[1][du] = static_cast<std::int16_t>(betting_counts ? rows : decomposition_count);
        set_states(t.admitted_hit_counts[1][du], 1, -1);
        set_states(t.admitted_run_lengths[1][du], -1, 2);
        // Any nonzero value counts as set: flag_lines prints this -1 as #TRUE#.
        t.has_admitted_hit_counts[1][du] = -1;
    }
    return t;
}

// Leaves the word PANELS in two places, the panel count and the upper end of the hold range.
// Callers must replace it through replace_all before using the text.
std::string one_link_head() { return "1,100,1," + repeat_items("100", 19) + "\n1,PANELS,1,PANELS\n\n"; }

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched word
    // is not expanded again. The searched word must not be empty, or it would be found without
    // end.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// The text of one_link(2, 2, true, 0). Each panel gives its row count 2, an open line of events
// (3,0, for panel 1 and 4,0, for panel 2), the hit states, the run states and an empty line.
std::string football_link_block() {
    std::string s = replace_all(one_link_head(), "PANELS", "2");
    for (int d = 1; d <= 2; ++d)
        s += "2\n" + std::to_string(d + 2) + ",0,\n" + states_line(1, -1) + states_line(-1, 2) + "\n";
    return s;
}

// One line per button in index order, so the number of lines follows the size of ButtonStates.
std::string buttons(const betting::ButtonStates& b) {
    std::string s;
    for (bool on : b) s += on ? "#TRUE#\n" : "#FALSE#\n";
    return s;
}

betting::ButtonStates some_buttons() {
    betting::ButtonStates b{};
    b[2] = true;   // Integrali
    b[6] = true;   // Salva Scommessa
    b[12] = true;  // Esci
    return b;
}

// 84 odds of one row: " " but for `at` (event code - 3) holding `odds`.
std::string odds_items(int at, const std::string& odds) {
    // The line stays open after the 84th comma, because the match number follows on the same line.
    std::string s;
    for (int i = 0; i < 84; ++i) s += (i == at ? "\"" + odds + "\"" : std::string("\" \"")) + ",";
    return s;
}
// The odds items of a row priced `odds` from field `at` on.
std::string odds_items(int at, const std::vector<std::string>& odds) {
    std::string s;
    for (int i = 0; i < 84; ++i) {
        // The priced fields run from at up to, but not including, at + size. With at = 2 and three
        // odds these are fields 2, 3 and 4, which are event codes 5, 6 and 7.
        const bool priced = i >= at && i < at + static_cast<int>(odds.size());
        s += (priced ? "\"" + odds[static_cast<std::size_t>(i - at)] + "\"" : std::string("\" \"")) + ",";
    }
    return s;
}

}  // namespace

// ---- football system -----------------------------------------------------------

FootballSystemFile full_football_system() {
    // The figures depend on each other: the match of r1 has event 3 and that of r2 has events 5, 6
    // and 7, so the event counts are 1 and 3 and events_selected is 4.
    FootballSystemFile f;
    f.leagues[0] = {1, "5"};
    f.leagues[3] = {1, "Terminato"};
    f.cups = true;
    f.cup_matches.push_back({"Champions League", "2021/2022", "cl2122.mdb", "7", "15/09/2021", "Inter", "Real Madrid"});
    f.cup_season_index = 0;
    f.season_index_from = 0;
    f.season_index_to = 1;
    f.matches_in_play = 2;
    f.events_selected = 4;
    FootballSystemFile::Row r1;
    r1.odds[0] = "1,85";
    r1.match_number = 1;
    r1.schedule_code = "1234";
    r1.schedule_number = "101";
    // The schedule code and number are left at their defaults here; the text holds them as " ".
    FootballSystemFile::Row r2;
    r2.odds[2] = "2,50";
    r2.odds[3] = "3,50";
    r2.odds[4] = "4,50";
    r2.match_number = 2;
    f.rows = {r1, r2};
    f.match_event_counts = {1, 3};
    f.amounts = {3, 1, 5, "3", "6,00", "5,70"};
    f.buttons = some_buttons();
    f.win = WinFigures{true, "12,00", "20,00", "300,00", "100,00"};
    // Must keep the same shape as football_link_block, which spells out two panels of two rows.
    f.links = one_link(2, 2, true, 0);
    FootballSystemFile::BetBlock b;
    b.cmdtabulato_tag = "filtrate";
    b.max_events_per_match = 2;
    b.stabilised = true;
    b.multiples_of_3 = false;
    // A bet code joins two-digit event codes: "0305" is event 3 of the first match with event 5 of
    // the second, and its odds text repeats their prices 1,85 and 2,50 from fields 0 and 2.
    b.bets = {{"0305", 2.5f, 1.5f, "  1,85  2,50", "101"},
              {"0306", 3.5f, 1.25f, "  1,85  3,50", "..."},
              {"0307", 4.5f, 1.0f, "  1,85  4,50", ""}};
    b.match_codes = {"1234", "..."};
    // Three entries for two matches: the list is written with its own count, so its length need
    // not equal that of match_codes.
    b.match_schedules = {"101", "...", ""};
    b.match_events = {{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 6, 7, 0, 0, 0, 0, 0, 0, 0}};
    b.match_names = {"Inter-Milan", "Roma-Lazio"};
    b.match_numbers = {1, 2};
    f.bet_block = b;
    f.by_match_day = true;
    f.analysis_date = "14/12/2026";
    f.analysis_days = "1";
    // The two empty optionals appear in the text as #NULL# lines, which differ from an empty
    // string.
    f.cells.push_back({"Inter-Milan", 2, "1,85", std::nullopt, std::nullopt});
    return f;
}

std::string full_football_system_bytes() {
    // The pieces follow the order of the file, so a new piece must go in at its exact place;
    // nothing in the text names a field.
    std::string s = league_lines();
    s += "#TRUE#\n1\n\"Champions League\",\"2021/2022\",\"cl2122.mdb\",\"7\",\"15/09/2021\",\"Inter\",\"Real Madrid\"\n0\n";
    // After the two season indexes come the number of rows, the matches in play and the events
    // selected.
    s += "0\n1\n2,2,4\n";
    s += odds_items(0, "1,85") + "1,\"1234\"\n\"101\"\n";
    s += odds_items(2, std::vector<std::string>{"2,50", "3,50", "4,50"}) + "2,\" \"\n\" \"\n";
    s += "1\n3\n3,1,5\n\"3\",\"6,00\",\"5,70\"\n";
    s += buttons(some_buttons());
    // The first #TRUE# says that win figures are present; the second is the flag inside
    // WinFigures.
    s += "#TRUE#\n#TRUE#\n\"12,00\",\"20,00\",\"300,00\",\"100,00\"\n";
    s += "#TRUE#\n" + football_link_block();
    s += "\"filtrate\"\n2\n#TRUE#\n#FALSE#\n";
    s += "\"0305\",2.5,1.5,\"  1,85  2,50\",\"101\"\n";
    s += "\"0306\",3.5,1.25,\"  1,85  3,50\",\"...\"\n";
    // The stabilised odds 1.0 are written as a bare 1, without a decimal part.
    s += "\"0307\",4.5,1,\"  1,85  4,50\",\"\"\n";
    s += "2\n\"1234\"\n\"...\"\n";
    s += "3\n\"101\"\n\"...\"\n\"\"\n";
    // The 10 by 2 event table is written position by position across the matches, not match by
    // match: 3,5 then 0,6 then 0,7. These six values and the 14 zeros below make up the 20 cells.
    s += "10,2\n3\n5\n0\n6\n0\n7\n";
    for (int i = 0; i < 14; ++i) s += "0\n";
    s += "2\n\"Inter-Milan\"\n\"Roma-Lazio\"\n";
    s += "2\n1\n2\n";
    s += "#TRUE#\n\"14/12/2026\"\n\"1\"\n";
    s += "1\n\"Inter-Milan\"\n2\n\"1,85\"\n#NULL#\n#NULL#\n";
    return crlf(s);
}

FootballSystemFile bare_football_system() {
    // Fields not set here rely on the struct's defaults, such as season_index_from, which the text
    // gives as 0.
    FootballSystemFile f;
    f.leagues[0] = {1, "5"};
    f.leagues[3] = {1, "Terminato"};
    f.season_index_to = 1;
    f.amounts = {0, 0, 0, "", "", ""};
    f.by_match_day = false;
    f.analysis_date = "01/01/2022";
    f.analysis_days = "3";
    return f;
}

std::string bare_football_system_bytes() {
    std::string s = league_lines();
    // With cups off, neither a cup match count nor a cup season index follows: the next two lines
    // are already the season range 0 to 1.
    s += "#FALSE#\n0\n1\n0,0,0\n0,0,0\n\"\",\"\",\"\"\n";
    s += buttons({});
    // The three flags say no win figures, no links and no choice by match day. The closing 0 is
    // the number of cells.
    s += "#FALSE#\n#FALSE#\n#FALSE#\n\"01/01/2022\"\n\"3\"\n0\n";
    return crlf(s);
}

// ---- Formula 1 system ----------------------------------------------------------

F1SystemFile f1_system() {
    F1SystemFile f;
    f.grands_prix.push_back({"F1", "2021", "f12021.mdb", "3", "02/05/2021", "Portogallo"});
    f.season_index = 1;
    f.drivers_in_play = 1;
    f.events_selected = 2;
    // Unset entries appear in the text as " ". Prices sit one place below their event code: a[3]
    // and a[4] price events 4 and 5, the ones used by the two bets.
    std::array<std::optional<double>, 9> a{};
    a[3] = 1.85;  // read back as a Single
    // Widening 1.85f keeps the rounding of a float, which is not the double 1.85. The comparison
    // with the parsed struct needs the exact same value.
    a[3] = static_cast<double>(1.85f);
    a[4] = 2.0;
    a[7] = 1;
    a[8] = 44;
    std::array<std::optional<double>, 9> b{};
    b[7] = 2;
    f.rows = {a, b};
    f.amounts = {0, 2, 1, "2", "4,00", "4,00"};
    f.buttons = some_buttons();
    f.win = WinFigures{false, "3,70", "4,00", "100,00", "85,00"};
    F1SystemFile::BetBlock bb;
    bb.cmdtabulato_tag = "integrali";
    bb.max_events_per_match = 2;
    bb.bets = {{"04", 1.85, 0, "  1,85"}, {"05", 2.0, 0, "  2,00"}};
    bb.match_codes = {"44"};
    bb.match_events = {{4, 5, 0, 0, 0, 0, 0, 0, 0, 0}};
    bb.match_names = {"Hamilton - Mercedes"};
    bb.match_numbers = {1};
    f.bet_block = bb;
    return f;
}

std::string f1_system_bytes() {
    std::string s = "2\n\"F1\",\"2021\",\"f12021.mdb\",\"3\",\"02/05/2021\",\"Portogallo\"\n1\n2,1,2\n";
    // Neither row ends its line: the 18 fields of both rows and the first three amounts share one
    // line, closed only after 0,2,1.
    s += "\" \",\" \",\" \",1.85,2,\" \",\" \",1,44,";
    s += "\" \",\" \",\" \",\" \",\" \",\" \",\" \",2,\" \",";
    s += "0,2,1\n\"2\",\"4,00\",\"4,00\"\n";
    s += buttons(some_buttons());
    // Win figures are present but their inner flag is false; the last #FALSE# stands for the
    // absent links.
    s += "#TRUE#\n#FALSE#\n\"3,70\",\"4,00\",\"100,00\",\"85,00\"\n#FALSE#\n";
    // Unlike the football bets, these carry no stabilised odds and no schedule text, only the
    // code, the odds and the odds text.
    s += "\"integrali\"\n2\n#FALSE#\n\"04\",1.85,\"  1,85\"\n\"05\",2,\"  2,00\"\n";
    s += "1\n\"44\"\n10,1\n4\n5\n0\n0\n0\n0\n0\n0\n0\n0\n1\n\"Hamilton - Mercedes\"\n1\n1\n";
    return crlf(s);
}

// ---- decompositions ---------------------------------------------------------------

namespace {

// Writes 20 x 50 = 1000 lines, with the panel index running fastest. The run length flag comes
// before the hit count flag, and index 0 of both dimensions is skipped.
std::string flag_lines(const LinkConditionTables& t) {
    std::string s;
    for (int c = 1; c <= 20; ++c)
        for (int d = 1; d <= 50; ++d)
            s += std::string(t.has_admitted_run_lengths[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] ? "#TRUE#" : "#FALSE#") +
                 "," + (t.has_admitted_hit_counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)] ? "#TRUE#" : "#FALSE#") + "\n";
    return s;
}

// Most figures are held twice, as shown text with a decimal comma and as a tag with a point:
// "3,40" and "3.4". Any change here must also be made in totals_lines, which repeats the values as
// literals.
DecompositionTotals totals() {
    DecompositionTotals t;
    t.count = "3";
    t.filtered = "2";
    t.heading = "Scommesse Filtrate N. ";
    t.min_win = "3,40";
    t.min_win_tag = "3.4";
    t.max_win = "5,10";
    t.max_win_tag = "5.1";
    t.min_yield = "13,33";
    t.min_yield_tag = "13.33";
    t.max_yield = "70,00";
    t.max_yield_tag = "70";
    t.stake_index = 0;
    t.bonus_index = 0;
    t.tax_index = 0;
    t.stabilisation_index = 1;
    t.stake_heading = "Scommesse ad Importo Variabile";
    t.bet_count = "3";
    t.total_to_pay = "3,00";
    t.total_to_pay_tag = "3";
    t.currency_visible = false;
    t.stake_list_visible = false;
    return t;
}

std::string totals_lines() {
    return "\"3\",\"\",\"2\",\"\",\"Scommesse Filtrate N. \",\"3,40\",\"3.4\",\"5,10\",\"5.1\",\"13,33\",\"13.33\",\"70,00\",\"70\"\n"
           "0,0,0,1\n\"Scommesse ad Importo Variabile\",\"3\",\"\",\"3,00\",\"3\"\n#FALSE#,#FALSE#\n";
}

template <std::size_t Rows, std::size_t Items>
std::array<std::array<std::string, Items>, Rows> decomposition_rows(int n) {
    // Football rows have 9 items and Formula 1 rows 8. The first n rows are filled; the others mix
    // dotted placeholders with empty strings, depending on the column. Row 1 of football starts
    // "0001", "cl2122.mdb", "Serie A", "5", "Squadra1-Ospite1".
    std::array<std::array<std::string, Items>, Rows> rows{};
    for (std::size_t i = 0; i < Rows; ++i) {
        auto& r = rows[i];
        bool used = static_cast<int>(i) < n;
        std::string k = std::to_string(i + 1);
        r[0] = used ? "000" + k : ". . . . .";
        r[1] = used ? "cl2122.mdb" : "";
        r[2] = used ? "Serie A" : ". . . . .";
        r[3] = used ? "5" : "";
        r[4] = used ? "Squadra" + k + "-Ospite" + k : ". . . . .";
        // An event of the catalogue: "1X" of the double chance, or (Formula 1, no type) a win.
        r[5] = used && Items == 9 ? "D.Chance" : "";
        r[6] = !used ? ". . . . ." : Items == 9 ? "1X" : "Vincente GP";
        r[7] = used ? "  1,50" : ". . . . .";
        // Item 8 exists only in the 9-item rows, so the test keeps an 8-item row from being
        // indexed past its end.
        if (Items == 9) r[8] = used ? "10" + k : "";
    }
    return rows;
}

template <std::size_t Rows, std::size_t Items>
std::string rows_lines(const std::array<std::array<std::string, Items>, Rows>& rows) {
    // Items are quoted without any escaping, so an item must not contain a quotation mark itself.
    std::string s;
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < Items; ++i) s += (i ? ",\"" : "\"") + r[i] + "\"";
        s += "\n";
    }
    return s;
}

std::array<DecompositionGroup, kDecompositionGroups> groups(int n) {
    std::array<DecompositionGroup, kDecompositionGroups> g{};
    for (int i = 0; i < kDecompositionGroups; ++i) {
        auto& x = g[static_cast<std::size_t>(i)];
        // Group i holds the combinations of i + 2 events, so it is in use only while i + 2 does
        // not exceed n. With n = 3 groups 0 and 1 are used, with n = 2 only group 0.
        bool used = i + 2 <= n;
        x.count = used ? (i == 0 ? "3" : "1") : ". . . . . .";
        x.filtered = i == 0 ? "2" : i == 1 ? "1" : "";
        x.tick = i == 0 ? 1 : 0;
        x.min_win = i == 0 ? "3,4" : "0";
        x.developed = used ? (i == 0 ? "Si" : "No") : "...";
        x.max_win = i == 0 ? "5,1" : "0";
    }
    return g;
}

// The tick is the one number written without quotation marks. The empty strings after count and
// filtered are fixed parts of each line.
std::string groups_lines(const std::array<DecompositionGroup, kDecompositionGroups>& g) {
    std::string s;
    for (const auto& x : g)
        s += "\"" + x.count + "\",\"\",\"" + x.filtered + "\",\"\"," + std::to_string(x.tick) + ",\"" + x.min_win + "\",\"" +
             x.developed + "\",\"" + x.max_win + "\"\n";
    return s;
}

// The order differs from the totals: here the maximum yield 70,00 comes before the minimum 13,33,
// and the tags follow in the same order.
Stabilisation stabilisation() {
    return {"0", {"3,40", "5,10", "70,00", "13,33", "3.4", "5.1", "70", "13.33", "3", "3,00"}};
}

// Has no line end on purpose of the layout: in the football file the first bookmaker pair
// continues this line, and in the Formula 1 file the text stops here.
std::string stabilisation_open_line() {
    return "\"3,40\",\"5,10\",\"70,00\",\"13,33\",\"3.4\",\"5.1\",\"70\",\"13.33\",\"3\",\"3,00\",";
}

}  // namespace

FootballDecompositionFile football_decomposition() {
    FootballDecompositionFile f;
    f.rows_tag = "3";
    f.rows = decomposition_rows<kFootballDecompositionRows, 9>(3);
    f.groups = groups(3);
    // Must follow the call of groups, which ticks only group 0. The text needs no matching edit,
    // since it is produced from f.groups.
    f.groups[1].tick = 1;  // the threes offer the guarantee chosen below
    f.totals = totals();
    DecompositionLinks l;
    // One panel of three rows with an event count of 1, unlike the system fixture, where the count
    // equals the rows.
    l.tables = one_link(1, 3, false, 1);
    l.filtered[0] = {{1, 1.5f}, {3, 0.75f}};
    l.filtered[1] = {{1, 2}};
    f.links = l;
    f.reduction_index = 1;
    f.stabilisation = stabilisation();
    // One line of bookmakers for each of the three used rows; entries not set below are written as
    // 0,0.
    f.bookmakers.resize(3);
    f.bookmakers[0][0] = {12, 1.5};
    f.bookmakers[0][3] = {7, 1.55};
    f.bookmakers[2][9] = {3, 2.25};
    qd::decomposition::BookmakerColumns bkm{};
    for (int j = 0; j < kBookmakers; ++j) bkm[static_cast<std::size_t>(j)] = {"BOOK" + std::to_string(j + 1), std::to_string(j)};
    f.bookmaker_file = bkm;
    f.sve_caption = "SVE";
    return f;
}

std::string football_decomposition_bytes() {
    // The rows, groups and flags of the text are taken from the struct, so they follow its
    // changes. The totals, links, filters and bookmaker odds are literals and must be edited by
    // hand.
    FootballDecompositionFile f = football_decomposition();
    std::string s = "\"3\"\n" + rows_lines<kFootballDecompositionRows, 9>(f.rows) + groups_lines(f.groups) + totals_lines();
    s += "#TRUE#\n" + replace_all(one_link_head(), "PANELS", "1");
    // Here a panel gives two counts, 1 event and then 3 rows, where the system file gives only
    // one.
    s += "1\n3\n3,0,0,\n" + states_line(1, -1) + states_line(-1, 2) + "\n";
    // Group 0's pairs run on into group 1's count.
    s += "2\n1,1.5,3,0.75,1\n1,2\n";
    // Groups 2 to 11 have no filtered entries, which completes twelve groups.
    for (int g = 2; g < 12; ++g) s += "0\n";
    s += flag_lines(f.links->tables);
    s += "#TRUE#\n1\n#TRUE#\n\"0\"\n" + stabilisation_open_line();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 10; ++j) {
            const auto& b = f.bookmakers[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // The choice fits only the three entries set in the fixture, at [0][0], [0][3] and
            // [2][9]; another nonzero entry needs its own case here.
            s += (b.code == 0 ? std::string("0,0") : i == 0 && j == 0 ? "12,1.5" : i == 0 ? "7,1.55" : "3,2.25") + "\n";
        }
    s += "#TRUE#\n";
    for (int j = 0; j < 10; ++j) s += "\"BOOK" + std::to_string(j + 1) + "\",\"" + std::to_string(j) + "\"\n";
    s += "\"SVE\"\n";
    return crlf(s);
}

F1DecompositionFile f1_decomposition() {
    F1DecompositionFile f;
    f.rows_tag = "2";
    f.rows = decomposition_rows<kF1DecompositionRows, 8>(2);
    f.groups = groups(2);
    f.totals = totals();
    f.stabilisation = stabilisation();
    return f;
}

std::string f1_decomposition_bytes() {
    F1DecompositionFile f = f1_decomposition();
    std::string s = "\"2\"\n" + rows_lines<kF1DecompositionRows, 8>(f.rows) + groups_lines(f.groups) + totals_lines();
    s += "#FALSE#\n#TRUE#\n\"0\"\n" + stabilisation_open_line();
    // The text still ends with a comma and no line end, so line_count counts that last line
    // through its unterminated case.
    return crlf(s);
}

// ---- the table of golden files ------------------------------------------------------

namespace {

template <class File>
GoldenFile golden(std::string name, std::string bytes, File fixture, std::string (*write)(const File&),
                  File (*parse)(std::string_view)) {
    // The lambdas capture by value, so each keeps its own copy of the fixture and stays valid
    // after this function returns. The fixture, write and parse must agree on one File type, which
    // needs an operator== for the comparison.
    return {std::move(name), std::move(bytes), [=] { return write(fixture); },
            [=](const std::string& b) { return parse(b) == fixture; },
            [=](const std::string& b) { return write(parse(b)); }};
}

}  // namespace

std::vector<GoldenFile> golden_files() {
    // Each entry pairs the text and the struct of the same case; swapping in another case's text
    // would still compile, as all texts are plain strings.
    return {
        golden("football system", full_football_system_bytes(), full_football_system(), &write_football_system,
               &parse_football_system),
        golden("bare football system", bare_football_system_bytes(), bare_football_system(), &write_football_system,
               &parse_football_system),
        golden("Formula 1 system", f1_system_bytes(), f1_system(), &write_f1_system, &parse_f1_system),
        golden("football decomposition", football_decomposition_bytes(), football_decomposition(),
               &write_football_decomposition, &parse_football_decomposition),
        golden("Formula 1 decomposition", f1_decomposition_bytes(), f1_decomposition(), &write_f1_decomposition,
               &parse_f1_decomposition),
    };
}

}  // namespace qd::systems::testing
