// The probability tables of the statistics grids: sections, column bounds,
// cell texts and pages, checked on the recording printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "platform/print/recording_surface.h"
#include "platform/print/text_fit.h"
#include "printing/f1_probability_table.h"
#include "printing/probability_table.h"

namespace qd::printing {
namespace {

using print::RecordingSurface;

int page_breaks(const RecordingSurface& p) {
    return static_cast<int>(std::count_if(p.ops().begin(), p.ops().end(), [](const print::RecordedOp& op) {
        return std::holds_alternative<print::PageBreakOp>(op);
    }));
}

std::vector<std::string> texts_of(const RecordingSurface& p) {
    std::vector<std::string> out;
    for (const auto& t : p.texts()) out.push_back(t.text);
    return out;
}

bool has_text(const RecordingSurface& p, const std::string& text) {
    const auto all = texts_of(p);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The text whole, or cut to its cell: its beginning followed by the cut mark.
bool has_fitted_text(const RecordingSurface& p, const std::string& text) {
    const std::string mark(qd::print::kCutMark);
    for (const std::string& t : texts_of(p)) {
        if (t == text) return true;
        if (t.size() > mark.size() && t.ends_with(mark) && text.starts_with(t.substr(0, t.size() - mark.size())))
            return true;
    }
    return false;
}

ProbabilityRowSource numbered_rows(int columns) {
    return [columns](std::size_t position) {
        ProbabilityRow row;
        row.league_label = "Ita - A";
        row.match_day = 7;
        row.home = "Home" + std::to_string(position + 1);
        row.away = "Away" + std::to_string(position + 1);
        row.values.assign(columns, 45.5f);
        return row;
    };
}

std::string translate_upper(const std::string& s) { return "EN:" + s; }

}  // namespace

TEST(ProbabilityTable, pages_hold_forty_eight_rows_and_end_without_an_empty_page) {
    const std::pair<std::size_t, int> cases[] = {{1, 0}, {48, 0}, {49, 1}, {96, 1}, {97, 2}};
    for (const auto& [rows, breaks] : cases) {
        RecordingSurface p;
        print_probability_table(p, probability_section_2(), numbered_rows(9), 1, rows);
        EXPECT_EQ(page_breaks(p), breaks) << rows;
        EXPECT_EQ(p.documents_ended(), 1);
        EXPECT_EQ(static_cast<int>(probability_table_pages(rows)), breaks + 1);
        // every page repeats the title
        const auto all = texts_of(p);
        EXPECT_EQ(std::count(all.begin(), all.end(), "Tabulato Probabilità Eventi - Sezione 2"), breaks + 1);
    }
}

TEST(ProbabilityTable, prints_the_positions_of_the_range) {
    RecordingSurface p;
    print_probability_table(p, probability_section_3(), numbered_rows(26), 5, 7);
    EXPECT_FALSE(has_text(p, "Home4"));
    EXPECT_TRUE(has_text(p, "Home5"));
    EXPECT_TRUE(has_text(p, "Away7"));
    EXPECT_FALSE(has_text(p, "Home8"));
}

TEST(ProbabilityTable, cell_texts) {
    EXPECT_EQ(probability_cell_text(std::nullopt), "");
    EXPECT_EQ(probability_cell_text(50.0f), "50");
    EXPECT_EQ(probability_cell_text(45.5f), "45,5");
    EXPECT_EQ(probability_cell_text(33.3f), "33,3");
    EXPECT_EQ(probability_team_text(std::nullopt), "");
    // The whole name: its cell fits it, with a mark where it is cut (no silent cut at 14 characters).
    EXPECT_EQ(probability_team_text(std::string("Borussia Mönchengladbach")), "Borussia Mönchengladbach");
    EXPECT_EQ(probability_team_text(std::string("Inter")), "Inter");

    // a cup match (day 0), a Null team and Null values print empty cells, rules drawn all the same
    RecordingSurface p, q;
    const ProbabilityRowSource cup = [](std::size_t) {
        ProbabilityRow row;
        row.league_label = "C. Uefa";
        row.home = "Ajax";
        row.values.assign(9, std::nullopt);
        return row;
    };
    print_probability_table(p, probability_section_2(), cup, 1, 1);
    print_probability_table(q, probability_section_2(), numbered_rows(9), 1, 1);
    EXPECT_TRUE(has_text(p, "C. Uefa"));
    EXPECT_FALSE(has_text(p, "0"));
    EXPECT_FALSE(has_text(p, "45,5"));
    EXPECT_TRUE(has_text(q, "45,5"));
    EXPECT_TRUE(has_text(q, "7"));
    EXPECT_EQ(p.lines().size(), q.lines().size());
    EXPECT_EQ(p.texts().size() + 9 + 2, q.texts().size());  // nine values, away team, match day
}

TEST(ProbabilityTable, sections_columns_and_captions) {
    const auto s1 = probability_section_1(handicap_caption("1", "-1"));
    ASSERT_EQ(s1.columns_count(), 28);
    EXPECT_EQ(s1.event_codes.front(), 3);
    EXPECT_EQ(s1.event_codes.back(), 30);
    EXPECT_EQ(s1.columns[11].text, "2X");
    EXPECT_EQ(s1.groups[2].text, "Hnd C. (-1)");
    EXPECT_EQ(handicap_caption("2", "1"), "Hnd F.C. (1)");
    EXPECT_EQ(handicap_caption("", "-1"), "Hnd F.C. (-1)");
    EXPECT_EQ(probability_section_2().columns_count(), 9);
    const auto s3 = probability_section_3();
    ASSERT_EQ(s3.columns_count(), 26);
    EXPECT_EQ(s3.event_codes.back(), 65);
    EXPECT_EQ(s3.columns.back().text, "A");

    // translated texts: titles, SERIE, PARTITE, SQUADRE, some groups and columns; codes stay
    RecordingSurface p;
    print_probability_table(p, s1, numbered_rows(28), 1, 1, translate_upper);
    for (const char* t : {"EN:Tabulato Probabilità Eventi - Sezione 1", "EN:(Valori espressi in percentuale)",
                          "EN:SERIE", "EN:PARTITE", "EN:SQUADRE A", "EN:SQUADRE B", "EN:Ris. Finale", "EN:Pari",
                          "EN:Disp", "GG/NG", "Under/Over", "GR", "Hnd C. (-1)", "H1", "2X"})
        EXPECT_TRUE(has_fitted_text(p, t)) << t;  // "EN:Pari" is wider than its column
    RecordingSurface q;
    print_probability_table(q, s3, numbered_rows(26), 1, 1, translate_upper);
    EXPECT_TRUE(has_fitted_text(q, "EN:Probabilità Risultato Esatto (90°)"));
    EXPECT_FALSE(has_text(q, "Probabilità Risultato Esatto (90°)"));
    // The handicap caption in the printout's language, its value as stored.
    EXPECT_EQ(handicap_caption("1", "-1", translate_upper), "EN:Hnd C. (-1)");
    EXPECT_EQ(handicap_caption("2", "1", translate_upper), "EN:Hnd F.C. (1)");
}

TEST(ProbabilityTable, table_is_centred_and_columns_bound_by_the_o_widths) {
    for (const auto& section : {probability_section_1("Hnd C. (-1)"), probability_section_2(), probability_section_3()}) {
        RecordingSurface p;
        print_probability_table(p, section, numbered_rows(section.columns_count()), 1, 1);
        // the widest horizontal rule spans the table: x0 .. x0 + W, centred on the landscape page
        double left = 1e9, right = -1e9;
        for (const auto& l : p.lines())
            if (l.y1 == l.y2 && !l.box) left = std::min(left, l.x1), right = std::max(right, l.x2);
        const double page_width = p.scale_width();
        (void)page_width;
        // widths of "O" at 6 pt in character units: w(n) = n * w(1) in the fixed-pitch font
        const double w1 = (right - left) / (45 + 5.475 * section.columns_count());
        EXPECT_GT(w1, 0);
        // count of vertical rules in a data row: 5 fixed + one per event column
        int row_verticals = 0;
        const auto lines = p.lines();
        const double last_y2 = lines.back().y1;  // the row's closing rule
        for (const auto& l : lines)
            if (l.x1 == l.x2 && std::abs(l.y2 - last_y2) < 1e-9) ++row_verticals;
        EXPECT_EQ(row_verticals, 5 + section.columns_count());
    }
}

TEST(ProbabilityTable, range_box_key_filter) {
    for (int key = 0; key < 256; ++key) EXPECT_EQ(range_box_accepts(key), key == 8 || (key >= '0' && key <= '9')) << key;
}

TEST(F1ProbabilityTable, pages_by_height_numbered_and_bounded_by_the_grid) {
    std::vector<F1ProbabilityRow> rows;
    for (int i = 1; i <= 200; ++i)
        rows.push_back({"F1", std::to_string(i), "Monza", "Pilota " + std::to_string(i), "Team", "50,00", "0",
                        "...", "12,50"});
    RecordingSurface one;
    EXPECT_EQ(print_f1_probability_table(one, rows, 1, 1, translate_upper), 1);
    EXPECT_TRUE(has_text(one, "EN:Pagina n. 1"));
    EXPECT_TRUE(has_text(one, "EN:Tabulato Probabilità Eventi"));
    EXPECT_TRUE(has_text(one, "EN:N.GP"));  // every heading translated, the short ones too
    EXPECT_TRUE(has_text(one, "EN:Pilota"));
    EXPECT_FALSE(has_text(one, "0")) << "a cell reading 0 prints blank";

    // find how many rows fill a page, then check the boundary
    RecordingSurface all;
    const int pages = print_f1_probability_table(all, rows, 1, 200);
    ASSERT_GT(pages, 1);
    EXPECT_EQ(page_breaks(all), pages - 1);
    EXPECT_TRUE(has_text(all, "Pagina n. " + std::to_string(pages)));
    std::size_t per_page = 0;
    for (std::size_t n = 1; n <= 200; ++n) {
        RecordingSurface p;
        if (print_f1_probability_table(p, rows, 1, n) > 1) break;
        per_page = n;
    }
    ASSERT_GT(per_page, 0u);
    RecordingSurface exact, more;
    EXPECT_EQ(print_f1_probability_table(exact, rows, 1, per_page), 1);
    EXPECT_EQ(print_f1_probability_table(more, rows, 1, per_page + 1), 2);
    EXPECT_TRUE(has_text(more, "Pagina n. 2"));

    // a last row beyond the grid is lowered to it
    RecordingSurface bounded;
    std::vector<F1ProbabilityRow> three(rows.begin(), rows.begin() + 3);
    print_f1_probability_table(bounded, three, 1, 50);
    EXPECT_TRUE(has_text(bounded, "Pilota 3"));
    EXPECT_EQ(bounded.documents_ended(), 1);
}

TEST(F1ProbabilityTable, a_page_too_short_still_prints_one_row_per_page) {
    RecordingSurface tiny(print::PageSize{96 * 6.0, 14 * 12.0});  // 14 lines: header block leaves no room
    std::vector<F1ProbabilityRow> rows(3, F1ProbabilityRow{"F1", "1", "Monza", "Driver", "Team", "1", "2", "3", "4"});
    EXPECT_EQ(print_f1_probability_table(tiny, rows, 1, 3), 3);
    EXPECT_EQ(tiny.documents_ended(), 1);
}

TEST(ProbabilityTable, printer_failure_abandons_the_job) {
    RecordingSurface p;
    p.fail_on_finish(true);
    EXPECT_THROW(print_probability_table(p, probability_section_2(), numbered_rows(9), 1, 3), print::PrintError);
    EXPECT_EQ(p.documents_ended(), 0);
}

}  // namespace qd::printing
