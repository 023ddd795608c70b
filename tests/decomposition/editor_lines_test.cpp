// Lines that the windows write into their link editor: texts, placeholders
// and the event code each line carries.
#include <gtest/gtest.h>

#include "betting/event_catalogue.h"
#include "betting/link_editor.h"
#include "decomposition/editor_lines.h"

using namespace qd::decomposition;

namespace {

// Builds a window of n rows whose codes repeat after five, so row 6 has code 3 again. The texts
// come from the catalogue by code, which lets the tests check that text and code stay together.
DecompositionModel football(int n) {
    DecompositionModel m;
    const int codes[] = {3, 12, 65, 24, 17};
    for (int r = 0; r < n; ++r) {
        EventRow& row = m.rows[static_cast<std::size_t>(r)];
        const int code = codes[r % 5];
        row.lblsel = std::string(qd::betting::EventCatalogue::type_text(code));
        row.lblev = std::string(qd::betting::EventCatalogue::value_text(code));
        // The first row has two dashes and no full team names, so its cut has to fall back on the
        // first dash.
        row.lbldesc = r == 0 ? "X-Y-Z" : "Home" + std::to_string(r) + "-Away";
        row.event_code = code;
        row.load_id = r + 1;
    }
    m.frame2_tag = std::to_string(n);
    m.ridimensiona_quote();
    // Coverage is numbered from 1, so this value belongs to the first row and turns up in
    // lines[0].
    if (n >= 1) m.lblperc[1] = "40,0";
    return m;
}

}  // namespace

TEST(EditorLines, football_event_texts_are_padded_to_nine_characters) {
    struct Case {
        int code;
        const char* text;
        std::size_t characters;
    } cases[] = {
        {3, " R.F.(90°) - 1", 14},    // nine characters with "°": no filling blank
        {12, " D.Chance  - 1X", 15},
        {65, " R.Es. 90° - Altri", 18},
        {17, " Non Segna - A", 14},
    };
    for (const Case& c : cases) {
        const std::string s = football_event_text(qd::betting::EventCatalogue::type_text(c.code), qd::betting::EventCatalogue::value_text(c.code));
        EXPECT_EQ(s, c.text);
        std::size_t chars = 0;
        // Counts characters and not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
        // skipped. The degree sign takes two bytes but counts once, so padding by bytes would
        // leave its text a blank short.
        for (unsigned char ch : s) chars += (ch & 0xC0) != 0x80;
        EXPECT_EQ(chars, c.characters) << c.text;
    }
}

TEST(EditorLines, football_decomposition_lines_carry_codes_teams_and_placeholders) {
    const DecompositionModel m = football(3);
    const auto lines = football_decomposition_lines(m);
    // The number of lines is fixed at 20; rows that are not loaded still get a line, filled with
    // placeholders.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0].home_label, "X");
    EXPECT_EQ(lines[0].away_label, "Y-Z") << "cut at the first dash";
    EXPECT_EQ(lines[0].percentage, "40,0");
    EXPECT_EQ(lines[1].caption, " D.Chance  - 1X");
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(lines[static_cast<std::size_t>(r)].enabled);
    // The editor's row from each line stores the line's own code.
    const int expected[] = {3, 12, 65};
    for (int r = 0; r < 3; ++r) {
        auto row = qd::betting::row_from_line(qd::betting::LinkEditorVariant::FootballDecomposition, lines[static_cast<std::size_t>(r)]);
        // Choice 1 picks the event of the line. The code it yields is what the editor stores, so
        // it must be the code of the row and not something derived from the caption.
        row.choice = 1;
        EXPECT_EQ(row.chosen_code(), expected[r]);
    }
    for (std::size_t k = 3; k < 20; ++k) {
        EXPECT_FALSE(lines[k].enabled);
        EXPECT_EQ(lines[k].caption, " . . . . . . ");
        EXPECT_EQ(lines[k].home_label, ". . . . . .");
        EXPECT_EQ(lines[k].away_label, ". . . . . .");
    }
    // At the full 20 rows no placeholder line may be left.
    const auto full = football_decomposition_lines(football(20));
    for (const auto& l : full) EXPECT_TRUE(l.enabled);
}

TEST(EditorLines, football_decomposition_lines_show_the_event_in_the_users_language_and_keep_its_code) {
    // Translates the event type alone and returns every other text unchanged, so the value "1"
    // stays as it is.
    const auto english = [](const std::string& s) { return s == "R.F.(90°)" ? std::string("F.T.(90')") : s; };
    const auto lines = football_decomposition_lines(football(1), english);
    EXPECT_EQ(lines[0].caption, " F.T.(90') - 1");
    auto row = qd::betting::row_from_line(qd::betting::LinkEditorVariant::FootballDecomposition, lines[0]);
    row.choice = 1;
    // The code travels beside the caption. Looking it up from the displayed text would fail once
    // that text is translated.
    EXPECT_EQ(row.chosen_code(), 3);
}

