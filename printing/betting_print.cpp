/*
 * Prepares the rows of one bet and draws them as ruled boxes on a print surface. A caller measures
 * BoxMetrics once, gathers the bet's rows, sorts them by code, then draws the heading and one row
 * after another. The heading and row functions return the height at which the next row starts, so
 * the caller chains them through y. Column edges are counted in blanks and turned into positions
 * through the measured widths, so the heading, the rows and the vertical rules agree only while
 * they use the same blank counts. Row tables and bet numbers count from 1.
 */
#include "printing/betting_print.h"

#include <cmath>
#include <utility>

#include "betting/amounts.h"
#include "betting/event_catalogue.h"
#include "betting/listed_wins.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

// Leaves the printer at 8 points, so a caller that wants another size must set it again
// afterwards. The widths hold only for the surface they were measured on.
BoxMetrics BoxMetrics::measure(print::PrintSurface& p) {
    BoxMetrics m;
    p.set_font_size(8);
    std::string blanks;
    // The string grows by one blank per turn, so w[n] is the width of exactly n blanks. w[0] keeps
    // its initial 0.
    for (std::size_t n = 1; n < m.w.size(); ++n) {
        blanks.push_back(' ');
        m.w[n] = p.text_width(blanks);
    }
    m.h = p.text_height("A");
    return m;
}

