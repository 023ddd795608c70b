#pragma once
// Number to text, as the original runtime wrote it on an Italian system,
// independent of the system locale.
#include <concepts>
#include <string>
#include <string_view>

namespace qd::rt {

// Format(value, pattern) for numeric patterns made of "#", "0", "," and one
// ".": "###,##0.00", "###,#0.00", "###,##0.0", "##0.00", "#0.0", "#0.00",
// "0000", "0.00", "0", "#", "##0", "###.00" ... Decimal comma; "." as thousands
// separator (every three digits) when the whole part of the pattern has ",";
// at least as many whole digits as the pattern has "0" before its point, all of
// them when there are more; the decimals of the pattern, trailing "#" decimals
// dropped when zero; a pattern with a point always shows the decimal comma
// ("#.##" gives "1," for 1). "#" alone gives "" for 0.
// The value is first taken to 15 significant digits (as the runtime converts a
// Double), then rounded half away from zero to the pattern's decimals, so
// 2.675 gives "2,68" and 0.125 gives "0,13" with "0.00".
// Minus sign first. A negative value that rounds to zero is shown without the
// sign: Format(-0.001, "0.00") is "0,00" (a lone "-0,00" amount is never shown).
// An empty pattern gives cstr(value). Throws ConversionError for a pattern with
// any other character (sections ";", scaling "," before the point, literals)
// and for a value that is not finite.
std::string format_number(double value, std::string_view pattern);

// Format of a Single: the same, from its 7 significant digits (the runtime's
// conversion of a Single), so 1.005f gives "1,01" with "0.00".
std::string format_single(float value, std::string_view pattern);

// The plain conversion of a Double to text (CStr / implicit): up to 15
// significant digits, trailing zeros dropped, decimal comma, no thousands,
// leading zero below 1 ("0,5"); exponent form when the decimal exponent is
// below -4 or 15 and above: "1E-05", "1,5E+16" (sign and at least two
// exponent digits).
std::string cstr(double value);

// The plain conversion of a Single: up to 7 significant digits, exponent form
// from 1E+07 upward and below 1E-04 ("1,234568E+07").
std::string cstr(float value);

// Str(value): leading blank for zero and positive values, "-" for negative,
// "." as decimal point always (Str ignores the locale), no zero before the
// point below 1 (Str(0.5) is " .5", Str(-0.5) is "-.5").
std::string str(double value);
std::string str(float value);

// Whole numbers.
std::string cstr(long long value);
std::string str(long long value);

// Every other integer type (int, long, short, unsigned ...) goes to the whole
// number forms instead of being ambiguous between the overloads above.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, long long>)
std::string cstr(T value) {
    return cstr(static_cast<long long>(value));
}
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, long long>)
std::string str(T value) {
    return str(static_cast<long long>(value));
}

// The general form shared by cstr, str and the .dat writer: `digits`
// significant digits (15 for a Double, 7 for a Single), the given decimal point,
// exponent form as cstr. No leading blank.
std::string general_number(double value, int digits, char decimal_point);

}  // namespace qd::rt
