/*
 * Turns amounts into the betting windows' texts and back, as doubles or as exact cents. Cents are
 * parsed exactly first; only text that this refuses goes through the double reader and is rounded
 * to the nearest cent.
 */
#include "betting/listed_wins.h"
#include "betting/amounts.h"

#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

std::string amount_text(double value) { return rt::format_number(value, "###,##0.00"); }

double read_amount(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text) {
        if (ch == '.') continue;
        s += ch == ',' ? '.' : ch;
    }
    try {
        return rt::val(s);
    } catch (...) {
        // A text the number reader throws on counts as 0, so callers need no error handling.
        return 0.0;
    }
}

float read_amount_single(std::string_view text) { return static_cast<float>(read_amount(text)); }

rt::Cents read_cents(std::string_view text) {
    if (const std::optional<rt::Cents> c = rt::parse_cents(text)) return *c;
    return rt::nearest_cents(read_amount(text)).value_or(rt::Cents());
}

std::string cents_tag(rt::Cents value) { return rt::plain_text(value); }

std::string yield_text(rt::Cents win, rt::Cents total) {
    if (total.is_zero()) return "";
    return amount_text(shown_yield(win, total)) + "%";
}

}  // namespace qd::betting
