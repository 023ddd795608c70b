#include "platform/runtime/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/error.h"

namespace qd::rt {

namespace {

// A finite, non-zero magnitude as significant digits d1 d2 ... dn (no trailing
// zeros) and the decimal exponent of d1: value = d1.d2...dn x 10^exponent.
struct Decimal {
    char digits[32];
    int count = 0;
    int exponent = 0;
};

Decimal to_decimal(double magnitude, int significant) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), magnitude, std::chars_format::scientific,
                             significant - 1);
    // buf: "d[.ddd]e[+-]xx"
    Decimal d;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
    d.exponent = exp;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

void append_int(std::string& out, long long v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    out.append(buf, res.ptr);
}

void append_exponent(std::string& out, int exponent) {
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const int e = std::abs(exponent);
    if (e < 10) out += '0';
    append_int(out, e);
}

struct Pattern {
    int min_whole = 0;     // "0" placeholders before the point
    bool grouped = false;  // "," in the whole part
    bool has_point = false;
    int max_decimals = 0;
    int min_decimals = 0;  // up to the last "0" after the point
};

Pattern parse_pattern(std::string_view pattern) {
    Pattern p;
    bool after_point = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '.') {
            if (after_point) throw ConversionError("Unsupported number format: " + std::string(pattern));
            if (i > 0 && pattern[i - 1] == ',')
                throw ConversionError("Unsupported number format: " + std::string(pattern));
            after_point = true;
            p.has_point = true;
        } else if (c == '#' || c == '0') {
            if (after_point) {
                ++p.max_decimals;
                if (c == '0') p.min_decimals = p.max_decimals;
            } else if (c == '0') {
                ++p.min_whole;
            }
        } else if (c == ',' && !after_point) {
            p.grouped = true;
        } else {
            throw ConversionError("Unsupported number format: " + std::string(pattern));
        }
    }
    if (!pattern.empty() && pattern.back() == ',')
        throw ConversionError("Unsupported number format: " + std::string(pattern));
    return p;
}

std::string format_with(double value, std::string_view pattern, int significant) {
    if (!std::isfinite(value)) throw ConversionError("Overflow");
    const Pattern p = parse_pattern(pattern);

    // N = |value| x 10^max_decimals rounded half away from zero, as digits.
    std::string n;
    if (value != 0.0) {
        const Decimal d = to_decimal(std::fabs(value), significant);
        const int keep = d.exponent + 1 + p.max_decimals;  // digits of d kept in N
        if (keep < 0) {
            n.assign(1, '0');
        } else if (keep == 0) {
            n.assign(1, d.digits[0] >= '5' ? '1' : '0');
        } else {
            n.assign(d.digits, static_cast<std::size_t>(std::min(keep, d.count)));
            if (keep > d.count) n.append(static_cast<std::size_t>(keep - d.count), '0');
            if (keep < d.count && d.digits[keep] >= '5') {
                int i = keep - 1;
                while (i >= 0 && n[static_cast<std::size_t>(i)] == '9') n[static_cast<std::size_t>(i--)] = '0';
                if (i < 0) n.insert(n.begin(), '1');
                else ++n[static_cast<std::size_t>(i)];
            }
        }
    } else {
        n.assign(1, '0');
    }
    if (n.size() < static_cast<std::size_t>(p.max_decimals) + 1)
        n.insert(0, static_cast<std::size_t>(p.max_decimals) + 1 - n.size(), '0');

    std::string whole = n.substr(0, n.size() - static_cast<std::size_t>(p.max_decimals));
    std::string decimals = n.substr(whole.size());
    const bool nonzero = n.find_first_not_of('0') != std::string::npos;

    std::size_t first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? std::string() : whole.substr(first);
    if (whole.size() < static_cast<std::size_t>(p.min_whole))
        whole.insert(0, static_cast<std::size_t>(p.min_whole) - whole.size(), '0');
    while (decimals.size() > static_cast<std::size_t>(p.min_decimals) && decimals.back() == '0')
        decimals.pop_back();

    std::string out;
    out.reserve(whole.size() + whole.size() / 3 + decimals.size() + 3);
    if (value < 0 && nonzero) out += '-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (p.grouped && i > 0 && (whole.size() - i) % 3 == 0) out += '.';
        out += whole[i];
    }
    if (p.has_point) {
        out += ',';
        out += decimals;
    }
    return out;
}

}  // namespace

std::string general_number(double value, int digits, char decimal_point) {
    if (!std::isfinite(value)) throw ConversionError("Overflow");
    if (value == 0.0) return "0";
    const Decimal d = to_decimal(std::fabs(value), digits);
    std::string out;
    if (value < 0) out += '-';
    if (d.exponent < -4 || d.exponent >= digits) {
        out += d.digits[0];
        if (d.count > 1) {
            out += decimal_point;
            out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
        }
        append_exponent(out, d.exponent);
    } else if (d.exponent >= 0) {
        const int whole = d.exponent + 1;
        if (d.count <= whole) {
            out.append(d.digits, static_cast<std::size_t>(d.count));
            out.append(static_cast<std::size_t>(whole - d.count), '0');
        } else {
            out.append(d.digits, static_cast<std::size_t>(whole));
            out += decimal_point;
            out.append(d.digits + whole, static_cast<std::size_t>(d.count - whole));
        }
    } else {
        out += '0';
        out += decimal_point;
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
    }
    return out;
}

std::string format_number(double value, std::string_view pattern) {
    if (pattern.empty()) return cstr(value);
    return format_with(value, pattern, 15);
}

std::string format_single(float value, std::string_view pattern) {
    if (pattern.empty()) return cstr(value);
    return format_with(static_cast<double>(value), pattern, 7);
}

std::string cstr(double value) { return general_number(value, 15, ','); }
std::string cstr(float value) { return general_number(static_cast<double>(value), 7, ','); }

namespace {
std::string str_of(double value, int digits) {
    std::string s = general_number(value, digits, '.');
    // Str writes no zero before the point: " .5", "-.5".
    if (s.starts_with("0.")) s.erase(0, 1);
    else if (s.starts_with("-0.")) s.erase(1, 1);
    if (value >= 0) s.insert(s.begin(), ' ');
    return s;
}
}  // namespace

std::string str(double value) { return str_of(value, 15); }
std::string str(float value) { return str_of(static_cast<double>(value), 7); }

std::string cstr(long long value) {
    std::string s;
    append_int(s, value);
    return s;
}

std::string str(long long value) {
    std::string s(value >= 0 ? " " : "");
    append_int(s, value);
    return s;
}

}  // namespace qd::rt
