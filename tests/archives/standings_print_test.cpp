// The standings printout on the recording printer: rules, cells, legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "archives/standings_print.h"
#include "platform/print/recording_surface.h"
#include "platform/print/text_fit.h"
#include "tests/printing/layout_expectations.h"
#include "tests/support/test_support.h"

using namespace qd::archives;
using qd::print::LineOp;
using qd::print::RecordingSurface;
using qd::print::TextOp;

namespace {

std::vector<StandingsGridRow> grid_of(int teams)
{
    std::vector<StandingsRow> rows;
    for (int i = 0; i < teams; ++i) {
        StandingsRow r("Squadra " + std::to_string(i + 1));
        r.cl[0] = 3 * (teams - i);  // points
        r.cl[1] = teams - 1;
        r.cl[2] = teams - i;
        // drawn (cl4) left unset: prints nothing
        rows.push_back(r);
    }
    return standings_grid_rows(rows);
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-6; }

struct Printed {
    std::vector<TextOp> texts;
    std::vector<LineOp> lines;
    double x0 = 0, y0 = 0;
    int ended = 0;
};

Printed print_grid(int teams, const std::string& title = "Classifica Ita - A - Stagione 2021/2022")
{
    RecordingSurface surface;
    const auto rows = grid_of(teams);
    print_standings(surface, title, rows);
    Printed p;
    p.texts = surface.texts();
    p.lines = surface.lines();
    p.ended = surface.documents_ended();
    // The table's top edge is the first line drawn after the header: the
    // first full-width (88 units) line of width 5 that follows the title.
    auto title_it = std::find_if(p.texts.begin(), p.texts.end(), [&](const TextOp& t) { return t.text == title; });
    EXPECT_NE(title_it, p.texts.end());
    for (const LineOp& l : p.lines)
        if (near(l.x2 - l.x1, 88) && near(l.y1, l.y2) && l.y1 > title_it->y && l.draw_width == 5) {
            p.x0 = l.x1;
            p.y0 = l.y1;
            break;
        }
    return p;
}

}  // namespace

TEST(StandingsPrint, twenty_teams_give_twenty_one_row_rules_thick_at_the_ends)
{
    const Printed p = print_grid(20);
    ASSERT_GT(p.y0, 0);
    EXPECT_EQ(p.ended, 1);
    const double x0 = p.x0, y0 = p.y0;
    // Full-width horizontal rules below the top edge and above the legend.
    std::vector<LineOp> rows;
    for (const LineOp& l : p.lines)
        if (near(l.x1, x0) && near(l.x2, x0 + 88) && near(l.y1, l.y2) && l.y1 > y0 + 1e-9 &&
            l.y1 <= y0 + 1.5 + 1.5 * 21 + 1e-9)
            rows.push_back(l);
    ASSERT_EQ(rows.size(), 21u);
    for (int i = 1; i <= 21; ++i) {
        const LineOp& l = rows[static_cast<std::size_t>(i - 1)];
        EXPECT_TRUE(near(l.y1, y0 + 1.5 + 1.5 * i)) << i;
        EXPECT_EQ(l.draw_width, (i == 1 || i == 21) ? 4 : 1) << i;
    }
    const double y_bottom = y0 + 1.5 + 1.5 * 21;
    // Vertical rules: left edge, team column and the 17 column borders.
    struct V {
        double offset;
        double from;
        int width;
    };
    std::vector<V> expected{{0, 0, 4}, {20, 0, 4}};
    for (int i = 1; i <= 17; ++i) {
        const bool group = i == 1 || i == 5 || i == 7 || i == 10 || i == 12 || i == 15 || i == 17;
        expected.push_back({20.0 + 4 * i, group ? 0 : 1.5, group ? 4 : 1});
    }
    for (const V& v : expected) {
        auto it = std::find_if(p.lines.begin(), p.lines.end(), [&](const LineOp& l) {
            return near(l.x1, x0 + v.offset) && near(l.x2, l.x1) && near(l.y1, y0 + v.from) && near(l.y2, y_bottom);
        });
        ASSERT_NE(it, p.lines.end()) << "vertical rule at " << v.offset;
        EXPECT_EQ(it->draw_width, v.width) << v.offset;
    }
    // The rule under the group headings.
    EXPECT_TRUE(std::any_of(p.lines.begin(), p.lines.end(), [&](const LineOp& l) {
        return near(l.x1, x0 + 24) && near(l.x2, x0 + 88) && near(l.y1, y0 + 1.5) && l.draw_width == 4;
    }));
}

TEST(StandingsPrint, cells_are_centred_in_their_columns_and_zero_prints_nothing)
{
    const Printed p = print_grid(20);
    const double x0 = p.x0, y0 = p.y0;
    // Row 0 (leader), column 1 (points 60) centred between 20 and 24.
    auto points = std::find_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) { return t.text == "60"; });
    ASSERT_NE(points, p.texts.end());
    EXPECT_TRUE(near(points->y, y0 + 1.75 + 1.5));
    EXPECT_NEAR(points->x + points->width / 2, x0 + 22, 1e-6);
    EXPECT_EQ(points->font.size, 10);
    // Last row at y0 + 1.75 + 1.5 * 20.
    EXPECT_TRUE(std::any_of(p.texts.begin(), p.texts.end(), [&](const TextOp& t) {
        return t.text == "Squadra 20" && near(t.y, y0 + 1.75 + 1.5 * 20);
    }));
    // Unset values (drawn, cl4) show "0" in the grid and print as empty texts.
    for (const TextOp& t : p.texts) EXPECT_NE(t.text, "0");
    // Headings.
    for (const char* h : {"SQUADRE", "Pt", "Partite", "Casa", "Trasferta"})
        EXPECT_TRUE(std::any_of(p.texts.begin(), p.texts.end(), [&](const TextOp& t) { return t.text == h; })) << h;
    auto casa = std::find_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) { return t.text == "Casa"; });
    EXPECT_TRUE(near(casa->y, y0 + 0.25));
    EXPECT_NEAR(casa->x + casa->width / 2, x0 + 54, 1e-6);
}

