// Amounts typed with the decimal comma: a finite number or nothing, never an
// exception; blanks around the text change nothing.
#include <cmath>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz_text(data, size);
    const auto amount = qd::rt::parse_amount(text);
    if (amount) QD_FUZZ_CHECK(std::isfinite(*amount), "an amount is finite");
    const auto padded = qd::rt::parse_amount(" \t" + std::string(text) + "  ");
    QD_FUZZ_CHECK(padded.has_value() == amount.has_value(), "blanks around an amount change nothing");
    if (amount) QD_FUZZ_CHECK(*padded == *amount, "blanks around an amount change nothing");
    return 0;
}
