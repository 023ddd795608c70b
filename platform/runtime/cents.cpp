#include "platform/runtime/cents.h"

#include <cmath>

namespace qd::rt {

namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();

std::int64_t clamp_to_64(__int128 v) {
    if (v > static_cast<__int128>(kMost)) return kMost;
    if (v < static_cast<__int128>(kLeast)) return kLeast;
    return static_cast<std::int64_t>(v);
}

// The digits of |count| with the decimal separator before the last two,
// the decimals given in full.
std::string two_decimals(std::int64_t count, char thousands) {
    const unsigned __int128 magnitude =
        count < 0 ? static_cast<unsigned __int128>(-(static_cast<__int128>(count))) : static_cast<unsigned __int128>(count);
    std::string digits = std::to_string(static_cast<unsigned long long>(magnitude));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (thousands && i > 0 && (whole.size() - i) % 3 == 0) out += thousands;
        out += whole[i];
    }
    out += ',';
    out += digits.substr(digits.size() - 2);
    return out;
}

std::string plain(Cents c, char point) {
    std::string s = two_decimals(c.count(), 0);
    s[s.size() - 3] = point;
    while (s.back() == '0') s.pop_back();
    if (s.back() == point) s.pop_back();
    return c.count() < 0 ? "-" + s : s;
}

}  // namespace

Cents& Cents::operator+=(Cents other) {
    count_ = clamp_to_64(static_cast<__int128>(count_) + other.count_);
    return *this;
}

Cents& Cents::operator-=(Cents other) {
    count_ = clamp_to_64(static_cast<__int128>(count_) - other.count_);
    return *this;
}

Cents operator*(Cents a, std::int64_t n) { return Cents::of(clamp_to_64(static_cast<__int128>(a.count()) * n)); }

std::int64_t divide_half_even(__int128 numerator, __int128 denominator) {
    __int128 q = numerator / denominator;
    __int128 r = numerator % denominator;
    // r carries the sign of the numerator: compare twice its size with the denominator.
    const bool negative = r < 0;
    const __int128 twice = (negative ? -r : r) * 2;
    if (twice > denominator || (twice == denominator && q % 2 != 0)) q += negative ? -1 : 1;
    return clamp_to_64(q);
}

Cents scaled(Cents a, Cents b, std::int64_t divisor) {
    __int128 product = 0;
    if (__builtin_mul_overflow(static_cast<__int128>(a.count()), static_cast<__int128>(b.count()), &product)) {
        const bool negative = (a.count() < 0) != (b.count() < 0);
        return Cents::of(negative ? kLeast : kMost);
    }
    return Cents::of(divide_half_even(product, divisor));
}

std::optional<Cents> nearest_cents(double value) {
    const double hundredths = value * 100.0;
    if (!std::isfinite(hundredths) || std::fabs(hundredths) >= 9.2e18) return std::nullopt;
    // A decimal to the cent read into a double lies within a few units of
    // its last place of its whole number of hundredths; an exact half goes
    // to the even one (the default rounding mode).
    return Cents::of(static_cast<std::int64_t>(std::nearbyint(hundredths)));
}

std::optional<Cents> parse_cents(std::string_view text, bool point_decimal) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    bool negative = false;
    if (b < e && (text[b] == '-' || text[b] == '+')) {
        negative = text[b] == '-';
        ++b;
    }
    const char decimal = point_decimal ? '.' : ',';
    unsigned __int128 whole = 0;
    std::string decimals;
    bool digits = false, in_decimals = false;
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (in_decimals) {
                decimals += c;
            } else {
                whole = whole * 10 + static_cast<unsigned>(c - '0');
                if (whole > static_cast<unsigned __int128>(kMost)) return std::nullopt;
            }
            continue;
        }
        if (c == decimal && !in_decimals) {
            in_decimals = true;
            continue;
        }
        // A thousands "." between two digits of the whole part.
        if (!point_decimal && c == '.' && !in_decimals && i > b && i + 1 < e && text[i - 1] >= '0' &&
            text[i - 1] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9')
            continue;
        return std::nullopt;
    }
    if (!digits) return std::nullopt;
    // Two decimals kept, the rest rounded once.
    std::string kept = decimals.substr(0, std::min<std::size_t>(2, decimals.size()));
    kept.append(2 - kept.size(), '0');
    __int128 count = static_cast<__int128>(whole) * 100 + (kept[0] - '0') * 10 + (kept[1] - '0');
    if (decimals.size() > 2) {
        const std::string rest = decimals.substr(2);
        const std::size_t nonzero = rest.find_first_not_of('0', 1);
        const bool above_half = rest[0] > '5' || (rest[0] == '5' && nonzero != std::string::npos);
        const bool half = rest[0] == '5' && nonzero == std::string::npos;
        if (above_half || (half && count % 2 != 0)) ++count;
    }
    if (count > static_cast<__int128>(kMost)) return std::nullopt;
    return Cents::of(static_cast<std::int64_t>(negative ? -count : count));
}

std::string amount_text(Cents c) {
    const std::string s = two_decimals(c.count(), '.');
    return c.count() < 0 ? "-" + s : s;
}

std::string plain_text(Cents c) { return plain(c, ','); }

std::string file_text(Cents c) { return plain(c, '.'); }

}  // namespace qd::rt
