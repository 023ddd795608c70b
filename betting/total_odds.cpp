#include "betting/total_odds.h"

#include <cmath>
#include <string>

#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"

namespace qd::betting {

namespace {

constexpr int kMaxDecimals = 9;
constexpr std::uint64_t kMaxUnits = 1'000'000'000'000ULL;  // 10^12: a limb times it fits in 128 bits

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The exact product of the rows' units as decimal digits.
std::string exact_product(std::span<const DecimalOdds> odds, std::span<const int> rows) {
    constexpr std::uint32_t kBase = 1'000'000'000u;
    std::vector<std::uint32_t> limbs{1};  // little-endian, base 10^9
    for (int r : rows) {
        const std::uint64_t f = odds[static_cast<std::size_t>(r - 1)].units;
        unsigned __int128 carry = 0;
        for (std::uint32_t& limb : limbs) {
            const unsigned __int128 v = static_cast<unsigned __int128>(limb) * f + carry;
            limb = static_cast<std::uint32_t>(v % kBase);
            carry = v / kBase;
        }
        while (carry > 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits.append(9 - part.size(), '0');
        digits += part;
    }
    return digits;
}

// Adds one to a string of decimal digits.
void increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

int product_decimals(std::span<const DecimalOdds> odds, std::span<const int> rows) {
    int decimals = 0;
    for (int r : rows) decimals += odds[static_cast<std::size_t>(r - 1)].decimals;
    return decimals;
}

bool all_exact(std::span<const DecimalOdds> odds, std::span<const int> rows) {
    for (int r : rows)
        if (!odds[static_cast<std::size_t>(r - 1)].exact) return false;
    return true;
}

// The exact product rounded to the cent, half to even: its cents; nothing
// beyond the 64-bit range.
std::optional<std::int64_t> exact_rounded_cents(std::span<const DecimalOdds> odds, std::span<const int> rows) {
    const int decimals = product_decimals(odds, rows);
    std::string digits = exact_product(odds, rows);
    const int dropped = decimals - 2;  // digits below the cent
    std::string cents;
    if (dropped <= 0) {
        cents = digits + std::string(static_cast<std::size_t>(-dropped), '0');
    } else {
        if (digits.size() <= static_cast<std::size_t>(dropped))
            digits = std::string(static_cast<std::size_t>(dropped) + 1 - digits.size(), '0') + digits;
        cents = digits.substr(0, digits.size() - static_cast<std::size_t>(dropped));
        const std::string below = digits.substr(cents.size());
        std::string half(static_cast<std::size_t>(dropped), '0');
        half.front() = '5';
        const int order = below.compare(half);
        if (order > 0 || (order == 0 && (cents.back() - '0') % 2 == 1)) increment(cents);
    }
    const std::size_t first = cents.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    cents.erase(0, first);
    if (cents.size() > 18) return std::nullopt;
    return std::stoll(cents);
}

// The product's cents by the rule, from its double `product`: only near a
// half-cent are they worked out from the decimal digits. Nothing beyond the
// 64-bit range.
std::optional<std::int64_t> rounded_cents(std::span<const DecimalOdds> odds, std::span<const int> rows, double product) {
    const double q = product * 100.0;
    if (!std::isfinite(q) || std::fabs(q) >= 9e18) return std::nullopt;
    const double whole = std::floor(q);
    const double fraction = q - whole;
    // The double product is within (2k + 2) rounding errors of the decimal
    // one; further than that from a half-cent it rounds as the decimal does.
    const double error = std::fabs(q) * 4e-15 * static_cast<double>(rows.size() + 1) + 1e-12;
    if (std::fabs(fraction - 0.5) > error)
        return static_cast<std::int64_t>(fraction < 0.5 ? whole : whole + 1.0);
    if (!all_exact(odds, rows)) return static_cast<std::int64_t>(rt::round_half_even(q));
    return exact_rounded_cents(odds, rows);
}

}  // namespace

std::optional<DecimalOdds> decimal_odds(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    DecimalOdds d;
    bool digits = false, point = false;
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c == ',' || c == '.') {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        if (point) {
            if (d.decimals == kMaxDecimals) {
                if (c != '0') return std::nullopt;  // beyond what the rows show
                continue;
            }
            ++d.decimals;
        }
        if (d.units > (kMaxUnits - 9) / 10) return std::nullopt;
        d.units = d.units * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits) return std::nullopt;
    // Trailing zeros of the decimals say nothing: 3,50 is 3,5.
    while (d.decimals > 0 && d.units % 10 == 0) {
        d.units /= 10;
        --d.decimals;
    }
    d.value = static_cast<double>(d.units) / std::pow(10.0, d.decimals);
    d.exact = true;
    return d;
}

DecimalOdds decimal_odds(std::string_view text, double value) {
    if (std::optional<DecimalOdds> d = decimal_odds(text)) {
        // The double the caller read stands for the same number: keep it.
        if (d->value == value || std::fabs(d->value - value) <= std::fabs(value) * 1e-15) {
            d->value = value;
            return *d;
        }
    }
    DecimalOdds d;
    d.value = value;
    return d;
}

DecimalOdds decimal_odds_of_single(float value) {
    // The decimal the single was read from, when its short text gives it.
    if (std::optional<DecimalOdds> d = decimal_odds(rt::cstr(value)); d && static_cast<float>(d->value) == value)
        return *d;
    DecimalOdds d;
    d.value = static_cast<double>(value);
    return d;
}

DecimalOdds bonus_factor(int percent) {
    DecimalOdds d;
    d.value = (100.0 + percent) / 100.0;
    if (percent < 0) return d;  // no bonus takes away: only the value counts
    d.units = static_cast<std::uint64_t>(100 + percent);
    d.decimals = 2;
    while (d.decimals > 0 && d.units % 10 == 0) {
        d.units /= 10;
        --d.decimals;
    }
    d.exact = true;
    return d;
}

double rounded_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product) {
    const std::optional<std::int64_t> cents = rounded_cents(odds, rows, product);
    if (!cents) return std::isfinite(product) ? rt::round_half_even(product * 100.0) / 100.0 : product;
    return static_cast<double>(*cents) / 100.0;
}

