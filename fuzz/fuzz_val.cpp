// Val and CDbl of typed or stored text: a finite number or ConversionError
// (Overflow), whatever the bytes.
#include <cmath>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text = fuzz_text(data, size);
    bool refused = false;
    double value = 0;
    try {
        value = qd::rt::val(text);
        QD_FUZZ_CHECK(std::isfinite(value), "val gives a finite number");
    } catch (const qd::ConversionError&) {
        refused = true;
    }
    // A letter after the text ends the number where it ended.
    try {
        const double longer = qd::rt::val(std::string(text) + "x");
        QD_FUZZ_CHECK(!refused && longer == value, "a letter after the number changes nothing");
    } catch (const qd::ConversionError&) {
        QD_FUZZ_CHECK(refused, "a letter after the number changes nothing");
    }
    try {
        QD_FUZZ_CHECK(std::isfinite(qd::rt::cdbl_text(text)), "cdbl_text gives a finite number");
    } catch (const qd::ConversionError&) {
    }
    return 0;
}
