/*
 * Prints the betting windows' documents: the development with one box per bet, the summary with
 * its figures and match blocks, and the link conditions. riepilogo_sc lays out what plan_summary
 * prepared, then either hands a single bet to sviluppo on the same page or prints the blocks in
 * bands of three, followed by stampa_andlink_sc for filtered bets. Positions are carried partly in
 * local y and x variables and partly in the printer's current position, so the order of printing,
 * font changes and position updates matters. Matches are ordered by sorting rows that carry their
 * position as text.
 */
#include "printing/betting_printouts.h"

#include <algorithm>

#include "betting/event_catalogue.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

namespace {

// A title centred across the page at the current height, then one empty line.
void centred_title(print::PrintSurface& p, const std::string& title) {
    // The width is measured in the current font, so the caller must set the title's size before
    // the call.
    p.set_current_x(p.scale_width() / 2 - p.text_width(title) / 2);
    p.print(title);
    p.print();
}

// The window's figures arrive as text, and one that cannot be read counts as 0 instead of stopping
// the printout.
double number_of(const std::string& text) {
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// An amount with its sign; "..." (and no sign) for a figure the window left empty.
std::string amount_or_dots(const std::string& amount) { return amount.empty() ? std::string("...") : "€ " + amount; }
std::string figure_or_dots(const std::string& figure) { return figure.empty() ? std::string("...") : figure; }

}  // namespace

// ---- development -------------------------------------------------------------------

std::int64_t sviluppo(print::PrintSurface& p, const DevelopmentInput& in, bool continues_summary,
                      const Translator& t) {
    // The list must be present: it is dereferenced without a test, and riepilogo_sc returns before
    // this call when it has none.
    const betting::GeneratedBetList& bets = *in.bets;
    const bool football = in.window == BettingWindow::Football;
    const BoxStyle style = football ? BoxStyle::Football : BoxStyle::F1Betting;
    const RowTexts texts = football ? RowTexts::Football : RowTexts::F1Short;
    const auto n = static_cast<double>(bets.matches.size());

    // When the development continues a summary, the page and its header already exist, so only the
    // title is added below what is printed.
    if (!continues_summary) intestazione_licenza(p, true, t);
    p.set_font_size(14);
    std::string title;
    if (football && !in.system_name.empty())
        title = t("Sistema:") + " " + in.system_name + " - " + t(continues_summary ? "Sviluppo Scommessa" : "Sviluppo Scommesse");
    else
        title = t(continues_summary ? "Sviluppo Scommessa" : "Sviluppo Scommesse");
    centred_title(p, title);
    // Measuring changes the font to 8 points, so it comes after the title, which is printed at 14.
    const BoxMetrics m = BoxMetrics::measure(p);
    const double M = 1;
    const double offset = football ? M : 0;
    double y = p.current_y();
    double top = y;
    std::int64_t count = 0;
    const auto total = static_cast<std::int64_t>(bets.size());
    // The requested range is cut to the bets that exist. When nothing is left, as for first = 5
    // with 3 bets, the header and title still print, the loop does not run and the result is 0.
    const std::int64_t first = std::max<std::int64_t>(in.first, 1);
    const std::int64_t last = std::min<std::int64_t>(in.last, total);
    const std::string heading_word = t("Scommessa n.");
    const std::string amount_word = t("   -   Importo €");
    const std::string odds_word = t("Quota Tot.");
    const std::string win_word = t("Vincita €");

    for (std::int64_t i = first; i <= last; ++i) {
        ++count;
        const auto bet = static_cast<std::size_t>(i);
        const StakeAndWin sw = bet_stake_and_win(bets, bet, in.unit_stake_text, in.bonus_text);
        const std::string heading = heading_word + " " + std::to_string(i) + amount_word + " " + sw.stake_text;
        // The side follows the number of bets printed so far and not the bet's own number. A range
        // from 4 to 6 therefore puts 4 on the left, 5 beside it and 6 on the left below.
        const bool left = count % 2 == 1;
        // A box is 57 blanks wide and the right one starts 60 blanks after the left, which leaves
        // 3 blanks between them.
        const double x = left ? M : M + m.w[60];
        if (left) {
            p.set_current_y(y);
            // Tested for the left box only, since the right one has the same number of rows and
            // shares its top. With 10 matches and a row height of 1.25 the test asks for 1.25 +
            // 12.5 + 5 = 18.75 units below y.
            if (p.scale_height() - (m.row() + m.row() * n + 5) <= y) {
                p.new_page();
                intestazione_licenza(p, true, t);
                p.set_font_size(14);
                centred_title(p, t("Sviluppo Scommesse"));
                p.set_font_size(8);
                y = p.current_y();
            }
            top = y;
        } else {
            // The left box has moved y down to its own foot, so the right one goes back to the
            // shared top.
            y = top;
        }
        p.set_font_size(12);
        centraincolonna(p, heading, offset, x, x + m.w[57], top);
        // The box starts where printing the heading left the printer, so the heading must come
        // first.
        y = intestazione_scommessa(p, m, style, x, p.current_y(), t);

        BetRowTable rows = gather_bet_rows(bets, bet, texts, t);
        const auto rn = static_cast<std::int64_t>(rows.size()) - 1;
        ordina_SCOMMESSA(rows, 1, rn);
        // The sort puts the highest code first, so reading from the end prints ascending codes,
        // with matches that have no schedule code at the top.
        for (std::int64_t r = rn; r >= 1; --r) y = l_riga(p, m, style, x, y, rows[static_cast<std::size_t>(r)]);

        const double E = x + m.w[57];
        const double S = x + m.w[35];
        p.line(x, y, E, y);
        p.set_font_size(8);
        // Half a text height separates the bet's rows from the small box with total odds and win,
        // which spans only the columns from 35 to 57 blanks.
        y += m.h / 2;
        p.line(S, y, E, y);
        y = l_riga_small(p, m, x, y, odds_word + " " + total_odds_text(bets.bet_total_odds[bet - 1]));
        p.line(S, y, E, y);
        y = l_riga_small(p, m, x, y, win_word + " " + sw.win_text);
        p.line(S, y, E, y);
        // Only a right box ends a pair, so the gap to the next pair is added here. After a left
        // box y is reset to top anyway.
        if (!left) {
            p.set_font_size(8);
            y += 3;
        }
    }
    return count;
}

// ---- blocks -------------------------------------------------------------------------

double print_match_block(print::PrintSurface& p, const BoxMetrics& m, const BlockInput& block, int most_events,
                         double x, double y, MatchDateLookup* dates, const Translator& t) {
    p.set_font_size(8);
    const double r = m.row();
    // Four fixed rows (label, date, match, captions) come before the event rows. The height
    // depends on most_events and not on this match's own events, so the blocks of a band end
    // level: with 3 events at most, each is 7 rows tall. most_events must not be lower than the
    // number of events printed here.
    const double bottom = y + (most_events + 4) * r;
    const double right = x + m.w[30], mid = x + m.w[15];
    for (int j = 0; j <= 4; ++j) p.line(x, y + j * r, right, y + j * r);
    p.line(x, bottom, right, bottom);
    p.line(x, y, x, bottom);
    // The middle rule starts at the caption row, because the three rows above it use the full
    // width.
    p.line(mid, y + 3 * r, mid, bottom);
    p.line(right, y, right, bottom);
    const double dy = 0.125 * m.h;
    centraincolonna(p, block.label, 0, x, right, y + dy);
    std::string date;
    // A known archive row takes precedence over any search by label. Without one, the label
    // decides between the cup and the league lookup, and without a lookup object the date cell
    // gets an empty text.
    if (dates != nullptr)
        date = block.row ? dates->match_date(*block.row)
                         : is_cup_label(block.label) ? dates->cup_date(block.label, block.match)
                                                     : dates->league_date(block.label, block.match);
    centraincolonna(p, date, 0, x, right, y + r + dy);
    centraincolonna(p, block.match, 0, x, right, y + 2 * r + dy);
    centraincolonna(p, t("Tipologia"), 0, x, mid, y + 3 * r + dy);
    centraincolonna(p, t("Evento"), 0, mid, right, y + 3 * r + dy);
    // At most 10 events are printed, and a code of 0 ends the list early. Event 1 goes into the
    // row after the captions, at y + 4 r.
    for (std::size_t i = 1; i <= 10 && i <= block.events.size(); ++i) {
        const int code = block.events[i - 1];
        if (code == 0) break;
        const double ry = y + (3 + static_cast<double>(i)) * r + dy;
        centraincolonna(p, t(std::string(betting::EventCatalogue::type_text(code))), 0, x, mid, ry);
        centraincolonna(p, t(std::string(betting::EventCatalogue::value_text(code))), 0, mid, right, ry);
    }
    return bottom;
}

double print_driver_block(print::PrintSurface& p, const BoxMetrics& m, const BlockInput& block, int most_events,
                          double x, double y, const Translator& t) {
    p.set_font_size(8);
    const double r = m.row();
    // There are three fixed rows here, one fewer than in a match block, because a driver has no
    // date. riepilogo_sc uses the same 3 when it computes the height of a band.
    const double bottom = y + (most_events + 3) * r;
    const double right = x + m.w[30];
    for (int j = 0; j <= 3; ++j) p.line(x, y + j * r, right, y + j * r);
    p.line(x, bottom, right, bottom);
    p.line(x, y, x, bottom);
    p.line(right, y, right, bottom);
    const double dy = 0.125 * m.h;
    centraincolonna(p, block.label, 0, x, right, y + dy);
    centraincolonna(p, block.match, 0, x, right, y + r + dy);
    centraincolonna(p, t("Evento"), 0, x, right, y + 2 * r + dy);
    // Event texts are printed without bold. Bold is switched on again before returning, whatever
    // it was on entry, so the next block's headings are bold.
    p.set_font_bold(false);
    for (std::size_t i = 1; i <= 10 && i <= block.events.size(); ++i) {
        const int code = block.events[i - 1];
        if (code == 0) break;
        centraincolonna(p, t(std::string(betting::EventCatalogue::f1_short_text(code))), 0, x, right,
                        y + (2 + static_cast<double>(i)) * r + dy);
    }
    p.set_font_bold(true);
    return bottom;
}

// ---- link conditions ----------------------------------------------------------------

namespace {

// The match positions in the order of the match column: by ascending schedule
// code, those without one first (the row sort read from the end).
std::vector<std::size_t> link_row_order(const betting::GeneratedBetList& bets) {
    const std::size_t n = bets.matches.size();
    // Element 0 stays unused, as in the tables of gather_bet_rows.
    BetRowTable rows(n + 1);
    for (std::size_t i = 1; i <= n; ++i) {
        const std::string& c = bets.matches[i - 1].code;
        rows[i].code = c == "..." ? -1 : static_cast<int>(number_of(c));
        // The sort swaps whole rows, so the position travels with its code in the schedule text.
        // Codes "0012", "...", "0007" are sorted to 12, 7, -1 and read from the end as positions
        // 2, 3, 1.
        rows[i].schedule = std::to_string(i);
    }
    ordina_SCOMMESSA(rows, 1, static_cast<std::int64_t>(n));
    std::vector<std::size_t> order;
    // r is unsigned, and stopping at 1 keeps it from wrapping below 0. With no matches the loop
    // does not run and the order is empty.
    for (std::size_t r = n; r >= 1; --r) order.push_back(static_cast<std::size_t>(std::stoul(rows[r].schedule)));
    return order;
}

}  // namespace

// The printout always starts on a page of its own. y and x0 are shared by the lambdas below, which
// move them as they draw: match_column sets the top of a band, and the and_box calls after it
// place their boxes to its right.
void stampa_andlink_sc(print::PrintSurface& p, BettingWindow window, const betting::GeneratedBetList& bets,
                       const betting::LinkConditionTables& links, const Translator& t) {
    const bool f1 = window == BettingWindow::F1;
    const auto n = static_cast<double>(bets.matches.size());
    const std::vector<std::size_t> order = link_row_order(bets);
    double y = 0, x0 = 4;
    // Resets both shared positions as well, so after a page break drawing continues at the left
    // margin under the new header.
    auto new_page = [&] {
        p.new_page();
        intestazione_licenza(p, true, t);
        y = p.current_y();
        x0 = 4;
    };
    new_page();
    const BoxMetrics m = BoxMetrics::measure(p);
    const double H = p.scale_height(), W = p.scale_width();
    // The test reads y and not the printer's position, so y must be up to date before it is
    // called.
    auto block_test = [&] {
        if (H - m.h * (n + 3.25) + 3 < y) new_page();
    };
    // The top of the current band. match_column sets it and and_box returns to it, so a match
    // column has to be drawn before its boxes.
    double T = y;
    auto match_column = [&] {
        p.set_font_size(8);
        centraincolonna(p, t("Partite"), 0, x0, x0 + m.w[30], y - m.h);
        T = y;
        p.line(x0, y, x0 + m.w[30], y);
        for (std::size_t i : order) y = l_partite(p, m, x0, y, bets.matches[i - 1].name, f1);
        p.line(x0, y, x0 + m.w[30], y);
        // The column is 30 blanks wide and the next box starts at 35, which leaves a gap of 5.
        // and_box leaves the same gap by moving 20 for a box of 15.
        x0 += m.w[35];
    };
    auto event_texts = [&](int code) {
        std::string type, value;
        if (f1) {
            const std::string_view v = betting::EventCatalogue::f1_value_text(code);
            // A Formula 1 event has a single text, which serves as both type and value.
            // f1_event_row prints only the value.
            if (!v.empty()) type = value = t(std::string(v));
        } else {
            type = t(std::string(betting::EventCatalogue::type_text(code)));
            value = t(std::string(betting::EventCatalogue::value_text(code)));
        }
        // A panel row without an event still gets dots, so an empty cell can be told from a row
        // that was not printed.
        if (type.empty()) type = " . . . ";
        if (value.empty()) value = "...";
        return std::pair{type, value};
    };
    // A Formula 1 event is one text ("Vincente GP", "Pole Position"): one
    // cell across the box, its font stepped down to the readable minimum
    // before the text is cut.
    auto f1_event_row = [&](double y0, const std::string& value) {
        p.set_font_size(8);
        const double bottom = y0 + m.row();
        p.line(x0, y0, x0, bottom);
        p.line(x0 + m.w[15], y0, x0 + m.w[15], bottom);
        print::print_in_cell(p, value, x0, x0 + m.w[15], y0 + 0.125 * m.h, print::CellAlign::Centre, std::nullopt,
                             print::kMinReadablePoints);
        return bottom;
    };
    auto and_box = [&](int l, int k) {
        // The previous box or the match column has moved y to its foot, so every box starts again
        // from the band's top.
        y = T;
        centraincolonna(p, t("AND N.") + " " + std::to_string(k), 0, x0, x0 + m.w[15], T - m.h);
        p.line(x0, T, x0 + m.w[15], T);
        // Uses the same order as match_column, which keeps each event on the line of its match.
        // The index i is the match's position in the bet list and not the printed line.
        for (std::size_t i : order) {
            // Matches beyond the table's capacity are read as code 0, which avoids indexing past
            // its end.
            const int code = i <= betting::kMaxRows ? links.and_panel_events[static_cast<std::size_t>(l)]
                                                                            [static_cast<std::size_t>(k)][i]
                                                    : 0;
            const auto [type, value] = event_texts(code);
            y = f1 ? f1_event_row(y, value) : l_riga_a(p, m, x0, y, type, value);
        }
        p.line(x0, y, x0 + m.w[15], y);
        x0 += m.w[20];
    };

    p.set_font_size(12);
    const std::string section = t("--------------- Quadri And/Link ---------------");
    p.set_current_y(y);
    p.set_current_x(W / 2 - p.text_width(section) / 2);
    p.print(section);
    y = p.current_y() + 1.25;
    p.set_font_size(8);
    x0 = 4;

    // Element 0 holds the number of links and element l the number of panels of link l. Both are
    // cut to the capacity of the tables because they are used as indexes below.
    const int link_count = std::clamp<int>(links.link_panel_counts[0], 0, static_cast<int>(betting::kMaxLinks));
    for (int l = 1; l <= link_count; ++l) {
        const int panels = std::clamp<int>(links.link_panel_counts[static_cast<std::size_t>(l)], 0,
                                           static_cast<int>(betting::kMaxPanels));
        p.set_font_size(12);
        block_test();
        const std::string link_title = t("Link n.") + " " + std::to_string(l);
        p.set_current_y(y);
        p.set_current_x(W / 2 - p.text_width(link_title) / 2);
        p.print(link_title);
        y = p.current_y() + 2;
        p.set_font_size(8);
        x0 = 4;
        match_column();
        for (int k = 1; k <= panels; ++k) {
            and_box(l, k);
            // Four boxes fill a band. When more panels follow, the match column is repeated at the
            // left of a new band: 6 panels print as 1 to 4, then 5 and 6. The second condition
            // avoids an empty band after exactly 4 or 8.
            if (k % 4 == 0 && k != panels) {
                y += 2;
                block_test();
                p.set_font_size(8);
                x0 = 4;
                match_column();
            }
        }
        x0 = 4;
        // From here the text follows the printer's own position, and y is taken from it again for
        // each line.
        p.set_current_y(p.current_y() + 2);
        for (int k = 1; k <= panels; ++k) {
            if (H - 3.5 * m.h < p.current_y()) new_page();
            p.set_font_size(8);
            const auto& hits = links.admitted_hit_counts[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)];
            const auto& runs = links.admitted_run_lengths[static_cast<std::size_t>(l)][static_cast<std::size_t>(k)];
            std::string number = std::to_string(k);
            // One-digit numbers get a leading blank, so that 7 takes two characters as 12 does.
            if (number.size() < 2) number = " " + number;
            const std::string hit_text = t("AND N.") + number + "  " + t("Ammessi:") + " " + admitted_list(hits, 13);
            const std::string run_text = t("Consecutivi:") + " " + admitted_list(runs, 13);
            // Both halves are printed at this one height: the admitted hits up to 50 blanks, the
            // consecutive ones from there to the page's right edge.
            y = p.current_y();
            print::print_in_cell(p, hit_text, x0 + 1, x0 + m.w[50], y, print::CellAlign::Left, x0 + 1);
            print::print_in_cell(p, run_text, x0 + m.w[50], W, y, print::CellAlign::Left, x0 + m.w[50]);
            p.print();
            // Takes back half a unit of the line feed to set the list closer. The same half unit
            // is added again once the list is done.
            p.set_current_y(p.current_y() - 0.5);
        }
        p.set_current_y(p.current_y() + 0.5);
        p.set_current_x(x0);
        p.set_font_size(12);
        if (H - 4 < p.current_y()) new_page();
        const auto& range = links.link_hold_range[static_cast<std::size_t>(l)];
        p.print(t("Quadri AND ammessi per il Link n.") + " " + std::to_string(l) + " " + t("da") + " " +
                std::to_string(range[0]) + " " + t("a") + " " + std::to_string(range[1]));
        const double pos = p.current_y();
        p.line(W / 2 - 45, pos, W / 2 + 45, pos);
        // y holds the height of the last panel's line unless a new page has reset it, and the next
        // link's page test and title start 4 units below that.
        y += 4;
    }
    p.print();
    p.print();
    if (H - 5 < p.current_y()) new_page();
    double pos = p.current_y();
    p.line(W / 2 - 45, pos, W / 2 + 45, pos);
    p.set_current_y(pos + 0.5);
    p.set_current_x(x0);
    p.set_font_size(12);
    p.set_current_y(p.current_y() + 0.25);
    y = p.current_y();
    const std::string label = t("Totale Link Ammessi:") + " ";
    p.print(label);
    p.set_current_y(y);
    // The label's width is measured while its font of 12 points is still set. The totals then
    // follow on the same line at 10 points, so the size may change only after this step.
    p.set_current_x(x0 + p.text_width(label));
    p.set_font_size(10);
    std::string totals;
    // A total a counts as admitted when its table entry equals a itself. With 3 links and only 0
    // and 2 admitted, the text is "0,2". The count starts at 0 because holding no link at all can
    // be admitted too.
    for (int a = 0; a <= link_count; ++a)
        if (links.admitted_link_totals(a) == a) totals += (totals.empty() ? "" : ",") + std::to_string(a);
    p.print(totals);
    pos = p.current_y() + 0.5;
    p.set_current_y(pos);
    p.line(W / 2 - 45, pos, W / 2 + 45, pos);
    p.print();
    p.print();
}

