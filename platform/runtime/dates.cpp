#include "platform/runtime/dates.h"

#include <ctime>

namespace qd::rt {

namespace {

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

Date civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

const std::int64_t serial_epoch = days_from_civil(1899, 12, 30);

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads between min_digits and max_digits digits at s[i]; -1 when there are none
// or too many.
int read_number(std::string_view s, std::size_t& i, int min_digits, int max_digits) {
    int value = 0;
    int count = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (++count > max_digits) return -1;
        value = value * 10 + (s[i] - '0');
        ++i;
    }
    return count < min_digits ? -1 : value;
}

// "d/m/y" where the year has exactly year_digits digits.
std::optional<Date> parse_dmy(std::string_view text, int year_digits) {
    const std::string_view s = trim(text);
    std::size_t i = 0;
    const int d = read_number(s, i, 1, 2);
    if (d < 0 || i >= s.size() || s[i] != '/') return std::nullopt;
    ++i;
    const int m = read_number(s, i, 1, 2);
    if (m < 0 || i >= s.size() || s[i] != '/') return std::nullopt;
    ++i;
    int y = read_number(s, i, year_digits, year_digits);
    if (y < 0 || i != s.size()) return std::nullopt;
    if (year_digits == 2) y += y < 30 ? 2000 : 1900;
    if (!is_valid_date(y, m, d)) return std::nullopt;
    return Date{y, m, d};
}

void append_digits(std::string& out, int value, int width) {
    char buf[12];
    int n = 0;
    unsigned v = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    if (value < 0) out += '-';
    for (int k = n; k < width; ++k) out += '0';
    while (n > 0) out += buf[--n];
}

}  // namespace

bool is_valid_date(int year, int month, int day) {
    // The runtime's date range: years 100 to 9999.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return day <= days_in_month(year, month);
}

std::int64_t to_serial(const Date& d) {
    return days_from_civil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) -
           serial_epoch;
}

Date from_serial(std::int64_t serial) { return civil_from_days(serial + serial_epoch); }

std::optional<Date> parse_date_dmy(std::string_view text) { return parse_dmy(text, 4); }
std::optional<Date> parse_date_dmy2(std::string_view text) { return parse_dmy(text, 2); }

std::optional<Date> parse_date_typed(std::string_view text) {
    if (auto d = parse_dmy(text, 4)) return d;
    return parse_dmy(text, 2);
}

std::optional<Date> parse_date_iso(std::string_view text) {
    const std::string_view s = trim(text);
    std::size_t i = 0;
    const int y = read_number(s, i, 4, 4);
    if (y < 0 || i >= s.size() || s[i] != '-') return std::nullopt;
    ++i;
    const int m = read_number(s, i, 2, 2);
    if (m < 0 || i >= s.size() || s[i] != '-') return std::nullopt;
    ++i;
    const int d = read_number(s, i, 2, 2);
    if (d < 0 || i != s.size() || !is_valid_date(y, m, d)) return std::nullopt;
    return Date{y, m, d};
}

std::string format_dmy(const Date& d) {
    std::string out;
    out.reserve(10);
    append_digits(out, d.day, 2);
    out += '/';
    append_digits(out, d.month, 2);
    out += '/';
    append_digits(out, d.year, 4);
    return out;
}

std::string format_dmy2(const Date& d) {
    std::string out;
    out.reserve(8);
    append_digits(out, d.day, 2);
    out += '/';
    append_digits(out, d.month, 2);
    out += '/';
    append_digits(out, ((d.year % 100) + 100) % 100, 2);
    return out;
}

std::string format_iso(const Date& d) {
    std::string out;
    out.reserve(10);
    append_digits(out, d.year, 4);
    out += '-';
    append_digits(out, d.month, 2);
    out += '-';
    append_digits(out, d.day, 2);
    return out;
}

Date today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace qd::rt