std::optional<rt::Cents> total_odds_cents(std::span<const DecimalOdds> odds, std::span<const int> rows, double product) {
    // Well beyond the largest total odds: no digits to work out.
    if (!(std::fabs(product) <= kLargestTotalOdds.value() * 1.001)) return std::nullopt;
    const std::optional<std::int64_t> cents = rounded_cents(odds, rows, product);
    if (!cents || *cents < 0 || *cents > kLargestTotalOdds.count()) return std::nullopt;
    return rt::Cents::of(*cents);
}

int compare_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product, rt::Cents total) {
    return compare_total_odds(odds, rows, product, total.value());
}

int compare_total_odds(std::span<const DecimalOdds> odds, std::span<const int> rows, double product, double total) {
    const auto sign = [](double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; };
    const double difference = product - total;
    if (!std::isfinite(difference)) return product < total ? -1 : product > total ? 1 : 0;
    // Both within a few rounding errors of their decimals: further apart,
    // the doubles order them as the decimals are ordered.
    const double error = std::fabs(product) * 4e-15 * static_cast<double>(rows.size() + 1) + std::fabs(total) * 1e-15 + 1e-14;
    if (std::fabs(difference) > error || !all_exact(odds, rows)) return sign(difference);
    // The cents of a total this large lie beyond a double's digits.
    if (std::fabs(total) >= 1e13) return sign(difference);
    if (total < 0) return 1;  // exact odds are no negative numbers
    std::string product_digits = exact_product(odds, rows);
    std::string total_digits = std::to_string(std::llround(total * 100.0));
    const int decimals = product_decimals(odds, rows);
    if (decimals >= 2)
        total_digits.append(static_cast<std::size_t>(decimals - 2), '0');
    else
        product_digits.append(static_cast<std::size_t>(2 - decimals), '0');
    const auto strip = [](std::string& d) {
        const std::size_t first = d.find_first_not_of('0');
        d.erase(0, first == std::string::npos ? d.size() : first);
    };
    strip(product_digits);
    strip(total_digits);
    if (product_digits.size() != total_digits.size()) return product_digits.size() < total_digits.size() ? -1 : 1;
    const int order = product_digits.compare(total_digits);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace qd::betting
