#pragma once
// Number to text, as the original runtime wrote it on an Italian system,
// independent of the system locale.
#include <string>
#include <string_view>

namespace qd::rt {

// Format(value, pattern) for the patterns in use: "###,##0.00", "###,#0.00",
// "##0.00", "#0.0", "#0.00", "0000", "0.00", "0", "#", "##0". Decimal comma,
// "." as thousands separator when the pattern has ",", minus sign first.
// Rounding is half away from zero on the value's shortest decimal form
// (so 2.675 -> "2,68"). Throws ConversionError for a pattern it does not know.
std::string format_number(double value, std::string_view pattern);

// The plain conversion of a Double to text (CStr / implicit): up to 15
// significant digits, trailing zeros dropped, decimal comma, no thousands,
// exponent form "1,5E+16" / "1E-05" outside the plain range like the original.
std::string cstr(double value);

// The plain conversion of a Single: up to 7 significant digits.
std::string cstr(float value);

// Str(value): leading blank for zero and positive values, "-" for negative,
// "." as decimal point always (Str ignores the locale).
std::string str(double value);
std::string str(float value);

// Whole numbers.
std::string cstr(long long value);
std::string str(long long value);

}  // namespace qd::rt