// ---- summary --------------------------------------------------------------------------

SummaryPlan plan_summary(const SummaryInput& in, const Translator& t) {
    // Prepares texts and order only and draws nothing, so the content of the summary can be
    // examined without a printer.
    SummaryPlan plan;
    const bool football = in.window == BettingWindow::Football;
    const bool one = number_of(in.lblscomgen) == 1;
    if (football && !in.system_name.empty())
        plan.title = t("Sistema:") + " " + in.system_name + " - " + t(one ? "Riepilogo Scommessa" : "Riepilogo Scommesse");
    else
        plan.title = t(one ? "Riepilogo Scommessa" : "Riepilogo Scommesse");
    // A bonus of "0" is shown as dots, and other texts get a percent sign. The tax in the second
    // box follows the same rule.
    plan.box1 = {{t("Eventi Selezionati"), in.lbleventisel},
                 {t(football ? "Partite in Gioco" : "Piloti in gioco"), in.lblpartsel},
                 {"Bonus", in.bonus_text == "0" ? "..." : in.bonus_text + "%"}};
    plan.box2 = {{t(in.filtered ? "Scommesse Filtrate" : "Scommesse Generate"), in.lblscomgen},
                 {t("Importo Scommesse"), amount_or_dots(in.total_tag)},
                 {t("Tassa sulla Puntata"), in.tax_text == "0" ? "..." : in.tax_text + "%"},
                 {t("Totale da Pagare"), amount_or_dots(in.total_caption)}};
    // Six lines in a fixed order: caption, amount and yield for the lowest win, then for the
    // highest. riepilogo_sc pairs them by index with its heights and font sizes, so these lists
    // must change together.
    plan.box3 = {t("Vincita Minima"), amount_or_dots(in.lblvinmin), t("Resa") + " " + figure_or_dots(in.lblresamin),
                 t("Vincita Massima"), amount_or_dots(in.lblvinmax), t("Resa") + " " + figure_or_dots(in.lblresamax)};
    plan.one_bet = in.lblscomgen == "1";
    // A single bet is printed in full, so it needs no blocks and block_order stays empty. The same
    // holds when there is no bet list.
    if (!plan.one_bet && in.bets != nullptr) {
        // The count shown by the window is limited to 0 at the bottom and to the matches in the
        // list at the top, so the loop below cannot index past them.
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(0.0, number_of(in.lblpartsel))),
                                             in.bets->matches.size());
        BetRowTable rows(n + 1);
        for (std::size_t i = 1; i <= n; ++i) {
            rows[i].code = static_cast<int>(number_of(in.bets->matches[i - 1].code));
            // The position travels through the sort as text in the match field. Codes 30, 10, 20
            // give the block order 2, 3, 1, lowest code first.
            rows[i].match = std::to_string(i);
        }
        ordina_SCOMMESSA(rows, 1, static_cast<std::int64_t>(n));
        for (std::size_t r = n; r >= 1; --r) plan.block_order.push_back(std::stoul(rows[r].match));
    }
    return plan;
}

