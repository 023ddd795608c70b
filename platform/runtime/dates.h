#pragma once
// Calendar dates as the archives use them (no time of day).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd::rt {

struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;
    auto operator<=>(const Date&) const = default;
};

bool is_valid_date(int year, int month, int day);

// Days since 30/12/1899 (the original's date serial), and back.
std::int64_t to_serial(const Date& d);
Date from_serial(std::int64_t serial);

// "dd/mm/yyyy" (also d/m/yyyy) and "dd/mm/yy". Explicit formats only; nullopt
// when the text is not a valid date in that format. Two-digit years: 00-29 are
// 2000-2029, 30-99 are 1930-1999.
std::optional<Date> parse_date_dmy(std::string_view text);      // 4-digit year
std::optional<Date> parse_date_dmy2(std::string_view text);     // 2-digit year
// Either of the two forms above.
std::optional<Date> parse_date_typed(std::string_view text);
// ISO "yyyy-mm-dd" (data files of tests and the update file).
std::optional<Date> parse_date_iso(std::string_view text);

std::string format_dmy(const Date& d);    // "dd/mm/yyyy"
std::string format_dmy2(const Date& d);   // "dd/mm/yy"
std::string format_iso(const Date& d);    // "yyyy-mm-dd"

// Today's date from the system clock (local time).
Date today();

}  // namespace qd::rt
