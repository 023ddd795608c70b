/*
 * Builds three table sections and prints a range of matches under one of them. A section's event
 * codes fix the number of event columns, and its captions say which columns they span.
 * working_table_rows turns a recordset into a function that yields one row per position, with
 * values in the order of the codes it was given; print_probability_table calls such a function row
 * by row. Its lambdas share y, x0, h and the width table w, which page_start must fill before a
 * row is drawn.
 */
#include "printing/probability_table.h"

#include <array>

#include "platform/runtime/text_format.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

namespace {

// Gives each caption a single column of its own, numbered from 1: the third one gets first_column
// and last_column 3. All start untranslated.
std::vector<HeaderCaption> plain_columns(const std::vector<const char*>& captions) {
    std::vector<HeaderCaption> out;
    int k = 0;
    for (const char* c : captions) {
        ++k;
        out.push_back({c, false, k, k});
    }
    return out;
}

// Both ends are included, so codes(31, 39) gives nine entries.
std::vector<int> codes(int first, int last) {
    std::vector<int> out;
    for (int c = first; c <= last; ++c) out.push_back(c);
    return out;
}

}  // namespace

// Any side other than "1", even an empty one, takes the second caption. The result is already
// translated, so section 1 stores it with translated false.
std::string handicap_caption(const std::string& side, const std::string& value, const Translator& translate) {
    return translate(side == "1" ? "Hnd C." : "Hnd F.C.") + " (" + value + ")";
}

// Codes, groups and columns must stay in step: codes 3 to 30 make 28 columns, column k reads field
// k + 2, and the groups cover 1 to 28 without a gap.
ProbabilitySection probability_section_1(const std::string& handicap) {
    ProbabilitySection s;
    s.title = "Tabulato Probabilità Eventi - Sezione 1";
    s.event_codes = codes(3, 30);
    s.groups = {{"Ris. Finale", true, 1, 3},       {"Ris. 1° Tempo", true, 4, 6}, {handicap, false, 7, 9},
                {"Doppia Chance", true, 10, 12},   {"Segna", true, 13, 14},       {"Non Segna", true, 15, 16},
                {"GG/NG", false, 17, 18},          {"Prev. Somma Gol", true, 19, 26},
                {"Under/Over", false, 27, 28}};
    s.columns = plain_columns({"1", "X", "2", "P1", "PX", "P2", "H1", "HX", "H2", "1X", "12", "2X", "A", "B",
                               "A", "B", "GG", "NG", "0/1G", "2G", "2/3G", "3G+", "0/3G", "4G+", "Pari", "Disp",
                               "Under", "Over"});
    // Indexes count from 0, so these are columns 25 and 26, "Pari" and "Disp", the only words here
    // that go through the translator.
    s.columns[24].translated = s.columns[25].translated = true;
    return s;
}

ProbabilitySection probability_section_2() {
    ProbabilitySection s;
    s.title = "Tabulato Probabilità Eventi - Sezione 2";
    s.event_codes = codes(31, 39);
    s.groups = {{"Probabilità Ris. Parziale/Finale (45°/90°)", true, 1, 9}};
    s.columns = plain_columns({"1/1", "1/X", "1/2", "X/1", "X/X", "X/2", "2/1", "2/X", "2/2"});
    return s;
}

ProbabilitySection probability_section_3() {
    ProbabilitySection s;
    s.title = "Tabulato Probabilità Eventi - Sezione 3";
    s.event_codes = codes(40, 65);
    s.groups = {{"Probabilità Risultato Esatto (90°)", true, 1, 26}};
    s.columns = plain_columns({"1-0", "2-0", "2-1", "3-0", "3-1", "3-2", "4-0", "4-1", "4-2", "4-3", "0-1", "0-2",
                               "1-2", "0-3", "1-3", "2-3", "0-4", "1-4", "2-4", "3-4", "0-0", "1-1", "2-2", "3-3",
                               "4-4", "A"});
    // Only the two captions move; the rules between the cells stay at 10, 13 and 45 widths.
    s.serie_to = 6;
    s.partite_from = 9;
    return s;
}

