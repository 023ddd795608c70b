#include "platform/runtime/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/error.h"

namespace qd::rt {

namespace {

bool is_val_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A small buffer for the cleaned text of a number: on the stack for ordinary
// numbers, on the heap only for absurdly long digit runs.
class NumberBuffer {
public:
    void push(char c) {
        if (heap_.empty() && size_ < sizeof(stack_)) {
            stack_[size_++] = c;
            return;
        }
        if (heap_.empty()) heap_.assign(stack_, size_);
        heap_.push_back(c);
    }
    const char* data() const { return heap_.empty() ? stack_ : heap_.data(); }
    std::size_t size() const { return heap_.empty() ? size_ : heap_.size(); }

private:
    char stack_[96];
    std::size_t size_ = 0;
    std::string heap_;
};

// Whether a cleaned number that lies outside the Double range is too large
// (else it is too small). Its size is read from the digits: the place of the
// first non-zero digit plus the exponent; a huge mantissa with a small
// negative exponent ("1<400 digits>e-5") is too large, a tiny one with a
// positive exponent ("0.<400 zeros>1e5") too small.
bool too_large(const NumberBuffer& buf) {
    const char* p = buf.data();
    const char* const end = p + buf.size();
    long long magnitude = 0;  // the value lies in [10^(magnitude-1), 10^magnitude)
    bool point = false;
    bool nonzero = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '-') continue;
        if (*p == '.') {
            point = true;
        } else if (!nonzero && *p == '0') {
            if (point) --magnitude;
        } else {
            nonzero = true;
            if (!point) ++magnitude;
        }
    }
    if (!nonzero) return false;
    long long exponent = 0;
    bool negative = false;
    if (p < end) ++p;  // 'e'
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    constexpr long long kCap = 1'000'000'000'000LL;  // far beyond any Double exponent
    for (; p < end; ++p)
        if (exponent < kCap) exponent = exponent * 10 + (*p - '0');
    return magnitude + (negative ? -exponent : exponent) > 0;
}

// Converts "[-]digits[.digits][e[-]digits]" (already cleaned) to a double.
double to_double(const NumberBuffer& buf) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), value,
                                     std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is the runtime's overflow.
        if (too_large(buf)) throw ConversionError("Overflow");
        return 0.0;
    }
    if (ec != std::errc()) return 0.0;
    if (!std::isfinite(value)) throw ConversionError("Overflow");
    return value;
}

double val_radix(std::string_view text, std::size_t i, unsigned radix) {
    std::uint64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_val_blank(c)) continue;
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (radix == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (radix == 16 && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        if (d >= radix) break;
        if (value > (0xFFFFFFFFull - d) / radix) throw ConversionError("Overflow");
        value = value * radix + d;
        any = true;
    }
    if (!any) return 0.0;
    // The runtime gives a 16-bit Integer when the value fits in 16 bits and a
    // 32-bit Long otherwise, both as two's complement: "&HFFFF" is -1.
    if (value <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

bool is_amount_blank(char c) { return c == ' ' || c == '\t'; }

std::int64_t to_int64_checked(double rounded) {
    // [-2^63, 2^63) in doubles.
    constexpr double lo = -9223372036854775808.0;
    constexpr double hi = 9223372036854775808.0;
    if (!(rounded >= lo && rounded < hi)) throw ConversionError("Overflow");
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

double val(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && is_val_blank(text[i])) ++i;
    if (i < n && text[i] == '&') {
        std::size_t j = i + 1;
        if (j < n && (text[j] == 'H' || text[j] == 'h')) return val_radix(text, j + 1, 16);
        if (j < n && (text[j] == 'O' || text[j] == 'o')) return val_radix(text, j + 1, 8);
        return 0.0;
    }

    NumberBuffer buf;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') buf.push('-');
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (is_val_blank(c)) continue;
        if (is_digit(c)) {
            buf.push(c);
            digits = true;
        } else if (c == '.' && !point) {
            buf.push('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;

    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // The exponent counts only when digits follow it.
        std::size_t j = i + 1;
        while (j < n && is_val_blank(text[j])) ++j;
        bool neg = false;
        if (j < n && (text[j] == '-' || text[j] == '+')) {
            neg = text[j] == '-';
            ++j;
        }
        std::size_t k = j;
        while (k < n && (is_digit(text[k]) || is_val_blank(text[k]))) ++k;
        bool exp_digits = false;
        for (std::size_t m = j; m < k; ++m) exp_digits = exp_digits || is_digit(text[m]);
        if (exp_digits) {
            buf.push('e');
            if (neg) buf.push('-');
            for (std::size_t m = j; m < k; ++m)
                if (is_digit(text[m])) buf.push(text[m]);
        }
    }
    return to_double(buf);
}

std::optional<double> parse_amount(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_amount_blank(text[b])) ++b;
    while (e > b && is_amount_blank(text[e - 1])) --e;
    if (b == e) return std::nullopt;

    NumberBuffer buf;
    std::size_t i = b;
    if (text[i] == '-' || text[i] == '+') {
        if (text[i] == '-') buf.push('-');
        ++i;
    }
    bool digits = false;
    // Whole part: digits, with "." between digits as thousands separator.
    for (; i < e; ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            buf.push(c);
            digits = true;
        } else if (c == '.') {
            if (i == b || !is_digit(text[i - 1]) || i + 1 >= e || !is_digit(text[i + 1]))
                return std::nullopt;
        } else {
            break;
        }
    }
    if (i < e && text[i] == ',') {
        buf.push('.');
        ++i;
        for (; i < e && is_digit(text[i]); ++i) {
            buf.push(text[i]);
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        buf.push('e');
        if (i < e && (text[i] == '-' || text[i] == '+')) {
            if (text[i] == '-') buf.push('-');
            ++i;
        }
        bool exp_digits = false;
        for (; i < e && is_digit(text[i]); ++i) {
            buf.push(text[i]);
            exp_digits = true;
        }
        if (!exp_digits) return std::nullopt;
    }
    if (i != e) return std::nullopt;
    try {
        return to_double(buf);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    const double f = std::floor(value);
    const double diff = value - f;  // exact: the fraction of a double is a double
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

std::int64_t cint(double value) {
    if (!std::isfinite(value)) throw ConversionError("Overflow");
    return to_int64_checked(round_half_even(value));
}

std::int64_t clng(double value) { return cint(value); }

std::int64_t int_div(double a, double b) {
    const std::int64_t x = cint(a);
    const std::int64_t y = cint(b);
    if (y == 0) throw ConversionError("Division by zero");
    if (x == std::numeric_limits<std::int64_t>::min() && y == -1) throw ConversionError("Overflow");
    return x / y;  // C++ truncates toward zero, as the runtime does
}

std::int64_t int_mod(double a, double b) {
    const std::int64_t x = cint(a);
    const std::int64_t y = cint(b);
    if (y == 0) throw ConversionError("Division by zero");
    if (y == -1) return 0;
    return x % y;  // sign of the dividend
}

double vb_int(double value) { return std::floor(value); }
double vb_fix(double value) { return std::trunc(value); }

double cdbl_text(std::string_view text) {
    if (auto v = parse_amount(text)) return *v;
    return val(text);
}

}  // namespace qd::rt
