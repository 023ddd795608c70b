/*
 * Works out what the print and viewer panels do with the numbers typed in their boxes. The checks
 * and steps read their texts through box_number and return a plain result for the window to apply.
 * Nothing is remembered between calls: the current bet is whatever the text passed in says.
 */
#include "betting/print_panels.h"

#include <cmath>
#include <exception>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

double box_number(std::string_view text) {
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        return 0.0;
    }
}

namespace {

std::string number_text(double v) { return rt::str(v).substr(rt::str(v).front() == ' ' ? 1 : 0); }

}  // namespace

bool development_range_ok(PrintOption option, std::string_view from, std::string_view to) {
    return !(box_number(to) < box_number(from) && option != PrintOption::Summary);
}

ProbabilityRangeCheck check_probability_range(std::string_view from, std::string_view to, std::int64_t rows) {
    ProbabilityRangeCheck c;
    double last = box_number(to);
    // Lowered before the comparison: with 5 rows, 8 to 20 becomes 8 to 5, so to_text is "5" and
    // focus_first is set as well.
    if (last > static_cast<double>(rows)) {
        last = static_cast<double>(rows);
        c.to_text = std::to_string(rows);
    }
    const double first = box_number(from);
    if (last < first) {
        c.focus_first = true;
        return c;
    }
    // 0 to 0 passes the order test and stops here, with ok false and no focus move.
    if (!(first > 0) || !(last > 0)) return c;
    c.ok = true;
    return c;
}

VaiStep vai_step(std::string_view txtvai, std::int64_t bets) {
    VaiStep v;
    const double n = box_number(txtvai);
    // Only the bet is rounded: 2.7 gives bet 3, while the arrow test below still compares 2.7.
    v.bet = static_cast<std::int64_t>(rt::clng(n));
    v.lblconta = number_text(n);
    if (n >= static_cast<double>(bets))
        v.arrows.avanti = false;
    else
        v.arrows.indietro = true;
    return v;
}

std::optional<ArrowStep> avanti_step(std::string_view txtvai, std::int64_t bets) {
    const double n = box_number(txtvai);
    if (n >= static_cast<double>(bets)) return std::nullopt;
    ArrowStep s;
    s.txtvai = number_text(n + 1);
    // On bet 4 of 5 the new number is 5, which disables Avanti.
    s.disable_avanti = n + 1 >= static_cast<double>(bets);
    return s;
}

std::optional<ArrowStep> indietro_step(std::string_view txtvai) {
    const double n = box_number(txtvai);
    if (!(n > 1)) return std::nullopt;
    ArrowStep s;
    s.txtvai = number_text(n - 1);
    return s;
}

}  // namespace qd::betting
