#pragma once
// Amount texts of the betting windows: "###,##0.00" with a decimal comma and
// "." thousands (1.234,50), read back by dropping every "." and taking the
// comma as the decimal point; an empty text reads as 0.
#include <string>
#include <string_view>

#include "platform/runtime/cents.h"

namespace qd::betting {

// The amount text of a value ("###,##0.00").
std::string amount_text(double value);
// A value read back from an amount text (or a list text such as "1,00",
// "119,00", "20"): "." dropped, "," as the decimal point, then the leading
// number; "" and text without a number read as 0.
double read_amount(std::string_view text);
// The same as a single-precision number (an event's odds as the selection
// holds them).
float read_amount_single(std::string_view text);
// An amount text, a list's text ("2,50", "10,00", "5") or a caption read
// exactly to the cent (rt::parse_cents); a text with more than a number
// gives its leading number to the cent, one without any 0.
rt::Cents read_cents(std::string_view text);
// The amount text of a figure held to the cent is rt::amount_text.
// The plain number text kept in a label's Tag: decimal comma, no thousands,
// no trailing zeros ("14,18", "1076414,06").
std::string cents_tag(rt::Cents value);
// A yield of a win on a total to pay (shown_yield, betting/listed_wins.h),
// "###,##0.00" followed by "%"; "" when the total is 0.
std::string yield_text(rt::Cents win, rt::Cents total);

}  // namespace qd::betting