std::size_t probability_table_pages(std::size_t rows) {
    // Rounds up, so 48 rows take one page and 49 take two; no rows still count as one page, as the
    // printing opens a page before its first row.
    return rows == 0 ? 1 : (rows + probability_rows_per_page - 1) / probability_rows_per_page;
}

std::string probability_cell_text(const std::optional<float>& value) {
    return value ? rt::cstr(*value) : std::string();
}

std::string probability_team_text(const std::optional<std::string>& team) { return team.value_or(std::string()); }

ProbabilityRowSource working_table_rows(db::Recordset& rs, std::vector<std::string> labels, std::vector<int> days,
                                        std::vector<int> event_codes) {
    // The recordset is held by reference and must outlive the returned function; labels, days and
    // codes are moved into it. Each call moves the recordset's current position.
    return [&rs, labels = std::move(labels), days = std::move(days),
            codes = std::move(event_codes)](std::size_t position) {
        rs.set_absolute_position(static_cast<std::int64_t>(position));
        ProbabilityRow row;
        const auto text = [&](const char* name) -> std::optional<std::string> {
            const auto v = rs.value(name);
            // Null stays apart from an empty text, so the printing can skip the cell.
            if (v.is_null()) return std::nullopt;
            return v.to_text();
        };
        row.home = text("1");
        row.away = text("2");
        const auto number = rs.value("171").to_int();
        // A number outside a list leaves the defaults, an empty label or day 0, and each list is
        // checked against its own length.
        if (number >= 0 && static_cast<std::size_t>(number) < labels.size()) row.league_label = labels[number];
        if (number >= 0 && static_cast<std::size_t>(number) < days.size()) row.match_day = days[number];
        for (int code : codes) {
            const auto v = rs.value(std::to_string(code));
            // A Null still takes its place in the list; dropping it would shift the later
            // percentages one column to the left.
            row.values.push_back(v.is_null() ? std::nullopt : std::optional<float>(static_cast<float>(v.to_double())));
        }
        return row;
    };
}

bool range_box_accepts(int key_code) { return key_code == 8 || (key_code >= 48 && key_code <= 57); }

