#pragma once
// Amount texts of the betting windows: "###,##0.00" with a decimal comma and
// "." thousands (1.234,50), read back by dropping every "." and taking the
// comma as the decimal point; an empty text reads as 0.
#include <string>
#include <string_view>

namespace qd::betting {

// The amount text of a value ("###,##0.00").
std::string amount_text(double value);
// A value read back from an amount text (or a list text such as "1,00",
// "119,00", "20"): "." dropped, "," as the decimal point, then the leading
// number; "" and text without a number read as 0.
double read_amount(std::string_view text);
// The same as a single-precision number.
float read_amount_single(std::string_view text);
// The plain number text kept in a label's Tag: the shortest single-precision
// form with a decimal comma, no thousands ("14,175").
std::string single_tag(float value);
// A yield of a win as it is shown on a total to pay (shown_yield,
// betting/listed_wins.h), "###,##0.00" followed by "%"; "" when the total
// is 0.
std::string yield_text(double win, double total);

}  // namespace qd::betting
