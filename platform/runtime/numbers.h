#pragma once
// Number reading and conversion rules of the original runtime.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd::rt {

// Val: the leading number of a text. "." is the only decimal point; blanks,
// tabs and line feeds are skipped anywhere in the number; a leading sign and an
// exponent ("1e3", "1D3") are read; "&H1F" / "&O17" are hex / octal (16-bit
// when the value fits in 16 bits, else 32-bit, two's complement: "&HFFFF" is
// -1); 0 when none.
// Val("12abc")=12, Val(" 3.5")=3.5, Val("85,90")=85, Val("")=0, Val("1 2")=12.
// Throws ConversionError where the runtime raised Overflow: a number beyond
// the Double range ("1e400") or a hex / octal value beyond 32 bits.
double val(std::string_view text);

// Amount typed or shown with the decimal comma and "." thousands ("1.234,50",
// "-3,5", "12", ",5", "1e3"). Blanks around are ignored. A "." counts as a
// thousands separator wherever it stands between two digits, as the runtime
// read it on an Italian system ("1.5" is 15). nullopt when the text is not
// such a number (empty, letters, two commas, a "." not between digits ...).
std::optional<double> parse_amount(std::string_view text);

// CInt / CLng: round half to even ("banker's rounding"). The original's 16-bit
// range is widened: both return 64-bit. Throws ConversionError when the value is
// not finite or outside the 64-bit range.
std::int64_t cint(double value);
std::int64_t clng(double value);

// Round half to even to a whole number, as a double.
double round_half_even(double value);

// Integer division a \ b: both operands rounded half to even first, the quotient
// truncated toward zero. Throws ConversionError on division by zero.
std::int64_t int_div(double a, double b);

// Mod: operands rounded half to even, remainder with the sign of the dividend.
std::int64_t int_mod(double a, double b);

// Int (downward) and Fix (toward zero).
double vb_int(double value);
double vb_fix(double value);

// CSng: the value as Single.
inline float to_single(double value) { return static_cast<float>(value); }

// CDbl of a text with the decimal comma (as the original did on an Italian
// system): parse_amount, else Val. Used where a window converts typed text.
double cdbl_text(std::string_view text);

}  // namespace qd::rt