void print_probability_table(print::PrintSurface& p, const ProbabilitySection& section,
                             const ProbabilityRowSource& rows, std::size_t first, std::size_t last,
                             const Translator& translate) {
    print::PrintJob job(p);
    const int n = section.columns_count();
    p.set_orientation(print::Orientation::Landscape);
    p.set_font_name("courier");
    p.set_font_size(6);
    p.set_scale_mode(print::ScaleMode::Characters);

    // w[i] is the width of i letters "O" and w[0] stays 0, so column positions can be given in
    // letter widths.
    std::array<double, 201> w{};
    double h = 0, x0 = 0, width = 0, y = 0;
    auto text_of = [&](const HeaderCaption& c) { return c.translated ? translate(c.text) : c.text; };
    // The rule is 1.5 h tall, exactly the step from one row to the next, so the pieces join into
    // an unbroken line.
    auto vrule = [&](double x) { p.line(x, y - h / 4, x, y + 1.25 * h); };
    auto centred_on_page = [&](const std::string& text) {
        p.set_current_y(y);
        p.set_current_x(p.scale_width() / 2 - p.text_width(text) / 2);
        p.print(text);
    };
    // Right edge of event column k, with k = 0 the left edge of the first one. Column k therefore
    // spans event_x(k - 1) to event_x(k), and a group ends at event_x(last_column).
    auto event_x = [&](int k) { return x0 + w[45] + probability_column_factor * (k == 0 ? 0.0 : w[k]); };

    auto page_start = [&] {
        intestazione_licenza(p, false, translate);
        p.set_current_y(p.current_y() - 3);
        // The widths in w and the height h are measured at size 6, the size the rows print in, so
        // this must come before the titles switch to 12 and 10.
        p.set_font_size(6);
        p.set_scale_mode(print::ScaleMode::Characters);
        std::string run;
        for (int i = 1; i <= 200; ++i) {
            run += 'O';
            w[i] = p.text_width(run);
        }
        h = 0.85 * p.text_height("O");
        // The fixed cells take 45 letter widths and each event column 5.475: section 1 with 28
        // columns comes to 45 + 153.3 = 198.3 widths.
        width = w[45] + probability_column_factor * w[n];
        x0 = p.scale_width() / 2 - width / 2;
        y = p.current_y() + 2;
        p.set_font_size(12);
        centred_on_page(translate(section.title));
        p.set_font_size(10);
        p.set_font_bold(false);
        p.set_font_underline(true);
        y += 1;
        centred_on_page(translate("(Valori espressi in percentuale)"));
        p.set_font_underline(false);
        p.set_font_bold(true);
        y += 2;
        p.set_font_size(6);

        // header row 1: groups
        p.line(x0, y - h / 4, x0 + width, y - h / 4);
        for (double x : {x0, x0 + w[10], x0 + w[13], x0 + w[45]}) vrule(x);
        centraincolonna(p, translate("SERIE"), 0, x0, x0 + w[section.serie_to], y);
        centraincolonna(p, "GR", 0, x0 + w[10], x0 + w[13], y);
        centraincolonna(p, translate("PARTITE"), 0, x0 + w[section.partite_from], x0 + w[45], y);
        for (const auto& g : section.groups) {
            vrule(event_x(g.last_column));
            centraincolonna(p, text_of(g), 0, event_x(g.first_column - 1), event_x(g.last_column), y);
        }
        y += 1.5 * h;
        // header row 2: columns
        p.line(x0 + w[13], y - h / 4, x0 + width, y - h / 4);
        // The extra rule at 29 splits the match cell into its two teams; the group row above
        // leaves it whole.
        for (double x : {x0, x0 + w[10], x0 + w[13], x0 + w[45], x0 + w[29]}) vrule(x);
        centraincolonna(p, translate("SQUADRE A"), 0, x0 + w[13], x0 + w[29], y);
        centraincolonna(p, translate("SQUADRE B"), 0, x0 + w[29], x0 + w[45], y);
        for (const auto& c : section.columns) {
            vrule(event_x(c.last_column));
            centraincolonna(p, text_of(c), 0, event_x(c.first_column - 1), event_x(c.last_column), y);
        }
        y += 1.5 * h;
        p.set_font_bold(false);
        p.line(x0, y - h / 4, x0 + width, y - h / 4);
    };

    auto print_row = [&](const ProbabilityRow& row) {
        vrule(x0);
        vrule(x0 + w[10]);
        centraincolonna(p, row.league_label, 0, x0, x0 + w[10], y);
        vrule(x0 + w[13]);
        centraincolonna(p, std::to_string(row.match_day), 0, x0 + w[10], x0 + w[13], y);
        vrule(x0 + w[29]);
        if (row.home) centraincolonna(p, probability_team_text(row.home), 0, x0 + w[13], x0 + w[29], y);
        vrule(x0 + w[45]);
        if (row.away) centraincolonna(p, probability_team_text(row.away), 0, x0 + w[29], x0 + w[45], y);
        double x = x0 + w[45];
        const double step = probability_column_factor * w[1];
        for (int k = 0; k < n; ++k) {
            vrule(x + step);
            // A row with fewer values than columns gets empty cells at its end, while their rules
            // are still drawn.
            const auto value = k < static_cast<int>(row.values.size()) ? row.values[k] : std::nullopt;
            if (value) centraincolonna(p, probability_cell_text(value), 0, x, x + step, y);
            x += step;
        }
        p.line(x0, y + 1.25 * h, x0 + width, y + 1.25 * h);
        y += 1.5 * h;
    };

    page_start();
    std::size_t on_page = 0;
    for (std::size_t position = first; position <= last; ++position) {
        // Tested before a row is printed, so a range of exactly 48 rows leaves no empty page
        // behind it.
        if (on_page >= probability_rows_per_page) {
            p.new_page();
            page_start();
            on_page = 0;
        }
        // Positions count from 1 here but from 0 in the row source; first = 0 would wrap around to
        // a huge position.
        print_row(rows(position - 1));
        ++on_page;
    }
    job.end_doc();
}

}  // namespace qd::printing
