/*
 * Prints a development as one document. The group captions, ticks and lists become walk groups;
 * the walker then hands out headings, gaps and bets in print order, and each bet is read through
 * the view, sorted by row and drawn as a box with its totals. The height y and the top of the last
 * left box carry over from step to step, which is how a right box lands beside its partner. Values
 * that cannot be read print as dots or blanks and do not stop the job; printer errors pass
 * through.
 */
#include "printing/decomposition_development.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "betting/amounts.h"
#include "betting/bet_generation.h"
#include "platform/print/text_fit.h"
#include "platform/print/text_measurer.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "printing/decomposition_cells.h"
#include "printing/f1_development_printout.h"
#include "platform/print/print_helpers.h"

namespace qd::printing {

namespace {

constexpr const char* kUnreadable = " . . . ";

// A missing, infinite or NaN value prints as the dotted placeholder, so a failed lookup is not
// mistaken for 0,00.
std::string amount(std::optional<double> v) {
    if (!v || !std::isfinite(*v)) return kUnreadable;
    return rt::format_number(*v, "###,##0.00");
}

// A number rounded to a 16-bit code; -1 (no code) when it does not fit.
std::int16_t code_of(double v) {
    // NaN must be caught here: it would pass both range comparisons below, and casting it to an
    // integer is undefined.
    if (!std::isfinite(v)) return -1;
    // A half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. A value such as
    // 40000 does not fit and gives -1.
    const double r = rt::round_half_even(v);
    if (r < -32768 || r > 32767) return -1;
    return static_cast<std::int16_t>(r);
}

// Turns a failed reading into nullopt, so one bad code text leaves its row without a code and the
// printout goes on.
std::optional<double> safe_val(const std::string& s) {
    try {
        return rt::val(s);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

WalkGroups development_groups(const DevelopmentPrintInput& in) {
    WalkGroups w;
    for (int g = 0; g < 12; ++g) {
        const DevelopmentGroup& d = in.groups[static_cast<std::size_t>(g)];
        WalkGroup& wg = w[static_cast<std::size_t>(g)];
        // The count is taken from the caption on show, not from the table or list.
        wg.count = caption_count(d.count_caption);
        switch (in.list) {
            case DevelopmentList::Integral:
                wg.walked = d.ticked;
                break;
            case DevelopmentList::Filtered:
                wg.walked = d.ticked;
                wg.list = in.view ? in.view->source().filtered[static_cast<std::size_t>(g)] : nullptr;
                // Without a list there is nothing to look positions up in, so the count on the
                // caption must not be walked.
                if (!wg.list) wg.count = 0;
                break;
            case DevelopmentList::Reduced:
                // Ticks are ignored here and every group gets the same list; only the counts
                // differ between groups.
                wg.walked = true;
                wg.list = in.reduced;
                if (!wg.list) wg.count = 0;
                break;
        }
    }
    return w;
}

void print_development(print::PrintSurface& p, const DevelopmentPrintInput& in, const Translator& tr,
                       const DevelopmentProgressFn& progress) {
    // The document is finished by end_doc at the bottom; an exception in between leaves the
    // function without reaching it.
    print::PrintJob job(p);
    const DecompositionBetView* view = in.view;
    const bool best = view && view->source().best_bookmaker;

    // First page: header, page label, title.
    intestazione_licenza(p, true, tr);
    p.set_font_size(10);
    // Kept because print_page_label moves the cursor to the foot of the page; without the restore
    // the title would print there.
    const double below_header = p.current_y();
    print_page_label(p, tr);
    p.set_current_y(below_header);
    p.set_font_size(14);
    const char* title = in.list == DevelopmentList::Integral ? "Sviluppo Scommesse - Totale Scommesse:"
                        : in.list == DevelopmentList::Filtered ? "Sviluppo Scommesse (Filtrato) - Totale Scommesse:"
                                                               : "Sviluppo Scommesse (Ridotto) - Totale Scommesse:";
    const std::string title_text = tr(title) + " " + in.total_caption;
    p.set_current_x(p.scale_width() / 2 - p.text_width(title_text) / 2);
    p.print(title_text);
    p.print();
    const BoxMetrics m = BoxMetrics::measure(p);  // leaves 8 points
    const double x0 = 1;
    auto W = [&](int n) { return m.w[static_cast<std::size_t>(n)]; };
    double y = p.current_y();
    // Top of the latest left box, to which the right box of the pair returns.
    double left_top = y;

    const std::string t_quota = tr("Quota Tot.") + " ";
    const std::string t_win = tr("Vincita €") + " ";
    const std::string t_bet = tr("Scommessa n.");
    const std::string t_amount = tr("   -   Importo €") + " ";
    const std::string t_group = tr("Sviluppo in Gruppi da");
    const std::string t_count = tr("   -   Numero Scommesse:") + " ";
    // The lowest y at which a box of n rows still has room. With a page height of 280, m.h = 4 and
    // n = 10 it is 280 - (5 + 50 + 9) = 216.
    const double room_limit = p.scale_height() - (1.25 * m.h + 1.25 * m.h * in.n + 9);

    DevelopmentWalker walker(development_groups(in), PrintRange::read(in.dalla, in.alla));
    BetRowTable rows;
    auto last_yield = std::chrono::steady_clock::now();
    std::int64_t since_check = 0;

    for (auto s = walker.next(); s.kind != DevelopmentWalker::Step::Kind::End; s = walker.next()) {
        using Kind = DevelopmentWalker::Step::Kind;
        const int g = s.g;
        // Group index 0 holds the bets of two events, so index 7 means size 9.
        const int k = g + 2;
        if (s.kind == Kind::Gap) {
            y = p.current_y() + 2;
            p.set_current_y(y);
            continue;
        }
        if (s.kind == Kind::Heading) {
            p.set_current_x(x0);
            p.set_font_size(12);
            p.set_font_bold(true);
            p.print(t_group + rt::str(static_cast<long long>(k)) + t_count +
                    in.groups[static_cast<std::size_t>(g)].count_caption);
            p.line(x0, p.current_y(), x0 + W(117), p.current_y());
            p.print();
            y = p.current_y();
            continue;
        }
        // One bet.
        if (progress && (++since_check & 63) == 0) {
            // The clock is read only at every 64th bet, and progress is called only when more than
            // 50 ms have passed since the last call.
            const auto now = std::chrono::steady_clock::now();
            if (now - last_yield > std::chrono::milliseconds(50)) {
                progress(s.position);
                last_yield = now;
            }
        }
        p.set_current_y(y);
        double offset, right, totals;
        if (s.left) {
            offset = 0;
            right = W(57);
            totals = W(35);
            // Only a left box is tested against the end of the page, so both boxes of a pair stay
            // on one page. After a result above 0 the old y no longer holds and is taken from the
            // cursor again.
            const double r = controllo_finepag(p, m.h, g, tr);
            if (r > 0) y = p.current_y();
            left_top = y;
            p.set_current_y(y);
        } else {
            offset = W(60);
            right = W(117);
            totals = W(95);
            // Goes back up to the level of the left box, so the walker must have given that one
            // first.
            y = left_top;
            p.set_current_y(y);
        }
        const std::int64_t x = s.bet;
        // Title.
        p.set_font_size(12);
        // The title shows the stake without the tax, while the win below is worked out by the
        // view's win rule.
        const auto stake = view ? view->trova_importo(x, g, false) : std::nullopt;
        // As every amount is shown: "###,##0.00", decimal comma, in any language.
        const std::string stake_text = stake ? rt::amount_text(*stake) : std::string(kUnreadable);
        centra(p, t_bet + rt::str(static_cast<long long>(s.running)) + t_amount + stake_text, x0, x0 + offset,
               x0 + right, p.current_y());
        y = intestazione_scommessa(p, m, BoxStyle::Football, x0 + offset, p.current_y(), tr);
        // Rows.
        rows.assign(static_cast<std::size_t>(k) + 1, BetRow{});
        for (int j = 1; j <= k && view; ++j) {
            BetRow& r = rows[static_cast<std::size_t>(j)];
            // Stays -1 when no code can be read below.
            r.code = -1;
            r.schedule = view->trova_palinsesto(x, j, g).value_or("");
            // A long match is fitted into its cell (smaller, then cut with a mark).
            r.match = view->trova_partite(x, j, g).value_or("");
            // The event's type and value in the printout's language.
            r.type = tr(view->trova_tipo(x, j, g).value_or(""));
            r.value = tr(view->trova_evento(x, j, g).value_or(""));
            if (best) {
                // These texts were made from numbers by trova_cod_quota, so they are read back
                // directly; the code field in the other branch is taken from the event text and
                // goes through safe_val.
                if (const auto c = view->trova_cod_quota(g, x, j, 0)) r.code = code_of(rt::cdbl_text(*c));
                if (const auto o = view->trova_cod_quota(g, x, j, 1))
                    r.odds = rt::format_number(rt::cdbl_text(*o), "###,#0.00");
            } else {
                if (const auto c = view->trova_codice(x, j, g))
                    if (const auto v = safe_val(*c)) r.code = code_of(*v);
                r.odds = view->trova_quota(x, j, g).value_or("");
            }
        }
        // Amounts: the win as the viewer shows it (in best-bookmaker mode the
        // stored odds carry the bonus).
        const auto odds = view ? view->trova_quotatot(x, g) : std::nullopt;
        // Stays empty when the bet or its tax cannot be read, and amount() then prints dots.
        std::optional<double> win;
        if (const auto w = view ? view->bet_win(x, g, in.bonus_text) : std::nullopt)
            win = w->value();
        std::string bonus_text;
        std::optional<std::string> bookmaker;
        if (best) {
            bookmaker = view->trova_cod_quota(g, x, 0, 5);
            if (bookmaker) {
                const int pc = multiple_bonus_percent(*bookmaker, k);
                // The percent is shown beside the bookmaker only on the integral printout and only
                // when it is above 0: size 9 at a paying bookmaker gives " (27%)".
                if (pc > 0 && in.list == DevelopmentList::Integral) bonus_text = " (" + std::to_string(pc) + "%)";
            }
        }
        ordina_SCOMMESSA(rows, 1, k);
        // Drawn from the last sorted position to the first, so row k of the sorted table is at the
        // top of the box.
        for (int j = k; j >= 1; --j) {
            const BetRow& r = rows[static_cast<std::size_t>(j)];
            // The code is changed on a copy after the sort, so a code 0 has been sorted as 0 and
            // not as -1.
            BetRow shown = r;
            if (shown.code == 0) shown.code = -1;  // "..." as a row without code
            y = l_riga(p, m, BoxStyle::Football, x0 + offset, y, shown, LoneZero::Print);
        }
        p.line(x0 + offset, y, x0 + right, y);
        y += m.h / 2;
        // The lines around the totals start at the totals column, which leaves the space to their
        // left for the bookmaker's name.
        p.line(x0 + totals, y, x0 + right, y);
        y = l_riga_small(p, m, x0 + offset, y, t_quota + amount(odds ? std::optional<double>(*odds) : std::nullopt));
        p.line(x0 + totals, y, x0 + right, y);
        y = l_riga_small(p, m, x0 + offset, y, t_win + amount(win));
        p.line(x0 + totals, y, x0 + right, y);
        if (best && bookmaker) {
            p.set_font_size(14);
            const std::string text = *bookmaker + bonus_text;
            print::print_in_cell(p, text, x0 + offset, x0 + totals, p.current_y() - 1.5, print::CellAlign::Centre,
                                 x0 + (x0 + offset + totals) / 2);
            p.set_font_size(8);
        }
        // The integral printout keeps no gap near the foot of a page.
        if (in.list != DevelopmentList::Integral || room_limit > p.current_y()) y += 2;
    }
    // A last call with 0 tells the window that no bet is being printed any more.
    if (progress) progress(0);
    job.end_doc();
}

}  // namespace qd::printing
