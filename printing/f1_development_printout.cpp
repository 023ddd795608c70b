/*
 * Prints the bets of the ticked Formula 1 groups two abreast, each with its heading, event rows,
 * total odds and win, and returns how many it printed. The trova functions fetch one value of a
 * bet through F1BetSource and give nullopt when the bet or slot cannot be read, which the printout
 * turns into a placeholder text. F1DecompositionBets answers such lookups from its own tables and
 * lists. Inside the main loop, y follows the drawing height and pair_top remembers where the left
 * bet began, so that the right one can start level with it.
 */
#include "printing/f1_development_printout.h"

#include <cmath>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "betting/listed_wins.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

namespace {

// Strips spaces only; a text of nothing but spaces becomes empty.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool group_ok(int xy) { return xy >= 0 && xy < kF1Groups; }

// Shared by the text lookups below. A group out of range gives an empty text, while a slot that
// cannot be read gives nullopt, so callers can tell the two apart. Slots below 1 are refused
// because slot 0 holds the bet's totals, not an event.
template <class F>
std::optional<std::string> text_field(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy, F f) {
    if (!group_ok(xy)) return std::string();
    if (y < 1) return std::nullopt;
    const auto s = b.slot(xy, x, y);
    if (!s) return std::nullopt;
    return trim(f(*s));
}

// Text that cannot be converted counts as 0, which the callers treat as an ordinary number.
double number(const std::string& text) {
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::optional<std::string> trova_codice(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy) {
    return text_field(b, x, y, xy, [](const F1DecompositionSlot& s) { return s.code; });
}
std::optional<std::string> trova_partite(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy) {
    return text_field(b, x, y, xy, [](const F1DecompositionSlot& s) { return s.driver; });
}
std::optional<std::string> trova_evento(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy) {
    return text_field(b, x, y, xy, [](const F1DecompositionSlot& s) { return s.event; });
}
std::optional<std::string> trova_tipo(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy) {
    return text_field(b, x, y, xy, [](const F1DecompositionSlot& s) { return s.bet_type; });
}
std::optional<std::string> trova_quota(const F1BetSource& b, std::int64_t x, std::int64_t y, int xy) {
    return text_field(b, x, y, xy, [](const F1DecompositionSlot& s) { return s.odds; });
}

// The total odds are kept in slot 0. A group out of range gives 0, not nullopt, so it passes as a
// readable value.
std::optional<double> trova_quotatot(const F1BetSource& b, std::int64_t x, int xy) {
    if (!group_ok(xy)) return 0.0;
    const auto s = b.slot(xy, x, 0);
    if (!s) return std::nullopt;
    return s->total_odds;
}

// A stake as every amount is shown, "###,##0.00" with a decimal comma,
// whatever the language.
std::string stake_number_text(betting::BetStake stake) { return rt::amount_text(stake.to_cents()); }

// tassa = true gives the stake with the tax taken off, tassa = false the stake as stored.
std::optional<std::string> trova_importo(const F1BetSource& b, std::int64_t x, int xy, bool tassa,
                                         const std::string& tax_text) {
    if (!group_ok(xy)) return std::string("0");
    const auto slot = b.slot(xy, x, 0);
    if (!slot) return std::nullopt;
    // Without the tax: the unit stake the stake was made from, to the cent.
    if (tassa) return rt::amount_text(betting::BetWinRule{betting::BetWinRule::Stakes::Unit, number(tax_text)}.paid_stake(slot->stake));
    return stake_number_text(slot->stake);
}

// Turns a position in the filtered list into the bet's number in its group's table.
std::optional<std::int64_t> trova_xfiltr(const F1BetSource& b, std::int64_t x, int xy) {
    if (!group_ok(xy)) return 0;
    return b.kept(xy, x);
}

// Bets count from 1 and slots from 0. The range tests come before the conversions to an unsigned
// index, where a negative number would become a huge one.
std::optional<F1DecompositionSlot> F1DecompositionBets::slot(int g, std::int64_t x, std::int64_t s) const {
    if (g < 0 || g >= kF1Groups) return std::nullopt;
    const auto& table = tables[static_cast<std::size_t>(g)];
    if (x < 1 || x > static_cast<std::int64_t>(table.size())) return std::nullopt;
    const auto& bet = table[static_cast<std::size_t>(x - 1)];
    if (s < 0 || s >= static_cast<std::int64_t>(bet.size())) return std::nullopt;
    return bet[static_cast<std::size_t>(s)];
}

// List positions count from 1, so position p is element p - 1.
std::optional<std::int64_t> F1DecompositionBets::kept(int g, std::int64_t p) const {
    if (g < 0 || g >= kF1Groups) return std::nullopt;
    const auto& list = filtered[static_cast<std::size_t>(g)];
    if (p < 1 || p > static_cast<std::int64_t>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(p - 1)];
}

// Returns 0 when the next bet fits, otherwise starts a page and returns the height below its
// title; the caller tells the two cases apart by testing for a value above 0. The space needed
// grows with the group index xy: h = 4 and xy = 2 give 5 + 10 + 10 = 25.
double controllo_finepag(print::PrintSurface& p, double h, int xy, const Translator& t) {
    const double need = 1.25 * h + 1.25 * h * xy + 10;
    if (static_cast<float>(p.scale_height() - need) > p.current_y()) return 0;
    p.new_page();
    intestazione_licenza(p, true, t);
    p.set_font_size(10);
    const double top = p.current_y();
    // The page number is printed at the foot first, then the height goes back to the top for the
    // title.
    p.set_current_y(p.scale_height() - 2);
    const std::string page = t("Pagina n.") + " " + std::to_string(p.page());
    p.set_current_x(p.scale_width() / 2 - p.text_width(page) / 2);
    p.print(page);
    p.set_current_y(top);
    p.set_font_size(14);
    const std::string title = t("Sviluppo Scommesse");
    p.set_current_x(p.scale_width() / 2 - p.text_width(title) / 2);
    p.print(title);
    p.print();
    // The font was enlarged for the title; the caller finds it at 8 points after a page change.
    p.set_font_size(8);
    return p.current_y();
}

// in.bets must point to a source, as it is dereferenced at once. The return value counts the bets
// printed, not the running number reached.
std::int64_t print_f1_development(print::PrintSurface& p, const F1DevelopmentInput& in, const Translator& t) {
    const F1BetSource& bets = *in.bets;
    // The first elements are the groups' counts and element kF1Groups is the overall total used in
    // the title.
    const auto& counts = in.filtered ? in.lblfiltrate : in.lblint;
    intestazione_licenza(p, true, t);
    p.set_font_size(10);
    // Kept because printing the page number moves the current height to the foot of the page.
    const double content_top = p.current_y();
    p.set_current_y(p.scale_height() - 2);
    const std::string page = t("Pagina n.") + " " + std::to_string(p.page());
    p.set_current_x(p.scale_width() / 2 - p.text_width(page) / 2);
    p.print(page);
    p.set_current_y(content_top);
    p.set_font_size(14);
    const std::string title = t("Sviluppo Scommesse - Totale Scommesse:") + " " + counts[kF1Groups];
    p.set_current_x(p.scale_width() / 2 - p.text_width(title) / 2);
    p.print(title);
    p.print();
    const BoxMetrics m = BoxMetrics::measure(p);
    const double h = m.h;
    double y = p.current_y();
    const double margin = 1;
    std::int64_t printed = 0, cumulative = 0, running = 0;
    // A box without a number counts as 0. As a first number that prints from bet 1 on; as a last
    // number it is never equal to a running number, so the printing goes on to the end.
    const double from = number(in.from), to = number(in.to);
    const double rows_n = number(in.frame2_tag);
    // Each bet's win as the viewer, the win range and the checks give it.
    const betting::BetWinRule win_rule{betting::BetWinRule::Stakes::Unit, number(in.tax_text),
                                       number(in.bonus_text)};
    double pair_top = y;
    const std::string unread = kUnreadValue;

    for (int g = 0; g < kF1Groups; ++g) {
        const int k = g + 2;
        std::int64_t pair = 0;
        // Stands before the tick test, so group indexes that print nothing also add 2 units once a
        // bet has been printed. The printer's height and y move together.
        if (printed > 0) {
            p.set_current_y(p.current_y() + 2);
            y += 2;
        }
        const double count_value = number(counts[static_cast<std::size_t>(g)]);
        if (!in.ticked[static_cast<std::size_t>(g)] || !(count_value > 0)) continue;
        const std::int64_t count = rt::clng(count_value);
        // Numbering resumes after the ticked groups before this one, and a group that ends before
        // the first number is skipped whole. With counts 3 and 5 and a first number of 5, the
        // second group starts from 3, passes over bet 4 and prints from its second bet.
        running = cumulative;
        cumulative += count;
        if (from > static_cast<double>(cumulative)) continue;
        p.set_current_x(margin);
        p.set_font_size(12);
        p.set_font_bold(true);
        p.print(t("Sviluppo in Gruppi da") + " " + std::to_string(k) + t("   -   Numero Scommesse:") + " " +
                counts[static_cast<std::size_t>(g)]);
        p.line(margin, p.current_y(), margin + m.w[117], p.current_y());
        p.print();
        y = p.current_y();
        for (std::int64_t j = 1; j <= count; ++j) {
            ++running;
            if (from > static_cast<double>(running)) {
                if (to == static_cast<double>(running)) return printed;
                continue;
            }
            std::int64_t b = j;
            // In the filtered list j is only a position and the bet's number must be looked up. A
            // failed lookup gives 0, which F1DecompositionBets does not find either, so the bet
            // prints with placeholders.
            if (in.filtered) b = trova_xfiltr(bets, j, g).value_or(0);
            if (in.progress) in.progress(j, count);
            ++printed;
            ++pair;
            p.set_current_y(y);
            // pair restarts with each group, so a group's first bet is on the left.
            const bool left = pair % 2 == 1;
            // Offsets from the margin: where the bet's box begins and ends, and where its totals
            // box begins.
            const double bf = left ? 0 : m.w[60], bt = left ? m.w[57] : m.w[117], tf = left ? m.w[35] : m.w[95];
            if (left) {
                // Only the left bet can start a page; the right one has the same number of rows
                // and fits wherever the left one did.
                if (controllo_finepag(p, h, g, t) > 0) y = p.current_y();
                pair_top = y;
                p.set_current_y(y);
            } else {
                // Back up to the height where the left bet of the pair began.
                y = pair_top;
                p.set_current_y(y);
            }
            p.set_font_size(12);
            const std::string stake = trova_importo(bets, b, g, false, in.tax_text).value_or(unread);
            centraincolonna(p, t("Scommessa n.") + " " + std::to_string(running) + t("   -   Importo €") + " " + stake,
                            margin, margin + bf, margin + bt, p.current_y());
            y = intestazione_scommessa(p, m, BoxStyle::F1Decomposition, margin + bf, p.current_y(), t);
            // Element 0 stays unused so that row numbers match the slot numbers.
            BetRowTable rows(static_cast<std::size_t>(k) + 1);
            for (int r = 1; r <= k; ++r) {
                BetRow& row = rows[static_cast<std::size_t>(r)];
                const auto code = trova_codice(bets, b, r, g);
                row.code = code ? static_cast<int>(number(*code)) : 0;
                row.schedule = code ? std::string() : unread;  // marks an unreadable code
                row.match = trova_partite(bets, b, r, g).value_or(unread);
                row.value = t(trova_evento(bets, b, r, g).value_or(unread));  // in the printout's language
                row.odds = trova_quota(bets, b, r, g).value_or(unread);
                if (in.filtered) row.type = t(trova_tipo(bets, b, r, g).value_or(unread));
            }
            const auto q = trova_quotatot(bets, b, g);
            const auto net = trova_importo(bets, b, g, true, in.tax_text);
            ordina_SCOMMESSA(rows, 1, k);
            // The rows are printed from the last to the first, so the order on paper is the
            // reverse of the one left by the sort.
            for (int r = k; r >= 1; --r) {
                y = l_riga(p, m, BoxStyle::F1Decomposition, margin + bf, y, rows[static_cast<std::size_t>(r)]);
            }
            p.line(margin + bf, y, margin + bt, y);
            p.set_font_size(8);
            // Half a row separates the events from the totals box, which covers only the right
            // part of the bet's width.
            y += 0.5 * h;
            p.line(margin + tf, y, margin + bt, y);
            // To the cent from the values, as the viewer and the win range show them.
            const std::string odds_text = q ? betting::amount_text(static_cast<double>(*q)) : unread;
            std::string win_text = unread;
            const auto totals = bets.slot(g, b, 0);
            // The win is worked out only when everything it rests on could be read; otherwise the
            // placeholder stays. The rule gets the stored stake and does the tax and bonus itself,
            // so the net text is not used as a number.
            if (q && net && totals)
                win_text = rt::amount_text(win_rule.win(totals->stake, *q));
            y = l_riga_small(p, m, margin + bf, y, t("Quota Tot.") + " " + odds_text);
            p.line(margin + tf, y, margin + bt, y);
            y = l_riga_small(p, m, margin + bf, y, t("Vincita €") + " " + win_text);
            p.line(margin + tf, y, margin + bt, y);
            // The space below a bet is added in filtered printouts, and in the others only while
            // enough height remains for a further bet of rows_n rows.
            if (in.filtered || p.scale_height() - (1.25 * h + 1.25 * h * rows_n + 9) > p.current_y()) y += 2;
            // Tested after the bet has been printed, so the last number is included.
            if (to == static_cast<double>(running)) return printed;
        }
    }
    return printed;
}

}  // namespace qd::printing