TEST(EditorLines, formula_one_decomposition_lines_keep_their_code_in_any_language) {
    DecompositionModel m(DecompositionKind::Formula1);
    for (int r = 0; r < 5; ++r) {
        EventRow& row = m.rows[static_cast<std::size_t>(r)];
        row.lbldesc = "Driver" + std::to_string(r);
        row.lbldesc_tag = "Team" + std::to_string(r);
        // Codes run 4, 5, 6, 7 and then 4 again, so the line at index 2, checked below, carries 6.
        row.event_code = 4 + r % 4;
        row.lblev = std::string(qd::betting::EventCatalogue::f1_value_text(row.event_code));
    }
    m.frame2_tag = "5";
    const auto english = [](const std::string& s) { return s == "Vincente GP" ? std::string("GP winner") : s; };
    const auto lines = f1_decomposition_lines(m, english);
    ASSERT_EQ(lines.size(), 13u);
    // Item 0 is the dashed "no choice" entry and the event follows at 1. The size is asserted
    // first because both are indexed next.
    ASSERT_EQ(lines[2].items.size(), 2u);
    EXPECT_EQ(lines[2].items[0].text, " - - - - - - - - - - ");
    EXPECT_EQ(lines[2].items[1].text, "GP winner");
    EXPECT_EQ(lines[2].items[1].code, 6);
    EXPECT_EQ(lines[2].home_label, "Driver2");
    EXPECT_EQ(lines[2].away_label, "Team2");
    // Unused lines have no items at all, not even the dashed entry.
    for (std::size_t k = 5; k < 13; ++k) {
        EXPECT_FALSE(lines[k].enabled);
        EXPECT_TRUE(lines[k].items.empty());
        EXPECT_EQ(lines[k].home_label, ". . . . . .");
    }
}

TEST(EditorLines, formula_one_betting_lines_and_the_declined_maximum_win) {
    qd::betting::GeneratedBetList bets;
    // The trailing 0 is no event: the three items expected below are the dashed entry and the
    // codes 4 and 6.
    bets.matches.push_back({"Rossi - Team A", 1, "...", "...", {4, 6, 0}});
    bets.matches.push_back({"Bianchi - Team B", 2, "...", "...", {7}});
    const auto lines = f1_betting_lines(0, bets, 2, {});
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 13u);
    const auto& first = (*lines)[0];
    ASSERT_EQ(first.items.size(), 3u);
    EXPECT_EQ(first.items[1].text, "Classificato");
    EXPECT_EQ(first.items[1].code, 4);
    EXPECT_EQ(first.items[2].text, "Vincente GP");
    // The text is cut at the dash and the blanks around it stay, one at the end of the driver and
    // one at the start of the team.
    EXPECT_EQ(first.home_label, "Rossi ");
    EXPECT_EQ(first.away_label, " Team A");
    EXPECT_FALSE((*lines)[2].enabled);
    // A negative first argument means the maximum win was declined. The result is then empty,
    // which differs from a list of disabled lines.
    EXPECT_FALSE(f1_betting_lines(-1, bets, 2, {}).has_value()) << "declined: no line written";
}

TEST(EditorLines, hyphenated_team_and_driver_names_are_cut_between_the_two_names) {
    // Real names of the shared seasons (Ligue 1, Champions League) and of
    // Formula 1 drivers; the match texts as the grid builds them.
    struct Case {
        const char* lbldesc;
        // With full names the cut can be placed correctly even when a name contains dashes. The
        // shortened forms do not equal the full names, so plain equality would not find it;
        // without names the first dash decides.
        const char* home;  // the row's full team names ("" when not known)
        const char* away;
        const char* want_home;
        const char* want_away;
    } cases[] = {
        {"Paris Saint-Germain-AS Saint-Étienne", "Paris Saint-Germain", "AS Saint-Étienne", "Paris Saint-Germain",
         "AS Saint-Étienne"},
        {"AS Saint-Étienne-FC Lorient", "AS Saint-Étienne", "FC Lorient", "AS Saint-Étienne", "FC Lorient"},
        // The grid's forms of longer names.
        {"Paris Saint-Ge.-Olympique Lyon.", "Paris Saint-Germain (FRA)", "Olympique Lyonnais", "Paris Saint-Ge.",
         "Olympique Lyon."},
        {"X-Y-Z", "", "", "X", "Y-Z"},
    };
    DecompositionModel m;
    const int n = static_cast<int>(std::size(cases));
    for (int r = 0; r < n; ++r) {
        EventRow& row = m.rows[static_cast<std::size_t>(r)];
        row.lblsel = std::string(qd::betting::EventCatalogue::type_text(3));
        row.lblev = std::string(qd::betting::EventCatalogue::value_text(3));
        row.lbldesc = cases[r].lbldesc;
        row.home_team = cases[r].home;
        row.away_team = cases[r].away;
        row.event_code = 3;
    }
    // Without the row count the model would treat these rows as not loaded and give them
    // placeholder lines.
    m.frame2_tag = std::to_string(n);
    m.ridimensiona_quote();
    const auto lines = football_decomposition_lines(m);
    for (int r = 0; r < n; ++r) {
        EXPECT_EQ(lines[static_cast<std::size_t>(r)].home_label, cases[r].want_home) << cases[r].lbldesc;
        EXPECT_EQ(lines[static_cast<std::size_t>(r)].away_label, cases[r].want_away) << cases[r].lbldesc;
    }

    qd::betting::GeneratedBetList bets;
    bets.matches.push_back({"Jean-Éric Vergne - Toro Rosso", 1, "...", "...", {4}});
    // Dashes in both driver and team: only the one between blanks separates them, so neither the
    // first nor the last dash would do.
    bets.matches.push_back({"Heinz-Harald Frentzen - Jordan-Mugen-Honda", 2, "...", "...", {7}});
    const auto f1 = f1_betting_lines(0, bets, 2, {});
    ASSERT_TRUE(f1.has_value());
    EXPECT_EQ((*f1)[0].home_label, "Jean-Éric Vergne ");
    EXPECT_EQ((*f1)[0].away_label, " Toro Rosso");
    EXPECT_EQ((*f1)[1].home_label, "Heinz-Harald Frentzen ");
    EXPECT_EQ((*f1)[1].away_label, " Jordan-Mugen-Honda");
}
