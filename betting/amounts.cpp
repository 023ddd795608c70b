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
        return 0.0;
    }
}

float read_amount_single(std::string_view text) { return static_cast<float>(read_amount(text)); }

std::string single_tag(float value) { return rt::cstr(value); }

std::string yield_text(double win, double total) {
    if (total == 0.0) return "";
    return amount_text(shown_yield(win, total)) + "%";
}

}  // namespace qd::betting