TEST(StandingsPrint, legend_box_and_texts_follow_the_table)
{
    const Printed p = print_grid(6);
    const double x0 = p.x0;
    auto legend = std::find_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) { return t.text == "Pt = Punti"; });
    ASSERT_NE(legend, p.texts.end());
    const double y = legend->y;
    EXPECT_GT(y, p.y0 + 1.5 + 1.5 * 7);
    EXPECT_NEAR(legend->x + legend->width / 2, x0 + 6, 1e-6);
    // S before F, as the legend has it.
    auto s = std::find_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) { return t.text == "S = Subiti"; });
    auto f = std::find_if(p.texts.begin(), p.texts.end(), [](const TextOp& t) { return t.text == "F = Fatti"; });
    ASSERT_NE(s, p.texts.end());
    ASSERT_NE(f, p.texts.end());
    EXPECT_LT(s->x, f->x);
    for (double off : {0.0, 12.0, 24.0, 34.0, 50.0, 63.0, 75.0, 88.0})
        EXPECT_TRUE(std::any_of(p.lines.begin(), p.lines.end(), [&](const LineOp& l) {
            return near(l.x1, x0 + off) && near(l.x2, x0 + off) && near(l.y1, y - 0.25) && near(l.y2, y + 1.25) &&
                   l.draw_width == 4;
        })) << off;
}

TEST(StandingsPrint, headings_and_legend_are_translated)
{
    RecordingSurface surface;
    const auto rows = grid_of(2);
    print_standings(surface, "Standings", rows, [](const std::string& t) {
        if (t == "Casa") return std::string("HOME");
        if (t == "SQUADRE") return std::string("TEAMS");
        if (t == "Pt = Punti") return std::string("Pt = Points");
        if (t == "S = Subiti") return std::string("A = Against");
        if (t == "G = Giocate") return std::string("P = Played");
        if (t == "Gol") return std::string("Goals");
        return t;
    });
    const auto texts = surface.texts();
    for (const char* h : {"HOME", "TEAMS", "Pt = Points", "A = Against", "P = Played", "Goals"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const TextOp& t) { return t.text == h; })) << h;
    for (const char* it : {"Pt = Punti", "S = Subiti", "Gol", "G", "S"})
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [&](const TextOp& t) { return t.text == it; })) << it;
    // The column letters are the legend's: "P" for played (column 2) and "A"
    // for goals against (columns 7, 12 and 17), the others as in Italian.
    auto letters_at = [&](const std::string& letter) {
        return std::count_if(texts.begin(), texts.end(), [&](const TextOp& t) { return t.text == letter; });
    };
    EXPECT_EQ(letters_at("A"), 3);
    EXPECT_EQ(letters_at("F"), 3);
    EXPECT_EQ(letters_at("Pt"), 1);
    EXPECT_EQ(letters_at("P"), 1 + 3);  // played, and lost (untranslated here) three times
}

TEST(StandingsPrint, a_printer_failure_abandons_the_document)
{
    RecordingSurface surface;
    surface.fail_on_finish(true);
    const auto rows = grid_of(3);
    EXPECT_THROW(print_standings(surface, "T", rows), qd::print::PrintError);
    EXPECT_EQ(surface.documents_ended(), 0);
}

TEST(StandingsPrint, the_longest_team_names_fit_their_column)
{
    const auto names = qd::test::longest_team_names(24);
    if (names.size() < 24) GTEST_SKIP() << "shared test data missing: ../shared/data/openfootball";
    std::vector<StandingsRow> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        StandingsRow r(names[i]);
        for (int c = 0; c < 16; ++c) r.cl[static_cast<std::size_t>(c)] = c == 0 ? 114 : 38 + c;  // three-digit points
        rows.push_back(r);
    }
    RecordingSurface surface;
    print_standings(surface, "Classifica " + names[0] + " - Stagione 2021/2022", standings_grid_rows(rows));
    qd::test::expect_fitted_layout(surface, "standings");
}

// A long team's name prints whole in its column, in a smaller font down to
// the readable minimum, rather than smaller and cut.
TEST(StandingsPrint, a_long_team_name_prints_whole_in_its_column)
{
    const std::vector<std::string> names = {"Football Club Internazionale Milano", "Inter", "Borussia Mönchengladbach"};
    std::vector<StandingsRow> rows;
    for (const std::string& n : names) rows.emplace_back(n);
    RecordingSurface surface;
    print_standings(surface, "Classifica", standings_grid_rows(rows));
    const std::vector<TextOp> texts = surface.texts();
    auto printed = [&](const std::string& n) {
        return std::find_if(texts.begin(), texts.end(), [&](const TextOp& t) { return t.text == n; });
    };
    for (const std::string& n : names) {
        const auto it = printed(n);
        ASSERT_NE(it, texts.end()) << n << " is not printed whole";
        EXPECT_GE(it->font.size, qd::print::kMinReadablePoints) << n;
    }
    EXPECT_DOUBLE_EQ(printed("Inter")->font.size, 10);  // a name that fits keeps the table's size
    qd::test::expect_fitted_layout(surface, "standings");
}
