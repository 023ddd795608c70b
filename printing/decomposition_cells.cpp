#include "printing/decomposition_cells.h"

#include <utility>

#include "platform/runtime/text_format.h"
#include "printing/print_helpers.h"

namespace qd::printing {

PrintMetrics PrintMetrics::measure(print::PrintSurface& p) {
    PrintMetrics m;
    p.set_font_size(8);
    std::string blanks;
    for (int n = 1; n <= 200; ++n) {
        blanks.push_back(' ');
        m.widths[static_cast<std::size_t>(n)] = p.text_width(blanks);
    }
    m.h = p.text_height("A");
    return m;
}

void centra(print::PrintSurface& p, const std::string& text, double offset, double from, double to, double y) {
    centraincolonna(p, text, offset, from, to, y, LoneZero::Print);
}

double l_partite(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text) {
    p.set_font_size(8);
    const double bottom = y + 1.25 * m.h;
    p.line(x, y, x, bottom);
    p.line(x + m.W(30), y, x + m.W(30), bottom);
    centra(p, text, 0, x, x + m.W(30), y + 0.125 * m.h);
    return bottom;
}

double l_riga_a(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text1,
                const std::string& text2, DecompositionKindPrint kind) {
    p.set_font_size(8);
    const double bottom = y + 1.25 * m.h;
    const double top_text = y + 0.125 * m.h;
    if (kind == DecompositionKindPrint::Football) {
        for (int c : {0, 10, 15}) p.line(x + m.W(c), y, x + m.W(c), bottom);
        centra(p, text1, 0, x, x + m.W(10), top_text);
        centra(p, text2, 0, x + m.W(10), x + m.W(15), top_text);
    } else {
        for (int c : {0, 15}) p.line(x + m.W(c), y, x + m.W(c), bottom);
        centra(p, text2, 0, x, x + m.W(15), top_text);
    }
    return bottom;
}

namespace {

constexpr int kBoxRules[] = {0, 6, 13, 35, 45, 50, 57};

void box_rules(print::PrintSurface& p, const PrintMetrics& m, double x, double y) {
    const double bottom = y + 1.25 * m.h;
    for (int c : kBoxRules) p.line(x + m.W(c), y, x + m.W(c), bottom);
}

}  // namespace

double intestazione_scommessa(print::PrintSurface& p, const PrintMetrics& m, double x, double y,
                              const Translator& translate) {
    p.set_font_size(8);
    const double bottom = y + 1.25 * m.h;
    p.line(x, y, x + m.W(57), y);
    p.line(x, bottom, x + m.W(57), bottom);
    box_rules(p, m, x, y);
    const double t = y + 0.125 * m.h;
    struct Title {
        const char* text;
        bool translated;
        int from, to;
    };
    static constexpr Title titles[] = {{"Pal.", true, 0, 5},       {"Cod.", false, 0, 18},
                                       {"Partite", true, 15, 35},  {"Tipologia", true, 35, 45},
                                       {"Sel.", false, 45, 50},    {"Quota", true, 50, 57}};
    for (const Title& c : titles)
        centra(p, c.translated ? translate(c.text) : std::string(c.text), 0, x + m.W(c.from), x + m.W(c.to), t);
    return bottom;
}

double l_riga(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const BoxRowTexts& row) {
    p.set_font_size(8);
    box_rules(p, m, x, y);
    const double t = y + 0.125 * m.h;
    centra(p, row.schedule, 0, x + m.W(0), x + m.W(5), t);
    centra(p, row.code, 0, x + m.W(0), x + m.W(18), t);
    centra(p, row.match, 0, x + m.W(22), x + m.W(25), t);
    centra(p, row.bet_type, 0, x + m.W(40), x + m.W(40), t);
    centra(p, row.event, 0, x + m.W(45), x + m.W(50), t);
    centra(p, row.odds, 0, x + m.W(50), x + m.W(57), t);
    return y + 1.25 * m.h;
}

double l_riga_small(print::PrintSurface& p, const PrintMetrics& m, double x, double y, const std::string& text) {
    p.set_font_size(8);
    const double bottom = y + 1.25 * m.h;
    p.line(x + m.W(35), y, x + m.W(35), bottom);
    p.line(x + m.W(57), y, x + m.W(57), bottom);
    p.set_current_x(x + m.W(57) - m.W(1) / 2 - p.text_width(text));
    p.set_current_y(p.current_y() - 1.125 * m.h);
    p.print(text);
    return bottom;
}

void print_page_label(print::PrintSurface& p, const Translator& translate) {
    const std::string label = translate("Pagina n.") + rt::str(static_cast<long long>(p.page()));
    p.set_current_y(p.scale_height() - 2);
    p.set_current_x(p.scale_width() / 2 - p.text_width(label) / 2);
    p.print(label);
}

double controllo_finepag(print::PrintSurface& p, const PrintMetrics& m, int n, const Translator& translate) {
    const double needed = 1.25 * m.h + 1.25 * m.h * n + 10;
    if (p.scale_height() - needed > p.current_y()) return 0;
    p.new_page();
    intestazione_licenza(p, true, translate);
    p.set_font_size(10);
    const double below_header = p.current_y();
    print_page_label(p, translate);
    p.set_current_y(below_header);
    p.set_font_size(14);
    const std::string title = translate("Sviluppo Scommesse");
    p.set_current_x(p.scale_width() / 2 - p.text_width(title) / 2);
    p.print(title);
    p.print();
    p.set_font_size(8);
    return p.current_y();
}

void ordina_SCOMMESSA(std::vector<BetRow>& rows, std::int64_t low, std::int64_t high) {
    if (low < 0 || high >= static_cast<std::int64_t>(rows.size())) return;
    if (low >= high) return;
    const std::int64_t sum = low + high;
    std::int64_t mid = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
    if ((sum % 2) != 0 && (mid % 2) != 0) ++mid;  // halves to the even row
    const std::int16_t pivot = rows[static_cast<std::size_t>(mid)].event_code;
    std::int64_t i = low, j = high;
    while (i <= j) {
        while (i < high && rows[static_cast<std::size_t>(i)].event_code > pivot) ++i;
        while (j > low && pivot > rows[static_cast<std::size_t>(j)].event_code) --j;
        if (i <= j) {
            std::swap(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    }
    if (low < j) ordina_SCOMMESSA(rows, low, j);
    if (i < high) ordina_SCOMMESSA(rows, i, high);
}

std::string event_code_text(std::int16_t code) {
    if (code == -1 || code == 0) return "...";
    return rt::format_number(code, "0000");
}

}  // namespace qd::printing