void ordina_SCOMMESSA(BetRowTable& rows, std::int64_t l, std::int64_t r) {
    // Ends the recursion and also covers an empty table: with no matches the callers pass l = 1
    // and r = 0. A range that reaches outside the table is left unsorted.
    if (l >= r || r >= static_cast<std::int64_t>(rows.size()) || l < 0) return;
    std::int64_t i = l, j = r;
    // Half to even means that rows 1 to 4 give 2.5 and take row 2, while rows 2 to 5 give 3.5 and
    // take row 4. The choice decides the final order of rows with equal codes, so another rounding
    // could change the printed order.
    const auto mid = static_cast<std::int64_t>(rt::round_half_even((static_cast<double>(l) + r) / 2));
    // The code is copied because the swaps below may move the middle row elsewhere.
    const int pivot = rows[static_cast<std::size_t>(mid)].code;
    // Codes 5, 9, 7 show the passes: the pivot is 9, rows 1 and 2 are swapped to 9, 5, 7, then
    // rows 2 and 3 are sorted to give 9, 7, 5. Read from the end this is 5, 7, 9.
    while (i <= j) {
        while (i < r && rows[static_cast<std::size_t>(i)].code > pivot) ++i;
        while (j > l && pivot > rows[static_cast<std::size_t>(j)].code) --j;
        // Rows equal to the pivot stop both scans and are swapped too, so the sort does not keep
        // their order. Stepping both indexes after a swap guarantees that the loop ends.
        if (i <= j) {
            std::swap(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    }
    if (l < j) ordina_SCOMMESSA(rows, l, j);
    if (i < r) ordina_SCOMMESSA(rows, i, r);
}

// Code 42 becomes "0042". The dots mirror schedule_code, which turns "..." into -1.
std::string code_text(int code) { return code == -1 ? std::string("...") : rt::format_number(code, "0000"); }

std::string driver_name(std::string_view driver_text) {
    const auto at = driver_text.find(" - ");
    return std::string(at == std::string_view::npos ? driver_text : driver_text.substr(0, at));
}

namespace {

// Code text that cannot be read as a number gives 0, which differs from the -1 of a match without
// a code: sorted highest first, the -1 rows come after the 0 rows.
int schedule_code(const std::string& code) {
    if (code == "...") return -1;
    double v = 0;
    try {
        v = rt::val(code);
    } catch (const std::exception&) {
    }
    return static_cast<int>(v);
}

std::string piece(const std::string& text, std::size_t from, std::size_t count) {
    // substr throws when it starts beyond the end of the text, so a list text shorter than
    // expected gives empty pieces instead.
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

}  // namespace

// The bet's codes and odds come as two strings of fixed-width fields, one field per match in the
// order of bets.matches. The rows keep that order; ordina_SCOMMESSA is a separate step for the
// caller.
BetRowTable gather_bet_rows(const betting::GeneratedBetList& bets, std::size_t i, RowTexts texts,
                            const Translator& translate) {
    const std::size_t n = bets.matches.size();
    BetRowTable rows(n + 1);
    // A bet number outside the list still gives n + 1 rows, all of them empty, so callers can
    // index the table as usual.
    if (i < 1 || i > bets.size()) return rows;
    const std::string codes = bets.bet_event_codes(i - 1);
    const std::string odds = bets.bet_odds_texts(i - 1);
    for (std::size_t j = 1; j <= n; ++j) {
        const betting::MatchInPlay& match = bets.matches[j - 1];
        BetRow& row = rows[j];
        // Fields are cut by position: for match 3 the odds are the 6 characters from offset 12 and
        // the code is the 2 characters from offset 4.
        row.odds = piece(odds, 6 * j - 6, 6);
        const int e = static_cast<int>(rt::val(piece(codes, 2 * j - 2, 2)));
        switch (texts) {
        case RowTexts::Football:
            // The event's type and value in the printout's language.
            row.type = translate(std::string(betting::EventCatalogue::type_text(e)));
            row.value = translate(std::string(betting::EventCatalogue::value_text(e)));
            row.schedule = match.schedule;
            break;
        case RowTexts::F1Short:
            row.value = translate(std::string(betting::EventCatalogue::f1_short_text(e)));
            break;
        case RowTexts::F1Full: {
            const std::string_view v = betting::EventCatalogue::f1_value_text(e);
            // An event without a Formula 1 text stays empty and is not passed to the translator.
            row.value = v.empty() ? std::string() : translate(std::string(v));
            row.type = row.value;
            break;
        }
        }
        row.match = match.name;
        row.home = match.home;
        row.away = match.away;
        row.code = schedule_code(match.code);
    }
    return rows;
}

StakeAndWin bet_stake_and_win(const betting::GeneratedBetList& bets, std::size_t i, std::string_view unit_stake_text,
                              std::string_view bonus_text) {
    StakeAndWin r;
    // bet_stakes has an unused element 0, so a size of 1 or less means that no stakes of its own
    // are stored. Bet i is element i here, while bet_total_odds below holds it at i - 1.
    if (bets.bet_stakes.size() > 1 && i < bets.bet_stakes.size()) {
        r.stake = bets.bet_stakes[i];
        r.stake_text = rt::amount_text(r.stake);
    } else {
        r.stake_text = std::string(unit_stake_text);
        r.stake = betting::read_cents(unit_stake_text);
    }
    // A bet number outside the odds list leaves the odds at a default Cents value, and the win is
    // still computed from it.
    const rt::Cents odds = i >= 1 && i <= bets.bet_total_odds.size() ? bets.bet_total_odds[i - 1] : rt::Cents();
    r.win = betting::bet_win(r.stake, odds, betting::read_cents(bonus_text));
    r.win_text = rt::amount_text(r.win);
    return r;
}

std::string total_odds_text(rt::Cents total_odds) { return rt::amount_text(total_odds); }

void allinea_sx(print::PrintSurface& p, const std::string& text, double right, double y) {
    // The padding is given in points, and dividing by the horizontal point scale turns it into the
    // surface's own units. The cell is widened by that much on the right so that its padding falls
    // beyond the wanted end of the text.
    const double pad = print::kCellPaddingPoints / p.point_scale_x();
    print::print_in_cell(p, text, 0, right + pad, y, print::CellAlign::Right, right);
}

void allinea_sx(print::PrintSurface& p, const std::string& text, TextCell cell, double right, double y) {
    print::print_in_cell(p, text, cell.left, cell.right, y, print::CellAlign::Right, right);
}

void centre_text(print::PrintSurface& p, const std::string& text, double from, double to, double y) {
    print::print_in_cell(p, text, from, to, y);
}

namespace {

// Draws the vertical rules of a single row only. Rows stacked without a gap join them into
// continuous lines, and the horizontal lines are left to the callers. These blank counts must
// match the cell edges used by the heading and by l_riga.
void column_rules(print::PrintSurface& p, const BoxMetrics& m, BoxStyle style, double x0, double y0) {
    static constexpr int football[] = {0, 6, 13, 35, 45, 50, 57};
    static constexpr int f1[] = {0, 5, 35, 50, 57};
    static constexpr int f1l[] = {0, 5, 32, 50, 57};
    auto draw = [&](auto const& cols) {
        for (int c : cols) {
            const double x = x0 + (c == 0 ? 0.0 : m.w[static_cast<std::size_t>(c)]);
            p.line(x, y0, x, y0 + m.row());
        }
    };
    switch (style) {
    case BoxStyle::Football: draw(football); break;
    case BoxStyle::F1Betting: draw(f1); break;
    case BoxStyle::F1Decomposition: draw(f1l); break;
    }
}

double at(const BoxMetrics& m, double x0, int n) { return x0 + (n == 0 ? 0.0 : m.w[static_cast<std::size_t>(n)]); }

// Text made only of blanks gives an empty string. The early return matters because the substr
// below would otherwise start at npos.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

double intestazione_scommessa(print::PrintSurface& p, const BoxMetrics& m, BoxStyle style, double x0, double y0,
                              const Translator& t) {
    p.set_font_size(8);
    // A row is 1.25 h tall and the text h, so 0.125 h stays free above and below it.
    const double ty = y0 + 0.125 * m.h;
    if (style == BoxStyle::F1Decomposition) {
        p.line(x0, y0, at(m, x0, 57), y0);
        p.line(x0, y0 + m.row(), at(m, x0, 57), y0 + m.row());
        column_rules(p, m, style, x0, y0);
        centre_text(p, t("Cod."), x0, at(m, x0, 5), ty);
        centre_text(p, t("Piloti"), at(m, x0, 5), at(m, x0, 32), ty);
        centre_text(p, t("Evento"), at(m, x0, 32), at(m, x0, 50), ty);
        centre_text(p, t("Quota"), at(m, x0, 50), at(m, x0, 57), ty);
        return y0 + m.row();
    }
    p.line(x0, y0, at(m, x0, 57), y0);
    p.line(x0, y0 + m.row(), at(m, x0, 57), y0 + m.row());
    column_rules(p, m, style, x0, y0);
    if (style == BoxStyle::Football) {
        // The first pair of positions sets the middle of the text, and TextCell gives the ruled
        // column it has to fit. "Cod." is centred between 0 and 18 blanks, so around blank 9,
        // inside the column from 6 to 13.
        centraincolonna(p, t("Pal."), 0, x0, at(m, x0, 5), ty, TextCell{x0, at(m, x0, 6)});
        centraincolonna(p, t("Cod."), 0, x0, at(m, x0, 18), ty, TextCell{at(m, x0, 6), at(m, x0, 13)});
        centraincolonna(p, t("Partite"), 0, at(m, x0, 15), at(m, x0, 35), ty, TextCell{at(m, x0, 13), at(m, x0, 35)});
        centraincolonna(p, t("Tipologia"), 0, at(m, x0, 35), at(m, x0, 45), ty);
        centraincolonna(p, t("Sel."), 0, at(m, x0, 45), at(m, x0, 50), ty);
        centraincolonna(p, t("Quota"), 0, at(m, x0, 50), at(m, x0, 57), ty);
    } else {
        centraincolonna(p, t("Cod."), 0, x0, at(m, x0, 5), ty);
        centraincolonna(p, t("Pilota"), 0, at(m, x0, 5), at(m, x0, 35), ty);
        centraincolonna(p, t("Evento"), 0, at(m, x0, 35), at(m, x0, 50), ty);
        centraincolonna(p, t("Quota"), 0, at(m, x0, 50), at(m, x0, 57), ty);
    }
    return y0 + m.row();
}

double l_riga(print::PrintSurface& p, const BoxMetrics& m, BoxStyle style, double x0, double y0, const BetRow& row,
              LoneZero zero) {
    p.set_font_size(8);
    // Only the vertical rules are drawn here, so the caller must close the box with a horizontal
    // line at the y returned for the last row.
    column_rules(p, m, style, x0, y0);
    const double ty = y0 + 0.125 * m.h;
    // A decomposition row whose code could not be read carries its printed
    // text in the (otherwise unused) schedule field.
    const std::string code =
        style == BoxStyle::F1Decomposition && !row.schedule.empty() ? row.schedule : code_text(row.code);
    switch (style) {
    case BoxStyle::Football:
        centraincolonna(p, row.schedule, 0, x0, at(m, x0, 5), ty, TextCell{x0, at(m, x0, 6)}, zero);
        centraincolonna(p, code, 0, x0, at(m, x0, 18), ty, TextCell{at(m, x0, 6), at(m, x0, 13)}, zero);
        centraincolonna(p, row.match, 0, at(m, x0, 22), at(m, x0, 25), ty, TextCell{at(m, x0, 13), at(m, x0, 35)}, zero);
        // Both positions are the same, so the range is just a point: the type is centred on blank
        // 40, the middle of the column from 35 to 45.
        centraincolonna(p, row.type, 0, at(m, x0, 40), at(m, x0, 40), ty, TextCell{at(m, x0, 35), at(m, x0, 45)}, zero);
        centraincolonna(p, row.value, 0, at(m, x0, 45), at(m, x0, 50), ty, zero);
        centraincolonna(p, row.odds, 0, at(m, x0, 50), at(m, x0, 57), ty, zero);
        break;
    case BoxStyle::F1Betting:
        centraincolonna(p, code, 0, x0, at(m, x0, 5), ty);
        // A text such as "Driver - Team" prints as "Driver". The decomposition style below prints
        // the whole text, with its outer blanks removed.
        centraincolonna(p, driver_name(row.match), 0, at(m, x0, 5), at(m, x0, 35), ty);
        centraincolonna(p, row.value, 0, at(m, x0, 35), at(m, x0, 50), ty);
        centraincolonna(p, row.odds, 0, at(m, x0, 50), at(m, x0, 57), ty);
        break;
    case BoxStyle::F1Decomposition:
        centre_text(p, trimmed(code), x0, at(m, x0, 5), ty);
        centre_text(p, trimmed(row.match), at(m, x0, 5), at(m, x0, 32), ty);
        centre_text(p, trimmed(row.value), at(m, x0, 32), at(m, x0, 50), ty);
        centre_text(p, trimmed(row.odds), at(m, x0, 50), at(m, x0, 57), ty);
        break;
    }
    return y0 + m.row();
}

double l_riga_small(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& text) {
    p.set_font_size(8);
    p.line(at(m, x0, 35), y0, at(m, x0, 35), y0 + m.row());
    p.line(at(m, x0, 57), y0, at(m, x0, 57), y0 + m.row());
    // The row is 1.25 h, so this height equals y0 + 0.125 h, the same line as in the other rows.
    // The text ends half a blank before the right rule.
    print::print_in_cell(p, text, at(m, x0, 35), at(m, x0, 57), y0 + m.row() - 1.125 * m.h, print::CellAlign::Right,
                         at(m, x0, 57) - m.w[1] / 2);
    return y0 + m.row();
}

double l_partite(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& text,
                 bool f1, LoneZero zero) {
    p.set_font_size(8);
    // Draws the two side rules only; the lines above the first and below the last row belong to
    // the caller.
    p.line(x0, y0, x0, y0 + m.row());
    p.line(at(m, x0, 30), y0, at(m, x0, 30), y0 + m.row());
    centraincolonna(p, f1 ? driver_name(text) : text, 0, x0, at(m, x0, 30), y0 + 0.125 * m.h, zero);
    return y0 + m.row();
}

double l_riga_a(print::PrintSurface& p, const BoxMetrics& m, double x0, double y0, const std::string& first,
                const std::string& second, LoneZero zero) {
    p.set_font_size(8);
    // The rules make a cell of 10 blanks and one of 5, a row 15 blanks wide in all, which is the
    // width the caller's closing lines must have.
    for (int c : {0, 10, 15}) p.line(at(m, x0, c), y0, at(m, x0, c), y0 + m.row());
    const double ty = y0 + 0.125 * m.h;
    centraincolonna(p, first, 0, x0, at(m, x0, 10), ty, zero);
    centraincolonna(p, second, 0, at(m, x0, 10), at(m, x0, 15), ty, zero);
    return y0 + m.row();
}

}  // namespace qd::printing