void riepilogo_sc(print::PrintSurface& p, const SummaryInput& in, const Translator& t) {
    const SummaryPlan plan = plan_summary(in, t);
    const bool football = in.window == BettingWindow::Football;
    intestazione_licenza(p, true, t);
    // The three boxes with their gaps measure 25 + 1 + 38 + 1 + 29 = 94 units, so starting 47 left
    // of the middle centres them.
    const double X = p.scale_width() / 2 - 47;
    p.set_font_size(14);
    centred_title(p, plan.title);
    const BoxMetrics m = BoxMetrics::measure(p);
    const double Y = p.current_y();
    // Measuring has left the printer at 8 points, so the size for the boxes is set after it.
    p.set_font_size(10);

    // Box 1.
    p.line(X, Y, X + 25, Y);
    p.line(X, Y + 5, X + 25, Y + 5);
    p.line(X, Y, X, Y + 5);
    // The divider leaves the values room for the widest bonus ("119,00%").
    const double divider = X + 18.5;
    p.line(divider, Y, divider, Y + 5);
    p.line(X + 25, Y, X + 25, Y + 5);
    // The line heights within a box 5 units tall. The first box has three lines and uses the first
    // three values, the second uses all four.
    static constexpr double heights[] = {0.25, 1.5, 2.75, 4};
    for (std::size_t k = 0; k < plan.box1.size(); ++k) {
        centraincolonna(p, plan.box1[k].caption, 0, X, divider, Y + heights[k]);
        // The value's cell ends at the rule, but the text ends a quarter of a unit before it, so
        // figures do not touch the line.
        allinea_sx(p, plan.box1[k].value, TextCell{divider, X + 25}, X + 24.75, Y + heights[k]);
    }
    // Box 2.
    p.set_font_size(10);
    p.line(X + 26, Y, X + 64, Y);
    p.line(X + 26, Y + 5, X + 64, Y + 5);
    p.line(X + 49, Y, X + 49, Y + 5);
    p.line(X + 26, Y, X + 26, Y + 5);
    p.line(X + 64, Y, X + 64, Y + 5);
    for (std::size_t k = 0; k < plan.box2.size(); ++k) {
        centraincolonna(p, plan.box2[k].caption, 0, X + 26, X + 49, Y + heights[k]);
        allinea_sx(p, plan.box2[k].value, TextCell{X + 49, X + 64}, X + 63.75, Y + heights[k]);
    }
    // Box 3.
    p.line(X + 65, Y, X + 94, Y);
    p.line(X + 65, Y + 2.5, X + 94, Y + 2.5);
    p.line(X + 65, Y + 5, X + 94, Y + 5);
    p.line(X + 65, Y, X + 65, Y + 5);
    p.line(X + 94, Y, X + 94, Y + 5);
    static constexpr double heights3[] = {0.15, 0.9, 1.65, 2.65, 3.4, 4.15};
    // The two captions, at index 0 and 3, are printed at 9 points, the amounts and yields at 8.
    static constexpr double sizes3[] = {9, 8, 8, 9, 8, 8};
    for (std::size_t k = 0; k < plan.box3.size(); ++k) {
        p.set_font_size(sizes3[k]);
        centraincolonna(p, plan.box3[k], 0, X + 65, X + 94, Y + heights3[k]);
    }
    p.set_font_size(10);

    if (plan.one_bet) {
        // Moves the printer down below the boxes, since sviluppo starts its title at the current
        // height and adds no header when it continues a summary.
        for (int k = 0; k < 4; ++k) p.print();
        if (in.bets == nullptr) return;
        DevelopmentInput dev{in.window, in.bets, 1, 1, in.unit_stake_text, in.bonus_text, in.system_name};
        sviluppo(p, dev, true, t);
        return;
    }
    if (in.bets == nullptr) return;

    // Blocks in bands of three; a band goes to a new page when it would
    // cross the foot of the printable area.
    const int M = in.bets->most_match_events;
    // Must equal the height the block functions use, 4 or 3 fixed rows plus the longest event
    // list, or the page test would not match what is drawn.
    const double band = (football ? M + 4 : M + 3) * m.row();
    // Blocks are 30 blanks wide and start at 0, 35 and 69, so a band spans 99 blanks. Starting 50
    // left of the middle roughly centres it.
    const double L = p.scale_width() / 2 - m.w[50];
    // The boxes above end at Y + 5, which leaves 4 units before the first band.
    double y = Y + 9, x = L, t_band = y;
    int b = 0;
    for (std::size_t i : plan.block_order) {
        ++b;
        // Only the first block of a band may change the page, so the three stay together. With 7
        // blocks the test runs at blocks 1, 4 and 7.
        if (b % 3 == 1) {
            if (y + band > p.scale_height()) {
                p.new_page();
                intestazione_licenza(p, true, t);
                p.print();
                y = p.current_y();
            }
            t_band = y;
        }
        BlockInput block;
        // Positions in block_order count from 1. The same index reads the match, its label and its
        // archive row, so these lists must run parallel; a shorter label or row list leaves that
        // part unset.
        block.match = in.bets->matches[i - 1].name;
        block.label = i <= in.block_labels.size() ? in.block_labels[i - 1] : std::string();
        block.events = in.bets->matches[i - 1].events;
        // Points into in.block_rows without copying, so the input must stay alive and unchanged
        // while the block is printed.
        if (i <= in.block_rows.size() && in.block_rows[i - 1]) block.row = &*in.block_rows[i - 1];
        const double bottom = football ? print_match_block(p, m, block, M, x, t_band, in.dates, t)
                                       : print_driver_block(p, m, block, M, x, t_band, t);
        switch (b % 3) {
        case 1: x = L + m.w[35]; y = t_band; break;
        case 2: x = L + m.w[69]; y = t_band; break;
        // Only the third block moves y below the band, by its foot plus one unit. The first two
        // keep y at the band's top and just move x to the right.
        default: x = L; y = bottom + 1; break;
        }
    }
    // The link conditions open their own page, so the y left by an incomplete last band does not
    // matter.
    if (in.filtered && in.links != nullptr) stampa_andlink_sc(p, in.window, *in.bets, *in.links, t);
}

}  // namespace qd::printing
